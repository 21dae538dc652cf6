/*
 * Sets up a local database with a data module over it and offers short helpers to run, insert and
 * read on the local and back-office connections. The base fixture opens the connections first; the
 * data module and the configuration globals are then reset, and TearDown resets them again for the
 * next test. Failures of SQL are reported with the driver's message, but they only leave the
 * helper: the calling test goes on unless it checks for them.
 */
#include "TerminalTeste.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "Textos.h"
#include "UDataModule.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void TesteTerminal::SetUp()
{
    TesteBanco::SetUp();
    // A fatal failure in the base only returns from the base's SetUp, so it has to be asked for
    // here before anything is built on the connection.
    if (HasFatalFailure())
        return;
    FDataModule = new TFDataModule;
    FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
    FDataModule->basedados = FDataModule->BancoPAF;
    gConfiguracao = TConfiguracaoVO();
    gIdImpressora = 0;
    gFlagReducaoZ.clear();
    gHoraUltimoRelatorio.clear();
}

void TesteTerminal::TearDown()
{
    TesteBanco::TearDown();
    delete FDataModule;
    // The pointer is global; nulled, it can't lead a later check or delete to the freed object.
    FDataModule = nullptr;
    gConfiguracao = TConfiguracaoVO();
    // These globals outlive the test, so a test may change the decimals without affecting the next
    // one.
    Biblioteca::gDecimaisQuantidade = 3;
    Biblioteca::gDecimaisValor = 2;
}

void TesteTerminal::Executa(const QString& Sql)
{
    QSqlQuery q(Conexao);
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}

namespace {

// One "?" is made per column, so Colunas and Valores must agree in number and order: ID and NOME
// give "(ID,NOME) VALUES (?,?)". Table and column names go into the text as they are; only the
// values are bound.
void InsereEm(QSqlDatabase Db, const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores)
{
    QStringList marcas;
    for (qsizetype i = 0; i < Colunas.size(); ++i)
        marcas << QStringLiteral("?");
    QSqlQuery q(Db);
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Tabela, Colunas.join(u','), marcas.join(u','))))
        << q.lastError().text().toStdString();
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << Tabela.toStdString() << ": " << q.lastError().text().toStdString();
}

}  // namespace

void TesteTerminal::Insere(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores)
{
    InsereEm(Conexao, Tabela, Colunas, Valores);
}

void TesteTerminal::InsereBalcao(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores)
{
    InsereEm(ConexaoBalcao, Tabela, Colunas, Valores);
}

void TesteTerminal::ExecutaBalcao(const QString& Sql, const QVariantList& Valores)
{
    QSqlQuery q(ConexaoBalcao);
    ASSERT_TRUE(q.prepare(Sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant TesteTerminal::Valor(const QString& Sql)
{
    QSqlQuery q(Conexao);
    if (!q.exec(Sql)) {
        // ASSERT_TRUE needs a void function, so the failure is added by hand and an invalid value
        // returned.
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

QStringList TesteTerminal::Linhas(const QString& Sql)
{
    QStringList linhas;
    QSqlQuery q(Conexao);
    if (!q.exec(Sql)) {
        ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
        return linhas;
    }
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // NULL is tested first, since as text it would look like an empty string. A row of 7,
            // NULL and "AB  " becomes "7|<null>|AB".
            campos << (v.isNull() ? QStringLiteral("<null>")
                       : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                        : TrimRight(v.toString()));
        }
        linhas << campos.join(u'|');
    }
    return linhas;
}
