#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <termios.h>

#include "RespondedorFalso.h"

// The far end of a device under test, played by a script on a thread of its own:
// every step waits until the bytes received since the previous step contain its
// expected bytes, then answers (after a delay, byte by byte, or not at all). Everything
// received is recorded. Two transports share this: SerialFalsa (a pseudo-terminal pair:
// the program opens Caminho()) and TcpFalso (a loopback listener: the program opens
// NomePorta()).
//
//   SerialFalsa ecf;
//   ecf.Quando(QByteArray("\x02\x05\x00", 3), "\x06")   // answer ACK to the frame start
//      .Quando("\x03", "OK\r", 0, 50);                 // then "OK\r", one byte every 50 ms
//   PortaMapeada com1("COM1", ecf.Caminho());
//   ... drive the device through "COM1" ...
//   EXPECT_TRUE(ecf.EsperaRoteiro());
//   EXPECT_EQ(ecf.Recebido(), ...);
class DispositivoFalso {
public:
    virtual ~DispositivoFalso();
    DispositivoFalso(const DispositivoFalso&) = delete;
    DispositivoFalso& operator=(const DispositivoFalso&) = delete;

    // Adds a step: when Espera has come (an empty Espera at once), send Resposta after
    // AtrasoMs, and with IntervaloByteMs > 0 one byte at a time with that pause.
    DispositivoFalso& Quando(const QByteArray& Espera, const QByteArray& Resposta, int AtrasoMs = 0,
                             int IntervaloByteMs = 0);
    // Adds a step that takes Espera and answers nothing (a device that stays silent).
    DispositivoFalso& QuandoNaoResponde(const QByteArray& Espera);
    // From now on the bytes received go to Respondedor, whose sends are scheduled like
    // scripted answers; the scripted steps are no longer matched. Respondedor runs on the
    // fake's thread.
    DispositivoFalso& Responde(TRespondedorFalso Respondedor);
    // Sends bytes now, outside the script.
    void Envia(const QByteArray& Bytes, int AtrasoMs = 0, int IntervaloByteMs = 0);

    // Everything received since creation (or since LimpaRecebido).
    QByteArray Recebido() const;
    void LimpaRecebido();
    // Waits up to TimeOutMs until Recebido() contains Trecho.
    bool EsperaRecebido(const QByteArray& Trecho, int TimeOutMs = 3000) const;
    // Waits up to TimeOutMs until every step matched and every answer was sent.
    bool EsperaRoteiro(int TimeOutMs = 3000) const;
    // Steps not matched yet.
    int PassosPendentes() const;

protected:
    DispositivoFalso() = default;
    // Starts the thread; the subclass calls it once its descriptors are ready.
    void Inicia();
    // Stops the thread; the subclass destructor calls it before closing its descriptors.
    void Para();
    // The descriptor bytes are read from and written to (-1: none yet).
    virtual int FdDados() = 0;
    // A listening descriptor whose readiness calls Aceita (-1: none).
    virtual int FdEscuta() { return -1; }
    virtual void Aceita() {}
    // The far end hung up; the subclass forgets FdDados.
    virtual void FimDados() {}
    // Run on the thread once per turn, before waiting (requests of the test to the thread).
    virtual void Turno() {}
    void Acorda();

private:
    struct Passo {
        QByteArray Espera;
        QByteArray Resposta;
        int AtrasoMs = 0;
        int IntervaloByteMs = 0;
        bool Responde = true;
    };
    struct Envio {
        std::chrono::steady_clock::time_point Quando;
        QByteArray Bytes;
    };
    void Laco();
    void Agenda(const QByteArray& Bytes, int AtrasoMs, int IntervaloByteMs);  // with fsTrava held
    void CasaPassos();                                                          // with fsTrava held
    void EnviaVencidos();

    mutable std::mutex fsTrava;
    mutable std::condition_variable fsMudou;
    std::vector<Passo> fsPassos;
    TRespondedorFalso fsRespondedor;
    size_t fsProximoPasso = 0;
    QByteArray fsNaoCasado;  // received since the last matched step
    QByteArray fsRecebido;
    std::deque<Envio> fsEnvios;
    bool fsParar = false;
    int fsAcordar[2] = {-1, -1};
    std::thread fsThread;
};

// A pseudo-terminal pair: the program opens the slave side, Caminho(); the fake plays
// the master side. The slave is in raw mode until the program sets it up.
class SerialFalsa : public DispositivoFalso {
public:
    SerialFalsa();
    ~SerialFalsa() override;
    // Path of the slave side ("/dev/pts/N").
    QString Caminho() const { return fsCaminho; }
    // The terminal settings the program applied (speed, framing, flow control).
    termios Configuracao() const;

protected:
    int FdDados() override { return fsMestre; }

private:
    int fsMestre = -1;
    int fsEscravo = -1;  // kept open so the master never sees a hang-up between the program's opens
    QString fsCaminho;
};

// A loopback TCP listener on a free port; one connection at a time (a new one replaces the old).
class TcpFalso : public DispositivoFalso {
public:
    TcpFalso();
    ~TcpFalso() override;
    quint16 PortaTcp() const { return fsPortaTcp; }
    // "TCP:127.0.0.1:<port>"
    QString NomePorta() const;
    // Connections accepted so far.
    int Conexoes() const;
    // Closes the current connection from the fake's side.
    void Desconecta();

protected:
    int FdDados() override { return fsCliente; }
    int FdEscuta() override { return fsEscuta; }
    void Aceita() override;
    void FimDados() override;
    void Turno() override;

private:
    int fsEscuta = -1;
    int fsCliente = -1;
    quint16 fsPortaTcp = 0;
    std::atomic<int> fsConexoes{0};
    std::atomic<bool> fsDesconectar{false};
};

// A loopback TCP port nobody listens on (connecting to it is refused).
quint16 PortaTcpFechada();

// Maps a port name ("COM3", "LPT1", or the pattern keys "COM"/"LPT") to a file for the
// life of the object, through the device layer's environment override.
class PortaMapeada {
public:
    PortaMapeada(const QString& Porta, const QString& Caminho);
    ~PortaMapeada();
    PortaMapeada(const PortaMapeada&) = delete;
    PortaMapeada& operator=(const PortaMapeada&) = delete;

private:
    QByteArray fsVariavel;
    QByteArray fsAnterior;
    bool fsTinha = false;
};

// A stand-in for the system's "lp" put first on PATH for the life of the object: each
// call becomes a job whose arguments and input bytes are kept for assertions.
class FilaImpressaoFalsa {
public:
    FilaImpressaoFalsa();
    ~FilaImpressaoFalsa();
    FilaImpressaoFalsa(const FilaImpressaoFalsa&) = delete;
    FilaImpressaoFalsa& operator=(const FilaImpressaoFalsa&) = delete;
    int Trabalhos() const;
    QByteArray Bytes(int Trabalho) const;
    QStringList Argumentos(int Trabalho) const;
    // From now on lp fails with this message on its error output (empty: works again).
    void Falha(const QString& Mensagem);

private:
    QString fsPasta;
    QByteArray fsPathAnterior;
};
