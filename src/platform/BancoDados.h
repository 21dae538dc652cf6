#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Our own layer over the database engines: the Firebird embedded set-up, the
// creation of a Firebird database file (Qt cannot create one), the mapping of
// the connection parameter files onto Qt's drivers, and the schema scripts of db/.
namespace BancoDados {

enum TipoBanco { bdFirebird, bdMySQL };

// "FIREBIRD" / "MYSQL" (any case) to the engine; false when it names neither.
bool TipoPorNome(const QString& Nome, TipoBanco& Tipo);
QString NomeDoTipo(TipoBanco Tipo);   // "FIREBIRD" or "MYSQL"
// Qt driver name: "QIBASE" (our own Firebird driver, registered on first use) or "QMYSQL".
QString DriverQt(TipoBanco Tipo);

// Makes the Firebird client run embedded from a configuration folder of our own
// (ServerMode SuperClassic, so another process can open the same database
// file at the same time) and points the variable FIREBIRD at it. Must run before
// the first Firebird connection of the process; later calls do nothing.
// Pasta empty: the folder "firebird" under the program folder. Raises Exception when
// the folder cannot be made or written, with the reason.
void PreparaFirebirdEmbarcado(const QString& Pasta = QString());
QString PastaConfigFirebird();

// Creates an empty Firebird database file (dialect 3, character set WIN1252), and its
// folder when missing. Raises Exception when the name is a link (even one that leads
// nowhere), the file exists, or it or its folder cannot be created (with the reason).
void CriaBancoFirebird(const QString& Arquivo);

// The server and the file of a Firebird "Database=" value. "server:path" reaches a
// server ("10.0.0.5:/dados/pdv.fdb", "srv:C:\Dados\PDV.FDB"); a path alone, a path
// beginning with '/' and a drive path with one colon ("C:\Dados\PDV.FDB") open the
// file embedded and give an empty server.
void SeparaServidorFirebird(const QString& Database, QString& Servidor, QString& Caminho);

// A plain SQL identifier: a letter, then letters, digits, '_' or '$'. Names that reach
// SQL or connection options as text (a role, a table read from another database) must be.
bool IdentificadorSimples(const QString& Nome);

// Applies the driver parameters of a connection parameter file (one
// "Name=Value" a line: Database, HostName, User_Name, Password, Port ...) to Db.
// Firebird: Database is "host:path" or a path (embedded); a RoleName that is not a plain
// identifier raises Exception.
void AplicaParametros(QSqlDatabase& Db, TipoBanco Tipo, const QStringList& Parametros);

// Opens a Firebird database file embedded under the given connection name.
QSqlDatabase AbreFirebird(const QString& NomeConexao, const QString& Arquivo);

// The statements of an SQL script: separated by ';' (or the terminator of a
// "SET TERM x ;" line), comments dropped, COMMIT lines dropped.
QStringList DivideScriptSql(const QString& Texto);

// Runs every statement of the script file; raises Exception naming the file and
// the failing statement.
void ExecutaScript(QSqlDatabase Db, const QString& Arquivo);

// Folder of the schema scripts: PDV_DB_DIR, else "db" under the program folder
// when it exists, else the source tree's db/.
QString PastaScripts();

// Script files for one database ("local" or "backoffice") of one engine, in the
// order they run: db/<engine>/<banco>/*.sql, then, with Carga, the starter data
// db/seed/<banco>/*.sql.
QStringList ScriptsDoBanco(TipoBanco Tipo, const QString& Banco, bool Carga);

// Runs ScriptsDoBanco into an open, empty database.
void CriaEstrutura(QSqlDatabase Db, TipoBanco Tipo, const QString& Banco, bool Carga);

}  // namespace BancoDados
