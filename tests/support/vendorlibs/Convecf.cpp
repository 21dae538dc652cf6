// A fake CONVECF.DLL: the exports the Sweda driver calls. A file name without a folder
// is written into the library's own folder, as the maker's library does.

#include "FakeLib.h"

#include <dlfcn.h>

using fake::Chamada;
using fake::Escreve;
using fake::S;

namespace {
std::string NaPasta(const std::string& Arquivo)
{
    if (Arquivo.find('/') != std::string::npos)
        return Arquivo;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&NaPasta), &info) || !info.dli_fname)
        return Arquivo;
    const std::string lib = info.dli_fname;
    const size_t barra = lib.rfind('/');
    return barra == std::string::npos ? Arquivo : lib.substr(0, barra + 1) + Arquivo;
}
}  // namespace

FAKE_EXPORT int32_t ECF_AbrePortaSerial() { return Chamada("ECF_AbrePortaSerial", {}); }
FAKE_EXPORT int32_t ECF_FechaPortaSerial() { return Chamada("ECF_FechaPortaSerial", {}); }

FAKE_EXPORT int32_t ECF_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicio, const char* Fim,
                                    const char* Zero)
{
    const int32_t r = Chamada("ECF_DownloadMFD", {S(Arquivo), S(Tipo), S(Inicio), S(Fim), S(Zero)});
    Escreve("ECF_DownloadMFD", r, NaPasta(S(Arquivo)), "ESPELHO MFD\r\n");
    return r;
}

FAKE_EXPORT int32_t ECF_DownloadMF(const char* Arquivo)
{
    const int32_t r = Chamada("ECF_DownloadMF", {S(Arquivo)});
    Escreve("ECF_DownloadMF", r, NaPasta(S(Arquivo)), "MF");
    return r;
}

FAKE_EXPORT int32_t ECF_ReproduzirMemoriaFiscalMFD(const char* Tipo, const char* Inicio, const char* Fim,
                                                   const char* Arquivo, const char* ArquivoMF)
{
    const int32_t r =
        Chamada("ECF_ReproduzirMemoriaFiscalMFD", {S(Tipo), S(Inicio), S(Fim), S(Arquivo), S(ArquivoMF)});
    Escreve("ECF_ReproduzirMemoriaFiscalMFD", r, NaPasta(S(Arquivo)), "ATO COTEPE\r\n");
    return r;
}

// The exports the Sweda STX driver calls besides the ones above (the variant built with
// SEM_CAT52 lacks the CAT 52 one).
FAKE_EXPORT int32_t ECF_AbreConnectC(int32_t Zero, const char* Pasta)
{
    return Chamada("ECF_AbreConnectC", {std::to_string(Zero), S(Pasta)});
}

#ifndef SEM_CAT52
FAKE_EXPORT int32_t ECF_GeraRegistrosCAT52MFD(const char* ArquivoMF, const char* Data)
{
    return Chamada("ECF_GeraRegistrosCAT52MFD", {S(ArquivoMF), S(Data)});
}
#endif
