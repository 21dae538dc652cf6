// A stop of the real program at the commit that follows a document printed to its end,
// for the real-program scripts that kill it there (between the printer's close of a
// coupon and the store of its sale). Preloaded into pdv, it does nothing while the file
// named by PDV_PARADA is missing. Written by the script just before the key that closes
// the document, that file holds three lines: the printer's file, a text and a count.
// At a commit of the program's main thread, once the printer's file holds the text that
// many times or more, it writes "parado" into the file PDV_PARADA with ".parado" added
// and waits there while the file PDV_PARADA exists: the script kills the program there
// (the commit never happens), or plays another till meanwhile and then removes the file,
// and the commit goes on (the next commits pass: the file is gone).
// The program itself is not changed.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <dlfcn.h>
#include <ibase.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::string Conteudo(const std::string& Arquivo)
{
    std::ifstream f(Arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

long Vezes(const std::string& Texto, const std::string& Trecho)
{
    long n = 0;
    for (std::string::size_type p = Texto.find(Trecho); !Trecho.empty() && p != std::string::npos;
         p = Texto.find(Trecho, p + Trecho.size()))
        ++n;
    return n;
}

void ParaSeArmada()
{
    const char* parada = std::getenv("PDV_PARADA");
    if (!parada || !*parada || syscall(SYS_gettid) != getpid())
        return;
    std::istringstream armada(Conteudo(parada));
    std::string arquivo, texto, vezes;
    if (!std::getline(armada, arquivo) || !std::getline(armada, texto) || !std::getline(armada, vezes))
        return;
    if (Vezes(Conteudo(arquivo), texto) < std::atol(vezes.c_str()))
        return;
    std::ofstream(std::string(parada) + ".parado") << "parado\n";
    while (access(parada, F_OK) == 0)
        usleep(20000);
}

}  // namespace

extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* Status, isc_tr_handle* Transacao)
{
    using TCommit = ISC_STATUS ISC_EXPORT (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto real = reinterpret_cast<TCommit>(dlsym(RTLD_NEXT, "isc_commit_transaction"));
    ParaSeArmada();
    return real(Status, Transacao);
}
