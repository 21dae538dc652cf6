#pragma once

#include "CertificadosPKCS11.h"
#include "DFeSSL.h"

// The certificate and hash back-end on the certificate store: the shop's
// certificate by serial number from the PKCS#11 tokens of the configured module
// (the A3 cards and tokens; store "My" is every token, another StoreName the
// token of that label), or from PKCS#12 data or file held in memory (A1). A
// card gets its PIN from the facade's password once per certificate and process.
class TDFeWinCrypt : public TDFeSSLCryptClass {
public:
    explicit TDFeWinCrypt(TDFeSSL* ADFeSSL);
    ~TDFeWinCrypt() override;

    void* GetCertContextWinApi() override;
    QByteArray GetCertPFXData() override;
    QByteArray CalcHash(QIODevice* AStream, TSSLDgst Digest, bool Assina) override;
    bool ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado) override;
    void CarregarCertificado() override;
    void DescarregarCertificado() override;
    QString SelecionarCertificado() override;
    void LerCertificadosStore() override;
    bool CarregarCertificadoPublico(const QString& DadosX509Base64) override;
    QString NomeClasse() const override { return QStringLiteral("TDFeWinCrypt"); }

    // The loaded certificate (null when none).
    TCertificadoPKCS11* Certificado() const { return FpCertContext.get(); }

protected:
    // The certificates of the configured store; raises when it cannot be opened.
    QList<TCertificadoPKCS11Ptr> CertificadosDoStore() const;
    void LerDados(TCertificadoPKCS11& Cert, bool ComTipo);

    TCertificadoPKCS11Ptr FpCertContext;
    QByteArray FpPFXData;
    // The token (module and label) this load holds; empty when none.
    QString FTokenEmUso;
};

// The certificate of PFX data whose key matches it; raises "PFXDataToCertContextWinApi: ..." messages.
TCertificadoPKCS11Ptr PFXDataToCertContextWinApi(const QByteArray& DadosPFX, const QString& Senha);
// The certificate with its key as PKCS#12 data protected by Senha; a key on a token
// raises EZIVoDFeExceptionNoPrivateKey "Certificado não permite Exportar Chave Privada.".
QByteArray ExportCertStoreToPFXData(TCertificadoPKCS11& Cert, const QString& Senha);
// The key's provider: the module path as the provider name and the key's PKCS#11
// URI as the container (both empty, type 0, for a key in memory; type 1 on a token).
void GetProviderInfo(TCertificadoPKCS11& Cert, int& TipoProvedor, QString& NomeProvedor, QString& NomeContainer);

// The serial numbers whose card got its PIN in this process.
QStringList ListaSeriaisPIN();
// Lets the user choose one of Certificados in a dialog (subject, issuer, validity,
// serial number); its index, or -1 when cancelled.
int EscolheCertificado(const QString& Titulo, const QString& Texto, const QList<TCertificadoPKCS11Ptr>& Certificados);
