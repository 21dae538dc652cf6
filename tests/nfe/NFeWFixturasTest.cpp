// The three fixture documents written whole at layout 3.10 and judged by the
// published schema: the NF-e, the nfeProc the writer wraps around it and the
// nfeProc that TProcNFe builds from the NF-e's file and the protocol values.
#include "Ambiente.h"
#include "FormatoNFe.h"
#include "NFeFixturas.h"
#include "NFeW.h"
#include "XmlTeste.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One row of the table: Nome labels a failure in the trace, and Monta fills an empty document for
// the layout version it is given.
struct TFixtura {
    const char* Nome;
    void (*Monta)(TNFe&, double);
};
const TFixtura Fixturas[] = {{"RegimeNormal", NFeFixturas::RegimeNormal},
                             {"SimplesNacional", NFeFixturas::SimplesNacional},
                             {"NFCe", NFeFixturas::NFCe}};

using TNFeWFixturasTeste = TNFeFixturasTeste;
}  // namespace

TEST_F(TNFeWFixturasTeste, EsquemaDoLayout310)
{
    // Collects the plain NF-e of each fixture, without the nfeProc forms, for the search for
    // groups at the end.
    QString Todos;
    for (const TFixtura& f : Fixturas) {
        SCOPED_TRACE(f.Nome);
        // A new document and writer per fixture keep values of one from reaching the next. The
        // writer works on this NFe, so what is filled in after its construction is written too.
        TNFe NFe;
        TNFeW W(NFe);
        W.Opcoes.GerarTagAssinatura = taSempre;
        f.Monta(NFe, 3.10);
        NFeFixturas::Assinatura(NFe);

        EXPECT_TRUE(W.GerarXml()) << W.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        // Kept in a variable because the second GerarXml replaces ArquivoFormatoXML, while this
        // text is still needed for the file below.
        const QByteArray Xml = W.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(XmlTeste::Rejeicao(Xml, XmlTeste::EsquemaNFe(QStringLiteral("nfe_v3.10.xsd"))), QString());
        // The final search is for plain text: an entry with a trailing space, such as "<obsCont ",
        // stands for a tag that carries an attribute.
        Todos += QString::fromUtf8(Xml);

        // The writer's nfeProc.
        NFeFixturas::Protocolo(NFe);
        EXPECT_TRUE(W.GerarXml()) << W.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        const QByteArray Processada = W.Gerador.ArquivoFormatoXML;
        EXPECT_TRUE(Processada.startsWith("<nfeProc versao=\"3.10\""));
        EXPECT_EQ(XmlTeste::Rejeicao(Processada, XmlTeste::EsquemaNFe(QStringLiteral("procNFe_v3.10.xsd"))),
                  QString());

        // TProcNFe's nfeProc from the NF-e's file and the same values.
        const QString Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/fixturas");
        QDir().mkpath(Pasta);
        // The access key in the name gives each fixture its own file, which holds the bare NF-e.
        const QString Arquivo = Pasta + u'/' + NFeFixturas::Chave(NFe) + QStringLiteral("-nfe.xml");
        TesteAmbiente::EscreveArquivo(Arquivo, Xml);
        TProcNFe Proc;
        Proc.Assign(NFe.procNFe);
        // Set after Assign, so that nothing copied from procNFe can replace the path.
        Proc.PathNFe = Arquivo;
        EXPECT_TRUE(Proc.GerarXML()) << Proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(XmlTeste::Rejeicao(Proc.Gerador.ArquivoFormatoXML,
                                     XmlTeste::EsquemaNFe(QStringLiteral("procNFe_v3.10.xsd"))),
                  QString());
    }

    // Between them the fixtures reach the groups of the writer.
    for (const char* Grupo : {"<NFref>", "<refECF>", "<retirada>", "<entrega>", "<autXML>", "<DI>", "<adi>",
                              "<detExport>", "<veicProd>", "<med>", "<arma>", "<comb>", "<encerrante>", "<II>",
                              "<IPINT>", "<PISQtde>", "<PISNT>", "<PISOutr>", "<PISST>", "<COFINSST>", "<ICMSUFDest>",
                              "<impostoDevol>", "<ISSQN>", "<ICMSPart>", "<ICMSST>", "<ICMSSN101>", "<ICMSSN102>",
                              "<ICMSSN201>", "<ICMSSN202>", "<ICMSSN500>", "<ICMSSN900>", "<ISSQNtot>", "<retTrib>",
                              "<transporta>", "<retTransp>", "<veicTransp>", "<reboque>", "<balsa>", "<lacres>",
                              "<fat>", "<dup>", "<pag>", "<card>", "<obsCont ", "<obsFisco ", "<procRef>",
                              "<exporta>", "<compra>", "<forDia ", "<deduc>", "<infNFeSupl>"})
        EXPECT_TRUE(Todos.contains(QString::fromLatin1(Grupo))) << Grupo;
}
