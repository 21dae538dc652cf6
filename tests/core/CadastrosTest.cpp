/*
 * Tests the controllers that read and write the register tables: tax rates, customers, units,
 * printers, sellers and promotions. The tests prepare rows through the fixture, call the static
 * controller methods and compare either the stored rows, read back as text by Valor and Linhas, or
 * the returned objects. Customers and printers are flattened by Propriedades, so that one
 * comparison covers the whole object. Many look-ups keep three outcomes apart: found, not found
 * (an empty object or list) and failed (no value at all). Four tests drop their tables to force
 * the failure, so those steps have to stay at the end.
 */
#include "AliquotasController.h"
#include "ClienteController.h"
#include "ImpressoraController.h"
#include "ProdutoPromocaoController.h"
#include "TerminalTeste.h"
#include "UnidadeController.h"
#include "VendedorController.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace {

// Customers, units, tax rates, printers, sellers and promotions over the starter
// rows of the local database (units 1 KG, 2 UN, 3 MT, 6 PC, 7 CX; eight tax rates;
// printer 1; employee 1 GERENTE) and an empty back office.
class Cadastros : public TesteTerminal {};

// Every property of a customer, one "name=value" each, so that a difference names its property.
QStringList Propriedades(const TClienteVO& c)
{
    // Clientes compares only what is listed here, so a new member of TClienteVO needs an entry in
    // this list and in the expected list of that test. The order has to match as well, since the
    // lists are compared position by position.
    return {"Id=" + QString::number(c.Id), "IdSituacaoCliente=" + QString::number(c.IdSituacaoCliente),
            "Nome=" + c.Nome, "Fantasia=" + c.Fantasia, "Email=" + c.Email, "CpfOuCnpj=" + c.CpfOuCnpj, "Rg=" + c.Rg,
            "OrgaoRg=" + c.OrgaoRg, "DataEmissaoRg=" + c.DataEmissaoRg, "Sexo=" + c.Sexo,
            "InscricaoEstadual=" + c.InscricaoEstadual, "InscricaoMunicipal=" + c.InscricaoMunicipal,
            "TipoPessoa=" + c.TipoPessoa, "DataCadastro=" + c.DataCadastro, "Contato=" + c.Contato,
            "Logradouro=" + c.Logradouro, "Numero=" + c.Numero, "Complemento=" + c.Complemento, "Cep=" + c.Cep,
            "Bairro=" + c.Bairro, "Cidade=" + c.Cidade, "Uf=" + c.Uf, "Fone1=" + c.Fone1, "Fone2=" + c.Fone2,
            "Celular=" + c.Celular, "CodigoIbgeCidade=" + QString::number(c.CodigoIbgeCidade),
            "CodigoIbgeUf=" + QString::number(c.CodigoIbgeUf)};
}

// The position of an entry matters beyond the comparison: ImpressorasEVendedores overwrites
// entries 0, 1 and 3 (Id, Numero and Serie) by index to build its expected lists. A new entry
// placed before Serie would shift those indexes.
QStringList Propriedades(const TImpressoraVO& p)
{
    return {"Id=" + QString::number(p.Id), "Numero=" + QString::number(p.Numero), "Codigo=" + p.Codigo,
            "Serie=" + p.Serie, "Identificacao=" + p.Identificacao, "MC=" + p.MC, "MD=" + p.MD, "VR=" + p.VR,
            "Tipo=" + p.Tipo, "Marca=" + p.Marca, "Modelo=" + p.Modelo, "ModeloZIVo=" + p.ModeloZIVo,
            "ModeloDocumentoFiscal=" + p.ModeloDocumentoFiscal, "Versao=" + p.Versao, "LE=" + p.LE, "LEF=" + p.LEF,
            "MFD=" + p.MFD, "LacreNaMFD=" + p.LacreNaMFD, "DOCTO=" + p.DOCTO, "NumeroEcf=" + p.NumeroEcf,
            "DataInstalacaoSb=" + p.DataInstalacaoSb, "HoraInstalacaoSb=" + p.HoraInstalacaoSb};
}

// The table's rebuild as the sale screen runs it, and the look-ups of the sale.
TEST_P(Cadastros, Aliquotas)
{
    // The starter rates are those GravaAliquota would write.
    EXPECT_EQ(TAliquotasController::ConsultaAliquota("18", "T"), "06T1800");
    // The starter rates must be gone before the inserts below, because the expected table holds
    // exactly the rows written by this test. An ASSERT stops here, since the later comparisons
    // mean nothing on a table that was not emptied.
    ASSERT_TRUE(TAliquotasController::DeletaAliquota());
    EXPECT_EQ(Valor("select count(*) from ECF_ALIQUOTAS").toInt(), 0);

    // Arguments of one GravaAliquota call and the result it must return. The stored text is
    // checked afterwards for all rows together.
    struct Gravacao {
        int Id;
        const char* Icms;
        const char* Situacao;
        const char* Totalizador;
        bool Gravou;
    };
    // The order counts: the second record with ID 3 must come after the first one, so that it
    // meets a row that is already there.
    const Gravacao gravacoes[] = {
        {1, "07", "T", "02", true},
        {2, "7", "T", "03", true},    // the rate 7 %, not 70 %
        {3, "17", "S", "04", true},
        {4, "FF", "F", "", true},
        {5, "NN", "N", "09", true},   // the index does not count for the special rows
        {6, "12,5", "T", "T05", true},  // the index's digits only
        {7, "x7", "T", "06", false},  // not a rate: nothing stored
        {3, "25", "T", "07", false},  // it inserts, never updates
    };
    for (const Gravacao& g : gravacoes) {
        // Names the ID in a failure message; ID 3 occurs twice, and the expected result tells the
        // two apart.
        SCOPED_TRACE(g.Id);
        EXPECT_EQ(TAliquotasController::GravaAliquota(g.Id, g.Icms, g.Situacao, g.Totalizador), g.Gravou);
    }
    // Eight calls leave six rows. The totalizer is built from the digits of the index, the
    // situation letter and the rate in hundredths of a percent with four digits: "12,5" with "T05"
    // gives 05, T and 1250, so 05T1250. ECF_ICMS_ST keeps the rate as it was passed, which is why
    // "7" and "07" stay different there. For FF and NN the rate text itself is the totalizer. ID 3
    // still shows 17 and S, so the refused second record changed nothing.
    EXPECT_EQ(Linhas("select ID, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST from ECF_ALIQUOTAS order by ID"),
              (QStringList{"1|02T0700|07|T", "2|03T0700|7|T", "3|04S1700|17|S", "4|FF|FF|F", "5|NN|NN|N",
                           "6|05T1250|12,5|T"}));

    struct Consulta {
        const char* Icms;
        const char* Situacao;
        const char* Totalizador;
    };
    // Rate and situation must both match: 17 was stored for S only, so asking for it with T finds
    // nothing. The rate 25 belongs to the refused record and must not be found either.
    const Consulta consultas[] = {
        {"17", "T", ""}, {"17", "S", "04S1700"}, {"07", "T", "02T0700"}, {"FF", "F", "FF"}, {"25", "T", ""},
    };
    for (const Consulta& c : consultas)
        EXPECT_EQ(TAliquotasController::ConsultaAliquota(c.Icms, c.Situacao), c.Totalizador) << c.Icms << c.Situacao;
    // This look-up takes the rate alone, without the situation.
    EXPECT_TRUE(TAliquotasController::LocalizaAliquota("07"));
    EXPECT_FALSE(TAliquotasController::LocalizaAliquota("25"));

    // Deleting is repeated on rows written by GravaAliquota, after the first call removed the
    // starter rows.
    ASSERT_TRUE(TAliquotasController::DeletaAliquota());
    EXPECT_EQ(Valor("select count(*) from ECF_ALIQUOTAS").toInt(), 0);

    // Without the table each statement fails. From here on only failure results can be checked.
    Executa("drop table ECF_ALIQUOTAS");
    EXPECT_FALSE(TAliquotasController::DeletaAliquota());
    EXPECT_FALSE(TAliquotasController::GravaAliquota(1, "18", "T", "01"));
    EXPECT_FALSE(TAliquotasController::LocalizaAliquota("18"));
    // A failed query gives the same empty text as an unknown rate, so a caller of ConsultaAliquota
    // cannot tell the two apart.
    EXPECT_EQ(TAliquotasController::ConsultaAliquota("18", "T"), "");
}

TEST_P(Cadastros, Clientes)
{
    // The row fills all 27 columns, so that a property read from the wrong column or not read at
    // all shows up. The dates go in as QDate values and are expected back as day/month/year text:
    // QDate(2001, 5, 9) becomes 09/05/2001, where day and month cannot be mixed up unnoticed.
    Insere("CLIENTE",
           {"ID", "ID_SITUACAO_CLIENTE", "NOME", "FANTASIA", "EMAIL", "CPF_CNPJ", "RG", "ORGAO_RG", "DATA_EMISSAO_RG",
            "SEXO", "INSCRICAO_ESTADUAL", "INSCRICAO_MUNICIPAL", "TIPO_PESSOA", "DATA_CADASTRO", "LOGRADOURO", "NUMERO",
            "COMPLEMENTO", "CEP", "BAIRRO", "CIDADE", "UF", "FONE1", "FONE2", "CELULAR", "CONTATO",
            "CODIGO_IBGE_CIDADE", "CODIGO_IBGE_UF"},
           {42, 3, "MARIA DA SILVA", "MARIA", "maria@exemplo.com.br", "12345678909", "1234567", "SSP/DF",
            QDate(2001, 5, 9), "F", "ISENTO", "998877", "F", QDate(2024, 2, 29), "QUADRA 5 CONJUNTO B", "12A", "APTO 101",
            "70000000", "ASA SUL", "BRASILIA", "DF", "6133334444", "6133335555", "61999998888", "JOAO",
            5300108, 53});
    // The entries follow the order of Propriedades, which is not the column order of the insert:
    // Contato, for instance, comes before the address here and after the telephones there.
    const QStringList maria = {"Id=42", "IdSituacaoCliente=3", "Nome=MARIA DA SILVA", "Fantasia=MARIA",
                               "Email=maria@exemplo.com.br", "CpfOuCnpj=12345678909", "Rg=1234567", "OrgaoRg=SSP/DF",
                               "DataEmissaoRg=09/05/2001", "Sexo=F", "InscricaoEstadual=ISENTO",
                               "InscricaoMunicipal=998877", "TipoPessoa=F", "DataCadastro=29/02/2024", "Contato=JOAO",
                               "Logradouro=QUADRA 5 CONJUNTO B", "Numero=12A", "Complemento=APTO 101", "Cep=70000000",
                               "Bairro=ASA SUL", "Cidade=BRASILIA", "Uf=DF", "Fone1=6133334444", "Fone2=6133335555",
                               "Celular=61999998888", "CodigoIbgeCidade=5300108", "CodigoIbgeUf=53"};
    // A customer that is not found is a default-constructed object, so the expected list is taken
    // from one instead of being written out.
    const QStringList ninguem = Propriedades(TClienteVO());

    struct Caso {
        const char* Nome;
        // The look-ups take different arguments, so each case wraps its call in a function without
        // parameters and the loop can treat them alike.
        std::function<std::optional<TClienteVO>()> Consulta;
        QStringList Esperado;
    };
    const Caso casos[] = {
        {"pelo CPF", [] { return TClienteController::ConsultaCPFCNPJ("12345678909"); }, maria},
        {"pelo ID", [] { return TClienteController::ConsultaPeloID(42); }, maria},
        // The number is compared as stored.
        {"CPF com pontos", [] { return TClienteController::ConsultaCPFCNPJ("123.456.789-09"); }, ninguem},
        {"ID desconhecido", [] { return TClienteController::ConsultaPeloID(43); }, ninguem},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const std::optional<TClienteVO> cliente = c.Consulta();
        // A value is required for the unknown customers too. No value at all is kept for a query
        // that failed, as the end of this test shows.
        ASSERT_TRUE(cliente.has_value());
        EXPECT_EQ(Propriedades(*cliente), c.Esperado);
    }
    // Unlike the look-ups above, this one answers with a plain bool: an unknown ID gives false,
    // and so does a failed query further down.
    EXPECT_TRUE(TClienteController::ConsultaIdCliente(42));
    EXPECT_FALSE(TClienteController::ConsultaIdCliente(43));

    // Situations: an empty table is an empty list, not nothing.
    std::optional<QList<TSituacaoClienteVO>> situacoes = TSituacaoClienteController::TabelaSituacaoCliente();
    ASSERT_TRUE(situacoes.has_value());
    EXPECT_TRUE(situacoes->isEmpty());
    // The rows go in with ID 3 before ID 1, while the list is expected as 1, 3. A result in order
    // of insertion would therefore fail.
    Insere("SITUACAO_CLIENTE", {"ID", "NOME", "DESCRICAO"}, {3, "BLOQUEADO", "SEM CREDITO"});
    // The null description must come back as empty text.
    Insere("SITUACAO_CLIENTE", {"ID", "NOME", "DESCRICAO"}, {1, "NORMAL", QVariant()});
    situacoes = TSituacaoClienteController::TabelaSituacaoCliente();
    ASSERT_TRUE(situacoes.has_value());
    // The size is asserted before the elements are indexed, because an index beyond the end of a
    // QList is not allowed.
    ASSERT_EQ(situacoes->size(), 2);
    EXPECT_EQ((*situacoes)[0].Id, 1);
    EXPECT_EQ((*situacoes)[0].Descricao, "");
    EXPECT_EQ((*situacoes)[1].Id, 3);
    EXPECT_EQ((*situacoes)[1].Nome, "BLOQUEADO");
    EXPECT_EQ((*situacoes)[1].Descricao, "SEM CREDITO");
    EXPECT_TRUE(TSituacaoClienteController::ConsultaIdSituacaoCliente(3));
    EXPECT_FALSE(TSituacaoClienteController::ConsultaIdSituacaoCliente(2));

    // Both tables go, since the checks below cover both controllers. The methods returning an
    // optional now give no value, where an unknown customer or an empty table gave one.
    Executa("drop table CLIENTE");
    Executa("drop table SITUACAO_CLIENTE");
    EXPECT_FALSE(TClienteController::ConsultaCPFCNPJ("12345678909").has_value());
    EXPECT_FALSE(TClienteController::ConsultaPeloID(42).has_value());
    EXPECT_FALSE(TClienteController::ConsultaIdCliente(42));
    EXPECT_FALSE(TSituacaoClienteController::TabelaSituacaoCliente().has_value());
}

// The participants of the SPED file: each customer of an invoice of the period
// once, with its own address.
TEST_P(Cadastros, ClientesDoSPED)
{
    // These rows go through InsereBalcao and not Insere: people, addresses and invoices are read
    // from the back office here, not from the local CLIENTE table.
    const QStringList pessoa = {"id", "nome", "rg", "orgao_rg", "cpf_cnpj", "tipo", "inscricao_estadual",
                                "inscricao_municipal", "data_cadastro"};
    InsereBalcao("pessoa", pessoa, {1, "ANA", "111", "SSP", "12345678909", "F", "", "", QDate(2023, 1, 2)});
    // The null RG and issuer must come back as empty text, seen as the two empty fields after the
    // CNPJ in the expected line. The state registration starts with 0 and would lose it if it were
    // handled as a number.
    InsereBalcao("pessoa", pessoa, {2, "BETO LTDA", QVariant(), QVariant(), "11222333000181", "J", "0734567890012", "55",
                                    QDate(2023, 6, 7)});
    InsereBalcao("pessoa", pessoa, {3, "CAIO", "", "", "98765432100", "F", "", "", QDate(2023, 1, 2)});
    // Addresses in another order than their people, a second one of ANA.
    const QStringList endereco = {"id", "id_pessoa", "codigo_ibge_cidade", "cep", "logradouro", "numero", "cidade",
                                  "complemento", "bairro", "uf"};
    InsereBalcao("pessoa_endereco", endereco, {10, 2, 5300108, "70000000", "SCS Q 1", "10", "BRASILIA", "SALA 2", "ASA SUL", "DF"});
    InsereBalcao("pessoa_endereco", endereco, {11, 3, 3304557, "20000000", "RUA C", "3", "RIO DE JANEIRO", "", "CENTRO", "RJ"});
    InsereBalcao("pessoa_endereco", endereco, {12, 1, 3550308, "01001000", "PRACA DA SE", "1", "SAO PAULO", "", "SE", "SP"});
    // ANA now has the addresses 12 and 13. The expected line uses 12, and the second address must
    // not produce a second ANA.
    InsereBalcao("pessoa_endereco", endereco, {13, 1, 3509502, "13000000", "RUA B", "2", "CAMPINAS", "", "CENTRO", "SP"});
    const QStringList nfe = {"id", "id_cliente", "data_emissao"};
    // ANA has invoices on the first and the last day of March, so she is matched twice and must
    // still be listed once. CAIO's only invoice is of 1 April, one day after the period, which
    // keeps him out of the March list.
    InsereBalcao("nfe_cabecalho", nfe, {1, 1, QDate(2024, 3, 1)});
    InsereBalcao("nfe_cabecalho", nfe, {2, 2, QDate(2024, 3, 15)});
    InsereBalcao("nfe_cabecalho", nfe, {3, 1, QDate(2024, 3, 31)});
    InsereBalcao("nfe_cabecalho", nfe, {4, 3, QDate(2024, 4, 1)});

    // Id|Nome|TipoPessoa|CpfOuCnpj|Rg|OrgaoRg|IE|IM|DataCadastro|address|IBGE
    const QString ana = "1|ANA|F|12345678909|111|SSP|||02/01/2023|PRACA DA SE|1||01001000|SE|SAO PAULO|SP|3550308";
    const QString beto =
        "2|BETO LTDA|J|11222333000181|||0734567890012|55|07/06/2023|SCS Q 1|10|SALA 2|70000000|ASA SUL|BRASILIA|DF|5300108";
    struct Caso {
        const char* Inicial;
        const char* Final;
        // No value means that ConsultaClienteSPED itself must return none.
        std::optional<QStringList> Esperado;
    };
    // The one-day period of 31 March finds only invoice 3, hence ANA alone. The last case starts
    // on 32 March, a date that does not exist, and must be refused instead of being moved to
    // another day.
    const Caso casos[] = {
        {"01/03/2024", "31/03/2024", QStringList{ana, beto}},
        {"31/03/2024", "31/03/2024", QStringList{ana}},  // both ends included
        {"01/05/2024", "31/05/2024", std::nullopt},      // no invoice: nothing, not an empty list
        {"32/03/2024", "31/03/2024", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Inicial) + " - " + c.Final);
        const std::optional<QList<TClienteVO>> lista = TClienteController::ConsultaClienteSPED(c.Inicial, c.Final);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(lista.has_value(), c.Esperado.has_value());
        // The cases that expect no value are finished at this point.
        if (!lista)
            continue;
        QStringList linhas;
        for (const TClienteVO& v : *lista) {
            // The fields are joined in the order given above the expected lines. An empty field
            // still leaves its separator, so a value that lands in the wrong field changes the
            // line.
            linhas << QStringList{QString::number(v.Id), v.Nome, v.TipoPessoa, v.CpfOuCnpj, v.Rg, v.OrgaoRg,
                                  v.InscricaoEstadual, v.InscricaoMunicipal, v.DataCadastro, v.Logradouro, v.Numero,
                                  v.Complemento, v.Cep, v.Bairro, v.Cidade, v.Uf, QString::number(v.CodigoIbgeCidade)}
                          .join(u'|');
            // This query does not fill these fields. The concatenation is empty only if each of
            // the four is empty.
            EXPECT_EQ(v.Email + v.Fantasia + v.Fone1 + v.Contato, "");
            EXPECT_EQ(v.CodigoIbgeUf, 0);
        }
        EXPECT_EQ(linhas, *c.Esperado);
    }
}

TEST_P(Cadastros, Unidades)
{
    // Products 1 to 5 of units 1 KG, 2 UN, 3 MT, 6 PC and 7 CX.
    const int unidades[] = {1, 2, 3, 6, 7};
    for (int p = 1; p <= 5; ++p)
        Insere("PRODUTO", {"ID", "ID_UNIDADE_PRODUTO", "NOME"}, {p, unidades[p - 1], QStringLiteral("P%1").arg(p)});
    struct Venda {
        int Id;
        QDate Data;
        const char* Status;
        const char* Cancelado;
        QList<std::pair<int, const char*>> Itens;  // product, CANCELADO
    };
    // Worked through for March: sale 1 brings products 1 and 3, sale 2 brings 2 and 1, which makes
    // the units KG, MT and UN, with KG counted once. Product 4 is sold only on 29 February and 1
    // April, one day outside either end, and product 5 only in an unfinished sale. PC and CX must
    // therefore be missing.
    const Venda vendas[] = {
        {1, QDate(2024, 3, 1), "F", "N", {{1, "N"}, {3, "S"}}},  // a cancelled item counts
        {2, QDate(2024, 3, 31), "F", "S", {{2, "N"}, {1, "N"}}},  // so does a cancelled coupon
        {3, QDate(2024, 4, 1), "F", "N", {{4, "N"}}},
        {4, QDate(2024, 2, 29), "F", "N", {{4, "N"}}},
        {5, QDate(2024, 3, 15), "A", "N", {{5, "N"}}},  // not finished
    };
    for (const Venda& v : vendas) {
        Insere("ECF_VENDA_CABECALHO", {"ID", "DATA_VENDA", "STATUS_VENDA", "CUPOM_CANCELADO"},
               {v.Id, v.Data, v.Status, v.Cancelado});
        for (const auto& [produto, cancelado] : v.Itens)
            Insere("ECF_VENDA_DETALHE", {"ID_ECF_VENDA_CABECALHO", "ID_ECF_PRODUTO", "CANCELADO"}, {v.Id, produto, cancelado});
    }

    // Dereferences the optional without a check, so callers must have asserted that it has a
    // value.
    auto nomes = [](const std::optional<QList<TUnidadeProdutoVO>>& Lista) {
        QStringList n;
        for (const TUnidadeProdutoVO& u : *Lista)
            n << QStringLiteral("%1 %2 %3 %4").arg(u.Id).arg(u.Nome, u.Descricao, u.PodeFracionar);
        return n;
    };
    struct Caso {
        const char* Nome;
        std::function<std::optional<QList<TUnidadeProdutoVO>>()> Consulta;
        QStringList Esperado;
    };
    // The sales were entered so that the units turn up as 1, 3, 2, yet the list is expected in
    // order of ID. A period without sales gives an empty list here, whereas ConsultaClienteSPED
    // gives no value for a period without invoices.
    const Caso casos[] = {
        {"março", [] { return TUnidadeController::UnidadeSPED("01/03/2024", "31/03/2024"); },
         {"1 KG QUILOGRAMA S", "2 UN UNIDADE N", "3 MT METRO S"}},
        {"sem vendas", [] { return TUnidadeController::UnidadeSPED("01/05/2024", "31/05/2024"); }, {}},
        {"tabela", [] { return TUnidadeController::TabelaUnidade(); },
         {"1 KG QUILOGRAMA S", "2 UN UNIDADE N", "3 MT METRO S", "6 PC PECA N", "7 CX CAIXA N"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const std::optional<QList<TUnidadeProdutoVO>> lista = c.Consulta();
        ASSERT_TRUE(lista.has_value());
        EXPECT_EQ(nomes(lista), c.Esperado);
    }
    EXPECT_TRUE(TUnidadeController::ConsultaIdUnidade(6));
    // ID 4 lies in a gap of the starter units, which go from 3 to 6.
    EXPECT_FALSE(TUnidadeController::ConsultaIdUnidade(4));
    // An incomplete period is a failure and gives no value, unlike the valid period without sales
    // above.
    EXPECT_FALSE(TUnidadeController::UnidadeSPED("01/03/2024", "").has_value());

    // An emptied table is still a successful query, so the list exists and has no elements.
    Executa("delete from UNIDADE_PRODUTO");
    const std::optional<QList<TUnidadeProdutoVO>> vazia = TUnidadeController::TabelaUnidade();
    ASSERT_TRUE(vazia.has_value());
    EXPECT_TRUE(vazia->isEmpty());
    for (const char* visao : {"VIEW_R05_N", "VIEW_C425", "VIEW_C490_2", "VIEW_E110", "VIEW_60D", "VIEW_60R"})  // the views over the items go first
        Executa(QString("drop view ") + visao);
    // UnidadeSPED goes through the sale items, so it has to fail without this table even though
    // the units table still exists.
    Executa("drop table ECF_VENDA_DETALHE");
    EXPECT_FALSE(TUnidadeController::UnidadeSPED("01/03/2024", "31/03/2024").has_value());
}

TEST_P(Cadastros, ImpressorasEVendedores)
{
    // Columns not named here keep their starter values, and the expected list includes them:
    // Identificacao, Tipo, ModeloDocumentoFiscal, LE and LEF. The installation date is written as
    // 2012-03-04 and expected as 04/03/2012.
    Executa("update ECF_IMPRESSORA set NUMERO = 5, CODIGO = 'BE0107', SERIE = 'BE091010100011203051', "
            "MC = '01', MD = '02', VR = '03', MARCA = 'BEMATECH', MODELO = 'MP-4000 TH FI', "
            "MODELO_ZIVO = 'ecfBematech', VERSAO = '01.01.01', MFD = 'S', LACRE_NA_MFD = 'N', DOCTO = 'NF', "
            "DATA_INSTALACAO_SB = '2012-03-04', HORA_INSTALACAO_SB = '10:11:12', ECF_IMPRESSORA = '005' where ID = 1");
    // All other columns stay null, to show that nulls are read as the defaults of a new
    // TImpressoraVO.
    Insere("ECF_IMPRESSORA", {"ID", "NUMERO", "SERIE"}, {2, 6, "DR0911"});
    const QStringList primeira = {
        "Id=1", "Numero=5", "Codigo=BE0107", "Serie=BE091010100011203051", "Identificacao=EMULADOR NAO FISCAL", "MC=01",
        "MD=02", "VR=03", "Tipo=ECF-IF", "Marca=BEMATECH", "Modelo=MP-4000 TH FI", "ModeloZIVo=ecfBematech",
        "ModeloDocumentoFiscal=2D", "Versao=01.01.01", "LE=S", "LEF=S", "MFD=S", "LacreNaMFD=N", "DOCTO=NF",
        "NumeroEcf=005", "DataInstalacaoSb=04/03/2012", "HoraInstalacaoSb=10:11:12"};
    // PegaImpressora fills everything except the Id, so its expected list is the first printer
    // with Id 0. TabelaImpressora does fill the Id.
    QStringList semId = primeira;
    semId[0] = "Id=0";
    // Starts from an empty printer and sets only the three inserted columns, by their positions in
    // Propriedades.
    QStringList segunda = Propriedades(TImpressoraVO());
    segunda[0] = "Id=2";
    segunda[1] = "Numero=6";
    segunda[3] = "Serie=DR0911";

    struct Caso {
        const char* Nome;
        std::function<QList<TImpressoraVO>()> Consulta;
        QList<QStringList> Esperado;
    };
    // Puts the single printer into a list so that it can share the loop with TabelaImpressora. A
    // failed query becomes an empty list, which does not equal the expected list of one printer,
    // so it cannot pass for "no row".
    auto pega = [](int Id) {
        const std::optional<TImpressoraVO> p = TImpressoraController::PegaImpressora(Id);
        return p ? QList<TImpressoraVO>{*p} : QList<TImpressoraVO>();
    };
    const Caso casos[] = {
        {"PegaImpressora deixa o Id em 0", [&] { return pega(1); }, {semId}},
        {"PegaImpressora sem linha", [&] { return pega(9); }, {Propriedades(TImpressoraVO())}},
        {"TabelaImpressora", [] { return TImpressoraController::TabelaImpressora().value_or(QList<TImpressoraVO>()); },
         {primeira, segunda}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Collects one property list per printer; their number and order are compared too.
        QList<QStringList> obtido;
        for (const TImpressoraVO& p : c.Consulta())
            obtido << Propriedades(p);
        EXPECT_EQ(obtido, c.Esperado);
    }
    EXPECT_TRUE(TImpressoraController::ConsultaIdImpressora(2));
    EXPECT_FALSE(TImpressoraController::ConsultaIdImpressora(3));

    struct Vendedor {
        int Id;
        int IdEsperado;
        const char* Nome;
    };
    // The unknown seller 77 still gives a value, with Id 0 and an empty name. Callers have to look
    // at the Id to know whether the seller exists.
    for (const Vendedor& v : {Vendedor{1, 1, "GERENTE"}, Vendedor{77, 0, ""}}) {
        const std::optional<TFuncionarioVO> f = TVendedorController::ConsultaVendedor(v.Id);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Id, v.IdEsperado);
        EXPECT_EQ(f->Nome, v.Nome);
    }
    EXPECT_TRUE(TVendedorController::ConsultaIdVendedor(1));
    EXPECT_FALSE(TVendedorController::ConsultaIdVendedor(77));

    // The printer and seller checks share this test, so both tables are dropped together once the
    // look-ups are done.
    Executa("drop table ECF_IMPRESSORA");
    Executa("drop table ECF_FUNCIONARIO");
    EXPECT_FALSE(TImpressoraController::PegaImpressora(1).has_value());
    EXPECT_FALSE(TImpressoraController::TabelaImpressora().has_value());
    EXPECT_FALSE(TVendedorController::ConsultaVendedor(1).has_value());
}

// Each load record inserts a new ID and updates an existing one; under MySQL the
// printer's 22nd field is never written.
TEST_P(Cadastros, RegistrosDeCarga)
{
    // Only the two printer cases depend on this, through the value they expect in ECF_IMPRESSORA.
    const bool mysql = Tipo() == BancoDados::bdMySQL;
    const QString impressoraAntes = "1|1|ecfNaoFiscal|001";
    // These rows are the targets of the update cases. The update cases for units, employees and
    // printers use starter rows instead.
    Insere("PRODUTO_PROMOCAO", {"ID", "ID_PRODUTO", "VALOR"}, {3, 1, 1});
    Insere("CLIENTE", {"ID", "NOME", "CPF_CNPJ"}, {5, "ANTIGO", "1"});
    Insere("SITUACAO_CLIENTE", {"ID", "NOME", "DESCRICAO"}, {2, "ANTIGA", "VELHA"});
    // The customer record without its first two fields. The cases put ID and situation in front:
    // "6|1|" inserts customer 6, "5|2|" updates customer 5. Texts and dates are quoted, numbers
    // and NULL are not, and each field ends with a separator, the last one included.
    const QString cliente = "'FULANO'|'FULANO ME'|'f@x.com'|'12345678909'|'123'|'SSP'|'2001-05-09'|'M'|'ISENTO'|NULL|"
                            "'F'|'2024-03-15'|'RUA A'|'1'|NULL|'70000000'|'CENTRO'|'BRASILIA'|'DF'|'61'|'62'|'63'|"
                            "'BELTRANO'|5300108|53|";

    // Grava loads Registro, then Sql reads the row back as text to be compared with Esperado.
    struct Caso {
        const char* Nome;
        std::function<bool(const QString&)> Grava;
        QString Registro;
        QString Sql;
        QStringList Esperado;
    };
    // In the description 'O''K [#]' the doubled quote stands for one quote and [#] for the field
    // separator, which could not appear in a field otherwise; stored it reads O'K |. Amounts are
    // multiplied by 100 and cast to integer in the queries, so 9.99 is compared as 999 and the
    // number of decimals a database prints does not matter. A stored null is shown as <null>.
    const Caso casos[] = {
        {"SITUACAO_CLI nova", &TSituacaoClienteController::GravaCargaSituacaoCliente, "4|'OK'|'EM DIA'|",
         "select ID, NOME, DESCRICAO from SITUACAO_CLIENTE where ID = 4", {"4|OK|EM DIA"}},
        {"SITUACAO_CLI existente", &TSituacaoClienteController::GravaCargaSituacaoCliente, "2|'NOVA'|'O''K [#]'|",
         "select ID, NOME, DESCRICAO from SITUACAO_CLIENTE where ID = 2", {"2|NOVA|O'K |"}},
        {"UNIDADE nova", &TUnidadeController::GravaCargaUnidadeProduto, "8|'LT'|'LITRO'|'S'|",
         "select ID, NOME, DESCRICAO, PODE_FRACIONAR from UNIDADE_PRODUTO where ID = 8", {"8|LT|LITRO|S"}},
        {"UNIDADE existente", &TUnidadeController::GravaCargaUnidadeProduto, "2|'UND'|'UNIDADES'|'N'|",
         "select ID, NOME, DESCRICAO, PODE_FRACIONAR from UNIDADE_PRODUTO where ID = 2", {"2|UND|UNIDADES|N"}},
        {"FUNCIONARIO novo", &TVendedorController::GravaCargaFuncionario,
         "9|'PEDRO'|'6133'|'6199'|'p@x.com'|2.5|1.25|'S'|",
         "select ID, NOME, TELEFONE, CELULAR, EMAIL, NIVEL_AUTORIZACAO, cast(COMISSAO_VISTA * 100 as integer), "
         "cast(COMISSAO_PRAZO * 100 as integer) from ECF_FUNCIONARIO where ID = 9",
         {"9|PEDRO|6133|6199|p@x.com|S|250|125"}},
        {"FUNCIONARIO existente", &TVendedorController::GravaCargaFuncionario,
         "1|'CHEFE'|NULL|NULL|NULL|0|0|'G'|",
         "select ID, NOME, TELEFONE, NIVEL_AUTORIZACAO from ECF_FUNCIONARIO where ID = 1", {"1|CHEFE|<null>|G"}},
        {"PROMOCAO nova", &TProdutoPromocaoController::GravaCargaProdutoPromocao,
         "4|7|'2024-03-01'|'2024-03-31'|100|2|9.99|",
         "select ID, ID_PRODUTO, DATA_INICIO, DATA_FIM, cast(QUANTIDADE_EM_PROMOCAO as integer), "
         "cast(QUANTIDADE_MAXIMA_CLIENTE as integer), cast(VALOR * 100 as integer) from PRODUTO_PROMOCAO where ID = 4",
         {"4|7|2024-03-01|2024-03-31|100|2|999"}},
        {"PROMOCAO existente", &TProdutoPromocaoController::GravaCargaProdutoPromocao,
         "3|8|NULL|'2024-04-30'|10|1|4.5|",
         "select ID, ID_PRODUTO, DATA_INICIO, DATA_FIM, cast(VALOR * 100 as integer) from PRODUTO_PROMOCAO where ID = 3",
         {"3|8|<null>|2024-04-30|450"}},
        {"CLIENTE novo", &TClienteController::GravaCargaCliente, "6|1|" + cliente,
         "select ID, ID_SITUACAO_CLIENTE, NOME, CPF_CNPJ, DATA_EMISSAO_RG, INSCRICAO_MUNICIPAL, DATA_CADASTRO, CONTATO, "
         "CODIGO_IBGE_CIDADE, CODIGO_IBGE_UF from CLIENTE where ID = 6",
         {"6|1|FULANO|12345678909|2001-05-09|<null>|2024-03-15|BELTRANO|5300108|53"}},
        {"CLIENTE existente", &TClienteController::GravaCargaCliente, "5|2|" + cliente,
         "select ID, ID_SITUACAO_CLIENTE, NOME, FANTASIA, CELULAR, CODIGO_IBGE_UF from CLIENTE where ID = 5",
         {"5|2|FULANO|FULANO ME|63|53"}},
        {"IMPRESSORA nova", &TImpressoraController::GravaCargaImpressora,
         "3|3|'C3'|'S3'|'ID3'|'01'|'02'|'03'|'ECF-IF'|'EPSON'|'TM-T81'|'ecfEpson'|'2D'|'1.0'|'S'|'S'|'S'|'N'|'NF'|"
         "'2015-01-02'|'08:00:00'|'003'|",
         "select ID, NUMERO, MARCA, MODELO_ZIVO, DATA_INSTALACAO_SB, HORA_INSTALACAO_SB, ECF_IMPRESSORA "
         "from ECF_IMPRESSORA where ID = 3",
         {QString("3|3|EPSON|ecfEpson|2015-01-02|08:00:00|") + (mysql ? "<null>" : "003")}},
        {"IMPRESSORA existente", &TImpressoraController::GravaCargaImpressora,
         "1|4|'C1'|'S1'|'ID1'|'01'|'02'|'03'|'ECF-IF'|'DARUMA'|'FS700'|'ecfDaruma'|'2D'|'1.0'|'S'|'S'|'S'|'N'|'NF'|"
         "NULL|''|'999'|",
         "select ID, NUMERO, MODELO_ZIVO, ECF_IMPRESSORA from ECF_IMPRESSORA where ID = 1",
         {mysql ? "1|4|ecfDaruma|001" : "1|4|ecfDaruma|999"}},
    };
    // Checks the printer before the loads. The MySQL case expects 001 after the update, which
    // proves "not written" only if 001 was there before.
    EXPECT_EQ(Linhas("select ID, NUMERO, MODELO_ZIVO, ECF_IMPRESSORA from ECF_IMPRESSORA where ID = 1"),
              QStringList{impressoraAntes});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // The result alone is not enough, so the row is read back next.
        EXPECT_TRUE(c.Grava(c.Registro));
        EXPECT_EQ(Linhas(c.Sql), c.Esperado);
    }
    // A record too short for its columns stores nothing.
    EXPECT_FALSE(TUnidadeController::GravaCargaUnidadeProduto("9|'X'|"));
    // The refused record carried two of the four fields; ID 9 must not exist as a half-filled
    // unit.
    EXPECT_FALSE(TUnidadeController::ConsultaIdUnidade(9));
}

// TEST_P only defines the tests. They run once the suite is instantiated with its database types,
// which Tipo() then reports to the test.
PDV_TESTE_NOS_BANCOS(Cadastros);

}  // namespace
