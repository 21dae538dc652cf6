// The Sweda STX driver's tables from the information registers, their totals and
// programming, the readers of counters, identification and totals, and the data of the
// last Z reduction.

#include "ErroTeste.h"
#include "SwedaSTXTeste.h"
#include "Textos.h"

namespace {

// Activates the driver on a simulated printer, fills the information registers with fixed-width
// text and checks the tables, totals and readers built from them. Amounts travel as cents without
// a separator, so this helper pads them to 13 digits: 50 becomes 0000000000050 and is read back as
// 0.5. A register already read may be cached until another command goes out, which is why "10" is
// sent before a changed register is read again. Item counts are asserted before the items are
// indexed, because a short table would make the index invalid.
QByteArray Centavos13(qint64 Valor) { return QByteArray::number(Valor).rightJustified(13, '0'); }

// D4 and E4 hold four digits a rate, in hundredths of a percent, for the T and S rates. D2 and E2
// hold the totals in the same order, so 1800 and 12345 meet as T01, 18 %, 123.45.
TEST_F(ImpressoraSwedaSTX, AliquotasESeusTotais)
{
    Ativa();
    Impressora.Registro("D4", "18001200");
    Impressora.Registro("E4", "0500");
    Impressora.Registro("D2", Centavos13(12345) + Centavos13(50));
    Impressora.Registro("E2", Centavos13(999));
    Ecf.LerTotaisAliquota();
    TZIVoECFAliquotas* a = Driver().Aliquotas();
    ASSERT_EQ(a->Count(), 3);
    struct Linha {
        int Seq;
        const char* Indice;
        double Aliquota;
        QChar Tipo;
        double Total;
    };
    // The S rates follow the T rates in one list, but their sequence starts again at 1, so the
    // sequence alone does not identify a rate.
    const Linha esperado[] = {{1, "T01", 18, u'T', 123.45}, {2, "T02", 12, u'T', 0.5}, {1, "S01", 5, u'S', 9.99}};
    for (int i = 0; i < 3; ++i) {
        const TZIVoECFAliquota* l = a->Objects(i);
        EXPECT_EQ(l->Sequencia(), esperado[i].Seq);
        EXPECT_EQ(l->Indice(), QLatin1String(esperado[i].Indice));
        EXPECT_DOUBLE_EQ(l->Aliquota(), esperado[i].Aliquota);
        EXPECT_EQ(l->Tipo(), esperado[i].Tipo);
        EXPECT_DOUBLE_EQ(l->Total(), esperado[i].Total);
    }
    // The index is accepted with or without its leading zero; both spellings must lead to the same
    // entry.
    for (const char* texto : {"T1", "T01"}) {
        QString aliquota = QString::fromLatin1(texto);
        const TZIVoECFAliquota* achada = Driver().AchaICMSAliquota(aliquota);
        ASSERT_NE(achada, nullptr) << texto;
        EXPECT_EQ(achada->Indice(), "T01") << texto;
    }
}

// H8 has one digit a kind, in the order F, I, N, FS, IS, NS, telling how many totalizers of it
// exist: 210111 gives F1 and F2, I1, no N, and one each of FS, IS and NS. An empty register gives
// the same table as 111000.
TEST_F(ImpressoraSwedaSTX, TotalizadoresNaoTributados)
{
    Ativa();
    struct Caso {
        QByteArray H8;
        QStringList Indices;
    };
    const Caso casos[] = {
        {"111000", {"F1", "I1", "N1"}},
        {"", {"F1", "I1", "N1"}},
        {"210111", {"F1", "F2", "I1", "FS1", "IS1", "NS1"}},
    };
    for (const Caso& c : casos) {
        Impressora.Registro("H8", c.H8);
        Driver().EnviaComando("10");  // empties the cache
        Driver().CarregaTotalizadoresNaoTributados();
        QStringList indices;
        // Index and type are joined into one string, such as F1T or FS1S, so that a single list
        // comparison checks both, along with the order.
        for (const TZIVoECFTotalizadorNaoTributado* t : *Driver().TotalizadoresNaoTributados())
            indices << t->Indice() + t->Tipo();
        QStringList esperado;
        // The expected type follows from the length of the index: three characters, as in FS1,
        // mean S, and two, as in F1, mean T.
        for (const QString& i : c.Indices)
            esperado << i + (i.size() == 3 ? u'S' : u'T');
        EXPECT_EQ(indices, esperado) << c.H8.constData();
    }

    // Day totals: F1 at 40, N1 at 79, I1 at 118 of D1; FS1 at 40 of E1.
    auto campos = [](std::initializer_list<qint64> Valores) {
        QByteArray r;
        for (qint64 v : Valores)
            r += Centavos13(v);
        return r;
    };
    // The table is reloaded with two F totalizers before the totals are set, so that the F total
    // has to add two fields.
    Impressora.Registro("H8", "211111");
    Driver().EnviaComando("10");
    Driver().CarregaTotalizadoresNaoTributados();
    // The two leading blanks do not count in the positions given above: 1000 is the fourth field,
    // at 3 x 13 + 1 = 40.
    Impressora.Registro("D1", "  " + campos({1, 2, 3, 1000, 1, 0, 250, 0, 0, 75, 0, 0}));
    Impressora.Registro("E1", campos({0, 0, 0, 300, 0, 0, 0, 0, 44, 0, 0, 0}));
    // Drops cached registers, so that the totals below come from the D1 and E1 just set.
    Driver().EnviaComando("10");
    // F1 and F2 are added: 1000 + 1 cents make 10.01.
    EXPECT_DOUBLE_EQ(Ecf.TotalSubstituicaoTributaria(), 10.01);
    EXPECT_DOUBLE_EQ(Ecf.TotalNaoTributado(), 2.5);
    EXPECT_DOUBLE_EQ(Ecf.TotalIsencao(), 0.75);
    EXPECT_DOUBLE_EQ(Ecf.TotalSubstituicaoTributariaISSQN(), 3);
    EXPECT_DOUBLE_EQ(Ecf.TotalIsencaoISSQN(), 0);  // IS1 does not exist
}

TEST_F(ImpressoraSwedaSTX, FormasRelatoriosEComprovantes)
{
    Ativa();
    // Each description takes 21 bytes. The byte E3 is the Windows-1252 code of the a with tilde
    // and must come out as that letter.
    Impressora.Registro("B4", QByteArray("Dinheiro").leftJustified(21) + QByteArray("Cart\xE3o").leftJustified(21) +
                                  QByteArray("Cheque").leftJustified(21));
    // One digit for each payment form, in order: 0 does not allow a linked receipt, 2 does. The
    // third form has no digit here and no total in B8.
    Impressora.Registro("B2", "02");
    Impressora.Registro("B8", Centavos13(1000) + Centavos13(2550));
    Ecf.LerTotaisFormaPagamento();
    TZIVoECFFormasPagamento* f = Driver().FormasPagamento();
    ASSERT_EQ(f->Count(), 3);
    EXPECT_EQ(f->Objects(1)->Indice(), "02");
    // The padding to 21 characters is kept in the description, unlike the report and receipt names
    // below, which are trimmed before comparing.
    EXPECT_EQ(f->Objects(1)->Descricao(), QStringLiteral("Cartão               "));
    EXPECT_FALSE(f->Objects(0)->PermiteVinculado());
    EXPECT_TRUE(f->Objects(1)->PermiteVinculado());
    EXPECT_FALSE(f->Objects(2)->PermiteVinculado());  // beyond B2
    EXPECT_DOUBLE_EQ(f->Objects(1)->Total(), 25.5);
    EXPECT_DOUBLE_EQ(f->Objects(2)->Total(), 0);

    // Names take 26 characters each, and F2 pairs them with four-digit counters: the second name
    // goes with 0007.
    Impressora.Registro("F1", Texto(26, {{1, "PADRAO"}}) + Texto(26, {{1, "CONFERENCIA DE MESA"}}));
    Impressora.Registro("F2", "00010007");
    Ecf.LerTotaisRelatoriosGerenciais();
    TZIVoECFRelatoriosGerenciais* rg = Driver().RelatoriosGerenciais();
    ASSERT_EQ(rg->Count(), 2);
    EXPECT_EQ(rg->Objects(1)->Indice(), "02");
    EXPECT_EQ(Trim(rg->Objects(1)->Descricao()), "CONFERENCIA DE MESA");
    EXPECT_EQ(rg->Objects(1)->Contador(), 7);

    // The first of the 20 characters is the sign of the receipt. It is not part of the
    // description, so "-SANGRIA" is read as SANGRIA. C2 gives the totals in cents and C8 the
    // four-digit counters, both in the order of the names.
    Impressora.Registro("C4", Texto(20, {{1, "+SUPRIMENTO"}}) + Texto(20, {{1, "-SANGRIA"}}));
    Impressora.Registro("C2", Centavos13(5000) + Centavos13(1234));
    Impressora.Registro("C8", "00020003");
    Ecf.LerTotaisComprovanteNaoFiscal();
    TZIVoECFComprovantesNaoFiscais* c = Driver().ComprovantesNaoFiscais();
    ASSERT_EQ(c->Count(), 2);
    EXPECT_EQ(c->Objects(1)->Indice(), "02");
    EXPECT_EQ(Trim(c->Objects(1)->Descricao()), "SANGRIA");
    EXPECT_DOUBLE_EQ(c->Objects(1)->Total(), 12.34);
    EXPECT_EQ(c->Objects(1)->Contador(), 3);
}

// Every action must send exactly one command. Rates go out with two integer digits, a decimal
// comma and an upper-case type, so 5 with a lower-case s becomes S05,00. The position given with
// that rate, 3, does not appear in the command. A payment form carries 2 when it allows a linked
// receipt and 0 when not, the digits read back from B2.
TEST_F(ImpressoraSwedaSTX, ProgramacaoDasTabelas)
{
    Ativa();
    struct Caso {
        std::function<void()> Acao;
        QByteArray Comando;
    };
    const Caso casos[] = {
        {[&] { Driver().ProgramaAliquota(18, u'T', QString()); }, "32|T18,00"},
        {[&] { Driver().ProgramaAliquota(5, u's', QStringLiteral("3")); }, "32|S05,00"},
        {[&] {
             QByteArray d("CARTAO");
             Driver().ProgramaFormaPagamento(d, true, QString());
         },
         "36|2|CARTAO"},
        {[&] {
             QByteArray d("VALE");
             Driver().ProgramaFormaPagamento(d, false, QString());
         },
         "36|0|VALE"},
        {[&] {
             QByteArray d("FECHAMENTO");
             Driver().ProgramaRelatorioGerencial(d, QString());
         },
         "42|FECHAMENTO"},
        {[&] {
             QByteArray d("SANGRIA");
             // The sign goes in front of the description with no separator, the layout in which C4
             // returns it.
             Driver().ProgramaComprovanteNaoFiscal(d, QStringLiteral("+"), QString());
         },
         "37|+SANGRIA"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Enviados(c.Acao), QList<QByteArray>{c.Comando});
}

TEST_F(ImpressoraSwedaSTX, Leitores)
{
    Ativa();
    // A4 packs its counters with no separators, in widths 4, 4, five times 6 and four times 4. All
    // values differ, so a reader that is off by one field returns a visibly wrong number: the
    // third six-digit field is the CCF, the fifth the receipt number, and the last four digits are
    // the CFC.
    Impressora.Registro("A4", "0002" "0093" "000011" "000022" "000033" "000044" "000123" "0005" "0006" "0007" "0008");
    // The V after the time marks daylight saving time; the blanks around the text must not disturb
    // the parsing.
    Impressora.Registro("I8", "  01/02/2026 03:04:05V ");
    // Two characters of operator, then the 21 of the MFD serial number.
    Impressora.Registro("I32", "OP" "MFD012345678901234567" "XX");
    Impressora.Registro("G64", Texto(62, {{3, "11.222.333/0001-44"}, {21, "123.456.789.012"}, {42, "IM-99"}}));
    // One register serves two readers: the moment of the last Z reduction comes first, the
    // movement date second.
    Impressora.Registro("A2", " 31/12/2025 23:59:58  01/01/2026 ");
    Impressora.Registro("A1", "000000000012345678              000000000500");
    Impressora.Registro("L1", Texto(64, {{26, "0000000001500"}, {52, "0000000002000"}}));
    Impressora.Registro("L2", " 0012");
    Impressora.Registro("J1", "  SB 1.000 05/06/2024 07:08:09 ");
    // The length is given explicitly because the text holds a zero byte, at which a plain C string
    // would end. The reader turns that byte into a blank.
    Impressora.Registro("H4", QByteArray("LOJA\0X", 6));

    EXPECT_EQ(Ecf.NumCRO(), "0002");
    EXPECT_EQ(Ecf.NumCRZ(), "0093");
    EXPECT_EQ(Ecf.NumGNF(), "000011");
    EXPECT_EQ(Ecf.NumCCF(), "000033");
    EXPECT_EQ(Ecf.NumCupom(), "000123");
    EXPECT_EQ(Ecf.NumCFC(), "0008");
    EXPECT_EQ(Ecf.NumLoja(), "00001");
    EXPECT_EQ(Ecf.NumECF(), "0001");
    EXPECT_EQ(Ecf.NumSerie(), "SW031300000000000123");
    EXPECT_EQ(Ecf.NumVersao(), "01.00.05");
    EXPECT_EQ(Ecf.SubModeloECF(), "ST2000");
    EXPECT_EQ(Ecf.NumReducoesZRestantes(), "3600");
    EXPECT_EQ(Ecf.DataHora(), QDateTime(QDate(2026, 2, 1), QTime(3, 4, 5)));
    EXPECT_TRUE(Ecf.HorarioVerao());
    EXPECT_EQ(Driver().NumSerieMFD(), "MFD012345678901234567");
    EXPECT_EQ(Driver().UsuarioAtual(), "OP");
    EXPECT_EQ(Driver().CNPJ(), "11.222.333/0001-44123");  // the register's fields overlap
    // The state registration starts at 21 and also takes 21 characters, up to the city one at 42,
    // and keeps its trailing blanks.
    EXPECT_EQ(Driver().IE(), "123.456.789.012      ");
    EXPECT_EQ(Driver().IM(), "IM-99                ");
    EXPECT_EQ(Driver().DataHoraUltimaReducaoZ(), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(Driver().DataMovimento().date(), QDate(2026, 1, 1));
    EXPECT_EQ(Driver().DataHoraSB(), QDateTime(QDate(2024, 6, 5), QTime(7, 8, 9)));
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), 123456.78);
    EXPECT_DOUBLE_EQ(Driver().VendaBruta(), 5);
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 15);
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 20);
    EXPECT_EQ(Driver().NumUltItem(), 12);
    EXPECT_EQ(Driver().Cliche(), "LOJA X");

    // A well-formed text with an impossible day, 31 February, must raise an error instead of
    // giving a date. No command is needed in between, as I8 is read from the printer every time.
    Impressora.Registro("I8", "31/02/2026 03:04:05");
    EXPECT_NE(MensagemDe([&] { Driver().DataHora(); }), QStringLiteral("<nada>"));
}

// The reply has a fixed part of 400 bytes, read by position, followed by records found by key. The
// programmed rates are needed first, because the keys of their totals are built from them.
TEST_F(ImpressoraSwedaSTX, DadosDaUltimaReducaoZ)
{
    Ativa();
    Impressora.Registro("D4", "18000750");
    Impressora.Registro("E4", "0500");
    // A record is 23 bytes long: the key padded to five, then 18 digits of cents.
    auto chave = [](const char* Chave, qint64 Centavos) {
        return QByteArray(Chave).leftJustified(5, ' ') + QByteArray::number(Centavos).rightJustified(18, '0');
    };
    // The emission date and the movement date differ by a day, so that a mix-up of the two
    // positions shows.
    QByteArray z = Texto(400, {{51, "SW031300000000000123"},
                               {73, "001"},
                               {76, "MFD012345678901234567"},
                               {168, "0093"},
                               {172, "13/12/2026"},
                               {183, "22:10:05"},
                               {193, "000456"},
                               {199, "12/12/2026"},
                               {210, "000400"},
                               {216, "0002"},
                               {272, QByteArray::number(98765).rightJustified(18, '0')},
                               {344, QByteArray::number(1500).rightJustified(18, '0')}});
    z += chave("T1800", 10000) + chave("T0750", 2550) + chave("S0500", 100) + chave("GT", 99999999) +
         chave("F1", 100) + chave("F2", 200) + chave("DT", 50) + chave("FS2", 7);
    // Both forms of command 65 get the same data, so the values checked do not depend on which one
    // is sent.
    Impressora.Resposta("65|9999", "1234567" + z);  // after the nine bytes of the block head: 16 to drop
    Impressora.Resposta("65|0000", "1234567" + z);

    Ecf.DadosUltimaReducaoZ();
    TZIVoECFDadosRZ* d = Driver().DadosReducaoZClass();
    EXPECT_EQ(d->NumeroDeSerie, "SW031300000000000123");
    EXPECT_EQ(d->NumeroDoECF, "001");
    EXPECT_EQ(d->NumeroDeSerieMFD, "MFD012345678901234567");
    EXPECT_EQ(d->CRZ, 93);
    EXPECT_EQ(d->DataHoraEmissao, QDateTime(QDate(2026, 12, 13), QTime(22, 10, 5)));
    EXPECT_EQ(d->COO, 456);
    EXPECT_EQ(d->DataDoMovimento(), QDate(2026, 12, 12));
    EXPECT_EQ(d->NumeroCOOInicial, "000400");
    EXPECT_EQ(d->CRO, 2);
    EXPECT_DOUBLE_EQ(d->VendaLiquida, 987.65);
    EXPECT_DOUBLE_EQ(d->TotalOperacaoNaoFiscal, 15);
    ASSERT_EQ(d->TodasAliquotas()->Count(), 3);
    EXPECT_DOUBLE_EQ(d->TodasAliquotas()->Objects(0)->Total(), 100);
    EXPECT_DOUBLE_EQ(d->TodasAliquotas()->Objects(1)->Total(), 25.5);  // 7,5 % sought as T0750
    EXPECT_DOUBLE_EQ(d->TodasAliquotas()->Objects(2)->Total(), 1);
    EXPECT_DOUBLE_EQ(d->ValorGrandeTotal, 999999.99);
    EXPECT_DOUBLE_EQ(d->ValorVendaBruta, 0);  // no VB key
    // F1 and F2 are added, 100 + 200 cents. The ISSQN value below comes from FS2 alone, so a
    // missing FS1 counts as zero.
    EXPECT_DOUBLE_EQ(d->SubstituicaoTributariaICMS, 3);
    EXPECT_DOUBLE_EQ(d->DescontoICMS, 0.5);
    EXPECT_DOUBLE_EQ(d->SubstituicaoTributariaISSQN, 0.07);
    EXPECT_EQ(Ecf.NumCOOInicial(), "000400");
}

}  // namespace
