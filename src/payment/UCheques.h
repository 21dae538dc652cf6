#pragma once

#include "ChequeVO.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QWidget;
class TZIVoCHQ;
class TZIVoExtenso;

// "Cadastro de Cheques": the cheques the customer pays the sale with, one row each,
// stored in ECF_CHEQUE_CLIENTE when confirmed (the dialog answers OK only then). It
// fills and prints the front and the back of a cheque on the cheque printer and shows
// the amount in words as the cheque carries it.
class TFCheques : public QDialog {
    Q_OBJECT
public:
    // FormCreate: today's date in the day, month and year fields, the list emptied,
    // the company as payee and city.
    explicit TFCheques(QWidget* Parent = nullptr);
    ~TFCheques() override;

    QLineEdit *editNome, *editCPF;
    QPushButton* botaoLocalizaCliente;
    QWidget *PanelFrente, *PanelVerso;
    QLineEdit *edBanco, *edAgencia, *edConta, *edNumero, *edValor, *edFavorecido, *edCidade, *edDia, *edAno;
    QLabel *lExtenso1, *lExtenso2;
    QComboBox *cbMes, *cmbTipo;
    QPlainTextEdit *MemObs, *mVerso;
    QPushButton *btImprimir, *btVerso, *btObterDados, *btImprimirVerso, *btFrente;
    QPushButton *btAdicionar, *btRemover, *btConfirma, *btCancela;
    QTableView* DBGrid1;
    // Banco, Agencia, Conta, Cheque, Data, Valor, Obs, Tipo, IDBANCO.
    QStandardItemModel* CDSCheque;
    enum { ccBanco, ccAgencia, ccConta, ccCheque, ccData, ccValor, ccObs, ccTipo, ccIDBANCO, ccColunas };
    TZIVoCHQ* ZIVoCHQ;
    TZIVoExtenso* ZIVoExtenso;
    // The bank of the code being typed.
    TBancoVO Banco;

    void FormShow();
    // The code zero-filled to 3 and looked up; "Banco inválido!!!" when unknown.
    void edBancoExit();
    // The amount in words over the two lines of the cheque.
    void edValorExit();
    void btAdicionarClick();
    void btRemoverClick();
    // Stores the cheques of the sale's customer and closes. A sale whose customer was
    // identified by document only (F1, or the search button here, with a CPF/CNPJ the
    // till does not know) has it registered first (ClienteDaVenda); with no customer at
    // all "Escolha um cliente para o Cheque!" and the dialog stays.
    void btConfirmaClick();
    void botaoLocalizaClienteClick();
    // The customer identified on the sale (its header's CPF/CNPJ and name) made the
    // sale's customer: found or registered at the till (TClienteController::
    // ClienteDoCaixa) and written on the sale's header. False without a document or
    // when it cannot be stored.
    bool ClienteDaVenda();
    void btImprimirClick();
    void btImprimirVersoClick();
    // The optical reading of the cheque into bank, branch, number and account.
    void btObterDadosClick();
    bool Gravado() const { return FGravado; }
    // The IDs of the cheques stored.
    QList<int> ChequesGravados() const { return FGravados; }
    // The sum of the cheques of the list.
    Currency Total() const;
    // The sale whose payment line the cheques are (set by the payment screen; 0 for
    // cheques entered outside a payment): stored with them, they go with that line.
    int IdVenda = 0;

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    // A point typed in the value is its decimal comma.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The month box's month (1 to 12); 0 when its text names none.
    int Mes() const;
    // The typed value; 0 when it is no number.
    Currency Valor() const;
    bool FGravado = false;
    QList<int> FGravados;
};
