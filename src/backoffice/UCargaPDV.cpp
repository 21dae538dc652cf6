#include "UCargaPDV.h"

#include <QMetaObject>

QStringList TFCargaPDV::Pedidos;

TFCargaPDV::TFCargaPDV(QWidget* Parent) : QDialog(Parent) { setObjectName(QStringLiteral("FCargaPDV")); }

void TFCargaPDV::showEvent(QShowEvent* Evento)
{
    QDialog::showEvent(Evento);
    Pedidos << QString::number(Tipo) + u'|' + NomeArquivo;
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}
