#pragma once

#include "DispositivoFalso.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// The V&SPague service on loopback TCP, on the fake device's thread: every request
// frame (the client sends each in one piece, its last line ended by CR LF) takes the
// next scripted answer, in order. Requests are recorded as they came.
//
//   TVeSPagueFalso vs;
//   vs.Responde({"sequencial=\"1\"", "retorno=\"1\"", "servico=\"iniciar\""});
//   cliente->SetPorta(vs.Porta());
class TVeSPagueFalso {
public:
    TVeSPagueFalso();

    // The answer to the next request not yet answered: these lines with CR LF and the terminator.
    TVeSPagueFalso& Responde(const QStringList& Linhas);
    // One answer made of several frames sent together (a late frame before the answer).
    TVeSPagueFalso& RespondeQuadros(const QList<QStringList>& Quadros);
    // One answer of raw bytes (a frame without its terminator, one too large).
    TVeSPagueFalso& RespondeBytes(const QByteArray& Bytes);
    // The answer of a start or end of conversation with return code 1.
    TVeSPagueFalso& RespondeServico(int Sequencial, const QString& Servico);
    // The next request is taken and left without an answer.
    TVeSPagueFalso& NaoResponde();

    QString Porta() const;
    // The request frames received so far.
    QList<QByteArray> Pedidos() const;
    // The requests received that contain Trecho.
    QList<QByteArray> PedidosCom(const QByteArray& Trecho) const;
    int Conexoes() const { return fTcp.Conexoes(); }
    // Closes the client's connection from the service's side.
    void Desconecta() { fTcp.Desconecta(); }
    // Scripted answers not yet used.
    int Pendentes() const;

    // A frame as the service sends it.
    static QByteArray Frame(const QStringList& Linhas);

private:
    TcpFalso fTcp;
    mutable std::mutex fTrava;
    QList<std::optional<QByteArray>> fRoteiro;
    QList<QByteArray> fPedidos;
    QByteArray fChegando;
};
