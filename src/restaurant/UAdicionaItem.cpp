/*
 * Lets the staff add items to one restaurant table and work on the lines already ordered. Showing
 * the dialog runs FormActivate, which takes the table number from the hidden IDMesa box and loads
 * the printer, the blocked state, the waiters and the open lines. A code confirmed with Enter is
 * looked up and fills the entry line; BitBtn1Click then checks it and stores it through
 * TMesaController. After an add, a note or a change of waiter the list is read again from the
 * database instead of being patched, so row numbers don't survive and lines are found again by ID.
 * The model keeps raw values under Qt::UserRole, and the code reads those instead of the displayed
 * text.
 */
#include "UAdicionaItem.h"

#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Cores.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeMesa.h"
#include "MesaController.h"
#include "Som.h"
#include "UConsultaProduto.h"
#include "UGarcon.h"
#include "UMesas.h"
#include "UPesqProduto.h"
#include "EntradaQt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using ConsultaBanco::Executa;
using GradeMesa::Celula;
using GradeMesa::CelulaMoeda;

namespace {

// Both formats can print thousands separators, which is why Quantidade and Valor strip the dots
// before they parse a box.
const QString FormatoQtde = QStringLiteral("#,###0.000");
const QString FormatoValor = QStringLiteral("#,##0.00");
const QString TituloBloqueada = QStringLiteral("Adiciona Item") + QString(60, u' ') +
                                QStringLiteral("*** M E S A       B L O Q U E A D A  ***");

// The value of a number box: its text without thousands separators.
double Quantidade(const QLineEdit* Caixa)
{
    // Dots go first, so "1.250,000" is parsed as "1250,000". Text that is no number gives 0, which
    // BitBtn1Click refuses like any quantity that isn't positive.
    return StrToFloatDef(Caixa->text().remove(u'.').trimmed(), 0);
}

// Same reading as Quantidade, but into Currency, so prices don't pass through a double. An
// unreadable price becomes zero and is refused on adding.
Currency Valor(const QLineEdit* Caixa)
{
    return StrToCurrDef(Caixa->text().remove(u'.').trimmed(), Currency());
}

// The list's icons: a waiter and a plate with a plus.
QPixmap Icone(bool Garcom)
{
    // 14 pixels wide so that the icon fits the 23 pixel columns of the item list.
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (Garcom) {
        g.setBrush(QColor(0x1f, 0x3b, 0x5a));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRect(4, 0, 6, 6));
        g.drawRoundedRect(QRect(2, 7, 10, 7), 2, 2);
    } else {
        g.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 2));
        g.drawEllipse(QRect(1, 1, 12, 12));
        g.drawLine(7, 4, 7, 10);
        g.drawLine(4, 7, 10, 7);
    }
    return p;
}

QLineEdit* Caixa(QWidget* Pai, const char* Nome, bool SoLeitura = false)
{
    auto* e = new QLineEdit(Pai);
    e->setObjectName(QLatin1String(Nome));
    e->setReadOnly(SoLeitura);
    return e;
}

QPushButton* Botao(QWidget* Pai, const char* Nome, const QString& Texto)
{
    auto* b = new QPushButton(Texto, Pai);
    b->setObjectName(QLatin1String(Nome));
    // Buttons in a QDialog are auto-default, so Enter in a line edit would click one of them. Here
    // Enter has to stay free for moving between the fields.
    b->setAutoDefault(false);
    return b;
}

// Builds one of the composition grids. The view doesn't own its delegate, so the delegate gets the
// grid as its parent and goes with it.
QTableView* Grade(QWidget* Pai, const char* Nome, QStandardItemModel* Modelo, const QStringList& Titulos)
{
    Modelo->setColumnCount(int(Titulos.size()));
    Modelo->setHorizontalHeaderLabels(Titulos);
    auto* g = new QTableView(Pai);
    g->setObjectName(QLatin1String(Nome));
    GradeMesa::Prepara(g, Modelo);
    g->setItemDelegate(new TLinhasAlternadas(ColorToRGB(16774120), g));
    // window() is the dialog that holds the panel, so Pai must already be inside it; this is how
    // Delete on these grids reaches TFrmAdicionaItem::eventFilter.
    g->installEventFilter(Pai->window());
    return g;
}

}  // namespace

TFrmAdicionaItem::TFrmAdicionaItem(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmAdicionaItem"));
    setWindowTitle(QStringLiteral("Adiciona Item"));
    resize(1000, 660);
    QPalette selecao = palette();
    selecao.setColor(QPalette::Highlight, ColorToRGB(16761992));
    selecao.setColor(QPalette::HighlightedText, Qt::black);

    // Holds the table number as text although it is never displayed. FormActivate reads it at each
    // show, so it has to be filled before the dialog is shown.
    IDMesa = Caixa(this, "IDMesa");
    IDMesa->hide();
    lblMesa = new QLabel(this);
    lblMesa->setObjectName(QStringLiteral("lblMesa"));
    lblMesa->setStyleSheet(QStringLiteral("font: bold 16pt; color: #1f3b5a;"));
    edtCodigo = Caixa(this, "edtCodigo");
    edtProduto = Caixa(this, "edtProduto", true);
    edtProduto->setFocusPolicy(Qt::NoFocus);
    EdtQtde = Caixa(this, "EdtQtde");
    EdtQtde->setAlignment(Qt::AlignRight);
    edtValor = Caixa(this, "edtValor");
    edtValor->setAlignment(Qt::AlignRight);
    edtTotalItem = Caixa(this, "edtTotalItem", true);
    edtTotalItem->setAlignment(Qt::AlignRight);
    edtGarcom = new QComboBox(this);
    edtGarcom->setObjectName(QStringLiteral("edtGarcom"));
    edtUnidade = Caixa(this, "edtUnidade");
    edtGTIN = Caixa(this, "edtGTIN");
    edtECF_ICMS_ST = Caixa(this, "edtECF_ICMS_ST");
    // These carry the unit, code and tax field of the last product looked up from edtCodigoKeyDown
    // to BitBtn1Click, which copies them into the new line.
    for (QLineEdit* oculto : {edtUnidade, edtGTIN, edtECF_ICMS_ST})
        oculto->hide();
    BitBtn1 = Botao(this, "BitBtn1", QStringLiteral("Adicionar Item"));

    // The titles follow the column order of TCampoItem, so a column added there needs its title at
    // the same position here. The columns after ciSel carry data only and are hidden below.
    cdsItens = new QStandardItemModel(0, ciQuantidadeCampos, this);
    cdsItens->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("PRODUTO"), QStringLiteral("QTDE"),
                                         QStringLiteral("VALOR"), QStringLiteral("TOTAL ITEM"), QStringLiteral("GARÇON"),
                                         QStringLiteral("HORA"), QString(), QString(), QString(), QStringLiteral("ID"),
                                         QStringLiteral("MESA"), QStringLiteral("DETALHEITEM"),
                                         QStringLiteral("CANCELADO"), QStringLiteral("ACRESCIMO"),
                                         QStringLiteral("ID_VENDEDOR")});
    JvDBGrid1 = new QTableView(this);
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    GradeMesa::Prepara(JvDBGrid1, cdsItens);
    // Stretching would widen the last visible column to fill the view and override the width set
    // for it below.
    JvDBGrid1->horizontalHeader()->setStretchLastSection(false);
    JvDBGrid1->setPalette(selecao);
    JvDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The icon columns fall where the waiter and composition clicks are looked for.
    const int larguras[] = {90, 320, 80, 80, 90, 140, 66, 23, 23, 24};
    // The widths before the first icon column add up to 866, so the two icon columns cover 866 to
    // 889 and 889 to 912, and the check column ends at 936. JvDBGrid1MouseUp compares the click
    // with fixed pixel ranges, so changing a width or the column order means changing those
    // constants too. larguras needs one entry for each column up to ciSel.
    for (int c = 0; c < ciQuantidadeCampos; ++c) {
        if (c <= ciSel)
            JvDBGrid1->setColumnWidth(c, larguras[c]);
        else
            JvDBGrid1->setColumnHidden(c, true);
    }
    JvDBGrid1->setFixedWidth(960);
    // Both filters are needed: keys arrive at the view itself, mouse events at its viewport.
    JvDBGrid1->installEventFilter(this);
    JvDBGrid1->viewport()->installEventFilter(this);

    CheckBox3 = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(QStringLiteral("font: bold 14pt; color: #c0392b;"));
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setStyleSheet(QStringLiteral("font: bold 12pt; color: #1f3b5a;"));
    Panel1 = new QLabel(QStringLiteral("Selecione o Ítem e Tecle F5 para adicionar detalhes do item"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral("background: #fff3cd; padding: 4px;"));

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    edtDetalhesItem = Caixa(Panel2, "edtDetalhesItem");
    edtDetalhesItem->setMaxLength(1000);
    edtDetalhesItem->installEventFilter(this);
    Button1 = Botao(Panel2, "Button1", QStringLiteral("Adicionar"));
    auto* l2 = new QHBoxLayout(Panel2);
    l2->addWidget(new QLabel(QStringLiteral("Detalhes do Ítem"), Panel2));
    l2->addWidget(edtDetalhesItem, 1);
    l2->addWidget(Button1);
    Panel2->hide();

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    cdsReceita = new QStandardItemModel(this);
    cdsCategoria = new QStandardItemModel(this);
    cdsAdic = new QStandardItemModel(this);
    cdsAltera = new QStandardItemModel(this);
    DBGrid3 = Grade(Panel4, "DBGrid3", cdsReceita, {QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO")});
    DBGrid1 = Grade(Panel4, "DBGrid1", cdsCategoria, {QStringLiteral("ID"), QStringLiteral("CATEGORIA")});
    DBGrid2 = Grade(Panel4, "DBGrid2", cdsAdic,
                    {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("ACRESCIMO"), QStringLiteral("ID")});
    DBGrid4 = Grade(Panel4, "DBGrid4", cdsAltera,
                    {QStringLiteral("TIPO"), QStringLiteral("DESCRICAO"), QStringLiteral("ACRESCIMO"), QStringLiteral("ID")});
    for (QTableView* g : {DBGrid1, DBGrid2, DBGrid3, DBGrid4})
        g->setPalette(selecao);
    DBGrid1->setColumnHidden(0, true);
    DBGrid2->setColumnHidden(3, true);
    DBGrid4->setColumnHidden(3, true);
    lblTotAcre = new QLabel(Panel4);
    lblTotAcre->setObjectName(QStringLiteral("lblTotAcre"));
    auto* l4 = new QGridLayout(Panel4);
    l4->addWidget(new QLabel(QStringLiteral("Composição do Ítem (Del retira)"), Panel4), 0, 0);
    l4->addWidget(new QLabel(QStringLiteral("Categorias"), Panel4), 0, 1);
    l4->addWidget(new QLabel(QStringLiteral("Adicionais (duplo clique adiciona)"), Panel4), 0, 2);
    l4->addWidget(new QLabel(QStringLiteral("Alterações (Del desfaz)"), Panel4), 0, 3);
    l4->addWidget(DBGrid3, 1, 0);
    l4->addWidget(DBGrid1, 1, 1);
    l4->addWidget(DBGrid2, 1, 2);
    l4->addWidget(DBGrid4, 1, 3);
    l4->addWidget(lblTotAcre, 2, 3);
    Panel4->hide();

    PopupMenu1 = new QMenu(this);
    AlterarItem1 = PopupMenu1->addAction(QStringLiteral("Inserir Detalhes do Ítem"));
    // Works as a signal, not as a control: checking it from code runs CheckBox2Click, which gives
    // the current line the waiter in gGarcomEscolhido.
    CheckBox2 = new QCheckBox(QStringLiteral("ALTERA"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->hide();
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->hide();
    Button2 = Botao(this, "Button2", QStringLiteral("Imprime Cozinha"));
    Button3 = Botao(this, "Button3", QStringLiteral("Imprime Resumo"));
    Button5 = Botao(this, "Button5", QStringLiteral("Transferir Mesa"));
    Button6 = Botao(this, "Button6", QStringLiteral("Cancelar Mesa"));
    Button7 = Botao(this, "Button7", QStringLiteral("Juntar Mesas"));
    Button8 = Botao(this, "Button8", QStringLiteral("Pagto Antecipado"));
    Button9 = Botao(this, "Button9", QStringLiteral("Fechar Mesa"));

    // Layout: the table and the entry line on top, the list, the totals and the buttons below.
    auto* entrada = new QGridLayout;
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Qtde"),
                                 QStringLiteral("Valor"), QStringLiteral("Total"), QStringLiteral("Garçon")};
    QWidget* campos[] = {edtCodigo, edtProduto, EdtQtde, edtValor, edtTotalItem, edtGarcom};
    for (int i = 0; i < 6; ++i) {
        entrada->addWidget(new QLabel(titulos[i], this), 0, i);
        entrada->addWidget(campos[i], 1, i);
    }
    entrada->setColumnStretch(1, 1);
    entrada->addWidget(BitBtn1, 1, 6);
    auto* totais = new QHBoxLayout;
    totais->addWidget(CheckBox3);
    totais->addStretch(1);
    totais->addWidget(Label8);
    totais->addSpacing(24);
    totais->addWidget(DBText1);
    Liga(Button2, &QPushButton::clicked, this, &TFrmAdicionaItem::ImprimeCozinha);
    Liga(Button9, &QPushButton::clicked, this, &TFrmAdicionaItem::Button9Click);
    Liga(Button3, &QPushButton::clicked, this, &TFrmAdicionaItem::Button3Click);
    // Has to run before the layout is put together, because Panel8 is added there and isn't
    // created in this constructor.
    MontaPainelFechamento();
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Button2, Button3, Button9, Button5, Button7, Button6, Button8})
        botoes->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addWidget(lblMesa);
    l->addLayout(entrada);
    l->addWidget(JvDBGrid1, 1);
    l->addWidget(Panel1);
    l->addWidget(Panel2);
    l->addWidget(Panel4);
    l->addWidget(Panel8);
    l->addLayout(totais);
    l->addLayout(botoes);

    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, EdtQtde, edtValor, edtTotalItem, IDMesa, edtGarcom,
                                                      BitBtn1})
        w->installEventFilter(this);
    // eventFilter swallows Enter in these boxes, so the signal comes from the loss of focus when
    // it moves on to the next field.
    Liga(EdtQtde, &QLineEdit::editingFinished, this, &TFrmAdicionaItem::EdtQtdeExit);
    Liga(IDMesa, &QLineEdit::editingFinished, this, &TFrmAdicionaItem::EdtQtdeExit);
    Liga(edtValor, &QLineEdit::editingFinished, this, &TFrmAdicionaItem::edtValorExit);
    Liga(BitBtn1, &QPushButton::clicked, this, &TFrmAdicionaItem::BitBtn1Click);
    Liga(JvDBGrid1, &QTableView::doubleClicked, this, &TFrmAdicionaItem::JvDBGrid1DblClick);
    // The view reports the position in viewport coordinates, so it is the viewport that must map
    // it to the screen.
    Liga(JvDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { PopupMenu1->popup(JvDBGrid1->viewport()->mapToGlobal(P)); });
    Liga(CheckBox3, &QCheckBox::clicked, this, &TFrmAdicionaItem::CheckBox3Click);
    Liga(AlterarItem1, &QAction::triggered, this, &TFrmAdicionaItem::AlterarItem1Click);
    Liga(Button1, &QPushButton::clicked, this, &TFrmAdicionaItem::Button1Click);
    // toggled also fires when code sets the box; clicked would not, and this box is hidden from
    // the user.
    Liga(CheckBox2, &QCheckBox::toggled, this, &TFrmAdicionaItem::CheckBox2Click);
    Liga(DBGrid1, &QTableView::clicked, this, &TFrmAdicionaItem::DBGrid1CellClick);
    Liga(DBGrid2, &QTableView::doubleClicked, this, &TFrmAdicionaItem::DBGrid2DblClick);
    Liga(Button6, &QPushButton::clicked, this, &TFrmAdicionaItem::Button6Click);
    Liga(Button8, &QPushButton::clicked, this, &TFrmAdicionaItem::Button8Click);
    Liga(Button5, &QPushButton::clicked, this, &TFrmAdicionaItem::Button5Click);
    Liga(Button7, &QPushButton::clicked, this, &TFrmAdicionaItem::Button7Click);
    // Published only once the widgets exist, so that whoever reaches the dialog through the global
    // finds it built.
    FrmAdicionaItem = this;
    LimpaEntrada();
}

TFrmAdicionaItem::~TFrmAdicionaItem()
{
    // Another instance may have taken over the global since; its pointer must not be cleared by
    // this one.
    if (FrmAdicionaItem == this)
        FrmAdicionaItem = nullptr;
}

// An empty or non-numeric box gives table 0.
int TFrmAdicionaItem::Mesa() const
{
    return StrToIntDef(IDMesa->text().trimmed(), 0);
}

// Without a current cell the first line counts as current; an empty list gives -1, which callers
// must test before they use the row.
int TFrmAdicionaItem::LinhaAtual() const
{
    const QModelIndex atual = JvDBGrid1->currentIndex();
    if (atual.isValid())
        return atual.row();
    return cdsItens->rowCount() > 0 ? 0 : -1;
}

// Returns the stored value, not the formatted text. A missing cell gives an invalid QVariant,
// which reads as 0 or as an empty string.
QVariant TFrmAdicionaItem::Campo(int Linha, TCampoItem Coluna) const
{
    const QStandardItem* c = cdsItens->item(Linha, Coluna);
    return c ? c->data(Qt::UserRole) : QVariant();
}

Currency TFrmAdicionaItem::TotalItens() const
{
    Currency soma;
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        soma += GradeMesa::Moeda(cdsItens->item(r, ciTotal));
    return soma;
}

// ACRESCIMO is added once for each line and isn't multiplied by the quantity: a line with TOTAL
// 20,00 and ACRESCIMO 3,00 counts as 23,00.
Currency TFrmAdicionaItem::TotalConsumo() const
{
    Currency soma = TotalItens();
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        soma += GradeMesa::Moeda(cdsItens->item(r, ciAcrescimo));
    return soma;
}

// Qt doesn't support exceptions leaving an event handler, so a failed load, such as a database
// error, is caught here and passed to FalhaNaEntrada.
void TFrmAdicionaItem::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormActivate();
} catch (...) {
    FalhaNaEntrada();
}

// Finds the printer row by this computer's name and takes the first one flagged IMPRIME = '1'.
// Without such a row the fields keep their defaults, apart from SomenteTexto.
TFrmAdicionaItem::TImpressoraMesa TFrmAdicionaItem::LeImpressora()
{
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select CAMINHO, GAVETA, VELOCIDADE, SOMENTETEXTO, REDUZIDO from TBTODOCAIXA "
                              "where IMPRIME = '1' and COMPUTADOR = ?"),
            {gNomeComputador});
    TImpressoraMesa Impressora;
    if (q.next()) {
        Impressora.Caminho = ConsultaBanco::Texto(q.value(0));
        Impressora.Gaveta = ConsultaBanco::Texto(q.value(1));
        Impressora.Velocidade = ConsultaBanco::Texto(q.value(2));
        Impressora.SomenteTexto = ConsultaBanco::Texto(q.value(3));
        Impressora.Reduzido = ConsultaBanco::Texto(q.value(4));
    }
    // Covers both a missing row and an empty column, so code using the setting finds "NAO" instead
    // of an empty text.
    if (Impressora.SomenteTexto.isEmpty())
        Impressora.SomenteTexto = QStringLiteral("NAO");
    return Impressora;
}

// Runs at each show, not just the first, so the printer, the blocked state and the waiters are
// read afresh when the dialog is reused for another table.
void TFrmAdicionaItem::FormActivate()
{
    const int mesa = Mesa();
    Impressora = LeImpressora();
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select BLOQUEADO from TBCOMANDA_DETALHE where MESA = ? and STATUS = 'A' order by ID"),
            {mesa});
    // The open line with the lowest ID decides for the whole table. A table with no open line
    // counts as not blocked.
    const bool bloqueada = q.next() && ConsultaBanco::Texto(q.value(0)) == QLatin1String("SIM");
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodigo, BitBtn1, Panel4})
        w->setEnabled(!bloqueada);
    setWindowTitle(bloqueada ? TituloBloqueada : QStringLiteral("Adiciona Item"));

    edtGarcom->clear();
    // The box shows the nickname but is sorted by the full name; the waiter's ID travels as item
    // data and is what gets stored.
    Executa(q, QStringLiteral("Select ID,NOME,APELIDO AS VULGO FROM TBVENDEDORES  ORDER BY NOME"));
    while (q.next())
        edtGarcom->addItem(ConsultaBanco::Texto(q.value(2)), q.value(0).toInt());
    // A combo box selects its first entry as soon as it is filled. Clearing that keeps an item
    // from being booked to the first waiter unnoticed; no choice is passed on as -1.
    edtGarcom->setCurrentIndex(-1);
    // Pads to two digits: 7 becomes "Mesa 07", while 123 stays "Mesa 123".
    lblMesa->setText(QStringLiteral("Mesa ") + QStringLiteral("%1").arg(mesa, 2, 10, QLatin1Char('0')));
    CarregaItensMesa();
    edtCodigo->setFocus();
}

// Rebuilds the list and both totals from the database. The current line falls back to the first
// one, so callers that want to stay on a line keep its ID and call VaiParaId afterwards.
void TFrmAdicionaItem::CarregaItensMesa()
{
    const int mesa = Mesa();
    // Removes only the rows; clear() would also drop the titles and the columns.
    cdsItens->removeRows(0, cdsItens->rowCount());
    QSqlQuery q(ConsultaBanco::Balcao());
    // Makes the driver hand numbers over as strings, so amounts don't lose digits in a double. It
    // must be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("SELECT D.ID, D.MESA, D.CODIGO_INTERNO, D.PRODUTO, D.DETALHEITEM, D.CANCELADO, D.QTDE, "
                              "D.VALOR, D.TOTAL, D.SEL, D.ACRESCIMO, V.NOME AS GARCON, D.ID_VENDEDOR, D.HORA "
                              "FROM TBCOMANDA_DETALHE D LEFT OUTER JOIN TBVENDEDORES V ON D.ID_VENDEDOR=V.ID "
                              "Where D.STATUS=? and D.MESA=? order by D.ID"),
            {QStringLiteral("A"), mesa});
    // Drawn once, at the first load, and shared by the rows of later loads too.
    static const QPixmap garcom = Icone(true), composicao = Icone(false);
    while (q.next()) {
        // The index is the position in the SELECT list, from 0 for D.ID to 13 for D.HORA. A column
        // inserted in the middle of that list shifts the numbers used below.
        const auto t = [&q](int i) { return ConsultaBanco::Texto(q.value(i)); };
        // Starts as a list of null pointers, filled by column constant and not in order. Each
        // column must receive a cell, because the pass that colours cancelled lines dereferences
        // all of them.
        QList<QStandardItem*> linha(ciQuantidadeCampos);
        linha[ciId] = Celula(QString::number(q.value(0).toInt()), q.value(0).toInt());
        linha[ciMesa] = Celula(QString::number(q.value(1).toInt()), q.value(1).toInt());
        linha[ciCodigo] = Celula(t(2));
        linha[ciProduto] = Celula(t(3));
        linha[ciDetalheItem] = Celula(t(4));
        linha[ciCancelado] = Celula(t(5));
        const double qtde = ConsultaBanco::Numero(q.value(6));
        linha[ciQtde] = Celula(FormatFloat(FormatoQtde, qtde), qtde);
        linha[ciQtde]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha[ciValor] = CelulaMoeda(ConsultaBanco::Moeda(q.value(7)));
        linha[ciTotal] = CelulaMoeda(ConsultaBanco::Moeda(q.value(8)));
        linha[ciSel] = Celula(QString(), t(9));
        // The cell has no text. The letter is kept under Qt::UserRole and the tick under
        // Qt::CheckStateRole, and GravaSel has to keep the two in step.
        linha[ciSel]->setData(t(9) == QLatin1String("S") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        linha[ciAcrescimo] = CelulaMoeda(ConsultaBanco::Moeda(q.value(10)));
        linha[ciGarcon] = Celula(t(11));
        // A line without a waiter gets -1, the same value BitBtn1Click uses when none is chosen,
        // so it can't be mistaken for ID 0.
        linha[ciIdVendedor] = Celula(t(12), q.value(12).isNull() ? QVariant(-1) : QVariant(q.value(12).toInt()));
        linha[ciHora] = Celula(t(13));
        linha[ciImg] = Celula(QString());
        linha[ciImg]->setData(garcom, Qt::DecorationRole);
        linha[ciImg1] = Celula(QString());
        linha[ciImg1]->setData(composicao, Qt::DecorationRole);
        // Cancelled lines stay in the list and are told apart by their red text.
        if (t(5) == QLatin1String("S"))
            for (QStandardItem* c : linha)
                c->setForeground(Qt::red);
        cdsItens->appendRow(linha);
    }
    if (cdsItens->rowCount() > 0)
        JvDBGrid1->setCurrentIndex(cdsItens->index(0, ciCodigo));
    DBText1->setText(QStringLiteral("Consumo R$  ") + FormatCurr(FormatoValor, TotalConsumo()));
    Label8->setText(QStringLiteral("Antecipado ") + FormatCurr(FormatoValor, Biblioteca::TotalAntecipadoMesa(mesa)));
}

// Tables numbered above TFrmMesas::Lugares are left out, and nothing happens while the map window
// doesn't exist.
void TFrmAdicionaItem::GravaValorMapa(int Mesa, Currency Valor)
{
    if (Mesa <= TFrmMesas::Lugares && FrmMesas)
        FrmMesas->GravaValor(Mesa, Valor);
}

// Sums in the database instead of the list on screen, so lines added at other tills count as well.
// Cancelled lines are left out: open lines of 20,00 and 15,00 plus a cancelled one of 8,00 give
// 35,00.
void TFrmAdicionaItem::AtualizaMapa(int Mesa)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select sum(TOTAL) from TBCOMANDA_DETALHE where MESA = ? and STATUS = 'A' and CANCELADO = 'N'"),
            {Mesa});
    GravaValorMapa(Mesa, q.next() ? ConsultaBanco::Moeda(q.value(0)) : Currency());
}

// The waiter isn't touched, so the choice carries over to the next item. Emptying edtProduto
// matters beyond looks: BitBtn1Click refuses to add while it is empty.
void TFrmAdicionaItem::LimpaEntrada()
{
    edtCodigo->clear();
    edtProduto->clear();
    EdtQtde->setText(FormatFloat(FormatoQtde, 1));
    edtValor->setText(FormatCurr(FormatoValor, Currency()));
    edtTotalItem->setText(FormatCurr(FormatoValor, Currency()));
}

// Gets the keys that neither eventFilter nor the focused widget used up. Escape works in steps:
// while Panel4 is open it closes that panel and the dialog stays, and only without it is the
// dialog rejected.
void TFrmAdicionaItem::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_Escape:
        Panel8->hide();
        if (!Panel4->isHidden())
            Panel4->hide();
        else
            reject();
        return;
    case Qt::Key_F5:
        MostraEditor();
        return;
    case Qt::Key_F7:
        // F7 counts only while the closing panel is showing; otherwise it is swallowed without
        // effect.
        if (!Panel8->isHidden())
            Button4Click();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

// Sees events before the watched widgets do. Returning true means the key is used up and the
// widget never gets it; the base class decides on what isn't handled here.
bool TFrmAdicionaItem::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::MouseButtonRelease && Objeto == JvDBGrid1->viewport()) {
        const auto* m = static_cast<QMouseEvent*>(Evento);
        // The press before this release has already made the clicked line current, so the handler
        // can rely on LinhaAtual. The viewport's offset is added to turn x into the grid's own
        // coordinates. The false below lets the view finish its normal click handling.
        if (m->button() == Qt::LeftButton)
            JvDBGrid1MouseUp(int(m->position().x()) + JvDBGrid1->viewport()->x());
        return false;
    }
    if (Evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objeto, Evento);
    const int tecla = static_cast<QKeyEvent*>(Evento)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // The closing panel gets the first look at a key, so what it takes never reaches the rules
    // below.
    if (TeclaPainelFechamento(Objeto, tecla))
        return true;
    if (Objeto == edtCodigo && enter) {
        edtCodigoKeyDown();
        return true;
    }
    if (Objeto == JvDBGrid1 && (tecla == Qt::Key_F5 || tecla == Qt::Key_Delete)) {
        if (tecla == Qt::Key_Delete)
            CancelaItem();
        else if (cdsItens->rowCount() > 0)
            MostraEditor();
        return true;
    }
    if (Objeto == DBGrid3 && tecla == Qt::Key_Delete) {
        DBGrid3Delete();
        return true;
    }
    if (Objeto == DBGrid4 && tecla == Qt::Key_Delete) {
        DBGrid4Delete();
        return true;
    }
    // A line edit passes Escape on to its parents, so without this keyPressEvent would go on to
    // close Panel4 or the whole dialog instead of just the note editor.
    if (Objeto == edtDetalhesItem && tecla == Qt::Key_Escape) {
        Panel2->hide();
        return true;
    }
    // With auto-default off the button can't be relied on to react to Enter itself; using the key
    // up here also keeps it from firing twice.
    if (Objeto == BitBtn1 && enter) {
        BitBtn1Click();
        return true;
    }
    // Enter moves to the next field, except in the code.
    if (enter && (Objeto == EdtQtde || Objeto == edtValor || Objeto == edtTotalItem || Objeto == IDMesa ||
                  Objeto == edtGarcom)) {
        // Leaving the box is also what triggers the recalculation of the item total.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // Reports the event as used, so the widget doesn't act as well on a key whose handler has just
    // failed.
    return true;
}

// An empty code opens the product search, with the globals telling it that the table screen is
// calling; otherwise the code is looked up in TBPRODUTO.
void TFrmAdicionaItem::edtCodigoKeyDown()
{
    const QString codigo = edtCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        gOrigemChamada = QStringLiteral("MESA");
        gTelaOrigem = QStringLiteral("MESA");
        gPesqTabelaPreco = QStringLiteral("1");
        // The search window may already be destroyed when it returns; the QPointer is then null
        // and the delete does nothing, where a plain pointer would be deleted twice.
        QPointer<TFrmPesqProduto> pesquisa = new TFrmPesqProduto(this);
        Dialogs::Executa(*pesquisa);
        delete pesquisa.data();
        return;
    }
    // Wiped before the lookup, so that an unknown code doesn't leave the previous product and
    // price ready to be added.
    edtProduto->clear();
    edtValor->setText(FormatCurr(FormatoValor, Currency()));
    edtTotalItem->setText(FormatCurr(FormatoValor, Currency()));
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select DESCRICAO, VENDA, UNIDADE, CODIGO, TECF from TBPRODUTO where CODIGO = ?"), {codigo});
    if (q.next()) {
        edtProduto->setText(ConsultaBanco::Texto(q.value(0)));
        edtValor->setText(FormatCurr(FormatoValor, ConsultaBanco::Moeda(q.value(1))));
        edtUnidade->setText(ConsultaBanco::Texto(q.value(2)));
        edtGTIN->setText(ConsultaBanco::Texto(q.value(3)));
        edtECF_ICMS_ST->setText(ConsultaBanco::Texto(q.value(4)));
    } else {
        TocaSom(PastaPrograma() + QStringLiteral("hoho.WAV"));
        // The sound alone goes unnoticed where the till has no speaker.
        Dialogs::Informacao(QStringLiteral("Código não encontrado: ") + codigo);
        edtCodigo->setFocus();
        edtCodigo->selectAll();
        return;
    }
    // A product with no description keeps the focus on the code, since BitBtn1Click wouldn't
    // accept it either.
    if (!edtProduto->text().isEmpty())
        EdtQtde->setFocus();
}

// Quantity 2,500 at 12,40 shows 31,00. If either isn't above zero the total is left as it was.
void TFrmAdicionaItem::EdtQtdeExit()
{
    const double qtde = Quantidade(EdtQtde);
    const Currency valor = Valor(edtValor);
    if (qtde > 0 && valor > Currency())
        edtTotalItem->setText(FormatCurr(FormatoValor, valor * qtde));
}

void TFrmAdicionaItem::edtValorExit()
{
    // As leaving the quantity: the item total always follows quantity and price.
    EdtQtdeExit();
}

// Checks the boxes first, each failure just moving the focus to the box at fault, and then the
// state of the table. Only after that is anything stored, and whichever way storing ends, the
// entry line is emptied and the list reloaded.
void TFrmAdicionaItem::BitBtn1Click()
{
    // eventFilter calls this directly and not through the button's click, so the disabled state
    // that FormActivate sets for a blocked table is checked here too.
    if (!BitBtn1->isEnabled())
        return;
    const QString codigo = edtCodigo->text().trimmed();
    if (codigo.isEmpty() || edtProduto->text().isEmpty()) {
        edtCodigo->setFocus();
        return;
    }
    const double qtde = Quantidade(EdtQtde);
    if (qtde <= 0) {
        EdtQtde->setFocus();
        return;
    }
    const Currency valor = Valor(edtValor);
    if (valor <= Currency()) {
        edtValor->setFocus();
        return;
    }
    // Worked out again instead of read from edtTotalItem, so the stored total can't depend on
    // whether the boxes had reported being left.
    const Currency total = valor * qtde;
    edtTotalItem->setText(FormatCurr(FormatoValor, total));
    // The table the screen shows was closed at another till: the item would start
    // another account on it unseen.
    const int mesa = Mesa();
    // Reloading the list is part of the refusal: the user sees what the table holds now, and
    // MesaAindaAberta compares against that fresh list at the next attempt.
    const auto recusa = [&](const QString& Motivo) {
        Dialogs::Informacao(Motivo);
        LimpaEntrada();
        CarregaItensMesa();
        AtualizaMapa(mesa);
        edtCodigo->setFocus();
    };
    // TMesaController answers with a text: empty means go ahead, anything else is the reason shown
    // to the user.
    if (const QString cobranca = TMesaController::MesaEmCobranca(mesa); !cobranca.isEmpty()) {
        recusa(cobranca);
        return;
    }
    if (!MesaAindaAberta()) {
        recusa(QStringLiteral("A mesa %1 foi fechada em outro terminal.").arg(mesa));
        return;
    }
    try {
        TConsultaProduto produto;
        ConsultaProduto(codigo, produto);
        TMesaController::TLinhaNova nova;
        bool grupoOk = false;
        const int grupo = produto.GRUPO.trimmed().toInt(&grupoOk);
        // Only a numeric group is passed on; for an empty or other text the field keeps the
        // default of TLinhaNova.
        if (grupoOk)
            nova.Grupo = grupo;
        nova.Vendedor = edtGarcom->currentIndex() < 0 ? -1 : edtGarcom->currentData().toInt();
        // Apart from the group, the line is taken from the screen and not from the product just
        // read, so a price typed over the looked-up one is the price stored.
        nova.Codigo = codigo;
        nova.Quantidade = qtde;
        nova.Valor = valor;
        nova.Total = total;
        nova.Unidade = edtUnidade->text();
        nova.Produto = edtProduto->text();
        nova.Gtin = edtGTIN->text();
        nova.Icms = edtECF_ICMS_ST->text();
        if (const QString motivo = TMesaController::Adiciona(mesa, nova); !motivo.isEmpty()) {
            recusa(motivo);
            return;
        }
        AtualizaMapa(mesa);
    } catch (...) {
        // Brings the screen back in line with the database before the error travels on to whoever
        // reports it.
        LimpaEntrada();
        CarregaItensMesa();
        edtCodigo->setFocus();
        throw;
    }
    LimpaEntrada();
    CarregaItensMesa();
    edtCodigo->setFocus();
}

// Tests whether the first line on screen is still open on this table. If it was closed or moved
// elsewhere, the list is out of date. An empty list has nothing to compare and passes, which is
// how the first item gets onto a free table.
bool TFrmAdicionaItem::MesaAindaAberta()
{
    if (cdsItens->rowCount() == 0)
        return true;
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select count(*) from TBCOMANDA_DETALHE where ID = ? and MESA = ? and STATUS = 'A'"),
            {Campo(0, ciId), Mesa()});
    return q.next() && q.value(0).toInt() > 0;
}

// The database comes first: if the update throws, the cell still shows what is stored. Linha must
// be an existing row, as the cell isn't checked for null.
void TFrmAdicionaItem::GravaSel(int Linha, const QString& Sel)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set SEL = ? where ID = ?"), {Sel, Campo(Linha, ciId)});
    QStandardItem* c = cdsItens->item(Linha, ciSel);
    c->setData(Sel, Qt::UserRole);
    c->setData(Sel == QLatin1String("S") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TFrmAdicionaItem::JvDBGrid1DblClick()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    // Only "N" turns into "S". Any other value, an empty one included, becomes "N" first and needs
    // a second double click to be marked.
    GravaSel(linha, Campo(linha, ciSel).toString() == QLatin1String("N") ? QStringLiteral("S") : QStringLiteral("N"));
}

void TFrmAdicionaItem::CheckBox3Click()
{
    const QString sel = CheckBox3->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Sends one update per line, so a failure halfway leaves the lines before it already changed.
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        GravaSel(r, sel);
}

// Tells the icon columns apart by the x position alone; the row is whichever line is current.
void TFrmAdicionaItem::JvDBGrid1MouseUp(int X)
{
    if (X >= GarcomX1 && X <= GarcomX2 && cdsItens->rowCount() > 0) {
        // A waiter window that already exists is brought back instead of opening a second one.
        if (FrmGarcon) {
            FrmGarcon->showNormal();
            return;
        }
        TFrmGarcon picker(this);
        Dialogs::Executa(picker);
    } else if (X >= ComposicaoX1 && X <= ComposicaoX2) {
        AbreComposicao();
    }
}

void TFrmAdicionaItem::MostraEditor()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    // Starts from the note already on the line, so it can be amended without typing it again.
    edtDetalhesItem->setText(Campo(linha, ciDetalheItem).toString());
    // Shown before the focus is set, because a widget in a hidden panel can't take it.
    Panel2->show();
    edtDetalhesItem->setFocus();
}

void TFrmAdicionaItem::AlterarItem1Click() { MostraEditor(); }

// If the line is no longer in the list, the selection stays where the reload put it, on the first
// line.
void TFrmAdicionaItem::VaiParaId(int Id)
{
    for (int r = 0; r < cdsItens->rowCount(); ++r)
        if (Campo(r, ciId).toInt() == Id) {
            JvDBGrid1->setCurrentIndex(cdsItens->index(r, ciCodigo));
            return;
        }
}

void TFrmAdicionaItem::Button1Click()
{
    // The note goes to the line current at this moment, not the one current when the editor was
    // opened. Its text is read before the box is cleared.
    const int linha = LinhaAtual();
    const QString detalhe = edtDetalhesItem->text();
    edtDetalhesItem->clear();
    Panel2->hide();
    if (linha >= 0) {
        // Taken before the reload, after which the same row number may belong to another line. If
        // MudouLinha returns false, the reload is skipped here.
        const int id = Campo(linha, ciId).toInt();
        if (!MudouLinha(TMesaController::AnotaLinha(Mesa(), id, detalhe)))
            return;
        CarregaItensMesa();
        VaiParaId(id);
    }
}

void TFrmAdicionaItem::CheckBox2Click()
{
    if (!CheckBox2->isChecked())
        return;
    // Unchecked at once so that the next check counts as a change and fires again. This call
    // re-enters the method through toggled, and the test at the top ends that second run.
    CheckBox2->setChecked(false);
    const int linha = LinhaAtual();
    if (linha >= 0) {
        const int id = Campo(linha, ciId).toInt();
        if (!MudouLinha(TMesaController::TrocaGarcom(Mesa(), id, gGarcomEscolhido)))
            return;
        CarregaItensMesa();
        VaiParaId(id);
    }
}
