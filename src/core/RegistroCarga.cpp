/*
 * Turns a line of a back-office load into a stored row. GravaRegistroCarga splits the line,
 * decodes its SQL literals, checks the ids and lets the controller's ConverteValor change a value;
 * GravaValoresCarga starts from decoded values and goes through the id checks alone. Both end in
 * GravaColunas, which writes the statement for the engine and hands it to the local Executa. That
 * one borrows the statement from the open TLoteCarga, found through GLote, or makes its own. The
 * reason for refusing a record is kept per thread by RecusaCarga or RecusaCargaDoBanco until
 * TomaRecusaCarga fetches it.
 */
#include "RegistroCarga.h"

#include "Biblioteca.h"
#include "DriverFirebird.h"
#include "Exception.h"
#include "Globais.h"
#include "UDataModule.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <optional>
#include <unordered_map>

// Db is declared first and so destroyed last: the statements in Comandos are gone before the
// connection handle they were made on. Comando hands out pointers into Comandos, which stay valid
// when an unordered_map grows.
struct TLoteCarga::Privado {
    QSqlDatabase Db;
    std::unordered_map<QString, QSqlQuery> Comandos;
    QHash<QString, QVariant> Lembrados;
};

namespace {

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

TLoteCarga* GLote = nullptr;

// The refusal belongs to the thread that met it, so the reason has to be taken on the same thread
// that called the writer. A later refusal overwrites an earlier one that nobody took.
thread_local QString GRecusa;
thread_local bool GRecusaDoBanco = false;

}  // namespace

void RecusaCarga(const QString& Motivo)
{
    GRecusa = Motivo;
    GRecusaDoBanco = false;
}

void RecusaCargaDoBanco(const QString& Motivo)
{
    GRecusa = Motivo;
    GRecusaDoBanco = true;
}

QString TomaRecusaCarga(bool* DoBanco)
{
    // The flag is read out before it is reset; the exchange then leaves an empty reason behind, so
    // a second call does not report the same refusal again.
    if (DoBanco)
        *DoBanco = GRecusaDoBanco;
    GRecusaDoBanco = false;
    return std::exchange(GRecusa, QString());
}

// The statements of the open batch.
class TAcessoLoteCarga {
public:
    // The batch's statement of Sql (prepared on its first use), or null without a batch.
    static QSqlQuery* Comando(const QString& Sql)
    {
        if (!GLote)
            return nullptr;
        TLoteCarga::Privado& d = *GLote->d;
        auto it = d.Comandos.find(Sql);
        if (it == d.Comandos.end()) {
            QSqlQuery q(d.Db);
            // A statement that fails to prepare is not kept. The null sends the local Executa to a
            // statement of its own, whose prepare fails in turn and records the database's text.
            if (!q.prepare(Sql))
                return nullptr;
            it = d.Comandos.emplace(Sql, std::move(q)).first;
        }
        return &it->second;
    }
    static QHash<QString, QVariant>* Lembrados() { return GLote ? &GLote->d->Lembrados : nullptr; }
};

TLoteCarga::TLoteCarga() : d(std::make_unique<Privado>())
{
    d->Db = FDataModule->Conexao();
    ReutilizaComandosFirebird(d->Db, true);
    // Set last, so the batch becomes visible to Comando and Lembrados only once its connection is
    // in place and the driver has been told to keep statements.
    GLote = this;
}

TLoteCarga::~TLoteCarga()
{
    // GLote goes first, so nothing can borrow a statement from a batch being taken down. The
    // statements are then freed before the driver stops reusing them.
    GLote = nullptr;
    d->Comandos.clear();
    ReutilizaComandosFirebird(d->Db, false);
}

void TLoteCarga::Executa(const QString& Sql)
{
    // Unlike the statements Comando makes, this one is stored without a prepare and is given its
    // text at every exec. An error is raised as an exception and leaves the thread's refusal
    // untouched.
    auto it = d->Comandos.find(Sql);
    if (it == d->Comandos.end())
        it = d->Comandos.emplace(Sql, QSqlQuery(d->Db)).first;
    if (!it->second.exec(Sql))
        throw Exception(QStringLiteral("%1: %2").arg(Sql, it->second.lastError().text()));
}

QVariant LembraNaCarga(const QString& Chave, const std::function<QVariant()>& Calcula)
{
    QHash<QString, QVariant>* lembrados = TAcessoLoteCarga::Lembrados();
    if (!lembrados)
        return Calcula();
    auto it = lembrados->constFind(Chave);
    if (it != lembrados->constEnd())
        return *it;
    // Calcula runs before anything is inserted: if it raises, the key stays unknown and the next
    // call computes again. A null result is remembered like any other, because the lookup tests
    // for the key and not for the value.
    const QVariant valor = Calcula();
    lembrados->insert(Chave, valor);
    return valor;
}

namespace {

bool NumeroLiteral(const QString& Texto)
{
    // Accepts "12", "-3.50", "5." and ".5"; an exponent such as "1e3" or a lone sign does not
    // match.
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return numero.match(Texto).hasMatch();
}

bool InteiroLiteral(const QString& Texto, int& Valor)
{
    static const QRegularExpression inteiro(QStringLiteral(R"(^[+-]?\d+$)"));
    if (!inteiro.match(Texto).hasMatch())
        return false;
    bool ok = false;
    // The pattern lets through any count of digits, so toInt decides the range: "2147483648"
    // matches but gives ok false.
    Valor = Texto.toInt(&ok);
    return ok;
}

// Runs Sql with Valores bound, through the open batch's statement of that text or a
// statement of its own; Le reads the result. False (logged) on a database error.
bool Executa(const QString& Sql, const QVariantList& Valores, const QString& Tabela,
             const std::function<bool(QSqlQuery&)>& Le = nullptr)
{
    // Holds the statement used outside a batch. It is declared here so that it lives until the
    // function returns, since q only points at it.
    std::optional<QSqlQuery> propria;
    QSqlQuery* q = TAcessoLoteCarga::Comando(Sql);
    if (!q) {
        q = &propria.emplace(FDataModule->Conexao());
        // The database's text may quote a value of the record (a password where an id
        // should be): it goes to the import, which logs it without the record's secrets.
        if (!q->prepare(Sql)) {
            RecusaCargaDoBanco(q->lastError().text());
            return false;
        }
    }
    // Positions count from 0 and follow the "?" marks of Sql, so Valores must be in the order of
    // the marks.
    for (qsizetype i = 0; i < Valores.size(); ++i)
        q->bindValue(int(i), Valores[i]);
    if (!q->exec()) {
        RecusaCargaDoBanco(q->lastError().text());
        return false;
    }
    const bool lido = !Le || Le(*q);
    // Releases the result once Le has read it, so that a batch statement keeps no open cursor
    // until its next use. Whatever Le needs must therefore be copied out inside Le.
    q->finish();
    return lido;
}

QString Marcadores(qsizetype N)
{
    QStringList m;
    for (qsizetype i = 0; i < N; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

}  // namespace

bool ConsultaIdTabela(const QString& Tabela, int Id)
{
    try {
        if (!FDataModule)
            return false;
        // The reader answers q.next(), so "no such row" and "statement failed" both come out as
        // false here, unlike in ValorNaCarga.
        return Executa(QStringLiteral("select ID from %1 where (ID = ?) ").arg(Tabela), {Id}, Tabela,
                       [](QSqlQuery& q) { return q.next(); });
    } catch (const std::exception&) {
        return false;
    }
}

QVariant ValorNaCarga(const QString& Sql, const QVariantList& Valores)
{
    QVariant valor;
    if (!FDataModule ||
        !Executa(Sql, Valores, QString(), [&valor](QSqlQuery& q) {
            // The reader answers true even without a row, so a missing row gives a null value and
            // only a database error leads to the exception. Taking the refusal for the exception's
            // text also clears it for the thread.
            if (q.next())
                valor = q.value(0);
            return true;
        }))
        throw Exception(TomaRecusaCarga());
    return valor;
}

bool DecodificaLiteral(const QString& Literal, QVariant& Valor)
{
    if (Literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        Valor = QVariant();
        return true;
    }
    if (NumeroLiteral(Literal)) {
        // The number stays text, so "3.50" reaches the engine with its digits as written and is
        // not rounded through a double.
        Valor = Literal;
        return true;
    }
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (Literal.size() < 2 || !Literal.startsWith(u'\'') || !Literal.endsWith(u'\''))
        return false;
    QString texto;
    texto.reserve(Literal.size() - 2);
    // Walks the characters between the outer quotes. For 'O''Brien' (10 characters) i runs from 1
    // to 8: the quote at 2 is followed by one at 3, i moves to 3 and one quote is added. For '''
    // the inner quote has no partner before the closing one, so the literal is refused.
    for (qsizetype i = 1; i < Literal.size() - 1; ++i) {
        if (Literal[i] == u'\'') {
            // Inside the quotes a quote only comes doubled.
            if (i + 1 >= Literal.size() - 1 || Literal[i + 1] != u'\'')
                return false;
            ++i;
        }
        texto += Literal[i];
    }
    Valor = texto;
    return true;
}

namespace {

// The statement of GravaValoresCarga for the first N columns; Valores[0] is the ID
// as an integer under MySQL.
// The statement text of Registro's first N columns on Firebird, made once per thread
// (a large load writes it for every line).
const QString& TextoGravaFirebird(const TRegistroCarga& Registro, qsizetype N)
{
    thread_local QHash<QString, QString> textos;
    // The key holds the table and N but not the column names, so two records of one table with the
    // same N must list the same columns in the same order. For columns ID, A, B and N = 3 the text
    // is "UPDATE OR INSERT INTO T (ID, A, B) VALUES (?, ?, ?) MATCHING (ID)". The reference
    // returned points into the hash, so it has to be used before another text is added.
    const QString chave = Registro.Tabela + u'|' + QString::number(N);
    auto it = textos.constFind(chave);
    if (it == textos.constEnd()) {
        const QStringList colunas = Registro.Colunas.mid(0, N);
        it = textos.insert(chave, QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                                      .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N), colunas[0]));
    }
    return *it;
}

bool GravaColunas(const TRegistroCarga& Registro, qsizetype N, bool Firebird, QVariantList Valores)
{
    // Values beyond N belong to columns that are not written; they are cut off so that the values
    // bound match the marks in number.
    if (Valores.size() > N)
        Valores.resize(N);
    try {
        if (Firebird)
            return Executa(TextoGravaFirebird(Registro, N), Valores, Registro.Tabela);
        const QStringList colunas = Registro.Colunas.mid(0, N);
        const int id = Valores[0].toInt();
        // Without a ConsultaId the row goes straight to the INSERT, so a record kind that may be
        // sent again under MySQL has to supply one.
        if (Registro.ConsultaId && Registro.ConsultaId(id)) {
            if (N == 1)
                return true;  // nothing but the ID: the row is already there
            QStringList atribuicoes;
            for (qsizetype i = 1; i < N; ++i)
                atribuicoes << colunas[i] + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(Registro.Tabela, atribuicoes.join(QStringLiteral(", ")), colunas[0]);
            // The ID moves from the front to the end because its mark stands in the WHERE: values
            // 7, x, y for columns ID, A, B become x, y, 7 for "SET A = ?, B = ? WHERE ID = ?".
            QVariantList parametros = Valores.mid(1);
            parametros << id;
            return Executa(sql, parametros, Registro.Tabela);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N));
        return Executa(sql, Valores, Registro.Tabela);
    } catch (const std::exception& e) {
        RecusaCargaDoBanco(QString::fromUtf8(e.what()));
        return false;
    }
}

// The columns written on the engine of BancoPAF; 0 for another BancoPAF.
qsizetype ColunasGravadas(const TRegistroCarga& Registro, bool& Firebird)
{
    if (!FDataModule)
        return 0;
    const QString banco = FDataModule->BancoPAF;
    Firebird = banco == QLatin1String("FIREBIRD");
    if (!Firebird && banco != QLatin1String("MYSQL"))
        return 0;
    // The condition is "Firebird, or no limit set". With 8 columns and ColunasMySQL 5, Firebird
    // writes 8 and MySQL 5; qMin keeps a limit larger than the list from reaching past it.
    return Firebird || Registro.ColunasMySQL < 0 ? Registro.Colunas.size()
                                                 : qMin<qsizetype>(Registro.ColunasMySQL, Registro.Colunas.size());
}

bool RecusaSemBanco()
{
    RecusaCarga(QStringLiteral("tipo de banco de dados desconhecido"));
    return false;
}

// Ids (the column ID and the ID_... columns) are whole numbers within their column (an
// INTEGER): "0.0001" would be stored as 0 by Firebird and overwrite another row. Such a
// value of a load record, a negative one or a NULL ID is refused with the field's number
// (counted from 1); a good one becomes the integer bound. True when refused.
bool RecusaId(const TRegistroCarga& Registro, qsizetype Campo, QVariant& Valor)
{
    const QString& coluna = Registro.Colunas[Campo];
    // The first field is checked whatever its column is called. The prefix includes the
    // underscore, so a column such as IDADE is not taken for an id.
    if (!(Campo == 0 || coluna == QLatin1String("ID") || coluna.startsWith(QLatin1String("ID_"))))
        return false;
    const auto recusa = [&](const QString& Motivo) {
        qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (Campo + 1) << Motivo;
        // The number is filled in first, as %1; the second arg call then fills the two marks left.
        // The lambda answers true so that a caller can return it directly as "refused".
        RecusaCarga(QStringLiteral("campo %1 (%2) %3").arg(Campo + 1).arg(coluna, Motivo));
        return true;
    };
    // A null is refused only in the first field. In an ID_ column it passes and is stored as NULL.
    if (Valor.isNull())
        return Campo == 0 && recusa(QStringLiteral("nulo"));
    const QString texto = Valor.toString();
    // Exists to give a clearer reason: "-5" and "-0.5" are named negative, while "-0" has no digit
    // from 1 to 9 and falls through to the whole-number check, which refuses it too.
    static const QRegularExpression negativo(QStringLiteral(R"(^\s*-\s*0*\.?0*[1-9])"));
    if (negativo.match(texto).hasMatch())
        return recusa(QStringLiteral("negativo"));
    int id = 0;
    if (!IdDaCarga(texto, id))
        return recusa(QStringLiteral("não é um número inteiro de 0 a 2147483647"));
    Valor = id;
    return false;
}

bool RecusaIdNaoInteiro(const TRegistroCarga& Registro)
{
    qCWarning(lcCarga) << "carga" << Registro.Tabela << "ID não é um número inteiro";
    RecusaCarga(QStringLiteral("ID não é um número inteiro"));
    return false;
}

}  // namespace

bool GravaValoresCarga(const TRegistroCarga& Registro, const QVariantList& Valores)
{
    bool firebird = false;
    const qsizetype n = ColunasGravadas(Registro, firebird);
    if (n < 1)
        return RecusaSemBanco();
    if (Valores.size() < n) {
        RecusaCarga(QStringLiteral("registro com %1 campos, esperados %2").arg(Valores.size()).arg(n));
        return false;
    }
    // A copy, because RecusaId replaces an id by its integer in place. Only the first n values are
    // checked here; further ones are accepted and later dropped by GravaColunas.
    QVariantList valores = Valores;
    for (qsizetype i = 0; i < n; ++i)
        if (RecusaId(Registro, i, valores[i]))
            return false;
    if (!firebird) {
        bool inteiro = false;
        valores[0] = valores[0].toInt(&inteiro);
        if (!inteiro)
            return RecusaIdNaoInteiro(Registro);
    }
    return GravaColunas(Registro, n, firebird, valores);
}

bool SeparaCamposCarga(const QString& vTupla, qsizetype N, QStringList& Campos)
{
    Campos.clear();
    Campos.reserve(N);
    // The fields before each "|" (as Biblioteca::SeparaCampo takes them off a line, "[#]"
    // standing for a "|" inside one), read in place.
    const bool barras = vTupla.contains(QLatin1StringView("[#]"));
    // Stops after N fields even if more follow; the count of separators below catches the surplus.
    // The marker is replaced after the cut, so a "|" it yields does not split the field.
    for (qsizetype inicio = 0; Campos.size() < N;) {
        const qsizetype fim = vTupla.indexOf(u'|', inicio);
        if (fim < 0)
            break;
        QString campo = vTupla.mid(inicio, fim - inicio);
        if (barras)
            campo.replace(QStringLiteral("[#]"), QStringLiteral("|"));
        Campos << campo;
        inicio = fim + 1;
    }
    // What follows the last "|": nothing but blanks, or a field more.
    const qsizetype separadores = vTupla.count(u'|');
    // Without any "|" lastIndexOf gives -1 and the whole text counts as rest. For N = 2, "1|2|"
    // passes, while "1|2|x" is refused and reported as 3 fields.
    const bool resto = !vTupla.mid(vTupla.lastIndexOf(u'|') + 1).trimmed().isEmpty();
    if (Campos.size() == N && separadores == N && !resto)
        return true;
    qCWarning(lcCarga) << "carga: registro com" << separadores << "separadores, esperados" << N;
    RecusaCarga(QStringLiteral("registro com %1 campos, esperados %2")
                    .arg(separadores < N ? separadores : separadores + (resto ? 1 : 0))
                    .arg(N));
    return false;
}

bool IdDaCarga(const QString& Texto, int& Id)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,10}$"));
    if (!digitos.match(Texto).hasMatch())
        return false;
    // Ten digits always fit a qlonglong, so the comparison is exact: "2147483647" passes and
    // "2147483648" does not. Leading zeros count towards the ten digits. Id is left unchanged on
    // false.
    const qlonglong valor = Texto.toLongLong();
    if (valor > std::numeric_limits<qint32>::max())
        return false;
    Id = int(valor);
    return true;
}

bool GravaRegistroCarga(const TRegistroCarga& Registro, const QString& vTupla)
{
    bool firebird = false;
    const qsizetype n = ColunasGravadas(Registro, firebird);
    if (n < 1)
        return RecusaSemBanco();
    // Every field of the record is taken and checked, also those MySQL does not write.
    QStringList literais;
    if (!SeparaCamposCarga(vTupla, Registro.Colunas.size(), literais))
        return false;
    QVariantList valores;
    for (qsizetype i = 0; i < literais.size(); ++i) {
        const QString& literal = literais[i];
        QVariant valor;
        if (!DecodificaLiteral(literal, valor)) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (i + 1) << "não é um valor SQL";
            RecusaCarga(QStringLiteral("campo %1 não é um valor SQL").arg(i + 1));
            return false;
        }
        // Runs before ConverteValor, which therefore receives an id already as an integer.
        if (RecusaId(Registro, i, valor))
            return false;
        if (Registro.ConverteValor && !valor.isNull()) {
            try {
                Registro.ConverteValor(Registro.Colunas[i], valor);
            } catch (const std::exception& e) {
                qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (i + 1) << e.what();
                RecusaCarga(QStringLiteral("campo %1: %2").arg(i + 1).arg(QString::fromUtf8(e.what())));
                return false;
            }
        }
        valores << valor;
    }
    // MySQL looks at the raw literal and not at the decoded value: '7' in quotes decodes to a
    // valid id and is stored on Firebird, but is refused here.
    if (!firebird) {
        int id = 0;
        if (!InteiroLiteral(literais[0], id))
            return RecusaIdNaoInteiro(Registro);
        valores[0] = id;
    }
    return GravaColunas(Registro, n, firebird, valores);
}
