// The cheque printers driven by escape commands, and cheques printed by the fiscal
// printer: the bytes each model sends, its port checks and its readiness tests.
#include "Ambiente.h"
#include "DispositivoFalso.h"
#include "ECFGravador.h"
#include "ErroTeste.h"
#include "PortaInternaTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "cheque/ZIVoCHQ.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The 10:30 matters only to the fiscal printer, whose call carries the whole date and time; the
// escape commands send the date alone, as 05/03/24 or 050324.
const QDateTime DataCheque(QDate(2024, 3, 5), QTime(10, 30));

// A cheque printer writing to a file, with the cheque of the examples.
class ChequeEsc : public ::testing::Test {
protected:
    // Deletes what the previous case printed, so Impresso() holds this case's bytes alone. The
    // bank goes in as "1" on purpose: the models that send it must fill it to "001".
    void Prepara(TZIVoCHQModelo Modelo, double Valor = 1520.75, const QString& Cidade = QString::fromUtf8("São Paulo"),
                 const QString& Favorecido = "Fulano de Tal")
    {
        TesteAmbiente::Apaga(fsArquivo);
        fsCHQ.SetModelo(Modelo);
        fsCHQ.SetPorta("FILE:" + fsArquivo);
        fsCHQ.SetBanco("1");
        fsCHQ.SetValor(Valor);
        fsCHQ.SetData(DataCheque);
        fsCHQ.SetCidade(Cidade);
        fsCHQ.SetFavorecido(Favorecido);
    }
    QByteArray Impresso() const { return TesteAmbiente::LeArquivo(fsArquivo); }

    QString fsArquivo = TesteAmbiente::PastaTemporaria() + "/cheque-esc.bin";
    TZIVoCHQ fsCHQ;
};

// Bematech, Chronos and Sotomaq end a field with CR and write the value with a comma, 1520.75 as
// 000001520,75. Schalter, Elgin and Urano send it in cents over 14 digits, so 0.01 is
// 00000000000001 and 1520.75 is 00000000152075. Accents are dropped in all of them.
TEST_F(ChequeEsc, ImprimirChequeDeCadaModelo)
{
    struct Caso {
        TZIVoCHQModelo Modelo;
        double Valor;
        QString Cidade;
        QString Favorecido;
        QByteArray Esperado;
    };
    const QString sp = QString::fromUtf8("São Paulo");
    // Twenty-five characters, to show the cut at 20: Elgin and Urano send "Cidade de vinte e ci".
    const QString cidade25 = "Cidade de vinte e cinco c";
    // The literals are split after \x1B where a hexadecimal digit follows, because a hex escape
    // takes in as many digits as it finds: "\x1BB001" would be one escape, not ESC and "B001". The
    // 0.125 of Sotomaq is exact in binary, so it is a true tie between 12 and 13 cents.
    const Caso casos[] = {
        {chqBematech, 1520.75, sp, "Fulano de Tal",
         "\x1B\xB1" "\x1B\xA2" "001\r" "\x1B\xA3" "000001520,75\r" "\x1B\xA0" "Fulano de Tal\r"
         "\x1B\xA1" "Sao Paulo\r" "\x1B\xA4" "05/03/24\r" "\x1B\xB0"},
        {chqChronos, 1520.75, sp, "Fulano de Tal",
         "\x1B\xA2" "001\r" "\x1B\xA3" "000001520,75\r" "\x1B\xA0" "Fulano de Tal\r"
         "\x1B\xA1" "Sao Paulo\r" "\x1B\xA4" "05/03/24\r" "\x1B\xB0"},
        {chqSotomaq, 0.125, sp, "Fulano de Tal",  // half a cent to the even cent
         "\x1B\xA2" "001\r" "\x1B\xA3" "000000000,12\r" "\x1B\xA0" "Fulano de Tal\r"
         "\x1B\xA1" "Sao Paulo\r" "\x1B\xA4" "05/03/24\r" "\x1B\xB0"},
        {chqSchalter, 0.01, sp, "Fulano de Tal",
         "\x1B" "B001" "\x1B" "FFulano de Tal$" "\x1B" "CSao Paulo$" "\x1B" "D050324" "\x1B" "V00000000000001"},
        {chqElgin, 0.01, cidade25, "Fulano de Tal",
         "\x1B" "B001" "\x1B" "CCidade de vinte e ci$" "\x1B" "D050324" "\x1B" "FFulano de Tal$"
         "\x1B" "V00000000000001"},
        {chqUrano, 1520.75, cidade25, "Fulano Tal",
         "\x1B" "p1$" "\x1B" "cCidade de vinte e ci$" "\x1B" "fFulano Tal                              $"
         "\x1B" "d050324$" "\x1B" "b001$" "\x1B" "v00000000152075$"},
    };
    for (const Caso& c : casos) {
        Prepara(c.Modelo, c.Valor, c.Cidade, c.Favorecido);
        fsCHQ.ImprimirCheque();
        EXPECT_EQ(Impresso(), c.Esperado) << NomeModeloCHQ(c.Modelo).toStdString();
        // Nothing called Ativar(), so printing opened the port by itself and must have closed it
        // again.
        EXPECT_FALSE(fsCHQ.Device()->Ativo());
        fsCHQ.SetModelo(chqNenhuma);
    }
}

// The middle line is empty and the last has accents, to show how each model treats a blank line
// and that "Ação" goes out as "Acao". Elgin sends nothing for the back.
TEST_F(ChequeEsc, VersoDeCadaModelo)
{
    struct Caso {
        TZIVoCHQModelo Modelo;
        QByteArray Esperado;
    };
    // The left margin of ten blanks; Schalter takes it twice.
    const QByteArray dez(10, ' ');
    const Caso casos[] = {
        // Bematech clamps the back with ESC "w".
        {chqBematech, "\x1Bw\x01" + dez + "Linha 1\r\n" + dez + "\r\n" + dez + "Acao\r\n" + QByteArray("\x1Bw\x00", 3)},
        {chqChronos, "\x1B\xB1" + dez + "Linha 1\r\n" + dez + "\r\n" + dez + "Acao\r\n" + "\x1B\xB2"},
        // Twenty blanks before a line with text, nothing but LF for a blank one, a form feed.
        {chqSchalter, dez + dez + "Linha 1\n" + "\n" + dez + dez + "Acao\n" + "\f"},
        // Urano neither clamps nor releases; trailing blanks go.
        {chqUrano, "\x1Bg" + dez + "Linha 1\n$" + "\x1Bg\n$" + "\x1Bg" + dez + "Acao\n$"},
        {chqElgin, ""},
    };
    for (const Caso& c : casos) {
        Prepara(c.Modelo);
        fsCHQ.ImprimirVerso({"Linha 1", "", QString::fromUtf8("Ação")});
        EXPECT_EQ(Impresso(), c.Esperado) << NomeModeloCHQ(c.Modelo).toStdString();
        fsCHQ.SetModelo(chqNenhuma);
    }
}

// After a back is printed, clamping and releasing stay on the ESC "w" pair until the next cheque.
// The calls give in turn ESC B1, the pair from the empty back, the pair from TravarCheque and
// DestravarCheque, the whole cheque from ESC B1 to ESC B0, and ESC B1 again.
TEST_F(ChequeEsc, BematechTravaOVersoAteOProximoCheque)
{
    Prepara(chqBematech);
    fsCHQ.TravarCheque();
    fsCHQ.ImprimirVerso({});
    fsCHQ.TravarCheque();
    fsCHQ.DestravarCheque();
    fsCHQ.ImprimirCheque();
    fsCHQ.TravarCheque();
    // The size is given because the last byte is NUL, which would otherwise end the literal and be
    // lost.
    const QByteArray verso("\x1Bw\x01\x1Bw\x00", 6);
    EXPECT_TRUE(Impresso().startsWith("\x1B\xB1" + verso + verso + "\x1B\xB1\x1B\xA2"));
    EXPECT_TRUE(Impresso().endsWith("\x1B\xB0\x1B\xB1"));
}

TEST_F(ChequeEsc, PortaExigida)
{
    // chqImpressoraECF is not in the list: it needs a linked fiscal printer instead of a port, and
    // has its own messages.
    for (TZIVoCHQModelo m : {chqBematech, chqChronos, chqSotomaq, chqSchalter, chqUrano, chqElgin, chqImpressoraComum}) {
        Prepara(m);
        fsCHQ.SetPorta("");
        EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirCheque(); }),
                  "Impressora de Cheques " + fsCHQ.ModeloStr() + " requer\nPorta Serial (COMn) ou Paralela (LPTn)");
        EXPECT_FALSE(fsCHQ.Ativo());
        fsCHQ.SetModelo(chqNenhuma);
    }
    // Activation alone raises the same message, before any attempt to print.
    Prepara(chqBematech);
    fsCHQ.SetPorta("");
    EXPECT_EQ(MensagemDe([&] { fsCHQ.Ativar(); }),
              "Impressora de Cheques Bematech requer\nPorta Serial (COMn) ou Paralela (LPTn)");
}

TEST_F(ChequeEsc, ConfiguracaoDaPorta)
{
    struct Caso {
        TZIVoCHQModelo Modelo;
        QString ModeloStr;
        TZIVoStopBits Stop;
        bool HardFlow;  // after activation
    };
    const Caso casos[] = {
        {chqBematech, "Bematech", sb1, true}, {chqChronos, "Chronos", sb1, false},
        {chqSotomaq, "Sotomaq", sb1, false},  {chqSchalter, "Schalter", sb2, false},
        {chqUrano, "Urano", sb1, false},      {chqElgin, "Elgin", sb2, true},
    };
    for (const Caso& c : casos) {
        Prepara(c.Modelo);
        // Turned off first, so that a true after activation can only come from the model's own
        // set-up.
        fsCHQ.Device()->SetHardFlow(false);
        fsCHQ.Ativar();
        EXPECT_EQ(fsCHQ.ModeloStr(), c.ModeloStr);
        EXPECT_EQ(fsCHQ.Device()->Stop(), c.Stop) << c.ModeloStr.toStdString();
        EXPECT_EQ(fsCHQ.Device()->Baud(), 9600);
        EXPECT_EQ(fsCHQ.Device()->HardFlow(), c.HardFlow) << c.ModeloStr.toStdString();
        fsCHQ.Desativar();
        fsCHQ.SetModelo(chqNenhuma);
    }
}

// These are the models that question a serial printer in the next test; here the question must not
// be sent.
TEST_F(ChequeEsc, ProntidaoSemPortaSerial)
{
    // Parallel and file ports: ready without a byte sent.
    for (TZIVoCHQModelo m : {chqChronos, chqSotomaq, chqUrano}) {
        Prepara(m);
        EXPECT_TRUE(fsCHQ.ChequePronto());
        EXPECT_EQ(Impresso(), "");
        SerialFalsa lpt;
        // LPT1 leads to a pseudo-terminal, so a byte sent by mistake would show up in Recebido().
        PortaMapeada lpt1("LPT1", lpt.Caminho());
        fsCHQ.SetPorta("LPT1");
        EXPECT_TRUE(fsCHQ.ChequePronto());
        EXPECT_EQ(lpt.Recebido(), "");
        fsCHQ.SetModelo(chqNenhuma);
    }
}

// The readiness tests of serial printers: the bytes sent and the answer read.
TEST(ChequeProntidao, ImpressoraSerialResponde)
{
    struct Caso {
        TZIVoCHQModelo Modelo;
        QByteArray Pergunta;
        char Resposta;
        bool Pronto;
    };
    const QByteArray nul(1, '\0');
    // Chronos is judged by bit 2 alone: FB has all the other bits set and is still ready, while 04
    // has only that one and is not.
    const Caso casos[] = {
        {chqChronos, nul, '\x00', true},  {chqChronos, nul, '\xFB', true},  // bit 2 clear
        {chqChronos, nul, '\x04', false}, {chqSotomaq, nul, '\x07', false},
        {chqUrano, "\xAA\x06\x80", '\x02', false}, {chqUrano, "\xAA\x06\x80", '\x00', true},
    };
    for (const Caso& c : casos) {
        SerialFalsa impressora;
        impressora.Quando(c.Pergunta, QByteArray(1, c.Resposta));
        PortaMapeada com1("COM1", impressora.Caminho());
        TZIVoCHQ chq;
        // No port is set here: the question is expected at COM1 with just the model chosen.
        chq.SetModelo(c.Modelo);
        EXPECT_EQ(chq.ChequePronto(), c.Pronto) << NomeModeloCHQ(c.Modelo).toStdString() << " "
                                                 << int(quint8(c.Resposta));
        EXPECT_EQ(impressora.Recebido(), c.Pergunta);
    }
    // A printer that stays silent: the read's time-out reaches the caller.
    SerialFalsa mudo;
    PortaMapeada com1("COM1", mudo.Caminho());
    TZIVoCHQ chq;
    chq.SetModelo(chqUrano);
    EXPECT_THROW(chq.ChequePronto(), EZIVoDeviceTimeOut);
    // The port opened for the question must be closed even when the time-out leaves by exception.
    EXPECT_FALSE(chq.Device()->Ativo());
}

TEST(ChequeProntidao, ImpressoraForaDeLinhaNaoImprime)
{
    TPortaInternaTeste porta(QStringLiteral("TESTE:CHQ"));
    porta.SetEmLinha(false);
    for (TZIVoCHQModelo m : {chqBematech, chqUrano, chqElgin, chqImpressoraComum}) {
        TZIVoCHQ chq;
        chq.SetModelo(m);
        chq.SetPorta(porta.Nome());
        EXPECT_EQ(MensagemDe([&] { chq.ImprimirCheque(); }),
                  "A impressora de Cheques " + chq.ModeloStr() + QString::fromUtf8(" não está pronta."));
    }
    // The refusal comes before the first byte, so not even a set-up command or Urano's question
    // reaches the port.
    EXPECT_EQ(porta.Recebido(), "");
    // Schalter and the plain printer answer readiness by the port.
    for (TZIVoCHQModelo m : {chqSchalter, chqImpressoraComum}) {
        TZIVoCHQ chq;
        chq.SetModelo(m);
        chq.SetPorta(porta.Nome());
        EXPECT_FALSE(chq.ChequePronto());
        // The same component changes its answer, so the state of the line is read at each call and
        // not kept. It goes back off line below because the next model shares the port.
        porta.SetEmLinha(true);
        EXPECT_TRUE(chq.ChequePronto());
        porta.SetEmLinha(false);
    }
}

// Cheques on the fiscal printer linked to the component.
TEST(ChequeNaImpressoraFiscal, LigacaoEImpressao)
{
    TRegistroGravador registro;
    TZIVoCHQ chq;
    chq.SetModelo(chqImpressoraECF);
    EXPECT_EQ(chq.ModeloStr(), QString::fromUtf8("ECF 2 estações"));
    EXPECT_EQ(chq.Porta(), "");
    EXPECT_EQ(MensagemDe([&] { chq.ImprimirCheque(); }),
              "Para Imp.Cheques \"chqImpressoraECF\", ZIVoCHQ deve estar ligado a um componente ZIVoECF");

    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    chq.SetECF(&ecf);
    EXPECT_EQ(MensagemDe([&] { chq.Ativar(); }),
              "Para usar Imp.Cheques \"chqImpressoraECF\", ZIVoECF deve estar Ativo");
    EXPECT_FALSE(chq.Ativo());

    ecf.Ativar();
    chq.SetBanco("1");
    chq.SetValor(1520.75);
    chq.SetData(DataCheque);
    chq.SetFavorecido("Fulano de Tal");
    chq.SetCidade(QString::fromUtf8("São Paulo"));
    chq.SetObservacao("Obs");
    // Forgets the calls made by the activation, so the list below holds only what the cheque
    // causes.
    Gravador(ecf).LimpaChamadas();
    chq.ImprimirCheque();
    chq.ImprimirVerso({"nada"});
    // One call only: the back adds none. The bank is filled to 001 and the city loses its accent
    // before the driver gets them.
    EXPECT_EQ(Gravador(ecf).Chamadas(),
              QStringList{"ImprimeCheque(001, 1520.75, Fulano de Tal, Sao Paulo, 05/03/2024 10:30:00, Obs)"});
    Gravador(ecf).Responde("ChequePronto", false);
    EXPECT_FALSE(chq.ChequePronto());
    // The driver's own message must reach the caller unchanged, and the cheque component must not
    // stay active after it.
    Gravador(ecf).Falha("ImprimeCheque", 0, "sem cheque");
    EXPECT_EQ(MensagemDe([&] { chq.ImprimirCheque(); }), "sem cheque");
    EXPECT_FALSE(chq.Ativo());
}

}  // namespace
