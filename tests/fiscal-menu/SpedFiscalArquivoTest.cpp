#include "ArquivoFiscalTeste.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "USpedFiscal.h"
#include "VerificadorEFD.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A figure of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 when it cannot be read.
double MemoriaMB(const char* Campo)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(QByteArray(Campo) + ':'))
            return linha.mid(qstrlen(Campo) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak (VmHWM) again from the memory held now.
// The processor time of the process so far (its threads', the engine's with them).
double Processador()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

void ZeraPicoDeMemoria()
{
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    if (limpa.open(QIODevice::WriteOnly))
        limpa.write("5");
}

// The SPED Fiscal file of March 2024 from seeded local and back-office databases: a
// printer with two Reduções Z (coupons of the first day: one with two items, a discount
// and a surcharge, one cancelled), a second printer without any, NFC-e issued and
// open, two back-office NF-e (one cancelled, one with two referenced coupons), two
// manual invoices (the last with its only item cancelled) and the accountant.
class ArquivoSped : public TesteArquivoFiscal {
protected:
    ArquivoSped() : TesteArquivoFiscal(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))) {}
    void SetUp() override
    {
        TesteArquivoFiscal::SetUp();
        if (HasFatalFailure())
            return;
        gRamoEmpresa = 2;
        UsaChave("sped-chave");
        UsaBalcao();
        Dados();
    }
    void TearDown() override
    {
        gRamoEmpresa = 0;
        TesteArquivoFiscal::TearDown();
    }

    void Dados()
    {
        Executa("update ECF_EMPRESA set INSCRICAO_ESTADUAL = '0734567800120', FONE = '6133334444', "
                "EMAIL = 'loja@exemplo.com.br' where ID = 1");
        Contador();
        Executa("update ECF_IMPRESSORA set MODELO_DOCUMENTO_FISCAL = '2D' where ID = 1");
        Executa("insert into ECF_IMPRESSORA (ID, NUMERO, SERIE, MODELO, MODELO_DOCUMENTO_FISCAL) "
                "values (2, 2, 'XX0000000002', 'OUTRA', '2D')");
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (1, 1, 1)");

        // Two Reduções Z of printer 1; the totalisers of the first of 7, 8 and 2 characters.
        const QString z = "insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
                          "HASH_INCREMENTO) values (?, 1, ?, ?, 1, ?, ?, ?, 0)";
        Executa(z, {1, 42, 1523, QDate(2024, 3, 15), "115.5", "98765.43"});
        Executa(z, {2, 43, 1524, QDate(2024, 3, 16), "0", "98765.43"});
        const QString t = "insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, ?, ?, ?)";
        Executa(t, {1, 1, "01T1800", "10"});
        Executa(t, {2, 1, "F1", "5.5"});
        Executa(t, {3, 1, "002T0700", "0"});
        Executa(t, {4, 1, "Can-T", "100"});
        Executa(t, {5, 2, "01T1800", "0"});

        // The coupons of the 15th.
        const QString cupom = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, "
                              "COO, CCF, SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL, PIS, COFINS, NOME_CLIENTE, "
                              "CPF_CNPJ_CLIENTE) values (?, 1, ?, ?, ?, ?, ?, 'BE0123456789', ?, ?, ?, ?, ?, ?, ?, ?)";
        Executa(cupom, {1, QDate(2024, 3, 15), "F", "N", 1521, 500, "15.5", "1", "0.5", "15", "0.1", "0.46", "MARIA",
                        "12345678909"});
        Executa(cupom, {2, QDate(2024, 3, 15), "C", "S", 1522, 501, "100", "0", "0", "100", "0", "0", "", ""});
        const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, ITEM, CST, CFOP, "
                             "TAXA_ICMS, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, BASE_ICMS, ICMS, TOTALIZADOR_PARCIAL, "
                             "CANCELADO, PIS, COFINS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, ?)";
        Executa(item, {1, 9901, "7890000000017", 1, "000", 5102, "18", "1", "10", "10", "10", "1.8", "01T1800", "0.07", "0.3"});
        // The substitution item under its product's totaliser as the till keeps it (FF),
        // which the Z names F1.
        Executa(item, {1, 9902, "7890000000024", 2, "060", 5405, "0", "1", "5.5", "5.5", "0", "0", "FF", "0.03", "0.16"});
        Executa(item, {2, 9903, "7890000000031", 1, "000", 5102, "7", "2", "50", "100", "100", "7", "02T0700", "0", "0"});

        // NFC-e: two issued (one item at 7 %, one at 18 %), one left open.
        const QString nfce = "insert into nfce_cabecalho (ID, STATUS_VENDA, DATA_VENDA, CHAVE_ACESSO, VALOR_VENDA, VALOR_BASE) "
                             "values (?, ?, ?, ?, ?, ?)";
        Executa(nfce, {7, "E", QDate(2024, 3, 15), "53240311222333000181650010000000071000000070", "100", "100"});
        Executa(nfce, {8, "E", QDate(2024, 3, 16), "53240311222333000181650010000000081000000081", "100", "100"});
        Executa(nfce, {9, "A", QDate(2024, 3, 16), "", "50", "50"});
        const QString nfceItem = "insert into nfce_detalhe (ID, ID_NFCE_CABECALHO, ID_PRODUTO, GTIN, QTDE, VALOR_UNITARIO, "
                                 "VALOR_TOTAL, TAXA_ICMS) values (?, ?, 9901, '7890000000017', 1, ?, ?, ?)";
        Executa(nfceItem, {1, 7, "100", "100", "7"});
        Executa(nfceItem, {2, 8, "100", "100", "18"});
        Executa(nfceItem, {3, 9, "50", "50", "18"});

        // Manual invoices of a customer: the second has its only item cancelled.
        Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ) values (1, 'CLIENTE BALCAO', '98765432100')");
        const QString nota = "insert into NOTA_FISCAL_CABECALHO (ID, ID_CLIENTE, NUMERO, SERIE, SUBSERIE, DATA_EMISSAO, "
                             "TOTAL_PRODUTOS, TOTAL_NF, BASE_ICMS, ICMS, DESCONTO, PIS, COFINS, CANCELADA) "
                             "values (?, 1, ?, 'D', '1', ?, ?, ?, ?, ?, ?, ?, ?, 'N')";
        Executa(nota, {1, "000101", QDate(2024, 3, 20), "40", "39", "40", "4.8", "1", "0.26", "1.2"});
        Executa(nota, {2, "000102", QDate(2024, 3, 21), "5", "5", "0", "0", "0", "0", "0"});
        const QString notaItem = "insert into NOTA_FISCAL_DETALHE (ID_NF_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_TOTAL, "
                                 "BASE_ICMS, TAXA_ICMS, ICMS, CST, CFOP, CANCELADO, DESCONTO, PIS, COFINS) "
                                 "values (?, ?, 1, ?, ?, ?, ?, ?, '000', 5102, ?, ?, ?, ?)";
        Executa(notaItem, {1, 9901, "4", "40", "40", "12", "4.8", "N", "1", "0.26", "1.2"});
        Executa(notaItem, {2, 9902, "1", "5", "0", "0", "0", "S", "0", "0", "0"});

        // Back-office NF-e: one with two referenced coupons, one cancelled.
        ExecutaBalcao("insert into pessoa (id, nome, tipo, cpf_cnpj, inscricao_estadual) "
                      "values (1, 'CLIENTE JURIDICO LTDA', 'J', '11222333000262', '0734567800120')");
        ExecutaBalcao("insert into pessoa (id, nome, tipo, cpf_cnpj) values (2, 'JOAO FISICO', 'F', '12345678909')");
        const QString endereco = "insert into pessoa_endereco (id, id_pessoa, logradouro, numero, bairro, codigo_ibge_cidade, uf) "
                                 "values (?, ?, ?, ?, 'CENTRO', 5300108, 'DF')";
        ExecutaBalcao(endereco, {1, 1, "RUA TRES", "30"});
        ExecutaBalcao(endereco, {2, 2, "RUA QUATRO", "40"});
        const QString nfe = "insert into nfe_cabecalho (id, id_cliente, codigo_modelo, situacao_nota, serie, numero, chave_acesso, "
                            "data_emissao, data_entrada_saida, valor_total, valor_total_produtos, valor_desconto, "
                            "base_calculo_icms, valor_icms, valor_pis, valor_cofins) "
                            "values (?, ?, '55', ?, '1', ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)";
        ExecutaBalcao(nfe, {1, 1, "1", "000000321", "53240311222333000181550010000003211000003210", QDate(2024, 3, 10),
                            QDate(2024, 3, 10), "200", "200", "200", "36", "1.3", "6"});
        ExecutaBalcao(nfe, {2, 2, "C", "000000322", "53240311222333000181550010000003221000003227", QDate(2024, 3, 12),
                            QDate(2024, 3, 12), "50", "50", "50", "9", "0", "0"});
        const QString nfeItem = "insert into nfe_detalhe (id, id_nfe_cabecalho, numero_item, cst_a, cfop, aliquota_icms, "
                                "aliquota_icms_st, valor_total, base_calculo_icms, valor_icms, base_calculo_icms_st, "
                                "valor_icms_st, valor_ipi, val_nao_tributado_base_icms) values (?, ?, 1, '000', 5102, 18, 0, ?, ?, ?, 0, 0, 0, 0)";
        ExecutaBalcao(nfeItem, {1, 1, "200", "200", "36"});
        ExecutaBalcao(nfeItem, {2, 2, "50", "50", "9"});
        const QString referencia = "insert into nfe_cupom_fiscal (id, id_nfe_cabecalho, modelo_documento_fiscal, "
                                   "numero_serie_ecf, numero_caixa, coo, data_emissao_cupom) values (?, 1, '2D', 'BE0123456789', 1, ?, ?)";
        ExecutaBalcao(referencia, {1, 1519, QDate(2024, 3, 9)});
        ExecutaBalcao(referencia, {2, 1520, QDate(2024, 3, 9)});
    }

    // The company's accountant (record 0100), and the company's registration as the
    // fixture has it.
    void Contador()
    {
        Executa("delete from ECF_CONTADOR");
        Executa("insert into ECF_CONTADOR (ID, NOME, CPF, INSCRICAO_CRC, FONE, LOGRADOURO, NUMERO, BAIRRO, CEP, "
                "CODIGO_MUNICIPIO, UF, EMAIL) values (7, 'JOSE DA SILVA', '12345678909', 'DF-012345', '6132221100', "
                "'RUA 2', 10, 'CENTRO', '70000000', 5300108, 'DF', 'contador@exemplo.com.br')");
        Executa("update ECF_EMPRESA set INSCRICAO_ESTADUAL = '0734567800120', CEP = '70000000', CODIGO_IBGE_CIDADE = "
                "5300108 where ID = 1");
    }
    static QString Nome(const QString& Momento) { return "ABC1234567" + Momento + ".txt"; }
    // Generates the file of the period at the clock's moment and answers its body (the
    // EAD line verified), after the slicer has read it and the EFD rules checked it.
    QByteArray Gera(const QString& DataIni, const QString& DataFim, int Versao, int Finalidade, int Perfil)
    {
        const QString nome = Nome(Relogio.Agora().toString("ddMMyyyyhhmmss"));
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + nome);
            USpedFiscal::GerarSpedFiscal(DataIni, DataFim, Versao, Finalidade, Perfil);
            if (dialogos.Mostrados().size() != 1)
                return {};
            EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
        }
        const QByteArray corpo = Chave->CorpoVerificado(TesteAmbiente::LeArquivo(PastaPrograma() + nome));
        TesteAmbiente::EscreveArquivo(Chave->Pasta + "/sped", corpo);
        Fatias = QJsonDocument::fromJson(
                     TesteAmbiente::Sh(Chave->Pasta, QString("/usr/bin/python3 %1 sped").arg(PDV_FATIADOR_SPED)))
                     .array();
        EXPECT_EQ(VerificaEFD(corpo).join('\n').toStdString(), "") << nome.toStdString();
        return corpo;
    }
    QJsonArray Fatias;
};

TEST_P(ArquivoSped, PerfisAbcDoPeriodo)
{
    const QByteArray a = Gera("01/03/2024", "31/03/2024", 9, 0, 0);
    ComparaComReferencia(a, "sped-perfil-a.txt");
    EXPECT_FALSE(Fatias.isEmpty());
    EXPECT_EQ(FDataModule->QUEM, "");  // the coupon reader's tag is set only while the file is made

    // Position 9 with the profile at position 1: layout "010", profile "B".
    Relogio.Ajusta(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58)));
    const QByteArray b = Gera("01/03/2024", "31/03/2024", 9, 1, 1);
    ComparaComReferencia(b, "sped-perfil-b.txt");
    EXPECT_EQ(Registros(b, "0000").value(0).section('|', 2, 3), "010|1");
    EXPECT_EQ(Registros(b, "0000").value(0).section('|', 14, 14), "B");

    Relogio.Ajusta(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 57)));
    const QByteArray c = Gera("01/03/2024", "31/03/2024", 9, 0, 2);
    ComparaComReferencia(c, "sped-perfil-c.txt");
    QStringList tipos;
    for (const QString& l : Registros(c, "C"))
        tipos << l.section('|', 1, 1);
    tipos.removeDuplicates();
    EXPECT_EQ(tipos, QStringList({"C001", "C400", "C405", "C420", "C490", "C990"}));
}

// The till's second printer with a Redução Z the same day and a sale of the same
// totaliser: each printer's C420 carries the items sold on it, so C425 adds up to its
// C420 (not both printers' items under each).
TEST_P(ArquivoSped, DuasImpressorasNoMesmoDiaCadaUmaComSeusItens)
{
    const QDate dia(2024, 3, 15);
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (2, 2, 1)");
    Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO) values (3, 2, 7, 90, 1, ?, '20', '500', 0)",
            {dia});
    Executa("insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (6, 3, '01T1800', '20')");
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, COO, CCF, "
            "SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL, PIS, COFINS) values (3, 2, ?, 'F', 'N', 89, 40, "
            "'XX0000000002', '20', '0', '0', '20', '0.1', '0.5')",
            {dia});
    Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, ITEM, CST, CFOP, TAXA_ICMS, "
            "QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, BASE_ICMS, ICMS, TOTALIZADOR_PARCIAL, CANCELADO, PIS, COFINS) "
            "values (3, 9901, '7890000000017', 1, '000', 5102, '18', '2', '10', '20', '20', '3.6', '01T1800', 'N', "
            "'0.1', '0.5')");
    const QByteArray b = Gera("01/03/2024", "31/03/2024", 9, 1, 1);
    // Each printer's C405 of the 15th, its C420 of 01T1800 and the C425 under it.
    QStringList registros;
    QString c420;
    for (const QString& l : Registros(b, "C4")) {
        const QStringList campos = l.split('|');
        if (campos.value(1) == "C400")
            registros << "C400 " + campos.value(4);
        else if (campos.value(1) == "C420")
            c420 = campos.value(2) + " " + campos.value(3);
        else if (campos.value(1) == "C425" && c420.startsWith("01T1800"))
            registros << c420 + " <- " + campos.value(2) + " " + campos.value(3) + " " + campos.value(5);
    }
    EXPECT_EQ(registros, QStringList({"C400 BE0123456789", "01T1800 10,00 <- 9901 1,000 10,00",
                                      "C400 XX0000000002", "01T1800 20,00 <- 9901 2,000 20,00"}))
        << b.toStdString();
}

// No file without a finished coupon's sale of a product of a known unit in the period:
// a period without sales, one whose coupons are not finished (profile B lists their
// products all the same), one whose products have no unit or one the database lacks.
TEST_P(ArquivoSped, PeriodoSemVendasNaoGeraArquivo)
{
    const struct {
        const char* Caso;
        const char* Sql;  // run before the file, kept for the cases after it
        const char* Inicio;
        const char* Fim;
        int Perfil;
    } casos[] = {
        {"a period without sales", nullptr, "01/02/2024", "29/02/2024", 0},
        {"coupons not finished", "update ECF_VENDA_CABECALHO set STATUS_VENDA = 'A'", "01/03/2024", "31/03/2024", 1},
        {"products without a unit", "update PRODUTO set ID_UNIDADE_PRODUTO = null", "01/03/2024", "31/03/2024", 0},
        {"a unit the database lacks", "update PRODUTO set ID_UNIDADE_PRODUTO = 99", "01/03/2024", "31/03/2024", 0},
    };
    int segundo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        if (c.Sql)
            Executa(c.Sql);
        const QTime hora(10, 0, segundo++);
        Relogio.Ajusta(QDateTime(QDate(2024, 3, 1), hora));
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Não há venda no período selecionado\re ou a data informada é inválida");
            EXPECT_THROW(USpedFiscal::GerarSpedFiscal(c.Inicio, c.Fim, 9, 0, c.Perfil), EAbort);
            ASSERT_EQ(dialogos.Mostrados().size(), 1);
            EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
        }
        EXPECT_FALSE(QFile::exists(PastaPrograma() + Nome("01032024" + hora.toString("hhmmss"))));
    }
}

// What the required records need of the company (0000, 0005) and of its accountant
// (0100) is checked before anything is saved: the message names what is missing and
// where it comes from, and no file is left.
TEST_P(ArquivoSped, DadosObrigatoriosFaltandoNaoGeramArquivo)
{
    const QString contabilista = "Contabilista (registro 0100): ";
    const struct {
        const char* Sql;
        QStringList Faltas;
    } casos[] = {
        {"delete from ECF_CONTADOR", {contabilista + "nenhum cadastrado."}},
        {"update ECF_CONTADOR set NOME = '', CPF = '12345678900', INSCRICAO_CRC = null, CODIGO_MUNICIPIO = 2",
         {contabilista + "sem nome.", contabilista + "CPF \"12345678900\" inválido.", contabilista + "sem CRC.",
          contabilista + "código IBGE do município \"2\" inválido."}},
        {"update ECF_CONTADOR set CPF = null, CNPJ = '11222333000182', CODIGO_MUNICIPIO = null",
         {contabilista + "sem CPF.", contabilista + "CNPJ \"11222333000182\" inválido.",
          contabilista + "sem código IBGE do município."}},
        {"update ECF_EMPRESA set INSCRICAO_ESTADUAL = '0734567800199', CEP = '01001000', CODIGO_IBGE_CIDADE = 0",
         {"Empresa (registro 0000): inscrição estadual \"0734567800199\" inválida.",
          "Empresa (registro 0000): sem código IBGE do município.",
          "Endereço da empresa (registro 0005): CEP \"01001000\" inválido para a UF DF."}},
    };
    const QStringList antes = QDir(PastaPrograma()).entryList(QDir::Files);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Sql);
        Contador();
        Executa(c.Sql);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);
            EXPECT_THROW(USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 2), EAbort);
            ASSERT_EQ(dialogos.Mostrados().size(), 1);
            QStringList linhas = dialogos.Mostrados()[0].Texto.split('\n');
            EXPECT_EQ(linhas.takeFirst(), "O arquivo do SPED Fiscal não foi gerado: faltam dados dos seus registros "
                                          "obrigatórios.");
            EXPECT_TRUE(linhas.takeLast().startsWith("A empresa e o contabilista vêm da retaguarda, nos registros "
                                                     "EMPRESA e CONTADOR da carga"));
            EXPECT_EQ(linhas, c.Faltas);
        }
        EXPECT_EQ(QDir(PastaPrograma()).entryList(QDir::Files), antes);
    }
}

// The writer's own checks of the other records are said after the announcement.
TEST_P(ArquivoSped, ChecagensDoConteudoDepoisDoAnuncio)
{
    ExecutaBalcao("update pessoa set cpf_cnpj = '12345678900' where id = 2");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + Nome("31032024235959")).Mensagem(Dialogs::mrOk);
    USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 2);
    ASSERT_EQ(dialogos.Mostrados().size(), 2);
    EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "Informação do Sistema");
    EXPECT_EQ(dialogos.Mostrados()[1].Texto, "(0-0150) 2-JOAO FISICO, o CPF \"12345678900\" digitado é inválido!");
    const QByteArray corpo = TesteAmbiente::LeArquivo(PastaPrograma() + Nome("31032024235959"));
    EXPECT_EQ(Registros(corpo, "0100"), QStringList("|0100|JOSE DA SILVA|12345678909|DF-012345||70000000|RUA 2|10||CENTRO|"
                                                   "6132221100||contador@exemplo.com.br|5300108|"));
}

TEST_P(ArquivoSped, DoisMesesNumaApuracao)
{
    const QString cupom = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, COO, SERIE_ECF) "
                          "values (?, 1, ?, 'F', ?, 'BE0123456789')";
    const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, QUANTIDADE, TOTAL_ITEM, "
                         "BASE_ICMS, ICMS, CST, CFOP, TAXA_ICMS, CANCELADO) values (?, 9901, 1, 1, ?, ?, ?, '000', 5102, 18, 'N')";
    const QString z = "insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
                      "HASH_INCREMENTO) values (?, 1, ?, ?, 1, ?, ?, 0, 0)";
    Executa(cupom, {11, QDate(2024, 1, 10), 1401});
    Executa(item, {11, "10", "10", "1.8"});
    Executa(z, {11, 30, 1402, QDate(2024, 1, 10), "10"});
    Executa(cupom, {12, QDate(2024, 2, 5), 1450});
    Executa(item, {12, "20", "20", "3.6"});
    Executa(z, {12, 31, 1451, QDate(2024, 2, 5), "20"});
    const QByteArray corpo = Gera("01/01/2024", "29/02/2024", 9, 0, 2);
    EXPECT_EQ(Registros(corpo, "E1"), QStringList({"|E100|01012024|29022024|",
                                                   "|E110|5,40|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|5,40|0,00|5,40|0,00|0,00|",
                                                   "|E116|000|1,80|29022024|1206|||||012024|",
                                                   "|E116|000|3,60|29022024|1206|||||022024|"}));
    EXPECT_EQ(Registros(corpo, "H"), QStringList({"|H001|1|", "|H990|2|"}));
}

// A Z rebuilt from the printer's memory (the 20th, whose coupons the database lost but
// one): its C490 are its rate totals, two ICMS rates (two totalisers of 18 % as one) with
// their ICMS to the cent, substitution, exempt; not ISSQN, discounts, cancellations or a
// total of 0, and not the coupon the database kept; the month's debit counts them.
TEST_P(ArquivoSped, ReducaoReconstruidaComOsTotaisDaImpressora)
{
    const QDate dia(2024, 3, 20);
    Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO, RECONSTRUIDA) values (9, 1, 44, 1600, 1, ?, '229.55', '98995.98', 0, 'S')",
            {dia});
    const QString t = "insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, 9, ?, ?)";
    const struct {
        const char* Totalizador;
        const char* Valor;
    } totais[] = {{"01T1800", "100.05"}, {"02T0700", "30"}, {"03T1800", "10"}, {"F1", "25.5"}, {"I1", "4"},
                  {"N1", "0"},           {"01S0500", "50"}, {"DT", "3"},       {"Can-T", "7"}};
    int id = 20;
    for (const auto& z : totais)
        Executa(t, {id++, z.Totalizador, z.Valor});
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, COO, SERIE_ECF) "
            "values (20, 1, ?, 'F', 1590, 'BE0123456789')",
            {dia});
    Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, QUANTIDADE, TOTAL_ITEM, "
            "BASE_ICMS, ICMS, CST, CFOP, TAXA_ICMS, CANCELADO) values (20, 9901, 1, 1, 10, 10, 1.8, '000', 5102, 18, 'N')");
    const QByteArray corpo = Gera("01/03/2024", "31/03/2024", 9, 0, 2);
    QStringList doDia;
    bool noDia = false;
    for (const QString& l : Registros(corpo, "C4")) {
        if (l.startsWith("|C405|"))
            noDia = l.section('|', 2, 2) == "20032024";
        else if (noDia && l.startsWith("|C490|"))
            doDia << l;
    }
    EXPECT_EQ(doDia, QStringList({"|C490|000|5102|7,00|30,00|30,00|2,10||", "|C490|000|5102|18,00|110,05|110,05|19,81||",
                                  "|C490|040|5102|0,00|4,00|0,00|0,00||", "|C490|060|5405|0,00|25,50|0,00|0,00||"}))
        << corpo.toStdString();
    // The 15th's coupon (1,80) and the rebuilt day's 2,10 and 19,81.
    EXPECT_EQ(Registros(corpo, "E110").value(0).section('|', 2, 2), "23,71");
}

// An ordinary day (the 22nd) with a coupon whose subtotal took a surcharge (50,35 +
// 1,50) and one whose subtotal took a discount (21,00 - 1,00), each spread over the
// items' rates as the printer spreads it: each C460 carries its coupon's value, the
// C490 the Z's rate totals with the rate on each total as ICMS, as for a rebuilt day,
// and the month's debit counts them.
TEST_P(ArquivoSped, DiaComumComOsTotaisDaImpressora)
{
    const QDate dia(2024, 3, 22);
    Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
            "HASH_INCREMENTO) values (10, 1, 45, 1703, 1, ?, '71.35', '98836.78', 0)",
            {dia});
    const QString t = "insert into R03 (ID, ID_R02, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO) values (?, 10, ?, ?)";
    int id = 30;
    for (const auto& [totalizador, valor] : QList<std::pair<const char*, const char*>>{
             {"06T1800", "30.14"}, {"04T0700", "19.92"}, {"F1", "21.79"}, {"I1", "0"}, {"N1", "0"}, {"AT", "1.5"}, {"DT", "1"}})
        Executa(t, {id++, totalizador, valor});
    const QString cupom = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, "
                          "COO, CCF, SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL) "
                          "values (?, 1, ?, 'F', 'N', ?, ?, 'BE0123456789', ?, ?, ?, ?)";
    Executa(cupom, {30, dia, 1701, 600, "50.35", "0", "1.5", "51.85"});
    Executa(cupom, {31, dia, 1702, 601, "21", "1", "0", "20"});
    const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, ITEM, CST, CFOP, "
                         "TAXA_ICMS, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, DESCONTO_RATEIO, ACRESCIMO_RATEIO, "
                         "TOTALIZADOR_PARCIAL, CANCELADO) values (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 'N')";
    Executa(item, {30, 9901, "7890000000017", 1, "000", 5102, "18", "20", "20", "0", "0.61", "06T1800"});
    Executa(item, {30, 9902, "7890000000024", 2, "060", 5405, "0", "11", "11", "0", "0.32", "FF"});
    Executa(item, {30, 9903, "7890000000031", 3, "000", 5102, "7", "19.35", "19.35", "0", "0.57", "04T0700"});
    Executa(item, {31, 9902, "7890000000024", 1, "060", 5405, "0", "11", "11", "0.53", "0", "FF"});
    Executa(item, {31, 9901, "7890000000017", 2, "000", 5102, "18", "10", "10", "0.47", "0", "06T1800"});
    const auto doDia = [](const QByteArray& Corpo, const char* Registro) {
        QStringList linhas;
        bool noDia = false;
        for (const QString& l : Registros(Corpo, "C4")) {
            if (l.startsWith("|C405|"))
                noDia = l.section('|', 2, 2) == "22032024";
            else if (noDia && l.startsWith(QString("|") + Registro + "|"))
                linhas << l;
        }
        return linhas;
    };
    const QByteArray a = Gera("01/03/2024", "31/03/2024", 9, 0, 0);
    EXPECT_EQ(doDia(a, "C460"), QStringList({"|C460|2D|00|000001701|22032024|51,85|||||",
                                             "|C460|2D|00|000001702|22032024|20,00|||||"}))
        << a.toStdString();
    Relogio.Ajusta(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 58)));
    const QByteArray c = Gera("01/03/2024", "31/03/2024", 9, 0, 2);
    EXPECT_EQ(doDia(c, "C490"), QStringList({"|C490|000|5102|7,00|19,92|19,92|1,39||",
                                             "|C490|000|5102|18,00|30,14|30,14|5,43||",
                                             "|C490|060|5405|0,00|21,79|0,00|0,00||"}))
        << c.toStdString();
    // The 15th's 1,80 and the 22nd's 1,39 and 5,43.
    EXPECT_EQ(Registros(c, "E110").value(0).section('|', 2, 2), "8,62");
}

// ICMS withheld by substitution on an NF-e: its assessment for the company's state
// (E200, E210 with the C190's ICMS-ST, an E250 to pay), beside the own ICMS's.
TEST_P(ArquivoSped, SubstituicaoTributariaNaApuracao)
{
    ExecutaBalcao("update nfe_detalhe set base_calculo_icms_st = 50, valor_icms_st = 4.5 where id = 1");
    const QByteArray corpo = Gera("01/03/2024", "31/03/2024", 9, 0, 0);
    EXPECT_EQ(Registros(corpo, "C190").value(2), "|C190|000|5102|18,00|200,00|200,00|36,00|50,00|4,50|0,00|0,00||");
    EXPECT_EQ(Registros(corpo, "E2"), QStringList({"|E200|DF|01032024|31032024|",
                                                   "|E210|1|0,00|0,00|0,00|0,00|0,00|4,50|0,00|0,00|0,00|0,00|4,50|0,00|0,00|",
                                                   "|E250|002|4,50|31032024|1206|||||032024|"}));
}

TEST_P(ArquivoSped, PostoDeCombustivel)
{
    gRamoEmpresa = 3;
    Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO) values (1, '01', 9901)");
    Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO) values (2, '02', 9901)");
    Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO) values (3, '03', 9903)");
    Executa("insert into BOMBA (ID, NUMERO_BOMBA, SERIE, FABRICANTE, MODELO, TIPO_MEDICAO) values (1, 1, 'SB1', 'FAB', 'M1', 1)");
    Executa("insert into BOMBA (ID, NUMERO_BOMBA, SERIE, FABRICANTE, MODELO, TIPO_MEDICAO) values (2, 2, 'SB2', 'FAB', 'M2', 0)");
    const QString bico = "insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO) values (?, ?, ?, ?)";
    Executa(bico, {1, 1, 1, 1});
    Executa(bico, {2, 2, 1, 2});
    Executa(bico, {3, 3, 2, 3});
    Executa("insert into LACRE (ID, NUMERO_LACRE, ID_BOMBA, DATA_APLICACAO) values (1, '123', 1, ?)", {QDate(2024, 3, 1)});
    Executa("insert into LACRE (ID, NUMERO_LACRE, ID_BOMBA, DATA_APLICACAO) values (2, '456', 2, ?)", {QDate(2024, 3, 2)});
    const QString tanque = "insert into MOVIMENTO_TANQUE (ID_TANQUE, DATA_MOVIMENTO, ESTOQUE_INICIAL, VOLUME_ENTRADA, "
                           "VOLUME_SAIDA, AJUSTE_PERDA, AJUSTE_GANHO, ESTOQUE_FINAL) values (?, ?, ?, ?, ?, ?, 0, ?)";
    Executa(tanque, {1, QDate(2024, 3, 15), "1000", "500", "300", "2", "1198"});
    Executa(tanque, {2, QDate(2024, 3, 15), "800", "0", "100", "0", "700"});
    Executa(tanque, {3, QDate(2024, 3, 15), "600", "0", "50", "0", "550"});
    Executa(tanque, {1, QDate(2024, 3, 16), "1198", "0", "200", "0", "998"});
    Executa(tanque, {1, QDate(2024, 4, 1), "998", "0", "10", "0", "988"});  // outside the period
    const QString movBico = "insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, AFERICAO) "
                            "values (?, ?, ?, ?, ?)";
    Executa(movBico, {1, QDate(2024, 3, 15), "5000", "5300", "0"});
    Executa(movBico, {2, QDate(2024, 3, 15), "7000", "7100", "20"});
    Executa(movBico, {3, QDate(2024, 3, 15), "100", "150", "0"});
    Executa(movBico, {1, QDate(2024, 3, 16), "5300", "5500", "0"});
    Executa("insert into INTERVENCAO (ID, DATA_INTERVENCAO, NUMERO_INTERVENCAO, MOTIVO_INTERVENCAO, NOME_INTERVENTOR, "
            "CNPJ_EMPRESA, CPF_INTERVENTOR) values (1, ?, '77', 'TROCA DE PLACA', 'PEDRO', '11222333000181', '12345678909')",
            {QDate(2024, 3, 15)});
    Executa("insert into MOVIMENTO_INTERVENCAO (ID, ID_INTERVENCAO, ID_BOMBA, ID_BICO, DATA_SUBSTITUICAO) values (1, 1, 1, 2, ?)",
            {QDate(2024, 3, 15)});

    const QByteArray corpo = Gera("01/03/2024", "31/03/2024", 9, 0, 2);
    EXPECT_EQ(Registros(corpo, "1"), QStringList({
        "|1001|0|",
        "|1010|N|N|S|N|N|N|N|N|N|",
        "|1300|9901|15032024|1800,000|500,000|2300,000|400,000|1900,000|2,000|0,000|1898,000|",
        "|1310|01|1000,000|500,000|1500,000|300,000|1200,000|2,000|0,000|1198,000|",
        "|1320|1||||||5300,000|5000,000|0,000|300,000|",
        "|1310|02|800,000|0,000|800,000|100,000|700,000|0,000|0,000|700,000|",
        "|1320|2|77|TROCA DE PLACA|PEDRO|11222333000181|12345678909|7100,000|7000,000|20,000|80,000|",
        "|1300|9903|15032024|600,000|0,000|600,000|50,000|550,000|0,000|0,000|550,000|",
        "|1310|03|600,000|0,000|600,000|50,000|550,000|0,000|0,000|550,000|",
        "|1320|3||||||150,000|100,000|0,000|50,000|",
        "|1300|9901|16032024|1198,000|0,000|1198,000|200,000|998,000|0,000|0,000|998,000|",
        "|1310|01|1198,000|0,000|1198,000|200,000|998,000|0,000|0,000|998,000|",
        "|1320|1||||||5500,000|5300,000|0,000|200,000|",
        "|1350|SB1|FAB|M1|1|",
        "|1360|123|01032024|",
        "|1370|1|9901|01|",
        "|1370|2|9901|02|",
        "|1350|SB2|FAB|M2|0|",
        "|1360|456|02032024|",
        "|1370|3|9903|03|",
        "|1990|21|"}));
}

// A file the key cannot sign is written whole under its name without the EAD line, and
// is not announced; the next file, with the key, is signed.
TEST_P(ArquivoSped, AssinaturaQueFalhaNaoAnuncia)
{
    Chave.reset();
    const QString nome = PastaPrograma() + Nome(Relogio.Agora().toString("ddMMyyyyhhmmss"));
    {
        TDialogosRoteiro dialogos;
        try {
            USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 0);
            ADD_FAILURE() << "sem erro";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Houve um erro ao tentar gerar a assinatura digital no arquivo.\nArquivo : " + nome);
        }
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    const QByteArray semAssinatura = TesteAmbiente::LeArquivo(nome);
    EXPECT_TRUE(semAssinatura.endsWith("\r\n") && !semAssinatura.contains("\r\nEAD"));
    EXPECT_EQ(Registros(semAssinatura, "9999").size(), 1);
    EXPECT_TRUE(QDir(PastaPrograma()).entryList({"*.parcial*"}).isEmpty());

    UsaChave("sped-chave");
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 1), QTime(8, 0, 0)));
    EXPECT_EQ(Gera("01/03/2024", "31/03/2024", 9, 0, 0).left(semAssinatura.indexOf("\r\n")),
              semAssinatura.left(semAssinatura.indexOf("\r\n")));
}

TEST_P(ArquivoSped, LeituraDoBalcaoQueFalhaNaoDeixaArquivo)
{
    ExecutaBalcao("drop table nfe_detalhe");
    // A moment of its own: the program folder holds the files of the cases run before.
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 1), QTime(9, 0, 0)));
    {
        TDialogosRoteiro dialogos;
        EXPECT_THROW(USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 0), Exception);
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + Nome("01042024090000")));

    // The next run's file holds only its own records.
    ConexaoBalcao = FDataModule->ConexaoBalcao();
    ExecutaBalcao("create table nfe_detalhe (id integer not null, id_nfe_cabecalho integer, numero_item integer, "
                  "cst_a varchar(3), cfop integer, aliquota_icms decimal(18,4), aliquota_icms_st decimal(18,4), "
                  "valor_total decimal(18,4), base_calculo_icms decimal(18,4), valor_icms decimal(18,4), "
                  "base_calculo_icms_st decimal(18,4), valor_icms_st decimal(18,4), valor_ipi decimal(18,4), "
                  "val_nao_tributado_base_icms decimal(18,4), primary key (id))");
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 1), QTime(9, 0, 1)));
    const QByteArray corpo = Gera("01/03/2024", "31/03/2024", 9, 0, 0);
    EXPECT_EQ(Registros(corpo, "0000").size(), 1);
    EXPECT_EQ(Registros(corpo, "0200").size(), 2);  // profile A: products of finished coupons
    EXPECT_EQ(Registros(corpo, "C100").size(), 4);
    EXPECT_EQ(Registros(corpo, "C190").size(), 2);  // the NFC-e's; the NF-e have no items now
}

// The speed figure of scripts/bench.sh (not a test of the suite): a month of 100,000
// coupon items (30 days of 334 coupons of 10 items on printer 1, a Z each day) written
// as the profile-A file, against selecting the coupon and item rows it is made of; and
// the memory the file takes (the process's peak while it is made over what it held
// before) for that month and for a short one of 3 days made first in the same run: the
// difference is how the memory grows with the file. PDV_BANCADA_DIAS gives the long
// month fewer days for a quicker look.
TEST_P(ArquivoSped, DISABLED_MesDeCemMilItens)
{
    if (Tipo() != BancoDados::bdFirebird)
        GTEST_SKIP() << "one engine is enough for the figure";
    int dias = qEnvironmentVariableIntValue("PDV_BANCADA_DIAS");
    if (dias < 1 || dias > 30)
        dias = 30;
    const int diasCurto = 3;
    QSqlDatabase db = ConsultaBanco::Local();
    ASSERT_TRUE(db.transaction());
    {
        QSqlQuery z(db), cupom(db), item(db);
        z.prepare("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
                  "HASH_INCREMENTO) values (?, 1, ?, ?, 1, ?, 1000, 100000, 0)");
        cupom.prepare("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, "
                      "COO, CCF, SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL, PIS, COFINS) "
                      "values (?, 1, ?, 'F', 'N', ?, ?, 'BE0123456789', 100, 0, 0, 100, 0, 0)");
        item.prepare("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, ITEM, CST, CFOP, "
                     "TAXA_ICMS, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, BASE_ICMS, ICMS, TOTALIZADOR_PARCIAL, "
                     "CANCELADO, PIS, COFINS) values (?, ?, 9901, '7890000000017', ?, '000', 5102, 18, 1, 10, 10, 10, "
                     "1.8, '01T1800', 'N', 0, 0)");
        int idCupom = 1000, idItem = 100000, coo = 2000, crz = 100;
        // The short month in May, the long one in April.
        for (const auto& [mes, quantos] : {std::pair{5, diasCurto}, std::pair{4, dias}})
            for (int dia = 1; dia <= quantos; ++dia) {
                const QDate data(2024, mes, dia);
                for (int c = 0; c < 334; ++c) {
                    ++idCupom;
                    ++coo;
                    cupom.addBindValue(idCupom);
                    cupom.addBindValue(data);
                    cupom.addBindValue(coo);
                    cupom.addBindValue(coo);
                    ASSERT_TRUE(cupom.exec());
                    for (int i = 1; i <= 10; ++i) {
                        item.addBindValue(++idItem);
                        item.addBindValue(idCupom);
                        item.addBindValue(i);
                        ASSERT_TRUE(item.exec());
                    }
                }
                ++crz;
                z.addBindValue(crz);
                z.addBindValue(crz);
                z.addBindValue(coo + 1);
                z.addBindValue(data);
                ASSERT_TRUE(z.exec());
            }
    }
    ASSERT_TRUE(db.commit());
    std::printf("linhas gravadas\n");
    std::fflush(stdout);

    // The reference: the rows the long month's file's coupons are read from, every column
    // the readers take, each value fetched once: the month's coupons of the printer and
    // their items with their product's unit. Timed before the files and after them, the
    // faster of the two taken (on a busy machine the slower would flatter the file).
    qint64 valores = 0;
    double cpuSelecao = 0;
    const auto selecao = [&db, &valores, &cpuSelecao]() -> double {
        QElapsedTimer relogio;
        relogio.start();
        const double cpu = Processador();
        valores = 0;
        for (const char* sql : {"select * from VIEW_R04 where ID_ECF_IMPRESSORA = ? and DATA_VENDA between ? and ? order by VCID",
                                "select I.* from VIEW_R04 C left join VIEW_R05_N I on I.VCID = C.VCID "
                                "where C.ID_ECF_IMPRESSORA = ? and C.DATA_VENDA between ? and ? and I.VID is not null "
                                "order by I.VCID, I.VID"}) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            EXPECT_TRUE(q.prepare(QString::fromLatin1(sql)));
            q.addBindValue(1);
            q.addBindValue(QDate(2024, 4, 1));
            q.addBindValue(QDate(2024, 4, 30));
            EXPECT_TRUE(q.exec());
            const int colunas = q.record().count();
            while (q.next())
                for (int c = 0; c < colunas; ++c)
                    valores += q.value(c).isNull() ? 0 : 1;
        }
        cpuSelecao = Processador() - cpu;
        return relogio.elapsed() / 1000.0;
    };
    const double selecaoAntes = selecao();
    const double cpuSelecaoAntes = cpuSelecao;

    // One file: its time, and the peak of the process while it is made over the memory
    // held before it (the heap given back first).
    struct TArquivo {
        double Segundos = 0;
        double Cpu = 0;
        double AntesMB = 0;
        double PicoMB = 0;
        QByteArray Corpo;
    };
    const auto arquivo = [this](const QString& Inicio, const QString& Fim, const QDateTime& Momento) {
        TArquivo a;
        malloc_trim(0);
        a.AntesMB = MemoriaMB("VmRSS");
        ZeraPicoDeMemoria();
        Relogio.Ajusta(Momento);
        QElapsedTimer relogio;
        relogio.start();
        const double cpu = Processador();
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);
            USpedFiscal::GerarSpedFiscal(Inicio, Fim, 9, 0, 0);
        }
        a.Segundos = relogio.elapsed() / 1000.0;
        a.Cpu = Processador() - cpu;
        a.PicoMB = MemoriaMB("VmHWM");
        a.Corpo = TesteAmbiente::LeArquivo(PastaPrograma() + Nome(Momento.toString("ddMMyyyyhhmmss")));
        return a;
    };
    const TArquivo curto = arquivo("01/05/2024", "31/05/2024", QDateTime(QDate(2024, 6, 2), QTime(8, 0, 0)));
    const TArquivo longo = arquivo("01/04/2024", "30/04/2024", QDateTime(QDate(2024, 5, 2), QTime(8, 0, 0)));
    const double selecaoEntre = selecao();
    const double cpuSelecaoEntre = cpuSelecao;
    // The long month again: the best of the two files against the best of the three
    // selections (each side's floor on a busy machine).
    const TArquivo longo2 = arquivo("01/04/2024", "30/04/2024", QDateTime(QDate(2024, 5, 2), QTime(8, 0, 1)));
    const TArquivo& melhorArquivo = longo2.Segundos < longo.Segundos ? longo2 : longo;

    const double selecaoDepois = selecao();
    const double melhor = std::min({selecaoAntes, selecaoEntre, selecaoDepois});
    const double cpuMelhor = melhor == selecaoAntes ? cpuSelecaoAntes : melhor == selecaoEntre ? cpuSelecaoEntre : cpuSelecao;

    for (const auto& [a, n] : {std::pair{&curto, diasCurto}, std::pair{&longo, dias}, std::pair{&longo2, dias}}) {
        EXPECT_EQ(Registros(a->Corpo, "C470").size(), n * 3340);
        EXPECT_EQ(VerificaEFD(a->Corpo).join('\n').toStdString(), "");
    }
    const double memoriaCurto = curto.PicoMB - curto.AntesMB;
    const double memoriaLongo = longo.PicoMB - longo.AntesMB;
    // The same month, the same bytes but its own EAD line (the moment in the name is
    // not in the file).
    EXPECT_EQ(longo.Corpo.left(longo.Corpo.lastIndexOf("EAD")), longo2.Corpo.left(longo2.Corpo.lastIndexOf("EAD")));
    std::printf("SPED Fiscal de %d itens de cupom (%lld bytes): gravação %.2f s (processador %.2f s; as duas: %.2f s "
                "com %.2f s de processador e %.2f s com %.2f s), seleção das linhas %.2f s (processador %.2f s; %lld "
                "valores; %.2f s antes dos arquivos, %.2f s entre, %.2f s depois), razão %.2f (meta: 1,8 ou menos)\n"
                "FIGURA sped %.2f\n",
                dias * 3340, qint64(longo.Corpo.size()), melhorArquivo.Segundos, melhorArquivo.Cpu, longo.Segundos,
                longo.Cpu, longo2.Segundos, longo2.Cpu, melhor, cpuMelhor, valores, selecaoAntes, selecaoEntre,
                selecaoDepois, melhorArquivo.Segundos / melhor, melhorArquivo.Segundos / melhor);
    std::printf("memória do arquivo (pico durante ele sobre o que o processo tinha antes): %d dias %.0f MB "
                "(%.0f -> %.0f), %d dias %.0f MB (%.0f -> %.0f); crescimento com o arquivo %+.0f MB "
                "(meta: não crescer)\nFIGURA sped_memoria %.0f\n",
                diasCurto, memoriaCurto, curto.AntesMB, curto.PicoMB, dias, memoriaLongo, longo.AntesMB, longo.PicoMB,
                memoriaLongo - memoriaCurto, memoriaLongo - memoriaCurto);
}

PDV_TESTE_NOS_BANCOS(ArquivoSped);

// Every golden SPED file of the tests passes the EFD rules; a file with the faults the
// rules catch does not.
TEST(ArquivoSpedReferencia, RegrasDoEFD)
{
    const QStringList arquivos = QDir(PDV_DADOS_MENU).entryList({"sped-*.txt"}, QDir::Files, QDir::Name);
    ASSERT_EQ(arquivos.size(), 3);
    for (const QString& nome : arquivos) {
        QFile arquivo(PDV_DADOS_MENU "/" + nome);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(VerificaEFD(arquivo.readAll()).join('\n').toStdString(), "") << nome.toStdString();
    }

    const QByteArray sadio = "|0000|x|\r\n|0001|0|\r\n|0190|1|UN|\r\n|0200|7|ITEM|||1|\r\n|0990|5|\r\n"
                             "|C001|0|\r\n|C400|2D|\r\n|C405|01032024|\r\n|C460|2D|\r\n|C470|7|1|0|1|\r\n"
                             "|C490|000|5102|18,00|10,00|10,00|1,80|\r\n|C990|7|\r\n"
                             "|D001|1|\r\n|D990|2|\r\n"
                             "|E001|0|\r\n|E100|01032024|31032024|\r\n"
                             "|E110|1,80|0|0|0|0|0|0|0|0|1,80|0|1,80|0|0|\r\n|E116|000|1,80|\r\n|E990|5|\r\n"
                             "|H001|1|\r\n|H990|2|\r\n|1001|1|\r\n|1990|2|\r\n|9001|0|\r\n";
    QStringList tipos{"0000", "0001", "0190", "0200", "0990", "C001", "C400", "C405", "C460", "C470", "C490", "C990",
                      "D001", "D990", "E001", "E100", "E110", "E116", "E990", "H001", "H990", "1001", "1990", "9001"};
    QByteArray bloco9;
    for (const QString& t : tipos)
        bloco9 += "|9900|" + t.toLatin1() + "|1|\r\n";
    const int registros9900 = int(tipos.size()) + 3;
    bloco9 += "|9900|9900|" + QByteArray::number(registros9900) + "|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n";
    const int linhas9 = 1 + registros9900 + 2;
    const auto arquivo = [&](const QByteArray& Corpo) {
        const int total = int(Corpo.count('\n')) + int(bloco9.count('\n')) + 2;
        return Corpo + bloco9 + "|9990|" + QByteArray::number(linhas9) + "|\r\n|9999|" + QByteArray::number(total) +
               "|\r\n";
    };
    ASSERT_EQ(VerificaEFD(arquivo(sadio)).join('\n').toStdString(), "");

    struct {
        const char* De;
        const char* Para;
        const char* Falta;
    } casos[] = {
        {"|C470|7|1|0|1|", "|C470|8|1|0|1|", "\"8\" não está em 0200"},
        {"|0200|7|ITEM|||1|", "|0200|7|ITEM|||2|", "\"2\" não está em 0190"},
        {"|E110|1,80|", "|E110|6,60|", "E110 debita 6,60; os documentos de saída somam 1,80 de ICMS"},
        {"|C405|01032024|\r\n|C460|2D|", "|C460|2D|\r\n|C405|01032024|", "C460 sem o registro pai C405 aberto"},
        {"|C990|7|", "|C990|8|", "C990 declara 8 linhas; o bloco tem 7"},
        {"|H001|1|\r\n|H990|2|", "|H001|1|\r\n|H005|x|\r\n|H990|3|", "9900 de H005: ausente; o arquivo tem 1"},
        {"|D001|1|\r\n|D990|2|\r\n", "", "falta o bloco D"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Falta);
        QByteArray corpo = sadio;
        ASSERT_TRUE(corpo.contains(c.De));
        corpo.replace(c.De, c.Para);
        const QStringList faltas = VerificaEFD(arquivo(corpo));
        EXPECT_TRUE(faltas.join('\n').contains(c.Falta)) << faltas.join('\n').toStdString();
    }
}

}  // namespace
