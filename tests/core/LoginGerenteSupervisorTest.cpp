#include "Ambiente.h"
#include "ConfiguracaoVO.h"
#include "DireitosOperador.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "OperadorController.h"
#include "OperadorTeste.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "ULoginGerenteSupervisor.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

namespace {

// The dialog over the operators of TesteOperador, with the sale screen behind it.
class LoginGerenteSupervisor : public TesteOperador {
protected:
    void SetUp() override
    {
        TesteOperador::SetUp();
        if (HasFatalFailure())
            return;
        FCaixa = new TFCaixa;
    }
    void TearDown() override
    {
        delete FCaixa;
        TesteOperador::TearDown();
    }
    // The dialog shown and activated, as its caller's modal display would.
    static void Mostra(TFLoginGerenteSupervisor& D)
    {
        D.show();
        D.activateWindow();
        (void)QTest::qWaitForWindowActive(&D, 2000);
    }
    static void Escolhe(TFLoginGerenteSupervisor& D, const QString& Papel, const QString& Login)
    {
        D.cbxGerenteSupervisor->setCurrentText(Papel);
        D.cbxLogin->setCurrentText(Login);
    }
};

TEST_P(LoginGerenteSupervisor, AtivacaoListaOsLoginsSemEscolha)
{
    // The icon comes from the working folder.
    const QString pasta = TesteAmbiente::PastaTemporaria() + "/trabalho-login";
    QDir().mkpath(pasta + "/imgLayout/Telas/icons");
    QPixmap icone(48, 48);
    icone.fill(Qt::darkGreen);
    ASSERT_TRUE(icone.save(pasta + "/imgLayout/Telas/icons/iconVendedor.png"));
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta);
    gConfiguracao.CorJanelasInternas = "clSkyBlue";
    TFLoginGerenteSupervisor d;
    QDir::setCurrent(anterior);
    EXPECT_FALSE(d.imgIcone->pixmap().isNull());
    EXPECT_EQ(FCaixa->TELALOGIN, 1);
    EXPECT_EQ(d.windowTitle(), "Login Gerente/Supervisor");
    EXPECT_EQ(d.cbxLogin->count(), 0);  // filled at activation, not at creation
    Mostra(d);
    QStringList logins;
    for (int i = 0; i < d.cbxLogin->count(); ++i)
        logins << d.cbxLogin->itemText(i);
    EXPECT_EQ(logins, QStringList({"GERENTE", "ana", "gil", "sue"}));
    EXPECT_EQ(d.cbxLogin->currentIndex(), -1);
    EXPECT_EQ(d.cbxLogin->currentText(), "");
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_EQ(d.cbxGerenteSupervisor->currentText(), "Gerente");
    EXPECT_EQ(d.cbxGerenteSupervisor->count(), 2);
    EXPECT_EQ(d.cbxGerenteSupervisor->itemText(1), "Supervisor");
    EXPECT_EQ(d.btnConfirma->text(), "Confirmar (F12)");
    EXPECT_EQ(d.btnCancela->text(), "Cancela (ESC)");
    EXPECT_EQ(d.lblAviso->text(), QString::fromUtf8("MENU FISCAL INACESSÍVEL NESTA TELA"));

    // The password: masked with '*', 20 characters at most; Enter moves on, Tab skips the role list.
    d.cbxLogin->setFocus();
    QTest::keyClick(d.cbxLogin, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.editSenha);
    QTest::keyClicks(d.editSenha, "abcdefghij0123456789XYZ");
    EXPECT_EQ(d.editSenha->text(), "abcdefghij0123456789");
    EXPECT_EQ(d.editSenha->displayText(), QString(20, '*'));
    QTest::keyClick(d.editSenha, Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.btnConfirma);
    d.btnCancela->setFocus();
    QTest::keyClick(d.btnCancela, Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.cbxLogin);
    d.grab().save(TesteAmbiente::PastaArtefatos() + "/login-gerente-supervisor.png");

    // A colour text that is no colour leaves the form's own.
    gConfiguracao.CorJanelasInternas = "azul";
    TFLoginGerenteSupervisor outro;
    EXPECT_TRUE(outro.imgIcone->pixmap().isNull());  // not in this working folder
    const QColor padrao = outro.palette().color(QPalette::Window);
    outro.FormActivate();
    EXPECT_EQ(outro.palette().color(QPalette::Window), padrao);
}

// The confirmation always closes with OK; LoginOK only for a valid login of the chosen
// role (the caller shows its refusal message otherwise, also for an empty user).
TEST_P(LoginGerenteSupervisor, ConfirmaAceitaSoOPapelEscolhido)
{
    struct Caso {
        const char* Nome;
        const char* Papel;
        const char* Login;
        const char* Senha;
        bool PeloBotao;
        bool LoginOK;
        const char* GerenteOuSupervisor;
        const char* Direitos;  // after the check
    };
    const Caso casos[] = {
        {"gerente como Gerente (F12)", "Gerente", "gil", "g1l", false, true, "G", "SIM|SIM|SIM|SIM|NAO"},
        {"supervisor como Supervisor (botão)", "Supervisor", "sue", "sup", true, true, "S", "NAO|NAO|SIM|NAO|NAO"},
        {"supervisor como Gerente", "Gerente", "sue", "sup", false, false, "G", "NAO|NAO|SIM|NAO|NAO"},
        {"gerente como Supervisor", "Supervisor", "gil", "g1l", true, false, "S", "SIM|SIM|SIM|SIM|NAO"},
        {"operador comum", "Gerente", "ana", "1234", false, false, "G", "NAO|SIM|NAO|NAO|SIM"},
        {"senha errada", "Gerente", "gil", "gil", false, false, "", "NAO|NAO|NAO|NAO|NAO"},
        {"sem login escolhido", "Gerente", "", "g1l", false, false, "", "NAO|NAO|NAO|NAO|NAO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TFLoginGerenteSupervisor d;
        Mostra(d);
        Escolhe(d, c.Papel, c.Login);
        QTest::keyClicks(d.editSenha, c.Senha);
        EXPECT_EQ(FCaixa->TELALOGIN, 1);
        if (c.PeloBotao)
            QTest::mouseClick(d.btnConfirma, Qt::LeftButton);
        else
            QTest::keyClick(d.editSenha, Qt::Key_F12);
        EXPECT_EQ(d.LoginOK, c.LoginOK);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.GerenteOuSupervisor, c.GerenteOuSupervisor);
        EXPECT_EQ(Direitos(), c.Direitos);
        EXPECT_EQ(FCaixa->TELALOGIN, 0);
    }
}

// A check that fails is a refused login (confirmed, LoginOK false); Esc closes without
// a check.
TEST_P(LoginGerenteSupervisor, FalhaECancelamento)
{
    {
        TFLoginGerenteSupervisor d;
        Mostra(d);
        d.LoginOK = true;  // whatever it was before
        Escolhe(d, "Gerente", "gil");
        QTest::keyClicks(d.editSenha, "g1l");
        // The back office down takes only its two restaurant permissions away.
        FDataModule->ConexaoBalcao().close();
        QTest::keyClick(d.editSenha, Qt::Key_F12);
        EXPECT_TRUE(d.LoginOK);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(Direitos(), "SIM|SIM|SIM|NAO|NAO");
    }
    {
        AjustaDireitos("X");
        TFLoginGerenteSupervisor d;
        Mostra(d);
        Escolhe(d, "Gerente", "gil");
        QTest::keyClicks(d.editSenha, "g1l");
        QTest::keyClick(d.cbxLogin, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.LoginOK);
        EXPECT_EQ(Direitos(), "X|X|X|X|X");  // no check ran
        EXPECT_EQ(FCaixa->TELALOGIN, 0);
    }
    // A check that fails is a refused login.
    TFLoginGerenteSupervisor d;
    Mostra(d);
    d.LoginOK = true;
    Escolhe(d, "Gerente", "gil");
    QTest::keyClicks(d.editSenha, "g1l");
    Executa("drop table ECF_OPERADOR");
    QTest::keyClick(d.editSenha, Qt::Key_F12);
    EXPECT_FALSE(d.LoginOK);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Direitos(), "NAO|NAO|NAO|NAO|NAO");
}

// A dialog freed without being closed gives the fiscal menu key back too.
TEST_P(LoginGerenteSupervisor, TelaLoginVoltaAZeroAoLiberar)
{
    auto* d = new TFLoginGerenteSupervisor;
    EXPECT_EQ(FCaixa->TELALOGIN, 1);
    delete d;
    EXPECT_EQ(FCaixa->TELALOGIN, 0);
}

// The sale screen's pattern: the operator ana (F8 "NAO") has the manager gil
// authorise inside a TDireitosOperador; afterwards ana's rights are back.
TEST_P(LoginGerenteSupervisor, AutorizacaoDentroDoEscopo)
{
    TOperadorController::ConsultaUsuario("ana", "1234");
    const QString ana = Direitos();
    ASSERT_EQ(DireitoF8, "NAO");
    {
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor d;
        Mostra(d);
        Escolhe(d, "Gerente", "gil");
        QTest::keyClicks(d.editSenha, "g1l");
        QTest::keyClick(d.editSenha, Qt::Key_F12);
        ASSERT_TRUE(d.LoginOK);
        EXPECT_EQ(DireitoF8, "SIM");
    }
    EXPECT_EQ(Direitos(), ana);
}

INSTANTIATE_TEST_SUITE_P(Firebird, LoginGerenteSupervisor, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
