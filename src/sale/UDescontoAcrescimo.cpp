#include "UDescontoAcrescimo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDescontoAcrescimo::TFDescontoAcrescimo(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FDescontoAcrescimo"));
    ComboOperacao = new QComboBox(this);
    ComboOperacao->setObjectName(QStringLiteral("ComboOperacao"));
    ComboOperacao->addItems({QStringLiteral("Desconto em Dinheiro"), QStringLiteral("Desconto Percentual"),
                             QStringLiteral("Acréscimo em Dinheiro"), QStringLiteral("Acréscimo Percentual"), QString(),
                             QStringLiteral("Cancelar Desconto ou Acréscimo"), QStringLiteral("Valor Final")});
    EditEntrada = new QLineEdit(this);
    EditEntrada->setObjectName(QStringLiteral("EditEntrada"));
    auto* confirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    confirma->setShortcut(Qt::Key_F12);
    connect(confirma, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ComboOperacao);
    layout->addWidget(EditEntrada);
    layout->addWidget(confirma);
}
