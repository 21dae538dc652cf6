#pragma once

// For the program's tests (executables linked with pdv_program): the instalment dialog
// confirmed as the operator confirms it.

#include "Globais.h"
#include "UParcelamento.h"
#include "VendaVO.h"

#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

// The instalment dialog D confirmed in Parcelas instalments for customer 5, "FULANO DE
// TAL", made the sale's customer; the dialog's result.
inline int ConfirmaParcelamento(QDialog& D, int Parcelas = 2)
{
    auto& f = dynamic_cast<TFParcelamento&>(D);
    gVendaCabecalho.IdCliente = 5;
    gVendaCabecalho.NomeCliente = "FULANO DE TAL";
    f.editNome->setText("FULANO DE TAL");
    f.qtdParcelas->setMaximum(12);
    f.qtdParcelas->setValue(Parcelas);
    f.Button1Click();
    return f.result();
}
