// The INI form of an NF-e: reading small texts, writing, and the round trip
// of a rich document.
#include "NFeFixturas.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeConfiguracoes.h"
#include "ZIVoNFeIni.h"
#include "ZIVoNFeNotasFiscais.h"
#include "../dfe/DFeTeste.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "Formatacao.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// An NF-e component at 3.10 in homologation with the contingency form chosen,
// so that the defaults taken from the configuration show.
struct TNFeIniTeste : TNFeFixturasTeste {
    // Built anew for each test by SetUp; it owns the list of notes, so references taken from
    // Lista() stay usable only while it lives.
    std::unique_ptr<TZIVoNFe> Componente;
    void SetUp() override
    {
        // The override replaces the base version, so it has to call it; coming first, the clock
        // and the time zone mode are already fixed when the component is created.
        TNFeFixturasTeste::SetUp();
        Componente = std::make_unique<TZIVoNFe>();
        TConfiguracoesNFe& C = Componente->Configuracoes();
        C.Geral().SetModeloDF(moNFe);
        C.Geral().SetVersaoDF(ve310);
        C.Geral().SetFormaEmissao(teContingencia);
        C.WebServices().SetAmbiente(taHomologacao);
    }
    TNotasFiscais& Lista() { return Componente->NotasFiscais(); }
};

// One row of the reading table: the name goes into the failure trace, the text is taken as UTF-8,
// and the callback checks the document read from it.
struct TCasoLeitura {
    const char* Nome;
    const char* Texto;
    std::function<void(const TNFe&)> Confere;
};

// Each row is read into a note of its own, so no value passes from one case to the next. The
// callbacks return void because ASSERT_ macros need it; a failing ASSERT_ inside one leaves just
// that callback, and the loop goes on with the next case.
TEST_F(TNFeIniTeste, LeituraDeTextosPequenos)
{
    const QList<TCasoLeitura> Casos = {
        {"texto vazio", "",
         [](const TNFe& N) {
             // The model does not follow the configuration: SetUp chose moNFe, yet an empty text
             // gives 65. The version, environment and emission form below do match what SetUp
             // chose.
             EXPECT_EQ(N.Ide.modelo, 65);
             EXPECT_EQ(N.Ide.serie, 1);
             EXPECT_EQ(N.Ide.tpNF, tnSaida);
             EXPECT_DOUBLE_EQ(N.infNFe.Versao(), 3.10);
             EXPECT_EQ(N.Ide.tpAmb, taHomologacao);
             EXPECT_EQ(N.Ide.tpEmis, teContingencia);
             EXPECT_EQ(N.Ide.finNFe, fnNormal);
             EXPECT_EQ(N.Ide.verProc, "ZIVoNFe");
             EXPECT_EQ(N.Ide.NFref.Count(), 0);
             EXPECT_EQ(N.Det.Count(), 0);
             EXPECT_EQ(N.pag.Count(), 0);
             EXPECT_EQ(N.Emit.EnderEmit.cPais, 1058);
             EXPECT_EQ(N.Emit.EnderEmit.xPais, "BRASIL");
         }},
        {"ide sem Identificacao", "[ide]\nnNF=77\nnatOp=VENDA\n",
         [](const TNFe& N) {
             // With no [Identificacao] in the text, [ide] is taken in its place.
             EXPECT_EQ(N.Ide.nNF, 77);
             EXPECT_EQ(N.Ide.natOp, "VENDA");
         }},
        {"ide ignorado ao lado de Identificacao", "[Identificacao]\nnNF=5\n[ide]\nnNF=77\nnatOp=VENDA\n",
         [](const TNFe& N) {
             // The choice is made for the whole section, not key by key: natOp stands only in
             // [ide] and is not merged in.
             EXPECT_EQ(N.Ide.nNF, 5);
             EXPECT_EQ(N.Ide.natOp, "");
         }},
        {"Emissao vazia vence dEmi", "[Identificacao]\nEmissao=\ndEmi=10/05/2020 10:11:12\nSaida=01-02-2020\n",
         [](const TNFe& N) {
             // A key that is present but empty still wins over its alternative, so the filled dEmi
             // is not consulted and the date is zero. Saida shows that dashes are accepted as
             // separators: 01-02-2020 is 1 February at midnight.
             EXPECT_EQ(N.Ide.dEmi, TValorCampo::DataHoraZero());
             EXPECT_EQ(N.Ide.dSaiEnt, QDateTime(QDate(2020, 2, 1), QTime(0, 0)));
         }},
        {"referencias deduzidas e fim da sequencia",
         "[NFref001]\nIE=123\nCNPJ=111\nnNF=9\n[NFref002]\nCNPJ=222\nModelo=1\n[NFref003]\nrefCTe=X\n"
         "[NFref005]\nrefNFe=NAO\n",
         [](const TNFe& N) {
             // Without Tipo the kind follows from the keys present: IE makes a producer's
             // reference, CNPJ with Modelo a paper note, refCTe a CT-e. Number 004 is absent,
             // which ends the sequence, so 005 is not read and three remain.
             ASSERT_EQ(N.Ide.NFref.Count(), 3);
             EXPECT_EQ(N.Ide.NFref[0].RefNFP.IE, "123");
             EXPECT_EQ(N.Ide.NFref[0].RefNFP.CNPJCPF, "111");
             EXPECT_EQ(N.Ide.NFref[0].RefNFP.nNF, 9);
             EXPECT_EQ(N.Ide.NFref[1].RefNF.CNPJ, "222");
             EXPECT_EQ(N.Ide.NFref[1].RefNF.modelo, 1);
             EXPECT_EQ(N.Ide.NFref[2].refCTe, "X");
         }},
        {"NFref002 vazio encerra", "[NFref001]\nTipo=NFe\nrefNFe=K1\n[NFref002]\nnNF=1\n[NFref003]\nrefNFe=K3\n",
         [](const TNFe& N) {
             // A section that exists but holds none of the keys telling its kind also ends the
             // sequence: nNF alone in 002 stops the reading before the valid 003.
             ASSERT_EQ(N.Ide.NFref.Count(), 1);
             EXPECT_EQ(N.Ide.NFref[0].refNFe, "K1");
         }},
        {"Numero vazio ao lado de nro", "[Emitente]\nNumero=\nnro=12\nUF=SP\nCidadeCod=3550308\ncMunFG=1\n",
         [](const TNFe& N) {
             // As with the dates, the empty Numero hides nro=12.
             EXPECT_EQ(N.Emit.EnderEmit.nro, "");
             // No key gives cUF. The expected 35 agrees both with UF=SP and with the first two
             // digits of 3550308.
             EXPECT_EQ(N.Ide.cUF, 35);
             // The city code of the issuer prevails over the cMunFG=1 written in the same section.
             EXPECT_EQ(N.Ide.cMunFG, 3550308);
             EXPECT_EQ(N.Emit.EnderEmit.cMun, 3550308);
         }},
        {"decimais", "[Produto001]\ncProd=A\nqCom=1.234,56\nvProd=1234,56\nvDesc= 1234.56 \n",
         [](const TNFe& N) {
             ASSERT_EQ(N.Det.Count(), 1);
             // A decimal may use a comma or a point and have blanks around it, but no thousands
             // separator: 1.234,56 becomes zero without an error, while 1234,56 and " 1234.56 "
             // both give 1234.56.
             EXPECT_EQ(N.Det[0].Prod.qCom, Currency());
             EXPECT_EQ(N.Det[0].Prod.vProd, Currency::FromString("1234.56"));
             EXPECT_EQ(N.Det[0].Prod.vDesc, Currency::FromString("1234.56"));
             EXPECT_EQ(N.Det[0].Prod.uTrib, "");
         }},
        {"itens com os dois nomes e FIM em maiusculas",
         "[det001]\ncProd=A\n[Produto002]\ncProd=fim\nqCom=2\n[Produto003]\ncProd=\n[Produto004]\ncProd=FIM\n"
         "[Produto005]\ncProd=E\n",
         [](const TNFe& N) {
             // Either section name may be used for any number of the sequence. Only FIM in
             // capitals ends it: "fim" is an ordinary code, an empty cProd in 003 still makes an
             // item, and 005 after the FIM of 004 is not read.
             ASSERT_EQ(N.Det.Count(), 3);
             EXPECT_EQ(N.Det[0].Prod.cProd, "A");
             EXPECT_EQ(N.Det[1].Prod.cProd, "fim");
             // qTrib is missing from the text and takes the value of qCom.
             EXPECT_EQ(N.Det[1].Prod.qTrib, Currency::FromInt(2));
             EXPECT_EQ(N.Det[2].Prod.nItem, 3);
         }},
        {"troco so no segundo pagamento", "[pag001]\ntPag=01\nvPag=10\n[pag002]\ntPag=03\nvPag=5\nvTroco=2,5\n",
         [](const TNFe& N) {
             ASSERT_EQ(N.pag.Count(), 2);
             EXPECT_EQ(N.pag[1].tPag, fpCartaoCredito);
             // The change belongs to the whole payment group, and a later payment without the key
             // clears it: in the next case the 3 of pag001 is gone once pag002 has been read.
             EXPECT_EQ(N.pag.vTroco, Currency::FromString("2.5"));
         }},
        {"troco so no primeiro pagamento", "[pag001]\ntPag=01\nvTroco=3\n[pag002]\ntPag=03\n",
         [](const TNFe& N) { EXPECT_EQ(N.pag.vTroco, Currency()); }},
        {"volumes, lacres preferidos, compra e responsavel tecnico",
         "[Volume001]\nqVol=2\n[Lacre001001]\nnLacre=L1\n[lacres001001]\nnLacre=X1\n[vol002]\nQuantidade=3\n"
         "[Volume003]\nqVol=\n[Volume004]\nqVol=9\n[Compra]\nxPed=P9\n[ISSQNtot]\nvServ=7\n[Total]\n"
         "ValorServicos=8\nvNF=12\n",
         [](const TNFe& N) {
             // Volume001 and vol002 are read under either name; the empty qVol of 003 ends the
             // sequence, so the 9 of 004 never arrives.
             ASSERT_EQ(N.Transp.Vol.Count(), 2);
             ASSERT_EQ(N.Transp.Vol[0].Lacres.Count(), 1);
             // When both seal sections exist for the same number, lacres is used and Lacre is left
             // out; they are not added together.
             EXPECT_EQ(N.Transp.Vol[0].Lacres[0].nLacre, "X1");
             EXPECT_EQ(N.Transp.Vol[1].qVol, 3);
             EXPECT_EQ(N.compra.xPed, "P9");
             // ValorServicos in [Total] prevails over vServ=7 in [ISSQNtot].
             EXPECT_EQ(N.Total.ISSQNtot.vServ, Currency::FromInt(8));
             EXPECT_EQ(N.Total.ICMSTot.vNF, Currency::FromInt(12));
             EXPECT_EQ(N.infRespTec.CNPJ, "");
         }},
        {"impostos do item",
         "[Produto001]\ncProd=A\n[ICMS001]\nCST=\nCSOSN=102\n[PIS001]\nCST=77\nvPIS=5\n[COFINS001]\nCST=07\n"
         "ValorBase=1\nAliquota=2\nQuantidade=3\nValorAliquota=4\nValor=5\n[PISST001]\nQuantidade=6\n"
         "[ISSQN001]\nvBC=0\ncMunFG=x\n"
         "[Produto002]\ncProd=B\n[ICMS002]\nCST=60rep\n[IPI002]\nCST=99\nValor=4\n[COFINSST002]\nvBC=2\n",
         [](const TNFe& N) {
             ASSERT_EQ(N.Det.Count(), 2);
             const TImposto& I = N.Det[0].Imposto;
             // An empty CST falls to cst00 and does not disturb the CSOSN read beside it.
             EXPECT_EQ(I.ICMS.CST, cst00);
             EXPECT_EQ(I.ICMS.CSOSN, csosn102);
             // A code outside the table does not raise: 77 comes back as pis01, and the vPIS of 5
             // is not kept.
             EXPECT_EQ(I.PIS.CST, pis01);
             EXPECT_EQ(I.PIS.vPIS, Currency());
             EXPECT_EQ(I.COFINS.CST, cof07);
             // The five numbers are kept although CST 07 is given with both a rate and a quantity;
             // the reader does not filter them by CST.
             EXPECT_EQ(I.COFINS.vBC, Currency::FromInt(1));
             EXPECT_EQ(I.COFINS.pCOFINS, Currency::FromInt(2));
             EXPECT_EQ(I.COFINS.qBCProd, Currency::FromInt(3));
             EXPECT_EQ(I.COFINS.vAliqProd, Currency::FromInt(4));
             EXPECT_EQ(I.COFINS.vCOFINS, Currency::FromInt(5));
             EXPECT_EQ(I.PISST.qBCProd, Currency::FromInt(6));
             // With a zero vBC the ISSQN section is passed over, so cMunFG=x is not converted and
             // raises nothing. With vBC=1 a bad cMunFG throws, as
             // FalhaDeLeituraDeixaAListaComoEstava checks.
             EXPECT_EQ(I.ISSQN.cMunFG, 0);
             const TImposto& J = N.Det[1].Imposto;
             // The suffix tells the variant apart: "60rep" is cstRep60, not cst60.
             EXPECT_EQ(J.ICMS.CST, cstRep60);
             EXPECT_EQ(J.IPI.CST, ipi99);
             EXPECT_EQ(J.IPI.vIPI, Currency::FromInt(4));
             EXPECT_EQ(J.COFINSST.vBC, Currency::FromInt(2));
         }},
        {"combustivel de codigo 0 com os seus companheiros",
         "[Produto001]\ncProd=A\n[comb001]\ncProdANP=0\nUFCons=SP\n[CIDE001]\nvCIDE=2\n[encerrante001]\nnBico=3\n"
         "[ICMSComb001]\nvICMS=4\n[Produto002]\ncProd=B\n[CIDE002]\nvCIDE=9\n",
         [](const TNFe& N) {
             // The presence of cProdANP opens the fuel group, even with the value 0, and with it
             // CIDE, encerrante and ICMSComb of the same number. Item 2 has no comb section, so
             // its CIDE002 is ignored.
             ASSERT_EQ(N.Det.Count(), 2);
             const TComb& C = N.Det[0].Prod.comb;
             EXPECT_EQ(C.UFcons, "SP");
             EXPECT_EQ(C.CIDE.vCIDE, Currency::FromInt(2));
             EXPECT_EQ(C.encerrante.nBico, 3);
             EXPECT_EQ(C.ICMS.vICMS, Currency::FromInt(4));
             EXPECT_EQ(N.Det[1].Prod.comb.CIDE.vCIDE, Currency());
         }},
        {"escape hexadecimal numa linha", "[Identificacao]\\x0D\\x0AnNF=42\\x0AnatOp=A\\x3DB",
         [](const TNFe& N) {
             // The text holds a literal backslash, x and two digits. These must be decoded before
             // the text is split into lines, or the whole would be a single section line; the
             // value keeps its own equals sign.
             EXPECT_EQ(N.Ide.nNF, 42);
             EXPECT_EQ(N.Ide.natOp, "A=B");
         }},
    };
    for (const auto& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        NotaFiscal& Nota = Lista().Add();
        ASSERT_TRUE(Nota.LerArqIni(QString::fromUtf8(Caso.Texto)));
        Caso.Confere(Nota.NFe());
    }
}

// Reading adds to a document that already has data: items are appended, and fields whose sections
// are absent from the text keep their values.
TEST_F(TNFeIniTeste, ItensAcrescentadosAosQueExistem)
{
    NotaFiscal& Nota = Lista().Add();
    Nota.NFe().Det.New().Prod.cProd = QStringLiteral("JA");
    Nota.NFe().Det[0].Prod.nItem = 1;
    Nota.NFe().infRespTec.CNPJ = QStringLiteral("99");
    Nota.NFe().Emit.EnderEmit.xCpl = QStringLiteral("SALA 1");
    Nota.LerArqIni(QStringLiteral("[Produto001]\ncProd=N1\ndescricao=A\\x80\n[Produto002]\ncProd=N2\n"));
    EXPECT_EQ(Nota.NFe().infRespTec.CNPJ, "99");
    EXPECT_EQ(Nota.NFe().Emit.EnderEmit.xCpl, "SALA 1");
    // The escape \x80 is taken as a Windows-1252 byte, where 80 is the euro sign, and not as the
    // code point U+0080.
    EXPECT_EQ(Nota.NFe().Det[1].Prod.xProd, QStringLiteral("A\u20AC"));
    ASSERT_EQ(Nota.NFe().Det.Count(), 3);
    // nItem comes from the number of the section, not from the position in the list: Produto001
    // lands at index 1 yet is item 1, the same number as the item already there.
    EXPECT_EQ(Nota.NFe().Det[1].Prod.nItem, 1);
    EXPECT_EQ(Nota.NFe().Det[2].Prod.cProd, "N2");
}

TEST_F(TNFeIniTeste, FalhaDeLeituraDeixaAListaComoEstava)
{
    Lista().Add();
    // Each text has one value that cannot be converted: a date, an impossible day such as 31/02,
    // or a whole number with a fraction or a letter. Other keys, such as nLote or vBC=1, are there
    // so that the section is really read. Unlike badly formed decimals, these raise.
    for (const char* Texto : {"[Identificacao]\ndEmi=abc\n", "[Avulsa]\nCNPJ=1\ndPag=31/02/2020\n",
                              "[Volume001]\nqVol=2.5\n", "[forDia001]\ndia=1a\n",
                              "[Produto001]\ncProd=A\n[ISSQN001]\nvBC=1\ncMunFG=12a\n",
                              "[Produto001]\ncProd=A\n[Rastro001001]\nnLote=7\ndFab=ontem\n",
                              "[Produto001]\ncProd=A\n[DI001001]\nnDi=1\n[LADI001001001]\nnAdicao=1,5\n"}) {
        SCOPED_TRACE(Texto);
        EXPECT_THROW(Lista().LoadFromIni(QString::fromUtf8(Texto)), EConvertError);
        // The count stays at the one note added above, so a failed load leaves no half-read note
        // behind.
        EXPECT_EQ(Lista().Count(), 1);
    }
}

TEST_F(TNFeIniTeste, ArquivoDeUmaLinha)
{
    QTemporaryDir Pasta;
    const QString Nome = Pasta.filePath(QStringLiteral("nota.ini"));
    QFile Arq(Nome);
    ASSERT_TRUE(Arq.open(QIODevice::WriteOnly));
    Arq.write("[Identificacao]\r\nnNF=314\r\n");
    // Closing flushes the buffered bytes, so the load by name below finds the complete file.
    Arq.close();
    // LoadFromIni takes either a file name, as here, or the INI text itself, as in the other
    // tests.
    EXPECT_TRUE(Lista().LoadFromIni(Nome));
    EXPECT_EQ(Lista()[0].NFe().Ide.nNF, 314);
}

TEST_F(TNFeIniTeste, EscritorRecusaChaveInvalida)
{
    NotaFiscal& Nota = Lista().Add();
    NFeFixturas::RegimeNormal(Nota.NFe());
    // An empty ID, one that is too short, and a full key whose last digit, the check digit, is
    // replaced by 0. The third is invalid only while the fixture's real check digit is not 0; keep
    // that in mind when changing the fixture's key fields.
    for (const QString& Id : {QString(), QStringLiteral("NFe123"), QStringLiteral("NFe") + NFeFixturas::Chave(Nota.NFe()).left(43) + "0"}) {
        SCOPED_TRACE(Id.toStdString());
        Nota.NFe().infNFe.ID = Id;
        EXPECT_EQ(ErroDe([&] { Nota.GerarNFeIni(); }), "NFe Inconsistente para gerar INI. Chave Inválida.");
    }
}

TEST_F(TNFeIniTeste, IdaEVoltaDeUmaNFeRica)
{
    // Nota and N are still used after LoadFromIni has added a second note, so the test relies on
    // the list not moving the notes it holds.
    NotaFiscal& Nota = Lista().Add();
    TNFe& N = Nota.NFe();
    NFeFixturas::RegimeNormal(N);
    // What the fixture leaves out: the other kinds of reference, a batch, payments with change.
    N.Ide.NFref.New().RefNF.CNPJ = QStringLiteral("11222333000181");
    N.Ide.NFref[N.Ide.NFref.Count() - 1].RefNF.modelo = 1;
    TNFrefCollectionItem& Produtor = N.Ide.NFref.New();
    Produtor.RefNFP.CNPJCPF = QStringLiteral("12345678909");
    Produtor.RefNFP.IE = QStringLiteral("ISENTO");
    Produtor.RefNFP.modelo = QStringLiteral("04");
    N.Ide.NFref.New().refCTe = QStringLiteral("35190511222333000181570010000000011000000010");
    TRastroCollectionItem& Lote = N.Det[0].Prod.rastro.New();
    Lote.nLote = QStringLiteral("LOTE 7");
    Lote.qLote = Currency::FromString("1.5");
    // The time of 08:30 here and midnight in dVal exercise the two date forms checked below: the
    // time is written only when there is one.
    Lote.dFab = QDateTime(QDate(2019, 1, 2), QTime(8, 30));
    Lote.dVal = QDateTime(QDate(2020, 1, 2), QTime(0, 0));
    N.pag.New().vPag = Currency::FromInt(50);
    TpagCollectionItem& Cartao = N.pag.New();
    Cartao.tPag = fpCartaoCredito;
    Cartao.vPag = Currency::FromString("60.25");
    Cartao.CNPJ = QStringLiteral("11222333000181");
    Cartao.cAut = QStringLiteral("A1");
    // The change is written with the last payment, where the reader needs it, since a later
    // payment without it would clear it.
    N.pag.vTroco = Currency::FromString("0.25");
    // A base is needed for the COFINSST section to be written at all.
    N.Det[1].Imposto.COFINSST.vBC = Currency::FromInt(3);
    // Comes before the INI because GerarNFeIni refuses a document without a valid key, and the XML
    // writer is what builds the key.
    Nota.GerarXML();
    // Line breaks of all three kinds and a false section header inside a description. Written as
    // they are, they would open another [Produto002] in the text; the writer has to turn them into
    // blanks.
    Nota.NFe().Det[0].Prod.xProd += QStringLiteral("\r\n[Produto002]\r\ncProd=X\nY\rZ");
    const QString Texto = Nota.GerarNFeIni();
    EXPECT_TRUE(Texto.endsWith("\r\n"));
    EXPECT_FALSE(Texto.contains("\r\n\r\n"));
    // Finds a line feed with no carriage return before it; together with the two checks above,
    // each line ends in CR LF and none is blank.
    EXPECT_FALSE(Texto.contains(QRegularExpression("(^|[^\r])\n")));
    EXPECT_TRUE(Texto.contains("[Identificacao]\r\ncUF=35\r\nCodigo="));
    // Compares two truths: the text shows 30/12/1899, the zero date, exactly when the document has
    // no issue date.
    EXPECT_TRUE(Texto.contains("\r\ndEmi=30/12/1899") == EhDataHoraZero(Nota.NFe().Ide.dEmi));

    ASSERT_TRUE(Lista().LoadFromIni(Texto));
    NotaFiscal& Lida = Lista()[1];
    EXPECT_EQ(Lida.NFe().Det.Count(), Nota.NFe().Det.Count());
    // Captures the section name without its number, so Produto001 and Produto002 count once. The
    // false header in the description matches too but adds no new name. The sort is
    // case-sensitive, which puts cana after Volume.
    const QRegularExpression Secao(QStringLiteral("\\[([A-Za-z]+)[0-9]*\\]"));
    QStringList Secoes;
    for (auto It = Secao.globalMatch(Texto); It.hasNext();)
        Secoes << It.next().captured(1);
    Secoes.removeDuplicates();
    Secoes.sort();
    EXPECT_EQ(Secoes.join(QLatin1Char(' ')).toStdString(),
              "Arma CIDE COFINS COFINSST Combustivel Compra DI DadosAdicionais Destinatario Duplicata Emitente "
              "Entrega Exporta Fatura ICMS ICMSComb ICMSUFDEST II IPI ISSQN ISSQNtot Identificacao InfAdic LADI "
              "Lacre Medicamento NFRef NVE ObsFisco PIS PISST Produto Rastro Reboque Retirada Total Transportador "
              "Veiculo Volume cana deduc detExport encerrante forDia impostoDevol infNFe pag procNFe procRef retTrib");
    EXPECT_TRUE(Texto.contains(QStringLiteral("[pag002]\r\ntPag=03\r\nvPag=60,25\r\n")));
    EXPECT_TRUE(Texto.contains(QStringLiteral("cAut=A1\r\nvTroco=0,25\r\n")));
    EXPECT_TRUE(Texto.contains(QStringLiteral("dFab=02/01/2019 08:30:00\r\ndVal=02/01/2020\r\n")));
    EXPECT_EQ(Lida.NFe().infNFe.ID, Nota.NFe().infNFe.ID);
    // The coupon reference's model is written under a name the reader does not take.
    QString SemModelo = Texto;
    SemModelo.replace(QStringLiteral("\r\nmodelo=2D\r\n"), QStringLiteral("\r\nmodelo=\r\n"));
    // Guards the replacement: if the text no longer held modelo=2D, the comparison below would be
    // testing something else.
    EXPECT_NE(SemModelo, Texto);
    // Medicines below layout 4 are written with their batch and read back only by their ANVISA code.
    const qsizetype Med = SemModelo.indexOf(QStringLiteral("[Medicamento005001]"));
    ASSERT_GE(Med, 0);
    // Cuts from the opening bracket of the section up to the next one. Number 005001 is the first
    // medicine of item 5, the Det[4] cleared further down.
    SemModelo.remove(Med, SemModelo.indexOf(QLatin1Char('['), Med + 1) - Med);
    // Writing the document that was read must give the same text again, apart from the two
    // adjustments above.
    EXPECT_EQ(Lida.GerarNFeIni().toStdString(), SemModelo.toStdString());

    // The XML of the document read back is the original's but for what the form does not carry.
    N.Ide.NFref[1].RefECF.modelo = ECFModRefVazio;
    N.Det[4].Prod.med.Clear();
    N.autXML.Clear();
    N.infRespTec = TinfRespTec();
    // The casts to the common base give the braces a single element type; the pointers lead into
    // N, so the original itself is changed.
    for (TLocalNFe* Local : {static_cast<TLocalNFe*>(&N.Retirada), static_cast<TLocalNFe*>(&N.Entrega)}) {
        Local->cPais = 1058;  // not written, read with their defaults
        Local->xPais = QStringLiteral("BRASIL");
    }
    for (int i = 0; i < N.Det.Count(); ++i) {
        TImposto& I = N.Det[i].Imposto;
        // These variants come back from the INI as the plain code, for example cstPart10 as cst10.
        // A CST that is not in the map is its own default and stays as it is.
        const QMap<TpcnCSTIcms, TpcnCSTIcms> Simples = {
            {cstPart10, cst10}, {cstPart90, cst90}, {cstRep41, cst41}, {cstRep60, cst60}, {cstICMSOutraUF, cst90}};
        I.ICMS.CST = Simples.value(I.ICMS.CST, I.ICMS.CST);
        if (I.COFINSST.vBC <= Currency())  // written only with a base
            I.COFINSST = TCOFINSST();
        if (I.PISST.vBc <= Currency())
            I.PISST = TPISST();
    }
    // The pair \r\n comes first in the pattern so that it becomes one blank, as in the written
    // INI, and not two.
    N.Det[0].Prod.xProd.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral(" "));
    EXPECT_EQ(Lida.GerarXML().toStdString(), Nota.GerarXML().toStdString());
}

}  // namespace
