// The items: det as the document holds it, prod with its fields by layout
// version, and the groups inside prod.
#include "NFeWImpostosTeste.h"

#include "RelogioTeste.h"
#include "ZIVoValidador.h"

namespace {
// The expected alerts contain accented letters, so the literals are decoded as UTF-8 before being
// compared.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// A soft drink sold by the unit.
void Produto(TProd& p)
{
    p.nItem = 1;
    p.cProd = QStringLiteral("001");
    p.cEAN = QStringLiteral("SEM GTIN");
    p.xProd = QStringLiteral("REFRIGERANTE");
    p.NCM = QStringLiteral("22021000");
    // The dot is there to be removed: the expected XML has 5102.
    p.CFOP = QStringLiteral("5.102");
    p.uCom = QStringLiteral("UN");
    p.qCom = V("2.5");
    p.vUnCom = 1.99;
    // 2.5 units at 1.99 come to 4.975, rounded here to 4.98. The total is given, not calculated by
    // the writer in these tests.
    p.vProd = V("4.98");
    p.cEANTrib = QStringLiteral("SEM GTIN");
    p.uTrib = QStringLiteral("UN");
    p.qTrib = V("2.5");
    p.vUnTrib = 1.99;
}

// Each test starts from a document whose first item holds the soft drink, on top of what the base
// fixture prepares. The tests change fields through Prod() and then write either the prod group
// alone or whole items.
struct TNFeWDetTeste : TNFeWImpostosTeste {
    void SetUp() override
    {
        TNFeWImpostosTeste::SetUp();
        Produto(Prod());
        // Only matters to the tests that write whole items, where it selects the ICMSSN102 group.
        NFe.Det[0].Imposto.ICMS.CSOSN = csosn102;
    }
    TProd& Prod() { return NFe.Det[0].Prod; }
    // The argument 0 is the item's position in the list, not its nItem.
    QString GrupoProd() { return Escreve([](TNFeWImpostos& w) { w.GerarDetProd(0); }); }
    // Holds the alerts of the latest write alone: the GTIN cases write one after another and each
    // expects just its own. Read it after the write it belongs to and before the next one.
    QString Alertas() const { return AlertasW().join(u'\n'); }
};
}  // namespace

// Covers the layouts with the same product, then the optional fields, then a number that fails its
// check. The document object is kept throughout, so fields set in the second part are still there
// in the third.
TEST_F(TNFeWDetTeste, ProdPorVersao)
{
    // One expected text serves 2.00, 3.10 and 4.00. Quantities have four decimals and unit prices
    // ten.
    const char* Desde200 =
        "<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>REFRIGERANTE</xProd><NCM>22021000</NCM><CFOP>5102</CFOP>"
        "<uCom>UN</uCom><qCom>2.5000</qCom><vUnCom>1.9900000000</vUnCom><vProd>4.98</vProd>"
        "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.5000</qTrib><vUnTrib>1.9900000000</vUnTrib>"
        "<indTot>1</indTot></prod>";
    const struct {
        double Versao;
        const char* Esperado;
    } Casos[] = {
        {4.00, Desde200},
        {3.10, Desde200},
        {2.00, Desde200},
        // Before 2.00 the unit prices have four decimals and there is no indTot.
        {1.10,
         "<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>REFRIGERANTE</xProd><NCM>22021000</NCM>"
         "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.5000</qCom><vUnCom>1.9900</vUnCom><vProd>4.98</vProd>"
         "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.5000</qTrib><vUnTrib>1.9900</vUnTrib></prod>"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, 55);
        EXPECT_EQ(GrupoProd(), U(c.Esperado)) << c.Versao;
        EXPECT_EQ(Alertas(), QString()) << c.Versao;
    }

    // The optional amounts and texts in their places.
    Documento(4.00, 55);
    Prod().EXTIPI = QStringLiteral("01");
    // Four different amounts, so a value written under a neighbour's element would show.
    Prod().vFrete = V("1");
    Prod().vSeg = V("2");
    Prod().vDesc = V("3");
    Prod().vOutro = V("4");
    // Turns indTot from the 1 seen in the cases above into 0.
    Prod().IndTot = itNaoSomaTotalNFe;
    Prod().xPed = QStringLiteral("PED-1");
    // Only the digits are kept: 00, 001 and 2 are joined into 000012, leading zeros included.
    Prod().nItemPed = QStringLiteral("00.001-2");
    Prod().nFCI = QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE");
    Prod().nRECOPI = QStringLiteral("12345678901234567837");
    EXPECT_EQ(GrupoProd(),
              U("<prod><cProd>001</cProd><cEAN>SEM GTIN</cEAN><xProd>REFRIGERANTE</xProd><NCM>22021000</NCM>"
                "<EXTIPI>01</EXTIPI><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.5000</qCom><vUnCom>1.9900000000</vUnCom>"
                "<vProd>4.98</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.5000</qTrib>"
                "<vUnTrib>1.9900000000</vUnTrib><vFrete>1.00</vFrete><vSeg>2.00</vSeg><vDesc>3.00</vDesc>"
                "<vOutro>4.00</vOutro><indTot>0</indTot><xPed>PED-1</xPed><nItemPed>000012</nItemPed>"
                "<nFCI>B01F70AF-10BF-4B1F-848C-65FF57F616FE</nFCI><nRECOPI>12345678901234567837</nRECOPI></prod>"));
    EXPECT_EQ(Alertas(), QString());
    // One more in the last digit breaks the number's check, and the write then gives a single
    // alert.
    Prod().nRECOPI = QStringLiteral("12345678901234567838");
    GrupoProd();
    EXPECT_EQ(Alertas(), U("L109|nRECOPI|Número do RECOPI|Conteúdo inválido"));
}

// The two codes are checked separately, each with its own alert identifier. An invalid code is
// still written, and an empty one gives an empty element without an alert.
TEST_F(TNFeWDetTeste, GTINDoItemEDaTributacao)
{
    // The check digit is off by one. The first twelve digits, weighted 1 and 3 in turn, add up to
    // 47, so the valid final digit is 3 and not 4.
    const QString Errado = QStringLiteral("7891000100104");
    // The expected alerts end with the validator's own message. If it accepted the code, that part
    // would be empty and the cases would prove nothing.
    ASSERT_FALSE(ValidarGTIN(Errado).isEmpty());
    const struct {
        QString cEAN;
        QString cEANTrib;
        QString Escritos;
        QString Alertas;
    } Casos[] = {
        {QStringLiteral("SEM GTIN"), QString(), U("<cEAN>SEM GTIN</cEAN>|<cEANTrib/>"), QString()},
        {QString(), QStringLiteral("SEM GTIN"), U("<cEAN/>|<cEANTrib>SEM GTIN</cEANTrib>"), QString()},
        {Errado, QStringLiteral("7891000100103"),
         U("<cEAN>7891000100104</cEAN>|<cEANTrib>7891000100103</cEANTrib>"),
         U("I03|cEAN|Código de Barra do Item|") + ValidarGTIN(Errado)},
        {QStringLiteral("7891000100103"), Errado, U("<cEAN>7891000100103</cEAN>|<cEANTrib>7891000100104</cEANTrib>"),
         U("I12|cEANTrib|Código de Barra do Item Tributação|") + ValidarGTIN(Errado)},
    };
    // Nothing is reset between cases because both codes are assigned each time.
    for (const auto& c : Casos) {
        Prod().cEAN = c.cEAN;
        Prod().cEANTrib = c.cEANTrib;
        const QString Xml = GrupoProd();
        EXPECT_EQ(Trecho(Xml, QStringLiteral("cEAN")) + u'|' + Trecho(Xml, QStringLiteral("cEANTrib")), c.Escritos);
        EXPECT_EQ(Alertas(), c.Alertas);
    }
}

// The fields between NCM and CFOP depend on the layout. cBenef appears in 4.00 with or without a
// CEST, while indEscala and CNPJFab need both 4.00 and a CEST. Going over eight NVE codes drops
// none of them: all nine are written and the excess is reported once.
TEST_F(TNFeWDetTeste, CESTNVEEBeneficio)
{
    const struct {
        double Versao;
        const char* CEST;
        int NVEs;  // codes "AB1234", then "123456" (invalid), then repeats of "AB1234"
        const char* Escrito;  // between NCM and CFOP
        const char* Alertas;
    } Casos[] = {
        {4.00, "28.038.00", 0,
         "<CEST>2803800</CEST><indEscala>S</indEscala><CNPJFab>11222333000181</CNPJFab><cBenef>SP123456</cBenef>", ""},
        {4.00, "", 0, "<cBenef>SP123456</cBenef>", ""},
        {3.10, "28.038.00", 0, "<CEST>2803800</CEST>", ""},
        {3.10, "", 2, "<NVE>AB1234</NVE><NVE>123456</NVE>",
         "I05a|NVE|Nomenclatura de Valor Aduaneiro e Estatística|Conteúdo inválido"},
        {4.00, "", 9,
         "<NVE>AB1234</NVE><NVE>123456</NVE><NVE>AB1234</NVE><NVE>AB1234</NVE><NVE>AB1234</NVE><NVE>AB1234</NVE>"
         "<NVE>AB1234</NVE><NVE>AB1234</NVE><NVE>AB1234</NVE><cBenef>SP123456</cBenef>",
         "I05a|NVE|Nomenclatura de Valor Aduaneiro e Estatística|Conteúdo inválido\n"
         "I05a|NVE|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 8"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, 55);
        Prod().CEST = U(c.CEST);
        // These are filled in every case, so when an element is missing from the output it is the
        // writer that left it out.
        Prod().indEscala = ieRelevante;
        Prod().CNPJFab = QStringLiteral("11222333000181");
        Prod().cBenef = QStringLiteral("SP123456");
        // The product outlives the iteration, so codes from the case before would otherwise be
        // counted again.
        Prod().NVE.Clear();
        for (int n = 0; n < c.NVEs; ++n)
            Prod().NVE.New().NVE = n == 1 ? QStringLiteral("123456") : QStringLiteral("AB1234");
        const QString Xml = GrupoProd();
        // The 6 skips "</NCM>" itself, so the slice starts right after it and ends just before
        // CFOP.
        const qsizetype Inicio = Xml.indexOf(QStringLiteral("</NCM>")) + 6;
        EXPECT_EQ(Xml.mid(Inicio, Xml.indexOf(QStringLiteral("<CFOP>")) - Inicio), U(c.Escrito)) << c.Versao << c.CEST;
        EXPECT_EQ(Alertas(), U(c.Alertas)) << c.Versao << c.CEST;
    }
}

// Follows one import declaration by sea, by road and in an older layout, and then makes it wrong
// and multiplies it to count the alerts.
TEST_F(TNFeWDetTeste, DeclaracoesDeImportacao)
{
    // The declaration and drawback numbers carry a year near the clock's.
    RelogioTeste().Ajusta(QDateTime(QDate(2019, 6, 1), QTime(10, 0)));
    // Replaces whatever declarations the product had with a single one. The additions share
    // nAdicao 1 and are numbered in sequence, and just the first carries a discount and a drawback
    // number. A wrong drawback number therefore gives one alert per declaration, however many
    // additions there are.
    const auto Declaracao = [](TProd& p, TpcnTipoViaTransp Via, int Adicoes) {
        p.DI.Clear();
        TDICollectionItem& DI = p.DI.New();
        DI.nDi = QStringLiteral("21900000018");
        DI.dDi = Dia(2019, 5, 2);
        DI.xLocDesemb = QStringLiteral("SANTOS");
        DI.UFDesemb = QStringLiteral("SP");
        DI.dDesemb = Dia(2019, 5, 3);
        DI.tpViaTransp = Via;
        DI.tpIntermedio = tiContaOrdem;
        DI.CNPJ = QStringLiteral("11222333000181");
        DI.UFTerceiro = QStringLiteral("RJ");
        DI.cExportador = QStringLiteral("EXP01");
        for (int n = 1; n <= Adicoes; ++n) {
            TAdiCollectionItem& Adi = DI.adi.New();
            Adi.nAdicao = 1;
            Adi.nSeqAdi = n;
            Adi.cFabricante = QStringLiteral("FAB");
            Adi.vDescDI = n == 1 ? V("1.5") : Currency();
            Adi.nDraw = n == 1 ? QStringLiteral("171234561") : QString();
        }
    };
    const QString Adicao = U("<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB</cFabricante>"
                             "<vDescDI>1.50</vDescDI><nDraw>171234561</nDraw></adi>");

    // By sea the freight surcharge is mandatory, zero or not.
    Declaracao(Prod(), tvMaritima, 1);
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("DI")),
              U("<DI><nDI>21900000018</nDI><dDI>2019-05-02</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
                "<dDesemb>2019-05-03</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>"
                "<tpIntermedio>2</tpIntermedio><CNPJ>11222333000181</CNPJ><UFTerceiro>RJ</UFTerceiro>"
                "<cExportador>EXP01</cExportador>") +
                  Adicao + QStringLiteral("</DI>"));
    EXPECT_EQ(Alertas(), QString());

    // By road a zero surcharge is left out; before 3.00 none of the transport fields.
    Declaracao(Prod(), tvRodoviaria, 1);
    EXPECT_FALSE(Trecho(GrupoProd(), QStringLiteral("DI")).contains(QStringLiteral("vAFRMM")));
    // The declaration filled for road transport is reused. In 2.00 tpViaTransp, tpIntermedio, CNPJ
    // and UFTerceiro disappear although they are still set, while cExportador and the additions
    // stay.
    Documento(2.00, 55);
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("DI")),
              U("<DI><nDI>21900000018</nDI><dDI>2019-05-02</dDI><xLocDesemb>SANTOS</xLocDesemb><UFDesemb>SP</UFDesemb>"
                "<dDesemb>2019-05-03</dDesemb><cExportador>EXP01</cExportador>") +
                  Adicao + QStringLiteral("</DI>"));

    // Wrong numbers and states are written with their alerts; too many additions and declarations too.
    Documento(4.00, 55);
    // One addition above the limit of 100.
    Declaracao(Prod(), tvMaritima, 101);
    // The faults go into the first declaration before it is copied, so each copy repeats them.
    TDICollectionItem& DI = Prod().DI[0];
    DI.nDi = QStringLiteral("21900000019");
    DI.UFDesemb = QStringLiteral("XX");
    DI.UFTerceiro = QStringLiteral("YY");
    DI.adi[0].nDraw = QStringLiteral("171234562");
    // A hundred copies plus the original make 101 declarations. Assign copies the additions too,
    // which is why 101 * 101 of them are expected.
    for (int n = 0; n < 100; ++n)
        Prod().DI.New().Assign(Prod().DI[0]);
    const QString Xml = GrupoProd();
    EXPECT_EQ(Xml.count(QStringLiteral("<DI>")), 101);
    EXPECT_EQ(Xml.count(QStringLiteral("<adi>")), 101 * 101);
    const QStringList Lista = AlertasW();
    // Five alerts for each declaration and one for their number: 101 * 5 + 1 = 506.
    EXPECT_EQ(Lista.size(), 101 * 5 + 1);
    // Alerts come in the order in which the elements are written. The one about the number of
    // additions follows those of the additions themselves, as the one about the declarations
    // closes the whole list.
    EXPECT_EQ(Lista.mid(0, 5).join(u'\n'),
              U("I19|nDI|Número do Documento de Importação DI/DSI/DA|Conteúdo inválido\n"
                "I22|UFDesemb|Sigla da UF onde ocorreu o Desembaraço Aduaneiro|Conteúdo inválido\n"
                "I23e|UFTerceiro|Sigla da UF do adquirente ou do encomendante|Conteúdo inválido\n"
                "I29a|nDraw|Número do ato concessório de Drawback|Conteúdo inválido\n"
                "I25|adi|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 100"));
    EXPECT_EQ(Lista.last(), U("I18|DI|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 100"));
}

// Export data and batches sit next to each other at the end of prod. The first export has a
// registration, a key and a quantity, the second only a drawback number, and that leaves exportInd
// out.
TEST_F(TNFeWDetTeste, ExportacaoERastro)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2019, 6, 1), QTime(10, 0)));
    // The qualification is required: inside its own initializer the unqualified name would already
    // mean the new variable.
    const QString Chave = TNFeWDetTeste::Chave();
    TdetExportCollectionItem& Exp = Prod().detExport.New();
    Exp.nDraw = QStringLiteral("171234561");
    Exp.nRE = QStringLiteral("190000000001");
    // The prefix is dropped on writing; the expected element holds the key alone.
    Exp.chNFe = QStringLiteral("NFe") + Chave;
    Exp.qExport = V("2.5");
    // A drawback number of eleven digits is accepted as well as the nine-digit one above.
    Prod().detExport.New().nDraw = QStringLiteral("99171234561");
    TRastroCollectionItem& Lote = Prod().rastro.New();
    Lote.nLote = QStringLiteral("L1");
    // Written with three decimals and the half rounded up: 1.2345 gives 1.235, where rounding to
    // even would give 1.234.
    Lote.qLote = V("1.2345");
    Lote.dFab = Dia(2019, 1, 2);
    Lote.dVal = Dia(2020, 1, 2);
    const QString Rastro = U("<rastro><nLote>L1</nLote><qLote>1.235</qLote><dFab>2019-01-02</dFab>"
                             "<dVal>2020-01-02</dVal></rastro>");

    const QString Xml = GrupoProd();
    EXPECT_EQ(Trecho(Xml, QStringLiteral("detExport")),
              U("<detExport><nDraw>171234561</nDraw><exportInd><nRE>190000000001</nRE><chNFe>") + Chave +
                  U("</chNFe><qExport>2.5000</qExport></exportInd></detExport>"
                    "<detExport><nDraw>99171234561</nDraw></detExport>"));
    EXPECT_EQ(Trecho(Xml, QStringLiteral("rastro")), Rastro);
    EXPECT_TRUE(Xml.contains(QStringLiteral("</detExport>") + Rastro + QStringLiteral("</prod>")));
    EXPECT_EQ(Alertas(), QString());

    // Before 4.00 no batches; a bad export registration and key are written with their alerts.
    Documento(3.10, 55);
    // Only the last digit differs from the registration accepted above.
    Prod().detExport[0].nRE = QStringLiteral("190000000000");
    QString Ruim = Chave;
    // Swaps one digit for another that is sure to be different, whatever the generated key holds
    // at that position.
    Ruim[20] = Ruim[20] == u'1' ? u'2' : u'1';
    Prod().detExport[0].chNFe = Ruim;
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("rastro")), QString());
    EXPECT_EQ(Alertas(), U("I53|nRE|Registro de Exportação|Conteúdo inválido\n"
                           "I54|chNFe|Chave de Acesso da NF-e recebida para exportação|Conteúdo inválido"));
}

// The same vehicle is written in 4.00 and in 1.10. Two elements change name between them, and the
// last three exist only in the newer layout.
TEST_F(TNFeWDetTeste, VeiculoNovo)
{
    TveicProd& v = Prod().veicProd;
    Veiculo(v);
    // The placeholders stand for the two element names that depend on the layout. Each occurs in
    // an opening and a closing tag, and arg replaces both occurrences.
    const QString Comum =
        U("<tpOp>2</tpOp><chassi>9BWZZZ377VT004251</chassi><cCor>0001</cCor><xCor>BRANCA</xCor><pot>75</pot>"
          "<%1>1000</%1><pesoL>900</pesoL><pesoB>1000</pesoB><nSerie>123</nSerie><tpComb>16</tpComb>"
          "<nMotor>M1</nMotor><%2>000001.50</%2><dist>2400</dist><anoMod>2019</anoMod><anoFab>2018</anoFab>"
          "<tpPint>M</tpPint><tpVeic>6</tpVeic><espVeic>1</espVeic><VIN>N</VIN><condVeic>1</condVeic>"
          "<cMod>123456</cMod>");
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("veicProd")),
              QStringLiteral("<veicProd>") + Comum.arg(QStringLiteral("cilin"), QStringLiteral("CMT")) +
                  QStringLiteral("<cCorDENATRAN>01</cCorDENATRAN><lota>5</lota><tpRest>0</tpRest></veicProd>"));
    EXPECT_EQ(Alertas(), QString());
    Documento(1.10, 55);
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("veicProd")),
              QStringLiteral("<veicProd>") + Comum.arg(QStringLiteral("CM3"), QStringLiteral("CMKG")) +
                  QStringLiteral("</veicProd>"));

    // Without a chassis there is no vehicle.
    v.chassi = QStringLiteral("  ");
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("veicProd")), QString());
}

// The same two medicines change shape with the layout: 4.00 writes the ANVISA code and drops the
// batch fields, 3.10 does the opposite. The limit changes as well, so two medicines are too many
// in 4.00 and raise no limit alert in 3.10.
TEST_F(TNFeWDetTeste, MedicamentosEArmas)
{
    TmedCollectionItem& m1 = Prod().med.New();
    m1.cProdANVISA = QStringLiteral("ISENTO");
    // The reason for exemption appears beside "ISENTO"; the second medicine has none and its
    // element is left out.
    m1.xMotivoIsencao = QStringLiteral("RESOLUCAO");
    m1.nLote = QStringLiteral("L1");
    m1.qLote = V("10");
    m1.dFab = Dia(2024, 1, 2);
    m1.dVal = Dia(2025, 1, 2);
    m1.vPMC = V("12.5");
    TmedCollectionItem& m2 = Prod().med.New();
    m2.cProdANVISA = QStringLiteral("123456");
    // Code and price are all the second medicine has, so in 3.10 its batch number and both dates
    // are empty.
    m2.vPMC = V("3");
    TarmaCollectionItem& a = Prod().arma.New();
    a.tpArma = taUsoRestrito;
    a.nSerie = QStringLiteral("S1");
    a.nCano = QStringLiteral("C1");
    a.descr = QStringLiteral("PISTOLA");

    // 4.00: both medicines written, the limit of one reported; a six-character code that is not "ISENTO" is wrong.
    const QString Xml = GrupoProd();
    EXPECT_EQ(Trecho(Xml, QStringLiteral("med")),
              U("<med><cProdANVISA>ISENTO</cProdANVISA><xMotivoIsencao>RESOLUCAO</xMotivoIsencao><vPMC>12.50</vPMC>"
                "</med><med><cProdANVISA>123456</cProdANVISA><vPMC>3.00</vPMC></med>"));
    EXPECT_EQ(Trecho(Xml, QStringLiteral("arma")),
              U("<arma><tpArma>1</tpArma><nSerie>S1</nSerie><nCano>C1</nCano><descr>PISTOLA</descr></arma>"));
    EXPECT_EQ(Alertas(), U("K01a|cProdANVISA|Código de Produto da ANVISA|Valor inválido.\n"
                           "K01|med|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 1"));

    // Before 4.00: the batch fields, up to 500 medicines.
    Documento(3.10, 55);
    // Empty batch fields are written as empty elements, and a zero quantity as 0.000. The alerts
    // are for nLote, dFab and dVal, not for the quantity.
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("med")),
              U("<med><nLote>L1</nLote><qLote>10.000</qLote><dFab>2024-01-02</dFab><dVal>2025-01-02</dVal>"
                "<vPMC>12.50</vPMC></med><med><nLote/><qLote>0.000</qLote><dFab/><dVal/><vPMC>3.00</vPMC></med>"));
    EXPECT_EQ(AlertasW().size(), 3) << Alertas().toStdString() << ": the three empty fields of the second";
    // With the weapon already there this makes 502, above the limit of 500.
    for (int n = 0; n < 501; ++n)
        Prod().arma.New().Assign(a);
    GrupoProd();
    // The list is searched rather than compared whole, since the incomplete medicine still adds
    // its alerts.
    EXPECT_TRUE(AlertasW().contains(
        U("L01|arma|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 500")));
}

// Each case fills an empty fuel group and compares the XML and the alerts. Which groups appear
// depends on the layout, on the product code and on what was filled.
TEST_F(TNFeWDetTeste, Combustivel)
{
    // Captures nothing, so it converts to the plain function pointer that the case table stores.
    const auto Gas = [](TComb& c) {
        c.cProdANP = 210203001;
        c.descANP = QStringLiteral("GLP");
        // A value of exactly 100 comes out as 100.00, while 60.5 in the next field comes out as
        // 60.5000.
        c.pGLP = V("100");
        c.pGNn = V("60.5");
        c.vPart = V("8.1");
        c.UFcons = QStringLiteral("SP");
    };
    const struct {
        double Versao;
        void (*Preenche)(TComb&);
        const char* Esperado;
        const char* Alertas;
    } Casos[] = {
        // GLP at 4.00: a percentage of 100 with two decimals, the others with four, pGNi 0 mandatory.
        {4.00, Gas,
         "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>60.5000</pGNn>"
         "<pGNi>0.0000</pGNi><vPart>8.10</vPart><UFCons>SP</UFCons></comb>",
         ""},
        // encerrante only with a nozzle; CODIF, qTemp and CIDE when filled.
        {4.00,
         [](TComb& c) {
             // With this product code the pGLP filled below is not written, unlike in the case
             // above.
             c.cProdANP = 320102001;
             c.descANP = QStringLiteral("GASOLINA COMUM");
             c.pGLP = V("50");
             c.CODIF = QStringLiteral("123");
             c.qTemp = V("40.5");
             c.UFcons = QStringLiteral("XX");
             c.CIDE.vCIDE = V("0.5");
             // Without a nozzle number the whole encerrante group is left out, although a tank is
             // given.
             c.encerrante.nBico = 0;
             c.encerrante.nTanque = 2;
         },
         "<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA COMUM</descANP><CODIF>123</CODIF>"
         "<qTemp>40.5000</qTemp><UFCons>XX</UFCons><CIDE><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
         "<vCIDE>0.50</vCIDE></CIDE></comb>",
         "L120|UFcons|Sigla da UF de consumo|Conteúdo inválido"},
        {3.10,
         [](TComb& c) {
             c.cProdANP = 320102001;
             // In 3.10 the natural gas mixture is written as pMixGN, and none of the 4.00
             // description or percentage fields appear.
             c.pMixGN = V("1.5");
             c.UFcons = QStringLiteral("SP");
             c.encerrante.nBico = 3;
             c.encerrante.nTanque = 2;
             c.encerrante.vEncIni = V("1000");
             c.encerrante.vEncFin = V("1040.5");
         },
         "<comb><cProdANP>320102001</cProdANP><pMixGN>1.5000</pMixGN><UFCons>SP</UFCons><encerrante>"
         "<nBico>3</nBico><nTanque>2</nTanque><vEncIni>1000.000</vEncIni><vEncFin>1040.500</vEncFin></encerrante>"
         "</comb>",
         ""},
        // Before 2.00 with a fuel ICMS value: CIDE and the ICMS groups instead of UFCons.
        {1.10,
         [](TComb& c) {
             c.cProdANP = 320102001;
             c.UFcons = QStringLiteral("SP");
             // This selects the old groups. The state then comes from ICMSCons, so RJ is written
             // and the SP above is not. The encerrante is left out in this layout even with a
             // nozzle number.
             c.ICMS.vICMS = V("7");
             c.ICMSCons.UFcons = QStringLiteral("RJ");
             c.encerrante.nBico = 3;
         },
         "<comb><cProdANP>320102001</cProdANP><ICMSComb><vBCICMS>0.00</vBCICMS><vICMS>7.00</vICMS>"
         "<vBCICMSST>0.00</vBCICMSST><vICMSST>0.00</vICMSST></ICMSComb><ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons>"
         "<vICMSSTCons>0.00</vICMSSTCons><UFCons>RJ</UFCons></ICMSCons></comb>",
         ""},
        {1.10,
         [](TComb& c) {
             c.cProdANP = 320102001;
             // One filled value is enough for CIDE to be written whole, with zeros for the rest.
             // vICMS stays at zero here and ICMSComb is written all the same, so zero still
             // selects the old groups.
             c.CIDE.qBCProd = V("10");
             c.ICMSInter.vICMSSTDest = V("1");
         },
         "<comb><cProdANP>320102001</cProdANP><CIDE><qBCProd>10.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
         "<vCIDE>0.00</vCIDE></CIDE><ICMSComb><vBCICMS>0.00</vBCICMS><vICMS>0.00</vICMS><vBCICMSST>0.00</vBCICMSST>"
         "<vICMSST>0.00</vICMSST></ICMSComb><ICMSInter><vBCICMSSTDest>0.00</vBCICMSSTDest>"
         "<vICMSSTDest>1.00</vICMSSTDest></ICMSInter></comb>",
         ""},
        // Before 2.00 without one: as from 2.00.
        {1.10,
         [](TComb& c) {
             c.cProdANP = 320102001;
             c.UFcons = QStringLiteral("SP");
             // It takes a negative value to leave the old groups: with -1 the output is just the
             // product code and UFCons.
             c.ICMS.vICMS = V("-1");
         },
         "<comb><cProdANP>320102001</cProdANP><UFCons>SP</UFCons></comb>", ""},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, 55);
        // Starts each case from an empty group; otherwise the nozzle of one case would turn up in
        // the next.
        Prod().comb = TComb();
        c.Preenche(Prod().comb);
        EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("comb")), U(c.Esperado));
        EXPECT_EQ(Alertas(), U(c.Alertas)) << c.Esperado;
    }
    // No fuel without its ANP code.
    Prod().comb.cProdANP = 0;
    EXPECT_EQ(Trecho(GrupoProd(), QStringLiteral("comb")), QString());
}

// Two items are written in the order the document holds them, 7 before 3, so the writer neither
// sorts nor renumbers.
TEST_F(TNFeWDetTeste, ItensComoODocumentoGuarda)
{
    // Items numbered by the document, not by the writer; impostoDevol with pDevol; infAdProd at the end.
    NFe.Emit.CRT = crtSimplesNacional;
    NFe.Det[0].Prod.nItem = 7;
    NFe.Det[0].Imposto.ICMS.CSOSN = csosn102;
    NFe.Det[0].pDevol = V("50");
    NFe.Det[0].vIPIDevol = V("1.25");
    NFe.Det[0].infAdProd = QStringLiteral("LOTE 12");
    TDetCollectionItem& Segundo = NFe.Det.New();
    // Copies the returned percentage, the IPI value and the additional information as well, so
    // what the second item should not have is cleared afterwards.
    Segundo.Assign(NFe.Det[0]);
    Segundo.Prod.nItem = 3;
    // A zero percentage suppresses impostoDevol altogether, even though vIPIDevol still holds the
    // copied 1.25.
    Segundo.pDevol = Currency();
    Segundo.infAdProd.clear();
    // Usable for both items because nItem is an attribute of det and does not appear inside prod.
    const QString ProdXml = GrupoProd();  // the same product in both
    const QString Xml = Escreve([](TNFeWImpostos& w) { w.GerarDet(); });
    // PIS and COFINS were given no values here, yet both are written under CST 01 with zero
    // amounts.
    const QString Imposto = U("<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
                              "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq>"
                              "</PIS><COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
                              "<vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS></imposto>");
    EXPECT_EQ(Xml, QStringLiteral("<det nItem=\"7\">") + ProdXml + Imposto +
                       QStringLiteral("<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.25</vIPIDevol></IPI>"
                                      "</impostoDevol><infAdProd>LOTE 12</infAdProd></det><det nItem=\"3\">") +
                       ProdXml + Imposto + QStringLiteral("</det>"));
    EXPECT_EQ(Alertas(), QString());
}

// The fixed homologation text replaces the name of the item whose nItem is 1, wherever it stands
// in the list, and only for model 65 in homologation. In the first case that is the second item;
// when the numbers are 2 and 3 no name changes.
TEST_F(TNFeWDetTeste, ProdutoDeHomologacaoNaNFCe)
{
    // Both items carry the same product name, so a replaced one stands out in the joined list.
    NFe.Det.New().Assign(NFe.Det[0]);
    const struct {
        int Modelo;
        TpcnTipoAmbiente Ambiente;
        int Primeiro, Segundo;  // nItem of the two items
        const char* Nomes;
    } Casos[] = {
        {65, taHomologacao, 2, 1, "REFRIGERANTE|NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
        {65, taHomologacao, 2, 3, "REFRIGERANTE|REFRIGERANTE"},
        {65, taProducao, 1, 2, "REFRIGERANTE|REFRIGERANTE"},
        {55, taHomologacao, 1, 2, "REFRIGERANTE|REFRIGERANTE"},
    };
    for (const auto& c : Casos) {
        Documento(4.00, c.Modelo);
        NFe.Ide.tpAmb = c.Ambiente;
        NFe.Det[0].Prod.nItem = c.Primeiro;
        NFe.Det[1].Prod.nItem = c.Segundo;
        const QString Xml = Escreve([](TNFeWImpostos& w) { w.GerarDet(); });
        QStringList Nomes;
        const QString Tag = QStringLiteral("<xProd>");
        // Collects the xProd texts in document order; each search resumes one character after the
        // tag just found, and the loop ends when indexOf returns -1.
        for (qsizetype p = Xml.indexOf(Tag); p >= 0; p = Xml.indexOf(Tag, p + 1))
            Nomes << Xml.mid(p + Tag.size(), Xml.indexOf(u'<', p + Tag.size()) - p - Tag.size());
        EXPECT_EQ(Nomes.join(u'|'), U(c.Nomes)) << c.Modelo << ' ' << c.Ambiente << ' ' << c.Primeiro;
        // The replacement is made in the output only, so the document keeps its own name.
        EXPECT_EQ(NFe.Det[0].Prod.xProd, QStringLiteral("REFRIGERANTE"));
    }
}

// Passing the limit of 990 items cuts nothing off and gives one alert, not one per extra item.
TEST_F(TNFeWDetTeste, MaisDe990ItensTodosEscritos)
{
    // Adds 990 copies numbered 2 to 991 to the item numbered 1, which makes 991.
    for (int n = 2; n <= 991; ++n) {
        TDetCollectionItem& Item = NFe.Det.New();
        Item.Assign(NFe.Det[0]);
        Item.Prod.nItem = n;
    }
    const QString Xml = Escreve([](TNFeWImpostos& w) { w.GerarDet(); });
    EXPECT_EQ(Xml.count(QStringLiteral("<det nItem=")), 991);
    EXPECT_TRUE(Xml.contains(QStringLiteral("<det nItem=\"991\">")));
    EXPECT_EQ(Alertas(), U("H02|nItem|Numero do item|Número de ocorrências maior que o máximo permitido - Máximo 990"));
}

TEST_F(TNFeWDetTeste, RegistrosDoFormatoTexto)
{
    // The item's later fields go to its own records after the nested groups.
    RelogioTeste().Ajusta(QDateTime(QDate(2019, 6, 1), QTime(10, 0)));
    // The layout has to be set before writing. It lists only a few fields per record, and the
    // expected text contains just those.
    W.Gerador.LayoutArquivoTXT = QStringList({QStringLiteral("<H01> H|NITEM¨|INFADPROD¨"),
                                              QStringLiteral("<I01> I|CPROD¨|XPED¨|NRECOPI¨"),
                                              QStringLiteral("<I18> I18|NDI¨"), QStringLiteral("<I80> I80|NLOTE¨")});
    NFe.Det[0].infAdProd = QStringLiteral("OBS");
    Prod().xPed = QStringLiteral("P1");
    Prod().nRECOPI = QStringLiteral("12345678901234567837");
    Prod().DI.New().nDi = QStringLiteral("21900000018");
    Prod().rastro.New().nLote = QStringLiteral("L9");
    // The returned XML is not needed; this call fills the text records held by the generator.
    Escreve([](TNFeWImpostos& w) { w.GerarDet(); });
    // Runs between writing the items and reading the text, and the expected result is the text
    // after this step.
    W.Gerador.gtAjustarRegistros(QString());
    EXPECT_EQ(QString::fromUtf8(W.Gerador.ArquivoFormatoTXT),
              QStringLiteral("H|1|OBS\r\nI|001|P1|12345678901234567837\r\nI18|21900000018\r\nI80|L9\r\n"));
}
