// The ESC/ECF driver's Z data, fiscal memory readings and the makers' library files run
// by a driver of the detected maker.

#include "EpsonTeste.h"
#include "EscECFTeste.h"
#include "ZIVoDevice.h"

#include <gtest/gtest.h>

namespace {
// Register 17: CRZ 5 and its counters and totals, then the totalizers.
QList<QByteArray> Registro17(const QList<QByteArray>& Totalizadores)
{
    // Totals are in cents: "50000" is read as gross sales of 500.00 and "300" as a cancellation of
    // 3.00. The totalizers must follow these fourteen fields.
    QList<QByteArray> r = {"5", "15032019", "15032019235959", "2", "000100", "000120", "x",
                           "50000", "100", "200", "300", "0", "0", "0"};
    return r + Totalizadores;
}
}  // namespace

TEST_F(EscECFTeste, LeiturasDaMemoriaFiscal)
{
    Ativa("FABRICANTE");
    // The first field is 0 for a printed reading and 1 for one returned to the program, as in the
    // serial reading below.
    EXPECT_EQ(Enviados([&] {
                  Driver().LeituraMemoriaFiscal(QDateTime(QDate(2019, 3, 1), QTime()),
                                                QDateTime(QDate(2019, 3, 31), QTime()), false);
              }),
              QList<QByteArray>{"22|0|1|1|01032019|31032019|"});
    // The two blocks split the word LINHA, so they must be joined before the text is cut into
    // lines. The old entry "velha" must go: the list is replaced, not extended.
    TEscECFFalsa::TResposta r;
    r.Campos = {"LEITURA\r\nLIN", "HA 2\r\nFIM"};
    r.Blocos = 2;
    Impressora.Responde("22|", r);
    QStringList linhas{QStringLiteral("velha")};
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscalSerial(10, 12, linhas, true); }),
              QList<QByteArray>{"22|1|2|2|10|12|"});
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("LEITURA"), QStringLiteral("LINHA 2"), QStringLiteral("FIM")}));
}

TEST_F(EscECFTeste, DadosDaReducaoZ)
{
    Ativa("FABRICANTE");
    Impressora.Responde("26|5|0|", {"01", "T", "1800", "0", "02", "T", "1200", "3333"});
    // This reply supplies the CRZ, 5, which the driver then uses to ask for register 17|5.
    Impressora.Responde("26|1|4|", {"x", "5"});
    // Totalizers come in threes: name, rate and amount. 15000 is 150.00 at the 18% rate, and F1
    // and F2 add up to 500 + 250 = 7.50. The 12% rate is not listed, although register 5 holds
    // 3333 for it.
    Impressora.Responde("26|17|5|", Registro17({"T", "1800", "15000", "F1", "0", "500", "F2", "0", "250"}));
    Impressora.Responde("26|8|0|", {"x", "0", "x", "999999"});
    const QString texto = Driver().DadosUltimaReducaoZ();
    EXPECT_FALSE(texto.isEmpty());
    const TZIVoECFDadosRZ& z = *Driver().DadosReducaoZClass();
    EXPECT_EQ(z.CRZ, 5);
    EXPECT_EQ(z.COO, 120);
    EXPECT_EQ(z.DataDoMovimento(), QDate(2019, 3, 15));
    EXPECT_DOUBLE_EQ(z.ValorVendaBruta, 500.0);
    EXPECT_DOUBLE_EQ(z.CancelamentoICMS, 3.0);
    EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 9999.99);
    EXPECT_DOUBLE_EQ(z.SubstituicaoTributariaICMS, 7.5);
    ASSERT_EQ(z.TodasAliquotas()->Count(), 2);
    EXPECT_DOUBLE_EQ(z.TodasAliquotas()->Objects(0)->Total(), 150.0);
    EXPECT_DOUBLE_EQ(z.TodasAliquotas()->Objects(1)->Total(), 0.0);  // absent: no sales, not the running total

    // A reply that is itself an error text is raised as it stands, after one request. An empty
    // reply is asked for three times before the generic message with the CRZ.
    Impressora.Responde("26|17|5|", {"ERRO: sem dados"});
    EXPECT_EQ(ErroDe([&] { Driver().DadosUltimaReducaoZ(); }), QStringLiteral("ERRO: sem dados"));
    Impressora.Responde("26|17|5|", QList<QByteArray>{});
    EXPECT_EQ(ErroDe([&] { Driver().DadosUltimaReducaoZ(); }),
              QStringLiteral("Erro ao obter Dados da Redução Z: 5"));
    // One good reply, one error text and three attempts at the empty one.
    EXPECT_EQ(Impressora.Comandos().count("26|17|5|"), 1 + 1 + 3);
}

TEST_F(EscECFTeste, DadosDaReducaoZDarumaEEpson)
{
    Ativa("DARUMA");
    Impressora.Responde("26|5|0|", QList<QByteArray>{});
    Impressora.Responde("26|1|4|", {"x", "5"});
    // Daruma lists its totalizers in pairs, name and amount with no rate, so 500 is 5.00.
    Impressora.Responde("26|17|5|", Registro17({"F1", "500"}));
    Driver().DadosUltimaReducaoZ();
    EXPECT_DOUBLE_EQ(Driver().DadosReducaoZClass()->SubstituicaoTributariaICMS, 5.0);

    // An Epson counters register shorter than its own counts announce.
    Ecf.Desativar();
    Ativa("EPSON");
    Impressora.Responde("26|1|4|", {"x", "5"});
    Impressora.Responde("26|17|5|", Registro17({}));
    // The fields run out before the announced counts do; the driver has to raise the usual Z error
    // instead of reading past the end.
    Impressora.Responde("26|99|30&5|", {"1", "2", "3", "4", "9", "6", "7", "8", "9", "10"});
    EXPECT_EQ(ErroDe([&] { Driver().DadosUltimaReducaoZ(); }),
              QStringLiteral("Erro ao obter Dados da Redução Z: 5"));
}

TEST_F(EscECFTeste, ArquivoDaBibliotecaPeloDriverDaMarca)
{
    BibliotecaFalsa lib;
    Ativa("EPSON");
    Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    TZIVoDevice* dev = Driver().Device();
    // These differ from the 115200 and 0 that the library opens the port with, so the checks below
    // show whether the driver's own settings come back afterwards.
    dev->SetBaud(19200);
    dev->SetTimeOut(4);
    const QString arquivo = lib.Pasta + QStringLiteral("espelho.txt");
    Driver().EspelhoMFD_DLL(QDateTime(QDate(2019, 3, 1), QTime()), QDateTime(QDate(2019, 3, 31), QTime()),
                            arquivo.toLocal8Bit(), TZIVoECFTipoDocumentoSet());
    EXPECT_TRUE(lib.Chamadas().contains(QStringLiteral("EPSON_Serial_Abrir_Porta(115200|0)")));
    EXPECT_EQ(dev->Porta(), QStringLiteral("COM1"));
    EXPECT_EQ(dev->Baud(), 19200);
    EXPECT_EQ(dev->TimeOut(), 4);
    EXPECT_TRUE(Driver().Ativo());
    EXPECT_EQ(Impressora.Comandos().last(), QByteArray("26|15|0|"));  // activated again

    // A maker without a library of its own: the base's report, and the driver stays active.
    Ecf.Desativar();
    Ativa("XYZ");
    EXPECT_THROW(Driver().ArquivoMFD_DLL(QDateTime(QDate(2019, 3, 1), QTime()),
                                         QDateTime(QDate(2019, 3, 31), QTime()), arquivo.toLocal8Bit(),
                                         TZIVoECFTipoDocumentoSet(), finMFD),
                 EZIVoECFCMDInvalido);
    EXPECT_TRUE(Driver().Ativo());
}
