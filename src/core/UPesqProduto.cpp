/*
 * Loads the product lines of one statement into memory and lets the user narrow them there,
 * without going back to the database for each search. Carrega turns the rows into
 * TLinhaPesqProduto records for TModeloPesqProduto, which keeps them all plus a list of the
 * visible positions; the search methods end in Filtra, which rebuilds that second list. A model
 * reset makes the grid select its first line and refreshes the application label. Key presses go
 * through TrataTecla before the focused control sees them. Escolhe must copy the current line to
 * the globals before it calls accept, because done empties gTelaOrigem.
 */
#include "UPesqProduto.h"

#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Telas.h"
#include "EntradaQt.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

// One line of the search: a product with one of its batches in stock (batch
// fields null when it has none). Texts are cut to the sizes of the list's fields.
struct TLinhaPesqProduto {
    QString CODIGO;
    QString DESCRICAO;
    QString UNIDADE;
    QString MARCA;
    QString MODELO;
    // Numbers and dates stay QVariant so that a null from the database remains distinct from zero
    // and shows as an empty cell.
    QVariant VENDA;
    QVariant ESTOQUE;
    QVariant MEDIO;
    QString CODLOJA;
    QString ORIGINAL;
    QString OBS;
    QString FOTO;
    QString LOTE;
    QVariant VALIDADE;
    QString TAMANHO;
    QVariant LQTDE;
    QVariant IDLOTE;
    QVariant FABRICACAO;
};

namespace {

// The order is the order of the grid's columns. kTitulos and the width table in the constructor
// are indexed by these values, so a new column needs an entry at the same position in both, and a
// case in Texto. cColunas must stay last, as it is the count.
enum TColuna {
    cCODIGO,
    cCODLOJA,
    cORIGINAL,
    cDESCRICAO,
    cUNIDADE,
    cMARCA,
    cMODELO,
    cVENDA,
    cESTOQUE,
    cMEDIO,
    cOBS,
    cLOTE,
    cLQTDE,
    cTAMANHO,
    cVALIDADE,
    cColunas
};

const char* const kTitulos[cColunas] = {"CODIGO", "INTERNO", "COD. ORIGINAL", "DESCRICAO", "UN",
                                        "MARCA",  "MODELO",  "VENDA",         "ESTOQUE",   "MEDIO",
                                        "OBS",    "LOTE",    "QTDE",          "TAM",       "VALIDADE"};

const QColor kAzulClaro(232, 243, 255);
const QColor kSelecionada(136, 196, 255);

// A null gives an empty text instead of a formatted zero, so a product without a batch shows a
// blank QTDE.
QString Numero(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : FormatFloat(QStringLiteral("#,##0.00"), Valor.toDouble());
}

// The selected line on its own colour, in bold, each column keeping its text colour.
class TDelegatePesquisa : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* Opcao, const QModelIndex& Indice) const override
    {
        // The base class fills the font and palette from the model's roles, so the changes below
        // must come after it or they would be overwritten.
        QStyledItemDelegate::initStyleOption(Opcao, Indice);
        if (!(Opcao->state & QStyle::State_Selected))
            return;
        Opcao->font.setBold(true);
        Opcao->palette.setColor(QPalette::Highlight, kSelecionada);
        // A selected cell is painted with HighlightedText, not with the model's foreground.
        // Copying the role here keeps the green of LOTE, for example, when its line is selected.
        const QVariant cor = Indice.data(Qt::ForegroundRole);
        Opcao->palette.setColor(QPalette::HighlightedText, cor.isValid() ? cor.value<QColor>() : QColor(Qt::black));
    }
};

// An upper-case field.
void Maiusculas(QLineEdit* Campo)
{
    // textEdited fires for the user's typing but not for setText, so the replacement below does
    // not call this handler again. Text set by the program is not converted for the same reason.
    Liga(Campo, &QLineEdit::textEdited, Campo, [Campo](const QString& Texto) {
        const QString maiusculo = Texto.toUpper();
        if (maiusculo != Texto) {
            // setText moves the cursor to the end, so without restoring it a letter typed in the
            // middle of a word would throw the user out of position.
            const int cursor = Campo->cursorPosition();
            Campo->setText(maiusculo);
            Campo->setCursorPosition(cursor);
        }
    });
}

}  // namespace

// The loaded lines and the ones the filter shows.
class TModeloPesqProduto : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the lines and drops the filter in force: FVisiveis becomes 0, 1, 2 and so on, one
    // position per loaded line.
    void Carrega(QList<TLinhaPesqProduto> Linhas)
    {
        beginResetModel();
        FTodas = std::move(Linhas);
        FVisiveis.clear();
        for (int i = 0; i < FTodas.size(); ++i)
            FVisiveis << i;
        endResetModel();
    }
    // Starts again from all the loaded lines, so a new filter replaces the previous one instead of
    // narrowing it. An empty function accepts every line, which is how the Escape key removes a
    // filter.
    void Filtra(const std::function<bool(const TLinhaPesqProduto&)>& Filtro)
    {
        beginResetModel();
        FVisiveis.clear();
        for (int i = 0; i < FTodas.size(); ++i)
            if (!Filtro || Filtro(FTodas[i]))
                FVisiveis << i;
        endResetModel();
    }
    // Counts the loaded lines whatever the filter hides; rowCount counts the visible ones.
    int Carregadas() const { return int(FTodas.size()); }
    // The line shown at Linha; null outside the list.
    const TLinhaPesqProduto* Linha(int Linha) const
    {
        // Translates a grid row into a position of FTodas: with FVisiveis holding 2 and 5, row 1
        // is FTodas[5]. The pointer refers to the list itself and is valid only until the next
        // Carrega, so callers copy what they need before reloading.
        return Linha >= 0 && Linha < FVisiveis.size() ? &FTodas[FVisiveis[Linha]] : nullptr;
    }

    // A valid parent means a cell, and cells of a flat table have no children, hence the 0 here
    // and in columnCount.
    int rowCount(const QModelIndex& Pai = QModelIndex()) const override { return Pai.isValid() ? 0 : int(FVisiveis.size()); }
    int columnCount(const QModelIndex& Pai = QModelIndex()) const override { return Pai.isValid() ? 0 : cColunas; }

    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel) const override
    {
        if (Orientacao == Qt::Horizontal && Papel == Qt::DisplayRole && Secao >= 0 && Secao < cColunas)
            return QString::fromLatin1(kTitulos[Secao]);
        return QAbstractTableModel::headerData(Secao, Orientacao, Papel);
    }

    QVariant data(const QModelIndex& Indice, int Papel) const override
    {
        const TLinhaPesqProduto* l = Linha(Indice.row());
        if (!l)
            return QVariant();
        const int coluna = Indice.column();
        switch (Papel) {
        case Qt::DisplayRole:
            return Texto(*l, coluna);
        case Qt::TextAlignmentRole:
            if (coluna == cVENDA || coluna == cESTOQUE || coluna == cMEDIO || coluna == cLQTDE)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        case Qt::BackgroundRole:
            // The first record (number 1, odd) and every other one on light blue.
            return Indice.row() % 2 == 0 ? kAzulClaro : QColor(Qt::white);
        case Qt::ForegroundRole:
            if (coluna == cLOTE)
                return QColor(0, 128, 0);
            if (coluna == cTAMANHO)
                return QColor(0, 0, 255);
            if (coluna == cVALIDADE)
                return QColor(128, 0, 0);
            return QColor(Qt::black);
        case Qt::FontRole:
            if (coluna == cLOTE || coluna == cTAMANHO || coluna == cVALIDADE) {
                // Only the weight is set on this font; the delegate resolves it against the view's
                // own font, which supplies the family and size.
                QFont negrito;
                negrito.setBold(true);
                return negrito;
            }
            return QVariant();
        default:
            return QVariant();
        }
    }

private:
    static QString Texto(const TLinhaPesqProduto& L, int Coluna)
    {
        switch (Coluna) {
        case cCODIGO: return L.CODIGO;
        case cCODLOJA: return L.CODLOJA;
        case cORIGINAL: return L.ORIGINAL;
        case cDESCRICAO: return L.DESCRICAO;
        case cUNIDADE: return L.UNIDADE;
        case cMARCA: return L.MARCA;
        case cMODELO: return L.MODELO;
        case cVENDA: return Numero(L.VENDA);
        case cESTOQUE: return Numero(L.ESTOQUE);
        case cMEDIO: return Numero(L.MEDIO);
        case cOBS: return L.OBS;
        case cLOTE: return L.LOTE;
        case cLQTDE: return Numero(L.LQTDE);
        case cTAMANHO: return L.TAMANHO;
        case cVALIDADE: return ConsultaBanco::Texto(L.VALIDADE);
        default: return QString();
        }
    }

    // FVisiveis holds positions of FTodas, in load order. Any change to FTodas has to rebuild
    // FVisiveis inside the same model reset, or rows would point at the wrong lines or past the
    // end.
    QList<TLinhaPesqProduto> FTodas;
    QList<int> FVisiveis;
};

// Builds the controls, then the connections, then the layout, and loads the products last. The
// model is a child of the dialog, which deletes it.
TFrmPesqProduto::TFrmPesqProduto(QWidget* Parent) : QDialog(Parent), FModelo(new TModeloPesqProduto(this))
{
    setObjectName(QStringLiteral("FrmPesqProduto"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    // Within a 1024x768 till screen.
    resize(1000, 600);

    auto* lblPesquisa = new QLabel(QStringLiteral("Pesquisa"), this);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    Maiusculas(edtPesquisa);
    lblPesquisa->setBuddy(edtPesquisa);
    rbDescricao = new QRadioButton(QStringLiteral("Descrição"), this);
    rbDescricao->setObjectName(QStringLiteral("rbDescricao"));
    rbQualquerParte = new QRadioButton(QStringLiteral("Qualquer parte da Descrição"), this);
    rbQualquerParte->setObjectName(QStringLiteral("rbQualquerParte"));
    rbCodigo = new QRadioButton(QStringLiteral("Por Codigo"), this);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    // A starting choice only; showEvent sets the kind again from gRetPESQUISA each time the dialog
    // appears.
    rbQualquerParte->setChecked(true);
    for (QRadioButton* r : {rbDescricao, rbQualquerParte, rbCodigo})
        Liga(r, &QRadioButton::clicked, this, [this] { edtPesquisa->setFocus(); });

    grdProdutos = new QTableView(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setModel(FModelo);
    grdProdutos->setItemDelegate(new TDelegatePesquisa(grdProdutos));
    grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProdutos->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grdProdutos->verticalHeader()->hide();
    // OBS stays in the model but out of the grid; its text appears in lblAplicacao for the current
    // line. The column can be hidden only after setModel has given the grid its columns.
    grdProdutos->setColumnHidden(cOBS, true);
    // Widths by TColuna position, where 0 marks the hidden column and is skipped. They add up to
    // 975 pixels, which fits the dialog's width of 1000.
    const int larguras[cColunas] = {105, 90, 90, 150, 35, 70, 60, 60, 60, 55, 0, 50, 45, 30, 75};
    for (int c = 0; c < cColunas; ++c)
        if (larguras[c] > 0)
            grdProdutos->setColumnWidth(c, larguras[c]);
    Liga(grdProdutos, &QTableView::doubleClicked, this, [this] {
        if (Linhas() > 0)
            Escolhe();
    });
    // setModel creates the grid's selection model, so this connection has to come after it, and
    // another setModel would need it made again.
    Liga(grdProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { AtualizaAplicacao(); });
    // After a reset the grid has no current line, so the first one is selected here. The label is
    // refreshed explicitly because a reset selection model emits no currentRowChanged, and an
    // empty list selects nothing at all. The grid connected itself to this signal earlier, in
    // setModel, and so has already reset itself when this runs.
    Liga(FModelo, &QAbstractItemModel::modelReset, this, [this] {
        if (FModelo->rowCount() > 0)
            grdProdutos->setCurrentIndex(FModelo->index(0, 0));
        AtualizaAplicacao();
    });

    lblQuantidade = new QLabel(this);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    lblAplicacao = new QLabel(this);
    lblAplicacao->setObjectName(QStringLiteral("lblAplicacao"));

    grpBuscaAvancada = new QGroupBox(QStringLiteral("Busca Avançada"), this);
    grpBuscaAvancada->setObjectName(QStringLiteral("grpBuscaAvancada"));
    auto* avancada = new QGridLayout(grpBuscaAvancada);
    // Puts a label in row 0 and its field in row 1 of the same grid column, so the five fields
    // fill columns 0 to 4 and the button takes column 5.
    auto campo = [this, avancada](const QString& Rotulo, const QString& Nome, int Coluna) {
        auto* e = new QLineEdit(grpBuscaAvancada);
        e->setObjectName(Nome);
        Maiusculas(e);
        auto* l = new QLabel(Rotulo, grpBuscaAvancada);
        l->setBuddy(e);
        avancada->addWidget(l, 0, Coluna);
        avancada->addWidget(e, 1, Coluna);
        return e;
    };
    edtDescricaoAvancada = campo(QStringLiteral("Descrição"), QStringLiteral("edtDescricaoAvancada"), 0);
    edtOriginalAvancada = campo(QStringLiteral("Código Original"), QStringLiteral("edtOriginalAvancada"), 1);
    edtMarcaAvancada = campo(QStringLiteral("Marca"), QStringLiteral("edtMarcaAvancada"), 2);
    edtModeloAvancada = campo(QStringLiteral("Modelo"), QStringLiteral("edtModeloAvancada"), 3);
    edtAplicacaoAvancada = campo(QStringLiteral("Aplicação"), QStringLiteral("edtAplicacaoAvancada"), 4);
    btnBuscaAvancada = new QPushButton(QStringLiteral("Pesquisar"), grpBuscaAvancada);
    btnBuscaAvancada->setObjectName(QStringLiteral("btnBuscaAvancada"));
    // Push buttons in a QDialog are auto-default and could be pressed by Enter from another
    // control; here Enter belongs to TrataTecla.
    btnBuscaAvancada->setAutoDefault(false);
    avancada->addWidget(btnBuscaAvancada, 1, 5);
    Liga(btnBuscaAvancada, &QPushButton::clicked, this, &TFrmPesqProduto::BuscaAvancada);
    grpBuscaAvancada->hide();

    grpCodigoOriginal = new QGroupBox(QStringLiteral("Código Original"), this);
    grpCodigoOriginal->setObjectName(QStringLiteral("grpCodigoOriginal"));
    auto* original = new QHBoxLayout(grpCodigoOriginal);
    edtCodigoOriginal = new QLineEdit(grpCodigoOriginal);
    edtCodigoOriginal->setObjectName(QStringLiteral("edtCodigoOriginal"));
    Maiusculas(edtCodigoOriginal);
    btnCodigoOriginal = new QPushButton(QStringLiteral("Pesquisar"), grpCodigoOriginal);
    btnCodigoOriginal->setObjectName(QStringLiteral("btnCodigoOriginal"));
    btnCodigoOriginal->setAutoDefault(false);
    original->addWidget(edtCodigoOriginal);
    original->addWidget(btnCodigoOriginal);
    Liga(btnCodigoOriginal, &QPushButton::clicked, this, &TFrmPesqProduto::BuscaCodigoOriginal);
    grpCodigoOriginal->hide();

    auto* topo = new QHBoxLayout;
    topo->addWidget(lblPesquisa);
    topo->addWidget(edtPesquisa, 1);
    topo->addWidget(rbDescricao);
    topo->addWidget(rbQualquerParte);
    topo->addWidget(rbCodigo);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lblQuantidade);
    rodape->addStretch(1);
    rodape->addWidget(lblAplicacao);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(grpBuscaAvancada);
    layout->addWidget(grpCodigoOriginal);
    layout->addWidget(grdProdutos, 1);
    layout->addLayout(rodape);

    // The dialog's keys come first, whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Has to come last: the load writes lblQuantidade, and the model reset it causes selects a
    // grid line and writes lblAplicacao, so these must already exist and be connected.
    CarregaProdutos();
}

TFrmPesqProduto::~TFrmPesqProduto() = default;

int TFrmPesqProduto::Linhas() const { return FModelo->rowCount(); }

// Reads all the rows before touching the model, so an exception from the query leaves the previous
// lines on the screen. The model reset then removes any filter.
void TFrmPesqProduto::Carrega(const QString& Sql, const QVariantList& Valores)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    // The rows are read once from first to last, so the query need not keep them in its own cache
    // as well.
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, Sql, Valores);
    QList<TLinhaPesqProduto> linhas;
    while (q.next()) {
        int i = 0;
        // Both lambdas take the next column by advancing the shared counter i. The assignments
        // below must therefore follow the column order of SelecaoPesquisa exactly: CODIGO is
        // column 0, VENDA 5, LOTE 12 and FABRICACAO 17. A column added to one place and not the
        // other shifts all those after it.
        auto texto = [&q, &i](int Tamanho) { return ConsultaBanco::Texto(q.value(i++)).left(Tamanho); };
        auto valor = [&q, &i] { return q.value(i++); };
        TLinhaPesqProduto l;
        l.CODIGO = texto(14);
        // The filters compare this cut text, so a description search longer than 20 characters
        // matches no line.
        l.DESCRICAO = texto(20);
        l.UNIDADE = texto(4);
        l.MARCA = texto(20);
        l.MODELO = texto(20);
        l.VENDA = valor();
        l.ESTOQUE = valor();
        l.MEDIO = valor();
        l.CODLOJA = texto(13);
        l.ORIGINAL = texto(30);
        l.OBS = texto(120);
        l.FOTO = texto(50);
        l.LOTE = texto(50);
        l.VALIDADE = valor();
        l.TAMANHO = texto(5);
        l.LQTDE = valor();
        l.IDLOTE = valor();
        l.FABRICACAO = valor();
        linhas << l;
    }
    FModelo->Carrega(std::move(linhas));
    // Counts lines, not distinct products: one with three batches in stock adds 3. Later filters
    // leave the label as it is.
    lblQuantidade->setText(QString::number(FModelo->Carregadas()) + QStringLiteral(" - Produto(s) Cadastrados..."));
}

namespace {

// The columns of a search line; Preco is the price column shown as VENDA (a name
// fixed in the program).
QString SelecaoPesquisa(const QString& Preco)
{
    // The test G.QTDE > 0 sits in the join and not in the where clause, so a product with no batch
    // in stock still gives one line, with the batch fields null. A null EXCLU counts as not
    // deleted. Preco is spliced in because a column name cannot be bound as a value. The text ends
    // in a space so that callers can append further conditions.
    return QStringLiteral(
               "select P.CODIGO, P.DESCRICAO, P.UNIDADE, P.MARCA, P.MODELO, P.%1 as VENDA, P.ESTOQUE, P.MEDIO, "
               "P.CODLOJA, P.ORIGINAL, P.OBS, P.FOTO, G.LOTE, G.VALIDADE, G.TAMANHO, G.QTDE as LQTDE, G.ID as IDLOTE, "
               "G.FABRICACAO from TBPRODUTO P left outer join TBGRADE G on G.CODIGO = P.CODIGO and G.QTDE > 0 "
               "where coalesce(P.EXCLU, 0) <> 1 ")
        .arg(Preco);
}

// The product code and batch ID after the description keep the batches of one product together
// when two products share a description.
const QString kOrdem = QStringLiteral(" order by P.DESCRICAO, P.CODIGO, G.ID");

}  // namespace

void TFrmPesqProduto::CarregaProdutos()
{
    // Escape reads this flag: while it is true the key brings back the full list instead of
    // clearing the advanced search.
    FSimilares = false;
    // The default is written back to the global, so other readers of gPesqTabelaPreco see "1" from
    // here on.
    if (gPesqTabelaPreco.isEmpty())
        gPesqTabelaPreco = QStringLiteral("1");
    QString preco = QStringLiteral("VENDA");
    if (gPesqTabelaPreco == QLatin1String("2"))
        preco = QStringLiteral("ATACADO");
    else if (gPesqTabelaPreco == QLatin1String("3"))
        preco = QStringLiteral("VAREJO");
    QString sql = SelecaoPesquisa(preco);
    // The coalesce matters: comparing a null CONSUMO with '1' gives unknown in SQL, and products
    // that never had the field filled in would vanish from the list.
    if (gRetMOSTRACONSUMO != QLatin1String("SIM"))
        sql += QStringLiteral("and coalesce(P.CONSUMO, '') <> '1' ");
    Carrega(sql + kOrdem, {});
}

void TFrmPesqProduto::CarregaSimilares()
{
    // The code is copied out of the line before Carrega replaces the list the pointer refers to.
    // With no current line the code is empty.
    const TLinhaPesqProduto* atual = FModelo->Linha(grdProdutos->currentIndex().row());
    const QString codigo = atual ? atual->CODIGO : QString();
    // The list follows one direction: it shows the codes registered under this product, not the
    // products that name it as similar. Using in rather than a join means a pair registered twice
    // does not repeat the lines.
    Carrega(SelecaoPesquisa(QStringLiteral("VENDA")) +
                QStringLiteral("and P.CODIGO in (select S.CODSIMILAR from TBSIMILARES S where S.CODIGO = ?)") + kOrdem,
            {codigo});
    // The empty result has already replaced the grid's lines, so the full list has to be loaded
    // again. Returning here leaves FSimilares false.
    if (FModelo->Carregadas() == 0) {
        Dialogs::Aviso(QStringLiteral("Não Existem Similares cadastrados para este produto..."));
        CarregaProdutos();
        return;
    }
    FSimilares = true;
}

void TFrmPesqProduto::Filtra(const std::function<bool(const TLinhaPesqProduto&)>& Filtro)
{
    // With nothing loaded the focus stays in the search field, where the user can go on typing.
    if (FModelo->Carregadas() == 0)
        return;
    FModelo->Filtra(Filtro);
    grdProdutos->setFocus();
}

// Comparisons are case-sensitive, which works with fields that turn typing into upper case. An
// empty text matches all lines in both description kinds, as any text begins with and contains the
// empty one. By code, "1234567" has 7 characters and is compared with CODLOJA, while "12345678"
// has 8 and is compared with CODIGO.
void TFrmPesqProduto::Pesquisa()
{
    const QString texto = edtPesquisa->text();
    if (rbDescricao->isChecked())
        Filtra([texto](const TLinhaPesqProduto& L) { return L.DESCRICAO.startsWith(texto); });
    else if (rbCodigo->isChecked() && texto.size() < 8)
        Filtra([texto](const TLinhaPesqProduto& L) { return L.CODLOJA == texto; });
    else if (rbCodigo->isChecked())
        Filtra([texto](const TLinhaPesqProduto& L) { return L.CODIGO == texto; });
    else
        Filtra([texto](const TLinhaPesqProduto& L) { return L.DESCRICAO.contains(texto); });
}

void TFrmPesqProduto::BuscaAvancada()
{
    const QString descricao = edtDescricaoAvancada->text();
    const QString original = edtOriginalAvancada->text();
    const QString marca = edtMarcaAvancada->text();
    const QString modelo = edtModeloAvancada->text();
    const QString aplicacao = edtAplicacaoAvancada->text();
    // All five conditions must hold, and an empty field restricts nothing: with just "BO" under
    // Marca, the result is the lines whose MARCA begins with BO. The application is looked up in
    // OBS.
    Filtra([=](const TLinhaPesqProduto& L) {
        return L.DESCRICAO.contains(descricao) && L.ORIGINAL.startsWith(original) && L.MARCA.startsWith(marca) &&
               L.MODELO.startsWith(modelo) && L.OBS.contains(aplicacao);
    });
    // Hidden after Filtra has given the focus to the grid; hiding a group that still held it would
    // send the focus to some other control.
    grpBuscaAvancada->hide();
}

void TFrmPesqProduto::BuscaCodigoOriginal()
{
    const QString original = edtCodigoOriginal->text();
    Filtra([original](const TLinhaPesqProduto& L) { return L.ORIGINAL.startsWith(original); });
    grpCodigoOriginal->hide();
}

// Leaves the chosen line to the caller through globals. With no current line l keeps its defaults,
// so the batch, size and photo globals are emptied rather than left from an earlier search.
void TFrmPesqProduto::Escolhe()
{
    TLinhaPesqProduto l;
    if (const TLinhaPesqProduto* atual = FModelo->Linha(grdProdutos->currentIndex().row()))
        l = *atual;
    // A batch stored as "0" means no batch and is passed on as an empty text.
    gPesqLote = l.LOTE == QLatin1String("0") ? QString() : l.LOTE;
    const QString validade = ConsultaBanco::Texto(l.VALIDADE);
    // 30/12/1899 is day zero of the Delphi date type, so it stands for a date never filled in and
    // goes out empty.
    gPesqValidade = validade == QLatin1String("30/12/1899") ? QString() : validade;
    gPesqTamanho = l.TAMANHO;
    gPesqIdLote = ConsultaBanco::Texto(l.IDLOTE);
    gPesqFabricacao = ConsultaBanco::Texto(l.FABRICACAO);
    gPesqFoto = l.FOTO;
    // Must run before accept, which reaches done and empties gTelaOrigem; after it this test would
    // never succeed.
    if (gTelaOrigem == QLatin1String("MESA") && FrmAdicionaItem)
        TelaAdicionaItem::MostraCodigo(l.CODIGO);
    accept();
}

// Called both on a change of row and after a model reset; the null line of an empty list gives
// "Sem Aplicação".
void TFrmPesqProduto::AtualizaAplicacao()
{
    const TLinhaPesqProduto* atual = FModelo->Linha(grdProdutos->currentIndex().row());
    const QString obs = atual ? atual->OBS : QString();
    lblAplicacao->setText(obs.isEmpty() ? QStringLiteral("Sem Aplicação") : QStringLiteral("Aplicação: ") + obs);
}

// accept and reject both end here, so the origin is cleared whichever way the dialog closes. The
// exception is handed to FalhaNaEntrada because it must not travel through Qt's event code, as in
// the other handlers below.
void TFrmPesqProduto::done(int Resultado)
try {
    gTelaOrigem.clear();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFrmPesqProduto::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // The radio buttons share a parent and exclude one another, so checking one clears the rest.
    // Any setting other than "1" searches in any part of the description.
    if (gRetPESQUISA == QLatin1String("1"))
        rbDescricao->setChecked(true);
    else
        rbQualquerParte->setChecked(true);
    edtPesquisa->setFocus();
} catch (...) {
    FalhaNaEntrada();
}

// Installed on the child widgets, so it sees a key before the control that has the focus.
// Returning true swallows the key; the failure path does the same, so a key whose handling broke
// is not also typed into the control.
bool TFrmPesqProduto::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress && TrataTecla(Objeto, static_cast<QKeyEvent*>(Evento)))
        return true;
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

// Receives the keys that reach the dialog itself. Escape has to pass through TrataTecla here too,
// since QDialog would otherwise close at once.
void TFrmPesqProduto::keyPressEvent(QKeyEvent* Evento)
try {
    if (!TrataTecla(this, Evento))
        QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// Alvo is the control that had the focus when the key arrived. It does not change when a case
// below moves the focus, and the tests rely on that. False lets the key go on to the control.
bool TFrmPesqProduto::TrataTecla(QObject* Alvo, QKeyEvent* Evento)
{
    switch (Evento->key()) {
    case Qt::Key_F8:
        grpBuscaAvancada->show();
        edtDescricaoAvancada->setFocus();
        return true;
    case Qt::Key_F7:
        grpCodigoOriginal->show();
        // F7 always starts with an empty field, whereas F8 keeps the texts of the last advanced
        // search until Escape clears them.
        edtCodigoOriginal->clear();
        edtCodigoOriginal->setFocus();
        return true;
    case Qt::Key_Escape:
        // Escape goes back one step at a time. With text typed and the grid focused, the first
        // press moves to the search field, the second removes the filter and the text, and the
        // third closes the dialog.
        if (FSimilares) {
            CarregaProdutos();
        } else {
            grpBuscaAvancada->hide();
            for (QLineEdit* e : {edtDescricaoAvancada, edtOriginalAvancada, edtMarcaAvancada, edtModeloAvancada,
                                 edtAplicacaoAvancada})
                e->clear();
        }
        edtPesquisa->setFocus();
        if (Alvo == edtPesquisa) {
            // Calls the model directly because the dialog's own Filtra would move the focus to the
            // grid.
            FModelo->Filtra({});
            if (!edtPesquisa->text().isEmpty()) {
                edtPesquisa->clear();
            } else {
                // As in Escolhe, this has to precede reject, which empties gTelaOrigem through
                // done.
                if (gTelaOrigem == QLatin1String("MESA") && FrmAdicionaItem)
                    TelaAdicionaItem::FocaCodigo();
                reject();
            }
        }
        return true;
    case Qt::Key_Down:
        // Elsewhere the arrow is left to the control, so the grid moves its own current line.
        if (Alvo != edtPesquisa)
            return false;
        grdProdutos->setFocus();
        return true;
    case Qt::Key_F11:
        if (Alvo != grdProdutos)
            return false;
        CarregaSimilares();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the remaining controls Enter acts like Tab. That includes the Pesquisar buttons,
        // which Enter therefore passes over instead of pressing.
        if (Alvo == edtPesquisa)
            Pesquisa();
        else if (Alvo == grdProdutos)
            Escolhe();
        else
            focusNextChild();
        return true;
    default:
        return false;
    }
}
