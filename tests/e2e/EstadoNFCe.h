#pragma once

#include "CertificadosTeste.h"
#include "NFCeTeste.h"
#include "ServidorHttpTeste.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The state: NFC-e of São Paulo in homologation, synchronous batch of layout 3.10, a
// loopback TLS server of the test authority's server certificate that wants a client
// certificate of that authority. It authorises every document it takes; with
// PerdeRespostas, for some numbers it loses the first answer (number % 3: 2 after
// recording the authorisation, 0 before the state saw the document). In the lot modes
// (Limpa) every send is answered "103 lote recebido" only, and its receipt's query:
//   mlSemDecisao  gets no answer (odd numbers) or stays "105 lote em processamento" (even
//                 ones); the document is authorised at once;
//   mlAutoriza    "104 lote processado" with the document authorised;
//   mlRecusa      "104" with the first document of each number refused (703, its
//                 emission time), as that same document is whenever it comes again; a
//                 new document of the number is authorised.
// AtrasoMs delays every answer to a send or to a receipt's query.
class TEstadoNFCe {
public:
    struct TAutorizacao {
        QByteArray Chave;
        QByteArray Protocolo;
        QByteArray Digest;
        QByteArray Total;  // vNF of the document
    };

    enum TModoLote { mlSincrono, mlSemDecisao, mlAutoriza, mlRecusa };

    explicit TEstadoNFCe(bool PerdeRespostas = true, int AtrasoMs = 0)
        : FPerdeRespostas(PerdeRespostas), FAtraso(AtrasoMs)
    {
        FServidor.RespondeCom([this](const ServidorHttpTeste::TRequisicao& R) { return Responde(R); });
    }
    QString Endereco() const { return FServidor.Endereco(); }
    // A new day for the state: nothing authorised, nothing seen; Modo: see above.
    void Limpa(TModoLote Modo = mlSincrono)
    {
        std::lock_guard<std::mutex> t(FTrava);
        FAutorizadas.clear();
        FEnvios.clear();
        FUltimos.clear();
        FRecusadas.clear();
        FNumerosRecusados.clear();
        FModo = Modo;
    }
    // Every authorisation given, by NFC-e number.
    QMap<int, QList<TAutorizacao>> Autorizadas() const
    {
        std::lock_guard<std::mutex> t(FTrava);
        return FAutorizadas;
    }
    // Every document refused, by key: the times it was sent.
    QMap<QByteArray, int> Recusadas() const
    {
        std::lock_guard<std::mutex> t(FTrava);
        return FRecusadas;
    }

private:
    static QByteArray Soap(const QByteArray& Retorno)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
               "soap-envelope\"><soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/\">" +
               Retorno + "</nfeResultMsg></soap:Body></soap:Envelope>";
    }
    // A document's protocol: authorised (cStat 100, with its number) or refused.
    static QByteArray Protocolo(const TAutorizacao& A, int cStat = 100)
    {
        return "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" +
               A.Chave + "</chNFe><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto>" +
               (cStat == 100 ? "<nProt>" + A.Protocolo + "</nProt>" : QByteArray()) + "<digVal>" + A.Digest +
               "</digVal><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
               (cStat == 100 ? QByteArray("Autorizado o uso da NF-e")
                             : QByteArray("Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento")) +
               "</xMotivo></infProt></protNFe>";
    }
    const TAutorizacao* DaChave(const QByteArray& Chave) const
    {
        for (const QList<TAutorizacao>& l : FAutorizadas)
            for (const TAutorizacao& a : l)
                if (a.Chave == Chave)
                    return &a;
        return nullptr;
    }
    QByteArray Responde(const ServidorHttpTeste::TRequisicao& R)
    {
        std::lock_guard<std::mutex> t(FTrava);
        static const QByteArray ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><verAplic>"
                                     "SP_NFCE_PL_008i2</verAplic>";
        if (R.Caminho.endsWith("NfeConsultaProtocolo")) {
            // The state's record of a key: authorised, or unknown (217).
            const QByteArray k = Conteudo(R.Corpo, "chNFe");
            const QByteArray registro = "<retConsSitNFe versao=\"3.10\" " + ns + "<cStat>";
            if (const TAutorizacao* a = DaChave(k))
                return Soap(registro + "100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><chNFe>" +
                            k + "</chNFe>" + Protocolo(*a) + "</retConsSitNFe>");
            return Soap(registro + "217</cStat><xMotivo>Rejeicao: NF-e nao consta na base de dados da SEFAZ</xMotivo>"
                                   "<cUF>35</cUF><chNFe>" + k + "</chNFe></retConsSitNFe>");
        }
        if (R.Caminho.endsWith("NFeRetAutorizacao")) {
            Espera();
            const int numero = Conteudo(R.Corpo, "nRec").right(5).toInt();
            const QByteArray recibo =
                "<retConsReciNFe versao=\"3.10\" " + ns + "<nRec>" + Conteudo(R.Corpo, "nRec") + "</nRec><cStat>";
            const auto ultimo = FUltimos.constFind(numero);
            if (FModo == mlAutoriza || FModo == mlRecusa) {
                if (ultimo == FUltimos.cend())
                    return ServidorHttpTeste::SemResposta();
                // The receipt of a lot processed: its document's answer.
                return Soap(recibo + "104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>" +
                            Protocolo(ultimo->first, ultimo->second) + "</retConsReciNFe>");
            }
            // No answer for odd numbers, still in processing for even.
            if (FModo == mlSincrono || numero % 2 == 1)
                return ServidorHttpTeste::SemResposta();
            return Soap(recibo + "105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>35</cUF>"
                                 "<dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto></retConsReciNFe>");
        }
        if (!R.Caminho.endsWith("NFeAutorizacao"))
            return ServidorHttpTeste::SemResposta();
        Espera();
        const int numero = Conteudo(R.Corpo, "nNF").toInt();
        const int envio = ++FEnvios[numero];
        if (FPerdeRespostas && envio == 1 && numero % 3 == 0 && FModo == mlSincrono)
            return ServidorHttpTeste::SemResposta();
        TAutorizacao a;
        a.Chave = Trecho(R.Corpo, "Id=\"NFe", "\"").mid(7, 44);
        a.Digest = Conteudo(R.Corpo, "DigestValue");
        a.Total = Conteudo(R.Corpo, "vNF");
        // Refused: the number's first document, and that same document whenever it comes
        // again. Every other document taken is authorised: a second key of a number
        // shows in the record.
        const bool recusada = FModo == mlRecusa && (FRecusadas.contains(a.Chave) || !FNumerosRecusados.contains(numero));
        if (recusada) {
            ++FRecusadas[a.Chave];
            FNumerosRecusados.insert(numero);
            FUltimos[numero] = {a, 703};
        } else {
            a.Protocolo = "1352400000" + QByteArray::number(10000 + ++FProtocolos);
            FAutorizadas[numero] << a;
            FUltimos[numero] = {a, 100};
        }
        if (FModo != mlSincrono)
            return Soap("<retEnviNFe versao=\"3.10\" " + ns + "<cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                        "</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto><infRec><nRec>3510000000" +
                        QByteArray::number(numero).rightJustified(5, '0') + "</nRec><tMed>1</tMed></infRec></retEnviNFe>");
        if (FPerdeRespostas && envio == 1 && numero % 3 == 2)
            return ServidorHttpTeste::SemResposta();
        return Soap("<retEnviNFe versao=\"3.10\" " + ns + "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>"
                    "35</cUF><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto>" + Protocolo(a) + "</retEnviNFe>");
    }
    void Espera() const
    {
        if (FAtraso > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(FAtraso));
    }

    const bool FPerdeRespostas;
    const int FAtraso;
    mutable std::mutex FTrava;
    QMap<int, QList<TAutorizacao>> FAutorizadas;
    QMap<int, int> FEnvios;  // posts of each number
    QMap<int, std::pair<TAutorizacao, int>> FUltimos;  // the last document of each number and its answer
    QMap<QByteArray, int> FRecusadas;                  // sends of each refused document
    QSet<int> FNumerosRecusados;
    int FProtocolos = 0;
    TModoLote FModo = mlSincrono;
    ServidorHttpTeste FServidor{[] {
        ServidorHttpTeste::TTls t;
        t.ArquivoCertificado = CertificadosTeste::Certificado(ctServidor).ArquivoPem;
        t.ArquivoChave = CertificadosTeste::Certificado(ctServidor).ArquivoChave;
        t.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
        return t;
    }(), 1000000};
};

}  // namespace
