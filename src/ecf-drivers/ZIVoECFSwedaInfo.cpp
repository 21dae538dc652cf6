// The Sweda driver's readers: counters and totals of the register replies ("27x"),
// owner records and header of the table replies ("29x"), and the clock, subtotal and
// payment of the status reply ("28").

#include "ZIVoECFSweda.h"

#include "Decimal.h"
#include "Relogio.h"
#include "Textos.h"

namespace {
// Characters Pos to Pos + Len - 1 (1-based).
QByteArray Campo(const QByteArray& R, int Pos, int Len) { return Pos < 1 ? QByteArray() : R.mid(Pos - 1, Len); }

// The field as a number; 0 when it is not one.
qint64 Numero(const QByteArray& Digitos)
{
    bool ok = false;
    // The 64-bit conversion matters: the grand total is a 17-digit field, too wide for an int.
    // Blanks around the digits are dropped first.
    const qint64 n = Trim(QString::fromLatin1(Digitos)).toLongLong(&ok);
    return ok ? n : 0;
}

// indexOf gives -1 when there is no '!', so the result is 0 for "no mark" and otherwise a 1-based
// position that fits Campo. The status readers test for 0 before counting offsets from the mark.
int PosicaoMarca(const QByteArray& R) { return int(R.indexOf('!')) + 1; }
}  // namespace

// The last two digits are the cents: "000000012345" becomes 12345 / 100 = 123.45. A blank or
// non-numeric field yields 0.
double TZIVoECFSweda::Centavos(const QByteArray& Digitos)
{
    return ArredondaDecimais(double(Numero(Digitos)) / 100.0, 2, raMeioAcima);
}

// A reply that does not begin with the expected prefix is turned into an empty array. Campo on an
// empty array is empty too, so amounts read from a refused query come out as 0 and texts as empty,
// without an exception from here.
QByteArray TZIVoECFSweda::Consulta(const QByteArray& cmd, const char* Prefixo)
{
    const QByteArray r = EnviaComando(cmd);
    return r.startsWith(Prefixo) ? r : QByteArray();
}

// Pos is 1-based and counts from the '.' of the prefix, so position 4 is the first byte after
// ".+C". A refused query and a real zero give the same result.
double TZIVoECFSweda::ValorRegistro(const QByteArray& cmd, int Pos, int Len)
{
    return Centavos(Campo(Consulta(cmd, ".+C"), Pos, Len));
}

QDateTime TZIVoECFSweda::DataDeCampos(const QByteArray& Dia, const QByteArray& Mes, const QByteArray& Ano,
                                      const QByteArray& Hora, const QByteArray& Minuto) const
{
    // Two-digit years are of this century.
    bool okD = false, okM = false, okA = false;
    const int d = Dia.toInt(&okD), m = Mes.toInt(&okM), a = Ano.toInt(&okA);
    // A field that fails to convert leaves 0 here, which is harmless because the flags are tested
    // before the date is used. "31", "01", "24" give 31 January 2024.
    const QDate data(2000 + a, m, d);
    // The size test rejects a cut-off reply: a lone "2" would convert well and pass for the year
    // 2002.
    if (!okD || !okM || !okA || Ano.size() != 2 || !data.isValid())
        return QDateTime();
    // Hour and minute never void the date: an empty or unreadable one counts as 0, and the
    // remainder brings 24 back to 0.
    return QDateTime(data, QTime(int(Numero(Hora)) % 24, int(Numero(Minuto)) % 60));
}

// ---- the status reply

QDateTime TZIVoECFSweda::DataHora()
{
    const QByteArray r = EnviaComando("28");
    const int m = PosicaoMarca(r);
    if (m == 0)
        return QDateTime();
    // Ten digits follow the mark: with '!' at 50, the day is at 51-52 and the minute at 59-60. No
    // seconds are read.
    return DataDeCampos(Campo(r, m + 1, 2), Campo(r, m + 3, 2), Campo(r, m + 5, 2), Campo(r, m + 7, 2),
                        Campo(r, m + 9, 2));
}

bool TZIVoECFSweda::HorarioVerao()
{
    const QByteArray r = EnviaComando("28");
    const int m = PosicaoMarca(r);
    // The flag sits right after the minute. A reply without the mark reads as "not in summer
    // time", and the parameterless MudaHorarioVerao inverts this answer.
    return m > 0 && Campo(r, m + 11, 1) == "S";
}

double TZIVoECFSweda::Subtotal()
{
    const QByteArray r = EnviaComando("28");
    const int m = PosicaoMarca(r);
    // The amount lies before the mark: with '!' at 60 it takes positions 36 to 47. A mark too
    // close to the start makes the position less than 1, which Campo answers with an empty field,
    // hence 0.
    return m == 0 ? 0 : Centavos(Campo(r, m - 24, 12));
}

double TZIVoECFSweda::TotalPago()
{
    // Zero or more in fsTotalPago is a known total and spares the query; a negative value means
    // the printer must be asked.
    if (fsTotalPago >= 0)
        return fsTotalPago;
    const QByteArray r = EnviaComando("28");
    const int m = PosicaoMarca(r);
    if (m == 0 || Campo(r, PosicaoLetra(), 1).toUpper() != "P")
        return 0;
    // Paid is the amount before the mark less the one 52 positions after it: 100.00 - 30.00 =
    // 70.00. Rounding removes the residue of subtracting doubles, and a negative difference is
    // returned as 0.
    const double pago =
        ArredondaDecimais(Centavos(Campo(r, m - 24, 12)) - Centavos(Campo(r, m + 52, 12)), 2, raMeioAcima);
    return pago < 0 ? 0 : pago;
}

int TZIVoECFSweda::NumUltItem()
{
    const QByteArray r = EnviaComando("28");
    if (!r.startsWith(".+0"))
        return 0;
    bool ok = false;
    const int n = Campo(r, 7, 3).toInt(&ok);
    // A refused reply gives 0 above, but an accepted one whose positions 7 to 9 are not a number
    // raises an error, so callers must expect both.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(Campo(r, 7, 3))));
    return n;
}

// ---- counters

QString TZIVoECFSweda::ContadorRetentado(bool Mfd, int PosMfd, int PosSemMfd, int LenMfd, int LenSemMfd,
                                         int Digitos)
{
    QString r;
    // Up to three attempts, each empty one followed by a 100 ms pause. A counter of zero comes
    // back as "000000", which is not empty and so ends the loop.
    for (int i = 0; i < 3 && r.isEmpty(); ++i) {
        // A PosSemMfd of 0 says that the counter cannot be read without MFD: no query is sent and
        // the result is empty.
        if (Mfd || PosSemMfd > 0) {
            const QByteArray resp = Consulta(Mfd ? "27H" : "271", ".+C");
            if (!resp.isEmpty())
                r = ZerosEsquerda(Numero(Mfd ? Campo(resp, PosMfd, LenMfd) : Campo(resp, PosSemMfd, LenSemMfd)),
                                  Digitos);
        }
        if (r.isEmpty())
            Dorme(100);
    }
    return r;
}

// With MFD the number is the six digits at 73 of "27H", otherwise the four digits at 14 of "271";
// both are brought to six digits.
QString TZIVoECFSweda::NumCupom() { return ContadorRetentado(fpMFD, 73, 14, 6, 4, 6); }
QString TZIVoECFSweda::NumCCF() { return ContadorRetentado(fpMFD, 61, 121, 6, 4, 6); }
QString TZIVoECFSweda::NumGNF() { return ContadorRetentado(fpMFD, 49, 117, 6, 4, 6); }
QString TZIVoECFSweda::NumGRG() { return ContadorRetentado(fpMFD, 55, 0, 6, 0, 6); }
QString TZIVoECFSweda::NumCDC() { return ContadorRetentado(fpMFD, 79, 0, 4, 0, 4); }

QString TZIVoECFSweda::NumCRO()
{
    if (Trim(fsNumCRO).isEmpty()) {
        // The comparison relies on the order of the version enumeration. A failed query leaves the
        // cached text empty, so the next call asks again.
        const QByteArray r = VersaoSweda() >= swdB ? Campo(Consulta("27G", ".+C"), 16, 4)
                                                   : Campo(Consulta("279", ".+C"), 116, 4);
        fsNumCRO = r.isEmpty() ? QString() : ZerosEsquerda(Numero(r), 4);
    }
    return fsNumCRO;
}

QString TZIVoECFSweda::NumECF()
{
    if (Trim(fsNumECF).isEmpty()) {
        // Three digits are read but four returned: "001" becomes "0001". As with the CRO, a
        // failure is not cached.
        const QByteArray r = Campo(Consulta("27F", ".+C"), 4, 3);
        fsNumECF = r.isEmpty() ? QString() : ZerosEsquerda(Numero(r), 4);
    }
    return fsNumECF;
}

QString TZIVoECFSweda::NumCRZ() { return QString::fromLatin1(Campo(Consulta("271", ".+C"), 41, 4)); }

QString TZIVoECFSweda::NumReducoesZRestantes()
{
    // A counter of "0100" gives "3593". If the counter cannot be read it counts as 0 and the
    // result is "3693".
    return ZerosEsquerdaMinimo(3693 - Numero(NumCRZ().toLatin1()), 4);
}

QString TZIVoECFSweda::NumCOOInicial()
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    if (v == swdA)
        return QString::fromLatin1(Campo(Consulta("271", ".+C"), 14, 4));
    // The width depends on the version: four digits up to swdD, six in the "27H" reply used for
    // the others.
    if (v >= swdB && v <= swdD)
        return QString::fromLatin1(Campo(Consulta("27G", ".+C"), 8, 4));
    return QString::fromLatin1(Campo(Consulta("27H", ".+C"), 49, 6));
}

QString TZIVoECFSweda::NumSerie()
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    QByteArray r;
    // swdST is tested by itself first, so that it cannot fall into the ">= swdB" branch, whose
    // reply and positions differ.
    if (v == swdST)
        r = Campo(Consulta("27H", ".+C"), 8, 21);
    else if (v >= swdB)
        r = Campo(Consulta("273", ".+C"), 13, 9);
    else
        r = Campo(Consulta("272", ".+C"), 8, 11);
    return Trim(QString::fromLatin1(r));
}

QDateTime TZIVoECFSweda::DataMovimento()
{
    // No date when the printer does not tell it (rather than a made-up today).
    const QByteArray r = Consulta("271", ".+C");
    if (r.isEmpty())
        return QDateTime();
    // The empty hour and minute count as 0, so the date is at midnight.
    return DataDeCampos(Campo(r, 8, 2), Campo(r, 10, 2), Campo(r, 12, 2), QByteArray(), QByteArray());
}

// ---- totals

double TZIVoECFSweda::GrandeTotal() { return ValorRegistro("271", 20, 17); }
double TZIVoECFSweda::VendaBruta() { return ValorRegistro("271", 45, 12); }
double TZIVoECFSweda::TotalCancelamentos()
{
    // Both amounts come from one reply, so they belong to the same moment and cost a single
    // command.
    const QByteArray r = Consulta("271", ".+C");
    return ArredondaDecimais(Centavos(Campo(r, 61, 12)) + Centavos(Campo(r, 77, 12)), 2, raMeioAcima);
}
double TZIVoECFSweda::TotalDescontos() { return ValorRegistro("271", 93, 12); }
double TZIVoECFSweda::TotalAcrescimos() { return ValorRegistro("27F", 12, 12); }
double TZIVoECFSweda::TotalTroco() { return ValorRegistro("277", 56, 12); }
// Numero accepts a sign, so a field such as "-00000000100" would yield -1.00; the maximum turns it
// into 0.
double TZIVoECFSweda::TotalIsencao() { return std::max(0.0, ValorRegistro("273", 22, 12)); }
double TZIVoECFSweda::TotalNaoTributado() { return std::max(0.0, ValorRegistro("273", 34, 12)); }
double TZIVoECFSweda::TotalSubstituicaoTributaria() { return std::max(0.0, ValorRegistro("273", 46, 12)); }
double TZIVoECFSweda::TotalCancelamentosISSQN() { return ValorRegistro("272", 28, 12); }
double TZIVoECFSweda::TotalDescontosISSQN() { return ValorRegistro("272", 44, 12); }
double TZIVoECFSweda::TotalAcrescimosISSQN() { return ValorRegistro("27F", 44, 12); }
double TZIVoECFSweda::TotalSubstituicaoTributariaISSQN() { return ValorRegistro("27J", 8, 12); }
double TZIVoECFSweda::TotalNaoTributadoISSQN() { return ValorRegistro("27J", 44, 12); }
double TZIVoECFSweda::TotalIsencaoISSQN() { return ValorRegistro("27J", 80, 12); }

// ---- owner records, header and software date

QString TZIVoECFSweda::Proprietario(int Campo_)
{
    static const struct {
        int Pos, Len;
    } campos[] = {{8, 22}, {30, 21}, {51, 16}};
    QString r;
    // The five records are all read and a later filled one replaces an earlier one, so the result
    // is that of the last filled record.
    for (const char letra : {'H', 'I', 'J', 'K', 'L'}) {
        const QByteArray resp = Consulta(QByteArray("29") + letra, ".+T");
        // A record counts as filled by its first field, whichever field was asked for. Passing
        // this test also proves that position 7, read below, exists.
        if (resp.isEmpty() || Trim(QString::fromLatin1(Campo(resp, 8, 22))).isEmpty())
            continue;
        // Index 3 is answered here because campos has just the entries 0 to 2. The record's letter
        // becomes its number: 'H' gives "0001" and 'L' gives "0005".
        if (Campo_ == 3)
            r = ZerosEsquerda(Campo(resp, 7, 1).at(0) - 'H' + 1, 4);
        else
            r = DecodificarPaginaDeCodigoECF(Campo(resp, campos[Campo_].Pos, campos[Campo_].Len));
    }
    return r;
}

QString TZIVoECFSweda::CNPJ() { return Proprietario(0); }
QString TZIVoECFSweda::IE() { return Proprietario(1); }
QString TZIVoECFSweda::IM() { return Proprietario(2); }
QString TZIVoECFSweda::UsuarioAtual() { return Proprietario(3); }

QByteArray TZIVoECFSweda::Cliche()
{
    QByteArray r;
    // Texts start at 12 and 53 in the first reply but at 9 and 50 in the second, with one byte
    // skipped between them. A refused reply just leaves its lines out, and the bytes are not
    // converted from the printer's code page.
    QByteArray t = Consulta("291", ".+T");
    if (!t.isEmpty())
        r += Campo(t, 12, 40) + "\r\n" + Campo(t, 53, 40) + "\r\n";
    t = Consulta("292", ".+T");
    if (!t.isEmpty())
        r += Campo(t, 9, 40) + "\r\n" + Campo(t, 50, 40) + "\r\n";
    t = Consulta("293", ".+T");
    if (!t.isEmpty())
        r += Campo(t, 9, 40);
    return r;
}

QDateTime TZIVoECFSweda::DataHoraSB()
{
    const QByteArray r = EnviaComando("29H");
    if (!r.contains('H'))
        return QDateTime();
    // The date stands four positions further on with MFD. DataDeCampos still rejects whatever is
    // not a date there.
    const int d = fpMFD ? 71 : 67;
    return DataDeCampos(Campo(r, d, 2), Campo(r, d + 2, 2), Campo(r, d + 4, 2), Campo(r, d + 6, 2),
                        Campo(r, d + 8, 2));
}

// ---- printer status

bool TZIVoECFSweda::GavetaAberta()
{
    // Model 'B' has a command of its own. Any reply other than one starting with ".+G000" reads as
    // closed.
    return EnviaComando(fsModeloSweda == u'B' ? "22" : "43").left(6) == ".+G000";
}

bool TZIVoECFSweda::PoucoPapel()
{
    fsOldSeq.clear();
    return Campo(EnviaComando("23"), 6, 1) == "5";
}

// Looks at the byte before the one PoucoPapel uses in the same "23" reply; a reply that is too
// short gives false.
bool TZIVoECFSweda::ChequePronto() { return Campo(EnviaComando("23"), 5, 1) == "0"; }
