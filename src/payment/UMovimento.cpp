/*
 * Lists the closed cash movements in a grid and reprints the closing report of the chosen one on
 * the fiscal printer. Each time the window is shown, the model is emptied and read again from the
 * local database. The grid's context menu leads to the reprint, which takes only the ID from the
 * current row and asks the controller for the movement's figures. The window registers itself in
 * FrmMovimento and withdraws when destroyed.
 */
#include "UMovimento.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "GradeConsulta.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "ResumoCaixa.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFrmMovimento::TFrmMovimento(QWidget* Parent) : QDialog(Parent), cdsMovimento(new QStandardItemModel(0, mvCOLUNAS, this))
{
    setObjectName(QStringLiteral("FrmMovimento"));
    setWindowTitle(QStringLiteral("Consulta Movimentos Fechados"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(406, 303);
    FrmMovimento = this;
    cdsMovimento->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("DATA"), QStringLiteral("OPERADOR"),
                                             QStringLiteral("STATUS"), QStringLiteral("HORAABERT"),
                                             QStringLiteral("HORAFECH"), QStringLiteral("DATAFEC")});
    Grade = new QTableView(this);
    Grade->setModel(cdsMovimento);
    // The hidden columns stay in the model; the reprint reads mvID from there.
    for (int c : {mvID, mvHORAABERT, mvHORAFECH, mvDATAFEC})
        Grade->setColumnHidden(c, true);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont titulo = Grade->horizontalHeader()->font();
    titulo.setBold(true);
    Grade->horizontalHeader()->setFont(titulo);
    Grade->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    AplicaCoresGrade(*Grade);
    auto* reimprime = new QAction(QStringLiteral("Reimprimir Fechamento"), Grade);
    Liga(reimprime, &QAction::triggered, this, &TFrmMovimento::ReimprimirFechamento1Click);
    // With ActionsContextMenu, Qt builds the right-click menu from the grid's own actions, so the
    // action must be added to Grade and not to the dialog.
    Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grade->addAction(reimprime);
    botaoFechar = new QPushButton(QStringLiteral("Fechar"), this);
    Liga(botaoFechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grade);
    layout->addWidget(botaoFechar, 0, Qt::AlignRight);
}

TFrmMovimento::~TFrmMovimento()
{
    // A newer window may have taken over the pointer; it is cleared only while it still refers to
    // this one.
    if (FrmMovimento == this)
        FrmMovimento = nullptr;
}

// An exception must not travel through Qt's event loop, so the whole handler is a try block that
// ends in FalhaNaEntrada.
void TFrmMovimento::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    CarregaMovimentos();
} catch (...) {
    FalhaNaEntrada();
}

// The inner join leaves out a movement whose operator has no row in ECF_OPERADOR. Movements opened
// on the same date come in no fixed order.
void TFrmMovimento::CarregaMovimentos()
{
    cdsMovimento->removeRows(0, cdsMovimento->rowCount());
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select M.ID, M.DATA_ABERTURA, O.LOGIN, M.HORA_ABERTURA, M.HORA_FECHAMENTO, "
                                             "M.DATA_FECHAMENTO from ECF_MOVIMENTO M "
                                             "join ECF_OPERADOR O on O.ID = M.ID_ECF_OPERADOR "
                                             "where M.STATUS_MOVIMENTO = 'F' order by M.DATA_ABERTURA"));
    while (q.next()) {
        QList<QStandardItem*> linha;
        // The values must follow the order of the mv enum. STATUS is a fixed text, as the query
        // returns only "F", so later values sit one column further on: q.value(3) goes to column
        // 4, mvHORAABERT.
        for (const QVariant& v : {q.value(0), q.value(1), q.value(2), QVariant(QStringLiteral("FECHADO")), q.value(3),
                                  q.value(4), q.value(5)})
            linha << new QStandardItem(ConsultaBanco::Texto(v));
        linha[mvSTATUS]->setTextAlignment(Qt::AlignCenter);
        cdsMovimento->appendRow(linha);
    }
    // Selecting the row also makes it current, so the reprint works without a click first.
    if (cdsMovimento->rowCount() > 0)
        Grade->selectRow(0);
}

void TFrmMovimento::ReimprimirFechamento1Click()
{
    // With an empty list there is no current row and nothing is asked or printed.
    const QModelIndex atual = Grade->currentIndex();
    if (!atual.isValid())
        return;
    const bool detalhada =
        Dialogs::InputBox(QStringLiteral("Selecione o Tipo de Emissão de Conferência..."),
                          QStringLiteral("1 - Detalhada (Com Produtos)\n2 - Resumida"), QStringLiteral("2")) ==
        QLatin1String("1");
    const int id = cdsMovimento->index(atual.row(), mvID).data().toInt();
    const TMovimentoVO m = TMovimentoController::EmiteConferencia(id).value_or(TMovimentoVO());
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // The management report is opened before ImprimeComResumo receives the lines: heading,
    // products if detailed, then totals.
    ecf.AbreRelatorioGerencial(gConfiguracao.GerencialX);
    QStringList linhas = ResumoCaixa::Cabecalho(m, QStringLiteral("             FECHAMENTO DO CAIXA                "));
    if (detalhada)
        linhas << ResumoCaixa::Produtos(m.Id);
    linhas << ResumoCaixa::Totais(m);
    ResumoCaixa::ImprimeComResumo(ecf, linhas, m, *FDataModule->CDSResumo, true);
}

void TFrmMovimento::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
