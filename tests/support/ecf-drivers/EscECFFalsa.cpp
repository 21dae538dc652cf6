/*
 * Plays the printer's side of the ESC/ECF serial protocol from replies scripted by a test. Recebe
 * gathers incoming bytes and passes complete frames to Atende, which picks a reply through
 * RespostaDe and splits it into blocks; Status then hands those blocks out, one for each ENQ. The
 * blocks exist once a frame has been acknowledged, so the frame comes before its ENQ. Recebe holds
 * fsTrava for a whole delivery, so Atende, Status and RespostaDe take no lock themselves.
 */
#include "EscECFFalsa.h"

#include "ComandosFalsos.h"

#include <algorithm>

namespace {
const char SOH = 0x01;
const char ENQ = 0x05;
const char ACK = 0x06;
const char DC1 = 0x11;
const char NAK = 0x15;
const char SYN = 0x16;

quint8 Soma(const QByteArray& Bytes)
{
    quint32 s = 0;
    // char may be signed, so each byte goes through quint8: 0xFF must add 255, not -1. FF and 02
    // then give 257 % 256 = 1.
    for (char c : Bytes)
        s += quint8(c);
    return quint8(s % 256);
}

// A status block is six bare bytes, with no SOH, length or sum around them.
QByteArray StatusBloco(char Primeiro, quint8 CAT, quint8 Motivo)
{
    return QByteArray(1, Primeiro) + char(CAT) + char(Motivo) + QByteArray(3, '\0');
}
}  // namespace

TEscECFFalsa::TEscECFFalsa() { Identificacao("FABRICANTE"); }

TRespondedorFalso TEscECFFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TEscECFFalsa::Responde(const QByteArray& Comando, const TResposta& Resposta)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Resposta;
}

// Takes no lock here because the other overload does; std::mutex is not recursive, so locking in
// both would deadlock. Erro and Identificacao rely on it in the same way.
void TEscECFFalsa::Responde(const QByteArray& Comando, const QList<QByteArray>& Campos)
{
    TResposta r;
    r.Campos = Campos;
    Responde(Comando, r);
}

void TEscECFFalsa::Erro(const QByteArray& Comando, quint8 CAT, quint8 Motivo, quint8 SPR, quint8 Fabricante)
{
    TResposta r;
    r.CAT = CAT;
    r.Motivo = Motivo;
    r.SPR = SPR;
    r.Fabricante = Fabricante;
    Responde(Comando, r);
}

void TEscECFFalsa::Enfileira(const QByteArray& Comando, const QList<TResposta>& Respostas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Added behind replies still waiting for the same key, so several calls play in call order.
    fsFilas[Comando] += Respostas;
}

void TEscECFFalsa::Identificacao(const QByteArray& Marca, const QByteArray& Modelo, const QByteArray& NumECF,
                                 const QByteArray& Versao, const QByteArray& DecPreco, const QByteArray& DecQtd)
{
    // Positions without a parameter keep the filler "X", so the register still has its full 20
    // fields.
    QList<QByteArray> c(20, QByteArray("X"));
    c[0] = Marca;
    c[1] = Modelo;
    c[4] = NumECF;
    c[11] = DecPreco;
    c[12] = DecQtd;
    c[13] = Versao;
    c[19] = "01.00";
    Responde("26|15|0|", c);
}

void TEscECFFalsa::SequenciaSYN(quint8 Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSeqSYN = Valor;
}

void TEscECFFalsa::ProximaDC1AntesDoACK()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsDC1AntesDoACK = true;
}

void TEscECFFalsa::ProximasSequenciaErrada(int Vezes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSequenciaErrada = Vezes;
}

QList<QByteArray> TEscECFFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TEscECFFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

QList<QByteArray> TEscECFFalsa::Eventos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsEventos;
}

int TEscECFFalsa::DC1Enviados() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsDC1Enviados;
}

// Clears the record only: scripted replies, half-received bytes and the blocks being fetched stay
// as they are.
void TEscECFFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
    fsEventos.clear();
    fsDC1Enviados = 0;
}

QByteArray TEscECFFalsa::Bloco(quint8 Seq, quint8 Cmd, quint8 CAT, const QByteArray& RET, const QByteArray& BRS)
{
    QByteArray d;
    d += char(Seq);
    d += char(Cmd);
    d += char(0);
    d += char(CAT);
    // RET takes exactly four bytes, cut or padded with zeros, so the length that follows keeps its
    // place.
    d += RET.left(4).leftJustified(4, '\0');
    // Low byte first: 300 bytes of BRS go as 2C 01.
    d += char(BRS.size() & 0xFF);
    d += char((BRS.size() >> 8) & 0xFF);
    d += BRS;
    // The sum covers everything from Seq to the end of BRS and leaves SOH out, as Atende expects
    // of incoming frames.
    return SOH + d + char(Soma(d));
}

TEscECFFalsa::TResposta TEscECFFalsa::RespostaDe(const QByteArray& Comando)
{
    // A used-up queue must go before the search: its key would still match, hide the fixed reply
    // and leave takeFirst with an empty list.
    for (auto it = fsFilas.begin(); it != fsFilas.end();)
        it = it.value().isEmpty() ? fsFilas.erase(it) : std::next(it);
    QByteArray chave;
    if (ProcuraPrefixo(fsFilas, Comando, &chave))
        return fsFilas[chave].takeFirst();
    if (const TResposta* r = ProcuraPrefixo(fsRespostas, Comando))
        return *r;
    return TResposta();
}

QList<TEnvioFalso> TEscECFFalsa::Atende(const QByteArray& Quadro)
{
    // Recorded before the checks, so frames refused with NAK or answered with DC1 are listed too.
    fsQuadros.append(Quadro);
    const quint8 cmd = quint8(Quadro.at(2));
    // The seven bytes left out are the six of the header and the final sum.
    const QByteArray area = Quadro.mid(6, Quadro.size() - 7);
    const QByteArray texto = QByteArray::number(cmd) + '|' + area;
    fsComandos.append(texto);
    fsEventos.append(texto);
    if (Soma(Quadro.mid(1, Quadro.size() - 2)) != quint8(Quadro.back()))
        return {{StatusBloco(NAK, 15, 2)}};
    // Leaves before the frame becomes the current one, so the reply is not used up and a resend
    // gets it. This DC1 is not counted in fsDC1Enviados.
    if (fsDC1AntesDoACK) {
        fsDC1AntesDoACK = false;
        return {{StatusBloco(DC1, 0, 0)}};
    }
    fsSeq = quint8(Quadro.at(1));
    fsCmd = cmd;
    fsAtual = RespostaDe(texto);
    fsOcupado = fsAtual.Ocupado;
    fsBlocos.clear();
    const int n = std::max(1, fsAtual.Blocos);
    // Rounded up so that no field is left over: 5 fields in 2 blocks give (5 + 1) / 2 = 3, hence
    // blocks of 3 and 2. With 4 fields in 3 blocks the last one is empty but is still sent as the
    // last.
    const qsizetype porBloco = (fsAtual.Campos.size() + n - 1) / n;
    for (int b = 0; b < n; ++b) {
        QByteArray brs;
        for (qsizetype i = b * porBloco; i < std::min(fsAtual.Campos.size(), (b + 1) * porBloco); ++i)
            brs += fsAtual.Campos.at(i) + '|';
        fsBlocos.append(brs);
    }
    return {{QByteArray(1, ACK)}};
}

QList<TEnvioFalso> TEscECFFalsa::Status(int Numero)
{
    fsEventos.append("ENQ " + QByteArray::number(Numero));
    // Counts down one per ENQ: with Ocupado 2, two requests get DC1 and the third gets its block.
    if (fsOcupado > 0) {
        --fsOcupado;
        ++fsDC1Enviados;
        return {{StatusBloco(DC1, 0, 0)}};
    }
    // A number past the end gets the last block: with two blocks, ENQ 5 brings block 1.
    const int i = std::clamp(Numero, 0, int(fsBlocos.size()) - 1);
    const bool ultimo = i == fsBlocos.size() - 1;
    QByteArray ret;
    // On an error RET carries the reason and SPR instead of the last-block mark, and the block
    // goes without BRS.
    if (fsAtual.CAT != 0)
        ret = QByteArray() + char(fsAtual.Motivo) + char(0) + char(fsAtual.SPR) + char(fsAtual.Fabricante);
    else
        ret = QByteArray() + char(ultimo ? 1 : 0) + char(0) + char(0) + char(fsAtual.Fabricante);
    quint8 seq = fsSeq;
    // Used up only when a block is sent, not by a busy answer. The cast makes 255 wrap to 0.
    if (fsSequenciaErrada > 0) {
        --fsSequenciaErrada;
        seq = quint8(fsSeq + 1);
    }
    return {{Bloco(seq, fsCmd, fsAtual.CAT, ret, fsAtual.CAT != 0 ? QByteArray() : fsBlocos.at(i))}};
}

QList<TEnvioFalso> TEscECFFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // A delivery may end in the middle of a request; the rest stays here for the next call. Bytes
    // that start no known request are dropped one by one until one does.
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    while (!fsBuffer.isEmpty()) {
        const char b = fsBuffer.at(0);
        if (b == SYN) {
            fsBuffer.remove(0, 1);
            fsEventos.append("SYN");
            envios.append({QByteArray(1, SYN) + char(fsSeqSYN)});
        } else if (b == ENQ) {
            // ENQ is followed by the block number, so both bytes must have arrived.
            if (fsBuffer.size() < 2)
                break;
            const int n = quint8(fsBuffer.at(1));
            fsBuffer.remove(0, 2);
            envios += Status(n);
        } else if (b == SOH) {
            if (fsBuffer.size() < 6)
                break;
            // The length is readable once six bytes are in. 2C 01 gives 44 + 256 = 300, and the
            // frame is then 307 bytes with header and sum.
            const int len = quint8(fsBuffer.at(4)) + 256 * quint8(fsBuffer.at(5));
            if (fsBuffer.size() < 7 + len)
                break;
            const QByteArray quadro = fsBuffer.left(7 + len);
            fsBuffer.remove(0, 7 + len);
            envios += Atende(quadro);
        } else
            fsBuffer.remove(0, 1);
    }
    return envios;
}
