// Coupons issued without an operator at day end: table accounts, pre-sales, fuelings.
#include "LoteTeste.h"
#include "ReservaDocumento.h"

#include "Ambiente.h"

#include "AbastecimentoController.h"
#include "ConsultaBanco.h"
#include "DialogosTeste.h"
#include "DiarioImpressora.h"
#include "DocumentosVendidos.h"
#include "LogCapturado.h"
#include "MesclaEmCurso.h"
#include "PreVendaController.h"
#include "PreVendaLote.h"
#include "ReservaDocumento.h"
#include "VendaController.h"
#include "UECF.h"
#include "UMenuFiscal.h"
#include "ZIVoECFTipos.h"

#include <QDir>
#include <QFile>

namespace {

class CupomLote : public TesteLote {
protected:
    // An open account of the given day with its items (product, quantity, price,
    // ECF_ICMS_ST) and one payment.
    void Conta(int Id, const QString& Dia, const QString& Total, const QList<QStringList>& ItensConta,
               const QString& Tipo = "MESA")
    {
        Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, TOTAL, "
                "CONFERIDO, COO, CUPOM) values (?, ?, 1, 'ABERTA', ?, ?, ?, 'N', 0, 'S')",
                {Id, Tipo, QDate::fromString(Dia, Qt::ISODate), QDateTime::fromString(Dia + "T20:00:00", Qt::ISODate),
                 Total});
        int item = 0;
        for (const QStringList& i : ItensConta) {
            ++item;
            Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ITEM, ID_PRODUTO, GTIN, "
                    "PRODUTO, QTDE, VALOR, TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO) values (?, ?, ?, 1, ?, ?, ?, ?, "
                    "?, ?, ?, 'UN', ?, 'N')",
                    {++ItensGravados, Id, Tipo, item, i[0].toInt(), "GT" + i[0], "ITEM " + i[0], i[1], i[2],
                     QString::number(i[1].toDouble() * i[2].toDouble(), 'f', 2), i[3]});
        }
        Executa("insert into COMANDA_TIPO_PAGAMENTO (ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) values "
                "(?, 1, ?, 'DINHEIRO', ?)",
                {Id, Tipo, Total});
    }
    int ItensGravados = 0;
    // The printer swapped for another (another serial) since the till accepted it: the
    // check before each coupon refuses it.
    void TrocaImpressora() { Virtual.ECFVirtualClass()->SetNumSerie("ZV0000000000009"); }
    // The printer the till accepted back, its refusal forgotten.
    void DevolveImpressora()
    {
        Virtual.ECFVirtualClass()->SetNumSerie("ZV0000000000001");
        gImpressoraRecusada.clear();
        gEstadoTerminal = 0;
        UECF::ImpressoraAceita("ZV0000000000001");
    }
    // An open order line of a table of the map, entered on Dia (its opening time Hora).
    void MesaDoMapa(int Mesa, const QString& Dia, const QString& Codigo, const QString& Qtde, const QString& Valor,
                    const QString& Acrescimo = "0", const QString& Hora = "20:00:00")
    {
        InsereBalcao("TBCOMANDA_DETALHE",
                     {"MESA", "DATA", "CODIGO_INTERNO", "GTIN", "PRODUTO", "UNIDADE", "ECF_ICMS_ST", "QTDE", "VALOR",
                      "TOTAL", "ACRESCIMO", "STATUS", "SEL", "CANCELADO", "ID_VENDEDOR", "HORA_ABERT"},
                     {Mesa, QDate::fromString(Dia, Qt::ISODate), Codigo, Codigo, "ITEM " + Codigo, "UN", "03", Qtde, Valor,
                      QString::number(Qtde.toDouble() * Valor.toDouble(), 'f', 2), Acrescimo, "A", "N", "N", 1, Hora});
    }
    // HASH_TRIPA of the payment row as md5sum computes it from the row's own columns.
    void ConfereTripa(const QString& Pagamento)
    {
        const QStringList c = Pagamento.split('|');
        ASSERT_GE(c.size(), 5) << Pagamento.toStdString();
        EXPECT_EQ(c[4], Md5Externo(c[0] + c[1] + c[2] + c[3] + "0")) << Pagamento.toStdString();
    }
};

// An account of yesterday: its coupon (an empty rate sold as "FF"), its payment row,
// the account closed with the coupon, its S2 row, its items and payments gone.
TEST_P(CupomLote, MesaDeOntemViraCupomEContaFechada)
{
    Conta(7, "2024-03-14", "12.50", {{"10", "1", "5.00", ""}, {"11", "1", "7.50", "18"}});
    Conta(8, "2024-03-16", "5.00", {{"10", "1", "5.00", "18"}});  // opened after the day: stays open
    Executa("update ECF_EMPRESA set UF = 'PB'");

    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Programas, QStringList{"0|1"});

    EXPECT_EQ(Itens, (QStringList{"GT10|ITEM 10|FF|1|5", "GT11|ITEM 11|18|1|7.5"}));
    EXPECT_EQ(Pagamentos.size(), 1);
    ASSERT_EQ(Fechamentos.size(), 1);
    const QStringList venda = Linhas("select ID, STATUS_VENDA, ID_ECF_PRE_VENDA_CABECALHO, VALOR_VENDA, COO, "
                                     "ID_ECF_MOVIMENTO from ECF_VENDA_CABECALHO");
    ASSERT_EQ(venda.size(), 1);
    const QString id = venda[0].section('|', 0, 0);
    EXPECT_EQ(venda[0].section('|', 1), QString("F|<null>|12.5|1234|%1").arg(Movimento));
    EXPECT_EQ(Linhas("select ITEM, ECF_ICMS_ST, CANCELADO from ECF_VENDA_DETALHE order by ITEM"),
              (QStringList{"1|1800|N", "2|1800|N"}));
    const QStringList pagamento = Linhas("select SERIE_ECF, COO, CCF, GNF, HASH_TRIPA, ID_ECF_VENDA_CABECALHO, "
                                         "ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO, USUARIO, MODELO_ECF, HASH_INCREMENTO "
                                         "from ECF_TOTAL_TIPO_PGTO");
    ASSERT_EQ(pagamento.size(), 1);
    ConfereTripa(pagamento[0]);
    EXPECT_EQ(pagamento[0].section('|', 0, 1), "BE0123|1234");
    EXPECT_EQ(pagamento[0].section('|', 5), id + "|1|12.5|N|3|" + Valor("select MODELO from ECF_IMPRESSORA") + "|0");

    EXPECT_EQ(Linhas("select ID, STATUS, COO_CUPOM, NUM_FAB_C, CUPOM, CONFERIDO from COMANDA_CABECALHO order by ID"),
              (QStringList{"7|FECHADA|1234|" + QString("ZV0000000000001") + "|N|N", "8|ABERTA|<null>|<null>|S|N"}));
    EXPECT_EQ(Linhas("select ID_COMANDA from COMANDA_DETALHE order by ID"), QStringList{"8"});
    EXPECT_EQ(Linhas("select ID_COMANDA from COMANDA_TIPO_PAGAMENTO"), QStringList{"8"});
    EXPECT_EQ(Linhas("select MESA, SITU, COO, VL_TOT from S2"), (QStringList{"7|F|001234|12.5"}));
    EXPECT_EQ(gIdMovimentoAtual, Movimento);
}

// Accounts of every kind share numbers: the day's own table 7 and an earlier delivery 7
// each get a coupon of their own items and close; counter 7, opened after the day,
// keeps its items and payment; the next day end prints nothing again.
TEST_P(CupomLote, ContasDeCadaTipoFechamSoAsSuasUmaVez)
{
    Conta(7, "2024-03-15", "12.50", {{"10", "1", "5.00", "18"}, {"11", "1", "7.50", "18"}});
    Conta(7, "2024-03-16", "3.00", {{"11", "1", "3.00", "18"}}, "BALCAO");
    Conta(7, "2024-03-13", "8.00", {{"10", "2", "4.00", "18"}}, "DELIVERY");

    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Itens, (QStringList{"GT10|ITEM 10|18|2|4", "GT10|ITEM 10|18|1|5", "GT11|ITEM 11|18|1|7.5"}));
    EXPECT_EQ(Linhas("select VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"), (QStringList{"8", "12.5"}));
    EXPECT_EQ(Linhas("select TIPO_COMANDA, STATUS from COMANDA_CABECALHO order by TIPO_COMANDA"),
              (QStringList{"BALCAO|ABERTA", "DELIVERY|FECHADA", "MESA|FECHADA"}));
    EXPECT_EQ(Linhas("select TIPO_COMANDA, GTIN from COMANDA_DETALHE"), QStringList{"BALCAO|GT11"});
    EXPECT_EQ(Linhas("select TIPO_COMANDA, VALOR from COMANDA_TIPO_PAGAMENTO"), QStringList{"BALCAO|3"});
    EXPECT_EQ(Valor("select count(*) from S2"), "2");

    Itens.clear();
    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 16));  // the counter's day ends
    EXPECT_EQ(Itens, QStringList{"GT11|ITEM 11|18|1|3"});
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "3");
    Itens.clear();
    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 16));
    EXPECT_TRUE(Itens.isEmpty());
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE"), "0");
}

// A printer failing at the second of three accounts: the first is done, the others
// stay open with their items, and the next run issues them.
TEST_P(CupomLote, FalhaNaSegundaMesaDeixaAsOutrasParaDepois)
{
    for (int id : {1, 2, 3})
        Conta(id, "2024-03-14", "5.00", {{"10", "1", "5.00", "18"}});
    FalhaNaAbertura = 2;

    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Linhas("select ID, STATUS from COMANDA_CABECALHO order by ID"),
              (QStringList{"1|FECHADA", "2|ABERTA", "3|ABERTA"}));
    EXPECT_EQ(Linhas("select distinct ID_COMANDA from COMANDA_DETALHE order by ID_COMANDA"), (QStringList{"2", "3"}));
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "1");

    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Linhas("select ID, STATUS from COMANDA_CABECALHO order by ID"),
              (QStringList{"1|FECHADA", "2|FECHADA", "3|FECHADA"}));
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE"), "0");
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "3");
    EXPECT_EQ(Valor("select count(*) from S2"), "3");
    // The sale stored for the coupon that never opened is gone: one sale per account.
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"F|5", "F|5", "F|5"}));
}

// A stop between an account's coupon and its close (here the database refuses the
// close of account 2) leaves the account open with its coupon printed and paid: the next
// day end closes it with that coupon and prints only the accounts still to print.
TEST_P(CupomLote, ContaInterrompidaFechaComOCupomJaImpresso)
{
    Conta(1, "2024-03-14", "5.00", {{"10", "1", "5.00", "18"}});
    Conta(2, "2024-03-14", "7.50", {{"11", "1", "7.50", "18"}});
    Conta(3, "2024-03-14", "5.00", {{"10", "1", "5.00", "18"}});
    Executa("create table FALHA_CONTA (ID integer)");
    Executa("insert into FALHA_CONTA values (2)");
    if (Tipo() == BancoDados::bdMySQL) {
        Executa("create trigger CONTA_FALHA before update on COMANDA_CABECALHO for each row begin "
                "if exists(select 1 from FALHA_CONTA where ID = NEW.ID) then signal sqlstate '45000' set "
                "message_text = 'falha de teste'; end if; end");
    } else {
        Executa("create exception E_CONTA_TESTE 'falha de teste'");
        Executa("create trigger CONTA_FALHA for COMANDA_CABECALHO before update as begin "
                "if (exists(select 1 from FALHA_CONTA where ID = new.ID)) then exception E_CONTA_TESTE; end");
    }

    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Fechamentos.size(), 2);
    EXPECT_EQ(Linhas("select ID, STATUS from COMANDA_CABECALHO order by ID"),
              (QStringList{"1|FECHADA", "2|ABERTA", "3|ABERTA"}));
    EXPECT_EQ(Linhas("select COO, VALOR from ECF_TOTAL_TIPO_PGTO order by ID"), QStringList{"1234|5"});

    Executa("delete from FALHA_CONTA");
    TPreVendaController::EmiteMesasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Fechamentos.size(), 3);
    EXPECT_EQ(Itens, (QStringList{"GT10|ITEM 10|18|1|5", "GT11|ITEM 11|18|1|7.5", "GT10|ITEM 10|18|1|5"}));
    EXPECT_EQ(Linhas("select ID, STATUS, COO_CUPOM from COMANDA_CABECALHO order by ID"),
              (QStringList{"1|FECHADA|1234", "2|FECHADA|1235", "3|FECHADA|1236"}));
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"1234|F|5", "1235|F|7.5", "1236|F|5"}));
    EXPECT_EQ(Linhas("select COO, VALOR from ECF_TOTAL_TIPO_PGTO order by ID"),
              (QStringList{"1234|5", "1235|7.5", "1236|5"}));
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE"), "0");
    EXPECT_EQ(Valor("select count(*) from S2"), "3");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "ContaEmCurso.txt"));
}

// A table of the map (the back office's order lines) opened on the day: one coupon of its
// lines and paid extra, paid in the printer's first method; its lines and header closed.
// A table opened after the day stays open; the next day end prints nothing again.
TEST_P(CupomLote, MesaDoMapaDoDiaViraCupomELinhasFechadas)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5", "2");
    MesaDoMapa(12, "2024-03-15", "789111", "1", "7.5");
    MesaDoMapa(13, "2024-03-16", "789100", "1", "5");
    InsereBalcao("TBCOMANDA_CABECALHO", {"MESA", "DATA_ABERT", "HORA_ABERT", "STATUS"},
                 {12, QDate(2024, 3, 15), "19:30:00", "A"});
    // The extra of the first line is a pastry of 2,00.
    InsereBalcao("TBPRODUTO", {"ID", "CODIGO", "DESCRICAO", "VENDA", "UNIDADE", "TECF", "EXCLU"},
                 {11, "789111", "PASTEL", 7.5, "UN", "03", 0});
    ExecutaEm(ConexaoBalcao,
              "insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) select min(ID), '789111', 'I', 2 from "
              "TBCOMANDA_DETALHE where MESA = 12",
              {});

    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(Itens, (QStringList{"789100|REFRIGERANTE|18|2|5", "789111|PASTEL|18|1|2", "789111|PASTEL|18|1|7.5"}));
    EXPECT_EQ(Pagamentos, QStringList{"01|19.50"});
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA, COO, ID_ECF_MOVIMENTO from ECF_VENDA_CABECALHO"),
              QStringList{QString("F|19.5|1234|%1").arg(Movimento)});
    EXPECT_EQ(Linhas("select COO, VALOR, ESTORNO, USUARIO, HASH_INCREMENTO from ECF_TOTAL_TIPO_PGTO"),
              QStringList{"1234|19.5|N|3|0"});
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|F", "12|F", "13|A"}));
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS from TBCOMANDA_CABECALHO"), QStringList{"12|F"});
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));

    Itens.clear();
    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_TRUE(Itens.isEmpty());
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
}

// A stop between a table's coupon and its close in the back office (here the back office
// refuses the close) leaves the table taken by the day end's pre-sale, held by this till,
// with its coupon printed and paid: the next day end closes that pre-sale with that
// coupon, and a line ordered since gets a coupon of its own.
TEST_P(CupomLote, MesaDoMapaInterrompidaFechaComOCupomJaImpresso)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    ExecutaEm(ConexaoBalcao, "create table FALHA_MESA (MESA varchar(10))", {});
    ExecutaEm(ConexaoBalcao, "insert into FALHA_MESA values ('12')", {});
    if (Tipo() == BancoDados::bdMySQL) {
        ExecutaEm(ConexaoBalcao,
                  "create trigger MESA_FALHA before update on PRE_VENDA_CABECALHO for each row begin "
                  "if NEW.SITUACAO = 'E' and exists(select 1 from FALHA_MESA where MESA = NEW.MESA) then signal "
                  "sqlstate '45000' set message_text = 'falha de teste'; end if; end",
                  {});
    } else {
        ExecutaEm(ConexaoBalcao, "create exception E_MESA_TESTE 'falha de teste'", {});
        ExecutaEm(ConexaoBalcao,
                  "create trigger MESA_FALHA for PRE_VENDA_CABECALHO before update as begin "
                  "if (new.SITUACAO = 'E' and exists(select 1 from FALHA_MESA where MESA = new.MESA)) then exception "
                  "E_MESA_TESTE; end",
                  {});
    }

    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(Fechamentos.size(), 1);
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO"), QStringList{"1234|F|10"});
    EXPECT_EQ(Linhas("select COO, VALOR from ECF_TOTAL_TIPO_PGTO"), QStringList{"1234|10"});
    EXPECT_EQ(LinhasBalcao("select L.STATUS, P.SITUACAO, P.VALOR, P.TERMINAL_RESERVA from TBCOMANDA_DETALHE L join "
                           "PRE_VENDA_CABECALHO P on P.ID = L.ID_PRE_VENDA"),
              QStringList{"F|P|10|" + ReservaDocumento::Terminal()});
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));

    MesaDoMapa(12, "2024-03-15", "789111", "1", "7.5");
    ExecutaEm(ConexaoBalcao, "delete from FALHA_MESA", {});
    Itens.clear();
    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(Itens, QStringList{"789111|PASTEL|18|1|7.5"});
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"1234|F|10", "1235|F|7.5"}));
    EXPECT_EQ(Linhas("select COO, VALOR from ECF_TOTAL_TIPO_PGTO order by ID"), (QStringList{"1234|10", "1235|7.5"}));
    EXPECT_EQ(LinhasBalcao("select STATUS from TBCOMANDA_DETALHE order by ID"), (QStringList{"F", "F"}));
    EXPECT_EQ(LinhasBalcao("select P.SITUACAO, P.COO from TBCOMANDA_DETALHE L join PRE_VENDA_CABECALHO P on P.ID = "
                           "L.ID_PRE_VENDA order by L.ID"),
              (QStringList{"E|1234", "E|1235"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));
}

// The day end claims a table of the map before it issues it, as a load claims a
// pre-sale: a table whose pending pre-sale another till holds is left to that till, and
// one a coupon of this till sold (its close in the back office still noted) is not
// issued again, both named for the open-tables report; a table whose pre-sale no till
// holds is issued, the pre-sale taken first and closed with the table's coupon.
TEST_P(CupomLote, MesaDoMapaReservadaAntesDeEmitida)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    MesaDoMapa(13, "2024-03-15", "789100", "1", "5");
    MesaDoMapa(14, "2024-03-15", "789100", "3", "5");
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA"},
                 {60, QDate(2024, 3, 15), "20:30:00", "P", "10", "12", "002/OUTRA"});
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "MESA"},
                 {61, QDate(2024, 3, 15), "20:30:00", "P", "5", "13"});
    // Table 14 sold by a coupon of this till whose sale is still open (resumed after a stop).
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, COO, CCF) values (900, ?, 'A', 1200, "
            "500)",
            {Movimento});
    DocumentosVendidos::TVendidos nota;
    nota.IdVenda = 900;
    nota.COO = 1200;
    nota.CCF = 500;
    nota.Linhas = {LinhasBalcao("select ID from TBCOMANDA_DETALHE where MESA = 14").value(0).toInt()};
    DocumentosVendidos::Anota(nota);

    const QMap<int, QString> deixadas = TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(deixadas, (QMap<int, QString>{{12, "   EM ATENDIMENTO NO CAIXA 002/OUTRA"},
                                            {14, "   VENDIDA NO CUPOM 001200"}}));
    EXPECT_EQ(Itens, QStringList{"789100|REFRIGERANTE|18|1|5"});
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|A", "13|F", "14|A"}));
    const QString cupom = Linhas("select CCF, COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'").value(0);
    ASSERT_FALSE(cupom.isEmpty());
    // Pre-sale 1 is the day end's own, which took table 13's line before its coupon.
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, CCF, COO from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"1|E|" + cupom, "60|P|<null>|<null>", "61|E|" + cupom}));
    EXPECT_EQ(LinhasBalcao("select TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 60"), QStringList{"002/OUTRA"});
    TesteAmbiente::Apaga(PastaPrograma() + "DocumentosVendidos.ini");
}

// The day end issues a table only when the back office shows it unsold, whatever this
// till's notes say: table 12, whose pre-sale another till emitted with its coupon 777 and
// whose lines that till has not closed yet (it stopped between the two), is left to it;
// table 13, sold earlier the same way and its lines closed, with a new party's line
// ordered since, is issued for that line; on a back office without the pre-sale's COO the
// table is left all the same.
TEST_P(CupomLote, MesaVendidaEmOutroCaixaNaoEEmitidaDeNovo)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    MesaDoMapa(13, "2024-03-15", "789100", "1", "5");
    // Table 12's lines, taken by its bill (pre-sale 60).
    ExecutaEm(ConexaoBalcao, "update TBCOMANDA_DETALHE set HORA = '20:00:00', ID_PRE_VENDA = 60 where MESA = 12", {});
    ExecutaEm(ConexaoBalcao, "update TBCOMANDA_DETALHE set HORA = '21:10:00' where MESA = 13", {});
    InsereBalcao("PRE_VENDA_CABECALHO",
                 {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA", "CCF", "COO"},
                 {60, QDate(2024, 3, 15), "20:30:00", "E", "10", "12", "002/OUTRA", 300, 777});
    InsereBalcao("PRE_VENDA_CABECALHO",
                 {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA", "CCF", "COO"},
                 {61, QDate(2024, 3, 15), "20:40:00", "E", "7.5", "13", "002/OUTRA", 301, 778});

    const QMap<int, QString> deixadas = TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(deixadas, (QMap<int, QString>{{12, "   VENDIDA NO CUPOM 000777"}}));
    EXPECT_EQ(Itens, QStringList{"789100|REFRIGERANTE|18|1|5"});
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS from TBCOMANDA_DETALHE order by ID"), (QStringList{"12|A", "13|F"}));
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, COO from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"1|E|1234", "60|E|777", "61|E|778"}));

    // A back office older than the pre-sale's COO: its CCF names the coupon.
    ExecutaEm(ConexaoBalcao, "alter table PRE_VENDA_CABECALHO drop COO", {});
    Itens.clear();
    EXPECT_EQ(TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15)),
              (QMap<int, QString>{{12, "   VENDIDA NO CUPOM 000300"}}));
    EXPECT_TRUE(Itens.isEmpty());
}

// A table's coupon at the day end sells the table's open lines and closes only what its
// claim took with them: a back office's pre-sale of the table that holds an open line
// goes with the coupon, while the table's bill made by F7 (its lines closed into it
// before, still held by this till: a stop kept its sale from opening) is a sale of its
// own and stays pending. A coupon the printer refuses gives back what the day end took
// and never opens the bill's lines again.
TEST_P(CupomLote, MesaDoMapaFechaSoOQueOCupomVendeu)
{
    const QString aqui = ReservaDocumento::Terminal();
    for (int mesa : {12, 13}) {
        const int conta = mesa * 10, balcao = conta + 1;
        // The bill: 25,00.
        MesaDoMapa(mesa, "2024-03-15", "789100", "5", "5");
        ExecutaEm(ConexaoBalcao,
                  "update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = ? where MESA = ? and ID_PRE_VENDA is null",
                  {conta, mesa});
        InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA"},
                     {conta, QDate(2024, 3, 15), "P", "25", QString::number(mesa), aqui});
        // The back office's pre-sale of a line ordered since, and another line: 17,50.
        MesaDoMapa(mesa, "2024-03-15", "789111", "1", "7.5");
        ExecutaEm(ConexaoBalcao, "update TBCOMANDA_DETALHE set ID_PRE_VENDA = ? where MESA = ? and ID_PRE_VENDA is null",
                  {balcao, mesa});
        InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR", "MESA"},
                     {balcao, QDate(2024, 3, 15), "P", "7.5", QString::number(mesa)});
        MesaDoMapa(mesa, "2024-03-15", "789100", "2", "5");
    }
    InsereBalcao("TBNUMVENDA", {"ID", "NUMERO"}, {1, 40});
    // Table 13's coupon refused by the printer.
    FalhaNaAbertura = 2;

    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO"), QStringList{"1234|F|17.5"});
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, COO, coalesce(TERMINAL_RESERVA, '-') from PRE_VENDA_CABECALHO "
                           "order by ID"),
              (QStringList{"41|E|1234|" + aqui, "42|C|<null>|-", "120|P|<null>|" + aqui, "121|E|1234|" + aqui,
                           "130|P|<null>|-", "131|P|<null>|-"}));
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS, coalesce(ID_PRE_VENDA, 0) from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|F|120", "12|F|121", "12|F|41", "13|F|130", "13|A|131", "13|A|0"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));
}

// The day end takes a table before its coupon prints, as F7 does: its lines closed into a
// pre-sale this till holds, which another till's bill (F7) or order screen finds taken.
// Here another till's F7 takes table 12 right after the day end read it (when the day end
// takes its pre-sale's number): the day end's claim finds a line no longer free, takes
// nothing and prints nothing for the table, which the report leaves to that till; table 13
// is claimed and issued, its claim closed with its coupon.
TEST_P(CupomLote, MesaTomadaPorOutroCaixaDuranteAReducaoNaoEEmitida)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    MesaDoMapa(13, "2024-03-15", "789111", "1", "7.5");
    InsereBalcao("TBNUMVENDA", {"ID", "NUMERO"}, {1, 40});
    // The other till's F7 of table 12, committed when the day end takes its first number.
    const QString f7 = "insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA, TERMINAL_RESERVA) values (77, 'P', 10, "
                       "'12', '2/OUTRO'); update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 77 where MESA = 12 "
                       "and STATUS = 'A';";
    if (Tipo() == BancoDados::bdMySQL)
        ExecutaEm(ConexaoBalcao,
                  "create trigger F7_OUTRO after update on TBNUMVENDA for each row begin if NEW.NUMERO = 41 then " + f7 +
                      " end if; end",
                  {});
    else
        ExecutaEm(ConexaoBalcao,
                  "create trigger F7_OUTRO for TBNUMVENDA after update as begin if (new.NUMERO = 41) then begin " + f7 +
                      " end end",
                  {});

    const QMap<int, QString> deixadas = TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(deixadas, (QMap<int, QString>{{12, "   EM ATENDIMENTO NO CAIXA 2/OUTRO"}}));
    EXPECT_EQ(Itens, QStringList{"789111|PASTEL|18|1|7.5"});
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO"), QStringList{"1234|F|7.5"});
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS, ID_PRE_VENDA from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|F|77", "13|F|42"}));
    // Number 41 was taken for table 12 and never written; 42 is table 13's, sold.
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, COO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"42|E|1234|" + ReservaDocumento::Terminal(), "77|P|<null>|2/OUTRO"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));
}

// A printer swapped since the start refuses the day end's tables before anything of them
// is stored or printed: the refusal said once, not once a table; the first table's claim
// given back (its pre-sale cancelled, its lines open again) and no other table claimed.
// With the printer the till accepted back, the next day end issues every table once.
TEST_P(CupomLote, ImpressoraRecusadaParaAsMesasNaPrimeira)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    MesaDoMapa(13, "2024-03-15", "789111", "1", "7.5");
    MesaDoMapa(14, "2024-03-15", "789100", "1", "5");
    TrocaImpressora();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrNo);
        EXPECT_EQ(TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15)), (QMap<int, QString>{}));
        EXPECT_EQ(dialogos.Mostrados().size(), 2);
    }
    EXPECT_FALSE(gImpressoraRecusada.isEmpty());
    EXPECT_EQ(Aberturas, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS, ID_PRE_VENDA from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|A|<null>", "13|A|<null>", "14|A|<null>"}));
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO order by ID"),
              QStringList{"1|C|<null>"});
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));

    DevolveImpressora();
    EXPECT_EQ(TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15)), (QMap<int, QString>{}));
    EXPECT_EQ(Aberturas, 3);
    EXPECT_EQ(Linhas("select COO, STATUS_VENDA, VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"1234|F|10", "1235|F|7.5", "1236|F|5"}));
    EXPECT_EQ(LinhasBalcao("select MESA, STATUS from TBCOMANDA_DETALHE order by ID"),
              (QStringList{"12|F", "13|F", "14|F"}));
}

// A note of the day end settles only against the sale it names. A printer that stopped
// answering while table 12's coupon was to open left the note and the coupon's sale,
// never printed, on COO 1234; the cashier's sale then took COO 1234 and was paid. The
// next day end neither takes the cashier's sale nor the unprinted one for the table's
// coupon: the unprinted sale is taken out, the table's claim given back, and the table
// issued on a coupon of its own.
TEST_P(CupomLote, NotaDaMesaNaoTomaAVendaDoCaixaNoMesmoCOO)
{
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5");
    const int linha = LinhasBalcao("select ID from TBCOMANDA_DETALHE").value(0).toInt();
    InsereBalcao("TBNUMVENDA", {"ID", "NUMERO"}, {1, 40});
    // The table taken by the day end's pre-sale 40 and noted, its sale stored.
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA"},
                 {40, QDate(2024, 3, 15), "P", "10", "12", ReservaDocumento::Terminal()});
    ExecutaEm(ConexaoBalcao, "update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 40", {});
    DiarioImpressora::TNotaCupom nota = DiarioImpressora::ProximoCupom({"MAPA:40", "12", QString::number(linha)});
    TVendaCabecalhoVO naoImpressa;
    naoImpressa.IdMovimento = Movimento;
    naoImpressa.StatusVenda = "F";
    naoImpressa.COO = nota.Coo;
    naoImpressa.CCF = nota.Ccf;
    naoImpressa.ValorVenda = Currency::FromString("10");
    ASSERT_TRUE(TVendaController::IniciaVenda(naoImpressa));
    nota.IdVenda = naoImpressa.Id;
    DiarioImpressora::Anota(DiarioImpressora::tnMesaDoMapa, nota);
    // The cashier's sale, printed and paid on COO 1234.
    PreVendaLote::TLote caixa;
    caixa.Venda.IdMovimento = Movimento;
    caixa.Venda.StatusVenda = "F";
    caixa.Venda.ValorVenda = caixa.Venda.ValorFinal = Currency::FromString("7.5");
    PreVendaLote::TItemLote pastel;
    pastel.IdProduto = 11;
    pastel.Quantidade = 1;
    pastel.ValorUnitario = pastel.ValorTotal = Currency::FromString("7.5");
    pastel.DoProduto = true;
    caixa.Itens << pastel;
    caixa.Estorno = "N";
    PreVendaLote::Emite(caixa);
    ASSERT_EQ(caixa.Venda.COO, 1234);
    Itens.clear();

    TPreVendaController::EmiteMesasDoMapa(QDate(2024, 3, 15));
    EXPECT_EQ(Itens, QStringList{"789100|REFRIGERANTE|18|2|5"});
    EXPECT_EQ(Linhas("select c.COO, c.STATUS_VENDA, c.VALOR_VENDA, (select sum(p.VALOR) from ECF_TOTAL_TIPO_PGTO p where "
                     "p.ID_ECF_VENDA_CABECALHO = c.ID) from ECF_VENDA_CABECALHO c order by c.ID"),
              (QStringList{"1234|F|7.5|7.5", "1235|F|10|10"}));
    // The claim given back with nothing sold, the table sold by its own coupon's claim.
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, COO from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"40|C|<null>", "41|E|1235"}));
    EXPECT_EQ(LinhasBalcao("select STATUS, ID_PRE_VENDA from TBCOMANDA_DETALHE"), QStringList{"F|41"});
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesaDoMapaEmCurso.txt"));
}

// The tabs open at the day end, for its report: the local accounts and the tables of the
// map (products and extras of the open lines; opened at the first line), by number.
TEST_P(CupomLote, MesasAbertasDasContasEDoMapa)
{
    Conta(7, "2024-03-15", "12.50", {{"10", "1", "5.00", "18"}, {"11", "1", "7.50", "18"}});
    Conta(8, "2024-03-15", "5.00", {{"10", "1", "5.00", "18"}});
    Executa("update COMANDA_CABECALHO set STATUS = 'FECHADA' where ID = 8");
    MesaDoMapa(12, "2024-03-15", "789100", "2", "5", "2", "19:30:00");
    MesaDoMapa(12, "2024-03-15", "789111", "1", "7.5", "0", "20:10:00");
    MesaDoMapa(3, "2024-03-14", "789100", "1", "5", "0", "23:59:00");

    QStringList abertas;
    for (const TMesaAberta& m : TPreVendaController::MesasAbertas())
        abertas << QString("%1|%2|%3").arg(m.Id).arg(m.Abertura, m.Total.ToString());
    EXPECT_EQ(abertas, (QStringList{"3|14/03/2024 23:59:00|5", "7|15/03/2024 20:00:00|12.5",
                                    "12|15/03/2024 19:30:00|19.5"}));
}

// A pending pre-sale of yesterday is issued and cancelled: the sale "C", its one
// payment row reversed with USUARIO 0, the pre-sale "C"; today's stays pending.
TEST_P(CupomLote, PreVendaDeOntemEmitidaECancelada)
{
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {41, QDate(2024, 3, 14), "09:00:00", "P", "10"});
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {42, QDate(2024, 3, 15), "09:00:00", "P", "5"});
    for (int pv : {41, 42})
        InsereBalcao("PRE_VENDA_DETALHE",
                     {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                      "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                     {pv, 10, 1, "2", "5", "10", "N", "789100", "REFRIGERANTE", "UN", "18"});

    Executa("update ECF_EMPRESA set UF = 'RJ'");

    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));

    EXPECT_EQ(Itens, QStringList{"789100|REFRIGERANTE|18|2|5"});
    EXPECT_EQ(Programas, QStringList{"1|0"});
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(Linhas("select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_PRE_VENDA_CABECALHO, VALOR_VENDA from "
                     "ECF_VENDA_CABECALHO"),
              QStringList{"C|S|41|10"});
    const QStringList pagamento =
        Linhas("select SERIE_ECF, COO, CCF, GNF, HASH_TRIPA, ESTORNO, USUARIO, VALOR from ECF_TOTAL_TIPO_PGTO");
    ASSERT_EQ(pagamento.size(), 1);
    ConfereTripa(pagamento[0]);
    EXPECT_EQ(pagamento[0].section('|', 5), "S|0|10");
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO from PRE_VENDA_CABECALHO order by ID"), (QStringList{"41|C", "42|P"}));
}

// A pre-sale with a cancelled item and a discount (VALOR below its items): its coupon
// sells the live items and is paid what the printer totals, so the printer closes it (a
// coupon paid less than its total would stop this and every later pre-sale's, the day
// end's and a merge's); then cancelled, the pre-sale "C". One whose items are all
// cancelled has nothing to print: "C" without a coupon.
TEST_P(CupomLote, PreVendaComItemCanceladoEDescontoEmitidaECancelada)
{
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "DESCONTO"},
                 {46, QDate(2024, 3, 14), "09:00:00", "P", "8", "2"});
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {47, QDate(2024, 3, 14), "09:00:00", "P", "0"});
    for (const auto& [id, produto, qtde, total, cancelado] :
         {std::tuple{46, 10, "2", "10", "N"}, std::tuple{46, 11, "1", "7.5", "S"}, std::tuple{47, 11, "1", "7.5", "S"}})
        InsereBalcao("PRE_VENDA_DETALHE",
                     {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                      "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                     {id, produto, 1, qtde, produto == 10 ? "5" : "7.5", total, cancelado,
                      produto == 10 ? "789100" : "789111", produto == 10 ? "REFRIGERANTE" : "PASTEL", "UN", "18"});
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Itens, QStringList{"789100|REFRIGERANTE|18|2|5"});
    EXPECT_EQ(Pagamentos.size(), 1);
    EXPECT_TRUE(Pagamentos.value(0).endsWith("|10.00")) << Pagamentos.join(' ').toStdString();
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(Linhas("select c.STATUS_VENDA, c.CUPOM_CANCELADO, c.ID_ECF_PRE_VENDA_CABECALHO, p.VALOR, p.ESTORNO from "
                     "ECF_VENDA_CABECALHO c join ECF_TOTAL_TIPO_PGTO p on p.ID_ECF_VENDA_CABECALHO = c.ID"),
              QStringList{"C|S|46|10|S"});
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO from PRE_VENDA_CABECALHO order by ID"), (QStringList{"46|C", "47|C"}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PreVendaEmCurso.txt"));
}

// The day end's pre-sales when a coupon cannot be issued: a product that does not exist
// opens no coupon (nothing stored, the printer free for the Z); a printer failure in the
// middle of a coupon cancels that coupon and its sale before the error goes up. The
// pre-sale stays pending and the next day end issues it whole, once.
TEST_P(CupomLote, PreVendaInterrompidaNaoDeixaCupomAberto)
{
    for (const auto& [id, produto] : {std::pair{41, 99}, std::pair{43, 10}})
        InsereBalcao("PRE_VENDA_DETALHE",
                     {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                      "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                     {id, produto, 1, "2", "5", "10", "N", "789100", "REFRIGERANTE", "UN", "18"});
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {41, QDate(2024, 3, 14), "09:00:00", "P", "10"});
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Aberturas, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(LinhasBalcao("select SITUACAO from PRE_VENDA_CABECALHO where ID = 41"), QStringList{"P"});
    ExecutaEm(ConexaoBalcao, QStringLiteral("update PRE_VENDA_CABECALHO set SITUACAO = 'M' where ID = 41"), {});

    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {43, QDate(2024, 3, 14), "09:00:00", "P", "10"});
    ECF().OnAntesSubtotalizaCupom = [](double, const QByteArray&) { throw EZIVoECFErro(QStringLiteral("falha de teste")); };
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Aberturas, 1);
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Linhas("select STATUS_VENDA, CUPOM_CANCELADO, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO"),
              QStringList{"C|S|43"});
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "0");
    EXPECT_EQ(LinhasBalcao("select SITUACAO from PRE_VENDA_CABECALHO where ID = 43"), QStringList{"P"});

    ECF().OnAntesSubtotalizaCupom = nullptr;
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Aberturas, 2);
    EXPECT_EQ(Cancelamentos, 2);
    EXPECT_EQ(Linhas("select STATUS_VENDA, CUPOM_CANCELADO, (select count(*) from ECF_TOTAL_TIPO_PGTO p where "
                     "p.ID_ECF_VENDA_CABECALHO = c.ID) from ECF_VENDA_CABECALHO c order by c.ID"),
              (QStringList{"C|S|0", "C|S|1"}));
    EXPECT_EQ(LinhasBalcao("select SITUACAO from PRE_VENDA_CABECALHO where ID = 43"), QStringList{"C"});
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PreVendaEmCurso.txt"));
}

// A printer that answers the day end's close and keeps the coupon open: the coupon is
// cancelled with its sale, nothing is stored paid and the pre-sale waits.
TEST_P(CupomLote, PreVendaQueAImpressoraNaoFechaNaoEhPaga)
{
    InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR"},
                 {44, QDate(2024, 3, 14), "09:00:00", "P", "10"});
    InsereBalcao("PRE_VENDA_DETALHE",
                 {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                  "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                 {44, 10, 1, "2", "5", "10", "N", "789100", "REFRIGERANTE", "UN", "18"});
    Virtual.FechamentosIgnorados = 1;
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Virtual.FechamentosIgnorados, 0);
    EXPECT_EQ(Aberturas, 1);
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"), "0");
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "0");
    EXPECT_EQ(LinhasBalcao("select SITUACAO from PRE_VENDA_CABECALHO where ID = 44"), QStringList{"P"});
}

// A printer swapped since the start refuses the day end's pre-sales before anything of
// them is stored or printed, said once (not again for each merged pre-sale a merge's trace
// left, nor for the pending ones): the pre-sale taken for its coupon is given back (any
// till may sell it now), the others are not taken and the trace stays noted. With the
// printer the till accepted back, the next day end issues and cancels the trace and the
// pending one no other till took since.
TEST_P(CupomLote, PreVendaDaImpressoraRecusadaDevolvida)
{
    QList<TPreVendaCabecalhoVO> mescladas;
    QList<TPreVendaDetalheVO> itensMesclados;
    for (const auto& [pv, situacao] : {std::pair{41, "P"}, std::pair{42, "P"}, std::pair{51, "M"}, std::pair{52, "M"}}) {
        // The merged ones as this till's merge left them: its claim on them, their trace owed.
        const bool mesclada = QByteArray(situacao) == "M";
        InsereBalcao("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "TERMINAL_RESERVA"},
                     {pv, QDate(2024, 3, 14), "09:00:00", situacao, "10",
                      mesclada ? QVariant(ReservaDocumento::Terminal()) : QVariant(QMetaType(QMetaType::QString))});
        InsereBalcao("PRE_VENDA_DETALHE",
                     {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                      "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                     {pv, 10, 1, "2", "5", "10", "N", "789100", "REFRIGERANTE", "UN", "18"});
        if (mesclada) {
            TPreVendaCabecalhoVO c;
            c.Id = pv;
            c.Valor = 10;
            mescladas << c;
            itensMesclados << TPreVendaDetalheVO{0, 10, pv, 1, 2, 5, 10, "N", "789100", "REFRIGERANTE", "UN", "18"};
        }
    }
    MesclaEmCurso::Anota(mescladas, itensMesclados);
    MesclaEmCurso::Confirma({51, 52});
    TrocaImpressora();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrNo);
        TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
        EXPECT_EQ(dialogos.Mostrados().size(), 2);
    }
    EXPECT_FALSE(gImpressoraRecusada.isEmpty());
    EXPECT_EQ(Aberturas, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"41|P|<null>", "42|P|<null>", "51|M|" + ReservaDocumento::Terminal(),
                           "52|M|" + ReservaDocumento::Terminal()}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PreVendaEmCurso.txt"));
    QList<TPreVendaCabecalhoVO> rastro;
    QList<TPreVendaDetalheVO> itensDoRastro;
    MesclaEmCurso::Pendentes(rastro, itensDoRastro);
    EXPECT_EQ(rastro.size(), 2);
    // Another till loads pre-sale 41 meanwhile.
    ASSERT_TRUE(TPreVendaController::ReservaPreVenda(ConexaoBalcao, 41, "002/OUTRA"));

    DevolveImpressora();
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(Aberturas, 3);
    EXPECT_EQ(Cancelamentos, 3);
    EXPECT_EQ(Linhas("select STATUS_VENDA, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{"C|51", "C|52", "C|42"}));
    EXPECT_EQ(LinhasBalcao("select ID, SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO order by ID"),
              (QStringList{"41|P|002/OUTRA", "42|C|" + ReservaDocumento::Terminal(), "51|M|<null>", "52|M|<null>"}));
    EXPECT_FALSE(MesclaEmCurso::Existe());
}

// The start after a stop between a pre-sale's sale stored with the next COO and its
// coupon opened: the sale the printer never numbered is taken out before the printer's
// counters are compared (the note gone, the pre-sale pending for the next day end), as
// is such a sale an automatic coupon left without a note. Not on another printer
// (another serial) nor on one whose counter is behind the note, nor a sale past the
// printer's next coupon: they cannot tell what became of it, and the sale stays.
TEST_P(CupomLote, CupomNuncaAbertoTiradoNaPartida)
{
    const QString nota = PastaPrograma() + "PreVendaEmCurso.txt";
    struct {
        const char* Caso;
        const char* Serie;  // the configured printer's
        int Adiante;        // COOs the note is ahead of the printer's next
        bool Anotada;       // a day end's note (else an automatic coupon's sale, unnoted)
        bool Tirado;
    } casos[] = {
        {"a impressora do caixa", "ZV0000000000001", 0, true, true},
        {"sem nota", "ZV0000000000001", 0, false, true},
        {"outra impressora", "BE0123", 0, true, false},
        {"impressora atrás da nota", "ZV0000000000001", 3, true, false},
        {"sem nota, além do próximo cupom", "ZV0000000000001", 1, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from ECF_VENDA_CABECALHO");
        Executa("update ECF_IMPRESSORA set SERIE = ?", {QString::fromLatin1(c.Serie)});
        DiarioImpressora::TNotaCupom proximo = DiarioImpressora::ProximoCupom({"45"});
        proximo.Coo += c.Adiante;
        proximo.Ccf += c.Adiante;
        if (c.Anotada)
            DiarioImpressora::Anota(DiarioImpressora::tnPreVenda, proximo);
        TVendaCabecalhoVO venda;
        venda.IdMovimento = Movimento;
        venda.StatusVenda = "C";
        venda.IdPreVenda = 45;
        venda.COO = proximo.Coo;
        venda.CCF = proximo.Ccf;
        venda.ValorVenda = Currency::FromString("10");
        ASSERT_TRUE(TVendaController::IniciaVenda(venda));

        DiarioImpressora::AcertaCupons();
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), c.Tirado ? "0" : "1");
        EXPECT_EQ(QFile::exists(nota), c.Anotada && !c.Tirado);
        EXPECT_EQ(Aberturas, 0);
        EXPECT_EQ(Cancelamentos, 0);
        TesteAmbiente::Apaga(nota);
    }
}

// A note the start cannot use is named in the log, never passed over in silence: a note
// made a folder is left as it is; a note whose fields name no document, one of a
// pre-sale whose coupon's sale the database does not hold and a station's loss claim of
// a nozzle the till does not have are dropped.
TEST_P(CupomLote, NotasQueAPartidaNaoUsaVaoAoLog)
{
    Executa("update ECF_IMPRESSORA set SERIE = 'ZV0000000000001'");
    const DiarioImpressora::TNotaCupom proximo = DiarioImpressora::ProximoCupom();
    const QByteArray contadores =
        ';' + QByteArray::number(proximo.Coo) + ';' + QByteArray::number(proximo.Ccf) + ";0;0\r\n";
    const struct {
        const char* Nome;
        const char* Arquivo;
        QByteArray Texto;  // empty: a folder
        QString Log;
        bool Fica;
    } casos[] = {
        {"pasta", "ContaEmCurso.txt", {}, "ContaEmCurso.txt não pode ser usado: é uma pasta, não um arquivo; ignorado",
         true},
        {"pasta da pré-venda", "PreVendaEmCurso.txt", {}, "PreVendaEmCurso.txt não pode ser usado: é uma pasta", true},
        {"pré-venda sem número", "PreVendaEmCurso.txt", "abc" + contadores,
         "PreVendaEmCurso.txt ilegível: não nomeia um documento (abc):", false},
        {"pré-venda zero", "PreVendaEmCurso.txt", "0" + contadores,
         "PreVendaEmCurso.txt ilegível: não nomeia um documento (0):", false},
        {"contador ilegível", "AbastecimentoEmCurso.txt", "5;x;1;0;0\r\n",
         "AbastecimentoEmCurso.txt ilegível: contador inválido (x):", false},
        {"pré-venda sem venda", "PreVendaEmCurso.txt", "45" + contadores,
         "PreVendaEmCurso.txt da pré-venda 45 COO " + QString::number(proximo.Coo) +
             " descartado: nenhuma venda do banco é a da nota",
         false},
        {"perda de um bico de outro caixa", "PerdaReservada.txt", "99;1000.000" + contadores,
         "PerdaReservada.txt do bico 99 descartado: o bico não é deste caixa", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString nota = PastaPrograma() + c.Arquivo;
        if (c.Texto.isEmpty())
            ASSERT_TRUE(QDir().mkpath(nota));
        else
            TesteAmbiente::EscreveArquivo(nota, c.Texto);
        const TLogCapturado log;
        DiarioImpressora::AcertaCupons();
        EXPECT_TRUE(log.Linhas().join('\n').contains(c.Log)) << log.Linhas().join('\n').toStdString();
        EXPECT_EQ(QFileInfo::exists(nota), c.Fica);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
        EXPECT_EQ(Aberturas + Cancelamentos, 0);
        TesteAmbiente::Apaga(nota);
    }
}

// The notes of the day end, of the back-office closes and of the cashier's notices made
// folders: each reader names it in the log and goes on without it, the folder left.
TEST_P(CupomLote, NotasFeitasPastasVaoAoLog)
{
    for (const char* nome : {"ZEmCurso.txt", "ArquivosZPendentes.txt", "DocumentosVendidos.ini", "AvisosAoCaixa.ini"}) {
        SCOPED_TRACE(nome);
        const QString nota = PastaPrograma() + nome;
        ASSERT_TRUE(QDir().mkpath(nota));
        const TLogCapturado log;
        {
            TDialogosRoteiro dialogos;
            UECF::RetomaReducaoZ();
            DocumentosVendidos::Conclui();
            DiarioImpressora::MostraAvisos();
        }
        EXPECT_TRUE(log.Linhas().join('\n').contains(nota + " não pode ser usado: é uma pasta, não um arquivo; ignorado"))
            << log.Linhas().join('\n').toStdString();
        EXPECT_TRUE(QFileInfo(nota).isDir());
        TesteAmbiente::Apaga(nota);
    }
}

// The fuel station: product 50 in tank 1 (10000 l), nozzle id 7 (number 12) of pump 1.
class CupomCombustivel : public CupomLote {
protected:
    void SetUp() override
    {
        CupomLote::SetUp();
        if (HasFatalFailure())
            return;
        Produto(50, "50", "GASOLINA COMUM", "5.899", 0, 1);
        Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 50, 10000)");
        for (int b : {1, 2, 3})
            Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (?, ?)", {b, b + 2});
        Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, NUMERO_LOGICO, PRECO_BICO, ENCERRANTE_INICIAL, "
                "ENCERRANTE_FINAL, VOLUME_VENDAS) values (7, 1, 1, 12, 12, 5.899, 1000, 1000, 0)");
    }
};

// A pending fueling: its coupon, the fueling sold with the coupon's data, the tank
// lowered and the sale left to the back office.
TEST_P(CupomCombustivel, AbastecimentoPendenteViraCupom)
{
    gEmIntervencao = "S";  // no loss check here
    const int a = ConsultaBanco::InsereComId(Conexao,
                                             "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, "
                                             "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_FINAL, CRZ) values (7, "
                                             "'2024-03-15', 10, 5.899, 58.99, 1010, 1)",
                                             {});

    TPreVendaController::EmiteABAPendentes();

    EXPECT_EQ(Itens, QStringList{"50|GASOLINA COMUM|18|10|5.899"});
    EXPECT_EQ(Pagamentos, QStringList{"01|58.99"});
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA, VALOR_FINAL, VALOR_RECEBIDO, TOTAL_DOCUMENTO, INTEGRADOR "
                     "from ECF_VENDA_CABECALHO"),
              QStringList{"F|58.99|58.99|58.99|58.99|N"});
    EXPECT_EQ(Linhas("select ESTORNO, VALOR, USUARIO from ECF_TOTAL_TIPO_PGTO"), QStringList{"N|58.99|3"});
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO, COO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"1|Cupom Emitido|1234|" + QString("ZV0000000000001")});
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9990");
    EXPECT_EQ(Valor("select count(*) from MOVIMENTO_TANQUE"), "1");
}

// A loss on a nozzle of a station with three pumps: one coupon, the loss recorded as a
// sold fueling of that coupon in the open movement. The sale holds what the printer
// charged for 2 l at 5,899 (it cuts to cents), not 11,798.
TEST_P(CupomCombustivel, PerdaEmiteUmCupom)
{
    Executa("update ECF_EMPRESA set UF = 'RJ'");  // no receipt programme on fuel coupons
    TPreVendaController::EmiteCupomPerda(7, 2);
    EXPECT_EQ(Programas, QStringList{"0|0"});

    EXPECT_EQ(Itens, QStringList{"50|GASOLINA COMUM|18|2|5.899"});
    EXPECT_EQ(Pagamentos, QStringList{"01|11.79"});
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_VENDA, ID_ECF_MOVIMENTO, INTEGRADOR from ECF_VENDA_CABECALHO"),
              QStringList{QString("F|11.79|%1|N").arg(Movimento)});
    EXPECT_EQ(Linhas("select ID_BICO, VOLUME, STATUS, COO, STRING_ABASTECIMENTO from ABASTECIMENTO"),
              QStringList{"7|2|1|1234|Perda"});
    EXPECT_EQ(Valor("select VOLUME_VENDAS from BICO"), "2");
}

// The Z's coupons of a station, issued after the day's movement was closed (no movement
// open, no operator logged): the pending fueling's and the loss's are stored as every
// coupon the till issues, in the movement just closed (whose operator the registers name),
// sold and not cancelled with the header's hash, their payment rows with the printer
// row's columns and the batch's operator, so that the registers and the SPED read them as
// the Z counts them.
TEST_P(CupomCombustivel, CuponsDoZNoMovimentoDoDia)
{
    ConsultaBanco::InsereComId(Conexao,
                               "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL, "
                               "ENCERRANTE_INICIAL, ENCERRANTE_FINAL, CRZ) values (7, '2024-03-15', 10, 5.899, 58.99, 1000, "
                               "1010, 1)",
                               {});
    Executa("update BICO set ENCERRANTE_FINAL = 1012");
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
    gMovimento = TMovimentoVO();
    gIdOperador = 0;

    TPreVendaController::EmiteABAPendentes();

    EXPECT_EQ(Itens, (QStringList{"50|GASOLINA COMUM|18|10|5.899", "50|GASOLINA COMUM|18|2|5.899"}));
    EXPECT_EQ(Linhas("select ID_ECF_MOVIMENTO, STATUS_VENDA, CUPOM_CANCELADO, case when HASH_TRIPA is null then 'sem' "
                     "else 'com' end from ECF_VENDA_CABECALHO order by ID"),
              (QStringList{QString("%1|F|N|com").arg(Movimento), QString("%1|F|N|com").arg(Movimento)}));
    EXPECT_EQ(Linhas("select R.ID_ECF_OPERADOR, R.CUPOM_CANCELADO from VIEW_R04 R order by R.VCID"),
              (QStringList{"1|N", "1|N"}));
    const QString impressora = Linhas("select MFD, MODELO from ECF_IMPRESSORA where ID = 1").value(0);
    EXPECT_EQ(Linhas("select ESTORNO, USUARIO, MF_ADICIONAL, MODELO_ECF from ECF_TOTAL_TIPO_PGTO order by ID"),
              (QStringList{"N|3|" + impressora, "N|3|" + impressora}));
    EXPECT_EQ(Valor("select sum(SOMA_ITEM) from VIEW_C490_2 where ID_ECF_IMPRESSORA = 1"), "70.78");
}

// A pending fueling issued at the day end is the coupon the till prints for it: the
// pump's 23,456 l at 5,789 (135,786784, shown 135,79 by the pump; the printer here cuts,
// so the item carries its own 0,01), sold by the litre under the fuel's tax rate, its
// ICMS on the stored item and sale and in the consumer programme's line.
TEST_P(CupomCombustivel, AbastecimentoDoLoteComoODoCaixa)
{
    gEmIntervencao = "S";
    Executa("insert into UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) values (8, 'LT', 'LITRO', 'S')");
    Executa("update PRODUTO set ID_UNIDADE_PRODUTO = 8 where ID = 50");
    ConsultaBanco::InsereComId(Conexao,
                               "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, VALOR_UNITARIO, VALOR_TOTAL, "
                               "ENCERRANTE_FINAL, CRZ) values (7, '2024-03-15', 23.456, 5.789, 135.79, 1023.456, 1)",
                               {});
    QStringList vendidos;
    ECF().OnAntesVendeItem = [&](const QString&, const QString&, const QString&, double Qtd, double Unitario,
                                 double Ajuste, const QString& Unidade, const QString& Tipo, const QString& DescAcres) {
        vendidos << QStringList{QString::number(Qtd), QString::number(Unitario), Unidade, QString::number(Ajuste), Tipo,
                                DescAcres}
                        .join('|');
    };
    ECF().InfoRodapeCupom()->NotaLegalDF.Imprimir = true;
    double icmsDoRodape = -1;
    const auto fecha = ECF().OnAntesFechaCupom;
    ECF().OnAntesFechaCupom = [&](const QByteArray& Obs, int Bmp) {
        icmsDoRodape = ECF().InfoRodapeCupom()->NotaLegalDF.ValorICMS;
        fecha(Obs, Bmp);
    };

    TPreVendaController::EmiteABAPendentes();

    EXPECT_EQ(vendidos, QStringList{"23.456|5.789|LT|0.01|$|A"});
    EXPECT_EQ(Pagamentos, QStringList{"01|135.79"});
    EXPECT_DOUBLE_EQ(icmsDoRodape, 24.44);
    EXPECT_EQ(Linhas("select QUANTIDADE, VALOR_UNITARIO, DESCONTO, ACRESCIMO, VALOR_TOTAL, TOTAL_ITEM, BASE_ICMS, ICMS "
                     "from ECF_VENDA_DETALHE"),
              QStringList{"23.456|5.789|0|0.01|135.79|135.79|135.79|24.44"});
    EXPECT_EQ(Linhas("select VALOR_FINAL, BASE_ICMS, ICMS from ECF_VENDA_CABECALHO"),
              QStringList{"135.79|135.79|24.44"});
    // The tank goes down by the pump's litres.
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9976.544");
}

// Another writer adds a fueling right after the loss row (the pump automation, played
// by a trigger): only the loss row is sold with the coupon. Firebird only: MariaDB
// cannot write the table its trigger belongs to.
TEST_P(CupomCombustivel, PerdaMarcaSoALinhaQueInseriu)
{
    if (Tipo() != BancoDados::bdFirebird)
        GTEST_SKIP() << "trigger writing its own table";
    Executa("CREATE TRIGGER ABASTECIMENTO_OUTRO FOR ABASTECIMENTO ACTIVE AFTER INSERT POSITION 5 AS "
            "BEGIN IF (NEW.STRING_ABASTECIMENTO = 'Perda') THEN INSERT INTO ABASTECIMENTO (ID_BICO, "
            "DATA_ABASTECIMENTO, VOLUME, VALOR_UNITARIO, STRING_ABASTECIMENTO) VALUES (7, '2024-03-15', 5, 5.899, "
            "'AUTO'); END");
    TPreVendaController::EmiteCupomPerda(7, 2);
    EXPECT_EQ(Linhas("select STRING_ABASTECIMENTO, STATUS, COO from ABASTECIMENTO order by ID"),
              (QStringList{"Perda|1|1234", "AUTO|0|<null>"}));
}

// A fueling as the automation writes it on nozzle Bico: volume, the pump's price and
// value (texts, as the automation writes them).
int AbasteceNoBico(QSqlDatabase Db, int Bico, const QString& Volume, const QString& Preco, const QString& Valor)
{
    return ConsultaBanco::InsereComId(Db,
                                      "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, "
                                      "VOLUME, VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_FINAL, CRZ) values (?, "
                                      "'2024-03-15', '09:00:00', ?, ?, ?, 1000, 1)",
                                      {Bico, Volume, Preco, Valor});
}

// The day end's batch with fuelings the till cannot sell: none opens a coupon nor stops
// the others; each is set aside with its reason, listed in the totaliser report, and
// sold once its reason is gone. The others are charged what the pump showed for the
// pump's litres (the printer here cuts to cents: 5,5 l at 5,89 is 32,39 on it, and the
// item's own surcharge of 0,01 makes 32,40).
TEST_P(CupomCombustivel, AbastecimentosRecusadosFicamDeLado)
{
    gEmIntervencao = "S";  // no loss check here
    Executa("insert into BICO (ID, ID_BOMBA, NUMERO_BICO, PRECO_BICO) values (8, 2, 13, 5.899)");  // no tank
    struct TCaso {
        int Bico;
        const char *Volume, *Preco, *Valor, *Motivo;
    };
    const TCaso casos[] = {
        {7, "0", "5.899", "0", "Volume inválido: 0,000 L"},
        {7, "-3", "5.899", "-17.70", "Volume inválido: -3,000 L"},
        {99, "10", "5.899", "58.99", "Bico 99 não cadastrado"},
        {8, "10", "5.899", "58.99", "Bico 8 sem tanque ou combustível cadastrado"},
        {7, "10", "5.89", "99.99", "Valor 99,99 não confere com 10,000 L x 5,890 = 58,90"},
        {7, "10", "5.899", "0", "Valor inválido: 0,00"},
        {7, "10", "0", "58.99", ""},  // no price of the pump: the nozzle's
        {7, "5.5", "5.89", "32.40", ""},
    };
    QStringList esperados;
    for (const TCaso& c : casos) {
        const int id = AbasteceNoBico(Conexao, c.Bico, c.Volume, c.Preco, c.Valor);
        if (*c.Motivo)
            esperados << QString("%1|0|Recusado|%2").arg(id).arg(QString::fromUtf8(c.Motivo));
    }

    EXPECT_NO_THROW(TPreVendaController::EmiteABAPendentes());

    EXPECT_EQ(Aberturas, 2);
    EXPECT_EQ(Cancelamentos, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Itens, (QStringList{"50|GASOLINA COMUM|18|10|5.899", "50|GASOLINA COMUM|18|5.5|5.89"}));
    EXPECT_EQ(Pagamentos, (QStringList{"01|58.99", "01|32.40"}));
    EXPECT_EQ(Linhas("select VALOR_VENDA from ECF_VENDA_CABECALHO order by ID"), (QStringList{"58.99", "32.4"}));
    EXPECT_EQ(Linhas("select QUANTIDADE, VALOR_UNITARIO, ACRESCIMO, VALOR_TOTAL from ECF_VENDA_DETALHE order by ID"),
              (QStringList{"10|5.899|0|58.99", "5.5|5.89|0.01|32.4"}));
    EXPECT_EQ(Linhas("select ID, STATUS, SELECAO_ABASTECIMENTO, MOTIVO_RECUSA from ABASTECIMENTO where STATUS = 0 "
                     "order by ID"),
              esperados);
    // The tank lowered by the litres the pumps gave.
    EXPECT_EQ(Valor("select ESTOQUE from TANQUE"), "9984.5");

    // The manager's list: the totaliser report at the Z names each one and why.
    QString relatorioGerencial = "RELATORIO";
    ECF().ProgramaRelatoriosGerenciais(relatorioGerencial);
    Virtual.LinhasRelatorio.clear();
    TFMenuFiscal::EmiteRelControleEncerrantes();
    // (The printer drops accents and wraps its lines.)
    const auto semAcento = [](QString Texto) {
        return Texto.normalized(QString::NormalizationForm_D).remove(QRegularExpression("\\p{Mn}"));
    };
    const QString relatorio = Virtual.LinhasRelatorio.join(QString()).remove(u'\r').remove(u'\n');
    EXPECT_TRUE(relatorio.contains("ABASTECIMENTOS RECUSADOS")) << relatorio.toStdString();
    for (const TCaso& c : casos)
        if (*c.Motivo)
            EXPECT_TRUE(relatorio.contains(semAcento(QString::fromUtf8(c.Motivo)))) << c.Motivo;

    // The nozzle loaded later: its fueling is sold at the next batch, the others wait.
    Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, PRECO_BICO) values (99, 1, 3, 14, 5.899)");
    TPreVendaController::EmiteABAPendentes();
    EXPECT_EQ(Aberturas, 3);
    EXPECT_EQ(Pagamentos.value(2), "01|58.99");
    EXPECT_EQ(Valor("select count(*) from ABASTECIMENTO where STATUS = 0 and SELECAO_ABASTECIMENTO = 'Recusado'"),
              QString::number(esperados.size() - 1));
}

// A printer that refuses a fueling's item: its coupon cancelled, the fueling set aside with
// the printer's reason, the next one sold; the batch raises nothing (the day end goes
// on). At the next batch the refused one is tried again.
// A station of two tills: the Z's coupon of a fueling closes on the printer and the till
// fails before it books it (the Z goes on). The settle books it with that coupon, and the
// fueling stays held in the back office by this till: no other till sells it again.
TEST_P(CupomCombustivel, AbastecimentoVendidoFicaReservadoNoPosto)
{
    gEmIntervencao = "S";
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini", "[ECFS]\r\nQUANTIDADE=2\r\n");
    const int a = AbasteceNoBico(Conexao, 7, "10", "5.899", "58.99");
    int falhas = 1;
    ECF().OnDepoisFechaCupom = [&](const QByteArray&, int) {
        if (falhas-- > 0)
            throw Exception(QStringLiteral("queda depois do fechamento"));
    };
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8("Falha ao Fechar o Cupom!"));
        TPreVendaController::EmiteABAPendentes();
    }
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
    EXPECT_EQ(Pagamentos, QStringList{"01|58.99"});
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"1|Cupom Emitido"});
    EXPECT_EQ(Linhas("select count(*) from ECF_TOTAL_TIPO_PGTO"), QStringList{"1"});
    EXPECT_EQ(LinhasBalcao("select TERMINAL from RESERVA_ABASTECIMENTO"), QStringList{ReservaDocumento::Terminal()});
}

TEST_P(CupomCombustivel, ImpressoraQueRecusaOItemNaoParaOLote)
{
    gEmIntervencao = "S";
    const int a = AbasteceNoBico(Conexao, 7, "10", "5.899", "58.99");
    const int b = AbasteceNoBico(Conexao, 7, "20", "5.899", "117.98");
    int recusas = 1;
    ECF().OnAntesVendeItem = [&](const QString&, const QString&, const QString&, double, double, double,
                                 const QString&, const QString&, const QString&) {
        if (recusas-- > 0)
            throw EZIVoECFErro(QStringLiteral("item recusado"));
    };
    EXPECT_NO_THROW(TPreVendaController::EmiteABAPendentes());
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Pagamentos, QStringList{"01|117.98"});
    EXPECT_EQ(Linhas("select ID, STATUS, SELECAO_ABASTECIMENTO, MOTIVO_RECUSA from ABASTECIMENTO order by ID"),
              (QStringList{QString("%1|0|Recusado|Recusado pela impressora: item recusado").arg(a),
                           QString("%1|1|Cupom Emitido|<null>").arg(b)}));
    TPreVendaController::EmiteABAPendentes();
    EXPECT_EQ(Pagamentos, (QStringList{"01|117.98", "01|58.99"}));
    EXPECT_EQ(Valor(QString("select STATUS from ABASTECIMENTO where ID = %1").arg(a)), "1");
}

// A fueling another till holds (claimed, not yet booked) is not issued by this one; a
// claim is taken only on a pending fueling, and given back only by its till.
TEST_P(CupomCombustivel, AbastecimentoReservadoPorOutroCaixa)
{
    gEmIntervencao = "S";
    const int a = AbasteceNoBico(Conexao, 7, "10", "5.899", "58.99");
    Executa("update ABASTECIMENTO set STATUS = 1, SELECAO_ABASTECIMENTO = 'Em Venda', ECF_SERIE = 'OUTRO01' where ID = ?",
            {a});
    EXPECT_FALSE(TAbastecimentoController::ReservaAbastecimento(a));
    TAbastecimentoController::DevolveReserva(a);
    TPreVendaController::EmiteABAPendentes();
    EXPECT_EQ(Aberturas, 0);
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"1|Em Venda|OUTRO01"});

    // Given back by that till: this one claims it, and a second claim of its own holds.
    Executa("update ABASTECIMENTO set STATUS = 0, SELECAO_ABASTECIMENTO = 'Aguardando', ECF_SERIE = null");
    EXPECT_TRUE(TAbastecimentoController::ReservaAbastecimento(a));
    EXPECT_TRUE(TAbastecimentoController::ReservaAbastecimento(a));
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO, ECF_SERIE from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"1|Em Venda|BE0123"});
    TAbastecimentoController::DevolveReserva(a);
    EXPECT_EQ(Linhas(QString("select STATUS, SELECAO_ABASTECIMENTO from ABASTECIMENTO where ID = %1").arg(a)),
              QStringList{"0|Aguardando"});
}

PDV_TESTE_NOS_BANCOS(CupomLote);
PDV_TESTE_NOS_BANCOS(CupomCombustivel);

}  // namespace
