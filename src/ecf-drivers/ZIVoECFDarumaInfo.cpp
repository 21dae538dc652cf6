// The Daruma driver's readers per dialect: clock, counters, identification, flags,
// totals, the text decoding of the MFD printers and the data of the last Redução Z.

#include "ZIVoECFDaruma.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

namespace {


// The digits pass through a number, so the text comes out with six places however many zeros the
// reply carried: "123" and "00000123" both give "000123".
QString Seis(const QByteArray& Digitos) { return ZerosEsquerda(Numero(Digitos), 6); }

// Digits "DDMMYYYYhhmmss" (or with a two-digit year and Seculo) as a date and time; a
// text that is no date raises EConvertError.
QDateTime DataDeDigitos(const QByteArray& Digitos, bool AnoCom4, int Seculo = 0)
{
    // A piece that is missing or not numeric becomes -1. As month, day, hour, minute or second, -1
    // makes the QDate or QTime invalid, which ends in the exception below.
    auto parte = [&](int De, int Tam) {
        bool ok = false;
        const int v = Digitos.mid(De, Tam).toInt(&ok);
        return ok ? v : -1;
    };
    // "24" with Seculo 20 gives 2024. The -1 is tested before the century is added; otherwise an
    // unreadable year would turn into the plausible 1999.
    const int ano = AnoCom4 ? parte(4, 4) : (parte(4, 2) < 0 ? -1 : Seculo * 100 + parte(4, 2));
    // Where the time starts: after DDMMYYYY (8 digits) or after DDMMYY (6).
    const int h = AnoCom4 ? 8 : 6;
    const QDate data(ano, parte(2, 2), parte(0, 2));
    QTime hora(0, 0);
    // A text with the date alone means midnight. One that goes on past the date must hold a whole
    // time, because a truncated one gives -1 pieces and is refused.
    if (Digitos.size() > h)
        hora = QTime(parte(h, 2), parte(h + 2, 2), parte(h + 4, 2));
    if (!data.isValid() || !hora.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(QString::fromLatin1(Digitos)));
    return QDateTime(data, hora);
}

// The printers that send two-digit years give no century, so it comes from Agora(): 2024 / 100 =
// 20.
int SeculoAtual() { return Agora().date().year() / 100; }
}  // namespace

// Accepts a reply that opens with a colon and repeats the command, and turns anything else into an
// empty array. Callers' positions count from 1 at the colon, so after the echo of a two-byte ESC
// command the first field stands at 4.
QByteArray TZIVoECFDaruma::ComEco(const QByteArray& cmd)
{
    const QByteArray r = Comando(cmd);
    return r.startsWith(':' + cmd) ? r : QByteArray();
}

// The looser check, for commands whose reply repeats nothing: the colon is enough, and the first
// field stands at 2.
QByteArray TZIVoECFDaruma::ComDoisPontos(const QByteArray& cmd)
{
    const QByteArray r = Comando(cmd);
    return r.startsWith(':') ? r : QByteArray();
}

QString TZIVoECFDaruma::Registro(int Numero) { return DecodificarPaginaDeCodigoECF(RetornaInfoECF(QString::number(Numero))); }

// ---- counters and identification

QString TZIVoECFDaruma::NumCupom()
{
    // The number kept by the driver wins over register 26. Code that makes the printer issue a
    // document must clear fsNumCupom, as the memory readings do, or the old number would be
    // returned here.
    if (fpMFD)
        return !Trim(fsNumCupom).isEmpty() ? Trim(fsNumCupom) : Registro(26);
    if (DialetoFS2000())
        return !fsNumCupom.isEmpty() ? fsNumCupom : Seis(Trecho(ComDoisPontos(Esc(0xEB)), 8, 13));
    const QByteArray r = ComEco(Esc(0xEF));
    if (r.isEmpty())
        return QString();
    int n = Numero(Trecho(r, 9, 14));
    // With "2" at position 8 the number sent is one ahead of the one returned: "2" followed by
    // "000124" gives "000123".
    if (Trecho(r, 8, 8) == "2")
        --n;
    return ZerosEsquerda(n, 6);
}

QString TZIVoECFDaruma::NumCCF()
{
    if (fpMFD)
        return !fsNumCCF.isEmpty() ? fsNumCCF : Registro(30);
    // Outside the MFD dialect there is no separate reading for this counter, so the coupon number
    // answers for it.
    return NumCupom();
}

QString TZIVoECFDaruma::NumReducoesZRestantes() { return fpMFD ? Registro(25) : QString(); }

QString TZIVoECFDaruma::NumGNF()
{
    if (fpMFD)
        return Registro(28);
    if (DialetoFS2000())
        return QString::fromLatin1(Trecho(ComDoisPontos(Esc(0xED)), 19, 24));
    // The remaining dialect finds several counters in the single reply of LeRetorno244(), each at
    // its own fixed place: this one at 16 to 21, the CRO at 38 to 41, the CRZ at 42 to 45.
    return QString::fromLatin1(Trecho(LeRetorno244(), 16, 21));
}

// These three answer "0" outside the MFD dialect, not an empty text as NumReducoesZRestantes()
// does.
QString TZIVoECFDaruma::NumGRG() { return fpMFD ? Registro(33) : QStringLiteral("0"); }
QString TZIVoECFDaruma::NumCDC() { return fpMFD ? Registro(45) : QStringLiteral("0"); }
QString TZIVoECFDaruma::NumCFC() { return fpMFD ? Registro(39) : QStringLiteral("0"); }

QString TZIVoECFDaruma::NumECF()
{
    // Read once and kept. A failed reading leaves the field empty, so the next call asks the
    // printer again.
    if (fsNumECF.isEmpty()) {
        if (fpMFD)
            fsNumECF = Registro(107);
        else if (DialetoFS2000())
            fsNumECF = QString::fromLatin1(Trecho(Comando(Esc(0xE9)), 29, 32));
        else
            fsNumECF = QString::fromLatin1(Trecho(ComEco(Esc(0xEF)), 4, 7));
    }
    return fsNumECF;
}

QString TZIVoECFDaruma::NumLoja()
{
    if (!fpMFD)
        return TZIVoECFClass::NumLoja();
    if (fsNumLoja.isEmpty())
        fsNumLoja = Registro(129);
    return fsNumLoja;
}

QString TZIVoECFDaruma::NumCRO()
{
    // The MFD dialect reads the register on each call and refreshes the kept value, while FS2000
    // below reads once and then relies on it.
    if (fpMFD)
        return fsNumCRO = Registro(23);
    if (DialetoFS2000()) {
        if (fsNumCRO.isEmpty())
            fsNumCRO = QString::fromLatin1(Trecho(ComDoisPontos(Esc(0xED)), 49, 54));
        return fsNumCRO;
    }
    return QString::fromLatin1(Trecho(LeRetorno244(), 38, 41));
}

QString TZIVoECFDaruma::NumSerie()
{
    if (fpMFD)
        return Registro(78);
    if (DialetoFS2000())
        return DecodificarPaginaDeCodigoECF(Trecho(Comando(Esc(0xE9)), 17, 24));
    const QByteArray r = Comando(Esc(0xEC));
    if (!r.startsWith(":V"))
        return QString();
    // After the ":V" come eight characters from firmware 345 on, and six up to 344.
    return DecodificarPaginaDeCodigoECF(r.mid(2, fsNumVersao.toInt() > 344 ? 8 : 6));
}

QString TZIVoECFDaruma::NumSerieMFD() { return fpMFD ? Registro(77) : QString(); }

QString TZIVoECFDaruma::NumCRZ()
{
    if (fpMFD)
        return Registro(24);
    if (DialetoFS2000())
        return QString::fromLatin1(Trecho(ComDoisPontos(Esc(0xED)), 55, 60));
    return QString::fromLatin1(Trecho(LeRetorno244(), 42, 45));
}

QString TZIVoECFDaruma::NumCOOInicial()
{
    // Register 27 is one short of the number wanted, so 1 is added. The sum loses its zero
    // padding: "000099" gives "100", while the other dialects return their fields as sent.
    if (fpMFD) {
        const QString r = Registro(27);
        return QString::number(StrToInt(r) + 1);
    }
    if (DialetoFS2000())
        return QString::fromLatin1(Trecho(ComDoisPontos(Esc(0xED)), 7, 12));
    return QString::fromLatin1(Trecho(LeRetorno244(), 4, 9));
}

int TZIVoECFDaruma::NumUltItem()
{
    // A positive item number kept by the driver saves a reading; zero or less sends the question
    // to register 58.
    if (fpMFD)
        return fsNumUltimoItem > 0 ? fsNumUltimoItem : Numero(RetornaInfoECF(QStringLiteral("58")));
    if (DialetoFS2000())
        return Numero(Trecho(ComDoisPontos(Esc(0xEB)), 14, 16));
    return 0;
}

QString TZIVoECFDaruma::SubModeloECF()
{
    if (Trim(fsSubModeloECF).isEmpty())
        fsSubModeloECF = Trim(Registro(81));
    return fsSubModeloECF;
}

QString TZIVoECFDaruma::PAF() { return fpMFD ? Registro(131) : QString(); }

QString TZIVoECFDaruma::UsuarioAtual()
{
    if (fpMFD)
        return fsUsuarioAtual = Trim(Registro(94));
    if (!DialetoFS2000() && fsNumVersao.toInt() > 344 && fsUsuarioAtual.isEmpty())
        for (int i = 1; i <= 50; ++i) {
            const QByteArray r = Comando(Esc(0xFB) + ZerosEsquerda(i, 2).toLatin1());
            if (r.startsWith(':') && Trecho(r, 2, 3) == "??") {
                fsUsuarioAtual = ZerosEsquerda(i - 1, 2);
                break;
            }
        }
    return fsUsuarioAtual;
}

QString TZIVoECFDaruma::CNPJ()
{
    if (fpMFD)
        return Trim(Registro(90));
    // CNPJ, IE and IM are cut from the same reply, that of FBh "00", at different positions; this
    // piece has 18 characters, the length of a CNPJ with its punctuation.
    return VersaoAcima344() ? DecodificarPaginaDeCodigoECF(Trecho(ComDoisPontos(Esc(0xFB) + "00"), 7, 24))
                            : QString();
}

QString TZIVoECFDaruma::IE()
{
    if (fpMFD)
        return Trim(Registro(91));
    return VersaoAcima344() ? DecodificarPaginaDeCodigoECF(Trecho(ComDoisPontos(Esc(0xFB) + "00"), 30, 44))
                            : QString();
}

QString TZIVoECFDaruma::IM()
{
    // The first five characters of the register are skipped and at most twenty are taken.
    if (fpMFD)
        return Registro(92).mid(5, 20);
    return VersaoAcima344() ? DecodificarPaginaDeCodigoECF(Trecho(ComDoisPontos(Esc(0xFB) + "00"), 56, 70))
                            : QString();
}

QByteArray TZIVoECFDaruma::Cliche()
{
    if (fpMFD)
        return RetornaInfoECF(QStringLiteral("132"));
    return VersaoAcima344() ? Trecho(ComDoisPontos(Esc(0xE8)), 2, 145) : QByteArray();
}

// ---- dates

QDateTime TZIVoECFDaruma::DataHora()
{
    if (fpMFD)
        return DataDeDigitos(RetornaInfoECF(QStringLiteral("66")), true);
    // The twelve digits DDMMYYhhmmss are counted from the end of the reply, leaving one closing
    // byte out, so the length of what precedes them does not matter. An empty reply has no digits,
    // and DataDeDigitos() raises EConvertError.
    const QByteArray r = Comando(Esc(0xE6));
    return DataDeDigitos(r.mid(r.size() - 13, 12), false, SeculoAtual());
}

QDateTime TZIVoECFDaruma::DataHoraSB()
{
    if (fpMFD)
        return DataDeDigitos(RetornaInfoECF(QStringLiteral("85")), true);
    const QByteArray r = Comando(Esc(0xDD));
    return DataDeDigitos(r.mid(r.size() - 13, 12), false, SeculoAtual());
}

QDateTime TZIVoECFDaruma::DataMovimento()
{
    if (fpMFD) {
        const QByteArray d = RetornaInfoECF(QStringLiteral("70"));
        // The printer's 01/01/2000 is treated as no movement date and becomes a null QDateTime,
        // which callers must test for.
        return d == "01012000" ? QDateTime() : DataDeDigitos(d, true);
    }
    if (!VersaoAcima344())
        return QDateTime();
    // Here an unreadable date means a null result, whereas in the MFD branch above the exception
    // reaches the caller.
    try {
        return DataDeDigitos(Trecho(ComDoisPontos(Esc(0xFA)), 2, 7), false, SeculoAtual());
    } catch (const EConvertError&) {
        return QDateTime();
    }
}

QDateTime TZIVoECFDaruma::DataHoraUltimaReducaoZ()
{
    return fpMFD ? DataDeDigitos(RetornaInfoECF(QStringLiteral("154")), true) : QDateTime();
}

// ---- flags

bool TZIVoECFDaruma::HorarioVerao()
{
    if (fpMFD)
        return RetornaInfoECF(QStringLiteral("108")) == "1";
    // The same flag stands at position 9 of the FS2000 reply and at 7 in the other dialect.
    return Trecho(Comando(Esc(0xE5)), DialetoFS2000() ? 9 : 7, DialetoFS2000() ? 9 : 7) == "1";
}

bool TZIVoECFDaruma::Arredonda()
{
    // A blank in fsArredonda means not yet asked. The first two dialects are fixed at 'N' without
    // a command; the third is asked once and the answer kept.
    if (fpMFD || DialetoFS2000())
        fsArredonda = u'N';
    else if (fsArredonda == u' ')
        fsArredonda = Trecho(Comando(Esc(0xE5)), 6, 6) == "1" ? u'S' : u'N';
    return fsArredonda == u'S';
}

bool TZIVoECFDaruma::ParamDescontoISSQN() { return fpMFD && RetornaInfoECF(QStringLiteral("109")) == "1"; }

// ---- amounts

double TZIVoECFDaruma::Subtotal()
{
    // A kept subtotal of zero counts as unknown and sends the question to register 47.
    if (fpMFD)
        return fsSubTotal > 0 ? fsSubTotal : RegistroValor(47);
    if (DialetoFS2000())
        return Centesimos(Trecho(ComDoisPontos(Esc(0xEB)), 29, 40));
    const QByteArray r = ComEco(Esc(0xEF));
    // Firmware below 345 sends the amount in 21 digits at 31 to 51, later firmware in 14 digits at
    // 29 to 42. Reading with the wrong layout would mix digits of neighbouring fields.
    return fsNumVersao.toInt() < 345 ? Centesimos(Trecho(r, 31, 51)) : Centesimos(Trecho(r, 29, 42));
}

double TZIVoECFDaruma::TotalPago()
{
    if (fpMFD)
        return RegistroValor(48);
    // With this exact value in fsTotalAPagar nothing is subtracted and the total paid is 0; it has
    // to match the value the field is given elsewhere.
    if (fsTotalAPagar == -987654)
        return 0;
    // What was paid is the subtotal less what is still owed: 100.00 with 30.00 owed gives 70.00.
    // The rounding removes the binary residue of the subtraction.
    return ArredondaDecimais(Subtotal() - fsTotalAPagar, 2, raMeioAcima);
}

double TZIVoECFDaruma::GrandeTotal()
{
    if (fpMFD)
        return RegistroValor(1);
    if (DialetoFS2000())
        return Centesimos(Trecho(ComDoisPontos(Esc(0xEB)), 41, 58));
    return Centesimos(Trecho(ComEco(Esc(0xEF)), 43, 60));
}

// The day's gross sale is a difference: the current grand total less the one read into inicio, so
// 1500.00 less 1200.00 gives 300.00. It costs two readings of the printer.
double TZIVoECFDaruma::VendaBruta()
{
    double inicio = 0;
    if (fpMFD)
        inicio = RegistroValor(2);
    else if (DialetoFS2000())
        inicio = Centesimos(Trecho(ComDoisPontos(Esc(0xEC)), 7, 24));
    else
        inicio = Centesimos(Trecho(ComEco(Esc(0xF0)), 4, 21));
    return ArredondaDecimais(GrandeTotal() - inicio, 2, raMeioAcima);
}

// Cuts one amount out of the F0h reply, both ends included. The ranges passed below are 14 digits
// wide, in hundredths: "00000000012345" is 123.45. Where VersaoAcima344() is false the answer is 0
// and no command is sent.
double TZIVoECFDaruma::CampoF0(int De, int Ate)
{
    return VersaoAcima344() ? Centesimos(Trecho(ComDoisPontos(Esc(0xF0)), De, Ate)) : 0;
}

// The totals are refreshed first, because the sum is made over the list in memory and would
// otherwise repeat the previous reading.
double TZIVoECFDaruma::SomaNaoTributados(const QString& Prefixo)
{
    LerTotaisTotalizadoresNaoTributados();
    return SomaTotalizadorNaoTributadoIndice(Prefixo);
}

double TZIVoECFDaruma::TotalDescontos() { return fpMFD ? RegistroValor(11) : CampoF0(22, 35); }
double TZIVoECFDaruma::TotalCancelamentos() { return fpMFD ? RegistroValor(13) : CampoF0(36, 49); }
double TZIVoECFDaruma::TotalAcrescimos() { return fpMFD ? RegistroValor(12) : CampoF0(316, 329); }
double TZIVoECFDaruma::TotalIsencao() { return fpMFD ? SomaNaoTributados(QStringLiteral("I")) : CampoF0(50, 63); }
double TZIVoECFDaruma::TotalNaoTributado() { return fpMFD ? SomaNaoTributados(QStringLiteral("N")) : CampoF0(64, 77); }
double TZIVoECFDaruma::TotalSubstituicaoTributaria()
{
    return fpMFD ? SomaNaoTributados(QStringLiteral("F")) : CampoF0(78, 91);
}

double TZIVoECFDaruma::TotalTroco()
{
    return fpMFD ? RegistroValor(7) : Centesimos(Trecho(LeRetorno244(), 274, 287));
}

double TZIVoECFDaruma::TotalDescontosISSQN() { return fpMFD ? RegistroValor(14) : 0; }
double TZIVoECFDaruma::TotalCancelamentosISSQN() { return fpMFD ? RegistroValor(16) : 0; }
double TZIVoECFDaruma::TotalAcrescimosISSQN() { return fpMFD ? RegistroValor(15) : 0; }
double TZIVoECFDaruma::TotalDescontosOPNF() { return fpMFD ? RegistroValor(17) : 0; }
double TZIVoECFDaruma::TotalCancelamentosOPNF() { return fpMFD ? RegistroValor(19) : 0; }
double TZIVoECFDaruma::TotalAcrescimosOPNF() { return fpMFD ? RegistroValor(18) : 0; }

double TZIVoECFDaruma::TotalIsencaoISSQN() { return fpMFD ? SomaNaoTributados(QStringLiteral("IS")) : 0; }
double TZIVoECFDaruma::TotalNaoTributadoISSQN() { return fpMFD ? SomaNaoTributados(QStringLiteral("NS")) : 0; }
double TZIVoECFDaruma::TotalSubstituicaoTributariaISSQN()
{
    return fpMFD ? SomaNaoTributados(QStringLiteral("FS")) : 0;
}

double TZIVoECFDaruma::TotalNaoFiscal()
{
    LerTotaisComprovanteNaoFiscal();
    double soma = 0;
    // Each total is rounded to cents before it is added, so the sum agrees with the amounts as
    // shown one by one.
    for (TZIVoECFComprovanteNaoFiscal* c : *fpComprovantesNaoFiscais)
        soma += ArredondaDecimais(c->Total(), 2, raMeioAcima);
    // The linked receipts are kept in a list of their own, which may be null.
    if (fsCNFVinc)
        for (TZIVoECFComprovanteNaoFiscal* c : *fsCNFVinc)
            soma += ArredondaDecimais(c->Total(), 2, raMeioAcima);
    return ArredondaDecimais(soma, 2, raMeioAcima);
}

// ---- text decoding

bool TZIVoECFDaruma::DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta)
{
    if (!fpMFD)
        throw EZIVoECFErro(QStringLiteral("A Impressora não suporta este comando ! "));
    // The dots of the version are dropped before comparing: "01.05.00" becomes 10500, which is
    // above 10400 and passes for the FS600. The limits themselves are refused.
    const int versao = SoNumeros(fsNumVersao).toInt();
    const bool suporta = ((fsModeloDaruma == fs600 || fsModeloDaruma == fs600USB) && versao > 10400) ||
                         ((fsModeloDaruma == fs700L || fsModeloDaruma == fs700H || fsModeloDaruma == fs700M) &&
                          versao > 10000);
    if (!suporta)
        throw EZIVoECFErro(QStringLiteral("Versão do Firmeware da Impressora não suporta este comando ! "));
    // The literal is split after \x1C because F is a hexadecimal digit: written together, the
    // compiler would read it as part of the escape. FFh closes the text, which has no length
    // field.
    const QByteArray r = Comando(QByteArray("\x1C" "F\xF4") + QString(Operacao).toLatin1() +
                                     CodificarPaginaDeCodigoECF(Texto) + char(0xFF),
                                 10);
    // Nine bytes of header and three of ending are cut off, so a reply of 20 bytes yields 8 of
    // text.
    Resposta = DecodificarPaginaDeCodigoECF(r.mid(9, r.size() - 12));
    // Operation 'V' reports failure through a text of "0"; for other operations the same text is
    // an ordinary result.
    return !(Operacao == u'V' && Resposta == u"0");
}

// ---- the last Redução Z

QString TZIVoECFDaruma::DadosUltimaReducaoZ()
{
    if (!fpMFD)
        return QString();
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    // Register 140 gives totals by position with no names, so the three tables must be in memory
    // before they can be matched to it.
    if (!fpAliquotas)
        CarregaAliquotas();
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    if (!fpRelatoriosGerenciais)
        CarregaRelatoriosGerenciais();
    z.DataHoraEmissao = DataHoraUltimaReducaoZ();

    const QByteArray d = RetornaInfoECF(QStringLiteral("140"));
    // Positions count from 1 and an amount takes 14 digits in hundredths, both ends included:
    // valor(45) reads 45 to 58, and the next field starts at 59.
    auto valor = [&](int De) { return Centesimos(Trecho(d, De, De + 13)); };
    auto num = [&](int De, int Ate) { return Numero(Trecho(d, De, Ate)); };
    // The century comes from the computer's clock, not from positions 5 and 6: "0503", "20" and
    // "24" make 05032024.
    z.SetDataDoMovimento(
        DataDeDigitos(Trecho(d, 1, 4) + QByteArray::number(SeculoAtual()) + Trecho(d, 7, 8), true));
    z.ValorGrandeTotal = Centesimos(Trecho(d, 9, 26));
    // Positions 27 to 44 hold the amount subtracted from the grand total to obtain the day's gross
    // sale.
    z.ValorVendaBruta = ArredondaDecimais(z.ValorGrandeTotal - Centesimos(Trecho(d, 27, 44)), 2, raMeioAcima);
    z.DescontoICMS = valor(45);
    z.DescontoISSQN = valor(59);
    z.CancelamentoICMS = valor(73);
    z.CancelamentoISSQN = valor(87);
    z.AcrescimoICMS = valor(101);
    z.AcrescimoISSQN = valor(115);
    // The record has 16 slots for rates. The last, k = 15, covers 339 to 352, right before the
    // field at 353, so a longer table must not go on reading. Totals are set on copies, leaving
    // the driver's own table as it was.
    for (int k = 0; k < fpAliquotas->Count() && k < 16; ++k) {
        auto* a = new TZIVoECFAliquota;
        a->Assign(*fpAliquotas->Objects(k));
        a->SetTotal(valor(129 + 14 * k));
        z.AdicionaAliquota(a);
    }
    // These totals come as two neighbouring amounts to be added: dois(353) joins 353 to 366 with
    // 367 to 380.
    auto dois = [&](int De) { return ArredondaDecimais(valor(De) + valor(De + 14), 2, raMeioAcima); };
    z.SubstituicaoTributariaICMS = dois(353);
    z.IsentoICMS = dois(381);
    z.NaoTributadoICMS = dois(409);
    z.SubstituicaoTributariaISSQN = dois(437);
    z.IsentoISSQN = dois(465);
    z.NaoTributadoISSQN = dois(493);
    z.DescontoOPNF = valor(801);
    z.CancelamentoOPNF = valor(815);
    z.AcrescimoOPNF = valor(829);
    z.CRO = num(923, 926);
    z.CRZ = num(927, 930);
    z.COO = num(935, 940);
    z.GNF = num(941, 946);
    z.CCF = num(947, 952);
    z.GRG = num(959, 964);
    z.CFD = num(965, 970);
    z.CFC = num(985, 988);
    z.NCN = num(997, 1000);
    z.CDC = num(1001, 1004);
    // Twenty slots again bound the loop: the last total ends at 800, just before the field at 801,
    // and the last four-digit counter ends at 1084, where the management reports begin.
    for (int k = 0; k < fpComprovantesNaoFiscais->Count() && k < 20; ++k) {
        auto* c = new TZIVoECFComprovanteNaoFiscal;
        c->Assign(*fpComprovantesNaoFiscais->Objects(k));
        c->SetTotal(valor(521 + 14 * k));
        c->SetContador(num(1005 + 4 * k, 1008 + 4 * k));
        z.TotalizadoresNaoFiscais()->Add(c);
    }
    if (fpRelatoriosGerenciais)
        for (int k = 0; k < fpRelatoriosGerenciais->Count() && k < 20; ++k) {
            auto* rg = new TZIVoECFRelatorioGerencial;
            rg->Assign(*fpRelatoriosGerenciais->Objects(k));
            rg->SetContador(num(1085 + 4 * k, 1088 + 4 * k));
            z.RelatorioGerencial()->Add(rg);
        }
    // This comes after all the totals are filled in and before the text is built, since it works
    // on the values set above.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}
