#pragma once

#include "Currency.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;

// A table's bill as the closing panel shows it, the printed summary prints it and the
// pre-sale charges it, to the cent: the products with the tip and the delivery fee, the
// service rate on them less the discount, the couvert; the discount comes off.
struct TContaMesa {
    Currency Produtos, Gorjeta, Entrega, Desconto, Couvert;
    double Taxa = 0;  // the service rate in percent
    // (Produtos + Gorjeta + Entrega - Desconto) x Taxa / 100, to the cent (half up); 0
    // when that base is not above 0.
    Currency Servico() const;
    // What the pre-sale adds to its products: service, couvert, tip and delivery.
    Currency Acrescimo() const { return Servico() + Couvert + Gorjeta + Entrega; }
    Currency Total() const { return Produtos + Acrescimo() - Desconto; }
};

// "Adiciona Item": the keyboard order entry of one restaurant table (IDMesa), opened
// modally by the table map and reached through FrmAdicionaItem (Globais.h) while it is
// open. Every change goes straight to the table's open order lines in the back office
// (TBCOMANDA_DETALHE on ConexaoBalcao) and the list cdsItens is read back from there.
// Items are added with a waiter, notes (F5) and a composition (additions and removals,
// TBADICIONAIS) written on a line, lines marked for the next kitchen order (SEL) and
// cancelled (Delete) or the whole table cancelled, with a back-office user's consent
// where the operator lacks the right. A blocked table (BLOQUEADO "SIM") takes no item
// and no composition change.
class TFrmAdicionaItem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAdicionaItem(QWidget* Parent = nullptr);
    ~TFrmAdicionaItem() override;

    // Columns of cdsItens: the grid shows the first ten; each cell keeps its value
    // under Qt::UserRole.
    enum TCampoItem {
        ciCodigo,  // CODIGO_INTERNO
        ciProduto,
        ciQtde,
        ciValor,
        ciTotal,
        ciGarcon,
        ciHora,
        ciImg,   // the waiter icon
        ciImg1,  // the composition icon
        ciSel,
        ciId,
        ciMesa,
        ciDetalheItem,
        ciCancelado,
        ciAcrescimo,
        ciIdVendedor,
        ciQuantidadeCampos
    };
    // Left and right pixel of the waiter and composition icon columns, from the grid's left edge.
    static constexpr int GarcomX1 = 872, GarcomX2 = 885, ComposicaoX1 = 895, ComposicaoX2 = 907;

    // The table (hidden; every query takes the table from it).
    QLineEdit* IDMesa;
    // "Mesa " and the table zero-filled to two digits.
    QLabel* lblMesa;
    QLineEdit* edtCodigo;
    QLineEdit* edtProduto;
    // "#,###0.000"; 1 after each insert.
    QLineEdit* EdtQtde;
    // "#,##0.00".
    QLineEdit* edtValor;
    QLineEdit* edtTotalItem;
    // The waiters (TBVENDEDORES.ID as item data, APELIDO shown); none chosen: index -1.
    QComboBox* edtGarcom;
    // Hidden: unit, product code and fiscal tax code of the product found.
    QLineEdit* edtUnidade;
    QLineEdit* edtGTIN;
    QLineEdit* edtECF_ICMS_ST;
    QPushButton* BitBtn1;
    QTableView* JvDBGrid1;
    QStandardItemModel* cdsItens;
    QCheckBox* CheckBox3;
    // "Consumo R$  " and the sum of TOTAL plus ACRESCIMO of the list.
    QLabel* DBText1;
    // "Antecipado " and the table's open advance payments.
    QLabel* Label8;
    QLabel* Panel1;
    // The notes editor of a line.
    QFrame* Panel2;
    QLineEdit* edtDetalhesItem;
    QPushButton* Button1;
    // The composition panel: recipe components, categories, offered additions, changes.
    QFrame* Panel4;
    QTableView* DBGrid3;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QTableView* DBGrid4;
    QStandardItemModel* cdsReceita;    // DESCRICAO, CODIGO
    QStandardItemModel* cdsCategoria;  // ID, CATEGORIA
    QStandardItemModel* cdsAdic;       // CODIGO, DESCRICAO, ACRESCIMO, ID
    QStandardItemModel* cdsAltera;     // TIPO ("+"/"-"), DESCRICAO, ACRESCIMO, ID
    // "Total de Acréscimos: " and TOTACRE, the sum of ACRESCIMO of cdsAltera.
    QLabel* lblTotAcre;
    QMenu* PopupMenu1;
    QAction* AlterarItem1;
    // Hidden signals: the waiter chosen in the picker; the end of a close.
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox1;
    QPushButton* Button2;  // "Imprime Cozinha"
    QPushButton* Button3;  // "Imprime Resumo"
    QPushButton* Button5;  // "Transferir Mesa"
    QPushButton* Button6;  // "Cancelar Mesa"
    QPushButton* Button7;  // "Juntar Mesas"
    QPushButton* Button8;  // "Pagto Antecipado"
    QPushButton* Button9;  // "Fechar Mesa"
    // The closing panel (hidden until "Fechar Mesa"): amounts "#,##0.00".
    QFrame* Panel8;
    QLineEdit* edtDividir;       // "Nº Pessoas": couvert people
    QLineEdit* edtCouver;        // couvert price per person
    QLineEdit* edtTotalCouver;   // read-only
    QLineEdit* edtGorjeta;
    QLineEdit* edtConsumo;       // service rate in percent
    QLineEdit* edtTotalMesa;     // read-only: products
    QLineEdit* edtEntrega;
    QLineEdit* edtDesconto;
    QLineEdit* edtTotalComanda;  // read-only
    QLineEdit* edtPessoas;       // people sharing the bill
    QLineEdit* edtPessoa;        // read-only: share per person
    QPushButton* Button4;        // "F7 - Fecha Mesa"

    // This computer's printer (the first TBTODOCAIXA row with IMPRIME "1" and COMPUTADOR
    // gNomeComputador), read on each activation; SomenteTexto "NAO" when empty.
    struct TImpressoraMesa {
        QString Caminho, Gaveta, Velocidade, SomenteTexto, Reduzido;
    } Impressora;
    // This computer's printer row (the touch screen reads it on activation too).
    static TImpressoraMesa LeImpressora();

    // The table of IDMesa (0 when it is no number).
    int Mesa() const;
    // The row of cdsItens of the current line (-1 when the list is empty).
    int LinhaAtual() const;
    // The value of a column of a row of cdsItens.
    QVariant Campo(int Linha, TCampoItem Coluna) const;
    // Sum of TOTAL and of TOTAL plus ACRESCIMO of the list.
    Currency TotalItens() const;
    Currency TotalConsumo() const;

    void CarregaItensMesa();
    void CarregaAdicionaisItem();
    // Writes Valor into the map's total box of the table (tables up to 80).
    static void GravaValorMapa(int Mesa, Currency Valor);
    // Sum of TOTAL of the table's open lines with CANCELADO "N", onto the map.
    static void AtualizaMapa(int Mesa);

    void FormActivate();
    void edtCodigoKeyDown();
    void EdtQtdeExit();
    void edtValorExit();
    // Adds the item typed to the table, unless the table shown was closed at another
    // till meanwhile ("A mesa N foi fechada em outro terminal.", the screen shows it anew).
    void BitBtn1Click();
    // The first line shown is still open on this table (true when none was shown).
    bool MesaAindaAberta();
    void JvDBGrid1DblClick();
    void CheckBox3Click();
    // Delete on the list: cancels the current line, then shows the table as it is now.
    void CancelaItem();
    // Cancels the line Id of the table (the table's last open line is closed), asking and
    // authorising over Pai; a line that is no longer open here or a table another till
    // is charging is refused with the reason (TMesaController). False when nothing
    // changed (also for the touch screen).
    static bool CancelaItemMesa(QWidget* Pai, int Mesa, int Id);
    // Cancels the whole table over Pai, refused as TMesaController says; false when
    // nothing changed.
    static bool CancelaMesa(QWidget* Pai, int Mesa);
    // "Transferir Mesa", "Juntar Mesas".
    void Button5Click();
    void Button7Click();
    // A mouse release over the list at X pixels from its left edge.
    void JvDBGrid1MouseUp(int X);
    void AlterarItem1Click();
    void Button1Click();
    void CheckBox2Click();
    // The composition panel of the current line.
    void AbreComposicao();
    void DBGrid1CellClick();
    void DBGrid2DblClick();
    // Delete on a recipe component; Delete on a change.
    void DBGrid3Delete();
    void DBGrid4Delete();
    void Button6Click();
    // "Imprime Cozinha": prints the lines marked for the kitchen and marks each ticket's
    // lines sent once it is printed; a printer or template failure is shown and its
    // lines stay marked.
    void ImprimeCozinha();
    // The kitchen tickets of a table on the printers of this computer (also for the touch screen).
    static void ImprimeTicketsCozinha(int Mesa, const TImpressoraMesa& Impressora);
    // "Imprime Resumo": asks the closing choices (as the settings say), stores them on the
    // table's lines and prints the bill on the fiscal printer's management report.
    void Button3Click();
    // The bill summary of a table; the touch screen prints the table total right after
    // the discount, before the people sharing and the share.
    static void ImprimeResumo(int Mesa, bool Touch);
    // "Fechar Mesa": the closing panel with the table's totals and stored choices.
    void Button9Click();
    // The panel's couvert total, bill total and share per person.
    void CalculaTotalComanda();
    // F7: stores the panel's choices, checks the fiscal printer, takes a pre-sale number
    // and writes the pre-sale; a failed write is shown and the screen stays.
    void Button4Click();
    // The close after the choices are stored: the fiscal printer check, the question for
    // a table without consumption, the pre-sale number and the pre-sale written (a
    // failure shown). True when the pre-sale was written (also for the touch screen).
    // Painel: the bill as the closing panel shows it (its tip, delivery, rate, couvert and
    // discount are charged); without one, the choices stored on the table's lines.
    // Linhas: the table's lines as the screen shows them; a table without consumption whose
    // lines another till charges or sold is said so (TMesaController::MesaFechadaFora),
    // not offered to be cleared.
    static bool FechaMesaPreVenda(int Mesa, const TContaMesa* Painel = nullptr, const QList<int>& Linhas = {});
    // The table's open lines as the pending pre-sale Numero (one transaction on
    // ConexaoBalcao), then the lines closed and the sale screen told to load it.
    bool GravaPreVendaMesa(int Numero, const QString& CpfCnpj);
    // The same for a table; EscolhaCancelada tells a false answer of a left question.
    // With Painel, the products its lines hold when they are taken must be the panel's:
    // otherwise nothing is written and Recusa (when given) tells the operator the new
    // amount.
    static bool GravaPreVendaMesa(int Mesa, int Numero, const QString& CpfCnpj, bool& EscolhaCancelada,
                                  const TContaMesa* Painel = nullptr, QString* Recusa = nullptr);
    // The bill the closing panel's boxes show.
    TContaMesa ContaDoPainel() const;
    // Checked: closes the screen and tells the sale screen to start closing the sale.
    void CheckBox1Click();
    void Button8Click();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void MontaPainelFechamento();
    // Enter in the closing panel: a box recomputes and moves on, "F7 - Fecha Mesa" closes.
    bool TeclaPainelFechamento(QObject* Objeto, int Tecla);
    void LimpaEntrada();
    void MostraEditor();
    // Writes the line's SEL (by ID) and shows it in the list.
    void GravaSel(int Linha, const QString& Sel);
    // After an addition or undo: the line's ACRESCIMO (TOTACRE of the "+" rows, written
    // with the change) shown on the list and in the consumption.
    void GravaAcrescimo(bool MostraTotal);
    // Whether a change of the current line went through (Recusa empty); otherwise the
    // refusal is shown, the panels closed and the table shown as it is now.
    bool MudouLinha(const QString& Recusa);
    // The back-office user authorisation, modally (or brought back when open).
    static void PedeAutorizacao(QWidget* Pai);
    // The current line's row again after a reload, by ID.
    void VaiParaId(int Id);
    Currency TotalAcrescimos() const;
    // The bill summary's questions: people sharing, discount, service rate and couvert.
    // False when an answer was emptied or is no valid number.
    struct TEscolhasConta {
        int Pessoas = 1;
        Currency Desconto;
        bool Taxa = false;
        QString TaxaCouvert;
        int NumCouvert = 0;
    };
    static bool PerguntaEscolhas(TEscolhasConta& Escolhas);
    // The last close's questions were left (an emptied or invalid answer).
    bool FEscolhaCancelada = false;
};
