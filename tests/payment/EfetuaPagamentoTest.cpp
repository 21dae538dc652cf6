// The payment screen over the sale screen, the virtual printer and a fake payment
// manager (TEF_DIAL files): payment lines, change and card rules, finishing the sale.
#include "../sale/CaixaTeste.h"
#include "Ambiente.h"
#include "DialogosTeste.h"
#include "GerenciadorTEFFalso.h"
#include "GerenciadoresProprios.h"
#include "Processos.h"
#include "ClienteVO.h"
#include "ParcelamentoTeste.h"
#include "ConsultaBanco.h"
#include "UCheques.h"
#include "UConsVendedor.h"
#include "UEfetuaPagamento.h"
#include "UParcelamento.h"
#include "UFormCPF.h"

#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString MsgContinuar = QStringLiteral("Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?");

class EfetuaPagamento : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        QString cartao = "CARTAO";
        ECF().ProgramaFormaPagamento(cartao, true);
        const QString indice = ECF().AchaFPGDescricao("CARTAO", true, true, true)->Indice();
        Executa("update ECF_TIPO_PAGAMENTO set TEF = 'S', TEF_TIPO_GP = '1', CODIGO = ? where ID = 3", {indice});
        Executa("update ECF_CONFIGURACAO set QTDE_MAXIMA_CARTOES = 2, MENSAGEM_CUPOM = 'OBRIGADO PELA PREFERENCIA'");
        Executa("update ECF_EMPRESA set UF = 'RS'");
        ECF().OnDepoisEfetuaPagamento = [this](const QString& Codigo, double Valor, const QByteArray&, bool) {
            PagamentosECF << Codigo + " " + QString::number(Valor, 'f', 2);
        };
        ECF().OnAntesFechaCupom = [this](const QByteArray& Observacao, int) { Observacao_ = Observacao; };
        ECF().OnDepoisAbreCupomVinculado = [this](QObject*) { ++Vinculados; };
        Gerenciador = std::make_unique<TGerenciadorTEFFalso>("C:\\TEF_DIAL\\req\\intpos.001",
                                                             "C:\\TEF_DIAL\\resp\\intpos.sts",
                                                             "C:\\TEF_DIAL\\resp\\intpos.001");
    }
    void TearDown() override
    {
        Gerenciador.reset();
        gUFEmpresa.clear();
        gRamoEmpresa = 1;
        gCPFTroco.clear();
        if (FDataModule)  // none when the set-up failed before making it
            FDataModule->temppagamento->Esvazia();
        TesteCaixa::TearDown();
    }

    // A sale of one item at Preco, open on the sale screen.
    TFCaixa& Venda(const QString& Preco = "100")
    {
        Produto(1, "7891000100103", "ARROZ", Preco);
        AbreMovimento();
        TFCaixa& caixa = Inicia();
        Digita("7891000100103", true);
        EXPECT_EQ(gEstadoTerminal, 1);
        gVendaCabecalho.ValorVenda = Currency::FromString(Preco);
        return caixa;
    }
    // The screen shown and activated, as the sale screen's F7 shows it.
    static void Ativa(TFEfetuaPagamento& P)
    {
        P.FormShow();
        P.FormActivate();
    }
    // One payment line: type, amount, the amount check and "Sim".
    static void Paga(TFEfetuaPagamento& P, const QString& Tipo, const QString& Valor)
    {
        P.ComboTipoPagamento->setCurrentIndex(P.ComboTipoPagamento->findText(Tipo));
        P.EditValorPago->setText(Valor);
        P.EditValorPagoExit();
        P.botaoSimClick();
    }
    // An approved card of Centavos with its NSU.
    void Aprova(const QString& Centavos, const QString& NSU)
    {
        Gerenciador->Responde("CRT", TGerenciadorTEFFalso::acAprova,
                              {"003-000 = " + Centavos, "010-000 = REDECARD", "011-000 = 10", "012-000 = " + NSU,
                               "027-000 = FIN" + NSU, "028-000 = 1", "029-001 = COMPROVANTE " + NSU});
    }
    // The drawer banner after a finished sale: closed at once.
    static TDialogosRoteiro& Gaveta(TDialogosRoteiro& D)
    {
        return D.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
    }
    QStringList Pagamentos() { return Linhas("select VALOR, COO, ESTORNO, NSU from ECF_TOTAL_TIPO_PGTO order by ID"); }
    QString Cabecalho() { return Linhas("select STATUS_VENDA, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO").value(0); }

    std::unique_ptr<TGerenciadorTEFFalso> Gerenciador;
    QStringList PagamentosECF;
    QByteArray Observacao_;
    int Vinculados = 0;
};

TEST_P(EfetuaPagamento, DinheiroComTrocoFechaOCupom)
{
    TFCaixa& caixa = Venda();
    gConfiguracao.UsaIntegracao = 1;
    QStringList exportados;
    Currency troco;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& d) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(d);
                Ativa(p);
                EXPECT_EQ(p.EditValorPago->text(), "100,00");
                Paga(p, "DINHEIRO", "50,00");
                EXPECT_EQ(p.labelAindaFalta->text(), "50,00");
                EXPECT_EQ(p.EditValorPago->text(), "50,00");
                p.grab().save(TesteAmbiente::PastaArtefatos() + "/EfetuaPagamento.png");
                Paga(p, "DINHEIRO", "70,00");
                troco = p.TotalTroco;
                EXPECT_EQ(p.labelTroco->text(), "20,00");
                EXPECT_EQ(p.labelAindaFalta->text(), "0,00");
                return p.result();
            },
            "TFEfetuaPagamento");
        // The finished sale goes to the back office before the drawer banner.
        dialogos.Form(RegistraExportacao(exportados), "TFCargaPDV");
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
    }
    EXPECT_EQ(troco, Currency::FromInt(20));
    EXPECT_EQ(ECF().Estado(), estLivre);
    // The printer takes the payments in the order they were typed.
    EXPECT_EQ(PagamentosECF, QStringList({"01 50.00", "01 70.00"}));
    // The printer takes the observation's line breaks as LF; the first line is the digest of
    // the authenticated-files list the sale screen wrote at its creation.
    ASSERT_FALSE(gMD5Programa.isEmpty());
    EXPECT_EQ(Observacao_, "MD-5:" + gMD5Programa.toLatin1() + "\nOBRIGADO PELA PREFERENCIA\n / Caixa: CAIXA 001\n");
    EXPECT_EQ(Pagamentos(), QStringList({"50|1234|N|<null>", "70|1234|N|<null>"}));
    EXPECT_EQ(Cabecalho(), "F|120|20");
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(exportados, QStringList({"|1"}));
}

// The amount read as the operator types it: the decimal comma, a keypad's lone point, a
// point before the comma grouping thousands; what is no number counts as zero.
TEST_P(EfetuaPagamento, ValorLidoComoDigitado)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    const struct {
        const char *Digitado, *Linha;
    } casos[] = {{"15,50", "15,50"}, {"15.5", "15,50"}, {"1.5", "1,50"}, {",5", "0,50"}, {"12,345", "12,34"}};
    for (const auto& c : casos) {
        Paga(p, "DINHEIRO", c.Digitado);
        EXPECT_EQ(p.CDSValores->item(p.CDSValores->rowCount() - 1, 1)->text(), c.Linha) << c.Digitado;
    }
    EXPECT_EQ(p.labelTotalRecebido->text(), "45,34");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Valor não pode ser menor ou igual a zero.");
    p.EditValorPago->setText("1.00,5");
    p.EditValorPagoExit();
    EXPECT_EQ(p.CDSValores->rowCount(), 5);
}

TEST_P(EfetuaPagamento, AcrescimoEDescontoPorTaxa)
{
    const struct {
        double TaxaAcrescimo, TaxaDesconto;
        const char *Receber, *Acrescimo, *Desconto;
    } casos[] = {{10, 0, "110,00", "10,00", "0,00"}, {0, 2.5, "97,50", "0,00", "2,50"}, {3.333, 0, "103,33", "3,33", "0,00"}};
    Venda();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Receber);
        gVendaCabecalho.TaxaAcrescimo = c.TaxaAcrescimo;
        gVendaCabecalho.TaxaDesconto = c.TaxaDesconto;
        gVendaCabecalho.Acrescimo = gVendaCabecalho.Desconto = Currency();
        TFEfetuaPagamento p(FCaixa);
        Ativa(p);
        EXPECT_EQ(p.labelTotalReceber->text(), c.Receber);
        EXPECT_EQ(p.EditValorPago->text(), c.Receber);
        EXPECT_EQ(p.labelAcrescimo->text(), c.Acrescimo);
        EXPECT_EQ(p.labelDesconto->text(), c.Desconto);
        QString subtotal;
        p.ZIVoTEFDInfoECF(ineSubTotal, subtotal);
        EXPECT_EQ(subtotal, "100");
    }
    // The component's adjustment with the sale's discount added.
    gVendaCabecalho.TaxaAcrescimo = 0;
    gVendaCabecalho.TaxaDesconto = 5;
    double ajuste = 0;
    ECF().OnAntesSubtotalizaCupom = [&](double Valor, const QByteArray&) { ajuste = Valor; };
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    int retorno = -1;
    p.ZIVoTEFDComandaECFSubtotaliza(-1.5, retorno);
    EXPECT_EQ(retorno, 1);
    EXPECT_DOUBLE_EQ(ajuste, -6.5);
    QString estado;
    p.ZIVoTEFDInfoECF(ineEstadoECF, estado);
    EXPECT_EQ(estado, "P");
}

TEST_P(EfetuaPagamento, CartoesRecusadosSemRequisicao)
{
    const struct {
        const char* UF;
        int Maximo;
        const char* Valor;
        const char* Mensagem;
    } casos[] = {
        {"RS", 2, "100,01", "Compra não permite troco."},
        {"SC", 2, "110,01", "Troco não pode ser maior que R$ 10,00."},
        {"RS", 0, "100,00", "Já foi utilizada a quantidade máxima de cartões para efetuar pagamento."},
        {"RS", 1, "60,00", "Múltiplos Cartões. Transação suporta até 1 cartões.\r\n Informe o valor exato para fechar a venda."},
    };
    Venda();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        gUFEmpresa = c.UF;
        gConfiguracao.QuantidadeMaximaCartoes = c.Maximo;
        TFEfetuaPagamento p(FCaixa);
        Ativa(p);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        Paga(p, "CARTAO", c.Valor);
        EXPECT_EQ(p.CDSValores->rowCount(), 0);
        EXPECT_EQ(FDataModule->cdsTotalVEnda->RecordCount(), 0);
        EXPECT_EQ(p.QuantidadeCartoes, 0);
    }
    EXPECT_TRUE(Gerenciador->Recebidas().isEmpty());
    // Cash after an approved card may not leave change either.
}

TEST_P(EfetuaPagamento, TrocoDeCartaoEmSCPedeOCPF)
{
    Venda();
    gUFEmpresa = "SC";
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    Aprova("10500", "111");
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog&) {
            gCPFTroco = "52998224725";
            gEntidadeDoacaoNome = "LAR DOS IDOSOS";
            gEntidadeDoacaoCNPJ = "11222333000181";
            return int(QDialog::Accepted);
        },
        "TFormCPF");
    Gaveta(dialogos);
    Paga(p, "CARTAO", "105,00");
    EXPECT_TRUE(Observacao_.endsWith("RAZAO ENTIDADE: LAR DOS IDOSOS\n CNPJ: 11222333000181 VALOR DOADO: 5,00"))
        << Observacao_.toStdString();
    EXPECT_EQ(Cabecalho(), "F|105|5");
    // The drawer banner recorded the change given on the card with the sale's coupon.
    EXPECT_EQ(Linhas("select COO, VALOR_TROCO, CPF, CNPJ_DOACAO, TITULO from REGISTROH2"),
              QStringList({"1234|5|52998224725|11222333000181|0000000"}));
    // Nothing of this sale's change reaches the next one.
    EXPECT_TRUE(gValorTroco.isEmpty() && gCPFTroco.isEmpty() && gEntidadeDoacaoCNPJ.isEmpty());
    EXPECT_TRUE(Gerenciador->Cabecalhos().contains("CRT"));
    EXPECT_EQ(Gerenciador->Campo(Gerenciador->Cabecalhos().indexOf("CRT"), "003-000"), "10500");
}

// A payment type of the TicketCar manager takes the payment: its request carries the
// sale's item (code, product, description, quantity, unit price, the printer's totaliser
// position) and the coupon's COO, and the approved sale closes its coupon.
TEST_P(EfetuaPagamento, TicketCarRecebeOsDadosDaVenda)
{
    Executa("update ECF_TIPO_PAGAMENTO set TEF_TIPO_GP = '14' where ID = 3");
    const TExecutorProgramas anterior = InstalaExecutorProgramas([](const QString&, const QString&, bool) { return true; });
    TGerenciadorTicketCarFalso ticket;
    Venda("12.5");
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    ticket.Aprova({"514-000 = 1", "515-001 = \"TICKET CAR 12,50\""});
    // The printer's counters as the request is made.
    const int gnf = ECF().NumGNF().trimmed().toInt(), ccf = gVendaCabecalho.CCF;
    ASSERT_GT(ccf, 0);
    {
        TDialogosRoteiro dialogos;
        Gaveta(dialogos);
        Paga(p, "CARTAO", "12,50");
    }
    InstalaExecutorProgramas(anterior);
    ASSERT_EQ(ticket.RecebidasBrutas().size(), 1);
    QStringList linhas = QString::fromLatin1(ticket.RecebidasBrutas()[0]).split("\r\n", Qt::SkipEmptyParts);
    linhas.removeIf([](const QString& L) { return L.startsWith("501-000"); });  // the time of day
    const QString totalizador = Valor("select TOTALIZADOR_PARCIAL from PRODUTO where ID = 1").left(2);
    EXPECT_EQ(linhas, QStringList({"500-000 = CRT", "502-000 = 0", "503-000 = " + QString::number(gnf),
                                   "504-000 = 1234", "505-000 = 0", "506-000 = 7891000100103", "507-000 = 100",
                                   "508-000 = 0", "509-000 = 1", "509-001 = ARROZ", "510-000 = 1250", "518-000 = 0",
                                   "519-000 = 12500", "520-000 = 0", "521-000 = " + QString::number(ccf),
                                   "522-000 = " + QString::number(totalizador.toInt()), "999-999 = 0"}));
    EXPECT_EQ(Cabecalho(), "F|12.5|0");
    EXPECT_EQ(ECF().Estado(), estLivre);
}

TEST_P(EfetuaPagamento, DoisCartoesRegistradosEConfirmados)
{
    Venda();
    Executa("insert into R01 (ID, NOME_PAF_ECF, VERSAO_PAF_ECF, DENOMINACAO_SH, RAZAO_SOCIAL_SH) "
            "values (1, 'PDV R01', '9.9', 'SH R01', 'SH R01 LTDA')");
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    // R01's identification at show time; the built-in one for every transaction.
    EXPECT_EQ(p.ZIVoTEFD->Identificacao().NomeAplicacao(), "PDV R01");
    EXPECT_EQ(p.ZIVoTEFD->Identificacao().RazaoSocial(), "SH R01 LTDA");
    {
        // Declined: no line, no row, the counter unchanged.
        Gerenciador->Responde("CRT", TGerenciadorTEFFalso::acNega);
        Paga(p, "CARTAO", "40,00");
        EXPECT_EQ(p.CDSValores->rowCount(), 0);
        EXPECT_EQ(FDataModule->cdsTotalVEnda->RecordCount(), 0);
        EXPECT_EQ(p.QuantidadeCartoes, 0);
    }
    EXPECT_EQ(p.ZIVoTEFD->Identificacao().NomeAplicacao(), "QUELLVARPDV");
    EXPECT_EQ(p.ZIVoTEFD->Identificacao().VersaoAplicacao(), "310");
    EXPECT_EQ(p.ZIVoTEFD->Identificacao().RazaoSocial(), "QUELLVAR SISTEMAS LTDA");
    Aprova("4000", "111");
    Paga(p, "CARTAO", "40,00");
    ASSERT_EQ(p.QuantidadeCartoes, 1);
    EXPECT_FALSE(p.PodeFechar);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Múltiplos Cartões. Transação suporta até 2 cartões.\r\n Informe o valor exato "
                                         "para fechar a venda.");
        Paga(p, "CARTAO", "50,00");
    }
    Aprova("6000", "222");
    QStringList vias;
    const auto imprime = p.ZIVoTEFD->OnComandaECFImprimeVia;
    p.ZIVoTEFD->OnComandaECFImprimeVia = [&](TZIVoTEFDTipoRelatorio T, int Via, const QStringList& Imagem, int& R) {
        vias << Imagem.join("|");
        imprime(T, Via, Imagem, R);
    };
    TDialogosRoteiro dialogos;
    Gaveta(dialogos);
    Paga(p, "CARTAO", "60,00");
    // Cards of one payment method are one payment of the coupon, their vouchers on one
    // linked coupon.
    const QString indice = ECF().AchaFPGDescricao("CARTAO", true, true, true)->Indice();
    EXPECT_EQ(PagamentosECF, QStringList({indice + " 100.00"}));
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Vinculados, 1);
    EXPECT_EQ(vias, QStringList({"COMPROVANTE 111", "COMPROVANTE 111", "COMPROVANTE 222", "COMPROVANTE 222"}));
    // The linked coupon is a non-fiscal document of the register.
    EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList({"CC"}));
    // The first card is confirmed when the second is asked for, the second once the
    // coupon is closed and its voucher printed.
    const QStringList h = Gerenciador->Cabecalhos().filter(QRegularExpression("^(CRT|CNF|NCN)$"));
    EXPECT_EQ(h, QStringList({"CRT", "CRT", "CNF", "CRT", "CNF"})) << Gerenciador->Cabecalhos().join(",").toStdString();
    EXPECT_EQ(Gerenciador->Campo(Gerenciador->Cabecalhos().lastIndexOf("CNF"), "012-000"), "222");
    EXPECT_EQ(Pagamentos(), QStringList({"40|1234|N|111", "60|1234|N|222"}));
    EXPECT_EQ(Cabecalho(), "F|100|0");
}

TEST_P(EfetuaPagamento, RemoveLinhaDeDinheiroNaoDeCartao)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    Aprova("4000", "111");
    Paga(p, "CARTAO", "40,00");
    Paga(p, "DINHEIRO", "30,00");
    ASSERT_EQ(p.labelAindaFalta->text(), "30,00");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "Deseja remover o valor selecionado?").Mensagem(Dialogs::mrOk, "Operação não permitida.");
    p.GridValores->setCurrentIndex(p.CDSValores->index(1, 0));
    p.GridValoresKeyDown(Qt::Key_Delete);
    EXPECT_EQ(p.labelAindaFalta->text(), "60,00");
    EXPECT_EQ(p.EditValorPago->text(), "60,00");
    EXPECT_EQ(p.TotalRecebido, Currency::FromInt(40));
    EXPECT_EQ(FDataModule->cdsTotalVEnda->RecordCount(), 1);
    EXPECT_EQ(p.ListaTotalTipoPagamento.size(), 1);
    p.GridValores->setCurrentIndex(p.CDSValores->index(0, 0));
    p.GridValoresKeyDown(Qt::Key_Delete);
    EXPECT_EQ(p.CDSValores->rowCount(), 1);
    dialogos.Mensagem(Dialogs::mrOk);
    p.CancelarTransacoesPendentes();
}

TEST_P(EfetuaPagamento, NaoContinuarComOutraFormaCancelaAVenda)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrNo, MsgContinuar)
        .Mensagem(Dialogs::mrOk,
                  "Cupom fiscal cancelado. Será aberto novo cupom e deve-se informar novamente os pagamentos.");
    Gaveta(dialogos);
    EXPECT_EQ(p.ZIVoTEFD->DoExibeMsg(opmYesNo, MsgContinuar), int(Dialogs::mrNo));
    Paga(p, "DINHEIRO", "10,00");
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "C");
    EXPECT_EQ(Pagamentos(), QStringList({"10|1234|S|<null>"}));
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_TRUE(gVendaComProblemas);
    EXPECT_EQ(p.result(), int(QDialog::Rejected));
    EXPECT_TRUE(p.isHidden());
}

TEST_P(EfetuaPagamento, RodapeDoRestauranteEDaPreVenda)
{
    Venda();
    Executa("insert into COMANDA_CONFIGURACAO (ID, SENHA_PEDIDO_PDV, SENHA_PEDIDO, SENHA_AUTO) values (1, 'S', '41', 'S')");
    gRamoEmpresa = 2;
    gVendaCabecalho.IdPreVenda = 123;
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    p.editpessoas->setText("3");
    const QString obs = p.ObservacaoCupom();
    // The shares add up to the bill: one of the three pays the odd cent.
    EXPECT_EQ(obs, "\r\n\r\rNUMERO DE PESSOAS: 3\nTOTAL POR PESSOA: 33,33 (1 X 33,34)\r\n>>>>>>>>>>>>>>>>>>>>  S E N H A: "
                   "00042\n\r\rOBRIGADO PELA PREFERENCIA\r\n");
    EXPECT_EQ(Valor("select SENHA_PEDIDO from COMANDA_CONFIGURACAO"), "42");
    EXPECT_EQ(ECF().InfoRodapeCupom()->PreVenda, "0000000123");
    // No number of people typed: the whole bill is one person's, and said so.
    p.editpessoas->clear();
    EXPECT_TRUE(p.ObservacaoCupom().startsWith("\r\n\r\rNUMERO DE PESSOAS: 1\nTOTAL POR PESSOA: 100,00\r\n"));
}

TEST_P(EfetuaPagamento, CupomAutomaticoPagoSemOperador)
{
    TFCaixa& caixa = Venda();
    TTabelaMemoria& t = *FDataModule->temppagamento;
    for (const char* v : {"60,00", "40,00"}) {
        t.Posiciona(t.RecordCount());
        t.Insere();
        t.SetValor("PAGAMENTO", "DINHEIRO");
        t.SetValor("VALOR", v);
    }
    caixa.EMITEAUTO = "SIM";
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    TDialogosRoteiro dialogos;
    Gaveta(dialogos);
    p.Timer1Timer();
    EXPECT_EQ(caixa.EMITEAUTO, "NAO");
    EXPECT_EQ(caixa.FECHAAUTO, "SIM");
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(PagamentosECF, QStringList({"01 60.00", "01 40.00"}));
    EXPECT_EQ(Cabecalho(), "F|100|0");
    EXPECT_EQ(Pagamentos().size(), 2);
}

TEST_P(EfetuaPagamento, FechamentoRapidoEEsc)
{
    Venda();
    {
        // Esc before any card: the screen closes and the sale stays open.
        TFEfetuaPagamento p(FCaixa);
        Ativa(p);
        p.FormKeyDown(Qt::Key_Escape);
        EXPECT_TRUE(p.Fechada());
        EXPECT_EQ(gEstadoTerminal, 1);
    }
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    // The screen starts on cash, though the types are listed by name (CARTAO first).
    EXPECT_EQ(p.ComboTipoPagamento->itemText(0), "CARTAO");
    EXPECT_EQ(p.ComboTipoPagamento->currentText(), "DINHEIRO");
    Paga(p, "DINHEIRO", "10,00");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Já existem valores informados. Impossível utilizar Fechamento Rápido.");
    p.FormKeyDown(Qt::Key_F2);
    p.GridValores->setCurrentIndex(p.CDSValores->index(0, 0));
    dialogos.Mensagem(Dialogs::mrYes, "Deseja remover o valor selecionado?")
        .Mensagem(Dialogs::mrYes, "Confirma valores e encerra venda por fechamento rápido?");
    Gaveta(dialogos);
    p.GridValoresKeyDown(Qt::Key_Delete);
    // The quick close pays cash whatever the box shows (no card asked of the manager).
    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CARTAO"));
    p.FormKeyDown(Qt::Key_F2);
    EXPECT_TRUE(p.Fechada());
    EXPECT_EQ(Cabecalho(), "F|100|0");
    EXPECT_EQ(Pagamentos(), QStringList({"100|1234|N|<null>"}));
    EXPECT_EQ(Valor("select ID_ECF_TIPO_PAGAMENTO from ECF_TOTAL_TIPO_PGTO"), "1");
    EXPECT_EQ(PagamentosECF.value(PagamentosECF.size() - 1), "01 100.00");
}

// The card is confirmed only after its sale is stored: when its vouchers print, the
// sale is stored finished with the card and the card is still pending. A stop there
// leaves the backups; the next start confirms the card of the stored sale (no undo, no
// second charge) and has no sale to resume.
TEST_P(EfetuaPagamento, CartaoConfirmadoSoComAVendaGravada)
{
    Venda();
    const QString pastaTEF = PastaPrograma() + "TEF/";
    const QString guardados = TesteAmbiente::PastaNova("tef-na-parada");
    QStringList naVia;
    {
        TFEfetuaPagamento p(FCaixa);
        Ativa(p);
        Aprova("10000", "111");
        const auto imprime = p.ZIVoTEFD->OnComandaECFImprimeVia;
        p.ZIVoTEFD->OnComandaECFImprimeVia = [&](TZIVoTEFDTipoRelatorio T, int Via, const QStringList& Imagem, int& R) {
            if (naVia.isEmpty()) {
                naVia << Cabecalho() << Pagamentos()
                      << Gerenciador->Cabecalhos().filter(QRegularExpression("^(CNF|NCN|CNC)$")).join(',');
                for (const QString& f : QDir(pastaTEF).entryList(QDir::Files))
                    QFile::copy(pastaTEF + f, guardados + f);
            }
            imprime(T, Via, Imagem, R);
        };
        TDialogosRoteiro dialogos;
        Gaveta(dialogos);
        Paga(p, "CARTAO", "100,00");
    }
    EXPECT_EQ(naVia, QStringList({"F|100|0", "100|1234|N|111", ""}));
    ASSERT_FALSE(QDir(guardados).entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(pastaTEF).entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());

    // The stop before the confirmation: its backups as they were.
    for (const QString& f : QDir(guardados).entryList(QDir::Files)) {
        TesteAmbiente::Apaga(pastaTEF + f);
        QFile::copy(guardados + f, pastaTEF + f);
    }
    const int antes = int(Gerenciador->Cabecalhos().size());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\nNSU: 111\r\n\r\n"
                                         "(Para Cielo utilizar os 6 últimos dígitos.)");
        Inicia();
        EXPECT_EQ(dialogos.Mostrados().size(), 1);
    }
    const QStringList depois = Gerenciador->Cabecalhos().mid(antes).filter(QRegularExpression("^(CRT|CNF|NCN|CNC)$"));
    ASSERT_EQ(depois, QStringList({"CNF"}));
    EXPECT_EQ(Gerenciador->Campo(antes + int(Gerenciador->Cabecalhos().mid(antes).indexOf("CNF")), "012-000"), "111");
    EXPECT_TRUE(QDir(pastaTEF).entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());
    EXPECT_EQ(Cabecalho(), "F|100|0");
    EXPECT_EQ(Pagamentos(), QStringList({"100|1234|N|111"}));
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(ECF().NumCupom().toInt(), 1235);  // the coupon and its voucher; nothing cancelled or sold again
    TesteAmbiente::Apaga(guardados);
}

TEST_P(EfetuaPagamento, ComCartaoAprovadoSoSaiCancelandoOCupom)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    Aprova("4000", "111");
    Paga(p, "CARTAO", "40,00");
    p.FormKeyDown(Qt::Key_Escape);
    EXPECT_FALSE(p.Fechada());
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "Existem pagamentos no cartão. O cupom fiscal será cancelado. Deseja continuar?")
        .Mensagem(Dialogs::mrOk, "Última Transação TEF foi cancelada\r\n\r\nRede: REDECARD\r\nNSU: 111\r\nValor: 40,00")
        .Mensagem(Dialogs::mrOk, "Transação com cartão cancelada. Cupom Fiscal Cancelado.");
    Gaveta(dialogos);
    p.CancelaOperacao();
    // The undo cancelled the open coupon first.
    EXPECT_TRUE(p.CupomCancelado);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_TRUE(p.Fechada());
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "C");
    EXPECT_EQ(Pagamentos(), QStringList({"40|1234|S|111"}));
    EXPECT_EQ(Gerenciador->Cabecalhos().filter(QRegularExpression("^(CRT|CNF|NCN|CNC)$")), QStringList({"CRT", "NCN"}));
}

TEST_P(EfetuaPagamento, EscInterrompeAEsperaDoGerenciador)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    Gerenciador->Responde("CRT", TGerenciadorTEFFalso::acSemResposta);
    const auto espera = p.ZIVoTEFD->OnAguardaResp;
    int chamadas = 0, depoisDoEsc = 0;
    QString mensagem;
    p.ZIVoTEFD->OnAguardaResp = [&](const QString& Arquivo, int Segundos, bool& Interromper) {
        if (depoisDoEsc > 0)
            ++depoisDoEsc;
        // Esc once the response is awaited.
        if (Arquivo.endsWith("resp\\intpos.001") && Segundos >= 0 && ++chamadas == 3) {
            mensagem = FCaixa->labelMensagens->text();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(p.EditValorPago, &esc);
            depoisDoEsc = 1;
        }
        espera(Arquivo, Segundos, Interromper);
        if (chamadas > 100) {
            ADD_FAILURE() << "a espera não terminou";
            Interromper = true;
        }
    };
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    Paga(p, "CARTAO", "40,00");
    // The component then finds no response: the class and message of its error.
    EXPECT_TRUE(dialogos.Mostrados().value(0).Texto.startsWith("EZIVoTEFDArquivoErro: "));
    EXPECT_EQ(chamadas, 3);
    // The wait ended at the first look after the key (and its closing call).
    EXPECT_LE(depoisDoEsc, 3);
    EXPECT_TRUE(mensagem.startsWith("Aguardando: C:\\TEF_DIAL\\resp\\intpos.001 ")) << mensagem.toStdString();
    EXPECT_EQ(p.CDSValores->rowCount(), 0);
    EXPECT_FALSE(p.Fechada());
}

TEST_P(EfetuaPagamento, CupomQueNaoFechaECanceladoEAVendaEstornada)
{
    Venda();
    ECF().OnAntesFechaCupom = [](const QByteArray&, int) { throw Exception("papel acabou"); };
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Falha ao Fechar o Cupom!")
        .Mensagem(Dialogs::mrNo, "Erro na impressão.\r\nDeseja tentar novamente ?")
        .Mensagem(Dialogs::mrOk, "Problemas no ECF. Cupom Fiscal Cancelado.");
    Gaveta(dialogos);
    Paga(p, "DINHEIRO", "100,00");
    EXPECT_TRUE(p.Fechada());
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "C");
    EXPECT_EQ(Pagamentos(), QStringList({"100|1234|S|<null>"}));
    EXPECT_TRUE(gVendaComProblemas);
    EXPECT_EQ(gEstadoTerminal, 0);
}

TEST_P(EfetuaPagamento, VendedorENotaManual)
{
    Venda();
    Executa("insert into NOTA_FISCAL_CABECALHO (NUMERO) values ('77')");
    gRetVendedorCodigo = "1";
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    // An empty code takes the back office's default seller; one that names nobody, or is
    // no number, the movement's operator.
    for (const char* codigo : {"", "99", "abc"}) {
        SCOPED_TRACE(codigo);
        p.cboOperador->setCurrentIndex(-1);
        p.edtCodVend->setText(codigo);
        p.edtCodVendExit();
        EXPECT_EQ(p.edtCodVend->text(), "1");
        EXPECT_EQ(p.cboOperador->currentText(), "GERENTE");
    }
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Nota já cadastrada!");
    p.Edit2->setText("77");
    p.Edit2Exit();
    EXPECT_TRUE(gNotaManual.isEmpty());
    p.Edit2->setText("78");
    p.Edit2Exit();
    EXPECT_EQ(gNotaManual, "78");
    EXPECT_EQ(ECF().InfoRodapeCupom()->NF, "78");
    gRetVendedorCodigo.clear();
}

TEST_P(EfetuaPagamento, CrediarioAbreOParcelamentoEImprimeOContrato)
{
    TFCaixa& caixa = Venda();
    Executa("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, "
            "GERA_PARCELAS) values (4, '01', 'CREDIARIO', 'N', 'N', 'N', '0', 'S')");
    QString relatorio = "DIVERSOS";
    ECF().ProgramaRelatoriosGerenciais(relatorio);
    gVendaCabecalho.IdCliente = 0;
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    Paga(p, "DINHEIRO", "40,00");
    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CREDIARIO"));
    {
        // Cancelled: nothing is recorded, and leaving the box again offers it no more.
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFParcelamento");
        p.ComboTipoPagamentoExit();
        p.ComboTipoPagamentoExit();
        EXPECT_EQ(p.CDSValores->rowCount(), 1);
    }
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& d) {
            auto& f = dynamic_cast<TFParcelamento&>(d);
            EXPECT_EQ(f.VTOTAL, Currency::FromInt(60));
            EXPECT_EQ(f.editValorParcelar->text(), "60,00");
            EXPECT_EQ(f.editValorVenda->text(), "100,00");
            EXPECT_EQ(f.editValorRecebido->text(), "40,00");
            return ConfirmaParcelamento(d);
        },
        "TFParcelamento");
    Gaveta(dialogos);
    // The confirmation bar of the instalments' line opens their dialog again.
    p.EditValorPagoExit();
    p.botaoSimClick();
    EXPECT_EQ(Cabecalho(), "F|100|0");
    EXPECT_EQ(Valor("select VALOR, QUANTIDADE_PARCELA, ID_PESSOA from CONTAS_PAGAR_RECEBER"), "60|2|5");
    EXPECT_EQ(Linhas("select VALOR from CONTAS_PARCELAS order by NUMERO_PARCELA"), QStringList({"30", "30"}));
    // The sale's closing printed the contract as a management report.
    EXPECT_TRUE(Virtual.LinhasRelatorio.join(QString()).contains("TERMO DE COMPROMISSO CONTRATUAL"));
    EXPECT_TRUE(Linhas("select DENOMINACAO from R06").contains("RG"));
    Q_UNUSED(caixa);
}

TEST_P(EfetuaPagamento, ChequeAbreOCadastroDeCheques)
{
    Venda();
    gVendaCabecalho.IdCliente = 5;
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CHEQUE"));
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& d) {
            auto& f = dynamic_cast<TFCheques&>(d);
            EXPECT_EQ(f.edValor->text(), "100,00");
            f.edAgencia->setText("1234");
            f.edConta->setText("9-9");
            f.edNumero->setText("123");
            f.btAdicionarClick();
            f.btConfirmaClick();
            return f.result();
        },
        "TFCheques");
    Gaveta(dialogos);
    p.ComboTipoPagamentoExit();
    EXPECT_EQ(Cabecalho(), "F|100|0");
    // Bank 001 of the starter data.
    EXPECT_EQ(Valor("select ID_BANCO, ID_CLIENTE, NUMERO_CHEQUE, VALOR_CHEQUE from ECF_CHEQUE_CLIENTE"), "1|5|123|100");
}

// The screen of each kind of shop: the vehicle's fields at a fuel station only, the
// people a bill is split among in a restaurant only; the amounts with a comma, also
// what is left for the cheque after a first line (pictures of both kept as artefacts).
TEST_P(EfetuaPagamento, CamposDoRamoEValoresComVirgula)
{
    Venda();
    gVendaCabecalho.IdCliente = 5;
    const struct {
        int Ramo;
        bool Combustivel, Pessoas;
    } casos[] = {{1, false, false}, {2, false, true}, {3, true, false}, {4, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Ramo);
        gRamoEmpresa = c.Ramo;
        TFEfetuaPagamento p(FCaixa);
        p.show();
        Ativa(p);
        for (QWidget* w : {static_cast<QWidget*>(p.EditPlaca), static_cast<QWidget*>(p.EditKTM),
                           static_cast<QWidget*>(p.EditVeiculo), static_cast<QWidget*>(p.EditMotorista),
                           static_cast<QWidget*>(p.EditMotoCPF), static_cast<QWidget*>(p.editIE)})
            EXPECT_EQ(w->isVisible(), c.Combustivel) << w->objectName().toStdString();
        EXPECT_EQ(p.panelPessoas->isVisible(), c.Pessoas);
        EXPECT_EQ(p.EditValorPago->text(), "100,00");
        Paga(p, "DINHEIRO", "92");
        EXPECT_EQ(p.EditValorPago->text(), "8,00");
        EXPECT_EQ(p.labelAindaFalta->text(), "8,00");
        p.grab().save(TesteAmbiente::PastaArtefatos() + QString("/EfetuaPagamento-ramo%1.png").arg(c.Ramo));
        if (c.Ramo == 1) {
            p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CHEQUE"));
            TDialogosRoteiro dialogos;
            dialogos.Form(
                [](QDialog& d) {
                    auto& f = dynamic_cast<TFCheques&>(d);
                    EXPECT_EQ(f.edValor->text(), "8,00");
                    f.show();
                    f.grab().save(TesteAmbiente::PastaArtefatos() + "/Cheques-resto-do-pagamento.png");
                    return int(QDialog::Rejected);
                },
                "TFCheques");
            p.ComboTipoPagamentoExit();
        }
        p.hide();
    }
}

// The cheques and receivables a payment line's dialog stored are the line's: Del takes
// the line's own (another line's stay), Esc with the sale still to pay takes every one
// of the sale's, and a screen that gets back no line of an earlier, stopped one starts
// without what that one stored. Another sale's stay throughout.
TEST_P(EfetuaPagamento, ContasEChequesSaemComASuaLinha)
{
    Venda();
    gVendaCabecalho.IdCliente = 5;
    const int venda = gVendaCabecalho.Id;
    for (int v : {venda, venda + 1}) {
        Executa("insert into CONTAS_PAGAR_RECEBER (ID_ECF_VENDA_CABECALHO, VALOR) values (?, 100)", {v});
        Executa("insert into CONTAS_PARCELAS (ID_CONTAS_PAGAR_RECEBER, VALOR) select max(ID), 100 from "
                "CONTAS_PAGAR_RECEBER");
        Executa("insert into ECF_CHEQUE_CLIENTE (ID_ECF_VENDA_CABECALHO, NUMERO_CHEQUE) values (?, 9)", {v});
    }
    const QString outra = QString::number(venda + 1);
    const auto cheques = [this] {
        return Linhas("select coalesce(ID_ECF_VENDA_CABECALHO, 0), NUMERO_CHEQUE, VALOR_CHEQUE from ECF_CHEQUE_CLIENTE "
                      "order by NUMERO_CHEQUE");
    };
    // The cheque dialog of a line: one cheque of Valor numbered Numero.
    const auto cheque = [](TDialogosRoteiro& D, const char* Numero, const char* Valor) {
        D.Form(
            [=](QDialog& d) {
                auto& f = dynamic_cast<TFCheques&>(d);
                f.edAgencia->setText("1234");
                f.edConta->setText("9-9");
                f.edNumero->setText(Numero);
                f.edValor->setText(Valor);
                f.btAdicionarClick();
                f.btConfirmaClick();
                return f.result();
            },
            "TFCheques");
    };
    {
        TFEfetuaPagamento p(FCaixa);
        Ativa(p);
        EXPECT_EQ(Linhas("select ID_ECF_VENDA_CABECALHO from CONTAS_PAGAR_RECEBER"), QStringList{outra});
        EXPECT_EQ(Valor("select count(*) from CONTAS_PARCELAS"), "1");
        EXPECT_EQ(cheques(), QStringList{outra + "|9|<null>"});
        TDialogosRoteiro dialogos;
        cheque(dialogos, "123", "30,00");
        cheque(dialogos, "124", "20,00");
        p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CHEQUE"));
        p.ComboTipoPagamentoExit();
        Paga(p, "CHEQUE", "20,00");
        EXPECT_EQ(p.labelAindaFalta->text(), "50,00");
        const QString daVenda = QString::number(venda);
        EXPECT_EQ(cheques(), QStringList({outra + "|9|<null>", daVenda + "|123|30", daVenda + "|124|20"}));
        dialogos.Mensagem(Dialogs::mrYes, "Deseja remover o valor selecionado?");
        p.GridValores->setCurrentIndex(p.CDSValores->index(0, 0));
        p.GridValoresKeyDown(Qt::Key_Delete);
        EXPECT_EQ(p.labelAindaFalta->text(), "80,00");
        EXPECT_EQ(cheques(), QStringList({outra + "|9|<null>", daVenda + "|124|20"}));
        p.FormKeyDown(Qt::Key_Escape);
        EXPECT_TRUE(p.Fechada());
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(cheques(), QStringList{outra + "|9|<null>"});
    EXPECT_EQ(Linhas("select ID_ECF_VENDA_CABECALHO from CONTAS_PAGAR_RECEBER"), QStringList{outra});
}

// A sale loaded from a restaurant account (noted with it) closes the account in the
// transaction that stores the sale finished: closed with the coupon, its S2 row, its
// items and payments gone (another account keeps its own); the account fields cleared.
// An account no longer there leaves the sale finished without a message.
TEST_P(EfetuaPagamento, ContaDaVendaFechadaNaGravacaoDaVenda)
{
    TFCaixa& caixa = Venda();
    Virtual.SetNumSerie("BE0123");
    for (const int conta : {15, 99}) {
        SCOPED_TRACE(conta);
        if (conta != 15) {
            Digita("7891000100103", true);
            gVendaCabecalho.ValorVenda = Currency::FromInt(100);
        } else {
            Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, ABERTURA, DATA_ABERT, TOTAL, "
                    "COO, VL_DESCONTO, VL_ACRESCIMO, COUVERT, SERVICO, CUPOM, CR, NECF, CONFERIDO, HASH_INCREMENTO) values "
                    "(15, 'MESA', 1, 'ABERTA', ?, ?, 100, 12, 5, 2, 4, 3, 'S', 7, 8, 'S', -1)",
                    {QDateTime(QDate(2024, 3, 15), QTime(19, 30, 5)), QDate(2024, 3, 15)});
            for (int i = 1; i <= 2; ++i)
                Executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ID_PRODUTO, QTDE, VALOR, "
                        "TOTAL, CANCELADO, HASH_INCREMENTO) values (?, ?, 'MESA', 1, 1, 1, 100, 100, 'N', -1)",
                        {i, i == 1 ? 15 : 16});
            Executa("insert into COMANDA_TIPO_PAGAMENTO (ID, ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) "
                    "values (1, 15, 1, 'MESA', '01', 100)");
        }
        CargaDaVenda::TCarga carga;
        carga.Tipo = CargaDaVenda::TTipo::Comanda;
        carga.IdVenda = gVendaCabecalho.Id;
        carga.TipoComanda = "MESA";
        carga.IdEmpresa = 1;
        carga.IdComanda = conta;
        caixa.FCarga = carga;
        caixa.BARREST = "SIM";
        caixa.TIPOCOMANDA = "MESA";
        caixa.IDEMPRESACOM = "1";
        caixa.ID_COMANDA = QString::number(conta);
        const QString coo = ECF().NumCOO().trimmed();
        {
            TDialogosRoteiro dialogos;
            dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
            TFEfetuaPagamento p(FCaixa);
            Ativa(p);
            Paga(p, "DINHEIRO", "100,00");
            EXPECT_TRUE(p.Fechada());
        }
        EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where ID = " +
                         QString::number(carga.IdVenda)),
                  QStringList{"F|100|0"});
        EXPECT_EQ(caixa.BARREST + caixa.TIPOCOMANDA + caixa.IDEMPRESACOM + caixa.ID_COMANDA, "");
        EXPECT_FALSE(caixa.FCarga.has_value());
        if (conta != 15)
            continue;
        EXPECT_EQ(Valor("select STATUS, CUPOM, COO_CUPOM, NUM_FAB_C, VL_DESCONTO, VL_ACRESCIMO, COUVERT, SERVICO, CR, "
                        "NECF, CONFERIDO, TOTAL, HASH_INCREMENTO from COMANDA_CABECALHO where ID = 15"),
                  "FECHADA|N|" + QString::number(coo.toInt()) + "|BE0123|0|0|0|0|0|0|N|100|0");
        EXPECT_EQ(Linhas("select ID from COMANDA_DETALHE"), QStringList({"2"}));
        EXPECT_EQ(Valor("select count(*) from COMANDA_TIPO_PAGAMENTO"), "0");
        EXPECT_EQ(Valor("select SITU, MESA, COO, NUM_FAB from S2"), "F|15|" + coo.rightJustified(6, '0') + "|BE0123");
    }
}

TEST_P(EfetuaPagamento, ClienteEscolhidoNoParcelamentoVaiParaAVenda)
{
    Venda();
    TFParcelamento f;
    const auto cliente = [](const QString& Nome) {
        return [Nome](QDialog&) {
            gCliente = std::make_unique<TClienteVO>();
            gCliente->Id = 8;
            gCliente->Nome = Nome;
            gCliente->CpfOuCnpj = "11144477735";
            return int(QDialog::Accepted);
        };
    };
    TDialogosRoteiro dialogos;
    dialogos.Form(cliente(" "), "TFIdentificaCliente").Form(cliente("BELTRANO"), "TFIdentificaCliente");
    f.botaoLocalizaClienteClick();
    EXPECT_EQ(f.editNome->text(), "");
    EXPECT_EQ(gVendaCabecalho.IdCliente, 0);
    f.botaoLocalizaClienteClick();
    EXPECT_EQ(f.editNome->text() + "|" + f.editCPF->text(), "BELTRANO|11144477735");
    EXPECT_EQ(gVendaCabecalho.IdCliente, 8);
    EXPECT_EQ(gVendaCabecalho.NomeCliente, "BELTRANO");
    EXPECT_EQ(Valor("select ID_CLIENTE, NOME_CLIENTE, CPF_CNPJ_CLIENTE from ECF_VENDA_CABECALHO"), "8|BELTRANO|11144477735");
    gCliente.reset();
}

TEST_P(EfetuaPagamento, F1AbreAConsultaDeVendedores)
{
    Venda();
    TFEfetuaPagamento p(FCaixa);
    Ativa(p);
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& d) {
            auto& c = dynamic_cast<TFrmConsVendedor&>(d);
            EXPECT_EQ(FrmConsVendedor, &c);
            EXPECT_GT(c.cdsVendedor->rowCount(), 0);
            c.DBGrid1KeyDown(Qt::Key_Return);
            return c.result();
        },
        "TFrmConsVendedor");
    EXPECT_TRUE(p.FormKeyDown(Qt::Key_F1));
    EXPECT_EQ(FrmConsVendedor, nullptr);
}

// A fueling put on the coupon gets the coupon's number, date and time also when one
// payment line pays the whole sale (finishing the sale clears the sale's fuelings).
TEST_P(EfetuaPagamento, AbastecimentoRecebeOCupomDaLinhaQueQuita)
{
    TFCaixa& caixa = Venda();
    const int id = ConsultaBanco::InsereComId(
        Conexao, "insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, VOLUME, VALOR_UNITARIO, STATUS) "
                 "values (7, '2024-03-15', 10, 10, 1)",
        {});
    gVendaAbastecimento = true;
    gIdAbastecimento = id;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& d) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(d);
                Ativa(p);
                Paga(p, "DINHEIRO", "100,00");
                return p.result();
            },
            "TFEfetuaPagamento");
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
    }
    EXPECT_EQ(Cabecalho(), "F|100|0");
    // (The test printer has no serial number to compare.)
    EXPECT_EQ(Linhas("select COO, case when DATA_ECF is null or HORA_ECF is null then 'N' else 'S' end "
                     "from ABASTECIMENTO"),
              QStringList("1234|S"));
    EXPECT_FALSE(gVendaAbastecimento);
    EXPECT_EQ(gIdAbastecimento, 0);
}

}  // namespace

PDV_TESTE_NOS_BANCOS(EfetuaPagamento);
