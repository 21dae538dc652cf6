/*
 * Runs the start-up in TFDataModule::DataModuleCreate against parameter files and databases
 * prepared by the test, and checks which connections open, what the splash says and whether the
 * program reaches the sale screen or ends. The fixture writes the files, Inicia builds the data
 * module and runs the start-up, and a TDialogosRoteiro holds the answers to the dialogs met on the
 * way. Files and answers must be ready before Inicia, which returns only when the start-up is
 * over. Outcomes are then read from globals such as FDataModule, FCaixa and FConfigConexao. One
 * test skips the start-up and calls ConectaBalcao alone.
 */
#include "Aplicacao.h"
#include "Ambiente.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "LogCapturado.h"
#include "ProgramaTeste.h"
#include "UCaixa.h"
#include "UConfigConexao.h"
#include "UDataModule.h"
#include "USplash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <unistd.h>

namespace {

class DataModule : public TesteInicio {
protected:
    // The local parameter file naming Database.
    void EscreveLocal(const QString& Database)
    {
        Escreve("Firebird_DBExpress_conn.txt", "DriverName=Firebird\r\nDatabase=" + Database.toUtf8() +
                                                   "\r\nUser_Name=SYSDBA\r\nPassword=\r\nSQLDialect=3\r\nServerCharSet=win1252\r\n");
    }
    // Fewer keys than the local file has: BalcaoAbertoNaInicializacaoEEmpresaDoIni shows that
    // driver, database and user are enough for this connection to open.
    void EscreveBalcao(const QString& Database)
    {
        Escreve("Firebird_Balcao_conn.txt", "DriverName=Firebird\r\nDatabase=" + Database.toUtf8() + "\r\nUser_Name=SYSDBA\r\n");
    }
    // Runs the start-up; the sale screen, when shown, is answered at once.
    void Inicia(TDialogosRoteiro& Dialogos, bool ComCaixa = true)
    {
        // Runs expected to end before the sale screen pass false, so no answer for TFCaixa is
        // scripted.
        if (ComCaixa)
            CaixaSemImpressora(Dialogos);
        if (ComCaixa)
            Dialogos.Form(
                [this](QDialog&) {
                    // Taken while the sale screen is up; read after Inicia, FSplash would not tell
                    // when the splash went away.
                    SplashAoMostrarCaixa = FSplash;
                    return int(QDialog::Accepted);
                },
                "TFCaixa");
        FDataModule = new TFDataModule;
        // Set between the constructor and DataModuleCreate, because the start-up is what calls it.
        // It uses FSplash, so the splash must still exist when the database update runs.
        FDataModule->AtualizaBanco = [this] {
            ++Atualizacoes;
            FSplash->grab().save(TesteAmbiente::PastaArtefatos() + "/splash.png");
        };
        FDataModule->DataModuleCreate();
    }
    int Atualizacoes = 0;
    // Starts as neither null nor a real splash, so a null found later proves that the TFCaixa
    // answer ran and saw FSplash null. It is only compared, never dereferenced.
    TFSplash* SplashAoMostrarCaixa = reinterpret_cast<TFSplash*>(1);
};

TEST_F(DataModule, AbreOBancoLocalEmbarcadoEMostraACaixa)
{
    const QString banco = BancoFirebird();
    {
        // The block destroys q and db before removeDatabase: Qt wants no query or copy of a
        // connection left when its name is removed. The accented text is read back below through
        // the program's own connection, which checks its character set.
        QSqlDatabase db = BancoDados::AbreFirebird("acentos", banco);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("INSERT INTO VERSAO (VBANCO) VALUES ('Versão Ação')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("acentos");
    // The lower-case type must come out as FIREBIRD, and a company that is not a number, "abc", as
    // EmpresaID 1.
    EscreveIni("firebird", "FIREBIRD", "abc");
    EscreveLocal(banco);
    // The folder does not exist, so this connection fails; the start-up must report it and still
    // go on to the sale screen.
    EscreveBalcao(Arquivo("nao-existe/BALCAO.FDB"));

    TDialogosRoteiro dialogos;
    Inicia(dialogos);

    QSqlDatabase conexao = FDataModule->Conexao();
    ASSERT_TRUE(conexao.isOpen());
    EXPECT_EQ(conexao.driverName(), "QIBASE");
    EXPECT_EQ(conexao.hostName(), "");  // embedded: no server
    EXPECT_EQ(conexao.databaseName(), banco);
    QSqlQuery q(conexao);
    ASSERT_TRUE(q.exec("SELECT VBANCO FROM VERSAO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Versão Ação");

    EXPECT_EQ(FDataModule->BancoPAF, "FIREBIRD");
    EXPECT_EQ(FDataModule->basedados, "FIREBIRD");
    EXPECT_EQ(FDataModule->RemoteAppPath, "/DADOS/RETAGUARDA/");
    EXPECT_EQ(FDataModule->EmpresaID, 1);
    EXPECT_FALSE(FDataModule->ConexaoBalcao().isOpen());
    // The waits of the database start-up; the printer-off TEF start-up's waits follow them.
    EXPECT_EQ(MensagensSplash().mid(0, 3), QStringList({"Conectando a Base de Dados...",
                                                        "Conectando a Base de Dados local...",
                                                        "Falha ao conectar ao Balcão"}));
    EXPECT_EQ(MensagensSplash().mid(3).filter("Conectando a Base").size(), 0);
    EXPECT_EQ(Atualizacoes, 1);
    ASSERT_NE(FCaixa, nullptr);
    EXPECT_EQ(SplashAoMostrarCaixa, nullptr);  // the sale screen freed the splash
    EXPECT_FALSE(TAplicacao::Terminated());
}

TEST_F(DataModule, BalcaoAbertoNaInicializacaoEEmpresaDoIni)
{
    // Letter case is swapped between the two types compared with the previous test, so both
    // settings are tried in lower case.
    EscreveIni("FIREBIRD", "firebird", "7");
    EscreveLocal(BancoFirebird());
    EscreveBalcao(BancoFirebird("backoffice"));
    TDialogosRoteiro dialogos;
    Inicia(dialogos);
    EXPECT_TRUE(FDataModule->ConexaoBalcao().isOpen());
    EXPECT_EQ(FDataModule->EmpresaID, 7);
    // value(2) gives an empty string when there are fewer than three messages, so a short list
    // fails the check instead of reading past its end.
    EXPECT_EQ(MensagensSplash().value(2), "Conectando ao Balcão...");
}

TEST_F(DataModule, ConectaBalcaoRespondeSemExcecao)
{
    const QString balcao = BancoFirebird("backoffice");
    struct Caso {
        const char* Nome;
        QByteArray BDBalcao;  // null: no Conexao.ini
        bool ComArquivo;
        QString Database;
        bool Esperado;
    };
    const Caso casos[] = {
        {"Firebird válido", "firebird", true, balcao, true},
        {"banco inexistente", "FIREBIRD", true, Arquivo("BALCAO.FDB"), false},
        {"sem arquivo de parâmetros", "FIREBIRD", false, QString(), false},
        {"tipo desconhecido", "ORACLE", true, balcao, false},
        {"sem Conexao.ini", QByteArray(), true, balcao, false},
    };
    // Only constructed: DataModuleCreate is not called, so ConectaBalcao is tried without a splash
    // or dialogs.
    FDataModule = new TFDataModule;
    for (const Caso& c : casos) {
        // Both files go first, or the cases without one would read what the previous case wrote.
        // The connection object is kept between cases, so the second also shows that a failed call
        // leaves closed what the first had opened.
        TesteAmbiente::Apaga(Arquivo("Conexao.ini"));
        TesteAmbiente::Apaga(Arquivo("Firebird_Balcao_conn.txt"));
        if (!c.BDBalcao.isNull())
            EscreveIni("FIREBIRD", c.BDBalcao);
        if (c.ComArquivo)
            EscreveBalcao(c.Database);
        EXPECT_EQ(FDataModule->ConectaBalcao(), c.Esperado) << c.Nome;
        EXPECT_EQ(FDataModule->ConexaoBalcao().isOpen(), c.Esperado) << c.Nome;
    }
}

TEST_F(DataModule, BancoInacessivelEDialogoCanceladoEncerram)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    EscreveLocal(Arquivo("nao-existe/PDV.FDB"));
    EscreveBalcao(Arquivo("nao-existe/BALCAO.FDB"));
    TDialogosRoteiro dialogos;
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFConfigConexao");
    Inicia(dialogos, false);

    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_EQ(TAplicacao::ExitCode(), 0);
    EXPECT_EQ(Atualizacoes, 0);
    EXPECT_EQ(FCaixa, nullptr);
    EXPECT_EQ(FConfigConexao, nullptr);
    EXPECT_FALSE(FDataModule->Conexao().isOpen());
    // The whole list is compared: with no message about the Balcão after the failure, the start-up
    // ended before trying that connection.
    EXPECT_EQ(MensagensSplash(), QStringList({"Conectando a Base de Dados...", "Falha ao tentar conectar a Base de Dados"}));
}

// A local database that does not open: the engine's cause is logged and shown on the
// connection dialog, and the file is left as it was.
TEST_F(DataModule, BancoQueNaoAbreMostraACausa)
{
    const QString original = BancoFirebird();
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Source of the copies below. The truncated case keeps the first 100000 bytes, which damages
    // the database only while it is larger than that; left() returns everything from a shorter
    // array.
    const QByteArray inteiro = f.readAll();
    f.close();
    struct Caso {
        const char* Nome;
        QString Banco;
        QByteArray Conteudo;  // written to Banco when not null
        const char* Causa;
        bool SomenteLeitura = false;  // the file and its folder (not for root, whom nothing stops)
    } casos[] = {
        {"arquivo truncado", Arquivo("truncado/PDV.FDB"), inteiro.left(100000), "File size is less than expected"},
        {"arquivo que não existe", Arquivo("nao-existe/PDV.FDB"), QByteArray(), "No such file or directory"},
        {"pasta somente leitura", Arquivo("leitura/PDV.FDB"), inteiro, "no permission for read-write access", true},
    };
    EscreveIni("FIREBIRD", "FIREBIRD");
    EscreveBalcao(Arquivo("nao-existe/BALCAO.FDB"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        if (c.SomenteLeitura && ::geteuid() == 0)
            continue;
        // With null content not even the folder is made, so the engine finds nothing at that path.
        if (!c.Conteudo.isNull()) {
            QDir().mkpath(QFileInfo(c.Banco).path());
            TesteAmbiente::EscreveArquivo(c.Banco, c.Conteudo);
        }
        // The execute bit lets the folder still be entered, so the engine reaches the file and
        // fails on its permissions rather than on finding it.
        const auto leitura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        if (c.SomenteLeitura) {
            QFile::setPermissions(c.Banco, QFileDevice::ReadOwner);
            QFile::setPermissions(QFileInfo(c.Banco).path(), leitura);
        }
        EscreveLocal(c.Banco);
        TLogCapturado log;
        // The lines belong to the class, not to this log object; a cause logged by an earlier case
        // must not satisfy the check below.
        TLogCapturado::Linhas().clear();
        QString mostrado;
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& d) {
                auto& dialogo = static_cast<TFConfigConexao&>(d);
                // isVisibleTo asks whether the label would show with its dialog, even if the
                // dialog itself is not on screen. A hidden label gives an empty text, which fails
                // the checks.
                mostrado = dialogo.lblFalha->isVisibleTo(&dialogo) ? dialogo.lblFalha->text() : QString();
                return int(QDialog::Rejected);
            },
            "TFConfigConexao");
        Inicia(dialogos, false);
        EXPECT_TRUE(mostrado.contains(c.Causa)) << mostrado.toStdString();
        EXPECT_TRUE(mostrado.contains(c.Banco)) << mostrado.toStdString();
        EXPECT_FALSE(TLogCapturado::Linhas().filter("Banco de dados local:").filter(c.Causa).isEmpty())
            << TLogCapturado::Linhas().join('\n').toStdString();
        if (!c.Conteudo.isNull())
            EXPECT_EQ(TesteAmbiente::LeArquivo(c.Banco), c.Conteudo);
        // Write permission returns to the folder so that its contents can be deleted afterwards.
        if (c.SomenteLeitura)
            QFile::setPermissions(QFileInfo(c.Banco).path(), leitura | QFileDevice::WriteOwner);
        // The next Inicia overwrites FDataModule, and the cancelled dialog has asked the program
        // to end; objects and request are cleared so each case starts afresh.
        delete FDataModule;
        FDataModule = nullptr;
        delete FSplash;
        FSplash = nullptr;
        TAplicacao::CancelaTerminate();
    }
}

TEST_F(DataModule, DialogoConfirmadoSegueComOBancoConfigurado)
{
    const QString banco = BancoFirebird();
    EscreveIni("FIREBIRD", "FIREBIRD");
    // The file names a database that cannot open, so the name checked at the end can only have
    // come from the dialog.
    EscreveLocal(Arquivo("nao-existe/PDV.FDB"));
    EscreveBalcao(Arquivo("nao-existe/BALCAO.FDB"));
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [&](QDialog& d) {
            auto& dialogo = static_cast<TFConfigConexao&>(d);
            dialogo.edtCaminhoLocal->setText(banco);
            dialogo.botaoTestaLocal->click();
            dialogo.botaoConfirma->click();
            // Returns what the confirm button left as the result, so a refused confirmation is not
            // turned into an acceptance.
            return dialogo.result();
        },
        "TFConfigConexao");
    // Answers the message raised by the test button; it is scripted after the form but still
    // before Inicia, when the handler first runs.
    dialogos.Mensagem(Dialogs::mrOk, "Conexão realizada com sucesso!");
    Inicia(dialogos);

    EXPECT_TRUE(FDataModule->Conexao().isOpen());
    EXPECT_EQ(FDataModule->Conexao().databaseName(), banco);
    EXPECT_EQ(Atualizacoes, 1);
    EXPECT_NE(FCaixa, nullptr);
    EXPECT_FALSE(TAplicacao::Terminated());
}

TEST_F(DataModule, SemTipoDeBancoMostraOErroEEncerra)
{
    EscreveIni("ORACLE", "FIREBIRD");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    Inicia(dialogos, false);

    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
    EXPECT_EQ(dialogos.Mostrados()[0].Texto, "Não foi possível abrir o arquivo \"\".");
    EXPECT_TRUE(TAplicacao::Terminated());
    // An error ends with 1, whereas a user who cancels the connection dialog ends with 0.
    EXPECT_EQ(TAplicacao::ExitCode(), 1);
    EXPECT_EQ(Atualizacoes, 0);
    EXPECT_EQ(FCaixa, nullptr);
}

}  // namespace
