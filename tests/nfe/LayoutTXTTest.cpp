// The record tables of the text form and the text form of whole documents.
#include "FormatoNFe.h"
#include "LayoutTXT.h"
#include "NFeFixturas.h"
#include "NFeW.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// Checks the text form of an NF-e at two levels: the record tables that MontarLayoutTXT gives for
// each layout version, and the text TNFeW writes with them for whole fixture documents. For a
// document, TXT fills a TNFe through a fixture function, runs GerarXml, which produces XML and
// text in one pass, and returns the text. That is compared with an array of expected records
// joined by Junta, or searched for single records. A changed table row can therefore show up in
// both tests. Literals pass through U because they are UTF-8.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// The text form of the regular-regime fixture at layout 2.00: the header, the
// references, the pickup and delivery places, the records of every item with
// their own values, carrier, trailers, volumes and seals, billing and the
// additional information (export and cane have no 2.00 record here).
const char* const TXTRegimeNormal200[] = {
    "NOTA FISCAL|1",
    "A|2.00|NFe35190511222333000181550010000010011123456788",
    "B|35|12345678|VENDA DE MERCADORIA|1|55|1|1001|2019-05-10|2019-05-10|15:00:00|1|3550308|1|1|8|1|1|0|PDV 1.0||",
    "B13|35190411222333000181550010000009871000009878",
    "B20j|2D|001|000123",
    "C|LOJA TESTE LTDA|LOJA TESTE|110042490114|110042490114|12345|4711302|3",
    "C02|11222333000181",
    "C05|RUA DAS FLORES|100|LOJA 2|CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1133334444",
    "E|CLIENTE INDUSTRIAL LTDA|78901234||compras@cliente.com.br",
    "E02|33000167000101",
    "E05|AVENIDA RIO BRANCO|200||CENTRO|3304557|RIO DE JANEIRO|RJ|20031912|1058|BRASIL|2122223333",
    "F|RUA DO DEPOSITO|300||BRAS|3550308|SAO PAULO|SP",
    "F02|11222333000181",
    "G|RUA DA ENTREGA|400|GALPAO 3|CAJU|3304557|RIO DE JANEIRO|RJ",
    "G02|33000167000101",
    "H|1|LOTE DE VERAO",
    "I|P001|7891000100103|REFRIGERANTE LATA|22021000|01|6102|UN|2.0000|5.0000000000|10.00|7891000100103|UN|2.0000|5.0000000000|1.00|0.50|1.00|0.25|1|PED1|000001|B01F70AF-10BF-4B1F-848C-65FF57F616FE",
    "M|3.15",
    "N",
    "N02|1|00|3|10.00|18.00|1.80",
    "O|||||999",
    "O07|50|1.00",
    "O10|10.00|10.00",
    "Q",
    "Q02|01|10.00|1.65|0.17",
    "S",
    "S02|01|10.00|7.60|0.76",
    "H|2|",
    "I|P002||VINHO IMPORTADO|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "I18|21900000018|2019-05-02|SANTOS|SP|2019-05-03|EXP01",
    "I25|1|1|FAB|0.50",
    "M|3.15",
    "N",
    "N03|1|10|3|10.00|18.00|1.80|4|40.57|5.00|14.00|18.00|0.72",
    "O|12345|33000167000101|SELO1|2|999",
    "O07|99|1.00",
    "O11|2.0000|0.5000",
    "P|10.00|1.00|2.00|0.38",
    "Q",
    "Q03|03|2.0000|0.5000|1.00",
    "S",
    "S03|03|2.0000|0.5000|1.00",
    "H|3|",
    "I|P003||SUCO EXPORTACAO|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N04|1|20|3|10.00|10.00|18.00|1.80",
    "O|||||999",
    "O08|53",
    "Q",
    "Q04|04",
    "S",
    "S04|04",
    "H|4|",
    "I|P004||AUTOMOVEL|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "J|2|9BWZZZ377VT004251|0001|BRANCA|75|1000|900|1000|123|16|M1|000001.50|2400|2019|2018|M|6|1|N|1|123456|01|5|0",
    "M|3.15",
    "N",
    "N05|1|30|4|40.57|5.00|14.00|18.00|0.72",
    "Q",
    "Q05|99|0.17",
    "Q07|10.00|1.65",
    "R|0.17",
    "R02|10.00|1.65",
    "S",
    "S05|99|1.00",
    "S09|2.0000|0.5000",
    "T|1.00",
    "T04|2.0000|0.5000",
    "H|5|",
    "I|P005||MEDICAMENTO|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "K|L1|1.000|2019-01-02|2020-01-02|9.90",
    "M|3.15",
    "N",
    "N06|1|40",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|6|",
    "I|P006||PISTOLA|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N07|1|51|3|10.00|10.00|18.00|1.80",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|7|",
    "I|P007||GASOLINA COMUM|22021000||6102|L|2.0000|5.0000000000|10.00||L|2.0000|5.0000000000|||||1|||",
    "L01|320102001|123|40.5000|SP",
    "L105|40.0000|0.1000|4.00",
    "M|3.15",
    "N",
    "N08|1|60|10.00|1.00",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|8|",
    "I|P008||PRODUTO DEVOLVIDO|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N09|1|70|3|10.00|10.00|18.00|1.80|4|40.57|5.00|14.00|18.00|0.72",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|9|",
    "I|P009||PAPEL IMUNE|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||0|||",
    "M|3.15",
    "N",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|10|",
    "I|P010||ITEM COM PARTILHA|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N10a|1|10|3|10.00|10.00|18.00|1.80|4|40.57|5.00|14.00|18.00|0.72|100.00|RJ",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|11|",
    "I|P011||ITEM COM REPASSE|22021000||6102|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N10b|1|41|10.00|1.00|10.00|1.00",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "H|12|",
    "I|P012||INSTALACAO|00||6933|UN|2.0000|5.0000000000|10.00||UN|2.0000|5.0000000000|||||1|||",
    "M|3.15",
    "U|10.00|5.00|0.50|3550308|14.01|N",
    "Q",
    "Q02|01|0.00|0.00|0.00",
    "S",
    "S02|01|0.00|0.00|0.00",
    "W",
    "W02|10.00|1.80|14.00|0.72|120.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|118.75|3.15",
    "W17|10.00|10.00|0.50||",
    "W23|1.00|2.00|||||",
    "X|1",
    "X03|TRANSPORTADORA RAPIDA LTDA|78901234|RODOVIA PRESIDENTE DUTRA KM 10|RJ|RIO DE JANEIRO",
    "X04|33000167000101",
    "X11|100.00|100.00|12.00|12.00|5353|3550308",
    "X18|ABC1234|SP|12345678",
    "X22|DEF5678|SP|",
    "X22|GHI9012|SP|",
    "X26|12|CAIXA|LOJA|1-12|120.500|130.250",
    "X33|L001",
    "X33|L002",
    "X26|1|FARDO||||",
    "Y",
    "Y02|1001|118.75||118.75",
    "Y07|001|2019-06-10|59.37",
    "Y07|002|2019-07-10|59.38",
    "Z|DOCUMENTO EMITIDO POR ME OU EPP|PEDIDO DO CLIENTE 4711",
    "Z04|Vendedor|JOAO",
    "Z04|Loja|CENTRO",
    "Z07|Regime|ESPECIAL 12",
    "Z10|0001234-56.2019.8.26.0100|2",
    "ZB|2019NE000123|PEDIDO 55|CONTRATO 8/2019",
};

// The NFC-e fixture at layout 4.00: it starts with the A record, the CNPJ
// issuer keeps C02 and drops C02a, the two items keep their own values, and
// the payments, opened with ids no row carries, leave no record.
const char* const TXTNFCe400[] = {
    "A|4.00|NFe35190511222333000181650010000010031123456785",
    "B|35|12345678|VENDA DE MERCADORIA|65|1|1003|2019-05-10T14:05:09-03:00||1|1|3550308|4|1|5|1|1|1|1|0|PDV 1.0||",
    "C|LOJA TESTE LTDA|LOJA TESTE|110042490114||||1",
    "C02|11222333000181",
    "C05|RUA DAS FLORES|100|LOJA 2|CENTRO|3550308|SAO PAULO|SP|01001000|1058|BRASIL|1133334444",
    "H|1|",
    "I|P001||PAO FRANCES KG|19052090||||||5102|KG|2.5000|16.0000000000|40.00||KG|2.5000|16.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N10d|0|102",
    "Q",
    "Q05|99|0.00",
    "Q07|40.00|0.0000|0.00",
    "S",
    "S05|99|0.00",
    "S07|40.00|0.0000",
    "H|2|",
    "I|P002|7891000100103|REFRIGERANTE 2L|22021000||||||5405|UN|4.0000|5.0000000000|20.00|7891000100103|UN|4.0000|5.0000000000|||||1|||",
    "M|3.15",
    "N",
    "N10g|0|500||||||||||",
    "Q",
    "Q05|99|0.00",
    "Q07|20.00|0.0000|0.00",
    "S",
    "S05|99|0.00",
    "S07|20.00|0.0000",
    "W",
    "W02|0.00|0.00|0.00|0.00||||0.00|0.00|0.00|0.00|60.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|60.00|3.15",
    "X|9",
    "Z||OBRIGADO PELA PREFERENCIA",
};

// Ends every record with CR LF, the last one included, so an expected text closes with a line
// break just as the written one must. The tables of MontarLayoutTXT differ here: their rows are
// separated by a bare LF.
QString Junta(std::span<const char* const> Linhas)
{
    QString r;
    for (const char* l : Linhas)
        r += U(l) + QStringLiteral("\r\n");
    return r;
}

// Adds to the shared fixtures the one step both kinds of document check need: from a fixture
// function and a version to the finished text. Each call starts with a new document and a new
// writer, so calls can't influence each other through them.
struct TLayoutTXTTeste : TNFeFixturasTeste {
    // The text form of a fixture at Versao.
    QString TXT(void (*Monta)(TNFe&, double), double Versao, bool Simultaneo = true)
    {
        // The writer is built on the still empty document and Monta fills it afterwards, so W has
        // to work on this very object and not on an early copy. NFe is declared first and is thus
        // destroyed after W.
        TNFe NFe;
        TNFeW W(NFe);
        Monta(NFe, Versao);
        // Has to be set before GerarXml, which writes the text along with the XML. When it is off,
        // the text stays empty.
        W.Opcoes.GerarTXTSimultaneamente = Simultaneo;
        W.GerarXml();
        // Checked on every call, because some callers expect an empty text: it shows that the XML
        // was written to the end of infNFe and that the empty text isn't the result of a run that
        // broke off. EXPECT is used since the function returns a value.
        EXPECT_TRUE(W.Gerador.ArquivoFormatoXML.contains("</infNFe>"));
        return QString::fromUtf8(W.Gerador.ArquivoFormatoTXT);
    }
};
}  // namespace

// Pins the number of rows in each table and samples of them at fixed positions. Adding or removing
// a row changes the count and moves all later rows, so both the count and the positions after it
// need adjusting.
TEST_F(TLayoutTXTTeste, TabelasPorVersao)
{
    // A row is an id in angle brackets, then the record name and its fields, each field marked
    // with "¨". The id says which group of the XML makes the writer put out the record. So the row
    // "NOTA FISCAL|1" appears in the 2.00 text, where its id is B01, but not in the 4.00 text,
    // where it is B. In the A row, "^ID^" gives way to the document's Id, NFe and the key. The
    // same position can hold different records in different versions, and the same fields can
    // change record: the vehicle is J in 2.00 and JA in 3.10.
    const struct {
        const char* Versao;
        int Linhas;
        // Rows at their positions (from 0), as built: upper case but for "¨".
        std::vector<std::pair<int, const char*>> Amostras;
    } Casos[] = {
        {"4.00",
         118,
         {{0, "<B>       NOTA FISCAL|1"},
          {1, "<B01>     A|4.00|^ID^"},
          {25, "<G01>  GA02|CNPJ¨"},
          {26, "<G01>  GA03|CPF¨"},
          {107, "<YA>     YA|INDPAG¨|TPAG¨|VPAG¨|CARD¨|CNPJ¨|TBAND¨|CAUT¨"},
          {115, "<ZC>     ZB|SAFRA¨|REF¨|QTOTMES¨|QTOTANT¨|QTOTGER¨|VFOR¨|VTOTDED¨|VLIQFOR¨"},
          {117, "<ZC10> ZC10|XDED¨|VDED¨"}}},
        {"3.10",
         118,
         {{1, "<B01>     A|3.10|^ID^"},
          {35, "<J01>    JA|TPOP¨|CHASSI¨|CCOR¨|XCOR¨|POT¨|CILIN¨|PESOL¨|PESOB¨|NSERIE¨|TPCOMB¨|NMOTOR¨|CMT¨|DIST¨|"
               "ANOMOD¨|ANOFAB¨|TPPINT¨|TPVEIC¨|ESPVEIC¨|VIN¨|CONDVEIC¨|CMOD¨|CCORDENATRAN¨|LOTA¨|TPREST¨"},
          {38, "<LA>     LA|CPRODANP¨|PPMIXGN¨|CODIF¨|QTEMP¨|UFCONS¨"},
          {90, "<W02>   W02|VBC¨|VICMS¨|VICMSDESON¨|VBCST¨|VST¨|VPROD¨|VFRETE¨|VSEG¨|VDESC¨|VII¨|VIPI¨|VPIS¨|VCOFINS¨|"
               "VOUTRO¨|VNF¨|VTOTTRIB¨"},
          {91, "<W04C> W04C|VFCPUFDEST¨"},
          {93, "<W04G> W04G|VICMSUFREMET¨"},
          {108, "<YA>     YA|TPAG¨|VPAG¨|CARD¨|CNPJ¨|TBAND¨|CAUT¨"},
          {115, "<ZC>     ZB|SAFRA¨|REF¨|QTOTMES¨|QTOTANT¨|QTOTGER¨|VFOR¨|VTOTDED¨|VLIQFOR¨"}}},
        {"2.00",
         105,
         {{0, "<B01>       NOTA FISCAL|1"},
          {1, "<B01>     A|2.00|^ID^"},
          {3, "<B12A>  B13|REFNFE¨"},
          {9, "<B20J> B20J|MOD¨|NECF¨|NCOO¨"},
          {29, "<J01>     J|TPOP¨|CHASSI¨|CCOR¨|XCOR¨|POT¨|CILIN¨|PESOL¨|PESOB¨|NSERIE¨|TPCOMB¨|NMOTOR¨|CMT¨|DIST¨|"
               "ANOMOD¨|ANOFAB¨|TPPINT¨|TPVEIC¨|ESPVEIC¨|VIN¨|CONDVEIC¨|CMOD¨|CCORDENATRAN¨|LOTA¨|TPREST¨"},
          {31, "<L00>     L|TPARMA¨|NSERIE¨|NCANO¨|DESCR¨"},
          {32, "<L01>   L01|CPRODANP¨|CODIF¨|QTEMP¨|UFCONS¨"},
          {103, "<ZA01>   ZA|UFEMBARQ¨|XLOCEMBARQ¨"},
          {104, "<ZB01>   ZB|XNEMP¨|XPED¨|XCONT¨"}}},
        {"1.10",
         87,
         {{1, "<B01>     A|1.10|^ID^"},
          {2, "<B01>     B|CUF¨|CNF¨|NATOP¨|INDPAG¨|MOD¨|SERIE¨|NNF¨|DEMI¨|DSAIENT¨|TPNF¨|CMUNFG¨|TPIMP¨|TPEMIS¨|CDV¨|"
              "TPAMB¨|FINNFE¨|PROCEMI¨|VERPROC¨"},
          {5, "<C01>     C|XNOME¨|XFANT¨|IE¨|IEST¨|IM¨|CNAE¨"},
          {14, "<F01>     F|CNPJ¨|XLGR¨|NRO¨|XCPL¨|XBAIRRO¨|CMUN¨|XMUN¨|UF¨"},
          {20, "<J01>     J|TPOP¨|CHASSI¨|CCOR¨|XCOR¨|POT¨|CM3¨|PESOL¨|PESOB¨|NSERIE¨|TPCOMB¨|NMOTOR¨|CMKG¨|DIST¨|"
               "RENAVAM¨|ANOMOD¨|ANOFAB¨|TPPINT¨|TPVEIC¨|ESPVEIC¨|VIN¨|CONDVEIC¨|CMOD¨"},
          {86, "<ZB01>   ZB|XNEMP¨|XPED¨|XCONT¨"}}},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Versao);
        // A line break after the last row would add an empty element here and make the count one
        // too high. The samples agree: the last row of 4.00 is at position 117 of 118, that of
        // 2.00 at 104 of 105.
        const QStringList Linhas = MontarLayoutTXT(U(c.Versao)).split(u'\n');
        EXPECT_EQ(Linhas.size(), c.Linhas);
        // Linhas.value gives an empty string for a position past the end, so a table that is too
        // short fails the comparison instead of stopping the run. The position is printed with the
        // failure.
        for (const auto& [Posicao, Linha] : c.Amostras)
            EXPECT_EQ(Linhas.value(Posicao), U(Linha)) << Posicao;
        // Only the letters a to z are raised; the placeholder mark stays.
        const QString Tabela = Linhas.join(u'\n');
        // Goes through the whole table, so the rows that have no sample are covered too. The mark
        // "¨" lies outside a to z and passes.
        for (QChar ch : Tabela)
            EXPECT_FALSE(ch >= u'a' && ch <= u'z') << c.Versao;
    }
    // The version has to match a known one character by character: a missing decimal, a space on
    // either side or a comma gives no table. A caller that holds the version as a number must
    // therefore format it with a point and two decimals, as in 4.00.
    for (const char* Outra : {"", "4.0", "4.00 ", " 3.10", "3.00", "2.0", "4,00", "5.00"})
        EXPECT_EQ(MontarLayoutTXT(U(Outra)), QString()) << Outra;
}

// Compares two documents in full and looks for chosen records in the others. The fixture for the
// regular regime runs at 2.00 and at 4.00, which shows how much the output depends on the table
// rather than on the document.
TEST_F(TLayoutTXTTeste, TextoDosDocumentos)
{
    // Comparing the whole text also catches records that are extra, missing or out of order. Empty
    // values keep their bar so that later fields stay in place, as in "Y02|1001|118.75||118.75".
    // Repeated groups follow their parent: both X33 seals come right after the first X26 volume,
    // and the second volume has none.
    EXPECT_EQ(TXT(NFeFixturas::RegimeNormal, 2.00), Junta(TXTRegimeNormal200));
    // At 4.00 the issue date, time and offset share one field, where 2.00 has separate dates and a
    // time. The two items, 2.5000 at 16.00 and 4.0000 at 5.00, give the 40.00 and 20.00 that make
    // up the 60.00 in W02.
    EXPECT_EQ(TXT(NFeFixturas::NFCe, 4.00), Junta(TXTNFCe400));

    // 4.00 with the table's quirks: the delivery place also fills GA02 (keyed
    // G01), the seals' row is keyed by the volume and never filled, export,
    // purchase and the cane header are keyed by ids no group opens.
    const QStringList Linhas = TXT(NFeFixturas::RegimeNormal, 4.00).split(QStringLiteral("\r\n"));
    // The first record is A and not "NOTA FISCAL|1", although the 4.00 table has that row at
    // position 0.
    EXPECT_EQ(Linhas.value(0), U("A|4.00|NFe35190511222333000181550010000010011123456788"));
    EXPECT_TRUE(Linhas.contains(U("G02|33000167000101")));
    // The same CNPJ as in G02 above: one delivery place leads to two records.
    EXPECT_TRUE(Linhas.contains(U("GA02|33000167000101")));
    EXPECT_TRUE(Linhas.contains(U("X26|12|CAIXA|LOJA|1-12|120.500|130.250")));
    // The records inside the cane group are written even though its header record is among those
    // missing below.
    EXPECT_TRUE(Linhas.contains(U("ZC04|2|1720.2500000000")));
    // The bar has to be escaped: in a regular expression it separates alternatives, and "ZA|"
    // would then also match the empty string, that is every line. Together with the leading anchor
    // it also limits the search to the exact record name, so "LA|" doesn't hit a longer name that
    // begins with LA. "ZB|" stands for two records here, the purchase and the cane header, which
    // share that name.
    for (const char* Registro : {"X33|", "ZA|", "ZB|", "YA|", "BA02|", "I05c|", "LA|"})
        EXPECT_TRUE(Linhas.filter(QRegularExpression(u'^' + QRegularExpression::escape(U(Registro)))).isEmpty())
            << Registro;

    // 3.10 starts with its A record; a version without a table and the option
    // off leave the text empty while the XML is written.
    EXPECT_TRUE(TXT(NFeFixturas::SimplesNacional, 3.10).startsWith(U("A|3.10|NFe")));
    // 3.00 is among the versions for which MontarLayoutTXT returns nothing, and the writer carries
    // on without a table.
    EXPECT_EQ(TXT(NFeFixturas::SimplesNacional, 3.00), QString());
    // 4.00 does have a table, so here the empty text comes from the option alone.
    EXPECT_EQ(TXT(NFeFixturas::SimplesNacional, 4.00, false), QString());
}
