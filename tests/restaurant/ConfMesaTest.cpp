#include "CaixaTeste.h"
#include "CargaDaVenda.h"
#include "DialogosTeste.h"
#include "UECF.h"
#include "VendaController.h"
#include "ULoginGerenteSupervisor.h"
#include "UDescontoAcrescimo.h"
#include "uConfMesa.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

// The tab check and the release of an account, over the sale screen's fixture, with
// the accounts written as the outside ordering program writes them: by isql-fb in a
// second process on Firebird.
class ConfMesa : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        // Products whose codes are their ids (the sale takes an account's item as the product
        // of its id whatever its code: ContaVendeOProdutoDoSeuId).
        Produto(1, "1", "ARROZ", "4.5");
        Produto(2, "2", "FEIJAO", "6", 100, 1);
        Produto(3, "3", "CAFE", "10");
        Virtual.ECFVirtualClass()->SetNumSerie("BE0123");
    }
    // Statements of the ordering program: isql-fb on Firebird, the test's own connection on MySQL.
    void Pedidos(const QStringList& Comandos)
    {
        if (Tipo() == BancoDados::bdFirebird) {
            const QString saida = BancoTeste::Isql("Conexao", (Comandos.join(";\n") + ";\nCOMMIT;").toUtf8());
            ASSERT_FALSE(saida.contains("Statement failed")) << saida.toStdString();
            return;
        }
        for (const QString& c : Comandos)
            Executa(c);
    }
    // An open BALCAO account 15 with two items (the second cancelled) and a MESA account 15 with one.
    void Contas()
    {
        Pedidos({"insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, VALOR, TOTAL, COUVERT, ENTREGA, "
                 "CONSUMACAO, SERVICO, DESCONTO, VL_DESCONTO, VL_ACRESCIMO, CUPOM, HASH_INCREMENTO) values (15, "
                 "'BALCAO', 1, 'ABERTA', 100, 50, 4, 3, 2, 1, 10, 5, 0, 'N', -1)",
                 "insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, VALOR, TOTAL, HASH_INCREMENTO) "
                 "values (15, 'MESA', 1, 'ABERTA', 30, 30, -1)",
                 "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, QTDE, "
                 "VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (1, 15, 'BALCAO', 1, 1, 1, 1, 2, 4.5, 9, 'N', -1)",
                 "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, QTDE, "
                 "VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (2, 15, 'BALCAO', 1, 2, 2, 2, 1.5, 6, 9, 'S', -1)",
                 "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, QTDE, "
                 "VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (3, 15, 'MESA', 1, 1, 1, 3, 3, 10, 30, 'N', -1)",
                 "insert into COMANDA_TIPO_PAGAMENTO (ID, ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) "
                 "values (1, 15, 1, 'BALCAO', '01', 20)"});
    }
    static QStringList Coluna(const TFConfMesa& F, int C)
    {
        QStringList v;
        for (int r = 0; r < F.cdsComanda_Detalhe->rowCount(); ++r)
            v << F.cdsComanda_Detalhe->item(r, C)->text();
        return v;
    }
    static void Busca(TFConfMesa& F, const QString& Tipo, const QString& Numero)
    {
        F.Edit2->setText(Tipo);
        F.Edit1->setText(Numero);
        F.Edit1Exit();
    }
    // The BALCAO account 15 as the sale left it: status, CUPOM, TOTAL, COO_CUPOM, NUM_FAB_C,
    // then its items and payments left.
    QString ContaBalcao()
    {
        return Linhas("select STATUS, CUPOM, TOTAL, COO_CUPOM, NUM_FAB_C from COMANDA_CABECALHO where TIPO_COMANDA = "
                      "'BALCAO'")
                   .value(0) +
               "|" + Valor("select count(*) from COMANDA_DETALHE where TIPO_COMANDA = 'BALCAO'") + "|" +
               Valor("select count(*) from COMANDA_TIPO_PAGAMENTO where TIPO_COMANDA = 'BALCAO'");
    }
    // A manager login answered with LoginOK as given.
    static std::function<int(QDialog&)> Login(bool Ok)
    {
        return [Ok](QDialog& D) {
            auto& l = dynamic_cast<TFLoginGerenteSupervisor&>(D);
            l.LoginOK = Ok;
            return int(QDialog::Accepted);
        };
    }
};

TEST_P(ConfMesa, BuscaSoAContaDoTipoComSeusValores)
{
    Contas();
    if (Tipo() == BancoDados::bdFirebird)
        EXPECT_TRUE(BancoTeste::Isql("Conexao", "select count(*) from COMANDA_DETALHE;").contains("3"));
    Inicia();
    TFConfMesa f;
    EXPECT_TRUE(FCaixa->Timer3->isActive());
    Busca(f, "2", "15");
    EXPECT_EQ(Coluna(f, TFConfMesa::cProduto), QStringList({"ARROZ", "FEIJAO"}));
    EXPECT_EQ(Coluna(f, TFConfMesa::cQtde), QStringList({"2,000", "1,500"}));
    EXPECT_EQ(Coluna(f, TFConfMesa::cPreco), QStringList({"4,500", "6,000"}));
    EXPECT_EQ(f.cdsComanda_Detalhe->item(1, TFConfMesa::cProduto)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(f.eDesconto->text(), "15,00");
    EXPECT_EQ(f.eAcrescimo->text(), "10,00");
    EXPECT_EQ(f.eTotal->text(), "45,00");
    EXPECT_EQ(f.evalor->text(), "100,00");
    EXPECT_EQ(f.Grid->columnWidth(TFConfMesa::cProduto), 200);
    EXPECT_EQ(f.Grid->columnWidth(TFConfMesa::cCancelado), 0);
    f.grab().save(TesteAmbiente::PastaArtefatos() + "/confmesa.png");

    Busca(f, "1", "15");
    EXPECT_EQ(Coluna(f, TFConfMesa::cProduto), QStringList({"CAFE"}));

    // No such kind, a number that is no integer, an account of another company or closed.
    Pedidos({"insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS) values (16, 'BALCAO', 2, 'ABERTA')",
             "insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS) values (17, 'BALCAO', 1, 'FECHADA')"});
    for (const auto& [tipo, numero] : {std::pair{"7", "15"}, {"2", "15a"}, {"2", "16"}, {"2", "17"}}) {
        SCOPED_TRACE(numero);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Itens Não Encontrado.");
        Busca(f, tipo, numero);
        EXPECT_EQ(f.cdsComanda_Detalhe->rowCount(), 0);
    }
    // An empty number does nothing; an empty kind is "1".
    Busca(f, "", "");
    Busca(f, "", "15");
    EXPECT_EQ(f.Edit2->text(), "1");
    EXPECT_EQ(Coluna(f, TFConfMesa::cProduto), QStringList({"CAFE"}));
}

TEST_P(ConfMesa, EmiteCupomEntregaOsItensAVenda)
{
    Contas();
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    {
        TFConfMesa f;
        Busca(f, "2", "15");
        caixa.btInserirItens->blockSignals(true);
        f.Button2Click();
        caixa.btInserirItens->blockSignals(false);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    TTabelaMemoria* t = FDataModule->temporaria;
    QStringList linhas;
    for (t->First(); !t->Eof(); t->Next())
        linhas << t->Valor("qtde").toString() + "|" + t->Valor("cod").toString() + "|" + t->Valor("cancelado").toString();
    EXPECT_EQ(linhas, QStringList({"2|1|N", "1,5|2|S"}));
    EXPECT_EQ(caixa.ID_COMANDA, "15");
    EXPECT_EQ(caixa.TIPOCOMANDA, "BALCAO");
    EXPECT_EQ(caixa.IDEMPRESACOM, "1");
    EXPECT_EQ(caixa.BARREST, "SIM");
    EXPECT_EQ(caixa.LabelDescontoAcrescimo->text(), "10");
    EXPECT_EQ(gDescontoMesa, Currency::FromInt(15));
    EXPECT_EQ(gAcrescimoMesa, Currency::FromInt(10));

    // Through the sale screen: both items sold, the cancelled one cancelled at once, the
    // account's discount and surcharge applied.
    caixa.btInserirItensClick();
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gListaVendaDetalhe[1].Cancelado, "S");
    EXPECT_EQ(gDesconto, Currency::FromInt(15));
    EXPECT_EQ(gAcrescimo, Currency::FromInt(10));

    // Without items: the message, and the form closes all the same.
    TFConfMesa vazia;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não existe Movimento pra emitir Cupom");
    vazia.Button2Click();
    EXPECT_EQ(vazia.result(), QDialog::Accepted);
}

// The ordering program names its items by the till's product ids, whatever their GTINs:
// the tab check lists the product of each id and F2 sells that very product (not one
// whose code happens to be the id). An account with an item whose product the till does
// not have lists it under the account's own name, and the sale refuses the account
// whole, naming the item, with nothing printed and the account left open.
TEST_P(ConfMesa, ContaVendeOProdutoDoSeuId)
{
    Produto(20, "7891000100103", "ARROZ 5KG", "20");
    Produto(21, "20", "OUTRO PRODUTO", "99");
    Pedidos({"insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, VALOR, TOTAL, HASH_INCREMENTO) "
             "values (30, 'MESA', 1, 'ABERTA', 24.5, 24.5, -1)",
             "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, QTDE, "
             "VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (1, 30, 'MESA', 1, 1, 1, 20, 1, 20, 20, 'N', -1)",
             "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, QTDE, "
             "VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (2, 30, 'MESA', 1, 2, 2, 1, 1, 4.5, 4.5, 'N', -1)",
             "insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, VALOR, TOTAL, HASH_INCREMENTO) "
             "values (31, 'DELIVERY', 1, 'ABERTA', 30, 30, -1)",
             "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, PRODUTO, "
             "QTDE, VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (3, 31, 'DELIVERY', 1, 1, 1, 3, null, 1, 10, 10, "
             "'N', -1)",
             "insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, REG, ITEM, ID_PRODUTO, PRODUTO, "
             "QTDE, VALOR, TOTAL, CANCELADO, HASH_INCREMENTO) values (4, 31, 'DELIVERY', 1, 2, 2, 99, 'PRATO DA CASA', "
             "1, 20, 20, 'N', -1)"});
    AbreMovimento();
    Inicia();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Comanda 31: o item 2 (código 99) não pode ser vendido: produto não "
                                         "cadastrado.\nNada foi impresso; o documento continua pendente na retaguarda.");
        TFConfMesa f;
        Busca(f, "4", "31");
        EXPECT_EQ(Coluna(f, TFConfMesa::cProduto), QStringList({"CAFE", "PRATO DA CASA"}));
        f.Button2Click();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "0");
    EXPECT_EQ(Valor("select STATUS from COMANDA_CABECALHO where ID = 31"), "ABERTA");

    {
        TFConfMesa f;
        Busca(f, "1", "30");
        EXPECT_EQ(Coluna(f, TFConfMesa::cProduto), QStringList({"ARROZ 5KG", "ARROZ"}));
        f.Button2Click();
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Linhas("select ID_ECF_PRODUTO, GTIN, VALOR_TOTAL from ECF_VENDA_DETALHE order by ITEM"),
              (QStringList{"20|7891000100103|20", "1|1|4.5"}));
    PagaEmDinheiro("24,50");
    ASSERT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select STATUS from COMANDA_CABECALHO where ID = 30"), "FECHADA");
}

TEST_P(ConfMesa, CancelaItemComLoginDoGerente)
{
    Contas();
    Inicia();
    TFConfMesa f;
    Busca(f, "2", "15");
    f.Grid->setCurrentIndex(f.cdsComanda_Detalhe->index(0, 0));
    {
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor")
            .Mensagem(Dialogs::mrOk, "Login ou Senha Incorretos");
        f.Button3Click();
        dialogos.Form(Login(false), "TFLoginGerenteSupervisor");
        f.Button3Click();
        dialogos.Form(Login(true), "TFLoginGerenteSupervisor").Mensagem(Dialogs::mrNo, "CONFIRMA O CANCELAMENTO DESTE ITEM?");
        f.Button3Click();
    }
    EXPECT_EQ(Valor("select CANCELADO from COMANDA_DETALHE where ID = 1"), "N");
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(Login(true), "TFLoginGerenteSupervisor").Mensagem(Dialogs::mrYes, "CONFIRMA O CANCELAMENTO DESTE ITEM?");
        f.Button3Click();
    }
    // The ordering program's update of the row brought no -1: its mark counts it.
    EXPECT_EQ(Linhas("select ID, CANCELADO, HASH_INCREMENTO from COMANDA_DETALHE order by ID"),
              QStringList({"1|S|0", "2|S|0", "3|N|0"}));
    EXPECT_EQ(f.cdsComanda_Detalhe->item(0, TFConfMesa::cProduto)->foreground().color(), QColor(Qt::red));
    Pedidos({"update COMANDA_DETALHE set QTDE = 3 where ID = 1"});
    EXPECT_EQ(Valor("select HASH_INCREMENTO from COMANDA_DETALHE where ID = 1"), "1");
}

TEST_P(ConfMesa, DescontoEAcrescimoDoCaixa)
{
    Contas();
    Inicia();
    TFConfMesa f;
    Busca(f, "2", "15");
    ASSERT_EQ(f.evalor->text(), "100,00");
    gDesabilitaLoginGS = "SIM";
    struct Caso {
        int Operacao;
        const char* Valor;
        const char* Mensagem;  // refusal, or nullptr
        const char* Desconto;  // gDesconto afterwards
        const char* Acrescimo;
    };
    const Caso casos[] = {
        {1, "100", "Desconto não pode ser superior a 100%.", "0", "0"},
        {1, "99", nullptr, "99", "0"},
        {0, "100", "Desconto não pode ser superior ou igual ao valor da venda.", "99", "0"},
        {0, "0", "Valor zerado ou negativo. Operação não realizada.", "99", "0"},
        {1, "33,333", nullptr, "132.33", "0"},
        {3, "100", "Acréscimo não pode ser superior a 100%!", "132.33", "0"},
        {2, "100", "Valor do acréscimo não pode ser igual ou superior ao valor da venda!", "132.33", "0"},
        {2, "2,5", nullptr, "132.33", "2.5"},
    };
    gDesconto = gAcrescimo = Currency();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Valor) + " op " + std::to_string(c.Operacao));
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&c](QDialog& D) {
                auto& d = dynamic_cast<TFDescontoAcrescimo&>(D);
                d.ComboOperacao->setCurrentIndex(c.Operacao);
                d.EditEntrada->setText(c.Valor);
                d.Confirma();
                return d.result();
            },
            "TFDescontoAcrescimo");
        if (c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        f.Button5Click();
        EXPECT_EQ(gDesconto.ToString(), c.Desconto);
        EXPECT_EQ(gAcrescimo.ToString(), c.Acrescimo);
    }
    // Stored on the account, and read back into the boxes by the search.
    EXPECT_EQ(Linhas("select VL_DESCONTO, VL_ACRESCIMO, HASH_INCREMENTO from COMANDA_CABECALHO where TIPO_COMANDA = "
                     "'BALCAO'"),
              QStringList({"132.33|2.5|0"}));
    EXPECT_EQ(f.eDesconto->text(), "142,33");

    // With the login on: a refused login changes nothing, but the amounts are stored again.
    gDesabilitaLoginGS = "NAO";
    TDialogosRoteiro dialogos;
    dialogos.Form(Login(false), "TFLoginGerenteSupervisor").Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
    f.Button5Click();
    EXPECT_EQ(gDesconto.ToString(), "132.33");
}

TEST_P(ConfMesa, EscVoltaAoCaixa)
{
    TFCaixa& caixa = Inicia();
    gMensagemStatus = "CAIXA ABERTO";
    caixa.labelMensagens->setText("OUTRA");
    caixa.Timer3->stop();
    TFConfMesa f;
    EXPECT_TRUE(caixa.Timer3->isActive());
    caixa.Timer3->stop();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Edit1, &esc);
    EXPECT_EQ(caixa.labelMensagens->text(), "CAIXA ABERTO");
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(caixa.Timer3->isActive());
}

// F9 on a coupon that carries an account: the account is recorded as cancelled (S2),
// closed with its amounts zeroed, emptied of items and payments, and let go.
TEST_P(ConfMesa, CancelarOCupomLiberaAConta)
{
    Contas();
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    {
        TFConfMesa f;
        Busca(f, "2", "15");
        f.Button2Click();
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    gDesabilitaLoginGS = "SIM";
    const QString coo = ECF().NumCupom();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        caixa.CancelaCupom();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Linhas("select STATUS, CUPOM, CONFERIDO, TOTAL, DESCONTO, COUVERT, VL_DESCONTO, COO_CUPOM, NUM_FAB_C, CR, "
                     "NECF, HASH_INCREMENTO from COMANDA_CABECALHO where TIPO_COMANDA = 'BALCAO'"),
              QStringList({"FECHADA|N|N|0|0|0|0|" + QString::number(coo.toInt()) + "|BE0123|0|0|0"}));
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE where TIPO_COMANDA = 'BALCAO'"), "0");
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE where TIPO_COMANDA = 'MESA'"), "1");
    EXPECT_EQ(Valor("select count(*) from COMANDA_TIPO_PAGAMENTO"), "0");
    EXPECT_EQ(Linhas("select MESA, COO, NUM_FAB from S2"), QStringList({"15|" + coo + "|BE0123"}));
    EXPECT_EQ(caixa.ID_COMANDA, "");
    EXPECT_EQ(caixa.TIPOCOMANDA, "");
    EXPECT_EQ(caixa.IDEMPRESACOM, "");
    EXPECT_EQ(caixa.FECHAAUTO, "NAO");
}

// F2 hands the account to a sale already open (an item typed before it): the account is
// noted as the sale's load, after that item, and a second account is refused for that
// sale. Paid, the sale ends the account in the transaction that stores it: "FECHADA" with
// the coupon's COO and the printer's serial, its S2 row, its items and payments gone
// (another kind's account of the same number untouched); the tab check finds it no more.
TEST_P(ConfMesa, ContaDaConferenciaFechaComOCupomPago)
{
    Contas();
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    Digita("3", true);
    ASSERT_EQ(gEstadoTerminal, 1);
    {
        TFConfMesa f;
        Busca(f, "2", "15");
        f.Button2Click();
    }
    ASSERT_EQ(gListaVendaDetalhe.size(), 3);
    const std::optional<CargaDaVenda::TCarga> nota = CargaDaVenda::Le();
    ASSERT_TRUE(nota.has_value());
    EXPECT_EQ(nota->IdVenda, gVendaCabecalho.Id);
    EXPECT_EQ(nota->IdComanda, 15);
    EXPECT_EQ(nota->TipoComanda, "BALCAO");
    EXPECT_EQ(nota->Primeiro, 1);
    EXPECT_FALSE(nota->Pagamentos);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "A venda em andamento já traz uma comanda ou pré-venda: encerre-a antes de "
                                         "emitir a comanda 15.");
        TFConfMesa f;
        Busca(f, "1", "15");
        f.Button2Click();
    }
    EXPECT_EQ(gListaVendaDetalhe.size(), 3);
    EXPECT_EQ(caixa.TIPOCOMANDA, "BALCAO");

    PagaEmDinheiro("100,00");
    ASSERT_EQ(gEstadoTerminal, 0);
    const QString coo = Valor("select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'");
    ASSERT_FALSE(coo.isEmpty());
    EXPECT_EQ(ContaBalcao(), "FECHADA|N|50|" + coo + "|BE0123|0|0");
    EXPECT_EQ(Linhas("select MESA, SITU, COO, NUM_FAB from S2"),
              QStringList{"15|F|" + coo.rightJustified(6, '0') + "|BE0123"});
    EXPECT_EQ(Valor("select count(*) from COMANDA_DETALHE where TIPO_COMANDA = 'MESA'"), "1");
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "CargaDaVenda.ini"));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Itens Não Encontrado.");
    TFConfMesa f;
    Busca(f, "2", "15");
    EXPECT_EQ(f.cdsComanda_Detalhe->rowCount(), 0);
}

// The coupon of an account handed over by the tab check ended otherwise than paid:
// cancelled by the payment screen (the printer failed), the account is released as F9
// releases it; at the next start, the note of a sale a stop left over ends its account as
// that sale ended (cancelled with the account's items on it: released; paid with
// problems: closed with its coupon), while a sale the start cancelled before any of the
// account's items was sold leaves the account as it was.
TEST_P(ConfMesa, ContaEncerradaComoACargaTerminou)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gDesabilitaLoginGS = "SIM";
    struct Caso {
        const char* Nome;
        std::function<void()> Termina;
        std::function<QString()> Esperado;  // ContaBalcao()
        bool S2;
    };
    const QString fechada = "FECHADA|N|0|%1|BE0123|0|0";
    const Caso casos[] = {
        {"cancelado pela tela de pagamento",
         [] {
             UECF::EcfCancelaCupom();
             gVendaCabecalho.StatusVenda = "C";
             FCaixa->ConcluiEncerramentoVenda();
         },
         [&] { return fechada.arg(ECF().NumCupom().toInt()); }, true},
        {"F9 parado antes de liberar a conta",
         [&caixa] {
             UECF::EcfCancelaCupom();
             TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
             // The stop: nothing of the screen's memory is left; the next start.
             caixa.FCarga.reset();
             caixa.ID_COMANDA.clear();
             gEstadoTerminal = 0;
             caixa.AcertaCargaDaVenda();
         },
         [&] { return fechada.arg(ECF().NumCupom().toInt()); }, true},
        {"pago com problemas, parado antes de fechar a conta",
         [&caixa, this] {
             Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'P' where ID = ?", {gVendaCabecalho.Id});
             caixa.FCarga.reset();
             gEstadoTerminal = 0;
             caixa.AcertaCargaDaVenda();
         },
         [this] { return "FECHADA|N|50|" + Valor("select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'P'") + "|BE0123|0|0"; },
         true},
        {"cancelado na partida antes dos itens da conta",
         [&caixa, this] {
             Executa("delete from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ?", {gVendaCabecalho.Id});
             Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where ID = ?", {gVendaCabecalho.Id});
             caixa.FCarga.reset();
             gEstadoTerminal = 0;
             caixa.AcertaCargaDaVenda();
         },
         [] { return QString("ABERTA|N|50|<null>|<null>|2|1"); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from S2");
        Executa("delete from COMANDA_CABECALHO");
        Executa("delete from COMANDA_DETALHE");
        Executa("delete from COMANDA_TIPO_PAGAMENTO");
        Contas();
        if (ECF().Estado() != estLivre)
            ECF().CancelaCupom();
        {
            TFConfMesa f;
            Busca(f, "2", "15");
            f.Button2Click();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        ASSERT_TRUE(QFile::exists(PastaPrograma() + "CargaDaVenda.ini"));
        c.Termina();
        EXPECT_EQ(ContaBalcao(), c.Esperado());
        EXPECT_EQ(Valor("select count(*) from S2"), c.S2 ? "1" : "0");
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "CargaDaVenda.ini"));
        caixa.ID_COMANDA.clear();
        caixa.TIPOCOMANDA.clear();
        caixa.IDEMPRESACOM.clear();
        gEstadoTerminal = 0;
    }
}

PDV_TESTE_NOS_BANCOS(ConfMesa);

}  // namespace
