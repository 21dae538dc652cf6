#include "UIntegrador.h"

#include "Globais.h"
#include "UCaixa.h"

#include <QCoreApplication>
#include <QTimer>

int Integrador::Execucoes = 0;

Integrador::Integrador() { connect(this, &QThread::finished, this, &QObject::deleteLater); }

Integrador::~Integrador() = default;

void Integrador::Inicia()
{
    ++Execucoes;
    (new Integrador)->start(QThread::HighestPriority);
}

void Integrador::run()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            gTempoIntegracao = QTime(0, 0, 15);
            if (FCaixa)
                FCaixa->TmrIntegrador->start();
        },
        Qt::QueuedConnection);
}
