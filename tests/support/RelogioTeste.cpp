/*
 * Holds a simulated instant that moves only when a caller sleeps, advances or sets it, so waiting
 * costs no real time. One mutex guards the instant and the sleep record, so both change together.
 */
#include "RelogioTeste.h"

QDateTime TRelogioTeste::Agora()
{
    QMutexLocker trava(&FTrava);
    return FAgora;
}

void TRelogioTeste::Dorme(int Milissegundos)
{
    QMutexLocker trava(&FTrava);
    FAgora = FAgora.addMSecs(Milissegundos);
    FDormido += Milissegundos;
    FSonos << Milissegundos;
}

void TRelogioTeste::Ajusta(const QDateTime& Instante)
{
    QMutexLocker trava(&FTrava);
    FAgora = Instante;
    FDormido = 0;
    FSonos.clear();
}

// Leaves FDormido and FSonos alone: time passes here without counting as sleep.
void TRelogioTeste::Avanca(qint64 Milissegundos)
{
    QMutexLocker trava(&FTrava);
    FAgora = FAgora.addMSecs(Milissegundos);
}

qint64 TRelogioTeste::TempoDormido() const
{
    QMutexLocker trava(&FTrava);
    return FDormido;
}

QList<int> TRelogioTeste::Sonos() const
{
    QMutexLocker trava(&FTrava);
    return FSonos;
}

QDateTime TRelogioTeste::Inicio() { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }

TRelogioTeste& RelogioTeste()
{
    static TRelogioTeste r;
    return r;
}
