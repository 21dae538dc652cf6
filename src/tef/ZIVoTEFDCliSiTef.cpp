// The SiTef client: loading the library, start-up, the interactive dialogue, the
// operations, finishing transactions and the library's direct functions.
#include "ZIVoTEFDCliSiTef.h"

#include "BibliotecaDinamica.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoTEFD.h"

#include <QFile>
#include <cmath>
#include <cstdint>

namespace {

using FConfigura = int32_t (*)(const char*, const char*, const char*, int16_t, const char*);
using FInicia = int32_t (*)(int32_t, const char*, const char*, const char*, const char*, const char*, const char*);
using FContinua = int32_t (*)(int16_t*, int32_t*, int16_t*, int16_t*, char*, int32_t, int32_t);
using FFinaliza = void (*)(int16_t, const char*, const char*, const char*, const char*);
using FEscreve = int32_t (*)(const char*);
using FObtemQuantidade = int32_t (*)(const char*, const char*);
using FValida = int32_t (*)(const char*, int16_t*);
using FEnvia = int32_t (*)(int16_t, int16_t, int16_t, const char*, int32_t, char*, int32_t, int16_t*, int16_t,
                           const char*, const char*, const char*, const char*, int32_t);
using FVerifica = int32_t (*)();

// Size of the buffer shared by question and answer in the dialogue, and of the reply buffer of the
// direct function: 20000 bytes and a zero.
constexpr int TamanhoBuffer = 20001;
// With this status the library asks to be called again. IniciarFuncaoInterativa returns it to open
// the dialogue and the loop runs for as long as it comes back; 0 means success.
constexpr int StatusContinua = 10000;

const QString NaoInicializado = QStringLiteral("CliSiTEF não inicializado");

// The value of Nome in a list of "name=value" lines (names without case).
int IndiceNome(const QStringList& Lista, const QString& Nome)
{
    // A line without "=" is passed over even if its text equals the name, because section returns
    // the whole line when the separator is missing. With duplicates the first one counts.
    for (int i = 0; i < Lista.size(); ++i)
        if (Lista[i].section(u'=', 0, 0).compare(Nome, Qt::CaseInsensitive) == 0 && Lista[i].contains(u'='))
            return i;
    return -1;
}

QString ValorNome(const QStringList& Lista, const QString& Nome)
{
    // Cuts at the first "=", so the value may contain others. A missing name and an empty value
    // both come out as empty text.
    const int i = IndiceNome(Lista, Nome);
    return i < 0 ? QString() : Lista[i].mid(Lista[i].indexOf(u'=') + 1);
}

// Replaces an existing entry instead of adding a second one; since IndiceNome stops at the first
// match, an added duplicate would never be read.
void DefineValor(QStringList& Lista, const QString& Nome, const QString& Valor)
{
    const int i = IndiceNome(Lista, Nome);
    if (i < 0)
        Lista << Nome + u'=' + Valor;
    else
        Lista[i] = Nome + u'=' + Valor;
}

// "1.234,50".
QString TextoValor(double Valor) { return FormatFloat(QStringLiteral("#,##0.00"), Valor); }

// In these format texts "nn" stands for the minutes, as "mm" is the month.
QString Data(const QDateTime& D) { return FormatDateTime(QStringLiteral("yyyymmdd"), D); }
QString Hora(const QDateTime& D) { return FormatDateTime(QStringLiteral("hhnnss"), D); }

// An amount typed with a comma or a point as decimal separator (unreadable: 0).
double LeValorDigitado(QString Texto)
{
    Texto = Texto.trimmed();
    if (Texto.contains(u',')) {
        Texto.remove(u'.');
        Texto.replace(u',', u'.');
    }
    bool ok = false;
    const double v = Texto.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// The text of a message as the operator reads it: "@" and "/n" are line breaks.
QString TextoMensagem(QString Mensagem)
{
    Mensagem.replace(QStringLiteral("/n"), QStringLiteral("\r\n"));
    Mensagem.replace(u'@', QStringLiteral("\r\n"));
    return Mensagem;
}

// The commands whose answer comes from OnObtemCampo. The dialogue writes such an answer to the log
// as asterisks of the same length.
bool CampoDigitado(int Comando) { return Comando == 30 || Comando == 31 || Comando == 34 || Comando == 35; }

}  // namespace

// Entry points of the library, null before CarregaDLL and again after DescarregaDLL. Methods
// outside start-up and the loop test their own pointer before calling and raise when it is null.
struct TZIVoTEFDCliSiTef::TFuncoes {
    FConfigura ConfiguraIntSiTefInterativoEx = nullptr;
    FInicia IniciaFuncaoSiTefInterativo = nullptr;
    FContinua ContinuaFuncaoSiTefInterativo = nullptr;
    FFinaliza FinalizaFuncaoSiTefInterativo = nullptr;
    FEscreve EscreveMensagemPermanentePinPad = nullptr;
    FObtemQuantidade ObtemQuantidadeTransacoesPendentes = nullptr;
    FValida ValidaCampoCodigoEmBarras = nullptr;
    FEnvia EnviaRecebeSiTefDireto = nullptr;
    FVerifica VerificaPresencaPinPad = nullptr;
};

TZIVoTEFDCliSiTef::TZIVoTEFDCliSiTef(QObject* AOwner)
    : TZIVoTEFDClass(AOwner)
    , fDLL(std::make_unique<TBibliotecaDinamica>())
    , fFuncoes(std::make_unique<TFuncoes>())
{
    SetTipo(gpCliSiTef);
    SetName(QStringLiteral("CliSiTef"));
    // Requests and answers pass through the library's buffer, so the names used for exchange by
    // files are emptied.
    SetArqReq(QString());
    SetArqResp(QString());
    SetArqSTS(QString());
    SetArqTemp(QString());
    SetGPExeName(QString());
    fResp = std::make_unique<TZIVoTEFDRespCliSiTef>();
}

// Placed where TFuncoes is complete, as the unique_ptr needs for deleting it.
TZIVoTEFDCliSiTef::~TZIVoTEFDCliSiTef() = default;

// The unchecked cast rests on the constructor having put a TZIVoTEFDRespCliSiTef into fResp; an
// object of another class there would make it undefined behaviour.
TZIVoTEFDRespCliSiTef& TZIVoTEFDCliSiTef::RespSiTef() { return static_cast<TZIVoTEFDRespCliSiTef&>(*fResp); }

QString TZIVoTEFDCliSiTef::DocumentoFiscal() const
{
    // Without a fiscal document the current time stands in as its number, for example "143015".
    // Two calls can give different numbers, so a caller that needs the same one twice must keep
    // the result.
    return fDocumentoFiscal.isEmpty() ? FormatDateTime(QStringLiteral("hhnnss"), Agora()) : fDocumentoFiscal;
}

QDateTime TZIVoTEFDCliSiTef::DataHoraFiscal() const
{
    return EhDataHoraZero(fDataHoraFiscal) ? Agora() : fDataHoraFiscal;
}

void TZIVoTEFDCliSiTef::SetNumVias(int Valor)
{
    Q_UNUSED(Valor);
    // The number asked for is ignored: this client stays at two copies whatever the caller sets.
    TZIVoTEFDClass::SetNumVias(2);
}

// True only with a software house name, a handler for subtotalling and no automatic payment. It
// decides on two things sent to the library: the VersaoAutomacaoCielo parameter at start-up and
// the treatment mark in the restrictions.
bool TZIVoTEFDCliSiTef::AutomacaoTrataDesconto() const
{
    return !TEFD()->Identificacao().SoftwareHouse().isEmpty() && bool(TEFD()->OnComandaECFSubtotaliza) &&
           !TEFD()->AutoEfetuarPagamento();
}

QByteArray TZIVoTEFDCliSiTef::Ansi(const QString& Texto) const { return CodificaPagina(Texto, cpSistema); }

QString TZIVoTEFDCliSiTef::DeAnsi(const QByteArray& Bytes) const
{
    return UsaUTF8 ? QString::fromUtf8(Bytes) : DecodificaPagina(Bytes, cpSistema);
}

// ---- the library

void TZIVoTEFDCliSiTef::CarregaDLL()
{
    // Casts each address to the type of the pointer it fills and skips those already filled, so
    // calling it again costs no second lookup.
    auto resolve = [this](auto& Funcao, const char* Nome) {
        if (!Funcao)
            Funcao = reinterpret_cast<std::remove_reference_t<decltype(Funcao)>>(
                FuncaoBibliotecaTEF(*fDLL, fPathDLL.trimmed(), NomeDLL, Nome));
    };
    TFuncoes& f = *fFuncoes;
    resolve(f.ConfiguraIntSiTefInterativoEx, "ConfiguraIntSiTefInterativoEx");
    resolve(f.IniciaFuncaoSiTefInterativo, "IniciaFuncaoSiTefInterativo");
    resolve(f.ContinuaFuncaoSiTefInterativo, "ContinuaFuncaoSiTefInterativo");
    resolve(f.FinalizaFuncaoSiTefInterativo, "FinalizaFuncaoSiTefInterativo");
    resolve(f.EscreveMensagemPermanentePinPad, "EscreveMensagemPermanentePinPad");
    resolve(f.ObtemQuantidadeTransacoesPendentes, "ObtemQuantidadeTransacoesPendentes");
    resolve(f.ValidaCampoCodigoEmBarras, "ValidaCampoCodigoEmBarras");
    resolve(f.EnviaRecebeSiTefDireto, "EnviaRecebeSiTefDireto");
    resolve(f.VerificaPresencaPinPad, "VerificaPresencaPinPad");
}

void TZIVoTEFDCliSiTef::DescarregaDLL()
{
    // The table is emptied together with the release. Pointers left behind would still pass the
    // null tests and lead into unloaded code.
    fDLL->Liberar();
    *fFuncoes = TFuncoes();
}

// ---- start-up

void TZIVoTEFDCliSiTef::Inicializar()
{
    if (Inicializado())
        return;
    // Both handlers are required here because the dialogue loop calls them without testing them.
    // The check precedes loading, so a missing one leaves no library loaded.
    if (!OnExibeMenu)
        throw EZIVoTEFDErro(QStringLiteral("Evento \"OnExibeMenu\" não programado"));
    if (!OnObtemCampo)
        throw EZIVoTEFDErro(QStringLiteral("Evento \"OnObtemCampo\" não programado"));
    CarregaDLL();

    // Set by name, so a second start-up replaces the port instead of adding another entry.
    if (fPortaPinPad > 0)
        DefineValor(fParametrosAdicionais, QStringLiteral("PortaPinPad"), QString::number(fPortaPinPad));
    // A value configured by the caller wins. Otherwise the software house name is padded or cut to
    // exactly 8 characters and followed by "10": "ABC" becomes "ABC", five blanks and "10".
    if (ValorNome(fParametrosAdicionais, QStringLiteral("VersaoAutomacaoCielo")).isEmpty() && AutomacaoTrataDesconto())
        fParametrosAdicionais << QStringLiteral("VersaoAutomacaoCielo=") +
                                     TEFD()->Identificacao().SoftwareHouse().leftJustified(8, u' ', true) +
                                     QStringLiteral("10");
    // The parameter lines become one bracketed list: "A=1" and "B=2" give "[A=1;B=2]", and no
    // parameters give "[]". The ParmsClient block is added only when both CNPJ numbers are
    // present.
    QString parametros = fParametrosAdicionais.join(QStringLiteral("\r\n")).trimmed();
    parametros.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    parametros = u'[' + parametros + u']';
    if (!fCNPJEstabelecimento.isEmpty() && !fCNPJSoftwareHouse.isEmpty())
        parametros += QStringLiteral("[ParmsClient=1=") + fCNPJEstabelecimento + QStringLiteral(";2=") +
                      fCNPJSoftwareHouse + u']';

    GravaLog(QStringLiteral("*** ConfiguraIntSiTefInterativoEx. EnderecoIP: ") + fEnderecoIP +
             QStringLiteral(" CodigoLoja: ") + fCodigoLoja + QStringLiteral(" NumeroTerminal: ") + fNumeroTerminal +
             QStringLiteral(" Resultado: 0") + QStringLiteral(" ParametrosAdicionais: ") + parametros);
    const int sts = fFuncoes->ConfiguraIntSiTefInterativoEx(Ansi(fEnderecoIP).constData(), Ansi(fCodigoLoja).constData(),
                                                            Ansi(fNumeroTerminal).constData(), 0,
                                                            Ansi(parametros).constData());
    // Each code with a text here stops the start-up with that text; with 0 the text stays empty
    // and the start-up goes on.
    QString erro;
    switch (sts) {
    case 1: erro = QStringLiteral("Endereço IP inválido ou não resolvido"); break;
    case 2: erro = QStringLiteral("Código da loja inválido"); break;
    case 3: erro = QStringLiteral("Código de terminal inválido"); break;
    case 6: erro = QStringLiteral("Erro na inicialização do TCP/IP"); break;
    case 7: erro = QStringLiteral("Falta de memória"); break;
    case 8: erro = QStringLiteral("Não encontrou a CliSiTef ou ela está com problemas"); break;
    case 10:
        erro = QStringLiteral("Erro de acesso na pasta CliSiTef (possível falta de permissão para escrita) \r\n"
                              "ou o PinPad não está devidamente configurado no arquivo CliSiTef.ini \r\n"
                              "ou parâmetros IdLoja e IdTerminal inválidos");
        break;
    case 11: erro = QStringLiteral("Dados inválidos passados pela automação."); break;
    case 12:
        erro = QStringLiteral("Modo seguro não ativo (possível falta de configuração no servidor SiTef do arquivo .cha).");
        break;
    case 13: erro = QStringLiteral("Caminho da DLL inválido (o caminho completo das bibliotecas está muito grande)."); break;
    default: break;
    }
    if (!erro.isEmpty())
        throw EZIVoTEFDErro(erro);

    GravaLog(Name() + QStringLiteral(" Inicializado CliSiTEF"));
    // Runs before the client is marked as initialised. If it raises, the mark is not set and a
    // later Inicializar goes through the configuration again.
    VerificarTransacoesPendentesClass(true);
    MarcaInicializado(true);
}

void TZIVoTEFDCliSiTef::DesInicializar()
{
    DescarregaDLL();
    TZIVoTEFDClass::DesInicializar();
}

void TZIVoTEFDCliSiTef::AtivarGP() { throw EZIVoTEFDErro(QStringLiteral("CliSiTef não pode ser ativado localmente")); }

void TZIVoTEFDCliSiTef::ChecarRequisicaoIniciada()
{
    // The flag is set when a function is started or continued and cleared by FinalizarTransacao.
    if (!fIniciouRequisicao)
        throw EZIVoTEFDErro(QStringLiteral("Nenhuma Requisição Iniciada"));
}

// ---- one library function

int TZIVoTEFDCliSiTef::IniciarFuncaoInterativa(int Funcao, const QString& Header, double Valor, const QString& Documento,
                                               QString Restricoes)
{
    if (!fFuncoes->IniciaFuncaoSiTefInterativo)
        throw EZIVoTEFDErro(NaoInicializado);
    // Fixed once for the whole start, because DocumentoFiscal may read the clock. The request, the
    // log, the library and the response thus carry the same number.
    const QString documento = Documento.isEmpty() ? DocumentoFiscal() : Documento;
    fReq->SetDocumentoVinculado(documento);
    fReq->SetValorTotal(Valor);
    if (AguardandoResposta())
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    const QString tratamento = QStringLiteral("{TipoTratamento=4}");
    // Added to payments alone, and only if the caller has not already included it: "[10]" becomes
    // "[10]{TipoTratamento=4}".
    if (!Restricoes.contains(tratamento) && (Header == QLatin1String("CRT") || Header == QLatin1String("CHQ")) &&
        AutomacaoTrataDesconto())
        Restricoes += tratamento;

    fIniciouRequisicao = true;
    const QDateTime fiscal = DataHoraFiscal();
    const QString data = Data(fiscal), hora = Hora(fiscal), valor = TextoValor(Valor);
    // Documents finished in an earlier transaction must not block this one, since
    // FinalizarTransacao skips those it finds in this list.
    fDocumentosProcessados.clear();
    GravaLog(QStringLiteral("*** IniciaFuncaoSiTefInterativo. Modalidade: ") + QString::number(Funcao) +
             QStringLiteral(" Valor: ") + valor + QStringLiteral(" Documento: ") + documento + QStringLiteral(" Data: ") +
             data + QStringLiteral(" Hora: ") + hora + QStringLiteral(" Operador: ") + fOperador +
             QStringLiteral(" Restricoes: ") + Restricoes);
    const int sts = fFuncoes->IniciaFuncaoSiTefInterativo(Funcao, Ansi(valor).constData(), Ansi(documento).constData(),
                                                          Ansi(data).constData(), Ansi(hora).constData(),
                                                          Ansi(fOperador).constData(), Ansi(Restricoes).constData());

    // The response is reset and given its 899 fields whatever status the library returned, so
    // ContinuarFuncaoInterativa finds it ready and only adds the fields the dialogue brings.
    TZIVoTEFDRespCliSiTef& resp = RespSiTef();
    resp.Clear();
    const int id = AvancaIDSeq();
    resp.Conteudo().GravaInformacao(899, 100, Header);
    resp.Conteudo().GravaInformacao(899, 101, QString::number(id));
    resp.Conteudo().GravaInformacao(899, 102, documento.isEmpty() ? QString::number(id) : documento);
    // The amount is stored in whole cents. Rounding is needed because 19.99 times 100 is slightly
    // under 1999 in binary, and plain truncation would give 1998.
    resp.Conteudo().GravaInformacao(899, 103, QString::number(std::llround(ArredondaDecimais(Valor, 2, raMeioAcima) * 100)));
    resp.SetTipoGP(Tipo());
    resp.ConteudoToProperty();
    return sts;
}

// Runs the dialogue: the library names a command, the client carries it out and returns the answer
// in the same buffer with the next call, until the status is no longer 10000. The final status
// goes back to the caller. Requires a preceding IniciarFuncaoInterativa that returned 10000.
int TZIVoTEFDCliSiTef::ContinuarFuncaoInterativa()
{
    fIniciouRequisicao = true;
    // These marks describe the transaction just run and are read later by FinalizarTransacao, so
    // they are reset at the start and not at the end.
    fCancelamento = false;
    fReimpressao = false;
    fCamposDigitados.clear();
    bool interromper = false;
    fArqBackUp.clear();
    QString resposta, msgOperador, msgCliente, tituloMenu;
    QByteArray buffer(TamanhoBuffer, '\0');
    int continua = 0;
    int status = StatusContinua;
    int comandoAnterior = -1;
    SetAguardandoResposta(true);
    TZIVoTEFD& t = *TEFD();
    t.BloquearMouseTeclado(true);

    // Cleanup for both exits, normal and by exception. Without it the keyboard would stay locked
    // and the next request would be refused as still waiting.
    auto fim = [&] {
        if (!fArqBackUp.isEmpty() && ArquivoTEFExiste(fArqBackUp))
            ApagaArquivo(fArqBackUp, false);
        t.BloquearMouseTeclado(false);
        if (LogDebug()) {
            QStringList linhas = fResp->Conteudo().Conteudo();
            for (QString& l : linhas) {
                const TZIVoTEFDLinha linha(l);
                // Fields that were typed by the operator are masked in the log text alone; the
                // response keeps their real content.
                if (fCamposDigitados.contains(linha.Identificacao()))
                    l = linha.Chave() + QStringLiteral(" = ") + QString(linha.Informacao().AsString().size(), u'*');
            }
            GravaLog(linhas.join(QStringLiteral("\r\n")));
        }
        // The loop writes fields into the content only, so the properties are refreshed once,
        // here, when all of them are in.
        fResp->ConteudoToProperty();
        SetAguardandoResposta(false);
    };

    try {
        do {
            // At this point resposta still holds the answer to the previous command, which is why
            // that command decides whether it is masked. The first round has neither and logs an
            // empty answer.
            const QString noLog = CampoDigitado(comandoAnterior) ? QString(resposta.size(), u'*') : resposta;
            GravaLog(QStringLiteral("ContinuaFuncaoSiTefInterativo, Chamando: Continua = ") + QString::number(continua) +
                     QStringLiteral(" Buffer = ") + noLog);
            int16_t comando = 0, minimo = 0, maximo = 0;
            int32_t tipoCampo = 0;
            // The buffer carries the last answer in and the new text out. The final argument tells
            // the library how to proceed: 0 goes on, 1 goes back one step and -1 abandons the
            // function.
            status = fFuncoes->ContinuaFuncaoSiTefInterativo(&comando, &tipoCampo, &minimo, &maximo, buffer.data(),
                                                             TamanhoBuffer, continua);
            continua = 0;
            const QString mensagem = TrimRight(DeAnsi(QByteArray(buffer.constData(), int(qstrnlen(buffer.constData(), TamanhoBuffer)))));
            resposta.clear();
            bool voltar = false, digitado = true;
            comandoAnterior = comando;
            GravaLog(QStringLiteral("ContinuaFuncaoSiTefInterativo, Retornos: STS = ") + QString::number(status) +
                     QStringLiteral(" ProximoComando = ") + QString::number(comando) + QStringLiteral(" TipoCampo = ") +
                     QString::number(tipoCampo) + QStringLiteral(" Buffer = ") + mensagem + QStringLiteral(" Tam.Min = ") +
                     QString::number(minimo) + QStringLiteral(" Tam.Max = ") + QString::number(maximo));

            if (status == StatusContinua) {
                // Answers prepared beforehand, as CHQ and CNC do, are found by field number. They
                // go back to the library directly, or reach OnObtemCampo as the initial text when
                // the command asks for typing.
                if (tipoCampo > 0)
                    resposta = ValorNome(fRespostas, QString::number(tipoCampo));
                const bool manterTempo = tipoCampo == 5005;
                // Notes the field for masking and unlocks the keyboard while the operator types.
                // The caller locks it again afterwards; if the handler raises, the cleanup unlocks
                // it anyway.
                auto obtemCampo = [&](TZIVoTEFDCliSiTefOperacaoCampo Operacao) {
                    fCamposDigitados.insert(tipoCampo);
                    t.BloquearMouseTeclado(false);
                    OnObtemCampo(mensagem, minimo, maximo, tipoCampo, Operacao, resposta, digitado, voltar);
                };
                switch (comando) {
                // Delivers data rather than asking for something. The text is stored under its
                // field number, and a few fields also change how the transaction is treated.
                case 0: {
                    RespSiTef().GravaInformacao(tipoCampo, mensagem);
                    switch (tipoCampo) {
                    // Each of these fields renews the backup of the response, so the copy on disk
                    // holds everything received so far. The earlier copy is deleted by
                    // CopiarResposta.
                    case 1:
                    case 133:
                    case 952: fArqBackUp = CopiarResposta(); break;
                    // For these fields their arrival is what counts: the text stored just above is
                    // replaced by "True".
                    case 15:
                    case 25:
                    case 29: RespSiTef().GravaInformacao(tipoCampo, QStringLiteral("True")); break;
                    // Makes FinalizarTransacao return without calling the library.
                    case 56:
                    case 57:
                    case 58: fReimpressao = true; break;
                    // Makes FinalizarTransacao send the confirming flag even when it is asked to
                    // undo.
                    case 110: fCancelamento = true; break;
                    default: break;
                    }
                    break;
                }
                case 1:
                    msgOperador = TextoMensagem(mensagem);
                    t.DoExibeMsg(opmExibirMsgOperador, msgOperador, manterTempo);
                    break;
                case 2:
                    msgCliente = TextoMensagem(mensagem);
                    t.DoExibeMsg(opmExibirMsgCliente, msgCliente, manterTempo);
                    break;
                case 3:
                    msgOperador = msgCliente = TextoMensagem(mensagem);
                    t.DoExibeMsg(opmExibirMsgOperador, msgOperador, manterTempo);
                    t.DoExibeMsg(opmExibirMsgCliente, msgCliente, manterTempo);
                    break;
                // Only remembered here; the menu of command 21 shows it, and command 14 clears it.
                case 4: tituloMenu = mensagem; break;
                case 11:
                    msgOperador.clear();
                    t.DoExibeMsg(opmRemoverMsgOperador, QString());
                    break;
                case 12:
                    msgCliente.clear();
                    t.DoExibeMsg(opmRemoverMsgCliente, QString());
                    break;
                case 13:
                    t.DoExibeMsg(opmRemoverMsgOperador, QString());
                    t.DoExibeMsg(opmRemoverMsgCliente, QString());
                    break;
                case 14: tituloMenu.clear(); break;
                case 20: {
                    const QString pergunta = mensagem.isEmpty() ? QStringLiteral("CONFIRMA ?") : mensagem;
                    // The library expects the reverse of the usual order: yes is "0" and no is
                    // "1".
                    resposta = t.DoExibeMsg(opmYesNo, pergunta) == mrYesTEF ? QStringLiteral("0") : QStringLiteral("1");
                    if (tipoCampo == 5013 && resposta == QLatin1String("1"))
                        interromper = false;
                    break;
                }
                case 21: {
                    QString texto = mensagem;
                    // Options come as "1:Credit;2:Debit", and the answer is the part before the
                    // colon: choosing index 1 returns "2". Leaving the menu without going back and
                    // without a valid index counts as not answered and abandons the function.
                    texto.replace(u';', u'\n');
                    const QStringList opcoes = texto.split(u'\n');
                    int item = -1;
                    t.BloquearMouseTeclado(false);
                    OnExibeMenu(tituloMenu, opcoes, item, voltar);
                    t.BloquearMouseTeclado(true);
                    if (!voltar) {
                        if (item >= 0 && item < opcoes.size())
                            resposta = opcoes[item].section(u':', 0, 0);
                        else
                            digitado = false;
                    }
                    break;
                }
                case 22:
                    t.DoExibeMsg(opmOK, mensagem.isEmpty() ? QStringLiteral("PRESSIONE <ENTER>") : mensagem);
                    break;
                case 23:
                    // Asks the handler each time the library reports that it is waiting. The
                    // variable lives outside the loop, so an interruption stays in force over the
                    // following rounds until a command resets it.
                    interromper = false;
                    if (t.OnAguardaResp)
                        t.OnAguardaResp(QStringLiteral("23"), 0, interromper);
                    if (interromper)
                        continua = -1;
                    break;
                case 30:
                    obtemCampo(tcString);
                    // Of the typed commands, this one also keeps its answer in the response; the
                    // other three only return theirs to the library.
                    RespSiTef().GravaInformacao(tipoCampo, resposta);
                    t.BloquearMouseTeclado(true);
                    break;
                case 31:
                    obtemCampo(tcCMC7);
                    t.BloquearMouseTeclado(true);
                    break;
                case 34:
                    obtemCampo(tcDouble);
                    // Whatever was typed is rewritten in the library's format: "1234.5" becomes
                    // "1.234,50". Unreadable text turns into "0,00".
                    resposta = TextoValor(LeValorDigitado(resposta));
                    t.BloquearMouseTeclado(true);
                    break;
                case 35:
                    obtemCampo(tcBarCode);
                    t.BloquearMouseTeclado(true);
                    break;
                default: break;
                }
            } else {
                GravaLog(QStringLiteral("*** ContinuaFuncaoSiTefInterativo, Finalizando: STS = ") + QString::number(status));
            }

            // Going back has priority over abandoning, so an interruption does not override a step
            // back asked for in the same round.
            if (voltar)
                continua = 1;
            else if (!digitado || interromper)
                continua = -1;
            // Messages of the step being left are taken off both displays, as they no longer match
            // what comes next.
            if ((voltar && status == StatusContinua) || !digitado) {
                t.DoExibeMsg(opmRemoverMsgOperador, QString());
                t.DoExibeMsg(opmRemoverMsgCliente, QString());
            }
            // The buffer holds 20000 bytes and the terminating zero: a longer answer is cut.
            const QByteArray bytes = Ansi(resposta).left(TamanhoBuffer - 1);
            memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
            // Ends the answer. With an empty one this puts a zero in the first byte, so the
            // library does not read its own last text back as the reply.
            buffer[bytes.size()] = '\0';
        } while (status == StatusContinua);
    } catch (...) {
        // Also covers exceptions from the application's handlers, which are passed on after the
        // cleanup.
        fim();
        throw;
    }
    fim();
    return status;
}

bool TZIVoTEFDCliSiTef::ExecutaFuncao(int Funcao, const QString& Header, double Valor, const QString& Documento,
                                      const QString& Restricoes)
{
    // A start that returns 0 is already a success without a dialogue. Any other status, from the
    // start or the dialogue, is reported through TratarErroRetorno and becomes false.
    int sts = IniciarFuncaoInterativa(Funcao, Header, Valor, Documento, Restricoes);
    if (sts == StatusContinua)
        sts = ContinuarFuncaoInterativa();
    if (sts != 0) {
        TratarErroRetorno(sts);
        return false;
    }
    return true;
}

// Negative codes come from the library or the operator, positive ones from the authoriser: 51
// gives "Negada pelo autorizador (51)". The empty text for -5 makes TratarErroRetorno show
// nothing.
QString TZIVoTEFDCliSiTef::MensagemErroRetorno(int Status)
{
    switch (Status) {
    case -1: return QStringLiteral("Módulo não inicializado");
    case -2: return QStringLiteral("Operação cancelada pelo operador");
    case -3: return QStringLiteral("Fornecido um código de função inválido");
    case -4: return QStringLiteral("Falta de memória para rodar a função");
    case -5: return QString();
    case -6: return QStringLiteral("Operação cancelada pelo usuário");
    case -40: return QStringLiteral("Transação negada pelo SiTef");
    case -43: return QStringLiteral("Falha no pinpad");
    case -50: return QStringLiteral("Transação não segura");
    case -100: return QStringLiteral("Erro interno do módulo");
    default: break;
    }
    if (Status < 0)
        return QStringLiteral("Erros detectados internamente pela rotina (") + QString::number(Status) + u')';
    return QStringLiteral("Negada pelo autorizador (") + QString::number(Status) + u')';
}

void TZIVoTEFDCliSiTef::TratarErroRetorno(int Status)
{
    // Affects the display alone; ExecutaFuncao returns false either way.
    if (!ExibirErroRetorno)
        return;
    const QString msg = MensagemErroRetorno(Status);
    if (!msg.isEmpty())
        TEFD()->DoExibeMsg(opmOK, msg);
}

// ---- operations

void TZIVoTEFDCliSiTef::ATV()
{
    if (ExecutaFuncao(OperacaoATV, QStringLiteral("ATV"), 0, QString(), QString()))
        ProcessarResposta();
}

bool TZIVoTEFDCliSiTef::ADM()
{
    if (!ExecutaFuncao(OperacaoADM, QStringLiteral("ADM"), 0, QString(), fRestricoes))
        return false;
    ProcessarResposta();
    return true;
}

bool TZIVoTEFDCliSiTef::CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado, int Moeda)
{
    Q_UNUSED(Moeda);
    // An amount of 0 skips the payment checks and is passed on to the library as it is.
    if (Valor != 0)
        ValidarTransacaoPagamento(Valor);
    // If both are empty, IniciarFuncaoInterativa falls back to the time as document number.
    const QString documento = DocumentoVinculado.isEmpty() ? fDocumentoFiscal : DocumentoVinculado;
    const QString restricoes = fRestricoes.isEmpty() ? QStringLiteral("[10]") : fRestricoes;
    if (!ExecutaFuncao(OperacaoCRT, QStringLiteral("CRT"), Valor, documento, restricoes))
        return false;
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDCliSiTef::CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado,
                            const QString& CMC7, QChar TipoPessoa, const QString& DocumentoPessoa,
                            const QDateTime& DataCheque, const QString& Banco, const QString& Agencia,
                            const QString& AgenciaDC, const QString& Conta, const QString& ContaDC,
                            const QString& Cheque, const QString& ChequeDC, const QString& Compensacao)
{
    if (!DocumentoVinculado.isEmpty() && Valor != 0)
        ValidarTransacaoPagamento(Valor);
    // These answers are prepared before the function starts; the dialogue finds them by field
    // number when the library asks. Document and date are set only when given.
    DefineValor(fRespostas, QStringLiteral("501"), TipoPessoa == u'J' ? QStringLiteral("1") : QStringLiteral("0"));
    if (!DocumentoPessoa.isEmpty())
        DefineValor(fRespostas, QStringLiteral("502"), SoNumeros(DocumentoPessoa.trimmed()));
    if (!EhDataHoraZero(DataCheque))
        DefineValor(fRespostas, QStringLiteral("506"), FormatDateTime(QStringLiteral("ddmmyyyy"), DataCheque));
    QString dados;
    // A CMC7 line is sent whole behind "1:". Otherwise the typed parts follow "0:" as 29 digits in
    // fixed widths, each reduced to digits, cut at its width and filled with zeros on the left:
    // branch "12-3" becomes "0123". A changed width would shift every part after it.
    if (!CMC7.isEmpty()) {
        dados = QStringLiteral("1:") + CMC7;
    } else {
        auto campo = [](const QString& Texto, int Largura) {
            return SoNumeros(Texto.trimmed()).left(Largura).rightJustified(Largura, u'0');
        };
        dados = QStringLiteral("0:") + campo(Compensacao, 3) + campo(Banco, 3) + campo(Agencia, 4) + campo(AgenciaDC, 1) +
                campo(Conta, 10) + campo(ContaDC, 1) + campo(Cheque, 6) + campo(ChequeDC, 1);
    }
    DefineValor(fRespostas, QStringLiteral("517"), dados);
    const QString documento = DocumentoVinculado.isEmpty() ? fDocumentoFiscal : DocumentoVinculado;
    const QString restricoes = fRestricoes.isEmpty() ? QStringLiteral("[15;25]") : fRestricoes;
    if (!ExecutaFuncao(OperacaoCHQ, QStringLiteral("CHQ"), Valor, documento, restricoes))
        return false;
    return ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
}

bool TZIVoTEFDCliSiTef::CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor)
{
    Q_UNUSED(Rede);
    // The amount of the original sale travels in the prepared answers 146 and 147, here without
    // thousands separators, while the function itself starts with amount 0.
    const QString valor = FormatFloat(QStringLiteral("0.00"), Valor);
    DefineValor(fRespostas, QStringLiteral("146"), valor);
    DefineValor(fRespostas, QStringLiteral("147"), valor);
    DefineValor(fRespostas, QStringLiteral("515"), FormatDateTime(QStringLiteral("ddmmyyyy"), DataHoraTransacao));
    DefineValor(fRespostas, QStringLiteral("516"), NSU);
    if (!ExecutaFuncao(OperacaoCNC, QStringLiteral("CNC"), 0, QString(), QString()))
        return false;
    ProcessarResposta();
    return true;
}

bool TZIVoTEFDCliSiTef::PRE(double Valor, const QString& DocumentoVinculado, int Moeda)
{
    Q_UNUSED(Moeda);
    // Unlike CRT, the result is not registered as a pending payment; its receipt is only printed
    // by ProcessarResposta.
    if (!ExecutaFuncao(OperacaoPRE, QStringLiteral("PRE"), Valor, DocumentoVinculado, fRestricoes))
        return false;
    ProcessarResposta();
    return true;
}

void TZIVoTEFDCliSiTef::CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
                            const QString& DocumentoVinculado)
{
    Q_UNUSED(Rede);
    Q_UNUSED(NSU);
    FinalizarTransacao(true, DocumentoVinculado, Finalizacao);
}

void TZIVoTEFDCliSiTef::NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor,
                            const QString& DocumentoVinculado)
{
    Q_UNUSED(Rede);
    Q_UNUSED(NSU);
    Q_UNUSED(Valor);
    FinalizarTransacao(false, DocumentoVinculado, Finalizacao);
}

void TZIVoTEFDCliSiTef::FinalizarTransacao(bool Confirma, const QString& DocumentoVinculado, const QString& ParamAdic)
{
    // Cleared before the early return below, so prepared answers do not reach the next transaction
    // even when there is nothing to finish.
    fRespostas.clear();
    fIniciouRequisicao = false;
    // Whole entries are compared, so document "12" is not taken for "123".
    const QStringList processados = fDocumentosProcessados.split(u'|', Qt::SkipEmptyParts);
    // A reprint has nothing to finish, and a document already handled is not sent twice. An empty
    // document is not matched, so such calls go through each time.
    if (fReimpressao || (!DocumentoVinculado.isEmpty() && processados.contains(DocumentoVinculado)))
        return;
    if (!fFuncoes->FinalizaFuncaoSiTefInterativo)
        throw EZIVoTEFDErro(NaoInicializado);
    // Recorded before the library is called, so a repeated request for the same document stops at
    // the test above.
    fDocumentosProcessados += DocumentoVinculado + u'|';

    const QDateTime comprovante = fResp->DataHoraTransacaoComprovante();
    // The receipt's own time is used if it is later than midnight three days ago; a missing or
    // older one gives way to the current time.
    const QDateTime quando = !EhDataHoraZero(comprovante) && comprovante > QDateTime(Hoje().addDays(-3), QTime(0, 0))
                                 ? comprovante
                                 : Agora();
    const QString data = Data(quando), hora = Hora(quando);
    // A cancellation already carried out is sent as confirmed even when undoing was asked for, and
    // the log shows this flag rather than the parameter.
    const int16_t flag = Confirma || fCancelamento ? 1 : 0;
    GravaLog(QStringLiteral("*** FinalizaTransacaoSiTefInterativo. Confirma: ") +
             (flag ? QStringLiteral("SIM") : QStringLiteral("NAO")) + QStringLiteral(" Documento: ") +
             DocumentoVinculado + QStringLiteral(" Data: ") + data + QStringLiteral(" Hora: ") + hora);
    fFuncoes->FinalizaFuncaoSiTefInterativo(flag, Ansi(DocumentoVinculado).constData(), Ansi(data).constData(),
                                            Ansi(hora).constData(), Ansi(ParamAdic).constData());
    if (Confirma)
        return;
    TZIVoTEFD& t = *TEFD();
    // The operator is told that the transaction did take place, with its NSU for reprinting, since
    // the flag sent was the confirming one.
    if (fCancelamento) {
        t.DoExibeMsg(opmOK, QStringLiteral("Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n%1\r\n"
                                           "(Para Cielo utilizar os 6 últimos dígitos.)")
                                .arg(fResp->NSU()));
        return;
    }
    // If the state cannot be read, 'O' is assumed and the message leaves out the request to keep
    // the receipt.
    QChar estado = u'O';
    try {
        estado = t.EstadoECF();
    } catch (const std::exception&) {
        estado = u'O';
    }
    t.DoExibeMsg(opmOK, estado == u'O' ? QStringLiteral("Transação não efetuada.")
                                       : QStringLiteral("Transação não efetuada.\r\nFavor reter o Cupom"));
}

// ---- responses

QString TZIVoTEFDCliSiTef::CopiarResposta()
{
    // Keeps at most one backup per dialogue. The second test finds out whether the deletion
    // worked; if not, it raises instead of losing track of a file still on disk.
    if (!fArqBackUp.isEmpty() && ArquivoTEFExiste(fArqBackUp)) {
        ApagaArquivo(fArqBackUp, false);
        if (ArquivoTEFExiste(fArqBackUp))
            throw EZIVoTEFDArquivo(QStringLiteral("Não foi possivel apagar o arquivo \"%1\" de backup!").arg(fArqBackUp));
    }
    // Emptied before the new copy is made, so a failure there does not leave the name of a deleted
    // file behind.
    fArqBackUp.clear();
    return TZIVoTEFDClass::CopiarResposta();
}

void TZIVoTEFDCliSiTef::ProcessarResposta()
{
    GravaLog(Name() + QStringLiteral(" ProcessarResposta: ") + fReq->Header());
    TZIVoTEFD& t = *TEFD();
    t.SetEstadoResp(respProcessando);
    if (fResp->QtdLinhasComprovante() <= 0)
        return;
    // The receipt travels in the pending list while it is printed; only that copy
    // leaves the list again, the payments already pending stay.
    TZIVoTEFDRespostasPendentes& pendentes = t.RespostasPendentes();
    auto* copia = new TZIVoTEFDRespCliSiTef;
    copia->Assign(*fResp);
    pendentes.Add(copia);
    // Looks the copy up by its address when it is time to remove it, because the handler may have
    // changed the list and an index taken earlier could hit another response.
    auto retira = [&] {
        const int i = pendentes.IndexOf(copia);
        if (i >= 0)
            pendentes.Delete(i);
    };
    try {
        ImprimirRelatorio();
        if (t.OnDepoisConfirmarTransacoes)
            t.OnDepoisConfirmarTransacoes(&pendentes);
    } catch (...) {
        // A failed print must not leave the copy behind, where it would look like a payment still
        // waiting for confirmation.
        retira();
        throw;
    }
    retira();
}

bool TZIVoTEFDCliSiTef::ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor)
{
    // The amount the library approved, when its dialogue handed one back in its amount
    // field (146), is the response's amount in place of the one asked: another amount is
    // then undone, never registered as the amount asked.
    TZIVoTEFDArquivo& conteudo = RespSiTef().Conteudo();
    if (!conteudo.LeInformacao(146, 0).AsString().trimmed().isEmpty()) {
        // An approved amount of 95.50 is stored as "9550", in cents like the amount it replaces,
        // and the properties are then read again from the content.
        const double aprovado = conteudo.LeInformacao(146, 0).AsFloat();
        conteudo.GravaInformacao(899, 103, QString::number(std::llround(aprovado * 100)));
        fResp->ConteudoToProperty();
    }
    return RegistraPagamentoPendente(new TZIVoTEFDRespCliSiTef, IndiceFPG_ECF, Valor,
                                     QStringLiteral("Erro na impressão.\r\nDeseja tentar novamente ?"));
}

// ---- direct functions

int TZIVoTEFDCliSiTef::DefineMensagemPermanentePinPad(const QString& Mensagem)
{
    if (!fFuncoes->EscreveMensagemPermanentePinPad)
        throw EZIVoTEFDErro(NaoInicializado);
    return fFuncoes->EscreveMensagemPermanentePinPad(Ansi(Mensagem).constData());
}

int TZIVoTEFDCliSiTef::ObtemQuantidadeTransacoesPendentes(const QDateTime& Data, const QString& CupomFiscal)
{
    if (!fFuncoes->ObtemQuantidadeTransacoesPendentes)
        throw EZIVoTEFDErro(NaoInicializado);
    // The parameter hides the helper function of the same name, so the leading "::" is needed to
    // reach the latter.
    return fFuncoes->ObtemQuantidadeTransacoesPendentes(Ansi(::Data(Data)).constData(), Ansi(CupomFiscal).constData());
}

int TZIVoTEFDCliSiTef::ValidaCampoCodigoEmBarras(const QString& Dados, qint16& Tipo)
{
    if (!fFuncoes->ValidaCampoCodigoEmBarras)
        throw EZIVoTEFDErro(NaoInicializado);
    GravaLog(QStringLiteral("ValidaCodigoEmBarras -> Dados:") + Dados, true);
    // The library writes through a pointer to this local copy, and the value goes back to the
    // caller whatever the result.
    int16_t tipo = Tipo;
    const int r = fFuncoes->ValidaCampoCodigoEmBarras(Ansi(Dados).constData(), &tipo);
    Tipo = tipo;
    return r;
}

bool TZIVoTEFDCliSiTef::VerificaPresencaPinPad()
{
    if (!fFuncoes->VerificaPresencaPinPad)
        throw EZIVoTEFDErro(NaoInicializado);
    GravaLog(QStringLiteral("VerificaPresencaPinpad"));
    // Only 1 counts as present; any other result, errors included, gives false.
    return fFuncoes->VerificaPresencaPinPad() == 1;
}

int TZIVoTEFDCliSiTef::EnviaRecebeSiTefDireto(qint16 RedeDestino, qint16 FuncaoSiTef, qint16 OffsetCartao,
                                              const QString& DadosTx, QString& DadosRx, qint16& CodigoResposta,
                                              qint16 TempoEsperaRx, const QString& CuponFiscal, bool Confirmar)
{
    if (!fFuncoes->EnviaRecebeSiTefDireto)
        throw EZIVoTEFDErro(NaoInicializado);
    const QDateTime agora = Agora();
    const QString data = Data(agora), hora = Hora(agora);
    QByteArray rx(TamanhoBuffer, '\0');
    GravaLog(QStringLiteral("EnviaRecebeSiTefDireto -> Rede:") + QString::number(RedeDestino) + QStringLiteral(", Funcao:") +
                 QString::number(FuncaoSiTef) + QStringLiteral(", OffSetCartao:") + QString::number(OffsetCartao) +
                 QStringLiteral(", DadosTX:") + DadosTx + QStringLiteral(", TimeOut") + QString::number(TempoEsperaRx) +
                 QStringLiteral(" Cupom:") + CuponFiscal + QStringLiteral(", ") +
                 (Confirmar ? QStringLiteral("Confirmar") : QStringLiteral("NAO Confirmar")),
             true);
    // Kept in a variable because its size is passed along with it. The length includes the closing
    // zero: "ABC" is sent with 4.
    const QByteArray tx = Ansi(DadosTx);
    int16_t codigo = CodigoResposta;
    const int r = fFuncoes->EnviaRecebeSiTefDireto(RedeDestino, FuncaoSiTef, OffsetCartao, tx.constData(),
                                                   int32_t(tx.size() + 1), rx.data(), TamanhoBuffer, &codigo,
                                                   TempoEsperaRx, Ansi(CuponFiscal).constData(), Ansi(data).constData(),
                                                   Ansi(hora).constData(), Ansi(fOperador).constData(), Confirmar ? 1 : 0);
    CodigoResposta = codigo;
    // A positive result is the number of bytes received, limited to the buffer's 20000. That
    // length decides the end of the data, not the first zero as in the dialogue. With 0 or an
    // error code DadosRx becomes empty, and the caller still receives the result itself.
    const int n = r > 0 ? qMin(r, TamanhoBuffer - 1) : 0;
    DadosRx = TrimRight(DeAnsi(rx.left(n)));
    return r;
}
