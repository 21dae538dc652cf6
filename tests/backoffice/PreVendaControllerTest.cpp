// Pre-sales: loading the pending ones of a list into the sale and closing them.
#include "BalcaoTeste.h"

#include "ClienteVO.h"
#include "Globais.h"
#include "PreVendaController.h"

#include <QDate>

namespace {

// Fixture that writes pre-sale headers and items straight into the back-office tables. The tests
// then call TPreVendaController and check its result, the globals it fills and the rows it leaves.
class PreVenda : public TesteBalcao {
protected:
    // Several expected values derive from Id: 5 gives person 105 and "Cliente 5". Mesa, Obs and
    // Fpgto are QVariant so that a test can store NULL, which differs from an empty string.
    void Cabecalho(int Id, const char* Situacao, const char* Desconto, const char* Acrescimo, const QVariant& Mesa,
                   const QVariant& Obs, const QVariant& Fpgto, const QVariant& Cpf = "12345678909")
    {
        Insere("PRE_VENDA_CABECALHO",
               {"ID", "ID_PESSOA", "DATA_PV", "HORA_PV", "SITUACAO", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO",
                "DESCONTO", "ACRESCIMO", "MESA", "OBS", "FPGTO"},
               {Id, 100 + Id, QDate(2026, 12, 14), "09:00:00", Situacao, QStringLiteral("Cliente %1").arg(Id), Cpf,
                Desconto, Acrescimo, Mesa, Obs, Fpgto});
    }
    // VALOR_TOTAL is 7 whatever Qtde is, so it equals quantity times price only for the default: 2
    // x 3.5.
    void Item(int PreVenda, const char* Nome, const char* Qtde = "2")
    {
        Insere("PRE_VENDA_DETALHE",
               {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
               {PreVenda, 20, 1, Qtde, "3.5", "7", "N", "789", Nome, "UN", "T18"});
    }
    // Keeps the order of the list, so comparing names also checks the order in which items were
    // loaded.
    static QStringList Nomes(const QList<TPreVendaDetalheVO>& Itens)
    {
        QStringList r;
        for (const TPreVendaDetalheVO& d : Itens)
            r << d.NomeProduto;
        return r;
    }
};

// A list with an emitted pre-sale: only the pending one is sold, with its own sums
// and customer.
TEST_P(PreVenda, SoAsPendentesDaListaContam)
{
    // Its discount and surcharge are not zero, so counting this emitted pre-sale by mistake would
    // show: 5.25 instead of 1.25, and 1.5 instead of 0.5.
    Cabecalho(3, "E", "4", "1", QVariant(), "ja vendida", 2);
    Cabecalho(5, "P", "1.25", "0.5", "12", QString::fromUtf8("balcão"), QVariant(), "");
    Item(3, "Arroz");
    Item(5, "Feijão", "1.5");
    Item(5, "Farinha");
    // Fantasia is a marker: it survives the load only if the existing object is filled in rather
    // than replaced by a new one.
    gClienteCarregado = std::make_unique<TClienteVO>();
    gClienteCarregado->Fantasia = "mantida";

    // The doubled and the trailing separator leave empty pieces in the list, which must not stop 5
    // from loading.
    const auto itens = TPreVendaController::CarregaPreVenda("3||5|");
    ASSERT_TRUE(itens);
    EXPECT_EQ(Nomes(*itens), (QStringList{QString::fromUtf8("Feijão"), "Farinha"}));
    const TPreVendaDetalheVO& d = (*itens)[0];
    EXPECT_EQ(d.IdPreVenda, 5);
    EXPECT_EQ(d.IdProduto, 20);
    EXPECT_DOUBLE_EQ(d.Quantidade, 1.5);
    EXPECT_DOUBLE_EQ(d.ValorUnitario, 3.5);
    EXPECT_EQ(d.ECFICMS, "T18");
    EXPECT_DOUBLE_EQ(gDescontoPreVenda, 1.25);
    EXPECT_DOUBLE_EQ(gAcrescimoPreVenda, 0.5);
    EXPECT_DOUBLE_EQ(gDescontoCarregado, 1.25);
    EXPECT_DOUBLE_EQ(gAcrescimoCarregado, 0.5);
    ASSERT_TRUE(gClienteCarregado);
    EXPECT_EQ(gClienteCarregado->Id, 105);
    EXPECT_EQ(gClienteCarregado->Nome, "Cliente 5");
    // The header was stored with an empty CPF, which comes out as "0"; likewise the NULL payment
    // form is expected as 0 below.
    EXPECT_EQ(gClienteCarregado->CpfOuCnpj, "0");
    EXPECT_EQ(gClienteCarregado->Fantasia, "mantida");  // the same customer object
    EXPECT_EQ(gObservacaoPreVenda, QString::fromUtf8("Atendimento da Mesa Nº 12 / balcão"));
    EXPECT_EQ(gFormaPagamentoPreVenda, 0);
}

// Two pending pre-sales: all their items, the sums of both, the first one's data.
TEST_P(PreVenda, VariasPendentesSomamDescontosEAcrescimos)
{
    // Mesa is an empty string here, so the observation must stay plain "entregar", without the
    // table prefix.
    Cabecalho(5, "P", "1", "0.25", "", "entregar", 3);
    Cabecalho(6, "P", "2", "0.5", QVariant(), "outra", 4);
    Item(5, "A");
    Item(6, "B");
    // The list names 6 before 5, yet items and header data are expected from 5 first: the order of
    // the list does not decide.
    const auto itens = TPreVendaController::CarregaPreVenda("6|5");
    ASSERT_TRUE(itens);
    EXPECT_EQ(Nomes(*itens), (QStringList{"A", "B"}));
    EXPECT_DOUBLE_EQ(gDescontoCarregado, 3);
    EXPECT_DOUBLE_EQ(gAcrescimoCarregado, 0.75);
    EXPECT_EQ(gClienteCarregado->CpfOuCnpj, "12345678909");
    EXPECT_EQ(gObservacaoPreVenda, "entregar");
    EXPECT_EQ(gFormaPagamentoPreVenda, 3);
}

TEST_P(PreVenda, NadaCarregavelDevolveNulo)
{
    Cabecalho(3, "E", "1", "1", QVariant(), QVariant(), 1);
    Cabecalho(4, "M", "1", "1", QVariant(), QVariant(), 1);
    Cabecalho(6, "C", "1", "1", QVariant(), QVariant(), 1);
    // These three have items, so a null result can only come from their status.
    for (int id : {3, 4, 6})
        Item(id, "X");
    // Pending, so reading "5x" as 5 would set the discount to 2.5 and break the zero check after
    // the loop.
    Cabecalho(5, "P", "2.5", "0.75", QVariant(), "sem itens", 1);
    for (const char* lista : {"3|4|6", "", "|", "99", "5x"})
        EXPECT_FALSE(TPreVendaController::CarregaPreVenda(lista)) << lista;
    EXPECT_DOUBLE_EQ(gDescontoPreVenda, 0);
    EXPECT_FALSE(gClienteCarregado);

    // Pending without items: nothing to sell, but the sums are left set.
    EXPECT_FALSE(TPreVendaController::CarregaPreVenda("5"));
    EXPECT_DOUBLE_EQ(gDescontoPreVenda, 2.5);
    EXPECT_DOUBLE_EQ(gAcrescimoPreVenda, 0.75);
    EXPECT_FALSE(gClienteCarregado);
    // The Carregado totals stay untouched when no item is found, unlike the PreVenda sums above.
    EXPECT_DOUBLE_EQ(gDescontoCarregado, 0);
}

// The pre-sale closed with its coupon's CCF and COO; a close tried again is done; one no
// longer pending (closed by another coupon, merged, cancelled) keeps what it holds.
TEST_P(PreVenda, FechaGravaEstadoCCFECOO)
{
    Cabecalho(5, "P", "0", "0", QVariant(), QVariant(), QVariant());
    Cabecalho(6, "P", "0", "0", QVariant(), QVariant(), QVariant());
    EXPECT_TRUE(TPreVendaController::FechaPreVenda(5, 17, 1234));
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF, COO FROM PRE_VENDA_CABECALHO WHERE ID = 5"), "E|17|1234");
    EXPECT_TRUE(TPreVendaController::FechaPreVenda(5, 17, 1234));  // the same values again
    EXPECT_FALSE(TPreVendaController::FechaPreVenda(5, 18, 1240));  // another coupon
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF, COO FROM PRE_VENDA_CABECALHO WHERE ID = 5"), "E|17|1234");
    // Closing 5 must not touch its pending neighbour.
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF FROM PRE_VENDA_CABECALHO WHERE ID = 6"), "P|<null>");
    EXPECT_FALSE(TPreVendaController::FechaPreVenda(99, 17, 1234));
    for (const char* situacao : {"M", "C"}) {
        Cabecalho(7, situacao, "0", "0", QVariant(), QVariant(), QVariant());
        EXPECT_FALSE(TPreVendaController::FechaPreVenda(7, 19, 1250)) << situacao;
        EXPECT_EQ(Linha("SELECT SITUACAO, CCF, COO FROM PRE_VENDA_CABECALHO WHERE ID = 7"),
                  QString(situacao) + "|<null>|<null>");
        // The next pass inserts ID 7 again with the other status, so the row has to go first.
        Executa("DELETE FROM PRE_VENDA_CABECALHO WHERE ID = 7");
    }

    // Number 6 is still pending, so the refusal below comes from the failing write. This step
    // stays last because the closes above need writes to succeed.
    FalhaAoEmitir("PRE_VENDA_CABECALHO");
    EXPECT_FALSE(TPreVendaController::FechaPreVenda(6, 18, 1235));
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF FROM PRE_VENDA_CABECALHO WHERE ID = 6"), "P|<null>");
}

}  // namespace

// TEST_P bodies run only for a suite that is instantiated with parameters.
PDV_TESTE_NOS_BANCOS(PreVenda);
