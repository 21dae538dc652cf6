/*
 * Shows one line of text in a frameless window and turns its key presses into numeric codes. Pinta
 * stores the text, refits and centres the window when needed, then repaints; paintEvent draws from
 * that stored state. Keys and closing are decided by the owner through OnTecla and OnPodeFechar.
 * The event overrides pass exceptions to FalhaNaEntrada, because Qt does not support exceptions
 * leaving an event handler.
 */
#include "ZIVoECFFormMsg.h"
#include "EntradaQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cstdlib>

TZIVoECFFormMsg::TZIVoECFFormMsg(const QColor& Cor, const QFont& Fonte, const QColor& CorFonte)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      fsCor(Cor),
      fsCorFonte(CorFonte)
{
    // An accepted close only hides the window, so the owner can still use the object after Fechada
    // and must delete it itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(Fonte);
    setFocusPolicy(Qt::StrongFocus);
    resize(0, 0);
}

QWidget* TZIVoECFFormMsg::JanelaPrincipal(const QWidget* Exceto)
{
    QWidget* ativa = QApplication::activeWindow();
    if (ativa && ativa != Exceto && ativa->isVisible() && !qobject_cast<TZIVoECFFormMsg*>(ativa))
        return ativa;
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (QWidget* w : janelas)
        if (w != Exceto && w->isVisible() && !qobject_cast<TZIVoECFFormMsg*>(w) && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            return w;
    return nullptr;
}

quint16 TZIVoECFFormMsg::CodigoTecla(const QKeyEvent& Evento)
{
    const int k = Evento.key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    if (k == Qt::Key_Escape)
        return 27;
    if (k == Qt::Key_Tab)
        return 9;
    if (k == Qt::Key_Backspace)
        return 8;
    // F1 gives 112, F5 gives 112 + 4 = 116 and F24 gives 135.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return quint16(112 + (k - Qt::Key_F1));
    const QString t = Evento.text();
    if (t.size() == 1)
        return t.at(0).toUpper().unicode();
    // Reached when the event carries no single character; Qt's key values in this range match
    // ASCII, so Key_A still gives 65.
    if (k >= 0x20 && k <= 0x7E)
        return quint16(k);
    return 0;
}

void TZIVoECFFormMsg::Centraliza()
{
    QRect area;
    if (QWidget* principal = JanelaPrincipal(this))
        area = principal->frameGeometry();
    else if (QScreen* tela = QApplication::primaryScreen())
        area = tela->availableGeometry();
    else
        return;
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
}

void TZIVoECFFormMsg::Pinta(const QString& Texto)
{
    fsTexto = Texto;
    fsTexto.replace(u'\n', u' ');
    const QFontMetrics medida(font());
    const int largura = medida.horizontalAdvance(fsTexto) + 20;
    const int altura = medida.height() + 10;
    // Small changes keep the size, so a running text does not make the window jitter: from width
    // 200, a need of 203 changes nothing, 205 resizes.
    if (std::abs(largura - width()) > 4 || std::abs(altura - height()) > 4) {
        resize(largura, altura);
        Centraliza();
    }
    // repaint draws at once, whereas update would wait for an event loop that a busy caller may
    // not be running.
    repaint();
}

bool TZIVoECFFormMsg::event(QEvent* Evento)
try {
    // Shortcuts of other windows never fire while the wait window has the keyboard.
    if (Evento->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
        // keyPressEvent.
        Evento->accept();
        return true;
    }
    return QWidget::event(Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TZIVoECFFormMsg::keyPressEvent(QKeyEvent* Evento)
try {
    Evento->accept();
    if (OnTecla)
        OnTecla(CodigoTecla(*Evento));
} catch (...) {
    FalhaNaEntrada();
}

void TZIVoECFFormMsg::keyReleaseEvent(QKeyEvent* Evento) try { Evento->accept(); } catch (...) { FalhaNaEntrada(); }

void TZIVoECFFormMsg::closeEvent(QCloseEvent* Evento)
try {
    if (OnPodeFechar && !OnPodeFechar()) {
        Evento->ignore();
        return;
    }
    Evento->accept();
    emit Fechada();
} catch (...) {
    FalhaNaEntrada();
}

void TZIVoECFFormMsg::paintEvent(QPaintEvent*)
try {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, fsCor);
    p.setPen(fsCorFonte);
    // A one-pixel outline falls one pixel beyond the rectangle's width and height, hence the
    // shrinking.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setClipRect(r);
    p.setFont(font());
    p.drawText(QRect(10, 5, std::max(r.width() - 10, 0), std::max(r.height() - 5, 0)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fsTexto);
} catch (...) {
    FalhaNaEntrada();
}
