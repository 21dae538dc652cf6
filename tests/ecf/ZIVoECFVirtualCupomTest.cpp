// The virtual printer's receipt: the rounding rule, items, payments and non-fiscal items
// with their refusals, the proration of a subtotal discount or surcharge over the rates,
// the record lines and the receipt's sections of the state file.
#include "Ambiente.h"
#include "ComandoTeste.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "ZIVoECFVirtual.h"

#include <QLocale>

namespace {

// A rate of the printer's table at position Sequencia - 1.
std::unique_ptr<TZIVoECFAliquota> Aliquota(int Sequencia, double Percentual, QChar Tipo)
{
    auto a = std::make_unique<TZIVoECFAliquota>();
    a->SetSequencia(quint8(Sequencia));
    a->SetAliquota(Percentual);
    a->SetTipo(Tipo);
    return a;
}

// The receipt of a fresh virtual printer (ABNT rounding), its state file in the run's folder.
class CupomVirtual : public ::testing::Test {
protected:
    TZIVoECFVirtual Virtual;
    TZIVoECFVirtualClass& Driver = *Virtual.ECFVirtualClass();
    TZIVoECFVirtualClassCupom& Cupom = *Driver.Cupom();

    void SetUp() override
    {
        const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/cupom.ini");
        TesteAmbiente::Apaga(arquivo);
        Virtual.SetNomeArqINI(arquivo);
    }

    // One item of Valor under the rate.
    TZIVoECFVirtualClassItemCupom* Vende(double Valor, const TZIVoECFAliquota& Aliq, double DescAcres = 0)
    {
        return Cupom.VendeItem(QStringLiteral("1"), QStringLiteral("ITEM"), 1, Valor, DescAcres, Aliq,
                               QStringLiteral("UN"), 0);
    }
};

double Dinheiro(Currency Valor) { return Valor.ToDouble(); }

TEST(CupomVirtualArredondamento, RoundECF)
{
    TZIVoECFVirtual v;
    TZIVoECFVirtualClass& d = *v.ECFVirtualClass();
    struct Caso {
        double Valor, Abnt, Truncado;
    };
    // 2 x 1.2575 = 2.515 (an exact half after an odd digit goes up), 2 x 1.2525 = 2.505 (stays);
    // a 5 followed by less than 0.00001 of the third decimal's unit is an exact half.
    const Caso casos[] = {{2 * 1.2575, 2.52, 2.51},  {2 * 1.2525, 2.50, 2.50}, {-2.515, -2.52, -2.51},
                          {2.50500001, 2.50, 2.50},   {2.5050001, 2.51, 2.50},  {2.5149, 2.51, 2.51},
                          {0.29, 0.29, 0.29},         {1.005, 1.00, 1.00},      {1.0051, 1.01, 1.00}};
    for (const Caso& c : casos) {
        d.SetArredondaItemMFD(true);
        EXPECT_DOUBLE_EQ(d.RoundECF(c.Valor), c.Abnt) << c.Valor;
        d.SetArredondaItemMFD(false);
        EXPECT_DOUBLE_EQ(d.RoundECF(c.Valor), c.Truncado) << c.Valor;
    }
}

TEST_F(CupomVirtual, ItensPorTipoDeAliquotaECancelamento)
{
    const auto icms = Aliquota(7, 18, u'T');
    const auto iss = Aliquota(8, 5, u'S');
    TZIVoECFVirtualClassItemCupom* a = Cupom.VendeItem(QStringLiteral("7891"), QStringLiteral("ARROZ"), 2, 1.2575, 0,
                                                       *icms, QStringLiteral("KG"), 3);
    EXPECT_EQ(a->Sequencia, 1);
    EXPECT_EQ(a->AliqPos, 6);
    EXPECT_DOUBLE_EQ(a->TotalBruto(), 2.52);
    Vende(10, *iss);
    Vende(5, *icms, 1.5);  // a surcharge given with the item
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalICMS()), 9.02);
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalISSQN()), 10);
    ASSERT_EQ(Cupom.Aliquotas()->Count(), 2);
    EXPECT_DOUBLE_EQ(Cupom.Aliquotas()->Find(6)->Total, 9.02);
    EXPECT_EQ(Cupom.Aliquotas()->Find(7)->Tipo, u'S');

    Cupom.DescAcresItem(1, -0.524);  // rounded by the driver's rule
    EXPECT_DOUBLE_EQ(a->DescAcres, -0.52);
    EXPECT_DOUBLE_EQ(a->TotalLiquido(), 2.0);
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalICMS()), 8.5);
    EXPECT_EQ(MensagemErro([&] { Cupom.DescAcresItem(1, -1); }),
              QStringLiteral("Item (001) já recebeu Desconto ou Acrescimo."));
    Cupom.CancelaDescontoAcrescimoItem(1, QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalICMS()), 9.02);
    EXPECT_DOUBLE_EQ(a->DescAcres, -0.52);  // the driver clears it afterwards
    a->DescAcres = 0;
    EXPECT_EQ(MensagemErro([&] { Cupom.CancelaDescontoAcrescimoItem(1, QString()); }),
              QStringLiteral("Item (001) não possui Desconto ou Acrescimo."));

    // Cancelling the only item of a rate removes its rate total; the item stays, at 0.
    Cupom.CancelaItem(2);
    EXPECT_EQ(Cupom.Aliquotas()->Count(), 1);
    EXPECT_EQ(Cupom.Aliquotas()->Find(7), nullptr);
    ASSERT_EQ(Cupom.Itens()->Count(), 3);
    EXPECT_EQ(Cupom.Itens()->Objects(1)->Qtd, 0);
    EXPECT_EQ(Dinheiro(Cupom.SubtotalISSQN()), 0);
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubTotal()), 9.02);

    Cupom.Clear();
    EXPECT_EQ(Cupom.Itens()->Count(), 0);
    EXPECT_EQ(Cupom.SubTotal(), Currency());
}

// An item whose rate total is gone (its items netted to 0) still leaves the subtotal of
// its rate's kind: the kind of the printer's rate at its position.
TEST_F(CupomVirtual, CancelamentoSemTotalDaAliquotaUsaATabela)
{
    Driver.LeArqINI();  // the default table: position 3 is "FS1", an ISSQN totaliser
    const auto fs1 = Aliquota(4, 0, u'S');
    Vende(10, *fs1, -15);  // net -5
    Vende(5, *fs1);
    Vende(3, *fs1);
    Cupom.CancelaItem(3);  // the rate total reaches 0 and goes
    ASSERT_EQ(Cupom.Aliquotas()->Count(), 0);
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalISSQN()), 0);
    Cupom.CancelaItem(2);
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubtotalISSQN()), -5);
    EXPECT_EQ(Cupom.SubtotalICMS(), Currency());
}

TEST_F(CupomVirtual, Recusas)
{
    const auto icms = Aliquota(1, 0, u'T');
    EXPECT_EQ(MensagemErro([&] { Cupom.DescAcresItem(1, 1); }), QStringLiteral("Item (001) fora da Faixa."));
    for (int i = 0; i < 999; ++i)
        Vende(1, *icms);
    EXPECT_EQ(MensagemErro([&] { Vende(1, *icms); }), QStringLiteral("Máximo de Itens já atingido (999)"));
    EXPECT_EQ(Cupom.Itens()->Count(), 999);

    struct Caso {
        std::function<void()> Acao;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {[&] { Cupom.CancelaItem(0); }, "Item (000) fora da Faixa."},
        {[&] { Cupom.CancelaItem(1000); }, "Item (1000) fora da Faixa."},
        {[&] { Cupom.DescAcresItem(-1, 1); }, "Item (-01) fora da Faixa."},
        {[&] { Cupom.CancelaCNF(1); }, "Item (001) fora da Faixa."},
        {[&] { Cupom.RegistraCNF(Currency::FromInt(5), QString(), 0); }, "Cupom de venda já iniciado"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensagemErro(c.Acao), QString::fromUtf8(c.Mensagem));
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubTotal()), 999);

    Cupom.Clear();
    Cupom.RegistraCNF(Currency::FromString(QStringLiteral("12.345")), QStringLiteral("obs"), 1);
    EXPECT_EQ(MensagemErro([&] { Vende(1, *icms); }), QStringLiteral("Cupom Não Fiscal já iniciado"));
    EXPECT_DOUBLE_EQ(Cupom.CNF()->Objects(0)->Valor, 12.34);  // 12.345: a 5 after an even digit
    Cupom.CancelaCNF(1);
    EXPECT_EQ(Cupom.CNF()->Objects(0)->Valor, 0);
    EXPECT_EQ(Cupom.SubtotalICMS(), Currency());

    for (int i = 0; i < 999; ++i)
        Cupom.EfetuaPagamento(Currency::FromInt(1), QString(), 1);
    EXPECT_EQ(MensagemErro([&] { Cupom.EfetuaPagamento(Currency::FromInt(1), QString(), 1); }),
              QStringLiteral("Máximo de Pagamentos já atingido (999)"));
}

TEST_F(CupomVirtual, PagamentosETroco)
{
    TZIVoECFVirtualClassPagamentoCupom* p =
        Cupom.EfetuaPagamento(Currency::FromString(QStringLiteral("50.004")), QStringLiteral("dinheiro"), 1);
    EXPECT_DOUBLE_EQ(p->ValorPago, 50);
    EXPECT_EQ(p->PosFPG, 1);
    TZIVoECFVirtualClassPagamentoCupom* troco =
        Cupom.EfetuaPagamento(Currency::FromString(QStringLiteral("-2.50")), QStringLiteral("TROCO"), 0);
    EXPECT_DOUBLE_EQ(troco->ValorPago, 2.5);
    EXPECT_EQ(troco->Observacao, QStringLiteral("TROCO"));
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.TotalPago()), 50);
}

// The proration of a subtotal discount or surcharge over the rate totals.
TEST_F(CupomVirtual, RateioDoDescontoAcrescimoDoSubtotal)
{
    struct Total {
        double Percentual;
        QChar Tipo;
        double Valor;
        double Rateio;  // expected
    };
    struct Caso {
        const char* Nome;
        QList<Total> Totais;
        const char* DescAcres;
        double SubTotal, ParteICMS, ParteISSQN;
    };
    const Caso casos[] = {
        // P -33.33: each share -3.33, the cent left to the 18 % rate (the first of the greatest totals).
        {"desconto em tres", {{18, u'T', 10, -3.34}, {12, u'T', 10, -3.33}, {7, u'T', 10, -3.33}}, "-10", 20, -10, 0},
        // The same totals in another order: the greatest rate still takes the rest.
        {"maior aliquota", {{7, u'T', 10, -3.33}, {18, u'T', 10, -3.34}, {12, u'T', 10, -3.33}}, "-10", 20, -10, 0},
        {"acrescimo ICMS e ISSQN", {{18, u'T', 60, 6}, {5, u'S', 40, 4}}, "10", 110, 6, 4},
        // The greatest total takes the rest, whatever its rate.
        {"maior total", {{25, u'T', 1, -0.33}, {7, u'S', 2, -0.67}}, "-1", 2, -0.33, -0.67},
        // Shares in proportion to the totals, not to a percentage cut to two decimals
        // (0,22 % gave 0,88 / 0,44 / 0,14 and 0,04 to the greatest): the sale stored by
        // the program spreads the same amount the same way.
        {"proporcional", {{18, u'T', 400, 0.91}, {12, u'T', 200, 0.45}, {7, u'T', 64.71, 0.14}}, "1.5", 666.21, 1.5, 0},
        // A subtotal of 0 has no percentage: the whole value goes to the first rate total.
        {"subtotal zero", {{0, u'T', 0, 5}, {0, u'S', 0, 0}}, "5", 5, 5, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Cupom.Clear();
        std::vector<std::unique_ptr<TZIVoECFAliquota>> aliquotas;
        for (const Total& t : c.Totais) {
            aliquotas.push_back(Aliquota(int(aliquotas.size()) + 1, t.Percentual, t.Tipo));
            Vende(t.Valor, *aliquotas.back());
        }
        const Currency valor = Currency::FromString(QString::fromLatin1(c.DescAcres));
        Cupom.SetDescAcresSubtotal(valor);
        for (int i = 0; i < c.Totais.size(); ++i)
            EXPECT_DOUBLE_EQ(Cupom.Aliquotas()->Objects(i)->Rateio, c.Totais[i].Rateio) << i;
        EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubTotal()), c.SubTotal);
        EXPECT_DOUBLE_EQ(Dinheiro(Cupom.DescAcresSubtotalICMS()), c.ParteICMS);
        EXPECT_DOUBLE_EQ(Dinheiro(Cupom.DescAcresSubtotalISSQN()), c.ParteISSQN);
        EXPECT_EQ(Cupom.DescAcresSubtotal(), valor);

        // The same value again changes nothing; another one is refused.
        Cupom.SetDescAcresSubtotal(valor);
        EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubTotal()), c.SubTotal);
        EXPECT_EQ(MensagemErro([&] { Cupom.SetDescAcresSubtotal(valor + Currency::FromInt(1)); }),
                  QStringLiteral("Desconto/Acrescimo de SubTotal já foi informado"));
        EXPECT_EQ(Cupom.DescAcresSubtotal(), valor);
    }

    // Without rate totals (a non-fiscal receipt) nothing is prorated.
    Cupom.Clear();
    Cupom.RegistraCNF(Currency::FromInt(10), QString(), 0);
    Cupom.SetDescAcresSubtotal(Currency::FromInt(-1));
    EXPECT_EQ(Cupom.DescAcresSubtotal(), Currency());
    EXPECT_DOUBLE_EQ(Dinheiro(Cupom.SubTotal()), 10);
}

TEST(CupomVirtualRegistros, LinhasDosRegistros)
{
    TZIVoECFVirtualClassAliquotaCupom t;
    t.AliqPos = 6;
    t.AliqValor = 18.5;
    t.Total = 42.3;
    t.Rateio = -1.25;
    t.Tipo = u'S';
    EXPECT_EQ(t.AsString(), QStringLiteral("6|18,5|42,3|-1,25|S|"));

    struct Caso {
        const char* Linha;
        int AliqPos;
        double Total;
        QChar Tipo;
    };
    const Caso casos[] = {
        {"1|7|8,5|0|S|", 1, 8.5, u'S'},
        {"2|7|8.5|0|", 2, 8.5, u'T'},       // four fields: 'T'; '.' is read as well
        {"3|7|8|0|x|", 3, 8, u'T'},         // a kind other than 'S' or 'T'
        {"4|7|8|", 0, 0, u'T'},             // three fields: unchanged
    };
    for (const Caso& c : casos) {
        TZIVoECFVirtualClassAliquotaCupom a;
        a.SetAsString(QString::fromLatin1(c.Linha));
        EXPECT_EQ(a.AliqPos, c.AliqPos) << c.Linha;
        EXPECT_DOUBLE_EQ(a.Total, c.Total) << c.Linha;
        EXPECT_EQ(a.Tipo, c.Tipo) << c.Linha;
    }

    TZIVoECFVirtualClassPagamentoCupom p;
    p.SetAsString(QStringLiteral("1|10||"));
    EXPECT_EQ(p.AsString(), QStringLiteral("1|10||"));
    TZIVoECFVirtualClassCNFCupom cnf;
    cnf.SetAsString(QStringLiteral("3|1|100|SANGRIA|"));
    EXPECT_EQ(cnf.AsString(), QStringLiteral("3|1|100|SANGRIA|"));

    TZIVoECFVirtualClassItemCupom item(nullptr);
    item.SetAsString(QStringLiteral("1|7891|ARROZ|1|2|0|KG|0|"));  // eight fields: unchanged
    EXPECT_TRUE(item.Codigo.isEmpty());
    EXPECT_THROW(item.SetAsString(QStringLiteral("1|7891|ARROZ|um|2|0|KG|0|0|")), EConvertError);
}

TEST_F(CupomVirtual, SecoesDoArquivoDeEstado)
{
    const auto icms = Aliquota(7, 18, u'T');
    const auto iss = Aliquota(8, 5, u'S');
    Cupom.SetChaveDFe(QStringLiteral("35240301234567000122650010000000011000000010"));
    Cupom.VendeItem(QStringLiteral("7891"), QStringLiteral("AÇÚCAR"), 1.5, 4.3, 0, *icms, QStringLiteral("KG"), 2);
    Vende(40, *iss);
    Vende(10, *icms);
    Cupom.CancelaItem(3);
    Cupom.SetDescAcresSubtotal(Currency::FromInt(-2));
    Cupom.EfetuaPagamento(Currency::FromInt(50), QStringLiteral("dinheiro"), 1);
    Cupom.EfetuaPagamento(Currency::FromString(QStringLiteral("-1.55")), QStringLiteral("troco"), 0);

    TIniFile ini = TIniFile::DoTexto(QString());
    Cupom.SaveToINI(ini);
    EXPECT_EQ(ini.GetStrings(),
              (QStringList{"[Variaveis]", "ChaveCupom=35240301234567000122650010000000011000000010", "",
                           "[Cupom]", "DescontoAcrescimo=-0,27", "DescontoAcrescimoISSQN=-1,73", "Subtotal=6,18",
                           "SubTotalISSQN=38,27", "TotalPago=50", "",
                           "[Cupom_Items]", QStringLiteral("000=1|7891|AÇÚCAR|1,5|4,3|0|KG|2|6|"),
                           "001=2|1|ITEM|1|40|0|UN|0|7|", "002=3|1|ITEM|0|10|0|UN|0|6|", "",
                           "[Cupom_Pagamentos]", "000=1|50|dinheiro|", "001=0|1,55|troco|", "",
                           "[Cupom_Aliquotas]", "00=6|18|6,45|-0,27|T|", "01=7|5|40|-1,73|S|", ""}));

    // Loading computes the amounts again from the records; the stored ones are not read.
    ini.WriteString(QStringLiteral("Cupom"), QStringLiteral("Subtotal"), QStringLiteral("999"));
    ini.WriteString(QStringLiteral("Cupom"), QStringLiteral("TotalPago"), QStringLiteral("999"));
    TZIVoECFVirtualClassCupom lido(&Driver);
    lido.LoadFromINI(ini);
    EXPECT_EQ(lido.ChaveDFe(), Cupom.ChaveDFe());
    EXPECT_EQ(lido.SubtotalICMS(), Cupom.SubtotalICMS());
    EXPECT_EQ(lido.SubtotalISSQN(), Cupom.SubtotalISSQN());
    EXPECT_EQ(lido.DescAcresSubtotal(), Currency::FromInt(-2));
    EXPECT_DOUBLE_EQ(Dinheiro(lido.TotalPago()), 50);  // "troco" in any case does not count
    TIniFile denovo = TIniFile::DoTexto(QString());
    lido.SaveToINI(denovo);
    Cupom.SaveToINI(ini);
    EXPECT_EQ(denovo.GetStrings(), ini.GetStrings());

    // A malformed number ends the loading with the number reader's error.
    ini.WriteString(QStringLiteral("Cupom_Items"), QStringLiteral("001"), QStringLiteral("2|1|ITEM|1|4x|0|UN|0|7|"));
    EXPECT_THROW(lido.LoadFromINI(ini), EConvertError);
}

// A description or note holding '|', '%' or a line break goes through the state file
// whole: it neither cuts its record nor starts lines of its own.
TEST_F(CupomVirtual, TextosComBarraEQuebraVoltamInteiros)
{
    const auto icms = Aliquota(7, 18, u'T');
    const QString descricao = QStringLiteral("ABC|10%\n[Cupom_Items]\r\n001=9|X|");
    const QString nota = QStringLiteral("nota|a\r\nb %7C");
    Cupom.VendeItem(QStringLiteral("78|91"), descricao, 1, 4.3, 0, *icms, QStringLiteral("K|G"), 0);
    Cupom.EfetuaPagamento(Currency::FromInt(5), nota, 1);

    const QString arquivo = TesteAmbiente::PastaTemporaria() + QStringLiteral("/textos.ini");
    TesteAmbiente::Apaga(arquivo);
    {
        TIniFile ini(arquivo);
        Cupom.SaveToINI(ini);
    }
    TIniFile ini(arquivo);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Cupom_Items"), QStringLiteral("000"), QString()),
              QStringLiteral("1|78%7C91|ABC%7C10%25%0A[Cupom_Items]%0D%0A001=9%7CX%7C|1|4,3|0|K%7CG|0|6|"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Cupom_Items"), QStringLiteral("001")));
    TZIVoECFVirtualClassCupom lido(&Driver);
    lido.LoadFromINI(ini);
    ASSERT_EQ(lido.Itens()->Count(), 1);
    EXPECT_EQ(lido.Itens()->Objects(0)->Codigo, QStringLiteral("78|91"));
    EXPECT_EQ(lido.Itens()->Objects(0)->Descricao, descricao);
    EXPECT_EQ(lido.Itens()->Objects(0)->Unidade, QStringLiteral("K|G"));
    ASSERT_EQ(lido.Pagamentos()->Count(), 1);
    EXPECT_EQ(lido.Pagamentos()->Objects(0)->Observacao, nota);
    TZIVoECFVirtualClassCNFCupom cnf, cnfLido;
    cnf.Observacao = nota;
    cnfLido.SetAsString(cnf.AsString());
    EXPECT_EQ(cnfLido.Observacao, nota);
}

// Keys grow past their digits, so that nothing is dropped.
TEST_F(CupomVirtual, CentoECinquentaItensNaoFiscais)
{
    for (int i = 1; i <= 150; ++i)
        Cupom.RegistraCNF(Currency::FromInt(i), QStringLiteral("n%1").arg(i), 0);
    TIniFile ini = TIniFile::DoTexto(QString());
    Cupom.SaveToINI(ini);
    const QString secao = QStringLiteral("Cupom_Comprovantes_Nao_Fiscais");
    EXPECT_EQ(ini.ReadString(secao, QStringLiteral("99")), QStringLiteral("100|0|100|n100|"));
    EXPECT_EQ(ini.ReadString(secao, QStringLiteral("149")), QStringLiteral("150|0|150|n150|"));

    TZIVoECFVirtualClassCupom lido(&Driver);
    lido.LoadFromINI(ini);
    ASSERT_EQ(lido.CNF()->Count(), 150);
    EXPECT_EQ(lido.CNF()->Objects(149)->Observacao, QStringLiteral("n150"));
    EXPECT_EQ(lido.SubtotalICMS(), Currency::FromInt(150 * 151 / 2));
}

}  // namespace
