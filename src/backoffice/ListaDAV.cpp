/*
 * Builds the seven-column model and grid for lists of DAVs and loads them from the back office. A
 * caller makes the model first, gives it to Grade, and calls Preenche whenever the rows must be
 * read again. The column order is shared by the header's enum, the titles and the select, so a
 * change to one has to be made in all three.
 */
#include "ListaDAV.h"

#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using ConsultaBanco::Texto;

// Dono becomes the Qt parent and deletes the model with itself; with a null one the caller must
// delete it.
QStandardItemModel* ListaDAV::Modelo(QObject* Dono)
{
    auto* m = new QStandardItemModel(0, 7, Dono);
    m->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Número"), QStringLiteral("Destinatário"),
                                  QStringLiteral("CPF/CNPJ"), QStringLiteral("Data"), QStringLiteral("Hora"),
                                  QStringLiteral("Valor")});
    return m;
}

QTableView* ListaDAV::Grade(QWidget* Dono, QStandardItemModel* Modelo, const char* Nome)
{
    auto* g = new QTableView(Dono);
    g->setObjectName(QLatin1String(Nome));
    // The model has to be set before the resize mode below, which needs the cDestinatario section
    // to exist. The view does not take ownership of it.
    g->setModel(Modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // The name takes what the other columns leave: "Valor", the last, is never cut by
    // the grid's edge or its scroll bar.
    g->horizontalHeader()->setSectionResizeMode(cDestinatario, QHeaderView::Stretch);
    return g;
}

// Condicao is joined to the SQL as it stands, so values belong in Valores, one for each
// placeholder and in the same order.
void ListaDAV::Preenche(QStandardItemModel* Modelo, const QString& Condicao, const QVariantList& Valores)
{
    // Emptied before the query runs, so a failure that raises leaves an empty list and not the old
    // rows.
    Modelo->removeRows(0, Modelo->rowCount());
    QSqlQuery q(ConsultaBanco::Balcao());
    // Must precede execution: it asks the driver for numerics as text, which keeps VALOR from
    // being rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
                                          "HORA_EMISSAO, VALOR from DAV_CABECALHO where ") +
                               Condicao,
                           Valores);
    while (q.next()) {
        auto* valor = new QStandardItem(FormatCurr(QStringLiteral("###,###,##0.00"), ConsultaBanco::Moeda(q.value(6))));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Modelo->appendRow({new QStandardItem(Texto(q.value(0))), new QStandardItem(Texto(q.value(1)).trimmed()),
                           new QStandardItem(Texto(q.value(2)).trimmed()), new QStandardItem(Texto(q.value(3)).trimmed()),
                           new QStandardItem(Texto(q.value(4))), new QStandardItem(Texto(q.value(5)).trimmed()), valor});
    }
}

// An empty result lets the caller tell a missing picture without testing the disk itself.
QString ListaDAV::Imagem(const char* Caminho)
{
    const QString arquivo = CaminhoLocal(QString::fromLatin1(Caminho));
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}
