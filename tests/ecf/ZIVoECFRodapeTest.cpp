// The PAF footer of a coupon (GetRodapePaf) from the footer information: exact texts of
// each part, the printer readings they take, and the fuel list emptied by every build.
#include "CupomTeste.h"

#include <functional>

namespace {

using RodapePaf = CupomFixture;

// Each case fills the component's own footer through InfoRodapeCupom, lets GetRodapePaf build the
// text and compares it whole, so separators, padding and accents all count. The loop sets the
// shared state back before each case; a case then changes only what it is about. The printer's
// record is checked once at the end, over all the builds together.
TEST_F(RodapePaf, Textos)
{
    // Preenche receives the footer, but the cases that capture the fixture also change the
    // component and the recording driver. Whatever such a case changes there has to be undone by
    // the loop or set again by the next case that depends on it.
    struct Caso {
        const char* Nome;
        std::function<void(TZIVoECFRodape&)> Preenche;
        QString Texto;
    };
    // Adds one row to the fuel list and turns its printing on. Rows come out in the order they
    // were added, so the three calls of the fuel case give three lines.
    auto abastecimento = [](TZIVoECFRodape& R, int Bico, double EI, double EF, double Volume, bool Automatico,
                            bool Manual) {
        TZIVORodapeAbastecimento* a = R.PostoCombustivel.New();
        a->Bico = Bico;
        a->EI = EI;
        a->EF = EF;
        a->Volume = Volume;
        a->Automatico = Automatico;
        a->Manual = Manual;
        R.PostoCombustivel.Imprimir = true;
    };
    const Caso casos[] = {
        {"nada", [](TZIVoECFRodape&) {}, QString()},
        {"md5 e nota legal",
         [&](TZIVoECFRodape& R) {
             // The document parts come first and the tax note on a line of its own after them. The
             // quoted NL joins the MD-5 without a separator, and is expected here because the
             // identified consumer is also marked as sent, two lines below.
             R.SetMD5(QStringLiteral("ABC"));
             R.NotaLegalDF.Imprimir = true;
             R.NotaLegalDF.ValorICMS = 1.5;
             Ecf.IdentificaConsumidor(QStringLiteral("12345678909"));
             Ecf.Consumidor()->SetEnviado(true);
         },
         QStringLiteral("MD-5:ABC\"NL\"\n<n>NOTA LEGAL:</n> ICMS = 1,50 ISS = 0,00")},
        {"nota legal sem consumidor enviado",
         [&](TZIVoECFRodape& R) {
             // The blanks around the MD-5 are trimmed. The consumer is identified but not marked
             // as sent, so no NL follows the MD-5.
             R.SetMD5(QStringLiteral(" ABC "));
             R.NotaLegalDF.Imprimir = true;
             R.NotaLegalDF.ProgramaDeCredito = true;
             // Amounts carry a thousands point and a decimal comma: 1234.5 becomes 1.234,50, and
             // the ICMS left unset still prints as 0,00.
             R.NotaLegalDF.ValorISS = 1234.5;
             Ecf.IdentificaConsumidor(QStringLiteral("12345678909"));
         },
         QStringLiteral("MD-5:ABC\nESTABELECIMENTO INCLUÍDO NO PROGRAMA DE\nCONCESSÃO DE CRÉDITOS - LEI Nº 4.159/2008."
                        "\n<n>NOTA LEGAL:</n> ICMS = 0,00 ISS = 1.234,50")},
        {"so dav com quebra",
         [&](TZIVoECFRodape& R) {
             // Line breaks are put between parts, not before the first one: a lone DAV starts the
             // text directly.
             Ecf.SetQuebraLinhaRodape(true);
             R.Dav = QStringLiteral("123");
         },
         QStringLiteral("DAV123")},
        {"dav e placa",
         [&](TZIVoECFRodape& R) {
             Ecf.SetQuebraLinhaRodape(true);
             R.Dav = QStringLiteral("123");
             // The plate is set apart from the documents by an empty line, hence two line feeds.
             R.Placa = QStringLiteral("ABC1234");
         },
         QStringLiteral("DAV123\n\nPlaca: ABC1234")},
        {"documentos",
         [&](TZIVoECFRodape& R) {
             // With line breaking on, each document stands on its own line, and these breaks are
             // CR LF, unlike the bare LF between other parts. The order is the builder's: MD-5,
             // pre-sale, DavFarm, DavOs, NF. The pre-sale number is trimmed, so " 1 " gives PV1.
             Ecf.SetQuebraLinhaRodape(true);
             R.SetMD5(QStringLiteral("F00"));
             R.PreVenda = QStringLiteral(" 1 ");
             R.DavFarm = QStringLiteral("2");
             R.DavOs = QStringLiteral("3");
             R.NF = QStringLiteral("4");
         },
         QStringLiteral("MD-5:F00\r\nPV1\r\nFórmula manipulada conf. DAV nº : 2\r\nDAV-OS3\r\nNF:4")},
        {"documentos sem quebra",
         [&](TZIVoECFRodape& R) {
             // With line breaking off, which is how the loop starts each case, the documents run
             // together without even a blank.
             R.SetMD5(QStringLiteral("F00"));
             R.PreVenda = QStringLiteral("1");
             R.Dav = QStringLiteral("2");
         },
         QStringLiteral("MD-5:F00PV1DAV2")},
        // A 48-column printer: the MD-5 line (37 characters) takes no pre-sale number of
        // 10 digits more; the DAV still follows on that number's line.
        {"documentos sem quebra alem das colunas",
         [&](TZIVoECFRodape& R) {
             G->SetColunas(48);
             R.SetMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
             // PV and ten digits are 12 characters; 37 + 12 = 49 is over 48, so the break comes
             // before PV. The new line then has 12 characters, and DAV7 makes it 16.
             R.PreVenda = QStringLiteral("0000000500");
             R.Dav = QStringLiteral("7");
         },
         QStringLiteral("MD-5:0123456789abcdef0123456789abcdef\nPV0000000500DAV7")},
        {"documentos sem quebra nas colunas",
         [&](TZIVoECFRodape& R) {
             // The loop does not restore the column count, so a case that depends on the width
             // sets it itself.
             G->SetColunas(48);
             R.SetMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
             // The limit is inclusive: PV and nine digits are 11 characters, and 37 + 11 = 48
             // still fits on the line.
             R.PreVenda = QStringLiteral("123456789");
         },
         QStringLiteral("MD-5:0123456789abcdef0123456789abcdefPV123456789")},
        {"combustivel",
         [&](TZIVoECFRodape& R) {
             // The nozzle is padded to two digits and both readings to seven digits before the
             // comma, while the volume is not padded; the three have three decimals. The last
             // letter is A for automatic, M for manual, and is left out when neither is set.
             abastecimento(R, 1, 123.456, 130, 6.544, true, false);
             abastecimento(R, 12, 1, 2.5, 1.5, false, true);
             abastecimento(R, 3, 0, 0, 0, false, false);
         },
         QStringLiteral("#CF:B01 EI0000123,456 EF0000130,000 V6,544A\n#CF:B12 EI0000001,000 EF0000002,500 V1,500M\n"
                        "#CF:B03 EI0000000,000 EF0000000,000 V0,000")},
        {"combustivel sem imprimir",
         [&](TZIVoECFRodape& R) {
             abastecimento(R, 1, 1, 2, 1, true, false);
             // The helper has just turned printing on, so this must come after it. The row gives
             // no text, yet the loop still expects the list to be empty after the build.
             R.PostoCombustivel.Imprimir = false;
         },
         QString()},
        {"mesa sem conferencia",
         [](TZIVoECFRodape& R) {
             // No COO is given, so the text says that no check was issued and names the table.
             R.Restaurante.Imprimir = true;
             R.Restaurante.Mesa = QStringLiteral("5");
         },
         QStringLiteral("Mesa 5 – SEM EMISSÃO DE CONFERÊNCIA DE MESA")},
        {"conta de cliente sem conferencia",
         [](TZIVoECFRodape& R) {
             R.Restaurante.Imprimir = true;
             R.Restaurante.ContaCliente = true;
             R.Restaurante.Mesa = QStringLiteral("7");
         },
         QStringLiteral("Conta de Cliente 7 – SEM EMISSÃO DE CONFERÊNCIA DE CONTA DE CLIENTE")},
        {"conferencia de mesa",
         [](TZIVoECFRodape& R) {
             // With a COO the numbers replace the table name: the printer number is padded to
             // three digits, the CER to four and the COO to six. The "5" of the table does not
             // appear.
             R.Restaurante = {true, 1, 12, 456, QStringLiteral("5"), false};
         },
         QStringLiteral("ECF:001 - Conf. de Mesa - CER:0012 – COO:000456")},
        {"conferencia sem CER",
         [](TZIVoECFRodape& R) {
             // A zero CER drops its whole piece, separator included, instead of printing CER:0000.
             R.Restaurante = {true, 2, 0, 9, QStringLiteral("5"), true};
         },
         QStringLiteral("ECF:002 - Conf. de Conta de Cliente – COO:000009")},
        {"impostos compactos federal e estadual",
         [](TZIVoECFRodape& R) {
             // With two values the compact form spells the spheres out; the municipal one, left at
             // zero, is not mentioned.
             R.Imposto.ModoCompacto = true;
             R.Imposto.ValorAproximadoFederal = 1.23;
             R.Imposto.ValorAproximadoEstadual = 0.45;
         },
         QStringLiteral("Trib aprox R$:1,23 Federal, 0,45 Estadual")},
        {"impostos compactos tres esferas",
         [](TZIVoECFRodape& R) {
             R.Imposto.ModoCompacto = true;
             R.Imposto.ValorAproximadoFederal = 1;
             R.Imposto.ValorAproximadoEstadual = 2;
             // A third value switches the names to Fed, Est and Mun, with "e" before the last.
             R.Imposto.ValorAproximadoMunicipal = 3;
             R.Imposto.Fonte = QStringLiteral("IBPT");
             R.Imposto.Chave = QStringLiteral(" ab12 ");
         },
         QStringLiteral("Trib aprox R$:1,00 Fed, 2,00 Est e 3,00 Mun\nFonte:IBPT ab12")},
        {"impostos por extenso",
         [&](TZIVoECFRodape& R) {
             // The products' share is the subtotal less the taxes: 10 - 1,23 - 0,45 = 8,32. The
             // state value is zero and gets no line, and the key follows the last line after a
             // blank.
             G->Responde(QStringLiteral("Subtotal"), 10);
             R.Imposto.ValorAproximadoFederal = 1.23;
             R.Imposto.ValorAproximadoMunicipal = 0.45;
             R.Imposto.Chave = QStringLiteral("K");
         },
         QStringLiteral("Você pagou aproximadamente:\nR$ 1,23 de tributos federais\nR$ 0,45 de tributos municipais\n"
                        "R$ 8,32 pelos produtos/serviços K")},
        {"valor aproximado com subtotal zero",
         [](TZIVoECFRodape& R) { R.Imposto.ValorAproximado = 2; },
         QStringLiteral("Val.Aprox.Impostos R$2,00(0,00%)")},
        {"valor aproximado com fonte",
         [&](TZIVoECFRodape& R) {
             // The percentage is taken over the printer's subtotal: 2 / 8 = 25,00%.
             G->Responde(QStringLiteral("Subtotal"), 8);
             R.Imposto.ValorAproximado = 2;
             R.Imposto.Fonte = QStringLiteral("IBPT");
         },
         QStringLiteral("Val.Aprox.Impostos R$2,00(25,00%) Fonte:IBPT")},
        {"texto com marcadores que nao sao de numero",
         [](TZIVoECFRodape& R) {
             R.Imposto.ValorAproximado = 2;
             // A custom text replaces the standard sentence. Markers that take no number come out
             // as they were written.
             R.Imposto.Texto = QStringLiteral("%d %s");
         },
         QStringLiteral("%d %s")},
        {"texto com os valores",
         [&](TZIVoECFRodape& R) {
             G->Responde(QStringLiteral("Subtotal"), 8);
             R.Imposto.ValorAproximado = 2;
             // The markers take the amount and then its percentage, each with its own precision: 2
             // gives 2,00 and 2 / 8 gives 25,0. There is no third value, so the last %f stays in
             // the text.
             R.Imposto.Texto = QStringLiteral("Tributos R$ %.2f (%.1f%%) %f");
         },
         QStringLiteral("Tributos R$ 2,00 (25,0%) %f")},
        {"texto com as tres esferas",
         [&](TZIVoECFRodape& R) {
             G->Responde(QStringLiteral("Subtotal"), 10);
             R.Imposto.ValorAproximadoFederal = 1;
             R.Imposto.ValorAproximadoMunicipal = 0.5;
             // The markers are filled in pairs, amount and percentage, in the order federal,
             // state, municipal. Over 10, the values give 10,00% and 5,00%; the zero state value
             // still uses up its pair, otherwise the municipal numbers would move into its place.
             R.Imposto.Texto = QStringLiteral("F %n (%n%%) E %n (%n%%) M %n (%n%%)");
         },
         QStringLiteral("F 1,00 (10,00%) E 0,00 (0,00%) M 0,50 (5,00%)")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // A reference, because GetRodapePaf reads the component's own footer; values put in a copy
        // would not reach it.
        TZIVoECFRodape& r = *Ecf.InfoRodapeCupom();
        // Assigning a new footer clears every value the previous case may have left.
        r.Assign(TZIVoECFRodape());
        Ecf.SetQuebraLinhaRodape(false);
        // Forgets the consumer of the tax note cases, whose sent mark would otherwise reach the
        // later ones.
        Ecf.Consumidor()->Zera();
        // The zero subtotal is also the input of the case that expects 0,00%: there the percentage
        // must come out as zero instead of a division by zero.
        G->Responde(QStringLiteral("Subtotal"), 0);
        c.Preenche(r);
        EXPECT_EQ(Ecf.GetRodapePaf(), c.Texto);
        EXPECT_TRUE(r.PostoCombustivel.isEmpty());
        EXPECT_FALSE(r.PostoCombustivel.Imprimir);
    }
    // The footer asks the printer nothing but the readings its parts need.
    EXPECT_TRUE(G->Chamadas().isEmpty());
}

// The readings are set once and shared by the three cases, so each expected text shows which of
// them a programme takes and how it cuts or pads them.
TEST_F(RodapePaf, ProgramasEstaduaisLeemAImpressora)
{
    // The eleven digits of the IE tell the programmes apart: CUPOM MANIA takes the first eight,
    // PARAÍBA LEGAL all of them, both without punctuation.
    G->Responde(QStringLiteral("IE"), QStringLiteral("12.345.678-901"))
        .Responde(QStringLiteral("CNPJ"), QStringLiteral("01.234.567/0001-89"))
        .Responde(QStringLiteral("DataHora"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)))
        .Responde(QStringLiteral("NumCupom"), QStringLiteral("123"))
        .Responde(QStringLiteral("NumECF"), QStringLiteral("1"))
        .Responde(QStringLiteral("Subtotal"), 10.1);
    struct Caso {
        const char* Nome;
        std::function<void(TZIVoECFRodape&)> Preenche;
        QString Texto;
    };
    const Caso casos[] = {
        {"cupom mania",
         [](TZIVoECFRodape& R) {
             // The SMS code is 12345678 from the IE, 050324 for the date with a two-digit year,
             // 000123 for the coupon and 001 for the printer.
             R.CupomMania = true;
             R.MinasLegal = true;  // only the first programme that applies
         },
         QStringLiteral("CUPOM MANIA, CONCORRA A PRÊMIOS\nENVIE SMS P/ 6789: 12345678050324000123001\n"
                        "PROCON: Av. Rio Branco, 25 - Centro–RJ. Tel: 151\n"
                        "ALERJ - Rua da Alfandega, 8 - Tel. 0800 2827060")},
        // 10,1 x 100 is 1009,9999999999999 in binary: rounded to 9 decimals before the cut.
        {"minas legal", [](TZIVoECFRodape& R) { R.MinasLegal = true; },
         QStringLiteral("MINAS LEGAL: 01234567000189 05032024 1010")},
        {"paraiba legal", [](TZIVoECFRodape& R) { R.ParaibaLegal = true; },
         QStringLiteral("PARAÍBA LEGAL – RECEITA CIDADÃ\nTORPEDO PREMIADO:\n12345678901 05032024 123 1010")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TZIVoECFRodape& r = *Ecf.InfoRodapeCupom();
        // Only the footer is cleared here; the readings must stay for the next case.
        r.Assign(TZIVoECFRodape());
        c.Preenche(r);
        EXPECT_EQ(Ecf.GetRodapePaf(), c.Texto);
    }

    // A failing reading reaches the caller before the printer is asked to close.
    Ecf.InfoRodapeCupom()->MinasLegal = true;
    // ParaibaLegal is still on from the last case, but MinasLegal is taken before it, and that is
    // the programme that reads the CNPJ.
    G->Falha(QStringLiteral("CNPJ"), 0, QStringLiteral("sem resposta"));
    EXPECT_EQ(MensagemErro([&] { Ecf.FechaCupom("x"); }), QStringLiteral("sem resposta"));
    // The footer is built before the close command, so a failed reading leaves the coupon without
    // a close sent to the driver.
    EXPECT_EQ(G->Contagem(QStringLiteral("FechaCupom")), 0);
}

}  // namespace
