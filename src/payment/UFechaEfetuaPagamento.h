#pragma once

#include <QColor>
#include <QDialog>

class QLabel;
class QTimer;

// The drawer banner shown after a finished sale: a strip at the bottom of the sale window
// asking the operator to shut the cash drawer, blinking every 1.5 s. Its creation
// closes the restaurant account the sale came from and, in SC, records the change
// given on a card sale (REGISTROH2); its closing re-arms the sale screen's account
// timer and may start the back office's stock lowering.
class TFFechaEfetuaPagamento : public QDialog {
    Q_OBJECT
public:
    // FormCreate. COOVenda and CCFVenda: the finished coupon's numbers as the payment
    // screen kept them (0: the printer's current ones). Database errors are raised.
    explicit TFFechaEfetuaPagamento(QWidget* Parent = nullptr, int COOVenda = 0, int CCFVenda = 0);
    ~TFFechaEfetuaPagamento() override;

    QLabel* JvPanel1;
    QTimer* Timer1;

    // The text by GavetaDinheiro, yellow, the blink started.
    void FormShow();
    // Blink; closes when the drawer is shut (GavetaDinheiro > 0), in touch mode or
    // after an automatic coupon.
    void Timer1Timer();
    // Enter or Esc close, unless GavetaDinheiro is 2; true when the key was taken.
    bool FormKeyDown(int Key);
    void FormClick();
    // Re-arms the sale screen's Timer3; the stock lowering when configured.
    void FormClose();
    void done(int Resultado) override;

    QColor CorTexto() const { return FCorTexto; }
    QColor CorFundo() const { return FCorFundo; }

    // Conexao.ini [Retaguarda] ProgramaBaixaEstoque: the back office's stock-lowering
    // program ("C:\YELVORN\..."); empty (the default): none is started.
    static QString ProgramaBaixaEstoque();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void mousePressEvent(QMouseEvent* Evento) override;

private:
    // The restaurant account closed with the sale (its coupon, S2 row, items and
    // payments, in the sale's own transaction): the sale screen's account fields cleared.
    void FechaComanda();
    // The REGISTROH2 row of the change given on a card sale.
    void GravaRegistroH2(int COOVenda, int CCFVenda);
    void Cores(const QColor& Texto, const QColor& Fundo);
    QColor FCorTexto, FCorFundo;
    bool FFechada = false;
};
