// The disk full (the process may not write past a small size: the database's pages fail)
// while a sale closes: the coupon closes on the printer, the sale cannot be stored. The
// error is shown, nothing is reported as done, and the sale is stored once the space is
// back.
#include "FalhasTeste.h"
#include "LimiteGravacao.h"

namespace {

using DiscoCheio = TesteFalhas;

const QString NaoGravou = QStringLiteral("O cupom foi fechado, mas não foi possível gravar a venda:");

// Small files (the printer's state) still fit; the database's pages do not.
constexpr rlim_t Espaco = 256 * 1024;

// The payment of the whole sale in cash, with the disk full from the moment it is typed.
std::function<int(QDialog&)> PagaComDiscoCheio(std::unique_ptr<TLimiteGravacao>& Limite)
{
    return [&Limite](QDialog& f) {
        auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
        p.FormShow();
        p.FormActivate();
        Limite = std::make_unique<TLimiteGravacao>(Espaco);
        p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
        p.EditValorPago->setText("100,00");
        p.EditValorPagoExit();
        p.botaoSimClick();
        return p.result();
    };
}

TEST_P(DiscoCheio, AVendaEsperaOEspacoEEGravadaUmaVez)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    int perguntas = 0;
    {
        TDialogosComAcao dialogos;
        // The first question finds the disk still full; before the second one the space
        // is back.
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto.startsWith(NaoGravou) && ++perguntas == 2)
                limite.reset();
        };
        dialogos.Form(PagaComDiscoCheio(limite), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrYes);
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
        limite.reset();
        EXPECT_EQ(perguntas, 2);
        for (const TDialogoMostrado& d : dialogos.Mostrados())
            if (d.Tipo == TDialogoMostrado::dlMensagem)
                EXPECT_TRUE(d.Texto.startsWith(NaoGravou)) << d.Texto.toStdString();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
}

TEST_P(DiscoCheio, DesistindoNadaEDadoPorConcluido)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    {
        TDialogosRoteiro dialogos;
        // No drawer banner: the sale is not reported as finished.
        dialogos.Form(PagaComDiscoCheio(limite), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrNo, QString());
        caixa.IniciaEncerramentoVenda();
        limite.reset();
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith(NaoGravou));
    }
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(caixa.labelMensagens->text(), "Terminal em Estado Somente Consulta");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|A|1234"}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_TRUE(Pagamentos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Firebird, DiscoCheio, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
