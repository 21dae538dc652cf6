#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>

// Our own Qt SQL driver for Firebird over the client library (fbclient), used
// under the name "QIBASE" in place of Qt's plugin. Differences that matter to us:
// - DECIMAL/NUMERIC columns read with QSql::HighPrecision come back as their exact
//   decimal text (all 18 digits), not through a double;
// - a statement whose commit fails reports the failure;
// - every parameter reaches the server as text (or blob) and the server converts it
//   to the column's type, so decimal amounts bound as text arrive exactly.
// Outside an explicit transaction a statement that is not a SELECT runs and commits in
// a transaction of its own; a SELECT runs in one read-only read-committed transaction
// the connection keeps (ended before a DDL statement of the connection, after
// SegundosLeituraOciosa idle seconds and at close) and fetches all its rows at once.
// Statements that ran well stay prepared for the next query of the same text on the
// connection (the last 64), freed on the same occasions as the read transaction.
class TDriverFirebird : public QSqlDriver {
    Q_OBJECT
public:
    explicit TDriverFirebird(QObject* Parent = nullptr);
    ~TDriverFirebird() override;

    bool hasFeature(DriverFeature F) const override;
    bool open(const QString& Db, const QString& User, const QString& Password, const QString& Host, int Port,
              const QString& ConnOpts) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType Tipo) const override;
    QSqlRecord record(const QString& Tabela) const override;
    QSqlIndex primaryIndex(const QString& Tabela) const override;
    QString escapeIdentifier(const QString& Identificador, IdentifierType Tipo) const override;
    QVariant handle() const override;

    // While on, a query keeps its statement prepared after a successful execution and
    // the next execution of the same text only binds and runs it (a statement holds
    // its tables: no DDL on them meanwhile). Turning it off frees every kept statement.
    void ReutilizaComandos(bool Reutiliza);

    // The ID for a new row of Tabela, taken from a block of IdsPorBloco IDs reserved
    // from the generator of the table's identity column ID in the explicit transaction
    // in progress: the engine writes the generator page at the commit of the reserving
    // transaction only, rather than at every row's. IDs left in a block when the
    // connection closes are never used. 0 outside an explicit transaction, for a table
    // without an identity ID, or when the reservation fails.
    qint64 ProximoId(const QString& Tabela);
    static constexpr int IdsPorBloco = 32;

    // How long a transaction waits for a row another transaction holds (locked or
    // changed and not yet committed) before its statement fails: SegundosDeBloqueioPadrao,
    // or what EsperaDeBloqueio set for the transactions begun from then on (answers the
    // seconds it replaces). A statement that fails so, or on such a row another
    // transaction changed meanwhile, reports the engine's code (isc_lock_timeout,
    // isc_deadlock, isc_update_conflict, isc_lock_conflict) as the error's native code.
    static constexpr int SegundosDeBloqueioPadrao = 30;
    int EsperaDeBloqueio(int Segundos);

    // Idle seconds after which the kept read transaction ends.
    static constexpr int SegundosLeituraOciosa = 3;

    struct Privado;
    Privado* d;
};

// TDriverFirebird::ReutilizaComandos on Db's driver; nothing for another driver.
void ReutilizaComandosFirebird(const QSqlDatabase& Db, bool Reutiliza);

// TDriverFirebird::EsperaDeBloqueio on Db's driver (the seconds it replaces); -1 for
// another driver.
int EsperaDeBloqueioFirebird(const QSqlDatabase& Db, int Segundos);

// TDriverFirebird::ProximoId on Db's driver; 0 for another driver.
qint64 ProximoIdFirebird(const QSqlDatabase& Db, const QString& Tabela);

// Ends the kept read transaction and frees the kept statements of every Firebird
// connection that the calling thread uses (before DDL, or before another program is to
// change the tables they read).
void EncerraLeiturasFirebird();

// Registers TDriverFirebird under the name "QIBASE" (once; later calls do nothing).
void RegistraDriverFirebird();
