/*
 * Drives the corrections made on an open sale (cancelling an item, a discount or surcharge,
 * cancelling the coupon, ending the sale) by calling the till form's own methods. A test opens its
 * sale, queues in a TDialogosRoteiro the dialogs the action will raise, in the order they come up,
 * and only then makes the call. It then compares the database, the printer's coupon, the form's
 * widgets and the g* globals with what the correction should leave. That state is shared, so tests
 * that loop over cases empty it before each one, and the globals a test needs are set after the
 * till has started.
 */
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "Formatacao.h"
#include "UDescontoAcrescimo.h"
#include "UExcluiProdutoVenda.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

class CaixaCorrecoes : public TesteCaixa {
protected:
    // A sale open with the given products, one unit each.
    TFCaixa& VendaCom(const QStringList& Codigos)
    {
        // SemVendas deletes the movement along with the sales, so each sale opens one of its own
        // before the till starts.
        AbreMovimento();
        TFCaixa& caixa = Inicia();
        // With "SIM" the corrections ask for no manager login, so a script lists just the
        // correction's own dialogs. LoginDoGerente sets it to "NAO" to bring the login back.
        gDesabilitaLoginGS = "SIM";
        for (const QString& c : Codigos)
            Digita(c, true);
        return caixa;
    }
    // No sale, movement or open coupon: the next case starts as the first did.
    void SemVendas()
    {
        // Items go before their headers, and headers before the movement, so no row is left
        // pointing at one already deleted. The printer keeps its own state: a coupon still open
        // there has to be cancelled as well, or the next sale would meet it.
        Executa("delete from ECF_VENDA_DETALHE");
        Executa("delete from ECF_VENDA_CABECALHO");
        Executa("delete from ECF_MOVIMENTO");
        if (ECF().Estado() == estVenda)
            ECF().CancelaCupom();
    }
    // F10 with operation Operacao and value Valor.
    static std::function<int(QDialog&)> Desconto(int Operacao, const QString& Valor)
    {
        // The step runs later, when the dialog opens, so both arguments are captured by value.
        // Operations used here: 0 discount in value, 1 discount in percent, 2 surcharge in value,
        // 3 surcharge in percent, 6 final value.
        return [Operacao, Valor](QDialog& d) {
            auto& dialogo = dynamic_cast<TFDescontoAcrescimo&>(d);
            // The dialog opens on the final value, so a step that did not choose its operation
            // would set a total instead of a discount.
            EXPECT_EQ(dialogo.ComboOperacao->currentIndex(), 6);
            dialogo.ComboOperacao->setCurrentIndex(Operacao);
            dialogo.EditEntrada->setText(Valor);
            dialogo.Confirma();
            // Hands back the result Confirma left on the dialog, not a fixed Accepted.
            return dialogo.result();
        };
    }
};

TEST_P(CaixaCorrecoes, CancelaItem)
{
    // The sale is 4,50 + 7,00 + 4,50 = 16,00. Only product 2 carries tax, so the tax total shows
    // whether its item still counts.
    Produto(1, "7891000100103", "ARROZ", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    Executa("update PRODUTO set IMPOSTO = 2 where ID = 2");
    TFCaixa& caixa = VendaCom({"7891000100103", "7891000100104", "7891000100103"});
    gDesconto = Currency::FromInt(1);
    caixa.AtualizaTotais();
    ASSERT_EQ(gImposto, Currency::FromInt(2));
    // The "2" searched for below is both the item's number on the coupon and the product's ID.
    const auto escolhe = [](const QString& Texto) {
        return [Texto](QDialog& d) {
            auto& dialogo = dynamic_cast<TFExcluiProdutoVenda&>(d);
            dialogo.EditLocaliza->setText(Texto);
            dialogo.Localiza();
            return int(QDialog::Accepted);
        };
    };
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(escolhe("2"), "TFExcluiProdutoVenda");
        caixa.CancelaItem();
    }
    // The printer's list counts from 0, so this is item 2. A cancelled item stays on the coupon
    // with quantity 0, and the items after it keep their numbers.
    EXPECT_EQ(Cupom()->Itens()->Objects(1)->Qtd, 0);
    EXPECT_EQ(Linhas("select ITEM, CANCELADO, TOTALIZADOR_PARCIAL from ECF_VENDA_DETALHE where ID_ECF_PRODUTO = 2"),
              QStringList{"2|S|Can-T"});
    EXPECT_EQ(Fita(4), QStringList({QString(48, '*'), "002  7891000100104  FEIJAO", "ITEM CANCELADO", QString(48, '*')}));
    // Cancelling an item also drops the discount: the total is 16,00 - 7,00 = 9,00, not 8,00 with
    // the 1,00 still taken off. The tax of 2 goes with its item.
    EXPECT_EQ(gDesconto, Currency());
    EXPECT_EQ(gImposto, Currency());
    EXPECT_EQ(gVendaCabecalho.ValorFinal, Currency::FromInt(9));

    TDialogosRoteiro dialogos;
    // This script outlives the first call: the steps for the second one are added to it further
    // down.
    dialogos.Form(
        [](QDialog& d) {
            auto& dialogo = dynamic_cast<TFExcluiProdutoVenda&>(d);
            dialogo.EditLocaliza->setText("2");
            dialogo.Localiza();
            EXPECT_EQ(dialogo.Label2->text(), "0 produtos localizados.");
            return int(QDialog::Accepted);
        },
        "TFExcluiProdutoVenda")
        .Mensagem(Dialogs::mrOk, "Informe um número de item válido.");
    caixa.CancelaItem();
    // The picker finds no cancelled item; asked for it anyway, the sale refuses.
    gListaVendaDetalhe[1].Cancelado = "S";
    dialogos.Form(
        [](QDialog& d) {
            auto& dialogo = dynamic_cast<TFExcluiProdutoVenda&>(d);
            // Puts the item number straight into the grid, past the search. The row has to exist
            // first, because the table keeps a cell only inside its current size; it then owns the
            // cell.
            dialogo.GridPrincipal->setRowCount(1);
            dialogo.GridPrincipal->setItem(0, 0, new QTableWidgetItem("2"));
            return int(QDialog::Accepted);
        },
        "TFExcluiProdutoVenda")
        .Mensagem(Dialogs::mrOk, "O item solicitado já foi cancelado.");
    // Despite its name, this is the count of all items on the coupon; the refused request must
    // leave it unchanged.
    const int cancelados = Cupom()->Itens()->Count();
    caixa.CancelaItem();
    EXPECT_EQ(Cupom()->Itens()->Count(), cancelados);
}

TEST_P(CaixaCorrecoes, LoginDoGerente)
{
    Produto(1, "7891000100103", "ARROZ", "4.5");
    TFCaixa& caixa = VendaCom({"7891000100103"});
    gDesabilitaLoginGS = "NAO";
    // Without the right of its own, the till has to ask for a manager. Neither a login dismissed
    // nor one accepted but answered with "dados incorretos" cancels the item, and the right raised
    // during the login is taken back.
    DireitoF8 = "NAO";
    TDialogosRoteiro dialogos;
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor");
    dialogos.Form(
        [](QDialog& d) {
            DireitoF8 = "SIM";  // the manager's rights while the login lasts
            return int(QDialog::Accepted);
        },
        "TFLoginGerenteSupervisor");
    dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
    caixa.CancelaItem();
    caixa.CancelaItem();
    EXPECT_EQ(DireitoF8, "NAO");
    EXPECT_EQ(Cupom()->Itens()->Objects(0)->Qtd, 1);
}

TEST_P(CaixaCorrecoes, DescontoEAcrescimo)
{
    Produto(1, "7891000100103", "CESTA", "100");
    Produto(2, "7891000100104", "PAPEL", "10");
    // Passos run in order on the same sale, each a pair of operation and typed text. Desconto and
    // Acrescimo are what the header holds after the last step; a refused step leaves what the
    // earlier ones had set.
    struct Caso {
        const char* Nome;
        const char* Produto;
        QList<QPair<int, QString>> Passos;
        const char* Recusa;  // message of the last step; empty: accepted
        const char* Desconto;
        const char* Acrescimo;
        const char* Outro = nullptr;  // a second item's product
    };
    // A discount spread over the items leaves each of them a cent: on two items of 10,00
    // the largest is 19,98 (a final value of 0 is a sale whose items are to be cancelled).
    const char* umCentavo = "Desconto deixaria item da venda com menos de R$ 0,01: o desconto máximo é R$ 19,98.";
    // A new adjustment joins the one already there: surcharge 5 then discount 3 leaves a surcharge
    // of 2,00, and 9 + 9 on a sale of 10,00 is refused with the first 9,00 kept. A final value
    // replaces it: after a discount of 5, a final value of 100 on items of 100,00 leaves none. On
    // two items of 10,00, a final value of 0,01 means a discount of 19,99, one cent over the
    // limit, while 0,02 means 19,98 and passes.
    const Caso casos[] = {
        {"10 %", "7891000100103", {{1, "10"}}, "", "10,00", "0,00"},
        {"99 %", "7891000100103", {{1, "99"}}, "", "99,00", "0,00"},
        {"99,5 %", "7891000100103", {{1, "99,5"}}, "Desconto não pode ser superior a 100%.", "0,00", "0,00"},
        {"9 e 9 em 10", "7891000100104", {{0, "9"}, {0, "9"}},
         "Desconto não pode ser superior ou igual ao valor da venda.", "9,00", "0,00"},
        {"acrescimo e desconto", "7891000100103", {{2, "5"}, {0, "3"}}, "", "0,00", "2,00"},
        {"valor final igual", "7891000100103", {{0, "5"}, {6, "100"}}, "", "0,00", "0,00"},
        {"valor final menor", "7891000100103", {{6, "80"}}, "", "20,00", "0,00"},
        {"zero", "7891000100103", {{2, "0"}}, "Valor zerado ou negativo. Operação não realizada.", "0,00", "0,00"},
        {"19,99 em dois itens", "7891000100104", {{0, "19,99"}}, umCentavo, "0,00", "0,00", "7891000100104"},
        {"19,98 em dois itens", "7891000100104", {{0, "19,98"}}, "", "19,98", "0,00", "7891000100104"},
        {"valor final 0,01 de dois itens", "7891000100104", {{6, "0,01"}}, umCentavo, "0,00", "0,00", "7891000100104"},
        {"valor final 0,02 de dois itens", "7891000100104", {{6, "0,02"}}, "", "19,98", "0,00", "7891000100104"},
        {"valor final 0 de dois itens", "7891000100104", {{6, "0"}}, "", "20,00", "0,00", "7891000100104"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SemVendas();
        TFCaixa& caixa = VendaCom(c.Outro ? QStringList{c.Produto, c.Outro} : QStringList{c.Produto});
        TDialogosRoteiro dialogos;
        // The whole script is queued before the first call; the refusal, if there is one, belongs
        // to the last step.
        for (const auto& [operacao, valor] : c.Passos)
            dialogos.Form(Desconto(operacao, valor), "TFDescontoAcrescimo");
        if (*c.Recusa)
            dialogos.Mensagem(Dialogs::mrOk, c.Recusa);
        for (int i = 0; i < c.Passos.size(); ++i)
            caixa.DescontoOuAcrescimo();
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.Desconto), c.Desconto);
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.Acrescimo), c.Acrescimo);
    }
}

// The subtotal discount or surcharge of F10 is stored with the open sale and comes
// back when the sale is resumed after a stop, on the coupon still open and on a new one.
TEST_P(CaixaCorrecoes, DescontoOuAcrescimoVoltaNaRetomada)
{
    Produto(1, "7891000100103", "CESTA", "100");
    Produto(2, "7891000100104", "PAPEL", "10");
    struct Caso {
        const char* Nome;
        int Operacao;
        const char* Valor;
        bool CupomPerdido;
        const char* Desconto;  // stored in the header
        const char* Acrescimo;
        const char* Total;
        const char* Ajuste;  // of the total over the items'
    };
    // The items add up to 110,00. Ten percent is 11,00, giving 99,00 as a discount and 121,00 as a
    // surcharge; a final value of 115 is stored as a surcharge of 5.
    const Caso casos[] = {
        {"desconto em valor", 0, "5,5", false, "5.5", "0", "104,50", "-5,50"},
        {"desconto em percentual, cupom perdido", 1, "10", true, "11", "0", "99,00", "-11,00"},
        {"acréscimo em percentual", 3, "10", false, "0", "11", "121,00", "11,00"},
        {"valor final maior, cupom perdido", 6, "115", true, "0", "5", "115,00", "5,00"},
    };
    // An empty answer counts as zero, so a column left empty and one holding 0 compare alike.
    const auto moeda = [this](const char* Coluna) {
        const QString texto = Valor(QStringLiteral("select %1 from ECF_VENDA_CABECALHO").arg(QLatin1String(Coluna)));
        return texto.isEmpty() ? Currency() : Currency::FromString(texto);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SemVendas();
        TFCaixa& caixa = VendaCom({"7891000100103", "7891000100104"});
        {
            TDialogosRoteiro dialogos;
            dialogos.Form(Desconto(c.Operacao, c.Valor), "TFDescontoAcrescimo");
            caixa.DescontoOuAcrescimo();
        }
        EXPECT_EQ(moeda("DESCONTO"), Currency::FromString(c.Desconto));
        EXPECT_EQ(moeda("ACRESCIMO"), Currency::FromString(c.Acrescimo));
        // Cancels the coupon on the printer alone: the database still has the sale open, and the
        // restart has to carry it on to a new coupon.
        if (c.CupomPerdido)
            ECF().CancelaCupom();
        // Starting the till again stands for the stop; state 1 is a sale in progress.
        TFCaixa& retomada = Inicia();
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(retomada.labelTotalGeral->text().trimmed(), c.Total);
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.ValorFinal), c.Total);
        EXPECT_FALSE(retomada.LabelDescontoAcrescimo->isHidden());
        // The next item keeps it.
        Digita("7891000100104", true);
        // The adjustment is kept as an amount, not worked out again: with 10,00 more the items
        // make 120,00, and the 10 % discount stays at 11,00 instead of growing to 12,00.
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.ValorFinal - gVendaCabecalho.ValorVenda), c.Ajuste);
    }
}

TEST_P(CaixaCorrecoes, CancelaCupom)
{
    Produto(1, "7891000100103", "ARROZ", "4.5");
    TFCaixa& caixa = VendaCom({"7891000100103"});
    QStringList exportacoes;
    // Integration is on from the start, yet cancelling the sale still open must export nothing;
    // only the cancelling of a finished one does.
    gConfiguracao.UsaIntegracao = 1;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        caixa.CancelaCupom();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "C");
    EXPECT_TRUE(exportacoes.isEmpty());

    // A finished sale, cancelled afterwards as the previous coupon.
    Digita("7891000100103", true);
    // The sale is finished on the printer directly, without the payment screen, so its status and
    // the terminal's state are then set by hand to match. State 0 is what makes CancelaCupom offer
    // the previous coupon instead of the current one.
    ECF().SubtotalizaCupom();
    ECF().EfetuaPagamento("01", 4.5);
    ECF().FechaCupom();
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F' where STATUS_VENDA = 'A'");
    gEstadoTerminal = 0;
    TDialogosRoteiro dialogos;
    // One script for two calls: the first three steps belong to the cancelling that works, the
    // last two to the repeat, which is refused and exports nothing more.
    dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom anterior?")
        .Form(RegistraExportacao(exportacoes), "TFCargaPDV")
        .Mensagem(Dialogs::mrOk, "Cupom cancelado com sucesso.")
        .Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom anterior?")
        .Mensagem(Dialogs::mrOk, "O cupom referente à última venda já foi cancelado.");
    caixa.CancelaCupom();
    EXPECT_EQ(exportacoes, QStringList{"|2"});
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = (select max(ID) from ECF_VENDA_CABECALHO)"),
              "C");
    caixa.CancelaCupom();
    EXPECT_EQ(exportacoes.size(), 1);
}

TEST_P(CaixaCorrecoes, EncerramentoDaVenda)
{
    Produto(1, "7891000100103", "ARROZ", "4.5");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gDesabilitaLoginGS = "SIM";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
        caixa.IniciaEncerramentoVenda();
    }
    // Forces a sale in progress with an empty item list, then goes back to 0 so that the next
    // product opens a real sale.
    gEstadoTerminal = 1;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "A venda não contém itens.");
        caixa.IniciaEncerramentoVenda();
    }
    gEstadoTerminal = 0;
    Digita("7891000100103", true);
    {
        TDialogosRoteiro dialogos;
        // Backing out of the payment keeps the sale open: the block after this one still cancels
        // its item.
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEfetuaPagamento");
        caixa.IniciaEncerramentoVenda();
        EXPECT_EQ(caixa.edtCOO->text(), "");
    }
    {
        TDialogosRoteiro dialogos;
        dialogos
            .Form(
                [](QDialog& d) {
                    auto& e = dynamic_cast<TFExcluiProdutoVenda&>(d);
                    e.EditLocaliza->setText("1");
                    e.Localiza();
                    return int(QDialog::Accepted);
                },
                "TFExcluiProdutoVenda")
            .Mensagem(Dialogs::mrNo, "Todos os itens foram cancelados.\r\rDeseja cancelar o cupom?");
        // The sale's only item is now cancelled but still listed, so ending it offers to cancel
        // the coupon instead of saying that there are no items. Answered no, the sale stays in
        // progress.
        caixa.CancelaItem();
        caixa.IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Mostrados().last().Titulo, "Cancelar o cupom");
    }
    EXPECT_EQ(gEstadoTerminal, 1);

    // Filled in beforehand so that their clearing shows: left behind, they would pass to the next
    // sale.
    gObservacaoPreVenda = "MESA 3";
    gFormaPagamentoPreVenda = 2;
    caixa.ConcluiEncerramentoVenda();
    EXPECT_EQ(gVendaCabecalho.Id, 0);
    EXPECT_TRUE(gListaVendaDetalhe.isEmpty());
    EXPECT_EQ(gObservacaoPreVenda, "");
    EXPECT_EQ(gFormaPagamentoPreVenda, 0);
    EXPECT_EQ(caixa.Bobina->count(), 0);
}

// Each dialog as a person sees it.
TEST_P(CaixaCorrecoes, ImagensDosDialogos)
{
    TFDescontoAcrescimo desconto;
    EXPECT_EQ(desconto.ComboOperacao->currentText(), "Valor Final");
    desconto.grab().save(TesteAmbiente::PastaArtefatos() + "/descontoacrescimo.png");
    desconto.Confirma();
    EXPECT_EQ(desconto.result(), QDialog::Accepted);
    // Needs a second dialog, since the first already holds its Accepted result.
    TFDescontoAcrescimo outro;
    outro.reject();
    EXPECT_EQ(outro.result(), QDialog::Rejected);
    TFExcluiProdutoVenda exclui;
    exclui.grab().save(TesteAmbiente::PastaArtefatos() + "/excluiprodutovenda.png");
    struct Caso {
        int UltimaExclusao;
        const char* Texto;
        const char* Mensagem;
    };
    // With UltimaExclusao 0 the search takes digits only, and an empty text brings up the hint.
    // With 4 the same "1a" is searched for without a message, so the label is checked instead.
    for (const Caso& c : {Caso{0, "1a", "Para pesquisar GTIN, BALANCA, ITEM ou ID,\rdigite apenas números."},
                          Caso{0, "", "Digite o codigo de barras ou\rItem do Cupom ou\rCódigo da balança ou\rCódigo interno ou\rID do Produto."},
                          Caso{4, "1a", ""}}) {
        gConfiguracao.UltimaExclusao = c.UltimaExclusao;
        TDialogosRoteiro dialogos;
        if (*c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        exclui.EditLocaliza->setText(c.Texto);
        exclui.Localiza();
        if (!*c.Mensagem)
            EXPECT_EQ(exclui.Label2->text(), "0 produtos localizados.");
    }
}

PDV_TESTE_NOS_BANCOS(CaixaCorrecoes);

}  // namespace
