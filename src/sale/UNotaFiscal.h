#pragma once

#include "ClienteVO.h"
#include "NotaFiscalCabecalhoVO.h"
#include "NotaFiscalDetalheVO.h"
#include "ProdutoVO.h"

#include <QDialog>
#include <QList>
#include <optional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Digitação de Notas Fiscais": the operator types a consumer invoice issued on
// paper (number, date and time, seller, customer, items, a discount or surcharge on
// the whole invoice) so that it enters the fiscal files. The items live in
// FDataModule->CDSNF. Saving stores it (TNotaFiscalController::InsereNotaFiscal) and
// appends its lines to "Script\NF2.txt"; typing the number of a stored invoice
// offers to load it, and saving it then replaces the stored one.
// FNotaFiscal (Globais.h) points at it while it exists.
//
// Keys (ahead of the controls; the buttons do the same): F1 product search, F6
// customer search, F8 ExcluiItem, F10 ConcedeDescontoAcrescimo, F12 Confirma, Esc
// closes the screen. Enter moves to the next field (ZIVoEnterTab1), except in the
// product code (LancaItem) and customer code (EditCodigoClienteEnter) fields.
class TFNotaFiscal : public QDialog {
    Q_OBJECT
public:
    // Defines the grid over CDSNF, fills the seller list, creates the folder "Script".
    explicit TFNotaFiscal(QWidget* Parent = nullptr);
    ~TFNotaFiscal() override;

    QLineEdit* EditNumeroNF;
    QDateEdit* EditDataEmissao;
    QLineEdit* EditHoraEmissao;      // "hh:nn:ss"
    QLineEdit* editCodigoVendedor;   // filled from the seller list
    QComboBox* cmbNomeVendedor;      // "<ID>] <name>", by name
    QLineEdit* editCodigoCliente;
    QLineEdit* EditNome;             // upper case, at most 100
    QLineEdit* editCpfCnpj;          // upper case, at most 100
    QLineEdit* editCodigo;           // upper case, at most 30
    QDoubleSpinBox* editQuantidade;  // 3 decimals
    QLineEdit* editUnitario;         // ",0.00"; the value in ValorUnitario
    QLineEdit* editTotalItem;        // ",0.00"; the value in TotalItem
    QLabel* labelDescricaoProduto;
    QLabel* lblSubTotal;
    QLabel* lblValorTotal;
    QLabel* lblDescAcrescDescricao;
    QLabel* LabelDescontoAcrescimo;
    QTableView* GridItens;           // read-only, over CDSNF
    QPushButton* btnF1;
    QPushButton* btnF6;
    QPushButton* btnF8;
    QPushButton* btnF10;
    QPushButton* btnF12;
    QPushButton* btnEsc;
    // Enter acts as Tab (on when the screen opens).
    bool ZIVoEnterTab1 = true;

    // The invoice being typed.
    TClienteVO Cliente;
    TProdutoVO Produto;
    TNotaFiscalCabecalhoVO NotaFiscalCabecalho;
    double SubTotal = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    double ValorUnitario = 0;
    double TotalItem = 0;
    // Numbers the rows 1, 2, 3 ...; never reused after a deletion.
    int ContadorItem = 0;

    // The unit price and item total fields.
    void DefineUnitario(double Valor);
    void DefineTotalItem(double Valor);

    // A new invoice: fields, rows, totals and item counter cleared, today and now in
    // the date and time fields, quantity 1, focus on the number.
    void NovaNota();
    // The number field left: CarregaNotaDigitada with its trimmed text when not empty.
    void EditNumeroNFExit();
    // The stored invoice of that number, after the question "já foi digitada": Yes
    // loads its header, customer, seller, stored items, discount and surcharge; No
    // keeps what was typed and empties the number field.
    void CarregaNotaDigitada(const QString& Numero);
    // The product of a typed code: scale label, GTIN, internal code, product ID, or
    // the product lookup. Id 0: not found; nothing: already told, stop.
    std::optional<TProdutoVO> LocalizaProdutoDigitado(const QString& Codigo);
    // Enters the item of the code field.
    void LancaItem();
    // Appends the row of Produto (posting it through FDataModule->CDSNFBeforePost).
    void AdicionaItemGrade();
    // The header's totals from the subtotal, discount and surcharge, and the labels.
    void RecalculaTotais();
    void ExcluiItem();
    void ConcedeDescontoAcrescimo();
    // F12: GravaNotaFiscal, asking first when the customer is not identified.
    void Confirma();
    void GravaNotaFiscal();
    // Customer code Enter: by code (up to 9 characters) or by the CPF/CNPJ field.
    void EditCodigoClienteEnter();
    void PesquisaProduto();
    void PesquisaCliente();
    // Called by CDSNFBeforePost: adds row Linha's VALOR_TOTAL to the subtotal.
    void Soma(int Linha);
    // The grid's quantity column read-only (true) or writable.
    void ColunaQuantidadeSomenteLeitura(bool SomenteLeitura);
    bool QuantidadeSomenteLeitura() const { return FQuantidadeSomenteLeitura; }

    // Appends to "Script\NF2.txt" of the program folder (CP1252, CR LF) the header
    // line and one line per item of the invoice: Operacao "S" withdraws it, "N"
    // announces it. Raises Exception when the file cannot be written.
    static void GravaScriptNF2(const QString& Operacao, const TNotaFiscalCabecalhoVO& Cabecalho,
                               const QList<TNotaFiscalDetalheVO>& Itens);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    // The keys of the form; true when handled.
    bool TrataTecla(QObject* Objeto, int Tecla, const QString& Texto);
    // "*" in the code field: the text typed so far as the quantity.
    void QuantidadeDigitada();
    // Code field back to an empty entry after an item that was not entered.
    void LimpaEntrada(bool LimpaCodigo);
    // A row with the values given (stored values on a reload).
    void AcrescentaLinha(const TProdutoVO& P, const TNotaFiscalDetalheVO& D);
    void LimpaItens();
    QList<TNotaFiscalDetalheVO> DetalhesDaGrade() const;
    bool FQuantidadeSomenteLeitura = true;
    bool FCarregando = false;
};
