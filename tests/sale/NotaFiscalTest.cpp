/*
 * Drives the invoice screen through key presses and checks what ends up in the item grid, the
 * database and the integration script file. Typed codes become rows of FDataModule->CDSNF, the
 * screen keeps the totals over them, and F12 stores the invoice and writes its script lines. The
 * dialogs a key will open are queued in a TDialogosRoteiro before that key is pressed, in the
 * order they appear. The fixture gives each case a database, a data module and a screen of its
 * own, while the script writer is also tested alone, without any of them.
 */
#include "Ambiente.h"
#include "Aplicacao.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "NotaFiscalController.h"
#include "RelogioTeste.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UDescontoAcrescimo.h"
#include "UImportaCliente.h"
#include "UImportaProduto.h"
#include "ULoginGerenteSupervisor.h"
#include "UNotaFiscal.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A function and not a constant, so the path is worked out when a case runs and not during static
// initialization.
QString Arquivo() { return CaminhoLocal("Script\\NF2.txt"); }

// The screen over a local database with the starter rows (employee 1 GERENTE,
// company 1 in "DF", products 9901 "UN" at 10, 9902 "UN" at 5,5), the sale screen
// behind it and the products of the cases: 123456 sold by weight at 10 (its scale
// label "2123456012507" carries 1,250 kg) and 500 at 33,33.
class NotaFiscalTela : public ::testing::Test {
protected:
    // The order matters: the data module needs the open connection, Produto inserts through the
    // data module, and the screen comes last, when settings and products are in place. The script
    // file is deleted so that a case reads only the lines it caused.
    void SetUp() override
    {
        ASSERT_NO_THROW(BancoTeste::Abre(BancoDados::bdFirebird, "local", TFDataModule::NomeConexao, true));
        FDataModule = new TFDataModule;
        FDataModule->BancoPAF = "FIREBIRD";
        FCaixa = new TFCaixa;
        gConfiguracao.IdEmpresa = 1;
        gConfiguracao.NomeCaixa = "CAIXA 01";
        gConfiguracao.CFOPNF2 = 5405;
        gConfiguracao.BalancaIdentificadorBalanca = "2";
        // The mask lines up with the label position by position: 2, then 123456 under the Cs,
        // 01250 under the Ps and 7 under the D.
        gConfiguracao.BalancaTipoConfiguracaoBalanca = "2CCCCCCPPPPPD ";
        Produto(123456, 1, "123456", "PESAVEL", "10");
        Produto(500, 2, "500", "TRINTA E TRES", "33.33");
        TesteAmbiente::Apaga(Arquivo());
        Tela = new TFNotaFiscal;
        Tela->show();
    }
    // Undoes SetUp backwards: the connection is closed only after the screens and the data module
    // that work on it are gone.
    void TearDown() override
    {
        delete Tela;
        delete FCaixa;
        delete FDataModule;
        BancoTeste::Fecha(TFDataModule::NomeConexao);
    }
    // Values are bound by position, in the order of the question marks. ASSERT_TRUE leaves only
    // this helper when it fails: the failure is recorded, but the calling case goes on.
    void Executa(const QString& Sql, const QVariantList& Valores = {})
    {
        QSqlQuery q(FDataModule->Conexao());
        ASSERT_TRUE(q.prepare(Sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Gives one string per row, its columns joined by '|', as in "2|5.5"; a NULL reads as an empty
    // column. It uses the data module's own connection, so it sees what the screen wrote there.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QStringList Linhas(const QString& Sql)
    {
        QSqlQuery q(FDataModule->Conexao());
        EXPECT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join('|');
        }
        return r;
    }
    // Preco is bound as text for the database and so takes a decimal point ("33.33"), unlike
    // values typed on the screen, which take a comma. The internal code is "I" plus the id, as in
    // "I500", so it never equals the GTIN.
    void Produto(int Id, int Unidade, const QString& Gtin, const QString& Descricao, const QString& Preco)
    {
        Executa("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, DESCRICAO_PDV, VALOR_VENDA, IPPT, "
                "TAXA_ICMS, TAXA_COFINS, CST, TOTALIZADOR_PARCIAL, PROMO) values (?, ?, ?, ?, ?, ?, 'T', 18, 7.6, '000', "
                "'01T1800', 'N')",
                {Id, Unidade, Gtin, "I" + QString::number(Id), Descricao, Preco});
    }
    // Types the code (and what follows it) into the code field, then Enter.
    void Lanca(const QString& Codigo)
    {
        // Sends real key events, which setText would not, so the screen's handling of each key,
        // such as '*', takes part.
        QTest::keyClicks(Tela->editCodigo, Codigo);
        QTest::keyClick(Tela->editCodigo, Qt::Key_Return);
    }
    // An empty cell reads as 0 here, so a check for emptiness has to look at the text of the cell
    // instead.
    double Celula(int Linha, int Coluna) const { return FDataModule->CDSNF->index(Linha, Coluna).data().toDouble(); }
    int LinhasDaGrade() const { return FDataModule->CDSNF->rowCount(); }
    // A manager's login, then the discount dialog with that operation and value.
    static void Desconto(TDialogosRoteiro& Dialogos, int Operacao, const QString& Valor)
    {
        // Only queues the two answers; nothing opens until the caller presses F10. Any message the
        // operation causes must be queued after this call, since it comes after both dialogs.
        Dialogos
            .Form(
                [](QDialog& D) {
                    // Sets the result the login would give, so no user or password is needed.
                    static_cast<TFLoginGerenteSupervisor&>(D).LoginOK = true;
                    return int(QDialog::Accepted);
                },
                "TFLoginGerenteSupervisor")
            .Form(
                [Operacao, Valor](QDialog& D) {
                    // Operacao and Valor are captured by copy because this runs when the dialog
                    // opens, after Desconto has returned.
                    auto& d = static_cast<TFDescontoAcrescimo&>(D);
                    d.ComboOperacao->setCurrentIndex(Operacao);
                    d.EditEntrada->setText(Valor);
                    return int(QDialog::Accepted);
                },
                "TFDescontoAcrescimo");
    }
    TFNotaFiscal* Tela = nullptr;
};

// A plain TEST: GravaScriptNF2 is static and gets all its data as arguments, so neither screen nor
// database is set up. The clock, company and till name are fixed because the result is compared
// with a stored file.
TEST(NotaFiscalScript, LinhasDeIntegracao)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    gConfiguracao.IdEmpresa = 1;
    gConfiguracao.NomeCaixa = "CAIXA 01";
    TesteAmbiente::Apaga(Arquivo());
    TNotaFiscalCabecalhoVO c;
    c.Id = 7;
    c.IdEcfFuncionario = 1;
    c.IdCliente = 1;
    c.Cfop = 5102;
    // The apostrophe makes the comparison cover how a quote inside a text value is written to the
    // file.
    c.Numero = "O'Brien";
    c.DataEmissao = "2024-03-15";
    c.HoraEmissao = "10:20:30";
    c.Serie = "D";
    // The amounts agree with each other: 2,5 x 5 = 12,50, less 10 % (1,25) leaves 11,25.
    c.TotalProdutos = 12.5;
    c.TotalNf = 11.25;
    c.TaxaDesconto = 10;
    c.Desconto = 1.25;
    c.Cancelada = "N";
    c.TipoNota = "2";
    TNotaFiscalDetalheVO d;
    d.IdNfCabecalho = 7;
    d.IdProduto = 9901;
    d.Cfop = 5102;
    d.Item = 1;
    d.Quantidade = 2.5;
    d.ValorUnitario = 5;
    d.ValorTotal = 12.5;
    d.TaxaIcms = 18;
    d.TaxaCofins = 7.6;
    d.Cst = "000";
    d.MovimentaEstoque = "S";
    TFNotaFiscal::GravaScriptNF2("S", c, {d});
    // The second call adds to the same file, so the comparison covers both values of the first
    // argument and their order.
    TFNotaFiscal::GravaScriptNF2("N", c, {d});
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo()), TesteAmbiente::LeArquivo(PDV_DADOS_SALE "/NF2.txt"));
}

TEST_F(NotaFiscalTela, QuantidadePeloAsterisco)
{
    const struct {
        const char* Digitado;
        bool Aceita;
        double Quantidade;
    } casos[] = {{"2,5", true, 2.5}, {"999", true, 999},   {"9999", true, 9999},
                 {"10000", false, 1}, {"0", false, 1},   {"abc", false, 1}};
    for (const auto& c : casos) {
        // 7 is neither an expected quantity nor the 1 set by a refusal, so an unchanged field
        // fails in both kinds of case.
        Tela->editQuantidade->setValue(7);
        // A new script for each case, so that the first dialog shown belongs to the value being
        // tried.
        TDialogosRoteiro dialogos;
        if (!c.Aceita)
            dialogos.Mensagem(Dialogs::mrOk, "Quantidade inválida.");
        // No Enter is pressed: the '*' alone moves the text into the quantity or refuses it, and
        // empties the code field either way.
        QTest::keyClicks(Tela->editCodigo, QString(c.Digitado) + "*");
        EXPECT_EQ(Tela->editQuantidade->value(), c.Quantidade) << c.Digitado;
        EXPECT_EQ(Tela->editCodigo->text(), "") << c.Digitado;
        // Keeps a case whose dialog never appeared from indexing an empty list.
        if (!c.Aceita && !dialogos.Mostrados().isEmpty()) {
            EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Erro");
            EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icErro);
        }
    }
}

TEST_F(NotaFiscalTela, LancaItens)
{
    // A scale label: the product of its code with its weight, or with its total over the price.
    for (const char* mascara : {"2CCCCCCTTTTTD", "2CCCCCCPPPPPD "}) {
        // The digits 01250 are read in two ways. Under T they are a total of 12,50, which over the
        // price of 10 gives 1,25; under P they are 1,250 kg. Both masks must therefore give the
        // same row.
        gConfiguracao.BalancaTipoConfiguracaoBalanca = mascara;
        Lanca("2123456012507");
        ASSERT_EQ(LinhasDaGrade(), 1) << mascara;
        EXPECT_EQ(Celula(0, TFDataModule::CDSNF_ID_PRODUTO), 123456) << mascara;
        EXPECT_EQ(Celula(0, TFDataModule::CDSNF_QUANTIDADE), 1.25) << mascara;
        EXPECT_EQ(Celula(0, TFDataModule::CDSNF_VALOR_TOTAL), 12.5) << mascara;
        EXPECT_EQ(Tela->editQuantidade->value(), 1) << mascara;
        // Only the first mask's row is removed, so the second pass starts from an empty grid. The
        // second row stays and counts in the totals checked below.
        if (LinhasDaGrade() == 1 && QString(mascara).startsWith("2CCCCCCT")) {
            // F8 removes the grid's current row, so one has to be made current first.
            Tela->GridItens->setCurrentIndex(Tela->GridItens->model()->index(0, 0));
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrYes, "Deseja realmente excluir o registro selecionado?");
            QTest::keyClick(Tela->editCodigo, Qt::Key_F8);
        }
    }

    // "*" then the GTIN; the row's rates from the product, the COFINS amount left empty.
    QTest::keyClicks(Tela->editCodigo, "3*");
    Lanca("7890000000017");
    ASSERT_EQ(LinhasDaGrade(), 2);
    EXPECT_EQ(Celula(1, TFDataModule::CDSNF_QUANTIDADE), 3);
    EXPECT_EQ(Celula(1, TFDataModule::CDSNF_VALOR_TOTAL), 30);
    // 5405 is the CFOPNF2 set in SetUp; no customer has been identified that could change it.
    EXPECT_EQ(Celula(1, TFDataModule::CDSNF_CFOP), 5405);
    // Read as text because Celula would turn the empty cell into 0 and hide the difference.
    EXPECT_EQ(FDataModule->CDSNF->index(1, TFDataModule::CDSNF_COFINS).data().toString(), "");
    // 12,50 of the scale label plus 3 x 10.
    EXPECT_EQ(Tela->SubTotal, 42.5);
    EXPECT_EQ(Tela->lblValorTotal->text(), "42,50");

    // 1,5 of a product sold by the unit, an unknown code: refused, nothing added.
    {
        TDialogosRoteiro dialogos;
        // Both answers are queued at once and used in turn: the first by the fractional quantity,
        // the second by the unknown code.
        dialogos.Mensagem(Dialogs::mrOk, "Produto não pode ser vendido com quantidade fracionada.")
            .Mensagem(Dialogs::mrOk, "Código não encontrado.");
        Tela->editQuantidade->setValue(1.5);
        Lanca("9901");
        // The refusal also puts the quantity back to 1 and empties the code, so the next code
        // starts clean.
        EXPECT_EQ(Tela->editQuantidade->value(), 1);
        EXPECT_EQ(Tela->editCodigo->text(), "");
        Lanca("88888");
    }
    EXPECT_EQ(LinhasDaGrade(), 2);
    Tela->grab().save(TesteAmbiente::PastaArtefatos() + "/nota-fiscal.png");
}

TEST_F(NotaFiscalTela, ExcluiItemNaoReusaONumero)
{
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não Existe Produto Disponível Para Exclusão.");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F8);
        // value(0) gives an empty entry when nothing was shown, so a missing dialog fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Não autorizado!");
    }
    Lanca("9901");
    Lanca("7890000000024");
    // 10 of product 9901 plus 5,5 of product 9902, found here by its GTIN.
    EXPECT_EQ(Tela->SubTotal, 15.5);
    // Picks the last item on purpose: removing it is what would let its number be given out again.
    Tela->GridItens->setCurrentIndex(Tela->GridItens->model()->index(1, 0));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja realmente excluir o registro selecionado?");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F8);
    }
    EXPECT_EQ(Tela->SubTotal, 10);
    EXPECT_EQ(Tela->lblSubTotal->text(), "10,00");
    Lanca("9901");
    ASSERT_EQ(LinhasDaGrade(), 2);
    // Items 1 and 2 were used and 2 was removed, so the new row, though second in the grid, is
    // number 3.
    EXPECT_EQ(Celula(1, TFDataModule::CDSNF_ITEM), 3);
}

TEST_F(NotaFiscalTela, DescontoEAcrescimo)
{
    Lanca("500");
    // In the operation list, 0 is a discount in money and 1 in percent, 2 and 3 are the same for a
    // surcharge, and 5 removes both. Ten percent of 33,33 gives 3,33. The last two columns hold
    // the state expected after the case.
    const struct {
        int Operacao;
        const char* Valor;
        const char* Mensagem;
        double Desconto;
        double Acrescimo;
    } casos[] = {
        {1, "99,5", "Desconto não pode ser superior a 100%.", 0, 0},
        {1, "10", nullptr, 3.33, 0},
        {0, "30", "Desconto não pode ser superior ou igual ao valor da venda.", 3.33, 0},
        {0, "29,99", nullptr, 29.99, 0},
        {3, "10", nullptr, 0, 3.33},
        {2, "0", "Valor zerado ou negativo. Operação não realizada.", 0, 3.33},
        {5, "", nullptr, 0, 0},
    };
    // The cases build on each other, so their order matters. After the 3,33 discount the invoice
    // stands at 30,00, which is why 30 is refused and 29,99 accepted. A new discount replaces the
    // old one, a surcharge clears the discount, and a refused operation leaves both as they were.
    for (const auto& c : casos) {
        TDialogosRoteiro dialogos;
        Desconto(dialogos, c.Operacao, c.Valor);
        if (c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        QTest::keyClick(Tela->editCodigo, Qt::Key_F10);
        EXPECT_EQ(Tela->Desconto, c.Desconto) << c.Operacao << " " << c.Valor;
        EXPECT_EQ(Tela->Acrescimo, c.Acrescimo) << c.Operacao << " " << c.Valor;
        // The doubles are compared exactly, so the expected total is worked out in this order of
        // operations; another order could differ in the last bit.
        EXPECT_EQ(Tela->NotaFiscalCabecalho.TotalNf, 33.33 - c.Desconto + c.Acrescimo) << c.Operacao << " " << c.Valor;
    }

    // Cancelled login: nothing asked further.
    TDialogosRoteiro dialogos;
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor");
    QTest::keyClick(Tela->editCodigo, Qt::Key_F10);
}

// F12 asks this while no customer is identified. The cases answer No, which lets the save go on.
// The line breaks in the text are carriage returns.
const QString SemCliente = "Nome do Cliente ou CPF/CNPJ não Identificado. Deseja Identificar um Cliente na Nota "
                           "Fiscal?\rSim: Volta à Tela para Identificar Cliente.\rNão: Grava Nota Fiscal sem Identificar "
                           "Cliente.";

TEST_F(NotaFiscalTela, GravaSemClienteERedigitaANota)
{
    Tela->EditNumeroNF->setText("123");
    QTest::keyClicks(Tela->editCodigo, "2*");
    Lanca("9901");
    {
        TDialogosRoteiro dialogos;
        // The customer question comes before the check for a seller, and the missing seller stops
        // the save with the row still in the grid.
        dialogos.Mensagem(Dialogs::mrNo, SemCliente).Mensagem(Dialogs::mrOk, "Escolha um Vendedor");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F12);
    }
    EXPECT_EQ(LinhasDaGrade(), 1);
    Tela->cmbNomeVendedor->setCurrentIndex(0);
    EXPECT_EQ(Tela->editCodigoVendedor->text(), "1");
    {
        TDialogosRoteiro dialogos;
        Desconto(dialogos, 0, "2");
        // F10 uses up the login and the discount dialog, and the two messages queued next are left
        // for F12.
        QTest::keyClick(Tela->editCodigo, Qt::Key_F10);
        dialogos.Mensagem(Dialogs::mrNo, SemCliente).Mensagem(Dialogs::mrOk, "Nota Fiscal Número: 123 inserida com sucesso. ");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F12);
    }
    // Without an identified customer the invoice is stored under customer 1 and the configured
    // CFOP. The amounts are 2 x 10 = 20, less 2, leaving 18.
    EXPECT_EQ(Linhas("select NUMERO, ID_CLIENTE, ID_ECF_FUNCIONARIO, CFOP, SERIE, TIPO_NOTA, CANCELADA, DATA_EMISSAO, "
                     "HORA_EMISSAO, TOTAL_PRODUTOS, DESCONTO, TOTAL_NF from NOTA_FISCAL_CABECALHO"),
              QStringList("123|1|1|5405|D|2|N|2024-03-15|10:00:00|20|2|18"));
    EXPECT_EQ(LinhasDaGrade(), 0);
    EXPECT_EQ(Tela->EditNumeroNF->text(), "");

    // Typed again: the question; No keeps what was typed and drops the number.
    Executa("update PRODUTO set VALOR_VENDA = 99 where ID = 9901");
    // An unsaved row of another product, to tell keeping what was typed from loading the stored
    // invoice.
    Lanca("500");
    Tela->EditNumeroNF->setText("123");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "A Nota Fiscal Nº 123\r já foi digitada, deseja visualizar?");
        // Called directly, since setText does not make the field lose focus.
        Tela->EditNumeroNFExit();
    }
    EXPECT_EQ(LinhasDaGrade(), 1);
    EXPECT_EQ(Tela->EditNumeroNF->text(), "");

    // Yes: the stored prices and discount, not today's.
    Tela->EditNumeroNF->setText("123");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "A Nota Fiscal Nº 123\r já foi digitada, deseja visualizar?");
        Tela->EditNumeroNFExit();
    }
    // Still one row, but now the stored item: loading the invoice replaces the typed product 500
    // and does not add to it.
    ASSERT_EQ(LinhasDaGrade(), 1);
    EXPECT_EQ(Celula(0, TFDataModule::CDSNF_VALOR_UNITARIO), 10);
    EXPECT_EQ(Celula(0, TFDataModule::CDSNF_QUANTIDADE), 2);
    EXPECT_EQ(Tela->Desconto, 2);
    EXPECT_EQ(Tela->lblValorTotal->text(), "18,00");
    // The seller comes back with the invoice, so the next save asks only about the customer.
    EXPECT_EQ(Tela->editCodigoVendedor->text(), "1");

    // Saved again: the old version withdrawn, then the new one announced.
    Lanca("9902");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, SemCliente).Mensagem(Dialogs::mrOk, "Nota Fiscal Número: 123 inserida com sucesso. ");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F12);
    }
    // One header is left although the number was saved twice: the new version takes the place of
    // the old one.
    EXPECT_EQ(Linhas("select count(*) from NOTA_FISCAL_CABECALHO"), QStringList("1"));
    EXPECT_EQ(Linhas("select D.ITEM, D.VALOR_UNITARIO from NOTA_FISCAL_DETALHE D order by D.ITEM"),
              QStringList({"1|10", "2|5.5"}));
    QStringList inicios;
    // Keeps just the record name before the first '|', since what matters here is the order of the
    // records.
    for (const QByteArray& linha : TesteAmbiente::LeArquivo(Arquivo()).split('\n'))
        if (!linha.isEmpty())
            inicios << QString::fromLatin1(linha.left(linha.indexOf('|')));
    EXPECT_EQ(inicios, QStringList({"INSERENF2CAB", "INSERENF2DET", "CANCELANF2CAB", "CANCELANF2DET", "INSERENF2CAB",
                                    "INSERENF2DET", "INSERENF2DET"}));

    // A database failure: its message, no success, the typed invoice kept.
    Tela->cmbNomeVendedor->setCurrentIndex(0);
    Lanca("9901");
    // This 25-digit number is what makes the database refuse the insert.
    Tela->EditNumeroNF->setText("1234567890123456789012345");
    {
        TDialogosRoteiro dialogos;
        // The second message is queued without a text, as that comes from the database; its title
        // is checked instead.
        dialogos.Mensagem(Dialogs::mrNo, SemCliente).Mensagem(Dialogs::mrOk);
        QTest::keyClick(Tela->editCodigo, Qt::Key_F12);
        // Stops the case before index 1 is read if the error message was not shown.
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "Erro do Sistema");
    }
    EXPECT_EQ(LinhasDaGrade(), 1);
    EXPECT_EQ(Linhas("select count(*) from NOTA_FISCAL_CABECALHO"), QStringList("1"));
}

// The lookups fill the screen; a customer of the company's state gives CFOP 5102.
TEST_F(NotaFiscalTela, PesquisasPreenchemATela)
{
    // Customer 3 has a CPF and customer 4 has none, which leads to the refusal below. Both are in
    // the company's state, "DF".
    Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ, UF) values (3, 'MARIA', '12345678909', 'DF')");
    Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ, UF) values (4, 'JOSE', '', 'DF')");
    {
        TDialogosRoteiro dialogos;
        // The answers are used in this order: F1 takes the product look-up, the first F6 takes a
        // customer look-up and the message about the missing document, and the second F6 takes the
        // last look-up.
        dialogos
            .Form(
                [](QDialog& D) {
                    auto& d = static_cast<TFImportaProduto&>(D);
                    EXPECT_EQ(d.QuemChamou, "NF");
                    d.EditLocaliza->setText("500");
                    d.Localiza(2);
                    d.Confirma();
                    return d.result();
                },
                "TFImportaProduto")
            .Form(
                [](QDialog& D) {
                    auto& d = static_cast<TFImportaCliente&>(D);
                    // Checked while the dialog is open, because the screen empties this global
                    // again once the look-up is over.
                    EXPECT_EQ(gOrigemLocalizaCliente, "NF");
                    d.Localiza("JOSE");
                    d.Confirma();
                    return d.result();
                },
                "TFImportaCliente")
            .Mensagem(Dialogs::mrOk, "Cliente sem CPF ou CNPJ cadastrado.")
            .Form(
                [](QDialog& D) {
                    auto& d = static_cast<TFImportaCliente&>(D);
                    d.Localiza("MARIA");
                    d.Confirma();
                    return d.result();
                },
                "TFImportaCliente");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F1);
        QTest::keyClick(Tela->editCodigo, Qt::Key_F6);
        // Customer 4 was refused for having no document, so the field stays empty and a second F6
        // is needed.
        EXPECT_EQ(Tela->editCodigoCliente->text(), "");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F6);
    }
    ASSERT_EQ(LinhasDaGrade(), 1);
    EXPECT_EQ(Celula(0, TFDataModule::CDSNF_ID_PRODUTO), 500);
    EXPECT_EQ(Tela->Cliente.Id, 3);
    EXPECT_EQ(Tela->EditNome->text(), "MARIA");
    EXPECT_EQ(gOrigemLocalizaCliente, "");

    // Enter in the customer code: up to 9 characters the code, longer the CPF/CNPJ field.
    const struct {
        const char* Codigo;
        const char* CpfCnpj;
        int Cliente;
    } codigos[] = {{"4", "", 4}, {"0000000003", "12345678909", 3}, {"77", "", 0}};
    for (const auto& c : codigos) {
        Tela->editCodigoCliente->setText(c.Codigo);
        Tela->editCpfCnpj->setText(c.CpfCnpj);
        QTest::keyClick(Tela->editCodigoCliente, Qt::Key_Return);
        EXPECT_EQ(Tela->Cliente.Id, c.Cliente) << c.Codigo;
    }
    QTest::keyClick(Tela->editCodigoCliente, Qt::Key_Backspace);
    // The last case above ended without a customer, so customer 3 is chosen again for the invoice
    // to be saved.
    Tela->editCodigoCliente->setText("3");
    QTest::keyClick(Tela->editCodigoCliente, Qt::Key_Return);

    Tela->EditNumeroNF->setText("77");
    Tela->cmbNomeVendedor->setCurrentIndex(0);
    {
        TDialogosRoteiro dialogos;
        // With a customer identified the question is not asked, so the success message is the only
        // dialog.
        dialogos.Mensagem(Dialogs::mrOk, "Nota Fiscal Número: 77 inserida com sucesso. ");
        QTest::keyClick(Tela->editCodigo, Qt::Key_F12);
    }
    // 5102 takes the place of the configured 5405 because the customer's state equals the
    // company's.
    EXPECT_EQ(Linhas("select ID_CLIENTE, CFOP from NOTA_FISCAL_CABECALHO"), QStringList("3|5102"));
}

// The sale screen's Esc closes this screen and ends nothing else, key or button.
TEST_F(NotaFiscalTela, EscFechaATela)
{
    QTest::keyClick(Tela->editCodigo, Qt::Key_Escape);
    EXPECT_FALSE(Tela->isVisible());
    // The key has already hidden the screen, so it is shown again for the button to have something
    // to close.
    Tela->show();
    Tela->btnEsc->click();
    EXPECT_FALSE(Tela->isVisible());
    EXPECT_FALSE(TAplicacao::Terminated());
}

}  // namespace
