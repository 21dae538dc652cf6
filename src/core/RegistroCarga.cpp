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

#include <optional>
#include <unordered_map>

struct TLoteCarga::Privado {
    QSqlDatabase Db;
    std::unordered_map<QString, QSqlQuery> Comandos;
    QHash<QString, QVariant> Lembrados;
};

namespace {

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

TLoteCarga* GLote = nullptr;

thread_local QString GRecusa;

}  // namespace

void RecusaCarga(const QString& Motivo) { GRecusa = Motivo; }

QString TomaRecusaCarga() { return std::exchange(GRecusa, QString()); }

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
    GLote = this;
}

TLoteCarga::~TLoteCarga()
{
    GLote = nullptr;
    d->Comandos.clear();
    ReutilizaComandosFirebird(d->Db, false);
}

void TLoteCarga::Executa(const QString& Sql)
{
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
    const QVariant valor = Calcula();
    lembrados->insert(Chave, valor);
    return valor;
}

namespace {

bool NumeroLiteral(const QString& Texto)
{
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return numero.match(Texto).hasMatch();
}

bool InteiroLiteral(const QString& Texto, int& Valor)
{
    static const QRegularExpression inteiro(QStringLiteral(R"(^[+-]?\d+$)"));
    if (!inteiro.match(Texto).hasMatch())
        return false;
    bool ok = false;
    Valor = Texto.toInt(&ok);
    return ok;
}

// Runs Sql with Valores bound, through the open batch's statement of that text or a
// statement of its own; Le reads the result. False (logged) on a database error.
bool Executa(const QString& Sql, const QVariantList& Valores, const QString& Tabela,
             const std::function<bool(QSqlQuery&)>& Le = nullptr)
{
    std::optional<QSqlQuery> propria;
    QSqlQuery* q = TAcessoLoteCarga::Comando(Sql);
    if (!q) {
        q = &propria.emplace(FDataModule->Conexao());
        // The database's text may quote a value of the record (a password where an id
        // should be): it goes to the import, which logs it without the record's secrets.
        if (!q->prepare(Sql)) {
            RecusaCarga(q->lastError().text());
            return false;
        }
    }
    for (qsizetype i = 0; i < Valores.size(); ++i)
        q->bindValue(int(i), Valores[i]);
    if (!q->exec()) {
        RecusaCarga(q->lastError().text());
        return false;
    }
    const bool lido = !Le || Le(*q);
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
        Valor = Literal;
        return true;
    }
    if (Literal.size() < 2 || !Literal.startsWith(u'\'') || !Literal.endsWith(u'\''))
        return false;
    QString texto;
    texto.reserve(Literal.size() - 2);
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
bool GravaColunas(const TRegistroCarga& Registro, qsizetype N, bool Firebird, QVariantList Valores)
{
    const QStringList colunas = Registro.Colunas.mid(0, N);
    Valores = Valores.mid(0, N);
    try {
        if (Firebird) {
            const QString sql = QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                                    .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N), colunas[0]);
            return Executa(sql, Valores, Registro.Tabela);
        }
        const int id = Valores[0].toInt();
        if (Registro.ConsultaId && Registro.ConsultaId(id)) {
            if (N == 1)
                return true;  // nothing but the ID: the row is already there
            QStringList atribuicoes;
            for (qsizetype i = 1; i < N; ++i)
                atribuicoes << colunas[i] + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(Registro.Tabela, atribuicoes.join(QStringLiteral(", ")), colunas[0]);
            QVariantList parametros = Valores.mid(1);
            parametros << id;
            return Executa(sql, parametros, Registro.Tabela);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N));
        return Executa(sql, Valores, Registro.Tabela);
    } catch (const std::exception& e) {
        RecusaCarga(QString::fromUtf8(e.what()));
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
    return Firebird || Registro.ColunasMySQL < 0 ? Registro.Colunas.size()
                                                 : qMin<qsizetype>(Registro.ColunasMySQL, Registro.Colunas.size());
}

bool RecusaSemBanco()
{
    RecusaCarga(QStringLiteral("tipo de banco de dados desconhecido"));
    return false;
}

// Ids (the column ID and the ID_... columns) are never negative: such a value of a load
// record is refused with the field's number (counted from 1).
bool RecusaIdNegativo(const TRegistroCarga& Registro, qsizetype Campo, const QVariant& Valor)
{
    const QString& coluna = Registro.Colunas[Campo];
    if (Valor.isNull() || !(coluna == QLatin1String("ID") || coluna.startsWith(QLatin1String("ID_"))))
        return false;
    static const QRegularExpression negativo(QStringLiteral(R"(^\s*-\s*0*\.?0*[1-9])"));
    if (!negativo.match(Valor.toString()).hasMatch())
        return false;
    qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (Campo + 1) << "negativo";
    RecusaCarga(QStringLiteral("campo %1 (%2) negativo").arg(Campo + 1).arg(coluna));
    return true;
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
    for (qsizetype i = 0; i < n; ++i)
        if (RecusaIdNegativo(Registro, i, Valores[i]))
            return false;
    QVariantList valores = Valores;
    if (!firebird) {
        bool inteiro = false;
        valores[0] = valores[0].toInt(&inteiro);
        if (!inteiro)
            return RecusaIdNaoInteiro(Registro);
    }
    return GravaColunas(Registro, n, firebird, valores);
}

bool GravaRegistroCarga(const TRegistroCarga& Registro, const QString& vTupla)
{
    bool firebird = false;
    const qsizetype n = ColunasGravadas(Registro, firebird);
    if (n < 1)
        return RecusaSemBanco();
    QString linha = vTupla;
    QStringList literais;
    QVariantList valores;
    for (qsizetype i = 0; i < n; ++i) {
        if (!linha.contains(u'|')) {
            // The record ends before this column.
            RecusaCarga(QStringLiteral("registro com %1 campos, esperados %2").arg(i).arg(n));
            return false;
        }
        const QString literal = Biblioteca::SeparaCampo(QStringLiteral("|"), linha);
        QVariant valor;
        if (!DecodificaLiteral(literal, valor)) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (i + 1) << "não é um valor SQL";
            RecusaCarga(QStringLiteral("campo %1 não é um valor SQL").arg(i + 1));
            return false;
        }
        if (RecusaIdNegativo(Registro, i, valor))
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
        literais << literal;
        valores << valor;
    }
    if (!firebird) {
        int id = 0;
        if (!InteiroLiteral(literais[0], id))
            return RecusaIdNaoInteiro(Registro);
        valores[0] = id;
    }
    return GravaColunas(Registro, n, firebird, valores);
}
