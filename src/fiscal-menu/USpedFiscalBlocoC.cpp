// Block C of the SPED Fiscal file: the till's NFC-e, the back office's NF-e, the
// manual consumer invoices and the fiscal printers' days with their coupons.
#include "Biblioteca.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "LeituraFiscal.h"
#include "NFeController.h"
#include "NotaFiscalController.h"
#include "RegistroRController.h"
#include "SpedFiscalController.h"
#include "UDataModule.h"
#include "USpedFiscal.h"
#include "USpedFiscalComum.h"
#include "sped/ZIVoSpedFiscal.h"

#include <QMap>
#include <algorithm>

namespace USpedFiscal {

namespace {

using LeituraFiscal::TCampos;

QDateTime InicioDoDia(const QDate& Dia) { return QDateTime(Dia, QTime(0, 0)); }
QDateTime InicioDoDia(const QString& Texto) { return InicioDoDia(StrToDate(Texto)); }
// A "yyyy-mm-dd" date of the registers as a short date.
QString DataCurta(const QString& Iso) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Biblioteca::DataIsoParaData(Iso)); }

enum { PerfilA = 0, PerfilB = 1, PerfilC = 2 };

void ComDados(TBloco_C& Bloco) { Bloco.RegistroC001().IND_MOV = imComDados; }

// The records made so far go to the file, ahead of block 0, which lists the units and
// items they name: the block is held a part at a time, never whole. Called where the
// records made are complete (no child of them is still to come).
void Adianta() { Sped().AdiantaBloco_C(); }

// Issued NFC-e (STATUS_VENDA "E") of the period: C100 of model 65 with one C190.
// The ICMS is the items' VALOR_TOTAL x TAXA_ICMS / 100, each rounded to cents.
void GerarNFCe(TBloco_C& Bloco)
{
    const TEstadoSped& e = Estado();
    const QVariantList periodo{StrToDate(e.DataIni), StrToDate(e.DataFim)};
    QMap<int, Currency> icms;
    LeituraFiscal::Todos<int>(ConsultaBanco::Local(),
                              QStringLiteral("select D.ID_NFCE_CABECALHO, D.VALOR_TOTAL, D.TAXA_ICMS from nfce_detalhe D "
                                             "join nfce_cabecalho C on C.ID = D.ID_NFCE_CABECALHO "
                                             "where C.STATUS_VENDA = 'E' and C.DATA_VENDA between ? and ?"),
                              periodo, [&icms](const TCampos& c) {
                                  const Currency item = c.Moeda("VALOR_TOTAL") * c.Numero("TAXA_ICMS") / qint64(100);
                                  icms[c.Inteiro("ID_NFCE_CABECALHO")] += ArredondaDecimais(item, 2, raABNT);
                                  return 0;
                              });
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select ID, CHAVE_ACESSO, DATA_VENDA, VALOR_VENDA, VALOR_BASE from nfce_cabecalho "
                       "where STATUS_VENDA = 'E' and DATA_VENDA between ? and ? order by ID"),
        periodo, [&Bloco, &icms](const TCampos& c) {
            const int id = c.Inteiro("ID");
            const Currency valor = c.Moeda("VALOR_VENDA");
            const Currency base = c.Moeda("VALOR_BASE");
            const Currency imposto = icms.value(id);
            TRegistroC100& r = Bloco.RegistroC100New();
            ComDados(Bloco);
            r.IND_OPER = tpSaidaPrestacao;
            r.IND_EMIT = edEmissaoPropria;
            r.COD_MOD = QStringLiteral("65");
            r.COD_SIT = sdRegular;
            r.SER = QStringLiteral("01");
            r.NUM_DOC = QString::number(id);
            r.CHV_NFE = c.Texto("CHAVE_ACESSO");
            r.DT_DOC = InicioDoDia(c.Campo("DATA_VENDA").toDate());
            r.DT_E_S = r.DT_DOC;
            r.VL_DOC = valor;
            r.IND_PGTO = tpVista;
            r.VL_MERC = valor;
            r.IND_FRT = tfSemCobrancaFrete;
            r.VL_BC_ICMS = base;
            r.VL_ICMS = imposto;
            TRegistroC190& t = Bloco.RegistroC190New();
            t.CST_ICMS = QStringLiteral("000");
            t.CFOP = QStringLiteral("5102");
            t.ALIQ_ICMS = base == Currency()
                              ? Currency()
                              : Moeda(ArredondaDecimais(imposto.ToDouble() * 100 / base.ToDouble(), 2, raABNT));
            t.VL_OPR = valor;
            t.VL_BC_ICMS = base;
            t.VL_ICMS = imposto;
            Debito(r.DT_DOC, t.VL_ICMS);
            if (Bloco.RegistroC001().RegistroC100.Count() >= 1000)
                Adianta();
            return 0;
        });
}

// The back office's NF-e: C100 with the C190 of its tax groups. The coupons an NF-e
// refers to are not reported (their C114 would need a C110 this file has no text for).
void GerarNFe(TBloco_C& Bloco, QList<TNfeCabecalhoVO> Notas)
{
    std::sort(Notas.begin(), Notas.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    for (const TNfeCabecalhoVO& n : Notas) {
        TRegistroC100& r = Bloco.RegistroC100New();
        ComDados(Bloco);
        r.IND_OPER = tpSaidaPrestacao;
        r.IND_EMIT = edEmissaoPropria;
        r.COD_MOD = n.CodigoModelo;
        r.SER = n.Serie;
        r.NUM_DOC = n.Numero;
        r.CHV_NFE = n.ChaveAcesso;
        // A cancelled NF-e is reported by its number and key only: no participant,
        // dates, amounts or tax groups.
        if (n.SituacaoNota.trimmed() == u"C") {
            r.COD_SIT = sdCancelado;
            continue;
        }
        r.COD_PART = QString::number(n.IdCliente);
        r.COD_SIT = sdRegular;
        r.DT_DOC = InicioDoDia(n.DataEmissao);
        r.DT_E_S = InicioDoDia(n.DataEntradaSaida);
        r.VL_DOC = Moeda(n.ValorTotal);
        r.IND_PGTO = tpSemPagamento;
        r.VL_DESC = Moeda(n.ValorDesconto);
        r.VL_MERC = Moeda(n.ValorTotalProdutos);
        r.IND_FRT = tfSemCobrancaFrete;
        r.VL_FRT = Moeda(n.ValorFrete);
        r.VL_SEG = Moeda(n.ValorSeguro);
        r.VL_OUT_DA = Moeda(n.ValorDespesasAcessorias);
        r.VL_BC_ICMS = Moeda(n.BaseCalculoIcms);
        r.VL_ICMS = Moeda(n.ValorIcms);
        r.VL_BC_ICMS_ST = Moeda(n.BaseCalculoIcmsSt);
        r.VL_ICMS_ST = Moeda(n.ValorIcmsSt);
        r.VL_IPI = Moeda(n.ValorIpi);
        r.VL_PIS = Moeda(n.ValorPis);
        r.VL_COFINS = Moeda(n.ValorCofins);
        if (!FDataModule->ConectaBalcao())
            continue;
        const auto grupos = TNFeController::NfeAnaliticoSPED(QString::number(n.Id));
        if (!grupos)
            continue;
        for (const TNfeDetalheVO& g : *grupos) {
            TRegistroC190& t = Bloco.RegistroC190New();
            t.CST_ICMS = g.CstA;
            t.CFOP = QString::number(g.Cfop);
            t.ALIQ_ICMS = Moeda(g.AliquotaIcms);
            t.VL_OPR = Moeda(g.ValorTotal);
            t.VL_BC_ICMS = Moeda(g.BaseCalculoIcms);
            t.VL_ICMS = Moeda(g.ValorIcms);
            t.VL_BC_ICMS_ST = Moeda(g.BaseCalculoIcmsSt);
            t.VL_ICMS_ST = Moeda(g.ValorIcmsSt);
            t.VL_RED_BC = Moeda(g.ValNaoTributadoBaseIcms);
            t.VL_IPI = Moeda(g.ValorIpi);
            Debito(r.DT_DOC, t.VL_ICMS, t.VL_ICMS_ST);
        }
    }
}

template <class R>
void CopiaC390(R& r, const TSpedFiscalC390VO& g)
{
    r.CST_ICMS = g.CST;
    r.CFOP = QString::number(g.CFOP);
    r.ALIQ_ICMS = Moeda(g.TaxaICMS);
    r.VL_OPR = Moeda(g.SomaValor);
    r.VL_BC_ICMS = Moeda(g.SomaBaseICMS);
    r.VL_ICMS = Moeda(g.SomaICMS);
    r.VL_RED_BC = Moeda(g.SomaICMSOutras);
}

// Profile A: each manual invoice as C350 with its items (C370) and tax groups (C390).
void GerarNotasPerfilA(TBloco_C& Bloco, const QList<TNotaFiscalCabecalhoVO>& Notas)
{
    for (const TNotaFiscalCabecalhoVO& n : Notas) {
        TRegistroC350& r = Bloco.RegistroC350New();
        ComDados(Bloco);
        r.SER = n.Serie;
        r.SUB_SER = n.Subserie;
        r.NUM_DOC = n.Numero;
        r.DT_DOC = InicioDoDia(n.DataEmissao);
        r.CNPJ_CPF = n.CpfCnpjCliente;
        r.VL_MERC = Moeda(n.TotalProdutos);
        r.VL_DOC = Moeda(n.TotalNf);
        r.VL_DESC = Moeda(n.Desconto);
        r.VL_PIS = Moeda(n.Pis);
        r.VL_COFINS = Moeda(n.Cofins);
        LeituraFiscal::Todos<int>(
            ConsultaBanco::Local(),
            QStringLiteral("select ITEM, ID_PRODUTO, QUANTIDADE, ID_UNIDADE_PRODUTO, VALOR_TOTAL, DESCONTO from VIEW_C370 "
                           "where ID_NF_CABECALHO = ? order by ITEM"),
            {n.Id}, [&Bloco](const TCampos& c) {
                TRegistroC370& i = Bloco.RegistroC370New();
                i.NUM_ITEM = c.Texto("ITEM");
                i.COD_ITEM = c.Texto("ID_PRODUTO");
                i.QTD = c.Numero("QUANTIDADE");
                i.UNID = c.Texto("ID_UNIDADE_PRODUTO");
                i.VL_ITEM = c.Moeda("VALOR_TOTAL");
                i.VL_DESC = c.Moeda("DESCONTO");
                Cita(i.COD_ITEM, i.UNID);
                return 0;
            });
        for (const TSpedFiscalC390VO& g : TSpedFiscalController::TabelaC390(n.Id)) {
            TRegistroC390& t = Bloco.RegistroC390New();
            CopiaC390(t, g);
            Debito(r.DT_DOC, t.VL_ICMS);
        }
    }
}

// Profile B: each manual invoice as C300 with its tax groups (C320); the period's
// items per product (C321) under the last C320 made, none without a C320.
void GerarNotasPerfilB(TBloco_C& Bloco, const QList<TNotaFiscalCabecalhoVO>& Notas)
{
    TRegistroC320* ultimo = nullptr;
    for (const TNotaFiscalCabecalhoVO& n : Notas) {
        TRegistroC300& r = Bloco.RegistroC300New();
        ComDados(Bloco);
        r.COD_MOD = QStringLiteral("02");
        r.SER = n.Serie;
        r.SUB = n.Subserie;
        r.DT_DOC = InicioDoDia(n.DataEmissao);
        r.VL_DOC = Moeda(n.TotalNf);
        r.VL_PIS = Moeda(n.Pis);
        r.VL_COFINS = Moeda(n.Cofins);
        for (const TSpedFiscalC390VO& g : TSpedFiscalController::TabelaC390(n.Id)) {
            TRegistroC320& t = Bloco.RegistroC320New();
            CopiaC390(t, g);
            Debito(r.DT_DOC, t.VL_ICMS);
            ultimo = &t;
        }
    }
    if (!ultimo)
        return;
    const TEstadoSped& e = Estado();
    for (const TSpedFiscalC321VO& p : TSpedFiscalController::TabelaC321(e.DataIni, e.DataFim)) {
        TRegistroC321& r = ultimo->RegistroC321.New();
        r.COD_ITEM = QString::number(p.IdProduto);
        r.QTD = p.SomaQuantidade;
        r.UNID = QString::number(p.IdUnidade);
        Cita(r.COD_ITEM, r.UNID);
        r.VL_ITEM = Moeda(p.SomaValor);
        r.VL_DESC = Moeda(p.SomaDesconto);
        r.VL_BC_ICMS = Moeda(p.SomaBaseICMS);
        r.VL_ICMS = Moeda(p.SomaICMS);
        r.VL_PIS = Moeda(p.SomaPIS);
        r.VL_COFINS = Moeda(p.SomaCOFINS);
    }
}

// Profile A: the coupons of a printer's day (C460) with their items (C470); answers the
// day's item groups summed from the items read (nothing when the day's coupons could not
// be listed).
std::optional<QList<TSpedFiscalC490VO>> GerarCupons(TBloco_C& Bloco, const QString& Dia, int IdImpressora,
                                                    QHash<int, int>& Unidades)
{
    FDataModule->QUEM = QStringLiteral("Sped");
    const auto cupons = TRegistroRController::TabelaR04(Dia, Dia, IdImpressora);
    if (!cupons)
        return std::nullopt;
    // The day's items in one select, per coupon.
    const TSpedFiscalController::TItensDoDia itensDoDia = TSpedFiscalController::ItensDoDia(Dia, IdImpressora, Unidades);
    for (const TR04VO& c : *cupons) {
        TRegistroC460& r = Bloco.RegistroC460New();
        r.COD_MOD = QStringLiteral("2D");
        r.NUM_DOC = QString::number(c.COO);
        if (c.Cancelado == u"S") {
            r.COD_SIT = sdCancelado;
            continue;
        }
        r.COD_SIT = sdRegular;
        r.DT_DOC = InicioDoDia(c.DataEmissao);
        r.VL_DOC = c.ValorLiquido;  // the coupon's value, its discount and surcharge in it
        r.VL_PIS = c.PIS;
        r.VL_COFINS = c.COFINS;
        r.CPF_CNPJ = c.CPFCNPJ;
        r.NOM_ADQ = c.Cliente;
        bool primeiro = true;
        for (const TSpedFiscalC470VO& i : itensDoDia.Itens.value(c.Id)) {
            TRegistroC470& t = Bloco.registroC470New();
            t.COD_ITEM = QString::number(i.IdProduto);
            t.QTD = i.Quantidade;
            t.UNID = QString::number(i.IdUnidade);
            t.VL_ITEM = primeiro ? i.TotalItem - c.Desconto + c.Acrescimo : i.TotalItem;
            primeiro = false;
            t.CST_ICMS = i.CST;
            t.CFOP = QString::number(i.CFOP);
            t.ALIQ_ICMS = Moeda(i.TaxaICMS);
            t.VL_PIS = i.PIS;
            t.VL_COFINS = i.COFINS;
            Cita(t.COD_ITEM, t.UNID);
        }
    }
    return itensDoDia.Grupos;
}

// Every profile: per printer with Reduções Z in the period one C400, per Z one
// C405 with its partial totalisers (C420, in profile B with their products C425),
// in profile A its coupons, and its tax groups (C490).
void GerarImpressoras(TBloco_C& Bloco, int Perfil)
{
    const TEstadoSped& e = Estado();
    const auto impressoras = TImpressoraController::TabelaImpressora();
    if (!impressoras)
        return;
    QHash<int, int> unidades;  // of the products of the coupons' items, looked up once
    for (const TImpressoraVO& imp : *impressoras) {
        const auto reducoes = TRegistroRController::TabelaR02(e.DataIni, e.DataFim, imp.Id);
        if (!reducoes || reducoes->isEmpty())
            continue;
        // Profile A reads each day's items, and sums the day's item groups from them;
        // the other profiles read the groups of the period in one select.
        const QMap<QDate, QList<TSpedFiscalC490VO>> gruposPorDia =
            Perfil == PerfilA ? QMap<QDate, QList<TSpedFiscalC490VO>>()
                              : TSpedFiscalController::TabelaC490Periodo(e.DataIni, e.DataFim, imp.Id);
        TRegistroC400& c400 = Bloco.RegistroC400New();
        c400.COD_MOD = imp.ModeloDocumentoFiscal;
        c400.ECF_MOD = imp.Modelo;
        c400.ECF_FAB = imp.Serie;
        c400.ECF_CX = QString::number(imp.Numero);
        for (const TR02VO& z : *reducoes) {
            const QString dia = DataCurta(z.DataMovimento);
            TRegistroC405& c405 = Bloco.RegistroC405New();
            ComDados(Bloco);
            c405.DT_DOC = InicioDoDia(Biblioteca::DataIsoParaData(z.DataMovimento));
            c405.CRO = z.CRO;
            c405.CRZ = z.CRZ;
            c405.NUM_COO_FIN = z.COO;
            c405.GT_FIN = z.GrandeTotal;
            c405.VL_BRT = z.VendaBruta;
            const auto totais = TRegistroRController::TabelaR03(z.Id);
            if (totais)
                for (const TR03VO& t : *totais) {
                    TRegistroC420& c420 = Bloco.RegistroC420New();
                    QString codigo = t.TotalizadorParcial;
                    if (codigo.size() == 8)
                        codigo.remove(0, 1);
                    c420.COD_TOT_PAR = codigo;
                    c420.VLR_ACUM_TOT = t.ValorAcumulado;
                    c420.NR_TOT = codigo.trimmed().size() == 7 ? codigo.left(2).toInt() : 0;
                    if (Perfil != PerfilB)
                        continue;
                    for (const TSpedFiscalC425VO& p :
                         TSpedFiscalController::TabelaC425(dia, dia, imp.Id, t.TotalizadorParcial)) {
                        TRegistroC425& c425 = Bloco.RegistroC425New();
                        c425.COD_ITEM = QString::number(p.IdProduto);
                        c425.UNID = QString::number(p.IdUnidade);
                        c425.QTD = p.SomaQuantidade;
                        c425.VL_ITEM = Moeda(p.SomaValor);
                        c425.VL_PIS = Moeda(p.SomaPIS);
                        c425.VL_COFINS = Moeda(p.SomaCOFINS);
                        Cita(c425.COD_ITEM, c425.UNID);
                    }
                }
            QList<TSpedFiscalC490VO> itens;
            if (Perfil == PerfilA) {
                const std::optional<QList<TSpedFiscalC490VO>> lidos = GerarCupons(Bloco, dia, imp.Id, unidades);
                if (lidos)
                    itens = *lidos;
                else if (!z.Reconstruida)
                    itens = TSpedFiscalController::TabelaC490(dia, dia, imp.Id);
            } else {
                itens = gruposPorDia.value(Biblioteca::DataIsoParaData(z.DataMovimento));
            }
            // The Z's rate totals, split as the day's items are (a Z rebuilt from the
            // printer's memory has lost its day's items, not its totals).
            const QList<TSpedFiscalC490VO> grupos = TSpedFiscalController::GruposC490(
                totais.value_or(QList<TR03VO>()), z.Reconstruida ? QList<TSpedFiscalC490VO>() : itens);
            for (const TSpedFiscalC490VO& g : grupos) {
                TRegistroC490& c490 = Bloco.RegistroC490New();
                c490.CST_ICMS = g.CST;
                c490.CFOP = QString::number(g.CFOP);
                c490.ALIQ_ICMS = Moeda(g.TaxaICMS);
                c490.VL_OPR = Moeda(g.SomaValor);
                c490.VL_BC_ICMS = Moeda(g.SomaBaseICMS);
                c490.VL_ICMS = Moeda(g.SomaICMS);
                Debito(c405.DT_DOC, c490.VL_ICMS);
            }
            Adianta();
        }
    }
}

}  // namespace

void GerarBlocoC()
{
    TBloco_C& bloco = Sped().Bloco_C();
    const TEstadoSped& e = Estado();
    bloco.RegistroC001New().IND_MOV = imSemDados;
    const auto notas = TNotaFiscalController::ConsultaNFCabecalhoSPED(e.DataIni, e.DataFim);
    std::optional<QList<TNfeCabecalhoVO>> nfe;
    if (FDataModule->ConectaBalcao())
        nfe = TNFeController::NfeSPED(e.DataIni, e.DataFim);
    const int perfil = e.PerfilApresentacao;
    if (perfil == PerfilA) {
        GerarNFCe(bloco);
        if (nfe)
            GerarNFe(bloco, *nfe);
        if (notas)
            GerarNotasPerfilA(bloco, *notas);
    } else if (perfil == PerfilB && notas) {
        GerarNotasPerfilB(bloco, *notas);
    }
    Adianta();
    GerarImpressoras(bloco, perfil);
}

}  // namespace USpedFiscal
