/*
 * Drives the confirmation screen of a movement left in temporary exit, over a database with the
 * starter rows. Each test begins with one movement in status T. A right password, typed or read
 * from the settings file, accepts the screen and puts the movement back to A, while cancelling
 * ends the program. The screen reports through globals such as gEstadoTerminal and the terminate
 * flag, so the fixture resets them between tests.
 */
#include "Ambiente.h"
#include "Aplicacao.h"
#include "Caminhos.h"
#include "ConfirmacaoAutomatica.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "MovimentoController.h"
#include "MovimentoVO.h"
#include "UMovimentoAberto.h"
#include "UPAF.h"
#include "VendaTeste.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The confirmation of the open movement by its operator (GERENTE, password 1234 of
// the starter rows).
class MovimentoAberto : public TesteConsultas {
protected:
    bool ComCarga() const override { return true; }
    void SetUp() override
    {
        TesteConsultas::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the rest must be
        // skipped here by hand.
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
        gDesabilitaLogin = "NAO";
        gIdImpressora = 1;
        gEstadoTerminal = 0;
        TesteAmbiente::Apaga(CaminhoLocal("ConfirmacaoAutomatica.ini"));
        TMovimentoVO m;
        m.IdEmpresa = m.IdTurno = m.IdImpressora = m.IdOperador = m.IdCaixa = 1;
        m.DataAbertura = "15/03/2024";
        m.HoraAbertura = "08:00:00";
        m.Status = "A";
        m.Sincronizado = "N";
        // A missing result becomes a default movement, which the check of the Id below turns into
        // a failed setup.
        Movimento = TMovimentoController::IniciaMovimento(m).value_or(TMovimentoVO());
        ASSERT_GT(Movimento.Id, 0);
        // The movement has just been opened as A; this moves it to T, the status the screen has to
        // bring back to A.
        TMovimentoController::SaidaTemporaria(Movimento);
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(CaminhoLocal("ConfirmacaoAutomatica.ini"));
        gEstadoTerminal = 0;
        gDesabilitaLogin.clear();
        // Cancelling the screen leaves the program marked as terminated, and that mark would
        // outlive the test.
        TAplicacao::CancelaTerminate();
        delete FDataModule;
        FDataModule = nullptr;
        TesteConsultas::TearDown();
    }
    TMovimentoVO Movimento;
};

TEST_P(MovimentoAberto, SenhaDoOperadorVoltaDaSaidaTemporaria)
{
    TFMovimentoAberto tela;
    EXPECT_EQ(gIdMovimento, Movimento.Id);
    EXPECT_EQ(gIdOperador, 1);
    EXPECT_EQ(tela.editOperador->text(), "GERENTE");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Operador: dados incorretos.");
        tela.editSenha->setText("9999");
        tela.Confirma();
        tela.close();
        EXPECT_EQ(tela.result(), 0);
        // The result 0 is also the value of QDialog::Rejected, so PodeFechar is what shows that
        // the wrong password did not release the screen.
        EXPECT_FALSE(tela.PodeFechar);
    }
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "T");
    tela.editSenha->setText("1234");
    tela.Confirma();
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "A");
    // The Redução Z day-row check ran; the test printer keeps no Z data, so nothing is stored.
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60M"), "0");
    EXPECT_TRUE(gOperadorLogado);
}

// Without operator login the screen confirms itself with the setting's password; a
// settings file others may read is not used.
TEST_P(MovimentoAberto, ConfirmacaoAutomatica)
{
    gDesabilitaLogin = "SIM";
    ConfirmacaoAutomatica::Grava({"GERENTE", "1234"});
    // Read permission for others is enough to have the file ignored: the password box stays empty
    // and nothing is confirmed.
    QFile(CaminhoLocal("ConfirmacaoAutomatica.ini")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther);
    {
        TFMovimentoAberto tela;
        tela.editSenhaEnter();
        EXPECT_EQ(tela.result(), 0);
        EXPECT_EQ(tela.editSenha->text(), "");
    }
    // Writing the settings again must also narrow the permissions widened above, otherwise the
    // second screen would ignore the file too.
    ConfirmacaoAutomatica::Grava({"GERENTE", "1234"});
    const QFileDevice::Permissions p = QFile(CaminhoLocal("ConfirmacaoAutomatica.ini")).permissions();
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    TFMovimentoAberto tela;
    tela.editSenhaEnter();
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "A");
}

TEST_P(MovimentoAberto, CancelarEncerraOPrograma)
{
    TFMovimentoAberto tela;
    tela.Cancela();
    // State 4 goes together with the terminate request; the movement itself is not confirmed.
    EXPECT_EQ(gEstadoTerminal, 4);
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_EQ(tela.result(), QDialog::Rejected);
}

PDV_TESTE_NOS_BANCOS(MovimentoAberto);

}  // namespace
