/*
 * Sends the time queries and waits through one replaceable clock, held in an atomic pointer that
 * is never null.
 */
#include "Relogio.h"

#include <QThread>
#include <atomic>

namespace {
class TRelogioSistema : public TRelogio {
public:
    QDateTime Agora() override { return QDateTime::currentDateTime(); }
    void Dorme(int Milissegundos) override { QThread::msleep(ulong(Milissegundos)); }
};

TRelogioSistema GSistema;
std::atomic<TRelogio*> GRelogio{&GSistema};
}  // namespace

TRelogio* InstalaRelogio(TRelogio* Relogio)
{
    TRelogio* anterior = GRelogio.exchange(Relogio ? Relogio : &GSistema);
    // The system clock is returned as nullptr, so passing the result back to InstalaRelogio
    // restores it.
    return anterior == &GSistema ? nullptr : anterior;
}

QDateTime Agora() { return GRelogio.load()->Agora(); }

QDate Hoje() { return Agora().date(); }

void Dorme(int Milissegundos)
{
    // A negative value cast to ulong would become a huge wait.
    if (Milissegundos > 0)
        GRelogio.load()->Dorme(Milissegundos);
}
