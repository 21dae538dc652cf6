// The totals group: the document's amounts by layout version, the service
// totals and the retained taxes only when filled.
#include "NFeWImpostosTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWTotalTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// Every amount of ICMSTot with one of its own, in layout order 1.01 to 1.23.
void PreencheICMSTot(TTotal& t)
{
    TICMSTot& i = t.ICMSTot;
    // The position in this list decides the value a field gets, so the expected texts depend on
    // it: vBC is first and gets 1.01, vFCP is seventh and gets 1.07. A field added in the middle
    // shifts every value after it.
    Currency* Campos[] = {&i.vBC,   &i.vICMS,   &i.vICMSDeson, &i.vFCPUFDest, &i.vICMSUFDest, &i.vICMSUFRemet,
                          &i.vFCP,  &i.vBCST,   &i.vST,        &i.vFCPST,     &i.vFCPSTRet,   &i.vProd,
                          &i.vFrete, &i.vSeg,   &i.vDesc,      &i.vII,        &i.vIPI,        &i.vIPIDevol,
                          &i.vPIS,  &i.vCOFINS, &i.vOutro,     &i.vNF,        &i.vTotTrib};
    int n = 1;
    // A raw unit is a ten-thousandth, so 100 raw is one cent: for vProd, the twelfth field, 1 +
    // 1200 raw gives 1.12. With a different value in each field, a swapped pair shows in the text.
    for (Currency* c : Campos)
        *c = Currency::FromInt(1) + Currency::FromRaw(100LL * n++);
}

struct TNFeWTotalTeste : TNFeWImpostosTeste {
    // Runs only the totals writer, so the text begins at the total tag and the tests need no other
    // group to compare it.
    QString Total() { return Escreve([](TNFeWImpostos& w) { w.GerarTotal(); }); }
};

// A macro and not a constant, because the compiler joins it with the literals on either side in
// the table below.
#define ZEROS_2_00                                                                                                 \
    "<vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>0.00</vProd><vFrete>0.00</vFrete>" \
    "<vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS>"                        \
    "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>0.00</vNF>"
}  // namespace

// Each layout runs once empty and once with all 23 amounts filled. The filled runs also prove what
// a layout leaves out: at 2.00 the values 1.03 to 1.07, 1.10, 1.11 and 1.18 are set and must not
// appear.
TEST_F(TNFeWTotalTeste, ICMSTotPorVersao)
{
    const struct {
        double Versao;
        bool Preenchido;
        const char* Esperado;
    } Casos[] = {
        // 2.00: the fourteen fields, zeros written, vTotTrib when filled.
        {2.00, false, "<total><ICMSTot>" ZEROS_2_00 "</ICMSTot></total>"},
        {2.00, true,
         "<total><ICMSTot><vBC>1.01</vBC><vICMS>1.02</vICMS><vBCST>1.08</vBCST><vST>1.09</vST><vProd>1.12</vProd>"
         "<vFrete>1.13</vFrete><vSeg>1.14</vSeg><vDesc>1.15</vDesc><vII>1.16</vII><vIPI>1.17</vIPI>"
         "<vPIS>1.19</vPIS><vCOFINS>1.20</vCOFINS><vOutro>1.21</vOutro><vNF>1.22</vNF><vTotTrib>1.23</vTotTrib>"
         "</ICMSTot></total>"},
        // 3.10: vICMSDeson always, the shares of the destination state when filled.
        {3.10, false,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>0.00</vBCST>"
         "<vST>0.00</vST><vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc>"
         "<vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
         "<vNF>0.00</vNF></ICMSTot></total>"},
        {3.10, true,
         "<total><ICMSTot><vBC>1.01</vBC><vICMS>1.02</vICMS><vICMSDeson>1.03</vICMSDeson>"
         "<vFCPUFDest>1.04</vFCPUFDest><vICMSUFDest>1.05</vICMSUFDest><vICMSUFRemet>1.06</vICMSUFRemet>"
         "<vBCST>1.08</vBCST><vST>1.09</vST><vProd>1.12</vProd><vFrete>1.13</vFrete><vSeg>1.14</vSeg>"
         "<vDesc>1.15</vDesc><vII>1.16</vII><vIPI>1.17</vIPI><vPIS>1.19</vPIS><vCOFINS>1.20</vCOFINS>"
         "<vOutro>1.21</vOutro><vNF>1.22</vNF><vTotTrib>1.23</vTotTrib></ICMSTot></total>"},
        // 4.00: vFCP, vFCPST, vFCPSTRet and vIPIDevol always.
        {4.00, false,
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>0.00</vProd>"
         "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro>"
         "<vNF>0.00</vNF></ICMSTot></total>"},
        {4.00, true,
         "<total><ICMSTot><vBC>1.01</vBC><vICMS>1.02</vICMS><vICMSDeson>1.03</vICMSDeson>"
         "<vFCPUFDest>1.04</vFCPUFDest><vICMSUFDest>1.05</vICMSUFDest><vICMSUFRemet>1.06</vICMSUFRemet>"
         "<vFCP>1.07</vFCP><vBCST>1.08</vBCST><vST>1.09</vST><vFCPST>1.10</vFCPST><vFCPSTRet>1.11</vFCPSTRet>"
         "<vProd>1.12</vProd><vFrete>1.13</vFrete><vSeg>1.14</vSeg><vDesc>1.15</vDesc><vII>1.16</vII>"
         "<vIPI>1.17</vIPI><vIPIDevol>1.18</vIPIDevol><vPIS>1.19</vPIS><vCOFINS>1.20</vCOFINS>"
         "<vOutro>1.21</vOutro><vNF>1.22</vNF><vTotTrib>1.23</vTotTrib></ICMSTot></total>"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, 55);
        // The cases share one NFe, and an empty case follows a filled one, so each starts from a
        // new TTotal to keep the earlier amounts out of its text.
        NFe.Total = TTotal();
        if (c.Preenchido)
            PreencheICMSTot(NFe.Total);
        EXPECT_EQ(Total(), U(c.Esperado)) << c.Versao << ' ' << c.Preenchido;
        // Zero amounts are written or skipped without raising an alert, in the empty cases too.
        EXPECT_EQ(AlertasW(), QStringList());
    }
}

TEST_F(TNFeWTotalTeste, ServicosERetencoes)
{
    const struct {
        double Versao;
        void (*Preenche)(TTotal&);
        const char* Esperado;  // after the zero ICMSTot
        const char* Alertas;
    } Casos[] = {
        // Goods only: neither ISSQNtot nor retTrib; the fields of 3.10 alone open nothing.
        {4.00,
         [](TTotal& t) {
             // None of these opens ISSQNtot, even with values in them; it takes an amount such as
             // vServ, vPIS or vCOFINS, as the later cases show.
             t.ISSQNtot.vDeducao = V("5");
             t.ISSQNtot.vISSRet = V("5");
             t.ISSQNtot.cRegTrib = RTISSMEI;
             t.ISSQNtot.dCompet = QDateTime(QDate(2018, 5, 10), QTime());
             // A negative retained amount counts as not filled, so retTrib stays out.
             t.retTrib.vIRRF = V("-1");
         },
         "", ""},
        // A service at 4.00 with RTISSNenhum: dCompet (here unset) and no cRegTrib.
        {4.00,
         [](TTotal& t) {
             // Once vServ opens the group, dCompet is required: left unset it gives an empty
             // element and the one alert expected below.
             t.ISSQNtot.vServ = V("50");
             t.ISSQNtot.cRegTrib = RTISSNenhum;
         },
         "<ISSQNtot><vServ>50.00</vServ><dCompet/></ISSQNtot>",
         "W22a|dCompet|Data da Prestação do Serviço|Nenhum valor informado"},
        {3.10,
         [](TTotal& t) {
             TISSQNtot& s = t.ISSQNtot;
             s.vServ = V("50");
             s.vBC = V("40");
             s.vISS = V("2");
             s.vPIS = V("0.33");
             s.vCOFINS = V("1.52");
             // The time of 10:00 is there to be dropped, as dCompet is written as a date alone.
             s.dCompet = QDateTime(QDate(2018, 5, 10), QTime(10, 0));
             s.vDeducao = V("10");
             s.vOutro = V("1.1");
             s.vDescIncond = V("1.2");
             s.vDescCond = V("1.3");
             s.vISSRet = V("1.4");
             s.cRegTrib = RTISSMicroempresaMunicipal;
         },
         "<ISSQNtot><vServ>50.00</vServ><vBC>40.00</vBC><vISS>2.00</vISS><vPIS>0.33</vPIS><vCOFINS>1.52</vCOFINS>"
         "<dCompet>2018-05-10</dCompet><vDeducao>10.00</vDeducao><vOutro>1.10</vOutro>"
         "<vDescIncond>1.20</vDescIncond><vDescCond>1.30</vDescCond><vISSRet>1.40</vISSRet>"
         "<cRegTrib>1</cRegTrib></ISSQNtot>",
         ""},
        // 2.00: the five amounts alone.
        {2.00,
         [](TTotal& t) {
             // vPIS alone opens the group at 2.00, while vDeducao and cRegTrib are filled and
             // still left out. The zero amounts are skipped too, unlike those of ICMSTot.
             t.ISSQNtot.vPIS = V("0.33");
             t.ISSQNtot.vDeducao = V("10");
             t.ISSQNtot.cRegTrib = RTISSCooperativa;
         },
         "<ISSQNtot><vPIS>0.33</vPIS></ISSQNtot>", ""},
        // retTrib with its filled amounts.
        {4.00, [](TTotal& t) { t.retTrib.vIRRF = V("1.5"); }, "<retTrib><vIRRF>1.50</vIRRF></retTrib>", ""},
        {3.10,
         [](TTotal& t) {
             TretTrib& r = t.retTrib;
             r.vRetPIS = V("1");
             r.vRetCOFINS = V("2");
             r.vRetCSLL = V("3");
             r.vBCIRRF = V("4");
             r.vIRRF = V("5");
             r.vBCRetPrev = V("6");
             r.vRetPrev = V("7");
             // vCOFINS is enough to open ISSQNtot without vServ. cRegTrib is not set here, yet 1
             // is expected, so a new TTotal does not start at RTISSNenhum.
             t.ISSQNtot.vCOFINS = V("8");
             t.ISSQNtot.dCompet = QDateTime(QDate(2018, 5, 10), QTime());
         },
         "<ISSQNtot><vCOFINS>8.00</vCOFINS><dCompet>2018-05-10</dCompet><cRegTrib>1</cRegTrib></ISSQNtot>"
         "<retTrib><vRetPIS>1.00</vRetPIS><vRetCOFINS>2.00</vRetCOFINS><vRetCSLL>3.00</vRetCSLL>"
         "<vBCIRRF>4.00</vBCIRRF><vIRRF>5.00</vIRRF><vBCRetPrev>6.00</vBCRetPrev><vRetPrev>7.00</vRetPrev>"
         "</retTrib>",
         ""},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, 55);
        NFe.Total = TTotal();
        c.Preenche(NFe.Total);
        const QString Xml = Total();
        // The closing tag has 10 characters, so Fim is the first position after it and the zero
        // ICMSTot, already covered by the test above, drops out.
        const qsizetype Fim = Xml.indexOf(QStringLiteral("</ICMSTot>")) + 10;
        EXPECT_EQ(Xml.mid(Fim), U(c.Esperado) + QStringLiteral("</total>")) << c.Esperado;
        // Joined into one text, an empty expectation means no alerts at all, and a second alert
        // would add a line and fail.
        EXPECT_EQ(AlertasW().join(u'\n'), U(c.Alertas)) << c.Esperado;
    }
}

TEST_F(TNFeWTotalTeste, OTotalCopiaOsValoresSemSomarOsItens)
{
    // An item of 100 and a total of 7: GerarXml writes the document's amounts as they stand.
    Documento(2.00, 55);
    NFe.Det[0].Prod.vProd = V("100");
    // The item has 18 of ICMS while the expected vICMS stays 0.00, so the tax is not added up
    // either.
    NFe.Det[0].Imposto.ICMS.vICMS = V("18");
    NFe.Total.ICMSTot.vProd = V("7");
    NFe.Total.ICMSTot.vNF = V("7");
    W.GerarXml();
    const QString Xml = QString::fromUtf8(W.Gerador.ArquivoFormatoXML);
    const qsizetype Inicio = Xml.indexOf(QStringLiteral("<total>"));
    const qsizetype Fim = Xml.indexOf(QStringLiteral("</total>"));
    // indexOf gives -1 for a missing tag, so the cut below is made only when both tags were found
    // in order.
    ASSERT_TRUE(Inicio > 0 && Fim > Inicio) << Xml.toStdString();
    // The 8 is the length of the closing total tag, which keeps it inside the compared text.
    EXPECT_EQ(Xml.mid(Inicio, Fim + 8 - Inicio),
              QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>"
                             "<vProd>7.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc>"
                             "<vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                             "<vOutro>0.00</vOutro><vNF>7.00</vNF></ICMSTot></total>"));
}

}  // namespace NFeWTotalTestCasos
