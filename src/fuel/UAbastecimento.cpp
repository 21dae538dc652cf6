/*
 * Shows the fuelings still to be settled and sends the marked ones to a coupon, a manual invoice
 * or a calibration booking. Showing the screen first settles the station's reservations and then
 * reopens the data module's lists, which the grid reads through a colouring proxy. Marks go to the
 * database and the lists are reopened after them, so the outcome actions work from stored marks
 * and not from grid rows. The event filter passes function keys from the grid and the number field
 * to keyPressEvent. While gQtdeAbastecimentos is not 0, ChamaAbastecimentos refuses to open the
 * screen.
 */
#include "UAbastecimento.h"

#include "AbastecimentoController.h"
#include "ConsultaBanco.h"
#include "ConsultaModelo.h"
#include "Dialogs.h"
#include "Globais.h"
#include "UDataModule.h"
#include "uIntervecao.h"
#include "EntradaQt.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSqlQuery>
#include <QTableView>
#include <cmath>

namespace {

// The grid's columns, in the order shown, with their titles.
struct TColuna {
    const char* Campo;
    const char* Titulo;
};
// The order here is the order on screen: AbreAbastecimentos moves the matching fields to the left
// in this sequence and hides the rest. Campo has to match the query's field name, apart from case.
const TColuna kColunas[] = {{"NUMERO_BICO", "Bico"},           {"DATA_ABASTECIMENTO", "Data"},
                            {"HORA_ABASTATECIMENTO", "Hora"},  {"DESCRICAO_PDV", "Combustível"},
                            {"PRECO_BICO", "Valor Unitario"},  {"VOLUME", "Litros"},
                            {"VALOR_TOTAL", "Valor Total"},    {"SELECAO_ABASTECIMENTO", "Seleção"},
                            {"MOTIVO_RECUSA", "Motivo"}};

// The fuelings as the grid shows them: the titles, and a red font on fuelings waiting
// ("Aguardando"), gray on those set aside ("Recusado"), blue on the others.
class TGradeAbastecimento : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel) const override
    {
        if (Orientacao == Qt::Horizontal && Papel == Qt::DisplayRole && sourceModel()) {
            // The source model's header text is the raw field name, which is the key into
            // kColunas; a field without an entry keeps its own name as title.
            const QString campo = sourceModel()->headerData(Secao, Orientacao, Papel).toString();
            for (const TColuna& c : kColunas)
                if (campo.compare(QLatin1String(c.Campo), Qt::CaseInsensitive) == 0)
                    return QString::fromUtf8(c.Titulo);
        }
        return QIdentityProxyModel::headerData(Secao, Orientacao, Papel);
    }
    QVariant data(const QModelIndex& Indice, int Papel) const override
    {
        if (Papel == Qt::ForegroundRole) {
            // The cast is unchecked, so this proxy may only be set over a TConsultaModelo. An
            // identity proxy keeps row numbers, so the proxy's row can be used on the source as it
            // is.
            const auto* m = static_cast<const TConsultaModelo*>(sourceModel());
            const QString selecao = m->Valor(Indice.row(), QStringLiteral("SELECAO_ABASTECIMENTO")).toString();
            return QColor(selecao == u"Aguardando" ? Qt::red : selecao == u"Recusado" ? Qt::darkGray : Qt::blue);
        }
        return QIdentityProxyModel::data(Indice, Papel);
    }
};

qint64 DezMilesimos(double Valor) { return std::llround(Valor * 10000.0); }

}  // namespace

TAbastecimentos::TAbastecimentos(QWidget* Parent) : QDialog(Parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Abastecimentos"));
    setWindowTitle(QStringLiteral("Abastecimetos"));
    setFixedSize(786, 585);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Created before the other controls, so it lies beneath them; siblings made later are stacked
    // on top.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    const QPixmap fundo(QStringLiteral("imgTelas/telaAbastecimento.jpg"));
    if (!fundo.isNull())
        Image1->setPixmap(fundo);

    JvXPProgressBar = new QProgressBar(this);
    JvXPProgressBar->setObjectName(QStringLiteral("JvXPProgressBar"));
    JvXPProgressBar->setGeometry(20, 540, 746, 20);
    JvXPProgressBar->setRange(0, 100);
    JvXPProgressBar->hide();

    JvDBGrid1 = new QTableView(this);
    JvDBGrid1->setObjectName(QStringLiteral("JvDBGrid1"));
    JvDBGrid1->setGeometry(20, 90, 746, 430);
    JvDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    JvDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    JvDBGrid1->setAlternatingRowColors(true);
    JvDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvDBGrid1->horizontalHeader()->setSectionsMovable(true);
    JvDBGrid1->verticalHeader()->hide();
    JvDBGrid1->setFont(QFont(JvDBGrid1->font().family(), 10, QFont::Bold));
    // Tab leaves the list for the screen's button.
    JvDBGrid1->setTabKeyNavigation(false);
    auto* grade = new TGradeAbastecimento(this);
    grade->setSourceModel(FDataModule->cdsAbastecimento);
    JvDBGrid1->setModel(grade);
    Liga(JvDBGrid1, &QTableView::clicked, this, [this] { AlternaSelecao(); });
    // Moving a column toggles the current fueling just as a click does, so code that reorders the
    // header has to silence this signal first.
    Liga(JvDBGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { AlternaSelecao(); });

    BitBtn1 = new QPushButton(QStringLiteral("Troca de Placa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(646, 20, 120, 40);
    // Reached by Tab from the list (Enter or space presses it), or by Alt+T (keyPressEvent).
    BitBtn1->setAutoDefault(false);
    Liga(BitBtn1, &QPushButton::clicked, this, &TAbastecimentos::BitBtn1Click);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::Panel);
    painel->setAutoFillBackground(true);
    painel->setGeometry(243, 230, 300, 90);
    Panel1 = painel;
    auto* rotulo = new QLabel(QStringLiteral("Digite o Numero da  Nota"), painel);
    rotulo->setGeometry(10, 8, 280, 24);
    rotulo->setFont(QFont(rotulo->font().family(), 12, QFont::Bold));
    Edit1 = new QLineEdit(painel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 40, 280, 32);
    // Nine digits at most keep the number within a 32-bit int (999999999 is below 2147483647),
    // which is how the register file later reads NOTA_NF.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Edit1));
    Liga(Edit1, &QLineEdit::editingFinished, this, &TAbastecimentos::Edit1Exit);
    Panel1->hide();
    JvDBGrid1->installEventFilter(this);
    Edit1->installEventFilter(this);
}

TAbastecimentos::~TAbastecimentos() { FechaAbastecimentos(); }

void TAbastecimentos::AbreAbastecimentos()
{
    // The fuelings the till cannot sell are set aside (and listed with their reason).
    TAbastecimentoController::SeparaRecusados();
    FDataModule->cdsAbastecimento->Abre();
    FDataModule->cdsBico->Abre();
    const QAbstractItemModel* m = JvDBGrid1->model();
    QHeaderView* cabecalho = JvDBGrid1->horizontalHeader();
    int posicao = 0;
    for (const TColuna& c : kColunas)
        for (int i = 0; i < m->columnCount(); ++i)
            if (FDataModule->cdsAbastecimento->headerData(i, Qt::Horizontal).toString().compare(
                    QLatin1String(c.Campo), Qt::CaseInsensitive) == 0) {
                // sectionMoved is connected to AlternaSelecao, so without the blocker laying out
                // the columns would toggle marks in the database.
                const QSignalBlocker bloqueio(cabecalho);
                // i is the logical column and visualIndex gives where it stands now, which earlier
                // moves may have changed. The first field found goes to place 0, the next to place
                // 1, and a field the query lacks uses up no place.
                cabecalho->moveSection(cabecalho->visualIndex(i), posicao++);
            }
    // posicao now holds the number of columns placed: with 9 placed, visual places 0 to 8 are
    // shown and those from 9 on are hidden.
    for (int i = 0; i < m->columnCount(); ++i)
        JvDBGrid1->setColumnHidden(i, cabecalho->visualIndex(i) >= posicao);
}

void TAbastecimentos::FechaAbastecimentos()
{
    // The destructor comes through here too, possibly when the data module is already gone.
    if (!FDataModule)
        return;
    FDataModule->cdsAbastecimento->Fecha();
    FDataModule->cdsBico->Fecha();
}

// Reads the lists again from the database. Callers that want to stay on a fueling take its ID
// beforehand and call Posiciona afterwards, as a row number may mean another fueling in the new
// list.
void TAbastecimentos::Reabre()
{
    FechaAbastecimentos();
    AbreAbastecimentos();
}

int TAbastecimentos::AbastecimentoAtual() const
{
    const QModelIndex atual = JvDBGrid1->currentIndex();
    if (!atual.isValid())
        return 0;
    // The row comes from the proxy's index and is used directly on the source list, which holds
    // only while the grid does no sorting or filtering of its own.
    return FDataModule->cdsAbastecimento->Valor(atual.row(), QStringLiteral("ID")).toInt();
}

// Searches by ID because rows can shift when the list is reopened; if the fueling is no longer
// listed, the current cell is left alone.
void TAbastecimentos::Posiciona(int Id)
{
    const TConsultaModelo* m = FDataModule->cdsAbastecimento;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->Valor(r, QStringLiteral("ID")).toInt() == Id) {
            JvDBGrid1->setCurrentIndex(JvDBGrid1->model()->index(r, 3));
            return;
        }
}

void TAbastecimentos::AlternaSelecao()
{
    const QModelIndex atual = JvDBGrid1->currentIndex();
    if (!atual.isValid())
        return;
    // The mark as stored now, not as the list last read it.
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("SELECT SELECAO_ABASTECIMENTO FROM ABASTECIMENTO WHERE ID = ?"),
                           {AbastecimentoAtual()});
    // The fueling may have left the table since the list was read; then there is nothing to
    // toggle.
    if (!q.next())
        return;
    // A marked fueling is unmarked, a refused one only shows its reason and stays refused, and one
    // in another state becomes marked.
    if (q.value(0).toString() == u"Selecionado")
        DesmarcaSelecao();
    else if (q.value(0).toString() == u"Recusado")
        Dialogs::Informacao(QStringLiteral("Abastecimento recusado: ") +
                            FDataModule->cdsAbastecimento->Valor(atual.row(), QStringLiteral("MOTIVO_RECUSA")).toString() +
                            QStringLiteral("."));
    else
        MarcaAbastecimento();
}

void TAbastecimentos::MarcaAbastecimento()
{
    const int id = AbastecimentoAtual();
    if (id == 0)
        return;
    // Counted before the new mark is made, so the fueling being marked is not in the figure that
    // Sair later adds to gQtdeAbastecimentos.
    FSelecionadosAnteriores = TAbastecimentoController::RetornaSelecionados(1);
    TAbastecimentoController::SelecionaAbastecimento(id);
    Reabre();
    Posiciona(id);
}

void TAbastecimentos::DesmarcaSelecao()
{
    const int id = AbastecimentoAtual();
    if (id == 0)
        return;
    TAbastecimentoController::DesmarcaAbastecimento(id);
    Reabre();
    Posiciona(id);
}

bool TAbastecimentos::EstoqueSuficiente()
{
    // Every marked fueling counts: its litres summed per product against that
    // product's stock, decimals kept.
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Grouping by product catches fuelings that fit one by one but not together: 30 and 25 litres
    // of one fuel against a stock of 50 give 55 and are turned down. The stock repeats on each
    // joined row, so MAX merely picks that one value. Litres equal to the stock pass.
    ConsultaBanco::Executa(q, QStringLiteral("SELECT T.ID_PRODUTO, SUM(A.VOLUME), MAX(P.QTD_ESTOQUE) FROM ABASTECIMENTO A "
                                             "INNER JOIN BICO B ON B.ID = A.ID_BICO "
                                             "INNER JOIN TANQUE T ON T.ID = B.ID_TANQUE "
                                             "INNER JOIN PRODUTO P ON P.ID = T.ID_PRODUTO "
                                             "WHERE A.SELECAO_ABASTECIMENTO = 'Selecionado' GROUP BY T.ID_PRODUTO"));
    while (q.next())
        if (DezMilesimos(ConsultaBanco::Numero(q.value(2))) < DezMilesimos(ConsultaBanco::Numero(q.value(1)))) {
            Dialogs::MostraMensagem(QStringLiteral("Litros maior que estoque."));
            return false;
        }
    return true;
}

// resetFormat brings back the bar's default text, since the coupon path replaces it with its
// waiting message.
void TAbastecimentos::ZeraProgresso()
{
    JvXPProgressBar->setValue(0);
    JvXPProgressBar->resetFormat();
    JvXPProgressBar->hide();
}

void TAbastecimentos::EmiteCupomAbastecimento()
{
    if (!EstoqueSuficiente())
        return;
    const int selecionados = TAbastecimentoController::RetornaSelecionados(1);
    if (selecionados == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe abastecimento marcado"));
        return;
    }
    // The sale hands two fueling ids to the payment screen, which writes the coupon
    // onto them: a third would be marked sold without its coupon.
    if (selecionados > 2) {
        Dialogs::MostraMensagem(QStringLiteral("Selecione no máximo dois abastecimentos."));
        return;
    }
    // Each fueling booked with its item as soon as the sale took it: a stop never leaves
    // a sold fueling pending nor a pending one booked. Each is claimed first in the back
    // office the station's tills share, where a till stopped while it held it keeps the
    // others waiting a moment: the bar says so (painted at once, as the screen takes no
    // events meanwhile).
    JvXPProgressBar->setValue(0);
    JvXPProgressBar->setFormat(QStringLiteral("Aguarde: reservando o abastecimento no posto (%p%)"));
    int vendidos = 0;
    // vendidos is filled by reference while the callback moves the bar. Avanco is a step, not a
    // position, and the sum is capped at the maximum: 90 plus a step of 20 shows 100.
    TAbastecimentoController::VendeSelecionados(vendidos, [this](int Avanco) {
        JvXPProgressBar->show();
        JvXPProgressBar->setValue(std::min(JvXPProgressBar->maximum(), JvXPProgressBar->value() + Avanco));
        JvXPProgressBar->repaint();
    });
    // The flag is only ever raised here; a run that sells nothing leaves an earlier true as it
    // was.
    gVendaAbastecimento = gVendaAbastecimento || vendidos > 0;
    // Only the fuelings the sale holds count: one refused leaves the screen open to the
    // next choice.
    gQtdeAbastecimentos += vendidos;
    Reabre();
    ZeraProgresso();
    // The screen closes even when vendidos is 0; gQtdeAbastecimentos has then not grown, so
    // ChamaAbastecimentos can show it again.
    done(QDialog::Accepted);
}

// Only opens the number field once the stock covers the marked litres; the booking itself waits
// for Edit1Exit.
void TAbastecimentos::MostraPainelNota()
{
    if (!EstoqueSuficiente())
        return;
    Edit1->clear();
    Panel1->show();
    Panel1->raise();
    Edit1->setFocus();
}

void TAbastecimentos::Edit1Exit()
{
    // Enter and the loss of focus both end the edit: book once.
    if (FLancandoNota || !Panel1->isVisible())
        return;
    // A message box or the hiding of the panel takes the focus from Edit1 and can bring the same
    // signal back inside this call; the flag turns that nested call away.
    FLancandoNota = true;
    // The destructor lowers the flag on the early returns and on an exception too; a flag left up
    // would block later invoices while the screen lives.
    struct TFim {
        bool& F;
        ~TFim() { F = false; }
    } fim{FLancandoNota};
    const QString nota = Edit1->text().trimmed();
    // Leaving the field empty is the way to cancel: the panel closes and nothing is booked.
    if (nota.isEmpty()) {
        Panel1->hide();
        return;
    }
    if (TAbastecimentoController::RetornaSelecionados(1) == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe abastecimento marcado"));
        return;
    }
    // Read before the bookings: every marked fueling gets the invoice and its nozzle the volume.
    QList<QPair<int, QPair<int, double>>> marcados;
    {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ConsultaBanco::Executa(q, QStringLiteral("SELECT ID, N_BICO, VOLUME FROM ABASTECIMENTO "
                                                 "WHERE SELECAO_ABASTECIMENTO = 'Selecionado' ORDER BY ID"));
        while (q.next())
            marcados.append({q.value(0).toInt(), {q.value(1).toInt(), ConsultaBanco::Numero(q.value(2))}});
    }
    gAbastecimentoNota = QStringLiteral("S");
    TAbastecimentoController::GravaMovimentoTanque();
    TAbastecimentoController::DeclementaEstoqueTanque([this](int Avanco) {
        JvXPProgressBar->show();
        JvXPProgressBar->setValue(std::min(JvXPProgressBar->maximum(), JvXPProgressBar->value() + Avanco));
    });
    // The nozzle is taken from N_BICO and the volume from the same row, so two fuelings of one
    // nozzle update it twice, with their own litres.
    for (const auto& m : marcados) {
        TAbastecimentoController::LancaNota(m.first, nota);
        TAbastecimentoController::atualizabaseBico(m.second.first, m.second.second);
    }
    // The status comes after the invoice numbers and nozzle figures are written. Code 3 is the one
    // the C2 register lists as EMITIDA NF, together with the number in NOTA_NF.
    TAbastecimentoController::AtualizaStatus(3);
    Reabre();
    Panel1->hide();
    ZeraProgresso();
}

// Books the marked fuelings as calibration. Unlike the coupon and invoice paths it makes no stock
// check, and status 2 is the code the C2 register lists as AFERIÇÃO.
void TAbastecimentos::LancaAfericao()
{
    if (TAbastecimentoController::RetornaSelecionados(1) == 0) {
        Dialogs::MostraMensagem(QStringLiteral("Não existe abastecimento marcado"));
        return;
    }
    TAbastecimentoController::GravaMovimentoAfericao();
    TAbastecimentoController::AtualizaStatus(2);
    Reabre();
}

void TAbastecimentos::Sair()
{
    gQtdeAbastecimentos += FSelecionadosAnteriores;
    done(QDialog::Rejected);
}

void TAbastecimentos::BitBtn1Click()
{
    // State 3 is the consultation-only terminal, as the message says, so no intervention may be
    // recorded in it.
    if (gEstadoTerminal == 3) {
        Dialogs::MostraMensagem(QStringLiteral("Terminal em Estado Somente Consulta"));
        return;
    }
    gEmIntervencao = QStringLiteral("S");
    TFIntervecao intervencao(this);
    Dialogs::Executa(intervencao);
    Reabre();
}

// The function-level try stops exceptions here, because Qt does not support letting them pass out
// of an event handler into its event loop.
void TAbastecimentos::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F2:
        AlternaSelecao();
        break;
    case Qt::Key_F3:
        EmiteCupomAbastecimento();
        break;
    case Qt::Key_F5:
        MostraPainelNota();
        break;
    // F6 is taken and does nothing, so it does not go on to QDialog.
    case Qt::Key_F6:
        break;
    case Qt::Key_F7:
        Sair();
        break;
    case Qt::Key_F8:
        LancaAfericao();
        break;
    case Qt::Key_T:
        if (Evento->modifiers() & Qt::AltModifier)
            BitBtn1->click();
        else
            QDialog::keyPressEvent(Evento);
        break;
    // Enter is handled here and not left to QDialog, which would look for a default button. In the
    // number field it books the invoice, on the button it presses it, and elsewhere it moves the
    // focus on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Edit1->hasFocus())
            Edit1Exit();
        else if (BitBtn1->hasFocus())
            BitBtn1->click();
        else
            focusNextChild();
        break;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}

void TAbastecimentos::mouseDoubleClickEvent(QMouseEvent* Evento)
try {
    // A double click that reaches the form itself puts the invoice panel away.
    Panel1->hide();
    QDialog::mouseDoubleClickEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TAbastecimentos::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    // The fuelings another till of the station holds are not listed.
    TAbastecimentoController::AcertaReservasDoPosto();
    Reabre();
} catch (...) {
    FalhaNaEntrada();
}

bool TAbastecimentos::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        // The Qt codes for F2 to F8 are consecutive, so the range test covers them. Returning true
        // keeps the control from acting on the same key as well.
        if (tecla->key() >= Qt::Key_F2 && tecla->key() <= Qt::Key_F8) {
            keyPressEvent(tecla);
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the key counts as handled, so the control does not process it a second time.
    return true;
}

void ChamaAbastecimentos(QWidget* Parent)
{
    if (gQtdeAbastecimentos != 0) {
        Dialogs::MostraMensagem(QStringLiteral("Somente um abastecimentos podem ser selecionado"));
        return;
    }
    // A fueling a stop left between its item and its booking is settled before the list.
    TAbastecimentoController::ConcluiAbastecimentoNaVenda();
    // The screen lives on the stack: when the modal run ends, its destructor closes the data
    // module's lists.
    TAbastecimentos tela(Parent);
    Dialogs::Executa(tela);
}
