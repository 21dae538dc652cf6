/*
 * Shows the cash withdrawals or top-ups of a date range from the local database, and lets the
 * operator reprint an entry or delete its back-office copy. ConsultaRetiradas rebuilds
 * cdsRetiradas from the dates and the checked radio button; deletion and reprint then work on the
 * grid's current row and read rbSangria again to know its kind. Clicking a radio button therefore
 * reloads at once, keeping rows and kind in step, while a changed date waits for the next query.
 */
#include "URetiradas.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Currency.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Formatacao.h"
#include "Globais.h"
#include "GradeConsulta.h"
#include "Relogio.h"
#include "ResumoCaixa.h"
#include "UDataModule.h"
#include "ULoginGerenteSupervisor.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"
#include "GlobalDaTela.h"
#include "UIntegrador.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

Q_LOGGING_CATEGORY(lcRetiradas, "pdv.payment.retiradas")

TFrmRetiradas::TFrmRetiradas(QWidget* Parent) : QDialog(Parent), cdsRetiradas(new QStandardItemModel(0, rtCOLUNAS, this))
{
    setObjectName(QStringLiteral("FrmRetiradas"));
    setWindowTitle(QStringLiteral("Consulta Retiradas / Despesas"));
    // CustomizeWindowHint drops the default title-bar buttons, so a close button is asked for but
    // no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(949, 417);
    // If the constructor throws, for instance in the query at its end, ~TFrmRetiradas does not
    // run; this local object is still destroyed.
    const TGlobalDaTela<TFrmRetiradas> global(FrmRetiradas, this);
    cdsRetiradas->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("DATA"), QStringLiteral("OPERADOR"),
                                             QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), QStringLiteral("VALOR")});
    Grade = new QTableView(this);
    Grade->setModel(cdsRetiradas);
    // Hidden, not removed: ExcluiLancamento reads the ID from this column.
    Grade->setColumnHidden(rtID, true);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    AplicaCoresGrade(*Grade);
    // The focused grid gets key presses before the dialog, so Del has to be caught here.
    Grade->installEventFilter(this);
    auto* reimprime = new QAction(QStringLiteral("Reimprimir Lançamento"), Grade);
    Liga(reimprime, &QAction::triggered, this, &TFrmRetiradas::ReimprimirLancamento1Click);
    // With this policy Qt builds the context menu from the grid's own actions, so no handler is
    // needed.
    Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    Grade->addAction(reimprime);
    lblRegistros = new QLabel(this);
    dtInicial = new QDateEdit(Hoje(), this);
    dtFinal = new QDateEdit(Hoje(), this);
    for (QDateEdit* d : {dtInicial, dtFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* filtro = new QGroupBox(QStringLiteral("Filtro"), this);
    rbSangria = new QRadioButton(QStringLiteral("Sangria"), filtro);
    rbSuprimento = new QRadioButton(QStringLiteral("Suprimento"), filtro);
    rbSangria->setChecked(true);
    auto* f = new QHBoxLayout(filtro);
    f->addWidget(rbSangria);
    f->addWidget(rbSuprimento);
    botaoConsulta = new QPushButton(QStringLiteral("Consulta"), this);
    // clicked, unlike toggled, does not fire for setChecked above, and one click gives one query
    // although both buttons change state.
    for (QRadioButton* r : {rbSangria, rbSuprimento})
        Liga(r, &QRadioButton::clicked, this, &TFrmRetiradas::ConsultaRetiradas);
    Liga(botaoConsulta, &QPushButton::clicked, this, &TFrmRetiradas::ConsultaRetiradas);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Data Inical"), this), 0, 0);
    g->addWidget(dtInicial, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 1);
    g->addWidget(dtFinal, 1, 1);
    g->addWidget(filtro, 0, 2, 2, 1);
    g->addWidget(botaoConsulta, 1, 3);
    g->addWidget(Grade, 2, 0, 1, 4);
    g->addWidget(lblRegistros, 3, 0, 1, 4);
    // Last, because it reads the dates and the radio button and fills the grid and the label.
    ConsultaRetiradas();
}

TFrmRetiradas::~TFrmRetiradas()
{
    if (FrmRetiradas == this)
        FrmRetiradas = nullptr;
}

void TFrmRetiradas::ConsultaRetiradas()
{
    // removeRows keeps the column headings, which clear() would drop.
    cdsRetiradas->removeRows(0, cdsRetiradas->rowCount());
    QSqlQuery q(ConsultaBanco::Local());
    // Set before the query runs: drivers that support it then fetch numbers as text, so VALOR is
    // not rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Both statements return the same five columns in the order of the rt enum, which the loop
    // below relies on. The range includes both dates, a start after the end finds nothing, and the
    // inner joins leave out entries whose movement or operator is absent.
    ConsultaBanco::Executa(
        q,
        rbSangria->isChecked()
            ? QStringLiteral("select S.ID, S.DATA_SANGRIA, O.LOGIN, S.DESCRICAO, S.VALOR from ECF_SANGRIA S "
                             "join ECF_MOVIMENTO M on M.ID = S.ID_ECF_MOVIMENTO join ECF_OPERADOR O on O.ID = M.ID_ECF_OPERADOR "
                             "where S.DATA_SANGRIA between ? and ? order by S.DATA_SANGRIA, S.DESCRICAO")
            : QStringLiteral("select S.ID, S.DATA_SUPRIMENTO, O.LOGIN, S.DESCRICAO, S.VALOR from ECF_SUPRIMENTO S "
                             "join ECF_MOVIMENTO M on M.ID = S.ID_ECF_MOVIMENTO join ECF_OPERADOR O on O.ID = M.ID_ECF_OPERADOR "
                             "where S.DATA_SUPRIMENTO between ? and ? order by S.DATA_SUPRIMENTO, S.DESCRICAO"),
        {dtInicial->date(), dtFinal->date()});
    while (q.next()) {
        const Currency valor = ConsultaBanco::Moeda(q.value(4));
        QList<QStandardItem*> linha{new QStandardItem(q.value(0).toString()),
                                    new QStandardItem(ConsultaBanco::Texto(q.value(1))),
                                    new QStandardItem(q.value(2).toString()), new QStandardItem(q.value(3).toString()),
                                    new QStandardItem(FormatCurr(QStringLiteral("#,##0.00"), valor))};
        // The display text is for reading; the unformatted amount stays available under UserRole.
        linha[rtVALOR]->setData(valor.Raw(), Qt::UserRole);
        linha[rtVALOR]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cdsRetiradas->appendRow(linha);
    }
    // Also makes row 0 current, so Del and the reprint have a target straight after loading.
    if (cdsRetiradas->rowCount() > 0)
        Grade->selectRow(0);
    lblRegistros->setText(QString::number(cdsRetiradas->rowCount()) + QStringLiteral(" - Registros Encontrados..."));
}

void TFrmRetiradas::ExcluiLancamento()
{
    if (Dialogs::Mensagem(QStringLiteral("Deseja Realmente Excluír este lançamento ?"), Dialogs::TituloAviso,
                          Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
        return;
    const QModelIndex atual = Grade->currentIndex();
    if (cdsRetiradas->rowCount() == 0 || !atual.isValid())
        return;
    {
        // The manager's or supervisor's rights do not stay behind.
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        // Both are required: an accepted dialog without LoginOK still stops the deletion.
        if (Dialogs::Executa(login) != QDialog::Accepted || !login.LoginOK)
            return;
    }
    if (!FDataModule->ConectaBalcao()) {
        Dialogs::Erro(QStringLiteral("Não foi possível conectar ao Balcão, tente mais tarde!"));
        return;
    }
    const int id = cdsRetiradas->index(atual.row(), rtID).data().toInt();
    // Only the entry's own rows: its kind, this till, its receipt's printer and COO.
    try {
        CopiaParaRetaguarda::ExcluiLancamento(ConsultaBanco::Local(), ConsultaBanco::Balcao(), rbSangria->isChecked(), id,
                                              TParamIntegracao().NumeroECF());
    } catch (const std::exception& e) {
        // The failure is logged and shown, and returning afterwards leaves the list as it was.
        qCWarning(lcRetiradas) << "ExcluiLancamento:" << e.what();
        Dialogs::Erro(QStringLiteral("Não foi possível excluir o lançamento na retaguarda: ") + QString::fromUtf8(e.what()));
        return;
    }
    ConsultaRetiradas();
}

void TFrmRetiradas::ReimprimirLancamento1Click()
{
    const QModelIndex atual = Grade->currentIndex();
    if (cdsRetiradas->rowCount() == 0 || !atual.isValid())
        return;
    // Takes the text as the grid shows it, so date and amount print in the same format.
    const auto campo = [this, &atual](int Coluna) { return cdsRetiradas->index(atual.row(), Coluna).data().toString(); };
    const QString tracos(47, u'-');
    const QStringList linhas{
        tracos,
        rbSangria->isChecked() ? QStringLiteral("               SANGRIA DO CAIXA               ")
                               : QStringLiteral("              SUPRIMENTO DO CAIXA             "),
        tracos,
        QStringLiteral("Data.: ") + campo(rtDATA),
        QStringLiteral("Operador.: ") + campo(rtNOME),
        QStringLiteral("Descricao.: ") + campo(rtDESCRICAO),
        QStringLiteral("Valor.: ") + campo(rtVALOR),
        tracos};
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.AbreRelatorioGerencial(gConfiguracao.GerencialX);
    // Lines are cut to 47 characters, the width of the rules: "Descricao.: " takes 12, which
    // leaves 35 for the description.
    QStringList cortadas;
    for (const QString& l : linhas)
        cortadas << l.left(47);
    // Added after the cutting, these five blank lines feed the paper past the last rule.
    for (int i = 0; i < 5; ++i)
        cortadas << ResumoCaixa::LinhaEmBranco;
    ResumoCaixa::Imprime(ecf, cortadas);
    ecf.FechaRelatorio();
}

bool TFrmRetiradas::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == Grade && Evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_Delete) {
        ExcluiLancamento();
        // Consumes the key, so neither the table nor the dialog sees it.
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    // An exception must not leave a Qt event handler, so it ends here and the event counts as
    // handled.
    FalhaNaEntrada();
    return true;
}

void TFrmRetiradas::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
