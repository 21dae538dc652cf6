#pragma once

#include "NFeWTeste.h"

// The writer with its tax and totals writers open to the tests.
struct TNFeWImpostos : TNFeW {
    using TNFeW::TNFeW;
    using TNFeW::GerarDetImpostoICMS;
    using TNFeW::GerarTotal;
    // The rates' format of the document's version, as GerarXml sets it
    // before the groups are written.
    void Prepara() { FUsar_tcDe4 = VersaoMinima(3.10); }
};

// The document of TNFeWTeste with one item, written group by group.
struct TNFeWImpostosTeste : TNFeWTeste {
    TNFeWImpostos W{NFe};

    void SetUp() override
    {
        TNFeWTeste::SetUp();
        W.Gerador.Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%");
        NFe.Det.New();
    }

    TICMS& ICMS() { return NFe.Det[0].Imposto.ICMS; }

    // The text one writer call gives, with the alerts cleared first.
    QString Escreve(void (*Chamada)(TNFeWImpostos&))
    {
        W.Gerador.ArquivoFormatoXML.clear();
        W.Gerador.ArquivoFormatoTXT.clear();
        W.Gerador.ListaDeAlertas.clear();
        W.Prepara();
        Chamada(W);
        return QString::fromUtf8(W.Gerador.ArquivoFormatoXML);
    }
    QStringList AlertasW() const { return W.Gerador.ListaDeAlertas; }
};
