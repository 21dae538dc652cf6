/*
 * Runs the screen that opens a cash movement from a shift, a starting fund and the logins of an
 * operator and a manager or supervisor. Confirma does the work: it refuses when a movement is
 * already open, checks both users and the printer, stores movement and fund in one transaction,
 * publishes the result in the globals and calls ImprimeAbertura. That method prints the opening
 * report and then tries a data import. TimerCArga can drive the same path with credentials from
 * ConfirmacaoAutomatica instead of typed ones. The date and time of the opening come from the
 * fiscal printer, not from the computer's clock.
 */
#include "UIniciaMovimento.h"

#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConfirmacaoAutomatica.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "OperadorController.h"
#include "OperadorVO.h"
#include "UCaixa.h"
#include "UCargaPDV.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UPAF.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

TFIniciaMovimento::TFIniciaMovimento(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FIniciaMovimento"));
    setWindowTitle(QStringLiteral("Inicia Movimento do Terminal de Caixa"));
    setFixedSize(703, 344);
    if (FCaixa)
        FCaixa->INICIAMOV = QStringLiteral("S");
    GridTurno = new QTableWidget(0, 4, this);
    GridTurno->setHorizontalHeaderLabels(
        {QStringLiteral("Descrição"), QStringLiteral("Hora Início"), QStringLiteral("Hora Fim"), QStringLiteral("ID")});
    GridTurno->setColumnHidden(3, true);
    GridTurno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTurno->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTurno->setAlternatingRowColors(true);
    QSqlQuery q(ConsultaBanco::Local());
    // The select order must match the grid's columns: Confirma reads the shift's ID from the
    // hidden column 3. If the query fails the grid stays empty.
    if (q.exec(QStringLiteral("select DESCRICAO, HORA_INICIO, HORA_FIM, ID from ECF_TURNO order by ID"))) {
        while (q.next()) {
            const int l = GridTurno->rowCount();
            GridTurno->insertRow(l);
            for (int c = 0; c < 4; ++c)
                GridTurno->setItem(l, c, new QTableWidgetItem(q.value(c).toString()));
        }
    }
    // Preselects the first shift, so confirming without touching the grid still has one.
    if (GridTurno->rowCount() > 0)
        GridTurno->selectRow(0);
    editValorSuprimento = new QLineEdit(QStringLiteral("0,00"), this);
    editValorSuprimento->setAlignment(Qt::AlignRight);
    // Logins are forced to upper case, while the passwords made by the next helper keep their
    // case.
    const auto login = [this] {
        auto* e = new QLineEdit(this);
        e->setMaxLength(20);
        JanelaVenda::Maiusculas(e);
        return e;
    };
    const auto senha = [this] {
        auto* e = new QLineEdit(this);
        e->setMaxLength(20);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    editLoginGerente = login();
    editSenhaGerente = senha();
    editLoginOperador = login();
    editSenhaOperador = senha();
    botaoConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    botaoCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    Liga(botaoConfirma, &QPushButton::clicked, this, [this] {
        if (!Confirma())
            QDialog::done(QDialog::Accepted);
    });
    Liga(botaoCancela, &QPushButton::clicked, this, &QDialog::reject);
    TimerCArga = new QTimer(this);
    // The timer is only set up here, not started.
    TimerCArga->setInterval(1000);
    Liga(TimerCArga, &QTimer::timeout, this, &TFIniciaMovimento::TimerCArgaTimer);
    auto* g = new QGridLayout(this);
    g->addWidget(GridTurno, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Fundo de Caixa (Suprimento):"), this), 1, 0);
    g->addWidget(editValorSuprimento, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Dados Operador"), this), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Login:"), this), 3, 0);
    g->addWidget(editLoginOperador, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Senha:"), this), 3, 2);
    g->addWidget(editSenhaOperador, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Login:"), this), 4, 0);
    g->addWidget(editLoginGerente, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Senha:"), this), 4, 2);
    g->addWidget(editSenhaGerente, 4, 3);
    g->addWidget(botaoConfirma, 5, 2);
    g->addWidget(botaoCancela, 5, 3);
    setTabOrder(editLoginGerente, editSenhaGerente);
    setTabOrder(editSenhaGerente, editLoginOperador);
    setTabOrder(editLoginOperador, editSenhaOperador);
    JanelaVenda::AplicaCorJanelasInternas(*this);
}

TFIniciaMovimento::~TFIniciaMovimento()
{
    // The global is cleared only if it points to this object, so a screen created elsewhere, such
    // as the one in TFEncerraMovimento::done, does not wipe the pointer to another one.
    if (FIniciaMovimento == this)
        FIniciaMovimento = nullptr;
}

// Returns false only when a login or an access level was refused. True means that reject() or
// accept() has been called, or that another confirmation is already running.
bool TFIniciaMovimento::Confirma()
{
    // One confirmation at a time, and none over an open movement.
    if (FConfirmando)
        return true;
    // Message boxes and processEvents() below let events through, so F12 or the timer could enter
    // this method again halfway.
    FConfirmando = true;
    // Its destructor clears the flag on every way out, exceptions included, and stops the timer so
    // that no automatic confirmation follows. It is created after the early return above, so a
    // nested call cannot clear the flag of the outer one.
    struct TFim {
        TFIniciaMovimento* Tela;
        ~TFim()
        {
            Tela->TimerCArga->stop();
            Tela->FConfirmando = false;
        }
    } fim{this};
    // A read that fails raises: it never opens a second movement.
    if (TMovimentoController::MovimentoAberto().Id != 0) {
        reject();
        return true;
    }
    TOperadorVO operador, gerente;
    {
        // The manager's check runs inside the operator's rights, which stay afterwards.
        operador = TOperadorController::ConsultaUsuario(editLoginOperador->text(), editSenhaOperador->text());
        // An Id of 0 means the login and password matched nobody.
        if (operador.Id == 0) {
            Dialogs::Informacao(QStringLiteral("Operador: dados incorretos."));
            editSenhaOperador->setFocus();
            return false;
        }
        // Declared after the operator's lookup on purpose: it covers the manager's lookup alone,
        // and its scope ends with this block.
        TDireitosOperador direitos;
        gerente = TOperadorController::ConsultaUsuario(editLoginGerente->text(), editSenhaGerente->text());
        if (gerente.Id == 0) {
            Dialogs::Informacao(QStringLiteral("Gerente ou Supervisor: dados incorretos."));
            editLoginGerente->setFocus();
            return false;
        }
        if (gerente.Nivel != QLatin1String("G") && gerente.Nivel != QLatin1String("S")) {
            Dialogs::Informacao(QStringLiteral("Gerente ou Supervisor: nível de acesso incorreto."));
            editLoginGerente->setFocus();
            return false;
        }
    }
    // The printer is checked before anything is stored, so a refusal here leaves no movement
    // behind.
    if (!UECF::EcfEstadoValido(2)) {
        Dialogs::Informacao(QStringLiteral("Não foi possível abrir o movimento!."));
        gEstadoTerminal = 3;
        reject();
        return true;
    }
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    TMovimentoVO m;
    // Without a current row the first one is taken. A selected row whose hidden cell holds 7 gives
    // IdTurno 7; an empty grid has no item and gives 0.
    const int linha = GridTurno->currentRow() >= 0 ? GridTurno->currentRow() : 0;
    m.IdTurno = GridTurno->item(linha, 3) ? GridTurno->item(linha, 3)->text().toInt() : 0;
    m.IdImpressora = gConfiguracao.IdImpressora;
    m.IdEmpresa = gConfiguracao.IdEmpresa;
    m.IdCaixa = gConfiguracao.IdCaixa;
    m.IdOperador = operador.Id;
    m.IdGerenteSupervisor = gerente.Id;
    m.DataAbertura = FormatDateTime(QStringLiteral("dd/mm/yyyy"), ecf.DataHora());
    m.HoraAbertura = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora());
    m.TotalSuprimento = MoedaDigitada(editValorSuprimento->text());
    m.Status = QStringLiteral("A");
    m.Sincronizado = QStringLiteral("N");
    {
        // The movement and its fund are stored together: a till that stops between the
        // two would reopen on a movement without its fund.
        ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
        FMovimento = std::make_unique<TMovimentoVO>(TMovimentoController::IniciaMovimento(m).value_or(TMovimentoVO()));
        bool gravado = FMovimento->Id != 0;
        // A fund of zero gets no record of its own, and the movement alone is then enough to
        // commit.
        if (gravado && m.TotalSuprimento != Currency()) {
            TSuprimentoVO s;
            s.IdMovimento = FMovimento->Id;
            s.DataSuprimento = FormatDateTime(QStringLiteral("yyyy-mm-dd"), ecf.DataHora());
            s.Valor = m.TotalSuprimento;
            // Takes over the result of the fund. If the movement was stored but the fund of 100.00
            // was not, the transaction is not confirmed and FMovimento is replaced by an empty
            // one, whose Id of 0 leads to the failure message below.
            gravado = TMovimentoController::Suprimento(s);
        }
        if (gravado)
            transacao.Confirma();
        else
            FMovimento = std::make_unique<TMovimentoVO>();
    }
    UPAF::GravaFlagNotaManual(QStringLiteral("Inicio"));
    if (FCaixa)
        FCaixa->MostraStatus(QStringLiteral("CAIXA ABERTO"));
    if (FMovimento->Id != 0) {
        Dialogs::Informacao(QStringLiteral("Movimento aberto com sucesso."));
        // The globals are set before ImprimeAbertura, so the new movement is already the current
        // one during the report and the import.
        gMovimento = *FMovimento;
        gIdOperador = gMovimento.IdOperador;
        gIdCaixa = gMovimento.IdCaixa;
        gIdMovimento = gMovimento.Id;
        ImprimeAbertura();
    } else {
        Dialogs::Informacao(QStringLiteral("Não foi possível abrir o movimento!."));
    }
    QCoreApplication::processEvents();
    // A successful opening answers OK.
    accept();
    return true;
}

// Reads the movement again first, since the report shows the till's name and the operator's login,
// which Confirma did not fill in. If the read finds nothing, the copy in hand is printed. The
// amount comes from the input field, which must therefore still hold what was stored.
void TFIniciaMovimento::ImprimeAbertura()
{
    *FMovimento = TMovimentoController::VerificaMovimento(FMovimento->Id, QStringLiteral("A")).value_or(*FMovimento);
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.AbreRelatorioGerencial(gConfiguracao.GerencialX);
    // Set one second ahead of the printer's clock: 08:59:59 is kept as 09:00:00. This is
    // QDateTime's own format, where minutes are "mm", not the "nn" of FormatDateTime.
    gHoraUltimoRelatorio = ecf.DataHora().addSecs(1).toString(QStringLiteral("hh:mm:ss"));
    // Text goes to the printer as code page 1252 bytes, so each line of text has to pass through
    // this helper.
    const auto linha = [&ecf](const QString& Texto) { ecf.LinhaRelatorioGerencial(CodificaPagina(Texto, 1252), 0); };
    const QString iguais(48, u'=');
    const TMovimentoVO& m = *FMovimento;
    linha(iguais);
    linha(QStringLiteral(" ABERTURA DE CAIXA "));
    ecf.PulaLinhas(1);
    linha(QStringLiteral("DATA DE ABERTURA  : ") + m.DataAbertura);
    linha(QStringLiteral("HORA DE ABERTURA  : ") + m.HoraAbertura);
    linha(m.NomeCaixa + QStringLiteral("  OPERADOR: ") + m.LoginOperador);
    linha(QStringLiteral("MOVIMENTO: ") + QString::number(m.Id));
    linha(iguais);
    ecf.PulaLinhas(1);
    linha(QStringLiteral("SUPRIMENTO...: ") + FormatCurr(QStringLiteral("##,###,##0.00"), MoedaDigitada(editValorSuprimento->text())));
    // Skipped lines leave room for the signature above the rule.
    ecf.PulaLinhas(3);
    linha(QStringLiteral(" ________________________________________ "));
    linha(QStringLiteral(" VISTO DO CAIXA "));
    ecf.PulaLinhas(3);
    linha(QStringLiteral(" ________________________________________ "));
    linha(QStringLiteral(" VISTO DO SUPERVISOR "));
    ecf.FechaRelatorio();
    // Recorded after the report is closed, using the time stored in gHoraUltimoRelatorio above.
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
    // The import is an extra: the movement is already stored and its report printed, so a failed
    // connection or load is dropped without a message and the opening stands.
    try {
        if (FDataModule->ConectaBalcao()) {
            if (FCaixa)
                FCaixa->MostraStatus(QStringLiteral("Aguarde, Importando Dados"));
            TFCargaPDV carga(this);
            carga.Tipo = 5;
            Dialogs::Executa(carga);
        }
    } catch (...) {
    }
    QCoreApplication::processEvents();
}

void TFIniciaMovimento::TimerCArgaTimer()
{
    // Stopped first so that it fires once; with its interval of 1000 ms it would otherwise tick
    // again while Confirma is showing a message.
    TimerCArga->stop();
    const ConfirmacaoAutomatica::TCredenciais c = ConfirmacaoAutomatica::Le();
    // Without stored credentials the screen simply waits for the operator to type.
    if (c.Vazia())
        return;
    // The same user fills both roles, so the automatic opening succeeds only for someone of level
    // "G" or "S".
    editLoginOperador->setText(c.Login);
    editLoginGerente->setText(c.Login);
    editSenhaOperador->setText(c.Senha);
    editSenhaGerente->setText(c.Senha);
    Confirma();
}

void TFIniciaMovimento::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        // The result is not used here: after a refused login the screen stays open with the focus
        // on the field to correct.
        Confirma();
        return;
    }
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter) {
        // Enter acts like Tab and is kept from QDialog, which would press its default button.
        // Escape is passed on and rejects.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TFIniciaMovimento::done(int Resultado)
try {
    // accept() and reject() both arrive here, so the export also runs when the screen is left
    // without opening a movement.
    if (FCaixa)
        FCaixa->ExportaParaRetaguarda(QStringLiteral("Movimento.txt"), 3);
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}
