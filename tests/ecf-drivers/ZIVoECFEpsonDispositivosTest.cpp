// The Epson driver's cheque, device operations, formatting tags and the files of the fake
// InterfaceEpson.dll.

#include "Ambiente.h"
#include "Caminhos.h"
#include "ComandosFalsos.h"
#include "EpsonTeste.h"
#include "ErroTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECFConfigBarras.h"

#include <QFileInfo>

namespace {

using TResposta = TEpsonFalsa::TResposta;

class EpsonDispositivos : public ImpressoraEpson {
protected:
    // Activates a printer with a cheque station and a CMC-7 reader.
    void AtivaComCheque()
    {
        // The capability reply has S in its fifth and fifteenth fields. It must be set before
        // Ativa for the cheque routines to be available.
        Impressora.Responde("090A/0000", {"", "", "", "", "S", "", "", "", "", "", "", "", "", "", "S"});
        Ativa();
    }
};

TEST(EpsonCheque, PosicoesDoLayout)
{
    TPosicaoCheque p;
    p.Carrega(QStringLiteral("840,290,500,330,14,19,37,840,476,240,150,840,205,840,247"));
    const QStringList nomes{"tox", "toy", "citx", "city", "daof", "moof", "yoff", "addx",
                            "addy", "valx", "valy", "fexx", "fexy", "sex", "sey"};
    QStringList valores;
    // Comparing by name proves that the 15 numbers land in the right fields, including the
    // two-digit ones in the middle.
    for (const QString& n : nomes)
        valores << p.Campo(n.toLatin1().constData());
    EXPECT_EQ(valores, (QStringList{"840", "290", "500", "330", "14", "19", "37", "840", "476", "240", "150", "840",
                                    "205", "840", "247"}));
    EXPECT_EQ(p.ParametrosEE18(), (QList<QByteArray>{"01", "240", "150", "840", "205", "840", "247"}));
    // Commas are not stored. Twelve fields of three and three of two take 42 characters, and the
    // text is filled up to 45.
    EXPECT_EQ(p.Texto().size(), 45);
    // A day offset of three digits shifts every following position.
    p.Carrega(QStringLiteral("840,290,500,330,114,19,37,840"));
    // Fields are cut by position from 840290500330 followed by 1141937840. The day takes 11, the
    // month 41, and the digits run out before valx, which is left blank.
    EXPECT_EQ(p.Campo("daof"), "11");
    EXPECT_EQ(p.Campo("moof"), "41");
    EXPECT_EQ(p.Campo("valx"), "   ");
}

TEST_F(EpsonDispositivos, ChequePelaEstacao)
{
    AtivaComCheque();
    TesteAmbiente::EscreveArquivo(PastaPrograma() + QStringLiteral("poscheque.dat"),
                                  "001=100,101,102,103,10,11,12,104,105,106,107,108,109,110,111\r\n");
    struct Caso {
        const char* Banco;
        QList<QByteArray> EE18, EE1A;
    };
    // Bank 1 is found as 001 in the file. Bank 237 has no line there and gets the built-in
    // positions, the same numbers as in the layout test above.
    for (const Caso& k :
         {Caso{"1", {"01", "106", "107", "108", "109", "110", "111"},
               {"01", "100", "101", "102", "103", "10", "11", "12", "104", "105"}},
          Caso{"237", {"01", "240", "150", "840", "205", "840", "247"},
               {"01", "840", "290", "500", "330", "14", "19", "37", "840", "476"}}}) {
        const QList<QByteArray> c = Enviados([&] {
            Driver().ImprimeCheque(QLatin1String(k.Banco), 123.45, QStringLiteral("FULANO"), QStringLiteral("SAO PAULO"),
                                   QDateTime(QDate(2024, 3, 15), QTime()), QStringLiteral("OBS"));
        });
        // Rebuilds the command text as the fake printer reports it, with a bar before every
        // parameter.
        auto junta = [](const QByteArray& Cod, const QList<QByteArray>& P) {
            QByteArray r = Cod;
            for (const QByteArray& x : P)
                r += '|' + x;
            return r;
        };
        // The clock is read first, then both groups of positions are sent, because EE10 prints
        // with them. The value goes in cents, 123.45 as 12345, and the date as day, month, year.
        // The closing 0001 checks that the cheque has left.
        EXPECT_EQ(c, (QList<QByteArray>{"0502/0000", junta("EE18/0000", k.EE18), junta("EE1A/0001", k.EE1A),
                                        "EE10/0000|01|12345|FULANO|SAO PAULO|OBS||15032024", "0001/0000"}))
            << k.Banco;
    }
    TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("poscheque.dat"));

    // A cheque never taken out ends the wait after the time-out.
    TResposta preso;
    // Bit 9 of the printer status keeps the cheque in the station on every poll, so only the
    // time-out can end the loop.
    preso.StatusPrinter = 1 << 9;
    preso.StatusFiscal = 0xC060;
    Impressora.Responde("0001/0000", preso);
    EXPECT_EQ(MensagemDe([&] {
                  Driver().ImprimeCheque(QStringLiteral("1"), 1, QString(), QString(), QDateTime(QDate(2024, 3, 15), QTime()),
                                         QString());
              }),
              QString::fromUtf8("Impressora Epson não está respondendo"));

    EXPECT_EQ(Enviados([&] { Driver().CancelaImpressaoCheque(); }), QList<QByteArray>{"EE12/0000"});
    Impressora.Responde("0724/0000", {"<12345678<0123456789>123456789012:"});
    // The normal status has to return first, since reading the CMC-7 line polls 0001 as well.
    Impressora.Responde("0001/0000", TResposta());
    QByteArray cmc7;
    // The order matters: 0721 starts the reading, 0001 is polled, 0724 fetches the line and 0722
    // ends the operation.
    EXPECT_EQ(Enviados([&] { cmc7 = Driver().LeituraCMC7(); }),
              (QList<QByteArray>{"0721/0000|1|N|N", "0001/0000", "0724/0000", "0722/0000"}));
    EXPECT_EQ(cmc7, "<12345678<0123456789>123456789012:");
}

TEST_F(EpsonDispositivos, SemEstacaoDeCheque)
{
    Ativa();
    EXPECT_EQ(MensagemDe([&] {
                  Driver().ImprimeCheque(QStringLiteral("1"), 1, QString(), QString(), QDateTime::currentDateTime(), QString());
              }),
              QString::fromUtf8("Rotina de Impressão de Cheques não implementada para Impressora Epson "));
    // Without the station, printing raises an error, while reading gives an empty line and
    // cancelling does nothing. Neither of these two sends a command.
    EXPECT_EQ(Enviados([&] { EXPECT_TRUE(Driver().LeituraCMC7().isEmpty()); }), QList<QByteArray>{});
    EXPECT_EQ(Enviados([&] { Driver().CancelaImpressaoCheque(); }), QList<QByteArray>{});
}

TEST_F(EpsonDispositivos, OperacoesDoAparelho)
{
    Ativa();
    // One call sends two commands, 0707/0000 and 0707/0001.
    EXPECT_EQ(Enviados([&] { Driver().AbreGaveta(); }), (QList<QByteArray>{"0707/0000", "0707/0001"}));
    // Zero lines means the default amount, 7 here, and not a feed of nothing.
    EXPECT_EQ(Enviados([&] { Driver().PulaLinhas(0); }), QList<QByteArray>{"0701/0000|7"});
    EXPECT_EQ(Enviados([&] { Driver().PulaLinhas(3); }), QList<QByteArray>{"0701/0000|3"});
    EXPECT_EQ(Enviados([&] { Driver().CortaPapel(true); }), QList<QByteArray>{"0702/0000"});
    Impressora.Responde("0708/0000", {"S"});
    EXPECT_TRUE(Driver().GavetaAberta());

    struct Caso {
        QByteArray Verao;
        bool Pedido;
        int Envios;
    };
    // The current setting is read first, and 0510 is sent only if it differs from the requested
    // one. One command therefore means no change and two mean a switch.
    for (const Caso& k : {Caso{"S", true, 1}, Caso{"N", true, 2}, Caso{"S", false, 2}, Caso{"N", false, 1}}) {
        Impressora.Responde("0511/0000", {k.Verao});
        const QList<QByteArray> c = Enviados([&] { Driver().MudaHorarioVerao(k.Pedido); });
        EXPECT_EQ(c.size(), k.Envios) << k.Verao.data() << k.Pedido;
        EXPECT_EQ(c.contains("0510/0000"), k.Envios == 2);
    }
    Impressora.Responde("0511/0000", {"S"});
    // Without an argument the setting is read once to find its opposite and again by the
    // comparison, so 0511 appears twice before the switch.
    EXPECT_EQ(Enviados([&] { Driver().MudaHorarioVerao(); }), (QList<QByteArray>{"0511/0000", "0511/0000", "0510/0000"}));

    EXPECT_EQ(Driver().PAF(), QString(42, u' ') + u'|' + QString(42, u' '));
    EXPECT_EQ(Enviados([&] { Driver().IdentificaPAF(QStringLiteral("PDV"), QString(50, u'F')); }), QList<QByteArray>{});
    // Outside a coupon the identification is only stored. Both halves are 42 wide, so 50 letters F
    // are cut to 42 and PDV is filled with blanks, the MD5 half in front.
    EXPECT_EQ(Driver().PAF(), QString(42, u'F') + u'|' + QStringLiteral("PDV").leftJustified(42));

    Impressora.Responde("0551/0000", {" maria "});
    // Names are compared without regard to case or outer blanks, so the current operator is not
    // sent again.
    EXPECT_EQ(Enviados([&] { Driver().IdentificaOperador(QStringLiteral("MARIA ")); }), QList<QByteArray>{"0551/0000"});
    Impressora.Responde("0907/0000", {"000010"});
    // After a change the driver reads the counters until one comes back, which shows that the
    // printer is ready again.
    EXPECT_EQ(Enviados([&] { Driver().IdentificaOperador(QStringLiteral("JOAO")); }),
              (QList<QByteArray>{"0551/0000", "0550/0001|JOAO", "0907/0000"}));
    // A printer that never gives its counter back: the wait ends silently.
    Impressora.Responde("0907/0000", {""});
    Impressora.Erro("0550/0001", "0000");
    EXPECT_EQ(MensagemDe([&] { Driver().IdentificaOperador(QStringLiteral("ANA")); }), "<nada>");
    Impressora.Erro("0551/0000", "0101");
    Impressora.Erro("0550/0001", "0101");
    // Both the query and the change are refused here, and the caller still gets no error.
    EXPECT_EQ(MensagemDe([&] { Driver().IdentificaOperador(QStringLiteral("ANA")); }), "<nada>");
}

TEST_F(EpsonDispositivos, Etiquetas)
{
    Ativa();
    // The byte after 1B holds all active attributes together: 01 bold, 02 underlined, 04 expanded.
    // The calls build on one another: bold, then 05 with expanded, 04 once bold ends, and 06 with
    // underlined. Changing their order changes every expected value.
    EXPECT_EQ(Driver().TraduzirTag("<n>"), Bytes({0x1B, 0x01}));
    EXPECT_EQ(Driver().TraduzirTag("<e>"), Bytes({0x1B, 0x05}));
    EXPECT_EQ(Driver().TraduzirTag("</n>"), Bytes({0x1B, 0x04}));
    EXPECT_EQ(Driver().TraduzirTag("<s>"), Bytes({0x1B, 0x06}));
    // An unknown tag yields no bytes and leaves the attributes as they were.
    EXPECT_EQ(Driver().TraduzirTag("<x>"), QByteArray());
    EXPECT_TRUE(Driver().Atributos().Expandido);

    // Attributes belong to each driver: another component starts with none, and an activation clears them.
    TZIVoECF outro;
    outro.SetModelo(ecfEpson);
    auto& driver2 = static_cast<TZIVoECFEpson&>(*outro.ECF());
    // Closing a tag in the second driver gives 00. With attributes shared between drivers, the
    // underline still set in the first would show up here as 02.
    EXPECT_EQ(driver2.TraduzirTag("</e>"), Bytes({0x1B, 0x00}));
    Ecf.Desativar();
    Ecf.Ativar();
    EXPECT_FALSE(Driver().Atributos().Expandido);
    EXPECT_FALSE(Driver().Atributos().Sublinhado);

    TAtributosEpson a;
    // The last argument adds bit 20 to the attribute byte, even when no attribute is active.
    EXPECT_EQ(TraduzirTagEpson("</e>", a, true), Bytes({0x1B, 0x20}));

    TZIVoECFConfigBarras barras;
    barras.Altura = 0;
    barras.LarguraLinha = 1;
    barras.MostrarCodigo = false;
    const QByteArray ean = "7891234567895";
    // Dimensions outside the range are adjusted: height 0 becomes 32 (20) and line width 1 becomes
    // 2.
    EXPECT_EQ(TraduzirTagBlocoEpson("<ean13>", ean, &barras, false),
              Bytes({0x1B, 0x80, 'C', 0x20, 0x02, '0', '0'}) + ean);
    barras.Altura = 300;
    barras.LarguraLinha = 9;
    barras.MostrarCodigo = true;
    // At the other end, height 300 is held at 255 (FF) and width 9 at 6. Showing the code turns
    // the first text digit from 0 to 2, and the data of a code 128 gets the prefix {B.
    EXPECT_EQ(TraduzirTagBlocoEpson("<code128>", "AB", &barras, true),
              Bytes({0x1B, 0x80, 'I', 0xFF, 0x06, '2', '0', '{', 'B', 'A', 'B', 0x00}));
    const QByteArray qr(300, 'q');
    // The length takes two bytes, low one first: 300 is 012C, sent as 2C 01.
    EXPECT_EQ(TraduzirTagBlocoEpson("<qrcode>", qr, &barras, false),
              Bytes({0x1B, 0x40, 0xB1, 0x2C, 0x01, '2', 0x03, '0'}) + qr);
    // Content of a block tag without a translation passes through unchanged.
    EXPECT_EQ(TraduzirTagBlocoEpson("<outra>", "texto", &barras, false), "texto");
}

// ---- fiscal memory and library files

class EpsonArquivos : public EpsonDispositivos {
protected:
    // Owned by the fixture: made anew for every test in SetUp and deleted in TearDown, after the
    // component has been deactivated.
    BibliotecaFalsa* Lib = nullptr;
    void SetUp() override
    {
        EpsonDispositivos::SetUp();
        Lib = new BibliotecaFalsa;
        Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    }
    void TearDown() override
    {
        Ecf.Desativar();
        delete Lib;
    }
};

TEST_F(EpsonArquivos, EspelhoELegais)
{
    Ativa();
    const QString alvo = Lib->Pasta + QStringLiteral("espelho.txt");
    const QString prefixo = Lib->Pasta + QStringLiteral("ZIVo");
    // A leftover from an earlier run, which the driver has to delete before it calls the library.
    TesteAmbiente::EscreveArquivo(prefixo + QStringLiteral("_CTP.txt"), "velho");
    Driver().EspelhoMFD_DLL(15, 120, QFile::encodeName(alvo), {docTodos});
    // The library opens the serial port itself, with the speed and the port number, and closes it
    // at the end. Coupon numbers are padded to six digits, 15 as 000015; range type 2 stands for
    // them and 65535 for all documents.
    EXPECT_EQ(Lib->Chamadas(), (QStringList{"EPSON_Serial_Abrir_Porta(38400|1)", "EPSON_Config_Habilita_EAD(0)",
                                           "EPSON_Obter_Dados_MF_MFD(000015|000120|2|65535|0|0|" + prefixo + ")",
                                           "EPSON_Serial_Fechar_Porta()"}));
    EXPECT_EQ(TesteAmbiente::LeArquivo(alvo), "ESPELHO MFD\r\n");
    EXPECT_TRUE(QFile::exists(prefixo + QStringLiteral("_ESP.txt")));
    EXPECT_FALSE(QFile::exists(prefixo + QStringLiteral("_CTP.txt")));
    // The driver gives up the port while the library uses it and must be active again afterwards.
    EXPECT_TRUE(Ecf.Ativo());

    struct Caso {
        std::function<void()> Acao;
        const char* Chamada;
    };
    const QByteArray arquivo = QFile::encodeName(alvo);
    const QDateTime d1(QDate(2024, 3, 1), QTime()), d2(QDate(2024, 3, 15), QTime());
    // Reductions are padded to four digits with range type 1; dates use type 0. In the mirror call
    // docCF and docRZ combine into the mask 3, while the ArquivoMFD_DLL calls leave that field at
    // 0, even with docCF given. There the purpose selects the next two numbers, such as 3 and 256
    // for SPED.
    for (const Caso& k : {
             Caso{[&] { Driver().ArquivoMFD_DLL(1, 30, arquivo, {}, finSPED, tpcCRZ); }, "0001|0030|1|0|3|256|"},
             Caso{[&] { Driver().ArquivoMFD_DLL(d1, d2, arquivo, {docCF}, finMF); }, "01032024|15032024|0|0|1|0|"},
             Caso{[&] { Driver().ArquivoMFD_DLL(d1, d2, arquivo, {}, finSintegra); }, "01032024|15032024|0|0|3|127|"},
             Caso{[&] { Driver().EspelhoMFD_DLL(d1, d2, arquivo, {docCF, docRZ}); }, "01032024|15032024|0|3|0|0|"}}) {
        Lib->LimpaChamadas();
        k.Acao();
        EXPECT_TRUE(Lib->Chamadas().contains("EPSON_Obter_Dados_MF_MFD(" + QLatin1String(k.Chamada) + prefixo + ")"))
            << k.Chamada << Lib->Chamadas().join(u'\n').toStdString();
    }

    Lib->LimpaChamadas();
    // A range by coupon number is refused before the library is touched, so its call list stays
    // empty.
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(1, 30, arquivo, {}, finMF, tpcCOO); }),
              QString::fromUtf8("Função não suportada pelo modelo de ECF utilizado"));
    EXPECT_TRUE(Lib->Chamadas().isEmpty());

    // A library that writes nothing: the stale file of an earlier run is gone, nothing is copied.
    Lib->Configura("SemArquivo=EPSON_Obter_Dados_MF_MFD\n");
    // The overloads by number and by date word this error differently: only the first puts the
    // file name in quotes. Both texts are compared in full.
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QString::fromUtf8("Erro na execução de EPSON_Obter_Dados_MF_MFD.\r\nArquivo: \"%1_ESP.txt\" não gerado")
                  .arg(prefixo));
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(d1, d2, arquivo, {}); }),
              QString::fromUtf8("Erro na execução de EPSON_Obter_Dados_MF_MFD.\r\nArquivo: %1_ESP.txt não gerado")
                  .arg(prefixo));
    Lib->Configura("EPSON_Obter_Dados_MF_MFD=7\n");
    // A non-zero result is reported with its code, here 7, and not as a file that was not
    // generated.
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QString::fromUtf8("Erro ao executar EPSON_Obter_Dados_MF_MFD.\r\nCod.: 7"));
    EXPECT_TRUE(Lib->Chamadas().contains("EPSON_Serial_Fechar_Porta()"));
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(EpsonArquivos, Binarios)
{
    Ativa();
    const QString alvo = Lib->Pasta + QStringLiteral("mfd.bin");
    Driver().ArquivoMFD_Binario_DLL(tdmfdData, QFile::encodeName(alvo), "01032024", "15032024");
    // One library call writes two files: the fiscal memory as MF.bin in the library's folder and
    // the MFD at the requested path. The dates pass through as given.
    EXPECT_TRUE(Lib->Chamadas().contains("EPSON_Obter_Arquivos_Binarios(01032024|15032024|0|" + Lib->Pasta +
                                         "MF.bin|" + alvo + ")"));
    EXPECT_TRUE(QFile::exists(Lib->Pasta + QStringLiteral("MF.bin")));
    EXPECT_EQ(TesteAmbiente::LeArquivo(alvo), "MFD");

    Lib->LimpaChamadas();
    // The total form takes no range, so the empty dates are unused and a different library
    // function with only the file name is called.
    Driver().ArquivoMFD_Binario_DLL(tdmfdTotal, QFile::encodeName(alvo), "", "");
    Driver().ArquivoMF_Binario_DLL(QFile::encodeName(Lib->Pasta + QStringLiteral("memoria.bin")));
    EXPECT_TRUE(Lib->Chamadas().contains("EPSON_Obter_Arquivo_Binario_MFD(" + alvo + ")"));
    EXPECT_TRUE(Lib->Chamadas().contains("EPSON_Obter_Arquivo_Binario_MF(" + Lib->Pasta + "memoria.bin)")) << Lib->Chamadas().join(u'\n').toStdString();

    Lib->Configura("SemArquivo=EPSON_Obter_Arquivo_Binario_MF\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMF_Binario_DLL(QFile::encodeName(Lib->Pasta + QStringLiteral("memoria.bin"))); }),
              QString::fromUtf8("Erro na execução de EPSON_Obter_Arquivo_Binario_MF.\r\nArquivo: \"%1memoria.bin\" não gerado")
                  .arg(Lib->Pasta));
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(EpsonArquivos, PortaCOM3)
{
    // COM3 must be mapped to the pseudo-terminal before the component opens it. The library gets
    // the number taken from the port name, 3.
    PortaMapeada com3(QStringLiteral("COM3"), Serial.Caminho());
    Ecf.SetPorta(QStringLiteral("COM3"));
    Ativa();
    Driver().EspelhoMFD_DLL(1, 2, QFile::encodeName(Lib->Pasta + QStringLiteral("e.txt")), {});
    EXPECT_EQ(Lib->Chamadas().value(0), "EPSON_Serial_Abrir_Porta(38400|3)");
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Impressora.Comandos().contains("0402/0000"));  // activated again
}

TEST_F(EpsonArquivos, LeiturasDaMemoriaFiscal)
{
    Ativa();
    const QDateTime d1(QDate(2024, 3, 1), QTime()), d2(QDate(2024, 3, 15), QTime());
    // The same command serves both kinds of range and leaves the fields of the other kind empty.
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscal(1, 30, true); }), QList<QByteArray>{"0910/0002|1|30||"});
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscal(d1, d2, false); }),
              QList<QByteArray>{"0910/0001|||01032024|15032024"});
    // Here the continuation mark is the last field, S or N, and the lines come before it. S leads
    // to a second request, 000C, with the same range.
    Impressora.Responde("0910/0008", {"L1", "L2", "S"});
    Impressora.Responde("0910/000C", {"L3", "N"});
    QStringList linhas;
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscalSerial(1, 30, linhas, false); }),
              (QList<QByteArray>{"0910/0008|1|30||", "0910/000C|1|30||"}));
    EXPECT_EQ(linhas, (QStringList{"L1", "L2", "L3"}));
    Impressora.Responde("0910/000B", {"N"});
    // A reply holding only the mark N has no lines, and the three from the previous reading must
    // be cleared from the list.
    Driver().LeituraMemoriaFiscalSerial(d1, d2, linhas, true);
    EXPECT_TRUE(linhas.isEmpty());
}

}  // namespace
