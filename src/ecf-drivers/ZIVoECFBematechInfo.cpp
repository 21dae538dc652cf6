// The Bematech driver's readers: clock, identification, counters and totals, and the
// data of the last Redução Z.

#include "ZIVoECFBematech.h"

#include "Decimal.h"
#include "Textos.h"

#include <algorithm>

namespace {
// A reader whose failure gives an empty text.
template <class F>
QString OuVazio(F Leitura)
{
    // For counters that a printer may not answer: a driver exception becomes an empty text, and
    // other kinds of exception pass through.
    try {
        return Leitura();
    } catch (const Exception&) {
        return QString();
    }
}

int Numero(const QString& Digitos)
{
    // An empty text, a non-digit or a number too large for int gives 0, which callers take as no
    // value.
    bool ok = false;
    const int n = Digitos.toInt(&ok);
    return ok ? n : 0;
}
}  // namespace

// Reads day, month and year, then optionally hour, minute and second, two digits each. Whatever
// does not form a real date or time gives a null QDateTime, and callers must test for that.
QDateTime TZIVoECFBematech::DataDeDigitos(const QString& Digitos)
{
    auto par = [&](int i) { return Numero(Digitos.mid(i, 2)); };
    if (Digitos.size() < 6)
        return QDateTime();
    // The year has two digits and is taken as 20xx. Zeros or letters become day 0 or month 0,
    // which QDate rejects.
    const QDate data(2000 + par(4), par(2), par(0));
    if (!data.isValid())
        return QDateTime();
    QTime hora(0, 0);
    // With 6 to 11 digits the time stays at midnight. With 12 or more, a bad time discards the
    // date too.
    if (Digitos.size() >= 12) {
        hora = QTime(par(6), par(8), par(10));
        if (!hora.isValid())
            return QDateTime();
    }
    return QDateTime(data, hora);
}

double TZIVoECFBematech::RegistroValor(int Numero) { return ValorDeDigitos(Registro(Numero), 2, 2); }

// ---- clock and identification

QDateTime TZIVoECFBematech::DataHora() { return DataDeDigitos(Registro(23)); }
// Three BCD bytes hold two digits each, which gives the six digits of the number.
QString TZIVoECFBematech::NumCupom() { return Trim(BCDParaDigitos(Comando(QByteArray(1, 0x1E), 3))); }

QString TZIVoECFBematech::NumCRO()
{
    // Read once and kept. An empty answer is not kept, so the next call asks again; NumLoja and
    // NumECF work the same way.
    if (fsNumCRO.isEmpty())
        fsNumCRO = Registro(10);
    return fsNumCRO;
}

QString TZIVoECFBematech::NumLoja()
{
    if (fsNumLoja.isEmpty())
        fsNumLoja = Registro(15);
    return fsNumLoja;
}

QString TZIVoECFBematech::NumECF()
{
    if (fsNumECF.isEmpty())
        fsNumECF = Registro(14);
    return fsNumECF;
}

QString TZIVoECFBematech::NumSerie()
{
    QString serie;
    bool lido = false;
    // Register 40 is tried first, and its failure leads to register 0. The flag marks a read that
    // did not fail, so an empty answer from register 40 is final.
    if (fs25MFD)
        SemRetentar([&] {
            try {
                serie = RegistroTexto(40);
                lido = true;
            } catch (const Exception&) {
            }
        });
    if (!lido)
        serie = RegistroTexto(0);
    return Trim(serie);
}

QString TZIVoECFBematech::NumSerieMFD() { return fpMFD ? Trim(RegistroTexto(58)) : QString(); }
QString TZIVoECFBematech::NumReducoesZRestantes() { return fpMFD ? Registro(59) : QString(); }

QString TZIVoECFBematech::CNPJ()
{
    // Older printers hold the three registrations in register 2, 18 characters each: this one at
    // 0, IE at 18 and IM at 36.
    return fs25MFD ? Trim(RegistroTexto(42)) : Trim(RegistroTexto(2)).mid(0, 18);
}

QString TZIVoECFBematech::IE()
{
    return fs25MFD ? Trim(RegistroTexto(43)) : Trim(RegistroTexto(2)).mid(18, 18);
}

QString TZIVoECFBematech::IM()
{
    return fs25MFD ? Trim(RegistroTexto(44)) : Trim(RegistroTexto(2)).mid(36, 18);
}

QByteArray TZIVoECFBematech::Cliche() { return RetornaInfoECF(QStringLiteral("13")); }
QString TZIVoECFBematech::UsuarioAtual() { return Registro(11); }

QDateTime TZIVoECFBematech::DataHoraSB()
{
    // The inherited reading is tried just with the printer free; in any other state the result is
    // null.
    return Estado() == estLivre ? TZIVoECFClass::DataHoraSB() : QDateTime();
}

QString TZIVoECFBematech::SubModeloECF()
{
    // The kept name is dropped as well, so it cannot outlive a change to a printer without
    // fs25MFD.
    if (!fs25MFD) {
        fsSubModeloECF.clear();
        return QString();
    }
    if (fsSubModeloECF.isEmpty())
        fsSubModeloECF = Trim(RegistroTexto(60));
    return fsSubModeloECF;
}

QDateTime TZIVoECFBematech::DataMovimento() { return DataDeDigitos(Registro(27)); }

QDateTime TZIVoECFBematech::DataHoraUltimaReducaoZ()
{
    const QString d = Registro(26);
    // Zeros in the date part mean there is no Redução Z to report.
    return d.startsWith(QLatin1String("000000")) ? QDateTime() : DataDeDigitos(d);
}

// ---- counters

QString TZIVoECFBematech::NumCCF() { return fpMFD ? OuVazio([&] { return Registro(55); }) : QString(); }
QString TZIVoECFBematech::NumGNF() { return Registro(7); }
QString TZIVoECFBematech::NumGRG() { return fpMFD ? OuVazio([&] { return Registro(54); }) : QString(); }
QString TZIVoECFBematech::NumCDC() { return fpMFD ? OuVazio([&] { return Registro(52); }) : QString(); }
QString TZIVoECFBematech::NumCFC() { return Registro(8); }
QString TZIVoECFBematech::NumGNFC() { return Registro(53); }
QString TZIVoECFBematech::NumCRZ() { return Registro(9); }
QString TZIVoECFBematech::NumCFD() { return Registro(56); }
QString TZIVoECFBematech::NumNCN() { return Registro(57); }
// A fixed value; the printer is not asked.
QString TZIVoECFBematech::NumCCDC() { return QStringLiteral("0000"); }
// The item commands use this number when the caller gives item 0, and VendeItemEx uses it to
// attach the CEST.
int TZIVoECFBematech::NumUltItem() { return Numero(Registro(12)); }

// ---- totals

double TZIVoECFBematech::Subtotal()
{
    // With the MFD and bit 0x01 of register 65 set, the subtotal is in register 66. Otherwise, or
    // if register 65 comes back empty, the general command answers with 7 BCD bytes, 14 digits.
    if (fpMFD) {
        const QByteArray r65 = RetornaInfoECF(QStringLiteral("65"));
        if (!r65.isEmpty() && (quint8(r65.at(0)) & 0x01))
            return ValorDeDigitos(Registro(66), 2, 4);
    }
    return ValorDeDigitos(BCDParaDigitos(Comando(QByteArray(1, 0x1D), 7)), 2, 4);
}

double TZIVoECFBematech::TotalPago()
{
    // The register may hold something other than digits; then the sum kept by EfetuaPagamento is
    // used. An empty answer counts as not numeric.
    const QString d = Registro(22);
    bool ok = !d.isEmpty();
    for (QChar c : d)
        ok = ok && c.isDigit();
    return ok ? ValorDeDigitos(d, 2, 2) : fsTotalPago;
}

double TZIVoECFBematech::GrandeTotal() { return RegistroValor(3); }
double TZIVoECFBematech::TotalAcrescimos() { return RegistroValor(30); }
double TZIVoECFBematech::TotalCancelamentos() { return RegistroValor(4); }
double TZIVoECFBematech::TotalDescontos() { return RegistroValor(5); }

double TZIVoECFBematech::TotalTroco()
{
    const QByteArray r = Comando(QByteArray("#") + char(0x20), 1925, 8);
    // The position is counted from 1, hence the -1. The ten BCD bytes there give 20 digits.
    return ValorDeDigitos(BCDParaDigitos(r.mid(1344 - 1, 10)), 4, 4);
}

double TZIVoECFBematech::TotalIsencao() { return ValorParcial(113); }
double TZIVoECFBematech::TotalNaoTributado() { return ValorParcial(120); }
double TZIVoECFBematech::TotalSubstituicaoTributaria() { return ValorParcial(127); }
double TZIVoECFBematech::TotalIsencaoISSQN() { return ValorParcial(134); }
double TZIVoECFBematech::TotalNaoTributadoISSQN() { return ValorParcial(141); }
double TZIVoECFBematech::TotalSubstituicaoTributariaISSQN() { return ValorParcial(148); }
double TZIVoECFBematech::TotalDescontosISSQN() { return ValorParcial(176); }
double TZIVoECFBematech::TotalAcrescimosISSQN() { return ValorParcial(183); }
double TZIVoECFBematech::TotalCancelamentosISSQN() { return ValorParcial(190); }
double TZIVoECFBematech::TotalDescontosOPNF() { return ValorParcial(407); }
double TZIVoECFBematech::TotalAcrescimosOPNF() { return ValorParcial(414); }
double TZIVoECFBematech::TotalCancelamentosOPNF() { return ValorParcial(421); }

double TZIVoECFBematech::VendaBruta()
{
    // The data of the last Redução Z: the grand total then and its last COO.
    const QString d = BCDParaDigitos(Comando(">7", 308, 5));
    // The day's gross sales are the growth of the grand total since the last Redução Z: 1500.00
    // now against 1200.00 then gives 300.00.
    const double gtReducao = ValorDeDigitos(d.mid(2, 18), 2, 2);
    // A side effect NumCOOInicial relies on: the day's first COO is the one after the last Redução
    // Z. It is stored before GrandeTotal is read, so it survives a failure there.
    fsNumCOOInicial = QString::number(Numero(d.mid(568, 6)) + 1);
    return ArredondaDecimais(GrandeTotal() - gtReducao, 2, raMeioAcima);
}

QString TZIVoECFBematech::NumCOOInicial()
{
    bool falhou = false;
    if (fpMFD) {
        try {
            // The number taken from register 72 is raised by 2 but not past the current coupon:
            // 100 gives 000102, or 000101 if the printer is at 101. A zero leaves the stored value
            // alone.
            int a = Numero(Registro(72).mid(6, 6));
            if (a > 0)
                a = std::min(a + 2, Numero(NumCupom()));
            if (a > 0)
                fsNumCOOInicial = ZerosEsquerda(a, 6);
        } catch (const Exception&) {
            falhou = true;
        }
    }
    // VendaBruta is called for the number it stores, and its result is dropped. If it fails too,
    // the earlier value is returned, which may be empty.
    if (falhou || fsNumCOOInicial.isEmpty()) {
        try {
            VendaBruta();
        } catch (const Exception&) {
        }
    }
    return fsNumCOOInicial;
}

// ---- flags

bool TZIVoECFBematech::ParamDescontoISSQN()
{
    // Without the MFD the answer is false and the printer is not asked.
    if (!fpMFD)
        return false;
    const QByteArray r = RetornaInfoECF(QStringLiteral("76"));
    return !r.isEmpty() && (quint8(r.at(0)) & 0x10);
}

bool TZIVoECFBematech::GavetaAberta()
{
    const QByteArray r = Comando(QByteArray(1, 0x17), 1);
    return !r.isEmpty() && r.at(0) != 0;
}

// Sends nothing: it tests the status byte already held, the same one VendeItem examines after a
// refused item.
bool TZIVoECFBematech::PoucoPapel() { return fsST1 & 0x40; }

bool TZIVoECFBematech::HorarioVerao()
{
    // Another bit of the register CancelaCupom uses to choose its steps.
    const QByteArray r = RetornaInfoECF(QStringLiteral("17"));
    return !r.isEmpty() && (quint8(r.at(0)) & 0x04);
}

bool TZIVoECFBematech::Arredonda()
{
    // A blank means not read yet. The answer is then kept as S or N, and an empty one as N; if the
    // read throws, the blank stays and the next call tries again.
    if (fsArredonda == u' ') {
        const QByteArray r = RetornaInfoECF(QStringLiteral("28"));
        fsArredonda = !r.isEmpty() && r.at(0) != 0 ? u'S' : u'N';
    }
    return fsArredonda == u'S';
}

// ---- the last Redução Z

QString TZIVoECFBematech::DadosUltimaReducaoZ()
{
    // The answer of the printer holds bare digits without rates or names, so the tables that give
    // them meaning are loaded before it is requested.
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    if (!fpAliquotas)
        CarregaAliquotas();
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();

    // The helpers below capture this text by reference and read whichever answer is stored in it,
    // so it must be filled before they are called.
    QString d;
    // Positions count from 1 and include both ends, so num(3, 6) is d.mid(2, 4). The direct calls
    // to mid count from 0.
    auto num = [&](int De, int Ate) { return Numero(d.mid(De - 1, Ate - De + 1)); };
    auto valor = [&](int De) { return ValorDeDigitos(d.mid(De - 1, 14), 2, 2); };
    auto aliquotas = [&](int De) {
        // There are 16 slots of 14 digits, matched to the rate table by position. The rates are
        // copied so that these totals do not overwrite those of the loaded table.
        const QString faixa = d.mid(De - 1, 16 * 14);
        for (int q = 0; q < fpAliquotas->Count(); ++q) {
            auto* a = new TZIVoECFAliquota;
            a->Assign(*fpAliquotas->Objects(q));
            a->SetTotal(ValorDeDigitos(faixa.mid(q * 14, 14), 2, 2));
            z.AdicionaAliquota(a);
        }
    };

    if (fpMFD) {
        if (!fpRelatoriosGerenciais)
            CarregaRelatoriosGerenciais();
        z.DataHoraEmissao = DataHoraUltimaReducaoZ();
        SetComandoLOG("GetDadosUltimaReducaoZ_MFD");
        // The 621 BCD bytes give 1242 digits, and the movement date is the last six.
        d = BCDParaDigitos(Comando("X", 621, 5));
        z.SetDataDoMovimento(DataDeDigitos(d.mid(1236, 6)));
        z.CRO = num(3, 6);
        z.CRZ = num(7, 10);
        z.COO = num(11, 16);
        z.GNF = num(17, 22);
        z.CCF = num(23, 28);
        z.GRG = num(29, 34);
        z.CFD = num(35, 40);
        z.GNFC = num(41, 44);
        z.CFC = num(45, 48);
        z.CDC = num(289, 292);
        z.NCN = num(293, 296);
        z.CCDC = num(297, 300);
        z.ValorGrandeTotal = ValorDeDigitos(d.mid(300, 18), 2, 2);
        z.IsentoICMS = valor(543);
        z.NaoTributadoICMS = valor(557);
        z.SubstituicaoTributariaICMS = valor(571);
        z.IsentoISSQN = valor(585);
        z.NaoTributadoISSQN = valor(599);
        z.SubstituicaoTributariaISSQN = valor(613);
        z.DescontoICMS = valor(627);
        z.DescontoISSQN = valor(641);
        z.AcrescimoICMS = valor(655);
        z.AcrescimoISSQN = valor(669);
        z.CancelamentoICMS = valor(683);
        z.CancelamentoISSQN = valor(697);
        z.DescontoOPNF = valor(1131);
        z.AcrescimoOPNF = valor(1145);
        z.CancelamentoOPNF = valor(1159);
        // Covers digits 319 to 542, between the grand total and the ICMS exemption read at 543.
        aliquotas(319);

        // Withdrawal and top-up first, then the 28 kinds of the printer.
        const QString totais = d.mid(1102, 28) + d.mid(710, 392);
        // Arranged like the totals above so that one index serves both: two counters of 4 digits,
        // then the 28 kinds.
        const QString contadores = d.mid(160, 8) + d.mid(48, 112);
        for (int q = 0; q < fpComprovantesNaoFiscais->Count(); ++q) {
            const TZIVoECFComprovanteNaoFiscal* origem = fpComprovantesNaoFiscais->Objects(q);
            const int n = Numero(origem->Indice());
            // A numbered kind skips the two leading slots: index 1 goes to slot 2, its total at
            // digit 28 and its counter at digit 8. An index that is not a number uses its place in
            // the table, so withdrawal and top-up must be the first two entries there.
            const int i = n != 0 ? n + 1 : q;
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            c->Assign(*origem);
            c->SetTotal(ValorDeDigitos(totais.mid(i * 14, 14), 2, 2));
            c->SetContador(Numero(contadores.mid(i * 4, 4)));
            z.TotalizadoresNaoFiscais()->Add(c);
        }
        // Room for 30 counters of 4 digits, matched to the reports by their order in the table.
        const QString relatorios = d.mid(168, 120);
        if (fpRelatoriosGerenciais)
            for (int q = 0; q < fpRelatoriosGerenciais->Count(); ++q) {
                auto* rg = new TZIVoECFRelatorioGerencial;
                rg->Assign(*fpRelatoriosGerenciais->Objects(q));
                rg->SetContador(Numero(relatorios.mid(q * 4, 4)));
                z.RelatorioGerencial()->Add(rg);
            }
    } else {
        // Without the MFD these two counters come from registers of their own.
        z.CRZ = Numero(NumCRZ());
        z.CRO = Numero(NumCRO());
        SetComandoLOG("GetDadosUltimaReducaoZ");
        // The same request VendaBruta makes, 616 digits with a layout unlike the MFD one, so the
        // positions of the two branches are not interchangeable.
        d = BCDParaDigitos(Comando(">7", 308, 5));
        z.SetDataDoMovimento(DataDeDigitos(d.mid(582, 6)));
        z.COO = num(569, 574);
        z.ValorGrandeTotal = ValorDeDigitos(d.mid(2, 18), 2, 2);
        z.CancelamentoICMS = valor(21);
        z.DescontoICMS = valor(35);
        z.IsentoICMS = valor(337);
        z.NaoTributadoICMS = valor(351);
        z.SubstituicaoTributariaICMS = valor(365);
        z.AcrescimoICMS = valor(589);
        aliquotas(113);
        // Eleven totals follow the last ICMS field. They are matched by order in the table, not by
        // index, and this branch sets no counters.
        const QString totais = d.mid(378, 11 * 14);
        for (int q = 0; q < fpComprovantesNaoFiscais->Count(); ++q) {
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            c->Assign(*fpComprovantesNaoFiscais->Objects(q));
            c->SetTotal(ValorDeDigitos(totais.mid(q * 14, 14), 2, 2));
            z.TotalizadoresNaoFiscais()->Add(c);
        }
    }
    // The derived values depend on the totals filled in above, so this comes after both branches
    // and before the text is built.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}
