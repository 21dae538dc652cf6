// The embedded Firebird engine finds the ICU libraries by trying some two hundred
// version names in turn (libicuuc.so.4_19, libicuuc.so.419, ... up to the installed
// one), each through dlopen. Every dlopen of a bare name maps the loader's cache and
// unmaps it again, and in a process with threads each unmap makes the other cores
// flush their address translations: a tenth of the program's own start-up on a quiet
// machine, and about 0.6 s of CPU on one loaded with the tests, for every process that
// starts the engine (the program, each test process, each crash-harness child, each
// isql-fb). This dlopen answers the ICU names that are in none of the system's library
// folders at once, by asking the loader for the file by its full path in the first
// folder (no search, and dlerror() still says why); every other name goes to the
// loader as it came.
//
// It is part of the program and of every test executable (a definition in the
// executable comes before the C library's for the engine's calls), and is the shared
// library the scripts and the tests preload into isql-fb.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

using TDlopen = void* (*)(const char*, int);

TDlopen Carregador()
{
    static const TDlopen real = reinterpret_cast<TDlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return real;
}

bool NomeIcu(const char* Nome)
{
    return std::strchr(Nome, '/') == nullptr &&
           (std::strncmp(Nome, "libicuuc.so.", 12) == 0 || std::strncmp(Nome, "libicui18n.so.", 14) == 0);
}

// The ICU libraries of the folders the loader searches (LD_LIBRARY_PATH's, then the
// system's), read once: the first folder's path of a name and whether any has it.
struct TPastas {
    std::string Primeira;
    std::vector<std::string> Nomes;
};
const TPastas& Pastas()
{
    static const TPastas p = [] {
        TPastas r;
        std::string lista;
        if (const char* v = std::getenv("LD_LIBRARY_PATH"))
            lista = std::string(v) + ':';
        lista += "/lib/" PDV_ARQUITETURA ":/usr/lib/" PDV_ARQUITETURA ":/lib:/usr/lib:/usr/local/lib/" PDV_ARQUITETURA
                 ":/usr/local/lib";
        std::size_t inicio = 0;
        while (inicio <= lista.size()) {
            std::size_t fim = lista.find(':', inicio);
            if (fim == std::string::npos)
                fim = lista.size();
            const std::string pasta = lista.substr(inicio, fim - inicio);
            inicio = fim + 1;
            if (pasta.empty())
                continue;
            if (r.Primeira.empty())
                r.Primeira = pasta;
            if (DIR* d = ::opendir(pasta.c_str())) {
                while (const dirent* e = ::readdir(d))
                    if (std::strncmp(e->d_name, "libicu", 6) == 0)
                        r.Nomes.emplace_back(e->d_name);
                ::closedir(d);
            }
        }
        return r;
    }();
    return p;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* Nome, int Modo)
{
    if (Nome != nullptr && NomeIcu(Nome)) {
        const TPastas& p = Pastas();
        if (!p.Primeira.empty() && std::find(p.Nomes.begin(), p.Nomes.end(), Nome) == p.Nomes.end())
            return Carregador()((p.Primeira + '/' + Nome).c_str(), Modo);
    }
    return Carregador()(Nome, Modo);
}
