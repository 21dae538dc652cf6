// Batch sending and the receipt query against the loopback stand-in for the state.
#include "Caminhos.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "RelogioTeste.h"
#include "ServicosNFeTeste.h"
#include "XmlTeste.h"
#include "ZIVoDFeDANFeReport.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace ServicosNFeTeste;

namespace {
// The receipt number handed out by Recebido. RetReci repeats it, and the tests look for it in the
// queries and in the file names.
const QByteArray Recibo = "351000000012345";

// Without a Digest the document's own is used, so the document must be signed before the answer is
// built.
QByteArray Protocolo(const NotaFiscal& N, int cStat, const QByteArray& xMotivo, QString Digest = QString())
{
    if (Digest.isEmpty())
        Digest = N.NFe().signature.DigestValue;
    // Only a status that counts as processed gets a protocol number. The number is made from the
    // document's: document 1 gives 135190000001001 and document 7 gives 135190000001007, so a
    // protocol applied to the wrong document would show.
    const bool Autorizado = TZIVoNFe::CstatProcessado(cStat);
    return "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" +
           N.NumID().toLatin1() + "</chNFe><dhRecbto>2019-05-10T14:05:30-03:00</dhRecbto>" +
           (Autorizado ? "<nProt>13519000000" + QByteArray::number(1000 + N.NFe().Ide.nNF) + "</nProt>" : "") +
           "<digVal>" + Digest.toLatin1() + "</digVal><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
           xMotivo + "</xMotivo></infProt></protNFe>";
}

// Resto holds what differs between the answers: a protocol for a lot processed at once, the
// receipt for a lot to be queried later, or nothing when the whole lot is refused.
QByteArray RetEnvi(int cStat, const QByteArray& xMotivo, const QByteArray& Resto)
{
    return "<retEnviNFe versao=\"3.10\" " + NS + "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>" +
           QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T14:05:30-03:00</dhRecbto>" + Resto + "</retEnviNFe>";
}

// The answer that makes the sender come back with the receipt number.
QByteArray Recebido() { return RetEnvi(103, "Lote recebido com sucesso", "<infRec><nRec>" + Recibo + "</nRec><tMed>1</tMed></infRec>"); }

// Protocolos stays empty while the lot is still being processed.
QByteArray RetReci(int cStat, const QByteArray& xMotivo, const QByteArray& Protocolos = QByteArray())
{
    return "<retConsReciNFe versao=\"3.10\" " + NS + "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><nRec>" +
           Recibo + "</nRec><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T14:05:31-03:00</dhRecbto>" + Protocolos + "</retConsReciNFe>";
}

// Records the numbers of the documents it is asked to print.
class TDANFeImpressos : public TZIVoDFeDANFeReport {
public:
    using TZIVoDFeDANFeReport::TZIVoDFeDANFeReport;
    QList<int> Impressos;
    // Prints nothing and only notes the number. A call without a document is noted as -1, so it
    // would show in the comparison instead of crashing the test.
    void ImprimirDANFE(TNFe* NFe) override { Impressos << (NFe ? NFe->Ide.nNF : -1); }
};

struct TEnvioNFeTeste : TServicosNFeTeste {
    // Documents signed beforehand, so that the answers can carry their keys and digests.
    NotaFiscal& Assinada(int nNF)
    {
        NotaFiscal& N = NovaNFCe(nNF);
        N.Assinar();
        return N;
    }
    TWebServices& WS() { return Componente->WebServices(); }
};
}  // namespace

// Checks the scripted answers themselves, so that the other tests do not rest on answers a schema
// would refuse. The protocol with status 539 covers the form without a protocol number.
TEST_F(TEnvioNFeTeste, RespostasRoteirizadasPassamNoEsquema)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& N = Assinada(1);
    const QString Esq = XmlTeste::EsquemaNFe(QStringLiteral("retEnviNFe_v3.10.xsd"));
    EXPECT_EQ(XmlTeste::Rejeicao(RetEnvi(104, "Lote processado", Protocolo(N, 100, "Autorizado o uso da NF-e")), Esq),
              QString());
    EXPECT_EQ(XmlTeste::Rejeicao(Recebido(), Esq), QString());
    EXPECT_EQ(XmlTeste::Rejeicao(RetReci(104, "Lote processado", Protocolo(N, 539, "Rejeicao: Duplicidade")),
                                 XmlTeste::EsquemaNFe(QStringLiteral("retConsReciNFe_v3.10.xsd"))),
              QString());
}

TEST_F(TEnvioNFeTeste, SincronoAutorizadoGravaONfeProcSemConsultarRecibo)
{
    // Switches on the saving of what is sent and received, which the last two checks of this test
    // look for.
    Componente->Configuracoes().Geral().Salvar = true;
    NotaFiscal& N = Assinada(1);
    Responde({RetEnvi(104, "Lote processado", Protocolo(N, 100, "Autorizado o uso da NF-e"))});

    bool R = false;
    // The lot number is given as text here and as an integer in most of the other tests; both
    // forms are accepted. The third argument asks for an immediate answer and shows up as indSinc
    // 1 in the request.
    ASSERT_EQ(ErroDe([&] { R = Componente->Enviar(QStringLiteral("12"), false, true, false); }), SemErro);
    EXPECT_TRUE(R);
    EXPECT_EQ(N.NFe().procNFe.cStat, 100);
    // 1000 plus the document number 1, appended to the fixed prefix used in Protocolo.
    EXPECT_EQ(N.NFe().procNFe.nProt, QStringLiteral("135190000001001"));
    EXPECT_TRUE(N.Confirmada());
    const QByteArray Proc = N.XMLOriginal().toUtf8();
    EXPECT_TRUE(Proc.contains("<nfeProc versao=\"3.10\"")) << Proc.left(200).constData();
    EXPECT_EQ(XmlTeste::Rejeicao(Proc, XmlTeste::EsquemaNFe(QStringLiteral("procNFe_v3.10.xsd"))), QString());
    // The saved file must be byte for byte the XML held in memory.
    EXPECT_EQ(Arquivo(N.NumID() + QStringLiteral("-nfe.xml")), Proc);
    // The receipt query must not have run: its protocol is empty, and only one request went out.
    EXPECT_TRUE(WS().Retorno().Protocolo.isEmpty());

    ASSERT_EQ(Pedidos().size(), 1);
    const QByteArray Envi = Elemento(Pedidos()[0].Corpo, "enviNFe");
    EXPECT_TRUE(Envi.startsWith("<enviNFe " + NS + " versao=\"3.10\"><idLote>12</idLote><indSinc>1</indSinc><NFe "))
        << Envi.left(200).constData();
    EXPECT_EQ(XmlTeste::Rejeicao(Envi, XmlTeste::EsquemaNFe(QStringLiteral("enviNFe_v3.10.xsd"))), QString());
    EXPECT_TRUE(Arquivos().contains(QStringLiteral("12-env-lot.xml"))) << Arquivos().join(u' ').toStdString();
    EXPECT_TRUE(Arquivos().contains(QStringLiteral("12-pro-lot.xml"))) << Arquivos().join(u' ').toStdString();
}

TEST_F(TEnvioNFeTeste, RecusasAntesEDepoisDoEnvio)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    {
        SCOPED_TRACE("protocolo 204");
        NotaFiscal& N = Assinada(1);
        // The lot is accepted with 104, but its only document is refused inside it. The error
        // raised must be the reason of the document and not that of the lot.
        Responde({RetEnvi(104, "Lote processado", Protocolo(N, 204, "Rejeicao: Duplicidade de NF-e"))});
        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, true); }), QStringLiteral("Rejeicao: Duplicidade de NF-e"));
        // The refused protocol is not written to the document in this synchronous case.
        EXPECT_EQ(N.NFe().procNFe.cStat, 0);
        EXPECT_FALSE(N.XMLOriginal().contains(QStringLiteral("nfeProc")));
        // Requests add up over the whole test. The count stays at 1 through the next two blocks,
        // which shows that those refusals happen before anything is sent.
        EXPECT_EQ(Pedidos().size(), 1);
    }
    {
        SCOPED_TRACE("ambiente");
        Componente->NotasFiscais().Clear();
        // The document's environment is changed so that it no longer matches the component's.
        NovaNFCe(1).NFe().Ide.tpAmb = taProducao;
        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, true); }),
                  QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                 "(Configuracoes.WebServices.Ambiente)"));
        EXPECT_EQ(Pedidos().size(), 1);
    }
    {
        SCOPED_TRACE("vazio e 51");
        Componente->NotasFiscais().Clear();
        // An empty lot is refused with a message of its own.
        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12); }), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
        // One document more than the limit of 50.
        for (int i = 1; i <= 51; ++i)
            NovaNFCe(i);
        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, true); }),
                  QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
        // No document may have been signed: the size of the lot has to be checked before that work
        // starts.
        for (int i = 0; i < 51; ++i)
            EXPECT_TRUE(Componente->NotasFiscais()[i].NFe().signature.DigestValue.isEmpty());
        EXPECT_EQ(Pedidos().size(), 1);
    }
    {
        SCOPED_TRACE("50");
        Componente->NotasFiscais().Clear();
        // Exactly 50 is still allowed. The documents are added unsigned, so the sending has to
        // sign them.
        for (int i = 1; i <= 50; ++i)
            NovaNFCe(i);
        Responde({RetEnvi(225, "Rejeicao: Falha no Schema XML", QByteArray())});
        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, true); }), QStringLiteral("Rejeicao: Falha no Schema XML"));
        // One request from the first block and one from this one.
        ASSERT_EQ(Pedidos().size(), 2);
        EXPECT_EQ(Pedidos()[1].Corpo.count("<NFe xmlns"), 50);
    }
}

TEST_F(TEnvioNFeTeste, AssincronoConsultaOReciboComEsperasETentativas)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    TWebServicesConf& W = Componente->Configuracoes().WebServices();
    // This is the wait before the first receipt query.
    W.AguardarConsultaRet = 3000;
    // The waits expected between the tries are 1000 and not the 200 given here, so a value this
    // small is not used as it stands.
    W.SetIntervaloTentativas(200);
    struct TCaso {
        int Tentativas;
        QList<int> EmProcessamento;  // how many 105 answers come before the 104
        bool Final104;
        QString Erro;
        // One wait comes before each receipt query, so the length of this list is also the number
        // of queries. With 5 tries the answers 105, 105 and 104 take three queries. With 1 try the
        // second 105 ends it after two, and the reason of that answer is raised.
        QList<int> Sonos;
    } Casos[] = {
        {5, {105, 105}, true, SemErro, {3000, 1000, 1000}},
        {1, {105, 105}, false, QStringLiteral("Lote em processamento"), {3000, 1000}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Tentativas);
        Componente->NotasFiscais().Clear();
        NotaFiscal& N = Assinada(7);
        W.SetTentativas(Caso.Tentativas);
        // The answers are given in the order of the requests: the receipt, the answers still in
        // processing, and the final one. In the second case the final one is never asked for.
        QList<QByteArray> Respostas{Recebido()};
        for (int c : Caso.EmProcessamento)
            Respostas << RetReci(c, "Lote em processamento");
        Respostas << RetReci(104, "Lote processado", Protocolo(N, 100, "Autorizado o uso da NF-e"));
        Responde(Respostas);
        // Requests of the earlier case are still in the list, so the check below looks only at
        // those added from here on.
        const int Antes = Pedidos().size();
        // The clock is set anew for each case, and the waits compared below belong to this case
        // alone. They are recorded by the test clock.
        RelogioTeste().Ajusta(NFeFixturas::Relogio());
        QList<TStatusZIVoNFe> Vistos;
        Componente->OnStatusChange = [&] { Vistos << Componente->Status(); };

        EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, false); }), Caso.Erro);
        EXPECT_EQ(RelogioTeste().Sonos(), Caso.Sonos);
        // The component must be back to idle in both cases, even after the error.
        EXPECT_EQ(Componente->Status(), stIdle);
        EXPECT_EQ(Vistos.first(), stNFeRecepcao);
        EXPECT_TRUE(Vistos.contains(stNFeRetRecepcao));
        const auto P = Pedidos().mid(Antes);
        // One request for the lot plus one for each wait.
        ASSERT_EQ(P.size(), 1 + Caso.Sonos.size());
        EXPECT_TRUE(Elemento(P[0].Corpo, "enviNFe").contains("<indSinc>0</indSinc>"));
        // Starts at 1 because request 0 is the lot itself. All the queries must carry the same
        // receipt number.
        for (int i = 1; i < P.size(); ++i) {
            const QByteArray Cons = Elemento(P[i].Corpo, "consReciNFe");
            EXPECT_EQ(Cons, "<consReciNFe " + NS + " versao=\"3.10\"><tpAmb>2</tpAmb><nRec>" + Recibo +
                                "</nRec></consReciNFe>");
            EXPECT_EQ(XmlTeste::Rejeicao(Cons, XmlTeste::EsquemaNFe(QStringLiteral("consReciNFe_v3.10.xsd"))),
                      QString());
            EXPECT_TRUE(P[i].Caminho.endsWith("/NFeRetAutorizacao"));
        }
        // Only the case that reached the final answer has a protocol to check.
        if (Caso.Final104) {
            EXPECT_EQ(N.cStat(), 100);
            EXPECT_EQ(WS().Retorno().Protocolo, QStringLiteral("135190000001007"));
            EXPECT_EQ(WS().Retorno().ChaveNFe, N.NumID());
            EXPECT_TRUE(N.XMLOriginal().contains(QStringLiteral("<nfeProc")));
        }
        // The handler refers to Vistos, which ends with this round, so it has to be removed before
        // the next one changes the status.
        Componente->OnStatusChange = nullptr;
    }
}

TEST_F(TEnvioNFeTeste, SincronoRespondido103TratadoConsultaORecibo)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& N = Assinada(1);
    // Two answers are ready, but only the first is used here. The call to Responde further down
    // starts the sequence again.
    Responde({Recebido(), RetReci(104, "Lote processado", Protocolo(N, 100, "Autorizado o uso da NF-e"))});
    // Without a handler the answer's reason is raised.
    EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, true); }), QStringLiteral("Lote recebido com sucesso"));
    EXPECT_EQ(Pedidos().size(), 1);

    QStringList Tratados;
    // Setting Tratado keeps the error from being raised, and the sending then goes on to query the
    // receipt. Only lines that start with the error prefix are answered, so ordinary log lines
    // pass through untouched.
    Componente->OnGerarLog = [&](const QString& Linha, bool& Tratado) {
        if (Linha.startsWith(QStringLiteral("ERRO: "))) {
            Tratados << Linha;
            Tratado = true;
        }
    };
    Responde({Recebido(), RetReci(104, "Lote processado", Protocolo(N, 100, "Autorizado o uso da NF-e"))});
    bool R = false;
    ASSERT_EQ(ErroDe([&] { R = Componente->Enviar(12, false, true); }), SemErro);
    EXPECT_TRUE(R);
    // The error is still reported, exactly once, with the same reason that was raised without a
    // handler.
    EXPECT_EQ(Tratados, QStringList{QStringLiteral("ERRO: Lote recebido com sucesso")});
    EXPECT_EQ(N.cStat(), 100);
    // One request from the first attempt, then the lot and the receipt query of the second. The
    // last of the three must carry the receipt number.
    ASSERT_EQ(Pedidos().size(), 3);
    EXPECT_TRUE(Pedidos()[2].Corpo.contains("<nRec>" + Recibo + "</nRec>"));
}

TEST_F(TEnvioNFeTeste, LoteComUmaRejeitadaListaAsNaoConfirmadas)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    // File saving for the documents is off and that of the messages is on, so the list of files
    // checked below holds messages only.
    Componente->Configuracoes().Geral().Salvar = true;
    NotaFiscal& A = Assinada(1);
    NotaFiscal& B = Assinada(2);
    Responde({Recebido(), RetReci(104, "Lote processado",
                                  Protocolo(A, 100, "Autorizado o uso da NF-e") +
                                      Protocolo(B, 539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave"))});
    bool R = false;
    // A refused document does not make the sending fail: the call returns true, and the refusal
    // has to be read from the message.
    ASSERT_EQ(ErroDe([&] { R = Componente->Enviar(12, false, false); }), SemErro);
    EXPECT_TRUE(R);
    // Each line is built from the document number, the status and the reason, so document 2 with
    // status 539 starts with "2->539-". Document 1 was authorised and is not listed.
    EXPECT_EQ(WS().Retorno().Msg(),
              QStringLiteral("Nota(s) não confirmadas:\r\n2->539-Rejeicao: Duplicidade de NF-e com diferenca na Chave\r\n"));
    EXPECT_EQ(A.cStat(), 100);
    // The refusal is recorded in the document, but its XML is not wrapped with a protocol.
    EXPECT_EQ(B.cStat(), 539);
    EXPECT_FALSE(B.XMLOriginal().contains(QStringLiteral("nfeProc")));
    // The list is compared whole, so an extra file would fail as well. The first two names carry
    // the lot number 12, and the other two carry the receipt number.
    EXPECT_EQ(Arquivos(), (QStringList{QStringLiteral("12-env-lot.xml"), QStringLiteral("12-rec.xml"),
                                       QString::fromLatin1(Recibo + "-ped-rec.xml"),
                                       QString::fromLatin1(Recibo + "-pro-rec.xml")}));

    // The next send takes back what that answer wrote.
    Responde({RetEnvi(225, "Rejeicao: Falha no Schema XML", QByteArray())});
    // This lot is refused as a whole, so it brings no protocol. The document goes back from 100 to
    // 0 with an empty protocol number, which shows that the results of an earlier send do not
    // outlive a new one.
    EXPECT_NE(ErroDe([&] { WS().Envia(13); }), SemErro);
    EXPECT_EQ(A.cStat(), 0);
    EXPECT_TRUE(A.NFe().procNFe.nProt.isEmpty());
}

TEST_F(TEnvioNFeTeste, ImprimeAsConfirmadasPeloDANFELigado)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& A = Assinada(1);
    NotaFiscal& B = Assinada(2);
    TDANFeImpressos DANFE;
    Componente->SetDANFE(&DANFE);
    // The same two documents are sent twice, first without and then with the request to print.
    for (bool Imprimir : {false, true}) {
        SCOPED_TRACE(Imprimir);
        // Cleared so that each round sees only its own prints.
        DANFE.Impressos.clear();
        Responde({Recebido(), RetReci(104, "Lote processado",
                                      Protocolo(A, 100, "Autorizado o uso da NF-e") +
                                          Protocolo(B, 539, "Rejeicao: Duplicidade de NF-e"))});
        ASSERT_EQ(ErroDe([&] { Componente->Enviar(12, Imprimir, false); }), SemErro);
        // Document 2 was refused, so only number 1 may be printed, and nothing at all when
        // printing was not asked for.
        EXPECT_EQ(DANFE.Impressos, Imprimir ? QList<int>{1} : QList<int>{});
    }
    // The printer object is local to this test, so the component must let go of it before it is
    // destroyed.
    Componente->SetDANFE(nullptr);
}

// The first protocol of the lot has a foreign digest and the second is right. The second must
// still be applied and saved, and the error that names the first is raised all the same.
TEST_F(TEnvioNFeTeste, DigestDivergenteNaoImpedeOsDemais)
{
    NotaFiscal& A = Assinada(1);
    NotaFiscal& B = Assinada(2);
    Responde({Recebido(),
              RetReci(104, "Lote processado",
                      Protocolo(A, 100, "Autorizado o uso da NF-e", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=")) +
                          Protocolo(B, 100, "Autorizado o uso da NF-e"))});
    EXPECT_EQ(ErroDe([&] { Componente->Enviar(12, false, false); }),
              QStringLiteral("DigestValue do documento ") + A.NumID() + QStringLiteral(" não confere."));
    // The mismatched document keeps status 0 even though the answer said 100.
    EXPECT_EQ(A.cStat(), 0);
    EXPECT_EQ(B.cStat(), 100);
    EXPECT_TRUE(Arquivo(B.NumID() + QStringLiteral("-nfe.xml")).contains("<nfeProc"));
    EXPECT_FALSE(Arquivo(A.NumID() + QStringLiteral("-nfe.xml")).contains("<nfeProc"));
}

TEST_F(TEnvioNFeTeste, LoteCompactadoNoLayout4)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    // The version and the schema folder are changed together, so that a 4.00 document is checked
    // with schemas of its own layout.
    Componente->Configuracoes().Geral().SetVersaoDF(ve400);
    Componente->Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE4));
    NotaFiscal& N = NovaNFCe(1, 4.00);
    // The answer is a refusal because this test only looks at the request.
    Responde({RetEnvi(225, "Rejeicao: Falha no Schema XML", QByteArray())});
    EXPECT_EQ(ErroDe([&] { WS().Envia(QStringLiteral("12"), true, true); }),
              QStringLiteral("Rejeicao: Falha no Schema XML"));
    ASSERT_EQ(Pedidos().size(), 1);
    const auto P = Pedidos()[0];
    EXPECT_FALSE(P.Corpo.contains("Header"));
    // The action is searched for in all the header lines. The closing quote is part of the search,
    // so a longer operation name would not match.
    bool Acao = false;
    for (const QByteArray& L : P.Cabecalhos)
        Acao = Acao || L.contains(Wsdl + "NFeAutorizacao4/nfeAutorizacaoLoteZIP\"");
    EXPECT_TRUE(Acao);
    // The whole opening tag is the marker. The content starts right after it, and its length is
    // the distance between the two tags less the size of this one.
    const QByteArray Abre = "<nfeDadosMsgZip xmlns=\"" + Wsdl + "NFeAutorizacao4\">";
    const qsizetype Inicio = P.Corpo.indexOf(Abre);
    ASSERT_GE(Inicio, 0) << P.Corpo.left(500).constData();
    const qsizetype Fim = P.Corpo.indexOf("</nfeDadosMsgZip>");
    const QByteArray Base64 = P.Corpo.mid(Inicio + Abre.size(), Fim - Inicio - Abre.size());

    const QByteArray Gz = QByteArray::fromBase64(Base64);
    ASSERT_GE(Gz.size(), 10);
    // A gzip header without optional fields has ten bytes. It is compared whole, so a change in
    // how it is written shows even if the data still decompresses.
    EXPECT_EQ(Gz.left(10).toHex(), QByteArray("1f8b08000000000000ff"));

    // The content is passed to Python through a file. Closing it writes out what is still
    // buffered, and the file remains until Temp is destroyed at the end of the test.
    QTemporaryFile Temp(PastaTemporaria() + QStringLiteral("/zip-XXXXXX"));
    ASSERT_TRUE(Temp.open());
    Temp.write(Base64);
    Temp.close();
    // The data is unpacked by another implementation, so an error shared by the code that packs
    // and the code that checks cannot hide.
    QProcess Python;
    Python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,gzip,base64;sys.stdout.buffer.write(gzip.decompress(base64.b64decode("
                                 "open(sys.argv[1]).read())))"),
                  Temp.fileName()});
    ASSERT_TRUE(Python.waitForFinished(30000));
    const QByteArray Texto = Python.readAllStandardOutput();
    const QByteArray Assinado = N.XMLAssinado().toUtf8();
    // Cuts off whatever comes before the document element, since inside the lot the document
    // stands without an XML declaration.
    const QByteArray Documento = Assinado.mid(Assinado.indexOf("<NFe"));
    // The unpacked text must equal the lot exactly, including the signed document without any
    // change to its bytes.
    EXPECT_EQ(Texto.toStdString(), ("<enviNFe " + NS + " versao=\"4.00\"><idLote>12</idLote><indSinc>1</indSinc>" +
                                    Documento + "</enviNFe>")
                                       .toStdString());
}

TEST_F(TEnvioNFeTeste, PedidoAcimaDoLimiteNaoSai)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    // A text far beyond the schema's limit, put into the signed document (the signing refuses it).
    NotaFiscal& N = Assinada(1);
    QString Grande = N.XMLAssinado();
    // 8 is the length of the opening tag, so Inicio points at the first character of the text. If
    // the tag is missing, indexOf gives -1 and the sum is 7, which the check below catches.
    const qsizetype Inicio = Grande.indexOf(QStringLiteral("<infCpl>")) + 8;
    ASSERT_GT(Inicio, 8);
    // 520000 characters are a little over 500 Kbytes even at 1024 bytes each, about 507, which is
    // why the size in the message is expected to start with 5.
    Grande.replace(Inicio, Grande.indexOf(QStringLiteral("</infCpl>")) - Inicio, QString(520000, u'x'));
    N.SetXMLOriginal(Grande);
    // Calls the service directly with the altered XML.
    const QString Erro = ErroDe([&] { WS().Envia(12, true); });
    EXPECT_TRUE(Erro.startsWith(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 5")))
        << Erro.toStdString();
    EXPECT_TRUE(Erro.endsWith(QStringLiteral(" Kbytes")));
    // The size is checked before sending, so the server must not have received anything.
    EXPECT_TRUE(Pedidos().isEmpty());
}
