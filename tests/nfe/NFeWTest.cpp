/*
 * Runs GerarXml on a whole document and checks the finished text: access key, order of the groups,
 * protocol wrapper, signature and supplement. GerarXml leaves its text in Escritor.Gerador, and it
 * also writes the key, check digit, drawn code and signature URI back into NFe, so the tests look
 * at both. GruposDoInfNFe reduces the text to group names where only order or presence matters.
 * XmlTeste::Rejeicao is expected to return an empty string for acceptable XML.
 */
#include "NFeWTeste.h"
#include "XmlTeste.h"

#include <deque>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeWTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// The names of the groups directly under infNFe, in order.
QStringList GruposDoInfNFe(const QString& Xml)
{
    // Walks from tag to tag and counts the depth; a name is kept when its start tag is met at
    // depth 0. In <ide><cUF>35</cUF></ide>, ide is kept at 0, cUF is met at 1 and the two end tags
    // lead back to 0. Empty elements such as <x/> are skipped even at depth 0, and a ">" inside an
    // attribute or CDATA would upset the count.
    QStringList Nomes;
    int Nivel = 0;
    // The space after the name keeps infNFeSupl from matching. Without a closing infNFe, Fim is
    // -1, the loop does not run and the list is empty.
    const qsizetype Inicio = Xml.indexOf(QStringLiteral("<infNFe "));
    const qsizetype Fim = Xml.indexOf(QStringLiteral("</infNFe>"));
    for (qsizetype i = Xml.indexOf(u'>', Inicio) + 1; i < Fim; ++i) {
        if (Xml[i] != u'<')
            continue;
        const qsizetype j = Xml.indexOf(u'>', i);
        const QString Tag = Xml.mid(i + 1, j - i - 1);
        if (Tag.startsWith(u'/'))
            --Nivel;
        else if (!Tag.endsWith(u'/')) {
            // Cuts off attributes, so that only the name before the first space remains.
            if (Nivel == 0)
                Nomes.append(Tag.section(u' ', 0, 0));
            ++Nivel;
        }
        i = j;
    }
    return Nomes;
}
}  // namespace

TEST_F(TNFeWTeste, ChaveECodigoNumericoGuardados)
{
    EXPECT_TRUE(Escritor.GerarXml()) << Alertas().join(u'\n').toStdString();
    // Worked out apart from the writer, from the same values the document holds, so the ID, the
    // check digit and the file name are compared with an independent key.
    const QString Chave = GerarChaveAcesso(35, NFe.Ide.dEmi, NFe.Emit.CNPJCPF, 1, 123, 1, 1234, 55);
    EXPECT_EQ(NFe.infNFe.ID, QStringLiteral("NFe") + Chave);
    EXPECT_EQ(NFe.Ide.cDV, Chave.right(1).toInt());
    EXPECT_EQ(Escritor.ObterNomeArquivo(), Chave + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(Xml().startsWith(QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                                 "<infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF>"
                                                 "<cNF>00001234</cNF>")
                                     .arg(Chave)));
    EXPECT_EQ(XmlTeste::Rejeicao(Escritor.Gerador.ArquivoFormatoXML), QString());

    // A drawn code stands in the key and in cNF.
    std::deque<int> Sorteados{0, 4711};
    // The first draw gives 0, which must be refused, and the second 4711. There is no third value,
    // and front() on an empty deque is undefined, so the writer has to settle within two draws.
    DefineSorteioCodigo([&](int) {
        const int r = Sorteados.front();
        Sorteados.pop_front();
        return r;
    });
    // A code of 0 asks the writer to draw one, which it then stores in the document.
    NFe.Ide.cNF = 0;
    Escritor.GerarXml();
    // The function set above refers to the local deque, so it is removed before the test ends and
    // later tests draw normally.
    DefineSorteioCodigo(nullptr);
    EXPECT_EQ(NFe.Ide.cNF, 4711);
    // The ID is "NFe" plus 44 digits. The code follows 35 digits of the key (2 state, 4 year and
    // month, 14 CNPJ, 2 model, 3 series, 9 number, 1 emission type), so it starts at 3 + 35 = 38
    // and takes 8.
    EXPECT_EQ(NFe.infNFe.ID.mid(38, 8), QStringLiteral("00004711"));
    EXPECT_EQ(NFe.Ide.cDV, NFe.infNFe.ID.right(1).toInt());
    EXPECT_TRUE(Xml().contains(QStringLiteral("<cNF>00004711</cNF>")));
    EXPECT_TRUE(Xml().contains(QStringLiteral("<cDV>%1</cDV>").arg(NFe.Ide.cDV)));

    // An invalid code stops before anything is written.
    const QByteArray Anterior = Escritor.Gerador.ArquivoFormatoXML;
    // Planted so that the empty list at the end proves the alerts are cleared before the exception
    // leaves, while the earlier text stays.
    Escritor.Gerador.ListaDeAlertas.append(QStringLiteral("de antes"));
    NFe.Ide.cNF = -3;
    EXPECT_THROW(Escritor.GerarXml(), EZIVoDFeException);
    EXPECT_EQ(Escritor.Gerador.ArquivoFormatoXML, Anterior);
    EXPECT_EQ(Alertas(), QStringList());
}

TEST_F(TNFeWTeste, OrdemECondicoesDosGrupos)
{
    // One field is enough to bring in each of these groups, and every autXML entry gives an
    // element of its own. The expected list has no det, as the fixture's document has no item.
    NFe.Avulsa.CNPJ = QStringLiteral("11222333000181");
    NFe.Retirada.xLgr = QStringLiteral("RUA B");
    NFe.Entrega.xLgr = QStringLiteral("RUA C");
    NFe.autXML.New().CNPJCPF = QStringLiteral("12345678909");
    NFe.autXML.New().CNPJCPF = QStringLiteral("11222333000181");
    Escritor.GerarXml();
    EXPECT_EQ(GruposDoInfNFe(Xml()), QStringList({QStringLiteral("ide"), QStringLiteral("emit"),
                                                  QStringLiteral("avulsa"), QStringLiteral("dest"),
                                                  QStringLiteral("retirada"), QStringLiteral("entrega"),
                                                  QStringLiteral("autXML"), QStringLiteral("autXML"),
                                                  QStringLiteral("total"), QStringLiteral("transp"),
                                                  QStringLiteral("pag")}));
    // A false result means that alerts were raised, not that the text was cut short; the next
    // check relies on this.
    EXPECT_FALSE(Escritor.GerarXml()) << "the places lack mandatory fields";
    EXPECT_TRUE(Xml().endsWith(QStringLiteral("</transp><pag></pag></infNFe></NFe>"))) << "the text is complete";

    // An NFC-e without recipient data has no dest; the same document as model 55 has one.
    const struct {
        int Modelo;
        const char* CNPJCPF;
        const char* idEstrangeiro;
        const char* UF;
        bool ComDest;
    } Casos[] = {{65, "", "", "SP", false},
                 {55, "", "", "SP", true},
                 {65, "12345678909", "", "SP", true},
                 {65, "", "X1", "SP", true},
                 {65, "", "", "EX", true}};
    // Each row after the first changes one value of it, and that value alone brings dest in: the
    // model, a CPF, a foreign id or the state EX. A new TNFe is used so that the fixture's
    // recipient does not play a part.
    for (const auto& c : Casos) {
        TNFe Outra;
        TNFeW Escritor(Outra);
        Outra.infNFe.SetVersao(3.10);
        Outra.Ide.modelo = c.Modelo;
        Outra.Dest.CNPJCPF = QString::fromLatin1(c.CNPJCPF);
        Outra.Dest.idEstrangeiro = QString::fromLatin1(c.idEstrangeiro);
        Outra.Dest.EnderDest.UF = QString::fromLatin1(c.UF);
        Escritor.GerarXml();
        EXPECT_EQ(GruposDoInfNFe(QString::fromUtf8(Escritor.Gerador.ArquivoFormatoXML)).contains(QStringLiteral("dest")),
                  c.ComDest)
            << c.Modelo << ' ' << c.CNPJCPF << c.idEstrangeiro << c.UF;
    }
}

TEST_F(TNFeWTeste, NFeProcessadaComProtocolo)
{
    // Without protocol data the text starts at NFe itself, with no nfeProc around it.
    Escritor.GerarXml();
    EXPECT_TRUE(Xml().startsWith(QStringLiteral("<NFe xmlns")));

    TProcNFe& Proc = NFe.procNFe;
    Proc.tpAmb = taHomologacao;
    Proc.verAplic = QStringLiteral("SP_NFE_PL_008i");
    Proc.chNFe = QStringLiteral("35180511222333000181550010000001231000012340");
    // January 2018 falls in Brazilian summer time, so São Paulo is at -02:00 and not -03:00.
    // Version 2.00 writes the time without an offset.
    Proc.dhRecbto = QDateTime(QDate(2018, 1, 10), QTime(10, 0, 0));
    Proc.nProt = QStringLiteral("135180000000001");
    Proc.digVal = QStringLiteral("ZGlnZXN0bw==");
    Proc.cStat = 100;
    Proc.xMotivo = QStringLiteral("A & B");
    const struct {
        double Versao;
        const char* Recebimento;
    } Versoes[] = {{4.00, "2018-01-10T10:00:00-02:00"}, {3.10, "2018-01-10T10:00:00-02:00"}, {2.00, "2018-01-10T10:00:00"}};
    for (const auto& v : Versoes) {
        NFe.infNFe.SetVersao(v.Versao);
        EXPECT_TRUE(Escritor.GerarXml()) << Alertas().join(u'\n').toStdString();
        // Goes straight into the start tags of nfeProc and protNFe, so it has to be the complete
        // version attribute, not the bare number.
        const QString Versao = NFe.infNFe.VersaoStr();
        EXPECT_TRUE(Xml().startsWith(
            QStringLiteral("<nfeProc %1 xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=").arg(Versao)));
        EXPECT_TRUE(Xml().endsWith(
            QStringLiteral("</infNFe></NFe><protNFe %1><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_008i</verAplic>"
                           "<chNFe>35180511222333000181550010000001231000012340</chNFe><dhRecbto>%2</dhRecbto>"
                           "<nProt>135180000000001</nProt><digVal>ZGlnZXN0bw==</digVal><cStat>100</cStat>"
                           "<xMotivo>A &amp; B</xMotivo></infProt></protNFe></nfeProc>")
                .arg(Versao, QString::fromLatin1(v.Recebimento))))
            << v.Versao;
        EXPECT_EQ(XmlTeste::Rejeicao(Escritor.Gerador.ArquivoFormatoXML), QString()) << v.Versao;
    }
    // Until now the protocol ended with xMotivo; once set, these two follow it, and the markup
    // characters of xMsg are escaped.
    Proc.cMsg = 5;
    Proc.xMsg = QStringLiteral("<aviso>");
    Escritor.GerarXml();
    EXPECT_TRUE(Xml().endsWith(QStringLiteral("<cMsg>5</cMsg><xMsg>&lt;aviso&gt;</xMsg></infProt></protNFe></nfeProc>")));
}

TEST_F(TNFeWTeste, GrupoDaAssinatura)
{
    // A digest alone counts neither as signed nor as unsigned: both taSomenteSeAssinada and
    // taSomenteParaNaoAssinada then leave the group out. taSempre writes it even when empty,
    // taNunca drops it even when complete.
    const struct {
        TpcnTagAssinatura Quando;
        bool Digest, Valor, Certificado;
        bool Escrito;
    } Casos[] = {
        {taSomenteSeAssinada, true, false, false, false}, {taSomenteSeAssinada, true, true, true, true},
        {taSempre, false, false, false, true},            {taNunca, true, true, true, false},
        {taSomenteParaNaoAssinada, false, false, false, true}, {taSomenteParaNaoAssinada, true, false, false, false},
    };
    for (const auto& c : Casos) {
        Escritor.Opcoes.GerarTagAssinatura = c.Quando;
        // A case that writes the group leaves its URI in the document, so the signature is reset
        // before each one.
        NFe.signature.Clear();
        NFe.signature.DigestValue = c.Digest ? QStringLiteral("ZGln") : QString();
        NFe.signature.SignatureValue = c.Valor ? QStringLiteral("YXNz") : QString();
        NFe.signature.X509Certificate = c.Certificado ? QStringLiteral("Y2Vy") : QString();
        Escritor.GerarXml();
        const qsizetype Pos = Xml().indexOf(QStringLiteral("</infNFe><Signature xmlns="));
        EXPECT_EQ(Pos >= 0, c.Escrito) << c.Quando << c.Digest << c.Valor << c.Certificado;
        if (c.Escrito) {
            // The URI is not set by the test: the writer derives it from the ID, stores it and
            // writes the same value in Reference.
            EXPECT_EQ(NFe.signature.URI, QStringLiteral("#") + NFe.infNFe.ID);
            EXPECT_TRUE(Xml().contains(QStringLiteral("<Reference URI=\"#%1\">").arg(NFe.infNFe.ID)));
            EXPECT_TRUE(Xml().endsWith(QStringLiteral("</Signature></NFe>")));
        }
    }
}

TEST_F(TNFeWTeste, GrupoSuplementarDaNFCe)
{
    const QString Url = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    // The length is measured with the CDATA wrapper, 9 characters before and 3 after: 87 + 12 = 99
    // is too short, 88 + 12 = 100 passes. At 3.10 urlChave is left out although it is set.
    const struct {
        double Versao;
        int Tamanho;
        bool Curto;
        bool ComUrl;
    } Casos[] = {{4.00, 87, true, true}, {4.00, 88, false, true}, {3.10, 88, false, false}};
    for (const auto& c : Casos) {
        // The model is 55 throughout, so a filled qrCode is enough to bring in the group.
        Documento(c.Versao, 55);
        NFe.infNFeSupl.qrCode = QString(c.Tamanho, u'q');
        NFe.infNFeSupl.urlChave = Url;
        Escritor.GerarXml();
        const QString Supl = QStringLiteral("</infNFe><infNFeSupl><qrCode><![CDATA[") + NFe.infNFeSupl.qrCode +
                             QStringLiteral("]]></qrCode>") +
                             (c.ComUrl ? QStringLiteral("<urlChave>") + Url + QStringLiteral("</urlChave>") : QString()) +
                             QStringLiteral("</infNFeSupl></NFe>");
        EXPECT_TRUE(Xml().endsWith(Supl)) << c.Versao << ' ' << c.Tamanho;
        // The alert quotes the value as written, wrapper included. The text is still complete when
        // it is raised, as the check above shows.
        const QString Alerta = U("ZX02|qrCode|Texto com o QR-Code impresso no DANFE NFC-e.|"
                                 "Tamanho menor que o mínimo permitido [<![CDATA[") +
                               NFe.infNFeSupl.qrCode + QStringLiteral("]]>]");
        EXPECT_EQ(Alertas().contains(Alerta), c.Curto) << c.Tamanho << Alertas().join(u'\n').toStdString();
    }
    // urlChave stays set, so this shows that the group depends on qrCode alone.
    NFe.infNFeSupl.qrCode.clear();
    Escritor.GerarXml();
    EXPECT_FALSE(Xml().contains(QStringLiteral("infNFeSupl")));
}

}  // namespace NFeWTestCasos
