// Redução Z data and the coupon's footer information.
#include "ECFGravador.h"

#include <gtest/gtest.h>

namespace {

// Builds a rate row on the heap. The tests hand it straight to AdicionaAliquota and never delete
// it themselves.
TZIVoECFAliquota* Aliquota(const char* Indice, double Valor, QChar Tipo, double Total)
{
    auto* a = new TZIVoECFAliquota;
    a->SetIndice(QString::fromLatin1(Indice));
    a->SetAliquota(Valor);
    a->SetTipo(Tipo);
    a->SetTotal(Total);
    return a;
}

TEST(DadosRZ, VazioSoTemAsSecoesFixas)
{
    TZIVoECFDadosRZ z;
    // A counter and a rate are filled in first, so that Clear has something to undo.
    z.COO = 5;
    z.AdicionaAliquota(Aliquota("01", 18, u'T', 10));
    z.Clear();
    // Without data three section titles remain and [Aliquotas] is gone. The missing NumCOO line
    // shows that Clear returns the counter to "not informed" and not to zero, since a zero would
    // print as 000000.
    EXPECT_EQ(z.MontaDadosReducaoZ(), QStringLiteral("[ECF]\r\n\r\n[Totalizadores]\r\n\r\n[OutrasICMS]\r\n\r\n"));
}

TEST(DadosRZ, ValoresCalculadosDasAliquotas)
{
    TZIVoECFDadosRZ z;
    // The type picks the list: T goes to ICMS and S to ISSQN, while TodasAliquotas receives both.
    z.AdicionaAliquota(Aliquota("01", 18, u'T', 10));
    z.AdicionaAliquota(Aliquota("02", 5, u'S', 2));
    EXPECT_EQ(z.TodasAliquotas()->Count(), 2);
    EXPECT_EQ(z.ICMS()->Count(), 1);
    // The comparison is of pointers: the two lists hold the same object, so a change made through
    // one is seen through the other, and freeing it through both would free it twice.
    EXPECT_EQ(z.ISSQN()->Objects(0), z.TodasAliquotas()->Objects(1));  // shared rows
    // The totals are filled in by this call and not by AdicionaAliquota or MontaDadosReducaoZ, so
    // it must run after the last rate is added and before the text is built.
    z.CalculaValoresVirtuais();
    EXPECT_DOUBLE_EQ(z.TotalICMS, 10);
    EXPECT_DOUBLE_EQ(z.TotalISSQN, 2);
    EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 12);
    // The net sale leaves the services out: 12 gross less 2 of ISSQN is 10.
    EXPECT_DOUBLE_EQ(z.VendaLiquida, 10);
    // -1 marks a value nobody informed. There are no non-fiscal vouchers to add up, so the mark
    // stays and the text below has no TotalNaoFiscal line.
    EXPECT_DOUBLE_EQ(z.TotalOperacaoNaoFiscal, -1);
    // A rate's key is its index, its type and the percentage times 100 in four digits: index 02, S
    // and 5 give 02S0500.
    EXPECT_EQ(z.MontaDadosReducaoZ(),
              QStringLiteral("[ECF]\r\n\r\n[Totalizadores]\r\nVendaBruta = 12,00\r\nVendaLiquida = 10,00\r\n\r\n"
                             "[Aliquotas]\r\n01T1800 = 10,00\r\n02S0500 = 2,00\r\n\r\n"
                             "[OutrasICMS]\r\nTotalICMS = 10,00\r\nTotalISSQN = 2,00\r\n\r\n"));
}

TEST(DadosRZ, CalculoUsaApenasOsValoresInformados)
{
    TZIVoECFDadosRZ z;
    // Three of the fields that enter the sums are set. The others keep their -1, which must not be
    // added or subtracted as if it were money.
    z.DescontoICMS = 1;
    z.CancelamentoICMS = 2;
    z.IsentoISSQN = 3;
    z.AdicionaAliquota(Aliquota("01", 12, u'T', 100));
    auto* c = new TZIVoECFComprovanteNaoFiscal;
    c->SetTotal(7.5);
    z.TotalizadoresNaoFiscais()->Add(c);
    z.CalculaValoresVirtuais();
    // The gross sale is rebuilt from the rate plus what had been taken off or exempted: 100 + 1 +
    // 2 + 3 = 106.
    EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 106);
    EXPECT_DOUBLE_EQ(z.TotalISSQN, -1);  // no ISS rate
    // Taking the same three amounts off again leaves 100. An uninformed TotalISSQN subtracted as
    // -1 would have given 101.
    EXPECT_DOUBLE_EQ(z.VendaLiquida, 106 - 2 - 1 - 3);
    EXPECT_DOUBLE_EQ(z.TotalOperacaoNaoFiscal, 7.5);

    // Values the printer gave stay.
    TZIVoECFDadosRZ dado;
    dado.ValorVendaBruta = 50;
    dado.VendaLiquida = 40;
    dado.AdicionaAliquota(Aliquota("01", 12, u'T', 100));
    dado.CalculaValoresVirtuais();
    // Rebuilt from the rate, the gross sale would be 100, so 50 proves that an informed value is
    // not overwritten.
    EXPECT_DOUBLE_EQ(dado.ValorVendaBruta, 50);
    EXPECT_DOUBLE_EQ(dado.VendaLiquida, 40);
}

TEST(DadosRZ, ContadoresDatasESecoesOpcionais)
{
    TZIVoECFDadosRZ z;
    // Zero is a real reading and prints as 000000, while -1 means not informed and drops the line.
    // The text below has NumCOO and no NumCRZ.
    z.COO = 0;
    z.CRZ = -1;
    // This one field feeds two lines of the text, NumNFC and NumGNFC, both 000012.
    z.GNFC = 12;
    z.SetDataDoMovimento(QDateTime(QDate(2024, 3, 14), QTime(23, 59)));
    // Only the day comes back: the 23:59 given above is not part of the result.
    EXPECT_EQ(z.DataDoMovimento(), QDate(2024, 3, 14));
    z.DataDaImpressora = QDateTime(QDate(2024, 3, 15), QTime(1, 2, 3));
    z.DataHoraEmissao = QDateTime(QDate(2024, 3, 15), QTime(1, 2, 3));
    z.NumeroDeSerie = QStringLiteral("BE0512345");
    // The same rule holds for money: a total of zero was informed, so TotalTroco prints 0,00.
    z.TotalTroco = 0;
    auto* c = new TZIVoECFComprovanteNaoFiscal;
    // The index takes exactly two places in the key. "1" is padded on the right and gives "1
    // _SANGRIA"; the "123" of the report below is cut and gives "12_GERAL".
    c->SetIndice(QStringLiteral("1"));
    c->SetDescricao(QStringLiteral("SANGRIA"));
    c->SetTotal(25.5);
    // The counter goes on a line of its own, keyed CON_ plus the description, in four digits:
    // 0003.
    c->SetContador(3);
    z.TotalizadoresNaoFiscais()->Add(c);
    auto* r = new TZIVoECFRelatorioGerencial;
    r->SetIndice(QStringLiteral("123"));
    r->SetDescricao(QStringLiteral("GERAL"));
    r->SetContador(12);
    z.RelatorioGerencial()->Add(r);
    auto* f = new TZIVoECFFormaPagamento;
    f->SetIndice(QStringLiteral("01"));
    f->SetDescricao(QStringLiteral("DINHEIRO"));
    f->SetTotal(1234.5);
    z.MeiosDePagamento()->Add(f);
    // CalculaValoresVirtuais was not called, so [Totalizadores] holds nothing but the change. The
    // voucher section ends with one blank line more than the others, and the text stops right
    // after the last payment row; both are part of the expected layout.
    EXPECT_EQ(z.MontaDadosReducaoZ(), QStringLiteral("[ECF]\r\n"
                                                     "DataECF = 15/03/24\r\n"
                                                     "DataMovimento = 14/03/24\r\n"
                                                     "DataHoraEmissao = 15/03/24 01:02:03\r\n"
                                                     "NumSerie = BE0512345\r\n"
                                                     "NumCOO = 000000\r\n"
                                                     "NumNFC = 000012\r\n"
                                                     "NumGNFC = 000012\r\n"
                                                     "\r\n[Totalizadores]\r\n"
                                                     "TotalTroco = 0,00\r\n"
                                                     "\r\n[OutrasICMS]\r\n"
                                                     "\r\n[NaoFiscais]\r\n"
                                                     "1 _SANGRIA = 25,50\r\n"
                                                     "CON_SANGRIA = 0003\r\n"
                                                     "\r\n"
                                                     "\r\n[RelatoriosGerenciais]\r\n"
                                                     "12_GERAL = 0012\r\n"
                                                     "\r\n[MeiosDePagamento]\r\n"
                                                     "01_DINHEIRO = 1234,50\r\n"));
}

TEST(Rodape, MD5DescartaORotulo)
{
    struct Caso {
        const char* Escrito;
        const char* Guardado;
    };
    // The label is dropped in upper or lower case, with or without the hyphen or the colon. What
    // follows is kept as it is, so "md5: 1a2b" leaves a leading blank, and a text without the
    // label is stored whole.
    for (const Caso& k : {Caso{"md5: 1a2b", " 1a2b"}, Caso{"MD-5:ABC", "ABC"}, Caso{"Md5:x", "x"},
                          Caso{"MD5abc", "abc"}, Caso{"abc", "abc"}, Caso{"", ""}}) {
        TZIVoECFRodape r;
        // An earlier value is stored first to show that the second call replaces it.
        r.SetMD5(QStringLiteral("anterior"));
        r.SetMD5(QString::fromUtf8(k.Escrito));
        EXPECT_EQ(r.MD5(), QString::fromUtf8(k.Guardado)) << k.Escrito;
    }
}

TEST(Rodape, ClearGuardaMD5PlacaEProgramas)
{
    TZIVoECFRodape r;
    r.SetMD5(QStringLiteral("ABC"));
    // Every group of the footer gets a value different from its cleared state, so each check after
    // Clear tells a field that was reset from one that was kept.
    r.Dav = r.DavFarm = r.DavOs = r.PreVenda = r.NF = QStringLiteral("1");
    r.Placa = QStringLiteral("ABC1234");
    r.QtdeKM = QStringLiteral("100");
    r.Restaurante = {true, 1, 2, 3, QStringLiteral("5"), true};
    r.MinasLegal = true;
    r.NotaLegalDF = {true, true, 1.5, 2.5};
    r.Imposto = {1, 2, 3, 4, QStringLiteral("Texto"), QStringLiteral("IBPT"), QStringLiteral("CH"), true};
    r.PostoCombustivel.New()->Bico = 1;
    // Clear is partial on purpose of this test: the checks below fix, field by field, what goes
    // and what stays. Whoever reuses the object must overwrite the fields that stay.
    r.Clear();
    EXPECT_EQ(r.MD5(), QStringLiteral("ABC"));
    EXPECT_TRUE(r.Dav.isEmpty() && r.DavFarm.isEmpty() && r.DavOs.isEmpty() && r.PreVenda.isEmpty() && r.NF.isEmpty());
    EXPECT_EQ(r.Placa, QStringLiteral("ABC1234"));
    EXPECT_EQ(r.QtdeKM, QStringLiteral("100"));
    // Within the restaurant's data the print flag and the numbers are reset, while the table and
    // the customer's account flag survive.
    EXPECT_FALSE(r.Restaurante.Imprimir);
    EXPECT_EQ(r.Restaurante.ECF + r.Restaurante.CER + r.Restaurante.COO, 0);
    EXPECT_EQ(r.Restaurante.Mesa, QStringLiteral("5"));
    EXPECT_TRUE(r.Restaurante.ContaCliente);
    EXPECT_TRUE(r.MinasLegal);
    // Here the flags stay on and just the two amounts return to zero, unlike the restaurant's
    // print flag.
    EXPECT_TRUE(r.NotaLegalDF.Imprimir && r.NotaLegalDF.ProgramaDeCredito);
    EXPECT_EQ(r.NotaLegalDF.ValorICMS + r.NotaLegalDF.ValorISS, 0);
    EXPECT_EQ(r.Imposto.ValorAproximado + r.Imposto.ValorAproximadoFederal + r.Imposto.ValorAproximadoEstadual +
                  r.Imposto.ValorAproximadoMunicipal,
              0);
    // The tax text is kept although its source, its key, the compact mode and the four amounts are
    // cleared.
    EXPECT_EQ(r.Imposto.Texto, QStringLiteral("Texto"));
    EXPECT_TRUE(r.Imposto.Fonte.isEmpty() && r.Imposto.Chave.isEmpty());
    EXPECT_FALSE(r.Imposto.ModoCompacto);
    // The fuel list is not emptied: the entry added before Clear is still there.
    EXPECT_EQ(r.PostoCombustivel.Count(), 1);
}

// The base's reading of the Z data through the component, on the recording driver.
TEST(DadosRZ, LeituraDaBasePeloComponente)
{
    TRegistroGravador registro;
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    TECFGravador& g = Gravador(ecf);
    // The replies mix good values, a text that is no number and two readings that fail. NumGNFC
    // answers "x" and ends as 000000, whereas the failed NumCRO and TotalDescontos leave no line
    // at all.
    g.Responde(QStringLiteral("NumSerie"), QStringLiteral("BE0512345"))
        .Responde(QStringLiteral("NumCupom"), QStringLiteral("000123"))
        .Responde(QStringLiteral("NumCRZ"), QStringLiteral("0042"))
        .Responde(QStringLiteral("NumGNFC"), QStringLiteral("x"))
        .Responde(QStringLiteral("GrandeTotal"), 5000.0)
        .Responde(QStringLiteral("VendaBruta"), 100.0)
        .Responde(QStringLiteral("TotalCancelamentos"), 1.0)
        .Responde(QStringLiteral("TotalCancelamentosEmAberto"), 0.5)
        .Responde(QStringLiteral("TotalTroco"), 3.0)
        .Falha(QStringLiteral("NumCRO"), 0, QStringLiteral("sem resposta"))
        .Falha(QStringLiteral("TotalDescontos"), 0, QStringLiteral("sem resposta"))
        .Tabela(QStringLiteral("Aliquotas"),
                {QStringLiteral("0|01|18|T|10|"), QStringLiteral("0|FF|0|T|5|"), QStringLiteral("0|05|0|T|1|"),
                 QStringLiteral("0|02|5|S|2|")})
        .Tabela(QStringLiteral("ComprovantesNaoFiscais"), {QStringLiteral("01|SANGRIA|0|01|7,5|2|")})
        .Tabela(QStringLiteral("RelatoriosGerenciais"), {QStringLiteral("01|GERAL|4")})
        .Tabela(QStringLiteral("FormasPagamento"), {QStringLiteral("01|DINHEIRO|-1|20|30/12/1899 00:00:00||")});
    // Cancellations add the closed and the open ones, 1,00 + 0,50 = 1,50, and the net sale is 100
    // - 1,50 - 2,00 of ISSQN = 96,50; the failed discount does not enter as -1. TotalICMS is 10 +
    // 1 = 11, without the 5 of the FF row.
    EXPECT_EQ(g.DadosReducaoZ(), QStringLiteral("[ECF]\r\n"
                                                "DataECF = 15/03/24\r\n"
                                                "DataMovimento = 15/03/24\r\n"
                                                "NumSerie = BE0512345\r\n"
                                                "NumECF = 001\r\n"
                                                "NumLoja = 001\r\n"
                                                "NumCOO = 000123\r\n"
                                                "NumCRZ = 000042\r\n"
                                                "NumGNF = 000000\r\n"
                                                "NumCCF = 000000\r\n"
                                                "NumCFD = 000000\r\n"
                                                "NumCDC = 000000\r\n"
                                                "NumGRG = 000000\r\n"
                                                "NumNFC = 000000\r\n"
                                                "NumGNFC = 000000\r\n"
                                                "NumCFC = 000000\r\n"
                                                "NumNCN = 000000\r\n"
                                                "NumCCDC = 000000\r\n"
                                                "\r\n[Totalizadores]\r\n"
                                                "VendaBruta = 100,00\r\n"
                                                "VendaLiquida = 96,50\r\n"
                                                "GrandeTotal = 5000,00\r\n"
                                                "TotalCancelamentos = 1,50\r\n"
                                                "TotalAcrescimos = 0,00\r\n"
                                                "TotalDescontosISSQN = 0,00\r\n"
                                                "TotalCancelamentosISSQN = 0,00\r\n"
                                                "TotalAcrescimosISSQN = 0,00\r\n"
                                                "TotalNaoFiscal = 7,50\r\n"
                                                "TotalDescontosOPNF = 0,00\r\n"
                                                "TotalCancelamentosOPNF = 0,00\r\n"
                                                "TotalAcrescimosOPNF = 0,00\r\n"
                                                "TotalTroco = 3,00\r\n"
                                                "\r\n[Aliquotas]\r\n"
                                                // Each rate under the printer's own index: the
                                                // FF row the list leaves out renames none.
                                                "01T1800 = 10,00\r\n"
                                                "05T0000 = 1,00\r\n"
                                                "02S0500 = 2,00\r\n"
                                                "\r\n[OutrasICMS]\r\n"
                                                "TotalICMS = 11,00\r\n"
                                                "TotalISSQN = 2,00\r\n"
                                                "TotalSubstituicaoTributaria = 0,00\r\n"
                                                "TotalNaoTributado = 0,00\r\n"
                                                "TotalIsencao = 0,00\r\n"
                                                "TotalSubstituicaoTributariaISSQN = 0,00\r\n"
                                                "TotalNaoTributadoISSQN = 0,00\r\n"
                                                "TotalIsencaoISSQN = 0,00\r\n"
                                                "\r\n[NaoFiscais]\r\n"
                                                "01_SANGRIA = 7,50\r\n"
                                                "CON_SANGRIA = 0002\r\n"
                                                "\r\n"
                                                "\r\n[RelatoriosGerenciais]\r\n"
                                                "01_GERAL = 0004\r\n"
                                                "\r\n[MeiosDePagamento]\r\n"
                                                "01_DINHEIRO = 20,00\r\n"));
    // The sequence is compared whole: a table is loaded before its totals are read, and the
    // voucher totals are read twice for a single voucher. The simple readings, such as NumCupom,
    // do not appear in this log.
    EXPECT_EQ(g.Chamadas(), (QStringList{"CarregaAliquotas", "LerTotaisAliquota", "CarregaComprovantesNaoFiscais",
                                         "LerTotaisComprovanteNaoFiscal", "LerTotaisComprovanteNaoFiscal",
                                         "CarregaRelatoriosGerenciais", "CarregaFormasPagamento",
                                         "LerTotaisFormaPagamento"}));
}

}  // namespace

namespace {
// The log is a global because qInstallMessageHandler takes a plain function, which cannot capture
// a local list.
QStringList gLogDadosRZ;
// The message type is ignored, so the test accepts the notice at any severity.
void GuardaLogDadosRZ(QtMsgType, const QMessageLogContext&, const QString& Texto) { gLogDadosRZ << Texto; }
}  // namespace

// A Z counter the printer does not give (the reading fails, or its text is no number)
// stays "not informed" and is logged: the program never takes it for 0.
TEST(DadosRZ, CRZQueNaoVemNaoViraZero)
{
    for (bool falha : {true, false}) {
        SCOPED_TRACE(falha ? "leitura que falha" : "texto que nao e numero");
        TRegistroGravador registro;
        TZIVoECF ecf;
        ecf.SetModelo(ecfTeste);
        TECFGravador& g = Gravador(ecf);
        // The two rounds reach the same result by different paths: in one the reading raises an
        // error, in the other it succeeds with a text that does not convert.
        if (falha)
            g.Falha(QStringLiteral("NumCRZ"), 0, QStringLiteral("sem resposta"));
        else
            g.Responde(QStringLiteral("NumCRZ"), QString());
        // Without this the message of the first round would satisfy the check of the second.
        gLogDadosRZ.clear();
        // The handler is in place for this one call and the previous one is put back before the
        // checks, so messages from the rest of the test run are not swallowed by the list.
        const QtMessageHandler anterior = qInstallMessageHandler(&GuardaLogDadosRZ);
        const QString texto = g.DadosReducaoZ();
        qInstallMessageHandler(anterior);
        // -1 is the "not informed" mark, which is why the text has no NumCRZ line. NumGNFC behaves
        // differently in the test above, where an unreadable text becomes 000000.
        EXPECT_EQ(ecf.DadosReducaoZClass()->CRZ, -1);
        EXPECT_FALSE(texto.contains(QStringLiteral("NumCRZ"))) << texto.toStdString();
        EXPECT_TRUE(gLogDadosRZ.join('\n').contains(QStringLiteral("NumCRZ não lido"))) << gLogDadosRZ.join('\n').toStdString();
    }
}
