/*
 * Exercises the product controller on both database engines: import of load records, the fields
 * each query fills, promotion prices, the SPED list by profile and the stock copy from the back
 * office. Each test places its rows, by direct insert or through the import, calls the controller
 * and compares the result as text or as a list of IDs. The import depends on state shared through
 * the fixture, namely the printer's rate table and the global company CNPJ, so both are set before
 * a test body runs. Where the engines store different values, the expected text is chosen by the
 * engine type.
 */
#include "AliquotasController.h"
#include "BibliotecaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "ProdutoController.h"
#include "RegistroCarga.h"
#include "TerminalTeste.h"
#include "UDataModule.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Products on both engines over the starter rows of the local database (units 1 KG
// and 2 UN among others, products 9901 to 9903) and an empty back office; the
// printer's rates are the one rate 18 % at index 01 (ECF_ALIQUOTAS 1, "18", "T").
class Produtos : public TesteTerminal {
protected:
    void SetUp() override
    {
        TesteTerminal::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the set-up would go on with a terminal that is not ready.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(TAliquotasController::DeletaAliquota());
        ASSERT_TRUE(TAliquotasController::GravaAliquota(1, "18", "T", "01"));
        // The import writes this global to the CNPJ column of the product; the first test reads it
        // back from there.
        gCNPJEmpresa = QStringLiteral("11222333000181");
    }
    void TearDown() override
    {
        // The global outlives the fixture object, so it is emptied here to keep it from reaching a
        // later test.
        gCNPJEmpresa.clear();
        TesteTerminal::TearDown();
    }

    // A product with the given columns besides ID 1.. and unit 2 (UN).
    void InsereProduto(int Id, const QStringList& Colunas = {}, const QVariantList& Valores = {})
    {
        // Colunas and Valores must have the same length and order. Unit 2 exists among the starter
        // rows, which matters because the queries leave out a product without its unit row.
        Insere("PRODUTO", QStringList{"ID", "ID_UNIDADE_PRODUTO"} + Colunas, QVariantList{Id, 2} + Valores);
    }
    QStringList Tabela() { return Linhas("select * from PRODUTO order by ID"); }
};

// The record of the finished example: GTIN 7891234567895, "ARROZ 5KG", price 12.5,
// stocks 8 (previous) and 10, ICMS 18 under "18"/"T"; Troca replaces fields (1 to 30).
QString Registro(const QMap<int, QString>& Troca = {})
{
    QStringList campos = {"10", "2", "7891234567895", "INT10", "ARROZ", "ARROZ 5KG", "ARROZ PDV", "12.5", "8", "10",
                          "1", "50", "A", "T", "10063021", "00", "2024-03-10", "0", "0", "1.65", "7.6", "18", "000",
                          "101", "99T9999", "18", "0", "T", "TRIPA", "5"};
    // Keys count from 1 and the list from 0: {8, "0"} changes index 7, the price "12.5". A key
    // outside 1 to 30 would index past the list.
    for (auto i = Troca.begin(); i != Troca.end(); ++i)
        campos[i.key() - 1] = i.value();
    // The last field is closed by a bar too, so the record ends in "TRIPA|5|".
    return campos.join(u'|') + u'|';
}

// The record brings totalizer "99T9999" in field 25, but the row must hold "01T1800", made from
// the printer's index 01, the kind T and the rate 18. In the same way field 30 brings "5" while
// HASH_INCREMENTO is stored as 0. The engines differ in two columns: Firebird keeps the record's
// date and HASH_TRIPA, while MySQL stores the current date and null.
TEST_P(Produtos, GravaCargaProdutoGuardaComOTotalizadorDaImpressora)
{
    ASSERT_TRUE(TProdutoController::GravaCargaProduto(Registro()));
    const bool firebird = Tipo() == BancoDados::bdFirebird;
    const QStringList linha = Linhas(
        "select HASH, TOTALIZADOR_PARCIAL, QTD_ESTOQUE_ANTERIOR, QTD_ESTOQUE, HASH_INCREMENTO, CNPJ, DATA_ESTOQUE, "
        "HASH_TRIPA, VALOR_VENDA, TAXA_ICMS, CODIGO_BALANCA, CST, DESCRICAO_PDV from PRODUTO where ID = 10");
    ASSERT_EQ(linha.size(), 1);
    QStringList c = linha[0].split(u'|');
    // Indexes 2, 3, 8 and 9 are the two stocks, the price and the rate. Going through a double
    // drops trailing zeros, so "8.000" and "8" compare equal whatever scale the column prints
    // with.
    for (int i : {2, 3, 8, 9})
        c[i] = QString::number(c[i].toDouble());
    // HASH = md5 of "7891234567895ARROZ 5KG10T1812.5".
    EXPECT_EQ(c.join(u'|'), QStringLiteral("f6f42b811210327594efdcec07b8a303|01T1800|8|10|0|11222333000181|%1|%2|12.5|18|0|000|ARROZ PDV")
                                .arg(firebird ? "2024-03-10" : "2024-03-15", firebird ? "TRIPA" : "<null>"));
    // Ties the function to the same literal as the stored row, so that later checks may use it to
    // work out the digest of other values.
    EXPECT_EQ(Biblioteca::HashProduto("7891234567895", "ARROZ 5KG", 10, "T", 18, 12.5), "f6f42b811210327594efdcec07b8a303");

    // Stored again (an update on MySQL) with another CST: the same HASH.
    ASSERT_TRUE(TProdutoController::GravaCargaProduto(Registro({{23, "060"}, {6, "ARROZ[#]5KG"}, {17, ""}})));
    // A bar separates the fields, so a bar inside a text travels as "[#]": "ARROZ[#]5KG" is stored
    // as "ARROZ|5KG". The new description changes the HASH. An empty date field gives null on
    // Firebird and the current date on MySQL.
    EXPECT_EQ(Linhas("select CST, DESCRICAO, HASH, DATA_ESTOQUE, HASH_INCREMENTO from PRODUTO where ID = 10"),
              QStringList(QStringLiteral("060|ARROZ|5KG|%1|%2|0")
                              .arg(Biblioteca::HashProduto("7891234567895", "ARROZ|5KG", 10, "T", 18, 12.5),
                                   firebird ? "<null>" : "2024-03-15")));
    // With the first description back and yet another CST, the first digest returns, which shows
    // that the CST takes no part in it.
    ASSERT_TRUE(TProdutoController::GravaCargaProduto(Registro({{23, "040"}})));
    EXPECT_EQ(Valor("select HASH from PRODUTO where ID = 10").toString(), "f6f42b811210327594efdcec07b8a303");

    // Numbers that cannot be read count as 0 and refuse nothing.
    ASSERT_TRUE(TProdutoController::GravaCargaProduto(
        Registro({{1, "11"}, {3, "7891234567888"}, {10, "1,5"}, {11, "x"}, {27, "y"}})));
    // "1,5" has a decimal comma and counts as unreadable, so the stock becomes 0, neither 1.5 nor
    // 1. Product 11 has a GTIN of its own because a repeated one would be refused.
    EXPECT_DOUBLE_EQ(Valor("select QTD_ESTOQUE from PRODUTO where ID = 11").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Valor("select ESTOQUE_MIN from PRODUTO where ID = 11").toDouble(), 0);
}

// The whole table is compared as text after each refusal, so a row that was partly written or
// added by mistake would also show.
TEST_P(Produtos, GravaCargaProdutoRecusaSemGravar)
{
    ASSERT_TRUE(TProdutoController::GravaCargaProduto(Registro()));
    const QStringList antes = Tabela();
    // Each entry changes a single field of a record that was accepted just before, so the refusal
    // can only come from that field.
    const QMap<int, QString> recusas[] = {
        {{8, "0"}},                // price not above 0
        {{8, "-1"}},
        {{26, "25"}},              // the printer has no such rate
        {{28, "S"}},               // nor "18" of the kind S
        {{1, "x"}},                // ID not a whole number
        {{1, "10.5"}},
        {{2, ""}},                 // nor the unit
        {{4, QString(61, u'X')}},  // the statement fails (CODIGO_INTERNO too long)
        {{1, "12"}},               // the GTIN of product 10
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.first().toStdString());
        // Called before the import so that a reason left by the previous case is not mistaken for
        // this one's.
        TomaRecusaCarga();
        EXPECT_FALSE(TProdutoController::GravaCargaProduto(Registro(r)));
        EXPECT_EQ(Tabela(), antes);
        // The reason the import logs.
        EXPECT_FALSE(TomaRecusaCarga().isEmpty());
    }
    TProdutoController::GravaCargaProduto(Registro({{1, "12"}}));
    EXPECT_EQ(TomaRecusaCarga(), "GTIN 7891234567895 já pertence ao produto 10");
    // An engine name that is neither of the two supported here is refused as well. This comes last
    // because the earlier controller calls need the real engine name.
    FDataModule->BancoPAF = QStringLiteral("ORACLE");
    EXPECT_FALSE(TProdutoController::GravaCargaProduto(Registro({{1, "12"}})));
    EXPECT_EQ(Tabela(), antes);
}

// Every member of a product, "name=value", so that a difference names its member.
QStringList Propriedades(const TProdutoVO& p)
{
    // QString::number keeps six significant digits by default: 10.25 stays "10.25", but 1234567
    // would become "1.23457e+06". Test values have to fit in six digits to be told apart.
    auto n = [](double v) { return QString::number(v); };
    // A member added to TProdutoVO needs an entry here and one in the expected list of the test
    // below, or the comparison does not cover it.
    return {"Id=" + n(p.Id), "IdUnidade=" + n(p.IdUnidade), "GTIN=" + p.GTIN, "CodigoInterno=" + p.CodigoInterno,
            "Nome=" + p.Nome, "Descricao=" + p.Descricao, "DescricaoPDV=" + p.DescricaoPDV,
            "ValorVenda=" + n(p.ValorVenda), "QtdeEstoque=" + n(p.QtdeEstoque),
            "QtdeEstoqueAnterior=" + n(p.QtdeEstoqueAnterior), "EstoqueMinimo=" + n(p.EstoqueMinimo),
            "EstoqueMaximo=" + n(p.EstoqueMaximo), "IAT=" + p.IAT, "IPPT=" + p.IPPT, "NCM=" + p.NCM,
            "TipoItemSped=" + p.TipoItemSped, "DataEstoque=" + p.DataEstoque, "AliquotaIPI=" + n(p.AliquotaIPI),
            "AliquotaISSQN=" + n(p.AliquotaISSQN), "Imposto=" + n(p.Imposto), "Imposto_ESTADUAL=" + n(p.Imposto_ESTADUAL),
            "AliquotaPIS=" + n(p.AliquotaPIS), "AliquotaCOFINS=" + n(p.AliquotaCOFINS),
            "AliquotaICMS=" + n(p.AliquotaICMS), "Cst=" + p.Cst, "Csosn=" + p.Csosn,
            "TotalizadorParcial=" + p.TotalizadorParcial, "ECFICMS=" + p.ECFICMS, "CodigoBalanca=" + n(p.CodigoBalanca),
            "PafProdutoST=" + p.PafProdutoST, "HashTripa=" + p.HashTripa, "HashIncremento=" + n(p.HashIncremento),
            "Hash=" + p.Hash, "UnidadeProduto=" + p.UnidadeProduto, "PodeFracionarUnidade=" + p.PodeFracionarUnidade,
            "Cfop=" + n(p.Cfop), "Acima=" + n(p.Acima), "APartir=" + p.APartir.toString(Qt::ISODate),
            "Ate=" + p.Ate.toString(Qt::ISODate), "Promocao=" + n(p.Promocao), "Promo=" + p.Promo, "Prazo=" + p.Prazo};
}

TEST_P(Produtos, ConsultasPreenchemCadaMetodoOSeu)
{
    // Every column a distinct value.
    InsereProduto(20,
                  {"GTIN", "CODIGO_INTERNO", "NOME", "DESCRICAO", "DESCRICAO_PDV", "VALOR_VENDA", "QTD_ESTOQUE",
                   "QTD_ESTOQUE_ANTERIOR", "ESTOQUE_MIN", "ESTOQUE_MAX", "IAT", "IPPT", "NCM", "TIPO_ITEM_SPED",
                   "DATA_ESTOQUE", "TAXA_IPI", "TAXA_ISSQN", "TAXA_PIS", "TAXA_COFINS", "TAXA_ICMS", "CST", "CFOPV",
                   "CSOSN", "TOTALIZADOR_PARCIAL", "ECF_ICMS_ST", "CODIGO_BALANCA", "PAF_P_ST", "IMPOSTO",
                   "IMPOSTO_ESTADUAL", "HASH_TRIPA", "HASH_INCREMENTO", "HASH", "CNPJ", "PROMO", "PROMOCAO", "APARTIR",
                   "ATE", "ACIMA", "PRAZO"},
                  {"7891234567895", "INT20", "NOME20", "DESCRICAO20", "PDV20", "12.5", "10.25", "8.5", "1", "50", "A",
                   "T", "10063021", "00", QDate(2024, 3, 10), "1.1", "2.2", "1.65", "7.6", "18", "000", "5102", "101",
                   "01T1800", "18", 77, "T", "13.45", "18.5", "TRIPA20", 4, "HASH20", "CNPJ20", "S", "9.9",
                   QDate(2024, 3, 1), QDate(2024, 3, 31), 3, "S"});
    // This is the product as ConsultaId returns it: HASH and the promotion columns are filled in
    // the row, yet their members stay empty or 0. The expectations for the other queries are
    // written as differences from this list.
    const QStringList comuns = {
        "Id=20", "IdUnidade=2", "GTIN=7891234567895", "CodigoInterno=INT20", "Nome=NOME20", "Descricao=DESCRICAO20",
        "DescricaoPDV=PDV20", "ValorVenda=12.5", "QtdeEstoque=10.25", "QtdeEstoqueAnterior=8.5", "EstoqueMinimo=1",
        "EstoqueMaximo=50", "IAT=A", "IPPT=T", "NCM=10063021", "TipoItemSped=00", "DataEstoque=10/03/2024",
        "AliquotaIPI=1.1", "AliquotaISSQN=2.2", "Imposto=13.45", "Imposto_ESTADUAL=18.5", "AliquotaPIS=1.65",
        "AliquotaCOFINS=7.6", "AliquotaICMS=18", "Cst=000", "Csosn=101", "TotalizadorParcial=01T1800", "ECFICMS=18",
        "CodigoBalanca=77", "PafProdutoST=T", "HashTripa=TRIPA20", "HashIncremento=4", "Hash=",
        "UnidadeProduto=UN", "PodeFracionarUnidade=N", "Cfop=5102", "Acima=0", "APartir=", "Ate=", "Promocao=0",
        "Promo=", "Prazo="};
    // Returns a copy of the common list with the named entries replaced. The loop goes through the
    // list and not through Troca, so a misspelt name in Troca is silently ignored.
    auto com = [&comuns](const QMap<QString, QString>& Troca) {
        QStringList l = comuns;
        for (QString& p : l) {
            const QString nome = p.section(u'=', 0, 0);
            if (Troca.contains(nome))
                p = nome + u'=' + Troca[nome];
        }
        return l;
    };

    // Below ACIMA the promotion's price does not apply; from it on it does.
    const QMap<QString, QString> promocao = {{"Acima", "3"},        {"APartir", "2024-03-01"}, {"Ate", "2024-03-31"},
                                             {"Promocao", "9.9"},   {"Promo", "S"},            {"Prazo", "S"}};
    // No quantity is passed here, and the price stays at 12.5 because the promotion asks for 3.
    // The next call passes exactly 3 and gets 9.9, so the limit itself is included.
    auto consulta = TProdutoController::Consulta("INT20", 3);
    ASSERT_TRUE(consulta);
    EXPECT_EQ(Propriedades(*consulta), com(promocao));
    consulta = TProdutoController::Consulta("INT20", 3, 3);
    ASSERT_TRUE(consulta);
    auto comPreco = promocao;
    comPreco["ValorVenda"] = "9.9";
    EXPECT_EQ(Propriedades(*consulta), com(comPreco));

    const auto id = TProdutoController::ConsultaId(20);
    ASSERT_TRUE(id);
    EXPECT_EQ(Propriedades(*id), comuns);

    // Removes the starter products, so that the full list holds only product 20.
    Executa("delete from PRODUTO where ID <> 20");
    const auto tabela = TProdutoController::TabelaProduto();
    ASSERT_TRUE(tabela);
    ASSERT_EQ(tabela->size(), 1);
    EXPECT_EQ(Propriedades(tabela->at(0)), com({{"Hash", "HASH20"}}));

    // The SPED query with profile 0 finds a product only through a sale, so product 20 needs a
    // finished coupon inside the period, with neither the coupon nor the item cancelled.
    Insere("ECF_VENDA_CABECALHO", {"ID", "DATA_VENDA", "STATUS_VENDA", "CUPOM_CANCELADO"}, {1, QDate(2024, 3, 5), "F", "N"});
    Insere("ECF_VENDA_DETALHE", {"ID", "ID_ECF_VENDA_CABECALHO", "ID_ECF_PRODUTO", "CANCELADO"}, {1, 1, 20, "N"});
    const auto sped = TProdutoController::ConsultaProdutoSPED("01/03/2024", "31/03/2024", 0);
    ASSERT_TRUE(sped);
    ASSERT_EQ(sped->size(), 1);
    // This query leaves both tax amounts and HashIncremento at 0, although the row holds 13.45,
    // 18.5 and 4.
    EXPECT_EQ(Propriedades(sped->at(0)), com({{"Imposto", "0"}, {"Imposto_ESTADUAL", "0"}, {"HashIncremento", "0"}}));
}

TEST_P(Produtos, ConsultaPorTipo)
{
    InsereProduto(10, {"GTIN", "CODIGO_INTERNO", "VALOR_VENDA"}, {"7891234567895", "A1", "12.5"});
    InsereProduto(11, {"GTIN", "CODIGO_INTERNO"}, {"78912345678950", "B1"});
    InsereProduto(12, {"GTIN", "CODIGO_INTERNO"}, {"12", "ABCDEFGHIJKLMNOPQRST"});
    InsereProduto(13, {"GTIN"}, {"0"});
    // Without its unit row a product is found by no query.
    Insere("PRODUTO", {"ID", "ID_UNIDADE_PRODUTO", "GTIN"}, {14, 99, "7891000315507"});

    // Id keeps two outcomes apart: 0 is a known search type that found no row and still returns a
    // product with Id 0, while -1 is an unknown type, for which no product object comes back.
    struct Caso {
        const char* Codigo;
        int Tipo;
        int Id;  // -1: nothing
    } const casos[] = {
        {"0007891234567895", 1, 10},       // read as a number: 13 digits
        {"78912345678950", 1, 11},         // and 14
        {"0007891234567895", 2, 0},        // as text it is another GTIN
        {"7891234567895", 2, 10},
        {"ABCDEFGHIJKLMNOPQRST", 3, 12},   // the internal code whole
        {"78912345678950ABCDEF", 3, 11},   // the GTIN in the first 14 characters
        {"B1", 3, 11},
        {"12", 4, 12},
        {"", 1, 13},                       // empty: 0
        {"7891000315507", 2, 0},
        {"14", 4, 0},
        {"10", 5, -1},
        {"10", 0, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Codigo) + " tipo " + std::to_string(c.Tipo));
        const auto p = TProdutoController::Consulta(c.Codigo, c.Tipo);
        // Id 0 counts as a value here, so only the cases with -1 expect an empty optional.
        ASSERT_EQ(p.has_value(), c.Id >= 0);
        if (p) {
            EXPECT_EQ(p->Id, c.Id);
        }
    }
    // Type 1 turns the code into a number, so a letter raises a conversion error instead of giving
    // an empty result.
    EXPECT_THROW(TProdutoController::Consulta("789X", 1), EConvertError);
    // This check looks at the product row alone and finds 14, whose unit 99 does not exist;
    // ConsultaId needs the unit and returns a product with Id 0.
    EXPECT_TRUE(TProdutoController::ConsultaIdProduto(14));
    EXPECT_FALSE(TProdutoController::ConsultaIdProduto(15));
    EXPECT_EQ(TProdutoController::ConsultaId(14)->Id, 0);
}

TEST_P(Produtos, PromocaoDatasECfop)
{
    const QStringList colunas = {"GTIN", "VALOR_VENDA", "PROMO", "PROMOCAO", "ACIMA", "APARTIR", "ATE", "PRAZO", "CFOPV"};
    // ACIMA is 0 in all four products, so the quantity never holds the promotion back; only PROMO,
    // PRAZO and the dates decide the price.
    InsereProduto(1, colunas, {"1", "12.5", "s", "9.9", 0, QVariant(), QVariant(), "N", "x"});
    InsereProduto(2, colunas, {"2", "12.5", "S", "9.9", 0, QVariant(), QVariant(), "N", ""});
    // Limited to dates that are over (today is 15/03/2024).
    InsereProduto(3, colunas, {"3", "12.5", "S", "9.9", 0, QDate(2024, 2, 1), QDate(2024, 2, 29), "S", "5405"});
    InsereProduto(4, colunas, {"4", "12.5", "S", "9.9", 0, QDate(2024, 2, 1), QDate(2024, 2, 29), "N", QVariant()});

    const auto p1 = TProdutoController::Consulta("1", 2);
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->ValorVenda, 12.5);  // 's' is not 'S'
    // Null promotion dates are read as the current date, both for the start and for the end.
    EXPECT_EQ(p1->APartir, QDate(2024, 3, 15));
    EXPECT_EQ(p1->Ate, QDate(2024, 3, 15));
    // Consulta turns the unreadable CFOP "x" into 0 and still returns the product, whereas the two
    // calls below give no result at all.
    EXPECT_EQ(p1->Cfop, 0);
    // ConsultaId (and the lists) cannot read that CFOP.
    EXPECT_FALSE(TProdutoController::ConsultaId(1));
    EXPECT_FALSE(TProdutoController::TabelaProduto(1, 1));

    // Indexed by product ID, so entries 0 and 1 only fill the places before 2. Product 2 has no
    // dates and gets 9.9; 3 has PRAZO "S" with its dates over and keeps 12.5; 4 has the same dates
    // but PRAZO "N", so they do not count and it gets 9.9.
    const double precos[] = {0, 12.5, 9.9, 12.5, 9.9};
    for (int id = 2; id <= 4; ++id) {
        const auto p = TProdutoController::Consulta(QString::number(id), 4);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ValorVenda, precos[id]) << id;
    }
    EXPECT_EQ(TProdutoController::ConsultaId(3)->Cfop, 5405);
    // A null CFOP reads as 0, unlike the text "x" that makes the same query fail.
    EXPECT_EQ(TProdutoController::ConsultaId(4)->Cfop, 0);
}

TEST_P(Produtos, TabelaProduto)
{
    InsereProduto(1, {"NOME"}, {"ARROZ BRANCO"});
    InsereProduto(2, {"NOME"}, {"FEIJAO PRETO"});
    InsereProduto(3, {"NOME"}, {"ACUCAR"});
    // An absent list and an empty one both come out as an empty list here, so the cases without a
    // result are checked directly on the optional.
    auto ids = [](const std::optional<QList<TProdutoVO>>& Lista) {
        QList<int> r;
        if (Lista)
            for (const TProdutoVO& p : *Lista)
                r << p.Id;
        return r;
    };
    EXPECT_EQ(ids(TProdutoController::TabelaProduto()), (QList<int>{1, 2, 3, 9901, 9902, 9903}));
    // Both ends of the ID range belong to it.
    EXPECT_EQ(ids(TProdutoController::TabelaProduto(2, 3)), (QList<int>{2, 3}));
    EXPECT_FALSE(TProdutoController::TabelaProduto(5, 9));
    EXPECT_EQ(ids(TProdutoController::TabelaProduto("1,3")), (QList<int>{1, 3}));
    EXPECT_EQ(ids(TProdutoController::TabelaProduto(" 3 , 9902")), (QList<int>{3, 9902}));
    // One entry that is not a number refuses the whole text. "1,,3" has an empty entry and gives
    // nothing, not products 1 and 3.
    EXPECT_FALSE(TProdutoController::TabelaProduto("1);DROP"));
    EXPECT_FALSE(TProdutoController::TabelaProduto("1,,3"));
    EXPECT_FALSE(TProdutoController::TabelaProduto("7,8"));
    // With two texts, a name needs to contain only one of them: "ARROZ" finds product 1 and
    // "PRETO" product 2. The blanks around " ARROZ " are dropped, or "ARROZ BRANCO" would not
    // match.
    EXPECT_EQ(ids(TProdutoController::TabelaProduto(" ARROZ ", "PRETO")), (QList<int>{1, 2}));
    EXPECT_FALSE(TProdutoController::TabelaProduto("MACARRAO", "OLEO"));
    // The starter products carry the digest of their own values.
    const auto iniciais = TProdutoController::TabelaProduto(9901, 9903);
    ASSERT_TRUE(iniciais);
    for (const TProdutoVO& p : *iniciais)
        EXPECT_EQ(p.Hash, Biblioteca::HashProduto(p.GTIN, p.Descricao, p.QtdeEstoque, p.PafProdutoST, p.AliquotaICMS,
                                                  p.ValorVenda))
            << p.Id;
    Executa("delete from PRODUTO");
    // An empty table gives no value, not an empty list.
    EXPECT_FALSE(TProdutoController::TabelaProduto());
}

TEST_P(Produtos, ConsultaProdutoSPEDPorPerfil)
{
    for (int id = 1; id <= 4; ++id)
        InsereProduto(id);
    // The sales on 1 and 31 March sit on the edges of the period, and the one on 1 April just
    // outside it. Product 4 is sold in March only in an unfinished sale, so the finished sale in
    // April must not bring it into the March list of profile 0.
    struct Venda {
        int Id;
        QDate Data;
        const char* Status;
        const char* Cancelado;
        QList<std::pair<int, const char*>> Itens;  // product, CANCELADO
    } const vendas[] = {
        {1, QDate(2024, 3, 1), "F", "S", {{1, "N"}}},              // product 1: only in a cancelled coupon
        {2, QDate(2024, 3, 31), "F", "N", {{2, "N"}, {3, "S"}}},   // 3: a cancelled item
        {3, QDate(2024, 3, 10), "A", "N", {{4, "N"}}},             // 4: a sale not finished
        {4, QDate(2024, 4, 1), "F", "N", {{4, "N"}}},
    };
    // Counts on through all the sales, since each detail row needs an ID of its own.
    int item = 0;
    for (const Venda& v : vendas) {
        Insere("ECF_VENDA_CABECALHO", {"ID", "DATA_VENDA", "STATUS_VENDA", "CUPOM_CANCELADO"}, {v.Id, v.Data, v.Status, v.Cancelado});
        for (const auto& [produto, cancelado] : v.Itens)
            Insere("ECF_VENDA_DETALHE", {"ID", "ID_ECF_VENDA_CABECALHO", "ID_ECF_PRODUTO", "CANCELADO"},
                   {++item, v.Id, produto, cancelado});
    }
    auto ids = [](const char* Inicio, const char* Fim, int Perfil) {
        QList<int> r;
        if (const auto lista = TProdutoController::ConsultaProdutoSPED(Inicio, Fim, Perfil))
            for (const TProdutoVO& p : *lista)
                r << p.Id;
        else
            r << -1;
        return r;
    };
    // Profile 0 wants a finished sale, a valid coupon and a valid item, which leaves product 2.
    // Profiles 1 and 2 look only at the sale date and list all four.
    EXPECT_EQ(ids("01/03/2024", "31/03/2024", 0), (QList<int>{2}));
    EXPECT_EQ(ids("01/03/2024", "31/03/2024", 1), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids("01/03/2024", "31/03/2024", 2), (QList<int>{1, 2, 3, 4}));
    // The only sale of the period was cancelled: profile 1 lists it, profile 0 has nothing.
    EXPECT_EQ(ids("01/03/2024", "01/03/2024", 1), (QList<int>{1}));
    EXPECT_EQ(ids("01/03/2024", "01/03/2024", 0), (QList<int>{-1}));
    EXPECT_EQ(ids("01/05/2024", "31/05/2024", 1), (QList<int>{-1}));
    // 31 February is not a date, so the query gives nothing; had it been moved to a nearby day,
    // products would have been listed.
    EXPECT_EQ(ids("31/02/2024", "31/03/2024", 1), (QList<int>{-1}));
}

TEST_P(Produtos, AtualizaEstoqueCopiaOQueMudouDesdeAData)
{
    InsereProduto(1, {"GTIN", "DESCRICAO", "PAF_P_ST", "TAXA_ICMS", "VALOR_VENDA", "QTD_ESTOQUE", "HASH", "HASH_INCREMENTO"},
                  {"7891234567895", "ARROZ 5KG", "T", 18, "12.5", 3, "velho", 0});
    InsereProduto(2, {"QTD_ESTOQUE", "HASH_INCREMENTO"}, {5, 0});
    // The copy takes back-office rows changed since this date. Product 1 is dated after it and
    // product 2 before it; product 50 is dated after it but does not exist locally.
    Executa("update ECF_CONFIGURACAO set DATA_ATUALIZACAO_ESTOQUE = '2024-03-01'");
    for (const auto& [id, estoque, data] : {std::tuple{1, "10", QDate(2024, 3, 10)}, std::tuple{2, "6", QDate(2024, 2, 28)},
                                           std::tuple{50, "9", QDate(2024, 3, 11)}})
        ExecutaBalcao("insert into PRODUTO (ID, QTD_ESTOQUE, DATA_ESTOQUE) values (?, ?, ?)", {id, estoque, data});
    FDataModule->ECFNumSerie = [] { return QStringLiteral("BE0123456789"); };
    QDateTime dataImpressora(QDate(2024, 3, 14), QTime(9, 30));
    // Captured by reference, so changing dataImpressora further down moves the printer's clock
    // without setting the function again.
    FDataModule->ECFDataHora = [&dataImpressora] { return dataImpressora; };

    QList<std::pair<int, int>> progresso;
    auto registra = [&progresso](int Maximo, int Posicao) { progresso << std::pair{Maximo, Posicao}; };
    ASSERT_TRUE(TProdutoController::AtualizaEstoque(registra));
    // The maximum is 2 because products 1 and 50 are selected; 50 counts as a step even though it
    // has no local row to update. The first call, with position 0, comes before any row is done.
    EXPECT_EQ(progresso, (QList<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    EXPECT_DOUBLE_EQ(Valor("select QTD_ESTOQUE from PRODUTO where ID = 1").toDouble(), 10);
    // With stock 10 in place of 3, the product has the same values as the imported example, so its
    // HASH must be the same digest and no longer "velho".
    EXPECT_EQ(Valor("select HASH from PRODUTO where ID = 1").toString(), "f6f42b811210327594efdcec07b8a303");
    // Written by the program (-1): the tamper-mark trigger stores 0.
    EXPECT_EQ(Valor("select HASH_INCREMENTO from PRODUTO where ID = 1").toInt(), 0);
    // The back office has 6 for this product, but dated 28 February, before the stored date, so
    // the local 5 stays.
    EXPECT_DOUBLE_EQ(Valor("select QTD_ESTOQUE from PRODUTO where ID = 2").toDouble(), 5);
    EXPECT_EQ(Valor("select HASH_INCREMENTO from PRODUTO where ID = 2").toInt(), 0);
    // The copy updates existing products and does not insert new ones.
    EXPECT_EQ(Valor("select count(*) from PRODUTO where ID = 50").toInt(), 0);
    EXPECT_EQ(Linhas("select distinct DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO"), QStringList("2024-03-14"));

    // Nothing changed since: nothing is written.
    const QStringList antes = Tabela();
    // The printer now reads 20 March, yet the stored date must stay at 14 March: it moves only
    // when there was something to copy.
    dataImpressora = QDateTime(QDate(2024, 3, 20), QTime(8, 0));
    progresso.clear();
    EXPECT_TRUE(TProdutoController::AtualizaEstoque(registra));
    EXPECT_TRUE(progresso.isEmpty());
    EXPECT_EQ(Tabela(), antes);
    EXPECT_EQ(Linhas("select distinct DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO"), QStringList("2024-03-14"));

    // Without the printer's date the copy fails and the stored date stays.
    ExecutaBalcao("update PRODUTO set QTD_ESTOQUE = 11, DATA_ESTOQUE = ? where ID = 1", {QDate(2024, 3, 15)});
    FDataModule->ECFDataHora = nullptr;
    EXPECT_FALSE(TProdutoController::AtualizaEstoque());
    // The new stock is already written when the call fails for want of the printer's date. As the
    // stored date stays at 14 March, the row dated 15 March is still selected by the next copy.
    EXPECT_DOUBLE_EQ(Valor("select QTD_ESTOQUE from PRODUTO where ID = 1").toDouble(), 11);
    EXPECT_EQ(Linhas("select distinct DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO"), QStringList("2024-03-14"));
}

// Tests written with TEST_P run only once their fixture is given parameters; this line does so for
// Produtos.
PDV_TESTE_NOS_BANCOS(Produtos);

}  // namespace
