// The cheque screen (bank codes, the list of cheques, storing them, the amount in words
// and printing on the cheque printer) and the bank load records.
#include "Ambiente.h"
#include "../sale/CaixaTeste.h"
#include "BancoController.h"
#include "Caminhos.h"
#include "CHQGravador.h"
#include "ChequeController.h"
#include "ClienteController.h"
#include "DialogosTeste.h"
#include "Relogio.h"
#include "UCheques.h"
#include "ZIVoDevice.h"
#include "cheque/ZIVoExtenso.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Drives the cheque screen through its own fields and click handlers, then reads the outcome from
// the database, the scripted dialogs and a recording cheque printer. The set-up replaces the bank
// table with two known banks, so the ids 7 and 9 in the checks come from here. The screen takes
// the customer and the movement from the global gVendaCabecalho, which tests fill before
// confirming and the tear-down resets. Adding a cheque only puts it in the screen's list;
// confirming writes the list to ECF_CHEQUE_CLIENTE. Other tests call the bank and cheque
// controllers directly.
class Cheques : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        // A fatal assertion leaves only the function it stands in, so the base's failure has to be
        // looked for here before the SQL below uses what the base prepares.
        if (HasFatalFailure())
            return;
        // Banks of this test's own (the starter data carry the common ones).
        Executa("delete from BANCO");
        // The ids differ from the codes on purpose: a lookup that answered the code's number (1 or
        // 237) instead of the row's id would fail.
        Executa("insert into BANCO (ID, CODIGO, NOME) values (7, '001', 'BANCO DO BRASIL')");
        Executa("insert into BANCO (ID, CODIGO, NOME) values (9, '237', 'BRADESCO')");
    }
    void TearDown() override
    {
        // The global outlives the test; a customer or movement left in it would change what the
        // next test stores.
        gVendaCabecalho = TVendaCabecalhoVO();
        TesteCaixa::TearDown();
    }
    // Fills and adds one cheque with a fixed branch and account. Date and type are not touched, so
    // the caller sets them first where they matter. The bank field's exit handler is not run
    // either: a Banco of "1" still has to end up as bank 001 through the add itself.
    static void Cheque(TFCheques& F, const QString& Banco, const QString& Numero, const QString& Valor)
    {
        F.edBanco->setText(Banco);
        F.edAgencia->setText("1234");
        F.edConta->setText("55555-6");
        F.edNumero->setText(Numero);
        F.edValor->setText(Valor);
        F.btAdicionarClick();
    }
};

TEST_P(Cheques, CodigoDoBancoComZerosEConsultado)
{
    TFCheques f;
    // Leaving the field pads the code to three digits before the search: "1" becomes "001", which
    // is id 7.
    f.edBanco->setText("1");
    f.edBancoExit();
    EXPECT_EQ(f.edBanco->text(), "001");
    EXPECT_EQ(f.Banco.Id, 7);
    TDialogosRoteiro dialogos;
    // The answer is queued before the handler runs, because the message opens inside edBancoExit.
    dialogos.Mensagem(Dialogs::mrOk, "Banco inválido!!!");
    // Text that is no number turns into "000", a code absent from the table, so the id falls back
    // to 0.
    f.edBanco->setText("abc");
    f.edBancoExit();
    EXPECT_EQ(f.edBanco->text(), "000");
    EXPECT_EQ(f.Banco.Id, 0);
    EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Informação do Sistema");
    EXPECT_EQ(TBancoController::ConsultaIDBanco("237"), 9);
    // The controller compares the code as given: without the screen's padding "1" finds nothing
    // and answers 0.
    EXPECT_EQ(TBancoController::ConsultaIDBanco("1"), 0);
}

TEST_P(Cheques, ConferenciasAoAdicionar)
{
    TFCheques f;
    // Each row spoils one field and keeps the others valid, so the message tells which check
    // refused it. A blank bank and an unknown one (999) are told apart by their messages.
    const struct {
        const char *Banco, *Agencia, *Conta, *Numero, *Valor, *Mes, *Dia, *Mensagem;
    } casos[] = {
        {"001", "1", "2", "3", "10,00", "Fevereir", "1", "Mês inválido!"},
        {"001", "1", "2", "3", "0", "Março", "1", "Valor inválido!"},
        {"001", "1", "2", "3", "abc", "Março", "1", "Valor inválido!"},
        {" ", "1", "2", "3", "10,00", "Março", "1", "Banco inválido!"},
        {"001", "", "2", "3", "10,00", "Março", "1", "Agencia inválida!"},
        {"001", "1", " ", "3", "10,00", "Março", "1", "Conta inválida!"},
        {"001", "1", "2", "", "10,00", "Março", "1", "Cheque inválido!"},
        {"001", "1", "2", "3", "10,00", "Fevereiro", "30", "Data Invalida!"},
        {"999", "1", "2", "3", "10,00", "Março", "1", "Banco inválido!!!"},
    };
    // One screen serves all the rows, so every field is set again each time; a value left from the
    // row before would trigger the wrong message.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        f.edBanco->setText(c.Banco);
        f.edAgencia->setText(c.Agencia);
        f.edConta->setText(c.Conta);
        f.edNumero->setText(c.Numero);
        f.edValor->setText(c.Valor);
        f.cbMes->setCurrentText(QString::fromUtf8(c.Mes));
        f.edDia->setText(c.Dia);
        f.edAno->setText("2025");
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem));
        f.btAdicionarClick();
        // The list is shared too: a cheque wrongly accepted in one row would also break the count
        // of the rows after it.
        EXPECT_EQ(f.CDSCheque->rowCount(), 0);
    }
}

TEST_P(Cheques, ConfirmaGravaOsChequesComSeusBancos)
{
    AbreMovimento();
    // Expected back as ID_ECF_MOVIMENTO in both stored rows.
    gVendaCabecalho.IdMovimento = 3;
    TFCheques f;
    f.cbMes->setCurrentText("Abril");
    f.edDia->setText("15");
    f.edAno->setText("2025");
    // Index 1 is stored as type P and index 0 as N; giving the two cheques different types shows
    // that each keeps the one chosen when it was added.
    f.cmbTipo->setCurrentIndex(1);
    Cheque(f, "1", "100200", "60,50");
    // The second cheque is checked against its own code.
    f.cmbTipo->setCurrentIndex(0);
    Cheque(f, "237", "300400", "39,50");
    ASSERT_EQ(f.CDSCheque->rowCount(), 2);
    EXPECT_EQ(f.CDSCheque->item(0, TFCheques::ccValor)->text(), "60,50");
    // Removing and adding again.
    Cheque(f, "237", "999", "1,00");
    // Removal works on the grid's current row; row 2 is the cheque just added, and its number 999
    // must not be among the stored ones.
    f.DBGrid1->setCurrentIndex(f.CDSCheque->index(2, 0));
    f.btRemoverClick();
    EXPECT_EQ(f.CDSCheque->rowCount(), 2);
    {
        // With no customer on the sale the confirmation is refused as a whole: the message
        // appears, the screen is not marked as stored and the table stays empty.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Escolha um cliente para o Cheque!");
        f.btConfirmaClick();
    }
    EXPECT_FALSE(f.Gravado());
    EXPECT_EQ(Valor("select count(*) from ECF_CHEQUE_CLIENTE"), "0");
    // The same screen is confirmed again with its list intact, so the refusal must not have lost
    // the two cheques.
    gVendaCabecalho.IdCliente = 5;
    f.grab().save(TesteAmbiente::PastaArtefatos() + "/Cheques.png");
    f.btConfirmaClick();
    EXPECT_TRUE(f.Gravado());
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    // Ordering by ID gives the order of adding. Day 15, "Abril" and 2025 become 2025-04-15, and
    // the typed "60,50" becomes 60.5.
    EXPECT_EQ(Linhas("select ID_BANCO, ID_CLIENTE, ID_ECF_MOVIMENTO, NUMERO_CHEQUE, DATA_CHEQUE, AGENCIA, CONTA, "
                     "TIPO_CHEQUE, VALOR_CHEQUE from ECF_CHEQUE_CLIENTE order by ID"),
              QStringList({"7|5|3|100200|2025-04-15|1234|55555-6|P|60.5", "9|5|3|300400|2025-04-15|1234|55555-6|N|39.5"}));
    const int id = Valor("select min(ID) from ECF_CHEQUE_CLIENTE").toInt();
    EXPECT_TRUE(TChequeController::ExcluiCheque(id));
    EXPECT_EQ(Valor("select count(*) from ECF_CHEQUE_CLIENTE"), "1");
}

// A new shop's cheque: the customer identified on the sale by document only (F1) is
// registered at the till the first time, with an id the back office's customers never
// take, and made the sale's customer; a document the till knows keeps its customer.
TEST_P(Cheques, ClienteIdentificadoNaVendaCadastradoUmaVez)
{
    Produto(1, "7891000100103", "ARROZ", "10");
    AbreMovimento();
    Inicia();
    Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ) values (5, 'MARIA DA SILVA', '12345678909')");
    // First id of the range used for customers registered at the till; the two new ones are
    // expected at this id and the next.
    const int novo = TClienteController::kPrimeiroIdCaixa;
    const struct {
        const char* Documento;
        const char* Nome;
        int Id;
    } casos[] = {
        {"52998224725", "JOSE NOVO", novo},
        {"52998224725", "JOSE NOVO", novo},  // the same customer again: stored once
        {"11444777000161", "EMPRESA NOVA LTDA", novo + 1},
        {"12345678909", "MARIA DA SILVA", 5},  // one the back office sent
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Documento);
        // F1: the document and name typed, the sale opened with them by the first item.
        gCliente = std::make_unique<TClienteVO>();
        gCliente->CpfOuCnpj = QString::fromLatin1(c.Documento);
        gCliente->Nome = QString::fromLatin1(c.Nome);
        gCliente->Logradouro = "RUA DAS FLORES, 10";
        Digita("7891000100103", true);
        ASSERT_EQ(gEstadoTerminal, 1);
        // Opening the sale does not look the customer up, not even the document already in
        // CLIENTE; the id is only set when the cheque is confirmed.
        ASSERT_EQ(gVendaCabecalho.IdCliente, 0);
        TFCheques f;
        f.cbMes->setCurrentText("Abril");
        f.edDia->setText("15");
        f.edAno->setText("2025");
        Cheque(f, "1", "100200", "10,00");
        f.btConfirmaClick();
        EXPECT_TRUE(f.Gravado());
        EXPECT_EQ(gVendaCabecalho.IdCliente, c.Id);
        // The id must reach the sale's stored row as well as the global header.
        EXPECT_EQ(Valor("select ID_CLIENTE, CPF_CNPJ_CLIENTE, NOME_CLIENTE from ECF_VENDA_CABECALHO where ID = " +
                        QString::number(gVendaCabecalho.Id)),
                  QString("%1|%2|%3").arg(c.Id).arg(c.Documento, c.Nome));
        // Cheques of earlier rows remain in the table, so the newest is put first.
        EXPECT_EQ(Valor("select ID_CLIENTE from ECF_CHEQUE_CLIENTE order by ID desc"), QString::number(c.Id));
        // The sale over, the next customer.
        ECF().CancelaCupom();
        // The coupon was cancelled on the printer only; the stored sale and the terminal state are
        // put back by hand so that the next item opens a new sale.
        Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where STATUS_VENDA = 'A'");
        gEstadoTerminal = 0;
        gCliente.reset();
    }
    // Four sales leave three customers. The 11-digit document gives type F and the 14-digit one J,
    // while MARIA's null type and address show that a known customer is not overwritten with the
    // address typed on the sale.
    EXPECT_EQ(Linhas("select ID, NOME, CPF_CNPJ, TIPO_PESSOA, LOGRADOURO from CLIENTE order by ID"),
              QStringList({"5|MARIA DA SILVA|12345678909|<null>|<null>",
                           QString("%1|JOSE NOVO|52998224725|F|RUA DAS FLORES, 10").arg(novo),
                           QString("%1|EMPRESA NOVA LTDA|11444777000161|J|RUA DAS FLORES, 10").arg(novo + 1)}));

    // No customer on the sale: the message names the cheque, nothing is stored.
    Digita("7891000100103", true);
    TFCheques f;
    Cheque(f, "1", "100201", "10,00");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Escolha um cliente para o Cheque!");
        f.btConfirmaClick();
        // Nothing pending means the message was really shown, not just that the confirmation did
        // nothing.
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_FALSE(f.Gravado());
    EXPECT_EQ(Valor("select count(*) from CLIENTE"), "3");
}

TEST_P(Cheques, FalhaNoSegundoNaoGuardaNenhum)
{
    TChequeClienteVO a, b;
    a.IdBanco = b.IdBanco = 7;
    a.NumeroCheque = 1;
    a.Agencia = "1234";
    a.DataCheque = b.DataCheque = "2025-04-15";
    a.ValorCheque = b.ValorCheque = Currency::FromInt(10);
    b.NumeroCheque = 2;
    b.Agencia = QString(20, '9');  // longer than the column
    // The first cheque is valid and comes first, so an empty table afterwards proves that the list
    // is stored as one unit.
    EXPECT_FALSE(TChequeController::IncluirCheque({a, b}));
    EXPECT_EQ(Valor("select count(*) from ECF_CHEQUE_CLIENTE"), "0");
    // Accepted alone, the first cheque shows that the second one caused the failure.
    EXPECT_TRUE(TChequeController::IncluirCheque({a}));
    EXPECT_EQ(Valor("select count(*) from ECF_CHEQUE_CLIENTE"), "1");
}

TEST_P(Cheques, CargaDeBancos)
{
    // A record is id, code, name and address parted by bars, with the texts in single quotes.
    EXPECT_TRUE(TBancoController::GravaCargaBanco("17|'341'|'BANCO X'|'http://x'"));
    EXPECT_EQ(Valor("select CODIGO, NOME, URL from BANCO where ID = 17"), "341|BANCO X|http://x");
    // A doubled quote inside a text stands for one, and a bar at the end of the record is
    // accepted.
    EXPECT_TRUE(TBancoController::GravaCargaBanco("17|'341'|'O''BANCO'|'http://y'|"));
    EXPECT_EQ(Valor("select CODIGO, NOME, URL from BANCO where ID = 17"), "341|O'BANCO|http://y");
    // An existing bank is updated.
    EXPECT_TRUE(TBancoController::GravaCargaBanco("7|'001'|'BANCO X'|'http://x'"));
    EXPECT_EQ(Valor("select CODIGO, NOME, URL from BANCO where ID = 7"), "001|BANCO X|http://x");
    EXPECT_FALSE(TBancoController::GravaCargaBanco("x|'1'|'A'|'B'"));
    // The two banks of the set-up plus 17: updating 7 added no row, and the record whose id is no
    // number stored nothing.
    EXPECT_EQ(Valor("select count(*) from BANCO"), "3");
}

TEST_P(Cheques, ExtensoNasDuasLinhas)
{
    TFCheques f;
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Set before the exit handler, because the split between the lines is measured in the label's
    // font; the metrics below use the same one.
    f.lExtenso1->setFont(fixa);
    f.edValor->setText("1.234.567,89");
    f.edValorExit();
    const QString w = "(" + f.ZIVoExtenso->Texto().trimmed() + ")";
    const QString l1 = f.lExtenso1->text(), l2 = f.lExtenso2->text();
    ASSERT_FALSE(l2.isEmpty());
    EXPECT_TRUE(l1.startsWith("-"));
    QString palavras = l1;
    // The dashes fill up the front of the first line; without them the two lines joined by a space
    // must give back the whole text, no word lost or cut.
    while (palavras.startsWith('-'))
        palavras.remove(0, 1);
    EXPECT_EQ(palavras + " " + l2, w);
    const QFontMetrics m(fixa);
    EXPECT_LT(m.horizontalAdvance(l1), f.lExtenso1->width());
    // Together with the check above this pins the number of dashes: the line is narrower than the
    // label, and one more dash would reach its width.
    EXPECT_GE(m.horizontalAdvance("-" + l1), f.lExtenso1->width());
    // A short amount fits the first line, without dashes.
    f.edValor->setText("1,00");
    f.edValorExit();
    EXPECT_EQ(f.lExtenso1->text(), "(Um Real)");
    EXPECT_EQ(f.lExtenso2->text(), "");
}

// The value typed with a point (a numeric keypad's) shows the decimal comma.
TEST_P(Cheques, ValorDigitadoComPontoMostraAVirgula)
{
    TFCheques f;
    f.edValor->clear();
    f.edValor->setFocus();
    // Real key events are sent because setText would bypass the field's key handling, where the
    // point is turned into a comma.
    for (const QChar c : QStringLiteral("8.00")) {
        QKeyEvent tecla(QEvent::KeyPress, c == u'.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), Qt::NoModifier,
                        QString(c));
        QCoreApplication::sendEvent(f.edValor, &tecla);
    }
    EXPECT_EQ(f.edValor->text(), "8,00");
    f.edValorExit();
    EXPECT_EQ(f.lExtenso1->text(), "(Oito Reais)");
}

TEST_P(Cheques, ImprimeFrenteEVerso)
{
    Inicia();
    Executa("update ECF_EMPRESA set RAZAO_SOCIAL = 'LOJA X LTDA', CIDADE = 'JOINVILLE'");
    // Registered before the screen is made, so that the screen's printer component works with the
    // recording model.
    TRegistroCHQGravador gravador(chqImpressoraComum);
    TFCheques f;
    const QString arquivo = PastaTemporaria() + "cheque.txt";
    // The port is a file, so what is sent for the back of the cheque can be read afterwards.
    f.ZIVoCHQ->SetPorta("FILE:" + arquivo);
    EXPECT_EQ(f.ZIVoCHQ->Modelo(), chqImpressoraComum);
    EXPECT_EQ(f.ZIVoCHQ->Device()->HandShake(), hsRTS_CTS);
    // The company is payee and city.
    EXPECT_EQ(f.edFavorecido->text(), "LOJA X LTDA");
    EXPECT_EQ(f.edCidade->text(), "JOINVILLE");
    f.edBanco->setText("237");
    f.edValor->setText("10,50");
    // A day that is no number is replaced by today's; May has 31 days, so the expected date exists
    // whatever day the test runs.
    f.edDia->setText("x");
    f.cbMes->setCurrentText("Maio");
    f.edAno->setText("2026");
    // The printer first answers that no cheque is in place, which must stop the printing with a
    // message; the second click finds it ready.
    GravadorCHQ(*f.ZIVoCHQ).Responde(false);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Cheque não está posicionado na Impressora!");
        f.btImprimirClick();
    }
    GravadorCHQ(*f.ZIVoCHQ).Responde(true);
    f.btImprimirClick();
    EXPECT_TRUE(GravadorCHQ(*f.ZIVoCHQ).Chamadas().contains("ImprimirCheque [aberta]"))
        << GravadorCHQ(*f.ZIVoCHQ).Chamadas().join(",").toStdString();
    EXPECT_EQ(f.ZIVoCHQ->Banco(), "237");
    EXPECT_DOUBLE_EQ(f.ZIVoCHQ->Valor(), 10.5);
    EXPECT_EQ(f.ZIVoCHQ->Data().date(), QDate(2026, 5, Hoje().day()));
    EXPECT_EQ(QString::fromLatin1(f.ZIVoCHQ->Favorecido()), f.edFavorecido->text());
    f.btImprimirVersoClick();
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saida.readAll().contains("Telefone:\r\n"));
    saida.close();
    TesteAmbiente::Apaga(arquivo);
    // The optical reading fills bank, branch, number and account.
    TDialogosRoteiro dialogos;
    // From the first group come bank 237 and branch 1234. The second, 0180012345, gives number
    // 001234 after its first three digits. The third, 123456789012, skips three digits, then gives
    // account 4567890 and check digit 1.
    dialogos.Entrada("<23712345<0180012345>123456789012>");
    f.btObterDadosClick();
    EXPECT_EQ(f.edBanco->text(), "237");
    EXPECT_EQ(f.edAgencia->text(), "1234");
    EXPECT_EQ(f.edNumero->text(), "001234");
    EXPECT_EQ(f.edConta->text(), "4567890-1");
}

}  // namespace

// The TEST_P cases above need this instantiation to run.
PDV_TESTE_NOS_BANCOS(Cheques);
