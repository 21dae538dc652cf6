// A fake DarumaFrameWork.dll: the exports the Daruma driver calls. The files it makes
// land in the folder last given as "START\LocalArquivos".

#include "FakeLib.h"

using fake::Chamada;
using fake::Escreve;
using fake::S;

namespace {
// Records each call and writes canned files into a folder that the driver sets beforehand. That
// folder lives in memory for as long as the library is loaded, whereas scripted results go by the
// log file. regAlterarValor_Daruma has to set it before a file-making call; until then it is empty
// and file names are relative to the current directory. The folder and the file name are joined
// with nothing between them, so the value must end in a separator.
std::string& Pasta()
{
    // Built on first use and returned by reference, so the registry call can assign to it and the
    // later calls see the value.
    static std::string pasta;
    return pasta;
}

// The file a legal-file call makes for its purpose and range kind.
std::string ArquivoRelatorio(const std::string& Finalidade, const std::string& Tipo)
{
    // These two purposes have one fixed name each, whatever the range kind.
    if (Finalidade == "SINTEGRA")
        return "SINTEGRA.TXT";
    if (Finalidade == "SPED")
        return "SPED_DRM.TXT";
    // Purpose "MF" with kind "DATAM" gives "ATO_MF_DATA.TXT"; other kinds go in unchanged, so
    // "COO" gives "ATO_MF_COO.TXT".
    return "ATO_" + Finalidade + "_" + (Tipo == "DATAM" ? std::string("DATA") : Tipo) + ".TXT";
}
}  // namespace

FAKE_EXPORT int32_t eDefinirModoRegistro_Daruma(const char* Modo) { return Chamada("eDefinirModoRegistro_Daruma", {S(Modo)}); }
FAKE_EXPORT int32_t eDefinirProduto(const char* Produto) { return Chamada("eDefinirProduto", {S(Produto)}); }

FAKE_EXPORT int32_t regAlterarValor_Daruma(const char* Chave, const char* Valor)
{
    // The folder changes before the result is known, so a scripted failure of this call still
    // moves the output. Other keys are only logged.
    if (S(Chave) == "START\\LocalArquivos")
        Pasta() = S(Valor);
    return Chamada("regAlterarValor_Daruma", {S(Chave), S(Valor)});
}

FAKE_EXPORT int32_t rGerarEspelhoMFD_ECF_Daruma(const char* Tipo, const char* Inicio, const char* Fim)
{
    const int32_t r = Chamada("rGerarEspelhoMFD_ECF_Daruma", {S(Tipo), S(Inicio), S(Fim)});
    // The name is fixed, so a second mirror in the same folder replaces the first.
    Escreve("rGerarEspelhoMFD_ECF_Daruma", r, Pasta() + "Espelho_MFD.txt", "ESPELHO MFD\r\n");
    return r;
}

FAKE_EXPORT int32_t rGerarRelatorio_ECF_Daruma(const char* Finalidade, const char* Tipo, const char* Inicio,
                                              const char* Fim)
{
    const int32_t r = Chamada("rGerarRelatorio_ECF_Daruma", {S(Finalidade), S(Tipo), S(Inicio), S(Fim)});
    // The content is the same for every purpose, SINTEGRA and SPED included; only the file name
    // tells them apart.
    Escreve("rGerarRelatorio_ECF_Daruma", r, Pasta() + ArquivoRelatorio(S(Finalidade), S(Tipo)), "ATO COTEPE\r\n");
    return r;
}

FAKE_EXPORT int32_t rGerarRelatorioOffline_ECF_Daruma(const char* Finalidade, const char* Tipo, const char* Inicio,
                                                     const char* Fim, const char* MF, const char* MFD,
                                                     const char* INF)
{
    const int32_t r = Chamada("rGerarRelatorioOffline_ECF_Daruma",
                              {S(Finalidade), S(Tipo), S(Inicio), S(Fim), S(MF), S(MFD), S(INF)});
    // MF, MFD and INF are logged but not opened, so the call can succeed without those files
    // existing.
    Escreve("rGerarRelatorioOffline_ECF_Daruma", r, Pasta() + ArquivoRelatorio(S(Finalidade), S(Tipo)),
            "ATO COTEPE\r\n");
    return r;
}

FAKE_EXPORT int32_t rEfetuarDownloadMF_ECF_Daruma(const char* Arquivo)
{
    const int32_t r = Chamada("rEfetuarDownloadMF_ECF_Daruma", {S(Arquivo)});
    // Arquivo is added to the folder: "/tmp/d/" and "a.mf" give "/tmp/d/a.mf".
    Escreve("rEfetuarDownloadMF_ECF_Daruma", r, Pasta() + S(Arquivo), "MF");
    return r;
}

FAKE_EXPORT int32_t rEfetuarDownloadMFD_ECF_Daruma(const char* Tipo, const char* Inicio, const char* Fim,
                                                  const char* Arquivo)
{
    const int32_t r = Chamada("rEfetuarDownloadMFD_ECF_Daruma", {S(Tipo), S(Inicio), S(Fim), S(Arquivo)});
    Escreve("rEfetuarDownloadMFD_ECF_Daruma", r, Pasta() + S(Arquivo), "MFD");
    return r;
}

FAKE_EXPORT int32_t eCarregarBitmapPromocional_ECF_Daruma(const char* Arquivo, const char* Posicao,
                                                         const char* Alinhamento)
{
    // Only logs and returns its result; the image file is not read.
    return Chamada("eCarregarBitmapPromocional_ECF_Daruma", {S(Arquivo), S(Posicao), S(Alinhamento)});
}
