/*
 * The classes declared here pair a TLeitor with a reference to the object it fills. A caller
 * builds the reader on its object, puts the text in Leitor.Arquivo and calls LerXml, which
 * overwrites that object.
 */
#pragma once

#include "Leitor.h"
#include "VFPe.h"

// The text as UTF-8: as it stands when it is UTF-8, else taken as Windows-1252.
QByteArray TextoUtf8(const QByteArray& Texto);

// The readers of VFP-e texts: LerXml reads Leitor.Arquivo into the object given.
class TEnviarPagamentoR {
public:
    // Only a reference is kept, so the object must outlive the reader, and the results are found
    // in the caller's own object. The other readers below work the same way.
    explicit TEnviarPagamentoR(TEnviarPagamento& AEnviarPagamento) : EnviarPagamento(AEnviarPagamento) {}
    TLeitor Leitor;
    TEnviarPagamento& EnviarPagamento;
    bool LerXml();
};

class TRespostaPagamentoR {
public:
    explicit TRespostaPagamentoR(TRespostaPagamento& ARespostaPagamento) : RespostaPagamento(ARespostaPagamento) {}
    // The reader owns its TLeitor. Its Arquivo must be filled before LerXml, which sets Grupo from
    // it.
    TLeitor Leitor;
    TRespostaPagamento& RespostaPagamento;
    bool LerXml();
};

class TRespostaStatusPagamentoR {
public:
    explicit TRespostaStatusPagamentoR(TRespostaStatusPagamento& AResposta) : RespostaStatusPagamento(AResposta) {}
    TLeitor Leitor;
    TRespostaStatusPagamento& RespostaStatusPagamento;
    bool LerXml();
};

class TRespostaVerificarStatusValidadorR {
public:
    explicit TRespostaVerificarStatusValidadorR(TRespostaVerificarStatusValidador& AResposta)
        : RespostaVerificarStatusValidador(AResposta)
    {
    }
    TLeitor Leitor;
    TRespostaVerificarStatusValidador& RespostaVerificarStatusValidador;
    bool LerXml();
};

class TRetornoRespostaFiscalR {
public:
    explicit TRetornoRespostaFiscalR(TRetornoRespostaFiscal& AResposta) : RetornoRespostaFiscal(AResposta) {}
    TLeitor Leitor;
    TRetornoRespostaFiscal& RetornoRespostaFiscal;
    bool LerXml();
};
