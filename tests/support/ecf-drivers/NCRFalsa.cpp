/*
 * Plays an NCR printer that takes a command packet first and gives its reply when asked with ENQ.
 * Recebe splits the incoming bytes, records each packet and keeps the latest in fsUltimo;
 * RespostaAtual builds the answer to that one. Errors come first, then replies given in order,
 * then fixed ones. Recebe holds fsTrava throughout, so RespostaAtual takes no lock.
 */
#include "NCRFalsa.h"

namespace {
const char SOH = 0x01;
const char ENQ = 0x05;
const char ACK = 0x06;
const char SYN = 0x16;
const char CAN = 0x18;
}  // namespace

TRespondedorFalso TNCRFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TNCRFalsa::Resposta(int Cmd, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[QByteArray::number(Cmd)] = Dados;
}

void TNCRFalsa::Resposta(int Cmd, const QByteArray& Param1, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // The key "5|A" stands beside the plain "5", and RespostaAtual prefers it when the first
    // parameter is "A".
    fsRespostas[QByteArray::number(Cmd) + '|' + Param1] = Dados;
}

void TNCRFalsa::RespostasEmOrdem(int Cmd, const QList<QByteArray>& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Replaces replies still waiting for this command, rather than adding to them.
    fsEmOrdem[Cmd] = Dados;
}

void TNCRFalsa::Erro(int Cmd, int Grupo, int Numero)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // An error goes as five bare bytes, not as a frame from Quadro. It answers every request for
    // the command until SemErros.
    fsErros[Cmd] = QByteArray(1, CAN) + '\0' + '\0' + char(Grupo) + char(Numero);
}

void TNCRFalsa::SemErros()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsErros.clear();
}

void TNCRFalsa::Acks(const QList<int>& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsAcks = Bytes;
}

void TNCRFalsa::RespostasEnq(const QList<QByteArray>& Respostas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostasEnq = Respostas;
}

void TNCRFalsa::SeqSincronismo(int Seq)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSeqSincronismo = Seq;
}

QByteArray TNCRFalsa::Quadro(int Seq, int Cmd, const QByteArray& Dados)
{
    QByteArray r;
    r += SOH;
    r += char(Seq);
    r += char(Cmd);
    // Length in two bytes, low one first: 300 bytes go as 2C 01.
    r += char(Dados.size() % 256);
    r += char(Dados.size() / 256);
    r += Dados;
    int soma = 0;
    // Starts at 1 to leave SOH out. Seq 1, Cmd 2 and data "A" give 1 + 2 + 1 + 0 + 65 = 69.
    for (qsizetype i = 1; i < r.size(); ++i)
        soma += quint8(r.at(i));
    r += char(soma % 256);
    return r;
}

QList<QByteArray> TNCRFalsa::Pacotes() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsPacotes;
}

QList<TNCRFalsa::TComando> TNCRFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

void TNCRFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsPacotes.clear();
    fsComandos.clear();
}

QByteArray TNCRFalsa::RespostaAtual()
{
    // Returns before the ordered replies are touched, so an error does not use one up.
    if (fsErros.contains(fsUltimo.Cmd))
        return fsErros.value(fsUltimo.Cmd);
    // Takes one ordered reply per packet, not per ENQ: fsRespondido makes a repeated ENQ bring the
    // same data. When the list runs out, the fixed replies below apply.
    if (!fsRespondido && !fsEmOrdem.value(fsUltimo.Cmd).isEmpty()) {
        fsRespondido = true;
        fsDadosEmOrdem = fsEmOrdem[fsUltimo.Cmd].takeFirst();
    }
    if (fsRespondido)
        return Quadro(fsUltimo.Seq, fsUltimo.Cmd, fsDadosEmOrdem);
    const QByteArray chave = QByteArray::number(fsUltimo.Cmd);
    QByteArray dados = fsRespostas.value(chave);
    if (!fsUltimo.Params.isEmpty()) {
        const QByteArray comParam = chave + '|' + fsUltimo.Params.first().toLatin1();
        if (fsRespostas.contains(comParam))
            dados = fsRespostas.value(comParam);
    }
    return Quadro(fsUltimo.Seq, fsUltimo.Cmd, dados);
}

QList<TEnvioFalso> TNCRFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    while (!fsBuffer.isEmpty()) {
        const char b = fsBuffer.at(0);
        if (b == SYN) {
            fsBuffer.remove(0, 1);
            envios.append({QByteArray(1, SYN) + char(fsSeqSincronismo)});
        } else if (b == ENQ) {
            fsBuffer.remove(0, 1);
            // Scripted ENQ answers go out as they are and leave the reply to the current command
            // unused.
            envios.append({fsRespostasEnq.isEmpty() ? RespostaAtual() : fsRespostasEnq.takeFirst()});
        } else if (b == SOH) {
            if (fsBuffer.size() < 4)
                break;
            // Incoming packets have a one-byte length, unlike the two bytes Quadro writes. The
            // other five are SOH, Seq, Cmd, the length and one byte after the parameters, so a
            // length of 3 makes 8.
            const int tamanho = 5 + quint8(fsBuffer.at(3));
            if (fsBuffer.size() < tamanho)
                break;
            const QByteArray pacote = fsBuffer.left(tamanho);
            fsBuffer.remove(0, tamanho);
            fsPacotes.append(pacote);
            TComando c;
            c.Seq = quint8(pacote.at(1));
            c.Cmd = quint8(pacote.at(2));
            QByteArray bloco = pacote.mid(4, quint8(pacote.at(3)));
            // The last parameter may end in a separator, which would give an extra empty one:
            // "A\B\" must yield just A and B.
            if (bloco.endsWith('\\'))
                bloco.chop(1);
            // Splitting an empty block would give one empty parameter, so a length of zero is kept
            // apart as no parameters.
            if (quint8(pacote.at(3)) > 0)
                for (const QByteArray& p : bloco.split('\\'))
                    c.Params << QString::fromLatin1(p);
            fsComandos.append(c);
            fsUltimo = c;
            // A new packet, even a resend, may take the next ordered reply.
            fsRespondido = false;
            // The packet is already the current one, so an ENQ is answered for it even after
            // another byte or, with a negative entry, none.
            const int ack = fsAcks.isEmpty() ? ACK : fsAcks.takeFirst();
            if (ack >= 0)
                envios.append({QByteArray(1, char(ack))});
        } else
            fsBuffer.remove(0, 1);
    }
    return envios;
}
