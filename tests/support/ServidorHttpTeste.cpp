/*
 * Plays a small HTTP/1.1 server over loopback sockets, plain or through OpenSSL. Inicia opens the
 * port and starts one thread, where Laco accepts connections and hands them one at a time to
 * Atende, which reads a request, records it and writes the answer the test chose. The test sets
 * answers and reads records while that thread runs, so both sides take FTrava for this shared
 * state. TConexao hides whether bytes pass through TLS and closes the socket when it goes out of
 * scope.
 */
#include "ServidorHttpTeste.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

// One accepted connection, plain or TLS.
class ServidorHttpTeste::TConexao {
public:
    // A null Contexto makes a plain connection: FSSL stays null and FAceita true, so Laco serves
    // it without a handshake.
    TConexao(int Socket, SSL_CTX* Contexto) : FSocket(Socket)
    {
        if (!Contexto)
            return;
        // The handshake may not hang the server: 5 s for each read.
        timeval Limite{5, 0};
        ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &Limite, sizeof Limite);
        FSSL = SSL_new(Contexto);
        SSL_set_fd(FSSL, FSocket);
        FAceita = SSL_accept(FSSL) == 1;
        // OpenSSL's error queue belongs to the thread and outlives this connection, so it is
        // emptied before the next one is served.
        if (!FAceita)
            ERR_clear_error();
    }
    ~TConexao()
    {
        if (FSSL) {
            // TLS's closing alert belongs to a finished handshake; after a failed one SSL_shutdown
            // must not be called.
            if (FAceita)
                SSL_shutdown(FSSL);
            SSL_free(FSSL);
        }
        ::close(FSocket);
    }
    bool Aceita() const { return FAceita; }
    bool Tls() const { return FSSL != nullptr; }
    QString SujeitoCliente() const
    {
        // SSL_get1_peer_certificate gives a reference of its own, hence the X509_free below.
        X509* Cert = FSSL ? SSL_get1_peer_certificate(FSSL) : nullptr;
        if (!Cert)
            return {};
        char Texto[512];
        X509_NAME_oneline(X509_get_subject_name(Cert), Texto, sizeof Texto);
        X509_free(Cert);
        return QString::fromUtf8(Texto);
    }
    // Bytes read, 0 at the end, -1 on nothing within 50 ms.
    int Le(char* Buffer, int Tamanho)
    {
        // Bytes OpenSSL has already decrypted no longer show on the socket: poll could report
        // nothing while part of the request is waiting here, so they are read without polling.
        if (!FSSL || SSL_pending(FSSL) == 0) {
            pollfd p{FSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                return -1;
        }
        if (FSSL) {
            const int n = SSL_read(FSSL, Buffer, Tamanho);
            return n > 0 ? n : 0;
        }
        const ssize_t n = ::recv(FSocket, Buffer, size_t(Tamanho), 0);
        return n > 0 ? int(n) : 0;
    }
    bool Escreve(const QByteArray& Dados)
    {
        qsizetype Enviado = 0;
        // One call may take only part of the data, so the rest is offered again from Enviado on.
        while (Enviado < Dados.size()) {
            const int n = FSSL ? SSL_write(FSSL, Dados.constData() + Enviado, int(Dados.size() - Enviado))
                               : int(::send(FSocket, Dados.constData() + Enviado, size_t(Dados.size() - Enviado),
                                            MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            Enviado += n;
        }
        return true;
    }
    // True when the client closed its side (or sent anything, such as TLS's closing alert,
    // after its request).
    bool ClienteSaiu() const
    {
        // The zero timeout only looks, without waiting or taking bytes. A hang-up or socket error
        // also sets revents, though not asked for.
        pollfd p{FSocket, short(POLLIN | POLLRDHUP), 0};
        return ::poll(&p, 1, 0) > 0 && p.revents != 0;
    }

private:
    int FSocket;
    SSL* FSSL = nullptr;
    bool FAceita = true;
};

ServidorHttpTeste::ServidorHttpTeste(int MaximoRequisicoes) : FMaximo(MaximoRequisicoes)
{
    Inicia();
}

ServidorHttpTeste::ServidorHttpTeste(const TTls& Tls, int MaximoRequisicoes) : FMaximo(MaximoRequisicoes)
{
    // OpenSSL writes to the socket itself: a client gone away must not end the test run.
    ::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* Ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(Ctx, Tls.ArquivoCertificado.toLocal8Bit().constData());
    SSL_CTX_use_PrivateKey_file(Ctx, Tls.ArquivoChave.toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    if (Tls.ExigeCertificadoCliente) {
        SSL_CTX_load_verify_locations(Ctx, Tls.ArquivoCA.toLocal8Bit().constData(), nullptr);
        // SSL_VERIFY_PEER alone would let a client without a certificate through; the second flag
        // makes its handshake fail, which FalhasTLS then counts.
        SSL_CTX_set_verify(Ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    if (Tls.VersaoTLS) {
        // An old version only exists below the default security level.
        if (Tls.VersaoTLS < TLS1_2_VERSION)
            SSL_CTX_set_security_level(Ctx, 0);
        SSL_CTX_set_min_proto_version(Ctx, Tls.VersaoTLS);
        SSL_CTX_set_max_proto_version(Ctx, Tls.VersaoTLS);
    }
    // Set before Inicia, because the thread started there reads it for each connection.
    FContextoTLS = Ctx;
    Inicia();
}

// Binds to port 0, so the system picks a free port and getsockname tells which. If a step fails,
// no thread starts and FPorta stays 0.
void ServidorHttpTeste::Inicia()
{
    FEscuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (FEscuta < 0 || ::bind(FEscuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::listen(FEscuta, 8) != 0 || ::getsockname(FEscuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        return;
    FPorta = ntohs(endereco.sin_port);
    FThread = std::thread([this] { Laco(); });
}

// The order matters: the thread uses the listening socket and the TLS context, so it is told to
// stop and joined before either is released. It is not joinable when Inicia failed; SSL_CTX_free
// accepts the null of plain mode.
ServidorHttpTeste::~ServidorHttpTeste()
{
    FParar = true;
    if (FThread.joinable())
        FThread.join();
    if (FEscuta >= 0)
        ::close(FEscuta);
    SSL_CTX_free(static_cast<SSL_CTX*>(FContextoTLS));
}

void ServidorHttpTeste::Serve(const QByteArray& Caminho, const QByteArray& Corpo)
{
    std::lock_guard<std::mutex> trava(FTrava);
    FRespostas[Caminho] = TResposta{Corpo, 0};
}

void ServidorHttpTeste::ServeIncompleto(const QByteArray& Caminho, const QByteArray& Corpo, int Faltando)
{
    std::lock_guard<std::mutex> trava(FTrava);
    FRespostas[Caminho] = TResposta{Corpo, Faltando};
}

void ServidorHttpTeste::Responde(int Status, const QByteArray& Corpo, int AtrasoMs, bool Goteja)
{
    std::lock_guard<std::mutex> trava(FTrava);
    FStatusPost = Status;
    FCorpoPost = Corpo;
    FAtrasoPost = AtrasoMs;
    FGoteja = Goteja;
}

void ServidorHttpTeste::RespondeSemFim(bool Sim)
{
    std::lock_guard<std::mutex> trava(FTrava);
    FSemFim = Sim;
}

// Atende calls Respondedor with FTrava held, so it must not call this server's locking methods,
// such as Requisicoes or Responde: the mutex is not recursive and the thread would block on
// itself.
void ServidorHttpTeste::RespondeCom(TRespondedor Respondedor)
{
    std::lock_guard<std::mutex> trava(FTrava);
    FRespondedor = std::move(Respondedor);
    FStatusPost = 200;
}

// The literal keeps its leading zero byte, which sets it apart from an ordinary text body.
QByteArray ServidorHttpTeste::SemResposta() { return QByteArrayLiteral("\0ServidorHttpTeste: sem resposta"); }

QString ServidorHttpTeste::Endereco() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(FContextoTLS ? QStringLiteral("https") : QStringLiteral("http")).arg(FPorta);
}

QList<QByteArray> ServidorHttpTeste::Requisicoes() const
{
    std::lock_guard<std::mutex> trava(FTrava);
    return FRequisicoes;
}

QList<ServidorHttpTeste::TRequisicao> ServidorHttpTeste::RequisicoesCompletas() const
{
    std::lock_guard<std::mutex> trava(FTrava);
    return FCompletas;
}

int ServidorHttpTeste::FalhasTLS() const
{
    std::lock_guard<std::mutex> trava(FTrava);
    return FFalhasTLS;
}

void ServidorHttpTeste::Laco()
{
    int atendidas = 0;
    // A failed handshake does not count towards FMaximo. The 50 ms poll lets the loop notice
    // FParar soon even when no client comes.
    while (!FParar && atendidas < FMaximo) {
        pollfd p{FEscuta, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        // SOCK_CLOEXEC keeps the socket out of programs the tests start; an inherited copy would
        // hold the connection open after it is closed here.
        const int cliente = ::accept4(FEscuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        TConexao conexao(cliente, static_cast<SSL_CTX*>(FContextoTLS));
        if (!conexao.Aceita()) {
            std::lock_guard<std::mutex> trava(FTrava);
            ++FFalhasTLS;
            continue;
        }
        Atende(conexao);
        ++atendidas;
    }
}

void ServidorHttpTeste::Atende(TConexao& Conexao)
{
    // The request head, then its body by Content-Length, for at most 5 s.
    QByteArray pedido;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads until Completo holds. The end of the connection gives false at once, while a quiet 50
    // ms (-1) just tries again. The 5 s and the 4 MiB cover head and body together.
    auto Recebe = [&](auto Completo) {
        while (!Completo() && pedido.size() < 4 * 1024 * 1024 && std::chrono::steady_clock::now() < limite &&
               !FParar) {
            char bloco[4096];
            const int n = Conexao.Le(bloco, sizeof bloco);
            if (n == 0)
                return false;
            if (n > 0)
                pedido.append(bloco, n);
        }
        return Completo();
    };
    if (!Recebe([&] { return pedido.contains("\r\n\r\n"); }))
        return;
    const qsizetype fimCabecalho = pedido.indexOf("\r\n\r\n");
    QList<QByteArray> linhas = pedido.left(fimCabecalho).split('\n');
    // "GET /a.txt HTTP/1.1" gives "GET" and "/a.txt"; value() answers an empty array for a missing
    // part instead of failing.
    const QList<QByteArray> linha = linhas.takeFirst().trimmed().split(' ');
    TRequisicao requisicao;
    requisicao.Metodo = linha.value(0);
    requisicao.Caminho = linha.value(1);
    qsizetype tamanhoCorpo = 0;
    for (QByteArray& cabecalho : linhas) {
        cabecalho = cabecalho.trimmed();
        // The name is matched in any case and is 15 characters long with its colon:
        // "Content-Length: 42" leaves " 42", trimmed to 42. Without this header the body counts as
        // empty.
        if (cabecalho.toLower().startsWith("content-length:"))
            tamanhoCorpo = cabecalho.mid(15).trimmed().toLongLong();
        requisicao.Cabecalhos << cabecalho;
    }
    // The 4 is the blank line's "\r\n\r\n": with it at position 120 and a body of 42 bytes, 166
    // bytes must be in.
    Recebe([&] { return pedido.size() >= fimCabecalho + 4 + tamanhoCorpo; });
    requisicao.Corpo = pedido.mid(fimCabecalho + 4, tamanhoCorpo);
    requisicao.SujeitoCliente = Conexao.SujeitoCliente();

    TResposta resposta;
    bool existe;
    int status, atraso;
    bool goteja, semFim;
    QByteArray corpoPost;
    {
        // Everything the answer needs is copied under the lock and sent after it is released, so
        // the test can read Requisicoes during a delayed or endless answer.
        std::lock_guard<std::mutex> trava(FTrava);
        FRequisicoes << requisicao.Caminho;
        FCompletas << requisicao;
        existe = requisicao.Metodo == "GET" && FRespostas.contains(requisicao.Caminho);
        if (existe)
            resposta = FRespostas.value(requisicao.Caminho);
        status = FStatusPost;
        corpoPost = requisicao.Metodo == "POST" && FRespondedor ? FRespondedor(requisicao) : FCorpoPost;
        atraso = FAtrasoPost;
        goteja = FGoteja;
        semFim = FSemFim;
        FAtrasoPost = 0;
    }
    QByteArray envio;
    // Returning without a write is enough: Laco's TConexao is then destroyed, which closes the
    // connection.
    if (requisicao.Metodo == "POST" && corpoPost == SemResposta())
        return;
    if (requisicao.Metodo == "POST" && semFim) {
        if (!Conexao.Escreve("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                             "Connection: close\r\n\r\n"))
            return;
        const QByteArray bloco(16 * 1024, 'x');
        // Up to 1 GiB, so that a client with no limit ends the test anyway.
        for (int i = 0; i < 64 * 1024 && !FParar; ++i)
            if (!Conexao.Escreve(bloco))
                return;
        return;
    }
    if (requisicao.Metodo == "POST") {
        // When dripping, the promised length is 100000 above the body's, so the blanks cannot
        // complete the answer: a body of 200 bytes is announced as 100200.
        const QByteArray cabeca = "HTTP/1.1 " + QByteArray::number(status) + (status < 300 ? " OK" : " Erro") +
                                  "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                                  QByteArray::number(corpoPost.size() + (goteja && atraso ? 100000 : 0)) +
                                  "\r\nConnection: close\r\n\r\n";
        const bool gotejando = goteja && atraso > 0;
        if (gotejando && !Conexao.Escreve(cabeca))
            return;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(atraso);
        // Steps of 10 ms, so every tenth one sends a blank. A silent delay watches for the client
        // leaving; a dripping one learns it from a failed write. With no delay the loop is
        // skipped.
        for (int passo = 1; std::chrono::steady_clock::now() < fim && !FParar; ++passo) {
            if (!gotejando && Conexao.ClienteSaiu())
                return;
            if (gotejando && passo % 10 == 0 && !Conexao.Escreve(" "))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (gotejando)
            return;
        envio = cabeca + corpoPost;
    } else if (existe) {
        envio = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                QByteArray::number(resposta.Corpo.size() + resposta.Faltando) + "\r\nConnection: close\r\n\r\n" +
                resposta.Corpo;
    } else {
        envio = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found";
    }
    Conexao.Escreve(envio);
}
