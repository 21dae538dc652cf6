// Fake libraries of the FiscNET printers' makers: DLLG2_Gerador.dll, Elgin.dll,
// Leitura.dll and ATO17.dll, one source built four times (FAKE_DLLG2, FAKE_ELGIN,
// FAKE_LEITURA, FAKE_ATO17). The DLLG2, Leitura and ATO17 calls succeed with 0 unless
// scripted; the Elgin ones with 1.

#include "FakeLib.h"

using fake::Chamada;
using fake::S;

namespace {
// A call whose success is 0: the scripted result, else 0; the file written on success.
[[maybe_unused]] int32_t ChamadaZero(const std::string& Nome, const std::vector<std::string>& Args, const std::string& Arquivo,
                    const std::string& Texto)
{
    // Chamada gives 1 when nothing is scripted, which would be a failure for these libraries.
    // Whether a script exists is therefore checked separately, so that only the unscripted 1
    // becomes 0.
    const bool roteirizado = !fake::Config(Nome).empty();
    // Called even when its result will be replaced, because this is what writes the log line.
    int32_t r = Chamada(Nome, Args);
    if (!roteirizado)
        r = 0;
    // fake::Escreve writes only for a result of 1, so the same SemArquivo rule is repeated here
    // for 0. An empty file name skips the write; a null one does not, since S has made it
    // "(null)".
    if (r == 0 && fake::Config("SemArquivo") != Nome && !Arquivo.empty()) {
        std::ofstream f(Arquivo, std::ios::binary);
        f << Texto;
    }
    return r;
}
}  // namespace

#ifdef FAKE_DLLG2
FAKE_EXPORT int32_t Gera_AtoCotepe1704_Periodo_MFD(const char* Porta, const char* Modelo, const char* Arquivo,
                                                  const char* Inicio, const char* Fim)
{
    // The file name is passed twice: once in the list to be logged and once as the file to write.
    // The port and model are only logged.
    return ChamadaZero("Gera_AtoCotepe1704_Periodo_MFD", {S(Porta), S(Modelo), S(Arquivo), S(Inicio), S(Fim)},
                       S(Arquivo), "ATO MFD\r\n");
}
FAKE_EXPORT int32_t Gera_AtoCotepe1704_Periodo_MF(const char* Porta, const char* Modelo, const char* Arquivo,
                                                 const char* Inicio, const char* Fim)
{
    // The text differs from that of the MFD call, so a test can tell from the file which of the
    // two made it.
    return ChamadaZero("Gera_AtoCotepe1704_Periodo_MF", {S(Porta), S(Modelo), S(Arquivo), S(Inicio), S(Fim)},
                       S(Arquivo), "ATO MF\r\n");
}
#ifndef SEM_GERA_PAF
FAKE_EXPORT int32_t Gera_PAF(const char* Porta, const char* Modelo, const char* Arquivo, const char* Inicio,
                             const char* Fim)
{
    return ChamadaZero("Gera_PAF", {S(Porta), S(Modelo), S(Arquivo), S(Inicio), S(Fim)}, S(Arquivo), "PAF\r\n");
}
#endif
#endif

#ifdef FAKE_LEITURA
FAKE_EXPORT int32_t DLLReadLeMemorias(const char* Porta, const char* Arquivo, const char* Serie, char Um)
{
    // Um is a character, so it is logged as a one-character string. std::to_string would log its
    // code instead: '1' would appear as 49.
    return ChamadaZero("DLLReadLeMemorias", {S(Porta), S(Arquivo), S(Serie), std::string(1, Um)}, S(Arquivo), "BIN");
}
#endif

#ifdef FAKE_ATO17
FAKE_EXPORT int32_t DLLATO17GeraArquivo(const char* Binario, const char* Arquivo, const char* Inicio, const char* Fim,
                                        char Tipo, const char* Um, const char* Kind)
{
    // Binario is logged but not read, so this call does not need the binary file to exist.
    return ChamadaZero("DLLATO17GeraArquivo",
                       {S(Binario), S(Arquivo), S(Inicio), S(Fim), std::string(1, Tipo), S(Um), S(Kind)}, S(Arquivo),
                       "ATO17\r\n");
}
#endif

#ifdef FAKE_ELGIN
// The Elgin exports use Chamada directly, so an unscripted call returns 1, their success value. A
// scripted 0, success for the other three libraries, makes these calls write no file.
FAKE_EXPORT int32_t Elgin_AbrePortaSerial() { return Chamada("Elgin_AbrePortaSerial", {}); }
FAKE_EXPORT int32_t Elgin_FechaPortaSerial() { return Chamada("Elgin_FechaPortaSerial", {}); }
FAKE_EXPORT int32_t Elgin_DownloadMFD(const char* Arquivo, const char* Tipo, const char* Inicio, const char* Fim,
                                      const char* Usuario)
{
    const int32_t r = Chamada("Elgin_DownloadMFD", {S(Arquivo), S(Tipo), S(Inicio), S(Fim), S(Usuario)});
    // The shared writer fits here because it too takes 1 as success.
    fake::Escreve("Elgin_DownloadMFD", r, S(Arquivo), "MFD");
    return r;
}
FAKE_EXPORT int32_t Elgin_FormatoDadosMFD(const char* Origem, const char* Arquivo, const char* Zero, const char* Tipo,
                                          const char* Inicio, const char* Fim, const char* Usuario)
{
    // Origem is only logged; the file written holds the canned text whatever the source contained.
    const int32_t r =
        Chamada("Elgin_FormatoDadosMFD", {S(Origem), S(Arquivo), S(Zero), S(Tipo), S(Inicio), S(Fim), S(Usuario)});
    fake::Escreve("Elgin_FormatoDadosMFD", r, S(Arquivo), "ESPELHO\r\n");
    return r;
}
FAKE_EXPORT int32_t Elgin_LeMemoriasBinario(const char* Arquivo, const char* Serie, int32_t Um)
{
    // Um is an integer in this export and is logged in decimal, so the value 1 appears as "1",
    // just as the character '1' does in DLLReadLeMemorias.
    const int32_t r = Chamada("Elgin_LeMemoriasBinario", {S(Arquivo), S(Serie), std::to_string(Um)});
    fake::Escreve("Elgin_LeMemoriasBinario", r, S(Arquivo), "BIN");
    return r;
}
FAKE_EXPORT int32_t Elgin_GeraArquivoATO17Binario(const char* Binario, const char* Arquivo, const char* Inicio,
                                                  const char* Fim, char Tipo, const char* Usuario, const char* Kind)
{
    // The arguments are logged in the same order as in DLLATO17GeraArquivo, with Tipo again as a
    // character, and the file gets the same text.
    const int32_t r = Chamada("Elgin_GeraArquivoATO17Binario", {S(Binario), S(Arquivo), S(Inicio), S(Fim),
                                                                std::string(1, Tipo), S(Usuario), S(Kind)});
    fake::Escreve("Elgin_GeraArquivoATO17Binario", r, S(Arquivo), "ATO17\r\n");
    return r;
}
#endif
