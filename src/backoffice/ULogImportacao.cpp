/*
 * Lists the rows of LOG_IMPORTACAO in a grid and lets the operator delete the current one or all
 * of them. The constructor builds the widgets and calls AbreLog, which fills the grid from the
 * database; both removal handlers call it again after a successful deletion, so the grid follows
 * the table. Confirming and cancelling both close through done, which turns the log indicator off
 * when the grid has no rows.
 */
#include "ULogImportacao.h"

#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Globais.h"
#include "LogImportacaoController.h"
#include "UDataModule.h"
#include "EntradaQt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTelaLog, "pdv.logimportacao.tela")

TFLogImportacao::TFLogImportacao(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FLogImportacao"));
    setWindowTitle(QStringLiteral("Log de Importação de Dados"));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Log do erros ocorridos durante a importação dos dados"), this);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    GridLog = new QTableWidget(0, 2, grupo);
    GridLog->setObjectName(QStringLiteral("GridLog"));
    GridLog->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Log do Erro")});
    GridLog->setColumnWidth(0, 70);
    GridLog->horizontalHeader()->setStretchLastSection(true);
    GridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since btnRemoverAtualClick acts on the current row alone.
    GridLog->setSelectionMode(QAbstractItemView::SingleSelection);
    layoutGrupo->addWidget(GridLog);
    layout->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    const auto botao = [&](const char* Nome, const QString& Texto) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nome));
        // Otherwise QDialog would let Enter press a button; keyPressEvent uses Enter to move the
        // focus.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnRemoverAtual = botao("btnRemoverAtual", QStringLiteral("&Remover Atual"));
    btnRemoverTodos = botao("btnRemoverTodos", QStringLiteral("Remover &Todos"));
    botoes->addStretch();
    botaoConfirma = botao("botaoConfirma", QStringLiteral("&Confirma (F12)"));
    botaoCancela = botao("botaoCancela", QStringLiteral("  Ca&ncela (ESC)"));
    layout->addLayout(botoes);
    Liga(btnRemoverAtual, &QPushButton::clicked, this, &TFLogImportacao::btnRemoverAtualClick);
    Liga(btnRemoverTodos, &QPushButton::clicked, this, &TFLogImportacao::btnRemoverTodosClick);
    // Removals are carried out at once, so cancelling does not undo them; the two buttons differ
    // just in the dialog's result.
    Liga(botaoConfirma, &QPushButton::clicked, this, &QDialog::accept);
    Liga(botaoCancela, &QPushButton::clicked, this, &QDialog::reject);
    AbreLog();
}

void TFLogImportacao::AbreLog()
{
    // Emptied first, because the loop appends and a reload would otherwise repeat the rows.
    GridLog->setRowCount(0);
    try {
        QSqlQuery q(FDataModule->Conexao());
        ConsultaBanco::Executa(q, QStringLiteral("select DATA_IMPORTACAO, ID, LOG_ERRO from LOG_IMPORTACAO"));
        while (q.next()) {
            const int linha = GridLog->rowCount();
            GridLog->insertRow(linha);
            auto* data = new QTableWidgetItem(ConsultaBanco::Texto(q.value(0)));
            // The row's ID travels hidden in the first column's item, where btnRemoverAtualClick
            // reads it back.
            data->setData(Qt::UserRole, q.value(1).toInt());
            GridLog->setItem(linha, 0, data);
            GridLog->setItem(linha, 1, new QTableWidgetItem(q.value(2).toString()));
        }
    } catch (const std::exception& e) {
        // Logged and not raised, so the dialog still opens; rows read before the failure stay in
        // the grid.
        qCWarning(lcTelaLog) << e.what();
    }
}

void TFLogImportacao::btnRemoverAtualClick()
{
    const int linha = GridLog->currentRow();
    // currentRow is -1 when no row is current; the tests run left to right, so nothing is deleted
    // then.
    if (linha >= 0 && GridLog->item(linha, 0) &&
        TLogImportacaoController::ExcluirLog(GridLog->item(linha, 0)->data(Qt::UserRole).toInt()))
        AbreLog();
    // The click moved the focus to the button; giving it back lets the operator pick another row
    // by keyboard.
    GridLog->setFocus();
}

void TFLogImportacao::btnRemoverTodosClick()
{
    if (Dialogs::Mensagem(QStringLiteral("Tem Certeza Que Deseja Excluir Todos os Registros de Log?"),
                          QStringLiteral("Exclusão de Registros"), Dialogs::icPergunta, Dialogs::btYesNo) !=
        Dialogs::mrYes)
        return;
    // When the controller reports failure, the grid stays as it was and no success message
    // appears.
    if (!TLogImportacaoController::ExcluirTodos())
        return;
    Dialogs::Informacao(QStringLiteral("Dados Excluídos com Sucesso!"));
    AbreLog();
    botaoConfirma->setFocus();
}

// The try covers the whole body because Qt does not support exceptions passing through its event
// handling.
void TFLogImportacao::done(int Resultado)
try {
    if (GridLog->rowCount() == 0)
        TLogImportacaoController::IndicadorLog(false);
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFLogImportacao::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        accept();
        return;
    }
    // Enter acts like Tab here and goes no further, so it does not close the dialog.
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // The other keys keep QDialog's handling, where Esc rejects and so also reaches done.
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
