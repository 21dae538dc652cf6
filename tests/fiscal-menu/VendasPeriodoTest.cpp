/*
 * Drives the sales-of-the-period screen and checks which generator it calls and with which values.
 * The screen calls its generators through the static TFVendasPeriodo::Geradores, which the fixture
 * swaps for lambdas that write each call as a line in Chamadas, so a test compares calls, order
 * and arguments as text. Dialogs are answered by a script that must be in place before the action
 * that opens them. The conversion of sales with a manual invoice number into invoices is tested
 * directly on the database.
 */
#include "ArquivoFiscalTeste.h"
#include "DialogosTeste.h"
#include "UConfigConexao.h"
#include "UMenuFiscal.h"
#include "UVendasPeriodo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The sales-of-the-period screen on the seeded "DF" company, the clock in February 2024
// and the three generators replaced by a recorder of their calls.
class VendasPeriodo : public TesteArquivoFiscal {
protected:
    // February of a leap year, so the period the screen proposes must end on the 29th.
    VendasPeriodo() : TesteArquivoFiscal(QDateTime(QDate(2024, 2, 10), QTime(9, 0, 0))) {}
    void SetUp() override
    {
        TesteArquivoFiscal::SetUp();
        if (HasFatalFailure())
            return;
        // The generators are static and shared by every screen, and these lambdas hold this
        // fixture's address.
        TFVendasPeriodo::Geradores = {
            [this](const QString& I, const QString& F, int A, int B, int C) {
                Chamadas << QString("GerarSintegra(%1, %2, %3, %4, %5)").arg(I, F).arg(A).arg(B).arg(C);
            },
            [this](const QString& I, const QString& F, int A, int B, int C) {
                Chamadas << QString("GerarSpedFiscal(%1, %2, %3, %4, %5)").arg(I, F).arg(A).arg(B).arg(C);
            },
            [this](const QString& I, const QString& F) { Chamadas << QString("GerarAtoCotepe3505(%1, %2)").arg(I, F); }};
    }
    void TearDown() override
    {
        // Must happen before the fixture is gone, or a later screen would call lambdas that point
        // to a destroyed object.
        TFVendasPeriodo::Geradores = TFVendasPeriodo::GeradoresPadrao();
        gModoTeste.clear();
        TesteArquivoFiscal::TearDown();
    }
    // Confirms with Resposta to the layout's question, which must read Pergunta.
    void Confirma(TFVendasPeriodo& Tela, const QString& Pergunta, Dialogs::TResposta Resposta = Dialogs::mrYes)
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Resposta, Pergunta);
        Tela.Confirma();
        // Fatal, since the next line reads the first dialog; it also rules out a second question.
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Pergunta do Sistema");
    }

    QStringList Chamadas;
};

const QString PerguntaSintegra = "Deseja gerar o arquivo do SINTEGRA (Convenio 57/95)?";
const QString PerguntaSped = "Deseja gerar o arquivo do SPED FISCAL (Ato COTEPE/ICMS 09/08)?";
const QString PerguntaAtoCotepe = "Deseja gerar o arquivo do NOTA LEGAL DF (Ato COTEPE/ICMS 35/05)?";

TEST_P(VendasPeriodo, LayoutsEOpcoesDeCadaGerador)
{
    TFVendasPeriodo tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), "Vendas do Período");
    EXPECT_EQ(tela.mkeDataIni->text(), "01/02/2024");
    EXPECT_EQ(tela.mkeDataFim->text(), "29/02/2024");
    ASSERT_EQ(tela.PageControl1->count(), 3);
    EXPECT_EQ(tela.PageControl1->tabText(2), "Informações Ato Cotep 35/05");
    EXPECT_EQ(tela.ComboBoxVersaoAtoCotepe->count(), 1);
    EXPECT_EQ(tela.PageControl1->currentWidget(), tela.tsSintegra);
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/vendasperiodo.png");

    // Sintegra: the numbers the entries begin with, not their positions.
    Confirma(tela, PerguntaSintegra);
    // The entry begins with 5, so 5 is passed whatever its position. The first agreement entry
    // passes 1, although its index is 0.
    tela.ComboBoxFinalidadeArquivo->setCurrentText("5 - Desfazimento");
    tela.ComboBoxConvenio->setCurrentIndex(0);
    Confirma(tela, PerguntaSintegra);
    // SPED: the positions of the choices.
    tela.RadioGroup2->SetItemIndex(1);
    // The handler is called directly, and it is what brings the tab of the chosen layout to the
    // front.
    tela.RadioGroup2Click();
    EXPECT_EQ(tela.PageControl1->currentWidget(), tela.tsSped);
    Confirma(tela, PerguntaSped);
    tela.ComboBoxFinalidadeArquivoSped->setCurrentText("1 - Remessa do arquivo substituto");
    // Index 2 is passed as 2, which makes the recorded call end in 1, 2.
    tela.ComboBoxPerfilSped->setCurrentIndex(2);
    Confirma(tela, PerguntaSped);
    // Answering no must leave no trace: six confirmations in this test, five recorded calls.
    Confirma(tela, PerguntaSped, Dialogs::mrNo);
    // Ato COTEPE 35/05 with the dates typed.
    tela.RadioGroup2->SetItemIndex(2);
    tela.RadioGroup2Click();
    EXPECT_EQ(tela.PageControl1->currentWidget(), tela.tsAtoCotepe);
    tela.mkeDataIni->setText("01/03/2024");
    tela.mkeDataFim->setText("31/03/2024");
    Confirma(tela, PerguntaAtoCotepe);
    EXPECT_EQ(Chamadas, QStringList({"GerarSintegra(01/02/2024, 29/02/2024, 3, 3, 1)",
                                     "GerarSintegra(01/02/2024, 29/02/2024, 1, 3, 5)",
                                     "GerarSpedFiscal(01/02/2024, 29/02/2024, 9, 0, 0)",
                                     "GerarSpedFiscal(01/02/2024, 29/02/2024, 9, 1, 2)",
                                     "GerarAtoCotepe3505(01/03/2024, 31/03/2024)"}));
}

TEST_P(VendasPeriodo, ForaDoDFDoisLayouts)
{
    // Comes before the screen is built, because the constructor decides which layouts exist.
    Executa("update ECF_EMPRESA set UF = 'SP' where ID = 1");
    TFVendasPeriodo tela;
    EXPECT_EQ(tela.PageControl1->count(), 2);
    // Outside DF the page is never created, so code that uses this pointer has to allow for null.
    EXPECT_EQ(tela.tsAtoCotepe, nullptr);
    tela.RadioGroup2->SetItemIndex(2);  // no such item
    EXPECT_NE(tela.RadioGroup2->ItemIndex(), 2);
}

TEST_P(VendasPeriodo, RegrasDasDatas)
{
    TFVendasPeriodo tela;
    tela.show();
    tela.mkeDataIni->setText("15/02/2024");
    tela.mkeDataIniExit();
    // Leaving the start date moves the end date to the last day of the same month, so 10/04/2023
    // gives 30/04/2023.
    EXPECT_EQ(tela.mkeDataFim->text(), "29/02/2024");
    tela.mkeDataIni->setText("10/04/2023");
    tela.mkeDataIniExit();
    EXPECT_EQ(tela.mkeDataFim->text(), "30/04/2023");

    tela.mkeDataIni->setText("20/04/2023");
    tela.mkeDataFim->setText("19/04/2023");
    // Puts the focus elsewhere first, so that finding it on the end date afterwards is the
    // handler's doing.
    tela.btnConfirma->setFocus();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Data inicial não pode ser maior que data final!");
        tela.mkeDataFimExit();
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
    }
    EXPECT_EQ(tela.focusWidget(), tela.mkeDataFim);
    TDialogosRoteiro nenhum;
    // Equal dates are a valid period of one day, so no message may appear.
    tela.mkeDataFim->setText("20/04/2023");
    tela.mkeDataFimExit();
    EXPECT_TRUE(nenhum.Mostrados().isEmpty());
}

TEST_P(VendasPeriodo, VendasComNotaManual)
{
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR) values (1, 1, 1)");
    const QString venda = "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, DATA_VENDA, STATUS_VENDA, COO, NOTA_MANUAL, "
                          "ICMS, BASE_ICMS, ICMS_OUTRAS) values (?, 1, ?, 'F', ?, ?, '1.8', '10', '0')";
    // Only this sale qualifies: the second has "0", which counts as no manual invoice, and the
    // third is dated in March.
    Executa(venda, {1, QDate(2024, 2, 5), 100, "000555"});
    Executa(venda, {2, QDate(2024, 2, 6), 101, "0"});
    Executa(venda, {3, QDate(2024, 3, 6), 102, "000556"});  // outside the period
    const QString item = "insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, ITEM, QUANTIDADE, "
                         "VALOR_UNITARIO, VALOR_TOTAL, CFOP, TAXA_ICMS, CST, CANCELADO, TOTALIZADOR_PARCIAL) "
                         "values (1, ?, ?, ?, ?, ?, 5102, 18, '000', 'N', '01T1800')";
    Executa(item, {9901, 1, "1", "10", "10"});
    Executa(item, {9902, 2, "2", "2.5", "5"});

    // A release build: the test mode changes nothing on confirmation.
    gModoTeste = "SIM";
    TFVendasPeriodo tela;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, PerguntaSintegra);
        // Goes through the real button, so the click's connection to the confirmation is tested
        // too.
        tela.btnConfirma->click();
    }
    EXPECT_EQ(Chamadas.size(), 1);
#ifndef PDV_MODO_TESTE
    EXPECT_EQ(Valor("select count(*) from NOTA_FISCAL_CABECALHO"), "0");
#endif

    // The conversion itself: once per invoice number.
    Executa("delete from NOTA_FISCAL_DETALHE");
    // Detail rows go first, then their headers, so the counts below start from empty tables in
    // either kind of build.
    Executa("delete from NOTA_FISCAL_CABECALHO");
    EXPECT_EQ(TFVendasPeriodo::ConverteVendasEmNotas("01/02/2024", "29/02/2024"), 1);
    // The same period again finds 000555 already converted and returns 0, so repeating the
    // conversion makes no duplicates.
    EXPECT_EQ(TFVendasPeriodo::ConverteVendasEmNotas("01/02/2024", "29/02/2024"), 0);
    // The totals are the sum of the two items, 10 + 5 = 15, while ICMS and its base are those of
    // the sale header.
    EXPECT_EQ(Linhas("select NUMERO, SERIE, ID_CLIENTE, DATA_EMISSAO, TOTAL_PRODUTOS, TOTAL_NF, ICMS, BASE_ICMS, CANCELADA "
                     "from NOTA_FISCAL_CABECALHO"),
              QStringList("000555|D|4|2024-02-05|15|15|1.8|10|N"));
    EXPECT_EQ(Linhas("select ID_PRODUTO, ITEM, QUANTIDADE, VALOR_TOTAL, CFOP from NOTA_FISCAL_DETALHE order by ITEM"),
              QStringList({"9901|1|1|10|5102", "9902|2|2|5|5102"}));
}

TEST_P(VendasPeriodo, AbertaPeloMenuFiscal)
{
    TFMenuFiscal menu;
    TDialogosRoteiro dialogos;
    bool aberta = false;
    // The script receives the dialog the menu opened, notes its type and closes it as rejected, so
    // no generator may have been called.
    dialogos.Form([&aberta](QDialog& Tela) {
        aberta = dynamic_cast<TFVendasPeriodo*>(&Tela) != nullptr;
        return int(QDialog::Rejected);
    });
    menu.btnVendasPeriodo->click();
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(Chamadas.isEmpty());
}

PDV_TESTE_NOS_BANCOS(VendasPeriodo);

}  // namespace
