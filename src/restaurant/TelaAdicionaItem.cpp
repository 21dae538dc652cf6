// The add-item screen's side of what core asks of it (Telas.h).
#include "Telas.h"

#include "Globais.h"
#include "UAdicionaItem.h"

#include <QLineEdit>

namespace TelaAdicionaItem {

void MostraCodigo(const QString& Codigo)
{
    FrmAdicionaItem->edtCodigo->setText(Codigo);
    FrmAdicionaItem->edtCodigo->setFocus();
}

void FocaCodigo() { FrmAdicionaItem->edtCodigo->setFocus(); }

}  // namespace TelaAdicionaItem
