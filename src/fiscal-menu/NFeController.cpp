/*
 * Reads NF-e headers, their items, item totals per tax group and linked coupons from the
 * back-office database into value objects. The four readers go through LeNotas, which runs a count
 * first and the select only when the count is not 0. NfeSPED picks notes by date; the others take
 * the Id of one note and filter on ID_NFE_CABECALHO. Dates and id texts are converted before the
 * first query, so bad input raises instead of looking like an empty result.
 */
#include "NFeController.h"

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "LeituraFiscal.h"


namespace {

using LeituraFiscal::TCampos;

// Drops the row total that Contando hands to its builder, as no reader here needs it. Contagem and
// Selecao are run with the same Valores, so both must have the same markers in the same order.
template <typename T, typename F>
std::optional<QList<T>> LeNotas(const QString& Contagem, const QString& Selecao, const QVariantList& Valores, F Monta)
{
    return LeituraFiscal::Contando<T>(ConsultaBanco::Balcao(), Contagem, Selecao, Valores,
                                      [&Monta](const TCampos& c, int) { return Monta(c); });
}

// Accepts blanks around the number: " 12 " gives 12. An empty text, "12a", "1.5" or a number too
// large for an int raises, and the message quotes the text as it was passed, blanks included.
int IdNota(const QString& Texto)
{
    bool ok = false;
    const int id = Texto.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Texto));
    return id;
}


}  // namespace

std::optional<QList<TNfeCabecalhoVO>> TNFeController::NfeSPED(const QString& pDataInicial, const QString& pDataFinal)
{
    // Converted outside LeNotas, so a bad date raises before the count runs.
    const QVariantList datas{StrToDate(pDataInicial), StrToDate(pDataFinal)};
    // One filter text serves the count and the select, so both look at the same rows; between
    // includes both limits.
    const QString filtro = QStringLiteral(" from nfe_cabecalho where DATA_EMISSAO between ? and ?");
    // The select has no order by, so callers must not rely on the order of the notes.
    return LeNotas<TNfeCabecalhoVO>(
        QStringLiteral("select count(*)") + filtro,
        QStringLiteral("select ID, NATUREZA_OPERACAO, TIPO_OPERACAO, ID_CLIENTE, CODIGO_MODELO, SITUACAO_NOTA, SERIE, NUMERO, "
                       "CHAVE_NFE, DATA_EMISSAO, DATA_ENTRADA_SAIDA, VALOR_TOTAL, INDICADOR_FORMA_PAGAMENTO, VALOR_DESCONTO, "
                       "VALOR_TOTAL_PRODUTOS, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESAS_ACESSORIAS, BASE_CALCULO_ICMS, "
                       "VALOR_ICMS, BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, VALOR_IPI, VALOR_PIS, VALOR_COFINS, CHAVE_ACESSO") +
            filtro,
        datas, [](const TCampos& c) {
            TNfeCabecalhoVO r;
            r.Id = c.Inteiro("ID");
            r.NaturezaOperacao = c.Texto("NATUREZA_OPERACAO");
            r.TipoOperacao = c.Texto("TIPO_OPERACAO");
            r.IdCliente = c.Inteiro("ID_CLIENTE");
            r.CodigoModelo = c.Texto("CODIGO_MODELO");
            r.SituacaoNota = c.Texto("SITUACAO_NOTA");
            r.Serie = c.Texto("SERIE");
            r.Numero = c.Texto("NUMERO");
            r.ChaveAcesso = c.Texto("CHAVE_ACESSO");
            // The dates stay in the text form ConsultaBanco::Texto gives them; nothing here turns
            // them into ISO text.
            r.DataEmissao = c.Texto("DATA_EMISSAO");
            r.DataEntradaSaida = c.Texto("DATA_ENTRADA_SAIDA");
            // Amounts are read as double through Numero, neither as Currency nor cut to the
            // configured decimals.
            r.ValorTotal = c.Numero("VALOR_TOTAL");
            r.IndicadorFormaPagamento = c.Texto("INDICADOR_FORMA_PAGAMENTO");
            r.ValorDesconto = c.Numero("VALOR_DESCONTO");
            r.ValorTotalProdutos = c.Numero("VALOR_TOTAL_PRODUTOS");
            r.ValorFrete = c.Numero("VALOR_FRETE");
            r.ValorSeguro = c.Numero("VALOR_SEGURO");
            r.ValorDespesasAcessorias = c.Numero("VALOR_DESPESAS_ACESSORIAS");
            r.BaseCalculoIcms = c.Numero("BASE_CALCULO_ICMS");
            r.ValorIcms = c.Numero("VALOR_ICMS");
            r.BaseCalculoIcmsSt = c.Numero("BASE_CALCULO_ICMS_ST");
            r.ValorIcmsSt = c.Numero("VALOR_ICMS_ST");
            r.ValorIpi = c.Numero("VALOR_IPI");
            r.ValorPis = c.Numero("VALOR_PIS");
            r.ValorCofins = c.Numero("VALOR_COFINS");
            return r;
        });
}

std::optional<QList<TNfeDetalheVO>> TNFeController::NfeDetalheSPED(int pId)
{
    const QString filtro = QStringLiteral(" from nfe_detalhe where ID_NFE_CABECALHO = ?");
    // The order by goes on the select alone, since the count gives a single row. With select * the
    // database cannot reject a column name misspelt below: the lookup gives an invalid value,
    // which Inteiro reads as 0.
    return LeNotas<TNfeDetalheVO>(
        QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + QStringLiteral(" order by ID"), {pId},
        [](const TCampos& c) {
            TNfeDetalheVO r;
            r.NumeroItem = c.Inteiro("NUMERO_ITEM");
            r.IdProduto = c.Inteiro("ID_PRODUTO");
            r.Gtin = c.Texto("GTIN");
            r.NomeProduto = c.Texto("NOME_PRODUTO");
            r.Ncm = c.Texto("NCM");
            r.Cfop = c.Inteiro("CFOP");
            r.UnidadeComercial = c.Texto("UNIDADE_COMERCIAL");
            r.QuantidadeComercial = c.Numero("QUANTIDADE_COMERCIAL");
            r.ValorUnitarioComercial = c.Numero("VALOR_UNITARIO_COMERCIAL");
            // Copied from the field filled above, so Gtin has to be read first.
            r.GtinUnidadeTributavel = r.Gtin;
            r.UnidadeTributavel = c.Texto("UNIDADE_TRIBUTAVEL");
            r.QuantidadeTributavel = c.Numero("QUANTIDADE_TRIBUTAVEL");
            r.ValorUnitarioTributacao = c.Numero("VALOR_UNITARIO_TRIBUTACAO");
            r.ValorSubtotal = c.Numero("VALOR_SUBTOTAL");
            r.ValorTotal = c.Numero("VALOR_TOTAL");
            // A constant, not a column of the row.
            r.OrigemMercadoria = QStringLiteral("0");
            r.Csosn = c.Texto("CSOSN");
            r.CstIcms = c.Texto("CST_ICMS");
            r.ModalidadeBcIcms = c.Texto("MODALIDADE_BC_ICMS");
            r.BaseCalculoIcms = c.Numero("BASE_CALCULO_ICMS");
            r.ValorIcms = c.Numero("VALOR_ICMS");
            r.AliquotaIcms = c.Numero("ALIQUOTA_ICMS");
            r.BaseCalculoIcmsSt = c.Numero("BASE_CALCULO_ICMS_ST");
            r.ValorIcmsSt = c.Numero("VALOR_ICMS_ST");
            r.AliquotaIcmsSt = c.Numero("ALIQUOTA_ICMS_ST");
            r.CstIpi = c.Texto("CST_IPI");
            r.BaseCalculoIpi = c.Numero("BASE_CALCULO_IPI");
            r.AliquotaIpi = c.Numero("ALIQUOTA_IPI");
            r.ValorIpi = c.Numero("VALOR_IPI");
            r.CstCofins = c.Texto("CST_COFINS");
            r.BaseCalculoCofins = c.Numero("BASE_CALCULO_COFINS");
            r.AliquotaCofinsPercentual = c.Numero("ALIQUOTA_COFINS_PERCENTUAL");
            r.ValorCofins = c.Numero("VALOR_COFINS");
            r.AliquotaCofinsReais = c.Numero("ALIQUOTA_COFINS_REAIS");
            r.CtsPis = c.Texto("CTS_PIS");
            // The field and the column differ in name here; the text must match the column.
            r.ValorBaseCalculoPis = c.Numero("BASE_CALCULO_PIS");
            r.AliquotaPisPercentual = c.Numero("ALIQUOTA_PIS_PERCENTUAL");
            r.ValorPis = c.Numero("VALOR_PIS");
            r.AliquotaPisReais = c.Numero("ALIQUOTA_PIS_REAIS");
            return r;
        });
}

std::optional<QList<TNfeDetalheVO>> TNFeController::NfeAnaliticoSPED(const QString& id)
{
    // The id text is converted before LeNotas, so one that is not an integer raises with no query
    // run.
    const QVariantList valores{IdNota(id)};
    // The count is of items, the select gives groups: a note with 5 items in 2 groups counts 5 and
    // returns 2 objects. That is enough, because only zero or not zero matters. Each sum carries
    // its column's own name as alias, since the builder finds values by name and would miss an
    // unnamed sum.
    return LeNotas<TNfeDetalheVO>(
        QStringLiteral("select count(*) from nfe_detalhe where ID_NFE_CABECALHO = ?"),
        QStringLiteral("select CST_A, CFOP, ALIQUOTA_ICMS, ALIQUOTA_ICMS_ST, sum(VALOR_TOTAL) as VALOR_TOTAL, "
                       "sum(BASE_CALCULO_ICMS) as BASE_CALCULO_ICMS, sum(VALOR_ICMS) as VALOR_ICMS, "
                       "sum(BASE_CALCULO_ICMS_ST) as BASE_CALCULO_ICMS_ST, sum(VALOR_ICMS_ST) as VALOR_ICMS_ST, "
                       "sum(VALOR_IPI) as VALOR_IPI, sum(VAL_NAO_TRIBUTADO_BASE_ICMS) as VAL_NAO_TRIBUTADO_BASE_ICMS "
                       "from nfe_detalhe where ID_NFE_CABECALHO = ? "
                       "group by CST_A, CFOP, ALIQUOTA_ICMS, ALIQUOTA_ICMS_ST order by CST_A, CFOP, ALIQUOTA_ICMS, ALIQUOTA_ICMS_ST"),
        valores, [](const TCampos& c) {
            // Each object stands for a group, not an item, so item fields such as NumeroItem and
            // Gtin are left as the constructor set them.
            TNfeDetalheVO r;
            r.CstA = c.Texto("CST_A");
            r.Cfop = c.Inteiro("CFOP");
            r.AliquotaIcms = c.Numero("ALIQUOTA_ICMS");
            r.ValorTotal = c.Numero("VALOR_TOTAL");
            r.BaseCalculoIcms = c.Numero("BASE_CALCULO_ICMS");
            r.ValorIcms = c.Numero("VALOR_ICMS");
            r.BaseCalculoIcmsSt = c.Numero("BASE_CALCULO_ICMS_ST");
            r.ValorIcmsSt = c.Numero("VALOR_ICMS_ST");
            r.ValNaoTributadoBaseIcms = c.Numero("VAL_NAO_TRIBUTADO_BASE_ICMS");
            r.ValorIpi = c.Numero("VALOR_IPI");
            return r;
        });
}

std::optional<QList<TNfeCupomFiscalVO>> TNFeController::CupomNfeSPED(const QString& id)
{
    const QString filtro = QStringLiteral(" from nfe_cupom_fiscal where ID_NFE_CABECALHO = ?");
    // IdNota runs while the arguments are being built, so it too raises ahead of the count.
    return LeNotas<TNfeCupomFiscalVO>(QStringLiteral("select count(*)") + filtro,
                                 QStringLiteral("select *") + filtro + QStringLiteral(" order by ID"), {IdNota(id)},
                                 [](const TCampos& c) {
                                     TNfeCupomFiscalVO r;
                                     r.ModeloDocumentoFiscal = c.Texto("MODELO_DOCUMENTO_FISCAL");
                                     r.NumeroSerieEcf = c.Texto("NUMERO_SERIE_ECF");
                                     r.NumeroCaixa = c.Inteiro("NUMERO_CAIXA");
                                     r.Coo = c.Inteiro("COO");
                                     r.DataEmissaoCupom = c.Texto("DATA_EMISSAO_CUPOM");
                                     return r;
                                 });
}
