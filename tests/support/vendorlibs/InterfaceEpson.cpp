// A fake InterfaceEpson.dll: the exports the Epson driver calls. Results are 0 (success)
// unless the configuration gives others. EPSON_Send_From_FileEXX answers from canned
// lines of the configuration file
//     EXX <command text prefix>=<20-character header><TAB><data>
// (the longest matching prefix wins; without one the header says "no error, fiscal
// status C000" and the data are empty). The file exports write their files as the
// driver expects them: the prefix + "_ESP.txt" (mirror, file kind 0) or "_CTP.txt".

#include "FakeLib.h"

#include <cstring>

using fake::Chamada;
using fake::S;

namespace {
// Logs the call; 0 unless the configuration scripts the results of Nome.
int32_t Resultado(const std::string& Nome, const std::vector<std::string>& Args)
{
    const int32_t r = Chamada(Nome, Args);
    return fake::Config(Nome).empty() ? 0 : r;
}

void Escreve(const std::string& Nome, int32_t Resultado, const std::string& Arquivo, const std::string& Texto)
{
    if (Resultado != 0 || fake::Config("SemArquivo") == Nome)
        return;
    std::ofstream f(Arquivo, std::ios::binary);
    f << Texto;
}
}  // namespace

FAKE_EXPORT int32_t EPSON_Serial_Abrir_Porta(int32_t Baud, int32_t Porta)
{
    return Resultado("EPSON_Serial_Abrir_Porta", {std::to_string(Baud), std::to_string(Porta)});
}

FAKE_EXPORT int32_t EPSON_Serial_Fechar_Porta() { return Resultado("EPSON_Serial_Fechar_Porta", {}); }

FAKE_EXPORT int32_t EPSON_Config_Habilita_EAD(int32_t Flag)
{
    return Resultado("EPSON_Config_Habilita_EAD", {std::to_string(Flag)});
}

FAKE_EXPORT int32_t EPSON_Send_From_FileEXX(const char* Comando, char* Cabecalho, char* Dados)
{
    const std::string cmd = S(Comando);
    const int32_t r = Resultado("EPSON_Send_From_FileEXX", {cmd});
    std::string cab = "000000000000C0000000";
    std::string dados;
    size_t maior = 0;
    for (const std::string& l : fake::Linhas(fake::Env("PDV_FAKE_LIB_CONFIG"))) {
        if (l.rfind("EXX ", 0) != 0)
            continue;
        const size_t igual = l.find('=');
        if (igual == std::string::npos)
            continue;
        const std::string chave = l.substr(4, igual - 4);
        if (cmd.rfind(chave, 0) != 0 || chave.size() < maior)
            continue;
        maior = chave.size();
        const std::string valor = l.substr(igual + 1);
        const size_t tab = valor.find('\t');
        cab = valor.substr(0, tab);
        dados = tab == std::string::npos ? "" : valor.substr(tab + 1);
    }
    std::strncpy(Cabecalho, cab.c_str(), 20);
    Cabecalho[std::min<size_t>(cab.size(), 20)] = '\0';
    std::strncpy(Dados, dados.c_str(), 4096);
    Dados[std::min<size_t>(dados.size(), 4096)] = '\0';
    return r;
}

FAKE_EXPORT int32_t EPSON_Obter_Dados_MF_MFD(const char* Inicio, const char* Fim, int32_t Faixa, int32_t Mascara,
                                             int32_t TipoArquivo, int32_t Codigo, const char* Prefixo)
{
    const int32_t r = Resultado("EPSON_Obter_Dados_MF_MFD", {S(Inicio), S(Fim), std::to_string(Faixa),
                                                              std::to_string(Mascara), std::to_string(TipoArquivo),
                                                              std::to_string(Codigo), S(Prefixo)});
    const bool espelho = TipoArquivo == 0;
    Escreve("EPSON_Obter_Dados_MF_MFD", r, S(Prefixo) + (espelho ? "_ESP.txt" : "_CTP.txt"),
            espelho ? "ESPELHO MFD\r\n" : "ATO COTEPE\r\n");
    return r;
}

FAKE_EXPORT int32_t EPSON_Obter_Arquivos_Binarios(const char* Inicio, const char* Fim, int32_t Faixa,
                                                  const char* ArquivoMF, const char* ArquivoMFD)
{
    const int32_t r = Resultado("EPSON_Obter_Arquivos_Binarios",
                                {S(Inicio), S(Fim), std::to_string(Faixa), S(ArquivoMF), S(ArquivoMFD)});
    Escreve("EPSON_Obter_Arquivos_Binarios", r, S(ArquivoMF), "MF");
    Escreve("EPSON_Obter_Arquivos_Binarios", r, S(ArquivoMFD), "MFD");
    return r;
}

FAKE_EXPORT int32_t EPSON_Obter_Arquivo_Binario_MF(const char* Arquivo)
{
    const int32_t r = Resultado("EPSON_Obter_Arquivo_Binario_MF", {S(Arquivo)});
    Escreve("EPSON_Obter_Arquivo_Binario_MF", r, S(Arquivo), "MF");
    return r;
}

FAKE_EXPORT int32_t EPSON_Obter_Arquivo_Binario_MFD(const char* Arquivo)
{
    const int32_t r = Resultado("EPSON_Obter_Arquivo_Binario_MFD", {S(Arquivo)});
    Escreve("EPSON_Obter_Arquivo_Binario_MFD", r, S(Arquivo), "MFD");
    return r;
}

// The ESC/ECF command transport: answers from the lines
//     EX <command text prefix>=<answer>
// (the longest matching prefix wins; without one "0|0|0|0|0": no error, no data).
FAKE_EXPORT int32_t EPSON_Send_From_FileEX(const char* Comando, char* Resposta)
{
    const std::string cmd = S(Comando);
    const int32_t r = Resultado("EPSON_Send_From_FileEX", {cmd});
    std::string resp = "0|0|0|0|0";
    size_t maior = 0;
    for (const std::string& l : fake::Linhas(fake::Env("PDV_FAKE_LIB_CONFIG"))) {
        if (l.rfind("EX ", 0) != 0)
            continue;
        const size_t igual = l.find('=');
        if (igual == std::string::npos)
            continue;
        const std::string chave = l.substr(3, igual - 3);
        if (cmd.rfind(chave, 0) != 0 || chave.size() < maior)
            continue;
        maior = chave.size();
        resp = l.substr(igual + 1);
    }
    const size_t n = std::min<size_t>(resp.size(), 65536);
    std::memcpy(Resposta, resp.data(), n);
    Resposta[n] = '\0';
    return r;
}
