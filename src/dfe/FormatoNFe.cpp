/*
 * Free functions that turn values into the text an electronic document carries and check the
 * codes, document numbers and access keys that go into it. Most checks reduce the input to its
 * digits or to a fixed width and then compare slices with tables or check digits. The state
 * functions rest on CodigoParaUF, and ValidarChave combines the state, year-month, CNPJ and CPF
 * checks on one key. The offset written after a date-time comes from GetUTC, which reads the mode
 * and offset held by the TTimeZoneConf shared between threads and then asks the computer, the
 * manual setting or the state tables.
 */
#include "FormatoNFe.h"

#include "CodePage.h"
#include "Conversao.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoValidador.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string_view>

// --- States -----------------------------------------------------------------
// One state table for the whole program: the one of UFtoCUF/CUFtoUF.

QString CodigoParaUF(int Codigo)
{
    // These two codes are taken before the table lookup, and because ValidarCodigoUF asks this
    // function, it accepts them too.
    if (Codigo == 90 || Codigo == 91)
        return QStringLiteral("DF");
    return CUFtoUF(Codigo);
}

// A negative result of the lookup is raised to 0, so callers have a single value for "no state".
int UFparaCodigo(const QString& UF) { return std::max(UFtoCUF(UF), 0); }

// Validity is defined by CodigoParaUF giving a non-empty text, so a code added there becomes valid
// here and in ValidarChave and ValidarMunicipio.
bool ValidarCodigoUF(int Codigo) { return !CodigoParaUF(Codigo).isEmpty(); }

// "EX" is compared by itself because it has no state code: UFparaCodigo gives 0 for it.
bool ValidarUF(const QString& UF) { return UF == QLatin1StringView("EX") || UFtoCUF(UF) > 0; }

// --- Texts ------------------------------------------------------------------

QString DateTimeTodh(const QDateTime& DataHora)
{
    // In this format "mm" is the month and "nn" the minutes, and the T is quoted so that it is
    // copied and not read as a time specifier.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), DataHora);
}

QString IntToStrZero(qint64 Valor, int Tamanho)
{
    // The sign counts as a character: -5 in four places gives "00-5", which ValidarCodigoPais then
    // refuses because it is not all digits.
    const QString s = QString::number(Valor);
    // A text that is too long loses its front, so 12345 in three places gives "345"; a negative
    // Tamanho is raised to 0 and gives an empty text.
    if (s.size() >= Tamanho)
        return s.right(std::max(Tamanho, 0));
    return QString(Tamanho - s.size(), u'0') + s;
}

QString ExecutarAjusteTagNro(bool Corrigir, const QString& Nro)
{
    const QString Result = Trim(Nro);
    // "7" becomes "007" and "12" becomes "012", while "123", "1A" and an empty text come back only
    // trimmed; ValidarDigitos is what stops the empty one from becoming "000".
    if (Corrigir && Result.size() <= 2 && ValidarDigitos(Result))
        return IntToStrZero(Result.toInt(), 3);
    return Result;
}

namespace {
// Windows-1252 bytes 192 to 255 without their accents.
constexpr std::string_view SemAcento = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
// The index is the byte minus 192, so byte 192 reads entry 0 and byte 255 entry 63; a shorter
// table would be read past its end.
static_assert(SemAcento.size() == 64);

// The text in Windows-1252 with accents taken off and any byte but backspace,
// line feed, carriage return and printable ASCII made a blank.
QString RetiraAcentosXML(const QString& Texto)
{
    // One byte per character is what lets the loop work in place with a plain table lookup.
    QByteArray b = CodificaPagina(Texto, cpSistema);
    for (char& c : b) {
        uchar u = uchar(c);
        if (u >= 192)
            u = uchar(SemAcento[u - 192]);
        // Tested after the table lookup, so an accented letter is already ASCII here and survives.
        // A tab and the bytes 127 to 191 become blanks, which FiltrarTextoXML can then merge with
        // their neighbours.
        if (!(u == 8 || u == 10 || u == 13 || (u >= 32 && u <= 126)))
            u = ' ';
        c = char(u);
    }
    // Every byte is now below 127, where Latin-1 and Windows-1252 agree, so nothing changes in
    // this conversion.
    return QString::fromLatin1(b);
}

struct TEntidade {
    QLatin1StringView Texto;
    QChar Caractere;
};
// DecodificarTextoXML takes the first entry that matches. Each text ends in ';', so none is the
// beginning of another and the order does not affect the result. The comparison respects case,
// which is what separates "&aacute;" from "&Aacute;".
const TEntidade Entidades[] = {{QLatin1StringView("&amp;"), u'&'},
                               {QLatin1StringView("&lt;"), u'<'},
                               {QLatin1StringView("&gt;"), u'>'},
                               {QLatin1StringView("&quot;"), u'"'},
                               {QLatin1StringView("&#39;"), u'\''},
                               {QLatin1StringView("&apos;"), u'\''},
                               {QLatin1StringView("&aacute;"), QChar(0x00E1)},
                               {QLatin1StringView("&Aacute;"), QChar(0x00C1)},
                               {QLatin1StringView("&agrave;"), QChar(0x00E0)},
                               {QLatin1StringView("&Agrave;"), QChar(0x00C0)},
                               {QLatin1StringView("&acirc;"), QChar(0x00E2)},
                               {QLatin1StringView("&Acirc;"), QChar(0x00C2)},
                               {QLatin1StringView("&atilde;"), QChar(0x00E3)},
                               {QLatin1StringView("&Atilde;"), QChar(0x00C3)},
                               {QLatin1StringView("&eacute;"), QChar(0x00E9)},
                               {QLatin1StringView("&Eacute;"), QChar(0x00C9)},
                               {QLatin1StringView("&ecirc;"), QChar(0x00EA)},
                               {QLatin1StringView("&Ecirc;"), QChar(0x00CA)},
                               {QLatin1StringView("&iacute;"), QChar(0x00ED)},
                               {QLatin1StringView("&Iacute;"), QChar(0x00CD)},
                               {QLatin1StringView("&oacute;"), QChar(0x00F3)},
                               {QLatin1StringView("&Oacute;"), QChar(0x00D3)},
                               {QLatin1StringView("&ocirc;"), QChar(0x00F4)},
                               {QLatin1StringView("&Ocirc;"), QChar(0x00D4)},
                               {QLatin1StringView("&otilde;"), QChar(0x00F5)},
                               {QLatin1StringView("&Otilde;"), QChar(0x00D5)},
                               {QLatin1StringView("&uacute;"), QChar(0x00FA)},
                               {QLatin1StringView("&Uacute;"), QChar(0x00DA)},
                               {QLatin1StringView("&uuml;"), QChar(0x00FC)},
                               {QLatin1StringView("&Uuml;"), QChar(0x00DC)},
                               {QLatin1StringView("&ccedil;"), QChar(0x00E7)},
                               {QLatin1StringView("&Ccedil;"), QChar(0x00C7)}};

// The character of a numeric reference; EConvertError when it names none.
QString CaractereDaReferencia(const QString& Digitos, int Base)
{
    // The characters are checked by hand because toUInt alone is more lenient and accepts, for
    // instance, blanks around the number. An empty text fails here as well.
    bool ok = !Digitos.isEmpty();
    for (QChar c : Digitos) {
        const char16_t u = c.unicode();
        ok = ok && ((u >= u'0' && u <= u'9') || (Base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))));
    }
    const uint Codigo = ok ? Digitos.toUInt(&ok, Base) : 0;
    // Besides zero and numbers too large for toUInt, this refuses values above the last Unicode
    // code point and the surrogate range, which stand for no character by themselves.
    if (!ok || Codigo == 0 || Codigo > 0x10FFFF || (Codigo >= 0xD800 && Codigo <= 0xDFFF))
        throw EConvertError(QStringLiteral("'%1' não é uma referência de caractere válida").arg(Digitos));
    const char32_t c = Codigo;
    // A code above 0xFFFF takes two UTF-16 units, so the result has to be a string and not a
    // single QChar.
    return QString::fromUcs4(&c, 1);
}
}  // namespace

QString EscaparTextoXML(const QString& Texto)
{
    QString s = Texto;
    // The ampersand has to go first. Were it replaced after '<', the "&lt;" just written would
    // turn into "&amp;lt;".
    s.replace(u'&', QLatin1StringView("&amp;"));
    s.replace(u'<', QLatin1StringView("&lt;"));
    s.replace(u'>', QLatin1StringView("&gt;"));
    s.replace(u'"', QLatin1StringView("&quot;"));
    s.replace(u'\'', QLatin1StringView("&#39;"));
    return s;
}

QString FiltrarTextoXML(bool RetirarEspacos, const QString& Texto, bool RetirarAcentos,
                        bool SubstituirQuebrasLinha, const QString& QuebraDeLinha)
{
    // Even with accents kept, the text goes to the code page and back, so that it holds only
    // characters the page can represent.
    QString s = RetirarAcentos ? RetiraAcentosXML(Texto) : DecodificaPagina(CodificaPagina(Texto, cpSistema), cpSistema);

    // Escaping comes before the line breaks are replaced, so QuebraDeLinha enters the result
    // exactly as the caller gave it, markup included. The entities hold no blanks or breaks, so
    // the steps below cannot damage them.
    s = EscaparTextoXML(s);

    // A blank is dropped when the output already ends in one. Only the plain blank counts and a
    // line feed interrupts the run, so blanks on both sides of a break keep one each.
    if (RetirarEspacos) {
        QString r;
        r.reserve(s.size());
        for (QChar c : s)
            if (!(c == u' ' && r.endsWith(u' ')))
                r += c;
        s = r;
    }

    // A blank text is left to the final Trim; with ";" as QuebraDeLinha its breaks would otherwise
    // turn into visible characters that Trim keeps.
    if (SubstituirQuebrasLinha && !Trim(s).isEmpty()) {
        // The pair is reduced first so that it counts as one break: "a", CR LF, "b" with ";" gives
        // "a;b" and not "a;;b".
        s.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        s.replace(u'\r', u'\n');
        if (QuebraDeLinha != QLatin1StringView("\n"))
            s.replace(u'\n', QuebraDeLinha);
    }
    return Trim(s);
}

QString DecodificarTextoXML(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    // Each pass consumes input at i and only appends to r, so decoded characters are never
    // examined again and cannot form a new entity.
    while (i < n) {
        if (Texto[i] != u'&') {
            r += Texto[i++];
            continue;
        }
        const QStringView resto = QStringView(Texto).mid(i);
        bool decodificada = false;
        for (const TEntidade& e : Entidades)
            if (resto.startsWith(e.Texto)) {
                r += e.Caractere;
                i += e.Texto.size();
                decodificada = true;
                break;
            }
        if (decodificada)
            continue;
        if (resto.startsWith(QLatin1StringView("&#x"))) {
            // The reference runs to the next ';', or to the end of the text.
            const qsizetype fim = Texto.indexOf(u';', i + 3);
            // Without a ';' the whole rest of the text is taken as digits and consumed. For
            // "&#xE9;" the slice passed on is "E9" and i moves past the ';'.
            const qsizetype proximo = fim < 0 ? n : fim + 1;
            r += CaractereDaReferencia(Texto.mid(i + 3, (fim < 0 ? n : fim) - (i + 3)), 16);
            i = proximo;
            continue;
        }
        if (resto.startsWith(QLatin1StringView("&#"))) {
            qsizetype j = i + 2;
            while (j < n && Texto[j] >= u'0' && Texto[j] <= u'9')
                ++j;
            // The decimal form is more tolerant than the hexadecimal one: without digits or a
            // closing ';' it is copied as ordinary text. A complete reference to an impossible
            // code, such as "&#0;", still raises EConvertError.
            if (j > i + 2 && j < n && Texto[j] == u';') {
                r += CaractereDaReferencia(Texto.mid(i + 2, j - (i + 2)), 10);
                i = j + 1;
                continue;
            }
        }
        // An ampersand that begins nothing known stays in the text as it is, and the scan goes on
        // with the next character.
        r += Texto[i++];
    }
    return Trim(r);
}

// --- Access key -------------------------------------------------------------

bool GerarDigito(int& Digito, const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    // The digit is worked out for longer keys too, from their first 43 digits; the return value
    // alone tells whether the length was exactly 43.
    Digito = d.size() >= 43 ? Modulo11(d.left(43), 2, 9).toInt() : 0;
    return d.size() == 43;
}

bool ValidarChave(const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    // The exact length is settled first, so every slice taken below is complete.
    if (d.size() != 44)
        return false;
    int Digito = 0;
    // The result can be ignored, since the 43 digits passed here always satisfy it.
    GerarDigito(Digito, d.left(43));
    if (Digito != d.mid(43, 1).toInt())
        return false;
    // Characters 0-1 hold the state and 2-5 the year and month, counted from zero as in the other
    // slices.
    if (!ValidarCodigoUF(d.left(2).toInt()) || !ValidarAAMM(d.mid(2, 4)))
        return false;
    const int Serie = d.mid(22, 3).toInt();
    // The series decides which document the same stretch of the key holds: the shorter CPF starts
    // three digits later than the CNPJ, at index 9 instead of 6, and both end at index 19.
    if (Serie >= 920 && Serie <= 969)
        return CPFValido(d.mid(9, 11));
    return CNPJValido(d.mid(6, 14));
}

namespace {
// Expects digits already filtered by SoNumeros. A key too short to reach index 20 compares as
// different and is read with the general layout.
bool ModeloCFe(const QString& Digitos) { return Digitos.mid(20, 2) == QLatin1StringView("59"); }
}  // namespace

QString ExtrairModeloChaveAcesso(const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    // This extractor demands a valid key; the others below read their positions from whatever
    // digits they receive.
    return ValidarChave(d) ? d.mid(20, 2) : QString();
}

int ExtrairUFChaveAcesso(const QString& Chave) { return StrToIntDef(SoNumeros(Chave).left(2), 0); }

int ExtrairCodigoChaveAcesso(const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    // The code is six digits long for model "59" and eight otherwise. As an integer it loses its
    // leading zeros: "00001234" comes back as 1234.
    return StrToIntDef(ModeloCFe(d) ? d.mid(37, 6) : d.mid(35, 8), 0);
}

int ExtrairTipoEmissaoChaveAcesso(const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    return ModeloCFe(d) ? 0 : StrToIntDef(d.mid(34, 1), 0);
}

int ExtrairDigitoChaveAcesso(const QString& Chave)
{
    const QString d = SoNumeros(Chave);
    // Without this test an empty key would give 0, which is also a real check digit.
    if (d.isEmpty())
        throw EConvertError(QStringLiteral("'%1' não é uma chave de acesso").arg(Chave));
    return d.right(1).toInt();
}

// --- Codes of the layout ----------------------------------------------------

namespace {
// Kept as four-character texts with their leading zeros, because ValidarCodigoPais compares them
// with the code padded to four places; an entry written "132" would never match.
const char* const PaisesListados[] = {
    "0132", "7560", "0175", "0230", "0370", "0400", "0418", "0434", "0477", "0531", "0590", "0639",
    "0647", "0655", "0698", "0728", "0736", "0779", "0809", "0817", "0833", "0850", "0876", "0884",
    "2291", "0906", "0973", "0981", "1015", "1058", "1082", "1112", "0310", "1155", "1198", "1279",
    "1457", "1414", "1490", "1511", "1546", "1376", "1538", "7889", "1589", "1600", "1635", "5118",
    "7412", "1651", "1694", "1732", "1775", "8885", "1830", "1872", "1902", "1937", "1961", "1988",
    "1953", "1996", "2321", "7838", "2356", "2402", "6874", "2445", "2399", "2437", "2470", "2461",
    "2453", "2496", "2518", "2534", "2550", "2593", "8702", "2674", "2712", "1619", "2755", "2810",
    "2852", "2895", "2917", "2933", "2976", "3018", "3050", "3093", "3131", "3174", "1504", "3379",
    "3255", "3298", "3344", "3310", "3417", "3450", "3514", "3557", "3573", "3611", "3654", "3727",
    "3697", "3751", "3794", "3832", "3867", "3913", "3999", "1508", "3964", "4030", "4111", "4200",
    "4235", "4260", "4278", "4316", "4340", "4383", "4405", "4421", "4456", "4472", "4499", "4502",
    "4525", "4553", "4588", "4618", "4642", "4677", "3595", "4723", "4740", "4766", "4774", "4855",
    "4880", "4936", "0930", "4995", "4901", "5053", "4944", "4952", "4979", "4985", "5010", "5070",
    "5088", "5177", "5215", "5258", "5282", "5312", "5355", "5380", "5428", "5487", "5568", "5665",
    "5738", "5754", "5800", "5452", "5762", "5860", "5894", "5932", "5991", "6033", "6114", "6076",
    "6238", "6254", "6289", "6408", "6475", "6602", "6700", "6750", "6769", "6858", "6781", "6777",
    "6904", "6912", "6971", "7102", "7153", "6955", "7005", "7056", "7285", "7358", "7370", "7315",
    "7447", "7480", "7501", "7544", "7595", "7641", "7676", "7706", "7722", "7765", "7803", "7919",
    "7820", "7951", "8001", "8109", "8052", "8150", "8206", "8230", "8249", "8273", "8281", "8311",
    "8338", "8451", "8478", "5517", "8486", "8508", "8583", "8630", "8664", "8737", "8907", "6653",};

// Item and subitem run together as a number, the subitem in two digits. ValidarCListServ searches
// from start to end, so the order of the entries does not matter.
const int ServicosListados[] = {
    101, 102, 103, 104, 105, 106, 107, 108, 201, 302, 303, 304, 305, 401, 402, 403,
    404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419,
    420, 421, 422, 423, 501, 502, 503, 504, 505, 506, 507, 508, 509, 601, 602, 603,
    604, 605, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 716,
    717, 718, 719, 720, 721, 722, 801, 802, 901, 902, 903, 1001, 1002, 1003, 1004, 1005,
    1006, 1007, 1008, 1009, 1010, 1101, 1102, 1103, 1104, 1201, 1202, 1203, 1204, 1205, 1206, 1207,
    1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1302, 1303, 1304, 1305, 1401, 1402,
    1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411, 1412, 1413, 1501, 1502, 1503, 1504, 1505,
    1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513, 1514, 1515, 1516, 1517, 1518, 1601, 1701, 1702,
    1703, 1704, 1705, 1706, 1708, 1709, 1710, 1711, 1712, 1713, 1714, 1715, 1716, 1717, 1718, 1719,
    1720, 1721, 1722, 1723, 1724, 1801, 1901, 2001, 2002, 2003, 2101, 2201, 2301, 2401, 2501, 2502,
    2503, 2504, 2601, 2701, 2801, 2901, 3001, 3101, 3201, 3301, 3401, 3501, 3601, 3701, 3801, 3901,
    4001,};

// Municipalities whose check digit does not follow the rule; the codes that
// share their first six digits are not valid.
const int MunicipiosExcecao[] = {2201919, 2201988, 2202251, 2611533, 3117836,
                                 3152131, 4305871, 5203939, 5203962};
}  // namespace

bool ValidarAAMM(const QString& AAMM)
{
    // The length is fixed before the month is sliced out. "2513" fails on month 13, while the year
    // may be any two digits.
    if (AAMM.size() != 4 || !ValidarDigitos(AAMM))
        return false;
    const int Mes = AAMM.mid(2, 2).toInt();
    return Mes >= 1 && Mes <= 12;
}

int ValidarCodigoPais(int CodigoPais)
{
    const QString s = IntToStrZero(CodigoPais, 4);
    // The list is consulted before the check digit, so a listed code gives 1 whether or not its
    // last digit follows the rule.
    if (std::any_of(std::begin(PaisesListados), std::end(PaisesListados),
                    [&](const char* p) { return s == QLatin1StringView(p); }))
        return 1;
    if (!ValidarDigitos(s))
        return -1;
    return Modulo11(s.left(3), 2, 9) == s.right(1) ? 0 : -1;
}

bool ValidarMunicipio(int CodigoMunicipio)
{
    // Taken before the other checks because it would fail them: 99 is not a state code.
    if (CodigoMunicipio == 9999999)
        return true;
    const QString s = QString::number(CodigoMunicipio);
    // The first six digits select an exception and then only the exact code passes. For 220191 the
    // rule sums 2+4+0+2+9+2 = 19 and asks for digit 1, yet 2201919 is accepted and 2201911
    // refused.
    for (int Excecao : MunicipiosExcecao)
        if (s.left(6) == QString::number(Excecao).left(6))
            return std::find(std::begin(MunicipiosExcecao), std::end(MunicipiosExcecao), CodigoMunicipio) !=
                   std::end(MunicipiosExcecao);
    // Seven digits are needed before the state, the four middle digits and the check digit can be
    // read from their positions.
    if (s.size() != 7 || !ValidarCodigoUF(s.left(2).toInt()) || s.mid(2, 4) == QLatin1StringView("0000"))
        return false;
    // Weights 1, 2, 1, 2, 1, 2 from the left, a two-digit product counted as the
    // sum of its digits, modulo 10.
    TZIVoCalcDigito Calc;
    Calc.SetFormulaDigito(frModulo10);
    Calc.SetMultiplicadorInicial(2);
    Calc.SetMultiplicadorFinal(1);
    // Only the first six digits go in and the seventh is compared with the result. For 3550308 the
    // terms are 3, 1 (from 10), 5, 0, 3 and 0, which add up to 12; 8 is missing to the next ten,
    // so the digit is 8.
    Calc.SetDocumento(s.left(6));
    Calc.Calcular();
    return Calc.DigitoFinal() == s.mid(6, 1).toInt();
}

bool ValidarCListServ(int CodigoServico)
{
    return std::find(std::begin(ServicosListados), std::end(ServicosListados), CodigoServico) !=
           std::end(ServicosListados);
}

bool ValidarModeloRefNF(int Modelo, double Versao)
{
    if (Versao >= 4.00)
        return Modelo == 1 || Modelo == 2;
    return Modelo == 1;
}

bool ValidarDigitos(const QString& Texto)
{
    // all_of holds for an empty range, so emptiness needs its own test. The comparison admits
    // ASCII digits alone, unlike QChar::isDigit, which accepts digits of other scripts.
    return !Texto.isEmpty() && std::all_of(Texto.begin(), Texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool ValidarISUF(const QString& ISUF)
{
    const QString d = SoNumeros(ISUF);
    if (d.size() < 9)
        return false;
    return Modulo11(d.left(8), 2, 9) == d.mid(8, 1);
}

// The underlying validators answer with a text that is empty when the document is right; these
// five wrappers depend on that convention.
bool CNPJValido(const QString& CNPJ) { return ValidarCNPJ(CNPJ).isEmpty(); }
bool CPFValido(const QString& CPF) { return ValidarCPF(CPF).isEmpty(); }
bool GTINValido(const QString& GTIN) { return ValidarGTIN(GTIN).isEmpty(); }
bool PrefixoGTINValido(const QString& GTIN) { return ValidarPrefixoGTIN(GTIN).isEmpty(); }
bool IEValida(const QString& IE, const QString& UF) { return ValidarIE(IE, UF).isEmpty(); }

// --- Time zone --------------------------------------------------------------

TTimeZoneModoDeteccao TTimeZoneConf::ModoDeteccao() const
{
    std::lock_guard trava(FTrava);
    return FModoDeteccao;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao Valor)
{
    // The mutex is not recursive, so code that runs under the lock must not call the public
    // methods of the same object.
    std::lock_guard trava(FTrava);
    // Setting the current mode again changes nothing, so a manual offset survives a repeated
    // tzManual.
    if (Valor == FModoDeteccao)
        return;
    FModoDeteccao = Valor;
    // Keeps the rule that the offset is empty in every mode but tzManual, which SetTimeZoneStr
    // follows as well.
    if (Valor != tzManual)
        FTimeZoneStr.clear();
    else if (FTimeZoneStr.isEmpty())
        FTimeZoneStr = GetUTCSistema();
}

QString TTimeZoneConf::TimeZoneStr() const
{
    std::lock_guard trava(FTrava);
    return FTimeZoneStr;
}

void TTimeZoneConf::SetTimeZoneStr(const QString& Valor)
{
    std::lock_guard trava(FTrava);
    if (Valor == FTimeZoneStr)
        return;
    if (FModoDeteccao != tzManual) {
        FTimeZoneStr.clear();
        return;
    }
    if (Trim(Valor).isEmpty()) {
        FTimeZoneStr = GetUTCSistema();
        return;
    }
    const QString Exemplo = QStringLiteral(" Ex: -03:00");
    // The length comes first because the checks below index fixed positions. The value is not
    // trimmed, so a blank in front of "-03:00" makes it seven characters and is refused.
    if (Valor.size() != 6)
        throw Exception(QStringLiteral("Tamanho de TimeZone deve ser 6.") + Exemplo);
    if (Valor[0] != u'+' && Valor[0] != u'-')
        throw Exception(QStringLiteral("Primeiro caractere deve ser \"+,-\".") + Exemplo);
    if (Valor[3] != u':')
        throw Exception(QStringLiteral("Quarto caractere deve ser \":\".") + Exemplo);
    const QString Horas = Valor.mid(1, 2), Minutos = Valor.mid(4, 2);
    // Text that is no number becomes 99, outside the range, and so ends in the same error as an
    // hour out of bounds; the minutes use -1 in the same way. "-03" gives -3.
    const int Hora = ValidarDigitos(Horas) ? (Valor[0] == u'-' ? -1 : 1) * Horas.toInt() : 99;
    if (Hora < -11 || Hora > 14)
        throw Exception(QStringLiteral("Hora deve estar entre -11 a +14.") + Exemplo);
    const int Minuto = ValidarDigitos(Minutos) ? Minutos.toInt() : -1;
    if (Minuto < 0 || Minuto > 59)
        throw Exception(QStringLiteral("Minuto deve estar entre 0 a 59.") + Exemplo);
    // Reached only after every check has passed, so an exception above leaves the previous offset
    // in place, and the guard releases the lock.
    FTimeZoneStr = Valor;
}

void TTimeZoneConf::Assign(const TTimeZoneConf& Origem)
{
    if (&Origem == this)
        return;
    TTimeZoneModoDeteccao Modo;
    QString Offset;
    // Le takes and releases the lock of Origem before this object's own is taken. The two are
    // never held together, so two objects assigned to each other from different threads cannot
    // deadlock.
    Origem.Le(Modo, Offset);
    std::lock_guard trava(FTrava);
    FModoDeteccao = Modo;
    FTimeZoneStr = Offset;
}

void TTimeZoneConf::Le(TTimeZoneModoDeteccao& Modo, QString& Offset) const
{
    // One lock covers both values. Calling ModoDeteccao and TimeZoneStr in turn could pair the old
    // mode with a new offset.
    std::lock_guard trava(FTrava);
    Modo = FModoDeteccao;
    Offset = FTimeZoneStr;
}

TTimeZoneConf& TimeZoneConf()
{
    // C++ guarantees that a local static is initialised once even when several threads arrive here
    // together.
    static TTimeZoneConf Conf;
    return Conf;
}

QString GetUTCSistema()
{
    // The C library's offset for the clock's local time, so that TZ decides it.
    const QDateTime agora = Agora();
    time_t t;
    // A local time is handed over as calendar fields so that mktime interprets it; tm_year counts
    // from 1900, tm_mon from 0, and tm_isdst at -1 lets the library decide on daylight saving.
    if (agora.timeSpec() == Qt::LocalTime) {
        struct tm campos {};
        campos.tm_year = agora.date().year() - 1900;
        campos.tm_mon = agora.date().month() - 1;
        campos.tm_mday = agora.date().day();
        campos.tm_hour = agora.time().hour();
        campos.tm_min = agora.time().minute();
        campos.tm_sec = agora.time().second();
        campos.tm_isdst = -1;
        t = mktime(&campos);
    } else {
        // With any other time specification the instant is already fixed, so its epoch seconds can
        // be used directly.
        t = time_t(agora.toSecsSinceEpoch());
    }
    struct tm local {};
    localtime_r(&t, &local);
    const long Offset = local.tm_gmtoff;
    // The sign is written separately, so the divisions work on the absolute value: -12600 seconds
    // gives '-', 12600 / 3600 = 3 and 1800 / 60 = 30, hence "-03:30".
    const long Abs = std::labs(Offset);
    return QStringLiteral("%1%2:%3")
        .arg(QChar(Offset < 0 ? u'-' : u'+'))
        .arg(Abs / 3600, 2, 10, QLatin1Char('0'))
        .arg(Abs % 3600 / 60, 2, 10, QLatin1Char('0'));
}

namespace {
// The first Sunday of the month (among days 1 to 7).
QDate PrimeiroDomingo(int Ano, int Mes)
{
    const QDate d(Ano, Mes, 1);
    // Qt numbers Monday 1 and Sunday 7. A month that begins on Sunday adds 0 days, one that begins
    // on Monday adds 6 and gives day 7.
    return d.addDays((7 - d.dayOfWeek()) % 7);
}

bool UFEm(const QString& UF, const char* const* Lista, size_t Tamanho)
{
    return std::any_of(Lista, Lista + Tamanho, [&](const char* u) { return UF == QLatin1StringView(u); });
}

const char* const UFsComHorarioDeVerao[] = {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
const char* const UFsMenos4[] = {"AM", "RR", "RO", "MT", "MS"};
const char* const UFsMenos3[] = {"AP", "PA", "MA", "PI", "TO", "GO", "CE", "RN", "PB", "PE", "AL",
                                 "SE", "BA", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"};
}  // namespace

bool IsHorarioDeVerao(const QString& UF, const QDateTime& DataHora)
{
    if (!UFEm(UF, UFsComHorarioDeVerao, std::size(UFsComHorarioDeVerao)))
        return false;
    // October to December belong to the season that ends the following year: November 2017 and
    // January 2018 both give Ano 2018. March to September fall after that year's end and so give
    // false.
    const QDate Data = DataHora.date();
    // The season that ends in February of Ano.
    const int Ano = Data.year() + (Data.month() >= 10 ? 1 : 0);
    // Daylight saving time was abolished after the season that ended in February 2019.
    if (Ano > 2019)
        return false;
    // The third Sunday of October opens the seasons up to 2017/2018 and the first Sunday of
    // November the last one: 15 October 2017 and 4 November 2018.
    const QDate Inicio = Ano - 1 < 2018 ? PrimeiroDomingo(Ano - 1, 10).addDays(14) : PrimeiroDomingo(Ano - 1, 11);
    // Normally the third Sunday of February. In 2015 that was the 15th, exactly 49 days before
    // Easter on 5 April, so the end moved to the 22nd.
    QDate Fim = PrimeiroDomingo(Ano, 2).addDays(14);
    if (Fim == GetDataDaPascoa(Ano).addDays(-49))  // Carnival Sunday
        Fim = Fim.addDays(7);
    // From 00:00 of the first day to 00:00 of the last, both included.
    return Data >= Inicio && (Data < Fim || (Data == Fim && DataHora.time() == QTime(0, 0)));
}

QDate GetDataDaPascoa(int Ano)
{
    // The constants 24 and 5 of Gauss's method belong to the years 1900 to 2099. For 2015, a = (19
    // * 1 + 24) % 30 = 13 and b = (2 * 3 + 4 * 6 + 6 * 13 + 5) % 7 = 1.
    const int a = (19 * (Ano % 19) + 24) % 30;
    const int b = (2 * (Ano % 4) + 4 * (Ano % 7) + 6 * a + 5) % 7;
    if (a + b < 10)
        return QDate(Ano, 3, 22 + a + b);
    // Easter is a + b days after 22 March; past the 31st the day of April is 22 + a + b - 31. With
    // a = 13 and b = 1 that is 5 April.
    int Dia = a + b - 9;
    // Gauss's exceptions: never later than 25 April.
    if (Dia == 26)
        Dia = 19;
    else if (Dia == 25 && a == 28 && b == 6)
        Dia = 18;
    return QDate(Ano, 4, Dia);
}

QString GetUTC(const QString& UF, const QDateTime& DataHora)
{
    TTimeZoneModoDeteccao Modo;
    QString Offset;
    // Both values come from one call, so a change made by another thread cannot split them.
    TimeZoneConf().Le(Modo, Offset);
    switch (Modo) {
    case tzSistema:
        return GetUTCSistema();
    case tzManual:
        return Offset;
    case tzPCN:
        break;
    }
    QString Estado = UF;
    // An empty state and the codes 90 and 91 given as text are treated as DF, in line with
    // CodigoParaUF.
    if (Estado.isEmpty() || Estado == QLatin1StringView("90") || Estado == QLatin1StringView("91"))
        Estado = QStringLiteral("DF");
    const bool Verao = IsHorarioDeVerao(Estado, DataHora);
    // Of these five states only MT and MS are in the daylight-saving list, so the others stay at
    // "-04:00" all year.
    if (UFEm(Estado, UFsMenos4, std::size(UFsMenos4)))
        return Verao ? QStringLiteral("-03:00") : QStringLiteral("-04:00");
    if (UFEm(Estado, UFsMenos3, std::size(UFsMenos3)))
        return Verao ? QStringLiteral("-02:00") : QStringLiteral("-03:00");
    if (Estado == QLatin1StringView("AC"))
        return QStringLiteral("-05:00");
    // Whatever is in no table, "EX" included, gets this offset.
    return QStringLiteral("-03:00");
}
