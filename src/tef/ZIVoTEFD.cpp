// The TEF component: clients, settings, operations forwarded to the current
// client, and the printer, screen and keyboard reached through the events.
#include "ZIVoTEFD.h"

#include "Caminhos.h"
#include "Decimal.h"
#include "EntradaUsuario.h"
#include "Formatacao.h"
#include "Relogio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The enum value is the index, so the names must stand in the order of the enum: opePulaLinhas is
// 2 and reads the third entry. The next two functions work alike.
QString NomeOperacaoECF(TZIVoTEFDOperacaoECF Valor)
{
    static const char* const nomes[] = {"opeAbreGerencial", "opeFechaGerencial", "opePulaLinhas", "opeSubTotalizaCupom",
                                        "opeFechaCupom", "opeFechaVinculado", "opeCancelaCupom", "opeImprimePagamentos"};
    return QString::fromLatin1(nomes[Valor]);
}

QString NomeOperacaoMensagem(TZIVoTEFDOperacaoMensagem Valor)
{
    static const char* const nomes[] = {"opmOK", "opmYesNo", "opmExibirMsgOperador", "opmRemoverMsgOperador",
                                        "opmExibirMsgCliente", "opmRemoverMsgCliente", "opmDestaqueVia"};
    return QString::fromLatin1(nomes[Valor]);
}

QString NomeInfoECF(TZIVoTEFDInfoECF Valor)
{
    static const char* const nomes[] = {"ineSubTotal", "ineEstadoECF", "ineTotalAPagar"};
    return QString::fromLatin1(nomes[Valor]);
}

QString NomeTipoRelatorio(TZIVoTEFDTipoRelatorio Valor)
{
    return Valor == trGerencial ? QStringLiteral("trGerencial") : QStringLiteral("trVinculado");
}

// ---- construction

TZIVoTEFD::TZIVoTEFD(QObject* AOwner)
    : QObject(AOwner)
{
    static const TZIVoTEFDTipo ordem[] = {gpTefDial, gpTefAuttar, gpTefDisc, gpHiperTef, gpCliSiTef,
                                          gpVeSPague, gpTefGpu, gpBanese, gpGoodCard, gpFoxWin,
                                          gpCliDTEF, gpPetrocard, gpCrediShop, gpTicketCar, gpConvCard};
    for (const TZIVoTEFDTipo t : ordem)
        fTEFList.Add(CriaClienteTEF(t, this));
    // fGPAtual is still gpNenhum, so SetGPAtual does not return early and fTefClass gets its first
    // client. The operations dereference fTefClass without a test and rely on this.
    SetGPAtual(gpTefDial);
}

TZIVoTEFD::~TZIVoTEFD() = default;

TZIVoTEFDClass* TZIVoTEFD::Cliente(TZIVoTEFDTipo GP) const
{
    for (const auto& c : fTEFList)
        if (c->Tipo() == GP)
            return c.get();
    return nullptr;
}

void TZIVoTEFD::SetGPAtual(TZIVoTEFDTipo Valor)
{
    if (Valor == fGPAtual)
        return;
    fGPAtual = Valor;
    // With no client for Valor, as for gpNenhum, fTefClass stays on the previous one, so once set
    // it never goes back to nullptr.
    if (TZIVoTEFDClass* c = Cliente(Valor))
        fTefClass = c;
}

namespace {
// A null pointer gives false here, so the getters below return an empty string when there is no
// current client.
bool EhTXT(const TZIVoTEFDClass* C) { return dynamic_cast<const TZIVoTEFDClassTXT*>(C) != nullptr; }
}  // namespace

QString TZIVoTEFD::ArqTemp() const { return EhTXT(fTefClass) ? fTefClass->ArqTemp() : QString(); }
QString TZIVoTEFD::ArqReq() const { return EhTXT(fTefClass) ? fTefClass->ArqReq() : QString(); }
QString TZIVoTEFD::ArqSTS() const { return EhTXT(fTefClass) ? fTefClass->ArqSTS() : QString(); }
QString TZIVoTEFD::ArqResp() const { return EhTXT(fTefClass) ? fTefClass->ArqResp() : QString(); }
QString TZIVoTEFD::GPExeName() const { return EhTXT(fTefClass) ? fTefClass->GPExeName() : QString(); }

void TZIVoTEFD::SetEstadoReq(TZIVoTEFDReqEstado Valor)
{
    if (Valor == fEstadoReq)
        return;
    // Stored before the event runs, so a handler that calls EstadoReq() reads the new state.
    // SetEstadoResp keeps the same order.
    fEstadoReq = Valor;
    if (OnMudaEstadoReq)
        OnMudaEstadoReq(Valor);
}

void TZIVoTEFD::SetEstadoResp(TZIVoTEFDRespEstado Valor)
{
    if (Valor == fEstadoResp)
        return;
    fEstadoResp = Valor;
    if (OnMudaEstadoResp)
        OnMudaEstadoResp(Valor);
}

void TZIVoTEFD::GravaLog(const QString& Texto)
{
    if (fTefClass)
        fTefClass->GravaLog(Texto);
}

// ---- settings

void TZIVoTEFD::VerificaSemPendentes(const QString& Propriedade)
{
    // The setters return before this call when the value is unchanged, so repeating a setting is
    // accepted even with payments pending.
    if (!fRespostasPendentes.Vazia())
        throw EZIVoTEFDErro(QStringLiteral("Existem Respostas Pendentes. Não é possível alterar \"") + Propriedade +
                            u'"');
}

void TZIVoTEFD::SetMultiplosCartoes(bool Valor)
{
    if (Valor == fMultiplosCartoes)
        return;
    VerificaSemPendentes(QStringLiteral("MultiplosCartoes"));
    fMultiplosCartoes = Valor;
}

void TZIVoTEFD::SetAutoEfetuarPagamento(bool Valor)
{
    if (Valor == fAutoEfetuarPagamento)
        return;
    VerificaSemPendentes(QStringLiteral("AutoEfetuarPagamento"));
    fAutoEfetuarPagamento = Valor;
}

void TZIVoTEFD::SetAutoFinalizarCupom(bool Valor)
{
    if (Valor == fAutoFinalizarCupom)
        return;
    VerificaSemPendentes(QStringLiteral("AutoFinalizarCupom"));
    fAutoFinalizarCupom = Valor;
}

void TZIVoTEFD::SetNumVias(int Valor)
{
    // A client follows the component only while its own value equals the old fNumVias. With
    // fNumVias 2 and one client set to 3, SetNumVias(1) moves the clients at 2 and leaves the 3.
    // The field must change after the loop, or the comparison would use the new value.
    for (const auto& c : fTEFList)
        if (EhTXT(c.get()) && c->NumVias() == fNumVias)
            c->SetNumVias(Valor);
    fNumVias = Valor;
}

void TZIVoTEFD::SetEsperaSTS(int Valor)
{
    for (const auto& c : fTEFList)
        if (EhTXT(c.get()) && c->EsperaSTS() == fEsperaSTS)
            c->SetEsperaSTS(Valor);
    fEsperaSTS = Valor;
}

void TZIVoTEFD::SetArqLOG(const QString& Valor)
{
    for (const auto& c : fTEFList)
        if (c->ArqLOG() == fArqLOG)
            c->SetArqLOG(Valor);
    fArqLOG = Valor;
}

void TZIVoTEFD::SetEsperaSleep(int Valor)
{
    // 10 and 500 are themselves accepted. The lower limit keeps AguardarTempoMinimoDeExibicao from
    // spinning; the upper one lets it reach processEvents about twice a second.
    if (Valor < 10)
        throw EZIVoTEFDErro(QStringLiteral("Valor mínimo de EsperaSleep deve ser: 10"));
    if (Valor > 500)
        throw EZIVoTEFDErro(QStringLiteral("Valor máximo de EsperaSleep deve ser: 500"));
    fEsperaSleep = Valor;
}

QString TZIVoTEFD::PathBackup() const
{
    if (fPathBackup.isEmpty())
        return PastaPrograma() + QStringLiteral("TEF");
    return fPathBackup;
}

void TZIVoTEFD::SetPathBackup(const QString& Valor)
{
    if (fTefClass && fTefClass->Inicializado())
        throw EZIVoTEFDErro(QStringLiteral("PathBackup não pode ser modificado com o ZIVoTEFD Inicializado"));
    QString p = Valor.trimmed();
    // "C:\TEF\" becomes "C:\TEF". The size test leaves a lone "/" intact, since chopping it would
    // leave an empty path, which PathBackup reads as the default folder.
    if (p.endsWith(u'\\') || (p.endsWith(u'/') && p.size() > 1))
        p.chop(1);
    fPathBackup = p;
}

// ---- operations

void TZIVoTEFD::Inicializar(TZIVoTEFDTipo GP)
{
    // Falta is worked out here and the loop reports the first gap in table order. OnAguardaResp is
    // demanded only when gpCliSiTef is asked for by name.
    const struct {
        bool Falta;
        const char* Nome;
    } eventos[] = {{!OnExibeMsg, "OnExibeMsg"},
                   {!OnComandaECF, "OnComandaECF"},
                   {GP == gpCliSiTef && !OnAguardaResp, "OnAguardaResp"},
                   {!OnComandaECFAbreVinculado, "OnComandaECFAbreVinculado"},
                   {!OnComandaECFImprimeVia, "OnComandaECFImprimeVia"},
                   {!OnInfoECF, "OnInfoECF"}};
    for (const auto& e : eventos)
        if (e.Falta)
            throw EZIVoTEFDErro(QStringLiteral("Evento \"%1\" não programado").arg(QLatin1String(e.Nome)));

    const QString pasta = ArquivoTEFLocal(PathBackup());
    // The result of mkpath is not needed: the isDir test below covers a failed creation as well as
    // a plain file with that name.
    QDir().mkpath(pasta);
    if (!QFileInfo(pasta).isDir())
        throw EZIVoTEFDErro(QStringLiteral("Diretório de Backup não existente:\r\n") + PathBackup());

    if (GP != gpNenhum) {
        SetGPAtual(GP);
        // SetHabilitado comes after the start, so a failed start does not enable the client.
        // DesInicializar undoes a partial start before the original exception goes on; GP stays
        // the current manager.
        try {
            fTefClass->Inicializar();
            fTefClass->SetHabilitado(true);
        } catch (...) {
            fTefClass->DesInicializar();
            throw;
        }
        return;
    }
    // One failing client does not stop the others: its message joins erros and the loop goes on.
    // After the final exception, the clients that succeeded are still initialised.
    QString erros;
    for (const auto& c : fTEFList) {
        if (!c->Habilitado())
            continue;
        try {
            c->Inicializar();
        } catch (const Exception& e) {
            c->DesInicializar();
            erros += e.Message() + QStringLiteral("\r\n");
        }
    }
    if (!erros.isEmpty())
        throw EZIVoTEFDErro(erros);
}

void TZIVoTEFD::DesInicializar(TZIVoTEFDTipo GP)
{
    if (GP != gpNenhum) {
        SetGPAtual(GP);
        fTefClass->DesInicializar();
        return;
    }
    for (const auto& c : fTEFList)
        if (c->Habilitado())
            c->DesInicializar();
}

bool TZIVoTEFD::Inicializado(TZIVoTEFDTipo GP)
{
    // Even this query switches the current client when GP is named, so a CRT that follows goes to
    // that manager.
    if (GP != gpNenhum)
        SetGPAtual(GP);
    return fTefClass->Inicializado();
}

void TZIVoTEFD::AtivarGP(TZIVoTEFDTipo GP)
{
    if (GP != gpNenhum) {
        SetGPAtual(GP);
        fTefClass->AtivarGP();
        return;
    }
    for (const auto& c : fTEFList)
        if (c->Habilitado())
            c->AtivarGP();
}

void TZIVoTEFD::ATV(TZIVoTEFDTipo GP)
{
    // Here and in ADM, gpNenhum means the current client, unlike AtivarGP, where it means every
    // enabled one.
    if (GP != gpNenhum)
        SetGPAtual(GP);
    fTefClass->ATV();
}

bool TZIVoTEFD::ADM(TZIVoTEFDTipo GP)
{
    if (GP != gpNenhum)
        SetGPAtual(GP);
    return fTefClass->ADM();
}

bool TZIVoTEFD::CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado, int Moeda)
{
    // The transaction methods from here to PRE take no manager, so the caller must first select
    // one with SetGPAtual or a call that names a GP.
    return fTefClass->CRT(Valor, IndiceFPG_ECF, DocumentoVinculado, Moeda);
}

bool TZIVoTEFD::CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado,
                    const QString& CMC7, QChar TipoPessoa, const QString& DocumentoPessoa, const QDateTime& DataCheque,
                    const QString& Banco, const QString& Agencia, const QString& AgenciaDC, const QString& Conta,
                    const QString& ContaDC, const QString& Cheque, const QString& ChequeDC, const QString& Compensacao)
{
    return fTefClass->CHQ(Valor, IndiceFPG_ECF, DocumentoVinculado, CMC7, TipoPessoa, DocumentoPessoa, DataCheque, Banco,
                          Agencia, AgenciaDC, Conta, ContaDC, Cheque, ChequeDC, Compensacao);
}

bool TZIVoTEFD::CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor)
{
    return fTefClass->CNC(Rede, NSU, DataHoraTransacao, Valor);
}

void TZIVoTEFD::CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
                    const QString& DocumentoVinculado)
{
    fTefClass->CNF(Rede, NSU, Finalizacao, DocumentoVinculado);
}

void TZIVoTEFD::NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor,
                    const QString& DocumentoVinculado)
{
    fTefClass->NCN(Rede, NSU, Finalizacao, Valor, DocumentoVinculado);
}

bool TZIVoTEFD::PRE(double Valor, const QString& DocumentoVinculado, int Moeda)
{
    return fTefClass->PRE(Valor, DocumentoVinculado, Moeda);
}

// ---- the printer

QChar TZIVoTEFD::EstadoECF()
{
    const QString r = InfoECFAsString(ineEstadoECF);
    // Only the first character counts, in upper case: "livre" reads as L. Nothing is trimmed, so a
    // leading space is refused.
    const QChar c = r.isEmpty() ? QChar(u' ') : r.at(0).toUpper();
    if (!QStringLiteral("CGLNOPRV").contains(c))
        throw EZIVoTEFDECF(QStringLiteral(
            "Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre\r\n\"V\" = Venda de Itens\r\n"
            "\"P\" - Pagamento (ou SubTotal efetuado)\r\n\"C\" ou \"R\" - CDC ou Cupom Vinculado\r\n"
            "\"G\" ou \"R\" - Relatório Gerencial\r\n\"N\" - Recebimento Não Fiscal\r\n\"O\" - Outro"));
    return c;
}

QString TZIVoTEFD::InfoECFAsString(TZIVoTEFDInfoECF Operacao)
{
    GravaLog(QStringLiteral("InfoECF: ") + NomeInfoECF(Operacao));
    const QString pergunta = QStringLiteral("Impressora não responde.\r\nDeseja continuar ?");
    QString r;
    int vazias = 0;
    // Ends with a non-empty answer or an exception. A handler that throws brings the question at
    // once; empty answers, which a missing handler also gives, bring it at the third. A yes tries
    // again. Clearing r on each pass keeps text left by a failed call from being returned.
    for (;;) {
        r.clear();
        try {
            if (OnInfoECF)
                OnInfoECF(Operacao, r);
        } catch (const std::exception& e) {
            const QString msg = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                    : QString::fromUtf8(e.what());
            GravaLog((fTefClass ? fTefClass->Name() : QString()) + QStringLiteral("   Erro: ") + msg);
            if (DoExibeMsg(opmYesNo, pergunta) != mrYesTEF)
                throw EZIVoTEFDECF(msg);
            continue;
        }
        if (!r.isEmpty())
            break;
        // A printer that keeps answering nothing is the operator's call, not an endless loop.
        if (++vazias >= 3) {
            vazias = 0;
            if (DoExibeMsg(opmYesNo, pergunta) != mrYesTEF)
                throw EZIVoTEFDECF(QStringLiteral("Impressora não responde."));
        }
    }
    GravaLog(QStringLiteral("    Ret: ") + r);
    return r;
}

double TZIVoTEFD::InfoECFAsDouble(TZIVoTEFDInfoECF Operacao, double DefaultValue)
{
    QString t = InfoECFAsString(Operacao).trimmed();
    t.replace(u',', u'.');
    // Only the last separator is the decimal one.
    const qsizetype p = t.lastIndexOf(u'.');
    // With "1.234,56" the comma is already a point and p is 5; the points before it go, and "1234"
    // + ".56" gives 1234.56. A single separator counts as decimal, so "1.234" ends as 1.23.
    if (p >= 0)
        t = t.left(p).remove(u'.') + t.mid(p);
    bool ok = false;
    double v = t.toDouble(&ok);
    // DefaultValue is not rounded, so the test below can match InfoECFSemValor exactly: a caller
    // passing that constant gets an exception for an unreadable answer.
    if (!ok || t.isEmpty())
        v = DefaultValue;
    else
        v = ArredondaDecimais(v, 2, raMeioPar);
    if (v == InfoECFSemValor)
        throw EZIVoTEFDErro(QStringLiteral("Erro na conversão do Valor Retornado de: OnInfoECF( ") + NomeInfoECF(Operacao) +
                            u')');
    return v;
}

namespace {
// Raises the failure of a printer event by its result: -1 not handled, 0 failed.
void ConfereRetorno(TZIVoTEFD& TEFD, int Retorno, const QString& NaoTratado, const QString& Erro)
{
    if (Retorno >= 1)
        return;
    const QString msg = Retorno == 0 ? Erro : NaoTratado;
    TEFD.GravaLog(msg);
    throw EZIVoTEFDECF(msg);
}
QString Nome(TZIVoTEFDClass* C) { return C ? C->Name() : QString(); }
}  // namespace

int TZIVoTEFD::ComandarECF(TZIVoTEFDOperacaoECF Operacao)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" ComandarECF: Oper: ") + NomeOperacaoECF(Operacao));
    // The preset -1 makes a missing handler, or one that leaves the result untouched, end as not
    // handled in ConfereRetorno. The other printer methods start the same way.
    int r = -1;
    if (OnComandaECF)
        OnComandaECF(Operacao, fTefClass ? &fTefClass->Resp() : nullptr, r);
    ConfereRetorno(*this, r, QStringLiteral("Operação [%1] não tratada em \"OnComandaECF\"").arg(NomeOperacaoECF(Operacao)),
                   QStringLiteral("Erro ao executar Operação: [%1]").arg(NomeOperacaoECF(Operacao)));
    return r;
}

int TZIVoTEFD::ECFSubtotaliza(double DescAcres)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" ECFSubtotaliza: DescAcres: ") + FormatFloat(QStringLiteral("0.00"), DescAcres));
    // Without the dedicated handler the general command makes the subtotal and DescAcres goes no
    // further than the log. With it, the subtotal must succeed before opeImprimePagamentos is
    // sent, whose result is the one returned.
    if (!OnComandaECFSubtotaliza)
        return ComandarECF(opeSubTotalizaCupom);
    int r = -1;
    OnComandaECFSubtotaliza(DescAcres, r);
    ConfereRetorno(*this, r, QStringLiteral("\"OnComandaECFSubtotaliza\" não tratada"),
                   QStringLiteral("Erro ao executar \"OnComandaECFSubtotaliza\""));
    return ComandarECF(opeImprimePagamentos);
}

int TZIVoTEFD::ECFPagamento(const QString& Indice, double Valor)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" ECFPagamento: Indice: ") + Indice + QStringLiteral(" Valor: ") +
             FormatFloat(QStringLiteral("0.00"), Valor));
    int r = -1;
    // Inicializar does not check this event, so a missing handler shows up only here, as an
    // exception.
    if (OnComandaECFPagamento)
        OnComandaECFPagamento(Indice, Valor, r);
    ConfereRetorno(*this, r, QStringLiteral("\"OnComandaECFPagamento\" não tratada"),
                   QStringLiteral("Erro ao executar \"OnComandaECFPagamento\""));
    return r;
}

int TZIVoTEFD::ECFAbreVinculado(const QString& COO, const QString& Indice, double Valor)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" ECFAbreVinculado: COO: ") + COO + QStringLiteral(" Indice: ") + Indice +
             QStringLiteral(" Valor: ") + FormatFloat(QStringLiteral("0.00"), Valor));
    int r = -1;
    if (OnComandaECFAbreVinculado)
        OnComandaECFAbreVinculado(COO, Indice, Valor, r);
    ConfereRetorno(*this, r, QStringLiteral("\"OnComandaECFAbreVinculado\" não tratado"),
                   QStringLiteral("Erro ao executar \"OnComandaECFAbreVinculado\""));
    return r;
}

int TZIVoTEFD::ECFImprimeVia(TZIVoTEFDTipoRelatorio TipoRelatorio, int Via, const QStringList& ImagemComprovante)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" ECFImprimeVia: ") + NomeTipoRelatorio(TipoRelatorio) +
             QStringLiteral(" Via: ") + QString::number(Via));
    int r = -1;
    if (OnComandaECFImprimeVia)
        OnComandaECFImprimeVia(TipoRelatorio, Via, ImagemComprovante, r);
    ConfereRetorno(*this, r, QStringLiteral("\"OnComandaECFImprimeVia\" não tratado"),
                   QStringLiteral("Erro ao executar \"OnComandaECFImprimeVia\""));
    return r;
}

// ---- screen and keyboard

void TZIVoTEFD::AguardarTempoMinimoDeExibicao(const QDateTime& Inicio)
{
    for (;;) {
        // Whole seconds are compared, and a limit of 0 does not hold back an Inicio already past.
        // With the default sleep of 250 ms there are about four passes a second.
        const qint64 passados = Inicio.secsTo(Agora());
        if (passados >= fEsperaMinimaMensagemFinal)
            break;
        GravaLog(Nome(fTefClass) + QStringLiteral(" AguardarTempoMinimoDeExibicao: ") +
                 FormatFloat(QStringLiteral("###.##"), double(passados)) + QStringLiteral(" segundos"));
        bool interromper = false;
        if (OnAguardaResp)
            OnAguardaResp(QStringLiteral("TempoMinimoMensagemFinal"), int(passados), interromper);
        Dorme(fEsperaSleep);
        QCoreApplication::processEvents();
    }
}

int TZIVoTEFD::DoExibeMsg(TZIVoTEFDOperacaoMensagem Operacao, const QString& Mensagem, bool ManterTempoMinimo)
{
    GravaLog(Nome(fTefClass) + QStringLiteral(" DoExibeMsg: Oper: ") + NomeOperacaoMensagem(Operacao) +
             QStringLiteral(" Mensagem: ") + Mensagem);
    // A reference, so the time set at the end goes to the clock chosen here: the customer's for
    // opmExibirMsgCliente, the operator's for the rest. A valid time means the previous message
    // asked to stay: shown at 10:00:00 with the default 5 seconds, it delays one of 10:00:02 by
    // about 3.
    QDateTime& tempo = Operacao == opmExibirMsgCliente ? fTempoMsgCliente : fTempoMsgOperador;
    if (tempo.isValid())
        AguardarTempoMinimoDeExibicao(tempo);
    if (Operacao == opmOK || Operacao == opmYesNo || Operacao == opmDestaqueVia)
        RestaurarFocoAplicacao();
    // These two messages need an answer, so a blocked keyboard is freed for them. The choice is
    // kept in libera because BloquearMouseTeclado(false) clears fTecladoBloqueado, and the block
    // must come back afterwards.
    const bool libera = (Operacao == opmOK || Operacao == opmYesNo) && fTecladoBloqueado;
    if (libera)
        BloquearMouseTeclado(false);
    int resultado = 0;
    try {
        if (OnExibeMsg)
            OnExibeMsg(Operacao, Mensagem, resultado);
    } catch (...) {
        // The block returns on an exception too; otherwise the keyboard would stay free after a
        // failed message.
        if (libera)
            BloquearMouseTeclado(true);
        throw;
    }
    if (libera)
        BloquearMouseTeclado(true);
    // Taken after the handler returns, so time spent inside it does not count towards the minimum.
    // An invalid time lets the next message through without waiting.
    tempo = ManterTempoMinimo ? Agora() : QDateTime();
    return resultado;
}

void TZIVoTEFD::BloquearMouseTeclado(bool Bloqueia)
{
    fTecladoBloqueado = Bloqueia;
    GravaLog(QStringLiteral("BloquearMouseTeclado: ") + (Bloqueia ? QStringLiteral("SIM") : QStringLiteral("NAO")));
    bool tratado = false;
    if (OnBloqueiaMouseTeclado)
        OnBloqueiaMouseTeclado(Bloqueia, tratado);
    // Keys typed during the block are dropped before BlockInput releases the input, so they do not
    // answer the next question.
    if (!Bloqueia)
        LimparTeclado();
    if (!tratado)
        BlockInput(Bloqueia);
}

void TZIVoTEFD::LimparTeclado()
{
    bool tratado = false;
    if (OnLimpaTeclado)
        OnLimpaTeclado(tratado);
    if (!tratado)
        LimpaFilaTeclado();
}

void TZIVoTEFD::RestaurarFocoAplicacao()
{
    bool tratado = false;
    if (OnRestauraFocoAplicacao)
        OnRestauraFocoAplicacao(tratado);
    // A handler that sets tratado replaces this default; without one, the application is still
    // brought forward before DoExibeMsg asks.
    if (!tratado)
        TrazAplicacaoFrente();
}
