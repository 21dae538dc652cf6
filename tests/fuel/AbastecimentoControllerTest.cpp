#include "AbastecimentoController.h"
#include "BancoTeste.h"
#include "ConsultaBanco.h"
#include "ConsultaModelo.h"
#include "Exception.h"
#include "Globais.h"
#include "PreVendaController.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "VendaTeste.h"

#include <QSqlQuery>

namespace {

// A fuel station on the local database: product 50 "GASOLINA COMUM" kept in tank 1
// ("01", ESTOQUE 10000), pump 1 (number 3), nozzle id 7 (number 12, channel "0A",
// price 5.899, totalisers 0) drawing from tank 1 through pump 1; CRZ 41 and 42 in R02.
class Abastecimento : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        if (HasFatalFailure())
            return;
        gAbastecimentoNota = "N";
        gIdAbastecimento = gIdAbastecimento2 = 0;
        Executa("insert into PRODUTO (ID, DESCRICAO_PDV, QTD_ESTOQUE) values (50, 'GASOLINA COMUM', 0)");
        Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 50, 10000)");
        Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (1, 3)");
        Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, NUMERO_LOGICO, PRECO_BICO, "
                "ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS) values (7, 1, 1, 12, '0A', 5.899, 0, 0, 0)");
        Executa("insert into R02 (ID, CRZ) values (1, 41)");
        Executa("insert into R02 (ID, CRZ) values (2, 42)");
    }
    // A fueling of nozzle id Bico as the automation writes it (STATUS and selection
    // left to the defaults), then given Status and Selecao when not empty.
    int Abastece(int Bico, const QDate& Dia, double Volume, double Final, int CRZ = 42, int Status = -1,
                 const QString& Selecao = {})
    {
        const int id = ConsultaBanco::InsereComId(
            Conexao,
            "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, "
            "VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ, HASH_INCREMENTO) "
            "values (?, ?, '09:30:00', ?, 5.899, 0, ?, ?, ?, 0)",
            {Bico, Dia, Volume, Final - Volume, Final, CRZ});
        if (Status >= 0)
            Executa("update ABASTECIMENTO set STATUS = ? where ID = ?", {Status, id});
        if (!Selecao.isEmpty())
            Executa("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = ? where ID = ?", {Selecao, id});
        return id;
    }
    static QDate Dia(int D) { return QDate(2024, 3, D); }
};

// The automation, a second process, writes two fuelings while the till holds the
// database open: both pending and waiting, listed in ID order at the next opening.
TEST_P(Abastecimento, AutomacaoGravaEmOutroProcesso)
{
    TConsultaModelo& cds = *FDataModule->cdsAbastecimento;
    Executa("insert into VERIFICACAO (TIPO, QTDE) values ('C2', 0)");  // as a first run's starter rows
    EXPECT_FALSE(cds.Ativo());
    cds.Abre();
    EXPECT_EQ(cds.rowCount(), 0);
    const QString insere =
        "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, "
        "VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, "
        "HASH_INCREMENTO, N_BICO, N_TANQUE, N_BOMBA) values (7, '2024-03-15', '09:%1:00', %2, 5.899, %3, %4, %5, %6, "
        "%6, 'AUTO%6', 42, 0, 12, 1, 3)";
    const QString script = insere.arg("10", "10.5", "61.94", "100", "110.5", "901") + ";\n" +
                           insere.arg("12", "20", "117.98", "110.5", "130.5", "902") + ";\ncommit;\n";
    if (Tipo() == BancoDados::bdFirebird) {
        const QString saida = BancoTeste::Isql(TFDataModule::NomeConexao, script.toUtf8());
        EXPECT_FALSE(saida.contains("Statement failed")) << saida.toStdString();
    } else {
        Executa(insere.arg("10", "10.5", "61.94", "100", "110.5", "901"));
        Executa(insere.arg("12", "20", "117.98", "110.5", "130.5", "902"));
    }
    EXPECT_EQ(Linhas("select ID_AUTOMACAO, STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              QStringList({"901|0|Aguardando", "902|0|Aguardando"}));
    // The rows the automation wrote, and the program's own loss row, are counted as they
    // are written: the protected table's count holds; a row taken out by hand shows.
    EXPECT_TRUE(FDataModule->ExisteVerificao("C2", "ABASTECIMENTO", Conexao));
    TAbastecimentoController::GravaAbastecimentoPerda("7", "15/03/2024", "18:00:00", 1, {}, {}, 0, 0, "Perda");
    EXPECT_TRUE(FDataModule->ExisteVerificao("C2", "ABASTECIMENTO", Conexao));
    Executa("delete from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda'");
    EXPECT_FALSE(FDataModule->ExisteVerificao("C2", "ABASTECIMENTO", Conexao));
    FDataModule->AtualizaQtdeTotais();
    EXPECT_TRUE(FDataModule->ExisteVerificao("C2", "ABASTECIMENTO", Conexao));
    EXPECT_EQ(cds.rowCount(), 0);
    cds.Abre();
    ASSERT_EQ(cds.rowCount(), 2);
    EXPECT_LT(cds.Valor(0, "ID").toInt(), cds.Valor(1, "ID").toInt());
    EXPECT_EQ(cds.Valor(0, "ID_PRODUTO").toInt(), 50);
    EXPECT_EQ(cds.Valor(0, "DESCRICAO_PDV").toString().trimmed(), "GASOLINA COMUM");
    EXPECT_EQ(cds.Valor(0, "NUMERO_TANQUE").toString(), "01");
    EXPECT_EQ(cds.Valor(1, "SELECAO_ABASTECIMENTO").toString(), "Aguardando");
    const int volume = cds.record().indexOf("VOLUME");
    const int preco = cds.record().indexOf("PRECO_BICO");
    EXPECT_EQ(cds.data(cds.index(0, volume)).toString(), "10,500");
    EXPECT_EQ(cds.data(cds.index(1, volume)).toString(), "20,000");
    EXPECT_EQ(cds.data(cds.index(1, preco)).toString(), "5,899");
    cds.Fecha();
    EXPECT_FALSE(cds.Ativo());

    FDataModule->cdsBico->Abre();
    EXPECT_EQ(FDataModule->cdsBico->rowCount(), 1);
    FDataModule->cdsBico->Fecha();
}

TEST_P(Abastecimento, GravaAbastecimento)
{
    // No day row of the nozzle today: the period starts at the fueling's opening totaliser.
    EXPECT_EQ(TAbastecimentoController::GravaAbastecimento("7", "14/03/2024", "09:30:15", 10,
                                                           Currency::FromString("5.899"), Currency::FromString("58.99"),
                                                           5010, 321, "RAW"),
              1);
    EXPECT_EQ(Linhas("select ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL, "
                     "ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, "
                     "HASH_INCREMENTO, N_BICO, N_TANQUE, N_BOMBA, STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO")
                  .replaceInStrings(".000|", "|"),
              QStringList({"7|2024-03-14|09:30:15|10|5.899|58.99|5000|5010|321|321|RAW|42|0|12|1|3|0|Aguardando"}));
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from BICO"), QStringList({"5000|5010"}));

    // With a day row of today the period keeps that row's opening totaliser.
    Executa("insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, ENCERRANTE_INICIAL) values (7, ?, 4000)", {Hoje()});
    TAbastecimentoController::GravaAbastecimento("7", "15/03/2024", "10:00:00", 20, Currency::FromString("5.899"),
                                                 Currency::FromString("117.98"), 5030, 322, "RAW2");
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from BICO"), QStringList({"4000|5030"}));

    // The loss fueling: no totalisers, nozzle numbers or tamper mark, and its new ID.
    int id = 0;
    EXPECT_EQ(TAbastecimentoController::GravaAbastecimentoPerda("7", "15/03/2024", "10:05:00", 20,
                                                                Currency::FromString("5.899"),
                                                                Currency::FromString("117.98"), 7000, 0, "Perda", &id),
              1);
    EXPECT_EQ(Linhas(QString("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL, STRING_ABASTECIMENTO, CRZ, N_BICO, "
                             "HASH_INCREMENTO, STATUS from ABASTECIMENTO where ID = %1")
                         .arg(id)),
              QStringList({"0|0|Perda|42|<null>|<null>|0"}));
    EXPECT_EQ(Valor("select max(ID) from ABASTECIMENTO"), QString::number(id));
    EXPECT_EQ(Linhas("select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from BICO"), QStringList({"4000|5030"}));

    // Texts that are no date or time: nothing written.
    EXPECT_THROW(TAbastecimentoController::GravaAbastecimento("7", "31/02/2024", "10:00:00", 1, {}, {}, 1, 1, ""),
                 Exception);
    EXPECT_EQ(Valor("select count(*) from ABASTECIMENTO"), "3");
}

// Selection, outcome, coupon data and the nozzle's period.
TEST_P(Abastecimento, SelecaoEStatus)
{
    const int a = Abastece(7, Dia(15), 10, 110);
    const int b = Abastece(7, Dia(15), 20, 130);
    const int c = Abastece(7, Dia(15), 5, 135);
    // Nothing selected: nothing changes.
    EXPECT_EQ(TAbastecimentoController::AtualizaStatus(1), 1);
    EXPECT_EQ(Valor("select count(*) from ABASTECIMENTO where STATUS = 0 and SELECAO_ABASTECIMENTO = 'Aguardando' "
                    "and HASH_INCREMENTO = 0"),
              "3");
    TAbastecimentoController::SelecionaAbastecimento(a);
    TAbastecimentoController::SelecionaAbastecimento(b);
    TAbastecimentoController::SelecionaAbastecimento(c);
    TAbastecimentoController::DesmarcaAbastecimento(c);
    EXPECT_EQ(TAbastecimentoController::RetornaSelecionados(1), 2);
    EXPECT_EQ(TAbastecimentoController::RetornaSelecionados(0), 2);
    EXPECT_EQ(TAbastecimentoController::verificaabpendentes(), 3);
    EXPECT_EQ(TAbastecimentoController::PesquisaBico("0A"), 1);
    EXPECT_EQ(TAbastecimentoController::PesquisaBico("0B"), 0);

    TAbastecimentoController::preenchedadosab();
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO"), "30");
    EXPECT_EQ(TAbastecimentoController::populadadoscupomz(c).replace(".000", ""),
              "Tanque:01 Bomba:3 Bico:12 EI:130 EF:135\r\nAUTO\r");
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO"), "35");

    EXPECT_EQ(TAbastecimentoController::AtualizaStatus(1), 1);
    EXPECT_EQ(Linhas("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO order by ID"),
              QStringList({"1|Cupom Emitido", "1|Cupom Emitido", "0|Aguardando"}));
    EXPECT_EQ(TAbastecimentoController::verificaabpendentes(), 1);
    EXPECT_EQ(TAbastecimentoController::RetornaSelecionados(1), 0);

    struct Caso {
        int Status;
        const char* Linha;
    } casos[] = {{2, "2|Afericao"}, {3, "3|Nota Manual"}, {4, "4|"}, {0, "0|"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Status);
        TAbastecimentoController::SelecionaAbastecimento(c);
        TAbastecimentoController::AtualizaStatus(k.Status);
        EXPECT_EQ(Valor(QString("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO where ID = %1").arg(c)),
                  k.Linha);
        EXPECT_EQ(Valor(QString("select count(*) from ABASTECIMENTO where ID = %1 and SELECAO_ABASTECIMENTO = ''")
                            .arg(c)),
                  k.Status == 4 || k.Status == 0 ? "1" : "0");
    }
    TAbastecimentoController::AtualizaStatusid(a, 3);
    TAbastecimentoController::LancaNota(a, "000123");
    EXPECT_EQ(Valor(QString("select STATUS, SELECAO_ABASTECIMENTO, NOTA_NF from ABASTECIMENTO where ID = %1").arg(a)),
              "3|Nota Manual|000123");
    // Every change made here leaves the row unmarked.
    EXPECT_EQ(Valor("select count(*) from ABASTECIMENTO where HASH_INCREMENTO <> 0"), "0");

    // The coupon's data; a date that does not exist changes nothing.
    TAbastecimentoController::AtualizaAbastecimento(b, "15/03/2024", "10:20:30", 1234, "BE0123");
    EXPECT_EQ(Valor(QString("select DATA_ECF, HORA_ECF, COO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(b)),
              "2024-03-15|10:20:30|1234|BE0123");
    EXPECT_THROW(TAbastecimentoController::AtualizaAbastecimento(b, "31/02/2024", "10:20:30", 99, "X"), Exception);
    EXPECT_THROW(TAbastecimentoController::AtualizaAbastecimento(b, "15/03/2024", "25:61", 99, "X"), Exception);
    EXPECT_EQ(Valor(QString("select DATA_ECF, HORA_ECF, COO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(b)),
              "2024-03-15|10:20:30|1234|BE0123");
}

TEST_P(Abastecimento, PeriodoDoBico)
{
    Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, "
            "VOLUME_VENDAS) values (8, 1, 1, 13, 1000, 1234.5, 77)");
    Executa("update BICO set ENCERRANTE_FINAL = 1234.5, VOLUME_VENDAS = 12 where ID = 7");
    TAbastecimentoController::atualizabaseBico(12, 10.25);
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO where ID = 7"), "22.25");
    TAbastecimentoController::atualizabaseBico(99, 5);  // no such nozzle number
    TAbastecimentoController::atualizabaseBicoG(99, 5, 5);
    TAbastecimentoController::atualizabaseBicoG(13, 1300, 1200);
    EXPECT_EQ(Linhas("select ID, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS from BICO order by ID"),
              QStringList({"7|0|1234.5|22.25", "8|1200|1300|77"}));
    TAbastecimentoController::AtualizaBico(7);
    Executa("update BICO set ENCERRANTE_FINAL = 1234.5");
    EXPECT_EQ(TAbastecimentoController::LimpaBico(), 1);
    EXPECT_EQ(Linhas("select ID, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, VOLUME_VENDAS from BICO order by ID"),
              QStringList({"7|1234.5|1234.5|0", "8|1234.5|1234.5|0"}));
}

// The opening meter of a nozzle's period (since the last Z, of the 10th): the nozzle's own
// column when it is there and not above what the till holds; else the lowest opening
// meter of the nozzle's day rows and fuelings since that Z (not an earlier one, nor a
// loss's row without meters); 0 only when the till holds no meter.
TEST_P(Abastecimento, EncerranteInicialDoPeriodo)
{
    Executa("update R02 set DATA_MOVIMENTO = '2024-03-10' where CRZ = 42");
    const auto inicial = [] { return TAbastecimentoController::EncerranteInicialDoPeriodo(7); };
    EXPECT_EQ(inicial(), 0);
    Executa("insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL) values "
            "(7, '2024-03-09', 500, 520)");
    EXPECT_EQ(inicial(), 0);  // a day row of the earlier period
    Executa("insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL) values "
            "(7, '2024-03-12', 3000, 3010)");
    Executa("insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL) values "
            "(7, '2024-03-11', 1000, 1040)");
    Executa("insert into MOVIMENTO_BICO (ID_BICO, DATA_MOVIMENTO, VOLUME_VENDAS) values (7, '2024-03-13', 2)");
    EXPECT_EQ(inicial(), 1000);
    Abastece(7, Dia(11), 10, 1000);  // pending, from 990
    ConsultaBanco::InsereComId(Conexao,
                               "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, ENCERRANTE_INICIAL, "
                               "ENCERRANTE_FINAL, STRING_ABASTECIMENTO) values (7, '2024-03-12', 3, 0, 0, 'Perda')",
                               {});
    EXPECT_EQ(inicial(), 990);
    Executa("update BICO set ENCERRANTE_INICIAL = null where ID = 7");
    EXPECT_EQ(inicial(), 990);
    Executa("update BICO set ENCERRANTE_INICIAL = 995 where ID = 7");
    EXPECT_EQ(inicial(), 990);
    Executa("update BICO set ENCERRANTE_INICIAL = 980 where ID = 7");
    EXPECT_EQ(inicial(), 980);
    // A nozzle the till holds no meter of: its own column.
    Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, ENCERRANTE_INICIAL) values (8, 1, 1, 13, 1234.5)");
    EXPECT_EQ(TAbastecimentoController::EncerranteInicialDoPeriodo(8), 1234.5);
    EXPECT_EQ(TAbastecimentoController::EncerranteInicialDoPeriodo(99), 0);
}

// Tank day rows: the first booking of a tank takes the tank's stock, a later one of the
// same day adds to the row, the next day opens from the last row's closing stock.
TEST_P(Abastecimento, MovimentoDoTanque)
{
    const int a = Abastece(7, Dia(15), 40, 5040);
    const int b = Abastece(7, Dia(15), 20, 5060);
    const int c = Abastece(7, Dia(16), 10, 5070);
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanqueid(a), 0);
    EXPECT_EQ(Linhas("select ID_TANQUE, DATA_MOVIMENTO, ESTOQUE_INICIAL, VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE"),
              QStringList({"1|2024-03-15|10000|40|9960"}));
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9960");
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanqueid(b), 1);
    EXPECT_EQ(Linhas("select ESTOQUE_INICIAL, VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE"),
              QStringList({"10000|60|9940"}));
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9940");
    // The next day opens from the last row's closing stock, not from the tank's.
    Executa("update TANQUE set ESTOQUE = 5000");
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanqueid(c), 0);
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO, ESTOQUE_INICIAL, VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE "
                     "order by DATA_MOVIMENTO"),
              QStringList({"2024-03-15|10000|60|9940", "2024-03-16|9940|10|9930"}));
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "4990");
    // The nozzle's day rows: the first fueling opens them, later ones add.
    EXPECT_EQ(Linhas("select ID_BICO, DATA_MOVIMENTO, PRECO_VENDA, VOLUME_VENDAS, AFERICAO, ENCERRANTE_INICIAL, "
                     "ENCERRANTE_FINAL from MOVIMENTO_BICO order by DATA_MOVIMENTO"),
              QStringList({"7|2024-03-15|5.899|60|<null>|5000|5060", "7|2024-03-16|5.899|10|<null>|5060|5070"}));

    // Deliveries and adjustments written outside count in the closing stock.
    Executa("update MOVIMENTO_TANQUE set VOLUME_ENTRADA = 1000, AJUSTE_GANHO = 5, AJUSTE_PERDA = 2 "
            "where DATA_MOVIMENTO = '2024-03-16'");
    TAbastecimentoController::GravaMovimentoTanqueid(Abastece(7, Dia(16), 1, 5071));
    EXPECT_EQ(Valor("select ESTOQUE_FINAL from MOVIMENTO_TANQUE where DATA_MOVIMENTO = '2024-03-16'"),
              "10932");  // 9940 + 1000 + 5 - (11 + 2)
}

TEST_P(Abastecimento, MovimentoDosSelecionados)
{
    // Nothing selected: nothing booked, result 0.
    Abastece(7, Dia(15), 40, 5040);
    gIdAbastecimento = gIdAbastecimento2 = 0;
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanque(), 0);
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoAfericao(), 1);
    EXPECT_EQ(Valor("select count(*) from MOVIMENTO_TANQUE"), "0");
    EXPECT_EQ(Valor("select count(*) from MOVIMENTO_BICO"), "0");
    EXPECT_EQ(gIdAbastecimento, 0);

    const int a = Abastece(7, Dia(15), 10, 5050, 42, 0, "Selecionado");
    const int b = Abastece(7, Dia(15), 15, 5065, 42, 0, "Selecionado");
    const int c = Abastece(7, Dia(15), 5, 5070, 42, 0, "Selecionado");
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanque(), 1);
    EXPECT_EQ(gIdAbastecimento, a);
    EXPECT_EQ(gIdAbastecimento2, b);
    Q_UNUSED(c);
    EXPECT_EQ(Linhas("select ESTOQUE_INICIAL, VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE"),
              QStringList({"10000|30|9970"}));
    // This booking leaves the tank's own stock to the stock decrement.
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "10000");
}

// A calibration books the nozzle, never the tank.
TEST_P(Abastecimento, Afericao)
{
    Abastece(7, Dia(15), 20, 5020, 42, 0, "Selecionado");
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoAfericao(), 1);
    EXPECT_EQ(Linhas("select ID_BICO, DATA_MOVIMENTO, PRECO_VENDA, VOLUME_VENDAS, AFERICAO, ENCERRANTE_INICIAL, "
                     "ENCERRANTE_FINAL from MOVIMENTO_BICO"),
              QStringList({"7|2024-03-15|5.899|<null>|20|5000|5020"}));
    Executa("update ABASTECIMENTO set SELECAO_ABASTECIMENTO = 'Aguardando'");
    Abastece(7, Dia(15), 2.5, 5022.5, 42, 0, "Selecionado");
    TAbastecimentoController::GravaMovimentoAfericao();
    EXPECT_EQ(Linhas("select AFERICAO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from MOVIMENTO_BICO"),
              QStringList({"22.5|5000|5022.5"}));
    EXPECT_EQ(Valor("select count(*) from MOVIMENTO_TANQUE"), "0");
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "10000");
}

// A loss booked on an existing nozzle day row changes only its sales volume; a new row
// gets no totalisers.
TEST_P(Abastecimento, MovimentoDePerda)
{
    TAbastecimentoController::GravaMovimentoTanqueid(Abastece(7, Dia(15), 40, 5040));
    int id = 0;
    TAbastecimentoController::GravaAbastecimentoPerda("7", "15/03/2024", "18:00:00", 12.5, Currency::FromString("5.899"),
                                                      {}, 9999, 0, "Perda", &id);
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanqueidPerda(id), 1);
    EXPECT_EQ(Linhas("select VOLUME_VENDAS, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from MOVIMENTO_BICO"),
              QStringList({"52.5|5000|5040"}));
    EXPECT_EQ(Linhas("select VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE"), QStringList({"52.5|9947.5"}));
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9947.5");

    TAbastecimentoController::GravaAbastecimentoPerda("7", "16/03/2024", "18:00:00", 3, {}, {}, 9999, 0, "Perda", &id);
    EXPECT_EQ(TAbastecimentoController::GravaMovimentoTanqueidPerda(id), 0);
    EXPECT_EQ(Linhas("select VOLUME_VENDAS, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from MOVIMENTO_BICO "
                     "where DATA_MOVIMENTO = '2024-03-16'"),
              QStringList({"3|<null>|<null>"}));
}

// The totaliser loss check.
TEST_P(Abastecimento, Perda)
{
    // An earlier CRZ does not count; the latest opens at totaliser 1000 on the 14th.
    Abastece(7, Dia(10), 500, 900, 41, 1);
    Abastece(7, Dia(14), 100, 1100, 42, 1);  // opening totaliser 1000
    Abastece(7, Dia(14), 200, 1300, 42, 1);
    Abastece(7, Dia(15), 100, 1400, 42, 3);
    Abastece(7, Dia(15), 50, 1450, 42, 2);
    Abastece(7, Dia(15), 30, 1480, 42, 0);  // pending: not counted
    Abastece(7, Dia(16), 7, 1487, 41, 1);   // outside the days
    Abastece(8, Dia(15), 9, 9, 42, 1);      // another nozzle
    Executa("update BICO set ENCERRANTE_FINAL = 1500");
    Executa("insert into MOVIMENTO_INTERVENCAO (ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR) "
            "values (7, 1200, 1230)");
    Executa("insert into MOVIMENTO_INTERVENCAO (ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR, MOVIMENTO) "
            "values (7, 1000, 1400, 'S')");  // already counted
    Executa("insert into MOVIMENTO_INTERVENCAO (ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR) "
            "values (8, 0, 100)");

    // The loss coupon sells the product under its rate.
    Executa("insert into UNIDADE_PRODUTO (ID, NOME) values (1, 'LT')");
    Executa("update PRODUTO set ID_UNIDADE_PRODUTO = 1, ECF_ICMS_ST = 'FF' where ID = 50");

    // 1500 - 1000 - 300 - 100 - 50 - 30 = 20.
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(7), 20);
    EXPECT_EQ(Linhas("select VOLUME, STATUS from ABASTECIMENTO where STRING_ABASTECIMENTO = 'Perda'"),
              QStringList{"20|1"});
    EXPECT_EQ(Linhas("select ID_BICO, MOVIMENTO from MOVIMENTO_INTERVENCAO order by ID"),
              QStringList({"7|S", "7|S", "8|N"}));
    // The intervention is not counted again; the loss on its coupon counts as sold: 50 - 20.
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(7), 30);

    // Every open intervention counts: 1600 - 1000 - 350 - 100 - 50 - 30 - 10 = 60.
    Executa("update BICO set ENCERRANTE_FINAL = 1600");
    Executa("update MOVIMENTO_INTERVENCAO set MOVIMENTO = 'N' where ENCERRANTE_ANTERIOR = 1200");
    Executa("insert into MOVIMENTO_INTERVENCAO (ID_BICO, ENCERRANTE_ANTERIOR, ENCERRANTE_POSTERIOR) "
            "values (7, 1300, 1310)");
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(7), 60);
    EXPECT_EQ(Valor("select count(*) from MOVIMENTO_INTERVENCAO where ID_BICO = 7 and MOVIMENTO = 'N'"), "0");

    // No loss: nothing handed over.
    Executa("update BICO set ENCERRANTE_FINAL = 1500");
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(7), 0);
    // A nozzle whose fuelings carry no CRZ has no opening totaliser: no check.
    Executa("insert into BICO (ID, ID_TANQUE, NUMERO_BICO, ENCERRANTE_FINAL) values (9, 1, 14, 800)");
    Executa("insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, ENCERRANTE_FINAL) "
            "values (9, '2024-03-15', 10, 800)");
    EXPECT_DOUBLE_EQ(TAbastecimentoController::perda(9), 0);
}

PDV_TESTE_NOS_BANCOS(Abastecimento);

}  // namespace
