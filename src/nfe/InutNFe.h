#pragma once

#include "Conversao.h"
#include "Gerador.h"
#include "Leitor.h"
#include "Signature.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The state's answer to a voiding request; also read from a saved voiding.
class TRetInutNFe {
public:
    TLeitor Leitor;
    QString versao;
    QString Id;
    TpcnTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto = TValorCampo::DataHoraZero();
    QString nProt;

    // False when neither retInutNFe nor infInut is there, or a field does not convert.
    bool LerXml();
};

// The voiding request of a range of numbers of a model and series.
class TinutNFe {
public:
    TinutNFe() = default;
    TinutNFe(const TinutNFe&) = delete;
    TinutNFe& operator=(const TinutNFe&) = delete;

    TGerador Gerador;
    TLeitor Leitor;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    int cUF = 0;
    // Two or four digits; above 2000 it is reduced by 2000 when written.
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    // "ID" + cUF + year + CNPJ + model + series + first + last, set by GerarXML.
    QString ID;
    QString Versao;
    TRetInutNFe RetInutNFe;
    TSignature signature;

    // True when the writer recorded no alert.
    bool GerarXML();
    // The Id's digits and "-ped-inu.xml".
    QString ObterNomeArquivo() const;
    // A saved voiding (request, or request with its answer).
    bool LerXML(const QString& CaminhoArquivo);
    bool LerXMLFromString(const QString& AXML);
};
