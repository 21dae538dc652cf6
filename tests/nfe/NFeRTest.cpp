// The XML reader: documents written by TNFeW read back and written again
// unchanged, and the reader's own rules case by case.
#include "NFeFixturas.h"
#include "NFeR.h"
#include "NFeW.h"

#include "Exception.h"

#include <functional>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeRTestCasos {

namespace {
// The literals hold accents and letters such as Ω and ő, so they must be decoded as UTF-8.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
// Amounts start from decimal text rather than from a double, so a value such as 12.5 or 1.1235 is
// compared without binary rounding.
Currency V(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }

const char* const CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";

// The fixtures' clock, with every offset written as -03:00.
struct TNFeRTeste : TNFeFixturasTeste {
    void SetUp() override
    {
        // The base runs first, so the zone set after it is the one that holds during the test,
        // whatever the zone of the machine.
        TNFeFixturasTeste::SetUp();
        TimeZoneConf().SetModoDeteccao(tzManual);
        TimeZoneConf().SetTimeZoneStr(QStringLiteral("-03:00"));
    }

    // The document written by a writer with the technical responsible's code.
    static QByteArray Escreve(TNFe& NFe)
    {
        // Both writings of the round trip pass through here with the same options, so a difference
        // between the two texts comes from the reading.
        TNFeW W(NFe);
        W.Opcoes.GerarTagAssinatura = taSempre;
        // The code and its number are set on the writer and not on the document, so they have to
        // be given again for each writing.
        W.IdCSRT = 1;
        W.CSRT = U(CSRT);
        W.GerarXml();
        return W.Gerador.ArquivoFormatoXML;
    }

    // Xml read into NFe.
    static void Le(TNFe& NFe, const QByteArray& Xml)
    {
        // The reader fills the document it is built on, and the text must be in Leitor.Arquivo
        // before LerXml runs. What NFe already holds is not cleared here, which the test with two
        // documents makes use of.
        TNFeR R(NFe);
        R.Leitor.Arquivo = Xml;
        EXPECT_TRUE(R.LerXml());
    }
};

// An NFC-e of layout 4.00: the NFC-e fixture with a batch, an LPG item, the
// payment indicator, change and the technical responsible.
void NFCe400(TNFe& NFe, double)
{
    // The layout is fixed at 4.00. The unnamed parameter is there only so that the function fits
    // the table of fixtures, whose loop passes 3.10 to each of them.
    NFeFixturas::NFCe(NFe, 4.00);
    TProd& Pao = NFe.Det[0].Prod;
    TRastroCollectionItem& Lote = Pao.rastro.New();
    Lote.nLote = U("L2019");
    Lote.qLote = V("12.5");
    // With a valid date and a null time, QDateTime takes midnight.
    Lote.dFab = QDateTime(QDate(2019, 5, 9), QTime());
    Lote.dVal = QDateTime(QDate(2019, 5, 12), QTime());
    Lote.cAgreg = U("AG1");
    TDetCollectionItem& Gas = NFe.Det.New();
    // The reader numbers items by their position, so this must be the item's place in the list for
    // the second writing to match the first.
    Gas.Prod.nItem = 3;
    Gas.Prod.cProd = U("GLP13");
    Gas.Prod.cEAN = Gas.Prod.cEANTrib = U("SEM GTIN");
    Gas.Prod.xProd = U("GAS LIQUEFEITO 13KG");
    Gas.Prod.NCM = U("27111910");
    Gas.Prod.CFOP = U("5656");
    Gas.Prod.uCom = Gas.Prod.uTrib = U("UN");
    Gas.Prod.qCom = Gas.Prod.qTrib = V("1");
    Gas.Prod.vUnCom = Gas.Prod.vUnTrib = 95;
    Gas.Prod.vProd = V("95");
    TComb& Comb = Gas.Prod.comb;
    Comb.cProdANP = 210203001;
    Comb.descANP = U("GLP");
    // The three shares add up to 100: 50.5 + 30 + 19.5.
    Comb.pGLP = V("50.5");
    Comb.pGNn = V("30");
    Comb.pGNi = V("19.5");
    Comb.vPart = V("3.25");
    Comb.UFcons = U("SP");
    Gas.Imposto.ICMS.CSOSN = csosn500;
    // The NFC-e fixture brings two payments, so both indices exist. Each gets a different
    // indicator, which would expose a reader that mixes them up.
    NFe.pag[0].indPag = ipVista;
    NFe.pag[0].vPag = V("150");
    NFe.pag[1].indPag = ipPrazo;
    NFe.pag.vTroco = V("5");
    NFe.Total.ICMSTot.vProd = NFe.Total.ICMSTot.vNF = V("155");
    NFe.infRespTec.CNPJ = U("33000167000101");
    NFe.infRespTec.xContato = U("FULANO DE TAL");
    NFe.infRespTec.email = U("fulano@software.com.br");
    NFe.infRespTec.fone = U("1133334444");
}
}  // namespace

TEST_F(TNFeRTeste, OQueOEscritorEscreveVoltaIgual)
{
    const struct {
        const char* Nome;
        // The shape shared by the fixtures: the document to fill and the layout version.
        void (*Monta)(TNFe&, double);
    } Documentos[] = {{"RegimeNormal", NFeFixturas::RegimeNormal},
                      {"SimplesNacional", NFeFixturas::SimplesNacional},
                      {"NFCe", NFeFixturas::NFCe},
                      {"NFCe 4.00", NFCe400}};
    for (const auto& d : Documentos) {
        // Each document is written bare and also with its protocol, which changes the root element
        // from NFe to nfeProc.
        for (bool Protocolo : {false, true}) {
            SCOPED_TRACE(std::string(d.Nome) + (Protocolo ? " nfeProc" : ""));
            TNFe Original;
            d.Monta(Original, 3.10);
            NFeFixturas::Assinatura(Original);
            if (Protocolo)
                NFeFixturas::Protocolo(Original);
            const QByteArray Xml = Escreve(Original);
            // Makes sure the text really has the root this pass is meant to cover before anything
            // is read from it.
            ASSERT_TRUE(Xml.contains(Protocolo ? "<nfeProc " : "<NFe "));

            TNFe Lida;
            Le(Lida, Xml);
            // Comparing the texts covers every field the writer puts out without listing them; a
            // field that it leaves out cannot be noticed here.
            EXPECT_EQ(QString::fromUtf8(Escreve(Lida)), QString::fromUtf8(Xml));
            EXPECT_EQ(Lida.Det.Count(), Original.Det.Count());
        }
    }
}

namespace {
// A document of layout Versao: "<NFe ...><infNFe versao=... Id=...>" + Corpo
// + "</infNFe></NFe>", its attributes in double quotes or apostrophes.
QByteArray Documento(const char* Versao, const QString& Corpo, QChar Aspas = u'"')
{
    // The Id is "NFe" followed by 44 digits. Only this opening goes through arg, so a percent sign
    // in Corpo would be left alone.
    QString Abertura = U("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" "
                         "Id=\"NFe35190511222333000181550010000010011123456788\">")
                           .arg(U(Versao));
    // The swap is done before Corpo is joined on, so quotes inside Corpo stay as the caller wrote
    // them.
    if (Aspas != u'"')
        Abertura.replace(u'"', Aspas);
    return (Abertura + Corpo + U("</infNFe></NFe>")).toUtf8();
}

// One item with the given product and tax groups.
QString Item(const char* nItem, const QString& Prod, const QString& Imposto, QChar Aspas = u'"')
{
    // The number is taken as text, which lets a case pass something that is not a number, such as
    // "x".
    return U("<det nItem=") + Aspas + U(nItem) + Aspas + U("><prod>") + Prod + U("</prod><imposto>") + Imposto +
           U("</imposto></det>");
}

// Items are read only when a <total follows them, so the cases that expect items append this. One
// case leaves it out on purpose and ends with an empty list.
const QString Total = U("<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>");

struct TCasoLeitura {
    // Shown with each failure, since all the cases run inside one test.
    const char* Nome;
    // The text read, and the document before the reading.
    std::function<QByteArray()> Xml;
    // Leaves values in the document that the reading must either replace or keep, so that the two
    // outcomes can be told apart.
    std::function<void(TNFe&)> Antes;
    // The message of the error that ends the reading ("" for none).
    const char* Erro;
    // Runs after a failed reading as well, and then checks what had been stored before the error.
    std::function<void(const TNFe&)> Confere;
};
}  // namespace

TEST_F(TNFeRTeste, CasosDeLeitura)
{
    const auto Nada = [](TNFe&) {};
    // A protocol from before, to see whether the reading replaces it or leaves it.
    const auto ComProtocolo = [](TNFe& n) { n.procNFe.nProt = U("ANTERIOR"); };
    // An item from before, which must be gone after the reading even when no new item is found.
    const auto ComItem = [](TNFe& n) { n.Det.New().Prod.xProd = U("ANTIGO"); };
    // A row gives, in order, its name, the text, the preparation, the expected error and the
    // checks. An error of "*" stands for any conversion error, and another non-empty text must
    // match the message exactly.
    const TCasoLeitura Casos[] = {
        {"nfeProc: documento e protocolo",
         [] {
             TNFe n;
             NFeFixturas::SimplesNacional(n, 3.10);
             NFeFixturas::Protocolo(n);
             return Escreve(n);
         },
         ComProtocolo, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.procNFe.nProt, U("135190000000001"));
             EXPECT_EQ(n.procNFe.cStat, 100);
             EXPECT_EQ(n.procNFe.dhRecbto, QDateTime(QDate(2019, 5, 10), QTime(14, 6, 1)));
             EXPECT_EQ(n.Det.Count(), 6);
         }},
        {"NFe sem protocolo: procNFe fica",
         [] {
             TNFe n;
             NFeFixturas::SimplesNacional(n, 3.10);
             return Escreve(n);
         },
         ComProtocolo, "",
         [](const TNFe& n) {
             // Without a protocol in the text, procNFe is not touched, so the earlier number
             // survives.
             EXPECT_EQ(n.procNFe.nProt, U("ANTERIOR"));
             EXPECT_EQ(n.Emit.CNPJCPF, U("11222333000181"));
         }},
        {"3.10: dhEmi e dhSaiEnt sem o fuso",
         [] {
             // Two offsets that differ from the configured -03:00, and a dEmi that this layout
             // must ignore in favour of dhEmi.
             return Documento("3.10", U("<ide><cNF>00000000</cNF><dhEmi>2019-05-10T14:05:09-02:00</dhEmi>"
                                        "<dhSaiEnt>2019-05-11T08:00:00+01:00</dhSaiEnt><dEmi>2001-01-01</dEmi></ide>"));
         },
         Nada, "",
         [](const TNFe& n) {
             // The clock time is kept as written and the offset dropped: 14:05:09-02:00 stays
             // 14:05:09 and is not converted to 13:05:09.
             EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2019, 5, 10), QTime(14, 5, 9)));
             EXPECT_EQ(n.Ide.dSaiEnt, QDateTime(QDate(2019, 5, 11), QTime(8, 0)));
             // A cNF of zeros comes back as -2 and not as 0.
             EXPECT_EQ(n.Ide.cNF, -2);
             // From here on the checks are of values the text does not give: no payment indicator,
             // a recipient who is not a contributor, and BRASIL as the country.
             EXPECT_EQ(n.Ide.indPag, ipNenhum);
             EXPECT_EQ(n.Dest.indIEDest, inNaoContribuinte);
             EXPECT_EQ(n.Dest.EnderDest.xPais, U("BRASIL"));
         }},
        {"2.00: dEmi, dSaiEnt e hSaiEnt",
         [] {
             // The opposite of the case before: in layout 2.00 the separate date and time fields
             // count, while the dhEmi and idDest also present are passed over.
             return Documento("2.00", U("<ide><indPag>1</indPag><dEmi>2010-01-02</dEmi><dSaiEnt>2010-01-03</dSaiEnt>"
                                        "<hSaiEnt>10:11:12</hSaiEnt><dhEmi>2019-05-10T14:05:09</dhEmi>"
                                        "<idDest>2</idDest></ide>"));
         },
         Nada, "",
         [](const TNFe& n) {
             EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 2.0);
             EXPECT_EQ(n.Ide.dEmi, QDateTime(QDate(2010, 1, 2), QTime(0, 0)));
             EXPECT_EQ(n.Ide.dSaiEnt, QDateTime(QDate(2010, 1, 3), QTime(0, 0)));
             // Only the time is compared, since hSaiEnt carries no date in the text.
             EXPECT_EQ(n.Ide.hSaiEnt.time(), QTime(10, 11, 12));
             EXPECT_EQ(n.Ide.indPag, ipPrazo);
             EXPECT_EQ(n.Ide.idDest, doInterna) << "no idDest before 3";
         }},
        {"versão com vírgula",
         [] { return Documento("4,00", QString()); }, Nada, "",
         [](const TNFe& n) { EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0); }},
        {"Id sem dígitos",
         [] { return Documento("4.00", QString()).replace("NFe35190511222333000181550010000010011123456788", "NFe"); },
         Nada, "Não encontrei o atributo: Id", [](const TNFe& n) { EXPECT_EQ(n.infNFe.ID, U("NFe")); }},
        {"versão ausente",
         [] { return Documento("4.00", QString()).replace("versao=\"4.00\" ", ""); }, Nada,
         "Não encontrei o atributo: versao",
         [](const TNFe& n) { EXPECT_EQ(n.infNFe.ID, U("NFe35190511222333000181550010000010011123456788")); }},
        {"versão de um envelope não conta",
         [] {
             // The version is taken from infNFe alone. The versao="3.10" of the envelope comes
             // earlier in the text and must not stand in for the missing one.
             return "<enviNFe versao=\"3.10\">" + Documento("4.00", QString()).replace("versao=\"4.00\" ", "") +
                    "</enviNFe>";
         },
         Nada, "Não encontrei o atributo: versao", [](const TNFe&) {}},
        {"variantes do ICMS",
         [] {
             // The name of the group and the CST decide the value together: CST 41 is cstRep41
             // inside ICMSST but cst41 inside ICMS40, and CST 10 inside ICMSPart is cstPart10.
             const QString Prod = U("<xProd>X</xProd>");
             return Documento(
                 "4.00",
                 Item("1", Prod, U("<ICMS><ICMSPart><orig>0</orig><CST>10</CST><pBCOp>50.00</pBCOp></ICMSPart></ICMS>")) +
                     Item("2", Prod, U("<ICMS><ICMSST><orig>0</orig><CST>41</CST></ICMSST></ICMS>")) +
                     Item("3", Prod, U("<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>")) +
                     Item("4", Prod, U("<ICMS><ICMSST><orig>0</orig><CST>60</CST></ICMSST></ICMS>")) +
                     Item("5", Prod, U("<ICMS><ICMSSN102><orig>2</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>")) +
                     Item("6", Prod, U("<ICMS><ICMSPart><orig>0</orig><CST>90</CST></ICMSPart></ICMS>")) + Total);
         },
         Nada, "",
         [](const TNFe& n) {
             // Stops the case when items are missing, because the lines below index the list.
             ASSERT_EQ(n.Det.Count(), 6);
             EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, cstPart10);
             EXPECT_EQ(n.Det[0].Imposto.ICMS.pBCOp, V("50"));
             EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, csosnVazio);
             EXPECT_EQ(n.Det[1].Imposto.ICMS.CST, cstRep41);
             EXPECT_EQ(n.Det[2].Imposto.ICMS.CST, cst41);
             EXPECT_EQ(n.Det[3].Imposto.ICMS.CST, cstRep60);
             // An item with a CSOSN has no CST in the text, and its CST reads as cst00. Code that
             // needs to know the regime cannot go by the CST alone.
             EXPECT_EQ(n.Det[4].Imposto.ICMS.CST, cst00);
             EXPECT_EQ(n.Det[4].Imposto.ICMS.CSOSN, csosn102);
             EXPECT_EQ(n.Det[4].Imposto.ICMS.orig, oeEstrangeiraAdquiridaBrasil);
             EXPECT_EQ(n.Det[5].Imposto.ICMS.CST, cstPart90);
         }},
        {"repasse do ICMS60 na 3.10 volta como cst60",
         [] {
             TNFe n;
             NFeFixturas::RegimeNormal(n, 3.10);
             // In layout 3.10 this value does not survive the round trip: it is read back as the
             // ordinary cst60, while the amount withheld is kept.
             n.Det[6].Imposto.ICMS.CST = cstRep60;
             return Escreve(n);
         },
         Nada, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.Det[6].Imposto.ICMS.CST, cst60);
             EXPECT_EQ(n.Det[6].Imposto.ICMS.vICMSSTRet, V("1"));
         }},
        {"IPI sem subgrupo, item sem indTot, nItem renumerado",
         [] {
             // An IPI group with cEnq only, so the CST has to be derived from the direction of the
             // document: tpNF 0 gives ipi03 here, and tpNF 1 gives ipi53 in the next case.
             const QString IPI = U("<IPI><cEnq>999</cEnq></IPI>");
             return Documento("4.00", U("<ide><tpNF>0</tpNF></ide>") +
                                          Item("3", U("<xProd>A</xProd><indTot>1</indTot>"), IPI) +
                                          Item("7", U("<xProd>B</xProd>"), IPI) + Total);
         },
         ComItem, "",
         [](const TNFe& n) {
             // Two and not three: the item put there by ComItem was dropped. The numbers 3 and 7
             // in the text then become 1 and 2, by position.
             ASSERT_EQ(n.Det.Count(), 2);
             EXPECT_EQ(n.Det[0].Prod.nItem, 1);
             EXPECT_EQ(n.Det[1].Prod.nItem, 2);
             EXPECT_EQ(n.Det[0].Prod.xProd, U("A"));
             EXPECT_EQ(n.Det[0].Prod.IndTot, itSomaTotalNFe);
             // A missing indTot means that the item does not count towards the total.
             EXPECT_EQ(n.Det[1].Prod.IndTot, itNaoSomaTotalNFe);
             EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi03);
             EXPECT_EQ(n.Det[0].Imposto.IPI.cEnq, U("999"));
         }},
        {"IPI sem subgrupo numa saída",
         [] {
             return Documento("4.00", U("<ide><tpNF>1</tpNF></ide>") +
                                          Item("1", U("<xProd>A</xProd>"), U("<IPI><cEnq>999</cEnq></IPI>")) + Total);
         },
         Nada, "", [](const TNFe& n) { EXPECT_EQ(n.Det[0].Imposto.IPI.CST, ipi53); }},
        {"sem <total depois dos itens: nenhum item",
         [] { return Documento("4.00", Item("1", U("<xProd>A</xProd>"), QString())); }, ComItem, "",
         [](const TNFe& n) { EXPECT_EQ(n.Det.Count(), 0); }},
        {"3.10: dois pag, troco intocado",
         [] {
             // In layout 3.10 each payment is a pag group of its own, without change or a payment
             // indicator.
             return Documento("3.10", U("<pag><tPag>01</tPag><vPag>5.00</vPag></pag>"
                                        "<pag><tPag>03</tPag><vPag>7.00</vPag><card><tpIntegra>2</tpIntegra></card></pag>"));
         },
         [](TNFe& n) {
             // Three blank payments must shrink to the two in the text, while the change of 9 must
             // stay, since the text has none.
             n.pag.vTroco = V("9");
             n.pag.New();
             n.pag.New();
             n.pag.New();
         },
         "",
         [](const TNFe& n) {
             ASSERT_EQ(n.pag.Count(), 2);
             EXPECT_EQ(n.pag.vTroco, V("9"));
             EXPECT_EQ(n.pag[0].indPag, ipNenhum);
             EXPECT_EQ(n.pag[1].tPag, fpCartaoCredito);
             EXPECT_EQ(n.pag[1].vPag, V("7"));
             EXPECT_EQ(n.pag[1].tpIntegra, tiPagNaoIntegrado);
         }},
        {"4.00: três detPag e troco",
         [] {
             // In layout 4.00 a single pag holds several detPag and the change, so the payments
             // are counted by detPag.
             return Documento("4.00", U("<pag><detPag><indPag>1</indPag><tPag>01</tPag><vPag>1.00</vPag></detPag>"
                                        "<detPag><tPag>02</tPag><vPag>2.00</vPag></detPag>"
                                        "<detPag><tPag>99</tPag><vPag>3.00</vPag></detPag><vTroco>0.50</vTroco></pag>"));
         },
         Nada, "",
         [](const TNFe& n) {
             ASSERT_EQ(n.pag.Count(), 3);
             EXPECT_EQ(n.pag.vTroco, V("0.5"));
             EXPECT_EQ(n.pag[0].indPag, ipPrazo);
             // The indicator belongs to each payment. The 1 of the first is not carried over to
             // the second, which has none.
             EXPECT_EQ(n.pag[1].indPag, ipNenhum);
             EXPECT_EQ(n.pag[2].tPag, fpOutro);
         }},
        {"2.00: pag intocado",
         [] { return Documento("2.00", U("<pag><tPag>01</tPag><vPag>5.00</vPag></pag>")); },
         [](TNFe& n) { n.pag.New().vPag = V("42"); }, "",
         [](const TNFe& n) {
             // Layout 2.00 does not read pag, so the earlier payment of 42 stays and the 5.00 in
             // the text is ignored.
             ASSERT_EQ(n.pag.Count(), 1);
             EXPECT_EQ(n.pag[0].vPag, V("42"));
         }},
        {"qrCode em CDATA; país do emitente e da retirada",
         [] {
             // Inside CDATA the ampersand is literal, and the address must come out without the
             // CDATA wrapper.
             return Documento("4.00", U("<emit><xNome>E</xNome><enderEmit><xLgr>R</xLgr></enderEmit></emit>"
                                        "<retirada><xLgr>R</xLgr></retirada><infNFeSupl>"
                                        "<qrCode><![CDATA[https://a.b/c?p=1&q=2]]></qrCode></infNFeSupl>"));
         },
         [](TNFe& n) {
             // Each address starts with the opposite of what is expected, so both checks below
             // prove that the reading assigned the fields.
             n.Emit.EnderEmit.cPais = 0;
             n.Emit.EnderEmit.xPais.clear();
             n.Retirada.cPais = 1058;
             n.Retirada.xPais = U("BRASIL");
         },
         "",
         [](const TNFe& n) {
             EXPECT_EQ(n.infNFeSupl.qrCode, U("https://a.b/c?p=1&q=2"));
             // When the text names no country, the issuer's address falls back to 1058 and BRASIL,
             // while the pickup address is set to 0 and an empty name.
             EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
             EXPECT_EQ(n.Emit.EnderEmit.xPais, U("BRASIL"));
             EXPECT_EQ(n.Retirada.cPais, 0);
             EXPECT_EQ(n.Retirada.xPais, QString());
         }},
        {"caracteres fora da página do sistema nos itens; CR LF some, LF fica",
         [] {
             // The same letters are placed before, inside and after the items, because the
             // narrowing starts with the items and also reaches what is read later.
             return Documento("4.00", U("<emit><xNome>Ωmega ő</xNome></emit>") +
                                          Item("1", U("<xProd>ő Ω é\r\nA\nB</xProd>"), QString()) + Total +
                                          U("<infAdic><infCpl>Ω</infCpl></infAdic>"));
         },
         Nada, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.Emit.xNome, U("Ωmega ő")) << "the header is read before the narrowing";
             // ő has a near letter and becomes o, Ω has none and becomes a question mark, and é is
             // kept. CR LF disappears and joins the lines as "éA", while the lone LF before B
             // stays.
             EXPECT_EQ(n.Det[0].Prod.xProd, U("o ? éA\nB"));
             EXPECT_EQ(n.InfAdic.infCpl, U("?"));
         }},
        {"documento sem cobr mantém as duplicatas",
         [] { return Documento("4.00", Total); },
         [](TNFe& n) { n.Cobr.Dup.New().nDup = U("001"); }, "",
         [](const TNFe& n) {
             // The list is only replaced when the text has a cobr group. The next case has the
             // group without any dup, and there the list ends up empty.
             ASSERT_EQ(n.Cobr.Dup.Count(), 1);
             EXPECT_EQ(n.Cobr.Dup[0].nDup, U("001"));
         }},
        {"cobr sem dup esvazia as duplicatas",
         [] { return Documento("4.00", U("<cobr><fat><nFat>9</nFat></fat></cobr>")); },
         [](TNFe& n) { n.Cobr.Dup.New(); }, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.Cobr.Dup.Count(), 0);
             EXPECT_EQ(n.Cobr.Fat.nFat, U("9"));
         }},
        {"atributos entre apóstrofos, itens inclusive",
         [] {
             // Apostrophes are used for the attributes of the root, the items, obsCont and forDia,
             // so a search for double quotes alone would miss each of them.
             return Documento("3.10",
                              Item("1", U("<xProd>A</xProd>"), QString(), u'\'') +
                                  Item("2", U("<xProd>B</xProd>"), QString(), u'\'') + Total +
                                  U("<infAdic><obsCont xCampo='Campo'><xTexto>T</xTexto></obsCont></infAdic>"
                                    "<cana><forDia dia='7'><qtde>1.12345</qtde></forDia></cana>"),
                              u'\'');
         },
         Nada, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.infNFe.ID, U("NFe35190511222333000181550010000010011123456788"));
             EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 3.1);
             ASSERT_EQ(n.Det.Count(), 2);
             EXPECT_EQ(n.Det[1].Prod.xProd, U("B"));
             EXPECT_EQ(n.InfAdic.obsCont[0].xCampo, U("Campo"));
             EXPECT_EQ(n.cana.fordia[0].dia, 7);
             EXPECT_EQ(n.cana.fordia[0].qtde, V("1.1235")) << "rounded to four decimals";
         }},
        {"combustível: UFCons também no ICMSCons",
         [] {
             // The state is written once in the text and must be found in two places of the model.
             return Documento("4.00",
                              Item("1", U("<xProd>A</xProd><comb><cProdANP>1</cProdANP><UFCons>SP</UFCons></comb>"),
                                   QString()) +
                                  Total);
         },
         Nada, "",
         [](const TNFe& n) {
             EXPECT_EQ(n.Det[0].Prod.comb.UFcons, U("SP"));
             EXPECT_EQ(n.Det[0].Prod.comb.ICMSCons.UFcons, U("SP"));
         }},
        {"nItem que não é número",
         [] { return Documento("4.00", Item("x", U("<xProd>A</xProd>"), QString()) + Total); }, Nada, "*",
         [](const TNFe& n) { EXPECT_EQ(n.Det.Count(), 0); }},
        {"data malformada para a leitura e deixa o que foi lido",
         [] {
             // Month 13 makes the conversion fail. The Id is read earlier, so its 47 characters,
             // "NFe" and 44 digits, are already in the document.
             return Documento("4.00", U("<ide><dhEmi>2019-13-45T10:00:00</dhEmi></ide>"));
         },
         Nada, "*", [](const TNFe& n) { EXPECT_EQ(n.infNFe.ID.size(), 47); }},
        {"vencimento impossível depois dos itens",
         [] {
             // 30 February fails only after the issuer, the items and the totals were stored.
             // Nothing is rolled back, so a caller that catches the error holds a partly filled
             // document.
             return Documento("4.00", U("<emit><xNome>E</xNome></emit>") + Item("1", U("<xProd>A</xProd>"), QString()) +
                                          Total + U("<cobr><dup><nDup>1</nDup><dVenc>2019-02-30</dVenc></dup></cobr>"));
         },
         Nada, "*",
         [](const TNFe& n) {
             EXPECT_EQ(n.Emit.xNome, U("E"));
             EXPECT_EQ(n.Det.Count(), 1);
             EXPECT_EQ(n.Total.ICMSTot.vNF, V("1"));
             EXPECT_EQ(n.Cobr.Dup.Count(), 1) << "the instalment being read stays";
         }},
        {"cMunFG vazio da retenção do transporte",
         [] {
             // An empty municipality code is an error and is not taken as zero. The freight mode
             // comes before it and is already stored.
             return Documento("4.00", Item("1", U("<xProd>A</xProd>"), QString()) + Total +
                                          U("<transp><modFrete>9</modFrete><retTransp><vServ>1.00</vServ>"
                                            "<cMunFG></cMunFG></retTransp></transp>"));
         },
         Nada, "*",
         [](const TNFe& n) {
             EXPECT_EQ(n.Det.Count(), 1) << "what was read stays";
             EXPECT_EQ(n.Transp.modFrete, mfSemFrete);
         }},
        {"dia do forDia ausente",
         [] { return Documento("4.00", U("<cana><forDia><qtde>1</qtde></forDia></cana>")); }, Nada, "*",
         [](const TNFe&) {}},
    };
    for (const TCasoLeitura& c : Casos) {
        SCOPED_TRACE(c.Nome);
        // A new document for each case, so that nothing a case leaves behind, even after an error,
        // can reach the next.
        TNFe NFe;
        c.Antes(NFe);
        TNFeR R(NFe);
        R.Leitor.Arquivo = c.Xml();
        const QString Erro = U(c.Erro);
        if (Erro.isEmpty()) {
            EXPECT_TRUE(R.LerXml());
        } else if (Erro == U("*")) {
            // Only the type is checked here, not the message text.
            EXPECT_THROW(R.LerXml(), EConvertError);
        } else {
            try {
                R.LerXml();
                // Reached only when LerXml returns normally although the case expects an error.
                ADD_FAILURE() << "no error";
            } catch (const EConvertError&) {
                // Has its own handler ahead of the general one, so a conversion error is reported
                // even if its text happened to match.
                ADD_FAILURE() << "a conversion error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), Erro);
            }
        }
        // Outside the branches on purpose, so the state left by a failed reading is checked too.
        c.Confere(NFe);
    }
}

TEST_F(TNFeRTeste, SetXMLStringLeNoProprioDocumento)
{
    TNFe Original;
    NFeFixturas::NFCe(Original, 3.10);
    // Written without a protocol, so the number set below must still be there after the reading.
    const QByteArray Xml = Escreve(Original);
    TNFe NFe;
    NFe.procNFe.nProt = U("MANTIDO");
    NFe.SetXMLString(QString::fromUtf8(Xml));
    EXPECT_EQ(NFe.infNFe.ID, Original.infNFe.ID);
    EXPECT_EQ(NFe.pag.Count(), 2);
    EXPECT_EQ(NFe.procNFe.nProt, U("MANTIDO"));
    // A document with neither attribute is refused with an exception instead of leaving an empty
    // model without notice.
    EXPECT_THROW(NFe.SetXMLString(U("<NFe/>")), Exception);
}

TEST_F(TNFeRTeste, SegundoDocumentoNoMesmoModelo)
{
    // The lists of the groups the second document holds are replaced; the
    // groups it lacks keep what the first one set.
    TNFe Primeiro;
    NFeFixturas::RegimeNormal(Primeiro, 3.10);
    TNFe Segundo;
    NFeFixturas::SimplesNacional(Segundo, 3.10);
    TNFe NFe;
    // Both readings go into the same object without clearing it in between, so what the second
    // does not assign is left from the first.
    Le(NFe, Escreve(Primeiro));
    Le(NFe, Escreve(Segundo));

    EXPECT_EQ(NFe.Ide.nNF, 1002);
    EXPECT_EQ(NFe.Ide.NFref.Count(), 0);
    EXPECT_EQ(NFe.autXML.Count(), 0);
    EXPECT_EQ(NFe.Det.Count(), 6);
    EXPECT_EQ(NFe.Transp.Reboque.Count(), 0);
    ASSERT_EQ(NFe.Transp.Vol.Count(), 1);
    // The volume is built anew rather than merged, so no seals of the first document remain under
    // it.
    EXPECT_EQ(NFe.Transp.Vol[0].Lacres.Count(), 0);
    EXPECT_EQ(NFe.Transp.balsa, U("BALSA 7"));
    EXPECT_EQ(NFe.Transp.veicTransp.placa, U("ABC1234")) << "veicTransp absent from the second";
    // Inside one group the parts are handled separately: the instalments come from the second
    // document, while fat, absent there, keeps the number of the first.
    ASSERT_EQ(NFe.Cobr.Dup.Count(), 2);
    EXPECT_EQ(NFe.Cobr.Dup[1].vDup, V("30"));
    EXPECT_EQ(NFe.Cobr.Fat.nFat, U("1001")) << "fat absent from the second";
    EXPECT_EQ(NFe.InfAdic.obsCont.Count(), 0);
    EXPECT_EQ(NFe.InfAdic.procRef.Count(), 0);
    EXPECT_EQ(NFe.Retirada.xLgr, U("RUA DO DEPOSITO"));
    EXPECT_EQ(NFe.exporta.xLocExporta, U("PORTO DE SANTOS"));
    EXPECT_EQ(NFe.cana.fordia.Count(), 2);
    // The one field holds either kind of number; here it is an 11-digit CPF.
    EXPECT_EQ(NFe.Dest.CNPJCPF, U("12345678909"));
    EXPECT_EQ(NFe.Dest.Email, QString()) << "dest present: every field assigned";
}

}  // namespace NFeRTestCasos
