// The TCP client of the network services: frames up to a terminator, whatever pieces
// the bytes come in, and the cap on a frame that never ends.
#include "DispositivoFalso.h"
#include "SocketTCP.h"

#include <gtest/gtest.h>

namespace {

const QByteArray cFim("\r\n\t\t\r\n");

// A loopback service that answers "pedido\r\n" with Envios.
struct TServico {
    explicit TServico(QList<TEnvioFalso> Envios)
    {
        Tcp.Responde([Envios](const QByteArray& Chegou) {
            return Chegou.endsWith("\r\n") ? Envios : QList<TEnvioFalso>();
        });
    }
    TcpFalso Tcp;
};

TEST(SocketTCP, QuadrosEmPedacosComOTerminadorPartido)
{
    // Two frames: the first's terminator split across two sends (a piece of it alone),
    // the second sent with the first's end; a third begun and left for the next call.
    TServico servico({{"quadro um\r\n\t", 0}, {"\t\r", 30}, {"\n" "dois" + cFim + "tr", 30}, {"es" + cFim, 30}});
    TSocketTCP s;
    ASSERT_EQ(s.Conecta(QStringLiteral("127.0.0.1"), QString::number(servico.Tcp.PortaTcp()), 2000), 0);
    ASSERT_EQ(s.Envia("pedido\r\n", 2000), 0);
    QByteArray quadro;
    for (const QByteArray esperado : {QByteArray("quadro um"), QByteArray("dois"), QByteArray("tres")}) {
        ASSERT_EQ(s.Recebe(cFim, 2000, quadro), 0) << s.DescricaoErro().toStdString();
        EXPECT_EQ(quadro, esperado);
    }
}

TEST(SocketTCP, QuadroSemFimAlemDoLimiteFechaAConexao)
{
    // At the cap and with its terminator a frame is taken; past the cap without the
    // terminator (the bytes kept from one read and those of the next) gives 10040 and
    // closes the connection.
    TServico servico({{QByteArray(16, 'a') + cFim + QByteArray(10, 'b'), 0}, {QByteArray(7, 'b'), 200}});
    TSocketTCP s;
    s.SetMaximoQuadro(16);
    ASSERT_EQ(s.Conecta(QStringLiteral("127.0.0.1"), QString::number(servico.Tcp.PortaTcp()), 2000), 0);
    ASSERT_EQ(s.Envia("pedido\r\n", 2000), 0);
    QByteArray quadro;
    ASSERT_EQ(s.Recebe(cFim, 2000, quadro), 0);
    EXPECT_EQ(quadro, QByteArray(16, 'a'));
    EXPECT_EQ(s.Recebe(cFim, 2000, quadro), TSocketTCP::ErroQuadroGrande);
    EXPECT_EQ(s.DescricaoErro(), QStringLiteral("Quadro recebido maior que 16 bytes"));
    EXPECT_FALSE(s.Conectado());
    EXPECT_EQ(s.Recebe(cFim, 50, quadro), TSocketTCP::ErroNaoConectado);
}

}  // namespace
