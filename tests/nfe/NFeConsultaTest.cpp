// The situation query of a document against the loopback stand-in for the state.
#include "ConsSitNFe.h"
#include "FormatoNFe.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "ServicosNFeTeste.h"
#include "XmlTeste.h"

#include <gtest/gtest.h>

using namespace ServicosNFeTeste;

namespace {
// Prot gives this number as the protocol of the authorisation, and Cancelamento quotes it as the
// protocol being cancelled. The tests expect it wherever the document keeps its authorisation.
const QByteArray Autorizacao = "135190000000100";

// Without a Digest the answer carries the digest of the document itself, so the document must
// already be signed. A caller passes another digest to provoke a mismatch.
QByteArray Prot(const NotaFiscal& N, const QString& Digest = QString())
{
    return "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" +
           N.NumID().toLatin1() + "</chNFe><dhRecbto>2019-05-10T14:05:30-03:00</dhRecbto><nProt>" + Autorizacao +
           "</nProt><digVal>" + (Digest.isEmpty() ? N.NFe().signature.DigestValue : Digest).toLatin1() +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// Builds an event together with its answer. nProt and Hora go into the answer part, while the
// request part keeps the fixed time of 15:00 and quotes the authorisation's protocol. A result of
// 15:00 would therefore show that the wrong part had been read.
QByteArray Cancelamento(const NotaFiscal& N, const QByteArray& nProt, const QByteArray& Hora)
{
    const QByteArray Chave = N.NumID().toLatin1();
    return "<procEventoNFe versao=\"1.00\" " + NS + "><evento versao=\"1.00\"><infEvento Id=\"ID110111" + Chave +
           "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + Chave +
           "</chNFe><dhEvento>2019-05-10T15:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
           "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
           "<nProt>" + Autorizacao + "</nProt><xJust>Cliente desistiu da compra</xJust></detEvento></infEvento>"
           "</evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS</verAplic><cOrgao>35"
           "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + Chave +
           "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
           "<dhRegEvento>2019-05-10T" + Hora + "-03:00</dhRegEvento><nProt>" + nProt +
           "</nProt></infEvento></retEvento></procEventoNFe>";
}

// Resto is placed after the key, and callers pass the protocol first and the events after it. The
// answer's own time is 16:00, which differs from the protocol's 14:05:30 and from the event times,
// so a test can tell which of them was taken.
QByteArray RetSit(const NotaFiscal& N, int cStat, const QByteArray& xMotivo, const QByteArray& Resto)
{
    return "<retConsSitNFe versao=\"3.10\" " + NS + "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>" +
           QByteArray::number(cStat) + "</cStat><xMotivo>" + xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2019-05-10T16:00:00-03:00</dhRecbto><chNFe>" + N.NumID().toLatin1() +
           "</chNFe>" + Resto + "</retConsSitNFe>";
}

struct TConsultaNFeTeste : TServicosNFeTeste {
    // Empties the list first, so the new document is the only one in it. A reference from an
    // earlier call should not be used after this one. The signing gives the document the digest
    // that Prot copies into the answer.
    NotaFiscal& Assinada()
    {
        Componente->NotasFiscais().Clear();
        NotaFiscal& N = NovaNFCe(3);
        N.Assinar();
        return N;
    }
    // The results are read through this accessor after the query has run, so they must be checked
    // before the next query replaces them.
    TNFeConsulta& Consulta() { return Componente->WebServices().Consulta(); }
};
}  // namespace

TEST_F(TConsultaNFeTeste, SituacoesAplicadasAoDocumento)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    // Protocolo and DhRecbto are what the query object must report, while cStatDoc and nProtDoc
    // are what the document must hold afterwards. They differ for a cancelled document that keeps
    // its authorisation: the query reports the cancellation's protocol, and the document stays at
    // 100.
    struct TCaso {
        const char* Nome;
        int cStat;
        QByteArray xMotivo;
        QList<QByteArray> Eventos;  // cancellations: protocol and time
        // The second and third cases get the same answer and differ only in this setting. When it
        // is off the document stays at 100 with its authorisation; when it is on the document
        // moves to 101 with the protocol of the cancellation.
        bool AtualizarXMLCancelado;
        bool Resultado;
        QString Protocolo;
        QDateTime DhRecbto;
        int cStatDoc;
        QString nProtDoc;
    } Casos[] = {
        {"autorizada", 100, "Autorizado o uso da NF-e", {}, false, true, QString::fromLatin1(Autorizacao),
         QDateTime(QDate(2019, 5, 10), QTime(14, 5, 30)), 100, QString::fromLatin1(Autorizacao)},
        {"cancelada mantida", 101, "Cancelamento de NF-e homologado", {"135190000000555|17:00:00"}, false, true,
         QStringLiteral("135190000000555"), QDateTime(QDate(2019, 5, 10), QTime(17, 0)), 100,
         QString::fromLatin1(Autorizacao)},
        {"cancelada regerada", 101, "Cancelamento de NF-e homologado", {"135190000000555|17:00:00"}, true, true,
         QStringLiteral("135190000000555"), QDateTime(QDate(2019, 5, 10), QTime(17, 0)), 101,
         QStringLiteral("135190000000555")},
        {"dois cancelamentos", 101, "Cancelamento de NF-e homologado",
         {"135190000000555|17:00:00", "135190000000666|18:00:00"}, false, true, QStringLiteral("135190000000666"),
         QDateTime(QDate(2019, 5, 10), QTime(18, 0)), 100, QString::fromLatin1(Autorizacao)},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // Set on each round, because the component is shared by all the cases and would keep the
        // value of the previous one.
        Componente->Configuracoes().Geral().AtualizarXMLCancelado = Caso.AtualizarXMLCancelado;
        NotaFiscal& N = Assinada();
        // Each entry is split at the bar: "135190000000555|17:00:00" gives the protocol and the
        // time of one cancellation. With two of them, the later one, of 18:00, is expected to win.
        QByteArray Eventos;
        for (const QByteArray& E : Caso.Eventos)
            Eventos += Cancelamento(N, E.split('|')[0], E.split('|')[1]);
        // The protocol of the authorisation goes in even for status 101, ahead of the events.
        const QByteArray Resposta = RetSit(N, Caso.cStat, Caso.xMotivo, Prot(N) + Eventos);
        Responde({Resposta});
        Consulta().SetNFeChave(N.NumID());
        // Starts as the opposite of what is expected, so the check below passes only if Executar
        // really returned its result.
        bool R = !Caso.Resultado;
        ASSERT_EQ(ErroDe([&] { R = Consulta().Executar(); }), SemErro);
        EXPECT_EQ(R, Caso.Resultado);
        EXPECT_EQ(Consulta().Protocolo, Caso.Protocolo);
        // Compared as ISO text, which stops at whole seconds.
        EXPECT_EQ(Consulta().DhRecbto.toString(Qt::ISODate), Caso.DhRecbto.toString(Qt::ISODate));
        EXPECT_EQ(Consulta().cStat, Caso.cStat);
        // All the events are kept, even though only one of them provides the protocol reported
        // above.
        EXPECT_EQ(Consulta().procEventoNFe().Count(), Caso.Eventos.size());
        EXPECT_EQ(N.NFe().procNFe.cStat, Caso.cStatDoc);
        EXPECT_EQ(N.NFe().procNFe.nProt, Caso.nProtDoc);
        // After the query the XML of the document must be the processed form, with the protocol
        // that this case expects inside it.
        const QByteArray Proc = N.XMLOriginal().toUtf8();
        EXPECT_TRUE(Proc.contains("<nfeProc")) << Proc.left(300).constData();
        EXPECT_TRUE(Proc.contains("<nProt>" + Caso.nProtDoc.toLatin1() + "</nProt>"));
        // Only the cases that keep the authorisation are checked against this schema. The case
        // that ends at 101 is covered just by the two searches above.
        if (Caso.cStatDoc == 100) {
            EXPECT_EQ(XmlTeste::Rejeicao(Proc, XmlTeste::EsquemaNFe(QStringLiteral("procNFe_v3.10.xsd"))), QString());
        }
        // The combined XML is filled only when the answer brought events.
        EXPECT_EQ(Consulta().RetNFeDFe.isEmpty(), Caso.Eventos.isEmpty());

        // What went out: the request of this key at 3.10 with its header.
        const QByteArray Corpo = Pedidos().last().Corpo;
        const QByteArray Cons = Elemento(Corpo, "consSitNFe");
        // The whole element is compared as bytes, so the order of the attributes and the absence
        // of spaces count too.
        EXPECT_EQ(Cons, "<consSitNFe " + NS + " versao=\"3.10\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" +
                            N.NumID().toLatin1() + "</chNFe></consSitNFe>");
        EXPECT_EQ(XmlTeste::Rejeicao(Cons, XmlTeste::EsquemaNFe(QStringLiteral("consSitNFe_v3.10.xsd"))), QString());
        EXPECT_TRUE(Corpo.contains("<cUF>35</cUF><versaoDados>3.10</versaoDados>"));
        EXPECT_TRUE(Pedidos().last().Caminho.endsWith("/NFCe_SP_H/NfeConsultaProtocolo"));
    }
}

TEST_F(TConsultaNFeTeste, EventosComDocumentoSalvamONFeDFe)
{
    NotaFiscal& N = Assinada();
    // Saving stays as the fixture set it, because this test reads the files that the query writes.
    Responde({RetSit(N, 101, "Cancelamento de NF-e homologado",
                     Prot(N) + Cancelamento(N, "135190000000555", "17:00:00"))});
    // Called without a key, the component queries the documents in its list.
    ASSERT_EQ(ErroDe([&] { Componente->Consultar(); }), SemErro);
    const QByteArray DFe = Arquivo(N.NumID() + QStringLiteral("-NFeDFe.xml"));
    // The file starts with the document and its protocol and goes on with the events. Each event
    // sits inside an outer element of the same name, the outer one at version 3.10 and the inner
    // one at 1.00, which is why two equal closing tags are expected at the end.
    EXPECT_TRUE(DFe.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"3.10\"><NFe xmlns"))
        << DFe.left(200).constData();
    EXPECT_TRUE(DFe.contains("</protNFe></procNFe><procEventoNFe versao=\"3.10\"><procEventoNFe versao=\"1.00\""));
    EXPECT_TRUE(DFe.endsWith("</procEventoNFe></procEventoNFe></NFeDFe>"));
    EXPECT_EQ(XmlTeste::Rejeicao(DFe), QString());
    // The same query also has to save the document itself in its processed form.
    EXPECT_TRUE(Arquivo(N.NumID() + QStringLiteral("-nfe.xml")).contains("<nfeProc"));
}

TEST_F(TConsultaNFeTeste, RespostasNegativasEDigestDivergente)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    {
        SCOPED_TRACE("217");
        NotaFiscal& N = Assinada();
        Responde({RetSit(N, 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", QByteArray())});
        Consulta().SetNFeChave(N.NumID());
        // Starts as true so that the false expected below must come from Executar.
        bool R = true;
        ASSERT_EQ(ErroDe([&] { R = Consulta().Executar(); }), SemErro);
        EXPECT_FALSE(R);
        EXPECT_TRUE(Consulta().Protocolo.isEmpty());
        // A negative answer is still recorded in the document.
        EXPECT_EQ(N.NFe().procNFe.cStat, 217);
        // The two ways in differ: Executar only returned false for this status, while the
        // component raises the reason given in the answer.
        EXPECT_EQ(ErroDe([&] { Componente->Consultar(); }),
                  QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ"));
    }
    {
        SCOPED_TRACE("digest");
        NotaFiscal& N = Assinada();
        // A status of 100 is not enough. The digest here is not the document's own, so the
        // protocol must be refused.
        Responde({RetSit(N, 100, "Autorizado o uso da NF-e", Prot(N, QStringLiteral("Zm9vYmFyZm9vYmFyZm9vYmFyZm9vYg==")))});
        const QString Erro = ErroDe([&] { Componente->Consultar(); });
        EXPECT_TRUE(Erro.endsWith(QStringLiteral("DigestValue do documento ") + N.NumID() + QStringLiteral(" não confere.")))
            << Erro.toStdString();
        // The refused protocol leaves no trace: the status is still 0 and the XML was not wrapped.
        EXPECT_EQ(N.NFe().procNFe.cStat, 0);
        EXPECT_FALSE(N.XMLOriginal().contains(QStringLiteral("nfeProc")));

        // Digests compared ignoring case.
        Responde({RetSit(N, 100, "Autorizado o uso da NF-e", Prot(N, N.NFe().signature.DigestValue.toLower()))});
        // The same document can be queried again after the refusal. This time the digest differs
        // from its own only in the case of the letters, and it is accepted.
        EXPECT_EQ(ErroDe([&] { Componente->Consultar(); }), SemErro);
        EXPECT_EQ(N.NFe().procNFe.cStat, 100);
    }
}

TEST_F(TConsultaNFeTeste, ChaveEListaDeDocumentos)
{
    NotaFiscal& N = Assinada();
    const QString Chave = N.NumID();
    // A leading space and the separators of the printed form: the setter has to reduce both to the
    // plain key.
    const QString Formatada = u' ' + FormatarChaveAcesso(Chave);
    Consulta().SetNFeChave(Formatada);
    EXPECT_EQ(Consulta().NFeChave(), Chave);
    Consulta().SetNFeChave(Formatada);
    EXPECT_EQ(Consulta().NFeChave(), Chave);
    // Changes only the last digit, to 2 if it was 1 and to 1 otherwise, so the wrong key differs
    // from the right one for any document.
    const QString Errada = Formatada.left(Formatada.size() - 1) + (Chave.endsWith(u'1') ? u'2' : u'1');
    // The message quotes the text exactly as it was passed in, with its space and separators.
    EXPECT_EQ(ErroDe([&] { Consulta().SetNFeChave(Errada); }), QStringLiteral("Chave \"") + Errada +
                                                                    QStringLiteral("\" inválida."));
    // A refused key must not replace the one already set.
    EXPECT_EQ(Consulta().NFeChave(), Chave);

    // A key empties the list, even when the query fails.
    Responde({RetSit(N, 217, "Rejeicao: NF-e nao consta na base de dados da SEFAZ", QByteArray())});
    // The document signed above is in the list before this call, so the zero below shows that it
    // was removed.
    EXPECT_NE(ErroDe([&] { Componente->Consultar(Chave); }), SemErro);
    EXPECT_EQ(Componente->NotasFiscais().Count(), 0);
    // With the list now empty and no key given there is nothing to query, and the component says
    // so.
    EXPECT_EQ(ErroDe([&] { Componente->Consultar(); }),
              QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
}
