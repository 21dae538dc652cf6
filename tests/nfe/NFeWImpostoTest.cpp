// The item's taxes other than ICMS: the imposto frame, IPI, II, PIS and
// COFINS with their substitution groups, ISSQN and ICMSUFDest.
#include "NFeWImpostosTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWImpostoTestCasos {

namespace {
// In Qt an empty QString equals a null one, so an Esperado of "" also matches a group that was not
// written.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// What the CSOSN chosen in SetUp produces; goods items in these tests expect it between vTotTrib
// and PIS.
const char* ICMS102 = "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>";
// The group for CST 01 with nothing filled, in the form of 4.00 with four decimals in the rate.
// Older layouts need the rate shortened.
const char* PIS01 = "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>";
const char* COFINS01 = "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS>"
                       "<vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS>";

// Prepares a goods item with tax code 102 and gives short access to its taxes. A test changes
// Imp(), calls Imposto() to generate the group, and only then reads Alertas().
struct TNFeWImpostoTeste : TNFeWImpostosTeste {
    void SetUp() override
    {
        // The base comes first: the next lines index Det[0], and nothing in this fixture adds an
        // item.
        TNFeWImpostosTeste::SetUp();
        // A CFOP that does not start with 3 is no import, so II stays out until a test asks for
        // it.
        Item().Prod.CFOP = QStringLiteral("5102");
        Imp().ICMS.CSOSN = csosn102;
    }
    TDetCollectionItem& Item() { return NFe.Det[0]; }
    TImposto& Imp() { return NFe.Det[0].Imposto; }
    // Writes the imposto group of item 0 on its own, without the rest of the document.
    QString Imposto() { return Escreve([](TNFeWImpostos& w) { w.GerarDetImposto(0); }); }
    // Joined with line breaks, so one comparison checks number, order and text of the alerts; no
    // alerts gives an empty string.
    QString Alertas() const { return AlertasW().join(u'\n'); }
    // A service of the municipal list in São Paulo.
    void Servico(const char* cListServ)
    {
        TISSQN& s = Imp().ISSQN;
        s.cListServ = U(cListServ);
        s.cMunFG = 3550308;
        // The figures agree with each other: 5% of 100 is 5. indISS is left at its default, which
        // is written as 1.
        s.vBC = V("100");
        s.vAliq = V("5");
        s.vISSQN = V("5");
        // Written as 2; an untouched TISSQN would give 1.
        s.indIncentivo = iiNao;
    }
};
}  // namespace

TEST_F(TNFeWImpostoTeste, MercadoriaOuServico)
{
    // Fixes the order of the groups as well as their content, since the whole text is compared.
    const QString Mercadoria = U("<imposto><vTotTrib>1.50</vTotTrib>") + U(ICMS102) + U(PIS01) + U(COFINS01) +
                               QStringLiteral("</imposto>");
    // Goods: ICMS, then IPI and II when due; an untouched IPI and no import leave both out.
    Imp().vTotTrib = V("1.5");
    EXPECT_EQ(Imposto(), Mercadoria);
    // Layout 3.00 (rates with two decimals) with a service item code alone is still goods.
    Documento(3.00, 55);
    Imp().ISSQN.cListServ = QStringLiteral("01.07");
    // Only pPIS and pCOFINS contain "0.0000", so the replacement shortens just the rates. It works
    // on a copy because replace changes its string in place.
    EXPECT_EQ(Imposto(), QString(Mercadoria).replace(QStringLiteral("0.0000"), QStringLiteral("0.00")));

    // A service at 4.00: IPI when due and ISSQN; no ICMS and no II, whatever their values.
    Documento(4.00, 55);
    Servico("01.07");
    Imp().IPI.CST = ipi99;
    // This amount and the CFOP 3102 below would each bring out II for goods; both are set to show
    // that a service ignores them.
    Imp().II.vII = V("3");
    Item().Prod.CFOP = QStringLiteral("3102");
    EXPECT_EQ(Imposto(), U("<imposto><vTotTrib>1.50</vTotTrib><IPI><cEnq>999</cEnq><IPITrib><CST>99</CST>"
                           "<vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI></IPITrib></IPI><ISSQN><vBC>100.00</vBC>"
                           "<vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
                           "<cListServ>01.07</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>") +
                             U(PIS01) + U(COFINS01) + QStringLiteral("</imposto>"));
    EXPECT_EQ(Alertas(), QString());

    // At 2.00 a service is known by cSitTrib and has ISSQN alone, with cSitTrib.
    Documento(2.00, 55);
    Imp().ISSQN.cListServ = QStringLiteral("107");
    // The IPI and II values from the 4.00 step are still in the document, yet neither group
    // appears at 2.00. indISS and indIncentivo are missing there too.
    Imp().ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
    EXPECT_EQ(Imposto(), U("<imposto><vTotTrib>1.50</vTotTrib><ISSQN><vBC>100.00</vBC><vAliq>5.00</vAliq>"
                           "<vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG><cListServ>107</cListServ>"
                           "<cSitTrib>N</cSitTrib></ISSQN><PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.00</pPIS>"
                           "<vPIS>0.00</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC>"
                           "<pCOFINS>0.00</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSAliq></COFINS></imposto>"));
    EXPECT_EQ(Alertas(), QString());
}

TEST_F(TNFeWImpostoTeste, PISECOFINSPorCSTEModelo)
{
    // Each row for PIS; COFINS gives the same XML with "COFINS" in place of "PIS".
    const struct {
        // The model decides what happens to zero amounts: CST 01 with nothing filled is written
        // for 55 and left out for 65. On 65 the codes 07, 49 and 99 are written even so.
        int Modelo;
        int Posicao;  // of the CST in the 33 codes: 0 "01", 2 "03", 6 "07", 9 "49", 10 "50", 32 "99"
        const char *vBC, *Perc, *Valor, *qBCProd, *vAliqProd;
        // Empty when the group must be missing from the XML.
        const char* Esperado;
        bool Alerta;
    } Casos[] = {
        {65, 6, "0", "0", "0", "0", "0", "<PIS><PISNT><CST>07</CST></PISNT></PIS>", false},
        {65, 0, "0", "0", "0", "0", "0", "", false},
        {55, 0, "0", "0", "0", "0", "0", PIS01, false},
        {65, 10, "0", "0", "0", "0", "0", "", false},
        {65, 9, "0", "0", "0", "0", "0",
         "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>", false},
        {65, 32, "0", "0", "0", "0", "0",
         "<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>", false},
        {65, 1, "0", "0", "0.01", "0", "0",
         "<PIS><PISAliq><CST>02</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.01</vPIS></PISAliq></PIS>", false},
        {55, 2, "0", "0", "5", "10", "0.5",
         "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS>"
         "</PISQtde></PIS>",
         false},
        // The other operations: the unit form when its pair is above zero, after the alert when both are.
        {55, 32, "100", "1.65", "1.65", "0", "0",
         "<PIS><PISOutr><CST>99</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISOutr></PIS>", false},
        {55, 32, "100", "1.65", "5", "10", "0.5",
         "<PIS><PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS>"
         "</PISOutr></PIS>",
         true},
    };
    for (const auto& c : Casos) {
        // Fields outlive this call, so every row sets all amounts again; a field skipped below
        // would carry the value of the row before.
        Documento(4.00, c.Modelo);
        TPIS& p = Imp().PIS;
        TCOFINS& f = Imp().COFINS;
        // The cast needs both enums to run without gaps from 0 in the order of the codes, so
        // position 9 must be "49" and 32 must be "99".
        p.CST = TpcnCstPis(c.Posicao);
        f.CST = TpcnCstCofins(c.Posicao);
        p.vBC = f.vBC = V(c.vBC);
        p.pPIS = f.pCOFINS = V(c.Perc);
        // vPIS is shared by the two forms. In the last row the percentage would give 1.65, but the
        // unit form gives 10 x 0.5 = 5, so 5 is stored.
        p.vPIS = f.vCOFINS = V(c.Valor);
        p.qBCProd = f.qBCProd = V(c.qBCProd);
        p.vAliqProd = f.vAliqProd = V(c.vAliqProd);
        // One run writes both taxes, and the alerts checked below belong to it.
        const QString Xml = Imposto();
        const QString Esperado = U(c.Esperado);
        EXPECT_EQ(Trecho(Xml, QStringLiteral("PIS")), Esperado) << c.Modelo << ' ' << c.Posicao;
        // Group and field names differ just by this word: PISAliq becomes COFINSAliq and pPIS
        // becomes pCOFINS.
        EXPECT_EQ(Trecho(Xml, QStringLiteral("COFINS")),
                  QString(Esperado).replace(QStringLiteral("PIS"), QStringLiteral("COFINS")))
            << c.Modelo << ' ' << c.Posicao;
        // A row with both forms filled must report each tax once, PIS before COFINS.
        EXPECT_EQ(Alertas(), c.Alerta ? U("Q05|PISOutr|Grupo PIS outras operações|As TAG <vBC> e <pPIS> não podem ser "
                                          "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>\n"
                                          "S05|COFINSOutr|Grupo COFINS outras operações|As TAG <vBC> e <pCOFINS> não "
                                          "podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>")
                                      : QString())
            << c.Modelo << ' ' << c.Posicao;
    }
}

TEST_F(TNFeWImpostoTeste, SubstituicaoDePISECOFINS)
{
    const struct {
        // Unlike the PIS group with CST 99, filling both pairs here does not choose one form: it
        // writes two groups, each with the same vPIS, besides the alert.
        const char *vBC, *Perc, *Valor, *qBCProd, *vAliqProd;
        const char* Esperado;
        bool Alerta;
    } Casos[] = {
        {"0", "0", "0", "0", "0", "", false},
        // vPIS alone opens the group but neither form applies.
        {"0", "0", "1", "0", "0", "", false},
        {"100", "1.65", "1.65", "0", "0", "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISST>",
         false},
        {"0", "0", "5", "10", "0.5",
         "<PISST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS></PISST>", false},
        {"100", "1.65", "5", "10", "0.5",
         "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>5.00</vPIS></PISST>"
         "<PISST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS></PISST>",
         true},
    };
    for (const auto& c : Casos) {
        TPISST& p = Imp().PISST;
        TCOFINSST& f = Imp().COFINSST;
        // The two structs spell their fields differently, vBc and pPis against vBC and pCOFINS,
        // though the tags are alike.
        p.vBc = f.vBC = V(c.vBC);
        p.pPis = f.pCOFINS = V(c.Perc);
        p.vPIS = f.vCOFINS = V(c.Valor);
        p.qBCProd = f.qBCProd = V(c.qBCProd);
        p.vAliqProd = f.vAliqProd = V(c.vAliqProd);
        const QString Xml = Imposto();
        const QString Esperado = U(c.Esperado);
        // When both forms are written, the text taken out must span the two sibling groups, not
        // stop after the first.
        EXPECT_EQ(Trecho(Xml, QStringLiteral("PISST")), Esperado) << c.Esperado;
        EXPECT_EQ(Trecho(Xml, QStringLiteral("COFINSST")),
                  QString(Esperado).replace(QStringLiteral("PIS"), QStringLiteral("COFINS")))
            << c.Esperado;
        EXPECT_EQ(Alertas(), c.Alerta ? U("R01|PISST|Grupo PIS Substituição Tributária|As TAG <vBC> e <pPIS> não podem "
                                          "ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>\n"
                                          "T01|COFINSST|Grupo de COFINS Substituição Tributária|As TAG <vBC> e "
                                          "<pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
                                          "<vAliqProd>")
                                      : QString())
            << c.Esperado;
    }
}

TEST_F(TNFeWImpostoTeste, IPIPorCSTOpcaoEModelo)
{
    const QString Alerta = U("O07|IPITrib|IPI Tributável|As TAG <vBC> e <pIPI> não podem ser informadas em conjunto "
                             "com as TAG <qUnid> e <vUnid>");
    const struct {
        int Modelo;
        double Versao;
        // The option to write IPI for untaxed codes. With CST 53 it decides between an IPINT group
        // and nothing; CST 50 with amounts is written either way.
        bool NaoTributado;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*Preenche)(TIPI&);
        const char* Esperado;
        bool Alerta;
        // Generation writes to its input: an empty cEnq becomes "999" when the group is written, a
        // filled one is kept, and it stays empty when nothing is written.
        const char* cEnq;  // in the document afterwards
    } Casos[] = {
        {55, 4.00, true, [](TIPI& i) { i.CST = ipi53; }, "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>",
         false, "999"},
        {55, 4.00, false, [](TIPI& i) { i.CST = ipi53; }, "", false, ""},
        {55, 4.00, true,
         [](TIPI& i) {
             i.CST = ipi50;
             // 10 units at 1.5 give the vIPI of 15. With this pair above zero the unit form is
             // written and vBC and pIPI are left out.
             i.qUnid = V("10");
             i.vUnid = V("1.5");
             i.vIPI = V("15");
         },
         "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>10.0000</qUnid><vUnid>1.5000</vUnid><vIPI>15.00</vIPI>"
         "</IPITrib></IPI>",
         false, "999"},
        {55, 4.00, false,
         [](TIPI& i) {
             i.CST = ipi50;
             i.qUnid = V("10");
             i.vUnid = V("1.5");
             // A base with pIPI still zero already counts as filling the other form, so the alert
             // comes; the unit form is still the one written.
             i.vBC = V("100");
             i.vIPI = V("15");
             i.cEnq = QStringLiteral("301");
         },
         "<IPI><cEnq>301</cEnq><IPITrib><CST>50</CST><qUnid>10.0000</qUnid><vUnid>1.5000</vUnid><vIPI>15.00</vIPI>"
         "</IPITrib></IPI>",
         true, "301"},
        // Untouched: nothing, and cEnq stays empty.
        {55, 4.00, true, [](TIPI&) {}, "", false, ""},
        {55, 4.00, true, [](TIPI& i) { i.cEnq = QStringLiteral("301"); },
         "<IPI><cEnq>301</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI></IPITrib>"
         "</IPI>",
         false, "301"},
        // clEnq only before 4.00; the rate with two decimals before 3.10.
        {55, 3.10, true,
         [](TIPI& i) {
             i.clEnq = QStringLiteral("12345");
             i.CNPJProd = QStringLiteral("11222333000181");
             i.cSelo = QStringLiteral("SELO");
             i.qSelo = 3;
             i.vBC = V("100");
             // 5% of 100 is 5. At 3.10 the rate has four decimals, while the same rate in the 2.00
             // row below is written as 5.00.
             i.pIPI = V("5");
             i.vIPI = V("5");
         },
         "<IPI><clEnq>12345</clEnq><CNPJProd>11222333000181</CNPJProd><cSelo>SELO</cSelo><qSelo>3</qSelo>"
         "<cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>100.00</vBC><pIPI>5.0000</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>",
         false, "999"},
        {55, 2.00, true,
         [](TIPI& i) {
             i.clEnq = QStringLiteral("12345");
             i.pIPI = V("5");
         },
         "<IPI><clEnq>12345</clEnq><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>5.00</pIPI>"
         "<vIPI>0.00</vIPI></IPITrib></IPI>",
         false, "999"},
        {55, 4.00, true, [](TIPI& i) { i.clEnq = QStringLiteral("12345"); i.vIPI = V("1"); },
         "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>1.00</vIPI></IPITrib>"
         "</IPI>",
         false, "999"},
        // An NFC-e never carries IPI.
        {65, 4.00, true,
         [](TIPI& i) {
             // The same code and amount would give a group on model 55, so the empty result is due
             // to the model.
             i.CST = ipi50;
             i.vIPI = V("15");
         },
         "", false, ""},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, c.Modelo);
        W.Opcoes.GerarTagIPIparaNaoTributado = c.NaoTributado;
        // Starts each row from an empty IPI, since neither Documento nor the row before leaves it
        // clean: cEnq may have been filled in by the last run.
        Imp().IPI = TIPI();
        c.Preenche(Imp().IPI);
        // Must come before the two checks below, as this run produces the alerts and may fill
        // cEnq.
        EXPECT_EQ(Trecho(Imposto(), QStringLiteral("IPI")), U(c.Esperado));
        EXPECT_EQ(Alertas(), c.Alerta ? Alerta : QString()) << c.Esperado;
        EXPECT_EQ(Imp().IPI.cEnq, U(c.cEnq)) << c.Esperado;
    }
}

TEST_F(TNFeWImpostoTeste, ImpostoDeImportacao)
{
    // An import writes the whole group even when every amount is zero.
    const QString Zeros = U("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>");
    Item().Prod.CFOP = QStringLiteral("3102");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("II")), Zeros);
    // The CFOP with its dot counts as an import as well.
    Item().Prod.CFOP = QStringLiteral("3.102");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("II")), Zeros);
    Item().Prod.CFOP = QStringLiteral("5102");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("II")), QString());
    // Without an import CFOP, one amount above zero is enough to open the group, and the other
    // fields follow as zeros.
    Imp().II.vIOF = V("0.75");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("II")),
              U("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.75</vIOF></II>"));
}

TEST_F(TNFeWImpostoTeste, ISSQNPorVersaoEConferencias)
{
    // 3.10 with every field: cSitTrib is of layout 2.00 only.
    Documento(3.10, 55);
    Servico("14.01");
    TISSQN& s = Imp().ISSQN;
    // Set on purpose though it must not show up: the expected text below has no cSitTrib.
    s.cSitTrib = ISSQNcSitTribRETIDA;
    s.vDeducao = V("1");
    s.vOutro = V("2");
    s.vDescIncond = V("3");
    s.vDescCond = V("4");
    s.vISSRet = V("5");
    // Written as 4 in indISS.
    s.indISS = iiExportacao;
    s.cServico = QStringLiteral("0101");
    s.cMun = 3550308;
    s.cPais = 1058;
    s.nProcesso = QStringLiteral("PROC-1");
    // With the check on, the absence of alerts also shows that 14.01 is found in the service list.
    W.Opcoes.ValidarListaServicos = true;
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ISSQN")),
              U("<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
                "<cListServ>14.01</cListServ><vDeducao>1.00</vDeducao><vOutro>2.00</vOutro>"
                "<vDescIncond>3.00</vDescIncond><vDescCond>4.00</vDescCond><vISSRet>5.00</vISSRet><indISS>4</indISS>"
                "<cServico>0101</cServico><cMun>3550308</cMun><cPais>1058</cPais><nProcesso>PROC-1</nProcesso>"
                "<indIncentivo>2</indIncentivo></ISSQN>"));
    EXPECT_EQ(Alertas(), QString());

    // The service list: characters 1-2 and 4-5 from 3.10, the text itself before; only with the option.
    const struct {
        double Versao;
        const char* Item;
        // The same unknown code 99.99 appears with the check on and off, so the pair isolates the
        // option.
        bool Validar;
        bool Alerta;
    } Lista[] = {
        {4.00, "01.07", true, false}, {4.00, "99.99", true, true}, {4.00, "99.99", false, false},
        {4.00, "AB.CD", true, true},  {2.00, "107", true, false},   {2.00, "9999", true, true},
    };
    for (const auto& c : Lista) {
        Documento(c.Versao, 55);
        Servico(c.Item);
        // Needed by the 2.00 rows, where cSitTrib is what makes the item a service; without it no
        // ISSQN would be written.
        Imp().ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
        W.Opcoes.ValidarListaServicos = c.Validar;
        // The code is written even when it is reported: an alert does not suppress the field.
        EXPECT_TRUE(Trecho(Imposto(), QStringLiteral("cListServ")).contains(U(c.Item)));
        EXPECT_EQ(Alertas(), c.Alerta ? U("U06|cListServ|Lista Prestação de Serviços|Conteúdo inválido") : QString())
            << c.Versao << ' ' << c.Item;
    }

    // vBC alone opens the group; cMunFG 0 is written as seven zeros with its alert.
    Documento(4.00, 55);
    // Drops the amounts and code left by the loop. The list check stays on from its last row, yet
    // an empty code reports a missing value, not an invalid one.
    Imp().ISSQN = TISSQN();
    Imp().ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
    Imp().ISSQN.vBC = V("10");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ISSQN")),
              U("<ISSQN><vBC>10.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN><cMunFG>0000000</cMunFG>"
                "<cListServ/><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>"));
    EXPECT_EQ(Alertas(), U("U05|cMunFG|Código do Município de Ocorrência do Fato Gerador do ISSQN|Conteúdo inválido\n"
                           "U06|cListServ|Lista Prestação de Serviços|Nenhum valor informado"));
    // Nothing filled: a service item without ISSQN.
    Imp().ISSQN.vBC = Currency();
    // cSitTrib is still set, so it alone does not open the group.
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ISSQN")), QString());
}

TEST_F(TNFeWImpostoTeste, PartilhaDoICMSInterestadual)
{
    // The amounts fit together: 2% of 100 is 2 for the fund; 18% less 12% leaves 6, shared 80 to
    // 20 as 4.8 and 1.2.
    TICMSUFDest& u = Imp().ICMSUFDest;
    u.vBCUFDest = V("100");
    u.vBCFCPUFDest = V("100");
    u.pFCPUFDest = V("2");
    u.pICMSUFDest = V("18");
    u.pICMSInter = V("12");
    u.vFCPUFDest = V("2");
    u.vICMSUFDest = V("4.8");
    u.vICMSUFRemet = V("1.2");
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ICMSUFDest")), QString()) << "no sharing percentage";
    // The sharing percentage is what opens the group; the amounts above were not enough without
    // it.
    u.pICMSInterPart = V("80");
    // pICMSInter has two decimals where the other rates have four.
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ICMSUFDest")),
              U("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                "<pICMSInterPart>80.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>4.80</vICMSUFDest>"
                "<vICMSUFRemet>1.20</vICMSUFRemet></ICMSUFDest>"));
    // The group closes imposto, after PIS and COFINS.
    EXPECT_TRUE(Imposto().endsWith(QStringLiteral("</ICMSUFDest></imposto>")));
    Documento(3.10, 55);
    // Same values as before; the one difference at 3.10 is that vBCFCPUFDest is missing.
    EXPECT_EQ(Trecho(Imposto(), QStringLiteral("ICMSUFDest")),
              U("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
                "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                "<pICMSInterPart>80.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>4.80</vICMSUFDest>"
                "<vICMSUFRemet>1.20</vICMSUFRemet></ICMSUFDest>"));
}

TEST_F(TNFeWImpostoTeste, IdsEDescricoesDosCampos)
{
    // Every amount too large for its field: each reports its id and description.
    const Currency Grande = Currency::FromInt(10000000000000);
    // Makes the item an import, so that II is expected beside the other groups.
    Item().Prod.CFOP = QStringLiteral("3102");
    TImposto& i = Imp();
    i.II.vBc = i.II.vDespAdu = i.II.vII = i.II.vIOF = Grande;
    i.PIS.CST = pis99;
    // Only the unit pair is filled. Filling vBC and pPIS too would add the alert about both forms
    // and break the list below.
    i.PIS.qBCProd = i.PIS.vAliqProd = i.PIS.vPIS = Grande;
    i.COFINS.CST = cof99;
    i.COFINS.qBCProd = i.COFINS.vAliqProd = i.COFINS.vCOFINS = Grande;
    // PISST takes the percentage form and COFINSST the unit form, so the ids of both forms are
    // covered without filling both in one group.
    i.PISST.vBc = i.PISST.pPis = i.PISST.vPIS = Grande;
    i.COFINSST.qBCProd = i.COFINSST.vAliqProd = i.COFINSST.vCOFINS = Grande;
    // An ordinary value that opens the group; the next line then puts one rate beyond its size.
    i.ICMSUFDest.pICMSInterPart = V("1");
    i.ICMSUFDest.pICMSInter = V("1000");
    Imposto();
    QStringList Ids;
    // Turns "P02|vBC|..." into "vBC=P02", leaving description and message aside.
    for (const QString& a : AlertasW())
        Ids << a.section(u'|', 1, 1) + u'=' + a.section(u'|', 0, 0);
    // The order is that in which the fields are written. vII and vIOF share the id P04.
    EXPECT_EQ(Ids.join(u' '), QStringLiteral("vBC=P02 vDespAdu=P03 vII=P04 vIOF=P04 qBCProd=Q10 vAliqProd=Q11 vPIS=Q09 "
                                             "vBC=R02 pPIS=R03 vPIS=R06 qBCProd=S09 vAliqProd=S10 vCOFINS=S11 "
                                             "qBCProd=T04 vAliqProd=T05 vCOFINS=T06 pICMSInter=NA09"));
    // First and last alert stand for the descriptions, which the list above does not check.
    EXPECT_EQ(AlertasW().first().section(u'|', 2, 2), U("Valor BC do Imposto de Importação"));
    EXPECT_EQ(AlertasW().last().section(u'|', 2, 2), U("Alíquota interestadual das UF envolvidas"));

    // The service fields of layout 3.10 and their ids.
    Documento(4.00, 55);
    // Clears the oversized amounts, which would otherwise be reported again. The CFOP is still
    // 3102, but a service writes no II.
    Imp() = TImposto();
    Servico("01.07");
    Imp().ISSQN.vDeducao = Imp().ISSQN.vISSRet = Grande;
    Imp().vTotTrib = Grande;
    Imposto();
    // vTotTrib comes first because it opens the group. The message ends with the refused amount in
    // brackets.
    EXPECT_EQ(Alertas(), U("M02|vTotTrib|Valor Aproximado Total de Tributos|Tamanho maior que o máximo permitido "
                           "[10000000000000]\n"
                           "U07|vDeducao|Valor dedução para redução da Base de Cálculo|Tamanho maior que o máximo "
                           "permitido [10000000000000]\n"
                           "U12|vISSRet|Valor retenção ISS|Tamanho maior que o máximo permitido [10000000000000]"));
}

}  // namespace NFeWImpostoTestCasos
