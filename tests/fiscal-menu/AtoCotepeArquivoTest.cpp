/*
 * Generates the monthly Ato COTEPE/ICMS 35/05 text file from seeded till and back-office rows and
 * checks its bytes, its dialogs and the state it leaves behind. A test first calls Dados to fill
 * the tables, then Gera, which scripts the expected dialog, runs the generator, verifies the
 * signature and has an external script slice the body. Records are then compared with a golden
 * file or with literal lines. The fixed clock names the output file, so a test moves it whenever
 * two runs must not share a file. The CFOP load test works on the controller alone and needs
 * neither Dados nor Gera.
 */
#include "Ambiente.h"
#include "ArquivoFiscalTeste.h"
#include "CFOPController.h"
#include "UCargaPDV.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "UAtoCotep35_05.h"
#include "USpedFiscal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The Ato COTEPE/ICMS 35/05 file of March 2024 of the seeded "DF" company: a printer with
// one Redução Z whose day has a finished coupon of two items for a company, one for a
// person and a cancelled one; a second printer without any; two back-office NF-e (one
// cancelled); two manual invoices (one cancelled) whose items' CFOP ids have the rows
// the back-office load file brought.
class ArquivoAtoCotepe : public TesteArquivoFiscal {
protected:
    // The clock stands in the month after the one reported. It also names the output: at this
    // moment Nome gives ABC123456715042024100000.txt.
    ArquivoAtoCotepe() : TesteArquivoFiscal(QDateTime(QDate(2024, 4, 15), QTime(10, 0, 0))) {}
    void SetUp() override
    {
        TesteArquivoFiscal::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked about here before the key and the connection files are made.
        if (HasFatalFailure())
            return;
        // Gera dereferences Chave, so the key has to exist before the first run. Its folder also
        // receives the extracted body, the signature and the slicer's input.
        UsaChave("atocotepe-chave");
        UsaBalcao();
    }

    // Fills the tables so that the amounts agree with each other, which lets a wrong figure in the
    // file be traced to one row. It runs once per test, since the ids are fixed.
    void Dados()
    {
        Executa("update ECF_IMPRESSORA set NUMERO = 1, MODELO_DOCUMENTO_FISCAL = '2D' where ID = 1");
        Executa("insert into ECF_IMPRESSORA (ID, NUMERO, SERIE, MODELO, MODELO_DOCUMENTO_FISCAL) "
                "values (2, 2, 'XX0000000002', 'OUTRA', '2D')");
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (1, 1, 1)");
        // The gross sale of the Z is the sum of the day's three coupons, the cancelled one
        // included: 15.5 + 100 + 20 = 135.5. Its COO 1524 follows theirs, 1521 to 1523.
        Executa("insert into R02 (ID, ID_IMPRESSORA, CRZ, COO, CRO, DATA_MOVIMENTO, VENDA_BRUTA, GRANDE_TOTAL, "
                "HASH_INCREMENTO) values (1, 1, 42, 1524, 3, ?, '135.5', '98765.43', 0)",
                {QDate(2024, 3, 15)});

        const QString cupom = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, CUPOM_CANCELADO, "
                              "COO, CCF, SERIE_ECF, VALOR_VENDA, DESCONTO, ACRESCIMO, VALOR_FINAL, NOME_CLIENTE, "
                              "CPF_CNPJ_CLIENTE) values (?, 1, ?, ?, ?, ?, ?, 'BE0123456789', ?, ?, ?, ?, ?, ?)";
        // The two items below add up to 10 + 5.5 = 15.5; less the discount of 1 and plus the
        // surcharge of 0.5 that makes the final 15.
        Executa(cupom, {1, QDate(2024, 3, 15), "F", "N", 1521, 500, "15.5", "1", "0.5", "15", "EMPRESA", "11222333000181"});
        Executa(cupom, {2, QDate(2024, 3, 15), "C", "S", 1522, 501, "100", "0", "0", "100", "", ""});
        Executa(cupom, {3, QDate(2024, 3, 15), "F", "N", 1523, 502, "20", "0", "0", "20", "MARIA", "12345678909"});
        Executa(cupom, {4, QDate(2024, 3, 16), "F", "N", 1525, 503, "7", "0", "0", "7", "", ""});  // no Z that day
        const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, ITEM, CST, CFOP, "
                             "TAXA_ICMS, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, TOTALIZADOR_PARCIAL, CANCELADO) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')";
        Executa(item, {1, 9901, "7890000000017", 1, "000", 5102, "18", "1", "10", "10", "01T1800"});
        Executa(item, {1, 9902, "7890000000024", 2, "060", 5405, "0", "1", "5.5", "5.5", "F1"});
        // The item itself is marked 'N' although its coupon is cancelled, so leaving it out of the
        // file depends on the coupon's state and not on the item's.
        Executa(item, {2, 9903, "7890000000031", 1, "000", 5102, "7", "2", "50", "100", "02T0700"});
        // A fractional quantity: 0.4 x 50 = 20.
        Executa(item, {3, 9903, "7890000000031", 1, "000", 5102, "7", "0.4", "50", "20", "02T0700"});
        Executa(item, {4, 9901, "7890000000017", 1, "000", 5102, "18", "1", "7", "7", "01T1800"});

        // Manual invoices: the second cancelled. Their CFOP ids 1 and 99 come with the
        // back-office load.
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "carga-cfop.txt",
                                      "CFOP|1|5102|'VENDA'|'A'|\r\nCFOP|99|5405|'VENDA ST'|'A'|\r\n");
        {
            TFCargaPDV carga;
            ASSERT_TRUE(carga.ImportaCarga(PastaPrograma() + "carga-cfop.txt"));
        }
        // One client has an 11-digit CPF and the other a 14-digit CNPJ, so both kinds of document
        // number go through the invoice records.
        Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ) values (1, 'CLIENTE BALCAO', '98765432100')");
        Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ) values (2, 'CLIENTE LTDA', '11222333000262')");
        const QString nota = "insert into NOTA_FISCAL_CABECALHO (ID, ID_CLIENTE, NUMERO, SERIE, SUBSERIE, DATA_EMISSAO, "
                             "TOTAL_PRODUTOS, TOTAL_NF, BASE_ICMS, ICMS, DESCONTO, CANCELADA) "
                             "values (?, ?, ?, 'D', '1', ?, ?, ?, ?, ?, ?, ?)";
        // The items total 40 + 5 = 45 and the discount of 1 leaves 44. Only the first item is
        // taxed: 12% of 40 is 4.8.
        Executa(nota, {1, 1, "000101", QDate(2024, 3, 20), "45", "44", "40", "4.8", "1", "N"});
        Executa(nota, {2, 2, "000102", QDate(2024, 3, 21), "5", "5", "0", "0", "0", "S"});
        // The CFOP column holds the id of a CFOP row, not the code: 1 stands for 5102 and 99 for
        // 5405 once the load above has run.
        const QString notaItem = "insert into NOTA_FISCAL_DETALHE (ID_NF_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, "
                                 "VALOR_UNITARIO, VALOR_TOTAL, BASE_ICMS, TAXA_ICMS, ICMS, CST, CFOP, CANCELADO, DESCONTO) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)";
        Executa(notaItem, {1, 9901, 1, "4", "10", "40", "40", "12", "4.8", "000", 1, "1"});
        Executa(notaItem, {1, 9902, 2, "1", "5", "5", "0", "0", "0", "060", 99, "0"});
        Executa(notaItem, {2, 9902, 1, "1", "5", "5", "0", "0", "0", "060", 1, "0"});

        // Both NF-e below have this person's id 1 fixed in their insert.
        ExecutaBalcao("insert into pessoa (id, nome, tipo, cpf_cnpj) values (1, 'CLIENTE JURIDICO LTDA', 'J', '11222333000262')");
        const QString nfe = "insert into nfe_cabecalho (id, id_cliente, codigo_modelo, situacao_nota, serie, numero, chave_acesso, "
                            "data_emissao, data_entrada_saida, valor_total, valor_total_produtos, valor_desconto, valor_frete, "
                            "valor_seguro, valor_despesas_acessorias, base_calculo_icms, valor_icms) "
                            "values (?, 1, '55', ?, '1', ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)";
        // The total is the products plus freight, insurance and other expenses: 200 + 5 + 3 + 2 =
        // 210. The ICMS of 36 is 18% of the base of 200.
        ExecutaBalcao(nfe, {1, "1", "000000321", "53240311222333000181550010000003211000003210", QDate(2024, 3, 10),
                            QDate(2024, 3, 11), "210", "200", "5", "3", "2", "200", "36"});
        ExecutaBalcao(nfe, {2, "C", "000000322", "53240311222333000181550010000003221000003227", QDate(2024, 3, 12),
                            QDate(2024, 3, 12), "50", "50", "0", "0", "0", "50", "9"});
    }

    // Reads the clock at each call, so after Relogio.Ajusta it names the next file and no longer
    // the previous one.
    QString Nome() { return "ABC1234567" + Relogio.Agora().toString("ddMMyyyyhhmmss") + ".txt"; }
    // Generates the file of the period and answers its body (the EAD line verified),
    // after the slicer has accepted it.
    QByteArray Gera(const QString& DataIni, const QString& DataFim)
    {
        // Taken once, so that the announced path and the file read back are the same.
        const QString nome = Nome();
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + nome);
            UAtoCotep35_05::GerarAtoCotepe3505(DataIni, DataFim);
            // An ASSERT cannot be used in a function that returns a value. The empty body returned
            // instead makes the caller's comparison with expected content fail.
            if (dialogos.Mostrados().size() != 1)
                return {};
            EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
        }
        const QByteArray corpo = Chave->CorpoVerificado(TesteAmbiente::LeArquivo(PastaPrograma() + nome));
        // Written without the EAD line, in the folder where the script runs, because the script is
        // given the bare name.
        TesteAmbiente::EscreveArquivo(Chave->Pasta + "/atocotepe", corpo);
        // Output that is not a JSON array becomes an empty array, which the check below reports as
        // a refusal.
        Fatias = QJsonDocument::fromJson(
                     TesteAmbiente::Sh(Chave->Pasta, QString("/usr/bin/python3 %1 atocotepe").arg(PDV_FATIADOR_ATOCOTEPE)))
                     .array();
        EXPECT_FALSE(Fatias.isEmpty()) << "the slicer refused the file";
        return corpo;
    }
    // Joined into one string, a mismatch is shown by GoogleTest as a line-by-line difference.
    static std::string Texto(const QStringList& Linhas) { return Linhas.join(u'\n').toStdString(); }

    // The slices of the last Gera that got as far as the slicer; an early return leaves the
    // earlier ones in place.
    QJsonArray Fatias;
};

// The golden file covers the whole body; the single checks after it name the fields that matter,
// so a failure there says which rule was broken.
TEST_P(ArquivoAtoCotepe, MesDeMarco)
{
    Dados();
    const QByteArray corpo = Gera("01/03/2024", "31/03/2024");
    ComparaComReferencia(corpo, "atocotepe-marco.txt");
    EXPECT_EQ(FDataModule->QUEM, "");
    // The cancelled invoice: situation 02, no date, its total; each item carries the
    // CFOP of its loaded row; the cancelled coupon has no items.
    EXPECT_EQ(Registros(corpo, "C550").value(1).section('|', 5, 9), "02|D|1|000102|");
    // Each record begins with "|", so field 0 is empty and field 1 is the record code. Field 10 is
    // therefore the invoice total, 5 for the cancelled one.
    EXPECT_EQ(Registros(corpo, "C550").value(1).section('|', 10, 10), "5,00");
    EXPECT_EQ(Registros(corpo, "C555").value(0).section('|', 10, 10), "5102");
    EXPECT_EQ(Registros(corpo, "C555").value(1).section('|', 10, 10), "5405");
    // The three coupons of 15 March. The one of 16 March, a day without a Z, would make four.
    EXPECT_EQ(Registros(corpo, "C600").size(), 3);
    // Two items of the first coupon and one of the third; the stored item of the cancelled coupon
    // does not appear.
    EXPECT_EQ(Registros(corpo, "C605").size(), 3);

    // A second run in the same second replaces the first file.
    const QByteArray outra = Gera("01/03/2024", "31/03/2024");
    EXPECT_EQ(outra, corpo);
    // The clock has not moved, so both runs used one name. Appending instead of replacing would
    // leave two EAD lines.
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + Nome()).count("\r\nEAD"), 1);
}

TEST_P(ArquivoAtoCotepe, PeriodoSemMovimento)
{
    Dados();
    const QByteArray vazio = Gera("01/02/2024", "29/02/2024");
    // The prefix "A" selects the whole block. The 7 in A990 counts the records listed here, A990
    // itself included.
    EXPECT_EQ(Texto(Registros(vazio, "A")),
              Texto(QStringList({"|A001|0||", "|A020|0|0|||00|||||8001|||0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                           "|A300||||00|||||8001|0,00|0,00|0,00|0,00|0,00|0,00|0,00||",
                           "|A310|||0,00|0,00||0,00|0,00||0,00|0,00|0,00|",
                           "|A350||||00|||||||8001|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
                           "|A360|||0,00|0,00|0,00||0,00|0,00|0,00|0,00||0,00|0,00|0,00|0,00|0,00|0,00|", "|A990|7|"})));
    EXPECT_EQ(Texto(Registros(vazio, "C020")), "|C020|0|0|||00||||||0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||");
    EXPECT_EQ(Texto(Registros(vazio, "C55")), Texto(QStringList({"|C550||||00|||||0,00|0,00|0,00|0,00|0,00||",
                                                    "|C555|0||0,00|0,00||0,00|0,00|||0,00|0,00|0,00|"})));
    // C6 would match coupons and their items alike: without sales there is not even a blank
    // record, unlike the invoice records above.
    EXPECT_EQ(Registros(vazio, "C6").size(), 0);
    // Block A is the same fixed set of blank records with sales in the period.
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 15), QTime(10, 0, 1)));
    // A second later the name differs, so the file of the empty period is not overwritten.
    EXPECT_EQ(Registros(Gera("01/03/2024", "31/03/2024"), "A"), Registros(vazio, "A"));
}

// The SPED run and this generator share the data module, so the file made afterwards is compared
// with one made beforehand from the same rows.
TEST_P(ArquivoAtoCotepe, DepoisDoSpedOMesmoArquivo)
{
    Dados();
    const QByteArray sozinho = Gera("01/03/2024", "31/03/2024");
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 15), QTime(10, 0, 1)));
    // The SPED Fiscal file of the month (its accountant loaded, as it needs).
    Executa("insert into ECF_CONTADOR (ID, NOME, CPF, INSCRICAO_CRC, CODIGO_MUNICIPIO, UF) values (7, 'JOSE DA SILVA', "
            "'12345678909', 'DF-012345', 5300108, 'DF')");
    {
        TDialogosRoteiro dialogos;
        // (Announced, then the writer's check of a participant without address.)
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "ABC1234567" +
                                             Relogio.Agora().toString("ddMMyyyyhhmmss") + ".txt")
            .Mensagem(Dialogs::mrOk);
        USpedFiscal::GerarSpedFiscal("01/03/2024", "31/03/2024", 9, 0, 0);
    }
    FDataModule->QUEM = "Sped";  // as an interrupted SPED run would leave it
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 15), QTime(10, 0, 2)));
    // The two runs are two seconds apart, so this also shows that the time of generation does not
    // enter the body.
    EXPECT_EQ(Gera("01/03/2024", "31/03/2024"), sozinho);
    // The generator leaves the marker as it found it; in the March test it was empty and stayed
    // empty.
    EXPECT_EQ(FDataModule->QUEM, "Sped");
}

TEST_P(ArquivoAtoCotepe, ChecagensDepoisDoAnuncioEFalhaSemArquivo)
{
    Dados();
    // A period that does not start on the first day: the file is written, announced,
    // and the writer's check follows.
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + Nome())
            .Mensagem(Dialogs::mrOk, "CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
        UAtoCotep35_05::GerarAtoCotepe3505("02/03/2024", "31/03/2024");
        // Fatal, because the next line indexes the second dialog.
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "Informação do Sistema");
    }
    // The CFOP of an invoice item cannot be read: the error stops the run.
    Executa("drop table CFOP");
    Relogio.Ajusta(QDateTime(QDate(2024, 4, 15), QTime(10, 0, 9)));
    // Any file already under this name would make the later existence check meaningless.
    TesteAmbiente::Apaga(PastaPrograma() + Nome());
    {
        // Nothing is scripted, since the error has to come before the announcement.
        TDialogosRoteiro dialogos;
        EXPECT_THROW(UAtoCotep35_05::GerarAtoCotepe3505("01/03/2024", "31/03/2024"), Exception);
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + Nome()));
    EXPECT_EQ(FDataModule->QUEM, "");
}

// Load lines hold the id, the code, the description and the application, separated by "|". The
// quoted values lose their quotes and a bare NULL is stored as null.
TEST_P(ArquivoAtoCotepe, CargaDeCFOP)
{
    EXPECT_TRUE(TCFOPController::GravaCargaCFOP("12|5102|'VENDA DE MERCADORIA'|'A[#]B'|"));
    EXPECT_TRUE(TCFOPController::ConsultaIdCFOP(12));
    // The id 12 already exists, so this line replaces the row instead of adding a second one.
    EXPECT_TRUE(TCFOPController::GravaCargaCFOP("12|5405|'VENDA ST'|NULL|"));
    EXPECT_EQ(Linhas("select ID, CFOP, DESCRICAO, APLICACAO from CFOP where ID = 12"), QStringList("12|5405|VENDA ST|<null>"));
    EXPECT_EQ(TCFOPController::BuscaCFOPID(12), 5405);
    // Without a row for the id, the lookup answers the id itself. Dados is not called in this
    // test, so 99 was not loaded.
    EXPECT_EQ(TCFOPController::BuscaCFOPID(99), 99);
    EXPECT_FALSE(TCFOPController::ConsultaIdCFOP(99));
    // An id that is not a number is only asserted to be refused on MySQL; nothing is claimed for
    // other databases.
    if (Tipo() == BancoDados::bdMySQL)
        EXPECT_FALSE(TCFOPController::GravaCargaCFOP("x|5102|VENDA|A|"));
    // The line ends before its last fields and is refused.
    EXPECT_FALSE(TCFOPController::GravaCargaCFOP("13|5102|"));
}

// TEST_P only defines the cases; they run once the fixture is instantiated with its parameters.
PDV_TESTE_NOS_BANCOS(ArquivoAtoCotepe);

}  // namespace
