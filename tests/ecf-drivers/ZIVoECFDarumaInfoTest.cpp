// The Daruma driver's readers per dialect and the data of the last Redução Z.

#include "ComandosFalsos.h"
#include "DarumaTeste.h"
#include "ErroTeste.h"

namespace {

using DarumaLeituras = ImpressoraDaruma;

// Writes a field at a position counted from 1 and returns the changed copy, so the caller must
// assign it. The base must reach past the field's end, or the record would grow and lose its fixed
// length.
QByteArray Em(QByteArray Base, int Posicao, const QByteArray& Texto)
{
    Base.replace(Posicao - 1, Texto.size(), Texto);
    return Base;
}

TEST_F(DarumaLeituras, LeiturasESC)
{
    Ativa(ddESC);
    // After the echo come the ECF number, one digit and the counter. With that digit at 2, 000123
    // is reported as coupon 000122, one less.
    Impressora.Resposta(QByteArray("\x1B\xEF"), QByteArray(":\x1B\xEF") + "0042" + "2" + "000123");
    EXPECT_EQ(Driver().NumCupom(), "000122");
    EXPECT_EQ(Driver().NumCCF(), "000122");
    EXPECT_EQ(Driver().NumECF(), "0042");
    // A reply without the command's echo gives nothing.
    Impressora.Resposta(QByteArray("\x1B\xEF"), ":000000001234");
    EXPECT_EQ(Driver().NumCupom(), "");
    EXPECT_EQ(Driver().TotalPago(), 0);  // nothing to pay yet
    EXPECT_EQ(Driver().DadosUltimaReducaoZ(), "");
    EXPECT_EQ(Driver().NumLoja(), "001");
    EXPECT_EQ(Driver().RetornaInfoECF("27"), "");

    // Clock: the century from the computer's year.
    Impressora.Resposta(QByteArray("\x1B\xE6"), ":131226100500");
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2026, 12, 13), QTime(10, 5, 0)));
}

TEST_F(DarumaLeituras, LeiturasMFD)
{
    Impressora.Registro(139, "32");
    Ativa(ddMFD);
    // The first COO is the one after register 27: 99 gives "100".
    Impressora.Registro(27, "99");
    // The date 01/01/2000 in register 70 stands for no movement, so the reader returns an invalid
    // date.
    Impressora.Registro(70, "01012000");
    Impressora.Registro(66, "13122026100000");
    Impressora.Registro(1, "123456");
    Impressora.Registro(2, "100000");
    EXPECT_EQ(Driver().NumCOOInicial(), "100");
    EXPECT_FALSE(Driver().DataMovimento().isValid());
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), 1234.56);
    // Gross sales are the difference of registers 1 and 2: 1234.56 - 1000.00 = 234.56.
    EXPECT_DOUBLE_EQ(Driver().VendaBruta(), 234.56);

    // The decimals come from the printer.
    Driver().SetDecimaisQtd(2);
    EXPECT_EQ(Driver().DecimaisQtd(), 3);

    Impressora.Registro(70, "31122026");
    EXPECT_EQ(Driver().DataMovimento(), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
}

TEST_F(DarumaLeituras, DadosDaUltimaReducaoZ)
{
    // The register holds sixteen rates of five digits. Only the first, "01800", is filled in, at
    // 18.00 %.
    QByteArray r125 = "01800";
    for (int i = 2; i <= 16; ++i)
        r125 += "00000";
    Impressora.Registro(125, r125);
    QByteArray z(1164, '0');
    // Positions 5 and 6 are left at zero, so reading a four-digit year here would give 0026
    // instead of 2026.
    z = Em(z, 1, "13120026");  // positions 1-2 day, 3-4 month, 7-8 year
    z = Em(z, 9, "000000000000123456");
    // This is the earlier grand total. Gross sales come from 123456 - 100000 cents = 234.56.
    z = Em(z, 27, "000000000000100000");
    // The first rate's total, 14 digits: 100.00.
    z = Em(z, 129, "00000000010000");
    z = Em(z, 927, "0042");
    z = Em(z, 935, "000777");
    Impressora.Registro(140, z);
    Impressora.Registro(154, "13122026235900");
    Ativa(ddMFD);
    // The call fills the object read below, so it has to come first.
    Driver().DadosUltimaReducaoZ();
    const TZIVoECFDadosRZ& d = *Driver().DadosReducaoZClass();
    EXPECT_EQ(d.DataHoraEmissao, QDateTime(QDate(2026, 12, 13), QTime(23, 59, 0)));
    EXPECT_EQ(d.CRZ, 42);
    EXPECT_EQ(d.COO, 777);
    EXPECT_DOUBLE_EQ(d.ValorGrandeTotal, 1234.56);
    EXPECT_DOUBLE_EQ(d.ValorVendaBruta, 234.56);
    EXPECT_EQ(d.DataDoMovimento(), QDate(2026, 12, 13));
    // Rates at zero do not enter the list, so fifteen of the sixteen are dropped.
    ASSERT_EQ(d.ICMS()->Count(), 1);
    EXPECT_DOUBLE_EQ(d.ICMS()->Objects(0)->Total(), 100.0);
}

TEST_F(DarumaLeituras, DecodificaTextoSoEmFirmwareNovo)
{
    Ativa(ddMFD);  // FS-600 of firmware "01.00"
    QString resposta;
    EXPECT_EQ(MensagemDe([&] { Driver().DecodificaTexto(u'V', "ABC", resposta); }),
              QString::fromUtf8("Versão do Firmeware da Impressora não suporta este comando ! "));
    // The firmware is read on activation, so the new version in register 83 needs a new one to
    // count.
    Ecf.Desativar();
    Impressora.Registro(83, "010500");
    Ecf.Ativar();
    Impressora.Resposta(QByteArray("\x1C" "F\xF4"), ":00000000" "1" "XY");
    // The answer is the digit after the eight of status, and "XY" is ignored. A "1" gives true and
    // a "0" gives false.
    EXPECT_TRUE(Driver().DecodificaTexto(u'D', "ABC", resposta));
    EXPECT_EQ(resposta, "1");
    Impressora.Resposta(QByteArray("\x1C" "F\xF4"), ":00000000" "0" "XY");
    EXPECT_FALSE(Driver().DecodificaTexto(u'V', "ABC", resposta));
}

TEST_F(DarumaLeituras, RespostaF4EmCache)
{
    Ativa(ddESC);
    // The colon and the two bytes of the echo take positions 1 to 3, so the first field starts at
    // 4.
    QByteArray f4 = QByteArray(":\x1B\xF4") + QByteArray(850, '0');
    f4 = Em(f4, 42, "0031");
    f4 = Em(f4, 4, "000500");
    Impressora.Resposta(QByteArray("\x1B\xF4"), f4);
    EXPECT_EQ(Driver().NumCRZ(), "0031");
    EXPECT_EQ(Driver().NumCOOInicial(), "000500");
    // Two readers and a single command: the second was served from the kept reply.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{QByteArray("\x1B\xF4")});

    // Without its echo the reply is not kept.
    Ecf.Desativar();
    Impressora.Resposta(QByteArray("\x1B\xF4"), ":0000000000000000000000000000000000000000004444");
    // The new activation must also drop the reply kept before, or NumCRZ would still give "0031".
    Ativa(ddESC);
    EXPECT_EQ(Driver().NumCRZ(), "");
    EXPECT_EQ(Driver().NumCRZ(), "");
    EXPECT_EQ(Impressora.Comandos().size(), 2);
}

TEST_F(DarumaLeituras, FimDaImpressaoPeloStatus)
{
    Ativa(ddMFD);
    Impressora.Respostas(QByteArray("\x1D\x06"), {":000001", ":000000"});  // printing, then done
    Driver().SetAguardaImpressao(true);
    Driver().EnviaComando("\x1C" "FF");
    const QList<QByteArray> q = Impressora.Quadros();
    // The command and two status queries: sending returns once the second says the printing is
    // over.
    ASSERT_EQ(q.size(), 3);
    // The last byte is the exclusive or of the two before it: 1Dh xor 06h = 1Bh.
    EXPECT_EQ(q.at(1), Bytes({0x1D, 0x06, 0x1B}));
    EXPECT_EQ(q.at(2), Bytes({0x1D, 0x06, 0x1B}));
}

}  // namespace
