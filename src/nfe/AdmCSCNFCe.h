#pragma once

#include "Conversao.h"
#include "Gerador.h"

#include <QString>

// The request admCscNFCe of the NFC-e security code administration: consult
// the active codes, ask for a new one or revoke one. The code to revoke is a
// secret: it goes into the request only.
class TAdmCSCNFCe {
public:
    TAdmCSCNFCe() = default;
    TAdmCSCNFCe(const TAdmCSCNFCe&) = delete;
    TAdmCSCNFCe& operator=(const TAdmCSCNFCe&) = delete;

    // The XML ends up in Gerador.ArquivoFormatoXML.
    TGerador Gerador;
    QString Versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    TpcnIndOperacao indOP = ioConsultaCSC;
    // The first eight digits of the taxpayer's CNPJ.
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;

    // Writes the request; true when the writer recorded no alert.
    bool GerarXML();
    // The local date and time "yyyymmddhhnnss" + "-ped-csc.xml".
    QString ObterNomeArquivo() const;
};
