// The Quattro driver on a pseudo-terminal: packets on the wire, the judging of replies,
// the end of printing, the state from the status reply, command texts, the serial
// readings and cheques by bank layout.

#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "QuattroTeste.h"
#include "RelogioTeste.h"

#include <QTemporaryDir>

namespace {

// Checks the driver against a scripted printer by comparing exact command texts, raised messages
// and parsed values. A test sets replies keyed by command, acts through Ecf or Driver(), then
// looks at what was sent or raised. Replies set with Resposta stay until replaced while those set
// with RespostaUmaVez serve once, so later steps of a test often lean on replies set earlier.
// Except for the test of activation itself, each test calls Ativa before anything else. MensagemDe
// gives the text of the raised error, or "<nada>" when the action completes.
const QString Prefixo = QStringLiteral("Erro retornado pela Impressora: Quattro\r\n\r\n");
// Expected only after the ".-P" line statuses that raise; the numbered "ERRO:" replies are
// expected with Prefixo alone.
const QString Aviso = QStringLiteral("\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n"
                                     "- Os cabos estão conectados ?");

// A status reply ("28") of 130 characters: character 18, the subtotal at 19-30, summer
// time at 54, the paid amount at 100-111, character 124 and "!ddmmyyhhnn" at 60.
QByteArray Status(char C18, char C124, char Verao = 'N', const QByteArray& Subtotal = "000000001234",
                  const QByteArray& Pago = "000000000234")
{
    // Positions in the reply are 1-based, so character n sits at index n - 1: character 18 is
    // s[17]. The closing "}" is added after the 130 characters.
    QByteArray s(130, ' ');
    s.replace(0, 6, ".+0007");
    s[17] = C18;
    // The replacement must be exactly 12 characters long. QByteArray::replace would otherwise
    // shift everything behind it, and the date, the amount at 100 and character 124 would be read
    // from the wrong places.
    s.replace(18, 12, Subtotal);
    s[53] = Verao;
    s.replace(59, 11, "!1503241030");
    s.replace(99, 12, Pago);
    s[123] = C124;
    return s + '}';
}

// Base with Texto written from the 1-based position Pos (blanks filling any gap).
QByteArray Em(QByteArray Base, int Pos, const QByteArray& Texto)
{
    // Grows the base only when the text would run past its end: with ".+T", position 8 and 18
    // characters, it is padded to 25. A base already long enough keeps what follows the text,
    // which lets calls be nested to fill several fields.
    if (Base.size() < Pos - 1 + Texto.size())
        Base = Base.leftJustified(Pos - 1 + Texto.size(), ' ');
    Base.replace(Pos - 1, Texto.size(), Texto);
    return Base;
}

// The commands sent, without the end-of-printing polls.
QList<QByteArray> SemPolls(const QList<QByteArray>& Comandos)
{
    // How many polls follow a command depends on the replies, so tests that care about the
    // commands themselves compare this filtered list. The order of the rest is kept.
    QList<QByteArray> r;
    for (const QByteArray& c : Comandos)
        if (c != "23")
            r.append(c);
    return r;
}

TEST_F(ImpressoraQuattro, LeituraXNoFioEEsperaOFimDaImpressao)
{
    Ativa();
    // Two single-use replies keep the driver polling; the third "23" gets the fixture's standing
    // reply, which ends the wait. That is why exactly three polls are expected below.
    Impressora.RespostaUmaVez("23", ".+0001}");
    Impressora.RespostaUmaVez("23", ".+0001}");
    const qint64 antes = RelogioTeste().TempoDormido();
    Ecf.LeituraX();
    // On the wire a command is ESC and "." in front, "}" behind: 1B 2E, then "13N", then 7D.
    EXPECT_EQ(Impressora.Recebido().left(6), Bytes({0x1B, 0x2E, 0x31, 0x33, 0x4E, 0x7D}));
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"13N", "23", "23", "23"}));
    // The sleep is measured on the test clock, as a difference from the value before the call:
    // three polls at 20 each give at least 60.
    EXPECT_GE(RelogioTeste().TempoDormido() - antes, 3 * 20);  // a pause before reading each poll
}

TEST_F(ImpressoraQuattro, JulgamentoDasRespostas)
{
    // Each row is judged on the drawer command "21". An accepted call comes first to fix the last
    // sequence, then the same command gets the row's reply, so rows do not depend on one another.
    Ativa();
    int poucoPapel = 0, semPapel = 0;
    QString textoPoucoPapel;
    Ecf.SetOnMsgPoucoPapel([&](QObject*) { ++poucoPapel; });
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    struct Caso {
        QByteArray Resposta;
        QString Erro;  // "<nada>": the command completes
        int PoucoPapel, SemPapel;
    };
    // The sequence decides between failure and success for some "P" statuses. After an accepted
    // "0000", a P005 carrying 1234 completes with one low-paper notice, while a P005 carrying 0000
    // completes with one paper-end notice. With a handler set, neither of them raises.
    const Caso casos[] = {
        {".-P003}", Prefixo + QStringLiteral("Impressora fora de linha ou sem papel.") + Aviso, 0, 0},
        {".-P002}", Prefixo + QStringLiteral("Comando não foi enviado a Impressora.") + Aviso, 0, 0},
        {".-P006}", Prefixo + QStringLiteral("Não foi recebida a resposta da Impressora.") + Aviso, 0, 0},
        {".-P005}", Prefixo + Aviso, 0, 0},  // a line status without a text of its own
        {".-P0010000}", Prefixo + QStringLiteral("Impressora fora de linha\r\n") + Aviso, 0, 0},
        {".-P005001234}", QStringLiteral("<nada>"), 1, 0},  // another sequence: the command ran
        {".-P005000000}", QStringLiteral("<nada>"), 0, 1},  // the last accepted sequence: paper end
        {".-0001ERRO:  11}", Prefixo + QStringLiteral("No há documento para autenticar."), 0, 0},
        {".-0001ERRO:  26}", Prefixo + QStringLiteral("Parâmetro diferente de “S”ou “N”."), 0, 0},
        {".-0001ERRO:  98}", Prefixo + QStringLiteral("Impressora não está respondendo."), 0, 0},
        {".-0001ERRO:  21}", Prefixo + QStringLiteral("ERRO:  21"), 0, 0},   // a code without a text
        {".-0001ERRO: 123}", Prefixo + QStringLiteral("ERRO: 123"), 0, 0},   // above 98
        {".-0001ERRO: X7}", Prefixo + QStringLiteral("ERRO: X7"), 0, 0},     // no number before "}"
        {".-0001ERRO:  68}", QStringLiteral("<nada>"), 0, 1},                // paper end by its code
    };
    for (const Caso& c : casos) {
        // Both counters restart here because the expected values are per row, not running totals.
        poucoPapel = semPapel = 0;
        RelogioTeste().Avanca(60000);  // past the pause between two low-paper notices
        Impressora.Resposta("21", ".+0000}");
        Ecf.AbreGaveta();  // the last accepted sequence is "0000"
        Impressora.Resposta("21", c.Resposta);
        EXPECT_EQ(MensagemDe([&] { Ecf.AbreGaveta(); }), c.Erro) << c.Resposta.constData();
        EXPECT_EQ(poucoPapel, c.PoucoPapel) << c.Resposta.constData();
        EXPECT_EQ(semPapel, c.SemPapel) << c.Resposta.constData();
    }

    // Without a handler the paper end raises.
    Ecf.SetOnErrorSemPapel(nullptr);
    // No new reply is set, so "21" still answers with the last row's "ERRO:  68". A row added
    // after that one would change what this line checks.
    EXPECT_EQ(MensagemDe([&] { Ecf.AbreGaveta(); }), "FIM DE PAPEL");
}

TEST_F(ImpressoraQuattro, AtivacaoSemVersaoFalha)
{
    // The version query "5604" is refused outright first, and the printer's own error text comes
    // through. In the second half the query is accepted but its version field is blank, which
    // gives the driver's own message instead. Both ways the driver must stay inactive, and the
    // first failure must not block a second attempt.
    Impressora.Resposta("5604", ".-0001ERRO:  77}");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), Prefixo + QStringLiteral("Comando não-definido"));
    EXPECT_FALSE(Ecf.Ativo());
    Impressora.Resposta("5604", ".+04     }");
    EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), "Erro inicializando a impressora Quattro");
    EXPECT_FALSE(Ecf.Ativo());
}

TEST_F(ImpressoraQuattro, TextosDosComandos)
{
    Ativa();
    TZIVoECFQuattro& d = Driver();
    struct Caso {
        const char* Nome;
        std::function<void()> Acao;
        QList<QByteArray> Comandos;
    };
    const QByteArray b10(10, ' ');
    // Amounts travel as zero-filled cents: 5 off the subtotal ends in 000000000500, and 10.125
    // goes out as 1012, not 1013. Observation lines are cut at 40 characters and blank-filled,
    // each led by "0", so 45 times "x" becomes a full line plus one of 5 with 35 blanks. The clock
    // command is time then date: 08:05:09 on 16/03/2024 gives 080509160324. An empty list means
    // that nothing but polls may be sent.
    const Caso casos[] = {
        {"desconto no subtotal", [&] { d.SubtotalizaCupom(-5, ""); }, {"03" + b10 + "000000000500"}},
        {"acréscimo no subtotal", [&] { d.SubtotalizaCupom(5, ""); }, {"11  0000" "00000000500"}},
        {"subtotal sem valor", [&] { d.SubtotalizaCupom(0, ""); }, {}},
        {"12 linhas", [&] { d.PulaLinhas(12); }, {"0899"}},
        {"linhas entre cupons", [&] { d.PulaLinhas(0); }, {"0897"}},
        {"fecha sem observação", [&] { d.FechaCupom("", 0); }, {"12" "0" + QByteArray(40, ' ')}},
        {"fecha com observação",
         [&] { d.FechaCupom(QByteArray(45, 'x') + "\nfim", 0); },
         {"12" "0" + QByteArray(40, 'x') + "0" + QByteArray(5, 'x') + QByteArray(35, ' ') + "0fim" +
          QByteArray(37, ' ')}},
        {"cancela item", [&] { d.CancelaItemVendido(3); }, {"04003"}},
        {"pagamento", [&] { d.EfetuaPagamento("01", 10.125, "obs", false, 0); }, {"1001000000001012{obs"}},
        {"item não fiscal", [&] { d.RegistraItemNaoFiscal("11", 10.5, "x"); }, {"0711000000001050"}},
        {"horário de verão", [&] { d.MudaHorarioVerao(true); }, {"36S"}},
        {"arredondamento", [&] { d.MudaArredondamento(false); }, {"5701N"}},
        {"redução Z com hora",
         [&] { d.ReducaoZ(QDateTime(QDate(2024, 3, 16), QTime(8, 5, 9))); },
         {"14N", "35080509160324"}},
        {"memória fiscal por reduções", [&] { d.LeituraMemoriaFiscal(3, 12, false); }, {"1500030012"}},
        {"vinculado", [&] { d.AbreCupomVinculado("77", "02", "", 0); }, {"1900007702"}},
        {"linha de relatório", [&] { d.LinhaRelatorioGerencial("abc", 0); }, {"080abc" + QByteArray(37, ' ')}},
    };
    // All rows share one activated driver and run in table order, so a row that changes the
    // driver's state can affect those after it.
    for (const Caso& c : casos)
        EXPECT_EQ(SemPolls(Enviados(c.Acao)), c.Comandos) << c.Nome;

    // The clock command after a Z fails quietly.
    Impressora.Resposta("35", ".-0001ERRO:  71}");
    EXPECT_EQ(MensagemDe([&] { d.ReducaoZ(QDateTime(QDate(2024, 3, 16), QTime(8, 5, 9))); }), "<nada>");
}

TEST_F(ImpressoraQuattro, VendaDeItem)
{
    Ativa();
    TZIVoECFQuattro& d = Driver();
    // The code fills 13 characters. Quantity and price are sent in thousandths, so 1.5 becomes
    // 0001500 in 7 digits and 2.499 becomes 000002499 in 9. The description is followed directly
    // by the unit, blank-filled to 23 characters, and the rate comes last.
    const QByteArray item = "01" "123          " "0001500" "000002499" + QByteArray(12, ' ') + "~" +
                            "Arroz UN" + QByteArray(15, ' ') + "T01";
    Impressora.Resposta("5610", ".+10N}");
    // The discount is a separate command after the item, and the driver asks "5610" between the
    // two. Without rounding, 1.5 x 2.499 = 3.7485 and 10 % of it comes to 37 cents.
    EXPECT_EQ(Enviados([&] { d.VendeItem("123", "Arroz", "T01", 1.5, 2.499, 10, "UN", "%", "D", 0); }),
              (QList<QByteArray>{item, "5610", "02" + QByteArray(10, ' ') + "000000000037"}));

    // Rounding: the total 3.7485 becomes 3.75 first.
    d.MudaArredondamento(true);
    // The printer's answer has to change together with the setting, since "5610" is asked again
    // for this sale. From 3.75 the discount is 0.375, sent as 38 cents; the item command itself is
    // unchanged.
    Impressora.Resposta("5610", ".+10S}");
    EXPECT_EQ(Enviados([&] { d.VendeItem("123", "Arroz", "T01", 1.5, 2.499, 10, "UN", "%", "D", 0); }),
              (QList<QByteArray>{item, "5610", "02" + QByteArray(10, ' ') + "000000000038"}));

    // The quantity field has 7 digits in thousandths, so 9999.999 is the most it can hold; 10000
    // would need 8.
    EXPECT_EQ(MensagemDe([&] { d.VendeItem("1", "x", "T01", 10000, 1, 0, "", "%", "D", 0); }),
              "Quantidade deve ser inferior a 9999.");
    EXPECT_EQ(MensagemDe([&] { d.VendeItem("1", "x", "T01", 1, 1, 1, "", "$", "A", 0); }),
              QStringLiteral("ECF Quattro não permite Acréscimo por Item"));
    // The price is scaled to thousandths before the length check, which is why the message shows
    // 10000000000 for a price of 10000000.
    EXPECT_EQ(MensagemDe([&] { d.VendeItem("1", "x", "T01", 1, 10000000, 0, "", "$", "D", 0); }),
              QStringLiteral("Valor excede o tamanho do campo (9 dígitos): 10000000000"));
}

TEST_F(ImpressoraQuattro, EstadoPeloStatus)
{
    Ativa();
    struct Caso {
        QByteArray Status, R5608, R5606, R5605;
        TZIVoECFEstado Estado;
    };
    // The rows follow the order of decision. Characters 18 and 124 of the status settle the first
    // three; with both blank, "5608" can tell payment, then "5606" a sale or a report, then "5605"
    // a report, and only when none of them speaks is the printer free. The last row needs a free
    // state just before it, because it proves that the "S" in "5608" is ignored and the earlier
    // state kept.
    const Caso casos[] = {
        {Status('F', 'N'), "", "", "", estRequerZ},
        {Status(' ', 'N'), "", "", "", estRequerX},
        {Status('S', ' '), "", "", "", estBloqueada},
        {Status(' ', ' '), ".+08 S}", "", "", estPagamento},
        {Status(' ', ' '), ".+08NN}", ".+06SS}", "", estVenda},
        {Status(' ', ' '), ".+08NN}", ".+06SNS}", "", estRelatorio},
        {Status(' ', ' '), ".+08NN}", ".+06N}", ".+05S}", estRelatorio},
        {Status(' ', ' '), ".+08NN}", ".+06N}", ".+05N}", estLivre},
        {".+0007 sem data}", ".+08 S}", "", "", estLivre},  // no "!": the state stays
    };
    for (const Caso& c : casos) {
        Impressora.Resposta("28", c.Status);
        // Replies outlive a row, so an empty column is filled with a neutral answer; otherwise an
        // "S" from one row would leak into the next.
        Impressora.Resposta("5608", c.R5608.isEmpty() ? ".+08NN}" : c.R5608);
        Impressora.Resposta("5606", c.R5606.isEmpty() ? ".+06N}" : c.R5606);
        Impressora.Resposta("5605", c.R5605.isEmpty() ? ".+05N}" : c.R5605);
        EXPECT_EQ(Driver().Estado(), c.Estado) << c.Status.constData();
    }
    // The reply without "!" is still in place here, so there is no date to read.
    EXPECT_FALSE(Driver().DataHora().isValid());

    Impressora.Resposta("28", Status(' ', ' ', 'S'));
    Driver().SubtotalizaCupom(0, "");
    // "5608" still holds the " S" of the last table row. It counts now because the status reply
    // carries its date mark again.
    EXPECT_EQ(Driver().Estado(), estPagamento);
    // The mark "!1503241030" is read as day, month, two-digit year, hour and minute, with seconds
    // left at zero.
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    EXPECT_TRUE(Driver().HorarioVerao());
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 12.34);
    Impressora.Resposta("5608", ".+08 S}");
    // The expected value is a difference: the subtotal 12.34 minus the 2.34 held at 100-111 gives
    // 10.00.
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 10.00);
}

TEST_F(ImpressoraQuattro, LeituraSerial)
{
    Ativa();
    Impressora.Resposta("13|", ".+0001linha 1}");
    // The first "++" brings one more line and the next meets the standing ".]}", which ends the
    // reading. Of each reply only the text between the six leading characters and "}" reaches the
    // list.
    Impressora.RespostaUmaVez("++", ".+0002linha 2}");
    Impressora.Resposta("++", ".]}");
    QStringList linhas;
    EXPECT_EQ(Enviados([&] { Driver().LeituraXSerial(linhas); }), (QList<QByteArray>{"13|", "++", "++"}));
    EXPECT_EQ(linhas, (QStringList{"linha 1", "linha 2"}));

    // A failing continuation ends the reading with "41".
    Impressora.Resposta("++", ".-0001ERRO:  77}");
    EXPECT_EQ(Enviados([&] { Driver().LeituraXSerial(linhas); }), (QList<QByteArray>{"13|", "++", "41"}));
    // The list held two lines before this call, so the result also shows that it is emptied first.
    // The line read before the failure is kept.
    EXPECT_EQ(linhas, QStringList{"linha 1"});
}

TEST_F(ImpressoraQuattro, ChequePorBanco)
{
    Ativa();
    EXPECT_EQ(Driver().ModelosCheque().size(), 63);
    // A built-in layout is 17 digits: 3 for the bank and seven two-digit values. The conversion to
    // a number catches a stray character, which the length alone would let through.
    for (const QString& linha : TZIVoECFQuattro::ModelosChequePadrao())
        EXPECT_TRUE(linha.size() == 17 && linha.toLongLong() > 0) << linha.toStdString();

    // Each of the two observation commands takes 60 characters, so the a's fill "5905", the b's
    // fill "5906" and the ten c's are dropped.
    const QString obs = QString(60, u'a') + QString(60, u'b') + QString(10, u'c');
    const QDateTime data(QDate(2024, 3, 15), QTime(0, 0));
    // The layout command "5909" goes last, after all the texts. Bank "1" is filled up to "001",
    // and 123.45 is sent as 12345 cents in 12 digits.
    EXPECT_EQ(SemPolls(Enviados([&] { Ecf.ImprimeCheque("1", 123.45, "Fulano", "Lages", data, obs); })),
              (QList<QByteArray>{"5901Fulano", "5902Lages", "5903150324", "5904000000012345",
                                 "5905" + QByteArray(60, 'a'), "5906" + QByteArray(60, 'b'), "5907Real", "5908Reais",
                                 "5909001S08080607071005"}));

    struct Caso {
        QString Banco;
        QByteArray Comando;
    };
    // A numeric bank without a layout, 999, is sent with nothing after the "S", while text that is
    // not a number falls back to bank 001 and its layout.
    for (const Caso& c : {Caso{"001", "5909001S08080607071005"}, Caso{"356", "5909356S08110506061005"},
                          Caso{"999", "5909999S"}, Caso{"abc", "5909001S08080607071005"}})
        EXPECT_EQ(SemPolls(Enviados([&] { Driver().ImprimeCheque(c.Banco, 1, "", "", data, ""); })).last(), c.Comando)
            << c.Banco.toStdString();

    // A layout file: its lines replace the table; a missing one raises once and is forgotten.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("bancos.txt");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("001-08-08-06-07-07-10-05\r\n356-01-02\r\n");
    // QFile buffers its writes, so the file must be closed before the driver opens it by name.
    f.close();
    Driver().SetArqFormato_ChequeTXT(arquivo);
    EXPECT_EQ(Driver().AchaModeloBanco(" 1"), "08080607071005");
    // Hyphens are removed and the line's length is not enforced, so a short line yields just its
    // "0102". Bank 237 is in the built-in table but not in the file, hence the empty result after
    // this.
    EXPECT_EQ(Driver().AchaModeloBanco("356"), "0102");
    EXPECT_EQ(Driver().AchaModeloBanco("237"), "");
    EXPECT_EQ(MensagemDe([&] { Driver().SetArqFormato_ChequeTXT(dir.filePath("falta.txt")); }),
              QStringLiteral("Arquivo ") + dir.filePath("falta.txt") +
                  QStringLiteral(" não encontrado. Valores padrões serão utilizados."));
    EXPECT_EQ(Driver().ArqFormato_ChequeTXT(), "");
    Driver().SetArqFormato_ChequeTXT("");
    // With no file named, the built-in table is back in use: the same bank gave an empty layout
    // while the file was loaded.
    EXPECT_EQ(Driver().AchaModeloBanco("237"), "09090706071005");

    EXPECT_TRUE(Driver().ChequePronto());
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaImpressaoCheque(); }),
              QStringLiteral("Impressora Quattro não possui comando para cancelar a impressão de cheques. \r\n"
                             "Por favor desligue e ligue a impressora ou insira um documento."));
}

TEST_F(ImpressoraQuattro, TabelasECadastro)
{
    Ativa();
    TZIVoECFQuattro& d = Driver();
    // Rates: records of 16 characters from 293 (49-112), 294 (8-119) and 295 (8-71); the
    // payment methods follow in 295 (72-116) and 296 (8-112).
    QByteArray r293 = Em(".+T", 49, "T01xxxxx1800xxxxS02xxxxx0500xxxxT00xxxxx0700xxxxX03xxxxx0700xxxx");
    // Payment methods are 15 characters each, so 72-116 holds three and "296" starts with the
    // fourth. The third is blank and gets skipped, yet still counts: "Cheque" has index 04. A
    // leading "$" marks a method that permits linked receipts and stays in its description.
    QByteArray r295 = Em(Em(".+T", 8, "T15xxxxx0250xxxx"), 72, "Dinheiro       $Cartao        ");
    Impressora.Resposta("293", r293 + '}');
    Impressora.Resposta("294", Em(".+T", 119, " ") + '}');
    Impressora.Resposta("295", r295.leftJustified(116, ' ') + '}');
    Impressora.Resposta("296", Em(".+T", 8, "Cheque         ").leftJustified(112, ' ') + '}');
    d.CarregaAliquotas();
    QStringList aliquotas;
    for (TZIVoECFAliquota* a : *d.Aliquotas())
        aliquotas << a->Indice() + u' ' + QString::number(a->Aliquota(), 'f', 2) + u' ' + a->Tipo();
    EXPECT_EQ(aliquotas, (QStringList{"T01 18.00 T", "S02 5.00 S", "T15 2.50 T"}));
    QString tipo = QStringLiteral("s02");
    tipo = tipo.toUpper();
    EXPECT_EQ(d.AchaICMSAliquota(tipo), d.Aliquotas()->Objects(1));

    d.CarregaFormasPagamento();
    QStringList formas;
    for (TZIVoECFFormaPagamento* f : *d.FormasPagamento())
        formas << f->Indice() + u' ' + f->Descricao() + (f->PermiteVinculado() ? "*" : "");
    EXPECT_EQ(formas, (QStringList{"01 Dinheiro", "02 $Cartao*", "04 Cheque"}));

    // Programming a method reloads the table from the printer.
    QByteArray vale = "Vale";
    // The name is sent in the same 15 characters as the table uses, with "$" in front because
    // linking is asked for. The index "07" does not appear in the command.
    EXPECT_EQ(Enviados([&] { d.ProgramaFormaPagamento(vale, true, "07"); }),
              (QList<QByteArray>{"37$Vale          ", "295", "296"}));

    // The rate's position: the first free one when none is given.
    EXPECT_EQ(Enviados([&] { d.ProgramaAliquota(12, u'T', ""); }), (QList<QByteArray>{"293", "294", "295", "33T031200"}));

    // CNPJ at 8-29 and 61-82, IE at 30-50 and 83-103; a record of dashes ends the search.
    QByteArray a = Em(Em(Em(Em(".+T", 8, "11.111.111/0001-11"), 30, "123"), 61, QByteArray(22, '-')), 83, "456");
    a = a.leftJustified(103, ' ') + '}';
    Impressora.Resposta("29A", a);
    Impressora.Resposta("29B", Em(".+T", 30, QByteArray(21, '-')).leftJustified(103, ' ') + '}');
    EXPECT_EQ(Enviados([&] { EXPECT_EQ(d.CNPJ(), "11.111.111/0001-11"); }), QList<QByteArray>{"29A"});
    EXPECT_EQ(Enviados([&] { EXPECT_EQ(d.IE(), "456"); }), (QList<QByteArray>{"29A", "29B"}));
}

TEST_F(ImpressoraQuattro, CancelamentoNoPagamentoPagaEFechaAntes)
{
    Ativa();
    Impressora.Resposta("28", Status(' ', ' '));
    Impressora.Resposta("5608", ".+08 S}");
    // Refuses only the first "05", so that the attempt after paying and closing can succeed.
    Impressora.RespostaUmaVez("05", ".-0001ERRO:  60}");
    Impressora.Resposta("5606", ".+06SS}");
    // After the refusal the driver reads the state, finds a payment under way, pays 12.34 (the
    // subtotal in the status) with method 01, closes with "12" and repeats "05". "5606" keeps
    // answering "SS", the reply that stands for a sale in EstadoPeloStatus, and one more closing
    // is expected.
    EXPECT_EQ(SemPolls(Enviados([&] { Driver().CancelaCupom(0); })),
              (QList<QByteArray>{"05", "28", "5608", "28", "1001000000001234", "12", "05", "5605", "5606", "12"}));

    // Out of the payment state the refusal is raised.
    Impressora.Resposta("5608", ".+08NN}");
    Impressora.Resposta("5606", ".+06N}");
    Impressora.RespostaUmaVez("05", ".-0001ERRO:  60}");
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaCupom(0); }), Prefixo + QStringLiteral("Não pode executar cancelamento."));
}

}  // namespace
