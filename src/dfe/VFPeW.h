#pragma once

#include "Gerador.h"
#include "VFPe.h"

#include <QString>

// The validator access key whose payments give ValorTotalVenda as a text with a
// decimal comma ("12,5") instead of an amount ("12.50"); compared as an exact text.
// Empty (the default): every key gets the amount.
QString ChaveValidadorValorComVirgula();
void DefineChaveValidadorValorComVirgula(const QString& Chave);

// The writers of the VFP-e commands: GerarXml writes the request's command into
// Gerador (cleared first) and is true when it gave no alert.
class TEnviarPagamentoW {
public:
    explicit TEnviarPagamentoW(const TEnviarPagamento& AEnviarPagamento) : EnviarPagamento(AEnviarPagamento) {}
    TGerador Gerador;
    const TEnviarPagamento& EnviarPagamento;
    TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }
    bool GerarXml();
};

class TStatusPagamentoW {
public:
    explicit TStatusPagamentoW(const TStatusPagamento& AStatusPagamento) : StatusPagamento(AStatusPagamento) {}
    TGerador Gerador;
    const TStatusPagamento& StatusPagamento;
    TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }
    bool GerarXml();
};

class TVerificarStatusValidadorW {
public:
    explicit TVerificarStatusValidadorW(const TVerificarStatusValidador& AVerificarStatusValidador)
        : VerificarStatusValidador(AVerificarStatusValidador)
    {
    }
    TGerador Gerador;
    const TVerificarStatusValidador& VerificarStatusValidador;
    TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }
    bool GerarXml();
};

class TRespostaFiscalW {
public:
    explicit TRespostaFiscalW(const TRespostaFiscal& ARespostaFiscal) : RespostaFiscal(ARespostaFiscal) {}
    TGerador Gerador;
    const TRespostaFiscal& RespostaFiscal;
    TGeradorOpcoes& Opcoes() { return Gerador.Opcoes; }
    bool GerarXml();
};
