/*
 * Answers the driver's frames and text lines the way the printer would, from replies the test has
 * laid down per command prefix. Received bytes pass through a buffer that is cut into commands,
 * each one is logged, and the answer is chosen in a fixed order of precedence. Data blocks are
 * kept without header and check and are built to full size only when asked for. One mutex guards
 * the settings, the buffer and the log.
 */
#include "SchalterFalsa.h"

#include "ComandosFalsos.h"

namespace {
const char ESC = 0x1B;
const char EOT = 0x04;

int Soma(const QByteArray& Bytes)
{
    // Each byte is taken as unsigned, since a signed char would make E4h count as -28 instead of
    // 228.
    int s = 0;
    for (char c : Bytes)
        s += quint8(c);
    return s;
}
}  // namespace

TRespondedorFalso TSchalterFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

int TSchalterFalsa::TamanhoBloco(char Comando)
{
    // The sizes count the whole block, from ESC to the check byte.
    switch (quint8(Comando)) {
    case 0xE0: return 73;
    case 0xE4: return 53;
    case 0xDF: return 8;
    case 0xE5: return 268;
    case 0x12: return 748;
    case 0xE1: return 42;
    case 0xE2: return 48;
    case 0xE3: return 124;
    case 0xE7: return 67;
    case 0xE8: return 12;
    default: return 0;
    }
}

QByteArray TSchalterFalsa::Bloco(const QByteArray& Conteudo, int Tamanho)
{
    // ESC, "f" and the check take three bytes, so the content is cut or padded with blanks to
    // Tamanho - 3.
    QByteArray b = QByteArray(1, ESC) + 'f' + Conteudo.leftJustified(Tamanho - 3, ' ', true);
    // The check brings the block's sum to a multiple of 256: a sum of 1000 leaves 232, so the
    // check is 24. The outer modulo turns 256 into 0 when the sum already fits.
    b += char((256 - Soma(b) % 256) % 256);
    return b;
}

void TSchalterFalsa::Dados(const QByteArray& Comando, int Pos, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    QByteArray& b = fsBlocos[Comando];
    if (b.isEmpty())
        b = QByteArray(1, Comando.at(0));
    // Positions 1 and 2 are ESC and "f", which are not stored, so position 6 is index 3. Index 0
    // holds the command byte.
    const int i = Pos - 3;
    if (b.size() < i + Texto.size())
        b = b.leftJustified(i + Texto.size(), ' ');
    b.replace(i, Texto.size(), Texto);
}

void TSchalterFalsa::Status(const QByteArray& Comando, int Byte)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsStatus[Comando] = Byte;
}

void TSchalterFalsa::StatusUmaVez(const QByteArray& Comando, int Byte)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsUmaVez[Comando].append(Byte);
}

void TSchalterFalsa::Texto(const QByteArray& Comando, const QByteArray& Texto)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsTextos[Comando] = Texto;
}

QList<QByteArray> TSchalterFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

void TSchalterFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
}

QList<TEnvioFalso> TSchalterFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        const qsizetype inicio = fsBuffer.indexOf(ESC);
        if (inicio < 0) {
            fsBuffer.clear();
            break;
        }
        fsBuffer.remove(0, inicio);
        if (fsBuffer.size() < 2)
            break;
        if (fsBuffer.at(1) == 'n') {
            const qsizetype fim = fsBuffer.indexOf('\r');
            if (fim < 0)
                break;
            fsComandos.append(fsBuffer.mid(1, fim - 1));
            fsBuffer.remove(0, fim + 1);
            envios.append({QByteArray(1, '\0')});
            continue;
        }
        if (fsBuffer.at(1) != 'f') {
            // Only the ESC is dropped, because the next byte may itself start a frame.
            fsBuffer.remove(0, 1);
            continue;
        }
        // One frame is in flight at a time: it is whole when its sum is a multiple of 256.
        if (fsBuffer.size() < 4 || Soma(fsBuffer) % 256 != 0)
            break;
        const qsizetype fim = fsBuffer.size() - 1;
        // The check byte at fim is left out: a four-byte frame gives a one-byte command.
        const QByteArray cmd = fsBuffer.mid(2, fim - 2);
        fsBuffer.remove(0, fim + 1);
        fsComandos.append(cmd);
        envios.append({Atende(cmd)});
    }
    return envios;
}

QByteArray TSchalterFalsa::Atende(const QByteArray& Cmd)
{
    const QByteArray umaVez = MaiorPrefixo(fsUmaVez, Cmd);
    if (!umaVez.isEmpty()) {
        QList<int>& fila = fsUmaVez[umaVez];
        const int b = fila.takeFirst();
        if (fila.isEmpty())
            fsUmaVez.remove(umaVez);
        return QByteArray(1, char(b));
    }
    const QByteArray status = MaiorPrefixo(fsStatus, Cmd);
    if (!status.isEmpty())
        return QByteArray(1, char(fsStatus.value(status)));
    const QByteArray texto = MaiorPrefixo(fsTextos, Cmd);
    if (!texto.isEmpty())
        return fsTextos.value(texto) + EOT;
    const int tamanho = Cmd.isEmpty() ? 0 : TamanhoBloco(Cmd.at(0));
    if (tamanho > 0) {
        const QByteArray bloco = MaiorPrefixo(fsBlocos, Cmd);
        return Bloco(bloco.isEmpty() ? Cmd.left(1) : fsBlocos.value(bloco), tamanho);
    }
    return QByteArray(1, '\0');
}
