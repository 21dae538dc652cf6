// The Schalter driver's tables, coupon and other documents: the commands on the wire.

#include "DialogosTeste.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SchalterTeste.h"

#include <QStringList>

namespace {

// Checks the exact bytes that sales, payments, cancellations, reports and table programming put on
// the wire, and how table replies are read back. Each test names the firmware version it
// activates, or has its fixture's SetUp do so, because command layouts and codes differ between
// versions. Replies are laid into the scripted printer by command, position and text, and must be
// in place before the driver reads them. State polls are mixed into the traffic, so several tests
// filter the sent commands or search them instead of comparing the whole list.
QByteArray Brancos(int N) { return QByteArray(N, ' '); }
// The operator field when no operator is set. It keeps its eight characters even when blank, just
// as "MARIA" is sent with three blanks behind it.
QByteArray Op() { return Brancos(8); }

TEST_F(ImpressoraSchalter, ItemNaVersaoNova)
{
    Ativa("3.10");
    struct Caso {
        double Qtd, Preco;
        QByteArray Quantidade, Decimais, Valor;
    };
    // The quantity always takes seven characters, with a decimal comma and zeros on the left:
    // 2.125 becomes 002,125. The price has no separator, and a digit before it tells its decimals:
    // 2.999 needs three and is sent as 2999, while 10.5 uses two and is sent as 1050.
    const Caso casos[] = {
        {1.5, 2.999, "00001,5", "3", "000002999"},
        {1, 10.5, "0000001", "2", "000001050"},
        {2.125, 1, "002,125", "2", "000000100"},
        {1.23456789, 1, "1,23457", "2", "000000100"},  // cut to seven characters
    };
    for (const Caso& c : casos) {
        // The list must hold exactly one command: with a discount of zero, no discount command may
        // follow the item.
        const QList<QByteArray> cmds =
            Enviados([&] { Driver().VendeItem("789", "CAFE", "01", c.Qtd, c.Preco, 0, "UN", "%", "D", 0); });
        const QByteArray esperado = "\xD0" + Brancos(4) + "789" + Brancos(10) + " " + "CAFE" + Brancos(58) +
                                    c.Quantidade + "x" + "UN" + Brancos(9) + c.Decimais + c.Valor + "01";
        EXPECT_EQ(cmds, QList<QByteArray>{esperado}) << c.Qtd << " " << c.Preco;
    }

    // 10 % on 2 x 5.00: one real in cents.
    EXPECT_EQ(Enviados([&] { Driver().VendeItem("1", "X", "01", 2, 5, 10, "UN", "%", "D", 0); }).last(),
              QByteArray("\xD3\x03\x20\x00", 4) + Brancos(65) + "000000100");
    // With "$" the figure is the amount itself, so 1.5 is sent as 150 cents, whatever the
    // quantity.
    EXPECT_EQ(Enviados([&] { Driver().VendeItem("1", "X", "01", 2, 5, 1.5, "UN", "$", "D", 0); }).last(),
              QByteArray("\xD3\x03\x20\x00", 4) + Brancos(65) + "000000150");

    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 1, 1, 0.5, "UN", "$", "A", 0); }),
              QString::fromUtf8("ECF Schalter não permite Acréscimo por Item"));
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "01", 100000, 1, 0, "UN", "%", "D", 0); }),
              "Quantidade deve ser inferior a 99999.");
    Impressora.LimpaRecebido();
    EXPECT_TRUE(Impressora.Comandos().isEmpty());
}

TEST_F(ImpressoraSchalter, ItemNaVersaoAntiga)
{
    Ativa("2.04");
    // The old layout writes quantity and price as formatted text, blank-filled on the left and
    // with a thousands point, and adds the line total in cents: 1234.5 x 2.5 = 3086.25, sent as
    // 0000308625. The code has 10 characters here, against 13 in the new layout.
    EXPECT_EQ(Enviados([&] { Driver().VendeItem("789", "CAFE", "01", 1234.5, 2.5, 0, "UN", "%", "D", 0); }),
              QList<QByteArray>{"\xD6" "789" + Brancos(7) + "CAFE" + Brancos(44) + " 1.234,50" + "      2,50" +
                                "0000308625" + "01"});
}

TEST_F(ImpressoraSchalter, AliquotasENaoTributados)
{
    Ativa("3.00");
    // The entry number is a separate literal because a \x escape would take the following digits
    // as part of the same number. The text laid at position 4 starts with the type, blank or "S",
    // followed by the rate and, if present, the total.
    Impressora.Dados("\xE1" "00", 4, " 18,00 0000000001234,56");
    Impressora.Dados("\xE1" "01", 4, "S05,00");
    Ecf.CarregaAliquotas();
    TZIVoECFAliquotas* lista = Driver().Aliquotas();
    // Only entries 00 and 01 have data, so the others must not appear in the list.
    ASSERT_EQ(lista->Count(), 2);
    EXPECT_EQ(lista->Objects(0)->Indice(), "00");
    EXPECT_DOUBLE_EQ(lista->Objects(0)->Aliquota(), 18);
    EXPECT_DOUBLE_EQ(lista->Objects(0)->Total(), 1234.56);
    EXPECT_EQ(lista->Objects(1)->Tipo(), u'S');

    struct Caso {
        QString Texto, Codigo;
    };
    for (const Caso& c : {Caso{"F1", "16"}, Caso{"I", "17"}, Caso{"N1", "18"}, Caso{"T1", "01"}}) {
        // AchaICMSAliquota rewrites its argument with the code to be sent, so it needs a copy that
        // can be changed. The digit after F or N has no effect on the code, while "T1" becomes the
        // position 01.
        QString texto = c.Texto;
        Driver().AchaICMSAliquota(texto);
        EXPECT_EQ(texto, c.Codigo) << c.Texto.toStdString();
    }

    // 18 % of type t while 00 and 01 hold rates.
    EXPECT_EQ(Enviados([&] { Driver().ProgramaAliquota(18, u't', ""); }).last(), "\"02T1800");
    // No reply was set for entry 02, so finding it shows that the driver adds the new rate to its
    // own list.
    ASSERT_NE(Driver().AchaICMSIndice("02"), nullptr);
}

TEST_F(ImpressoraSchalter, NaoTributadosNaVersaoAntiga)
{
    Ativa("2.04");
    struct Caso {
        QString Texto, Codigo;
    };
    for (const Caso& c : {Caso{"F1", "12"}, Caso{"I1", "13"}, Caso{"N", "14"}}) {
        QString texto = c.Texto;
        EXPECT_EQ(Driver().AchaICMSAliquota(texto), nullptr);
        EXPECT_EQ(texto, c.Codigo);
    }
    // The old firmware's only payment method, without asking the printer.
    EXPECT_TRUE(Enviados([&] { Ecf.CarregaFormasPagamento(); }).isEmpty());
    ASSERT_EQ(Driver().FormasPagamento()->Count(), 1);
    EXPECT_EQ(Driver().FormasPagamento()->Objects(0)->Indice(), "00");
    EXPECT_EQ(Driver().FormasPagamento()->Objects(0)->Descricao(), "Dinheiro");
}

TEST_F(ImpressoraSchalter, FormasDePagamentoEComprovantes)
{
    Ativa("3.10");
    // The first letter tells whether the entry is in use and the second whether it permits linked
    // receipts. "N CHEQUE" is therefore left out, which makes the count 2.
    Impressora.Dados("\xE2" "00", 4, "SNDINHEIRO            000000000000100,00");
    Impressora.Dados("\xE2" "01", 4, "SSCARTAO");
    Impressora.Dados("\xE2" "02", 4, "N CHEQUE");
    Impressora.Dados("\xE3" "00", 4, "STROCO");
    // The second part of a receipt, from position 30, holds the link mark, the method's index and
    // the counter: "S01 000007" means linked to method 01 with counter 7.
    Impressora.Dados("\xE3" "00", 30, "S01 000007");
    Ecf.CarregaFormasPagamento();
    ASSERT_EQ(Driver().FormasPagamento()->Count(), 2);
    EXPECT_DOUBLE_EQ(Driver().FormasPagamento()->Objects(0)->Total(), 100);
    EXPECT_TRUE(Driver().FormasPagamento()->Objects(1)->PermiteVinculado());
    Ecf.CarregaComprovantesNaoFiscais();
    ASSERT_EQ(Driver().ComprovantesNaoFiscais()->Count(), 1);
    const TZIVoECFComprovanteNaoFiscal* troco = Driver().ComprovantesNaoFiscais()->Objects(0);
    EXPECT_TRUE(troco->PermiteVinculado());
    EXPECT_EQ(troco->FormaPagamento(), "01");
    EXPECT_EQ(troco->Contador(), 7);

    struct Caso {
        QString Tipo;
        QByteArray Flags;
    };
    // The type becomes five flags and a method index. Without a link the index is -1; "V00" and a
    // bare "99" set the fifth flag and carry their own number. Entry 00 is taken by TROCO, so each
    // row is programmed at 01.
    for (const Caso& c : {Caso{"", "SSSNN-1"}, Caso{"d", "SNNNN-1"}, Caso{"V00", "NNNNS00"}, Caso{"99", "NNNNS99"}}) {
        QByteArray descricao = "SANGRIA";
        EXPECT_EQ(Enviados([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, c.Tipo, ""); }).last(),
                  "#01SANGRIA" + Brancos(13) + Brancos(20) + c.Flags)
            << c.Tipo.toStdString();
        // Reloading drops the receipt the driver has just noted, so that 01 is free again for the
        // next row.
        Ecf.CarregaComprovantesNaoFiscais();  // the printer did not keep it
    }

    QByteArray descricao = "SANGRIA";
    // The position is well formed but no such method was loaded, so the message names it. "VX" is
    // not a position at all and gets the general explanation instead.
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, "V05", ""); }),
              QString::fromUtf8("Forma de Pagamento: 05 não encontrada."));
    EXPECT_TRUE(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, "VX", ""); })
                    .startsWith("A impressora Schalter necessita como \r\n"));
}

TEST_F(ImpressoraSchalter, VinculoPedeConfirmacao)
{
    Ativa("3.10");
    Impressora.Dados("\xE2" "01", 4, "SSCARTAO");
    TDialogosRoteiro roteiro;
    // The answers are used in order: the first attempt is declined and the second accepted.
    roteiro.Mensagem(Dialogs::mrNo).Mensagem(Dialogs::mrYes);
    QByteArray descricao = "TEF";
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, "V01", ""); }),
              QString::fromUtf8("Programaçao de Comprovante não Fiscal cancelada"));
    // Relies on the attempt having sent at least one command since the buffer was cleared, because
    // last() must not be called on an empty list.
    EXPECT_FALSE(Impressora.Comandos().last().startsWith('#'));
    Driver().ProgramaComprovanteNaoFiscal(descricao, "V01", "");
    EXPECT_EQ(Impressora.Comandos().last(), "#00TEF" + Brancos(17) + Brancos(20) + "NNNNS01");
    // The count is asserted, not just expected, because the next line reads the first dialog and
    // would fail on an empty list.
    ASSERT_EQ(roteiro.Mostrados().size(), 2);
    EXPECT_TRUE(roteiro.Mostrados().at(0).Texto.contains("Forma de Pagamento: CARTAO e o \r\n"));
}

TEST_F(ImpressoraSchalter, CancelamentoEmPagamento)
{
    Ativa("3.10");
    Impressora.Dados("\xE2" "00", 4, "SNCARTAO");
    Impressora.Dados("\xE2" "03", 4, "SNDINHEIRO");
    // The subtotal sits right-aligned in 21 characters from position 31. With 30.00 due and 10.00
    // paid, 20.00 is left for the cancellation to settle.
    Impressora.Dados("\xE0", 31, QByteArray("30,00").rightJustified(21, ' '));
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("00", 10, "", false, 0);
    const QList<QByteArray> cmds = Enviados([&] { Driver().CancelaCupom(0); });
    QList<QByteArray> principais;
    // Keeps the payment, the closing, the cancellation and the printed line, in the order sent;
    // state queries in between are ignored.
    for (const QByteArray& c : cmds)
        if (c.startsWith('\xD5') || c.startsWith('\x06') || c.startsWith('\xC7') || c.startsWith('n'))
            principais << c;
    // The coupon has to be paid in full before it can be closed, and closed before "\xC7" cancels
    // it. The missing 20.00 goes to method 03, DINHEIRO, though CARTAO comes first in the table.
    EXPECT_EQ(principais,
              (QList<QByteArray>{QByteArray("\xD5\x00\x01\x00", 4) + Brancos(10) + "03" + "0000002000",
                                 "nCUPOM SERA CANCELADO" + Brancos(28), "\x06\x20\x20" + Op(),
                                 "\xC7\x20\x20" + Op()}));
    // A leftover payment state or total would be carried into the next coupon.
    EXPECT_FALSE(Driver().EmPagamento());
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 0);
}

TEST_F(ImpressoraSchalter, CancelamentoEmVendaEFechaRelatorio)
{
    Ativa("3.10");
    Impressora.Estado('A');
    QList<QByteArray> cmds = Enviados([&] { Driver().CancelaCupom(0); });
    // During a sale the open coupon is cancelled with "\x07", while "\xC7" belongs to a coupon
    // already closed. The two must not be confused.
    EXPECT_TRUE(cmds.contains("\x07\x20\x20" + Op() + Brancos(4)));
    EXPECT_FALSE(cmds.contains("\xC7\x20\x20" + Op()));

    // Closing a report only asks the state unless a report is open.
    Impressora.Estado(' ');
    for (const QByteArray& c : Enviados([&] { Driver().FechaRelatorio(); }))
        EXPECT_EQ(c, "\xDF\x20\x20");
    Impressora.Estado('z');
    cmds = Enviados([&] { Driver().FechaRelatorio(); });
    EXPECT_TRUE(cmds.contains("\x06\x20\x20" + Op()));
    // Closing a report ends with a paper feed; PulaLinhas(3) sends the same command as "103".
    EXPECT_EQ(cmds.last(), "\xEC" "107");
}

TEST_F(ImpressoraSchalter, Documentos)
{
    Ativa("3.10");
    Ecf.SetOperador("MARIA");
    const QByteArray op = "MARIA   ";
    struct Caso {
        std::function<void()> Acao;
        QList<QByteArray> Esperado;  // the commands other than the status polls
    };
    // Amounts are in cents: -1.5 on the subtotal becomes 0000000150, with the sign moved into the
    // second byte of "\xD9", 00 for a discount and 01 for a surcharge. Memory readings always
    // carry both ranges and fill the unused one with zeros: 02 selects reductions and 01 selects
    // dates.
    const Caso casos[] = {
        {[&] { Driver().SubtotalizaCupom(-1.5, ""); },
         {"\xD1\x20", QByteArray("\xD9\x00\x00", 3) + "Desconto:" + Brancos(16) + "0000000150"}},
        {[&] { Driver().SubtotalizaCupom(2, ""); },
         {"\xD1\x20", QByteArray("\xD9\x01\x00", 3) + "Acrescimo:" + Brancos(15) + "0000000200"}},
        {[&] { Driver().EfetuaPagamento("02", 12.34, "", false, 0); },
         {QByteArray("\xD5\x00\x00\x00", 4) + Brancos(10) + "02" + "0000001234"}},
        {[&] { Driver().CancelaItemVendido(3); }, {"\xD4" "0003" + Brancos(30)}},
        {[&] { Driver().AbreRelatorioGerencial(1); }, {"\x10" + op}},
        {[&] { Driver().LeituraX(); }, {"\x14" + op, "\xEC" "107"}},
        {[&] { Driver().LeituraMemoriaFiscal(10, 20, false); }, {"\x15\x02" "000000000000" "0010" "0020"}},
        {[&] {
             // An invalid QTime with a valid date gives midnight, and only the date goes into the
             // command.
             Driver().LeituraMemoriaFiscal(QDateTime(QDate(2024, 3, 1), QTime()),
                                           QDateTime(QDate(2024, 3, 15), QTime()), false);
         },
         {"\x15\x01" "010324" "150324" "00000000"}},
        {[&] { Driver().AbreGaveta(); }, {"\xFA\x20\x20"}},
        {[&] { Driver().PulaLinhas(3); }, {"\xEC" "103"}},
        {[&] {
             // The clock is fixed because this command sends the current time, in the order
             // seconds, minutes, hours: 10:20:30 becomes 302010.
             RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
             Driver().MudaHorarioVerao();
         },
         {"\x16" "302010" " " "150324"}},
        {[&] { Driver().RegistraItemNaoFiscal("05", 10, "OBS"); }, {"\xD6" "OBS" + Brancos(75) + "000001000" "05"}},
        {[&] { Driver().AbreNaoFiscal("12345678901", "", ""); },
         {QByteArray("\x01\x92"), "\xDD\x20", "\x05\x20\x20" + Brancos(18) + "12345678901"}},
    };
    for (const Caso& c : casos) {
        QList<QByteArray> cmds = Enviados(c.Acao);
        // Polls are removed wherever they occur, so the rows do not depend on how often the driver
        // asks for the state.
        cmds.removeAll("\xDF\x20\x20");
        EXPECT_EQ(cmds, c.Esperado) << (c.Esperado.isEmpty() ? "" : c.Esperado.first().toHex().constData());
    }
}

TEST_F(ImpressoraSchalter, MemoriaFiscalPelaSerial)
{
    Ativa("3.10");
    Impressora.Texto("\x15\x04", "LINHA 1\nLINHA 2\n");
    // Starts with an old line to show that the reading replaces the list and does not append to
    // it.
    QStringList linhas{"velha"};
    EXPECT_EQ(Enviados([&] { Driver().LeituraMemoriaFiscalSerial(1, 2, linhas, false); }),
              QList<QByteArray>{"\x15\x04" "000000000000" "0001" "0002"});
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2"}));
}

}  // namespace

namespace {

// A printer of the new firmware with a cash method "00" that a linked receipt "01" follows.
class ImpressoraSchalterVinculos : public ImpressoraSchalter {
protected:
    // The tables are laid in before Ativa, so they are there from the driver's first query on.
    void SetUp() override
    {
        ImpressoraSchalter::SetUp();
        Impressora.Dados("\xE2" "00", 4, "SSDINHEIRO");
        Impressora.Dados("\xE3" "01", 4, "SCARTAO TEF");
        Impressora.Dados("\xE3" "01", 30, "S00");
        Ativa("3.10");
    }
};

TEST_F(ImpressoraSchalterVinculos, ReducaoCancelaVinculadosPendentes)
{
    // One pending entry: coupon 000321, paid with method 00, with 0,00 in the first amount and
    // 25,50 in the second. Both amounts are right-aligned in 20 characters.
    Impressora.Dados("\xE7" "02", 4, "S00");
    Impressora.Dados("\xE7" "02", 8, QByteArray("0,00").rightJustified(20, ' '));
    Impressora.Dados("\xE7" "02", 29, QByteArray("25,50").rightJustified(20, ' '));
    Impressora.Dados("\xE7" "02", 50, "000321");
    const QList<QByteArray> cmds = Enviados([&] { Driver().ReducaoZ(QDateTime()); });
    int consultas = 0;
    for (const QByteArray& c : cmds)
        consultas += c.startsWith('\xE7');
    // The search does not stop at the entry it finds; all 30 are asked.
    EXPECT_EQ(consultas, 30);
    // The linked receipt is first opened, with the coupon number, receipt 01 and 2550 cents,
    // because it must exist before it can be cancelled.
    const qsizetype abre = cmds.indexOf("\xDE" "000321" "01" "000002550");
    // indexOf gives -1 for a command that was not sent, and the order checks below would pass
    // against -1, so the opening is asserted first.
    ASSERT_GE(abre, 0);
    const qsizetype linha = cmds.indexOf("n** CANCELANDO VINCULO PENDENTE **" + Brancos(15));
    const qsizetype cancela = cmds.indexOf("\xC7\x20\x20" + Op());
    EXPECT_GT(linha, abre);
    EXPECT_GT(cancela, linha);
}

TEST_F(ImpressoraSchalterVinculos, CancelamentoRecusadoDoVinculado)
{
    Impressora.Dados("\xE7" "00", 4, "S00");
    Impressora.Dados("\xE7" "00", 8, QByteArray("1,00").rightJustified(20, ' '));
    // Refuses the cancellation for good, so both calls below meet the same answer: ReducaoZ must
    // raise it, while CorrigeEstadoErro must complete.
    Impressora.Status("\xC7", 91);
    EXPECT_TRUE(MensagemDe([&] { Driver().ReducaoZ(QDateTime()); })
                    .endsWith(QString::fromUtf8("Impossivel cancelar. Ultimo documento não é um Cupom Fiscal.")));
    // Bringing the printer back ignores it.
    EXPECT_EQ(MensagemDe([&] { Driver().CorrigeEstadoErro(false); }), "<nada>");
}

TEST_F(ImpressoraSchalter, VersaoAntigaNaoProcuraVinculados)
{
    Ativa("2.04");
    for (const QByteArray& c : Enviados([&] { Driver().ReducaoZ(QDateTime()); }))
        EXPECT_FALSE(c.startsWith('\xE7'));
}

TEST_F(ImpressoraSchalter, IdentificacaoDoConsumidor)
{
    Ativa("3.10");
    struct Caso {
        QString Documento, Nome;
        QByteArray Comando;
        bool Enviado;
    };
    // The field is 29 characters wide: a formatted CNPJ fills the first 18 and an 11-digit
    // document the last 11. When there is also a name the command stays the same, but the consumer
    // is not marked as sent.
    const Caso casos[] = {
        {"12345678901", "", "\x05\x20\x20" + Brancos(18) + "12345678901", true},
        {"12.345.678/0001-90", "", "\x05\x20\x20" "12.345.678/0001-90" + Brancos(11), true},
        {"12345678901", "JOSE", "\x05\x20\x20" + Brancos(18) + "12345678901", false},
    };
    for (const Caso& c : casos) {
        // Assigning the consumer again must also clear the sent mark: the third row expects false
        // right after two rows that ended in true.
        Driver().Consumidor()->AtribuiConsumidor(c.Documento, c.Nome, "");
        const QList<QByteArray> cmds = Enviados([&] { Driver().AbreCupom(); });
        EXPECT_TRUE(cmds.contains(c.Comando)) << c.Documento.toStdString();
        EXPECT_EQ(Driver().Consumidor()->Enviado(), c.Enviado) << c.Documento.toStdString();
    }

    // A printer that stays silent after a refused identification: the wait ends and the error stays.
    Driver().Consumidor()->AtribuiConsumidor("12345678901", "", "");
    Impressora.Status("\x05", 137);
    Impressora.Status("\xE0", 2);
    EXPECT_TRUE(MensagemDe([&] { Driver().AbreCupom(); }).endsWith("Valor da Venda muito alto"));
}

}  // namespace
