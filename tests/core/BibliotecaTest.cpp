/*
 * Pins down the behaviour of the Biblioteca helpers: digests, number, text and date conversion,
 * document checks, ciphers and amounts in words. Most tests run a table of inputs and exact
 * expected results through one function, and bad input is checked against what that function
 * really does, which is an exception for some and an empty or unchanged result for others. Two
 * tests take their expected values from outside programs, md5sum and python3 with stdnum, and so
 * need them installed. Shared state is limited to the two decimals globals, which a fixture
 * resets, and to files in the temporary folder of TesteAmbiente, so the tests do not depend on
 * their order.
 */
#include "Biblioteca.h"

#include "Ambiente.h"
#include "Exception.h"
#include "Formatacao.h"
#include "ImpressaoQt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Biblioteca;

namespace {
// For literals with accents. QLatin1String would take each byte of a UTF-8 sequence as its own
// character, so "ç" would arrive as two.
QString Texto(const char* Utf8)
{
    return QString::fromUtf8(Utf8);
}

// The decimals globals as the program starts (the sale screen of another test may have
// set them from its configuration), restored after each test that changes them.
class BibliotecaDecimais : public ::testing::Test {
protected:
    void SetUp() override
    {
        gDecimaisQuantidade = 3;
        gDecimaisValor = 2;
    }
    // Puts back the constants, not the values found before the test. It runs even when an
    // assertion has failed, so changed decimals do not leak into the next test.
    void TearDown() override
    {
        gDecimaisQuantidade = 3;
        gDecimaisValor = 2;
    }
};
}  // namespace

// --- Digests ---

TEST(Biblioteca, HashMd5TextoTakesOneByteAndAQuestionMarkAboveAscii)
{
    struct Caso {
        QString Texto;
        const char* Md5;
    };
    // The third and fourth rows share a digest on purpose: "ç" and "ã" both turn into '?' before
    // hashing, so texts that differ only above ASCII cannot be told apart by it. The empty text
    // still has a digest, that of zero bytes.
    const Caso casos[] = {
        {Texto("Açaí 1,50"), "2ac6011e6c02e68b9f718728a046bb6e"},  // = md5("A?a? 1,50")
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {Texto("ação"), "b4a84869c331443bcbbb49ff63dca3aa"},  // = md5("a??o")
        {Texto("a??o"), "b4a84869c331443bcbbb49ff63dca3aa"},
        // a character outside the basic plane is two code units and so two '?'
        {Texto("x\xF0\x9F\x98\x80y"), "457c60ecd32f04ff3c219a4c84cbd6da"},  // = md5("x??y")
    };
    for (const Caso& c : casos)
        EXPECT_EQ(HashMd5Texto(c.Texto), QLatin1String(c.Md5)) << c.Texto.toStdString();
}

TEST(Biblioteca, HashMd5ArquivoMatchesMd5sumInUpperCase)
{
    // Every byte value, line ends of both kinds, and more than one read block.
    QByteArray conteudo;
    // 7 has no factor in common with 256, so each run of 256 steps goes through every byte value
    // once, zero included.
    for (int i = 0; i < 300000; ++i)
        conteudo += char(i * 7 % 256);
    // A read in text mode would turn "\r\n" into "\n" and give another digest, so this ending
    // shows that the file is hashed byte for byte.
    conteudo += "\r\nfim\n";
    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/digest.bin");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // Closing writes out what QFile still buffers; without it md5sum and HashMd5Arquivo could see
    // a shorter file.
    f.close();

    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {arquivo});
    ASSERT_TRUE(md5sum.waitForFinished());
    // md5sum prints 32 lower-case hex digits followed by the file name, hence the cut. The upper
    // case belongs to HashMd5Arquivo only: HashMd5Texto answers in lower case.
    const QString esperado = QString::fromLatin1(md5sum.readAllStandardOutput().left(32)).toUpper();
    // Stops here if md5sum printed an error instead of a digest, as the comparison below would
    // then say nothing about HashMd5Arquivo.
    ASSERT_EQ(esperado.size(), 32);

    EXPECT_EQ(HashMd5Arquivo(arquivo), esperado);
    // A file that cannot be opened raises; it does not give the digest of empty content.
    EXPECT_THROW(HashMd5Arquivo(TesteAmbiente::PastaTemporaria() + QStringLiteral("/nao-existe.bin")), EFOpenError);
}

// --- Numbers ---

TEST_F(BibliotecaDecimais, FormataQuantidadeValorRoundsTheExactBinaryHalfAwayFromZero)
{
    struct Caso {
        const char* Tipo;
        double Valor;
        const char* Esperado;
    };
    // "V" takes its decimals from gDecimaisValor and "Q" from gDecimaisQuantidade. The rounding
    // looks at the value the double really holds: 0.125 is held exactly and goes up, 1.005 is held
    // slightly below the half and goes down, and 0.0005 is held slightly above it, giving 0,001.
    const Caso casos[] = {
        {"V", 0.125, "0,13"},         // exactly a half in binary: away from zero (printf gives 0.12)
        {"V", 1.005, "1,00"},         // 1.00499999999999989... in binary
        {"V", -3.456, "-3,46"},
        {"Q", 1234.5, "1234,500"},    // no thousands separator
        {"V", 1234567.891, "1234567,89"},
        {"V", 12.5, "12,50"},
        {"Q", 2, "2,000"},
        {"V", 0, "0,00"},
        {"Q", 0.0005, "0,001"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataQuantidadeValor(QLatin1String(c.Tipo), c.Valor), QLatin1String(c.Esperado))
            << c.Tipo << " " << c.Valor;

    // The globals are read on each call, so a change takes effect at once. With zero decimals the
    // comma goes too, and 2.5, an exact half, becomes 3 where rounding to even would give 2.
    gDecimaisValor = 4;
    gDecimaisQuantidade = 0;
    EXPECT_EQ(FormataQuantidadeValor(QStringLiteral("V"), 1.5), QStringLiteral("1,5000"));
    EXPECT_EQ(FormataQuantidadeValor(QStringLiteral("Q"), 2.5), QStringLiteral("3"));
}

TEST(Biblioteca, TruncaCasasCutsTheFifteenDigitDecimalText)
{
    struct Caso {
        int Casas;
        double Valor;
        double Esperado;
    };
    // The value is first written with 15 significant digits and then cut, which removes binary
    // noise: 0.1 + 0.2 is 0.30000000000000004, becomes 0.300000000000000 and gives 0.3. Cutting
    // the raw double would turn 114.99999999999999 into 114.99.
    const Caso casos[] = {
        {2, 114.99999999999999, 115},  // 15 significant digits first
        {2, 0.1 + 0.2, 0.3},
        {2, 0.00001234, 0},
        {2, -2.349, -2.34},            // towards zero
        {2, 2.349, 2.34},
        {2, 0.29, 0.29},               // floor(0.29 * 100) would give 0.28
        {2, 7, 7},
        {3, 1.2345678, 1.234},
    };
    // EXPECT_EQ compares doubles without tolerance, so the result must be the very double that the
    // expected literal stands for.
    for (const Caso& c : casos)
        EXPECT_EQ(TruncaCasas(c.Casas, c.Valor), c.Esperado) << c.Casas << " " << c.Valor;
}

TEST(Biblioteca, ArredondaCasasRoundsForTwoToSixDecimalsOnly)
{
    struct Caso {
        int Casas;
        double Valor;
        double Esperado;
    };
    // Same half rule as FormataQuantidadeValor, but the result is a number and the decimals come
    // from the argument, not from the globals. A count outside the range raises nothing, so a
    // caller gets the value back unrounded.
    const Caso casos[] = {
        {2, 0.125, 0.13},
        {2, 1.005, 1.0},
        {2, -3.456, -3.46},
        {2, 1234567.891, 1234567.89},
        {6, 1.23456789, 1.234568},
        {1, 0.125, 0.125},  // outside 2 to 6: unchanged
        {7, 1.23456789, 1.23456789},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ArredondaCasas(c.Casas, c.Valor), c.Esperado) << c.Casas << " " << c.Valor;
}

TEST(Biblioteca, ConverteNumeroTextoForDisplayAndStorage)
{
    struct Caso {
        const char* Modo;
        const char* Texto;
        const char* Esperado;
    };
    // "G" drops the thousands points and makes the comma a point, keeping the decimals as typed:
    // "12,50" stays at two and "1.234,5" at one. "L" always writes three decimals after a comma.
    // Empty text counts as zero in both, while an unknown mode gives an empty text.
    const Caso casos[] = {
        {"G", "", "0.00"},
        {"L", "", "0,000"},
        {"G", "1.234,5", "1234.5"},
        {"G", "12,50", "12.50"},
        {"L", "1234,5", "1234,500"},
        {"L", "1234567,8915", "1234567,891"},  // 1234567.89149999991... in binary
        {"X", "1", ""},
        {"l", "1", ""},  // the mode is compared exactly
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ConverteNumeroTexto(QLatin1String(c.Modo), QLatin1String(c.Texto)), QLatin1String(c.Esperado))
            << c.Modo << " " << c.Texto;
    EXPECT_THROW(ConverteNumeroTexto(QStringLiteral("L"), QStringLiteral("abc")), EConvertError);
}

TEST(Biblioteca, ValidaInteiroAcceptsSignedDecimal32BitIntegersOnly)
{
    struct Caso {
        const char* Texto;
        bool Esperado;
    };
    // The rows around 2147483647 and -2147483648 mark the edges of the range; one more is refused,
    // not wrapped. "$1F", hexadecimal in Pascal notation, is refused as well.
    const Caso casos[] = {
        {"123", true}, {"-5", true}, {"+7", true}, {"2147483647", true}, {"-2147483648", true},
        {"2147483648", false}, {"1.5", false}, {"1,5", false}, {"", false}, {"abc", false}, {"$1F", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaInteiro(QLatin1String(c.Texto)), c.Esperado) << c.Texto;
}

// --- Texts ---

TEST(Biblioteca, ApenasDigitosAndRemoveSinais)
{
    // "½" is a number character in Unicode but not a decimal digit, so a test with QChar::isNumber
    // would wrongly let it through.
    EXPECT_EQ(ApenasDigitos(Texto("(11) 98765-4321 ramal ½")), QStringLiteral("11987654321"));
    // Unlike ApenasDigitos this keeps letters: points, slash, dash, brackets, comma and space go,
    // the "x" stays.
    EXPECT_EQ(RemoveSinais(QStringLiteral("12.345.678/0001-(9), x")), QStringLiteral("1234567800019x"));
}

TEST(Biblioteca, SeparaCampoTakesTheFieldsOfALoadLine)
{
    // The line is passed by reference and shortened by each call: the field is returned, and the
    // field and its separator leave the line. "[#]" lets a field hold a '|' of its own; it is
    // turned back only in the returned field, so the rest of the line keeps it until its turn.
    QString linha = QStringLiteral("12|ABC[#]DEF|");
    EXPECT_EQ(SeparaCampo(QStringLiteral("|"), linha), QStringLiteral("12"));
    EXPECT_EQ(linha, QStringLiteral("ABC[#]DEF|"));
    EXPECT_EQ(SeparaCampo(QStringLiteral("|"), linha), QStringLiteral("ABC|DEF"));
    EXPECT_EQ(linha, QString());
    EXPECT_EQ(SeparaCampo(QStringLiteral("|"), linha), QString());

    // A last field without its separator stays in the line.
    linha = QStringLiteral("ultimo");
    // The empty result alone does not tell an empty field from a missing separator; only the
    // unchanged line does. A loop that waits for the line to become empty would never end on such
    // a line.
    EXPECT_EQ(SeparaCampo(QStringLiteral("|"), linha), QString());
    EXPECT_EQ(linha, QStringLiteral("ultimo"));

    // "[#]" is '|' whatever the separator; only the separator's first character goes.
    linha = QStringLiteral("a[#]b;;c");
    EXPECT_EQ(SeparaCampo(QStringLiteral(";;"), linha), QStringLiteral("a|b"));
    EXPECT_EQ(linha, QStringLiteral(";c"));

    linha = QStringLiteral("x|y");
    // An empty separator matches nothing, so the line is left whole.
    EXPECT_EQ(SeparaCampo(QString(), linha), QString());
    EXPECT_EQ(linha, QStringLiteral("x|y"));
}

TEST(Biblioteca, PaddingFillsOrCutsToTheWidth)
{
    // The result is exactly as wide as asked: short text is filled on the left, long text keeps
    // its first characters, so "123456" at width 4 is "1234" and not "3456".
    EXPECT_EQ(PreencheEsquerda("12", 5, ' '), QByteArray("   12"));
    EXPECT_EQ(PreencheEsquerda("123456", 4, '0'), QByteArray("1234"));
    // The expected value is built from a count because a literal of zero bytes would be read as a
    // C string and end up empty.
    EXPECT_EQ(PreencheEsquerda("", 3, '\0'), QByteArray(3, '\0'));
    EXPECT_EQ(PreencheEsquerda("abc", 0, ' '), QByteArray());

    struct Caso {
        const char* Texto;
        int Largura;
        const char* Esperado;
    };
    // Unlike PreencheEsquerda this never cuts: "123456" at width 5 comes back whole. A width of 14
    // adds no zeros at all, while 13 still fills.
    const Caso casos[] = {
        {"123", 5, "00123"}, {"123456", 5, "123456"}, {"1", 14, "1"}, {"1", 1, "1"},
        {"1", 2, "01"},      {"7", 13, "0000000000007"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PreencheZeros(QLatin1String(c.Texto), c.Largura), QLatin1String(c.Esperado))
            << c.Texto << " " << c.Largura;
}

TEST(Biblioteca, FormataValorSQLByMode)
{
    struct Caso {
        QString Texto;
        int Modo;
        QString Esperado;
    };
    // Each mode trims first. Modes 0 and 1 turn an empty result into NULL, mode 2 leaves it empty,
    // and another mode gives an empty text. Only mode 1 quotes and doubles inner quotes: D'Ávila'
    // becomes D''Ávila'' and then 'D''Ávila''', whose last three quotes are the doubled one and
    // the closing one.
    const Caso casos[] = {
        {QStringLiteral(" abc "), 0, QStringLiteral("abc")},
        {QString(), 0, QStringLiteral("NULL")},
        {QStringLiteral("   "), 1, QStringLiteral("NULL")},
        {Texto(" D'Ávila' "), 1, Texto("'D''Ávila'''")},
        {QStringLiteral(" x "), 2, QStringLiteral("x")},
        {QString(), 2, QString()},
        {QStringLiteral("x"), 3, QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormataValorSQL(c.Texto, c.Modo), c.Esperado) << c.Texto.toStdString() << " " << c.Modo;
}

// --- Dates ---

TEST(Biblioteca, IsoDatesAndTheEmptyDate)
{
    EXPECT_EQ(DataParaIso(QDate(2024, 2, 29)), QStringLiteral("2024-02-29"));
    EXPECT_EQ(DataParaIso(QDate(1900, 1, 1)), QStringLiteral("1900-01-01"));
    // DataZero, a null QDate and a day before it all write the same zero text. Reading that text
    // gives DataZero, so a null QDate does not come back as null.
    for (const QDate& vazia : {DataZero, QDate(), QDate(1899, 12, 29)})
        EXPECT_EQ(DataParaIso(vazia), QStringLiteral("0000-00-00"));

    EXPECT_EQ(DataIsoParaData(QStringLiteral("0000-00-00")), DataZero);
    EXPECT_EQ(DataIsoParaData(QString()), DataZero);
    EXPECT_EQ(DataIsoParaData(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(DataIsoParaData(QStringLiteral("2024/03/05")), QDate(2024, 3, 5));  // separators unchecked
    // The text must have two-digit months and days, and the date must exist: 2023 has no 29
    // February. Only separators are left unchecked. These raise, unlike the empty text, which is a
    // valid empty date.
    for (const char* invalida : {"2023-02-29", "2024-13-01", "2024-00-10", "abc", "2024-1-1"})
        EXPECT_THROW(DataIsoParaData(QLatin1String(invalida)), EConvertError) << invalida;
}

TEST(Biblioteca, UltimoDiaMesAndNomeMes)
{
    // 1900 and 2000 cover the century rule: a year divisible by 100 is a leap year only if 400
    // divides it too. The day is returned as text.
    const std::pair<QDate, const char*> dias[] = {
        {QDate(2024, 2, 15), "29"}, {QDate(2023, 1, 31), "31"}, {QDate(2023, 2, 10), "28"},
        {QDate(2023, 4, 1), "30"},  {QDate(1900, 2, 1), "28"},  {QDate(2000, 2, 1), "29"},
        {QDate(2023, 12, 31), "31"},
    };
    for (const auto& [data, dia] : dias)
        EXPECT_EQ(UltimoDiaMes(data), QLatin1String(dia)) << data.toString(Qt::ISODate).toStdString();

    struct Caso {
        int Mes;
        bool Abreviado;
        QString Esperado;
    };
    // Months count from 1, and a number outside 1 to 12 gives an empty name instead of raising.
    const Caso meses[] = {
        {3, false, Texto("MARÇO")}, {3, true, QStringLiteral("MAR")},          {1, true, QStringLiteral("JAN")},
        {12, false, QStringLiteral("DEZEMBRO")}, {13, false, QString()}, {0, true, QString()},
    };
    for (const Caso& c : meses)
        EXPECT_EQ(NomeMes(c.Mes, c.Abreviado), c.Esperado) << c.Mes;
}

// --- Documents ---

TEST(Biblioteca, ValidaCPFAndValidaCNPJAnswerWithoutRaising)
{
    struct Caso {
        const char* Documento;
        bool CPF;
        bool CNPJ;
    };
    // For 111444777 the weights 10 to 2 give 162, remainder 8 by 11, so the first digit is 11 - 8
    // = 3; with it, weights 11 to 2 give 204, remainder 6, so the second is 5. "-36" breaks only
    // the second digit and "-25" only the first, so both must be compared. Points, dash and slash
    // are accepted, spaces and letters are not.
    const Caso casos[] = {
        {"111.444.777-35", true, false},
        {"11144477735", true, false},
        {"111.444.777-36", false, false},
        {"111.444.777-25", false, false},
        {"111.111.111-11", true, false},  // repeated digits pass the quick test
        {"11.222.333/0001-81", false, true},
        {"11222333000181", false, true},
        {"11.222.333/0001-82", false, false},
        {"11.222.333/0001-71", false, false},
        {"00", false, false},
        {"", false, false},
        {"111 444 777 35", false, false},
        {"1114447773", false, false},    // too short
        {"111444777350", false, false},  // too long
        {"11144477735a", false, false},
        {"1114447773a5", false, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaCPF(QLatin1String(c.Documento)), c.CPF) << c.Documento;
        EXPECT_EQ(ValidaCNPJ(QLatin1String(c.Documento)), c.CNPJ) << c.Documento;
    }
}

// For each random body the script tries all 100 pairs of check digits and prints the one stdnum
// accepts, compact and formatted. Random texts of one repeated digit are left out, because
// ValidaCPF lets such texts pass. The fixed seed keeps the numbers the same from run to run.
TEST(Biblioteca, ValidaCPFAndValidaCNPJAgreeWithStdnum)
{
    // Random bodies with their check digits (formatted and compact) and random
    // digit texts, each with python-stdnum's verdict.
    const char* script = R"(
import random
from stdnum.br import cpf, cnpj
random.seed(5)
for mod, n in ((cpf, 11), (cnpj, 14)):
    tipo = mod.__name__.split('.')[-1]
    for _ in range(150):
        corpo = ''.join(random.choice('0123456789') for _ in range(n - 2))
        for numero in (corpo + '%02d' % d for d in range(100)):
            if mod.is_valid(numero):
                print(tipo, 1, numero)
                print(tipo, 1, mod.format(numero))
        outro = ''.join(random.choice('0123456789') for _ in range(n))
        if len(set(outro)) > 1:
            print(tipo, int(mod.is_valid(outro)), outro)
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList linhas = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // 2 kinds of document times 150 rounds times 3 lines, two valid forms and one random text,
    // makes 900. Fewer means the script stopped early or skipped something.
    ASSERT_GE(linhas.size(), 900);
    int validos = 0;
    for (const QString& linha : linhas) {
        const QStringList campos = linha.split(u' ');
        ASSERT_EQ(campos.size(), 3) << linha.toStdString();
        const bool esperado = campos[1] == u"1";
        validos += esperado;
        const bool obtido = campos[0] == u"cpf" ? ValidaCPF(campos[2]) : ValidaCNPJ(campos[2]);
        EXPECT_EQ(obtido, esperado) << linha.toStdString();
    }
    // 2 x 150 x 2 lines are valid by construction; a random text may add to them. Without this
    // check, a run holding only refusals could pass with validators that refuse everything.
    EXPECT_GE(validos, 600);
}

// --- Ciphers ---

TEST(Biblioteca, CifraTextoEnciphersToHexAndBack)
{
    QString longo;
    // 37 has no factor in common with 255, so the 200 codes are all different. Code 0 is left out
    // because it does not survive the round trip.
    for (int i = 0; i < 200; ++i)
        longo += QChar(char16_t(1 + i * 37 % 255));  // codes 1 to 255, the key cycled twice
    const QRegularExpression hexMaiusculo(QStringLiteral("^[0-9A-F]*$"));
    for (const QString& t : {QStringLiteral("A"), Texto("ação 123"), longo, QString(QChar(u'\u00FF'))}) {
        const QString cifrado = CifraTexto(QStringLiteral("C"), t);
        // Two hex digits for each character plus two for the random first byte: "A" gives four.
        EXPECT_EQ(cifrado.size(), 2 * t.size() + 2) << t.toStdString();
        EXPECT_TRUE(hexMaiusculo.match(cifrado).hasMatch()) << cifrado.toStdString();
        EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado), t) << t.toStdString();
    }

    // Modulo 255 and the key from its first character: pairs worked out by hand.
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("101A1A")), QStringLiteral("AB"));
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("F000")), QStringLiteral("Z"));
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("7FABD5F1270065A797")), Texto("ação 123"));
    // A character of code 0 comes back as 255 (enciphered from the first byte 10; the
    // random first byte of CifraTexto("C") would make a round trip depend on the draw).
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), QStringLiteral("105B")), QString(QChar(u'\u00FF')));

    // In order: nothing, a first byte with no text after it, digits that are not hex, an odd
    // length, and a bad digit in the first byte. Each gives an empty text and no exception, so a
    // caller must take empty as failure.
    for (const char* invalido : {"", "A5", "A5ZZ", "A5B", "G0A1"})
        EXPECT_EQ(CifraTexto(QStringLiteral("D"), QLatin1String(invalido)), QString()) << invalido;
    for (const char* acao : {"c", "d", "X", ""})
        EXPECT_EQ(CifraTexto(QLatin1String(acao), QStringLiteral("ABC")), QString()) << acao;
    // No text gives no output, not even the first byte, which matches deciphering an empty text to
    // empty.
    EXPECT_EQ(CifraTexto(QStringLiteral("C"), QString()), QString());
}

TEST(Biblioteca, CifraTextoDrawsAFreshFirstByteAndAlwaysDeciphersCode255)
{
    // After an enciphered byte of 255 a character of code 255 would come back as
    // code 0; such first bytes are passed over.
    for (const QString& texto : {Texto("ÿaÿ"), QString(40, QChar(u'\u00FF'))}) {
        QSet<QString> primeiros;
        // The first byte is random, so one round trip could pass by luck. Many draws, on texts
        // full of code 255, make an unsuitable first byte very likely to show up.
        for (int i = 0; i < 1000; ++i) {
            const QString cifrado = CifraTexto(QStringLiteral("C"), texto);
            primeiros.insert(cifrado.left(2));
            ASSERT_EQ(CifraTexto(QStringLiteral("D"), cifrado), texto) << cifrado.toStdString();
        }
        // Fails if the first byte is constant or comes from a narrow range.
        EXPECT_GT(primeiros.size(), 100);
    }
}

TEST(Biblioteca, CipherSettingsComeFromTheIniWithFixedDefaults)
{
    const TConfiguracaoCifra padrao = ConfiguracaoCifraPadrao();
    EXPECT_EQ(padrao.Chave.size(), 94);
    EXPECT_EQ(padrao.Chave.count(u' '), 1);
    EXPECT_EQ(padrao.Alfabeto1.size(), 38);
    EXPECT_EQ(padrao.Alfabeto2.size(), 39);
    EXPECT_EQ(padrao.Alfabeto3.size(), 36);
    EXPECT_EQ(padrao.Alfabeto4.size(), 36);
    // Swapping characters between alphabets can be undone only if each character stands in a
    // single place, so none may repeat within or across the four.
    QSet<QChar> vistos;
    for (const QString& a : {padrao.Alfabeto1, padrao.Alfabeto2, padrao.Alfabeto3, padrao.Alfabeto4})
        for (const QChar c : a) {
            EXPECT_FALSE(vistos.contains(c)) << "repeated in the alphabets: " << QString(c).toStdString();
            vistos.insert(c);
        }
    // The highest code still shifted lands on the substitute: with a shift of 5 and a substitute
    // of 255 the limit is 251, and 251 - 1 + 5 = 255. Changing one default means changing another.
    EXPECT_EQ(padrao.SenhaSubstituto, padrao.SenhaLimite - 1 + padrao.SenhaDeslocamento);

    const QString pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/cifra");
    // QFile does not create missing folders, so the open below would fail without this.
    QDir().mkpath(pasta);
    QFile ini(pasta + QStringLiteral("/Conexao.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Covers three situations at once: keys with a value, one present but empty, and others
    // absent. The space inside CHAVE must be kept.
    ini.write("[SGBD]\r\nBD=FIREBIRD\r\n[CIFRA]\r\nCHAVE=XY Z\r\nALFABETO1=\r\n[SENHA]\r\nDESLOCAMENTO=1\r\nLIMITE=100\r\n");
    ini.close();
    const TConfiguracaoCifra lida = LeConfiguracaoCifra(ini.fileName());
    EXPECT_EQ(lida.Chave, QStringLiteral("XY Z"));
    EXPECT_EQ(lida.Alfabeto1, padrao.Alfabeto1);  // empty: the default
    EXPECT_EQ(lida.Alfabeto2, padrao.Alfabeto2);
    EXPECT_EQ(lida.SenhaDeslocamento, 1);
    EXPECT_EQ(lida.SenhaLimite, 100);
    // The substitute is not worked out again from the limit and shift just read: 100 - 1 + 1 would
    // be 100, yet it stays at the default.
    EXPECT_EQ(lida.SenhaSubstituto, padrao.SenhaSubstituto);

    // Only the same key reads a text back.
    const QString cifrado = CifraTexto(QStringLiteral("C"), QStringLiteral("SOFTWARE HOUSE"), lida);
    EXPECT_EQ(CifraTexto(QStringLiteral("D"), cifrado, lida), QStringLiteral("SOFTWARE HOUSE"));
    EXPECT_NE(CifraTexto(QStringLiteral("D"), cifrado, padrao), QStringLiteral("SOFTWARE HOUSE"));
    // "z" is code 122, not below the limit of 100, so it becomes the substitute 255; "A" is 65 and
    // moves by 1 to "B".
    EXPECT_EQ(CodificaSenha(QStringLiteral("z"), lida), QString(QChar(u'\u00FF')));
    EXPECT_EQ(CodificaSenha(QStringLiteral("A"), lida), QStringLiteral("B"));

    // A missing file is no error: every setting falls back to its default.
    const TConfiguracaoCifra semArquivo = LeConfiguracaoCifra(pasta + QStringLiteral("/nao-existe.ini"));
    EXPECT_EQ(semArquivo.Chave, padrao.Chave);
    EXPECT_EQ(semArquivo.Alfabeto1, padrao.Alfabeto1);
}

TEST(Biblioteca, EmbaralhaTextoIsItsOwnInverseOnTheTrimmedText)
{
    // Each character here has a partner and no blanks stand at the ends; otherwise the second pass
    // could not restore the text, since blanks are trimmed and characters without a partner
    // dropped.
    const QString texto = Texto("PEDIDO 12, ação: Açúcar (5kg)! ?");
    EXPECT_EQ(EmbaralhaTexto(EmbaralhaTexto(texto)), texto);
    EXPECT_EQ(EmbaralhaTexto(Texto("  \t") + texto + QStringLiteral("  ")), EmbaralhaTexto(texto));
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("AB az09")), Texto("ÀÁ§àýÿ¿"));
    EXPECT_EQ(EmbaralhaTexto(QStringLiteral("A@B")), EmbaralhaTexto(QStringLiteral("AB")));  // '@' dropped
    EXPECT_EQ(EmbaralhaTexto(Texto("¶")), QString());  // the longer partner's last character has no partner
}

TEST(Biblioteca, CodificaSenhaShiftsCodesBelowTheLimit)
{
    EXPECT_EQ(CodificaSenha(QString()), QString());
    // The default shift is 5: "a" is 97 and becomes 102, "f".
    EXPECT_EQ(CodificaSenha(QStringLiteral("abc123")), QStringLiteral("fgh678"));
    // 250 is the last code shifted, to 255; 251 and "œ", code 339, are replaced by 255. All three
    // end up alike, so a coded password with such characters cannot be turned back.
    EXPECT_EQ(CodificaSenha(QString(QChar(u'\u00FA')) + QChar(u'\u00FB') + QChar(u'\u0153')),
              QString(QChar(u'\u00FF')) + QChar(u'\u00FF') + QChar(u'\u00FF'));
}

// --- Amount in words ---

TEST(Biblioteca, ValorPorExtenso)
{
    struct Caso {
        const char* Valor;
        const char* Extenso;
    };
    // After "mil" the "e" appears only when the rest is below 100 or a whole hundred: 1001 and
    // 1200 have it, 1250 does not. "de" comes before "reais" when nothing follows the millions,
    // even if there are centavos. Zero gives an empty text, and the last row is close to the
    // largest amount a Currency of 64 bits and four decimals can hold.
    const Caso casos[] = {
        {"0", ""},
        {"0.01", "um centavo"},
        {"0.50", "cinquenta centavos"},
        {"1", "um real"},
        {"1.01", "um real e um centavo"},
        {"1.2345", "um real e vinte e três centavos"},
        {"2", "dois reais"},
        {"21", "vinte e um reais"},
        {"100", "cem reais"},
        {"101", "cento e um reais"},
        {"115", "cento e quinze reais"},
        {"1000", "mil reais"},
        {"1001", "mil e um reais"},
        {"1100", "mil e cem reais"},
        {"1200", "mil e duzentos reais"},
        {"1250", "mil duzentos e cinquenta reais"},
        {"100000.10", "cem mil reais e dez centavos"},
        {"1000000", "um milhão de reais"},
        {"2000000", "dois milhões de reais"},
        {"1000000.05", "um milhão de reais e cinco centavos"},
        {"7654321.89", "sete milhões e seiscentos e cinquenta e quatro mil trezentos e vinte e um reais e oitenta e "
                       "nove centavos"},
        {"1250.10", "mil duzentos e cinquenta reais e dez centavos"},
        {"922337203685477.58", "novecentos e vinte e dois trilhões e trezentos e trinta e sete bilhões e duzentos e "
                               "três milhões e seiscentos e oitenta e cinco mil quatrocentos e setenta e sete reais e "
                               "cinquenta e oito centavos"},
    };
    // The amounts are kept as text and read by Currency::FromString, so no double comes in between
    // to disturb values such as 0.01 or the 17 digits of the largest.
    for (const Caso& c : casos)
        EXPECT_EQ(ValorPorExtenso(Currency::FromString(QLatin1String(c.Valor))), QString::fromUtf8(c.Extenso))
            << c.Valor;
    // A negative amount raises, unlike zero, so callers must deal with the sign first.
    EXPECT_THROW(ValorPorExtenso(Currency::FromString(QStringLiteral("-1"))), EConvertError);
}
