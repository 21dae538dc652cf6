#include "UEfetuaPagamento.h"

#include "Globais.h"

#include <QMetaObject>

QStringList UEfetuaPagamento::Chamadas;

TFEfetuaPagamento::TFEfetuaPagamento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FEfetuaPagamento"));
    FEfetuaPagamento = this;
}

TFEfetuaPagamento::~TFEfetuaPagamento()
{
    if (FEfetuaPagamento == this)
        FEfetuaPagamento = nullptr;
}

void TFEfetuaPagamento::CancelarTransacoesPendentes() {}

void TFEfetuaPagamento::FechaVendaComProblemas() {}

void TFEfetuaPagamento::showEvent(QShowEvent* Evento)
{
    QDialog::showEvent(Evento);
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void InicializaGerenciadoresTEF(TZIVoTEFDTipo GP)
{
    UEfetuaPagamento::Chamadas << QStringLiteral("InicializaGerenciadoresTEF(%1)").arg(int(GP));
}
