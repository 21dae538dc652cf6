/*
 * Serves scripted answers over TCP, one for each complete request. The handler runs on the fake
 * device's thread while the test adds answers and reads requests on its own, so fTrava guards the
 * script, the recorded requests and the partial input.
 */
#include "VeSPagueFalso.h"

TVeSPagueFalso::TVeSPagueFalso()
{
    fTcp.Responde([this](const QByteArray& Chegou) {
        QList<TEnvioFalso> envios;
        std::lock_guard<std::mutex> trava(fTrava);
        fChegando += Chegou;
        // Pieces add up until one ends in CR LF: "ab" and then "c" with CR LF make a single
        // request.
        if (!fChegando.endsWith("\r\n"))
            return envios;
        fPedidos << fChegando;
        fChegando.clear();
        // With no script left the request is still recorded, but gets no answer; a null entry does
        // the same and uses up a step.
        if (!fRoteiro.isEmpty()) {
            const std::optional<QByteArray> r = fRoteiro.takeFirst();
            if (r)
                envios << TEnvioFalso{*r};
        }
        return envios;
    });
}

QByteArray TVeSPagueFalso::Frame(const QStringList& Linhas)
{
    return Linhas.join(QStringLiteral("\r\n")).toLatin1() + QByteArray("\r\n\t\t\r\n\t\t\t\r\n\t\t\r\n\t");
}

TVeSPagueFalso& TVeSPagueFalso::Responde(const QStringList& Linhas)
{
    std::lock_guard<std::mutex> trava(fTrava);
    fRoteiro << Frame(Linhas);
    return *this;
}

TVeSPagueFalso& TVeSPagueFalso::RespondeQuadros(const QList<QStringList>& Quadros)
{
    QByteArray bytes;
    for (const QStringList& q : Quadros)
        bytes += Frame(q);
    // The lock is left to RespondeBytes, since the mutex can't be taken twice by one thread. The
    // joined frames count as one pending answer.
    return RespondeBytes(bytes);
}

TVeSPagueFalso& TVeSPagueFalso::RespondeBytes(const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> trava(fTrava);
    fRoteiro << Bytes;
    return *this;
}

TVeSPagueFalso& TVeSPagueFalso::RespondeServico(int Sequencial, const QString& Servico)
{
    return Responde({QStringLiteral("sequencial=\"%1\"").arg(Sequencial), QStringLiteral("retorno=\"1\""),
                     QStringLiteral("servico=\"%1\"").arg(Servico)});
}

TVeSPagueFalso& TVeSPagueFalso::NaoResponde()
{
    std::lock_guard<std::mutex> trava(fTrava);
    fRoteiro << std::nullopt;
    return *this;
}

QString TVeSPagueFalso::Porta() const { return QString::number(fTcp.PortaTcp()); }

QList<QByteArray> TVeSPagueFalso::Pedidos() const
{
    std::lock_guard<std::mutex> trava(fTrava);
    return fPedidos;
}

QList<QByteArray> TVeSPagueFalso::PedidosCom(const QByteArray& Trecho) const
{
    QList<QByteArray> r;
    // Searches the copy that Pedidos made under the lock; locking here as well would deadlock.
    for (const QByteArray& p : Pedidos())
        if (p.contains(Trecho))
            r << p;
    return r;
}

int TVeSPagueFalso::Pendentes() const
{
    std::lock_guard<std::mutex> trava(fTrava);
    return int(fRoteiro.size());
}
