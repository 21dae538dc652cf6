/*
 * Checks how TProcNFe::GerarXML joins a signed NFe and its protocol into one nfeProc text, and
 * what it reports when a part is absent. The NFe comes from XML_NFe or from the file at PathNFe;
 * the protocol comes from ready XML, from values set on the object, from a receipt answer or from
 * a situation answer. The fixture prepares a folder and the time zone mode, and the tests write
 * their input files before calling GerarXML. The result is read from Gerador.ArquivoFormatoXML,
 * failures from Gerador.ListaDeAlertas, and XML_prot shows which protocol was used.
 */
#include "Ambiente.h"
#include "FormatoNFe.h"
#include "ProcNFe.h"
#include "XmlTeste.h"

#include <QDir>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ProcNFeTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

// The first two digits, 35, name the state; the offset test relies on them when verAplic does not
// name one.
const QString Chave = QStringLiteral("35190311222333000181650010000001231123456780");
const QString Declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// Uses Chave while being initialised, so it has to stay below it: namespace-scope objects of one
// source file are initialised in the order of their definitions. It carries no XML declaration, so
// a test can add one and check that the result holds a single one.
const QString NFeAssinada =
    QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"3.10\" Id=\"NFe%1\">"
                   "<ide><cUF>35</cUF></ide></infNFe></NFe>")
        .arg(Chave);

// Two protNFe groups of a batch answer: another document's, then this one's.
QString GrupoProtocolo(const QString& ChaveDoGrupo, const QString& Protocolo)
{
    // The infProt here has no Id attribute, whereas a protocol that GerarXML builds from values
    // has one. That difference tells a copied group from a rebuilt one.
    return QStringLiteral("<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_008i</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2019-03-10T14:06:00-03:00</dhRecbto><nProt>%2</nProt>"
                          "<digVal>ZGlnZXN0bw==</digVal><cStat>100</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(ChaveDoGrupo, Protocolo);
}

// A situation answer of a cancelled document: its own dhRecbto, the
// authorisation in infProt and the cancellation in infCanc.
QString RespostaSituacao(const QString& cStat)
{
    // Three receipt dates tell the blocks apart: 12 March on the answer, 10 March in infProt and
    // 11 March in infCanc. An arg call binds to the literal right before it, so %1 means cStat in
    // the first piece and the key in the last.
    return QStringLiteral("<retConsSitNFe versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                          "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL_008i</verAplic><cStat>%1</cStat>"
                          "<xMotivo>Situacao %1</xMotivo><cUF>35</cUF><dhRecbto>2019-03-12T08:00:00-03:00</dhRecbto>"
                          "<chNFe>%2</chNFe>")
               .arg(cStat, Chave) +
           GrupoProtocolo(Chave, QStringLiteral("135190000000001")) +
           QStringLiteral("<retCancNFe versao=\"2.00\"><infCanc Id=\"ID135190000000002\"><tpAmb>2</tpAmb>"
                          "<verAplic>SP_NFE_PL_008i</verAplic><cStat>101</cStat><xMotivo>Cancelado</xMotivo>"
                          "<cUF>35</cUF><chNFe>%1</chNFe><dhRecbto>2019-03-11T09:00:00-03:00</dhRecbto>"
                          "<nProt>135190000000002</nProt></infCanc></retCancNFe></retConsSitNFe>")
               .arg(Chave);
}

// The protocol values of an authorised document, received at Recebimento.
void ValoresDoProtocolo(TProcNFe& Proc, const QDateTime& Recebimento)
{
    // chNFe is not set here: GerarXML has to take it from the NFe. Recebimento carries no offset
    // of its own; the one in the XML is decided during generation.
    Proc.tpAmb = taHomologacao;
    Proc.verAplic = QStringLiteral("SP_NFE_PL_008i");
    Proc.dhRecbto = Recebimento;
    Proc.nProt = QStringLiteral("135190000000001");
    Proc.digVal = QStringLiteral("ZGlnZXN0bw==");
    Proc.cStat = 100;
    Proc.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

struct TProcNFeTeste : ::testing::Test {
    TProcNFe Proc;
    QString Pasta;
    TTimeZoneModoDeteccao ModoAnterior = tzSistema;

    void SetUp() override
    {
        // Read before the change, or TearDown would restore tzPCN and leave it in force for tests
        // that run later. Under tzPCN the expected offsets follow the state and the date, as the
        // table of offsets below shows.
        ModoAnterior = TimeZoneConf().ModoDeteccao();
        TimeZoneConf().SetModoDeteccao(tzPCN);
        // The test's name is part of the path because several tests write a nfe.xml or a sit.xml;
        // in a shared folder, tests running at the same time could overwrite each other's input.
        Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/procnfe/") +
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(Pasta);
        // With this format code, tag, description and message are compared together, as in
        // XR06|PROTOCOLO|PROTOCOLO|Arquivo não encontrado. It is set on the fixture's Proc alone,
        // so a test that compares the alerts of its own TProcNFe has to set it again.
        Proc.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        Proc.Versao = QStringLiteral("3.10");
    }
    void TearDown() override { TimeZoneConf().SetModoDeteccao(ModoAnterior); }

    QString Arquivo(const QString& Nome, const QString& Texto)
    {
        const QString Caminho = Pasta + u'/' + Nome;
        TesteAmbiente::EscreveArquivo(Caminho, Texto.toUtf8());
        return Caminho;
    }
    void ComNFe() { Proc.PathNFe = Arquivo(QStringLiteral("nfe.xml"), Declaracao + NFeAssinada); }
    // The nfeProc expected around a protocol.
    QByteArray Processada(const QString& Protocolo) const
    {
        // One declaration stands at the front, the NFe follows without its own, and nothing
        // separates the parts, since the comparison is byte for byte. Versao is read from the
        // fixture's Proc, so a test that gives a local TProcNFe another version must write out its
        // own expectation.
        return (Declaracao + QStringLiteral("<nfeProc versao=\"%1\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">")
                                 .arg(Proc.Versao) +
                NFeAssinada + Protocolo + QStringLiteral("</nfeProc>"))
            .toUtf8();
    }
};
}  // namespace

// Both parts are already in memory, so the missing file at PathNFe does no harm. The declaration
// and line breaks around the NFe must be gone from the result, since a declaration inside nfeProc
// would make the XML ill-formed.
TEST_F(TProcNFeTeste, DoXMLDaNFeEDoProtocolo)
{
    Proc.XML_NFe = Declaracao + QStringLiteral("\r\n") + NFeAssinada + QStringLiteral("\r\n");
    Proc.XML_prot = GrupoProtocolo(Chave, QStringLiteral("135190000000001"));
    Proc.PathNFe = QStringLiteral("nao-existe.xml");
    EXPECT_TRUE(Proc.GerarXML());
    EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML, Processada(Proc.XML_prot));
    EXPECT_EQ(XmlTeste::Rejeicao(Proc.Gerador.ArquivoFormatoXML), QString());
}

TEST_F(TProcNFeTeste, DosValoresComOffsetDoEstadoDesde310)
{
    // The clock time stays 14:05:09 in every row and just the suffix varies. The SP and CE rows at
    // 3.10 differ by an hour of offset because the prefix of verAplic picks the state, and version
    // 2.00 writes no offset.
    const struct {
        const char* Versao;
        const char* verAplic;
        const char* Recebimento;
    } Casos[] = {
        // São Paulo kept daylight saving in January 2018.
        {"4.00", "SP_NFE_PL_008i", "2018-01-10T14:05:09-02:00"},
        {"3.10", "SP_NFE_PL_008i", "2018-01-10T14:05:09-02:00"},
        {"3.10", "CE_NFE_PL_008i", "2018-01-10T14:05:09-03:00"},
        // A contingency authoriser: the state comes from the key (35, São Paulo).
        {"4.00", "SVRS201801", "2018-01-10T14:05:09-02:00"},
        {"2.00", "SP_NFE_PL_008i", "2018-01-10T14:05:09"},
    };
    for (const auto& c : Casos) {
        // A new object per row: GerarXML leaves chNFe, XML_NFe and XML_prot filled, and a protocol
        // left from the previous row would be used as it stands.
        TProcNFe Proc;
        Proc.PathNFe = Arquivo(QStringLiteral("nfe.xml"), Declaracao + NFeAssinada);
        Proc.Versao = QString::fromLatin1(c.Versao);
        ValoresDoProtocolo(Proc, QDateTime(QDate(2018, 1, 10), QTime(14, 5, 9)));
        Proc.verAplic = QString::fromLatin1(c.verAplic);
        EXPECT_TRUE(Proc.GerarXML()) << c.verAplic << Proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
        EXPECT_EQ(Proc.chNFe, Chave);
        const QString Protocolo =
            QStringLiteral("<protNFe versao=\"%1\"><infProt Id=\"ID135190000000001\"><tpAmb>2</tpAmb>"
                           "<verAplic>%2</verAplic><chNFe>%3</chNFe><dhRecbto>%4</dhRecbto>"
                           "<nProt>135190000000001</nProt><digVal>ZGlnZXN0bw==</digVal><cStat>100</cStat>"
                           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                .arg(Proc.Versao, Proc.verAplic, Chave, QString::fromLatin1(c.Recebimento));
        EXPECT_EQ(Proc.XML_prot, Protocolo) << c.Versao << ' ' << c.verAplic;
        // The text loaded from the file keeps its declaration and gains a line break at the end,
        // although the file has none; neither reaches the nfeProc checked next.
        EXPECT_EQ(Proc.XML_NFe, Declaracao + NFeAssinada + QStringLiteral("\r\n"));
        EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML,
                  (Declaracao + QStringLiteral("<nfeProc versao=\"%1\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">")
                                    .arg(Proc.Versao) +
                   NFeAssinada + Protocolo + QStringLiteral("</nfeProc>"))
                      .toUtf8());
    }
}

TEST_F(TProcNFeTeste, DosValoresTextosEscapadosEMensagemSoQuandoHa)
{
    ComNFe();
    ValoresDoProtocolo(Proc, QDateTime(QDate(2019, 3, 10), QTime(14, 6, 0)));
    // The prefix is there already, so the Id must not become IDID135190000000001, while nProt
    // repeats the value unchanged.
    Proc.nProt = QStringLiteral("ID135190000000001");
    Proc.xMotivo = QStringLiteral("A & B");
    ASSERT_TRUE(Proc.GerarXML()) << Proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(Proc.XML_prot.contains(QStringLiteral("<infProt Id=\"ID135190000000001\">"))) << "an Id kept as it is";
    EXPECT_TRUE(Proc.XML_prot.contains(QStringLiteral("<nProt>ID135190000000001</nProt>")));
    EXPECT_TRUE(Proc.XML_prot.contains(QStringLiteral("<xMotivo>A &amp; B</xMotivo></infProt>")));
    EXPECT_FALSE(Proc.XML_prot.contains(QStringLiteral("cMsg")));
    EXPECT_EQ(XmlTeste::Rejeicao(Proc.Gerador.ArquivoFormatoXML), QString());

    TProcNFe ComMensagem;
    ComMensagem.Assign(Proc);
    // Assign has copied both texts. Without clearing them GerarXML would take the finished
    // protocol, which has no message, and the new cMsg and xMsg would not show. PathNFe was copied
    // too, so the NFe can be loaded again.
    ComMensagem.XML_NFe.clear();
    ComMensagem.XML_prot.clear();
    ComMensagem.cMsg = 200;
    ComMensagem.xMsg = QStringLiteral("Use <b> & \"aspas\" 'simples'");
    ASSERT_TRUE(ComMensagem.GerarXML());
    EXPECT_TRUE(ComMensagem.XML_prot.endsWith(
        QStringLiteral("<cMsg>200</cMsg><xMsg>Use &lt;b&gt; &amp; &quot;aspas&quot; &#39;simples&#39;</xMsg>"
                       "</infProt></protNFe>")));
    EXPECT_EQ(XmlTeste::Rejeicao(ComMensagem.Gerador.ArquivoFormatoXML), QString());
}

TEST_F(TProcNFeTeste, ProtocoloDosValoresValidoNoLayout310)
{
    // The layout's protNFe inside a receipt answer, checked by the published schema.
    ComNFe();
    ValoresDoProtocolo(Proc, QDateTime(QDate(2019, 3, 10), QTime(14, 6, 0)));
    ASSERT_TRUE(Proc.GerarXML());
    // XML_prot declares no namespace of its own. Inside this answer it inherits the default one,
    // which lets the schema recognise its elements.
    const QString Resposta =
        QStringLiteral("<retConsReciNFe versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                       "<tpAmb>1</tpAmb><verAplic>SP_NFE_PL_008i</verAplic><nRec>351000000000001</nRec>"
                       "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>2019-03-10T14:06:00-03:00</dhRecbto>") +
        Proc.XML_prot + QStringLiteral("</retConsReciNFe>");
    EXPECT_EQ(XmlTeste::Rejeicao(Resposta.toUtf8(), XmlTeste::EsquemaNFe(QStringLiteral("retConsReciNFe_v3.10.xsd"))),
              QString());
}

TEST_F(TProcNFeTeste, ReciboTomaOGrupoDaChave)
{
    ComNFe();
    // A protocol number already set does not make the first group count.
    Proc.nProt = QStringLiteral("999");
    // Same issuer, month, model and series as Chave but another document number, so the group has
    // to be chosen by the whole key.
    const QString Outra = QStringLiteral("35190311222333000181650010000009991000000017");
    const QString Nosso = GrupoProtocolo(Chave, QStringLiteral("135190000000002"));
    Proc.PathRetConsReciNFe = Arquivo(
        QStringLiteral("recibo.xml"),
        QStringLiteral("<retConsReciNFe versao=\"3.10\"><cStat>104</cStat>") +
            GrupoProtocolo(Outra, QStringLiteral("135190000000001")) + Nosso + QStringLiteral("</retConsReciNFe>"));
    EXPECT_TRUE(Proc.GerarXML()) << Proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(Proc.nProt, QStringLiteral("135190000000002"));
    // The group is copied as it stands, without the Id that a protocol built from values receives,
    // and its number has replaced the 999 set before.
    EXPECT_EQ(Proc.XML_prot, Nosso);
    EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML, Processada(Nosso));
}

TEST_F(TProcNFeTeste, ReciboSemOGrupoDaChave)
{
    ComNFe();
    Proc.nProt = QStringLiteral("999");
    const QString Outra = QStringLiteral("35190311222333000181650010000009991000000017");
    Proc.PathRetConsReciNFe =
        Arquivo(QStringLiteral("recibo.xml"), GrupoProtocolo(Outra, QStringLiteral("1")) +
                                                  GrupoProtocolo(Outra, QStringLiteral("2")));
    Proc.Gerador.ArquivoFormatoXML = "anterior";
    EXPECT_FALSE(Proc.GerarXML());
    const QString Alerta = U("XR01|PROTOCOLO/NFe|Numero do protocolo|Nenhum valor informado");
    // The list is compared whole, so the alert has to come twice. The output of an earlier run
    // must survive the failed call.
    EXPECT_EQ(Proc.Gerador.ListaDeAlertas, QStringList({Alerta, Alerta}));
    EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML, QByteArray("anterior"));
    EXPECT_TRUE(Proc.XML_prot.isEmpty());
}

TEST_F(TProcNFeTeste, SituacaoTomaOBlocoConformeCStat)
{
    // With 101 and 155 the Id, date and number come from infCanc; with 100 they come from infProt.
    // cStat and xMotivo are those of the answer itself: row 155 expects 155 and Situacao 155, not
    // the 101 and Cancelado of infCanc. digVal comes from protNFe in the three rows, as infCanc
    // has none.
    const struct {
        const char* cStat;
        const char* Id;
        const char* Recebimento;
        const char* Protocolo;
    } Casos[] = {{"101", "ID135190000000002", "2019-03-11T09:00:00-03:00", "135190000000002"},
                 {"155", "ID135190000000002", "2019-03-11T09:00:00-03:00", "135190000000002"},
                 {"100", "ID135190000000001", "2019-03-10T14:06:00-03:00", "135190000000001"}};
    for (const auto& c : Casos) {
        TProcNFe Proc;
        Proc.Versao = QStringLiteral("3.10");
        Proc.PathNFe = Arquivo(QStringLiteral("nfe.xml"), Declaracao + NFeAssinada);
        Proc.PathRetConsSitNFe = Arquivo(QStringLiteral("sit.xml"), RespostaSituacao(QString::fromLatin1(c.cStat)));
        EXPECT_TRUE(Proc.GerarXML()) << c.cStat;
        const QString Protocolo =
            QStringLiteral("<protNFe versao=\"3.10\"><infProt Id=\"%1\"><tpAmb>2</tpAmb>"
                           "<verAplic>SP_NFE_PL_008i</verAplic><chNFe>%2</chNFe><dhRecbto>%3</dhRecbto>"
                           "<nProt>%4</nProt><digVal>ZGlnZXN0bw==</digVal><cStat>%5</cStat>"
                           "<xMotivo>Situacao %5</xMotivo></infProt></protNFe>")
                .arg(QString::fromLatin1(c.Id), Chave, QString::fromLatin1(c.Recebimento),
                     QString::fromLatin1(c.Protocolo), QString::fromLatin1(c.cStat));
        EXPECT_EQ(Proc.XML_prot, Protocolo) << c.cStat;
        EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML, Processada(Protocolo)) << c.cStat;
    }
}

TEST_F(TProcNFeTeste, SituacaoCopiaAMensagemQuandoHa)
{
    ComNFe();
    QString Resposta = RespostaSituacao(QStringLiteral("100"));
    // The searched text occurs once in the answer: in infCanc the key stands between cUF and
    // dhRecbto, so the message lands at the level of the answer. The expected xMsg has its
    // ampersand escaped once, which shows that copying does not escape it again.
    Resposta.replace(QStringLiteral("<cUF>35</cUF><dhRecbto>2019-03-12"),
                     QStringLiteral("<cUF>35</cUF><cMsg>7</cMsg><xMsg>Aviso &amp; nota</xMsg><dhRecbto>2019-03-12"));
    Proc.PathRetConsSitNFe = Arquivo(QStringLiteral("sit.xml"), Resposta);
    EXPECT_TRUE(Proc.GerarXML());
    EXPECT_TRUE(Proc.XML_prot.endsWith(
        QStringLiteral("<cMsg>7</cMsg><xMsg>Aviso &amp; nota</xMsg></infProt></protNFe>")));
}

TEST_F(TProcNFeTeste, AlertasDeArquivosEValores)
{
    const QString SemArquivo = QStringLiteral("ausente.xml");
    const struct {
        bool ComNFe;
        bool Recibo;
        bool Situacao;
        QStringList Alertas;
    } Casos[] = {
        {false, false, false,
         {U("XR04|NFE|NFE|Arquivo não encontrado"), U("XR01|ID/NFE|Numero da chave da NFe|Nenhum valor informado"),
          U("XR06|RECIBO/SITUAÇÃO|RECIBO/SITUAÇÃO|Arquivo não encontrado")}},
        {true, true, false, {U("XR06|PROTOCOLO|PROTOCOLO|Arquivo não encontrado")}},
        {true, false, true, {U("XR06|SITUAÇÃO|SITUAÇÃO|Arquivo não encontrado")}},
        // Both answers: nothing is built, nothing is written, and the answer says so.
        {true, true, true, {}},
    };
    for (const auto& c : Casos) {
        TProcNFe Proc;
        Proc.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        // The alert and the output left from before make two things visible: a new call empties
        // the list, and a failing call keeps the output. With both answers given the list ends up
        // empty, so the return value is the sign of failure.
        Proc.Gerador.ListaDeAlertas.append(QStringLiteral("de antes"));
        Proc.Gerador.ArquivoFormatoXML = "anterior";
        Proc.PathNFe = c.ComNFe ? Arquivo(QStringLiteral("nfe.xml"), Declaracao + NFeAssinada) : SemArquivo;
        if (c.Recibo)
            Proc.PathRetConsReciNFe = SemArquivo;
        if (c.Situacao)
            Proc.PathRetConsSitNFe = SemArquivo;
        EXPECT_FALSE(Proc.GerarXML());
        EXPECT_EQ(Proc.Gerador.ListaDeAlertas, c.Alertas);
        EXPECT_EQ(Proc.Gerador.ArquivoFormatoXML, QByteArray("anterior"));
        EXPECT_TRUE(Proc.XML_prot.isEmpty());
    }
}

TEST_F(TProcNFeTeste, AssignCopiaOsValoresNaoOGerador)
{
    // A field added to TProcNFe and to Assign needs a value here and a comparison below, otherwise
    // a missed copy would go unnoticed. Versao has its value from SetUp.
    Proc.PathNFe = QStringLiteral("a.xml");
    Proc.PathRetConsReciNFe = QStringLiteral("b.xml");
    Proc.PathRetConsSitNFe = QStringLiteral("c.xml");
    Proc.tpAmb = taHomologacao;
    Proc.verAplic = QStringLiteral("SP");
    Proc.chNFe = Chave;
    Proc.dhRecbto = QDateTime(QDate(2019, 3, 10), QTime(14, 6, 0));
    Proc.nProt = QStringLiteral("1");
    Proc.digVal = QStringLiteral("d");
    Proc.cStat = 100;
    Proc.xMotivo = QStringLiteral("m");
    Proc.cMsg = 3;
    Proc.xMsg = QStringLiteral("x");
    Proc.XML_NFe = QStringLiteral("<NFe/>");
    Proc.XML_prot = QStringLiteral("<protNFe/>");
    Proc.Gerador.ArquivoFormatoXML = "texto";
    TProcNFe Copia;
    Copia.Assign(Proc);
    EXPECT_EQ(Copia.PathNFe, Proc.PathNFe);
    EXPECT_EQ(Copia.PathRetConsReciNFe, Proc.PathRetConsReciNFe);
    EXPECT_EQ(Copia.PathRetConsSitNFe, Proc.PathRetConsSitNFe);
    EXPECT_EQ(Copia.tpAmb, taHomologacao);
    EXPECT_EQ(Copia.verAplic, Proc.verAplic);
    EXPECT_EQ(Copia.chNFe, Proc.chNFe);
    EXPECT_EQ(Copia.dhRecbto, Proc.dhRecbto);
    EXPECT_EQ(Copia.nProt, Proc.nProt);
    EXPECT_EQ(Copia.digVal, Proc.digVal);
    EXPECT_EQ(Copia.cStat, 100);
    EXPECT_EQ(Copia.xMotivo, Proc.xMotivo);
    EXPECT_EQ(Copia.Versao, Proc.Versao);
    EXPECT_EQ(Copia.cMsg, 3);
    EXPECT_EQ(Copia.xMsg, Proc.xMsg);
    EXPECT_EQ(Copia.XML_NFe, Proc.XML_NFe);
    EXPECT_EQ(Copia.XML_prot, Proc.XML_prot);
    EXPECT_TRUE(Copia.Gerador.ArquivoFormatoXML.isEmpty());
}

}  // namespace ProcNFeTestCasos
