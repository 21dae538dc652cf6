// Event batches, CSC administration, distribution and the generic sender
// against the loopback stand-in for the state.
#include "EnvEventoNFe.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "RetAdmCSCNFCe.h"
#include "RetDistDFeInt.h"
#include "RetEnvEventoNFe.h"
#include "ServicosNFeTeste.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace NFeEventosTestCasos {

using namespace ServicosNFeTeste;

namespace {
// RetSit reports this number as the protocol of the note, and Evento puts it into each
// cancellation, so the tests can look for the same fifteen digits in what was sent.
const QByteArray Autorizacao = "135190000000100";

// Echoes the key and the signature digest of the note it is given, so call it after Assinar. The
// query answer then agrees with the document held by the component.
QByteArray RetSit(const NotaFiscal& N)
{
    return "<retConsSitNFe versao=\"3.10\" " + NS + "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>100"
           "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T16:00:00-03:00"
           "</dhRecbto><chNFe>" + N.NumID().toLatin1() + "</chNFe><protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb>"
           "<verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" + N.NumID().toLatin1() +
           "</chNFe><dhRecbto>2019-05-10T14:05:30-03:00</dhRecbto><nProt>" + Autorizacao + "</nProt><digVal>" +
           N.NFe().signature.DigestValue.toLatin1() +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retConsSitNFe>";
}

// One retEvento of a canned answer. RetEvento writes nProt only when cStat is 135, so rejected
// entries can pass it empty.
struct TEntrada {
    QString Chave;
    int cStat;
    QByteArray Tipo;
    int nSeq;
    QByteArray nProt;
};

// There are two levels of status here: the cStat argument belongs to the whole lot, while each
// entry carries its own. Any lot status other than 128 gets the schema rejection text, and an
// empty list gives an answer with no retEvento at all.
QByteArray RetEvento(int cStat, const QList<TEntrada>& Entradas)
{
    QByteArray Texto = "<retEnvEvento versao=\"1.00\" " + NS + "><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS"
                       "</verAplic><cOrgao>35</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
                       (cStat == 128 ? "Lote de Evento Processado" : "Rejeicao: Falha no Schema XML") + "</xMotivo>";
    for (const TEntrada& E : Entradas) {
        // Decides both the text and the presence of nProt. An entry with 573 has no nProt element,
        // rather than an empty one.
        const bool Registrado = E.cStat == 135;
        // The organ follows the first digit of the event type: 210210 is answered by 91, and
        // 110111 by 35.
        Texto += "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS</verAplic><cOrgao>" +
                 QByteArray(E.Tipo.startsWith("2") ? "91" : "35") + "</cOrgao><cStat>" + QByteArray::number(E.cStat) +
                 "</cStat><xMotivo>" + (Registrado ? "Evento registrado e vinculado a NF-e" : "Rejeicao: Evento duplicado") +
                 "</xMotivo><chNFe>" + E.Chave.toLatin1() + "</chNFe><tpEvento>" + E.Tipo +
                 "</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>" + QByteArray::number(E.nSeq) +
                 "</nSeqEvento><dhRegEvento>2024-03-15T10:00:05-03:00</dhRegEvento>" +
                 (Registrado ? "<nProt>" + E.nProt + "</nProt>" : QByteArray()) + "</infEvento></retEvento>";
    }
    return Texto + "</retEnvEvento>";
}

// Env and Eventos hand out references into the component, so what a test reads after EnviarEvento
// is the live state that the answer was applied to.
struct TEventosTeste : TServicosNFeTeste {
    TNFeEnvEvento& Env() { return Componente->WebServices().EnvEvento(); }
    TInfEventoCollection& Eventos() { return Componente->EventoNFe().Evento; }
    // Makes and signs a note only to obtain its key, then empties the list. An event whose key is
    // missing from a list that does hold notes is refused, as RecusasAntesDoEnvio shows, so a
    // leftover note would disturb the other tests.
    QString ChaveDe(int nNF)
    {
        NotaFiscal& N = NovaNFCe(nNF);
        N.Assinar();
        // Copied before the Clear below, because N refers to a note of the list being emptied.
        const QString Chave = N.NumID();
        Componente->NotasFiscais().Clear();
        return Chave;
    }
    // Adds an event to the component's lot and fills what the types have in common. Only
    // cancellations and correction letters get details of their own; for other types detEvento
    // stays as New left it.
    TInfEvento& Evento(const QString& Chave, TpcnTpEvento Tipo, int nSeq = 1)
    {
        TInfEvento& E = Eventos().New().InfEvento;
        E.chNFe = Chave;
        E.CNPJ = QStringLiteral("11222333000181");
        E.tpEvento = Tipo;
        E.nSeqEvento = nSeq;
        E.dhEvento = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        E.versaoEvento = QStringLiteral("1.00");
        if (Tipo == teCancelamento) {
            E.detEvento.nProt = QString::fromLatin1(Autorizacao);
            E.detEvento.xJust = QStringLiteral("Cliente desistiu da compra");
        } else if (Tipo == teCCe) {
            // The sequence number goes into the text, so two corrections for the same key differ
            // in content as well as in nSeqEvento.
            E.detEvento.xCorrecao = QStringLiteral("Correcao do endereco do destinatario numero %1").arg(nSeq);
        }
        return E;
    }
};
}  // namespace

// Follows a cancellation from end to end: status query, event request, answer applied to the
// event, and the joined document on disk. The note stays loaded, since Cancelamento receives only
// a reason and a lot number and has to find the key by itself.
TEST_F(TEventosTeste, CancelamentoDaNFCeCarregada)
{
    NotaFiscal& N = NovaNFCe(1);
    N.Assinar();
    const QString Chave = N.NumID();
    const QByteArray Resposta = RetEvento(128, {{Chave, 135, "110111", 1, "135240000000777"}});
    // The canned answer is checked against the schema first, so a mistake in RetEvento shows up
    // here and not as a puzzling failure of the component.
    EXPECT_EQ(XmlTeste::Rejeicao(Resposta, XmlTeste::EsquemaNFe(QStringLiteral("retEnvEvento_v1.00.xsd"))), QString());
    // The answers are queued in the order of the requests: the status query comes first, then the
    // event.
    Responde({RetSit(N), Resposta});
    ASSERT_EQ(ErroDe([&] { Componente->Cancelamento(QStringLiteral("Cliente desistiu da compra"), 7); }), SemErro);

    // An assertion that stops the test, because the lines below index both requests.
    ASSERT_EQ(Pedidos().size(), 2);
    EXPECT_FALSE(Elemento(Pedidos()[0].Corpo, "consSitNFe").isEmpty());
    const QByteArray Envio = Elemento(Pedidos()[1].Corpo, "envEvento");
    EXPECT_TRUE(Pedidos()[1].Caminho.endsWith("/NFCe_SP_H/RecepcaoEvento"));
    // Compares the opening as raw bytes, which fixes the order of the attributes too. The 7 is the
    // lot number passed to Cancelamento.
    EXPECT_TRUE(Envio.startsWith("<envEvento " + NS + " versao=\"1.00\"><idLote>7</idLote><evento ")) << Envio.left(200).constData();
    // The identifier is the letters ID, six digits of type, the key of 44 digits and a sequence of
    // two digits: 2 + 6 + 44 + 2 = 54.
    const QString Id = QStringLiteral("ID110111") + Chave + QStringLiteral("01");
    EXPECT_EQ(Id.size(), 54);
    EXPECT_TRUE(Envio.contains("<infEvento Id=\"" + Id.toLatin1() + "\">"));
    // Cancelamento was given no protocol; the number expected here is the one in the answer to the
    // status query.
    EXPECT_TRUE(Envio.contains("<nProt>" + Autorizacao + "</nProt>"));
    EXPECT_EQ(XmlTeste::Rejeicao(Envio, XmlTeste::EsquemaNFe(QStringLiteral("envEventoCancNFe_v1.00.xsd"))), QString());
    // Checks the signature on the evento element alone, cut out of the lot, since each event is
    // signed by itself and not the envelope around it.
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Elemento(Envio, "evento"),
                                                QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento")),
              QString());

    // The answer must reach the event in the component's own lot, not just the parsed return
    // object.
    const TInfEventoCollectionItem& E = Eventos()[0];
    EXPECT_EQ(E.InfEvento.id, Id);
    EXPECT_EQ(E.RetInfEvento.cStat, 135);
    EXPECT_EQ(E.RetInfEvento.nProt, QStringLiteral("135240000000777"));
    // The file is named after the identifier without its two leading letters, which leaves 52
    // characters before the suffix.
    const QByteArray Proc = Arquivo(Id.mid(2) + QStringLiteral("-procEventoNFe.xml"));
    EXPECT_EQ(XmlTeste::Rejeicao(Proc, XmlTeste::EsquemaNFe(QStringLiteral("procEventoCancNFe_v1.00.xsd"))), QString());
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Proc, QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento")),
              QString());
    // The copy in memory starts at the root element, so whatever the file holds ahead of it is
    // skipped before comparing.
    EXPECT_EQ(E.RetInfEvento.XML, Proc.mid(Proc.indexOf("<procEventoNFe")));
    EXPECT_EQ(Env().EventoRetorno().retEvento[0].RetInfEvento.XML, E.RetInfEvento.XML);
    EXPECT_TRUE(E.RetInfEvento.NomeArquivo.endsWith(Id.mid(2) + QStringLiteral("-procEventoNFe.xml")));
}

// Checks that each entry of an answer lands on its own event, in three lots: one mixed, one with
// two events for the same key, and one refused as a whole.
TEST_F(TEventosTeste, EntradasDaRespostaAplicadasUmaAUma)
{
    // With saving switched off, the XML checked below can only come from memory.
    Componente->Configuracoes().Arquivos().Salvar = false;
    const QString A = ChaveDe(1), B = ChaveDe(2);
    {
        SCOPED_TRACE("135 e 573");
        Evento(A, teCancelamento);
        Evento(B, teCancelamento);
        // The lot itself is accepted with 128 although its second entry is refused. That must not
        // raise an error; the refusal is read from the event.
        Responde({RetEvento(128, {{A, 135, "110111", 1, "135240000000701"}, {B, 573, "110111", 1, ""}})});
        ASSERT_EQ(ErroDe([&] { Componente->EnviarEvento(1); }), SemErro);
        EXPECT_EQ(Eventos()[0].RetInfEvento.cStat, 135);
        EXPECT_FALSE(Eventos()[0].RetInfEvento.XML.isEmpty());
        EXPECT_EQ(Eventos()[1].RetInfEvento.cStat, 573);
        EXPECT_EQ(Eventos()[1].RetInfEvento.xMotivo, QStringLiteral("Rejeicao: Evento duplicado"));
        // A refused event gets its status and reason but no joined document, neither here nor in
        // the return object.
        EXPECT_TRUE(Eventos()[1].RetInfEvento.XML.isEmpty());
        EXPECT_TRUE(Env().EventoRetorno().retEvento[1].RetInfEvento.XML.isEmpty());
    }
    {
        SCOPED_TRACE("duas CC-e da mesma chave");
        // Events stay in the component after sending, so without this the next lot would carry the
        // two cancellations again.
        Eventos().Clear();
        Evento(A, teCCe, 1);
        Evento(A, teCCe, 2);
        // Both entries share key and type, and only nSeqEvento tells them apart. Matching by key
        // alone would give both events the same protocol.
        Responde({RetEvento(128, {{A, 135, "110110", 1, "135240000000801"}, {A, 135, "110110", 2, "135240000000802"}})});
        ASSERT_EQ(ErroDe([&] { Componente->EnviarEvento(2); }), SemErro);
        EXPECT_EQ(Eventos()[0].RetInfEvento.nProt, QStringLiteral("135240000000801"));
        EXPECT_EQ(Eventos()[1].RetInfEvento.nProt, QStringLiteral("135240000000802"));
        const QByteArray Segundo = Eventos()[1].RetInfEvento.XML;
        EXPECT_TRUE(Segundo.contains("<nSeqEvento>2</nSeqEvento>"));
        EXPECT_TRUE(Segundo.contains("<nProt>135240000000802</nProt>"));
        // Guards against a document built from the second event and the answer to the first.
        EXPECT_FALSE(Segundo.contains("135240000000801"));
        EXPECT_EQ(XmlTeste::Rejeicao(Segundo, XmlTeste::EsquemaNFe(QStringLiteral("procCCeNFe_v1.00.xsd"))), QString());
    }
    {
        SCOPED_TRACE("resposta sem 128");
        Eventos().Clear();
        Evento(A, teCancelamento);
        // A lot refused with 215 brings no entries. The reason of the lot becomes the error text,
        // and the event keeps cStat 0 because nothing was applied to it.
        Responde({RetEvento(215, {})});
        EXPECT_EQ(ErroDe([&] { Componente->EnviarEvento(3); }), QStringLiteral("Rejeicao: Falha no Schema XML"));
        EXPECT_EQ(Eventos()[0].RetInfEvento.cStat, 0);
    }
}

// Three refusals that must happen before any request leaves: an empty lot, a lot that is too large
// and a key without a loaded note. The request count is taken first and compared at the end to
// prove it.
TEST_F(TEventosTeste, RecusasAntesDoEnvio)
{
    const int Antes = Pedidos().size();
    EXPECT_EQ(ErroDe([&] { Componente->EnviarEvento(1); }), QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    const QString A = ChaveDe(1);
    // One more than the limit of 20, with running sequence numbers; the message must state the
    // actual count, 21.
    for (int i = 1; i <= 21; ++i)
        Evento(A, teCCe, i);
    EXPECT_EQ(ErroDe([&] { Componente->EnviarEvento(1); }),
              QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"));
    Eventos().Clear();
    // Note 5 is loaded while the event carries the key of note 1. The refusal depends on some note
    // being loaded: with an empty list, as ChaveDe leaves it, the same kind of event is sent in
    // other tests.
    NovaNFCe(5).Assinar();
    Evento(A, teCCe);
    EXPECT_EQ(ErroDe([&] { Componente->EnviarEvento(1); }),
              QStringLiteral("Não existe NFe com a chave [") + A + QStringLiteral("] carregada"));
    EXPECT_EQ(Pedidos().size(), Antes);
}

// The address depends on the event type and on the model in the key, so each case pairs a type
// with the end of the path it must reach.
TEST_F(TEventosTeste, DestinoPorTipoDeEvento)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    TNFe Modelo55;
    NFeFixturas::RegimeNormal(Modelo55);
    // Only the key of this document is needed; it is never loaded into the component.
    const QString Chave55 = NFeFixturas::Chave(Modelo55);
    const QString Chave65 = ChaveDe(1);
    struct TCaso {
        TpcnTpEvento Tipo;
        QString Chave;
        QByteArray Codigo;
        QByteArray Caminho;
    } Casos[] = {
        {teManifDestCiencia, Chave55, "210210", "/AN/RecepcaoEvento"},
        {teCancelamento, Chave65, "110111", "/NFCe_SP_H/RecepcaoEvento"},
        {teEPECNFe, Chave65, "110140", "/NFCe_SP_H/EventoEPEC"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Caminho.constData());
        // Each round must send a lot of a single event, or the index 0 read below would belong to
        // an earlier case.
        Eventos().Clear();
        Evento(Caso.Chave, Caso.Tipo);
        Responde({RetEvento(128, {{Caso.Chave, 135, Caso.Codigo, 1, "891240000000001"}})});
        ASSERT_EQ(ErroDe([&] { Componente->EnviarEvento(4); }), SemErro);
        EXPECT_TRUE(Pedidos().last().Caminho.endsWith(Caso.Caminho)) << Pedidos().last().Caminho.constData();
        EXPECT_EQ(Eventos()[0].RetInfEvento.cStat, 135);
    }
    // The first request of the test is the 210210 case, since ChaveDe sends nothing. Its lot is
    // checked against the schema for that type.
    EXPECT_EQ(XmlTeste::Rejeicao(Elemento(Pedidos()[0].Corpo, "envEvento"),
                                 XmlTeste::EsquemaNFe(QStringLiteral("envConfRecebto_v1.00.xsd"))),
              QString());

    // Without the event schema nothing goes out.
    Componente->Configuracoes().Arquivos().SetPathSchemas(TesteAmbiente::PastaNova(QStringLiteral("sem-esquemas")));
    // The event of the last case is still in the lot, so the error below does not come from an
    // empty one.
    const int Antes = Pedidos().size();
    EXPECT_NE(ErroDe([&] { Componente->EnviarEvento(5); }), SemErro);
    EXPECT_EQ(Pedidos().size(), Antes);
}

// The lot is empty in all three calls, yet the missing component is what gets reported, so that
// check does not depend on having events.
TEST_F(TEventosTeste, ImpressaoEEmailSemComponentes)
{
    EXPECT_EQ(ErroDe([&] { Componente->ImprimirEvento(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(ErroDe([&] { Componente->ImprimirInutilizacaoPDF(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(ErroDe([&] { Componente->EnviarEmailEvento(QStringLiteral("a@b.com.br"), QStringLiteral("Evento")); }),
              QStringLiteral("Componente ZIVoMail não associado"));
}

namespace {
// Only status 150 brings dadosCsc; any other status gives an answer with just the reason, as in
// the refusal with 154.
QByteArray RetCSC(int cStat, const QByteArray& xMotivo)
{
    return "<retAdmCscNFCe versao=\"1.00\" " + NS + "><tpAmb>2</tpAmb><indOp>1</indOp><cStat>" +
           QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo>" +
           (cStat == 150 ? "<dadosCsc><idCsc>000002</idCsc><codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc></dadosCsc>" : "") +
           "</retAdmCscNFCe>";
}
}  // namespace

// One query that succeeds and one revocation that is refused. The code must be whole in memory and
// in the request, but masked in the saved answer.
TEST_F(TEventosTeste, AdministracaoDoCSC)
{
    // Switches on the saving of request and answer, which the file checks below rely on.
    Componente->Configuracoes().Geral().Salvar = true;
    Responde({RetCSC(150, "Consulta realizada com sucesso")});
    bool R = false;
    ASSERT_EQ(ErroDe([&] { R = Componente->AdministrarCSC(QStringLiteral("11222333"), ioConsultaCSC, 0, QString()); }),
              SemErro);
    EXPECT_TRUE(R);
    TAdministrarCSCNFCe& Adm = Componente->WebServices().AdministrarCSCNFCe();
    EXPECT_EQ(Adm.retAdmCSCNFCe().dadosCsc[0].codigoCsc, QStringLiteral("EEEEFFFFGGGGHHHH"));
    EXPECT_TRUE(Pedidos().last().Caminho.endsWith("/AdministrarCSCNFCe"));
    // The namespace of the message ends in CscNFCe although the path ends in AdministrarCSCNFCe,
    // so neither can be derived from the other.
    EXPECT_TRUE(Pedidos().last().Corpo.contains("<nfeDadosMsg xmlns=\"" + Wsdl + "CscNFCe\">"));
    // The saved answer keeps no code.
    QByteArray Salva;
    QStringList Nomes;
    for (const QString& A : Arquivos()) {
        // Drops what precedes the first hyphen, leaving only the suffix to compare.
        Nomes << A.mid(A.indexOf(u'-'));
        // A request name ending in -ped-csc.xml also ends in -csc.xml, so the second test is
        // needed to pick out the answer.
        if (A.endsWith(QStringLiteral("-csc.xml")) && !A.endsWith(QStringLiteral("-ped-csc.xml")))
            Salva = Arquivo(A);
    }
    // Compares the whole list, so an extra file fails the test as well as a missing one.
    EXPECT_EQ(Nomes, (QStringList{QStringLiteral("-csc.xml"), QStringLiteral("-ped-csc.xml")}));
    EXPECT_TRUE(Salva.contains("<codigoCsc>******</codigoCsc>")) << Salva.constData();
    EXPECT_FALSE(Salva.contains("EEEEFFFFGGGGHHHH"));

    Responde({RetCSC(154, "Rejeicao: CSC nao encontrado")});
    // A refusal arrives as an error carrying the xMotivo of the answer. The request was still
    // sent, and its body is checked next.
    EXPECT_EQ(ErroDe([&] { Componente->AdministrarCSC(QStringLiteral("11222333"), ioRevogaCSC, 2,
                                                       QStringLiteral("EEEEFFFFGGGGHHHH")); }),
              QStringLiteral("Rejeicao: CSC nao encontrado"));
    EXPECT_TRUE(Pedidos().last().Corpo.contains("<codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc>"));
}

namespace {
// A docZip of the document, packed with zlib.
QByteArray DocZip(int NSU, const char* Esquema, const QString& Xml)
{
    // qCompress puts four bytes of length ahead of the zlib stream, and mid(4) removes them. The
    // NSU is padded to fifteen digits, so 101 becomes 000000000000101.
    return "<docZip NSU=\"" + QByteArray::number(NSU).rightJustified(15, '0') + "\" schema=\"" + Esquema + "\">" +
           qCompress(Xml.toUtf8()).mid(4).toBase64() + "</docZip>";
}
}  // namespace

// One answer brings a note summary, a full note and an event summary, all for the same key. Each
// must be unpacked, named and saved according to its kind.
TEST_F(TEventosTeste, DistribuicaoSalvaOsDocumentos)
{
    // The documents distributed here are model 55.
    Componente->Configuracoes().Geral().SetModeloDF(moNFe);
    TNFe Modelo55;
    NFeFixturas::RegimeNormal(Modelo55);
    const QString Chave = NFeFixturas::Chave(Modelo55);
    const QString Res = QStringLiteral("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>") +
                        Chave + QStringLiteral("</chNFe><CNPJ>11222333000181</CNPJ><xNome>LOJA TESTE</xNome><IE>123"
                                               "</IE><dhEmi>2024-03-01T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.25"
                                               "</vNF><digVal>ZGlnZXN0</digVal><dhRecbto>2024-03-01T09:01:00-03:00"
                                               "</dhRecbto><nProt>135240000000010</nProt><cSitNFe>1</cSitNFe></resNFe>");
    const QString Proc = QStringLiteral("<nfeProc versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe>"
                                        "<infNFe versao=\"3.10\" Id=\"NFe") +
                         Chave + QStringLiteral("\"><ide><tpNF>1</tpNF></ide><emit><CNPJ>11222333000181</CNPJ><xNome>"
                                                "LOJA TESTE</xNome></emit></infNFe></NFe><protNFe versao=\"3.10\">"
                                                "<infProt><chNFe>") +
                         Chave + QStringLiteral("</chNFe><nProt>135240000000010</nProt><cStat>100</cStat></infProt>"
                                                "</protNFe></nfeProc>");
    const QString ResEv = QStringLiteral("<resEvento versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                         "<cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ><chNFe>") +
                          Chave + QStringLiteral("</chNFe><dhEvento>2024-03-02T08:00:00-03:00</dhEvento><tpEvento>"
                                                 "110110</tpEvento><nSeqEvento>2</nSeqEvento><xEvento>Carta de "
                                                 "Correcao</xEvento><dhRecbto>2024-03-02T08:00:05-03:00</dhRecbto>"
                                                 "<nProt>135240000000011</nProt></resEvento>");
    // The last NSU equals the highest one, 103, and the three documents are numbered 101 to 103,
    // which follows on from the 100 that the request asks from.
    const QByteArray Resposta =
        "<retDistDFeInt versao=\"1.01\" " + NS + "><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat>"
        "<xMotivo>Documento localizado</xMotivo><dhResp>2024-03-15T10:00:00-03:00</dhResp><ultNSU>000000000000103"
        "</ultNSU><maxNSU>000000000000103</maxNSU><loteDistDFeInt>" +
        DocZip(101, "resNFe_v1.01.xsd", Res) + DocZip(102, "procNFe_v3.10.xsd", Proc) +
        DocZip(103, "resEvento_v1.01.xsd", ResEv) + "</loteDistDFeInt></retDistDFeInt>";
    EXPECT_EQ(XmlTeste::Rejeicao(Resposta, XmlTeste::EsquemaNFe(QStringLiteral("retDistDFeInt_v1.01.xsd"))), QString());

    // Event type, key and sequence in two digits: nSeqEvento 2 in the summary becomes 02 in the
    // name.
    const QString NomeEvento = QStringLiteral("110110") + Chave + QStringLiteral("02-resEventoNFe.xml");
    // False has to come first: the file written in the true round would still be on disk and would
    // break the check that nothing was saved.
    for (bool SalvarEvento : {false, true}) {
        SCOPED_TRACE(SalvarEvento);
        Componente->Configuracoes().Arquivos().SalvarEvento = SalvarEvento;
        Responde({Resposta});
        bool R = false;
        ASSERT_EQ(ErroDe([&] { R = Componente->DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"),
                                                                        QStringLiteral("100")); }),
                  SemErro);
        EXPECT_TRUE(R);
        TDistribuicaoDFe& Dist = Componente->WebServices().DistribuicaoDFe();
        // The list follows the order of the docZip entries and names the event even in the round
        // that does not save it.
        EXPECT_EQ(Dist.ListaArqs, (QStringList{Chave + QStringLiteral("-resNFe.xml"), Chave + QStringLiteral("-nfe.xml"),
                                               NomeEvento}));
        // Compares only the end, which leaves room for something written ahead of the document.
        EXPECT_TRUE(Arquivo(Chave + QStringLiteral("-resNFe.xml")).endsWith(Res.toUtf8()));
        EXPECT_TRUE(Arquivo(Chave + QStringLiteral("-nfe.xml")).contains("<nfeProc"));
        EXPECT_EQ(Arquivo(NomeEvento).isEmpty(), !SalvarEvento);
        EXPECT_EQ(Dist.retDistDFeInt().docZip.Count(), 3);

        const auto P = Pedidos().last();
        EXPECT_TRUE(P.Caminho.endsWith("/AN/NFeDistribuicaoDFe"));
        // This service takes no SOAP header and wraps the message in one more element than the
        // others, so both points are checked on the raw body.
        EXPECT_FALSE(P.Corpo.contains("Header"));
        EXPECT_TRUE(P.Corpo.contains("<soap12:Body><nfeDistDFeInteresse xmlns=\"" + Wsdl +
                                     "NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt "))
            << P.Corpo.constData();
        EXPECT_EQ(XmlTeste::Rejeicao(Elemento(P.Corpo, "distDFeInt"),
                                     XmlTeste::EsquemaNFe(QStringLiteral("distDFeInt_v1.01.xsd"))),
                  QString());
    }
}

// The generic sender takes its XML, address and action from the caller. It is first run without an
// address, then against the local server.
TEST_F(TEventosTeste, EnvioGenerico)
{
    TNFeEnvioWebService& Env = Componente->WebServices().EnvioWebService();
    EXPECT_EQ(ErroDe([&] { Env.Executar(); }), QStringLiteral("URL não definida para: TNFeEnvioWebService"));

    const QByteArray Pedido = "<consStatServ " + NS + " versao=\"3.10\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                                                      "<xServ>STATUS</xServ></consStatServ>";
    Env.XMLEnvio = QString::fromLatin1(Pedido);
    Env.URLEnvio = Servidor->Endereco() + QStringLiteral("/generico");
    Env.SoapActionEnvio = QString::fromLatin1(Wsdl + "NfeStatusServico2");
    const QByteArray Retorno = "<retConsStatServ versao=\"3.10\" " + NS + "><cStat>107</cStat></retConsStatServ>";
    Responde({Retorno});
    bool R = false;
    ASSERT_EQ(ErroDe([&] { R = Env.Executar(); }), SemErro);
    EXPECT_TRUE(R);
    // The test hands over no version separately; the expected value is the versao attribute of the
    // XML, and it must also appear in versaoDados.
    EXPECT_EQ(Env.Versao(), QStringLiteral("3.10"));
    // The result keeps its nfeResultMsg wrapper, so a caller has to look inside it for the answer
    // proper.
    EXPECT_EQ(Env.RetWS(), QStringLiteral("<nfeResultMsg xmlns=\"") + QString::fromLatin1(Wsdl) +
                               QStringLiteral("\">") + QString::fromLatin1(Retorno) + QStringLiteral("</nfeResultMsg>"));
    const auto P = Pedidos().last();
    EXPECT_EQ(P.Caminho, QByteArray("/generico"));
    // The action doubles as the namespace of the message, and the XML must go through byte for
    // byte.
    EXPECT_TRUE(P.Corpo.contains("<nfeDadosMsg xmlns=\"" + Wsdl + "NfeStatusServico2\">" + Pedido + "</nfeDadosMsg>"));
    EXPECT_TRUE(P.Corpo.contains("<versaoDados>3.10</versaoDados>"));
    bool Acao = false;
    // Searches the header lines one by one, so the test does not depend on which of them carries
    // the action.
    for (const QByteArray& L : P.Cabecalhos)
        Acao = Acao || L.contains(Wsdl + "NfeStatusServico2");
    EXPECT_TRUE(Acao);
}

}  // namespace NFeEventosTestCasos
