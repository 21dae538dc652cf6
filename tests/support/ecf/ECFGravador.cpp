/*
 * Stands in for a real printer driver in tests: it writes operation calls down as lines of text
 * and answers readings with values the test has set. An operation goes through Registra, which
 * logs it, has Executa count it and run the test's action or failure, may send the line over the
 * port, and tells the caller whether the base class is to run too. Readings go through Executa
 * alone, so they can fail but leave no line. TRegistroGravador must exist before the component
 * creates its driver; Gravador then fetches that driver for the test.
 */
#include "ECFGravador.h"

#include "Formatacao.h"

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------
// Argument texts

QString ArgGravado(const QString& Valor) { return Valor; }
// Latin-1 maps each byte to one character, so bytes that are not valid UTF-8 still show up in the
// line.
QString ArgGravado(const QByteArray& Valor) { return QString::fromLatin1(Valor); }
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and wins over the QString constructor.
QString ArgGravado(const char* Valor) { return QString::fromUtf8(Valor); }
// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3 and 1.50 as
// 1.5, so a test can expect the short form.
QString ArgGravado(double Valor) { return QString::number(Valor, 'g', 15); }
QString ArgGravado(int Valor) { return QString::number(Valor); }
QString ArgGravado(bool Valor) { return Valor ? QStringLiteral("true") : QStringLiteral("false"); }
QString ArgGravado(QChar Valor) { return QString(Valor); }
QString ArgGravado(const QDateTime& Valor) { return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Valor); }

// The set becomes one bracketed argument with its names in enum order, whatever order they were
// added in; an empty set gives "[]". The loop includes both ends, so it relies on docRZ being the
// first value and docNenhum the last, and a type added outside that range would be missing from
// the line.
QString ArgGravado(TZIVoECFTipoDocumentoSet Valor)
{
    QStringList nomes;
    for (int d = docRZ; d <= docNenhum; ++d)
        if (Valor.Contem(TZIVoECFTipoDocumento(d)))
            nomes << NomeEnum(TZIVoECFTipoDocumento(d));
    return u'[' + nomes.join(QStringLiteral(", ")) + u']';
}

namespace {
// Turns each argument into text through the ArgGravado overload for its type, in the order given.
// A new parameter type needs its own overload, or it may be converted silently to one of the
// existing ones.
template <class... T>
QStringList Args(const T&... Valores)
{
    return QStringList{ArgGravado(Valores)...};
}
}  // namespace

// ---------------------------------------------------------------------------

TECFGravador::TECFGravador(QObject* Dono, TZIVoECFModelo Modelo) : TZIVoECFClass(Dono)
{
    // A model without a configuration still gets a name, which the error texts of EnviaComando_ECF
    // use.
    if (ConfigModeloECF(Modelo))
        AplicaConfigModelo(Modelo);
    else
        fpModeloStr = QStringLiteral("Teste");
    // These operations run the base implementation by default after being recorded; the others are
    // only recorded until UsaBase turns the base on. UsaBase(name, false) takes one out again. The
    // names must match the text passed to Registra exactly, as a misspelt one is simply never
    // found.
    for (const char* o : {"NaoFiscalCompleto", "Sangria", "Suprimento", "PreparaTEF", "CorrigeEstadoErro",
                          "PafMF_GerarCAT52", "TestaPodeAbrirCupom", "LerTotaisTotalizadoresNaoTributados",
                          "Desativar"})
        fsUsaBase.insert(QString::fromLatin1(o));
}

// Setting the same name again replaces the earlier value. An action given to Ao may call this,
// because actions run before the value is read. Returning the object lets the setters be chained.
TECFGravador& TECFGravador::Responde(const QString& Nome, const QVariant& Valor)
{
    fsRespostas.insert(Nome, Valor);
    return *this;
}

// The rows are used at the next Carrega call for that table, not at once. An empty list counts as
// a given table, so it is different from never calling this.
TECFGravador& TECFGravador::Tabela(const QString& Nome, const QStringList& Linhas)
{
    fsTabelas.insert(Nome, Linhas);
    return *this;
}

// Holds one action per operation: a second call replaces the first, and an empty function switches
// the action off.
TECFGravador& TECFGravador::Ao(const QString& Operacao, std::function<void()> Acao)
{
    fsAcoes.insert(Operacao, std::move(Acao));
    return *this;
}

TECFGravador& TECFGravador::UsaBase(const QString& Operacao, bool Usa)
{
    if (Usa)
        fsUsaBase.insert(Operacao);
    else
        fsUsaBase.remove(Operacao);
    return *this;
}

// Clears the counters along with the lines, so a failure set for the nth call counts from 1 again.
// Answers, tables, actions and failures stay in force.
void TECFGravador::LimpaChamadas()
{
    fsChamadas.clear();
    fsContagem.clear();
}

// Returns whether the caller must go on to the base implementation. The order matters: the line is
// stored before Executa, so a call that is made to fail is still in the log, and the exception
// then skips both the port and the base. With arguments the line reads CancelaItemVendido(3),
// without them just LeituraX. Arguments are joined without quoting, so a comma inside a text looks
// like a separator.
bool TECFGravador::Registra(const QString& Operacao, const QStringList& Argumentos)
{
    const QString linha =
        Argumentos.isEmpty() ? Operacao : Operacao + u'(' + Argumentos.join(QStringLiteral(", ")) + u')';
    fsChamadas << linha;
    Executa(Operacao);
    // Ativar is recorded before the base's Ativar has run, so its line cannot go over the port
    // yet; Desativar is left out as well, so closing needs no exchange with the printer.
    if (fsUsaPorta && Operacao != QLatin1String("Ativar") && Operacao != QLatin1String("Desativar"))
        EnviaComando(CodificarPaginaDeCodigoECF(linha));
    return fsUsaBase.contains(Operacao);
}

// Turns on sending each recorded operation as a command, and makes Ativar run the base activation.
// Set it before Ativar, which looks at the flag.
TECFGravador& TECFGravador::UsaPorta(bool Usa)
{
    fsUsaPorta = Usa;
    return *this;
}

// Sends cmd between STX and ETX and returns the data of the answer. The accepted answers are "OK",
// "OK|data" and "ERRO|message"; the last one becomes an exception carrying the message. For
// example "OK|123" returns "123". When it throws, fsDadosResposta keeps the data of the last good
// answer.
QByteArray TECFGravador::EnviaComando_ECF(const QByteArray& cmd)
{
    fpComandoEnviado = '\x02' + cmd + '\x03';
    // Repeats until the transmission is reported as done; the only other way out is an exception
    // from TransmitirComando.
    while (!TransmitirComando(fpComandoEnviado)) {
    }
    LerResposta();
    QByteArray corpo = fpRespostaComando;
    const qsizetype inicio = corpo.indexOf('\x02');
    const qsizetype fim = corpo.lastIndexOf('\x03');
    // Takes the text between the first STX and the last ETX. An answer without such a pair is kept
    // whole and then judged by the same tests below.
    if (inicio >= 0 && fim > inicio)
        corpo = corpo.mid(inicio + 1, fim - inicio - 1);
    // The prefix "ERRO|" has 5 characters, so mid(5) is the message, decoded from the printer's
    // code page: "ERRO|Sem papel" gives "Sem papel".
    if (corpo.startsWith("ERRO|"))
        throw EZIVoECFErro(DecodificarPaginaDeCodigoECF(corpo.mid(5)));
    // The bare "OK" is tested apart from "OK|", so an answer such as "OK1" is refused instead of
    // being taken as data. Clearing keeps data of an earlier command from being returned for this
    // one.
    if (corpo == "OK")
        fsDadosResposta.clear();
    else if (corpo.startsWith("OK|"))
        fsDadosResposta = corpo.mid(3);
    else
        throw EZIVoECFErro(QStringLiteral("Resposta inválida da impressora %1: %2")
                               .arg(ModeloStr(), QString::fromLatin1(TraduzLog(fpRespostaComando))));
    return fsDadosResposta;
}

// The answer is complete as soon as an ETX has come in. The time limit is left as the caller set
// it, so arriving bytes do not extend it.
bool TECFGravador::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    Q_UNUSED(TempoLimite);
    return Retorno.contains('\x03');
}

// The step shared by operations and readings. It counts the call, runs the action set with Ao and
// then throws if a failure is due. A failure with Chamada 0 applies to every call; with Chamada 2
// the first call passes, the second fails and the third passes again.
void TECFGravador::Executa(const QString& Operacao)
{
    // The number is copied before the action runs, so an action that calls the same operation
    // again does not change which call this one is.
    const int n = ++fsContagem[Operacao];
    // The function is copied out of the table, so an action may replace or remove its own entry
    // while it runs.
    if (const auto acao = fsAcoes.value(Operacao))
        acao();
    // Failures are looked up after the action, so the action's effects are in place when the
    // exception leaves, and a failure added by the action can hit this very call.
    for (const TFalha& f : std::as_const(fsFalhas))
        if (f.Operacao == Operacao && (f.Chamada == 0 || f.Chamada == n))
            f.Lanca();
}

// Replaces the whole list when the operation has a scripted answer; otherwise the caller's list is
// left as it was.
void TECFGravador::PreencheLinhas(const QString& Operacao, QStringList& Linhas) const
{
    if (Roteirizado(Operacao))
        Linhas = Valor(Operacao).toStringList();
}

// Replaces the contents of L with the rows given to Tabela, each parsed by the item's own
// SetAsString. Without rows for Nome, or with a null list, nothing is touched and the items loaded
// by the base stay. A table given with no rows therefore empties the list.
template <class Lista>
void TECFGravador::PreencheTabela(const QString& Nome, Lista* L)
{
    if (!fsTabelas.contains(Nome) || !L)
        return;
    L->Clear();
    for (const QString& linha : fsTabelas.value(Nome)) {
        // The item type is read from what Objects returns. decltype does not evaluate the call, so
        // the list being empty at this point does no harm.
        auto* item = new std::remove_pointer_t<decltype(L->Objects(0))>;
        item->SetAsString(linha);
        L->Add(item);
    }
}

// ---- readings

#define LEITURA(Tipo, Nome, Conversao)                                      \
    Tipo TECFGravador::Nome()                                               \
    {                                                                       \
        Executa(QStringLiteral(#Nome));                                     \
        return Roteirizado(QStringLiteral(#Nome)) ? Valor(QStringLiteral(#Nome)).Conversao \
                                                  : TZIVoECFClass::Nome();  \
    }
// The LEITURA macro makes a reading that counts itself and runs its action or failure, then
// returns the scripted value or, without one, the base reading. The method name is turned into
// text, so Responde must be given exactly that name. The base call is qualified, as a plain one
// would come back here without end.
#define LEITURA_TEXTO(Nome) LEITURA(QString, Nome, toString())
// A scripted value that cannot be converted gives 0 here and an empty text, invalid date or false
// in the other kinds, with no error.
#define LEITURA_VALOR(Nome) LEITURA(double, Nome, toDouble())
#define LEITURA_DATA(Nome) LEITURA(QDateTime, Nome, toDateTime())
#define LEITURA_LOGICO(Nome) LEITURA(bool, Nome, toBool())

// EnviaComando_ECF also calls ModeloStr while building its error text, so an action or failure set
// for this reading takes effect there too.
LEITURA_TEXTO(ModeloStr)
LEITURA_DATA(DataHora)
LEITURA_TEXTO(NumCupom)
LEITURA_TEXTO(NumECF)
LEITURA_TEXTO(NumLoja)
LEITURA_TEXTO(NumSerie)
LEITURA_TEXTO(NumSerieMFD)
LEITURA_TEXTO(NumVersao)
LEITURA_VALOR(Subtotal)
LEITURA_VALOR(TotalPago)
LEITURA_TEXTO(NumReducoesZRestantes)
LEITURA_TEXTO(CNPJ)
LEITURA_TEXTO(IE)
LEITURA_TEXTO(IM)
LEITURA(QByteArray, Cliche, toByteArray())
LEITURA_TEXTO(UsuarioAtual)
LEITURA_DATA(DataHoraSB)
LEITURA_TEXTO(SubModeloECF)
LEITURA_TEXTO(PAF)
LEITURA_DATA(DataMovimento)
LEITURA_DATA(DataHoraUltimaReducaoZ)
LEITURA_VALOR(GrandeTotal)
LEITURA_TEXTO(NumCRO)
LEITURA_TEXTO(NumCCF)
LEITURA_TEXTO(NumGNF)
LEITURA_TEXTO(NumGRG)
LEITURA_TEXTO(NumCDC)
LEITURA_TEXTO(NumCFC)
LEITURA_TEXTO(NumGNFC)
LEITURA_TEXTO(NumCRZ)
LEITURA_TEXTO(NumCFD)
LEITURA_TEXTO(NumNCN)
LEITURA_TEXTO(NumCCDC)
LEITURA_VALOR(VendaBruta)
LEITURA_VALOR(TotalTroco)
LEITURA_VALOR(TotalAcrescimos)
LEITURA_VALOR(TotalCancelamentos)
LEITURA_VALOR(TotalCancelamentosEmAberto)
LEITURA_VALOR(TotalDescontos)
LEITURA_VALOR(TotalSubstituicaoTributaria)
LEITURA_VALOR(TotalNaoTributado)
LEITURA_VALOR(TotalIsencao)
LEITURA_VALOR(TotalNaoFiscal)
LEITURA_VALOR(TotalAcrescimosISSQN)
LEITURA_VALOR(TotalCancelamentosISSQN)
LEITURA_VALOR(TotalCancelamentosEmAbertoISSQN)
LEITURA_VALOR(TotalDescontosISSQN)
LEITURA_VALOR(TotalIsencaoISSQN)
LEITURA_VALOR(TotalNaoTributadoISSQN)
LEITURA_VALOR(TotalSubstituicaoTributariaISSQN)
LEITURA_VALOR(TotalAcrescimosOPNF)
LEITURA_VALOR(TotalCancelamentosOPNF)
LEITURA_VALOR(TotalDescontosOPNF)
LEITURA_TEXTO(NumCOOInicial)
LEITURA(int, NumUltItem, toInt())
LEITURA_TEXTO(DadosUltimaReducaoZ)
LEITURA_LOGICO(GavetaAberta)
LEITURA_LOGICO(PoucoPapel)
LEITURA_LOGICO(HorarioVerao)
LEITURA_LOGICO(Arredonda)
LEITURA_LOGICO(ChequePronto)

TZIVoECFEstado TECFGravador::Estado()
{
    // Written out by hand because the enum has to be cast from the int held in the variant; script
    // it as int(estLivre), for instance. A scripted state hides fpEstado until the answer is
    // changed.
    const QString n = QStringLiteral("Estado");
    Executa(n);
    return Roteirizado(n) ? TZIVoECFEstado(Valor(n).toInt()) : TZIVoECFClass::Estado();
}

TZIVoECFTipoDocumento TECFGravador::TipoUltimoDocumento()
{
    // As with Estado, the scripted answer is the number of the enum value.
    const QString n = QStringLiteral("TipoUltimoDocumento");
    Executa(n);
    return Roteirizado(n) ? TZIVoECFTipoDocumento(Valor(n).toInt()) : TZIVoECFClass::TipoUltimoDocumento();
}

// ---- operations

void TECFGravador::Ativar()
{
    // There are three ways through. With UsaBase the base does everything; with the port on, the
    // base activates the driver and the fields are set afterwards; otherwise nothing is opened and
    // the driver just counts as active.
    if (Registra(QStringLiteral("Ativar")))
        return TZIVoECFClass::Ativar();
    if (fsUsaPorta) {
        // A driver that is already active is left alone, so a second Ativar does not activate the
        // base twice or reset the state to free.
        if (fpAtivo)
            return;
        TZIVoECFClass::Ativar();
    }
    // Reached without the base's own activation in the plain mode, where a repeated Ativar does
    // put the state back to estLivre.
    fpAtivo = true;
    fpEstado = estLivre;
}

void TECFGravador::Desativar()
{
    // The base runs by default here. If UsaBase turns it off, the call is only recorded and
    // fpAtivo keeps its value.
    if (Registra(QStringLiteral("Desativar")))
        TZIVoECFClass::Desativar();
}

void TECFGravador::CarregaAliquotas()
{
    // The Carrega methods for tables ignore the result of Registra: the base always runs first and
    // the scripted rows then replace what it loaded. The list pointer is fetched only after the
    // base call, since the base may create the list. A scripted failure leaves before either step.
    Registra(QStringLiteral("CarregaAliquotas"));
    TZIVoECFClass::CarregaAliquotas();
    PreencheTabela(QStringLiteral("Aliquotas"), fpAliquotas.get());
}

void TECFGravador::LerTotaisAliquota()
{
    // Without the base the loaded items are not touched, so totals contained in the scripted rows
    // stay as they are.
    if (Registra(QStringLiteral("LerTotaisAliquota")))
        TZIVoECFClass::LerTotaisAliquota();
}

void TECFGravador::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    // Recording does not add the rate to the loaded list; an action that changes the table and a
    // new load are needed for that. An empty position leaves a bare gap: 18, T and "" are written
    // as ProgramaAliquota(18, T, ).
    if (Registra(QStringLiteral("ProgramaAliquota"), Args(Aliquota, Tipo, Posicao)))
        TZIVoECFClass::ProgramaAliquota(Aliquota, Tipo, Posicao);
}

void TECFGravador::CarregaTotalizadoresNaoTributados()
{
    Registra(QStringLiteral("CarregaTotalizadoresNaoTributados"));
    TZIVoECFClass::CarregaTotalizadoresNaoTributados();
    PreencheTabela(QStringLiteral("TotalizadoresNaoTributados"), fpTotalizadoresNaoTributados.get());
}

void TECFGravador::LerTotaisTotalizadoresNaoTributados()
{
    // Unlike the other LerTotais operations, this one runs the base by default.
    if (Registra(QStringLiteral("LerTotaisTotalizadoresNaoTributados")))
        TZIVoECFClass::LerTotaisTotalizadoresNaoTributados();
}

void TECFGravador::CarregaFormasPagamento()
{
    // Same order as in CarregaAliquotas: base first, scripted rows over it.
    Registra(QStringLiteral("CarregaFormasPagamento"));
    TZIVoECFClass::CarregaFormasPagamento();
    PreencheTabela(QStringLiteral("FormasPagamento"), fpFormasPagamento.get());
}

void TECFGravador::LerTotaisFormaPagamento()
{
    if (Registra(QStringLiteral("LerTotaisFormaPagamento")))
        TZIVoECFClass::LerTotaisFormaPagamento();
}

void TECFGravador::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    // Descricao is a reference that the base may change. The line is built before that, so it
    // shows the text as the caller passed it. The same holds for the other Programa methods that
    // take one.
    if (Registra(QStringLiteral("ProgramaFormaPagamento"), Args(Descricao, PermiteVinculado, Posicao)))
        TZIVoECFClass::ProgramaFormaPagamento(Descricao, PermiteVinculado, Posicao);
}

void TECFGravador::CarregaRelatoriosGerenciais()
{
    // The base must come before the rows, or its load could discard them.
    Registra(QStringLiteral("CarregaRelatoriosGerenciais"));
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    PreencheTabela(QStringLiteral("RelatoriosGerenciais"), fpRelatoriosGerenciais.get());
}

void TECFGravador::LerTotaisRelatoriosGerenciais()
{
    if (Registra(QStringLiteral("LerTotaisRelatoriosGerenciais")))
        TZIVoECFClass::LerTotaisRelatoriosGerenciais();
}

void TECFGravador::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    if (Registra(QStringLiteral("ProgramaRelatorioGerencial"), Args(Descricao, Posicao)))
        TZIVoECFClass::ProgramaRelatorioGerencial(Descricao, Posicao);
}

void TECFGravador::CarregaComprovantesNaoFiscais()
{
    // An action set for this operation runs before the rows are read, so it can supply a different
    // table for each load.
    Registra(QStringLiteral("CarregaComprovantesNaoFiscais"));
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    PreencheTabela(QStringLiteral("ComprovantesNaoFiscais"), fpComprovantesNaoFiscais.get());
}

void TECFGravador::LerTotaisComprovanteNaoFiscal()
{
    if (Registra(QStringLiteral("LerTotaisComprovanteNaoFiscal")))
        TZIVoECFClass::LerTotaisComprovanteNaoFiscal();
}

void TECFGravador::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    if (Registra(QStringLiteral("ProgramaComprovanteNaoFiscal"), Args(Descricao, Tipo, Posicao)))
        TZIVoECFClass::ProgramaComprovanteNaoFiscal(Descricao, Tipo, Posicao);
}

void TECFGravador::CarregaUnidadesMedida()
{
    // Builds the items by hand from rows of the form index|description: "1|KG" gives index 1 and
    // description KG. A row without the bar gets an empty description, and whatever follows a
    // second bar is dropped. The rows are added to what the base call left in the list.
    Registra(QStringLiteral("CarregaUnidadesMedida"));
    TZIVoECFClass::CarregaUnidadesMedida();
    if (!fsTabelas.contains(QStringLiteral("UnidadesMedida")))
        return;
    for (const QString& linha : fsTabelas.value(QStringLiteral("UnidadesMedida"))) {
        auto* u = new TZIVoECFUnidadeMedida;
        u->SetIndice(linha.section(u'|', 0, 0));
        u->SetDescricao(linha.section(u'|', 1, 1));
        fpUnidadesMedida->Add(u);
    }
}

void TECFGravador::ProgramaUnidadeMedida(QByteArray& Descricao)
{
    if (Registra(QStringLiteral("ProgramaUnidadeMedida"), Args(Descricao)))
        TZIVoECFClass::ProgramaUnidadeMedida(Descricao);
}

void TECFGravador::AbreCupom()
{
    // Recording alone does not move fpEstado. A test that needs an open receipt afterwards has to
    // script Estado or change it from an action set with Ao.
    if (Registra(QStringLiteral("AbreCupom")))
        TZIVoECFClass::AbreCupom();
}

void TECFGravador::AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                                       const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                                       const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                                       const QString& PassageiroRG, const QString& PassageiroNome,
                                       const QString& PassageiroEnd)
{
    // The ticket type is passed as its name, because the line should not depend on the number
    // behind the enum. The date goes in with the fixed pattern of its overload.
    if (Registra(QStringLiteral("AbreBilhetePassagem"),
                 Args(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, NomeEnum(Tipo), UFDestino,
                      PassageiroRG, PassageiroNome, PassageiroEnd)))
        TZIVoECFClass::AbreBilhetePassagem(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, Tipo,
                                           UFDestino, PassageiroRG, PassageiroNome, PassageiroEnd);
}

void TECFGravador::LegendaInmetroProximoItem()
{
    if (Registra(QStringLiteral("LegendaInmetroProximoItem")))
        TZIVoECFClass::LegendaInmetroProximoItem();
}

void TECFGravador::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                             double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                             const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                             int CodDepartamento)
{
    // The arguments are logged in the order of the signature, which tests compare as text. A sale
    // of 2 units at 1.50 reads VendeItem(001, Lapis, T1, 2, 1.5, 0, UN, %, D, 0).
    if (Registra(QStringLiteral("VendeItem"), Args(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario,
                                                   ValorDescontoAcrescimo, Unidade, TipoDescontoAcrescimo,
                                                   DescontoAcrescimo, CodDepartamento)))
        TZIVoECFClass::VendeItem(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                                 TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
}

void TECFGravador::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                 const QString& TipoDescontoAcrescimo, int NumItem)
{
    // The item number comes last in the line, as in the signature, and is logged whatever its
    // value.
    if (Registra(QStringLiteral("DescontoAcrescimoItemAnterior"),
                 Args(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, NumItem)))
        TZIVoECFClass::DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo,
                                                     NumItem);
}

void TECFGravador::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    if (Registra(QStringLiteral("SubtotalizaCupom"), Args(DescontoAcrescimo, MensagemRodape)))
        TZIVoECFClass::SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}

void TECFGravador::CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto)
{
    if (Registra(QStringLiteral("CancelaDescontoAcrescimoSubTotal"), Args(TipoAcrescimoDesconto)))
        TZIVoECFClass::CancelaDescontoAcrescimoSubTotal(TipoAcrescimoDesconto);
}

// The parameter Valor hides the member function of the same name, here and in the other operations
// with an amount. Reading a scripted answer inside them would need this->Valor.
void TECFGravador::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                   bool ImprimeVinculado, int CodMeioPagamento)
{
    if (Registra(QStringLiteral("EfetuaPagamento"),
                 Args(CodFormaPagto, Valor, Observacao, ImprimeVinculado, CodMeioPagamento)))
        TZIVoECFClass::EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, CodMeioPagamento);
}

void TECFGravador::EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                    double Valor, const QByteArray& Observacao)
{
    // The method being reversed comes before the one that takes its place, so swapped codes show
    // up in the line.
    if (Registra(QStringLiteral("EstornaPagamento"),
                 Args(CodFormaPagtoEstornar, CodFormaPagtoEfetivar, Valor, Observacao)))
        TZIVoECFClass::EstornaPagamento(CodFormaPagtoEstornar, CodFormaPagtoEfetivar, Valor, Observacao);
}

void TECFGravador::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    if (Registra(QStringLiteral("FechaCupom"), Args(Observacao, IndiceBMP)))
        TZIVoECFClass::FechaCupom(Observacao, IndiceBMP);
}

void TECFGravador::CancelaCupom(int NumCOOCancelar)
{
    // The number is always part of the line, so a call with 0 reads CancelaCupom(0) and not
    // CancelaCupom.
    if (Registra(QStringLiteral("CancelaCupom"), Args(NumCOOCancelar)))
        TZIVoECFClass::CancelaCupom(NumCOOCancelar);
}

void TECFGravador::CancelaItemVendido(int NumItem)
{
    if (Registra(QStringLiteral("CancelaItemVendido"), Args(NumItem)))
        TZIVoECFClass::CancelaItemVendido(NumItem);
}

void TECFGravador::CancelaItemVendidoParcial(int NumItem, double Quantidade)
{
    if (Registra(QStringLiteral("CancelaItemVendidoParcial"), Args(NumItem, Quantidade)))
        TZIVoECFClass::CancelaItemVendidoParcial(NumItem, Quantidade);
}

void TECFGravador::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    if (Registra(QStringLiteral("CancelaDescontoAcrescimoItem"), Args(NumItem, TipoAcrescimoDesconto)))
        TZIVoECFClass::CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
}

void TECFGravador::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                     const QByteArray& Obs, int IndiceBMP)
{
    // Runs the base by default. A virtual operation that the base calls on the way comes back to
    // this class and is recorded after this line, so one call may leave several lines.
    if (Registra(QStringLiteral("NaoFiscalCompleto"), Args(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP)))
        TZIVoECFClass::NaoFiscalCompleto(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

void TECFGravador::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    if (Registra(QStringLiteral("AbreNaoFiscal"), Args(CPF_CNPJ, Nome, Endereco)))
        TZIVoECFClass::AbreNaoFiscal(CPF_CNPJ, Nome, Endereco);
}

void TECFGravador::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    if (Registra(QStringLiteral("RegistraItemNaoFiscal"), Args(CodCNF, Valor, Obs)))
        TZIVoECFClass::RegistraItemNaoFiscal(CodCNF, Valor, Obs);
}

void TECFGravador::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    if (Registra(QStringLiteral("SubtotalizaNaoFiscal"), Args(DescontoAcrescimo, MensagemRodape)))
        TZIVoECFClass::SubtotalizaNaoFiscal(DescontoAcrescimo, MensagemRodape);
}

void TECFGravador::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                            bool ImprimeVinculado)
{
    if (Registra(QStringLiteral("EfetuaPagamentoNaoFiscal"), Args(CodFormaPagto, Valor, Observacao, ImprimeVinculado)))
        TZIVoECFClass::EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, Observacao, ImprimeVinculado);
}

void TECFGravador::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    if (Registra(QStringLiteral("FechaNaoFiscal"), Args(Observacao, IndiceBMP)))
        TZIVoECFClass::FechaNaoFiscal(Observacao, IndiceBMP);
}

void TECFGravador::CancelaNaoFiscal()
{
    if (Registra(QStringLiteral("CancelaNaoFiscal")))
        TZIVoECFClass::CancelaNaoFiscal();
}

void TECFGravador::CancelaItemNaoFiscal(int AItem)
{
    if (Registra(QStringLiteral("CancelaItemNaoFiscal"), Args(AItem)))
        TZIVoECFClass::CancelaItemNaoFiscal(AItem);
}

void TECFGravador::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                           const QString& DescricaoFPG, int IndiceBMP)
{
    // Runs the base by default, like NaoFiscalCompleto, and the descriptions are logged as given,
    // before the base can look them up.
    if (Registra(QStringLiteral("Sangria"), Args(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP)))
        TZIVoECFClass::Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

void TECFGravador::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                              const QString& DescricaoFPG, int IndiceBMP)
{
    if (Registra(QStringLiteral("Suprimento"), Args(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP)))
        TZIVoECFClass::Suprimento(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

int TECFGravador::EstornaCCD(bool Todos)
{
    // Without the base the result is the scripted answer, read after Registra so that an action
    // can still set it.
    if (Registra(QStringLiteral("EstornaCCD"), Args(Todos)))
        return TZIVoECFClass::EstornaCCD(Todos);
    return Valor(QStringLiteral("EstornaCCD")).toInt();
}

void TECFGravador::AbreGaveta()
{
    if (Registra(QStringLiteral("AbreGaveta")))
        TZIVoECFClass::AbreGaveta();
}

void TECFGravador::LeituraX()
{
    if (Registra(QStringLiteral("LeituraX")))
        TZIVoECFClass::LeituraX();
}

void TECFGravador::LeituraXSerial(QStringList& Linhas)
{
    // Returns right after the base call, so scripted lines do not overwrite what the base has
    // read. Linhas is an output and is not part of the recorded line.
    if (Registra(QStringLiteral("LeituraXSerial")))
        return TZIVoECFClass::LeituraXSerial(Linhas);
    PreencheLinhas(QStringLiteral("LeituraXSerial"), Linhas);
}

void TECFGravador::ReducaoZ(const QDateTime& DataHora)
{
    if (Registra(QStringLiteral("ReducaoZ"), Args(DataHora)))
        TZIVoECFClass::ReducaoZ(DataHora);
}

void TECFGravador::AbreRelatorioGerencial(int Indice)
{
    if (Registra(QStringLiteral("AbreRelatorioGerencial"), Args(Indice)))
        TZIVoECFClass::AbreRelatorioGerencial(Indice);
}

void TECFGravador::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    // A text with line breaks stays one entry in the log, so the number of entries tells how many
    // calls were made and not how many lines were printed.
    if (Registra(QStringLiteral("LinhaRelatorioGerencial"), Args(Linha, IndiceBMP)))
        TZIVoECFClass::LinhaRelatorioGerencial(Linha, IndiceBMP);
}

void TECFGravador::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                      const QString& CodComprovanteNaoFiscal, double Valor)
{
    if (Registra(QStringLiteral("AbreCupomVinculado"), Args(COO, CodFormaPagto, CodComprovanteNaoFiscal, Valor)))
        TZIVoECFClass::AbreCupomVinculado(COO, CodFormaPagto, CodComprovanteNaoFiscal, Valor);
}

void TECFGravador::LinhaCupomVinculado(const QByteArray& Linha)
{
    if (Registra(QStringLiteral("LinhaCupomVinculado"), Args(Linha)))
        TZIVoECFClass::LinhaCupomVinculado(Linha);
}

void TECFGravador::SegundaViaVinculado()
{
    if (Registra(QStringLiteral("SegundaViaVinculado")))
        TZIVoECFClass::SegundaViaVinculado();
}

void TECFGravador::ReimpressaoVinculado()
{
    if (Registra(QStringLiteral("ReimpressaoVinculado")))
        TZIVoECFClass::ReimpressaoVinculado();
}

void TECFGravador::FechaRelatorio()
{
    if (Registra(QStringLiteral("FechaRelatorio")))
        TZIVoECFClass::FechaRelatorio();
}

void TECFGravador::PulaLinhas(int NumLinhas)
{
    if (Registra(QStringLiteral("PulaLinhas"), Args(NumLinhas)))
        TZIVoECFClass::PulaLinhas(NumLinhas);
}

void TECFGravador::CortaPapel(bool CorteParcial)
{
    if (Registra(QStringLiteral("CortaPapel"), Args(CorteParcial)))
        TZIVoECFClass::CortaPapel(CorteParcial);
}

void TECFGravador::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido,
                                 const QString& Cidade, const QDateTime& Data, const QString& Observacao)
{
    if (Registra(QStringLiteral("ImprimeCheque"), Args(Banco, Valor, Favorecido, Cidade, Data, Observacao)))
        TZIVoECFClass::ImprimeCheque(Banco, Valor, Favorecido, Cidade, Data, Observacao);
}

void TECFGravador::CancelaImpressaoCheque()
{
    if (Registra(QStringLiteral("CancelaImpressaoCheque")))
        TZIVoECFClass::CancelaImpressaoCheque();
}

QByteArray TECFGravador::LeituraCMC7()
{
    // The scripted bytes are returned as they are, without passing through ArgGravado.
    if (Registra(QStringLiteral("LeituraCMC7")))
        return TZIVoECFClass::LeituraCMC7();
    return Valor(QStringLiteral("LeituraCMC7")).toByteArray();
}

void TECFGravador::MudaHorarioVerao()
{
    // Both overloads share one name, so they also share the call counter, the action, the failures
    // and the UsaBase switch. Only the line tells them apart: no brackets here,
    // MudaHorarioVerao(true) in the other.
    if (Registra(QStringLiteral("MudaHorarioVerao")))
        TZIVoECFClass::MudaHorarioVerao();
}

void TECFGravador::MudaHorarioVerao(bool EHorarioVerao)
{
    if (Registra(QStringLiteral("MudaHorarioVerao"), Args(EHorarioVerao)))
        TZIVoECFClass::MudaHorarioVerao(EHorarioVerao);
}

void TECFGravador::MudaArredondamento(bool Arredondar)
{
    if (Registra(QStringLiteral("MudaArredondamento"), Args(Arredondar)))
        TZIVoECFClass::MudaArredondamento(Arredondar);
}

void TECFGravador::PreparaTEF()
{
    // Runs the base by default, so the operations it calls on this driver appear in the log after
    // this line.
    if (Registra(QStringLiteral("PreparaTEF")))
        TZIVoECFClass::PreparaTEF();
}

void TECFGravador::CorrigeEstadoErro(bool Reducao)
{
    // The base runs by default here as well; turn it off with UsaBase to test only that the
    // correction was asked for.
    if (Registra(QStringLiteral("CorrigeEstadoErro"), Args(Reducao)))
        TZIVoECFClass::CorrigeEstadoErro(Reducao);
}

void TECFGravador::ImpactoAgulhas(int NivelForca)
{
    if (Registra(QStringLiteral("ImpactoAgulhas"), Args(NivelForca)))
        TZIVoECFClass::ImpactoAgulhas(NivelForca);
}

void TECFGravador::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    // The date and the number overloads count as the same operation. The arguments show which one
    // was called: full date texts here, plain numbers in the other.
    if (Registra(QStringLiteral("LeituraMemoriaFiscal"), Args(DataInicial, DataFinal, Simplificada)))
        TZIVoECFClass::LeituraMemoriaFiscal(DataInicial, DataFinal, Simplificada);
}

void TECFGravador::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    if (Registra(QStringLiteral("LeituraMemoriaFiscal"), Args(ReducaoInicial, ReducaoFinal, Simplificada)))
        TZIVoECFClass::LeituraMemoriaFiscal(ReducaoInicial, ReducaoFinal, Simplificada);
}

void TECFGravador::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                              QStringList& Linhas, bool Simplificada)
{
    // Linhas is left out of the line because it only carries the result. With the base turned on,
    // the scripted lines are not used.
    if (Registra(QStringLiteral("LeituraMemoriaFiscalSerial"), Args(DataInicial, DataFinal, Simplificada)))
        return TZIVoECFClass::LeituraMemoriaFiscalSerial(DataInicial, DataFinal, Linhas, Simplificada);
    PreencheLinhas(QStringLiteral("LeituraMemoriaFiscalSerial"), Linhas);
}

void TECFGravador::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                              bool Simplificada)
{
    if (Registra(QStringLiteral("LeituraMemoriaFiscalSerial"), Args(ReducaoInicial, ReducaoFinal, Simplificada)))
        return TZIVoECFClass::LeituraMemoriaFiscalSerial(ReducaoInicial, ReducaoFinal, Linhas, Simplificada);
    // The same scripted lines serve both overloads, as the answer is stored under the operation
    // name alone.
    PreencheLinhas(QStringLiteral("LeituraMemoriaFiscalSerial"), Linhas);
}

void TECFGravador::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    TZIVoECFTipoDocumentoSet Documentos)
{
    // The document set is a single argument in square brackets, so the commas inside it do not
    // separate arguments.
    if (Registra(QStringLiteral("LeituraMFDSerial"), Args(DataInicial, DataFinal, Documentos)))
        return TZIVoECFClass::LeituraMFDSerial(DataInicial, DataFinal, Linhas, Documentos);
    PreencheLinhas(QStringLiteral("LeituraMFDSerial"), Linhas);
}

void TECFGravador::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                    TZIVoECFTipoDocumentoSet Documentos)
{
    if (Registra(QStringLiteral("LeituraMFDSerial"), Args(COOInicial, COOFinal, Documentos)))
        return TZIVoECFClass::LeituraMFDSerial(COOInicial, COOFinal, Linhas, Documentos);
    PreencheLinhas(QStringLiteral("LeituraMFDSerial"), Linhas);
}

void TECFGravador::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                  const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    // Without the base no file is written. A test whose caller reads the file afterwards must
    // create it in an action set with Ao.
    if (Registra(QStringLiteral("EspelhoMFD_DLL"), Args(DataInicial, DataFinal, NomeArquivo, Documentos)))
        TZIVoECFClass::EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos);
}

void TECFGravador::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                  TZIVoECFTipoDocumentoSet Documentos)
{
    if (Registra(QStringLiteral("EspelhoMFD_DLL"), Args(COOInicial, COOFinal, NomeArquivo, Documentos)))
        TZIVoECFClass::EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos);
}

void TECFGravador::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                  const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                  TZIVoECFFinalizaArqMFD Finalidade)
{
    if (Registra(QStringLiteral("ArquivoMFD_DLL"),
                 Args(DataInicial, DataFinal, NomeArquivo, Documentos, NomeEnum(Finalidade))))
        TZIVoECFClass::ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade);
}

void TECFGravador::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                  TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                  TZIVoECFTipoContador TipoContador)
{
    // The counter type is the last argument. It is logged because the same two numbers mean
    // different ranges depending on it.
    if (Registra(QStringLiteral("ArquivoMFD_DLL"), Args(ContInicial, ContFinal, NomeArquivo, Documentos,
                                                        NomeEnum(Finalidade), NomeEnum(TipoContador))))
        TZIVoECFClass::ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
}

void TECFGravador::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    if (Registra(QStringLiteral("ArquivoMF_Binario_DLL"), Args(NomeArquivo)))
        TZIVoECFClass::ArquivoMF_Binario_DLL(NomeArquivo);
}

void TECFGravador::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                          const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    // Tipo comes first in the line and the two limits stay as text, since their meaning depends on
    // it.
    if (Registra(QStringLiteral("ArquivoMFD_Binario_DLL"), Args(NomeEnum(Tipo), NomeArquivo, StrInicial, StrFinal)))
        TZIVoECFClass::ArquivoMFD_Binario_DLL(Tipo, NomeArquivo, StrInicial, StrFinal);
}

void TECFGravador::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QString& DirArquivos, const QString& NumeroSerie)
{
    // Runs the base by default, so the calls it makes on this driver are recorded too.
    if (Registra(QStringLiteral("PafMF_GerarCAT52"), Args(DataInicial, DataFinal, DirArquivos, NumeroSerie)))
        TZIVoECFClass::PafMF_GerarCAT52(DataInicial, DataFinal, DirArquivos, NumeroSerie);
}

void TECFGravador::IdentificaOperador(const QString& Nome)
{
    if (Registra(QStringLiteral("IdentificaOperador"), Args(Nome)))
        TZIVoECFClass::IdentificaOperador(Nome);
}

void TECFGravador::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    if (Registra(QStringLiteral("IdentificaPAF"), Args(NomeVersao, MD5)))
        TZIVoECFClass::IdentificaPAF(NomeVersao, MD5);
}

QByteArray TECFGravador::RetornaInfoECF(const QString& Registrador)
{
    // One answer serves every Registrador, because the key is the operation name. To answer by
    // register, an action can look at the line just logged and call Responde; the value is read
    // only after that.
    if (Registra(QStringLiteral("RetornaInfoECF"), Args(Registrador)))
        return TZIVoECFClass::RetornaInfoECF(Registrador);
    return Valor(QStringLiteral("RetornaInfoECF")).toByteArray();
}

bool TECFGravador::TestaPodeAbrirCupom()
{
    // The base decides by default. After UsaBase(name, false) the scripted answer decides,
    // converted to bool.
    if (Registra(QStringLiteral("TestaPodeAbrirCupom")))
        return TZIVoECFClass::TestaPodeAbrirCupom();
    return Valor(QStringLiteral("TestaPodeAbrirCupom")).toBool();
}

bool TECFGravador::DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta)
{
    if (Registra(QStringLiteral("DecodificaTexto"), Args(Operacao, Texto)))
        return TZIVoECFClass::DecodificaTexto(Operacao, Texto, Resposta);
    // Without the base the call reports success and overwrites Resposta with the scripted text. A
    // failing decode therefore has to be played as an exception, through a scripted failure.
    Resposta = Valor(QStringLiteral("DecodificaTexto")).toString();
    return true;
}

void TECFGravador::ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                              TZIVoAlinhamento AAlinhamento)
{
    if (Registra(QStringLiteral("ProgramarBitmapPromocional"), Args(AIndice, APathArquivo, NomeEnum(AAlinhamento))))
        TZIVoECFClass::ProgramarBitmapPromocional(AIndice, APathArquivo, AAlinhamento);
}

// ---------------------------------------------------------------------------

TRegistroGravador::TRegistroGravador(TZIVoECFModelo Modelo) : fsModelo(Modelo), fsAnterior(FabricaDriverECF(Modelo))
{
    // The previous factory was saved in the initializer list, before this line replaces it. Modelo
    // is captured by value, so the factory does not refer to the guard. Components that built
    // their driver earlier keep the one they have.
    RegistraDriverECF(Modelo, [Modelo](TZIVoECF* Dono) { return new TECFGravador(Dono, Modelo); });
}

// Puts the saved factory back. Two guards for the same model must therefore end in the reverse
// order of their creation, or the recording factory would stay registered.
TRegistroGravador::~TRegistroGravador() { RegistraDriverECF(fsModelo, fsAnterior); }

// Gives access to the recording driver inside the component. The reference is good only while the
// component keeps that driver.
TECFGravador& Gravador(TZIVoECF& ECF)
{
    auto* g = dynamic_cast<TECFGravador*>(ECF.ECF());
    // Also reached when the component has no driver, since a cast of null gives null. ADD_FAILURE
    // marks the test as failed but does not stop it, so the exception is needed: there is no
    // object to return a reference to.
    if (!g) {
        ADD_FAILURE() << "the component's driver is not the recording driver";
        throw EZIVoECFErro(QStringLiteral("driver errado"));
    }
    return *g;
}
