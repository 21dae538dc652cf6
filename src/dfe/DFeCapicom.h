#pragma once

#include "DFeWinCrypt.h"

// The certificate back-end of the CAPICOM choice: loads as TDFeWinCrypt, then takes
// the same certificate a second time as its own object (from the store by
// serial number, or from the PFX file), which the CAPICOM signer reads together
// with the memory store "ZIVoStore" that holds only it.
class TDFeCapicom : public TDFeWinCrypt {
public:
    using TDFeWinCrypt::TDFeWinCrypt;
    ~TDFeCapicom() override;

    void CarregarCertificado() override;
    void DescarregarCertificado() override;
    QString SelecionarCertificado() override;
    QString NomeClasse() const override { return QStringLiteral("TDFeCapicom"); }

    struct TStore {
        QString Nome;
        QList<TCertificadoPKCS11Ptr> Certificados;
    };
    // The certificate object and the memory store (empty while nothing is loaded).
    TCertificadoPKCS11* CertificadoCapicom() const { return FCertificado.get(); }
    const TStore& Store() const { return FCertStoreMem; }

private:
    TCertificadoPKCS11Ptr FCertificado;
    TStore FCertStoreMem;
};

// The CNPJ of the ICP-Brasil otherName 2.16.76.1.3.3 in extension texts whose
// lines read "<OID>=<hex pairs>": the digits of the decoded bytes.
QString CNPJDasExtensoes(const QStringList& Extensoes);
