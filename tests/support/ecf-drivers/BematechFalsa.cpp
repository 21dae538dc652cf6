/*
 * Plays the printer's end of a framed byte protocol, so that a driver can be exercised without a
 * device. Recebe cuts the incoming bytes into frames, checks their sum and hands the data to
 * Atende, which answers an acknowledge byte followed by data and status, whole or in parts. Tests
 * set registers, replies, status and acknowledge bytes beforehand and read back what arrived. One
 * mutex guards this state; Atende and Partes run under the lock Recebe holds and must not take it
 * again.
 */
#include "BematechFalsa.h"

#include "ComandosFalsos.h"

namespace {
const char STX = 0x02;
const char ETX = 0x03;
const char ESC = 0x1B;
const char FS = 0x1C;
// Held as int, like the queue of Acks, where a negative entry and 0xFF must stay distinct.
const int ACK = 0x06;
const int NAK = 0x15;

// Data bytes of each information register of the printer.
int TamanhoRegistro(int N)
{
    // The length depends on the register alone, whatever a test stored in it; a number not listed
    // answers two bytes.
    switch (N) {
    case 0: return 15;
    case 2: return 33;
    case 3: case 68: return 9;
    case 4: case 5: case 22: case 30: case 66: case 77: case 78: case 79: case 80: case 81: case 82: return 7;
    case 6: case 7: case 27: case 31: case 41: case 54: case 55: case 56: case 67: case 253: return 3;
    case 13: return 186;
    case 17: case 20: case 21: case 28: case 65: case 74: case 75: case 76: case 254: return 1;
    case 23: case 26: case 64: case 72: return 6;
    case 24: case 73: return 18;
    case 25: return 171;
    case 32: return 1925;
    case 33: return 1550;
    case 34: return 600;
    case 40: case 42: case 43: case 44: case 58: return 20;
    case 47: return 60;
    case 48: case 51: return 570;
    case 49: return 620;
    case 50: return 780;
    case 60: return 42;
    case 61: return 6;
    case 62: case 63: return 10;
    default: return 2;
    }
}

// Data bytes of the fixed replies of the other commands that answer data; -1: none.
int TamanhoResposta(const QByteArray& Cmd)
{
    static const QList<QPair<QByteArray, int>> tamanhos = {
        {QByteArray(1, 0x1A), 33}, {QByteArray(1, 0x1B), 219}, {"W", 436}, {"X", 621}, {">7", 308},
        {QByteArray(1, 0x1E), 3},  {QByteArray(1, 0x1D), 7},    {QByteArray(1, 0x17), 1}, {"G", 2},
        {">0", 1}};
    // A one-byte entry must be the whole command, while a longer one such as ">7" matches as a
    // prefix. "G" is the exception: one byte, yet matched with parameters after it.
    for (const auto& [cmd, tamanho] : tamanhos)
        if (Cmd == cmd || (cmd.size() > 1 && Cmd.startsWith(cmd)) || (cmd == "G" && Cmd.startsWith('G')))
            return tamanho;
    return -1;
}

QByteArray Ajusta(const QByteArray& Bytes, int Tamanho)
{
    // Padding with zeros lets a register that no test set still answer its full length.
    return Bytes.size() >= Tamanho ? Bytes.left(Tamanho) : Bytes + QByteArray(Tamanho - Bytes.size(), '\0');
}
}  // namespace

TRespondedorFalso TBematechFalsa::Respondedor()
{
    // The function keeps a pointer to this object, which must outlive its use.
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TBematechFalsa::AceitaFS(bool Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsAceitaFS = Valor;
}

void TBematechFalsa::Acks(const QList<int>& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // One entry is used up by each frame with a good sum; once the list is empty the answer is ACK
    // again.
    fsAcks = Bytes;
}

void TBematechFalsa::EmPartes(int Tamanho, int IntervaloMs)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsTamanhoParte = Tamanho;
    fsIntervaloParte = IntervaloMs;
}

void TBematechFalsa::Registro(int Numero, const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRegistros[Numero] = Bytes;
}

QByteArray TBematechFalsa::BCD(const QString& Digitos)
{
    // An odd count gets a leading zero, so "123" becomes the bytes 0x01 0x23. The text must hold
    // decimal digits, as no check is made.
    QString d = Digitos;
    if (d.size() % 2)
        d.prepend(u'0');
    QByteArray r;
    for (qsizetype i = 0; i < d.size(); i += 2)
        r += char(((d.at(i).unicode() - '0') << 4) | (d.at(i + 1).unicode() - '0'));
    return r;
}

void TBematechFalsa::RegistroBCD(int Numero, const QString& Digitos) { Registro(Numero, BCD(Digitos)); }

void TBematechFalsa::Resposta(const QByteArray& Comando, const QByteArray& Dados, bool Variavel)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = {Dados, Variavel};
}

void TBematechFalsa::Status(int ST1, int ST2, int ST3)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsStatus = {ST1, ST2, ST3};
}

void TBematechFalsa::StatusDe(const QByteArray& Comando, int ST1, int ST2, int ST3)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsStatusDe[Comando] = {ST1, ST2, ST3};
}

QList<QByteArray> TBematechFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QByteArray TBematechFalsa::Ultimo(const QByteArray& Inicio) const
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Searches from the newest back and leaves out the prefix byte, both in the comparison and in
    // the result.
    for (qsizetype i = fsComandos.size() - 1; i >= 0; --i)
        if (fsComandos.at(i).mid(1).startsWith(Inicio))
            return fsComandos.at(i).mid(1);
    return QByteArray();
}

QList<QByteArray> TBematechFalsa::Campos(const QByteArray& Comando, const QList<int>& Larguras)
{
    QList<QByteArray> campos;
    qsizetype pos = 0;
    for (int largura : Larguras) {
        // A negative width reads up to the next zero byte and skips it; without one the field runs
        // to the end. Widths {1, -1, 2} cut "Abc", a zero byte and "12" into "A", "bc" and "12".
        if (largura < 0) {
            qsizetype fim = Comando.indexOf('\0', pos);
            if (fim < 0)
                fim = Comando.size();
            campos.append(Comando.mid(pos, fim - pos));
            pos = fim + 1;
        } else {
            campos.append(Comando.mid(pos, largura));
            pos += largura;
        }
    }
    // Bytes beyond the given widths come as one extra field, so a test can notice them.
    if (pos < Comando.size())
        campos.append(Comando.mid(pos));
    return campos;
}

QList<QByteArray> TBematechFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TBematechFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    // The settings and an incomplete frame in fsBuffer are kept.
    fsComandos.clear();
    fsQuadros.clear();
}

QList<TEnvioFalso> TBematechFalsa::Recebe(const QByteArray& Chegou)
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
        if (fsBuffer.size() < 3)
            break;
        const int l = quint8(fsBuffer.at(1)) + 256 * quint8(fsBuffer.at(2));
        // An incomplete frame waits in the buffer for the next call.
        if (fsBuffer.size() < 3 + l)
            break;
        const QByteArray quadro = fsBuffer.left(3 + l);
        fsBuffer.remove(0, 3 + l);
        fsQuadros.append(quadro);
        const QByteArray d = quadro.mid(3, l - 2);
        quint32 soma = 0;
        for (char c : d)
            soma += quint8(c);
        // The length counts the data and the two bytes of the sum, low byte first. Data 1B 47 adds
        // up to 62 hex, so the frame is 02 04 00 1B 47 62 00.
        const int s = quint8(quadro.at(3 + l - 2)) + 256 * quint8(quadro.at(3 + l - 1));
        if (d.isEmpty() || int(soma % 65536) != s) {
            // A refused frame appears in Quadros but not in Comandos, and takes no entry from
            // Acks.
            envios.append({QByteArray(1, char(NAK))});
            continue;
        }
        // Noted before the acknowledge is chosen, so a command answered with NAK or with silence
        // is listed too.
        fsComandos.append(d);
        envios += Atende(d);
    }
    return envios;
}

QList<TEnvioFalso> TBematechFalsa::Atende(const QByteArray& D)
{
    const bool fs = D.at(0) == FS;
    int ack = fsAcks.isEmpty() ? ACK : fsAcks.takeFirst();
    // Overrides the entry just taken from the queue, even one that asked for silence.
    if (fs && !fsAceitaFS)
        ack = NAK;
    if (ack < 0)
        return {};
    // 0xFF goes on to the data like ACK; another value is sent alone.
    if (ack != ACK && ack != 0xFF)
        return {{QByteArray(1, char(ack))}};
    if (D.at(0) != ESC && !fs)
        return {{QByteArray(1, char(ACK))}};

    // The one command that is the prefix byte alone: ESC, the block of partial totalisers.
    const QByteArray cmd = D.size() == 1 ? D : D.mid(1);
    QByteArray dados;
    bool variavel = false;
    if (cmd.size() == 2 && cmd.at(0) == '#') {
        const int n = quint8(cmd.at(1));
        dados = Ajusta(fsRegistros.value(n), TamanhoRegistro(n));
    } else {
        if (const TResposta* r = ProcuraPrefixo(fsRespostas, cmd)) {
            dados = r->Dados;
            variavel = r->Variavel;
        }
        const int tamanho = TamanhoResposta(cmd);
        // A variable reply goes out as the test gave it, without padding or cutting.
        if (!variavel && tamanho >= 0)
            dados = Ajusta(dados, tamanho);
    }
    const TStatus* proprio = ProcuraPrefixo(fsStatusDe, cmd);
    const TStatus st = proprio ? *proprio : fsStatus;
    QByteArray status;
    status += char(st.ST1);
    status += char(st.ST2);
    // FS commands get a third status of two bytes, low byte first: 300 goes as 2C 01.
    if (fs) {
        status += char(st.ST3 % 256);
        status += char(st.ST3 / 256);
    }
    // A fixed reply has its status at the end; a variable one has it in front and closes with ETX,
    // which marks where the data stops.
    const QByteArray resposta = variavel ? status + dados + ETX : dados + status;
    return QList<TEnvioFalso>{{QByteArray(1, char(ack))}} + Partes(resposta);
}

QList<TEnvioFalso> TBematechFalsa::Partes(const QByteArray& Bytes) const
{
    if (fsTamanhoParte <= 0)
        return {{Bytes}};
    QList<TEnvioFalso> r;
    // With parts of 4 bytes and an interval of 50, ten bytes go as 4, 4 and 2 with the values 0,
    // 50 and 100.
    for (qsizetype i = 0, k = 0; i < Bytes.size(); i += fsTamanhoParte, ++k)
        r.append({Bytes.mid(i, fsTamanhoParte), int(k) * fsIntervaloParte});
    return r;
}
