#include "URegPAFECF.h"

#include "Globais.h"

TFRegPafEcf::TFRegPafEcf(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FRegPafEcf"));
    setWindowTitle(QStringLiteral("Registros do PAF-ECF"));
    FRegPafEcf = this;
}

TFRegPafEcf::~TFRegPafEcf()
{
    if (FRegPafEcf == this)
        FRegPafEcf = nullptr;
}
