#pragma once

// The oracles of the receipt printer tests: the independent ESC/POS decoder
// (escpos_decoder.py, python3) and, for QR codes, a picture drawn by libqrencode and
// read back by zbarimg.

#include "Ambiente.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qrencode.h>

// The decoder's items for Bytes (see escpos_decoder.py).
inline QJsonArray Decodifica(const QByteArray& Bytes)
{
    const QString pasta = TesteAmbiente::PastaTemporaria();
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("decodificar.prn"));
    TesteAmbiente::EscreveArquivo(arquivo, Bytes);
    const QByteArray json = TesteAmbiente::Sh(
        pasta, QStringLiteral("/usr/bin/python3 '%1/escpos_decoder.py' '%2'").arg(QStringLiteral(PDV_TESTES_IMPRESSORA), arquivo));
    TesteAmbiente::Apaga(arquivo);
    return QJsonDocument::fromJson(json).array();
}

// The first item of that kind; empty when none.
inline QJsonObject Item(const QJsonArray& Itens, const QString& Tipo)
{
    for (const QJsonValue& v : Itens)
        if (v.toObject().value(QStringLiteral("k")).toString() == Tipo)
            return v.toObject();
    return {};
}

// Draws Dados as a QR code with libqrencode at the module size and level read from the
// wire and answers what zbarimg reads from the picture.
inline QByteArray LeQRCode(const QByteArray& Dados, int Modulo, const QString& Nivel)
{
    const QRecLevel niveis[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode* qr = QRcode_encodeData(int(Dados.size()), reinterpret_cast<const unsigned char*>(Dados.constData()), 0,
                                   niveis[QStringLiteral("LMQH").indexOf(Nivel)]);
    if (!qr)
        return "<erro>";
    const int margem = 4;
    const int lado = (qr->width + 2 * margem) * Modulo;
    QImage imagem(lado, lado, QImage::Format_Grayscale8);
    imagem.fill(255);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 1)
                for (int dy = 0; dy < Modulo; ++dy)
                    for (int dx = 0; dx < Modulo; ++dx)
                        imagem.setPixel((x + margem) * Modulo + dx, (y + margem) * Modulo + dy, qRgb(0, 0, 0));
    QRcode_free(qr);
    const QString pasta = TesteAmbiente::PastaTemporaria();
    const QString png = QDir(pasta).filePath(QStringLiteral("qrcode.png"));
    imagem.save(png, "PNG");
    const QByteArray lido = TesteAmbiente::Sh(pasta, QStringLiteral("zbarimg --raw -q '%1'").arg(png)).trimmed();
    TesteAmbiente::Apaga(png);
    return lido;
}
