#include "UImportaCliente.h"

#include "ClienteController.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UNotaFiscal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFImportaCliente::TFImportaCliente(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FImportaCliente"));
    setWindowTitle(QStringLiteral("Localiza Cliente"));
    EditLocaliza = new QLineEdit(this);
    EditLocaliza->setObjectName(QStringLiteral("EditLocaliza"));
    auto* confirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    connect(confirma, &QPushButton::clicked, this, &TFImportaCliente::Confirma);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EditLocaliza);
    layout->addWidget(confirma);
}

void TFImportaCliente::Confirma()
{
    const QString texto = EditLocaliza->text().trimmed();
    const std::optional<TClienteVO> cliente = texto.size() <= 9
                                                  ? TClienteController::ConsultaPeloID(StrToIntDef(texto, 0))
                                                  : TClienteController::ConsultaCPFCNPJ(texto);
    if (!cliente || cliente->Id == 0) {
        reject();
        return;
    }
    if (cliente->CpfOuCnpj.trimmed().isEmpty())
        Dialogs::Informacao(QStringLiteral("Cliente sem CPF ou CNPJ cadastrado."));
    else if (gModoImportaCliente == QLatin1String("NF") && FNotaFiscal) {
        FNotaFiscal->editCpfCnpj->setText(cliente->CpfOuCnpj);
        FNotaFiscal->EditNome->setText(cliente->Nome);
        FNotaFiscal->editCodigoCliente->setText(QString::number(cliente->Id));
    }
    accept();
}
