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

bool GravaRegistroCarga(const TRegistroCarga& Registro, const QString& vTupla)
{
    if (!FDataModule)
        return false;
    const QString banco = FDataModule->BancoPAF;
    const bool firebird = banco == QLatin1String("FIREBIRD");
    if (!firebird && banco != QLatin1String("MYSQL"))
        return false;

    const qsizetype n = firebird || Registro.ColunasMySQL < 0 ? Registro.Colunas.size()
                                                              : qMin<qsizetype>(Registro.ColunasMySQL, Registro.Colunas.size());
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
    const QStringList colunas = Registro.Colunas.mid(0, n);

    try {
        QSqlQuery q(FDataModule->Conexao());
        if (firebird) {
            const QString sql = QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                                    .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(n), colunas[0]);
            return Executa(q, sql, valores, Registro.Tabela);
        }
        int id = 0;
        if (!InteiroLiteral(literais[0], id)) {
            qCWarning(lcCarga) << "carga" << Registro.Tabela << "ID não é um número inteiro";
            return false;
        }
        if (Registro.ConsultaId && Registro.ConsultaId(id)) {
            if (n == 1)
                return true;  // nothing but the ID: the row is already there
            QStringList atribuicoes;
            for (qsizetype i = 1; i < n; ++i)
                atribuicoes << colunas[i] + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                    .arg(Registro.Tabela, atribuicoes.join(QStringLiteral(", ")), colunas[0]);
            QVariantList parametros = valores.mid(1);
            parametros << id;
            return Executa(q, sql, parametros, Registro.Tabela);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Registro.Tabela, colunas.join(QStringLiteral(", ")), Marcadores(n));
        valores[0] = id;
        return Executa(q, sql, valores, Registro.Tabela);
    } catch (const std::exception& e) {
        qCWarning(lcCarga) << "carga" << Registro.Tabela << e.what();
        return false;
    }
}
