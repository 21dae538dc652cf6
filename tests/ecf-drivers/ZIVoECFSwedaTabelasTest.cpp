// The Sweda driver's tables: rates, payment methods, management reports and
// non-fiscal kinds read from the fake printer's table replies, their totals and the
// programming commands on the wire.

#include "ErroTeste.h"
#include "SwedaTeste.h"

namespace {

// Fields laid end to end after a fixed start, as the printer's table replies carry them.
QByteArray Tabela(const QByteArray& Inicio, int Posicao, const QByteArray& Campos)
{
    return TSwedaFalsa::Texto(Inicio, {{Posicao, Campos}});
}

// The padding does not truncate: a text longer than 15 characters keeps its full length and shifts
// the fields after it, so names used here must fit the width.
QByteArray Campo15(const QByteArray& Texto) { return Texto.leftJustified(15, ' '); }

// An entry takes seven characters: kind, two-digit number and a rate with two decimals, so T011700
// is T01 at 17%. The total is chosen by that number, not by the place in the list: T04 is the
// third rate kept but gets the fourth total, 40.00, where its list place would give 30.00.
TEST_F(ImpressoraSweda, AliquotasDeSeteCaracteresESeusTotais)
{
    Ativa('C', "1.2");
    // T03 is left out of the list (number 00 and a blank first character are skipped), but
    // T04 still takes the total of its own entry.
    Impressora.Responde("293", Tabela(".+T0003", 49, "T011700S020500T000000 031200"));
    Impressora.Responde("294", Tabela(".+T0004", 8, "T041800"));
    Impressora.Responde("295", ".+X}");
    // Each total is 15 digits in cents. "273" ends with the first one (1000 is 10.00) and "274"
    // carries the second to the fourth, so the two replies must be read as one sequence.
    Impressora.Responde("273", Tabela(".+C0003", 94, "000000000001000"));
    Impressora.Responde("274", Tabela(".+C0004", 8, "000000000002000000000000003000000000000004000"));
    Impressora.Responde("275", ".+C0005}");
    Driver().LerTotaisAliquota();
    TZIVoECFAliquotas* a = Driver().Aliquotas();
    ASSERT_EQ(a->Count(), 3);
    struct Linha {
        const char* Indice;
        double Aliquota;
        QChar Tipo;
        double Total;
    };
    const Linha esperadas[] = {{"T01", 17, u'T', 10}, {"S02", 5, u'S', 20}, {"T04", 18, u'T', 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->Objects(i)->Indice(), esperadas[i].Indice);
        EXPECT_DOUBLE_EQ(a->Objects(i)->Aliquota(), esperadas[i].Aliquota);
        EXPECT_EQ(a->Objects(i)->Tipo(), esperadas[i].Tipo);
        EXPECT_DOUBLE_EQ(a->Objects(i)->Total(), esperadas[i].Total);
    }
    // "294" joins only because "293" began as a table reply.
    Impressora.Responde("293", ".+X}");
    Driver().CarregaAliquotas();
    // The reload also drops the three rates read earlier instead of adding to them.
    EXPECT_EQ(Driver().Aliquotas()->Count(), 0);
}

TEST_F(ImpressoraSweda, AliquotasDaGeracaoAEmEntradasDeDezesseis)
{
    // Letter B with version 0.9 is detected as generation A. Its entries are 16 characters wide:
    // index in the first three, the four rate digits from the ninth on, blanks elsewhere.
    Ativa('B', "0.9");
    Impressora.Responde("293", Tabela(".+T0003", 49, "T01     1800    S02     0500    "));
    Impressora.Responde("294", ".+X}");
    Driver().CarregaAliquotas();
    ASSERT_EQ(Driver().Aliquotas()->Count(), 2);
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Objects(0)->Aliquota(), 18);
    EXPECT_EQ(Driver().Aliquotas()->Objects(1)->Indice(), "S02");
}

// The list here is full up to number 06, so a new rate without a usable position goes to 07. The
// driver does not look for an equal rate first: 18% is already in T02 and is programmed again.
TEST_F(ImpressoraSweda, ProgramaAliquotaNaPrimeiraPosicaoLivre)
{
    Ativa('C', "1.2");
    Impressora.Responde("293", Tabela(".+T0003", 49, "T011700T021800T031200T040700"));
    Impressora.Responde("294", Tabela(".+T0004", 8, "T052500S060500"));
    Impressora.Responde("295", ".+X}");
    Driver().ProgramaAliquota(18, u'T', QStringLiteral("0"));
    EXPECT_EQ(Impressora.Comandos().last(), "33T071800");
    // The table replies still hold six rates, so T07 can be found because the driver itself added
    // it to its list after the command.
    EXPECT_TRUE(Driver().AchaICMSIndice(QStringLiteral("T07")));

    Impressora.LimpaRecebido();
    // A position given by the caller wins over the first free one: 12 is used although 07 was the
    // next. The lower-case kind goes out in upper case.
    Driver().ProgramaAliquota(5, u's', QStringLiteral("12"));
    EXPECT_EQ(Impressora.Comandos().last(), "33S120500");

    QByteArray cheia;
    // Fifteen rates of seven characters make 105 bytes, split as the three replies carry them: 4
    // entries (28 bytes), 7 entries (49) and 4 entries (28). With numbers 01 to 15 all taken there
    // is no position left.
    for (int i = 1; i <= 15; ++i)
        cheia += "T" + QByteArray::number(i).rightJustified(2, '0') + "1700";
    Impressora.Responde("293", Tabela(".+T0003", 49, cheia.left(28)));
    Impressora.Responde("294", Tabela(".+T0004", 8, cheia.mid(28, 49)));
    Impressora.Responde("295", Tabela(".+T0005", 8, cheia.mid(77, 28)));
    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaAliquota(18, u'T', QString()); }),
              QString::fromUtf8("Não há espaço para programar novas Aliquotas"));
    // Reading the table sends commands of its own, so the check looks for the absence of a "33"
    // rather than for an empty list.
    for (const QByteArray& c : Impressora.Comandos())
        EXPECT_FALSE(c.startsWith("33")) << c.constData();
}

// AchaICMSAliquota answers in two ways. For the exempt, non-taxed and substitution kinds it
// returns null and rewrites the text into a three-character printer code (F becomes "F  ", SF
// becomes "FS1"); for a rate index it returns the row of the table. A doubled letter, as in TT01,
// finds the same row as T01.
TEST_F(ImpressoraSweda, AliquotaDoItemParaOCodigoDaImpressora)
{
    Ativa('C', "1.2");
    Impressora.Responde("293", Tabela(".+T0003", 49, "T011700S020500"));
    Impressora.Responde("294", ".+X}");
    struct Caso {
        const char* Texto;
        const char* Codigo;
        const char* Indice;  // null: no rate row
    };
    for (const Caso& c : {Caso{"F", "F  ", nullptr}, Caso{"I1", "I  ", nullptr}, Caso{"N", "N  ", nullptr},
                          Caso{"SF", "FS1", nullptr}, Caso{"SN", "NS1", nullptr}, Caso{"SI", "IS1", nullptr},
                          Caso{"T01", nullptr, "T01"}, Caso{"S02", nullptr, "S02"}, Caso{"TT01", nullptr, "T01"}}) {
        // The text has to be a variable of its own, as the call changes it in place.
        QString texto = QString::fromLatin1(c.Texto);
        TZIVoECFAliquota* a = Driver().AchaICMSAliquota(texto);
        if (c.Codigo)
            EXPECT_EQ(texto, c.Codigo) << c.Texto;
        if (c.Indice) {
            ASSERT_TRUE(a) << c.Texto;
            EXPECT_EQ(a->Indice(), c.Indice) << c.Texto;
        } else
            EXPECT_FALSE(a) << c.Texto;
    }
}

TEST_F(ImpressoraSweda, FormasDePagamentoDasGeracoesAntigasETotais)
{
    Ativa('C', "1.1");  // swdB
    // Names of 15 characters come first and their one-letter flags follow in the same order: three
    // names from 36 end at 80 and the flags start at 81. In "296" there is room for seven names
    // from 8, so its flags start at 113 (8 + 7 * 15).
    Impressora.Responde("295", TSwedaFalsa::Texto(".+T0005", {{36, Campo15("DINHEIRO") + Campo15("CHEQUE") +
                                                                        Campo15("CARTAO")},
                                                               {81, "SNS"}}));
    Impressora.Responde("296", TSwedaFalsa::Texto(".+T0006", {{8, Campo15("TICKET")}, {113, "N"}}));
    QByteArray totais;
    // Each entry is 16 characters, of which the last 12 are the total in cents; the entries follow
    // the order of the methods across both tables, so TICKET, the fourth, gets 4.00.
    for (int reais = 1; reais <= 4; ++reais)
        totais += "0000" + QByteArray::number(reais * 100).rightJustified(12, '0');
    Impressora.Responde("276", Tabela(".+C0006", 8, totais));
    Impressora.Responde("277", ".+C0007}");
    Driver().LerTotaisFormaPagamento();
    TZIVoECFFormasPagamento* f = Driver().FormasPagamento();
    ASSERT_EQ(f->Count(), 4);
    EXPECT_EQ(f->Objects(0)->Indice(), "01");
    EXPECT_EQ(f->Objects(0)->Descricao(), "DINHEIRO");
    EXPECT_TRUE(f->Objects(0)->PermiteVinculado());
    EXPECT_FALSE(f->Objects(1)->PermiteVinculado());
    EXPECT_FALSE(f->Objects(3)->PermiteVinculado());
    EXPECT_DOUBLE_EQ(f->Objects(1)->Total(), 2);
    EXPECT_DOUBLE_EQ(f->Objects(3)->Total(), 4);

    // A 7000 printer of generation B: no flag in the table, the new method always linked.
    Impressora.LimpaRecebido();
    QByteArray descricao("VALE");
    // Command 39 resends the whole table in one go. VALE, asked for position 2, is put between
    // DINHEIRO and CHEQUE and the others move down one place.
    Driver().ProgramaFormaPagamento(descricao, false, QStringLiteral("2"));
    EXPECT_EQ(Impressora.Comandos().last(), "39" + Campo15("DINHEIRO") + Campo15("VALE") + Campo15("CHEQUE") +
                                                Campo15("CARTAO") + Campo15("TICKET"));
    f = Driver().FormasPagamento();
    // In the driver's list the new method is appended at the end, although it went out second on
    // the wire, so the order of the list differs from that of the printer until the next load.
    EXPECT_EQ(f->Objects(f->Count() - 1)->Descricao(), "VALE");
    EXPECT_TRUE(f->Objects(f->Count() - 1)->PermiteVinculado());
}

TEST_F(ImpressoraSweda, FormaDePagamentoDaGeracaoDComIndicador)
{
    Ativa('F', "1.0");  // swdD
    // In generation D the flag stands in front of each name, making entries of 16 characters. The
    // flags read are sent back unchanged with the new method, which goes last because no position
    // was given and takes N from the false argument.
    Impressora.Responde("295", Tabela(".+T0005", 36, "S" + Campo15("DINHEIRO") + "N" + Campo15("CHEQUE")));
    Impressora.Responde("296", ".+X}");
    QByteArray descricao("VALE");
    Driver().ProgramaFormaPagamento(descricao, false, QString());
    EXPECT_EQ(Impressora.Comandos().last(), "39S" + Campo15("DINHEIRO") + "N" + Campo15("CHEQUE") + "N" +
                                                Campo15("VALE"));
}

TEST_F(ImpressoraSweda, RelatoriosGerenciaisDaMFD)
{
    // The reply to "27H" must be in place before the activation, since a letter H printer has its
    // version read from it there.
    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    Ativa('H', "1.0");
    // Four slots: GERAL, one filled with 0xFF bytes, a blank one and SANGRIAS. The two middle ones
    // are skipped, but the numbering counts them, so SANGRIAS is 04.
    Impressora.Responde("29M", Tabela(".+T000M", 8, Campo15("GERAL") + "X" + QByteArray(14, '\xFF') +
                                                       Campo15("") + Campo15("SANGRIAS")));
    for (const char* c : {"29N", "29O", "29P"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+T000" + QByteArray(c + 2), {}));
    // One four-digit counter per slot, used or not: SANGRIAS reads the fourth, 0009, and the 0006
    // of the skipped second slot goes to nobody.
    Impressora.Responde("27K", Tabela(".+C000K", 8, "0005000600000009"));
    Driver().CarregaRelatoriosGerenciais();
    TZIVoECFRelatoriosGerenciais* r = Driver().RelatoriosGerenciais();
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->Objects(0)->Indice(), "01");
    EXPECT_EQ(r->Objects(0)->Contador(), 5);
    EXPECT_EQ(r->Objects(1)->Indice(), "04");
    EXPECT_EQ(r->Objects(1)->Descricao(), "SANGRIAS");
    EXPECT_EQ(r->Objects(1)->Contador(), 9);

    // The printer places the report: index 02 is free, only the description goes out.
    Impressora.LimpaRecebido();
    QByteArray descricao(" TROCAS ");
    Driver().ProgramaRelatorioGerencial(descricao, QString());
    EXPECT_TRUE(Impressora.Comandos().contains("32" + Campo15("TROCAS")));
    descricao = "geral";
    // The duplicate check ignores case, as "geral" collides with GERAL, and the message repeats
    // the name as the caller wrote it.
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaRelatorioGerencial(descricao, QString()); }),
              QString::fromUtf8("Relatório Gerencial (geral) já existe."));
}

TEST_F(ImpressoraSweda, ComprovantesNaoFiscaisComSeusTotais)
{
    Ativa('C', "1.2");
    // Names starting with & are groups: they get the letters A and B and use up no number. The
    // blank field does use one, 01, so the first kind listed is 02.
    Impressora.Responde("297", Tabela(".+T0007", 8, Campo15("&GRUPO A") + Campo15("&GRUPO B") + Campo15("") +
                                                       Campo15("+SUPRIMENTO") + Campo15("+SUPRIMENTO X") +
                                                       Campo15("-SANGRIA")));
    for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+T000" + QByteArray(c + 2), {}));
    // Entry 1 belongs to the empty field "01"; "02" takes entry 2, and so on.
    Impressora.Responde("277", Tabela(".+C0007", 88, "0001000000000100" "0002000000000200"));
    Impressora.Responde("278", Tabela(".+C0008", 8, "0003000000000300" "0004000000000400"));
    for (const char* c : {"279", "27A", "27B", "27C", "27D", "27E"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+C000" + QByteArray(c + 2), {}));
    Driver().LerTotaisComprovanteNaoFiscal();
    TZIVoECFComprovantesNaoFiscais* n = Driver().ComprovantesNaoFiscais();
    ASSERT_EQ(n->Count(), 5);
    const char* indices[] = {"A ", "B ", "02", "03", "04"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(n->Objects(i)->Indice(), indices[i]);
    EXPECT_EQ(n->Objects(2)->Descricao(), "+SUPRIMENTO");
    EXPECT_DOUBLE_EQ(n->Objects(2)->Total(), 2);
    EXPECT_EQ(n->Objects(2)->Contador(), 2);
    EXPECT_DOUBLE_EQ(n->Objects(4)->Total(), 4);
    EXPECT_DOUBLE_EQ(n->Objects(0)->Total(), 0);

    // The second argument asks for the whole name and the third ignores case. Outer blanks are
    // dropped and the sign may be omitted: " suprimento " finds "+SUPRIMENTO", while with case
    // respected it finds nothing. Without the whole-name flag a beginning such as SANG is enough.
    EXPECT_EQ(Driver().AchaCNFDescricao(QStringLiteral(" suprimento "), true, true), n->Objects(2));
    EXPECT_FALSE(Driver().AchaCNFDescricao(QStringLiteral("suprimento"), true, false));
    EXPECT_EQ(Driver().AchaCNFDescricao(QStringLiteral("SANG"), false, false), n->Objects(4));
    EXPECT_EQ(Driver().AchaCNFDescricao(QStringLiteral("&GRUPO B"), true, false), n->Objects(1));
}

TEST_F(ImpressoraSweda, ProgramaComprovanteNaoFiscal)
{
    Ativa('C', "1.2");
    Impressora.Responde("297", Tabela(".+T0007", 8, Campo15("&A") + Campo15("&B") + Campo15("+SUPRIMENTO") +
                                                       Campo15("-SANGRIA")));
    for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"})
        Impressora.Responde(c, TSwedaFalsa::Texto(".+T000" + QByteArray(c + 2), {}));
    QByteArray descricao("TROCO");
    // A blank type becomes "+", and position 2 counts the kinds without the groups, so TROCO lands
    // between the two existing ones. The groups &A and &B are left out of the command.
    Driver().ProgramaComprovanteNaoFiscal(descricao, QStringLiteral(" "), QStringLiteral("2"));
    EXPECT_EQ(Impressora.Comandos().last(), "38N" + Campo15("+SUPRIMENTO") + Campo15("+TROCO") + Campo15("-SANGRIA"));

    const QString tipos = QString::fromUtf8(
        "Os Tipos válidos para Sweda são:\r\n&  Criaçao de um novo Grupo (Titulo)\r\n+  Entrada de Recursos\r\n"
        "-  Saida de Recursos\r\n\r\nDentro de um Grupo (titulo) deve ter\r\napenas legendas de mesmo sinal");
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaComprovanteNaoFiscal(descricao, QStringLiteral("*"), QString()); }),
              tipos);
}

}  // namespace
