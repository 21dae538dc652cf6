#include "BancoDados.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "DriverFirebird.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <ibase.h>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace BancoDados {

namespace {

QString GPastaFirebird;

// The system's Firebird 3 installation: PDV_FIREBIRD_ROOT, else the Debian folders.
QString RaizFirebird()
{
    const QString env = qEnvironmentVariable("PDV_FIREBIRD_ROOT");
    if (!env.isEmpty())
        return env;
    const char* candidatas[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                                "/usr/lib/i386-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0", "/opt/firebird"};
    for (const char* c : candidatas)
        if (QFileInfo::exists(QString::fromLatin1(c) + "/plugins"))
            return QString::fromLatin1(c);
    throw Exception(QStringLiteral("Instalação do Firebird não encontrada (defina PDV_FIREBIRD_ROOT)"));
}

// The engine's settings folder is shared by every process of the program folder (the
// till, pdv-db, a second instance starting at the same moment): each file is replaced
// whole by a rename and left alone when it already holds what it should, so a process
// never reads a half-written file nor loses a link another one just removed.

// Writes Dados to Arquivo unless it already holds them.
void GravaSeMudou(const QString& Arquivo, const QByteArray& Dados)
{
    const QFileInfo info(Arquivo);
    if (info.isSymLink()) {
        // An old link to the system's file: never written through.
        QFile::remove(Arquivo);
    } else if (info.exists()) {
        QFile atual(Arquivo);
        if (atual.open(QIODevice::ReadOnly) && atual.readAll() == Dados)
            return;
    }
    GravaArquivoInteiro(Arquivo, Dados);
}

void CopiaArquivo(const QString& De, const QString& Para)
{
    // Reads through links: the copy must be a real file.
    QFile origem(QFileInfo(De).canonicalFilePath());
    if (!origem.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler %1").arg(De));
    GravaSeMudou(Para, origem.readAll());
}

void Liga(const QString& Alvo, const QString& Link)
{
    const QString alvo = QFileInfo(Alvo).canonicalFilePath();
    const QFileInfo atual(Link);
    if (atual.isSymLink() && atual.symLinkTarget() == alvo)
        return;
    // A new link under a name of this process, renamed over the old one.
    const QString novo = Link + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(novo);
    if (QFile::link(alvo, novo) && ::rename(QFile::encodeName(novo).constData(), QFile::encodeName(Link).constData()) == 0)
        return;
    QFile::remove(novo);
    const QFileInfo agora(Link);
    if (agora.isSymLink() && agora.symLinkTarget() == alvo)
        return;  // made by another process meanwhile
    QFile::remove(Link);
    if (!QFile::link(alvo, Link) && !(QFileInfo(Link).isSymLink() && QFileInfo(Link).symLinkTarget() == alvo))
        throw Exception(QStringLiteral("Não foi possível criar o link %1").arg(Link));
}

QString ErroIsc(const ISC_STATUS* Status)
{
    QString texto;
    char buffer[512];
    const ISC_STATUS* p = Status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texto.isEmpty())
            texto += ' ';
        texto += QString::fromLocal8Bit(buffer);
    }
    return texto;
}

}  // namespace

bool TipoPorNome(const QString& Nome, TipoBanco& Tipo)
{
    const QString n = Nome.trimmed().toUpper();
    if (n == QLatin1String("FIREBIRD")) {
        Tipo = bdFirebird;
        return true;
    }
    if (n == QLatin1String("MYSQL")) {
        Tipo = bdMySQL;
        return true;
    }
    return false;
}

QString NomeDoTipo(TipoBanco Tipo) { return Tipo == bdFirebird ? QStringLiteral("FIREBIRD") : QStringLiteral("MYSQL"); }

QString DriverQt(TipoBanco Tipo)
{
    if (Tipo == bdFirebird) {
        RegistraDriverFirebird();
        return QStringLiteral("QIBASE");
    }
    return QStringLiteral("QMYSQL");
}

void PreparaFirebirdEmbarcado(const QString& Pasta)
{
    if (!GPastaFirebird.isEmpty())
        return;
    const QString pasta = QDir(Pasta.isEmpty() ? PastaPrograma() + QStringLiteral("firebird") : Pasta).absolutePath();
    const QString raiz = RaizFirebird();
    CriaPasta(pasta + "/intl");

    // firebird.conf: the system's, with the engine shared between processes.
    {
        QFile origem(QFileInfo(raiz + "/firebird.conf").canonicalFilePath());
        QByteArray conf;
        if (origem.open(QIODevice::ReadOnly))
            conf = origem.readAll();
        if (!conf.isEmpty() && !conf.endsWith('\n'))
            conf += '\n';
        conf += "ServerMode = SuperClassic\n";
        // Each connection has a page cache of its own in this mode, 256 pages by
        // default: too few to keep the product table's index and the pages of the
        // sale in memory, so every item read its pages again. 2,048 pages of 8 KB.
        conf += "DefaultDbCachePages = 2048\n";
        // The locks of a process that died (a till killed while it held the back office
        // the station's tills share) are freed when another process waiting on them finds
        // it gone, at this interval: the engine's 10 s froze the other till's screen for
        // as long. 2 s bounds that wait; the check runs only while a request waits.
        conf += "DeadlockTimeout = 2\n";
        GravaSeMudou(pasta + "/firebird.conf", conf);
    }
    CopiaArquivo(raiz + "/plugins.conf", pasta + "/plugins.conf");
    // Through links the character sets would be "not installed": real files.
    CopiaArquivo(raiz + "/intl/fbintl.conf", pasta + "/intl/fbintl.conf");
    if (!QFileInfo::exists(pasta + "/intl/libfbintl.so") || QFileInfo(pasta + "/intl/libfbintl.so").isSymLink())
        CopiaArquivo(raiz + "/intl/libfbintl.so", pasta + "/intl/libfbintl.so");
    Liga(raiz + "/plugins", pasta + "/plugins");
    Liga(raiz + "/firebird.msg", pasta + "/firebird.msg");

    qputenv("FIREBIRD", QFile::encodeName(pasta));
    GPastaFirebird = pasta;
    RegistraDriverFirebird();
}

QString PastaConfigFirebird() { return GPastaFirebird; }

void CriaBancoFirebird(const QString& Arquivo)
{
    PreparaFirebirdEmbarcado();
    const QString caminho = QFileInfo(Arquivo).absoluteFilePath();
    // The engine would create the file a link leads to, wherever that is.
    if (QFileInfo(caminho).isSymLink())
        throw Exception(QStringLiteral("O banco de dados %1 é um link; indique o arquivo, não um link").arg(caminho));
    if (QFileInfo::exists(caminho))
        throw Exception(QStringLiteral("O banco de dados %1 já existe").arg(caminho));
    CriaPasta(QFileInfo(caminho).absolutePath());

    QString sql = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252")
                      .arg(QString(caminho).replace('\'', QStringLiteral("''")));
    const QByteArray sql8 = sql.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql8.constData(), 3, nullptr))
        throw Exception(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(caminho, ErroIsc(status)));
    isc_detach_database(status, &db);
}

void SeparaServidorFirebird(const QString& Database, QString& Servidor, QString& Caminho)
{
    const qsizetype doisPontos = Database.indexOf(u':');
    const bool drive = doisPontos == 1 && Database.count(u':') < 2;
    if (doisPontos <= 0 || drive || Database.startsWith(u'/')) {
        Servidor.clear();
        Caminho = Database;
        return;
    }
    Servidor = Database.left(doisPontos);
    Caminho = Database.mid(doisPontos + 1);
}

bool IdentificadorSimples(const QString& Nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(Nome).hasMatch();
}

void AplicaParametros(QSqlDatabase& Db, TipoBanco Tipo, const QStringList& Parametros)
{
    std::map<QString, QString> p;
    for (const QString& linha : Parametros) {
        const int igual = linha.indexOf('=');
        if (igual > 0)
            p[linha.left(igual).trimmed().toLower()] = linha.mid(igual + 1).trimmed();
    }
    auto valor = [&p](const char* chave) {
        auto it = p.find(QString::fromLatin1(chave));
        return it == p.end() ? QString() : it->second;
    };
    const QString banco = valor("database");
    if (Tipo == bdFirebird) {
        PreparaFirebirdEmbarcado();
        // "host:path" reaches a server; a path alone (also "C:\..." style) opens the file in-process.
        QString servidor, caminho;
        SeparaServidorFirebird(banco, servidor, caminho);
        Db.setHostName(servidor);
        Db.setDatabaseName(caminho);
        Db.setUserName(valor("user_name").isEmpty() ? QStringLiteral("SYSDBA") : valor("user_name"));
        Db.setPassword(valor("password"));
        // The client always speaks UTF8 with the server, which converts the WIN1252
        // columns (the driver decodes UTF-8); the dialect is the driver's (3).
        QString opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_DIALECT=3");
        // The role goes into the option text as it stands: only a plain name, or a ';'
        // would add options of its own.
        if (const QString papel = valor("rolename"); !papel.isEmpty()) {
            if (!IdentificadorSimples(papel))
                throw Exception(QStringLiteral("Nome de papel (RoleName) inválido: %1").arg(papel));
            opcoes += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + papel;
        }
        Db.setConnectOptions(opcoes);
    } else {
        Db.setDatabaseName(banco);
        Db.setHostName(valor("hostname"));
        Db.setUserName(valor("user_name"));
        Db.setPassword(valor("password"));
        if (!valor("port").isEmpty())
            Db.setPort(valor("port").toInt());
        QStringList opcoes;
        if (!valor("socket").isEmpty())
            opcoes << QStringLiteral("UNIX_SOCKET=") + valor("socket");
        Db.setConnectOptions(opcoes.join(';'));
    }
}

QSqlDatabase AbreFirebird(const QString& NomeConexao, const QString& Arquivo)
{
    QSqlDatabase db = QSqlDatabase::contains(NomeConexao) ? QSqlDatabase::database(NomeConexao, false)
                                                           : QSqlDatabase::addDatabase(DriverQt(bdFirebird), NomeConexao);
    AplicaParametros(db, bdFirebird, {QStringLiteral("Database=") + Arquivo});
    if (!db.open())
        throw Exception(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(Arquivo, db.lastError().text()));
    return db;
}

QStringList DivideScriptSql(const QString& Texto)
{
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    const int n = Texto.size();
    int i = 0;
    auto fecha = [&]() {
        const QString cmd = atual.trimmed();
        atual.clear();
        if (cmd.isEmpty())
            return;
        const QString maiusc = cmd.simplified().toUpper();
        if (maiusc.startsWith(QLatin1String("SET TERM "))) {
            // "SET TERM ^" (the old terminator already stripped): the new terminator.
            terminador = cmd.simplified().mid(9).trimmed();
            return;
        }
        if (maiusc == QLatin1String("COMMIT") || maiusc == QLatin1String("COMMIT WORK"))
            return;
        comandos << cmd;
    };
    while (i < n) {
        const QChar c = Texto[i];
        if (c == '-' && i + 1 < n && Texto[i + 1] == '-') {
            while (i < n && Texto[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && Texto[i + 1] == '*') {
            const int fim = Texto.indexOf(QStringLiteral("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (Texto[j] == c) {
                    if (j + 1 < n && Texto[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            atual += Texto.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // A "SET TERM" line ends with the terminator in force before it.
        if (Texto.mid(i, terminador.size()) == terminador) {
            fecha();
            i += terminador.size();
            continue;
        }
        atual += c;
        ++i;
    }
    fecha();
    return comandos;
}

void ExecutaScript(QSqlDatabase Db, const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o script %1").arg(Arquivo));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const QString& cmd : DivideScriptSql(texto)) {
        QSqlQuery q(Db);
        // QIBASE answers true when the statement ran but its commit failed: check the error too.
        if (!q.exec(cmd) || q.lastError().isValid())
            throw Exception(QStringLiteral("Erro no script %1: %2\n%3").arg(QFileInfo(Arquivo).fileName(), q.lastError().text(), cmd));
    }
}

QString PastaScripts()
{
    const QString env = qEnvironmentVariable("PDV_DB_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString aoLado = PastaPrograma() + QStringLiteral("db");
    if (QFileInfo(aoLado).isDir())
        return aoLado;
#ifdef PDV_SOURCE_DB_DIR
    return QStringLiteral(PDV_SOURCE_DB_DIR);
#else
    return aoLado;
#endif
}

QStringList ScriptsDoBanco(TipoBanco Tipo, const QString& Banco, bool Carga)
{
    const QString raiz = PastaScripts();
    const QString motor = Tipo == bdFirebird ? QStringLiteral("firebird") : QStringLiteral("mysql");
    auto lista = [](const QString& pasta) {
        QStringList r;
        QDir d(pasta);
        for (const QString& nome : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            r << d.filePath(nome);
        return r;
    };
    QStringList arquivos = lista(raiz + '/' + motor + '/' + Banco);
    if (Carga) {
        // Starter data: the files common to both engines and those of this engine, in name order.
        QStringList carga = lista(raiz + "/seed/" + Banco) + lista(raiz + "/seed/" + Banco + '/' + motor);
        std::sort(carga.begin(), carga.end(),
                  [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
        arquivos += carga;
    }
    return arquivos;
}

void CriaEstrutura(QSqlDatabase Db, TipoBanco Tipo, const QString& Banco, bool Carga)
{
    for (const QString& arquivo : ScriptsDoBanco(Tipo, Banco, Carga))
        ExecutaScript(Db, arquivo);
}

}  // namespace BancoDados
