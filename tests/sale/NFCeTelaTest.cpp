// Item entry of the NFC-e screen: opening the header, the quantity, the product
// search, the stock rule, the totals and removing items.
#include "Ambiente.h"
#include "NFCeTeste.h"
#include "UCaixa.h"
#include "UImportaProduto.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
using NFCeTela = TesteNFCe;

// The Enter that finds no open NFC-e only opens the header and leaves the code typed; the same
// code needs a second Enter to sell. With a header open, one Enter does both, which is what Vende
// relies on when it checks whether the field is still filled.
TEST_P(NFCeTela, PrimeiroEnterAbreANFCeESegundoVende)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    EXPECT_EQ(t.eNumNota->text(), "0");
    // The fixture sets gMenuAberto to true, so false here shows that opening the screen cleared
    // it.
    EXPECT_FALSE(gMenuAberto);
    Digita("7891000000701");
    EXPECT_EQ(Linhas("select ID, STATUS_VENDA, DATA_VENDA, NUM_NOTA from nfce_cabecalho"),
              QStringList("1|A|2019-03-15|1"));
    EXPECT_EQ(t.eCodigo->text(), "7891000000701");
    EXPECT_TRUE(Itens().isEmpty());

    QTest::keyClick(t.eCodigo, Qt::Key_Return);
    EXPECT_EQ(Itens(), QStringList("1|1|701|7891000000701|REFRIGERANTE|1|UN|10|10|18|01T1800|18|2019-03-15"));
    EXPECT_EQ(t.eCodigo->text(), "");
    EXPECT_EQ(t.eTotal->text(), "10,00");
    EXPECT_EQ(t.labelDescricaoProduto->text(), "REFRIGERANTE");

    // The next codes go to the open NFC-e, numbered on; a screen opened later resumes it.
    Vende("7891000000702");
    // Abre overwrites Tela without deleting the old screen, so it is destroyed here first. The
    // null keeps TearDown from deleting it twice if the next creation throws.
    delete Tela;
    Tela = nullptr;
    TFormNFCe& outra = Abre();
    EXPECT_EQ(outra.eNumNota->text(), "1");
    EXPECT_EQ(outra.ContadorItem(), 2);
    EXPECT_EQ(outra.eTotal->text(), "20,00");
    EXPECT_EQ(outra.DBGrid1->rowCount(), 2);
    outra.grab().save(TesteAmbiente::PastaArtefatos() + "/nfce-" + BancoDados::NomeDoTipo(Tipo()) + ".png");
    EXPECT_EQ(dialogos.Mostrados().size(), 0);
}

TEST_P(NFCeTela, QuantidadePelaEstrela)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    // The '*' takes the "3" out of the code field into the quantity, and the rest is the code.
    // Digita's Enter opens the NFC-e, the next one sells 3, and the quantity goes back to 1.
    Digita("3*7891000000701");
    QTest::keyClick(t.eCodigo, Qt::Key_Return);
    EXPECT_EQ(Valor("select QTDE from nfce_detalhe"), "3");
    EXPECT_EQ(t.eQuantidade->text(), "1");

    // The decimal point typed becomes ','.
    QTest::keyClicks(t.eCodigo, "1.5");
    EXPECT_EQ(t.eCodigo->text(), "1,5");
    QTest::keyClicks(t.eCodigo, "*");
    EXPECT_EQ(t.eQuantidade->text(), "1,5");
    t.eCodigo->clear();
    t.eQuantidade->setText("1");

    for (const char* Invalida : {"0", "10000", "abc", "-2"}) {
        SCOPED_TRACE(Invalida);
        dialogos.Mensagem(Dialogs::mrOk, "Quantidade inválida.");
        // A 7 beforehand makes the reset visible: with 1 already there, a refusal that left the
        // quantity alone would pass too.
        t.eQuantidade->setText("7");
        QTest::keyClicks(t.eCodigo, QString(Invalida) + "*");
        EXPECT_EQ(t.eCodigo->text(), "");
        EXPECT_EQ(t.eQuantidade->text(), "1");
        ASSERT_FALSE(dialogos.Mostrados().isEmpty());
        EXPECT_EQ(dialogos.Mostrados().last().Titulo, "Erro");
        EXPECT_EQ(dialogos.Mostrados().last().Icone, Dialogs::icErro);
    }
    // 9999 is the highest quantity accepted, next to the 10000 refused above.
    QTest::keyClicks(t.eCodigo, "9999*");
    EXPECT_EQ(t.eQuantidade->text(), "9999");

    // Leaving the quantity field with a value out of range sets 1.
    for (const char* Texto : {"0", "-1", "10000", "x"}) {
        t.eQuantidade->setText(Texto);
        // The exit handler is called directly because setText moves no focus. Unlike the '*', it
        // corrects to 1 with no message expected.
        t.eQuantidadeExit();
        EXPECT_EQ(t.eQuantidade->text(), "1") << Texto;
    }
    t.eQuantidade->setText("2,5");
    t.eQuantidadeExit();
    EXPECT_EQ(t.eQuantidade->text(), "2,5");
}

TEST_P(NFCeTela, TextoAbreALocalizacaoDeProduto)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    // This Enter only opens the NFC-e, so the single Enter after "SUCO" goes straight to the
    // product search. The code it leaves has to be cleared, or "SUCO" would be appended to it.
    Digita("7891000000701");
    t.eCodigo->clear();
    // The look-up hands the chosen product's GTIN back in the code field.
    dialogos.Form(
        [](QDialog& D) {
            auto& d = static_cast<TFImportaProduto&>(D);
            EXPECT_EQ(d.EditLocaliza->text(), "SUCO");
            EXPECT_EQ(d.QuemChamou, "NFCE");
            // Runs while the look-up is open and plays the user's choice. The same Enter then goes
            // on to sell the code written here.
            FormNFCe->eCodigo->setText("7891000000702");
            return int(QDialog::Accepted);
        },
        "TFImportaProduto");
    Digita("SUCO");
    EXPECT_EQ(Linhas("select ID_PRODUTO, DESCRICAO from nfce_detalhe"), QStringList("702|SUCO"));
    // Nothing chosen.
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFImportaProduto")
        .Mensagem(Dialogs::mrOk, "Código não encontrado.");
    Digita("XPTO");
    EXPECT_EQ(Valor("select count(*) from nfce_detalhe"), "1");
}

TEST_P(NFCeTela, EtiquetaDeBalancaVendeOPeso)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    // Under the fixture's mask the label splits into 2, 123456, 01250 and 7: product 123456 with
    // 1,250 kg, and 1,25 x 10 = 12,50.
    Vende("2123456012507");
    EXPECT_EQ(Linhas("select ID_PRODUTO, QTDE, VALOR_TOTAL from nfce_detalhe"), QStringList("705|1.25|12.5"));
    EXPECT_EQ(t.eTotal->text(), "12,50");
}

TEST_P(NFCeTela, RecusasDoProduto)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    // One message is enough although Vende presses Enter twice: the first Enter opens the header
    // and only the second reaches the price check.
    dialogos.Mensagem(Dialogs::mrOk, "Produto não pode ser vendido com valor Zerado ou negativo!");
    Vende("7891000000704");
    EXPECT_EQ(t.eCodigo->text(), "7891000000704");

    dialogos.Mensagem(Dialogs::mrOk, "Código não encontrado.");
    // A refused code stays in the field, so each following attempt starts by clearing it.
    t.eCodigo->clear();
    Digita("999999");
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloInformacao);

    // A product of a whole unit sold by a fraction.
    dialogos.Mensagem(Dialogs::mrOk, "Produto não pode ser vendido com quantidade fracionada.");
    t.eCodigo->clear();
    Digita("1,5*7891000000701");
    EXPECT_TRUE(Itens().isEmpty());
    EXPECT_EQ(t.eQuantidade->text(), "1");

    // Stock enforced: above the stock nothing is stored and the sale screen's text shows.
    gConfiguracao.VENDA_ESTOQUE_ZERADO = "NAO";
    dialogos.Mensagem(Dialogs::mrOk, "Código não encontrado ou Estoque Baixo.");
    Digita("6*7891000000701");
    EXPECT_TRUE(Itens().isEmpty());
    t.eCodigo->clear();
    Digita("5*7891000000701");
    EXPECT_EQ(Linhas("select QTDE, VALOR_TOTAL from nfce_detalhe"), QStringList("5|50"));
}

TEST_P(NFCeTela, TotalDoItemTruncadoNosDoisCaminhos)
{
    TDialogosRoteiro dialogos;
    for (const char* Estoque : {"SIM", "NAO"}) {
        SCOPED_TRACE(Estoque);
        // Leaves each pass with its own single row. The header of the first pass stays open, so
        // the second screen resumes it with no items.
        Executa("delete from nfce_detalhe");
        gConfiguracao.VENDA_ESTOQUE_ZERADO = Estoque;
        delete Tela;
        Abre();
        Vende("1,5*7891000000703");
        // 1,5 x 3,33 = 4,995, which is cut to 4,99; rounding would give 5,00. Both stock settings
        // must store the same total.
        EXPECT_EQ(Linhas("select QTDE, VALOR_UNITARIO, VALOR_TOTAL from nfce_detalhe"), QStringList("1.5|3.33|4.99"));
        EXPECT_EQ(Tela->eTotal->text(), "4,99");
    }
}

TEST_P(NFCeTela, RetirarOUnicoItemZeraOTotal)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    Vende("7891000000701");
    Vende("7891000000702");
    t.DBGrid1->selectRow(0);
    t.btn2->click();
    // The remaining item keeps number 2; removing the first one renumbers nothing.
    EXPECT_EQ(Linhas("select NITEM, ID_PRODUTO from nfce_detalhe"), QStringList("2|702"));
    EXPECT_EQ(t.eTotal->text(), "10,00");
    // No row is selected again: the button must still remove the one item left after the grid was
    // refilled.
    t.btn2->click();
    EXPECT_TRUE(Itens().isEmpty());
    EXPECT_EQ(t.DBGrid1->rowCount(), 0);
    EXPECT_EQ(t.eTotal->text(), "0,00");
    EXPECT_EQ(t.ContadorItem(), 0);
}

TEST_P(NFCeTela, NumeroDigitadoAbreANFCeDesseNumero)
{
    TDialogosRoteiro dialogos;
    TFormNFCe& t = Abre();
    t.eNumNota->setText("250");
    Digita("7891000000701");
    EXPECT_EQ(Linhas("select ID, NUM_NOTA, STATUS_VENDA from nfce_cabecalho"), QStringList("250|250|A"));
    QTest::keyClick(t.eCodigo, Qt::Key_Return);
    EXPECT_EQ(Valor("select ID_NFCE_CABECALHO from nfce_detalhe"), "250");

    // The number in use (or no number) opens nothing and says so.
    Executa("update nfce_cabecalho set STATUS_VENDA = 'E'");
    for (const char* Numero : {"250", "abc"}) {
        SCOPED_TRACE(Numero);
        dialogos.Mensagem(Dialogs::mrOk);
        t.eNumNota->setText(Numero);
        t.eCodigo->clear();
        Digita("7891000000701");
        EXPECT_EQ(dialogos.Mostrados().last().Titulo, Dialogs::TituloErro);
        EXPECT_EQ(t.IdCabecalho(), 0);
        EXPECT_EQ(Valor("select count(*) from nfce_cabecalho"), "1");
    }
    // 0 takes the next free number.
    t.eNumNota->setText("0");
    t.eCodigo->clear();
    Digita("7891000000701");
    // With 250 as the highest number stored, the next one is 251; the unused numbers below 250 are
    // not taken.
    EXPECT_EQ(Valor("select max(ID) from nfce_cabecalho where STATUS_VENDA = 'A'"), "251");
}

TEST_P(NFCeTela, BotaoDoCaixaAbreATelaModal)
{
    TDialogosRoteiro dialogos;
    auto* caixa = new TFCaixa;
    const TFormNFCe* aberta = nullptr;
    dialogos.Form(
        [&](QDialog& D) {
            // The pointer is copied while the form is open, because FormNFCe must be null again
            // once the button's handler returns.
            aberta = FormNFCe;
            EXPECT_EQ(static_cast<QDialog*>(FormNFCe), &D);
            return int(QDialog::Rejected);
        },
        "TFormNFCe");
    caixa->btNFCE->click();
    EXPECT_NE(aberta, nullptr);
    EXPECT_EQ(FormNFCe, nullptr);
    delete caixa;
}

}  // namespace

// TEST_P cases run only when the suite is instantiated with parameter values, which is what makes
// Tipo() vary in the cases above.
PDV_TESTE_NOS_BANCOS(NFCeTela);
