/*
 * Fills a small list from one grouped query over the open order lines and passes the chosen table
 * on through a global. The constructor builds the widgets and the model, registers the window in
 * FrmConsMesa and then loads the rows. A double click stores the table number as text in
 * gMesaConsulta and only afterwards sets the map's check box, so the number is ready when the map
 * reacts.
 */
#include "UConsMesa.h"

#include "ConsultaBanco.h"
#include "Currency.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeMesa.h"
#include "UMesas.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

TFrmConsMesa::TFrmConsMesa(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmConsMesa"));
    setWindowTitle(QStringLiteral("Consulta de Mesas Ocupadas"));
    setFixedSize(289, 536);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    auto* cabecalho = new QLabel(QStringLiteral("Mesas Ocupadas"), this);
    cabecalho->setAlignment(Qt::AlignCenter);
    cabecalho->setStyleSheet(QStringLiteral("background: #1f3b5a; color: white; font: bold 14pt; padding: 8px;"));
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    cdsMesa = new QStandardItemModel(0, 2, this);
    cdsMesa->setHorizontalHeaderLabels({QStringLiteral("MESA"), QStringLiteral("VALOR")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    GradeMesa::Prepara(DBGrid1, cdsMesa);
    DBGrid1->setItemDelegate(new TLinhasAlternadas(gRetGRID, DBGrid1));
    auto* l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addWidget(DBGrid1);
    l->addWidget(Panel1);
    Liga(DBGrid1, &QTableView::doubleClicked, this, &TFrmConsMesa::DBGrid1DblClick);
    const TGlobalDaTela<TFrmConsMesa> global(FrmConsMesa, this);
    // Comes last because it writes to the model, the grid and the count label, which must all
    // exist.
    CarregaMesasOcupadas();
}

TFrmConsMesa::~TFrmConsMesa()
{
    // Cleared only if it still points here, so destroying an older window does not unregister a
    // newer one.
    if (FrmConsMesa == this)
        FrmConsMesa = nullptr;
}

void TFrmConsMesa::CarregaMesasOcupadas()
{
    cdsMesa->removeRows(0, cdsMesa->rowCount());
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // One row per table. The sum covers TOTAL alone, so surcharges kept in ACRESCIMO are not part
    // of the value shown.
    ConsultaBanco::Executa(q, QStringLiteral("select MESA, sum(TOTAL) as TOTAL from TBCOMANDA_DETALHE where STATUS = 'A' "
                                             "group by MESA order by MESA"));
    while (q.next()) {
        auto* mesa = new QStandardItem(QString::number(q.value(0).toInt()));
        mesa->setData(q.value(0).toInt(), Qt::UserRole);
        mesa->setTextAlignment(Qt::AlignCenter);
        cdsMesa->appendRow({mesa, GradeMesa::CelulaMoeda(ConsultaBanco::Moeda(q.value(1)))});
    }
    // Selects the first table so that there is a current row from the start; with no occupied
    // tables nothing is selected.
    if (cdsMesa->rowCount() > 0)
        DBGrid1->setCurrentIndex(cdsMesa->index(0, 0));
    Panel1->setText(QString::number(cdsMesa->rowCount()) + QStringLiteral(" - Registros Encontrados..."));
}

void TFrmConsMesa::DBGrid1DblClick()
{
    // Only sets the result and hides the dialog, so the grid and model can still be read below.
    done(QDialog::Accepted);
    const QModelIndex atual = DBGrid1->currentIndex();
    // Without a current row the global is emptied rather than left holding the table of an earlier
    // query.
    gMesaConsulta = atual.isValid() ? cdsMesa->item(atual.row(), 0)->text() : QString();
    hide();
    // A change of state emits the check box's signals inside this call, so gMesaConsulta has to be
    // set before it.
    if (FrmMesas)
        FrmMesas->CheckBox1->setChecked(true);
}
