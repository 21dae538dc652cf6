/*
 * Generates the ide group of an NF-e or NFC-e through the base fixture and compares the XML text
 * and the alerts with literals. A test picks layout and model with Documento, changes fields of
 * NFe.Ide, runs Grupo on GerarIde and then reads Alertas, which holds what that run reported.
 * Documento changes version and model but keeps fields already filled, so later steps of a test
 * build on earlier ones.
 */
#include "NFeWTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWIdeTestCasos {

namespace {
// The alert texts hold accented letters, so the literals are read as UTF-8 and this source must be
// saved in that encoding.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
}  // namespace

TEST_F(TNFeWTeste, IdePorVersaoEModelo)
{
    // The rows show what depends on layout and model: model 65 has no dhSaiEnt, indPag is gone at
    // 4.00, and 2.00 splits date and time and lacks idDest, indFinal and indPres. %1 holds the
    // place of the check digit.
    const struct {
        double Versao;
        int Modelo;
        const char* Xml;
    } Casos[] = {
        {4.00, 55,
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>123</nNF>"
         "<dhEmi>2018-05-10T14:05:09-03:00</dhEmi><dhSaiEnt>2018-05-10T15:00:00-03:00</dhSaiEnt><tpNF>1</tpNF>"
         "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%1</cDV>"
         "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>PDV 1.0</verProc></ide>"},
        {4.00, 65,
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><mod>65</mod><serie>1</serie><nNF>123</nNF>"
         "<dhEmi>2018-05-10T14:05:09-03:00</dhEmi><tpNF>1</tpNF>"
         "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>%1</cDV>"
         "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>PDV 1.0</verProc></ide>"},
        {3.10, 55,
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><indPag>0</indPag><mod>55</mod><serie>1</serie>"
         "<nNF>123</nNF><dhEmi>2018-05-10T14:05:09-03:00</dhEmi><dhSaiEnt>2018-05-10T15:00:00-03:00</dhSaiEnt>"
         "<tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%1</cDV>"
         "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>PDV 1.0</verProc></ide>"},
        {3.10, 65,
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><indPag>0</indPag><mod>65</mod><serie>1</serie>"
         "<nNF>123</nNF><dhEmi>2018-05-10T14:05:09-03:00</dhEmi>"
         "<tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>%1</cDV>"
         "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>PDV 1.0</verProc></ide>"},
        {2.00, 55,
         "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA</natOp><indPag>0</indPag><mod>55</mod><serie>1</serie>"
         "<nNF>123</nNF><dEmi>2018-05-10</dEmi><dSaiEnt>2018-05-10</dSaiEnt><hSaiEnt>15:00:00</hSaiEnt>"
         "<tpNF>1</tpNF><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%1</cDV>"
         "<tpAmb>1</tpAmb><finNFe>1</finNFe><procEmi>0</procEmi><verProc>PDV 1.0</verProc></ide>"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, c.Modelo);
        // The last digit of the access key is its check digit, which cDV must repeat. The key
        // includes the model, so it is read after Documento.
        const QString DV = Chave().right(1);
        EXPECT_EQ(Grupo(&TNFeWExposto::GerarIde), U(c.Xml).arg(DV)) << c.Versao << ' ' << c.Modelo;
        EXPECT_EQ(Alertas(), QStringList()) << c.Versao << ' ' << c.Modelo;
    }
}

TEST_F(TNFeWTeste, IdeCasosDeVersao)
{
    // dhEmi: the date, the time and the state's offset, 25 characters.
    Chave();
    const QString Emissao = QStringLiteral("<dhEmi>2018-05-10T14:05:09-03:00</dhEmi>");
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde).contains(Emissao));

    // ipNenhum at 3.10: an empty mandatory indPag.
    Documento(3.10, 55);
    NFe.Ide.indPag = ipNenhum;
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde).contains(QStringLiteral("<natOp>VENDA</natOp><indPag/><mod>")));
    // An alert is one text of four parts split by bars: field id, tag, description and message.
    EXPECT_EQ(Alertas(), QStringList{U("B05|indPag|Indicador da forma de pagamento|Nenhum valor informado")});

    // 2.00 without an exit date: neither dSaiEnt nor hSaiEnt.
    Documento(2.00, 55);
    NFe.Ide.dSaiEnt = TValorCampo::DataHoraZero();
    const QString Sem = Grupo(&TNFeWExposto::GerarIde);
    // The shared ending matches dSaiEnt, hSaiEnt and dhSaiEnt alike, so one search rules them all
    // out.
    EXPECT_FALSE(Sem.contains(QStringLiteral("SaiEnt")));

    // Contingency: xJust alone writes both; 2.00 has no offset.
    NFe.Ide.xJust = QStringLiteral("Sem internet");
    // dhCont was not filled, so the zero date 1899-12-30 is written; the reason alone is enough to
    // open the pair.
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde)
                    .contains(QStringLiteral("<dhCont>1899-12-30T00:00:00</dhCont><xJust>Sem internet</xJust></ide>")));
    // xJust survives the change of layout, so only dhCont has to be filled here, and the offset
    // -03:00 now appears.
    Documento(4.00, 55);
    NFe.Ide.dhCont = QDateTime(QDate(2018, 5, 10), QTime(13, 0, 0));
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde)
                    .contains(QStringLiteral("<dhCont>2018-05-10T13:00:00-03:00</dhCont><xJust>Sem internet</xJust>")));
}

TEST_F(TNFeWTeste, IdeReferencias)
{
    const QString Chave = this->Chave();
    // Each item is filled completely before the next New, so the test does not depend on earlier
    // references staying valid while the list grows.
    TNFrefCollectionItem& Varias = NFe.Ide.NFref.New();
    // The prefix is dropped on output: the expected refNFe holds the bare key. This item also
    // carries RefNF, and both are written inside one NFref.
    Varias.refNFe = QStringLiteral("NFe") + Chave;
    Varias.RefNF.cUF = 35;
    Varias.RefNF.AAMM = QStringLiteral("1805");
    Varias.RefNF.CNPJ = QStringLiteral("11222333000181");
    Varias.RefNF.modelo = 2;
    Varias.RefNF.serie = 1;
    Varias.RefNF.nNF = 10;
    TNFrefCollectionItem& Produtor = NFe.Ide.NFref.New();
    Produtor.RefNFP.cUF = 35;
    Produtor.RefNFP.AAMM = QStringLiteral("1813");
    // Eleven digits come out under the CPF tag.
    Produtor.RefNFP.CNPJCPF = QStringLiteral("12345678909");
    Produtor.RefNFP.IE = QStringLiteral("ISENTO");
    Produtor.RefNFP.modelo = QStringLiteral("04");
    Produtor.RefNFP.serie = 2;
    Produtor.RefNFP.nNF = 20;
    TNFrefCollectionItem& Cupom = NFe.Ide.NFref.New();
    Cupom.refCTe = Chave;
    Cupom.RefECF.modelo = ECFModRef2D;
    // Both numbers are padded with zeros: "1" becomes 001 and "4567" becomes 004567.
    Cupom.RefECF.nECF = QStringLiteral("1");
    Cupom.RefECF.nCOO = QStringLiteral("4567");
    // An untouched item still writes an empty NFref pair and raises no alert.
    NFe.Ide.NFref.New();

    const QString Esperado =
        QStringLiteral("<NFref><refNFe>%1</refNFe><refNF><cUF>35</cUF><AAMM>1805</AAMM><CNPJ>11222333000181</CNPJ>"
                       "<mod>02</mod><serie>1</serie><nNF>10</nNF></refNF></NFref>"
                       "<NFref><refNFP><cUF>35</cUF><AAMM>1813</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
                       "<mod>04</mod><serie>2</serie><nNF>20</nNF></refNFP></NFref>"
                       "<NFref><refCTe>%1</refCTe><refECF><mod>2D</mod><nECF>001</nECF><nCOO>004567</nCOO></refECF>"
                       "</NFref><NFref></NFref></ide>")
            .arg(Chave);
    // Model 2 is accepted from 4.00; the month 13 is no period.
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde).endsWith(Esperado));
    EXPECT_EQ(Alertas(), QStringList{U("B20c|AAMM|Ano e Mês|Periodo inválido")});

    Documento(3.10, 55);
    this->Chave();
    // Run for its alerts alone. The item with month 13 is still in the list, so the next check
    // looks for one alert among several.
    Grupo(&TNFeWExposto::GerarIde);
    EXPECT_TRUE(Alertas().contains(U("B18|mod|Modelo|Modelo de documento inválido")));

    // Before 3.00 the references follow cMunFG.
    Documento(2.00, 55);
    this->Chave();
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarIde).contains(QStringLiteral("<cMunFG>3550308</cMunFG><NFref><refNFe>")));
}

TEST_F(TNFeWTeste, IdeMaisDe500ReferenciasUmAlerta)
{
    const QString Chave = this->Chave();
    // 501 is the first count above the limit of 500. The surplus item is still written, and the
    // excess is reported once, not per item.
    for (int i = 0; i < 501; ++i)
        NFe.Ide.NFref.New().refNFe = Chave;
    const QString Xml = Grupo(&TNFeWExposto::GerarIde);
    EXPECT_EQ(Xml.count(QStringLiteral("<NFref>")), 501);
    EXPECT_EQ(Alertas(),
              QStringList{U("B12a|NFref|Quantidade de Documento Fiscal|"
                            "Número de ocorrências maior que o máximo permitido - Máximo 500")});
}

}  // namespace NFeWIdeTestCasos
