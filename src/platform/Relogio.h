#pragma once

#include <QDate>
#include <QDateTime>

// The one source of the current time and the one way to wait. The program runs on
// the computer's clock; tests install a fixed clock whose sleeps return at once
// and move it forward.
class TRelogio {
public:
    virtual ~TRelogio() = default;
    // The current local date and time.
    virtual QDateTime Agora() = 0;
    // Waits Milissegundos.
    virtual void Dorme(int Milissegundos) = 0;
};

// Installs Relogio (not owned; nullptr: the computer's clock) and returns the one it replaces.
TRelogio* InstalaRelogio(TRelogio* Relogio);

// The current local date and time.
QDateTime Agora();
// Today's date.
QDate Hoje();
// Waits Milissegundos (nothing for 0 or less).
void Dorme(int Milissegundos);
