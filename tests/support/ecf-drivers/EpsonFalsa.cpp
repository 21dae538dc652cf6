/*
 * Simulates the printer's end of a framed, checksummed protocol with escaped fields. Recebe
 * gathers bytes, separates ACK and NAK from whole frames, and passes each frame to Atende, which
 * validates it, turns it into a command text, looks up the reply with RespostaDe and has Quadro
 * build the frame. One-shot flags bend the next reply; two of them leave the correct frame in
 * fsAposACK or fsAposNAK, and Recebe sends it when the driver's ACK or NAK arrives. One mutex
 * covers this state, and the private methods run with it held.
 */
#include "EpsonFalsa.h"

#include "ZIVoECFEpson.h"

namespace {
const char STX = 0x02;
const char ETX = 0x03;
const char ESC = 0x1B;
const char FS = 0x1C;

QByteArray Palavra(int Valor)
{
    QByteArray r;
    r += char((Valor >> 8) & 0xFF);
    r += char(Valor & 0xFF);
    return r;
}

// Fields split at every FS that is not escaped, each unescaped.
QList<QByteArray> Campos(const QByteArray& Dados)
{
    QList<QByteArray> r;
    QByteArray campo;
    for (qsizetype i = 0; i < Dados.size(); ++i) {
        // The escape pair is copied whole, so an escaped FS does not split the field and the
        // unescaping below still sees both bytes.
        if (Dados.at(i) == ESC && i + 1 < Dados.size()) {
            campo += Dados.mid(i, 2);
            ++i;
        } else if (Dados.at(i) == FS) {
            r.append(RemoverEscapeEpson(campo));
            campo.clear();
        } else
            campo += Dados.at(i);
    }
    r.append(RemoverEscapeEpson(campo));
    return r;
}
}  // namespace

TRespondedorFalso TEpsonFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TEpsonFalsa::Responde(const QByteArray& Comando, const TResposta& Resposta)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Resposta;
}

void TEpsonFalsa::Responde(const QByteArray& Comando, const QList<QByteArray>& Campos)
{
    // No lock is taken here: the overload called below locks fsTrava, and a std::mutex cannot be
    // locked twice by one thread.
    TResposta r;
    r.Campos = Campos;
    Responde(Comando, r);
}

void TEpsonFalsa::Erro(const QByteArray& Comando, const QByteArray& Retorno)
{
    TResposta r;
    r.Retorno = Retorno;
    Responde(Comando, r);
}

void TEpsonFalsa::Enfileira(const QByteArray& Comando, const QList<TResposta>& Respostas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Adds to what is already queued, while Responde replaces the fixed reply.
    fsFilas[Comando] += Respostas;
}

void TEpsonFalsa::ProximaSemACK()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSemACK = true;
}

void TEpsonFalsa::ProximaComVivo()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsVivo = true;
}

void TEpsonFalsa::ProximaSequenciaVelha()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsVelha = true;
}

void TEpsonFalsa::ProximaSomaErrada(bool Minusculas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsSomaErrada = Minusculas ? 2 : 1;
}

void TEpsonFalsa::ProximaNAK()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsNAK = true;
}

void TEpsonFalsa::SomenteVelocidade(std::function<int()> Velocidade, int Baud)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsVelocidade = std::move(Velocidade);
    fsBaud = Baud;
}

QList<QByteArray> TEpsonFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TEpsonFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

int TEpsonFalsa::Acks() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsAcks;
}

int TEpsonFalsa::Naks() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsNaks;
}

void TEpsonFalsa::LimpaRecebido()
{
    // Only the records are cleared; set replies, one-shot flags and frames waiting for an ACK or
    // NAK stay.
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
    fsAcks = 0;
    fsNaks = 0;
}

QByteArray TEpsonFalsa::Quadro(quint8 Seq, const TResposta& Resposta, bool SomaMinuscula)
{
    QByteArray f;
    f += STX;
    f += char(Seq);
    f += EscaparEpson(Palavra(Resposta.StatusPrinter));
    f += FS;
    f += EscaparEpson(Palavra(Resposta.StatusFiscal));
    f += FS;
    QByteArray resto;
    resto += FS;
    resto += EscaparEpson(QByteArray::fromHex(Resposta.Retorno));
    if (!Resposta.Campos.isEmpty()) {
        resto += FS;  // the empty field before the data
        for (const QByteArray& c : Resposta.Campos)
            resto += FS + EscaparEpson(c);
    }
    resto += ETX;
    // The third field is not read: in lower case it is chosen so that the sum holds a letter.
    for (int livre = 0; livre < 16; ++livre) {
        const QByteArray quadro = f + QByteArray(1, '\0') + char(livre) + resto;
        const QByteArray soma = ChecksumEpson(quadro);
        // A normal reply leaves on the first pass, with livre at 0. The lower-case one needs a
        // letter in its sum, since digits alone look the same in both cases.
        if (!SomaMinuscula)
            return quadro + soma;
        if (soma.toLower() != soma)
            return quadro + soma.toLower();
    }
    return QByteArray();
}

TEpsonFalsa::TResposta TEpsonFalsa::RespostaDe(const QByteArray& Comando)
{
    auto casa = [&](const QByteArray& Chave) {
        // The "|" test keeps keys to whole fields: "0902/0001" matches "0902/0001|5" but not
        // "0902/00015". at() stays in range because a text that starts with the key without
        // equalling it is longer.
        return Comando == Chave || (Comando.startsWith(Chave) && Comando.at(Chave.size()) == '|');
    };
    auto procura = [&](const auto& Mapa, QByteArray& Achada) {
        qsizetype maior = -1;
        for (auto it = Mapa.cbegin(); it != Mapa.cend(); ++it)
            if (casa(it.key()) && it.key().size() > maior) {
                maior = it.key().size();
                Achada = it.key();
            }
        return maior >= 0;
    };
    QByteArray chave;
    // Used-up queues go first; otherwise the longest match could be an empty list, on which
    // takeFirst is not allowed. Any matching queue wins over a fixed reply, even one with a longer
    // key.
    for (auto it = fsFilas.begin(); it != fsFilas.end();)
        it = it.value().isEmpty() ? fsFilas.erase(it) : std::next(it);
    if (procura(fsFilas, chave))
        return fsFilas[chave].takeFirst();
    if (procura(fsRespostas, chave))
        return fsRespostas.value(chave);
    return TResposta();
}

QList<TEnvioFalso> TEpsonFalsa::Atende(const QByteArray& Quadro)
{
    fsQuadros.append(Quadro);
    // The frame is already in Quadros, but not in Comandos, when the speed is wrong. Velocidade
    // runs with fsTrava held, so it must not call this printer's public methods.
    if (fsVelocidade && fsVelocidade() != fsBaud)
        return {};
    if (ChecksumEpson(Quadro.left(Quadro.size() - 4)) != Quadro.right(4))
        return {{QByteArray(1, 0x15)}};
    const quint8 seq = quint8(Quadro.at(1));
    // The 7 bytes left out are STX, the sequence, ETX and the 4 check digits. Fields 09 05, 00 01
    // and "5" become the text "0905/0001|5".
    const QList<QByteArray> campos = Campos(Quadro.mid(2, Quadro.size() - 7));
    QByteArray texto = campos.value(0).toHex().toUpper() + '/' + campos.value(1).toHex().toUpper();
    for (int i = 2; i < campos.size(); ++i)
        texto += '|' + campos.at(i);
    fsComandos.append(texto);
    // The command is recorded, but no queued reply is used up and the other one-shot flags wait
    // for the next frame.
    if (fsNAK) {
        fsNAK = false;
        return {{QByteArray(1, 0x15)}};
    }

    const TResposta resposta = RespostaDe(texto);
    QByteArray envio = fsSemACK ? QByteArray() : QByteArray(1, 0x06);
    fsSemACK = false;
    if (fsVivo) {
        // The literal is split so that the digits are not read as part of the \x03 escape.
        envio += QByteArray("\x02\x80\x03" "0085");
        fsVivo = false;
    }
    const QByteArray certo = TEpsonFalsa::Quadro(seq, resposta);
    if (fsVelha) {
        fsVelha = false;
        // Sequence 130 gets a stale 129, and 129 gets 255, so the stale number is never 80h, the
        // one used by the short frame above. If a wrong sum is also pending, it waits for the next
        // command.
        envio += TEpsonFalsa::Quadro(quint8(seq == 129 ? 255 : seq - 1), resposta);
        fsAposACK.append(certo);
    } else if (fsSomaErrada) {
        QByteArray errado = TEpsonFalsa::Quadro(seq, resposta, fsSomaErrada == 2);
        // Changing the last digit to one it does not hold guarantees a mismatch.
        if (fsSomaErrada == 1)
            errado[errado.size() - 1] = errado.at(errado.size() - 1) == '0' ? '1' : '0';
        fsSomaErrada = 0;
        envio += errado;
        fsAposNAK = certo;
    } else
        envio += certo;
    // ACK and frame go out as one send, so the delay holds back both.
    return {{envio, resposta.AtrasoMs}};
}

QList<TEnvioFalso> TEpsonFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    while (!fsBuffer.isEmpty()) {
        const char c = fsBuffer.at(0);
        if (c == 0x06) {
            fsBuffer.remove(0, 1);
            ++fsAcks;
            if (!fsAposACK.isEmpty())
                envios.append({fsAposACK.takeFirst()});
        } else if (c == 0x15) {
            fsBuffer.remove(0, 1);
            ++fsNaks;
            if (!fsAposNAK.isEmpty()) {
                envios.append({fsAposNAK});
                fsAposNAK.clear();
            }
        } else if (c == STX) {
            qsizetype fim = -1;
            // Starts after STX and the sequence byte; skipping the byte after each ESC keeps an
            // escaped ETX from ending the frame.
            for (qsizetype i = 2; i < fsBuffer.size(); ++i) {
                if (fsBuffer.at(i) == ESC)
                    ++i;
                else if (fsBuffer.at(i) == ETX) {
                    fim = i;
                    break;
                }
            }
            // ETX is followed by 4 check digits: with ETX at index 10 the frame takes 15 bytes.
            // Until they are all here, the buffer is kept for the next call.
            if (fim < 0 || fsBuffer.size() < fim + 5)
                break;
            const QByteArray quadro = fsBuffer.left(fim + 5);
            fsBuffer.remove(0, fim + 5);
            envios += Atende(quadro);
        } else
            fsBuffer.remove(0, 1);
    }
    return envios;
}
