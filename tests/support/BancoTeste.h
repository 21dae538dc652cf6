#pragma once

#include "BancoDados.h"

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>

// Fresh databases built from the scripts of db/.
// Firebird: an embedded database file in the run's temporary folder (copied from
// a template made once per set of scripts). MySQL: a new schema on the MariaDB
// server of scripts/test.sh (PDV_TEST_MYSQL_SOCKET), dropped at the end of the run.
namespace BancoTeste {
// The digest of the password "1234" with 1,000 iterations (computed with Python's
// hashlib.pbkdf2_hmac): the tests' operators log in with it at little cost, the stored
// count being the one checked. The templates give it to the starter manager GERENTE.
inline constexpr const char* DigestoSenha1234 =
    "pbkdf2_sha256$1000$cGR2LXRlc3RlLXNhbC0wMQ==$9WUbD836q5JhugIEADbS01Asj76qOGjM1wv4cyN4Fww=";
// The same for the password "12".
inline constexpr const char* DigestoSenha12 =
    "pbkdf2_sha256$1000$cGR2LXRlc3RlLXNhbC0wMg==$UKBUf33w0W2QGNLW0VavgcVY3ric4Lr4Bh0nq0jQEiM=";

// Creates the database ("local" or "backoffice") and opens it under NomeConexao.
QSqlDatabase Abre(BancoDados::TipoBanco Tipo, const QString& Banco, const QString& NomeConexao, bool Carga = false);
// Closes and forgets the connection.
void Fecha(const QString& NomeConexao);
// Parameter lines ("Database=...", "HostName=" ...) that reach the same database,
// as a connection parameter file would hold them.
QStringList Parametros(const QString& NomeConexao);
// What isql-fb, a second process, prints for the script (statements ending in ';')
// on the Firebird database opened under NomeConexao, standard error included.
// Fails the running test when isql-fb does not start or does not end within EsperaMs.
QString Isql(const QString& NomeConexao, const QByteArray& Script, int EsperaMs = 30000);
// The same with the script read from a file (isql-fb reads its standard input a byte
// at a time, a file in blocks: for long scripts).
QString IsqlArquivo(const QString& NomeConexao, const QString& Arquivo, int EsperaMs = 30000);
}

// A test that runs on both engines: Conexao is a fresh local database and
// ConexaoBalcao a fresh back-office database, under those connection names.
// Instantiate with PDV_TESTE_NOS_BANCOS(Suite); the MySQL instance carries "Mysql"
// in its name and so the ctest label "mysql".
class TesteBanco : public ::testing::TestWithParam<BancoDados::TipoBanco> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool ComCarga() const { return false; }
    BancoDados::TipoBanco Tipo() const { return GetParam(); }
    QSqlDatabase Conexao;
    QSqlDatabase ConexaoBalcao;
};

#define PDV_TESTE_NOS_BANCOS(Suite)                                                            \
    INSTANTIATE_TEST_SUITE_P(Firebird, Suite, ::testing::Values(BancoDados::bdFirebird));  \
    INSTANTIATE_TEST_SUITE_P(Mysql, Suite, ::testing::Values(BancoDados::bdMySQL))
