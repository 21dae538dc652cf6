#pragma once

// A fake FiscNET fiscal printer for the driver's tests, played through the responder hook
// of the fake serial device. It takes frames "{n;Name;params;L}" and answers
// "{n;code;values;L}": the values (and code) set for the longest matching prefix of
// "Name;params" (one-time replies first), else code 0 and no values.

#include "RespondedorFalso.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <mutex>

class TFiscNETFalsa {
public:
    TRespondedorFalso Respondedor();

    // Values answered to a command ("LeTexto;NomeTexto=\"Marca\"" or just "AbreGaveta").
    void Resposta(const QByteArray& Comando, const QByteArray& Valores, int Codigo = 0);
    void RespostaUmaVez(const QByteArray& Comando, const QByteArray& Valores, int Codigo = 0);
    // An error reply: code, NomeErro and Circunstancia.
    void Erro(const QByteArray& Comando, int Codigo, const QByteArray& Nome, bool UmaVez = false);
    // The raw reply (one time).
    void RespostaBruta(const QByteArray& Comando, const QByteArray& Bytes);

    // The frames received, and their "Name;params" parts, in order.
    QList<QByteArray> Quadros() const;
    QList<QByteArray> Comandos() const;
    void LimpaRecebido();

private:
    struct TResposta {
        QByteArray Valores;
        int Codigo = 0;
    };
    QList<TEnvioFalso> Recebe(const QByteArray& Chegou);

    mutable std::mutex fsTrava;
    QByteArray fsBuffer;
    QHash<QByteArray, TResposta> fsRespostas;
    QHash<QByteArray, QList<TResposta>> fsUmaVez;
    QHash<QByteArray, QByteArray> fsBrutas;
    QList<QByteArray> fsQuadros;
    QList<QByteArray> fsComandos;
};
