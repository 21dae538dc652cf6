/*
 * Plays the other end of a serial line, a TCP connection or the print command, so that device code
 * can be tested without hardware. For the first two, one thread runs Laco: it sends what is due,
 * waits in poll, reads what came and matches it against the steps, which schedule further sends.
 * The test's thread adds steps and waits for results; fsTrava guards the state both sides use,
 * fsMudou announces changes and a pipe interrupts poll. A subclass opens its descriptors before
 * Inicia and calls Para before closing them. The print queue uses no thread, only a shell script
 * and files.
 */
#include "DispositivoFalso.h"

#include "Ambiente.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

using Relogio = std::chrono::steady_clock;

// ---------------------------------------------------------------- script engine

DispositivoFalso::~DispositivoFalso()
{
    // Does nothing after a subclass destructor has called Para. That earlier call is required,
    // because the thread uses virtual methods of the subclass, which are gone by this point.
    Para();
}

void DispositivoFalso::Inicia()
{
    // Both ends are non-blocking: Laco drains the pipe until read fails, and Acorda must not stall
    // when the pipe is full, since one pending byte is enough to wake poll.
    if (::pipe2(fsAcordar, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
    fsThread = std::thread([this] { Laco(); });
}

void DispositivoFalso::Para()
{
    if (fsThread.joinable()) {
        {
            std::lock_guard<std::mutex> trava(fsTrava);
            fsParar = true;
        }
        // Without the wake-up, join would wait for the current poll to time out. The lock is
        // released first because Laco needs it to see fsParar.
        Acorda();
        fsThread.join();
    }
    for (int& fd : fsAcordar)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void DispositivoFalso::Acorda()
{
    if (fsAcordar[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(fsAcordar[1], &c, 1);
    }
}

DispositivoFalso& DispositivoFalso::Quando(const QByteArray& Espera, const QByteArray& Resposta, int AtrasoMs,
                                           int IntervaloByteMs)
{
    {
        std::lock_guard<std::mutex> trava(fsTrava);
        fsPassos.push_back({Espera, Resposta, AtrasoMs, IntervaloByteMs, true});
        // Matching runs here too, since the expected bytes may have arrived before the step was
        // added, and a step with an empty Espera is due at once.
        CasaPassos();
    }
    Acorda();
    return *this;
}

DispositivoFalso& DispositivoFalso::QuandoNaoResponde(const QByteArray& Espera)
{
    {
        std::lock_guard<std::mutex> trava(fsTrava);
        fsPassos.push_back({Espera, QByteArray(), 0, 0, false});
        CasaPassos();
    }
    Acorda();
    return *this;
}

DispositivoFalso& DispositivoFalso::Responde(TRespondedorFalso Respondedor)
{
    {
        std::lock_guard<std::mutex> trava(fsTrava);
        fsRespondedor = std::move(Respondedor);
    }
    Acorda();
    return *this;
}

void DispositivoFalso::Envia(const QByteArray& Bytes, int AtrasoMs, int IntervaloByteMs)
{
    {
        std::lock_guard<std::mutex> trava(fsTrava);
        Agenda(Bytes, AtrasoMs, IntervaloByteMs);
    }
    Acorda();
}

void DispositivoFalso::Agenda(const QByteArray& Bytes, int AtrasoMs, int IntervaloByteMs)
{
    if (Bytes.isEmpty())
        return;
    const auto inicio = Relogio::now() + std::chrono::milliseconds(AtrasoMs);
    std::vector<Envio> novos;
    // With AtrasoMs 0 and IntervaloByteMs 50, "OK\r" becomes three sends, due at 0, 50 and 100 ms.
    if (IntervaloByteMs > 0)
        for (qsizetype i = 0; i < Bytes.size(); ++i)
            novos.push_back({inicio + std::chrono::milliseconds(IntervaloByteMs * i), Bytes.mid(i, 1)});
    else
        novos.push_back({inicio, Bytes});
    for (auto& e : novos) {
        // upper_bound places a send after those due at the same moment, so the queue stays sorted
        // by time and equal times keep the order in which they were scheduled.
        auto pos = std::upper_bound(fsEnvios.begin(), fsEnvios.end(), e.Quando,
                                    [](const auto& t, const Envio& x) { return t < x.Quando; });
        fsEnvios.insert(pos, std::move(e));
    }
}

void DispositivoFalso::CasaPassos()
{
    // Several steps can match in one pass. With "ab\x03cd" waiting and "\x03" expected, pos is 2,
    // three bytes are dropped and "cd" is left for the next step. Bytes ahead of a match are
    // discarded without failing; they remain visible in Recebido.
    while (fsProximoPasso < fsPassos.size()) {
        const Passo& p = fsPassos[fsProximoPasso];
        const qsizetype pos = p.Espera.isEmpty() ? 0 : fsNaoCasado.indexOf(p.Espera);
        if (pos < 0)
            break;
        fsNaoCasado.remove(0, pos + p.Espera.size());
        if (p.Responde)
            Agenda(p.Resposta, p.AtrasoMs, p.IntervaloByteMs);
        ++fsProximoPasso;
    }
    fsMudou.notify_all();
}

void DispositivoFalso::EnviaVencidos()
{
    // The lock is held through the write, so EsperaRoteiro cannot see the queue empty while the
    // last answer is still going out.
    std::lock_guard<std::mutex> trava(fsTrava);
    const int fd = FdDados();
    // Without a data descriptor the sends stay queued, and those overdue go out once a client has
    // connected.
    while (fd >= 0 && !fsEnvios.empty() && fsEnvios.front().Quando <= Relogio::now()) {
        const QByteArray bytes = fsEnvios.front().Bytes;
        fsEnvios.pop_front();
        qsizetype feito = 0;
        // One send gets at most a second; if the program does not read, the rest of its bytes are
        // dropped so the thread cannot hang here.
        const auto limite = Relogio::now() + std::chrono::seconds(1);
        while (feito < bytes.size() && Relogio::now() < limite) {
            const ssize_t n = ::write(fd, bytes.constData() + feito, size_t(bytes.size() - feito));
            if (n > 0) {
                feito += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 10);
            } else {
                break;
            }
        }
    }
    fsMudou.notify_all();
}

void DispositivoFalso::Laco()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> trava(fsTrava);
            if (fsParar)
                return;
        }
        Turno();
        EnviaVencidos();
        int espera = 20;
        {
            std::lock_guard<std::mutex> trava(fsTrava);
            // Overdue sends count only when there is somewhere to write them; otherwise the
            // timeout would be 0 on every turn and the loop would spin.
            if (!fsEnvios.empty() && FdDados() >= 0) {
                // Rounded up, so that a send due in 0.4 ms waits 1 ms instead of polling
                // repeatedly with 0. The wait never exceeds 20 ms.
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(fsEnvios.front().Quando - Relogio::now()).count();
                espera = int(std::clamp<long long>(ms, 0, espera));
            }
        }
        pollfd fds[3];
        int n = 0;
        fds[n++] = {fsAcordar[0], POLLIN, 0};
        const int escuta = FdEscuta();
        const int dados = FdDados();
        // The slots shift: data is at index 1 without a listener and at 2 with one, so the
        // positions are remembered, with -1 for absent.
        int iEscuta = -1, iDados = -1;
        if (escuta >= 0) {
            iEscuta = n;
            fds[n++] = {escuta, POLLIN, 0};
        }
        if (dados >= 0) {
            iDados = n;
            fds[n++] = {dados, POLLIN, 0};
        }
        if (::poll(fds, nfds_t(n), espera) <= 0)
            continue;
        if (fds[0].revents) {
            char lixo[64];
            while (::read(fsAcordar[0], lixo, sizeof lixo) > 0) {
            }
        }
        // The current client's bytes (or its end) first: a connection accepted before
        // them would close that client, and its stale descriptor would end the new one.
        if (iDados >= 0 && fds[iDados].revents) {
            QByteArray chegou;
            bool fim = false;
            char bloco[4096];
            for (;;) {
                const ssize_t r = ::read(dados, bloco, sizeof bloco);
                if (r > 0) {
                    chegou.append(bloco, r);
                } else if (r < 0 && errno == EINTR) {
                    continue;
                } else {
                    // EAGAIN only means everything available has been read. A read of 0 or another
                    // error is the end of the connection, handled after the bytes already
                    // collected.
                    fim = r == 0 || errno != EAGAIN;
                    break;
                }
            }
            if (!chegou.isEmpty()) {
                TRespondedorFalso respondedor;
                {
                    std::lock_guard<std::mutex> trava(fsTrava);
                    fsRecebido += chegou;
                    // Copied so it can be called without the lock; fsTrava is not recursive, and a
                    // responder that calls Envia or Recebido would otherwise deadlock.
                    respondedor = fsRespondedor;
                    if (!respondedor) {
                        fsNaoCasado += chegou;
                        CasaPassos();
                    }
                }
                if (respondedor) {
                    const QList<TEnvioFalso> envios = respondedor(chegou);
                    std::lock_guard<std::mutex> trava(fsTrava);
                    for (const TEnvioFalso& e : envios)
                        Agenda(e.Bytes, e.AtrasoMs, e.IntervaloByteMs);
                    fsMudou.notify_all();
                }
            }
            if (fim)
                FimDados();
        }
        if (iEscuta >= 0 && (fds[iEscuta].revents & POLLIN))
            Aceita();
    }
}

QByteArray DispositivoFalso::Recebido() const
{
    std::lock_guard<std::mutex> trava(fsTrava);
    return fsRecebido;
}

void DispositivoFalso::LimpaRecebido()
{
    std::lock_guard<std::mutex> trava(fsTrava);
    fsRecebido.clear();
}

bool DispositivoFalso::EsperaRecebido(const QByteArray& Trecho, int TimeOutMs) const
{
    std::unique_lock<std::mutex> trava(fsTrava);
    // Looks at everything recorded, so a Trecho that came before the call, or was split over
    // several reads, also counts.
    return fsMudou.wait_for(trava, std::chrono::milliseconds(TimeOutMs), [&] { return fsRecebido.contains(Trecho); });
}

bool DispositivoFalso::EsperaRoteiro(int TimeOutMs) const
{
    std::unique_lock<std::mutex> trava(fsTrava);
    return fsMudou.wait_for(trava, std::chrono::milliseconds(TimeOutMs),
                            [&] { return fsProximoPasso == fsPassos.size() && fsEnvios.empty(); });
}

int DispositivoFalso::PassosPendentes() const
{
    std::lock_guard<std::mutex> trava(fsTrava);
    return int(fsPassos.size() - fsProximoPasso);
}

// ---------------------------------------------------------------- pseudo-terminal

SerialFalsa::SerialFalsa()
{
    if (::openpty(&fsMestre, &fsEscravo, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    // Raw mode turns off echo and the translation of line ends, so bytes pass unchanged both ways.
    // The master is made non-blocking because Laco reads until EAGAIN.
    termios t{};
    ::tcgetattr(fsEscravo, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fsEscravo, TCSANOW, &t);
    ::fcntl(fsMestre, F_SETFL, ::fcntl(fsMestre, F_GETFL) | O_NONBLOCK);
    ::fcntl(fsMestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(fsEscravo, F_SETFD, FD_CLOEXEC);
    char nome[128] = {};
    ::ptsname_r(fsMestre, nome, sizeof nome);
    fsCaminho = QString::fromLocal8Bit(nome);
    Inicia();
}

SerialFalsa::~SerialFalsa()
{
    Para();
    ::close(fsMestre);
    ::close(fsEscravo);
}

termios SerialFalsa::Configuracao() const
{
    // The settings belong to the terminal, not to one descriptor, so the fake's own slave
    // descriptor shows what the program set through its own.
    termios t{};
    ::tcgetattr(fsEscravo, &t);
    return t;
}

// ---------------------------------------------------------------- loopback TCP

TcpFalso::TcpFalso()
{
    fsEscuta = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fsEscuta < 0)
        throw std::runtime_error("socket");
    const int um = 1;
    ::setsockopt(fsEscuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    a.sin_port = 0;
    socklen_t tam = sizeof a;
    if (::bind(fsEscuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fsEscuta, 4) != 0 ||
        ::getsockname(fsEscuta, reinterpret_cast<sockaddr*>(&a), &tam) != 0)
        throw std::runtime_error("bind/listen");
    fsPortaTcp = ntohs(a.sin_port);
    Inicia();
}

TcpFalso::~TcpFalso()
{
    Para();
    if (fsCliente >= 0)
        ::close(fsCliente);
    ::close(fsEscuta);
}

QString TcpFalso::NomePorta() const
{
    return QStringLiteral("TCP:127.0.0.1:%1").arg(fsPortaTcp);
}

int TcpFalso::Conexoes() const
{
    return fsConexoes;
}

void TcpFalso::Aceita()
{
    const int c = ::accept4(fsEscuta, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0)
        return;
    if (fsCliente >= 0)
        ::close(fsCliente);
    fsCliente = c;
    ++fsConexoes;
}

void TcpFalso::FimDados()
{
    if (fsCliente >= 0)
        ::close(fsCliente);
    fsCliente = -1;
}

void TcpFalso::Turno()
{
    // The flag is cleared only after the close, because Desconecta takes it as the sign that the
    // connection is gone.
    if (fsDesconectar) {
        FimDados();
        fsDesconectar = false;
    }
}

void TcpFalso::Desconecta()
{
    // fsCliente has no lock, so the close is left to the thread that uses it. The test waits for
    // it, for two seconds at most.
    fsDesconectar = true;
    Acorda();
    const auto limite = Relogio::now() + std::chrono::seconds(2);
    while (fsDesconectar && Relogio::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

quint16 PortaTcpFechada()
{
    // The port is bound to get a free number, but listen is never called on it.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tam = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &tam) != 0)
        throw std::runtime_error("bind");
    ::close(s);
    return ntohs(a.sin_port);
}

// ---------------------------------------------------------------- port map

PortaMapeada::PortaMapeada(const QString& Porta, const QString& Caminho)
    : fsVariavel("PDV_PORTA_" + Porta.toUpper().toLatin1())
{
    // qgetenv returns an empty array for both an unset and an empty variable, so this flag decides
    // whether the destructor restores or removes it.
    fsTinha = qEnvironmentVariableIsSet(fsVariavel.constData());
    fsAnterior = qgetenv(fsVariavel.constData());
    qputenv(fsVariavel.constData(), QFile::encodeName(Caminho));
}

PortaMapeada::~PortaMapeada()
{
    if (fsTinha)
        qputenv(fsVariavel.constData(), fsAnterior);
    else
        qunsetenv(fsVariavel.constData());
}

// ---------------------------------------------------------------- print queue

FilaImpressaoFalsa::FilaImpressaoFalsa()
{
    static int contador = 0;
    fsPasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/lp-falso-%1").arg(++contador);
    QDir().mkpath(fsPasta);
    QFile script(fsPasta + QStringLiteral("/lp"));
    script.open(QIODevice::WriteOnly);
    // Jobs are numbered from 0 by counting the trabalho- files already there. Arguments are stored
    // one per line, and standard input becomes the job's bytes. While falha exists, its text goes
    // to the error output and the call ends with 1, leaving no job behind.
    script.write("#!/bin/sh\n"
                 "d=$(dirname \"$0\")\n"
                 "if [ -f \"$d/falha\" ]; then cat \"$d/falha\" >&2; exit 1; fi\n"
                 "n=$(ls \"$d\" | grep -c '^trabalho-')\n"
                 "printf '%s\\n' \"$@\" > \"$d/args-$n\"\n"
                 "cat > \"$d/trabalho-$n\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fsPathAnterior = qgetenv("PATH");
    // Put in front, so a search for "lp" finds the script before the system's own, while the
    // script still finds cat, ls and grep further along.
    qputenv("PATH", QFile::encodeName(fsPasta) + ':' + fsPathAnterior);
}

FilaImpressaoFalsa::~FilaImpressaoFalsa()
{
    qputenv("PATH", fsPathAnterior);
}

int FilaImpressaoFalsa::Trabalhos() const
{
    return int(QDir(fsPasta).entryList({QStringLiteral("trabalho-*")}, QDir::Files).size());
}

QByteArray FilaImpressaoFalsa::Bytes(int Trabalho) const
{
    QFile f(fsPasta + QStringLiteral("/trabalho-%1").arg(Trabalho));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilaImpressaoFalsa::Argumentos(int Trabalho) const
{
    QFile f(fsPasta + QStringLiteral("/args-%1").arg(Trabalho));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r = QString::fromUtf8(f.readAll()).split('\n');
    // The script ends each argument with a newline, so "-d\nfila\n" splits into "-d", "fila" and
    // an empty piece. Only that last piece is removed, which keeps an empty final argument.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

void FilaImpressaoFalsa::Falha(const QString& Mensagem)
{
    const QString arquivo = fsPasta + QStringLiteral("/falha");
    if (Mensagem.isEmpty()) {
        TesteAmbiente::Apaga(arquivo);
        return;
    }
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(Mensagem.toUtf8());
}
