#include "RegistroCarga.h"

#include "Biblioteca.h"
#include "Globais.h"
#include "UDataModule.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

Q_LOGGING_CATEGORY(lcCarga, "pdv.carga")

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

bool Executa(QSqlQuery& Q, const QString& Sql, const QVariantList& Valores, const QString& Tabela)
{
    if (!Q.prepare(Sql)) {
        qCWarning(lcCarga) << "carga" << Tabela << Q.lastError().text();
        return false;
    }
    for (const QVariant& v : Valores)
        Q.addBindValue(v);
    if (!Q.exec()) {
        qCWarning(lcCarga) << "carga" << Tabela << Q.lastError().text();
        return false;
    }
    return true;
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
        QSqlQuery q(FDataModule->Conexao());
        if (!q.prepare(QStringLiteral("select ID from %1 where (ID = ?) ").arg(Tabela)))
            return false;
        q.addBindValue(Id);
        return q.exec() && q.next();
    } catch (const std::exception&) {
        return false;
    }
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
        QSqlQuery q(FDataModule->Conexao());
        if (Firebird) {
            const QString sql = QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                                    .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N), colunas[0]);
            return Executa(q, sql, Valores, Registro.Tabela);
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
            return Executa(q, sql, parametros, Registro.Tabela);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(N));
        return Executa(q, sql, Valores, Registro.Tabela);
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "carga" << Registro.Tabela << e.what();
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

}  // namespace

bool GravaValoresCarga(const TRegistroCarga& Registro, const QVariantList& Valores)
{
    bool firebird = false;
    const qsizetype n = ColunasGravadas(Registro, firebird);
    if (n < 1 || Valores.size() < n)
        return false;
    QVariantList valores = Valores;
    if (!firebird) {
        bool inteiro = false;
        valores[0] = valores[0].toInt(&inteiro);
        if (!inteiro) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "ID não é um número inteiro";
            return false;
        }
    }
    return GravaColunas(Registro, n, firebird, valores);
}

bool GravaRegistroCarga(const TRegistroCarga& Registro, const QString& vTupla)
{
    bool firebird = false;
    const qsizetype n = ColunasGravadas(Registro, firebird);
    if (n < 1)
        return false;
    QString linha = vTupla;
    QStringList literais;
    QVariantList valores;
    for (qsizetype i = 0; i < n; ++i) {
        if (!linha.contains(u'|'))
            return false;  // the record ends before this column
        const QString literal = Biblioteca::SeparaCampo(QStringLiteral("|"), linha);
        QVariant valor;
        if (!DecodificaLiteral(literal, valor)) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (i + 1) << "não é um valor SQL";
            return false;
        }
        if (Registro.ConverteValor && !valor.isNull()) {
            try {
                Registro.ConverteValor(Registro.Colunas[i], valor);
            } catch (const std::exception& e) {
                qCWarning(lcCarga) << "carga" << Registro.Tabela << "campo" << (i + 1) << e.what();
                return false;
            }
        }
        literais << literal;
        valores << valor;
    }
    if (!firebird) {
        int id = 0;
        if (!InteiroLiteral(literais[0], id)) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "ID não é um número inteiro";
            return false;
        }
        valores[0] = id;
    }
    return GravaColunas(Registro, n, firebird, valores);
}
