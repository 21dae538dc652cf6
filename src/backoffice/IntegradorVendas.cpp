// The integration steps that push the till's sales, receivables and cancelled
// coupons into the back office, and the back-office stock moves they cause.

#include "ConsultaBanco.h"
#include "Currency.h"
#include "Exception.h"
#include "Relogio.h"
#include "UConsultaProduto.h"
#include "UIntegrador.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

using ConsultaBanco::Executa;
using ConsultaBanco::Moeda;

namespace {

// A column that may be NULL as a number, Padrao when NULL.
QVariant OuPadrao(const QVariant& Valor, int Padrao) { return Valor.isNull() ? QVariant(Padrao) : QVariant(Valor.toInt()); }

// A text to bind as a text: an empty one is '' on every engine, never NULL.
QString Texto(const QString& Valor) { return Valor.isNull() ? QStringLiteral("") : Valor; }

// The rate of an item's fiscal-printer tax code: a whole number 1..99 ("7", "07",
// "18" ...) is that rate in percent; "N", "F", "I", empty and anything else 0.
int TaxaICMS(const QString& Codigo)
{
    // The digit test refuses what toInt alone would take, such as "+7" or "-7". An empty code
    // passes the loop but fails the conversion, and "100" converts but is out of range; both give
    // 0.
    bool ok = false;
    const QString c = Codigo.trimmed();
    for (QChar ch : c)
        if (!ch.isDigit())
            return 0;
    const int n = c.toInt(&ok);
    return ok && n >= 1 && n <= 99 ? n : 0;
}

// One payment line of a sale. Valor ends up net of the change when the line is cash, and Descricao
// is filled in a second pass.
struct TPagamento {
    QVariant IdTipo;
    QString Descricao;
    Currency Valor;
};

// One item of a sale that is not cancelled. IntegraVendas fills it by position, so a field added
// or moved here must be matched in its initializer list, where neighbours of the same type would
// swap without an error.
struct TItem {
    int Id = 0;
    QVariant Coo;
    QString Gtin;
    QString Serie;
    Currency Quantidade, Unitario, Total, Desconto, Acrescimo;
    QString Icms;
    // The item's own discount and surcharge (its Total already net of them); Desconto and
    // Acrescimo are its shares of the sale's.
    Currency DescontoItem, AcrescimoItem;
};

}  // namespace

namespace CopiaParaRetaguarda {

// Builds the DOCUMENTO part of a mark. Number 1234 gives "1234"; a NULL, zero, negative or
// non-numeric one with IdLocal 57 and complement "X" gives "ID 57 X". The "ID " prefix keeps a
// local ID from being taken for a printed number. The text must stay the same from run to run,
// since a changed key would no longer find its mark.
QString ChaveNumerada(const QVariant& Numero, int IdLocal, const QString& Complemento)
{
    // For a NULL number ok is never set, so the local ID is used.
    bool ok = false;
    const qlonglong numero = Numero.isNull() ? 0 : Numero.toLongLong(&ok);
    if (ok && numero > 0)
        return QString::number(numero);
    QString chave = QStringLiteral("ID %1").arg(IdLocal);
    if (!Complemento.isEmpty())
        chave += u' ' + Complemento;
    return chave;
}

// Tells whether the back office has the table of marks by preparing a select that returns no rows.
// It calls exec directly because a failure here is an answer: the integration goes on without
// marks.
bool TemMarcas(QSqlDatabase Balcao)
{
    QSqlQuery q(Balcao);
    if (q.exec(QStringLiteral("select DOCUMENTO from INTEGRACAO_DOCUMENTO_PDV where 1 = 0")))
        return true;
    qWarning().noquote() << "Retaguarda sem a tabela INTEGRACAO_DOCUMENTO_PDV: cópias do PDV sem marca";
    return false;
}

// The identity of a copy is terminal, printer serial, step and document key. COO and ID_LOCAL are
// stored with the mark but not compared, so the same document is recognised even if its local ID
// differs.
bool Feita(QSqlDatabase Balcao, const TDocumento& Documento)
{
    QSqlQuery q(Balcao);
    Executa(q,
            QStringLiteral("select count(*) from INTEGRACAO_DOCUMENTO_PDV where TERMINAL = ? and SERIE_ECF = ? and "
                           "ETAPA = ? and DOCUMENTO = ?"),
            {Documento.Terminal, Texto(Documento.Serie), QString(QLatin1Char(Documento.Etapa)), Documento.Chave});
    return q.next() && q.value(0).toInt() > 0;
}

// Tells whether a mark can also hold the ID of the row it stands for. Callers ask it only once
// TemMarcas has said yes; without the column they insert plainly and later find rows by their
// contents.
bool TemLinhaDaCopia(QSqlDatabase Balcao)
{
    QSqlQuery q(Balcao);
    if (q.exec(QStringLiteral("select ID_RETAGUARDA from INTEGRACAO_DOCUMENTO_PDV where 1 = 0")))
        return true;
    qWarning().noquote() << "Retaguarda sem a coluna INTEGRACAO_DOCUMENTO_PDV.ID_RETAGUARDA: cópias marcadas sem a "
                            "sua linha";
    return false;
}

// Opens no transaction of its own: it must run inside the one that makes the copy, or mark and
// copy could part. ExcluiLancamento also uses it without a row, to have an entry that was never
// copied count as done.
void Marca(QSqlDatabase Balcao, const TDocumento& Documento, const QVariant& IdRetaguarda)
{
    // The serial goes through Texto here as in Feita. Stored as NULL it would never equal the ''
    // that Feita compares with, and the copy would be made again.
    const QVariantList valores{Documento.Terminal,
                               Texto(Documento.Serie),
                               QString(QLatin1Char(Documento.Etapa)),
                               Documento.Chave,
                               Documento.Coo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(Documento.Coo.toInt()),
                               Documento.IdLocal,
                               Agora()};
    QSqlQuery q(Balcao);
    // ID_RETAGUARDA is named only when there is an ID to store, so the first form also works on a
    // table without that column.
    if (IdRetaguarda.isNull())
        Executa(q,
                QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO, "
                               "ID_LOCAL, DATA_INTEGRACAO) values (?, ?, ?, ?, ?, ?, ?)"),
                valores);
    else
        Executa(q,
                QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO, "
                               "ID_LOCAL, DATA_INTEGRACAO, ID_RETAGUARDA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                valores + QVariantList{IdRetaguarda.toInt()});
}

// Runs Copia and writes its mark in one back-office transaction. True means the document is
// settled, now or by an earlier run, and the caller may flag it in the till. False comes only from
// Copia declining; then, as after an exception, nothing is confirmed. Without marks Copia runs on
// each call, so repeats are left to its own checks.
bool UmaVez(QSqlDatabase Balcao, bool Marcas, const TDocumento& Documento,
            const std::function<bool(QVariant& IdRetaguarda)>& Copia)
{
    ConsultaBanco::TTransacao transacao(Balcao);
    // A marked document skips Copia but still returns true. This is how a run that stopped after
    // the back office's commit and before the till's update is completed: the next run only sets
    // the till's flag.
    if (!Marcas || !Feita(Balcao, Documento)) {
        QVariant linha;
        if (!Copia(linha))
            return false;
        // linha is still NULL when Copia reported no row, and the mark is then stored without one.
        if (Marcas)
            Marca(Balcao, Documento, linha);
    }
    transacao.Confirma();
    return true;
}

// For copies with no single row to report, such as a sale or a cancellation. The wrapper drops the
// row argument, so their marks hold no ID_RETAGUARDA. It holds Copia by reference, which is enough
// because it is used only during this call.
bool UmaVez(QSqlDatabase Balcao, bool Marcas, const TDocumento& Documento, const std::function<bool()>& Copia)
{
    return UmaVez(Balcao, Marcas, Documento, std::function<bool(QVariant&)>([&Copia](QVariant&) { return Copia(); }));
}

}  // namespace CopiaParaRetaguarda

// A second guard, by item, beneath the mark of the whole sale: it recognises items already in
// TBITENSVENDA when the back office has no marks or the copy has none. Coupon, terminal and serial
// are compared along with the item's ID, because another till or printer can have the same ID.
// coalesce lets a row with a NULL serial match an empty one.
bool TPassosIntegrador::VendaJaIntegrada(int IdItem, const QVariant& Coo, const QString& Serie)
{
    QSqlQuery q(FBalcao);
    Executa(q,
            QStringLiteral("select count(*) from TBITENSVENDA where IDPDV = ? and NUMEROCUPOM = ? and NUMEROECF = ? and "
                           "coalesce(NSERIE, '') = ? and IDPDV > 0"),
            {IdItem, Coo, FParam.NumeroECF(), Texto(Serie)});
    return q.next() && q.value(0).toInt() > 0;
}

// Copies each sale still at INTEGRADOR 'N' in three stages: gather all the till holds of it, write
// the back office's rows in one transaction through UmaVez, then flag the sale in the till. The
// flag comes last, so an exception on the way leaves the sale waiting for the next run.
void TPassosIntegrador::IntegraVendas()
{
    const QString texto = QStringLiteral("Integrando Registros / Vendas...- ");
    const QString numeroECF = FParam.NumeroECF();
    int contador = 0;

    // Only the IDs are collected first; the loop then queries and updates the same table without a
    // cursor open on it.
    QList<int> vendas;
    {
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("select ID from ECF_VENDA_CABECALHO where INTEGRADOR = 'N' order by ID"));
        while (q.next())
            vendas << q.value(0).toInt();
    }
    // Asked once for the run, and not at all when no sale is waiting, which also spares the log
    // its warning on idle runs.
    const bool marcas = !vendas.isEmpty() && CopiaParaRetaguarda::TemMarcas(FBalcao);
    for (int idVenda : vendas) {
        // ---- what the till holds of the sale
        QSqlQuery q(FLocal);
        // Keeps decimals from passing through a double on their way to Moeda, so amounts and
        // quantities are not altered by binary rounding.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select COO, DATA_VENDA, HORA_VENDA, ID_CLIENTE, ID_ECF_FUNCIONARIO, "
                               "ID_ECF_PRE_VENDA_CABECALHO, TROCO, SERIE_ECF from ECF_VENDA_CABECALHO where ID = ?"),
                {idVenda});
        if (!q.next())
            continue;
        const QVariant coo = q.value(0);
        const QVariant data = q.value(1);
        const QString hora = q.value(2).toString();
        const QVariant idCliente = OuPadrao(q.value(3), 1);
        const QVariant idVendedor = q.value(4);
        const QVariant idPreVenda = OuPadrao(q.value(5), 0);
        const Currency troco = Moeda(q.value(6));
        const QString serie = q.value(7).toString().trimmed();

        // The default name stands when the client is not found. A sale without a client has
        // already been given client 1, so that one's name is used if it exists.
        QString nomeCliente = QStringLiteral("CONSUMIDOR FINAL");
        Executa(q, QStringLiteral("select NOME from CLIENTE where ID = ?"), {idCliente});
        if (q.next())
            nomeCliente = q.value(0).toString();
        QString nomeVendedor = QStringLiteral("CAIXA");
        Executa(q, QStringLiteral("select NOME from ECF_FUNCIONARIO where ID = ?"), {OuPadrao(idVendedor, 1)});
        if (q.next())
            nomeVendedor = q.value(0).toString();

        // The descriptions wait for a second loop because q is used for them too: running another
        // select on it while it is still being read would discard the remaining payments.
        QList<TPagamento> pagamentos;
        Executa(q,
                QStringLiteral("select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO "
                               "where ID_ECF_VENDA_CABECALHO = ? order by ID"),
                {idVenda});
        while (q.next())
            pagamentos << TPagamento{q.value(0), QString(), Moeda(q.value(1))};
        for (TPagamento& p : pagamentos) {
            // A payment type that is not found counts as cash, so the change below comes off it as
            // well.
            p.Descricao = QStringLiteral("DINHEIRO");
            Executa(q, QStringLiteral("select DESCRICAO from ECF_TIPO_PAGAMENTO where ID = ?"), {p.IdTipo});
            if (q.next())
                p.Descricao = q.value(0).toString();
            // Change is handed back in cash, so the cash line is booked at what stays in the
            // drawer: 100.00 received with 13.50 of change becomes 86.50. The test ignores case
            // and accepts the word anywhere in the description.
            if (p.Descricao.toUpper().contains(QLatin1String("DINHEIRO")))
                p.Valor -= troco;
        }

        QList<TItem> itens;
        Executa(q,
                QStringLiteral("select ID, COO, GTIN, SERIE_ECF, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                               "DESCONTO_RATEIO, ACRESCIMO_RATEIO, ECF_ICMS_ST, TOTALIZADOR_PARCIAL, DESCONTO, ACRESCIMO "
                               "from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"),
                {idVenda});
        while (q.next()) {
            // Items with this totalizer are left out altogether: they get no row in TBITENSVENDA
            // and cause no stock move.
            if (q.value(10).toString().trimmed() == QLatin1String("Can-T"))
                continue;
            // The values follow TItem's field order, not the select's. Column 10 served only for
            // the test above, so the item's own discount and surcharge come from 11 and 12.
            itens << TItem{q.value(0).toInt(),     q.value(1),          q.value(2).toString().trimmed(),
                           q.value(3).toString(), Moeda(q.value(4)),  Moeda(q.value(5)),
                           Moeda(q.value(6)),     Moeda(q.value(7)),  Moeda(q.value(8)),
                           q.value(9).toString(), Moeda(q.value(11)), Moeda(q.value(12))};
        }

        // ---- the back office's copy, all or nothing, once: with its mark, which a copy
        // committed before a stop leaves for the run that finds the sale unmarked here.
        const CopiaParaRetaguarda::TDocumento documento{numeroECF, serie, CopiaParaRetaguarda::Venda,
                                                         CopiaParaRetaguarda::ChaveNumerada(coo, idVenda), coo, idVenda};
        // All that follows works on FBalcao, including AtualizaEstoqueRetaguarda and
        // MarcaProdutoAlterado, and so belongs to UmaVez's transaction. An exception at the last
        // item leaves no payment, item or stock move of this sale behind.
        CopiaParaRetaguarda::UmaVez(FBalcao, marcas, documento, [&] {
            QSqlQuery b(FBalcao);
            Executa(b, QStringLiteral("update TBPREVENDA set COO = ? where NPREVENDA = ?"), {coo, idPreVenda});
            // An item row has room for one payment type and gets the sale's last: paid with types
            // 1 and then 3, the items carry 3. A sale without payment lines leaves 1.
            QVariant tipoPagamento = 1;
            for (const TPagamento& p : pagamentos) {
                // The setting governs the cash book alone; the payment's row in TBTIPOPAGTOCP is
                // written either way.
                if (FParam.LancaCaixa() == QLatin1String("1"))
                    Executa(b,
                            QStringLiteral("insert into TBCAIXA (DATA, HORA, TIPO, DESCRICAO, FPGTO, DESCFORMA, TERMINAL, "
                                           "COMPUTADOR, FECHADO, VALOR, CODVENDEDOR, VENDEDOR, NPV, CANCELADO, IDS) "
                                           "values (?, ?, 'V', ?, ?, ?, ?, 'CAIXA', 'N', ?, ?, ?, ?, 0, ?)"),
                            {data, hora, nomeCliente, p.IdTipo, p.Descricao, numeroECF, p.Valor.ToString(),
                             OuPadrao(idVendedor, 0), nomeVendedor, coo, idVenda});
                Executa(b,
                        QStringLiteral("insert into TBTIPOPAGTOCP (IDFORMA, VALOR, COO, DATA, NUMEROECF) "
                                       "values (?, ?, ?, ?, ?)"),
                        {p.IdTipo, p.Valor.ToString(), coo, data, numeroECF});
                tipoPagamento = p.IdTipo;
                Progresso(texto, ++contador);
            }
            for (const TItem& i : itens) {
                // Total is already net of the item's own discount and surcharge, so only the
                // shares of the sale's are applied. A Total of 20.00 with a share of 1.50 in the
                // discount gives 18.50.
                const Currency valorTotal = i.Total - i.Desconto + i.Acrescimo;
                const int taxa = TaxaICMS(i.Icms);
                // An item without a rate has no taxable base either, so BICMS and VICMS are both
                // 0. With code "18" the 18.50 is the base and the tax is 18.50 * 18 / 100 = 3.33.
                const Currency base = taxa ? valorTotal : Currency();
                const Currency valorIcms = base * qint64(taxa) / qint64(100);
                TConsultaProduto produto;
                ConsultaProduto(i.Gtin, produto, FBalcao);
                // Row and stock move stand under the same test: an item already there has had its
                // stock taken, and must not have it taken again.
                if (!VendaJaIntegrada(i.Id, i.Coo, i.Serie.trimmed())) {
                    // DESCONTO and ACRESCIMO show the whole reduction or increase, the item's own
                    // plus its share: 0.50 and 1.50 are stored as 2.00. VALORTOTAL does not
                    // subtract the 0.50 again, as Total came without it.
                    Executa(b,
                            QStringLiteral("insert into TBITENSVENDA (PEDIDO, NUMEROCUPOM, ALIQUOTA, NUMEROECF, DATAREG, "
                                           "CODCLI, CODIGO, QUANTIDADE, DESCONTO, VENDEDOR, HORAVENDA, VALOR, VALORTOTAL, "
                                           "CFOP, CST, NSERIE, MODELO, TIPOPAG, BICMS, VICMS, IDPDV, CSTPIS, ACRESCIMO, "
                                           "IDVENDEDOR) values ('', ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, '2D', ?, "
                                           "?, ?, ?, ?, ?, ?)"),
                            {i.Coo, Texto(produto.TECF), numeroECF, data, idCliente, i.Gtin, i.Quantidade.ToString(),
                             (i.Desconto + i.DescontoItem).ToString(),
                             idVendedor.isNull() ? QStringLiteral("0") : idVendedor.toString(),
                             i.Unitario.ToString(), valorTotal.ToString(), Texto(produto.CFOPV), Texto(produto.CST), Texto(i.Serie),
                             tipoPagamento, base.ToString(), valorIcms.ToString(), i.Id, Texto(produto.CSTPIS),
                             (i.Acrescimo + i.AcrescimoItem).ToString(), OuPadrao(idVendedor, 0)});
                    QString resultado;
                    // "1" takes the quantity out, "2" picks the ESTOQUE column, and the empty
                    // grade leaves TBGRADE alone. resultado is not looked at, because failures
                    // arrive as exceptions.
                    AtualizaEstoqueRetaguarda(QStringLiteral("1"), i.Gtin, i.Quantidade.ToString(), QStringLiteral("2"),
                                              QString(), resultado);
                    // The stock in TBPRODUTO has just changed, so the product is flagged for the
                    // tills to pull it again with the new quantity.
                    MarcaProdutoAlterado(i.Gtin);
                }
                Progresso(texto, ++contador);
            }
            return true;
        });

        QSqlQuery m(FLocal);
        // The program's own write: the coupon stays unaltered for the legal files.
        Executa(m, QStringLiteral("update ECF_VENDA_CABECALHO set INTEGRADOR = 'S', HASH_INCREMENTO = -1 where ID = ?"),
                {idVenda});
        Progresso(texto, ++contador);
    }
}

// Copies the receivables of finished sales into TBCONTASRECEBER, if the till is set to do so. It
// works against IntegraVendasCanceladas from both sides: a receivable whose coupon was already
// taken out is settled without a row, and one copied earlier is found by the cancellation through
// the row its mark holds.
void TPassosIntegrador::IntegraContasReceber()
{
    if (FParam.CReceber() != QLatin1String("1"))
        return;
    const QString texto = QStringLiteral("Integrando Registros / Contas à Receber...- ");
    const QString numeroECF = FParam.NumeroECF();
    int contador = 0;
    struct TConta {
        int Id;
        QVariant IdVenda, Data, Vencimento;
        Currency Valor;
    };
    // Only a finished sale's: an open one's may still be removed with its payment line,
    // and a cancelled sale owes nothing.
    QList<TConta> contas;
    {
        QSqlQuery q(FLocal);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A NULL INTEGRA counts as not yet copied. The join also drops receivables that have no
        // sale.
        Executa(q,
                QStringLiteral("select r.ID, r.ID_ECF_VENDA_CABECALHO, r.VALOR, r.DATA_LANCAMENTO, r.PRIMEIRO_VENCIMENTO "
                               "from CONTAS_PAGAR_RECEBER r join ECF_VENDA_CABECALHO c on c.ID = "
                               "r.ID_ECF_VENDA_CABECALHO where (r.INTEGRA = 0 or r.INTEGRA is null) and "
                               "c.STATUS_VENDA = 'F' order by r.ID"));
        // VALOR is the third column selected but the last field of TConta, hence the changed
        // order.
        while (q.next())
            contas << TConta{q.value(0).toInt(), q.value(1), q.value(3), q.value(4), Moeda(q.value(2))};
    }
    const bool marcas = !contas.isEmpty() && CopiaParaRetaguarda::TemMarcas(FBalcao);
    const bool linhas = marcas && CopiaParaRetaguarda::TemLinhaDaCopia(FBalcao);
    for (const TConta& c : contas) {
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("select COO, ID_CLIENTE, SERIE_ECF from ECF_VENDA_CABECALHO where ID = ?"), {c.IdVenda});
        // If the sale is gone by now, COO 0 and client 1 stand, and the key stays the one built on
        // the receivable's own ID.
        int coo = 0;
        QVariant cliente = 1;
        QString serie;
        if (q.next()) {
            coo = q.value(0).toInt();
            cliente = OuPadrao(q.value(1), 1);
            serie = q.value(2).toString().trimmed();
        }
        // A receivable is its coupon's first, second ... (a finished sale's receivables
        // no longer change).
        QString chave = CopiaParaRetaguarda::ChaveNumerada(QVariant(), c.Id);
        if (coo > 0) {
            // Counts the sale's receivables up to this one, which gives its place: IDs 40 and 41
            // of coupon 1234 become "1234/1" and "1234/2". The key rests on their order and not on
            // the ID values.
            Executa(q, QStringLiteral("select count(*) from CONTAS_PAGAR_RECEBER where ID_ECF_VENDA_CABECALHO = ? and ID <= ?"),
                    {c.IdVenda, c.Id});
            chave = QStringLiteral("%1/%2").arg(coo).arg(q.next() ? q.value(0).toInt() : 0);
        }
        // q lives on until the update at the end of the loop; closing its result here keeps no
        // read open on the till during the back office's transaction.
        q.finish();
        // For a positive COO this is the same text ChaveNumerada gives in IntegraVendasCanceladas.
        // The two must stay alike, or the cancellation's mark would not be found below.
        const QString textoCoo = QString::number(coo);
        const CopiaParaRetaguarda::TDocumento documento{numeroECF, serie, CopiaParaRetaguarda::ContaReceber, chave,
                                                         coo, c.Id};
        // The coupon's take-out already made in the back office (its cancellation met
        // before its receivable): nothing is owed for it.
        const CopiaParaRetaguarda::TDocumento cancelamento{numeroECF, serie, CopiaParaRetaguarda::Cancelamento,
                                                            textoCoo, coo, 0};
        // The step can end in three ways: false keeps the receivable waiting in the till, true
        // without a row marks it as settled with nothing owed, and true with a row hands that
        // row's ID to the mark.
        const bool copiada = CopiaParaRetaguarda::UmaVez(FBalcao, marcas, documento, [&](QVariant& IdRetaguarda) {
            // Cancelled since it was read: its cancellation takes it out of the till.
            QSqlQuery v(FLocal);
            // Read again because the list was made before the loop, and the sale may have changed
            // status while earlier receivables were being copied.
            Executa(v,
                    QStringLiteral("select count(*) from CONTAS_PAGAR_RECEBER r join ECF_VENDA_CABECALHO c on c.ID = "
                                   "r.ID_ECF_VENDA_CABECALHO where r.ID = ? and c.STATUS_VENDA = 'F'"),
                    {c.Id});
            if (!v.next() || v.value(0).toInt() == 0)
                return false;
            // Answering true still writes this receivable's mark and lets the till flag it, so it
            // is not taken up again. COO 0 is left out because it names no coupon.
            if (marcas && coo > 0 && CopiaParaRetaguarda::Feita(FBalcao, cancelamento))
                return true;
            const QString insere = QStringLiteral(
                "insert into TBCONTASRECEBER (PEDIDO, DOCUMENTO, CODCLIENTE, VALOR, DATAMOVIMENTO, STATUS, VENCIMENTO, "
                "EMPRESA, OBSERVACOES, TIPO, NOTA, FILIAL, COO, NECF) values (?, ?, ?, ?, ?, 'EM ABERTO', ?, '1', '', "
                "'2', ?, '1', ?, ?)");
            const QVariantList valores{textoCoo, QStringLiteral("CP") + textoCoo, cliente, c.Valor.ToString(), c.Data,
                                       c.Vencimento, textoCoo, coo, numeroECF};
            // Only with the column at hand is the new row's ID asked for. The cancellation uses it
            // to delete the receivables of its own printer and spare those of another with the
            // same COO.
            if (linhas) {
                IdRetaguarda = ConsultaBanco::InsereComId(FBalcao, insere, valores);
            } else {
                QSqlQuery b(FBalcao);
                Executa(b, insere, valores);
            }
            return true;
        });
        // INTEGRA stays as it was, so the receivable is looked at again in a later run if it is
        // still there with its sale finished.
        if (!copiada)
            continue;
        Executa(q, QStringLiteral("update CONTAS_PAGAR_RECEBER set INTEGRA = 1 where ID = ?"), {c.Id});
        Progresso(texto, ++contador);
    }
}

// Undoes in the back office what a cancelled coupon left there: puts the items' stock back, then
// deletes the items and the receivables. Its mark also speaks to IntegraContasReceber, which
// copies no receivable of a coupon marked here. A coupon with no rows in the back office passes
// through with nothing to undo, and is marked all the same.
void TPassosIntegrador::IntegraVendasCanceladas()
{
    const QString texto = QStringLiteral("Integrando Registros / Vendas Canceladas...- ");
    const QString numeroECF = FParam.NumeroECF();
    int contador = 0;
    struct TCancelado {
        int Id;
        QVariant Coo;
        QString Serie;
    };
    QList<TCancelado> cancelados;
    {
        QSqlQuery q(FLocal);
        Executa(q, QStringLiteral("select ID, COO, SERIE_ECF from CANCELADOS where ENVIADO = 'N' order by ID"));
        while (q.next())
            cancelados << TCancelado{q.value(0).toInt(), q.value(1), q.value(2).toString().trimmed()};
    }
    const bool marcas = !cancelados.isEmpty() && CopiaParaRetaguarda::TemMarcas(FBalcao);
    const bool linhas = marcas && CopiaParaRetaguarda::TemLinhaDaCopia(FBalcao);
    for (const TCancelado& c : cancelados) {
        const QVariant coo = c.Coo;
        QSqlQuery q(FLocal);
        // The printer of the cancelled coupon: its own serial; one noted without it, that
        // of the till's last sale of that COO cancelled (else of any).
        QString serie = c.Serie;
        // Among sales with the same COO a cancelled one comes before the others, and the highest
        // ID within each group comes first. If there is none, serie stays empty and the deletions
        // below go by coupon and terminal alone.
        if (serie.isEmpty()) {
            Executa(q,
                    QStringLiteral("select SERIE_ECF from ECF_VENDA_CABECALHO where COO = ? order by "
                                   "case when STATUS_VENDA = 'C' then 0 else 1 end, ID desc"),
                    {coo});
            serie = q.next() ? q.value(0).toString().trimmed() : QString();
            q.finish();
        }
        // The step is part of a mark's identity, so the cancellation of coupon 1234 does not
        // collide with the mark of its sale, although both have the key "1234".
        const CopiaParaRetaguarda::TDocumento documento{numeroECF, serie, CopiaParaRetaguarda::Cancelamento,
                                                         CopiaParaRetaguarda::ChaveNumerada(coo, c.Id), coo, c.Id};
        CopiaParaRetaguarda::UmaVez(FBalcao, marcas, documento, [&] {
            // The coupon's items: those of its printer (any, when its serial is unknown).
            const QString doCupom = serie.isEmpty()
                                        ? QStringLiteral("NUMEROCUPOM = ? and NUMEROECF = ?")
                                        : QStringLiteral("NUMEROCUPOM = ? and NUMEROECF = ? and coalesce(NSERIE, '') = ?");
            // Chosen by the same test as doCupom, because the number of values must match its
            // placeholders. The pair serves both the select and the delete, so the items put back
            // into stock are picked by the same condition as those removed.
            const QVariantList chave = serie.isEmpty() ? QVariantList{coo, numeroECF} : QVariantList{coo, numeroECF, serie};
            // The quantities to put back exist only in these rows, so they have to be read before
            // the delete.
            QList<QPair<QString, QString>> itens;
            QSqlQuery b(FBalcao);
            b.setNumericalPrecisionPolicy(QSql::HighPrecision);
            Executa(b, QStringLiteral("select CODIGO, QUANTIDADE from TBITENSVENDA where ") + doCupom, chave);
            while (b.next())
                itens << qMakePair(b.value(0).toString(), Moeda(b.value(1)).ToString());
            for (const auto& [codigo, quantidade] : itens) {
                QString resultado;
                // "0" adds the quantity back, the reverse of the "1" with which IntegraVendas took
                // it out; recipe components return the same way.
                AtualizaEstoqueRetaguarda(QStringLiteral("0"), codigo, quantidade, QStringLiteral("2"), QString(),
                                          resultado);
                MarcaProdutoAlterado(codigo);
            }
            // The delete also guards against a second return of stock where the back office keeps
            // no marks: a repeated run finds no items left and moves nothing.
            Executa(b, QStringLiteral("delete from TBITENSVENDA where ") + doCupom, chave);
            // Its receivables: those its printer's marks hold, and those no mark holds
            // (copied before the marks kept their rows); never another printer's.
            if (linhas && !serie.isEmpty())
                Executa(b,
                        QStringLiteral("delete from TBCONTASRECEBER where COO = ? and NECF = ? and (ID in (select "
                                       "ID_RETAGUARDA from INTEGRACAO_DOCUMENTO_PDV where TERMINAL = ? and SERIE_ECF = ? "
                                       "and ETAPA = ? and COO = ?) or ID not in (select ID_RETAGUARDA from "
                                       "INTEGRACAO_DOCUMENTO_PDV where TERMINAL = ? and ETAPA = ? and ID_RETAGUARDA is "
                                       "not null))"),
                        {coo, numeroECF, numeroECF, serie, QString(QLatin1Char(CopiaParaRetaguarda::ContaReceber)), coo,
                         numeroECF, QString(QLatin1Char(CopiaParaRetaguarda::ContaReceber))});
            else
                Executa(b, QStringLiteral("delete from TBCONTASRECEBER where COO = ? and NECF = ?"), {coo, numeroECF});
            return true;
        });
        // Set only after the back office's transaction is confirmed. If this update is not
        // reached, the next run meets the mark and comes straight here.
        Executa(q, QStringLiteral("update CANCELADOS set ENVIADO = 'S' where ID = ?"), {c.Id});
        Progresso(texto, ++contador);
    }
}

// Moves a product's quantity in TBPRODUTO, and with it a grade's and those of its recipe's
// components. Tipo "1" subtracts, any other adds; Campo "1" moves MEDIO, "2" ESTOQUE, "3" both. It
// opens no transaction, so the moves stand or fall with the caller's. Resultado becomes "OK" on
// normal return, even when nothing was moved.
void TPassosIntegrador::AtualizaEstoqueRetaguarda(const QString& Tipo, const QString& Codigo,
                                                  const QString& Quantidade, const QString& Campo,
                                                  const QString& IdGrade, QString& Resultado)
{
    QSqlQuery q(FBalcao);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select MOVESTCP from TBPARAMETROS"));
    const QString move = q.next() ? q.value(0).toString().trimmed() : QString();
    // Stock moves unless MOVESTCP says otherwise: no row, NULL and blank all count as yes. Any
    // other text than exactly "SIM" turns the moves off, a lower-case "sim" included.
    if (!move.isEmpty() && move != QLatin1String("SIM")) {
        Resultado = QStringLiteral("OK");
        return;
    }
    const Currency quantidade = Currency::FromString(Quantidade);
    const QString sinal = Tipo == QLatin1String("1") ? QStringLiteral(" - ") : QStringLiteral(" + ");
    // With another Campo the list stays empty and no TBPRODUTO column moves; the grade does not
    // depend on it.
    QStringList colunas;
    if (Campo == QLatin1String("1") || Campo == QLatin1String("3"))
        colunas << QStringLiteral("MEDIO");
    if (Campo == QLatin1String("2") || Campo == QLatin1String("3"))
        colunas << QStringLiteral("ESTOQUE");

    // Each column moves in the statement itself, from its value at that moment.
    const auto move_produto = [&](const QString& Produto, Currency Quanto) {
        // Column and sign are put into the text because they cannot be bound; both come from the
        // fixed literals above, while quantity and code are bound. A NULL stock counts as 0, so
        // taking out 2 leaves -2.
        for (const QString& coluna : colunas)
            Executa(q,
                    QStringLiteral("update TBPRODUTO set %1 = coalesce(%1, 0)%2cast(? as decimal(18,4)) where CODIGO = ?")
                        .arg(coluna, sinal),
                    {Quanto.ToString(), Produto});
    };
    move_produto(Codigo, quantidade);

    // A grade that is no integer throws after the product's move was issued, so it takes the
    // caller's transaction to keep that move from standing alone.
    if (!IdGrade.trimmed().isEmpty()) {
        bool ok = false;
        const int grade = IdGrade.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(IdGrade));
        Executa(q, QStringLiteral("update TBGRADE set QTDE = coalesce(QTDE, 0)%1cast(? as decimal(18,4)) where ID = ?").arg(sinal),
                {quantidade.ToString(), grade});
    }

    // The recipe number is read through text, so NULL, blank or non-numeric values fail the
    // conversion and mean no recipe, as 0 does. The product's own stock has moved already; the
    // components move in addition to it.
    Executa(q, QStringLiteral("select IDRECEITA from TBPRODUTO where CODIGO = ?"), {Codigo});
    bool ok = false;
    const int receita = q.next() ? q.value(0).toString().trimmed().toInt(&ok) : 0;
    if (ok && receita != 0) {
        // The components are listed before they move, because move_produto runs its updates on the
        // same q and would end the read after the first. A QTDE of 0.250 with 3 sold moves 0.750
        // of that component. A component's own recipe is not followed.
        QList<QPair<QString, Currency>> componentes;
        Executa(q,
                QStringLiteral("select CODIGO, QTDE from TBITENRECEITA where IDRECEITA = ?"),
                {receita});
        while (q.next())
            componentes << qMakePair(q.value(0).toString(), Moeda(q.value(1)) * quantidade.ToDouble());
        for (const auto& [componente, quanto] : componentes)
            move_produto(componente, quanto);
    }
    Resultado = QStringLiteral("OK");
}

// Sets the product's flag for the tills listed in TBPDV. IntegraProdutos is the other end: at each
// till it pulls the rows whose column is not 'N' and then writes 'N'. It uses the caller's
// connection, so the flags appear together with the stock change that caused them.
void TPassosIntegrador::MarcaProdutoAlterado(const QString& Codigo)
{
    QStringList nomes;
    {
        QSqlQuery q(FBalcao);
        Executa(q, QStringLiteral("select NOME from TBPDV order by NOME"));
        while (q.next())
            nomes << q.value(0).toString().trimmed();
    }
    for (const QString& nome : nomes) {
        // A till without a flag column of its own is passed over, and the others are still
        // flagged.
        const QString coluna = ColunaSinalizadora(QStringLiteral("TBPRODUTO"), nome);
        if (coluna.isEmpty())
            continue;
        QSqlQuery q(FBalcao);
        Executa(q, QStringLiteral("update TBPRODUTO set %1 = 'S' where CODIGO = ?").arg(coluna), {Codigo});
    }
}
