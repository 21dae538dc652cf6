/*
 * Runs commands on an integrator program by exchanging XML files through an input and an output
 * folder. Enviar draws a session number, builds the command with TMetodo and TParametro on one
 * shared generator, and hands the text to TComandoIntegrador, which writes the file and blocks
 * while polling for the answer. The session number is what ties an answer file to its command. The
 * component, method and parameters must be set before Enviar, normally after a Clear. Failures are
 * logged and then raised, while the last answer, error text and timeout flag stay readable until
 * the next command resets them.
 */
#include "ZIVoIntegrador.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "UtilDFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// A folder name trimmed and ending with a backslash.
QString PastaComBarra(const QString& Valor)
{
    // " C:\In " becomes "C:\In\", and a name already in that form comes back unchanged, so file
    // names can be appended directly.
    QString pasta = Trim(Valor);
    if (!pasta.endsWith(u'\\'))
        pasta += u'\\';
    return pasta;
}

bool Existe(const QString& Arquivo) { return QFileInfo::exists(CaminhoLocal(Arquivo)); }

// The text of an answer file: UTF-8 when its bytes are, else the system code page.
bool LeTexto(const QString& Caminho, QString& Texto)
{
    QFile f(Caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    // Stateless makes a multi-byte sequence cut off at the end count as an error too, so such
    // bytes also go to the code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    Texto = utf8.decode(bytes);
    if (utf8.hasError())
        Texto = DecodificaPagina(bytes, cpSistema);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TIntegradorResposta

void TIntegradorResposta::Clear()
{
    Identificador = 0;
    Codigo.clear();
    Valor.clear();
}

// Starts from whatever values are already held, so a caller reusing the object calls Clear first,
// as EnviaComando does; otherwise a status from an earlier answer could survive.
void TIntegradorResposta::LerResposta(const QString& XML)
{
    FLeitor.Arquivo = XML.toUtf8();
    if (FLeitor.rExtrai(1, QStringLiteral("Integrador")).isEmpty())
        return;
    if (!FLeitor.rExtrai(2, QStringLiteral("Identificador")).isEmpty())
        Identificador = int(FLeitor.rCampo(tcInt, QStringLiteral("valor")).AsInteger());
    if (!FLeitor.rExtrai(2, QStringLiteral("IntegradorResposta")).isEmpty()) {
        Codigo = FLeitor.rCampo(tcStr, QStringLiteral("Codigo")).AsString();
        Valor = FLeitor.rCampo(tcStr, QStringLiteral("Valor")).AsString();
    }
}

// ---------------------------------------------------------------------------
// Command writers

void TMetodo::GerarMetodo(int Valor, const QString& Componente, const QString& Metodo)
{
    // Leaves its groups open so that parameters can be written inside them; FinalizarMetodo must
    // follow on the same generator to complete the XML.
    FGerador.wGrupo(QStringLiteral("Integrador"));
    FGerador.wGrupo(QStringLiteral("Identificador"));
    FGerador.wCampo(tcStr, QString(), QStringLiteral("Valor"), 1, 99, 1, QString::number(Valor),
                    QStringLiteral("Valor do Identificador"));
    FGerador.wGrupo(QStringLiteral("/Identificador"));
    FGerador.wGrupo(QStringLiteral("Componente Nome=\"") + Componente + u'"');
    FGerador.wGrupo(QStringLiteral("Metodo Nome=\"") + Metodo + u'"');
    if (AdicionarParametros)
        FGerador.wGrupo(QStringLiteral("Parametros"));
}

// Closes the groups in the reverse order of GerarMetodo. AdicionarParametros must still hold the
// value it had there, or the Parametros tags would not pair up.
void TMetodo::FinalizarMetodo()
{
    if (AdicionarParametros)
        FGerador.wGrupo(QStringLiteral("/Parametros"));
    FGerador.wGrupo(QStringLiteral("/Metodo"));
    FGerador.wGrupo(QStringLiteral("/Componente"));
    FGerador.wGrupo(QStringLiteral("/Integrador"));
}

// Tipo and ParseTextoXML affect the Valor field alone; the name is written as plain text. Call it
// between GerarMetodo and FinalizarMetodo.
void TParametro::GerarParametro(const QString& Nome, const TValorCampo& Valor, bool ParseTextoXML, TpcnTipoCampo Tipo)
{
    FGerador.wGrupo(QStringLiteral("Parametro"));
    FGerador.wCampo(tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, Nome, QStringLiteral("Nome do Parâmetro"));
    FGerador.wCampo(Tipo, QString(), QStringLiteral("Valor"), 1, 99, 1, Valor, QStringLiteral("Valor do Parâmetro"),
                    ParseTextoXML);
    FGerador.wGrupo(QStringLiteral("/Parametro"));
}

// Writes a complete group with its own Parametros level, independent of the one TMetodo opens.
void TConstrutor::GerarConstrutor(const QString& Nome, const QString& Valor)
{
    FGerador.wGrupo(QStringLiteral("Construtor"));
    FGerador.wGrupo(QStringLiteral("Parametros"));
    FGerador.wGrupo(QStringLiteral("Parametro"));
    FGerador.wCampo(tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, Nome, QStringLiteral("Nome do Construtor"));
    FGerador.wCampo(tcStr, QString(), QStringLiteral("Valor"), 1, 99, 1, Valor, QStringLiteral("Valor do Construtor"));
    FGerador.wGrupo(QStringLiteral("/Parametro"));
    FGerador.wGrupo(QStringLiteral("/Parametros"));
    FGerador.wGrupo(QStringLiteral("/Construtor"));
}

// ---------------------------------------------------------------------------
// TComandoIntegrador

TComandoIntegrador::TComandoIntegrador(TZIVoIntegrador* AOwner) : FOwner(AOwner) {}

void TComandoIntegrador::SetPastaInput(const QString& Valor)
{
    // The stored name carries the backslash, so "C:\In" differs from a stored "C:\In\" and is
    // normalised again, to the same result.
    if (Valor != FPastaInput)
        FPastaInput = PastaComBarra(Valor);
}

void TComandoIntegrador::SetPastaOutput(const QString& Valor)
{
    if (Valor != FPastaOutput)
        FPastaOutput = PastaComBarra(Valor);
}

void TComandoIntegrador::Clear()
{
    FErro.clear();
    FResposta.clear();
    FErroTimeout = false;
    FIntegradorResposta.Clear();
}

// Logs through the owner, so command failures reach the same handler and log file as the
// component's own messages.
void TComandoIntegrador::Falha(const QString& Mensagem)
{
    FOwner->GravarLog(QStringLiteral("EComandoIntegradorException: ") + Mensagem);
    throw EComandoIntegradorException(Mensagem);
}

QString TComandoIntegrador::CriarArquivo(const QString& Base, const QString& Comando)
{
    const QString tmp = Base + QStringLiteral(".tmp");
    const QString xml = Base + QStringLiteral(".xml");
    FOwner->GravarLog(QStringLiteral("Criando arquivo: ") + tmp);
    {
        // The inner scope closes the file, flushing its content, before the existence test and the
        // rename.
        QFile f(CaminhoLocal(tmp));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(CodificaPagina(Comando, cpSistema));
    }
    if (!Existe(tmp))
        Falha(QStringLiteral("Erro ao criar o arquivo: ") + tmp);
    FOwner->GravarLog(QStringLiteral("Renomeando arquivo: ") + tmp + QStringLiteral(" para: ") + xml);
    // The ".xml" name appears only once writing has ended, so a reader looking for "*.xml" does
    // not meet a half-written command. QFile::rename does not overwrite, so an existing target
    // also ends in Falha.
    if (!QFile::rename(CaminhoLocal(tmp), CaminhoLocal(xml)))
        Falha(QStringLiteral("Erro ao renomear o arquivo: ") + tmp + QStringLiteral(" para: ") + xml);
    return xml;
}

// Makes one pass over the folder and does not wait for an answer to arrive; EnviaComando repeats
// it. If several files carry the session number, the first by name is taken.
QString TComandoIntegrador::AguardaArqResposta(int numeroSessao)
{
    FOwner->GravarLog(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Agora()) +
                      QStringLiteral(" - AguardaArqResposta, sessao: ") + QString::number(numeroSessao));
    const QDir pasta(CaminhoLocal(FPastaOutput));
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    Dorme(50);
    for (const QString& nome : arquivos) {
        // The folder was already converted by CaminhoLocal, so this path is used as it is.
        const QString caminho = pasta.filePath(nome);
        QString texto;
        bool lido = LeTexto(caminho, texto);
        // Up to five reads in all, with 500 ms between them, so one unreadable file can hold up a
        // pass for about 2 s.
        for (int tentativa = 1; !lido && tentativa < 5; ++tentativa) {
            Dorme(500);
            lido = LeTexto(caminho, texto);
        }
        // An unreadable file counts as having no Identificador: it is skipped, stays on disk and
        // is tried again in the next pass.
        if (!lido)
            texto.clear();
        FLeitor.Arquivo = texto.toUtf8();
        if (FLeitor.rExtrai(1, QStringLiteral("Identificador")).isEmpty())
            continue;
        if (FLeitor.rCampo(tcInt, QStringLiteral("Valor")).AsInteger() != numeroSessao)
            continue;
        // Deleted once matched, so a later command that draws the same number does not pick up
        // this answer.
        QFile::remove(caminho);
        return texto.trimmed();
    }
    return QString();
}

QString TComandoIntegrador::EnviaComando(int numeroSessao, const QString& Nome, int TimeOutComando,
                                         const QString& Comando)
{
    Clear();
    const QString base = FPastaInput + Nome.toLower() + u'-' + QString::number(numeroSessao);
    QString arquivo = CriarArquivo(base, Comando);

    // With Timeout 30, a TimeOutComando of 0 gives 30 s, 60 gives 60 s and 10 is raised to 25 s.
    int segundos = TimeOutComando > 0 ? TimeOutComando : Timeout;
    if (segundos <= 25)
        segundos = 25;
    const QDateTime inicio = Agora();
    const QDateTime limite = inicio.addSecs(segundos);
    QDateTime proximaVerificacao = inicio.addSecs(5);

    QString resposta = AguardaArqResposta(numeroSessao);
    QDateTime agora = Agora();
    // The deadline is tested between passes, so an answer found by a pass that ends after it is
    // still accepted.
    while (resposta.isEmpty() && agora < limite) {
        Dorme(100);
        resposta = AguardaArqResposta(numeroSessao);
        agora = Agora();
        if (resposta.isEmpty() && agora > proximaVerificacao) {
            proximaVerificacao = agora.addSecs(5);
            // Not taken by the integrator: written again under a new name.
            if (Existe(arquivo)) {
                FOwner->GravarLog(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
                QFile::remove(CaminhoLocal(arquivo));
                // The suffix is added to the unchanged base, so repeated rewrites replace the time
                // instead of piling up: "x-123.xml", then "x-123-101505.xml", then
                // "x-123-101510.xml".
                arquivo = CriarArquivo(base + u'-' + FormatDateTime(QStringLiteral("hhnnss"), agora), Comando);
            }
        }
    }
    // Runs after an answer and after a timeout alike, before the exception, so that an abandoned
    // command does not stay in the input folder.
    if (Existe(arquivo)) {
        FOwner->GravarLog(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(CaminhoLocal(arquivo));
    }
    if (resposta.isEmpty()) {
        // Set before Falha, which does not return; it lets the caller tell a timeout from a file
        // error of the same exception type.
        FErroTimeout = true;
        Falha(QStringLiteral("Sem Resposta do Integrador"));
    }

    FOwner->GravarLog(QStringLiteral("RespostaIntegrador: ") + resposta);
    FResposta = resposta;
    FIntegradorResposta.LerResposta(resposta);
    if (FIntegradorResposta.Codigo == u"EE")
        return resposta;

    QString resultado;
    FLeitor.Arquivo = resposta.toUtf8();
    if (!FLeitor.rExtrai(1, QStringLiteral("retorno")).isEmpty())
        resultado = FLeitor.rCampo(tcStr, QStringLiteral("retorno")).AsString();
    else if (!FLeitor.rExtrai(1, QStringLiteral("Resposta")).isEmpty())
        resultado = FLeitor.rCampo(tcStr, QStringLiteral("Resposta")).AsString();
    // Looked for even when a result was found, so Erro can be filled alongside a result. An empty
    // result therefore means that an Erro group was present.
    if (!FLeitor.rExtrai(1, QStringLiteral("Erro")).isEmpty())
        FErro = QString::fromUtf8(FLeitor.Grupo);
    if (resultado.isEmpty() && FErro.isEmpty())
        resultado = resposta;
    return resultado;
}

// ---------------------------------------------------------------------------
// TZIVoIntegrador

TZIVoIntegrador::TZIVoIntegrador(QObject* AOwner)
    : QObject(AOwner),
      FGerador(std::make_unique<TGerador>()),
      FComandoIntegrador(std::make_unique<TComandoIntegrador>(this)),
      FParametro(std::make_unique<TParametro>(*FGerador)),
      FMetodo(std::make_unique<TMetodo>(*FGerador))
{
    Clear();
}

// FMetodo and FParametro hold references to the generator, so they are released before it.
// Construction relies on the opposite order, with FGerador declared first.
TZIVoIntegrador::~TZIVoIntegrador()
{
    FMetodo.reset();
    FParametro.reset();
    FComandoIntegrador.reset();
    FGerador.reset();
}

// Resets only the description of the next command; folders, timeout, log settings, handlers,
// Respostas and the state of the command object remain.
void TZIVoIntegrador::Clear()
{
    FNumeroSessao = 0;
    FNomeMetodo.clear();
    NomeComponente.clear();
    Parametros.clear();
}

void TZIVoIntegrador::SetNomeMetodo(const QString& ANomeMetodo, bool Homologacao)
{
    FNomeMetodo = Homologacao ? u'H' + ANomeMetodo : ANomeMetodo;
}

int TZIVoIntegrador::GerarNumeroSessao()
{
    FNumeroSessao = SorteiaCodigo(999999);
    if (OnGetNumeroSessao) {
        // The handler works on a copy: after a draw of 512, an answer of 77 is stored, while 0 or
        // -1 leaves 512 in place.
        int numero = FNumeroSessao;
        OnGetNumeroSessao(numero);
        if (numero > 0)
            FNumeroSessao = numero;
    }
    return FNumeroSessao;
}

void TZIVoIntegrador::GravarLog(const QString& Texto)
{
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(Texto, tratado);
    if (tratado || ArqLOG.isEmpty())
        return;
    // Opened and closed for each entry, so every line is handed to the system before the call
    // returns.
    QFile f(CaminhoLocal(ArqLOG));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(CodificaPagina(FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Agora()) + QStringLiteral(" - ") +
                               Texto + QStringLiteral("\r\n"),
                           cpSistema));
}

// A log handler that sets Tratado only keeps the line out of the file; the exception is raised
// regardless.
void TZIVoIntegrador::Falha(const QString& Mensagem)
{
    GravarLog(QStringLiteral("EIntegradorException: ") + Mensagem);
    throw EIntegradorException(Mensagem);
}

QString TZIVoIntegrador::Enviar(bool AdicionarNumeroSessao)
{
    Respostas.clear();
    FComandoIntegrador->Clear();
    const int sessao = GerarNumeroSessao();
    if (AdicionarNumeroSessao)
        Parametros.insert(0, QStringLiteral("numeroSessao=") + QString::number(sessao));

    // The generator keeps adding to the same text, so the previous command must be emptied out
    // before a new one is built.
    FGerador->ArquivoFormatoXML.clear();
    FGerador->ListaDeAlertas.clear();
    FMetodo->AdicionarParametros = true;
    FMetodo->GerarMetodo(sessao, NomeComponente, FNomeMetodo);
    for (const QString& linha : Parametros) {
        // Only the first '=' separates: "chave=a=b" gives the name "chave" and the value "a=b",
        // and a line without '=' becomes a name with an empty value.
        const qsizetype igual = linha.indexOf(u'=');
        const QString nome = igual < 0 ? linha : linha.left(igual);
        const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
        // A value that already holds a CDATA section is passed with ParseTextoXML off, the others
        // with it on.
        FParametro->GerarParametro(nome, valor, !valor.contains(QStringLiteral("<![CDATA[")), tcStr);
    }
    FMetodo->FinalizarMetodo();
    const QString xml = QString::fromUtf8(FGerador->ArquivoFormatoXML);

    // Checked before EnviaComando, so a command without a method name never reaches the input
    // folder.
    if (FNomeMetodo.isEmpty())
        Falha(QStringLiteral("NomeMetodo não definido"));

    // EnviaComando lowercases this name and appends the session, giving for example
    // "numerosessao-20300102101500-123.xml".
    const QString comando = FNomeMetodo + u'-' + FormatDateTime(QStringLiteral("yyyymmddhhnnss"), Agora());
    GravarLog(QStringLiteral("Sessão: ") + QString::number(sessao) + QStringLiteral(", Dados: ") + xml);
    QString resultado = FComandoIntegrador->EnviaComando(sessao, comando, FComandoIntegrador->Timeout, xml);
    GravarLog(QStringLiteral("Sessão: ") + QString::number(sessao) + QStringLiteral(", Resposta: ") + resultado);
    // Happens when the answer carried an Erro group and no result text; a timeout has already left
    // as EComandoIntegradorException.
    if (resultado.isEmpty())
        Falha(FComandoIntegrador->Erro());
    // Drops a leading backslash and quote, two characters, so they do not end up in the first
    // field.
    if (resultado.startsWith(QStringLiteral("\\\"")))
        resultado.remove(0, 2);
    // Empty fields are kept, so positions hold: "a||b" gives three entries, the middle one empty.
    Respostas.append(resultado.split(u'|'));
    return resultado;
}

QString TZIVoIntegrador::ConsultarNumeroSessaoIntegrador(int ANumeroSessao)
{
    GravarLog(QStringLiteral("ConsultarNumeroSessaoIntegrador( ") + QString::number(ANumeroSessao) +
              QStringLiteral(" )"));
    Clear();
    NomeComponente = QStringLiteral("ConsultaNumeroSessao");
    SetNomeMetodo(QStringLiteral("numeroSessao"));
    Parametros.append(QStringLiteral("numeroSessao=") + QString::number(ANumeroSessao));
    // The session asked about is already a parameter; false keeps the new number drawn for this
    // query from being inserted as a second numeroSessao.
    return Enviar(false);
}
