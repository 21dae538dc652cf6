#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "Formatacao.h"
#include "RelogioTeste.h"
#include "UECF.h"

#include <QLabel>

namespace {

class CaixaVenda : public TesteCaixa {};

// Start-up: the tax-rate table rebuilt from the printer (index n+1 skipped), the state
// and status the checks leave.
TEST_P(CaixaVenda, InicioSemMovimentoEComRelogioDiferente)
{
    {
        TDialogosRoteiro dialogos;
        TFCaixa& caixa = Inicia();
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_EQ(caixa.labelMensagens->text(), "CAIXA FECHADO");
        EXPECT_EQ(dialogos.Mostrados().size(), 0);
    }
    EXPECT_EQ(Linhas("select ID, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST from ECF_ALIQUOTAS where ID >= 7 order by ID"),
              QStringList({"7|07T1800|18|T", "9|NN|NN|N", "10|II|II|I", "11|FF|FF|F"}));
    EXPECT_EQ(Valor("select count(*) from ECF_ALIQUOTAS where ID <= 8"), "7");

    AbreMovimento();
    Virtual.DiasAdiante = 1;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk,
                      "Data do ECF diferente da data do computador - aplicação aberta apenas para consulta.")
        .Mensagem(Dialogs::mrOk, "Data e Hora Impressora Fiscal: 16/03/2024 10:00:00");
    TFCaixa& caixa = Inicia();
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(caixa.labelMensagens->text(),
              "Data do ECF diferente da data do computador. Terminal em Estado Somente Consulta");
    EXPECT_EQ(gMensagemStatus, caixa.labelMensagens->text());
    ASSERT_EQ(dialogos.Mostrados().size(), 2);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
    EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "");
}

TEST_P(CaixaVenda, RamoAcimaDeQuatroEhVarejoComAtalho)
{
    Executa("update ECF_CONFIGURACAO set RAMO_EMPRESA = 7");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    EXPECT_EQ(gRamoEmpresa, 1);
    EXPECT_EQ(caixa.Image1->property("arquivo").toString(), "imgBotoes\\ATALHOEXTA.png");
    EXPECT_FALSE(caixa.Image1->isHidden());
    EXPECT_EQ(gIdMovimento, gMovimento.Id);
    EXPECT_EQ(gIdOperador, 1);
}

TEST_P(CaixaVenda, VendeComQuantidade)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    const int movimento = AbreMovimento();
    TFCaixa& caixa = Inicia();
    ASSERT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(caixa.labelMensagens->text(), "CAIXA ABERTO");
    Digita("2*");
    EXPECT_EQ(caixa.editQuantidade->text(), "2");
    EXPECT_EQ(caixa.editCodigo->text(), "");
    Digita("7891000100103", true);

    EXPECT_EQ(gEstadoTerminal, 1);
    ASSERT_EQ(Cupom()->Itens()->Count(), 1);
    EXPECT_EQ(Cupom()->Itens()->Objects(0)->Qtd, 2);
    EXPECT_EQ(Cupom()->Itens()->Objects(0)->ValorUnit, 4.5);
    EXPECT_EQ(Valor("select STATUS_VENDA, COO, CCF, ID_ECF_MOVIMENTO from ECF_VENDA_CABECALHO"),
              QString("A|1234|567|%1").arg(movimento));
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "1");
    EXPECT_EQ(Fita(2), QStringList({"001  7891000100103  ARROZ TIPO 1 5KG",
                                    "   2,000  UN x          4,50    18          9,00"}));
    EXPECT_EQ(Fita(8).value(0), QString(48, u'-'));
    EXPECT_EQ(caixa.labelMensagens->text(), "Venda em andamento...");
    EXPECT_EQ(caixa.editQuantidade->text(), "1");
    EXPECT_EQ(caixa.labelTotalGeral->text().trimmed(), "9,00");
    EXPECT_EQ(gValorVenda, Currency::FromInt(9));
    EXPECT_EQ(caixa.edtCOO->text(), "CUPOM nº 1234");
    caixa.grab().save(TesteAmbiente::PastaArtefatos() + "/caixa.png");
}

// The stock rule decides the unit price's decimals and whether anything is sold.
TEST_P(CaixaVenda, EstoqueEPrecoComTresCasas)
{
    struct Caso {
        const char* Nome;
        const char* Permite;
        double Estoque;
        const char* Quantidade;
        const char* Unitario;  // empty: nothing sold
        const char* Total;
        bool Mensagem;  // "Código não encontrado ou Estoque Baixo."
    };
    const Caso casos[] = {
        {"sem controle", "SIM", 0, "3", "1,999", "5,99", false},
        {"com estoque", "NAO", 10, "3", "2,00", "6,00", false},
        {"estoque insuficiente", "NAO", 2, "3", "", "", true},
        {"ultimas unidades", "NAO", 2, "2", "2,00", "4,00", true},
    };
    AbreMovimento();
    int id = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString gtin = QString::number(7890000000100LL + id);
        Produto(++id, gtin, "BISCOITO", "1.999", c.Estoque);
        TFCaixa& caixa = Inicia();
        gConfiguracao.VENDA_ESTOQUE_ZERADO = c.Permite;
        TDialogosRoteiro dialogos;
        if (c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, "Código não encontrado ou Estoque Baixo.");
        const int antes = gListaVendaDetalhe.size();
        Digita(QString(c.Quantidade) + "*" + gtin, true);
        if (*c.Unitario == 0) {
            EXPECT_EQ(gListaVendaDetalhe.size(), antes);
            continue;
        }
        ASSERT_EQ(gListaVendaDetalhe.size(), antes + 1);
        EXPECT_EQ(gVendaDetalhe.ValorUnitario, Currency::FromString(QString(c.Unitario).replace(',', '.')));
        EXPECT_EQ(FormatCurr("0.00", gVendaDetalhe.ValorTotal), c.Total);
        EXPECT_TRUE(Fita(1).value(0).endsWith(QString(c.Total))) << Fita(1).value(0).toStdString();
    }
}

// A typed item's total is the one the printer charges, whether it cuts or rounds: the
// sale's item, its sums and the printer's coupon agree, so the coupon can be paid.
TEST_P(CaixaVenda, TotalDoItemPelaRegraDaImpressora)
{
    AbreMovimento();
    Produto(1, "7890000000110", "BISCOITO", "1.999");
    for (const auto& [arredonda, total] : {std::pair{false, "5,99"}, std::pair{true, "6,00"}}) {
        SCOPED_TRACE(arredonda);
        TFCaixa& caixa = Inicia();
        ECF().SetArredondaItemMFD(arredonda);
        Digita("3*7890000000110", true);
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(FormatCurr("0.00", gVendaDetalhe.ValorTotal), total);
        EXPECT_EQ(FormatCurr("0.00", Currency::FromDouble(Cupom()->Itens()->Objects(0)->TotalLiquido())), total);
        EXPECT_EQ(caixa.labelTotalGeral->text().trimmed(), total);
        EXPECT_EQ(UECF::SubtotalDivergente(gValorVenda), QString());
        ECF().CancelaCupom();
        ECF().SetArredondaItemMFD(false);
        Executa("delete from ECF_VENDA_DETALHE");
        Executa("delete from ECF_VENDA_CABECALHO");
    }
}

// The item's total is the printer's: 0,5 kg at 1,99 is 0,995, cut to 0,99 by a printer
// that cuts and rounded to 1,00 by one that rounds item totals (the configuration's
// ARREDONDAQTDE, applied whenever the printer is configured).
TEST_P(CaixaVenda, TotalDoItemComoODaImpressora)
{
    Produto(1, "7891000100103", "FEIJAO A GRANEL", "1.99", 100, 1);
    AbreMovimento();
    for (const auto& [arredonda, total] : {std::pair{"NAO", "0,99"}, std::pair{"SIM", "1,00"}}) {
        SCOPED_TRACE(arredonda);
        Executa("update ECF_CONFIGURACAO set ARREDONDAQTDE = ?", {arredonda});
        Inicia();
        EXPECT_EQ(ECF().ArredondaItemMFD(), QLatin1String(arredonda) == "SIM");
        Digita("0,5*7891000100103", true);
        EXPECT_EQ(FormatCurr("0.00", gVendaDetalhe.ValorTotal), total);
        ASSERT_GE(Cupom()->Itens()->Count(), 1);
        EXPECT_EQ(FormatFloat("0.00", Cupom()->Itens()->Objects(Cupom()->Itens()->Count() - 1)->TotalLiquido()), total);
    }
}

TEST_P(CaixaVenda, QuantidadeDigitada)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Quantidade inválida.");
        caixa.editQuantidade->setText("5");
        Digita("0*");
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Erro");
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icErro);
        EXPECT_EQ(caixa.editQuantidade->text(), "1");
        EXPECT_EQ(caixa.editCodigo->text(), "");
    }
    Digita("9999*");
    EXPECT_EQ(caixa.editQuantidade->text(), "9999");
    // The quantity field's own check, the same bounds.
    caixa.editQuantidadeExit();
    EXPECT_EQ(caixa.editQuantidade->text(), "9999");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Quantidade inválida.");
    caixa.editQuantidade->setText("10000");
    caixa.editQuantidadeExit();
    EXPECT_EQ(caixa.editQuantidade->text(), "1");
}

// Codes that are not a plain GTIN: a scale label, a 15-digit code.
TEST_P(CaixaVenda, EtiquetaDeBalancaECodigoLongo)
{
    Produto(1, "123456", "QUEIJO PRATO", "30", 100, 1);
    Produto(2, "17891000100100", "CAIXA DE LEITE", "50");
    AbreMovimento();
    Inicia();
    Digita("2123456012507", true);
    ASSERT_EQ(gListaVendaDetalhe.size(), 1);
    EXPECT_EQ(gVendaDetalhe.IdProduto, 1);
    EXPECT_DOUBLE_EQ(gVendaDetalhe.Quantidade, 1.25);
    EXPECT_EQ(FormatCurr("0.00", gVendaDetalhe.ValorTotal), "37,50");
    Digita("178910001001009", true);
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gVendaDetalhe.IdProduto, 2);
}

// A price-bearing label is charged what it says: 10,00 at 3,33 a kilo is 3,003 kg, whose
// 9,99999 the printer cuts to 9,99, and the item carries a surcharge of 0,01; 10,01 at
// 30,00 is 0,334 kg, 10,02 on the printer, less a discount of 0,01. Item, sale and
// printer say the label's total.
TEST_P(CaixaVenda, EtiquetaComPrecoCobraOTotalDaEtiqueta)
{
    Produto(1, "123456", "QUEIJO PRATO", "3.33", 100, 1);
    Produto(2, "654321", "SALAME", "30", 100, 1);
    Executa("update ECF_CONFIGURACAO set CONFIGURACAO_BALANCA = '0|2|0|0|0|8|4800|COM1|2000|2CCCCCCTTTTTD|'");
    AbreMovimento();
    Inicia();
    Digita("2123456010008", true);
    Digita("2654321010019", true);
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(Linhas("select QUANTIDADE, VALOR_UNITARIO, DESCONTO, ACRESCIMO, VALOR_TOTAL from ECF_VENDA_DETALHE order by ID"),
              QStringList({"3.003|3.33|0|0.01|10", "0.334|30|0.01|0|10.01"}));
    ASSERT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_DOUBLE_EQ(Cupom()->Itens()->Objects(0)->TotalLiquido(), 10.00);
    EXPECT_DOUBLE_EQ(Cupom()->Itens()->Objects(1)->TotalLiquido(), 10.01);
    EXPECT_DOUBLE_EQ(ECF().Subtotal(), 20.01);
    EXPECT_EQ(gVendaCabecalho.ValorFinal.ToString(), "20.01");
}

TEST_P(CaixaVenda, PesoDaBalanca)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    caixa.editQuantidade->setText("3");
    caixa.ZIVoBAL1LePeso(QByteArray(), 0.010);
    EXPECT_EQ(caixa.editCodigo->text(), "0,010*");
    EXPECT_EQ(caixa.editQuantidade->text(), "3");
    EXPECT_EQ(caixa.labelMensagens->text(), "Coloque o produto sobre a Balança!");
    caixa.ZIVoBAL1LePeso(QByteArray(), 1.5);
    EXPECT_EQ(caixa.editQuantidade->text(), "1,500");
    EXPECT_EQ(caixa.labelMensagens->text(), "Leitura da Balança OK !");
}

// A restart with an open sale: re-sold in a new coupon when the printer lost it, only
// shown again when the coupon is still open.
TEST_P(CaixaVenda, RetomaVendaInterrompida)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    AbreMovimento();
    Inicia();
    Digita("2*7891000100103", true);
    Digita("7891000100104", true);
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);

    // The coupon still open: nothing printed, the totals come back.
    TFCaixa& caixa = Inicia();
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(caixa.labelTotalGeral->text().trimmed(), "16,00");
    EXPECT_EQ(caixa.labelMensagens->text(), "Venda recuperada em andamento..");

    // The printer lost the coupon: a new one with the stored items.
    ECF().CancelaCupom();
    const int cooNovo = ECF().NumCupom().toInt() + 1;
    TFCaixa& outra = Inicia();
    EXPECT_EQ(gEstadoTerminal, 1);
    ASSERT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(Cupom()->Itens()->Objects(0)->Qtd, 2);
    EXPECT_EQ(ECF().NumCupom().toInt(), cooNovo);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "2");
    EXPECT_EQ(Valor("select COO from ECF_VENDA_CABECALHO"), QString::number(cooNovo));
    EXPECT_EQ(Linhas("select distinct COO from ECF_VENDA_DETALHE"), QStringList{QString::number(cooNovo)});
    EXPECT_EQ(outra.labelTotalGeral->text().trimmed(), "16,00");
    Digita("7891000100104", true);
    EXPECT_EQ(Cupom()->Itens()->Count(), 3);
    EXPECT_EQ(gVendaDetalhe.Item, 3);
}

// A restart after the printer closed the sale's coupon and before the sale was stored,
// on a printer that does not count cancelled coupons: the close noted before the command
// finds the coupon closed, which is not sold again on a new one (the printer keeps no
// payments and none were noted: the cashier enters them with F7).
TEST_P(CaixaVenda, CupomFechadoAntesDeGravarNaoSeVendeDeNovo)
{
    Virtual.SemContadorCFC = true;
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    AbreMovimento();
    Inicia();
    Digita("7891000100103", true);
    ASSERT_GT(gVendaCabecalho.Id, 0);
    const int coo = ECF().NumCupom().toInt();
    ECF().SubtotalizaCupom();
    ECF().EfetuaPagamento(ECF().AchaFPGDescricao("DINHEIRO", false, true, false)->Indice(), 4.5);
    UECF::EcfFechaCupom(QString());
    ASSERT_EQ(ECF().Estado(), estLivre);

    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, TFCaixa::MensagemCupomFechadoSemPagamentos(coo));
        Inicia();
    }
    EXPECT_EQ(ECF().NumCupom().toInt(), coo) << "o cupom fechado foi vendido de novo";
    EXPECT_EQ(Valor("select COO from ECF_VENDA_CABECALHO"), QString::number(coo));
}

TEST_P(CaixaVenda, EntradaEmLote)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    Produto(3, "7891000100105", "BRINDE", "0");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    TTabelaMemoria* t = FDataModule->temporaria;
    const auto linha = [t](const QString& Cod, const QString& Cancelado) {
        t->Posiciona(t->RecordCount());
        t->Insere();
        t->SetValor("cod", Cod);
        t->SetValor("qtde", "1");
        t->SetValor("cancelado", Cancelado);
    };
    // A row that cannot be sold refuses the whole batch before anything is printed.
    const auto recusa = [&](const QString& Mensagem) {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, Mensagem + ".\nNada foi impresso; o documento continua pendente na retaguarda.");
        EXPECT_THROW(caixa.btInserirItensClick(), EAbort);
        EXPECT_EQ(t->RecordCount(), 0);
    };
    linha("7891000100103", "N");
    linha("7899999999999", "S");
    linha("7891000100104", "N");
    recusa("Lote de itens: o item 2 (código 7899999999999) não pode ser vendido: produto não cadastrado");
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);

    // A cancelled row cancels its own item.
    linha("7891000100103", "N");
    linha("7891000100103", "S");
    linha("7891000100104", "N");
    caixa.btInserirItensClick();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(Linhas("select ID_ECF_PRODUTO, CANCELADO from ECF_VENDA_DETALHE order by ID"),
              QStringList({"1|N", "1|S", "2|N"}));
    EXPECT_EQ(Cupom()->Itens()->Objects(1)->Qtd, 0);
    EXPECT_EQ(gValorVenda, Currency::FromDouble(11.5));
    EXPECT_EQ(Fita(6).value(2), "ITEM CANCELADO");

    // In an open sale too: nothing of the batch is added.
    linha("7891000100104", "N");
    linha("7891000100105", "N");
    recusa("Lote de itens: o item 2 (código 7891000100105) não pode ser vendido: preço zerado ou negativo (0,00)");
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Cupom()->Itens()->Count(), 3);
    EXPECT_EQ(gValorVenda, Currency::FromDouble(11.5));
}

// Refusals keep the item numbering equal to the printer's: before the printer, at the
// printer, and a sale whose header cannot be stored leaves no coupon open.
TEST_P(CaixaVenda, RecusasMantemANumeracao)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    Produto(2, "7891000100110", "SEM ALIQUOTA", "3", 100, 2, "33");
    Produto(3, "7891000100111", "ALIQUOTA SO NA TABELA", "3", 100, 2, "25");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    Executa("insert into ECF_ALIQUOTAS (ID, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST) values (20, '08T2500', '25', 'T')");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Produto com ICMS Não Definido!")
            .Mensagem(Dialogs::mrOk,
                      "Favor Concertar essa Aliquota no Cadastro de Produtos ou Verifique na Impressora Fiscal: 33")
            .Mensagem(Dialogs::mrOk, "Falha ao Registrar Item!");
        Digita("7891000100110", true);
        EXPECT_EQ(gNumeroItem, 0);
        EXPECT_EQ(caixa.editTotalItem->text(), "0");
        caixa.editCodigo->clear();
        Digita("7891000100111", true);
        EXPECT_EQ(gNumeroItem, 0);
        EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "");
    }
    caixa.editCodigo->clear();
    Digita("7891000100103", true);
    EXPECT_EQ(gVendaDetalhe.Item, 1);
    EXPECT_EQ(Fita(2).value(0).left(5), "001  ");
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "1");
}

// The tax rate and the printer record are read once a sale: a rate missing from the
// table is looked up again at the next item, and a new serial reaches the next sale.
TEST_P(CaixaVenda, AliquotaEImpressoraLidasPorVenda)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    Executa("update ECF_ALIQUOTAS set ECF_ICMS_ST = 'XX' where ECF_ICMS_ST = '18'");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Produto com ICMS Não Definido!")
            .Mensagem(Dialogs::mrOk,
                      "Favor Concertar essa Aliquota no Cadastro de Produtos ou Verifique na Impressora Fiscal: 18");
        Digita("7891000100103", true);
        EXPECT_EQ(dialogos.Mostrados().size(), 2);
    }
    Executa("update ECF_ALIQUOTAS set ECF_ICMS_ST = '18' where ECF_ICMS_ST = 'XX'");
    const auto vende = [&] {
        caixa.editCodigo->clear();
        Digita("7891000100103", true);
    };
    vende();
    vende();
    Executa("update ECF_IMPRESSORA set SERIE = 'BE0999' where ID = 1");
    ECF().CancelaCupom();
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where STATUS_VENDA = 'A'");
    gEstadoTerminal = 0;
    caixa.TelaPadrao(2);
    vende();
    EXPECT_EQ(Linhas("select C.SERIE_ECF, D.SERIE_ECF, D.ITEM from ECF_VENDA_DETALHE D join ECF_VENDA_CABECALHO C "
                     "on C.ID = D.ID_ECF_VENDA_CABECALHO order by D.ID"),
              QStringList({"BE0123|BE0123|1", "BE0123|BE0123|2", "BE0999|BE0999|1"}));
}

TEST_P(CaixaVenda, CabecalhoNaoGravadoCancelaOCupom)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1 5KG", "4.5");
    AbreMovimento();
    Inicia();
    Executa("alter table ECF_VENDA_CABECALHO add constraint CK_TESTE_COO check (COO < 0)");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não foi possível gravar a venda. O cupom aberto foi cancelado.");
    Digita("7891000100103", true);
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Cupom()->Itens()->Count(), 0);
    EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Erro do Sistema");
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "0");
}

TEST_P(CaixaVenda, ExcecoesForaDoPagamento)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "tabela trancada");
    caixa.TrataExcecao(std::make_exception_ptr(EAbort("abortada")));
    caixa.TrataExcecao(std::make_exception_ptr(Exception("tabela trancada")));
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Erro do Sistema");
}

PDV_TESTE_NOS_BANCOS(CaixaVenda);

}  // namespace
