// Closing a table from its order entry while the sale screen runs: the pre-sale handed
// to the sale screen, which loads it and starts the payment; the fiscal printer's state
// checked before anything is written.
#include "Ambiente.h"
#include "BibliotecaBanco.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "Formatacao.h"
#include "RelogioTeste.h"
#include "UAdicionaItem.h"
#include "UCargaPDV.h"
#include "UEfetuaPagamento.h"
#include "UMesas.h"
#include "UTransfere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// Table 12 of the back office (a PIZZA of 10.00 with an addition of 2.00 and a LANCHE of
// 88.00; discount 10.00, 10 % service and couvert 2 × 5.00 stored on its lines) beside a
// sale screen started over an open movement of 15/03/2024; the map and the table's
// order entry open over it.
class FechaMesaCaixa : public TesteCaixa {
protected:
    void SetUp() override
    {
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30)));
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        ASSERT_NE(AbreMovimento(), 0);
        Inicia();
        ASSERT_EQ(gEstadoTerminal, 0);
        Produto(1, "100", "PIZZA GRANDE", "10");
        Produto(2, "200", "LANCHE", "20", 100, 1);  // sold by the KG
        gNomeComputador = "CAIXA01";
        gListaPreVendas.clear();
        gOrigemChamada.clear();
        gRZPendente = "N";
        gRetCONSUMACAO = Currency::FromInt(10);
        gRetCOUVERART = 5;
        for (const auto& [id, codigo, descricao] : {std::tuple{1, "100", "PIZZA GRANDE"}, {2, "200", "LANCHE"}, {3, "304", "OVO"}})
            Balcao("insert into TBPRODUTO (ID, CODIGO, DESCRICAO, VENDA, UNIDADE, TECF, EXCLU) "
                          "values (?, ?, ?, 10, 'UN', 'F1', 0)",
                          {id, codigo, descricao});
        for (const auto& [codigo, qtde, valor, total, acrescimo] :
             {std::tuple{"100", "1", "10", "10", "2"}, {"200", "4.4", "20", "88", "0"}})
            Balcao("insert into TBCOMANDA_DETALHE (MESA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, "
                          "QTDE, VALOR, TOTAL, ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR) "
                          "values (12, ?, ?, 'ITEM', 'UN', '03', ?, ?, ?, ?, 'A', 'N', 'N', 1)",
                          {codigo, codigo, qtde, valor, total, acrescimo});
        // The pizza's extra of 2.00 is an egg.
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) select ID, '304', 'I', 2 from TBCOMANDA_DETALHE "
               "where CODIGO_INTERNO = '100'");
        Biblioteca::AtualizaComandaMesa(12, "SIM", "SIM", 2, Currency::FromInt(10), 2);
        mapa = new TFrmMesas;
        entrada = new TFrmAdicionaItem(mapa);
        entrada->IDMesa->setText("12");
        entrada->FormActivate();
        entrada->Button9->click();
    }
    void TearDown() override
    {
        delete mapa;
        gRetCONSUMACAO = Currency();
        gRetCOUVERART = 0;
        gListaPreVendas.clear();
        gOrigemChamada.clear();
        gFlagReducaoZ.clear();
        gReducaoZPendente.clear();
        gRZPendente.clear();
        TesteAmbiente::Apaga(PastaPrograma() + "urz.txt");
        TesteCaixa::TearDown();
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    // F7 on the closing panel.
    void Fecha()
    {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
        QCoreApplication::sendEvent(entrada, &k);
    }
    // The next dialog is the payment screen, left at once.
    static void Pagamento(TDialogosRoteiro& Dialogos)
    {
        Dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEfetuaPagamento");
    }
    // F7 with the printer's question (when given) answered with Resposta, on to the
    // payment screen.
    void FechaAtePagamento(const QString& Pergunta = QString(), Dialogs::TResposta Resposta = Dialogs::mrOk)
    {
        TDialogosRoteiro dialogos;
        if (!Pergunta.isEmpty())
            dialogos.Mensagem(Resposta, Pergunta);
        Pagamento(dialogos);
        Fecha();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    // The printer's state file rewritten with Estado (the printer off meanwhile).
    void EstadoImpressora(TZIVoECFEstado Estado)
    {
        ECF().Desativar();
        {
            TIniFile ini(TesteCaixa::Estado());
            ini.WriteInteger("Variaveis", "Estado", Estado);
        }
        ECF().Ativar();
        ASSERT_EQ(ECF().Estado(), Estado);
    }
    // A counter of the printer's state file.
    int Contador(const QString& Chave) { return TIniFile(TesteCaixa::Estado()).ReadInteger("Variaveis", Chave, 0); }
    QStringList PreVenda()
    {
        return Linhas("select ID, VALOR, ACRESCIMO, DESCONTO, SUBTOTAL from PRE_VENDA_CABECALHO", ConexaoBalcao);
    }
    QStringList StatusLinhas() { return Linhas("select distinct STATUS from TBCOMANDA_DETALHE", ConexaoBalcao); }
    // The pre-sale 1 was loaded as the sale screen's sale (three items: the pizza's paid
    // extra is its own) and its closing started.
    void PreVendaNaTelaDeVenda()
    {
        EXPECT_EQ(PreVenda(), QStringList{"1|100|19|10|109"});
        EXPECT_EQ(StatusLinhas(), QStringList{"F"});
        EXPECT_EQ(gListaPreVendas, QStringList{"1"});
        EXPECT_EQ(gOrigemChamada, "MESA");
        EXPECT_EQ(gVendaCabecalho.IdPreVenda, 1);
        EXPECT_EQ(gVendaDePreVendas, 1);
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gDescontoPreVenda, 10);
        EXPECT_EQ(gAcrescimoPreVenda, 19);
        // The sale charges the table's bill: the discount and the service and couvert.
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.ValorFinal), "109,00");
        EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "109,00");
        EXPECT_EQ(Linhas("select ITEM, QUANTIDADE, VALOR_TOTAL from ECF_VENDA_DETALHE order by ITEM"),
                  (QStringList{"1|1|10", "2|1|2", "3|4.4|88"}));
        ASSERT_NE(Cupom(), nullptr);
        EXPECT_EQ(Cupom()->Itens()->Count(), 3);
        // Both hidden signals were taken and unchecked by the sale screen.
        EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
        EXPECT_FALSE(FCaixa->CheckBox2->isChecked());
        EXPECT_FALSE(entrada->isVisible());
    }
    TFrmMesas* mapa = nullptr;
    TFrmAdicionaItem* entrada = nullptr;
};

// The table's lines moved to another table from its order entry: the entry and the map
// close, and the sale screen, asked to close a sale it does not have, says nothing.
TEST_P(FechaMesaCaixa, TransferenciaNaoPedeAVendaQueNaoHa)
{
    TFrmTransfere transfere;
    transfere.edtMesa1->setValue(12);
    transfere.edtMesa2->setValue(14);
    for (const QString& id : Linhas("select ID from TBCOMANDA_DETALHE", ConexaoBalcao))
        transfere.Itens << id.toInt();
    transfere.BitBtn1Click();
    EXPECT_EQ(Linhas("select distinct MESA from TBCOMANDA_DETALHE", ConexaoBalcao), QStringList{"14"});
    EXPECT_FALSE(entrada->isVisible());
    EXPECT_FALSE(FCaixa->CheckBox2->isChecked());
    EXPECT_EQ(gEstadoTerminal, 0);
}

// The close hands pre-sale 1 to the sale screen: CheckBox1 loads it as the sale,
// CheckBox2 opens the payment screen; the map shows the number and the amount.
TEST_P(FechaMesaCaixa, TelaDeVendaCarregaAPreVendaEIniciaOPagamento)
{
    FechaAtePagamento();
    PreVendaNaTelaDeVenda();
    EXPECT_EQ(mapa->Panel2->text(), "Pedido N° 0000000001 Salvo com Sucesso... Valor R$ 109,00");
}

// The bill split on the panel among three: the payment screen takes the people, and the
// coupon prints them with the shares that add up to the bill (109,00: one pays the odd
// cent).
TEST_P(FechaMesaCaixa, CupomDaContaDivididaMostraPessoasEParte)
{
    QByteArray observacao;
    ECF().OnAntesFechaCupom = [&observacao](const QByteArray& Observacao, int) { observacao = Observacao; };
    gRamoEmpresa = 2;
    entrada->edtPessoas->setText("3");
    entrada->CalculaTotalComanda();
    EXPECT_EQ(entrada->edtPessoa->text(), "36,33 (1 X 36,34)");
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& d) {
            auto& p = dynamic_cast<TFEfetuaPagamento&>(d);
            p.FormShow();
            p.FormActivate();
            EXPECT_EQ(p.editpessoas->text(), "3");
            p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
            p.EditValorPago->setText("109,00");
            p.EditValorPagoExit();
            p.botaoSimClick();
            return p.result();
        },
        "TFEfetuaPagamento");
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
    Fecha();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_TRUE(QString::fromLatin1(observacao).contains("NUMERO DE PESSOAS: 3\nTOTAL POR PESSOA: 36,33 (1 X 36,34)"))
        << observacao.toStdString();
    gRamoEmpresa = 1;
}

// A pre-sale number already taken: the message, nothing written, the lines open, the
// order entry still there and the sale screen told nothing.
TEST_P(FechaMesaCaixa, GravacaoFalhaMostraAMensagemENaoSinaliza)
{
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO) values (1, 'P')");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Os dados não puderam ser gravados\nse o erro persistir entre em contato com "
                                         "o desenvolvedor");
        Fecha();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(Linhas("select count(*) from PRE_VENDA_DETALHE", ConexaoBalcao), QStringList{"0"});
    EXPECT_EQ(StatusLinhas(), QStringList{"A"});
    EXPECT_TRUE(gListaPreVendas.isEmpty());
    EXPECT_TRUE(gOrigemChamada.isEmpty());
    EXPECT_FALSE(entrada->CheckBox1->isChecked());
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
}

// A coupon left open on the printer is cancelled, and a Leitura X asked for is printed;
// then the close goes on to the sale screen.
TEST_P(FechaMesaCaixa, CupomAbertoCanceladoAntesDoFechamento)
{
    ECF().AbreCupom();
    ASSERT_EQ(ECF().Estado(), estVenda);
    const int cancelados = Contador("CuponsCanceladosEmAberto");
    FechaAtePagamento("Existe um cupom aberto inconsistente. Cupom fiscal será cancelado.");
    EXPECT_EQ(Contador("CuponsCanceladosEmAberto"), cancelados + 1);
    PreVendaNaTelaDeVenda();
}

TEST_P(FechaMesaCaixa, LeituraXImpressaAntesDoFechamento)
{
    EstadoImpressora(estRequerX);
    const int leituras = Contador("LeiturasX");
    FechaAtePagamento("É necessário emitir uma Leitura X. Deseja fazer isso agora?", Dialogs::mrYes);
    EXPECT_EQ(Contador("LeiturasX"), leituras + 1);
    PreVendaNaTelaDeVenda();
}

// A Redução Z of the day before: refused, nothing is taken; accepted, the day-end runs
// in its pending flavour (the registers of the printer's day) and the close goes on.
TEST_P(FechaMesaCaixa, ReducaoZDoDiaAnterior)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
    ASSERT_EQ(ECF().Estado(), estRequerZ);
    const int reducoes = ECF().NumCRZ().toInt();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
        Fecha();
    }
    EXPECT_EQ(ECF().NumCRZ().toInt(), reducoes);
    EXPECT_EQ(Linhas("select count(*) from TBNUMVENDA", ConexaoBalcao), QStringList{"0"});
    EXPECT_TRUE(PreVenda().isEmpty());

    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
        // The pending day-end: stock update job, registers file notice (no certificate
        // configured: no Bloco X file, and no error for it), yesterday's movement closed
        // and today's opened on the opening screen.
        dialogos.Form([](QDialog& D) { return int(static_cast<TFCargaPDV&>(D).Tipo == 5 ? QDialog::Accepted : 0); },
                      "TFCargaPDV");
        dialogos.Mensagem(Dialogs::mrOk);
        dialogos.Form(
            [this](QDialog&) {
                EXPECT_NE(AbreMovimento(), 0);
                FCaixa->LeMovimentoAberto();
                return int(QDialog::Accepted);
            },
            "TFIniciaMovimento");
        Pagamento(dialogos);
        Fecha();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(ECF().NumCRZ().toInt(), reducoes + 1);
    EXPECT_EQ(Linhas("select DATA_MOVIMENTO from R02"), QStringList{"2024-03-15"});
    EXPECT_EQ(gRZPendente, "N");
    PreVendaNaTelaDeVenda();
}

PDV_TESTE_NOS_BANCOS(FechaMesaCaixa);

}  // namespace
