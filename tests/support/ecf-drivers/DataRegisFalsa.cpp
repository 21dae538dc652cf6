/*
 * Answers length-prefixed command frames with blocks of data, sending the first block at once and
 * holding the others until the driver asks with an EOT. Recebe cuts frames from a buffer that
 * survives between calls, records them, and chooses among one-time raw bytes, status data, set
 * data and a lone ACK. Blocos wraps the chosen data, and fsPendentes carries what is left of a
 * reply from one call to the next.
 */
#include "DataRegisFalsa.h"

#include "ComandosFalsos.h"

namespace {
const char EOT = 0x04;
const char CR = 0x0D;
const char SUB = 0x1A;
const char INICIO = char(0xFE);
}  // namespace

TRespondedorFalso TDataRegisFalsa::Respondedor()
{
    // The hook keeps a plain pointer to this object, so the printer must outlive the device that
    // calls it.
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TDataRegisFalsa::Resposta(const QByteArray& Comando, const QByteArray& Dados)
{
    RespostaBlocos(Comando, {Dados});
}

void TDataRegisFalsa::RespostaBlocos(const QByteArray& Comando, const QList<QByteArray>& Blocos)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Blocos;
}

void TDataRegisFalsa::RespostaBruta(const QByteArray& Comando, const QByteArray& Bytes)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBrutas[Comando] = Bytes;
}

void TDataRegisFalsa::Status(const QByteArray& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsStatus = Dados;
}

void TDataRegisFalsa::StatusUmaVez(const QList<QByteArray>& Dados)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsStatusUmaVez += Dados;
}

QList<QByteArray> TDataRegisFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

QList<QByteArray> TDataRegisFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

int TDataRegisFalsa::EOTs() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsEOTs;
}

void TDataRegisFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsComandos.clear();
    fsQuadros.clear();
    fsEOTs = 0;
}

QList<QByteArray> TDataRegisFalsa::Blocos(char Sequencia, char Letra, const QList<QByteArray>& Dados) const
{
    QList<QByteArray> r;
    for (qsizetype i = 0; i < Dados.size(); ++i) {
        quint8 soma = 0;
        for (char c : Dados.at(i))
            soma = quint8(soma + quint8(c));
        // The check byte is never read; it only must not look like an end or a start.
        char chk = char(soma);
        // The data "ZZY" sums to 269, which is 0Dh in one byte, the same as CR, so 0 goes out
        // instead.
        if (chk == CR || chk == SUB || chk == INICIO)
            chk = 0;
        QByteArray b = QByteArray(1, INICIO) + Sequencia + '\0' + Letra + Dados.at(i) + chk;
        if (i == Dados.size() - 1)
            b += SUB;
        r.append(b + CR);
    }
    return r;
}

QList<TEnvioFalso> TDataRegisFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    while (!fsBuffer.isEmpty()) {
        if (fsBuffer.at(0) != INICIO) {
            // Each EOT releases one block. Other stray bytes are dropped, so reading picks up
            // again at the next FEh.
            if (fsBuffer.at(0) == EOT) {
                ++fsEOTs;
                if (!fsPendentes.isEmpty())
                    envios.append({fsPendentes.takeFirst()});
            }
            fsBuffer.remove(0, 1);
            continue;
        }
        if (fsBuffer.size() < 4)
            break;
        // Four header bytes, the parameters and the sum: a length byte of 2 makes 7 bytes. The sum
        // is not compared.
        const int tamanho = 4 + quint8(fsBuffer.at(3)) + 1;
        if (fsBuffer.size() < tamanho)
            break;
        const QByteArray quadro = fsBuffer.left(tamanho);
        fsBuffer.remove(0, tamanho);
        const QByteArray cmd = quadro.mid(2, 1) + quadro.mid(4, tamanho - 5);
        fsQuadros.append(quadro);
        fsComandos.append(cmd);
        // A new command abandons the unsent blocks of the previous reply, so a later EOT cannot
        // fetch them.
        fsPendentes.clear();

        const QByteArray bruta = MaiorPrefixo(fsBrutas, cmd);
        if (!bruta.isEmpty()) {
            // take removes the entry, so the next such command gets its usual reply. Raw bytes
            // also win over the status, leaving StatusUmaVez untouched.
            envios.append({fsBrutas.take(bruta)});
            continue;
        }
        QList<QByteArray> dados;
        if (cmd == "R")
            dados = {fsStatusUmaVez.isEmpty() ? fsStatus : fsStatusUmaVez.takeFirst()};
        else if (const QList<QByteArray>* r = ProcuraPrefixo(fsRespostas, cmd))
            dados = *r;
        // Only an empty list of blocks leads to the ACK; one block with empty data is still sent
        // as a block.
        if (dados.isEmpty()) {
            envios.append({QByteArray("\x06\r")});
            continue;
        }
        QList<QByteArray> blocos = Blocos(quadro.at(1), quadro.at(2), dados);
        envios.append({'\x08' + blocos.takeFirst()});
        fsPendentes = blocos;
    }
    return envios;
}
