/*
 * Shows the rows of a model as a fixed grid of clickable panels that scrolls by whole grid rows.
 * The constructor builds the panels once; Atualiza then assigns model rows to them from the scroll
 * position and notes each panel's row in Linha. A click travels from eventFilter through Clica,
 * which hands that row to OnClique. The constructor ties Atualiza to the scroll bar only, so it
 * must also be called after the model is filled or changed.
 */
#include "GradePaineis.h"
#include "EntradaQt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

TGradePaineis::TGradePaineis(QWidget* Pai, const QString& Nome, QStandardItemModel* Modelo, int ColunaTexto,
                             int Colunas, int Linhas, bool ComImagem)
    : QFrame(Pai), FModelo(Modelo), FColunaTexto(ColunaTexto), FColunas(Colunas)
{
    setObjectName(Nome);
    setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout;
    grade->setSpacing(3);
    grade->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < Colunas * Linhas; ++i) {
        TPainel p;
        p.Quadro = new QFrame(this);
        p.Quadro->setObjectName(Nome + QStringLiteral("Painel") + QString::number(i));
        p.Quadro->setFrameShape(QFrame::Panel);
        p.Quadro->setFrameShadow(QFrame::Raised);
        p.Quadro->setCursor(Qt::PointingHandCursor);
        // A panel without a row keeps its place in the grid.
        QSizePolicy tamanho = p.Quadro->sizePolicy();
        tamanho.setRetainSizeWhenHidden(true);
        p.Quadro->setSizePolicy(tamanho);
        auto* l = new QVBoxLayout(p.Quadro);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(1);
        if (ComImagem) {
            p.Imagem = new QLabel(p.Quadro);
            p.Imagem->setAlignment(Qt::AlignCenter);
            p.Imagem->setMinimumSize(40, 30);
            // The picture's own size is ignored, so a large image cannot stretch its panel; it is
            // scaled to the space it gets.
            p.Imagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            p.Imagem->setScaledContents(true);
            p.Imagem->installEventFilter(this);
            l->addWidget(p.Imagem, 1);
        }
        p.Texto = new QLabel(p.Quadro);
        p.Texto->setAlignment(Qt::AlignCenter);
        p.Texto->setWordWrap(true);
        p.Texto->installEventFilter(this);
        l->addWidget(p.Texto, ComImagem ? 0 : 1);
        p.Quadro->installEventFilter(this);
        // Panels fill the grid row by row: with 4 columns, panel 6 goes to row 1, column 2.
        grade->addWidget(p.Quadro, i / Colunas, i % Colunas);
        FPaineis << p;
    }
    FRolagem = new QScrollBar(Qt::Vertical, this);
    FRolagem->setRange(0, 0);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(grade, 1);
    l->addWidget(FRolagem);
    Liga(FRolagem, &QScrollBar::valueChanged, this, [this] { Atualiza(); });
}

void TGradePaineis::Atualiza()
{
    const int linhas = FModelo->rowCount();
    const int linhasPaineis = int(FPaineis.size()) / FColunas;
    // Counts the grid rows needed, rounded up, less those in view. With 18 model rows, 4 columns
    // and 3 rows of panels: (18 + 3) / 4 = 5, and 5 - 3 = 2 steps.
    const int maximo = qMax(0, (linhas + FColunas - 1) / FColunas - linhasPaineis);
    if (FRolagem->maximum() != maximo) {
        // A smaller range may pull the scroll value back, and its signal would start Atualiza
        // again inside this call. The value is read below, after that correction.
        const QSignalBlocker bloqueio(FRolagem);
        FRolagem->setRange(0, maximo);
    }
    const int primeira = FRolagem->value() * FColunas;
    for (int i = 0; i < FPaineis.size(); ++i) {
        TPainel& p = FPaineis[i];
        const int linha = primeira + i;
        // -1 marks a panel with no row behind it, which Clica refuses.
        p.Linha = linha < linhas ? linha : -1;
        p.Quadro->setVisible(p.Linha >= 0);
        if (p.Linha < 0)
            continue;
        const QStandardItem* c = FModelo->item(linha, FColunaTexto);
        p.Texto->setText(c ? c->text() : QString());
        // Both labels are shown again before OnDesenhaPainel runs, so one that it hid for an
        // earlier row does not stay hidden for this one.
        p.Texto->setVisible(true);
        if (p.Imagem)
            p.Imagem->setVisible(true);
        if (OnDesenhaPainel)
            OnDesenhaPainel(linha, p);
    }
}

void TGradePaineis::Clica(int I)
{
    // An event filter runs before a disabled widget discards its mouse events, so the enabled
    // state has to be checked here.
    if (!isEnabled() || I < 0 || I >= FPaineis.size() || FPaineis[I].Linha < 0)
        return;
    if (OnClique)
        OnClique(FPaineis[I].Linha);
}

bool TGradePaineis::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(Evento)->button() == Qt::LeftButton) {
        for (int i = 0; i < FPaineis.size(); ++i) {
            const TPainel& p = FPaineis[i];
            if (Objeto == p.Quadro || Objeto == p.Imagem || Objeto == p.Texto) {
                Clica(i);
                // Stopping the event keeps a click on a label from going on to its frame, where
                // this filter would count it a second time.
                return true;
            }
        }
    }
    return QFrame::eventFilter(Objeto, Evento);
} catch (...) {
    // An exception from OnClique must not pass into Qt's event loop, which does not support it;
    // the event is then treated as handled.
    FalhaNaEntrada();
    return true;
}
