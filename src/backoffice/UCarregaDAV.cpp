/*
 * Fills a master grid with the DAVs whose SITUACAO is "P" and a detail grid with the items of the
 * current one, for the operator to accept, cancel or print. A row change in the master grid, by
 * mouse, keyboard or the number search of Edit1Exit, reaches MudaLinha, which records LinhaAtual
 * and has AbreDetalhe read the items again. LinhaAtual thus links the grids, the printout and the
 * choice left after closing. The constructor loads the data itself, so the back-office connection
 * must be usable when the form is created.
 */
#include "UCarregaDAV.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "ListaDAV.h"
#include "EntradaQt.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using ConsultaBanco::Executa;
using ConsultaBanco::Moeda;
using ConsultaBanco::Texto;

using ListaDAV::Imagem;

namespace {

// Right-aligned cell for the numeric columns. The item has no owner until appendRow hands it to
// the model.
QStandardItem* Celula(const QString& Texto)
{
    auto* i = new QStandardItem(Texto);
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

const QString MascaraValor = QStringLiteral("###,###,##0.00");

}  // namespace

TFCarregaDAV::TFCarregaDAV(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint),
      CDSMestre(ListaDAV::Modelo(this)),
      CDSDetalhe(new QStandardItemModel(0, 4, this))
{
    setObjectName(QStringLiteral("FCarregaDAV"));
    setWindowTitle(QStringLiteral("Carregagem de DAVs"));
    setFixedSize(702, 401);
    // The fixed size has to be set before this, because the picture is scaled once to size(). With
    // no picture the palette stays as it was.
    if (const QString fundo = Imagem("imgLayout\\Telas\\paf\\internas\\UCarregaDAV.jpg"); !fundo.isEmpty()) {
        QPalette p = palette();
        p.setBrush(QPalette::Window, QPixmap(fundo).scaled(size()));
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (const QString icone = Imagem("imgLayout\\Telas\\icons\\iconCarregaDavs.png"); !icone.isEmpty())
        setWindowIcon(QIcon(icone));

    CDSDetalhe->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                           QStringLiteral("Valor Unitário"), QStringLiteral("Valor Total")});
    Label1 = new QLabel(QStringLiteral("Digite o numero do DAV:"), this);
    Label1->setGeometry(16, 12, 160, 22);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(180, 12, 140, 22);
    // The filter sees the focus-out event with its reason, which the editingFinished signal would
    // not give; that signal also fires on Enter.
    Edit1->installEventFilter(this);
    GridMestre = ListaDAV::Grade(this, CDSMestre, "GridMestre");
    GridMestre->setGeometry(16, 44, 670, 160);
    GridMestre->hideColumn(ListaDAV::cId);
    for (const auto& [coluna, largura] : {std::pair{ListaDAV::cNumero, 100}, std::pair{ListaDAV::cDestinatario, 210},
                                          std::pair{ListaDAV::cCpfCnpj, 110}, std::pair{ListaDAV::cData, 80},
                                          std::pair{ListaDAV::cHora, 70}, std::pair{ListaDAV::cValor, 95}})
        GridMestre->setColumnWidth(coluna, largura);
    GridDetalhe = ListaDAV::Grade(this, CDSDetalhe, "GridDetalhe");
    GridDetalhe->setGeometry(16, 212, 670, 130);
    GridDetalhe->setColumnWidth(0, 320);
    for (int coluna : {1, 2, 3})
        GridDetalhe->setColumnWidth(coluna, 112);
    btnConfirma = new QPushButton(QStringLiteral("Confirma (F12)"), this);
    btnConfirma->setGeometry(440, 356, 120, 30);
    btnCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    btnCancela->setGeometry(566, 356, 120, 30);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setGeometry(314, 356, 120, 30);
    imgF12 = new QPushButton(this);
    imgEsc = new QPushButton(this);
    // Both pictures sit on the row of the buttons: F12 at x = 16 and Esc at 16 + 126 = 142. A
    // picture without its file is hidden but still uses up its place.
    int x = 16;
    for (const auto& [imagem, arquivo] : {std::pair{imgF12, "imgLayout\\Telas\\icons\\F12_confirma.png"},
                                          std::pair{imgEsc, "imgLayout\\Telas\\icons\\Esc_cancela.png"}}) {
        imagem->setFlat(true);
        // Without a focus policy a click on the picture leaves the keyboard focus where it was.
        imagem->setFocusPolicy(Qt::NoFocus);
        imagem->setGeometry(x, 356, 120, 30);
        x += 126;
        const QString caminho = Imagem(arquivo);
        imagem->setVisible(!caminho.isEmpty());
        if (!caminho.isEmpty()) {
            imagem->setIcon(QIcon(caminho));
            imagem->setIconSize(imagem->size());
        }
    }
    // Push buttons in a QDialog are auto-default, so Enter in Edit1 could click one of them and
    // close the form or print. Turning this off on all five prevents that.
    for (QPushButton* b : {btnConfirma, btnCancela, btnImprimir, imgF12, imgEsc})
        b->setAutoDefault(false);
    Liga(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    Liga(btnImprimir, &QPushButton::clicked, this, &TFCarregaDAV::btnImprimirClick);
    Liga(imgF12, &QPushButton::clicked, btnConfirma, &QPushButton::click);
    Liga(imgEsc, &QPushButton::clicked, btnCancela, &QPushButton::click);
    // The detail follows the current DAV.
    Liga(GridMestre->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Atual) { MudaLinha(Atual.isValid() ? Atual.row() : 0); });

    btnImprimir->setVisible(gConfiguracao.DAV_ECF == QLatin1String("SIM"));
    // Runs last: it needs both grids and the row-change connection in place.
    AbreMestre();
}

void TFCarregaDAV::AbreMestre()
{
    ListaDAV::Preenche(CDSMestre, QStringLiteral("SITUACAO = ? order by ID"), {QStringLiteral("P")});
    // Column 1 is used because the ID in column 0 is hidden.
    if (CDSMestre->rowCount() > 0)
        GridMestre->setCurrentIndex(CDSMestre->index(0, 1));
    // An empty list gives no row change, so the detail is set up here in that case too.
    MudaLinha(0);
}

void TFCarregaDAV::MudaLinha(int Linha)
{
    // Must be stored first: AbreDetalhe takes the row from LinhaAtual, not from a parameter.
    LinhaAtual = Linha;
    AbreDetalhe();
}

void TFCarregaDAV::AbreDetalhe()
{
    CDSDetalhe->removeRows(0, CDSDetalhe->rowCount());
    // With no DAVs, LinhaAtual is 0 and rowCount() is 0, so the detail stays empty and no query
    // runs.
    if (LinhaAtual >= CDSMestre->rowCount())
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    // Has the driver deliver decimals as text instead of double, so amounts reach Moeda without
    // binary rounding. It must be set before the query is executed.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // An item whose product is missing, or has no till description, is listed all the
    // same, with the DAV's own name of it (it is printed too).
    Executa(q,
            QStringLiteral("select coalesce(nullif(trim(P.DESCRICAO_PDV), ''), D.NOME_PRODUTO), D.QUANTIDADE, D.VALOR_UNITARIO, D.VALOR_TOTAL from DAV_DETALHE D "
                           "left join PRODUTO P on P.ID = D.ID_PRODUTO where D.ID_DAV_CABECALHO = ? "
                           "order by D.ITEM, D.ID"),
            {CDSMestre->index(LinhaAtual, 0).data().toInt()});
    while (q.next())
        CDSDetalhe->appendRow({new QStandardItem(Texto(q.value(0)).trimmed()),
                               Celula(FormatCurr(QStringLiteral("###,###,##0.000"), Moeda(q.value(1)))),
                               Celula(FormatCurr(MascaraValor, Moeda(q.value(2)))),
                               Celula(FormatCurr(MascaraValor, Moeda(q.value(3))))});
}

void TFCarregaDAV::Edit1Exit()
{
    // The comparison is of whole texts, not of numbers: "123" does not find "0000000123". Empty
    // text skips the search, so passing through the box gives no message.
    const QString numero = Edit1->text();
    if (numero.isEmpty())
        return;
    for (int l = 0; l < CDSMestre->rowCount(); ++l)
        if (CDSMestre->index(l, ListaDAV::cNumero).data().toString() == numero) {
            // Making the row current also reloads the detail and LinhaAtual, through the
            // currentRowChanged connection.
            GridMestre->setCurrentIndex(CDSMestre->index(l, ListaDAV::cNumero));
            return;
        }
    Dialogs::MostraMensagem(QStringLiteral("Dav não localizado!"));
}

void TFCarregaDAV::btnImprimirClick()
{
    // LinhaAtual is 0 even when the list is empty, so the row has to be checked before its ID is
    // read.
    if (LinhaAtual >= CDSMestre->rowCount())
        return;
    TDAVController::ImprimeDAV(CDSMestre->index(LinhaAtual, 0).data().toInt(), QStringLiteral("ORÇAMENTO"), true);
}

void TFCarregaDAV::keyPressEvent(QKeyEvent* Evento)
try {
    // Goes through the button so that key and click share one path. Escape is left to QDialog,
    // which rejects the form.
    if (Evento->key() == Qt::Key_F12) {
        btnConfirma->click();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TFCarregaDAV::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // ActivationChange comes both on gaining and on losing activation; only the gain counts. Each
    // return to this window therefore puts the focus in the master grid, ready for the arrow keys.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        JanelaVenda::AplicaCorJanelasInternas(*this);
        GridMestre->setFocus();
    }
} catch (...) {
    FalhaNaEntrada();
}

bool TFCarregaDAV::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // Leaving the box for another control of the screen (not a window switch).
    if (Objeto == Edit1 && Evento->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(Evento)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(Evento)->reason() != Qt::PopupFocusReason)
        Edit1Exit();
    // Edit1 still gets the event after the search, so it can finish its own focus handling.
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    // After a failure the event is reported as handled and goes no further.
    return true;
}
