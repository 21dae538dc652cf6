#include "Ambiente.h"
#include "ImpressaoQt.h"
#include "ZIVoImage.h"
#include "ZIVoPosPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A BMP written by the fixture script (python3 with struct only) into the run's
// temporary folder.
QString Bmp(const QString& Nome, const QString& Argumentos)
{
    const QString script = QStringLiteral(PDV_TESTES_IMPRESSORA "/bmp_fixture.py");
    const QString arquivo = QDir(TesteAmbiente::PastaTemporaria()).filePath(Nome);
    const QStringList partes = Argumentos.split(u' ');
    TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), QStringLiteral("/usr/bin/python3 '%1' %2 '%3' %4")
                                                            .arg(script, partes.first(), arquivo, partes.mid(1).join(u' ')));
    return arquivo;
}

QByteArray Conteudo(const QString& Arquivo)
{
    QFile f(Arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Arquivo.toStdString();
    return f.readAll();
}

// Ten dots wide: the raster rounds the width up to 16; inverted, the byte holding the
// filler bits is 0 (and so is the dot sharing it), whatever the picture has there.
TEST(ZIVoImage, BMPMonocromaticoDezPontos)
{
    struct Caso {
        const char* Opcoes;
        bool Inverter;
        QByteArray Raster;
    } casos[] = {
        {"", true, QByteArray("\xAA\x00\x01\x00", 4)},
        {"--sem-tamanho", true, QByteArray("\xAA\x00\x01\x00", 4)},
        // not inverted: black dots are 0 bits, the filler bits of the file are 1
        {"", false, QByteArray("\x55\x7F\xFE\x3F", 4)},
    };
    for (const Caso& c : casos) {
        QBuffer stream;
        stream.setData(Conteudo(Bmp(QStringLiteral("dez.bmp"), QStringLiteral("mono 1010101010 0000000111 %1").arg(QLatin1String(c.Opcoes)))));
        stream.open(QIODevice::ReadOnly);
        stream.seek(5);
        ASSERT_TRUE(EhBMPMonocromatico(stream));
        EXPECT_EQ(stream.pos(), 5);
        int largura = 0, altura = 0;
        QByteArray raster;
        BMPMonoParaRasterStr(stream, c.Inverter, largura, altura, raster);
        EXPECT_EQ(largura, 16) << c.Opcoes;
        EXPECT_EQ(altura, 2);
        EXPECT_EQ(raster, c.Raster) << c.Opcoes << c.Inverter;
    }
}

TEST(ZIVoImage, BMPRecusados)
{
    struct Caso {
        const char* Argumentos;
        const char* Mensagem;
    } casos[] = {
        {"mono 11111111 --topdown", "Altura do Bitmap [-1] inválida"},
        {"rgb 2 1 127 128", "Imagem não é BMP Monocromática"},
    };
    for (const Caso& c : casos) {
        QBuffer stream;
        stream.setData(Conteudo(Bmp(QStringLiteral("recusado.bmp"), QLatin1String(c.Argumentos))));
        stream.open(QIODevice::ReadOnly);
        int largura = 0, altura = 0;
        QByteArray raster;
        try {
            BMPMonoParaRasterStr(stream, true, largura, altura, raster);
            ADD_FAILURE() << c.Argumentos;
        } catch (const EZIVoImage& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Mensagem));
        }
    }
    QBuffer texto;
    texto.setData("nada");
    texto.open(QIODevice::ReadOnly);
    EXPECT_FALSE(EhBMPMonocromatico(texto, false));
}

// The same 24-bit picture that a stream refuses is converted by luminance when it comes
// from a file: 127 is dark (printed), 128 light.
TEST(ZIVoImage, ImagemDeArquivoPorLuminancia)
{
    const QString arquivo = Bmp(QStringLiteral("cinza.bmp"), QStringLiteral("rgb 10 2 127 128 0 255 127 127 128 128 0 0 "
                                                                            "255 255 255 255 255 255 255 255 255 127"));
    TZIVoPosPrinter impressora;
    int largura = 0, altura = 0;
    QByteArray raster;
    impressora.PosPrinter()->ArquivoImagemToRasterStr(QStringLiteral("  ") + arquivo + QStringLiteral(" "), largura, altura, raster);
    EXPECT_EQ(largura, 10);
    EXPECT_EQ(altura, 2);
    // row 1: 1 0 1 0 1 1 0 0 | 1 1 ; row 2: nine light, one dark
    EXPECT_EQ(raster, QByteArray::fromHex("ac c0 00 40"));

    impressora.PosPrinter()->ArquivoImagemToRasterStr(QString(), largura, altura, raster);
    EXPECT_EQ(largura, 0);
    EXPECT_TRUE(raster.isEmpty());
    try {
        impressora.PosPrinter()->ArquivoImagemToRasterStr(QStringLiteral("/nao/existe.bmp"), largura, altura, raster);
        ADD_FAILURE();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo: /nao/existe.bmp não encontrado"));
    }
}

TEST(ZIVoImage, AscIIParaRasterEDeVolta)
{
    int largura = 0, altura = 0;
    QByteArray raster;
    AscIIParaRasterStr({QStringLiteral("1000000011")}, largura, altura, raster);
    EXPECT_EQ(largura, 10);
    EXPECT_EQ(altura, 1);
    EXPECT_EQ(raster, QByteArray::fromHex("80 c0"));

    // lines shorter than the first are filled with blanks, longer ones cut
    AscIIParaRasterStr({QStringLiteral("111111111"), QStringLiteral("1"), QStringLiteral("0000000011111111111")}, largura,
                       altura, raster);
    EXPECT_EQ(largura, 9);
    EXPECT_EQ(altura, 3);
    EXPECT_EQ(raster, QByteArray::fromHex("ff 80 80 00 00 ff"));

    QStringList linhas;
    RasterStrToAscII(raster, largura, false, linhas);
    EXPECT_EQ(linhas, QStringList({QStringLiteral("1111111110000000"), QStringLiteral("1000000000000000"),
                                   QStringLiteral("0000000011111111")}));
    RasterStrToAscII(QByteArray("\x0F", 1), 8, true, linhas);
    EXPECT_EQ(linhas, QStringList({QStringLiteral("11110000")}));
    EXPECT_THROW(RasterStrToAscII(raster, 0, false, linhas), EZIVoImage);

    AscIIParaRasterStr({}, largura, altura, raster);
    EXPECT_EQ(largura, 0);
    EXPECT_EQ(altura, 0);
    EXPECT_TRUE(raster.isEmpty());
}

// 30 rows in bands of 3 bytes (24 dots): two bands; the second holds rows 24 to 29 and
// 18 blank rows below them.
TEST(ZIVoImage, FaixasDeColunas)
{
    QStringList linhas;
    for (int i = 0; i < 30; ++i)
        linhas << (i % 2 ? QStringLiteral("1111111111") : QStringLiteral("1000000000"));
    int largura = 0, altura = 0;
    QList<QByteArray> faixas;
    AscIIParaFaixas(linhas, largura, altura, 3, faixas);
    EXPECT_EQ(largura, 10);
    EXPECT_EQ(altura, 30);
    ASSERT_EQ(faixas.size(), 2);
    EXPECT_EQ(faixas[0].size(), 16 * 3);
    EXPECT_EQ(faixas[1].size(), 16 * 3);
    // column 0 is black all the way; column 1 every second row; columns 10 to 15 are blank
    EXPECT_EQ(faixas[0].mid(0, 6), QByteArray::fromHex("ff ff ff 55 55 55"));
    EXPECT_EQ(faixas[1].mid(0, 6), QByteArray::fromHex("fc 00 00 54 00 00"));
    EXPECT_EQ(faixas[1].mid(30), QByteArray(18, '\0'));

    // a band height of 0, or taller than the picture: one band of the whole picture
    AscIIParaFaixas(linhas.mid(0, 2), largura, altura, 0, faixas);
    ASSERT_EQ(faixas.size(), 1);
    EXPECT_EQ(faixas[0].left(2), QByteArray::fromHex("c0 40"));
    AscIIParaFaixas(linhas.mid(0, 2), largura, altura, 3, faixas);
    ASSERT_EQ(faixas.size(), 1);
    EXPECT_EQ(faixas[0].size(), 16);

    QByteArray raster;
    AscIIParaRasterStr(linhas, largura, altura, raster);
    QList<QByteArray> doRaster;
    RasterStrParaFaixas(raster, largura, doRaster, 3);
    AscIIParaFaixas(linhas, largura, altura, 3, faixas);
    EXPECT_EQ(doRaster, faixas);
}

TEST(ZIVoImage, CorParaRGB)
{
    quint8 r = 0, g = 0, b = 0;
    CorParaRGB(0x00336699u, r, g, b);
    EXPECT_EQ(r, 0x99);
    EXPECT_EQ(g, 0x66);
    EXPECT_EQ(b, 0x33);
}

}  // namespace
