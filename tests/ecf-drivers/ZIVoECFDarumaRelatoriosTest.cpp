// The Daruma driver's other documents on a pseudo-terminal: report chunks and their
// time-outs, linked coupons, the repeated Z, non-fiscal receipts, withdrawals, settings
// and the formatting and bar-code tags.

#include "DarumaDocumentosTeste.h"
#include "ZIVoECFConfigBarras.h"

namespace {
// Ends a free-text field in the expected commands. An empty text still leaves its FF behind, which
// is why opening a linked coupon or a non-fiscal receipt without texts ends in three of them.
const QByteArray FF(1, char(0xFF));

// Gives N numbered lines, each closed by a line feed, so the number of breaks is N. Sixteen lines
// come to 134 characters, far below the 619 of a chunk, so the time-out cases below stay within
// one command.
QByteArray Linhas(int N)
{
    QByteArray t;
    for (int i = 0; i < N; ++i)
        t += "LINHA " + QByteArray::number(i) + "\n";
    return t;
}

TEST_F(DarumaDocumentos, RelatorioEmTrechos)
{
    Ativa(ddMFD);
    // Report index 0 goes out as "01".
    Driver().AbreRelatorioGerencial(0);
    EXPECT_EQ(Impressora.Comandos().first(), FsF(0xE6) + "01");

    // 12 lines: one command, 3 s, no wait for the printing (no status poll).
    QList<QByteArray> enviados;
    // Forgets the opening command; the comparison after the next call is with the whole list of
    // commands.
    Limpa();
    Driver().LinhaRelatorioGerencial(Linhas(12), 0);
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{FsF(0xE7) + Linhas(12) + FF});
    EXPECT_EQ(TempoDe(FsF(0xE7)), 3);

    // 16 lines: 4 s and the printing waited for.
    Limpa();
    Driver().LinhaRelatorioGerencial(Linhas(16), 1);
    enviados = Impressora.Comandos();
    // Guards the two at() calls below. It is a lower bound because just the first status poll is
    // checked, not how many follow.
    ASSERT_GE(enviados.size(), 2);
    // The literal is split because a \x escape takes every hexadecimal digit after it: written
    // together, "\x1BB1" would be one escape and not ESC followed by "B1". The digit is the bitmap
    // number given as second argument; with 0 the prefix is left out.
    EXPECT_EQ(enviados.at(0), FsF(0xE7) + "\x1B" "B1" + Linhas(16) + FF);
    EXPECT_EQ(enviados.at(1), QByteArray("\x1D\x06"));
    EXPECT_EQ(TempoDe(FsF(0xE7)), 4);

    // A long text is cut at its last line end within 619 characters; every chunk takes the bitmap.
    const QByteArray longo = QByteArray(40, 'A') + "\n";  // 41 characters a line
    QByteArray texto;
    for (int i = 0; i < 20; ++i)
        texto += longo;  // 820 characters
    // Fifteen lines make 15 * 41 = 615 characters and a sixteenth would make 656, past 619, so the
    // first chunk stops at 615 and the second takes the remaining 205. The bitmap prefix is not
    // counted in the 619.
    enviados = Impressos([&] { Driver().LinhaRelatorioGerencial(texto, 2); });
    ASSERT_EQ(enviados.size(), 2) << Hex(enviados).toStdString();
    EXPECT_EQ(enviados.at(0), FsF(0xE7) + "\x1B" "B2" + texto.left(15 * 41) + FF);
    EXPECT_EQ(enviados.at(1), FsF(0xE7) + "\x1B" "B2" + texto.mid(15 * 41) + FF);
}

TEST_F(DarumaDocumentos, LinhasDoVinculadoAbertoPeloRegistro56)
{
    Ativa(ddMFD);
    Impressora.Registro(56, "3");  // a linked coupon is open
    // No line break at all, so the driver has to make the lines itself: 700 characters give 14
    // lines of 48 and one of 28.
    const QByteArray texto = QByteArray(700, 'X');
    const QList<QByteArray> enviados = Impressos([&] { Driver().LinhaCupomVinculado(texto); });
    // Lines of the columns (48), chunks to the last line end within 619 characters.
    ASSERT_EQ(enviados.size(), 2);
    // Three command bytes, twelve lines of 48 characters plus a line feed (588), and the closing
    // FF. A thirteenth line would reach 637 characters, over the limit of 619.
    EXPECT_EQ(enviados.at(0).size(), 3 + 12 * 49 + 1);
    for (const QByteArray& e : enviados)
        EXPECT_TRUE(e.startsWith(FsF(0xD5))) << e.toStdString();
}

TEST_F(DarumaDocumentos, RelatorioDasImpressorasESC)
{
    // The identification has to be in place before Ativa, which reads it to settle the model.
    Impressora.Resposta(Esc(0xC3), ":10004");
    Ativa(ddFS2000);
    Impressora.Resposta(QByteArray("\x1D\x05"), ":00001000");  // printing ended
    // This dialect gets one command per line, with no FF at the end. The "\r\n" is reduced to
    // "\n", and the last line gains the line feed it lacked.
    EXPECT_EQ(Impressos([&] { Driver().LinhaRelatorioGerencial("um\r\ndois", 0); }),
              (QList<QByteArray>{Esc(0xD7) + "um\n", Esc(0xD7) + "dois\n"}));
    // The report index 3 does not appear in the command. The poll after it is answered at once by
    // the reply set above, so a single one is seen.
    EXPECT_EQ(Impressos([&] { Driver().AbreRelatorioGerencial(3); }), (QList<QByteArray>{Esc(0xD6), QByteArray("\x1D\x05")}));
    EXPECT_EQ(TempoDe(Esc(0xD6)), 30);
}

TEST_F(DarumaDocumentos, CupomVinculadoEFechamento)
{
    Ativa(ddMFD);
    // The payment letter becomes its position, C giving "03". The coupon number is trimmed and
    // zero-filled to six digits, and 10.5 is sent as 1050 cents in twelve digits.
    EXPECT_EQ(Impressos([&] { Driver().AbreCupomVinculado(" 123", "C", "", 10.5); }),
              QList<QByteArray>{FsF(0xD4) + "03" + "01" + "000123" + "000000001050" + FF + FF + FF});
    // Offset 3 skips the command bytes; a payment code that is already numeric passes unchanged.
    EXPECT_EQ(Impressos([&] { Driver().AbreCupomVinculado("1", "05", "", 1); }).first().mid(3, 2), "05");

    struct Caso {
        const char* Registro56;
        QList<QByteArray> Esperado;
    };
    // Register 56 tells which document is open, and each kind has its own closing command. With
    // "0" nothing is open, so closing must send nothing and raise nothing.
    const Caso casos[] = {{"2", {FsF(0xE2)}}, {"3", {FsF(0xD6)}}, {"4", {FsF(0xE8)}}, {"0", {}}};
    for (const Caso& c : casos) {
        Impressora.Registro(56, c.Registro56);
        EXPECT_EQ(Impressos([&] { Driver().FechaRelatorio(); }), c.Esperado) << c.Registro56;
    }
}

TEST_F(DarumaDocumentos, ReducaoZRecusadaComCupomAbertoCancelaERepeteUmaVez)
{
    Ativa(ddMFD);
    Impressora.Registro(46, "1");
    const QDateTime quando(QDate(2026, 12, 14), QTime(23, 50, 1));
    // The date and time travel as day, month, two-digit year, hour, minute and second.
    const QByteArray z = FsF(0xEA) + "141226235001";
    // After the colon come two digits of error, three of extended error and two of warning: 01,
    // 078, 00. One refusal is queued, so the repeated Z meets the printer's normal reply.
    Impressora.Respostas(FsF(0xEA), {":0107800"});
    EXPECT_EQ(Impressos([&] { Driver().ReducaoZ(quando); }), (QList<QByteArray>{z, FsF(0xD3), z}));
    EXPECT_EQ(TempoDe(FsF(0xEA)), 15);

    // With both attempts refused the driver must stop after the repeat and let the error out,
    // naming extended error 078.
    Impressora.Respostas(FsF(0xEA), {":0107800", ":0107800"});
    const QString erro = MensagemDe([&] { Driver().ReducaoZ(quando); });
    EXPECT_TRUE(erro.contains(QStringLiteral("078"))) << erro.toStdString();

    // Extended error 080 is not the open-coupon case: no cancel, no second Z, and the error is
    // raised.
    Impressora.Respostas(FsF(0xEA), {":0108000"});
    QString outro;
    // The error is caught inside the inner call, so the outer one still returns the commands sent
    // before it.
    EXPECT_EQ(Impressos([&] { outro = MensagemDe([&] { Driver().ReducaoZ(quando); }); }), QList<QByteArray>{z});
    EXPECT_NE(outro, "<nada>");
}

TEST_F(DarumaDocumentos, NaoFiscalESangria)
{
    // Entries of these registers are 15 characters wide, blank-filled, and one follows the other
    // without a separator. They are set before activation.
    Impressora.Registro(126, "DINHEIRO       CARTAO         ");
    Impressora.Registro(127, "RECEBIMENTO    ");
    Ativa(ddMFD);
    // The subtotal's refusal is ignored: the printer refuses an unpaid close anyway.
    Impressora.Resposta(FsF(0xDF), ":0100000");
    // The whole receipt in order: open, item, subtotal, payment, close. The item's value has 11
    // digits while the payment's has 12, so the two fields cannot share one format.
    const QList<QByteArray> enviados = Impressos([&] { Ecf.NaoFiscalCompleto("01", 5, "02", "obs", 0); });
    EXPECT_EQ(enviados, (QList<QByteArray>{FsF(0xDB) + FF + FF + FF, FsF(0xDC) + "01" + "00000000500" + QByteArray(12, '0'),
                                           FsF(0xDF) + "1" + QByteArray(12, '0'),
                                           FsF(0xE1) + "02" + "000000000500" + FF, FsF(0xE2) + "obs" + FF}))
        << Hex(enviados).toStdString();

    // A refused item cancels the receipt and its error goes on.
    Impressora.Resposta(FsF(0xDC), ":0100000");
    QList<QByteArray> cancelado;
    // The exception leaves Impressos before it can return a list, so the cancel is looked for in
    // the printer's own record.
    EXPECT_NE(MensagemDe([&] { cancelado = Impressos([&] { Ecf.NaoFiscalCompleto("01", 5, "02", "", 0); }); }),
              "<nada>");
    EXPECT_TRUE(Impressora.Comandos().contains(FsF(0xE5)));

    // The bitmap prefix stands between the value and the text. The supply below passes bitmap 0
    // and has no prefix.
    EXPECT_EQ(Impressos([&] { Driver().Sangria(12.34, "troco", "", "", 3); }),
              QList<QByteArray>{FsF(0xE3) + "00000001234" + "\x1B" "B3" + "troco" + FF});
    EXPECT_EQ(Impressos([&] { Driver().Suprimento(1, "", "", "", 0); }),
              QList<QByteArray>{FsF(0xEC) + "00000000100" + FF});
}

TEST_F(DarumaDocumentos, Configuracoes)
{
    Impressora.Resposta(Esc(0xC3), ":10043");
    Ativa(ddESC);
    // The setting command carries 40 positions, one character for each; X fills those the call
    // does not set. Summer time is position 6, rounding position 5 and needle impact position 14,
    // where level 3 is written as 2.
    EXPECT_EQ(Impressos([&] { Driver().MudaHorarioVerao(true); }),
              QList<QByteArray>{Esc(0xE4) + "XXXXX" + "1" + QByteArray(34, 'X')});
    EXPECT_EQ(Impressos([&] { Driver().MudaArredondamento(false); }),
              QList<QByteArray>{Esc(0xE4) + "XXXX" + "0" + QByteArray(35, 'X')});
    EXPECT_EQ(Impressos([&] { Driver().ImpactoAgulhas(3); }),
              QList<QByteArray>{Esc(0xE4) + QByteArray(13, 'X') + "2" + QByteArray(26, 'X')});
    // The operator's name is blank-filled to 20 characters.
    EXPECT_EQ(Impressos([&] { Driver().IdentificaOperador("ANA"); }),
              QList<QByteArray>{Esc(0xDA) + "O" + "ANA" + QByteArray(17, ' ')});
    // The next part needs a fresh activation in the other dialect.
    Ecf.Desativar();

    Ativa(ddMFD);
    // This dialect has a command of its own for summer time. The literal is split before "0" so
    // that the digit is not read as part of the \xC8 escape.
    EXPECT_EQ(Impressos([&] { Driver().MudaHorarioVerao(false); }), QList<QByteArray>{QByteArray("\x1C" "C\xC8" "0")});
    // Needle impact has no command here; the call passes silently instead of raising.
    EXPECT_TRUE(Impressos([&] { Driver().ImpactoAgulhas(1); }).isEmpty());
    // The drawer never raises the printer's errors.
    Impressora.Resposta(Esc(0xE6), ":E77");
    EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), "<nada>");
    EXPECT_TRUE(Driver().Retentar() == false);
}

TEST(DarumaTags, FormatacaoECodigoDeBarras)
{
    // On and off differ in the last byte for most styles, but condensed print is ended by a lone
    // 12h. A tag with no bytes gives an empty result, not the tag's own text.
    const std::pair<const char*, QByteArray> tags[] = {
        {"<e>", Bytes({0x1B, 0x57, 0x01})}, {"</e>", Bytes({0x1B, 0x57, 0x00})}, {"<n>", Bytes({0x1B, 0x47, 0x01})},
        {"</s>", Bytes({0x1B, 0x2D, 0x00})}, {"<c>", Bytes({0x1B, 0x0F})},        {"</c>", Bytes({0x12})},
        {"<i>", QByteArray()},              {"<xyz>", QByteArray()}};
    for (const auto& [tag, bytes] : tags)
        EXPECT_EQ(CodigoTagDaruma(tag), bytes) << tag;

    TZIVoECFConfigBarras b;
    // Width 9 is brought down to 5, and height 0 goes out as "05". In the next case width 0 is
    // raised to 2 and height 120 cut to 99.
    b.LarguraLinha = 9;
    b.Altura = 0;
    b.MostrarCodigo = false;
    // The final NUL is added as a separate array, because a QByteArray built from a literal stops
    // at the first NUL.
    EXPECT_EQ(CodigoTagBlocoDaruma("<ean13>", "123456789012", &b),
              QByteArray("\x1B" "b01" "5" "05" "00" "123456789012") + QByteArray(1, '\0'));
    b.LarguraLinha = 0;
    b.Altura = 120;
    b.MostrarCodigo = true;
    EXPECT_EQ(CodigoTagBlocoDaruma("<code11>", "7", &b), QByteArray("\x1B" "b11" "2" "99" "01" "7") + QByteArray(1, '\0'));
    // A tag that is not a bar code returns its text untouched, with no prefix or NUL.
    EXPECT_EQ(CodigoTagBlocoDaruma("<b>", "texto", &b), "texto");
    b.Altura = 0;
    // With the last argument true the type, width, height and text flag are raw bytes instead of
    // digits, height 0 becomes 50, and two more bytes follow the NUL.
    EXPECT_EQ(CodigoTagBlocoDaruma("<ean8>", "1234567", &b, true),
              Bytes({0x1B, 'b', 2, 2, 50, 1}) + "1234567" + Bytes({0x00, 0x16, 0x12}));
}
}  // namespace
