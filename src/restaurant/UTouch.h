#pragma once

#include "UAdicionaItem.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TGradePaineis;

// "Adiciona Itens": the touch-screen order entry of one restaurant table (IDMesa),
// opened modally by the table map when TOUCH is "SIM" and reached through FrmTouch
// (Globais.h) while it is open. The waiter taps a group, then a product, to add it with
// the quantity of edtQtde; a line's additions and recipe components are panels too.
// Lines, composition, selection and advance payments live in the back office as on the
// keyboard screen, whose kitchen order, bill summary, close and cancellations it uses.
// Every line added here carries the waiter 1. A blocked table takes no tap.
class TFrmTouch : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTouch(QWidget* Parent = nullptr);
    ~TFrmTouch() override;

    // Columns of cdsItens: the grid shows the first five; each cell keeps its value
    // under Qt::UserRole.
    enum TCampoItem {
        ctProduto,
        ctQtde,
        ctValor,
        ctTotal,
        ctSel,
        ctId,
        ctMesa,
        ctCodigo,  // CODIGO_INTERNO
        ctCancelado,
        ctAcrescimo,
        ctIdVendedor,
        ctGarcon,
        ctHora,
        ctDetalheItem,
        ctMeiaPizza,
        ctIdPizza,
        ctQuantidadeCampos
    };

    // The table (hidden).
    QLineEdit* IDMesa;
    QFrame* panelTitulo;
    // "Mesa " and the table zero-filled to two digits (and the blocked mark).
    QLabel* lblMesa;
    QTableView* JvDBGrid1;
    QStandardItemModel* cdsItens;
    QCheckBox* CheckBox3;
    QMenu* PopupMenu1;
    QAction* AlterarItem1;
    QFrame* Panel1;
    // "Antecipado " and the table's open advance payments.
    QLabel* Label8;
    // "Consumo R$  " and the sum of TOTAL plus ACRESCIMO of the list.
    QLabel* DBText1;
    QTableView* DBGrid5;
    QStandardItemModel* cdsAltera;   // TIPO ("+"/"-"), DESCRICAO, ACRESCIMO, ID
    QStandardItemModel* cdsGrupo;    // ID, DESCRICAO
    QStandardItemModel* cdsProduto;  // ID, DESCRICAO, CODIGO
    QStandardItemModel* cdsAdic;     // ID, CODIGO, DESCRICAO, ACRESCIMO
    QStandardItemModel* cdsReceita;  // DESCRICAO, CODIGO
    TGradePaineis* DBCtrlGrid1;      // groups, 5 x 2
    TGradePaineis* DBCtrlGrid2;      // products with pictures, 5 x 4
    TGradePaineis* DBCtrlGrid3;      // additions, 5 x 3
    TGradePaineis* DBCtrlGrid4;      // recipe components, 5 x 3
    // "#,###0.000".
    QLineEdit* edtQtde;
    QPushButton* btMenos;
    QPushButton* btMais;
    QLabel* Label9;
    QPushButton* Button11;  // "Retirar" / "Adicionar"
    QPushButton* Button8;   // "Pagto Antecipado"
    QPushButton* Button6;   // "Cancelar Mesa"
    QPushButton* Button7;   // "Juntar Mesas"
    QPushButton* Button5;   // "Transferir Mesa"
    QPushButton* Button9;   // "Fechar Mesa"
    QPushButton* Button3;   // "Imprime Resumo"
    QPushButton* Button2;   // "Imprime Cozinha"
    QPushButton* Button10;  // "Fechar"
    // Hidden: closes the screen.
    QCheckBox* CheckBox1;

    TFrmAdicionaItem::TImpressoraMesa Impressora;

    // The table of IDMesa (0 when it is no number).
    int Mesa() const;
    // The row of cdsItens of the current line (-1 when the list is empty).
    int LinhaAtual() const;
    QVariant Campo(int Linha, TCampoItem Coluna) const;
    double Quantidade() const;

    void FormShow();
    void FormActivate();
    void CarregaProdutosGrupo(int Grupo);
    void CarregaItensMesa();
    void CarregaComposicaoItem();
    // Picture of a product panel: a null field leaves Imagem empty, otherwise the JPEG.
    static void CarregaFotoProduto(const QVariant& Campo, QLabel* Imagem);
    // Taps on a panel: a group, a product, an addition, a recipe component (rows of their lists).
    void GrupoClick(int Linha);
    void ProdutoClick(int Linha);
    void AdicionalClick(int Linha);
    void ReceitaClick(int Linha);
    void btMaisClick();
    void btMenosClick();
    void JvDBGrid1CellClick();
    void JvDBGrid1DblClick();
    // Delete on the lines: cancels the current line.
    void CancelaItem();
    // Delete on the composition: undoes the change.
    void DBGrid5Delete();
    void Button11Click();
    void CheckBox3Click();
    void Button8Click();
    void Button6Click();
    void Button7Click();
    void Button5Click();
    void Button9Click();
    void Button3Click();
    void Button2Click();
    void CheckBox1Click();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MontaTela();
    void DesenhaProduto(int Linha, QWidget* Quadro, QLabel* Imagem, QLabel* Texto);
    void MostraQuantidade(double Valor);
    void SelecionaLinha(int Linha);
    void MostraConsumo();
    // Whether a change of the current line went through (Recusa empty); otherwise the
    // refusal is shown and the table shown as it is now.
    bool MudouLinha(const QString& Recusa);
    // The line's ACRESCIMO (the sum of the "+" changes, written with the change) on the list.
    void GravaAcrescimo();
    void GravaSel(int Linha, const QString& Sel);

    bool FPrimeiraCarga = true;
    // The half-pizza group written into IDPIZZA (always 0 here).
    int FIdPizza = 0;
};
