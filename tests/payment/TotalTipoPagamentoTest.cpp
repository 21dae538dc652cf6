/*
 * Checks the row count of ECF_TOTAL_TIPO_PGTO on a real database of the engine under test, going
 * from an empty table to two rows and then to a dropped one. The base fixture sets up the database
 * before the global data module is created and told its engine.
 */
#include "BancoTeste.h"
#include "Globais.h"
#include "TotalTipoPagamentoController.h"
#include "UDataModule.h"

#include <QSqlQuery>

namespace {

// The local database of the engine under the data module.
class TotalTipoPagamento : public TesteBanco {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = BancoDados::NomeDoTipo(Tipo());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the data module goes before the database under it.
        delete FDataModule;
        TesteBanco::TearDown();
    }
    void Executa(const char* Sql)
    {
        QSqlQuery q(Conexao);
        ASSERT_TRUE(q.exec(QLatin1String(Sql))) << Sql;
    }
};

TEST_P(TotalTipoPagamento, QuantidadeRegistroTabelaContaOsPagamentos)
{
    EXPECT_EQ(TTotalTipoPagamentoController::QuantidadeRegistroTabela(), 0);
    Executa("insert into ECF_TOTAL_TIPO_PGTO (ID) values (1)");
    Executa("insert into ECF_TOTAL_TIPO_PGTO (ID) values (2)");
    EXPECT_EQ(TTotalTipoPagamentoController::QuantidadeRegistroTabela(), 2);
    // A count that cannot be read answers 1.
    Executa("drop view VIEW_MEIOS_PAGAMENTO");  // it reads the table
    // This stays last, as later counts would have no table to read.
    Executa("drop table ECF_TOTAL_TIPO_PGTO");
    EXPECT_EQ(TTotalTipoPagamentoController::QuantidadeRegistroTabela(), 1);
}

PDV_TESTE_NOS_BANCOS(TotalTipoPagamento);

}  // namespace
