/*
 * Checks what each scale driver behind TZIVoBAL sends, how it decodes replies and how long it
 * waits. Drivers are reached in three ways: through a pseudo-terminal played by SerialFalsa,
 * through a scale inside the process that moves the test clock, and by passing bytes straight to
 * InterpretarRepostaPeso with no port. SetModelo creates the driver, so tests choose the model
 * before they set or read anything that belongs to it. Whole negative results are codes, not
 * weights: -9 stands for no usable reply in time, -10 for overload, -1 for an unstable reading.
 * Toledo 2090 can also return a real negative weight, such as -1.5.
 */
#include "Ambiente.h"
#include "AuxiliaresDispositivos.h"
#include "BalancaNoRelogio.h"
#include "DispositivoFalso.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "scale/ZIVoBAL.h"
#include "scale/ZIVoBALAFTS.h"
#include "scale/ZIVoBALAlfa.h"
#include "scale/ZIVoBALDigitron.h"
#include "scale/ZIVoBALFilizola.h"
#include "scale/ZIVoBALLibratek.h"
#include "scale/ZIVoBALLider.h"
#include "scale/ZIVoBALLucasTec.h"
#include "scale/ZIVoBALMagellan.h"
#include "scale/ZIVoBALMagna.h"
#include "scale/ZIVoBALMicheletti.h"
#include "scale/ZIVoBALMuller.h"
#include "scale/ZIVoBALRinnert.h"
#include "scale/ZIVoBALSaturno.h"
#include "scale/ZIVoBALToledo.h"
#include "scale/ZIVoBALToledo2090.h"
#include "scale/ZIVoBALToledo2180.h"
#include "scale/ZIVoBALToledo9091_8530_8540.h"
#include "scale/ZIVoBALUrano.h"
#include "scale/ZIVoBALUranoPOP.h"

#include <QFile>
#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// Being QByteArray objects, these can be joined to literals with +. Keeping them apart also
// matters for the bytes: a hex escape takes in every hex digit after it, so "\x02" and "01500" in
// one literal would not be STX and five digits.
const QByteArray ENQ("\x05");
const QByteArray STX("\x02");
const QByteArray ETX("\x03");
const QByteArray SOH("\x01");

// A Toledo 2090 reply: a first line, then a line of Tamanho characters with STX first,
// Sinal third and the seven-character field from the fifth.
QByteArray Toledo2090(char Sinal, const QByteArray& Campo, int Tamanho)
{
    const QByteArray linha = STX + 'A' + Sinal + ' ' + Campo;
    // The padding brings the second line to exactly Tamanho characters. STX, A, sign, blank and a
    // seven-character field make 11, so a Tamanho of 16 adds five zeros. Tamanho must not be below
    // 11.
    return "T2090\r\n" + linha + QByteArray(Tamanho - linha.size(), '0');
}

// A Toledo 2180 line: six digits after a grave accent, the last one a decimal.
QByteArray Toledo2180(const QList<const char*>& Valores)
{
    // With the last digit a decimal, "000030" stands for 3.0.
    QByteArray r;
    for (const char* v : Valores)
        r += QByteArray("P`") + v + "\r";
    return r;
}

// LucasTec lines with their values before "kg L", "kg T" and "kg B".
QByteArray LucasTec(const QList<QList<const char*>>& Linhas)
{
    QByteArray r;
    for (const auto& l : Linhas)
        r += STX + "P " + l[0] + " kg L " + l[1] + " kg T " + l[2] + " kg B \r";
    return r;
}

// A Toledo protocol A reply: STX, a blank, the six-character field, the status byte and a
// CR at the 22nd position.
QByteArray ToledoA(const QByteArray& Campo, char Status)
{
    // 1 + 1 + 6 + 1 + 12 = 21 bytes come before the CR, with the status byte ninth.
    return STX + ' ' + Campo + Status + QByteArray(12, '0') + "\r";
}

// Also shows what a change of model resets and what it carries over: the serial settings go back
// to 9600, 8 bits, no parity, one stop bit and no handshake, while the log file and the positions
// survive. balNenhum and the unlisted value 99 both give the generic driver.
TEST(ZIVoBALModelos, CadaModeloCriaSeuDriver)
{
    const struct {
        TZIVoBALModelo Modelo;
        const char* ModeloStr;
        const std::type_info& Classe;
    } casos[] = {
        {balFilizola, "Filizola", typeid(TZIVoBALFilizola)},
        {balToledo, "Toledo", typeid(TZIVoBALToledo)},
        {balToledo2090, "Toledo 2090", typeid(TZIVoBALToledo2090)},
        {balToledo2180, "Toledo 2180", typeid(TZIVoBALToledo2180)},
        {balUrano, "Urano", typeid(TZIVoBALUrano)},
        {balLucasTec, "LucasTec", typeid(TZIVoBALLucasTec)},
        {balMagna, "Magna", typeid(TZIVoBALMagna)},
        {balDigitron, "Digitron", typeid(TZIVoBALDigitron)},
        {balMagellan, "Magellan", typeid(TZIVoBALMagellan)},
        {balUranoPOP, "Urano", typeid(TZIVoBALUranoPOP)},
        {balLider, "Lider", typeid(TZIVoBALLider)},
        {balRinnert, "Rinnert", typeid(TZIVoBALRinnert)},
        {balMuller, "Muller", typeid(TZIVoBALMuller)},
        {balSaturno, "Saturno", typeid(TZIVoBALSaturno)},
        {balAFTS, "AFTS", typeid(TZIVoBALAFTS)},
        {balGenerica, "Generica", typeid(TZIVoBALClass)},
        {balLibratek, "Libratek", typeid(TZIVoBALLibratek)},
        {balMicheletti, "Micheletti", typeid(TZIVoBALMicheletti)},
        {balAlfa, "Alfa", typeid(TZIVoBALAlfa)},
        {balToledo9091_8530_8540, "Toledo 9091 8530 8540", typeid(TZIVoBALToledo9091_8530_8540)},
        {balNenhum, "Generica", typeid(TZIVoBALClass)},
        {TZIVoBALModelo(99), "Generica", typeid(TZIVoBALClass)},
    };
    // One object goes through all the models, since carrying settings from driver to driver is
    // part of what is checked.
    TZIVoBAL bal;
    bal.SetArqLOG(QStringLiteral("balanca.log"));
    bal.SetPosIni(2);
    bal.SetPosFim(4);
    for (const auto& c : casos) {
        // Values that differ from the expected defaults are set before every model, so the checks
        // below pass only if SetModelo itself restores them.
        bal.Device()->SetBaud(4800);
        bal.Device()->SetData(7);
        bal.Device()->SetParity(parPar);
        bal.Device()->SetStop(sb2);
        bal.Device()->SetHandShake(hsRTS_CTS);
        bal.SetModelo(c.Modelo);
        SCOPED_TRACE(c.ModeloStr);
        EXPECT_EQ(bal.ModeloStr(), QString::fromLatin1(c.ModeloStr));
        // typeid on a reference to a polymorphic object gives its exact class, so a driver derived
        // from the expected one would not pass.
        const TZIVoBALClass& driver = *bal.BAL();
        EXPECT_TRUE(typeid(driver) == c.Classe) << typeid(driver).name();
        EXPECT_EQ(bal.Device()->Baud(), 9600);
        EXPECT_EQ(bal.Device()->Data(), 8);
        EXPECT_EQ(bal.Device()->Parity(), parNenhuma);
        EXPECT_EQ(bal.Device()->Stop(), sb1);
        EXPECT_EQ(bal.Device()->HandShake(), hsNenhum);
        // Libratek's own 7 and 9 give way to the carried positions.
        EXPECT_EQ(bal.PosIni(), 2);
        EXPECT_EQ(bal.PosFim(), 4);
        EXPECT_EQ(bal.ArqLOG(), QStringLiteral("balanca.log"));
    }
    // Built directly, outside SetModelo, the driver still has its own positions.
    EXPECT_EQ(TZIVoBALLibratek(&bal).PosIni(), 7);
    EXPECT_EQ(TZIVoBALLibratek(&bal).PosFim(), 9);
}

// Each reading over a pseudo-terminal: the request the model sends (after the input it
// clears), the framed reply, the weight, and the pause the driver took.
TEST(ZIVoBALModelos, LeituraPorModelo)
{
    // 1 + 2 + 3 + 6 + 48 = 60 bytes precede ETX. XYZ lies beyond the frame and must not show up in
    // the stored reply.
    const QByteArray eth = STX + "02" + "XXX" + "001500" + QByteArray(48, '0') + ETX + "XYZ";  // ETX at STX + 60
    // Scaling differs by model: 01500 is 1.5 for Filizola but 15 for Digitron, and 00150 is 1.5
    // for Alfa. AFTS sends its characters backwards, so 005.100 is read as 001.500. Saturno's
    // digits carry the high bit: 0xB1 less 0x80 is 0x31, the digit 1. Toledo 2180 and LucasTec
    // compare several lines: a differing last one gives -1, and too few run into the timeout, kept
    // at 300 ms there.
    const struct {
        TZIVoBALModelo Modelo;
        QByteArray Pedido;  // empty: the scale sends by itself
        QByteArray Resposta;
        double Peso;
        int Dormido = 200;
        int TimeOut = 2000;
    } casos[] = {
        {balFilizola, ENQ, STX + "01500" + ETX, 1.5},
        {balFilizola, ENQ, STX + "01,500" + ETX, 1.5},
        {balFilizola, ENQ, STX + "001500001500" + ETX, 1.5},
        {balFilizola, ENQ, STX + "01500\r", 1.5},
        {balToledo, ENQ, STX + " 1,250" + ETX, 1.25},     // protocol B
        {balToledo, ENQ, STX + "01500\r", 1.5},           // protocol C
        {balToledo, ENQ, eth, 1.5},                         // protocol Eth
        {balToledo2180, ENQ, Toledo2180({"000010", "000020", "000030", "000030", "000030"}), 3.0},
        {balToledo2180, ENQ, Toledo2180({"000030", "000030", "000030", "000030", "000029"}), -1},
        {balToledo2180, ENQ, Toledo2180({"000030", "000030", "000030", "000030"}), -9, 200, 300},
        {balLucasTec, ENQ, LucasTec({{"01000", "00000", "00200"}, {"01000", "00000", "00200"},
                                     {"01000", "00000", "00200"}, {"01000", "00000", "00200"}}), 1.0},
        {balLucasTec, ENQ, LucasTec({{"01000", "00500", "00200"}, {"01000", "00500", "00200"},
                                     {"01000", "00500", "00200"}, {"01000", "00500", "00200"}}), -2},
        {balLucasTec, ENQ, LucasTec({{"01000", "00000", "00200"}, {"01000", "00000", "00200"},
                                     {"01000", "00000", "00200"}, {"01200", "00000", "00200"}}), -1},
        {balLucasTec, ENQ, LucasTec({{"01000", "00000", "00200"}}), -9, 200, 300},
        {balUrano, ENQ, "PESO: 01500 g", 1.5},
        {balUranoPOP, ENQ, "PESO L: 1,500 kg", 1.5, 600},
        {balMagna, "P", "P 01500kg\n", 1.5},
        {balMagna, "P", "P N    kg\n", -2},
        {balDigitron, ENQ, STX + "01500" + ETX, 15},
        {balMagellan, "W", STX + "1,500" + ETX, 1.5},
        {balLider, QByteArray(), SOH + " 1,500E" + STX, 1.5, 0},
        {balLider, QByteArray(), QByteArray(), -9, 0, 100},  // silence ends the polling at once
        {balRinnert, ENQ, "+001.500" + ETX, 1.5},
        {balMuller, ENQ, "+001.500" + ETX, 1.5},
        {balMuller, ENQ, "+001.500", 1.5},
        {balSaturno, ENQ, "\xB1\xB2\xB3" "E", 123},
        {balAFTS, ENQ, STX + "005.100" + ETX, 1.5},
        {balLibratek, QByteArray(), "ST,GS,  1.500  kg", 1.5, 0},
        {balMicheletti, ENQ, "P: 001,500kg", 1.5},
        {balAlfa, ENQ, "P:  00150 kg", 1.5},
        {balToledo9091_8530_8540, ENQ, STX + "AB001500", 1.5},
        {balToledo9091_8530_8540, ENQ, STX + "AB 001500", 1.5},
        {balToledo9091_8530_8540, ENQ, "XAB001500", 0},
    };
    for (const auto& c : casos) {
        // Declared before the scale object so that it is destroyed after it, and the port's other
        // end outlives the driver.
        SerialFalsa fake;
        TZIVoBAL bal;
        bal.SetModelo(c.Modelo);
        bal.SetPorta(fake.Caminho());
        if (c.Modelo == balLibratek) {  // its positions are set after the model
            // SetModelo carries over the previous driver's positions in place of Libratek's 7 and
            // 9, so they are put back here.
            bal.SetPosIni(7);
            bal.SetPosFim(9);
        }
        SCOPED_TRACE(bal.ModeloStr().toStdString() + " " + c.Resposta.toStdString());
        bal.Ativar();
        if (!c.Pedido.isEmpty()) {
            // Something left over from before the request, which the request clears.
            fake.Envia("@@");
            // The leftover must already be in the input when the request goes out. If it came
            // later, it would escape the clearing and mix with the reply.
            ASSERT_TRUE(Espera(2000, [&] { return bal.Device()->BytesParaLer() > 0; }));
            fake.Quando(c.Pedido, c.Resposta);
        } else if (!c.Resposta.isEmpty()) {
            // No request will trigger this model's reply, so it is sent ahead and waits for the
            // read.
            fake.Envia(c.Resposta);
        }
        // Taken just before the reading, so the difference is the pause of LePeso alone.
        const qint64 dormido = RelogioTeste().TempoDormido();
        EXPECT_DOUBLE_EQ(bal.LePeso(c.TimeOut), c.Peso);
        // The request must have gone out exactly once, and not at all for scales that send by
        // themselves.
        EXPECT_EQ(fake.Recebido(), c.Pedido);
        EXPECT_EQ(RelogioTeste().TempoDormido() - dormido, c.Dormido);
        EXPECT_FALSE(bal.UltimaResposta().contains("@@"));
        if (c.Modelo == balLucasTec && c.Peso == -9) {  // the error's message as the reply
            EXPECT_TRUE(bal.UltimaResposta().startsWith("Tempo esgotado")) << bal.UltimaResposta().toStdString();
        }
        if (c.Resposta == eth) {
            // The stored reply stops before ETX, which leaves out both ETX and the XYZ after it.
            EXPECT_EQ(bal.UltimaResposta(), eth.left(eth.indexOf(ETX)));
        }
    }
}

// Toledo 2090 asks without clearing the input: what was waiting is read as the reply.
TEST(ZIVoBALModelos, Toledo2090NaoLimpaAEntrada)
{
    // The third character decides the sign: r gives a negative weight, x a positive one, and S
    // means overload. The same field 0001500 is 1.5 in the 16-character rows and 15 in the
    // 17-character row with a blank sign, where a comma brings it back to 1.5. A line of 15
    // characters gives 0.
    const struct {
        QByteArray Resposta;
        double Peso;
    } casos[] = {
        {Toledo2090('r', "0001500", 16), -1.5},
        {Toledo2090('x', "0001500", 16), 1.5},
        {Toledo2090('S', "0001500", 16), -10},
        {Toledo2090(' ', "0001500", 17), 15},
        {Toledo2090(' ', "001,500", 17), 1.5},
        {Toledo2090(' ', "0001500", 15), 0},
        {"T2090 sem segunda linha", -9},
    };
    for (const auto& c : casos) {
        SerialFalsa fake;
        fake.Quando(ENQ, c.Resposta);
        TZIVoBAL bal;
        bal.SetModelo(balToledo2090);
        bal.SetPorta(fake.Caminho());
        EXPECT_DOUBLE_EQ(bal.LePeso(2000), c.Peso) << c.Resposta.toStdString();
    }
    SerialFalsa fake;
    TZIVoBAL bal;
    bal.SetModelo(balToledo2090);
    bal.SetPorta(fake.Caminho());
    bal.Ativar();
    fake.Envia("@@");
    // Makes sure the leftover is there before the reading starts. Without this wait the test could
    // pass or fail by timing.
    ASSERT_TRUE(Espera(2000, [&] { return bal.Device()->BytesParaLer() > 0; }));
    fake.Quando(ENQ, Toledo2090('r', "0001500", 16), 300);
    // "@@" is taken as the whole reply and has no second line to decode, hence -9.
    EXPECT_EQ(bal.LePeso(2000), -9);
    EXPECT_EQ(bal.UltimaResposta(), QByteArray("@@"));
    // The request was still sent, although the reading did not use its reply.
    EXPECT_TRUE(fake.EsperaRecebido(ENQ));
}

// Replies decoded without the port: status letters and the fields' edges per model.
TEST(ZIVoBALModelos, Decodificacao)
{
    // The status byte "(" is 0x28, which has bit 3 (value 8) set. That selects hundredths, so
    // 001500 is read as 15 and not 1.5.
    QByteArray magellanLongo = STX + "X" + "001500" + "(" + QByteArray(12, '0') + "\r";  // ninth byte with bit 3
    const struct {
        TZIVoBALModelo Modelo;
        QByteArray Resposta;
        double Peso;
    } casos[] = {
        {balFilizola, STX + "I" + ETX, -1},
        {balFilizola, STX + "S" + ETX, -10},
        {balFilizola, STX + ETX, 0},
        {balUrano, "PESO:-01500 g", -2},
        {balUrano, "  PESO: 01500 g", -1},
        {balUrano, "PESO: S1500 g", 0},  // no overload code
        {balUranoPOP, "01500 kg", 1.5},
        {balUranoPOP, "015,00", 0},
        {balMagna, "P 01500kg", 0},  // no line end
        {balMagna, "P 01500000000kg\n", 1.5},  // over ten: the first six from the blank
        {balDigitron, STX + "N" + ETX, -2},
        {balMagellan, STX + "1.500" + ETX, 1.5},
        {balMagellan, magellanLongo, 15},
        {balLider, SOH + "00000I" + STX, -1},
        {balLider, "lixo" + SOH + " 2,250e" + STX + "resto", 2.25},
        {balLider, SOH + "  1500X" + STX, 0},
        {balRinnert, "+  1500" + ETX, 1500},  // an integer is kilograms
        {balRinnert, "+N" + ETX, -2},
        {balSaturno, "\xB1.5E", 0},  // the point is not the program's separator
        {balSaturno, "\xB1,\xB5O", 1.5},
        {balSaturno, "\xB1\xB5", 0},
        {balAFTS, "X00000I", -1},
        {balMicheletti, "P: I00000kg", 0},
        {balAlfa, "I:  ABCDE", -1},
        {balAlfa, "P:  ", 0},
        {balToledo9091_8530_8540, STX + "AB0015X0", 0},
        {balToledo, QByteArray(), 0},
    };
    for (const auto& c : casos) {
        // A new object per case, because a flagged Toledo or Magellan reply changes how the same
        // driver reads later ones.
        TZIVoBAL bal;
        bal.SetModelo(c.Modelo);
        EXPECT_DOUBLE_EQ(bal.InterpretarRepostaPeso(c.Resposta), c.Peso) << bal.ModeloStr().toStdString() << " "
                                                                           << c.Resposta.toStdString();
    }
}

// A flagged reply switches Toledo and Magellan to hundredths until the driver is replaced.
TEST(ZIVoBALModelos, CentesimosPermanecem)
{
    SerialFalsa fake;
    // Both replies carry 001500 and differ only in the status byte: "(" is 0x28 with bit 3 set, a
    // blank is 0x20 without it. The first request gets the first reply and the second request the
    // other.
    fake.Quando(ENQ, ToledoA("001500", '(')).Quando(ENQ, ToledoA("001500", ' '));
    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/toledo.log");
    // A log from an earlier run must not satisfy the check on the end of the file.
    TesteAmbiente::Apaga(arquivo);
    TZIVoBAL bal;
    bal.SetModelo(balToledo);
    bal.SetArqLOG(arquivo);
    bal.SetPorta(fake.Caminho());
    // Protocolo and Decimais are read through the Toledo class, so the driver pointer is cast to
    // it.
    auto* toledo = dynamic_cast<TZIVoBALToledo*>(bal.BAL());
    ASSERT_NE(toledo, nullptr);
    EXPECT_EQ(toledo->Protocolo(), QStringLiteral("Não Definido"));
    EXPECT_EQ(bal.LePeso(2000), 15);
    EXPECT_EQ(toledo->Decimais(), 100);
    // The second reply has no flag, yet the divisor stays at 100: 1500 / 100 = 15.
    EXPECT_EQ(bal.LePeso(2000), 15);
    EXPECT_EQ(toledo->Protocolo(), QStringLiteral("Protocolo A"));
    EXPECT_TRUE(TesteAmbiente::LeArquivo(arquivo).endsWith(" - Protocolo: Protocolo A\r\n"));
    // Going through another model replaces the driver, and the new Toledo starts again in
    // thousandths, so the same reply gives 1.5. The toledo pointer belongs to the replaced driver
    // and must not be used from here on.
    bal.SetModelo(balNenhum);
    bal.SetModelo(balToledo);
    EXPECT_EQ(bal.InterpretarRepostaPeso(ToledoA("001500", ' ')), 1.5);

    bal.SetModelo(balMagellan);
    const QByteArray longo = STX + "X" + "001500" + "(" + QByteArray(12, '0') + "\r";
    EXPECT_EQ(bal.InterpretarRepostaPeso(longo), 15);
    // The short frame has no status byte, so the 15 comes from the divisor the long reply left in
    // the driver.
    EXPECT_EQ(bal.InterpretarRepostaPeso(STX + "001500" + ETX), 15);
}

// Libratek sends by itself and is read until a weight comes or the time is up.
TEST(ZIVoBALModelos, LibratekLeAteOTempo)
{
    // Each read moves the clock 250 ms, so a limit of 1000 allows four. A weight ends the loop
    // after one read, while a code such as -1, -2 or -10 does not: reading goes on and the code is
    // returned when the time is up. A field that cannot be decoded ends as -9.
    const struct {
        QByteArray Resposta;
        double Peso;
        int Leituras;
    } casos[] = {
        {"OL,GS,-  0.000kg", -2, 4},
        {"OL,GS,+  9.999kg", -10, 4},
        {"US,GS,  1.500  kg", -1, 4},
        {"ST,GS,  2.500  kg", 2.5, 1},
        {"ST,GS,  X.500  kg", -9, 4},
    };
    for (const auto& c : casos) {
        // Registers itself as a port name for its lifetime, so it is declared before the scale
        // object that opens that name.
        BalancaNoRelogio balanca(QStringLiteral("LIBRATEK_TESTE"));
        balanca.Espontanea = true;
        balanca.Respostas = {c.Resposta};
        TZIVoBAL bal;
        bal.SetModelo(balLibratek);
        bal.SetPosIni(7);
        bal.SetPosFim(9);
        bal.SetPorta(QStringLiteral("LIBRATEK_TESTE"));
        EXPECT_DOUBLE_EQ(bal.LePeso(1000), c.Peso) << c.Resposta.toStdString();
        // Every read asks only for the time still left, and the list is cut to the number of reads
        // expected.
        EXPECT_EQ(balanca.Esperas, (QList<int>{1000, 750, 500, 250}.mid(0, c.Leituras)));
        EXPECT_EQ(balanca.Recebido, QByteArray());
    }
}

}  // namespace
