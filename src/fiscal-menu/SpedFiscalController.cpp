/*
 * Reads a till's invoice and coupon totals from the local database and fits a day's item groups to
 * the totals of the printer's Z. Each reader hands its select and a row-building lambda to Le;
 * readers that fill a map or list of their own capture it and ignore the list Le returns. For a
 * day of coupons, ItensDoDia collects items and groups in one pass, and GruposC490 takes such
 * groups with the Z's R03 rows. It names each group's situation, lets Ajusta settle surpluses and
 * shortfalls, and only then computes ICMS, because the tax must follow the adjusted values. Money
 * is added as Currency and turned into double when a result row is filled.
 */
#include "SpedFiscalController.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "MovimentoVO.h"
#include "RegistroRController.h"
#include "RegistroRVO.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>


namespace {

using LeituraFiscal::TCampos;

// Valor x Taxa (in hundredths of a percent: 1800 is 18 %) to the cent, exactly, by the
// ABNT rule (half to the even cent when nothing follows the half).
Currency ImpostoNoCentavo(Currency Valor, qint64 Taxa)
{
    // Ten-thousandths times hundredths of a percent: hundred-millionths of a real.
    const qint64 produto = Valor.Raw() * Taxa;
    // At 1800 the product above fits a qint64 up to about 512 billion reais.
    const qint64 unidade = 1000000;  // a cent
    qint64 centavos = produto / unidade;
    // The remainder decides the rounding without any floating point. At 18 %, 0.25 gives 4500000:
    // 4 cents and exactly half, and since 4 is even it stays 0.04. For 0.75 the product is
    // 13500000: 13 cents and a half, odd, so it becomes 0.14.
    const qint64 resto = produto % unidade;
    if (resto > unidade / 2 || (resto == unidade / 2 && centavos % 2 != 0))
        ++centavos;
    // Currency counts ten-thousandths, so a cent is 100 of its units.
    return Currency::FromRaw(centavos * 100);
}

// T is what Monta returns for one row. Callers that only want the side effects of their lambda use
// Le<int> and return 0.
template <typename T, typename F>
QList<T> Le(const QString& Sql, const QVariantList& Valores, F Monta)
{
    return LeituraFiscal::Todos<T>(ConsultaBanco::Local(), Sql, Valores, Monta);
}

// The position of the largest of Valores (the first of equals); -1 when there is none.
int Maior(const QList<Currency>& Valores)
{
    // -1 doubles as "nothing chosen yet", which lets the first value win whatever its sign. The
    // strict comparison then keeps the earliest of equal values, so leftover cents land on the
    // same line at every run.
    int maior = -1;
    for (int i = 0; i < Valores.size(); ++i)
        if (maior < 0 || Valores[i] > Valores[maior])
            maior = i;
    return maior;
}

// The CSTs of coupon items that carry no ICMS of their own.
bool SemImposto(const QString& CST)
{
    // The match is on the full three-character text; a CST written any other way counts as taxed.
    return CST == u"010" || CST == u"040" || CST == u"041";
}

}  // namespace

namespace TotaisDaReducao {

QString Situacao(const QString& Totalizador)
{
    // Two digits, "T" and exactly four rate digits, the whole code and nothing else. Being static,
    // the expression is built once, on the first call.
    static const QRegularExpression aliquota(QStringLiteral("^\\d\\dT(\\d{4})$"));
    QString codigo = Totalizador.trimmed();
    // Only a code that starts with a digit is shortened: "006T1800" becomes "06T1800", which the
    // expression then accepts and turns into "T1800".
    if (codigo.size() == 8 && codigo[0].isDigit())
        codigo.remove(0, 1);
    if (const QRegularExpressionMatch m = aliquota.match(codigo); m.hasMatch())
        return u'T' + m.captured(1);
    // QString(2, s) is the letter twice, so "F1" and "FF" both answer "F". This is what lets a Z
    // total and the till's items meet under one key.
    for (const QChar s : {u'F', u'I', u'N'})
        if (codigo == QString(s) + u'1' || codigo == QString(2, s))
            return QString(s);
    // Callers read the empty text as "no ICMS situation": DaReducao skips such totals and Ajusta
    // leaves such lines alone.
    return QString();
}

qint64 Taxa(const QString& Situacao)
{
    // "T0450" gives 450. The leading letter is what tells a rate from "F", "I" and "N", which have
    // none.
    return Situacao.startsWith(u'T') ? Situacao.mid(1).toLongLong() : 0;
}

QMap<QString, Currency> DaReducao(const QList<TR03VO>& R03)
{
    // Totalisers that differ only in their two-digit prefix share a situation: "01T1800" with
    // 100.00 and "02T1800" with 50.00 make one "T1800" of 150.00.
    QMap<QString, Currency> totais;
    for (const TR03VO& t : R03) {
        const QString situacao = Situacao(t.TotalizadorParcial);
        if (!situacao.isEmpty())
            totais[situacao] += t.ValorAcumulado;
    }
    return totais;
}

QMap<QString, Currency> Ajusta(QList<Currency>& Valores, const QStringList& Situacoes, const QMap<QString, Currency>& Totais)
{
    QMap<QString, Currency> faltas;
    // Without this return every situation would have a total of 0, and all its lines would be cut
    // down to nothing.
    if (Totais.isEmpty())
        return faltas;
    // Positions in Valores per situation. Situacoes.value(i) answers an empty text past the end of
    // the list, so a line without a situation is skipped, not read out of range.
    QMap<QString, QList<int>> linhas;
    for (int i = 0; i < Valores.size(); ++i)
        if (!Situacoes.value(i).isEmpty())
            linhas[Situacoes[i]] << i;
    // operator[] adds an empty list for a situation that has a total but no lines. Its sum is then
    // 0 and the whole total comes back as a shortfall; otherwise it would be lost.
    for (auto t = Totais.cbegin(); t != Totais.cend(); ++t)
        linhas[t.key()];
    for (auto l = linhas.cbegin(); l != linhas.cend(); ++l) {
        Currency soma;
        for (int i : l.value())
            soma += Valores[i];
        // A situation with lines but no total reads as 0 here, so when Totais holds other
        // situations its lines are brought down to 0.
        Currency resto = Totais.value(l.key()) - soma;
        // A shortfall is only reported, since the lines cannot tell which of them should grow;
        // GruposC490 places it.
        if (resto > Currency()) {
            faltas[l.key()] = resto;
            continue;
        }
        // The surplus given back by the largest lines first.
        QList<int> ordem = l.value();
        // The sort is stable, so equal lines give back in their original order and the outcome is
        // repeatable.
        std::stable_sort(ordem.begin(), ordem.end(), [&Valores](int a, int b) { return Valores[a] > Valores[b]; });
        for (int i : std::as_const(ordem)) {
            if (resto == Currency())
                break;
            const Currency devolve = std::min(Valores[i], -resto);
            Valores[i] -= devolve;
            resto += devolve;
        }
    }
    return faltas;
}

QList<Currency> Icms(const QList<Currency>& Bases, qint64 Taxa)
{
    QList<Currency> icms;
    Currency soma;
    Currency total;
    for (const Currency& b : Bases) {
        icms << ImpostoNoCentavo(b, Taxa);
        soma += icms.last();
        total += b;
    }
    // -1 for an empty list, which then answers an empty list.
    const int maior = Maior(Bases);
    if (maior >= 0)
        icms[maior] += ImpostoNoCentavo(total, Taxa) - soma;
    return icms;
}

}  // namespace TotaisDaReducao

// Copies the view's rows as they come; the select sets no order, and both end days belong to the
// period.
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
        // A rate is not a sum, so it is taken uncut.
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
    // The items the till keeps under the Z's totaliser (F1 its FF ones ...).
    QVariantList valores{StrToDate(DataInicio), StrToDate(DataFim), IdImpressora};
    // Must come before the select: its text completes the where clause, and the three values
    // already in valores match the three placeholders that precede it.
    const QString totalizadores = LeituraFiscal::EmTextos(TotalizadoresDoItem(TotalizadorParcial), valores);
    return Le<TSpedFiscalC425VO>(QStringLiteral("select * from VIEW_C425 where DATA_VENDA between ? and ? and "
                                                "ID_ECF_IMPRESSORA = ? and TOTALIZADOR_PARCIAL ") +
                                     totalizadores,
                                 valores,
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
    // The day is also the key that picks the result below; a day without rows has no entry, and
    // value() then answers an empty list.
    const QDate dia = StrToDate(DataInicio);
    // The result is dropped on purpose: the call is here for the error it raises on an invalid
    // date.
    StrToDate(DataFim);
    return TabelaC490Periodo(DataInicio, DataInicio, IdImpressora).value(dia);
}

QMap<QDate, QList<TSpedFiscalC490VO>> TSpedFiscalController::TabelaC490Periodo(const QString& DataInicio,
                                                                              const QString& DataFim, int IdImpressora)
{
    // One select for the whole period: read a day at a time, the engine may go through
    // every item sold for each day.
    QMap<QDate, QList<TSpedFiscalC490VO>> dias;
    // Rows are appended to their day as they arrive, so the order by is what gives each day's list
    // its order. Days without sales get no key.
    Le<int>(QStringLiteral("select * from VIEW_C490_2 where ID_ECF_IMPRESSORA = ? and DATA_VENDA between ? and ? "
                           "order by DATA_VENDA, CST, CFOP, TAXA_ICMS"),
            {IdImpressora, StrToDate(DataInicio), StrToDate(DataFim)}, [&dias](const TCampos& q) {
                TSpedFiscalC490VO r;
                r.CST = q.Texto("CST");
                r.CFOP = q.Inteiro("CFOP");
                r.SomaValor = q.ValorCortado("SOMA_ITEM");
                r.Totalizador = q.Texto("TOTALIZADOR_PARCIAL");
                // For these CSTs the three fields keep their initial 0, whatever the view holds.
                if (!SemImposto(r.CST)) {
                    r.TaxaICMS = q.Numero("TAXA_ICMS");
                    r.SomaBaseICMS = q.ValorCortado("SOMA_BASE_ICMS");
                    r.SomaICMS = q.ValorCortado("SOMA_ICMS");
                }
                // The first row of a day creates its list.
                dias[q.Campo("DATA_VENDA").toDate()] << r;
                return 0;
            });
    return dias;
}

TSpedFiscalController::TItensDoDia TSpedFiscalController::ItensDoDia(const QString& Dia, int IdImpressora,
                                                                    QHash<int, int>& Unidades)
{
    const QDate dia = StrToDate(Dia);
    // The columns VIEW_C490_2 groups by, each with whether it is NULL (a group of its
    // own there); its sums are exact decimals, cut once per group.
    struct TGrupo {
        QString CST;
        int CFOP;
        double Taxa;
        QString Totalizador;
        // One bit per column: 1 CST, 2 CFOP, 4 rate, 8 totaliser. A NULL reads as an empty text or
        // 0, so without the bits it would merge with a real empty text or 0; NULL in both CST and
        // rate gives 5.
        int Nulos;
        bool operator<(const TGrupo& b) const
        {
            return std::tie(CST, CFOP, Taxa, Totalizador, Nulos) < std::tie(b.CST, b.CFOP, b.Taxa, b.Totalizador, b.Nulos);
        }
    };
    // Holds the uncut sums until all rows are read.
    QMap<TGrupo, Currency> grupos;
    TItensDoDia lidos;
    const int q = Biblioteca::gDecimaisQuantidade;
    const int v = Biblioteca::gDecimaisValor;
    // Spares a map lookup while rows of the same coupon follow each other.
    QList<TSpedFiscalC470VO>* cupom = nullptr;
    int idCupom = 0;
    // The coupons first and their items by the coupon's index (the left join keeps that
    // order on Firebird); unsorted, the rows come as they are read, without the engine
    // sorting them first: each coupon's items are put in their order here.
    QList<int> novos;  // products not in Unidades yet
    // The test on D.ID drops the empty row the left join yields for a coupon without items, and
    // coalesce makes a NULL CANCELADO count as not cancelled.
    Le<int>(QStringLiteral("select D.ID_ECF_VENDA_CABECALHO, D.ID, D.ID_ECF_PRODUTO, D.QUANTIDADE, D.TOTAL_ITEM, "
                           "D.DESCONTO_RATEIO, D.ACRESCIMO_RATEIO, D.TOTALIZADOR_PARCIAL, D.CST, D.CFOP, D.TAXA_ICMS, "
                           "D.PIS, D.COFINS "
                           "from VIEW_R04 C left join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.VCID "
                           "where C.ID_ECF_IMPRESSORA = ? and C.DATA_VENDA between ? and ? and C.STATUS_VENDA = 'F' "
                           "and D.ID is not null and coalesce(D.CANCELADO, 'N') <> 'S'"),
            {IdImpressora, dia, dia}, [&](const TCampos& c) {
                const int id = c.Inteiro("ID_ECF_VENDA_CABECALHO");
                // The null test covers the first row, whose Id could equal the initial 0. A coupon
                // that shows up again later finds its existing list, so its rows need not be
                // adjacent.
                if (!cupom || id != idCupom) {
                    cupom = &lidos.Itens[id];
                    idCupom = id;
                }
                TSpedFiscalC470VO i;
                i.Id = c.Inteiro("ID");
                i.IdProduto = c.Inteiro("ID_ECF_PRODUTO");
                if (!Unidades.contains(i.IdProduto)) {
                    // The 0 marks the product as seen at once, so further items of it do not queue
                    // it again, and it remains the answer for a product the lookup does not find.
                    Unidades.insert(i.IdProduto, 0);
                    novos << i.IdProduto;
                }
                i.Quantidade = Biblioteca::TruncaCasas(q, c.Numero("QUANTIDADE"));
                const QVariant total = c.Campo("TOTAL_ITEM");
                // Kept uncut for the group sum, while the item gets the cut value. With two
                // decimals, items of 1.006 and 1.006 show 1.00 each, but their group sums to 2.012
                // and shows 2.01.
                const Currency valor = ConsultaBanco::Moeda(total);
                i.TotalItem = TruncaDecimais(valor, v);
                const QVariant cst = c.Campo("CST");
                i.CST = ConsultaBanco::Texto(cst);
                const QVariant cfop = c.Campo("CFOP");
                i.CFOP = cfop.toInt();
                const QVariant taxa = c.Campo("TAXA_ICMS");
                i.TaxaICMS = ConsultaBanco::Numero(taxa);
                i.PIS = c.Moeda("PIS");
                i.COFINS = c.Moeda("COFINS");
                const QVariant totalizador = c.Campo("TOTALIZADOR_PARCIAL");
                const TGrupo g{i.CST, i.CFOP, i.TaxaICMS, ConsultaBanco::Texto(totalizador),
                               (cst.isNull() ? 1 : 0) | (cfop.isNull() ? 2 : 0) | (taxa.isNull() ? 4 : 0) |
                                   (totalizador.isNull() ? 8 : 0)};
                Currency& soma = grupos[g];
                // A NULL total leaves the item out of its group's sum (the group stays).
                if (!total.isNull())
                    soma += valor - c.Moeda("DESCONTO_RATEIO") + c.Moeda("ACRESCIMO_RATEIO");
                *cupom << i;
                return 0;
            });
    // The new products' units, a hundred products a select.
    for (qsizetype inicio = 0; inicio < novos.size(); inicio += 100) {
        // mid() stops at the end of the list: 250 products are read as 100, 100 and 50.
        const QList<int> parte = novos.mid(inicio, 100);
        QVariantList valores;
        for (const int id : parte)
            valores << id;
        // One placeholder per value in this part, so the count always agrees with valores.
        QStringList marcas(parte.size(), QStringLiteral("?"));
        Le<int>(QStringLiteral("select ID, ID_UNIDADE_PRODUTO from PRODUTO where ID in (%1)").arg(marcas.join(u',')), valores,
                [&Unidades](const TCampos& c) {
                    Unidades.insert(c.Inteiro("ID"), c.Inteiro("ID_UNIDADE_PRODUTO"));
                    return 0;
                });
    }
    // Runs after the lookups, when Unidades has an entry for every product read.
    for (QList<TSpedFiscalC470VO>& itens : lidos.Itens) {
        std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
        for (TSpedFiscalC470VO& i : itens)
            i.IdUnidade = Unidades.value(i.IdProduto);
    }
    // The map's key order gives the groups in CST, CFOP and rate order.
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g) {
        TSpedFiscalC490VO r;
        r.CST = g.key().CST;
        r.CFOP = g.key().CFOP;
        r.SomaValor = Biblioteca::TruncaCasas(v, g.value().ToDouble());
        r.Totalizador = g.key().Totalizador;
        if (!SemImposto(r.CST))
            r.TaxaICMS = g.key().Taxa;
        lidos.Grupos << r;
    }
    return lidos;
}

QList<TSpedFiscalC490VO> TSpedFiscalController::GruposC490(const QList<TR03VO>& Totais, const QList<TSpedFiscalC490VO>& Itens)
{
    // Used for the default groups only; the items keep the CFOP they were sold with.
    const int cfop = gConfiguracao.CFOPECF > 0 ? gConfiguracao.CFOPECF : 5102;
    // The item groups per CST, CFOP, rate (hundredths) and situation.
    using TChave = std::tuple<QString, int, qint64, QString>;
    QMap<TChave, Currency> itens;
    for (const TSpedFiscalC490VO& i : Itens) {
        const QString situacao = TotaisDaReducao::Situacao(i.Totalizador);
        // A taxed totaliser overrules the item's own rate. Otherwise the rate goes to hundredths,
        // 4.5 to 450, rounded because a double may sit just under the whole number. A CST without
        // ICMS gets 0 even under "T1800": its value still counts towards that total but bears no
        // tax.
        const qint64 taxa = SemImposto(i.CST)           ? 0
                            : situacao.startsWith(u'T') ? TotaisDaReducao::Taxa(situacao)
                                                        : qRound64(i.TaxaICMS * 100);
        itens[std::make_tuple(i.CST, i.CFOP, taxa, situacao)] += Currency::FromDouble(i.SomaValor);
    }
    // keys() and values() follow the same order, so position i means the same group in chaves,
    // valores and situacoes. Later additions must go to chaves and valores together.
    QList<TChave> chaves = itens.keys();
    QList<Currency> valores = itens.values();
    QStringList situacoes;
    for (const TChave& c : std::as_const(chaves))
        situacoes << std::get<3>(c);
    // What the items lack of a situation's total goes on its default group.
    const QMap<QString, Currency> faltas = TotaisDaReducao::Ajusta(valores, situacoes, TotaisDaReducao::DaReducao(Totais));
    for (auto f = faltas.cbegin(); f != faltas.cend(); ++f) {
        const QString& s = f.key();
        // A situation other than these three is a rate, as Situacao names no others. If the Z has
        // 1000.00 on "T1800" and the items 980.00, the missing 20.00 goes to CST "000" at 18 %.
        const TChave padrao = s == u"F"   ? std::make_tuple(QStringLiteral("060"), 5405, qint64(0), s)
                              : s == u"I" ? std::make_tuple(QStringLiteral("040"), cfop, qint64(0), s)
                              : s == u"N" ? std::make_tuple(QStringLiteral("041"), cfop, qint64(0), s)
                                          : std::make_tuple(QStringLiteral("000"), cfop, TotaisDaReducao::Taxa(s), s);
        // The situation is part of the key, so a group with the same CST, CFOP and rate from
        // another situation is not taken for the default one.
        const qsizetype i = chaves.indexOf(padrao);
        if (i >= 0) {
            valores[i] += f.value();
        } else {
            chaves << padrao;
            valores << f.value();
        }
    }
    // One group per CST, CFOP and rate; the ICMS of each rate on its total.
    QMap<std::tuple<QString, int, qint64>, Currency> grupos;
    for (int i = 0; i < chaves.size(); ++i)
        grupos[std::make_tuple(std::get<0>(chaves[i]), std::get<1>(chaves[i]), std::get<2>(chaves[i]))] += valores[i];
    // The bases of each rate, in the order of grupos. The loop that fills the rows consumes them
    // in that same order.
    QMap<qint64, QList<Currency>> icms;
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g)
        if (g.value() != Currency() && std::get<2>(g.key()) != 0)
            icms[std::get<2>(g.key())] << g.value();
    for (auto t = icms.begin(); t != icms.end(); ++t)
        t.value() = TotaisDaReducao::Icms(t.value(), t.key());
    QList<TSpedFiscalC490VO> lista;
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g) {
        // This test and the one on the rate below must select the same groups as the loop that
        // filled icms; otherwise takeFirst would hand a group another one's tax or run out.
        if (g.value() == Currency())
            continue;
        TSpedFiscalC490VO r;
        r.CST = std::get<0>(g.key());
        r.CFOP = std::get<1>(g.key());
        r.SomaValor = g.value().ToDouble();
        if (const qint64 taxa = std::get<2>(g.key()); taxa != 0) {
            r.TaxaICMS = double(taxa) / 100;
            r.SomaBaseICMS = r.SomaValor;
            // Takes the next tax of this rate, leaving the following one for the next group.
            r.SomaICMS = icms[taxa].takeFirst().ToDouble();
        }
        lista << r;
    }
    return lista;
}

QList<TSpedFiscalC490VO> TSpedFiscalController::TabelaC490Reducao(int IdR02)
{
    QList<TR03VO> totais;
    Le<int>(QStringLiteral("select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO from R03 where ID_R02 = ? order by ID"), {IdR02},
            [&totais](const TCampos& q) {
                TR03VO t;
                t.TotalizadorParcial = q.Texto("TOTALIZADOR_PARCIAL");
                t.ValorAcumulado = q.Moeda("VALOR_ACUMULADO");
                totais << t;
                return 0;
            });
    // With no items every situation's total is a shortfall and lands whole on its default group:
    // "T1800" with 100.00 becomes CST "000", base 100.00 and ICMS 18.00. No R03 rows give an empty
    // list.
    return GruposC490(totais, {});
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
            // Columns 0 and 1 are the year and month, read by position, so their order in the
            // select matters. Zero padding turns month 3 into "03", giving texts of the fixed form
            // "yyyy-mm".
            r.DataHora = QStringLiteral("%1-%2").arg(q.Q.value(0).toInt(), 4, 10, QChar(u'0')).arg(q.Q.value(1).toInt(), 2, 10, QChar(u'0'));
            r.Total = q.Moeda("TOTAL");
            return r;
        });
}
