/*
 * Asks for the password of the open movement's operator and holds the screen until it is right or
 * the program is ended. The constructor loads the movement, fills the labels and the global ids
 * and raises FCaixa->TELALOGIN. Both exits, Confirma and Cancela, first set PodeFechar and then
 * close through done(), which lowers TELALOGIN and starts the sale screen's timers again. Focus on
 * the password field can also trigger the confirmation by itself when automatic login is
 * configured.
 */
#include "UMovimentoAberto.h"

#include "Aplicacao.h"
#include "BibliotecaBanco.h"
#include "ConfiguracaoVO.h"
#include "ConfirmacaoAutomatica.h"
#include "Cores.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "OperadorController.h"
#include "OperadorVO.h"
#include "UCaixa.h"
#include "UPAF.h"
#include "EntradaQt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TFMovimentoAberto::TFMovimentoAberto(QWidget* Parent)
    : QDialog(Parent), FMovimento(std::make_unique<TMovimentoVO>())
{
    setObjectName(QStringLiteral("FMovimentoAberto"));
    setWindowTitle(QStringLiteral("Movimento Aberto - Confirme Dados"));
    // Only the title is requested, without a close button, since the window may close only through
    // Confirma or Cancela.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(gTouch == QLatin1String("S") ? 969 : 716, 379);
    // Paired with the reset to 0 in done(), or in the destructor if the dialog never closed that
    // way.
    if (FCaixa)
        FCaixa->TELALOGIN = 1;
    *FMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO());
    // Without an open movement this is an empty TMovimentoVO and the labels stay blank.
    const TMovimentoVO& m = *FMovimento;
    lblTurno = new QLabel(m.DescricaoTurno, this);
    lblTerminal = new QLabel(m.NomeCaixa, this);
    lblImpressora = new QLabel(m.IdentificacaoImpressora, this);
    lblDataInicio = new QLabel(m.DataAbertura, this);
    lblHoraInicio = new QLabel(m.HoraAbertura, this);
    editOperador = new QLineEdit(m.LoginOperador, this);
    editOperador->setReadOnly(true);
    editOperador->setFocusPolicy(Qt::NoFocus);
    editSenha = new QLineEdit(this);
    editSenha->setObjectName(QStringLiteral("editSenha"));
    editSenha->setEchoMode(QLineEdit::Password);
    editSenha->setMaxLength(20);
    // The filter is how the dialog learns that the field got the focus; see eventFilter.
    editSenha->installEventFilter(this);
    botaoConfirma = new QPushButton(QStringLiteral("Confirmar (F12)"), this);
    botaoCancela = new QPushButton(QStringLiteral("Cancela (ESC)"), this);
    // Cancela is left out of the keyboard focus chain, so Enter in the password field moves on to
    // botaoConfirma.
    botaoCancela->setFocusPolicy(Qt::ClickFocus);
    Liga(botaoConfirma, &QPushButton::clicked, this, &TFMovimentoAberto::Confirma);
    Liga(botaoCancela, &QPushButton::clicked, this, &TFMovimentoAberto::Cancela);
    panelStatus = new QLabel(this);
    panelStatus->hide();
    auto* dados = new QFormLayout;
    dados->addRow(QStringLiteral("Turno:"), lblTurno);
    dados->addRow(QStringLiteral("Terminal:"), lblTerminal);
    dados->addRow(QStringLiteral("Impressora:"), lblImpressora);
    dados->addRow(QStringLiteral("Data Inicio:"), lblDataInicio);
    dados->addRow(QStringLiteral("Hora Inicio:"), lblHoraInicio);
    dados->addRow(new QLabel(QStringLiteral("Dados Gerente / Supervisor"), this));
    dados->addRow(QStringLiteral("Operador:"), editOperador);
    dados->addRow(QStringLiteral("Senha:"), editSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(botaoConfirma);
    botoes->addWidget(botaoCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dados);
    layout->addLayout(botoes);
    layout->addWidget(panelStatus);
    // The ids are published here, before the password is checked, so they are set even if the user
    // then cancels.
    gIdOperador = m.IdOperador;
    gIdCaixa = m.IdCaixa;
    gIdMovimento = m.Id;
}

TFMovimentoAberto::~TFMovimentoAberto()
{
    // FFechada tells that done() has already reset the flag; resetting it again here could undo
    // the value set by a later login screen.
    if (!FFechada && FCaixa)
        FCaixa->TELALOGIN = 0;
}

void TFMovimentoAberto::changeEvent(QEvent* Evento)
try {
    QDialog::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow()) {
        JanelaVenda::AplicaCorJanelasInternas(*this);
        editSenha->setFocus();
    }
} catch (...) {
    FalhaNaEntrada();
}

// Only the password is taken from the setting; the login remains that of the movement. With an
// empty setting the user types as usual.
void TFMovimentoAberto::editSenhaEnter()
{
    if (gDesabilitaLogin != QLatin1String("SIM"))
        return;
    const ConfirmacaoAutomatica::TCredenciais c = ConfirmacaoAutomatica::Le();
    if (c.Vazia())
        return;
    editSenha->setText(c.Senha);
    Confirma();
}

// Checks the typed password against the movement's own login. A failed query and a wrong password
// both leave PodeFechar untouched and return the focus to the field, so the user can try again.
void TFMovimentoAberto::Confirma()
{
    TOperadorVO operador;
    try {
        operador = TOperadorController::ConsultaUsuario(FMovimento->LoginOperador, editSenha->text());
    } catch (...) {
        Dialogs::Erro(TAplicacao::MensagemDe(std::current_exception()));
        editSenha->setFocus();
        return;
    }
    // An Id of 0 means that no operator matched.
    if (operador.Id == 0) {
        Dialogs::Informacao(QStringLiteral("Operador: dados incorretos."));
        editSenha->setFocus();
        return;
    }
    PodeFechar = true;
    // RetornoOperador receives the movement while its status is still "T"; the copy in memory
    // changes to "A" afterwards.
    if (FMovimento->Status == QLatin1String("T")) {
        TMovimentoController::RetornoOperador(*FMovimento);
        FMovimento->Status = QStringLiteral("A");
    }
    if (FCaixa) {
        FCaixa->MostraStatus(QStringLiteral("CAIXA ABERTO"));
        FCaixa->LeMovimentoAberto();
    }
    panelStatus->setText(QStringLiteral("Verificando os Dados da Última Redução Z"));
    panelStatus->show();
    // Lets the panel be painted before the check below occupies the thread.
    QCoreApplication::processEvents();
    // A failure in this check does not hold back the login: the exception is dropped and the
    // screen closes normally.
    try {
        UPAF::GravaDadosReducaoZSintegra();
    } catch (...) {
    }
    panelStatus->hide();
    QCoreApplication::processEvents();
    accept();
}

void TFMovimentoAberto::Cancela()
{
    // State and end signal are set before processEvents, so handlers run there already find them.
    gEstadoTerminal = 4;
    Biblioteca::SinalizaEncerramento(true);
    QCoreApplication::processEvents();
    TAplicacao::Terminate(0);
    // No password was given, but without this done() would ignore the reject() below and the
    // window would stay.
    PodeFechar = true;
    reject();
}

// accept() and reject() both arrive here, so this one test blocks every way of closing them until
// PodeFechar is set.
void TFMovimentoAberto::done(int Resultado)
try {
    if (!PodeFechar)
        return;
    FFechada = true;
    if (FCaixa) {
        FCaixa->TELALOGIN = 0;
        FCaixa->Timer3->start();
        FCaixa->Timer4->start();
    }
    gOperadorLogado = true;
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}

void TFMovimentoAberto::closeEvent(QCloseEvent* Evento)
try {
    if (!PodeFechar) {
        Evento->ignore();
        return;
    }
    QDialog::closeEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

void TFMovimentoAberto::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    if (Evento->key() == Qt::Key_Escape) {
        Cancela();
        return;
    }
    if (Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TFMovimentoAberto::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // The call is queued so that it runs after the focus event has been handled; Confirma may open
    // messages or close this very window.
    if (Objeto == editSenha && Evento->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, Protegido(this, &TFMovimentoAberto::editSenhaEnter), Qt::QueuedConnection);
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}
