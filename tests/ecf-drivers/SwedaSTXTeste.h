#pragma once

// The component driving the Sweda STX driver, with the fake Sweda STX printer.

#include "ImpressoraFalsaTeste.h"
#include "SwedaSTXFalsa.h"
#include "ZIVoECFSwedaSTX.h"

class ImpressoraSwedaSTX : public ImpressoraFalsaTeste<TSwedaSTXFalsa, TZIVoECFSwedaSTX, ecfSwedaSTX> {
protected:
    // Text of Tamanho blanks with the given pieces at their 1-based positions.
    static QByteArray Texto(int Tamanho, std::initializer_list<std::pair<int, QByteArray>> Pedacos)
    {
        QByteArray t(Tamanho, ' ');
        for (const auto& p : Pedacos) {
            if (t.size() < p.first - 1 + p.second.size())
                t.resize(p.first - 1 + p.second.size(), ' ');
            t.replace(p.first - 1, p.second.size(), p.second);
        }
        return t;
    }

    // The registers the activation reads: the protocol version at I1 position 82.
    void Registros(const QByteArray& Protocolo = "E")
    {
        Impressora.Registro("I1", Texto(81, {{22, "ST2000"}, {51, "SW031300000000000123"}, {73, "01.00.05"}}) + Protocolo);
        Impressora.Registro("H2", Texto(13, {{1, "00001"}, {6, "0001"}, {10, "SS"}}));
        Impressora.Registro("U2", "3");
        Impressora.Registro("R2", Texto(48, {{36, "A12"}, {45, "0576"}}));
    }

    // Activated with protocol version Protocolo; what came is forgotten.
    void Ativa(const QByteArray& Protocolo = "E")
    {
        Registros(Protocolo);
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }
};
