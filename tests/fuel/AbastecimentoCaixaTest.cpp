#include "AbastecimentoController.h"
#include "ConsultaBanco.h"
#include "DialogosTeste.h"
#include "PostoTeste.h"

#include <QLineEdit>

namespace {

// The stock decrement feeds the selected fuelings into the open sale of the sale
// screen (see TestePosto; no stock of the product). The sale screen finds a typed code
// by GTIN: the fuel's GTIN is its ID.
class AbastecimentoCaixa : public TestePosto {
protected:
    void SetUp() override
    {
        TestePosto::SetUp();
        if (HasFatalFailure())
            return;
        PreparaPosto(0);
    }
    // A fueling of Volume litres the pump valued Valor.
    int Abastece(double Volume, const QString& Valor)
    {
        return ConsultaBanco::InsereComId(Conexao,
                                          "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, "
                                          "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_FINAL, CRZ) values (7, '2024-03-15', "
                                          "?, 5.899, ?, 1000, 1)",
                                          {Volume, Valor});
    }
    void Seleciona(std::initializer_list<int> Ids)
    {
        Executa("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = 'Aguardando'");
        for (int id : Ids)
            TAbastecimentoController::SelecionaAbastecimento(id);
    }
};

TEST_P(AbastecimentoCaixa, BaixaEstoqueEVendeItens)
{
    const int a = Abastece(40.5, "238.90");
    const int b = Abastece(20, "117.98");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    ASSERT_EQ(gEstadoTerminal, 0);
    QStringList quantidades, unitarios;
    QObject::connect(caixa.editQuantidade, &QLineEdit::textChanged, [&](const QString& T) { quantidades << T; });
    QObject::connect(caixa.editUnitario, &QLineEdit::textChanged, [&](const QString& T) { unitarios << T; });
    QList<int> passos;
    auto progresso = [&](int Avanco) { passos << Avanco; };

    // Nothing selected: nothing changes.
    EXPECT_EQ(TAbastecimentoController::DeclementaEstoqueTanque(progresso), 1);
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "10000");
    EXPECT_TRUE(passos.isEmpty());
    EXPECT_EQ(gEstadoTerminal, 0);

    // Invoice mode: the stock goes down, no item is sold, and the mode ends.
    Seleciona({a});
    gAbastecimentoNota = "S";
    TAbastecimentoController::DeclementaEstoqueTanque(progresso);
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9959.5");
    EXPECT_EQ(passos, QList<int>({50, 50}));
    EXPECT_EQ(gAbastecimentoNota, "N");
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_TRUE(gListaVendaDetalhe.isEmpty());

    // The next call sells again: each fueling an item of its tank's product.
    passos.clear();
    quantidades.clear();
    unitarios.clear();
    Seleciona({a, b});
    {
        TDialogosRoteiro dialogos;
        TAbastecimentoController::DeclementaEstoqueTanque(progresso);
        EXPECT_EQ(dialogos.Mostrados().size(), 0);
    }
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9899");
    EXPECT_EQ(passos, QList<int>({50, 50}));
    EXPECT_EQ(gEstadoTerminal, 1);
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gListaVendaDetalhe[0].IdProduto, 50);
    EXPECT_EQ(gListaVendaDetalhe[0].Quantidade, 40.5);
    EXPECT_EQ(gListaVendaDetalhe[1].Quantidade, 20);
    EXPECT_TRUE(quantidades.contains("40,500")) << quantidades.join(' ').toStdString();
    EXPECT_TRUE(unitarios.contains("5,899")) << unitarios.join(' ').toStdString();
    ASSERT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(Cupom()->Itens()->Objects(0)->Qtd, 40.5);
}

// Every pending fueling sold on its own through the sale screen, booked and marked;
// the nozzle takes the figures of its day row. (The payment screen is left unanswered.)
TEST_P(AbastecimentoCaixa, VendeAbastecimentosPendentes)
{
    const int a = Abastece(40.5, "238.90");
    const int b = Abastece(20, "117.98");
    Executa("update ABASTECIMENTO set ENCERRANTE_INICIAL = ENCERRANTE_FINAL - VOLUME");
    Executa("update ABASTECIMENTO set STATUS = 2, SELECAO_ABASTECIMENTO = 'Afericao' where ID = ?", {b});
    const int c = Abastece(20, "117.98");
    AbreMovimento();
    Inicia();
    TDialogosRoteiro dialogos;
    auto semPagamento = [](QDialog&) { return int(QDialog::Rejected); };
    dialogos.Form(semPagamento, "TFEfetuaPagamento").Form(semPagamento, "TFEfetuaPagamento");
    EXPECT_EQ(TAbastecimentoController::printabpendentes(), 0);
    EXPECT_EQ(gPagamentoAutomatico, 1);
    EXPECT_TRUE(gVendaAbastecimento);
    EXPECT_EQ(gIdAbastecimento, c);
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gListaVendaDetalhe[0].Quantidade, 40.5);
    EXPECT_EQ(Linhas("select ID, STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              QStringList({QString("%1|1|Cupom Emitido").arg(a), QString("%1|2|Afericao").arg(b),
                           QString("%1|1|Cupom Emitido").arg(c)}));
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9939.5");
    EXPECT_EQ(Linhas("select VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE"), QStringList({"60.5|9939.5"}));
    EXPECT_EQ(Linhas("select VOLUME_VENDAS, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from MOVIMENTO_BICO"),
              QStringList({"60.5|959.5|1000"}));
    EXPECT_EQ(Linhas("select VOLUME_VENDAS, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from BICO"),
              QStringList({"60.5|959.5|1000"}));
    gPagamentoAutomatico = 0;
    gVendaAbastecimento = false;
    gIdAbastecimento = 0;
}

PDV_TESTE_NOS_BANCOS(AbastecimentoCaixa);

}  // namespace
