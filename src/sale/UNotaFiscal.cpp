/*
 * Screen for typing a manual invoice: header, customer, seller and a list of items with running
 * totals. Showing it calls NovaNota for a blank start, and an event filter on the child widgets
 * sends keys to TrataTecla, so the shortcuts work whichever field has the focus. A typed code goes
 * to LancaItem, which finds and checks the product, sets Produto, ValorUnitario and TotalItem, and
 * appends a row to the model CDSNF. SubTotal, Desconto and Acrescimo hold the amounts;
 * RecalculaTotais must run after they change to bring the header record and labels up to date.
 */
#include "UNotaFiscal.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ClienteController.h"
#include "ConfiguracaoVO.h"
#include "DireitosOperador.h"
#include "Dialogs.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "NotaFiscalController.h"
#include "OperadorController.h"
#include "ProdutoController.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UDescontoAcrescimo.h"
#include "UImportaCliente.h"
#include "UImportaProduto.h"
#include "ULoginGerenteSupervisor.h"
#include "instore/ZIVoInStore.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString TituloPergunta = QStringLiteral("Pergunta do sistema");

// The grid's view of CDSNF: titles, the amounts as "#########0.00", read-only.
class TGradeNF : public QIdentityProxyModel {
public:
    // Tela is kept as a plain pointer and asked on every flags() call, so it must outlive this
    // model; the screen makes sure of that by parenting the proxy to its own grid.
    TGradeNF(TFNotaFiscal* Tela, QObject* Parent) : QIdentityProxyModel(Parent), FTela(Tela) {}
    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel) const override
    {
        static const QStringList titulos = {QStringLiteral("Item"),      QStringLiteral("Produto GTIN"),
                                            QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                                            QStringLiteral("Unitário"),  QStringLiteral("Total"),
                                            QStringLiteral("#")};
        // Sections past the last title fall through to the base class, so the model may have more
        // columns than there are titles.
        if (Orientacao == Qt::Horizontal && Secao < titulos.size()) {
            if (Papel == Qt::DisplayRole)
                return titulos[Secao];
            if (Papel == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        return QIdentityProxyModel::headerData(Secao, Orientacao, Papel);
    }
    QVariant data(const QModelIndex& Indice, int Papel) const override
    {
        const int c = Indice.column();
        // A range test on the column constants: it holds only while the quantity, unit price and
        // total columns stay next to each other in that order.
        const bool valor = c >= TFDataModule::CDSNF_QUANTIDADE && c <= TFDataModule::CDSNF_VALOR_TOTAL;
        if (Papel == Qt::DisplayRole && valor) {
            const QVariant v = QIdentityProxyModel::data(Indice, Papel);
            // Only the displayed text is formatted; the model keeps the number. An empty cell is
            // passed on as it is, so it does not turn into "0.00".
            return v.isNull() ? v : QVariant(FormatFloat(QStringLiteral("#########0.00"), v.toDouble()));
        }
        if (Papel == Qt::TextAlignmentRole) {
            if (c == TFDataModule::CDSNF_ITEM)
                return int(Qt::AlignCenter);
            if (c >= TFDataModule::CDSNF_VALOR_UNITARIO && c <= TFDataModule::CDSNF_ID_PRODUTO)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return QIdentityProxyModel::data(Indice, Papel);
    }
    Qt::ItemFlags flags(const QModelIndex& Indice) const override
    {
        // The editable flag is removed from every cell first and given back to the quantity column
        // alone, and only while the screen does not hold it read-only.
        Qt::ItemFlags f = QIdentityProxyModel::flags(Indice) & ~Qt::ItemIsEditable;
        if (Indice.column() == TFDataModule::CDSNF_QUANTIDADE && !FTela->QuantidadeSomenteLeitura())
            f |= Qt::ItemIsEditable;
        return f;
    }

private:
    TFNotaFiscal* FTela;
};

// Fetched on each call from the data module, which must exist before this screen is built. The
// rows live there and not in the dialog, so they have to be cleared explicitly.
QStandardItemModel* Itens() { return FDataModule->CDSNF; }

// Reads the source model, not the grid's proxy, so it gets the stored number and not the formatted
// text. An empty cell or a row out of range gives 0.
double Numero(int Linha, int Coluna) { return Itens()->index(Linha, Coluna).data().toDouble(); }

bool SoDigitos(const QString& T)
{
    // Empty text counts as "not digits", so callers need no separate test for an empty field.
    if (T.isEmpty())
        return false;
    for (const QChar c : T)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void Maiusculas(QLineEdit* Campo)
{
    // textEdited fires for typing only, so the setText inside does not call the handler again. For
    // the same reason, text set by the program is not turned to upper case here.
    Liga(Campo, &QLineEdit::textEdited, Campo, [Campo](const QString& T) {
        // setText moves the cursor to the end; without restoring the position, typing in the
        // middle of a word would jump after the first letter.
        const int pos = Campo->cursorPosition();
        Campo->setText(T.toUpper());
        Campo->setCursorPosition(pos);
    });
}

}  // namespace

TFNotaFiscal::TFNotaFiscal(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FNotaFiscal"));
    setWindowTitle(QStringLiteral("Digitação de Notas Fiscais"));
    const QString icones = QStringLiteral("imgLayout\\Telas\\icons\\");
    const QString fundo = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\paf\\internas\\UNotaFiscal.jpg"));
    // The picture is optional: without the file the dialog keeps the normal palette.
    if (QFileInfo::exists(fundo)) {
        QPalette paleta = palette();
        paleta.setBrush(QPalette::Window, QBrush(QPixmap(fundo)));
        setPalette(paleta);
        setAutoFillBackground(true);
    }
    if (QFileInfo::exists(CaminhoLocal(icones + QStringLiteral("iconNF.png"))))
        setWindowIcon(QIcon(CaminhoLocal(icones + QStringLiteral("iconNF.png"))));

    auto novoCampo = [this](const char* Nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nome));
        return e;
    };
    EditNumeroNF = novoCampo("EditNumeroNF");
    EditNumeroNF->setValidator(new QIntValidator(0, 2147483647, EditNumeroNF));
    EditDataEmissao = new QDateEdit(this);
    EditDataEmissao->setObjectName(QStringLiteral("EditDataEmissao"));
    EditDataEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditDataEmissao->setCalendarPopup(true);
    EditHoraEmissao = novoCampo("EditHoraEmissao");
    // Each 9 in the mask demands a digit and unfilled places show as underscores, so the field's
    // text keeps its hh:mm:ss shape.
    EditHoraEmissao->setInputMask(QStringLiteral("99:99:99;_"));
    editCodigoVendedor = novoCampo("editCodigoVendedor");
    editCodigoVendedor->setReadOnly(true);
    cmbNomeVendedor = new QComboBox(this);
    cmbNomeVendedor->setObjectName(QStringLiteral("cmbNomeVendedor"));
    editCodigoCliente = novoCampo("editCodigoCliente");
    editCodigoCliente->setValidator(new QIntValidator(0, 2147483647, editCodigoCliente));
    EditNome = novoCampo("EditNome");
    EditNome->setMaxLength(100);
    Maiusculas(EditNome);
    editCpfCnpj = novoCampo("editCpfCnpj");
    editCpfCnpj->setMaxLength(100);
    Maiusculas(editCpfCnpj);
    editCodigo = novoCampo("editCodigo");
    editCodigo->setMaxLength(30);
    editCodigo->setAlignment(Qt::AlignRight);
    editCodigo->setToolTip(QStringLiteral("GTIN,  Balança, Código Interno e Nome do Produto"));
    Maiusculas(editCodigo);
    editQuantidade = new QDoubleSpinBox(this);
    editQuantidade->setObjectName(QStringLiteral("editQuantidade"));
    editQuantidade->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Three decimals also fix the precision of the sale: a quantity set by code is rounded here,
    // for example 0.4567 becomes 0.457, and LancaItem reads it back from this field.
    editQuantidade->setDecimals(3);
    editQuantidade->setRange(0, 999999.999);
    editQuantidade->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editUnitario = novoCampo("editUnitario");
    editUnitario->setReadOnly(true);
    editUnitario->setAlignment(Qt::AlignRight);
    editTotalItem = novoCampo("editTotalItem");
    editTotalItem->setReadOnly(true);
    editTotalItem->setAlignment(Qt::AlignRight);
    auto novoRotulo = [this](const char* Nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(Nome));
        return l;
    };
    labelDescricaoProduto = novoRotulo("labelDescricaoProduto");
    lblSubTotal = novoRotulo("lblSubTotal");
    lblValorTotal = novoRotulo("lblValorTotal");
    lblDescAcrescDescricao = novoRotulo("lblDescAcrescDescricao");
    LabelDescontoAcrescimo = novoRotulo("LabelDescontoAcrescimo");

    GridItens = new QTableView(this);
    GridItens->setObjectName(QStringLiteral("GridItens"));
    GridItens->setModel(new TGradeNF(this, GridItens));
    // The proxy maps rows one to one onto CDSNF, so a row number taken from the grid is valid in
    // the model as well.
    static_cast<TGradeNF*>(GridItens->model())->setSourceModel(Itens());
    GridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridItens->setSelectionMode(QAbstractItemView::SingleSelection);
    GridItens->verticalHeader()->hide();
    const int larguras[] = {40, 100, 300, 80, 80, 80, 20};
    // Columns from the eighth on stay in the model but are hidden; the seven widths match the
    // seven titles of TGradeNF.
    for (int c = 0; c < TFDataModule::CDSNF_COLUNAS; ++c) {
        if (c < 7)
            GridItens->setColumnWidth(c, larguras[c]);
        else
            GridItens->setColumnHidden(c, true);
    }

    auto novoBotao = [this, &icones](const char* Nome, const QString& Tecla, const QString& Dica) {
        auto* b = new QPushButton(Tecla, this);
        b->setObjectName(QLatin1String(Nome));
        b->setToolTip(Dica);
        b->setFlat(true);
        // Without focus, a click on a button leaves the cursor in the field being typed, and
        // Enter's walk through the fields does not stop on the buttons.
        b->setFocusPolicy(Qt::NoFocus);
        // The key's caption is also the file name, so "F1" looks for F1.png; when it is not there
        // the button shows the caption alone.
        const QString figura = CaminhoLocal(icones + Tecla + QStringLiteral(".png"));
        if (QFileInfo::exists(figura))
            b->setIcon(QIcon(figura));
        return b;
    };
    btnF1 = novoBotao("btnF1", QStringLiteral("F1"), QStringLiteral("F1 - Pesquisa Produto"));
    btnF6 = novoBotao("btnF6", QStringLiteral("F6"), QStringLiteral("F6 - Pesquisa Cliente"));
    btnF8 = novoBotao("btnF8", QStringLiteral("F8"), QStringLiteral("F8 - Cancela Item"));
    btnF10 = novoBotao("btnF10", QStringLiteral("F10"), QStringLiteral("F10 - Concede Desconto"));
    btnF12 = novoBotao("btnF12", QStringLiteral("F12"), QStringLiteral("F12 - Gravar Orçamento"));
    btnEsc = novoBotao("btnEsc", QStringLiteral("Esc"), QStringLiteral("ESC - Sair"));
    Liga(btnF1, &QPushButton::clicked, this, &TFNotaFiscal::PesquisaProduto);
    Liga(btnF6, &QPushButton::clicked, this, &TFNotaFiscal::PesquisaCliente);
    Liga(btnF8, &QPushButton::clicked, this, &TFNotaFiscal::ExcluiItem);
    Liga(btnF10, &QPushButton::clicked, this, &TFNotaFiscal::ConcedeDescontoAcrescimo);
    Liga(btnF12, &QPushButton::clicked, this, &TFNotaFiscal::Confirma);
    Liga(btnEsc, &QPushButton::clicked, this, &QDialog::reject);

    // Entries read "id] name", so the part before the first bracket is the seller's code: "12]
    // ANA" gives "12". Empty text is ignored, which means that deselecting the seller does not
    // clear the code; NovaNota clears it itself.
    Liga(cmbNomeVendedor, &QComboBox::currentTextChanged, this, [this](const QString& T) {
        if (!T.isEmpty())
            editCodigoVendedor->setText(T.section(u']', 0, 0));
    });

    auto* g = new QGridLayout(this);
    auto rotulo = [this](const QString& T) { return new QLabel(T, this); };
    g->addWidget(rotulo(QStringLiteral("Número NF:")), 0, 0);
    g->addWidget(EditNumeroNF, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Data Emissão:")), 0, 2);
    g->addWidget(EditDataEmissao, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Hora Emissão:")), 0, 4);
    g->addWidget(EditHoraEmissao, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Vendedor:")), 1, 0);
    g->addWidget(editCodigoVendedor, 1, 1);
    g->addWidget(cmbNomeVendedor, 1, 2, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
    g->addWidget(editCodigoCliente, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Nome Destinatário:")), 2, 2);
    g->addWidget(EditNome, 2, 3);
    g->addWidget(rotulo(QStringLiteral("CPF/CNPJ:")), 2, 4);
    g->addWidget(editCpfCnpj, 2, 5);
    g->addWidget(labelDescricaoProduto, 3, 0, 1, 6);
    g->addWidget(rotulo(QStringLiteral("Código:")), 4, 0);
    g->addWidget(editCodigo, 4, 1);
    g->addWidget(rotulo(QStringLiteral("Quantidade:")), 4, 2);
    g->addWidget(editQuantidade, 4, 3);
    g->addWidget(editUnitario, 4, 4);
    g->addWidget(editTotalItem, 4, 5);
    g->addWidget(GridItens, 5, 0, 1, 6);
    g->addWidget(rotulo(QStringLiteral("SubTotal:")), 6, 0);
    g->addWidget(lblSubTotal, 6, 1);
    g->addWidget(lblDescAcrescDescricao, 6, 2);
    g->addWidget(LabelDescontoAcrescimo, 6, 3);
    g->addWidget(rotulo(QStringLiteral("Total:")), 6, 4);
    g->addWidget(lblValorTotal, 6, 5);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnF1, btnF6, btnF8, btnF10, btnF12, btnEsc})
        botoes->addWidget(b);
    g->addLayout(botoes, 7, 0, 1, 6);
    resize(900, 600);

    // Must come after the last widget is created, because findChildren sees only those that exist
    // now. It is recursive, so the inner editor of the quantity spin box is covered too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // When no list comes back the combo simply stays empty. The text built here must keep the
    // bracket that the handler above splits on.
    if (const std::optional<QList<TFuncionarioVO>> vendedores = TOperadorController::RetornaFuncionario())
        for (const TFuncionarioVO& f : *vendedores)
            cmbNomeVendedor->addItem(QString::number(f.Id) + QStringLiteral("] ") + f.Nome);
    QDir().mkpath(CaminhoLocal(QStringLiteral("Script\\")));
    // The model may still hold rows from an earlier use, as it outlives the dialog.
    Itens()->removeRows(0, Itens()->rowCount());
    FNotaFiscal = this;
}

TFNotaFiscal::~TFNotaFiscal()
{
    // Cleared only if the global still points here; a newer instance that has taken it over keeps
    // its pointer.
    if (FNotaFiscal == this)
        FNotaFiscal = nullptr;
}

void TFNotaFiscal::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Starting a new invoice on those would wipe what was already typed.
    if (!Evento->spontaneous())
        NovaNota();
} catch (...) {
    FalhaNaEntrada();
}

// Keeps the number and its text together. LancaItem and AdicionaItemGrade calculate from the
// member, so the thousands separators in the field do no harm.
void TFNotaFiscal::DefineUnitario(double Valor)
{
    ValorUnitario = Valor;
    editUnitario->setText(FormatFloat(QStringLiteral(",0.00"), Valor));
}

void TFNotaFiscal::DefineTotalItem(double Valor)
{
    TotalItem = Valor;
    editTotalItem->setText(FormatFloat(QStringLiteral(",0.00"), Valor));
}

// Rows and SubTotal must go together, because SubTotal is a running sum and is not added up again
// from the rows. The labels are not touched; the caller runs RecalculaTotais.
void TFNotaFiscal::LimpaItens()
{
    Itens()->removeRows(0, Itens()->rowCount());
    SubTotal = 0;
}

void TFNotaFiscal::NovaNota()
{
    for (QLineEdit* e : {editCpfCnpj, EditNome, editCodigoCliente, editCodigo, EditNumeroNF, editCodigoVendedor})
        e->clear();
    labelDescricaoProduto->clear();
    editQuantidade->setValue(1);
    DefineUnitario(0);
    DefineTotalItem(0);
    LimpaItens();
    cmbNomeVendedor->setEditable(false);
    // Deselecting sends an empty text to the combo's handler, which ignores it, so the code field
    // needs its own clear.
    cmbNomeVendedor->setCurrentIndex(-1);
    editCodigoVendedor->clear();
    const QDateTime agora = Agora();
    EditDataEmissao->setDate(agora.date());
    EditHoraEmissao->setText(agora.toString(QStringLiteral("hh:mm:ss")));
    Desconto = 0;
    Acrescimo = 0;
    // AdicionaItemGrade increments before use, so the first item of the new invoice gets number 1.
    ContadorItem = 0;
    Cliente = TClienteVO();
    Produto = TProdutoVO();
    NotaFiscalCabecalho = TNotaFiscalCabecalhoVO();
    ZIVoEnterTab1 = true;
    // Has to follow the reset of the amounts and of the header record: it writes the zeros into
    // the new record and clears the discount label.
    RecalculaTotais();
    EditNumeroNF->setFocus();
}

// ---- keys

bool TFNotaFiscal::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    switch (Evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(Evento);
        // True means the key is used up and the widget does not see it; false lets the widget
        // handle it as ordinary typing.
        return TrataTecla(Objeto, k->key(), k->text());
    }
    case QEvent::FocusOut: {
        // Leaving the field, not the window (a dialog coming up, the screen closing).
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(Evento)->reason();
        if (Objeto == EditNumeroNF && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            EditNumeroNFExit();
        break;
    }
    case QEvent::Enter:
        if (auto* b = qobject_cast<QPushButton*>(Objeto)) {
            b->setFlat(false);
            // The button's hint borrows the line of the product description and stays there until
            // another text replaces it.
            labelDescricaoProduto->setText(b->toolTip());
        }
        break;
    case QEvent::Leave:
        if (auto* b = qobject_cast<QPushButton*>(Objeto))
            b->setFlat(true);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the event counts as handled, so the widget does not act on a key whose
    // processing was cut short.
    return true;
}

bool TFNotaFiscal::TrataTecla(QObject* Objeto, int Tecla, const QString& Texto)
{
    switch (Tecla) {
    case Qt::Key_F1: PesquisaProduto(); return true;
    case Qt::Key_F6: PesquisaCliente(); return true;
    case Qt::Key_F8: ExcluiItem(); return true;
    case Qt::Key_F10: ConcedeDescontoAcrescimo(); return true;
    case Qt::Key_F12: Confirma(); return true;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Objeto == editCodigo)
            LancaItem();
        else if (Objeto == editCodigoCliente)
            EditCodigoClienteEnter();
        else if (ZIVoEnterTab1)
            focusNextChild();
        // Enter is used up in every case, even when nothing was done, so that QDialog does not
        // press a default button with it.
        return true;
    default:
        break;
    }
    // The star itself has not reached the field yet, so the text there is just the quantity.
    // Typing 3, then the star, then a code sells three units of that code.
    if (Objeto == editCodigo && Texto == QLatin1String("*")) {
        QuantidadeDigitada();
        return true;
    }
    return false;
}

// Turns the text of the code field into the quantity of the next item. 9999 is accepted and 0 is
// refused; text that is not a number is refused too, and the quantity then returns to 1 so that a
// former value is not used by mistake.
void TFNotaFiscal::QuantidadeDigitada()
{
    double quantidade = 0;
    // The bounds of every quantity sold (above 0, at most 9999).
    if (TryStrToFloat(editCodigo->text().trimmed(), quantidade) && quantidade > 0 && quantidade <= 9999) {
        editQuantidade->setValue(quantidade);
        editCodigo->clear();
        return;
    }
    Dialogs::Mensagem(QStringLiteral("Quantidade inválida."), QStringLiteral("Erro"), Dialogs::icErro);
    editCodigo->clear();
    editQuantidade->setValue(1);
}

// ---- fields

void TFNotaFiscal::EditNumeroNFExit()
{
    const QString numero = EditNumeroNF->text().trimmed();
    // An empty number loads nothing, and neither does leaving the field while FCarregando is set.
    if (!numero.isEmpty() && !FCarregando)
        CarregaNotaDigitada(numero);
}

void TFNotaFiscal::EditCodigoClienteEnter()
{
    const QString codigo = editCodigoCliente->text().trimmed();
    if (codigo.isEmpty())
        return;
    // Up to nine characters fit an int (999999999 is below 2147483647). Text that is not a number
    // becomes 0.
    const std::optional<TClienteVO> c = codigo.size() <= 9
                                            ? TClienteController::ConsultaPeloID(StrToIntDef(codigo, 0))
                                            : TClienteController::ConsultaCPFCNPJ(editCpfCnpj->text().trimmed());
    // A failed lookup leaves an empty customer with Id 0. The fields are then left alone, so a
    // name and document typed by hand remain for a customer who is not registered.
    Cliente = c.value_or(TClienteVO());
    if (Cliente.Id != 0) {
        editCodigoCliente->setText(QString::number(Cliente.Id));
        EditNome->setText(Cliente.Nome);
        editCpfCnpj->setText(Cliente.CpfOuCnpj);
    }
}

void TFNotaFiscal::PesquisaProduto()
{
    TFImportaProduto d(this);
    d.QuemChamou = QStringLiteral("NF");
    // The dialog answers through editCodigo and not through a return value, so whatever the field
    // holds afterwards goes to LancaItem as if it had been typed.
    Dialogs::Executa(d);
    if (!editCodigo->text().trimmed().isEmpty()) {
        editCodigo->setFocus();
        LancaItem();
    }
}

void TFNotaFiscal::PesquisaCliente()
{
    // The global tells the customer dialog who opened it. The former value is put back afterwards,
    // so the screen that had set it finds it unchanged.
    const QString modo = gOrigemLocalizaCliente;
    gOrigemLocalizaCliente = QStringLiteral("NF");
    {
        TFImportaCliente d(this);
        Dialogs::Executa(d);
    }
    gOrigemLocalizaCliente = modo;
    if (StrToIntDef(editCodigoCliente->text().trimmed(), 0) > 0) {
        editCodigoCliente->setFocus();
        EditCodigoClienteEnter();
    }
}

// ---- items

std::optional<TProdutoVO> TFNotaFiscal::LocalizaProdutoDigitado(const QString& Codigo)
{
    // A failing query counts as "not found" (Id 0), so the search moves on to its next attempt
    // instead of stopping at the first error.
    auto consulta = [](const QString& C, int Tipo) {
        try {
            return TProdutoController::Consulta(C, Tipo).value_or(TProdutoVO());
        } catch (const Exception&) {
            return TProdutoVO();
        }
    };
    TZIVoInStore* etiqueta = FCaixa ? FCaixa->ZIVoInStore1 : nullptr;
    if (etiqueta)
        etiqueta->ZerarDados();
    const bool digitos = SoDigitos(Codigo);
    if (digitos && (Codigo.size() == 13 || Codigo.size() == 14)) {
        const QString prefixo = gConfiguracao.BalancaIdentificadorBalanca;
        // Only the first character of the configured identifier is compared. With "2", a 13-digit
        // code that starts with 2 is first tried as a scale label; a 14-digit one never is.
        if (etiqueta && Codigo.size() == 13 && !prefixo.isEmpty() && Codigo.startsWith(prefixo.at(0))) {
            etiqueta->SetCodificacao(gConfiguracao.BalancaTipoConfiguracaoBalanca.trimmed());
            try {
                etiqueta->Desmembrar(Codigo);
                const TProdutoVO p = consulta(etiqueta->Codigo(), 1);
                // On success the label data stays filled in, because LancaItem takes the quantity
                // from it.
                if (p.Id != 0)
                    return p;
            } catch (const Exception&) {
            }
            // No product came from the label, so its data is dropped before the same digits are
            // tried as an ordinary code.
            etiqueta->ZerarDados();
        }
        const TProdutoVO p = consulta(Codigo, 2);
        if (p.Id != 0)
            return p;
    }
    TProdutoVO p = consulta(Codigo, 3);
    if (p.Id != 0)
        return p;
    // Codes made of digits end here, found or not: the lookup dialog opens only for text such as a
    // name. Anything past 14 digits is cut off for this last attempt.
    if (digitos)
        return consulta(Codigo.left(14), 4);

    // The lookup dialog fills the code field with the GTIN of the product chosen.
    {
        TFImportaProduto d(this);
        d.EditLocaliza->setText(Codigo);
        d.QuemChamou = QStringLiteral("NF");
        Dialogs::Executa(d);
    }
    const QString escolhido = editCodigo->text().trimmed();
    // Only text that is not all digits got this far, so if the field still holds such text, or is
    // empty, no product was chosen. The user is told here, and nullopt tells LancaItem not to show
    // a second message.
    if (!SoDigitos(escolhido)) {
        Dialogs::Informacao(QStringLiteral("Código não encontrado."));
        LimpaEntrada(false);
        return std::nullopt;
    }
    p = consulta(escolhido, 2);
    return p.Id != 0 ? p : consulta(escolhido.left(14), 4);
}

void TFNotaFiscal::LimpaEntrada(bool LimpaCodigo)
{
    DefineUnitario(0);
    DefineTotalItem(0);
    editQuantidade->setValue(1);
    labelDescricaoProduto->clear();
    // With false the typed text stays in the field, so the user can see and correct it.
    if (LimpaCodigo)
        editCodigo->clear();
    editCodigo->setFocus();
}

void TFNotaFiscal::LancaItem()
{
    const QString codigo = editCodigo->text().trimmed();
    if (codigo.isEmpty())
        return;
    // No value means the user was already told; a product with Id 0 means not found, and the
    // message is given below.
    const std::optional<TProdutoVO> achado = LocalizaProdutoDigitado(codigo);
    if (!achado)
        return;
    Produto = *achado;
    if (Produto.Id == 0) {
        Dialogs::Informacao(QStringLiteral("Código não encontrado."));
        LimpaEntrada(false);
        return;
    }
    // This test must stay ahead of the label calculation, which divides by ValorVenda.
    if (Produto.ValorVenda <= 0) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com valor Zerado ou negativo!"));
        editCodigo->setFocus();
        editCodigo->selectAll();
        return;
    }
    if (FCaixa) {
        const TZIVoInStore& etiqueta = *FCaixa->ZIVoInStore1;
        // The weight on the label wins. Otherwise the quantity follows from the label's price:
        // 12.50 at 5.00 a unit gives 2.5. Both are zero when no label was read, and the typed
        // quantity stands.
        if (etiqueta.Peso() > 0)
            editQuantidade->setValue(etiqueta.Peso());
        else if (etiqueta.Total() > 0)
            editQuantidade->setValue(StrToFloat(
                Biblioteca::FormataQuantidadeValor(QStringLiteral("Q"), etiqueta.Total() / Produto.ValorVenda)));
    }
    // Read back from the field, not from the label, so the check and the total use the same
    // rounded quantity that AdicionaItemGrade stores.
    const double quantidade = editQuantidade->value();
    // A whole number equals its floor: 2.0 passes and 2.5 is refused.
    if (Produto.PodeFracionarUnidade == QLatin1String("N") && quantidade != std::floor(quantidade)) {
        Dialogs::Informacao(QStringLiteral("Produto não pode ser vendido com quantidade fracionada."));
        LimpaEntrada(true);
        return;
    }
    DefineUnitario(Produto.ValorVenda);
    labelDescricaoProduto->setText(Produto.DescricaoPDV);
    // Cut off, not rounded: with two decimals, 0.457 at 1.99 is 0.90943 and gives 0.90.
    // DefineUnitario must have run before, since ValorUnitario is used here.
    DefineTotalItem(Biblioteca::TruncaCasas(Biblioteca::gDecimaisValor, ValorUnitario * quantidade));
    // Takes its values from Produto, the quantity field, ValorUnitario and TotalItem, so all four
    // have to be set and the fields must not be cleared before it.
    AdicionaItemGrade();
    RecalculaTotais();
    editCodigo->clear();
    editCodigo->setFocus();
    editQuantidade->setValue(1);
}

void TFNotaFiscal::AcrescentaLinha(const TProdutoVO& P, const TNotaFiscalDetalheVO& D)
{
    QList<QStandardItem*> linha;
    for (int c = 0; c < TFDataModule::CDSNF_COLUNAS; ++c)
        linha << new QStandardItem;
    // Values keep their own type in the model, which lets Numero read the amounts back without
    // parsing text.
    auto define = [&linha](int Coluna, const QVariant& Valor) { linha[Coluna]->setData(Valor, Qt::EditRole); };
    define(TFDataModule::CDSNF_ITEM, D.Item);
    define(TFDataModule::CDSNF_GTIN, P.GTIN);
    define(TFDataModule::CDSNF_DESCRICAO_PDV, P.DescricaoPDV);
    define(TFDataModule::CDSNF_QUANTIDADE, D.Quantidade);
    define(TFDataModule::CDSNF_VALOR_UNITARIO, D.ValorUnitario);
    define(TFDataModule::CDSNF_VALOR_TOTAL, D.ValorTotal);
    define(TFDataModule::CDSNF_ID_PRODUTO, D.IdProduto);
    define(TFDataModule::CDSNF_CFOP, D.Cfop);
    define(TFDataModule::CDSNF_CST, D.Cst);
    define(TFDataModule::CDSNF_TOTALIZADOR_PARCIAL, P.TotalizadorParcial);
    define(TFDataModule::CDSNF_MOVIMENTA_ESTOQUE, D.MovimentaEstoque);
    const std::pair<int, double> taxas[] = {{TFDataModule::CDSNF_TAXA_ICMS, D.TaxaIcms},
                                            {TFDataModule::CDSNF_TAXA_ISSQN, D.TaxaIssqn},
                                            {TFDataModule::CDSNF_TAXA_PIS, D.TaxaPis},
                                            {TFDataModule::CDSNF_TAXA_COFINS, D.TaxaCofins},
                                            {TFDataModule::CDSNF_TAXA_IPI, D.TaxaIpi}};
    for (const auto& [coluna, valor] : taxas)
        define(coluna, valor);
    // From here on the model owns the items.
    Itens()->appendRow(linha);
    const int n = Itens()->rowCount() - 1;
    // Called once the row is complete and in the model, because it is given only the row number
    // and has to find the values there.
    FDataModule->CDSNFBeforePost(n);
    // The index must come from the grid's proxy; one from CDSNF belongs to another model and would
    // not select anything. The new row becomes the one F8 deletes by default.
    GridItens->setCurrentIndex(GridItens->model()->index(n, 0));
}

void TFNotaFiscal::AdicionaItemGrade()
{
    TNotaFiscalDetalheVO d;
    // Numbers are not reused: ExcluiItem leaves the counter alone, so after items 1 to 3 and the
    // removal of item 2 the next one is 4.
    d.Item = ++ContadorItem;
    d.IdProduto = Produto.Id;
    d.Quantidade = editQuantidade->value();
    d.ValorUnitario = ValorUnitario;
    d.ValorTotal = TotalItem;
    d.Cfop = gConfiguracao.CFOPNF2;
    d.Cst = Produto.Cst;
    d.TaxaIcms = Produto.AliquotaICMS;
    d.TaxaIssqn = Produto.AliquotaISSQN;
    d.TaxaPis = Produto.AliquotaPIS;
    d.TaxaCofins = Produto.AliquotaCOFINS;
    d.TaxaIpi = Produto.AliquotaIPI;
    d.MovimentaEstoque = Produto.IPPT == QLatin1String("T") ? QStringLiteral("S") : QStringLiteral("N");
    AcrescentaLinha(Produto, d);
}

// Adds the total of one row to the running sum. Call it once per row, since a second call would
// count the row twice, and only when the total is already in the model.
void TFNotaFiscal::Soma(int Linha) { SubTotal += Numero(Linha, TFDataModule::CDSNF_VALOR_TOTAL); }

void TFNotaFiscal::ColunaQuantidadeSomenteLeitura(bool SomenteLeitura) { FQuantidadeSomenteLeitura = SomenteLeitura; }

void TFNotaFiscal::RecalculaTotais()
{
    NotaFiscalCabecalho.TotalProdutos = SubTotal;
    NotaFiscalCabecalho.Desconto = Desconto;
    NotaFiscalCabecalho.Acrescimo = Acrescimo;
    // With items of 100.00 and a discount of 10.00 the invoice comes to 90.00.
    NotaFiscalCabecalho.TotalNf = Acrescimo - Desconto + SubTotal;
    // One label serves both amounts, with the discount first. ConcedeDescontoAcrescimo sets one to
    // zero whenever it sets the other.
    if (Desconto > 0) {
        lblDescAcrescDescricao->setText(QStringLiteral("Desconto:"));
        LabelDescontoAcrescimo->setText(FormatFloat(QStringLiteral("0.00"), Desconto));
        LabelDescontoAcrescimo->setStyleSheet(QStringLiteral("color: red"));
    } else if (Acrescimo > 0) {
        lblDescAcrescDescricao->setText(QStringLiteral("Acréscimo:"));
        LabelDescontoAcrescimo->setText(FormatFloat(QStringLiteral("0.00"), Acrescimo));
        LabelDescontoAcrescimo->setStyleSheet(QStringLiteral("color: green"));
    } else {
        lblDescAcrescDescricao->clear();
        LabelDescontoAcrescimo->clear();
    }
    lblSubTotal->setText(FormatFloat(QStringLiteral("0.00"), NotaFiscalCabecalho.TotalProdutos));
    lblValorTotal->setText(FormatFloat(QStringLiteral("0.00"), NotaFiscalCabecalho.TotalNf));
}

void TFNotaFiscal::ExcluiItem()
{
    if (Itens()->rowCount() == 0) {
        Dialogs::Mensagem(QStringLiteral("Não Existe Produto Disponível Para Exclusão."), QStringLiteral("Não autorizado!"),
                          Dialogs::icErro);
        return;
    }
    if (Dialogs::Mensagem(QStringLiteral("Deseja realmente excluir o registro selecionado?"), TituloPergunta,
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    // Without a current row the last one is taken.
    const int linha = GridItens->currentIndex().isValid() ? GridItens->currentIndex().row() : Itens()->rowCount() - 1;
    if (linha < 0 || linha >= Itens()->rowCount()) {
        Dialogs::Mensagem(QStringLiteral("Ocorreu um erro. Exclusão não realizada."), QStringLiteral("Erro do sistema"),
                          Dialogs::icErro);
        return;
    }
    // Must happen before removeRow: afterwards the same row number would name the next item, or
    // none.
    SubTotal -= Numero(linha, TFDataModule::CDSNF_VALOR_TOTAL);
    RecalculaTotais();
    Itens()->removeRow(linha);
    editQuantidade->setValue(1);
    DefineUnitario(0);
    DefineTotalItem(0);
    editCodigo->setFocus();
}

// Asks for a login each time and then applies a discount or surcharge to the whole invoice. A new
// one replaces the former instead of adding to it, and every refusal leaves the amounts as they
// were.
void TFNotaFiscal::ConcedeDescontoAcrescimo()
{
    {
        // The inner block destroys the login dialog and the rights object before the discount
        // dialog opens.
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        if (Dialogs::Executa(login) != QDialog::Accepted)
            return;
        if (!login.LoginOK) {
            Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
            return;
        }
    }
    TFDescontoAcrescimo d(this);
    d.setWindowTitle(QStringLiteral("Desconto em Dinheiro"));
    if (Dialogs::Executa(d) != QDialog::Accepted)
        return;
    const int operacao = d.ComboOperacao->currentIndex();
    // Text that cannot be read as a number becomes 0 and is refused further down as a zero value.
    const double valor = StrToFloatDef(d.EditEntrada->text().trimmed(), 0);
    TNotaFiscalCabecalhoVO& c = NotaFiscalCabecalho;
    const int casas = Biblioteca::gDecimaisValor;
    // Removal is handled before the value checks, so it needs no amount in the entry field.
    if (operacao == 5) {
        Desconto = 0;
        Acrescimo = 0;
        c.TaxaDesconto = 0;
        c.TaxaAcrescimo = 0;
        RecalculaTotais();
        return;
    }
    if (operacao < 0 || operacao > 3)
        return;
    // The limit is the current total, with any discount or surcharge already given: at 90.00, a
    // discount of 90.00 is refused and 89.99 passes.
    if (operacao == 0 && valor >= c.TotalNf) {
        Dialogs::Informacao(QStringLiteral("Desconto não pode ser superior ou igual ao valor da venda."));
        return;
    }
    if (operacao == 1 && valor > 99) {
        Dialogs::Informacao(QStringLiteral("Desconto não pode ser superior a 100%."));
        return;
    }
    if (valor <= 0) {
        Dialogs::Informacao(QStringLiteral("Valor zerado ou negativo. Operação não realizada."));
        return;
    }
    switch (operacao) {
    case 0:
        Desconto = valor;
        Acrescimo = 0;
        c.TaxaAcrescimo = 0;
        break;
    case 1:
        c.TaxaDesconto = valor;
        // The rate applies to the sum of the items, not to the total, so a former discount does
        // not enter into it. The result is cut off: 10% of 59.99 is 5.999 and gives 5.99 with two
        // decimals.
        Desconto = Biblioteca::TruncaCasas(casas, valor / 100 * SubTotal);
        Acrescimo = 0;
        c.TaxaAcrescimo = 0;
        break;
    case 2:
        Acrescimo = valor;
        Desconto = 0;
        c.TaxaDesconto = 0;
        break;
    case 3:
        c.TaxaAcrescimo = valor;
        // Same base and same cut as the discount: 5% of 33.33 is 1.6665 and gives 1.66 with two
        // decimals.
        Acrescimo = Biblioteca::TruncaCasas(casas, valor / 100 * SubTotal);
        Desconto = 0;
        c.TaxaDesconto = 0;
        break;
    }
    RecalculaTotais();
}
