#pragma once

// One-bit images for receipt printers in their four forms: monochrome BMP (file or
// stream), any picture, ASCII art (lines of "0" and "1", one per row from the top) and
// the raster string the printer commands carry: the rows from the top down, each in
// whole bytes (the width rounded up to 8 dots), the leftmost dot in the most significant
// bit, 1 a printed (black) dot. Column bands serve printers that print columns: each
// band holds, column after column, the column's bytes from the top, the topmost dot in
// the most significant bit.

#include "Exception.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class QIODevice;
class QImage;

class EZIVoImage : public Exception {
public:
    using Exception::Exception;
};

// Whether the stream holds a BMP ("BM") and, with VerificarMono, one plane of one bit
// per pixel. The stream's position is kept.
bool EhBMPMonocromatico(QIODevice& AStream, bool VerificarMono = true);
// The raster of a monochrome BMP stream (read from its beginning). BMP bits 0 are the
// first palette colour, black: Inverter turns them into printed dots, and then the
// last byte of a row whose width is not a multiple of 8 prints blank. AWidth is the
// width rounded up to 8. Raises "Imagem não é BMP Monocromática" and, for a height of
// 0 or less (top-down pictures), "Altura do Bitmap [<h>] inválida".
void BMPMonoParaRasterStr(QIODevice& AStream, bool Inverter, int& AWidth, int& AHeight, QByteArray& ARasterStr);
// The raster as ASCII art, lines as long as the whole bytes of a row. AWidth below 1
// raises "RasterStrToAscII: AWidth é obrigatório".
void RasterStrToAscII(const QByteArray& ARasterStr, int AWidth, bool Inverter, QStringList& ALinhas);
// ASCII art as a raster: AWidth the length of the first line, AHeight the line count;
// each line filled with "0" or cut to AWidth rounded up to 8.
void AscIIParaRasterStr(const QStringList& ALinhas, int& AWidth, int& AHeight, QByteArray& ARasterStr);
// ASCII art as column bands AAlturaFaixa bytes high (0, or more than the image has
// lines: one band of the whole image); rows and columns beyond the picture are blank.
void AscIIParaFaixas(const QStringList& ALinhas, int& AWidth, int& AHeight, int AAlturaFaixa, QList<QByteArray>& AFaixas);
void RasterStrParaFaixas(const QByteArray& ARasterStr, int AWidth, QList<QByteArray>& AFaixas, int AAlturaFaixa);
// The red, green and blue bytes of a colour value whose lowest byte is red.
void CorParaRGB(quint32 AColor, quint8& R, quint8& G, quint8& B);
// The raster of a picture. A one-bit picture goes through its BMP form (inverted);
// any other is read dot by dot: luminance R*0.3 + G*0.59 + B*0.11 truncated, light
// above ALimiarClaro; with Inverter dark dots print, without it light ones. AWidth is
// the picture's width in dots (not rounded).
void BitmapParaRasterStr(const QImage& ABitmap, bool Inverter, int& AWidth, quint8 ALimiarClaro, QByteArray& ARasterStr,
                         int& AHeight);
