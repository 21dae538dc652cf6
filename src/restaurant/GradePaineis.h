#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QScrollBar;
class QStandardItemModel;

// A grid of Colunas x Linhas panels over the rows of a list, as the touch screen's
// control grids: each panel shows one row (from the first row shown on), with its text
// and, when asked, a picture above it; the scroll bar moves by rows of panels. A tap
// on a panel, its picture or its text reports the row. The panels are drawn again by
// Atualiza (after the list is filled) and when scrolled; OnDesenhaPainel may change
// each drawn panel.
class TGradePaineis : public QFrame {
public:
    struct TPainel {
        QFrame* Quadro = nullptr;
        QLabel* Imagem = nullptr;  // null without pictures
        QLabel* Texto = nullptr;
        int Linha = -1;            // -1: no row (panel hidden)
    };

    TGradePaineis(QWidget* Pai, const QString& Nome, QStandardItemModel* Modelo, int ColunaTexto, int Colunas,
                  int Linhas, bool ComImagem);

    std::function<void(int Linha, TPainel& Painel)> OnDesenhaPainel;
    std::function<void(int Linha)> OnClique;

    int Paineis() const { return int(FPaineis.size()); }
    TPainel& Painel(int I) { return FPaineis[I]; }
    // Draws every panel again from the list.
    void Atualiza();
    // A tap on panel I (nothing when the grid is disabled or the panel has no row).
    void Clica(int I);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    QStandardItemModel* FModelo;
    int FColunaTexto;
    int FColunas;
    QList<TPainel> FPaineis;
    QScrollBar* FRolagem;
};
