/*
 * Lets the operator find a pending DAV by number or by recipient and loads it into the sale
 * screen. Every search refills the same model, CDSDAV, with SITUACAO bound to Pendente, and then
 * selects the first row. The number in Edit1 is what gets confirmed: clicking the grid copies the
 * row's number there, and btnConfirmarClick turns it into an ID. The event filter stands in for
 * the edits' exit and key-up events.
 */
#include "fDAVMani.h"

#include "BancoDados.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Globais.h"
#include "ListaDAV.h"
#include "UCaixa.h"
#include "EntradaQt.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString Pendente = QStringLiteral("P");

// The placeholder of the name pattern: Firebird takes a parameter's width from the
// column, so a longer pattern is cast to a varying text.
QString PadraoLike()
{
    // The driver is asked at each call, so the text suits the connection in use; MySQL takes the
    // bare placeholder.
    return ConsultaBanco::Balcao().driverName() == BancoDados::DriverQt(BancoDados::bdMySQL)
               ? QStringLiteral("?")
               : QStringLiteral("cast(? as varchar(255))");
}

}  // namespace

TF_DavMani::TF_DavMani(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), CDSDAV(ListaDAV::Modelo(this))
{
    setObjectName(QStringLiteral("F_DavMani"));
    setWindowTitle(QStringLiteral("..:: Formulas Manipuladas ::.."));
    setFixedSize(626, 349);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    Label1 = new QLabel(QStringLiteral("Digite o numero do DAV (Formula Manipulada):"), this);
    Label1->setGeometry(12, 10, 290, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 30, 160, 22);
    Label2 = new QLabel(QStringLiteral("Digite o nome Destinatário:"), this);
    Label2->setGeometry(310, 10, 300, 20);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(100);  // NOME_DESTINATARIO
    Edit2->setGeometry(310, 30, 300, 22);
    Grid = ListaDAV::Grade(this, CDSDAV, "Grid");
    Grid->setGeometry(12, 62, 600, 236);
    // Hidden but still filled: btnConfirmarClick takes the DAV's ID from this column.
    Grid->hideColumn(ListaDAV::cId);
    for (const auto& [coluna, largura] : {std::pair{ListaDAV::cNumero, 95}, std::pair{ListaDAV::cDestinatario, 170},
                                          std::pair{ListaDAV::cCpfCnpj, 105}, std::pair{ListaDAV::cData, 85},
                                          std::pair{ListaDAV::cHora, 65}, std::pair{ListaDAV::cValor, 70}})
        Grid->setColumnWidth(coluna, largura);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setGeometry(282, 308, 100, 30);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setGeometry(388, 308, 100, 30);
    btnOrdenar = new QPushButton(QStringLiteral("Ordenar por Destinatário"), this);
    btnOrdenar->setGeometry(12, 308, 180, 30);
    // In a QDialog an auto-default button is pressed by Enter even while an edit has the focus.
    // Here Enter must reach keyPressEvent, which moves on to the next field.
    for (QPushButton* b : {btnConfirmar, btnCancelar, btnOrdenar})
        b->setAutoDefault(false);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Liga(btnConfirmar, &QPushButton::clicked, this, &TF_DavMani::btnConfirmarClick);
    Liga(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    Liga(btnOrdenar, &QPushButton::clicked, this, &TF_DavMani::btnOrdenarClick);
    Liga(Grid, &QTableView::clicked, this, &TF_DavMani::GridCellClick);
    Liga(Grid, &QTableView::doubleClicked, this, &TF_DavMani::GridCellClick);
    Edit1->clear();
    Edit2->clear();
}

// Runs at each showing, so the list is read afresh every time. Exceptions are caught here because
// they must not pass through Qt's event handling.
void TF_DavMani::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    FormActivate();
    Edit1->setFocus();
} catch (...) {
    FalhaNaEntrada();
}

void TF_DavMani::FormActivate()
{
    ListaDAV::Preenche(CDSDAV, QStringLiteral("SITUACAO = ? order by ID"), {Pendente});
    MostraLinha(0);
}

void TF_DavMani::MostraLinha(int Linha)
{
    if (Linha < CDSDAV->rowCount())
        Grid->setCurrentIndex(CDSDAV->index(Linha, ListaDAV::cNumero));
}

void TF_DavMani::Edit1Exit()
{
    const QString texto = Edit1->text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    // The conversion fails on letters, a minus sign or a value too large for 64 bits, and the
    // selection then stays where it was.
    const qulonglong valor = texto.toULongLong(&numero);
    if (!numero)
        return;
    // Pads to ten digits to match the text of the list: "123" becomes "0000000123". A longer
    // number is not cut.
    const QString procurado = QStringLiteral("%1").arg(valor, 10, 10, QLatin1Char('0'));
    for (int l = 0; l < CDSDAV->rowCount(); ++l)
        if (CDSDAV->index(l, ListaDAV::cNumero).data().toString() == procurado) {
            MostraLinha(l);
            return;
        }
}

void TF_DavMani::Edit2KeyUp()
{
    // Below two characters the list keeps its last contents, so erasing the name does not bring
    // back the full list.
    if (Edit2->text().trimmed().size() < 2)
        return;
    // The "%" goes only at the end, so the name is matched from its beginning: "MAR" finds "MARIA"
    // but not "ANA MARIA".
    ListaDAV::Preenche(CDSDAV,
                       QStringLiteral("SITUACAO = ? and NOME_DESTINATARIO like ") + PadraoLike() +
                           QStringLiteral(" order by NOME_DESTINATARIO"),
                       {Pendente, Edit2->text() + QLatin1Char('%')});
    MostraLinha(0);
}

void TF_DavMani::GridCellClick()
{
    const QModelIndex atual = Grid->currentIndex();
    if (atual.isValid())
        Edit1->setText(CDSDAV->index(atual.row(), ListaDAV::cNumero).data().toString());
}

void TF_DavMani::btnConfirmarClick()
{
    if (Edit1->text().isEmpty())
        return;
    // The DAV's row: the listed one of that number as written, else the one pending DAV
    // numbered so (none: the sale screen says the DAV does not exist).
    const QString numero = TDAVController::NumeroParaOperador(Edit1->text());
    // Both sides pass through NumeroParaOperador, so they are compared in the same form. The loop
    // stops at the first match, because id is then no longer 0.
    int id = 0;
    for (int l = 0; l < CDSDAV->rowCount() && id == 0; ++l)
        if (TDAVController::NumeroParaOperador(CDSDAV->index(l, ListaDAV::cNumero).data().toString()) == numero)
            id = CDSDAV->index(l, ListaDAV::cId).data().toInt();
    // The grid may be narrowed by a name search, so a pending DAV can be missing from it; the
    // controller is then asked for the number.
    if (id == 0)
        id = TDAVController::IdDoDAVPendente(Edit1->text());
    // Without a sale screen there is nothing to load into, and the dialog simply closes.
    if (FCaixa)
        FCaixa->CarregaDAVMANI(id);
    accept();
}

void TF_DavMani::btnOrdenarClick()
{
    // Besides sorting, this drops a name search, as the whole pending list is read again.
    ListaDAV::Preenche(CDSDAV, QStringLiteral("SITUACAO = ? order by NOME_DESTINATARIO"), {Pendente});
    MostraLinha(0);
}

void TF_DavMani::keyPressEvent(QKeyEvent* Evento)
try {
    // F12 confirms, as on every screen of the till; Enter on a button presses it.
    if (Evento->key() == Qt::Key_F12) {
        // F12 leaves the focus in the edit, so its exit step is run by hand. It only moves the
        // grid's selection; the confirmation that follows works from the text of Edit1.
        Edit1Exit();
        btnConfirmarClick();
        return;
    }
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter) {
        if (auto* botao = qobject_cast<QPushButton*>(focusWidget())) {
            botao->click();
            return;
        }
        // Leaving Edit1 this way raises the FocusOut that the event filter turns into Edit1Exit,
        // so Enter also looks the number up.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TF_DavMani::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // Switching to another window or opening a context menu also takes the focus, but the operator
    // has not left the field, so these do not count as an exit. Edit2 reacts to the key's release,
    // when its text already includes the character typed.
    if (Objeto == Edit1 && Evento->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(Evento)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(Evento)->reason() != Qt::PopupFocusReason)
        Edit1Exit();
    else if (Objeto == Edit2 && Evento->type() == QEvent::KeyRelease)
        Edit2KeyUp();
    // The edits still get every event handled above; the filter only watches.
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the event counts as handled and goes no further.
    return true;
}
