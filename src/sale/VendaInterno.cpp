/*
 * Supports the sale operations with printer identity, integrity hashes and fixed-point shares. A
 * row's integrity value comes from its columns: they are read into a value struct, turned into
 * text with V and Q, joined in a fixed order and digested, so the columns must be written before
 * the hash is taken. The printer identity of one sale is held in process-wide memory and otherwise
 * comes from the sale's header or the configured printer. Missing rows and impossible values raise
 * Exception, leaving any rollback to the caller.
 */
#include "VendaInterno.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlError>

namespace VendaInterno {

Q_LOGGING_CATEGORY(lcVendaCategoria, "pdv.venda")

const QLoggingCategory& lcVenda() { return lcVendaCategoria(); }

// Nothing is cached here: each call asks the printer object again, so calls on either side of a
// printer command can give different numbers. An empty COO text raises too, because toInt rejects
// it.
TContadores LeContadores()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    TContadores c;
    bool ok = false;
    c.CCF = ecf.NumCCF().trimmed().toInt(&ok);
    if (!ok)
        c.CCF = 0;
    const QString coo = ecf.NumCupom().trimmed();
    c.COO = coo.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um número de cupom válido").arg(coo));
    return c;
}

// The configured record must exist even when the printer tells its own serial, since MFD and
// Modelo are taken from the record.
TImpressoraVenda LeImpressora()
{
    const std::optional<TImpressoraVO> i = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    if (!i)
        throw Exception(QStringLiteral("Não foi possível ler a impressora %1").arg(gConfiguracao.IdImpressora));
    // The coupon is the connected printer's: its own serial, the configured one only when
    // it tells none (a record nothing updates must not lend one printer's serial to another's
    // coupons).
    return {TImpressoraController::SerieDoCupom(i->Serie), i->MFD, i->Modelo};
}

namespace {

// One remembered printer identity with the three values that must all match before it is reused.
struct TImpressoraGuardada {
    QString Banco;
    int IdImpressora = 0;
    int IdVenda = 0;
    TImpressoraVenda Impressora;
};

TImpressoraGuardada& Guardada()
{
    static TImpressoraGuardada g;
    return g;
}

QString BancoLocal() { return ConsultaBanco::Local().databaseName(); }

}  // namespace

// There is a single slot, so storing one sale's printer drops the previous sale's.
void GuardaImpressoraDaVenda(int IdVenda, const TImpressoraVenda& Impressora)
{
    Guardada() = {BancoLocal(), gConfiguracao.IdImpressora, IdVenda, Impressora};
}

// Looks in memory first, then in the sale's header, then at the configured printer, and remembers
// what it found. With sale 12 in memory, asking for 13 reads 13's header and replaces the entry.
// Id 0 skips the first two steps.
TImpressoraVenda ImpressoraDaVenda(int IdVenda)
{
    const TImpressoraGuardada& g = Guardada();
    // The sale id alone is not enough: another database can hold the same id, and the configured
    // printer can change while the program runs.
    if (IdVenda != 0 && g.IdVenda == IdVenda && g.IdImpressora == gConfiguracao.IdImpressora && g.Banco == BancoLocal())
        return g.Impressora;
    // A stored sale's items follow its header (its coupon's printer).
    if (IdVenda != 0) {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select SERIE_ECF, MFD, MODELO from ECF_VENDA_CABECALHO where ID = ?"),
                               {IdVenda});
        // A header with a blank serial does not count as an answer and falls through to the
        // configured printer.
        if (q.next() && !q.value(0).toString().trimmed().isEmpty()) {
            const TImpressoraVenda impressora{q.value(0).toString().trimmed(), q.value(1).toString(),
                                              q.value(2).toString()};
            GuardaImpressoraDaVenda(IdVenda, impressora);
            return impressora;
        }
    }
    const TImpressoraVenda impressora = LeImpressora();
    GuardaImpressoraDaVenda(IdVenda, impressora);
    return impressora;
}

QString V(Currency Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), Valor.ToDouble()); }

QString Q(double Quantidade) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("Q"), Quantidade); }

QString HashItem(const TValoresItem& Item)
{
    // Order and formatting are part of the stored value: changing either makes rows already
    // written stop matching. COO 120 followed by CCF 45 contributes "12045".
    return Biblioteca::HashMd5Texto(Item.Serie + QString::number(Item.COO) + QString::number(Item.CCF) + Item.GTIN +
                                    Q(Item.Quantidade) + V(Item.ValorUnitario) + V(Item.TotalItem) + Item.Totalizador +
                                    Item.Cancelado + QStringLiteral("0"));
}

TValoresItem LeValoresItem(QSqlDatabase Db, int Id)
{
    QSqlQuery q(Db);
    // Asks the driver for decimals as text, so money does not pass through a rounded double; it
    // has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select SERIE_ECF, COO, CCF, GTIN, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, "
                                          "TOTALIZADOR_PARCIAL, CANCELADO from ECF_VENDA_DETALHE where ID = ?"),
                           {Id});
    if (!q.next())
        throw Exception(QStringLiteral("Item %1 da venda não encontrado").arg(Id));
    TValoresItem v;
    v.Serie = q.value(0).toString();
    v.COO = q.value(1).toInt();
    v.CCF = q.value(2).toInt();
    v.GTIN = q.value(3).toString();
    v.Quantidade = q.value(4).toDouble();
    v.ValorUnitario = ConsultaBanco::Moeda(q.value(5));
    v.TotalItem = ConsultaBanco::Moeda(q.value(6));
    v.Totalizador = q.value(7).toString();
    v.Cancelado = q.value(8).toString();
    return v;
}

QString HashCabecalho(const TValoresCabecalho& Cabecalho)
{
    return Biblioteca::HashMd5Texto(QString::number(Cabecalho.Id) + QString::number(Cabecalho.CCF) +
                                    QString::number(Cabecalho.COO) + V(Cabecalho.ValorFinal) + Cabecalho.Serie +
                                    Cabecalho.Status + Cabecalho.Cancelado + QStringLiteral("0"));
}

// Reads the row back through the caller's connection, so inside a transaction it sees the changes
// not yet committed. Call it after the last change to a hashed column.
void GravaHashCabecalho(QSqlDatabase Db, int Id)
{
    QSqlQuery q(Db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select ID, CCF, COO, VALOR_FINAL, SERIE_ECF, STATUS_VENDA, CUPOM_CANCELADO "
                                          "from ECF_VENDA_CABECALHO where ID = ?"),
                           {Id});
    if (!q.next())
        throw Exception(QStringLiteral("Venda %1 não encontrada").arg(Id));
    const TValoresCabecalho c{q.value(0).toInt(),       q.value(1).toInt(),      q.value(2).toInt(),
                              ConsultaBanco::Moeda(q.value(3)), q.value(4).toString(), q.value(5).toString(),
                              q.value(6).toString()};
    // The values are already copied into c; the result set is released before the same query
    // object runs the update.
    q.finish();
    ConsultaBanco::Executa(q,
                           QStringLiteral("update ECF_VENDA_CABECALHO set HASH_TRIPA = ?, HASH_INCREMENTO = -1 where ID = ?"),
                           {HashCabecalho(c), Id});
}

// Computes Valor x Fator / Divisor, cut toward zero and not rounded. For 10.00 x 5.00 / 30.00 the
// raw values give 100000 x 50000 / 300000 = 16666, or 1.6666, which becomes 1.66 at two decimals.
// Shares can therefore add up to less than the whole.
Currency Parte(Currency Valor, Currency Fator, Currency Divisor)
{
    if (Divisor.Raw() == 0)
        throw Exception(QStringLiteral("Divisão por zero"));
    // Ten-thousandths x ten-thousandths / ten-thousandths: ten-thousandths, cut.
    const __int128 produto = static_cast<__int128>(Valor.Raw()) * Fator.Raw();
    // The product needs 128 bits: 1,000,000.00 squared is 10^20 in raw units, beyond a 64-bit
    // integer, although the quotient may fit again.
    const __int128 quociente = produto / Divisor.Raw();
    if (quociente > std::numeric_limits<qint64>::max() || quociente < std::numeric_limits<qint64>::min())
        throw Exception(QStringLiteral("Valor fora do intervalo"));
    // Currency carries four decimals, so a setting of 6 acts as 4 and a negative one as 0.
    return TruncaDecimais(Currency::FromRaw(static_cast<qint64>(quociente)), qBound(0, int(Biblioteca::gDecimaisValor), 4));
}

bool EhMySQL(QSqlDatabase Db) { return Db.driverName() == QLatin1String("QMYSQL"); }

// Binds a typed NULL for 0, so "no reference" is not stored as a row id of 0.
QVariant IdOuNulo(int Id) { return Id == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(Id); }

// Bound as text, so the amount does not become a binary double on its way to the database.
QVariant Dinheiro(Currency Valor) { return Valor.ToString(); }

}  // namespace VendaInterno
