/*
 * Sets just the object name and the caption; no widgets are created here.
 */
#include "UMovimentoECF.h"

TFMovimentoECF::TFMovimentoECF(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMovimentoECF"));
    setWindowTitle(QStringLiteral("Movimento por ECF"));
}
