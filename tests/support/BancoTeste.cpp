/*
 * Gives each test its own database, on Firebird by copying a cached template file and on MySQL by
 * creating a schema and running the scripts in it. Abre notes in one map what each connection name
 * points at; Parametros reads it back so that another connection or process can reach the same
 * database, and Fecha erases it. The MySQL side shares one administrative connection, which
 * creates the schemas and drops them in a routine that Encerra runs. Isql and IsqlArquivo start
 * isql-fb on a database already opened through Abre. The TesteBanco fixture opens two databases
 * before a test and closes them after it.
 */
#include "BancoTeste.h"

#include "Ambiente.h"
#include "DriverFirebird.h"
#include "Exception.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <map>
#include <unistd.h>

namespace BancoTeste {
namespace {

struct Aberto {
    BancoDados::TipoBanco Tipo;
    QString Alvo;  // Firebird file or MySQL schema
};
// Keyed by connection name. An entry lives from the end of a successful Abre to the next Fecha, so
// a missing one tells Parametros that the name is not open.
std::map<QString, Aberto>& Abertos()
{
    static std::map<QString, Aberto> m;
    return m;
}
// Schemas created by this process. Fecha leaves them here, as they are dropped only at the end of
// the run.
QStringList& SchemasMysql()
{
    static QStringList l;
    return l;
}

// Also a key for Parametros, which answers the server's user and socket for it, without a schema.
const char* kAdminMysql = "pdv_teste_admin";

QString SocketMysql()
{
    return qEnvironmentVariable("PDV_TEST_MYSQL_SOCKET");
}

// The first call registers and opens the connection, with no Database= because it is there to
// create and drop schemas; later calls find it by name.
QSqlDatabase AdminMysql()
{
    if (QSqlDatabase::contains(kAdminMysql))
        return QSqlDatabase::database(kAdminMysql);
    const QString socket = SocketMysql();
    if (socket.isEmpty())
        throw Exception(QStringLiteral("Servidor MariaDB de teste não configurado (PDV_TEST_MYSQL_SOCKET): rode scripts/test.sh"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kAdminMysql);
    BancoDados::AplicaParametros(db, BancoDados::bdMySQL,
                                 {QStringLiteral("User_Name=") + qEnvironmentVariable("PDV_TEST_MYSQL_USER", QStringLiteral("root")),
                                  QStringLiteral("Socket=") + socket});
    if (!db.open())
        throw Exception(QStringLiteral("Servidor MariaDB de teste inacessível em %1: %2").arg(socket, db.lastError().text()));
    return db;
}

// IF EXISTS lets a schema that a test already dropped pass, and a DROP that fails does not stop
// the others.
void ApagaSchemasMysql()
{
    if (SchemasMysql().isEmpty() || !QSqlDatabase::contains(kAdminMysql))
        return;
    QSqlQuery q(QSqlDatabase::database(kAdminMysql));
    for (const QString& s : SchemasMysql())
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(s));
    // An empty list makes Abre register this routine again if it creates another schema later.
    SchemasMysql().clear();
}

// The starter data's manager GERENTE (password 1234) keeps the password, with a digest
// of 1,000 iterations instead of the starter data's 600,000: the tests log in as him
// thousands of times, and each login derives the digest again. The stored count is the
// one checked, so the login runs the same code.
void CriaEstruturaDeTeste(QSqlDatabase Db, BancoDados::TipoBanco Tipo, const QString& Banco, bool Carga)
{
    BancoDados::CriaEstrutura(Db, Tipo, Banco, Carga);
    // GERENTE is expected only in the local database with starter data.
    if (!Carga || Banco != QLatin1String("local"))
        return;
    QSqlQuery q(Db);
    // Exactly one row must change: with none, the scripts no longer create GERENTE and the tests
    // would fail at login for no visible reason.
    q.prepare(QStringLiteral("UPDATE ECF_OPERADOR SET SENHA = ? WHERE LOGIN = 'GERENTE'"));
    q.addBindValue(QString::fromLatin1(DigestoSenha1234));
    // Each statement commits by itself, as the scripts' do.
    if (!q.exec() || q.lastError().isValid() || q.numRowsAffected() != 1)
        throw Exception(QStringLiteral("Não foi possível ajustar a senha do GERENTE: %1").arg(q.lastError().text()));
}

// Template file for this set of scripts, made once and shared by every test process.
QString ModeloFirebird(const QString& Banco, bool Carga)
{
    // The file name carries a hash of what goes into the template: each script's name and content,
    // in order, and the digest when Carga writes it. An edited script therefore gives a new name
    // and a new template instead of reusing the old one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (Carga)
        hash.addData(QByteArrayView(DigestoSenha1234));
    for (const QString& arquivo : BancoDados::ScriptsDoBanco(BancoDados::bdFirebird, Banco, Carga)) {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(QFileInfo(arquivo).fileName().toUtf8());
            hash.addData(f.readAll());
        }
    }
    const QString pasta = QStringLiteral(PDV_TEST_CACHE_DIR);
    QDir().mkpath(pasta);
    // With Banco "local" and Carga set, the name is "local-", the first 16 hexadecimal digits of
    // the hash, then "-carga.fdb".
    const QString modelo = QStringLiteral("%1/%2-%3%4.fdb").arg(pasta, Banco, QString::fromLatin1(hash.result().toHex().left(16)),
                                                                 Carga ? QStringLiteral("-carga") : QString());
    // Test processes started together wait here while the first one builds the template, then find
    // it made. The lock is released when trava goes out of scope, on an exception too.
    QLockFile trava(modelo + QStringLiteral(".lock"));
    // By age, a lock counts as stale after 120 seconds instead of Qt's default 30, which leaves
    // time for a slow build.
    trava.setStaleLockTime(120000);
    if (!trava.lock())
        throw Exception(QStringLiteral("Não foi possível travar %1").arg(modelo));
    // A file under the final name is a complete one, because the build works on a ".tmp" name and
    // renames it last. A leftover of an interrupted build is removed first.
    if (!QFileInfo::exists(modelo)) {
        const QString temporario = modelo + QStringLiteral(".tmp");
        TesteAmbiente::Apaga(temporario);
        const QString nome = QStringLiteral("pdv_modelo");
        try {
            BancoDados::CriaBancoFirebird(temporario);
            {
                // The handle must be gone before removeDatabase, which otherwise warns that the
                // connection is still in use; hence the inner block.
                QSqlDatabase db = BancoDados::AbreFirebird(nome, temporario);
                CriaEstruturaDeTeste(db, BancoDados::bdFirebird, Banco, Carga);
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        } catch (...) {
            // Drops the connection name and the half-made file, so that the next attempt starts
            // afresh.
            QSqlDatabase::removeDatabase(nome);
            TesteAmbiente::Apaga(temporario);
            throw;
        }
        QFile::rename(temporario, modelo);
    }
    return modelo;
}

}  // namespace

QSqlDatabase Abre(BancoDados::TipoBanco Tipo, const QString& Banco, const QString& NomeConexao, bool Carga)
{
    // A name can be reused: its former connection is closed, while the file or schema behind it
    // stays until the end of the run.
    Fecha(NomeConexao);
    static int contador = 0;
    // Keeps files and schemas apart even when the name repeats: the first call for "Conexao" and
    // "local" makes Conexao-local-1.fdb, a second one right after it Conexao-local-2.fdb.
    ++contador;
    if (Tipo == BancoDados::bdFirebird) {
        BancoDados::PreparaFirebirdEmbarcado();
        const QString arquivo = QStringLiteral("%1/%2-%3-%4.fdb").arg(TesteAmbiente::PastaTemporaria(), NomeConexao, Banco).arg(contador);
        TesteAmbiente::Apaga(arquivo);
        if (!QFile::copy(ModeloFirebird(Banco, Carga), arquivo))
            throw Exception(QStringLiteral("Não foi possível copiar o banco modelo para %1").arg(arquivo));
        // QFile::copy carries the template's permissions over, and the engine has to write to the
        // copy.
        QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QSqlDatabase db = BancoDados::AbreFirebird(NomeConexao, arquivo);
        Abertos()[NomeConexao] = {Tipo, arquivo};
        return db;
    }

    QSqlDatabase admin = AdminMysql();
    // The process number separates test processes that share the server: process 4321, third call,
    // "local" gives pdv_4321_3_local.
    const QString schema = QStringLiteral("pdv_%1_%2_%3").arg(::getpid()).arg(contador).arg(Banco);
    QSqlQuery q(admin);
    if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(schema)))
        throw Exception(QStringLiteral("CREATE DATABASE falhou: %1").arg(q.lastError().text()));
    // Must come before the schema is added, as the empty list marks the first one. The schema is
    // noted before anything else can fail, so it is dropped even if the steps below throw.
    if (SchemasMysql().isEmpty())
        TesteAmbiente::AoEncerrar(&ApagaSchemasMysql);
    SchemasMysql() << schema;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), NomeConexao);
    BancoDados::AplicaParametros(db, BancoDados::bdMySQL, Parametros(kAdminMysql) << QStringLiteral("Database=") + schema);
    if (!db.open())
        throw Exception(QStringLiteral("Não foi possível abrir %1: %2").arg(schema, db.lastError().text()));
    CriaEstruturaDeTeste(db, BancoDados::bdMySQL, Banco, Carga);
    Abertos()[NomeConexao] = {Tipo, schema};
    return db;
}

// An unknown name is no error. Callers should let go of their own handles and queries first, as
// TearDown does.
void Fecha(const QString& NomeConexao)
{
    if (QSqlDatabase::contains(NomeConexao)) {
        // The false keeps Qt from opening a closed connection just to close it.
        QSqlDatabase::database(NomeConexao, false).close();
        QSqlDatabase::removeDatabase(NomeConexao);
    }
    Abertos().erase(NomeConexao);
}

QStringList Parametros(const QString& NomeConexao)
{
    if (NomeConexao == QLatin1String(kAdminMysql))
        return {QStringLiteral("User_Name=") + qEnvironmentVariable("PDV_TEST_MYSQL_USER", QStringLiteral("root")),
                QStringLiteral("Socket=") + SocketMysql()};
    auto it = Abertos().find(NomeConexao);
    if (it == Abertos().end())
        return {};
    // Database= has to stay first: RodaIsql takes the first entry as the path.
    if (it->second.Tipo == BancoDados::bdFirebird)
        return {QStringLiteral("Database=") + it->second.Alvo, QStringLiteral("User_Name=SYSDBA")};
    return Parametros(kAdminMysql) << QStringLiteral("Database=") + it->second.Alvo;
}

namespace {

// isql-fb on the database opened under NomeConexao with the extra arguments, Entrada on
// its standard input; what it prints.
QString RodaIsql(const QString& NomeConexao, const QStringList& Extras, const QByteArray& Entrada, int EsperaMs)
{
    const QStringList parametros = Parametros(NomeConexao);
    if (parametros.isEmpty()) {
        ADD_FAILURE() << "conexão " << NomeConexao.toStdString() << " não aberta";
        return QString();
    }
    // This process's selects would keep isql-fb's DDL waiting on the tables they read.
    EncerraLeiturasFirebird();
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD names the folder where Firebird's programs look for their configuration.
    env.insert(QStringLiteral("FIREBIRD"), BancoDados::PastaConfigFirebird());
    // The shortcut of the engine's ICU lookups (src/app/AtalhoIcu.cpp), after any
    // library already preloaded.
    const QString atalho = qEnvironmentVariable("PDV_ATALHO_ICU");
    if (!atalho.isEmpty()) {
        const QString antes = env.value(QStringLiteral("LD_PRELOAD"));
        env.insert(QStringLiteral("LD_PRELOAD"), antes.isEmpty() ? atalho : antes + u':' + atalho);
    }
    isql.setProcessEnvironment(env);
    // mid(9) cuts the nine characters of "Database=", leaving the bare file path as the last
    // argument.
    isql.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")}
                                              << Extras << parametros.first().mid(9));
    if (!isql.waitForStarted(10000)) {
        ADD_FAILURE() << "isql-fb não iniciou";
        return QString();
    }
    isql.write(Entrada);
    // Gives isql-fb the end of its input, so that it does not wait for more.
    isql.closeWriteChannel();
    // After a timeout the output so far is still returned, and QProcess kills the program when it
    // is destroyed.
    if (!isql.waitForFinished(EsperaMs))
        ADD_FAILURE() << "isql-fb não terminou";
    return QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
}

}  // namespace

QString Isql(const QString& NomeConexao, const QByteArray& Script, int EsperaMs)
{
    // The line break before QUIT keeps it apart from a script that does not end in one.
    return RodaIsql(NomeConexao, {}, Script + "\nQUIT;\n", EsperaMs);
}

QString IsqlArquivo(const QString& NomeConexao, const QString& Arquivo, int EsperaMs)
{
    return RodaIsql(NomeConexao, {QStringLiteral("-i"), Arquivo}, QByteArray(), EsperaMs);
}

}  // namespace BancoTeste

// A failure here makes GoogleTest skip the test's body but still call TearDown.
void TesteBanco::SetUp()
{
    try {
        Conexao = BancoTeste::Abre(GetParam(), QStringLiteral("local"), QStringLiteral("Conexao"), ComCarga());
        ConexaoBalcao = BancoTeste::Abre(GetParam(), QStringLiteral("backoffice"), QStringLiteral("ConexaoBalcao"), ComCarga());
    } catch (const Exception& e) {
        FAIL() << e.what();
    }
}

void TesteBanco::TearDown()
{
    // The members are cleared first, since removeDatabase needs every handle of the connection
    // gone. If SetUp stopped halfway, Fecha simply finds nothing to close.
    Conexao = QSqlDatabase();
    ConexaoBalcao = QSqlDatabase();
    BancoTeste::Fecha(QStringLiteral("Conexao"));
    BancoTeste::Fecha(QStringLiteral("ConexaoBalcao"));
}
