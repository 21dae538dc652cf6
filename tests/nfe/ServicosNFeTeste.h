/*
 * Gives a test a configured component that talks TLS to a local server and finds its canned
 * answers there. SetUp starts the server, writes its address into the URL table, configures the
 * component and installs a callback that answers from Fila. A test then queues answers with
 * Responde, adds a note with NovaNFCe, calls a service, and looks at Pedidos for what went out and
 * at Arquivos or Arquivo for what was saved. Responde and the callback share Fila, so both hold
 * Trava while they touch it.
 */
#pragma once

// The state's services against the loopback TLS server standing in for the
// tax authority: an NFC-e component at 3.10 in homologation in SP with the
// company's certificate and a test CSC, a URL table beside the program that
// points every service at the server, answers scripted in order.
#include "Ambiente.h"
#include "Caminhos.h"
#include "CertificadosTeste.h"
#include "NFeFixturas.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"

#include "../dfe/DFeTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <deque>
#include <memory>
#include <mutex>

namespace ServicosNFeTeste {
inline const QString SemErro = QStringLiteral("<sem erro>");
inline const QByteArray Wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";
inline const QByteArray NS = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// The answer text inside a SOAP 1.2 envelope and nfeResultMsg.
inline QByteArray Soap(const QByteArray& Retorno)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
           "soap-envelope\"><soap:Body><nfeResultMsg xmlns=\"" +
           Wsdl + "\">" + Retorno + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The element Tag (with its tags) of Texto, from its first occurrence; empty when absent.
inline QByteArray Elemento(const QByteArray& Texto, const QByteArray& Tag)
{
    // Tag must be followed by a space or ">", so asking for infNFe does not stop at infNFeSupl.
    // When the text holds the form with attributes, that form is the one searched for.
    const qsizetype Inicio = Texto.indexOf("<" + Tag + (Texto.contains("<" + Tag + " ") ? " " : ">"));
    const qsizetype Fim = Texto.indexOf("</" + Tag + ">", Inicio);
    // The 3 counts the "</" and ">" around the closing name: for "<a>x</a>" Inicio is 0 and Fim is
    // 4, so 4 + 1 + 3 takes all 8 bytes. A missing opening or closing tag gives the empty result.
    return Inicio < 0 || Fim < 0 ? QByteArray() : Texto.mid(Inicio, Fim + Tag.size() + 3 - Inicio);
}
}  // namespace ServicosNFeTeste

struct TServicosNFeTeste : TNFeFixturasTeste {
    std::unique_ptr<ServidorHttpTeste> Servidor;
    std::unique_ptr<TZIVoNFe> Componente;
    QString Pasta;
    QString Tabela;
    std::mutex Trava;
    // Answers already wrapped by Soap, front first. Once filled it never drops below one entry,
    // because the callback keeps the last.
    std::deque<QByteArray> Fila;

    void SetUp() override
    {
        TNFeFixturasTeste::SetUp();
        // The server comes first because its address goes into nearly every line of the table
        // below.
        Servidor = std::make_unique<ServidorHttpTeste>(TlsTeste(), 200);
        const QByteArray E = Servidor->Endereco().toUtf8();
        QByteArray Texto;
        // Each section gets 36 service lines, 9 services by 4 versions. The path carries the
        // section and the service but not the version, as in /NFCe_SP_H/NfeStatusServico, so a
        // recorded request shows which section was chosen.
        for (const char* Secao : {"NFCe_SP_H", "NFe_SP_H"}) {
            Texto += QByteArray("[") + Secao + "]\r\n";
            for (const char* Servico : {"NFeAutorizacao", "NFeRetAutorizacao", "NfeConsultaProtocolo",
                                        "NfeInutilizacao", "NfeConsultaCadastro", "RecepcaoEvento",
                                        "NfeStatusServico", "AdministrarCSCNFCe", "EventoEPEC"})
                for (const char* Versao : {"3.10", "4.00", "1.00", "2.00"})
                    Texto += QByteArray(Servico) + "_" + Versao + "=" + E + "/" + Secao + "/" + Servico + "\r\n";
            Texto += "URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                     "ConsultaQRCode.aspx\r\n"
                     "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\r\n";
        }
        // The production section holds only the two consultation URLs and no service address.
        Texto += "[NFCe_SP_P]\r\nURL-QRCode=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                 "ConsultaQRCode.aspx\r\nURL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\r\n";
        Texto += "[NFe_AN_H]\r\nRecepcaoEvento_1.00=" + E + "/AN/RecepcaoEvento\r\nRecepcaoEvento_4.00=" + E +
                 "/AN/RecepcaoEvento\r\nNFeDistribuicaoDFe_1.01=" + E + "/AN/NFeDistribuicaoDFe\r\n"
                 "NFeDistribuicaoDFe_1.00=" + E + "/AN/NFeDistribuicaoDFe\r\nEventoEPEC_1.00=" + E + "/AN/EPEC\r\n";
        // A second state for the taxpayer lookup, with MT in its path so that a request sent there
        // can be told from one sent to SP.
        Texto += "[NFe_MT_H]\r\nNfeConsultaCadastro_4.00=" + E + "/MT/NfeConsultaCadastro\r\n"
                 "NfeConsultaCadastro_2.00=" + E + "/MT/NfeConsultaCadastro\r\n";
        // The table has a fixed name beside the program, so tests that use it share one file;
        // TearDown has to delete it.
        Tabela = PastaPrograma() + QStringLiteral("ZIVoNFeServicos.ini");
        TesteAmbiente::EscreveArquivo(Tabela, Texto);

        Componente = std::make_unique<TZIVoNFe>();
        TConfiguracoesNFe& C = Componente->Configuracoes();
        C.Geral().SetSSLLib(libOpenSSL);
        C.Geral().SetModeloDF(moNFCe);
        C.Geral().SetVersaoDF(ve310);
        C.Geral().SetIdCSC(QStringLiteral("000001"));
        C.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
        C.Geral().Salvar = false;
        C.WebServices().SetAmbiente(taHomologacao);
        C.WebServices().SetUF(QStringLiteral("SP"));
        C.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
        C.Certificados().SetDadosPFX(CertificadosTeste::Certificado(ctEmpresa).Pfx);
        C.Certificados().SetSenha(CertificadosTeste::SenhaTeste());
        // absolutePath drops a trailing slash, which is why Arquivo adds its own separator after
        // Pasta.
        Pasta = QDir(TesteAmbiente::PastaNova(QStringLiteral("servicos"))).absolutePath();
        C.Arquivos().SetPathSalvar(Pasta);
        C.Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
        Componente->SSL().ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;

        // The callback captures this and reads Fila and Trava, so the fixture must stay alive as
        // long as the server can answer. With nothing queued it returns a bare element without the
        // SOAP envelope.
        Servidor->RespondeCom([this](const ServidorHttpTeste::TRequisicao&) {
            std::lock_guard<std::mutex> T(Trava);
            if (Fila.empty())
                return QByteArray("<vazio/>");
            QByteArray R = Fila.front();
            // With A and B queued, the posts get A, B, B and so on: the front is removed only
            // while another answer follows it.
            if (Fila.size() > 1)
                Fila.pop_front();
            return R;
        });
    }

    void TearDown() override
    {
        // The server goes first, so its callback is gone before the rest of the fixture is taken
        // down.
        Servidor.reset();
        Componente.reset();
        TesteAmbiente::Apaga(Tabela);
        TNFeFixturasTeste::TearDown();
    }

    // The answers of the next posts, in order (the last one repeats), each in its envelope.
    void Responde(const QList<QByteArray>& Respostas)
    {
        std::lock_guard<std::mutex> T(Trava);
        Fila.clear();
        for (const QByteArray& R : Respostas)
            Fila.push_back(ServicosNFeTeste::Soap(R));
    }

    // The fixture NFC-e in homologation with its own number.
    NotaFiscal& NovaNFCe(int nNF = 1, double Versao = 3.10)
    {
        // The component's list holds the note and the caller gets a reference into it; each call
        // adds one more note.
        NotaFiscal& N = Componente->NotasFiscais().Add();
        NFeFixturas::NFCe(N.NFe(), Versao);
        N.NFe().Ide.tpAmb = taHomologacao;
        N.NFe().Ide.nNF = nNF;
        // Drops any consultation address that the fixture note brought along.
        N.NFe().infNFeSupl.urlChave.clear();
        return N;
    }

    QList<ServidorHttpTeste::TRequisicao> Pedidos() const { return Servidor->RequisicoesCompletas(); }

    // The files under the saving folder, relative to it, sorted.
    QStringList Arquivos() const
    {
        QStringList Lista;
        QDirIterator It(Pasta, QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext())
            Lista << QDir(Pasta).relativeFilePath(It.next());
        // The iterator promises no order, so sorting makes the list comparable with a fixed one
        // and settles which file Arquivo finds first.
        Lista.sort();
        return Lista;
    }
    // A file's bytes found by the end of its name; empty when none.
    QByteArray Arquivo(const QString& Fim) const
    {
        for (const QString& A : Arquivos())
            if (A.endsWith(Fim)) {
                QFile F(Pasta + u'/' + A);
                F.open(QIODevice::ReadOnly);
                return F.readAll();
            }
        return QByteArray();
    }
};
