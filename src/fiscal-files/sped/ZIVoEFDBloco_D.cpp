/*
 * Cleans a D190 CFOP before storing it: "5.102" becomes "5102".
 */
#include "ZIVoEFDBloco_D.h"

void TRegistroD190::SetCFOP(const QString& Valor)
{
    QString cfop;
    for (QChar c : Valor)
        if (c != u' ' && !QStringLiteral("(),-./").contains(c))
            cfop += c;
    FCFOP = cfop;
}
