/*
 * Changes back-office stock by technical sheet and records restaurant accounts in S2. Stock work
 * runs on the ConsultaBanco::Balcao connection, account work on ConsultaBanco::Local, so the two
 * never share a transaction here. The stock functions log an Exception and answer false, while
 * GravaRegistroS2 lets its errors reach the caller. BaixaFichaTecnica goes through
 * ParametrosBaixaInsumo for each component, and the S2 row takes its padded counters from
 * MontaTexto.
 */
#include "UPAF.h"

#include "UPAFComum.h"

#include "ConsultaBanco.h"
#include "Currency.h"
#include "Exception.h"
#include "Globais.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlQuery>
#include "Globais.h"

namespace UPAF {

namespace Comum {

TZIVoECF& ECF()
{
    // Without the data module there is no component to refer to, so this raises instead of
    // dereferencing null.
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule->ZIVoECF;
}

int Inteiro(const QString& Texto)
{
    // Surrounding spaces are accepted (" 12 " gives 12); empty text, letters or a number beyond
    // int raise, so 0 is returned just for a real zero.
    bool ok = false;
    const int valor = Texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Texto));
    return valor;
}

}  // namespace Comum

using Comum::Inteiro;

namespace {

Q_LOGGING_CATEGORY(lcPAF, "pdv.paf")

using ConsultaBanco::Executa;

QVariant TextoOuNulo(const QString& Texto)
{
    // The null still carries the string type, so the driver binds a NULL text rather than an
    // untyped value.
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto);
}

}  // namespace

bool ParametrosBaixaInsumo(int IdProduto, double Quantidade)
{
    try {
        QSqlDatabase db = ConsultaBanco::Balcao();
        // The procedure and its three arguments are the same on both databases; just the calling
        // syntax differs, so the driver name picks it.
        const QString sql = db.driverName() == QLatin1String("QMYSQL")
                                ? QStringLiteral("call ALTERA_QTDE_PRODUTO(?, ?, ?)")
                                : QStringLiteral("execute procedure ALTERA_QTDE_PRODUTO(?, ?, ?)");
        QSqlQuery q(db);
        // The quantity travels as Currency text, not as a double, so binary rounding noise does
        // not reach the stock.
        Executa(q, sql, {IdProduto, Currency::FromDouble(Quantidade).ToString(), Agora()});
        return true;
    } catch (const Exception& e) {
        qCWarning(lcPAF) << "ParametrosBaixaInsumo" << IdProduto << Quantidade << e.Message();
        return false;
    }
}

bool BaixaFichaTecnica(int IdProduto, double Quantidade)
{
    // The whole sheet is read into this list before any stock changes, so no result set is being
    // walked while the procedure runs or events are served.
    QList<std::pair<int, double>> componentes;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q, QStringLiteral("select ID_PRODUTO_FILHO, QUANTIDADE from FICHA_TECNICA where ID_PRODUTO = ? order by ID"),
                {IdProduto});
        while (q.next())
            componentes << std::pair{q.value(0).toInt(), ConsultaBanco::Numero(q.value(1))};
    } catch (const Exception& e) {
        qCWarning(lcPAF) << "BaixaFichaTecnica" << IdProduto << e.Message();
        return false;
    }
    // Starts true, so an empty sheet counts as success.
    bool todos = true;
    for (const auto& [filho, quantidade] : componentes) {
        // The product of two four-decimal numbers, exact to the stock's four decimals.
        const double parte = (Currency::FromDouble(Quantidade) * quantidade).ToDouble();
        // The call stands left of && on purpose: the other way round, the first failure would
        // short-circuit and the remaining components would be skipped.
        todos = ParametrosBaixaInsumo(filho, parte) && todos;
        // Event handlers may run here while the sheet is only partly processed.
        QCoreApplication::processEvents();
    }
    return todos;
}

void GravaRegistroS2(const QString& IdEmpresa, const QString& TipoComanda, const QString& IdComanda,
                     const QString& Situacao, const QString& NumFab, const QString& COO)
{
    // Both ids are converted before the database is touched, so a malformed one stops the routine
    // early.
    const int idComanda = Inteiro(IdComanda);
    const int idEmpresa = Inteiro(IdEmpresa);
    QSqlDatabase db = ConsultaBanco::Local();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ABERTURA, TOTAL, COO, NUM_FAB_RG, DATA_ABERT, COO_CUPOM, NUM_FAB_C from COMANDA_CABECALHO "
                           "where TIPO_COMANDA = ") +
                ConsultaBanco::TextoLivre() + QStringLiteral(" and ID_EMPRESA = ? and ID = ?"),
            {TipoComanda, idEmpresa, idComanda});
    if (!q.next())
        throw Exception(QStringLiteral("Comanda %1 não encontrada").arg(IdComanda));
    // The columns are read by position, so this block must follow the order of the select list.
    const QVariant abertura = q.value(0);
    const QString total = ConsultaBanco::Moeda(q.value(1)).ToString();
    const QString cooConta = MontaTexto(ConsultaBanco::Texto(q.value(2)), 6, u'0');
    const QString numFabConta = ConsultaBanco::Texto(q.value(3));
    const QVariant dataAbertura = q.value(4);
    QString coo = COO;
    QString numFab = NumFab;
    // Any situation other than exactly "CANCELADO" replaces the COO and NumFab arguments with the
    // account's own coupon data.
    if (Situacao != QLatin1String("CANCELADO")) {
        coo = MontaTexto(ConsultaBanco::Texto(q.value(5)), 6, u'0');
        numFab = ConsultaBanco::Texto(q.value(6));
    }
    // The same query object is executed again below; the account's values were copied out before
    // its result is released.
    q.finish();
    Executa(q, QStringLiteral("select CNPJ from ECF_EMPRESA order by ID"));
    // Without an establishment row the CNPJ is stored as empty text and the record is still
    // written.
    const QString cnpj = q.next() ? ConsultaBanco::Texto(q.value(0)) : QString();
    q.finish();
    // This insert is the only write, so a failure earlier leaves S2 untouched. The nine values
    // must keep the order of the placeholders.
    Executa(q,
            QStringLiteral("insert into S2 (CNPJ, DT_ABER, SITU, VL_TOT, COO_CM, NUM_FAB_CM, COO, NUM_FAB, DATAAB, "
                           "HASH_INCREMENTO, MESA) values (?, ?, 'F', ?, ?, ?, ?, ?, ?, 0, ?)"),
            {cnpj, abertura, total, cooConta, TextoOuNulo(numFabConta), coo, numFab, dataAbertura, idComanda});
}

QString MontaTexto(const QString& Texto, int Tamanho, QChar Preenchimento)
{
    // With size 6 and '0', "1234567" is cut to "234567" and "123" becomes "000123"; text of
    // exactly 6 passes unchanged.
    if (Texto.size() > Tamanho)
        return Texto.right(Tamanho);
    return QString(Tamanho - Texto.size(), Preenchimento) + Texto;
}

}  // namespace UPAF
