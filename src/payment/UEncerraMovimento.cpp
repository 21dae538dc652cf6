/*
 * Runs the screen that closes the open cash movement. The constructor loads that movement into the
 * global gMovimentoFechamento and fills the labels, the payment types and the declared amounts,
 * which are written to and deleted from the database at once as the operator edits them. Confirma
 * checks the two users and hands over to Encerra, which closes the movement, reads it back and
 * prints the report. Closing goes through reject() into done(), which does nothing until
 * FPodeFechar is set, so each path that ends the screen sets that flag first. While
 * gAbreNovoMovimento holds, done() offers the opening screen before the dialog ends.
 */
#include "UEncerraMovimento.h"

#include "Aplicacao.h"
#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "FechamentoController.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "OperadorController.h"
#include "OperadorVO.h"
#include "ResumoCaixa.h"
#include "TipoPagamentoController.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UIniciaMovimento.h"
#include "UPAF.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

namespace {

// There is no layout to size these labels, so each one is fitted to its text here. Labels whose
// text is data get a fixed width afterwards.
QLabel* Rotulo(QWidget* Pai, const QString& Texto, int X, int Y)
{
    auto* l = new QLabel(Texto, Pai);
    l->move(X, Y);
    l->adjustSize();
    return l;
}

}  // namespace

TFEncerraMovimento::TFEncerraMovimento(QWidget* Parent)
    : QDialog(Parent), CDSResumo(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("FEncerraMovimento"));
    setWindowTitle(QStringLiteral("Encerra Movimento de Caixa"));
    // CustomizeWindowHint keeps just the title bar parts named here, so there is no close button.
    // Other close requests from the window system still reach closeEvent.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // The declared amounts sit below the identification and the passwords, inside the
    // window, so that the operator can type the counted amounts.
    setFixedSize(878, 500);
    // Both flags are reset for this run of the screen: done() reads the first to decide whether to
    // offer the opening and the second to choose the modal result.
    gAbreNovoMovimento = true;
    gMovimentoEncerrado = false;
    // With no open movement this becomes an empty one with Id 0, and the labels and the grid are
    // filled from that.
    gMovimentoFechamento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
    const TMovimentoVO& m = gMovimentoFechamento;

    auto* dados = new QGroupBox(this);
    dados->setGeometry(8, 8, 430, 150);
    Rotulo(dados, QStringLiteral("Turno:"), 10, 15);
    Rotulo(dados, QStringLiteral("Terminal:"), 10, 45);
    Rotulo(dados, QStringLiteral("Operador:"), 10, 75);
    Rotulo(dados, QStringLiteral("Impressora:"), 10, 105);
    lblTurno = Rotulo(dados, m.DescricaoTurno, 100, 15);
    lblTerminal = Rotulo(dados, m.NomeCaixa, 100, 45);
    lblOperador = Rotulo(dados, m.LoginOperador, 100, 75);
    lblImpressora = Rotulo(dados, m.IdentificacaoImpressora, 100, 105);
    // Starting at x = 100, a width of 320 ends at 420, inside the 430 of the group box.
    for (QLabel* l : {lblTurno, lblTerminal, lblOperador, lblImpressora})
        l->setFixedWidth(320);

    Rotulo(this, QStringLiteral("Senha Operador:"), 450, 15);
    editSenhaOperador = new QLineEdit(this);
    editSenhaOperador->setGeometry(450, 35, 200, 24);
    Rotulo(this, QStringLiteral("Usuário:"), 450, 70);
    editLoginGerente = new QLineEdit(this);
    editLoginGerente->setGeometry(450, 90, 200, 24);
    JanelaVenda::Maiusculas(editLoginGerente);
    Rotulo(this, QStringLiteral("Senha:"), 660, 70);
    editSenhaGerente = new QLineEdit(this);
    editSenhaGerente->setGeometry(660, 90, 200, 24);
    for (QLineEdit* e : {editSenhaOperador, editLoginGerente, editSenhaGerente})
        e->setMaxLength(20);
    for (QLineEdit* e : {editSenhaOperador, editSenhaGerente})
        e->setEchoMode(QLineEdit::Password);
    botaoConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    botaoConfirma->setGeometry(540, 180, 150, 40);
    botaoCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    botaoCancela->setGeometry(710, 180, 150, 40);
    Liga(botaoConfirma, &QPushButton::clicked, this, &TFEncerraMovimento::Confirma);
    Liga(botaoCancela, &QPushButton::clicked, this, &TFEncerraMovimento::Cancela);

    // The declared amounts: the counted amount of each payment type, after the passwords
    // in the tab order; Enter in "Valor" adds the amount.
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("painelDeclarados"));
    painel->setGeometry(0, 242, 878, 250);
    QLabel* rotuloTipo = Rotulo(painel, QStringLiteral("&Tipo de Documento"), 8, 0);
    cmbTipoPagamento = new QComboBox(painel);
    rotuloTipo->setBuddy(cmbTipoPagamento);
    cmbTipoPagamento->setEditable(false);
    cmbTipoPagamento->setGeometry(8, 20, 250, 24);
    QLabel* rotuloValor = Rotulo(painel, QStringLiteral("&Valor"), 270, 0);
    editValor = new QLineEdit(painel);
    rotuloValor->setBuddy(editValor);
    editValor->setGeometry(270, 20, 120, 24);
    editValor->setAlignment(Qt::AlignRight);
    Rotulo(painel, QStringLiteral("Total "), 400, 0);
    editTotal = new QLineEdit(painel);
    editTotal->setGeometry(400, 20, 120, 24);
    editTotal->setReadOnly(true);
    editTotal->setAlignment(Qt::AlignRight);
    botaoAdiciona = new QPushButton(QStringLiteral("+"), painel);
    botaoAdiciona->setGeometry(530, 20, 30, 24);
    botaoRemove = new QPushButton(QStringLiteral("-"), painel);
    botaoRemove->setGeometry(565, 20, 30, 24);
    Liga(botaoAdiciona, &QPushButton::clicked, this, &TFEncerraMovimento::AdicionaFechamento);
    Liga(botaoRemove, &QPushButton::clicked, this, &TFEncerraMovimento::RemoveFechamento);
    Liga(editValor, &QLineEdit::editingFinished, this, &TFEncerraMovimento::editValorExit);
    GridFechamento = new QTableWidget(0, 3, painel);
    GridFechamento->setGeometry(8, 50, 590, 190);
    GridFechamento->setHorizontalHeaderLabels({QStringLiteral("Tipo Pagamento"), QStringLiteral("Valor"), QStringLiteral("ID")});
    // The row's database ID travels in this hidden column; RemoveFechamento and the FAnteriores
    // loop below read it back from there.
    GridFechamento->setColumnHidden(2, true);
    GridFechamento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFechamento->setSelectionBehavior(QAbstractItemView::SelectRows);

    setTabOrder(editSenhaOperador, editLoginGerente);
    setTabOrder(editLoginGerente, editSenhaGerente);
    setTabOrder(editSenhaGerente, botaoConfirma);
    setTabOrder(botaoConfirma, botaoCancela);
    setTabOrder(botaoCancela, cmbTipoPagamento);
    setTabOrder(cmbTipoPagamento, editValor);
    setTabOrder(editValor, botaoAdiciona);
    setTabOrder(botaoAdiciona, botaoRemove);
    setTabOrder(botaoRemove, GridFechamento);

    // The model is prepared once, before any report; ImprimeFechamento later fills it through
    // Monta and passes it on to Resumo and Contagem.
    ResumoCaixa::PreparaModelo(*CDSResumo);
    AtualizaFechamento();
    // Must follow AtualizaFechamento, because the IDs are taken from the grid it has just filled.
    // Rows added later are not entered, so a second amount of the same type typed in this session
    // is added beside the first.
    for (int l = 0; l < GridFechamento->rowCount(); ++l)
        FAnteriores.insert(GridFechamento->item(l, 0)->text(), GridFechamento->item(l, 2)->text().toInt());
    // If the types cannot be read the list stays empty, and AdicionaFechamento then refuses to add
    // since no type is selected.
    for (const TTipoPagamentoVO& t : TTipoPagamentoController::TabelaTipoPagamento().value_or(QList<TTipoPagamentoVO>()))
        cmbTipoPagamento->addItem(t.Descricao);
    if (cmbTipoPagamento->count() > 0)
        cmbTipoPagamento->setCurrentIndex(0);
}

TFEncerraMovimento::~TFEncerraMovimento() = default;

void TFEncerraMovimento::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    // ActivationChange also arrives when the window loses activation, hence the second test. The
    // focus returns to the operator's password on every activation, including the return from a
    // message box.
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        JanelaVenda::AplicaCorJanelasInternas(*this);
        editSenhaOperador->setFocus();
    }
} catch (...) {
    FalhaNaEntrada();
}

// Rebuilds the grid and the total from the table instead of patching them, so both show what is
// stored. It runs after each successful insert, replacement or deletion. If the query fails, the
// grid stays empty and the total shows zero.
void TFEncerraMovimento::AtualizaFechamento()
{
    GridFechamento->setRowCount(0);
    Currency total;
    QSqlQuery q(FDataModule->Conexao());
    // Makes the driver deliver numbers as text, so Currency::FromString reads the digits without a
    // detour through floating point. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("select ID, TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO where ID_ECF_MOVIMENTO = ? order by ID"));
    q.addBindValue(gMovimentoFechamento.Id);
    if (q.exec()) {
        while (q.next()) {
            const Currency valor = Currency::FromString(q.value(2).toString());
            // Rows of 100.00 and 50.50 leave 150.50 here, the amount shown in editTotal.
            total += valor;
            const int l = GridFechamento->rowCount();
            GridFechamento->insertRow(l);
            GridFechamento->setItem(l, 0, new QTableWidgetItem(q.value(1).toString()));
            auto* v = new QTableWidgetItem(FormatCurr(QStringLiteral("###,##0.00"), valor));
            v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridFechamento->setItem(l, 1, v);
            GridFechamento->setItem(l, 2, new QTableWidgetItem(q.value(0).toString()));
        }
    }
    // Gives RemoveFechamento a current row straight away; with an empty grid currentRow() stays -1
    // and nothing is deleted.
    if (GridFechamento->rowCount() > 0)
        GridFechamento->setCurrentCell(0, 0);
    editTotal->setText(FormatCurr(QStringLiteral(",0.00"), total));
}

void TFEncerraMovimento::AdicionaFechamento()
{
    if (cmbTipoPagamento->currentText().trimmed().isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Informe uma forma de Pagamento Válida!"));
        cmbTipoPagamento->setFocus();
        return;
    }
    // Text that is no amount falls back to zero, so the next test refuses empty, unreadable, zero
    // and negative input alike.
    const Currency valor = MoedaDigitadaDef(editValor->text(), Currency());
    if (valor <= Currency()) {
        Dialogs::Informacao(QStringLiteral("Informe um Valor Válido!"));
        editValor->setFocus();
        return;
    }
    TFechamentoVO f;
    f.IdMovimento = gMovimentoFechamento.Id;
    f.TipoPagamento = cmbTipoPagamento->currentText();
    f.Valor = valor;
    // The lookup matches the type's description exactly: the stored TIPO_PAGAMENTO text against
    // the text in the combo box.
    const QList<int> anteriores = FAnteriores.values(f.TipoPagamento);
    // Suppose the movement held rows 7 and 9 of one type when the screen opened. The first amount
    // typed for that type replaces both; the IDs are then forgotten, so the next amount of that
    // type is inserted as a further row.
    if (anteriores.isEmpty() ? TFechamentoController::GravaFechamento(f)
                             : TFechamentoController::SubstituiFechamento(f, anteriores)) {
        // Done only after a successful store: after a failure the old IDs remain, and the next
        // attempt still replaces those rows.
        FAnteriores.remove(f.TipoPagamento);
        AtualizaFechamento();
    }
    editValor->clear();
    cmbTipoPagamento->setFocus();
}

void TFEncerraMovimento::RemoveFechamento()
{
    const int l = GridFechamento->currentRow();
    if (l >= 0 && GridFechamento->item(l, 2) && TFechamentoController::ExcluiFechamento(GridFechamento->item(l, 2)->text().toInt())) {
        // Only this ID is dropped, and other earlier rows of the type remain to be replaced. It
        // must precede AtualizaFechamento, which destroys the grid items read here.
        FAnteriores.remove(GridFechamento->item(l, 0)->text(), GridFechamento->item(l, 2)->text().toInt());
        AtualizaFechamento();
    }
    cmbTipoPagamento->setFocus();
}

// An empty, unreadable or zero amount means the operator has finished declaring, so the focus goes
// to the operator's password. Any other amount leaves the focus alone.
void TFEncerraMovimento::editValorExit()
{
    // After the focus change that left the field (Tab would otherwise take the focus
    // on to the next control).
    if (MoedaDigitadaDef(editValor->text(), Currency()) == Currency())
        QTimer::singleShot(0, editSenhaOperador, Protegido([this] { editSenhaOperador->setFocus(); }));
}

void TFEncerraMovimento::Confirma()
{
    TOperadorVO operador, gerente;
    try {
        // The lookups leave the rights of the users checked: the current ones stay.
        TDireitosOperador direitos;
        // The login comes from the movement, so only the password of the operator who holds it is
        // accepted, not that of another user.
        operador = TOperadorController::ConsultaUsuario(gMovimentoFechamento.LoginOperador, editSenhaOperador->text());
        if (operador.Id == 0) {
            Dialogs::Informacao(QStringLiteral("Operador: dados incorretos."));
            editSenhaOperador->setFocus();
            return;
        }
        gerente = TOperadorController::ConsultaUsuario(editLoginGerente->text(), editSenhaGerente->text());
    } catch (...) {
        Dialogs::Erro(TAplicacao::MensagemDe(std::current_exception()));
        // FPodeFechar is still false here, so the screen stays open after the error.
        gAbreNovoMovimento = false;
        return;
    }
    // An Id of 0 means the login and password matched nobody. Levels "G" and "S" pass; the message
    // tells a wrong login from an insufficient level.
    if (gerente.Id == 0 || (gerente.Nivel != QLatin1String("G") && gerente.Nivel != QLatin1String("S"))) {
        Dialogs::Informacao(gerente.Id == 0 ? QStringLiteral("Gerente ou Supervisor: dados incorretos.")
                                            : QStringLiteral("Gerente ou Supervisor: nível de acesso incorreto."));
        editLoginGerente->setFocus();
        return;
    }
    Encerra(QStringLiteral("dd/mm/yyyy"));
}

void TFEncerraMovimento::ConfirmaF() { Encerra(QStringLiteral("yyyy-mm-dd")); }

// Stamps, closes, reads back and prints, in that order, so the report shows the stored movement
// and not the copy in memory. The date format is the one thing in which Confirma and ConfirmaF
// differ here.
void TFEncerraMovimento::Encerra(const QString& FormatoData)
{
    // Kept apart because the read-back below may replace the global with an empty movement, and
    // the catch block still needs the number to look the row up.
    const int id = gMovimentoFechamento.Id;
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        gMovimentoFechamento.DataFechamento = FormatDateTime(FormatoData, ecf.DataHora());
        gMovimentoFechamento.HoraFechamento = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
        gMovimentoFechamento.Status = QStringLiteral("F");
        TMovimentoController::EncerraMovimento(gMovimentoFechamento);
        gMovimentoFechamento = TMovimentoController::VerificaMovimento(id).value_or(TMovimentoVO());
        ImprimeFechamento();
    } catch (...) {
        Dialogs::Erro(TAplicacao::MensagemDe(std::current_exception()));
        // A movement closed before the failure stays closed: the screen goes on as closed.
        const TMovimentoVO fechado = TMovimentoController::VerificaMovimento(id).value_or(TMovimentoVO());
        // The lookup separates the two kinds of failure. If the closing itself failed, no closed
        // row is found and the screen stays open; if, say, the printer failed afterwards, the row
        // is found and the normal ending follows.
        if (fechado.Id == 0) {
            gAbreNovoMovimento = false;
            return;
        }
        gMovimentoFechamento = fechado;
    }
    gMovimento = gMovimentoFechamento;
    Dialogs::Informacao(QStringLiteral("Movimento encerrado com sucesso."));
    gMovimentoEncerrado = true;
    // Has to come before reject(), which would otherwise be stopped in done(). The result is still
    // Accepted, because done() takes it from gMovimentoEncerrado.
    FPodeFechar = true;
    reject();
}

void TFEncerraMovimento::ImprimeFechamento()
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const TMovimentoVO& m = gMovimentoFechamento;
    ecf.AbreRelatorioGerencial(gConfiguracao.GerencialX);
    // The report's start time, which its non-fiscal document record carries.
    gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
    // Monta fills CDSResumo and returns the amount that Resumo needs, so it must run before the
    // lines below are put together.
    const Currency dinheiro = ResumoCaixa::Monta(*CDSResumo, m.Id);
    QStringList linhas = ResumoCaixa::Cabecalho(m, QStringLiteral("             FECHAMENTO DE CAIXA                "));
    linhas << ResumoCaixa::Totais(m) << ResumoCaixa::Resumo(*CDSResumo, dinheiro, m)
           << ResumoCaixa::Contagem(*CDSResumo, m);
    // Blank lines leave room to sign above each rule. The literals are padded to a width of 48
    // characters, which centres them on the paper.
    for (int i = 0; i < 4; ++i)
        linhas << ResumoCaixa::LinhaEmBranco;
    linhas << QStringLiteral("    ________________________________________    ")
           << QStringLiteral("                 VISTO DO CAIXA                 ");
    for (int i = 0; i < 3; ++i)
        linhas << ResumoCaixa::LinhaEmBranco;
    linhas << QStringLiteral("    ________________________________________    ")
           << QStringLiteral("               VISTO DO SUPERVISOR              ");
    ResumoCaixa::Imprime(ecf, linhas);
    ecf.FechaRelatorio();
    // Recorded after the report has been closed; gHoraUltimoRelatorio must already hold this
    // report's time.
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
    QCoreApplication::processEvents();
}

void TFEncerraMovimento::Cancela()
{
    FPodeFechar = true;
    gAbreNovoMovimento = false;
    reject();
}

// Unlike Cancela, this leaves gAbreNovoMovimento as it is, so done() may still offer the opening
// screen.
void TFEncerraMovimento::BitBtn1Click()
{
    FPodeFechar = true;
    reject();
}

void TFEncerraMovimento::closeEvent(QCloseEvent* Evento)
try {
    // Refuses close requests from the window system until one of the ending paths has set
    // FPodeFechar.
    if (!FPodeFechar) {
        Evento->ignore();
        return;
    }
    QDialog::closeEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// Both accept() and reject() end here. The code passed in is ignored, and the result depends on
// whether the movement was closed.
void TFEncerraMovimento::done(int Resultado)
try {
    Q_UNUSED(Resultado);
    // FFechando keeps a second call, made while the first is still running, from offering the
    // opening screen twice.
    if (!FPodeFechar || FFechando)
        return;
    FFechando = true;
    if (gAbreNovoMovimento) {
        // The next movement is offered. Declining it does not end the program: the till
        // stays closed ("CAIXA FECHADO") and offers the opening again at the next sale.
        TFIniciaMovimento abertura(this);
        Dialogs::Executa(abertura);
    }
    if (FCaixa)
        FCaixa->TELALOGIN = 0;
    QDialog::done(gMovimentoEncerrado ? QDialog::Accepted : QDialog::Rejected);
} catch (...) {
    FalhaNaEntrada();
}

void TFEncerraMovimento::keyPressEvent(QKeyEvent* Evento)
try {
    switch (Evento->key()) {
    case Qt::Key_F12:
        Confirma();
        return;
    case Qt::Key_Escape:
        botaoCancela->click();
        return;
    // Enter is handled here so that QDialog does not press its default button. In a filled amount
    // field it adds the amount; elsewhere it moves on like Tab.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editValor->hasFocus() && !editValor->text().trimmed().isEmpty()) {
            AdicionaFechamento();
            return;
        }
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(Evento);
    }
} catch (...) {
    FalhaNaEntrada();
}
