/*
 * Runs a TCP client connection on a non-blocking socket, with poll supplying the waits. Each
 * operation turns its time-out into one deadline on the steady clock, so retries and partial
 * transfers do not extend it. Conecta opens the socket through ConectaTCP, Envia writes a whole
 * buffer, and Recebe cuts frames out of fsPendente, which keeps the bytes read beyond a frame for
 * the next call. Results pass through Erro, which stores the last code and text and returns the
 * code, 0 meaning success.
 */
#include "SocketTCP.h"

#include <chrono>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;

int Restante(Relogio::time_point Limite)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Limite - Relogio::now()).count();
    // Never negative: poll would take a negative time-out as a wait without end.
    return ms < 0 ? 0 : int(ms);
}

// Waits for Eventos until Limite: >0 ready, 0 time-out, <0 failure.
int Espera(int Fd, short Eventos, Relogio::time_point Limite)
{
    for (;;) {
        pollfd p{Fd, Eventos, 0};
        const int r = ::poll(&p, 1, Restante(Limite));
        // A signal only interrupts the wait; Restante then gives the time still left, not the full
        // time-out again.
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

}  // namespace

TSocketTCP::~TSocketTCP() { Fecha(); }

int TSocketTCP::Erro(int Codigo, const QString& Descricao)
{
    fsUltimoErro = Codigo;
    fsDescricao = Descricao;
    return Codigo;
}

// Maps errno to the class's own codes; 0 clears the last error.
int TSocketTCP::ErroSistema(int Errno)
{
    const QString texto = QString::fromLocal8Bit(std::strerror(Errno));
    switch (Errno) {
    case 0: return Erro(0, QString());
    case ECONNRESET:
    case EPIPE: return Erro(ErroReset, texto);
    case ENOTCONN: return Erro(ErroNaoConectado, texto);
    case ETIMEDOUT:
    // EAGAIN gets the text of ETIMEDOUT, so both read as the same time-out.
    case EAGAIN: return Erro(ErroTimeOut, QString::fromLocal8Bit(std::strerror(ETIMEDOUT)));
    case ECONNREFUSED: return Erro(ErroRecusado, texto);
    case ENETUNREACH: return Erro(10051, texto);
    case EHOSTUNREACH: return Erro(10065, texto);
    // The errno is kept readable in the code: 13 gives 10013.
    default: return Erro(10000 + Errno, texto);
    }
}

// Returns a connected descriptor that the caller must close, or -1. Erro then tells the cause: 0
// for success, -1 for a failed name lookup (Descricao has the text), otherwise an errno.
int ConectaTCP(const QString& Host, const QString& Porta, int TimeOutMs, int& Erro, QString& Descricao)
{
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const int r = ::getaddrinfo(Host.toUtf8().constData(), Porta.toUtf8().constData(), &dicas, &lista);
    if (r != 0) {
        Erro = -1;
        Descricao = QString::fromLocal8Bit(gai_strerror(r));
        return -1;
    }
    // The time starts after the name lookup and is shared by all addresses: a later one gets only
    // what the earlier ones left.
    const auto limite = Relogio::now() + std::chrono::milliseconds(TimeOutMs);
    int fd = -1;
    Erro = ETIMEDOUT;
    for (addrinfo* a = lista; a && fd < 0; a = a->ai_next) {
        const int s = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0) {
            Erro = errno;
            continue;
        }
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            fd = s;
            break;
        }
        Erro = errno;
        // A non-blocking connect normally ends here, still under way.
        if (Erro == EINPROGRESS) {
            const int ev = Espera(s, POLLOUT, limite);
            if (ev > 0) {
                // Writable means the attempt has ended, not that it succeeded; SO_ERROR holds its
                // result.
                socklen_t tam = sizeof Erro;
                if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &Erro, &tam) != 0)
                    Erro = errno;
                if (Erro == 0) {
                    fd = s;
                    break;
                }
            } else {
                Erro = ev == 0 ? ETIMEDOUT : errno;
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(lista);
    if (fd >= 0) {
        Erro = 0;
        const int um = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    }
    return fd;
}

int TSocketTCP::Conecta(const QString& Endereco, const QString& Porta, int TimeOutMs)
{
    // Drops the previous connection and its buffered bytes, so they cannot be read as part of the
    // new one.
    Fecha();
    int erro = 0;
    QString descricao;
    fsFd = ConectaTCP(Endereco.trimmed(), Porta.trimmed(), TimeOutMs, erro, descricao);
    // Only a failed lookup is negative; ErroSistema handles the rest, including 0 for a connection
    // made.
    if (erro < 0)
        return Erro(ErroHostNaoEncontrado, descricao);
    return ErroSistema(erro);
}

int TSocketTCP::Fecha()
{
    if (fsFd >= 0)
        ::close(fsFd);
    fsFd = -1;
    fsPendente.clear();
    fsProcurado = 0;
    return Erro(0, QString());
}

int TSocketTCP::Envia(const QByteArray& Bytes, int TimeOutMs)
{
    if (fsFd < 0)
        return ErroSistema(ENOTCONN);
    // A peer that hung up is seen before the bytes go, as a reset connection.
    pollfd p{fsFd, POLLIN | POLLRDHUP, 0};
    // A zero time-out only looks at the state and does not wait.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
        char c;
        // MSG_PEEK leaves the byte in place. A peer that hung up after sending an answer still has
        // data here, so the socket stays open and Recebe can read it.
        if (::recv(fsFd, &c, 1, MSG_PEEK) <= 0) {
            ::close(fsFd);
            fsFd = -1;
            return ErroSistema(ECONNRESET);
        }
    }
    const auto limite = Relogio::now() + std::chrono::milliseconds(TimeOutMs);
    qsizetype feito = 0;
    while (feito < Bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into EPIPE instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fsFd, Bytes.constData() + feito, size_t(Bytes.size() - feito), MSG_NOSIGNAL);
        if (n > 0) {
            feito += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // Bytes already sent are not taken back on a time-out, and the socket stays open.
            if (Espera(fsFd, POLLOUT, limite) <= 0)
                return ErroSistema(ETIMEDOUT);
            continue;
        }
        return ErroSistema(errno);
    }
    return Erro(0, QString());
}

// Gives in Texto the bytes before Terminador, which is removed too. On a time-out Texto is empty
// but the partial frame stays in fsPendente, and the next call goes on from it.
int TSocketTCP::Recebe(const QByteArray& Terminador, int TimeOutMs, QByteArray& Texto)
{
    Texto.clear();
    if (fsFd < 0)
        return ErroSistema(ENOTCONN);
    const auto limite = Relogio::now() + std::chrono::milliseconds(TimeOutMs);
    for (;;) {
        // Only the new bytes are searched (with the terminator's length less one before
        // them, for a terminator split between two reads): linear in the frame's size.
        const qsizetype inicio = qMax<qsizetype>(0, fsProcurado - Terminador.size() + 1);
        // With 100 bytes searched and a terminator of 2, the search starts at 99. It comes before
        // the wait, so a frame already buffered is returned without touching the socket.
        const qsizetype fim = fsPendente.indexOf(Terminador, inicio);
        if (fim >= 0) {
            Texto = fsPendente.left(fim);
            fsPendente.remove(0, fim + Terminador.size());
            fsProcurado = 0;
            return Erro(0, QString());
        }
        fsProcurado = fsPendente.size();
        // Checked only when no terminator was found; the rest of such a frame could not be told
        // from the next one, so the connection is dropped.
        if (fsPendente.size() > fsMaximoQuadro) {
            ::close(fsFd);
            fsFd = -1;
            fsPendente.clear();
            fsProcurado = 0;
            return Erro(ErroQuadroGrande, QStringLiteral("Quadro recebido maior que %1 bytes").arg(fsMaximoQuadro));
        }
        const int ev = Espera(fsFd, POLLIN, limite);
        if (ev == 0)
            return ErroSistema(ETIMEDOUT);
        if (ev < 0)
            return ErroSistema(errno);
        char bloco[16384];
        const ssize_t n = ::recv(fsFd, bloco, sizeof bloco, 0);
        // Zero is the peer's orderly close, reported as a reset connection. EINTR and EAGAIN go
        // round again under the same deadline.
        if (n > 0)
            fsPendente.append(bloco, n);
        else if (n == 0)
            return ErroSistema(ECONNRESET);
        else if (errno != EINTR && errno != EAGAIN)
            return ErroSistema(errno);
    }
}
