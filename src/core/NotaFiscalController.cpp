/*
 * Stores, deletes and reads manual invoices, each a header with its detail lines. Saving replaces:
 * the invoice with the same number is removed and the new one inserted in a single transaction.
 * Reads select fixed column lists that LeCabecalho and LeDetalhe decode by position. The reading
 * methods log an Exception and return an empty optional, which is also their answer when nothing
 * is found; InsereNotaFiscal and ExcluiNotaFiscal let it reach the caller.
 */
#include "NotaFiscalController.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Currency.h"
#include "Exception.h"
#include "Formatacao.h"
#include "LinhaIntegracao.h"
#include "ProdutoController.h"

#include <QLoggingCategory>
#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

Q_LOGGING_CATEGORY(lcNotaFiscal, "pdv.notafiscal")

const QString ColunasCabecalho = QStringLiteral(
    "N.ID, N.ID_ECF_FUNCIONARIO, N.ID_CLIENTE, N.CFOP, N.NUMERO, N.DATA_EMISSAO, N.HORA_EMISSAO, N.SERIE, "
    "N.SUBSERIE, N.TOTAL_PRODUTOS, N.TOTAL_NF, N.BASE_ICMS, N.ICMS, N.ICMS_OUTRAS, N.ISSQN, N.PIS, N.COFINS, N.IPI, "
    "N.TAXA_ACRESCIMO, N.ACRESCIMO, N.ACRESCIMO_ITENS, N.TAXA_DESCONTO, N.DESCONTO, N.DESCONTO_ITENS, N.CANCELADA, "
    "N.SINCRONIZADO, N.TIPO_NOTA, N.DESC_NF, N.INTEGRADOR");

// Must match LeDetalhe position by position. ECF_ICMS_ST is written by InsereNotaFiscal but not
// read back.
const QString ColunasDetalhe = QStringLiteral(
    "ID, ID_NF_CABECALHO, ID_PRODUTO, CFOP, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, BASE_ICMS, TAXA_ICMS, ICMS, "
    "ICMS_OUTRAS, ICMS_ISENTO, TAXA_DESCONTO, DESCONTO, TAXA_ISSQN, ISSQN, TAXA_PIS, PIS, TAXA_COFINS, COFINS, "
    "TAXA_ACRESCIMO, ACRESCIMO, TAXA_IPI, IPI, CANCELADO, CST, MOVIMENTA_ESTOQUE, SINCRONIZADO");

// The columns of ColunasCabecalho in order. DataEmissao is left to the caller.
TNotaFiscalCabecalhoVO LeCabecalho(const QSqlQuery& Q)
{
    // Walks positions 0 to 28, one per call, so the statements below cannot be reordered without
    // changing ColunasCabecalho. Q must already stand on a row.
    int i = 0;
    auto inteiro = [&] { return Q.value(i++).toInt(); };
    auto texto = [&] { return Texto(Q.value(i++)); };
    auto numero = [&] { return Numero(Q.value(i++)); };
    TNotaFiscalCabecalhoVO c;
    c.Id = inteiro();
    c.IdEcfFuncionario = inteiro();
    c.IdCliente = inteiro();
    c.Cfop = inteiro();
    c.Numero = texto();
    ++i;  // DATA_EMISSAO
    c.HoraEmissao = texto();
    c.Serie = texto();
    c.Subserie = texto();
    // The fifteen amounts and rates at positions 9 to 23, in select order.
    for (double* campo : {&c.TotalProdutos, &c.TotalNf, &c.BaseIcms, &c.Icms, &c.IcmsOutras, &c.Issqn, &c.Pis, &c.Cofins,
                          &c.Ipi, &c.TaxaAcrescimo, &c.Acrescimo, &c.AcrescimoItens, &c.TaxaDesconto, &c.Desconto,
                          &c.DescontoItens})
        *campo = numero();
    c.Cancelada = texto();
    c.Sincronizado = texto();
    c.TipoNota = texto();
    c.DESC_NF = texto();
    c.INTEGRADOR = texto();
    return c;
}

// Reads the current row of a select of ColunasDetalhe. TotalizadorParcial and DescricaoUnidade
// have no column there and keep their defaults.
TNotaFiscalDetalheVO LeDetalhe(const QSqlQuery& Q)
{
    int i = 0;
    auto inteiro = [&] { return Q.value(i++).toInt(); };
    auto texto = [&] { return Texto(Q.value(i++)); };
    TNotaFiscalDetalheVO d;
    d.Id = inteiro();
    d.IdNfCabecalho = inteiro();
    d.IdProduto = inteiro();
    d.Cfop = inteiro();
    d.Item = inteiro();
    // Twenty consecutive decimals, positions 5 to 24; the four texts follow at 25 to 28.
    for (double* campo : {&d.Quantidade, &d.ValorUnitario, &d.ValorTotal, &d.BaseIcms, &d.TaxaIcms, &d.Icms,
                          &d.IcmsOutras, &d.IcmsIsento, &d.TaxaDesconto, &d.Desconto, &d.TaxaIssqn, &d.Issqn, &d.TaxaPis,
                          &d.Pis, &d.TaxaCofins, &d.Cofins, &d.TaxaAcrescimo, &d.Acrescimo, &d.TaxaIpi, &d.Ipi})
        *campo = Numero(Q.value(i++));
    d.Cancelado = texto();
    d.Cst = texto();
    d.MovimentaEstoque = texto();
    d.Sincronizado = texto();
    return d;
}

// An amount or rate as a bound value: its exact decimal text to four places.
QVariant Valor(double V) { return Currency::FromDouble(V).ToString(); }

// Copies all lines into the list before returning, so the caller may run other queries afterwards.
// Q's previous result is discarded.
QList<TNotaFiscalDetalheVO> LeDetalhes(QSqlQuery& Q, int Id)
{
    Executa(Q, QStringLiteral("select %1 from NOTA_FISCAL_DETALHE where ID_NF_CABECALHO = ? order by ID").arg(ColunasDetalhe),
            {Id});
    QList<TNotaFiscalDetalheVO> lista;
    while (Q.next())
        lista << LeDetalhe(Q);
    return lista;
}

// The header ID of that number; 0 when none. Raises on failure.
int IdDaNota(QSqlQuery& Q, const QString& Nota)
{
    Executa(Q, QStringLiteral("select ID from NOTA_FISCAL_CABECALHO where NUMERO = %1").arg(ConsultaBanco::TextoLivre()),
            {Nota});
    return Q.next() ? Q.value(0).toInt() : 0;
}

// Removes the invoice of that number, or does nothing when there is none. It opens no transaction
// of its own: both callers hold one, so that the two deletes take effect together. The lines go
// first, while the header they refer to still exists.
void Exclui(QSqlQuery& Q, const QString& Nota)
{
    const int id = IdDaNota(Q, Nota);
    if (id <= 0)
        return;
    Executa(Q, QStringLiteral("delete from NOTA_FISCAL_DETALHE where ID_NF_CABECALHO = ?"), {id});
    Executa(Q, QStringLiteral("delete from NOTA_FISCAL_CABECALHO where ID = ?"), {id});
}

// The headers of the period (with Condicao added), each with its customer's document.
std::optional<QList<TNotaFiscalCabecalhoVO>> CabecalhosDoPeriodo(const QString& DataInicio, const QString& DataFim,
                                                                  const QString& Condicao, bool ComOrdem)
{
    try {
        const QDate inicio = LinhaIntegracao::Data(DataInicio);
        const QDate fim = LinhaIntegracao::Data(DataFim);
        QSqlQuery q(ConsultaBanco::Local());
        // Asks the driver for decimals as text instead of already rounded doubles; it is set
        // before the query runs.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        int minimo = 0;
        int maximo = 0;
        // Finds the first and last invoice numbers of the period in ID order, not the smallest and
        // largest: 12, 15, 9 gives 12 and 9. This select ignores Condicao, and a number that is
        // not an integer counts as 0. Without ComOrdem both stay 0.
        if (ComOrdem) {
            Executa(q,
                    QStringLiteral("select NUMERO from NOTA_FISCAL_CABECALHO where DATA_EMISSAO between ? and ? "
                                   "order by ID"),
                    {inicio, fim});
            bool primeiro = true;
            while (q.next()) {
                const int numero = StrToIntDef(q.value(0).toString().trimmed(), 0);
                if (primeiro)
                    minimo = numero;
                primeiro = false;
                maximo = numero;
            }
        }
        // Condicao is inserted as SQL text, so it has to begin with "and" and use the alias N. The
        // left join keeps invoices whose customer is not in CLIENTE. Both end dates belong to the
        // period.
        Executa(q,
                QStringLiteral("select %1, C.CPF_CNPJ from NOTA_FISCAL_CABECALHO N left join CLIENTE C on C.ID = "
                               "N.ID_CLIENTE where N.DATA_EMISSAO between ? and ? %2 order by N.ID")
                    .arg(ColunasCabecalho, Condicao),
                {inicio, fim});
        QList<TNotaFiscalCabecalhoVO> lista;
        while (q.next()) {
            TNotaFiscalCabecalhoVO c = LeCabecalho(q);
            // Position 5 is the DATA_EMISSAO that LeCabecalho skips; here it is kept as the text
            // of the column's value. Position 29 is the customer's document, the one column after
            // the 29 of ColunasCabecalho, so it shifts if that list grows.
            c.DataEmissao = Texto(q.value(5));
            c.CpfCnpjCliente = Texto(q.value(29));
            c.NumOrdemInicial = minimo;
            c.NumOrdemFinal = maximo;
            lista << c;
        }
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcNotaFiscal) << E.Message();
        return std::nullopt;
    }
}

}  // namespace

std::optional<TNotaFiscalCabecalhoVO> TNotaFiscalController::TabelaNotaFiscalCabecalho(const QString& Nota)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select %1 from NOTA_FISCAL_CABECALHO N where N.NUMERO = %2")
                    .arg(ColunasCabecalho, ConsultaBanco::TextoLivre()),
                {Nota});
        if (!q.next())
            return std::nullopt;
        TNotaFiscalCabecalhoVO c = LeCabecalho(q);
        // Unlike the period queries, this read gives the date in ISO form. InsereNotaFiscal takes
        // that form as well, since LinhaIntegracao::Data accepts it.
        c.DataEmissao = Biblioteca::DataParaIso(q.value(5).toDate());
        return c;
    } catch (const Exception& E) {
        qCWarning(lcNotaFiscal) << E.Message();
        return std::nullopt;
    }
}

std::optional<QList<TNotaFiscalDetalheVO>> TNotaFiscalController::TabelaNotaFiscalDetalhe(int Id)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        const QList<TNotaFiscalDetalheVO> lista = LeDetalhes(q, Id);
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcNotaFiscal) << E.Message();
        return std::nullopt;
    }
}

// Reduces a totalizer code to the text stored in ECF_ICMS_ST. The fixed codes are compared first,
// case-sensitively. Otherwise an "S" or "T" as third character marks a rate, and up to four
// characters after it are taken: "01T1800" gives "1800". Any other code, such as "N2", gives an
// empty text.
QString TNotaFiscalController::IcmsSTDoTotalizador(const QString& TotalizadorParcial)
{
    const QString t = TotalizadorParcial;
    if (t == QLatin1String("N1"))
        return QStringLiteral("N");
    if (t == QLatin1String("F1"))
        return QStringLiteral("F");
    if (t == QLatin1String("I1"))
        return QStringLiteral("I");
    if (t == QLatin1String("Can-T"))
        return QStringLiteral("CANC");
    if (t.size() > 2 && (t[2] == u'S' || t[2] == u'T'))
        return t.mid(3, 4);
    return QString();
}

int TNotaFiscalController::InsereNotaFiscal(TNotaFiscalCabecalhoVO& NotaFiscalCabecalho,
                                            const QList<TNotaFiscalDetalheVO>& ListaNotaFiscalDetalhe)
{
    TNotaFiscalCabecalhoVO& c = NotaFiscalCabecalho;
    // Parsed before the transaction opens, so an unreadable date raises while the stored invoice
    // is still untouched.
    const QDate emissao = LinhaIntegracao::Data(c.DataEmissao);
    QSqlDatabase db = ConsultaBanco::Local();
    ConsultaBanco::TTransacao transacao(db);
    QSqlQuery q(db);
    // Clears an earlier invoice of this number, making a repeated save a replacement. It runs
    // inside the transaction, so the old invoice is not given up before the new one is complete.
    Exclui(q, c.Numero);
    // The values follow the column order of the insert below, 27 in all. DESC_NF is narrowed to
    // two values: anything but "CPF" is stored as "NF". Sincronizado is not written.
    const QVariantList cabecalho{c.IdEcfFuncionario, c.IdCliente, c.Cfop, c.Numero, emissao, c.HoraEmissao, c.Serie,
                                 c.Subserie, Valor(c.TotalProdutos), Valor(c.TotalNf), Valor(c.BaseIcms), Valor(c.Icms),
                                 Valor(c.IcmsOutras), Valor(c.Issqn), Valor(c.Pis), Valor(c.Cofins), Valor(c.Ipi),
                                 Valor(c.TaxaAcrescimo), Valor(c.Acrescimo), Valor(c.AcrescimoItens),
                                 Valor(c.TaxaDesconto), Valor(c.Desconto), Valor(c.DescontoItens), c.Cancelada,
                                 c.DESC_NF == QLatin1String("CPF") ? QStringLiteral("CPF") : QStringLiteral("NF"),
                                 c.INTEGRADOR, c.TipoNota};
    const int id = ConsultaBanco::InsereComId(
        db,
        QStringLiteral("insert into NOTA_FISCAL_CABECALHO (ID_ECF_FUNCIONARIO, ID_CLIENTE, CFOP, NUMERO, DATA_EMISSAO, "
                       "HORA_EMISSAO, SERIE, SUBSERIE, TOTAL_PRODUTOS, TOTAL_NF, BASE_ICMS, ICMS, ICMS_OUTRAS, ISSQN, PIS, "
                       "COFINS, IPI, TAXA_ACRESCIMO, ACRESCIMO, ACRESCIMO_ITENS, TAXA_DESCONTO, DESCONTO, DESCONTO_ITENS, "
                       "CANCELADA, DESC_NF, INTEGRADOR, TIPO_NOTA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        cabecalho);
    for (const TNotaFiscalDetalheVO& d : ListaNotaFiscalDetalhe) {
        // The lines are tied to the ID just obtained, which is why the header is inserted first;
        // the Id and IdNfCabecalho they arrive with are ignored.
        QVariantList valores{id, d.IdProduto, d.Cfop, d.Item};
        for (double v : {d.Quantidade, d.ValorUnitario, d.ValorTotal, d.BaseIcms, d.TaxaIcms, d.Icms, d.IcmsOutras,
                         d.IcmsIsento, d.TaxaDesconto, d.Desconto, d.TaxaIssqn, d.Issqn, d.TaxaPis, d.Pis, d.TaxaCofins,
                         d.Cofins, d.TaxaAcrescimo, d.Acrescimo, d.TaxaIpi, d.Ipi})
            valores << Valor(v);
        // An empty result is bound as a typed null, so the column holds NULL rather than an empty
        // text.
        const QString icmsST = IcmsSTDoTotalizador(d.TotalizadorParcial);
        valores << d.Cancelado << d.Cst << d.MovimentaEstoque
                << (icmsST.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(icmsST));
        Executa(q,
                QStringLiteral("insert into NOTA_FISCAL_DETALHE (ID_NF_CABECALHO, ID_PRODUTO, CFOP, ITEM, QUANTIDADE, "
                               "VALOR_UNITARIO, VALOR_TOTAL, BASE_ICMS, TAXA_ICMS, ICMS, ICMS_OUTRAS, ICMS_ISENTO, "
                               "TAXA_DESCONTO, DESCONTO, TAXA_ISSQN, ISSQN, TAXA_PIS, PIS, TAXA_COFINS, COFINS, "
                               "TAXA_ACRESCIMO, ACRESCIMO, TAXA_IPI, IPI, CANCELADO, CST, MOVIMENTA_ESTOQUE, ECF_ICMS_ST) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valores);
    }
    transacao.Confirma();
    // Set only after the commit, so a save that raises leaves the caller's header with its former
    // Id.
    c.Id = id;
    return id;
}

// An unknown number is no error: Exclui returns early and an empty transaction is committed.
void TNotaFiscalController::ExcluiNotaFiscal(const QString& Nota)
{
    QSqlDatabase db = ConsultaBanco::Local();
    ConsultaBanco::TTransacao transacao(db);
    QSqlQuery q(db);
    Exclui(q, Nota);
    transacao.Confirma();
}

std::optional<QList<TNotaFiscalCabecalhoVO>> TNotaFiscalController::ConsultaNFCabecalhoSPED(const QString& DataInicio,
                                                                                            const QString& DataFim)
{
    return CabecalhosDoPeriodo(DataInicio, DataFim, QString(), true);
}

std::optional<QList<TNotaFiscalCabecalhoVO>> TNotaFiscalController::ConsultaNFCabecalhoCanceladasSPED(
    const QString& DataInicio, const QString& DataFim)
{
    // Passing false skips the numbering query, so NumOrdemInicial and NumOrdemFinal are 0 in these
    // headers.
    return CabecalhosDoPeriodo(DataInicio, DataFim, QStringLiteral("and N.CANCELADA = 'S'"), false);
}

std::optional<QList<TNotaFiscalDetalheVO>> TNotaFiscalController::ConsultaNFDetalheSPED(int Id)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QList<TNotaFiscalDetalheVO> lista = LeDetalhes(q, Id);
        if (lista.isEmpty())
            return std::nullopt;
        // Completes each line with its product's unit, at the cost of one product lookup per line.
        // When the product is not found the line stays in the list with DescricaoUnidade empty.
        for (TNotaFiscalDetalheVO& d : lista) {
            d.Sincronizado.clear();
            if (const std::optional<TProdutoVO> p = TProdutoController::ConsultaId(d.IdProduto))
                d.DescricaoUnidade = p->UnidadeProduto;
        }
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcNotaFiscal) << E.Message();
        return std::nullopt;
    }
}
