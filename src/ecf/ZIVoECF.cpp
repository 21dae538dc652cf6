/*
 * Puts one component between the application and its receipt printer: settings, counters and
 * totals are forwarded to the driver in fsECF. That driver is either owned through fsDriverProprio
 * or borrowed from a linked virtual printer, and SetModelo swaps it while the component is
 * inactive, carrying the settings over. Ativar opens the driver first and then the side records,
 * and Desativar closes them again. A command such as IdentificaOperador runs through
 * ExecutaOperacao, which puts checks before the driver call and record keeping after it. Getters
 * set a log label and then ask the driver directly.
 */
#include "ZIVoECF.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ZIVoTagProcessor.h"
#include "EntradaQt.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>

namespace {
// A label's text in the system code page.
QByteArray Texto(const QString& Valor) { return CodificaPagina(Valor, cpSistema); }

// A value read from the printer rounded to 2 decimals, an exact half to the even neighbour.
double Arredonda2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioPar); }

// The settings a model change carries from the old driver to the new one.
struct ConfiguracaoLevada {
    // The field order is a contract: LeConfiguracao fills this struct by position, and two
    // neighbouring fields of the same type swapped there would still compile. A new setting needs
    // a field here, a value at the same place in LeConfiguracao and a line in EscreveConfiguracao.
    bool ReTentar, ControlePorta;
    int TimeOut, IntervaloAposComando, TempoInicioMsg;
    QString Operador, MsgAguarde, MsgTrabalhando, MsgRelatorio;
    int PausaRelatorio, LinhasEntreCupons, MaxLinhasBuffer;
    bool ArredondaPorQtd, ArredondaItemMFD;
    int DecimaisPreco;
    QString ArqLOG;
    int DecimaisQtd;
    bool ExibeMensagem, BloqueiaMouseTeclado;
    int MsgPoucoPapel;
    TZIVoECF::TEventoMsgAguarde OnMsgAguarde;
    TZIVoNotifyEvent OnMsgPoucoPapel;
    TZIVoECF::TEventoMsgRetentar OnMsgRetentar;
    TZIVoNotifyEvent OnAguardandoRespostaChange;
    TZIVoECF::TEventoGravarLog OnGravarLog;
    bool DescricaoGrande, IgnorarTagsFormatacao;
    int MaxRetentativas, TempoMaximoComando;
    bool CupomMania, MinasLegal, ParaibaLegal;
    QString MD5;
    bool NotaLegalDFImprimir, NotaLegalDFProgramaDeCredito, RestauranteImprimir;
};

ConfiguracaoLevada LeConfiguracao(const TZIVoECF& C)
{
    // The footer options are plain members of an object reached through the component, so they are
    // copied one by one after the driver settings.
    const TZIVoECFRodape& r = *C.InfoRodapeCupom();
    return {C.ReTentar(),
            C.ControlePorta(),
            C.TimeOut(),
            C.IntervaloAposComando(),
            C.TempoInicioMsg(),
            C.Operador(),
            C.MsgAguarde(),
            C.MsgTrabalhando(),
            C.MsgRelatorio(),
            C.PausaRelatorio(),
            C.LinhasEntreCupons(),
            C.MaxLinhasBuffer(),
            C.ArredondaPorQtd(),
            C.ArredondaItemMFD(),
            C.DecimaisPreco(),
            C.ArqLOG(),
            C.DecimaisQtd(),
            C.ExibeMensagem(),
            C.BloqueiaMouseTeclado(),
            C.MsgPoucoPapel(),
            C.OnMsgAguarde(),
            C.OnMsgPoucoPapel(),
            C.OnMsgRetentar(),
            C.OnAguardandoRespostaChange(),
            C.OnGravarLog(),
            C.DescricaoGrande(),
            C.IgnorarTagsFormatacao(),
            C.MaxRetentativas(),
            C.TempoMaximoComando(),
            r.CupomMania,
            r.MinasLegal,
            r.ParaibaLegal,
            r.MD5(),
            r.NotaLegalDF.Imprimir,
            r.NotaLegalDF.ProgramaDeCredito,
            r.Restaurante.Imprimir};
}

// Through the component's writers, in the order of the list.
void EscreveConfiguracao(TZIVoECF& C, const ConfiguracaoLevada& L)
{
    C.SetReTentar(L.ReTentar);
    C.SetControlePorta(L.ControlePorta);
    C.SetTimeOut(L.TimeOut);
    C.SetIntervaloAposComando(L.IntervaloAposComando);
    // Must stay after SetTimeOut, because this writer caps the value at the current TimeOut().
    C.SetTempoInicioMsg(L.TempoInicioMsg);
    // On a driver that holds another operator name this also raises fsIdentificarOperador, so the
    // next Ativar identifies the operator to the new printer.
    C.SetOperador(L.Operador);
    C.SetMsgAguarde(L.MsgAguarde);
    C.SetMsgTrabalhando(L.MsgTrabalhando);
    C.SetMsgRelatorio(L.MsgRelatorio);
    C.SetPausaRelatorio(L.PausaRelatorio);
    C.SetLinhasEntreCupons(L.LinhasEntreCupons);
    C.SetMaxLinhasBuffer(L.MaxLinhasBuffer);
    C.SetArredondaPorQtd(L.ArredondaPorQtd);
    C.SetArredondaItemMFD(L.ArredondaItemMFD);
    C.SetDecimaisPreco(L.DecimaisPreco);
    C.SetArqLOG(L.ArqLOG);
    C.SetDecimaisQtd(L.DecimaisQtd);
    C.SetExibeMensagem(L.ExibeMensagem);
    C.SetBloqueiaMouseTeclado(L.BloqueiaMouseTeclado);
    C.SetMsgPoucoPapel(L.MsgPoucoPapel);
    C.SetOnMsgAguarde(L.OnMsgAguarde);
    C.SetOnMsgPoucoPapel(L.OnMsgPoucoPapel);
    C.SetOnMsgRetentar(L.OnMsgRetentar);
    C.SetOnAguardandoRespostaChange(L.OnAguardandoRespostaChange);
    C.SetOnGravarLog(L.OnGravarLog);
    C.SetDescricaoGrande(L.DescricaoGrande);
    C.SetIgnorarTagsFormatacao(L.IgnorarTagsFormatacao);
    C.SetMaxRetentativas(L.MaxRetentativas);
    C.SetTempoMaximoComando(L.TempoMaximoComando);
    TZIVoECFRodape& r = *C.InfoRodapeCupom();
    r.CupomMania = L.CupomMania;
    r.MinasLegal = L.MinasLegal;
    r.ParaibaLegal = L.ParaibaLegal;
    r.SetMD5(L.MD5);
    r.NotaLegalDF.Imprimir = L.NotaLegalDFImprimir;
    r.NotaLegalDF.ProgramaDeCredito = L.NotaLegalDFProgramaDeCredito;
    r.Restaurante.Imprimir = L.RestauranteImprimir;
}
}  // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

TZIVoECF::TZIVoECF(QObject* AOwner) : QObject(AOwner)
{
    // Porta() and TimeOut() forward to the device without a null test, so it has to exist before
    // they can be called.
    fsDevice = std::make_unique<TZIVoDevice>();
    // With a port preset, Ativar goes looking for one only if the caller empties it or sets it to
    // "procurar".
    fsDevice->SetPorta(QStringLiteral("COM1"));

    fsTagProcessor = std::make_unique<TZIVoTagProcessor>();
    for (const TZIVoECFGrupoTags grupo : {gtCaracter, gtLinha, gtAlinhamento, gtCodBarras})
        fsTagProcessor->AddTags(TagsECF(grupo), AjudaTagsECF(grupo), grupo == gtAlinhamento || grupo == gtCodBarras);
    // Both handlers capture the bare component pointer, so the processor must not call them after
    // the component is gone.
    fsTagProcessor->OnTraduzirTag = [this](const QByteArray& ATag, QByteArray& TagTraduzida) {
        TraduzirTag(ATag, TagTraduzida);
    };
    fsTagProcessor->OnTraduzirTagBloco = [this](const QByteArray& ATag, const QByteArray& ConteudoBloco,
                                                QByteArray& BlocoTraduzido) {
        TraduzirTagBloco(ATag, ConteudoBloco, BlocoTraduzido);
    };

    // These are copies taken at construction; a later change of the application font or palette
    // does not alter them by itself.
    fsFormMsgFonte = QApplication::font();
    fsFormMsgColor = QApplication::palette().color(QPalette::Highlight);
    fsFormMsgCorFonte = QApplication::palette().color(QPalette::WindowText);

    // A base-class driver stands in until a model is chosen. The settings below use fsECF without
    // testing it, so it must point at a driver from here on.
    fsDriverProprio = std::make_unique<TZIVoECFClass>(this);
    fsECF = fsDriverProprio.get();
    fsConfigBarras = std::make_unique<TZIVoECFConfigBarras>();
}

TZIVoECF::~TZIVoECF()
{
    // An exception leaving a destructor ends the program, so a printer that fails to close is
    // ignored here.
    try {
        Desativar();
    } catch (...) {
    }
    // Cleared before the driver is destroyed, so that DriverDoVirtual, which tests for null, does
    // not touch a half-destroyed object.
    fsECF = nullptr;
    fsDriverProprio.reset();
}

bool TZIVoECF::DriverDoVirtual() const
{
    // Asks who owns the driver in use instead of looking at fsModelo. No driver, or an owner that
    // is not a virtual printer, gives false.
    return fsECF && dynamic_cast<IZIVoECFVirtual*>(fsECF->Owner());
}

// ---------------------------------------------------------------------------
// Model and activation

void TZIVoECF::SetModelo(TZIVoECFModelo Valor)
{
    // Choosing the current model again is accepted even while active, since nothing changes.
    if (Valor == fsModelo)
        return;
    if (fsAtivo)
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar o Modelo com o ECF Ativo"));
    // Borrowed from the virtual printer and never placed in fsDriverProprio, which would delete
    // it.
    TZIVoECFClass* doVirtual = nullptr;
    if (Valor == ecfECFVirtual) {
        doVirtual = fsECFVirtual ? fsECFVirtual->ECFVirtualClass() : nullptr;
        if (!doVirtual)
            throw EZIVoECFErro(QStringLiteral("ZIVoECF.ECFVirtual não foi atribuido"));
    }
    // Read while the old driver is still alive, because the getters answer from it and it is
    // destroyed a few lines below.
    const ConfiguracaoLevada levada = LeConfiguracao(*this);
    // The new driver is made before the old one goes, so that a model with no registered
    // driver (CriaDriverECF raises naming it) changes nothing.
    std::unique_ptr<TZIVoECFClass> novo(doVirtual ? nullptr : CriaDriverECF(Valor, this));
    // Destroys the previous own driver; for the virtual model novo is null, so none is owned
    // afterwards. Until the next line fsECF may still point at the destroyed driver, so nothing
    // may be called in between.
    fsDriverProprio = std::move(novo);
    fsECF = doVirtual ? doVirtual : fsDriverProprio.get();
    // The writers act on fsECF, so this has to follow the switch to the new driver.
    EscreveConfiguracao(*this, levada);
    // The virtual printer gets a plain pointer to the device; the component keeps ownership of it.
    if (doVirtual)
        fsECFVirtual->AtribuiDevice(fsDevice.get());
    fsModelo = Valor;
}

void TZIVoECF::SetECFVirtual(IZIVoECFVirtual* Valor)
{
    // Besides sparing work, this ends the nested call when linking below comes back with the
    // pointer already stored.
    if (Valor == fsECFVirtual)
        return;
    if (fsAtivo)
        throw EZIVoECFErro(QStringLiteral("Não é possível mudar ZIVoECF.ECFVirtual com o componente ativo"));
    // Fetched before any link changes, because the answer decides whether the virtual model can be
    // kept.
    TZIVoECFClass* driver = Valor ? Valor->ECFVirtualClass() : nullptr;
    // The old virtual printer's driver must not stay in use once it is unlinked.
    if (fsModelo == ecfECFVirtual && !driver)
        SetModelo(ecfNenhum);
    IZIVoECFVirtual* antigo = fsECFVirtual;
    // Without this, destroying the old virtual printer later would clear the link to the new one.
    QObject::disconnect(fsConexaoECFVirtual);
    fsECFVirtual = Valor;  // stored first: the calls below come back here
    // The old printer is released only if it still points here; otherwise it may already serve
    // another component, whose link must stay.
    if (antigo && antigo->ECF() == this)
        antigo->AtribuiECF(nullptr);
    if (!Valor)
        return;
    try {
        Valor->AtribuiECF(this);  // refused while it serves another active component
    } catch (...) {
        // After a refusal there is no link at all: the previous one was already given up and is
        // not restored. The virtual model then falls back to ecfNenhum, as its driver came from a
        // printer no longer linked.
        fsECFVirtual = nullptr;
        if (fsModelo == ecfECFVirtual)
            SetModelo(ecfNenhum);
        throw;
    }
    // The model stays the same, and SetModelo would return at once for it, so driver and device
    // are handed over here directly.
    if (fsModelo == ecfECFVirtual) {
        fsECF = driver;
        Valor->AtribuiDevice(fsDevice.get());
    }
    // The link goes with the virtual printer, also while active (it then is not the driver).
    if (auto* objeto = dynamic_cast<QObject*>(Valor))
        fsConexaoECFVirtual = Liga(objeto, &QObject::destroyed, this, [this] { fsECFVirtual = nullptr; });
}

void TZIVoECF::SetAtivo(bool Valor)
{
    if (Valor)
        Ativar();
    else
        Desativar();
}

void TZIVoECF::Ativar()
{
    if (fsAtivo)
        return;
    if (fsModelo == ecfNenhum)
        throw EZIVoECFErro(QStringLiteral("Modelo não definido"));
    // Spaces around the port are ignored, and an empty port means the same as "procurar" in any
    // letter case.
    const QString porta = Trim(Porta());
    if (porta.isEmpty() || porta.compare(QLatin1String("procurar"), Qt::CaseInsensitive) == 0) {
        // Only a driver of the component's own can search for a port; a virtual printer needs one
        // named beforehand.
        if (DriverDoVirtual())
            throw EZIVoECFErro(QStringLiteral("Porta não definida"));
        // Whatever the search found, activation goes on with the port it left.
        AcharPorta(3);
    }

    // fsAtivo is set only once the driver has opened, so a driver that raises leaves the component
    // inactive.
    fsECF->Ativar();
    fsAtivo = true;
    // Another printer may be connected since the last activation, so a remembered serial number
    // cannot be kept.
    fsNumSerieCache.clear();

    const TZIVoECFEstado estado = Estado();
    // The printer may still hold an open receipt, for instance after the program was restarted.
    // Item number, subtotal and amount paid are then taken from the printer, so a receipt with
    // three items goes on from item 3 and not from zero.
    if (estado == estVenda || estado == estPagamento) {
        fsMemoItens = NumUltItem();
        fsSubTotalPagto = Subtotal();
        fsTotalPago = TotalPago();
    }
    if (MemoAtivo())
        MemoLeParams();
    // A failure of the RFD undoes the whole activation before the error reaches the caller, so the
    // component is not left active without it.
    try {
        AtivarRFD();
    } catch (...) {
        Desativar();
        throw;
    }
    // Failure to identify the operator does not stop activation. The flag is cleared only after
    // the driver accepted the name, so a refused one is tried again at the next activation.
    if (fsIdentificarOperador) {
        try {
            IdentificaOperador(Operador());
        } catch (const Exception&) {
        }
    }
}

void TZIVoECF::Desativar()
{
    if (!fsAtivo)
        return;
    // The label is set before the driver is called, so that it is in place while the driver
    // closes.
    SetComandoLOG(Texto(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Hoje()) + QStringLiteral(" Desativar")));
    fsECF->Desativar();
    fsAtivo = false;
    if (RFDLigado())
        DesativarRFD();
}

bool TZIVoECF::TestarDialog()
{
    // Remembered so that the test leaves the component open or closed as it found it, on success
    // and on error alike.
    const bool estavaAtivo = fsAtivo;
    bool resultado = false;
    try {
        if (!estavaAtivo)
            Ativar();
        const QString serie = NumSerie();
        const QString numero = NumECF();
        const QString dataHora = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss "), DataHora());
        const QString modelo = fsECF->ModeloStr();
        const QString versao = NumVersao();
        const int colunas = Colunas();
        const QString crlf = QStringLiteral("\r\n");
        Dialogs::Informacao(QStringLiteral("Impressora: ") + modelo + crlf + QStringLiteral("Versão: ") + versao +
                            crlf + QStringLiteral("Colunas: ") + QString::number(colunas) + crlf + crlf +
                            QStringLiteral("Numero de Serie: ") + serie + crlf + QStringLiteral("Numero do ECF: ") +
                            numero + crlf + QStringLiteral("Data / Hora: ") + dataHora);
    } catch (...) {
        // The component goes back as it was; the first error is the one that reaches the caller.
        try {
            // Has its own catch because a second failure here would otherwise replace the error
            // being handled.
            SetAtivo(estavaAtivo);
        } catch (...) {
        }
        throw;
    }
    // Taken before the old state is restored; a component that was inactive at the start would
    // otherwise give false even after a good test.
    resultado = fsAtivo;
    SetAtivo(estavaAtivo);
    return resultado;
}

// The side checks of an operation: the auxiliary file's reload check, the RFD's parameter
// check and, for an operation that opens a document, the grand-total check with the serial
// number read afresh.
void TZIVoECF::VerificacoesLaterais(bool AbreDocumento)
{
    AACVerificaReCarregarArquivo();
    if (RFDLigado())
        RFDVerificaParametros();
    if (AbreDocumento) {
        // An empty cache makes the check that follows work with the printer now connected rather
        // than one seen earlier.
        fsNumSerieCache.clear();
        DoVerificaValorGT();
    }
}

// ---------------------------------------------------------------------------
// The operation frame

void TZIVoECF::ExecutaOperacao(const TZIVoECFOperacao& Operacao)
{
    // Set before everything else, so getters called meanwhile through RotuloSeLivre find a label
    // present and leave the operation's name in place.
    SetComandoLOG(Operacao.Rotulo);
    if (Operacao.Verifica)
        VerificacoesLaterais(Operacao.AbreDocumento);
    if (Operacao.Antes)
        Operacao.Antes();
    // Only the driver step is covered by OnErro; an exception from the checks, from Antes or from
    // a later step goes straight to the caller.
    try {
        if (Operacao.Driver)
            Operacao.Driver();
    } catch (...) {
        // The handler must set this to true to swallow the error; without a handler, or if it
        // leaves it false, the error is raised again. Once handled, the steps below run as if the
        // driver had succeeded.
        bool tratado = false;
        if (Operacao.OnErro)
            Operacao.OnErro(tratado);
        if (!tratado)
            throw;
    }
    // From here on the printer has carried out the command or its error was handled, so totals,
    // mirror and RFD do not record a command that raised to the caller.
    if (Operacao.AtualizaGT)
        DoAtualizarValorGT();
    if (Operacao.Espelho && MemoAtivo())
        Operacao.Espelho();
    if (Operacao.RFD && RFDLigado())
        Operacao.RFD();
    if (Operacao.Depois)
        Operacao.Depois();
}

// ---------------------------------------------------------------------------
// Settings

QString TZIVoECF::Porta() const { return fsDevice->Porta(); }
// Port and timeout belong to the device, not to the driver, so they outlive a change of model.
void TZIVoECF::SetPorta(const QString& Valor) { fsDevice->SetPorta(Valor); }
int TZIVoECF::TimeOut() const { return fsDevice->TimeOut(); }
void TZIVoECF::SetTimeOut(int Valor) { fsDevice->SetTimeOut(Valor); }

// The waiting message may not start later than the timeout: with a TimeOut of 3, a Valor of 5 is
// stored as 3.
void TZIVoECF::SetTempoInicioMsg(int Valor) { fsECF->SetTempoInicioMsg(std::min(Valor, TimeOut())); }

void TZIVoECF::SetOperador(const QString& Valor)
{
    // An unchanged name returns before the flag below is raised, so it causes no new
    // identification at activation.
    if (Valor == fsECF->Operador())
        return;
    fsECF->SetOperador(Valor);
    fsIdentificarOperador = true;
}

void TZIVoECF::SetDecimaisPreco(int Valor)
{
    // Checked before the driver is touched, so a refused value leaves the old setting in force; 0
    // and 3 are both accepted.
    if (Valor < 0 || Valor > 3)
        throw EZIVoECFErro(QStringLiteral("Valor de DecimaisPreco deve estar entre 0-3"));
    fsECF->SetDecimaisPreco(Valor);
}

void TZIVoECF::SetDecimaisQtd(int Valor)
{
    // Quantities allow one decimal more than prices, so 4 passes here but not in SetDecimaisPreco.
    if (Valor < 0 || Valor > 4)
        throw EZIVoECFErro(QStringLiteral("Valor de DecimaisQtd deve estar entre 0-4"));
    fsECF->SetDecimaisQtd(Valor);
}

// ---------------------------------------------------------------------------
// Counters, totals and state

void TZIVoECF::RotuloSeLivre(const char* Rotulo)
{
    // Getters are also called from inside operations; a label already set is kept so that the log
    // names the outer command.
    if (ComandoLOG().isEmpty())
        SetComandoLOG(QByteArray(Rotulo));
}

QDateTime TZIVoECF::DataHora()
{
    RotuloSeLivre("DataHora");
    return fsECF->DataHora();
}

QString TZIVoECF::NumCupom()
{
    RotuloSeLivre("NumCupom");
    return fsECF->NumCupom();
}

QString TZIVoECF::NumECF()
{
    RotuloSeLivre("NumECF");
    return fsECF->NumECF();
}

QString TZIVoECF::NumLoja()
{
    RotuloSeLivre("NumLoja");
    return fsECF->NumLoja();
}

QString TZIVoECF::NumSerie()
{
    RotuloSeLivre("NumSerie");
    return fsECF->NumSerie();
}

QString TZIVoECF::UsuarioAtual()
{
    RotuloSeLivre("UsuarioAtual");
    return fsECF->UsuarioAtual();
}

QDateTime TZIVoECF::DataMovimento()
{
    RotuloSeLivre("DataMovimento");
    return fsECF->DataMovimento();
}

QDateTime TZIVoECF::DataHoraUltimaReducaoZ()
{
    RotuloSeLivre("DataHoraUltimaReducaoZ");
    return fsECF->DataHoraUltimaReducaoZ();
}

TZIVoECFTipoDocumento TZIVoECF::TipoUltimoDocumento()
{
    RotuloSeLivre("TipoUltimoDocumento");
    return fsECF->TipoUltimoDocumento();
}

std::optional<QList<std::pair<QString, double>>> TZIVoECF::PagamentosUltimoCupom()
{
    RotuloSeLivre("PagamentosUltimoCupom");
    return fsECF->PagamentosUltimoCupom();
}

QString TZIVoECF::CNPJ()
{
    RotuloSeLivre("CNPJ");
    return Trim(fsECF->CNPJ());
}

QString TZIVoECF::IE()
{
    RotuloSeLivre("IE");
    return Trim(fsECF->IE());
}

QString TZIVoECF::IM()
{
    Rotulo("IM");
    return Trim(fsECF->IM());
}

QString TZIVoECF::Cliche()
{
    Rotulo("Cliche");
    QByteArray cliche = fsECF->Cliche();
    // NUL bytes are dropped before decoding, so "AB", two NULs and "CD" become "ABCD". The pattern
    // is built with an explicit length because a plain "\0" literal would be an empty pattern.
    cliche.replace(QByteArray(1, '\0'), QByteArray());
    return DecodificarPaginaDeCodigoECF(cliche);
}

QString TZIVoECF::MFAdicional()
{
    RotuloSeLivre("MF Adicional");
    const QString serie = fsECF->NumSerie();
    // back() must not be called on an empty string, so a missing serial number ends here with an
    // empty result.
    if (serie.isEmpty())
        return QString();
    const QChar ultimo = serie.back();
    // Only the unaccented letters A to Z count. A serial ending in "123A" gives "A", one ending in
    // "1234" gives an empty text.
    const bool letra = (ultimo >= u'A' && ultimo <= u'Z') || (ultimo >= u'a' && ultimo <= u'z');
    return letra ? QString(ultimo) : QString();
}

bool TZIVoECF::PoucoPapel()
{
    RotuloSeLivre("PoucoPapel");
    return fsECF->PoucoPapel();
}

bool TZIVoECF::HorarioVerao()
{
    RotuloSeLivre("HorarioVerao");
    return fsECF->HorarioVerao();
}

bool TZIVoECF::Arredonda()
{
    RotuloSeLivre("Arredonda");
    // Either the driver rounds by itself, or it has an MFD and item rounding is switched on for
    // it; the second part is asked only when the first says no.
    return fsECF->Arredonda() || (fsECF->MFD() && fsECF->ArredondaItemMFD());
}

double TZIVoECF::GrandeTotal()
{
    // The previous value is put back, not a fixed false, so a caller that had already switched the
    // flag on keeps it. The guard does this also when the driver raises.
    const bool ignorar = fsECF->IgnorarErroSemPapel();
    auto restaura = qScopeGuard([&] { fsECF->SetIgnorarErroSemPapel(ignorar); });
    fsECF->SetIgnorarErroSemPapel(true);
    RotuloSeLivre("GrandeTotal");
    return Arredonda2(fsECF->GrandeTotal());
}

// Defines a getter that sets its label and returns the driver's method of the same name. Valor
// names a function applied to the result; left empty, only the parentheses remain and the value
// passes unchanged.
#define LEITURA_SEMPRE(Tipo, Nome, TextoRotulo, Valor) \
    Tipo TZIVoECF::Nome()                              \
    {                                                  \
        Rotulo(TextoRotulo);                           \
        return Valor(fsECF->Nome());                   \
    }
// The label is the method name itself, so renaming a getter also changes what the log shows.
#define TEXTO_SEMPRE(Nome) LEITURA_SEMPRE(QString, Nome, #Nome, )
// Totals pass through Arredonda2, so 0.125 comes out as 0.12 and 0.375 as 0.38.
#define TOTAL_SEMPRE(Nome) LEITURA_SEMPRE(double, Nome, #Nome, Arredonda2)

// Getters with another return type, or a label unlike their name, use LEITURA_SEMPRE directly;
// NumUltItem, for example, is labelled "NumUltimoItem".
TEXTO_SEMPRE(NumCRO)
TEXTO_SEMPRE(NumCCF)
TEXTO_SEMPRE(NumGNF)
TEXTO_SEMPRE(NumGNFC)
TEXTO_SEMPRE(NumGRG)
TEXTO_SEMPRE(NumCDC)
TEXTO_SEMPRE(NumCFC)
TEXTO_SEMPRE(NumCFD)
TEXTO_SEMPRE(NumNCN)
TEXTO_SEMPRE(NumCCDC)
TEXTO_SEMPRE(NumCRZ)
TEXTO_SEMPRE(NumCOOInicial)
TEXTO_SEMPRE(NumSerieMFD)
TEXTO_SEMPRE(NumVersao)
TEXTO_SEMPRE(NumReducoesZRestantes)
TEXTO_SEMPRE(SubModeloECF)
TEXTO_SEMPRE(PAF)
LEITURA_SEMPRE(QDateTime, DataHoraSB, "DataHoraSB", )
LEITURA_SEMPRE(int, NumUltItem, "NumUltimoItem", )
TOTAL_SEMPRE(VendaBruta)
TOTAL_SEMPRE(TotalAcrescimos)
TOTAL_SEMPRE(TotalCancelamentos)
TOTAL_SEMPRE(TotalCancelamentosEmAberto)
TOTAL_SEMPRE(TotalDescontos)
TOTAL_SEMPRE(TotalTroco)
TOTAL_SEMPRE(TotalSubstituicaoTributaria)
TOTAL_SEMPRE(TotalIsencao)
TOTAL_SEMPRE(TotalNaoFiscal)
TOTAL_SEMPRE(TotalNaoTributado)
TOTAL_SEMPRE(TotalAcrescimosISSQN)
TOTAL_SEMPRE(TotalCancelamentosISSQN)
TOTAL_SEMPRE(TotalCancelamentosEmAbertoISSQN)
TOTAL_SEMPRE(TotalDescontosISSQN)
TOTAL_SEMPRE(TotalSubstituicaoTributariaISSQN)
TOTAL_SEMPRE(TotalIsencaoISSQN)
TOTAL_SEMPRE(TotalNaoTributadoISSQN)
TOTAL_SEMPRE(TotalAcrescimosOPNF)
TOTAL_SEMPRE(TotalCancelamentosOPNF)
TOTAL_SEMPRE(TotalDescontosOPNF)
LEITURA_SEMPRE(bool, ParamDescontoISSQN, "ParamDescontoISSQNClass", )
LEITURA_SEMPRE(TZIVoECFTotalizadoresNaoTributados*, TotalizadoresNaoTributados, "TotalizadoresNaoTributados", )
TOTAL_SEMPRE(Subtotal)
TOTAL_SEMPRE(TotalPago)

#undef TOTAL_SEMPRE
#undef TEXTO_SEMPRE
#undef LEITURA_SEMPRE

QString TZIVoECF::DadosReducaoZ()
{
    RotuloSeLivre("DadosReducaoZ");
    return fsECF->DadosReducaoZ();
}

QString TZIVoECF::DadosUltimaReducaoZ()
{
    RotuloSeLivre("DadosUltimaReducaoZ");
    return fsECF->DadosUltimaReducaoZ();
}

QString TZIVoECF::DadosReducaoZCRZ(int CRZ)
{
    RotuloSeLivre("DadosReducaoZCRZ");
    return fsECF->DadosReducaoZCRZ(CRZ);
}

TZIVoECFDadosRZ* TZIVoECF::DadosReducaoZClass()
{
    RotuloSeLivre("DadosReducaoZClass");
    return fsECF->DadosReducaoZClass();
}

TZIVoECFEstado TZIVoECF::Estado()
{
    const bool ignorar = fsECF->IgnorarErroSemPapel();
    TZIVoECFEstado estado = estDesconhecido;
    // Also when the driver or the handler failed.
    auto fim = qScopeGuard([&] {
        // Runs on leaving the method, so it logs the state obtained, or estDesconhecido when the
        // driver raised before giving one.
        fsECF->GravaLog(Texto(QStringLiteral("  ") + NomeEnum(estado)));
        fsECF->SetIgnorarErroSemPapel(ignorar);
    });
    Rotulo("Estado");
    fsECF->SetIgnorarErroSemPapel(true);
    estado = fsECF->Estado();
    if (estado != fpUltimoEstadoObtido) {
        const TZIVoECFEstado anterior = fpUltimoEstadoObtido;
        // The field keeps the earlier state while the handler runs and is updated afterwards even
        // if the handler raises, so the next call does not report the same change again.
        auto guarda = qScopeGuard([&] { fpUltimoEstadoObtido = estado; });
        if (OnChangeEstado)
            OnChangeEstado(anterior, estado);
    }
    return estado;
}

// ---------------------------------------------------------------------------
// Identification

void TZIVoECF::IdentificaOperador(const QString& Nome)
{
    ExecutaOperacao({.Rotulo = Texto(QStringLiteral("IdentificaOperador(") + Nome + u')'),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             fsECF->IdentificaOperador(Nome);
                             // Written straight to the driver, because the component's SetOperador
                             // would raise fsIdentificarOperador again. Both lines come after the
                             // printer's acceptance, so a refusal leaves the stored name and the
                             // flag as they were.
                             fsECF->SetOperador(Nome);
                             fsIdentificarOperador = false;
                         }});
}

// ---------------------------------------------------------------------------

namespace {
// 0..9 as "0".."9", 10..34 as "A".."Y", 35 and above as "Z".
QChar DigitoBase36(int Valor)
{
    // A day of 7 gives "7", a day of 31 gives "V" and a month of 12 gives "C". Days and months
    // stay below 35, so only the year can reach "Z".
    if (Valor < 10)
        return QChar(u'0' + Valor);
    if (Valor < 35)
        return QChar(u'A' + (Valor - 10));
    return QChar(u'Z');
}
}  // namespace

QString GerarNomeArquivoECF(const QString& RFDID, const QString& NumeroSerie, const QDate& Data)
{
    // The last five characters of the serial number form the end of the base name, and the
    // extension encodes day, month and two-digit year: 25 December 2024 gives ".PCO". Years ending
    // in 35 to 99 share the digit "Z", and an invalid date gives ".000".
    return AlinhaEsquerda(RFDID, 3, u'1') + AlinhaDireita(Trim(NumeroSerie.right(5)), 5, u'0') + u'.' +
           DigitoBase36(Data.day()) + DigitoBase36(Data.month()) + DigitoBase36(Data.year() % 100);
}

TZIVoECF* ObterComponenteECF(const TZIVoECFClass* Driver)
{
    if (!Driver)
        return nullptr;
    // A driver belongs either to the component or to a virtual printer, which in turn knows the
    // component it serves. Callers must expect null, since the owner may be neither or the virtual
    // printer may have no component linked.
    QObject* dono = Driver->Owner();
    if (auto* virtual_ = dynamic_cast<IZIVoECFVirtual*>(dono))
        return virtual_->ECF();
    return qobject_cast<TZIVoECF*>(dono);
}
