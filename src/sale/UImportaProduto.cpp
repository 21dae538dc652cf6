#include "UImportaProduto.h"

#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ProdutoController.h"
#include "UCaixa.h"
#include "UNotaFiscal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFImportaProduto::TFImportaProduto(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FImportaProduto"));
    setWindowTitle(QStringLiteral("Localiza Produto"));
    EditLocaliza = new QLineEdit(this);
    EditLocaliza->setObjectName(QStringLiteral("EditLocaliza"));
    auto* confirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    connect(confirma, &QPushButton::clicked, this, &TFImportaProduto::Confirma);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditLocaliza);
    layout->addWidget(confirma);
}

void TFImportaProduto::Confirma()
{
    const QString codigo = EditLocaliza->text().trimmed();
    std::optional<TProdutoVO> produto = TProdutoController::Consulta(codigo, 3);
    if ((!produto || produto->Id == 0) && !codigo.isEmpty() && StrToIntDef(codigo, 0) > 0)
        produto = TProdutoController::ConsultaId(StrToIntDef(codigo, 0));
    if (!produto || produto->Id == 0) {
        reject();
        return;
    }
    if (produto->ValorVenda <= 0) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com valor zerado ou negativo."));
        return;
    }
    if (QuemChamou == QLatin1String("NF") && FNotaFiscal) {
        FNotaFiscal->editCodigo->setText(produto->GTIN);
        FNotaFiscal->DefineUnitario(produto->ValorVenda);
    } else if (gEstadoTerminal >= 0 && gEstadoTerminal <= 2 && FCaixa) {
        FCaixa->editCodigo->setText(produto->GTIN);
    }
    accept();
}
