#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// "Abastecimetos": the pending fuelings of the data module's cdsAbastecimento. The
// operator marks them (F2, a click on a cell, moving a column) and gives the marked
// ones an outcome: sold on the open coupon (F3), booked for a manual invoice (F5 and
// the number), booked as calibration (F8). F7 leaves; "Troca de Placa" (Alt+T, or Tab
// from the list and Enter) records a pump intervention. The mark lives only in
// ABASTECIMENTO.SELECAO_ABASTECIMENTO: every action reads it again.
class TAbastecimentos : public QDialog {
    Q_OBJECT
public:
    explicit TAbastecimentos(QWidget* Parent = nullptr);
    ~TAbastecimentos() override;

    QLabel* Image1;
    QProgressBar* JvXPProgressBar;
    QTableView* JvDBGrid1;
    QPushButton* BitBtn1;
    QWidget* Panel1;
    QLineEdit* Edit1;

    // The lists active / inactive; Reabre does both.
    void AbreAbastecimentos();
    void FechaAbastecimentos();
    void Reabre();
    // The grid's current fueling toggled between marked and not marked.
    void AlternaSelecao();
    void MarcaAbastecimento();
    void DesmarcaSelecao();
    void EmiteCupomAbastecimento();
    void MostraPainelNota();
    // Leaving Edit1: books the manual invoice.
    void Edit1Exit();
    void LancaAfericao();
    void Sair();
    void BitBtn1Click();
    // ID of the grid's current fueling; 0 without one.
    int AbastecimentoAtual() const;
    // Fuelings already marked when the latest mark was made.
    int SelecionadosAnteriores() const { return FSelecionadosAnteriores; }

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void mouseDoubleClickEvent(QMouseEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
    // The form takes the function keys before its controls.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    int FSelecionadosAnteriores = 0;
    bool FLancandoNota = false;
    // Moves the grid to fueling Id when listed.
    void Posiciona(int Id);
    // False (after the message) when the litres of the marked fuelings exceed the
    // stock of their product.
    bool EstoqueSuficiente();
    void ZeraProgresso();
};

// The sale screen's special function on a fuel station: the pending-fuelings screen,
// shown modally, unless the sale already holds fuelings (gQtdeAbastecimentos not 0).
void ChamaAbastecimentos(QWidget* Parent);
