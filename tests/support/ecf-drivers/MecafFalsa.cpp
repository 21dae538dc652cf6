/*
 * Answers Mecaf command frames with one framed reply each, scripted by a test or taken from the
 * register bank. Recebe finds and records the frames, and Atende chooses the text between STX and
 * ETX. Recebe holds fsTrava during both, so Atende reads and uses up the shared tables without
 * locking.
 */
#include "MecafFalsa.h"

#include "ComandosFalsos.h"

namespace {
const char STX = 0x02;
const char ETX = 0x03;
const char ESC = 0x1B;

// Keeps the low byte and pads to two digits: 10 gives "0A" and 256 gives "00".
QByteArray Hex2(int Valor) { return QByteArray::number(Valor & 0xFF, 16).toUpper().rightJustified(2, '0'); }
}  // namespace

TRespondedorFalso TMecafFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TMecafFalsa::Resposta(const QByteArray& Comando, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Texto;
}

void TMecafFalsa::RespostaUmaVez(const QByteArray& Comando, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append(Texto);
}

void TMecafFalsa::Registro(int Numero, const QByteArray& Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRegistros[Numero] = Valor;
}

void TMecafFalsa::Status(int A, int D, int B, int C)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Status(1, 2, 3, 4) gives "+00000100020304"; the fixed "00" after A keeps D, B and C in their
    // places.
    fsStatus = "+0000" + Hex2(A) + "00" + Hex2(D) + Hex2(B) + Hex2(C);
}

// Only builds the text, 7 giving "-000007"; it takes effect when passed to Resposta or
// RespostaUmaVez.
QByteArray TMecafFalsa::Erro(int Codigo) { return "-0000" + QByteArray::number(Codigo).rightJustified(2, '0'); }

QList<QByteArray> TMecafFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TMecafFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TMecafFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
}

QList<TEnvioFalso> TMecafFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf(STX);
        if (inicio < 0) {
            // Without an STX nothing here can begin a frame, so all of it is dropped. With one,
            // the bytes from it on wait until ETX arrives.
            fsBuffer.clear();
            break;
        }
        fsBuffer.remove(0, inicio);
        const qsizetype fim = fsBuffer.indexOf(ETX);
        if (fim < 0)
            break;
        const QByteArray quadro = fsBuffer.left(fim + 1);
        fsBuffer.remove(0, fim + 1);
        fsQuadros.append(quadro);
        // The size is tested first because a frame such as STX ETX has no bytes at 2 or beyond.
        // Four bytes are enough: they carry an empty command.
        if (quadro.size() < 4 || quadro.at(1) != ESC || quadro.at(2) != '$')
            continue;  // not a command: the printer keeps silent
        const QByteArray cmd = quadro.mid(3, quadro.size() - 4);
        fsComandos.append(cmd);
        envios.append({STX + Atende(cmd) + ETX});
    }
    return envios;
}

QByteArray TMecafFalsa::Atende(const QByteArray& Cmd)
{
    const QByteArray umaVez = MaiorPrefixo(fsUmaVez, Cmd);
    if (!umaVez.isEmpty()) {
        QList<QByteArray>& fila = fsUmaVez[umaVez];
        // Copied out before the queue may be removed, since fila refers to the entry inside the
        // hash. Removing an emptied queue lets the fixed reply match again.
        const QByteArray r = fila.takeFirst();
        if (fila.isEmpty())
            fsUmaVez.remove(umaVez);
        return r;
    }
    const QByteArray resposta = MaiorPrefixo(fsRespostas, Cmd);
    if (!resposta.isEmpty())
        return fsRespostas.value(resposta);
    // Reached only when no scripted text matched, so a text for "34M" hides the registers. "34M47"
    // reads register 47; one that was not set answers a bare "+0000".
    if (Cmd.size() == 5 && Cmd.startsWith("34M"))
        return "+0000" + fsRegistros.value(Cmd.mid(3).toInt());
    if (Cmd == "32")
        return fsStatus;
    return "+000000";
}
