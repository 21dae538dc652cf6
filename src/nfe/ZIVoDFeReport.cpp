/*
 * Provides the settings shared by the printed reports, the folder for PDF files and the formatting
 * of quantities and unit prices. PathPDF picks the folder and lets a derived class extend it
 * through FormatarPathPDF; both formatters choose between a mask given as text and one built by
 * MascaraDecimais.
 */
#include "ZIVoDFeReport.h"

#include "Caminhos.h"
#include "Formatacao.h"

#include <cmath>

QString MascaraDecimais(int Decimais)
{
    // MascaraDecimais(3) gives ",0.000"; with no decimals the mask is a bare "0", without the
    // leading comma.
    return Decimais <= 0 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(Decimais, u'0');
}

TZIVoDFeReport::TZIVoDFeReport(QObject* AOwner)
    : QObject(AOwner), Sistema(QStringLiteral("Documento emitido pelo sistema PDV"))
{
}

void TZIVoDFeReport::SetNumCopias(int Valor)
{
    if (Valor > 0)
        FNumCopias = Valor;
}

void TZIVoDFeReport::SetPathPDF(const QString& Valor)
{
    const QString Texto = Valor.trimmed();
    FPathPDF = IncluiDelimitador(Texto);
}

QString TZIVoDFeReport::PathPDF()
{
    QString Pasta = FPathPDF.trimmed();
    if (Pasta.isEmpty())
        Pasta = PastaPrograma() + QStringLiteral("pdf/");
    // The override may return a path without a closing delimiter, so it is added again after the
    // call.
    if (UsaSeparadorPathPDF)
        Pasta = IncluiDelimitador(FormatarPathPDF(Pasta));
    return Pasta;
}

QString TZIVoDFeReport::FormatarPathPDF(const QString& Pasta) { return Pasta; }

QString TZIVoDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) const
{
    double Inteira = 0;
    // modf splits off the fraction: 2.5 leaves 0.5 and goes to the mask, while 3.0 leaves 0 and is
    // returned as plain text unless decimals are forced.
    if (!(std::modf(dValor, &Inteira) > 0) && !dForcarDecimais)
        return FloatToStr(dValor);
    QString Mascara = FCasasDecimais.Formato == tdetMascara ? FCasasDecimais.MaskqCom
                                                            : MascaraDecimais(FCasasDecimais.qCom());
    // Only a mask given as text can be empty, as MascaraDecimais always returns something.
    if (Mascara.isEmpty())
        Mascara = QStringLiteral(",0.00");
    return FormatFloat(Mascara, dValor);
}

QString TZIVoDFeReport::FormatarValorUnitario(double dValor) const
{
    QString Mascara = FCasasDecimais.Formato == tdetMascara ? FCasasDecimais.MaskvUnCom
                                                            : MascaraDecimais(FCasasDecimais.vUnCom());
    if (Mascara.isEmpty())
        Mascara = QStringLiteral(",0.00");
    return FormatFloat(Mascara, dValor);
}
