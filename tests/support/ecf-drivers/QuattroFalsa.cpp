/*
 * Collects the bytes the driver sends, cuts whole packets out of them, logs each command and
 * returns the scripted answer to it as a send. Settings made by the test, the input buffer and the
 * logs share one mutex, so scripting and inspection may run on a different thread from the one
 * that calls the hook.
 */
#include "QuattroFalsa.h"

#include "ComandosFalsos.h"

TRespondedorFalso TQuattroFalsa::Respondedor()
{
    // The hook holds a bare pointer to this object, so the printer must outlive it.
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TQuattroFalsa::Resposta(const QByteArray& Comando, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Texto;
}

void TQuattroFalsa::RespostaUmaVez(const QByteArray& Comando, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append(Texto);
}

QList<QByteArray> TQuattroFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QByteArray TQuattroFalsa::Recebido() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsRecebido;
}

void TQuattroFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsRecebido.clear();
}

QList<TEnvioFalso> TQuattroFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    fsRecebido += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf("\x1B.");
        if (inicio < 0)
            break;
        const qsizetype fim = fsBuffer.indexOf('}', inicio);
        if (fim < 0)
            break;
        // For ESC ".23}" inicio is 0 and fim is 4, so two bytes from index 2 give "23".
        const QByteArray cmd = fsBuffer.mid(inicio + 2, fim - inicio - 2);
        fsBuffer.remove(0, fim + 1);
        fsComandos.append(cmd);
        const QByteArray r = Atende(cmd);
        if (!r.isEmpty())
            envios.append({r});
    }
    return envios;
}

QByteArray TQuattroFalsa::Atende(const QByteArray& Cmd)
{
    const QByteArray umaVez = MaiorPrefixo(fsUmaVez, Cmd);
    if (!umaVez.isEmpty()) {
        QList<QByteArray>& fila = fsUmaVez[umaVez];
        const QByteArray r = fila.takeFirst();
        // A used-up key must go: takeFirst needs a non-empty list.
        if (fila.isEmpty())
            fsUmaVez.remove(umaVez);
        return r;
    }
    const QByteArray resposta = MaiorPrefixo(fsRespostas, Cmd);
    if (!resposta.isEmpty())
        return fsRespostas.value(resposta);
    return ".+0000}";
}
