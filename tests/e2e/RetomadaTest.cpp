// A till stopped dead in the closing of a sale, after the printer took (part of) the
// payment or after it closed the coupon, and started again: the sale comes back, the
// printer is not asked for what it already did, and the sale is stored once.
#include "FalhasTeste.h"

namespace {

using Retomada = TesteFalhas;

// The printer's side of a closing that the till did not live to store: subtotal, the
// payments, and the closing of the coupon when Fecha is set.
void ImpressoraRecebe(TZIVoECF& Ecf, const QList<double>& Pagamentos, bool Fecha)
{
    Ecf.SubtotalizaCupom(0);
    const QString dinheiro = Ecf.AchaFPGDescricao("DINHEIRO", false, true, true)->Indice();
    for (double valor : Pagamentos)
        Ecf.EfetuaPagamento(dinheiro, valor);
    if (Fecha)
        Ecf.FechaCupom();
}

TEST_P(Retomada, PagamentoJaNaImpressoraNaoSeRepete)
{
    // The whole amount, or part of it, paid on the printer before the stop.
    struct TCaso {
        const char* Nome;
        QList<double> NaImpressora;
        QStringList Digitados;  // typed in the payment screen after the restart, in order
        QString Pagos;          // the coupon's payments at the end
        QStringList Gravados;   // the payments stored
    };
    const QList<TCaso> casos = {
        {"tudo pago", {100}, {"100,00"}, "100.00", {"100|N"}},
        {"parte paga", {40}, {"60,00", "40,00"}, "40.00|60.00", {"40|N", "60|N"}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        Venda();
        const int venda = gVendaCabecalho.Id;
        const QString coo = ECF().NumCupom();
        ImpressoraRecebe(ECF(), c.NaImpressora, false);

        TFCaixa* caixa = nullptr;
        {
            TDialogosRoteiro dialogos;  // no message: the coupon is the stored sale's
            caixa = &Reinicia();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gVendaCabecalho.Id, venda);
        Encerra(*caixa, c.Digitados);
        EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|" + c.Pagos);
        EXPECT_EQ(Linhas("select STATUS_VENDA, COO from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList({"F|" + QString::number(coo.toInt())}));
        QStringList gravados;
        for (const QString& g : c.Gravados)
            gravados << QString::number(venda) + "|" + g;
        EXPECT_EQ(Pagamentos(), gravados);
    }
}

// The coupon closed on the printer but the sale not stored: the restart does not print
// the sale again; the operator enters the payments of the printed coupon and the sale is
// stored under that coupon. A coupon the printer did not finish (cancelled) is still
// printed again.
TEST_P(Retomada, CupomJaFechadoNaoEImpressoDeNovo)
{
    Venda();
    const int venda = gVendaCabecalho.Id;
    const QString coo = ECF().NumCupom();
    const QString ccf = ECF().NumCCF();
    ImpressoraRecebe(ECF(), {100}, true);
    Impressora.UltimoDocumento = docCF;

    TFCaixa* caixa = nullptr;
    {
        TDialogosRoteiro dialogos;
        caixa = &Reinicia();
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.Id, venda);
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(ECF().NumCCF(), ccf);
    EXPECT_EQ(caixa->labelTotalGeral->text().trimmed(), "100,00");
    Encerra(*caixa, {"100,00"});
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|" + QString::number(coo.toInt())}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
}

TEST_P(Retomada, CupomCanceladoOuDesconhecidoEImpressoDeNovo)
{
    // The printer reports the cancellation as its last document, or cannot tell.
    for (TZIVoECFTipoDocumento ultimo : {docCFCancelamento, docNenhum}) {
        SCOPED_TRACE(int(ultimo));
        Venda();
        const int venda = gVendaCabecalho.Id;
        const int coo = ECF().NumCupom().toInt();
        ECF().CancelaCupom();
        Impressora.UltimoDocumento = ultimo;
        {
            TDialogosRoteiro dialogos;
            Reinicia();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gVendaCabecalho.Id, venda);
        EXPECT_EQ(ECF().NumCupom().toInt(), coo + 1);
        EXPECT_EQ(NaImpressora().section('|', 0, 0), QString::number(estVenda));
        EXPECT_EQ(Linhas("select COO from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList({QString::number(coo + 1)}));
        // The new coupon cancelled and the sale closed, for the next round.
        ECF().CancelaCupom();
        Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C'");
        Impressora.UltimoDocumento = docNenhum;
    }
}

// The printer took an item that the till did not live to store: the restart cancels it on
// the coupon, and the sale is paid at its stored total.
TEST_P(Retomada, ItemSoNaImpressoraECanceladoNaRetomada)
{
    Venda();
    const int venda = gVendaCabecalho.Id;
    const QString coo = ECF().NumCupom();
    ECF().VendeItem("7891000100110", "FEIJAO", "18", 1, 10);
    TFCaixa* caixa = nullptr;
    {
        TDialogosRoteiro dialogos;
        caixa = &Reinicia();
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(NaImpressora(), QString::number(estVenda) + "|" + coo + "|7891000100103 x1|7891000100110 x0");
    EXPECT_EQ(gNumeroItem, 2);
    Encerra(*caixa, {"100,00"});
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|7891000100110 x0|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|" + QString::number(coo.toInt())}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
}

INSTANTIATE_TEST_SUITE_P(Firebird, Retomada, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
