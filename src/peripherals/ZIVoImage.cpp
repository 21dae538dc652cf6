/*
 * Converts one-bit pictures between BMP streams, raster bytes, lines of "0" and "1" and the column
 * bands some printers need. BMP fields and pixels are read through small helpers that restore the
 * stream's position and take missing bytes as 0. Bands are built from text lines, so a raster is
 * first expanded to text and then cut into bands. Other pictures are reduced to black and white by
 * luminance, while one-bit pictures are saved to a BMP in memory and take the BMP route. Results
 * go into the caller's reference arguments, which are cleared before they are filled.
 */
#include "ZIVoImage.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>

namespace {

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest.
// Bytes beyond the end of Dados count as 0, so a cut-off header gives small numbers instead of an
// out-of-range access. Bytes 3E 00 00 00 give 62.
quint32 LeInteiro(const QByteArray& Dados, int Posicao, int Tamanho)
{
    quint32 v = 0;
    for (int i = Tamanho - 1; i >= 0; --i)
        v = (v << 8) | (Posicao + i < Dados.size() ? quint8(Dados.at(Posicao + i)) : 0u);
    return v;
}

// The first Tamanho bytes of the stream from its beginning; the position is kept.
QByteArray LeInicio(QIODevice& AStream, qint64 Tamanho)
{
    const qint64 posicao = AStream.pos();
    AStream.seek(0);
    const QByteArray r = Tamanho < 0 ? AStream.readAll() : AStream.read(Tamanho);
    AStream.seek(posicao);
    return r;
}

// Packs eight characters from Inicio, the first into the top bit. Anything but "1", and any
// position past the end of the line, gives 0: "101" becomes 10100000.
char Byte8(const QString& Linha, int Inicio)
{
    quint8 b = 0;
    for (int i = 0; i < 8; ++i) {
        b <<= 1;
        if (Inicio + i < Linha.size() && Linha.at(Inicio + i) == u'1')
            b |= 1;
    }
    return char(b);
}

}  // namespace

bool EhBMPMonocromatico(QIODevice& AStream, bool VerificarMono)
{
    // Thirty bytes reach just to the end of the two-byte bit count at offset 28; the plane count
    // lies before it at 26.
    const QByteArray cabecalho = LeInicio(AStream, 30);
    if (!cabecalho.startsWith("BM"))
        return false;
    if (!VerificarMono)
        return true;
    return cabecalho.size() >= 30 && LeInteiro(cabecalho, 26, 2) == 1 && LeInteiro(cabecalho, 28, 2) == 1;
}

void BMPMonoParaRasterStr(QIODevice& AStream, bool Inverter, int& AWidth, int& AHeight, QByteArray& ARasterStr)
{
    if (!EhBMPMonocromatico(AStream, true))
        throw EZIVoImage(QStringLiteral("Imagem não é BMP Monocromática"));
    const QByteArray dados = LeInicio(AStream, -1);
    const qint64 inicio = LeInteiro(dados, 10, 4);
    const qint32 largura = qint32(LeInteiro(dados, 18, 4));
    const qint32 altura = qint32(LeInteiro(dados, 22, 4));
    qint64 tamanhoImagem = LeInteiro(dados, 34, 4);
    if (altura <= 0)
        throw EZIVoImage(QStringLiteral("Altura do Bitmap [%1] inválida").arg(altura));
    const int bytesLinha = (std::max(largura, 0) + 7) / 8;
    AWidth = bytesLinha * 8;
    AHeight = altura;
    if (tamanhoImagem == 0)
        tamanhoImagem = dados.size() - inicio;
    // The stored row length comes from the image size, because BMP rows are padded to four bytes.
    // A picture 10 dots wide and 3 high has 2 useful bytes per row but 12 bytes of data: 12 * 8 /
    // 3 = 32 bits, so rows lie 4 bytes apart.
    const qint64 comprimento = ((tamanhoImagem * 8 / altura) + 7) / 8;
    const bool sobra = largura % 8 != 0;

    ARasterStr.clear();
    ARasterStr.reserve(qsizetype(bytesLinha) * altura);
    // A BMP with positive height stores its bottom row first, so reading from the last stored row
    // yields the raster from the top down.
    for (qint64 linha = altura - 1; linha >= 0; --linha) {
        const qint64 pos = inicio + linha * comprimento;
        for (int i = 0; i < bytesLinha; ++i) {
            quint8 b = pos + i < dados.size() && pos + i >= 0 ? quint8(dados.at(pos + i)) : 0;
            if (Inverter)
                b = sobra && i == bytesLinha - 1 ? 0 : quint8(~b);
            ARasterStr += char(b);
        }
    }
}

void RasterStrToAscII(const QByteArray& ARasterStr, int AWidth, bool Inverter, QStringList& ALinhas)
{
    if (AWidth < 1)
        throw EZIVoImage(QStringLiteral("RasterStrToAscII: AWidth é obrigatório"));
    ALinhas.clear();
    const int bytesLinha = (AWidth + 7) / 8;
    QString linha;
    for (qsizetype i = 0; i < ARasterStr.size(); ++i) {
        quint8 b = quint8(ARasterStr.at(i));
        if (Inverter)
            b = quint8(~b);
        for (int bit = 7; bit >= 0; --bit)
            linha += (b >> bit) & 1 ? u'1' : u'0';
        if ((i + 1) % bytesLinha == 0) {
            ALinhas << linha;
            linha.clear();
        }
    }
    // A raster that ends inside a row still yields its last, shorter line.
    if (!linha.isEmpty())
        ALinhas << linha;
}

void AscIIParaRasterStr(const QStringList& ALinhas, int& AWidth, int& AHeight, QByteArray& ARasterStr)
{
    ARasterStr.clear();
    AHeight = int(ALinhas.size());
    AWidth = ALinhas.isEmpty() ? 0 : int(ALinhas.first().size());
    // Only the packing width is rounded up; the caller gets AWidth as the first line's real
    // length. A length of 10 packs 16 dots, two bytes per line.
    const int largura = (AWidth + 7) / 8 * 8;
    for (const QString& linha : ALinhas)
        for (int c = 0; c < largura; c += 8)
            ARasterStr += Byte8(linha.left(largura), c);
}

void AscIIParaFaixas(const QStringList& ALinhas, int& AWidth, int& AHeight, int AAlturaFaixa, QList<QByteArray>& AFaixas)
{
    AFaixas.clear();
    AHeight = int(ALinhas.size());
    AWidth = ALinhas.isEmpty() ? 0 : int(ALinhas.first().size());
    int h = AAlturaFaixa;
    if (h <= 0 || AHeight < h)
        h = (AHeight + 7) / 8;
    // Without lines the band height is still 0 here, and the division below would fail.
    if (h <= 0)
        return;
    const int colunas = (AWidth + 7) / 8 * 8;
    const int pontos = h * 8;
    const int faixas = (AHeight + pontos - 1) / pontos;
    for (int f = 0; f < faixas; ++f) {
        QByteArray faixa;
        faixa.reserve(qsizetype(colunas) * h);
        for (int c = 0; c < colunas; ++c) {
            quint8 b = 0;
            for (int r = 0; r < pontos; ++r) {
                const int linha = f * pontos + r;
                const bool ponto = linha < AHeight && c < ALinhas.at(linha).size() && ALinhas.at(linha).at(c) == u'1';
                b = quint8((b << 1) | (ponto ? 1 : 0));
                // A band's dot count is a multiple of 8, so the last byte of a column is always
                // complete here.
                if (r % 8 == 7) {
                    faixa += char(b);
                    b = 0;
                }
            }
        }
        AFaixas << faixa;
    }
}

void RasterStrParaFaixas(const QByteArray& ARasterStr, int AWidth, QList<QByteArray>& AFaixas, int AAlturaFaixa)
{
    QStringList linhas;
    RasterStrToAscII(ARasterStr, AWidth, false, linhas);
    int largura = 0;
    int altura = 0;
    AscIIParaFaixas(linhas, largura, altura, AAlturaFaixa, AFaixas);
}

void CorParaRGB(quint32 AColor, quint8& R, quint8& G, quint8& B)
{
    R = quint8(AColor & 0xFF);
    G = quint8((AColor >> 8) & 0xFF);
    B = quint8((AColor >> 16) & 0xFF);
}

void BitmapParaRasterStr(const QImage& ABitmap, bool Inverter, int& AWidth, quint8 ALimiarClaro, QByteArray& ARasterStr,
                         int& AHeight)
{
    // On this route Inverter and ALimiarClaro have no effect, and AWidth comes back rounded up to
    // 8. If saving fails or the result is not a monochrome BMP, the dot-by-dot reading below takes
    // over.
    if (ABitmap.depth() == 1) {
        QByteArray bmp;
        QBuffer stream(&bmp);
        stream.open(QIODevice::ReadWrite);
        if (ABitmap.save(&stream, "BMP") && EhBMPMonocromatico(stream, true)) {
            BMPMonoParaRasterStr(stream, true, AWidth, AHeight, ARasterStr);
            return;
        }
    }
    AWidth = ABitmap.width();
    AHeight = ABitmap.height();
    ARasterStr.clear();
    for (int y = 0; y < AHeight; ++y) {
        quint8 b = 0;
        int bits = 0;
        for (int x = 0; x < AWidth; ++x) {
            const QRgb cor = ABitmap.pixel(x, y);
            // Weights in hundredths so that the truncation is exact.
            const int luminancia = (qRed(cor) * 30 + qGreen(cor) * 59 + qBlue(cor) * 11) / 100;
            const bool claro = luminancia > ALimiarClaro;
            b = quint8((b << 1) | ((Inverter ? !claro : claro) ? 1 : 0));
            if (++bits == 8) {
                ARasterStr += char(b);
                b = 0;
                bits = 0;
            }
        }
        // Moves the leftover dots to the top of the row's last byte: a width of 10 leaves 2 bits,
        // shifted left by 6.
        if (bits > 0)
            ARasterStr += char(b << (8 - bits));
    }
}
