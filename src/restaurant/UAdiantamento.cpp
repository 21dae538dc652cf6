/*
 * A dialog that records advance payments for the table open on the order screen and lists those
 * still in force. The constructor builds the controls, fills the payment forms and loads the list.
 * Adding and deleting follow the same path: write to TBANTECIPADO, read the list again with
 * CarregaAdiantamentos, then refresh the total shown on the screen that opened the dialog. The
 * table number is not kept here: Mesa reads it from that screen, which gOrigemChamada selects,
 * each time it is needed.
 */
#include "UAdiantamento.h"

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "GradeMesa.h"
#include "UAdicionaItem.h"
#include "UTouch.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using GradeMesa::Celula;

namespace {
// Column positions in cdsAd. They must keep the order of the header labels and of the cells
// CarregaAdiantamentos appends.
enum { cdId, cdNome, cdValor, cdTpPag, cdDescricao };
}

TFrmAdiantamento::TFrmAdiantamento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmAdiantamento"));
    setWindowTitle(QStringLiteral("Lançar Antecipação de Pagamento"));
    setFixedSize(684, 324);
    // Centres the window in the area the desktop leaves free; without a screen the position is
    // left to the system.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(70);
    JanelaVenda::Maiusculas(edtNome);
    edtValor = new QLineEdit(FormatCurr(QStringLiteral("#,##0.00"), Currency()), this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    cboTipoPagamento = new QComboBox(this);
    cboTipoPagamento->setObjectName(QStringLiteral("cboTipoPagamento"));
    BitBtn1 = new QPushButton(QStringLiteral("+"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // In a QDialog an autoDefault button may be pressed by Enter, which here has to walk through
    // the fields.
    for (QPushButton* b : {BitBtn1, btnFechar})
        b->setAutoDefault(false);
    cdsAd = new QStandardItemModel(0, 5, this);
    cdsAd->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                                      QStringLiteral("TPPAG"), QStringLiteral("DESCRICAO")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    GradeMesa::Prepara(DBGrid1, cdsAd);
    DBGrid1->setItemDelegate(new TLinhasAlternadas(gRetGRID, DBGrid1));
    // The two identifiers stay in the model without being shown; deletion takes the ID from its
    // hidden column.
    DBGrid1->setColumnHidden(cdId, true);
    DBGrid1->setColumnHidden(cdTpPag, true);
    DBGrid1->setColumnWidth(cdNome, 330);
    // The list takes focus by a click and not by Tab, so moving on with Enter stays among the
    // entry controls and buttons.
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    // Lets eventFilter see the Delete key pressed on the list.
    DBGrid1->installEventFilter(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label4 = new QLabel(QStringLiteral("Adiantamento R$ 0,00"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("font: bold 12pt; color: #1f3b5a;"));
    auto* l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Valor"), this), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this), 0, 2);
    l->addWidget(edtNome, 1, 0);
    l->addWidget(edtValor, 1, 1);
    l->addWidget(cboTipoPagamento, 1, 2);
    l->addWidget(BitBtn1, 1, 3);
    l->addWidget(DBGrid1, 2, 0, 1, 4);
    l->addWidget(Panel1, 3, 0);
    l->addWidget(Label4, 3, 1, 1, 2);
    l->addWidget(btnFechar, 3, 3);
    l->setColumnStretch(0, 1);
    // These are the controls where eventFilter handles Enter. The close button is left out, so
    // Enter cannot shut the dialog through the filter.
    for (QWidget* w : std::initializer_list<QWidget*>{edtNome, edtValor, cboTipoPagamento, BitBtn1})
        w->installEventFilter(this);
    Liga(BitBtn1, &QPushButton::clicked, this, &TFrmAdiantamento::BitBtn1Click);
    Liga(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    const TGlobalDaTela<TFrmAdiantamento> global(FrmAdiantamento, this);

    QSqlQuery q(ConsultaBanco::Balcao());
    ConsultaBanco::Executa(q, QStringLiteral("select ID, DESCRICAO from TBFORMAPGTO order by DESCRICAO"));
    // The description is what the operator sees; the form's ID travels as item data and is what
    // the insert stores.
    while (q.next())
        cboTipoPagamento->addItem(ConsultaBanco::Texto(q.value(1)), q.value(0).toInt());
    // With no payment form the index is -1, which BitBtn1Click checks before it inserts.
    cboTipoPagamento->setCurrentIndex(cboTipoPagamento->count() > 0 ? 0 : -1);
    CarregaAdiantamentos();
}

TFrmAdiantamento::~TFrmAdiantamento()
{
    // Cleared only if it still points here, so destroying this dialog does not wipe out a pointer
    // to another one.
    if (FrmAdiantamento == this)
        FrmAdiantamento = nullptr;
}

int TFrmAdiantamento::Mesa() const
{
    const QLineEdit* mesa = nullptr;
    // Chooses the touch screen or the keyboard screen by the same test as AtualizaTelaPedido. If
    // that screen does not exist, or its field holds no number, the table is 0.
    if (gOrigemChamada == QLatin1String("TOUCH"))
        mesa = FrmTouch ? FrmTouch->IDMesa : nullptr;
    else
        mesa = FrmAdicionaItem ? FrmAdicionaItem->IDMesa : nullptr;
    return mesa ? StrToIntDef(mesa->text().trimmed(), 0) : 0;
}

void TFrmAdiantamento::CarregaAdiantamentos()
{
    // Emptied first, because the rows are appended and a second load would otherwise repeat them.
    cdsAd->removeRows(0, cdsAd->rowCount());
    QSqlQuery q(ConsultaBanco::Balcao());
    // Keeps the amounts from passing through a double before they are summed.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("select A.ID, A.NOME, A.VALOR, A.IDFORMA, F.DESCRICAO from TBANTECIPADO A "
                                             "join TBFORMAPGTO F on F.ID = A.IDFORMA where A.MESA = ? and A.STATUS = ? "
                                             "order by A.NOME, A.ID"),
                           {Mesa(), QStringLiteral("A")});
    Currency soma;
    while (q.next()) {
        const Currency valor = ConsultaBanco::Moeda(q.value(2));
        soma += valor;
        // Cells in the order of the column positions above. The two identifiers carry their number
        // as data beside the text, and ExcluiAdiantamento reads the ID from there.
        cdsAd->appendRow({Celula(QString::number(q.value(0).toInt()), q.value(0).toInt()),
                          Celula(ConsultaBanco::Texto(q.value(1))), GradeMesa::CelulaMoeda(valor),
                          Celula(QString::number(q.value(3).toInt()), q.value(3).toInt()),
                          Celula(ConsultaBanco::Texto(q.value(4)))});
    }
    // Selects the first row, so Delete has a row to act on. The index is in the name column
    // because the ID column is hidden.
    if (cdsAd->rowCount() > 0)
        DBGrid1->setCurrentIndex(cdsAd->index(0, cdNome));
    Panel1->setText(QString::number(cdsAd->rowCount()) + QStringLiteral(" - Registros Encontrados..."));
    // The sum of the rows just read, so list and total agree; an empty list shows 0,00.
    Label4->setText(QStringLiteral("Adiantamento R$ ") + FormatCurr(QStringLiteral("#,##0.00"), soma));
}

void TFrmAdiantamento::AtualizaTelaPedido()
{
    QLabel* rotulo = nullptr;
    if (gOrigemChamada == QLatin1String("TOUCH"))
        rotulo = FrmTouch ? FrmTouch->Label8 : nullptr;
    else
        rotulo = FrmAdicionaItem ? FrmAdicionaItem->Label8 : nullptr;
    // The total is asked of the database again instead of being taken from this dialog's sum.
    if (rotulo)
        rotulo->setText(QStringLiteral("Antecipado ") +
                        FormatCurr(QStringLiteral("#,##0.00"), Biblioteca::TotalAntecipadoMesa(Mesa())));
}

void TFrmAdiantamento::BitBtn1Click()
{
    // Each failed check puts the focus on the field to be corrected and leaves before anything is
    // written.
    if (edtNome->text().trimmed().isEmpty()) {
        edtNome->setFocus();
        return;
    }
    // Only an amount above 0 is a payment.
    const Currency valor = StrToCurrDef(edtValor->text().remove(u'.').trimmed(), Currency());
    // The dots are removed first as thousands separators, so "1.250,00" is read as 1250,00. Text
    // that is no amount becomes 0 and is sent back to the field as well.
    if (valor <= Currency()) {
        edtValor->setFocus();
        return;
    }
    if (cboTipoPagamento->currentIndex() < 0) {
        // With no payment form at all the operator would get nothing else to go by.
        if (cboTipoPagamento->count() == 0)
            Dialogs::Aviso(QStringLiteral("Nenhuma forma de pagamento cadastrada na retaguarda (TBFORMAPGTO)."));
        cboTipoPagamento->setFocus();
        return;
    }
    QSqlQuery q(ConsultaBanco::Balcao());
    // Written with STATUS 'A', the value CarregaAdiantamentos filters by, so the new payment
    // appears in the reload that follows.
    ConsultaBanco::Executa(q, QStringLiteral("insert into TBANTECIPADO (NOME, VALOR, IDFORMA, MESA, STATUS) "
                                             "values (?, ?, ?, ?, 'A')"),
                           {edtNome->text(), valor.ToString(), cboTipoPagamento->currentData().toInt(), Mesa()});
    // The list is read again before the order screen is refreshed; the name field then gets the
    // focus, ready for the next payment.
    CarregaAdiantamentos();
    AtualizaTelaPedido();
    edtNome->setFocus();
}

void TFrmAdiantamento::ExcluiAdiantamento()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    // Delete may be pressed on an empty list, where there is no row to take an ID from.
    if (cdsAd->rowCount() == 0 || !atual.isValid())
        return;
    // Any answer other than yes, closing the question included, keeps the payment.
    if (Dialogs::Mensagem(QStringLiteral("Deseja Realmente Excluir este Lançamento ?"), Dialogs::TituloAviso,
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    // The ID comes from the cell's stored number, not from its text. The row is removed for good,
    // not marked with another STATUS.
    ConsultaBanco::Executa(q, QStringLiteral("delete from TBANTECIPADO where ID = ?"),
                           {cdsAd->item(atual.row(), cdId)->data(Qt::UserRole)});
    CarregaAdiantamentos();
    AtualizaTelaPedido();
}

// The whole body is a try block because Qt does not support exceptions leaving an event handler. A
// failed insert or delete started by a key ends in the catch, and the key counts as handled.
bool TFrmAdiantamento::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(Evento)->key();
        // Returning true keeps the key from the list itself, which has already been reloaded by
        // then.
        if (Objeto == DBGrid1 && tecla == Qt::Key_Delete) {
            ExcluiAdiantamento();
            return true;
        }
        // Enter moves to the next control, and presses the add button.
        if (Objeto != DBGrid1 && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            // On the add button Enter does what a click does; on the other filtered fields it
            // moves the focus on. Both cases consume the key, so the dialog does not act on it
            // too.
            if (Objeto == BitBtn1)
                BitBtn1Click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}
