// The PertoCheck cheque printer over a pseudo-terminal: frames, acknowledgement,
// replies and their status, the magnetic line and the cheque's commands.
#include "DispositivoFalso.h"
#include "ErroTeste.h"
#include "ZIVoDevice.h"
#include "cheque/ZIVoCHQ.h"
#include "cheque/ZIVoCHQPerto.h"

#include <gtest/gtest.h>

namespace {

// The explicit length-one string lets the byte be joined with the STX and data pieces below, and
// it also serves alone as the first part of a split reply.
const QByteArray ACK("\x06");

// The printer's reply to a command: ACK, then STX, one character, the data, ETX and
// a check byte (not verified by the driver).
QByteArray Resposta(const QByteArray& Dados) { return ACK + "\x02" "1" + Dados + "\x03" "?"; }

// The component drives a real serial path: COM1 is mapped to the pseudo-terminal of the fake
// printer, so the tests compare the exact bytes that went out.
class Perto : public ::testing::Test {
protected:
    void SetUp() override
    {
        fsCHQ.SetModelo(chqPerto);
        fsCHQ.SetBanco("1");
        fsCHQ.SetValor(1520.75);
        fsCHQ.SetData(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        fsCHQ.SetFavorecido(QString::fromUtf8("Fulano de Tal"));
        fsCHQ.SetCidade(QString::fromUtf8("São Paulo"));
    }
    // The cast holds only while the model is the chqPerto chosen in SetUp; a test that switched
    // the model would read another class through it.
    TZIVoCHQPerto& Driver() { return *static_cast<TZIVoCHQPerto*>(fsCHQ.CHQ()); }
    // The fake answers each command with its reply data.
    void Responde(const QList<QPair<QByteArray, QByteArray>>& Passos)
    {
        // Script steps are queued under the framed command, so a command whose bytes or check byte
        // differ finds no reply waiting.
        for (const auto& [cmd, dados] : Passos)
            fsImpressora.Quando(TZIVoCHQPerto::PreparaCmd(cmd), Resposta(dados));
    }
    QByteArray Quadros(const QList<QByteArray>& Comandos) const
    {
        // The fake hands back what it received as one run of bytes, so the expected frames are
        // joined without separators.
        QByteArray r;
        for (const QByteArray& c : Comandos)
            r += TZIVoCHQPerto::PreparaCmd(c);
        return r;
    }

    // Declaration order matters: the port mapping needs the path of the fake, and the component,
    // declared last, is destroyed first, while its port still exists.
    SerialFalsa fsImpressora;
    PortaMapeada fsCom1{"COM1", fsImpressora.Caminho()};
    TZIVoCHQ fsCHQ;
};

TEST(PertoQuadro, PreparaCmdEVerificaErro)
{
    // The check byte is the XOR of the whole frame, STX and ETX included: 02 ^ 3D ^ 03 = 3C.
    EXPECT_EQ(TZIVoCHQPerto::PreparaCmd("="), QByteArray("\x02\x3D\x03\x3C"));
    // An empty command gives no frame at all, not an empty STX/ETX pair.
    EXPECT_EQ(TZIVoCHQPerto::PreparaCmd(""), QByteArray());
    // The digits cancel each other out here, so the check byte comes to 02 ^ 21 ^ 03 = 20, a
    // blank.
    EXPECT_EQ(TZIVoCHQPerto::PreparaCmd("!050324"), QByteArray("\x02!050324\x03") + char(0x02 ^ '!' ^ '0' ^ '5' ^ '0' ^ '3' ^ '2' ^ '4' ^ 0x03));

    struct Caso {
        QByteArray Resposta;
        QString Mensagem;
    };
    // Only the first three characters are the status: "000341" passes although data follows, and
    // "099abc" reports 099. A status without a known text still raises, with a single blank after
    // the line break. "<nada>" means that nothing was raised.
    const Caso casos[] = {
        {"000341", "<nada>"},
        {"xyz", "<nada>"},  // no number: status 0
        {"009", QString::fromUtf8("PertoCheck retorno erro: 009\n Banco diferente do solicitado.")},
        {"099abc", "PertoCheck retorno erro: 099\n "},
        {"024", QString::fromUtf8("PertoCheck retorno erro: 024\n \tCheque preso durante o preenchimento (S1 e S2 "
                                  "desobstruídos).")},
        {"027", QString::fromUtf8("PertoCheck retorno erro: 027\n heque preso durante o preenchimento (S1 e S2 "
                                  "obstruídos).")},
        {"255", QString::fromUtf8("PertoCheck retorno erro: 255\n Comando inexistente.")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensagemDe([&] { TZIVoCHQPerto::VerificaErro(c.Resposta); }), c.Mensagem) << c.Resposta.constData();
}

TEST_F(Perto, TravarChequeLeALinhaMagnetica)
{
    // Fixed positions after the three status characters: bank 3, agency 4, account 10, cheque 6
    // and comp 3 characters. The tail belongs to no field but must stay in the reply.
    const QByteArray dados = "000" "341" "1234" "0012345678" "000123" "018" "resto";
    Responde({{"=", dados}});
    fsCHQ.TravarCheque();
    EXPECT_EQ(fsImpressora.Recebido(), QByteArray("\x02\x3D\x03\x3C"));
    EXPECT_EQ(Driver().BancoLido(), "341");
    EXPECT_EQ(Driver().AgenciaLida(), "1234");
    EXPECT_EQ(Driver().ContaLida(), "0012345678");
    EXPECT_EQ(Driver().ChequeLido(), "000123");
    EXPECT_EQ(Driver().CompLida(), "018");
    // CMC7 hands out the whole reply, status and tail included, not just the fields cut from it.
    EXPECT_EQ(fsCHQ.CMC7(), QString::fromLatin1(dados));
    EXPECT_EQ(Driver().RespostaComando(), dados);
    EXPECT_EQ(Driver().ComandoEnviado(), QByteArray("\x02\x3D\x03\x3C"));
    EXPECT_FALSE(Driver().AguardandoResposta());
    // The port's time-out is 1 s: the long commands wait 30 s.
    EXPECT_EQ(fsCHQ.Device()->TimeOutEscrita(), 30000);

    // A failed reading leaves the fields empty.
    fsImpressora.LimpaRecebido();
    // The fields still hold the first cheque at this point, so the empty values below prove that a
    // failure clears them and no old bank or account is taken for the new cheque.
    Responde({{"=", "017"}});
    EXPECT_EQ(MensagemDe([&] { fsCHQ.TravarCheque(); }),
              QString::fromUtf8("PertoCheck retorno erro: 017\n Ausência de caracteres magnéticos ou cheque na "
                                "posição errada."));
    EXPECT_EQ(Driver().BancoLido(), "");
    EXPECT_EQ(Driver().CompLida(), "");
}

TEST_F(Perto, ImprimirCheque)
{
    Driver().SetPreenchimentoCheque(tpcPreenchimentoCruzamentoChancelaLeituraCMC7);
    // A port time-out longer than the driver's 30 s wins, hence 45000 below; in the reading test
    // above the port's 1 s gives way to 30000.
    fsCHQ.Device()->SetTimeOut(45);
    // The order is part of the expectation: magnetic line, payee, city, date, value. Texts go in
    // capitals without accents, the date as ddmmyy, and 1520.75 as twelve digits of cents,
    // 000000152075, followed by the bank 001.
    const QList<QByteArray> comandos = {"=", "%FULANO DE TAL", "#SAO PAULO", "!050324", ";B000000152075001"};
    for (const QByteArray& c : comandos)
        Responde({{c, "000"}});
    fsCHQ.ImprimirCheque();
    EXPECT_TRUE(fsImpressora.EsperaRoteiro());
    EXPECT_EQ(fsImpressora.Recebido(), Quadros(comandos));
    EXPECT_EQ(fsCHQ.Device()->TimeOutEscrita(), 45000);
    // ImprimirCheque was called without Ativar, so it has to close the port it opened.
    EXPECT_FALSE(fsCHQ.Device()->Ativo());

    // Without payee and city their commands are left out; a status stops the cheque.
    fsImpressora.LimpaRecebido();
    // A payee made of blanks counts as empty, like the city below.
    fsCHQ.SetFavorecido("  ");
    fsCHQ.SetCidade("");
    // The script ends at the date because its status 009 raises; the value command must not
    // follow, which the two frames expected below confirm.
    Responde({{"=", "000"}, {"!050324", "009"}});
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirCheque(); }),
              QString::fromUtf8("PertoCheck retorno erro: 009\n Banco diferente do solicitado."));
    EXPECT_EQ(fsImpressora.Recebido(), Quadros({"=", "!050324"}));
}

TEST_F(Perto, VersoEBomPara)
{
    // Each of the two fields is filled with blanks to 60 characters and closed by FF.
    // leftJustified does not cut, so the longer text is split by hand in the third case.
    auto campo = [](const QByteArray& t) { return t.leftJustified(60, ' ') + '\xFF'; };
    struct Caso {
        QStringList Linhas;
        QByteArray Comando;
    };
    // In the long case the joined text reaches 52 characters with the second separator, leaving
    // room for "LOJA CEN"; "TRO" opens the second field. One line still sends both fields, the
    // second blank.
    const Caso casos[] = {
        {{"primeira", QString::fromUtf8("segunda ação")}, '"' + campo("PRIMEIRA") + campo("SEGUNDA ACAO")},
        {{"uma"}, '"' + campo("UMA") + campo("")},
        // Three lines or more: joined by " / " (one after the last too) and cut at 60.
        {{"Pagamento do pedido 1234", "Entregue em 05/03/2024", "Loja Centro", "Obrigado pela compra"},
         '"' + campo("PAGAMENTO DO PEDIDO 1234 / ENTREGUE EM 05/03/2024 / LOJA CEN") +
             campo("TRO / OBRIGADO PELA COMPRA / ")},
    };
    for (const Caso& c : casos) {
        fsImpressora.LimpaRecebido();
        Responde({{c.Comando, "000"}});
        fsCHQ.ImprimirVerso(c.Linhas);
        EXPECT_EQ(fsImpressora.Recebido(), Quadros({c.Comando})) << c.Linhas.join('|').toStdString();
    }
    fsImpressora.LimpaRecebido();
    // No lines means no command, so no reply is scripted.
    fsCHQ.ImprimirVerso({});
    EXPECT_EQ(fsImpressora.Recebido(), "");

    // The post-dating goes to the printer as it is written.
    Responde({{"+BOM PARA: 10/04/24", "000"}});
    // Setting the date sends a command, so the port is opened beforehand.
    fsCHQ.Ativar();
    fsCHQ.SetBomPara(QDateTime(QDate(2024, 4, 10), QTime(0, 0)));
    EXPECT_EQ(fsCHQ.BomPara().date(), QDate(2024, 4, 10));
    EXPECT_EQ(fsImpressora.Recebido(), Quadros({"+BOM PARA: 10/04/24"}));
    // This is a short command: its wait is 2 s, not the 30 s of the cheque reading.
    EXPECT_EQ(fsCHQ.Device()->TimeOutEscrita(), 2000);
}

TEST_F(Perto, Confirmacao)
{
    const QByteArray quadro = TZIVoCHQPerto::PreparaCmd(">");
    // A garbled acknowledgement sends the frame again.
    fsImpressora.Quando(quadro, "\x07").Quando(quadro, Resposta("000"));
    // One call has to consume both scripted answers: 07 is neither ACK nor a refusal, so the frame
    // is repeated and the second answer completes it.
    fsCHQ.DestravarCheque();
    EXPECT_EQ(fsImpressora.Recebido(), quadro + quadro);

    // Five in a row: the printer does not answer.
    fsImpressora.LimpaRecebido();
    // Five bad answers use up all the attempts; a sixth frame would break the count checked below.
    for (int i = 0; i < 5; ++i)
        fsImpressora.Quando(quadro, "X");
    EXPECT_EQ(MensagemDe([&] { fsCHQ.DestravarCheque(); }), QString::fromUtf8("PertoCheck não responde\r\nACK inválido"));
    EXPECT_EQ(fsImpressora.Recebido(), quadro.repeated(5));
    EXPECT_FALSE(Driver().AguardandoResposta());

    fsImpressora.LimpaRecebido();
    // 15 is a plain refusal and raises at once, so the frame goes out a single time, unlike the
    // garbled byte.
    fsImpressora.Quando(quadro, "\x15");
    EXPECT_EQ(MensagemDe([&] { fsCHQ.DestravarCheque(); }), QString::fromUtf8("PertoCheck não reconheceu o comando"));
    EXPECT_EQ(fsImpressora.Recebido(), quadro);
}

TEST_F(Perto, RespostaEmPedacosEPortaSerialExigida)
{
    // The reply comes a byte at a time, after the acknowledgement.
    fsImpressora.Quando(TZIVoCHQPerto::PreparaCmd("!050324"), ACK)
        .Quando("", QByteArray("\x02" "1" "000" "\x03" "?"), 20, 5);
    fsCHQ.Ativar();
    // Only the data comes back: STX, the character after it, ETX and the check byte are stripped,
    // even when they arrive separately.
    EXPECT_EQ(Driver().EnviaComando("!050324", 2), "000");
    fsCHQ.Desativar();

    // A reply that never ends gives up at its deadline.
    fsImpressora.Quando(TZIVoCHQPerto::PreparaCmd(">"), ACK + "\x02" "1" "000");
    fsCHQ.Ativar();
    EXPECT_EQ(MensagemDe([&] { Driver().EnviaComando(">", 1); }),
              QString::fromUtf8("Impressora PertoCheck não está respondendo"));
    // The waiting flag is cleared on failure too, otherwise the driver would look busy afterwards.
    EXPECT_FALSE(Driver().AguardandoResposta());
    fsCHQ.Desativar();

    // Setting the port does not raise; the serial requirement is checked on activation.
    fsCHQ.SetPorta("FILE:perto.txt");
    EXPECT_EQ(MensagemDe([&] { fsCHQ.Ativar(); }), "Impressora de Cheques Perto requer\nPorta Serial (COMn)");
}

}  // namespace
