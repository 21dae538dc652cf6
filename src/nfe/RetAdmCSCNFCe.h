#pragma once

#include "ColecaoNFe.h"
#include "Conversao.h"
#include "Leitor.h"

#include <QString>

// One code of the answer; codigoCsc is a secret kept in memory only.
class TRetdadosCscCollectionItem : public TGrupoNFe<TRetdadosCscCollectionItem> {
public:
    int idCsc = 0;
    QString codigoCsc;
};
using TRetdadosCscCollection = TColecao<TRetdadosCscCollectionItem>;

// Reads the answer retAdmCscNFCe. The received codes stay in memory: nothing
// here writes or logs them.
class TRetAdmCSCNFCe {
public:
    TRetAdmCSCNFCe() = default;
    TRetAdmCSCNFCe(const TRetAdmCSCNFCe&) = delete;
    TRetAdmCSCNFCe& operator=(const TRetAdmCSCNFCe&) = delete;

    // Its Arquivo holds the answer.
    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taProducao;
    TpcnIndOperacao indOP = ioConsultaCSC;
    int cStat = 0;
    QString xMotivo;
    // Never empty after a successful reading (one item with idCsc 0 when the
    // answer held no code).
    TRetdadosCscCollection dadosCsc;

    // False without retAdmCscNFCe; never raises.
    bool LerXml();
};
