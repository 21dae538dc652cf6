#pragma once

#include "Conversao.h"
#include "Gerador.h"
#include "Leitor.h"

#include <QDateTime>
#include <QString>

// The status request of the NF-e services: environment, state and "STATUS".
class TConsStatServ {
public:
    TConsStatServ(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg, bool AGerarcUF);

    TGerador Gerador;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    int cUF = 0;

    // True when the writer recorded no alert; the XML is in Gerador.ArquivoFormatoXML.
    bool GerarXML();
    // The current time as "yyyymmddhhnnss" and "-ped-sta.xml".
    QString ObterNomeArquivo() const;

private:
    QString FVersao;
    QString FNameSpace;
    QString FtagGrupoMsg;
    bool FGerarcUF;
};

// The state's answer to the status request.
class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString& AtagGrupoMsg = QString()) : FtagGrupoMsg(AtagGrupoMsg) {}

    TLeitor Leitor;
    QString versao;
    TpcnTipoAmbiente tpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

    // False when the answer element is missing or a field does not convert.
    bool LerXml();

private:
    QString FtagGrupoMsg;
};
