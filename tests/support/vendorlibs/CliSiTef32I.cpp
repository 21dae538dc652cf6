// Fake SiTef payment library "CliSiTef32I.dll": every call is logged with its arguments
// (FakeLib.h); results come from PDV_FAKE_LIB_CONFIG (default 0, the start 10000).
//
// The dialogue comes from the file named by PDV_FAKE_CLISITEF: one line per turn,
// "status<TAB>command<TAB>field type<TAB>minimum<TAB>maximum<TAB>text"; a line "---"
// separates the dialogues of successive function starts; "\n" in a text is a line
// feed. Past the last turn of its block a dialogue ends with status 0.
// ContinuaFuncaoSiTefInterativo logs the answer it received, its length and the
// continuation code.
#include "FakeLib.h"

#include <cstring>

namespace {

// Plays a scripted payment dialogue in which the log file itself is the memory. A start call adds
// a line to the log, and each continue call counts the start and turn lines there to find its
// block and line in the dialogue file. The log must therefore be set and kept between calls:
// without it the start count stays 0, no block matches and the dialogue ends at once with status
// 0. The other exports log their arguments and return a scripted result or their own default,
// through this helper where they return one.
int32_t Resultado(const std::string& Nome, const std::vector<std::string>& Args, int32_t Padrao)
{
    // Chamada answers 1 for a name without a script, which looks the same as a scripted 1, so the
    // key's presence is tested apart. With "Nome=1" the result is 1; with no such key, or an empty
    // value, it is Padrao.
    const bool configurado = !fake::Config(Nome).empty();
    const int32_t r = fake::Chamada(Nome, Args);
    return configurado ? r : Padrao;
}

// The number of function starts and of turns since the last one, as the log holds them.
void Posicao(int& Inicios, int& Turnos)
{
    Inicios = Turnos = 0;
    for (const std::string& l : fake::Linhas(fake::Env("PDV_FAKE_LIB_LOG"))) {
        // The opening parenthesis is part of the prefix, so a longer function name with the same
        // beginning is not counted.
        if (l.rfind("IniciaFuncaoSiTefInterativo(", 0) == 0) {
            ++Inicios;
            // Turns count from the latest start, which makes Turnos an index into that start's own
            // block.
            Turnos = 0;
        } else if (l.rfind("ContinuaFuncaoSiTefInterativo(", 0) == 0) {
            ++Turnos;
        }
    }
}

std::vector<std::string> Campos(const std::string& Linha)
{
    std::vector<std::string> r;
    size_t i = 0;
    // Only the first five tabs split the line, so the text may hold tabs itself: five numbers
    // followed by "a<TAB>b" give six fields, the last being "a<TAB>b". A line with fewer tabs
    // gives fewer fields.
    for (int n = 0; n < 5; ++n) {
        const size_t t = Linha.find('\t', i);
        if (t == std::string::npos)
            break;
        r.push_back(Linha.substr(i, t - i));
        i = t + 1;
    }
    // The remainder is always added, even when empty, so the result has at least one field.
    r.push_back(Linha.substr(std::min(i, Linha.size())));
    return r;
}

}  // namespace

FAKE_EXPORT int32_t ConfiguraIntSiTefInterativoEx(const char* IP, const char* Loja, const char* Terminal, int16_t Reservado,
                                                  const char* Parametros)
{
    return Resultado("ConfiguraIntSiTefInterativoEx",
                     {fake::S(IP), fake::S(Loja), fake::S(Terminal), std::to_string(Reservado), fake::S(Parametros)}, 0);
}

FAKE_EXPORT int32_t IniciaFuncaoSiTefInterativo(int32_t Funcao, const char* Valor, const char* Documento, const char* Data,
                                                const char* Hora, const char* Operador, const char* Restricoes)
{
    // The line logged here is what Posicao later counts as a start, so this call moves the
    // dialogue on to the next block whatever result is scripted.
    return Resultado("IniciaFuncaoSiTefInterativo",
                     {std::to_string(Funcao), fake::S(Valor), fake::S(Documento), fake::S(Data), fake::S(Hora),
                      fake::S(Operador), fake::S(Restricoes)},
                     10000);
}

FAKE_EXPORT int32_t ContinuaFuncaoSiTefInterativo(int16_t* Comando, int32_t* TipoCampo, int16_t* Minimo, int16_t* Maximo,
                                                  char* Buffer, int32_t Tamanho, int32_t Continua)
{
    int inicios = 0, turno = 0;
    // The position is read before this call is logged, so the first turn after a start is 0.
    // Logging first would make it 1 and skip the block's first line.
    Posicao(inicios, turno);
    // The driver's answer arrives in the same buffer that carries the next text out, so it is
    // copied before the buffer is cleared below. Its length is bounded by Tamanho in case there is
    // no terminator.
    const std::string resposta(Buffer, strnlen(Buffer, size_t(Tamanho)));
    // The scripted result is dropped: the status returned comes from the dialogue line, so a
    // configuration entry for this name has no effect.
    fake::Chamada("ContinuaFuncaoSiTefInterativo", {resposta, std::to_string(resposta.size()), std::to_string(Continua)});

    std::vector<std::string> bloco;
    // Blocks count from 1, as Inicios does: the third start uses the lines after the second "---".
    // A blank line inside a block is a turn too, with status 0 and zero fields.
    int n = 1;
    for (const std::string& l : fake::Linhas(fake::Env("PDV_FAKE_CLISITEF"))) {
        if (l == "---") {
            ++n;
            continue;
        }
        if (n == inicios)
            bloco.push_back(l);
    }
    *Comando = 0;
    *TipoCampo = 0;
    *Minimo = *Maximo = 0;
    // Clearing all Tamanho bytes also supplies the terminator, since the copy below fills at most
    // Tamanho - 1 of them.
    std::memset(Buffer, 0, size_t(Tamanho));
    // The outputs are already zeroed here, so a finished dialogue hands back no command and an
    // empty text.
    if (turno >= int(bloco.size()))
        return 0;
    const std::vector<std::string> c = Campos(bloco[size_t(turno)]);
    // A field that is missing or not a number reads as 0, so a dialogue line may stop early.
    auto campo = [&](size_t i) { return i < c.size() ? std::atoi(c[i].c_str()) : 0; };
    *Comando = int16_t(campo(1));
    *TipoCampo = campo(2);
    *Minimo = int16_t(campo(3));
    *Maximo = int16_t(campo(4));
    if (c.size() > 5) {
        std::string texto = c[5];
        // The two characters backslash and n become one line feed. Each pass removes one pair and
        // creates none, so the search from the start ends.
        for (size_t p; (p = texto.find("\\n")) != std::string::npos;)
            texto.replace(p, 2, "\n");
        std::strncpy(Buffer, texto.c_str(), size_t(Tamanho) - 1);
    }
    return campo(0);
}

FAKE_EXPORT void FinalizaFuncaoSiTefInterativo(int16_t Confirma, const char* Documento, const char* Data, const char* Hora,
                                               const char* Parametros)
{
    fake::Chamada("FinalizaFuncaoSiTefInterativo",
                  {std::to_string(Confirma), fake::S(Documento), fake::S(Data), fake::S(Hora), fake::S(Parametros)});
}

FAKE_EXPORT int32_t EscreveMensagemPermanentePinPad(const char* Mensagem)
{
    return Resultado("EscreveMensagemPermanentePinPad", {fake::S(Mensagem)}, 0);
}

FAKE_EXPORT int32_t ObtemQuantidadeTransacoesPendentes(const char* Data, const char* Cupom)
{
    return Resultado("ObtemQuantidadeTransacoesPendentes", {fake::S(Data), fake::S(Cupom)}, 0);
}

FAKE_EXPORT int32_t ValidaCampoCodigoEmBarras(const char* Dados, int16_t* Tipo)
{
    *Tipo = 2;
    return Resultado("ValidaCampoCodigoEmBarras", {fake::S(Dados)}, 0);
}

FAKE_EXPORT int32_t EnviaRecebeSiTefDireto(int16_t Rede, int16_t Funcao, int16_t Offset, const char* Dados,
                                           int32_t TamanhoTx, char* Rx, int32_t TamanhoRx, int16_t* Codigo, int16_t Espera,
                                           const char* Cupom, const char* Data, const char* Hora, const char* Operador,
                                           int32_t Confirma)
{
    // DadosRx serves as both the reply text and, by its length, the default result: "ABC" gives 3
    // and a missing key gives 0.
    const std::string rx = fake::Config("DadosRx");
    std::strncpy(Rx, rx.c_str(), size_t(TamanhoRx) - 1);
    *Codigo = 0;
    // Twelve of the fourteen parameters are logged; the output pointers Rx and Codigo are left
    // out.
    return Resultado("EnviaRecebeSiTefDireto",
                     {std::to_string(Rede), std::to_string(Funcao), std::to_string(Offset), fake::S(Dados),
                      std::to_string(TamanhoTx), std::to_string(TamanhoRx), std::to_string(Espera), fake::S(Cupom),
                      fake::S(Data), fake::S(Hora), fake::S(Operador), std::to_string(Confirma)},
                     int32_t(rx.size()));
}

// The default is 1 here, not 0, so an unscripted test sees a nonzero answer.
FAKE_EXPORT int32_t VerificaPresencaPinPad() { return Resultado("VerificaPresencaPinPad", {}, 1); }
