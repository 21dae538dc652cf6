#pragma once

#include <QString>

class QObject;

// The shop's settings of the electronic-document components, given once by the
// program at start (from its configuration file) and taken by every component
// created afterwards as its initial values.
namespace ParametrosDFe {

struct TParametrosDFe {
    // PEM file (bundle) of roots trusted besides the system's for the state services
    // and Bloco X (the ICP-Brasil chain); empty: the system's alone.
    QString ArquivoCA;
    // The state's Bloco X reception service in production and in homologation, and its
    // namespace; empty: not configured.
    QString BlocoXURLProducao;
    QString BlocoXURLHomologacao;
    QString BlocoXNameSpace;
    // The largest answer body of one HTTPS call (bytes) and the longest time one call
    // may take from start to end (milliseconds), besides the wait for data.
    qint64 LimiteResposta = 16LL << 20;
    int PrazoResposta = 60000;
    // The longest wait for the connection to a service (milliseconds), below the
    // component's own time-out when that is shorter.
    int PrazoConexao = 5000;
};

void Define(const TParametrosDFe& Parametros);
TParametrosDFe Atuais();
// Gives the current settings to the components made before they were defined (Objeto,
// when it is one, and those below it): the CA file of their facade and, for a Bloco X
// component, the addresses and the namespace.
void Aplica(QObject& Objeto);

}  // namespace ParametrosDFe
