#pragma once

// What every fake maker's library shares: the call log and the scripted results.
//
// PDV_FAKE_LIB_LOG: the file each call appends one line to: "Name(arg1|arg2|...)".
// PDV_FAKE_LIB_CONFIG: lines "Name=r1,r2,..." give the results of the successive calls
// of Name (the last one repeats; default 1), "Versao=text" the version, and
// "SemArquivo=Name" makes Name succeed without writing its file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake {

inline std::string Env(const char* Nome)
{
    const char* v = std::getenv(Nome);
    return v ? v : "";
}

inline std::vector<std::string> Linhas(const std::string& Arquivo)
{
    std::vector<std::string> r;
    std::ifstream f(Arquivo);
    for (std::string l; std::getline(f, l);)
        r.push_back(l);
    return r;
}

inline std::string Config(const std::string& Chave)
{
    for (const std::string& l : Linhas(Env("PDV_FAKE_LIB_CONFIG")))
        if (l.rfind(Chave + "=", 0) == 0)
            return l.substr(Chave.size() + 1);
    return "";
}

// Logs the call and answers its scripted result.
inline int32_t Chamada(const std::string& Nome, const std::vector<std::string>& Args)
{
    const std::string log = Env("PDV_FAKE_LIB_LOG");
    int anteriores = 0;
    for (const std::string& l : Linhas(log))
        if (l.rfind(Nome + "(", 0) == 0)
            ++anteriores;
    std::string linha = Nome + "(";
    for (size_t i = 0; i < Args.size(); ++i)
        linha += (i ? "|" : "") + Args[i];
    linha += ")";
    if (!log.empty()) {
        std::ofstream f(log, std::ios::app);
        f << linha << "\n";
    }
    std::vector<int> resultados;
    std::stringstream ss(Config(Nome));
    for (std::string v; std::getline(ss, v, ',');)
        resultados.push_back(std::atoi(v.c_str()));
    if (resultados.empty())
        return 1;
    return resultados[std::min<size_t>(anteriores, resultados.size() - 1)];
}

// Writes the file a successful call produces (unless scripted not to).
inline void Escreve(const std::string& Nome, int32_t Resultado, const std::string& Arquivo, const std::string& Texto)
{
    if (Resultado != 1 || Config("SemArquivo") == Nome)
        return;
    std::ofstream f(Arquivo, std::ios::binary);
    f << Texto;
}

inline std::string Utf8(const char16_t* T)
{
    std::string r;
    for (; T && *T; ++T) {
        const char32_t c = *T;
        if (c < 0x80)
            r += char(c);
        else if (c < 0x800) {
            r += char(0xC0 | (c >> 6));
            r += char(0x80 | (c & 0x3F));
        } else {
            r += char(0xE0 | (c >> 12));
            r += char(0x80 | ((c >> 6) & 0x3F));
            r += char(0x80 | (c & 0x3F));
        }
    }
    return r;
}

inline std::string S(const char* T) { return T ? T : "(null)"; }

}  // namespace fake
