/*
 * Runs the UPAF routines against seeded databases and compares the rows they leave behind: the S2
 * record made from a restaurant account, the stock taken from the components of a technical sheet,
 * and the software house's data read from R01. The account and R01 are in the local database, the
 * stock in the back-office one. Calls that must fail are followed by a look at the table, to show
 * what was and was not changed. The padding helper needs no database and is tested once.
 */
#include "Exception.h"
#include "TesteFiscal.h"
#include "UPAF.h"

namespace {

class RotinasPAF : public TesteFiscal {
protected:
    // A restaurant account of company 1.
    void Conta(int Id, const QString& Tipo, const QVariant& CooCupom, const QString& NumFabRg)
    {
        // The placeholders take NumFabRg before CooCupom, the reverse of the parameter order, so
        // the value list must keep its own order.
        Executa("insert into COMANDA_CABECALHO (ID, ID_EMPRESA, TIPO_COMANDA, ABERTURA, DATA_ABERT, TOTAL, COO, NUM_FAB_RG, "
                "COO_CUPOM, NUM_FAB_C) values (?, 1, ?, ?, ?, 87.3, 12, ?, ?, 'BE0123456789')",
                {Id, Tipo, QDateTime(QDate(2024, 3, 15), QTime(19, 30, 5)), QDate(2024, 3, 15), NumFabRg, CooCupom});
    }
};

TEST_P(RotinasPAF, RegistroS2DaContaFechadaOuCancelada)
{
    Conta(7, "MESA", 45, "");
    Conta(8, "MESA", 46, "BE0999");
    // With the last two arguments empty, the coupon number and serial come from the account: 45 is
    // stored as 000045. Account 8 passes its own, and these are stored as given, 1521 without
    // padding.
    UPAF::GravaRegistroS2("1", "MESA", "7", "NAO", "", "");
    UPAF::GravaRegistroS2("1", "MESA", "8", "CANCELADO", "SERIE-X", "1521");
    const QString cnpj = Valor("select CNPJ from ECF_EMPRESA order by ID");
    EXPECT_EQ(Linhas("select CNPJ, DT_ABER, SITU, VL_TOT, COO_CM, NUM_FAB_CM, COO, NUM_FAB, DATAAB, HASH_INCREMENTO, MESA "
                     "from S2 order by ID"),
              QStringList({cnpj + "|2024-03-15T19:30:05.000|F|87.3|000012|<null>|000045|BE0123456789|2024-03-15|0|7",
                           cnpj + "|2024-03-15T19:30:05.000|F|87.3|000012|BE0999|1521|SERIE-X|2024-03-15|0|8"}));
    EXPECT_EQ(Valor("select count(distinct ID) from S2"), "2");

    // An account of another kind or company, or an id that is no number: nothing stored.
    EXPECT_THROW(UPAF::GravaRegistroS2("1", "COMANDA", "7", "NAO", "", ""), Exception);
    EXPECT_THROW(UPAF::GravaRegistroS2("2", "MESA", "7", "NAO", "", ""), Exception);
    EXPECT_THROW(UPAF::GravaRegistroS2("1", "MESA", "7 or 1=1", "NAO", "", ""), EConvertError);
    // Still the two rows from above, so the refused calls stored nothing.
    EXPECT_EQ(Valor("select count(*) from S2"), "2");
}

TEST(MontaTexto, AlinhaADireita)
{
    // A text longer than the width loses its left end: 1234567 in 6 places becomes 234567.
    struct {
        QString Texto;
        int Tamanho;
        QString Esperado;
    } casos[] = {{"45", 6, "000045"}, {"1234567", 6, "234567"}, {"", 3, "000"}, {"123", 3, "123"}};
    for (const auto& c : casos)
        EXPECT_EQ(UPAF::MontaTexto(c.Texto, c.Tamanho, u'0'), c.Esperado) << c.Texto.toStdString();
}

TEST_P(RotinasPAF, BaixaPelaFichaTecnica)
{
    for (int produto : {10, 11, 12})
        ExecutaBalcao("insert into PRODUTO (ID, QTD_ESTOQUE) values (?, 100)", {produto});
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE) values (1, 10, 'A', 11, 0.5)");
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE) values (2, 10, 'B', 12, 2)");
    const QString estoque = "select ID, QTD_ESTOQUE, DATA_ESTOQUE from PRODUTO order by ID";

    // The quantity is signed and multiplied by each component's share: -3 x 0.5 takes 11 from 100
    // to 98.5, and -3 x 2 takes 12 to 94. Product 10 itself keeps its stock and gets no date.
    EXPECT_TRUE(UPAF::BaixaFichaTecnica(10, -3));
    EXPECT_EQ(Linhas(ConexaoBalcao, estoque), QStringList({"10|100|<null>", "11|98.5|2024-03-15", "12|94|2024-03-15"}));
    EXPECT_TRUE(UPAF::BaixaFichaTecnica(11, -3));  // no sheet: nothing to do
    // This one changes the named product and ignores its sheet: 100 - 1.25 = 98.75.
    EXPECT_TRUE(UPAF::ParametrosBaixaInsumo(10, -1.25));
    EXPECT_EQ(Linhas(ConexaoBalcao, "select QTD_ESTOQUE from PRODUTO where ID = 10"), QStringList("98.75"));

    // A component the procedure refuses (no stock row): false, the other still changes.
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, DESCRICAO, ID_PRODUTO_FILHO, QUANTIDADE) values (3, 10, 'C', 99, 1)");
    EXPECT_FALSE(UPAF::ParametrosBaixaInsumo(99, -1));
    EXPECT_FALSE(UPAF::BaixaFichaTecnica(10, -1));
    // 94 - 2 = 92: a false result does not mean that nothing changed, so a caller must not simply
    // repeat the call.
    EXPECT_EQ(Linhas(ConexaoBalcao, "select QTD_ESTOQUE from PRODUTO where ID = 12"), QStringList("92"));
}

TEST_P(RotinasPAF, CabecalhoDaSoftwareHouse)
{
    // A local type is enough because PegaR01 works on whatever record has these field names. The
    // XX shows that a missing row clears the fields.
    struct {
        QString UF, CNPJ, IE, IM, RAZAOSOCIAL;
    } registro{"XX", "", "", "", ""};
    UPAF::PegaR01(registro);  // no R01 row: empty fields
    EXPECT_EQ(registro.UF, "");
    Executa("insert into R01 (ID, UF_SH, CNPJ_SH, INSCRICAO_ESTADUAL_SH, INSCRICAO_MUNICIPAL_SH, RAZAO_SOCIAL_SH) "
            "values (1, 'GO', '11222333000181', '101010', '2020', 'SOFTWARE HOUSE LTDA')");
    UPAF::PegaR01(registro);
    EXPECT_EQ(QStringList({registro.UF, registro.CNPJ, registro.IE, registro.IM, registro.RAZAOSOCIAL}),
              QStringList({"GO", "11222333000181", "101010", "2020", "SOFTWARE HOUSE LTDA"}));
}

PDV_TESTE_NOS_BANCOS(RotinasPAF);

}  // namespace
