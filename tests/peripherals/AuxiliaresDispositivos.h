#pragma once

// Helpers of the scale and barcode reader tests: their timers run in the event loop.

#include "Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Runs the event loop for Ms real milliseconds, or until Condicao holds; answers Condicao.
inline bool Espera(int Ms, const std::function<bool()>& Condicao = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        if (Condicao && Condicao())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return Condicao && Condicao();
}

// The message of the Exception Acao raises; empty when it raises none.
inline QString Mensagem(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}
