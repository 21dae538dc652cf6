// The Epson driver's coupon, non-fiscal documents, reports, readings and Z reduction
// against the fake printer: the command texts it receives are the oracle.

#include "EpsonTeste.h"
#include "ErroTeste.h"
#include "InformacoesECF.h"

#include <chrono>
#include <thread>

namespace {

using TResposta = TEpsonFalsa::TResposta;

TResposta Erro(const QByteArray& Retorno)
{
    TResposta r;
    r.Retorno = Retorno;
    return r;
}

class EpsonCupom : public ImpressoraEpson {
protected:
    // Activates on an FB III printer.
    void AtivaFBIII()
    {
        // The model text must be in place before Ativa, because activation asks 0402 and picks the
        // FB III commands from it.
        Impressora.Responde("0402/0000", {"EP1", "MFD1", "", "TM-T88 FBIII", "", "01.00.03"});
        Ativa();
    }
    // Reads a value by name from the driver's stored replies, which shows that the raw fields were
    // given the right names.
    QString Nomeado(const QString& Nome) { return TZIVoInformacoes(Driver().RespostasComando()).AsString(Nome); }
    // The commands sent by Acao that begin with one of the codes (the state readings left out).
    QList<QByteArray> SemEstado(const QList<QByteArray>& Comandos)
    {
        // Dropping 0810 and 0A0A keeps the exact lists below independent of how often the driver
        // checks the printer's state.
        QList<QByteArray> r;
        for (const QByteArray& c : Comandos)
            if (!c.startsWith("0810/") && !c.startsWith("0A0A/"))
                r << c;
        return r;
    }
};

TEST_F(EpsonCupom, ItensForaDoFBIII)
{
    Ativa();
    Impressora.Responde("0A02/0000", {"5"});
    Driver().SetArredondaItemMFD(true);
    const QList<QByteArray> enviados = Enviados([&] {
        Driver().VendeItem(QStringLiteral("PRD-07.55/2019-ZZ"), QStringLiteral("ARROZ"), QStringLiteral("T01"), 1.5,
                           10, 0, QStringLiteral("k-g."), QStringLiteral("%"), QStringLiteral("D"), 0);
    });
    // The code is first cut to 14 characters, PRD-07.55/2019, and then loses its punctuation. In
    // the other order ZZ would survive, since the cleaned text has only 13. Quantity is sent in
    // thousandths and price in cents: 1.5 becomes 1500 and 10 becomes 1000.
    EXPECT_EQ(enviados, QList<QByteArray>{"0A02/0000|PRD07552019|ARROZ|1500|kg|1000|T01"});
    // Outside FB III the sale command has no rounding field, so the request made above is turned
    // off again.
    EXPECT_FALSE(Driver().ArredondaItemMFD());
    EXPECT_EQ(Nomeado(QStringLiteral("NumUltItem")), "5");

    // Discounts and surcharges of the last item, percent or amount.
    struct Caso {
        const char* Tipo;
        const char* DA;
        const char* Comando;
    };
    // The command extension carries the choice: an amount adds 4 and a surcharge adds 1, so a
    // surcharge in money is 0005. The item number 3 is not sent, as these commands act on the last
    // item.
    for (const Caso& k : {Caso{"%", "D", "0A04/0000|1000"}, Caso{"%", "A", "0A04/0001|1000"},
                          Caso{"$", "D", "0A04/0004|1000"}, Caso{"$", "A", "0A04/0005|1000"}})
        EXPECT_EQ(Enviados([&] {
                      Driver().DescontoAcrescimoItemAnterior(10, QLatin1String(k.DA), QLatin1String(k.Tipo), 3);
                  }),
                  QList<QByteArray>{k.Comando});

    EXPECT_EQ(Enviados([&] { Driver().CancelaItemVendido(2); }), QList<QByteArray>{"0A18/0004|2"});
    EXPECT_EQ(Enviados([&] { Driver().CancelaDescontoAcrescimoItem(2, QStringLiteral("A")); }),
              QList<QByteArray>{"0A18/0001|2"});
}

TEST_F(EpsonCupom, ItemEDescontoNoFBIII)
{
    AtivaFBIII();
    Impressora.Responde("0A07/0010", {"1350"});
    Driver().SetArredondaItemMFD(true);
    const QList<QByteArray> enviados = Enviados([&] {
        Driver().VendeItem(QStringLiteral("789"), QStringLiteral("FEIJAO"), QStringLiteral("FS"), 1, 15, 1.5,
                           QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
    });
    // The sale goes out at its full price of 1500 and the discount follows as a command of its
    // own, 150 cents.
    EXPECT_EQ(enviados, (QList<QByteArray>{"0A12/0000|789|FEIJAO|1000|UN|1500|FS|3|2|S|N", "0A07/0010|0|150"}));
    EXPECT_TRUE(Driver().ArredondaItemMFD());
    // The item discount keeps the named values of the sale.
    EXPECT_EQ(Driver().Subtotal(), 13.5);
}

TEST_F(EpsonCupom, SubtotalPagamentoEFechamento)
{
    Ativa();
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("12345678909"), QStringLiteral("JOSE"),
                                             QStringLiteral("RUA A"));
    // Consumer data waiting in the driver goes out before the coupon is opened, which leaves the
    // fields of 0A01 empty. Marking it as sent is what keeps FechaCupom from sending it again
    // further down.
    EXPECT_EQ(Enviados([&] { Driver().AbreCupom(); }),
              (QList<QByteArray>{"0A20/0001|12345678909|JOSE|RUA A|", "0A01/0000||"}));
    EXPECT_TRUE(Driver().Consumidor()->Enviado());

    Impressora.Responde("0A04/0006", {"1500"});
    // The sign picks the command and only the absolute value is sent, so -5 becomes 500. The
    // answer 1500 is kept, and Subtotal then gives 15.0 without asking the printer. A zero
    // adjustment sends nothing.
    EXPECT_EQ(Enviados([&] { Driver().SubtotalizaCupom(-5, QByteArray()); }), QList<QByteArray>{"0A04/0006|500"});
    EXPECT_EQ(Enviados([&] { EXPECT_EQ(Driver().Subtotal(), 15.0); }), QList<QByteArray>{});
    EXPECT_EQ(Enviados([&] { Driver().SubtotalizaCupom(0, QByteArray()); }), QList<QByteArray>{});
    TResposta venda;
    venda.StatusFiscal = 0xC001;
    Impressora.Responde("0810/0000", venda);
    Impressora.Responde("0A0A/0000", QList<QByteArray>(11, "1"));
    EXPECT_EQ(Driver().Estado(), estPagamento);

    Impressora.Responde("0A05/0000", {"500", "0"});
    // The observation is split over two fields: of 50 characters, 40 go in the first and 10 in the
    // second.
    EXPECT_EQ(Enviados([&] { Driver().EfetuaPagamento(QStringLiteral("1"), 10, QByteArray(50, 'x'), false, 0); }),
              QList<QByteArray>{"0A05/0000|1|1000|" + QByteArray(40, 'x') + "|" + QByteArray(10, 'x')});
    EXPECT_EQ(Nomeado(QStringLiteral("TotalAPagar")), "500");
    Driver().EfetuaPagamento(QStringLiteral("2"), 2.5, QByteArray(), false, 0);
    // With 0A0A refused, TotalPago falls back on the driver's own sum, 10 + 2.5. Closing the
    // coupon must bring that sum back to zero.
    Impressora.Erro("0A0A/0000", "0102");
    EXPECT_EQ(Driver().TotalPago(), 12.5);

    QByteArray observacao;
    for (int i = 1; i <= 10; ++i)
        observacao += "LINHA " + QByteArray::number(i) + "\n";
    Driver().IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("MD5"));
    Impressora.Responde("0A06/0001", {"000045", "1250", "0"});
    const QList<QByteArray> fecha = Enviados([&] { Driver().FechaCupom(observacao, 0); });
    ASSERT_EQ(fecha.size(), 3);
    EXPECT_EQ(fecha.at(0), "0A22/0000|LINHA 1|LINHA 2|LINHA 3|LINHA 4|LINHA 5|LINHA 6|LINHA 7|LINHA 8");
    // The identification is sent in the reverse order of the arguments, MD5 before the program
    // name.
    EXPECT_EQ(fecha.at(1), "0A23/0000|MD5|PDV 1.0");
    EXPECT_EQ(fecha.at(2), "0A06/0001");
    EXPECT_EQ(Nomeado(QStringLiteral("NumCCF")), "000045");
    EXPECT_EQ(Driver().TotalPago(), 0.0);

    // Without observation no footer; an identification not yet sent goes first, its error ignored.
    Driver().IdentificaPAF(QString(), QString());
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("12345678909"), QString(), QString());
    Impressora.Erro("0A20/0002", "0A28");
    // An observation of blanks counts as none. The refused 0A20 must not stop the closing, because
    // the coupon would otherwise stay open over an optional identification.
    EXPECT_EQ(Enviados([&] { Driver().FechaCupom(QByteArray("  "), 0); }),
              (QList<QByteArray>{"0A20/0002|12345678909|||", "0A06/0001"}));
}

TEST_F(EpsonCupom, CancelamentoComRecuperacoes)
{
    Ativa();
    // A management report open: it is closed and the cancellation tried once more.
    TResposta relatorio;
    // Fiscal status C002 stands for an open management report, C001 for an open coupon.
    relatorio.StatusFiscal = 0xC002;
    Impressora.Responde("0810/0000", relatorio);
    Impressora.Enfileira("0A18/0008", {Erro("0102")});
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().CancelaCupom(0); })),
              (QList<QByteArray>{"0A18/0008|1", "0E06/0001", "0A18/0008|1"}));
    // Two refusals in a row use up the single retry, so the second one reaches the caller.
    Impressora.Enfileira("0A18/0008", {Erro("0102"), Erro("0102")});
    EXPECT_TRUE(MensagemDe([&] { Driver().CancelaCupom(0); }).contains(QLatin1String("0102")));
    Impressora.Enfileira("0A18/0008", {Erro("0102")});
    // When closing the report fails too, the caller sees the cancellation's 0102 and not the 0101
    // of the recovery step.
    Impressora.Erro("0E06/0001", "0101");
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaCupom(0); }),
              QString::fromUtf8("Erro retornado pela Impressora: Epson\r\n\r\nErro: 0102 - Comando inválido para documento atual."));
    Impressora.Erro("0E06/0001", "0000");

    // Linked coupons to reverse first: once.
    Impressora.Responde("0810/0000", TResposta());
    // Type 27 marks the last document as a linked coupon, and only then are the counters read.
    Impressora.Responde("0908/0000", {"27"});
    QList<QByteArray> contadores(13, "0");
    contadores[0] = "000120";
    // The last counter gives the document to stop at, here padded with blanks that must be
    // trimmed. With 120 as the newest and 118 as the limit, 120 and 119 are reversed, newest
    // first, and 118 is left alone.
    contadores[12] = " 000118 ";
    Impressora.Responde("0907/0000", contadores);
    Impressora.Enfileira("0A18/0008", {Erro("0A15")});
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().CancelaCupom(0); })),
              (QList<QByteArray>{"0A18/0008|1", "0908/0000", "0907/0000", "0E30/0001||||120", "0E30/0001||||119",
                                 "0A18/0008|1"}));
    Impressora.Enfileira("0A18/0008", {Erro("0A15"), Erro("0A15")});
    EXPECT_TRUE(MensagemDe([&] { Driver().CancelaCupom(0); }).contains(QLatin1String("0A15")));
}

TEST_F(EpsonCupom, EstornoDeCCD)
{
    Ativa();
    QList<QByteArray> contadores(13, "0");
    contadores[0] = "000120";
    contadores[12] = "000118";
    Impressora.Responde("0907/0000", contadores);
    Impressora.Responde("0908/0000", {"27"});
    // Starting at -1 proves that the result is set by the call, both for the 1 and for the 0.
    int n = -1;
    // With false only the newest linked coupon is reversed, although the counters would allow two.
    // The result is the number of reversals.
    EXPECT_EQ(SemEstado(Enviados([&] { n = Driver().EstornaCCD(false); })),
              (QList<QByteArray>{"0908/0000", "0907/0000", "0E30/0001||||120"}));
    EXPECT_EQ(n, 1);
    Impressora.Responde("0908/0000", {"1"});
    // A last document of another type ends the routine after one question, before the counters are
    // read.
    EXPECT_EQ(Enviados([&] { n = Driver().EstornaCCD(true); }), QList<QByteArray>{"0908/0000"});
    EXPECT_EQ(n, 0);
}

TEST_F(EpsonCupom, LeiturasEReducao)
{
    Ativa();
    Impressora.Responde("0502/0000", {"15032024", "100000"});
    struct Caso {
        QDateTime Data;
        const char* Comando;
    };
    // The printer's clock says 10:00:00 and the requested time is held within five minutes of it:
    // 12:00 becomes 10:05, 9:00 becomes 09:55, and 10:01 passes unchanged. A null date skips the
    // clock limits and sends the form without date.
    for (const Caso& k : {Caso{QDateTime(QDate(2024, 3, 15), QTime(12, 0)), "0801/0001|15032024|100500"},
                          Caso{QDateTime(QDate(2024, 3, 15), QTime(9, 0)), "0801/0001|15032024|095500"},
                          Caso{QDateTime(QDate(2024, 3, 15), QTime(10, 1)), "0801/0001|15032024|100100"},
                          Caso{QDateTime(), "0801/0000||"}})
        EXPECT_EQ(Enviados([&] { Driver().ReducaoZ(k.Data); }).last(), k.Comando);

    const QDateTime hora(QDate(2024, 3, 15), QTime(10, 0));
    Impressora.Enfileira("0801/0001", {Erro("0107")});
    // Error 0107 makes the driver repeat the reduction without a date.
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().ReducaoZ(hora); })),
              (QList<QByteArray>{"0502/0000", "0801/0001|15032024|100000", "0801/0000||"}));
    Impressora.Enfileira("0801/0001", {Erro("0102"), Erro("0102")});
    Impressora.LimpaRecebido();
    const QString erro = MensagemDe([&] { Driver().ReducaoZ(hora); });
    EXPECT_TRUE(erro.contains(QLatin1String("0102"))) << erro.toStdString();
    // Error 0102 is answered by cancelling the coupon and repeating the same dated command once;
    // the second refusal is raised.
    EXPECT_EQ(SemEstado(Impressora.Comandos()),
              (QList<QByteArray>{"0502/0000", "0801/0001|15032024|100000", "0A18/0008|1", "0801/0001|15032024|100000"}));

    TResposta requerX;
    requerX.Campos = {"3"};
    Impressora.Responde("0810/0000", requerX);
    // The state asks for an X reading, yet LeituraX must send just one and not start another for
    // the same reason.
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().LeituraX(); })), QList<QByteArray>{"0805/0000"});

    // The X reading waits TempoInicioMsg + 2 s for the printer (the time-out is 1 s).
    TResposta lenta;
    lenta.AtrasoMs = 1500;
    Impressora.Responde("0805/0000", lenta);
    EXPECT_EQ(MensagemDe([&] { Driver().LeituraX(); }), "<nada>");
    Impressora.Responde("0908/0000", lenta);
    EXPECT_TRUE(MensagemDe([&] { Driver().TipoUltimoDocumento(); }).contains(QLatin1String("(ACK = 0)")));
    // The longer wait belongs to the X reading alone: the same 1.5 s delay fails for 0908, and the
    // configured time-out is back at 1.
    EXPECT_EQ(Driver().TimeOut(), 1);
    // The reply is due at 1500 ms and at least 1000 have passed, so 800 more cover the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the late answer arrives, the next command purges it

    // The second field tells whether more blocks follow, S or N, and the text lines begin at the
    // third.
    Impressora.Responde("0802/0001", {"", "S", "LINHA 1", "LINHA 2"});
    Impressora.Responde("0802/0003", {"", "N", "LINHA 3"});
    QStringList linhas{"velha"};
    Driver().LeituraXSerial(linhas);
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2", "LINHA 3"}));
    Impressora.Erro("0802/0003", "0101");
    Impressora.Responde("0802/0001", {"", "S", "LINHA 1"});
    // A refused continuation ends the reading quietly and keeps the lines already received. The
    // older contents of the list are gone in both calls.
    Driver().LeituraXSerial(linhas);
    EXPECT_EQ(linhas, QStringList{"LINHA 1"});
}

TEST_F(EpsonCupom, NaoFiscaisERelatorios)
{
    Ativa();
    EXPECT_EQ(Enviados([&] { Driver().AbreRelatorioGerencial(0); }), QList<QByteArray>{"0E01/0004|1"});
    // Report lines are cut at 48 columns, so 60 characters take two commands.
    EXPECT_EQ(Enviados([&] { Driver().LinhaRelatorioGerencial(QByteArray(60, 'a'), 0); }),
              (QList<QByteArray>{"0E02/0000|" + QByteArray(48, 'a'), "0E02/0000|" + QByteArray(12, 'a')}));
    TResposta relatorio;
    relatorio.StatusFiscal = 0xC002;
    Impressora.Responde("0810/0000", relatorio);
    Impressora.Erro("0E02/0000", "0E01");
    Impressora.LimpaRecebido();
    EXPECT_TRUE(MensagemDe([&] { Driver().LinhaCupomVinculado("x"); }).contains(QLatin1String("0E01")));
    // A refused line closes the open document before the error is raised, so the printer is not
    // left inside it.
    EXPECT_EQ(SemEstado(Impressora.Comandos()), (QList<QByteArray>{"0E02/0000|x", "0E06/0001"}));
    Impressora.Responde("0810/0000", TResposta());
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().FechaRelatorio(); })), QList<QByteArray>{});

    Impressora.Responde("0901/0000", {"1"});
    Impressora.Responde("050D/0000|1", {"DINHEIRO", "S"});
    // The payment form is looked up in the printer's own table, where only number 1 exists.
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("9"), QString(), 1); }),
              QString::fromUtf8("Forma de Pagamento: 9 não foi cadastrada."));
    EXPECT_EQ(Enviados([&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("1"), QString(), 12.3); }),
              QList<QByteArray>{"0E30/0000|1|1230|1|"});

    EXPECT_EQ(Enviados([&] { Driver().AbreNaoFiscal(QStringLiteral("12345678909"), QStringLiteral("ANA"), QString()); }),
              (QList<QByteArray>{"0A20/0001|12345678909|ANA||", "0E01/0000|"}));
    Driver().Consumidor()->Zera();

    // The complete receipt: a refused promotional message closes it without the text.
    Impressora.Responde("0902/0001|1", {"RECEBIMENTO", "0", "0"});
    Driver().ComprovantesNaoFiscais();
    Impressora.Enfileira("0A22/0000", {Erro("0A27")});
    const QList<QByteArray> recibo = SemEstado(Enviados([&] {
        Ecf.NaoFiscalCompleto(QStringLiteral("1"), 10, QStringLiteral("1"), "OBRIGADO", 0);
    }));
    // The refused 0A22 is not repeated; 0E06 still follows and the receipt is completed.
    EXPECT_EQ(recibo, (QList<QByteArray>{"0E01/0000|", "0E15/0000|1|1000", "0E1A/0000|1|1000||",
                                        "0A22/0000|OBRIGADO|||||||", "0E06/0001"}));
    Impressora.Erro("0E06/0001", "0101");
    Impressora.LimpaRecebido();
    EXPECT_NE(MensagemDe([&] { Ecf.NaoFiscalCompleto(QStringLiteral("1"), 10, QStringLiteral("1"), "", 0); }),
              "<nada>");
    // If even the closing is refused, the receipt is cancelled as the last act and the error still
    // reaches the caller.
    EXPECT_EQ(SemEstado(Impressora.Comandos()).last(), "0E18/0008|1");
}

TEST_F(EpsonCupom, SuprimentoECorrecaoDeEstado)
{
    Ativa();
    Impressora.Responde("0902/0001|1", {"FUNDO DE TROCO", "0", "0"});
    Impressora.Responde("0901/0000", {"2"});
    Impressora.Responde("050D/0000|1", {"CHEQUE", "N"});
    Impressora.Responde("050D/0000|2", {"DINHEIRO", "N"});
    Driver().ComprovantesNaoFiscais();
    Driver().FormasPagamento();
    const QList<QByteArray> c = Enviados([&] {
        Driver().Suprimento(10, QByteArray(), QStringLiteral(" suprimento "), QStringLiteral("DINHEIRO"), 0);
    });
    // No receipt is called suprimento, so the driver settles on FUNDO DE TROCO, entry 1. The
    // payment form is found by its name and sent as its number, 2.
    EXPECT_TRUE(c.contains("0E15/0000|1|1000"));
    EXPECT_TRUE(c.contains("0E1A/0000|2|1000||"));

    // A printer that needs an X reading gets it and, still not free, the recovery command.
    TResposta requerX;
    requerX.Campos = {"3"};
    // This answer stays in force, so the state still asks for a reading after 0805 and the driver
    // goes on to 0210.
    Impressora.Responde("0810/0000", requerX);
    const QList<QByteArray> correcao = SemEstado(Enviados([&] { Driver().CorrigeEstadoErro(false); }));
    EXPECT_EQ(correcao.value(0), "0805/0000");
    EXPECT_EQ(correcao.last(), "0210/0000");
    Impressora.Responde("0810/0000", TResposta());
    EXPECT_EQ(SemEstado(Enviados([&] { Driver().CorrigeEstadoErro(false); })), QList<QByteArray>{});
}

}  // namespace
