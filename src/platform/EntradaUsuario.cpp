/*
 * Drops pending keyboard input and brings a window forward, each doing nothing without a suitable
 * application object. The drop processes pending events under a temporary application-wide filter
 * that consumes key events.
 */
#include "EntradaUsuario.h"
#include "EntradaQt.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Swallows keyboard events while the queue is emptied.
class TDescartaTeclas : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* Evento) override
    try {
        switch (Evento->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    } catch (...) {
        FalhaNaEntrada();
        return true;
    }
};

}  // namespace

bool BlockInput(bool Bloqueia)
{
    Q_UNUSED(Bloqueia);
    return false;
}

void LimpaFilaTeclado()
{
    if (!QCoreApplication::instance())
        return;
    TDescartaTeclas filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
    QCoreApplication::sendPostedEvents();
    // Other events are still delivered, so timer, paint and mouse handlers can run before this
    // function returns; socket notifiers wait for a later pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&filtro);
}

void TrazAplicacaoFrente()
{
    // The cast yields null both with no application object and with one that is not a
    // QApplication, where widget windows cannot exist.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* janela = QApplication::activeWindow();
    if (!janela) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow()) {
                janela = w;
                break;
            }
    }
    if (janela) {
        janela->raise();
        janela->activateWindow();
    }
}
