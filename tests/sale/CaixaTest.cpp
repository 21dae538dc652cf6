#include "Aplicacao.h"
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ChaveEADTeste.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "USplash.h"

#include <QCryptographicHash>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TEstadoPadrao {
    ~TEstadoPadrao()
    {
        gEstadoTerminal = 0;
        TAplicacao::CancelaTerminate();
    }
};

// The sale screen reads the terminal configuration when it is created: a local
// database with the starter rows behind the data module.
class Caixa : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_THROW(BancoTeste::Abre(BancoDados::bdFirebird, "local", TFDataModule::NomeConexao, true));
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = "FIREBIRD";
    }
    void TearDown() override
    {
        delete FDataModule;
        BancoTeste::Fecha(TFDataModule::NomeConexao);
    }
};

// Without a printer the screen still comes up, query-only, and frees the splash screen;
// its creation writes and announces the signed authenticated-files list and keeps its
// digest for the coupons.
TEST_F(Caixa, CriacaoLiberaOSplash)
{
    TEstadoPadrao padrao;
    TChaveEADTeste chave;
    // A printer that is not there (the starter row's emulator would come up).
    QSqlQuery q(FDataModule->Conexao());
    ASSERT_TRUE(q.exec("update ECF_IMPRESSORA set MODELO_ZIVO = 'ecfBematech'"));
    ASSERT_TRUE(q.exec("update ECF_CONFIGURACAO set PORTA_ECF = '/dev/pdv-sem-impressora'"));
    gMD5Programa.clear();
    FSplash = new TFSplash;
    FCaixa = new TFCaixa;
    EXPECT_NE(FSplash, nullptr);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "ArquivoMD5.txt")
            .Mensagem(Dialogs::mrOk, "ECF com problemas ou desligado. Aplicação será aberta para somente consulta.");
        // No card payment type uses a payment manager: the printer-off start-up waits for none.
        // The printer's tables cannot be read from a printer that is not there. The
        // movement is left to the start-up checks (Timer2), which open its screen once.
        FCaixa->FormCreate();
    }
    EXPECT_EQ(FSplash, nullptr);
    const QByteArray lista = TesteAmbiente::LeArquivo(PastaPrograma() + "ArquivoMD5.txt");
    EXPECT_TRUE(lista.contains("\r\nEAD")) << lista.toStdString();
    EXPECT_EQ(gMD5Programa, QString::fromLatin1(QCryptographicHash::hash(lista, QCryptographicHash::Md5).toHex()).toUpper());
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_TRUE(FCaixa->Timer2->isActive());
    FCaixa->Timer2->stop();
    EXPECT_EQ(FCaixa->TELALOGIN, 0);
    EXPECT_FALSE(FCaixa->Label6->isVisibleTo(FCaixa));
    EXPECT_EQ(FCaixa->Label6->text(), "Atualizações");
    FCaixa->editCodigo->setText("789");
    EXPECT_EQ(FCaixa->editQuantidade->text(), "1");
    delete FCaixa;
    EXPECT_EQ(FCaixa, nullptr);
    // The screen's handler of exceptions in events went with it: a later one is shown
    // by the application's default handler, not handed to the screen that is gone.
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "depois da tela");
    QTimer::singleShot(0, [] { throw Exception("depois da tela"); });
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
}

TEST_F(Caixa, SairDoSistema)
{
    struct Caso {
        const char* Nome;
        int Estado;
        Dialogs::TResposta Resposta;
        const char* Texto;
        bool Sai;
    };
    const Caso casos[] = {
        {"Não", 0, Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?", false},
        {"Sim", 0, Dialogs::mrYes, "Tem Certeza Que Deseja Sair do Sistema?", true},
        {"venda em andamento", 1, Dialogs::mrOk, "Existe uma venda em andamento.", false},
    };
    for (const Caso& c : casos) {
        TEstadoPadrao padrao;
        gEstadoTerminal = c.Estado;
        TFCaixa caixa;
        caixa.show();
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(c.Resposta, c.Texto);
        caixa.close();
        ASSERT_EQ(dialogos.Mostrados().size(), 1) << c.Nome;
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, c.Estado == 1 ? Dialogs::TituloInformacao : "Sair do Sistema") << c.Nome;
        EXPECT_EQ(caixa.isVisible(), !c.Sai) << c.Nome;
        EXPECT_EQ(TAplicacao::Terminated(), c.Sai) << c.Nome;
    }
}

TEST_F(Caixa, EscPerguntaComoFechar)
{
    TFCaixa caixa;
    caixa.show();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?");
    caixa.reject();
    EXPECT_TRUE(caixa.isVisible());
}

// Answers Yes to every question and runs forms in their real modal loop, closing them at once.
class TRespondeSimEFecha : public TRespostaFixa {
public:
    TRespondeSimEFecha() : TRespostaFixa(Dialogs::mrYes) {}
    int Executa(QDialog& Form) override
    {
        QTimer::singleShot(0, &Form, [&Form] { Form.close(); });
        return Form.exec();
    }
};

TEST_F(Caixa, SairEncerraATelaModalEOPrograma)
{
    TEstadoPadrao padrao;
    TRespondeSimEFecha respondedor;
    TFCaixa caixa;
    Dialogs::Executa(caixa);  // returns: the modal loop ended
    EXPECT_FALSE(caixa.isVisible());
    EXPECT_TRUE(TAplicacao::Terminated());
}

}  // namespace
