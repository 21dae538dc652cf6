// The instalment screen (split, due dates, rebalancing, the stored receivable) and the
// instalment contract printed on the virtual printer.
#include "Ambiente.h"
#include "../sale/CaixaTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "ParcelaController.h"
#include "UParcelamento.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Fixture for the instalment form. Its static helpers fill the form's widgets directly and read
// the rows back as text from the CDSParcelas model, so most tests need no visible window. Tests
// that reach the database or the printer call Inicia first.
class Parcelamento : public TesteCaixa {
protected:
    // The tests write to the global sale header (Id, IdCliente, DataVenda), so it is replaced by a
    // blank one here. Otherwise a customer left by one test would let the next one pass the
    // customer check.
    void TearDown() override
    {
        // The contract test writes Banco/Contrato.txt, which takes the place of the built-in
        // contract text. Left behind, it would break the checks on the built-in text in the next
        // run.
        TesteAmbiente::Apaga(PastaPrograma() + "Banco");
        gVendaCabecalho = TVendaCabecalhoVO();
        TesteCaixa::TearDown();
    }
    // The screen over a balance of Valor, in Quantidade instalments from Primeiro.
    static void Prepara(TFParcelamento& F, const QString& Valor, int Quantidade, const QDate& Primeiro)
    {
        F.editValorParcelar->setText(Valor);
        // The Brazilian format is turned into the one FromString is given elsewhere: "1.000,01"
        // loses its point, then the comma becomes a point, giving "1000.01".
        F.VTOTAL = Currency::FromString(QString(Valor).remove('.').replace(',', '.'));
        // QSpinBox clamps setValue to its range, so the maximum is set before the value.
        F.qtdParcelas->setMaximum(12);
        F.qtdParcelas->setValue(Quantidade);
        F.editVencimento->setDate(Primeiro);
        // This fills the table from the fields above, so it comes after all of them.
        F.CalculaParcelas();
    }
    // One string per row: number, due date, value. The date is taken from the edit role and
    // formatted here, so the result does not hang on how the cell displays it.
    static QStringList Tabela(const TFParcelamento& F)
    {
        QStringList t;
        for (int i = 0; i < F.CDSParcelas->rowCount(); ++i)
            t << F.CDSParcelas->item(i, 0)->text() + " " +
                     F.CDSParcelas->item(i, 1)->data(Qt::EditRole).toDate().toString("dd/MM/yyyy") + " " +
                     F.CDSParcelas->item(i, 2)->text();
        return t;
    }
    static QStringList Valores(const TFParcelamento& F)
    {
        QStringList t;
        for (int i = 0; i < F.CDSParcelas->rowCount(); ++i)
            t << F.CDSParcelas->item(i, 2)->text();
        return t;
    }
};

// Each due date is counted from the one before it and not from the first: 31/01 is cut to 28/02,
// and the third then falls on 28/03, not 31/03. In a leap year the same chain runs on the 29th.
// For the cents, 1.000,01 / 2 is 500,005, cut to 500,00, and the first row gets the missing 0,01.
TEST_P(Parcelamento, ParcelasEVencimentos)
{
    const struct {
        const char* Valor;
        int Quantidade;
        QDate Primeiro;
        QStringList Esperado;
    } casos[] = {
        {"100,00", 4, QDate(2025, 1, 31), {"1 31/01/2025 25,00", "2 28/02/2025 25,00", "3 28/03/2025 25,00", "4 28/04/2025 25,00"}},
        {"100,00", 4, QDate(2024, 1, 31), {"1 31/01/2024 25,00", "2 29/02/2024 25,00", "3 29/03/2024 25,00", "4 29/04/2024 25,00"}},
        // Cut to cents: the first takes what the division leaves.
        {"100,00", 3, QDate(2025, 11, 30), {"1 30/11/2025 33,34", "2 30/12/2025 33,33", "3 30/01/2026 33,33"}},
        {"1.000,01", 2, QDate(2025, 5, 10), {"1 10/05/2025 500,01", "2 10/06/2025 500,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Valor);
        TFParcelamento f;
        Prepara(f, c.Valor, c.Quantidade, c.Primeiro);
        EXPECT_EQ(Tabela(f), c.Esperado);
    }
}

// Rows before the edited one keep their values, and what remains is shared by the later rows,
// rounded to whole reais. Typing 50,00 in the second row leaves 100 - 33,34 - 50 = 16,66, rounded
// to 17,00, and the edited row becomes 100 - 33,34 - 17 = 49,66. Typing 33,34 in the first leaves
// 66,66, or 33,33 each, rounded to 33,00, so the first ends at 34,00. A value above the total is
// reported and the other rows stay as they were.
TEST_P(Parcelamento, EnterRebalanceiaAsSeguintes)
{
    const struct {
        int Linha;
        const char* Digitado;
        QStringList Esperado;
        const char* Mensagem;
    } casos[] = {
        {0, "40,00", {"40,00", "30,00", "30,00"}, nullptr},
        {0, "33,34", {"34,00", "33,00", "33,00"}, nullptr},
        {0, "100", {"100,00", "0,00", "0,00"}, nullptr},
        // The later ones in whole reais, the edited one takes the cents.
        {1, "50,00", {"33,34", "49,66", "17,00"}, nullptr},
        // The last one edited: nothing else changes.
        {2, "10,00", {"33,34", "33,33", "10,00"}, nullptr},
        {0, "120,00", {"120,00", "33,33", "33,33"}, "O Valor Informado é Inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Digitado);
        TFParcelamento f;
        Prepara(f, "100,00", 3, QDate(2025, 1, 31));
        f.CDSParcelas->item(c.Linha, 2)->setText(c.Digitado);
        // The expected message is queued before the call that raises it. With nothing queued, the
        // case expects no dialog.
        TDialogosRoteiro dialogos;
        if (c.Mensagem)
            dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        f.Rebalanceia(c.Linha);
        EXPECT_EQ(Valores(f), c.Esperado);
    }
}

// Same rebalancing as the 40,00 case above, but reached by the user's path: open the cell editor,
// type, press Enter.
TEST_P(Parcelamento, EnterNoEditorDoValorRebalanceia)
{
    TFParcelamento f;
    // The form is shown first so that the grid can open a real editor on the cell.
    f.show();
    Prepara(f, "100,00", 3, QDate(2025, 1, 31));
    const QModelIndex valor = f.CDSParcelas->index(0, 2);
    f.JvDBGrid1->setCurrentIndex(valor);
    f.JvDBGrid1->edit(valor);
    const QList<QLineEdit*> editores = f.JvDBGrid1->viewport()->findChildren<QLineEdit*>();
    // Exactly one editor must be open. The assertion also keeps first() from being called on an
    // empty list.
    ASSERT_EQ(editores.size(), 1);
    QLineEdit* editor = editores.first();
    editor->setText("40,00");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    // Qt's item delegates queue the commit when Enter is pressed, so the new value reaches the
    // model only after the event loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(Valores(f), QStringList({"40,00", "30,00", "30,00"}));
}

TEST_P(Parcelamento, ConfirmaGravaContaEParcelas)
{
    TFCaixa& caixa = Inicia();
    // These four values make up the stored document number E1X2V000123C004567Q3: company 1, till
    // 2, the digits of the two captions, and 3 for the number of instalments.
    gConfiguracao.IdEmpresa = 1;
    gConfiguracao.IdCaixa = 2;
    caixa.edtNVenda->setText("VENDA nº 000123");
    caixa.edtCOO->setText("CUPOM nº 004567");
    gVendaCabecalho.Id = 44;
    gVendaCabecalho.DataVenda = "2025-01-10";
    TFParcelamento f;
    Prepara(f, "100,00", 3, QDate(2025, 1, 31));
    f.editNome->setText("FULANO");
    f.editCPF->setText("11144477735");
    {
        // Two refusals in the order the form checks them: first the missing customer, then the
        // sum.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Escolha um cliente para Parcelar!");
        f.Button1Click();
        gVendaCabecalho.IdCliente = 5;
        // The rows now add up to 33,34 + 33,33 + 33,32 = 99,99, one cent short of 100,00.
        f.CDSParcelas->item(2, 2)->setText("33,32");
        dialogos.Mensagem(Dialogs::mrOk, "A soma das Parcelas difere do valor a parcelar!");
        f.Button1Click();
        EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Informação do Sistema");
    }
    // A refused confirmation must leave the form unsaved and the table empty, so the account found
    // below can only come from the last click.
    EXPECT_FALSE(f.Gravado());
    EXPECT_EQ(Valor("select count(*) from CONTAS_PAGAR_RECEBER"), "0");
    f.CDSParcelas->item(2, 2)->setText("33,33");
    f.grab().save(TesteAmbiente::PastaArtefatos() + "/Parcelamento.png");
    f.Button1Click();
    EXPECT_TRUE(f.Gravado());
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // The entry date comes from the sale's DataVenda and the first due date from the first row of
    // the table.
    EXPECT_EQ(Linhas("select ID_ECF_VENDA_CABECALHO, ID_PLANO_CONTAS, ID_TIPO_DOCUMENTO, ID_PESSOA, TIPO, NUMERO_DOCUMENTO, "
                     "VALOR, DATA_LANCAMENTO, PRIMEIRO_VENCIMENTO, NATUREZA_LANCAMENTO, QUANTIDADE_PARCELA "
                     "from CONTAS_PAGAR_RECEBER"),
              QStringList({"44|1|1|5|R|E1X2V000123C004567Q3|100|2025-01-10|2025-01-31|S|3"}));
    // The generated key is read back because every instalment row must point to it.
    const QString id = Valor("select ID from CONTAS_PAGAR_RECEBER");
    EXPECT_EQ(Linhas("select ID_CONTAS_PAGAR_RECEBER, NUMERO_PARCELA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, TOTAL_PARCELA, "
                     "TAXA_JUROS, ID_MEIOS_PAGAMENTO, SITUACAO from CONTAS_PARCELAS order by NUMERO_PARCELA"),
              QStringList({id + "|1|2025-01-10|2025-01-31|33.34|33.34|0|0|A", id + "|2|2025-01-10|2025-02-28|33.33|33.33|0|0|A",
                           id + "|3|2025-01-10|2025-03-28|33.33|33.33|0|0|A"}));
    EXPECT_EQ(gVendaCabecalho.NomeCliente, "FULANO");
    // Read back as the sale's closing reads them.
    int venda = 44;
    const auto conta = TParcelaController::RetornaCabecalhoDaParcela(venda);
    // The optional is dereferenced below, so the test stops here when no account was found.
    ASSERT_TRUE(conta.has_value());
    EXPECT_EQ(conta->Valor, Currency::FromInt(100));
    EXPECT_EQ(conta->PrimeiroVencimento, "2025-01-31");
    // A missing detail list counts as empty, so it fails the size check instead of dereferencing
    // an empty optional.
    EXPECT_EQ(TParcelaController::RetornaDetalheDaParcela(conta->Id).value_or(QList<TContasParcelasVO>()).size(), 3);
    // No account belongs to sale 45. The argument is also an output: it is set to 0 when nothing
    // is found.
    venda = 45;
    EXPECT_FALSE(TParcelaController::RetornaCabecalhoDaParcela(venda).has_value());
    EXPECT_EQ(venda, 0);
}

TEST_P(Parcelamento, FalhaNaGravacaoNaoGuardaNada)
{
    Inicia();
    gVendaCabecalho.Id = 44;
    gVendaCabecalho.IdCliente = 5;
    gVendaCabecalho.DataVenda = "2025-01-10";
    // Instalments 1 and 2 satisfy the constraint and only the third breaks it, so the write fails
    // after part of it could already have gone in. Both tables must still be empty afterwards,
    // which shows that account and instalments are stored together or not at all.
    Executa("alter table CONTAS_PARCELAS add constraint CK_PARCELA_TESTE check (NUMERO_PARCELA < 3)");
    TFParcelamento f;
    Prepara(f, "100,00", 3, QDate(2025, 1, 31));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não foi possível gravar as contas a receber.");
        f.Button1Click();
    }
    EXPECT_FALSE(f.Gravado());
    EXPECT_EQ(Valor("select count(*) from CONTAS_PAGAR_RECEBER"), "0");
    EXPECT_EQ(Valor("select count(*) from CONTAS_PARCELAS"), "0");
    Executa("alter table CONTAS_PARCELAS drop constraint CK_PARCELA_TESTE");
}

TEST_P(Parcelamento, ContratoNoRelatorioGerencial)
{
    Inicia();
    QString relatorio = "DIVERSOS";
    ECF().ProgramaRelatoriosGerenciais(relatorio);
    // This title is the creditor's name in the contract text.
    gConfiguracao.TituloTelaCaixa = "LOJA TESTE LTDA";
    // The built-in text with its placeholders.
    const QString padrao = TParcelaController::TextoContrato("FULANO", "11144477735", "4567",
                                                             Currency::FromString("1250.10"), QDate(2025, 1, 10));
    EXPECT_TRUE(padrao.startsWith("Pelo presente instrumento particular de Confissão e Assunção de Dívida que entre si "
                                  "fazem, de um lado, FULANO, inscrito no CPF sob o nº 11144477735,"));
    EXPECT_TRUE(padrao.contains("outrolado, LOJA TESTE LTDA, doravante"));
    EXPECT_TRUE(padrao.contains("Cupom Fiscal nº 4567, em data de 10/01/2025, no qual esta assumiu débito no valor de "
                                "R$ 1.250,10(mil duzentos e cinquenta reais e dez centavos); 02-"))
        << padrao.toStdString();

    QDir().mkpath(PastaPrograma() + "Banco");
    // Opening with WriteOnly truncates, so each call replaces the whole template. The ASSERT
    // inside leaves only the lambda, not the test.
    const auto modelo = [](const QByteArray& Texto) {
        QFile f(PastaPrograma() + "Banco/Contrato.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texto);
    };
    // Line ends of the template are dropped, so the text is one run that the printing wraps by
    // itself.
    modelo("ABC\r\nDEF\r\n");
    EXPECT_EQ(TParcelaController::TextoContrato("N", "C", "1", Currency(), QDate(2025, 1, 1)), "ABCDEF");

    // The receipt is 48 columns wide and placeholders are filled in before wrapping: 94 X take one
    // full line and 46 columns of the next, so 004567 is split into "00" and "4567".
    modelo(QByteArray(94, 'X') + "<COO>");
    // Fifty characters, of which the signature line keeps the first 40, so no Z may be printed.
    const QString nome = QString(40, 'N') + QString(10, 'Z');
    TContasParcelasVO p1, p2;
    p1.NumeroParcela = 1;
    p1.Valor = Currency::FromString("33.34");
    p1.DataVencimento = "2025-01-31";
    p2.NumeroParcela = 12;
    p2.Valor = Currency::FromString("1234.5");
    p2.DataVencimento = "2025-12-31";
    Virtual.LinhasRelatorio.clear();
    TParcelaController::ImprimeParcelas(nome, "11144477735", "004567", Currency::FromInt(100), {p1, p2});
    // The printer takes the lines in groups, each line ended by LF.
    QStringList l = Virtual.LinhasRelatorio.join(QString()).split('\n');
    // The LF that ends the last line leaves one empty string after the split. Only that one is
    // removed, since the other blank lines belong to the layout.
    if (l.value(l.size() - 1).isEmpty())
        l.removeLast();
    const QStringList esperado = {QString(48, '='),
                                  "        TERMO DE COMPROMISSO CONTRATUAL         ",
                                  "",
                                  QString(48, 'X'),
                                  QString(46, 'X') + "00",
                                  "4567",
                                  "",
                                  "",
                                  QString(48, '_'),
                                  "            VALOR       PARCELA    VENCIMENTO   ",
                                  QString(48, '_'),
                                  "            33,34          1       31/01/2025",
                                  "         1.234,50         12       31/12/2025",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "    ________________________________________    ",
                                  QString(40, 'N'),
                                  "11144477735",
                                  "",
                                  "",
                                  QString(48, '=')};
    EXPECT_EQ(l, esperado) << l.join("\n").toStdString();
    // Printing the contract also leaves one managerial report record in R06.
    EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList({"RG"}));
}

}  // namespace

PDV_TESTE_NOS_BANCOS(Parcelamento);
