// The virtual printer's fiscal coupon: a whole sale through the fiscal printer component
// against a reviewed state file, and on the driver the discounts and surcharges on items
// and on the subtotal, the rounding of item totals, payments with change, closing,
// cancellations, the refusals that change nothing and the failures that read the saved
// state back.
#include "VirtualTeste.h"

namespace {

using VendaVirtual = ImpressoraVirtualAtiva;

TEST_F(VendaVirtual, VendaCompletaPeloComponente)
{
    // The sales below name the rate as 18, while the totals are looked up under index 07. This
    // ties the two together.
    EXPECT_EQ(Driver().AchaICMSIndice(QStringLiteral("07"))->Aliquota(), 18);
    Ecf.AbreCupom();
    EXPECT_EQ(Ecf.Estado(), estVenda);
    Ecf.VendeItem(QStringLiteral("7891"), QStringLiteral("ARROZ"), QStringLiteral("18"), 2, 10);
    Ecf.VendeItem(QStringLiteral("7892"), QStringLiteral("FEIJÃO"), QStringLiteral("18"), 1, 22.30);
    // 2 x 10 plus 22.30.
    EXPECT_DOUBLE_EQ(Ecf.Subtotal(), 42.3);
    // Moves the coupon from sale to payment; from here on items are refused, and before it
    // payments are.
    Ecf.SubtotalizaCupom();
    EXPECT_EQ(Ecf.Estado(), estPagamento);
    Ecf.EfetuaPagamento(QStringLiteral("01"), 50);
    // The amount handed over, not the 42.30 due. The change is kept as a separate record.
    EXPECT_DOUBLE_EQ(Ecf.TotalPago(), 50);
    Ecf.FechaCupom(QByteArray("Obrigado"));
    EXPECT_EQ(Ecf.Estado(), estLivre);

    // Compared before the cancellation below, because that rewrites the totals and removes the
    // items.
    EXPECT_EQ(Bytes(), TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/VendaVirtual.ini")));
    EXPECT_EQ(Variavel("Estado"), QStringLiteral("2"));
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("NumCCF"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("GrandeTotal"), QStringLiteral("42,3"));
    // The change of 7.70 is added to form 00 as a positive amount, while form 01 keeps the full
    // 50. The net cash is the difference, 42.30.
    EXPECT_EQ(Valor("Formas_Pagamento", "00"), QStringLiteral("00|TROCO|0|7,7|30/12/1899 00:00:00||"));
    EXPECT_EQ(Valor("Formas_Pagamento", "01"), QStringLiteral("01|DINHEIRO|0|50|30/12/1899 00:00:00||"));
    // The first field is the position of the form in the table: 1 for DINHEIRO, 0 for TROCO. The
    // change is saved as a payment of its own, right after the one that caused it.
    EXPECT_EQ(Valor("Cupom_Pagamentos", "000"), QStringLiteral("1|50||"));
    EXPECT_EQ(Valor("Cupom_Pagamentos", "001"), QStringLiteral("0|7,7|TROCO|"));

    // The closed coupon cancelled: a document of its own; its amounts leave the totals and
    // go to the cancellations, the grand total stays.
    Ecf.CancelaCupom();
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("2"));
    EXPECT_EQ(Variavel("CuponsCancelados"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("CuponsCanceladosTotal"), QStringLiteral("42,3"));
    EXPECT_EQ(Variavel("GrandeTotal"), QStringLiteral("42,3"));
    EXPECT_EQ(Variavel("VendaBruta"), QStringLiteral("42,3"));
    EXPECT_EQ(TotalAliquota("07"), 0);
    EXPECT_EQ(TotalForma("00"), 0);
    EXPECT_EQ(TotalForma("01"), 0);
    EXPECT_EQ(Valor("Cupom_Items", "000"), QStringLiteral("<ausente>"));
    // The first cancellation emptied the coupon, so there is nothing left that a second one could
    // cancel and count twice.
    EXPECT_EQ(MensagemErro([&] { Ecf.CancelaCupom(); }), QStringLiteral("Último Documento não é Cupom"));
}

// Item discounts and surcharges on the driver; each refusal leaves the file as it was.
TEST_F(VendaVirtual, DescontoEAcrescimoNoItem)
{
    TZIVoECFVirtualClass& d = Driver();
    d.AbreCupom();
    Vende(1, 10);
    // Item 0 means the last one sold. 10 % of 10 gives a discount of 1.
    d.DescontoAcrescimoItemAnterior(10, QStringLiteral("D"), QStringLiteral("%"), 0);
    TZIVoECFVirtualClassItemCupom* item = Cupom().Itens()->Objects(0);
    // One signed field serves both cases: negative for a discount, positive for a surcharge.
    EXPECT_DOUBLE_EQ(item->DescAcres, -1);
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 1);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 9);
    // The coupon keeps its own totals by rate, found by the position counted from zero: 6 is the
    // rate of index 07. They have to move together with the printer's totals.
    EXPECT_DOUBLE_EQ(Cupom().Aliquotas()->Find(6)->Total, 9);
    // The grand total took the gross 10 when the item was sold, and a discount does not lower it.
    EXPECT_EQ(Variavel("GrandeTotal"), QStringLiteral("10"));

    const QByteArray antes = Bytes();
    struct Recusa {
        double Valor;
        const char *Letra, *Tipo;
        int Item;
        const char* Mensagem;
    };
    // An item takes one adjustment only, so a surcharge after a discount is refused as well. The
    // second row passes item 0 and the message still names 001, the item it stands for.
    const Recusa recusas[] = {
        {5, "D", "%", 1, "Item (001) já recebeu Desconto."},
        {5, "A", "$", 0, "Item (001) já recebeu Desconto."},
        {5, "D", "%", 2, "Item (002) fora da Faixa."},
    };
    for (const Recusa& r : recusas) {
        EXPECT_EQ(MensagemErro([&] {
                      d.DescontoAcrescimoItemAnterior(r.Valor, QLatin1String(r.Letra), QLatin1String(r.Tipo), r.Item);
                  }),
                  QString::fromUtf8(r.Mensagem));
        EXPECT_EQ(Bytes(), antes) << r.Mensagem;
    }

    // Item 0 again means the last one. The discount leaves the item, the day's discounts and both
    // totals by rate, which return from 9 to 10.
    d.CancelaDescontoAcrescimoItem(0, QString());
    EXPECT_DOUBLE_EQ(item->DescAcres, 0);
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 0);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 10);
    EXPECT_DOUBLE_EQ(Cupom().Aliquotas()->Find(6)->Total, 10);
    EXPECT_EQ(MensagemErro([&] { d.CancelaDescontoAcrescimoItem(1, QString()); }),
              QStringLiteral("Item (001) não possui Desconto ou Acréscimo."));

    // The whole value or more is refused, as a percentage or as an amount.
    const Recusa grandes[] = {
        {100, "D", "%", 0, "DESCONTO maior do que 99,99%"},
        {10, "D", "$", 0, "DESCONTO maior do que 99,99%"},
        {9.9995, "D", "$", 0, "DESCONTO maior do que 99,99%"},  // 99.995 % rounds to 100
        {150, "A", "%", 0, "ACRESCIMO maior do que 99,99%"},
    };
    // A new snapshot, since cancelling the discount has changed the file since the first one.
    const QByteArray semDesconto = Bytes();
    for (const Recusa& r : grandes) {
        EXPECT_EQ(MensagemErro([&] {
                      d.DescontoAcrescimoItemAnterior(r.Valor, QLatin1String(r.Letra), QLatin1String(r.Tipo), r.Item);
                  }),
                  QString::fromUtf8(r.Mensagem))
            << r.Valor;
        EXPECT_EQ(Bytes(), semDesconto) << r.Valor;
    }

    // A surcharge as an amount goes to the grand total and the gross sales; its
    // cancellation takes it back out of them.
    d.DescontoAcrescimoItemAnterior(2.5, QStringLiteral("A"), QStringLiteral("$"), 1);
    EXPECT_DOUBLE_EQ(item->DescAcres, 2.5);
    EXPECT_DOUBLE_EQ(d.TotalAcrescimos(), 2.5);
    // Unlike a discount, a surcharge changes the grand total: 10 + 2.5. The asymmetry matters when
    // it is cancelled, because only a surcharge has to be taken out of it again.
    EXPECT_DOUBLE_EQ(d.GrandeTotal(), 12.5);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 12.5);
    EXPECT_EQ(MensagemErro([&] { d.DescontoAcrescimoItemAnterior(1, QStringLiteral("D"), QStringLiteral("%"), 0); }),
              QStringLiteral("Item (001) já recebeu Acréscimo."));
    d.CancelaDescontoAcrescimoItem(1, QString());
    EXPECT_DOUBLE_EQ(d.TotalAcrescimos(), 0);
    EXPECT_DOUBLE_EQ(d.GrandeTotal(), 10);
    EXPECT_DOUBLE_EQ(d.VendaBruta(), 10);

    // Given with the item: 2 x 5.00 less 1.50.
    d.VendeItem(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("07"), 2, 5, 1.5, QStringLiteral("UN"),
                QStringLiteral("$"), QStringLiteral("D"), 0);
    // The net total of the item, 10 less 1.50; with the 10 of the first item it makes the subtotal
    // of 18.5.
    EXPECT_DOUBLE_EQ(Cupom().Itens()->Objects(1)->TotalLiquido(), 8.5);
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 1.5);
    EXPECT_DOUBLE_EQ(d.Subtotal(), 18.5);

    // Its cancellation counts the gross amount cancelled and takes the discount back.
    d.CancelaItemVendido(2);
    // The gross 10 is counted and not the net 8.5, because the discount is taken back separately.
    // Only 8.5 leaves the rate, which goes from 18.5 back to 10.
    EXPECT_DOUBLE_EQ(d.TotalCancelamentosEmAberto(), 10);
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 0);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 10);
    EXPECT_DOUBLE_EQ(d.Subtotal(), 10);
}

// Item totals by the driver's rounding rule (the component rounds prices before the driver).
TEST_F(VendaVirtual, ArredondamentoDoItem)
{
    struct Caso {
        double Preco;
        bool Arredonda;
        double Total;
    };
    // 2 x 1.2575 is 2.515: the ABNT rule rounds it to 2.52 and truncation gives 2.51. 2 x 1.2525
    // is 2.505, where the ABNT rule goes to the even 2.50; rounding halves up would give 2.51, so
    // this price tells the two roundings apart.
    const Caso casos[] = {{1.2575, true, 2.52}, {1.2575, false, 2.51}, {1.2525, true, 2.50}, {1.2525, false, 2.50}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.Preco << (c.Arredonda ? " ABNT" : " truncado"));
        Driver().SetArredondaItemMFD(c.Arredonda);
        // Taken anew in each turn, because a cancelled coupon does not lower the grand total and
        // it grows from case to case.
        const double gt = Driver().GrandeTotal();
        Driver().AbreCupom();
        Vende(2, c.Preco);
        EXPECT_DOUBLE_EQ(Cupom().Itens()->Objects(0)->TotalBruto(), c.Total);
        EXPECT_DOUBLE_EQ(Driver().Subtotal(), c.Total);
        EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), gt + c.Total);
        // The next turn opens a coupon, which is refused while this one is open.
        Driver().CancelaCupom(0);
    }
}

TEST_F(VendaVirtual, PagamentoComTrocoEFechamento)
{
    TZIVoECFVirtualClass& d = Driver();
    d.AbreCupom();
    Vende(1, 42.30);
    d.SubtotalizaCupom(0, QByteArray());
    // One cent short of the total, the smallest gap that must still stop the closing.
    d.EfetuaPagamento(QStringLiteral("01"), 42.29, QByteArray(), false, 0);
    EXPECT_EQ(MensagemErro([&] { d.FechaCupom(QByteArray(), 0); }),
              QStringLiteral("Total Pago é inferior ao Total do Cupom"));
    // The refusal leaves the coupon in payment, so the missing cent can still be paid.
    EXPECT_EQ(d.Estado(), estPagamento);
    // 42.29 and 0.01 have to add up to exactly 42.30; a residue of binary fractions would show up
    // as a missing amount or as change.
    d.EfetuaPagamento(QStringLiteral("01"), 0.01, QByteArray(), false, 0);
    EXPECT_EQ(Cupom().Pagamentos()->Count(), 2);  // paid exactly: no change
    d.FechaCupom(QByteArray(), 0);
    EXPECT_EQ(d.Estado(), estLivre);

    d.AbreCupom();
    Vende(1, 42.30);
    d.SubtotalizaCupom(0, QByteArray());
    d.EfetuaPagamento(QStringLiteral("01"), 50, QByteArray("troco"), false, 0);
    // An ASSERT, since the next line takes the second payment and must not run without it.
    ASSERT_EQ(Cupom().Pagamentos()->Count(), 2);
    EXPECT_EQ(Cupom().Pagamentos()->Objects(1)->AsString(), QStringLiteral("0|7,7|TROCO|"));
    // The change record does not count as paid: 50, neither 57.70 nor 42.30.
    EXPECT_DOUBLE_EQ(Cupom().TotalPago().ToDouble(), 50);
    EXPECT_DOUBLE_EQ(TotalForma("00"), 7.7);
    // The form adds up over both coupons: 42.29 + 0.01 + 50.
    EXPECT_DOUBLE_EQ(TotalForma("01"), 92.3);
    d.FechaCupom(QByteArray(), 0);
    // The last coupon stays in memory.
    EXPECT_EQ(Cupom().Itens()->Count(), 1);
    EXPECT_DOUBLE_EQ(d.Subtotal(), 42.3);
}

// Refusals of the coupon's steps, in each state of the coupon: each before anything changes.
TEST_F(VendaVirtual, RecusasNaoMudamNada)
{
    TZIVoECFVirtualClass& d = Driver();
    struct Caso {
        const char* Mensagem;
        std::function<void()> Operacao;
    };
    // Takes the file before each operation and compares after it, so a refusal that saved
    // anything, even a counter, fails under its own message.
    auto confere = [&](std::initializer_list<Caso> Casos) {
        for (const Caso& c : Casos) {
            const QByteArray antes = Bytes();
            EXPECT_EQ(MensagemErro(c.Operacao), QString::fromUtf8(c.Mensagem));
            EXPECT_EQ(Bytes(), antes) << c.Mensagem;
        }
    };
    // Returns the sale as a function to be run later by confere. The arguments are copied into it,
    // since it runs after this call has returned; only the driver is held by reference.
    auto vende = [&](const char* Codigo, const char* Aliquota, double Qtd, double Preco) {
        return [=, &d] {
            d.VendeItem(QLatin1String(Codigo), QStringLiteral("ITEM"), QLatin1String(Aliquota), Qtd, Preco, 0,
                        QStringLiteral("UN"), QStringLiteral("%"), QStringLiteral("D"), 0);
        };
    };
    auto paga = [&](const char* Forma, double Valor) {
        return [=, &d] { d.EfetuaPagamento(QLatin1String(Forma), Valor, QByteArray(), false, 0); };
    };

    // With no coupon open, each step is refused by the state, before its parameters are looked at.
    confere({
        {"O Estado nao é \"VENDA\" Cupom não Aberto", vende("1", "07", 1, 1)},
        {"O Estado nao é \"VENDA\" Cupom não Aberto", [&] { d.SubtotalizaCupom(0, QByteArray()); }},
        {"O Estado nao é \"PAGAMENTO\"", paga("01", 1)},
        {"O Estado nao é \"PAGAMENTO\", não houve SubTotal", [&] { d.FechaCupom(QByteArray(), 0); }},
        {"O Estado nao é \"VENDA\"", [&] { d.CancelaItemVendido(1); }},
        {"Último Documento não é Cupom", [&] { d.CancelaCupom(0); }},
    });
    d.AbreCupom();
    // Open but without items: the state now lets a sale through, so it is the parameters that are
    // checked, then the rate.
    confere({
        {"Cupom Fiscal aberto", [&] { d.AbreCupom(); }},
        {"Nenhum Item foi vendido ainda", [&] { d.SubtotalizaCupom(0, QByteArray()); }},
        {"Nenhum Item foi vendido ainda", [&] { d.CancelaItemVendido(1); }},
        {"Erro. Parâmetros inválidos.", vende("", "07", 1, 1)},
        {"Erro. Parâmetros inválidos.", vende("1", "07", 0, 1)},
        {"Erro. Parâmetros inválidos.", vende("1", "07", 1, -1)},
        {"Aliquota 99 Inválida", vende("1", "99", 1, 1)},
    });
    Vende(1, 10);
    d.CancelaItemVendido(1);
    // For a cancellation 0 is not a short form of the last item, as it is for the discounts; it is
    // simply out of range.
    confere({
        {"Item (001) já foi cancelado.", [&] { d.CancelaItemVendido(1); }},
        {"Item (000) fora da Faixa.", [&] { d.CancelaItemVendido(0); }},
    });
    // The first item is cancelled, so only this one counts and the coupon is worth 10, the amount
    // paid at the end.
    Vende(1, 10);
    d.SubtotalizaCupom(0, QByteArray());
    // TROCO exists in the table but is kept for the change the driver itself records, so it is
    // refused with another message than the unknown form 05.
    confere({
        {"Forma de Pagamento 05 Inválida", paga("05", 1)},
        {"Forma de Pagamento 00-TROCO não pode ser usada para Pagamentos", paga("00", 1)},
        {"O Estado nao é \"VENDA\"",
         [&] { d.DescontoAcrescimoItemAnterior(1, QStringLiteral("D"), QStringLiteral("%"), 0); }},
    });
    d.EfetuaPagamento(QStringLiteral("01"), 10, QByteArray(), false, 0);
    // The 10 paid cover the total. The state is still payment, and it is the amount already
    // reached that refuses more.
    confere({{"Total pago já foi atingido Cupom deve ser encerrado", paga("01", 1)}});
}

// A subtotal surcharge prorated over an ICMS and an ISSQN rate, then the open coupon
// cancelled: the printer's rates and the day's totals come back.
TEST_F(VendaVirtual, AcrescimoNoSubtotalECancelamentoEmAberto)
{
    TZIVoECFVirtualClass& d = Driver();
    d.ProgramaAliquota(5, u'S', QString());  // "08"
    d.AbreCupom();
    Vende(1, 60);
    Vende(1, 40, "08");
    // The argument is an amount, not a percentage; here both readings would give 110, and the -7
    // further down tells them apart.
    d.SubtotalizaCupom(10, QByteArray());
    EXPECT_DOUBLE_EQ(d.Subtotal(), 110);
    // The 10 are shared in proportion to the sales: 6 for the 60 under ICMS and 4 for the 40 under
    // ISSQN. Each share goes to the total of its own tax and to its rate, 66 and 44.
    EXPECT_DOUBLE_EQ(d.TotalAcrescimos(), 6);
    EXPECT_DOUBLE_EQ(d.TotalAcrescimosISSQN(), 4);
    EXPECT_DOUBLE_EQ(d.VendaBruta(), 110);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 66);
    EXPECT_DOUBLE_EQ(TotalAliquota("08"), 44);

    const int coo = d.NumCupom().toInt();
    d.CancelaCupom(0);
    // Cancelling an open coupon ends the document already begun and takes no new number, unlike
    // the cancellation of a closed one.
    EXPECT_EQ(d.NumCupom().toInt(), coo);
    EXPECT_EQ(d.Estado(), estLivre);
    EXPECT_EQ(Variavel("CuponsCanceladosEmAberto"), QStringLiteral("1"));
    // The amounts cancelled include the surcharge, 60 + 6 and 40 + 4, and are kept apart by tax.
    EXPECT_EQ(Variavel("CuponsCanceladosEmAbertoTotal"), QStringLiteral("66"));
    EXPECT_EQ(Variavel("CuponsCanceladosEmAbertoTotalISSQN"), QStringLiteral("44"));
    EXPECT_EQ(Variavel("CuponsCancelados"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(d.TotalAcrescimos(), 0);
    EXPECT_DOUBLE_EQ(d.TotalAcrescimosISSQN(), 0);
    // Gross sales only grow: the cancellation is counted in its own total and not subtracted here.
    EXPECT_DOUBLE_EQ(d.VendaBruta(), 110);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 0);
    EXPECT_DOUBLE_EQ(TotalAliquota("08"), 0);
    EXPECT_EQ(Cupom().Itens()->Count(), 0);

    // A subtotal discount, an item discount and a cancelled item: the cancellation counts
    // what was sold before the discounts.
    d.AbreCupom();
    Vende(1, 50);
    Vende(1, 30);
    d.DescontoAcrescimoItemAnterior(10, QStringLiteral("D"), QStringLiteral("%"), 2);  // 30 -> 27
    Vende(1, 5);
    d.CancelaItemVendido(3);
    d.SubtotalizaCupom(-7, QByteArray());
    // 50 + 27 - 7; the item of 5 is cancelled and does not count.
    EXPECT_DOUBLE_EQ(d.Subtotal(), 70);
    // 3 from the item and 7 from the subtotal.
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 10);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 70);
    d.EfetuaPagamento(QStringLiteral("01"), 70, QByteArray(), false, 0);
    d.FechaCupom(QByteArray(), 0);
    d.CancelaCupom(0);
    // One number for the new coupon and one more for the document that cancels it after closing.
    EXPECT_EQ(d.NumCupom().toInt(), coo + 2);
    EXPECT_EQ(Variavel("CuponsCancelados"), QStringLiteral("1"));
    // 50 + 30. The item of 5 is left out because it was already counted when it was cancelled.
    EXPECT_EQ(Variavel("CuponsCanceladosTotal"), QStringLiteral("80"));
    EXPECT_EQ(Variavel("CuponsCanceladosEmAbertoTotal"), QStringLiteral("71"));  // 66 + the cancelled item
    EXPECT_DOUBLE_EQ(d.TotalDescontos(), 0);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 0);
    EXPECT_DOUBLE_EQ(TotalForma("01"), 0);
    // 110 from the first coupon and 50 + 30 + 5 from the second: neither discounts nor
    // cancellations lower the grand total.
    EXPECT_DOUBLE_EQ(d.GrandeTotal(), 195);
}

TEST_F(VendaVirtual, CancelamentoRecusadoPelaAplicacao)
{
    CupomFechado(10);
    int cooRecebido = -1;
    int itensRecebidos = -1;
    // The application is asked before the coupon is touched: it gets the number and the coupon
    // with its items still in it, and refuses by clearing Permite.
    Virtual.SetQuandoCancelarCupom([&](int COO, TZIVoECFVirtualClassCupom* Cupom, bool& Permite) {
        cooRecebido = COO;
        itensRecebidos = Cupom->Itens()->Count();
        Permite = false;
    });
    const QByteArray antes = Bytes();
    EXPECT_EQ(MensagemErro([&] { Ecf.CancelaCupom(); }), QStringLiteral("Cancelamento não permitido pela aplicação"));
    EXPECT_EQ(cooRecebido, 1);
    EXPECT_EQ(itensRecebidos, 1);
    EXPECT_EQ(Bytes(), antes);
    EXPECT_EQ(Driver().NumCupom(), QStringLiteral("000001"));
    // Nothing was recorded for the refused cancellation, so the driver's hook did not run either.
    EXPECT_TRUE(Driver().Ganchos.isEmpty());

    // Allowed, whatever COO is given, the receipt in memory is the one cancelled.
    Virtual.SetQuandoCancelarCupom([](int, TZIVoECFVirtualClassCupom*, bool&) {});
    // The handler now leaves Permite as it came, which allows the cancellation. No coupon 777
    // exists; the number does not select anything.
    Driver().CancelaCupom(777);
    EXPECT_EQ(Driver().Ganchos, QStringList{QStringLiteral("AoCancelarCupom")});
    EXPECT_EQ(Variavel("CuponsCancelados"), QStringLiteral("1"));
    EXPECT_EQ(Variavel("NumCupom"), QStringLiteral("2"));
}

// A failure after the checks reads the saved state back and raises again.
TEST_F(VendaVirtual, FalhaAoGravarVoltaAoEstadoGravado)
{
    TZIVoECFVirtualClass& d = Driver();
    d.AbreCupom();
    Vende(1, 10);
    const QByteArray antes = Bytes();
    Virtual.SetQuandoGravarArqINI([](QStringList&, bool&) { throw EZIVoECFErro(QStringLiteral("Disco cheio")); });
    // This sale would bring the grand total to 20. It is added in memory before the write fails,
    // so the two items and totals checked next show that it was undone.
    EXPECT_EQ(MensagemErro([&] { Vende(2, 5); }), QStringLiteral("Disco cheio"));
    EXPECT_EQ(Cupom().Itens()->Count(), 1);
    EXPECT_DOUBLE_EQ(d.GrandeTotal(), 10);
    EXPECT_DOUBLE_EQ(TotalAliquota("07"), 10);
    // The same for a cancellation, which has more to undo: the coupon has to be open again with
    // its item, and the counter of cancellations unchanged.
    EXPECT_EQ(MensagemErro([&] { d.CancelaCupom(0); }), QStringLiteral("Disco cheio"));
    EXPECT_EQ(d.Estado(), estVenda);
    EXPECT_EQ(Variavel("CuponsCanceladosEmAberto"), QStringLiteral("0"));
    EXPECT_EQ(Bytes(), antes);

    // An item with a discount the driver refuses is not sold either.
    Virtual.SetQuandoGravarArqINI(nullptr);
    // Without the failing handler the message can only come from the discount check. 5 off a price
    // of 5 is 100 %, and the item it came with must not stay in the coupon without its discount.
    EXPECT_EQ(MensagemErro([&] {
                  d.VendeItem(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("07"), 1, 5, 5,
                              QStringLiteral("UN"), QStringLiteral("$"), QStringLiteral("D"), 0);
              }),
              QStringLiteral("DESCONTO maior do que 99,99%"));
    EXPECT_EQ(Cupom().Itens()->Count(), 1);
    EXPECT_EQ(Bytes(), antes);
}

// A clock set back before the day of movement refuses every new document.
TEST_F(VendaVirtual, RelogioAntesDoDiaDeMovimento)
{
    // The day of movement is 15/03, and the clock is then set to the evening of the 14th.
    const QByteArray antes = Bytes();
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 14), QTime(23, 0)));
    // The first date is the day of movement, the second the clock.
    const QString mensagem = QStringLiteral("Erro ! A Data: 15/03/2024é maior do que a Data atual: 14/03/2024");
    EXPECT_EQ(MensagemErro([&] { Ecf.AbreCupom(); }), mensagem);
    EXPECT_EQ(Driver().Estado(), estLivre);
    // The coupon counter is checked as well as the document number: neither may advance for a
    // coupon that was not opened.
    EXPECT_EQ(Driver().NumCCF(), QStringLiteral("000000"));
    // The check is not tied to the sale: a report and a cash withdrawal are refused with the same
    // message.
    EXPECT_EQ(MensagemErro([&] { Ecf.LeituraX(); }), mensagem);
    EXPECT_EQ(MensagemErro([&] { Ecf.Sangria(10); }), mensagem);
    EXPECT_EQ(Driver().NumCupom(), QStringLiteral("000000"));
    EXPECT_EQ(Bytes(), antes);

    // Earlier on the same day is still the day of movement.
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
    // Only the date is compared, so 08:00 on the 15th is accepted, and the coupon gets number 1:
    // the refused attempts used up none.
    Ecf.AbreCupom();
    EXPECT_EQ(Driver().NumCupom(), QStringLiteral("000001"));
}

}  // namespace
