/*
 * Cuts the incoming bytes into whole frames, logs them and builds the acknowledgement and reply
 * from what the test has queued. Recebe does this on every delivery and keeps an unfinished frame
 * in fsBuffer for the next one, while Atende picks the reply data. The setters, the getters and
 * Recebe take fsTrava, so a test may script and inspect from another thread.
 */
#include "YancoFalsa.h"

#include "ComandosFalsos.h"
#include "SomaQuadro.h"

#include <utility>

namespace {
const char STX = 0x02;
const char ETX = 0x03;
}  // namespace

TRespondedorFalso TYancoFalsa::Respondedor()
{
    // The closure holds this, so the object must outlive the device that calls it.
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TYancoFalsa::Resposta(const QByteArray& Comando, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Dados;
}

void TYancoFalsa::RespostaUmaVez(const QByteArray& Comando, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append(Dados);
}

void TYancoFalsa::Confirmacao(const QList<int>& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsConfirmacoes += Bytes;
}

void TYancoFalsa::SequenciaErrada(const QByteArray& Sequencia)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSequenciaErrada = Sequencia;
}

QList<QByteArray> TYancoFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TYancoFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TYancoFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
}

QList<TEnvioFalso> TYancoFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf(STX);
        if (inicio < 0) {
            fsBuffer.clear();
            break;
        }
        fsBuffer.remove(0, inicio);
        const qsizetype fim = fsBuffer.indexOf(ETX);
        // Two sum bytes follow ETX, so a frame is whole only at fim + 3 bytes; until then it waits
        // in the buffer.
        if (fim < 0 || fsBuffer.size() < fim + 3)
            break;
        const QByteArray quadro = fsBuffer.left(fim + 3);
        fsBuffer.remove(0, fim + 3);
        fsQuadros.append(quadro);
        // For the command "1F", ETX is at index 7, the frame has 10 bytes and mid(5, 2) gives the
        // command.
        const QByteArray cmd = quadro.mid(5, fim - 5);
        fsComandos.append(cmd);
        const int confirma = fsConfirmacoes.isEmpty() ? 0x14 : fsConfirmacoes.takeFirst();
        if (confirma >= 0)
            envios.append({QByteArray(1, char(confirma))});
        // Leaving here also keeps a pending SequenciaErrada for the next frame that does get a
        // reply.
        if (confirma != 0x14)
            continue;
        QByteArray seq = quadro.mid(1, 4);
        if (!fsSequenciaErrada.isEmpty())
            seq = std::exchange(fsSequenciaErrada, QByteArray());
        QByteArray resposta = STX + seq + "00" + Atende(cmd) + ETX;
        resposta += SomaQuadro(resposta);
        envios.append({resposta});
    }
    return envios;
}

// Runs under the lock Recebe holds, so it must not take fsTrava itself.
QByteArray TYancoFalsa::Atende(const QByteArray& Cmd)
{
    const QByteArray umaVez = MaiorPrefixo(fsUmaVez, Cmd);
    if (!umaVez.isEmpty()) {
        QList<QByteArray>& fila = fsUmaVez[umaVez];
        const QByteArray r = fila.takeFirst();
        // An emptied queue is removed, so takeFirst never meets an empty list and the next lookup
        // falls through to the lasting replies.
        if (fila.isEmpty())
            fsUmaVez.remove(umaVez);
        return r;
    }
    const QByteArray resposta = MaiorPrefixo(fsRespostas, Cmd);
    if (!resposta.isEmpty())
        return fsRespostas.value(resposta);
    if (Cmd.startsWith("1F"))
        return Cmd.mid(2);
    return "00";
}
