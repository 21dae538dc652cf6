/*
 * Checks the sums and queries behind the SPED Fiscal records, and the loading of the accountant's
 * data, against database rows that the tests write themselves. A test inserts its rows with
 * Executa, or with ExecutaBalcao for the nfe_ tables, calls a static controller method and
 * compares what comes back, often joined with bars into text so that one comparison covers several
 * columns and the order of the rows. Sales reach their printer through ECF_MOVIMENTO, so a test
 * that asks by printer must insert the movements too. GruposC490 is the exception: it works on
 * lists built in memory and on gConfiguracao.CFOPECF. The last line instantiates the fixture over
 * the databases, and Tipo() tells a body which one it runs on.
 */
#include "ContadorController.h"
#include "Exception.h"
#include "MovimentoVO.h"
#include "NFeController.h"
#include "RegistroRVO.h"
#include "SpedFiscalController.h"
#include "TesteFiscal.h"

#include <algorithm>

namespace {

// The helpers insert sales and invoices but no ECF_MOVIMENTO row. NotasManuaisEIcmsPorMes does
// without one because none of its queries asks for a printer.
class ConsultasSped : public TesteFiscal {
protected:
    // A finished (or other) sale of the day with one item per row of Itens:
    // CST, CFOP, rate, quantity, total, base, ICMS, totaliser.
    // The sale belongs to the movement of printer Impressora (movement id = printer id).
    void Venda(int Id, QDate Dia, const QList<QVariantList>& Itens, const QString& Status = "F", int Impressora = 1)
    {
        // Impressora is stored as the movement's id, so the helper fits only movements whose ID
        // equals their ID_ECF_IMPRESSORA, such as (2, 2).
        Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, ID_ECF_MOVIMENTO) values (?, ?, ?, ?)",
                {Id, Dia, Status, Impressora});
        // ITEM restarts at 1 in each sale. The row is appended after the sale id and this number,
        // so its eight values must follow the column list from CST to TOTALIZADOR_PARCIAL. PIS is
        // fixed at 0.1 an item, which is where the 0.2 of two items in the C425 test comes from.
        int n = 0;
        for (const QVariantList& i : Itens)
            Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, CST, CFOP, TAXA_ICMS, QUANTIDADE, "
                    "TOTAL_ITEM, BASE_ICMS, ICMS, TOTALIZADOR_PARCIAL, CANCELADO, PIS) values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 0.1)",
                    QVariantList{Id, ++n} + i);
    }
    // A manual invoice of the day with its stored ICMS and one item.
    void Nota(int Id, QDate Dia, const char* Icms, const QString& Cancelada = "N")
    {
        // Icms goes to the header alone, while the item below has its own fixed 3.6. The two
        // differ so that a test shows which one a query reads: E110 takes the header's, C390 the
        // item's.
        Executa("insert into NOTA_FISCAL_CABECALHO (ID, DATA_EMISSAO, ICMS, CANCELADA) values (?, ?, ?, ?)",
                {Id, Dia, QString(Icms), Cancelada});
        // The total has three decimals on purpose: 20.019 must come back as 20.01, where rounding
        // would give 20.02.
        Executa("insert into NOTA_FISCAL_DETALHE (ID, ID_NF_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_TOTAL, BASE_ICMS, "
                "TAXA_ICMS, ICMS, CST, CFOP, CANCELADO, DESCONTO, PIS, COFINS) values (?, ?, 1, 1, 2, 20.019, 20, 18, 3.6, '000', 5102, 'N', 0.5, 0.13, 0.6)",
                {Id, Id});
    }
};

// Sale 1 holds the expected groups; sales 2, 3 and 4 each differ from it in one thing, the status,
// the day or the printer, so a lost filter shows up as a changed sum.
TEST_P(ConsultasSped, C490PorSituacaoTributariaEImpressora)
{
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (1, 1)");
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (2, 2)");
    const QDate dia(2024, 3, 15);
    // The two 000 rows share CFOP, rate and totaliser and must merge into one group; the other
    // three stay alone.
    Venda(1, dia,
          {{"010", 5405, 0, 1, "5.5", "0", "0", "F1"},
           {"040", 5102, 0, 1, "3.25", "0", "0", "I1"},
           {"041", 5102, 0, 1, "4", "0", "0", "N1"},
           {"000", 5102, 18, 1, "10.019", "10.019", "1.8034", "01T1800"},
           {"000", 5102, 18, 1, "5", "5", "0.9", "01T1800"}});
    Venda(2, dia, {{"000", 5102, 18, 1, "99", "99", "17.82", "01T1800"}}, "C");   // not finished
    Venda(3, dia.addDays(1), {{"000", 5102, 18, 1, "7", "7", "1.26", "01T1800"}});  // another day
    Venda(4, dia, {{"000", 5102, 18, 1, "100", "100", "18", "01T1800"}}, "F", 2);  // another printer
    // Sale 3 is on the 16th, inside the dates passed, and its 7 is still absent from the expected
    // sums: the answer covers the day of the first date. The second date is parsed all the same,
    // since 32/03/2024 raises below.
    QList<TSpedFiscalC490VO> c490 = TSpedFiscalController::TabelaC490("15/03/2024", "31/03/2024", 1);
    // The test does not count on an order from TabelaC490. Sorting by CST is enough here because
    // no CST appears in two groups.
    std::sort(c490.begin(), c490.end(), [](const auto& a, const auto& b) { return a.CST < b.CST; });
    QStringList obtido;
    for (const auto& r : c490)
        obtido << QString("%1|%2|%3|%4|%5|%6").arg(r.CST).arg(r.CFOP).arg(r.TaxaICMS).arg(r.SomaValor).arg(r.SomaBaseICMS).arg(r.SomaICMS);
    // Values are cut, not rounded: 10.019 + 5 is 15.019 and gives 15.01. The ICMS, 1.8034 + 0.9 =
    // 2.7034, gives 2.7.
    EXPECT_EQ(obtido, QStringList({"000|5102|18|15.01|15.01|2.7", "010|5405|0|5.5|0|0", "040|5102|0|3.25|0|0", "041|5102|0|4|0|0"}));
    const QList<TSpedFiscalC490VO> outra = TSpedFiscalController::TabelaC490("15/03/2024", "31/03/2024", 2);
    // ASSERT ends the test on a wrong size, so the index below never reaches into an empty list.
    ASSERT_EQ(outra.size(), 1);
    EXPECT_DOUBLE_EQ(outra[0].SomaICMS, 18);
    EXPECT_TRUE(TSpedFiscalController::TabelaC490("14/03/2024", "14/03/2024", 1).isEmpty());
    EXPECT_THROW(TSpedFiscalController::TabelaC490("15/03/2024", "32/03/2024", 1), EConvertError);

    // The period in one reading: each day its own groups, in CST order.
    const auto dias = TSpedFiscalController::TabelaC490Periodo("01/03/2024", "31/03/2024", 1);
    // The keys come in date order, and a day without finished sales has no key at all. Both days
    // of printer 1 are here, so in this method the two dates do bound a period.
    EXPECT_EQ(dias.keys(), QList<QDate>({dia, dia.addDays(1)}));
    QStringList cst;
    for (const auto& r : dias.value(dia))
        cst << r.CST;
    // No sort before this comparison: the CST order within a day is part of what the method
    // promises.
    EXPECT_EQ(cst, QStringList({"000", "010", "040", "041"}));
    ASSERT_EQ(dias.value(dia.addDays(1)).size(), 1);
    EXPECT_DOUBLE_EQ(dias.value(dia.addDays(1))[0].SomaICMS, 1.26);
    // Printer 2 sold only on the 15th, so a period that starts on the 16th leaves its map empty.
    EXPECT_TRUE(TSpedFiscalController::TabelaC490Periodo("16/03/2024", "31/03/2024", 2).isEmpty());
}

// The day's item groups as the printer totals them: each item's total with its share of
// its coupon's subtotal discount or surcharge, per CST, CFOP, rate and totaliser.
TEST_P(ConsultasSped, C490ComARateioDoSubtotalPorTotalizador)
{
    // One coupon carries both surcharge and discount shares, so a single totaliser receives shares
    // of both signs.
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (1, 1)");
    const QDate dia(2024, 3, 15);
    Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, ID_ECF_MOVIMENTO) values (1, ?, 'F', 1)", {dia});
    // total, discount share, surcharge share, totaliser
    const QList<QVariantList> itens{{"20", QVariant(), "0.61", "06T1800"}, {"11", QVariant(), "0.32", "FF"},
                                    {"19.35", QVariant(), "0.57", "04T0700"}, {"10", "0.47", QVariant(), "06T1800"},
                                    {"11", "0.53", QVariant(), "FF"},        {"5", QVariant(), QVariant(), "01T1800"}};
    int n = 0;
    for (const QVariantList& i : itens) {
        // FF marks the substitution items, which take CST 060, CFOP 5405 and rate 0. The others
        // get their rate from the totaliser's fourth and fifth characters: "06T1800" gives "18",
        // "04T0700" gives "07", that is 7.
        const bool st = i[3].toString() == "FF";
        // An empty QVariant leaves the share NULL. It has to count as nothing in the sum,
        // otherwise the items with just one share, or none, would lose their value.
        Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, CST, CFOP, TAXA_ICMS, "
                "QUANTIDADE, TOTAL_ITEM, DESCONTO_RATEIO, ACRESCIMO_RATEIO, TOTALIZADOR_PARCIAL, CANCELADO) values "
                "(1, 1, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'N')",
                QVariantList{++n, st ? "060" : "000", st ? 5405 : 5102,
                             st ? 0 : i[3].toString().mid(3, 2).toInt()} + i);
    }
    QStringList obtido;
    for (const TSpedFiscalC490VO& r : TSpedFiscalController::TabelaC490("15/03/2024", "15/03/2024", 1))
        obtido << QString("%1|%2|%3|%4|%5").arg(r.CST).arg(r.CFOP).arg(r.TaxaICMS).arg(r.Totalizador).arg(r.SomaValor);
    obtido.sort();
    // 06T1800 is 20 + 0.61 + 10 - 0.47 = 30.14, and FF is 11 + 0.32 + 11 - 0.53 = 21.79. The 5
    // under 01T1800 stays apart although its rate is also 18, because the totaliser is part of the
    // group's key.
    EXPECT_EQ(obtido, QStringList({"000|5102|18|01T1800|5", "000|5102|18|06T1800|30.14", "000|5102|7|04T0700|19.92",
                                   "060|5405|0|FF|21.79"}));
}

// A printer's day of items read once for the C470 and C490 records: the day's item groups
// summed from the items read are VIEW_C490_2's, to the last bit (each group's exact sum cut
// once, NULLs grouped apart, the cancelled items and the coupons not finished left out),
// and the items are those of the finished coupons, in their order, values cut.
TEST_P(ConsultasSped, ItensDoDiaComOsGruposDoC490)
{
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (1, 1)");
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (2, 2)");
    const QDate dia(2024, 3, 15);
    // id, day, printer, status, cancelled on the printer
    const QList<QVariantList> cupons{{1, dia, 1, "F", "N"}, {2, dia, 1, "F", "S"}, {3, dia, 1, "C", "S"},
                                     {4, dia, 1, "A", "N"}, {5, dia, 2, "F", "N"}, {6, dia.addDays(1), 1, "F", "N"}};
    // Coupon 2 is finished and yet marked as cancelled on the printer, and its item still counts:
    // STATUS_VENDA decides, not CUPOM_CANCELADO. Coupons 3 and 4, with status C and A, are left
    // out.
    for (const QVariantList& c : cupons)
        Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, ID_ECF_MOVIMENTO, STATUS_VENDA, CUPOM_CANCELADO) "
                "values (?, ?, ?, ?, ?)",
                c);
    // Products of unit 2, of none; 7703 is no product.
    Executa("insert into PRODUTO (ID, GTIN, NOME, ID_UNIDADE_PRODUTO) values (7701, '7890000077013', 'A', 2)");
    Executa("insert into PRODUTO (ID, GTIN, NOME) values (7702, '7890000077020', 'B')");
    // id (in reverse of the insertion, to show the order), coupon, product, CST, CFOP,
    // rate, quantity, total, discount share, surcharge share, totaliser, cancelled
    const QVariant nulo;
    // Each row of coupon 1 tests a rule. Item 15 is cancelled and drops out, while item 12, with
    // CANCELADO NULL, counts. Item 14 is stored with rate 18 under I1 and its group comes with 0.
    // Item 13 has no total, so its group is worth 0 in spite of the surcharge of 1. Item 17's
    // product does not exist, which gives unit 0.
    const QList<QVariantList> itens{
        {19, 1, 7701, "000", 5102, "18", "1.23456", "10.019", "0.0033", nulo, "01T1800", "N"},
        {18, 1, 7702, "000", 5102, "18", "1", "5.004", nulo, "0.0021", "01T1800", "N"},
        {17, 1, 7703, "000", 5102, "18", "1", "3", nulo, nulo, "T1800", "N"},
        {16, 1, 7701, "000", 5102, "7", "1", "7.5", "0.5", nulo, "02T0700", "N"},
        {15, 1, 7701, "000", 5102, "18", "1", "100", nulo, nulo, "01T1800", "S"},
        {14, 1, 7701, "040", 5102, "18", "1", "4", nulo, nulo, "I1", "N"},
        {13, 1, 7701, "060", 5405, "0", "1", nulo, nulo, "1", "FF", "N"},
        {12, 1, nulo, nulo, 5102, "0", "1", "2", nulo, nulo, nulo, nulo},
        {11, 2, 7701, "000", 5102, "18", "1", "1", nulo, nulo, "01T1800", "N"},
        {10, 3, 7701, "000", 5102, "18", "1", "50", nulo, nulo, "01T1800", "N"},
        {9, 4, 7701, "000", 5102, "18", "1", "60", nulo, nulo, "01T1800", "N"},
        {8, 5, 7702, "000", 5102, "12", "1", "8", nulo, nulo, "03T1200", "N"},
        {7, 6, 7701, "000", 5102, "18", "1", "9.99", nulo, nulo, "01T1800", "N"}};
    for (const QVariantList& i : itens)
        Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, CST, CFOP, TAXA_ICMS, "
                "QUANTIDADE, TOTAL_ITEM, DESCONTO_RATEIO, ACRESCIMO_RATEIO, TOTALIZADOR_PARCIAL, CANCELADO) "
                "values (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                i);
    // Six digits give text that can be read in the expected lists. Seventeen are enough to tell
    // any two different doubles apart, so comparing at that precision compares the values exactly.
    const auto grupos = [](const QList<TSpedFiscalC490VO>& Grupos, int Precisao) {
        QStringList l;
        for (const TSpedFiscalC490VO& g : Grupos)
            l << QString("%1|%2|%3|%4|%5")
                     .arg(g.CST)
                     .arg(g.CFOP)
                     .arg(QString::number(g.TaxaICMS, 'g', Precisao), g.Totalizador,
                          QString::number(g.SomaValor, 'g', Precisao));
        // Sorted so that two lists with the same groups in another order still match.
        l.sort();
        return l;
    };
    const struct {
        const char* Caso;
        const char* Dia;
        int Impressora;
        // In 01T1800 the exact sum is 10.0157 + 5.0061 + 1 = 16.0218, cut to 16.02. Cutting each
        // item first would give 10.01 + 5 + 1 = 16.01.
        QStringList Grupos;  // CST|CFOP|rate|totaliser|value
        // Items come by ascending ID, from 12 to 19, and their total is the stored one without the
        // shares: item 16 shows 7.5 here, while its group shows 7 after the discount of 0.5.
        QStringList Itens;   // coupon: items' product/unit|CST|quantity|total
    } casos[] = {
        {"a day of every kind of item", "15/03/2024", 1,
         {"000|5102|18|01T1800|16.02", "000|5102|18|T1800|3", "000|5102|7|02T0700|7", "040|5102|0|I1|4",
          "060|5405|0|FF|0", "|5102|0||2"},
         {"1: 0/0||1|2 7701/2|060|1|0 7701/2|040|1|4 7701/2|000|1|7.5 7703/0|000|1|3 7702/0|000|1|5 "
          "7701/2|000|1.234|10.01",
          "2: 7701/2|000|1|1"}},
        {"the same day on the other printer", "15/03/2024", 2, {"000|5102|12|03T1200|8"}, {"5: 7702/0|000|1|8"}},
        {"the next day", "16/03/2024", 1, {"000|5102|18|01T1800|9.99"}, {"6: 7701/2|000|1|9.99"}},
        {"a day without sales", "14/03/2024", 1, {}, {}},
    };
    // The same hash goes into each call, so product 7701 turns up again on the 16th after the 15th
    // has been read, and must still have unit 2.
    QHash<int, int> unidades;  // one run's, through the days
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        const TSpedFiscalController::TItensDoDia lidos = TSpedFiscalController::ItensDoDia(c.Dia, c.Impressora, unidades);
        EXPECT_EQ(grupos(lidos.Grupos, 6), c.Grupos);
        // The groups summed in memory must equal those the database sums; a change to the rule on
        // one side has to be made on the other.
        EXPECT_EQ(grupos(lidos.Grupos, 17), grupos(TSpedFiscalController::TabelaC490(c.Dia, c.Dia, c.Impressora), 17));
        QStringList obtido;
        // The map is keyed by coupon id and walked in key order, which the expected lists rely on.
        for (auto cupom = lidos.Itens.cbegin(); cupom != lidos.Itens.cend(); ++cupom) {
            QStringList l;
            for (const TSpedFiscalC470VO& i : cupom.value())
                l << QString("%1/%2|%3|%4|%5")
                         .arg(i.IdProduto)
                         .arg(i.IdUnidade)
                         .arg(i.CST)
                         .arg(i.Quantidade)
                         .arg(i.TotalItem.ToString());
            obtido << QString("%1: %2").arg(cupom.key()).arg(l.join(' '));
        }
        EXPECT_EQ(obtido, c.Itens);
    }
    EXPECT_THROW(TSpedFiscalController::ItensDoDia("32/03/2024", 1, unidades), EConvertError);

    // A day of more new products than one lookup takes: each item with its product's unit.
    Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, ID_ECF_MOVIMENTO, STATUS_VENDA) values (7, ?, 1, 'F')",
            {dia.addDays(2)});
    // Units run 3, 1, 2 and again from 8000 on (8000 % 3 + 1 = 3), so neighbouring products differ
    // and a unit given to the wrong item would be noticed.
    for (int p = 8000; p < 8150; ++p) {
        Executa("insert into PRODUTO (ID, GTIN, NOME, ID_UNIDADE_PRODUTO) values (?, ?, 'P', ?)",
                {p, QString::number(7890000000000LL + p), p % 3 + 1});
        // The item's ID is its product's ID. Since items come by ID, position i must hold product
        // 8000 + i, as the loop below expects.
        Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, CST, CFOP, TAXA_ICMS, "
                "QUANTIDADE, TOTAL_ITEM, TOTALIZADOR_PARCIAL) values (?, 7, ?, 1, '000', 5102, 18, 1, 1, '01T1800')",
                {p, p});
    }
    const QList<TSpedFiscalC470VO> muitos = TSpedFiscalController::ItensDoDia("17/03/2024", 1, unidades).Itens.value(7);
    ASSERT_EQ(muitos.size(), 150);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(muitos[i].IdProduto, 8000 + i);
        EXPECT_EQ(muitos[i].IdUnidade, (8000 + i) % 3 + 1) << muitos[i].IdProduto;
    }
}

// One rule for every day's C490: the Z's total of each ICMS situation (its rate, F1, I1,
// N1), split as the day's items are; what they lack on the situation's default group,
// what they pass it taken from the largest group first; a rate's ICMS the rate on its
// total, to the cent. A Z rebuilt from the printer's memory has no items; a Z without
// R03 rows leaves the items as they are.
TEST_P(ConsultasSped, GruposC490ComOsTotaisDaReducao)
{
    // The value that no item explains has no CFOP of its own; the rebuilt Z below expects this one
    // on its 000 and 040 groups, and 5405 on the F1 group.
    gConfiguracao.CFOPECF = 5102;
    // Base and ICMS are left unset, because GruposC490 has to work them out from the value and the
    // rate.
    const auto item = [](const char* Cst, int Cfop, double Taxa, const char* Totalizador, double Valor) {
        TSpedFiscalC490VO r;
        r.CST = Cst;
        r.CFOP = Cfop;
        r.TaxaICMS = Taxa;
        r.Totalizador = Totalizador;
        r.SomaValor = Valor;
        return r;
    };
    const auto z = [](const QList<std::pair<const char*, const char*>>& Totais) {
        QList<TR03VO> r03;
        for (const auto& [totalizador, valor] : Totais) {
            TR03VO t;
            t.TotalizadorParcial = totalizador;
            t.ValorAcumulado = Currency::FromDouble(QString(valor).toDouble());
            r03 << t;
        }
        return r03;
    };
    // Besides the zeroed situations, these rows carry discount-like entries, DT, AT and Can-T,
    // with values that must not create a group or change one.
    const QList<std::pair<const char*, const char*>> fixos{{"F1", "0"}, {"I1", "0"}, {"N1", "0"}, {"DT", "1"},
                                                           {"AT", "1.5"}, {"Can-T", "10"}};
    const struct {
        const char* Caso;
        // When the items fall short, the gap goes to the default group: Z 45 against 20 + 5 lacks
        // 20, so 000 rises to 40. When they exceed it, totals of one rate are first joined: 30 + 5
        // = 35 against 33 + 10 = 43, and the excess of 8 comes off the largest group, 33 to 25.
        // The II item disappears there because the Z's I1 is 0.
        QList<TR03VO> Reducao;
        // With no items the Z alone makes the groups. 002T0700 still yields rate 7, while 01S0500,
        // DT and the zero N1 yield nothing.
        QList<TSpedFiscalC490VO> Itens;
        // ICMS is rounded to the cent on the rate's total and then shared: 18% of 0.50 is 0.09,
        // split as 0.05 and 0.04. Rounding each 0.25 by itself would give 0.05 twice, 0.10 in all.
        // The F1, FF and I1 groups have base and ICMS 0.
        QStringList Esperado;  // CST|CFOP|rate|value|base|ICMS
    } casos[] = {
        {"a surcharge and a discount spread over the rates as the Z totals them",
         z({{"06T1800", "30.14"}, {"04T0700", "19.92"}, {"F1", "21.79"}, {"I1", "0"}, {"N1", "0"}, {"AT", "1.5"}}),
         {item("000", 5102, 18, "06T1800", 30.14), item("060", 5405, 0, "FF", 21.79), item("000", 5102, 7, "04T0700", 19.92)},
         {"000|5102|7|19.92|19.92|1.39", "000|5102|18|30.14|30.14|5.43", "060|5405|0|21.79|0|0"}},
        {"a coupon the database lacks: its value on the rate's default group",
         z(QList<std::pair<const char*, const char*>>{{"06T1800", "45"}} + fixos),
         {item("000", 5102, 18, "06T1800", 20), item("020", 5102, 18, "06T1800", 5)},
         {"000|5102|18|40|40|7.2", "020|5102|18|5|5|0.9"}},
        {"items the Z does not count: taken from the largest group; two rates' names of one rate",
         z(QList<std::pair<const char*, const char*>>{{"06T1800", "30"}, {"01T1800", "5"}} + fixos),
         {item("000", 5102, 18, "06T1800", 33), item("020", 5102, 18, "01T1800", 10), item("040", 5102, 0, "II", 4)},
         {"000|5102|18|25|25|4.5", "020|5102|18|10|10|1.8"}},
        {"the rate on the rate's total, not on each group",
         z(QList<std::pair<const char*, const char*>>{{"06T1800", "0.5"}} + fixos),
         {item("000", 5102, 18, "06T1800", 0.25), item("020", 5102, 18, "06T1800", 0.25)},
         {"000|5102|18|0.25|0.25|0.05", "020|5102|18|0.25|0.25|0.04"}},
        {"a rebuilt Z: its totals alone (an eight-character code, ISSQN and 0 left out)",
         z({{"06T1800", "100.05"}, {"002T0700", "30"}, {"F1", "25.5"}, {"I1", "4"}, {"N1", "0"}, {"01S0500", "50"},
            {"DT", "3"}}),
         {},
         {"000|5102|7|30|30|2.1", "000|5102|18|100.05|100.05|18.01", "040|5102|0|4|0|0", "060|5405|0|25.5|0|0"}},
        {"no R03: the items as they are, each rate on its total",
         {},
         {item("000", 5102, 18, "06T1800", 10.01), item("010", 5405, 0, "F1", 5.5)},
         {"000|5102|18|10.01|10.01|1.8", "010|5405|0|5.5|0|0"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        QStringList obtido;
        for (const TSpedFiscalC490VO& r : TSpedFiscalController::GruposC490(c.Reducao, c.Itens))
            obtido << QString("%1|%2|%3|%4|%5|%6")
                          .arg(r.CST)
                          .arg(r.CFOP)
                          .arg(r.TaxaICMS)
                          .arg(r.SomaValor)
                          .arg(r.SomaBaseICMS)
                          .arg(r.SomaICMS);
        // Compared unsorted, so the order counts: by CST, then by rate as a number, 7 before 18,
        // which a text sort would reverse.
        EXPECT_EQ(obtido, c.Esperado);
    }
}

// C425 adds up a product's items for one totaliser of one printer. The 02T0700 item and the other
// printer's 20 are there to be left out.
TEST_P(ConsultasSped, C425CortaSomasEAmarraOTotalizadorEAImpressora)
{
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (1, 1)");
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (2, 2)");
    Venda(1, QDate(2024, 3, 15),
          {{"000", 5102, 18, "0.61728", "5.0095", "5", "0.9", "01T1800"},
           {"000", 5102, 18, "0.61728", "5.0095", "5", "0.9", "01T1800"},
           {"000", 5102, 7, "1", "3", "3", "0.21", "02T0700"}});
    // The same day and totaliser on the till's other printer.
    Venda(2, QDate(2024, 3, 15), {{"000", 5102, 18, "2", "20", "20", "3.6", "01T1800"}}, "F", 2);
    const QList<TSpedFiscalC425VO> c425 = TSpedFiscalController::TabelaC425("01/03/2024", "31/03/2024", 1, "01T1800");
    ASSERT_EQ(c425.size(), 1);
    EXPECT_EQ(c425[0].IdProduto, 1);
    EXPECT_DOUBLE_EQ(c425[0].SomaQuantidade, 1.234);  // 0.6173 + 0.6173 as stored
    EXPECT_DOUBLE_EQ(c425[0].SomaValor, 10.01);       // 10.019
    EXPECT_DOUBLE_EQ(c425[0].SomaPIS, 0.2);
    const QList<TSpedFiscalC425VO> outra = TSpedFiscalController::TabelaC425("01/03/2024", "31/03/2024", 2, "01T1800");
    ASSERT_EQ(outra.size(), 1);
    EXPECT_DOUBLE_EQ(outra[0].SomaValor, 20);
    EXPECT_TRUE(TSpedFiscalController::TabelaC425("01/03/2024", "31/03/2024", 3, "01T1800").isEmpty());
    // The whole text is compared as one totaliser name; no item has it, so the list is empty.
    EXPECT_TRUE(TSpedFiscalController::TabelaC425("01/03/2024", "31/03/2024", 1, "01T1800' OR '1'='1").isEmpty());

    // The substitution, exempt and non-taxed items, kept as FF, II and NN, under the
    // totalisers the Z names F1, I1 and N1.
    Venda(3, QDate(2024, 3, 16),
          {{"060", 5405, 0, "1", "5.5", "0", "0", "FF"},
           {"040", 5102, 0, "2", "3.25", "0", "0", "II"},
           {"041", 5102, 0, "3", "4", "0", "0", "NN"}});
    // Asking for F1 must find the item stored as FF, I1 the one stored as II, and N1 the one
    // stored as NN. The three values differ, so a swapped pair would fail.
    const struct {
        const char* Totalizador;
        double Valor;
    } naoTributados[] = {{"F1", 5.5}, {"I1", 3.25}, {"N1", 4}};
    for (const auto& c : naoTributados) {
        SCOPED_TRACE(c.Totalizador);
        const QList<TSpedFiscalC425VO> linhas = TSpedFiscalController::TabelaC425("16/03/2024", "16/03/2024", 1, c.Totalizador);
        ASSERT_EQ(linhas.size(), 1);
        EXPECT_DOUBLE_EQ(linhas[0].SomaValor, c.Valor);
    }
    // FS1 also starts with F, but it is another totaliser and must not bring the FF item.
    EXPECT_TRUE(TSpedFiscalController::TabelaC425("16/03/2024", "16/03/2024", 1, "FS1").isEmpty());
}

// Covers the manual invoices: with the sales in the monthly ICMS, by period in C321 and by invoice
// id in C390.
TEST_P(ConsultasSped, NotasManuaisEIcmsPorMes)
{
    Nota(1, QDate(2024, 2, 20), "5");
    Nota(2, QDate(2024, 2, 21), "7", "C");  // cancelled
    Venda(1, QDate(2024, 1, 10), {{"000", 5102, 18, 1, "10", "10", "1.8", "01T1800"}});
    Venda(2, QDate(2024, 2, 5), {{"000", 5102, 18, 1, "5", "5", "0.9", "01T1800"}});
    QStringList meses;
    for (const TMeiosPagamentoVO& m : TSpedFiscalController::TabelaE110("01/01/2024", "29/02/2024"))
        meses << m.DataHora + "|" + m.Total.ToString();
    // February is the sale's 0.9 plus the 5 of invoice 1, so 5.9; the cancelled invoice would make
    // it 12.9. DataHora holds the year and month, not a date.
    EXPECT_EQ(meses, QStringList({"2024-01|1.8", "2024-02|5.9"}));

    const QList<TSpedFiscalC321VO> c321 = TSpedFiscalController::TabelaC321("01/02/2024", "29/02/2024");
    ASSERT_EQ(c321.size(), 1);
    // One invoice's total, cut from 20.019. Had the cancelled one been counted, the sum would be
    // about twice as much.
    EXPECT_DOUBLE_EQ(c321[0].SomaValor, 20.01);
    EXPECT_DOUBLE_EQ(c321[0].SomaDesconto, 0.5);
    EXPECT_DOUBLE_EQ(c321[0].SomaPIS, 0.13);
    const QList<TSpedFiscalC390VO> c390 = TSpedFiscalController::TabelaC390(1);
    ASSERT_EQ(c390.size(), 1);
    EXPECT_EQ(c390[0].CST, "000");
    EXPECT_EQ(c390[0].CFOP, 5102);
    // This is the item's 3.6, not the 5 stored in the invoice header.
    EXPECT_DOUBLE_EQ(c390[0].SomaICMS, 3.6);
    EXPECT_TRUE(TSpedFiscalController::TabelaC390(9).isEmpty());

    // A failing query raises instead of answering an empty list.
    Executa("drop view VIEW_C321");
    // The call that answered one row above now finds its view gone. The drop has to stay after the
    // other C321 checks, which need the view.
    EXPECT_THROW(TSpedFiscalController::TabelaC321("01/02/2024", "29/02/2024"), Exception);
}

TEST_P(ConsultasSped, NotasEletronicasDoBalcao)
{
    // With no notes in the period the result itself tests false, unlike the TSpedFiscalController
    // queries, which answer an empty list. Callers must test it before using it.
    EXPECT_FALSE(TNFeController::NfeSPED("01/03/2024", "31/03/2024"));
    const QString cab = "insert into nfe_cabecalho (id, data_emissao, codigo_modelo, situacao_nota, numero, valor_total, chave_acesso) "
                        "values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaBalcao(cab, {1, QDate(2024, 3, 10), "55", "1", "000000101", "100.5", "5224"});
    ExecutaBalcao(cab, {2, QDate(2024, 3, 11), "55", "3", "000000102", "10", "5225"});  // cancelled
    // Dated on the last day of the period, to show that the final date is included; note 4, one
    // day later, is not.
    ExecutaBalcao(cab, {3, QDate(2024, 3, 31), "65", "1", "000000103", "20", "5226"});
    ExecutaBalcao(cab, {4, QDate(2024, 4, 1), "55", "1", "000000104", "20", "5227"});
    const auto notas = TNFeController::NfeSPED("01/03/2024", "31/03/2024");
    ASSERT_TRUE(notas);
    QStringList obtido;
    for (const TNfeCabecalhoVO& n : *notas)
        obtido << QString("%1|%2|%3|%4|%5").arg(n.Id).arg(n.CodigoModelo, n.SituacaoNota, n.DataEmissao).arg(n.ValorTotal);
    obtido.sort();
    // The cancelled note 2 is listed with its situation 3, so whoever uses the list must tell it
    // from the others. The dates come as day/month/year text.
    EXPECT_EQ(obtido, QStringList({"1|55|1|10/03/2024|100.5", "2|55|3|11/03/2024|10", "3|65|1|31/03/2024|20"}));

    const QString item = "insert into nfe_detalhe (id, id_nfe_cabecalho, numero_item, gtin, cst_a, cfop, aliquota_icms, "
                         "aliquota_icms_st, valor_total, base_calculo_icms, valor_icms, base_calculo_icms_st, valor_icms_st, valor_ipi) "
                         "values (?, 1, ?, '789', ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)";
    ExecutaBalcao(item, {1, 1, "000", 5102, 18, "10", "10", "1.8", "12", "0.36"});
    ExecutaBalcao(item, {2, 2, "000", 5102, 18, "20.5", "20.5", "3.69", "24", "0.72"});
    ExecutaBalcao(item, {3, 3, "060", 5405, 0, "7", "0", "0", "0", "0"});
    const auto itens = TNFeController::NfeDetalheSPED(1);
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->size(), 3);
    // The insert fills gtin but neither a taxable-unit GTIN nor an origin, and the item read must
    // have both.
    EXPECT_EQ(itens->at(0).GtinUnidadeTributavel, "789");
    EXPECT_EQ(itens->at(0).OrigemMercadoria, "0");
    // Note 2 exists but has no items, which also gives a result that tests false.
    EXPECT_FALSE(TNFeController::NfeDetalheSPED(2));
    const auto grupos = TNFeController::NfeAnaliticoSPED("1");
    ASSERT_TRUE(grupos);
    ASSERT_EQ(grupos->size(), 2);
    // The first group joins items 1 and 2, equal in CST, CFOP and rate: 10 + 20.5 = 30.5, ICMS 1.8
    // + 3.69 = 5.49, substitution base 12 + 24 = 36 and its ICMS 0.36 + 0.72 = 1.08. Item 3, with
    // CST 060, makes the second.
    const TNfeDetalheVO& g = grupos->at(0);
    EXPECT_EQ(QString("%1|%2|%3|%4|%5|%6|%7|%8").arg(g.CstA).arg(g.Cfop).arg(g.AliquotaIcms).arg(g.ValorTotal)
                  .arg(g.BaseCalculoIcms).arg(g.ValorIcms).arg(g.BaseCalculoIcmsSt).arg(g.ValorIcmsSt),
              "000|5102|18|30.5|30.5|5.49|36|1.08");
    // The id is passed as text and must convert to a number as a whole; anything after the digits
    // raises.
    EXPECT_THROW(TNFeController::NfeAnaliticoSPED("1 or 1=1"), EConvertError);

    const QString cupom = "insert into nfe_cupom_fiscal (id, id_nfe_cabecalho, modelo_documento_fiscal, numero_serie_ecf, "
                          "numero_caixa, coo, data_emissao_cupom) values (?, 1, '2D', 'BE0123456789', 1, ?, ?)";
    ExecutaBalcao(cupom, {1, 1520, QDate(2024, 3, 9)});
    ExecutaBalcao(cupom, {2, 1521, QDate(2024, 3, 10)});
    const auto cupons = TNFeController::CupomNfeSPED("1");
    ASSERT_TRUE(cupons);
    ASSERT_EQ(cupons->size(), 2);
    // Coupon 1521 is expected in second place, so the order of the list matters here.
    EXPECT_EQ(cupons->at(1).Coo, 1521);
    EXPECT_EQ(cupons->at(1).DataEmissaoCupom, "10/03/2024");
    EXPECT_FALSE(TNFeController::CupomNfeSPED("2"));
}

TEST_P(ConsultasSped, ContadorPelaCarga)
{
    // Before any load there is still an object, with Id 0 and an empty name, so Id is what tells
    // that nothing is stored.
    const auto vazio = TContadorController::PegaContador();
    ASSERT_TRUE(vazio);
    EXPECT_EQ(vazio->Id, 0);
    EXPECT_TRUE(vazio->Nome.isEmpty());

    // Fields are separated by bars, with text in single quotes and NULL unquoted. A bar inside a
    // text travels as [#] and has to be stored as a real bar.
    const QString linha = "7|1|'12345678909'|NULL|'JOSE[#]SILVA'|'GO-012345'|'6232221100'|NULL|'RUA 1'|10|NULL|'CENTRO'|"
                          "'74000000'|5208707|'GO'|'contador@exemplo.com.br'|";
    EXPECT_TRUE(TContadorController::GravaCargaContador(linha));
    EXPECT_TRUE(TContadorController::ConsultaIdContador(7));
    // A second load with the same id must update the row and not add one; the new street shows
    // that it was written.
    EXPECT_TRUE(TContadorController::GravaCargaContador(QString(linha).replace("'RUA 1'", "'RUA 2'")));
    const QString consulta = "select ID, NOME, LOGRADOURO, NUMERO, CODIGO_MUNICIPIO from ECF_CONTADOR";
    if (Tipo() == BancoDados::bdFirebird)
        EXPECT_TRUE(BancoTeste::Isql("Conexao", (consulta + ";").toUtf8()).contains("JOSE|SILVA"));
    // A single string in the list means a single row. The name has a bar of its own, so the five
    // columns read as six pieces.
    EXPECT_EQ(Linhas(consulta), QStringList("7|JOSE|SILVA|RUA 2|10|5208707"));
    const auto contador = TContadorController::PegaContador();
    EXPECT_EQ(contador->CRC, "GO-012345");
    EXPECT_EQ(contador->CodigoMunicipio, 5208707);
    EXPECT_EQ(contador->IdEmpresa, 0);
    if (Tipo() == BancoDados::bdMySQL)
        EXPECT_FALSE(TContadorController::GravaCargaContador(QString(linha).replace(0, 1, "x")));
    // A line that ends after two fields is refused with false, not with an exception.
    EXPECT_FALSE(TContadorController::GravaCargaContador("8|1|"));
}

// TEST_P only defines the bodies; they run once this line instantiates the fixture with its
// parameters.
PDV_TESTE_NOS_BANCOS(ConsultasSped);

}  // namespace
