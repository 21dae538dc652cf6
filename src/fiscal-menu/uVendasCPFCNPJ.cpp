#include "uVendasCPFCNPJ.h"

TFormVendasCPFCNPJ::TFormVendasCPFCNPJ(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormVendasCPFCNPJ"));
    setWindowTitle(QStringLiteral("Vendas Identificadas CPF/CNPJ"));
}
