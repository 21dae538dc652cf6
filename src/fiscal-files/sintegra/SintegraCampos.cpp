/*
 * Formats single values as fixed-width text fields. The rules that clean a value do so before
 * filling it, so removed punctuation uses up no width. Amounts and quantities are first formatted
 * with decimals and then take the same path as N.
 */
#include "SintegraCampos.h"

#include "Formatacao.h"
#include "Textos.h"

namespace SintegraCampos {

namespace {

// Filled on the left with '0' to the width; a longer text stays whole.
QString ZerosSemCorte(const QString& Texto, int Largura)
{
    return ZerosEsquerdaMinimo(Texto, Largura);
}

// Dropping ',' and '.' alike makes the result independent of which one is the decimal separator;
// dropping '-' loses the sign.
QString Limpa(const QString& Valor)
{
    QString r;
    r.reserve(Valor.size());
    for (const QChar c : Valor)
        if (c != u' ' && c != u'(' && c != u')' && c != u',' && c != u'-' && c != u'.' && c != u'/')
            r += c;
    return r;
}

}  // namespace

QString N(const QString& Valor, int Largura) { return ZerosSemCorte(Limpa(Valor), Largura); }

QString N0(const QString& Valor, int Largura) { return ZerosSemCorte(Valor, Largura); }

QString X(const QString& Valor, int Largura) { return AlinhaEsquerda(Valor, Largura); }

QString XC(const QString& Valor, int Largura, bool Apara)
{
    const QString limpo = Limpa(Valor);
    return X(Apara ? Trim(limpo) : limpo, Largura);
}

QString XT(const QString& Valor, int Largura) { return X(Trim(Valor), Largura); }

// 1234.5 is formatted with two decimals and a thousands separator, then cleaned to "123450"; at
// width 13 it becomes "0000000123450".
QString V2(double Valor, int Largura) { return N(FormatFloat(QStringLiteral("#,##0.00"), Valor), Largura); }

QString V3(double Valor, int Largura) { return N(FormatFloat(QStringLiteral("#,##0.000"), Valor), Largura); }

QString D(const QDate& Valor) { return FormatDateTime(QStringLiteral("yyyymmdd"), Valor); }

QString I(qint64 Valor, int Largura) { return ZerosSemCorte(QString::number(Valor), Largura); }

QString IC(qint64 Valor, int Largura) { return ZerosEsquerda(QString::number(Valor), Largura); }

// "1234567" gives "234567" and "42" gives "000042".
QString R6(const QString& Valor) { return ZerosEsquerda(Valor.right(6), 6); }

QString B(int Largura) { return QString(qMax(Largura, 0), u' '); }

}  // namespace SintegraCampos
