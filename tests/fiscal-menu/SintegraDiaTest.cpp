/*
 * Checks how a day's Z totals become Sintegra rows and how those rows, coupon items and
 * back-office invoices are read back. A recording driver stands in for the printer: a test scripts
 * its answers, calls a UPAF routine, then compares the 60M and 60A tables with expected text. The
 * two writing paths share the rates that DadosZ loads, so they expect the same 60A list. The
 * remaining tests call TSintegraController directly on rows they insert. Several steps build on
 * rows or scripted answers left by earlier ones, so their order matters.
 */
#include "ECFGravador.h"
#include "Exception.h"
#include "RelogioTeste.h"
#include "SintegraController.h"
#include "TesteFiscal.h"
#include "UPAF.h"

namespace {

// The fiscal printer is the recording driver, serial BE0123456789.
class DiasSintegra : public TesteFiscal {
protected:
    void SetUp() override
    {
        TesteFiscal::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // ECF() would go on to use a data module that may not be there.
        if (HasFatalFailure())
            return;
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        // Forgets what activation sent, so a test can later assert that no command at all reached
        // the printer.
        G->LimpaChamadas();
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    // The Z data: rates 18 % (100), 7 % (0) and 4.5 % (30), ISSQN 2 % (5), tax substitution 10.
    void DadosZ(TZIVoECFDadosRZ& Z)
    {
        // The recovery test runs this again at each query of the last Z; without clearing, the
        // four rates would pile up.
        Z.Clear();
        struct {
            double Aliquota;
            double Total;
            QChar Tipo;
        } aliquotas[] = {{18, 100, u'T'}, {7, 0, u'T'}, {4.5, 30, u'T'}, {2, 5, u'S'}};
        for (const auto& a : aliquotas) {
            auto* r = new TZIVoECFAliquota;
            r->SetAliquota(a.Aliquota);
            r->SetTotal(a.Total);
            r->SetTipo(a.Tipo);
            Z.AdicionaAliquota(r);
        }
        Z.SubstituicaoTributariaICMS = 10;
        Z.IsentoICMS = 0;
        Z.NaoTributadoICMS = 0;
        Z.DescontoICMS = 1.5;
        Z.CancelamentoICMS = 2;
    }
    QStringList Dias() { return Linhas("select DATA_EMISSAO, NUMERO_SERIE_ECF, NUMERO_EQUIPAMENTO, MODELO_DOCUMENTO_FISCAL, "
                                       "COO_INICIAL, COO_FINAL, CRZ, CRO, VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL from SINTEGRA_60M order by ID"); }
    QStringList Totais() { return Linhas("select A.SITUACAO_TRIBUTARIA, A.VALOR from SINTEGRA_60A A join SINTEGRA_60M M "
                                         "on M.ID = A.ID_SINTEGRA_60M order by A.ID"); }
    // What DadosZ must give: rates in the order added, the zero one included, then the fixed
    // totals. The situation is written with a decimal comma (4,5), and the ISSQN rate carries no
    // mark of its own.
    const QStringList TotaisEsperados{"18|100", "7|0", "4,5|30", "2|5", "F|10", "I|0", "N|0", "DESC|1.5", "CANC|2"};

    TRegistroGravador Registro;
    TECFGravador* G = nullptr;
};

TEST_P(DiasSintegra, CaminhoDaReducaoZ)
{
    Executa("update ECF_IMPRESSORA set MODELO_DOCUMENTO_FISCAL = '2D' where ID = 1");
    // These answers describe the printer before the Z is counted: last coupon 1520 and CRZ 41 are
    // stored as 1521 and 42. The first COO, CRO and amounts go in unchanged, and "001" becomes 1.
    G->Responde("DataMovimento", QDateTime(QDate(2024, 3, 15), QTime(0, 0)))
        .Responde("NumSerie", "BE0123456789")
        .Responde("NumECF", "001")
        .Responde("NumCOOInicial", "1490")
        .Responde("NumCupom", "1520")
        .Responde("NumCRZ", "41")
        .Responde("NumCRO", "1")
        .Responde("VendaBruta", 135.0)
        .Responde("GrandeTotal", 98765.43);
    DadosZ(*ECF().DadosReducaoZClass());
    UPAF::GravaSintegraReducaoZ(1);
    EXPECT_EQ(Dias(), QStringList("2024-03-15|BE0123456789|1|2D|1490|1521|42|1|135|98765.43"));
    EXPECT_EQ(Totais(), TotaisEsperados);

    // A printer that does not tell the day's first COO (the plain-printer emulator): the
    // one after its previous Z's, or the Z's own when there is none.
    G->Responde("NumCOOInicial", "");
    // Without an earlier R02 the result is 1520 + 1 = 1521; with one whose COO is 1489 it is 1490.
    // The case without must run first, because the inserted R02 stays.
    for (const auto& [anterior, esperado] : {std::pair{false, "1521"}, std::pair{true, "1490"}}) {
        Executa("delete from SINTEGRA_60A");
        Executa("delete from SINTEGRA_60M");
        if (anterior)
            Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, HASH_INCREMENTO) values (50, 1, 41, 1489, 0)");
        UPAF::GravaSintegraReducaoZ(1);
        EXPECT_EQ(Valor("select COO_INICIAL from SINTEGRA_60M"), esperado);
    }
    // Puts back a valid first COO, so that the CRZ is the only bad answer in the next step.
    G->Responde("NumCOOInicial", "1490");

    // A counter that is no number stops it with nothing stored.
    Executa("delete from SINTEGRA_60A");
    Executa("delete from SINTEGRA_60M");
    G->Responde("NumCRZ", "x");
    EXPECT_THROW(UPAF::GravaSintegraReducaoZ(1), EConvertError);
    EXPECT_TRUE(Dias().isEmpty());
}

TEST_P(DiasSintegra, CaminhoDaRecuperacao)
{
    // The clock stands at 15/03/2024: yesterday is the 14th.
    G->Responde("DadosUltimaReducaoZ", "");
    // Runs when the last Z is asked for and fills the same structure the driver would. This Z is
    // already issued, so COO 1450 and CRZ 40 are stored as they are, without the +1 of the other
    // path.
    G->Ao("DadosUltimaReducaoZ", [this] {
        TZIVoECFDadosRZ& z = *ECF().DadosReducaoZClass();
        DadosZ(z);
        z.SetDataDoMovimento(QDate(2024, 3, 12));
        z.NumeroDeSerie = "BE0123456789";
        z.NumeroDoECF = "001";
        z.NumeroCOOInicial = "1400";
        z.COO = 1450;
        z.CRZ = 40;
        z.CRO = 1;
        z.ValorVendaBruta = 135;
        z.ValorGrandeTotal = 98000;
    });
    // A row for yesterday is enough to stop the recovery before it sends the printer a command.
    Executa("insert into SINTEGRA_60M (DATA_EMISSAO, CRZ) values (?, 39)", {QDate(2024, 3, 14)});
    UPAF::GravaDadosReducaoZSintegra();
    EXPECT_EQ(G->Contagem("DadosUltimaReducaoZ"), 0);
    EXPECT_TRUE(G->Chamadas().isEmpty());

    // Yesterday is now missing, so the printer is asked, but nothing is added. The existing row
    // has CRZ 39 and the Z has 40, so it is the day that matches, not the counter.
    Executa("update SINTEGRA_60M set DATA_EMISSAO = ?", {QDate(2024, 3, 12)});  // the last Z's day is there
    UPAF::GravaDadosReducaoZSintegra();
    EXPECT_EQ(G->Contagem("DadosUltimaReducaoZ"), 1);
    EXPECT_EQ(Valor("select count(*) from SINTEGRA_60M"), "1");

    Executa("delete from SINTEGRA_60M");
    UPAF::GravaDadosReducaoZSintegra();
    EXPECT_EQ(Dias(), QStringList("2024-03-12|BE0123456789|1|2D|1400|1450|40|1|135|98000"));
    EXPECT_EQ(Totais(), TotaisEsperados);

    // A 60A that cannot be stored leaves no 60M either.
    Executa("delete from SINTEGRA_60A");
    Executa("delete from SINTEGRA_60M");
    Executa("drop table SINTEGRA_60A");
    // The failure does not come out as an exception, which would fail the test here; the missing
    // 60M is its visible effect.
    UPAF::GravaDadosReducaoZSintegra();
    EXPECT_TRUE(Dias().isEmpty());
}

TEST_P(DiasSintegra, LeitoresDosRegistros)
{
    EXPECT_FALSE(TSintegraController::Tabela60M("01/03/2024", "31/03/2024"));
    TSintegra60MVO m;
    m.DataEmissao = "2024-03-15";
    m.SerieImpressora = "BE0123456789";
    m.CRZ = 42;
    TSintegraController::Grava60M(m);
    // Grava60M writes the new key back into m, and the 60A rows need it as their parent; a parent
    // of 0 is refused below.
    EXPECT_GT(m.Id, 0);
    EXPECT_FALSE(TSintegraController::Tabela60A(m.Id));
    TSintegraController::Grava60A({{0, m.Id, "18", 100}});
    EXPECT_EQ(TSintegraController::Tabela60A(m.Id)->at(0).SituacaoTributaria, "18");
    EXPECT_EQ(TSintegraController::Tabela60M("01/03/2024", "31/03/2024")->at(0).CRZ, 42);
    EXPECT_THROW(TSintegraController::Grava60A({{0, 0, "F", 1}}), Exception);
    // 31 February is a conversion error, not an empty period.
    EXPECT_THROW(TSintegraController::Tabela60M("31/02/2024", "31/03/2024"), EConvertError);

    // Coupon items: cut sums, two-digit months.
    EXPECT_TRUE(TSintegraController::Tabela60D("01/03/2024", "31/03/2024").isEmpty());
    Executa("insert into ECF_VENDA_CABECALHO (ID, DATA_VENDA, STATUS_VENDA, SERIE_ECF) values (1, ?, 'F', 'BE0123456789')",
            {QDate(2024, 3, 15)});
    const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, GTIN, QUANTIDADE, TOTAL_ITEM, BASE_ICMS, ICMS, "
                         "TAXA_ICMS, ECF_ICMS_ST, CANCELADO) values (1, '789', ?, ?, ?, 1, 18, '18', ?)";
    Executa(item, {"1.4999", "5.0095", "5.0095", "N"});
    Executa(item, {"1.5", "5.0095", "5.0095", "N"});
    Executa(item, {"9", "9", "9", "S"});
    const auto d = TSintegraController::Tabela60D("01/03/2024", "31/03/2024");
    ASSERT_EQ(d.size(), 1);
    // The cancelled item is left out: 1.4999 + 1.5 = 2.9999, cut to 2.999.
    EXPECT_DOUBLE_EQ(d[0].SomaQuantidade, 2.999);
    // The cut comes after the sum: 5.0095 twice is 10.019, cut to 10.01. Cutting each item first
    // would give 10.00, and rounding 10.02.
    EXPECT_DOUBLE_EQ(d[0].SomaValor, 10.01);
    EXPECT_EQ(d[0].SituacaoTributaria, "1800");
    EXPECT_EQ(d[0].DataEmissao, "15/03/2024");
    const auto r = TSintegraController::Tabela60R("01/03/2024", "31/03/2024");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].MesEmissao + r[0].AnoEmissao, "032024");
    // The 60R keeps the plain rate, where the 60D writes 1800 for the same items.
    EXPECT_EQ(r[0].SituacaoTributaria, "18");

    // The situations as the 60D write them: F, I and N of an item (as the till keeps it)
    // and of its product's FF, II and NN; a rate in hundredths.
    const struct {
        const char* Icms;
        const char* Taxa;
        const char* Situacao;
    } situacoes[] = {{"F", "0", "F"}, {"FF", "0", "F"}, {"I", "0", "I"}, {"II", "0", "I"},
                     {"N", "0", "N"}, {"NN", "0", "N"}, {"0700", "7", "0700"}};
    int gtin = 0;
    // A GTIN of its own keeps each situation in a separate 60D line; the counter restarts before
    // the comparison so the numbers pair up again.
    for (const auto& c : situacoes)
        Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, GTIN, QUANTIDADE, TOTAL_ITEM, TAXA_ICMS, ECF_ICMS_ST, "
                "CANCELADO) values (1, ?, 1, 1, ?, ?, 'N')",
                {QString::number(++gtin), QString::fromLatin1(c.Taxa), QString::fromLatin1(c.Icms)});
    QMap<QString, QString> obtidas;
    for (const TSintegra60DVO& l : TSintegraController::Tabela60D("01/03/2024", "31/03/2024"))
        obtidas.insert(l.GTIN, l.SituacaoTributaria);
    gtin = 0;
    for (const auto& c : situacoes)
        EXPECT_EQ(obtidas.value(QString::number(++gtin)), c.Situacao) << c.Icms;
    EXPECT_TRUE(TSintegraController::Tabela61R("01/03/2024", "31/03/2024").isEmpty());
    Executa("drop view VIEW_61R");
    // A failed read must throw, since an empty list would look like a period without sales.
    EXPECT_THROW(TSintegraController::Tabela61R("01/03/2024", "31/03/2024"), Exception);
}

TEST_P(DiasSintegra, NotasDoBalcao)
{
    EXPECT_FALSE(TSintegraController::Tabela50("01/03/2024", "31/03/2024"));
    const QString pessoa = "insert into pessoa (id, cpf_cnpj, tipo, inscricao_estadual) values (?, ?, ?, ?)";
    ExecutaBalcao(pessoa, {1, "11222333000181", "J", "1234567"});
    ExecutaBalcao(pessoa, {2, "12345678909", "F", "999"});
    ExecutaBalcao(pessoa, {3, "11222333000262", "J", "   "});
    ExecutaBalcao("insert into pessoa_endereco (id, id_pessoa, uf) values (1, 1, 'GO')");
    // A second address must neither duplicate the invoice nor replace GO; customer 3 has none and
    // still keeps its invoice, with a blank UF.
    ExecutaBalcao("insert into pessoa_endereco (id, id_pessoa, uf) values (2, 1, 'SP')");
    ExecutaBalcao("insert into pessoa_endereco (id, id_pessoa, uf) values (3, 2, 'DF')");
    const QString nota = "insert into nfe_cabecalho (id, id_cliente, data_emissao, serie, numero, cfop, valor_total, "
                         "base_calculo_icms, valor_icms) values (?, ?, ?, ?, ?, ' 5102 ', ?, ?, ?)";
    ExecutaBalcao(nota, {1, 1, QDate(2024, 3, 10), "1", "000123456", "200", "200", "36"});
    ExecutaBalcao(nota, {2, 2, QDate(2024, 3, 11), "", "12", "0", "0", "0"});
    ExecutaBalcao(nota, {3, 3, QDate(2024, 3, 12), "12", "77", "100", "0", "0"});
    const auto notas = TSintegraController::Tabela50("01/03/2024", "31/03/2024");
    ASSERT_TRUE(notas);
    QStringList obtido;
    for (const TSintegraVO& n : *notas)
        obtido << QStringList{QString::number(n.Id), n.Inscricao, n.UF, n.Serie, n.Numero, n.Cfop, QString::number(n.AliquotaICMS), n.Modelo}.join('|');
    // The rate is derived from the amounts, 36 / 200 = 18 %, and is 0 when the base is 0. An empty
    // series becomes 001 and "12" becomes 012. A natural person's registration (999) and a blank
    // one both give ISENTO.
    EXPECT_EQ(obtido, QStringList({"1|1234567|GO|001|123456|5102|18|55", "2|ISENTO|DF|001|12|5102|0|55", "3|ISENTO||012|77|5102|0|55"}));

    EXPECT_FALSE(TSintegraController::Registro54e75("1"));
    ExecutaBalcao("insert into nfe_detalhe (id, id_nfe_cabecalho, numero_item, nome_produto, codigo_produto, cst_icms, "
                  "quantidade_comercial, valor_total, aliquota_icms, reducao_bc_icms_st) values (1, 1, 1, 'CAFE', '789', '000', 2, 200, 18, 0)");
    const auto itens = TSintegraController::Registro54e75("1");
    ASSERT_TRUE(itens);
    EXPECT_EQ(itens->at(0).Codigo, "789");
    EXPECT_EQ(itens->at(0).NumeroItem, "1");
    // The id arrives as text and must be a whole number; anything else is refused instead of
    // widening the query.
    EXPECT_THROW(TSintegraController::Registro54e75("1 or 1=1"), EConvertError);
    ExecutaBalcao("drop table nfe_detalhe");
    EXPECT_THROW(TSintegraController::Registro54e75("1"), Exception);
}

PDV_TESTE_NOS_BANCOS(DiasSintegra);

}  // namespace
