#include "UCarregaVendas.h"

#include <QTimer>

TFrmCarregaVendas::TFrmCarregaVendas(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmCarregaVendas"));
    setWindowTitle(QStringLiteral("Importa Venda dos DAVs Emitidos em Lote"));
}

void TFrmCarregaVendas::showEvent(QShowEvent* Evento)
{
    QDialog::showEvent(Evento);
    QTimer::singleShot(0, this, &QDialog::close);
}
