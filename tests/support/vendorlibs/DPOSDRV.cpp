// Fake DTEF library "DPOSDRV.DLL": every call is logged with its arguments (FakeLib.h);
// results come from PDV_FAKE_LIB_CONFIG (default 0). Further keys of that file:
//   Pasta=<folder>        where the receipt files and ULTIMO.PRN are written
//   Terminal=<text>       the extension of a receipt file (<control number>.<terminal>)
//   Comprovante=<text>    the receipt's text, "\n" between lines
//   LogCurto=<text>       the log of the last transaction
//   LogEstendido=<text>   the extended log (asked with "LOGESTENDIDO" in the buffer)
//   Cancelado=<text>      what a cancellation writes into its buffer
// A successful transaction writes its receipt file (ULTIMO.PRN for a reprint or an
// instalment query) unless "SemArquivo=<function>" says otherwise.
// ObtemLogUltimaTransacao logs what its buffer held on entry.
#include "FakeLib.h"

#include <cstring>

namespace {

// Logs each call, settles its result, and for most transactions then writes a receipt file when
// that result is 0. The card sales share one path, Venda, which names the file after the control
// number and the terminal; calls that use ULTIMO.PRN write to that fixed name instead. Settings
// are read from the configuration file again at each use, so a change between calls takes effect.
// Two exports use one buffer both ways: they log what it held and then overwrite it.
int32_t Resultado(const std::string& Nome, const std::vector<std::string>& Args)
{
    // Success is 0 in this library, but Chamada answers 1 for an unscripted name. The key is
    // looked up so that this 1 is replaced and a scripted 1 still gets through.
    const bool configurado = !fake::Config(Nome).empty();
    const int32_t r = fake::Chamada(Nome, Args);
    return configurado ? r : 0;
}

std::string Texto(const std::string& Chave)
{
    // A configuration value occupies one line, so line breaks are written as backslash and n and
    // become CR LF here: the four characters A\nB give A, CR, LF, B.
    std::string t = fake::Config(Chave), r;
    for (size_t i = 0; i < t.size(); ++i) {
        // The bound on i + 1 lets a backslash at the very end be copied as it stands, as is one
        // followed by another letter.
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            r += "\r\n";
            // Steps over the n, which would otherwise be copied after the line break.
            ++i;
        } else {
            r += t[i];
        }
    }
    return r;
}

void Comprovante(const std::string& Nome, int32_t Resultado, const std::string& Arquivo)
{
    // The shared Escreve writes only for a result of 1, so this library needs its own writer that
    // takes 0 as success. Resultado is the parameter here, not the function above.
    if (Resultado != 0 || fake::Config("SemArquivo") == Nome)
        return;
    // Binary mode keeps CR LF as written. An existing file is replaced, but the folder has to
    // exist already, since opening a file does not create it.
    std::ofstream f(fake::Config("Pasta") + "/" + Arquivo, std::ios::binary);
    // The closing line break is written even with no Comprovante text, so the file is not empty.
    f << Texto("Comprovante") << "\r\n";
}

int32_t Venda(const char* Nome, const char* Valor, const char* Documento, const char* Controle)
{
    const int32_t r = Resultado(Nome, {fake::S(Valor), fake::S(Documento), fake::S(Controle)});
    // Control number "000123" with Terminal "001" gives "000123.001".
    Comprovante(Nome, r, fake::S(Controle) + "." + fake::Config("Terminal"));
    return r;
}

}  // namespace

FAKE_EXPORT int32_t InicializaDPOS() { return Resultado("InicializaDPOS", {}); }
FAKE_EXPORT int32_t FinalizaDPOS() { return Resultado("FinalizaDPOS", {}); }

FAKE_EXPORT int32_t IdentificacaoAutomacaoComercial(const char* Nome, const char* Versao, const char* Codigo)
{
    return Resultado("IdentificacaoAutomacaoComercial", {fake::S(Nome), fake::S(Versao), fake::S(Codigo)});
}

FAKE_EXPORT int32_t TransacaoCartaoCredito(const char* V, const char* D, const char* C)
{
    return Venda("TransacaoCartaoCredito", V, D, C);
}
FAKE_EXPORT int32_t TransacaoCartaoDebito(const char* V, const char* D, const char* C)
{
    return Venda("TransacaoCartaoDebito", V, D, C);
}
FAKE_EXPORT int32_t TransacaoCartaoVoucher(const char* V, const char* D, const char* C)
{
    return Venda("TransacaoCartaoVoucher", V, D, C);
}
#ifndef SEM_FROTA
FAKE_EXPORT int32_t TransacaoCartaoFrota(const char* V, const char* D, const char* C)
{
    return Venda("TransacaoCartaoFrota", V, D, C);
}
#endif

FAKE_EXPORT int32_t TransacaoCheque(const char* V, const char* D, const char* C, const char* A, const char* B,
                                    const char* E, const char* F)
{
    // Seven arguments have to be logged, so this cannot go through Venda. The receipt is still
    // named after the third argument, as in a card sale.
    const int32_t r = Resultado("TransacaoCheque", {fake::S(V), fake::S(D), fake::S(C), fake::S(A), fake::S(B),
                                                    fake::S(E), fake::S(F)});
    Comprovante("TransacaoCheque", r, fake::S(C) + "." + fake::Config("Terminal"));
    return r;
}

FAKE_EXPORT int32_t TransacaoCancelamentoPagamento(char* Buffer)
{
    // The call is logged before the buffer is overwritten, so the log shows what the driver passed
    // in.
    const int32_t r = Resultado("TransacaoCancelamentoPagamento", {fake::S(Buffer)});
    const std::string c = fake::Config("Cancelado");
    // The extra byte is the terminator. The copy does not depend on the result, so the buffer is
    // replaced after a scripted failure too.
    std::memcpy(Buffer, c.c_str(), c.size() + 1);
    // The receipt takes its control number from the first six characters of the text just
    // returned: "000123 OK" gives "000123" plus the terminal extension. A shorter text is used
    // whole.
    Comprovante("TransacaoCancelamentoPagamento", r, c.substr(0, 6) + "." + fake::Config("Terminal"));
    return r;
}

FAKE_EXPORT int32_t TransacaoReimpressaoCupom()
{
    const int32_t r = Resultado("TransacaoReimpressaoCupom", {});
    // No control number is passed in, so the receipt goes to the fixed name and each reprint
    // replaces the one before.
    Comprovante("TransacaoReimpressaoCupom", r, "ULTIMO.PRN");
    return r;
}

FAKE_EXPORT int32_t TransacaoResumoVendas(const char* C)
{
    const int32_t r = Resultado("TransacaoResumoVendas", {fake::S(C)});
    Comprovante("TransacaoResumoVendas", r, fake::S(C) + "." + fake::Config("Terminal"));
    return r;
}

FAKE_EXPORT int32_t TransacaoConsultaParcelas(const char* C)
{
    const int32_t r = Resultado("TransacaoConsultaParcelas", {fake::S(C)});
    Comprovante("TransacaoConsultaParcelas", r, "ULTIMO.PRN");
    return r;
}

FAKE_EXPORT int32_t TransacaoResgatePremio(const char* D, const char* C)
{
    // Success writes no receipt file here.
    return Resultado("TransacaoResgatePremio", {fake::S(D), fake::S(C)});
}

FAKE_EXPORT int32_t TransacaoPreAutorizacaoCartaoCredito(const char* V, const char* D, const char* C)
{
    // The same three arguments as a card sale, but without Venda, so no receipt file appears.
    return Resultado("TransacaoPreAutorizacaoCartaoCredito", {fake::S(V), fake::S(D), fake::S(C)});
}

// Each confirmation has its own name in the log and the configuration, so one kind can be scripted
// to fail while the others succeed.
FAKE_EXPORT int32_t ConfirmaCartao(const char* N) { return Resultado("ConfirmaCartao", {fake::S(N)}); }
FAKE_EXPORT int32_t ConfirmaCartaoCredito(const char* N) { return Resultado("ConfirmaCartaoCredito", {fake::S(N)}); }
FAKE_EXPORT int32_t ConfirmaCartaoDebito(const char* N) { return Resultado("ConfirmaCartaoDebito", {fake::S(N)}); }
FAKE_EXPORT int32_t ConfirmaCartaoVoucher(const char* N) { return Resultado("ConfirmaCartaoVoucher", {fake::S(N)}); }
FAKE_EXPORT int32_t ConfirmaCartaoFrota(const char* N) { return Resultado("ConfirmaCartaoFrota", {fake::S(N)}); }
FAKE_EXPORT int32_t FinalizaTransacao() { return Resultado("FinalizaTransacao", {}); }

FAKE_EXPORT int32_t ObtemLogUltimaTransacao(char* Buffer)
{
    // The entry text is both logged and used to choose the log, so it is copied before the buffer
    // is overwritten.
    const std::string entrada = fake::S(Buffer);
    const int32_t r = Resultado("ObtemLogUltimaTransacao", {entrada});
    // Only the exact word selects the extended log. The cut comes after the line breaks are
    // expanded, so each counts as two of the 257 characters; with the terminator at most 258 bytes
    // are written.
    const std::string log = Texto(entrada == "LOGESTENDIDO" ? "LogEstendido" : "LogCurto").substr(0, 257);
    std::memcpy(Buffer, log.c_str(), log.size() + 1);
    return r;
}
