// The ESC/ECF driver's coupon, documents and readers against the fake printer.

#include "EscECFTeste.h"
#include "InformacoesECF.h"
#include "RelogioTeste.h"

#include <gtest/gtest.h>

namespace {
// Looks up one "name=value" entry in the driver's stored replies. A missing entry comes back as
// "<ausente>", so a failed expectation tells it apart from one that exists but is empty.
QString Memoria(TZIVoECFEscECF& D, const QString& Nome)
{
    TZIVoInformacoes info(D.RespostasComando());
    return info.FindFieldByName(Nome) < 0 ? QStringLiteral("<ausente>") : info.AsString(Nome);
}
}  // namespace

TEST_F(EscECFTeste, ItensEDescontos)
{
    Ativa("FABRICANTE");
    Driver().SetDecimaisQtd(3);
    Driver().SetDecimaisPreco(2);
    Impressora.Responde("2|", {"1", "449", "449"});
    // Numbers travel as scaled integers followed by their decimals: 1.5 at 3 decimals is 1500|3,
    // and 2.999 at 2 decimals is cut, not rounded, to 299|2. The code is padded to 012 and the
    // unit loses its dot.
    EXPECT_EQ(Enviados([&] {
                  Driver().VendeItem(QStringLiteral("12"), QStringLiteral("Arroz"), QStringLiteral("T01"), 1.5, 2.999,
                                     0, QStringLiteral("kg."), QStringLiteral("%"), QStringLiteral("D"), 0);
              }),
              (QList<QByteArray>{"2|012|Arroz|T01|kg|1500|3|299|2|T|", "26|4|2|"}));
    EXPECT_EQ(Memoria(Driver(), QStringLiteral("SubTotal")), QStringLiteral("449"));
    EXPECT_EQ(Driver().NumUltItem(), 1);

    // Direction and kind travel as flags, so the amounts carry no sign: a subtotal adjustment of
    // -2.5 becomes flag 0 and 250. The partial cancellation uses the 3 quantity decimals set
    // above, so 0.5 is sent as 500.
    const struct {
        std::function<void()> Acao;
        QByteArray Esperado;
    } casos[] = {
        {[&] { Driver().DescontoAcrescimoItemAnterior(10, QStringLiteral("D"), QStringLiteral("%"), 0); },
         "27|0|0|1000|0|"},
        {[&] { Driver().DescontoAcrescimoItemAnterior(1.5, QStringLiteral("A"), QStringLiteral("$"), 0); },
         "27|1|1|150|0|"},
        {[&] { Driver().SubtotalizaCupom(-2.5, QByteArray()); }, "29|0|1|250|"},
        {[&] { Driver().CancelaItemVendidoParcial(2, 0.5); }, "151|2|500|"},
        {[&] { Driver().CancelaDescontoAcrescimoSubTotal(u'D'); }, "30|0|"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(Enviados(k.Acao).value(0), k.Esperado);

    EXPECT_TRUE(Enviados([&] { Driver().SubtotalizaCupom(0, QByteArray()); }).isEmpty());
    Impressora.Responde("26|16|5|", {"10"});
    EXPECT_EQ(Driver().Estado(), estPagamento);
}

TEST_F(EscECFTeste, PagamentosNaMemoria)
{
    Ativa("FABRICANTE");
    // The last argument, 0 here and 9 in the second payment, ends as 7 in both commands and both
    // stored entries.
    Impressora.Responde("4|", {"525"});
    EXPECT_EQ(Enviados([&] { Driver().EfetuaPagamento(QStringLiteral("01"), 10, "obs", false, 0); }).value(0),
              QByteArray("4|01|1000|1|obs|7|"));
    Impressora.Responde("4|", {"0"});
    EXPECT_EQ(Enviados([&] { Driver().EfetuaPagamento(QStringLiteral("02"), 5.25, "", false, 9); }).value(0),
              QByteArray("4|02|525|1||7|"));
    // The Pagto entries keep amounts in currency units (10 and 5.25), while TotalPago is kept in
    // cents: 1000 + 525 = 1525, which TotalPago() returns as 15.25.
    const QByteArray arquivo = TesteAmbiente::LeArquivo(Pasta + QStringLiteral("memoria.txt"));
    EXPECT_TRUE(arquivo.contains("NumPagtos=2"));
    EXPECT_TRUE(arquivo.contains("Pagto1=01|10|7"));
    EXPECT_TRUE(arquivo.contains("Pagto2=02|5.25|7"));
    EXPECT_TRUE(arquivo.contains("TotalPago=1525"));
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 15.25);

    // Without a TotalPago entry the paid amount is derived from the other two: 2500 - 1000 = 1500
    // cents, or 15.0.
    Driver().RespostasComando() = QStringList{QStringLiteral("TotalAPagar=1000"), QStringLiteral("SubTotal=2500")};
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 15.0);
}

TEST_F(EscECFTeste, CancelaUltimoCupomEstornandoCCDs)
{
    Ativa("EPSON");
    Impressora.Responde("26|16|5|", {"0"});
    Impressora.Responde("26|16|4|", {"0"});
    Impressora.Responde("26|8|0|", {"01032019", "0"});
    // The search starts at this counter, 102. The driver counts down, reversing a voucher with 13
    // and closing with 10 each time, until 100 is refused; 100 is then the coupon that command 7
    // cancels.
    Impressora.Responde("26|1|1|", {"1", "102"});
    Impressora.Responde("26|99|09|", {"27"});
    Impressora.Erro("13|100|", 7, 13);
    const QList<QByteArray> c = Enviados([&] { Driver().CancelaCupom(0); });
    QList<QByteArray> comandos;
    for (const QByteArray& k : c)
        if (!k.startsWith("26|"))
            comandos.append(k);
    EXPECT_EQ(comandos, (QList<QByteArray>{"13|102||||", "10|1|", "13|101||||", "10|1|", "13|100||||", "7|100|"}));
}

TEST_F(EscECFTeste, RelatorioEmBlocos)
{
    Ativa("BEMATECH");
    // At 48 columns, 100 characters wrap as 48 + 48 + 4; the last piece is filled with 44 spaces
    // and ended by a NUL.
    const QList<QByteArray> um = Enviados([&] { Driver().LinhaRelatorioGerencial(QByteArray(100, 'a'), 0); });
    ASSERT_EQ(um.size(), 1);
    EXPECT_EQ(um.first(), "9|" + QByteArray(48, 'a') + "\r\n" + QByteArray(48, 'a') + "\r\naaaa" + QByteArray(44, ' ') +
                              QByteArray(1, '\0') + "|");
    EXPECT_EQ(Driver().EscECFComando().TimeOut(), 0);

    // Thirty lines of 41 bytes make 1230, more than two 512-byte parameter areas can hold, so at
    // least three commands are needed. Blocks are cut after a line break, which keeps each line
    // whole.
    QByteArray longo;
    for (int i = 0; i < 30; ++i)
        longo += QByteArray(40, char('a' + i)) + '\n';
    const QList<QByteArray> varios = Enviados([&] { Driver().LinhaRelatorioGerencial(longo, 0); });
    ASSERT_EQ(varios.size(), 3);
    for (const QByteArray& b : varios.mid(0, 2))
        EXPECT_TRUE(b.endsWith("\n|")) << b.constData();
    EXPECT_EQ(Enviados([&] { Driver().AbreRelatorioGerencial(0); }).value(0), QByteArray("12|1|"));
    EXPECT_EQ(Enviados([&] { Driver().AbreRelatorioGerencial(3); }).value(0), QByteArray("12|3|"));
}

TEST_F(EscECFTeste, VinculadoProcuraOPagamento)
{
    Ativa("BEMATECH");
    Impressora.Responde("8|", {"10", "d", "1", "s", "1", "1", "0"});
    // The two payments are identical, so only their position tells them apart. Opening a linked
    // coupon marks the entry it used with "*", so the next search skips Pagto1 and sends position
    // 2.
    Driver().RespostasComando() = QStringList{QStringLiteral("NumPagtos=2"), QStringLiteral("Pagto1=01|50|1"),
                                              QStringLiteral("Pagto2=01|50|1")};
    EXPECT_TRUE(Enviados([&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("01"), QString(), 50); })
                    .value(0)
                    .startsWith("8|1|01|1|1|"));
    EXPECT_EQ(Memoria(Driver(), QStringLiteral("Pagto1")), QStringLiteral("*01|50|1"));
    EXPECT_TRUE(Enviados([&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("01"), QString(), 50); })
                    .value(0)
                    .startsWith("8|2|01|1|1|"));
    EXPECT_EQ(Memoria(Driver(), QStringLiteral("Pagto2")), QStringLiteral("*01|50|1"));

    // With a single payment the entry stays unmarked, unlike above.
    Driver().RespostasComando() = QStringList{QStringLiteral("NumPagtos=1"), QStringLiteral("Pagto1=01|50|1")};
    EXPECT_TRUE(Enviados([&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("01"), QString(), 50); })
                    .value(0)
                    .startsWith("8|1|"));
    EXPECT_EQ(Memoria(Driver(), QStringLiteral("Pagto1")), QStringLiteral("01|50|1"));
}

TEST_F(EscECFTeste, EstornoDeCCDsEReducaoZ)
{
    Ativa("FABRICANTE");
    // The reversal counts down from 20: 20 and 19 succeed, 18 is refused and ends the loop, so the
    // result is 2.
    Impressora.Responde("26|1|1|", {"1", "20"});
    Impressora.Erro("13|18|", 7, 13);
    EXPECT_EQ(Driver().EstornaCCD(true), 2);

    EXPECT_EQ(Enviados([&] { Driver().ReducaoZ(QDateTime()); }).value(0), QByteArray("21|||0|"));
    const QDateTime dh(QDate(2019, 3, 15), QTime(14, 30, 5));
    // A refusal with category 13, reason 3 makes ReducaoZ send the command again with empty date
    // and time. It does so once: two such refusals in a row raise the exception.
    TEscECFFalsa::TResposta relogio;
    relogio.CAT = 13;
    relogio.Motivo = 3;
    Impressora.Enfileira("21|", {relogio});
    const QList<QByteArray> z = Enviados([&] { Driver().ReducaoZ(dh); });
    EXPECT_EQ(z.mid(0, 2), (QList<QByteArray>{"21|15032019|143005|0|", "21|||0|"}));
    Impressora.Enfileira("21|", {relogio, relogio});
    EXPECT_THROW(Driver().ReducaoZ(dh), EZIVoECFSemResposta);
}

TEST_F(EscECFTeste, LeitoresEEstado)
{
    Ativa("FABRICANTE");
    Impressora.Responde("26|9|0|", {"15032019143005V"});
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2019, 3, 15), QTime(14, 30, 5)));
    EXPECT_TRUE(Driver().HorarioVerao());
    // The first field is 2, where a good reply to this register has 1, so the reading is rejected.
    // After five tries the number comes back empty.
    Impressora.Responde("26|1|1|", {"2", "99"});
    EXPECT_EQ(Driver().NumCupom(), QString());
    EXPECT_EQ(Impressora.Comandos().count("26|1|1|"), 5);
    Impressora.Responde("26|4|1|", {"x", "123456"});
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), 1234.56);

    Ecf.Desativar();
    Ativa("DARUMA");
    TEscECFFalsa::TResposta livre;
    livre.Campos = {"0"};
    // On a Daruma the maker's byte 0x10 decides the state, whatever the field 0 says, and no
    // second register is read.
    livre.Fabricante = 0x10;
    Impressora.Responde("26|16|5|", livre);
    EXPECT_EQ(Driver().Estado(), estBloqueada);
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"26|16|5|"});

    Ecf.Desativar();
    Ativa("EPSON");
    Impressora.Responde("26|16|5|", {"0"});
    Impressora.Responde("26|16|4|", {"0"});
    Impressora.Responde("26|8|0|", {"15032019", "2"});
    EXPECT_EQ(Driver().Estado(), estRequerZ);
}

TEST_F(EscECFTeste, CupomPeloComponente)
{
    Ativa("FABRICANTE");
    Impressora.Responde("26|16|5|", {"0"});
    // The rate table turns "18" into an index: 1800 is 18.00, at position 01 of type T, hence T01
    // in the item command.
    Impressora.Responde("26|5|0|", {"01", "T", "1800", "0"});
    Impressora.Responde("1|", {"77", "15032019100000", "0", "SERIE"});
    Impressora.Responde("2|", {"1", "1000", "1000"});
    Ecf.AbreCupom(QStringLiteral("12345678909"), QStringLiteral("Ana"));
    Impressora.Responde("26|16|5|", {"10"});
    Ecf.VendeItem(QStringLiteral("7"), QStringLiteral("Ação"), QStringLiteral("18"), 1, 10);
    QList<QByteArray> documentos;
    for (const QByteArray& c : Impressora.Comandos())
        if (!c.startsWith("26|"))
            documentos.append(c);
    EXPECT_EQ(documentos, (QList<QByteArray>{"1|12345678909|Ana||", "2|007|A\xE7\xE3o|T01|UN|1000|3|1000|2|T|"}));
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 10.0);
}
