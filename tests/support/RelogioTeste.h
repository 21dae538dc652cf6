#pragma once

#include "Relogio.h"

#include <QList>
#include <QMutex>

// The tests' clock: stands still at a fixed instant, and a sleep returns at once
// after moving it forward by the time asked. The shared test main installs one
// for the whole run and sets it back to Inicio() before every test.
class TRelogioTeste : public TRelogio {
public:
    QDateTime Agora() override;
    void Dorme(int Milissegundos) override;

    // Puts the clock at Instante.
    void Ajusta(const QDateTime& Instante);
    // Moves the clock forward.
    void Avanca(qint64 Milissegundos);
    // Total time slept since the last Ajusta.
    qint64 TempoDormido() const;
    // Each sleep since the last Ajusta, in order.
    QList<int> Sonos() const;

    // The instant every test starts at: 15/03/2024 10:00:00.000, local time.
    static QDateTime Inicio();

private:
    mutable QMutex FTrava;
    QDateTime FAgora = Inicio();
    qint64 FDormido = 0;
    QList<int> FSonos;
};

// The clock installed by the shared test main.
TRelogioTeste& RelogioTeste();
