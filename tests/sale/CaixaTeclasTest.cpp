/*
 * Drives the sale window as an operator would, with key presses, clicks and hovers, and checks
 * what opens, what is refused and what is left behind. A typical test opens a movement, creates
 * the window with Inicia, sets the program's globals (operator released, rights, terminal state,
 * branch), scripts the expected dialogs in a TDialogosRoteiro and then sends the event. Events are
 * delivered synchronously, so the script has to be filled before the press that shows the dialogs.
 * Results are read from the script, the window's widgets, the same globals and the database. Most
 * fixtures build on CaixaTeclas for its key and login helpers; the layout one, which presses
 * nothing, does not.
 */
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "CertificadosPKCS11.h"
#include "DialogosTeste.h"
#include "GerenciadorTEFFalso.h"
#include "Processos.h"
#include "RelogioTeste.h"
#include "TokenTeste.h"
#include "UECF.h"
#include "ULoginGerenteSupervisor.h"
#include "UMenuFiscal.h"
#include "UPenDrive.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Base of the key, menu, picture and special-function tests. Tecla presses a key and Login builds
// the scripted answer of an authoriser; both work on the window FCaixa points to.
class CaixaTeclas : public TesteCaixa {
protected:
    // These globals outlive the window, so without the reset a released operator, an open menu or
    // a withdrawn right would pass into the next test.
    void TearDown() override
    {
        gOperadorLogado = false;
        gMenuAberto = false;
        gPerfilPAF.clear();
        // "SIM" on the three rights is the state in which the correction keys act without asking
        // for an authoriser.
        DireitoF8 = DireitoF9 = DireitoF10 = "SIM";
        TesteCaixa::TearDown();
    }
    // One press, through the code field as the operator types.
    void Tecla(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        // The event carries no text, so the field receives a key and no typed character. sendEvent
        // does not take ownership and returns when handling is over, modal dialogs included, so a
        // stack object is enough and the effects can be checked on the next line.
        QKeyEvent tecla(QEvent::KeyPress, Key, Shift);
        QCoreApplication::sendEvent(FCaixa->editCodigo, &tecla);
    }
    // The manager/supervisor login: accepted with the authoriser's right F9 (a valid login
    // when Valido).
    static std::function<int(QDialog&)> Login(const QString& DireitoDoAutorizador, bool Valido = true)
    {
        // The function runs later, when the dialog comes up and Login has long returned, so both
        // values are captured by copy; references would dangle.
        return [DireitoDoAutorizador, Valido](QDialog& d) {
            // The cast to a reference throws if another kind of dialog arrives, so a wrong order
            // of dialogs cannot pass unnoticed.
            auto& login = dynamic_cast<TFLoginGerenteSupervisor&>(d);
            // TELALOGIN is 1 while a login is up; F4 is dropped on that value.
            EXPECT_EQ(FCaixa->TELALOGIN, 1);
            login.LoginOK = Valido;
            // Overwrites the operator's rights with the authoriser's during the login. The tests
            // then look at the rights after the key to see that the operator's own came back.
            DireitoF8 = DireitoF9 = DireitoF10 = DireitoDoAutorizador;
            // Accepted is returned for an invalid login too, so a refusal comes from LoginOK and
            // not from the way the dialog closed.
            return int(QDialog::Accepted);
        };
    }
};

// The unnamed namespace blocks below are one and the same within a source file, so this text and
// CaixaTeclas stay visible in the later ones.
const QString SemPrivilegio = "Você não tem privilégios para executar essa Função";

// Crosses 14 keys with the operator not released and released, 28 presses in all. F2 and F3 open
// panels inside the window and are judged by gMenuAberto; the other keys are judged by the dialogs
// they show. F8, for example, has an empty script before the release, and after it the refusal,
// the login and the message of the failed login.
TEST_P(CaixaTeclas, SoAsTeclasSempreAtivasAgemAntesDoLogin)
{
    AbreMovimento();
    Inicia();
    // With logins switched on a refused key really asks for one, which makes the press visible in
    // the script.
    gDesabilitaLoginGS = "NAO";
    DireitoF8 = DireitoF9 = DireitoF10 = "NAO";  // an acting correction key would ask
    // F5 reaches the invoice screen under this profile; under "E" it would do nothing and its case
    // would fail.
    gPerfilPAF = "Y";
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    // Key is an int so that one column holds both Qt key codes and plain characters.
    struct Caso {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool Sempre;    // acts before the operator is released
    };
    // 'c' is the lower-case character, a different code from Qt::Key_C, and the branch below
    // compares with that same literal. Ctrl+B has no branch there, so its script stays empty even
    // when the operator is released.
    const Caso casos[] = {
        {Qt::Key_F2, Qt::NoModifier, false},  {Qt::Key_F3, Qt::NoModifier, false},
        {Qt::Key_F7, Qt::NoModifier, false},  {Qt::Key_F8, Qt::NoModifier, false},
        {Qt::Key_F9, Qt::NoModifier, false},  {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F11, Qt::NoModifier, false}, {'M', Qt::ControlModifier, false},
        {'c', Qt::ControlModifier, false},    {'B', Qt::ControlModifier, false},
        {Qt::Key_F1, Qt::NoModifier, true},   {Qt::Key_F5, Qt::NoModifier, true},
        {Qt::Key_F6, Qt::NoModifier, true},   {Qt::Key_F12, Qt::NoModifier, true},
    };
    for (bool logado : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QString("key %1 logged %2").arg(c.Key).arg(logado).toStdString());
            gOperadorLogado = logado;
            // A menu left open by an earlier case would make the next F2 do nothing, so each press
            // starts from a closed one.
            gMenuAberto = false;
            // A fresh script for each press keeps the dialogs of one key from being counted for
            // another.
            TDialogosRoteiro dialogos;
            // With the operator not released this leaves F1, F5, F6 and F12; afterwards it is true
            // for the whole table.
            const bool age = logado || c.Sempre;
            // The menu keys leave the loop body early: they show no dialog, and the menu they open
            // has to be closed again before the next case.
            if (c.Key == Qt::Key_F2) {
                Tecla(c.Key, c.Shift);
                EXPECT_EQ(gMenuAberto, age);
                if (age)
                    FCaixa->listaMenuPrincipalKeyDown(Qt::Key_Escape);
                continue;
            }
            // F3 opens the operations menu, which has its own closing method; Esc on the main
            // menu's list belongs to F2.
            if (c.Key == Qt::Key_F3) {
                Tecla(c.Key, c.Shift);
                EXPECT_EQ(gMenuAberto, age);
                if (age)
                    FCaixa->FechaMenuOperacoes();
                continue;
            }
            // Dialogs are queued just for a press that should act. Expecting them for a dead key
            // would leave them pending and fail the check at the end of the loop.
            if (age) {
                // (F11 outside a restaurant: the branch's screen, none in a shop.)
                if (c.Key == Qt::Key_F1 || c.Key == Qt::Key_F6) {
                    dialogos.Form(rejeita);
                } else if (c.Key == Qt::Key_F12) {
                    dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?");
                } else if (c.Key == Qt::Key_F8 || c.Key == Qt::Key_F9 || c.Key == Qt::Key_F10) {
                    // The right is "NAO", so the notice comes first and the login after it.
                    // Dismissing that login ends in the same message as wrong data.
                    dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
                    dialogos.Form(rejeita, "TFLoginGerenteSupervisor");
                    dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
                } else if (c.Key == 'M') {
                    dialogos.Mensagem(Dialogs::mrOk, "Não foi possível conectar ao Balcão, tente mais tarde!");
                } else if (c.Key == 'c') {
                    // No sale was started in this test, so Ctrl+C and F7 both stop at this message
                    // and change nothing.
                    dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
                } else if (c.Key == Qt::Key_F7) {
                    dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
                } else if (c.Key == Qt::Key_F5) {
                    // No fiscal sale today: the invoice screen.
                    dialogos.Form(rejeita, "TFNotaFiscal");
                }
            }
            Tecla(c.Key, c.Shift);
            // A dialog still waiting here means that the key did not act as far as it should.
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
    }
}

// A refused key lends the operator the authoriser's rights for one use. The blocks go through a
// granting login, an authoriser who lacks the right too, an invalid login and an empty right, and
// check in between that the operator's "NAO" is back.
TEST_P(CaixaTeclas, DireitoNegadoPedeLoginEDevolveOsDireitosDoOperador)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    gDesabilitaLoginGS = "SIM";  // the correction itself asks nothing more
    // Takes away the operator's own right, the starting point of the next three blocks.
    DireitoF9 = "NAO";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        // The scripted login sets DireitoF9 to "SIM", which is what lets the cancellation go on to
        // its question.
        dialogos.Form(Login("SIM"), "TFLoginGerenteSupervisor");
        // CancelaCupom runs: in state 0 it offers the previous coupon.
        dialogos.Mensagem(Dialogs::mrNo, "Deseja cancelar o cupom anterior?");
        Tecla(Qt::Key_F9);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Aviso do Sistemsa...");
        EXPECT_EQ(dialogos.Mostrados().value(0).Icone, Dialogs::icAviso);
    }
    // The login had changed this to "SIM", so "NAO" shows that the operator's value was saved
    // before and put back after the key.
    EXPECT_EQ(DireitoF9, "NAO");
    // Back at 0, otherwise F4 would go on being dropped after the login.
    EXPECT_EQ(caixa.TELALOGIN, 0);
    {
        // The next use asks again; a supervisor whose own F9 is "NAO" is refused.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        // The login itself is valid here; the refusal comes from the right it brings, so the
        // notice about privileges appears a second time instead of the one about wrong data.
        dialogos.Form(Login("NAO"), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        Tecla(Qt::Key_F9);
    }
    {
        // A login that is not valid.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        // The reverse case: the authoriser's right is "SIM" but LoginOK is false, and that alone
        // is enough to refuse.
        dialogos.Form(Login("SIM", false), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        Tecla(Qt::Key_F9);
    }
    EXPECT_EQ(DireitoF9, "NAO");
    {
        // An empty right counts as "SIM" and is stored so.
        DireitoF8 = "";
        // No login is queued: an empty right lets F8 through, and with no sale open it stops at
        // the message.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
        Tecla(Qt::Key_F8);
    }
    EXPECT_EQ(DireitoF8, "SIM");
}

// The key goes to a dialog that has no tie to the sale window, so it must be handled for the
// program as a whole and not by the window's own key handling. The blocks cover the plain case, a
// login being up and a sale in progress.
TEST_P(CaixaTeclas, F4EmQualquerJanelaAbreOMenuFiscal)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    QDialog outra;  // another window of the program (the payment screen, say)
    // The same event object is sent three times, which is allowed because sendEvent leaves it to
    // its owner.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    {
        TDialogosRoteiro dialogos;
        // No class name is given to the script here; the dialog is identified by its title after
        // the press.
        dialogos.Form(
            [](QDialog&) {
                // The flag is set while the fiscal menu is up and cleared once it closes, also
                // when it is dismissed as here.
                EXPECT_TRUE(gMenuAberto);
                return int(QDialog::Rejected);
            });
        QCoreApplication::sendEvent(&outra, &f4);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Menu Fiscal");
    }
    EXPECT_FALSE(gMenuAberto);
    {
        // While a login dialog is up the key is dropped.
        TDialogosRoteiro dialogos;
        // Set by hand to imitate a login on the screen. It goes back to 0 before the next block,
        // where F4 has to be answered again.
        caixa.TELALOGIN = 1;
        QCoreApplication::sendEvent(&outra, &f4);
        caixa.TELALOGIN = 0;
    }
    {
        TDialogosRoteiro dialogos;
        // State 1 is a sale in progress: F4 is answered with a message and no menu. The state is
        // put back so that the window does not end the test in a sale.
        gEstadoTerminal = 1;
        dialogos.Mensagem(Dialogs::mrOk, "Existe uma venda em andamento.");
        QCoreApplication::sendEvent(&outra, &f4);
        gEstadoTerminal = 0;
    }
}

// One F4, one fiscal menu: the press that opened it goes no further (going on up to the
// sale screen once the menu had taken the keyboard it opened a second one), F4 while
// it is open brings it forward, and closing it gives the code field the keyboard back.
TEST_P(CaixaTeclas, MenuFiscalAbreUmaVez)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    // Qt reports a focus widget for the application only while one of its windows is active, so
    // the window is shown and activated before the field gets the focus.
    caixa.show();
    QApplication::setActiveWindow(&caixa);
    caixa.editCodigo->setFocus();
    // A precondition and therefore fatal: if the field did not have the keyboard at the start,
    // finding it there at the end would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), caixa.editCodigo);
    TDialogosRoteiro dialogos;
    // The checks in this function run while the menu is open, nested inside the sendEvent of the
    // first F4 below.
    dialogos.Form([&caixa](QDialog& Menu) {
        EXPECT_EQ(FMenuFiscal, &Menu);
        EXPECT_TRUE(gMenuAberto);
        // The menu takes the keyboard; F4 pressed in it opens no other.
        caixa.editCodigo->clearFocus();
        // Sent to the menu itself while it is up. A second menu would show as a second dialog in
        // the count below.
        QKeyEvent outra(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(&Menu, &outra);
        return int(QDialog::Rejected);
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(caixa.editCodigo, &f4);
    EXPECT_EQ(dialogos.Mostrados().size(), 1);
    // The global pointer is cleared on closing, so a later F4 does not try to bring forward a menu
    // that is gone.
    EXPECT_EQ(FMenuFiscal, nullptr);
    EXPECT_FALSE(gMenuAberto);
    // Asks the window for its own focus child, not the application for its focus widget. The focus
    // was cleared inside the menu, so something must have given it back to the field.
    EXPECT_EQ(caixa.focusWidget(), caixa.editCodigo);
    caixa.hide();
}

// Follows the main menu through its life: refused during a sale, opened by F2, moved through with
// the arrows, used for the temporary exit and closed by Esc.
TEST_P(CaixaTeclas, MenuPrincipal)
{
    // The id of the opened movement is kept to read that very row after the temporary exit.
    const int movimento = AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    {
        TDialogosRoteiro dialogos;
        // With a sale in progress F2 gives a message and leaves the menu closed; the state goes
        // back to 0 before the press that should open it.
        gEstadoTerminal = 1;
        dialogos.Mensagem(Dialogs::mrOk, "Existe uma venda em andamento.");
        Tecla(Qt::Key_F2);
        gEstadoTerminal = 0;
    }
    EXPECT_FALSE(gMenuAberto);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(gMenuAberto);
    // The rows are 0 Supervisor, 1 Gerente and 2 Saída Temporária; other tests pick entries by
    // these numbers, so a new entry or another order affects them as well.
    ASSERT_EQ(caixa.listaMenuPrincipal->count(), 3);
    EXPECT_FALSE(caixa.panelMenuPrincipal->isHidden());
    // Up and Down echo the entry about to be selected, clamped at the ends.
    caixa.MenuSetaAcima(0, caixa.listaMenuPrincipal);
    // The handlers receive the row as it is before the move: up from row 0 stays on 0, down from 0
    // gives 1, and down from 2 stays on 2, the last one.
    EXPECT_EQ(caixa.labelMensagens->text(), "Supervisor");
    caixa.MenuSetaAbaixo(0, caixa.listaMenuPrincipal);
    EXPECT_EQ(caixa.labelMensagens->text(), "Gerente");
    caixa.MenuSetaAbaixo(2, caixa.listaMenuPrincipal);
    EXPECT_EQ(caixa.labelMensagens->text(), "Saída Temporária");
    // F2 again while the menu is open does nothing.
    Tecla(Qt::Key_F2);
    {
        // "Saída Temporária": the movement "T" and the resume screen.
        caixa.listaMenuPrincipal->setCurrentRow(2);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja fechar o caixa temporariamente?");
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFMovimentoAberto");
        // Return on the selected row runs its entry, and the call comes back after both dialogs
        // were answered.
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Fecha o caixa temporariamente");
    }
    // The scripted resume screen just returns Accepted and writes nothing, so the "T" found here
    // was stored by the exit itself.
    EXPECT_EQ(Valor(QString("select STATUS_MOVIMENTO from ECF_MOVIMENTO where ID = %1").arg(movimento)), "T");
    // Esc closes the menu, and both signs of it must follow: the flag that blocks other openings
    // and the panel on the screen.
    caixa.listaMenuPrincipalKeyDown(Qt::Key_Escape);
    EXPECT_FALSE(gMenuAberto);
    EXPECT_TRUE(caixa.panelMenuPrincipal->isHidden());
}

// Google Test runs a TEST_P suite only when it is instantiated, so each fixture class has its own
// line with this macro; a new fixture needs one too.
PDV_TESTE_NOS_BANCOS(CaixaTeclas);

}  // namespace

namespace {

// Adds nothing to its base; the separate name gives the sub-menu tests a suite of their own.
class CaixaSubMenus : public CaixaTeclas {};

// Opens the manager's sub-menu through a login that is cancelled, then invalid, then good, tries
// an entry that asks first, goes back with Esc and ends in the supervisor's sub-menu with logins
// switched off.
TEST_P(CaixaSubMenus, GerenteComLogin)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    gDesabilitaLoginGS = "NAO";
    Tecla(Qt::Key_F2);
    caixa.listaMenuPrincipal->setCurrentRow(1);
    {
        // A cancelled login opens nothing; a wrong one says so.
        TDialogosRoteiro dialogos;
        // The two queued logins serve the two Returns below in turn. Cancelling is silent here,
        // unlike on the correction keys, where a dismissed login also brings the message about
        // wrong data.
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor");
        dialogos.Form(Login("SIM", false), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Gerente - dados incorretos.");
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    // Either state of the panel, not created or hidden, means that no sub-menu opened.
    EXPECT_TRUE(caixa.panelSubMenu == nullptr || caixa.panelSubMenu->isHidden());
    // Made different from the "SIM" which the next login brings, so that the check after it can
    // tell a restored right from one that stayed changed.
    DireitoF9 = "NAO";
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& d) {
                auto& login = dynamic_cast<TFLoginGerenteSupervisor&>(d);
                // The login opened from the manager's entry must come with position 0 of this box
                // already selected.
                EXPECT_EQ(login.cbxGerenteSupervisor->currentIndex(), 0);
                // Login returns a function; it is called at once on the same dialog, which adds
                // the combo check to the usual answer.
                return Login("SIM")(d);
            },
            "TFLoginGerenteSupervisor");
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    EXPECT_EQ(DireitoF9, "NAO");  // the login only opened the menu
    // Fatal, because the rest of the test works on the lists of this panel.
    ASSERT_FALSE(caixa.panelSubMenu->isHidden());
    EXPECT_FALSE(caixa.listaGerente->isHidden());
    EXPECT_TRUE(caixa.listaSupervisor->isHidden());
    // The count pins the list whose rows are used by number here and in the manager tests: 4 for
    // the Z, 7 to 9 for TEF, 10 and 11 for the pen drive.
    ASSERT_EQ(caixa.listaGerente->count(), 14);
    EXPECT_EQ(caixa.listaGerente->item(7)->text(), "Funções Administativas TEF Discado");
    {
        // "Redução Z" asks first.
        caixa.listaGerente->setCurrentRow(4);
        TDialogosRoteiro dialogos;
        // Answered No, so the day-end routine must not start; the script holds no further dialog,
        // and the menu is expected to be still open.
        dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da Impressora "
                                         "Será Suspenso no dia de Hoje.");
        caixa.listaGerenteKeyDown(Qt::Key_Return);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Redução Z");
    }
    EXPECT_TRUE(gMenuAberto);
    // Esc: back to the main menu.
    caixa.listaGerenteKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(caixa.panelSubMenu->isHidden());
    EXPECT_TRUE(gMenuAberto);
    // Going back selects row 0, the supervisor's entry, so the Return below opens that sub-menu
    // without a row being chosen first.
    EXPECT_EQ(caixa.listaMenuPrincipal->currentRow(), 0);
    {
        // The supervisor menu without login when logins are off.
        gDesabilitaLoginGS = "SIM";
        TDialogosRoteiro dialogos;
        // The script is empty: with logins switched off the sub-menu opens straight away.
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    EXPECT_FALSE(caixa.listaSupervisor->isHidden());
    EXPECT_EQ(caixa.listaSupervisor->count(), 8);
}

PDV_TESTE_NOS_BANCOS(CaixaSubMenus);

}  // namespace

namespace {

// Derives directly from the window fixture, since it needs neither key presses nor logins.
class CaixaLayout : public TesteCaixa {};

// Stores two position rows for resolution 1 and then creates the window once for each colour case,
// to see which stored values are applied and which are turned down.
TEST_P(CaixaLayout, PosicoesECores)
{
    // The columns run height, width, top, left, while QRect takes left, top, width, height: 30,
    // 300, 40, 20 becomes QRect(20, 40, 300, 30).
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (1, 1, 'editCodigo', 30, 300, 40, 20, 0, '')");
    // Position and size in this row must be left aside and just its font size 17 taken. The 10 by
    // 10 cell at (1, 1) is easy to tell from the panel's real place.
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (2, 1, 'panelMenuOperacoes', 10, 10, 1, 1, 17, '')");
    // The first three fields are stored in the resolution row; the last three are what the window
    // must show for them.
    struct Caso {
        const char* EditColor;
        const char* Total;
        const char* Estilo;
        QColor Fundo;           // editCodigo's background
        QColor Mensagens;       // the message line's text
        bool Negrito;
    };
    // Used in the table as the mark for "not fixed by this case"; the checks below branch on
    // isValid().
    const QColor padrao;  // invalid: whatever the style gives
    // A black total gives the message line dark red, which would not read on the line's
    // dark band: the line keeps its own colour (a white band would take it).
    const Caso casos[] = {
        // The form's own bold stays under a word it does not know.
        {"clYellow", "clBlack", "negrito", QColor(255, 255, 0), padrao, true},
        {"$0000FFFF", "clRed", "NEGRITO ", QColor(255, 255, 0), padrao, true},
        {"clWindow", "clBlack", "", padrao, padrao, false},
        {"clAmarelo", "clBlack", "", padrao, QColor(0x55, 0x1D, 0x1E), false},
    };
    // Cases worth tracing: "$0000FFFF" is written blue, green, red, so 00, FF, FF is the same
    // yellow as clYellow. clAmarelo is not a known colour name, so the field must not turn yellow.
    // An empty style takes the bold away, while "negrito" in lower case leaves it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.EditColor);
        // There is no where clause, so the values hold whichever resolution row is in use. The
        // window is created after the update, which is how the new row reaches it.
        Executa("update ECF_RESOLUCAO set EDITS_COLOR = ?, LABEL_TOTAL_GERAL_FONT_COLOR = ?, EDITS_FONT_STYLE = ?",
                {c.EditColor, c.Total, c.Estilo});
        TFCaixa& caixa = Inicia();
        // Gives the message line a white band and applies the colours again, since the dark red
        // derived from a black total is taken only where it can be read.
        if (c.Mensagens.isValid()) {
            caixa.labelMensagens->setStyleSheet("background: white; color: yellow;");
            caixa.ConfiguraCores();
        }
        EXPECT_EQ(caixa.editCodigo->geometry(), QRect(20, 40, 300, 30));
        // Compared with the stored rectangle alone; where the panel does lie is left open.
        EXPECT_NE(caixa.panelMenuOperacoes->geometry(), QRect(1, 1, 10, 10));
        EXPECT_EQ(caixa.panelMenuOperacoes->font().pointSize(), 17);
        EXPECT_EQ(caixa.editCodigo->font().bold(), c.Negrito);
        if (c.Fundo.isValid())
            EXPECT_EQ(caixa.editCodigo->palette().color(QPalette::Base), c.Fundo);
        else
            EXPECT_NE(caixa.editCodigo->palette().color(QPalette::Base), QColor(255, 255, 0));
        // QColor::name() gives "#551d1e" in lower case, the same spelling that the opposite check
        // looks for. endsWith also asks that the colour be the last rule, the one that wins in a
        // style sheet.
        if (c.Mensagens.isValid())
            EXPECT_TRUE(caixa.labelMensagens->styleSheet().endsWith("color: " + c.Mensagens.name() + ";"))
                << caixa.labelMensagens->styleSheet().toStdString();
        else
            EXPECT_FALSE(caixa.labelMensagens->styleSheet().contains("#551d1e"));
    }
}

PDV_TESTE_NOS_BANCOS(CaixaLayout);

}  // namespace

namespace {

// Tests of the pictures that repeat the function keys, found by object name.
class CaixaImagens : public CaixaTeclas {
protected:
    // The assertion is fatal for this helper alone: it returns and the calling test goes on, so a
    // missing picture is reported by name and then shows again as a dialog left pending.
    void Clica(const char* Nome)
    {
        QWidget* w = FCaixa->findChild<QWidget*>(Nome);
        ASSERT_NE(w, nullptr) << Nome;
        // A release without a press before it is enough, because the pictures act on release. No
        // button is listed as held, as is the case once it has been let go.
        QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(w, &clique);
    }
};

// Runs the same script with the operator not released and released. Unlike the keys, the pictures
// act both times: F7, F8 and F2 do nothing from the keyboard before the release, yet here they
// answer.
TEST_P(CaixaImagens, AgemAntesEDepoisDoLogin)
{
    AbreMovimento();
    Inicia();
    // Withdrawn so that a click on F8 shows itself through the refusal and the login.
    DireitoF8 = "NAO";
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    for (bool logado : {false, true}) {
        SCOPED_TRACE(logado);
        gOperadorLogado = logado;
        // One script serves the whole pass. Dialogs are queued just ahead of the click that shows
        // them, so their order also proves which picture opened what.
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TFIdentificaCliente");
        Clica("ImageF1");
        dialogos.Form(rejeita);
        Clica("ImageF4");
        // Index 1, because the customer screen was shown first in this pass; a dialog added before
        // this click moves the number.
        EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Menu Fiscal");
        dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
        Clica("ImageF7");
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        dialogos.Form(rejeita, "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        Clica("ImageF8");
        // The table map's picture opens nothing outside a restaurant.
        Clica("ImageF11");
        dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?");
        Clica("ImageF12");
        // F2 opens the menu only from the closed state, so that state is made certain before the
        // click.
        gMenuAberto = false;
        Clica("ImageF2");
        EXPECT_TRUE(gMenuAberto);
        // Closes the menu so that the second pass also starts with a closed one.
        FCaixa->listaMenuPrincipalKeyDown(Qt::Key_Escape);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
}

// Entering a picture puts its caption on the message line; leaving it brings back the status text,
// except for the case marked otherwise.
TEST_P(CaixaImagens, LegendaAoPassarOMouse)
{
    AbreMovimento();
    Inicia();
    // The text that the message line returns to when the pointer leaves.
    gMensagemStatus = "CAIXA ABERTO";
    struct Caso {
        const char* Nome;
        const char* Legenda;
        // Whether leaving brings the status back. For ImageF10 the caption is expected to stay on
        // the line.
        bool Volta;
    };
    const Caso casos[] = {{"ImageF1", "F1\r\nIdentifica Cliente", true},
                          {"ImageF3", "F3\r\nMenu Operações", true},
                          {"ImageF10", "F10 - Desconto / Acréscimo", false},
                          {"Image13", "Minimizar o Sistema", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        QWidget* w = FCaixa->findChild<QWidget*>(c.Nome);
        ASSERT_NE(w, nullptr);
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &entra);
        // The expected captions are byte strings with accented letters, so they are decoded as
        // UTF-8 for the comparison.
        EXPECT_EQ(FCaixa->labelMensagens->text(), QString::fromUtf8(c.Legenda));
        QEvent sai(QEvent::Leave);
        QCoreApplication::sendEvent(w, &sai);
        EXPECT_EQ(FCaixa->labelMensagens->text(), c.Volta ? "CAIXA ABERTO" : QString::fromUtf8(c.Legenda));
    }
}

PDV_TESTE_NOS_BANCOS(CaixaImagens);

}  // namespace

namespace {

// The manager menu opened without a login (gDesabilitaLoginGS "SIM").
class CaixaGerente : public CaixaTeclas {
protected:
    // Goes the operator's way, F2, row 1, Return, with no login queued because logins are switched
    // off first. The check inside is a non-fatal one, as the fatal kind cannot be used in a
    // function that returns a value.
    TFCaixa& AbreGerente()
    {
        AbreMovimento();
        TFCaixa& caixa = Inicia();
        gOperadorLogado = true;
        gDesabilitaLoginGS = "SIM";
        Tecla(Qt::Key_F2);
        caixa.listaMenuPrincipal->setCurrentRow(1);
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
        EXPECT_FALSE(caixa.listaGerente->isHidden());
        return caixa;
    }
    // Rows count from 0. The call returns when the entry has finished, so its dialogs must be
    // queued before.
    void Entrada(int Linha)
    {
        FCaixa->listaGerente->setCurrentRow(Linha);
        FCaixa->listaGerenteKeyDown(Qt::Key_Return);
    }
    // The printer's Z counter as a number. Tests compare it before and after, since its absolute
    // value depends on what ran earlier.
    int Reducoes() { return ECF().NumCRZ().toInt(); }
};

// "Redução Z" answered Yes: the day-end routine runs, then both panels go, the menu is
// closed and the idle layout is back (the terminal is query-only after a Z). The
// screen with the menu open is kept as a picture.
TEST_P(CaixaGerente, ReducaoZConfirmadaVoltaATelaPadrao)
{
    // Order matters in the script below: the question, the closing of the movement, the stored
    // file and at last the notice that the day is over.
    TFCaixa& caixa = AbreGerente();
    caixa.grab().save(TesteAmbiente::PastaArtefatos() + "/caixa-menu-gerente.png");
    const int antes = Reducoes();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da Impressora "
                                          "Será Suspenso no dia de Hoje.");
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk);  // the day's registers file stored
        dialogos.Mensagem(Dialogs::mrOk, UECF::MensagemDiaEncerrado());
        Entrada(4);
        EXPECT_EQ(dialogos.Mostrados().value(0).Icone, Dialogs::icPergunta);
    }
    // Exactly one more Z: the routine ran, and ran once.
    EXPECT_EQ(Reducoes(), antes + 1);
    EXPECT_TRUE(caixa.panelSubMenu->isHidden());
    EXPECT_TRUE(caixa.panelMenuPrincipal->isHidden());
    EXPECT_FALSE(gMenuAberto);
    // State 3 is query-only, so the window must not fall back to the free state 0 after the menu
    // closes.
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(caixa.labelMensagens->text(), "Terminal em Estado Somente Consulta");
    EXPECT_EQ(caixa.editCodigo->text(), "");
}

// The TEF entries: the payment screen's TEF component, initialised for the entry's
// manager, asks it for the administrative functions; a manager that does not answer
// gives the entry's own message.
TEST_P(CaixaGerente, FuncoesAdministrativasTEF)
{
    // Each manager is tried twice on the same files: first answering, when the request must carry
    // the "ADM" header, then silent, when the entry's own message must follow the component's.
    AbreGerente();
    struct Caso {
        int Linha;
        const char* Pasta;
        const char* Arquivo;
        const char* Falha;
    };
    // The folder and file spelling differ between managers and are used as written: row 9 expects
    // requests in C:\HiperTEF\req\IntPos.001, row 7 in C:\TEF_DIAL\req\intpos.001.
    const Caso casos[] = {
        {7, "C:\\TEF_DIAL", "intpos", "Problemas no GP TEFDIAL."},
        {8, "C:\\TEF_Disc", "intpos", "Problemas no GP TECBAN."},
        {9, "C:\\HiperTEF", "IntPos", "Problemas no GP HIPER."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Falha);
        // Turned into QString first, because two plain character pointers cannot be joined with +.
        const QString pasta = c.Pasta, arquivo = c.Arquivo;
        {
            // Takes the request file, the status file and the answer file, in that order. The
            // block around it ends the answering manager before the silent one is set up on the
            // same paths.
            TGerenciadorTEFFalso gerenciador(pasta + "\\req\\" + arquivo + ".001", pasta + "\\resp\\" + arquivo + ".sts",
                                             pasta + "\\resp\\" + arquivo + ".001");
            TDialogosRoteiro dialogos;
            Entrada(c.Linha);
            EXPECT_TRUE(gerenciador.Cabecalhos().contains("ADM")) << gerenciador.Cabecalhos().join(",").toStdString();
        }
        {
            TGerenciadorTEFFalso gerenciador(pasta + "\\req\\" + arquivo + ".001", pasta + "\\resp\\" + arquivo + ".sts",
                                             pasta + "\\resp\\" + arquivo + ".001");
            // Silent from before the entry is run, so that the request finds nobody.
            gerenciador.SetAtivo(false);
            // The component tries to start the manager's program: nothing is started.
            QStringList programas;
            // The replacement notes the program name and reports that nothing was started. The
            // previous executor is kept because the replacement refers to a local list and must
            // not outlive it.
            const TExecutorProgramas anterior =
                InstalaExecutorProgramas([&programas](const QString& Programa, const QString&, bool) {
                    programas << Programa;
                    return false;
                });
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "O Gerenciador Padrão não está ativo e será ativado automaticamente!");
            dialogos.Mensagem(Dialogs::mrOk, c.Falha);
            Entrada(c.Linha);
            // Put back before the list of programs goes out of scope.
            InstalaExecutorProgramas(anterior);
            // Index 1 is the entry's own message, index 0 the component's notice that the manager
            // is not active.
            EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Informação do Sistema");
            // One attempt to start the manager, not a series of retries.
            EXPECT_EQ(programas.size(), 1);
        }
    }
}

// The pen-drive entries: the transfer screen in its routine while the back-office
// poll waits; the poll runs again afterwards.
TEST_P(CaixaGerente, PenDrive)
{
    TFCaixa& caixa = AbreGerente();
    for (const auto& [linha, rotina] : {std::pair{10, "IMPORTA"}, std::pair{11, "EXPORTA"}}) {
        SCOPED_TRACE(rotina);
        // Started in each pass so that finding it stopped inside the screen, and running after it,
        // are both real changes.
        caixa.TimeIntegracao->start();
        TDialogosRoteiro dialogos;
        // The routine name is copied into the function as a QString, to be compared with the one
        // the screen was given.
        dialogos.Form(
            [&caixa, r = QString(rotina)](QDialog& d) {
                EXPECT_EQ(dynamic_cast<TFPenDrive&>(d).Rotina, r);
                EXPECT_FALSE(caixa.TimeIntegracao->isActive());
                return int(QDialog::Rejected);
            },
            "TFPenDrive");
        Entrada(linha);
        // The screen was dismissed, not completed, so the poll must come back on that way out as
        // well.
        EXPECT_TRUE(caixa.TimeIntegracao->isActive());
    }
    // Otherwise the poll could still fire after the test's last check.
    caixa.TimeIntegracao->stop();
}

PDV_TESTE_NOS_BANCOS(CaixaGerente);

}  // namespace

namespace {

// Tests of what depends on the shop's kind, gRamoEmpresa: F11, its caption and picture, and the
// invoice entry on F5.
class CaixaFuncaoEspecial : public CaixaTeclas {
protected:
    void TearDown() override
    {
        // Branch 1 is the plain shop, for which F11 opens no screen of its own; the tests here
        // switch to 2, 3 and 4.
        gRamoEmpresa = 1;
        gQtdeAbastecimentos = 0;
        gConfiguracao.GavetaDinheiro = 0;
        TesteCaixa::TearDown();
    }
};

// F11: the branch's screen, then in a restaurant the table map (never elsewhere, also
// after the operations menu); the extra functions 6 to 8 after it.
TEST_P(CaixaFuncaoEspecial, RamosEFuncoesExtras)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    // Set for the drawer case, function 8, near the end of the test.
    gConfiguracao.GavetaDinheiro = 1;
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    {
        // A fuel station whose sale holds a fueling: the message, and no map.
        gRamoEmpresa = 3;
        // One fueling already in the sale is enough to be refused; with the count at 0, in the
        // next block, the selection screen opens.
        gQtdeAbastecimentos = 1;
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Somente um abastecimentos podem ser selecionado");
        Tecla(Qt::Key_F11);
        EXPECT_EQ(dialogos.Pendentes(), 0);
        // The count catches an extra dialog, such as the table map following the message, which a
        // check for pending ones would not name.
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    {
        gQtdeAbastecimentos = 0;
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TAbastecimentos");
        Tecla(Qt::Key_F11);
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    {
        // After the operations menu was opened and closed (F3, Esc): the fuelings only.
        Tecla(Qt::Key_F3);
        FCaixa->listaMenuOperacoesKeyDown(Qt::Key_Escape);
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TAbastecimentos");
        Tecla(Qt::Key_F11);
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    {
        // A restaurant: the tab check, then the map.
        gRamoEmpresa = 2;
        // Both screens are expected although the first is dismissed: the tab check does not keep
        // the map from opening.
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TFConfMesa");
        dialogos.Form(rejeita, "TFrmMesas");
        Tecla(Qt::Key_F11);
        EXPECT_EQ(dialogos.Pendentes(), 0);
        // Back to the fuel station for the click on its picture in the next block.
        gRamoEmpresa = 3;
    }
    {
        // The branch pictures run the special function only.
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TAbastecimentos");
        QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(caixa.ImageChamaAbastecimentos, &clique);
    }
    // In the plain shop the special function falls to the extra function set in FUCAO_ESPECIAL,
    // which the table below varies.
    gRamoEmpresa = 1;
    const QString semBalcao = "Não foi possível conectar ao Balcão, tente mais tarde!";
    // A null Mensagem stands for no message at all, and Gaveta tells whether the drawer must open.
    struct Caso {
        int Funcao;
        int Estado;
        const char* Login;   // gDesabilitaLoginGS
        const char* Mensagem;
        bool Gaveta;
    };
    // Functions 6 and 7 refuse during a sale and otherwise report that the counter cannot be
    // reached. Function 8 opens the drawer, but with logins on a dismissed login stops it.
    // Function 0 does nothing.
    const Caso casos[] = {
        {6, 1, "SIM", "Já existe uma venda em andamento.", false},
        {6, 0, "SIM", "Não foi possível conectar ao Balcão, tente mais tarde!", false},
        {7, 1, "SIM", "Já existe uma venda em andamento.", false},
        {7, 0, "SIM", "Não foi possível conectar ao Balcão, tente mais tarde!", false},
        {8, 0, "SIM", nullptr, true},
        {8, 0, "NAO", "Login - dados incorretos.", false},
        {0, 0, "SIM", nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("function %1 state %2 %3").arg(c.Funcao).arg(c.Estado).arg(c.Login).toStdString());
        caixa.FUCAO_ESPECIAL = c.Funcao;
        gEstadoTerminal = c.Estado;
        gDesabilitaLoginGS = c.Login;
        // The virtual printer counts openings over its whole life, so the case looks at the
        // difference: 1 for function 8 with logins off, 0 for the other rows.
        const int gavetas = Virtual.GavetasAbertas;
        TDialogosRoteiro dialogos;
        // Queued ahead of the message because the message is the answer to the dismissed login.
        if (QString(c.Login) == "NAO")
            dialogos.Form(rejeita, "TFLoginGerenteSupervisor");
        if (c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        caixa.FUNCAOESPECIAL();
        EXPECT_EQ(Virtual.GavetasAbertas - gavetas, c.Gaveta ? 1 : 0);
        // The failed connection is shown as an error; the other refusals are not checked for their
        // icon.
        if (c.Mensagem && QString(c.Mensagem) == semBalcao) {
            EXPECT_EQ(dialogos.Mostrados().value(0).Icone, Dialogs::icErro);
        }
    }
    gEstadoTerminal = 0;
}

// The F11 picture's caption names what F11 opens for the shop's kind (never the table
// control outside a restaurant), and a click on it opens that, as the key does.
TEST_P(CaixaFuncaoEspecial, LegendaDoF11NomeiaOQueAbre)
{
    AbreMovimento();
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    // Telas lists the screens in the order in which a click opens them; the empty list of branch 1
    // means that the click opens nothing.
    const struct {
        int Ramo;
        const char* Legenda;
        QStringList Telas;
    } casos[] = {
        {1, "F11", {}},
        {2, "F11\r\nControle de Mesa", {"TFConfMesa", "TFrmMesas"}},
        {3, "F11\r\nAbastecimentos", {"TAbastecimentos"}},
        {4, "F11\r\nFórmulas Manipuladas", {"TF_DavMani"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Ramo);
        // Written before the window is created, so the branch comes in through the stored
        // configuration and not through the global.
        Executa("update ECF_CONFIGURACAO set RAMO_EMPRESA = ?", {c.Ramo});
        TFCaixa& caixa = Inicia();
        auto* imagem = caixa.findChild<QLabel*>("ImageF11");
        ASSERT_NE(imagem, nullptr);
        EXPECT_EQ(imagem->text(), QString::fromUtf8(c.Legenda));
        gMensagemStatus = "CAIXA ABERTO";
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(imagem, &entra);
        EXPECT_EQ(caixa.labelMensagens->text(), QString::fromUtf8(c.Legenda));
        TDialogosRoteiro dialogos;
        for (const QString& tela : c.Telas)
            dialogos.Form(rejeita, tela);
        QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(imagem, &clique);
        // Nothing pending means no screen was missed, and the equal count means none was added.
        // For branch 1 both sides are 0.
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(dialogos.Mostrados().size(), c.Telas.size());
    }
    // A retail till's extra function, when it has one, is named.
    gRamoEmpresa = 1;
    // Changes the function on the window already open and refreshes the caption directly, because
    // creating a window again would read the stored branch, still 4.
    for (const auto& [funcao, legenda] : {std::pair{6, "F11\r\nCarrega Pré-Venda"}, std::pair{7, "F11\r\nCarrega DAV"},
                                          std::pair{8, "F11\r\nAbre Gaveta"}}) {
        FCaixa->FUCAO_ESPECIAL = funcao;
        FCaixa->AtualizaLegendaF11();
        EXPECT_EQ(FCaixa->findChild<QLabel*>("ImageF11")->text(), QString::fromUtf8(legenda));
    }
    // The branch was changed in the database as well as in memory, so the row is put back to the
    // plain shop.
    Executa("update ECF_CONFIGURACAO set RAMO_EMPRESA = 1");
}

// F5: nothing outside the profiles "Y" and "Z"; with a fiscal sale today and no Z the
// message; else the invoice screen in state 3 and the previous state after.
TEST_P(CaixaFuncaoEspecial, EntradaDadosNF)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    // Under this profile both ways in, the key and the direct call, must stay without a dialog.
    gPerfilPAF = "E";
    {
        TDialogosRoteiro dialogos;
        Tecla(Qt::Key_F5);
        caixa.EntradaDadosNF();
    }
    gPerfilPAF = "Z";
    caixa.TimeIntegracao->start();
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& d) {
                // The terminal is query-only while the invoice screen is up, and the state from
                // before, 0, is back after it.
                EXPECT_EQ(gEstadoTerminal, 3);
                EXPECT_EQ(d.windowTitle(), "Digitação de Notas Fiscais");
                return int(QDialog::Rejected);
            },
            "TFNotaFiscal");
        Tecla(Qt::Key_F5);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    // The poll was running before F5 and is expected to stay stopped here, unlike after the
    // pen-drive screen.
    EXPECT_FALSE(caixa.TimeIntegracao->isActive());
    // Makes today's fiscal sale: one product registered and its code typed, which takes the
    // terminal to state 1. The refusal that follows depends on that, hence the fatal check.
    Produto(1, "7891000100103", "ARROZ", "10");
    Digita("7891000100103", true);
    ASSERT_EQ(gEstadoTerminal, 1);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Lançamento de notas manuais não disponivel...\rSó Depois da Redução Z e "
                                         "antes do Primeiro Documento Fiscal Emitido.");
        Tecla(Qt::Key_F5);
    }
    EXPECT_EQ(gEstadoTerminal, 1);
    // Closes the coupon on the printer directly; the program's own state is not relied on to
    // follow and is set back by hand.
    ECF().CancelaCupom();
    gEstadoTerminal = 0;
}

PDV_TESTE_NOS_BANCOS(CaixaFuncaoEspecial);

}  // namespace

namespace {

class CaixaOutrosControles : public CaixaTeclas {};

// The connection picture's popup: the deletion behind a login, in one go; the
// terminal settings; the import-log indicator's screen; hints on the message line;
// the easy mode's Z button.
TEST_P(CaixaOutrosControles, PopupIndicadorDicasEBotaoZ)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    Produto(1, "7891000100103", "ARROZ", "10");
    Executa("insert into CLIENTE (ID, NOME) values (77, 'FULANO')");
    // Finds a menu action by its caption, so a renamed entry is reported by the text that was
    // looked for.
    const auto acao = [&caixa](const QString& Texto) {
        for (QAction* a : caixa.PopupMenu1->actions())
            if (a->text() == Texto)
                return a;
        ADD_FAILURE() << Texto.toStdString();
        // The cast gives both returns the type QAction*; a bare nullptr would not let the compiler
        // deduce one return type for the function.
        return static_cast<QAction*>(nullptr);
    };
    // Products and customers as one text, "products|customers", so that a single comparison covers
    // both tables.
    const auto contagens = [&] {
        return Linhas("select count(*) from PRODUTO").value(0) + "|" + Linhas("select count(*) from CLIENTE").value(0);
    };
    const QString antes = contagens();
    // With empty tables at the start, the "0|0" expected after the deletion would prove nothing.
    ASSERT_NE(antes, "0|0");
    DireitoF8 = "NAO";
    {
        TDialogosRoteiro dialogos;
        // The login comes at once, without the notice about privileges that goes before it on F8.
        // A dismissed one must leave both tables as they were.
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        acao("Apagar Clientes / Produtos")->trigger();
    }
    EXPECT_EQ(contagens(), antes);
    {
        TDialogosRoteiro dialogos;
        // The scripted login sets the rights to "SIM" for its duration, which lets the check below
        // see that F8 went back to "NAO".
        dialogos.Form(Login("SIM"), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "DADOS CLIENTES/PRODUTOS APAGADOS COM SUCESSO");
        acao("Apagar Clientes / Produtos")->trigger();
    }
    EXPECT_EQ(contagens(), "0|0");
    EXPECT_EQ(DireitoF8, "NAO");  // the login only authorised the deletion
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFrmConfigPDV");
        acao("Configura PDV")->trigger();
        // Its presence in the popup is checked, but it is not run.
        EXPECT_NE(acao("Reenviar Reduções Z Por Data"), nullptr);
    }
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLogImportacao");
        QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(caixa.GifAnimadoLogErro, &clique);
    }
    {
        gMensagemStatus = "CAIXA ABERTO";
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(caixa.editCodigo, &entra);
        // The hint is the field's own tool tip, so changing that text needs no change here.
        EXPECT_EQ(caixa.labelMensagens->text(), caixa.editCodigo->toolTip());
        QEvent sai(QEvent::Leave);
        QCoreApplication::sendEvent(caixa.editCodigo, &sai);
        EXPECT_EQ(caixa.labelMensagens->text(), "CAIXA ABERTO");
    }
    {
        // The Z button acts only where its caption shows (the easy mode), without a
        // question or a login.
        caixa.btReducao->hide();
        // Nothing is queued before the first click, made while the caption is hidden. After the
        // caption is shown the same click must go straight to the closing of the movement.
        TDialogosRoteiro dialogos;
        caixa.SpeedButton2->click();
        caixa.btReducao->show();
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEncerraMovimento");
        dialogos.Mensagem(Dialogs::mrOk, "É Necessário Encerrar o Movimento Para Emitir a Redução Z!");
        caixa.SpeedButton2->click();
    }
}

// The menu lists exist from the creation, so the resolution's rows and item style
// reach them.
TEST_P(CaixaOutrosControles, LinhasDaResolucaoNosMenus)
{
    // Height 300, width 420, top 150 and left 300 become QRect(300, 150, 420, 300). Both rows are
    // stored before the window is created, which is when they are applied.
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (1, 1, 'panelMenuPrincipal', 300, 420, 150, 300, 0, '')");
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (2, 1, 'listaGerente', 200, 380, 40, 10, 15, '')");
    Executa("update ECF_RESOLUCAO set ITEM_STYLE_FONT_STYLE = 'ITALICO'");
    TFCaixa& caixa = Inicia();
    EXPECT_EQ(caixa.panelMenuPrincipal->geometry(), QRect(300, 150, 420, 300));
    EXPECT_EQ(caixa.listaGerente->geometry(), QRect(10, 40, 380, 200));
    EXPECT_EQ(caixa.listaGerente->font().pointSize(), 15);
    // Just one of the four lists has a position row, so the italic on the others must come from
    // the resolution's item style.
    for (QListWidget* l : {caixa.listaMenuPrincipal, caixa.listaSupervisor, caixa.listaGerente, caixa.listaMenuOperacoes})
        EXPECT_TRUE(l->font().italic()) << l->objectName().toStdString();
}

// The monthly stock file of the previous month, signed, and its message; in January
// the period is December of the year before.
TEST_P(CaixaOutrosControles, EstoqueMensal)
{
    // Generates the file on two set dates and reads the period from the program's log, as the
    // message on the screen does not name it.
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    // The file is signed, so the test token and the R01 row with the certificate's serial number
    // and PIN must be in place before the file is generated.
    CertificadosPKCS11::DefineModulo(TokenTeste::Modulo());
    Executa("delete from R01");
    Executa("insert into R01 (ID, NOME_PAF_ECF, VERSAO_PAF_ECF, CNPJ_SH, DENOMINACAO_SH, NUMEROCREDENCIAMENTO, "
            "N_SERIE_CERTIFICADO, SENHA_CERTIFICADO) values (1, 'PDV', '1.0', '11222333000181', 'SH', '12345', ?, ?)",
            {TokenTeste::SerieEmpresa(), TokenTeste::PinTeste()});
    // A Qt message handler is a plain function pointer, so the function below cannot capture
    // anything; a static list is what it can reach.
    static QStringList registro;
    // Being static, the list would otherwise still hold the lines of an earlier run of this test.
    registro.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& M) {
        registro << M;
    });
    // From 15 January 2025 the month before is December 2024, 01/12 to 31/12. From 3 March it is
    // February, which ends on 28 in 2025; the month is written without a leading zero.
    for (const auto& [hoje, periodo] :
         {std::pair{QDate(2025, 1, 15), "01/12/2024 a 31/12/2024"}, std::pair{QDate(2025, 3, 3), "01/2/2025 a 28/2/2025"}}) {
        // The period is derived from the current date, so the clock is set before the file is
        // generated.
        RelogioTeste().Ajusta(QDateTime(hoje, QTime(9, 0)));
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo Estoque Mensal salvo! em c:\\yelvorn\\ARQUIVESTOQUE.XML");
        caixa.GerarEstoqueMensal();
        // The log keeps growing over both passes; joining the matching lines and looking at the
        // end of the text checks the latest one.
        EXPECT_TRUE(registro.filter("Estoque mensal de").join("").endsWith(periodo)) << registro.join("\n").toStdString();
    }
    // The previous handler comes back before the test ends, so that later messages are not
    // collected here.
    qInstallMessageHandler(anterior);
    const QString arquivo = PastaPrograma() + "ArquivoComInformacoesDoEstoqueMensaldoEstabelecimento.XML";
    EXPECT_TRUE(QFile::exists(arquivo));
    // Removed so that a file left from this run cannot satisfy the existence check of the next
    // one.
    TesteAmbiente::Apaga(arquivo);
    CertificadosPKCS11::DefineModulo(QString());
}

PDV_TESTE_NOS_BANCOS(CaixaOutrosControles);

}  // namespace
