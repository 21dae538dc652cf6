// The event request as outside tools see it: signed by xmlsec1 and validated
// by xmllint against the published schemas; and its rules one by one.
#include "CertificadosTeste.h"
#include "EnvEventoNFe.h"
#include "EventoNFeTeste.h"
#include "FormatoNFe.h"
#include "ProcNFe.h"
#include "Ambiente.h"
#include "UtilDFe.h"
#include "XmlTeste.h"

#include <QProcess>

#include <gtest/gtest.h>

// Builds NF-e event requests and checks the XML they turn into, by rules, by whole text and with
// outside tools. A test takes one event from NovoEvento, lets a filler such as Cancelamento or
// EPEC55 complete detEvento, and calls GerarXML. The outcome stays inside the request: Xml reads
// the document and Alertas the messages of broken rules, so GerarXML has to run before either of
// them. The keys, the instant and the signing helper sit in the namespace EventoNFeTeste so that
// other tests can share them. Dates get their expected offsets because the fixture switches the
// time zone mode around each test.
QString EventoNFeTeste::Chave(int Modelo, int Numero)
{
    // State 35 leads the key, and the tests lean on it: with no cOrgao set, the golden text
    // expects cOrgao 35 and the offset -03:00.
    return GerarChaveAcesso(35, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("11222333000181"), 1, Numero,
                            1, 12345678, Modelo);
}

QString EventoNFeTeste::OutraChave()
{
    // Issuer, series and number all differ from those of Chave, so a mix-up of chNFe and chNFeRef
    // shows in the expected text.
    return GerarChaveAcesso(35, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral("11444777000161"), 2, 77, 1,
                            7654321, 65);
}

QDateTime EventoNFeTeste::Instante()
{
    // No zone is given, so Qt takes this as local time. The expected texts keep 10:20:30 for every
    // state and change the offset alone: -03:00 for 35, -04:00 for 51.
    return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
}

// Works through files: the template is written to modelo.xml, xmlsec1 leaves assinado.xml beside
// it, and the bytes of that file are the result. Failures are recorded with EXPECT because the
// ASSERT macros need a function returning void. The caller therefore gets a result even then and
// has to check that it holds a SignatureValue.
QByteArray EventoNFeTeste::AssinaXmlSec(const QByteArray& Xml)
{
    const QString Pasta = TesteAmbiente::PastaNova(QStringLiteral("assina-evento"));
    TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("modelo.xml"), Xml);
    const TCertificadoTeste& c = CertificadosTeste::Certificado(ctEmpresa);
    QProcess p;
    // The certificate follows the key file after a comma. Without a DTD nothing tells xmlsec1
    // which attribute is an ID, so --id-attr names Id of infEvento; otherwise the reference to
    // #ID... would find no element and the signing would fail.
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--sign"), QStringLiteral("--privkey-pem"), c.ArquivoChave + u',' + c.ArquivoPem,
             QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento"),
             QStringLiteral("--output"), Pasta + QStringLiteral("assinado.xml"), Pasta + QStringLiteral("modelo.xml")});
    // The exit code means something once the process has ended, so the wait, of at most 60
    // seconds, comes first.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return TesteAmbiente::LeArquivo(Pasta + QStringLiteral("assinado.xml"));
}

using namespace EventoNFeTeste;

namespace {
// The state table decides the offsets while a test runs.
class TEventoNFeTeste : public ::testing::Test {
protected:
    void SetUp() override { TimeZoneConf().SetModoDeteccao(tzPCN); }
    // The mode outlives the test object, so it is put back here. Google Test also calls TearDown
    // when an ASSERT has cut the test body short.
    void TearDown() override { TimeZoneConf().SetModoDeteccao(tzSistema); }
};

// One event of a request at version "1.00", its reference set so that the
// Signature template is written.
TInfEvento& NovoEvento(TEventoNFe& E, TpcnTpEvento Tipo, const QString& Chave)
{
    // The reference returned at the end points into E, so E has to outlive it.
    E.Versao = QStringLiteral("1.00");
    E.idLote = 42;
    TInfEventoCollectionItem& Item = E.Evento.New();
    TInfEvento& Ev = Item.InfEvento;
    Ev.tpAmb = taHomologacao;
    // Punctuated here, but expected in the XML as the 14 digits 11222333000181, so the writer has
    // to strip the marks.
    Ev.CNPJ = QStringLiteral("11.222.333/0001-81");
    Ev.chNFe = Chave;
    Ev.dhEvento = Instante();
    Ev.tpEvento = Tipo;
    Ev.nSeqEvento = 1;
    // Must equal the Id that GerarXML gives the event: ID, the type's six digits, the key, and the
    // sequence in two digits. The closing 01 stands for the nSeqEvento 1 set above. A test that
    // changes type, key or sequence afterwards and then signs has to set the URI again.
    Item.signature.URI = QStringLiteral("#ID") + TpEventoToStr(Tipo) + Chave + QStringLiteral("01");
    return Ev;
}

// Also serves the cancellation by substitution, which adds its own fields on top. The reason has
// 29 characters; RegrasDoPedido shows that 14 are refused.
void Cancelamento(TInfEvento& Ev)
{
    Ev.detEvento.nProt = QStringLiteral("135240000012345");
    Ev.detEvento.xJust = QStringLiteral("Pedido cancelado pelo cliente");
}

void CartaCorrecao(TInfEvento& Ev)
{
    Ev.detEvento.xCorrecao = QStringLiteral("Endereço de entrega: Rua das Flores, 100");
    // A null text gives the letter the fixed conditions of use; any other text would be kept as
    // passed.
    Ev.detEvento.SetxCondUso(QString());
}

// Fills an EPEC for model 55. The NFC-e part of the EPEC test starts from the same values and then
// replaces dest.
void EPEC55(TInfEvento& Ev)
{
    TDetEvento& d = Ev.detEvento;
    d.cOrgaoAutor = 35;
    d.tpAutor = taEmpresaEmitente;
    d.verAplic = QStringLiteral("PDV 1.0");
    d.dhEmi = Instante();
    d.tpNF = tnSaida;
    d.IE = QStringLiteral("110042490114");
    d.dest.UF = QStringLiteral("RJ");
    d.dest.CNPJCPF = QStringLiteral("11444777000161");
    // One decimal here, two in the XML: 1234.5 is expected as 1234.50, and for model 55 the zero
    // vST as 0.00 rather than left out.
    d.vNF = Currency::FromString(QStringLiteral("1234.5"));
    d.vICMS = Currency::FromString(QStringLiteral("222.21"));
    d.vST = Currency::FromString(QStringLiteral("0"));
}

QString Alertas(const TEventoNFe& E)
{
    // One alert per line, so a test can print them all in a failure message or search them for a
    // phrase.
    return E.Gerador.ListaDeAlertas.join(u'\n');
}

QByteArray Xml(const TEventoNFe& E)
{
    return E.Gerador.ArquivoFormatoXML;
}
}  // namespace

TEST_F(TEventoNFeTeste, AssinadosPassamNosEsquemasPublicados)
{
    struct TCaso {
        TpcnTpEvento Tipo;
        void (*Preenche)(TInfEvento&);
        const char* Esquema;
    };
    // Each type is paired with its own request schema, because the content of detEvento differs
    // from type to type.
    const TCaso Casos[] = {
        {teCancelamento, Cancelamento, "envEventoCancNFe_v1.00.xsd"},
        {teCCe, CartaCorrecao, "envCCe_v1.00.xsd"},
        {teEPECNFe, EPEC55, "envEPEC_v1.00.xsd"},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Esquema);
        TEventoNFe E;
        c.Preenche(NovoEvento(E, c.Tipo, Chave()));
        // ASSERT leaves the whole test, so a row that can't be generated also stops the rows after
        // it.
        ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
        const QByteArray Assinado = AssinaXmlSec(Xml(E));
        ASSERT_TRUE(Assinado.contains("<SignatureValue>")) << Assinado.toStdString();
        // Both helpers return the complaint as text, empty when there is none, so a failure prints
        // its reason. The schema judges structure and formats but can't notice a wrong digest,
        // hence the separate signature check.
        EXPECT_EQ(XmlTeste::Rejeicao(Assinado, XmlTeste::EsquemaNFe(QString::fromLatin1(c.Esquema))), QString());
        EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento")),
                  QString());
    }
}

TEST_F(TEventoNFeTeste, CancelamentoGolden)
{
    TEventoNFe E;
    Cancelamento(NovoEvento(E, teCancelamento, Chave()));
    // Without a URI no Signature template is written, so the expected text goes straight from the
    // end of infEvento to the end of evento.
    E.Evento[0].signature.URI.clear();
    // This value must not reach the XML: the request's Versao, 1.00, is expected in all four
    // places.
    E.Evento[0].InfEvento.versaoEvento = QStringLiteral("9.99");
    ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
    const QString Id = QStringLiteral("ID110111") + Chave() + QStringLiteral("01");
    // 2 letters, 6 digits of type, 44 of key and 2 of sequence make 54.
    EXPECT_EQ(Id.size(), 54);
    EXPECT_EQ(E.Evento[0].InfEvento.id, Id);
    // cOrgao left 0 is the key's state; one version text in its four places.
    EXPECT_EQ(QString::fromUtf8(Xml(E)),
              QStringLiteral("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>42</idLote>"
                             "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"") +
                  Id +
                  QStringLiteral("\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>") + Chave() +
                  QStringLiteral("</chNFe><dhEvento>2024-03-05T10:20:30-03:00</dhEvento><tpEvento>110111</tpEvento>"
                                 "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                                 "<descEvento>Cancelamento</descEvento><nProt>135240000012345</nProt>"
                                 "<xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento></evento>"
                                 "</envEvento>"));
}

TEST_F(TEventoNFeTeste, RegrasDoPedido)
{
    // A null pointer in one of the last three columns means that the row makes no such check.
    struct TCaso {
        const char* Nome;
        void (*Ajusta)(TInfEvento&);
        bool Valido;
        const char* Contem;     // in the XML
        const char* NaoContem;  // not in the XML
        const char* Alerta;     // in the alerts
    };
    // The row with the invalid key alters the check digit at index 43: 1 becomes 2 and any other
    // digit becomes 1, so it surely changes. Cutting a character instead leaves an Id of 53 and
    // raises the Id alert. Thirteen digits are neither CPF nor CNPJ: no document element is
    // written, yet GerarXML returns true.
    const TCaso Casos[] = {
        {"orgao de outro estado dá o seu fuso",
         [](TInfEvento& Ev) { Ev.SetcOrgao(51); }, true, "<cOrgao>51</cOrgao>",
         nullptr, nullptr},
        {"CNPJ de 13 dígitos não escreve documento",
         [](TInfEvento& Ev) { Ev.CNPJ = QStringLiteral("1122233300018"); }, true, "</tpAmb><chNFe>", "<CPF>", nullptr},
        {"CPF", [](TInfEvento& Ev) { Ev.CNPJ = QStringLiteral("123.456.789-09"); }, true, "<CPF>12345678909</CPF>",
         "<CNPJ>", nullptr},
        {"CPF inválido", [](TInfEvento& Ev) { Ev.CNPJ = QStringLiteral("12345678900"); }, false,
         "<CPF>12345678900</CPF>", nullptr, "Conteúdo inválido"},
        {"justificativa de 14", [](TInfEvento& Ev) { Ev.detEvento.xJust = QStringLiteral("Catorze letras"); }, false,
         "<xJust>Catorze letras</xJust></detEvento></infEvento>", nullptr, "xJust"},
        {"chave inválida", [](TInfEvento& Ev) { Ev.chNFe[43] = Ev.chNFe[43] == u'1' ? u'2' : u'1'; }, false, nullptr,
         nullptr, "Chave de NFe inválida"},
        {"Id curto", [](TInfEvento& Ev) { Ev.chNFe.chop(1); }, false, nullptr, nullptr, "ID de Evento inválido"},
        {"sequência de dois dígitos", [](TInfEvento& Ev) { Ev.nSeqEvento = 12; }, true, "12\"><cOrgao>", nullptr,
         nullptr},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        TEventoNFe E;
        TInfEvento& Ev = NovoEvento(E, teCancelamento, Chave());
        Cancelamento(Ev);
        // Runs after the filler, so its one change to a valid cancellation is the one that lasts.
        c.Ajusta(Ev);
        EXPECT_EQ(E.GerarXML(), c.Valido) << Alertas(E).toStdString();
        const QByteArray X = Xml(E);
        // Holds for the refused rows too: a broken rule raises an alert and turns the result
        // false, but the document is still written to its end.
        EXPECT_TRUE(X.endsWith("</envEvento>"));
        if (c.Contem)
            EXPECT_TRUE(X.contains(c.Contem)) << X.toStdString();
        if (c.NaoContem)
            EXPECT_FALSE(X.contains(c.NaoContem)) << X.toStdString();
        if (c.Alerta)
            EXPECT_TRUE(Alertas(E).contains(QString::fromUtf8(c.Alerta))) << Alertas(E).toStdString();
        EXPECT_FALSE(X.contains("<CNPJ></CNPJ>"));
    }
}

// The key belongs to state 35, so the -04:00 expected first shows that a cOrgao set on the event
// goes before the key's state.
TEST_F(TEventoNFeTeste, DataDoEventoLevaOFusoDoOrgao)
{
    TEventoNFe E;
    TInfEvento& Ev = NovoEvento(E, teCancelamento, Chave());
    Cancelamento(Ev);
    Ev.SetcOrgao(51);  // Mato Grosso
    E.GerarXML();
    EXPECT_TRUE(Xml(E).contains("<dhEvento>2024-03-05T10:20:30-04:00</dhEvento>")) << Xml(E).toStdString();
    Ev.SetcOrgao(91);  // the national environment counts as DF
    E.GerarXML();
    EXPECT_TRUE(Xml(E).contains("<cOrgao>91</cOrgao>"));
    EXPECT_TRUE(Xml(E).contains("<dhEvento>2024-03-05T10:20:30-03:00</dhEvento>"));
}

TEST_F(TEventoNFeTeste, CartaDeCorrecaoLevaAsCondicoesFixas)
{
    TEventoNFe E;
    CartaCorrecao(NovoEvento(E, teCCe, Chave()));
    ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
    EXPECT_TRUE(Xml(E).contains("<xCondUso>" + XCONDUSO_CCE.toUtf8() + "</xCondUso>"));
    EXPECT_TRUE(Xml(E).contains("<descEvento>Carta de Correcao</descEvento>"));
    // The text the correction-letter schema enumerates, word for word.
    const QByteArray Esquema = TesteAmbiente::LeArquivo(XmlTeste::EsquemaNFe(QStringLiteral("e110110_v1.00.xsd")));
    // Looks the constant up in the schema file itself, so a changed letter in XCONDUSO_CCE fails
    // here although the check of the XML above would still pass.
    EXPECT_TRUE(Esquema.contains("<xs:enumeration value=\"" + XCONDUSO_CCE.toUtf8() + "\"/>"));

    TDetEvento d;
    d.SetxCondUso(QStringLiteral("outro texto"));
    EXPECT_EQ(d.xCondUso(), QStringLiteral("outro texto"));
}

TEST_F(TEventoNFeTeste, EPECNFCeENFe)
{
    // NFC-e without recipient: no dest, the amounts right in detEvento.
    TEventoNFe E;
    // The event type is the same for both models; the 65 inside the key is what selects the NFC-e
    // layout.
    TInfEvento& Ev = NovoEvento(E, teEPECNFe, Chave(65));
    EPEC55(Ev);
    Ev.detEvento.dest = TDestinatario();
    // Differs from the key's state 35, so the -04:00 expected in dhEmi shows that this date
    // follows cOrgaoAutor.
    Ev.detEvento.cOrgaoAutor = 51;
    ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
    EXPECT_FALSE(Xml(E).contains("<dest>"));
    EXPECT_TRUE(Xml(E).contains("<dhEmi>2024-03-05T10:20:30-04:00</dhEmi><tpNF>1</tpNF><IE>110042490114</IE>"
                                "<vNF>1234.50</vNF><vICMS>222.21</vICMS></detEvento>"))
        << Xml(E).toStdString();
    EXPECT_FALSE(Xml(E).contains("<vST>"));

    // NFC-e with a recipient: dest holds UF and the document only.
    Ev.detEvento.dest.UF = QStringLiteral("SP");
    Ev.detEvento.dest.CNPJCPF = QStringLiteral("12345678909");
    // Set but not expected in the XML: for an NFC-e, dest closes right after the document.
    Ev.detEvento.dest.IE = QStringLiteral("110042490114");
    ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
    EXPECT_TRUE(Xml(E).contains("<dest><UF>SP</UF><CPF>12345678909</CPF></dest><vNF>1234.50</vNF>"));

    // Model 55: dest always, with IE when given and the three amounts.
    TEventoNFe E55;
    TInfEvento& Ev55 = NovoEvento(E55, teEPECNFe, Chave(55));
    EPEC55(Ev55);
    Ev55.detEvento.dest.IE = QStringLiteral("81234567");
    ASSERT_TRUE(E55.GerarXML()) << Alertas(E55).toStdString();
    EXPECT_TRUE(Xml(E55).contains("<dest><UF>RJ</UF><CNPJ>11444777000161</CNPJ><IE>81234567</IE><vNF>1234.50</vNF>"
                                  "<vICMS>222.21</vICMS><vST>0.00</vST></dest></detEvento>"))
        << Xml(E55).toStdString();
    // A foreigner: idEstrangeiro instead of the document.
    Ev55.detEvento.dest.UF = QStringLiteral("EX");
    // CNPJCPF still holds the 14 digits from EPEC55, so the foreign identification has to take
    // precedence over it.
    Ev55.detEvento.dest.idEstrangeiro = QStringLiteral("AB12345");
    E55.GerarXML();
    EXPECT_TRUE(Xml(E55).contains("<UF>EX</UF><idEstrangeiro>AB12345</idEstrangeiro><IE>"));
}

TEST_F(TEventoNFeTeste, CancelamentoPorSubstituicao)
{
    TEventoNFe E;
    TInfEvento& Ev = NovoEvento(E, teCancSubst, Chave(65));
    Cancelamento(Ev);
    Ev.detEvento.cOrgaoAutor = 35;
    Ev.detEvento.tpAutor = taFisco;
    Ev.detEvento.verAplic = QStringLiteral("PDV 1.0");
    Ev.detEvento.chNFeRef = OutraChave();
    ASSERT_TRUE(E.GerarXML()) << Alertas(E).toStdString();
    EXPECT_TRUE(Xml(E).contains("<tpEvento>110112</tpEvento>"));
    EXPECT_TRUE(Xml(E).contains("<descEvento>Cancelamento por substituicao</descEvento><cOrgaoAutor>35</cOrgaoAutor>"
                                "<tpAutor>1</tpAutor><verAplic>PDV 1.0</verAplic><nProt>135240000012345</nProt>"
                                "<xJust>Pedido cancelado pelo cliente</xJust><chNFeRef>" +
                                OutraChave().toLatin1() + "</chNFeRef></detEvento>"));
    // The same request has just passed, so the failure comes from this cut to 43 digits.
    Ev.detEvento.chNFeRef.chop(1);
    EXPECT_FALSE(E.GerarXML());
    EXPECT_TRUE(Alertas(E).contains(QStringLiteral("Chave de NFe Refenciada inválida")));
}

TEST_F(TEventoNFeTeste, NomeDoArquivo)
{
    TEventoNFe E;
    NovoEvento(E, teEPECNFe, Chave());
    // The type passed in decides the name, not the type of the event in E, which stays an EPEC.
    // The first five names start with the lot number 42, the other three with the event's key.
    const struct {
        TpcnTpEvento Tipo;
        QString Nome;
    } Casos[] = {
        {teCCe, QStringLiteral("42-cce.xml")},
        {teCancelamento, QStringLiteral("42-can-eve.xml")},
        {teCancSubst, QStringLiteral("42-can-eve.xml")},
        {teManifDestConfirmacao, QStringLiteral("42-man-des.xml")},
        {teManifDestOperNaoRealizada, QStringLiteral("42-man-des.xml")},
        {teEPECNFe, Chave() + QStringLiteral("-ped-epec.xml")},
        {tePedProrrog2, Chave() + QStringLiteral("-ped-prorr.xml")},
        {teCanPedProrrog1, Chave() + QStringLiteral("-can-prorr.xml")},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(E.ObterNomeArquivo(c.Tipo), c.Nome);
    try {
        // A type without a file name throws. FAIL is reached when it doesn't; it records the
        // failure and returns from the test.
        E.ObterNomeArquivo(teEncerramento);
        FAIL() << "sem exceção";
    } catch (const EventoException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Obter nome do arquivo de Evento não Implementado!"));
    }
}

TEST(EventoNFeDescricoes, TabelaDosTipos)
{
    // Desc is the unaccented text that goes into descEvento, Descricao the one for display. Types
    // without a text give an empty Desc but a Descricao of "Não Definido".
    const struct {
        TpcnTpEvento Tipo;
        const char* Desc;
        const char* Descricao;
    } Casos[] = {
        {teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
        {teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
        {teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
        {teCancSubst, "Cancelamento por substituicao", "Cancelamento por substituicao"},
        {teCTeAutorizado, "CT-e Autorizado", "CT-e Autorizado"},
        {teGTV, "", "Não Definido"},
        {teNaoMapeado, "", "Não Definido"},
    };
    for (const auto& c : Casos) {
        TInfEvento Ev;
        Ev.tpEvento = c.Tipo;
        EXPECT_EQ(Ev.DescEvento(), QString::fromUtf8(c.Desc));
        EXPECT_EQ(TInfEvento::DescricaoTipoEvento(c.Tipo), QString::fromUtf8(c.Descricao));
    }
    TInfEvento Ev;
    // A type can have a description and still no code: TipoEvento then gives six zeros.
    Ev.tpEvento = teCTeAutorizado;
    EXPECT_EQ(Ev.TipoEvento(), QStringLiteral("000000"));
    // cOrgao falls back on the key's state, 0 when that is no number.
    Ev.chNFe = QStringLiteral("35240311222333000181");
    // Twenty characters are no whole key, but the two leading digits are enough to give the state.
    EXPECT_EQ(Ev.cOrgao(), 35);
    Ev.chNFe = QStringLiteral("X5");
    EXPECT_EQ(Ev.cOrgao(), 0);
    // An explicit value goes before the key, which still reads X5 here.
    Ev.SetcOrgao(91);
    EXPECT_EQ(Ev.cOrgao(), 91);
}
