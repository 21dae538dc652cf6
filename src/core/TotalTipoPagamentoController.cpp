/*
 * Stores the payments of a sale in ECF_TOTAL_TIPO_PGTO and reads payment totals back for reports.
 * A payment comes from an object (DoObjeto) or from the current row of cdsTotalVEnda (DaLinha),
 * has its printer counters filled in and is inserted by Grava. Card rows leave their COO and ID in
 * FDataModule, where GravaLinha later picks up the COO for rows paid otherwise, so card rows have
 * to be stored first. The report queries share Totais, which answers nullopt on failure and an
 * empty list when there are no rows. Errors are mostly logged here instead of being passed on.
 */
#include "TotalTipoPagamentoController.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "TabelaMemoria.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <functional>

Q_LOGGING_CATEGORY(lcTotalTipoPagamento, "pdv.totaltipopagamento")

using ConsultaBanco::Executa;
using ConsultaBanco::Moeda;

namespace {

// One payment to store, its counters already chosen.
struct TPagamento {
    // DoObjeto and DaLinha leave the three counters at 0; the caller must set them before Grava,
    // which writes them as they are.
    int IdVenda = 0;
    int IdTipo = 0;
    Currency Valor;
    QString NSU;
    QString Estorno;
    QString Rede;
    QString Cartao;
    int COO = 0;
    int CCF = 0;
    int GNF = 0;
};

// The fiscal printer's current counters; one that is not a number counts as 0.
struct TContadores {
    int COO = 0;
    int CCF = 0;
    int GNF = 0;
};

TContadores Atuais()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // The values follow the field order of TContadores. A reading that is not a number becomes 0
    // through toInt, which is not treated as an error.
    return {ecf.NumCupom().trimmed().toInt(), ecf.NumCCF().trimmed().toInt(), ecf.NumGNF().trimmed().toInt()};
}

// The payment's own counter when above 0, else the one given.
int Proprio(int Proprio, int Outro) { return Proprio > 0 ? Proprio : Outro; }

// Gives a null of string type for an empty text, so the column receives NULL and not ''.
QVariant TextoOuNulo(const QString& Texto) { return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto); }

// Stores the payment and answers its new ID.
int Grava(const TPagamento& P)
{
    // The printer is read again for every payment, since its serial number, MFD and model are
    // stored with the row. Without it nothing is inserted and the exception goes to the caller.
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    if (!impressora)
        throw Exception(QStringLiteral("Não foi possível ler a impressora %1").arg(gConfiguracao.IdImpressora));
    // The digest covers the serial number, the three counters and a final "0", joined without
    // separators: serial X with COO 120, CCF 45 and GNF 7 gives the text "X1204570". The same P
    // values must be used in the insert, or the stored row and its digest would disagree.
    const QString hash = Biblioteca::HashMd5Texto(impressora->Serie + QString::number(P.COO) + QString::number(P.CCF) +
                                                  QString::number(P.GNF) + QStringLiteral("0"));
    // Fifteen marks take the fifteen values below in the order of the columns; HASH_INCREMENTO is
    // the fixed -1. The amount is bound as text, and ESTORNO is bound as it stands while NSU, REDE
    // and CARTAO_DC become NULL when empty.
    return ConsultaBanco::InsereComId(
        ConsultaBanco::Local(),
        QStringLiteral("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, NSU, ESTORNO, "
                       "REDE, CARTAO_DC, SERIE_ECF, COO, CCF, GNF, MF_ADICIONAL, MODELO_ECF, USUARIO, HASH_TRIPA, "
                       "HASH_INCREMENTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1)"),
        {P.IdVenda, P.IdTipo, P.Valor.ToString(), TextoOuNulo(P.NSU), P.Estorno, TextoOuNulo(P.Rede),
         TextoOuNulo(P.Cartao), impressora->Serie, P.COO, P.CCF, P.GNF, impressora->MFD, impressora->Modelo, gIdOperador,
         hash});
}

TPagamento DoObjeto(const TTotalTipoPagamentoVO& V)
{
    TPagamento p;
    p.IdVenda = V.IdVenda;
    p.IdTipo = V.IdTipoPagamento;
    p.Valor = V.Valor;
    p.NSU = V.NSU;
    p.Estorno = V.Estorno;
    p.Rede = V.Rede;
    p.Cartao = V.CartaoDebitoOuCredito;
    return p;
}

Currency MoedaDe(const QVariant& Valor)
{
    // A double is converted directly; any other type goes through its text, and an empty or
    // missing value gives a default Currency.
    if (Valor.typeId() == QMetaType::Double)
        return Currency::FromDouble(Valor.toDouble());
    const QString texto = Valor.toString().trimmed();
    return texto.isEmpty() ? Currency() : Currency::FromString(texto);
}

// The current row of the sale payment table, with its own counters.
TPagamento DaLinha(const TTabelaMemoria& T, TContadores& Proprios)
{
    // The counters of the row go to Proprios and not into p, because each caller has its own
    // fallback for a row without them. A missing value reads as 0, which Proprio treats as "none".
    TPagamento p;
    p.IdVenda = T.Valor(QStringLiteral("ID_ECF_VENDA_CABECALHO")).toInt();
    p.IdTipo = T.Valor(QStringLiteral("ID_ECF_TIPO_PAGAMENTO")).toInt();
    p.Valor = MoedaDe(T.Valor(QStringLiteral("VALOR")));
    p.NSU = T.Valor(QStringLiteral("NSU")).toString();
    p.Estorno = T.Valor(QStringLiteral("ESTORNO")).toString();
    p.Rede = T.Valor(QStringLiteral("REDE")).toString();
    p.Cartao = T.Valor(QStringLiteral("CARTAO_DC")).toString();
    Proprios = {T.Valor(QStringLiteral("COO")).toInt(), T.Valor(QStringLiteral("CCF")).toInt(),
                T.Valor(QStringLiteral("GNF")).toInt()};
    return p;
}

TTabelaMemoria& Tabela()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule->cdsTotalVEnda;
}

int MaiorVenda()
{
    // On an empty table max(ID) is a single row holding NULL, which toInt turns into 0. The result
    // serves as the sale of a payment that names none.
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select max(ID) from ECF_VENDA_CABECALHO"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Stores the current row when it is a card payment (COO the current one minus 1 when
// it has none); COOTEF and PIDTEF then tell its COO and new ID.
void GravaLinhaTEF(TTabelaMemoria& T)
{
    // A row that is not a card payment is passed over without an error, which lets
    // GravaTotaisVendaTEF run over the whole table.
    if (T.Valor(QStringLiteral("TEMTEF")).toString() != QLatin1String("S"))
        return;
    TContadores proprios;
    TPagamento p = DaLinha(T, proprios);
    const TContadores atual = Atuais();
    if (p.IdVenda <= 0)
        p.IdVenda = MaiorVenda();
    // With the printer at COO 150, a row without its own COO is stored under 149, and a row
    // carrying 140 keeps 140. CCF and GNF fall back to the current readings without the step back.
    p.COO = Proprio(proprios.COO, atual.COO - 1);
    p.CCF = Proprio(proprios.CCF, atual.CCF);
    p.GNF = Proprio(proprios.GNF, atual.GNF);
    const int id = Grava(p);
    // Set only after Grava has succeeded, so a failed insert leaves the values of the previous
    // card payment. GravaLinha reads COOTEF afterwards.
    FDataModule->COOTEF = p.COO;
    FDataModule->PIDTEF = id;
}

// Stores the current row, whatever its kind; a row without its sale takes MaiorVenda.
void GravaLinha(TTabelaMemoria& T, int MaiorVenda)
{
    TContadores proprios;
    TPagamento p = DaLinha(T, proprios);
    const TContadores atual = Atuais();
    if (p.IdVenda <= 0)
        p.IdVenda = MaiorVenda;
    // Picks the COO for a row without its own. With the printer at 151, a card row gets 150;
    // another row gets COOTEF when that is 1 or more, so it shares the COO of the card payment
    // stored before, and otherwise 151.
    int coo = atual.COO;
    if (T.Valor(QStringLiteral("TEMTEF")).toString() == QLatin1String("S"))
        coo = atual.COO - 1;
    else if (FDataModule->COOTEF >= 1)
        coo = FDataModule->COOTEF;
    p.COO = Proprio(proprios.COO, coo);
    p.CCF = Proprio(proprios.CCF, atual.CCF);
    p.GNF = Proprio(proprios.GNF, atual.GNF);
    Grava(p);
}

QDate Data(const QString& Texto) { return StrToDate(Texto); }

// The rows of a statement as payment-means totals; none on failure.
std::optional<QList<TMeiosPagamentoVO>> Totais(const char* Nome, const QString& Sql, const QVariantList& Valores,
                                               const std::function<TMeiosPagamentoVO(const QSqlQuery&)>& Le)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        // Makes the driver deliver numeric columns as text and not as doubles, so that amounts
        // lose no digits before Moeda reads them. It has to be set before the statement runs.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q, Sql, Valores);
        QList<TMeiosPagamentoVO> lista;
        while (q.next())
            lista << Le(q);
        return lista;
    } catch (const std::exception& e) {
        // Everything raised by the query or by Le ends here: a list read halfway is dropped, and
        // the caller gets nullopt and never a partial result.
        qCWarning(lcTotalTipoPagamento) << Nome << e.what();
        return std::nullopt;
    }
}

// DATA_EMISSAO, TOTAL_NF of an invoice view between the two dates.
std::optional<QList<TMeiosPagamentoVO>> TotaisNotas(const char* Nome, const QString& Sql, const QString& DataInicio,
                                                    const QString& DataFim)
{
    // The dates are converted while the arguments are built, before Totais enters its own try, so
    // this outer one is needed for an exception raised there.
    try {
        return Totais(Nome, Sql, {Data(DataInicio), Data(DataFim)}, [](const QSqlQuery& Q) {
            // One entry per row of the view, without summing, and the means of payment is always
            // the fixed text DINHEIRO.
            return TMeiosPagamentoVO{ConsultaBanco::Texto(Q.value(0)), QStringLiteral("DINHEIRO"), Moeda(Q.value(1))};
        });
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << Nome << e.what();
        return std::nullopt;
    }
}

}  // namespace

void TTotalTipoPagamentoController::GravaTotalTipoPagamento(TTotalTipoPagamentoVO& TotalTipoPagamento)
{
    try {
        TPagamento p = DoObjeto(TotalTipoPagamento);
        const TContadores atual = Atuais();
        if (p.IdVenda <= 0)
            p.IdVenda = MaiorVenda();
        // The fallback here is the current counter itself, unlike GravaTotaisVendaPRE and the card
        // rows, which step back by one.
        p.COO = Proprio(TotalTipoPagamento.Coo, atual.COO);
        p.CCF = Proprio(TotalTipoPagamento.Ccf, atual.CCF);
        p.GNF = Proprio(TotalTipoPagamento.Gnf, atual.GNF);
        // Assigned only when the insert succeeded. On a failure the exception is logged and Id
        // keeps its former value, which is the only sign the caller gets.
        TotalTipoPagamento.Id = Grava(p);
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "GravaTotalTipoPagamento:" << e.what();
    }
}

void TTotalTipoPagamentoController::GravaTotaisVendaPRE(QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento)
{
    try {
        for (TTotalTipoPagamentoVO& v : ListaTotalTipoPagamento) {
            TPagamento p = DoObjeto(v);
            // The counters are read anew for each payment. All three fall back to the reading
            // minus 1: with the printer at COO 80, CCF 30 and GNF 12, a payment without its own is
            // stored with 79, 29 and 11.
            const TContadores atual = Atuais();
            if (p.IdVenda <= 0)
                p.IdVenda = MaiorVenda();
            p.COO = Proprio(v.Coo, atual.COO - 1);
            p.CCF = Proprio(v.Ccf, atual.CCF - 1);
            p.GNF = Proprio(v.Gnf, atual.GNF - 1);
            v.Id = Grava(p);
        }
    } catch (const std::exception& e) {
        // The try surrounds the whole loop, so the first failure ends it. Payments stored before
        // it stay stored with their new Id, and the later ones are not attempted.
        qCWarning(lcTotalTipoPagamento) << "GravaTotaisVendaPRE:" << e.what();
    }
}

void TTotalTipoPagamentoController::GravaTotaisVendaTEF(const QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento)
{
    // The list is not used: the payments are taken from cdsTotalVEnda.
    Q_UNUSED(ListaTotalTipoPagamento);
    try {
        // Starts at the current row and not at the first, so the caller has to position the table
        // beforehand. It ends past the last row, or on the row that failed, since an exception
        // leaves the loop before Next.
        for (TTabelaMemoria& t = Tabela(); !t.Eof(); t.Next())
            GravaLinhaTEF(t);
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "GravaTotaisVendaTEF:" << e.what();
    }
}

void TTotalTipoPagamentoController::GravaTotaisVenda(const QList<TTotalTipoPagamentoVO>& ListaTotalTipoPagamento)
{
    Q_UNUSED(ListaTotalTipoPagamento);
    try {
        TTabelaMemoria& t = Tabela();
        // Asked once before the loop, so rows without a sale all go to the same one. As in
        // GravaTotaisVendaTEF, the walk starts at the current row.
        const int maiorVenda = MaiorVenda();
        for (; !t.Eof(); t.Next())
            GravaLinha(t, maiorVenda);
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "GravaTotaisVenda:" << e.what();
    }
}

bool TTotalTipoPagamentoController::GravaLinhaVenda()
{
    try {
        TTabelaMemoria& t = Tabela();
        // False means that there was no current row or that storing it failed. The current row is
        // not moved, so the caller advances the table itself.
        if (t.Eof())
            return false;
        // A card row takes the path that also updates COOTEF and PIDTEF. For other rows MaiorVenda
        // is queried only when the row lacks its sale; the 0 passed otherwise is not used, because
        // GravaLinha looks at it only for such a row.
        if (t.Valor(QStringLiteral("TEMTEF")).toString() == QLatin1String("S"))
            GravaLinhaTEF(t);
        else
            GravaLinha(t, t.Valor(QStringLiteral("ID_ECF_VENDA_CABECALHO")).toInt() > 0 ? 0 : MaiorVenda());
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "GravaLinhaVenda:" << e.what();
        return false;
    }
}

std::optional<QList<TMeiosPagamentoVO>> TTotalTipoPagamentoController::MeiosPagamentoNFe(const QString& DataInicio,
                                                                                        const QString& DataFim,
                                                                                        int IdImpressora)
{
    // The view is filtered by date alone, so the result is the same for any printer.
    Q_UNUSED(IdImpressora);
    return TotaisNotas("MeiosPagamentoNFe",
                       QStringLiteral("select DATA_EMISSAO, TOTAL_NF from VIEW_MEIOS_PAGAMENTO_NFE "
                                      "where DATA_EMISSAO between ? and ? order by DATA_EMISSAO"),
                       DataInicio, DataFim);
}

std::optional<QList<TMeiosPagamentoVO>> TTotalTipoPagamentoController::MeiosPagamentoNF(const QString& DataInicio,
                                                                                       const QString& DataFim,
                                                                                       int IdImpressora)
{
    Q_UNUSED(IdImpressora);
    // The select list must stay date first and amount second, the positions TotaisNotas reads.
    return TotaisNotas("MeiosPagamentoNF",
                       QStringLiteral("select DATA_EMISSAO, TOTAL_NF from VIEW_MEIOS_PAGAMENTO_NF "
                                      "where DATA_EMISSAO between ? and ? order by DATA_EMISSAO"),
                       DataInicio, DataFim);
}

std::optional<QList<TMeiosPagamentoVO>> TTotalTipoPagamentoController::MeiosPagamento(const QString& DataInicio,
                                                                                     const QString& DataFim,
                                                                                     int IdImpressora)
{
    try {
        // SUPRIMENTO rows are left out, and so are rows with a NULL DESCRICAO, since the
        // comparison is not true for them. The bound values follow the marks: printer, first date,
        // last date.
        return Totais("MeiosPagamento",
                      QStringLiteral("select DATA_ACUMULADO, DESCRICAO, TOTAL from VIEW_MEIOS_PAGAMENTO where "
                                     "ID_ECF_IMPRESSORA = ? and DATA_ACUMULADO between ? and ? and DESCRICAO <> "
                                     "'SUPRIMENTO' order by DATA_ACUMULADO, DESCRICAO"),
                      {IdImpressora, Data(DataInicio), Data(DataFim)}, [](const QSqlQuery& Q) {
                          return TMeiosPagamentoVO{ConsultaBanco::Texto(Q.value(0)), Q.value(1).toString(),
                                                   Moeda(Q.value(2))};
                      });
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "MeiosPagamento:" << e.what();
        return std::nullopt;
    }
}

std::optional<QList<TMeiosPagamentoVO>> TTotalTipoPagamentoController::MeiosPagamentoTotal(const QString& DataInicio,
                                                                                          const QString& DataFim,
                                                                                          int IdImpressora)
{
    try {
        // Sums the stored payments directly, counting only sales with status F. Grouping is by
        // description, so two payment types with the same DESCRICAO come out as one total. No
        // single date applies to a total, so that member is left as an empty QString.
        return Totais("MeiosPagamentoTotal",
                      QStringLiteral("select T.DESCRICAO, sum(P.VALOR) from ECF_TOTAL_TIPO_PGTO P "
                                     "join ECF_VENDA_CABECALHO V on V.ID = P.ID_ECF_VENDA_CABECALHO "
                                     "join ECF_MOVIMENTO M on M.ID = V.ID_ECF_MOVIMENTO "
                                     "join ECF_TIPO_PAGAMENTO T on T.ID = P.ID_ECF_TIPO_PAGAMENTO "
                                     "where M.ID_ECF_IMPRESSORA = ? and V.DATA_VENDA between ? and ? and "
                                     "V.STATUS_VENDA = 'F' group by M.ID_ECF_IMPRESSORA, T.DESCRICAO order by T.DESCRICAO"),
                      {IdImpressora, Data(DataInicio), Data(DataFim)}, [](const QSqlQuery& Q) {
                          return TMeiosPagamentoVO{QString(), Q.value(0).toString(), Moeda(Q.value(1))};
                      });
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "MeiosPagamentoTotal:" << e.what();
        return std::nullopt;
    }
}

std::optional<QList<TMeiosPagamentoVO>> TTotalTipoPagamentoController::EncerramentoTotal(int IdMovimento, int Tipo)
{
    // Type 1 sums the payments of the movement per description and day. The coalesce on
    // STATUS_VENDA keeps sales whose status is NULL: compared directly with 'C' they would drop
    // out. No try is needed, since nothing here is converted before Totais catches.
    if (Tipo == 1)
        return Totais("EncerramentoTotal",
                      QStringLiteral("select T.DESCRICAO, V.DATA_VENDA, coalesce(sum(P.VALOR), 0) from ECF_TOTAL_TIPO_PGTO P "
                                     "join ECF_VENDA_CABECALHO V on V.ID = P.ID_ECF_VENDA_CABECALHO "
                                     "join ECF_TIPO_PAGAMENTO T on T.ID = P.ID_ECF_TIPO_PAGAMENTO "
                                     "where V.ID_ECF_MOVIMENTO = ? and coalesce(V.STATUS_VENDA, '') <> 'C' "
                                     "group by T.DESCRICAO, V.DATA_VENDA order by T.DESCRICAO, V.DATA_VENDA"),
                      {IdMovimento}, [](const QSqlQuery& Q) {
                          // The select puts the description first for the ordering, so the
                          // positions are swapped here: column 1 is the date and column 0 the
                          // description.
                          return TMeiosPagamentoVO{ConsultaBanco::Texto(Q.value(1)), Q.value(0).toString(),
                                                   Moeda(Q.value(2))};
                      });
    // Every other Tipo reads the amounts recorded in ECF_FECHAMENTO, one total per payment type.
    // There is no date in that result, and the fixed text DATA fills its place.
    return Totais("EncerramentoTotal",
                  QStringLiteral("select TIPO_PAGAMENTO, coalesce(sum(VALOR), 0) from ECF_FECHAMENTO "
                                 "where ID_ECF_MOVIMENTO = ? group by TIPO_PAGAMENTO order by TIPO_PAGAMENTO"),
                  {IdMovimento}, [](const QSqlQuery& Q) {
                      return TMeiosPagamentoVO{QStringLiteral("DATA"), Q.value(0).toString(), Moeda(Q.value(1))};
                  });
}

int TTotalTipoPagamentoController::QuantidadeRegistroTabela()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("SELECT count(*) as TOTAL from ECF_TOTAL_TIPO_PGTO"));
        // Answers 1 when the count cannot be read, here and in the catch, so a failure is never
        // mistaken for an empty table. The number is therefore not proof that a row exists.
        return q.next() ? q.value(0).toInt() : 1;
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "QuantidadeRegistroTabela:" << e.what();
        return 1;
    }
}

std::optional<QList<TTotalTipoPagamentoVO>> TTotalTipoPagamentoController::RetornaMeiosPagamentoDaUltimaVenda(int IdCabecalho)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The inner join leaves out a payment whose type is no longer in ECF_TIPO_PAGAMENTO. The
        // second sort key, P.ID, fixes the order among payments of the same type.
        Executa(q,
                QStringLiteral("select P.ID, P.ID_ECF_VENDA_CABECALHO, P.ID_ECF_TIPO_PAGAMENTO, P.VALOR, P.NSU, P.ESTORNO, "
                               "P.REDE, P.CARTAO_DC, T.DESCRICAO from ECF_TOTAL_TIPO_PGTO P "
                               "join ECF_TIPO_PAGAMENTO T on T.ID = P.ID_ECF_TIPO_PAGAMENTO "
                               "where P.ID_ECF_VENDA_CABECALHO = ? order by P.ID_ECF_TIPO_PAGAMENTO, P.ID"),
                {IdCabecalho});
        QList<TTotalTipoPagamentoVO> lista;
        while (q.next()) {
            // The positions follow the select list above, so a column added there belongs at its
            // end. COO, CCF and GNF are not selected, and those members keep the defaults of the
            // object.
            TTotalTipoPagamentoVO v;
            v.Id = q.value(0).toInt();
            v.IdVenda = q.value(1).toInt();
            v.IdTipoPagamento = q.value(2).toInt();
            v.Valor = Moeda(q.value(3));
            v.NSU = q.value(4).toString();
            v.Estorno = q.value(5).toString();
            v.Rede = q.value(6).toString();
            v.CartaoDebitoOuCredito = q.value(7).toString();
            v.Descricao = q.value(8).toString();
            lista << v;
        }
        // An empty list means the sale has no payments, while nullopt means the query failed;
        // callers have to tell the two apart.
        return lista;
    } catch (const std::exception& e) {
        qCWarning(lcTotalTipoPagamento) << "RetornaMeiosPagamentoDaUltimaVenda:" << e.what();
        return std::nullopt;
    }
}
