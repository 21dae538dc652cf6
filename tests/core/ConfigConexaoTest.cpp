/*
 * Tests the dialog that edits the connections to the local and the back office database. The tests
 * write Conexao.ini and the connection files first, because the dialog reads them while it is
 * constructed, and then drive its widgets directly. Testing a connection writes no file but can
 * enable Confirm; confirming checks the fields and then rewrites the files. Message boxes are
 * answered by a TDialogosRoteiro, whose answers must be queued before the click that opens the
 * box.
 */
#include "Ambiente.h"
#include "BancoTeste.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "ProgramaTeste.h"
#include "UConfigConexao.h"
#include "UDataModule.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <sys/stat.h>

namespace {

// Shared by the tests that write their own connection files; the one that needs a real back office
// database has a fixture of its own below.
class ConfigConexao : public TesteInicio {
protected:
    // Call it after the files are written. The constructor may throw, and then no dialog exists.
    std::unique_ptr<TFConfigConexao> Abre() { return std::make_unique<TFConfigConexao>(); }
    // Permission bits of a file, or -1 if it cannot be examined, a value that equals no real mode.
    int Modo(const QString& Nome) const
    {
        struct stat st;
        // The mask drops the file type, so a regular file of mode 0100600 is reported as 0600.
        return ::stat(QFile::encodeName(Arquivo(Nome)).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
};

TEST_F(ConfigConexao, LeServidorECaminhoDosArquivos)
{
    struct Caso {
        QByteArray Arquivo;  // local Firebird file
        const char* Servidor;
        const char* Caminho;
    };
    // The server is what stands before the first colon, except that the colon of a drive letter
    // belongs to the path: "srv:C:\Dados\PDV.FDB" gives srv, "C:\Dados\PDV.FDB" gives localhost.
    // Without a Database line the path stays empty. Line ends may be CRLF, LF or missing on the
    // last line.
    const Caso casos[] = {
        {"Database=srv:C:\\Dados\\PDV.FDB\r\n", "srv", "C:\\Dados\\PDV.FDB"},
        {"Database=10.0.0.5:/dados/pdv.fdb\r\n", "10.0.0.5", "/dados/pdv.fdb"},
        {"Database=/dados/pdv.fdb\r\n", "localhost", "/dados/pdv.fdb"},
        {"Database=C:\\Dados\\PDV.FDB\r\n", "localhost", "C:\\Dados\\PDV.FDB"},
        {"Database=/velho.fdb\nUser_Name=SYSDBA\nDatabase=srv:/novo.fdb", "srv", "/novo.fdb"},  // the last line counts
        {"User_Name=SYSDBA\r\n", "localhost", ""},
    };
    EscreveIni("FIREBIRD", "MYSQL");
    // The MySQL file keeps server and database in two lines, so nothing has to be split there. It
    // stays the same for all cases.
    Escreve("MySQL_Balcao_conn.txt", "HostName=balcao.local\r\nDatabase=retaguarda\r\nUser_Name=pdv\r\n");
    for (const Caso& c : casos) {
        Escreve("Firebird_DBExpress_conn.txt", c.Arquivo);
        auto d = Abre();
        EXPECT_EQ(d->cbxBanco->currentText(), "FIREBIRD") << c.Arquivo.constData();
        EXPECT_EQ(d->edtServidorLocal->text(), c.Servidor) << c.Arquivo.constData();
        EXPECT_EQ(d->edtCaminhoLocal->text(), c.Caminho) << c.Arquivo.constData();
        EXPECT_EQ(d->cbxBancoBalcao->currentText(), "MYSQL");
        EXPECT_EQ(d->edtServidorBalcao->text(), "balcao.local");
        EXPECT_EQ(d->edtCaminhoBalcao->text(), "retaguarda");
        // Reading the files is not enough to confirm; a connection test has to succeed first.
        EXPECT_FALSE(d->botaoConfirma->isEnabled());
    }
}

TEST_F(ConfigConexao, TelaLogoETipoDeConexao)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    Escreve("Firebird_DBExpress_conn.txt", "Database=/dados/pdv.fdb\r\n");
    Escreve("Firebird_Balcao_conn.txt", "Database=/dados/balcao.fdb\r\n");
    auto d = Abre();
    EXPECT_EQ(d->windowTitle(), "Configuração de Conexão  ao Banco de Dados");
    EXPECT_EQ(d->PageControl1->currentWidget(), d->tabLocal);
    EXPECT_EQ(d->rdgTpConexaoLocal->title(), "Tipo de Coexão");
    EXPECT_FALSE(d->rdgTpConexaoLocal->isEnabled());
    EXPECT_FALSE(d->edtServidorBalcao->isEnabled());
    // The dialog is never shown in this test, so isVisible() would be false for both logos.
    // isVisibleTo() tells whether the logo would appear if its tab did.
    EXPECT_TRUE(d->imgFireBirdBalcao->isVisibleTo(d->tabBalcao));
    EXPECT_FALSE(d->imgMySQLBalcao->isVisibleTo(d->tabBalcao));
    // Keeps a picture of the dialog among the test artifacts; nothing is compared with it.
    d->grab().save(TesteAmbiente::PastaArtefatos() + "/config-conexao.png");

    // Changing the type in the box must switch the logo at once, without reopening the dialog.
    d->cbxBancoBalcao->setCurrentText("MYSQL");
    EXPECT_FALSE(d->imgFireBirdBalcao->isVisibleTo(d->tabBalcao));
    EXPECT_TRUE(d->imgMySQLBalcao->isVisibleTo(d->tabBalcao));
    // The buttons are picked by their order in the group: 0 is local, 1 is remote.
    d->rdgTpConexaoBalcao->findChildren<QAbstractButton*>()[1]->click();  // "Remota"
    EXPECT_TRUE(d->edtServidorBalcao->isEnabled());
    d->edtServidorBalcao->setText("srv");
    // Going back to local replaces the typed server "srv" with localhost, as well as locking the
    // field.
    d->rdgTpConexaoBalcao->findChildren<QAbstractButton*>()[0]->click();  // "Local"
    EXPECT_FALSE(d->edtServidorBalcao->isEnabled());
    EXPECT_EQ(d->edtServidorBalcao->text(), "localhost");
}

TEST_F(ConfigConexao, SemTipoLocalFalhaAoAbrir)
{
    EscreveIni("", "FIREBIRD");
    // The exception comes from the constructor, so it is the creation itself that is checked.
    EXPECT_THROW(Abre(), Exception);
}

TEST_F(ConfigConexao, TesteFalhoNaoHabilitaConfirma)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    const QByteArray local = "Database=/dados/pdv.fdb\r\nUser_Name=SYSDBA\r\n";
    Escreve("Firebird_DBExpress_conn.txt", local);
    Escreve("Firebird_Balcao_conn.txt", "Database=/dados/balcao.fdb\r\n");
    // The two line break cases append to this path. The connection file has one parameter per
    // line, so a break inside the path would let "RoleName=X" become a parameter of its own.
    const QString banco = BancoFirebird();
    auto d = Abre();
    TDialogosRoteiro dialogos;
    struct Caso {
        const char* Nome;
        QString Caminho;
        QString Mensagem;  // the engine's cause follows on the next line
    };
    const Caso casos[] = {
        {"banco inexistente", Arquivo("nao-existe.fdb"), "Falha na Conexão!\nI/O error during \"open\" operation"},
        {"quebra de linha no caminho", banco + "\nRoleName=X", "Falha na Conexão!"},
        {"retorno de carro no caminho", banco + "\r", "Falha na Conexão!"},
    };
    for (const Caso& c : casos) {
        // One answer per click; the click does not return until the message is closed.
        dialogos.Mensagem(Dialogs::mrOk);
        d->edtCaminhoLocal->setText(c.Caminho);
        d->botaoTestaLocal->click();
        EXPECT_FALSE(d->botaoConfirma->isEnabled()) << c.Nome;
        EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro) << c.Nome;
        // Only the beginning is compared, because the rest of the text comes from the database
        // engine.
        EXPECT_TRUE(dialogos.Mostrados().last().Texto.startsWith(c.Mensagem)) << dialogos.Mostrados().last().Texto.toStdString();
    }
    // The cause stays on the dialog too.
    EXPECT_TRUE(d->lblFalha->text().contains("nao-existe.fdb")) << d->lblFalha->text().toStdString();
    EXPECT_EQ(Le("Firebird_DBExpress_conn.txt"), local);  // a test writes nothing
}

// The test of a tab on a real database; a success enables Confirm for good.
class ConfigConexaoBanco : public TesteInicio, public ::testing::WithParamInterface<BancoDados::TipoBanco> {};

TEST_P(ConfigConexaoBanco, TesteBemSucedidoHabilitaConfirma)
{
    const bool firebird = GetParam() == BancoDados::bdFirebird;
    const QString nome = firebird ? "Firebird" : "MySQL";
    QSqlDatabase fixture;
    // Opening the fixture can throw. FAIL reports the reason and leaves the test, since nothing
    // below works without the database.
    try {
        fixture = BancoTeste::Abre(GetParam(), "backoffice", "fixture-balcao");
    } catch (const Exception& e) {
        FAIL() << e.what();
    }
    QStringList parametros = BancoTeste::Parametros("fixture-balcao");
    // "Database=" has nine characters, so mid(9) leaves only the name.
    const QString database = parametros.filter("Database=").value(0).mid(9);
    // The fixture's own Database line is taken out, so that the file written below names only
    // "outro" and the test can succeed only with the name typed in the dialog.
    parametros.removeIf([](const QString& l) { return l.startsWith("Database="); });
    // The connection is closed and the handle released, because Qt requires that no QSqlDatabase
    // object still refers to a connection when it is removed.
    fixture.close();
    fixture = QSqlDatabase();
    // The file names another database; the dialog's edits the fixture.
    Escreve(nome + "_Balcao_conn.txt", ("Database=outro\r\nHostName=outro\r\n" + parametros.join("\r\n") + "\r\n").toUtf8());
    Escreve("Firebird_DBExpress_conn.txt", "Database=/dados/pdv.fdb\r\n");
    EscreveIni("FIREBIRD", nome.toUpper().toUtf8());

    auto d = std::make_unique<TFConfigConexao>();
    d->PageControl1->setCurrentWidget(d->tabBalcao);
    d->edtServidorBalcao->setText("localhost");
    d->edtCaminhoBalcao->setText(database);
    TDialogosRoteiro dialogos;
    // Two answers for the two clicks below. The first also fixes the expected text; the second
    // leaves it open, as the failure text ends with the engine's cause.
    dialogos.Mensagem(Dialogs::mrOk, "Conexão realizada com sucesso!").Mensagem(Dialogs::mrOk);
    d->botaoTestarBalcao->click();
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloInformacao);
    EXPECT_TRUE(d->botaoConfirma->isEnabled());
    // The argument false keeps Qt from opening the connection on this access, so the result is the
    // state in which the dialog left it.
    EXPECT_TRUE(QSqlDatabase::database(TFDataModule::NomeConexaoBalcao, false).isOpen());
    // A later failed test leaves Confirm enabled.
    d->edtCaminhoBalcao->setText(database + "-nao-existe");
    d->botaoTestarBalcao->click();
    EXPECT_TRUE(d->botaoConfirma->isEnabled());
    EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith("Falha na Conexão!\n"));
    EXPECT_TRUE(dialogos.Mostrados()[1].Texto.contains("nao-existe")) << dialogos.Mostrados()[1].Texto.toStdString();
    // The dialog goes first and the named connection after it, so that nothing of the dialog still
    // uses the connection when it is removed.
    d.reset();
    QSqlDatabase::removeDatabase(TFDataModule::NomeConexaoBalcao);
    BancoTeste::Fecha("fixture-balcao");
}

// Two instantiations instead of one with two values give each database its own prefix, by which
// its tests can be selected.
INSTANTIATE_TEST_SUITE_P(Firebird, ConfigConexaoBanco, ::testing::Values(BancoDados::bdFirebird));
INSTANTIATE_TEST_SUITE_P(Mysql, ConfigConexaoBanco, ::testing::Values(BancoDados::bdMySQL));

TEST_F(ConfigConexao, ConfirmaTrocaSoDatabaseEHostName)
{
    EscreveIni("FIREBIRD", "MYSQL");
    // Windows-1252 bytes, mixed line ends and no line end at the end stay as they are.
    const QByteArray local = "DriverName=Firebird\r\nDatabase=/velho/pdv.fdb\r\nUser_Name=SYSDBA\r\nPassword=s\xE9nha\n"
                             "ServerCharSet=win1252\r\nDatabase=/velho/outro.fdb\r\nBlobSize=-1";
    const QByteArray balcao = "DriverName=MySQL\r\nHostName=velho\r\nDatabase=velho\r\nUser_Name=pdv\r\n";
    Escreve("Firebird_DBExpress_conn.txt", local);
    Escreve("MySQL_Balcao_conn.txt", balcao);
    auto d = Abre();
    d->botaoConfirma->setEnabled(true);  // as after a successful test
    d->edtServidorLocal->setText("srv");
    d->edtCaminhoLocal->setText("C:\\Dados\\PDV.FDB");
    d->edtServidorBalcao->setText("10.0.0.9");
    d->edtCaminhoBalcao->setText("retaguarda");
    d->cbxBanco->setCurrentText("FIREBIRD");
    d->botaoConfirma->click();

    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Both Database lines are replaced, since the last one counts when the file is read. Server
    // and path are joined as "srv:" plus the path in the Firebird file, while the MySQL file gets
    // them in HostName and Database. The byte E9 in the password line must survive unchanged.
    EXPECT_EQ(Le("Firebird_DBExpress_conn.txt"),
              QByteArray("DriverName=Firebird\r\nDatabase=srv:C:\\Dados\\PDV.FDB\r\nUser_Name=SYSDBA\r\nPassword=s\xE9nha\n"
                         "ServerCharSet=win1252\r\nDatabase=srv:C:\\Dados\\PDV.FDB\r\nBlobSize=-1"));
    EXPECT_EQ(Le("MySQL_Balcao_conn.txt"), QByteArray("DriverName=MySQL\r\nHostName=10.0.0.9\r\nDatabase=retaguarda\r\nUser_Name=pdv\r\n"));
    // Only the owner may read or write the files, as they can hold a password.
    EXPECT_EQ(Modo("Firebird_DBExpress_conn.txt"), 0600);
    EXPECT_EQ(Modo("MySQL_Balcao_conn.txt"), 0600);
    const QByteArray ini = Le("Conexao.ini");
    EXPECT_TRUE(ini.contains("BD=FIREBIRD\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("BDBalcao=MYSQL\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("REMOTEAPP=/dados/retaguarda/\r\n")) << ini.constData();

    // With the server "localhost" the path alone is written: the file is opened embedded.
    auto d2 = Abre();
    // Reading back splits what the first dialog joined.
    EXPECT_EQ(d2->edtServidorLocal->text(), "srv");
    d2->botaoConfirma->setEnabled(true);
    d2->edtServidorLocal->setText("localhost");
    d2->edtCaminhoLocal->setText("/dados/Açaí.fdb");
    d2->botaoConfirma->click();
    // The path is written in Windows-1252, one byte per letter: E7 and ED for the accented ones.
    // The plain "a" is spelled \x61 because a hex escape takes in all hex digits that follow, so
    // "\xE7a" would be read as one character.
    EXPECT_TRUE(Le("Firebird_DBExpress_conn.txt").startsWith("DriverName=Firebird\r\nDatabase=/dados/A\xE7\x61\xED.fdb\r\n"));
}

TEST_F(ConfigConexao, ConfirmaRecusaCamposEmBrancoOuComQuebra)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    const QByteArray local = "Database=/dados/pdv.fdb\r\n";
    const QByteArray balcao = "Database=/dados/balcao.fdb\r\n";
    // The bytes before the dialog is opened, compared after each refusal.
    const QByteArray ini = Le("Conexao.ini");
    Escreve("Firebird_DBExpress_conn.txt", local);
    Escreve("Firebird_Balcao_conn.txt", balcao);
    struct Caso {
        const char* Nome;
        // A pointer to the member, not to a widget: each case opens a new dialog, and the field is
        // looked up in that one.
        QLineEdit* TFConfigConexao::*Edit;
        QString Texto;
        const char* Aviso;
    };
    // Spaces alone count as blank, and a text with a line break gets the same notice as a missing
    // one.
    const Caso casos[] = {
        {"servidor em branco", &TFConfigConexao::edtServidorLocal, "  ", "Informe o Nome ou IP do Servidor!"},
        {"caminho em branco", &TFConfigConexao::edtCaminhoLocal, "", "Informe o caminho do banco de dados!"},
        {"quebra no servidor", &TFConfigConexao::edtServidorLocal, "srv\nX", "Informe o Nome ou IP do Servidor!"},
        {"quebra no caminho do balcão", &TFConfigConexao::edtCaminhoBalcao, "/b.fdb\r\nRoleName=X", "Informe o caminho do banco de dados!"},
    };
    for (const Caso& c : casos) {
        auto d = Abre();
        d->show();
        d->botaoConfirma->setEnabled(true);
        (d.get()->*c.Edit)->setText(c.Texto);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Aviso);
        d->botaoConfirma->click();
        // Exactly one message: the check stops at the first field it refuses.
        ASSERT_EQ(dialogos.Mostrados().size(), 1) << c.Nome;
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloInformacao) << c.Nome;
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icAviso) << c.Nome;
        // A disabled field cannot take the focus, so the focus is checked only where the field is
        // enabled.
        if ((d.get()->*c.Edit)->isEnabled()) {
            EXPECT_EQ(d->focusWidget(), d.get()->*c.Edit) << c.Nome;
        }
        EXPECT_NE(d->result(), QDialog::Accepted) << c.Nome;
        // None of the three files may change, whichever field was refused. A wrong back office
        // path must therefore be noticed before the local file is written.
        EXPECT_EQ(Le("Firebird_DBExpress_conn.txt"), local) << c.Nome;
        EXPECT_EQ(Le("Firebird_Balcao_conn.txt"), balcao) << c.Nome;
        EXPECT_EQ(Le("Conexao.ini"), ini) << c.Nome;
    }
}

}  // namespace
