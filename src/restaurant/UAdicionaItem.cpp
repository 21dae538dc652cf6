#include "UAdicionaItem.h"

#include "Globais.h"

#include <QLineEdit>
#include <QVBoxLayout>

TFrmAdicionaItem::TFrmAdicionaItem(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmAdicionaItem"));
    setWindowTitle(QStringLiteral("Adiciona Item"));
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    IDMesa = new QLineEdit(this);
    IDMesa->setObjectName(QStringLiteral("IDMesa"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(IDMesa);
    layout->addWidget(edtCodigo);
    FrmAdicionaItem = this;
}

TFrmAdicionaItem::~TFrmAdicionaItem()
{
    if (FrmAdicionaItem == this)
        FrmAdicionaItem = nullptr;
}
