/*
 * Cuts the driver's stream into frames that open with ESC "f" and close with five X, logs each one
 * and answers it from one-time replies, fixed replies, registers or the state byte. Incomplete
 * frames wait in the buffer for the next call. The reply settings, byte interval, buffer and logs
 * are all used under one mutex.
 */
#include "UranoFalsa.h"

#include "ComandosFalsos.h"

namespace {
const char ESC = 0x1B;
}  // namespace

TRespondedorFalso TUranoFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TUranoFalsa::Resposta(const QByteArray& Comando, const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Bytes;
}

void TUranoFalsa::RespostaUmaVez(const QByteArray& Comando, const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append(Bytes);
}

void TUranoFalsa::Registro(int Numero, const QByteArray& Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRegistros[Numero] = Valor;
}

void TUranoFalsa::Estado(char Byte)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsEstado = Byte;
}

void TUranoFalsa::IntervaloByte(int Ms)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsIntervaloByte = Ms;
}

QList<QByteArray> TUranoFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TUranoFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TUranoFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
}

QList<TEnvioFalso> TUranoFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf(QByteArray(1, ESC) + 'f');
        if (inicio < 0) {
            fsBuffer.clear();
            break;
        }
        fsBuffer.remove(0, inicio);
        // The search starts after ESC "f"; until the closing X run is there, the frame stays
        // buffered.
        const qsizetype fim = fsBuffer.indexOf("XXXXX", 2);
        if (fim < 0)
            break;
        const QByteArray quadro = fsBuffer.left(fim + 5);
        fsBuffer.remove(0, fim + 5);
        fsQuadros.append(quadro);
        // Only ESC "f" is removed. The command keeps its XXXXX, which the comparisons in Atende
        // count on.
        const QByteArray cmd = quadro.mid(2);
        fsComandos.append(cmd);
        bool silencio = false;
        const QByteArray r = Atende(cmd, silencio);
        if (!silencio)
            envios.append({r, 0, fsIntervaloByte});
    }
    return envios;
}

QByteArray TUranoFalsa::Atende(const QByteArray& Cmd, bool& Silencio)
{
    QByteArray r;
    const QByteArray umaVez = MaiorPrefixo(fsUmaVez, Cmd);
    const QByteArray resposta = MaiorPrefixo(fsRespostas, Cmd);
    // Replies set by the test come before the built-in ones. A register read such as "2407XXXXX"
    // has nine characters; its "07" selects register 7, and the answer is "!" plus the value cut
    // or padded to 21 characters, all blanks if it was not set.
    if (!umaVez.isEmpty()) {
        QList<QByteArray>& fila = fsUmaVez[umaVez];
        r = fila.takeFirst();
        if (fila.isEmpty())
            fsUmaVez.remove(umaVez);
    } else if (!resposta.isEmpty())
        r = fsRespostas.value(resposta);
    else if (Cmd.size() == 9 && Cmd.startsWith("24"))
        r = "!" + fsRegistros.value(Cmd.mid(2, 2).toInt()).leftJustified(21, ' ', true);
    else if (Cmd == "23XXXXX")
        r = QByteArray(1, fsEstado);
    else
        r = "!";
    // An empty reply, one-time or fixed, means that nothing is sent.
    Silencio = r.isEmpty();
    return r;
}
