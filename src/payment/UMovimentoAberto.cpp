#include "UMovimentoAberto.h"

#include "Globais.h"
#include "MovimentoVO.h"
#include "UCaixa.h"

#include <QMetaObject>
#include <QTimer>

TFMovimentoAberto::TFMovimentoAberto(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FMovimentoAberto"));
}

void TFMovimentoAberto::Confirma()
{
    if (FCaixa) {
        FCaixa->TELALOGIN = 0;
        FCaixa->Timer3->start();
        FCaixa->Timer4->start();
    }
    gOperadorLogado = true;
    gIdOperador = gMovimento.IdOperador;
    gIdCaixa = gMovimento.IdCaixa;
    gIdMovimento = gMovimento.Id;
    accept();
}

void TFMovimentoAberto::showEvent(QShowEvent* Evento)
{
    QDialog::showEvent(Evento);
    QMetaObject::invokeMethod(this, &TFMovimentoAberto::Confirma, Qt::QueuedConnection);
}
