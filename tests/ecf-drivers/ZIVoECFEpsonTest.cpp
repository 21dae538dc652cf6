// The Epson driver's protocol, exchange, activation, library transport and state: frames
// compared byte for byte, the fake printer over a pseudo-terminal, the fake
// InterfaceEpson.dll's log as the oracle of the library calls.

#include "ComandosFalsos.h"
#include "EpsonTeste.h"
#include "ErroTeste.h"
#include "ZIVoDevice.h"

#include <chrono>
#include <thread>

namespace {

using TResposta = TEpsonFalsa::TResposta;

// Waits (at most 5 s) until Condicao holds: the fake takes the driver's last ACK on its own thread.
bool Espera(const std::function<bool()>& Condicao)
{
    // 500 turns of 10 ms make the 5 s. The condition is called repeatedly and once more at the
    // end, so it must have no side effects.
    for (int i = 0; i < 500 && !Condicao(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Condicao();
}

TEST(EpsonProtocolo, QuadrosDeComando)
{
    TZIVoECFEpsonComando c;
    c.SetComando(QStringLiteral("0802"));
    // Each SetComando advances the sequence by one, and a new object's first command gets 130.
    EXPECT_EQ(c.Seq(), 130);
    // STX, sequence 82, code 08 02, FS, extension 00 00, ETX and the checksum as four hex digits.
    // The 02 inside the code equals STX and is preceded by 1B. The sum includes that escape and
    // both delimiters: 200, or 00C8.
    EXPECT_EQ(c.FrameEnvio(), Bytes({0x02, 0x82, 0x08, 0x1B, 0x02, 0x1C, 0x00, 0x00, 0x03, 0x30, 0x30, 0x43, 0x38}));
    EXPECT_EQ(c.FrameEnvioDLL(), "0802|0000");

    c.SetComando(QStringLiteral("0A02"));
    EXPECT_TRUE(c.FrameEnvio().startsWith(Bytes({0x02, 0x83, 0x0A, 0x1B, 0x02, 0x1C})));
    c.SetComando(QStringLiteral("0910"));
    c.SetExtensao(QStringLiteral("000A"));
    // The parameter contains both separators. The serial frame escapes the FS and leaves the bar
    // alone; the library's text keeps the FS but turns the bar into a slash, because there the bar
    // divides the fields.
    c.AddParamString(QByteArray("a|b\x1C", 4));
    EXPECT_TRUE(c.FrameEnvio().startsWith(Bytes({0x02, 0x84, 0x09, 0x10, 0x1C, 0x00, 0x0A, 0x1C, 'a', '|', 'b', 0x1B, 0x1C, 0x03})));
    EXPECT_EQ(c.FrameEnvioDLL(), QByteArray("0910|000A|a/b\x1C"));
    // A new code drops the parameters and the extension.
    c.SetComando(QStringLiteral("0001"));
    EXPECT_EQ(c.FrameEnvioDLL(), "0001|0000");

    // The start value is read once, and each pass moves the sequence up by one until it stands at
    // 255.
    for (int i = c.Seq(); i < 255; ++i)
        c.SetComando(QStringLiteral("0001"));
    EXPECT_EQ(c.Seq(), 255);
    c.SetComando(QStringLiteral("0001"));
    // After 255 the sequence goes back to 129, not to 0, so it never takes the value of a control
    // byte such as STX or ETX.
    EXPECT_EQ(c.Seq(), 129);

    EXPECT_EQ(MensagemDe([&] { c.SetComando(QStringLiteral("081")); }),
              "Comando Epson deve ter 4 Caracteres em Hexadecimal");
    EXPECT_EQ(MensagemDe([&] { c.SetExtensao(QStringLiteral("1")); }),
              "Extensao de Comando Epson deve ter 4 Caracteres em Hexadecimal");
    c.SetComando(QStringLiteral("AB"));  // two characters are the bytes themselves
    // Skips STX and the sequence byte. The letters are sent as characters and not as the hex value
    // AB.
    EXPECT_EQ(c.FrameEnvio().mid(2, 2), "AB");
}

TEST(EpsonProtocolo, ParametrosEEscapes)
{
    struct Caso {
        double Valor;
        int Casas;
        const char* Texto;
    };
    // Values are scaled and rounded, with ties going to the even digit: 12.5 gives 12 and 37.5
    // gives 38. 0.29 times 100 falls just below 29 in binary, so cutting off the fraction would
    // send 28.
    for (const Caso& k : {Caso{0.125, 2, "12"}, Caso{0.375, 2, "38"}, Caso{-1.5, 2, "-150"}, Caso{0.29, 2, "29"},
                          Caso{12.3456, 3, "12346"}, Caso{7, 0, "7"}}) {
        TZIVoECFEpsonComando c;
        // Has to come before the parameters, because setting a code clears them.
        c.SetComando(QStringLiteral("0000"));
        c.AddParamDouble(k.Valor, k.Casas);
        EXPECT_EQ(c.Params().at(0), k.Texto) << k.Valor;
    }
    TZIVoECFEpsonComando c;
    c.SetComando(QStringLiteral("0000"));
    c.AddParamBool(true);
    c.AddParamBool(false);
    c.AddParamInteger(-42);
    // The last argument selects the part sent: H gives hour, minute and second, D gives day, month
    // and four-digit year.
    c.AddParamDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), u'H');
    c.AddParamDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), u'D');
    EXPECT_EQ(c.Params(), (QList<QByteArray>{"S", "N", "-42", "070809", "05032024"}));

    // The bytes 02, 03 and 1A to 1F are escaped, including the escape byte itself; 04 and letters
    // pass unchanged.
    const QByteArray todos = Bytes({0x02, 0x03, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x04, 'A'});
    EXPECT_EQ(EscaparEpson(todos), Bytes({0x1B, 0x02, 0x1B, 0x03, 0x1B, 0x1A, 0x1B, 0x1B, 0x1B, 0x1C, 0x1B, 0x1D,
                                          0x1B, 0x1E, 0x1B, 0x1F, 0x04, 'A'}));
    EXPECT_EQ(RemoverEscapeEpson(EscaparEpson(todos)), todos);
    // An escape byte is removed only before a byte that needs one. Before b, or at the very end,
    // it is data and stays.
    EXPECT_EQ(RemoverEscapeEpson(Bytes({'a', 0x1B, 'b', 0x1B})), Bytes({'a', 0x1B, 'b', 0x1B}));
    EXPECT_EQ(ChecksumEpson(QByteArray(300, char(0xFF))), "2AD4");  // 76500 modulo 65536
    EXPECT_EQ(DescricaoRetornoEpson(0x0A, 0x02), QString::fromUtf8("Operação não permitida após registro de pagamentos.s"));
    // A code missing from the table gives a general text. An empty text, as for the two codes
    // below, is different: those are known and are not treated as errors.
    EXPECT_EQ(DescricaoRetornoEpson(0xFF, 0xFF), QString::fromUtf8("Erro desconhecido."));
    EXPECT_TRUE(DescricaoRetornoEpson(0x00, 0x04).isEmpty());
    EXPECT_TRUE(DescricaoRetornoEpson(0x0A, 0x0D).isEmpty());
}

TEST(EpsonProtocolo, Respostas)
{
    TZIVoECFEpsonResposta r(nullptr);
    TResposta dados;
    dados.StatusPrinter = 0x0105;
    dados.StatusFiscal = 0xC001;
    dados.Retorno = "0A0D";
    // ESC FS inside a field is data; ESC ESC then FS is an escaped ESC closing the field.
    dados.Campos = {QByteArray("a\x1C" "b", 3), QByteArray("c\x1B", 2), "", "d"};
    // The frame is built by the fake, with sequence 0x90 and the checksum the parser verifies.
    r.SetResposta(TEpsonFalsa::Quadro(0x90, dados));
    EXPECT_EQ(r.Seq(), 0x90);
    EXPECT_EQ(r.StatusPrinter(), 0x0105);
    EXPECT_EQ(r.StatusFiscal(), 0xC001);
    EXPECT_EQ(r.Retorno(), "0A0D");
    EXPECT_TRUE(r.DescRetorno().isEmpty());
    // The fields come back unescaped, and the empty one in the middle keeps its place.
    EXPECT_EQ(r.Params(), (QList<QByteArray>{QByteArray("a\x1C" "b", 3), QByteArray("c\x1B", 2), "", "d"}));

    struct Caso {
        QByteArray Resposta;
        const char* Mensagem;
    };
    QByteArray minusculas = TEpsonFalsa::Quadro(0x90, dados);
    // Only the four check digits change. The case works as long as they contain a letter; with
    // digits alone the lower-case form would be identical and nothing would be raised.
    minusculas = minusculas.left(minusculas.size() - 4) + minusculas.right(4).toLower();
    // Delimiters and, once appended, checksum are right, so what fails is the check for the fields
    // that are absent.
    const QByteArray curta = QByteArray("\x02\x90\x00\x1C\x00\x03", 6);
    // One reply per check. ETX is looked for just before the last four characters, which are the
    // check digits; the second reply has 04 there.
    for (const Caso& k :
         {Caso{"X123", "Resposta inválida. Não inicia com STX (02)"},
          Caso{QByteArray("\x02\x90\x04" "0000", 7), "Resposta inválida. Não finaliza com ETX (03)"},
          Caso{minusculas, "Resposta inválida. CheckSum da Resposta não está correto."},
          Caso{curta + ChecksumEpson(curta), "Resposta Incompleta"}})
        EXPECT_EQ(MensagemDe([&] { r.SetResposta(k.Resposta); }), QString::fromUtf8(k.Mensagem));

    // The library's form: the header's status words and return code, "|" separated data.
    r.SetResposta("1234000000050002010A|:|x|y||z|");
    // The header has 20 hex digits in groups of four: the third group is the printer status, the
    // fourth the fiscal status and the fifth the return code.
    EXPECT_EQ(r.StatusPrinter(), 5);
    EXPECT_EQ(r.StatusFiscal(), 2);
    EXPECT_EQ(r.Retorno(), "010A");
    // The closing bar ends the last field and adds no empty one, while the empty field between y
    // and z is kept.
    EXPECT_EQ(r.Params(), (QList<QByteArray>{"x", "y", "", "z"}));
    // A header of another length is read as a serial frame.
    EXPECT_EQ(MensagemDe([&] { r.SetResposta("000000000000000000|:|x"); }),
              QString::fromUtf8("Resposta inválida. Não inicia com STX (02)"));
}

// ---- the exchange on the pseudo-terminal

class EpsonTroca : public ImpressoraEpson {};

TEST_F(EpsonTroca, AtivacaoComecaNaSequencia130)
{
    Ecf.Ativar();
    const QList<QByteArray> q = Impressora.Quadros();
    ASSERT_FALSE(q.isEmpty());
    // The sequence follows STX. The cast matters because char may be signed, and 130 would then
    // compare as -126.
    EXPECT_EQ(quint8(q.at(0).at(1)), 130);
    // The order is part of the test: 0905 brings the columns and comes first, 0402 with the model
    // comes after the general settings.
    EXPECT_EQ(Impressora.Comandos().mid(0, 4), (QList<QByteArray>{"0905/0000", "0585/0000", "090A/0000", "0402/0000"}));
    EXPECT_EQ(Driver().Colunas(), 48);
    EXPECT_EQ(Driver().DecimaisQtd(), 3);
    EXPECT_EQ(Driver().DecimaisPreco(), 2);
    EXPECT_EQ(Driver().PaginaDeCodigo(), 850);
    EXPECT_EQ(Velocidade(), 38400);
    // Every reply is acknowledged (the last ACK may still be on its way).
    EXPECT_TRUE(Espera([&] { return Impressora.Acks() >= 1; }));
}

TEST_F(EpsonTroca, RespostasForaDoPadrao)
{
    Ativa();
    QStringList log;
    // Collects the driver's log lines, which tell the recovery paths apart further down.
    Driver().OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        log << Linha;
        Tratado = true;
    };
    Impressora.Responde("0908/0000", {"29"});
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
        int Acks, Naks;
    };
    // An old sequence is acknowledged and dropped before the right block arrives, hence two ACKs.
    // A wrong checksum costs one NAK and then one ACK for the repeated reply; lower-case check
    // digits count as wrong too.
    const QList<Caso> casos = {
        {"normal", [] {}, 1, 0},
        {"STX em vez de ACK", [&] { Impressora.ProximaSemACK(); }, 1, 0},
        {"sinal de vida antes", [&] { Impressora.ProximaComVivo(); }, 1, 0},
        {"sequencia velha", [&] { Impressora.ProximaSequenciaVelha(); }, 2, 0},
        {"soma errada", [&] { Impressora.ProximaSomaErrada(false); }, 1, 1},
        {"soma em minusculas", [&] { Impressora.ProximaSomaErrada(true); }, 1, 1},
    };
    for (const Caso& k : casos) {
        // Counters and log start empty for each case, so the exact NAK count belongs to that case
        // alone.
        Impressora.LimpaRecebido();
        log.clear();
        k.Prepara();
        EXPECT_EQ(Driver().TipoUltimoDocumento(), docRG) << k.Nome;
        // At least: the activation's last ACK may still arrive after the first clearing.
        EXPECT_TRUE(Espera([&] { return Impressora.Acks() >= k.Acks; })) << k.Nome << " " << Impressora.Acks();
        EXPECT_EQ(Impressora.Naks(), k.Naks) << k.Nome;
        // In every case the command goes out once. Recovery asks for the reply again and must not
        // repeat the command, which on a fiscal printer could register an operation twice.
        EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"0908/0000"}) << k.Nome;
        const QString texto = log.join(u'\n');
        // Converted to QByteArray so that the text is compared; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(texto.contains(QLatin1String("Bloco Desprezado")), QByteArray(k.Nome) == "sequencia velha") << k.Nome;
        EXPECT_EQ(texto.contains(QLatin1String("NACK enviado")), k.Naks == 1) << k.Nome;
    }

    // The same check digits are ignored when they are not verified.
    Driver().SetVerificaChecksum(false);
    Impressora.LimpaRecebido();
    // The same fault as above, now accepted without a NAK.
    Impressora.ProximaSomaErrada(false);
    EXPECT_EQ(Driver().TipoUltimoDocumento(), docRG);
    EXPECT_EQ(Impressora.Naks(), 0);
}

TEST_F(EpsonTroca, CodigosDeRetorno)
{
    Ativa();
    // Counts calls of the out-of-paper handler.
    int semPapel = 0;
    Driver().OnErrorSemPapel = [&](QObject*) { ++semPapel; };
    struct Caso {
        const char* Retorno;
        const char* Mensagem;
    };
    // Only 0101 raises, with its code and description. The other codes must let the call finish,
    // even those that are not zero.
    for (const Caso& k : {Caso{"0101", "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0101 - Comando inválido para estado atual."},
                          Caso{"0304", "<nada>"}, Caso{"0004", "<nada>"}, Caso{"0A0D", "<nada>"}, Caso{"0000", "<nada>"}}) {
        Impressora.Erro("0908/0000", k.Retorno);
        EXPECT_EQ(MensagemDe([&] { Driver().TipoUltimoDocumento(); }), QString::fromUtf8(k.Mensagem)) << k.Retorno;
    }
    // Exactly one of the five codes calls the handler, and it does so once.
    EXPECT_EQ(semPapel, 1);

    // Here the printer refuses the command itself, which is reported as an error of its own,
    // separate from the return codes above.
    Impressora.ProximaNAK();
    EXPECT_EQ(MensagemDe([&] { Driver().TipoUltimoDocumento(); }),
              QString::fromUtf8("Impressora Epson não reconheceu o Comando\r\n (NACK)"));

    // A raw command text: code, extension (missing: 0000) and parameters, FS separated.
    Impressora.LimpaRecebido();
    Driver().EnviaComando("0802");
    // The literals are split because a hex escape takes in all following hex digits: without the
    // break, the zeros of 0002 would become part of the FS character.
    Driver().EnviaComando(QByteArray("0910\x1C" "0002\x1C" "1\x1C" "5"));
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"0802/0000", "0910/0002|1|5"}));
}

// ---- activation

TEST_F(EpsonTroca, VelocidadeDetectada)
{
    // The fake answers only while the line runs at 115200. The driver starts at 38400, gets
    // silence there and has to find the other speed itself.
    Impressora.SomenteVelocidade([this] { return Velocidade(); }, 115200);
    Ecf.Ativar();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(Velocidade(), 115200);
    EXPECT_EQ(Impressora.Quadros().size(), Impressora.Comandos().size() + 1);  // the 0905 unanswered at 38400
    EXPECT_EQ(Impressora.Comandos().value(0), "0905/0000");

    // A second activation of the same driver reads no columns, decimals or features again.
    Ecf.Desativar();
    Impressora.LimpaRecebido();
    Ecf.Ativar();
    // The first query is now the identification. value(0) gives an empty entry if nothing was
    // sent, where at(0) would be out of range.
    EXPECT_EQ(Impressora.Comandos().value(0), "0402/0000");
    for (const char* c : {"0905/0000", "0585/0000", "090A/0000"})
        EXPECT_FALSE(Impressora.Comandos().contains(c)) << c;
    // The speed found the first time is kept for the next activation.
    EXPECT_EQ(Velocidade(), 115200);
}

TEST_F(EpsonTroca, SemTrocaDeVelocidadeFora38400)
{
    Impressora.SomenteVelocidade([this] { return Velocidade(); }, 115200);
    // The search for another speed belongs to the 38400 setting. With any other configured speed,
    // such as this one, silence is an error.
    Driver().Device()->SetBaud(9600);
    const QString erro = MensagemDe([&] { Ecf.Ativar(); });
    // Only the beginning is compared; the message may go on after it.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro inicializando a impressora Epson\r\nImpressora Epson não responde (ACK = 0)")))
        << erro.toStdString();
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_EQ(Velocidade(), 9600);
    // One frame in all: the driver neither repeats the command nor tries another speed, and the
    // configured 9600 remains.
    EXPECT_EQ(Impressora.Quadros().size(), 1);
}

TEST_F(EpsonTroca, ColunasRecursosESubModelo)
{
    struct Caso {
        QByteArray Colunas, SubModelo, Cheque;
        int Esperadas;
        bool FBIII, ImprimeCheque;
    };
    // A reported width of 40 is not adopted and 48 stays, while 57 is taken over. FBII and FBIII
    // differ by one letter, so the shorter name must not pass for the longer one.
    for (const Caso& k : {Caso{"40", "TM-T81 FBII", "N", 48, false, false}, Caso{"57", "TM-H6000 FBIII", "S", 57, true, true}}) {
        // Columns and features are read once per driver. Going through ecfNenhum creates a new
        // one, without which the second row would see the values of the first.
        Ecf.Desativar();
        Ecf.SetModelo(ecfNenhum);
        Ecf.SetModelo(ecfEpson);
        Impressora.Responde("0905/0000", {k.Colunas});
        // The fifth field tells whether cheques can be printed, the fifteenth whether CMC7 can be
        // read.
        Impressora.Responde("090A/0000", {"", "", "", "", k.Cheque, "", "", "", "", "", "", "", "", "", "S"});
        Impressora.Responde("0402/0000", {"EP1", "MFD1", "", k.SubModelo, "", "01.00.03"});
        Ecf.Ativar();
        EXPECT_EQ(Driver().Colunas(), k.Esperadas) << k.Colunas.data();
        EXPECT_EQ(Driver().IsFBIII(), k.FBIII) << k.SubModelo.data();
        EXPECT_EQ(Driver().ImprimeChequeECF(), k.ImprimeCheque);
        EXPECT_TRUE(Driver().LeituraCMC7ECF());
        EXPECT_EQ(Driver().SubModeloECF(), QString::fromLatin1(k.SubModelo));
    }
}

TEST(EpsonBarras, DobrarBarras)
{
    EXPECT_EQ(TZIVoECFEpson::DobrarBarras(QStringLiteral("C:\\dados\\x.txt")), QStringLiteral("C:\\\\dados\\\\x.txt"));
    // A path that already has a doubled backslash is returned as it is, even with a single one
    // later on, so applying the function twice does not double again.
    EXPECT_EQ(TZIVoECFEpson::DobrarBarras(QStringLiteral("C:\\\\dados\\x.txt")), QStringLiteral("C:\\\\dados\\x.txt"));
    EXPECT_EQ(TZIVoECFEpson::DobrarBarras(QStringLiteral("/tmp/x.txt")), QStringLiteral("/tmp/x.txt"));
}

// ---- the library as transport

TEST_F(EpsonTroca, TransporteDaBiblioteca)
{
    BibliotecaFalsa lib;
    // This port name makes the driver use the library in place of the serial line.
    Ecf.SetPorta(QStringLiteral("USB"));
    Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    // Each line maps a request to a reply: the 20-digit header, a tab, then the fields separated
    // by bars. C000 in the header is the fiscal status.
    lib.Configura("EXX 0905|0000=000000000000C0000000\t57|\n"
                  "EXX 0402|0000=000000000000C0000000\tEP1|MFD1||TM-T88 FBIII||01.00.03|\n"
                  "EXX 0908|0000=000000000000C0000000\t14\n");
    Ecf.Ativar();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().UsarDLL());
    const QStringList chamadas = lib.Chamadas();
    // Opening the port and the EAD setting come before the first command; after that the queries
    // are those of the serial activation.
    EXPECT_EQ(chamadas.mid(0, 4), (QStringList{"EPSON_Serial_Abrir_Porta(38400|0)", "EPSON_Config_Habilita_EAD(0)",
                                              "EPSON_Send_From_FileEXX(0905|0000)", "EPSON_Send_From_FileEXX(0585|0000)"}));
    EXPECT_EQ(Driver().Colunas(), 57);
    EXPECT_EQ(Driver().PaginaDeCodigo(), 852);
    EXPECT_TRUE(Driver().IsFBIII());
    EXPECT_EQ(Driver().TipoUltimoDocumento(), docRG);
    // Nothing may reach the pseudo-terminal while the library carries the commands.
    EXPECT_TRUE(Impressora.Quadros().isEmpty());

    // A failing call: header characters 5 to 8 name the library's error; without one the
    // reply's return code decides.
    lib.Configura("EPSON_Send_From_FileEXX=1\nEXX 0908|0000=000001010000C0000000\t\n");
    EXPECT_EQ(MensagemDe([&] { Driver().TipoUltimoDocumento(); }),
              QString::fromUtf8("Erro ao enviar comandos para a Impressora Epson "));
    // Characters 5 to 8 are zero this time, so the last four digits of the header, 0101, supply
    // the error and its text.
    lib.Configura("EPSON_Send_From_FileEXX=1\nEXX 0908|0000=000000000000C0000101\t\n");
    EXPECT_EQ(MensagemDe([&] { Driver().TipoUltimoDocumento(); }),
              QString::fromUtf8("Erro retornado pela Impressora: Epson\r\n\r\nErro: 0101 - Comando inválido para estado atual."));

    lib.LimpaChamadas();
    Ecf.Desativar();
    EXPECT_EQ(lib.Chamadas(), QStringList{"EPSON_Serial_Fechar_Porta()"});
    // The hook on the device must be gone after closing.
    EXPECT_FALSE(Driver().Device()->HookAtivar);

    // A library that cannot be loaded (a new driver: the loaded one stays loaded).
    Ecf.SetModelo(ecfNenhum);
    Ecf.SetModelo(ecfEpson);
    // Points to a folder from which the library cannot be loaded; the message then names the
    // function that was being resolved.
    Driver().SetPathDLL(lib.Pasta);
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }),
              QString::fromUtf8("Erro ao carregar a função:EPSON_Obter_Dados_MF_MFD de: InterfaceEpson.dll"));
    EXPECT_FALSE(Ecf.Ativo());
}

TEST_F(EpsonTroca, PortaQueNaoESerial)
{
    // LPT1 is neither a serial port nor the library's USB, so activation has to stop with the port
    // message.
    Ecf.SetPorta(QStringLiteral("LPT1"));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }),
              QString::fromUtf8("A impressora: Epson requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
}

// ---- state and status bits

TEST_F(EpsonTroca, EstadoPelaPalavraFiscal)
{
    Ativa();
    struct Caso {
        int Fiscal;
        QByteArray Situacao, Campo10;
        TZIVoECFEstado Estado;
    };
    // Both top bits of the fiscal word must be set, or the state is unknown. The low four bits
    // then choose: 1 is a sale, 2 to 4 a report, 8 a non-fiscal document. With 0 the situation
    // field decides: 2 blocked, 3 needs X, 4 needs Z, 0 free.
    for (const Caso& k : {Caso{0xC001, "0", "1", estVenda}, Caso{0xC001, "0", "2", estPagamento},
                          Caso{0x8001, "0", "1", estDesconhecido}, Caso{0x4000, "0", "", estDesconhecido},
                          Caso{0xC008, "0", "", estNaoFiscal}, Caso{0xC002, "0", "", estRelatorio},
                          Caso{0xC003, "0", "", estRelatorio}, Caso{0xC004, "0", "", estRelatorio},
                          Caso{0xC000, "2", "", estBloqueada}, Caso{0xC000, "4", "", estRequerZ},
                          Caso{0xC000, "3", "", estRequerX}, Caso{0xC000, "0", "", estLivre},
                          Caso{0xC005, "0", "", estDesconhecido}}) {
        TResposta r;
        r.StatusFiscal = k.Fiscal;
        r.Campos = {k.Situacao};
        Impressora.Responde("0810/0000", r);
        // Eleven fields, of which the last separates the two phases of an open sale: 1 is still
        // selling, 2 is payment.
        QList<QByteArray> venda(11, "");
        venda[10] = k.Campo10;
        Impressora.Responde("0A0A/0000", venda);
        Impressora.LimpaRecebido();
        EXPECT_EQ(Driver().Estado(), k.Estado) << std::hex << k.Fiscal << " " << k.Situacao.data();
        // The extra query is sent only when the word says that a sale is open; the mask keeps the
        // two top bits and the low four.
        EXPECT_EQ(Impressora.Comandos().contains("0A0A/0000"), (k.Fiscal & 0xC00F) == 0xC001);
    }
    // Return code 0106 is tolerated and gives an unknown state, while 0101 is raised like any
    // other error.
    Impressora.Erro("0810/0000", "0106");
    EXPECT_EQ(Driver().Estado(), estDesconhecido);
    Impressora.Erro("0810/0000", "0101");
    EXPECT_NE(MensagemDe([&] { Driver().Estado(); }), "<nada>");
    Ecf.Desativar();
    // The 0810 reply is still scripted to fail, so a result here means that an inactive driver
    // answers without asking the printer.
    EXPECT_EQ(Driver().Estado(), estNaoInicializada);
}

TEST_F(EpsonTroca, PoucoPapelEChequePronto)
{
    Ativa();
    struct Caso {
        int Printer;
        bool Pouco, Cheque;
    };
    // Bits 0x0001 and 0x0004 each mean little paper. For the cheque, 0x0020 alone is not enough;
    // with 0x0040 added it counts as ready.
    for (const Caso& k : {Caso{0x0000, false, false}, Caso{0x0001, true, false}, Caso{0x0004, true, false},
                          Caso{0x0020, false, false}, Caso{0x0060, false, true}}) {
        TResposta r;
        // Only the printer word is set, as both readers take their answer from it and not from the
        // fields.
        r.StatusPrinter = k.Printer;
        Impressora.Responde("0001/0000", r);
        EXPECT_EQ(Driver().PoucoPapel(), k.Pouco) << k.Printer;
        EXPECT_EQ(Driver().ChequePronto(), k.Cheque) << k.Printer;
    }
}

}  // namespace
