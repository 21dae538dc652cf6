/*
 * Supplies the behaviour a fiscal printer driver falls back on: reads that answer with a neutral
 * value, commands that throw as not implemented, and some complete procedures built on top of
 * those two. The constructor takes the communication device from its TZIVoECF owner, and Ativar
 * and Desativar open and close it while keeping fpAtivo and fpEstado in step. The tables of rates,
 * payment forms, receipts, reports, units and non-taxed totalisers are loaded on first access,
 * then searched by index or description. The Z data is gathered from these reads and tables into
 * one shared TZIVoECFDadosRZ, so it is only as complete as the driver's own versions make it.
 */
#include "ZIVoECFClass.h"
#include "ZIVoECFClassInterno.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFModelos.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QObject>

#include <algorithm>
#include <iterator>

// ---------------------------------------------------------------------------
// Driver base

namespace {
// One text shared by every driver object in the process. It is built on first use, so it does not
// depend on the order in which static objects are initialised, and it is returned by reference so
// the setter can write through it.
QString& RodapeNaoImplementado()
{
    static QString Texto;
    return Texto;
}

Q_LOGGING_CATEGORY(lcDadosRZ, "pdv.ecf.dadosrz")

// One reading of the Z data: a failure leaves its item "not informed" and goes on, and
// is logged, so that a counter the printer does not give is not taken for one it gave.
template <class F>
void LeItemZ(const char* Item, F&& Leitura)
{
    // The assignment sits inside Leitura, after the read, so a read that throws leaves the item as
    // Clear() left it. Only Exception is caught: anything of another type leaves the whole
    // collection.
    try {
        Leitura();
    } catch (const Exception& e) {
        qCWarning(lcDadosRZ).noquote() << "Dados da Redução Z:" << Item << "não lido:" << e.Message();
    }
}
}  // namespace

// The %d and %s marks in the message texts are printf style. QString::arg looks for %1, %2 and so
// on, and would not fill them.
TZIVoECFClass::TZIVoECFClass(QObject* AOwner)
    : fpOwner(AOwner),
      fpMsgAguarde(QStringLiteral("Aguardando a resposta da Impressora: %d segundos")),
      fpMsgTrabalhando(QStringLiteral("Impressora está trabalhando")),
      fpMsgRelatorio(QStringLiteral("Imprimindo %s  %dª Via ")),
      fpMsgPausaRelatorio(QStringLiteral("Destaque a %dª via, <ENTER> proxima, %d seg."))
{
    // Two kinds of owner are accepted. A TZIVoECF lends its device, which is first put back to
    // default values; an IZIVoECFVirtual gives none, which is why the methods below test fpDevice
    // before using it. Any other owner, null included, makes the construction fail.
    if (auto* ecf = qobject_cast<TZIVoECF*>(AOwner)) {
        fpDevice = ecf->Device();
        fpDevice->SetDefaultValues();
    } else if (!dynamic_cast<IZIVoECFVirtual*>(AOwner))
        throw EZIVoECFErro(QStringLiteral("Essa Classe deve ser instanciada por TZIVoECF"));
    // Placeholder name, kept until AplicaConfigModelo finds the model's configuration.
    fpModeloStr = QStringLiteral("Não Definido");
    fpDadosReducaoZClass = std::make_unique<TZIVoECFDadosRZ>();
    fpConsumidor = std::make_unique<TZIVoECFConsumidor>();
    fpInfoRodapeCupom = std::make_unique<TZIVoECFRodape>();
}

TZIVoECFClass::~TZIVoECFClass()
{
    // Only the base part is left here: model drivers that need more undo it in their own destructor.
    try {
        // The qualified call runs this class's version whatever the driver overrides. An exception
        // is swallowed because one that left a destructor would end the program.
        TZIVoECFClass::Desativar();
    } catch (...) {
    }
    // The pointer is only dropped, not deleted, because the device came from the owner component.
    fpDevice = nullptr;
}

QString TZIVoECFClass::RodapeErroNaoImplementado() { return RodapeNaoImplementado(); }

void TZIVoECFClass::SetRodapeErroNaoImplementado(const QString& Texto) { RodapeNaoImplementado() = Texto; }

// Never returns, which is why functions with a result, such as DadosUltimaReducaoZ, can consist of
// this call alone. The footer is appended after arg() has run, so a percent mark inside it is not
// taken for a placeholder.
void TZIVoECFClass::ErroNaoImplementado(const QString& Operacao)
{
    throw EZIVoECFCMDInvalido(QStringLiteral("Procedure: %1 \r\n não implementada para a Impressora: %2")
                                  .arg(Operacao, ModeloStr()) +
                              RodapeNaoImplementado());
}

void TZIVoECFClass::AplicaConfigModelo(TZIVoECFModelo Modelo)
{
    // A model without a configuration leaves every setting as it was, including the placeholder
    // name; no error is raised.
    const TZIVoECFConfigModelo* c = ConfigModeloECF(Modelo);
    if (!c)
        return;
    fpModeloStr = c->ModeloStr;
    fpRFDID = c->RFDID;
    fpColunas = c->Colunas;
    fpMFD = c->MFD;
    SetDecimaisPreco(c->DecimaisPreco);
    SetDecimaisQtd(c->DecimaisQtd);
    // The communication settings belong to the device, so a driver without one takes over only the
    // model data above.
    if (fpDevice) {
        fpDevice->SetHandShake(c->HandShake);
        fpDevice->SetHardFlow(c->HardFlow);
        fpDevice->SetBaud(c->Baud);
    }
}

// Gives the component only while its current driver is this very object. A driver that the
// component has replaced, or that has no component, gets null, so callers must test the result.
TZIVoECF* TZIVoECFClass::ComponenteAtual() const
{
    TZIVoECF* c = ObterComponenteECF(this);
    return c && c->ECF() == this ? c : nullptr;
}

// Guarantees a closing backslash so that a file name can be appended directly: "C:\dll" becomes
// "C:\dll\". An empty path stays empty, since a lone backslash would point to the root of the
// drive.
QString TZIVoECFClass::PathDLL() const
{
    QString p = Trim(fpPathDLL);
    if (!p.isEmpty() && !p.endsWith(u'\\'))
        p += u'\\';
    return p;
}

// The device holds the time-out, so without a device it reads as 0 and SetTimeOut discards the
// value it is given.
int TZIVoECFClass::TimeOut() const { return fpDevice ? fpDevice->TimeOut() : 0; }

void TZIVoECFClass::SetTimeOut(int Segundos)
{
    if (fpDevice)
        fpDevice->SetTimeOut(Segundos);
}

void TZIVoECFClass::SetAtivo(bool Valor)
{
    if (Valor)
        Ativar();
    else
        Desativar();
}

// Starting a new log text also drops the last command and its reply, so they cannot be read as
// belonging to the new one.
void TZIVoECFClass::SetComandoLOG(const QByteArray& Valor)
{
    fpComandoLOG = Valor;
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
}

// The event fires only when the value really changes, so repeated calls with the same value do not
// notify twice. The field is updated first, so a handler that reads it sees the new state.
void TZIVoECFClass::SetAguardandoResposta(bool Valor)
{
    if (Valor == fpAguardandoResposta)
        return;
    fpAguardandoResposta = Valor;
    if (OnAguardandoRespostaChange)
        OnAguardandoRespostaChange(fpOwner);
}

// The command loop (EnviaComando, the reply wait, the wait window and the command log)
// is in ZIVoECFClassComando.cpp.

bool TZIVoECFClass::PortaSerial() const
{
    // A dtInterna device counts as serial too, even when IsSerialPort() denies it. Without a
    // device the answer is false.
    return fpDevice && (fpDevice->IsSerialPort() || fpDevice->DeviceType() == dtInterna);
}

// ---- read accessors

QString TZIVoECFClass::ModeloStr() { return fpModeloStr; }
// The base has no printer clock to ask, so it answers with the program's own time. A driver that
// can read the printer must replace this, or the Z data will carry the program's time.
QDateTime TZIVoECFClass::DataHora() { return Agora(); }
QString TZIVoECFClass::NumCupom() { return QString(); }
QString TZIVoECFClass::NumECF() { return QStringLiteral("001"); }
QString TZIVoECFClass::NumLoja() { return QStringLiteral("001"); }
QString TZIVoECFClass::NumSerie() { return QString(); }
QString TZIVoECFClass::NumSerieMFD() { return QString(); }
QString TZIVoECFClass::NumVersao() { return QString(); }
double TZIVoECFClass::Subtotal() { return 0; }
double TZIVoECFClass::TotalPago() { return 0; }

// Takes the count from the text of a Leitura X. The search runs from the last line up, so the
// lowest match wins, and the label is compared in upper case. The result is empty when no line has
// the label, and an exception from LeituraXSerial reaches the caller.
QString TZIVoECFClass::NumReducoesZRestantes()
{
    QStringList linhas;
    LeituraXSerial(linhas);
    // The number is expected from zero-based column 29 on. The label has 19 characters, so one
    // that starts at column 10 ends at column 28 and the number follows at once. Digits before
    // column 29 are not taken.
    for (qsizetype i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].toUpper().contains(QStringLiteral("REDUÇÕES RESTANTES:")))
            return Trim(SoNumeros(linhas[i].mid(29, 40)));
    return QString();
}

QString TZIVoECFClass::CNPJ() { return QString(); }
QString TZIVoECFClass::IE() { return QString(); }
QString TZIVoECFClass::IM() { return QString(); }
QByteArray TZIVoECFClass::Cliche() { return QByteArray(); }
QString TZIVoECFClass::UsuarioAtual() { return QString(); }

// Finds a date and time in the fiscal memory reading of a single Z, the one NumCRZ() reports.
// Below the "SOFTWARE B" title it walks the version lines and keeps the last of the run. The
// result is a null QDateTime when the title or a version line is missing.
QDateTime TZIVoECFClass::DataHoraSB()
{
    // The fallback of 1 applies only when the counter is not a number. The base value "00000" is
    // one and asks for Z 0.
    const int n = StrToIntDef(NumCRZ(), 1);
    QStringList linhas;
    LeituraMemoriaFiscalSerial(n, n, linhas, false);

    // A version line starts with two digits, a dot, two digits, a dot and two digits, as in
    // "01.00.02". The size test comes first because the indexing below needs eight characters.
    auto ehVersao = [](const QString& l) {
        static const int digitos[] = {0, 1, 3, 4, 6, 7};
        if (l.size() < 8 || l[2] != u'.' || l[5] != u'.')
            return false;
        return std::all_of(std::begin(digitos), std::end(digitos), [&](int i) { return l[i].isDigit(); });
    };
    qsizetype i = 0;
    while (i < linhas.size() && !linhas[i].contains(QStringLiteral("SOFTWARE B")))
        ++i;
    QString resposta;
    // The first ++i steps over the title line. When the title was not found, i is already at the
    // end, so the loop does not run and the answer stays empty.
    for (++i; i < linhas.size(); ++i) {
        const QString l = Trim(linhas[i]);
        if (l.isEmpty())
            continue;
        // Blank lines are skipped, but the first line of another form ends the run, so
        // version-like text further down is not picked up.
        if (!ehVersao(l))
            break;
        resposta = l;
    }
    if (resposta.isEmpty())
        return QDateTime();
    // Both parts are located by their first separator, two characters back. In "01.00.02
    // 15/03/2012 10:20:30" the first slash is at 11, so ten characters from 9 give the date; the
    // first colon is at 22, so eight characters from 20 give the time. The max() keeps the start
    // at 0 when the separator is missing.
    const QString data = resposta.mid(std::max<qsizetype>(resposta.indexOf(u'/') - 2, 0), 10);
    const QString hora = resposta.mid(std::max<qsizetype>(resposta.indexOf(u':') - 2, 0), 8);
    return StrToDateTime(data + u' ' + hora);
}

QString TZIVoECFClass::SubModeloECF() { return QString(); }
QString TZIVoECFClass::PAF() { return QString(); }
QDateTime TZIVoECFClass::DataMovimento() { return Agora(); }
QDateTime TZIVoECFClass::DataHoraUltimaReducaoZ() { return QDateTime(); }
double TZIVoECFClass::GrandeTotal() { return 0; }
QString TZIVoECFClass::NumCRO() { return QStringLiteral("001"); }
QString TZIVoECFClass::NumCCF() { return QString(); }
QString TZIVoECFClass::NumGNF() { return QString(); }
QString TZIVoECFClass::NumGRG() { return QString(); }
QString TZIVoECFClass::NumCDC() { return QString(); }
QString TZIVoECFClass::NumCFC() { return QString(); }
QString TZIVoECFClass::NumGNFC() { return QString(); }
QString TZIVoECFClass::NumCRZ() { return QStringLiteral("00000"); }
QString TZIVoECFClass::NumCFD() { return QString(); }
QString TZIVoECFClass::NumNCN() { return QString(); }
QString TZIVoECFClass::NumCCDC() { return QString(); }
double TZIVoECFClass::VendaBruta() { return 0; }
double TZIVoECFClass::TotalTroco() { return 0; }
double TZIVoECFClass::TotalAcrescimos() { return 0; }
double TZIVoECFClass::TotalCancelamentos() { return 0; }
double TZIVoECFClass::TotalCancelamentosEmAberto() { return 0; }
double TZIVoECFClass::TotalDescontos() { return 0; }
double TZIVoECFClass::TotalSubstituicaoTributaria() { return 0; }
double TZIVoECFClass::TotalNaoTributado() { return 0; }
double TZIVoECFClass::TotalIsencao() { return 0; }

// Reads the totals again and adds them up. When a read throws an Exception, as the base
// LerTotaisComprovanteNaoFiscal does, the answer is 0 and the caller sees no error.
double TZIVoECFClass::TotalNaoFiscal()
{
    try {
        LerTotaisComprovanteNaoFiscal();
        double total = 0;
        if (TZIVoECFComprovantesNaoFiscais* lista = ComprovantesNaoFiscais())
            for (const TZIVoECFComprovanteNaoFiscal* c : *lista)
                total += c->Total();
        return total;
    } catch (const Exception&) {
        return 0;
    }
}

double TZIVoECFClass::TotalAcrescimosISSQN() { return 0; }
double TZIVoECFClass::TotalCancelamentosISSQN() { return 0; }
double TZIVoECFClass::TotalCancelamentosEmAbertoISSQN() { return 0; }
double TZIVoECFClass::TotalDescontosISSQN() { return 0; }
double TZIVoECFClass::TotalIsencaoISSQN() { return 0; }
double TZIVoECFClass::TotalNaoTributadoISSQN() { return 0; }
double TZIVoECFClass::TotalSubstituicaoTributariaISSQN() { return 0; }
double TZIVoECFClass::TotalAcrescimosOPNF() { return 0; }
double TZIVoECFClass::TotalCancelamentosOPNF() { return 0; }
double TZIVoECFClass::TotalDescontosOPNF() { return 0; }
QString TZIVoECFClass::NumCOOInicial() { return QString(); }
int TZIVoECFClass::NumUltItem() { return 0; }
QString TZIVoECFClass::DadosUltimaReducaoZ() { ErroNaoImplementado(QStringLiteral("DadosUltimaReducaoZ")); }

// Can serve only the last Z. DadosUltimaReducaoZ must run first, because the CRZ compared below is
// the one it leaves in the shared data object. Asking for Z 41 when the last is 42 throws instead
// of returning the data of the wrong day.
QString TZIVoECFClass::DadosReducaoZCRZ(int CRZ)
{
    const QString texto = DadosUltimaReducaoZ();
    if (DadosReducaoZClass()->CRZ != CRZ)
        throw EZIVoECFCMDInvalido(
            QStringLiteral("A impressora %1 não informa os dados da Redução Z %2 (a última é a %3)")
                .arg(ModeloStr())
                .arg(CRZ)
                .arg(DadosReducaoZClass()->CRZ));
    return texto;
}

void TZIVoECFClass::PrepararDadosReducaoZ()
{
    TZIVoECFDadosRZ& z = *fpDadosReducaoZClass;
    // Clearing first matters because the object is reused: an item that cannot be read now must
    // not show the value of an earlier Z.
    z.Clear();
    // Each item has its own LeItemZ, so one that fails costs only itself and the rest are still
    // read.
    LeItemZ("DataHora", [&] { z.DataDaImpressora = PELO_COMPONENTE(DataHora()); });
    LeItemZ("NumSerie", [&] { z.NumeroDeSerie = PELO_COMPONENTE(NumSerie()); });
    LeItemZ("NumSerieMFD", [&] { z.NumeroDeSerieMFD = PELO_COMPONENTE(NumSerieMFD()); });
    LeItemZ("NumECF", [&] { z.NumeroDoECF = PELO_COMPONENTE(NumECF()); });
    LeItemZ("NumLoja", [&] { z.NumeroDaLoja = PELO_COMPONENTE(NumLoja()); });
}

// Collects the data from the driver's current reads, one item at a time, then lets the data object
// work out its derived values and build the text. Failed items do not stop it, so a returned text
// does not prove that every counter was read; the log tells which were not.
QString TZIVoECFClass::DadosReducaoZ()
{
    TZIVoECFDadosRZ& z = *fpDadosReducaoZClass;
    PrepararDadosReducaoZ();
    // For the counters that use this, a text that is not a number counts as 0, as the empty text
    // of the base reads does. This differs from a read that throws, which leaves the cleared value
    // in place.
    auto inteiro = [](const QString& Texto) { return StrToIntDef(Texto, 0); };

    LeItemZ("DataMovimento", [&] { z.SetDataDoMovimento(PELO_COMPONENTE(DataMovimento())); });
    LeItemZ("NumCOOInicial", [&] { z.NumeroCOOInicial = PELO_COMPONENTE(NumCOOInicial()); });
    LeItemZ("NumCupom", [&] { z.COO = inteiro(PELO_COMPONENTE(NumCupom())); });
    LeItemZ("NumGNF", [&] { z.GNF = inteiro(PELO_COMPONENTE(NumGNF())); });
    LeItemZ("NumCRO", [&] { z.CRO = inteiro(PELO_COMPONENTE(NumCRO())); });
    // The Z counter numbers the program's records of each Z: a text that is no number
    // leaves it unread, never 0.
    LeItemZ("NumCRZ", [&] {
        // Spaces around the number are accepted and leading zeros are read as decimal, so " 0123 "
        // gives 123. An empty text fails the conversion and throws, which LeItemZ turns into a log
        // entry with z.CRZ left unassigned.
        const QString crz = PELO_COMPONENTE(NumCRZ()).trimmed();
        bool ok = false;
        const int n = crz.toInt(&ok);
        if (!ok)
            throw EZIVoECFErro(QStringLiteral("contador de Reduções Z \"%1\" não é um número").arg(crz));
        z.CRZ = n;
    });
    LeItemZ("NumCCF", [&] { z.CCF = inteiro(PELO_COMPONENTE(NumCCF())); });
    LeItemZ("NumCDC", [&] { z.CDC = inteiro(PELO_COMPONENTE(NumCDC())); });
    LeItemZ("NumCFC", [&] { z.CFC = inteiro(PELO_COMPONENTE(NumCFC())); });
    LeItemZ("NumGRG", [&] { z.GRG = inteiro(PELO_COMPONENTE(NumGRG())); });
    LeItemZ("NumGNFC", [&] { z.GNFC = inteiro(PELO_COMPONENTE(NumGNFC())); });
    LeItemZ("NumCFD", [&] { z.CFD = inteiro(PELO_COMPONENTE(NumCFD())); });
    LeItemZ("NumNCN", [&] { z.NCN = inteiro(PELO_COMPONENTE(NumNCN())); });
    LeItemZ("NumCCDC", [&] { z.CCDC = inteiro(PELO_COMPONENTE(NumCCDC())); });

    LeItemZ("GrandeTotal", [&] { z.ValorGrandeTotal = PELO_COMPONENTE(GrandeTotal()); });
    LeItemZ("VendaBruta", [&] { z.ValorVendaBruta = PELO_COMPONENTE(VendaBruta()); });
    LeItemZ("TotalCancelamentos", [&] {
        // The sum is assigned only when both reads succeed. If either throws, the item stays not
        // informed instead of holding half of the amount.
        z.CancelamentoICMS = PELO_COMPONENTE(TotalCancelamentos()) + PELO_COMPONENTE(TotalCancelamentosEmAberto());
    });
    LeItemZ("TotalDescontos", [&] { z.DescontoICMS = PELO_COMPONENTE(TotalDescontos()); });
    LeItemZ("TotalAcrescimos", [&] { z.AcrescimoICMS = PELO_COMPONENTE(TotalAcrescimos()); });
    LeItemZ("TotalCancelamentosISSQN", [&] {
        z.CancelamentoISSQN =
            PELO_COMPONENTE(TotalCancelamentosISSQN()) + PELO_COMPONENTE(TotalCancelamentosEmAbertoISSQN());
    });
    LeItemZ("TotalDescontosISSQN", [&] { z.DescontoISSQN = PELO_COMPONENTE(TotalDescontosISSQN()); });
    LeItemZ("TotalAcrescimosISSQN", [&] { z.AcrescimoISSQN = PELO_COMPONENTE(TotalAcrescimosISSQN()); });
    LeItemZ("TotalCancelamentosOPNF", [&] { z.CancelamentoOPNF = PELO_COMPONENTE(TotalCancelamentosOPNF()); });
    LeItemZ("TotalDescontosOPNF", [&] { z.DescontoOPNF = PELO_COMPONENTE(TotalDescontosOPNF()); });
    LeItemZ("TotalAcrescimosOPNF", [&] { z.AcrescimoOPNF = PELO_COMPONENTE(TotalAcrescimosOPNF()); });

    LeItemZ("CarregaAliquotas", [&] {
        // The table is loaded again before its totals are read, so the totals go into fresh rows.
        // If reading the totals throws, the loop is not reached and no rate is copied, rather than
        // rates without valid totals.
        PELO_COMPONENTE(CarregaAliquotas());
        PELO_COMPONENTE(LerTotaisAliquota());
        if (TZIVoECFAliquotas* lista = Aliquotas())
            for (const TZIVoECFAliquota* a : *lista) {
                const QString indice = a->Indice();
                const bool soDigitos = !indice.isEmpty() && SoNumeros(indice) == indice;
                // A rate of zero is kept only when its index is made of digits alone. An index
                // "05" at 0% goes in, while "F1" or an empty index at 0% is left out.
                if (a->Aliquota() > 0 || soDigitos) {
                    // The Z data receives its own copy, because the driver's table is thrown away
                    // at the next CarregaAliquotas.
                    auto* copia = new TZIVoECFAliquota;
                    copia->Assign(*a);
                    z.AdicionaAliquota(copia);
                }
            }
    });

    LeItemZ("TotalSubstituicaoTributaria", [&] { z.SubstituicaoTributariaICMS = PELO_COMPONENTE(TotalSubstituicaoTributaria()); });
    LeItemZ("TotalIsencao", [&] { z.IsentoICMS = PELO_COMPONENTE(TotalIsencao()); });
    LeItemZ("TotalNaoTributado", [&] { z.NaoTributadoICMS = PELO_COMPONENTE(TotalNaoTributado()); });
    LeItemZ("TotalSubstituicaoTributariaISSQN", [&] { z.SubstituicaoTributariaISSQN = PELO_COMPONENTE(TotalSubstituicaoTributariaISSQN()); });
    LeItemZ("TotalIsencaoISSQN", [&] { z.IsentoISSQN = PELO_COMPONENTE(TotalIsencaoISSQN()); });
    LeItemZ("TotalNaoTributadoISSQN", [&] { z.NaoTributadoISSQN = PELO_COMPONENTE(TotalNaoTributadoISSQN()); });

    LeItemZ("CarregaComprovantesNaoFiscais", [&] {
        // Follows the same order as the rates: load, read totals, copy. Every row is taken here,
        // including those with a zero total.
        PELO_COMPONENTE(CarregaComprovantesNaoFiscais());
        PELO_COMPONENTE(LerTotaisComprovanteNaoFiscal());
        if (TZIVoECFComprovantesNaoFiscais* lista = ComprovantesNaoFiscais())
            for (const TZIVoECFComprovanteNaoFiscal* c : *lista) {
                auto* copia = new TZIVoECFComprovanteNaoFiscal;
                copia->Assign(*c);
                z.TotalizadoresNaoFiscais()->Add(copia);
            }
    });
    // TotalNaoFiscal handles an Exception from its own reads by answering 0, so such a failure
    // stores 0 here and is not logged.
    LeItemZ("TotalNaoFiscal", [&] { z.TotalOperacaoNaoFiscal = PELO_COMPONENTE(TotalNaoFiscal()); });

    LeItemZ("CarregaRelatoriosGerenciais", [&] {
        // Only the table is loaded for the reports. LerTotaisRelatoriosGerenciais is not called,
        // so the rows carry whatever the load itself put in them.
        PELO_COMPONENTE(CarregaRelatoriosGerenciais());
        if (TZIVoECFRelatoriosGerenciais* lista = RelatoriosGerenciais())
            for (const TZIVoECFRelatorioGerencial* r : *lista) {
                auto* copia = new TZIVoECFRelatorioGerencial;
                copia->Assign(*r);
                z.RelatorioGerencial()->Add(copia);
            }
    });

    LeItemZ("CarregaFormasPagamento", [&] {
        // Rows are copied only after both the table and its totals were obtained, so a driver
        // without LerTotaisFormaPagamento yields no payment forms here.
        PELO_COMPONENTE(CarregaFormasPagamento());
        PELO_COMPONENTE(LerTotaisFormaPagamento());
        if (TZIVoECFFormasPagamento* lista = FormasPagamento())
            for (const TZIVoECFFormaPagamento* f : *lista) {
                auto* copia = new TZIVoECFFormaPagamento;
                copia->Assign(*f);
                z.MeiosDePagamento()->Add(copia);
            }
    });
    LeItemZ("TotalTroco", [&] { z.TotalTroco = TotalTroco(); });

    // Must stay after the last read, since the derived values can only rest on what has been
    // gathered by then. The text is built last for the same reason.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}

// Answers with the remembered state and does not ask the printer. In this base it changes only in
// Ativar and Desativar.
TZIVoECFEstado TZIVoECFClass::Estado() { return fpEstado; }
bool TZIVoECFClass::GavetaAberta() { return false; }
bool TZIVoECFClass::PoucoPapel() { return false; }
bool TZIVoECFClass::HorarioVerao() { return false; }
bool TZIVoECFClass::Arredonda() { return false; }
bool TZIVoECFClass::ChequePronto() { return true; }
// The answer depends on IM() holding something other than blanks. The base IM() is empty, so it is
// false until a driver supplies that text.
bool TZIVoECFClass::ParamDescontoISSQN() { return !Trim(IM()).isEmpty(); }
TZIVoECFTipoDocumento TZIVoECFClass::TipoUltimoDocumento() { return docNenhum; }
// An absent value is different from an empty list: it says nothing about the payments, while an
// empty list would say there were none.
std::optional<QList<std::pair<QString, double>>> TZIVoECFClass::PagamentosUltimoCupom() { return std::nullopt; }
void TZIVoECFClass::SetDecimaisPreco(int Valor) { fpDecimaisPreco = Valor; }
void TZIVoECFClass::SetDecimaisQtd(int Valor) { fpDecimaisQtd = Valor; }

// ---- operations

QByteArray TZIVoECFClass::EnviaComando_ECF(const QByteArray& cmd)
{
    Q_UNUSED(cmd);
    ErroNaoImplementado(QStringLiteral("EnviaComando_ECF"));
}

// A driver whose command loop waits for a reply has to supply this test itself; the base cannot
// know where a reply ends, so it throws.
bool TZIVoECFClass::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    Q_UNUSED(Retorno);
    Q_UNUSED(TempoLimite);
    throw EZIVoECFErro(QStringLiteral("Erro Function VerificaFimLeitura não implementada em %1 ").arg(ModeloStr()));
}

// Takes the printer being on line as the sign that printing has ended. The time limit is left as
// it came, so this version never extends the wait.
bool TZIVoECFClass::VerificaFimImpressao(QDateTime& TempoLimite)
{
    Q_UNUSED(TempoLimite);
    return EmLinha(1);
}

// Does nothing when already active. The device is opened before fpAtivo is set, so if opening
// throws, the driver still counts as inactive and the call can be repeated.
void TZIVoECFClass::Ativar()
{
    if (fpAtivo)
        return;
    if (fpDevice) {
        const QString regua(80, u'-');
        const QString banner = QStringLiteral("\r\n") + regua + QStringLiteral("\r\n") + QStringLiteral("ATIVAR - ") +
                               FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Agora()) +
                               QStringLiteral(" - Modelo: ") + ModeloStr() + QStringLiteral(" - Porta: ") +
                               fpDevice->Porta() + QStringLiteral(" - TimeOut: ") + QString::number(TimeOut()) +
                               QStringLiteral("\r\n") + QStringLiteral("         Device: ") +
                               fpDevice->DeviceToString() + QStringLiteral("\r\n") + regua + QStringLiteral("\r\n");
        // Written before the device is opened, so an attempt that fails still leaves the model,
        // port and time-out in the log.
        GravaLog(CodificaPagina(banner, cpSistema), false);
        fpDevice->Ativar();
    }
    // An open port says nothing about the printer itself, so the state is unknown until a driver
    // finds it out.
    fpEstado = estDesconhecido;
    fpAtivo = true;
}

// May be called at any time, also when inactive: the wait flags and the state are reset in each
// case, and only the device part depends on fpAtivo. If closing the device throws, fpAtivo stays
// true, so a later call tries to close it again.
void TZIVoECFClass::Desativar()
{
    SetAguardandoResposta(false);
    fpAguardaImpressao = false;
    fpEstado = estNaoInicializada;
    if (fpAtivo) {
        if (fpDevice)
            fpDevice->Desativar();
        fpAtivo = false;
    }
}

// ---- tables

void TZIVoECFClass::CarregaAliquotas() { fpAliquotas = std::make_unique<TZIVoECFAliquotas>(); }
void TZIVoECFClass::LerTotaisAliquota() { ErroNaoImplementado(QStringLiteral("LerTotaisAliquota")); }

// Looks up a rate by value and, optionally, by type. Any type other than T or S means either one,
// so 18 with a blank type returns the first 18% row, whether T or S. The result is null when
// nothing matches.
TZIVoECFAliquota* TZIVoECFClass::AchaICMSAliquota(double Aliquota, QChar Tipo)
{
    TZIVoECFAliquotas* lista = Aliquotas();
    if (!lista)
        return nullptr;
    const QChar tipo = Tipo == u'T' || Tipo == u'S' ? Tipo : QChar(u' ');
    // Both sides go through the same rounding to two decimals, which makes the == on doubles
    // dependable: 17.999 becomes 18.00 and finds the 18% rate.
    const double procurada = ArredondaDecimais(Aliquota, 2, raMeioAcima);
    for (TZIVoECFAliquota* a : *lista)
        if (ArredondaDecimais(a->Aliquota(), 2, raMeioAcima) == procurada && (tipo == u' ' || tipo == a->Tipo()))
            return a;
    return nullptr;
}

// Understands a rate written as text and rewrites that text in place. "F", "I" and "N" forms
// become a totaliser code and return null, so null with no exception is a normal result. "T01" or
// "S01" looks up index "01". Anything else is read as a number with an optional T or S at the end,
// such as "18T".
TZIVoECFAliquota* TZIVoECFClass::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QString invalida = QStringLiteral("Aliquota inválida: ");
    if (AliquotaICMS.isEmpty())
        throw EZIVoECFCMDInvalido(invalida);

    // The totaliser number in position i: 1 when missing or not a digit, held between 1 and 3.
    auto numero = [&](qsizetype i) {
        // With "F" the number is missing and becomes 1; "F0" is raised to 1 and "F7" lowered to 3.
        int n = i < AliquotaICMS.size() && AliquotaICMS[i].isDigit() ? AliquotaICMS[i].digitValue() : 1;
        return QString::number(std::clamp(n, 1, 3));
    };
    // A non-taxed totaliser: the text rewritten to its code, which must exist.
    auto totalizador = [&](const QString& Codigo) -> TZIVoECFAliquota* {
        AliquotaICMS = Codigo;
        // The code must be in the loaded table. The base table has only codes that end in 1, so
        // "F2" is refused there, and "FS1" is accepted only when MFD() is true.
        if (!AchaTotalizadorNaoTributadoIndice(AliquotaICMS))
            throw EZIVoECFCMDInvalido(invalida + AliquotaICMS);
        return nullptr;
    };

    const QChar c0 = AliquotaICMS[0];
    // A one-letter text gives a null character here, which matches none of the letters tested
    // below.
    const QChar c1 = AliquotaICMS.size() > 1 ? AliquotaICMS[1] : QChar();
    TZIVoECFAliquota* aliquota = nullptr;
    if (c0 == u'F' || c0 == u'I' || c0 == u'N') {
        // The service form has its number one place further on: "NS2" reads position 2, while "N2"
        // reads position 1.
        if (c1 == u'S')
            return totalizador(QString(c0) + u'S' + numero(2));
        return totalizador(QString(c0) + numero(1));
    } else if (c0 == u'S') {
        // The inverted spelling is accepted and put in order, so "SI2" becomes "IS2". This must be
        // tested before the plain S case, which would otherwise look for an index "I2".
        if (c1 == u'I' || c1 == u'N' || c1 == u'F')
            return totalizador(QString(c1) + u'S' + numero(2));
        // The letter is removed and the rest is searched as an index; the type of the row found is
        // not compared with it. When the index does not exist, the result is null without an
        // exception and the text stays without its letter.
        AliquotaICMS.remove(0, 1);
        aliquota = AchaICMSIndice(AliquotaICMS);
    } else if (c0 == u'T') {
        AliquotaICMS.remove(0, 1);
        aliquota = AchaICMSIndice(AliquotaICMS);
    } else {
        QString valor = AliquotaICMS;
        QChar tipo = u' ';
        // The closing letter narrows the search to that type: "5S" looks for a 5% rate of type S,
        // while "5" accepts either type.
        if (valor.endsWith(u'T') || valor.endsWith(u'S')) {
            tipo = valor.back();
            valor.chop(1);
        }
        double v = 0;
        if (!TryStrToFloat(valor, v))
            throw EZIVoECFCMDInvalido(invalida + AliquotaICMS);
        aliquota = AchaICMSAliquota(v, tipo);
        // Unlike the index forms, a value that matches no rate is an error, so the caller never
        // goes on with a number the printer has no totaliser for.
        if (!aliquota)
            throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota não encontrada: ") + AliquotaICMS);
    }
    // The caller gets the printer's index back in its own variable, whichever form it wrote: "18T"
    // ends up as the index of that row.
    if (aliquota)
        AliquotaICMS = aliquota->Indice();
    return aliquota;
}

// Case is ignored here, while AchaIndice, used for the other tables, needs an exact match.
TZIVoECFAliquota* TZIVoECFClass::AchaICMSIndice(const QString& Indice)
{
    if (TZIVoECFAliquotas* lista = Aliquotas())
        for (TZIVoECFAliquota* a : *lista)
            if (a->Indice().compare(Indice, Qt::CaseInsensitive) == 0)
                return a;
    return nullptr;
}

void TZIVoECFClass::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    ErroNaoImplementado(QStringLiteral("ProgramaAliquota"));
}

void TZIVoECFClass::CarregaTotalizadoresNaoTributados()
{
    // The table is built apart and put in place at the end, so a failure on the way leaves the
    // former table untouched.
    auto lista = std::make_unique<TZIVoECFTotalizadoresNaoTributados>();
    auto novo = [&](const char* Indice, QChar Tipo) {
        TZIVoECFTotalizadorNaoTributado* t = lista->New();
        t->SetIndice(QLatin1String(Indice));
        t->SetTipo(Tipo);
    };
    novo("F1", u'T');
    novo("I1", u'T');
    novo("N1", u'T');
    // The service totalisers exist only when MFD() is true, so AchaICMSAliquota refuses codes such
    // as "IS1" on other models.
    if (MFD()) {
        novo("FS1", u'S');
        novo("IS1", u'S');
        novo("NS1", u'S');
    }
    fpTotalizadoresNaoTributados = std::move(lista);
}

// Fills the stored totals by matching each index with its read. Rows with an index other than the
// six below keep the total they had. A read that throws ends the pass, with the earlier rows
// already updated.
void TZIVoECFClass::LerTotaisTotalizadoresNaoTributados()
{
    TZIVoECFTotalizadoresNaoTributados* lista = TotalizadoresNaoTributados();
    if (!lista)
        return;
    for (TZIVoECFTotalizadorNaoTributado* t : *lista) {
        const QString i = t->Indice();
        if (i == QLatin1String("F1"))
            t->SetTotal(TotalSubstituicaoTributaria());
        else if (i == QLatin1String("I1"))
            t->SetTotal(TotalIsencao());
        else if (i == QLatin1String("N1"))
            t->SetTotal(TotalNaoTributado());
        else if (i == QLatin1String("FS1"))
            t->SetTotal(TotalSubstituicaoTributariaISSQN());
        else if (i == QLatin1String("IS1"))
            t->SetTotal(TotalIsencaoISSQN());
        else if (i == QLatin1String("NS1"))
            t->SetTotal(TotalNaoTributadoISSQN());
    }
}

TZIVoECFTotalizadorNaoTributado* TZIVoECFClass::AchaTotalizadorNaoTributadoIndice(const QString& Indice)
{
    if (TZIVoECFTotalizadoresNaoTributados* lista = TotalizadoresNaoTributados())
        for (TZIVoECFTotalizadorNaoTributado* t : *lista)
            if (t->Indice().compare(Indice, Qt::CaseInsensitive) == 0)
                return t;
    return nullptr;
}

// Puts an empty table in place. Since the pointer is then no longer null, the accessor does not
// load again on its own. The former table is destroyed, so pointers to it must not be used after a
// load.
void TZIVoECFClass::CarregaFormasPagamento() { fpFormasPagamento = std::make_unique<TZIVoECFFormasPagamento>(); }
void TZIVoECFClass::LerTotaisFormaPagamento() { ErroNaoImplementado(QStringLiteral("LerTotaisFormaPagamento")); }

namespace {
// The description search: Descricao without trailing blanks, with accents and case
// treated as asked, compared with each row's description treated alike (cut to the
// same length when not exact). The first match, or null.
template <class Lista>
auto AchaDescricao(Lista* L, const QString& Descricao, bool BuscaExata, bool IgnorarCase, bool IgnorarAcentos)
    -> decltype(L->Objects(0))
{
    if (!L)
        return nullptr;
    auto trata = [&](QString t) {
        if (IgnorarAcentos)
            t = TiraAcentos(t);
        if (IgnorarCase)
            t = t.toUpper();
        return t;
    };
    // The wanted text is treated once, outside the loop; its length then sets where each row is
    // cut.
    const QString procurada = trata(TrimRight(Descricao));
    for (auto* item : *L) {
        QString d = TrimRight(item->Descricao());
        // Turns the comparison into "starts with": "cart" with case ignored cuts "Cartao" to
        // "Cart", and both become "CART". An empty search text cuts every row to nothing and so
        // matches the first one.
        if (!BuscaExata)
            d = d.left(procurada.size());
        if (trata(d) == procurada)
            return item;
    }
    return nullptr;
}

// Exact, case-sensitive comparison; the first row wins. The return type follows the list's own
// element type, so one template serves the different tables. A null list gives null.
template <class Lista>
auto AchaIndice(Lista* L, const QString& Indice) -> decltype(L->Objects(0))
{
    if (L)
        for (auto* item : *L)
            if (item->Indice() == Indice)
                return item;
    return nullptr;
}
}  // namespace

// Of the searches built on AchaDescricao, this is the only one that lets the caller ignore
// accents; the report and receipt searches always treat them as significant.
TZIVoECFFormaPagamento* TZIVoECFClass::AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                         bool IgnorarAcentos)
{
    return AchaDescricao(FormasPagamento(), Descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}

TZIVoECFFormaPagamento* TZIVoECFClass::AchaFPGIndice(const QString& Indice)
{
    return AchaIndice(FormasPagamento(), Indice);
}

void TZIVoECFClass::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    ErroNaoImplementado(QStringLiteral("ProgramaFormaPagamento"));
}

void TZIVoECFClass::CarregaRelatoriosGerenciais()
{
    fpRelatoriosGerenciais = std::make_unique<TZIVoECFRelatoriosGerenciais>();
}

void TZIVoECFClass::LerTotaisRelatoriosGerenciais()
{
    ErroNaoImplementado(QStringLiteral("LerTotaisRelatoriosGerenciais"));
}

TZIVoECFRelatorioGerencial* TZIVoECFClass::AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase)
{
    return AchaDescricao(RelatoriosGerenciais(), Descricao, BuscaExata, IgnorarCase, false);
}

TZIVoECFRelatorioGerencial* TZIVoECFClass::AchaRGIndice(const QString& Indice)
{
    return AchaIndice(RelatoriosGerenciais(), Indice);
}

void TZIVoECFClass::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    ErroNaoImplementado(QStringLiteral("ProgramaRelatóriosGerenciais"));
}

void TZIVoECFClass::CarregaComprovantesNaoFiscais()
{
    fpComprovantesNaoFiscais = std::make_unique<TZIVoECFComprovantesNaoFiscais>();
}

void TZIVoECFClass::LerTotaisComprovanteNaoFiscal()
{
    ErroNaoImplementado(QStringLiteral("LerTotaisComprovanteNaoFiscal"));
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFClass::AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                               bool IgnorarCase)
{
    return AchaDescricao(ComprovantesNaoFiscais(), Descricao, BuscaExata, IgnorarCase, false);
}

TZIVoECFComprovanteNaoFiscal* TZIVoECFClass::AchaCNFIndice(const QString& Indice)
{
    return AchaIndice(ComprovantesNaoFiscais(), Indice);
}

// Goes from a payment form code to the first receipt type linked to it. The code must match
// exactly, and null means that no receipt is linked.
TZIVoECFComprovanteNaoFiscal* TZIVoECFClass::AchaCNFFormaPagamento(const QString& CodFPG)
{
    if (TZIVoECFComprovantesNaoFiscais* lista = ComprovantesNaoFiscais())
        for (TZIVoECFComprovanteNaoFiscal* c : *lista)
            if (c->FormaPagamento() == CodFPG)
                return c;
    return nullptr;
}

void TZIVoECFClass::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    ErroNaoImplementado(QStringLiteral("ProgramaComprovanteNaoFiscal"));
}

void TZIVoECFClass::CarregaUnidadesMedida() { fpUnidadesMedida = std::make_unique<TZIVoECFUnidadesMedida>(); }

TZIVoECFUnidadeMedida* TZIVoECFClass::AchaUMDDescricao(const QString& Descricao)
{
    // Blanks are removed on both sides and case never counts, so " kg" finds "KG ". The other
    // description searches trim only the end.
    const QString procurada = Trim(Descricao).toUpper();
    if (TZIVoECFUnidadesMedida* lista = UnidadesMedida())
        for (TZIVoECFUnidadeMedida* u : *lista)
            if (Trim(u->Descricao()).toUpper() == procurada)
                return u;
    return nullptr;
}

TZIVoECFUnidadeMedida* TZIVoECFClass::AchaUMDIndice(const QString& Indice)
{
    return AchaIndice(UnidadesMedida(), Indice);
}

void TZIVoECFClass::ProgramaUnidadeMedida(QByteArray& Descricao)
{
    ErroNaoImplementado(QStringLiteral("ProgramaUnidadeMedida"));
}

// Loads the table on first use. The returned pointer still belongs to the driver and holds only
// until the next load. As long as the field stays null, each access tries the load again.
TZIVoECFAliquotas* TZIVoECFClass::Aliquotas()
{
    if (!fpAliquotas)
        PELO_COMPONENTE(CarregaAliquotas());
    return fpAliquotas.get();
}

// The load brings the rows but not their totals; LerTotaisTotalizadoresNaoTributados has to be
// called for those.
TZIVoECFTotalizadoresNaoTributados* TZIVoECFClass::TotalizadoresNaoTributados()
{
    if (!fpTotalizadoresNaoTributados)
        PELO_COMPONENTE(CarregaTotalizadoresNaoTributados());
    return fpTotalizadoresNaoTributados.get();
}

TZIVoECFFormasPagamento* TZIVoECFClass::FormasPagamento()
{
    if (!fpFormasPagamento)
        PELO_COMPONENTE(CarregaFormasPagamento());
    return fpFormasPagamento.get();
}

TZIVoECFRelatoriosGerenciais* TZIVoECFClass::RelatoriosGerenciais()
{
    if (!fpRelatoriosGerenciais)
        PELO_COMPONENTE(CarregaRelatoriosGerenciais());
    return fpRelatoriosGerenciais.get();
}

TZIVoECFComprovantesNaoFiscais* TZIVoECFClass::ComprovantesNaoFiscais()
{
    if (!fpComprovantesNaoFiscais)
        PELO_COMPONENTE(CarregaComprovantesNaoFiscais());
    return fpComprovantesNaoFiscais.get();
}

TZIVoECFUnidadesMedida* TZIVoECFClass::UnidadesMedida()
{
    if (!fpUnidadesMedida)
        PELO_COMPONENTE(CarregaUnidadesMedida());
    return fpUnidadesMedida.get();
}

// Adds the totals of one family of codes. It uses the values already stored in the rows and reads
// nothing from the printer, so LerTotaisTotalizadoresNaoTributados, or the driver's equivalent,
// must have run before.
double TZIVoECFClass::SomaTotalizadorNaoTributadoIndice(const QString& Indice)
{
    const QString prefixo = Indice.toUpper();
    double soma = 0;
    if (TZIVoECFTotalizadoresNaoTributados* lista = TotalizadoresNaoTributados())
        for (const TZIVoECFTotalizadorNaoTributado* t : *lista) {
            const QString i = t->Indice().toUpper();
            if (i.size() > prefixo.size() && i.startsWith(prefixo)) {
                // The character after the prefix must be 1 to 9, which keeps the families apart.
                // With F1 = 10.00, F2 = 5.50 and FS1 = 3.00, "F" gives 15.50 and "FS" gives 3.00.
                const QChar c = i[prefixo.size()];
                if (c >= u'1' && c <= u'9')
                    soma += t->Total();
            }
        }
    // Rounded once, after the sum, so rounding differences of single rows do not add up.
    return ArredondaDecimais(soma, 2, raMeioPar);
}

// ---- printer operations

bool TZIVoECFClass::EmLinha(int lTimeOut) { return fpDevice ? fpDevice->EmLinha(lTimeOut) : true; }

void TZIVoECFClass::AbreCupom() { ErroNaoImplementado(QStringLiteral("AbreCupom")); }

void TZIVoECFClass::AbreBilhetePassagem(const QString&, const QString&, const QString&, const QString&,
                                        const QDateTime&, const QString&, const QString&, TZIVoECFTipoBilhete,
                                        const QString&, const QString&, const QString&, const QString&)
{
    ErroNaoImplementado(QStringLiteral("AbreBilhetePassagem"));
}

void TZIVoECFClass::LegendaInmetroProximoItem() { ErroNaoImplementado(QStringLiteral("LegendaInmetroProximoItem")); }

void TZIVoECFClass::VendeItem(const QString&, const QString&, const QString&, double, double, double, const QString&,
                              const QString&, const QString&, int)
{
    ErroNaoImplementado(QStringLiteral("VendeItem"));
}

void TZIVoECFClass::VendeItemEx(const QString&, const QString&, const QString&, double, double, double,
                                const QString&, const QString&, const QString&, int, const QString&, int, int, QChar,
                                const QString&, const QString&, const QString&, double, int, const QString&, int,
                                double, const QString&, double, double, double, double, const QString&,
                                const QString&, const QString&, int, const QString&, int, double, double, double,
                                double, double, double, int, const QString&, double, double, double, double, double,
                                const QString&, double, double, double, double, double, const QString&)
{
    ErroNaoImplementado(QStringLiteral("VendeItemEx"));
}

void TZIVoECFClass::DescontoAcrescimoItemAnterior(double, const QString&, const QString&, int)
{
    ErroNaoImplementado(QStringLiteral("DescontoAcrescimoItemAnterior"));
}

void TZIVoECFClass::SubtotalizaCupom(double, const QByteArray&) { ErroNaoImplementado(QStringLiteral("SubtotalizaCupom")); }

void TZIVoECFClass::CancelaDescontoAcrescimoSubTotal(QChar)
{
    ErroNaoImplementado(QStringLiteral("CancelaDescontoAcrescimoSubTotal"));
}

void TZIVoECFClass::EfetuaPagamento(const QString&, double, const QByteArray&, bool, int)
{
    ErroNaoImplementado(QStringLiteral("EfetuaPagamento"));
}

void TZIVoECFClass::EstornaPagamento(const QString&, const QString&, double, const QByteArray&)
{
    ErroNaoImplementado(QStringLiteral("EstornaPagamento"));
}

void TZIVoECFClass::FechaCupom(const QByteArray&, int) { ErroNaoImplementado(QStringLiteral("FechaCupom")); }
void TZIVoECFClass::CancelaCupom(int) { ErroNaoImplementado(QStringLiteral("CancelaCupom")); }
void TZIVoECFClass::CancelaItemVendido(int) { ErroNaoImplementado(QStringLiteral("CancelaItemVendido")); }

void TZIVoECFClass::CancelaItemVendidoParcial(int, double)
{
    ErroNaoImplementado(QStringLiteral("CancelaItemVendidoParcial"));
}

void TZIVoECFClass::CancelaDescontoAcrescimoItem(int, const QString&)
{
    ErroNaoImplementado(QStringLiteral("CancelaDescontoAcrescimoItem"));
}

void TZIVoECFClass::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                      const QByteArray& Obs, int IndiceBMP)
{
    using P = TPassoNaoFiscal;
    using F = TFalhaPasso;
    // Opening has its own rule because until it succeeds there is nothing to cancel. From then on
    // a failure must cancel, or the printer would be left with an open receipt that blocks the
    // next sale.
    NaoFiscalPorPassos({{P::Abre, F::Propaga},
                        {P::RegistraItem, F::Cancela},
                        {P::Subtotaliza, F::Cancela},
                        {P::Pagamento, F::Cancela},
                        {P::Fecha, F::Cancela}},
                       CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

void TZIVoECFClass::NaoFiscalIgnorandoSubtotalEPagamento(const QString& CodCNF, double Valor,
                                                         const QString& CodFormaPagto, const QByteArray& Obs,
                                                         int IndiceBMP)
{
    using P = TPassoNaoFiscal;
    using F = TFalhaPasso;
    // For printers where the subtotal and payment steps may be refused: their errors are dropped
    // and the flow goes on. Registering the item and closing still cancel the receipt, so a
    // refused payment that matters shows up at the closing.
    NaoFiscalPorPassos({{P::Abre, F::Propaga},
                        {P::RegistraItem, F::Cancela},
                        {P::Subtotaliza, F::Ignora},
                        {P::Pagamento, F::Ignora},
                        {P::Fecha, F::Cancela}},
                       CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
}

// Runs the steps in the order of the list, and each rule says what a failure of its step does: go
// on, cancel and report, or only report. A driver changes the sequence by passing another list
// rather than rewriting the error handling.
void TZIVoECFClass::NaoFiscalPorPassos(std::initializer_list<TRegraPassoNaoFiscal> Passos, const QString& CodCNF,
                                       double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                                       int IndiceBMP)
{
    for (const TRegraPassoNaoFiscal& r : Passos) {
        try {
            switch (r.Passo) {
            case TPassoNaoFiscal::Abre:
                PELO_COMPONENTE(AbreNaoFiscal(QString(), QString(), QString()));
                break;
            case TPassoNaoFiscal::RegistraItem:
                // The item and payment observations are sent empty; the caller's Obs is printed
                // only by the closing step.
                PELO_COMPONENTE(RegistraItemNaoFiscal(CodCNF, Valor, QByteArray()));
                break;
            case TPassoNaoFiscal::Subtotaliza:
                PELO_COMPONENTE(SubtotalizaNaoFiscal(0, QByteArray()));
                break;
            case TPassoNaoFiscal::Pagamento:
                PELO_COMPONENTE(EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, QByteArray(), false));
                break;
            case TPassoNaoFiscal::Fecha:
                PELO_COMPONENTE(FechaNaoFiscal(Obs, IndiceBMP));
                break;
            // This step and FechaCupom use the coupon commands directly, for sequences that pay or
            // close a non-fiscal receipt that way. FechaCupom sends 0 in place of IndiceBMP.
            case TPassoNaoFiscal::PagamentoCupom:
                PELO_COMPONENTE(EfetuaPagamento(CodFormaPagto, Valor, QByteArray(), false, 0));
                break;
            case TPassoNaoFiscal::FechaCupom:
                PELO_COMPONENTE(FechaCupom(Obs, 0));
                break;
            }
        } catch (...) {
            // The continue moves on to the next rule in the list, so only this step is lost.
            if (r.SeFalhar == TFalhaPasso::Ignora)
                continue;
            if (r.SeFalhar == TFalhaPasso::Cancela) {
                // An error while cancelling is dropped on purpose. The throw below then passes on
                // the error of the step itself, which tells the caller what went wrong.
                try {
                    PELO_COMPONENTE(CancelaNaoFiscal());
                } catch (...) {
                }
            }
            throw;
        }
    }
}

void TZIVoECFClass::AbreNaoFiscal(const QString&, const QString&, const QString&)
{
    ErroNaoImplementado(QStringLiteral("AbreNaoFiscal"));
}

void TZIVoECFClass::RegistraItemNaoFiscal(const QString&, double, const QByteArray&)
{
    ErroNaoImplementado(QStringLiteral("RegistraItemNaoFiscal"));
}

// This and the next defaults hand the non-fiscal steps to the coupon commands, so a driver that
// implements the coupon alone gets them too. AbreNaoFiscal and RegistraItemNaoFiscal have no such
// fallback and must be supplied.
void TZIVoECFClass::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}

void TZIVoECFClass::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                             bool ImprimeVinculado)
{
    EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}

void TZIVoECFClass::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) { FechaCupom(Observacao, IndiceBMP); }
void TZIVoECFClass::CancelaNaoFiscal() { CancelaCupom(0); }
void TZIVoECFClass::CancelaItemNaoFiscal(int) { ErroNaoImplementado(QStringLiteral("CancelaItemNaoFiscal")); }

// Turns the two descriptions into printer indexes and issues a complete non-fiscal receipt.
// IndiceBMP is not used; 0 is sent instead.
void TZIVoECFClass::Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                            const QString& DescricaoFPG, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    // Both lookups come before any command is sent, so an unknown description throws with nothing
    // open on the printer. They need the full description and ignore case, but accents count.
    TZIVoECFComprovanteNaoFiscal* cnf = AchaCNFDescricao(DescricaoCNF, true, true);
    if (!cnf)
        throw EZIVoECFErro(
            QStringLiteral("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"%1\" ").arg(DescricaoCNF));
    TZIVoECFFormaPagamento* fpg = AchaFPGDescricao(DescricaoFPG, true, true, false);
    if (!fpg)
        throw EZIVoECFErro(
            QStringLiteral("Não existe nenhuma Forma de Pagamento cadastrada como: \"%1\" ").arg(DescricaoFPG));
    NaoFiscalCompleto(cnf->Indice(), Valor, fpg->Indice(), Obs, 0);
}

// For receipts that go straight from the item to the closing. The caller supplies Fecha, which has
// to close the receipt; if it throws, the receipt is cancelled and the error passed on.
void TZIVoECFClass::NaoFiscalSemPagamento(double Valor, const QString& DescricaoCNF, const std::function<void()>& Fecha)
{
    const TZIVoECFComprovanteNaoFiscal* tipo = AchaCNFDescricao(DescricaoCNF, true, true);
    if (!tipo)
        throw EZIVoECFErro(
            QStringLiteral("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"%1\" ").arg(DescricaoCNF));
    // The index is copied before the printer is used, so the rest does not depend on the table,
    // which a reload would destroy together with the row.
    const QString indice = tipo->Indice();
    // Kept outside the try: when the opening fails there is no receipt of ours to cancel, and
    // CancelaNaoFiscal falls back on CancelaCupom, which could hit an earlier document.
    AbreNaoFiscal(QString(), QString(), QString());
    try {
        RegistraItemNaoFiscal(indice, Valor, QByteArray());
        Fecha();
    } catch (...) {
        try {
            CancelaNaoFiscal();
        } catch (...) {
        }
        // Passes on the error that interrupted the receipt, not the one a failed cancel may have
        // raised.
        throw;
    }
}

// Same procedure as Sangria; what sets the two apart is the receipt description the caller passes.
void TZIVoECFClass::Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                               const QString& DescricaoFPG, int IndiceBMP)
{
    Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

int TZIVoECFClass::EstornaCCD(bool) { ErroNaoImplementado(QStringLiteral("EstornaCCD")); }

void TZIVoECFClass::AbreGaveta()
{
    throw EZIVoECFCMDInvalido(QStringLiteral("A Impressora %1 não manipula Gavetas").arg(ModeloStr()));
}

void TZIVoECFClass::LeituraX() { ErroNaoImplementado(QStringLiteral("LeituraX")); }
void TZIVoECFClass::LeituraXSerial(QStringList&) { ErroNaoImplementado(QStringLiteral("LeituraXSerial")); }
void TZIVoECFClass::ReducaoZ(const QDateTime&) { ErroNaoImplementado(QStringLiteral("ReducaoZ")); }
void TZIVoECFClass::AbreRelatorioGerencial(int) { ErroNaoImplementado(QStringLiteral("AbreRelatorioGerencial")); }

void TZIVoECFClass::LinhaRelatorioGerencial(const QByteArray&, int)
{
    ErroNaoImplementado(QStringLiteral("LinhaRelatorioGerencial"));
}

void TZIVoECFClass::AbreCupomVinculado(const QString&, const QString&, const QString&, double)
{
    ErroNaoImplementado(QStringLiteral("AbreCupomVinculado"));
}

void TZIVoECFClass::LinhaCupomVinculado(const QByteArray&) { ErroNaoImplementado(QStringLiteral("LinhaCupomVinculado")); }
void TZIVoECFClass::SegundaViaVinculado() { ErroNaoImplementado(QStringLiteral("SegundaViaVinculado")); }
void TZIVoECFClass::ReimpressaoVinculado() { ErroNaoImplementado(QStringLiteral("ReimpressãoVinculado")); }
void TZIVoECFClass::FechaRelatorio() { ErroNaoImplementado(QStringLiteral("FechaRelatorio")); }

void TZIVoECFClass::PulaLinhas(int NumLinhas)
{
    // Zero means the configured spacing: with LinhasEntreCupons() at 7, PulaLinhas(0) sends 7 line
    // feeds and PulaLinhas(2) sends 2. A negative number is held at 0, so the command is still
    // sent but with an empty line.
    const int n = NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas;
    LinhaRelatorioGerencial(QByteArray(std::max(n, 0), '\n'), 0);
}

void TZIVoECFClass::CortaPapel(bool CorteParcial)
{
    Q_UNUSED(CorteParcial);
    // The base has no cutter command, so it only feeds three lines through the report, whatever
    // kind of cut was asked for.
    LinhaRelatorioGerencial(QByteArray(3, '\n'), 0);
}

void TZIVoECFClass::ImprimeCheque(const QString&, double, const QString&, const QString&, const QDateTime&,
                                  const QString&)
{
    throw EZIVoECFCMDInvalido(
        QStringLiteral("Rotina de Impressão de Cheques não implementada para Impressora %1 ").arg(ModeloStr()));
}

void TZIVoECFClass::CancelaImpressaoCheque() { ErroNaoImplementado(QStringLiteral("CancelaImpressaoCheque")); }

QByteArray TZIVoECFClass::LeituraCMC7()
{
    throw EZIVoECFCMDInvalido(
        QStringLiteral("Rotina de Leitura de CMC7 de Cheques não implementada para Impressora %1 ").arg(ModeloStr()));
}

void TZIVoECFClass::MudaHorarioVerao() { ErroNaoImplementado(QStringLiteral("MudaHorarioVerao")); }

void TZIVoECFClass::MudaHorarioVerao(bool)
{
    ErroNaoImplementado(QStringLiteral("MudaHorarioVerao(EHorarioVerao: Boolean)"));
}

void TZIVoECFClass::MudaArredondamento(bool) { ErroNaoImplementado(QStringLiteral("MudaArredondamento")); }

void TZIVoECFClass::PreparaTEF()
{
    // A report left open would get in the way of what follows. Closing it may fail simply because
    // none is open, so that error is ignored.
    try {
        PELO_COMPONENTE(FechaRelatorio());
    } catch (const Exception&) {
    }
    // The tables are loaded again even when already present, so what follows works with the
    // printer's current data. Errors here do reach the caller, and pointers taken from the old
    // tables are no longer valid.
    PELO_COMPONENTE(CarregaAliquotas());
    PELO_COMPONENTE(CarregaFormasPagamento());
    PELO_COMPONENTE(CarregaComprovantesNaoFiscais());
}

// Brings the printer back to estLivre: first the step the state asks for, then, while
// the printer is still not free, one attempt each to close or cancel a non-fiscal
// receipt and to close a report. In estRequerZ the Redução Z is printed only when
// Reducao; when it fails, a coupon the printer shows open is cancelled before the one
// retry (a coupon is never cancelled blindly: CancelaCupom(0) with no coupon open would
// cancel the last finished sale).
void TZIVoECFClass::CorrigeEstadoErro(bool Reducao)
{
    // Apart from the Redução Z, an error in this first step reaches the caller and the later
    // attempts are not made.
    switch (Estado()) {
    case estVenda:
    case estPagamento:
        CancelaCupom(0);
        break;
    case estRelatorio:
        FechaRelatorio();
        break;
    case estBloqueada:
        // No command can lift this state, so the caller is told at once instead of trying the
        // steps below.
        throw EZIVoECFCMDInvalido(QStringLiteral("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"));
    case estRequerZ:
        if (Reducao) {
            try {
                ReducaoZ(Agora());
            } catch (const Exception&) {
                try {
                    // The state is read again because the failed attempt may have revealed or
                    // changed it; the value that led into this case is no longer reliable.
                    const TZIVoECFEstado e = Estado();
                    if (e == estVenda || e == estPagamento)
                        CancelaCupom(0);
                    // The second failure is dropped and the flow goes on to the attempts below.
                    ReducaoZ(Agora());
                } catch (const Exception&) {
                }
            }
        }
        break;
    case estRequerX:
        LeituraX();
        break;
    case estNaoFiscal:
        CancelaNaoFiscal();
        break;
    default:
        break;
    }

    // Drops the error of one attempt so the next can still be made. Nothing is returned, so a
    // caller that needs a free printer must check Estado() afterwards.
    auto tenta = [](auto Passo) {
        try {
            Passo();
        } catch (const Exception&) {
        }
    };
    // The state is asked again before each attempt, so the sequence stops by itself as soon as one
    // succeeds. Closing comes before cancelling in order to keep the receipt if it can still be
    // finished.
    if (Estado() != estLivre)
        tenta([&] { FechaNaoFiscal(QByteArray(), 0); });
    if (Estado() != estLivre)
        tenta([&] { CancelaNaoFiscal(); });
    if (Estado() != estLivre)
        tenta([&] { FechaRelatorio(); });
}

void TZIVoECFClass::ImpactoAgulhas(int)
{
    throw EZIVoECFCMDInvalido(
        QStringLiteral("A Impressora %1 não permite ajustar o Impacto das Agulhas").arg(ModeloStr()));
}

void TZIVoECFClass::LeituraMemoriaFiscal(const QDateTime&, const QDateTime&, bool)
{
    ErroNaoImplementado(QStringLiteral("LeituraMemoriaFiscal"));
}

void TZIVoECFClass::LeituraMemoriaFiscal(int, int, bool) { ErroNaoImplementado(QStringLiteral("LeituraMemoriaFiscal")); }

void TZIVoECFClass::LeituraMemoriaFiscalSerial(const QDateTime&, const QDateTime&, QStringList&, bool)
{
    ErroNaoImplementado(QStringLiteral("LeituraMemoriaFiscalSerial"));
}

void TZIVoECFClass::LeituraMemoriaFiscalSerial(int, int, QStringList&, bool)
{
    ErroNaoImplementado(QStringLiteral("LeituraMemoriaFiscalSerial"));
}

void TZIVoECFClass::LeituraMFDSerial(const QDateTime&, const QDateTime&, QStringList&, TZIVoECFTipoDocumentoSet)
{
    ErroNaoImplementado(QStringLiteral("LeituraMFDSerial"));
}

void TZIVoECFClass::LeituraMFDSerial(int, int, QStringList&, TZIVoECFTipoDocumentoSet)
{
    ErroNaoImplementado(QStringLiteral("LeituraMFDSerial"));
}

void TZIVoECFClass::EspelhoMFD_DLL(const QDateTime&, const QDateTime&, const QByteArray&, TZIVoECFTipoDocumentoSet)
{
    ErroNaoImplementado(QStringLiteral("EspelhoMFD_DLL"));
}

void TZIVoECFClass::EspelhoMFD_DLL(int, int, const QByteArray&, TZIVoECFTipoDocumentoSet)
{
    ErroNaoImplementado(QStringLiteral("EspelhoMFD_DLL"));
}

void TZIVoECFClass::ArquivoMFD_DLL(const QDateTime&, const QDateTime&, const QByteArray&, TZIVoECFTipoDocumentoSet,
                                   TZIVoECFFinalizaArqMFD)
{
    ErroNaoImplementado(QStringLiteral("ArquivoMFD_DLL"));
}

void TZIVoECFClass::ArquivoMFD_DLL(int, int, const QByteArray&, TZIVoECFTipoDocumentoSet, TZIVoECFFinalizaArqMFD,
                                   TZIVoECFTipoContador)
{
    ErroNaoImplementado(QStringLiteral("ArquivoMFD_DLL"));
}

void TZIVoECFClass::ArquivoMF_Binario_DLL(const QByteArray&) { ErroNaoImplementado(QStringLiteral("ArquivoMF_Binario_DLL")); }

void TZIVoECFClass::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD, const QByteArray&, const QByteArray&,
                                           const QByteArray&)
{
    ErroNaoImplementado(QStringLiteral("ArquivoMFD_Binario_DLL"));
}

// Produces one file per day, each with the same moment as start and end. From 1 to 3 March at
// equal hours it makes three files. The time of day counts in the comparison: starting on the 1st
// at 10:00 and ending on the 3rd at 00:00 makes only two.
void TZIVoECFClass::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                     const QString& DirArquivos, const QString& NumeroSerie)
{
    // The printer is asked for its serial number only when the caller gives none.
    const QString serie = NumeroSerie.isEmpty() ? NumSerie() : NumeroSerie;
    const QString pasta = IncluiDelimitador(DirArquivos);
    QDateTime dia = DataInicial;
    // The test comes after the work, so the first day is always generated, even when DataInicial
    // is later than DataFinal.
    do {
        const QString nome = pasta + GerarNomeArquivoECF(RFDID(), serie, dia.date());
        ArquivoMFD_DLL(dia, dia, QFile::encodeName(nome), {docTodos}, finNFPTDM);
        dia = dia.addSecs(24 * 60 * 60);
    } while (dia <= DataFinal);
}

// Does nothing instead of throwing, so the operator can be announced to any model, including one
// without such a command.
void TZIVoECFClass::IdentificaOperador(const QString&) {}
void TZIVoECFClass::IdentificaPAF(const QString&, const QString&) { ErroNaoImplementado(QStringLiteral("IdentificaPAF")); }
QByteArray TZIVoECFClass::RetornaInfoECF(const QString&) { ErroNaoImplementado(QStringLiteral("RetornaInfoECF")); }

// Returns true or throws, never false: the reason for a refusal is in the exception text, and a
// caller that only tests the result would miss it.
bool TZIVoECFClass::TestaPodeAbrirCupom()
{
    // Read once and kept, so the state named in the message is the one that was tested.
    const TZIVoECFEstado e = Estado();
    switch (e) {
    case estLivre:
        return true;
    case estNaoInicializada:
        throw EZIVoECFCMDInvalido(QStringLiteral("Impressora nao foi Inicializada (Ativo = false)"));
    case estVenda:
        throw EZIVoECFCMDInvalido(QStringLiteral("Cupom Fiscal aberto"));
    case estBloqueada:
        throw EZIVoECFCMDInvalido(QStringLiteral("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00"));
    case estRequerZ:
        throw EZIVoECFCMDInvalido(
            QStringLiteral("Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender"));
    case estRequerX:
        throw EZIVoECFCMDInvalido(
            QStringLiteral("A impressora %1 requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder vender")
                .arg(ModeloStr()));
    // Takes the remaining states, such as payment, report or non-fiscal receipt in progress, and
    // also estDesconhecido, which Ativar sets. A driver that never determines its state therefore
    // cannot open a coupon.
    default:
        throw EZIVoECFCMDInvalido(
            QStringLiteral("Estado da impressora %1  é \r\n %2 (não é Livre) ").arg(ModeloStr(), NomeEnum(e)));
    }
}

bool TZIVoECFClass::DecodificaTexto(QChar, const QString&, QString&)
{
    ErroNaoImplementado(QStringLiteral("DecodificaTexto"));
}

void TZIVoECFClass::ProgramarBitmapPromocional(int, const QByteArray&, TZIVoAlinhamento)
{
    ErroNaoImplementado(QStringLiteral("ProgramarBitmapPromocional"));
}

QByteArray TZIVoECFClass::CodificarPaginaDeCodigoECF(const QString& ATexto)
{
    // A page of 0 or less means that none is set, and then accents are removed so that the text
    // stays readable: "São" is sent as "Sao".
    if (fpPaginaDeCodigo > 0) {
        // The round trip through the system page reduces the text to the characters that page has
        // before it is converted to the printer's page.
        const QString ansi = DecodificaPagina(CodificaPagina(ATexto, cpSistema), cpSistema);
        return CodificaPagina(ansi, fpPaginaDeCodigo);
    }
    return CodificaPagina(TiraAcentos(ATexto), cpSistema);
}

QString TZIVoECFClass::DecodificarPaginaDeCodigoECF(const QByteArray& ATexto)
{
    // Mirrors the encoding, with the same passage through the system page, so text read back can
    // be compared with text that was sent. Without a page set, accents removed when sending are
    // not restored.
    if (fpPaginaDeCodigo > 0)
        return DecodificaPagina(CodificaPagina(DecodificaPagina(ATexto, fpPaginaDeCodigo), cpSistema), cpSistema);
    return DecodificaPagina(ATexto, cpSistema);
}

// ---- support for the model drivers

void TZIVoECFClass::AvisarPoucoPapel(const QString& Mensagem)
{
    // A negative interval turns the warning off altogether.
    if (fpMsgPoucoPapel < 0)
        return;
    const QDateTime agora = Agora();
    // Limits how often the warning appears. The difference is cut to whole seconds, so with an
    // interval of 5 a second warning after 5.9 s is held back and one after 6 s is shown. The
    // first call has no valid earlier time and always passes.
    if (fpUltimoAvisoPoucoPapel.isValid() && fpUltimoAvisoPoucoPapel.msecsTo(agora) / 1000 <= fpMsgPoucoPapel)
        return;
    if (OnMsgPoucoPapel)
        OnMsgPoucoPapel(fpOwner);
    else
        Dialogs::Erro(Mensagem.isEmpty() ? QStringLiteral("Detectado pouco papel") : Mensagem);
    // Noted only after the warning was given, so a handler that throws does not use up the
    // interval. The time is the one taken before the warning, so time spent in it counts towards
    // the interval.
    fpUltimoAvisoPoucoPapel = agora;
}

// With a handler installed this returns normally and the caller carries on, so the handler must
// throw if the operation is to stop. Without one, EZIVoECFSemPapel interrupts it.
void TZIVoECFClass::AvisarSemPapel()
{
    if (fpIgnorarErroSemPapel)
        return;
    if (OnErrorSemPapel)
        OnErrorSemPapel(fpOwner);
    else
        throw EZIVoECFSemPapel(QStringLiteral("FIM DE PAPEL"));
}

void TZIVoECFClass::AvisarEstadoCheque(TZIVoECFCHQEstado EstadoAtual, bool& Continuar)
{
    // Continuar is passed by reference so the handler can stop the wait for the cheque. Without a
    // handler it keeps the value the caller gave it.
    if (OnChequeEstado)
        OnChequeEstado(EstadoAtual, Continuar);
}
