/*
 * Cleans texts for output: 1.234/5-6 becomes 123456, and accents are lost in MaiusculasSemAcentos
 * but kept in Maiusculas.
 */
#include "ZIVoPAFTextos.h"

#include "Textos.h"

QString TiraPontuacao(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (c != u'.' && c != u'-' && c != u'/' && c != u',')
            r += c;
    return r;
}

QString Maiusculas(const QString& Texto) { return Texto.toUpper(); }

QString MaiusculasSemAcentos(const QString& Texto) { return TiraAcentos(Texto).toUpper(); }
