#pragma once

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Currency.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <cstring>
#include <optional>

// What the fiscal readers share: the columns of the current row by name, and the
// two ways they read (every row of a select; or a count first, nothing when it is 0).
// Money is read as exact decimal text. Database errors raise Exception.
namespace LeituraFiscal {

// The positions of a select's columns, each looked up by name once for all its rows
// (a lookup by name on the query itself walks the column list at every value).
class TColunas {
public:
    explicit TColunas(const QSqlQuery& Q) : FRegistro(Q.record()) {}
    // The position of Coluna (a name in any case), -1 when the select has none.
    int Indice(const char* Coluna) const
    {
        // The readers name their columns with literals: the same name comes at the same
        // address row after row, and is found without comparing texts.
        for (const TVista& v : FVistas)
            if (v.Endereco == Coluna)
                return v.Indice;
        for (const TVista& v : FVistas)
            if (std::strcmp(v.Nome.constData(), Coluna) == 0)
                return v.Indice;
        const int indice = FRegistro.indexOf(QLatin1String(Coluna));
        FVistas.append({Coluna, QByteArray(Coluna), indice});
        return indice;
    }

private:
    struct TVista {
        const char* Endereco;  // of the name first asked for; a name at another address is compared
        QByteArray Nome;
        int Indice;
    };
    QSqlRecord FRegistro;
    mutable QVarLengthArray<TVista, 32> FVistas;
};

struct TCampos {
    const QSqlQuery& Q;
    const TColunas* Colunas = nullptr;  // the select's positions, when known
    QVariant Campo(const char* Coluna) const
    {
        const int indice = Colunas ? Colunas->Indice(Coluna) : -1;
        return indice >= 0 ? Q.value(indice) : Q.value(QLatin1String(Coluna));
    }
    QString Texto(const char* Coluna) const { return ConsultaBanco::Texto(Campo(Coluna)); }
    int Inteiro(const char* Coluna) const { return Campo(Coluna).toInt(); }
    double Numero(const char* Coluna) const { return ConsultaBanco::Numero(Campo(Coluna)); }
    Currency Moeda(const char* Coluna) const { return ConsultaBanco::Moeda(Campo(Coluna)); }
    // Sums cut (never rounded) to gDecimaisQuantidade or gDecimaisValor decimals.
    double QuantidadeCortada(const char* Coluna) const
    {
        return Biblioteca::TruncaCasas(Biblioteca::gDecimaisQuantidade, Numero(Coluna));
    }
    double ValorCortado(const char* Coluna) const { return Biblioteca::TruncaCasas(Biblioteca::gDecimaisValor, Numero(Coluna)); }
};

// One object per row of Sql, built by Monta(const TCampos&).
template <typename T, typename F>
QList<T> Todos(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores, F Monta)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, Sql, Valores);
    const TColunas colunas(q);
    QList<T> lista;
    while (q.next())
        lista << Monta(TCampos{q, &colunas});
    return lista;
}

// Nothing when Contagem counts 0 rows; otherwise one object per row of Selecao, built
// by Monta(const TCampos&, int Total).
template <typename T, typename F>
std::optional<QList<T>> Contando(QSqlDatabase Db, const QString& Contagem, const QString& Selecao, const QVariantList& Valores,
                                 F Monta)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, Contagem, Valores);
    const int total = q.next() ? q.value(0).toInt() : 0;
    if (total == 0)
        return std::nullopt;
    return Todos<T>(Db, Selecao, Valores, [&Monta, total](const TCampos& c) { return Monta(c, total); });
}

// "in (...)" of the texts, each a free text parameter (ConsultaBanco::TextoLivre) whose
// value is appended to Valores.
inline QString EmTextos(const QStringList& Textos, QVariantList& Valores)
{
    QStringList marcas;
    for (const QString& t : Textos) {
        marcas << ConsultaBanco::TextoLivre();
        Valores << t;
    }
    return QStringLiteral("in (") + marcas.join(u',') + u')';
}

}  // namespace LeituraFiscal
