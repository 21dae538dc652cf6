/*
 * Checks the XML text of the groups that describe the parties of an NF-e: issuer, recipient,
 * avulsa, pickup, delivery and autXML. A test changes fields of the fixture's NFe, has Grupo run
 * one writer method of TNFeWExposto and compares the returned text, then looks at Alertas(). The
 * alert list is expected to hold the messages of the latest Grupo call alone, so it has to be read
 * before the next call. Document and options live on within a test, so later steps build on what
 * earlier ones set.
 */
#include "NFeWTeste.h"

namespace {
// The expected alerts hold accented letters, so the literals are read as UTF-8; fromLatin1 would
// turn the two bytes of one "ç" into two characters and the comparison would fail.
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// Compared as an exact string, so tag order and leading zeros count: nro stays 007 and CEP stays
// 01001000. One text serves all five cases below, so emit must not vary with their version or
// model.
const char* EmitEsperado =
    "<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA TESTE LTDA</xNome><xFant>LOJA</xFant><enderEmit>"
    "<xLgr>RUA DAS FLORES</xLgr><nro>007</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
    "<UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit>"
    "<IE>110042490114</IE><CRT>1</CRT></emit>";
// Takes the place of %1 in the expected dest texts, so the cases differ just in what stands around
// the address.
const char* EnderDestEsperado =
    "<enderDest><xLgr>AV BRASIL</xLgr><nro>1000</nro><xBairro>JARDIM</xBairro><cMun>3509502</cMun>"
    "<xMun>CAMPINAS</xMun><UF>SP</UF><CEP>13010000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>";
}  // namespace

TEST_F(TNFeWTeste, EmitEDestPorVersaoEModelo)
{
    const struct {
        double Versao;
        int Modelo;
        const char* Dest;
    } Casos[] = {
        {4.00, 55, "<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome>%1<indIEDest>9</indIEDest></dest>"},
        {3.10, 55, "<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome>%1<indIEDest>9</indIEDest></dest>"},
        // Before 3.10 no indIEDest, the recipient counts as a taxpayer: an empty IE.
        {2.00, 55, "<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome>%1<IE/></dest>"},
        {4.00, 65, "<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome>%1<indIEDest>9</indIEDest></dest>"},
        {3.10, 65, "<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome>%1<indIEDest>9</indIEDest></dest>"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, c.Modelo);
        // Set in each round because writing dest can change it: the 2.00 case leaves
        // inContribuinte behind, as the last check of the loop shows.
        NFe.Dest.indIEDest = inNaoContribuinte;
        EXPECT_EQ(Grupo(&TNFeWExposto::GerarEmit), U(EmitEsperado)) << c.Versao << ' ' << c.Modelo;
        EXPECT_EQ(Grupo(&TNFeWExposto::GerarDest), U(c.Dest).arg(U(EnderDestEsperado))) << c.Versao << ' ' << c.Modelo;
        EXPECT_EQ(Alertas(), QStringList()) << c.Versao << ' ' << c.Modelo;
        // GerarDest stores the indicator it settled on in the document. At 2.00 the value set
        // above turns into inContribuinte, from 3.10 on it stays; writing the same document again
        // at a newer version would start from the changed value.
        EXPECT_EQ(NFe.Dest.indIEDest, c.Versao < 3.10 ? inContribuinte : inNaoContribuinte);
    }

    // An NFC-e recipient without street has no enderDest; in homologation the name is the fixed one.
    Documento(4.00, 65);
    // The rest of the address stays filled, so the missing street alone is what drops the group.
    NFe.Dest.EnderDest.xLgr.clear();
    NFe.Ide.tpAmb = taHomologacao;
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarDest),
              U("<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
                "<indIEDest>9</indIEDest></dest>"));
}

TEST_F(TNFeWTeste, DestEstrangeiroEPaisZero)
{
    // A foreign recipient of an NF-e at 4.00 without id: empty idEstrangeiro, the foreign municipality.
    NFe.Dest.EnderDest.cPais = 2496;
    NFe.Dest.EnderDest.xPais = QStringLiteral("ESTADOS UNIDOS");
    // The document still holds a CPF and Campinas in SP. The country code differs from 1058, so
    // the writer puts idEstrangeiro, 9999999, EXTERIOR and EX in their place, while street,
    // district and CEP pass through.
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarDest),
              U("<dest><idEstrangeiro/><xNome>CLIENTE</xNome><enderDest><xLgr>AV BRASIL</xLgr><nro>1000</nro>"
                "<xBairro>JARDIM</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>13010000</CEP>"
                "<cPais>2496</cPais><xPais>ESTADOS UNIDOS</xPais></enderDest><indIEDest>9</indIEDest></dest>"));
    EXPECT_EQ(Alertas(), QStringList());

    // A country left at 0 is Brazil: identified by CPF and written with its own municipality.
    NFe.Dest.EnderDest.cPais = 0;
    // With code 0 and no name, neither cPais nor xPais is written. The text below also shows that
    // the foreign values were used for the output only: 3509502 and CAMPINAS come back without
    // being set again.
    NFe.Dest.EnderDest.xPais.clear();
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarDest),
              U("<dest><CPF>12345678909</CPF><xNome>CLIENTE</xNome><enderDest><xLgr>AV BRASIL</xLgr><nro>1000</nro>"
                "<xBairro>JARDIM</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun><UF>SP</UF><CEP>13010000</CEP>"
                "</enderDest><indIEDest>9</indIEDest></dest>"));
    EXPECT_EQ(Alertas(), QStringList());
}

TEST_F(TNFeWTeste, DestInscricaoEstadual)
{
    // inIsento drops a filled IE at 4.00 but not at 2.00, where the indicator does not exist. An
    // IE of blanks counts as empty: model 55 with inContribuinte still writes the empty tag, model
    // 65 leaves it out.
    const struct {
        double Versao;
        int Modelo;
        TpcnindIEDest Indicador;
        const char* IE;
        const char* Escrito;  // the text after indIEDest (or after enderDest before 3.10)
    } Casos[] = {
        {4.00, 55, inContribuinte, "110.042.490.114", "<IE>110042490114</IE></dest>"},
        {4.00, 55, inContribuinte, "ISENTO", "<IE>ISENTO</IE></dest>"},
        {4.00, 55, inIsento, "110042490114", "</dest>"},
        {4.00, 55, inNaoContribuinte, "", "</dest>"},
        {4.00, 65, inContribuinte, "   ", "</dest>"},
        {4.00, 55, inContribuinte, "   ", "<IE/></dest>"},
        {3.10, 55, inIsento, "", "</dest>"},
        {2.00, 55, inIsento, "110042490114", "<IE>110042490114</IE></dest>"},
    };
    for (const auto& c : Casos) {
        Documento(c.Versao, c.Modelo);
        NFe.Dest.indIEDest = c.Indicador;
        NFe.Dest.IE = QString::fromLatin1(c.IE);
        const QString Xml = Grupo(&TNFeWExposto::GerarDest);
        // Both closing tags are 12 characters long, hence the same offset. If the tag were
        // missing, indexOf would give -1 and the text from position 11 on would not match any
        // expected ending, so the case fails instead of passing by chance.
        const QString Depois = c.Versao >= 3.10 ? Xml.mid(Xml.indexOf(QStringLiteral("</indIEDest>")) + 12)
                                                : Xml.mid(Xml.indexOf(QStringLiteral("</enderDest>")) + 12);
        EXPECT_EQ(Depois, QString::fromLatin1(c.Escrito)) << c.Versao << ' ' << c.IE;
    }

    // With the check on, an IE of another state is refused.
    Documento(4.00, 55);
    // The indicator has to be one that lets the IE through; inIsento would leave it out at 4.00,
    // as the table shows. The recipient's address is in SP, so the number is measured against that
    // state.
    NFe.Dest.indIEDest = inContribuinte;
    NFe.Dest.IE = QStringLiteral("0623079040081");  // Minas Gerais
    Escritor.Opcoes.ValidarInscricoes = true;
    Grupo(&TNFeWExposto::GerarDest);
    EXPECT_EQ(Alertas(), QStringList{U("E17|IE|Inscrição Estadual|Conteúdo inválido")});
}

TEST_F(TNFeWTeste, EmitInscricaoEPais)
{
    // The exempt word only in capitals; "isento" is no number: an empty mandatory IE.
    NFe.Emit.IE = QStringLiteral("isento");
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarEmit).contains(QStringLiteral("</enderEmit><IE/><CRT>")));
    EXPECT_EQ(Alertas(), QStringList());
    NFe.Emit.IE = QStringLiteral("ISENTO");
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarEmit).contains(QStringLiteral("</enderEmit><IE>ISENTO</IE><CRT>")));

    // The issuer's country is always Brazil's code.
    NFe.Emit.EnderEmit.cPais = 2496;
    // Unlike the recipient's, a foreign country code here does not switch the address to EX and
    // EXTERIOR; the code is simply replaced by 1058.
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarEmit).contains(QStringLiteral("<UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais>")));

    // From here on the same kind of content raises alerts: the empty IE that passed silently above
    // is now reported as missing.
    Escritor.Opcoes.ValidarInscricoes = true;
    NFe.Emit.IE.clear();
    Grupo(&TNFeWExposto::GerarEmit);
    EXPECT_EQ(Alertas(), QStringList{U("C17|IE|Inscrição Estadual|Nenhum valor informado")});
    // Differs from the valid 110042490114 in the last digit only, so the length is right and the
    // check digit is what fails.
    NFe.Emit.IE = QStringLiteral("110042490115");
    Grupo(&TNFeWExposto::GerarEmit);
    EXPECT_EQ(Alertas(), QStringList{U("C17|IE|Inscrição Estadual|Conteúdo inválido")});
    // The IE is still the invalid one; with this procEmi the issuer's number is not checked, so
    // the alert disappears.
    NFe.Ide.procEmi = peAvulsaFisco;
    Grupo(&TNFeWExposto::GerarEmit);
    EXPECT_EQ(Alertas(), QStringList());
}

TEST_F(TNFeWTeste, NormatizarMunicipios)
{
    NFe.Emit.EnderEmit.cMun = 0;
    NFe.Emit.EnderEmit.xMun = U("São Paulo");
    // The path is set before the first call, so the option alone makes the difference between the
    // two halves. QStringLiteral needs the macro to expand to a string literal.
    Escritor.Opcoes.PathArquivoMunicipios = QStringLiteral(PDV_MUNICIPIOS_DFE);

    // Off: the code stays 0 and is refused.
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarEmit).contains(QStringLiteral("<cMun>0</cMun><xMun>Sao Paulo</xMun>")));
    EXPECT_EQ(Alertas(), QStringList{U("C10|cMun|Código do Município|Conteúdo inválido")});

    // On: the code from the name, and the name from the code.
    Escritor.Opcoes.NormatizarMunicipios = true;
    // The lookup fills in the code only; the name is still the document's own, with its accent
    // removed and its case kept.
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarEmit).contains(QStringLiteral("<cMun>3550308</cMun><xMun>Sao Paulo</xMun>")));
    EXPECT_EQ(Alertas(), QStringList());
    // The opposite direction: without a name, the code 3549904 supplies it.
    NFe.Dest.EnderDest.xMun.clear();
    NFe.Dest.EnderDest.cMun = 3549904;
    EXPECT_TRUE(Grupo(&TNFeWExposto::GerarDest)
                    .contains(QStringLiteral("<cMun>3549904</cMun><xMun>SAO JOSE DOS CAMPOS</xMun>")));
    EXPECT_EQ(NFe.Emit.EnderEmit.cMun, 0) << "the document is not changed";
}

TEST_F(TNFeWTeste, AvulsaRetiradaEntregaEAutXML)
{
    NFe.Avulsa.CNPJ = QStringLiteral("11222333000181");
    NFe.Avulsa.xOrgao = QStringLiteral("SEFAZ");
    NFe.Avulsa.matr = QStringLiteral("123");
    NFe.Avulsa.xAgente = QStringLiteral("AGENTE");
    NFe.Avulsa.UF = QStringLiteral("SP");
    // Time is dropped from dEmi, and vDAR 10.5 is written with two decimals as 10.50.
    NFe.Avulsa.dEmi = QDateTime(QDate(2018, 5, 9), QTime(0, 0));
    NFe.Avulsa.vDAR = Currency::FromString(QStringLiteral("10.5"));
    NFe.Avulsa.repEmi = QStringLiteral("CENTRAL");
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarAvulsa),
              QStringLiteral("<avulsa><CNPJ>11222333000181</CNPJ><xOrgao>SEFAZ</xOrgao><matr>123</matr>"
                             "<xAgente>AGENTE</xAgente><UF>SP</UF><dEmi>2018-05-09</dEmi><vDAR>10.50</vDAR>"
                             "<repEmi>CENTRAL</repEmi></avulsa>"));

    // The pickup place is normalised with the issuer's country; the delivery place as it stands.
    for (TLocalNFe* Local : std::initializer_list<TLocalNFe*>{&NFe.Retirada, &NFe.Entrega}) {
        // Nine digits are too few for a CPF. The number is still written unchanged in the CPF tag,
        // and the alert reports it.
        Local->CNPJCPF = QStringLiteral("123456789");
        Local->xLgr = QStringLiteral("RUA B");
        Local->nro = QStringLiteral("SN");
        Local->xBairro = QStringLiteral("VILA");
        Local->cMun = 0;
        Local->xMun = QStringLiteral("SAO PEDRO");
        Local->UF = QStringLiteral("SP");
        Local->IE = QStringLiteral("ISENTO");
    }
    // On for both calls below, yet only the pickup place gets its code from the name, 3550407; the
    // delivery place keeps 0 and is reported.
    Escritor.Opcoes.NormatizarMunicipios = true;
    Escritor.Opcoes.PathArquivoMunicipios = QStringLiteral(PDV_MUNICIPIOS_DFE);
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarRetirada),
              QStringLiteral("<retirada><CPF>123456789</CPF><xLgr>RUA B</xLgr><nro>SN</nro><xBairro>VILA</xBairro>"
                             "<cMun>3550407</cMun><xMun>SAO PEDRO</xMun><UF>SP</UF><IE>ISENTO</IE></retirada>"));
    EXPECT_TRUE(Alertas().contains(U("F02-F02a|CNPJ-CPF|CNPJ/CPF|Conteúdo inválido"))) << "no zeros filled";
    EXPECT_EQ(Grupo(&TNFeWExposto::GerarEntrega),
              QStringLiteral("<entrega><CPF>123456789</CPF><xLgr>RUA B</xLgr><nro>SN</nro><xBairro>VILA</xBairro>"
                             "<cMun>0</cMun><xMun>SAO PEDRO</xMun><UF>SP</UF><IE>ISENTO</IE></entrega>"));
    EXPECT_TRUE(Alertas().contains(U("G07|cMun|Código do Município|Conteúdo inválido")));

    // One more than the maximum of 10. The limit cuts nothing off: all 11 elements are written and
    // a single alert tells of the excess.
    for (int i = 0; i < 11; ++i)
        NFe.autXML.New().CNPJCPF = QStringLiteral("12345678909");
    const QString Autorizados = Grupo(&TNFeWExposto::GerarautXML);
    EXPECT_EQ(Autorizados.count(QStringLiteral("<autXML><CPF>12345678909</CPF></autXML>")), 11);
    EXPECT_EQ(Alertas(),
              QStringList{U("G50|autXML||Número de ocorrências maior que o máximo permitido - Máximo 10")});
}
