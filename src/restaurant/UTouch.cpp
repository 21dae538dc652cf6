/*
 * Builds and drives the full-screen order entry of one restaurant table. Showing the dialog loads
 * the product groups, then the table's lines, so IDMesa must be filled beforehand. Lists read from
 * the database sit in item models; taps pass a model row to a handler, which writes through
 * TMesaController or TFrmAdicionaItem and then reloads from the database. The current row of
 * JvDBGrid1 is shared state: additions, composition and cancellation all apply to it. Handlers
 * that replace the lines must choose a row again before anything depends on it.
 */
#include "UTouch.h"

#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Cores.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeMesa.h"
#include "GradePaineis.h"
#include "MesaController.h"
#include "UAdiantamento.h"
#include "UConsultaProduto.h"
#include "UJuntaMesa.h"
#include "UMesas.h"
#include "UTransfere.h"
#include "EntradaQt.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;
using GradeMesa::Celula;
using GradeMesa::CelulaMoeda;

namespace {

// Three decimals for quantities, two for money; Quantidade() has to undo the thousands separators
// that this mask can produce.
const QString FormatoQtde = QStringLiteral("#,###0.000");
const QString FormatoValor = QStringLiteral("#,##0.00");
const QString MarcaBloqueada = QStringLiteral(" *** M E S A       B L O Q U E A D A  ***");

QPushButton* Botao(QWidget* Pai, const char* Nome, const QString& Texto)
{
    auto* b = new QPushButton(Texto, Pai);
    b->setObjectName(QLatin1String(Nome));
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter would then
    // press one. Turning it off keeps Enter from setting off a table operation.
    b->setAutoDefault(false);
    b->setMinimumHeight(44);
    return b;
}

QLabel* Cabecalho(QWidget* Pai, const QString& Texto)
{
    auto* l = new QLabel(Texto, Pai);
    l->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white; font: bold 11pt; padding: 3px;"));
    return l;
}

// The number of columns comes from the labels, so their order fixes the column numbers used
// elsewhere. Pai owns the model.
QStandardItemModel* Lista(QObject* Pai, const QStringList& Campos)
{
    auto* m = new QStandardItemModel(0, int(Campos.size()), Pai);
    m->setHorizontalHeaderLabels(Campos);
    return m;
}

// Removes the rows only. QStandardItemModel::clear() would also drop the columns and headers that
// Lista set up.
void Esvazia(QStandardItemModel* Lista) { Lista->removeRows(0, Lista->rowCount()); }

}  // namespace

TFrmTouch::TFrmTouch(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmTouch"));
    setWindowTitle(QStringLiteral("Adiciona Itens"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(965, 692);
    MontaTela();
    // Published last, once every widget exists, so code reaching the screen through the global
    // pointer finds it complete.
    FrmTouch = this;
}

TFrmTouch::~TFrmTouch()
{
    // Cleared only while it still points here; if another instance has registered itself since,
    // its pointer survives.
    if (FrmTouch == this)
        FrmTouch = nullptr;
}

// Creates the widgets, lays them out and connects the signals last. No table data is read here;
// that waits for showEvent.
void TFrmTouch::MontaTela()
{
    IDMesa = new QLineEdit(this);
    IDMesa->setObjectName(QStringLiteral("IDMesa"));
    IDMesa->hide();
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->hide();

    // Left half: title, lines, totals, composition and buttons.
    panelTitulo = new QFrame(this);
    panelTitulo->setObjectName(QStringLiteral("panelTitulo"));
    panelTitulo->setStyleSheet(QStringLiteral("background: #1f3b5a;"));
    lblMesa = new QLabel(panelTitulo);
    lblMesa->setObjectName(QStringLiteral("lblMesa"));
    lblMesa->setStyleSheet(QStringLiteral("font: bold 16pt; color: white;"));
    (new QHBoxLayout(panelTitulo))->addWidget(lblMesa);

    // The sixteen labels must follow the order of TCampoItem, because cells are reached through
    // those enum values. A new field needs the same position in both, and a cell in
    // CarregaItensMesa.
    cdsItens = Lista(this, {QStringLiteral("PRODUTO"), QStringLiteral("QTDE"), QStringLiteral("VALOR"),
                            QStringLiteral("TOTAL ITEM"), QStringLiteral("SEL"), QStringLiteral("ID"),
                            QStringLiteral("MESA"), QStringLiteral("CODIGO_INTERNO"), QStringLiteral("CANCELADO"),
                            QStringLiteral("ACRESCIMO"), QStringLiteral("ID_VENDEDOR"), QStringLiteral("GARCON"),
                            QStringLiteral("HORA"), QStringLiteral("DETALHEITEM"), QStringLiteral("MEIAPIZZA"),
                            QStringLiteral("IDPIZZA")});
    JvDBGrid1 = new QTableView(this);
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    GradeMesa::Prepara(JvDBGrid1, cdsItens);
    JvDBGrid1->setItemDelegate(new TLinhasAlternadas(ColorToRGB(16774120), JvDBGrid1));
    QPalette selecao = JvDBGrid1->palette();
    selecao.setColor(QPalette::Highlight, ColorToRGB(16761992));
    selecao.setColor(QPalette::HighlightedText, Qt::black);
    JvDBGrid1->setPalette(selecao);
    JvDBGrid1->horizontalHeader()->setStretchLastSection(false);
    JvDBGrid1->horizontalHeader()->setSectionResizeMode(ctProduto, QHeaderView::Stretch);
    for (const auto& [coluna, largura] : {std::pair{ctQtde, 80}, {ctValor, 75}, {ctTotal, 85}, {ctSel, 36}})
        JvDBGrid1->setColumnWidth(coluna, largura);
    // Columns 5 (ctId) to 15 (ctIdPizza) are hidden but still filled: Campo reads the line ID, the
    // product code and the other values from them.
    for (int c = ctSel + 1; c < ctQuantidadeCampos; ++c)
        JvDBGrid1->setColumnHidden(c, true);
    JvDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Delete is caught by eventFilter, since the focused grid receives the key before the dialog
    // does. DBGrid5 is hooked up the same way.
    JvDBGrid1->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    AlterarItem1 = PopupMenu1->addAction(QStringLiteral("Inserir Detalhes do Ítem"));
    CheckBox3 = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Label8 = new QLabel(QStringLiteral("Antecipado R$ 0,00"), Panel1);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("font: bold 12pt; color: #1f3b5a;"));
    DBText1 = new QLabel(Panel1);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(QStringLiteral("font: bold 14pt; color: #c0392b;"));
    auto* totais = new QHBoxLayout(Panel1);
    totais->addWidget(Label8);
    totais->addStretch(1);
    totais->addWidget(DBText1);

    cdsAltera = Lista(this, {QStringLiteral("TP"), QStringLiteral("DESCRICAO"), QStringLiteral("ACRESCIMO"),
                             QStringLiteral("ID")});
    DBGrid5 = new QTableView(this);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    GradeMesa::Prepara(DBGrid5, cdsAltera);
    DBGrid5->setItemDelegate(new TLinhasAlternadas(ColorToRGB(16774120), DBGrid5));
    // Column 3 holds the ID of the change. It stays out of sight, but DBGrid5Delete needs it to
    // name the change to undo.
    DBGrid5->setColumnHidden(3, true);
    DBGrid5->setColumnWidth(0, 30);
    DBGrid5->setColumnWidth(1, 260);
    DBGrid5->installEventFilter(this);

    Button8 = Botao(this, "Button8", QStringLiteral("Pagto Antecipado"));
    Button6 = Botao(this, "Button6", QStringLiteral("Cancelar Mesa"));
    Button7 = Botao(this, "Button7", QStringLiteral("Juntar Mesas"));
    Button5 = Botao(this, "Button5", QStringLiteral("Transferir Mesa"));
    Button9 = Botao(this, "Button9", QStringLiteral("Fechar Mesa"));
    Button3 = Botao(this, "Button3", QStringLiteral("Imprime Resumo"));
    Button2 = Botao(this, "Button2", QStringLiteral("Imprime Cozinha"));
    Button10 = Botao(this, "Button10", QStringLiteral("Fechar"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(panelTitulo);
    esquerda->addWidget(CheckBox3);
    esquerda->addWidget(JvDBGrid1, 3);
    esquerda->addWidget(Panel1);
    esquerda->addWidget(Cabecalho(this, QStringLiteral("INGREDIENTES ADICIONADOS / RETIRADOS DO ÍTEM")));
    esquerda->addWidget(DBGrid5, 1);
    auto* botoes = new QGridLayout;
    const QList<QPushButton*> ordem{Button8, Button6, Button7, Button5, Button9, Button3, Button2, Button10};
    // Fills rows of four in list order: index 5, Button3, lands in row 1, column 1.
    for (int i = 0; i < ordem.size(); ++i)
        botoes->addWidget(ordem[i], i / 4, i % 4);
    esquerda->addLayout(botoes);

    // Right half: groups, quantity, products, additions or components.
    cdsGrupo = Lista(this, {QStringLiteral("ID"), QStringLiteral("DESCRICAO")});
    cdsProduto = Lista(this, {QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO")});
    cdsAdic = Lista(this, {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("ACRESCIMO")});
    cdsReceita = Lista(this, {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO")});
    // The number after each model is the position of DESCRICAO in it: 1 for groups and products, 2
    // for additions, 0 for recipe components. Moving a column in one of the lists means changing
    // it here as well.
    DBCtrlGrid1 = new TGradePaineis(this, QStringLiteral("DBCtrlGrid1"), cdsGrupo, 1, 5, 2, false);
    DBCtrlGrid2 = new TGradePaineis(this, QStringLiteral("DBCtrlGrid2"), cdsProduto, 1, 5, 4, true);
    DBCtrlGrid3 = new TGradePaineis(this, QStringLiteral("DBCtrlGrid3"), cdsAdic, 2, 5, 3, false);
    DBCtrlGrid4 = new TGradePaineis(this, QStringLiteral("DBCtrlGrid4"), cdsReceita, 0, 5, 3, false);
    const auto estilo = [](TGradePaineis* G, const QString& Fundo, const QString& Letra) {
        for (int i = 0; i < G->Paineis(); ++i)
            G->Painel(i).Quadro->setStyleSheet(QStringLiteral("QFrame { background: %1; } QLabel { color: %2; "
                                                              "font: bold 9pt; }")
                                                   .arg(Fundo, Letra));
    };
    estilo(DBCtrlGrid1, QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9c2b2b, stop:1 #5c1010)"),
           QStringLiteral("white"));
    estilo(DBCtrlGrid2, QStringLiteral("white"), QStringLiteral("#1f3b5a"));
    estilo(DBCtrlGrid3, QStringLiteral("#e8f5e9"), QStringLiteral("#1b5e20"));
    estilo(DBCtrlGrid4, QStringLiteral("#fdecea"), QStringLiteral("#b71c1c"));
    // The panels hand over a row of their own list, not a row of cdsItens. The handlers look up
    // the current table line themselves.
    DBCtrlGrid1->OnClique = [this](int L) { GrupoClick(L); };
    DBCtrlGrid2->OnClique = [this](int L) { ProdutoClick(L); };
    DBCtrlGrid3->OnClique = [this](int L) { AdicionalClick(L); };
    DBCtrlGrid4->OnClique = [this](int L) { ReceitaClick(L); };
    DBCtrlGrid2->OnDesenhaPainel = [this](int L, TGradePaineis::TPainel& P) {
        DesenhaProduto(L, P.Quadro, P.Imagem, P.Texto);
    };

    edtQtde = new QLineEdit(this);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtQtde->setAlignment(Qt::AlignRight);
    edtQtde->setStyleSheet(QStringLiteral("font: bold 14pt;"));
    btMenos = Botao(this, "btMenos", QStringLiteral("-"));
    btMais = Botao(this, "btMais", QStringLiteral("+"));
    Label9 = Cabecalho(this, QStringLiteral("Adicionais"));
    Label9->setObjectName(QStringLiteral("Label9"));
    Button11 = Botao(this, "Button11", QStringLiteral("Retirar"));
    // Undoes the touch height given by Botao, so the button fits beside the heading.
    Button11->setMinimumHeight(0);

    auto* direita = new QVBoxLayout;
    direita->addWidget(Cabecalho(this, QStringLiteral("Grupos")));
    direita->addWidget(DBCtrlGrid1, 2);
    auto* quantidade = new QHBoxLayout;
    quantidade->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    quantidade->addWidget(btMenos);
    quantidade->addWidget(edtQtde, 1);
    quantidade->addWidget(btMais);
    direita->addLayout(quantidade);
    direita->addWidget(Cabecalho(this, QStringLiteral("Produtos")));
    direita->addWidget(DBCtrlGrid2, 5);
    auto* adicionais = new QHBoxLayout;
    adicionais->addWidget(Label9, 1);
    adicionais->addWidget(Button11);
    direita->addLayout(adicionais);
    auto* paineis = new QGridLayout;
    // Both grids share one cell and only one is visible at a time; Button11Click swaps them.
    // Hiding DBCtrlGrid4 at the start matches the initial "Retirar" on the button.
    paineis->addWidget(DBCtrlGrid3, 0, 0);
    paineis->addWidget(DBCtrlGrid4, 0, 0);
    direita->addLayout(paineis, 3);
    DBCtrlGrid4->hide();

    auto* l = new QHBoxLayout(this);
    l->addLayout(esquerda, 1);
    l->addLayout(direita, 1);
    MostraQuantidade(1);

    Liga(btMais, &QPushButton::clicked, this, &TFrmTouch::btMaisClick);
    Liga(btMenos, &QPushButton::clicked, this, &TFrmTouch::btMenosClick);
    Liga(JvDBGrid1, &QTableView::clicked, this, &TFrmTouch::JvDBGrid1CellClick);
    Liga(JvDBGrid1, &QTableView::doubleClicked, this, &TFrmTouch::JvDBGrid1DblClick);
    Liga(JvDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { PopupMenu1->popup(JvDBGrid1->viewport()->mapToGlobal(P)); });
    Liga(Button11, &QPushButton::clicked, this, &TFrmTouch::Button11Click);
    // Connected to clicked, which setChecked does not emit, so only a user's click rewrites the
    // marks. CheckBox1 below uses toggled for the opposite reason: it is hidden and switched from
    // code.
    Liga(CheckBox3, &QCheckBox::clicked, this, &TFrmTouch::CheckBox3Click);
    Liga(CheckBox1, &QCheckBox::toggled, this, &TFrmTouch::CheckBox1Click);
    Liga(Button8, &QPushButton::clicked, this, &TFrmTouch::Button8Click);
    Liga(Button6, &QPushButton::clicked, this, &TFrmTouch::Button6Click);
    Liga(Button7, &QPushButton::clicked, this, &TFrmTouch::Button7Click);
    Liga(Button5, &QPushButton::clicked, this, &TFrmTouch::Button5Click);
    Liga(Button9, &QPushButton::clicked, this, &TFrmTouch::Button9Click);
    Liga(Button3, &QPushButton::clicked, this, &TFrmTouch::Button3Click);
    Liga(Button2, &QPushButton::clicked, this, &TFrmTouch::Button2Click);
    Liga(Button10, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmTouch::Mesa() const { return StrToIntDef(IDMesa->text().trimmed(), 0); }

// With no current index the first line stands in, so actions on "the current line" have a target
// whenever the list has rows. Callers must still test for -1.
int TFrmTouch::LinhaAtual() const
{
    const QModelIndex atual = JvDBGrid1->currentIndex();
    if (atual.isValid())
        return atual.row();
    return cdsItens->rowCount() > 0 ? 0 : -1;
}

// A missing cell gives an invalid QVariant, which reads as 0 or as empty text, so callers need no
// null test.
QVariant TFrmTouch::Campo(int Linha, TCampoItem Coluna) const
{
    const QStandardItem* c = cdsItens->item(Linha, Coluna);
    return c ? c->data(Qt::UserRole) : QVariant();
}

// Dots are dropped as thousands separators: "1.250" is read as 1250. Text that is no number gives
// 0, which ProdutoClick ignores.
double TFrmTouch::Quantidade() const { return StrToFloatDef(edtQtde->text().remove(u'.').trimmed(), 0); }

void TFrmTouch::MostraQuantidade(double Valor) { edtQtde->setText(FormatFloat(FormatoQtde, Valor)); }

// Groups and products load first, then the table's own data. The whole body is a try block because
// exceptions must not travel through Qt's event dispatch; FalhaNaEntrada deals with them here.
void TFrmTouch::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    setWindowState(windowState() | Qt::WindowMaximized);
    FormShow();
    FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

void TFrmTouch::keyPressEvent(QKeyEvent* Evento)
try {
    // No form keys here: Esc, F5 and F7 do nothing.
    switch (Evento->key()) {
    // QDialog would turn Esc into reject() and close the screen. Returning before the base handler
    // prevents that.
    case Qt::Key_Escape:
    case Qt::Key_F5:
    case Qt::Key_F7:
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

bool TFrmTouch::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // Returning true consumes the key, so the grid itself never sees Delete. After a failure the
    // event also counts as handled, which keeps it from being processed a second time.
    if (Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_Delete) {
        if (Objeto == JvDBGrid1) {
            CancelaItem();
            return true;
        }
        if (Objeto == DBGrid5) {
            DBGrid5Delete();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

// --- Groups and products ---

void TFrmTouch::FormShow()
{
    // Runs at each show, so both lists are emptied first; otherwise a second show would append the
    // groups again.
    Esvazia(cdsGrupo);
    Esvazia(cdsProduto);
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select ID, DESCRICAO from TBGRUPOS order by DESCRICAO"));
    while (q.next())
        cdsGrupo->appendRow({Celula(QString::number(q.value(0).toInt()), q.value(0).toInt()), Celula(Texto(q.value(1)))});
    // The panel grids do not follow their models by themselves and need Atualiza after each load.
    // The first group in description order then opens with its products; with no groups, the
    // product grid is still refreshed to show its emptied list.
    DBCtrlGrid1->Atualiza();
    if (cdsGrupo->rowCount() > 0)
        CarregaProdutosGrupo(cdsGrupo->item(0, 0)->data(Qt::UserRole).toInt());
    else
        DBCtrlGrid2->Atualiza();
}

// Linha must be an existing row of cdsGrupo, whose first column keeps the ID as a number.
void TFrmTouch::GrupoClick(int Linha) { CarregaProdutosGrupo(cdsGrupo->item(Linha, 0)->data(Qt::UserRole).toInt()); }

void TFrmTouch::CarregaProdutosGrupo(int Grupo)
{
    Esvazia(cdsProduto);
    QSqlQuery sqlProd(ConsultaBanco::Balcao());
    // GRUPO is compared as text, so group 7 is bound as "7". ProdutoClick converts the same field
    // back to a number.
    Executa(sqlProd, QStringLiteral("select ID, DESCRICAO, CODIGO from TBPRODUTO where GRUPO = ? order by DESCRICAO"),
            {QString::number(Grupo)});
    while (sqlProd.next())
        cdsProduto->appendRow({Celula(QString::number(sqlProd.value(0).toInt()), sqlProd.value(0).toInt()),
                               Celula(Texto(sqlProd.value(1))), Celula(Texto(sqlProd.value(2)))});
    DBCtrlGrid2->Atualiza();
}

// Called for a product panel as it is drawn. Pictures are not kept in cdsProduto: each panel with
// a description runs its own query by CODIGO. Inside this method Texto is the label and hides the
// ConsultaBanco function of that name.
void TFrmTouch::DesenhaProduto(int Linha, QWidget* Quadro, QLabel* Imagem, QLabel* Texto)
{
    Q_UNUSED(Quadro);
    if (cdsProduto->item(Linha, 1)->text().isEmpty()) {
        Texto->hide();
        Imagem->hide();
        return;
    }
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select IMAGEM from TBPRODUTO where CODIGO = ?"), {cdsProduto->item(Linha, 2)->text()});
    if (q.next())
        CarregaFotoProduto(q.value(0), Imagem);
}

void TFrmTouch::CarregaFotoProduto(const QVariant& Campo, QLabel* Imagem)
{
    if (Campo.isNull()) {
        Imagem->clear();
        return;
    }
    QImage foto;
    // The bytes are decoded as JPEG whatever they hold. Data that does not decode leaves a null
    // image, and the label then shows no picture.
    foto.loadFromData(Campo.toByteArray(), "JPEG");
    Imagem->setPixmap(QPixmap::fromImage(foto));
}

// Adds one to whatever is typed: 0,5 becomes 1,5, and unreadable text counts as 0 and becomes 1.
void TFrmTouch::btMaisClick() { MostraQuantidade(Quantidade() + 1); }

void TFrmTouch::btMenosClick()
{
    // Never below 0.
    const double q = Quantidade();
    // Fractions above 1 keep their decimals, so 2,5 goes to 1,5, while 1 or 0,5 goes straight to
    // 0. At 0 nothing happens.
    if (q > 0)
        MostraQuantidade(q > 1 ? q - 1 : 0);
}

// Adds one line for the tapped product, then reloads the list and makes the last line current,
// with its additions and composition.
void TFrmTouch::ProdutoClick(int Linha)
{
    const QString codigo = cdsProduto->item(Linha, 2)->text();
    const double qtde = Quantidade();
    // An empty code, a blocked table or a quantity of zero or less ends the tap silently, before
    // any database access.
    if (codigo.isEmpty() || !DBCtrlGrid2->isEnabled() || qtde <= 0)
        return;
    const int mesa = Mesa();
    try {
        TConsultaProduto produto;
        ConsultaProduto(codigo, produto);
        TMesaController::TLinhaNova nova;
        bool grupoOk = false;
        // GRUPO is text in the product data. If it is not a whole number, the new line keeps the
        // default group of TLinhaNova.
        const int grupo = produto.GRUPO.trimmed().toInt(&grupoOk);
        if (grupoOk)
            nova.Grupo = grupo;
        nova.Vendedor = 1;
        nova.Codigo = produto.CODIGO;
        nova.Quantidade = qtde;
        nova.Valor = Currency::FromDouble(produto.VENDA);
        // The total is rounded to two places here, before it is stored: 0,250 at 12,99 is 3,2475
        // and goes in as 3,25.
        nova.Total = Currency::FromDouble(Biblioteca::ArredondaCasas(2, qtde * produto.VENDA));
        nova.Unidade = produto.UNIDADE;
        nova.Produto = produto.DESCRICAO;
        nova.Gtin = produto.CODIGO;
        nova.Icms = produto.TECF;
        nova.MeiaPizza = QStringLiteral("NAO");
        nova.IdPizza = FIdPizza;
        // A refusal is reported but does not return: the map and the list are still refreshed
        // below, so the waiter sees the table as it stands.
        if (const QString recusa = TMesaController::Adiciona(mesa, nova); !recusa.isEmpty())
            Dialogs::Informacao(recusa);
        TFrmAdicionaItem::AtualizaMapa(mesa);
    } catch (...) {
        // The line may already be stored when a later step throws, so the list is reloaded before
        // the error goes on to the caller.
        FIdPizza = 0;
        CarregaItensMesa();
        throw;
    }
    FIdPizza = 0;
    CarregaItensMesa();
    // CarregaItensMesa leaves row 0 current after the first load. Lines are ordered by ID, so the
    // newest is last: with five lines, row 4. Setting the current index emits no clicked signal,
    // hence the direct call that follows.
    SelecionaLinha(cdsItens->rowCount() - 1);
    JvDBGrid1CellClick();
}

// --- Lines ---

void TFrmTouch::FormActivate()
{
    // Prepares the screen for the table in IDMesa: printer, title, block state, lines, and the
    // composition of the last line.
    FIdPizza = 0;
    Impressora = TFrmAdicionaItem::LeImpressora();
    const int mesa = Mesa();
    // Two digits are a minimum: table 7 shows as "07", table 123 as "123".
    lblMesa->setText(QStringLiteral("Mesa ") + QStringLiteral("%1").arg(mesa, 2, 10, QLatin1Char('0')));
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select BLOQUEADO from TBCOMANDA_DETALHE where MESA = ? and STATUS = 'A' order by ID"),
            {mesa});
    // The first open line by ID decides for the whole table. With no open line the table counts as
    // not blocked.
    const bool bloqueada = q.next() && Texto(q.value(0)) == QLatin1String("SIM");
    // Disabling covers the lists and panels, and several handlers test isEnabled() of these same
    // widgets. The table operation buttons are not in this set and stay enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{DBCtrlGrid1, DBCtrlGrid2, DBCtrlGrid3, DBCtrlGrid4, DBGrid5,
                                                      JvDBGrid1})
        w->setEnabled(!bloqueada);
    if (bloqueada)
        lblMesa->setText(lblMesa->text() + MarcaBloqueada);
    JvDBGrid1->setFocus();
    CarregaItensMesa();
    SelecionaLinha(cdsItens->rowCount() - 1);
    JvDBGrid1CellClick();
}

void TFrmTouch::SelecionaLinha(int Linha)
{
    // The range test lets callers pass rowCount() - 1 without checking for an empty list, where it
    // is -1.
    if (Linha >= 0 && Linha < cdsItens->rowCount())
        JvDBGrid1->setCurrentIndex(cdsItens->index(Linha, ctProduto));
}

void TFrmTouch::MostraConsumo()
{
    Currency soma;
    // ACRESCIMO is added once per line, not per unit: 2 at 10,00 with an addition of 3,00 counts
    // 20,00 + 3,00 = 23,00.
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        soma += GradeMesa::Moeda(cdsItens->item(r, ctTotal)) + GradeMesa::Moeda(cdsItens->item(r, ctAcrescimo));
    DBText1->setText(QStringLiteral("Consumo R$  ") + FormatCurr(FormatoValor, soma));
}

// Rebuilds the lines from the database and resets what hangs on them: current row, quantity,
// consumption and advance total. It does not reload the additions or the composition; callers do
// that when they need it.
void TFrmTouch::CarregaItensMesa()
{
    const int mesa = Mesa();
    Esvazia(cdsItens);
    QSqlQuery q(ConsultaBanco::Balcao());
    // Makes the driver deliver numbers as text, so money is not passed through a double. It
    // affects only queries executed afterwards, so it must come before Executa.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The q.value positions below follow this column order, which differs from TCampoItem. The
    // outer join keeps lines whose waiter is not in TBVENDEDORES; their GARCON is empty.
    Executa(q, QStringLiteral("SELECT D.ID, D.MESA, D.CODIGO_INTERNO, D.PRODUTO, D.DETALHEITEM, D.CANCELADO, D.QTDE, "
                              "D.VALOR, D.TOTAL, D.SEL, D.ACRESCIMO, V.NOME AS GARCON, D.ID_VENDEDOR, D.HORA, "
                              "D.MEIAPIZZA, D.IDPIZZA FROM TBCOMANDA_DETALHE D LEFT OUTER JOIN TBVENDEDORES V ON "
                              "D.ID_VENDEDOR=V.ID Where D.STATUS=? and D.MESA=? order by D.ID"),
            {QStringLiteral("A"), mesa});
    while (q.next()) {
        const auto t = [&q](int i) { return Texto(q.value(i)); };
        // The slots start as null pointers, and the colouring loop below dereferences them all, so
        // each of the sixteen fields must be given a cell.
        QList<QStandardItem*> linha(ctQuantidadeCampos);
        linha[ctId] = Celula(QString::number(q.value(0).toInt()), q.value(0).toInt());
        linha[ctMesa] = Celula(QString::number(q.value(1).toInt()), q.value(1).toInt());
        linha[ctCodigo] = Celula(t(2));
        linha[ctProduto] = Celula(t(3));
        linha[ctDetalheItem] = Celula(t(4));
        linha[ctCancelado] = Celula(t(5));
        const double qtde = ConsultaBanco::Numero(q.value(6));
        linha[ctQtde] = Celula(FormatFloat(FormatoQtde, qtde), qtde);
        linha[ctQtde]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha[ctValor] = CelulaMoeda(ConsultaBanco::Moeda(q.value(7)));
        linha[ctTotal] = CelulaMoeda(ConsultaBanco::Moeda(q.value(8)));
        // The cell shows no text: the stored letter goes under Qt::UserRole for Campo, and the
        // check mark is set separately on the next line.
        linha[ctSel] = Celula(QString(), t(9));
        linha[ctSel]->setData(t(9) == QLatin1String("S") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        linha[ctAcrescimo] = CelulaMoeda(ConsultaBanco::Moeda(q.value(10)));
        linha[ctGarcon] = Celula(t(11));
        // A null waiter is kept as -1, so it can be told apart from an ID of 0.
        linha[ctIdVendedor] = Celula(t(12), q.value(12).isNull() ? QVariant(-1) : QVariant(q.value(12).toInt()));
        linha[ctHora] = Celula(t(13));
        linha[ctMeiaPizza] = Celula(t(14));
        linha[ctIdPizza] = Celula(QString::number(q.value(15).toInt()), q.value(15).toInt());
        if (t(5) == QLatin1String("S"))
            for (QStandardItem* c : linha)
                c->setForeground(Qt::red);
        cdsItens->appendRow(linha);
    }
    // Opening the screen lands on the newest line; each later load lands on the first one, and
    // callers that want another must select it afterwards.
    SelecionaLinha(FPrimeiraCarga ? cdsItens->rowCount() - 1 : 0);
    FPrimeiraCarga = false;
    MostraQuantidade(1);
    MostraConsumo();
    Label8->setText(QStringLiteral("Antecipado ") + FormatCurr(FormatoValor, Biblioteca::TotalAntecipadoMesa(mesa)));
}

// Stores the mark first and updates the list only if that did not throw. The value and the check
// mark change together, because the code reads one and the user sees the other.
void TFrmTouch::GravaSel(int Linha, const QString& Sel)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set SEL = ? where ID = ?"), {Sel, Campo(Linha, ctId)});
    QStandardItem* c = cdsItens->item(Linha, ctSel);
    c->setData(Sel, Qt::UserRole);
    c->setData(Sel == QLatin1String("S") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TFrmTouch::JvDBGrid1DblClick()
{
    const int linha = LinhaAtual();
    // Only "N" turns into "S"; any other content, an empty mark included, becomes "N".
    if (linha >= 0 && JvDBGrid1->isEnabled())
        GravaSel(linha, Campo(linha, ctSel).toString() == QLatin1String("N") ? QStringLiteral("S") : QStringLiteral("N"));
}

void TFrmTouch::CheckBox3Click()
{
    const QString sel = CheckBox3->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Each changed row costs one update, so rows that already have the wanted mark are skipped.
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        if (Campo(r, ctSel).toString() != sel)
            GravaSel(r, sel);
    SelecionaLinha(0);
}

void TFrmTouch::CancelaItem()
{
    const int linha = LinhaAtual();
    if (linha < 0 || !JvDBGrid1->isEnabled())
        return;
    // The line is named by its ID rather than its row, and the list is then reloaded without
    // asking whether the cancellation went through.
    TFrmAdicionaItem::CancelaItemMesa(this, Mesa(), Campo(linha, ctId).toInt());
    CarregaItensMesa();
}

// --- Composition of the selected line ---

void TFrmTouch::JvDBGrid1CellClick()
{
    // Additions belong to the product code, so two lines of the same product offer the same
    // panels; the changes already made belong to the line ID and load in CarregaComposicaoItem.
    // With no line, both end up empty.
    Esvazia(cdsAdic);
    const int linha = LinhaAtual();
    if (linha >= 0) {
        QSqlQuery sqlAd(ConsultaBanco::Balcao());
        sqlAd.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(sqlAd, QStringLiteral("select A.ID, A.CODIGO, P.DESCRICAO, A.ACRESCIMO from TBITENSACRESCIMO A left join "
                                      "TBPRODUTO P on P.CODIGO = A.CODIGO where A.CODPRODUTO = ? order by P.DESCRICAO"),
                {Campo(linha, ctCodigo)});
        while (sqlAd.next())
            cdsAdic->appendRow({Celula(QString::number(sqlAd.value(0).toInt()), sqlAd.value(0).toInt()),
                                Celula(Texto(sqlAd.value(1))), Celula(Texto(sqlAd.value(2))),
                                CelulaMoeda(ConsultaBanco::Moeda(sqlAd.value(3)))});
    }
    DBCtrlGrid3->Atualiza();
    CarregaComposicaoItem();
}

void TFrmTouch::CarregaComposicaoItem()
{
    Esvazia(cdsAltera);
    Esvazia(cdsReceita);
    const int linha = LinhaAtual();
    if (linha >= 0) {
        GradeMesa::CarregaAlteracoes(cdsAltera, Campo(linha, ctId));
        TConsultaProduto produto;
        QSqlQuery q(ConsultaBanco::Balcao());
        ConsultaProduto(Campo(linha, ctCodigo).toString(), produto);
        // A product with no recipe, or with one that is not a number, is looked up as recipe 0.
        const QString receita = produto.IDRECEITA.trimmed().isEmpty() ? QStringLiteral("0") : produto.IDRECEITA.trimmed();
        Executa(q, QStringLiteral("select P.DESCRICAO, R.CODIGO from TBITENRECEITA R left join TBPRODUTO P "
                                  "on P.CODIGO = R.CODIGO where R.IDRECEITA = ? order by R.ID"),
                {StrToIntDef(receita, 0)});
        while (q.next())
            cdsReceita->appendRow({Celula(Texto(q.value(0))), Celula(Texto(q.value(1)))});
    }
    // cdsAltera needs no such call: DBGrid5 is a table view and follows its model.
    DBCtrlGrid4->Atualiza();
}

void TFrmTouch::GravaAcrescimo()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    // Written with the change (TMesaController): the list shows it.
    const Currency soma = GradeMesa::AcrescimoAlteracoes(cdsAltera);
    // The sum comes from cdsAltera, so CarregaComposicaoItem must have run since the change:
    // additions of 2,00 and 1,50 give 3,50. setItem deletes the cell it replaces, so pointers to
    // the old one must not be kept.
    cdsItens->setItem(linha, ctAcrescimo, CelulaMoeda(soma));
    MostraConsumo();
}

bool TFrmTouch::MudouLinha(const QString& Recusa)
{
    if (Recusa.isEmpty())
        return true;
    // A line billed or changed at another till: said, and the table shown as it is now.
    Dialogs::Mensagem(Recusa, Dialogs::TituloAviso, Dialogs::icAviso);
    // The reload makes row 0 current, and the composition is then read for that line. Callers must
    // return on false, since the row number they hold belongs to the old list.
    CarregaItensMesa();
    CarregaComposicaoItem();
    return false;
}

void TFrmTouch::AdicionalClick(int Linha)
{
    // Two names differ only in case: Linha is the tapped row of cdsAdic, linha the table line that
    // receives the addition.
    const int linha = LinhaAtual();
    const QString codigo = cdsAdic->item(Linha, 1)->text();
    if (codigo.isEmpty() || linha < 0 || !DBCtrlGrid3->isEnabled())
        return;
    if (!MudouLinha(TMesaController::AlteraComposicao(Mesa(), Campo(linha, ctId).toInt(), QStringLiteral("I"), codigo,
                                                      GradeMesa::Moeda(cdsAdic->item(Linha, 3)))))
        return;
    // The order matters: the composition is reloaded first because GravaAcrescimo sums it. The
    // total shown is price times quantity alone, 8,00 x 2 = 16,00; the addition's price goes into
    // ACRESCIMO.
    CarregaComposicaoItem();
    cdsItens->setItem(linha, ctTotal,
                      CelulaMoeda(GradeMesa::Moeda(cdsItens->item(linha, ctValor)) * Campo(linha, ctQtde).toDouble()));
    GravaAcrescimo();
}

void TFrmTouch::ReceitaClick(int Linha)
{
    const int linha = LinhaAtual();
    const QString codigo = cdsReceita->item(Linha, 1)->text();
    if (codigo.isEmpty() || linha < 0 || !DBCtrlGrid4->isEnabled())
        return;
    // Recorded as "E" with a zero amount, against "I" with a price for an addition. The
    // consumption does not change, so only the composition is reloaded.
    if (!MudouLinha(TMesaController::AlteraComposicao(Mesa(), Campo(linha, ctId).toInt(), QStringLiteral("E"), codigo,
                                                      Currency())))
        return;
    CarregaComposicaoItem();
}

void TFrmTouch::DBGrid5Delete()
{
    const QModelIndex alteracao = DBGrid5->currentIndex();
    const int linha = LinhaAtual();
    // The list of changes has no first-row fallback as LinhaAtual has: without a current change
    // nothing is undone.
    if (!DBGrid5->isEnabled() || !alteracao.isValid() || linha < 0)
        return;
    if (!MudouLinha(TMesaController::DesfazAlteracao(Mesa(), Campo(linha, ctId).toInt(),
                                                     cdsAltera->item(alteracao.row(), 3)->data(Qt::UserRole).toInt())))
        return;
    CarregaComposicaoItem();
    GravaAcrescimo();
}

void TFrmTouch::Button11Click()
{
    // The button's text is the only record of the mode, and it names the mode the next tap brings.
    // Changing or translating the caption means changing this test.
    const bool adicionar = Button11->text() != QLatin1String("Retirar");
    Button11->setText(adicionar ? QStringLiteral("Retirar") : QStringLiteral("Adicionar"));
    Label9->setText(adicionar ? QStringLiteral("Adicionar") : QStringLiteral("Retirar"));
    DBCtrlGrid3->setVisible(adicionar);
    DBCtrlGrid4->setVisible(!adicionar);
    (adicionar ? DBCtrlGrid3 : DBCtrlGrid4)->raise();
}

// --- Table operations ---

void TFrmTouch::Button8Click()
{
    // Marks where the call comes from while the dialog exists. The inner block destroys the dialog
    // before the mark is cleared.
    gOrigemChamada = QStringLiteral("TOUCH");
    {
        TFrmAdiantamento adiantamento(this);
        Dialogs::Executa(adiantamento);
    }
    gOrigemChamada.clear();
}

void TFrmTouch::Button6Click()
{
    // The screen closes only when the table was cancelled; otherwise it stays open as it was.
    if (TFrmAdicionaItem::CancelaMesa(this, Mesa()))
        done(QDialog::Accepted);
}

void TFrmTouch::Button7Click()
{
    TFrmJuntarMesas juncao(this);
    Dialogs::Executa(juncao);
}

void TFrmTouch::Button5Click()
{
    QList<int> selecionados;
    // Takes the marks from the loaded list and passes line IDs. With nothing marked, an empty list
    // is handed over.
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        if (Campo(r, ctSel).toString() == QLatin1String("S"))
            selecionados << Campo(r, ctId).toInt();
    TFrmTransfere::Abre(this, Mesa(), selecionados);
    // A transfer refused (the lines changed at another till) leaves the screen showing them as they are now.
    CarregaItensMesa();
}

void TFrmTouch::Button2Click()
{
    try {
        TFrmAdicionaItem::ImprimeTicketsCozinha(Mesa(), Impressora);
    } catch (const Exception& e) {
        // Reloaded before the message, so the lines behind it are current. Only Exception is
        // handled here; other types pass on.
        CarregaItensMesa();
        Dialogs::Mensagem(e.Message(), Dialogs::TituloErro, Dialogs::icErro);
        return;
    }
    CarregaItensMesa();
}

void TFrmTouch::Button3Click() { TFrmAdicionaItem::ImprimeResumo(Mesa(), true); }

void TFrmTouch::Button9Click()
{
    // No closing fields here: the pre-sale takes what the last bill summary stored. The
    // sale screen gets the pre-sale but does not start its payment.
    QList<int> linhas;
    // Passes the IDs of all the lines on screen, marked or not, so the closing works with the set
    // the waiter was looking at.
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        linhas << Campo(r, ctId).toInt();
    if (!TFrmAdicionaItem::FechaMesaPreVenda(Mesa(), nullptr, linhas))
        return;
    gOrigemChamada = QStringLiteral("MESA");
    // Setting the hidden box runs CheckBox1Click, which accepts this dialog. The origin is set
    // before that, and the table map closes afterwards if it is open.
    CheckBox1->setChecked(true);
    if (FrmMesas)
        FrmMesas->close();
}

void TFrmTouch::CheckBox1Click()
{
    if (!CheckBox1->isChecked())
        return;
    // Unchecking emits toggled again and re-enters this method, where the test above ends it. The
    // box is thus ready for a later use and accept() runs once.
    CheckBox1->setChecked(false);
    accept();
}
