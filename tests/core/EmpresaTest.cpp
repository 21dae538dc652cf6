#include "EmpresaController.h"
#include "Globais.h"
#include "ImpressaoQt.h"
#include "TerminalTeste.h"
#include "UCaixa.h"
#include "UDataModule.h"

namespace {

// The company over the starter rows: company 1 (ID_EMPRESA 1), the configuration
// row of company 1 with printer number 1.
class Empresa : public TesteTerminal {
protected:
    void TearDown() override
    {
        gCNPJEmpresa.clear();
        TesteTerminal::TearDown();
    }
    // A company row with the given texts in RAZAO_SOCIAL and CNPJ.
    void InsereEmpresa(int Id, int IdEmpresa, const QString& Razao)
    {
        Insere("ECF_EMPRESA", {"ID", "ID_EMPRESA", "RAZAO_SOCIAL", "CNPJ", "NUMERO", "UF"},
               {Id, IdEmpresa, Razao, "99888777000166", "12", "SP"});
    }
};

// No such company, no configuration row of its company number, no printer row of the
// configuration's: an object all the same, Id 0 and empty texts.
TEST_P(Empresa, SemLinhaDaJuncaoVoltaComIdZero)
{
    InsereEmpresa(2, 2, "SEM CONFIGURACAO");
    struct Caso {
        const char* Nome;
        int Id;
        const char* Sql;
    };
    const Caso casos[] = {
        {"empresa inexistente", 99, nullptr},
        {"sem linha de configuração", 2, nullptr},
        {"sem impressora desse número", 1, "update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = 7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        if (c.Sql)
            Executa(c.Sql);
        const std::optional<TEmpresaVO> e = TEmpresaController::PegaEmpresa(c.Id);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->Id, 0);
        EXPECT_EQ(e->IdEmpresa, 0);
        EXPECT_EQ(e->RazaoSocial, "");
        EXPECT_EQ(e->Cnpj, "");
        EXPECT_EQ(e->NumFabEcf, "");
        EXPECT_EQ(e->PERFILPAF, "");
        EXPECT_EQ(e->CodigoIbgeCidade, 0);
        EXPECT_EQ(e->TipoEcf, "ECF-IF");
        EXPECT_EQ(e->MFEcf, "");
    }
}

// The printer is the row the configuration's ID_ECF_IMPRESSORA names, whatever its
// NUMERO (a till's second printer, numbered 2 as it reports itself, is its row 3 here,
// and another row carries the number 3); where names repeat (ID, NUMERO) the company's
// value wins; the company's and the printer's texts come trimmed, the three
// configuration texts as stored.
TEST_P(Empresa, PegaEmpresaLeAJuncao)
{
    Executa("update ECF_IMPRESSORA set NUMERO = 3, SERIE = 'OUTRA'");
    Insere("ECF_IMPRESSORA", {"ID", "NUMERO", "SERIE", "MARCA", "MODELO", "TIPO"},
           {3, 2, " BE0123456789 ", "BEMATECH  ", "  MP-4000 TH FI", "XYZ"});
    Executa("update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = 3");
    Executa("update ECF_EMPRESA set RAZAO_SOCIAL = 'LOJA  ', NOME_FANTASIA = '  FANTASIA', NUMERO = ' 100 ', "
            "DATA_INICIO_ATIVIDADES = '2020-02-01', DATA_INSC_JUNTA_COMERCIAL = NULL, ALIQUOTA_PIS = 1.65, "
            "ALIQUOTA_COFINS = 7.6, CODIGO_IBGE_CIDADE = 3550308, CODIGO_IBGE_UF = 35, UF = 'SP'");
    Executa("update ECF_CONFIGURACAO set PERFIL_PAF = 'B  ', BAIXAR_ESTOQUE_RETAGUARDA = ' S', NOTA_LEGAL_DF = 'S'");

    const std::optional<TEmpresaVO> e = TEmpresaController::PegaEmpresa(1);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Id, 1);
    EXPECT_EQ(e->IdEmpresa, 1);
    EXPECT_EQ(e->RazaoSocial, "LOJA");
    EXPECT_EQ(e->NomeFantasia, "FANTASIA");
    EXPECT_EQ(e->Cnpj, "11222333000181");
    EXPECT_EQ(e->Numero, "100");  // the company's, not the printer's number
    EXPECT_EQ(e->DataInicioAtividades, "01/02/2020");
    EXPECT_EQ(e->DataInscJuntaComercial, "");
    EXPECT_DOUBLE_EQ(e->AliquotaPis, 1.65);
    EXPECT_DOUBLE_EQ(e->AliquotaCofins, 7.6);
    EXPECT_EQ(e->CodigoIbgeCidade, 3550308);
    EXPECT_EQ(e->CodigoIbgeUf, 35);
    EXPECT_EQ(e->Uf, "SP");
    EXPECT_EQ(e->NumFabEcf, "BE0123456789");
    EXPECT_EQ(e->MarcaECF, "BEMATECH");
    EXPECT_EQ(e->ModeloECF, "MP-4000 TH FI");
    EXPECT_EQ(e->TipoEcf, "ECF-IF");  // whatever the printer's TIPO
    EXPECT_EQ(e->MFEcf, "");
    EXPECT_EQ(e->PERFILPAF, "B  ");
    EXPECT_EQ(e->BEDR, " S");
    EXPECT_EQ(e->NotaLegalDF, "S");
}

TEST_P(Empresa, FalhaDaLeituraNaoDaNada)
{
    Executa("drop table ECF_EMPRESA");
    EXPECT_FALSE(TEmpresaController::PegaEmpresa(1).has_value());
    EXPECT_FALSE(TEmpresaController::ConsultaIdEmpresa(1));
}

// The sale screen takes the CNPJ of the company of Conexao.ini.
TEST_P(Empresa, CaixaGuardaOCnpj)
{
    struct Caso {
        int EmpresaID;
        const char* Cnpj;
    };
    for (const Caso& c : {Caso{1, "11222333000181"}, Caso{5, ""}}) {
        gCNPJEmpresa = "anterior";
        FDataModule->EmpresaID = c.EmpresaID;
        FCaixa = new TFCaixa;
        EXPECT_EQ(gCNPJEmpresa, c.Cnpj) << c.EmpresaID;
        delete FCaixa;
    }
}

TEST_P(Empresa, GravaCargaEmpresa)
{
    // The 32 fields: quotes doubled inside a text, "[#]" standing for '|'.
    const auto registro = [](int Id, const QString& Razao) {
        return QString::number(Id) + "|7|" + Razao +
               "|'FANTASIA [#] LOJA'|'11222333000181'|'ISENTO'|NULL|''|'JC'|'2019-05-10'|'F'|'2024-01-02'|"
               "'2019-06-01'|NULL|'a@b.com'|NULL|'3'|'1'|0.65|3.0|'RUA DOIS'|'200'|NULL|'70000001'|'SUL'|"
               "'BRASILIA'|'DF'|'6133334444'|NULL|'JOAO'|5300108|53|";
    };
    struct Caso {
        const char* Nome;
        QString Registro;
        bool Esperado;
        int Id;
        QStringList Linhas;
    };
    const Caso casos[] = {
        {"empresa nova", registro(5, "'D''Avila'"), true, 5,
         {"5|7|D'Avila|FANTASIA | LOJA|<null>|2019-05-10|F|0.65|BRASILIA|5300108|53"}},
        {"empresa existente: tudo menos o ID", registro(1, "'D''Avila [#] Cia'"), true, 1,
         {"1|7|D'Avila | Cia|FANTASIA | LOJA|<null>|2019-05-10|F|0.65|BRASILIA|5300108|53"}},
        {"registro curto", "6|7|'X'|", false, 6, {}},
        {"data que não é data", registro(6, "'X'").replace("'2024-01-02'", "'ontem'"), false, 6, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(TEmpresaController::GravaCargaEmpresa(c.Registro), c.Esperado);
        QStringList linhas = Linhas(QStringLiteral(
            "select ID, ID_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, INSCRICAO_ESTADUAL_ST, DATA_INSC_JUNTA_COMERCIAL, "
            "MATRIZ_FILIAL, ALIQUOTA_PIS, CIDADE, CODIGO_IBGE_CIDADE, CODIGO_IBGE_UF from ECF_EMPRESA where ID = %1")
                                        .arg(c.Id));
        for (QString& l : linhas)
            l.replace("|0.6500|", "|0.65|");  // the decimal column's text on either engine
        EXPECT_EQ(linhas, c.Linhas);
    }
    EXPECT_TRUE(TEmpresaController::ConsultaIdEmpresa(5));
    EXPECT_FALSE(TEmpresaController::ConsultaIdEmpresa(6));
    EXPECT_EQ(Valor("select count(*) from ECF_EMPRESA").toInt(), 2);

    FDataModule->BancoPAF = "ORACLE";
    EXPECT_FALSE(TEmpresaController::GravaCargaEmpresa(registro(8, "'X'")));
    EXPECT_FALSE(TEmpresaController::ConsultaIdEmpresa(8));
}

PDV_TESTE_NOS_BANCOS(Empresa);

}  // namespace
