#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Exception.h"

#include <functional>

// Failure of the device layer: a port that cannot be opened, written or read.
// The message always names the port.
class EZIVoDeviceErro : public Exception {
public:
    using Exception::Exception;
};

// A read that asked for a byte count or a terminator and did not get it in time, or a
// write that stayed blocked longer than its bound.
class EZIVoDeviceTimeOut : public EZIVoDeviceErro {
public:
    using EZIVoDeviceErro::EZIVoDeviceErro;
};

// Kind of port, derived from the port name (see TZIVoDevice::TipoDaPorta).
enum TZIVoDeviceTipo {
    dtNenhum,    // empty name
    dtSerial,    // "COMn" or a "/dev/..." name
    dtParalela,  // "LPTn" or "/dev/.../lpN"
    dtTCP,       // "TCP:host:port"
    dtRAW,       // "RAW:printer": each send is one raw job of the system's print queue
    dtArquivo,   // "FILE:path", a name ending ".TXT", or any other name: bytes are appended
    dtHook,      // names beginning "USB" or "DLL": ports taken over by a vendor library
    dtInterna    // a name registered with TZIVoDevice::RegistraPortaInterna (tests)
};

// A port played inside the process, registered under a name: a device opened on that
// name writes to it and reads from it. Tests use it to stand in for a device on a
// clock of their own.
class TZIVoPortaInterna {
public:
    virtual ~TZIVoPortaInterna() = default;
    // Takes the bytes written; may raise EZIVoDeviceErro.
    virtual void Envia(const QByteArray& Bytes) = 0;
    // What arrives within EsperaMs milliseconds; empty means the whole wait passed.
    virtual QByteArray Recebe(int EsperaMs) = 0;
    virtual bool EmLinha() { return true; }
};

// Serial settings; the numbers are those the terminal configuration stores.
enum TZIVoHandShake { hsNenhum = 0, hsXON_XOFF = 1, hsRTS_CTS = 2, hsDTR_DSR = 3 };
enum TZIVoParidade { parNenhuma = 0, parImpar = 1, parPar = 2, parMarca = 3, parEspaco = 4 };
enum TZIVoStopBits { sb1 = 0, sb1eMeio = 1, sb2 = 2 };

// The files and folders of the program that uses the device layer, which no file port may
// reach (the program gives them; the device layer knows none of its own):
// - Pastas: folders, absolute or relative to the program folder, that no port file may be
//   in (nor in a folder below them);
// - Arquivos: files, absolute or relative to the program folder;
// - Nomes: file names no port file may have, in any folder: wildcards ('*', '?', "[...]")
//   matched without case.
struct TZIVoArquivosProtegidos {
    QStringList Pastas;
    QStringList Arquivos;
    QStringList Nomes;
};

// The program's port: serial ports (termios), parallel-port and plain files,
// TCP sockets and raw jobs of the print queue, behind one blocking interface
// in which every wait is bounded by a time-out. Bytes go through unchanged:
// code pages are the callers' business.
//
// Serial port names "COM1".."COM64" and "LPTn" reach device files through a map:
//   environment PDV_PORTA_COM3=/dev/ttyUSB0 (one port) or PDV_PORTA_COM=/dev/ttyS{n-1}
//   (the pattern of all; "{n}" is the number, "{n-1}" the number less one), else the
//   file "Portas.ini" in the program folder, section [Portas], keys "COM3" or "COM"
//   (and "LPT1", "LPT"), else "/dev/ttyS{n-1}" and "/dev/lp{n-1}".
class TZIVoDevice {
public:
    TZIVoDevice();
    ~TZIVoDevice();
    TZIVoDevice(const TZIVoDevice&) = delete;
    TZIVoDevice& operator=(const TZIVoDevice&) = delete;

    // Port name. A change while the port is open raises EZIVoDeviceErro; names beginning
    // "COM" or "LPT" are kept in upper case.
    QString Porta() const { return fsPorta; }
    void SetPorta(const QString& Valor);

    TZIVoDeviceTipo DeviceType() const { return TipoDaPorta(fsPorta); }
    bool IsSerialPort() const { return DeviceType() == dtSerial; }
    bool IsParallelPort() const { return DeviceType() == dtParalela; }
    bool IsTCPPort() const { return DeviceType() == dtTCP; }
    bool IsRAWPort() const { return DeviceType() == dtRAW; }
    bool IsTXTFilePort() const { return DeviceType() == dtArquivo; }
    bool IsDLLPort() const { return DeviceType() == dtHook; }

    // Serial settings; applied at once when the port is open.
    int Baud() const { return fsBaud; }
    void SetBaud(int Valor);  // a rate the system supports (50 .. 4000000), else EZIVoDeviceErro
    int Data() const { return fsData; }
    void SetData(int Valor);  // 5 to 8
    TZIVoParidade Parity() const { return fsParity; }
    void SetParity(TZIVoParidade Valor);
    TZIVoStopBits Stop() const { return fsStop; }
    void SetStop(TZIVoStopBits Valor);  // one and a half stop bits are sent as two
    TZIVoHandShake HandShake() const { return fsHandShake; }
    // A number the program keeps with the port (the plain-printer emulator takes its
    // printer number from it); 0 by default.
    int Tag() const { return fsTag; }
    void SetTag(int Valor) { fsTag = Valor; }
    void SetHandShake(TZIVoHandShake Valor);
    bool HardFlow() const { return fsHardFlow; }  // RTS/CTS flow control, whatever HandShake says
    void SetHardFlow(bool Valor);
    bool SoftFlow() const { return fsSoftFlow; }  // XON/XOFF flow control, whatever HandShake says
    void SetSoftFlow(bool Valor);
    // 9600 baud, 8 data bits, no parity, 1 stop bit, no handshake nor flow control, the
    // print position at line 0, column 0. Port name and time-out stay.
    void SetDefaultValues();

    // Time-out in seconds: how long a write may block and a connection may take, and how
    // long a read waits when it is given no time-out of its own. Values below 1 become 1.
    int TimeOut() const { return fsTimeOut; }
    void SetTimeOut(int Segundos);
    // The same time-out in milliseconds, for exchanges shorter than a second. Values
    // below 1 become 1; TimeOut reads it rounded up to whole seconds.
    int TimeOutMilissegundos() const { return fsTimeOutMs; }
    void SetTimeOutMilissegundos(int Milissegundos);
    // Bound of one blocking write in milliseconds; 0 (default) means TimeOut.
    int TimeOutEscrita() const { return fsTimeOutEscrita; }
    void SetTimeOutEscrita(int Milissegundos) { fsTimeOutEscrita = Milissegundos < 0 ? 0 : Milissegundos; }

    // Whether callers that wait on this device may let the application process its
    // events meanwhile. The device's own waits never do.
    bool ProcessaMensagens() const { return fsProcessaMensagens; }
    void SetProcessaMensagens(bool Valor) { fsProcessaMensagens = Valor; }

    // Opens the port (nothing when open). Raises EZIVoDeviceErro naming the port; a
    // serial or parallel port whose file is not a device is closed again, unwritten.
    void Ativar();
    // Closes the port (nothing when closed); pending output of a serial port gets at
    // most TimeOut to drain and is then dropped.
    void Desativar();
    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool Valor) { Valor ? Ativar() : Desativar(); }

    // Writes all bytes, or raises EZIVoDeviceErro when the port fails or stays
    // blocked (flow control, full buffer) longer than the write bound.
    void EnviaString(const QByteArray& Bytes);
    void EnviaByte(quint8 Byte) { EnviaString(QByteArray(1, char(Byte))); }

    // Reads with a time-out in milliseconds (negative: TimeOut):
    // - NumBytes > 0: exactly NumBytes bytes;
    // - else, with a terminator: the bytes before it (the terminator is consumed, not returned);
    // - else: what arrives within the time-out, returned as soon as something came;
    //   empty on silence.
    // The first two raise EZIVoDeviceTimeOut when the time-out ends first; the bytes
    // already received stay for the next read. Ports that cannot be read (files, LPT,
    // print queue) answer the third form with nothing and raise for the others.
    QByteArray LeString(int ATimeOut, int NumBytes = 0, const QByteArray& Terminador = QByteArray());
    quint8 LeByte(int ATimeOut) { return quint8(LeString(ATimeOut, 1).at(0)); }

    // Printing at a position of a page on a printer that feeds paper: the device keeps
    // the head's line and column (0, 0 at creation and after a form feed). Nothing for an
    // empty text or a negative line or column; a line above the head's first ejects the
    // page; line feeds (LF) bring the head down to Linha, a carriage return (CR) goes
    // back to column 0 when Coluna is left of the head, blanks reach Coluna; then the
    // text, one column per byte. Send errors as EnviaString.
    void ImprimePos(int Linha, int Coluna, const QByteArray& Texto);
    // A form feed (FF): the next page, the head at line 0, column 0.
    void Eject();
    int LinhaImpressao() const { return fsLinhaImp; }
    int ColunaImpressao() const { return fsColunaImp; }
    // Bytes received and not read yet.
    int BytesParaLer();
    // Discards pending input and output (also when the port is closed: then only what
    // the device kept). Raises nothing.
    void Limpar();

    // On-line test, waiting up to lTimeOut seconds: a serial port with RTS/CTS
    // (HandShake or HardFlow) needs CTS, with DTR/DSR it needs DSR; a port without modem
    // lines (a pseudo-terminal) is on line; a TCP port is on line while connected; files
    // and the print queue always are. A closed port is not.
    bool EmLinha(int lTimeOut = 1);

    // Modem lines of an open serial port. Without modem lines CTS and DSR read true
    // and setting DTR or RTS does nothing.
    bool CTS();
    bool DSR();
    void SetDTR(bool Valor);
    void SetRTS(bool Valor);

    // The port and its settings as one line, for logs.
    QString DeviceToString() const;

    // A "USB"/"DLL" port is served by an adapter of the maker's library through these
    // hooks: opening calls HookAtivar with the port name (without it the port cannot be
    // opened), closing HookDesativar, writing HookEnviaString, and reading calls
    // HookLeString(bytes still wanted or 0, milliseconds left) again and again until the
    // byte count or the terminator is reached or the time-out ends.
    std::function<void(const QString& APorta)> HookAtivar;
    std::function<void(const QString& APorta)> HookDesativar;
    std::function<void(const QByteArray& ADados)> HookEnviaString;
    std::function<QByteArray(int NumBytes, int ATimeOut)> HookLeString;

    // What the port name resolves to: the device file of "COMn"/"LPTn" through the map,
    // the path of a "/dev/..." or file port (relative names are taken in the program
    // folder, '\\' separating folders as '/' does); empty for the other kinds.
    QString Arquivo() const { return ArquivoDaPorta(fsPorta); }
    static QString ArquivoDaPorta(const QString& Porta);
    static TZIVoDeviceTipo TipoDaPorta(const QString& Porta);
    // Why a serial or parallel port ("COMn", "LPTn", a "/dev/..." name), however it was
    // set, is refused; empty for the other kinds. It is judged on the file it opens: the
    // map's file for "COMn"/"LPTn", links followed and ".." parts taken as the system
    // takes them. That file is a character device, or nothing yet in /dev (a device not
    // plugged in); never a plain file, a folder or anything outside /dev. Ativar holds
    // the port it opens to the same rule.
    static QString RecusaDispositivo(const QString& Porta);
    // Why a port named from outside the till (a load record of the back office) is
    // refused; empty when it may be used: no port (empty), a device name ("COMn",
    // "LPTn", a serial, parallel or USB device of /dev: "/dev/tty...", "/dev/pts/N",
    // "/dev/lpN", "/dev/usb/lpN", "/dev/rfcommN", "/dev/serial/by-id/..." or by-path,
    // which when present is a character device of those names; a print queue
    // "RAW:name", a maker's "USB..."/"DLL..." port of letters and digits),
    // "TCP:host:port", or a file port that RecusaArquivoDePorta takes; "COMn"/"LPTn" and
    // the /dev names as RecusaDispositivo judges them too. Never "/dev/fd/N",
    // "/dev/stdout", "/proc/..." or the open database.
    static QString RecusaPortaExterna(const QString& Porta, const TZIVoArquivosProtegidos& Protegidos);
    // Why a file port ("FILE:path" or a plain file name), however it was set, may not be
    // written; empty when it names a print-output file of the program folder. The name
    // is judged as the file it opens: '\' and '/' both separate folders, "." parts
    // go, links are followed, and folders and names are compared without case. It is a
    // relative name with no ".." part, named .txt, .prn or without extension, not a link
    // and in no folder a link takes out of the program folder, in none of the folders of
    // Protegidos (nor one below them), of none of its files and none of its names; when
    // it exists, a plain file of one name (no other hard link), not executable, not held
    // open by the program for anything but a port, and not ended by a signature line (a
    // legal file).
    static QString RecusaArquivoDePorta(const QString& Porta, const TZIVoArquivosProtegidos& Protegidos);
    // "COM1".."COM64" whose device file exists, in order (a port in use or refused
    // still exists).
    static QStringList AcharPortasSeriais();
    // Registers Porta (not owned) under Nome, case-insensitive; null removes the name.
    // A device already open on the name keeps using the port: it must outlive the device.
    static void RegistraPortaInterna(const QString& Nome, TZIVoPortaInterna* Porta);

private:
    void AbreSerial(const QString& Caminho);
    void ConfereDispositivoAberto(const QString& Caminho);
    void AbreArquivo(const QString& Caminho, bool Cria);
    void AbreTCP();
    void AplicaConfiguracao();
    void EnviaFila(const QByteArray& Bytes);
    void Escreve(const QByteArray& Bytes);
    bool Recebe(int EsperaMs);
    QByteArray LeInterna(int EsperaMs, int NumBytes, const QByteArray& Terminador);
    QByteArray LeHook(int EsperaMs, int NumBytes, const QByteArray& Terminador);
    bool Atendido(int NumBytes, const QByteArray& Terminador, QByteArray& Resposta);
    void Fecha();
    bool LinhaModem(int Linha, bool& Valor);
    void MudaLinhaModem(int Linha, bool Valor);
    QString Erro(const QString& Texto, int Errno = 0) const;

    QString fsPorta;
    int fsBaud = 9600;
    int fsData = 8;
    TZIVoParidade fsParity = parNenhuma;
    TZIVoStopBits fsStop = sb1;
    TZIVoHandShake fsHandShake = hsNenhum;
    int fsTag = 0;
    bool fsHardFlow = false;
    bool fsSoftFlow = false;
    int fsTimeOut = 3;
    int fsTimeOutMs = 3000;
    int fsTimeOutEscrita = 0;
    bool fsProcessaMensagens = true;
    int fsLinhaImp = 0;   // print position of ImprimePos
    int fsColunaImp = 0;

    bool fsAtivo = false;
    TZIVoDeviceTipo fsTipoAtivo = dtNenhum;  // kind of the open port
    bool fsTerminal = false;                 // the open port is a terminal (termios applies)
    bool fsFimConexao = false;               // the far end closed (TCP) or hung up
    int fsFd = -1;
    TZIVoPortaInterna* fsInterna = nullptr;  // the open in-process port
    QByteArray fsEntrada;  // bytes received and not yet returned
};
