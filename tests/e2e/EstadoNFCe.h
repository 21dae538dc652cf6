#pragma once

#include "CertificadosTeste.h"
#include "NFCeTeste.h"
#include "ServidorHttpTeste.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <mutex>

namespace {

// The state: NFC-e of São Paulo in homologation, synchronous batch of layout 3.10, a
// loopback TLS server of the test authority's server certificate that wants a client
// certificate of that authority. It authorises every document it takes; with
// PerdeRespostas, for some numbers it loses the first answer (number % 3: 2 after
// recording the authorisation, 0 before the state saw the document). In lot mode
// (Limpa(true)) every send is answered "103 lote recebido" only (the document is
// authorised at once) and the receipt query gets no answer (odd numbers) or stays "105
// lote em processamento" (even ones).
class TEstadoNFCe {
public:
    struct TAutorizacao {
        QByteArray Chave;
        QByteArray Protocolo;
        QByteArray Digest;
        QByteArray Total;  // vNF of the document
    };

    explicit TEstadoNFCe(bool PerdeRespostas = true) : FPerdeRespostas(PerdeRespostas)
    {
        FServidor.RespondeCom([this](const ServidorHttpTeste::TRequisicao& R) { return Responde(R); });
    }
    QString Endereco() const { return FServidor.Endereco(); }
    // A new day for the state: nothing authorised, nothing seen; Lote: see above.
    void Limpa(bool Lote = false)
    {
        std::lock_guard<std::mutex> t(FTrava);
        FAutorizadas.clear();
        FEnvios.clear();
        FLote = Lote;
    }
    // Every authorisation given, by NFC-e number.
    QMap<int, QList<TAutorizacao>> Autorizadas() const
    {
        std::lock_guard<std::mutex> t(FTrava);
        return FAutorizadas;
    }

private:
    static QByteArray Soap(const QByteArray& Retorno)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
               "soap-envelope\"><soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/\">" +
               Retorno + "</nfeResultMsg></soap:Body></soap:Envelope>";
    }
    static QByteArray Protocolo(const TAutorizacao& A)
    {
        return "<protNFe versao=\"3.10\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic><chNFe>" +
               A.Chave + "</chNFe><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto><nProt>" + A.Protocolo +
               "</nProt><digVal>" + A.Digest + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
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
            // The receipt of a lot: no answer for odd numbers, still in processing for even.
            const int numero = Conteudo(R.Corpo, "nRec").right(5).toInt();
            if (!FLote || numero % 2 == 1)
                return ServidorHttpTeste::SemResposta();
            return Soap("<retConsReciNFe versao=\"3.10\" " + ns + "<nRec>" + Conteudo(R.Corpo, "nRec") +
                        "</nRec><cStat>105</cStat><xMotivo>Lote em processamento</xMotivo><cUF>35</cUF>"
                        "<dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto></retConsReciNFe>");
        }
        if (!R.Caminho.endsWith("NFeAutorizacao"))
            return ServidorHttpTeste::SemResposta();
        const int numero = Conteudo(R.Corpo, "nNF").toInt();
        const int envio = ++FEnvios[numero];
        if (FPerdeRespostas && envio == 1 && numero % 3 == 0 && !FLote)
            return ServidorHttpTeste::SemResposta();
        // Every document taken is authorised: a second key of a number shows in the record.
        TAutorizacao a;
        a.Chave = Trecho(R.Corpo, "Id=\"NFe", "\"").mid(7, 44);
        a.Digest = Conteudo(R.Corpo, "DigestValue");
        a.Total = Conteudo(R.Corpo, "vNF");
        a.Protocolo = "1352400000" + QByteArray::number(10000 + ++FProtocolos);
        FAutorizadas[numero] << a;
        if (FLote)
            return Soap("<retEnviNFe versao=\"3.10\" " + ns + "<cStat>103</cStat><xMotivo>Lote recebido com sucesso"
                        "</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto><infRec><nRec>3510000000" +
                        QByteArray::number(numero).rightJustified(5, '0') + "</nRec><tMed>1</tMed></infRec></retEnviNFe>");
        if (FPerdeRespostas && envio == 1 && numero % 3 == 2)
            return ServidorHttpTeste::SemResposta();
        return Soap("<retEnviNFe versao=\"3.10\" " + ns + "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>"
                    "35</cUF><dhRecbto>2024-03-15T09:00:01-03:00</dhRecbto>" + Protocolo(a) + "</retEnviNFe>");
    }

    const bool FPerdeRespostas;
    mutable std::mutex FTrava;
    QMap<int, QList<TAutorizacao>> FAutorizadas;
    QMap<int, int> FEnvios;  // posts of each number
    int FProtocolos = 0;
    bool FLote = false;
    ServidorHttpTeste FServidor{[] {
        ServidorHttpTeste::TTls t;
        t.ArquivoCertificado = CertificadosTeste::Certificado(ctServidor).ArquivoPem;
        t.ArquivoChave = CertificadosTeste::Certificado(ctServidor).ArquivoChave;
        t.ArquivoCA = CertificadosTeste::Certificado(ctAC).ArquivoPem;
        return t;
    }(), 1000000};
};

}  // namespace
