#pragma once

#include "Currency.h"
#include "Exception.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <exception>
#include <optional>

// What the master-data controllers share to read their tables: the data module's
// connections, one statement run with its values bound, and column values as the
// value objects' texts.
namespace ConsultaBanco {

// FDataModule->Conexao() and FDataModule->ConexaoBalcao(); raise Exception when
// there is no data module. On the GUI thread the back-office connection is connected
// again (TFDataModule::ConectaBalcao) when it is closed; Exception with
// MensagemSemBalcao() when that fails.
QSqlDatabase Local();
QSqlDatabase Balcao();

// "Não foi possível conectar ao Balcão, tente mais tarde!"
QString MensagemSemBalcao();

// Whether Db is a MySQL/MariaDB connection (else Firebird).
bool EhMySQL(const QSqlDatabase& Db);

// A statement refused because another transaction holds the rows it needs: the wait for
// them ran out (Esgotou), or they were changed by another transaction meanwhile, or the
// engine found two transactions waiting on each other (Firebird's lock time-out, update
// conflict, deadlock or lock conflict; MySQL's lock wait time-out or deadlock). Its
// message is the engine's; the operator is told MensagemBalcaoOcupado().
class EBancoOcupado : public Exception {
public:
    EBancoOcupado(const QString& Mensagem, bool Esgotou) : Exception(Mensagem), Esgotou(Esgotou) {}
    bool Esgotou;
};

// "A retaguarda está ocupada com estes documentos ...": what to do when a write met
// EBancoOcupado (nothing of it was kept).
QString MensagemBalcaoOcupado();

// While it lives, the transactions Db begins wait at most SegundosDeEsperaCurta for a row
// another transaction holds (instead of the engine's usual wait: 30 s on Firebird, 50 s
// on MySQL), so that an operator's write on a busy back office fails soon with
// EBancoOcupado; the usual wait comes back when it goes. Nothing for a closed connection.
class TEsperaCurta {
public:
    explicit TEsperaCurta(QSqlDatabase Db);
    ~TEsperaCurta();
    TEsperaCurta(const TEsperaCurta&) = delete;
    TEsperaCurta& operator=(const TEsperaCurta&) = delete;

private:
    QSqlDatabase FDb;
    int FAnterior = -1;
};
constexpr int SegundosDeEsperaCurta = 5;

// Prepares Sql on Q, binds Valores in order and runs it; raises Exception with the
// driver's message when the statement cannot be prepared, fails, or ran but could
// not be committed (EBancoOcupado when another transaction held its rows).
void Executa(QSqlQuery& Q, const QString& Sql, const QVariantList& Valores = {});

// Runs an INSERT on Db with its values bound and answers the new row's ID, from the
// insert itself: RETURNING ID on Firebird, the connection's LAST_INSERT_ID() on MySQL.
// Raises Exception as Executa does, or when the engine gives no ID.
int InsereComId(QSqlDatabase Db, const QString& Insert, const QVariantList& Valores);

// Inserts a row into Tabela ("insert into <Tabela> (<Colunas>) values (<Marcas>)" with
// Valores bound) and answers its new ID. On Firebird the ID comes from a block the
// connection reserves from the table's identity (one generator write per block, not
// per row), in a unit of work of its own (joining the one open on Db); elsewhere, or
// where the table has no identity ID, as InsereComId. Raises Exception as InsereComId.
int InsereComIdReservado(QSqlDatabase Db, const QString& Tabela, const QString& Colunas, const QString& Marcas,
                         const QVariantList& Valores);

// The statements of one unit of work on Db: begun on construction, committed by
// Confirma, rolled back when the object goes without it (an exception on the way).
// Raises Exception when the transaction cannot begin or the commit fails.
// A unit opened while another is open on the same connection joins it: only the
// outermost one begins and commits, and an inner one that goes without Confirma makes
// the outer Confirma raise (nothing of the whole unit is kept).
class TTransacao {
public:
    explicit TTransacao(QSqlDatabase Db);
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;
    void Confirma();

private:
    QSqlDatabase FDb;
    bool FAberta = false;
    bool FInterna = false;
};

// The placeholder of a text compared with a narrower column, "cast(? as char(255))":
// Firebird takes a parameter's width from the column it is compared with and fails
// on a longer text; this way a longer text (up to 255 characters) simply matches
// nothing, on both engines.
QString TextoLivre();

// A column's value as a value object's text: a date "dd/mm/yyyy", a date and time
// "dd/mm/yyyy hh:nn:ss", NULL empty, anything else its own text.
QString Texto(const QVariant& Valor);

// A money column read with QSql::HighPrecision (its exact decimal text) as Currency;
// NULL and an empty text give 0. Raises EConvertError for a text that is no amount.
Currency Moeda(const QVariant& Valor);

// A decimal column read with QSql::HighPrecision as the double nearest to its exact
// text; NULL and an empty text give 0. Raises EConvertError for a text that is no number.
double Numero(const QVariant& Valor);

// What Consulta answers; an exception it raises is logged under Categoria with the
// method's name and gives std::nullopt (the controllers' "no answer" on a failure).
template <class TMetodo, class TConsulta>
auto NuloEmErro(const QLoggingCategory& (*Categoria)(), const TMetodo& Metodo, TConsulta&& Consulta)
    -> decltype(std::optional(Consulta()))
{
    try {
        return Consulta();
    } catch (const std::exception& E) {
        qCWarning(Categoria) << Metodo << E.what();
        return std::nullopt;
    }
}

}  // namespace ConsultaBanco
