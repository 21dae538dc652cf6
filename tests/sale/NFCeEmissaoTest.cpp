// The NFC-e screen's emission against the loopback TLS server standing in for the
// state (NFC-e of São Paulo in homologation, synchronous batch of layout 3.10).
#include "Ambiente.h"
#include "Caminhos.h"
#include "CertificadosTeste.h"
#include "NFCeTeste.h"
#include "NFeWebServices.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ZIVoNFe.h"
#include "ufrmStatus.h"

#include "../dfe/DFeTeste.h"

#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBrowser>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QByteArray NS = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
const QString Protocolo = "135190000000777";

QByteArray Soap(const QByteArray& Retorno)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/\">" +
           Retorno + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

QString Rejeicao(const QByteArray& Xml, const QString& Esquema)
{
    QProcess p;
    p.start("xmllint", {"--noout", "--nonet", "--schema", Esquema, "-"});
    if (!p.waitForStarted())
        return "xmllint não iniciou";
    p.write(Xml);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

class NFCeEmissao : public TesteNFCe {
protected:
    void SetUp() override
    {
        TesteNFCe::SetUp();
        if (HasFatalFailure())
            return;
        Servidor = std::make_unique<ServidorHttpTeste>(TlsTeste(), 50);
        PreparaEmissaoNFCe(PastaPrograma(), CaminhoLocal("C:\\YELVORN\\Schemas\\ve310"), Servidor->Endereco(),
                           ConexaoBalcao);
        Servidor->RespondeCom([this](const ServidorHttpTeste::TRequisicao& R) {
            std::lock_guard<std::mutex> t(Trava);
            // What the progress window showed while the call was under way.
            Progresso << (Tela && Tela->frmStatus && Tela->frmStatus->isVisible()
                              ? Tela->frmStatus->lblStatus->text()
                              : QString("<oculta>"));
            if (R.Caminho.endsWith("NfeStatusServico"))
                return Soap("<retConsStatServ versao=\"3.10\" " + NS +
                            "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>107</cStat><xMotivo>Servico "
                            "em Operacao</xMotivo><cUF>35</cUF><dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto>"
                            "<tMed>1</tMed></retConsStatServ>");
            if (R.Caminho.endsWith("NfeConsultaProtocolo")) {
                // The state's record of a key: authorised, or unknown (217).
                const QByteArray k = Conteudo(R.Corpo, "chNFe");
                const QByteArray registro = "<retConsSitNFe versao=\"3.10\" " + NS +
                                            "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>";
                if (Denegadas.contains(k)) {
                    const QByteArray situacao = QByteArray::number(Denegadas.value(k));
                    return Soap(registro + situacao + "</cStat><xMotivo>" + Motivo(Denegadas.value(k)) +
                                "</xMotivo><cUF>35</cUF><chNFe>" + k + "</chNFe><protNFe versao=\"3.10\"><infProt>"
                                "<tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" + k +
                                "</chNFe><dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto><nProt>" + Protocolo.toLatin1() +
                                "</nProt><digVal></digVal><cStat>" + situacao + "</cStat><xMotivo>" +
                                Motivo(Denegadas.value(k)) + "</xMotivo></infProt></protNFe></retConsSitNFe>");
                }
                if (!Autorizadas.contains(k))
                    return Soap(registro + "217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ"
                                           "</xMotivo><cUF>35</cUF><chNFe>" + k + "</chNFe></retConsSitNFe>");
                return Soap(registro + "100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><chNFe>" +
                            k + "</chNFe><protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2"
                            "</verAplic><chNFe>" + k + "</chNFe><dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto><nProt>" +
                            Protocolo.toLatin1() + "</nProt><digVal>" + Autorizadas.value(k) +
                            "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
                            "</protNFe></retConsSitNFe>");
            }
            if (AtrasoMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(AtrasoMs));
            if (R.Caminho.endsWith("NFeRetAutorizacao")) {
                // The receipt of the last lot: processed, with its document's answer.
                if (RespostaRecibo == rrSemResposta)
                    return ServidorHttpTeste::SemResposta();
                const QByteArray recibo = "<retConsReciNFe versao=\"3.10\" " + NS +
                                          "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><nRec>" +
                                          Conteudo(R.Corpo, "nRec") + "</nRec><cStat>";
                if (RespostaRecibo == rrEmProcessamento)
                    return Soap(recibo + "105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>35</cUF>"
                                         "</retConsReciNFe>");
                return Soap(recibo + "104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>" + ProtocoloDoLote +
                            "</retConsReciNFe>");
            }
            const QByteArray chave = Trecho(R.Corpo, "Id=\"NFe", "\"").mid(7, 44);
            const bool autorizado = cStatProtocolo == 100;
            // Denied: the state keeps the document with a protocol of the denial.
            const bool denegado = QList<int>{110, 301, 302}.contains(cStatProtocolo);
            const auto registra = [&] {
                if (autorizado)
                    Autorizadas.insert(chave, Conteudo(R.Corpo, "DigestValue"));
                else if (denegado)
                    Denegadas.insert(chave, cStatProtocolo);
            };
            // The answer lost on its way back: the state may have recorded it or not.
            if (Resposta != rsResponde) {
                if (Resposta == rsAutorizaEPerde)
                    registra();
                return QByteArray("<html><body>502 Bad Gateway</body></html>");
            }
            registra();
            if (AoAutorizar)
                AoAutorizar();
            const QByteArray protocolo =
                "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" +
                chave + "</chNFe><dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto>" +
                (autorizado || denegado ? "<nProt>" + Protocolo.toLatin1() + "</nProt>" : QByteArray()) + "<digVal>" +
                Conteudo(R.Corpo, "DigestValue") + "</digVal><cStat>" + QByteArray::number(cStatProtocolo) +
                "</cStat><xMotivo>" + MotivoDoProtocolo() + "</xMotivo></infProt></protNFe>";
            if (Lote) {
                // Received only: the document's answer comes with the receipt.
                ProtocoloDoLote = protocolo;
                return Soap("<retEnviNFe versao=\"3.10\" " + NS + "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2"
                            "</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                            "<dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto><infRec><nRec>" + Recibo +
                            "</nRec><tMed>1</tMed></infRec></retEnviNFe>");
            }
            return Soap("<retEnviNFe versao=\"3.10\" " + NS +
                        "><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><cStat>104</cStat><xMotivo>Lote "
                        "processado</xMotivo><cUF>35</cUF><dhRecbto>2019-03-15T10:00:01-03:00</dhRecbto>" + protocolo +
                        "</retEnviNFe>");
        });
    }
    void TearDown() override
    {
        delete Tela;
        Tela = nullptr;
        Servidor.reset();
        TesteAmbiente::Apaga(PastaPrograma() + "ZIVoNFeServicos.ini");
        TesteAmbiente::Apaga(PastaPrograma() + "temp.xml");
        TesteAmbiente::Apaga(PastaPrograma() + "Retorno");
        TesteAmbiente::Apaga(PastaPrograma() + "NFCe");
        TesteAmbiente::Apaga(CaminhoLocal("C:\\YELVORN"));
        TesteNFCe::TearDown();
    }
    // The screen shown, its component signing with the company's certificate file
    // (no store on this machine) and trusting the test authority.
    TFormNFCe& Prepara()
    {
        TFormNFCe& t = Abre();
        TConfiguracoesNFe& c = t.ZIVoNFe1->Configuracoes();
        c.Geral().SetSSLLib(libOpenSSL);
        c.Certificados().SetNumeroSerie(QString());
        c.Certificados().SetDadosPFX(CertificadosTeste::Certificado(ctEmpresa).Pfx);
        c.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
        t.ZIVoNFe1->SSL().ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
        return t;
    }
    // "Emitir NFC-e" with the customer look-up answered by Cliente (cancelled when empty).
    void Emite(TDialogosRoteiro& Dialogos, const QString& CpfCliente = QString())
    {
        Dialogos.Form(
            [CpfCliente](QDialog&) {
                if (CpfCliente.isEmpty())
                    return int(QDialog::Rejected);
                FormNFCe->lbCliente->setText("CLIENTE DA SILVA");
                FormNFCe->lbCPF_CNPJ->setText(CpfCliente);
                FormNFCe->lbEndereco->setText("RUA A");
                FormNFCe->CpfCnpjDestinatario = CpfCliente;
                FormNFCe->NomeDestinatario = "CLIENTE DA SILVA";
                FormNFCe->IdPessoa = 3;
                return int(QDialog::Accepted);
            },
            "TFImportaCliente");
    }
    QList<ServidorHttpTeste::TRequisicao> Pedidos() const { return Servidor->RequisicoesCompletas(); }
    QString Cabecalho() { return Linhas("select ID, STATUS_VENDA, CHAVE_ACESSO, PROTOCOLO, VALOR_BASE, VALOR_VENDA "
                                        "from nfce_cabecalho order by ID").join(';'); }
    // Files below a folder, relative to it.
    static QStringList Arquivos(const QString& Pasta)
    {
        QStringList l;
        QDirIterator it(Pasta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << QDir(Pasta).relativeFilePath(it.next());
        l.sort();
        return l;
    }

    // Every update of nfce_cabecalho fails while FALHA_NFCE has a row (it has one now).
    void FalhaNoCabecalho()
    {
        Executa("create table FALHA_NFCE (X integer)");
        Executa("insert into FALHA_NFCE values (1)");
        if (Tipo() == BancoDados::bdMySQL) {
            Executa("create trigger NFCE_FALHA before update on nfce_cabecalho for each row begin "
                    "if exists(select 1 from FALHA_NFCE) then signal sqlstate '45000' set message_text = "
                    "'falha de teste'; end if; end");
            return;
        }
        Executa("create exception E_NFCE_TESTE 'falha de teste'");
        Executa("create trigger NFCE_FALHA for nfce_cabecalho before update as begin "
                "if (exists(select 1 from FALHA_NFCE)) then exception E_NFCE_TESTE; end");
    }
    // One item sold and emitted while the header cannot be written (FalhaNoCabecalho
    // first): the state authorises, the header refuses.
    void EmiteSemCabecalho(TDialogosRoteiro& Dialogos)
    {
        Prepara();
        Vende("7891000000701");
        Emite(Dialogos);
        Dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk, "Não foi possivel Enviar NFCE.");
        Tela->BitBtn2->click();
    }
    // An answer lost after the state authorised the document, or before it saw it.
    void SemResposta(bool Autoriza)
    {
        Resposta = Autoriza ? rsAutorizaEPerde : rsPerde;
    }
    static QString ChaveDe(const QByteArray& Corpo) { return QString::fromLatin1(Trecho(Corpo, "Id=\"NFe", "\"").mid(7, 44)); }
    // The paths of the state's services called so far.
    QStringList Servicos() const
    {
        QStringList l;
        for (const ServidorHttpTeste::TRequisicao& r : Pedidos())
            l << QString::fromLatin1(r.Caminho.mid(r.Caminho.lastIndexOf('/') + 1));
        return l;
    }

    QByteArray MotivoDoProtocolo() const { return Motivo(cStatProtocolo); }
    static QByteArray Motivo(int Situacao)
    {
        switch (Situacao) {
        case 100: return "Autorizado o uso da NF-e";
        case 110: return "Uso Denegado";
        case 301: return "Uso Denegado: Irregularidade fiscal do emitente";
        case 302: return "Uso Denegado: Irregularidade fiscal do destinatario";
        case 204: return "Rejeicao: Duplicidade de NF-e";
        case 703: return "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento";
        default: return "Rejeicao: Falha no Schema XML da NF-e";
        }
    }

    std::unique_ptr<ServidorHttpTeste> Servidor;
    std::function<void()> AoAutorizar;  // run by the state stand-in as it answers a send
    // A send taken as a lot ("103", receipt Recibo) whose document's answer comes with the
    // receipt's query, as RespostaRecibo says.
    bool Lote = false;
    const QByteArray Recibo = "351000000000123";
    enum { rrProcessado, rrEmProcessamento, rrSemResposta } RespostaRecibo = rrProcessado;
    QByteArray ProtocoloDoLote;
    int AtrasoMs = 0;  // before each answer
    enum { rsResponde, rsAutorizaEPerde, rsPerde } Resposta = rsResponde;
    QMap<QByteArray, QByteArray> Autorizadas;  // key: digest of the authorised documents
    QMap<QByteArray, int> Denegadas;           // key: status of the denied documents
    std::mutex Trava;
    QStringList Progresso;
    int cStatProtocolo = 100;
};

TEST_P(NFCeEmissao, AutorizadaGravaOCabecalhoEOsArquivos)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    Vende("7891000000701");
    Vende("7891000000702");
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);  // the summary of the state's answer
    t.BitBtn2->click();

    ASSERT_EQ(Pedidos().size(), 1);
    const QByteArray corpo = Pedidos()[0].Corpo;

    const QByteArray nfe = Trecho(corpo, "<NFe xmlns", "</NFe>");
    const QString chave = QString::fromLatin1(Trecho(corpo, "Id=\"NFe", "\"").mid(7, 44));
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(Cabecalho(), "1|E|" + chave + "|" + Protocolo + "|30|30");
    EXPECT_EQ(t.eNumNota->text(), "0");
    EXPECT_EQ(t.DBGrid1->rowCount(), 0);
    EXPECT_EQ(t.IdCabecalho(), 0);
    EXPECT_EQ(t.TotalEmitido(), Currency::FromInt(30));
    EXPECT_EQ(t.lbCliente->text(), "...");
    EXPECT_EQ(Progresso, QStringList("Enviando dados da NFe..."));
    EXPECT_FALSE(t.frmStatus->isVisible());

    // The document under the mapped document folder; requests and answers in the month's folder.
    bool achou = false;
    for (const QString& a : Arquivos(CaminhoLocal("C:\\YELVORN\\Retorno")))
        achou = achou || a.endsWith(chave + "-nfe.xml");
    EXPECT_TRUE(achou) << Arquivos(CaminhoLocal("C:\\YELVORN\\Retorno")).join(' ').toStdString();
    const QStringList salvos = Arquivos(PastaPrograma() + QString::fromUtf8("Retorno/MARÇO2019"));
    EXPECT_TRUE(salvos.contains("1-env-lot.xml")) << salvos.join(' ').toStdString();
    EXPECT_TRUE(salvos.contains("1-pro-lot.xml")) << salvos.join(' ').toStdString();

    // The answer tabs.
    for (const char* Linha : {"\nEnvio NFe\n", "tpAmb: 2\n", "cStat: 100\n", "cUF: 35\n", "cMsg: 0\n"})
        EXPECT_TRUE(t.MemoDados->toPlainText().contains(Linha)) << Linha << t.MemoDados->toPlainText().toStdString();
    EXPECT_TRUE(t.MemoDados->toPlainText().endsWith("Protocolo: " + Protocolo));
    EXPECT_TRUE(t.MemoResp->toPlainText().contains("<retEnviNFe"));
    EXPECT_TRUE(t.memoRespWS->toPlainText().contains("soap:Envelope"));
    EXPECT_EQ(t.WBResposta->toPlainText(), t.MemoResp->toPlainText());
    QFile temp(PastaPrograma() + "temp.xml");
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(temp.readAll()), t.MemoResp->toPlainText());

    // The posted document: valid, signed, its key's check digit right.
    EXPECT_EQ(Rejeicao(nfe, QString(PDV_ESQUEMAS_NFE) + "/nfe_v3.10.xsd"), QString());
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(nfe, "http://www.portalfiscal.inf.br/nfe:infNFe"), QString());
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c", "import sys\nk=sys.argv[1]\ns=sum(int(d)*w for d,w in zip(reversed(k[:43]),[2,3,4,5,6,7,8,9]*6))\n"
                    "r=s%11\nprint('ok' if int(k[43])==(0 if r<2 else 11-r) else 'errado')",
              chave});
    py.waitForFinished();
    EXPECT_EQ(py.readAllStandardOutput().trimmed(), "ok");
    EXPECT_EQ(Conteudo(nfe, "nNF"), "1");
    EXPECT_NE(Conteudo(nfe, "cNF").toInt(), 1);
    EXPECT_EQ(Conteudo(nfe, "cNF").size(), 8);
    EXPECT_EQ(chave.mid(35, 8), QString::fromLatin1(Conteudo(nfe, "cNF")));
    EXPECT_FALSE(nfe.contains("<dest>"));
    EXPECT_TRUE(nfe.contains("<infCpl>MD-5: 0123456789abcdef0123456789abcdef</infCpl>"));
    EXPECT_TRUE(nfe.contains("<CEP>01001000</CEP>"));
    const QByteArray itens = Trecho(nfe, "<det ", "</total>");
    EXPECT_EQ(itens.count("<pICMS>18.0000</pICMS><vICMS>1.80</vICMS>"), 2);
    EXPECT_EQ(itens.count("<pICMS>12.0000</pICMS><vICMS>1.20</vICMS>"), 1);
    const QByteArray total = Trecho(nfe, "<ICMSTot>", "</ICMSTot>");
    EXPECT_TRUE(total.startsWith("<ICMSTot><vBC>30.00</vBC><vICMS>4.80</vICMS>")) << total.constData();
    EXPECT_TRUE(total.contains("<vNF>30.00</vNF>"));
}

TEST_P(NFCeEmissao, ClienteConfirmadoEODestinatario)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    // The customer of a refused attempt is not kept for the next one.
    cStatProtocolo = 225;
    Emite(dialogos, "12345678909");
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    EXPECT_TRUE(Trecho(Pedidos().last().Corpo, "<dest>", "</dest>").contains("<CPF>12345678909</CPF>"));
    EXPECT_TRUE(Trecho(Pedidos().last().Corpo, "<dest>", "</dest>").contains("<indIEDest>9</indIEDest>"));
    cStatProtocolo = 100;
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    ASSERT_EQ(Pedidos().size(), 2);
    EXPECT_FALSE(Pedidos().last().Corpo.contains("<dest>"));
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "E");
}

TEST_P(NFCeEmissao, RecusasEFalhas)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");

    // Refused by the state: the summary only, the NFC-e stays open, its send not kept.
    cStatProtocolo = 225;
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
    EXPECT_EQ(t.DBGrid1->rowCount(), 1);
    EXPECT_EQ(dialogos.Mostrados().last().Tipo, TDialogoMostrado::dlMensagem);
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, "");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "NFCe/1-envio.txt"));


    // The state unreachable: an error box, the NFC-e open.
    cStatProtocolo = 100;
    const int pedidos = int(Pedidos().size());
    Servidor.reset();
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro);
    // Nothing went out: the transport's own error, not a wait for the state.
    EXPECT_FALSE(dialogos.Mostrados().last().Texto.contains("foi enviada"))
        << dialogos.Mostrados().last().Texto.toStdString();
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
    EXPECT_EQ(t.IdCabecalho(), 1);
    EXPECT_EQ(pedidos, 1);
}

// Refused as a duplicate of this very key (a send of it was taken before): nothing is
// decided, the send is kept, and the next "Emitir" asks the state about that key before
// it sends the same document again; never a second key for the number.
// A lot only received ("103"): its receipt's query answers each document. Authorised,
// the NFC-e is stored at once; refused, the state's reason is shown, the send is dropped
// and the next "Emitir" signs a new document of the items (never the refused one again).
TEST_P(NFCeEmissao, LoteRecebidoDecideCadaDocumentoPeloRecibo)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    Lote = true;

    cStatProtocolo = 703;
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk)  // the summary of the lot received
        .Mensagem(Dialogs::mrOk)      // the summary of its receipt
        .Mensagem(Dialogs::mrOk, "A SEFAZ rejeitou a NFC-e 1: 703 - Rejeicao: Data-Hora de Emissao posterior ao "
                                 "horario de recebimento\nA NFC-e continua aberta; a próxima emissão gera um novo "
                                 "documento.");
    t.BitBtn2->click();
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro);
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "NFCe/1-envio.txt"));
    EXPECT_TRUE(t.MemoDados->toPlainText().contains("cStat: 703\n")) << t.MemoDados->toPlainText().toStdString();

    cStatProtocolo = 100;
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    EXPECT_EQ(Servicos(), (QStringList{"NFeAutorizacao", "NFeRetAutorizacao", "NFeAutorizacao", "NFeRetAutorizacao"}));
    const QString chave = ChaveDe(Pedidos()[2].Corpo);
    EXPECT_NE(chave, ChaveDe(Pedidos()[0].Corpo));
    EXPECT_EQ(Cabecalho(), "1|E|" + chave + "|" + Protocolo + "|10|10");
    EXPECT_TRUE(t.MemoDados->toPlainText().endsWith("Recibo: " + QString::fromLatin1(Recibo) + "\nProtocolo: " +
                                                    Protocolo))
        << t.MemoDados->toPlainText().toStdString();
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "NFCe/1-envio.txt"));
}

// The receipt kept with the send: a lot whose receipt got no answer (or stayed in
// processing) is decided at the next "Emitir" by its receipt, without a second send of
// the document; refused there, its reason is shown and the next one signs a new document.
TEST_P(NFCeEmissao, ReciboGuardadoDecideNaProximaEmissao)
{
    const struct {
        const char* Nome;
        int Situacao;
    } casos[] = {{"autorizada", 100}, {"recusada", 703}};
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        ++numero;
        TDialogosRoteiro dialogos;
        TFormNFCe& t = Prepara();
        Vende("7891000000701");
        ASSERT_EQ(t.IdCabecalho(), numero);
        const int antes = int(Pedidos().size());
        Lote = true;
        cStatProtocolo = c.Situacao;
        RespostaRecibo = numero == 1 ? rrSemResposta : rrEmProcessamento;
        Emite(dialogos);
        dialogos.Mensagem(Dialogs::mrOk);  // the summary of the lot received
        if (RespostaRecibo == rrEmProcessamento)
            for (int i = 0; i < 6; ++i)
                dialogos.Mensagem(Dialogs::mrOk);  // each answer "105"
        dialogos.Mensagem(Dialogs::mrOk);  // the error: nothing decided
        t.BitBtn2->click();
        EXPECT_TRUE(dialogos.Mostrados().last().Texto.contains("e não informou a sua situação"))
            << dialogos.Mostrados().last().Texto.toStdString();
        const QString chave = ChaveDe(Pedidos()[antes].Corpo);
        const QString guardado = PastaPrograma() + QString("NFCe/%1-envio.txt").arg(numero);
        EXPECT_EQ(TesteAmbiente::LeArquivo(guardado), (chave + "||" + QString::fromLatin1(Recibo)).toLatin1() + "\r\n");

        RespostaRecibo = rrProcessado;
        dialogos.Mensagem(Dialogs::mrOk);  // the summary of the receipt
        if (c.Situacao != 100)
            dialogos.Mensagem(Dialogs::mrOk, QString("A SEFAZ rejeitou a NFC-e %1: 703 - Rejeicao: Data-Hora de Emissao "
                                                     "posterior ao horario de recebimento\nA NFC-e continua aberta; a "
                                                     "próxima emissão gera um novo documento.")
                                                 .arg(numero));
        t.BitBtn2->click();
        EXPECT_FALSE(QFile::exists(guardado));
        const QStringList servicos = Servicos().mid(antes);
        EXPECT_EQ(servicos.count("NFeAutorizacao"), 1) << servicos.join(' ').toStdString();
        EXPECT_FALSE(servicos.contains("NfeConsultaProtocolo")) << servicos.join(' ').toStdString();
        if (c.Situacao == 100) {
            EXPECT_EQ(Linhas(QString("select STATUS_VENDA, CHAVE_ACESSO, PROTOCOLO from nfce_cabecalho where ID = %1")
                                 .arg(numero)),
                      QStringList{"E|" + chave + "|" + Protocolo});
        } else {
            EXPECT_EQ(Valor(QString("select STATUS_VENDA from nfce_cabecalho where ID = %1").arg(numero)), "A");
            // The next one is a new document.
            cStatProtocolo = 100;
            Emite(dialogos);
            dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
            t.BitBtn2->click();
            EXPECT_NE(ChaveDe(Pedidos().last().Corpo), chave);
            EXPECT_EQ(Valor(QString("select STATUS_VENDA from nfce_cabecalho where ID = %1").arg(numero)), "E");
        }
        delete Tela;
        Tela = nullptr;
    }
}

// The state slower than the component's own time-out (short here) and within the shop's
// limit for a call: the answer is waited for, for a send and for a lot's receipt.
TEST_P(NFCeEmissao, RespostaLentaDentroDoPrazoDaLoja)
{
    TLimitesRespostaTeste limites(256 * 1024, 4000);
    for (const bool lote : {false, true}) {
        SCOPED_TRACE(lote ? "recibo" : "envio");
        TDialogosRoteiro dialogos;
        TFormNFCe& t = Prepara();
        t.ZIVoNFe1->Configuracoes().WebServices().SetTimeOut(300);
        Vende("7891000000701");
        Lote = lote;
        AtrasoMs = 700;
        Emite(dialogos);
        dialogos.Mensagem(Dialogs::mrOk);
        if (lote)
            dialogos.Mensagem(Dialogs::mrOk);
        t.BitBtn2->click();
        AtrasoMs = 0;
        EXPECT_EQ(Valor(QString("select STATUS_VENDA from nfce_cabecalho where ID = %1").arg(lote ? 2 : 1)), "E");
        delete Tela;
        Tela = nullptr;
    }
}

// The answer tabs hold the NFC-e being emitted only: emptied as an emission starts, then
// the answer of the call that decided it (the send, the receipt or the query of its key).
TEST_P(NFCeEmissao, AbasDeRespostaDaNotaAtual)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    ASSERT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho where ID = 1"), "E");
    ASSERT_TRUE(t.MemoResp->toPlainText().contains("<retEnviNFe"));

    // No answer for the second: nothing of the first is left in the tabs.
    Vende("7891000000701");
    SemResposta(true);
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    EXPECT_EQ(t.MemoResp->toPlainText(), "");
    EXPECT_EQ(t.memoRespWS->toPlainText(), "");
    EXPECT_EQ(t.WBResposta->toPlainText(), "");
    EXPECT_EQ(t.MemoDados->toPlainText(), "");

    // Found authorised by the query of its key: that answer, with its protocol, and the
    // cashier told so.
    Resposta = rsResponde;
    dialogos.Mensagem(Dialogs::mrOk, "A NFC-e 2 consta como autorizada na SEFAZ (protocolo " + Protocolo +
                                         ") e foi registrada como emitida.");
    t.BitBtn2->click();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho where ID = 2"), "E");
    EXPECT_TRUE(t.MemoResp->toPlainText().contains("<retConsSitNFe")) << t.MemoResp->toPlainText().toStdString();
    EXPECT_TRUE(t.MemoDados->toPlainText().contains("cStat: 100\n"));
    EXPECT_TRUE(t.MemoDados->toPlainText().endsWith("Protocolo: " + Protocolo));
    EXPECT_EQ(t.MemoDados->toPlainText().count("Envio NFe"), 1);
}

// The state's answer to each NFC-e is stored as its status: authorised, "E" with its
// values; use denied (110, 301, 302), "D" with its key and the denial's protocol and no
// value, the state's reason shown, its number spent (never sent again: the next NFC-e
// takes the next number). The same when the answer was lost and the query of the key
// decides, an authorisation found there said to the cashier.
TEST_P(NFCeEmissao, RespostaDoEstadoGravadaComoSuaSituacao)
{
    const struct {
        int Situacao;
        bool Perdida;  // the send's answer lost after the state decided
        const char* Status;
    } casos[] = {{100, false, "E"}, {110, false, "D"}, {301, false, "D"},
                 {302, false, "D"}, {302, true, "D"},  {100, true, "E"}};
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1%2").arg(c.Situacao).arg(c.Perdida ? " perdida" : "").toStdString());
        ++numero;
        Vende("7891000000701");
        ASSERT_EQ(t.IdCabecalho(), numero);
        cStatProtocolo = c.Situacao;
        if (c.Perdida)
            SemResposta(true);
        Emite(dialogos);
        dialogos.Mensagem(Dialogs::mrOk);  // the summary of the state's answer, or the call's error
        const QString denegada = QString("A SEFAZ denegou o uso da NFC-e %1: %2 - %3\nO número %1 fica registrado como "
                                         "denegado (protocolo %4) e não será enviado de novo; os itens precisam ser "
                                         "lançados em uma nova NFC-e.")
                                     .arg(numero)
                                     .arg(c.Situacao)
                                     .arg(QString::fromLatin1(Motivo(c.Situacao)), Protocolo);
        if (c.Perdida) {
            t.BitBtn2->click();
            ASSERT_EQ(Valor(QString("select STATUS_VENDA from nfce_cabecalho where ID = %1").arg(numero)), "A");
            Resposta = rsResponde;
        }
        if (QString(c.Status) == "D")
            dialogos.Mensagem(Dialogs::mrOk, denegada);
        else if (c.Perdida)
            dialogos.Mensagem(Dialogs::mrOk, QString("A NFC-e %1 consta como autorizada na SEFAZ (protocolo %2) e foi "
                                                     "registrada como emitida.")
                                                 .arg(numero)
                                                 .arg(Protocolo));
        t.BitBtn2->click();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        if (QString(c.Status) == "D")
            EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro);
        QString chave;
        for (const ServidorHttpTeste::TRequisicao& r : Pedidos())
            if (r.Caminho.endsWith("NFeAutorizacao"))
                chave = ChaveDe(r.Corpo);
        EXPECT_EQ(Linhas(QString("select STATUS_VENDA, CHAVE_ACESSO, PROTOCOLO, VALOR_VENDA from nfce_cabecalho "
                                 "where ID = %1")
                             .arg(numero)),
                  QStringList(QString("%1|%2|%3|%4").arg(c.Status, chave, Protocolo,
                                                         QString(c.Status) == "E" ? "10" : "<null>")));
        EXPECT_EQ(t.IdCabecalho(), 0);
        EXPECT_EQ(t.eNumNota->text(), "0");
        EXPECT_FALSE(QFile::exists(PastaPrograma() + QString("NFCe/%1-envio.txt").arg(numero)));
        // A denial counts nothing as emitted.
        EXPECT_EQ(t.TotalEmitido(), Currency::FromInt(10));
    }
    // Each number went to the state once (and its key was asked once when the answer was lost).
    QStringList numeros;
    for (const ServidorHttpTeste::TRequisicao& r : Pedidos())
        if (r.Caminho.endsWith("NFeAutorizacao"))
            numeros << QString::fromLatin1(Conteudo(Trecho(r.Corpo, "<NFe xmlns", "</NFe>"), "nNF"));
    EXPECT_EQ(numeros, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Servicos().count("NfeConsultaProtocolo"), 2);
}

TEST_P(NFCeEmissao, DuplicidadeDaMesmaChaveGuardaOEnvio)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    cStatProtocolo = 204;
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);  // the state's summary, the error
    t.BitBtn2->click();
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro);
    EXPECT_TRUE(dialogos.Mostrados().last().Texto.contains("não informou a sua situação"));
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "NFCe/1-envio.txt"));

    cStatProtocolo = 100;
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);  // the summary of each answer of the state
    t.BitBtn2->click();
    EXPECT_EQ(Servicos(), (QStringList{"NFeAutorizacao", "NfeConsultaProtocolo", "NFeAutorizacao"}));
    EXPECT_EQ(ChaveDe(Pedidos().last().Corpo), ChaveDe(Pedidos().first().Corpo));
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "E");
}

TEST_P(NFCeEmissao, CabecalhoQueNaoGravouSoEGravadoDeNovo)
{
    FalhaNoCabecalho();
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    Emite(dialogos);
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk, "Não foi possivel Enviar NFCE.");
    t.BitBtn2->click();
    EXPECT_EQ(Valor("select STATUS_VENDA from nfce_cabecalho"), "A");
    ASSERT_EQ(Pedidos().size(), 1);
    const QString chave = QString::fromLatin1(Trecho(Pedidos()[0].Corpo, "Id=\"NFe", "\"").mid(7, 44));

    // The next "Emitir" only writes the header: no customer, no post.
    Executa("delete from FALHA_NFCE");
    t.BitBtn2->click();
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(Cabecalho(), "1|E|" + chave + "|" + Protocolo + "|10|10");
    EXPECT_EQ(t.eNumNota->text(), "0");
    EXPECT_EQ(t.TotalEmitido(), Currency::FromInt(10));
}

// The send kept on disk, on both engines.
class NFCeEnvioGuardado : public NFCeEmissao {};

// A send whose answer is lost keeps its key and document on disk; the next "Emitir",
// from a screen opened again, queries that key first: an authorisation found there is
// stored, and only a key the state does not know is sent again, the same document.
TEST_P(NFCeEnvioGuardado, SemRespostaConsultaAChaveAntesDeReenviar)
{
    // An answer that trickles or never ends is cut by the call's limits (small here).
    TLimitesRespostaTeste limites;
    enum TModo { mdPerde, mdGoteja, mdSemFim };
    struct Caso {
        const char* Nome;
        bool EstadoAutorizou;
        QStringList Servicos;  // the one sent first included
        TModo Modo = mdPerde;
        QString Erro;  // in the message of the failed call
    };
    const QStringList reenvio = {"NFeAutorizacao", "NfeConsultaProtocolo", "NFeAutorizacao"};
    const Caso casos[] = {
        {"autorizada sem resposta", true, {"NFeAutorizacao", "NfeConsultaProtocolo"}},
        {"perdida antes do estado", false, reenvio},
        {"resposta que goteja", false, reenvio, mdGoteja, "Tempo esgotado: a chamada não terminou em 1500 ms"},
        {"resposta sem fim", false, reenvio, mdSemFim, "Resposta maior que o limite de 262144 bytes"},
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ++numero;
        const int antes = int(Pedidos().size());
        TDialogosRoteiro dialogos;
        Prepara();
        Vende("7891000000701");
        ASSERT_EQ(Tela->IdCabecalho(), numero);
        SemResposta(c.EstadoAutorizou);
        if (c.Modo == mdGoteja)
            Servidor->Responde(200, QByteArray(), 20000, true);
        Servidor->RespondeSemFim(c.Modo == mdSemFim);
        Emite(dialogos);
        dialogos.Mensagem(Dialogs::mrOk);  // the error of the call
        Tela->BitBtn2->click();
        Servidor->RespondeSemFim(false);
        ASSERT_EQ(Pedidos().size(), antes + 1);
        // The request went out: the shop is told it waits for the state, the cause beside it.
        const QString erro = dialogos.Mostrados().last().Texto;
        EXPECT_TRUE(erro.startsWith(QString("A NFC-e %1 foi enviada à SEFAZ e aguarda a sua resposta; a sua situação "
                                            "será consultada na próxima emissão.\n(")
                                        .arg(numero)))
            << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.Erro)) << erro.toStdString();
        EXPECT_FALSE(erro.contains("não enviada")) << erro.toStdString();
        const QByteArray primeiro = Pedidos().last().Corpo;
        const QString chave = ChaveDe(primeiro);
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(Valor(QString("select STATUS_VENDA from nfce_cabecalho where ID = %1").arg(numero)), "A");
        const QString guardado = PastaPrograma() + QString("NFCe/%1-envio.").arg(numero);
        EXPECT_EQ(TesteAmbiente::LeArquivo(guardado + "txt"), chave.toLatin1() + "|\r\n");
        EXPECT_TRUE(TesteAmbiente::LeArquivo(guardado + "xml").contains(Trecho(primeiro, "<infNFe", "</infNFe>")));
        // The items are the document's now.
        dialogos.Mensagem(Dialogs::mrOk, "A NFC-e " + QString::number(numero) + " já foi enviada à SEFAZ e aguarda a "
                                         "sua situação: emita-a novamente antes de alterar os itens.");
        Digita("7891000000702");
        EXPECT_EQ(Tela->DBGrid1->rowCount(), 1);

        // The program stops; the screen is opened again and the state answers.
        ASSERT_TRUE(Tela->close());
        delete Tela;
        Tela = nullptr;
        Resposta = rsResponde;
        Prepara();
        ASSERT_EQ(Tela->IdCabecalho(), numero);
        // The query of the key shows no summary: an authorisation found there is said, a key
        // the state does not know is said as such before the same document goes again (and
        // its answer's summary shows).
        if (c.EstadoAutorizou)
            dialogos.Mensagem(Dialogs::mrOk, QString("A NFC-e %1 consta como autorizada na SEFAZ (protocolo %2) e foi "
                                                     "registrada como emitida.")
                                                 .arg(numero)
                                                 .arg(Protocolo));
        else
            dialogos
                .Mensagem(Dialogs::mrOk, QString("A NFC-e %1 (chave %2) não consta na SEFAZ: o mesmo documento será "
                                                 "enviado agora.")
                                             .arg(numero)
                                             .arg(chave))
                .Mensagem(Dialogs::mrOk);
        Tela->BitBtn2->click();
        EXPECT_EQ(Servicos().mid(antes), c.Servicos);
        if (!c.EstadoAutorizou)
            EXPECT_EQ(Trecho(Pedidos().last().Corpo, "<NFe xmlns", "</NFe>"), Trecho(primeiro, "<NFe xmlns", "</NFe>"));
        EXPECT_EQ(Linhas(QString("select STATUS_VENDA, CHAVE_ACESSO, PROTOCOLO from nfce_cabecalho where ID = %1")
                             .arg(numero)),
                  QStringList{"E|" + chave + "|" + Protocolo});
        EXPECT_FALSE(QFile::exists(guardado + "txt"));
        EXPECT_FALSE(QFile::exists(guardado + "xml"));
        EXPECT_EQ(Autorizadas.size(), numero);
        delete Tela;
        Tela = nullptr;
    }
}

// An authorisation whose header cannot be written has its protocol on disk: the screen
// may close, and the next one writes the header without calling the state.
TEST_P(NFCeEnvioGuardado, ProtocoloNoDiscoAntesDeFechar)
{
    FalhaNoCabecalho();
    TDialogosRoteiro dialogos;
    EmiteSemCabecalho(dialogos);
    ASSERT_EQ(Pedidos().size(), 1);
    const QString chave = ChaveDe(Pedidos()[0].Corpo);
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "NFCe/1-envio.txt"),
              (chave + "|" + Protocolo).toLatin1() + "\r\n");
    // Closing tries the header once more, then closes: the protocol is on disk.
    dialogos.Mensagem(Dialogs::mrOk, "Não foi possivel Enviar NFCE.");
    EXPECT_TRUE(Tela->close());
    delete Tela;
    Tela = nullptr;

    Executa("delete from FALHA_NFCE");
    Prepara();
    Tela->BitBtn2->click();
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(Cabecalho(), "1|E|" + chave + "|" + Protocolo + "|10|10");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "NFCe/1-envio.txt"));
}

// Neither the header nor the disk takes the authorisation: "Sair" is refused with the
// protocol shown, until one of them does.
TEST_P(NFCeEnvioGuardado, SairRecusadoSemProtocoloGravado)
{
    FalhaNoCabecalho();
    const QString arquivo = PastaPrograma() + "NFCe/1-envio.txt";
    // The key file becomes a folder while the state answers: the protocol cannot replace it.
    AoAutorizar = [arquivo] {
        QFile::remove(arquivo);
        QDir().mkpath(arquivo);
    };
    TDialogosRoteiro dialogos;
    EmiteSemCabecalho(dialogos);
    const QString recusa = "A NFC-e 1 foi autorizada (protocolo " + Protocolo +
                           "), mas não foi gravada.\nNão é possível sair antes de gravá-la: tente \"Emitir NFC-e\" "
                           "novamente.";
    for (int i = 0; i < 2; ++i)
        dialogos.Mensagem(Dialogs::mrOk, "Não foi possivel Enviar NFCE.").Mensagem(Dialogs::mrOk, recusa);
    Tela->btClose->click();
    EXPECT_TRUE(Tela->isVisible());
    QTest::keyClick(Tela, Qt::Key_Escape);
    EXPECT_TRUE(Tela->isVisible());
    EXPECT_EQ(dialogos.Pendentes(), 0);

    Executa("delete from FALHA_NFCE");
    Tela->btClose->click();
    EXPECT_FALSE(Tela->isVisible());
    EXPECT_EQ(Linhas("select STATUS_VENDA, PROTOCOLO from nfce_cabecalho"), QStringList{"E|" + Protocolo});
    EXPECT_EQ(Pedidos().size(), 1);
}

TEST_P(NFCeEmissao, StatusDoServico)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    dialogos.Mensagem(Dialogs::mrOk);
    t.Button1->click();
    ASSERT_EQ(Pedidos().size(), 1);
    EXPECT_TRUE(Pedidos()[0].Corpo.contains("<consStatServ"));
    EXPECT_EQ(Progresso, QStringList("Verificando Status do servico..."));
    EXPECT_EQ(t.ZIVoNFe1->WebServices().StatusServico().cStat, 107);
}

TEST_P(NFCeEmissao, SemConfiguracaoNadaEAssinado)
{
    ExecutaBalcao("delete from NFE_CONFIGURACAO");
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Prepara();
    Vende("7891000000701");
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
    t.BitBtn2->click();
    t.Button1->click();
    ASSERT_EQ(dialogos.Mostrados().size(), 2);
    for (const TDialogoMostrado& m : dialogos.Mostrados())
        EXPECT_EQ(m.Titulo, Dialogs::TituloErro);
    EXPECT_TRUE(Pedidos().isEmpty());
    EXPECT_EQ(t.ZIVoNFe1->NotasFiscais().Count(), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Firebird, NFCeEmissao, ::testing::Values(BancoDados::bdFirebird));
PDV_TESTE_NOS_BANCOS(NFCeEnvioGuardado);
