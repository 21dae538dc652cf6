#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TModeloPesqProduto;
struct TLinhaPesqProduto;

// "Pesquisa de Produtos": the back-office products (TBPRODUTO of
// FDataModule->ConexaoBalcao()) with their batches in stock (TBGRADE), one line per
// batch, filtered in memory; F11 lists the similar products (TBSIMILARES). The
// caller creates it with new and shows it modally (Dialogs::Executa); it frees
// itself when it closes and empties gTelaOrigem. The chosen line is left in the
// gPesq... globals (Globais.h) and, for gTelaOrigem "MESA", its CODIGO in the code
// field of FrmAdicionaItem.
class TFrmPesqProduto : public QDialog {
    Q_OBJECT
public:
    // Loads the products (CarregaProdutos); a failure of the query raises Exception.
    explicit TFrmPesqProduto(QWidget* Parent = nullptr);
    ~TFrmPesqProduto() override;

    // The search text (upper case) and its kinds: "Descrição" (the description
    // begins with it), "Qualquer parte da Descrição" (contains it), "Por Codigo"
    // (CODLOJA equal to a text shorter than 8 characters, else CODIGO equal to it).
    QLineEdit* edtPesquisa;
    QRadioButton* rbDescricao;
    QRadioButton* rbQualquerParte;
    QRadioButton* rbCodigo;
    QTableView* grdProdutos;
    // "<n> - Produto(s) Cadastrados..." after each load.
    QLabel* lblQuantidade;
    // "Aplicação: <OBS>" of the current line, or "Sem Aplicação".
    QLabel* lblAplicacao;
    // "Busca Avançada" (F8): description (contains), manufacturer's code, brand and
    // model (begin with) and application (contains), all upper case.
    QGroupBox* grpBuscaAvancada;
    QLineEdit* edtDescricaoAvancada;
    QLineEdit* edtOriginalAvancada;
    QLineEdit* edtMarcaAvancada;
    QLineEdit* edtModeloAvancada;
    QLineEdit* edtAplicacaoAvancada;
    QPushButton* btnBuscaAvancada;
    // "Código Original" (F7): the manufacturer's code begins with the text.
    QGroupBox* grpCodigoOriginal;
    QLineEdit* edtCodigoOriginal;
    QPushButton* btnCodigoOriginal;

    // Every product not deleted (EXCLU other than 1) and, unless gRetMOSTRACONSUMO is
    // "SIM", not consumed by the shop (CONSUMO other than '1'), ordered by
    // description, the price column by gPesqTabelaPreco ("2" ATACADO, "3" VAREJO,
    // anything else VENDA; empty becomes "1"). Raises Exception when the query fails.
    void CarregaProdutos();
    // The products similar to the current line's (price VENDA); none: the warning
    // "Não Existem Similares cadastrados para este produto..." and CarregaProdutos.
    void CarregaSimilares();
    // Enter in the search field: the filter of the chosen kind, then the grid takes the focus.
    void Pesquisa();
    // The button of "Busca Avançada": its filter; the group is hidden.
    void BuscaAvancada();
    // The button of "Código Original": its filter; the group is hidden.
    void BuscaCodigoOriginal();
    // Enter or double click on the grid: the current line becomes the chosen
    // product and the dialog closes (accepted).
    void Escolhe();

    // Lines shown (after the filter).
    int Linhas() const;
    // True while the similar products are shown.
    bool MostrandoSimilares() const { return FSimilares; }

    // Empties gTelaOrigem.
    void done(int Resultado) override;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    // The keys of the dialog, for the control Alvo that has the focus; true when handled.
    bool TrataTecla(QObject* Alvo, QKeyEvent* Evento);
    // Loads the lines of the statement into the grid and the count label.
    void Carrega(const QString& Sql, const QVariantList& Valores);
    // The application label of the current line.
    void AtualizaAplicacao();
    // Shows only the lines Filtro accepts (none when the list is empty) and focuses the grid.
    void Filtra(const std::function<bool(const TLinhaPesqProduto&)>& Filtro);

    TModeloPesqProduto* FModelo;
    bool FSimilares = false;
};
