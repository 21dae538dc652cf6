#include "UAdicionaItem.h"

#include <QLineEdit>
#include <QVBoxLayout>

TFrmAdicionaItem::TFrmAdicionaItem(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmAdicionaItem"));
    setWindowTitle(QStringLiteral("Adiciona Item"));
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtCodigo);
}
