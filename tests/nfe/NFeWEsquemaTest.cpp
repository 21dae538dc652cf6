// Documents of layout 3.10 with items of every kind the published schema of
// that layout holds, checked by xmllint against it.
#include "NFeWImpostosTeste.h"

#include "RelogioTeste.h"
#include "XmlTeste.h"

namespace {

// Fixture for the schema tests. SetUp leaves a 3.10 document of model 55 without items, a test
// adds its own through Item(), and Rejeicao() writes the whole and returns what xmllint says, an
// empty string meaning that the schema accepts it.
struct TNFeWEsquemaTeste : TNFeWImpostosTeste {
    void SetUp() override
    {
        // The base fixture goes first, so the settings below are the ones in force when a test
        // starts.
        TNFeWImpostosTeste::SetUp();
        // A set clock keeps the run independent of today's date; the emission-side dates used
        // below, such as 2019-05-10, lie before it.
        RelogioTeste().Ajusta(QDateTime(QDate(2019, 6, 1), QTime(10, 0)));
        Documento(3.10, 55);
        NFe.Ide.indFinal = cfNao;
        // Without this, items already in the document would shift nItem and be judged along with
        // the test's own.
        NFe.Det.Clear();
        // Signature values for the schema's mandatory Signature group.
        W.Opcoes.GerarTagAssinatura = taSempre;
        // AAAA is well-formed base64, which is enough here: a schema checks the form of a
        // signature and does not verify it.
        NFe.signature.DigestValue = QStringLiteral("AAAA");
        NFe.signature.SignatureValue = QStringLiteral("AAAA");
        NFe.signature.X509Certificate = QStringLiteral("AAAA");
    }

    // A new item of goods sold in the state.
    TDetCollectionItem& Item()
    {
        // The reference points into NFe.Det, so whatever a test sets through it is what gets
        // written.
        TDetCollectionItem& d = NFe.Det.New();
        TProd& p = d.Prod;
        // Count() already includes the new item: the first one gets nItem 1 and cProd P1.
        p.nItem = NFe.Det.Count();
        p.cProd = QStringLiteral("P") + QString::number(p.nItem);
        p.xProd = QStringLiteral("PRODUTO");
        p.NCM = QStringLiteral("22021000");
        p.CFOP = QStringLiteral("5102");
        p.uCom = p.uTrib = QStringLiteral("UN");
        // The values agree with each other: 2 units at 5 make the vProd of 10.
        p.qCom = p.qTrib = V("2");
        p.vUnCom = p.vUnTrib = 5;
        p.vProd = V("10");
        return d;
    }

    // The document written and checked against the schema: xmllint's complaints.
    QString Rejeicao()
    {
        // The result is not looked at here; the tests compare the alerts themselves after calling
        // this.
        W.GerarXml();
        return XmlTeste::Rejeicao(W.Gerador.ArquivoFormatoXML, XmlTeste::EsquemaNFe(QStringLiteral("nfe_v3.10.xsd")));
    }
};
}  // namespace

TEST_F(TNFeWEsquemaTeste, GruposDoICMSPorCST)
{
    NFe.Emit.CRT = crtRegimeNormal;
    // One document carries an item for each CST, 14 in all, so a single xmllint run judges all
    // these ICMS groups; the service item becomes number 15 and the returned one 16.
    for (TpcnCSTIcms CST : {cst00, cst10, cst20, cst30, cst40, cst41, cst50, cst51, cst60, cst70, cst90, cstPart10,
                            cstPart90, cstRep41}) {
        ValoresICMS(Item().Imposto.ICMS, CST);
    }
    // A service item with IPI and ISSQN, a returned item, the interstate share.
    TDetCollectionItem& Servico = Item();
    Servico.Imposto.IPI.CST = ipi53;
    TISSQN& s = Servico.Imposto.ISSQN;
    s.cListServ = QStringLiteral("14.01");
    s.cMunFG = 3550308;
    // 5% of 10 gives the vISSQN of 0.5; vDeducao is filled only to have its tag written and is not
    // taken off the base.
    s.vBC = V("10");
    s.vAliq = V("5");
    s.vISSQN = V("0.5");
    s.vDeducao = V("1");
    s.indISS = iiExigivel;
    s.indIncentivo = iiNao;
    s.cServico = QStringLiteral("0101");
    s.cMun = 3550308;
    TDetCollectionItem& Devolvido = Item();
    // All of the item's IPI is returned: 10% of 10 is 1, and 100% of that is vIPIDevol.
    Devolvido.pDevol = V("100");
    Devolvido.vIPIDevol = V("1");
    Devolvido.Imposto.IPI.CST = ipi50;
    Devolvido.Imposto.IPI.vBC = V("10");
    Devolvido.Imposto.IPI.pIPI = V("10");
    Devolvido.Imposto.IPI.vIPI = V("1");
    // PIS and COFINS go by quantity here, 2 × 0.5 = 1, instead of by percentage.
    Devolvido.Imposto.PIS.CST = pis99;
    Devolvido.Imposto.PIS.qBCProd = V("2");
    Devolvido.Imposto.PIS.vAliqProd = V("0.5");
    Devolvido.Imposto.PIS.vPIS = V("1");
    Devolvido.Imposto.COFINS.CST = cof03;
    Devolvido.Imposto.COFINS.qBCProd = V("2");
    Devolvido.Imposto.COFINS.vAliqProd = V("0.5");
    Devolvido.Imposto.COFINS.vCOFINS = V("1");
    // PISST takes the percentage form, 1.65% of 10 being 0.165, rounded to 0.17, and COFINSST the
    // quantity form, so both forms are judged.
    Devolvido.Imposto.PISST.vBc = V("10");
    Devolvido.Imposto.PISST.pPis = V("1.65");
    Devolvido.Imposto.PISST.vPIS = V("0.17");
    Devolvido.Imposto.COFINSST.qBCProd = V("2");
    Devolvido.Imposto.COFINSST.vAliqProd = V("0.5");
    Devolvido.Imposto.COFINSST.vCOFINS = V("1");
    // The rates differ by 18 − 12 = 6 points, 0.60 on a base of 10; 80% of it, 0.48, goes to the
    // destination and 0.12 stays with the sender. The 2% FCP adds 0.2.
    TICMSUFDest& u = Devolvido.Imposto.ICMSUFDest;
    u.vBCUFDest = V("10");
    u.pFCPUFDest = V("2");
    u.pICMSUFDest = V("18");
    u.pICMSInter = V("12");
    u.pICMSInterPart = V("80");
    u.vFCPUFDest = V("0.2");
    u.vICMSUFDest = V("0.48");
    u.vICMSUFRemet = V("0.12");
    // Replaces the 5102 that Item() gave.
    Devolvido.Prod.CFOP = QStringLiteral("3102");
    NFe.Total.ISSQNtot.vServ = V("10");
    NFe.Total.ISSQNtot.dCompet = Dia(2019, 5, 10);
    NFe.Total.ISSQNtot.cRegTrib = RTISSMEEPP;
    NFe.Total.retTrib.vRetPIS = V("1");
    // Rejeicao() must come before AlertasW(), which reports on the document just written.
    EXPECT_EQ(Rejeicao(), QString());
    EXPECT_EQ(AlertasW().join(u'\n'), QString());
}

TEST_F(TNFeWEsquemaTeste, GruposDoSimplesNacional)
{
    NFe.Emit.CRT = crtSimplesNacional;
    // Walks the enumerators by value, so one declared between csosn101 and csosn900 is covered
    // without a change here.
    for (int CSOSN = csosn101; CSOSN <= csosn900; ++CSOSN) {
        ValoresICMSSN(Item().Imposto.ICMS, TpcnCSOSNIcms(CSOSN));
    }
    EXPECT_EQ(Rejeicao(), QString());
    EXPECT_EQ(AlertasW().join(u'\n'), QString());
}

TEST_F(TNFeWEsquemaTeste, GruposDoProduto)
{
    NFe.Emit.CRT = crtSimplesNacional;
    TProd& Importado = Item().Prod;
    Importado.cEAN = QStringLiteral("7891000100103");
    Importado.cEANTrib = QStringLiteral("7891000100103");
    // The schema takes a CEST of seven digits, so an accepted document also shows that the writer
    // drops the points.
    Importado.CEST = QStringLiteral("03.002.00");
    Importado.NVE.New().NVE = QStringLiteral("AB1234");
    Importado.EXTIPI = QStringLiteral("01");
    Importado.vDesc = V("1");
    Importado.xPed = QStringLiteral("PED1");
    Importado.nItemPed = QStringLiteral("000001");
    TDICollectionItem& DI = Importado.DI.New();
    DI.nDi = QStringLiteral("21900000018");
    DI.dDi = Dia(2019, 5, 2);
    DI.xLocDesemb = QStringLiteral("SANTOS");
    DI.UFDesemb = QStringLiteral("SP");
    DI.dDesemb = Dia(2019, 5, 3);
    DI.tpViaTransp = tvMaritima;
    DI.vAFRMM = V("2");
    DI.tpIntermedio = tiContaPropria;
    DI.cExportador = QStringLiteral("EXP01");
    TAdiCollectionItem& Adi = DI.adi.New();
    Adi.nAdicao = 1;
    Adi.nSeqAdi = 1;
    Adi.cFabricante = QStringLiteral("FAB");
    Adi.nDraw = QStringLiteral("171234561");
    TdetExportCollectionItem& Exp = Importado.detExport.New();
    Exp.nDraw = QStringLiteral("171234561");
    Exp.nRE = QStringLiteral("190000000001");
    Exp.chNFe = TNFeWEsquemaTeste::Chave();
    Exp.qExport = V("1");
    // The schema allows an item only one of nRECOPI, veicProd, med, arma and comb, hence a
    // separate item for each of them.
    Importado.nRECOPI = QStringLiteral("12345678901234567837");

    Veiculo(Item().Prod.veicProd);

    TmedCollectionItem& Med = Item().Prod.med.New();
    Med.nLote = QStringLiteral("L1");
    Med.qLote = V("1");
    Med.dFab = Dia(2019, 1, 2);
    Med.dVal = Dia(2020, 1, 2);
    Med.vPMC = V("9.9");

    TarmaCollectionItem& Arma = Item().Prod.arma.New();
    Arma.nSerie = QStringLiteral("S1");
    Arma.nCano = QStringLiteral("C1");
    Arma.descr = QStringLiteral("PISTOLA");

    TComb& Comb = Item().Prod.comb;
    Comb.cProdANP = 320102001;
    Comb.CODIF = QStringLiteral("123");
    Comb.qTemp = V("40.5");
    Comb.UFcons = QStringLiteral("SP");
    // 40 × 0.1 gives the vCIDE of 4.
    Comb.CIDE.qBCProd = V("40");
    Comb.CIDE.vAliqProd = V("0.1");
    Comb.CIDE.vCIDE = V("4");
    Comb.encerrante.nBico = 1;
    Comb.encerrante.nBomba = 1;
    Comb.encerrante.nTanque = 1;
    // The pump readings differ by 40.5, the same quantity as qTemp.
    Comb.encerrante.vEncIni = V("1000");
    Comb.encerrante.vEncFin = V("1040.5");

    // Done once all items exist, because each needs an ICMS group to satisfy the schema.
    for (TDetCollectionItem& d : NFe.Det)
        d.Imposto.ICMS.CSOSN = csosn102;
    EXPECT_EQ(Rejeicao(), QString());
    EXPECT_EQ(AlertasW().join(u'\n'), QString());
}
