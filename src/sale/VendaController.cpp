/*
 * Keeps the till's sales in the local database, from the opening of a coupon to its close, and
 * reads them back for the screens. IniciaVenda inserts the header and InserirItem the items.
 * EncerraVenda then recomputes shares and taxes from the stored items, writes totals, status and
 * hash in one transaction and settles the pre-sales, DAVs and restaurant account behind the sale.
 * Those documents come partly from the header and partly from the till's current load
 * (FCaixa->FCarga), so that load must still belong to the sale when it is closed or released. Many
 * methods log a database failure and return a null, empty or false result, while the ones that
 * read or write a sale's carried documents let it reach the caller.
 */
#include "VendaController.h"

#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ParcelaController.h"
#include "Rateio.h"
#include "PreVendaController.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "VendaInterno.h"

#include <QLoggingCategory>
#include <QSqlRecord>
#include <QStandardItemModel>

using namespace VendaInterno;
using ConsultaBanco::Executa;
using ConsultaBanco::TTransacao;
using ConsultaBanco::Moeda;

namespace {

// DATA_VENDA of a "yyyy-mm-dd" text: NULL when empty.
QVariant DataVenda(const QString& Texto)
{
    // The null is built from the date metatype, so the bound value still has a type although it
    // holds no date.
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(Biblioteca::DataIsoParaData(Texto));
}

// A text as a bound value: empty, not NULL, when it is empty (as both engines store it).
QVariant Texto(const QString& Valor) { return Valor.isEmpty() ? QStringLiteral("") : Valor; }

// ECF_ICMS_ST of an item being inserted.
QString IcmsST(const TVendaDetalheVO& Item)
{
    // The two-letter codes win over the totalizer, and the totalizer wins over the rate, which is
    // used only when nothing before it matched.
    if (Item.ECFICMS == QLatin1String("NN"))
        return QStringLiteral("N");
    if (Item.ECFICMS == QLatin1String("FF"))
        return QStringLiteral("F");
    if (Item.ECFICMS == QLatin1String("II"))
        return QStringLiteral("I");
    const QString& t = Item.TotalizadorParcial;
    // The size test guards t[2]. A totalizer such as "01T1800" has 'T' as its third character, so
    // mid(3, 4) yields "1800"; one of exactly three characters yields an empty text.
    if (t.size() >= 3 && (t[2] == u'S' || t[2] == u'T'))
        return t.mid(3, 4);
    // "Can-T" has 'n' as its third character, so the test above lets it through to this one.
    if (t == QLatin1String("Can-T"))
        return QStringLiteral("CANC");
    return FloatToStr(Item.TaxaICMS);
}

// Every column of a header row into a header (SerieEcf, imposto, imposto_ESTADUAL and
// HashIncremento are left out).
TVendaCabecalhoVO LeCabecalho(const QSqlQuery& Q)
{
    // Columns are found by name, so the order that "select *" gives them does not matter. Q must
    // already stand on a row. A name the row lacks gives index -1 and an invalid value, which
    // toInt and toString turn into 0 and an empty text rather than an error.
    const QSqlRecord r = Q.record();
    auto inteiro = [&](const char* c) { return Q.value(r.indexOf(QLatin1String(c))).toInt(); };
    auto texto = [&](const char* c) { return Q.value(r.indexOf(QLatin1String(c))).toString(); };
    auto moeda = [&](const char* c) { return Moeda(Q.value(r.indexOf(QLatin1String(c)))); };
    auto numero = [&](const char* c) { return Q.value(r.indexOf(QLatin1String(c))).toDouble(); };
    TVendaCabecalhoVO v;
    v.Id = inteiro("ID");
    v.IdCliente = inteiro("ID_CLIENTE");
    v.IdVendedor = inteiro("ID_ECF_FUNCIONARIO");
    v.IdMovimento = inteiro("ID_ECF_MOVIMENTO");
    v.IdDAV = inteiro("ID_ECF_DAV");
    v.IdPreVenda = inteiro("ID_ECF_PRE_VENDA_CABECALHO");
    v.CFOP = inteiro("CFOP");
    v.COO = inteiro("COO");
    v.CCF = inteiro("CCF");
    v.DataVenda = Biblioteca::DataParaIso(Q.value(r.indexOf(QLatin1String("DATA_VENDA"))).toDate());
    v.HoraVenda = texto("HORA_VENDA");
    v.ValorVenda = moeda("VALOR_VENDA");
    v.TaxaDesconto = numero("TAXA_DESCONTO");
    v.Desconto = moeda("DESCONTO");
    v.TaxaAcrescimo = numero("TAXA_ACRESCIMO");
    v.Acrescimo = moeda("ACRESCIMO");
    v.ValorFinal = moeda("VALOR_FINAL");
    v.ValorRecebido = moeda("VALOR_RECEBIDO");
    v.Troco = moeda("TROCO");
    v.ValorCancelado = moeda("VALOR_CANCELADO");
    v.Sincronizado = texto("SINCRONIZADO");
    v.TotalProdutos = moeda("TOTAL_PRODUTOS");
    v.TotalDocumentos = moeda("TOTAL_DOCUMENTO");
    v.BaseICMS = moeda("BASE_ICMS");
    v.ICMS = moeda("ICMS");
    v.ICMSOutras = moeda("ICMS_OUTRAS");
    v.ISSQN = moeda("ISSQN");
    v.PIS = moeda("PIS");
    v.COFINS = moeda("COFINS");
    v.AcrescimoItens = moeda("ACRESCIMO_ITENS");
    v.DescontoItens = moeda("DESCONTO_ITENS");
    v.StatusVenda = texto("STATUS_VENDA");
    v.NomeCliente = texto("NOME_CLIENTE");
    v.CPFouCNPJCliente = texto("CPF_CNPJ_CLIENTE");
    v.CupomFoiCancelado = texto("CUPOM_CANCELADO");
    v.HashTripa = texto("HASH_TRIPA");
    v.IcmsIsento = moeda("ICMS_ISENTO");
    v.IcmsNaoTributado = moeda("ICMS_NAO_TRIBUTADO");
    v.IcmsSubstituicao = moeda("ICMS_SUBSTITUICAO");
    return v;
}

// An item row into an item, by column name as in LeCabecalho and with the same demands: Q on a row
// of a "select *", read with HighPrecision for the money columns. Cancelled items are read like
// the others, with their state in Cancelado.
TVendaDetalheVO LeItemCompleto(const QSqlQuery& Q)
{
    const QSqlRecord r = Q.record();
    auto valor = [&](const char* c) { return Q.value(r.indexOf(QLatin1String(c))); };
    auto moeda = [&](const char* c) { return Moeda(valor(c)); };
    TVendaDetalheVO i;
    i.Id = valor("ID").toInt();
    i.IdProduto = valor("ID_ECF_PRODUTO").toInt();
    i.IdVendaCabecalho = valor("ID_ECF_VENDA_CABECALHO").toInt();
    i.GTIN = valor("GTIN").toString();
    i.CFOP = valor("CFOP").toInt();
    i.Ccf = valor("CCF").toInt();
    i.Coo = valor("COO").toInt();
    i.Item = valor("ITEM").toInt();
    i.Quantidade = valor("QUANTIDADE").toDouble();
    i.ValorUnitario = moeda("VALOR_UNITARIO");
    i.ValorTotal = moeda("VALOR_TOTAL");
    i.TotalItem = moeda("TOTAL_ITEM");
    i.BaseICMS = moeda("BASE_ICMS");
    i.TaxaICMS = valor("TAXA_ICMS").toDouble();
    i.ICMS = moeda("ICMS");
    i.TaxaDesconto = valor("TAXA_DESCONTO").toDouble();
    i.Desconto = moeda("DESCONTO");
    i.TaxaISSQN = valor("TAXA_ISSQN").toDouble();
    i.ISSQN = moeda("ISSQN");
    i.TaxaPIS = valor("TAXA_PIS").toDouble();
    i.PIS = moeda("PIS");
    i.TaxaCOFINS = valor("TAXA_COFINS").toDouble();
    i.COFINS = moeda("COFINS");
    i.TaxaAcrescimo = valor("TAXA_ACRESCIMO").toDouble();
    i.Acrescimo = moeda("ACRESCIMO");
    i.AcrescimoRateio = moeda("ACRESCIMO_RATEIO");
    i.DescontoRateio = moeda("DESCONTO_RATEIO");
    i.TotalizadorParcial = valor("TOTALIZADOR_PARCIAL").toString();
    i.CST = valor("CST").toString();
    i.Cancelado = valor("CANCELADO").toString();
    i.MovimentaEstoque = valor("MOVIMENTA_ESTOQUE").toString();
    i.HashTripa = valor("HASH_TRIPA").toString();
    i.IcmsIsento = moeda("ICMS_ISENTO");
    i.IcmsNaoTributado = moeda("ICMS_NAO_TRIBUTADO");
    i.IcmsSubstituicao = moeda("ICMS_SUBSTITUICAO");
    return i;
}

// The shares and taxes of the sale's live items, summed into the header; the items
// computed, for AtualizaItens.
void Calcula(QSqlDatabase Db, TVendaCabecalhoVO& Venda, QList<TVendaDetalheVO>& Itens)
{
    // Works from the rows in the database, not from a list in memory, so each item must be stored
    // before this runs. Venda must come in with its Id, Desconto and Acrescimo set. The items that
    // come out hold only the columns selected here plus the computed ones, so they are not a
    // substitute for those of LeItemCompleto.
    QSqlQuery q(Db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ID, CFOP, GTIN, ID_ECF_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, TOTALIZADOR_PARCIAL, "
                           "TAXA_ICMS, TAXA_ISSQN, DESCONTO, ACRESCIMO from ECF_VENDA_DETALHE where CANCELADO = 'N' and "
                           "ID_ECF_VENDA_CABECALHO = ? order by ID"),
            {Venda.Id});
    Itens.clear();
    // The items' own discounts and surcharges (their totals already net of them).
    Venda.DescontoItens = Venda.AcrescimoItens = Currency();
    while (q.next()) {
        TVendaDetalheVO i;
        i.Id = q.value(0).toInt();
        i.CFOP = q.value(1).toInt();
        i.GTIN = q.value(2).toString();
        i.IdProduto = q.value(3).toInt();
        i.ValorUnitario = Moeda(q.value(4));
        i.ValorTotal = Moeda(q.value(5));
        i.TotalizadorParcial = q.value(6).toString();
        i.TaxaICMS = q.value(7).toDouble();
        i.TaxaISSQN = q.value(8).toDouble();
        i.Desconto = Moeda(q.value(9));
        i.Acrescimo = Moeda(q.value(10));
        Venda.DescontoItens += i.Desconto;
        Venda.AcrescimoItens += i.Acrescimo;
        Itens << i;
    }
    q.finish();

    // The subtotal's discount (or, without one, its surcharge) spread over the live items
    // to the cent by the rule the printers follow (the same shares per rate as the
    // printer's totals); with both, the surcharge goes whole to the item that takes the
    // spread's cents.
    QList<TItemRateio> rateio;
    // One entry per item, in the order of Itens, so that the shares can be matched by index below.
    // The rate is that of ICMS, or that of ISSQN when the ICMS rate is 0.
    for (const TVendaDetalheVO& i : Itens)
        rateio.append({i.ValorTotal, i.TotalizadorParcial, i.TaxaICMS != 0 ? i.TaxaICMS : i.TaxaISSQN});
    // Holds the configured number of decimals between 0 and 4: a setting of 6 counts as 4, a
    // negative one as 0.
    const int decimais = qBound(0, int(Biblioteca::gDecimaisValor), 4);
    const bool desconto = Venda.Desconto > Currency();
    // Only one amount is spread: the discount if there is one, else the surcharge, else zero. The
    // loop below indexes partes for every item, so the spread has to return one share per item
    // even for zero.
    const QList<Currency> partes =
        RateiaValor(rateio, desconto ? Venda.Desconto : Venda.Acrescimo > Currency() ? Venda.Acrescimo : Currency(), decimais);
    const int resto = ItemDoResto(rateio);

    const Currency cem = Currency::FromInt(100);
    Currency base, outras, icms, issqn, isento, naoTributado, substituicao;
    for (int n = 0; n < Itens.size(); ++n) {
        TVendaDetalheVO& i = Itens[n];
        // With a discount of 10.00 and a surcharge of 2.00, partes holds the shares of the 10.00,
        // and the item at index resto alone gets the whole 2.00. With no discount, partes holds
        // the shares of the surcharge and every DescontoRateio is zero.
        i.DescontoRateio = desconto ? partes[n] : Currency();
        i.AcrescimoRateio = desconto ? (n == resto ? Venda.Acrescimo : Currency()) : partes[n];
        // The item's taxable amount after the shares. An item of 100.00 with 10.00 of discount and
        // 2.00 of surcharge has a base of 92.00, and at a rate of 18 its ICMS is 16.56. The two
        // ones leave the amount unscaled.
        i.BaseICMS = Parte(i.ValorTotal - i.DescontoRateio + i.AcrescimoRateio, Currency::FromInt(1), Currency::FromInt(1));
        i.ICMS = Parte(i.BaseICMS, Currency::FromDouble(i.TaxaICMS), cem);
        i.ISSQN = Parte(i.BaseICMS, Currency::FromDouble(i.TaxaISSQN), cem);
        // The first letter of the totalizer sorts the item; an empty one gives a null character,
        // which matches no letter and so counts in base.
        const QChar tipo = i.TotalizadorParcial.isEmpty() ? QChar() : i.TotalizadorParcial[0];
        // These header sums add ValorTotal, before the shares of the subtotal's discount or
        // surcharge, so they differ from the sum of the items' BaseICMS when there is one. An 'I'
        // item counts both in base and in isento; 'N' and 'F' items count in outras and in their
        // own sum.
        if (tipo == u'N' || tipo == u'F')
            outras += i.ValorTotal;
        else
            base += i.ValorTotal;
        if (tipo == u'I')
            isento += i.ValorTotal;
        else if (tipo == u'N')
            naoTributado += i.ValorTotal;
        else if (tipo == u'F')
            substituicao += i.ValorTotal;
        // The tax totals, unlike the sums above, add the items' own values, which were computed
        // after the shares, so header and items agree.
        icms += i.ICMS;
        issqn += i.ISSQN;
    }
    Venda.BaseICMS = base;
    Venda.ICMSOutras = outras;
    Venda.ICMS = icms;
    Venda.ISSQN = issqn;
    Venda.IcmsIsento = isento;
    Venda.IcmsNaoTributado = naoTributado;
    Venda.IcmsSubstituicao = substituicao;
}

// Stores what Calcula worked out, one update per item, found by Id. It opens no transaction: the
// callers do, so that the items change together. Every update of a header or item row here also
// sets HASH_INCREMENTO to -1, and a new one should do the same.
void GravaItens(QSqlDatabase Db, const QList<TVendaDetalheVO>& Itens)
{
    QSqlQuery q(Db);
    for (const TVendaDetalheVO& i : Itens)
        Executa(q,
                QStringLiteral("update ECF_VENDA_DETALHE set BASE_ICMS = ?, ICMS = ?, ISSQN = ?, DESCONTO_RATEIO = ?, "
                               "ACRESCIMO_RATEIO = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {Dinheiro(i.BaseICMS), Dinheiro(i.ICMS), Dinheiro(i.ISSQN), Dinheiro(i.DescontoRateio),
                 Dinheiro(i.AcrescimoRateio), i.Id});
}

// A closing step that must not keep the next ones from running: its failure is logged.
template <class F>
void Passo(const char* Nome, F&& Acao)
{
    // Catches what derives from std::exception; anything else still leaves the caller. Because the
    // failure stops here, a step run inside an open transaction does not keep that transaction
    // from being confirmed afterwards.
    try {
        Acao();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "EncerraVenda:" << Nome << e.what();
    }
}

}  // namespace

// Opens a sale: inserts its header and puts the new ID into Venda. The pointer returned is the
// caller's own Venda, so there is nothing to free; nullptr means that a step failed, which is
// logged. INTEGRADOR starts as 'C' and becomes 'N' when EncerraVenda stores the close.
TVendaCabecalhoVO* TVendaController::IniciaVenda(TVendaCabecalhoVO& Venda)
{
    try {
        const TImpressoraVenda impressora = LeImpressora();
        // The opening value goes into VALOR_VENDA, VALOR_FINAL and TOTAL_PRODUTOS alike;
        // EncerraVenda overwrites all three.
        const Currency valor = Venda.ValorVenda;
        const int id = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
            QStringLiteral("insert into ECF_VENDA_CABECALHO (STATUS_VENDA, ID_ECF_MOVIMENTO, ID_ECF_PRE_VENDA_CABECALHO, "
                           "SERIE_ECF, MFD, MODELO, CFOP, COO, CCF, NOME_CLIENTE, CPF_CNPJ_CLIENTE, DATA_VENDA, HORA_VENDA, "
                           "ID_CLIENTE, TP_DESCTO, TP_ACRES, VALOR_VENDA, VALOR_FINAL, TOTAL_PRODUTOS, INTEGRADOR) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'V', 'V', ?, ?, ?, 'C')"),
            {Venda.StatusVenda, Venda.IdMovimento, IdOuNulo(Venda.IdPreVenda), impressora.Serie, impressora.MFD,
             impressora.Modelo, Venda.CFOP, Venda.COO, Venda.CCF, Texto(Venda.NomeCliente), Texto(Venda.CPFouCNPJCliente),
             DataVenda(Venda.DataVenda), Texto(Venda.HoraVenda), IdOuNulo(Venda.IdCliente), Dinheiro(valor),
             Dinheiro(valor), Dinheiro(valor)});
        Venda.Id = id;
        // Keeps the printer's identity under the sale's ID, where InserirItem gets it for each
        // item through ImpressoraDaVenda instead of calling LeImpressora again.
        GuardaImpressoraDaVenda(id, impressora);
        return &Venda;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "IniciaVenda:" << e.what();
        return nullptr;
    }
}

// Adds one sold item to the sale in Item.IdVendaCabecalho, which IniciaVenda must have stored
// first. The coupon numbers come from the counters as they stand now, not from Item.Coo and
// Item.Ccf. The result points to the caller's Item, now with its Id, or is nullptr after a logged
// failure. An operator id of 0 is stored as 3.
TVendaDetalheVO* TVendaController::InserirItem(TVendaDetalheVO& Item)
{
    try {
        const TContadores contadores = LeContadores();
        const TImpressoraVenda impressora = ImpressoraDaVenda(Item.IdVendaCabecalho);
        // The hash takes the same serial number, COO and CCF as the row below. Its closing "N" is
        // the CANCELADO the row is inserted with.
        const QString hash = HashItem({impressora.Serie, contadores.COO, contadores.CCF, Item.GTIN, Item.Quantidade,
                                       Item.ValorUnitario, Item.TotalItem, Item.TotalizadorParcial, QStringLiteral("N")});
        // For these two codes the row gets a TAXA_ICMS of 0, while the caller's Item keeps its
        // rate. Calcula reads the stored rate, so their ICMS comes out as zero.
        const bool semAliquota = Item.ECFICMS == QLatin1String("II") || Item.ECFICMS == QLatin1String("NN");
        // The sale screen inserts a row per item sold: its ID comes from a reserved block.
        Item.Id = ConsultaBanco::InsereComIdReservado(
            ConsultaBanco::Local(), QStringLiteral("ECF_VENDA_DETALHE"),
            QStringLiteral("CFOP, ID_ECF_PRODUTO, ID_ECF_VENDA_CABECALHO, SERIE_ECF, MFD, "
                           "MODELO, GTIN, CCF, COO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TOTAL_ITEM, "
                           "TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CST, HASH_TRIPA, CANCELADO, TAXA_ICMS, TAXA_ISSQN, "
                           "CANCELAITEM, IMPOSTO, IMPOSTO_ESTADUAL, ID_OPERADOR, HASH_INCREMENTO, MOVIMENTA_ESTOQUE, "
                           "TAXA_DESCONTO, DESCONTO, TAXA_ACRESCIMO, ACRESCIMO"),
            QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, -1, ?, ?, ?, ?, ?"),
            {Item.CFOP, Item.IdProduto, Item.IdVendaCabecalho, impressora.Serie, impressora.MFD, impressora.Modelo,
             Item.GTIN, contadores.CCF, contadores.COO, Item.Item, Item.Quantidade, Dinheiro(Item.ValorUnitario),
             Dinheiro(Item.ValorTotal), Dinheiro(Item.ValorTotal), Item.TotalizadorParcial, IcmsST(Item), Item.CST, hash,
             semAliquota ? 0.0 : Item.TaxaICMS, Item.TaxaISSQN, Item.CANCELAITEM, Dinheiro(Item.Imposto),
             Dinheiro(Item.Imposto_ESTADUAL), gIdOperador == 0 ? 3 : gIdOperador, Item.MovimentaEstoque,
             Item.TaxaDesconto, Dinheiro(Item.Desconto), Item.TaxaAcrescimo, Dinheiro(Item.Acrescimo)});
        return &Item;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "InserirItem:" << e.what();
        return nullptr;
    }
}

// Recomputes the sale's taxes from its stored items and returns the caller's Venda, or nullptr
// after a logged failure. With AtualizaItens the items' shares and taxes are stored too; without
// it nothing is written. The header row is not updated in either case: the new totals are only in
// Venda.
TVendaCabecalhoVO* TVendaController::CalculaImpostos(TVendaCabecalhoVO& Venda, bool AtualizaItens)
{
    try {
        QList<TVendaDetalheVO> itens;
        // Works on a copy, because Calcula changes the header as it reads the items: when anything
        // fails, Venda keeps the totals it came in with.
        TVendaCabecalhoVO calculada = Venda;
        Calcula(ConsultaBanco::Local(), calculada, itens);
        if (AtualizaItens) {
            QSqlDatabase db = ConsultaBanco::Local();
            TTransacao t(db);
            GravaItens(db, itens);
            t.Confirma();
        }
        Venda = calculada;
        return &Venda;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CalculaImpostos:" << e.what();
        return nullptr;
    }
}

// Stores items that are already computed, all in one transaction. Only Id, BaseICMS, ICMS, ISSQN
// and the two shares are used. A failure is logged and the caller is not told.
void TVendaController::AtualizaItens(const QList<TVendaDetalheVO>& Itens)
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        TTransacao t(db);
        GravaItens(db, Itens);
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "AtualizaItens:" << e.what();
    }
}

namespace {

// Adds the id of the text (a number above 0) once.
void AcrescentaId(QList<int>& Ids, const QString& Texto)
{
    // Spaces around the number are accepted, so " 12 " adds 12. An empty text, "abc", "0" or a
    // number already in the list adds nothing, and the order of arrival is kept.
    bool ok = false;
    const int id = Texto.trimmed().toInt(&ok);
    if (ok && id > 0 && !Ids.contains(id))
        Ids << id;
}

// The back-office documents that fed sale Venda: its pre-sale and DAV (the
// compounded-formula DAVs of the pharmacy), and what its load noted with it (the
// pre-sales whose items it loaded, the order lines of the tables loaded with Ctrl+M).
// Nothing else: a hand-over list a load refused is no sale's.
DocumentosVendidos::TVendidos DocumentosDaVenda(const TVendaCabecalhoVO& Venda)
{
    DocumentosVendidos::TVendidos d;
    d.IdVenda = Venda.Id;
    d.COO = Venda.COO;
    d.CCF = Venda.CCF;
    if (Venda.IdDAV != 0) {
        // The data module may not exist, and then davs is null and the loop below does not run.
        const QStandardItemModel* davs = FDataModule ? FDataModule->cdsDAVMANI : nullptr;
        // In this branch the header's DAV serves only as a sign that there are DAVs: the numbers
        // come from the rows of cdsDAVMANI, so that list must still be the one of this sale.
        if (gRamoEmpresa == 4) {
            for (int linha = 0; davs && linha < davs->rowCount(); ++linha)
                AcrescentaId(d.DAVs, davs->index(linha, TFDataModule::cdsDAVMANI_NUMDAV).data().toString());
        } else {
            d.DAVs << Venda.IdDAV;
        }
    }
    // Passing the number as text puts it through the checks of AcrescentaId, so a sale without a
    // pre-sale (0) adds nothing.
    AcrescentaId(d.PreVendas, QString::number(Venda.IdPreVenda));
    // The load counts only if it was noted for this very sale and is of the pre-sale kind; a load
    // left from another sale is ignored. With IdPreVenda 7 and PreVendas "7|9|", the result is 7
    // and 9: the empty part is skipped and the repeated 7 is dropped.
    if (FCaixa && FCaixa->FCarga && FCaixa->FCarga->IdVenda == Venda.Id &&
        FCaixa->FCarga->Tipo == CargaDaVenda::TTipo::PreVenda) {
        for (const QString& id : FCaixa->FCarga->PreVendas.split(u'|', Qt::SkipEmptyParts))
            AcrescentaId(d.PreVendas, id);
        d.Linhas = FCaixa->FCarga->LinhasMesas;
    }
    return d;
}

// What sale Venda carries as it is stored: the documents of its closes (Documentos) and
// the restaurant account it was loaded from.
TVendaController::TDocumentosCarregados Carregados(const DocumentosVendidos::TVendidos& Documentos,
                                                   const TVendaCabecalhoVO& Venda)
{
    TVendaController::TDocumentosCarregados c;
    c.PreVendas = Documentos.PreVendas;
    c.DAVs = Documentos.DAVs;
    // The same test of ownership as in DocumentosDaVenda, but for a load of the account kind. A
    // till has one load at a time, so Contas gets one entry at most.
    if (FCaixa && FCaixa->FCarga && FCaixa->FCarga->IdVenda == Venda.Id &&
        FCaixa->FCarga->Tipo == CargaDaVenda::TTipo::Comanda)
        c.Contas << TVendaController::TContaCarregada{FCaixa->FCarga->TipoComanda, FCaixa->FCarga->IdEmpresa,
                                                      FCaixa->FCarga->IdComanda};
    return c;
}

// Gives the documents back to any till (their claims released).
void DevolveDocumentos(const DocumentosVendidos::TVendidos& Documentos)
{
    // Pre-sales and DAVs only: the order lines in Linhas are left as they are.
    for (int id : Documentos.PreVendas)
        TPreVendaController::LiberaPreVenda(id);
    for (int id : Documentos.DAVs)
        TDAVController::LiberaDAV(id);
}

}  // namespace

// Frees the documents of a sale without closing it. The list is built from Venda and from the
// till's present load, so call it while FCarga still refers to this sale; later only what the
// header names would be released.
void TVendaController::LiberaDocumentos(const TVendaCabecalhoVO& Venda)
{
    DevolveDocumentos(DocumentosDaVenda(Venda));
}

// 1. The back-office documents that fed the sale (DocumentosDaVenda) are noted with the
//    coupon (DocumentosVendidos), unless the sale failed ("C").
// 2. In one transaction: the shares and taxes of the items, then the header's totals,
//    status, customer (the one identified when the coupon was opened, when there is
//    one), manual invoice number, documents and INTEGRADOR "N", and its hash; the
//    documents and the account it carries (GravaDocumentosCarregados). A sale that
//    failed ("C") also stores VALOR_CANCELADO = VALOR_FINAL.
// 3. When that fails: "ERRO NO EncerraVenda", and the header alone goes to "P" (or "C"
//    for a failed sale), so that the paid coupon is never taken for an open sale.
//    The restaurant account the sale was loaded from ends in the same transaction
//    (TFCaixa::FechaCargaDaVenda): closed by a paid coupon, released by a failed one.
// 4. Unless the sale failed: the noted documents (and those an earlier sale left noted)
//    are closed in the back office with the coupon's CCF and COO (what fails is tried
//    again later, DocumentosVendidos::Conclui) and its coupon is queued for the back
//    office (INTEGRACAO, the till gConfiguracao.IdCaixa). A failed sale gives its
//    documents back (their claims released) and loses its receivable instead. Its
//    instalment contract is printed by the caller once all of this is committed
//    (ImprimeContrato).
void TVendaController::EncerraVenda(TVendaCabecalhoVO& Venda)
{
    const bool falhou = Venda.StatusVenda == QLatin1String("C");
    // An identified customer is recognised by the document alone. The name and document are copied
    // before the global is cleared, and clearing it keeps this customer from being used for the
    // next sale; gClienteNome may keep its text, since it is ignored while the document is empty.
    const bool clienteIdentificado = !gClienteDocumento.isEmpty();
    const QString nomeCliente = clienteIdentificado ? gClienteNome : Venda.NomeCliente;
    const QString documentoCliente = clienteIdentificado ? gClienteDocumento : Venda.CPFouCNPJCliente;
    gClienteDocumento.clear();

    // Built once, before the load is ended further down; the note, the stored list, the closing
    // and the release all work from this same list.
    const DocumentosVendidos::TVendidos documentos = DocumentosDaVenda(Venda);
    // The header has room for one DAV, so the last is stored there: with DAVs 12 and 15,
    // ID_ECF_DAV gets 15, and both go into ECF_VENDA_DOCUMENTO. With none the column becomes NULL.
    QVariant dav = IdOuNulo(0);
    if (!documentos.DAVs.isEmpty())
        dav = documentos.DAVs.last();
    // Noted before the sale is stored finished: a stop in between still closes them.
    bool anotados = false;
    // When Anota throws, Passo logs it and anotados stays false, which sends the documents to be
    // closed directly at the end.
    if (!falhou && !documentos.Vazio())
        Passo("documentos vendidos", [&] {
            DocumentosVendidos::Anota(documentos);
            anotados = true;
        });

    try {
        QSqlDatabase db = ConsultaBanco::Local();
        TTransacao t(db);
        QList<TVendaDetalheVO> itens;
        // Computed inside the transaction, so that the items read, the shares written and the
        // header's totals belong together. Venda itself is changed here, without the copy that
        // CalculaImpostos makes.
        Calcula(db, Venda, itens);
        GravaItens(db, itens);
        if (falhou)
            Venda.ValorCancelado = Venda.ValorFinal;
        QSqlQuery q(db);
        // Values are bound by position, and the first three are the same amount: ValorVenda fills
        // VALOR_VENDA, TOTAL_PRODUTOS and TOTAL_DOCUMENTO. The customer comes from the local
        // copies made above, so Venda.NomeCliente and Venda.CPFouCNPJCliente are not changed.
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set VALOR_VENDA = ?, TOTAL_PRODUTOS = ?, TOTAL_DOCUMENTO = ?, "
                               "VALOR_FINAL = ?, VALOR_RECEBIDO = ?, TAXA_DESCONTO = ?, DESCONTO = ?, TAXA_ACRESCIMO = ?, "
                               "ACRESCIMO = ?, TROCO = ?, STATUS_VENDA = ?, CUPOM_CANCELADO = ?, BASE_ICMS = ?, "
                               "IMPOSTO = ?, IMPOSTO_ESTADUAL = ?, ICMS_OUTRAS = ?, ICMS_SUBSTITUICAO = ?, "
                               "ICMS_NAO_TRIBUTADO = ?, ICMS_ISENTO = ?, ICMS = ?, ISSQN = ?, NOTA_MANUAL = ?, "
                               "NOME_CLIENTE = ?, CPF_CNPJ_CLIENTE = ?, HASH_INCREMENTO = -1, ID_ECF_FUNCIONARIO = ?, "
                               "ID_ECF_PRE_VENDA_CABECALHO = ?, ID_ECF_DAV = ?, INTEGRADOR = 'N', "
                               "VALOR_CANCELADO = ?, DESCONTO_ITENS = ?, ACRESCIMO_ITENS = ? where ID = ?"),
                {Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda), Dinheiro(Venda.ValorVenda),
                 Dinheiro(Venda.ValorFinal), Dinheiro(Venda.ValorRecebido), Venda.TaxaDesconto, Dinheiro(Venda.Desconto),
                 Venda.TaxaAcrescimo, Dinheiro(Venda.Acrescimo), Dinheiro(Venda.Troco), Venda.StatusVenda,
                 Venda.CupomFoiCancelado, Dinheiro(Venda.BaseICMS), Dinheiro(Venda.imposto),
                 Dinheiro(Venda.imposto_ESTADUAL), Dinheiro(Venda.ICMSOutras), Dinheiro(Venda.IcmsSubstituicao),
                 Dinheiro(Venda.IcmsNaoTributado), Dinheiro(Venda.IcmsIsento), Dinheiro(Venda.ICMS),
                 Dinheiro(Venda.ISSQN), gNotaManual, nomeCliente, documentoCliente, IdOuNulo(Venda.IdVendedor),
                 IdOuNulo(Venda.IdPreVenda), dav, Dinheiro(Venda.ValorCancelado), Dinheiro(Venda.DescontoItens),
                 Dinheiro(Venda.AcrescimoItens), Venda.Id});
        // It receives only the ID, so it works from the row as stored: it must come after the
        // update and inside the same transaction, or the hash would not match the new values.
        GravaHashCabecalho(db, Venda.Id);
        // Carregados reads the account from FCaixa->FCarga, so this has to precede
        // FechaCargaDaVenda, which ends that load.
        GravaDocumentosCarregados(db, Venda.Id, Carregados(documentos, Venda));
        // The restaurant account the sale was loaded from ends with it, never apart: closed
        // by the paid coupon, released by the cancelled one; a sale that sold nothing takes
        // its receivables and cheques with it.
        if (FCaixa)
            FCaixa->FechaCargaDaVenda(Venda);
        if (falhou)
            TParcelaController::ExcluiContasDaVenda(db, Venda.Id);
        t.Confirma();
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "EncerraVenda:" << e.what();
        Dialogs::MostraMensagem(QStringLiteral("ERRO NO EncerraVenda"));
        // The transaction of the try block is out of scope by now, so this one stands on its own.
        // It writes only status and documents, leaving the totals of the header as they were.
        Passo("situação", [&] {
            QSqlDatabase db = ConsultaBanco::Local();
            TTransacao t(db);
            QSqlQuery q(db);
            // With the documents it carried, which the closes of its noted documents are
            // checked against (DocumentosVendidos).
            Executa(q,
                    QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = ?, ID_ECF_PRE_VENDA_CABECALHO = ?, "
                                   "ID_ECF_DAV = ?, HASH_INCREMENTO = -1 where ID = ?"),
                    {falhou ? QStringLiteral("C") : QStringLiteral("P"), IdOuNulo(Venda.IdPreVenda), dav, Venda.Id});
            // Not wrapped in a step of its own: if the hash cannot be written, the new status is
            // not confirmed either.
            GravaHashCabecalho(db, Venda.Id);
            // A step within the step: failing to store the document list is logged, and the status
            // is still confirmed. The account below is treated the same way.
            Passo("documentos da venda", [&] { GravaDocumentosCarregados(db, Venda.Id, Carregados(documentos, Venda)); });
            // A paid coupon with problems still sold its account, a cancelled one released
            // it (what fails of it is logged).
            if (FCaixa)
                Passo("comanda", [&] { FCaixa->FechaCargaDaVenda(Venda); });
            if (falhou)
                TParcelaController::ExcluiContasDaVenda(db, Venda.Id);
            t.Confirma();
        });
    }

    // Reached whether the transaction above succeeded or not, so a failed sale gives its documents
    // back even when its row could not be stored in full.
    if (falhou) {
        // Nothing was sold: the documents are free again for any till.
        DevolveDocumentos(documentos);
        return;
    }

    // Documents that could not be noted are unknown to the general Conclui below, so they are
    // closed from the list in memory.
    if (!anotados && !documentos.Vazio())
        DocumentosVendidos::Conclui(documentos);
    // This sale's documents, and what an earlier sale left to close.
    DocumentosVendidos::Conclui();
    Passo("integração", [&] { Biblioteca::GravaIntegracaoCupom(1, Venda.COO, gConfiguracao.IdCaixa); });
}

// Marks a coupon as closed and not cancelled, then renews its hash, in that order because the hash
// is taken from the stored row. It uses the caller's connection, opens no transaction and catches
// nothing, so the caller decides whether both changes stand or fall together.
void TVendaController::GravaCupomFechado(QSqlDatabase Db, int IdVenda)
{
    QSqlQuery q(Db);
    Executa(q,
            QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F', CUPOM_CANCELADO = 'N', "
                           "HASH_INCREMENTO = -1 where ID = ?"),
            {IdVenda});
    GravaHashCabecalho(Db, IdVenda);
}

// Prints the instalments of a finished sale. A failed sale, or one without a receivable, prints
// nothing; a printing error is logged by Passo and does not reach the caller, as the sale is
// already stored.
void TVendaController::ImprimeContrato(const TVendaCabecalhoVO& Venda)
{
    if (Venda.StatusVenda == QLatin1String("C"))
        return;
    Passo("parcelas", [&] {
        int idVenda = Venda.Id;
        const std::optional<TContasPagarReceberVO> conta = TParcelaController::RetornaCabecalhoDaParcela(idVenda);
        if (!conta)
            return;
        // If the instalments cannot be read, the contract is still sent to print, with the
        // receivable's value and an empty list.
        const QList<TContasParcelasVO> parcelas =
            TParcelaController::RetornaDetalheDaParcela(conta->Id).value_or(QList<TContasParcelasVO>());
        TParcelaController::ImprimeParcelas(Venda.NomeCliente, Venda.CPFouCNPJCliente, QString::number(Venda.COO),
                                            conta->Valor, parcelas);
    });
}

// Finds the sale to resume: an open one ('A') comes before any other, the one with the lowest ID
// if there are several, and without an open one the newest sale is taken. With sales 5 'F', 6 'A'
// and 7 'F' the result is 6. Only a failure gives nullopt.
std::optional<TVendaCabecalhoVO> TVendaController::RetornaCabecalhoDaUltimaVenda()
{
    try {
        QSqlDatabase db = ConsultaBanco::Local();
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q, QStringLiteral("select * from ECF_VENDA_CABECALHO where STATUS_VENDA = 'A' order by ID"));
        if (q.next())
            return LeCabecalho(q);
        Executa(q, QStringLiteral("select * from ECF_VENDA_CABECALHO where ID = (select max(ID) from ECF_VENDA_CABECALHO)"));
        if (q.next())
            return LeCabecalho(q);
        // With no sale stored at all, max(ID) is NULL and matches no row. The caller then gets a
        // blank header, recognisable by the date "0000-00-00", and not nullopt.
        TVendaCabecalhoVO vazio;
        vazio.DataVenda = QStringLiteral("0000-00-00");
        return vazio;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "RetornaCabecalhoDaUltimaVenda:" << e.what();
        return std::nullopt;
    }
}

// The items of whichever sale IdCabecalho names, in the order they were stored and with the
// cancelled ones, which Calcula leaves out. An empty list means a sale without items; nullopt
// means the read failed.
std::optional<QList<TVendaDetalheVO>> TVendaController::RetornaDetalheDaUltimaVenda(int IdCabecalho)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q, QStringLiteral("select * from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? order by ID"),
                {IdCabecalho});
        QList<TVendaDetalheVO> itens;
        while (q.next())
            itens << LeItemCompleto(q);
        return itens;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "RetornaDetalheDaUltimaVenda:" << e.what();
        return std::nullopt;
    }
}

// Changes the customer of a sale in whatever status it is; a failure is only logged. EncerraVenda
// later writes the name and document again from Venda or the identified customer, so Venda must be
// kept in step by the caller. ID_CLIENTE is not rewritten there.
void TVendaController::AlteraClienteNaVenda(int IdVenda, int IdCliente, const QString& CpfCnpj, const QString& NomeCliente)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set ID_CLIENTE = ?, CPF_CNPJ_CLIENTE = ?, NOME_CLIENTE = ?, "
                               "HASH_INCREMENTO = -1 where ID = ?"),
                {IdCliente, CpfCnpj, NomeCliente, IdVenda});
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "AlteraClienteNaVenda:" << e.what();
    }
}

// Stores the subtotal's discount and surcharge while the sale is still open, without spreading
// them over the items; Calcula does that later from the values in Venda.
bool TVendaController::GravaDescontoAcrescimo(const TVendaCabecalhoVO& Venda)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set TAXA_DESCONTO = ?, DESCONTO = ?, TAXA_ACRESCIMO = ?, "
                               "ACRESCIMO = ?, HASH_INCREMENTO = -1 where ID = ? and STATUS_VENDA = 'A'"),
                {Venda.TaxaDesconto, Dinheiro(Venda.Desconto), Venda.TaxaAcrescimo, Dinheiro(Venda.Acrescimo), Venda.Id});
        // With no open sale of that ID the update touches no row, and the caller gets false, as it
        // does after an error.
        return q.numRowsAffected() == 1;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "GravaDescontoAcrescimo:" << e.what();
        return false;
    }
}

namespace {

// The back-office document (column Coluna, ID_ECF_DAV or ID_ECF_PRE_VENDA_CABECALHO) of
// the open sale IdVenda.
bool GravaDocumentoDaVenda(const char* Coluna, int IdVenda, int IdDocumento)
{
    // The column name is put into the SQL text, since a name cannot be bound as a value. Coluna
    // must therefore be a fixed name from the code, as both callers pass. The status test keeps a
    // sale that is already closed from changing its document.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("update ECF_VENDA_CABECALHO set %1 = ?, HASH_INCREMENTO = -1 where ID = ? and "
                               "STATUS_VENDA = 'A'")
                    .arg(QLatin1String(Coluna)),
                {IdDocumento, IdVenda});
        return q.numRowsAffected() == 1;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "GravaDocumentoDaVenda" << Coluna << e.what();
        return false;
    }
}

}  // namespace

// Stores the DAV at once, without waiting for the close. EncerraVenda writes ID_ECF_DAV again from
// Venda.IdDAV, so the caller has to set that too, or the close would put NULL here.
bool TVendaController::GravaDAVDaVenda(int IdVenda, int IdDAV)
{
    return GravaDocumentoDaVenda("ID_ECF_DAV", IdVenda, IdDAV);
}

// As with the DAV, the close rewrites this column from Venda.IdPreVenda, which has to hold the
// same number by then.
bool TVendaController::GravaPreVendaDaVenda(int IdVenda, int IdPreVenda)
{
    return GravaDocumentoDaVenda("ID_ECF_PRE_VENDA_CABECALHO", IdVenda, IdPreVenda);
}

namespace {

// The values of TIPO in ECF_VENDA_DOCUMENTO. They are stored in rows and compared when read back,
// so changing one would make the rows already written unrecognisable.
const QString cPreVenda = QStringLiteral("PREVENDA");
const QString cDAV = QStringLiteral("DAV");
const QString cComanda = QStringLiteral("COMANDA");

// Whether the local database has ECF_VENDA_DOCUMENTO (a MySQL one made before it has not).
bool TemDocumentosDaVenda(QSqlDatabase Db)
{
    QSqlQuery q(Db);
    // The condition is false for every row, so the query costs nothing and only shows whether the
    // table can be read. It is run with exec because a failure is an expected answer here;
    // whatever the cause of the failure, the table then counts as absent.
    if (q.exec(QStringLiteral("select ID from ECF_VENDA_DOCUMENTO where 1 = 0")))
        return true;
    qCWarning(lcVenda) << "ECF_VENDA_DOCUMENTO não existe: os documentos de cada venda são só os do seu cabeçalho";
    return false;
}

}  // namespace

// Adds the documents to those already stored for the sale, removing none. Nothing happens for an
// ID of 0 or less, for empty lists or without the table. It opens no transaction and lets errors
// through, so it joins the caller's transaction and can make it fail.
void TVendaController::GravaDocumentosCarregados(QSqlDatabase Db, int IdVenda, const TDocumentosCarregados& Documentos)
{
    if (IdVenda <= 0 || (Documentos.PreVendas.isEmpty() && Documentos.DAVs.isEmpty() && Documentos.Contas.isEmpty()) ||
        !TemDocumentosDaVenda(Db))
        return;
    QSqlQuery q(Db);
    const auto grava = [&](const QString& Tipo, int Id, const QString& TipoComanda, int Empresa) {
        // Looks for the same row first, so storing a sale's list twice adds nothing. DAV 15 is
        // stored with NULL in TIPO_COMANDA and ID_EMPRESA; coalesce turns these into '' and 0,
        // which equal the values bound on the second call. Without it a NULL would never match and
        // the row would be repeated.
        Executa(q,
                QStringLiteral("select count(*) from ECF_VENDA_DOCUMENTO where ID_ECF_VENDA_CABECALHO = ? and TIPO = ? "
                               "and ID_DOCUMENTO = ? and coalesce(TIPO_COMANDA, '') = ? and coalesce(ID_EMPRESA, 0) = ?"),
                {IdVenda, Tipo, Id, Texto(TipoComanda), Empresa});
        if (q.next() && q.value(0).toInt() > 0)
            return;
        // Ends the count's result before the same query object is used for the insert.
        q.finish();
        // An empty type and a company of 0 are stored as NULL, the counterpart of the coalesce in
        // the search above.
        Executa(q,
                QStringLiteral("insert into ECF_VENDA_DOCUMENTO (ID_ECF_VENDA_CABECALHO, TIPO, ID_DOCUMENTO, TIPO_COMANDA, "
                               "ID_EMPRESA) values (?, ?, ?, ?, ?)"),
                {IdVenda, Tipo, Id, TipoComanda.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(TipoComanda),
                 Empresa > 0 ? QVariant(Empresa) : QVariant(QMetaType(QMetaType::Int))});
    };
    for (int id : Documentos.PreVendas)
        grava(cPreVenda, id, QString(), 0);
    for (int numero : Documentos.DAVs)
        grava(cDAV, numero, QString(), 0);
    for (const TContaCarregada& c : Documentos.Contas)
        grava(cComanda, c.Id, c.Tipo, c.IdEmpresa);
}

// Reads back what GravaDocumentosCarregados stored, joined with the documents in the header.
// Unlike the reads of headers and items, it catches nothing: a failure reaches the caller and
// cannot be mistaken for a sale without documents.
TVendaController::TDocumentosCarregados TVendaController::DocumentosCarregados(int IdVenda)
{
    QSqlDatabase db = ConsultaBanco::Local();
    QSqlQuery q(db);
    TDocumentosCarregados d;
    const auto acrescenta = [](QList<int>& Ids, int Id) {
        if (Id > 0 && !Ids.contains(Id))
            Ids << Id;
    };
    // The header comes first, since it is there even without the table. A header with DAV 15 and
    // rows for 12 and 15 gives 15, 12: the repeated number is dropped, and the header's one leads.
    Executa(q, QStringLiteral("select ID_ECF_PRE_VENDA_CABECALHO, ID_ECF_DAV from ECF_VENDA_CABECALHO where ID = ?"),
            {IdVenda});
    if (q.next()) {
        acrescenta(d.PreVendas, q.value(0).toInt());
        acrescenta(d.DAVs, q.value(1).toInt());
    }
    q.finish();
    // Completos tells the caller whether the list includes the table's rows or only what fits in
    // the header, that is one pre-sale and one DAV and no account.
    d.Completos = TemDocumentosDaVenda(db);
    if (!d.Completos)
        return d;
    Executa(q,
            QStringLiteral("select TIPO, ID_DOCUMENTO, TIPO_COMANDA, ID_EMPRESA from ECF_VENDA_DOCUMENTO where "
                           "ID_ECF_VENDA_CABECALHO = ? order by ID"),
            {IdVenda});
    while (q.next()) {
        // Trimmed so that padding in the column does not spoil the comparison. A row of another
        // type is passed over.
        const QString tipo = q.value(0).toString().trimmed();
        const int id = q.value(1).toInt();
        if (tipo == cPreVenda) {
            acrescenta(d.PreVendas, id);
        } else if (tipo == cDAV) {
            acrescenta(d.DAVs, id);
        } else if (tipo == cComanda) {
            const TContaCarregada c{q.value(2).toString().trimmed(), q.value(3).toInt(), id};
            if (!d.Contas.contains(c))
                d.Contas << c;
        }
    }
    return d;
}

// Whether a sale that did not fail uses the DAV or pre-sale Id. Sales with status 'C' do not
// count, as their documents were given back; a NULL status does count, through the coalesce.
// Errors reach the caller, so false means that no such sale was found.
bool TVendaController::DocumentoDeVenda(bool DAV, int Id)
{
    QSqlDatabase db = ConsultaBanco::Local();
    QSqlQuery q(db);
    const QString coluna = DAV ? QStringLiteral("ID_ECF_DAV") : QStringLiteral("ID_ECF_PRE_VENDA_CABECALHO");
    QString sql = QStringLiteral("select count(*) from ECF_VENDA_CABECALHO C where coalesce(C.STATUS_VENDA, '') <> 'C' "
                                 "and (C.%1 = ?")
                      .arg(coluna);
    QVariantList valores{Id};
    // The parenthesis opened in the base text is closed only when the query runs, so this "or"
    // stays under the status test. For DAV 15 one value is bound without the table (15), and three
    // with it (15, "DAV", 15), in the order of the placeholders.
    if (TemDocumentosDaVenda(db)) {
        sql += QStringLiteral(" or exists (select 1 from ECF_VENDA_DOCUMENTO D where D.ID_ECF_VENDA_CABECALHO = C.ID and "
                              "D.TIPO = ? and D.ID_DOCUMENTO = ?)");
        valores << (DAV ? cDAV : cPreVenda) << Id;
    }
    Executa(q, sql + u')', valores);
    return q.next() && q.value(0).toInt() > 0;
}

// The NSU of each payment not reversed in the newest sale, provided that sale is closed ('F'). If
// the newest has another status the list is empty; an older closed sale is not looked for.
QStringList TVendaController::CartoesDaUltimaVendaFinalizada()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("select P.NSU from ECF_VENDA_CABECALHO C join ECF_TOTAL_TIPO_PGTO P on "
                               "P.ID_ECF_VENDA_CABECALHO = C.ID where C.ID = (select max(ID) from ECF_VENDA_CABECALHO) "
                               "and C.STATUS_VENDA = 'F' and P.ESTORNO = 'N' and P.NSU is not null"));
        QStringList nsus;
        while (q.next())
            if (const QString nsu = q.value(0).toString().trimmed(); !nsu.isEmpty())
                nsus << nsu;
        return nsus;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "CartoesDaUltimaVendaFinalizada:" << e.what();
        // Throws instead of returning an empty list, so the caller can tell a sale without cards
        // from one whose cards could not be read.
        throw Exception(QStringLiteral("Não foi possível ler os cartões da última venda: ") + QString::fromUtf8(e.what()));
    }
}

// Counts every sale of the movement whatever its status, failed and open ones included. False also
// stands for a failed read, which is only logged.
bool TVendaController::RealizouVenda(int IdMovimento)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select count(*) from ECF_VENDA_CABECALHO where ID_ECF_MOVIMENTO = ?"), {IdMovimento});
        return q.next() && q.value(0).toInt() > 0;
    } catch (const std::exception& e) {
        qCWarning(lcVenda) << "RealizouVenda:" << e.what();
        return false;
    }
}
