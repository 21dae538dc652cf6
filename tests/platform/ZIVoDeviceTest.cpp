// The device layer against the fake devices of tests/support: a pseudo-terminal
// pair and a loopback TCP listener, plus files, mapped ports and the print queue.
#include "ZIVoDevice.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "DispositivoFalso.h"
#include "IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray TodosOsBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

QString PastaTeste(const QString& Nome)
{
    const QString p = TesteAmbiente::PastaTemporaria() + '/' + Nome;
    TesteAmbiente::Apaga(p);
    QDir().mkpath(p);
    return p;
}

QByteArray LerArquivo(const QString& Caminho)
{
    QFile f(Caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void GravaArquivo(const QString& Caminho, const QByteArray& Bytes)
{
    QFile f(Caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
}

// Waits (bounded) until the device holds at least N unread bytes.
bool EsperaBytes(TZIVoDevice& Dev, int N)
{
    QElapsedTimer t;
    t.start();
    while (Dev.BytesParaLer() < N && t.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Dev.BytesParaLer() >= N;
}

// ------------------------------------------------ the same cases over both transports

enum Transporte { tSerial, tTcp };

class ZIVoDeviceTransporte : public ::testing::TestWithParam<Transporte> {
protected:
    void SetUp() override
    {
        if (GetParam() == tSerial) {
            auto s = std::make_unique<SerialFalsa>();
            Dev.SetPorta(s->Caminho());
            Falso = std::move(s);
        } else {
            auto t = std::make_unique<TcpFalso>();
            Dev.SetPorta(t->NomePorta());
            Falso = std::move(t);
        }
        Dev.SetTimeOut(1);
        Dev.Ativar();
    }

    std::unique_ptr<DispositivoFalso> Falso;
    TZIVoDevice Dev;
};

INSTANTIATE_TEST_SUITE_P(Portas, ZIVoDeviceTransporte, ::testing::Values(tSerial, tTcp),
                         [](const auto& Info) { return Info.param == tSerial ? "Pty" : "Tcp"; });

TEST_P(ZIVoDeviceTransporte, BytesPassamSemMudancaNosDoisSentidos)
{
    const QByteArray bytes = TodosOsBytes();
    Falso->Quando(bytes, bytes);
    Dev.EnviaString(bytes);
    ASSERT_TRUE(Falso->EsperaRecebido(bytes));
    EXPECT_EQ(Falso->Recebido(), bytes);
    EXPECT_EQ(Dev.LeString(2000, 256), bytes);
}

TEST_P(ZIVoDeviceTransporte, LeStringDevolveOQueChegouSemEsperarOTimeOut)
{
    Falso->Quando("PING", "PONG", 30);
    Dev.EnviaString("PING");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Dev.LeString(10000), QByteArray("PONG"));
    EXPECT_LT(t.elapsed(), 5000);  // far below the time-out, with room for a loaded machine
}

TEST_P(ZIVoDeviceTransporte, SilencioDaTextoVazioNoTimeOut)
{
    Falso->QuandoNaoResponde("PING");
    Dev.EnviaString("PING");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Dev.LeString(100), QByteArray());
    const qint64 ms = t.elapsed();
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 1000);
    EXPECT_TRUE(Falso->EsperaRoteiro());
    EXPECT_EQ(Falso->Recebido(), QByteArray("PING"));
}

TEST_P(ZIVoDeviceTransporte, TerminadorComUmBytePorVez)
{
    // One byte every 50 ms; the read ends at the terminator, which it consumes without
    // returning, and leaves what follows for the next read.
    for (const QByteArray& terminador : {QByteArray("\x03"), QByteArray("\r"), QByteArray("\r\n")}) {
        SCOPED_TRACE(terminador.toHex().toStdString());
        Falso->Quando("?", QByteArray("\x02" "12\r34") + terminador + "Z", 0, 50);
        Dev.EnviaString("?");
        QElapsedTimer t;
        t.start();
        const QByteArray esperado = terminador == "\r" ? QByteArray("\x02" "12") : QByteArray("\x02" "12\r34");
        EXPECT_EQ(Dev.LeString(3000, 0, terminador), esperado);
        EXPECT_GE(t.elapsed(), 100);
        if (terminador == "\r") {  // the rest of the same answer, up to the next CR
            EXPECT_EQ(Dev.LeString(3000, 0, terminador), QByteArray("34"));
        }
        EXPECT_EQ(Dev.LeString(3000, 1), QByteArray("Z"));
        ASSERT_TRUE(Falso->EsperaRoteiro());
    }
}

TEST_P(ZIVoDeviceTransporte, TimeOutDeLeituraGuardaOQueJaChegou)
{
    Falso->Envia("12");
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(Dev.LeString(200, 0, "\x03"), EZIVoDeviceTimeOut);
    EXPECT_GE(t.elapsed(), 195);
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_THROW(Dev.LeString(100, 3), EZIVoDeviceTimeOut);
    Falso->Envia("3\x03" "45");
    EXPECT_EQ(Dev.LeString(2000, 0, "\x03"), QByteArray("123"));
    EXPECT_EQ(Dev.LeString(2000, 2), QByteArray("45"));
}

TEST_P(ZIVoDeviceTransporte, LeituraPorContagemDeixaOResto)
{
    Falso->Envia("ABCDE");
    EXPECT_EQ(Dev.LeString(2000, 3), QByteArray("ABC"));
    EXPECT_EQ(Dev.LeByte(2000), quint8('D'));
    ASSERT_TRUE(EsperaBytes(Dev, 1));
    EXPECT_EQ(Dev.BytesParaLer(), 1);
    EXPECT_EQ(Dev.LeString(100), QByteArray("E"));
}

TEST_P(ZIVoDeviceTransporte, LimparDescartaAEntrada)
{
    Falso->Envia("lixo antigo");
    ASSERT_TRUE(EsperaBytes(Dev, 11));
    Dev.LeString(2000, 2);  // part of it already taken in by the device
    Dev.Limpar();
    EXPECT_EQ(Dev.BytesParaLer(), 0);
    EXPECT_EQ(Dev.LeString(50), QByteArray());
    Falso->Envia("novo");
    EXPECT_EQ(Dev.LeString(2000, 4), QByteArray("novo"));
}

TEST_P(ZIVoDeviceTransporte, EmLinhaEnquantoAberta)
{
    Dev.SetHandShake(hsRTS_CTS);  // a pseudo-terminal has no CTS: counts as on line
    EXPECT_TRUE(Dev.EmLinha(0));
    Dev.Desativar();
    EXPECT_FALSE(Dev.EmLinha(0));
    EXPECT_THROW(Dev.EnviaString("x"), EZIVoDeviceErro);
    EXPECT_THROW(Dev.LeString(10), EZIVoDeviceErro);
}

// ------------------------------------------------ serial settings on a pseudo-terminal

class ZIVoDeviceSerial : public ::testing::Test {
protected:
    SerialFalsa Falso;
    TZIVoDevice Dev;
};

TEST_F(ZIVoDeviceSerial, ConfiguracaoAplicadaAoTerminal)
{
    struct Caso {
        int Baud, Data;
        TZIVoParidade Paridade;
        TZIVoStopBits Stop;
        TZIVoHandShake HandShake;
        bool HardFlow, SoftFlow;
        speed_t Velocidade;
        tcflag_t Paridades;
        bool DoisStops, Rtscts, Xonxoff;
    };
    const Caso casos[] = {
        {9600, 8, parNenhuma, sb1, hsNenhum, false, false, B9600, 0, false, false, false},
        {115200, 7, parPar, sb2, hsRTS_CTS, false, false, B115200, PARENB, true, true, false},
        {38400, 8, parImpar, sb1eMeio, hsDTR_DSR, false, false, B38400, PARENB | PARODD, true, false, false},
        {4800, 7, parMarca, sb1, hsXON_XOFF, false, false, B4800, PARENB | PARODD | CMSPAR, false, false, true},
        {2400, 8, parEspaco, sb1, hsNenhum, true, true, B2400, PARENB | CMSPAR, false, true, true},
    };
    Dev.SetPorta(Falso.Caminho());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Baud);
        Dev.SetBaud(c.Baud);
        Dev.SetData(c.Data);
        Dev.SetParity(c.Paridade);
        Dev.SetStop(c.Stop);
        Dev.SetHandShake(c.HandShake);
        Dev.SetHardFlow(c.HardFlow);
        Dev.SetSoftFlow(c.SoftFlow);
        Dev.Ativar();
        const termios t = Falso.Configuracao();
        EXPECT_EQ(cfgetospeed(&t), c.Velocidade);
        EXPECT_EQ(cfgetispeed(&t), c.Velocidade);
        // A pseudo-terminal forces CS8 and clears PARENB whatever it is given; the
        // parity kind (PARODD, CMSPAR) it keeps.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.Paridades & (PARODD | CMSPAR));
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.DoisStops);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.Rtscts);
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.Xonxoff);
        // raw: no translation of line ends, no echo, no signals
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
        Dev.Desativar();
    }
}

TEST_F(ZIVoDeviceSerial, MudancaComAPortaAbertaValeNaHora)
{
    Dev.SetPorta(Falso.Caminho());
    Dev.Ativar();
    Dev.SetBaud(19200);
    Dev.SetHandShake(hsRTS_CTS);
    termios t = Falso.Configuracao();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    Dev.SetDefaultValues();
    t = Falso.Configuracao();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & (CRTSCTS | PARENB | CSTOPB | CSIZE), tcflag_t(CS8));
    EXPECT_EQ(Dev.Porta(), Falso.Caminho());
}

TEST_F(ZIVoDeviceSerial, ValoresRecusados)
{
    EXPECT_THROW(Dev.SetBaud(14400), EZIVoDeviceErro);
    EXPECT_THROW(Dev.SetData(9), EZIVoDeviceErro);
    EXPECT_EQ(Dev.Baud(), 9600);
    EXPECT_EQ(Dev.Data(), 8);
    Dev.SetTimeOut(0);
    EXPECT_EQ(Dev.TimeOut(), 1);
    Dev.SetPorta(Falso.Caminho());
    Dev.Ativar();
    EXPECT_THROW(Dev.SetPorta("COM2"), EZIVoDeviceErro);
    EXPECT_EQ(Dev.Porta(), Falso.Caminho());
    Dev.Desativar();
    Dev.SetPorta("com2");
    EXPECT_EQ(Dev.Porta(), QString("COM2"));
    Dev.SetPorta("lpt1");
    EXPECT_EQ(Dev.Porta(), QString("LPT1"));
}

TEST_F(ZIVoDeviceSerial, XonXoffSegueAEscritaSemTravar)
{
    Dev.SetPorta(Falso.Caminho());
    Dev.SetHandShake(hsXON_XOFF);
    Dev.SetTimeOutEscrita(300);
    Dev.Ativar();
    // XOFF stops the terminal's output; the byte after it reaches the reader only once
    // the XOFF before it has been taken, so waiting for that byte waits for the stop.
    Falso.Envia("\x13" "m");
    ASSERT_TRUE(EsperaBytes(Dev, 1));
    EXPECT_EQ(Dev.LeString(2000, 1), QByteArray("m"));
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(Dev.EnviaString("ABC"), EZIVoDeviceTimeOut);
    EXPECT_GE(t.elapsed(), 290);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(Falso.Recebido(), QByteArray());
    Falso.Envia("\x11" "ok");  // XON, then data: the flow bytes never reach the reader
    EXPECT_EQ(Dev.LeString(2000, 2), QByteArray("ok"));
    Dev.EnviaString("DEF");
    EXPECT_TRUE(Falso.EsperaRecebido("DEF"));
}

TEST_F(ZIVoDeviceSerial, ComMapeadaAbreOPty)
{
    PortaMapeada com3("COM3", Falso.Caminho());
    Dev.SetPorta("com3");
    Dev.SetHandShake(hsRTS_CTS);
    EXPECT_TRUE(Dev.IsSerialPort());
    EXPECT_EQ(Dev.Arquivo(), Falso.Caminho());
    Dev.Ativar();
    Dev.EnviaString("\x1b\x02teste");
    EXPECT_TRUE(Falso.EsperaRecebido("\x1b\x02teste"));
    EXPECT_EQ(Dev.DeviceToString(), QStringLiteral("Porta=COM3 Arquivo=%1 Baud=9600 Data=8 Parity=N Stop=1 "
                                                   "HandShake=RTS/CTS HardFlow=N SoftFlow=N TimeOut=3")
                                        .arg(Falso.Caminho()));
}

TEST_F(ZIVoDeviceSerial, ListaDePortasSeriaisPeloMapa)
{
    SerialFalsa outra;
    const QString pasta = PastaTeste("mapa-com");
    PortaMapeada padrao("COM", pasta + "/ttyS{n-1}");  // none of these exists...
    GravaArquivo(pasta + "/ttyS10", "");               // ...but COM11's
    PortaMapeada com3("COM3", Falso.Caminho());
    PortaMapeada com7("COM7", outra.Caminho());
    PortaMapeada com5("COM5", pasta + "/falta");
    EXPECT_EQ(TZIVoDevice::AcharPortasSeriais(), QStringList({"COM3", "COM7", "COM11"}));
}

TEST_F(ZIVoDeviceSerial, MapaNoArquivoPortasIni)
{
    const QString ini = PastaPrograma() + "Portas.ini";
    GravaArquivo(ini, "; portas desta máquina\n[Outra]\nCOM2=/errado\n[portas]\ncom2 = /dev/ttyUSB0\nLPT=/dev/usb/lp{n}\n"
                      "COM4=/dev/ttyACM0\n");
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("COM2"), QString("/dev/ttyUSB0"));
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("COM1"), QString("/dev/ttyS0"));
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("LPT2"), QString("/dev/usb/lp2"));
    {
        PortaMapeada com4("COM4", Falso.Caminho());  // the environment goes first
        EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("COM4"), Falso.Caminho());
    }
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("COM4"), QString("/dev/ttyACM0"));
    TesteAmbiente::Apaga(ini);
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("COM2"), QString("/dev/ttyS1"));
    EXPECT_EQ(TZIVoDevice::ArquivoDaPorta("LPT1"), QString("/dev/lp0"));
}

// ------------------------------------------------ port names, failures

TEST(ZIVoDevice, TipoDaPortaPeloNome)
{
    const struct {
        const char* Nome;
        TZIVoDeviceTipo Tipo;
    } casos[] = {
        {"", dtNenhum},
        {"COM1", dtSerial},
        {"com12", dtSerial},
        {"/dev/ttyUSB0", dtSerial},
        {"/dev/pts/3", dtSerial},
        {"LPT1", dtParalela},
        {"/dev/lp0", dtParalela},
        {"/dev/usb/lp1", dtParalela},
        {"TCP:192.168.0.5:9100", dtTCP},
        {"tcp:localhost:9100", dtTCP},
        {"RAW:Termica", dtRAW},
        {"FILE:/tmp/saida.bin", dtArquivo},
        {"cupom.txt", dtArquivo},
        {"USB", dtHook},
        {"DLL", dtHook},
        {"usb.txt", dtArquivo},
        {"COMANDOS", dtArquivo},
        {"saida.prn", dtArquivo},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TZIVoDevice::TipoDaPorta(c.Nome), c.Tipo) << c.Nome;
}

// A port named from outside the till names a serial, parallel or USB device, a TCP
// address, or a print-output file inside the program folder that no link takes out of
// it, that the program holds open for nothing but a port and that is none of the
// program's own files; anything else (the descriptors and files the program holds, its
// keys, settings, databases and legal files, the emulator's memory, a second name of a
// file, /proc, a disk) is refused with the port and the reason.
TEST(ZIVoDevice, PortaDeForaSoDispositivoOuArquivoNaPasta)
{
    const QString programa = PastaPrograma();
    const QString fora = PastaTeste("fora-da-pasta");
    QDir().mkpath(programa + "impressoras");
    ASSERT_TRUE(QFile::link(fora, programa + "saida"));
    ASSERT_TRUE(QFile::link(fora + "/novo.txt", programa + "pendente.txt"));
    ASSERT_TRUE(QFile::link(programa + "impressoras/ecf.txt", programa + "atalho.txt"));
    // The program's own files: the signing key (and a second name of its public part),
    // a key the settings name, the emulator's memory, a legal file closed by its
    // signature, the executable; and printer output of an earlier day.
    for (const char* nome : {"Apublica.txt", "Bprivada.txt", "chave.txt", "ZIVoECF001.INI", "ZIVoECF001.MFD",
                             "impressoras/cupom-ontem.txt"})
        TesteAmbiente::EscreveArquivo(programa + nome, "0123ABCD\r\n");
    ASSERT_EQ(::link(QFile::encodeName(programa + "Apublica.txt").constData(),
                     QFile::encodeName(programa + "impressoras/publica.txt").constData()),
              0);
    TesteAmbiente::EscreveArquivo(programa + "0NF0001.txt", "R01...\r\nEAD" + QByteArray(256, 'A') + "\r\n");
    TIniFile(programa + "Conexao.ini").WriteString("EAD", "ArquivoChavePrivada", "chave.txt");
    TesteAmbiente::EscreveArquivo(programa + "pdv", "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(programa + "pdv", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A file the program holds open (as it holds its database), another name of it, one
    // only a port of the program holds, a pipe; a pseudo-terminal (a serial port).
    QFile banco(programa + "impressoras/aberto.txt");
    ASSERT_TRUE(banco.open(QIODevice::ReadWrite));
    ASSERT_EQ(::link(QFile::encodeName(banco.fileName()).constData(),
                     QFile::encodeName(programa + "impressoras/outro-nome.txt").constData()),
              0);
    TZIVoDevice porta;
    porta.SetPorta("FILE:impressoras/cupom.txt");
    porta.Ativar();
    ASSERT_EQ(::mkfifo(QFile::encodeName(programa + "impressoras/fila.txt").constData(), 0600), 0);
    SerialFalsa serial;
    const QByteArray pts = serial.Caminho().toLocal8Bit();
    // The program's own folders, files and names, as a program gives them.
    const bool script = QFileInfo::exists(programa + "Script");
    QDir().mkpath(programa + "Script");
    ASSERT_TRUE(QFile::link(programa + "Script", programa + "roteiro"));
    const TZIVoArquivosProtegidos proprios{
        {"dados", "firebird", "Script", "TEF", "retaguarda", "C"},
        {"chave.txt"},
        {"Apublica.txt", "Bprivada.txt", "*_conn.txt", "ArquivoMD5.txt", "PAF_*.txt", "*EmCurso.txt", "*Pendentes.txt",
         "*NaImpressora.txt", "vc01.txt", "e1[45].txt"}};
    const struct {
        const char* Porta;
        bool Aceita;
    } casos[] = {
        {"", true},
        {"COM3", true},
        {"com12", true},
        {"LPT1", true},
        {"/dev/ttyUSB0", true},
        {"/dev/usb/lp1", true},
        {"/dev/ttyS0", true},
        {"/dev/ttyACM0", true},
        {"/dev/lp0", true},
        {"/dev/rfcomm0", true},
        {"/dev/serial/by-id/usb-Bematech_MP4200-if00", true},
        {pts.constData(), true},
        {"FILE:impressoras/cupom.txt", true},
        {"TCP:10.0.0.5:9100", true},
        {"TCP:[::1]:9100", true},
        {"RAW:Termica", true},
        {"USB", true},
        {"DLL2", true},
        {"FILE:cupom.txt", true},
        {"cupom.txt", true},
        {"COMANDOS", true},
        {"FILE:impressoras/ecf.txt", true},
        {"FILE:impressoras/nova/ecf.txt", true},
        {"/dev/../etc/passwd", false},
        {"/dev/fd/3", false},
        {"/dev/fd/0", false},
        {"/dev/stdout", false},
        {"/dev/stdin", false},
        {"/dev/tty", false},
        {"/dev/null", false},
        {"/dev/sda", false},
        {"/dev/mem", false},
        {"/dev/shm/ecf.txt", false},
        {"/dev/serial/by-id/..", false},
        {"/dev/usb/../sda", false},
        {"/proc/self/fd/3", false},
        {"FILE:/proc/self/fd/3", false},
        {"FILE:impressoras/aberto.txt", false},
        {"FILE:impressoras/banco.fdb", false},
        {"impressoras/outro-nome.txt", false},
        {"FILE:impressoras/cupom-ontem.txt", true},
        {"saida.PRN", true},
        {"FILE:Bprivada.txt", false},
        {"FILE:bprivada.TXT", false},
        {"Apublica.txt", false},
        {"FILE:impressoras/publica.txt", false},
        {"FILE:chave.txt", false},
        {"FILE:Conexao.ini", false},
        {"FILE:ZIVoECF001.INI", false},
        {"FILE:ZIVoECF001.MFD", false},
        {"FILE:ZIVoECF001.BUF", false},
        {"FILE:firebird/firebird.conf", false},
        {"FILE:firebird/saida.txt", false},
        {"FILE:dados/PDV.txt", false},
        {"FILE:Script/carga.txt", false},
        {"FILE:retaguarda/Caixa1/carga.txt", false},
        {"FILE:Firebird_DBExpress_conn.txt", false},
        {"FILE:ArquivoMD5.txt", false},
        {"FILE:PAF_P.txt", false},
        {"FILE:PreVendaEmCurso.txt", false},
        {"FILE:RegistrosZPendentes.txt", false},
        {"FILE:PagamentosNaImpressora.txt", false},
        {"FILE:0NF0001.txt", false},
        {"FILE:pdv", false},
        {"FILE:impressoras/fila.txt", false},
        {"/dev/./ttyS0", false},
        {"/dev//ttyS0", false},
        {"/dev/", false},
        {"FILE:/etc/passwd", false},
        {"/tmp/ecf.txt", false},
        {"FILE:../fora.txt", false},
        {"..\\fora.txt", false},
        {"FILE:impressoras/../../fora.txt", false},
        {"FILE:C:\\ecf.txt", false},
        {"FILE:\\\\servidor\\ecf.txt", false},
        {"FILE:", false},
        {"FILE:saida/ecf.txt", false},
        {"FILE:pendente.txt", false},
        {"FILE:atalho.txt", false},
        {"TCP:semporta", false},
        {"TCP:10.0.0.5:0", false},
        {"TCP:10.0.0.5:70000", false},
        {"RAW:nome com espaco", false},
        {"USB/../x", false},
        // Judged as the file it opens: "." parts, both separators, links, case.
        {"FILE:./cupom.txt", true},
        {"FILE:impressoras\\cupom-ontem.txt", true},
        {"FILE:./Script/carga.txt", false},
        {"FILE:.\\Script\\carga.txt", false},
        {"FILE:./retaguarda/Caixa1/carga.txt", false},
        {"FILE:.//dados/x.txt", false},
        {"FILE:./TEF/x.txt", false},
        {"FILE:roteiro/carga.txt", false},
        {"FILE:SCRIPT/carga.txt", false},
        {"FILE:script\\carga.txt", false},
        {"FILE:C/QuellvarPDV/PARAM", false},
        {"FILE:VC01.TXT", false},
        {"FILE:impressoras/vc01.txt", false},
        {"FILE:e14.txt", false},
        {"FILE:e16.txt", true},
        {"FILE:.", false},
        {"FILE:./", false},
        {"FILE:chave.TXT", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Porta);
        const QString motivo = TZIVoDevice::RecusaPortaExterna(QString::fromUtf8(c.Porta), proprios);
        if (c.Aceita) {
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        } else {
            EXPECT_TRUE(motivo.startsWith(QStringLiteral("porta %1 recusada: ").arg(c.Porta))) << motivo.toStdString();
        }
    }
    EXPECT_TRUE(QDir(fora).isEmpty());
    // Closed, and without its second name, the file is a file of the folder like any
    // other.
    banco.close();
    EXPECT_FALSE(TZIVoDevice::RecusaPortaExterna("FILE:impressoras/aberto.txt", proprios).isEmpty());
    ASSERT_TRUE(QFile::remove(programa + "impressoras/outro-nome.txt"));
    EXPECT_TRUE(TZIVoDevice::RecusaPortaExterna("FILE:impressoras/aberto.txt", proprios).isEmpty());
    porta.Desativar();
    for (const char* nome : {"saida", "pendente.txt", "atalho.txt", "impressoras", "roteiro", "Apublica.txt", "Bprivada.txt",
                             "chave.txt", "ZIVoECF001.INI", "ZIVoECF001.MFD", "0NF0001.txt", "pdv"})
        TesteAmbiente::Apaga(programa + nome);
    if (!script)
        TesteAmbiente::Apaga(programa + "Script");
    TIniFile(programa + "Conexao.ini").EraseSection("EAD");
    TesteAmbiente::Apaga(fora);
}

TEST(ZIVoDevice, PortaQueNaoAbreNomeiaAPorta)
{
    const QString pasta = PastaTeste("faltando");
    PortaMapeada com9("COM9", pasta + "/ttyS8");
    PortaMapeada lpt2("LPT2", pasta + "/lp1");
    const QString tcpFechada = QStringLiteral("TCP:127.0.0.1:%1").arg(PortaTcpFechada());

    for (const QString& porta : {QStringLiteral("COM9"), QStringLiteral("LPT2"), QStringLiteral("/dev/ttyNaoExiste"),
                                 QString("FILE:" + pasta + "/sem/pasta.txt"), tcpFechada, QStringLiteral("TCP:semporta"),
                                 QStringLiteral("TCP:127.0.0.1:70000"), QStringLiteral("USB"),
                                 QStringLiteral("RAW:nome com espaco")}) {
        SCOPED_TRACE(porta.toStdString());
        TZIVoDevice dev;
        dev.SetPorta(porta);
        try {
            dev.Ativar();
            ADD_FAILURE() << "abriu";
        } catch (const EZIVoDeviceErro& e) {
            EXPECT_TRUE(e.Message().contains(porta)) << e.Message().toStdString();
        }
        EXPECT_FALSE(dev.Ativo());
    }
    TZIVoDevice semNome;
    EXPECT_THROW(semNome.Ativar(), EZIVoDeviceErro);
}

// ------------------------------------------------ TCP specifics

TEST(ZIVoDeviceTcp, FimDaConexaoPelaOutraPonta)
{
    TcpFalso falso;
    falso.Quando("PING", "PONG");
    TZIVoDevice dev;
    dev.SetPorta(falso.NomePorta());
    EXPECT_TRUE(dev.IsTCPPort());
    dev.Ativar();
    dev.EnviaString("PING");
    EXPECT_EQ(dev.LeString(2000, 4), QByteArray("PONG"));
    EXPECT_EQ(falso.Conexoes(), 1);
    EXPECT_TRUE(dev.EmLinha(0));
    falso.Desconecta();
    QElapsedTimer t;
    t.start();
    while (dev.EmLinha(0) && t.elapsed() < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(dev.EmLinha(0));
    EXPECT_THROW(dev.LeString(100), EZIVoDeviceErro);
    dev.Desativar();
    dev.Ativar();  // connects again
    dev.EnviaString("PING2");
    EXPECT_TRUE(falso.EsperaRecebido("PING2"));
    EXPECT_EQ(falso.Conexoes(), 2);
}

// ------------------------------------------------ files, LPT, print queue

TEST(ZIVoDeviceArquivo, AcrescentaOsBytesAoArquivo)
{
    const QString pasta = PastaTeste("arquivos");
    const QString caminho = pasta + "/saida.bin";
    GravaArquivo(caminho, "antes|");
    const QByteArray bytes = TodosOsBytes();
    TZIVoDevice dev;
    dev.SetPorta("FILE:" + caminho);
    dev.Ativar();
    dev.EnviaString(bytes);
    EXPECT_EQ(dev.LeString(100), QByteArray());  // nothing to read, and no wait for it
    EXPECT_THROW(dev.LeString(100, 1), EZIVoDeviceErro);
    EXPECT_TRUE(dev.EmLinha(0));
    dev.Desativar();
    dev.Ativar();
    dev.EnviaString("|depois");
    dev.Desativar();
    EXPECT_EQ(LerArquivo(caminho), "antes|" + bytes + "|depois");

    // a plain relative name lands in the program folder
    TesteAmbiente::Apaga(PastaPrograma() + "cupom.txt");
    dev.SetPorta("cupom.txt");
    dev.Ativar();
    dev.EnviaString("linha\r\n");
    dev.Desativar();
    EXPECT_EQ(LerArquivo(PastaPrograma() + "cupom.txt"), QByteArray("linha\r\n"));
}

TEST(ZIVoDeviceArquivo, ImpressaoPorPosicaoMoveACabeca)
{
    const QString caminho = PastaTeste("posicao") + "/pagina.bin";
    TesteAmbiente::Apaga(caminho);
    TZIVoDevice dev;
    dev.SetPorta("FILE:" + caminho);
    dev.Ativar();
    struct Caso {
        int Linha, Coluna;
        QByteArray Texto, Enviado;
    };
    const Caso casos[] = {
        {2, 3, "ab", "\n\n   ab"},  // down two lines, three blanks
        {2, 9, "c", "    c"},        // same line, further right: blanks only
        {3, 1, "d", "\n\r d"},       // left of the head: CR after the line feed
        {3, 2, "", ""},              // nothing to print: nothing moves
        {-1, 0, "x", ""},
        {4, -1, "x", ""},
        {3, 2, "e", "e"},            // right at the head
        {1, 0, "f", "\f\nf"},        // above the head: the next page first
    };
    QByteArray esperado;
    for (const Caso& c : casos) {
        dev.ImprimePos(c.Linha, c.Coluna, c.Texto);
        esperado += c.Enviado;
    }
    EXPECT_EQ(dev.LinhaImpressao(), 1);
    EXPECT_EQ(dev.ColunaImpressao(), 1);
    dev.Eject();
    EXPECT_EQ(dev.LinhaImpressao(), 0);
    EXPECT_EQ(dev.ColunaImpressao(), 0);
    dev.ImprimePos(0, 2, "g");
    dev.SetDefaultValues();  // a new setting of the port starts at the top of the page
    dev.ImprimePos(0, 1, "h");
    dev.Desativar();
    EXPECT_EQ(LerArquivo(caminho), esperado + "\f  g h");
}

TEST(ZIVoDeviceArquivo, LptMapeadaEscreveNoDispositivoDaImpressora)
{
    SerialFalsa impressora;
    PortaMapeada lpt1("LPT1", impressora.Caminho());
    TZIVoDevice dev;
    dev.SetPorta("LPT1");
    EXPECT_TRUE(dev.IsParallelPort());
    dev.Ativar();
    dev.EnviaString("\x1b@texto\x0c");
    EXPECT_TRUE(impressora.EsperaRecebido("\x1b@texto\x0c"));
    dev.Desativar();
}

// A serial or parallel port is judged on what it opens, by its name ("/dev/.." leads
// out of /dev, links are followed) and through the map: only a device is one. The names
// that reach a file, a folder or a pipe are refused (RecusaDispositivo), and opening one
// (Ativar, where every road ends) fails naming the port with nothing written; a device
// under any name, or a name of /dev with nothing there yet, is taken.
TEST(ZIVoDevice, PortaDeDispositivoSoNumDispositivo)
{
    const QString pasta = PastaTeste("dispositivos");
    const QByteArray conteudo = "0123ABCD\r\n";
    for (const char* nome : {"alvo.cfg", "lpalvo", "lp0", "ttyS0"})
        GravaArquivo(pasta + '/' + nome, conteudo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta + "/fila").constData(), 0600), 0);
    SerialFalsa serial;
    ASSERT_TRUE(QFile::link(serial.Caminho(), pasta + "/ttyLink"));
    ASSERT_TRUE(QFile::link(pasta + "/alvo.cfg", pasta + "/ttyFalso"));
    PortaMapeada com9("COM9", pasta + "/ttyS0");
    PortaMapeada com10("COM10", "/dev/..//" + pasta + "/alvo.cfg");
    PortaMapeada lpt2("LPT2", pasta + "/lp0");
    PortaMapeada lpt3("LPT3", pasta);
    PortaMapeada com11("COM11", pasta + "/ttyLink");
    PortaMapeada com12("COM12", "ttyS0");
    const struct {
        QString Porta;
        bool Aceita;
    } casos[] = {
        {"/dev/..//" + pasta + "/alvo.cfg", false},
        {"/dev/../" + pasta + "/lpalvo", false},
        {"/dev/pts/../..//" + pasta + "/lp0", false},
        {"/dev/./.." + pasta + "/ttyS0", false},
        {"/dev/..//" + pasta + "/fila", false},
        {"/dev/..//" + pasta, false},
        {"/dev/..", false},
        {"/dev/../" + pasta + "/ttyFalso", false},
        {"/dev/../" + pasta + "/nao-existe", false},
        {"COM9", false},
        {"COM10", false},
        {"LPT2", false},
        {"LPT3", false},
        {"COM12", false},
        {"/dev/../" + pasta + "/ttyLink", true},
        {"COM11", true},
        {serial.Caminho(), true},
        {"/dev/null", true},
        {"/dev/ttyNaoExiste", true},
        {"/dev/usb/lp9", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Porta.toStdString());
        const QString motivo = TZIVoDevice::RecusaDispositivo(c.Porta);
        if (c.Aceita) {
            EXPECT_EQ(motivo, QString());
            continue;
        }
        EXPECT_TRUE(motivo.startsWith(QStringLiteral("porta %1 recusada: ").arg(c.Porta))) << motivo.toStdString();
        TZIVoDevice dev;
        dev.SetPorta(c.Porta);
        try {
            dev.Ativar();
            dev.EnviaString("ESCRITO");
            ADD_FAILURE() << "opened and written";
        } catch (const EZIVoDeviceErro& e) {
            EXPECT_TRUE(e.Message().contains(dev.Porta())) << e.Message().toStdString();
        }
        EXPECT_FALSE(dev.Ativo());
    }
    for (const char* nome : {"alvo.cfg", "lpalvo", "lp0", "ttyS0"})
        EXPECT_EQ(LerArquivo(pasta + '/' + nome), conteudo) << nome;
    // Through its link the pseudo-terminal is the device it is.
    TZIVoDevice dev;
    dev.SetPorta("COM11");
    dev.Ativar();
    dev.EnviaString("PELO LINK");
    EXPECT_TRUE(serial.EsperaRecebido("PELO LINK"));
    dev.Desativar();
    TesteAmbiente::Apaga(pasta);
}

TEST(ZIVoDeviceArquivo, RawEntregaUmTrabalhoCruAFila)
{
    FilaImpressaoFalsa fila;
    TZIVoDevice dev;
    dev.SetPorta("RAW:Termica-1");
    EXPECT_TRUE(dev.IsRAWPort());
    dev.Ativar();
    const QByteArray bytes = TodosOsBytes();
    dev.EnviaString(bytes);
    dev.EnviaString("segundo");
    ASSERT_EQ(fila.Trabalhos(), 2);
    EXPECT_EQ(fila.Bytes(0), bytes);
    EXPECT_EQ(fila.Bytes(1), QByteArray("segundo"));
    EXPECT_EQ(fila.Argumentos(0), QStringList({"-d", "Termica-1", "-o", "raw"}));

    fila.Falha("lp: The printer or class does not exist.");
    try {
        dev.EnviaString("x");
        ADD_FAILURE() << "enviou";
    } catch (const EZIVoDeviceErro& e) {
        EXPECT_TRUE(e.Message().contains("RAW:Termica-1"));
        EXPECT_TRUE(e.Message().contains("does not exist"));
    }
}

}  // namespace
