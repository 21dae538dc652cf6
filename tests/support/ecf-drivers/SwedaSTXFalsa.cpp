/*
 * Plays both directions of a block protocol with acknowledgements. A frame with a good sum is
 * accepted and looked up, which gives a list of blocks; the first is sent at once and the rest
 * wait as pending. The driver's single bytes between frames then move the answer on or have the
 * current block repeated. That progress lives in members, so an exchange can spread over many
 * calls of the hook, and the mutex guards it together with the scripted replies and the logs.
 */
#include "SwedaSTXFalsa.h"

#include "ComandosFalsos.h"

#include <chrono>
#include <thread>

namespace {
const char STX = 0x02;
const char ETX = 0x03;
const char ACK = 0x06;
const char NAK = 0x15;
const char ESC = 0x1B;

// Pads with zeros on the left, so 7 becomes "0007".
QByteArray Codigo4(int Codigo) { return QByteArray::number(Codigo).rightJustified(4, '0'); }

char Soma(const QByteArray& Bytes)
{
    unsigned s = 0;
    for (char c : Bytes)
        s += quint8(c);
    return char(s & 0xFF);
}

// Runs of four or more equal bytes as the byte, ESC and 31 + the repeats.
QByteArray Comprimido(const QByteArray& Texto)
{
    QByteArray r;
    for (qsizetype i = 0; i < Texto.size();) {
        qsizetype n = 1;
        // The cap keeps the count within a byte: 200 equal bytes give 31 + 199 = 230. A longer run
        // continues as a new one.
        while (i + n < Texto.size() && Texto.at(i + n) == Texto.at(i) && n < 200)
            ++n;
        if (n >= 4 && Texto.at(i) != ESC && Texto.at(i) != ETX) {
            r += Texto.at(i);
            r += ESC;
            // Seven zeros become "0", ESC and the byte 37, for the six repeats.
            r += char(31 + n - 1);
        } else
            r += Texto.mid(i, n);
        i += n;
    }
    return r;
}
}  // namespace

TBlocoSTX TBlocoSTX::Final(int Codigo, const QByteArray& Dados) { return {'+', Codigo4(Codigo) + Dados}; }
TBlocoSTX TBlocoSTX::Erro(int Codigo) { return {'-', Codigo4(Codigo)}; }
TBlocoSTX TBlocoSTX::Evento(int Codigo, const QByteArray& Dados) { return {'!', Codigo4(Codigo) + Dados}; }
TBlocoSTX TBlocoSTX::DadosBloco(const QByteArray& Dados) { return {'>', "0" + Dados}; }

QByteArray TSwedaSTXFalsa::MontaBloco(quint8 Seq, const QByteArray& Tarefa, char Tipo, const QByteArray& Corpo)
{
    // The task is cut or padded to two characters, which keeps the type at position 5 and the body
    // from position 6.
    QByteArray b = STX + QByteArray(1, char(Seq)) + Tarefa.left(2).leftJustified(2, ' ') + Tipo + Corpo + ETX;
    return b + Soma(b);
}

TRespondedorFalso TSwedaSTXFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TSwedaSTXFalsa::Resposta(const QByteArray& Comando, const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Dados;
}

void TSwedaSTXFalsa::Registro(const QByteArray& Nome, const QByteArray& Conteudo)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRegistros[Nome] = Conteudo;
}

void TSwedaSTXFalsa::Blocos(const QByteArray& Comando, const QList<TBlocoSTX>& Lista)
{
    std::lock_guard<std::mutex> t(fsTrava);
    // Each call queues one whole answer, so two calls script the next two matching commands.
    fsBlocos[Comando].append(Lista);
}

void TSwedaSTXFalsa::Status(char Letra1, char Letra2, quint8 Byte1, quint8 Byte2)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsLetra1 = Letra1;
    fsLetra2 = Letra2;
    fsByte1 = Byte1;
    fsByte2 = Byte2;
}

void TSwedaSTXFalsa::Aceite(const QList<int>& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsAceites += Bytes;
}

void TSwedaSTXFalsa::Comprime(bool Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComprime = Valor;
}

QList<QByteArray> TSwedaSTXFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TSwedaSTXFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

void TSwedaSTXFalsa::EsperaConfirmacao() const
{
    // Polls up to 200 times, 5 ms apart, and returns even if no answer came. The lock is released
    // before each sleep so that Recebe can take it and clear the flag.
    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard<std::mutex> t(fsTrava);
            if (!fsEsperaConfirmacao)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QByteArray TSwedaSTXFalsa::Confirmacoes() const
{
    // The wait must come before the lock, because it locks the same non-recursive mutex itself.
    EsperaConfirmacao();
    std::lock_guard<std::mutex> t(fsTrava);
    return fsConfirmacoes;
}

void TSwedaSTXFalsa::LimpaRecebido()
{
    EsperaConfirmacao();
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
    fsConfirmacoes.clear();
}

TEnvioFalso TSwedaSTXFalsa::EnviaAtual(QList<TEnvioFalso>& Envios)
{
    // Built anew on each sending from fsAtual, so a repeat after NAK has the same sequence and
    // body.
    QByteArray bloco = MontaBloco(quint8(fsSeq + fsAtual.SeqDesloca), fsTarefa, fsAtual.Tipo, fsAtual.Corpo);
    if (fsAtual.SomasErradas > 0) {
        --fsAtual.SomasErradas;
        // A XOR with a nonzero value always changes the check byte. With SomasErradas at 2, two
        // sendings go out wrong and the third is right.
        bloco[bloco.size() - 1] = char(bloco.at(bloco.size() - 1) ^ 0x5A);
    }
    fsEsperaConfirmacao = true;
    if (!fsAtual.Antes.isEmpty())
        Envios.append({fsAtual.Antes, 5});
    if (fsAtual.PartidoAntesDaSoma) {
        Envios.append({bloco.left(bloco.size() - 1), 5});
        Envios.append({bloco.right(1), 300});
    } else
        Envios.append({bloco, 5});
    return Envios.last();
}

QList<TEnvioFalso> TSwedaSTXFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    for (;;) {
        // Bytes outside frames answer the block last sent.
        while (!fsBuffer.isEmpty() && fsBuffer.at(0) != STX) {
            const char b = fsBuffer.at(0);
            fsBuffer.remove(0, 1);
            fsConfirmacoes += b;
            // A byte that comes while no block awaits an answer is logged and has no other effect.
            if (!fsEsperaConfirmacao)
                continue;
            // Any byte ends the wait. NAK repeats the block, ACK sends the next pending one if
            // there is one, and other bytes send nothing.
            fsEsperaConfirmacao = false;
            if (b == NAK)
                EnviaAtual(envios);
            else if (b == ACK && !fsPendentes.isEmpty()) {
                fsAtual = fsPendentes.takeFirst();
                EnviaAtual(envios);
            }
        }
        const qsizetype fim = fsBuffer.indexOf(ETX);
        // The sum follows the ETX, so the frame is whole only with one byte more than fim + 1.
        if (fsBuffer.isEmpty() || fim < 0 || fsBuffer.size() < fim + 2)
            break;
        const QByteArray quadro = fsBuffer.left(fim + 2);
        fsBuffer.remove(0, fim + 2);
        fsQuadros.append(quadro);
        // A frame with a bad sum appears in Quadros but not in Comandos.
        if (Soma(quadro.left(quadro.size() - 1)) != quadro.at(quadro.size() - 1)) {
            envios.append({QByteArray(1, NAK)});
            continue;
        }
        const QByteArray cmd = quadro.mid(2, fim - 2);
        fsComandos.append(cmd);
        const int aceite = fsAceites.isEmpty() ? ACK : fsAceites.takeFirst();
        if (aceite >= 0)
            envios.append({QByteArray(1, char(aceite))});
        // With anything but ACK the command stays logged, yet it is not looked up, so it uses up
        // no scripted blocks.
        if (aceite != ACK)
            continue;
        // The blocks of the answer carry the frame's sequence, shifted by SeqDesloca, and the
        // command's first two characters as task.
        fsSeq = quint8(quadro.at(1));
        fsTarefa = cmd.left(2);
        fsPendentes = Atende(cmd);
        // Atende returns at least one block in each of its paths, which takeFirst relies on.
        fsAtual = fsPendentes.takeFirst();
        EnviaAtual(envios);
    }
    return envios;
}

QList<TBlocoSTX> TSwedaSTXFalsa::Atende(const QByteArray& Cmd)
{
    const QByteArray chaveBlocos = MaiorPrefixo(fsBlocos, Cmd);
    if (!chaveBlocos.isEmpty()) {
        QList<QList<TBlocoSTX>>& fila = fsBlocos[chaveBlocos];
        const QList<TBlocoSTX> lista = fila.takeFirst();
        if (fila.isEmpty())
            fsBlocos.remove(chaveBlocos);
        // An empty scripted list is used up too, but the command then gets its usual answer.
        if (!lista.isEmpty())
            return lista;
    }
    if (Cmd.startsWith("07"))
        fsLetra1 = fsLetra2 = 'A';  // the document closed
    // Tested before the Resposta lookup, so a reply set for "34" does not replace the state
    // answer.
    if (Cmd == "34") {
        QByteArray dados;
        dados += fsLetra1;
        dados += fsLetra2;
        dados += char(fsByte1);
        dados += char(fsByte2);
        return {TBlocoSTX::Final(0, dados + "00000")};
    }
    if (Cmd.startsWith("34|")) {
        // A register that was not set answers with empty content.
        const QByteArray conteudo = fsRegistros.value(Cmd.mid(3));
        return {TBlocoSTX::Final(0, fsComprime ? Comprimido(conteudo) : conteudo)};
    }
    const QByteArray chave = MaiorPrefixo(fsRespostas, Cmd);
    return {TBlocoSTX::Final(0, chave.isEmpty() ? QByteArray() : fsRespostas.value(chave))};
}
