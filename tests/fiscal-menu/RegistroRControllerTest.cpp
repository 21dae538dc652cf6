/*
 * Checks the reading and writing of the R registers through TRegistroRController, with rows made
 * by SQL on one side and value objects on the other. The write tests pin the numbering, the digest
 * kept in HASH_TRIPA and what remains after a failed insert. The read tests pin the filters by
 * period, printer and caller, the difference between a null and an empty result, and the cutting
 * of decimals. The caller matters twice: FDataModule->QUEM selects the coupons and the Quem
 * argument selects their items.
 */
#include "Exception.h"
#include "RegistroRController.h"
#include "TesteFiscal.h"

namespace {

class RegistrosPAF : public TesteFiscal {
protected:
    // A sale header on movement 1 (printer 1) and its items.
    void Venda(int Id, const QString& Status, const QString& Cancelado, const char* Desconto = "0", const char* Acrescimo = "0",
               QDate Data = QDate(2024, 3, 15))
    {
        // COO and CCF are derived from the Id, 1000 and 500 above it, so the sales stay distinct.
        // The printer is not a column here: it is reached through movement 1.
        Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, COO, CCF, "
                "SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL) values (?, 1, ?, ?, ?, ?, ?, 'BE0123456789', 10, ?, ?, 10)",
                {Id, Data, Status, Cancelado, 1000 + Id, 500 + Id, QString(Desconto), QString(Acrescimo)});
    }
    void Item(int Id, int Venda, const char* Quantidade, const char* Total, const QString& Cancelado)
    {
        // Quantity and total are passed as text so that decimals such as 1.23456 do not go through
        // a binary double first. The unit price 2.999 has one decimal too many on purpose, to show
        // whether a reader cuts or rounds.
        Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
                "TOTAL_ITEM, CANCELADO, GTIN, TOTALIZADOR_PARCIAL) values (?, ?, 1, ?, ?, 2.999, ?, ?, '789', '01T1800')",
                {Id, Venda, Id, QString(Quantidade), QString(Total), Cancelado});
    }
    void SetUp() override
    {
        TesteFiscal::SetUp();
        if (HasFatalFailure())
            return;
        // Ties the sales to printer 1 and operator 3. The coupon reader is expected to return this
        // operator, which the sale header itself does not hold.
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (1, 1, 3)");
    }
};

TEST_P(RegistrosPAF, GravaR02ComIdDoBancoEDigestoDaImpressoraConfigurada)
{
    // Fills the IDs 1 to 41, so the next one has to be 42. An ID counted from 1 again would
    // collide with these rows.
    for (int i = 1; i <= 41; ++i)
        Executa("insert into R02 (ID, DATA_MOVIMENTO) values (?, ?)", {i, QDate(2024, 2, 1)});
    TR02VO r;
    r.IdOperador = 1;
    r.IdImpressora = 1;
    r.IdCaixa = 1;
    // A serial that must not reach the database: the row and its digest carry BE0123456789, that
    // of the configured printer.
    r.SerieEcf = "XX";
    r.CRZ = 42;
    r.COO = 1521;
    r.CRO = 1;
    r.DataMovimento = "2024-03-15";
    r.DataEmissao = "2024-03-15";
    r.HoraEmissao = "22:10:03";
    r.VendaBruta = Currency::FromString("1234.50");
    r.GrandeTotal = Currency::FromString("98765.43");
    // On success the caller's own object comes back, now holding the ID it was stored under.
    ASSERT_EQ(TRegistroRController::GravaR02(r), &r);
    EXPECT_EQ(r.Id, 42);
    // The digest joins the fields without separators: 42, 1, 1, 1, 42, 1521, 1, both dates, the
    // time, 1234,50, 98765,43, the serial and a final 0. Amounts enter it with a decimal comma and
    // two places, although the column reads back as 1234.5. A change to the order or the format
    // would alter the digest of every new row.
    EXPECT_EQ(Linhas("select ID, SERIE_ECF, CRZ, CRZ1, MFD, PAR_ECF, DATA_MOVIMENTO, HORA_EMISSAO, VENDA_BRUTA, HASH_TRIPA, "
                     "HASH_INCREMENTO from R02 where ID = 42"),
              QStringList("42|BE0123456789|42|42|S|S|2024-03-15|22:10:03|1234.5|" +
                          Md5("4211142152112024-03-152024-03-1522:10:031234,5098765,43BE01234567890") + "|0"));
    // A change made by plain SQL, past the controller, still raises HASH_INCREMENTO from 0 to 1,
    // so an altered row can be told from one as it was written.
    AtualizaFora("update R02 set VENDA_BRUTA = 1 where ID = 42");
    EXPECT_EQ(Valor("select HASH_INCREMENTO from R02 where ID = 42"), "1");

    // The next one follows; a failing insert leaves nothing.
    EXPECT_EQ(TRegistroRController::GravaR02(r)->Id, 43);
    r.HoraEmissao = "22:10:03.123456";  // longer than the column
    // GravaR02 reports a failed insert with a null pointer, unlike GravaR03 and GravaR06, which
    // throw. A caller has to test the result before using it. The 43 below is the 41 filler rows
    // plus the two good inserts.
    EXPECT_EQ(TRegistroRController::GravaR02(r), nullptr);
    EXPECT_EQ(Valor("select count(*) from R02"), "43");
}

TEST_P(RegistrosPAF, GravaR03TudoOuNadaEGravaR06)
{
    TR03VO a;
    a.IdR02 = 7;
    a.CRZ = 42;
    a.IDOPERADOR = 3;
    a.SerieEcf = "XX";
    a.TotalizadorParcial = "01T1800";
    a.ValorAcumulado = Currency::FromString("100.5");
    TR03VO b = a;
    b.TotalizadorParcial = "Can-T";
    b.ValorAcumulado = Currency::FromString("3");
    // Each row gets its own digest from the totaliser, the amount, the CRZ, the serial and a final
    // 0: "Can-T", "3,00" and "42" for the second. The serial XX is replaced here too.
    TRegistroRController::GravaR03({a, b});
    EXPECT_EQ(Linhas("select ID_R02, CRZ, SERIE_ECF, TOTALIZADOR_PARCIAL, MODELO, ID_OPERADOR, MFD, HASH_TRIPA, HASH_INCREMENTO "
                     "from R03 order by ID"),
              QStringList({"7|42|BE0123456789|01T1800|MP-4000 TH FI|3|S|" + Md5("01T1800100,5042BE01234567890") + "|0",
                           "7|42|BE0123456789|Can-T|MP-4000 TH FI|3|S|" + Md5("Can-T3,0042BE01234567890") + "|0"}));

    // A totaliser too long for its column fails the insert: none of the list is kept.
    Executa("delete from R03");
    TR03VO longo = a;
    longo.TotalizadorParcial = "01T1800-MUITO-LONGO";
    // The valid row stands first in the list, so an insert that was not undone would leave it
    // behind and the count would be 1.
    EXPECT_THROW(TRegistroRController::GravaR03({a, longo}), Exception);
    EXPECT_EQ(Valor("select count(*) from R03"), "0");

    TR06VO r;
    r.IdOperador = 3;
    r.IdImpressora = 1;
    r.IdCaixa = 2;
    r.COO = 1530;
    r.GNF = 12;
    r.GRG = 4;
    r.CDC = 0;
    r.Denominacao = "RG";
    r.DataEmissao = "2024-03-15";
    r.HoraEmissao = "10:11:12";
    r.MF_ADICIONAL = "";
    r.MODELO_ECF = "MP-4000 TH FI";
    // The digest text is COO 1530, GNF 12, GRG 4, CDC 0, the denomination, date, time, serial and
    // a final 0. Operator, printer and till take no part in it.
    TRegistroRController::GravaR06(r);
    EXPECT_EQ(Linhas("select SERIE_ECF, COO, DENOMINACAO, DATA_EMISSAO, HASH_TRIPA, HASH_INCREMENTO from R06"),
              QStringList("BE0123456789|1530|RG|2024-03-15|" + Md5("15301240RG2024-03-1510:11:12BE01234567890") + "|0"));
    r.Denominacao = "RGX";  // longer than the column
    EXPECT_THROW(TRegistroRController::GravaR06(r), Exception);
    EXPECT_EQ(Valor("select count(*) from R06"), "1");
}

TEST_P(RegistrosPAF, LeitoresDasReducoesZ)
{
    // Two Z of the same day on different printers. Only the first has a total in R03, which leaves
    // the second for the null case of TabelaR03.
    Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, DATA_MOVIMENTO, VENDA_BRUTA, HASH_INCREMENTO) values (1, 1, 41, ?, 10.5, 0)",
            {QDate(2024, 3, 14)});
    Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, DATA_MOVIMENTO, HASH_INCREMENTO) values (2, 2, 9, ?, 0)", {QDate(2024, 3, 14)});
    Executa("insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (1, 1, '01T1800', 10.5)");

    // Printer 0 is resolved to the connected one, printer 1 here, so CRZ 9 of printer 2 must not
    // appear.
    const auto r02 = TRegistroRController::TabelaR02("01/03/2024", "31/03/2024", 0);  // the connected printer
    ASSERT_TRUE(r02);
    ASSERT_EQ(r02->size(), 1);
    EXPECT_EQ(r02->at(0).CRZ, 41);
    EXPECT_EQ(r02->at(0).DataMovimento, "2024-03-14");
    EXPECT_EQ(r02->at(0).VendaBruta, Currency::FromString("10.5"));
    EXPECT_EQ(TRegistroRController::TabelaR02("01/03/2024", "31/03/2024", 2)->at(0).CRZ, 9);
    // A period without rows gives a null result, not an empty list, so callers must test it before
    // they dereference it. TabelaR03 does the same for a Z without totals.
    EXPECT_FALSE(TRegistroRController::TabelaR02("01/02/2024", "29/02/2024", 1));
    EXPECT_EQ(TRegistroRController::TabelaR03(1)->at(0).TotalizadorParcial, "01T1800");
    EXPECT_FALSE(TRegistroRController::TabelaR03(2));

    // TotalR02 takes no printer and counts both rows in March. The period from 15/03 leaves out
    // the 14th and gives 0.
    EXPECT_EQ(TRegistroRController::TotalR02("01/02/2024", "29/02/2024"), 0);
    EXPECT_EQ(TRegistroRController::TotalR02("01/03/2024", "31/03/2024"), 2);
    EXPECT_EQ(TRegistroRController::TotalR02("15/03/2024", "31/03/2024"), 0);
    // Dates are day/month/year text and must exist in the calendar. Both 31/02/2024 and the
    // year-first form raise a conversion error, so neither silently becomes some other period.
    EXPECT_THROW(TRegistroRController::TotalR02("31/02/2024", "31/03/2024"), EConvertError);
    EXPECT_THROW(TRegistroRController::TabelaR02("2024-03-01", "31/03/2024", 1), EConvertError);

    // R01: an empty table gives an empty object; otherwise the first row.
    const auto vazio = TRegistroRController::RegistroR01();
    ASSERT_TRUE(vazio);
    EXPECT_EQ(vazio->Id, 0);
    EXPECT_TRUE(vazio->RazaoSocialSh.isEmpty());
    Executa("insert into R01 (ID, RAZAO_SOCIAL_SH, UF_SH, SH_RAMO) values (1, 'SOFTWARE HOUSE', 'GO', 2)");
    EXPECT_EQ(TRegistroRController::RegistroR01()->RazaoSocialSh, "SOFTWARE HOUSE");
    EXPECT_EQ(TRegistroRController::RegistroR01()->RAMOEMP, 2);
}

TEST_P(RegistrosPAF, CuponsEItensPorQuemLe)
{
    // Sale 3 has status C without being marked cancelled and carries both a discount and a
    // surcharge; sale 6 falls outside the period. Together they cover the filter and the choice of
    // the D or A mark.
    Venda(1, "F", "N", "1", "0");
    Venda(2, "C", "S", "0", "2");
    Venda(3, "C", "N", "1", "2");
    Venda(4, "A", "N");
    Venda(5, "P", "N");
    Venda(6, "F", "N", "0", "0", QDate(2024, 4, 1));
    // Sped gets the closed sale 1 and the cancelled sale 2, but not 3, whose status C lacks the
    // cancellation mark, nor the A and P ones. An empty caller gets all five of the period. With
    // both discount and surcharge the mark is D, and with neither it is empty.
    struct {
        QString Quem;
        QStringList Esperado;  // Id|StatusVenda|OrdemDescontoAcrescimo
    } casos[] = {
        {"Sped", {"1|F|D", "2|C|A"}},
        {"", {"1|F|D", "2|C|A", "3|C|D", "4|A|", "5|P|"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Quem.toStdString());
        FDataModule->QUEM = c.Quem;
        const auto r04 = TRegistroRController::TabelaR04("01/03/2024", "31/03/2024", 1);
        ASSERT_TRUE(r04);
        QStringList obtido;
        for (const TR04VO& r : *r04) {
            obtido << QString("%1|%2|%3").arg(r.Id).arg(r.StatusVenda, r.OrdemDescontoAcrescimo);
            EXPECT_EQ(r.IdOperador, 3);
            EXPECT_EQ(r.IndicadorDesconto, "V");
        }
        EXPECT_EQ(obtido, c.Esperado);
    }
    // The sales belong to a movement of printer 1, so printer 2 has none and the result is null.
    EXPECT_FALSE(TRegistroRController::TabelaR04("01/03/2024", "31/03/2024", 2));

    Item(1, 1, "1.23456", "3.701", "N");
    Item(2, 1, "2", "10.019", "S");
    // Values are cut, not rounded: 1.23456 becomes 1.234, 3.701 becomes 3.7 and 10.019 becomes
    // 10.01, where rounding would give 1.235 and 10.02. The cancelled value keeps its full 10.019.
    // Sped leaves the cancelled item out, and TOTALREGISTRO follows the rows returned, 1 against
    // 2.
    struct {
        QString Quem;
        QStringList Esperado;  // Item|Quantidade|TotalItem|QuantidadeCancelada|ValorCancelado|TOTALREGISTRO
    } itens[] = {
        {"Sped", {"1|1.234|3.7|0|0|1"}},
        {"Paf", {"1|1.234|3.7|0|0|2", "2|2|10.01|2|10.019|2"}},
    };
    for (const auto& c : itens) {
        SCOPED_TRACE(c.Quem.toStdString());
        const auto r05 = TRegistroRController::TabelaR05(1, c.Quem);
        ASSERT_TRUE(r05);
        QStringList obtido;
        for (const TR05VO& r : *r05) {
            obtido << QString("%1|%2|%3|%4|%5|%6")
                          .arg(r.Item)
                          .arg(r.Quantidade)
                          .arg(r.TotalItem.ToString(), QString::number(r.QuantidadeCancelada), r.ValorCancelado.ToString())
                          .arg(r.TOTALREGISTRO);
            EXPECT_EQ(r.ValorUnitario, Currency::FromString("2.99"));
            EXPECT_EQ(r.CasasDecimaisQuantidade, 3);
        }
        EXPECT_EQ(obtido, c.Esperado);
    }
    // An unknown caller gives null, just as a coupon without items does, so the result alone does
    // not tell the two apart.
    EXPECT_FALSE(TRegistroRController::TabelaR05(1, "X"));
    EXPECT_FALSE(TRegistroRController::TabelaR05(2, "Paf"));
}

// The items of a printer's coupons of a period in one select: per coupon just what the
// reader of that coupon's items answers, for the same coupons the coupon reader gives.
TEST_P(RegistrosPAF, ItensDosCuponsDoPeriodoNumaLeitura)
{
    Venda(1, "F", "N");
    Venda(2, "C", "S");
    Venda(3, "C", "N");
    Venda(7, "F", "N");  // no items
    Venda(6, "F", "N", "0", "0", QDate(2024, 4, 1));
    // Puts coupon 8 on printer 2 within the same period, so a select that forgot the printer would
    // mix its item into the results of printer 1.
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (2, 2, 3)");
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, COO) values (8, 2, ?, 'F', 1008)",
            {QDate(2024, 3, 15)});
    Item(1, 1, "1", "3", "N");
    Item(2, 1, "2", "6", "S");
    Item(3, 2, "1", "3", "N");
    Item(4, 3, "1", "3", "N");
    Item(5, 6, "1", "3", "N");
    Item(6, 8, "1", "3", "N");
    // Added after the items of other coupons, so those of coupon 1 are not consecutive by ID.
    // Grouping has to bring 1 and 7 together under the same key.
    Item(7, 1, "1", "3", "N");

    // Each reader's filter acts by itself: Paf in the second case adds the cancelled item 2, and
    // the empty coupon caller in the third adds coupon 3. Coupon 7 has no items and therefore no
    // key in the result.
    struct {
        QString Le;    // the coupon reader's caller (FDataModule->QUEM)
        QString Quem;  // the items reader's
        int Impressora;
        QString Esperado;  // coupon: its items' ids
    } casos[] = {
        {"Sped", "Sped", 1, "1:1,7 2:3"},
        {"Sped", "Paf", 1, "1:1,2,7 2:3"},
        {"", "Sped", 1, "1:1,7 2:3 3:4"},
        {"", "Paf", 2, "8:6"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.Le + "/" + c.Quem).toStdString());
        FDataModule->QUEM = c.Le;
        const auto itens = TRegistroRController::TabelaR05("01/03/2024", "31/03/2024", c.Impressora, c.Quem);
        ASSERT_TRUE(itens);
        QStringList obtido;
        for (auto cupom = itens->cbegin(); cupom != itens->cend(); ++cupom) {
            QStringList ids;
            for (const TR05VO& i : cupom.value())
                ids << QString::number(i.Id);
            obtido << QString::number(cupom.key()) + ":" + ids.join(',');
            // The reader of a single coupon is the reference. A change to the filter or the
            // decimals in one of the two must be made in the other as well, or this comparison
            // fails.
            const auto sozinho = TRegistroRController::TabelaR05(cupom.key(), c.Quem);
            ASSERT_TRUE(sozinho);
            EXPECT_TRUE(cupom.value() == *sozinho) << cupom.key();
        }
        EXPECT_EQ(obtido.join(' '), c.Esperado);
    }
    FDataModule->QUEM = "Sped";
    // A period without coupons gives an empty map here, whereas the reader of a single coupon
    // answers null when it finds nothing. Null is kept for an unknown caller.
    EXPECT_TRUE(TRegistroRController::TabelaR05("16/03/2024", "31/03/2024", 1, "Sped")->isEmpty());
    EXPECT_FALSE(TRegistroRController::TabelaR05("01/03/2024", "31/03/2024", 1, "X"));
    EXPECT_THROW(TRegistroRController::TabelaR05("31/02/2024", "31/03/2024", 1, "Sped"), EConvertError);
}

PDV_TESTE_NOS_BANCOS(RegistrosPAF);

}  // namespace
