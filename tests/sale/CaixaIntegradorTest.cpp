#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "UEfetuaPagamento.h"
#include "UIntegrador.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

class CaixaIntegrador : public TesteCaixa {};

// The sale screen's side of the integration thread: the countdown armed when the
// screen is shown, the run's output on lblMsg and TmrIntegrador, and the label's click.
TEST_P(CaixaIntegrador, ContagemRotuloESaidaDaExecucao)
{
    TFCaixa& caixa = Inicia();
    gEmpresaAtualizada = true;
    caixa.FormShow();
    EXPECT_FALSE(gEmpresaAtualizada);
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 5));
    EXPECT_TRUE(caixa.TmrIntegrador->isActive());
    EXPECT_EQ(caixa.TmrIntegrador->interval(), 1000);

    const TSaidaIntegrador saida = Integrador::SaidaDoCaixa();
    EXPECT_EQ(saida.Contexto, &caixa);
    saida.Desliga();
    EXPECT_FALSE(caixa.TmrIntegrador->isActive());
    saida.Mensagem(QStringLiteral(" - conexão recusada"));
    EXPECT_EQ(caixa.lblMsg->text(), " - conexão recusada");
    saida.Rearma();
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 15));
    EXPECT_TRUE(caixa.TmrIntegrador->isActive());

    // One tick short of zero starts nothing.
    caixa.TmrIntegradorTimer();
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 14));
    EXPECT_TRUE(caixa.TmrIntegrador->isActive());

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QStringLiteral(" - conexão recusada"));
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(caixa.lblMsg, &clique);
    EXPECT_EQ(dialogos.Mostrados().size(), 1);
    caixa.TmrIntegrador->stop();
}

// The printer replaced by one that starts its COO again under another serial (its
// memory made anew), registered by a manager as the till's at its first coupon: the
// sales it numbers as the first one did are its own documents in the back office, each
// once; none is skipped as already copied.
TEST_P(CaixaIntegrador, ImpressoraQueRecomecaOCOONaoPulaVendas)
{
    Produto(1, "7891000100103", "ARROZ", "10");
    ASSERT_NE(AbreMovimento(), 0);
    Inicia();
    const auto venda = [this] {
        Digita("7891000100103", true);
        TDialogosRoteiro dialogos;
        dialogos
            .Form(
                [](QDialog& d) {
                    auto& p = dynamic_cast<TFEfetuaPagamento&>(d);
                    p.FormShow();
                    p.FormActivate();
                    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
                    p.EditValorPago->setText("10,00");
                    p.EditValorPagoExit();
                    p.botaoSimClick();
                    return p.result();
                },
                "TFEfetuaPagamento")
            .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    };
    const auto integra = [this] {
        TPassosIntegrador(Conexao, ConexaoBalcao, TParamIntegracao(PastaPrograma() + "PARAM.ini"), {}).IntegraVendas();
    };
    venda();
    venda();
    integra();
    ECF().Desativar();
    {
        TIniFile ini(Estado());
        ini.WriteInteger("Variaveis", "NumCupom", 1233);
        ini.WriteInteger("Variaveis", "NumCCF", 566);
    }
    Virtual.SetNumSerie("ZV0000000000002");
    ECF().Ativar();
    {
        // The printer swapped is caught at its first coupon: a manager registers it.
        TDialogosRoteiro dialogos;
        RoteiroNovaImpressora(dialogos, "ZV0000000000002", "BE0123");
        venda();
    }
    venda();
    integra();

    const QStringList doCaixa = Linhas("select SERIE_ECF, COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' order by "
                                       "SERIE_ECF, COO");
    ASSERT_EQ(doCaixa.size(), 4);
    EXPECT_EQ(doCaixa.filter("|1234").size(), 2);
    EXPECT_EQ(doCaixa.filter("ZV0000000000002|").size(), 2);
    EXPECT_EQ(Linhas("select NSERIE, NUMEROCUPOM from TBITENSVENDA order by NSERIE, NUMEROCUPOM", ConexaoBalcao), doCaixa);
    EXPECT_EQ(Linhas("select count(*), sum(VALOR) from TBTIPOPAGTOCP", ConexaoBalcao), QStringList{"4|40"});
    EXPECT_EQ(Linhas("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'S'"), QStringList{"4"});
}

PDV_TESTE_NOS_BANCOS(CaixaIntegrador);

}  // namespace
