#include "CodePage.h"
#include "Exception.h"

#include <QProcess>
#include <QStandardPaths>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
// Runs iconv over Entrada; "-c" drops what the code page does not define.
QByteArray Iconv(const QString& De, const QString& Para, const QByteArray& Entrada)
{
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-c"), QStringLiteral("-f"), De, QStringLiteral("-t"), Para});
    p.write(Entrada);
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

struct TPagina {
    int Numero;
    const char* NomeIconv;
};
const TPagina Paginas[] = {{437, "CP437"}, {850, "CP850"}, {852, "CP852"}, {860, "CP860"}, {1252, "CP1252"}, {28591, "ISO-8859-1"}};
}  // namespace

TEST(CodePage, OsDuzentosECinquentaESeisBytesConferemComIconv)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty()) << "iconv is needed as the oracle";
    for (const TPagina& p : Paginas) {
        SCOPED_TRACE(p.NomeIconv);
        // Each byte on a line of its own, so that a byte iconv does not define leaves an empty line.
        QByteArray entrada;
        for (int b = 0; b < 256; ++b)
            if (b != '\n')
                entrada += char(b) + QByteArray("\n");
        const QStringList linhas = QString::fromUtf8(Iconv(QString::fromLatin1(p.NomeIconv), QStringLiteral("UTF-8"), entrada)).split('\n');
        ASSERT_EQ(linhas.size(), 256);  // 255 lines and the empty text after the last line end
        int conferidos = 0;
        QByteArray definidos;  // the bytes iconv defines, one a line
        QString texto;         // our text of them, one a line
        for (int b = 0, i = 0; b < 256; ++b) {
            if (b == '\n')
                continue;
            const QString deIconv = linhas[i++];
            const QByteArray byte(1, char(b));
            const QString nosso = DecodificaPagina(byte, p.Numero);
            ASSERT_EQ(nosso.size(), 1);
            EXPECT_EQ(CodificaPagina(nosso, p.Numero), byte) << "byte " << b;  // and back
            if (deIconv.isEmpty())
                continue;  // iconv does not define the byte
            EXPECT_EQ(nosso, deIconv) << "byte " << b;
            definidos += byte + '\n';
            texto += nosso + '\n';
            ++conferidos;
        }
        EXPECT_GE(conferidos, 250);
        // Our text of every defined byte, written back by iconv, gives the same bytes.
        EXPECT_EQ(Iconv(QStringLiteral("UTF-8"), QString::fromLatin1(p.NomeIconv), texto.toUtf8()), definidos);
    }
}

TEST(CodePage, TextosPortugueses)
{
    EXPECT_EQ(CodificaPagina(QStringLiteral("ação"), 850), QByteArray("\x61\x87\xC6\x6F"));
    EXPECT_EQ(DecodificaPagina(QByteArray("\x61\x87\xC6\x6F"), 850), QStringLiteral("ação"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("ação"), 1252), QByteArray("a\xE7\xE3o"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("ação"), 28591), QByteArray("a\xE7\xE3o"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("ação"), 65001), QStringLiteral("ação").toUtf8());
    // Characters the page lacks: the plain letter when the page has it, else '?'.
    EXPECT_EQ(CodificaPagina(QStringLiteral("ação"), 437), QByteArray("a\x87" "ao"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("R$ 5 €"), 850), QByteArray("R$ 5 ?"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("€"), 1252), QByteArray("\x80"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("ŝ 😀"), 1252), QByteArray("s ?"));
    EXPECT_EQ(CodificaPagina(QStringLiteral("Ā"), 28591), QByteArray("A"));
}

// A line of a fixed-width legal file: one byte per character, so a field padded to its
// width in characters keeps it in bytes, and no '?' stands for a character the page lacks.
TEST(CodePage, LarguraFixaUmBytePorCaractere)
{
    const struct {
        const char* Texto;  // UTF-8
        int Pagina;
        QByteArray Bytes;
    } Casos[] = {
        {"NÃO FISCAL", 1252, QByteArray("N\xC3O FISCAL")},  // accents the page has stay
        {"AÇÚCAR € 5", 1252, QByteArray("A\xC7\xDA" "CAR \x80 5")},
        {"Ővár", 1252, QByteArray("Ov\xE1r")},                   // plain letters for what it lacks
        {"A→B", 1252, QByteArray("A B")},                        // no plain letter: a blank
        {"X😀Y", 1252, QByteArray("X  Y")},                      // each half of the pair a blank
        {"A\tB\rC\nD", 1252, QByteArray("A B C D")},             // control characters
        {"A\u0081B\u007FC", 1252, QByteArray("A B C")},
        {"ação", 850, QByteArray("a\x87\xC6o")},
        {"R$ 5 €", 850, QByteArray("R$ 5  ")},
    };
    for (const auto& c : Casos) {
        const QString texto = QString::fromUtf8(c.Texto);
        SCOPED_TRACE(c.Texto);
        const QByteArray bytes = CodificaLarguraFixa(texto, c.Pagina);
        EXPECT_EQ(bytes, c.Bytes);
        EXPECT_EQ(bytes.size(), texto.size());
    }
    EXPECT_THROW(CodificaLarguraFixa(QStringLiteral("x"), 65001), Exception);
    EXPECT_THROW(CodificaLarguraFixa(QStringLiteral("x"), 1251), Exception);
}

TEST(CodePage, PaginasDesconhecidas)
{
    EXPECT_TRUE(PaginaSuportada(cpSistema));
    EXPECT_FALSE(PaginaSuportada(0));
    EXPECT_FALSE(PaginaSuportada(1251));
    EXPECT_THROW(CodificaPagina(QStringLiteral("x"), 1251), Exception);
    EXPECT_THROW(DecodificaPagina(QByteArray("x"), 0), Exception);
}
