/*
 * Checks the in-memory model of the document: the values a new object starts with, how its lists
 * own their items, and how a deep copy behaves. The model classes keep a count of their live
 * objects, and the list and copy tests read those counts to tell a copied item from a shared one
 * and a freed item from a leaked one. The copy test expects the total to be zero when it starts,
 * so an object left alive by an earlier test in the same process makes it stop at once. The
 * default values are turned into text first, so that enums, numbers, amounts and strings fit in
 * one table.
 */
#include "Exception.h"
#include "NFe.h"

#include <QStringList>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include <gtest/gtest.h>

namespace {
// The classes whose live objects are counted, with a name for the messages.
template <class... T>
QStringList ClassesVivas()
{
    // The fold expression below runs once per class in the pack. Both branches of the conditional
    // have type void, append on one side and void() on the other, so that the expression compiles.
    // A class with no live object adds nothing, and an empty list therefore means that the listed
    // classes have all been freed. The text comes from typeid, so the exact spelling of the name
    // depends on the compiler.
    QStringList Vivas;
    ((T::Instancias() != 0 ? Vivas.append(QString::fromLatin1(typeid(T).name()) + u'=' +
                                          QString::number(T::Instancias()))
                           : void()),
     ...);
    return Vivas;
}

// The list is written by hand. A counted class that is not added here will not be named in the
// failure messages of the copy test.
QStringList TodasAsClassesVivas()
{
    return ClassesVivas<TNFe, TInfNFe, TinfNFeSupl, TIde, TNFrefCollectionItem, TNFrefCollection, TRefNF, TRefNFP,
                        TRefECF, TEmit, TenderEmit, TenderDest, TAvulsa, TDest, TRetirada, TEntrega,
                        TautXMLCollectionItem, TautXMLCollection, TDetCollectionItem, TDetCollection, TProd,
                        TNVECollectionItem, TNVECollection, TDICollectionItem, TDICollection, TAdiCollectionItem,
                        TAdiCollection, TdetExportCollectionItem, TdetExportCollection, TRastroCollectionItem,
                        TRastroCollection, TveicProd, TmedCollectionItem, TmedCollection, TarmaCollectionItem,
                        TarmaCollection, TComb, TCIDE, TICMSComb, TICMSInter, TICMSCons, Tencerrante, TImposto,
                        TICMS, TIPI, TII, TPIS, TPISST, TCOFINS, TCOFINSST, TISSQN, TICMSUFDest, TTotal, TICMSTot,
                        TISSQNtot, TretTrib, TTransp, TTransporta, TretTransp, TveicTransp, TreboqueCollectionItem,
                        TreboqueCollection, TVolCollectionItem, TVolCollection, TLacresCollectionItem,
                        TLacresCollection, TCobr, TFat, TDupCollectionItem, TDupCollection, TpagCollectionItem,
                        TpagCollection, TInfAdic, TobsContCollectionItem, TobsContCollection,
                        TobsFiscoCollectionItem, TobsFiscoCollection, TprocRefCollectionItem, TprocRefCollection,
                        TExporta, TCompra, TCana, TForDiaCollectionItem, TForDiaCollection, TDeducCollectionItem,
                        TDeducCollection, TinfRespTec, TSignature, TProcNFe>();
}

// The constraint keeps this template away from double, Currency and string literals, which have
// their own overloads below. Without it the template would be an exact match for a literal's
// pointer and would try to cast it to a number. An enum is compared by its numeric value, so a
// failure prints numbers and not the names of the enumerators.
template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
QString N(T Valor)
{
    return QString::number(qint64(Valor));
}
// The default format drops trailing zeros, so 2.0 becomes "2". The same holds for an amount of
// zero, which must print as "0" to match N(0) in the table.
QString N(double Valor) { return QString::number(Valor); }
QString N(Currency Valor) { return Valor.ToString(); }
QString N(const char* Valor) { return QString::fromUtf8(Valor); }
}  // namespace

TEST(ModeloNFe, CriacaoEPadroes)
{
    TNFe NFe;
    // New appends an item and returns a reference to it. The items are created first because the
    // defaults of list members can only be read from an existing item.
    TDetCollectionItem& Item = NFe.Det.New();
    TpagCollectionItem& Pagamento = NFe.pag.New();
    TNFrefCollectionItem& Referencia = NFe.Ide.NFref.New();
    TVolCollectionItem& Volume = NFe.Transp.Vol.New();
    const TImposto& Imposto = Item.Imposto;

    // Both sides are held as text, so one array can carry fields of unrelated types, and Nome
    // tells which field failed.
    struct TCaso {
        const char* Nome;
        QString Lido;
        QString Esperado;
    };
    // The values are read while this array is being built, before the version is changed further
    // down. The payment count is 1 and not 0 because of the item added above, while lists that
    // nobody touched must be empty.
    const TCaso Casos[] = {
        {"infNFe.Versao", N(NFe.infNFe.Versao()), N(2.0)},
        {"infNFe.VersaoStr", NFe.infNFe.VersaoStr(), N("versao=\"2.00\"")},
        {"Ide.indPag", N(NFe.Ide.indPag), N(ipVista)},
        {"Ide.tpNF", N(NFe.Ide.tpNF), N(tnEntrada)},
        {"Ide.tpAmb", N(NFe.Ide.tpAmb), N(taProducao)},
        {"Ide.procEmi", N(NFe.Ide.procEmi), N(peAplicativoContribuinte)},
        {"Ide.dEmi vazia", N(TValorCampo::DataVazia(NFe.Ide.dEmi)), N(1)},
        {"Ide.dEmi", NFe.Ide.dEmi.toString(Qt::ISODate), TValorCampo::DataHoraZero().toString(Qt::ISODate)},
        {"Ide.NFref.RefECF.modelo", N(Referencia.RefECF.modelo), N(ECFModRefVazio)},
        {"Emit.CRT", N(NFe.Emit.CRT), N(crtRegimeNormal)},
        {"EnderEmit.cPais", N(NFe.Emit.EnderEmit.cPais), N(1058)},
        {"EnderEmit.xPais", NFe.Emit.EnderEmit.xPais, N("BRASIL")},
        {"EnderDest.cPais", N(NFe.Dest.EnderDest.cPais), N(1058)},
        {"EnderDest.xPais", NFe.Dest.EnderDest.xPais, N("BRASIL")},
        {"Dest.indIEDest", N(NFe.Dest.indIEDest), N(inContribuinte)},
        {"Retirada.cPais", N(NFe.Retirada.cPais), N(0)},
        {"Entrega.xPais", NFe.Entrega.xPais, N("")},
        {"Prod.indEscala", N(Item.Prod.indEscala), N(ieNenhum)},
        {"Prod.IndTot", N(Item.Prod.IndTot), N(itSomaTotalNFe)},
        {"Prod.veicProd.tpOP", N(Item.Prod.veicProd.tpOP), N(toVendaConcessionaria)},
        {"Prod.NVE.Count", N(Item.Prod.NVE.Count()), N(0)},
        {"Prod.DI.Count", N(Item.Prod.DI.Count()), N(0)},
        {"Prod.comb.CIDE.vCIDE", N(Item.Prod.comb.CIDE.vCIDE), N(0)},
        {"Prod.comb.ICMS.vICMS", N(Item.Prod.comb.ICMS.vICMS), N(0)},
        {"Prod.comb.ICMSInter.vICMSSTDest", N(Item.Prod.comb.ICMSInter.vICMSSTDest), N(0)},
        {"Prod.comb.ICMSCons.UFcons", Item.Prod.comb.ICMSCons.UFcons, N("")},
        {"Prod.comb.encerrante.nBico", N(Item.Prod.comb.encerrante.nBico), N(0)},
        {"ICMS.CST", N(Imposto.ICMS.CST), N(cst00)},
        {"ICMS.orig", N(Imposto.ICMS.orig), N(oeNacional)},
        {"ICMS.CSOSN", N(Imposto.ICMS.CSOSN), N(csosnVazio)},
        {"ICMS.vICMS", N(Imposto.ICMS.vICMS), N(0)},
        {"PIS.CST", N(Imposto.PIS.CST), N(pis01)},
        {"COFINS.CST", N(Imposto.COFINS.CST), N(cof01)},
        {"IPI.CST", N(Imposto.IPI.CST), N(ipi00)},
        {"ISSQN.indISSRet", N(Imposto.ISSQN.indISSRet), N(iirSim)},
        {"ISSQN.indIncentivo", N(Imposto.ISSQN.indIncentivo), N(iiSim)},
        {"ISSQN.indISS", N(Imposto.ISSQN.indISS), N(iiExigivel)},
        {"pag.Count", N(NFe.pag.Count()), N(1)},
        {"pag.vTroco", N(NFe.pag.vTroco), N(0)},
        {"pag.indPag", N(Pagamento.indPag), N(ipNenhum)},
        {"pag.tPag", N(Pagamento.tPag), N(fpDinheiro)},
        {"pag.vPag", N(Pagamento.vPag), N(0)},
        {"pag.tBand", N(Pagamento.tBand), N(bcVisa)},
        {"vol.Lacres.Count", N(Volume.Lacres.Count()), N(0)},
        {"Cobr.Dup.Count", N(NFe.Cobr.Dup.Count()), N(0)},
        {"Cobr.Fat.nFat", NFe.Cobr.Fat.nFat, N("")},
        {"Transp.modFrete", N(NFe.Transp.modFrete), N(mfContaEmitente)},
        {"Total.ISSQNtot.cRegTrib", N(NFe.Total.ISSQNtot.cRegTrib), N(RTISSMicroempresaMunicipal)},
        {"InfAdic.procRef", N(NFe.InfAdic.procRef.Count()), N(0)},
        {"procNFe.tpAmb", N(NFe.procNFe.tpAmb), N(taProducao)},
        {"signature.URI", NFe.signature.URI, N("")},
    };
    // EXPECT and not ASSERT, so that one run reports each default that differs.
    for (const TCaso& c : Casos)
        EXPECT_EQ(c.Lido, c.Esperado) << c.Nome;

    // What is stored and what is read back can differ: after SetVersao(-1), Versao() gives 2 and
    // the attribute says "2.00". The attribute has two decimals, so 3.1 is written as "3.10".
    const struct {
        double Guardada;
        double Lida;
        const char* Atributo;
    } Versoes[] = {{4, 4, "versao=\"4.00\""}, {3.1, 3.1, "versao=\"3.10\""}, {-1, 2, "versao=\"2.00\""}};
    for (const auto& v : Versoes) {
        NFe.infNFe.SetVersao(v.Guardada);
        EXPECT_EQ(NFe.infNFe.Versao(), v.Lida) << v.Guardada;
        EXPECT_EQ(NFe.infNFe.VersaoStr(), QString::fromLatin1(v.Atributo)) << v.Guardada;
    }
}

TEST(ModeloNFe, ListasNewAddItemsEDelete)
{
    // Counts are compared with this starting value, so the test does not depend on what else is
    // alive.
    const int Antes = TDetCollectionItem::Instancias();
    {
        // The inner block destroys the list before the last count is taken.
        TDetCollection Det;
        TDetCollectionItem& Primeiro = Det.New();
        TDetCollectionItem& Segundo = Det.Add();
        EXPECT_EQ(Det.Count(), 2);
        // The addresses are compared, not the contents: the first item must stay where it was
        // after the second is added, because callers keep the references that New returns.
        EXPECT_EQ(&Det.Items(0), &Primeiro);
        EXPECT_EQ(&Det[1], &Segundo);
        EXPECT_EQ(TDetCollectionItem::Instancias(), Antes + 2);

        // Three more items than at the start exist for a moment here. SetItems takes over the new
        // one and frees the old one, which brings the count back to two more. From then on
        // Primeiro refers to a freed object and must not be used.
        auto Novo = std::make_unique<TDetCollectionItem>();
        Novo->Prod.cProd = QStringLiteral("NOVO");
        Det.SetItems(0, std::move(Novo));
        EXPECT_EQ(Det[0].Prod.cProd, QStringLiteral("NOVO"));
        EXPECT_EQ(TDetCollectionItem::Instancias(), Antes + 2) << "the replaced item is freed";

        // Deleting closes the gap: the second item moves from index 1 to index 0 but remains the
        // same object at the same address.
        Det.Delete(0);
        EXPECT_EQ(Det.Count(), 1);
        EXPECT_EQ(&Det[0], &Segundo);
        EXPECT_EQ(TDetCollectionItem::Instancias(), Antes + 1);

        // The counter proves that the loop body ran, since an empty iteration would otherwise pass
        // unnoticed.
        int Vistos = 0;
        for (TDetCollectionItem& Item : Det) {
            EXPECT_EQ(&Item, &Segundo);
            ++Vistos;
        }
        EXPECT_EQ(Vistos, 1);

        // One item is left, so 0 is the only valid index. Index 1, equal to the count, is the
        // nearest wrong one above, and -1 the nearest below. The item handed over with index 5 has
        // to be freed as well, or the count after the block would be one too high.
        EXPECT_THROW(Det.Items(1), Exception);
        EXPECT_THROW(Det.Delete(-1), Exception);
        EXPECT_THROW(Det.SetItems(5, std::make_unique<TDetCollectionItem>()), Exception);
    }
    EXPECT_EQ(TDetCollectionItem::Instancias(), Antes);
}

TEST(ModeloNFe, AssignCopiaTudoComListasProprias)
{
    // The later checks use absolute counts such as 4, which hold only if nothing is alive at this
    // point. The names of the classes still alive are gathered only when the check fails.
    ASSERT_EQ(InstanciasModeloNFe(), 0) << TodasAsClassesVivas().join(u' ').toStdString();
    {
        auto Origem = std::make_unique<TNFe>();
        Origem->infNFe.ID = QStringLiteral("NFe35190311222333000181650010000001231123456780");
        Origem->infNFe.SetVersao(4);
        Origem->Ide.nNF = 123;
        Origem->Ide.dEmi = QDateTime(QDate(2019, 3, 10), QTime(14, 5, 9));
        // Two references of different kinds, so the copy must keep both the order of the list and
        // the nested RefNF of the second entry.
        Origem->Ide.NFref.New().refNFe = QStringLiteral("REF1");
        Origem->Ide.NFref.New().RefNF.nNF = 77;
        Origem->Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
        // Each item gets values derived from its number, so that mixed-up items show. Item 2, for
        // example, has "PRODUTO 2", the code "AA0002" and the addition number 2.
        for (int i = 1; i <= 2; ++i) {
            TDetCollectionItem& Item = Origem->Det.New();
            Item.Prod.nItem = i;
            Item.Prod.xProd = QStringLiteral("PRODUTO %1").arg(i);
            Item.Prod.NVE.New().NVE = QStringLiteral("AA000%1").arg(i);
            // A list inside a list inside an item: the copy has to go down through each level.
            Item.Prod.DI.New().adi.New().nAdicao = i;
            Item.Prod.comb.encerrante.nBico = i;
            Item.Imposto.ICMS.vICMS = Currency::FromString(QStringLiteral("1.5"));
        }
        // Each call to New adds another payment. The amount therefore goes to the first entry and
        // the card type to the second, which gives two payments in all.
        Origem->pag.New().vPag = Currency::FromInt(10);
        Origem->pag.New().tPag = fpCartaoCredito;
        // This value belongs to the collection itself and not to one of its items, so copying the
        // items alone would lose it.
        Origem->pag.vTroco = Currency::FromInt(2);
        Origem->Transp.Vol.New().Lacres.New().nLacre = QStringLiteral("L1");
        Origem->signature.DigestValue = QStringLiteral("ZGln");
        Origem->procNFe.nProt = QStringLiteral("135190000000001");
        // Set only to show, after the copy, that this text stays behind.
        Origem->procNFe.Gerador.ArquivoFormatoXML = "do original";
        Origem->cana.qTotGer = 1.25;

        auto Copia = std::make_unique<TNFe>();
        Copia->Assign(*Origem);
        // Two items in the original and two in the copy make 4. If the copy pointed to the same
        // items, the count would still be 2. The second check does the same one level down, with
        // one entry per item.
        EXPECT_EQ(TDetCollectionItem::Instancias(), 4) << "items are copied, not shared";
        EXPECT_EQ(TNVECollectionItem::Instancias(), 4);

        EXPECT_EQ(Copia->infNFe.VersaoStr(), QStringLiteral("versao=\"4.00\""));
        EXPECT_EQ(Copia->infNFe.ID, Origem->infNFe.ID);
        EXPECT_EQ(Copia->Ide.dEmi, Origem->Ide.dEmi);
        EXPECT_EQ(Copia->Ide.NFref.Count(), 2);
        EXPECT_EQ(Copia->Ide.NFref[1].RefNF.nNF, 77);
        EXPECT_EQ(Copia->Emit.EnderEmit.xMun, QStringLiteral("SAO PAULO"));
        // ASSERT stops the test here if the count is wrong, because the lines below read index 1.
        ASSERT_EQ(Copia->Det.Count(), 2);
        EXPECT_EQ(Copia->Det[1].Prod.xProd, QStringLiteral("PRODUTO 2"));
        EXPECT_EQ(Copia->Det[1].Prod.NVE[0].NVE, QStringLiteral("AA0002"));
        EXPECT_EQ(Copia->Det[1].Prod.DI[0].adi[0].nAdicao, 2);
        EXPECT_EQ(Copia->Det[1].Prod.comb.encerrante.nBico, 2);
        EXPECT_EQ(Copia->Det[0].Imposto.ICMS.vICMS, Currency::FromString(QStringLiteral("1.5")));
        EXPECT_EQ(Copia->pag.Count(), 2);
        EXPECT_EQ(Copia->pag[1].tPag, fpCartaoCredito);
        EXPECT_EQ(Copia->pag.vTroco, Currency::FromInt(2));
        EXPECT_EQ(Copia->Transp.Vol[0].Lacres[0].nLacre, QStringLiteral("L1"));
        EXPECT_EQ(Copia->signature.DigestValue, QStringLiteral("ZGln"));
        EXPECT_EQ(Copia->procNFe.nProt, QStringLiteral("135190000000001"));
        EXPECT_TRUE(Copia->procNFe.Gerador.ArquivoFormatoXML.isEmpty()) << "the writer is not copied";
        EXPECT_EQ(Copia->cana.qTotGer, 1.25);

        // The copy is changed at several depths: a plain field, an entry of an inner list, the
        // length of that list and an entry two lists down. The deletion comes last, since the
        // lines before it still use index 1.
        Copia->Det[1].Prod.xProd = QStringLiteral("ALTERADO");
        Copia->Det[1].Prod.NVE[0].NVE = QStringLiteral("ZZ9999");
        Copia->Det[1].Prod.NVE.New().NVE = QStringLiteral("ZZ0000");
        Copia->Det[1].Prod.DI[0].adi[0].nAdicao = 99;
        Copia->pag[0].vPag = Currency::FromInt(99);
        Copia->Ide.NFref[0].refNFe = QStringLiteral("OUTRA");
        Copia->Det.Delete(0);

        // The original must show none of those changes, which would fail if any of the touched
        // lists were shared.
        EXPECT_EQ(Origem->Det.Count(), 2);
        EXPECT_EQ(Origem->Det[1].Prod.xProd, QStringLiteral("PRODUTO 2"));
        EXPECT_EQ(Origem->Det[1].Prod.NVE.Count(), 1);
        EXPECT_EQ(Origem->Det[1].Prod.NVE[0].NVE, QStringLiteral("AA0002"));
        EXPECT_EQ(Origem->Det[1].Prod.DI[0].adi[0].nAdicao, 2);
        EXPECT_EQ(Origem->pag[0].vPag, Currency::FromInt(10));
        EXPECT_EQ(Origem->Ide.NFref[0].refNFe, QStringLiteral("REF1"));

        // A second Assign replaces what the copy held.
        Copia->Assign(*Origem);
        // Before this second Assign the copy held one item with two inner entries. If Assign
        // appended instead of replacing, the copy would have three items and the live total would
        // be 5 instead of 4.
        EXPECT_EQ(Copia->Det.Count(), 2);
        EXPECT_EQ(Copia->Det[1].Prod.NVE.Count(), 1);
        EXPECT_EQ(TDetCollectionItem::Instancias(), 4);

        // Shows that the total does move while objects exist, so the zero expected after the block
        // means something.
        EXPECT_GT(InstanciasModeloNFe(), 0);
    }
    // Both documents are gone with the block. The total tells whether something leaked, and the
    // list after it tells which class.
    EXPECT_EQ(InstanciasModeloNFe(), 0);
    EXPECT_EQ(TodasAsClassesVivas(), QStringList());
}

// The table fixes three rules: a known code gives the same text with or without its leading zero,
// an unknown code such as "19" or "X" comes back unchanged, and an empty code gives an empty text.
TEST(ModeloNFe, CombDescricao)
{
    const struct {
        const char* tpComb;
        const char* Descricao;
    } Casos[] = {{"2", "02 - GASOLINA"},
                 {"02", "02 - GASOLINA"},
                 {"1", "01 - ALCOOL"},
                 {"18", "18 - GASOLINA/ELETRICO"},
                 {"99", "99"},
                 {"19", "19"},
                 {"0", "0"},
                 {"X", "X"},
                 {"", ""}};
    // One object serves all the rows, so the description has to follow tpComb at each call.
    TveicProd Veiculo;
    for (const auto& c : Casos) {
        Veiculo.tpComb = QString::fromLatin1(c.tpComb);
        EXPECT_EQ(Veiculo.CombDescricao(), QString::fromLatin1(c.Descricao)) << c.tpComb;
    }
}
