#include "SinaisTermino.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <atomic>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {
int GPipe[2] = {-1, -1};
std::function<void(int)> GTratador;

// Async-signal-safe: one byte with the signal number into the pipe.
void Avisa(int Sinal)
{
    const int erro = errno;
    const unsigned char byte = static_cast<unsigned char>(Sinal);
    if (GPipe[1] >= 0 && write(GPipe[1], &byte, 1) < 0) {
        // A full pipe already holds a request; nothing else can be done here.
    }
    errno = erro;
}

// The process that sent the last signal (0: the system, or not told).
std::atomic<int> GRemetente{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void AoSinal(int Sinal, siginfo_t* Info, void*)
{
    if (Info && Info->si_code <= 0 && Info->si_pid > 0)
        GRemetente.store(int(Info->si_pid));
    Avisa(Sinal);
}

// Who asked the program to end, for the log: the sender's number and command line.
void NomeiaRemetente()
{
    const int pid = GRemetente.exchange(0);
    if (pid <= 0)
        return;
    QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QByteArray comando = linha.open(QIODevice::ReadOnly) ? linha.read(300) : QByteArray();
    comando.replace('\0', ' ');
    qWarning("Sinal enviado pelo processo %d: %s", pid, comando.trimmed().constData());
}

// The client library's confirmation before it shuts its engine down on a signal.
int AoDesligarCliente(const int Motivo, const int, void*)
{
    if (Motivo != fb_shutrsn_signal)
        return 0;
    Avisa(SIGTERM);
    return 1;  // refused: the program ends itself
}

void Le()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = read(GPipe[0], bytes, sizeof bytes);
        if (n <= 0)
            return;
        NomeiaRemetente();
        for (ssize_t i = 0; i < n; ++i)
            if (GTratador)
                GTratador(bytes[i]);
    }
}
}  // namespace

void SinaisTermino::Instala(std::function<void(int)> Tratador)
{
    GTratador = std::move(Tratador);
    if (GPipe[0] >= 0)
        return;
    if (pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        GPipe[0] = GPipe[1] = -1;
        qWarning("SinaisTermino: pipe: %s", strerror(errno));
        return;
    }
    auto* notificador = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    Liga(notificador, &QSocketNotifier::activated, notificador, [] { Le(); });

    struct sigaction acao = {};
    acao.sa_sigaction = AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sinal, &acao, nullptr);

    ISC_STATUS_ARRAY status;
    if (fb_shutdown_callback(status, AoDesligarCliente, fb_shut_confirmation, nullptr))
        qWarning("SinaisTermino: the database client's shutdown callback was not accepted");
}
