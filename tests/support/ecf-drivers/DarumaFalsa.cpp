/*
 * Plays the printer's side of a serial conversation: bytes arrive in any pieces, are gathered in a
 * buffer, cut into frames and recorded, and each frame is answered or met with silence. Recebe
 * does the cutting and calls Atende, which picks the reply from the queues, the fixed replies, the
 * registers or a default, in that order. One mutex guards the settings and the records, and the
 * private methods run with it already held.
 */
#include "DarumaFalsa.h"

#include "ComandosFalsos.h"
#include "RelogioTeste.h"

#include <chrono>

namespace {
const char CR = 0x0D;
const char ESC = 0x1B;
const char FS = 0x1C;
const char GS = 0x1D;

}  // namespace

TDarumaFalsa::~TDarumaFalsa()
{
    // Destroying a std::thread that is still joinable ends the process, so the destructor waits
    // for each pending clock jump, at most about 300 ms.
    for (std::thread& t : fsRelogio)
        t.join();
}

TRespondedorFalso TDarumaFalsa::Respondedor()
{
    return [this](const QByteArray& Chegou) { return Recebe(Chegou); };
}

void TDarumaFalsa::Dialeto(TDialetoDaruma Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsDialeto = Valor;
}

void TDarumaFalsa::Registro(int Numero, const QByteArray& Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRegistros[Numero] = Valor;
}

void TDarumaFalsa::Resposta(const QByteArray& Comando, const QByteArray& Resposta)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsRespostas[Comando] = Resposta;
}

void TDarumaFalsa::Respostas(const QByteArray& Comando, const QList<QByteArray>& Respostas)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsFilas[Comando] = Respostas;
}

void TDarumaFalsa::Mudo(bool Valor)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsMudo = Valor;
}

QList<QByteArray> TDarumaFalsa::Quadros() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsQuadros;
}

QList<QByteArray> TDarumaFalsa::Comandos() const
{
    std::lock_guard<std::mutex> t(fsTrava);
    return fsComandos;
}

void TDarumaFalsa::LimpaRecebido()
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsQuadros.clear();
    fsComandos.clear();
}

QList<TEnvioFalso> TDarumaFalsa::Silencio()
{
    // The caller holds fsTrava; the thread touches only the test clock and needs no lock. The real
    // 300 ms pass before the clock jumps.
    fsRelogio.emplace_back([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RelogioTeste().Avanca(60000);
    });
    return {};
}

QList<TEnvioFalso> TDarumaFalsa::Recebe(const QByteArray& Chegou)
{
    std::lock_guard<std::mutex> t(fsTrava);
    fsBuffer += Chegou;
    QList<TEnvioFalso> envios;
    while (!fsBuffer.isEmpty()) {
        qsizetype fim = -1, tamanhoCmd = 0;
        const char p = fsBuffer.at(0);
        if (p == FS) {
            char x = 0;
            // The frame has no length: it ends where a byte equals the XOR of those before it. For
            // 1C 46 5A, 1C xor 46 is 5A, so the command is 2 bytes and the frame 3.
            for (qsizetype k = 0; k + 1 < fsBuffer.size(); ++k) {
                x ^= fsBuffer.at(k);
                if (fsBuffer.at(k + 1) != x)
                    continue;
                const bool nul = x == ESC || x == FS || x == GS;
                // Without its NUL this is either not the check byte or a frame still arriving, so
                // the scan goes on.
                if (nul && (k + 2 >= fsBuffer.size() || fsBuffer.at(k + 2) != '\0'))
                    continue;
                tamanhoCmd = k + 1;
                fim = k + 2 + (nul ? 1 : 0);
                break;
            }
        } else if (p == GS && fsBuffer.size() >= 2 && fsBuffer.at(1) == 0x06) {
            if (fsBuffer.size() >= 3) {
                tamanhoCmd = 2;
                fim = 3;
            }
        } else {
            const qsizetype cr = fsBuffer.indexOf(CR);
            if (cr >= 0) {
                tamanhoCmd = cr;
                fim = cr + 1;
            }
        }
        // An incomplete frame stays in the buffer until more bytes come.
        if (fim < 0)
            break;
        const QByteArray quadro = fsBuffer.left(fim);
        const QByteArray cmd = fsBuffer.left(tamanhoCmd);
        fsBuffer.remove(0, fim);
        fsQuadros.append(quadro);
        fsComandos.append(cmd);
        if (fsMudo || (p == FS && fsDialeto != ddMFD)) {
            envios += Silencio();
            continue;
        }
        envios.append({Atende(cmd, p == FS) + CR});
    }
    return envios;
}

QByteArray TDarumaFalsa::Atende(const QByteArray& Cmd, bool FS)
{
    QByteArray chave;
    // The queue is changed in place through the const pointer; once empty, it gives way to the
    // fixed reply.
    if (QList<QByteArray>* fila = const_cast<QList<QByteArray>*>(ProcuraPrefixo(fsFilas, Cmd, &chave)))
        if (!fila->isEmpty())
            return fila->takeFirst();
    if (const QByteArray* r = ProcuraPrefixo(fsRespostas, Cmd))
        return *r;
    // FS R C8h "082" reads register 82 and echoes "082" before its value; an unset register adds
    // nothing.
    if (FS && Cmd.size() == 6 && Cmd.at(1) == 'R' && quint8(Cmd.at(2)) == 0xC8)
        return ":" + Cmd.mid(2) + fsRegistros.value(Cmd.mid(3).toInt());
    if (FS)
        return ":0000000";
    if (Cmd == QByteArray(1, ESC) + char(0xC3))
        return fsDialeto == ddFS2000 ? ":10004" : ":10043";
    return ":" + QByteArray(20, '0');
}
