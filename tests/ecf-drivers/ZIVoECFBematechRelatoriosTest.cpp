// The Bematech driver's readings, reports, linked receipts, cheque, device switches and
// tag translation on the wire.

#include "Ambiente.h"
#include "BematechTeste.h"
#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "ZIVoECFConfigBarras.h"
#include "cheque/ZIVoCHQClass.h"

namespace {

// Fills the text with spaces on the right up to the field's width, as the printer's fixed fields
// need: "UM" in 48 becomes 2 letters and 46 spaces. A text longer than the width is returned
// whole, since a negative count adds nothing.
QByteArray Texto(const char* T, int Largura)
{
    QByteArray r(T);
    return r + QByteArray(Largura - r.size(), ' ');
}

using BematechRelatorios = ImpressoraBematech;

// A null date sends the bare command; a valid one is appended as day, month, two-digit year and
// time, 131226 and 100000.
TEST_F(BematechRelatorios, LeituraXEReducaoZ)
{
    AtivaESC();
    Driver().ReducaoZ(QDateTime());
    Driver().ReducaoZ(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
    Driver().LeituraX();
    // The literals are split after the command byte because a hexadecimal escape would take the
    // digits that follow as part of itself.
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"\x05", "\x05" "131226100000", "\x06"}));
}

// A long report goes to a thermal printer in blocks of at most 620 bytes of text, each ended at a
// line break. The blocks joined without their command byte must give the report back.
TEST_F(BematechRelatorios, RelatorioLongoEmBlocosNaTermica)
{
    AtivaFS(true);
    QByteArray relatorio;
    // Lines are 40 bytes with their break. The loop stops at 33 lines, 1320 bytes, and the cut to
    // 1300 leaves 20 letters of the last line without a break, which the driver has to add.
    for (int i = 0; relatorio.size() < 1300; ++i)
        relatorio += QByteArray(39, char('a' + i % 26)) + '\n';
    relatorio = relatorio.left(1300);
    Driver().LinhaRelatorioGerencial(relatorio, 0);
    const QList<QByteArray> e = Enviados();
    ASSERT_EQ(e.size(), 3);
    QByteArray junto;
    for (const QByteArray& bloco : e) {
        ASSERT_TRUE(bloco.startsWith('\x14'));
        // The command byte is left out of the count.
        EXPECT_LE(bloco.size() - 1, 620);
        EXPECT_TRUE(bloco.endsWith('\n'));
        junto += bloco.mid(1);
    }
    EXPECT_EQ(junto, relatorio + '\n');
    // Fifteen lines make 600 bytes and a sixteenth would make 640, over the limit. The blocks are
    // thus 600, 600 and 101 bytes.
    EXPECT_EQ(e.at(0).size() - 1, 15 * 40);  // whole lines only

    // Linked receipt lines go the same way with "C".
    Impressora.LimpaRecebido();
    Driver().LinhaCupomVinculado(relatorio);
    ASSERT_EQ(Enviados().size(), 3);
    EXPECT_TRUE(Enviados().at(0).startsWith('C'));
}

// Without a thermal printer each line is a command of its own, padded to 48 columns.
TEST_F(BematechRelatorios, RelatorioLinhaALinhaSemTermica)
{
    AtivaFS(false);
    Driver().LinhaRelatorioGerencial("UM\nDOIS", 0);
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"\x14" + Texto("UM", 48), "\x14" + Texto("DOIS", 48)}));
}

TEST_F(BematechRelatorios, AberturaDeRelatorio)
{
    AtivaFS(false);
    Driver().AbreRelatorioGerencial(3);  // without a detail memory: the plain report
    EXPECT_EQ(Enviados(), QList<QByteArray>{"\x14"});

    // The printer is deactivated so that it can be activated again as another kind, with its
    // report table in place.
    Ecf.Desativar();
    QByteArray r = TBematechFalsa::BCD("0003") + Texto("RELATORIO", 17);
    Impressora.Registro(51, r);
    AtivaFS(true);
    Driver().AbreRelatorioGerencial(1);
    EXPECT_EQ(Impressora.Ultimo("S"), "S01");
    Impressora.LimpaRecebido();
    // A report number missing from the table is refused before anything goes out.
    EXPECT_EQ(MensagemDe([&] { Driver().AbreRelatorioGerencial(7); }),
              QString::fromUtf8("Relatório Gerencial: 07 não foi cadastrado."));
    EXPECT_TRUE(Enviados().isEmpty());
}

// The full form carries the value in cents as 14 digits and the COO as six, so 10 becomes
// 00000000001000 and " 123 " becomes 000123. It is used from firmware 0310 with a value above
// zero; otherwise the command ends after the description.
TEST_F(BematechRelatorios, CupomVinculadoCompletoOuCurto)
{
    const QByteArray descricao = Texto("DINHEIRO", 16);
    const QByteArray completo = "B" + descricao + "00000000001000" + "000123";
    struct Caso {
        const char* Versao;
        double Valor;
        bool Recusa;
        QList<QByteArray> Esperado;
    };
    const Caso casos[] = {
        {"0310", 10, false, {completo}},
        {"0310", 0, false, {"B" + descricao}},
        {"0309", 10, false, {"B" + descricao}},
        {"0310", 10, true, {completo, "B" + descricao}},  // refused: the short one follows
    };
    FormaDinheiro();
    for (const Caso& c : casos) {
        // The prefix ends in the first digit of the value, so the refusal hits the full form and
        // lets the short one through. Status 0 clears it for cases without a refusal.
        Impressora.StatusDe("B" + descricao + "0", c.Recusa ? 0x04 : 0, 0);
        AtivaESC(c.Versao);
        Driver().AbreCupomVinculado(" 123 ", "01", "", c.Valor);
        EXPECT_EQ(Enviados(), c.Esperado) << c.Versao << " " << c.Valor;
        // The next case activates again, perhaps with another firmware version.
        Ecf.Desativar();
    }
    AtivaESC();
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupomVinculado("1", "07", "", 1); }),
              QString::fromUtf8("Forma de Pagamento: 07 não foi cadastrada."));
}

// The cut is sent as a report line holding an escape sequence, ending in "m" for true and "w" for
// false, so it depends on an open report.
TEST_F(BematechRelatorios, CorteNaMFDSoEmRelatorio)
{
    Impressora.Registro(65, QByteArray(1, '\x02'));  // a report is open
    AtivaFS(true);
    Driver().CortaPapel(true);
    EXPECT_EQ(Enviados(), QList<QByteArray>{"\x14\x1Bm\n"});

    // A firmware without the cut command: the base's line feeds.
    Impressora.StatusDe("\x14\x1B", 0x04, 0, 1);
    // The refused prefix includes the escape byte, so the line feeds that follow under the same
    // command are accepted.
    Impressora.LimpaRecebido();
    Driver().CortaPapel(false);
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"\x14\x1Bw\n", "\x14\n\n\n"}));

    // Outside a report nothing happens.
    Impressora.Registro(65, QByteArray(1, '\0'));
    Impressora.LimpaRecebido();
    Driver().CortaPapel(false);
    EXPECT_TRUE(Enviados().isEmpty());
}

TEST_F(BematechRelatorios, ChequeComModeloDoBanco)
{
    AtivaFS(false);
    Driver().ImprimeCheque("1", 1234.56, "FULANO", " SAO PAULO ", QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                           "OBS");
    // The value is in cents with 14 digits. The payee fills 45 columns from the left, while the
    // trimmed city is set to the right of 27: 18 spaces and 9 letters. The layout of the bank
    // follows as one binary byte per value, 0x12 for 18, and the note is sent without padding.
    EXPECT_EQ(Enviados(), QList<QByteArray>{"9" + QByteArray("00000000123456") + Texto("FULANO", 45) +
                                            QByteArray(18, ' ') + "SAO PAULO" + "13122026" +
                                            Bytes({0x33, 0x0A, 0x01, 0x06, 0x12, 0x32, 0x36, 0x47, 0x02, 0x05, 0x08,
                                                   0x0A, 0x0C}) +
                                            "OBS"});

    // A layout value that does not fit one byte is refused before sending.
    const QString arquivo = TesteAmbiente::PastaTemporaria() + "/cheques.ini";
    // The first value, 300, is above the 255 that a byte can hold. Bank "1" is looked up as 001.
    TesteAmbiente::EscreveArquivo(arquivo, "[Formato]\r\n001=300,11,01,06,18,50,54,71,02,05,08,10,12\r\n");
    Driver().ModelosCheque()->SetArquivoBemaFiINI(arquivo);
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] { Driver().ImprimeCheque("1", 1, "A", "B", QDateTime(QDate(2026, 1, 1), QTime()), ""); }),
              QString::fromUtf8("Modelo de cheque do Banco: 001 com coordenada inválida"));
    EXPECT_TRUE(Impressora.Quadros().isEmpty());
}

// Bit 0x20 of the status byte means that the cheque is not ready.
TEST_F(BematechRelatorios, ChequeProntoECancelamento)
{
    AtivaFS(false);
    for (const auto& [byte, pronto] : {std::pair{'\x00', true}, std::pair{'\x20', false}}) {
        Impressora.Resposta(">0", QByteArray(1, byte));
        EXPECT_EQ(Driver().ChequePronto(), pronto);
    }
    Impressora.LimpaRecebido();
    Driver().CancelaImpressaoCheque();
    EXPECT_EQ(Enviados(), QList<QByteArray>{">1"});
}

TEST_F(BematechRelatorios, ChavesDoDispositivo)
{
    // With summer time already on, asking for it sends nothing and turning it off sends the single
    // 0x12 expected below.
    Impressora.Registro(17, QByteArray(1, '\x04'));  // summer time on
    AtivaESC();
    // The impact is held to the range 1 to 3, so 0 goes out as 1 and 7 as 3.
    Driver().ImpactoAgulhas(0);
    Driver().ImpactoAgulhas(7);
    Driver().ImpactoAgulhas(2);
    Driver().MudaArredondamento(true);
    Driver().MudaArredondamento(false);
    Driver().MudaHorarioVerao(true);
    Driver().MudaHorarioVerao(false);
    Driver().AbreGaveta();
    Driver().IdentificaPAF("PDV 1.0", "ABC");
    // The zero byte is added separately, because a literal would end at it. The two identification
    // texts go out in the reverse of the argument order, 42 columns each.
    EXPECT_EQ(Enviados(), (QList<QByteArray>{"|1", "|3", "|2", QByteArray("'\x01"), QByteArray("'") + '\0', "\x12",
                                             "\x16" "d", ">@" + Texto("ABC", 42) + Texto("PDV 1.0", 42)}));
    EXPECT_EQ(Driver().PAF(), QString::fromLatin1(Texto("ABC", 42) + Texto("PDV 1.0", 42)));

    // Needles need an ESC printer of firmware 310 or later.
    const QString erro =
        QString::fromUtf8("Comando para aumentar o impacto das agulhas não disponível neste modelo de ECF.");
    Ecf.Desativar();
    AtivaESC("0309");
    EXPECT_EQ(MensagemDe([&] { Driver().ImpactoAgulhas(2); }), erro);
    VoltaAoFS();
    AtivaFS(false);
    EXPECT_EQ(MensagemDe([&] { Driver().ImpactoAgulhas(2); }), erro);
}

TEST_F(BematechRelatorios, CodigosDeBarras)
{
    struct Caso {
        const char* Tag;
        const char* Conteudo;
        TZIVoECFConfigBarras Config;
        QByteArray Esperado;
    };
    // The settings sent for a configuration of zeros with the text shown: width 2 and height 0x32,
    // which is 50.
    const QByteArray padrao = Bytes({0x1D, 0x77, 0x02, 0x1D, 0x68, 0x32, 0x1D, 0x6B, 0x84, 0x00, 0x00, 0x1D, 0x48, 0x02});
    // Widths are held between 2 and 4, so 9 gives 4; a height of 300 is cut to 255. The value 258
    // goes low byte first, as 02 01. Content is preceded by its length: EAN 13 is filled with
    // zeros to 12 digits, EAN 8 trimmed and filled to 7, UPC-A cut to 11. An unknown tag returns
    // its content unchanged.
    const Caso casos[] = {
        {"<ean13>", "789", {1, 0, true, 0}, padrao + Bytes({0x1D, 0x6B, 0x43, 0x0C}) + "000000000789"},
        {"<EAN8>", " 12 ", {0, 0, true, 0}, padrao + Bytes({0x1D, 0x6B, 0x44, 0x07}) + "0000012"},
        {"<upca>", "123456789012345", {0, 0, true, 0}, padrao + Bytes({0x1D, 0x6B, 0x41, 0x0B}) + "12345678901"},
        {"<code128>", "AB", {9, 1, false, 258},
         Bytes({0x1D, 0x77, 0x04, 0x1D, 0x68, 0x01, 0x1D, 0x6B, 0x84, 0x02, 0x01, 0x1D, 0x6B, 0x49, 0x02}) + "AB"},
        {"<inter>", "12", {3, 300, true, 0},
         Bytes({0x1D, 0x77, 0x03, 0x1D, 0x68, 0xFF, 0x1D, 0x6B, 0x84, 0x00, 0x00, 0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x46,
                0x02}) + "12"},
        {"<msi>", "9", {0, 80, true, 0},
         Bytes({0x1D, 0x77, 0x02, 0x1D, 0x68, 0x50, 0x1D, 0x6B, 0x84, 0x00, 0x00, 0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x82,
                0x01}) + "9"},
        {"<code39>", "ABC", {0, 0, true, 0}, padrao + Bytes({0x1D, 0x6B, 0x45, 0x03}) + "ABC"},  // borrowed: unframed
        {"<xyz>", "texto", {0, 0, true, 0}, "texto"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TZIVoECFBematech::TraduzirTagBlocoBematech(c.Tag, c.Conteudo, &c.Config, nullptr), c.Esperado)
            << c.Tag;

    // The Bematech driver frames code 39 and codabar above firmware 10000, else gives nothing.
    AtivaFS(false);  // firmware 010100
    // The two asterisks count in the length, 5 for ABC. The codabar content already has its own
    // and gets no second pair.
    EXPECT_EQ(Driver().TraduzirTagBloco("<code39>", "ABC"), padrao + Bytes({0x1D, 0x6B, 0x45, 0x05}) + "*ABC*");
    EXPECT_EQ(Driver().TraduzirTagBloco("<codabar>", "*12*"), padrao + Bytes({0x1D, 0x6B, 0x47, 0x04}) + "*12*");
    Ecf.Desativar();
    AtivaESC();  // firmware 0310
    EXPECT_EQ(Driver().TraduzirTagBloco("<code39>", "ABC"), QByteArray());
}

TEST_F(BematechRelatorios, TagsDeFormatacao)
{
    // A tag without a translation gives no bytes, unlike an unknown block tag, which keeps its
    // content. Letters such as E and F stand in a separate literal because they are hexadecimal
    // digits and would extend the escape.
    const std::pair<const char*, QByteArray> casos[] = {
        {"<e>", "\x0E"}, {"</e>", "\x14"}, {"<n>", "\x1B" "E"}, {"</n>", "\x1B" "F"},
        {"<s>", "\x1B-\x01"}, {"</s>", QByteArray("\x1B-") + '\0'}, {"<c>", "\x1B\x0F"}, {"</c>", "\x12"},
        {"<i>", "\x1B" "4"}, {"</i>", "\x1B" "5"}, {"<b>", ""}};
    for (const auto& [tag, bytes] : casos)
        EXPECT_EQ(TZIVoECFBematech::TraduzirTagBematech(tag), bytes) << tag;
}

}  // namespace
