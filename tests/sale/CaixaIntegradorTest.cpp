#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "UIntegrador.h"

#include <QLabel>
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

PDV_TESTE_NOS_BANCOS(CaixaIntegrador);

}  // namespace
