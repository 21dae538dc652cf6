// The Sweda STX driver's coupon, non-fiscal receipt, reports with their chunks and bar
// codes, readings and printer controls, checked as the commands the fake printer got.

#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SwedaSTXTeste.h"
#include "ZIVoECFConfigBarras.h"

#include <QStringList>

namespace {

// Drives the coupon, receipt, report and control methods and compares the exact command strings
// that reach the fake printer, in order. Tests script the printer beforehand: Registro sets what a
// 34 query returns, Blocos queues replies for a command, and Status sets its state. Comandos()
// then runs an action and returns what was sent. Tables the driver has already read are not asked
// for again, so several tests load them first to keep those queries out of the compared lists.
class SwedaSTXDocumentos : public ImpressoraSwedaSTX {
protected:
    // The commands Acao sent, without the status polls of the printing wait.
    QList<QByteArray> Comandos(const std::function<void()>& Acao)
    {
        QList<QByteArray> r = Enviados(Acao);
        // Only the bare 34 is dropped. Register queries such as "34|L8" stay in the list, because
        // the tests check when they are made.
        r.removeAll(QByteArray("34"));
        return r;
    }

    void Tabelas()
    {
        // Each rate takes four digits with two decimals: 18001200 holds 18,00 and 12,00, which T01
        // and T02 refer to by position. In the same way 0500 makes S01 a rate of 5,00.
        Impressora.Registro("D4", "18001200");
        Impressora.Registro("E4", "0500");
        // Entries are 20 columns wide and begin with a sign. The sign is not part of the name sent
        // when an item is registered.
        Impressora.Registro("C4", Texto(20, {{1, "+SUPRIMENTO"}}) + Texto(20, {{1, "-SANGRIA"}}));
        Impressora.Registro("F1", Texto(26, {{1, "PADRAO"}}) + Texto(26, {{1, "CONFERENCIA DE MESA"}}));
        Impressora.Registro("F2", "00010007");
    }
};

const char STX = 0x02;
const char ETX = 0x03;

TEST_F(SwedaSTXDocumentos, VendaDeItem)
{
    Ativa("E");
    Tabelas();
    // Reads the rates now, so that the sales below show the 02 command alone.
    Driver().Aliquotas();
    // Only the rate and the quantity vary. The fixed arguments carry their own checks: " 789 "
    // must go out trimmed and "UNI" cut to "UN".
    auto vende = [&](const QString& Aliquota, double Qtd) {
        return Comandos([&] {
            Driver().VendeItem(QStringLiteral(" 789 "), QStringLiteral("ARROZ TIPO 1"), Aliquota, Qtd, 10.5, 0,
                               QStringLiteral("UNI"), QStringLiteral("%"), QStringLiteral("D"), 0);
        });
    };
    // T02 is looked up by position and sent as the percentage found there, 12,00. F1 and N1 go out
    // as they are, and the lower-case s01 is resolved like S01.
    EXPECT_EQ(vende(QStringLiteral("T02"), 2), QList<QByteArray>{"02|2,000|789|10,500|UN|T12,00%|ARROZ TIPO 1|T"});
    // 9999 is the largest quantity accepted; 9999.001 is refused further down.
    EXPECT_EQ(vende(QStringLiteral("F1"), 9999), QList<QByteArray>{"02|9999,000|789|10,500|UN|F1|ARROZ TIPO 1|T"});
    EXPECT_EQ(vende(QStringLiteral("s01"), 1), QList<QByteArray>{"02|1,000|789|10,500|UN|S05,00%|ARROZ TIPO 1|T"});
    // Rounding changes the last field of the sale from T to A.
    Driver().SetArredondaItemMFD(true);
    EXPECT_EQ(vende(QStringLiteral("N1"), 1), QList<QByteArray>{"02|1,000|789|10,500|UN|N1|ARROZ TIPO 1|A"});

    // Forgets the sales so far, so the empty list at the end proves that both refusals come before
    // anything is sent.
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] { vende(QStringLiteral("T01"), 9999.001); }),
              QStringLiteral("Quantidade deve ser inferior a 9999."));
    EXPECT_EQ(MensagemDe([&] { vende(QStringLiteral("T09"), 1); }), QStringLiteral("Aliquota não encontrada: T09"));
    EXPECT_TRUE(Impressora.Comandos().isEmpty());

    // With a surcharge or discount the adjustment follows on the last item.
    EXPECT_EQ(Comandos([&] {
                  Driver().VendeItem(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("T01"), 1, 2, 1.5,
                                     QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), 0);
              }),
              (QList<QByteArray>{"02|1,000|1|2,000|UN|T18,00%|X|A", "04|1,50%"}));

    // Protocol "D": seven parameters and no rounding.
    Ecf.Desativar();
    Ativa("D");
    // The rates are read again after the change of protocol, and T01 still resolves to 18,00%.
    Driver().Aliquotas();
    // The request for rounding has no effect here: the sale has no eighth field and the property
    // reads back false.
    Driver().SetArredondaItemMFD(true);
    EXPECT_EQ(vende(QStringLiteral("T01"), 1), QList<QByteArray>{"02|1,000|789|10,500|UN|T18,00%|ARROZ TIPO 1"});
    EXPECT_FALSE(Driver().ArredondaItemMFD());
}

TEST_F(SwedaSTXDocumentos, AjustesSubtotalEPagamento)
{
    Ativa();
    struct Caso {
        std::function<void()> Acao;
        QList<QByteArray> Comandos;
    };
    // Longer than the payment text allows, so the case below shows it cut to 84 bytes. The closing
    // message is likewise cut from 900 bytes to 800.
    const QByteArray obs(100, 'o');
    // D selects command 04 and A command 03, and a percentage keeps its % sign. Item 0 means the
    // last one and adds no index. In a cancellation the index is followed by 2 for a discount or 1
    // for a surcharge. The subtotal turns -1.5 into a 55 with the positive value 1,50 and 2 into a
    // 54, while 0 sends just the 64.
    const Caso casos[] = {
        {[&] { Driver().DescontoAcrescimoItemAnterior(1.5, QStringLiteral("D"), QStringLiteral("%"), 0); }, {"04|1,50%"}},
        {[&] { Driver().DescontoAcrescimoItemAnterior(1.5, QStringLiteral("D"), QStringLiteral("%"), 3); },
         {"04|1,50%|3"}},
        {[&] { Driver().DescontoAcrescimoItemAnterior(2, QStringLiteral("A"), QStringLiteral("$"), 0); }, {"03|2,00"}},
        {[&] { Driver().CancelaDescontoAcrescimoItem(0, QStringLiteral("D")); }, {"69"}},
        {[&] { Driver().CancelaDescontoAcrescimoItem(2, QStringLiteral("D")); }, {"69|2|2"}},
        {[&] { Driver().CancelaDescontoAcrescimoItem(2, QStringLiteral("A")); }, {"69|2|1"}},
        {[&] { Driver().CancelaItemVendido(4); }, {"05|4"}},
        {[&] { Driver().SubtotalizaCupom(0, QByteArray()); }, {"64"}},
        {[&] { Driver().SubtotalizaCupom(-1.5, QByteArray()); }, {"55|1,50", "64"}},
        {[&] { Driver().SubtotalizaCupom(2, QByteArray()); }, {"54|2,00", "64"}},
        {[&] { Driver().EfetuaPagamento(QStringLiteral("01"), 1234.5, obs, false, 0); },
         {"06|01|1234,50|" + obs.left(84)}},
        {[&] { Driver().FechaCupom(QByteArray(900, 'r'), 0); }, {"07|" + QByteArray(800, 'r')}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Comandos(c.Acao), c.Comandos) << c.Comandos.first().constData();
}

TEST_F(SwedaSTXDocumentos, ConsumidorUmaVez)
{
    Ativa();
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("123.456.789-09"), QStringLiteral("JOSÉ"),
                                             QStringLiteral("RUA A"));
    // The consumer goes ahead of the opening, with the name in a one-byte code page (É is C9) and
    // a final 0 for a CPF. The closing that follows must not send it again.
    EXPECT_EQ(Comandos([&] { Driver().AbreCupom(); }), (QList<QByteArray>{"12|123.456.789-09|JOS\xC9|RUA A|0", "01"}));
    EXPECT_EQ(Comandos([&] { Driver().FechaCupom("OBRIGADO", 0); }), QList<QByteArray>{"07|OBRIGADO"});

    // Data assigned after the coupon was opened is sent by the closing instead. The final field is
    // 1 for a CNPJ, and the missing name and address leave empty fields.
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("11.222.333/0001-81"), QString(), QString());
    EXPECT_EQ(Comandos([&] { Driver().FechaCupom("", 0); }), (QList<QByteArray>{"12|11.222.333/0001-81|||1", "07|"}));

    // With the data cleared, opening sends 01 alone.
    Driver().Consumidor()->Zera();
    EXPECT_EQ(Comandos([&] { Driver().AbreCupom(); }), QList<QByteArray>{"01"});
}

TEST_F(SwedaSTXDocumentos, CancelamentoComVinculados)
{
    Ativa();
    // Register L8 says how many linked receipts there are. Each one costs the three commands 07,
    // 52 and 07, so 0002 gives two such rounds before the 08 that cancels the coupon.
    Impressora.Registro("L8", "0002");
    EXPECT_EQ(Comandos([&] { Driver().CancelaCupom(0); }),
              (QList<QByteArray>{"34|L8", "07|", "52", "07|", "07|", "52", "07|", "08"}));

    // An open report is closed first.
    Impressora.Status('A', 'E');
    // With a count of zero there are no rounds, so the single 07 in the list belongs to the open
    // report and goes out before L8 is read.
    Impressora.Registro("L8", "0000");
    EXPECT_EQ(Comandos([&] { Driver().CancelaCupom(0); }), (QList<QByteArray>{"07|", "34|L8", "08"}));
}

TEST_F(SwedaSTXDocumentos, NaoFiscal)
{
    Ativa();
    Tabelas();
    EXPECT_EQ(Comandos([&] { Driver().AbreNaoFiscal(QStringLiteral("1"), QString(), QString()); }),
              QList<QByteArray>{"20"});
    // The first item reads table C4. Index 2 is its second entry, "-SANGRIA", sent without the
    // sign.
    EXPECT_EQ(Comandos([&] { Driver().RegistraItemNaoFiscal(QStringLiteral("2"), 1234.5, "x"); }),
              (QList<QByteArray>{"34|C4", "21|SANGRIA|1234,50"}));
    EXPECT_EQ(MensagemDe([&] { Driver().RegistraItemNaoFiscal(QStringLiteral("9"), 1, ""); }),
              QStringLiteral("Indice não encontrado!"));

    // A failing payment is ignored; the receipt closes.
    Impressora.Registro("B4", QByteArray("Dinheiro").leftJustified(21));
    Impressora.Blocos("06", {TBlocoSTX::Erro(19)});
    EXPECT_EQ(Comandos([&] { Ecf.NaoFiscalCompleto(QStringLiteral("01"), 10, QStringLiteral("01"), "OBS", 0); }),
              (QList<QByteArray>{"20", "21|SUPRIMENTO|10,00", "64", "34|B4", "34|B2", "06|01|10,00|", "07|OBS"}));
}

TEST_F(SwedaSTXDocumentos, RelatorioGerencialEmBlocos)
{
    Ativa();
    Tabelas();
    Driver().RelatoriosGerenciais();
    // Indices 0, 1 and 2 open the same report, the second in the table. Its name is cut to 15
    // characters, which leaves the trailing space in "CONFERENCIA DE ".
    for (int indice : {0, 1, 2})
        EXPECT_EQ(Comandos([&] { Driver().AbreRelatorioGerencial(indice); }),
                  (QList<QByteArray>{"43|CONFERENCIA DE "}))
            << indice;
    EXPECT_EQ(MensagemDe([&] { Driver().AbreRelatorioGerencial(3); }),
              QStringLiteral("Relatório Gerencial: 3 não foi cadastrado."));

    // The minimum time-out of each chunk, seen when its frame goes out.
    QList<int> tempos;
    // The time-out is raised only while a chunk is being sent, so it has to be read from inside
    // the log callback. Both values seen below are a quarter of the line count: 40 lines give 10
    // and 12 lines give 3.
    Driver().OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        Tratado = true;
        if (Linha.contains(QLatin1String("TX -> [STX]")) && Linha.contains(QLatin1String("25|")))
            tempos << Driver().TimeOut();
    };
    auto linhas = [](int N) {
        QByteArray t;
        for (int i = 0; i < N; ++i)
            t += "LINHA " + QByteArray::number(i) + '\n';
        return t;
    };
    // Enviados is used here instead of Comandos because the 34 poll is part of the check: 40 lines
    // are followed by a wait for the printing, the 12 lines below are not.
    QList<QByteArray> r = Enviados([&] { Driver().LinhaRelatorioGerencial(linhas(40), 0); });
    EXPECT_EQ(r, (QList<QByteArray>{"25|" + linhas(40), "34"}));  // and the printing wait
    EXPECT_EQ(tempos, QList<int>{10});

    tempos.clear();
    EXPECT_EQ(Enviados([&] { Driver().LinhaRelatorioGerencial(linhas(12), 0); }), QList<QByteArray>{"25|" + linhas(12)});
    EXPECT_EQ(tempos, QList<int>{3});

    // Long lines are cut at the width; more than 1190 bytes go in chunks ending at a line.
    const QByteArray larga(48, 'L');
    QByteArray texto;
    // The 30 widths are joined without a line break, so the driver has to find each cut at column
    // 48 itself.
    for (int i = 0; i < 30; ++i)
        texto += larga;
    QByteArray esperado;
    // A cut line is 48 bytes plus its line end, 49 in all. 24 lines make 1176 bytes and fit in
    // 1190, a 25th would make 1225, so the other 6 go in a second chunk.
    for (int i = 0; i < 24; ++i)
        esperado += larga + '\n';
    QByteArray resto;
    for (int i = 0; i < 6; ++i)
        resto += larga + '\n';
    EXPECT_EQ(Comandos([&] { Driver().LinhaRelatorioGerencial(texto, 0); }),
              (QList<QByteArray>{"25|" + esperado, "25|" + resto}));

    // An embedded bar code goes as a command of its own.
    const QByteArray barras = Driver().TraduzirTagBloco("<ean13>", "789");
    // The bar code splits the text around it into two 25 commands. CR LF becomes a single LF, and
    // a line end is added after the last line.
    EXPECT_EQ(Comandos([&] { Driver().LinhaRelatorioGerencial("ANTES\r\n" + barras + "\nDEPOIS", 0); }),
              (QList<QByteArray>{"25|ANTES\n", "10|C|000000000789|1|16|2|2|A|0", "25|\nDEPOIS\n"}));
}

TEST_F(SwedaSTXDocumentos, EtiquetasECodigosDeBarras)
{
    Ativa("E");
    // Each supported style tag becomes this byte and one more. Closing <s> and closing <e> give
    // the same pair, and the unsupported <i> gives nothing.
    const QByteArray SI = QByteArray(1, 0x16);
    EXPECT_EQ(Driver().TraduzirTag("<e>"), SI + char(0xAB));
    EXPECT_EQ(Driver().TraduzirTag("<n>"), SI + char(0xA7));
    EXPECT_EQ(Driver().TraduzirTag("<s>"), SI + char(0xA3));
    EXPECT_EQ(Driver().TraduzirTag("<c>"), SI + char(0x41));
    EXPECT_EQ(Driver().TraduzirTag("</s>"), SI + char(0xAF));
    EXPECT_EQ(Driver().TraduzirTag("</e>"), SI + char(0xAF));
    EXPECT_EQ(Driver().TraduzirTag("<i>"), QByteArray());

    // A translated bar code is its command between STX and ETX, which lets the report code find it
    // inside a text.
    auto barras = [](const char* Corpo) { return STX + QByteArray(Corpo) + ETX; };
    // The number is trimmed and fitted to its type: EAN-13 is filled with zeros to 12 digits,
    // EAN-8 is cut to 7. Protocol "E" has no command for code128 or code93, so they vanish, while
    // an unknown tag gives back its content unchanged.
    EXPECT_EQ(Driver().TraduzirTagBloco("<ean13>", " 789 "), barras("10|C|000000000789|1|16|2|2|A|0"));
    EXPECT_EQ(Driver().TraduzirTagBloco("<ean8>", "123456789"), barras("10|D|1234567|1|16|2|2|A|0"));
    EXPECT_EQ(Driver().TraduzirTagBloco("<code39>", "ABC"), barras("10|E|ABC|1|16|2|2|A|0"));
    EXPECT_EQ(Driver().TraduzirTagBloco("<code128>", "ABC"), QByteArray());
    EXPECT_EQ(Driver().TraduzirTagBloco("<code93>", "ABC"), QByteArray());
    EXPECT_EQ(Driver().TraduzirTagBloco("<outra>", "ABC"), "ABC");

    struct Caso {
        int Altura, Largura;
        bool Mostra;
        const char* Corpo;
    };
    // Height is kept between 3 and 32 (2 becomes 3, 40 becomes 32) and 0 means 16. Width is at
    // most 5 (9 becomes 5) and 0 means 2. The field after them is 2 when the digits are shown and
    // 0 when not.
    for (const Caso& c : {Caso{2, 9, true, "10|A|00000000012|1|3|5|2|A|0"}, Caso{40, 0, false, "10|A|00000000012|1|32|2|0|A|0"},
                          Caso{0, 1, true, "10|A|00000000012|1|16|1|2|A|0"}}) {
        Ecf.ConfigBarras()->Altura = c.Altura;
        Ecf.ConfigBarras()->LarguraLinha = c.Largura;
        Ecf.ConfigBarras()->MostrarCodigo = c.Mostra;
        EXPECT_EQ(Driver().TraduzirTagBloco("<upca>", "12"), barras(c.Corpo)) << c.Corpo;
    }
    Ecf.Desativar();
    Ativa("F");
    // The settings belong to the component and survive the deactivation. The loop left a line
    // width of 1, which would show up in the code128 command.
    Ecf.ConfigBarras()->Altura = 0;
    Ecf.ConfigBarras()->LarguraLinha = 0;
    Ecf.ConfigBarras()->MostrarCodigo = true;
    EXPECT_EQ(Driver().TraduzirTagBloco("<code128>", "ABC"), barras("10|J|ABC|1|16|2|2|A|0"));
}

TEST_F(SwedaSTXDocumentos, ReducaoZ)
{
    Ativa();
    // The printer's clock stands at 10:00:00. A requested time may be at most five minutes ahead
    // of it, so 10:10 is sent as 10:05:00, while 09:58 goes out as asked. A null date skips the
    // clock query and sends a plain 16.
    Impressora.Registro("I8", "14/12/2026 10:00:00 ");
    const QDate dia(2026, 12, 14);
    EXPECT_EQ(Comandos([&] { Driver().ReducaoZ(QDateTime(dia, QTime(10, 10))); }),
              (QList<QByteArray>{"34|I8", "16|14/12/2026|10:05:00"}));
    EXPECT_EQ(Comandos([&] { Driver().ReducaoZ(QDateTime(dia, QTime(9, 58))); }),
              (QList<QByteArray>{"34|I8", "16|14/12/2026|09:58:00"}));
    EXPECT_EQ(Comandos([&] { Driver().ReducaoZ(QDateTime()); }), QList<QByteArray>{"16"});

    // Refused for an open document: cancelled and tried once more.
    Impressora.Blocos("16", {TBlocoSTX::Erro(58)});
    EXPECT_EQ(Comandos([&] { Driver().ReducaoZ(QDateTime()); }), (QList<QByteArray>{"16", "34|L8", "08", "16"}));
    // Two refusals are queued, so the second attempt fails as well. There is no third: the error
    // goes to the caller.
    Impressora.Blocos("16", {TBlocoSTX::Erro(58)});
    Impressora.Blocos("16", {TBlocoSTX::Erro(58)});
    QString erro;
    // The error is caught inside the action, so that Comandos can still return what was sent
    // before it.
    EXPECT_EQ(Comandos([&] { erro = MensagemDe([&] { Driver().ReducaoZ(QDateTime()); }); }),
              (QList<QByteArray>{"16", "34|L8", "08", "16"}));
    EXPECT_EQ(erro, QStringLiteral("Erro retornado pela Impressora: SWEDA\r\n\r\nErro (0058) Comando ou operação inválida!"));
}

TEST_F(SwedaSTXDocumentos, ControlesDaImpressora)
{
    Ativa("E");
    // The closing V marks summer time as on. MudaHorarioVerao() without an argument reads it and
    // sends the opposite, N.
    Impressora.Registro("I8", "14/12/2026 10:00:00V");
    struct Caso {
        std::function<void()> Acao;
        QList<QByteArray> Comandos;
    };
    // Text fields have fixed limits: the operator is cut to 20 characters, and the two PAF texts
    // are padded to 48 each, the second argument going first. The bank "x" given for the cheque
    // does not appear in its command, which carries 001.
    const Caso casos[] = {
        {[&] { Driver().AbreGaveta(); }, {"11"}},
        {[&] { Driver().CortaPapel(true); }, {"62|1"}},
        {[&] { Driver().CortaPapel(false); }, {"62|2"}},
        {[&] { Driver().MudaHorarioVerao(true); }, {"35|S"}},
        {[&] { Driver().MudaHorarioVerao(); }, {"34|I8", "35|N"}},
        {[&] { Driver().CancelaImpressaoCheque(); }, {"47"}},
        {[&] { Driver().AbreCupomVinculado(QString(), QStringLiteral("02"), QString(), 15); }, {"50|02|15,00"}},
        {[&] { Driver().LeituraX(); }, {"15"}},
        {[&] { Driver().IdentificaOperador(QStringLiteral("OPERADOR COM UM NOME MUITO LONGO")); },
         {"56|OPERADOR COM UM NOME"}},
        {[&] { Driver().IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ABC")); },
         {"39|D|" + QByteArray("ABC").leftJustified(48) + QByteArray("PDV 1.0").leftJustified(48)}},
        {[&] {
             Driver().ImprimeCheque(QStringLiteral("x"), 1234.5, QStringLiteral("FULANO"), QStringLiteral("SÃO PAULO"),
                                    QDateTime(QDate(2026, 12, 14), QTime()), QStringLiteral("OBS"));
         },
         {"14|001|1234,50|" + QByteArray("Real").leftJustified(20) + '|' + QByteArray("Reais").leftJustified(20) + '|' +
          QByteArray("FULANO").leftJustified(80) + '|' + QByteArray("S\xC3O PAULO").leftJustified(30) +
          "|14/12/2026|N|N|OBS"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Comandos(c.Acao), c.Comandos) << c.Comandos.last().constData();
    EXPECT_TRUE(Driver().ChequePronto());

    Ecf.Desativar();
    Ativa("D");
    // Protocol "D" sends the paper cut without the field that tells full (1) from partial (2) in
    // "E".
    EXPECT_EQ(Comandos([&] { Driver().CortaPapel(true); }), QList<QByteArray>{"62"});
}

TEST_F(SwedaSTXDocumentos, LeiturasCMC7ECorrecaoDeEstado)
{
    Ativa();
    // The text comes in two data blocks and ends with the final one. The line end after the last
    // line must not produce an empty entry in linhas.
    Impressora.Blocos("15", {TBlocoSTX::DadosBloco("LEITURA X\r\n"), TBlocoSTX::DadosBloco("GT: 1,00\r\n"),
                             TBlocoSTX::Final(0)});
    QStringList linhas;
    EXPECT_EQ(Comandos([&] { Driver().LeituraXSerial(linhas); }), QList<QByteArray>{"15|TXT|CPWIN"});
    EXPECT_EQ(linhas, (QStringList{"LEITURA X", "GT: 1,00"}));

    // The command itself finishes with an empty result and the cheque's line comes later in an
    // event. The result runs from the first < to the last colon, without the digits before it and
    // the X after it.
    Impressora.Blocos("24", {TBlocoSTX::Final(0), TBlocoSTX::Evento(110, "1234567<34191234<0000000000>1234567890:X")});
    EXPECT_EQ(Driver().LeituraCMC7(), "<34191234<0000000000>1234567890:");
    EXPECT_EQ(Impressora.Comandos().last(), "24|1|0|1000");

    // A date far ahead of the last document: the clock is set to the computer's.
    Impressora.Status('X', 'X');
    Impressora.Blocos("07", {TBlocoSTX::Erro(58)});
    Impressora.Blocos("15", {TBlocoSTX::Erro(216)});
    // The command carries whole seconds, so the time set can lie up to 999 ms before the moment it
    // was taken. A clock at 10:00:00.700 is sent as 10:00:00.
    const QDateTime antes = RelogioTeste().Agora().addMSecs(-999);
    const QList<QByteArray> r = Comandos([&] { Driver().CorrigeEstadoErro(false); });
    const QDateTime depois = RelogioTeste().Agora();
    QDateTime acertado;
    // Picks the clock command out of whatever else the correction sent. If there is none, acertado
    // stays invalid and the range check fails.
    for (const QByteArray& c : r)
        if (c.startsWith("23|"))
            acertado = QDateTime::fromString(QString::fromLatin1(c.mid(3)), QStringLiteral("dd/MM/yyyy|HH:mm:ss"));
    EXPECT_TRUE(acertado >= antes && acertado <= depois) << QByteArrayList(r).join(' ').constData();
    EXPECT_TRUE(r.contains("15"));
}

TEST_F(SwedaSTXDocumentos, OperadorPassaPelaVerificacaoDeOcupado)
{
    Ativa();
    QString erro;
    bool uma = true;
    Driver().OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        Tratado = true;
        if (uma && Linha.contains(QLatin1String("TX ->"))) {
            // Cleared before the nested call, whose own log lines would otherwise enter this
            // branch again.
            uma = false;
            // At this point the 10 is being sent and has no answer yet, so a second command must
            // be refused as busy.
            erro = MensagemDe([&] { Driver().IdentificaOperador(QStringLiteral("X")); });
        }
    };
    Driver().EnviaComando("10");
    EXPECT_EQ(erro, QStringLiteral("Componente ZIVoECF ocupado\r\nAguardando resposta do comando anterior"));
}

}  // namespace
