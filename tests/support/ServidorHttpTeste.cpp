#include "ServidorHttpTeste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

ServidorHttpTeste::ServidorHttpTeste(int MaximoRequisicoes) : FMaximo(MaximoRequisicoes)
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

ServidorHttpTeste::~ServidorHttpTeste()
{
    FParar = true;
    if (FThread.joinable())
        FThread.join();
    if (FEscuta >= 0)
        ::close(FEscuta);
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

QString ServidorHttpTeste::Endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPorta); }

QList<QByteArray> ServidorHttpTeste::Requisicoes() const
{
    std::lock_guard<std::mutex> trava(FTrava);
    return FRequisicoes;
}

void ServidorHttpTeste::Laco()
{
    int atendidas = 0;
    while (!FParar && atendidas < FMaximo) {
        pollfd p{FEscuta, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int cliente = ::accept4(FEscuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        Atende(cliente);
        ::close(cliente);
        ++atendidas;
    }
}

void ServidorHttpTeste::Atende(int Cliente)
{
    // The request head, for at most 5 s.
    QByteArray pedido;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pedido.contains("\r\n\r\n") && pedido.size() < 65536 && std::chrono::steady_clock::now() < limite && !FParar) {
        pollfd p{Cliente, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char bloco[4096];
        const ssize_t n = ::recv(Cliente, bloco, sizeof bloco, 0);
        if (n <= 0)
            return;
        pedido.append(bloco, n);
    }
    const QList<QByteArray> linha = pedido.left(pedido.indexOf("\r\n")).split(' ');
    const QByteArray caminho = linha.value(1);
    TResposta resposta;
    bool existe;
    {
        std::lock_guard<std::mutex> trava(FTrava);
        FRequisicoes << caminho;
        existe = linha.value(0) == "GET" && FRespostas.contains(caminho);
        if (existe)
            resposta = FRespostas.value(caminho);
    }
    QByteArray envio;
    if (existe)
        envio = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                QByteArray::number(resposta.Corpo.size() + resposta.Faltando) + "\r\nConnection: close\r\n\r\n" +
                resposta.Corpo;
    else
        envio = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found";
    qsizetype enviado = 0;
    while (enviado < envio.size()) {
        const ssize_t n = ::send(Cliente, envio.constData() + enviado, size_t(envio.size() - enviado), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        enviado += n;
    }
}
