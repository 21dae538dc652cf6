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
// A fourth line may change that with its words: "depois" stops after the commit is done
// (the condition held before it), "segue" stops only until a signal reaches the program
// and then lets it go on (once). The program itself is not changed.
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

struct TArmada {
    bool Condicao = false;  // the printer's file holds the text the times given
    bool Depois = false;
    bool Segue = false;
};

TArmada LeArmada()
{
    TArmada a;
    const char* parada = std::getenv("PDV_PARADA");
    if (!parada || !*parada || syscall(SYS_gettid) != getpid())
        return a;
    std::istringstream armada(Conteudo(parada));
    std::string arquivo, texto, vezes, modo;
    if (!std::getline(armada, arquivo) || !std::getline(armada, texto) || !std::getline(armada, vezes))
        return a;
    std::getline(armada, modo);
    a.Depois = modo.find("depois") != std::string::npos;
    a.Segue = modo.find("segue") != std::string::npos;
    a.Condicao = Vezes(Conteudo(arquivo), texto) >= std::atol(vezes.c_str());
    return a;
}

bool GSeguiu = false;

void Para(const TArmada& A)
{
    const std::string parada = std::getenv("PDV_PARADA");
    std::ofstream(parada + ".parado") << "parado\n";
    if (A.Segue) {
        GSeguiu = true;
        pause();
        return;
    }
    while (access(parada.c_str(), F_OK) == 0)
        usleep(20000);
}

}  // namespace

extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* Status, isc_tr_handle* Transacao)
{
    using TCommit = ISC_STATUS ISC_EXPORT (*)(ISC_STATUS*, isc_tr_handle*);
    static const auto real = reinterpret_cast<TCommit>(dlsym(RTLD_NEXT, "isc_commit_transaction"));
    const TArmada armada = GSeguiu ? TArmada() : LeArmada();
    if (armada.Condicao && !armada.Depois)
        Para(armada);
    const ISC_STATUS r = real(Status, Transacao);
    if (armada.Condicao && armada.Depois)
        Para(armada);
    return r;
}
