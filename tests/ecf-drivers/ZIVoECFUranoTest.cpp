// The Urano driver on a pseudo-terminal: frames on the wire, status bytes and their
// messages, the state from the raw status reply, the registers and the documents.

#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "UranoTeste.h"
#include "ZIVoECFDadosRZ.h"

#include <QStringList>

namespace {

QByteArray Brancos(int N) { return QByteArray(N, ' '); }

// A command travels as ESC, "f", its digits and five X, and Comandos() shows it without the first
// two bytes. The reply to "23" is one byte that gives the state directly.
TEST_F(ImpressoraUrano, QuadroDoStatusEEstado)
{
    Ativa();
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(Impressora.Quadros(),
              QList<QByteArray>{QByteArray("\x1B\x66\x32\x33\x58\x58\x58\x58\x58")});
    struct Caso {
        char Byte;
        TZIVoECFEstado Estado;
    };
    // Several bytes share a state: x and y are both payment, and }, ~ and 0x7F are all reports.
    // The "!" that reports success for other commands is not a state, so it yields the unknown
    // one.
    const Caso casos[] = {{'v', estLivre},     {'w', estVenda},      {'x', estPagamento},  {'y', estPagamento},
                          {'2', estRequerZ},   {'|', estBloqueada},  {'}', estRelatorio},  {'~', estRelatorio},
                          {0x7F, estRelatorio}, {'!', estDesconhecido}, {'a', estDesconhecido}};
    for (const Caso& c : casos) {
        Impressora.Estado(c.Byte);
        EXPECT_EQ(Driver().Estado(), c.Estado) << int(c.Byte);
    }
}

TEST_F(ImpressoraUrano, BytesDeStatus)
{
    Ativa();
    int semPapel = 0;
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: Urano\n\n");
    struct Caso {
        QByteArray Resposta;
        QString Erro;  // "<nada>": the command succeeds
        int SemPapel;
    };
    // "!" is success and W is success with the paper event fired; the other bytes raise. A byte
    // without a text of its own is shown as a decimal number of at least two digits: "~" becomes
    // 126 and 0x05 becomes 05.
    const Caso casos[] = {
        {"!", QStringLiteral("<nada>"), 0},
        {"W", QStringLiteral("<nada>"), 1},
        {"2", prefixo + QString::fromUtf8("Fechamendo do dia (Redução Z) não realizada"), 0},
        {"/", prefixo + QString::fromUtf8("Violaçao da memoria RAM"), 0},
        {"0", prefixo + QString::fromUtf8("Comando aceito apenas durante Interveção Técnica"), 0},
        {"\"", prefixo + QString::fromUtf8("Cancelamento inválido"), 0},
        {"'", prefixo + QString::fromUtf8("Erro na gravação da Memoria Fiscal"), 0},
        {"`", prefixo + QString::fromUtf8("Limite de autenticação alcançado"), 0},
        {"~", prefixo + QStringLiteral("Erro retornado pelo ECF: 126"), 0},
        {QByteArray(1, '\x05'), prefixo + QStringLiteral("Erro retornado pelo ECF: 05"), 0},
    };
    for (const Caso& c : casos) {
        semPapel = 0;
        Impressora.Resposta("19XXXXX", c.Resposta);
        RelogioTeste().Ajusta(TRelogioTeste::Inicio());
        EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), c.Erro) << c.Resposta.toHex().constData();
        EXPECT_EQ(semPapel, c.SemPapel) << c.Resposta.toHex().constData();
        if (c.Resposta == "W")  // done, without the pause after a command
            EXPECT_EQ(RelogioTeste().TempoDormido(), 300);
        // The expected reply length has to return to zero after a failure as well, or it would
        // carry over to the next command.
        EXPECT_EQ(Driver().BytesResp(), 0);
    }

    // A reply that brings nothing at all (the first read closes it).
    Impressora.Resposta("19XXXXX", "");
    Driver().SetBytesResp(-1);
    EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), prefixo + "Nenhuma resposta do ECF");
    EXPECT_EQ(Driver().BytesResp(), 0);
}

// Command 24 followed by a two-digit register number reads one value as text. Blanks around it are
// dropped, and text that is no number, like the "abc" of register 13, counts as zero.
TEST_F(ImpressoraUrano, Registradores)
{
    Ativa();
    Impressora.Registro(0, "     1234.56");
    Impressora.Registro(1, "100.50");
    Impressora.Registro(32, "0.25");
    Impressora.Registro(18, "  000123  ");
    Impressora.Registro(27, "14/03/24");
    Impressora.Registro(28, "09:08:07");
    Impressora.Registro(13, "abc");
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 1234.56);
    // Gross sales are register 1 less register 32: 100.50 - 0.25.
    EXPECT_DOUBLE_EQ(Ecf.VendaBruta(), 100.25);
    EXPECT_DOUBLE_EQ(Driver().TotalIsencao(), 0);
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2024, 3, 14), QTime(9, 8, 7)));
    EXPECT_EQ(Impressora.Comandos().first(), "2400XXXXX");
    EXPECT_EQ(Driver().RetornaInfoECF("18"), "000123");
    EXPECT_FALSE(Driver().GavetaAberta());

    Impressora.Resposta("271XXXXX", "1");
    EXPECT_TRUE(Driver().PoucoPapel());
    Impressora.Resposta("271XXXXX", "0");
    EXPECT_FALSE(Driver().PoucoPapel());
}

TEST_F(ImpressoraUrano, RegistroEsperaOsVinteEDoisBytes)
{
    Ativa();
    // The value has 21 characters, one less than the whole reply. The driver has to go on reading
    // until the last byte is in, as stopping at the first pause would cut the serial number.
    Impressora.Registro(25, "UR0123456789ABCDEFGHI");
    Impressora.IntervaloByte(30);  // slower than one read of the port
    EXPECT_EQ(Ecf.NumSerie(), "UR0123456789ABCDEFGHI");
    // The normal pace is restored so that closing the driver is not slowed down.
    Impressora.IntervaloByte(0);
}

// Each table is a run of registers, and the index is the distance from its first one: rates from
// 34, payment methods from 42, non-fiscal kinds from 62. Empty or zero registers are skipped but
// keep their number, so register 36 is index 02 although it is the second rate kept, and register
// 44 is method 02.
TEST_F(ImpressoraUrano, Tabelas)
{
    Ativa();
    Impressora.Registro(34, "18,00");
    Impressora.Registro(35, "0");
    Impressora.Registro(36, "5,0S");  // ISS: the number before the kind
    Impressora.Registro(42, "DINHEIRO");
    Impressora.Registro(44, "CARTAO");
    Impressora.Registro(62, "SANGRIA");
    Driver().CarregaAliquotas();
    ASSERT_EQ(Driver().Aliquotas()->Count(), 2);
    EXPECT_EQ(Driver().Aliquotas()->Objects(0)->Indice(), "00");
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Objects(0)->Aliquota(), 18);
    EXPECT_EQ(Driver().Aliquotas()->Objects(1)->Indice(), "02");
    EXPECT_EQ(Driver().Aliquotas()->Objects(1)->Tipo(), u'S');
    // The second rate in the list reads register 7 even though its index is 02, so skipping a rate
    // also shifts the totals.
    Impressora.Registro(7, "7.50");  // by position in the list
    Driver().LerTotaisAliquota();
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Objects(1)->Total(), 7.5);

    Driver().CarregaFormasPagamento();
    ASSERT_EQ(Driver().FormasPagamento()->Count(), 2);
    EXPECT_EQ(Driver().FormasPagamento()->Objects(1)->Indice(), "02");
    EXPECT_EQ(Driver().FormasPagamento()->Objects(1)->Descricao(), "CARTAO");
    Driver().CarregaComprovantesNaoFiscais();
    ASSERT_EQ(Driver().ComprovantesNaoFiscais()->Count(), 1);
    EXPECT_EQ(Driver().ComprovantesNaoFiscais()->Objects(0)->Descricao(), "SANGRIA");

    QString f = QStringLiteral("FF");
    // FF has no row in the table: the result is null and the text itself is replaced by the
    // printer's code.
    EXPECT_EQ(Driver().AchaICMSAliquota(f), nullptr);
    EXPECT_EQ(f, "16");
}

TEST_F(ImpressoraUrano, ComandosEnviados)
{
    Ativa();
    Ecf.SetOperador(QStringLiteral("JOSE"));
    Impressora.Registro(42, "DINHEIRO");
    Impressora.Registro(43, "CARTAO");
    const QByteArray obs = "OBS" + Brancos(14);
    struct Caso {
        const char* Nome;
        std::function<void()> Acao;
        QList<QByteArray> Esperado;
    };
    // An item is laid out in fixed widths: "01", code (13), description (66), quantity (7), price
    // (9), rate, unit and one last digit. Whole quantities go as plain digits and fractional ones
    // as "001,500". The price 5 goes out in cents with a final 0, and 2.345 in thousandths with a
    // final 2. A discount is a second command sent after the item. Note that payments use
    // thousandths, 12.5 being 12500, while subtotal adjustments use cents with the sign expressed
    // by the command, 09 or 10.
    const Caso casos[] = {
        {"item inteiro", [&] { Driver().VendeItem("789", "CAFE", "T00", 2, 5, 0, "UN", "%", "D", 0); },
         {"01789          CAFE" + Brancos(62) + "0000002000000500T00UN0XXXXX"}},
        {"item fracionado", [&] { Driver().VendeItem("789", "CAFE", "T00", 1.5, 2.345, 0, "UN", "%", "D", 0); },
         {"01789          CAFE" + Brancos(62) + "001,500000002345T00UN2XXXXX"}},
        {"desconto %", [&] { Driver().VendeItem("1", "X", "T00", 2, 5, 10, "UN", "%", "D", 0); },
         {"011            X" + Brancos(65) + "0000002000000500T00UN0XXXXX",
          "030Desconto Aplicado" + Brancos(9) + "00000000100XXXXX"}},
        {"desconto $", [&] { Driver().VendeItem("1", "X", "T00", 1, 5, 1.5, "UN", "$", "D", 0); },
         {"011            X" + Brancos(65) + "0000001000000500T00UN0XXXXX",
          "030Desconto Aplicado" + Brancos(9) + "000000150XXXXX"}},
        {"subtotal +", [&] { Driver().SubtotalizaCupom(1.5, ""); }, {"090" + Brancos(10) + "0000000150XXXXX"}},
        {"subtotal -", [&] { Driver().SubtotalizaCupom(-2, ""); }, {"100" + Brancos(10) + "0000000200XXXXX"}},
        {"subtotal 0", [&] { Driver().SubtotalizaCupom(0, ""); }, {}},
        {"pagamento", [&] { Driver().EfetuaPagamento("01", 12.5, "OBS", false, 0); },
         {"0401" + obs + "000000012500XXXXX"}},
        {"fecha", [&] { Driver().FechaCupom("OBRIGADO", 0); },
         {"170OBRIGADO" + Brancos(184) + "XXXXX", "050JOSE    XXXXX"}},
        {"cancela item", [&] { Driver().CancelaItemVendido(7); },
         {"02Item Cancelado" + Brancos(8) + "007XXXXX"}},
        {"nao fiscal", [&] { Driver().RegistraItemNaoFiscal("03", 10, ""); },
         {"4103" + Brancos(20) + "000001000XXXXX"}},
        {"abre nao fiscal", [&] { Driver().AbreNaoFiscal("", "", ""); }, {}},
        {"abre relatorio", [&] { Driver().AbreRelatorioGerencial(0); }, {}},
        {"horario de verao", [&] { Driver().MudaHorarioVerao(true); }, {}},
        {"arredondamento", [&] { Driver().MudaArredondamento(true); }, {}},
        {"gaveta", [&] { Driver().AbreGaveta(); }, {"19XXXXX"}},
        {"leitura X", [&] { Driver().LeituraX(); }, {"110XXXXX"}},
        {"reducao Z", [&] { Driver().ReducaoZ(QDateTime()); }, {"111XXXXX"}},
        {"pula 0", [&] { Driver().PulaLinhas(0); }, {"20007XXXXX"}},
        {"pula 3", [&] { Driver().PulaLinhas(3); }, {"20003XXXXX"}},
        {"vinculado", [&] { Driver().AbreCupomVinculado("12", "01", "", 5); }, {"4400000001XXXXX"}},
        {"memoria por datas",
         [&] {
             // Both printed forms keep the same fields and blank the one not used: kind 0 fills
             // the two dates and leaves eight blanks, kind 1 leaves twelve blanks and fills the
             // two four-digit reduction numbers.
             Driver().LeituraMemoriaFiscal(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 2), QTime()),
                                           false);
         },
         {"160010324020324" + Brancos(8) + "XXXXX"}},
        {"memoria por reducoes", [&] { Driver().LeituraMemoriaFiscal(3, 12, false); },
         {"161" + Brancos(12) + "00030012XXXXX"}},
    };
    // The methods must be loaded first, since the linked coupon looks up "01" in the list and
    // refuses an index it does not find.
    Driver().CarregaFormasPagamento();
    for (const Caso& c : casos)
        EXPECT_EQ(Enviados(c.Acao), c.Esperado) << c.Nome;
    // The payment row added 12.50, and the closing came after it; nothing may remain as paid by
    // the end of the table.
    EXPECT_DOUBLE_EQ(Ecf.TotalPago(), 0);
}

TEST_F(ImpressoraUrano, ValorPagoDoCupom)
{
    Ativa();
    Impressora.Resposta("00XXXXX", "I");  // header already printed: goes on
    Driver().EfetuaPagamento("01", 12.5, "OBS", false, 0);
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 12.5);
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupom(); }), "<nada>");
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 0);
    Driver().EfetuaPagamento("01", 2.005, "", true, 0);
    // As a double, 2.005 lies slightly below its decimal value, so plain rounding of the binary
    // number could give 2.00; the total has to come out as 2.01.
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 2.01);

    Impressora.Resposta("00XXXXX", "5");  // any other failure raises
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupom(); }),
              QString::fromUtf8("Erro retornado pela Impressora: Urano\n\nVenda não iniciada (Abra o Cupom)"));
}

TEST_F(ImpressoraUrano, RecusadosAntesDeEnviar)
{
    Ativa();
    struct Caso {
        std::function<void()> Acao;
        QString Erro;
    };
    // The limits come from the field widths and the driver's own rules. A fractional quantity has
    // three digits before the comma, so 1234.5 does not fit, and 12345678.9 becomes 1234567890 in
    // cents, ten digits for a field of nine. The fiscal memory over the serial line is refused by
    // reduction numbers but works by dates, as LeituraDaMemoriaPelaSerial shows.
    const Caso casos[] = {
        {[&] { Driver().VendeItem("1", "X", "T00", 1234.5, 1, 0, "UN", "%", "D", 0); },
         QString::fromUtf8("Quantidade fracionária deve ser inferior a 1000.")},
        {[&] { Driver().VendeItem("1", "X", "T00", 10000, 1, 0, "UN", "%", "D", 0); },
         "Quantidade deve ser inferior a 9999."},
        {[&] { Driver().VendeItem("1", "X", "T00", 1, 1, 0.5, "UN", "$", "A", 0); },
         QString::fromUtf8("ECF Urano não permite Acréscimo por Item")},
        {[&] { Driver().VendeItem("1", "X", "T00", 1, 12345678.9, 0, "UN", "%", "D", 0); },
         QString::fromUtf8("Valor excede o tamanho do campo (9 dígitos): 1234567890")},
        {[&] { Driver().PulaLinhas(120); }, QString::fromUtf8("Valor excede o tamanho do campo (2 dígitos): 120")},
        {[&] { Driver().AbreCupomVinculado("1", "09", "", 1); },
         QString::fromUtf8("Forma de Pagamento: 09 não foi cadastrada.")},
        {[&] {
             QStringList l;
             Driver().LeituraMemoriaFiscalSerial(1, 2, l, false);
         },
         QString::fromUtf8("Procedure: LeituraMemoriaFiscalSerial \r\n não implementada para a Impressora: Urano")},
        {[&] {
             QByteArray d = "X";
             Driver().ProgramaFormaPagamento(d, false, "");
         },
         QString::fromUtf8("Procedure: ProgramaFormaPagamento \r\n não implementada para a Impressora: Urano")},
        {[&] {
             QByteArray d = "X";
             Driver().ProgramaComprovanteNaoFiscal(d, "", "");
         },
         QString::fromUtf8("Procedure: ProgramaComprovanteNaoFiscal \r\n não implementada para a Impressora: Urano")},
    };
    Impressora.Registro(42, "DINHEIRO");
    Driver().CarregaFormasPagamento();
    for (const Caso& c : casos) {
        // Loading the methods and the previous case may have sent commands; with the record
        // emptied, the check after the call proves that the refusal came before anything reached
        // the port.
        Impressora.LimpaRecebido();
        EXPECT_EQ(MensagemDe(c.Acao), c.Erro);
        EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{}) << c.Erro.toStdString();
    }
}

TEST_F(ImpressoraUrano, ConsumidorNoFechamento)
{
    Ativa();
    Ecf.SetOperador(QStringLiteral("OPERADOR-LONGO"));
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("12345678901"), QString(), QString());
    // With a consumer set, its identification goes out before the closing. The empty message sends
    // no "17" command at all, and the operator name is cut to the eight characters of its field.
    EXPECT_EQ(Enviados([&] { Driver().FechaCupom("", 0); }),
              (QList<QByteArray>{"34IDENTIFICACAO DO CONSUMIDOR" + Brancos(15) + "0" + "12345678901" + Brancos(7) +
                                     Brancos(84) + "XXXXX",
                                 "050OPERADORXXXXX"}));
}

TEST_F(ImpressoraUrano, CancelamentoPeloEstado)
{
    Ativa();
    Ecf.SetOperador(QStringLiteral("ANA"));
    struct Caso {
        char Estado;
        QList<QByteArray> Esperado;
    };
    // The status is read twice in each case. The first reading picks the cancellation: 08 for a
    // free printer, whose last coupon is cancelled, or 07 for a sale or payment in progress. The
    // second decides whether a report has to be closed with 12. When a Z is due neither applies,
    // so just the two readings are sent.
    const Caso casos[] = {
        {'v', {"23XXXXX", "081ANA     XXXXX", "23XXXXX"}},
        {'w', {"23XXXXX", "07ANA     XXXXX", "23XXXXX"}},
        {'y', {"23XXXXX", "07ANA     XXXXX", "23XXXXX"}},
        {'}', {"23XXXXX", "23XXXXX", "12ANA     XXXXX"}},
        {'2', {"23XXXXX", "23XXXXX"}},
    };
    for (const Caso& c : casos) {
        Impressora.Estado(c.Estado);
        EXPECT_EQ(Enviados([&] { Driver().CancelaCupom(0); }), c.Esperado) << c.Estado;
    }
}

TEST_F(ImpressoraUrano, NaoFiscalCompletoComoCupomCancelaNoPagamentoOuNoFechamento)
{
    struct Caso {
        QByteArray Falha;  // the command the printer refuses (empty: none)
        bool Erro;         // the refusal reaches the caller
        QList<QByteArray> Comandos;
    };
    const QByteArray item = "4100" + Brancos(20) + "000001000XXXXX", pagamento = "0400" + Brancos(17) + "000000010000XXXXX",
                     rodape = "170OBS\n" + Brancos(188) + "XXXXX", fecha = "050ANA     XXXXX";
    const QList<QByteArray> cancela{"23XXXXX", "081ANA     XXXXX", "23XXXXX"};
    // Cancelling starts to matter once the item is registered. A refused item leaves nothing open,
    // so the error goes up alone, while a refusal at the payment or at the closing is followed by
    // the whole cancellation. The caller gets the original refusal in both situations.
    const Caso casos[] = {
        {"", false, {item, pagamento, rodape, fecha}},
        {"41", true, {item}},  // nothing registered: nothing to cancel
        {"04", true, QList<QByteArray>{item, pagamento} + cancela},
        {"050", true, QList<QByteArray>{item, pagamento, rodape, fecha} + cancela},
    };
    Ativa();
    Ecf.SetOperador(QStringLiteral("ANA"));
    Impressora.Registro(42, "DINHEIRO");
    Impressora.Registro(62, "SANGRIA");
    // Index "00" of each table must be known beforehand, and loading here keeps the register reads
    // out of the commands compared below.
    Ecf.CarregaFormasPagamento();
    Ecf.CarregaComprovantesNaoFiscais();
    for (const Caso& c : casos) {
        if (!c.Falha.isEmpty())
            Impressora.RespostaUmaVez(c.Falha, "'");
        QString msg;
        const QList<QByteArray> enviados =
            Enviados([&] { msg = MensagemDe([&] { Ecf.NaoFiscalCompleto("00", 10, "00", "OBS"); }); });
        EXPECT_EQ(msg, c.Erro ? QString::fromUtf8("Erro retornado pela Impressora: Urano\n\nErro na gravação da "
                                                  "Memoria Fiscal")
                              : QStringLiteral("<nada>"))
            << c.Falha.constData();
        EXPECT_EQ(enviados, c.Comandos) << c.Falha.constData();
    }
}

// The text is cut into lines of 48 characters and sent ten at a time, so each "06" command has 2 +
// 480 + 5 bytes. The 25 lines need three commands, and the line break at the end of the text does
// not create a 26th line.
TEST_F(ImpressoraUrano, RelatorioEmBlocosDeDezLinhas)
{
    Ativa();
    QByteArray texto;
    for (int i = 1; i <= 25; ++i)
        texto += "LINHA " + QByteArray::number(i) + "\n";
    const QList<QByteArray> enviados = Enviados([&] { Driver().LinhaRelatorioGerencial(texto, 0); });
    ASSERT_EQ(enviados.size(), 3);
    for (const QByteArray& e : enviados) {
        EXPECT_TRUE(e.startsWith("06"));
        EXPECT_TRUE(e.endsWith("XXXXX"));
        EXPECT_EQ(e.size(), 2 + 480 + 5);
    }
    EXPECT_EQ(enviados.at(0).mid(2, 48), QByteArray("LINHA 1").leftJustified(48, ' '));
    EXPECT_EQ(enviados.at(1).mid(2, 48), QByteArray("LINHA 11").leftJustified(48, ' '));
    EXPECT_EQ(enviados.at(2).mid(2 + 4 * 48, 48), QByteArray("LINHA 25").leftJustified(48, ' '));
    // Short lines are padded with blanks, but the five unused lines of the last block are filled
    // with zero bytes, which a full block does not contain.
    EXPECT_EQ(enviados.at(2).mid(2 + 5 * 48, 480 - 5 * 48), QByteArray(480 - 5 * 48, '\0'));
    EXPECT_EQ(enviados.at(1).mid(2, 480).count('\0'), 0);
}

TEST_F(ImpressoraUrano, LeituraDaMemoriaPelaSerial)
{
    Ativa();
    Impressora.Resposta("16", "!LINHA 1\r\nLINHA 2");
    QStringList linhas{QStringLiteral("velha")};
    const QList<QByteArray> enviados = Enviados([&] {
        Driver().LeituraMemoriaFiscalSerial(QDateTime(QDate(2024, 3, 1), QTime()),
                                            QDateTime(QDate(2024, 3, 5), QTime()), linhas, false);
    });
    // Unlike the printed form, this command has no kind digit after "16", and the unused reduction
    // numbers are zeros instead of blanks.
    EXPECT_EQ(enviados, QList<QByteArray>{"16010324050324" + QByteArray(8, '0') + "XXXXX"});
    // The old content of the list is discarded, the leading status byte "!" is removed and the
    // remainder is split at the line breaks.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("LINHA 1"), QStringLiteral("LINHA 2")}));
}

TEST_F(ImpressoraUrano, ItemPeloComponente)
{
    Ativa();
    Impressora.Registro(34, "07,00");
    Impressora.Registro(35, "18,00");
    Impressora.Estado('w');  // coupon open
    struct Caso {
        QString Aliquota;
        QByteArray Codigo;
    };
    // A rate can be given by index or by value: T1 and 18 both lead to register 35, index 01. The
    // doubled letters of the exempt, non-taxed and substitution kinds become the fixed codes 16 to
    // 18.
    for (const Caso& c : {Caso{"T1", "01"}, Caso{"18", "01"}, Caso{"F1", "16"}, Caso{"II", "17"}, Caso{"NN", "18"}}) {
        const QList<QByteArray> cmds =
            Enviados([&] { Ecf.VendeItem("789", "CAFE", c.Aliquota, 1, 1, 0, "UN", "%", "D", 0); });
        ASSERT_FALSE(cmds.isEmpty());
        // Skips command, code, description, quantity and price to reach the rate, then drops the
        // eight characters after it: unit, last digit and the five X. The item is the last command
        // because the component asks for the status before it.
        EXPECT_EQ(cmds.last().mid(2 + 13 + 66 + 7 + 9).chopped(8), c.Codigo) << c.Aliquota.toStdString();
    }
}

TEST_F(ImpressoraUrano, AtivacaoSemVersao)
{
    // The activation depends on the version in register 97; blanks count as no answer, so it
    // raises and the component stays inactive.
    Impressora.Registro(97, "   ");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora Urano");
    EXPECT_FALSE(Ecf.Ativo());
}

}  // namespace
