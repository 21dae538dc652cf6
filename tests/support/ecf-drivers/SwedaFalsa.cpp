/*
 * Turns the driver's byte stream into frames and gives one reply for each, taken from a queue,
 * from a fixed setting or from a running counter. A frame may arrive in pieces, so what is
 * unfinished stays in the buffer for the next call. Raw frames and bare command texts are logged
 * side by side under the mutex that also guards the replies.
 */
#include "SwedaFalsa.h"

#include <QString>

TRespondedorFalso TSwedaFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TSwedaFalsa::Responde(const QByteArray& Comando, const QByteArray& Resposta)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Resposta;
}

void TSwedaFalsa::Enfileira(const QByteArray& Comando, const QList<QByteArray>& Respostas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsFilas[Comando] += Respostas;
}

QByteArray TSwedaFalsa::Texto(const QByteArray& Inicio, const QList<QPair<int, QByteArray>>& Campos, int Tamanho)
{
    QByteArray r = Inicio;
    for (const auto& [pos, valor] : Campos) {
        // With ".+C000G" and the field {28, "1.1"}, fim is 30: the seven characters grow to 30 and
        // the value lands on indexes 27 to 29. The default size then gives 128 characters plus the
        // "}".
        const qsizetype fim = pos - 1 + valor.size();
        if (r.size() < fim)
            r += QByteArray(fim - r.size(), ' ');
        r.replace(pos - 1, valor.size(), valor);
    }
    if (r.size() < Tamanho)
        r += QByteArray(Tamanho - r.size(), ' ');
    return r + '}';
}

QList<QByteArray> TSwedaFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TSwedaFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TSwedaFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
}

QList<TEnvioFalso> TSwedaFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf("\x1B.");
        if (inicio < 0) {
            // A last ESC may be the start of a frame whose "." comes with the next bytes, so it is
            // kept.
            if (!fsBuffer.endsWith('\x1B'))
                fsBuffer.clear();
            break;
        }
        const qsizetype fim = fsBuffer.indexOf('}', inicio + 2);
        if (fim < 0) {
            fsBuffer.remove(0, inicio);
            break;
        }
        const QByteArray quadro = fsBuffer.mid(inicio, fim - inicio + 1);
        fsBuffer.remove(0, fim + 1);
        fsQuadros.append(quadro);
        const QByteArray cmd = quadro.mid(2, quadro.size() - 3);
        fsComandos.append(cmd);
        envios.append({Atende(cmd)});
    }
    return envios;
}

QByteArray TSwedaFalsa::Atende(const QByteArray& Comando)
{
    // Finds the longest matching key. An empty key matches every command, so it can serve as a
    // catch-all; that is why "\x01", not an empty result, stands for no match.
    auto procura = [&](const auto& Mapa) {
        QByteArray chave;
        bool achou = false;
        for (auto it = Mapa.cbegin(); it != Mapa.cend(); ++it)
            if (Comando.startsWith(it.key()) && (!achou || it.key().size() > chave.size())) {
                chave = it.key();
                achou = true;
            }
        return achou ? chave : QByteArray("\x01");
    };
    // Empty queues go first, so that takeFirst has something to take and a spent longer prefix
    // does not hide a shorter one.
    for (auto it = fsFilas.begin(); it != fsFilas.end();)
        it = it.value().isEmpty() ? fsFilas.erase(it) : std::next(it);
    const QByteArray fila = procura(fsFilas);
    if (fila != "\x01")
        return fsFilas[fila].takeFirst();
    const QByteArray fixa = procura(fsRespostas);
    if (fixa != "\x01")
        return fsRespostas.value(fixa);
    // Only these default replies advance the counter; the first is ".+0001}".
    ++fsSequencia;
    return ".+" + QString::number(fsSequencia).rightJustified(4, u'0').toLatin1() + '}';
}
