/*
 * Checks the XML of the Z reduction and of the stock file byte by byte for two versions of the
 * requirements, then the signing and saving of the reduction. Each test fills a fresh component
 * through the helpers, sets the version, generates and compares with a literal text. The same
 * input goes through both versions, so the differences between the expected texts are the
 * differences in layout. The signed test repeats its checks with the certificate in a PFX and on a
 * token.
 */
#include "Ambiente.h"
#include "CertificadosPKCS11.h"
#include "DFeTeste.h"
#include "TokenTeste.h"
#include "ZIVoBlocoX.h"

#include <gtest/gtest.h>

using CertificadosTeste::Certificado;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

const QByteArray Declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Mensagem is left open here; each expected text that uses this constant closes it after its own
// data.
const QByteArray Identificacao = "<Mensagem><Estabelecimento><Ie>110042490114</Ie></Estabelecimento><PafEcf>"
                                 "<NumeroCredenciamento>ABC1234567</NumeroCredenciamento></PafEcf>";

// Sets the values that Identificacao spells out, so the two have to change together. The serial
// number of the printer appears in the reduction only: the stock file has no Ecf group.
void Identifica(TZIVoBlocoX& B)
{
    B.Estabelecimento().Ie = U("110042490114");
    B.PafECF().NumeroCredenciamento = U("ABC1234567");
    B.ECF().NumeroFabricacao = U("BE091010100011223344");
}

// A reduction with a totaliser holding a product and a service, and one without lines.
void Reducao(TZIVoBlocoX_ReducaoZ& Z)
{
    Z.DataReferencia = QDate(2024, 3, 14);
    // Just after midnight on the day after the reference date, with one-digit parts to show the
    // padding: 00:05:09. Only the erv0205 text carries this element.
    Z.DataHoraEmissaoReducaoZ = QDateTime(QDate(2024, 3, 15), QTime(0, 5, 9));
    // The counters are padded with zeros: CRZ 7 gives 0007 and CRO 1 gives 001. COO 123 gives
    // 000123 in the first case and 000000123 in the second.
    Z.CRZ = 7;
    Z.COO = 123;
    Z.CRO = 1;
    // Written in cents without a decimal point, padded to 14 digits: 1.5 becomes 00000000000150.
    // GT is done the same way with 18 digits, so 0.01 ends in a single 1.
    Z.VendaBrutaDiaria = 1.5;
    Z.GT = 0.01;
    TZIVoBlocoX_Totalizador* T = Z.TotalizadoresParciais.Add();
    T->Identificacao = U("01T1700");
    T->Valor = 1.5;
    TZIVoBlocoX_Produto* P = T->Produtos.Add();
    // One text covers three conversions: the accent is dropped, the double space becomes one and
    // the ampersand is escaped, giving "Pao &amp; Cia".
    P->Descricao = U("Pão  & Cia");
    P->Codigo.CodigoProprio = U("789");
    P->Codigo.CodigoGTIN = U("7891234567895");
    // Under erv0204 a product has a single code and this type says which: 789 with "Proprio".
    // Under erv0205 both codes have elements of their own and the type isn't written.
    P->Codigo.Tipo = tpcProprio;
    // In a reduction the sign stays in the quantity, "-2.000"; the stock file treats it
    // differently.
    P->Quantidade = -2;
    P->Unidade = U("UN");
    P->ValorUnitario = 0.75;
    P->ValorTotalLiquido = 1.5;
    // The service leaves its code type unset, and erv0204 then writes "GTIN" beside the own code
    // S1. Its quantity has two decimals, 1.00, where a product has three.
    TZIVoBlocoX_Servico* S = T->Servicos.Add();
    S->Descricao = U("Entrega");
    S->Codigo.CodigoProprio = U("S1");
    S->Quantidade = 1;
    S->Unidade = U("SV");
    // A totaliser without lines still gets its value, 0.00, and an empty ProdutosServicos group.
    Z.TotalizadoresParciais.Add()->Identificacao = U("Can-T");
}
}  // namespace

TEST(BlocoX, ReducaoZNasDuasVersoes)
{
    struct TCaso {
        TVersaoER Versao;
        TZIVoBlocoX_ConvenioECF Convenio;
        QByteArray Esperado;
    } Casos[] = {
        {erv0204, cecfICMS8501,
         Declaracao + "<ReducaoZ Versao=\"1.0\">" + Identificacao +
             "<Ecf><NumeroFabricacao>BE091010100011223344</NumeroFabricacao><DadosReducaoZ>"
             "<DataReferencia>2024-03-14</DataReferencia><CRZ>0007</CRZ><COO>000123</COO><CRO>001</CRO>"
             "<VendaBrutaDiaria>00000000000150</VendaBrutaDiaria><GT>000000000000000001</GT>"
             "<TotalizadoresParciais><TotalizadorParcial><Nome>01T1700</Nome><Valor>1.50</Valor><ProdutosServicos>"
             "<Produto><Descricao>Pao &amp; Cia</Descricao><Codigo>789</Codigo><CodigoTipo>Proprio</CodigoTipo>"
             "<Quantidade>-2.000</Quantidade><Unidade>UN</Unidade><ValorUnitario>0.75</ValorUnitario></Produto>"
             "<Servico><Descricao>Entrega</Descricao><Codigo>S1</Codigo><CodigoTipo>GTIN</CodigoTipo>"
             "<Quantidade>1.00</Quantidade><Unidade>SV</Unidade><ValorUnitario>0.00</ValorUnitario></Servico>"
             "</ProdutosServicos></TotalizadorParcial><TotalizadorParcial><Nome>Can-T</Nome><Valor>0.00</Valor>"
             "<ProdutosServicos></ProdutosServicos></TotalizadorParcial></TotalizadoresParciais>"
             "</DadosReducaoZ></Ecf></Mensagem></ReducaoZ>"},
        {erv0205, cecfICMS0909,
         Declaracao + "<ReducaoZ Versao=\"1.0\">" + Identificacao +
             "<Ecf><NumeroFabricacao>BE091010100011223344</NumeroFabricacao><DadosReducaoZ>"
             "<DataReferencia>2024-03-14</DataReferencia><DataHoraEmissao>2024-03-15T00:05:09</DataHoraEmissao>"
             "<CRZ>0007</CRZ><COO>000000123</COO><CRO>001</CRO>"
             "<VendaBrutaDiaria>00000000000150</VendaBrutaDiaria><GT>000000000000000001</GT>"
             "<TotalizadoresParciais><TotalizadorParcial><Nome>01T1700</Nome><Valor>1.50</Valor><ProdutosServicos>"
             "<Produto><Descricao>Pao &amp; Cia</Descricao><CodigoGTIN>7891234567895</CodigoGTIN><CodigoCEST/>"
             "<CodigoNCMSH/><CodigoProprio>789</CodigoProprio><Quantidade>-2.000</Quantidade><Unidade>UN</Unidade>"
             "<ValorDesconto>0.00</ValorDesconto><ValorAcrescimo>0.00</ValorAcrescimo>"
             "<ValorCancelamento>0.00</ValorCancelamento><ValorTotalLiquido>1.50</ValorTotalLiquido></Produto>"
             "<Servico><Descricao>Entrega</Descricao><CodigoProprio>S1</CodigoProprio><Quantidade>1.00</Quantidade>"
             "<Unidade>SV</Unidade><ValorDesconto>0.00</ValorDesconto><ValorAcrescimo>0.00</ValorAcrescimo>"
             "<ValorCancelamento>0.00</ValorCancelamento><ValorTotalLiquido>0.00</ValorTotalLiquido></Servico>"
             "</ProdutosServicos></TotalizadorParcial><TotalizadorParcial><Nome>Can-T</Nome><Valor>0.00</Valor>"
             "<ProdutosServicos></ProdutosServicos></TotalizadorParcial></TotalizadoresParciais>"
             "</DadosReducaoZ></Ecf></Mensagem></ReducaoZ>"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Versao);
        // A new component for each case: Reducao adds to the lists, so a reused one would carry
        // the totalisers of the case before.
        TZIVoBlocoX B;
        Identifica(B);
        B.Configuracoes().VersaoER = Caso.Versao;
        Reducao(B.ReducoesZ());
        // The agreement has to be in place before GerarXML, like the version, because the text is
        // built by that call.
        B.ReducoesZ().ConvenioECF = Caso.Convenio;
        B.ReducoesZ().GerarXML();
        EXPECT_EQ(B.ReducoesZ().XMLOriginal(), Caso.Esperado);
        // GerarXML by itself doesn't sign, so the signed text stays empty.
        EXPECT_TRUE(B.ReducoesZ().XMLAssinado().isEmpty());
    }
}

TEST(BlocoX, EstoqueNasDuasVersoes)
{
    // Fills one product with nearly everything set and one with little, so the expected texts also
    // show how unset fields come out.
    auto Monta = [](TZIVoBlocoX_Estoque& E) {
        E.DataReferencia = QDate(2024, 2, 29);
        TZIVoBlocoX_Produto* P = E.Produtos.Add();
        P->Descricao = U("Açúcar");
        P->Codigo.CodigoProprio = U("10");
        P->Codigo.CodigoCEST = U("1700100");
        // The stock file writes the quantity without its sign and puts the sign into
        // SituacaoEstoque: -3.5 gives 3.500 and "Negativo". A quantity of zero, as in the second
        // product, counts as "Positivo".
        P->Quantidade = -3.5;
        P->Unidade = U("KG");
        P->ValorUnitario = 4.5;
        // An exempt product gets an empty Aliquota element; the taxed one below gets its rate with
        // two decimals, 17.00.
        P->SituacaoTributaria = stIsento;
        P->Ippt = ipptTerceiros;
        // This value and the CEST code appear only in the erv0205 text; erv0204 has no element for
        // them.
        P->ValorTotalAquisicaoMercadoria = 12.3;
        // Code, unit, quantity and Ippt stay unset here: they come out as empty elements, 0.000
        // and "Proprio".
        TZIVoBlocoX_Produto* Q = E.Produtos.Add();
        Q->Descricao = U("Cafe");
        Q->SituacaoTributaria = stTributado;
        Q->Aliquota = 17;
        Q->IndicadorArredondamento = true;
    };
    // Leaves DadosEstoque and Produtos open; each case closes them after its products.
    const QByteArray Inicio = Declaracao + "<Estoque Versao=\"1.0\">" + Identificacao +
                              "<DadosEstoque><DataReferencia>2024-02-29</DataReferencia><Produtos>";
    struct TCaso {
        TVersaoER Versao;
        QByteArray Esperado;
    } Casos[] = {
        {erv0204, Inicio +
                      "<Produto><Descricao>Acucar</Descricao><Codigo>10</Codigo><CodigoTipo>GTIN</CodigoTipo>"
                      "<Quantidade>3.500</Quantidade><Unidade>KG</Unidade><ValorUnitario>4.500</ValorUnitario>"
                      "<SituacaoTributaria>Isento</SituacaoTributaria><Aliquota/><IsArredondado>false</IsArredondado>"
                      "<Ippt>Terceiros</Ippt><SituacaoEstoque>Negativo</SituacaoEstoque></Produto>"
                      "<Produto><Descricao>Cafe</Descricao><Codigo/><CodigoTipo>GTIN</CodigoTipo>"
                      "<Quantidade>0.000</Quantidade><Unidade/><ValorUnitario>0.000</ValorUnitario>"
                      "<SituacaoTributaria>Tributado pelo ICMS</SituacaoTributaria><Aliquota>17.00</Aliquota>"
                      "<IsArredondado>true</IsArredondado><Ippt>Proprio</Ippt>"
                      "<SituacaoEstoque>Positivo</SituacaoEstoque></Produto>"
                      "</Produtos></DadosEstoque></Mensagem></Estoque>"},
        {erv0205, Inicio +
                      "<Produto><Descricao>Acucar</Descricao><CodigoGTIN/><CodigoCEST>1700100</CodigoCEST><CodigoNCMSH/>"
                      "<CodigoProprio>10</CodigoProprio><Quantidade>3.500</Quantidade>"
                      "<QuantidadeTotalAquisicao>0.000</QuantidadeTotalAquisicao><Unidade>KG</Unidade>"
                      "<ValorUnitario>4.500</ValorUnitario><ValorTotalAquisicao>12.30</ValorTotalAquisicao>"
                      "<ValorTotalICMSDebitoFornecedor>0.00</ValorTotalICMSDebitoFornecedor>"
                      "<ValorBaseCalculoICMSST>0.00</ValorBaseCalculoICMSST><ValorTotalICMSST>0.00</ValorTotalICMSST>"
                      "<SituacaoTributaria>Isento</SituacaoTributaria><Aliquota/><IsArredondado>false</IsArredondado>"
                      "<Ippt>Terceiros</Ippt><SituacaoEstoque>Negativo</SituacaoEstoque></Produto>"
                      "<Produto><Descricao>Cafe</Descricao><CodigoGTIN/><CodigoCEST/><CodigoNCMSH/><CodigoProprio/>"
                      "<Quantidade>0.000</Quantidade><QuantidadeTotalAquisicao>0.000</QuantidadeTotalAquisicao>"
                      "<Unidade/><ValorUnitario>0.000</ValorUnitario><ValorTotalAquisicao>0.00</ValorTotalAquisicao>"
                      "<ValorTotalICMSDebitoFornecedor>0.00</ValorTotalICMSDebitoFornecedor>"
                      "<ValorBaseCalculoICMSST>0.00</ValorBaseCalculoICMSST><ValorTotalICMSST>0.00</ValorTotalICMSST>"
                      "<SituacaoTributaria>Tributado pelo ICMS</SituacaoTributaria><Aliquota>17.00</Aliquota>"
                      "<IsArredondado>true</IsArredondado><Ippt>Proprio</Ippt>"
                      "<SituacaoEstoque>Positivo</SituacaoEstoque></Produto>"
                      "</Produtos></DadosEstoque></Mensagem></Estoque>"},
    };
    for (const TCaso& Caso : Casos) {
        // Names the version in the failure message, since both cases fail on the same line.
        SCOPED_TRACE(Caso.Versao);
        TZIVoBlocoX B;
        Identifica(B);
        B.Configuracoes().VersaoER = Caso.Versao;
        Monta(B.Estoque());
        B.Estoque().GerarXML();
        EXPECT_EQ(B.Estoque().XMLOriginal(), Caso.Esperado);
    }

    // No products, no group; counters wider than their width are written whole; no identification: empty elements.
    TZIVoBlocoX B;
    B.Estoque().GerarXML();
    EXPECT_EQ(B.Estoque().XMLOriginal(),
              Declaracao + "<Estoque Versao=\"1.0\"><Mensagem><Estabelecimento><Ie/></Estabelecimento><PafEcf>"
                           "<NumeroCredenciamento/></PafEcf><DadosEstoque><DataReferencia/></DadosEstoque>"
                           "</Mensagem></Estoque>");
    // The four-digit CRZ grows to five digits and is not cut. GT is followed at once by the end of
    // DadosReducaoZ, so without totalisers the whole TotalizadoresParciais group is left out,
    // whereas a totaliser without lines keeps its empty inner group.
    B.ReducoesZ().CRZ = 12345;
    B.ReducoesZ().GerarXML();
    EXPECT_TRUE(B.ReducoesZ().XMLOriginal().contains(
        "<CRZ>12345</CRZ><COO>000000</COO><CRO>000</CRO><VendaBrutaDiaria>00000000000000</VendaBrutaDiaria>"
        "<GT>000000000000000000</GT></DadosReducaoZ>"));
    // The base class has no layout of its own: generating and saving both raise. The messages are
    // compared whole, including the method name quoted inside them.
    TZIVoBlocoX_BaseFile Base(&B);
    EXPECT_EQ(ErroDe([&] { Base.GerarXML(); }), U("Método não implementado \"GerarXML\""));
    EXPECT_EQ(ErroDe([&] { Base.SaveToFile(U("x.xml")); }), U("Método não implementado \"SaveToFileName\""));
}

namespace {
// Selects the test token's PKCS#11 module for the length of one test; TearDown passes an empty
// path so the choice doesn't carry over to the next.
struct TTokenTeste : ::testing::Test {
    void SetUp() override { CertificadosPKCS11::DefineModulo(TokenTeste::Modulo()); }
    void TearDown() override { CertificadosPKCS11::DefineModulo(QString()); }
};
using TBlocoXAssinadoTeste = TTokenTeste;
}  // namespace

TEST_F(TBlocoXAssinadoTeste, ArquivoAssinadoESalvo)
{
    // Both ways of reaching the key go through the same checks, so neither may change the form of
    // the signed file.
    for (bool NoToken : {false, true}) {
        SCOPED_TRACE(NoToken ? "token" : "pfx");
        TZIVoBlocoX B;
        Identifica(B);
        TCertificadosConf& C = B.Configuracoes().Certificados();
        if (NoToken) {
            // The set the program's data module uses: the certificate by serial number and PIN.
            B.Configuracoes().Geral().SetSSLLib(libCapicomSoap);
            C.SetNumeroSerie(TokenTeste::SerieEmpresa());
            C.SetSenha(TokenTeste::PinTeste());
        } else {
            B.Configuracoes().Geral().SetSSLLib(libOpenSSL);
            // Here the certificate and its key come from memory and the password opens them; on
            // the token the PIN takes the password's place.
            C.SetDadosPFX(Certificado(ctEmpresa).Pfx);
            C.SetSenha(CertificadosTeste::SenhaTeste());
        }
        Reducao(B.ReducoesZ());
        const QString Arquivo = TesteAmbiente::PastaNova(U("blocox")) + U("reducao.xml");
        // No GerarXML comes before this: saving generates the text itself and, by default, signs
        // it.
        B.ReducoesZ().SaveToFile(Arquivo);
        const QByteArray Assinado = B.ReducoesZ().XMLAssinado();
        // An empty URI in an XML signature refers to the whole document that holds it. The next
        // check places the Signature right after Mensagem, as its sibling and not inside it.
        EXPECT_TRUE(Assinado.contains("<Reference URI=\"\">"));
        EXPECT_TRUE(Assinado.contains("</Mensagem><Signature "));
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, QString()), QString());
        // The line end belongs to the file only; XMLAssinado gives the text without it.
        EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo), Assinado + "\r\n");

        // Saved unsigned after a signed generation: the plain text.
        B.ReducoesZ().SaveToFile(Arquivo, false);
        // Saving unsigned also clears the signed text of the save before, so XMLAssinado can't
        // return an outdated one.
        EXPECT_TRUE(B.ReducoesZ().XMLAssinado().isEmpty());
        EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo), B.ReducoesZ().XMLOriginal() + "\r\n");
    }
}
