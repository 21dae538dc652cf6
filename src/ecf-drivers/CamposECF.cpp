/*
 * Builds fixed-width fields, numbers padded with zeros on the left and texts with spaces on the
 * right. A number that is too long raises an error, whereas a text is cut.
 */
#include "CamposECF.h"

#include "Textos.h"
#include "ZIVoECFTipos.h"

#include <cmath>

QByteArray CampoNumerico(const QString& Digitos, int Largura)
{
    if (Digitos.size() > Largura)
        throw EZIVoECFCMDInvalido(
            QStringLiteral("Valor excede o tamanho do campo (%1 dígitos): %2").arg(Largura).arg(Digitos));
    return ZerosEsquerda(Digitos, Largura).toLatin1();
}

QByteArray CampoNumerico(double Valor, int Decimais, int Largura, TAjusteCampo Ajuste)
{
    // The sign is dropped. With two decimals and width 6, 12.349 gives "001234" truncated and
    // "001235" rounded.
    const double ajustado = Ajuste == acTrunca ? TruncaDecimais(std::fabs(Valor), Decimais)
                                               : ArredondaDecimais(std::fabs(Valor), Decimais, raMeioAcima);
    // The adjusted value holds at most Decimais decimals: the product lies next to a whole number.
    const qint64 inteiro = std::llround(ajustado * std::pow(10.0, Decimais));
    return CampoNumerico(QString::number(inteiro), Largura);
}

QByteArray CampoTexto(const QByteArray& Bytes, int Largura)
{
    return Bytes.size() >= Largura ? Bytes.left(Largura) : Bytes + QByteArray(Largura - Bytes.size(), ' ');
}
