/*
 * Plays an ICash printer from scripted data and status bytes. Recebe separates loose bytes from
 * command frames, answers each frame with an acceptance byte and, if that is ACK, sends the reply
 * built by Atende. The last reply is kept so that a NAK can bring it again. Recebe holds fsTrava
 * throughout, so Atende takes no lock.
 */
#include "ICashFalsa.h"

#include "ComandosFalsos.h"
#include "SomaQuadro.h"

namespace {
const char STX = 0x02;
const char ETX = 0x03;
const char FF = 0x0C;
const char ACK = 0x06;
const char NAK = 0x15;
}  // namespace

TRespondedorFalso TICashFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TICashFalsa::Resposta(const QByteArray& Comando, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Dados;
}

void TICashFalsa::Registro(int Numero, const QByteArray& Dados)
{
    // Register 5 becomes the command "67005". The lock is taken inside Resposta, so it must not be
    // held here.
    Resposta("67" + QByteArray::number(Numero).rightJustified(3, '0'), Dados);
}

void TICashFalsa::RespostaSerial(const QByteArray& Comando, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSeriais[Comando] = Dados;
}

void TICashFalsa::Status(char ST1, char ST2)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsST1 = ST1;
    fsST2 = ST2;
}

void TICashFalsa::Aceite(const QList<int>& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Added behind the bytes still waiting, each of which serves one frame.
    fsAceites += Bytes;
}

void TICashFalsa::SomaErradaUmaVez()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSomaErrada = true;
}

QList<QByteArray> TICashFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TICashFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

QByteArray TICashFalsa::Confirmacoes() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsConfirmacoes;
}

void TICashFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
    fsConfirmacoes.clear();
}

QList<TEnvioFalso> TICashFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        // Bytes before a frame are the driver's answers to a reply.
        while (!fsBuffer.isEmpty() && fsBuffer.at(0) != STX) {
            const char b = fsBuffer.at(0);
            fsBuffer.remove(0, 1);
            fsConfirmacoes += b;
            // Before the first reply there is nothing to repeat, so a NAK is only recorded.
            if (b == NAK && !fsUltimaResposta.isEmpty())
                envios.append({fsUltimaResposta});
        }
        const qsizetype fim = fsBuffer.indexOf(ETX);
        // The frame ends two sum bytes after ETX. For STX "67005" ETX, fim is 6 and nine bytes
        // must be there.
        if (fsBuffer.isEmpty() || fim < 0 || fsBuffer.size() < fim + 3)
            break;
        const QByteArray quadro = fsBuffer.left(fim + 3);
        fsBuffer.remove(0, fim + 3);
        fsQuadros.append(quadro);
        const QByteArray cmd = quadro.mid(1, fim - 1);
        fsComandos.append(cmd);
        // With nothing queued the frame is accepted with ACK; a negative entry sends no byte at
        // all.
        const int aceite = fsAceites.isEmpty() ? ACK : fsAceites.takeFirst();
        if (aceite >= 0)
            envios.append({QByteArray(1, char(aceite))});
        // The command is recorded but not carried out, so fsUltimaResposta still holds the earlier
        // reply and a NAK would bring that one.
        if (aceite != ACK)
            continue;
        fsUltimaResposta = Atende(cmd);
        // The sum is spoiled in a copy, so the repeat after a NAK goes out right.
        QByteArray resposta = fsUltimaResposta;
        // A two-byte reply is just ST1 ST2 and has no sum, so the flag waits for a longer one. XOR
        // with a nonzero value changes the byte whatever it was.
        if (fsSomaErrada && resposta.size() > 2) {
            fsSomaErrada = false;
            resposta[resposta.size() - 1] = char(resposta.at(resposta.size() - 1) ^ 0x55);
        }
        envios.append({resposta, 5});
    }
    return envios;
}

QByteArray TICashFalsa::Atende(const QByteArray& Cmd)
{
    // Starting from a QByteArray joins the two bytes; adding the chars directly would sum them as
    // numbers.
    const QByteArray status = QByteArray(1, fsST1) + fsST2;
    // Serial readings are looked up first, so they win even over a longer key in fsRespostas.
    const QByteArray serial = MaiorPrefixo(fsSeriais, Cmd);
    if (!serial.isEmpty())
        return STX + QByteArray("0000") + fsSeriais.value(serial) + FF + status;
    const QByteArray chave = MaiorPrefixo(fsRespostas, Cmd);
    // The test is on the key, not the data: a command scripted with empty data still gets a full
    // frame.
    if (chave.isEmpty())
        return status;
    QByteArray quadro = STX + QByteArray("00") + fsRespostas.value(chave) + ETX;
    // Computed before the status bytes are put in front, so they stay out of the sum.
    quadro += SomaQuadro(quadro);
    return status + quadro;
}
