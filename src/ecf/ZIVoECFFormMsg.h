#pragma once

// The fiscal printer's wait window: a small frameless window on top of the others
// that shows one line of text while a command waits for the printer. The driver base
// creates it in FormMsgDoProcedure and decides what its keys and its closing do.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

class TZIVoECFFormMsg : public QWidget {
    Q_OBJECT
public:
    // Width and height 0 until the first text; colours and font as given.
    TZIVoECFFormMsg(const QColor& Cor, const QFont& Fonte, const QColor& CorFonte);

    // Every key press, as its key code (see CodigoTecla); no key reaches anything else.
    std::function<void(quint16 Tecla)> OnTecla;
    // Asked when the window is about to close; false keeps it open.
    std::function<bool()> OnPodeFechar;

    // Shows Texto (line feeds as blanks) at 10 pixels from the left and 5 from the top;
    // the window takes the text's size plus 20 by 10 pixels when either side differs by
    // more than 4 pixels, and is centred again on the main window then.
    void Pinta(const QString& Texto);
    QString Texto() const { return fsTexto; }
    // Centres the window on the main window (on the screen without one).
    void Centraliza();

    // The application's main window: the active window, else the first visible
    // top-level window; never Exceto. Null when the application shows no window.
    static QWidget* JanelaPrincipal(const QWidget* Exceto = nullptr);
    // The key as Windows numbers it: a character key its upper-case character code
    // ('a' and 'A' are 65, Enter 13, Esc 27), function keys 112 on; 0 for others.
    static quint16 CodigoTecla(const QKeyEvent& Evento);

signals:
    // The window was closed (its close was accepted).
    void Fechada();

protected:
    bool event(QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void keyReleaseEvent(QKeyEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;
    void paintEvent(QPaintEvent* Evento) override;

private:
    QColor fsCor;
    QColor fsCorFonte;
    QString fsTexto;
};
