#pragma once

// The component driving the NCR driver, with the fake NCR printer.

#include "ImpressoraFalsaTeste.h"
#include "NCRFalsa.h"
#include "ZIVoECFNCR.h"

class ImpressoraNCR : public ImpressoraFalsaTeste<TNCRFalsa, TZIVoECFNCR, ecfNCR> {
protected:
    // Fields of fixed widths, each text filled with blanks or cut.
    static QByteArray Campos(const QList<int>& Larguras, const QList<QByteArray>& Textos)
    {
        QByteArray r;
        for (int i = 0; i < Larguras.size(); ++i)
            r += (i < Textos.size() ? Textos.at(i) : QByteArray()).leftJustified(Larguras.at(i), ' ', true);
        return r;
    }

    // Activated with Colunas columns, the cheque unit when Cheque and the CMC-7 reader when
    // CMC7; what came is forgotten.
    void Ativa(int Colunas = 48, bool Cheque = false, bool CMC7 = false)
    {
        Impressora.Resposta(63, "0");
        Impressora.Resposta(187, Campos({3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 2, 4},
                                        {"", "", Cheque ? "1" : "0", "", "", CMC7 ? "1" : "0", "", "", "", "", "",
                                         QByteArray::number(Colunas)}));
        Ecf.Ativar();
        Impressora.LimpaRecebido();
    }

    // The command numbers received.
    QList<int> Numeros() const
    {
        QList<int> r;
        for (const TNCRFalsa::TComando& c : Impressora.Comandos())
            r << c.Cmd;
        return r;
    }
};
