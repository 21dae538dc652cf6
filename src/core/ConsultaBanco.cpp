/*
 * Runs SQL for the controllers on the local and back-office connections and turns driver failures
 * into exceptions. The inserts go through Executa, whose errors reach Falha, where the engine's
 * native code decides between EBancoOcupado and a plain Exception. TTransacao objects nest through
 * a per-thread table keyed by connection name, so InsereComIdReservado can open its own unit
 * inside a caller's. Units must close in reverse order of opening, and the outermost one settles
 * the transaction. The last functions convert column values to text, Currency and double, with
 * NULL read as empty or zero.
 */
#include "ConsultaBanco.h"

#include <charconv>

#include "DriverFirebird.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QThread>

#include <ibase.h>

namespace ConsultaBanco {

namespace {

TFDataModule& Modulo()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule;
}

// The engines' codes of a row another transaction holds: Firebird's isc_lock_timeout (the
// wait ran out; Firebird 3 tells most of those as isc_deadlock), isc_deadlock,
// isc_update_conflict and isc_lock_conflict; MySQL's ER_LOCK_WAIT_TIMEOUT (the wait ran
// out) and ER_LOCK_DEADLOCK.
constexpr qint64 cMySQLEsperaEsgotada = 1205, cMySQLImpasse = 1213;
enum TOcupado { ocLivre, ocConflito, ocEsgotado };
TOcupado Ocupado(const QSqlError& Erro)
{
    bool ok = false;
    const qint64 codigo = Erro.nativeErrorCode().toLongLong(&ok);
    // An error without a numeric native code, such as one raised by the driver itself, counts as
    // not busy and ends as a plain Exception.
    if (!ok)
        return ocLivre;
    switch (codigo) {
    case isc_lock_timeout:
    case cMySQLEsperaEsgotada: return ocEsgotado;
    case isc_deadlock:
    case isc_update_conflict:
    case isc_lock_conflict:
    case cMySQLImpasse: return ocConflito;
    default: return ocLivre;
    }
}

[[noreturn]] void Falha(const QSqlError& Erro)
{
    const QString texto = Erro.text();
    if (const TOcupado ocupado = Ocupado(Erro); ocupado != ocLivre)
        throw EBancoOcupado(texto, ocupado == ocEsgotado);
    throw Exception(texto.isEmpty() ? QStringLiteral("Banco de dados não conectado") : texto);
}

[[noreturn]] void Falha(const QSqlQuery& Q) { Falha(Q.lastError()); }

}  // namespace

QSqlDatabase Local() { return Modulo().Conexao(); }

QSqlDatabase Balcao()
{
    TFDataModule& modulo = Modulo();
    // The loads of pre-sales, DAVs and tables close the back-office connection when they
    // end; whoever needs it next connects it again (on the GUI thread, which owns it).
    // No handle of the connection is held meanwhile: connecting sets it up anew.
    const QCoreApplication* aplicacao = QCoreApplication::instance();
    // Off the GUI thread, or with no application object, the connection is returned as it stands,
    // possibly closed; the caller then meets the failure when it runs a statement.
    if (modulo.ConexaoBalcao().isOpen() || !aplicacao || QThread::currentThread() != aplicacao->thread())
        return modulo.ConexaoBalcao();
    if (!modulo.ConectaBalcao())
        throw Exception(MensagemSemBalcao());
    return modulo.ConexaoBalcao();
}

QString MensagemSemBalcao() { return QStringLiteral("Não foi possível conectar ao Balcão, tente mais tarde!"); }

QString MensagemBalcaoOcupado()
{
    return QStringLiteral("A retaguarda está ocupada com estes documentos (outro caixa ou a própria retaguarda os "
                          "altera neste momento) e nada foi gravado: aguarde alguns segundos e tente de novo.");
}

TEsperaCurta::TEsperaCurta(QSqlDatabase Db) : FDb(Db)
{
    if (!FDb.isOpen())
        return;
    if (!EhMySQL(FDb)) {
        // The call hands back the wait that was in force, which the destructor passes in again.
        // FAnterior left at -1 means there is nothing to restore.
        FAnterior = EsperaDeBloqueioFirebird(FDb, SegundosDeEsperaCurta);
        return;
    }
    QSqlQuery q(FDb);
    if (q.exec(QStringLiteral("select @@SESSION.innodb_lock_wait_timeout")) && q.next()) {
        FAnterior = q.value(0).toInt();
        // Ends the select so that the same query object can run the set statement.
        q.finish();
        // If the short wait could not be set, -1 keeps the destructor from touching the session.
        if (!q.exec(QStringLiteral("set session innodb_lock_wait_timeout = %1").arg(SegundosDeEsperaCurta)))
            FAnterior = -1;
    }
}

TEsperaCurta::~TEsperaCurta()
{
    if (FAnterior < 0 || !FDb.isOpen())
        return;
    if (!EhMySQL(FDb)) {
        EsperaDeBloqueioFirebird(FDb, FAnterior);
        return;
    }
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("set session innodb_lock_wait_timeout = %1").arg(FAnterior));
}

void Executa(QSqlQuery& Q, const QString& Sql, const QVariantList& Valores)
{
    if (!Q.prepare(Sql))
        Falha(Q);
    for (const QVariant& v : Valores)
        Q.addBindValue(v);
    // The Firebird driver answers true when the statement ran but its commit failed.
    if (!Q.exec() || Q.lastError().isValid())
        Falha(Q);
}

bool EhMySQL(const QSqlDatabase& Db) { return Db.driverName() == QLatin1String("QMYSQL"); }

int InsereComId(QSqlDatabase Db, const QString& Insert, const QVariantList& Valores)
{
    QSqlQuery q(Db);
    if (EhMySQL(Db)) {
        Executa(q, Insert, Valores);
        const QVariant id = q.lastInsertId();
        if (!id.isValid())
            throw Exception(QStringLiteral("O banco não informou o ID inserido"));
        return id.toInt();
    }
    Executa(q, Insert + QStringLiteral(" returning ID"), Valores);
    if (!q.next())
        throw Exception(QStringLiteral("O banco não informou o ID inserido"));
    return q.value(0).toInt();
}

int InsereComIdReservado(QSqlDatabase Db, const QString& Tabela, const QString& Colunas, const QString& Marcas,
                         const QVariantList& Valores)
{
    // The markers are numbered by argument, not by position, so one template serves both forms.
    // With table T, columns "A, B" and marks "?, ?", the prefixes "ID, " and "?, " give "insert
    // into T (ID, A, B) values (?, ?, ?)"; empty prefixes give "insert into T (A, B) values (?,
    // ?)".
    const QString insert = QStringLiteral("insert into %1 (%3%2) values (%4%5)");
    if (Db.driverName() != QLatin1String("QIBASE"))
        return InsereComId(Db, insert.arg(Tabela, Colunas, QString(), QString(), Marcas), Valores);
    // If a later step throws, this unit goes without Confirma. Inside a caller's unit that marks
    // the whole as failed, so a caller that catches the exception still cannot commit its own
    // work.
    TTransacao unidade(Db);
    const qint64 id = ProximoIdFirebird(Db, Tabela);
    int r = int(id);
    // Zero means no reserved ID is available for the table; the engine then assigns one and the
    // insert reports it.
    if (id == 0) {
        r = InsereComId(Db, insert.arg(Tabela, Colunas, QString(), QString(), Marcas), Valores);
    } else {
        QSqlQuery q(Db);
        // The ID goes first in the values because its placeholder comes before those of Marcas.
        Executa(q, insert.arg(Tabela, Colunas, QStringLiteral("ID, "), QStringLiteral("?, "), Marcas),
                QVariantList{id} + Valores);
    }
    unidade.Confirma();
    return r;
}

namespace {

// Open units per connection name: how deep, and whether an inner one failed. A
// connection lives on the thread that opened it, so each thread keeps its own (the
// back-office copies run units on their thread while the sale runs its own).
struct TUnidadeAberta {
    int Nivel = 0;
    bool Falhou = false;
};

QHash<QString, TUnidadeAberta>& UnidadesAbertas()
{
    thread_local QHash<QString, TUnidadeAberta> unidades;
    return unidades;
}

}  // namespace

TTransacao::TTransacao(QSqlDatabase Db) : FDb(Db)
{
    TUnidadeAberta& unidade = UnidadesAbertas()[FDb.connectionName()];
    if (unidade.Nivel > 0) {
        FInterna = true;
    } else {
        if (!FDb.transaction()) {
            // The lookup above created the entry. A constructor that throws gets no destructor
            // call, so the entry is dropped here.
            UnidadesAbertas().remove(FDb.connectionName());
            Falha(FDb.lastError());
        }
        unidade.Falhou = false;
    }
    ++unidade.Nivel;
    FAberta = true;
}

TTransacao::~TTransacao()
{
    if (!FAberta)
        return;
    TUnidadeAberta& unidade = UnidadesAbertas()[FDb.connectionName()];
    if (FInterna) {
        // The mark outlives this object. For example, with an outer and an inner unit Nivel is 2;
        // the inner one going unconfirmed leaves Nivel 1 and Falhou true, and the outer Confirma
        // then raises.
        unidade.Falhou = true;
        --unidade.Nivel;
        return;
    }
    FDb.rollback();
    UnidadesAbertas().remove(FDb.connectionName());
}

void TTransacao::Confirma()
{
    TUnidadeAberta& unidade = UnidadesAbertas()[FDb.connectionName()];
    if (FInterna) {
        --unidade.Nivel;
        FAberta = false;
        return;
    }
    // FAberta stays true when this or the commit raises, so the destructor still rolls back and
    // clears the entry.
    if (unidade.Falhou)
        throw Exception(QStringLiteral("Uma parte da transação falhou; nada foi gravado"));
    if (!FDb.commit())
        Falha(FDb.lastError());
    FAberta = false;
    UnidadesAbertas().remove(FDb.connectionName());
}

QString TextoLivre() { return QStringLiteral("cast(? as char(255))"); }

QString Texto(const QVariant& Valor)
{
    // Tested before the types, since a null date would otherwise reach the date formatting.
    if (Valor.isNull())
        return QString();
    if (Valor.typeId() == QMetaType::QDate)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Valor.toDate());
    if (Valor.typeId() == QMetaType::QDateTime)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Valor.toDateTime());
    return Valor.toString();
}

Currency Moeda(const QVariant& Valor)
{
    const QString t = Valor.isNull() ? QString() : Valor.toString().trimmed();
    return t.isEmpty() ? Currency() : Currency::FromString(t);
}

double Numero(const QVariant& Valor)
{
    if (Valor.typeId() == QMetaType::Double)
        return Valor.toDouble();
    if (Valor.typeId() == QMetaType::QString) {
        // The engine's exact decimals ("-12.3400"): read as the nearest double, as the
        // general reading below reads them, without its passes over the text.
        const QString& texto = *static_cast<const QString*>(Valor.constData());
        char bytes[40];
        const qsizetype n = texto.size();
        // An empty text, or one of 40 characters or more, skips the quick reading and goes to the
        // general one below.
        bool simples = n > 0 && n < qsizetype(sizeof bytes);
        for (qsizetype i = 0; simples && i < n; ++i) {
            const char16_t c = texto[i].unicode();
            // Exponents, spaces and plus signs are left to the general reading; a minus is
            // accepted in first place only.
            simples = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0);
            bytes[i] = char(c);
        }
        double v = 0;
        if (simples) {
            const auto [fim, erro] = std::from_chars(bytes, bytes + n, v);
            // The whole text must be consumed: "1.2.3" stops after "1.2", so it falls through to
            // the general reading, which raises EConvertError instead of returning 1.2.
            if (erro == std::errc() && fim == bytes + n)
                return v;
        }
    }
    const QString t = Valor.isNull() ? QString() : Valor.toString().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
    return v;
}

}  // namespace ConsultaBanco
