#include "SpedFiscalController.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "MovimentoVO.h"

#include <QRegularExpression>
#include <tuple>


namespace {

using LeituraFiscal::TCampos;

// Valor x Taxa (in hundredths of a percent: 1800 is 18 %) to the cent, exactly, by the
// ABNT rule (half to the even cent when nothing follows the half).
Currency ImpostoNoCentavo(Currency Valor, qint64 Taxa)
{
    // Ten-thousandths times hundredths of a percent: hundred-millionths of a real.
    const qint64 produto = Valor.Raw() * Taxa;
    const qint64 unidade = 1000000;  // a cent
    qint64 centavos = produto / unidade;
    const qint64 resto = produto % unidade;
    if (resto > unidade / 2 || (resto == unidade / 2 && centavos % 2 != 0))
        ++centavos;
    return Currency::FromRaw(centavos * 100);
}

template <typename T, typename F>
QList<T> Le(const QString& Sql, const QVariantList& Valores, F Monta)
{
    return LeituraFiscal::Todos<T>(ConsultaBanco::Local(), Sql, Valores, Monta);
}

}  // namespace

QList<TSpedFiscalC321VO> TSpedFiscalController::TabelaC321(const QString& DataInicio, const QString& DataFim)
{
    return Le<TSpedFiscalC321VO>(QStringLiteral("select * from VIEW_C321 where DATA_EMISSAO between ? and ?"),
                                 {StrToDate(DataInicio), StrToDate(DataFim)}, [](const TCampos& q) {
                                     TSpedFiscalC321VO r;
                                     r.IdProduto = q.Inteiro("ID_PRODUTO");
                                     r.SomaQuantidade = q.QuantidadeCortada("SOMA_QUANTIDADE");
                                     r.SomaValor = q.ValorCortado("SOMA_ITEM");
                                     r.SomaDesconto = q.ValorCortado("SOMA_DESCONTO");
                                     r.SomaBaseICMS = q.ValorCortado("SOMA_BASE_ICMS");
                                     r.SomaICMS = q.ValorCortado("SOMA_ICMS");
                                     r.SomaPIS = q.ValorCortado("SOMA_PIS");
                                     r.SomaCOFINS = q.ValorCortado("SOMA_COFINS");
                                     r.DescricaoUnidade = q.Texto("DESCRICAO_UNIDADE");
                                     r.IdUnidade = q.Inteiro("ID_UNIDADE_PRODUTO");
                                     return r;
                                 });
}

QList<TSpedFiscalC390VO> TSpedFiscalController::TabelaC390(int Id)
{
    return Le<TSpedFiscalC390VO>(QStringLiteral("select * from VIEW_C390 where ID = ?"), {Id}, [](const TCampos& q) {
        TSpedFiscalC390VO r;
        r.CST = q.Texto("CST");
        r.CFOP = q.Inteiro("CFOP");
        r.TaxaICMS = q.Numero("TAXA_ICMS");
        r.SomaValor = q.ValorCortado("SOMA_ITEM");
        r.SomaBaseICMS = q.ValorCortado("SOMA_BASE_ICMS");
        r.SomaICMS = q.ValorCortado("SOMA_ICMS");
        r.SomaICMSOutras = q.ValorCortado("SOMA_ICMS_OUTRAS");
        return r;
    });
}

QList<TSpedFiscalC425VO> TSpedFiscalController::TabelaC425(const QString& DataInicio, const QString& DataFim,
                                                           int IdImpressora, const QString& TotalizadorParcial)
{
    return Le<TSpedFiscalC425VO>(QStringLiteral("select * from VIEW_C425 where DATA_VENDA between ? and ? and "
                                                "ID_ECF_IMPRESSORA = ? and TOTALIZADOR_PARCIAL = ") +
                                     ConsultaBanco::TextoLivre(),
                                 {StrToDate(DataInicio), StrToDate(DataFim), IdImpressora, TotalizadorParcial},
                                 [](const TCampos& q) {
                                     TSpedFiscalC425VO r;
                                     r.IdProduto = q.Inteiro("ID_ECF_PRODUTO");
                                     r.IdUnidade = q.Inteiro("ID_UNIDADE_PRODUTO");
                                     r.SomaQuantidade = q.QuantidadeCortada("SOMA_QUANTIDADE");
                                     r.SomaValor = q.ValorCortado("SOMA_ITEM");
                                     r.SomaPIS = q.ValorCortado("SOMA_PIS");
                                     r.SomaCOFINS = q.ValorCortado("SOMA_COFINS");
                                     r.DescricaoUnidade = q.Texto("DESCRICAO_UNIDADE");
                                     return r;
                                 });
}

QList<TSpedFiscalC490VO> TSpedFiscalController::TabelaC490(const QString& DataInicio, const QString& DataFim,
                                                           int IdImpressora)
{
    const QDate dia = StrToDate(DataInicio);
    StrToDate(DataFim);
    return TabelaC490Periodo(DataInicio, DataInicio, IdImpressora).value(dia);
}

QMap<QDate, QList<TSpedFiscalC490VO>> TSpedFiscalController::TabelaC490Periodo(const QString& DataInicio,
                                                                              const QString& DataFim, int IdImpressora)
{
    // One select for the whole period: read a day at a time, the engine may go through
    // every item sold for each day.
    QMap<QDate, QList<TSpedFiscalC490VO>> dias;
    Le<int>(QStringLiteral("select * from VIEW_C490_2 where ID_ECF_IMPRESSORA = ? and DATA_VENDA between ? and ? "
                           "order by DATA_VENDA, CST, CFOP, TAXA_ICMS"),
            {IdImpressora, StrToDate(DataInicio), StrToDate(DataFim)}, [&dias](const TCampos& q) {
                TSpedFiscalC490VO r;
                r.CST = q.Texto("CST");
                r.CFOP = q.Inteiro("CFOP");
                r.SomaValor = q.ValorCortado("SOMA_ITEM");
                static const QStringList semImposto{QStringLiteral("010"), QStringLiteral("040"), QStringLiteral("041")};
                if (!semImposto.contains(r.CST)) {
                    r.TaxaICMS = q.Numero("TAXA_ICMS");
                    r.SomaBaseICMS = q.ValorCortado("SOMA_BASE_ICMS");
                    r.SomaICMS = q.ValorCortado("SOMA_ICMS");
                }
                dias[q.Campo("DATA_VENDA").toDate()] << r;
                return 0;
            });
    return dias;
}

QList<TSpedFiscalC490VO> TSpedFiscalController::TabelaC490Reducao(int IdR02)
{
    static const QRegularExpression aliquota(QStringLiteral("^\\d\\dT(\\d{4})$"));
    const int cfop = gConfiguracao.CFOPECF > 0 ? gConfiguracao.CFOPECF : 5102;
    struct TGrupo {
        TSpedFiscalC490VO Grupo;
        qint64 Taxa = 0;
        Currency Valor;
    };
    QMap<std::tuple<QString, int, qint64>, TGrupo> grupos;
    Le<int>(QStringLiteral("select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO from R03 where ID_R02 = ? order by ID"), {IdR02},
            [&](const TCampos& q) {
                const QString totalizador = q.Texto("TOTALIZADOR_PARCIAL").trimmed();
                const Currency valor = q.Moeda("VALOR_ACUMULADO");
                if (valor == Currency())
                    return 0;
                TSpedFiscalC490VO r;
                qint64 taxa = 0;
                if (const QRegularExpressionMatch m = aliquota.match(totalizador); m.hasMatch()) {
                    r.CST = QStringLiteral("000");
                    r.CFOP = cfop;
                    taxa = m.captured(1).toLongLong();
                } else if (totalizador == u"F1") {
                    r.CST = QStringLiteral("060");
                    r.CFOP = 5405;
                } else if (totalizador == u"I1" || totalizador == u"N1") {
                    r.CST = totalizador == u"I1" ? QStringLiteral("040") : QStringLiteral("041");
                    r.CFOP = cfop;
                } else {
                    return 0;
                }
                TGrupo& g = grupos[std::make_tuple(r.CST, r.CFOP, taxa)];
                g.Grupo.CST = r.CST;
                g.Grupo.CFOP = r.CFOP;
                g.Taxa = taxa;
                g.Valor += valor;
                return 0;
            });
    QList<TSpedFiscalC490VO> lista;
    for (const TGrupo& g : grupos) {
        TSpedFiscalC490VO r = g.Grupo;
        r.SomaValor = g.Valor.ToDouble();
        if (g.Taxa != 0) {
            r.TaxaICMS = double(g.Taxa) / 100;
            r.SomaBaseICMS = r.SomaValor;
            r.SomaICMS = ImpostoNoCentavo(g.Valor, g.Taxa).ToDouble();
        }
        lista << r;
    }
    return lista;
}

QList<TMeiosPagamentoVO> TSpedFiscalController::TabelaE110(const QString& DataInicio, const QString& DataFim)
{
    return Le<TMeiosPagamentoVO>(
        QStringLiteral("select extract(year from DATA_EMISSAO) as ANO, extract(month from DATA_EMISSAO) as MES, "
                       "sum(SOMA_ICMS) as TOTAL from VIEW_E110 where DATA_EMISSAO between ? and ? "
                       "group by extract(year from DATA_EMISSAO), extract(month from DATA_EMISSAO) "
                       "order by 1, 2"),
        {StrToDate(DataInicio), StrToDate(DataFim)}, [](const TCampos& q) {
            TMeiosPagamentoVO r;
            r.DataHora = QStringLiteral("%1-%2").arg(q.Q.value(0).toInt(), 4, 10, QChar(u'0')).arg(q.Q.value(1).toInt(), 2, 10, QChar(u'0'));
            r.Total = q.Moeda("TOTAL");
            return r;
        });
}
