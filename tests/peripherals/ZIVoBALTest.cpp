/*
 * Drives the scale component against scripted devices and checks the weights it returns, the bytes
 * it sends and the events and log lines it produces. A test sets the port and the two positions,
 * then either activates the component or lets LePeso open and close the port for itself. LePeso
 * sends ENQ and decodes the reply with InterpretarRepostaPeso, while the monitor decodes what
 * arrives unasked; both deliver the weight through OnLePeso. Negative results are states, not
 * weights: -1, -2 and -10 come from letters in the reply and -9 from a read with no answer.
 */
#include "Ambiente.h"
#include "AuxiliaresDispositivos.h"
#include "BalancaNoRelogio.h"
#include "Aplicacao.h"
#include "DispositivoFalso.h"
#include "Exception.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "scale/ZIVoBAL.h"
#include "scale/ZIVoBALClass.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QByteArray ENQ("\x05");

TEST(ZIVoBAL, DecodificacaoGenerica)
{
    // PosFim works as a length, not an end position: 4 and 5 on "ABC01500" take "01500", and 4 and
    // 4 take "0150". Digits without a separator are thousandths, so these give 1.5 and 0.15, while
    // "1,250" and "1.250" are read as they stand. A length past the end is cut, and text that is
    // no number gives 0.
    const struct {
        int PosIni, PosFim;
        QByteArray Resposta;
        double Peso;
    } casos[] = {
        {4, 5, "ABC01500", 1.5},   {4, 4, "ABC01500", 0.15},  {1, 5, "1,250", 1.25},
        {1, 5, "1.250", 1.25},     {1, 9, " 01500 ", 1.5},    {0, 5, "01500", 1.5},  // before the start counts as 1
        {1, 6, "I01500", -1},      {1, 6, "N01500", -2},      {1, 6, "S01500", -10},
        {1, 6, "X01500", 0},       {1, 5, "", 0},             {0, 0, "01500", 0},
        {1, 5, "1,2,3", 0},        {4, 5, "ABC", 0},
    };
    TZIVoBAL bal;
    for (const auto& c : casos) {
        bal.SetPosIni(c.PosIni);
        bal.SetPosFim(c.PosFim);
        EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(c.Resposta), c.Peso) << c.Resposta.toStdString();
    }
    // Decoding alone does not store the weight; UltimoPesoLido changes only when a reading is
    // made.
    EXPECT_EQ(bal.UltimoPesoLido(), 0);
}

// The generic reading asks with ENQ after clearing what was waiting, and reads the reply.
TEST(ZIVoBAL, LeituraGenericaPelaSerial)
{
    SerialFalsa fake;
    TZIVoBAL bal;
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(4);
    bal.SetPosFim(5);
    bal.Ativar();
    fake.Envia("lixo");
    // The stray bytes must already be waiting in the port before LePeso runs, or the test would
    // not show that they are cleared. Left in front of the reply, they would shift what positions
    // 4 and 5 pick out.
    ASSERT_TRUE(Espera(2000, [&] { return bal.Device()->BytesParaLer() > 0; }));
    fake.Quando(ENQ, "ABC01500");
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.5);
    EXPECT_EQ(fake.Recebido(), ENQ);
    EXPECT_EQ(bal.UltimaResposta(), QByteArray("ABC01500"));
    EXPECT_DOUBLE_EQ(bal.UltimoPesoLido(), 1.5);
}

TEST(ZIVoBAL, BalancaMudaDaErroDeLeitura)
{
    SerialFalsa fake;
    fake.QuandoNaoResponde(ENQ);
    TZIVoBAL bal;
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(1);
    bal.SetPosFim(5);
    double peso = 0;
    // The missing answer is turned into the value -9 and does not reach the caller as an
    // exception.
    EXPECT_NO_THROW(peso = bal.LePeso(100));
    EXPECT_EQ(peso, -9);
    EXPECT_EQ(bal.UltimoPesoLido(), -9);
    EXPECT_EQ(fake.Recebido(), ENQ);  // -9 ends the polling
}

// Unstable replies repeat the request until the time-out, each read waiting at least a
// second, and the result stays -1.
TEST(ZIVoBAL, PesoInstavelRepeteAteOTempo)
{
    BalancaNoRelogio balanca(QStringLiteral("BALANCA_TESTE"));
    balanca.Respostas = {"I0000"};
    TZIVoBAL bal;
    bal.SetPorta(QStringLiteral("BALANCA_TESTE"));
    bal.SetPosIni(1);
    bal.SetPosFim(5);
    EXPECT_EQ(bal.LePeso(3000), -1);
    // A request, 200 ms, a read: fifteen times in three seconds of the clock.
    EXPECT_EQ(balanca.Recebido, ENQ.repeated(15));
    ASSERT_EQ(balanca.Esperas.size(), 15);
    // The first read may wait for what is left of the time-out after the 200 ms pause: 3000 - 200
    // = 2800. Later waits shrink with the remaining time but stop at 1000.
    EXPECT_EQ(balanca.Esperas.front(), 2800);
    for (int espera : balanca.Esperas)
        EXPECT_GE(espera, 1000);

    // A stable reply ends it; a time-out of 0 reads nothing.
    balanca.Respostas = {"I0000", "01250"};
    balanca.Recebido.clear();
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.25);
    EXPECT_EQ(balanca.Recebido, ENQ.repeated(2));
    balanca.Recebido.clear();
    // With no time to read, the result is -1 and not the 1.25 of the call before.
    EXPECT_EQ(bal.LePeso(0), -1);
    EXPECT_EQ(balanca.Recebido, QByteArray());
}

TEST(ZIVoBAL, LePesoInativoAbreEFechaAPorta)
{
    SerialFalsa fake;
    fake.Quando(ENQ, "01500");
    TZIVoBAL bal;
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(1);
    bal.SetPosFim(5);
    bal.SetMonitorarBalanca(true);
    QList<double> lidos;
    QList<QByteArray> respostas;
    bal.OnLePeso = [&](double Peso, const QByteArray& Resposta) {
        // The event fires while the port is still open; LePeso closes it only afterwards.
        EXPECT_TRUE(bal.Device()->Ativo());
        lidos << Peso;
        respostas << Resposta;
    };
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.5);
    // Exactly one event is expected although monitoring is on, so the temporary opening must not
    // let the monitor deliver the same weight again.
    EXPECT_EQ(lidos, QList<double>{1.5});
    EXPECT_EQ(respostas, QList<QByteArray>{"01500"});
    EXPECT_FALSE(bal.Ativo());
    EXPECT_FALSE(bal.Device()->Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());

    // A port that cannot be opened raises and leaves everything as it was.
    bal.SetPorta(QStringLiteral("/dev/nao-existe-balanca"));
    EXPECT_THROW(bal.LePeso(100), EZIVoDeviceErro);
    EXPECT_FALSE(bal.Ativo());
    EXPECT_TRUE(bal.MonitorarBalanca());
}

// The monitor reads what the scale sends by itself, without asking; LePeso on an active
// component leaves the monitor running; an interval of 0 stops it.
TEST(ZIVoBAL, Monitoramento)
{
    SerialFalsa fake;
    TZIVoBAL bal;
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(1);
    bal.SetPosFim(5);
    QList<double> lidos;
    bal.OnLePeso = [&](double Peso, const QByteArray&) { lidos << Peso; };
    bal.SetIntervalo(50);
    bal.SetMonitorarBalanca(true);
    bal.Ativar();
    fake.Envia("01500");
    // Events arrive only while Espera is waiting, so the count is checked through it and not
    // straight after Envia.
    ASSERT_TRUE(Espera(3000, [&] { return lidos.size() == 1; }));
    EXPECT_EQ(lidos, QList<double>{1.5});
    EXPECT_EQ(fake.Recebido(), QByteArray());

    fake.Quando(ENQ, "02000");
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 2.0);
    EXPECT_TRUE(bal.Ativo());
    fake.Envia("00250");
    // Three events: the first monitored weight, the 2.0 that LePeso also reported, and this one.
    ASSERT_TRUE(Espera(3000, [&] { return lidos.size() == 3; }));
    EXPECT_DOUBLE_EQ(lidos[2], 0.25);

    bal.SetIntervalo(0);
    fake.Envia("00500");
    // Eight times the former 50 ms interval, enough for a monitor still running to pick up the
    // weight.
    Espera(400);
    EXPECT_EQ(lidos.size(), 3);
}

// A failing OnLePeso handler does not stop the monitor: its exception goes to the
// application's handler and the next reply is read.
TEST(ZIVoBAL, FalhaNoEventoNaoParaOMonitor)
{
    // The destructor removes the handler even when an ASSERT leaves the test early. The handler
    // captures a local list by reference, so it must not stay installed after the test.
    struct Restaura {
        ~Restaura() { TAplicacao::InstalaTratador({}); }
    } restaura;
    QStringList tratadas;
    TAplicacao::InstalaTratador([&](std::exception_ptr e) { tratadas << TAplicacao::MensagemDe(e); });
    SerialFalsa fake;
    TZIVoBAL bal;
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(1);
    bal.SetPosFim(5);
    int chamadas = 0;
    bal.OnLePeso = [&](double, const QByteArray&) {
        if (++chamadas == 1)
            throw Exception(QStringLiteral("tela fechada"));
    };
    bal.SetIntervalo(50);
    bal.SetMonitorarBalanca(true);
    bal.Ativar();
    fake.Envia("01500");
    ASSERT_TRUE(Espera(3000, [&] { return chamadas == 1; }));
    Espera(200);
    fake.Envia("02000");
    ASSERT_TRUE(Espera(3000, [&] { return chamadas == 2; }));
    EXPECT_EQ(tratadas, QStringList{QStringLiteral("tela fechada")});
    EXPECT_DOUBLE_EQ(bal.UltimoPesoLido(), 2.0);
}

// A new model gets a new driver that carries the log and positions and resets the
// serial settings; the model cannot change while active.
TEST(ZIVoBAL, TrocaDeModelo)
{
    SerialFalsa fake;
    TZIVoBAL bal;
    EXPECT_EQ(bal.Modelo(), balNenhum);
    EXPECT_EQ(bal.ModeloStr(), QStringLiteral("Generica"));
    EXPECT_EQ(bal.Porta(), QStringLiteral("COM1"));
    EXPECT_EQ(bal.Intervalo(), 200);
    EXPECT_EQ(bal.Device()->TimeOut(), 1);
    bal.SetArqLOG(QStringLiteral("bal.log"));
    bal.SetPosIni(3);
    bal.SetPosFim(6);
    bal.Device()->SetBaud(4800);
    bal.Device()->SetData(7);
    // Kept only to compare addresses; SetModelo replaces the driver, so the old pointer must not
    // be used afterwards.
    TZIVoBALClass* antes = bal.BAL();
    bal.SetModelo(balGenerica);
    EXPECT_NE(bal.BAL(), antes);
    EXPECT_EQ(bal.Modelo(), balGenerica);
    EXPECT_EQ(bal.ArqLOG(), QStringLiteral("bal.log"));
    EXPECT_EQ(bal.PosIni(), 3);
    EXPECT_EQ(bal.PosFim(), 6);
    EXPECT_EQ(bal.Device()->Baud(), 9600);
    EXPECT_EQ(bal.Device()->Data(), 8);

    // Clears the log name before activating, because activation writes a header to the log file.
    bal.SetArqLOG(QString());
    bal.SetPorta(fake.Caminho());
    bal.Ativar();
    antes = bal.BAL();
    bal.SetModelo(balGenerica);  // unchanged: nothing
    EXPECT_EQ(Mensagem([&] { bal.SetModelo(balFilizola); }), QStringLiteral("Não é possível mudar o Modelo com ZIVoBAL Ativo"));
    EXPECT_EQ(bal.BAL(), antes);
    EXPECT_EQ(bal.Modelo(), balGenerica);
    EXPECT_TRUE(bal.Ativo());

    QObject outro;
    EXPECT_EQ(Mensagem([&] { TZIVoBALClass c(&outro); }), QStringLiteral("Essa Classe deve ser instanciada por TZIVoBAL"));
    EXPECT_EQ(Mensagem([&] { TZIVoBALClass c(nullptr); }), QStringLiteral("Essa Classe deve ser instanciada por TZIVoBAL"));
}

TEST(ZIVoBAL, ArquivoDeLog)
{
    SerialFalsa fake;
    // The literal is split because a hex escape takes every hex digit after it: A, B, C and the
    // digits would otherwise join \x02. With STX as position 1, the weight starts at position 5.
    fake.Quando(ENQ, "\x02" "ABC01500\x03");
    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/balanca.log");
    TesteAmbiente::Apaga(arquivo);
    TZIVoBAL bal;
    bal.SetArqLOG(arquivo);
    bal.SetPorta(fake.Caminho());
    bal.SetPosIni(5);
    bal.SetPosFim(5);
    bal.Ativar();
    EXPECT_DOUBLE_EQ(bal.LePeso(3000), 1.5);
    const QByteArray linha(80, '-');
    // The expected stamps depend on the test clock standing at 10:00:00; the RX line is 200 ms
    // later because of the pause between request and read. Control bytes are logged by name, and
    // the weight is written with a decimal comma.
    const QByteArray esperado = "\r\n" + linha + "\r\nATIVAR - 15/03/24 10:00:00:000 - Modelo: Generica - Porta: " +
                                fake.Caminho().toLatin1() + "         Device: " + bal.Device()->DeviceToString().toLatin1() +
                                "\r\n" + linha + "\r\n\r\n"
                                " - 10:00:00:000 TX -> [ENQ]\r\n"
                                " - 10:00:00:200 RX <- [STX]ABC01500[ETX]\r\n"
                                "              UltimoPesoLido: 1,5 - Resposta: [STX]ABC01500[ETX]\r\n";
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), esperado);
}

}  // namespace
