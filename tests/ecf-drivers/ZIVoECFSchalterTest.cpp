// The Schalter driver's exchange on a pseudo-terminal: frames, status bytes and data
// blocks, activation, the state and the readers of the printer's blocks.

#include "ErroTeste.h"
#include "SchalterTeste.h"

namespace {

const QByteArray E0("\xE0\x20\x20");
const QByteArray DF("\xDF\x20\x20");

TEST_F(ImpressoraSchalter, Quadros)
{
    // The check byte brings the sum of the whole frame to a multiple of 256: 1B + 66 + DF + 20 +
    // 20 is 1A0h, so 60h is appended. The letter command after it has neither the 66h nor a check
    // byte and ends with CR.
    EXPECT_EQ(TZIVoECFSchalter::PreparaComando(DF), QByteArray("\x1B\x66\xDF\x20\x20\x60"));
    EXPECT_EQ(TZIVoECFSchalter::PreparaComando("nABC"), QByteArray("\x1BnABC\r"));
    // An empty command yields an empty frame, without even the ESC.
    EXPECT_EQ(TZIVoECFSchalter::PreparaComando(""), QByteArray());
    // A sum already a multiple of 256 takes a zero check byte.
    EXPECT_EQ(TZIVoECFSchalter::PreparaComando(QByteArray(1, char(0x7F))), QByteArray("\x1B\x66\x7F\x00", 4));

    Ativa("3.10");
    Driver().LinhaRelatorioGerencial("ABC", 0);
    // The text is filled up to the 48 columns of the printer, 3 + 45. The list is compared whole,
    // so nothing sent by the activation may remain in it.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"nABC" + QByteArray(45, ' ')});
}

TEST_F(ImpressoraSchalter, StatusDaResposta)
{
    Ativa("3.10");
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: Schalter\n\n");
    struct Caso {
        int Status;
        QString Erro;
    };
    // 73 and 118 share one text but each reports its own number, 80 shows no number, and 200 takes
    // the general text. Status 0 raises nothing, which MensagemDe gives as "<nada>".
    const Caso casos[] = {
        {200, prefixo + QStringLiteral("Erro na impressora Schalter (200)")},
        {73, prefixo + QString::fromUtf8("Valor Total de Pagamentosé inferior ao Total da Venda  Erro:(73)")},
        {118, prefixo + QString::fromUtf8("Valor Total de Pagamentosé inferior ao Total da Venda  Erro:(118)")},
        {94, prefixo + QStringLiteral("Aliquota nao programada  Erro:(94)")},
        {80, prefixo + QString::fromUtf8("A palavra \"TOTAL\" não pode ser enviada para a Impressora")},
        {147, prefixo + QString::fromUtf8("Somente é permitida a alteração da hora para mais ou menos uma hora, uma "
                                          "vez por dia e após a Redução Z. (Horario de verão) Erro: (147)")},
        {0, QStringLiteral("<nada>")},
    };
    for (const Caso& c : casos) {
        Impressora.StatusUmaVez("\xFA", c.Status);
        EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), c.Erro) << c.Status;
    }

    // A data block whose check byte is wrong.
    QByteArray bloco = TSchalterFalsa::Bloco("\xE0", 73);
    bloco[72] = char(bloco.at(72) + 1);
    bloco.chop(1);
    // The length stays at the 73 bytes a subtotal read waits for, so the error concerns the check
    // and not a short answer.
    Impressora.Texto("\xE0", bloco);  // 72 bytes and EOT: 73 bytes
    EXPECT_EQ(MensagemDe([&] { Ecf.Subtotal(); }), prefixo + QString::fromUtf8("CheckSum do Retorno não é válido."));
}

TEST_F(ImpressoraSchalter, PapelNoFim)
{
    Ativa("3.10");
    int semPapel = 0;
    // While a handler is set, the end of paper goes to the event and the call returns without
    // raising.
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    // One byte 51h where a 73-byte block was expected ends the reading at once.
    Impressora.StatusUmaVez("\xE0", 0x51);
    EXPECT_EQ(MensagemDe([&] { Ecf.Subtotal(); }), "<nada>");
    EXPECT_EQ(semPapel, 1);
    // The same status has the same effect on a command that reads no data block.
    Impressora.StatusUmaVez("\xEC", 0x51);
    EXPECT_EQ(MensagemDe([&] { Driver().PulaLinhas(3); }), "<nada>");
    EXPECT_EQ(semPapel, 2);

    // Without a handler the condition becomes an error, and its text lacks the usual prefix with
    // the printer's name. This also drops the reference to the local counter.
    Ecf.SetOnErrorSemPapel(nullptr);
    Impressora.StatusUmaVez("\xEC", 0x51);
    EXPECT_EQ(MensagemDe([&] { Driver().PulaLinhas(3); }), "FIM DE PAPEL");
}

// A pseudo-terminal takes the even parity once and then refuses it: each test activates once.
TEST_F(ImpressoraSchalter, Ativacao)
{
    Ativa("3.10");
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(Ecf.Colunas(), 48);
    EXPECT_EQ(Ecf.NumSerie(), "SC01234567");
}

TEST_F(ImpressoraSchalter, SemNumeroDeSerieNaoAtiva)
{
    // Ten spaces overwrite the serial number at byte 36 of the E4h block, and a blank number makes
    // the activation fail. The driver must then be left inactive.
    Impressora.Dados("\xE4", 36, "          ");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora Schalter");
    EXPECT_FALSE(Driver().Ativo());
}

TEST_F(ImpressoraSchalter, SoPortaSerial)
{
    // Setting the port is accepted; the refusal comes from Ativar.
    Ecf.SetPorta(QStringLiteral("TCP:127.0.0.1:1"));
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }),
              "A impressora: Schalter requer\nPorta Serial:  (COM1, COM2, COM3, ...)");
}

TEST_F(ImpressoraSchalter, EstadoPelaLetra)
{
    Ativa("3.10");
    struct Caso {
        char Letra;
        char Documento;  // byte 8 of the register block
        TZIVoECFEstado Esperado;
    };
    // The document byte decides between a sale and a non-fiscal document for the same letter 'A'.
    // It does not matter to 'x', which is free even with '0', and an unlisted letter such as 'c'
    // gives estDesconhecido.
    const Caso casos[] = {
        {'A', '1', estVenda},      {'Z', '1', estVenda},     {'A', '0', estNaoFiscal}, {'c', '1', estDesconhecido},
        {'q', '1', estRequerZ},    {'s', '1', estBloqueada}, {'z', '1', estRelatorio}, {'{', '1', estPagamento},
        {'|', '1', estPagamento},  {' ', '1', estLivre},     {'x', '0', estLivre},
    };
    for (const Caso& c : casos) {
        Impressora.Estado(c.Letra);
        Impressora.Dados("\xE0", 8, QByteArray(1, c.Documento));
        EXPECT_EQ(Ecf.Estado(), c.Esperado) << c.Letra;
    }

    // In payment the driver answers from its own flag.
    Impressora.Estado(' ');
    // The letter ' ' would read as free, so estPagamento can come only from the flag set here, and
    // the empty list shows that the printer was not asked. This has to follow the table above,
    // whose letters the flag would hide.
    Driver().SubtotalizaCupom(0, "");
    EXPECT_TRUE(Driver().EmPagamento());
    EXPECT_TRUE(Enviados([&] { EXPECT_EQ(Driver().Estado(), estPagamento); }).isEmpty());
}

TEST_F(ImpressoraSchalter, NumeroDoCupom)
{
    Ativa("3.10");
    // Byte 8 is the document digit and the six after it are the coupon number. With digit '2' and
    // a free printer the driver answers one less, 000122; with 'A' it gives the number as it
    // stands.
    Impressora.Dados("\xE0", 8, "2000123");
    Impressora.Estado(' ');
    EXPECT_EQ(Ecf.NumCupom(), "000122");
    Impressora.Estado('A');
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    // Only byte 8 changes here: with digit '1' a free printer no longer takes one off.
    Impressora.Dados("\xE0", 8, "1");
    Impressora.Estado(' ');
    EXPECT_EQ(Ecf.NumCupom(), "000123");

    // Two failures are retried, the third is raised.
    Impressora.StatusUmaVez("\xE0", 107);
    Impressora.StatusUmaVez("\xE0", 107);
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    // Three refusals use up the three attempts, so the good block behind them is not reached.
    for (int i = 0; i < 3; ++i)
        Impressora.StatusUmaVez("\xE0", 107);
    EXPECT_TRUE(MensagemDe([&] { Ecf.NumCupom(); }).endsWith("Comando inexistente"));
}

TEST_F(ImpressoraSchalter, Versao)
{
    Ativa("3.10");
    EXPECT_EQ(Ecf.NumVersao(), "3.10");
    EXPECT_DOUBLE_EQ(Driver().Versao(), 3.1);  // read without the system's separator
}

TEST_F(ImpressoraSchalter, VersaoRecusadaEhAAntiga)
{
    Impressora.Dados("\xE4", 31, "3.10");
    // The serial number must be in place before Ativar, which fails on a blank one.
    Impressora.Dados("\xE4", 36, "SC01234567");
    Driver().Ativar();  // the driver alone reads only the serial number
    // The refusal is set after the activation because version and serial number come from the same
    // E4h command. The version was not read before, so the refused read decides it: "2.04".
    Impressora.Status("\xE4", 107);
    EXPECT_EQ(Driver().NumVersao(), "2.04");
    EXPECT_DOUBLE_EQ(Driver().Versao(), 2.04);
}

TEST_F(ImpressoraSchalter, LeitoresDosBlocos)
{
    Ativa("3.10");
    Impressora.Dados("\xE0", 4, "0007");
    Impressora.Dados("\xE0", 17, "140509");
    Impressora.Dados("\xE0", 23, "13/12/26");
    Impressora.Dados("\xE0", 31, QByteArray("1.234,56").rightJustified(21, ' '));
    Impressora.Dados("\xE0", 55, QByteArray("98765.43").rightJustified(18, ' '));
    Impressora.Dados("\xDF", 4, QByteArray(1, char(3)));
    Impressora.Dados("\xDF", 7, QByteArray(1, char(0x0A)));
    // The literal is split because a hex escape takes as many hex digits as follow: "\xE503" would
    // be one escape and not E5h followed by "03".
    Impressora.Dados("\xE5" "03", 151, "0042");
    Impressora.Dados("\xE5" "03", 161, "12.345.678/0001-90");
    Impressora.Dados("\xE5" "03", 180, "123456789012345");
    Impressora.Dados("\x12", 4, "0001");
    Impressora.Dados("\x12", 8, "12/12/26");
    Impressora.Dados("\x12", 16, "0002");
    Impressora.Dados("\x12", 20, "000100");
    Impressora.Dados("\x12", 59, QByteArray("12,50").rightJustified(21, ' '));

    // Date and time come from separate fields of the E0h block: "13/12/26" at byte 23 and "140509"
    // at byte 17.
    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
    EXPECT_EQ(Ecf.NumECF(), "0007");
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 1234.56);
    EXPECT_DOUBLE_EQ(Ecf.GrandeTotal(), 9876543);  // every "." removed
    EXPECT_TRUE(Ecf.GavetaAberta());
    EXPECT_TRUE(Ecf.PoucoPapel());
    EXPECT_EQ(Ecf.NumLoja(), "0042");
    EXPECT_EQ(Ecf.CNPJ(), "12.345.678/0001-90");
    EXPECT_EQ(Ecf.IE(), "123456789012345");
    // The reader gives one less than the counter in the X block: "0001" becomes "0000".
    EXPECT_EQ(Ecf.NumCRZ(), "0000");
    EXPECT_EQ(Ecf.DataMovimento().date(), QDate(2026, 12, 12));
    EXPECT_EQ(Ecf.NumCRO(), "0002");
    EXPECT_EQ(Ecf.NumCOOInicial(), "000100");
    EXPECT_DOUBLE_EQ(Ecf.TotalDescontos(), 12.5);

    // The X block is kept until a sale changes the totals.
    Impressora.Dados("\x12", 59, QByteArray("20,00").rightJustified(21, ' '));
    // The new 20,00 is not seen yet, because this read is answered from the kept block.
    EXPECT_DOUBLE_EQ(Ecf.TotalDescontos(), 12.5);
    Driver().VendeItem("1", "X", "01", 1, 1, 0, "UN", "%", "D", 0);
    EXPECT_DOUBLE_EQ(Ecf.TotalDescontos(), 20);

    // An unreadable X block: the reduction counter "0000", the movement date the printer's.
    Impressora.Dados("\x12", 4, "0005");
    Impressora.Dados("\x12", 8, "xx/xx/xx");
    // Cancelling an item also drops the kept X block; without it the "0005" and the bad date would
    // not be read. The counter gives "0004", and the date falls back to the one in the E0h block.
    Driver().CancelaItemVendido(1);
    EXPECT_EQ(Ecf.NumCRZ(), "0004");
    EXPECT_EQ(Ecf.DataMovimento().date(), QDate(2026, 12, 13));
    Impressora.Status("\x12", 107);
    // Dropping the block again forces a read that the printer now refuses. The expected "0000"
    // differs from the previous "0004", so it cannot be a kept value.
    Driver().CancelaItemVendido(1);
    EXPECT_EQ(Ecf.NumCRZ(), "0000");
}

}  // namespace
