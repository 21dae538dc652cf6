// Reading event answers and stored events, and filling events from INI text.
#include "Ambiente.h"
#include "EnvEventoNFe.h"
#include "EventoNFeTeste.h"
#include "RetEnvEventoNFe.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace RetEnvEventoNFeTestCasos {

using namespace EventoNFeTeste;

namespace {
// Builds one answer group as raw bytes. The protocol number goes in twice, in the Id after "ID"
// and in nProt, so 135240000000001 yields ID135240000000001. The event kind is fixed at 110111
// whatever event the answer is placed beside. Extra is inserted unescaped just before the closing
// tag, so it has to be well-formed XML or empty.
QByteArray InfEventoResposta(const QString& Chave, int cStat, const char* Motivo, const char* Protocolo,
                             const char* Extra = "")
{
    return "<infEvento Id=\"ID" + QByteArray(Protocolo) + "\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
           "<cOrgao>35</cOrgao><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + Motivo +
           "</xMotivo><chNFe>" + Chave.toLatin1() + "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento "
           "registrado</xEvento><nSeqEvento>1</nSeqEvento><CPFDest>12345678909</CPFDest>"
           "<dhRegEvento>2024-03-05T10:21:00-03:00</dhRegEvento><nProt>" + Protocolo + "</nProt>" + Extra +
           "</infEvento>";
}

// A cancellation by substitution as stored: the signed event with its answer.
QByteArray ProcEventoSubstituicao()
{
    const QByteArray Ch = Chave(65).toLatin1();
    // The key is repeated in the Id, in chNFe and in the signature's Reference URI; the URI must
    // stay "#" plus the Id, because the test checks both. The document holds two infEvento groups,
    // one in evento and one in retEvento, so a reader has to keep their fields apart. The answer
    // says 110111 while the event says 110112, which shows from which group a kind was taken.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento Id=\"ID110112" + Ch +
           "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + Ch +
           "</chNFe><dhEvento>2024-03-05T10:20:30-03:00</dhEvento><tpEvento>110112</tpEvento><nSeqEvento>1"
           "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento por "
           "substituicao</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>PDV 1.0</verAplic>"
           "<nProt>135240000012345</nProt><xJust>Venda refeita em outra NFC-e &amp; cupom</xJust><chNFeRef>" +
           OutraChave().toLatin1() + "</chNFeRef></detEvento></infEvento><Signature "
           "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID110112" + Ch +
           "01\"><DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>YXNzaW5hdHVyYQ=="
           "</SignatureValue><KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo>"
           "</Signature></evento><retEvento versao=\"1.00\">" +
           InfEventoResposta(Chave(65), 135, "Evento registrado e vinculado a NF-e", "135240000099999") +
           "</retEvento></procEventoNFe>";
}
}  // namespace

TEST(RetEnvEventoNFe, RespostaComDoisEventos)
{
    TRetEventoNFe R;
    // Each answer group is kept in its own variable so the XML field can later be compared with it
    // byte for byte. This one carries two pending keys through Extra; the second group has none.
    const QByteArray Primeiro = InfEventoResposta(Chave(55, 1), 135, "Evento registrado", "135240000000001",
                                                  "<chNFePend>" + Chave(55, 7).toLatin1() + "</chNFePend><chNFePend>" +
                                                      Chave(55, 8).toLatin1() + "</chNFePend>");
    const QByteArray Segundo = InfEventoResposta(Chave(55, 2), 573, "Duplicidade de Evento", "135240000000002");
    R.Leitor.Arquivo = "<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>42</idLote>"
                       "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>128</cStat>"
                       "<xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\">" +
                       Primeiro + "</retEvento><retEvento versao=\"1.00\">" + Segundo + "</retEvento></retEnvEvento>";
    ASSERT_TRUE(R.LerXml());
    EXPECT_EQ(R.versao, QStringLiteral("1.00"));
    EXPECT_EQ(R.idLote, 42);
    EXPECT_EQ(R.tpAmb, taHomologacao);
    // The batch has its own status, 128, apart from the 135 and 573 of the events inside it. The
    // check fails if an inner cStat overwrites the outer one.
    EXPECT_EQ(R.cStat, 128);
    EXPECT_EQ(R.xMotivo, QStringLiteral("Lote de Evento Processado"));
    // This stops the test on a wrong count, before the items are indexed below.
    ASSERT_EQ(R.retEvento.Count(), 2);
    const TRetInfEvento& a = R.retEvento[0].RetInfEvento;
    const TRetInfEvento& b = R.retEvento[1].RetInfEvento;
    // The stored XML runs from the opening infEvento tag to its closing tag, without the retEvento
    // wrapper around it.
    EXPECT_EQ(a.XML, Primeiro);
    EXPECT_EQ(b.XML, Segundo);
    EXPECT_EQ(a.Id, QStringLiteral("ID135240000000001"));
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(b.cStat, 573);
    EXPECT_EQ(a.chNFe, Chave(55, 1));
    EXPECT_EQ(b.chNFe, Chave(55, 2));
    EXPECT_EQ(a.tpEvento, teCancelamento);
    EXPECT_EQ(a.CNPJDest, QStringLiteral("12345678909"));
    // The text carries the offset -03:00, but the expected value is local time with the same clock
    // reading, 10:21. A reader that applied the offset would match only where the local zone has
    // that offset too.
    EXPECT_EQ(a.dhRegEvento, QDateTime(QDate(2024, 3, 5), QTime(10, 21)));
    EXPECT_EQ(b.nProt, QStringLiteral("135240000000002"));
    ASSERT_EQ(a.chNFePend.Count(), 2);
    EXPECT_EQ(a.chNFePend[1].ChavePend, Chave(55, 8));
    // Guards against pending keys of the first event carrying over into the second.
    EXPECT_EQ(b.chNFePend.Count(), 0);
}

TEST(RetEnvEventoNFe, EventoGuardadoDeSubstituicao)
{
    TRetEventoNFe R;
    R.Leitor.Arquivo = ProcEventoSubstituicao();
    ASSERT_TRUE(R.LerXml());
    EXPECT_EQ(R.InfEvento.tpEvento, teEncerramento);  // 110112 reads back as the first kind of the code
    EXPECT_EQ(R.InfEvento.detEvento.xJust, QStringLiteral("Venda refeita em outra NFC-e & cupom"));
    // A stored event has no retEnvEvento around it, yet its single retEvento still lands in the
    // same list.
    EXPECT_EQ(R.retEvento.Count(), 1);

    TEventoNFe E;
    // An item is put in first to show that reading XML appends: the count becomes 2 and the event
    // read sits at index 1.
    E.Evento.New();
    ASSERT_TRUE(E.LerXMLFromString(QString::fromUtf8(ProcEventoSubstituicao())));
    ASSERT_EQ(E.Evento.Count(), 2);
    const TInfEventoCollectionItem& Item = E.Evento[1];
    EXPECT_EQ(Item.InfEvento.id, QStringLiteral("ID110112") + Chave(65) + QStringLiteral("01"));
    EXPECT_EQ(Item.InfEvento.tpEvento, teEncerramento);
    EXPECT_EQ(Item.InfEvento.chNFe, Chave(65));
    EXPECT_EQ(Item.InfEvento.CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(Item.InfEvento.dhEvento, Instante());
    EXPECT_EQ(Item.InfEvento.versaoEvento, QStringLiteral("1.00"));
    EXPECT_EQ(Item.InfEvento.detEvento.nProt, QStringLiteral("135240000012345"));
    EXPECT_EQ(Item.InfEvento.detEvento.verAplic, QStringLiteral("PDV 1.0"));
    EXPECT_EQ(Item.signature.URI, QStringLiteral("#ID110112") + Chave(65) + QStringLiteral("01"));
    EXPECT_EQ(Item.signature.DigestValue, QStringLiteral("ZGlnZXN0"));
    EXPECT_EQ(Item.signature.X509Certificate, QStringLiteral("Y2VydA=="));
    // The answer is stored in the same item as the event and its signature, not in an item of its
    // own.
    EXPECT_EQ(Item.RetInfEvento.cStat, 135);
    EXPECT_EQ(Item.RetInfEvento.nProt, QStringLiteral("135240000099999"));
    EXPECT_EQ(Item.RetInfEvento.xMotivo, QStringLiteral("Evento registrado e vinculado a NF-e"));

    // The file form reads the same; a text without event or answer still appends one, empty.
    const QString Arquivo = TesteAmbiente::PastaNova(QStringLiteral("evento")) + QStringLiteral("evento.xml");
    TesteAmbiente::EscreveArquivo(Arquivo, ProcEventoSubstituicao());
    ASSERT_TRUE(E.LerXML(Arquivo));
    EXPECT_EQ(E.Evento[2].RetInfEvento.cStat, 135);
    EXPECT_FALSE(E.LerXMLFromString(QStringLiteral("<outro/>")));
    EXPECT_EQ(E.Evento.Count(), 4);
    EXPECT_EQ(E.Evento[3].InfEvento.chNFe, QString());
}

TEST(RetEnvEventoNFe, RespostaSemGrupoEFalsa)
{
    TRetEventoNFe R;
    // The text has a cStat but no event group, so a status alone must not make the read succeed.
    R.Leitor.Arquivo = "<retConsStatServ><cStat>107</cStat></retConsStatServ>";
    EXPECT_FALSE(R.LerXml());
    EXPECT_EQ(R.retEvento.Count(), 0);
}

TEST(EventoNFeIni, SecoesEmSequencia)
{
    // The section gives no nSeqEvento and no version, so the values 1 and "1.00" checked below are
    // defaults. EVENTO003 has a key and a kind of its own, so its absence from the result comes
    // from the gap in the numbering.
    const QString Ini = QStringLiteral(
        "[CCE]\r\nidLote=7\r\n"
        "[EVENTO001]\r\nchNFe=%1\r\ncOrgao=35\r\nCNPJ=11222333000181\r\ndhEvento=05-03-2024 10:20:30\r\n"
        "tpEvento=110111\r\nnProt=135240000012345\r\nxJust=Pedido cancelado pelo cliente\r\n"
        "[EVENTO003]\r\nchNFe=%2\r\ntpEvento=110111\r\n")
                            .arg(Chave(), Chave(55, 9));
    TEventoNFe E;
    // Unlike the XML reading, loading an INI does not add to what is there: with this item already
    // present the count still ends at 1.
    E.Evento.New();
    ASSERT_TRUE(E.LerFromIni(Ini, false));
    EXPECT_EQ(E.idLote, 7);
    ASSERT_EQ(E.Evento.Count(), 1);  // EVENTO002 is missing: EVENTO003 is not reached
    const TInfEvento& Ev = E.Evento[0].InfEvento;
    EXPECT_EQ(Ev.tpEvento, teCancelamento);
    EXPECT_EQ(Ev.chNFe, Chave());
    EXPECT_EQ(Ev.dhEvento, Instante());
    EXPECT_EQ(Ev.nSeqEvento, 1);
    EXPECT_EQ(Ev.versaoEvento, QStringLiteral("1.00"));
    EXPECT_EQ(Ev.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
    EXPECT_EQ(Ev.detEvento.xCondUso(), XCONDUSO_CCE);

    // CCe forces the kind; [EVENTO] idLote wins over [CCE]; an INI file named on one line is loaded.
    const QString Arquivo = TesteAmbiente::PastaNova(QStringLiteral("evento-ini")) + QStringLiteral("cce.ini");
    // The new section is put before the earlier text, so the file holds idLote twice, 9 under
    // [EVENTO] and 7 under [CCE].
    TesteAmbiente::EscreveArquivo(Arquivo, (QStringLiteral("[EVENTO]\r\nidLote=9\r\n") + Ini).toUtf8());
    // The same object is loaded again, so the count of 1 below also shows that a second load
    // replaces the first. The section still says tpEvento=110111, which the true argument
    // overrides.
    ASSERT_TRUE(E.LerFromIni(Arquivo, true));
    EXPECT_EQ(E.idLote, 9);
    ASSERT_EQ(E.Evento.Count(), 1);
    EXPECT_EQ(E.Evento[0].InfEvento.tpEvento, teCCe);
}

TEST(EventoNFeIni, EPECComDestinatario)
{
    // This text leaves out idLote, tpAutor, tpNF and verAplic, whose defaults are checked below.
    // Its date is written year first with slashes, while the previous test uses day first with
    // dashes; both must give the same instant.
    const QString Ini = QStringLiteral(
        "[EVENTO001]\r\nchNFe=%1\r\ntpEvento=110140\r\ncOrgaoAutor=35\r\ndhEmi=2024/03/05 10:20:30\r\nIE=110042490114\r\n"
        "vNF=1234,50\r\nvICMS=x\r\n[DEST]\r\nDestUF=RJ\r\nDestCNPJCPF=11444777000161\r\n")
                            .arg(Chave());
    TEventoNFe E;
    ASSERT_TRUE(E.LerFromIni(Ini, false));
    EXPECT_EQ(E.idLote, 0);
    ASSERT_EQ(E.Evento.Count(), 1);
    const TDetEvento& d = E.Evento[0].InfEvento.detEvento;
    EXPECT_EQ(E.Evento[0].InfEvento.tpEvento, teEPECNFe);
    EXPECT_EQ(d.cOrgaoAutor, 35);
    EXPECT_EQ(d.tpAutor, taEmpresaEmitente);
    EXPECT_EQ(d.tpNF, tnSaida);
    EXPECT_EQ(d.verAplic, QStringLiteral("1.0"));
    EXPECT_EQ(d.dhEmi, Instante());
    // The decimal comma is accepted: "1234,50" reads as 1234.5.
    EXPECT_EQ(d.vNF, Currency::FromString(QStringLiteral("1234.5")));
    // "x" is not a number; it yields a zero amount and does not make the load fail.
    EXPECT_EQ(d.vICMS, Currency());
    EXPECT_EQ(d.dest.UF, QStringLiteral("RJ"));
    EXPECT_EQ(d.dest.CNPJCPF, QStringLiteral("11444777000161"));
}

}  // namespace RetEnvEventoNFeTestCasos
