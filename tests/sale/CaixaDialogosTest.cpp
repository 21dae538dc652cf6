/*
 * Runs the checkout's dialogs from code and checks what each one hands back to the sale screen,
 * the NFC-e screen or the program's globals. A test seeds its rows, builds a dialog, fills its
 * fields and calls the handlers directly, so no window has to be operated. Dialogs that open
 * during such a call are answered by a TDialogosRoteiro, which must be set up before the call:
 * Mensagem gives the expected text and its answer, Form a function that plays the dialog and
 * returns its result. Globals such as gOrigemLocalizaCliente and gListaComandas steer the dialogs
 * and outlive them, so the tests set them first and put several back afterwards.
 */
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "UIdentificaCliente.h"
#include "UImportaCliente.h"
#include "UImportaNumero.h"
#include "UImportaProduto.h"
#include "UFormCPF.h"
#include "UValorReal.h"
#include "ULocaliza.h"
#include "uNFCe.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

class CaixaDialogos : public TesteCaixa {
protected:
    // The values are bound, not pasted into the SQL, so a name with an apostrophe goes in as it
    // stands. The fixed address and ISENTO are what ImportaCliente later expects in the screens'
    // fields.
    void Cliente(int Id, const QString& Nome, const QString& Documento)
    {
        Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ, LOGRADOURO, NUMERO, BAIRRO, INSCRICAO_ESTADUAL) "
                "values (?, ?, ?, 'RUA B', '10', 'CENTRO', 'ISENTO')",
                {Id, Nome, Documento});
    }
    // sendEvent delivers the key at once, so the widget has handled it by the time this returns
    // and the caller can check the outcome on its next line.
    static void Enter(QWidget* Alvo)
    {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(Alvo, &tecla);
    }
    // Carries no text, unlike Enter, so it suits keys such as F12 that type nothing.
    static void Tecla(QWidget* Alvo, int Tecla)
    {
        QKeyEvent tecla(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(Alvo, &tecla);
    }
    // The pictures are only saved for a person to look at; no test compares them.
    static QString Foto(const QString& Nome) { return TesteAmbiente::PastaArtefatos() + "/" + Nome + ".png"; }
};

TEST_P(CaixaDialogos, IdentificaCliente)
{
    Cliente(5, "MARIA D'AGUA", "52998224725");
    TFIdentificaCliente d;
    d.grab().save(Foto("identificacliente"));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "CPF ou CNPJ Inválido!");
        // Three digits are neither a CPF nor a CNPJ: the dialog shows the message and is not
        // accepted.
        d.editCpfCnpj->setText("123");
        d.Confirma();
        EXPECT_EQ(d.result(), 0);
    }
    d.editCpfCnpj->setText("52998224725");
    // No focus moves here, so the exit handler that looks the document up is called by hand.
    d.editCpfCnpjExit();
    EXPECT_EQ(d.editIDCliente->text(), "5");
    EXPECT_EQ(d.editNome->text(), "MARIA D'AGUA");

    // A valid CPF with no CLIENTE row leaves the id field blank, and confirming still yields a
    // customer, with Id 0. Name and street are trimmed, and Edit1 is appended to the street: " RUA
    // A " and "12" become "RUA A RG/IE:12".
    TFIdentificaCliente outro;
    outro.editCpfCnpj->setText("11144477735");
    outro.editCpfCnpjExit();
    EXPECT_EQ(outro.editIDCliente->text(), "");
    outro.editNome->setText(" JOSE ");
    outro.editEndereco->setText(" RUA A ");
    outro.Edit1->setText("12");
    outro.Confirma();
    EXPECT_EQ(outro.result(), QDialog::Accepted);
    ASSERT_TRUE(gCliente);
    EXPECT_EQ(gCliente->Logradouro, "RUA A RG/IE:12");
    EXPECT_EQ(gCliente->Nome, "JOSE");
    EXPECT_EQ(gCliente->Id, 0);
    EXPECT_EQ(gCliente->CpfOuCnpj, "11144477735");
}

// F1 before a sale opens the coupon with the customer; with a sale open it refuses.
TEST_P(CaixaDialogos, F1AbreAVendaComOCliente)
{
    Produto(1, "7891000100103", "ARROZ", "4.5");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& d) {
                auto& i = dynamic_cast<TFIdentificaCliente&>(d);
                i.editCpfCnpj->setText("11144477735");
                i.editNome->setText("JOSE");
                i.Confirma();
                return i.result();
            },
            "TFIdentificaCliente");
        caixa.IdentificaCliente();
    }
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Valor("select CPF_CNPJ_CLIENTE, NOME_CLIENTE from ECF_VENDA_CABECALHO"), "11144477735|JOSE");
    EXPECT_EQ(Fita(4).value(0), "CNPJ/CPF do Consumidor: 11144477735");
    // This script holds only the refusal and no Form, as the identification dialog is not expected
    // to open again. The customer of the open sale must stay as it was.
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Já existe venda em andamento. Cancele o cupom e inicie nova venda.");
    caixa.IdentificaCliente();
    EXPECT_EQ(gVendaCabecalho.CPFouCNPJCliente, "11144477735");
}

TEST_P(CaixaDialogos, ImportaProduto)
{
    // The last argument is the stock: ARROZ TIPO 1 has none, which the stock filter cases rely on.
    // FEIJAO costs zero, for the refusal further down.
    Produto(1, "7891000100103", "ARROZ TIPO 1", "4.5", 0);
    Produto(2, "7891000100104", "ARROZ INTEGRAL", "6", 5);
    Produto(3, "7891000100105", "FEIJAO D'AGUA ARROZ", "0", 5);
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    TFImportaProduto d;
    // Reads the grid from top to bottom, so comparing the list checks the order of the rows as
    // well as which ones were found.
    const auto nomes = [&d] {
        QStringList n;
        for (int i = 0; i < d.GridPrincipal->rowCount(); ++i)
            n << d.GridPrincipal->item(i, TFImportaProduto::cDescricao)->text();
        return n;
    };
    // Parte goes into PesquisaParte. With "1" the description must begin with the text, so ARR
    // leaves out FEIJAO D'AGUA ARROZ; with "0" it may stand anywhere, and digits are matched
    // against the GTIN. With "2" even digits are taken as a name, so 78910 finds nothing.
    struct Caso {
        const char* Nome;
        const char* Parte;
        const char* Texto;
        bool Estoque;
        QStringList Esperado;
    };
    const Caso casos[] = {
        {"comeco", "1", "ARR", false, {"ARROZ INTEGRAL", "ARROZ TIPO 1"}},
        {"qualquer parte", "0", "ARROZ", false, {"ARROZ INTEGRAL", "ARROZ TIPO 1", "FEIJAO D'AGUA ARROZ"}},
        {"apostrofo", "0", "D'AGUA", false, {"FEIJAO D'AGUA ARROZ"}},
        {"gtin", "0", "78910", false, {"ARROZ INTEGRAL", "ARROZ TIPO 1", "FEIJAO D'AGUA ARROZ"}},
        {"gtin ignora estoque", "0", "7891000100103", true, {"ARROZ TIPO 1"}},
        {"estoque filtra nomes", "0", "ARROZ", true, {"ARROZ INTEGRAL", "FEIJAO D'AGUA ARROZ"}},
        {"sempre nome", "2", "78910", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        gConfiguracao.PesquisaParte = c.Parte;
        // With its signals blocked, changing the box sets off no slot while EditLocaliza still
        // holds the previous case's text.
        d.cbEstoque->blockSignals(true);
        d.cbEstoque->setChecked(c.Estoque);
        d.cbEstoque->blockSignals(false);
        d.EditLocaliza->setText(c.Texto);
        d.Localiza(1);
        EXPECT_EQ(nomes(), c.Esperado);
        EXPECT_EQ(d.lblQuantidade->text(), QString::number(c.Esperado.size()) + " produtos localizados.");
    }
    gConfiguracao.PesquisaParte = "0";
    d.cbEstoque->setChecked(false);
    d.EditLocaliza->setText("ARROZ");
    d.Localiza(1);
    // Sorting the same column again reverses it. The prices are 0, 4.5 and 6, so the first row is
    // FEIJAO ascending, ARROZ INTEGRAL descending, then FEIJAO again.
    d.OrdenaColuna(TFImportaProduto::cValorVenda);
    EXPECT_EQ(nomes().first(), "FEIJAO D'AGUA ARROZ");
    d.OrdenaColuna(TFImportaProduto::cValorVenda);
    EXPECT_EQ(nomes().first(), "ARROZ INTEGRAL");
    d.OrdenaColuna(TFImportaProduto::cValorVenda);
    EXPECT_EQ(nomes().first(), "FEIJAO D'AGUA ARROZ");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Produto não pode ser vendido com valor zerado ou negativo.");
        d.Confirma();
        EXPECT_EQ(d.result(), 0);
    }
    // In ascending price order row 1 is ARROZ TIPO 1 at 4.5. It has no stock, yet it may still be
    // chosen.
    d.GridPrincipal->selectRow(1);
    d.Confirma();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(caixa.editCodigo->text(), "7891000100103");
    d.grab().save(Foto("importaproduto"));

    // Opened by the NFC-e screen: the GTIN goes to its code field, not the sale screen's.
    {
        TFormNFCe nfce;
        // The earlier Confirma left this same GTIN in the field; unless it is cleared, the check
        // that the sale screen got nothing would fail.
        caixa.editCodigo->clear();
        d.QuemChamou = "NFCE";
        d.Confirma();
        EXPECT_EQ(nfce.eCodigo->text(), "7891000100103");
        EXPECT_EQ(caixa.editCodigo->text(), "");
        d.QuemChamou.clear();
    }

    TFImportaProduto vazio;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não produto para importação!");
    vazio.Confirma();
}

// A description typed as the code opens the look-up with it; the chosen product sells.
TEST_P(CaixaDialogos, DescricaoDigitadaAbreALocalizacao)
{
    Produto(1, "7891000100103", "ARROZ TIPO 1", "4.5");
    AbreMovimento();
    Inicia();
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& d) {
            auto& p = dynamic_cast<TFImportaProduto&>(d);
            EXPECT_EQ(p.EditLocaliza->text(), "ARROZ");
            // The function takes the place of showing the dialog, so FormShow has to be called
            // here before confirming.
            p.FormShow();
            p.Confirma();
            return p.result();
        },
        "TFImportaProduto");
    Digita("ARROZ", true);
    ASSERT_EQ(gListaVendaDetalhe.size(), 1);
    EXPECT_EQ(gVendaDetalhe.IdProduto, 1);
}

TEST_P(CaixaDialogos, ImportaCliente)
{
    Cliente(5, "MARIA", "52998224725");
    Cliente(6, "MARIO SEM DOC", "");
    // Must exist before the look-up is confirmed: with the origin "CAIXA", its fields are the ones
    // filled.
    TFIdentificaCliente identifica;
    gOrigemLocalizaCliente = "CAIXA";
    TFImportaCliente d;
    // MARI matches both MARIA and MARIO SEM DOC; row 0 is MARIA.
    d.Localiza("MARI");
    ASSERT_EQ(d.GridPrincipal->rowCount(), 2);
    d.GridPrincipal->selectRow(0);
    d.Confirma();
    EXPECT_EQ(identifica.editCpfCnpj->text(), "52998224725");
    EXPECT_EQ(identifica.editIDCliente->text(), "5");
    EXPECT_EQ(identifica.Edit1->text(), "ISENTO");
    EXPECT_EQ(identifica.editEndereco->text(), "RUA B / 10 / CENTRO");
    d.grab().save(Foto("importacliente"));

    // The NFC-e screen gets the customer in its labels and recipient fields; with the
    // screen closed the look-up hands nothing over.
    {
        TFormNFCe nfce;
        gOrigemLocalizaCliente = "NFCE";
        TFImportaCliente n;
        n.Localiza("MARIA");
        // No row is selected by hand: the single match is taken as it stands.
        n.Confirma();
        EXPECT_EQ(nfce.lbCliente->text(), "MARIA");
        EXPECT_EQ(nfce.lbCPF_CNPJ->text(), "52998224725");
        EXPECT_EQ(nfce.lbEndereco->text(), "RUA B");
        EXPECT_EQ(nfce.CpfCnpjDestinatario, "52998224725");
        EXPECT_EQ(nfce.NomeDestinatario, "MARIA");
        EXPECT_EQ(nfce.IdPessoa, 5);
    }
    // The pointer is null again once nfce has gone out of scope. The origin is still "NFCE", so
    // the next look-up has no screen to fill and must still be accepted.
    EXPECT_EQ(FormNFCe, nullptr);
    TFImportaCliente semTela;
    semTela.Localiza("MARIA");
    semTela.Confirma();
    EXPECT_EQ(semTela.result(), QDialog::Accepted);
    gOrigemLocalizaCliente = "CAIXA";

    TFImportaCliente semDocumento;
    // The text matches in the middle of the name, so the customer search is not tied to its
    // beginning.
    semDocumento.Localiza("SEM DOC");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Cliente sem CPF ou CNPJ cadastrado.");
    semDocumento.Confirma();
    EXPECT_EQ(semDocumento.result(), QDialog::Rejected);
}

TEST_P(CaixaDialogos, NumeroEVendedor)
{
    gVendaDeComandas = 1;
    gListaComandas.clear();
    TFImportaNumero d;
    // The dialog is never shown here, so the box is made visible explicitly. While it is checked,
    // each Enter adds the number to the list and empties the field for the next one.
    d.CheckBox1->show();
    d.CheckBox1->setChecked(true);
    for (const char* n : {"12", "13", "14"}) {
        d.EditEntrada->setText(n);
        Enter(d.EditEntrada);
        EXPECT_EQ(d.EditEntrada->text(), "");
    }
    EXPECT_EQ(gListaComandas, QStringList({"12", "13", "14"}));
    d.grab().save(Foto("importanumero"));
    // Confirmed (F12) with a number typed and no Enter: the number is taken too; with
    // none at all the dialog says so and stays.
    d.EditEntrada->setText("15");
    Tecla(&d, Qt::Key_F12);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gListaComandas, QStringList({"12", "13", "14", "15"}));
    {
        gListaComandas.clear();
        TFImportaNumero vazio;
        vazio.CheckBox1->show();
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Informe o número da Comanda.");
        // A new dialog's result is already 0, the same as Rejected. Starting from -1 proves that
        // F12 did not close it in any way.
        vazio.setResult(-1);
        Tecla(&vazio, Qt::Key_F12);
        EXPECT_EQ(vazio.result(), -1);
        vazio.EditEntrada->setText("7");
        Enter(vazio.EditEntrada);
        Tecla(&vazio, Qt::Key_F12);
        EXPECT_EQ(vazio.result(), QDialog::Accepted);
        EXPECT_EQ(gListaComandas, QStringList({"7"}));
    }
    gVendaDeComandas = 0;
    gListaComandas.clear();

    Produto(1, "7891000100103", "ARROZ", "4.5");
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    Digita("7891000100103", true);
    // Captures the code by value because the inner function runs later, from within
    // IdentificaVendedor. It only types the code and accepts; the check of the code comes after
    // the dialog returns.
    const auto vendedor = [](const QString& Codigo) {
        return [Codigo](QDialog& f) {
            auto& n = dynamic_cast<TFImportaNumero&>(f);
            EXPECT_EQ(n.windowTitle(), "Identifica Vendedor");
            n.EditEntrada->setText(Codigo);
            return int(QDialog::Accepted);
        };
    };
    TDialogosRoteiro dialogos;
    // The first IdentificaVendedor uses up code 99 and its message, leaving the seller at 0; the
    // second gets code 1.
    dialogos.Form(vendedor("99"), "TFImportaNumero")
        .Mensagem(Dialogs::mrOk, "Vendedor: código inválido ou inexistente.")
        .Form(vendedor("1"), "TFImportaNumero");
    caixa.IdentificaVendedor();
    EXPECT_EQ(gVendaCabecalho.IdVendedor, 0);
    caixa.IdentificaVendedor();
    EXPECT_EQ(gVendaCabecalho.IdVendedor, 1);

    TFLocaliza localiza;
    localiza.grab().save(Foto("localiza"));
}

TEST_P(CaixaDialogos, CPFDoTrocoEDoacao)
{
    Executa("insert into ENTIDADE_DOACAO (CNPJ, RAZAO) values ('11222333000181', 'LAR DOS IDOSOS')");
    {
        TFormCPF d;
        d.FormShow();
        // The dialog itself is not shown, so isVisibleTo asks whether the button would appear if
        // it were.
        EXPECT_FALSE(d.btnDoar->isVisibleTo(&d));
        d.eCPF->setText("111.444.777-35");
        d.Confirmar();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(gCPFTroco, "11144477735");
        EXPECT_EQ(gEntidadeDoacaoCNPJ, "");
    }
    Executa("update ECF_CONFIGURACAO set DOACAO_CARTAO = 'S' where ID = 1");
    TFormCPF d;
    d.FormShow();
    // Showing a new dialog clears the CPF that the previous one left in the global.
    EXPECT_EQ(gCPFTroco, "");
    // An empty field still returns the separators of its mask.
    EXPECT_EQ(d.eCPF->text(), "..-");
    EXPECT_FALSE(d.btnDoar->isHidden());
    {
        TDialogosRoteiro dialogos;
        // The empty field gets the first message. Then 111.444.777-36 gets the second, because the
        // check digits for 111.444.777 are 35.
        dialogos.Mensagem(Dialogs::mrOk, "Digite um CPF!").Mensagem(Dialogs::mrOk, "CPF Inválido!");
        d.Confirmar();
        d.eCPF->setText("111.444.777-36");
        d.Confirmar();
        EXPECT_EQ(d.result(), 0);
    }
    // Opens the donation part, which makes the dialog taller. Confirming now leaves the entity's
    // name and CNPJ in the globals, where the plain confirmation above left the CNPJ empty.
    d.Doar();
    EXPECT_EQ(d.height(), 453);
    d.grab().save(Foto("formcpf"));
    d.eCPF->setText("111.444.777-35");
    d.Confirmar();
    EXPECT_EQ(gEntidadeDoacaoNome, "LAR DOS IDOSOS");
    EXPECT_EQ(gEntidadeDoacaoCNPJ, "11222333000181");

    TFValorReal valor;
    valor.edtDescricao->setText("TROCO");
    valor.Confirma();
    EXPECT_EQ(gDescricaoLancamento, "TROCO");
    valor.grab().save(Foto("valorreal"));
}

// TEST_P bodies run only when their suite is instantiated with parameters.
PDV_TESTE_NOS_BANCOS(CaixaDialogos);

}  // namespace
