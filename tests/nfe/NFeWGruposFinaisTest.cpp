// The groups after the totals, each written within a whole document and
// compared with its expected text and alerts: transport, billing, payments,
// additional information, export, purchase, sugar cane, technical responsible.
#include "NFeWImpostosTeste.h"

#include <functional>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWGruposFinaisTestCasos {

namespace {
// Decodes the literals as UTF-8, so accented text such as "Número" compares character by character
// with what the writer produces.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// Shared start of the alerts about too many occurrences; the limit follows it as a number. It
// serves both to pick these alerts out and to build the expected one.
const char* const MaximoExcedido = "Número de ocorrências maior que o máximo permitido - Máximo ";

// A cash payment and a credit-card payment with its card group.
void DinheiroECartao(TNFe& NFe, TNFeWOpcoes&)
{
    // tPag is left at its default, which the cases expect to be written as 01. The card below
    // likewise leaves tBand unset, and 01 is expected there too.
    TpagCollectionItem& Dinheiro = NFe.pag.New();
    Dinheiro.vPag = V("50");
    TpagCollectionItem& Cartao = NFe.pag.New();
    Cartao.tPag = fpCartaoCredito;
    Cartao.vPag = V("10");
    Cartao.tpIntegra = tiPagIntegrado;
    Cartao.CNPJ = QStringLiteral("01027058000191");
    Cartao.cAut = QStringLiteral("A1");
}

// One case of the table. Prepara changes the base document and may change the writer's options. An
// empty Esperado means that the group must be absent, and Alertas lists all alerts of the whole
// document in order, so an empty list demands a document without any.
struct TCasoGrupo {
    const char* Nome;
    double Versao;
    int Modelo;
    std::function<void(TNFe&, TNFeWOpcoes&)> Prepara;
    // The group extracted from the document (with its siblings of the same name).
    const char* Grupo;
    const char* Esperado;
    QStringList Alertas;
};

// Runs a case on the NFe and Escritor of the base fixture. Nothing is reset here: the loop over
// the cases does that once it has read the text and the alerts.
struct TNFeWGruposFinaisTeste : TNFeWTeste {
    // The document of Caso written whole: the text of its group.
    QString Escreve(const TCasoGrupo& Caso)
    {
        // The base document comes first, since Prepara only changes what its case is about.
        Documento(Caso.Versao, Caso.Modelo);
        Caso.Prepara(NFe, Escritor.Opcoes);
        // The result is ignored because many cases provoke alerts on purpose; the test compares
        // those afterwards.
        Escritor.GerarXml();
        return Trecho(Xml(), U(Caso.Grupo));
    }
};
}  // namespace

TEST_F(TNFeWGruposFinaisTeste, GruposPorCaso)
{
    // An expected alert reads id|tag|description|message, as in X10|UF|Sigla da UF|Conteúdo
    // inválido. In these cases an invalid value raises an alert and is still written, so text and
    // alerts are both compared.
    const TCasoGrupo Casos[] = {
        {"frete sem transportador", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.Transp.modFrete = mfSemFrete; },
         "transp", "<transp><modFrete>9</modFrete></transp>", {}},
        {"transportador só com nome", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.Transp.Transporta.xNome = U("JOSE"); },
         "transporta", "<transporta><xNome>JOSE</xNome></transporta>", {}},
        {"transportador só com CPF", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.Transp.Transporta.CNPJCPF = U("987.654.321-00"); }, "transporta",
         "<transporta><CPF>98765432100</CPF></transporta>", {}},
        {"isento entre brancos sem conferência", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes& o) {
             // Even with the check switched on, ISENTO passes without an alert, and the blanks
             // around it are gone from the text.
             o.ValidarInscricoes = true;
             n.Transp.Transporta.CNPJCPF = U("33000167000101");
             n.Transp.Transporta.IE = U(" ISENTO ");
             n.Transp.Transporta.UF = U("SP");
         },
         "transporta", "<transporta><CNPJ>33000167000101</CNPJ><IE>ISENTO</IE><UF>SP</UF></transporta>", {}},
        {"inscrição com pontos: os dígitos, conferidos pela UF", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes& o) {
             // The points are dropped before the check. For SP the twelfth digit is a check digit:
             // the weighted sum of the first eleven is 125, which leaves 4 modulo 11, so a final 5
             // is invalid. The digits are written all the same.
             o.ValidarInscricoes = true;
             n.Transp.Transporta.IE = U("110.042.490.115");
             n.Transp.Transporta.UF = U("SP");
         },
         "transporta", "<transporta><IE>110042490115</IE><UF>SP</UF></transporta>",
         {U("X07|IE|Inscrição Estadual do Transportador|Conteúdo inválido")}},
        {"UF do transportador inválida", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.Transp.Transporta.UF = U("XX"); },
         "transporta", "<transporta><UF>XX</UF></transporta>", {U("X10|UF|Sigla da UF|Conteúdo inválido")}},
        {"retenção só com o município: os seis campos", 3.10, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.Transp.retTransp.cMunFG = 3550308; }, "retTransp",
         "<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet>"
         "<CFOP/><cMunFG>3550308</cMunFG></retTransp>",
         {U("X16|CFOP|CFOP|Conteúdo inválido"), U("X16|CFOP|CFOP|Nenhum valor informado")}},
        {"alíquota retida sempre com duas casas, CFOP só dígitos", 3.10, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // 12.3456 is rounded to 12.35 and 5.353 is reduced to 5353. The municipality code
             // fails its check, which gives an alert but leaves the value in the text. vServ,
             // vBCRet and vICMSRet are not set and come out as 0.00, because one filled field is
             // enough to bring in the whole group.
             n.Transp.retTransp.pICMSRet = V("12.3456");
             n.Transp.retTransp.CFOP = U("5.353");
             n.Transp.retTransp.cMunFG = 1234567;
         },
         "retTransp",
         "<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet><pICMSRet>12.35</pICMSRet><vICMSRet>0.00</vICMSRet>"
         "<CFOP>5353</CFOP><cMunFG>1234567</cMunFG></retTransp>",
         {U("X17|cMunFG|Código do município de ocorrência do fato gerador do ICMS do transporte|"
            "Conteúdo inválido")}},
        {"veículo com placa curta e UF inválida", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // Both values are written as given. The alerts follow the order of the fields, and
             // the one about the length quotes the offending value in brackets.
             n.Transp.veicTransp.placa = U("AB12");
             n.Transp.veicTransp.UF = U("S");
         },
         "veicTransp", "<veicTransp><placa>AB12</placa><UF>S</UF></veicTransp>",
         {U("X19|placa|Placa do Veículo|Tamanho menor que o mínimo permitido [AB12]"),
          U("X20|UF|Sigla da UF|Conteúdo inválido")}},
        {"volume de quantidade zero", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.Transp.Vol.New(); }, "vol",
         "<vol><qVol>0</qVol></vol>", {}},
        {"vagão, balsa e volume com lacres", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The second seal is left empty to show that an item in the list is not skipped: it
             // yields an empty nLacre and an alert. vagao and balsa are written side by side, and
             // the weight gets three decimals, 1.5 becoming 1.500.
             n.Transp.vagao = U("V1");
             n.Transp.balsa = U("B1");
             TVolCollectionItem& v = n.Transp.Vol.New();
             v.qVol = 2;
             v.pesoL = V("1.5");
             v.Lacres.New().nLacre = U("L1");
             v.Lacres.New();
         },
         "transp",
         "<transp><modFrete>0</modFrete><vagao>V1</vagao><balsa>B1</balsa><vol><qVol>2</qVol><pesoL>1.500</pesoL>"
         "<lacres><nLacre>L1</nLacre></lacres><lacres><nLacre/></lacres></vol></transp>",
         {U("X34|nLacre|Número dos Lacres|Nenhum valor informado")}},
        {"duas parcelas sem fatura", 3.10, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The month moves with i, giving due dates of 2018-07-10 and 2018-08-10. No fat group
             // appears, since no field of the invoice is filled.
             for (int i = 1; i <= 2; ++i) {
                 TDupCollectionItem& d = n.Cobr.Dup.New();
                 d.nDup = QString::number(i);
                 d.dVenc = Dia(2018, 6 + i, 10);
                 d.vDup = V("5");
             }
         },
         "cobr",
         "<cobr><dup><nDup>1</nDup><dVenc>2018-07-10</dVenc><vDup>5.00</vDup></dup>"
         "<dup><nDup>2</nDup><dVenc>2018-08-10</dVenc><vDup>5.00</vDup></dup></cobr>",
         {}},
        {"parcela vazia: número e vencimento obrigatórios só na 4.00", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.Cobr.Dup.New(); }, "cobr",
         "<cobr><dup><nDup/><dVenc/><vDup>0.00</vDup></dup></cobr>",
         {U("Y08|nDup|Número da duplicata|Nenhum valor informado"),
          U("Y09|dVenc|Data de vencimento|Nenhum valor informado")}},
        {"parcela vazia na 3.10", 3.10, 55, [](TNFe& n, TNFeWOpcoes&) { n.Cobr.Dup.New(); }, "cobr",
         "<cobr><dup><vDup>0.00</vDup></dup></cobr>", {}},
        {"fatura só com número na 4.00: valores obrigatórios", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.Cobr.Fat.nFat = U("1"); }, "cobr",
         "<cobr><fat><nFat>1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat></cobr>", {}},
        {"fatura só com número sem a opção", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes& o) {
             // The option is on by default, as the case before shows with its three values of
             // 0.00. Switched off, a 4.00 invoice with only a number comes out as it does in 3.10.
             o.CamposFatObrigatorios = false;
             n.Cobr.Fat.nFat = U("1");
         },
         "cobr", "<cobr><fat><nFat>1</nFat></fat></cobr>", {}},
        {"fatura só com número na 3.10", 3.10, 55, [](TNFe& n, TNFeWOpcoes&) { n.Cobr.Fat.nFat = U("1"); }, "cobr",
         "<cobr><fat><nFat>1</nFat></fat></cobr>", {}},
        {"fatura só com valor líquido na 4.00", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.Cobr.Fat.vLiq = V("9"); },
         "cobr", "<cobr><fat><nFat/><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>9.00</vLiq></fat></cobr>",
         {U("Y03|nFat|Número da fatura|Nenhum valor informado")}},
        {"NF-e da 3.10 sem pagamentos", 3.10, 55, DinheiroECartao, "pag", "", {}},
        {"NFC-e da 3.10: um pag por pagamento", 3.10, 65, DinheiroECartao, "pag",
         "<pag><tPag>01</tPag><vPag>50.00</vPag></pag><pag><tPag>03</tPag><vPag>10.00</vPag>"
         "<card><tpIntegra>1</tpIntegra><CNPJ>01027058000191</CNPJ><tBand>01</tBand><cAut>A1</cAut></card></pag>",
         {}},
        {"4.00: um pag com detPag e troco", 4.00, 65,
         [](TNFe& n, TNFeWOpcoes& o) {
             // Takes the same two payments as the 3.10 cases, to show the other shape: a single
             // pag with one detPag per payment. indPag is set on the first only, so the second has
             // no such tag. The change belongs to the list and not to a payment, and is written
             // after the last detPag.
             DinheiroECartao(n, o);
             n.pag[0].indPag = ipVista;
             n.pag.vTroco = V("2.5");
         },
         "pag",
         "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>50.00</vPag></detPag><detPag><tPag>03</tPag>"
         "<vPag>10.00</vPag><card><tpIntegra>1</tpIntegra><CNPJ>01027058000191</CNPJ><tBand>01</tBand>"
         "<cAut>A1</cAut></card></detPag><vTroco>2.50</vTroco></pag>",
         {}},
        {"4.00 sem pagamentos: pag vazio", 4.00, 55, [](TNFe&, TNFeWOpcoes&) {}, "pag", "<pag></pag>", {}},
        {"4.00 só com troco", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.pag.vTroco = V("1"); }, "pag",
         "<pag><vTroco>1.00</vTroco></pag>", {}},
        {"cartão não integrado sem CNPJ: só tpIntegra", 4.00, 65,
         [](TNFe& n, TNFeWOpcoes&) {
             // Being told that the card is not integrated is enough for a card group, which then
             // holds nothing but tpIntegra.
             TpagCollectionItem& p = n.pag.New();
             p.tPag = fpCartaoCredito;
             p.vPag = V("1");
             p.tpIntegra = tiPagNaoIntegrado;
         },
         "pag",
         "<pag><detPag><tPag>03</tPag><vPag>1.00</vPag><card><tpIntegra>2</tpIntegra></card></detPag></pag>", {}},
        {"cartão sem CNPJ nem integração: sem card", 4.00, 65,
         [](TNFe& n, TNFeWOpcoes&) { n.pag.New().tPag = fpCartaoDebito; }, "pag",
         "<pag><detPag><tPag>04</tPag><vPag>0.00</vPag></detPag></pag>", {}},
        {"cartão com CNPJ sem integração informada", 4.00, 65,
         [](TNFe& n, TNFeWOpcoes&) {
             // Here it is the CNPJ that brings in the card group. Inside it tpIntegra is
             // mandatory, so leaving it unset gives an empty tag and an alert.
             TpagCollectionItem& p = n.pag.New();
             p.tPag = fpCartaoDebito;
             p.CNPJ = U("01027058000191");
             p.tBand = bcElo;
         },
         "pag",
         "<pag><detPag><tPag>04</tPag><vPag>0.00</vPag><card><tpIntegra/><CNPJ>01027058000191</CNPJ>"
         "<tBand>06</tBand></card></detPag></pag>",
         {U("YA04a|tpIntegra|Tipo de Integração para pagamento|Nenhum valor informado")}},
        {"cheque nunca tem card", 3.10, 65,
         [](TNFe& n, TNFeWOpcoes&) {
             // The means of payment decides first: a cheque gets no card group, although both
             // fields that would bring one in are filled, and no alert is raised for it.
             TpagCollectionItem& p = n.pag.New();
             p.tPag = fpCheque;
             p.CNPJ = U("01027058000191");
             p.tpIntegra = tiPagIntegrado;
         },
         "pag", "<pag><tPag>02</tPag><vPag>0.00</vPag></pag>", {}},
        {"infCpl só de brancos: sem infAdic", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.InfAdic.infCpl = U("   "); },
         "infAdic", "", {}},
        {"xCampo com branco à esquerda: fica no obsCont, sai do obsFisco", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The two groups treat the attribute differently: obsCont keeps the leading blank and
             // obsFisco trims it. The process reference leaves its origin unset, which is written
             // as 0.
             TobsContCollectionItem& c = n.InfAdic.obsCont.New();
             c.xCampo = U(" Campo");
             c.xTexto = U("TEXTO");
             TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.New();
             f.xCampo = U(" Campo");
             f.xTexto = U("TEXTO");
             n.InfAdic.procRef.New().nProc = U("123");
         },
         "infAdic",
         "<infAdic><obsCont xCampo=\" Campo\"><xTexto>TEXTO</xTexto></obsCont>"
         "<obsFisco xCampo=\"Campo\"><xTexto>TEXTO</xTexto></obsFisco>"
         "<procRef><nProc>123</nProc><indProc>0</indProc></procRef></infAdic>",
         {}},
        {"xCampo de 21 caracteres e vazio", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // 21 characters exceed the maximum, yet the name is written uncut. The third note has
             // no xCampo at all: its attribute stays, empty, and the message is the one for a
             // missing value.
             TobsContCollectionItem& c = n.InfAdic.obsCont.New();
             c.xCampo = U("123456789012345678901");
             c.xTexto = U("A");
             TobsFiscoCollectionItem& f = n.InfAdic.obsFisco.New();
             f.xCampo = U("123456789012345678901");
             f.xTexto = U("B");
             n.InfAdic.obsFisco.New().xTexto = U("C");
         },
         "infAdic",
         "<infAdic><obsCont xCampo=\"123456789012345678901\"><xTexto>A</xTexto></obsCont>"
         "<obsFisco xCampo=\"123456789012345678901\"><xTexto>B</xTexto></obsFisco>"
         "<obsFisco xCampo=\"\"><xTexto>C</xTexto></obsFisco></infAdic>",
         {U("ZO5|xCampo|Identificação do Campo|Tamanho maior que o máximo permitido"),
          U("ZO8|xCampo|Identificação do Campo|Tamanho maior que o máximo permitido"),
          U("ZO8|xCampo|Identificação do Campo|Nenhum valor informado")}},
        {"xCampo com aspas e e-comercial escapados", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // Within an attribute a bare quote would end the value, so it becomes &quot; and the
             // ampersand &amp;.
             TobsContCollectionItem& c = n.InfAdic.obsCont.New();
             c.xCampo = U("A&\"B\"");
             c.xTexto = U("X");
         },
         "infAdic", "<infAdic><obsCont xCampo=\"A&amp;&quot;B&quot;\"><xTexto>X</xTexto></obsCont></infAdic>", {}},
        {"exporta 4.00 sem local", 4.00, 55, [](TNFe& n, TNFeWOpcoes&) { n.exporta.UFSaidaPais = U("SP"); },
         "exporta", "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta/></exporta>",
         {U("ZA03|xLocExporta|Descrição do Local de Embarque ou de transposição de fronteira|"
            "Nenhum valor informado")}},
        {"exporta 2.00 com UFEmbarq", 2.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // Layout 2.00 writes UFEmbarq and xLocEmbarq and passes over UFSaidaPais, although it
             // is filled. The state is checked, but XX is still written.
             n.exporta.UFembarq = U("XX");
             n.exporta.xLocEmbarq = U("PORTO");
             n.exporta.UFSaidaPais = U("SP");
         },
         "exporta", "<exporta><UFEmbarq>XX</UFEmbarq><xLocEmbarq>PORTO</xLocEmbarq></exporta>",
         {U("ZA02|UFEmbarq|Sigla da UF de Embarque ou de transposição de fronteira|Conteúdo inválido")}},
        {"exporta 3.10 ignora os campos antigos", 3.10, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The reverse of the 2.00 case: with only the old fields filled there is no exporta
             // group, and no alert tells that they were left out.
             n.exporta.UFembarq = U("SP");
             n.exporta.xLocEmbarq = U("PORTO");
         },
         "exporta", "", {}},
        {"nota de empenho de 23 caracteres", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.compra.xNEmp = U("12345678901234567890123"); }, "compra",
         "<compra><xNEmp>12345678901234567890123</xNEmp></compra>",
         {U("ZB02|xNEmp|Identificação da Nota de Empenho|Tamanho maior que o máximo permitido "
            "[12345678901234567890123]")}},
        {"cana: dia em decimal, quantidades com dez casas", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The day goes into the attribute without padding, as 9 and not 09. Quantities get
             // ten decimals, 1.5 becoming 1.5000000000, and money two. Totals that were not set
             // are written as zeros instead of being left out.
             n.cana.safra = U("2018");
             TForDiaCollectionItem& d = n.cana.fordia.New();
             d.dia = 9;
             d.qtde = V("1.5");
             n.cana.qTotMes = 0.25;
             TDeducCollectionItem& x = n.cana.deduc.New();
             x.xDed = U("TAXA");
             x.vDed = V("1");
         },
         "cana",
         "<cana><safra>2018</safra><forDia dia=\"9\"><qtde>1.5000000000</qtde></forDia>"
         "<qTotMes>0.2500000000</qTotMes><qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
         "<deduc><xDed>TAXA</xDed><vDed>1.00</vDed></deduc><vFor>0.00</vFor><vTotDed>0.00</vTotDed>"
         "<vLiqFor>0.00</vLiqFor></cana>",
         {}},
        {"responsável técnico sem CSRT", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The CNPJ loses its punctuation. idCSRT and hashCSRT set in the document are not
             // written, since the writer works from its own IdCSRT and CSRT, which this case
             // leaves unset; HashDoCSRTComAChaveDoDocumento sets them.
             n.infRespTec.CNPJ = U("33.000.167/0001-01");
             n.infRespTec.xContato = U("FULANO");
             n.infRespTec.email = U("fulano@software.com.br");
             n.infRespTec.fone = U("1133334444");
             n.infRespTec.idCSRT = 7;
             n.infRespTec.hashCSRT = U("NAO ESCRITO");
         },
         "infRespTec",
         "<infRespTec><CNPJ>33000167000101</CNPJ><xContato>FULANO</xContato><email>fulano@software.com.br</email>"
         "<fone>1133334444</fone></infRespTec>",
         {}},
        {"responsável técnico sem CNPJ: sem grupo", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) {
             // The CNPJ decides whether the group exists: without it the other fields are dropped
             // without an alert. The last case is the opposite, a CNPJ alone, which brings in the
             // group with its three mandatory tags empty and an alert for each.
             n.infRespTec.xContato = U("FULANO");
             n.infRespTec.email = U("fulano@software.com.br");
         },
         "infRespTec", "", {}},
        {"responsável técnico antes da 4.00: sem grupo", 3.10, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.infRespTec.CNPJ = U("33000167000101"); }, "infRespTec", "", {}},
        {"responsável técnico vazio além do CNPJ", 4.00, 55,
         [](TNFe& n, TNFeWOpcoes&) { n.infRespTec.CNPJ = U("33000167000102"); }, "infRespTec",
         "<infRespTec><CNPJ>33000167000102</CNPJ><xContato/><email/><fone/></infRespTec>",
         {U("#82|CNPJ|CNPJ(MF)|Conteúdo inválido"),
          U("#083|xContato|Nome da pessoa a ser contatada|Nenhum valor informado"),
          U("#084|email|Email da pessoa jurídica a ser contatada|Nenhum valor informado"),
          U("#085|fone|Telefone da pessoa jurídica a ser contatada|Nenhum valor informado")}},
    };
    for (const TCasoGrupo& c : Casos) {
        SCOPED_TRACE(c.Nome);
        // Stays blank and serves to wipe NFe once the case has been checked.
        TNFe Outra;
        // Has to run before the alerts are compared, because they come from the writing done
        // inside Escreve.
        EXPECT_EQ(Escreve(c), U(c.Esperado));
        EXPECT_EQ(Alertas().join(u'\n'), c.Alertas.join(u'\n'));
        // Without this, groups filled by one case would show up in the text and alerts of the
        // next. The EXPECT checks above do not leave the loop when they fail, so the reset is
        // reached either way.
        NFe.Assign(Outra);
        // Some cases change the options, such as ValidarInscricoes and CamposFatObrigatorios, and
        // the later ones count on the defaults.
        Escritor.Opcoes = TNFeWOpcoes();
    }
}

TEST_F(TNFeWGruposFinaisTeste, OcorrenciasAlemDoMaximo)
{
    // Every group is written; one alert tells the count passed the limit.
    const struct {
        const char* Nome;
        double Versao;
        int Modelo;
        // Adds the given number of occurrences. The lambdas capture nothing, so a plain function
        // pointer can hold them.
        void (*Prepara)(TNFe&, int);
        // The largest count that raises no alert; one more raises it.
        int Limite;
        // Tags that carry an attribute end in a space here, as in "<obsCont ", because their text
        // does not go on with ">".
        const char* Tag;  // the opening tag counted in the text
        // Only the start of the alert: the shared message and the limit are added when it is
        // compared.
        const char* Alerta;
    } Casos[] = {
        {"reboque", 4.00, 55,
         [](TNFe& n, int q) {
             // q is the lambda's own copy, so counting it down adds exactly the number asked for.
             while (q-- > 0) {
                 TreboqueCollectionItem& r = n.Transp.Reboque.New();
                 r.placa = QStringLiteral("ABC1234");
                 r.UF = QStringLiteral("SP");
             }
         },
         5, "<reboque>", "X22|reboque|Reboque|"},
        {"dup", 4.00, 55,
         [](TNFe& n, int q) {
             while (q-- > 0) {
                 TDupCollectionItem& d = n.Cobr.Dup.New();
                 d.nDup = QStringLiteral("1");
                 d.dVenc = Dia(2018, 7, 1);
             }
         },
         120, "<dup>", "Y07|dup|Grupo da Duplicata|"},
        {"pag 3.10", 3.10, 65, [](TNFe& n, int q) { while (q-- > 0) n.pag.New(); }, 100, "<pag>", "YA01|pag||"},
        {"detPag 4.00", 4.00, 65, [](TNFe& n, int q) { while (q-- > 0) n.pag.New(); }, 100, "<detPag>",
         "YA01|pag||"},
        {"obsCont", 4.00, 55,
         [](TNFe& n, int q) {
             while (q-- > 0) {
                 // New() appends, so the item just added is the last one, at Count() - 1; the next
                 // line reaches it there to set the text.
                 n.InfAdic.obsCont.New().xCampo = QStringLiteral("C");
                 n.InfAdic.obsCont[n.InfAdic.obsCont.Count() - 1].xTexto = QStringLiteral("T");
             }
         },
         10, "<obsCont ", "Z04|obsCont|Observações de interesse do contribuite|"},
        {"obsFisco", 4.00, 55,
         [](TNFe& n, int q) {
             while (q-- > 0) {
                 n.InfAdic.obsFisco.New().xCampo = QStringLiteral("C");
                 n.InfAdic.obsFisco[n.InfAdic.obsFisco.Count() - 1].xTexto = QStringLiteral("T");
             }
         },
         10, "<obsFisco ", "Z07|obsFisco|Observações de interesse do fisco|"},
        {"forDia", 4.00, 55,
         [](TNFe& n, int q) {
             // The condition has already lowered q when the body runs, so q + 1 is the value it
             // tested: 32 occurrences get the days 32 down to 1, with no day repeated.
             while (q-- > 0)
                 n.cana.fordia.New().dia = q + 1;
         },
         31, "<forDia ", "ZC04|forDia|Grupo de Fornecimento diário de cana|"},
        {"deduc", 4.00, 55,
         [](TNFe& n, int q) {
             while (q-- > 0)
                 n.cana.deduc.New().xDed = QStringLiteral("D");
         },
         10, "<deduc>", "ZC10|deduc|Grupo de Deduções – Taxas e Contribuições|"},
    };
    for (const auto& c : Casos) {
        // Tests both sides of the limit: 5 trailers must pass without the alert and 6 must raise
        // it.
        for (int Quantidade : {c.Limite, c.Limite + 1}) {
            SCOPED_TRACE(std::string(c.Nome) + ' ' + std::to_string(Quantidade));
            TNFe Outra;
            // Each round starts from a blank document, as occurrences left over from the round
            // before would add to the count. The options need no reset, since Prepara cannot reach
            // them here.
            NFe.Assign(Outra);
            Documento(c.Versao, c.Modelo);
            c.Prepara(NFe, Quantidade);
            Escritor.GerarXml();
            // Going over the limit must not cut the list: with 6 trailers, 6 tags are expected.
            EXPECT_EQ(Xml().count(U(c.Tag)), Quantidade);
            // Other alerts may arise from fields left empty in these occurrences, so only those
            // about the limit are kept. Joining them makes a second one fail the comparison.
            const QString Maximo = Alertas().filter(U(MaximoExcedido)).join(u'\n');
            // For 6 trailers the expected text is "X22|reboque|Reboque|Número de ocorrências maior
            // que o máximo permitido - Máximo 5".
            if (Quantidade > c.Limite)
                EXPECT_EQ(Maximo, U(c.Alerta) + U(MaximoExcedido) + QString::number(c.Limite));
            else
                EXPECT_EQ(Maximo, QString());
        }
    }
}

TEST_F(TNFeWGruposFinaisTeste, HashDoCSRTComAChaveDoDocumento)
{
    NFe.infRespTec.CNPJ = U("33000167000101");
    NFe.infRespTec.xContato = U("FULANO");
    NFe.infRespTec.email = U("fulano@software.com.br");
    NFe.infRespTec.fone = U("1133334444");
    // The id and the code are given to the writer and not to the document, which receives only
    // what is derived from them.
    Escritor.IdCSRT = 1;
    Escritor.CSRT = U("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    EXPECT_TRUE(Escritor.GerarXml()) << Alertas().join(u'\n').toStdString();
    // The expected hash is computed from the document's own key: mid(3) drops the "NFe" that
    // precedes it in the ID. It is taken after the writing, so the ID is the one the written
    // document has.
    const QString Hash = CalcularHashCSRT(Escritor.CSRT, NFe.infNFe.ID.mid(3));
    // A SHA-1 digest has 20 bytes, which make 28 characters in base64, padding included. This
    // guards against an empty hash, which the comparison below could not tell from a right one.
    EXPECT_EQ(Hash.size(), 28);
    // The id is written with two digits, 1 becoming 01.
    EXPECT_EQ(Trecho(Xml(), U("infRespTec")),
              U("<infRespTec><CNPJ>33000167000101</CNPJ><xContato>FULANO</xContato>"
                "<email>fulano@software.com.br</email><fone>1133334444</fone><idCSRT>01</idCSRT><hashCSRT>") +
                  Hash + U("</hashCSRT></infRespTec>"));
    // Only the hash may go into the document; the code itself must stay out of it.
    EXPECT_FALSE(Xml().contains(Escritor.CSRT));

    // An id without a code, or a code without an id, writes neither.
    Escritor.CSRT.clear();
    // IdCSRT is still 1 at this point, so the missing tag is due to the empty code alone.
    Escritor.GerarXml();
    EXPECT_FALSE(Xml().contains(U("idCSRT")));
    Escritor.CSRT = U("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    // An id of 0 counts as no id. The code is back in place, so this time it is the hash that must
    // be missing.
    Escritor.IdCSRT = 0;
    Escritor.GerarXml();
    EXPECT_FALSE(Xml().contains(U("hashCSRT")));
}

}  // namespace NFeWGruposFinaisTestCasos
