#pragma once

#include "ColecaoNFe.h"
#include "Gerador.h"
#include "Leitor.h"
#include "ValorCampo.h"

#include <QDateTime>
#include <QString>

// The registry query of one taxpayer by IE, else CNPJ, else CPF.
class TConsCad {
public:
    TGerador Gerador;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;

    // Only one identifier is written; true when the writer recorded no alert.
    bool GerarXML();
};

// One registry record.
class TInfCadCollectionItem : public TGrupoNFe<TInfCadCollectionItem> {
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDateTime dIniAtiv = TValorCampo::DataHoraZero();
    QDateTime dUltSit = TValorCampo::DataHoraZero();
    QDateTime dBaixa = TValorCampo::DataHoraZero();
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};
using TInfCadCollection = TColecao<TInfCadCollectionItem>;

// The state's answer to the registry query.
class TRetConsCad {
public:
    TLeitor Leitor;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    // Hold the last record's after a reading.
    QString CNPJ;
    QString CPF;
    QDateTime dhCons = TValorCampo::DataHoraZero();
    int cUF = 0;
    // Never empty after a successful reading.
    TInfCadCollection InfCad;

    bool LerXML();
};
