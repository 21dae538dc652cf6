// The screens that pick back-office documents for the sale screen: the pending DAVs
// (loading and printing), the compounded-formula DAVs and the batch of pre-sales, over
// the sale screen on the virtual fiscal printer.
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "RelogioTeste.h"
#include "UCarregaDAV.h"
#include "UCarregaVendas.h"
#include "ParametrosConexao.h"
#include "fDAVMani.h"
#include "ListaDAV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// A movement opened on the sale screen's virtual printer, whose clock reads
// 15/03/2024 08:00:00; the back office with its company and three payment forms.
class TelasDAV : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        AbreMovimento();
        Inicia();
        Executa("delete from R06");
        gConfiguracao.DAV_ECF = "SIM";
        gListaPreVendas.clear();
        gLoteEmAndamento = false;
        gVendaDePreVendas = 0;
        Balcao("insert into EMPRESA (ID, RAZAO_SOCIAL) values (1, 'FARMACIA MODELO LTDA')");
        for (const auto& [id, descricao] : {std::pair{1, "DINHEIRO"}, std::pair{2, "CARTAO"}, std::pair{3, "BOLETO"}})
            Balcao("insert into TBFORMAPGTO (ID, DESCRICAO) values (?, ?)", {id, descricao});
    }
    void TearDown() override
    {
        gListaPreVendas.clear();
        gLoteEmAndamento = false;
        gRamoEmpresa = 0;
        gConfiguracao.DAV_ECF.clear();
        TesteAmbiente::Apaga(ParametrosConexao::ArquivoIni());
        TesteAmbiente::Apaga(ParametrosConexao::ArquivoParametros(Tipo(), true));
        TesteCaixa::TearDown();
    }
    // The back office as the sale screen's menu connects to it: this test's database.
    void ConfiguraBalcao()
    {
        TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoIni(), "[SGBD]\r\nBDBalcao=" + BancoDados::NomeDoTipo(Tipo()).toUtf8() + "\r\n");
        TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(Tipo(), true),
                                      BancoTeste::Parametros("ConexaoBalcao").join("\r\n").toUtf8() + "\r\n");
    }
    // An entry of the sale screen's operations menu; the back office open again after it.
    void Menu(int Entrada)
    {
        FCaixa->AcionaMenuOperacoes();
        FCaixa->listaMenuOperacoes->setCurrentRow(Entrada);
        FCaixa->listaMenuOperacoesKeyDown(Qt::Key_Return);
        // The menu set the connection up again from the files and closed it.
        ConexaoBalcao = QSqlDatabase::database("ConexaoBalcao");
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    void DAV(int Id, const QString& Nome, const char* Situacao = "P", const char* Valor = "1234.5")
    {
        Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
               "HORA_EMISSAO, SITUACAO, VALOR, NDV, CODIGO_MANIPULADO) values (?, ?, ?, '12345678909', ?, '09:30:00', ?, "
               "?, ?, '7')",
               {Id, QString("%1").arg(Id, 10, 10, QChar('0')), Nome, QDate(2024, 3, 14), Situacao, Valor,
                QString("%1").arg(Id, 10, 10, QChar('0'))});
    }
    void ItemDAV(int Dav, int Item, int Produto, const char* Qtde, const char* Unitario, const char* Cancelado,
                 const char* Nome)
    {
        Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO) "
               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, '7891000100103', ?, 'UN')",
               {Dav, QString("%1").arg(Dav, 10, 10, QChar('0')), QDate(2024, 3, 14), Produto, Item, Qtde, Unitario,
                QString::number(QString(Qtde).toDouble() * QString(Unitario).toDouble(), 'f', 2), Cancelado, Nome});
    }
    void PreVenda(int Id, const QDate& Data, int Forma, const char* Valor, const char* Desconto = "0",
                  const char* Acrescimo = "0", const char* Situacao = "P")
    {
        Balcao("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, NOME_DESTINATARIO, FPGTO, VALOR, "
               "DESCONTO, ACRESCIMO) values (?, ?, '09:00:00', ?, ?, ?, ?, ?, ?)",
               {Id, Data, Situacao, QString("CLIENTE %1").arg(Id), Forma, Valor, Desconto, Acrescimo});
        Balcao("insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
               "VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) "
               "values (?, 1, 1, 1, 4.5, 4.5, 'N', '7891000100103', 'ITEM', 'UN', '18')",
               {Id});
    }
    // The texts of a model's rows, the columns given joined by "|".
    static QStringList Linhas(const QAbstractItemModel* Modelo, std::initializer_list<int> Colunas)
    {
        QStringList linhas;
        for (int l = 0; l < Modelo->rowCount(); ++l) {
            QStringList campos;
            for (int c : Colunas)
                campos << Modelo->index(l, c).data().toString();
            linhas << campos.join('|');
        }
        return linhas;
    }
    using TesteCaixa::Linhas;
    static void Tecla(QWidget* Alvo, int Tecla)
    {
        QKeyEvent tecla(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(Alvo, &tecla);
    }
};

// ---- pending DAVs: the list, finding by number, loading and printing

TEST_P(TelasDAV, ListaEProcuraDAV)
{
    Balcao("insert into PRODUTO (ID, DESCRICAO_PDV) values (1, 'DIPIRONA 500MG')");
    Balcao("insert into PRODUTO (ID, DESCRICAO_PDV) values (12, '  ')");
    DAV(44, "ANA");
    DAV(42, QString::fromUtf8("JOSÉ"));
    DAV(43, "EMITIDO", "E");
    ItemDAV(42, 2, 12, "2", "3.25", "N", "SEM CADASTRO");
    ItemDAV(42, 1, 1, "1.5", "10", "N", "DIPIRONA");
    ItemDAV(42, 3, 13, "1", "1", "N", "AVULSO");
    ItemDAV(44, 1, 1, "1", "1", "N", "DIPIRONA");

    TFCarregaDAV tela;
    EXPECT_EQ(tela.windowTitle(), "Carregagem de DAVs");
    EXPECT_EQ(tela.size(), QSize(702, 401));
    EXPECT_EQ(Linhas(tela.CDSMestre, {0, 1, 2, 3, 4, 5, 6}),
              (QStringList{QString::fromUtf8("42|0000000042|JOSÉ|12345678909|14/03/2024|09:30:00|1.234,50"),
                           "44|0000000044|ANA|12345678909|14/03/2024|09:30:00|1.234,50"}));
    // The detail follows the current DAV; an item whose product has no till description,
    // or no product at all, is listed under the DAV's own name of it.
    EXPECT_EQ(Linhas(tela.CDSDetalhe, {0, 1, 2, 3}),
              (QStringList{"DIPIRONA 500MG|1,500|10,00|15,00", "SEM CADASTRO|2,000|3,25|6,50", "AVULSO|1,000|1,00|1,00"}));

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8("Dav não localizado!"));
    tela.Edit1->setText("42");
    tela.Edit1Exit();
    EXPECT_EQ(tela.LinhaAtual, 0);
    tela.Edit1->setText("0000000044");
    tela.Edit1Exit();
    EXPECT_EQ(tela.LinhaAtual, 1);
    EXPECT_EQ(Linhas(tela.CDSDetalhe, {0, 1}), QStringList("DIPIRONA 500MG|1,000"));
    EXPECT_EQ(tela.GridMestre->currentIndex().row(), 1);

    // F12 confirms, Esc cancels.
    Tecla(&tela, Qt::Key_F12);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    Tecla(&tela, Qt::Key_Escape);
    EXPECT_EQ(tela.result(), QDialog::Rejected);

    // The sale screen's menu entry loads the DAV of the current row.
    Produto(1, "7891000100103", "DIPIRONA", "1");
    dialogos.Form(
        [](QDialog& D) {
            auto& t = static_cast<TFCarregaDAV&>(D);
            t.GridMestre->setCurrentIndex(t.CDSMestre->index(1, 1));
            return int(QDialog::Accepted);
        },
        "TFCarregaDAV");
    ConfiguraBalcao();
    Menu(3);
    EXPECT_EQ(gVendaCabecalho.IdDAV, 44);
    EXPECT_EQ(gEstadoTerminal, 1);
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/carrega-dav.png");
}

// Both lists of pending DAVs, longer than their grids: "Valor" is shown whole, inside
// the grid beside its scroll bar.
TEST_P(TelasDAV, ValorInteiroNasListas)
{
    for (int id = 1; id <= 15; ++id)
        DAV(id, QString("CLIENTE %1").arg(id), "P", "22");
    TFCarregaDAV carrega;
    TF_DavMani mani;
    mani.FormActivate();
    for (QTableView* grade : {carrega.GridMestre, mani.Grid}) {
        SCOPED_TRACE(grade->objectName().toStdString());
        QWidget* janela = grade->window();
        janela->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(grade->model()->rowCount(), 15);
        ASSERT_TRUE(grade->verticalScrollBar()->isVisible());
        const QString texto = grade->model()->index(0, ListaDAV::cValor).data().toString();
        EXPECT_EQ(texto, "22,00");
        const int inicio = grade->columnViewportPosition(ListaDAV::cValor);
        const int largura = grade->columnWidth(ListaDAV::cValor);
        EXPECT_LE(inicio + largura, grade->viewport()->width());
        EXPECT_GE(largura, grade->fontMetrics().horizontalAdvance("123.456,00"));
        EXPECT_GT(grade->columnWidth(ListaDAV::cDestinatario), 100);
        janela->grab().save(TesteAmbiente::PastaArtefatos() + "/lista-dav-" + grade->objectName() + ".png");
        janela->hide();
    }
}

TEST_P(TelasDAV, ImprimeDAV)
{
    DAV(42, "MARIA");
    ItemDAV(42, 1, 11, "1.5", "10", "N", "DIPIRONA");
    ItemDAV(42, 2, 12, "2", "3.25", "S", "PARACETAMOL");
    ItemDAV(42, 3, 13, "1", "7", "N", "XAROPE");

    gConfiguracao.DAV_ECF = "NAO";
    EXPECT_TRUE(TFCarregaDAV().btnImprimir->isHidden());
    gConfiguracao.DAV_ECF = "SIM";
    TFCarregaDAV tela;
    EXPECT_FALSE(tela.btnImprimir->isHidden());

    // A printer that does not answer: the error reaches the caller, the row stays as it was.
    ECF().Desativar();
    EXPECT_ANY_THROW(tela.btnImprimirClick());
    EXPECT_EQ(Valor("select count(*) from R06"), "0");
    EXPECT_EQ(Linhas("select ECF_PRINT, COO_DAV_ECF, SITUACAO from DAV_CABECALHO", ConexaoBalcao),
              QStringList("<null>|<null>|P"));
    ECF().Ativar();

    Virtual.LinhasRelatorio.clear();
    tela.btnImprimir->click();
    const QString impresso = Virtual.LinhasRelatorio.join(QString()).replace("\r\n", "\n");
    for (const char* trecho : {"ORCAMENTO N.0000000042", "Situacao: Aberto", "CNPJ/CPF: 12345678909\nNome: MARIA",
                               "Endereco: FARMACIA MODELO LTDA", "001 7891000100103  DIPIRONA",
                               "002 7891000100103  PARACETAMOL", "003 7891000100103  XAROPE", "Cance",
                               "3 itens              Valor Total: R$       22,00"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(trecho))) << trecho << "\n" << impresso.toStdString();
    EXPECT_EQ(impresso.count("Cance"), 1);
    // The report's time is the printer's clock less one second.
    EXPECT_EQ(Linhas("select DENOMINACAO, HORA_EMISSAO from R06"), QStringList("RG|07:59:59"));
    EXPECT_EQ(gHoraUltimoRelatorio, "07:59:59");
    const QString coo = QString::number(ECF().NumCupom().toInt());
    EXPECT_EQ(Linhas("select ECF_PRINT, COO_DAV_ECF, SITUACAO, HASH_INCREMENTO from DAV_CABECALHO", ConexaoBalcao),
              QStringList("SIM|" + coo + "|P|0"));

    // Printed once: said so, nothing printed or recorded again.
    Virtual.LinhasRelatorio.clear();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Ja foi impresso.");
    tela.btnImprimirClick();
    EXPECT_TRUE(Virtual.LinhasRelatorio.isEmpty());
    EXPECT_EQ(Valor("select count(*) from R06"), "1");

    // The mark refused by the database: the printout stands, the row stays unmarked.
    if (Tipo() == BancoDados::bdFirebird) {
        Balcao("CREATE EXCEPTION E_FALHA_MARCA 'falha de teste'");
        Balcao("CREATE TRIGGER DAV_FALHA_MARCA FOR DAV_CABECALHO ACTIVE BEFORE UPDATE POSITION 5 AS "
               "BEGIN IF (NEW.ECF_PRINT = 'SIM') THEN EXCEPTION E_FALHA_MARCA; END");
    } else {
        Balcao("CREATE TRIGGER DAV_FALHA_MARCA BEFORE UPDATE ON DAV_CABECALHO FOR EACH ROW "
               "BEGIN IF NEW.ECF_PRINT = 'SIM' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'; "
               "END IF; END");
    }
    Balcao("update DAV_CABECALHO set ECF_PRINT = 'NAO', COO_DAV_ECF = NULL");
    tela.btnImprimirClick();
    EXPECT_FALSE(Virtual.LinhasRelatorio.isEmpty());
    EXPECT_EQ(Valor("select count(*) from R06"), "2");
    EXPECT_EQ(Linhas("select ECF_PRINT, COO_DAV_ECF from DAV_CABECALHO", ConexaoBalcao), QStringList("NAO|<null>"));
}

// ---- compounded-formula DAVs

TEST_P(TelasDAV, FormulasManipuladas)
{
    DAV(40, "MARIA");
    DAV(42, "D'AVILA");
    DAV(43, "DANIEL");
    DAV(44, "DAMIAO", "E");
    ItemDAV(42, 1, 7, "1", "37.5", "N", "FORMULA");

    TF_DavMani tela;
    EXPECT_EQ(tela.windowTitle(), "..:: Formulas Manipuladas ::..");
    EXPECT_TRUE(tela.Edit1->text().isEmpty());
    tela.show();
    EXPECT_EQ(Linhas(tela.CDSDAV, {1, 2}), (QStringList{"0000000040|MARIA", "0000000042|D'AVILA", "0000000043|DANIEL"}));
    EXPECT_EQ(tela.Grid->currentIndex().row(), 0);

    // The number as a number with ten digits; a text that is no number finds nothing
    // and says nothing.
    for (const auto& [texto, linha] : {std::pair{"42", 1}, std::pair{"4x", 1}, std::pair{"43", 2},
                                       std::pair{"99", 2}, std::pair{"000000040", 0}}) {
        tela.Edit1->setText(texto);
        tela.Edit1Exit();
        EXPECT_EQ(tela.Grid->currentIndex().row(), linha) << texto;
    }

    // The name filter: one character leaves the grid; two filter by a bound pattern.
    struct {
        const char* Texto;
        QStringList Nomes;
    } casos[] = {{"D", {"MARIA", "D'AVILA", "DANIEL"}},
                 {"D'", {"D'AVILA"}},
                 {"DA", {"DANIEL"}},
                 {" M ", {"DANIEL"}}};
    for (const auto& c : casos) {
        tela.Edit2->setText(c.Texto);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "A");
        QCoreApplication::sendEvent(tela.Edit2, &solta);
        EXPECT_EQ(Linhas(tela.CDSDAV, {2}), c.Nomes) << c.Texto;
    }
    tela.btnOrdenar->click();
    EXPECT_EQ(Linhas(tela.CDSDAV, {2}), (QStringList{"D'AVILA", "DANIEL", "MARIA"}));

    // A row clicked gives its number; Confirmar with an empty box does nothing.
    tela.Grid->setCurrentIndex(tela.CDSDAV->index(0, 1));
    tela.GridCellClick();
    EXPECT_EQ(tela.Edit1->text(), "0000000042");
    tela.Edit1->clear();
    tela.btnConfirmar->click();
    EXPECT_EQ(tela.result(), 0);
    EXPECT_TRUE(tela.isVisible());
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/formulas-manipuladas.png");

    // Confirmar hands the box's text to the sale screen, which sells the formula.
    Produto(7, "7891000100707", "FORMULA", "1");
    gRamoEmpresa = 4;
    FDataModule->cdsDAVMANI->removeRows(0, FDataModule->cdsDAVMANI->rowCount());
    tela.Edit1->setText("42");
    tela.btnConfirmar->click();
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(gVendaCabecalho.IdDAV, 42);
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gListaVendaDetalhe.value(0).DescricaoPDV, QString::fromUtf8("Fórmula manipulada conf. DAV n° 0000000042"));

    // The same DAV picked again from the grid (its ten digits) is refused.
    TF_DavMani outra;
    outra.show();
    outra.Grid->setCurrentIndex(outra.CDSDAV->index(1, 1));
    outra.GridCellClick();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "DAV Formula Manipulada já incluso!");
    outra.btnConfirmar->click();
    EXPECT_EQ(gListaVendaDetalhe.size(), 1);
}

// The formula is confirmed from the keyboard: F12, or Enter once the keyboard is on
// "Confirmar"; the coupon's item carries the DAV's whole number.
TEST_P(TelasDAV, FormulaConfirmadaPeloTeclado)
{
    DAV(42, "D'AVILA", "P", "37.5");
    DAV(43, "DANIEL", "P", "12");
    ItemDAV(42, 1, 7, "1", "37.5", "N", "FORMULA");
    ItemDAV(43, 1, 7, "1", "12", "N", "FORMULA");
    Produto(7, "7891000100707", "FORMULA", "1");
    gRamoEmpresa = 4;
    FDataModule->cdsDAVMANI->removeRows(0, FDataModule->cdsDAVMANI->rowCount());
    {
        TF_DavMani tela;
        tela.show();
        tela.Edit1->setText("42");
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QCoreApplication::sendEvent(&tela, &f12);
        EXPECT_EQ(tela.result(), QDialog::Accepted);
    }
    {
        TF_DavMani tela;
        tela.show();
        tela.Edit1->setText("43");
        tela.btnConfirmar->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(tela.btnConfirmar, &enter);
        EXPECT_EQ(tela.result(), QDialog::Accepted);
    }
    ASSERT_EQ(gListaVendaDetalhe.size(), 2);
    EXPECT_EQ(gListaVendaDetalhe[0].DescricaoPDV, QString::fromUtf8("Fórmula manipulada conf. DAV n° 0000000042"));
    EXPECT_EQ(gListaVendaDetalhe[1].DescricaoPDV, QString::fromUtf8("Fórmula manipulada conf. DAV n° 0000000043"));
}

// ---- the batch of pre-sales

TEST_P(TelasDAV, PreVendasEmLote)
{
    Produto(1, "7891000100103", "ITEM", "4.5");
    PreVenda(5, QDate(2024, 3, 14), 2, "30");
    PreVenda(3, QDate(2024, 3, 13), 1, "100", "10", "5");
    PreVenda(4, QDate(2024, 3, 14), 1, "20");
    PreVenda(6, QDate(2024, 3, 12), 99, "20");  // a payment form unknown: not listed
    PreVenda(7, QDate(2024, 3, 12), 1, "20", "0", "0", "E");

    EXPECT_EQ(TFrmCarregaVendas().lblRegistros->text(), "0 - Registros");
    // Opened by the sale screen's menu, without waiting.
    ConfiguraBalcao();
    Menu(2);
    auto* tela = FCaixa->findChild<TFrmCarregaVendas*>();
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(tela->isVisible());
    QPointer<TFrmCarregaVendas> vivo(tela);
    EXPECT_EQ(tela->lblRegistros->text(), "3 - Registros Encontrados...");
    QStringList formas;
    for (int i = 0; i < tela->ComboBox1->count(); ++i)
        formas << tela->ComboBox1->itemText(i);
    EXPECT_EQ(formas, (QStringList{"TODAS", "BOLETO", "CARTAO", "DINHEIRO"}));
    using T = TFrmCarregaVendas;
    EXPECT_EQ(Linhas(tela->Filtro, {T::cData, T::cDav, T::cCliente, T::cDescForma, T::cValor, T::cSel}),
              (QStringList{"13/03/2024|3|CLIENTE 3|DINHEIRO|95,00|N", "14/03/2024|4|CLIENTE 4|DINHEIRO|20,00|N",
                           "14/03/2024|5|CLIENTE 5|CARTAO|30,00|N"}));

    // Ticking all under a filter ticks the rows shown; the filter hides, it does not untick.
    tela->ComboBox1->setCurrentText("DINHEIRO");
    tela->ComboBox1Click();
    EXPECT_EQ(Linhas(tela->Filtro, {T::cDav}), (QStringList{"3", "4"}));
    tela->ckTodos->click();
    tela->ComboBox1->setCurrentText("TODAS");
    tela->ComboBox1Click();
    EXPECT_EQ(Linhas(tela->Filtro, {T::cDav, T::cSel}), (QStringList{"3|S", "4|S", "5|N"}));
    // A double-click toggles the current row.
    for (int linha : {1, 2}) {
        tela->Grid->setCurrentIndex(tela->Filtro->index(linha, T::cDav));
        tela->GridDblClick();
    }
    EXPECT_EQ(Linhas(tela->Filtro, {T::cSel}), (QStringList{"S", "N", "S"}));
    tela->grab().save(TesteAmbiente::PastaArtefatos() + "/carrega-vendas.png");

    // F12 confirms: the ticked numbers go to the sale screen, which loads them as one sale
    // from the back office the menu had closed (connected for the load only).
    ConexaoBalcao.close();
    Tecla(tela, Qt::Key_F12);
    EXPECT_FALSE(QSqlDatabase::database("ConexaoBalcao", false).isOpen());
    EXPECT_EQ(gListaPreVendas, (QStringList{"3", "5"}));
    EXPECT_TRUE(gLoteEmAndamento);
    EXPECT_EQ(gVendaDePreVendas, 1);
    EXPECT_FALSE(FCaixa->panelMenuOperacoes->isVisibleTo(FCaixa));
    EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Cupom()->Itens()->Count(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

TEST_P(TelasDAV, LoteSemMarcasOuVazio)
{
    Produto(1, "7891000100103", "ITEM", "4.5");
    // An empty grid: nothing handed over, the screen stays open.
    TFrmCarregaVendas vazia(FCaixa);
    vazia.show();
    EXPECT_EQ(vazia.lblRegistros->text(), "0 - Registros Encontrados...");
    vazia.btnConfirmar->click();
    EXPECT_TRUE(vazia.isVisible());
    EXPECT_FALSE(gLoteEmAndamento);
    EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
    // Esc closes.
    Tecla(&vazia, Qt::Key_Escape);
    EXPECT_FALSE(vazia.isVisible());

    // Rows but none ticked: the batch is on, the list empty, the sale screen's box taken
    // (unchecked again) and nothing loaded.
    PreVenda(3, QDate(2024, 3, 13), 1, "100");
    gListaPreVendas = QStringList{"9"};
    TFrmCarregaVendas tela(FCaixa);
    tela.show();
    tela.btnConfirmar->click();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_TRUE(gLoteEmAndamento);
    EXPECT_TRUE(gListaPreVendas.isEmpty());
    EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
    EXPECT_EQ(gUsaDescontoCarregado, 0);
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");

    // The next batch loads.
    tela.show();
    tela.ckTodos->click();
    tela.btnConfirmar->click();
    EXPECT_EQ(gListaPreVendas, QStringList("3"));
    EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
    EXPECT_EQ(gEstadoTerminal, 1);
}

}  // namespace

PDV_TESTE_NOS_BANCOS(TelasDAV);
