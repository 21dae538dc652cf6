#pragma once

#include <QThread>

// The integration thread between the local and the back-office database. For now its
// least form: a run copies nothing; when it ends the sale screen's countdown is armed
// again (gTempoIntegracao 00:00:15, TmrIntegrador started) on the GUI thread. The
// back-office exchange completes it.
class Integrador : public QThread {
    Q_OBJECT
public:
    Integrador();
    ~Integrador() override;

    // Creates the thread at the highest priority and starts it; it frees itself when
    // its run ends. Called on the GUI thread.
    static void Inicia();
    // The runs started in this process.
    static int Execucoes;

protected:
    void run() override;
};
