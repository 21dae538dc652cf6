#pragma once

#include "Currency.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

// "Geração de Contas a Receber": the balance of the sale paid on account, split into
// monthly instalments the operator may adjust, stored as one receivable with its
// instalments when confirmed. Answers OK only once stored.
class TFParcelamento : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the stored mark cleared, the instalment count limited to
    // QtdeMaximaParcelas.
    explicit TFParcelamento(QWidget* Parent = nullptr);
    ~TFParcelamento() override;

    QLineEdit *editNome, *editCPF, *editValorVenda, *editValorRecebido, *editDesconto, *editValorParcelar;
    QLabel* lblDesconto;
    QPushButton* botaoLocalizaCliente;
    QSpinBox* qtdParcelas;
    QDateEdit* editVencimento;
    QTableView* JvDBGrid1;
    // Parcela (integer), Vencimento (date), Valor (text "#,##0.00").
    QStandardItemModel* CDSParcelas;
    QPushButton *Button1, *Button2;
    // The amount to split.
    Currency VTOTAL;

    // The window colour, the first due date today + 30 days (recalculating), focus on the name.
    void FormActivate();
    // The instalments anew from the count, VTOTAL and the first due date: the amount
    // cut to cents per instalment, the first takes the remainder; each due date one
    // calendar month after the previous one.
    void CalculaParcelas();
    // Enter in the grid on row Linha: the later instalments rebalanced in whole reais.
    void Rebalanceia(int Linha);
    void botaoLocalizaClienteClick();
    // Stores the receivable and its instalments in one transaction and closes with OK.
    void Button1Click();
    // Whether the receivable was stored, and its ID.
    bool Gravado() const { return FGravado; }
    int IdContaGravada() const { return FIdConta; }

    // The amount of a row.
    Currency ValorParcela(int Linha) const;
    void DefineValorParcela(int Linha, Currency Valor);

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The amount of "Valor a Parcelar" (its "." separators removed).
    Currency ValorParcelar() const;
    bool FGravado = false;
    int FIdConta = 0;
    bool FAtivada = false;
};

// The customer identification dialog for the sale in progress: when it leaves a
// customer with a name, Nome and CPF show it, the sale row and gVendaCabecalho take
// it. True when a customer was taken.
bool IdentificaClienteVenda(QLineEdit* Nome, QLineEdit* CPF);
