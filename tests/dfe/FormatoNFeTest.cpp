/*
 * Checks NFe formatting and validation routines against tables of cases and, for some of them,
 * against a second way to get the same answer. Check digits are recomputed from weights, Easter
 * from another formula, and UTC offsets from the system's date command. Chave builds access keys
 * with a correct check digit, so a test can spoil one field at a time. The time zone tests share
 * one TimeZoneConf object and the process's TZ variable, which the FusoHorario fixture puts back;
 * a test that changes either must use it.
 */
#include "Exception.h"
#include "FormatoNFe.h"
#include "ImpressaoQt.h"
#include "RelogioTeste.h"
#include "ZIVoValidador.h"

#include <QProcess>
#include <QRandomGenerator>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

namespace {
QDateTime Momento(int Ano, int Mes, int Dia, int Hora = 0, int Minuto = 0)
{
    return QDateTime(QDate(Ano, Mes, Dia), QTime(Hora, Minuto));
}

// The access-key check digit by its published weights, position by position.
int DigitoPorPesos(const QString& Digitos43)
{
    // Weights run 2 to 9 from the right and start over: five rounds of eight plus the leading 4,
    // 3, 2 make 43. The input must have 43 digits, since the loop indexes it without checking.
    const QString Pesos = QStringLiteral("4329876543298765432987654329876543298765432");
    int Soma = 0;
    for (int i = 0; i < 43; ++i)
        Soma += Digitos43[i].digitValue() * Pesos[i].digitValue();
    const int r = Soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 0;
    // remainder 4 gives 7.
    return r <= 1 ? 0 : 11 - r;
}

// A 44-digit key from its parts, with its check digit.
QString Chave(const char* cUF, const char* AAMM, const char* Emitente, const char* Modelo, const char* Serie,
              const char* Codigo = "000000001112345678")
{
    // Field widths are 2, 4, 14, 2, 3 and 18, together the 43 digits DigitoPorPesos expects; a
    // part of another length would shift those after it.
    const QString d = QString::fromLatin1(cUF) + QString::fromLatin1(AAMM) + QString::fromLatin1(Emitente) +
                      QString::fromLatin1(Modelo) + QString::fromLatin1(Serie) + QString::fromLatin1(Codigo);
    return d + QString::number(DigitoPorPesos(d));
}

// Splits as 41, 1806, 78393592000146, 55, 890, 000000604, 1, 02819069 and check digit 7; the
// extraction tests below pick their values from it.
const QString ChaveExemplo = QStringLiteral("41180678393592000146558900000006041028190697");
}  // namespace

// --- States -----------------------------------------------------------------

TEST(FormatoNFeUF, CodigosEAbreviaturas)
{
    const struct {
        int Codigo;
        const char* UF;
    } Codigos[] = {{35, "SP"}, {12, "AC"}, {17, "TO"}, {53, "DF"}, {90, "DF"}, {91, "DF"}, {99, ""}, {0, ""}, {-35, ""}};
    for (const auto& c : Codigos) {
        EXPECT_EQ(CodigoParaUF(c.Codigo), QString::fromLatin1(c.UF)) << c.Codigo;
        EXPECT_EQ(ValidarCodigoUF(c.Codigo), *c.UF != 0) << c.Codigo;
    }
    const struct {
        const char* UF;
        int Codigo;
        // Kept apart from the code because 0 is ambiguous: "EX" is valid with code 0, while "sp"
        // and "XX" are invalid and also give 0.
        bool Valida;
    } UFs[] = {{"SP", 35, true}, {"RS", 43, true}, {"EX", 0, true}, {"sp", 0, false}, {"", 0, false}, {"XX", 0, false}};
    for (const auto& u : UFs) {
        EXPECT_EQ(UFparaCodigo(QString::fromLatin1(u.UF)), u.Codigo) << u.UF;
        EXPECT_EQ(ValidarUF(QString::fromLatin1(u.UF)), u.Valida) << u.UF;
    }
}

// --- Texts ------------------------------------------------------------------

TEST(FormatoNFeTexto, NumerosEDatas)
{
    EXPECT_EQ(DateTimeTodh(QDateTime(QDate(2019, 3, 1), QTime(9, 5, 7))), QStringLiteral("2019-03-01T09:05:07"));
    EXPECT_EQ(IntToStrZero(123, 5), QStringLiteral("00123"));
    // A number too long for the width loses its leading digits instead of growing: 123 in two
    // places is "23".
    EXPECT_EQ(IntToStrZero(123, 2), QStringLiteral("23"));
    EXPECT_EQ(IntToStrZero(0, 3), QStringLiteral("000"));
    EXPECT_EQ(IntToStrZero(2819069, 8), QStringLiteral("02819069"));

    // With the correction on, a text of one or two digits is padded to three after trimming: " 12
    // " becomes "012". Letters, longer numbers and the empty text are not padded; with it off the
    // text is just trimmed.
    const struct {
        bool Corrigir;
        const char* Nro;
        const char* Esperado;
    } Nros[] = {{true, "5", "005"},   {true, " 12 ", "012"}, {true, "123", "123"},  {true, "S/N", "S/N"},
                {true, "1A", "1A"},   {false, " 5 ", "5"},   {true, "", ""},        {true, "1234", "1234"}};
    for (const auto& n : Nros)
        EXPECT_EQ(ExecutarAjusteTagNro(n.Corrigir, QString::fromUtf8(n.Nro)), QString::fromUtf8(n.Esperado)) << n.Nro;
    EXPECT_EQ(IIf(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(IIf(false, 1, 2), 2);
}

TEST(FormatoNFeTexto, FiltrarTextoXML)
{
    // The ends are trimmed in these cases whatever the flags say, and markup is escaped.
    // RetirarEspacos cuts runs of blanks to one, RetirarAcentos maps letters to ASCII, and
    // SubstituirQuebras puts Quebra in place of a line break. With the three set and ";" the first
    // text loses its accent and double blanks, and its CRLF turns into the semicolon: "Pao &amp;
    // Cia;Loja".
    const struct {
        bool RetirarEspacos;
        const char* Texto;
        bool RetirarAcentos;
        bool SubstituirQuebras;
        // CRLF counts as one break, so four letters parted by CR, LF and CRLF become "a|b|c|d".
        // Trimming comes before the replacement: two breaks alone give an empty text and not ";;".
        const char* Quebra;
        const char* Esperado;
    } Casos[] = {
        {true, "  Pão  &  Cia\r\nLoja ", true, true, ";", "Pao &amp; Cia;Loja"},
        {false, "  Pão  &  Cia\r\nLoja ", false, false, ";", "Pão  &amp;  Cia\r\nLoja"},
        {false, "ÀÁÂÃÄÅÆ Ç ÈÉÊË ÌÍÎÏ Ð Ñ ÒÓÔÕÖ", true, false, "", "AAAAAAA C EEEE IIII D N OOOOO"},
        {false, "×ØÙÚÛÜÝÞß", true, false, "", "x0UUUUYbB"},
        {false, "àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ", true, false, "", "aaaaaaaceeeeiiiionooooo/0uuuuyby"},
        // Other characters outside printable ASCII become blanks (a tab too).
        {false, "A€ºB\tC\x01" "D", true, false, "", "A  B C D"},
        // Without RetirarAcentos: what Windows-1252 lacks becomes '?'.
        {false, "Pão 中 €", false, false, "", "Pão ? €"},
        {false, "<a href=\"x\">'", false, false, "", "&lt;a href=&quot;x&quot;&gt;&#39;"},
        {false, "a\rb\nc\r\nd", false, true, "|", "a|b|c|d"},
        {false, "a\r\nb\rc", false, true, "\n", "a\nb\nc"},
        {false, "\r\n\r\n", false, true, ";", ""},
        // Blanks are collapsed before the line breaks are replaced.
        {true, "a   \r\n   b", false, true, "", "a  b"},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(FiltrarTextoXML(c.RetirarEspacos, QString::fromUtf8(c.Texto), c.RetirarAcentos, c.SubstituirQuebras,
                                  QString::fromUtf8(c.Quebra)),
                  QString::fromUtf8(c.Esperado))
            << c.Texto;
}

// One pass, so the result of a decoding is not decoded again: "&amp;lt;" stops at "&lt;".
TEST(FormatoNFeTexto, DecodificarTextoXMLUmaVezCadaEntidade)
{
    // Numeric references work in decimal and hex, even without the semicolon at the end of the
    // text, and reach beyond 16 bits. Unknown names and malformed decimal ones stay as written.
    // Trimming follows decoding, since the blank from "&#32;" goes too.
    const struct {
        const char* Texto;
        const char* Esperado;
    } Casos[] = {
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;", "&amp;"},
        {"a &lt;b&gt; &quot;c&quot; &#39;d&#39; &amp; e", "a <b> \"c\" 'd' & e"},
        {"&#xE9;", "é"},
        {"&#xe9;", "é"},
        {"&#233;", "é"},
        {"&#x20AC;", "€"},
        {"&#8364;", "€"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"Caf&#xE9", "Café"},
        {"R&D &nbsp; &#; &#abc;", "R&D &nbsp; &#; &#abc;"},
        {"  x &#32; ", "x"},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(DecodificarTextoXML(QString::fromUtf8(c.Texto)), QString::fromUtf8(c.Esperado)) << c.Texto;
    // Malformed hex references throw, unlike the decimal "&#abc;" above: wrong digits, no digits,
    // a blank where the semicolon should be, a value above 10FFFF and a surrogate.
    for (const char* t : {"&#xZZ;", "&#x;", "&#xE9 e", "&#x110000;", "&#xD800;"})
        EXPECT_THROW(DecodificarTextoXML(QString::fromLatin1(t)), EConvertError) << t;
}

// --- Access key -------------------------------------------------------------

TEST(FormatoNFeChave, GerarDigito)
{
    int Digito = -1;
    EXPECT_TRUE(GerarDigito(Digito, ChaveExemplo.left(43)));
    EXPECT_EQ(Digito, 7);
    // Weighted sums with remainder 1 (6 x 2) and 5 (1 x 3 + 1 x 2).
    EXPECT_TRUE(GerarDigito(Digito, QString(42, u'0') + u'6'));
    EXPECT_EQ(Digito, 0);
    EXPECT_TRUE(GerarDigito(Digito, QString(41, u'0') + QStringLiteral("11")));
    EXPECT_EQ(Digito, 6);
    // More digits: the digit of the first 43, answer false; fewer: 0 and false.
    EXPECT_FALSE(GerarDigito(Digito, ChaveExemplo));
    EXPECT_EQ(Digito, 7);
    EXPECT_FALSE(GerarDigito(Digito, ChaveExemplo.left(42)));
    EXPECT_EQ(Digito, 0);
    EXPECT_TRUE(GerarDigito(Digito, QStringLiteral("NFe ") + ChaveExemplo.left(43)));
    EXPECT_EQ(Digito, 7);

    // A fixed seed repeats the same 10000 keys, so a failure can be reproduced from the printed
    // digits.
    QRandomGenerator Sorteio(20240315);
    for (int n = 0; n < 10000; ++n) {
        QString d;
        for (int i = 0; i < 43; ++i)
            d += QChar(u'0' + Sorteio.bounded(10));
        ASSERT_TRUE(GerarDigito(Digito, d));
        ASSERT_EQ(QString::number(Digito), Modulo11(d, 2, 9)) << d.toStdString();
        ASSERT_EQ(Digito, DigitoPorPesos(d)) << d.toStdString();
    }
}

TEST(FormatoNFeChave, ValidarChave)
{
    const QString ComCPF = Chave("35", "2401", "00052998224725", "55", "920");
    const struct {
        // Keys from Chave have a right check digit, so the false ones among them fail for the
        // field named beside them. The NFe prefix and blanks between groups are ignored.
        QString Chave;
        // Series 919, 920, 969 and 970 mark both edges of the CPF range: 920 to 969 counts, the
        // neighbours do not.
        bool Valida;
    } Casos[] = {
        {ChaveExemplo, true},
        {QStringLiteral("NFe") + ChaveExemplo, true},
        {QStringLiteral("4118 0678 3935 9200 0146 5589 0000 0006 0410 2819 0697"), true},
        {ChaveExemplo.left(43), false},
        {ChaveExemplo.left(43) + u'8', false},                        // check digit
        {Chave("00", "1806", "78393592000146", "55", "890"), false},  // cUF 00
        {Chave("91", "1806", "78393592000146", "55", "890"), true},   // 91 stands for DF
        {Chave("41", "1813", "78393592000146", "55", "890"), false},  // month 13
        {Chave("41", "1800", "78393592000146", "55", "890"), false},  // month 00
        {Chave("41", "1806", "78393592000147", "55", "890"), false},  // CNPJ
        {ComCPF, true},                                               // series 920: a CPF in digits 10-20
        {Chave("35", "2401", "00052998224726", "55", "920"), false},  // that CPF wrong
        {Chave("35", "2401", "00052998224725", "55", "919"), false},  // series 919: a CNPJ expected
        {Chave("35", "2401", "00052998224725", "55", "969"), true},
        {Chave("35", "2401", "00052998224725", "55", "970"), false},
        {QString(), false},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(ValidarChave(c.Chave), c.Valida) << c.Chave.toStdString();
}

TEST(FormatoNFeChave, Extrair)
{
    EXPECT_EQ(ExtrairModeloChaveAcesso(ChaveExemplo), QStringLiteral("55"));
    EXPECT_EQ(ExtrairModeloChaveAcesso(ChaveExemplo.left(43) + u'8'), QString());
    EXPECT_EQ(ExtrairUFChaveAcesso(QStringLiteral("NFe") + ChaveExemplo), 41);
    EXPECT_EQ(ExtrairUFChaveAcesso(QString()), 0);
    // Digits 36 to 43 are 02819069; as an int the leading zero is lost.
    EXPECT_EQ(ExtrairCodigoChaveAcesso(ChaveExemplo), 2819069);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(ChaveExemplo), 1);
    EXPECT_EQ(ExtrairDigitoChaveAcesso(ChaveExemplo), 7);

    // Model 59: the code is digits 38-43 and there is no emission type.
    const QString CFe = Chave("35", "2401", "78393592000146", "59", "900", "000000001987654321");
    EXPECT_EQ(ExtrairModeloChaveAcesso(CFe), QStringLiteral("59"));
    EXPECT_EQ(ExtrairCodigoChaveAcesso(CFe), 654321);
    EXPECT_EQ(ExtrairTipoEmissaoChaveAcesso(CFe), 0);
    EXPECT_THROW(ExtrairDigitoChaveAcesso(QStringLiteral("NFe")), EConvertError);
}

// --- Codes of the layout ----------------------------------------------------

TEST(FormatoNFeCodigos, AAMMModeloEDigitos)
{
    for (const char* t : {"1806", "0001", "9912"})
        EXPECT_TRUE(ValidarAAMM(QString::fromLatin1(t))) << t;
    for (const char* t : {"1813", "1800", "180", "18061", "18a6", ""})
        EXPECT_FALSE(ValidarAAMM(QString::fromLatin1(t))) << t;

    EXPECT_TRUE(ValidarModeloRefNF(1, 3.10));
    EXPECT_FALSE(ValidarModeloRefNF(2, 3.10));
    EXPECT_TRUE(ValidarModeloRefNF(2, 4.00));
    EXPECT_FALSE(ValidarModeloRefNF(4, 4.00));

    EXPECT_TRUE(ValidarDigitos(QStringLiteral("0123")));
    for (const char* t : {"", "12a", " 12", "-1"})
        EXPECT_FALSE(ValidarDigitos(QString::fromLatin1(t))) << t;

    EXPECT_TRUE(ValidarISUF(QStringLiteral("101010109")));
    // Dots are dropped before the length and check digit are looked at.
    EXPECT_TRUE(ValidarISUF(QStringLiteral("10.1010.109")));
    EXPECT_FALSE(ValidarISUF(QStringLiteral("101010108")));
    EXPECT_FALSE(ValidarISUF(QStringLiteral("10101010")));
}

TEST(FormatoNFeCodigos, ValidadoresComoBooleanos)
{
    EXPECT_TRUE(CNPJValido(QStringLiteral("78393592000146")));
    EXPECT_FALSE(CNPJValido(QStringLiteral("78393592000147")));
    EXPECT_FALSE(CNPJValido(QString()));
    EXPECT_TRUE(CPFValido(QStringLiteral("52998224725")));
    EXPECT_FALSE(CPFValido(QStringLiteral("52998224726")));
    EXPECT_TRUE(GTINValido(QStringLiteral("7891000315507")));
    EXPECT_FALSE(GTINValido(QStringLiteral("7891000315508")));
    EXPECT_TRUE(PrefixoGTINValido(QStringLiteral("7891000315507")));
    // Its check digit is right (1 + 5 x 3 = 16, plus 4 makes 20), so the refusal is due to the
    // prefix alone.
    EXPECT_FALSE(PrefixoGTINValido(QStringLiteral("1500000000004")));
    EXPECT_TRUE(IEValida(QStringLiteral("110042490114"), QStringLiteral("SP")));
    EXPECT_FALSE(IEValida(QStringLiteral("110042490115"), QStringLiteral("SP")));
}

namespace {
// The codes ValidarCodigoPais must answer 1 for. They are not in numeric order, 2291 stands before
// 906, so they need a linear search. Leading zeros are left out, since C++ would read such numbers
// as octal.
const int PaisesListados[] = {
    132, 7560, 175, 230, 370, 400, 418, 434, 477, 531, 590, 639, 647, 655, 698, 728,
    736, 779, 809, 817, 833, 850, 876, 884, 2291, 906, 973, 981, 1015, 1058, 1082, 1112,
    310, 1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118,
    7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2321, 7838,
    2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518, 2534, 2550, 2593, 8702, 2674,
    2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379,
    3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832,
    3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
    4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855,
    4880, 4936, 930, 4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258,
    5282, 5312, 5355, 5380, 5428, 5487, 5568, 5665, 5738, 5754, 5800, 5452, 5762, 5860, 5894, 5932,
    5991, 6033, 6114, 6076, 6238, 6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777,
    6904, 6912, 6971, 7102, 7153, 6955, 7005, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7544,
    7595, 7641, 7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230,
    8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653};
// In ascending order without repeats, which the count in the ValidarCListServ test relies on.
// There are gaps: 713 is followed by 716.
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
    4001};
}  // namespace

TEST(FormatoNFeCodigos, ValidarCodigoPais)
{
    ASSERT_EQ(std::size(PaisesListados), 240u);
    for (int c = 0; c <= 9999; ++c) {
        const bool Listado =
            std::find(std::begin(PaisesListados), std::end(PaisesListados), c) != std::end(PaisesListados);
        // Check digit over the first three digits with weights 4, 3, 2. For 1504: 4 + 15 + 0 = 19,
        // remainder 8, digit 3, yet it ends in 4.
        const int r = (4 * (c / 1000) + 3 * (c / 100 % 10) + 2 * (c / 10 % 10)) % 11;
        const bool DigitoCerto = c % 10 == (r <= 1 ? 0 : 11 - r);
        // Being listed wins over the digit: 1 for listed, 0 for an unlisted code with the right
        // digit, -1 for the rest.
        EXPECT_EQ(ValidarCodigoPais(c), Listado ? 1 : DigitoCerto ? 0 : -1) << c;
    }
    // Listed although its check digit is not right; the last four digits count.
    EXPECT_EQ(ValidarCodigoPais(1504), 1);
    EXPECT_EQ(ValidarCodigoPais(11058), 1);
    EXPECT_EQ(ValidarCodigoPais(1007), 0);  // unlisted, 1x4 + 0x3 + 0x2 = 4, digit 7
    EXPECT_EQ(ValidarCodigoPais(1008), -1);
    EXPECT_EQ(ValidarCodigoPais(-5), -1);
}

TEST(FormatoNFeCodigos, ValidarMunicipio)
{
    // Seven digits are needed, so 355030 and 35503080 fail. Three exceptions are accepted as whole
    // codes, which is why neighbours with the same first six digits are refused.
    const struct {
        int Codigo;
        bool Valido;
    } Casos[] = {
        {3550308, true},  {5300108, true},  {1234566, true},  {9999999, true},  {3550307, false},
        {1234567, false}, {355030, false},  {35503080, false}, {9950308, false}, {0, false},
        {2201919, true},  {2202251, true},  {5203962, true},
        {2201901, false},  // shares its first six digits with an exception
        {2201927, false},  // right check digit, but the same first six digits
    };
    for (const auto& c : Casos)
        EXPECT_EQ(ValidarMunicipio(c.Codigo), c.Valido) << c.Codigo;
    // All ten last digits are tried, so the refusal cannot come from the check digit; 0000 after
    // the state is no municipality.
    for (int d = 0; d <= 9; ++d)
        EXPECT_FALSE(ValidarMunicipio(3500000 + d)) << 3500000 + d;
}

TEST(FormatoNFeCodigos, ValidarCListServ)
{
    ASSERT_EQ(std::size(ServicosListados), 193u);
    int Validos = 0;
    for (int c = -1; c <= 10000; ++c)
        if (ValidarCListServ(c)) {
            ++Validos;
            EXPECT_NE(std::find(std::begin(ServicosListados), std::end(ServicosListados), c),
                      std::end(ServicosListados))
                << c;
        }
    // The accepted codes are all in the list and as many as the list has, so the two sets are
    // equal.
    EXPECT_EQ(Validos, 193);
    EXPECT_TRUE(ValidarCListServ(107));
    EXPECT_FALSE(ValidarCListServ(714));
}

// --- Time zone --------------------------------------------------------------

namespace {
// Leaves the shared setting and TZ as they were found.
class FusoHorario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied because a later setenv may change the memory getenv points to.
        // FTinhaTZ keeps an unset TZ apart from an empty one, so TearDown can remove it again.
        const char* tz = getenv("TZ");
        FTinhaTZ = tz != nullptr;
        FTZ = tz ? tz : "";
    }
    void TearDown() override
    {
        TimeZoneConf().SetModoDeteccao(tzSistema);
        if (FTinhaTZ)
            setenv("TZ", FTZ.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes over the changed TZ when tzset is called.
        tzset();
    }
    static void UsaTZ(const char* Zona)
    {
        setenv("TZ", Zona, 1);
        tzset();
    }

private:
    bool FTinhaTZ = false;
    std::string FTZ;
};

// `date +%:z` for a moment under a time zone: the offset as the system sees it.
QString OffsetDoSistema(const char* Zona, const QDateTime& Momento)
{
    // Zona goes into the environment of the child process, so this process's TZ stays as it is.
    // Needs a date command that knows -d and %:z; without one the result is empty and the
    // comparison fails.
    QProcess p;
    QProcessEnvironment Ambiente = QProcessEnvironment::systemEnvironment();
    Ambiente.insert(QStringLiteral("TZ"), QString::fromLatin1(Zona));
    p.setProcessEnvironment(Ambiente);
    p.start(QStringLiteral("date"), {QStringLiteral("-d"), Momento.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                     QStringLiteral("+%:z")});
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Easter by the anonymous Gregorian algorithm, as an oracle.
QDate PascoaGregoriana(int Y)
{
    // Integer divisions throughout, whose dropped fractions matter. For 2015: a = 1, b = 20, c =
    // 15, d = 5, e = 0, f = 1, g = 6.
    const int a = Y % 19, b = Y / 100, c = Y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    // Still 2015: h = 43 % 30 = 13, i = 3, k = 3, l = 22 % 7 = 1.
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // With m = 0 the sum is 128: 128 / 31 = 4 and 128 % 31 + 1 = 5, so 5 April.
    const int Mes = (h + l - 7 * m + 114) / 31, Dia = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(Y, Mes, Dia);
}
}  // namespace

TEST(FormatoNFeFuso, DataDaPascoa)
{
    // In 1981, 2049 and 2076 Gauss's short formula needs a correction, without which Easter would
    // fall a week late.
    EXPECT_EQ(GetDataDaPascoa(1981), QDate(1981, 4, 19));
    EXPECT_EQ(GetDataDaPascoa(2049), QDate(2049, 4, 18));
    EXPECT_EQ(GetDataDaPascoa(2076), QDate(2076, 4, 19));
    EXPECT_EQ(GetDataDaPascoa(2015), QDate(2015, 4, 5));
    EXPECT_EQ(GetDataDaPascoa(2008), QDate(2008, 3, 23));
    for (int Ano = 1900; Ano <= 2099; ++Ano)
        EXPECT_EQ(GetDataDaPascoa(Ano), PascoaGregoriana(Ano)) << Ano;
}

TEST(FormatoNFeFuso, HorarioDeVerao)
{
    // Many cases sit a minute on either side of a change. In 2015 Easter is 5 April, so Carnival
    // Sunday, 49 days before, is 15 February, also the third Sunday; the end moves to the 22nd. BA
    // and AM have no summer time here, and "sp" is not taken as SP.
    const struct {
        const char* UF;
        QDateTime Momento;
        bool Verao;
    } Casos[] = {
        {"SP", Momento(2017, 10, 14, 23, 59), false},
        {"SP", Momento(2017, 10, 15), true},  // third Sunday of October 2017
        {"SP", Momento(2018, 2, 17, 23, 59), true},
        {"SP", Momento(2018, 2, 18), true},  // the end, 00:00, still inside
        {"SP", Momento(2018, 2, 18, 0, 1), false},
        {"SP", Momento(2018, 11, 3, 23, 59), false},
        {"SP", Momento(2018, 11, 4), true},  // first Sunday of November from 2018
        {"RS", Momento(2019, 2, 16, 12), true},
        {"DF", Momento(2019, 2, 17), true},
        {"DF", Momento(2019, 2, 17, 0, 1), false},
        {"SP", Momento(2019, 11, 3, 12), false},  // abolished
        {"SP", Momento(2020, 1, 15, 12), false},
        {"SP", Momento(2015, 2, 21, 12), true},  // Carnival Sunday on the 15th: one week more
        {"SP", Momento(2015, 2, 22), true},
        {"SP", Momento(2015, 2, 22, 12), false},
        {"BA", Momento(2018, 1, 15, 12), false},
        {"AM", Momento(2018, 1, 15, 12), false},
        {"sp", Momento(2018, 1, 15, 12), false},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(IsHorarioDeVerao(QString::fromLatin1(c.UF), c.Momento), c.Verao)
            << c.UF << ' ' << c.Momento.toString(Qt::ISODate).toStdString();
}

TEST_F(FusoHorario, PelaTabelaDosEstados)
{
    TimeZoneConf().SetModoDeteccao(tzPCN);
    // Summer time adds an hour to the state's own offset: MS goes from -04:00 to -03:00, AM stays
    // at -04:00. An empty state and "91" get -02:00 in January 2018, as SP does, while "EX" and
    // "sp" stay at -03:00.
    const struct {
        const char* UF;
        QDateTime Momento;
        const char* Offset;
    } Casos[] = {
        {"SP", Momento(2018, 1, 15, 12), "-02:00"}, {"SP", Momento(2018, 2, 18, 12), "-03:00"},
        {"SP", Momento(2018, 11, 1), "-03:00"},     {"SP", Momento(2018, 11, 4, 12), "-02:00"},
        {"SP", Momento(2019, 11, 10, 12), "-03:00"}, {"SP", Momento(2015, 2, 21, 12), "-02:00"},
        {"SP", Momento(2015, 2, 22, 12), "-03:00"}, {"AM", Momento(2018, 1, 15, 12), "-04:00"},
        {"AM", Momento(2018, 7, 15, 12), "-04:00"}, {"MS", Momento(2018, 1, 15, 12), "-03:00"},
        {"MS", Momento(2018, 7, 15, 12), "-04:00"}, {"AC", Momento(2018, 1, 15, 12), "-05:00"},
        {"BA", Momento(2018, 1, 15, 12), "-03:00"}, {"", Momento(2018, 1, 15, 12), "-02:00"},
        {"91", Momento(2018, 1, 15, 12), "-02:00"}, {"EX", Momento(2018, 1, 15, 12), "-03:00"},
        {"sp", Momento(2018, 1, 15, 12), "-03:00"},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(GetUTC(QString::fromLatin1(c.UF), c.Momento), QString::fromLatin1(c.Offset))
            << c.UF << ' ' << c.Momento.toString(Qt::ISODate).toStdString();
}

TEST_F(FusoHorario, DoSistemaPeloRelogioEPelaTZ)
{
    const struct {
        const char* Zona;
        QDateTime Agora;
        const char* Offset;
    } Casos[] = {
        {"America/Sao_Paulo", Momento(2018, 11, 4, 12), "-02:00"},
        {"America/Sao_Paulo", Momento(2019, 11, 10, 12), "-03:00"},
        {"America/Manaus", Momento(2018, 1, 15, 12), "-04:00"},
        {"Asia/Kolkata", Momento(2018, 1, 15, 12), "+05:30"},
        {"UTC", Momento(2018, 1, 15, 12), "+00:00"},
    };
    // Needs the default mode; a test that left another one set would spoil these offsets.
    ASSERT_EQ(TimeZoneConf().ModoDeteccao(), tzSistema);
    // GetUTC is given AM in each round, yet the offset follows TZ: -02:00 for America/Sao_Paulo,
    // not the -04:00 of AM.
    for (const auto& c : Casos) {
        UsaTZ(c.Zona);
        RelogioTeste().Ajusta(c.Agora);
        // The date given is not used: the clock's now decides.
        EXPECT_EQ(GetUTC(QStringLiteral("AM"), Momento(2000, 1, 1)), QString::fromLatin1(c.Offset)) << c.Zona;
        EXPECT_EQ(GetUTCSistema(), OffsetDoSistema(c.Zona, c.Agora)) << c.Zona;
    }
}

TEST_F(FusoHorario, ManualValidaOOffset)
{
    TTimeZoneConf& Conf = TimeZoneConf();
    UsaTZ("America/Manaus");
    Conf.SetModoDeteccao(tzManual);
    EXPECT_EQ(Conf.TimeZoneStr(), QStringLiteral("-04:00")) << "entering tzManual takes the computer's offset";
    // The edges accepted are -11:00 and +14:00, and minutes other than 00 are allowed.
    for (const char* Valido : {"+14:00", "-11:00", "-03:30", "+00:00"}) {
        Conf.SetTimeZoneStr(QString::fromLatin1(Valido));
        EXPECT_EQ(GetUTC(QStringLiteral("SP"), Momento(2018, 1, 15)), QString::fromLatin1(Valido));
    }
    // "-3:00" fails on length. "03:000" has six characters and so gets as far as the sign check; a
    // letter in the hour or minute is reported as out of range.
    const struct {
        const char* Valor;
        const char* Mensagem;
    } Erros[] = {
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-0a:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:x0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"03:000", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
    };
    // A known good value first, to prove after each failure that a refused one is not stored.
    Conf.SetTimeZoneStr(QStringLiteral("-03:00"));
    for (const auto& e : Erros) {
        try {
            Conf.SetTimeZoneStr(QString::fromLatin1(e.Valor));
            ADD_FAILURE() << "accepted " << e.Valor;
        } catch (const Exception& x) {
            EXPECT_EQ(x.Message(), QString::fromUtf8(e.Mensagem)) << e.Valor;
        }
        EXPECT_EQ(Conf.TimeZoneStr(), QStringLiteral("-03:00")) << "old value kept after " << e.Valor;
    }
    Conf.SetTimeZoneStr(QStringLiteral("  "));
    EXPECT_EQ(Conf.TimeZoneStr(), QStringLiteral("-04:00")) << "an empty offset takes the computer's";

    TTimeZoneConf Copia;
    Copia.Assign(Conf);
    EXPECT_EQ(Copia.ModoDeteccao(), tzManual);
    EXPECT_EQ(Copia.TimeZoneStr(), QStringLiteral("-04:00"));

    // Leaving tzManual empties the offset, and outside it the offset stays empty.
    Conf.SetModoDeteccao(tzPCN);
    EXPECT_EQ(Conf.TimeZoneStr(), QString());
    Conf.SetTimeZoneStr(QStringLiteral("-03:00"));
    EXPECT_EQ(Conf.TimeZoneStr(), QString());
}

TEST_F(FusoHorario, LeiturasEEscritasDeOutraThread)
{
    TTimeZoneConf& Conf = TimeZoneConf();
    Conf.SetModoDeteccao(tzManual);
    // One of the writer's two values from the start, so a read before the first write is not
    // counted as strange.
    Conf.SetTimeZoneStr(QStringLiteral("+01:00"));
    // Atomic because both threads use it; with a plain bool this would be a data race.
    std::atomic<bool> Fim = false;
    std::thread Escritor([&] {
        for (int i = 0; i < 20000; ++i)
            Conf.SetTimeZoneStr(i % 2 ? QStringLiteral("+01:00") : QStringLiteral("-05:00"));
        Fim = true;
    });
    // Counted instead of asserted: an ASSERT in the loop would return with the thread unjoined,
    // and destroying it then ends the program.
    int Estranhos = 0;
    while (!Fim) {
        const QString o = GetUTC(QStringLiteral("SP"), Momento(2018, 1, 15));
        if (o != QStringLiteral("+01:00") && o != QStringLiteral("-05:00"))
            ++Estranhos;
    }
    Escritor.join();
    EXPECT_EQ(Estranhos, 0);
}
