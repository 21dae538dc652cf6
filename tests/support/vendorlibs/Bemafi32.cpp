// A fake Bemafi32.dll: the exports the Bematech driver calls.

#include "FakeLib.h"

#include <cstring>

using fake::Chamada;
using fake::Escreve;
using fake::S;
using fake::Utf8;
using U = const char16_t*;

// Each export records its call through Chamada, which returns the scripted result, and a call that
// makes a file hands that result on to Escreve. Escreve writes a short canned text only when the
// result is 1 and SemArquivo does not name the call. The library keeps no state in memory: the
// place in a list of scripted results comes from the call lines already in the log file. The key
// in the log and in the configuration is the export's name without its Bematech_FI_ prefix.
FAKE_EXPORT int32_t Bematech_FI_VersaoDll(char* Versao)
{
    // The result and the version text are scripted apart, so the buffer is filled even when the
    // scripted result is a failure.
    const int32_t r = Chamada("VersaoDll", {});
    std::string v = fake::Config("Versao");
    // Config answers an empty string both for a missing key and for "Versao=" with nothing after
    // it, so both take the default.
    if (v.empty())
        v = "6.1.1.6";
    // As the maker's library: the whole text, however long, in the caller's buffer.
    std::strcpy(Versao, v.c_str());
    return r;
}

FAKE_EXPORT int32_t Bematech_FI_ReloadINIFile() { return Chamada("ReloadINIFile", {}); }
FAKE_EXPORT int32_t Bematech_FI_AbrePortaSerial() { return Chamada("AbrePortaSerial", {}); }
FAKE_EXPORT int32_t Bematech_FI_FechaPortaSerial() { return Chamada("FechaPortaSerial", {}); }

#ifndef SEM_ESPELHO
FAKE_EXPORT int32_t Bematech_FI_EspelhoMFD(const char* Arquivo, const char* Inicio, const char* Fim, const char* Tipo,
                                          const char* Usuario, const char* Chave1, const char* Chave2)
{
    // S turns a null pointer into "(null)", so the log line keeps seven fields in parameter order
    // whatever the driver passes.
    const int32_t r = Chamada("EspelhoMFD", {S(Arquivo), S(Inicio), S(Fim), S(Tipo), S(Usuario), S(Chave1), S(Chave2)});
    // The name must be the one given to Chamada, because Escreve compares it with the SemArquivo
    // entry.
    Escreve("EspelhoMFD", r, S(Arquivo), "ESPELHO MFD\r\n");
    return r;
}
#endif

FAKE_EXPORT int32_t Bematech_FI_ArquivoMFDPath(int32_t Origem, const char* Arquivo, const char* Inicio,
                                              const char* Fim, const char* Tipo, const char* Usuario, int32_t Kind,
                                              const char* Chave1, const char* Chave2, int32_t Unico)
{
    // Integers are logged in decimal at their own place in the list, so an Origem of 2 makes the
    // line begin "ArquivoMFDPath(2|".
    const int32_t r = Chamada("ArquivoMFDPath", {std::to_string(Origem), S(Arquivo), S(Inicio), S(Fim), S(Tipo),
                                                 S(Usuario), std::to_string(Kind), S(Chave1), S(Chave2),
                                                 std::to_string(Unico)});
    Escreve("ArquivoMFDPath", r, S(Arquivo), "ATO COTEPE\r\n");
    return r;
}

FAKE_EXPORT int32_t Bematech_FI_GeraRegistrosCAT52MFD(const char* Arquivo, const char* Dia)
{
    // There is no Escreve here: even a successful result leaves no file behind.
    return Chamada("GeraRegistrosCAT52MFD", {S(Arquivo), S(Dia)});
}

FAKE_EXPORT int32_t Bematech_FI_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicio, const char* Fim,
                                           const char* Usuario)
{
    const int32_t r = Chamada("DownloadMFD", {S(Arquivo), S(Tipo), S(Inicio), S(Fim), S(Usuario)});
    Escreve("DownloadMFD", r, S(Arquivo), "MFD");
    return r;
}

FAKE_EXPORT int32_t Bematech_FI_DownloadMF(const char* Arquivo)
{
    const int32_t r = Chamada("DownloadMF", {S(Arquivo)});
    Escreve("DownloadMF", r, S(Arquivo), "MF");
    return r;
}

FAKE_EXPORT int32_t Bematech_FI_RelatorioSintegraMFD(int32_t Tipo, U Arquivo, U Mes, U Ano, U Razao, U Endereco,
                                                    U Numero, U Complemento, U Bairro, U Cidade, U CEP, U Telefone,
                                                    U Fax, U Contato)
{
    // The text arguments are UTF-16 here and are logged as UTF-8. A null one becomes an empty
    // field, not the "(null)" that S gives.
    const int32_t r =
        Chamada("RelatorioSintegraMFD", {std::to_string(Tipo), Utf8(Arquivo), Utf8(Mes), Utf8(Ano), Utf8(Razao),
                                         Utf8(Endereco), Utf8(Numero), Utf8(Complemento), Utf8(Bairro), Utf8(Cidade),
                                         Utf8(CEP), Utf8(Telefone), Utf8(Fax), Utf8(Contato)});
    Escreve("RelatorioSintegraMFD", r, Utf8(Arquivo), "SINTEGRA\r\n");
    return r;
}

FAKE_EXPORT int32_t Bematech_FI_GeraRegistrosSpedCompleto(int32_t Tipo, U Arquivo, U Inicio, U Fim, U Perfil, U CFOP,
                                                         U A, U B, U C, U D, U E)
{
    const int32_t r = Chamada("GeraRegistrosSpedCompleto",
                              {std::to_string(Tipo), Utf8(Arquivo), Utf8(Inicio), Utf8(Fim), Utf8(Perfil), Utf8(CFOP),
                               Utf8(A), Utf8(B), Utf8(C), Utf8(D), Utf8(E)});
    Escreve("GeraRegistrosSpedCompleto", r, Utf8(Arquivo), "SPED\r\n");
    return r;
}
