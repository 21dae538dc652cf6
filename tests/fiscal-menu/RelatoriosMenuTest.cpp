/*
 * Runs the fiscal-menu reports against a printer driver that records its calls, then compares the
 * recorded lines and the database rows with expected text. SetUp gives the driver fixed replies
 * and clears its call list, so what a test reads back through Linhas() and R06() comes from the
 * report it has just run. Tests fill the tables and the global settings first, script the dialogs
 * the code will open, and then call UPAF or TFMenuFiscal. One test rebuilds the payment-means
 * table from sales and invoices, and another checks the identification data field by field without
 * printing it.
 */
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "ECFGravador.h"
#include "Globais.h"
#include "ImpressoraVO.h"
#include "IniFile.h"
#include "MovimentoVO.h"
#include "TesteFiscal.h"
#include "UMenuFiscal.h"
#include "UPAF.h"
#include "ZIVoPAFClass.h"

namespace {

const QString Iguais(48, '=');
const QString Tracos(48, '-');

// The reports of the fiscal menu on the recording driver (serial BE0123456789, clock
// 15/03/2024 22:10:00) and the payment-means table they read.
class RelatoriosMenu : public TesteFiscal {
protected:
    // The globals set here outlive a test, so they are put back to empty values before each one.
    // The driver's replies must be in place before a report runs, because the expected times
    // derive from the DataHora reply.
    void SetUp() override
    {
        TesteFiscal::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a half-built environment.
        if (HasFatalFailure())
            return;
        FDataModule->basedados = Tipo() == BancoDados::bdMySQL ? "MYSQL" : "FIREBIRD";
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        G = &Gravador(ECF());
        gMovimento = TMovimentoVO();
        gIdCaixa = gIdOperador = 0;
        gHoraUltimoRelatorio.clear();
        G->Responde("NumSerie", "BE0123456789")
            .Responde("NumCupom", "1520")
            .Responde("NumGNF", "3")
            .Responde("NumGRG", "4")
            .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
        // Drops the calls made so far, so that Chamadas().value(0) in the tests is the first call
        // of the report itself.
        G->LimpaChamadas();
        Executa("delete from R06");
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    // The report's lines as the driver got them, without the line breaks the
    // component puts at the end and at the printer's 48 columns.
    QStringList Linhas()
    {
        QStringList l;
        // The prefix "LinhaRelatorioGerencial(" is 24 characters long and the ending ", 0)" is 4,
        // so a call of 31 characters leaves the 3 characters of its text. The cut relies on a
        // one-digit last argument.
        for (const QString& c : G->Chamadas())
            if (c.startsWith("LinhaRelatorioGerencial("))
                l << c.mid(24, c.size() - 24 - 4).remove('\n');
        return l;
    }
    QString R06() { return Valor("select DENOMINACAO, HORA_EMISSAO from R06"); }
    void Pagamento(const QDate& Data, const QString& Descricao, const QString& Tipo, const QString& Total)
    {
        // Total is passed as text with a decimal point, such as "1234.5", while the report prints
        // it with a comma.
        Executa("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO) values (?, ?, ?, ?, 0)",
                {Data, Descricao, Tipo, Total});
    }
    // The order by makes the result independent of the order in which each database returns rows.
    // The call names TesteFiscal because this class's own Linhas() hides the base one.
    QStringList MeiosPagamento()
    {
        return TesteFiscal::Linhas(Conexao, "select DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, HASH_INCREMENTO from "
                                            "M_PAGAMENTOS order by DATA_ACUMULADO, TIPODOC, DESCRICAO");
    }

    TRegistroGravador Registro;
    // Null until SetUp has selected the model; it points at a recorder that this class does not
    // delete.
    TECFGravador* G = nullptr;
};

TEST_P(RelatoriosMenu, MeiosDePagamentoDoPeriodo)
{
    // The report index from the settings, which must come back as the argument of
    // AbreRelatorioGerencial.
    gConfiguracao.MeiosDePagamento = 5;
    Executa("delete from M_PAGAMENTOS");
    Pagamento(QDate(2024, 3, 1), "DINHEIRO", "CF", "1234.5");
    Pagamento(QDate(2024, 3, 1), "CARTAO DE CREDITO VISA", "CF", "10");
    Pagamento(QDate(2024, 3, 3), "DINHEIRO", "NF", "0.25");
    // If this row were counted, the grand total would be 1343,75 instead of 1244,75.
    Pagamento(QDate(2024, 3, 4), "DINHEIRO", "CF", "99");  // after the period
    {
        // Answering No must leave the printer untouched, so the call list is still empty
        // afterwards. The block ends this script before the next one is created.
        TDialogosRoteiro nao;
        nao.Mensagem(Dialogs::mrNo, "Deseja imprimir o relatório MEIOS DE PAGAMENTOS?");
        UPAF::ImprimeMeiosPagamento("01/03/2024", "03/03/2024");
        EXPECT_TRUE(G->Chamadas().isEmpty());
    }
    TDialogosRoteiro sim;
    sim.Mensagem(Dialogs::mrYes);
    UPAF::ImprimeMeiosPagamento("01/03/2024", "03/03/2024");
    EXPECT_EQ(G->Chamadas().value(0), "AbreRelatorioGerencial(5)");
    EXPECT_EQ(G->Chamadas().last(), "FechaRelatorio");
    // The description is right-aligned in 15 columns, so the 22 characters of the card name push
    // that row to 51, past the printer's 48. The first day adds 1234.5 and 10 to 1244,50. The
    // period adds cash over both days, 1234.5 + 0.25 = 1234,75. The day without payments brings
    // rules but no total line.
    const QStringList esperado{
        Iguais,
        "MEIOS DE PAGAMENTO",
        "PERIODO: 01/03/2024 A 03/03/2024",
        Iguais,
        "DT.ACUMUL. MEIO DE PGTO.   TIPO DOC. VLR.ACUMUL.",
        Iguais,
        "CF = CUPOM FISCAL",
        "NF = NOTA FISCAL",
        "CNF = COMPROVANTE NAO FISCAL",  // the test printer prints without accents
        Iguais,
        "01/03/2024       DINHEIRO  CF       1.234,50",
        "01/03/2024CARTAO DE CREDITO VISA  CF          10,00",  // never cut
        Tracos,
        "Total do Dia: 1244,50",
        Tracos,
        Tracos,  // the empty middle day
        Tracos,
        "03/03/2024       DINHEIRO  NF           0,25",
        Tracos,
        "Total do Dia: 0,25",
        Tracos,
        Tracos,
        "TOTAL DO PERIODO SOLICITADO",
        Tracos,
        "CARTAO DE CREDITO VISA: 10,00",
        "DINHEIRO: 1234,75",
        Tracos,
        "TOTAL GERAL: : 1244,75",
        Tracos,
    };
    EXPECT_EQ(Linhas(), esperado);
    // Linhas() cuts the last four characters without looking at them, so the argument is checked
    // here.
    for (const QString& c : G->Chamadas())
        if (c.startsWith("LinhaRelatorioGerencial("))
            EXPECT_TRUE(c.endsWith(", 0)")) << c.toStdString();
    // The printer's time minus one second, recorded with the report.
    EXPECT_EQ(gHoraUltimoRelatorio, "22:09:59");
    EXPECT_EQ(R06(), "RG|22:09:59");
}

TEST_P(RelatoriosMenu, AtualizaMeiosPagamentoReconstroiATabela)
{
    // Coupon payments of two days (a top-up left out), invoices of the back office (a
    // day whose only NF-e is CFOP 5929 adds nothing), a manual invoice and an NFC-e
    // added to the day's "NF" row.
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA) values (90, 1)");
    const QString venda = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA) values (?, 90, ?, 'F')";
    Executa(venda, {91, QDate(2024, 3, 1)});
    Executa(venda, {92, QDate(2024, 3, 2)});
    const QString pgto = "insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) values (?, ?, ?)";
    // Two payments of the same means on the same day must merge into one row: 10.5 + 4.5 = 15.
    Executa(pgto, {91, 1, "10.5"});
    Executa(pgto, {91, 1, "4.5"});
    Executa(pgto, {92, 3, "20"});
    // Counting this top-up would turn the first day's cash row from 15 into 115.
    Executa("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR) values (90, ?, 100)", {QDate(2024, 3, 1)});
    const QString nfe = "insert into nfe_cabecalho (id, data_emissao, cfop, valor_total) values (?, ?, ?, ?)";
    ExecutaBalcao(nfe, {1, QDate(2024, 3, 1), "5102", "30"});
    ExecutaBalcao(nfe, {2, QDate(2024, 3, 1), "5929", "7"});
    // The only invoice of 2 March, so a row "NF" on that day would show that CFOP 5929 was not
    // left out.
    ExecutaBalcao(nfe, {3, QDate(2024, 3, 2), "5929", "8"});
    Executa("insert into NOTA_FISCAL_CABECALHO (DATA_EMISSAO, TIPO_NOTA, TOTAL_NF) values (?, '2', 2)", {QDate(2024, 3, 1)});
    Executa("insert into nfce_cabecalho (ID, DATA_VENDA, VALOR_VENDA) values (1, ?, 3)", {QDate(2024, 3, 3)});
    // Alteration marks of other tables stay as they are.
    ExecutaBalcao("insert into DAV_DETALHE (ID, HASH_INCREMENTO) values (1, 1)");
    // A row with no sale or invoice behind it, which must be gone after the rebuild.
    Pagamento(QDate(2020, 1, 1), "VELHO", "CF", "1");

    UPAF::AtualizaMeiosPagamento("N");
    const QStringList esperado{
        "2024-03-01|DINHEIRO|CF|15|0",
        "2024-03-01|DINHEIRO|NF|32|0",  // 30 of the NF-e (5929 left out) + 2 manual
        "2024-03-02|CARTAO|CF|20|0",
        "2024-03-03|DINHEIRO|NF|3|0",
    };
    EXPECT_EQ(MeiosPagamento(), esperado);
    // A second run, with the other argument, must give the same rows: the totals are replaced, not
    // added to the earlier ones.
    UPAF::AtualizaMeiosPagamento("S");
    EXPECT_EQ(MeiosPagamento(), esperado);
    EXPECT_EQ(TesteFiscal::Linhas(ConexaoBalcao, "select HASH_INCREMENTO from DAV_DETALHE"), QStringList("1"));
}

TEST_P(RelatoriosMenu, ControleDeEncerrantes)
{
    // No nozzle, no report index: index 0 and one line.
    TFMenuFiscal::EmiteRelControleEncerrantes();
    EXPECT_EQ(G->Chamadas().value(0), "AbreRelatorioGerencial(0)");
    EXPECT_EQ(Linhas(), QStringList{Iguais});
    EXPECT_EQ(G->Chamadas().last(), "FechaRelatorio");
    // The printer's time is recorded unchanged here, whereas the payment-means report takes one
    // second off.
    EXPECT_EQ(R06(), "RG|22:10:00");

    G->LimpaChamadas();
    Executa("insert into RGERENCIAL (GERENCIAL, CODIGO) values ('ENCERRANTES', 7)");
    Executa("update PRODUTO set DESCRICAO_PDV = 'GASOLINA C' where ID = 9901");
    Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO) values (5, '1', 9901)");
    Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (6, 2)");
    // The nozzle leads to the product name through its tank and to the pump number through its
    // pump. The row ids 5 and 6 differ from the printed numbers 1 and 2, so printing an id by
    // mistake would fail the test. The volume agrees with the readings: 1300.25 - 1234.5 = 65.75.
    Executa("insert into BICO (ID_TANQUE, ID_BOMBA, NUMERO_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS) "
            "values (5, 6, 3, 1234.5, 1300.25, 65.75)");
    TFMenuFiscal::EmiteRelControleEncerrantes();
    EXPECT_EQ(G->Chamadas().value(0), "AbreRelatorioGerencial(7)");
    EXPECT_EQ(Linhas(), (QStringList{Iguais, Iguais, "Tanque:1 Bomba:2 Bico:3 EI:1234,5 EF:1300,25 GASOLINA C VOL:65,75",
                                     Iguais}));

    // A printer error reaches the caller.
    G->Falha("AbreRelatorioGerencial", 0, "sem papel");
    EXPECT_THROW(TFMenuFiscal::EmiteRelControleEncerrantes(), EZIVoECFErro);
}

TEST_P(RelatoriosMenu, ParametrosEIdentificacao)
{
    gConfiguracao.ParametrosDeConfiguracao = 8;
    gPerfilPAF = "T";
    UPAF::ImprimeParametrosConfiguracao();
    EXPECT_EQ(G->Chamadas().value(0), "AbreRelatorioGerencial(8)");
    EXPECT_EQ(Linhas(), (QStringList{Iguais, "***********PARAMETROS DE CONFIGURACAO***********", Iguais,
                                     "Perfil de Requesito: T", Iguais}));
    EXPECT_EQ(R06(), "RG|22:10:00");
    {
        // A printer error: the auxiliary-file message.
        G->Falha("FechaRelatorio", 0, "sem papel");
        // Unlike the nozzle report, this one does not let the printer's exception out; it ends in
        // an error dialog.
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, QString::fromUtf8("Não foi possível carregar dados do ArquivoAuxiliar.ini."));
        UPAF::ImprimeParametrosConfiguracao();
        EXPECT_EQ(d.Mostrados().value(0).Icone, Dialogs::icErro);
    }

    // The identification: fixed version, the list of authenticated files and the others
    // in their order; the report, the software house and the program from the
    // registration row R01, the other files' digests from the settings.
    Executa("insert into R01 (ID, NUMERO_LAUDO_PAF, DATA_LAUDO_PAF, CNPJ_SH, RAZAO_SOCIAL_SH, ENDERECO_SH, NUMERO_SH, "
            "BAIRRO_SH, CIDADE_SH, UF_SH, CEP_SH, TELEFONE_SH, CONTATO_SH, NOME_PAF_ECF, VERSAO_PAF_ECF, "
            "PRINCIPAL_EXECUTAVEL, MD5_PAF_ECF, HASH_INCREMENTO) values (1, 'ABC1234567', ?, '11222333000181', "
            "'SOFTWARE HOUSE LTDA', 'RUA DOIS', '20', 'CENTRO', 'GOIANIA', 'GO', '74000000', '6232221100', 'JOSE', "
            "'QUELLVARPDV', '1.2.3.4', 'PDV.exe', '0123456789abcdef0123456789abcdef', 0)",
            {QDate(2023, 5, 10)});
    TIniFile ini(PastaPrograma() + "Conexao.ini");
    // Stored in lower case on purpose of the comparison below, where the digest is expected in
    // upper case.
    ini.WriteString("IdentificacaoPAFMD5", "SWMFD.DLL", "fedcba9876543210fedcba9876543210");
    gMD5Programa = "11112222333344445555666677778888";
    gConfiguracao.NumSerieECF = "BE0123456789";
    TZIVoECFIdentificacaoPAF id;
    UPAF::MontaIdentificacaoPAF(id);
    // The section is removed before the checks, so a fatal assertion further down cannot leave it
    // in the settings file for other tests.
    ini.EraseSection("IdentificacaoPAFMD5");
    EXPECT_EQ(id.VersaoER, "3.1");
    EXPECT_EQ(id.NumeroLaudo, "ABC1234567");
    EXPECT_EQ(id.DataLaudo, QDateTime(QDate(2023, 5, 10), QTime(0, 0)));
    EXPECT_EQ(id.Empresa.RazaoSocial, "SOFTWARE HOUSE LTDA");
    EXPECT_EQ(id.Empresa.CNPJ(), "11222333000181");
    // Street, number and district come from three columns and are joined with commas.
    EXPECT_EQ(id.Empresa.Endereco, "RUA DOIS, 20, CENTRO");
    EXPECT_EQ(id.Empresa.Cidade + "/" + id.Empresa.Uf + " " + id.Empresa.Cep, "GOIANIA/GO 74000000");
    EXPECT_EQ(id.Empresa.Telefone + " " + id.Empresa.Contato, "6232221100 JOSE");
    EXPECT_EQ(id.Paf.Nome, "QUELLVARPDV");
    EXPECT_EQ(id.Paf.Versao(), "1.2.3.4");
    EXPECT_EQ(id.Paf.PrincipalExe.Nome(), "PDV.exe");
    EXPECT_EQ(id.ArquivoListaAutenticados.Nome(), "ArquivoMD5.txt");
    EXPECT_EQ(id.ArquivoListaAutenticados.MD5(), "11112222333344445555666677778888");
    EXPECT_EQ(id.Paf.PrincipalExe.MD5(), "0123456789ABCDEF0123456789ABCDEF");
    QStringList outros;
    for (int i = 0; i < id.OutrosArquivos.Count(); ++i)
        outros << id.OutrosArquivos[i].Nome() + ":" + id.OutrosArquivos[i].MD5();
    // The order is part of the expectation. A file with no digest in the settings keeps its place
    // with an empty MD5, hence the bare colon, and the main executable appears here as well as in
    // PrincipalExe.
    EXPECT_EQ(outros, (QStringList{"Retaguarda.exe:", "BEMAFI32.DLL:", "BEMAMFD.DLL:", "BEMAMFD2.DLL:", "CONVECF.DLL:",
                                   "CONVECF95.DLL:", "CONVECF98.DLL:", "DARUMAFRAMEWORK.DLL:", "INTERFACEEPSON.DLL:",
                                   "SERIALMFD.DLL:", "PDV.exe:0123456789ABCDEF0123456789ABCDEF",
                                   "SWMFD.DLL:FEDCBA9876543210FEDCBA9876543210"}));
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(id.ECFsAutorizados.Count(), 1);
    EXPECT_EQ(id.ECFsAutorizados[0].NumeroSerie, "BE0123456789");
}

TEST_P(RelatoriosMenu, MovimentoPorECFNaoDisponivel)
{
    // The script must exist before the call, since the message opens during it.
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrOk, QString::fromUtf8("Arquivo eletrônico de movimento por ECF não disponível nesta versão."));
    UPAF::GeraMovimentoECF("01/03/2024", "15/03/2024", "15/03/2024", TImpressoraVO());
    EXPECT_EQ(d.Mostrados().value(0).Titulo, Dialogs::TituloInformacao);
}

// Supplies the database parameter that the TEST_P bodies need and that SetUp reads through Tipo().
PDV_TESTE_NOS_BANCOS(RelatoriosMenu);

}  // namespace
