// Coupons issued without an operator: the day-end table accounts, pre-sales and
// fuelings, and the coupon of a fuel loss.
#include "PreVendaController.h"
#include "PreVendaLote.h"

#include "AbastecimentoController.h"
#include "Aplicacao.h"
#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ComandaController.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "ImpressoraVO.h"
#include "MesaController.h"
#include "EmpresaVO.h"
#include "MovimentoVO.h"
#include "ProdutoVO.h"
#include "MovimentoController.h"
#include "ProdutoController.h"
#include "Relogio.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "MesclaEmCurso.h"
#include "ReservaDocumento.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UPAF.h"
#include "VendaController.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFTipos.h"

#include <QLoggingCategory>
#include <QMap>
#include <functional>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcLote, "pdv.lote")

using ConsultaBanco::Executa;
using ConsultaBanco::Moeda;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace PreVendaLote {

int NumeroDoECF(const QString& Texto) { return StrToIntDef(Texto.trimmed(), 0); }

int MovimentoAberto()
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select ID from ECF_MOVIMENTO where STATUS_MOVIMENTO = 'A' order by ID desc"));
    if (q.next())
        return q.value(0).toInt();
    Executa(q, QStringLiteral("select max(ID) from ECF_MOVIMENTO"));
    return q.next() ? q.value(0).toInt() : 0;
}

QString UfEmpresa()
{
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    return empresa ? empresa->Uf.trimmed().toUpper() : QString();
}

// The serial the batch's sales are stored under (as every sale's header).
QString SerieDaImpressora()
{
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    return TImpressoraController::SerieDoCupom(impressora ? impressora->Serie : QString());
}

void InserePagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(gConfiguracao.IdImpressora);
    const QString serie = impressora ? impressora->Serie : QString();
    // The coupon's own counters (the printer's when the sale has none): a coupon settled
    // after a stop may have documents after it.
    const int coo = Venda.COO > 0 ? Venda.COO : NumeroDoECF(ecf.NumCupom());
    const int ccf = Venda.CCF > 0 ? Venda.CCF : NumeroDoECF(ecf.NumCCF());
    const int gnf = NumeroDoECF(ecf.NumGNF());
    const QString tripa = Biblioteca::HashMd5Texto(serie + QString::number(coo) + QString::number(ccf) +
                                                   QString::number(gnf) + QStringLiteral("0"));
    const QVariant nulo(QMetaType(QMetaType::QString));
    ConsultaBanco::InsereComId(
        ConsultaBanco::Local(),
        QStringLiteral("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, NSU, "
                       "ESTORNO, REDE, CARTAO_DC, SERIE_ECF, COO, CCF, GNF, MF_ADICIONAL, MODELO_ECF, USUARIO, "
                       "HASH_TRIPA, HASH_INCREMENTO) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1)"),
        {Venda.Id, Venda.ValorVenda.ToString(), nulo, Estorno, nulo, nulo, serie, coo, ccf, gnf,
         ComImpressora && impressora ? QVariant(impressora->MFD) : nulo,
         ComImpressora && impressora ? QVariant(impressora->Modelo) : nulo,
         Usuario >= 0 ? QVariant(Usuario) : QVariant(QMetaType(QMetaType::Int)), tripa});
}

void GravaPagamento(const TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario)
{
    try {
        InserePagamento(Venda, Estorno, ComImpressora, Usuario);
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "pagamento do cupom" << E.what();
    }
}

void AnotaLote(TLote& Lote, DiarioImpressora::TTipoNota Tipo, const QStringList& Chave)
{
    Lote.TipoNota = Tipo;
    Lote.Nota = DiarioImpressora::ProximoCupom(Chave);
    DiarioImpressora::Anota(Tipo, Lote.Nota);
}

void ApagaVenda(int Id)
{
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("delete from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ?"), {Id});
    Executa(q, QStringLiteral("delete from ECF_VENDA_CABECALHO where ID = ?"), {Id});
    t.Confirma();
}

void ConfereImpressoraDoCupom()
{
    if (!UECF::ImpressoraConferida())
        throw EImpressoraNaoConferida();
}

void Emite(TLote& Lote)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // Every product first: a document whose product is missing opens no coupon.
    QList<TProdutoVO> produtos;
    for (const TItemLote& i : Lote.Itens) {
        const std::optional<TProdutoVO> produto = TProdutoController::ConsultaId(i.IdProduto);
        if (!produto || produto->Id == 0)
            throw Exception(QStringLiteral("Produto %1 não encontrado").arg(i.IdProduto));
        produtos << *produto;
    }
    // Nothing stored nor printed on a printer the till may not print on.
    ConfereImpressoraDoCupom();

    TVendaCabecalhoVO& venda = Lote.Venda;
    const QDateTime agora = ecf.DataHora();
    const DiarioImpressora::TNotaCupom cupom = DiarioImpressora::ProximoCupom();
    venda.DataVenda = agora.toString(QStringLiteral("yyyy-MM-dd"));
    venda.HoraVenda = agora.toString(QStringLiteral("hh:mm:ss"));
    venda.CFOP = gConfiguracao.CFOPECF;
    venda.COO = cupom.Coo;
    venda.CCF = cupom.Ccf;
    if (!TVendaController::IniciaVenda(venda))
        throw Exception(QStringLiteral("Não foi possível gravar a venda"));

    try {
        // The note names its sale before the coupon opens: its settle never takes another
        // sale of the same COO for it.
        if (Lote.TipoNota) {
            Lote.Nota.IdVenda = venda.Id;
            DiarioImpressora::Anota(*Lote.TipoNota, Lote.Nota);
        }
        ecf.AbreCupom(venda.CPFouCNPJCliente, venda.NomeCliente);
        venda.COO = NumeroDoECF(ecf.NumCupom());

        for (int n = 0; n < Lote.Itens.size(); ++n) {
            const TItemLote& i = Lote.Itens[n];
            const TProdutoVO& produto = produtos[n];
            TVendaDetalheVO item;
            item.IdProduto = i.IdProduto;
            item.CFOP = produto.Cfop;
            item.DescricaoPDV = produto.DescricaoPDV;
            item.UnidadeProduto = produto.UnidadeProduto;
            item.CST = produto.Cst;
            item.TaxaICMS = produto.AliquotaICMS;
            item.TotalizadorParcial = produto.TotalizadorParcial;
            item.ECFICMS = produto.ECFICMS;
            item.IdVendaCabecalho = venda.Id;
            item.Quantidade = i.Quantidade;
            item.ValorUnitario = i.ValorUnitario;
            item.ValorTotal = i.ValorTotal;
            item.Desconto = i.Desconto;
            item.Acrescimo = i.Acrescimo;
            item.GTIN = produto.GTIN.trimmed().isEmpty() ? QString::number(produto.Id) : produto.GTIN;
            item.Item = n + 1;
            item.MovimentaEstoque = produto.IPPT == u"T" ? QStringLiteral("S") : QStringLiteral("N");
            if (!TVendaController::InserirItem(item))
                throw Exception(QStringLiteral("Não foi possível gravar o item da venda"));
            Lote.Vendidos << item;
            if (i.DoProduto)
                UECF::VendeItemNaImpressora(ecf, item);
            else
                ecf.VendeItem(i.Codigo, i.Descricao, i.Aliquota, item.Quantidade, item.ValorUnitario.ToDouble(), 0,
                              QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), -1);
        }

        if (Lote.AtualizaCabecalho) {
            // The coupon's value on every total of the header.
            QSqlQuery q(ConsultaBanco::Local());
            const QString valor = venda.ValorVenda.ToString();
            Executa(q,
                    QStringLiteral("update ECF_VENDA_CABECALHO set VALOR_FINAL = ?, VALOR_VENDA = ?, VALOR_RECEBIDO = ?, "
                                   "TOTAL_DOCUMENTO = ?, TOTAL_PRODUTOS = ?, TROCO = 0, HASH_INCREMENTO = -1 where ID = ?"),
                    {valor, valor, valor, valor, valor, venda.Id});
        }

        ecf.SubtotalizaCupom(0);
        if (ecf.FormasPagamento()->Count() < 1)
            ecf.CarregaFormasPagamento();
        // The printer's first payment method (the change counter some printers list first is none).
        QString forma;
        for (int f = 0; f < ecf.FormasPagamento()->Count() && forma.isEmpty(); ++f)
            if ((*ecf.FormasPagamento())[f]->Descricao().trimmed().toUpper() != u"TROCO")
                forma = (*ecf.FormasPagamento())[f]->Indice();
        ecf.EfetuaPagamento(forma, Lote.PagaSubtotal ? ecf.Subtotal() : venda.ValorVenda.ToDouble());

        TZIVoECFRodape* rodape = ecf.InfoRodapeCupom();
        rodape->PreVenda = Lote.RodapePreVenda;
        rodape->CupomMania = Lote.CupomMania;
        rodape->ParaibaLegal = Lote.ParaibaLegal;
        rodape->MinasLegal = false;
        // The consumer programme's line carries the coupon's taxes, as the sale screen's.
        if (rodape->NotaLegalDF.Imprimir) {
            TVendaCabecalhoVO impostos = venda;
            TVendaController::CalculaImpostos(impostos, false);
            rodape->NotaLegalDF.ValorICMS = impostos.ICMS.ToDouble();
            rodape->NotaLegalDF.ValorISS = impostos.ISSQN.ToDouble();
        }
        if (Lote.Restaurante)
            rodape->Restaurante = *Lote.Restaurante;
        UECF::EcfFechaCupom(gConfiguracao.MensagemCupom);
    } catch (...) {
        // The printer left free for what comes next (the Z): a coupon still open is
        // cancelled and its sale with it, one never opened leaves no sale. A coupon the
        // printer closed stays for its member's note in the journal to finish.
        try {
            bool ultimo = false;
            switch (DiarioImpressora::Desfecho(cupom, ultimo)) {
            case DiarioImpressora::dsNaoAberto: ApagaVenda(venda.Id); break;
            case DiarioImpressora::dsCancelado: TVendaController::CancelaVenda(venda, Lote.Vendidos); break;
            case DiarioImpressora::dsFechado: break;
            }
        } catch (const std::exception& E) {
            qCWarning(lcLote) << "cupom interrompido" << venda.COO << E.what();
        }
        throw;
    }

    if (!Lote.PagamentoAoFechar)
        GravaPagamento(venda, Lote.Estorno, Lote.ColunasImpressora, Lote.Usuario);
}

}  // namespace PreVendaLote

using namespace PreVendaLote;

namespace {

// An item of a pre-sale or table account read as: product, document, ITEM, quantity,
// unit price, total, CANCELADO, GTIN, name, unit, rate code.
TPreVendaDetalheVO LeItem(const QSqlQuery& q)
{
    TPreVendaDetalheVO d;
    d.IdProduto = q.value(0).toInt();
    d.IdPreVenda = q.value(1).toInt();
    d.Item = q.value(2).toInt();
    d.Quantidade = Numero(q.value(3));
    d.ValorUnitario = Numero(q.value(4));
    d.ValorTotal = Numero(q.value(5));
    d.Cancelado = Texto(q.value(6));
    d.GtinProduto = Texto(q.value(7));
    d.NomeProduto = Texto(q.value(8));
    d.UnidadeProduto = Texto(q.value(9));
    d.ECFICMS = Texto(q.value(10));
    return d;
}

// The items of Itens that belong to the document Id (IdPreVenda), sold under the
// list's code, description and tax code.
QList<TItemLote> ItensDoDocumento(int Id, const QList<TPreVendaDetalheVO>& Itens)
{
    QList<TItemLote> itens;
    for (const TPreVendaDetalheVO& d : Itens) {
        if (d.IdPreVenda != Id)
            continue;
        TItemLote i;
        i.IdProduto = d.IdProduto;
        i.Quantidade = d.Quantidade;
        i.ValorUnitario = Currency::FromDouble(d.ValorUnitario);
        i.ValorTotal = Currency::FromDouble(d.ValorTotal);
        i.Codigo = d.GtinProduto;
        i.Descricao = d.NomeProduto;
        i.Aliquota = d.ECFICMS;
        itens << i;
    }
    return itens;
}

// The restaurant block of an account's coupon: the check printed for the account.
TZIVoECFRodapeRestaurante RestauranteDaConta(const TContaPendente& Conta)
{
    TZIVoECFRodapeRestaurante r;
    r.Imprimir = true;
    r.Mesa = QString::number(Conta.Id);
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q,
                QStringLiteral("select CONFERIDO, NECF, CR, COO from COMANDA_CABECALHO where TIPO_COMANDA = ? "
                               "and ID_EMPRESA = ? and ID = ?"),
                {Conta.Tipo, Conta.IdEmpresa, Conta.Id});
        if (q.next() && Texto(q.value(0)) == u"S") {
            r.ECF = q.value(1).toInt();
            r.CER = q.value(2).toInt();
            r.COO = q.value(3).toInt();
            r.Mesa.clear();
        }
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "conta" << Conta.Tipo << Conta.Id << E.what();
    }
    return r;
}

void LeMovimento() { gMovimento = TMovimentoController::VerificaMovimento().value_or(TMovimentoVO()); }

}  // namespace

// The operator of the accounts' coupons (USUARIO of their payment rows).
int PreVendaLote::UsuarioDasContas() { return gIdOperador == 0 ? 3 : gIdOperador; }

// A sale whose coupon the printer closed, finished in one transaction with its payment row.
void PreVendaLote::ConcluiVenda(TVendaCabecalhoVO& Venda, const QString& Estorno, bool ComImpressora, int Usuario)
{
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    InserePagamento(Venda, Estorno, ComImpressora, Usuario);
    TVendaController::EncerraVenda(Venda);
    t.Confirma();
}

// The account closed with its coupon just closed on the printer, in one transaction
// with its payment row and the sale's close: the coupon's data, its S2 row, its own
// items and payments gone (the account's kind, company and number: another kind's
// account of the same number keeps its own).
void PreVendaLote::FechaConta(const TContaPendente& Conta, TVendaCabecalhoVO& Venda)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const QString coo = QString::number(Venda.COO);
    const QString serie = ecf.NumSerie();
    const QString empresa = QString::number(Conta.IdEmpresa), id = QString::number(Conta.Id);
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    TComandaController::FechaComCupom(Conta.Tipo, empresa, id, false, coo, serie, true);
    ConcluiVenda(Venda, QStringLiteral("N"), true, UsuarioDasContas());
    t.Confirma();
}

// The sale of a noted coupon the printer cancelled (the sale cancelled) or never opened
// (the sale taken out).
void PreVendaLote::DesfazVenda(DiarioImpressora::TDesfecho Desfecho, TVendaCabecalhoVO& Venda)
{
    if (Desfecho == DiarioImpressora::dsNaoAberto) {
        ApagaVenda(Venda.Id);
        return;
    }
    QList<TVendaDetalheVO> itens = TVendaController::RetornaDetalheDaUltimaVenda(Venda.Id).value_or(QList<TVendaDetalheVO>());
    TVendaController::CancelaVenda(Venda, itens);
}

// ---------------------------------------------------------------------------
// Table accounts

void TPreVendaController::EmiteMesasPendentes(const QDate& DataMovimento)
{
    try {
        DiarioImpressora::Acerta(DiarioImpressora::tnConta);
        // An account a sale of this till sold and whose close failed is closed with that
        // sale first; while it cannot be, its note stays and the account is not issued.
        if (FCaixa)
            FCaixa->ConcluiCargaAnterior();
        const std::optional<CargaDaVenda::TCarga> vendida = CargaDaVenda::Le();
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select TIPO_COMANDA, ID_EMPRESA, ID, TOTAL from COMANDA_CABECALHO where STATUS = 'ABERTA' "
                               "and DATA_ABERT <= ? order by TIPO_COMANDA, ID_EMPRESA, ID"),
                {DataMovimento});
        QList<TContaPendente> contas;
        while (q.next()) {
            TContaPendente c;
            c.Tipo = Texto(q.value(0));
            c.IdEmpresa = q.value(1).toInt();
            c.Id = q.value(2).toInt();
            c.Total = ConsultaBanco::Moeda(q.value(3));
            if (vendida && vendida->Tipo == CargaDaVenda::TTipo::Comanda && vendida->TipoComanda == c.Tipo &&
                vendida->IdEmpresa == c.IdEmpresa && vendida->IdComanda == c.Id) {
                qCWarning(lcLote) << "comanda" << c.Tipo << c.Id << "vendida na venda" << vendida->IdVenda
                                  << "e ainda não encerrada: não emitida";
                continue;
            }
            contas << c;
        }
        for (TContaPendente& c : contas) {
            Executa(q,
                    QStringLiteral("select ID_PRODUTO, ID_COMANDA, ITEM, QTDE, VALOR, TOTAL, CANCELADO, GTIN, PRODUTO, "
                                   "UNIDADE, ECF_ICMS_ST from COMANDA_DETALHE where TIPO_COMANDA = ? and ID_EMPRESA = ? "
                                   "and ID_COMANDA = ? order by ID"),
                    {c.Tipo, c.IdEmpresa, c.Id});
            while (q.next()) {
                TPreVendaDetalheVO d = LeItem(q);
                // An item without a rate is sold as subject to tax substitution.
                d.ECFICMS = d.ECFICMS.trimmed();
                if (d.ECFICMS.isEmpty())
                    d.ECFICMS = QStringLiteral("FF");
                c.Itens << d;
            }
        }
        if (!contas.isEmpty())
            EmiteMESASPendentes(contas);
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "EmiteMesasPendentes" << E.what();
    }
}

// ---------------------------------------------------------------------------
// Tables of the map

namespace {

// The key of the journal's note of a table of the map being issued (see
// DiarioImpressora::tnMesaDoMapa).
const QString cMapa = QStringLiteral("MAPA");

const QString cPreVendasDaMesa = QStringLiteral("PRE_VENDA_CABECALHO");
const QString cPreVendasFechadas = QStringLiteral("'E', 'M', 'C'");
const QString cFiltroMesa = QStringLiteral("MESA = ?");

// Whether the day end closes a table into a pre-sale of its own before its coupon: the
// back office keeps each line's pre-sale and each pre-sale's till.
bool ReservaComPreVenda(QSqlDatabase Db)
{
    return TMesaController::GuardaPreVenda(Db) && ReservaDocumento::TemReserva(Db, cPreVendasDaMesa);
}

// The pending pre-sales of a table (one placeholder: the table) that its coupon sells with
// its open lines: one that took some of its open lines, or none at all (a back office's
// pre-sale of the table). A bill whose lines are closed already (F7's, not loaded yet) is
// a sale of its own, left to it. A back office that keeps no line's pre-sale: every one.
QString FiltroDoCupom(QSqlDatabase Db)
{
    if (!TMesaController::GuardaPreVenda(Db))
        return cFiltroMesa;
    return cFiltroMesa + QStringLiteral(
                             " and (not exists (select 1 from TBCOMANDA_DETALHE L where L.ID_PRE_VENDA = "
                             "PRE_VENDA_CABECALHO.ID) or exists (select 1 from TBCOMANDA_DETALHE L where L.ID_PRE_VENDA = "
                             "PRE_VENDA_CABECALHO.ID and L.STATUS = 'A'))");
}

// The till that holds a pending pre-sale of table Mesa (the table is left to it); empty
// when none but this till does, once this till took those its coupon sells. Raises on a
// database failure.
QString ReservaMesa(int Mesa)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    const QString terminal = ReservaDocumento::Terminal();
    ReservaDocumento::Reserva(db, cPreVendasDaMesa, FiltroDoCupom(db), QString::number(Mesa), cPreVendasFechadas, false,
                              terminal);
    return ReservaDocumento::OutroTerminal(db, cPreVendasDaMesa, cFiltroMesa, QString::number(Mesa), cPreVendasFechadas,
                                           terminal);
}

// The pending pre-sales of table Mesa its coupon sells that this till holds (ReservaMesa
// took them): those with open lines of the table or none. Raises on a database failure.
QList<int> PreVendasTomadas(int Mesa)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    QList<int> ids;
    if (!ReservaDocumento::TemReserva(db, cPreVendasDaMesa))
        return ids;
    QSqlQuery q(db);
    Executa(q,
            QStringLiteral("select ID from PRE_VENDA_CABECALHO where %1 and coalesce(SITUACAO, '') not in (%2) and "
                           "TERMINAL_RESERVA = ? order by ID")
                .arg(FiltroDoCupom(db), cPreVendasFechadas),
            {QString::number(Mesa), ReservaDocumento::Terminal()});
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// This till's claim on the pending pre-sales of table Mesa given back (the table was not
// issued); failures are logged.
void LiberaMesa(int Mesa)
{
    try {
        ReservaDocumento::Libera(ConsultaBanco::Balcao(), cPreVendasDaMesa, cFiltroMesa, QString::number(Mesa),
                                 cPreVendasFechadas, false, ReservaDocumento::Terminal());
    } catch (const std::exception& E) {
        // Owed: given back by the next settle of what this till holds.
        ReservaDocumento::LiberacaoFalhou();
        qCWarning(lcLote) << "mesa" << Mesa << "não devolvida:" << E.what();
    }
}

// The day end's claim on table Mesa before its coupon, as F7 takes a table: the lines of
// Itens closed, in one back-office transaction, into the pending pre-sale Numero held by
// this till (the lines a pending pre-sale it holds took keep theirs), so that no other
// till bills, changes or moves them while the coupon prints. Raises, nothing taken, when
// a line is no longer free (another till's bill or order screen took it meanwhile).
void TomaMesa(int Mesa, int Numero, const QList<TComandaController::TItemMesa>& Itens)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    const QString terminal = ReservaDocumento::Terminal();
    ConsultaBanco::TTransacao t(db);
    TMesaController::FechaEmPreVenda(
        Mesa, Numero, Itens,
        [&](Currency Produtos) {
            return TMesaController::TContaPreVenda{Produtos, Currency(), Currency(), gCNPJEmpresa, terminal};
        },
        db, terminal);
    t.Confirma();
}

// A close of a table of the map that found fewer of the lines its coupon charged still
// open than it charged (another till billed them meanwhile): nothing of it kept.
struct ELinhasCobradasFora : Exception {
    using Exception::Exception;
};

// The coupon's items of a table of the map: each sold under the till's product of its
// code (brought from the back office when the till lacks it), at the line's price.
// Raises when a product cannot be found.
QList<TItemLote> ItensDaMesaDoMapa(const QList<TComandaController::TItemMesa>& Itens)
{
    QList<TItemLote> r;
    for (const TComandaController::TItemMesa& i : Itens) {
        std::optional<TProdutoVO> produto = TProdutoController::Consulta(i.Gtin, 2);
        if (!produto || produto->Id == 0) {
            Biblioteca::ImportaProdutoRetaguarda(i.Gtin);
            produto = TProdutoController::Consulta(i.Gtin, 2);
        }
        if (!produto || produto->Id == 0)
            throw Exception(QStringLiteral("Produto %1 não encontrado").arg(i.Gtin));
        TItemLote item;
        item.IdProduto = produto->Id;
        item.Quantidade = Numero(i.Quantidade);
        item.ValorUnitario = Moeda(i.Valor);
        item.ValorTotal = i.Total;
        item.DoProduto = true;
        r << item;
    }
    return r;
}

// "   VENDIDA NO CUPOM 001234", as the open-tables report says a table sold by a coupon.
QString VendidaNoCupom(int COO) { return QStringLiteral("   VENDIDA NO CUPOM %1").arg(COO, 6, 10, QChar(u'0')); }

// Why the day end leaves table Mesa (Itens, its open lines) to be sold elsewhere, as the
// open-tables report says it: a coupon of this till sold it and the back office has not
// taken its close yet; the back office shows it sold (a pre-sale of the table emitted
// with a coupon holds some of its open lines: a till between its coupon and that close,
// whatever this till's notes say); or another till holds its pending pre-sale (it is
// being sold there). Empty when the day end issues it: unsold, and the pending pre-sales
// its coupon sells this till's now. Raises on a database failure.
QString MesaDeixada(int Mesa, const QList<TComandaController::TItemMesa>& Itens)
{
    for (const TComandaController::TItemMesa& i : Itens)
        if (const int coo = DocumentosVendidos::CupomDaLinha(i.Linha))
            return VendidaNoCupom(coo);
    const QSqlDatabase db = ConsultaBanco::Balcao();
    QSqlQuery q(db);
    Executa(q,
            QStringLiteral("select ID from PRE_VENDA_CABECALHO where MESA = ? and coalesce(SITUACAO, '') not in (%1)")
                .arg(cPreVendasFechadas),
            {QString::number(Mesa)});
    while (q.next())
        if (const int coo = DocumentosVendidos::CupomDaPreVenda(q.value(0).toInt()))
            return VendidaNoCupom(coo);
    q.finish();
    // The emitted pre-sales of the table that may hold its open lines: made on the day of
    // its first open line or later (a bill is made after what it holds was ordered). Their
    // coupon is the COO (the CCF on a back office older than that column).
    const bool comCOO = QSqlQuery(db).exec(QStringLiteral("select COO from PRE_VENDA_CABECALHO where 1 = 0"));
    Executa(q,
            QStringLiteral("select ID, %1 from PRE_VENDA_CABECALHO where MESA = ? and SITUACAO = 'E' and (DATA_PV is "
                           "null or DATA_PV >= (select min(DATA) from TBCOMANDA_DETALHE where MESA = ? and STATUS = 'A')) "
                           "order by ID")
                .arg(comCOO ? QStringLiteral("COO") : QStringLiteral("CCF")),
            {QString::number(Mesa), Mesa});
    QList<std::pair<int, int>> emitidas;
    while (q.next())
        emitidas << std::pair{q.value(0).toInt(), q.value(1).toInt()};
    q.finish();
    for (const auto& [preVenda, coo] : emitidas) {
        const QList<int> linhas = TComandaController::LinhasDaPreVenda(Mesa, preVenda, db);
        for (const TComandaController::TItemMesa& i : Itens)
            if (linhas.contains(i.Linha)) {
                qCWarning(lcLote) << "mesa" << Mesa << "linha" << i.Linha << "aberta, da pré-venda" << preVenda
                                  << "já emitida com o cupom" << coo;
                return VendidaNoCupom(coo);
            }
    }
    if (const QString outro = ReservaMesa(Mesa); !outro.isEmpty())
        return QStringLiteral("   EM ATENDIMENTO NO CAIXA ") + outro;
    return QString();
}

// Why the claim on table Mesa failed, for the open-tables report: another till holds its
// bill, or some of its lines Linhas were billed at another till meanwhile; empty when
// neither shows (the claim failed otherwise: the table is not issued, nothing said).
QString MesaTomadaFora(int Mesa, const QList<int>& Linhas)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        if (const QString outro = ReservaDocumento::OutroTerminal(db, cPreVendasDaMesa, cFiltroMesa, QString::number(Mesa),
                                                                  cPreVendasFechadas, ReservaDocumento::Terminal());
            !outro.isEmpty())
            return QStringLiteral("   EM ATENDIMENTO NO CAIXA ") + outro;
        QSqlQuery q(db);
        for (int linha : Linhas) {
            Executa(q, QStringLiteral("select count(*) from TBCOMANDA_DETALHE where ID = ? and STATUS = 'A' and MESA = ?"),
                    {linha, Mesa});
            if (!q.next() || q.value(0).toInt() == 0)
                return QStringLiteral("   COBRADA EM OUTRO CAIXA");
        }
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "mesa" << Mesa << E.what();
    }
    return QString();
}

// The coupon of Venda, just printed for table Mesa, cancelled on the printer (its last
// document) with its sale: the table was billed at another till meanwhile. Failures are
// logged.
void CancelaCupomDaMesa(int Mesa, TVendaCabecalhoVO& Venda)
{
    try {
        UECF::EcfCancelaCupom();
        DesfazVenda(DiarioImpressora::dsCancelado, Venda);
    } catch (...) {
        qCWarning(lcLote).noquote() << "mesa" << Mesa << "cupom" << Venda.COO << "não cancelado:"
                                    << TAplicacao::MensagemDe(std::current_exception());
    }
}

}  // namespace

// The day end's claim Reserva on table Mesa given up (its coupon was not printed): the
// pre-sale cancelled, and the lines it closed, and those of the pending pre-sales its
// claim took (PreVendas; none, a note from before notes named them: every pending
// pre-sale of the table this till holds), open again, in one transaction; then this
// till's pre-sales of the table given back.
// A claim no longer pending or held by another till (freed by a manager and taken since)
// is left as it is, logged. Failures raise.
void PreVendaLote::DesfazReserva(int Mesa, int Reserva, const std::optional<QList<int>>& PreVendas)
{
    if (Reserva > 0) {
        QSqlDatabase db = ConsultaBanco::Balcao();
        const QString terminal = ReservaDocumento::Terminal();
        ConsultaBanco::TTransacao t(db);
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("update PRE_VENDA_CABECALHO set SITUACAO = 'C', TERMINAL_RESERVA = null where ID = ? and "
                               "coalesce(SITUACAO, '') not in (%1) and ")
                        .arg(cPreVendasFechadas) +
                    ReservaDocumento::DoTerminal(db, cPreVendasDaMesa),
                {Reserva, terminal});
        if (q.numRowsAffected() == 1) {
            Executa(q,
                    QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'A', ID_PRE_VENDA = null where ID_PRE_VENDA = ? "
                                   "and STATUS = 'F' and MESA = ?"),
                    {Reserva, Mesa});
            // The lines of the pre-sales the claim took with the table's open lines: those of
            // another bill of the table (closed by its F7 before) stay its own.
            const QString tomadas = QStringLiteral(
                "update TBCOMANDA_DETALHE set STATUS = 'A' where STATUS = 'F' and MESA = ? and ID_PRE_VENDA in (select "
                "P.ID from PRE_VENDA_CABECALHO P where P.MESA = ? and coalesce(P.SITUACAO, '') not in (%1) and "
                "P.TERMINAL_RESERVA = ?)");
            if (!PreVendas)
                Executa(q, tomadas.arg(cPreVendasFechadas), {Mesa, QString::number(Mesa), terminal});
            for (int id : PreVendas.value_or(QList<int>()))
                Executa(q, tomadas.arg(cPreVendasFechadas) + QStringLiteral(" and ID_PRE_VENDA = ?"),
                        {Mesa, QString::number(Mesa), terminal, id});
            qCInfo(lcLote) << "mesa" << Mesa << "devolvida: a reserva" << Reserva << "cancelada sem cupom";
        } else {
            qCWarning(lcLote) << "mesa" << Mesa << "reserva" << Reserva
                              << "já não pendente neste caixa: as suas linhas ficam como estão";
        }
        t.Confirma();
    }
    LiberaMesa(Mesa);
}

std::optional<QList<int>> PreVendaLote::PreVendasDaNotaDoMapa(const QString& Chave)
{
    if (Chave.count(u':') < 2)
        return std::nullopt;
    return DocumentosVendidos::Ids(Chave.section(u':', 2));
}

namespace {

// Pre-sale Id of table Mesa closed with the coupon of Venda (TPreVendaController::
// FechaPreVenda). One sold or cancelled elsewhere since, or taken by another till (a
// manager freed it), is logged and the coupon stands; one still pending that this till
// could not close raises (tried again).
void FechaPreVendaDaMesa(int Id, int Mesa, const TVendaCabecalhoVO& Venda)
{
    if (TPreVendaController::FechaPreVenda(Id, Venda.CCF, Venda.COO))
        return;
    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = ?"), {Id});
    const bool pendente = q.next() && !QStringList{"E", "M", "C"}.contains(Texto(q.value(0)).trimmed());
    const QString dono = pendente ? Texto(q.value(1)).trimmed() : QString();
    q.finish();
    if (pendente && (dono.isEmpty() || dono == ReservaDocumento::Terminal()))
        throw Exception(QStringLiteral("Pré-venda %1 da mesa %2 não fechada").arg(Id).arg(Mesa));
    qCWarning(lcLote) << "mesa" << Mesa << "a pré-venda" << Id << "foi tomada em outro caixa depois do cupom" << Venda.COO
                      << ": conferir a cobrança da mesa";
}

}  // namespace

// The table closed with the coupon of Venda, in one back-office transaction: its open
// headers closed (the map would otherwise hold the table as one of an earlier day), and
// the pending pre-sales the coupon sold closed with it: the day end's own (Reserva) and
// those of PreVendas, the ones its claim took with the table's open lines (a bill whose
// lines were closed before, F7's, is a sale of its own, never this coupon's). A note
// written before the day end named them (PreVendas none) has every pending pre-sale of
// the table this till holds closed. Without a claim its lines up to UltimaLinha still
// open are closed here, and with Cobradas (0 and up: how many lines the coupon charged)
// fewer raises ELinhasCobradasFora. A pre-sale sold or cancelled elsewhere since (a
// manager freed it) is logged and the coupon stands.
void PreVendaLote::FechaMesaDoMapa(int Mesa, int UltimaLinha, int Reserva, const std::optional<QList<int>>& PreVendas,
                                   const TVendaCabecalhoVO& Venda, int Cobradas)
{
    QSqlDatabase db = ConsultaBanco::Balcao();
    ConsultaBanco::TTransacao t(db);
    QSqlQuery q(db);
    if (Reserva <= 0) {
        Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set STATUS = 'F' where STATUS = 'A' and MESA = ? and ID <= ?"),
                {Mesa, UltimaLinha});
        if (q.numRowsAffected() < Cobradas)
            throw ELinhasCobradasFora(QStringLiteral("Mesa %1: o cupom %2 cobrou %3 linhas e só %4 estavam abertas")
                                          .arg(Mesa)
                                          .arg(Venda.COO)
                                          .arg(Cobradas)
                                          .arg(q.numRowsAffected()));
    }
    Executa(q, QStringLiteral("update TBCOMANDA_CABECALHO set STATUS = 'F' where STATUS = 'A' and MESA = ?"), {Mesa});
    QList<int> preVendas = PreVendas.value_or(QList<int>());
    if (!PreVendas && ReservaDocumento::TemReserva(db, cPreVendasDaMesa)) {
        Executa(q,
                QStringLiteral("select ID from PRE_VENDA_CABECALHO where MESA = ? and coalesce(SITUACAO, '') not in (%1) "
                               "and TERMINAL_RESERVA = ?")
                    .arg(cPreVendasFechadas),
                {QString::number(Mesa), ReservaDocumento::Terminal()});
        while (q.next())
            preVendas << q.value(0).toInt();
        q.finish();
    }
    preVendas.removeAll(Reserva);
    for (int id : preVendas)
        FechaPreVendaDaMesa(id, Mesa, Venda);
    if (Reserva > 0)
        FechaPreVendaDaMesa(Reserva, Mesa, Venda);
    t.Confirma();
}

QMap<int, QString> TPreVendaController::EmiteMesasDoMapa(const QDate& DataMovimento)
{
    QMap<int, QString> deixadas;
    try {
        // What an earlier sale of this till left to close is closed first.
        DocumentosVendidos::Conclui();
        DiarioImpressora::Acerta(DiarioImpressora::tnMesaDoMapa);
        QList<int> mesas;
        {
            QSqlQuery q(ConsultaBanco::Balcao());
            Executa(q,
                    QStringLiteral("select MESA from TBCOMANDA_DETALHE where STATUS = 'A' group by MESA "
                                   "having min(coalesce(DATA, ?)) <= ? order by MESA"),
                    {DataMovimento, DataMovimento});
            while (q.next())
                mesas << q.value(0).toInt();
        }
        if (mesas.isEmpty())
            return deixadas;
        gIdMovimentoAtual = MovimentoAberto();
        const QString uf = UfEmpresa();
        const bool comReserva = ReservaComPreVenda(ConsultaBanco::Balcao());
        for (int mesa : mesas) {
            // The table a failure left noted is settled before the next is noted (a
            // table that cannot be settled stops the issue: its note must stay).
            DiarioImpressora::Acerta(DiarioImpressora::tnMesaDoMapa);
            try {
                const QList<TComandaController::TItemMesa> itens =
                    TComandaController::ItensDaMesa(mesa, ConsultaBanco::Balcao());
                if (itens.isEmpty())
                    continue;
                // A table another till is selling, or sold, is left to it.
                if (const QString motivo = MesaDeixada(mesa, itens); !motivo.isEmpty()) {
                    qCInfo(lcLote) << "mesa" << mesa << "não emitida:" << motivo.trimmed();
                    deixadas.insert(mesa, motivo);
                    continue;
                }
                TLote lote;
                lote.Itens = ItensDaMesaDoMapa(itens);
                int ultima = 0;
                QList<int> linhas;
                for (const TComandaController::TItemMesa& i : itens) {
                    lote.Venda.ValorVenda += i.Total;
                    ultima = qMax(ultima, i.Linha);
                    if (!linhas.contains(i.Linha))
                        linhas << i.Linha;
                }
                lote.Venda.IdMovimento = gIdMovimentoAtual;
                lote.Venda.StatusVenda = QStringLiteral("F");
                lote.Venda.ValorFinal = lote.Venda.TotalProdutos = lote.Venda.ValorVenda;
                lote.Venda.CupomFoiCancelado = QStringLiteral("N");
                lote.CupomMania = uf == u"RJ";
                lote.ParaibaLegal = uf == u"PB";
                TZIVoECFRodapeRestaurante restaurante;
                restaurante.Imprimir = true;
                restaurante.Mesa = QString::number(mesa);
                lote.Restaurante = restaurante;
                lote.Estorno = QStringLiteral("N");
                lote.ColunasImpressora = true;
                lote.Usuario = UsuarioDasContas();
                lote.PagamentoAoFechar = true;
                // Claimed before it prints, as F7 takes a table: its lines closed into a
                // pre-sale this till holds (noted first, so that a stop gives it back).
                int reserva = 0;
                if (comReserva) {
                    reserva = TComandaController::ProximoNumeroVenda(QStringLiteral("1"));
                    if (reserva <= 0)
                        throw Exception(QStringLiteral("Número da pré-venda da mesa %1 não disponível").arg(mesa));
                }
                // With the pre-sales its claim took (MesaDeixada): the coupon sells them, and
                // no other bill of the table.
                QStringList tomadas;
                for (int id : PreVendasTomadas(mesa))
                    tomadas << QString::number(id);
                AnotaLote(lote, DiarioImpressora::tnMesaDoMapa,
                          {cMapa + u':' + QString::number(reserva) + u':' + tomadas.join(u'|'), QString::number(mesa),
                           QString::number(ultima)});
                if (reserva > 0) {
                    try {
                        TomaMesa(mesa, reserva, itens);
                    } catch (const std::exception& E) {
                        // Not taken (another till billed it since it was read): nothing printed.
                        qCWarning(lcLote) << "mesa" << mesa << "não tomada:" << E.what();
                        DiarioImpressora::Esquece(DiarioImpressora::tnMesaDoMapa);
                        LiberaMesa(mesa);
                        if (const QString motivo = MesaTomadaFora(mesa, linhas); !motivo.isEmpty())
                            deixadas.insert(mesa, motivo);
                        continue;
                    }
                }
                Emite(lote);
                // A failure from here leaves the note: the next run closes the table with
                // this coupon before it issues any other.
                ConcluiVenda(lote.Venda, QStringLiteral("N"), true, lote.Usuario);
                try {
                    FechaMesaDoMapa(mesa, ultima, reserva, PreVendasDaNotaDoMapa(lote.Nota.Chave.value(0)), lote.Venda,
                                    reserva > 0 ? -1 : int(linhas.size()));
                } catch (const ELinhasCobradasFora& E) {
                    // Unclaimed (an older back office) and billed elsewhere while it printed:
                    // the coupon, the printer's last document, is undone.
                    qCWarning(lcLote).noquote() << E.Message();
                    CancelaCupomDaMesa(mesa, lote.Venda);
                    LiberaMesa(mesa);
                    deixadas.insert(mesa, QStringLiteral("   COBRADA EM OUTRO CAIXA: CUPOM %1 CANCELADO")
                                              .arg(lote.Venda.COO, 6, 10, QChar(u'0')));
                }
                DiarioImpressora::Esquece(DiarioImpressora::tnMesaDoMapa);
            } catch (const EImpressoraNaoConferida&) {
                // A printer the till may not print on (the check said why) opened nothing:
                // the table's note settled now (its claim given back), and the tables left
                // wait for the printer the till accepts, the refusal said once.
                qCWarning(lcLote) << "mesa" << mesa << "não emitida: impressora fiscal não conferida";
                DiarioImpressora::Acerta(DiarioImpressora::tnMesaDoMapa);
                break;
            } catch (const std::exception& E) {
                qCWarning(lcLote) << "mesa" << mesa << E.what();
                // Not issued (nothing left to follow on the printer): any till may sell it.
                if (!deixadas.contains(mesa) && !DiarioImpressora::Le(DiarioImpressora::tnMesaDoMapa))
                    LiberaMesa(mesa);
            }
        }
        DiarioImpressora::Acerta(DiarioImpressora::tnMesaDoMapa);
        LeMovimento();
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "EmiteMesasDoMapa" << E.what();
    }
    return deixadas;
}

QList<TMesaAberta> TPreVendaController::MesasAbertas()
{
    QList<TMesaAberta> r;
    {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q, QStringLiteral("select ID, ABERTURA, TOTAL from COMANDA_CABECALHO where STATUS = 'ABERTA' order by ID"));
        while (q.next())
            r << TMesaAberta{q.value(0).toInt(), Texto(q.value(1)), Moeda(q.value(2))};
    }
    // A table of the map: its lines' products and extras; it opened at its first line.
    QMap<int, TMesaAberta> mapa;
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select MESA, DATA, HORA_ABERT, HORA, TOTAL, ACRESCIMO from TBCOMANDA_DETALHE "
                              "where STATUS = 'A' order by MESA, ID"));
    while (q.next()) {
        const int numero = q.value(0).toInt();
        const bool primeira = !mapa.contains(numero);
        TMesaAberta& mesa = mapa[numero];
        if (primeira) {
            mesa.Id = numero;
            const QString hora = Texto(q.value(2)).trimmed().isEmpty() ? Texto(q.value(3)) : Texto(q.value(2));
            mesa.Abertura = (Texto(q.value(1)) + u' ' + hora.trimmed()).trimmed();
        }
        mesa.Total += Moeda(q.value(4)) + Moeda(q.value(5));
    }
    r << mapa.values();
    std::stable_sort(r.begin(), r.end(), [](const TMesaAberta& A, const TMesaAberta& B) { return A.Id < B.Id; });
    return r;
}

void TPreVendaController::EmiteMESASPendentes(const QList<TContaPendente>& Contas)
{
    gIdMovimentoAtual = MovimentoAberto();
    const QString uf = UfEmpresa();
    for (const TContaPendente& c : Contas) {
        TLote lote;
        lote.Venda.IdMovimento = gIdMovimentoAtual;
        lote.Venda.StatusVenda = QStringLiteral("F");
        lote.Venda.ValorVenda = c.Total;
        lote.Venda.ValorFinal = lote.Venda.ValorVenda;
        lote.Venda.TotalProdutos = lote.Venda.ValorVenda;
        lote.Venda.CupomFoiCancelado = QStringLiteral("N");
        lote.Itens = ItensDoDocumento(c.Id, c.Itens);
        lote.CupomMania = uf == u"RJ";
        lote.ParaibaLegal = uf == u"PB";
        lote.Restaurante = RestauranteDaConta(c);
        lote.Estorno = QStringLiteral("N");
        lote.ColunasImpressora = true;
        lote.Usuario = UsuarioDasContas();
        lote.PagamentoAoFechar = true;
        AnotaLote(lote, DiarioImpressora::tnConta, {c.Tipo, QString::number(c.IdEmpresa), QString::number(c.Id)});
        Emite(lote);
        // A failure here leaves the note: the next day end closes the account with this
        // coupon before it issues any other.
        FechaConta(c, lote.Venda);
        DiarioImpressora::Esquece(DiarioImpressora::tnConta);
    }
    LeMovimento();
}

// ---------------------------------------------------------------------------
// Pre-sales

namespace {

// The pre-sale "C" in the back office, unless it is no longer pending or another till
// holds it (a merged one stays "M").
void MarcaCancelada(int Id)
{
    const QSqlDatabase db = ConsultaBanco::Balcao();
    QSqlQuery q(db);
    Executa(q,
            "update PRE_VENDA_CABECALHO set SITUACAO = 'C' where ID = ? and coalesce(SITUACAO, '') not in ('E', 'M', 'C') "
            "and " + ReservaDocumento::DoTerminal(db, QStringLiteral("PRE_VENDA_CABECALHO")),
            {Id, ReservaDocumento::Terminal()});
}

// One pre-sale issued (with its customer) and cancelled, noted while its coupon is under
// way. The coupon sells what the pre-sale sells, its live items (a cancelled one is no part
// of its value), and is paid what the printer totals: a coupon the printer cannot close
// (paid less than its total) would stop this trace and every one after. One without live
// items has nothing to print: "C" without a coupon.
void EmiteECancelaUma(const TPreVendaCabecalhoVO& C, const QList<TPreVendaDetalheVO>& Itens, bool CupomMania)
{
    QList<TPreVendaDetalheVO> vivos;
    Currency valor;
    for (const TPreVendaDetalheVO& i : Itens)
        if (i.IdPreVenda == C.Id && i.Cancelado != u"S") {
            vivos << i;
            valor += Currency::FromDouble(i.ValorTotal);
        }
    if (vivos.isEmpty()) {
        qCWarning(lcLote) << "pré-venda" << C.Id << "sem itens a vender: nada emitido na impressora";
        MarcaCancelada(C.Id);
        MesclaEmCurso::Tira({C.Id});
        return;
    }
    TLote lote;
    TVendaCabecalhoVO& v = lote.Venda;
    v.IdMovimento = gIdMovimentoAtual;
    v.StatusVenda = QStringLiteral("C");
    v.ValorVenda = valor;
    v.ValorFinal = v.TotalProdutos = v.ValorVenda;
    v.IdPreVenda = C.Id;
    v.IdCliente = C.IdPessoa;
    v.NomeCliente = C.NomeDestinatario;
    v.CPFouCNPJCliente = C.CpfCnpjDestinatario;
    lote.Itens = ItensDoDocumento(C.Id, vivos);
    lote.PagaSubtotal = true;
    lote.RodapePreVenda = QString::number(C.Id).rightJustified(10, u'0') + QStringLiteral("\r\n");
    lote.CupomMania = CupomMania;
    lote.Estorno = QStringLiteral("S");
    lote.ColunasImpressora = true;
    lote.Usuario = gIdOperador;
    AnotaLote(lote, DiarioImpressora::tnPreVenda, {QString::number(C.Id)});
    Emite(lote);
    UECF::EcfCancelaCupom();
    CancelaPreVendaEmitida(C.Id, lote.Venda, lote.Vendidos);
    DiarioImpressora::Esquece(DiarioImpressora::tnPreVenda);
}

// Whether E is a failure the next try may not meet: the printer or its port did not
// answer, was busy or out of paper.
bool FalhaPassageira(const std::exception& E)
{
    return dynamic_cast<const EZIVoECFSemResposta*>(&E) || dynamic_cast<const EZIVoECFTimeOut*>(&E) ||
           dynamic_cast<const EZIVoECFOcupado*>(&E) || dynamic_cast<const EZIVoECFSemPapel*>(&E) ||
           dynamic_cast<const EZIVoECFNaoInicializado*>(&E) || dynamic_cast<const EZIVoDeviceErro*>(&E);
}

// A merged pre-sale whose trace the till gives up (Motivo): out of the note (its claim
// given back), said in the log and to the manager. A note that cannot be written is
// logged and tried again at the next start.
void DesisteDaMesclada(int Id, const QString& Motivo)
{
    try {
        MesclaEmCurso::Tira({Id});
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "pré-venda mesclada" << Id << "não tirada da anotação:" << E.what();
        return;
    }
    qCWarning(lcLote).noquote() << QStringLiteral("pré-venda mesclada %1 não emitida e cancelada na impressora (%2): "
                                                  "não será tentada de novo")
                                       .arg(Id)
                                       .arg(Motivo);
    Dialogs::Aviso(QStringLiteral("A Pré-Venda %1, mesclada, não pôde ser emitida e cancelada na impressora fiscal "
                                  "(%2) e não será tentada de novo: avise o gerente.")
                       .arg(Id)
                       .arg(Motivo));
}

// The pre-sales given, each issued and cancelled, after what a merge's trace a stop cut
// short left (MesclaEmCurso). Reserva: each one given is first taken for this till, and
// one another till holds or that is no longer pending is left alone. A printer the till
// may not print on (the check said why, once) stops them all: the coupon's note settled,
// the pre-sale taken for it given back, and the refusal raised.
void EmiteECancela(const QList<TPreVendaCabecalhoVO>& Cabecalhos, const QList<TPreVendaDetalheVO>& Itens, bool Reserva)
{
    DiarioImpressora::Acerta(DiarioImpressora::tnPreVenda);
    QList<TPreVendaCabecalhoVO> mescladas;
    QList<TPreVendaDetalheVO> itensMescladas;
    QList<int> dados;
    for (const TPreVendaCabecalhoVO& c : Cabecalhos)
        dados << c.Id;
    MesclaEmCurso::Pendentes(mescladas, itensMescladas, dados);
    if (gIdMovimentoAtual == 0)
        gIdMovimentoAtual = MovimentoAberto();
    const bool cupomMania = UfEmpresa() == u"RJ";
    // One a merge left that cannot be issued does not stop the others, once what its coupon
    // left is settled. This was its second try (the merge's own was the first): one the
    // printer or the till refuses (a product the till does not have, a value the printer
    // will not take) leaves the note, told to the manager, rather than be opened and
    // cancelled at every start; one the printer did not answer stays for the next.
    for (const TPreVendaCabecalhoVO& c : mescladas) {
        try {
            EmiteECancelaUma(c, itensMescladas, cupomMania);
        } catch (const EImpressoraNaoConferida&) {
            qCWarning(lcLote) << "pré-venda mesclada" << c.Id << "não emitida: impressora fiscal não conferida";
            DiarioImpressora::Acerta(DiarioImpressora::tnPreVenda);
            throw;
        } catch (const std::exception& E) {
            qCWarning(lcLote) << "pré-venda mesclada" << c.Id << "não emitida:" << E.what();
            DiarioImpressora::Acerta(DiarioImpressora::tnPreVenda);
            if (!FalhaPassageira(E))
                DesisteDaMesclada(c.Id, QString::fromUtf8(E.what()));
        }
    }
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        if (Reserva && !TPreVendaController::ReservaPreVenda(c.Id)) {
            qCInfo(lcLote) << "pré-venda" << c.Id << "não está pendente ou é de outro caixa";
            continue;
        }
        try {
            EmiteECancelaUma(c, Itens, cupomMania);
        } catch (const EImpressoraNaoConferida&) {
            // Nothing of it stored or printed: the pre-sale taken for it is given back.
            qCWarning(lcLote) << "pré-venda" << c.Id << "não emitida: impressora fiscal não conferida";
            if (Reserva)
                TPreVendaController::LiberaPreVenda(c.Id);
            DiarioImpressora::Acerta(DiarioImpressora::tnPreVenda);
            throw;
        }
    }
    LeMovimento();
}

// The pending pre-sales of the back office chosen by Filtro (one bound value), with
// their items.
void LePreVendas(const QString& Filtro, const QVariant& Valor, QList<TPreVendaCabecalhoVO>& Cabecalhos,
                 QList<TPreVendaDetalheVO>& Itens)
{
    QSqlQuery q(ConsultaBanco::Balcao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select ID, VALOR from PRE_VENDA_CABECALHO where ") + Filtro + QStringLiteral(" order by ID"),
            {Valor});
    while (q.next()) {
        TPreVendaCabecalhoVO c;
        c.Id = q.value(0).toInt();
        c.Valor = Numero(q.value(1));
        Cabecalhos << c;
    }
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        Executa(q,
                QStringLiteral("select ID_PRODUTO, ID_PRE_VENDA_CABECALHO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                               "CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST from "
                               "PRE_VENDA_DETALHE where ID_PRE_VENDA_CABECALHO = ? order by ID"),
                {c.Id});
        while (q.next())
            Itens << LeItem(q);
    }
}

}  // namespace

// The pre-sale whose coupon the printer cancelled after it was paid: "C", then its sale
// cancelled here (which leaves no claim on a pre-sale still pending).
void PreVendaLote::CancelaPreVendaEmitida(int Id, TVendaCabecalhoVO& Venda, QList<TVendaDetalheVO>& Itens)
{
    MarcaCancelada(Id);
    TVendaController::CancelaVenda(Venda, Itens);
    // A merged one's trace is done.
    MesclaEmCurso::Tira({Id});
}

void TPreVendaController::CancelaPreVendasPendentes(const QDate& DataMovimento)
{
    try {
        // A pre-sale a coupon of this till sold is closed, never cancelled as pending: the
        // closes the back office missed are done first, and what it still misses is left out.
        DocumentosVendidos::Conclui();
        QList<TPreVendaCabecalhoVO> cabecalhos;
        QList<TPreVendaDetalheVO> itens;
        LePreVendas(QStringLiteral("SITUACAO = 'P' and DATA_PV < ?"), DataMovimento, cabecalhos, itens);
        cabecalhos.removeIf([](const TPreVendaCabecalhoVO& C) { return DocumentosVendidos::CupomDaPreVenda(C.Id) != 0; });
        EmiteECancela(cabecalhos, itens, true);
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "CancelaPreVendasPendentes" << E.what();
    }
}

void TPreVendaController::CancelaPreVendasPendentes(const QList<TPreVendaCabecalhoVO>& Cabecalhos,
                                                    const QList<TPreVendaDetalheVO>& Itens)
{
    EmiteECancela(Cabecalhos, Itens, false);
}

void TPreVendaController::CancelaPreVendasPendentes(int Id)
{
    try {
        QList<TPreVendaCabecalhoVO> cabecalhos;
        QList<TPreVendaDetalheVO> itens;
        LePreVendas(QStringLiteral("ID = ?"), Id, cabecalhos, itens);
        if (cabecalhos.isEmpty())
            return;
        if (FCaixa)
            FCaixa->FechaMenuOperacoes();
        EmiteECancela(cabecalhos, itens, true);
    } catch (const std::exception& E) {
        qCWarning(lcLote) << "CancelaPreVendasPendentes" << Id << E.what();
    }
}

// ---------------------------------------------------------------------------
// Fuel

namespace {

// One fuel coupon: the tank's product at the quantity and price the fueling is charged,
// with the item's own discount or surcharge (the printer's item total its value), its
// value on every total of the header, paid by the printer's subtotal; its payment row
// stored with the fueling's booking. Like every batch coupon it belongs to the open
// movement (the day end's, closed just before, when none is open), whose operator is the
// coupon's, and its payment row carries the printer row's columns and the operator.
TLote LoteCombustivel(const TCobrancaAbastecimento& Cobranca)
{
    TLote lote;
    lote.Venda.IdMovimento = MovimentoAberto();
    lote.Venda.StatusVenda = QStringLiteral("F");
    lote.Venda.CupomFoiCancelado = QStringLiteral("N");
    lote.Venda.ValorVenda = Cobranca.Valor;
    lote.Venda.ValorFinal = lote.Venda.TotalProdutos = Cobranca.Valor;
    TItemLote i;
    i.IdProduto = Cobranca.IdProduto;
    i.Quantidade = Cobranca.Quantidade;
    i.ValorUnitario = Cobranca.Preco;
    i.ValorTotal = Cobranca.Valor;
    i.Desconto = Cobranca.Desconto;
    i.Acrescimo = Cobranca.Acrescimo;
    i.DoProduto = true;
    lote.Itens << i;
    lote.AtualizaCabecalho = true;
    lote.PagaSubtotal = true;
    lote.Estorno = QStringLiteral("N");
    lote.ColunasImpressora = true;
    lote.Usuario = UsuarioDasContas();
    lote.PagamentoAoFechar = true;
    return lote;
}

QString DataECF() { return FDataModule->ZIVoECF->DataHora().toString(QStringLiteral("dd/MM/yyyy")); }
QString HoraECF() { return FDataModule->ZIVoECF->DataHora().toString(QStringLiteral("hh:mm:ss")); }

// A fuel coupon the printer closed, followed in one transaction with its payment row:
// Livro books the fueling (or the loss) it sold, then the sale is closed as sold (not
// cancelled, its hash over what it holds) and left to the back office.
void FechaCupomCombustivel(const TVendaCabecalhoVO& Venda, const std::function<void()>& Livro)
{
    ConsultaBanco::TTransacao t(ConsultaBanco::Local());
    InserePagamento(Venda, QStringLiteral("N"), true, UsuarioDasContas());
    Livro();
    // The item's and the coupon's taxes, as the sale screen stores its own.
    TVendaCabecalhoVO impostos = Venda;
    if (!TVendaController::CalculaImpostos(impostos, true))
        throw Exception(QStringLiteral("Não foi possível calcular os impostos da venda %1").arg(Venda.Id));
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("update ECF_VENDA_CABECALHO set BASE_ICMS = ?, ICMS = ?, ICMS_OUTRAS = ?, ICMS_ISENTO = ?, "
                           "ICMS_NAO_TRIBUTADO = ?, ICMS_SUBSTITUICAO = ?, ISSQN = ?, INTEGRADOR = 'N', "
                           "HASH_INCREMENTO = -1 where ID = ?"),
            {impostos.BaseICMS.ToString(), impostos.ICMS.ToString(), impostos.ICMSOutras.ToString(),
             impostos.IcmsIsento.ToString(), impostos.IcmsNaoTributado.ToString(), impostos.IcmsSubstituicao.ToString(),
             impostos.ISSQN.ToString(), Venda.Id});
    TVendaController::GravaCupomFechado(ConsultaBanco::Local(), Venda.Id);
    t.Confirma();
}

// A fueling a stop left between its claim and its booking on the sale screen, and the
// journal's notes of the fueling and of the loss being issued, settled.
void ConcluiAbastecimentoEmCurso()
{
    TAbastecimentoController::ConcluiAbastecimentoNaVenda();
    DiarioImpressora::Acerta(DiarioImpressora::tnAbastecimento);
    DiarioImpressora::Acerta(DiarioImpressora::tnPerda);
}

}  // namespace

// The fueling Id sold by the coupon of Venda: booked on its tank (the tank's stock
// lowered) and nozzle (its period's volume too), the coupon's data, "Cupom Emitido". A
// fueling this till no longer holds is left as it is (the coupon's sale still stored).
void PreVendaLote::FechaAbastecimento(int Id, const TVendaCabecalhoVO& Venda)
{
    FechaCupomCombustivel(Venda, [&] {
        if (!TAbastecimentoController::ReservadoParaEsteCaixa(Id)) {
            qCWarning(lcLote) << "abastecimento" << Id << "do cupom" << Venda.COO << "não estava reservado para este caixa";
            return;
        }
        TAbastecimentoController::populadadoscupom(Id);
        TAbastecimentoController::GravaMovimentoTanqueid(Id);
        TAbastecimentoController::AtualizaAbastecimento(Id, DataECF(), HoraECF(), Venda.COO,
                                                        FDataModule->ZIVoECF->NumSerie());
        TAbastecimentoController::AtualizaStatusid(Id, 1);
    });
    TAbastecimentoController::PublicaCuponsNoPosto();
}

// The loss of nozzle id IdBico sold by the coupon of Venda: the nozzle's volume, the loss
// recorded as a fueling of that coupon, with the meters it was charged between and the
// nozzle's tank, pump and nozzle numbers, and booked on the tank.
void PreVendaLote::FechaPerda(int IdBico, const QString& Medida, const TVendaCabecalhoVO& Venda)
{
    const QStringList medida = Medida.split(u'|');
    const double volume = medida[0].toDouble();
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select NUMERO_BICO, PRECO_BICO from BICO where ID = ?"), {IdBico});
    if (!q.next())
        throw Exception(QStringLiteral("Bico %1 não encontrado").arg(IdBico));
    const int numeroBico = q.value(0).toInt();
    const Currency preco = Moeda(q.value(1));
    FechaCupomCombustivel(Venda, [&] {
        TAbastecimentoController::atualizabaseBico(numeroBico, volume);
        int id = 0;
        TAbastecimentoController::GravaAbastecimentoPerda(QString::number(IdBico), Hoje().toString(QStringLiteral("dd/MM/yyyy")),
                                                          Agora().toString(QStringLiteral("hh:mm:ss")), volume, preco,
                                                          Venda.ValorVenda, 0, 0, QStringLiteral("Perda"), &id);
        if (medida.size() == 3)
            TAbastecimentoController::EncerrantesDaPerda(id, medida[1].toDouble(), medida[2].toDouble());
        TAbastecimentoController::AtualizaStatusid(id, 1);
        TAbastecimentoController::AtualizaAbastecimento(id, DataECF(), HoraECF(), Venda.COO,
                                                        FDataModule->ZIVoECF->NumSerie());
        TAbastecimentoController::GravaMovimentoTanqueidPerda(id);
    });
    TAbastecimentoController::PublicaCuponsNoPosto();
}

void TPreVendaController::EmiteABAPendentes()
{
    ConcluiAbastecimentoEmCurso();
    DiarioImpressora::Acerta(DiarioImpressora::tnPerdaReservada);
    // The fuelings another till of the station holds are not this till's to issue. A
    // till that cannot tell which those are cannot tell a loss either.
    const bool postoConhecido = TAbastecimentoController::AcertaReservasDoPosto();
    // Each fueling on a coupon of its own, as the pump charged it. One the till cannot
    // sell is set aside (listed for the manager) and one the printer refuses too: no
    // fueling stops the others nor the day's end.
    for (const TCobrancaAbastecimento& a : TAbastecimentoController::SeparaRecusados()) {
        if (!a.Motivo.isEmpty())
            continue;
        try {
            // Noted before it is claimed: a stop in between finds the claim to give back.
            TLote lote = LoteCombustivel(a);
            AnotaLote(lote, DiarioImpressora::tnAbastecimento, {QString::number(a.Id)});
            QString recusa;
            if (!TAbastecimentoController::ReservaAbastecimento(a.Id, &recusa)) {
                DiarioImpressora::Esquece(DiarioImpressora::tnAbastecimento);
                if (!recusa.isEmpty())
                    qCWarning(lcLote).noquote() << recusa;
                continue;
            }
            Emite(lote);
            FechaAbastecimento(a.Id, lote.Venda);
            DiarioImpressora::Esquece(DiarioImpressora::tnAbastecimento);
        } catch (const EImpressoraNaoConferida&) {
            // A printer the till may not print on (the check said why) opened nothing:
            // the fueling is given back, the others and the loss check wait for the
            // printer the till accepts.
            qCWarning(lcLote) << "abastecimento" << a.Id << "não emitido: impressora fiscal não conferida";
            ConcluiAbastecimentoEmCurso();
            throw;
        } catch (...) {
            const QString erro = TAplicacao::MensagemDe(std::current_exception());
            qCWarning(lcLote).noquote() << "abastecimento" << a.Id << "não emitido:" << erro;
            try {
                ConcluiAbastecimentoEmCurso();
                TAbastecimentoController::PoeDeLado(a.Id, QStringLiteral("Recusado pela impressora: ") + erro);
            } catch (...) {
                qCWarning(lcLote).noquote() << "abastecimento" << a.Id << TAplicacao::MensagemDe(std::current_exception());
            }
            // A coupon whose fate the printer cannot tell now keeps its note (and its
            // fueling's claim) for the next run: the others wait with it.
            if (DiarioImpressora::Pendentes().contains(DiarioImpressora::tnAbastecimento))
                break;
        }
    }
    if (gEmIntervencao == u"S")
        return;
    LeMovimento();
    TAbastecimentoController::ApuraPerdas(postoConhecido);
}

void TPreVendaController::EmiteCupomPerda(int id_bico, double volume, double EncerranteInicial, double EncerranteFinal)
{
    ConcluiAbastecimentoEmCurso();
    struct TBico {
        int IdProduto;
        Currency Preco;
    };
    QList<TBico> bicos;
    {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select T.ID_PRODUTO, B.PRECO_BICO from BICO B "
                               "join TANQUE T on T.ID = B.ID_TANQUE join PRODUTO P on P.ID = T.ID_PRODUTO "
                               "join BOMBA M on M.ID = B.ID_BOMBA where B.ID = ?"),
                {id_bico});
        while (q.next())
            bicos << TBico{q.value(0).toInt(), Moeda(q.value(1))};
    }
    const TRegraTotalItem regra = TAbastecimentoController::RegraDaImpressora();
    for (const TBico& b : bicos) {
        // The value the printer makes of the loss: the coupon's and the sale's are one.
        const double quantidade = ArredondaDecimais(volume, regra.DecimaisQtd, raMeioPar);
        if (quantidade <= 0)
            continue;
        TCobrancaAbastecimento perda;
        perda.IdProduto = b.IdProduto;
        perda.Quantidade = quantidade;
        perda.Preco = b.Preco;
        perda.Valor = TAbastecimentoController::TotalDoItem(quantidade, b.Preco, regra);
        // The open movement (a loss found at day end belongs to the day's movement).
        TLote lote = LoteCombustivel(perda);
        // The litres and, when known, the meters they were charged between.
        QString medida = QString::number(volume, 'g', 17);
        if (EncerranteFinal > 0)
            medida += u'|' + QString::number(EncerranteInicial, 'f', 3) + u'|' + QString::number(EncerranteFinal, 'f', 3);
        AnotaLote(lote, DiarioImpressora::tnPerda, {QString::number(id_bico), medida});
        Emite(lote);
        FechaPerda(id_bico, medida, lote.Venda);
        DiarioImpressora::Esquece(DiarioImpressora::tnPerda);
    }
    LeMovimento();
}
