#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "RelogioTeste.h"
#include "SenhaOperador.h"
#include "UIniciaMovimento.h"
#include "UPAF.h"

#include <QLineEdit>

namespace {

// Opening a cash movement on the virtual printer, the logins of the operator ANA and of
// the manager GIL (and of ZE, an operator of level "O").
class CaixaMovimento : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        int id = 10;
        for (const auto& [login, nivel] : {std::pair{"ANA", "O"}, std::pair{"GIL", "G"}, std::pair{"ZE", "O"}}) {
            ++id;
            Executa("insert into ECF_FUNCIONARIO (ID, NOME, NIVEL_AUTORIZACAO) values (?, ?, ?)", {id, login, nivel});
            Executa("insert into ECF_OPERADOR (ID, ID_ECF_FUNCIONARIO, LOGIN, SENHA, F8, F9, F10) values (?, ?, ?, ?, "
                    "'NAO', 'NAO', 'NAO')",
                    {id, id, login, SenhaOperador::GeraHash("12")});
        }
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        gHoraUltimoRelatorio.clear();
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
    }
    static void Logins(TFIniciaMovimento& Tela, const QString& Gerente, const QString& SenhaOperador = "12")
    {
        Tela.editLoginOperador->setText("ANA");
        Tela.editSenhaOperador->setText(SenhaOperador);
        Tela.editLoginGerente->setText(Gerente);
        Tela.editSenhaGerente->setText("12");
    }
};

TEST_P(CaixaMovimento, AbreOMovimentoComFundo)
{
    Inicia();
    TFIniciaMovimento tela;
    Logins(tela, "GIL");
    tela.editValorSuprimento->setText("100,00");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Movimento aberto com sucesso.");
    EXPECT_TRUE(tela.Confirma());
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO, DATA_ABERTURA, HORA_ABERTURA, ID_ECF_OPERADOR from ECF_MOVIMENTO"),
              "A|2024-03-15|08:00:00|11");
    EXPECT_EQ(Valor("select VALOR, DATA_SUPRIMENTO, coalesce(DESCRICAO, '') from ECF_SUPRIMENTO"), "100|2024-03-15|");
    // The printer takes the lines in groups.
    const QStringList linhas = Virtual.LinhasRelatorio.join('\n').split(QRegularExpression("\r?\n"));
    EXPECT_TRUE(linhas.contains(" ABERTURA DE CAIXA ")) << linhas.join('|').toStdString();
    EXPECT_TRUE(linhas.contains("DATA DE ABERTURA  : 15/03/2024"));
    EXPECT_TRUE(linhas.contains("SUPRIMENTO...: 100,00"));
    EXPECT_EQ(Valor("select DENOMINACAO, HORA_EMISSAO from R06"), "RG|08:00:01");
    EXPECT_EQ(gHoraUltimoRelatorio, "08:00:01");
    EXPECT_GT(gMovimento.Id, 0);
    EXPECT_EQ(gIdOperador, 11);
    EXPECT_EQ(DireitoF8, "NAO");  // the operator's own rights
}

TEST_P(CaixaMovimento, RecusasDeLogin)
{
    Inicia();
    struct Caso {
        const char* Gerente;
        const char* Senha;
        const char* Mensagem;
    };
    for (const Caso& c : {Caso{"ZE", "12", "Gerente ou Supervisor: nível de acesso incorreto."},
                          Caso{"GIL", "99", "Operador: dados incorretos."},
                          Caso{"NINGUEM", "12", "Gerente ou Supervisor: dados incorretos."}}) {
        TFIniciaMovimento tela;
        Logins(tela, c.Gerente, c.Senha);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        EXPECT_FALSE(tela.Confirma()) << c.Mensagem;
        EXPECT_EQ(tela.result(), 0);
    }
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "0");
}

TEST_P(CaixaMovimento, ImpressoraBloqueada)
{
    Inicia();
    ECF().ReducaoZ();
    TFIniciaMovimento tela;
    Logins(tela, "GIL");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk, "Não foi possível abrir o movimento!.");
    tela.Confirma();
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "0");
}

PDV_TESTE_NOS_BANCOS(CaixaMovimento);

}  // namespace
