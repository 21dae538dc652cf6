/*
 * Lays out a window that Qt::Window keeps separate even when a Parent owns it; both labels are
 * freed with it, and lblStatus starts empty for callers to fill.
 */
#include "ufrmStatus.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmStatus::TfrmStatus(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStatus"));
    setFixedSize(481, 45);
    auto* titulo = new QLabel(QStringLiteral("Status..."), this);
    titulo->setStyleSheet(QStringLiteral("font: bold;"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    l->addWidget(titulo);
    l->addWidget(lblStatus);
}
