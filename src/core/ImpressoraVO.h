#pragma once

#include <QString>

// A fiscal printer of ECF_IMPRESSORA; each property is the column of the same name
// but ModeloZIVo (MODELO_ZIVO, the fiscal printer component's model name) and
// NumeroEcf (ECF_IMPRESSORA). DataInstalacaoSb "dd/mm/yyyy" and HoraInstalacaoSb:
// when the printer's basic software was installed.
struct TImpressoraVO {
    int Id = 0;
    int Numero = 0;
    QString Codigo;
    QString Serie;
    QString Identificacao;
    QString MC;
    QString MD;
    QString VR;
    QString Tipo;
    QString Marca;
    QString Modelo;
    QString ModeloZIVo;
    QString ModeloDocumentoFiscal;
    QString Versao;
    QString LE;
    QString LEF;
    QString MFD;
    QString LacreNaMFD;
    QString DOCTO;
    QString NumeroEcf;
    QString DataInstalacaoSb;
    QString HoraInstalacaoSb;
};
