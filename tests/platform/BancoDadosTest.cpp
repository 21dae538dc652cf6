/*
 * Runs the database layer against real local databases and checks its text parsing without opening
 * one. The parameterized tests use connections supplied by their fixture, while the Firebird tests
 * open a named database through BancoTeste and close it under the same name. Another group starts
 * helper processes that prepare one engine folder together. The last tests cover script splitting,
 * the server and path in a database name, and the role name.
 */
#include "BancoDados.h"
#include "BancoTeste.h"
#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

class BancoLocal : public TesteBanco {};

TEST_P(BancoLocal, GuardaTextoAcentuadoEDecimalExato)
{
    QSqlQuery q(Conexao);
    ASSERT_TRUE(q.exec("CREATE TABLE TESTE_VALOR (ID INTEGER NOT NULL, NOME VARCHAR(20), VALOR DECIMAL(18,4))"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.prepare("INSERT INTO TESTE_VALOR (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
    q.bindValue(":ID", 1);
    q.bindValue(":NOME", QString::fromUtf8("ação"));
    // Bound as text because 18 significant digits are more than a double can hold exactly; a trip
    // through one would change the last decimals.
    q.bindValue(":VALOR", QStringLiteral("12345678901234.5678"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    QSqlQuery l(Conexao);
    // The policy must be set before exec, as it does not affect a query already active. Without it
    // the driver may hand the decimal over as a double.
    l.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(l.exec("SELECT NOME, VALOR FROM TESTE_VALOR WHERE ID = 1"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toString(), QString::fromUtf8("ação"));
    EXPECT_EQ(l.value(1).toString(), QStringLiteral("12345678901234.5678"));
}

TEST_P(BancoLocal, EstruturaTemVersaoEBalcaoAbre)
{
    QSqlQuery q(Conexao);
    ASSERT_TRUE(q.exec("SELECT VBANCO FROM VERSAO")) << q.lastError().text().toStdString();
    // The new structure has the VERSAO table but no row in it yet.
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(ConexaoBalcao.isOpen());
}

PDV_TESTE_NOS_BANCOS(BancoLocal);

// The stored text is WIN1252 on disk: "ação" is four bytes, ç E7 and ã E3.
TEST(FirebirdEmbarcado, ColunaGuardaWin1252)
{
    QSqlDatabase db = BancoTeste::Abre(BancoDados::bdFirebird, "local", "win1252");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE T1252 (NOME VARCHAR(10))"));
    ASSERT_TRUE(q.prepare("INSERT INTO T1252 VALUES (?)"));
    q.addBindValue(QString::fromUtf8("ação"));
    ASSERT_TRUE(q.exec());
    // OCTET_LENGTH counts bytes, not characters: the same word in UTF-8 would take 6, since ç and
    // ã need two each. The last column shows that the text still comes back whole.
    ASSERT_TRUE(q.exec("SELECT OCTET_LENGTH(NOME), ASCII_VAL(SUBSTRING(NOME FROM 2 FOR 1)), "
                       "ASCII_VAL(SUBSTRING(NOME FROM 3 FOR 1)), NOME FROM T1252"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.value(1).toInt(), 0xE7);
    EXPECT_EQ(q.value(2).toInt(), 0xE3);
    EXPECT_EQ(q.value(3).toString(), QString::fromUtf8("ação"));
    BancoTeste::Fecha("win1252");
}

// Embedded: the database opens in this process, with no Firebird server running.
TEST(FirebirdEmbarcado, SemProcessoServidor)
{
    QSqlDatabase db = BancoTeste::Abre(BancoDados::bdFirebird, "local", "semservidor");
    ASSERT_TRUE(db.isOpen());
    // The database is already open at this point, so a server started by the opening would be in
    // the list.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/" + pid + "/comm");
        // Folders in /proc that are not processes have no such file, and a process may end between
        // the listing and this open.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray nome = comm.readAll().trimmed();
        EXPECT_FALSE(nome == "fbserver" || nome == "firebird" || nome == "fbguard" || nome == "fb_smp_server")
            << "processo " << nome.constData() << " (" << pid.toStdString() << ")";
    }
    BancoTeste::Fecha("semservidor");
}

// A second process (isql-fb) reads the database while this one holds it open.
TEST(FirebirdEmbarcado, SegundoProcessoLeBancoAberto)
{
    QSqlDatabase db = BancoTeste::Abre(BancoDados::bdFirebird, "local", "compartilhado");
    QSqlQuery q(db);
    // With no transaction begun here, Qt commits the insert at once, which lets the other process
    // see the row.
    ASSERT_TRUE(q.exec("INSERT INTO VERSAO (VBANCO) VALUES ('1.2.3.4')"));
    ASSERT_TRUE(q.exec("SELECT VBANCO FROM VERSAO"));  // keeps the attachment busy
    const QString saida = BancoTeste::Isql("compartilhado", "SELECT 'LIDO:' || VBANCO FROM VERSAO;");
    EXPECT_TRUE(saida.contains("LIDO:1.2.3.4")) << saida.toStdString();
    BancoTeste::Fecha("compartilhado");
}

// The engine's settings folder of one program folder, prepared by several processes
// starting at the same moment (tills, pdv-db): each one finds it whole, with the
// system's plugins and messages linked and the settings as real files.
TEST(FirebirdEmbarcado, PastaDoMotorPreparadaPorVariosProcessosJuntos)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = dir.path() + "/firebird";
    // The rounds share one folder: the first finds it absent, the later ones find it already
    // prepared, and both cases must stand eight processes at once.
    for (int rodada = 0; rodada < 6; ++rodada) {
        std::vector<std::unique_ptr<QProcess>> processos;
        for (int i = 0; i < 8; ++i) {
            processos.push_back(std::make_unique<QProcess>());
            // Error output joins the normal output, so the failure message below shows both.
            processos.back()->setProcessChannelMode(QProcess::MergedChannels);
            processos.back()->start(QStringLiteral(PDV_INSTANCIA_AUXILIAR), {"firebird", pasta});
        }
        // Released together once all of them are up.
        for (auto& p : processos) {
            // Each helper prints "espera" and then waits for a line. Hearing from all eight before
            // writing to any keeps their start-up times from spreading the work out.
            ASSERT_TRUE(p->waitForReadyRead(30000));
            ASSERT_EQ(p->readLine().trimmed(), "espera");
        }
        for (auto& p : processos)
            p->write("\n");
        // write only fills a buffer, and no event loop runs here to send it, so each release is
        // pushed out explicitly.
        for (auto& p : processos)
            p->waitForBytesWritten(1000);
        for (auto& p : processos) {
            ASSERT_TRUE(p->waitForFinished(30000));
            EXPECT_EQ(p->exitCode(), 0) << "rodada " << rodada << ": " << p->readAll().toStdString();
        }
    }
    for (const char* link : {"plugins", "firebird.msg"}) {
        const QFileInfo f(pasta + "/" + link);
        // exists follows the link, so a link that leads nowhere fails too.
        EXPECT_TRUE(f.isSymLink() && f.exists()) << link;
    }
    for (const char* arquivo : {"firebird.conf", "plugins.conf", "intl/fbintl.conf", "intl/libfbintl.so"}) {
        const QFileInfo f(pasta + "/" + arquivo);
        // isFile also follows links, hence the separate test that this is not one.
        EXPECT_TRUE(f.isFile() && !f.isSymLink() && f.size() > 0) << arquivo;
    }
    QFile conf(pasta + "/firebird.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray lido = conf.readAll();
    EXPECT_TRUE(lido.contains("ServerMode = SuperClassic\n"));
    // A process killed while it held a database holds the others 2 s, not the engine's 10.
    EXPECT_TRUE(lido.contains("DeadlockTimeout = 2\n"));
    // No name with a dot followed by a digit may remain at the top of the folder, such as
    // "plugins.123". The System filter makes the list include broken links.
    EXPECT_TRUE(QDir(pasta).entryList({"*.[0-9]*"}, QDir::AllEntries | QDir::System).isEmpty());
}

TEST(ScriptSql, DivideComandos)
{
    struct Caso {
        const char* Texto;
        QStringList Esperado;
    };
    // A semicolon inside quotes or a comment does not split, and a doubled quote stays within its
    // text. COMMIT and SET TERM are left out of the result; after SET TERM ^ the trigger body
    // keeps its own semicolons until the ^. Blank commands give nothing.
    const Caso casos[] = {
        {"CREATE TABLE A (X INT);\n-- comentário; com ponto e vírgula\nINSERT INTO A VALUES (1);",
         {"CREATE TABLE A (X INT)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO B VALUES ('a;b', 'it''s');COMMIT;/* bloco; */ SELECT 1", {"INSERT INTO B VALUES ('a;b', 'it''s')", "SELECT 1"}},
        {"SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END^\nSET TERM ; ^\nSELECT 2;",
         {"CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END", "SELECT 2"}},
        {"  \n ; ;", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(BancoDados::DivideScriptSql(QString::fromUtf8(c.Texto)), c.Esperado) << c.Texto;
}

TEST(FirebirdParametros, ServidorECaminhoDoDatabase)
{
    struct Caso {
        const char* Database;
        const char* Servidor;
        const char* Caminho;
    };
    // A single letter before the colon is a drive, so "C:\Dados\PDV.FDB" has no server, while
    // "srv:C:\Dados\PDV.FDB" splits at its first colon only. A colon after a slash belongs to the
    // path.
    const Caso casos[] = {
        {"/dados/PDV.FDB", "", "/dados/PDV.FDB"},
        {"PDV.FDB", "", "PDV.FDB"},
        {"C:\\Dados\\PDV.FDB", "", "C:\\Dados\\PDV.FDB"},
        {"srv:C:\\Dados\\PDV.FDB", "srv", "C:\\Dados\\PDV.FDB"},
        {"10.0.0.5:/dados/pdv.fdb", "10.0.0.5", "/dados/pdv.fdb"},
        {"localhost:/dados/pdv.fdb", "localhost", "/dados/pdv.fdb"},
        {"/dados/a:b.fdb", "", "/dados/a:b.fdb"},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        // The "x" shows that the server is cleared when the text names none.
        QString servidor = "x", caminho;
        BancoDados::SeparaServidorFirebird(QString::fromUtf8(c.Database), servidor, caminho);
        EXPECT_EQ(servidor, QString::fromUtf8(c.Servidor)) << c.Database;
        EXPECT_EQ(caminho, QString::fromUtf8(c.Caminho)) << c.Database;
    }
}

// The role reaches the option text as it stands: only a plain name is taken.
TEST(FirebirdParametros, PapelSoComoNomeSimples)
{
    struct Caso {
        const char* Papel;
        bool Aceito;
    };
    // A semicolon separates connection options, so "X;foo=bar" would add a second one. Spaces,
    // quotes and a leading digit are refused as well.
    const Caso casos[] = {{"GERENTE", true}, {"caixa_2$", true}, {"X;foo=bar", false},
                          {"X;ISC_DPB_SQL_DIALECT=1", false}, {"A B", false}, {"1A", false}, {"\"R\"", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Papel);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("papel"));
        const QStringList parametros{QStringLiteral("Database=/x/PDV.FDB"), QStringLiteral("RoleName=") + c.Papel};
        if (c.Aceito) {
            EXPECT_NO_THROW(BancoDados::AplicaParametros(db, BancoDados::bdFirebird, parametros));
            EXPECT_TRUE(db.connectOptions().endsWith(QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + c.Papel));
        } else {
            EXPECT_THROW(BancoDados::AplicaParametros(db, BancoDados::bdFirebird, parametros), Exception);
            EXPECT_FALSE(db.connectOptions().contains(QStringLiteral("ROLE")));
        }
        // Qt needs every handle to a connection gone before it is removed, and the next round adds
        // the same name again.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("papel"));
    }
}

}  // namespace
