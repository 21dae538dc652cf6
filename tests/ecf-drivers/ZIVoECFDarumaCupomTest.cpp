// The Daruma driver's coupon and cheque on a pseudo-terminal: item fields per dialect,
// discounts, cancelling with the pending documents, the closing's bitmap and consumer,
// payments and the cheque's steps.

#include "DarumaDocumentosTeste.h"
#include "ZIVoECFConfigBarras.h"

namespace {
// Closes the fields of variable length, such as the description, the payment text and the
// consumer's data. Fields of fixed width go without it.
const QByteArray FF(1, char(0xFF));

TEST_F(DarumaDocumentos, ItemDasImpressorasESC)
{
    struct Caso {
        const char* Identificacao;
        TDialetoDaruma Dialeto;
        double Qtd;
        const char* Desconto;  // "%", "$" or empty
        QByteArray Esperado;
    };
    // The code is padded to the 13 positions of these dialects.
    const QByteArray cod13 = "789          ";
    // The same sale of 2.99 takes several forms. The price is "000002990" in thousandths or
    // "000000299" in cents. As a percentage, 10 gives "01000"; an amount of 0.30 gives 0.30 / 2.99
    // = 10.03 %, so "01003". In the FS-2000 the discount's first digit tells an amount (1) from a
    // percentage (0).
    const Caso casos[] = {
        // FS-345: two decimals go with E1h, the separator kept and three zeros after the code.
        {":10043", ddESC, 1.5, "", Esc(0xE1) + "TA" + cod13 + "000" + "00000" + "000002990" + "0001,5" + "UN" + "ARROZ" + FF},
        // More decimals: DFh, the quantity in thousandths.
        {":10043", ddESC, 0.125, "", Esc(0xDF) + "TA" + cod13 + "00000" + "0000002990" + "00000125" + "UN" + "ARROZ" + FF},
        // 10 % as a percentage, and 0,30 of 2,99 × 1 as the percentage it makes.
        {":10043", ddESC, 1, "%", Esc(0xE1) + "TA" + cod13 + "000" + "01000" + "000002990" + "000001" + "UN" + "ARROZ" + FF},
        {":10043", ddESC, 1, "$", Esc(0xE1) + "TA" + cod13 + "000" + "01003" + "000002990" + "000001" + "UN" + "ARROZ" + FF},
        // FS-315: D7h, price in cents, quantity text without separator, description padded to 30.
        {":10033", ddESC, 1.5, "", Esc(0xD7) + "TA" + cod13 + "000" + "00000" + "000000299" + "00015" + "UN" +
                                       "ARROZ" + QByteArray(25, ' ')},
        // FS-2000: code of 18, discount field of 10, price and quantity in thousandths.
        {":10004", ddFS2000, 1.5, "$", Esc(0xCA) + "TA" + "789" + QByteArray(15, ' ') + "1000000030" + "0000002990" +
                                           "00001500" + "UN" + "ARROZ" + FF},
        {":10004", ddFS2000, 1.5, "%", Esc(0xCA) + "TA" + "789" + QByteArray(15, ' ') + "0000001000" + "0000002990" +
                                           "00001500" + "UN" + "ARROZ" + FF},
    };
    for (const Caso& c : casos) {
        // The identification must be ready before Ativa, since the model it names decides which
        // item command is used.
        Impressora.Resposta(Esc(0xC3), c.Identificacao);
        Ativa(c.Dialeto);
        const QString tipo = QString::fromLatin1(c.Desconto);
        const double valor = tipo == u"%" ? 10 : tipo == u"$" ? 0.3 : 0;
        // Impressos returns the commands that act on a document and leaves out register reads, so
        // one item without a separate discount gives a list of one.
        const QList<QByteArray> enviados = Impressos([&] {
            // The description carries trailing spaces on purpose: the expected bytes have "ARROZ"
            // without them, closed by FFh or padded again to 30.
            Driver().VendeItem("789", "ARROZ   ", "TA", c.Qtd, 2.99, valor, "UN", tipo == u"%" ? "%" : "$", "D", 0);
        });
        ASSERT_EQ(enviados.size(), 1) << Hex(enviados).toStdString();
        EXPECT_EQ(enviados.at(0), c.Esperado) << c.Identificacao << " " << c.Qtd << " " << c.Desconto << "\n"
                                              << enviados.at(0).toHex(' ').toStdString() << "\n"
                                              << c.Esperado.toHex(' ').toStdString();
        // Deactivating lets the next case's identification be read afresh.
        Ecf.Desativar();
    }
}

TEST_F(DarumaDocumentos, ItemMFDComDescontoEmPercentual)
{
    Ativa(ddMFD);
    // The reply carries the item number 007 and the net value. 1.5 × 2.99 = 4.485 appears as 448
    // cents.
    Impressora.Resposta(FsF(0xC9), ":00000000" "007" "0" "00000000448");
    const QList<QByteArray> enviados =
        Impressos([&] { Driver().VendeItem("789", "FEIJAO", "01", 1.5, 2.99, 10, "KG", "%", "D", 0); });
    ASSERT_EQ(enviados.size(), 2) << Hex(enviados).toStdString();
    // Quantity 1.5 goes in thousandths as "0001500" and the price in cents as "00000299". The
    // twelve zeros leave the item without a discount of its own, "18" is the description's width,
    // the code fills 14 positions and the unit 3.
    EXPECT_EQ(enviados.at(0), FsF(0xC9) + "01" + "0001500" + "00000299" + QByteArray(12, '0') + "18" + "789" +
                                  QByteArray(11, ' ') + "KG " + "FEIJAO" + FF);
    // The discount goes in a second command, which needs the item number from the first reply. 10
    // % becomes "1000" after the type digit 0, padded to 11 digits.
    EXPECT_EQ(enviados.at(1), FsF(0xCA) + "007" + "0" + "1000" + "0000000");
    EXPECT_TRUE(Driver().RespostasComando().contains("NumeroItem=007"));
    EXPECT_TRUE(Driver().RespostasComando().contains("ValorLiquido=00000000448"));

    // A surcharge as an amount; a big description is not cut to 18.
    EXPECT_EQ(Impressos([&] { Driver().DescontoAcrescimoItemAnterior(1.25, "A", "$", 7); }),
              QList<QByteArray>{FsF(0xCA) + "007" + "3" + "00000000125"});
    Driver().SetDescricaoGrande(true);
    // Offset 32 is the description's width: 3 bytes of command, 2 of rate, 7 of quantity, 8 of
    // price and 12 of discount come before it. "00" replaces the "18" of the ordinary description.
    EXPECT_EQ(Impressos([&] { Driver().VendeItem("1", "X", "01", 1, 1, 0, "UN", "%", "D", 0); }).at(0).mid(32, 2), "00");

    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 99999.5, 1, 0, "UN", "%", "D", 0); }),
              QString::fromUtf8("Quantidade deve ser inferior a 99999."));
}

TEST_F(DarumaDocumentos, ItemMFDNovoLevaArredondamento)
{
    Impressora.Registro(82, "010062");  // MACH3: CFh with "A" or "T"
    // Activation is done by hand here so that register 83 can be set after the dialect and before
    // the driver reads it.
    Impressora.Dialeto(ddMFD);
    Impressora.Registro(83, "01.00");
    Ecf.Ativar();
    Driver().SetArredondaItemMFD(true);
    const QList<QByteArray> enviados = Impressos([&] { Driver().VendeItem("1", "X", "01", 1, 1, 0, "UN", "%", "D", 0); });
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_TRUE(enviados.at(0).startsWith(FsF(0xCF)));
    // The rounding letter sits between the three positions of the unit and the description, hence
    // "UN A" followed by "X".
    EXPECT_TRUE(enviados.at(0).endsWith("UN A" "X" + FF)) << enviados.at(0).toStdString();
}

TEST_F(DarumaDocumentos, CancelaCupomMFD)
{
    Ativa(ddMFD);
    // Register 46 at "0" means there is nothing to cancel. The driver reads it first and raises
    // the error with no document command sent.
    Impressora.Registro(46, "0");
    QString erro;
    EXPECT_TRUE(Impressos([&] { erro = MensagemDe([&] { Driver().CancelaCupom(0); }); }).isEmpty());
    EXPECT_EQ(erro, QString::fromUtf8("Não existe documento para cancelar."));
    EXPECT_EQ(Impressora.Comandos().first(), QByteArray("\x1CR\xC8" "046"));

    // Register 50 unreadable: no walk over the COOs, only the cancellation.
    Impressora.Registro(46, "1");
    // The reply's fields are six digits, the CCF in six more and the cancelled value in twelve;
    // the last two are published under their names.
    Impressora.Resposta(FsF(0xD3), ":00000000" "000123" "000045" "000000001000");
    EXPECT_EQ(Impressos([&] { Driver().CancelaCupom(0); }), QList<QByteArray>{FsF(0xD3)});
    EXPECT_TRUE(Driver().RespostasComando().contains("CCF=000045"));
    EXPECT_TRUE(Driver().RespostasComando().contains("ValorCancelado=000000001000"));
    EXPECT_EQ(TempoDe(FsF(0xD3)), 15);

    // The documents after register 50's COO are cancelled first, from the current one down.
    Impressora.Registro(50, "000098");
    Impressora.Registro(26, "000100");
    // The DAh command ends in three empty fields, each closed by FFh.
    const QByteArray fim = FF + FF + FF;
    EXPECT_EQ(Impressos([&] { Driver().CancelaCupom(0); }),
              (QList<QByteArray>{FsF(0xD6), FsF(0xDA) + "000100" + fim, FsF(0xD6), FsF(0xD6), FsF(0xDA) + "000099" + fim,
                                 FsF(0xD6), FsF(0xD3)}));
}

TEST_F(DarumaDocumentos, FechaCupomBitmapEConsumidor)
{
    Ativa(ddMFD);
    // The bitmap index is checked before the closing: 6 is outside 0 to 5 and raises an error.
    EXPECT_EQ(MensagemDe([&] { Driver().FechaCupom("obs", 6); }),
              QString::fromUtf8("Indice do bitmap deve ser um valor entre 1 e 5, ou 0 para nenhum."));
    const QByteArray codBarras = "<ean13>123456789012</ean13>";
    // A message with a barcode goes out without the bitmap, although index 2 was asked for, and
    // its tags are passed on untouched.
    EXPECT_EQ(Impressos([&] { Driver().FechaCupom(codBarras, 2); }),
              QList<QByteArray>{FsF(0xD2) + "0" + codBarras + FF});
    // With plain text the bitmap's ESC "B2" goes ahead of the message, and a lone line feed
    // becomes CR LF.
    EXPECT_EQ(Impressos([&] { Driver().FechaCupom("a\nb", 2); }),
              QList<QByteArray>{FsF(0xD2) + "0" + "\x1B" "B2" + "a\r\nb" + FF});

    // The consumer goes before the closing; its refusal does not stop the closing.
    Driver().Consumidor()->AtribuiConsumidor("12345678909", "JOSE", "RUA A");
    // The printer refuses the consumer command. Both commands must still appear, in this order,
    // and the coupon is closed.
    Impressora.Resposta(FsF(0xF0), ":0100000");
    EXPECT_EQ(Impressos([&] { Driver().FechaCupom("", 0); }),
              (QList<QByteArray>{FsF(0xF0) + "12345678909" + FF + "JOSE" + FF + "RUA A" + FF, FsF(0xD2) + "0" + FF}));
}

TEST_F(DarumaDocumentos, PagamentoESubtotal)
{
    Ativa(ddMFD);
    Impressora.Resposta(FsF(0xCE), ":00000000" "000000001500");
    // A negative value is a discount: it goes as digit 1 with 1.50 in twelve digits of cents,
    // without the sign. The subtotal of 15 is taken from the reply.
    Impressos([&] { Driver().SubtotalizaCupom(-1.5, ""); });
    EXPECT_EQ(Impressora.Comandos().first(), FsF(0xCE) + "1" + "000000000150");
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 15);
    // Paying 17.50 on 15.00 leaves -2.50, which is change. The sign must survive in the published
    // balance.
    Impressora.Resposta(FsF(0xD1), ":00000000" "-000000000250");
    const QList<QByteArray> enviados = Impressos([&] { Driver().EfetuaPagamento("01", 17.5, "cartao", false, 0); });
    EXPECT_EQ(enviados, QList<QByteArray>{FsF(0xD1) + "01" + "000000001750" + "cartao" + FF});
    EXPECT_TRUE(Driver().RespostasComando().contains("Saldo=-000000000250"));

    // The older printers keep what is left to pay themselves.
    Ecf.Desativar();
    Impressora.Resposta(Esc(0xC3), ":10043");
    Ativa(ddESC);
    // The ESC reply repeats the command after the colon, and its last 14 digits hold 20.00 in
    // cents.
    Impressora.Resposta(Esc(0xEF), ":" + Esc(0xEF) + "0" + "000001" + QByteArray(14, '0') + "00000000002000");
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 5, "", false, 0);
    EXPECT_EQ(Impressora.Comandos().last(), Esc(0xF2) + "01" + "000000000500" + FF);
    // The payment reply brings no balance in this dialect, yet 5 of the 20.00 must count as paid.
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 5);
}

TEST_F(DarumaDocumentos, ChequePorEtapas)
{
    Ativa(ddMFD);
    QList<TZIVoECFCHQEstado> estados;
    bool posiciona = true;
    // The handler records the order of the states and decides at chqPosicione alone; posiciona is
    // captured by reference so that the second print can refuse.
    Driver().OnChequeEstado = [&](TZIVoECFCHQEstado E, bool& Continuar) {
        estados.append(E);
        if (E == chqPosicione)
            Continuar = posiciona;
    };
    const QDateTime data(QDate(2024, 3, 2), QTime(0, 0));
    // The arguments are untidy on purpose: the value is negative and the name has spaces around
    // it. They go out as "000000015050", in cents without sign, and "FULANO"; bank "1" is padded
    // to "001".
    const QList<QByteArray> enviados =
        Impressos([&] { Driver().ImprimeCheque("1", -150.5, " FULANO ", "SAO PAULO", data, "AUT 1"); });
    EXPECT_EQ(enviados, (QList<QByteArray>{Esc(0xBE) + "20", "\x1B" "b001", "\x1B" "cSAO PAULO" + FF, "\x1B" "d02032024",
                                           "\x1B" "fFULANO" + FF, "\x1B" "v000000015050", "\x1B" "tAUT 1" + FF}));
    // The authentication state comes after the cheque is withdrawn, in step with its command being
    // the last one sent.
    EXPECT_EQ(estados, (QList<TZIVoECFCHQEstado>{chqIdle, chqPosicione, chqImprimindo, chqRetire, chqAutenticacao}));

    posiciona = false;
    // When the application does not go on at the positioning step, the exchange ends with ESC "mE"
    // and not with the cheque's fields.
    EXPECT_EQ(Impressos([&] { Driver().ImprimeCheque("1", 1, "A", "B", data, ""); }).last(), "\x1B" "mE");
    // The bank must be a number, as it is turned into three digits.
    EXPECT_THROW(Driver().ImprimeCheque("banco", 1, "A", "B", data, ""), EConvertError);
}
}  // namespace
