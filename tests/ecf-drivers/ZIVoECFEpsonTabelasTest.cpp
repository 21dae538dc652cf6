// The Epson driver's tables, readers and Z data against the fake printer, and the named
// reply values.

#include "Ambiente.h"
#include "EpsonTeste.h"
#include "ErroTeste.h"
#include "InformacoesECF.h"

namespace {

using TResposta = TEpsonFalsa::TResposta;

// Test base for the table and reader cases. Replies are scripted under a key of command, slash,
// extension and parameters, and a later reply for the same key replaces the earlier one; the
// helpers below depend on that replacement.
class EpsonTabelas : public ImpressoraEpson {
protected:
    // Describes a printer whose payment slots are used only at the given numbers. The count reply
    // is the size of the list, so {1, 2, 5} answers 3. Unused slots return 090C, which the load
    // takes as an empty slot and not as a failure.
    void Formas(std::initializer_list<int> Usadas)
    {
        Impressora.Responde("0901/0000", {QByteArray::number(int(Usadas.size()))});
        // All twenty slots are emptied first, so that forms scripted by an earlier call do not
        // linger. The used ones must come afterwards, or this loop would overwrite them.
        for (int s = 1; s <= 20; ++s)
            Impressora.Erro("050D/0000|" + QByteArray::number(s), "090C");
        for (int s : Usadas)
            Impressora.Responde("050D/0000|" + QByteArray::number(s), {"FORMA " + QByteArray::number(s), "S"});
    }
    // Keeps the order of the list, so a comparison checks the sequence of the rows as well as
    // their indices.
    QStringList Indices(TZIVoECFFormasPagamento* Lista)
    {
        QStringList r;
        for (TZIVoECFFormaPagamento* f : *Lista)
            r << f->Indice();
        return r;
    }
};

TEST_F(EpsonTabelas, Aliquotas)
{
    Ativa();
    // The reply is read in groups of three: index, rate in hundredths and total in cents. 1800
    // becomes 18.0 and 12345 becomes 123.45. The last T03 has no rate or total behind it and must
    // not add a row.
    Impressora.Responde("0542/0000", {"T01", "1800", "12345", "S02", "500", "100", "T03"});
    Driver().CarregaAliquotas();
    TZIVoECFAliquotas* a = Driver().Aliquotas();
    // An assertion, because the accesses below need two rows to exist.
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Objects(0)->Indice(), "T01");
    EXPECT_EQ(a->Objects(0)->Aliquota(), 18.0);
    EXPECT_EQ(a->Objects(0)->Total(), 123.45);
    EXPECT_EQ(a->Objects(1)->Tipo(), u'S');

    struct Caso {
        const char* Dado;
        const char* Enviado;
        bool Linha;
    };
    // The lookup accepts an index or a rate: "18" finds the row holding 18.0 and turns into its
    // index, T01. "SF" and "F1" are reduced to the printer's own codes and have no row, so the
    // result is null although the text is usable.
    for (const Caso& k : {Caso{"SF", "FS", false}, Caso{"F1", "F", false}, Caso{"T01", "T01", true},
                          Caso{"s02", "S02", true}, Caso{"18", "T01", true}}) {
        // Has to be a variable, since the lookup rewrites it in place with the text that is to be
        // sent.
        QString t = QString::fromLatin1(k.Dado);
        TZIVoECFAliquota* r = Driver().AchaICMSAliquota(t);
        EXPECT_EQ(t, QLatin1String(k.Enviado)) << k.Dado;
        EXPECT_EQ(r != nullptr, k.Linha) << k.Dado;
    }

    Impressora.LimpaRecebido();
    Driver().ProgramaAliquota(18.5, u's', QStringLiteral("3"));
    // 18.5 goes out in hundredths as 1850, and the lower-case type s as extension 0001. The
    // requested position 3 is not sent. The table is then read again to pick up the new row.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"0540/0001|1850", "0542/0000"}));

    // A failed load leaves no table: the next use loads it again.
    Impressora.Erro("0542/0000", "0101");
    EXPECT_NE(MensagemDe([&] { Driver().CarregaAliquotas(); }), "<nada>");
    Impressora.Responde("0542/0000", {"T01", "1800", "0"});
    Impressora.LimpaRecebido();
    EXPECT_EQ(Driver().Aliquotas()->Count(), 1);
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"0542/0000"});
}

TEST_F(EpsonTabelas, FormasDePagamento)
{
    Ativa();
    Formas({1, 2, 5});
    Impressora.Responde("0901/0000", {"3"});
    Driver().CarregaFormasPagamento();
    // Slots 3 and 4 are empty, so the third form turns up only at slot 5 and reading stops there:
    // one count query and five slots. The count is a number of used forms, not the last slot
    // number.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"0901/0000", "050D/0000|1", "050D/0000|2", "050D/0000|3",
                                                        "050D/0000|4", "050D/0000|5"}));
    EXPECT_EQ(Indices(Driver().FormasPagamento()), (QStringList{"1", "2", "5"}));
    // Comes from the second field of the slot reply, which Formas always sets to S.
    EXPECT_TRUE(Driver().FormasPagamento()->Objects(0)->PermiteVinculado());

    // Without a count, or with one the printer never reaches, at most the 20 slots are read.
    for (const QByteArray& contagem : {QByteArray("erro"), QByteArray("30")}) {
        // Empties every slot and scripts a count of 0, which is then replaced by the case's own
        // count. It has to run before that replacement.
        Formas({});
        if (contagem == "erro")
            Impressora.Erro("0901/0000", "0101");
        else
            Impressora.Responde("0901/0000", {contagem});
        Impressora.LimpaRecebido();
        Driver().CarregaFormasPagamento();
        // One count query plus twenty slots. With 30 announced and none found, the slot limit is
        // what ends the loop.
        EXPECT_EQ(Impressora.Comandos().size(), 21) << contagem.data();
        EXPECT_EQ(Impressora.Comandos().last(), "050D/0000|20");
    }

    // Unlike 090C, this return code does not mean an empty slot, so the load must raise.
    Impressora.Erro("050D/0000|1", "0101");
    EXPECT_NE(MensagemDe([&] { Driver().CarregaFormasPagamento(); }), "<nada>");

    // Also replaces the failing reply of slot 1 left by the step above.
    Formas({1, 2});
    // The total is the second field, in cents: 1050 gives 10.5. Text that is no number, as in slot
    // 2, counts as zero instead of raising.
    Impressora.Responde("0902/0000|1", {"", "1050"});
    Impressora.Responde("0902/0000|2", {"", "x"});
    Driver().LerTotaisFormaPagamento();
    EXPECT_EQ(Driver().FormasPagamento()->Objects(0)->Total(), 10.5);
    EXPECT_EQ(Driver().FormasPagamento()->Objects(1)->Total(), 0.0);
}

TEST_F(EpsonTabelas, ProgramaFormaDePagamento)
{
    Ativa();
    Formas({1, 2, 3, 4});
    Driver().CarregaFormasPagamento();
    struct Caso {
        const char* Posicao;
        bool Vinculado;
        const char* Comando;
    };
    // The rows build on each other, as the table is not reloaded between them. Position 0 takes
    // the first free slot, 5; 7 is free and used as asked; 25 lies beyond the 20 slots, so the
    // first free one is taken again, now 6. A linked form is sent with extension 0001, and the
    // 17-character description is cut to 15.
    for (const Caso& k : {Caso{"0", false, "050C/0000|5|CARTAO DE CREDI"}, Caso{"7", true, "050C/0001|7|CARTAO DE CREDI"},
                          Caso{"25", false, "050C/0000|6|CARTAO DE CREDI"}}) {
        QByteArray d = "CARTAO DE CREDITO";
        Impressora.LimpaRecebido();
        Driver().ProgramaFormaPagamento(d, k.Vinculado, QString::fromLatin1(k.Posicao));
        // A single command: the new form is added to the table in memory, whereas programming a
        // rate reads its table again.
        EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{k.Comando}) << k.Posicao;
    }
    // New forms are appended in the order they were programmed, so 7 stands before 6. Code that
    // needs slot order has to sort by index.
    EXPECT_EQ(Indices(Driver().FormasPagamento()), (QStringList{"1", "2", "3", "4", "5", "7", "6"}));

    // With all twenty slots taken, a request without a position finds no free one and must end in
    // the message.
    Formas({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    Driver().CarregaFormasPagamento();
    QByteArray d = "PIX";
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaFormaPagamento(d, false, QString()); }),
              QString::fromUtf8("Não há espaço para programar novas Formas de Pagamento"));
}

TEST_F(EpsonTabelas, ComprovantesNaoFiscaisERelatorios)
{
    Ativa();
    // The fields are description, total in cents and counter, so 1000 becomes 10.0. Slot 4 has
    // three fields too and is kept, with its unreadable counter as 0. Return code 0701 marks slot
    // 3 as empty.
    Impressora.Responde("0902/0001|1", {"FUNDO DE TROCO", "1000", "3"});
    Impressora.Responde("0902/0001|2", {"SANGRIA", "250"});  // two fields: not a kind
    Impressora.Erro("0902/0001|3", "0701");
    Impressora.Responde("0902/0001|4", {"RECEBIMENTO", "x", "y"});
    Driver().CarregaComprovantesNaoFiscais();
    TZIVoECFComprovantesNaoFiscais* c = Driver().ComprovantesNaoFiscais();
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->Objects(0)->Total(), 10.0);
    EXPECT_EQ(c->Objects(0)->Contador(), 3);
    // The index is the slot number in the printer, not the position in the list: the second row
    // came from slot 4.
    EXPECT_EQ(c->Objects(1)->Indice(), "4");
    EXPECT_EQ(c->Objects(1)->Contador(), 0);
    // No row bears this name. The search ignores the outer blanks and resolves it to FUNDO DE
    // TROCO in slot 1.
    TZIVoECFComprovanteNaoFiscal* achado = Driver().AchaCNFDescricao(QStringLiteral(" suprimento "), true, true);
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->Indice(), "1");

    // Slot 1 has already been read when slot 2 fails. The partial table must not survive, which
    // the next access shows by reading everything again.
    Impressora.Erro("0902/0001|2", "0101");
    EXPECT_NE(MensagemDe([&] { Driver().CarregaComprovantesNaoFiscais(); }), "<nada>");
    Impressora.Responde("0902/0001|2", {"SANGRIA", "250"});
    Impressora.LimpaRecebido();
    EXPECT_EQ(Driver().ComprovantesNaoFiscais()->Count(), 2);
    // One command per slot and no count query, unlike payment forms.
    EXPECT_EQ(Impressora.Comandos().size(), 20);

    Impressora.Responde("0901/0002", {"1"});
    Impressora.Responde("0902/0002|1", {"TEF", "3"});
    QByteArray d = "  Relatorio de fechamento ";
    Impressora.LimpaRecebido();
    Driver().ProgramaRelatorioGerencial(d, QStringLiteral("2"));
    // The caller's description is changed in place: outer blanks go first, then the text is cut to
    // 15 characters. Cutting before trimming would lose two more letters.
    EXPECT_EQ(d, "Relatorio de fe");
    EXPECT_TRUE(Impressora.Comandos().contains("0570/0000|Relatorio de fe"));
    // Compared without regard to case with the TEF already in slot 1, while the message repeats
    // the caller's spelling.
    QByteArray tef = "tef";
    EXPECT_EQ(MensagemDe([&] { Driver().ProgramaRelatorioGerencial(tef, QString()); }),
              QString::fromUtf8("Relatório Gerencial (tef) já existe."));
    EXPECT_EQ(Driver().RelatoriosGerenciais()->Objects(0)->Contador(), 3);
}

// ---- readers

TEST_F(EpsonTabelas, ContadoresEmCache)
{
    Ativa();
    // Counters are picked by position: the first field is NumCupom, the second NumCRZ, the third
    // NumCRO, the eighth NumCCF and the twelfth NumNCN. They stay text, so leading zeros are kept.
    Impressora.Responde("0907/0000", {"000123", "0042", "0002", "7", "8", "9", "10", "000099", "12", "13", "x", "15"});
    Impressora.Responde("0542/0000", {"T01", "1800", "0"});
    EXPECT_EQ(Driver().NumCupom(), "000123");
    EXPECT_EQ(Driver().NumCCF(), "000099");
    EXPECT_EQ(Driver().NumCRZ(), "0042");
    EXPECT_EQ(Driver().NumNCN(), "15");
    // Four getters share one query, as the reply is kept after the first.
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"0907/0000"});
    // Programming a rate discards the kept counters, so the next getter has to ask again. The
    // scripted 0542 reply above serves the table reload this call makes.
    Driver().ProgramaAliquota(18, u'T', QString());
    Impressora.LimpaRecebido();
    EXPECT_EQ(Driver().NumCRO(), "0002");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"0907/0000"});

    QList<QByteArray> totais;
    // Field i holds i units and one cent, so a total shows which field it was read from: field 14
    // is 1401 cents, or 14.01.
    for (int i = 0; i <= 20; ++i)
        totais << QByteArray::number(100 * i + 1);
    Impressora.Responde("0906/0000", totais);
    EXPECT_EQ(Driver().GrandeTotal(), 0.01);
    EXPECT_EQ(Driver().TotalTroco(), 14.01);
    EXPECT_EQ(Driver().TotalNaoTributadoISSQN(), 20.01);

    // Two pairs of date (day, month, year) and time come first: the current movement, then the
    // last Z reduction. The eighth field is the number of reductions left, returned as text.
    Impressora.Responde("080A/0000", {"15032024", "060000", "14032024", "235900", "000100", "", "", "1234"});
    EXPECT_EQ(Driver().DataMovimento(), QDateTime(QDate(2024, 3, 15), QTime(6, 0)));
    EXPECT_EQ(Driver().DataHoraUltimaReducaoZ(), QDateTime(QDate(2024, 3, 14), QTime(23, 59)));
    EXPECT_EQ(Driver().NumReducoesZRestantes(), "1234");

    Impressora.Responde("0502/0000", {"15032024", "101530"});
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
    // No calendar date fits these digits; the reader must raise instead of handing out an invalid
    // date.
    Impressora.Responde("0502/0000", {"99999999", "101530"});
    EXPECT_NE(MensagemDe([&] { Driver().DataHora(); }), "<nada>");
}

TEST_F(EpsonTabelas, IdentificacaoESerie)
{
    Ativa();
    // NumECF is the ninth field and keeps its leading blank; NumLoja, the tenth, and the other
    // values checked here are trimmed.
    Impressora.Responde("0507/0000", {" LOJA ", "", "", "", "", " 12345678000190 ", " 1234 ", " 99 ", " 005",
                                      "  0001 ", "", " OPERADOR "});
    EXPECT_EQ(Driver().NumLoja(), "0001");
    EXPECT_EQ(Driver().NumECF(), " 005");
    EXPECT_EQ(Driver().CNPJ(), "12345678000190");
    EXPECT_EQ(Driver().IM(), "99");
    EXPECT_EQ(Driver().Cliche(), "LOJA");
    EXPECT_EQ(Driver().UsuarioAtual(), "OPERADOR");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"0507/0000"});

    EXPECT_EQ(Driver().NumSerie(), "EP0123456789");
    EXPECT_EQ(Driver().NumSerieMFD(), "MFD0001");
    EXPECT_EQ(Driver().NumVersao(), "01.00.03");
    EXPECT_EQ(Driver().DataHoraSB(), QDateTime(QDate(2010, 2, 1), QTime(0, 0)));
    // The earlier call succeeded, so this failure also shows that the serial number is asked for
    // again and not kept.
    Impressora.Responde("0402/0000", {"EP1", "MFD1", "", "TM-T81", ""});  // five fields
    EXPECT_NE(MensagemDe([&] { Driver().NumSerie(); }), "<nada>");

    struct Caso {
        QByteArray Campo;
        TZIVoECFTipoDocumento Tipo;
    };
    for (const Caso& k : {Caso{"29", docRG}, Caso{"14", docRG}, Caso{"4", docNenhum}, Caso{"1", docCF},
                          Caso{"28", docEstornoCCD}, Caso{"x", docNenhum}}) {
        // The reply changes in each pass, so the document type must be read afresh every time.
        // Codes outside the known ones, such as x, give docNenhum.
        Impressora.Responde("0908/0000", {k.Campo});
        EXPECT_EQ(Driver().TipoUltimoDocumento(), k.Tipo) << k.Campo.data();
    }
}

TEST_F(EpsonTabelas, DadosDaUltimaReducaoZ)
{
    Ativa();
    // Only 18% as T01 and 5% as S01 exist here; the rates in the Z data are matched against this
    // table.
    Impressora.Responde("0542/0000", {"T01", "1800", "0", "S01", "500", "0"});
    // The second field, 0042, is the reduction number the driver puts in its 090D queries, hence
    // the keys used below.
    Impressora.Responde("0907/0000", {"000123", "0042"});
    struct Caso {
        QByteArray Emissao, Hora;
        int Fiscal;
        QByteArray Situacao;
        QDate Dia;
    };
    // The movement starts on 15/03/2024 at 08:00. A Z issued that day at 07:00, in situation 0,
    // belongs to 14/03. The other rows keep the date of issue: another date, situation 2, or an
    // hour after the movement began.
    for (const Caso& k : {Caso{"15032024", "070000", 0xC000, "0", QDate(2024, 3, 14)},
                          Caso{"10032024", "070000", 0xC000, "0", QDate(2024, 3, 10)},
                          Caso{"15032024", "070000", 0xC000, "2", QDate(2024, 3, 15)},
                          Caso{"15032024", "090000", 0xC000, "0", QDate(2024, 3, 15)}}) {
        Impressora.Responde("080A/0000", {"15032024", "080000", "14032024", "235900", "000100"});
        TResposta estado;
        estado.StatusFiscal = k.Fiscal;
        estado.Campos = {k.Situacao};
        Impressora.Responde("0810/0000", estado);
        // Amounts are in cents: 100000 is 1000.0. After 25 fixed fields come pairs of rate and
        // amount, here 18% with 50.00 and 7% with 1.00.
        QList<QByteArray> z = {"42", "123", "2", "100000", "100", "200", "300", "0", "0", "0", "50", "0", "0", "25",
                               "0", "0", "10", "0", "0", "", "", "700", k.Emissao, k.Hora, "99999999",
                               "1800", "5000", "700", "100"};
        Impressora.Responde("090D/0000|0042", z);
        // The same layout with extension 0001: 25 fields to skip, then 5% with 20.00, which goes
        // to ISSQN.
        Impressora.Responde("090D/0001|0042", QList<QByteArray>(25, "0") + QList<QByteArray>{"500", "2000"});
        // Counters and tables are kept between calls, so without this a row could be answered with
        // values of the one before.
        Driver().LimparCache(true);
        Driver().SetAtivo(true);
        Impressora.LimpaRecebido();
        const QString texto = Driver().DadosUltimaReducaoZ();
        EXPECT_FALSE(texto.isEmpty());
        EXPECT_TRUE(Impressora.Comandos().contains("090D/0000|0042"));
        TZIVoECFDadosRZ& d = *Driver().DadosReducaoZClass();
        EXPECT_EQ(d.DataDoMovimento(), k.Dia) << k.Emissao.data() << " " << k.Hora.data() << " " << k.Situacao.data();
        EXPECT_EQ(d.CRZ, 42);
        EXPECT_EQ(d.COO, 123);
        EXPECT_EQ(d.ValorVendaBruta, 1000.0);
        EXPECT_EQ(d.CancelamentoICMS, 0.5);
        EXPECT_EQ(d.TotalOperacaoNaoFiscal, 7.0);
        EXPECT_EQ(d.ValorGrandeTotal, 999999.99);
        ASSERT_EQ(d.ICMS()->Count(), 1);  // the 7% pair is not in the table
        EXPECT_EQ(d.ICMS()->Objects(0)->Total(), 50.0);
        ASSERT_EQ(d.ISSQN()->Count(), 1);
        EXPECT_EQ(d.ISSQN()->Objects(0)->Total(), 20.0);
    }
}

TEST(EpsonInformacoes, ValoresNomeados)
{
    QStringList linhas;
    // Works on the caller's list by reference, so the rows added below appear in linhas.
    TZIVoInformacoes info(linhas);
    info.AddField(QStringLiteral("SubTotal"), QStringLiteral("12,50"));
    info.AddField(QStringLiteral("NumUltItem"), QStringLiteral("3"));
    // Names match without regard to case: this replaces the first row where it stands, including
    // the spelling of its name.
    info.AddField(QStringLiteral("subtotal"), QStringLiteral("1.234,56"));
    EXPECT_EQ(linhas, (QStringList{"subtotal=1.234,56", "NumUltItem=3"}));
    // The dot separates thousands and the comma decimals, so the text reads as 1234.56.
    EXPECT_EQ(info.AsFloat(QStringLiteral("SUBTOTAL")), 1234.56);
    EXPECT_EQ(info.AsInteger(QStringLiteral("NumUltItem")), 3);
    // A missing name is a plain -1 here, but an error when its value is requested.
    EXPECT_EQ(info.FindFieldByName(QStringLiteral("Troco")), -1);
    EXPECT_EQ(MensagemDe([&] { info.AsString(QStringLiteral("Troco")); }), QString::fromUtf8("Campo não encontrado: Troco"));

    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/respostas.ini");
    info.SaveToFile(arquivo);
    // Every line ends in CR LF, the last one included, whatever the platform.
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), "subtotal=1.234,56\r\nNumUltItem=3\r\n");
    QStringList lidas;
    TZIVoInformacoes(lidas).LoadFromFile(arquivo);
    EXPECT_EQ(lidas, linhas);
    TesteAmbiente::Apaga(arquivo);
}

}  // namespace
