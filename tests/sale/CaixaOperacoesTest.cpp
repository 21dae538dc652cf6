// The sale screen's cash operations, operations menu, cash conference, and the loading
// of back-office pre-sales and DAVs into a sale.
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "DocumentosVendidos.h"
#include "Formatacao.h"
#include "PreVendaController.h"
#include "ProdutoController.h"
#include "ReservaDocumento.h"
#include "RelogioTeste.h"
#include "UEfetuaPagamento.h"
#include "UMovimento.h"
#include "UQuitacao.h"
#include "UImportaCliente.h"
#include "UValorReal.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

namespace {

// A movement of GERENTE opened at 15/03/2024 08:00 on the sale screen's virtual printer,
// the screen started over it.
class CaixaOperacoes : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        QString suprimento = "SUPRIMENTO", sangria = "SANGRIA";
        ECF().ProgramaComprovanteNaoFiscal(suprimento, "+");
        ECF().ProgramaComprovanteNaoFiscal(sangria, "-");
        Movimento = AbreMovimento();
        Inicia();
        ASSERT_EQ(gMovimento.Id, Movimento);
        Executa("delete from R06");
        gConfiguracao.UsaIntegracao = 1;
        QDir().mkpath(PastaPrograma() + "Script");
        for (const char* arquivo : {"Suprimento.txt", "Sangria.txt"})
            TesteAmbiente::EscreveArquivo(PastaPrograma() + "Script/" + arquivo, "x\r\n");
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
        gListaPreVendas.clear();
        gListaComandas.clear();
        gRamoEmpresa = 0;
        TesteCaixa::TearDown();
    }
    // The amount dialog answered with Valor and Descricao (or cancelled).
    static std::function<int(QDialog&)> Digita(const QString& Valor, const QString& Descricao = QString())
    {
        return [=](QDialog& D) {
            auto& d = static_cast<TFValorReal&>(D);
            d.EditEntrada->setText(Valor);
            d.edtDescricao->setText(Descricao);
            d.Confirma();
            return d.result();
        };
    }
    static int Cancela(QDialog&) { return QDialog::Rejected; }
    QString Relatorio() const { return Virtual.LinhasRelatorio.join(QString()); }
    QStringList R06() { return Linhas("select DENOMINACAO, HORA_EMISSAO from R06 order by ID"); }
    // A cash sale of Valor paid with Recebido; Cancelada: a cancelled coupon.
    void Venda(int Id, const char* Valor, const char* Recebido, const char* Troco, bool Cancelada = false)
    {
        Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, VALOR_VENDA, DESCONTO, ACRESCIMO, "
                "VALOR_FINAL, VALOR_RECEBIDO, TROCO, VALOR_CANCELADO, DATA_VENDA) values (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)",
                {Id, Movimento, Cancelada ? "C" : "F", Valor, Valor, Recebido, Troco, Cancelada ? Valor : "0",
                 QDate(2024, 3, 15)});
        Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, HASH_INCREMENTO) "
                "values (?, 1, ?, -1)",
                {Id, Recebido});
    }
    // The menu opened with entry Entrada selected, and Enter.
    void Entrada(int Indice)
    {
        if (!gMenuAberto)
            FCaixa->AcionaMenuOperacoes();
        FCaixa->listaMenuOperacoes->setCurrentRow(Indice);
        FCaixa->listaMenuOperacoesKeyDown(Qt::Key_Return);
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {})
    {
        ExecutaEm(QSqlDatabase::database("ConexaoBalcao"), Sql, Valores);
    }
    void PreVenda(int Id, const QVariant& Mesa = QVariant())
    {
        Balcao("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, DESCONTO, ACRESCIMO, MESA) "
               "values (?, ?, '09:00:00', 'P', 0, 0, ?)",
               {Id, QDate(2024, 3, 15), Mesa});
    }
    void ItemPreVenda(int PreVenda, int Item, const char* Gtin, const char* Qtde, const char* Unitario,
                      const char* Total, const char* Cancelado)
    {
        Balcao("insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, "
               "VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) "
               "values (?, 1, ?, ?, ?, ?, ?, ?, 'ITEM', 'UN', '18')",
               {PreVenda, Item, Qtde, Unitario, Total, Cancelado, Gtin});
    }
    int Movimento = 0;
    QStringList Exportados;
};

// Top-up, withdrawal and settlement: the printer's receipt, the row, the movement's
// total, the R06 record and the export; a cancelled dialog stores nothing; the
// query-only state refuses before the dialog.
TEST_P(CaixaOperacoes, SuprimentoSangriaEQuitacao)
{
    TFCaixa& caixa = *FCaixa;
    TDialogosRoteiro dialogos;
    const auto exporta = RegistraExportacao(Exportados);
    dialogos.Form(Digita("50,00", "TROCO"), "TFValorReal").Form(exporta, "TFCargaPDV");
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 5)));
    caixa.Suprimento();
    EXPECT_EQ(Virtual.NaoFiscais, QStringList{"SUPRIMENTO|TROCO|SUPRIMENTO|DINHEIRO|50.00"});
    EXPECT_EQ(Valor("select VALOR, DATA_SUPRIMENTO, DESCRICAO from ECF_SUPRIMENTO"), "50|2024-03-15|TROCO");
    EXPECT_EQ(gMovimento.TotalSuprimento, Currency::FromInt(50));
    EXPECT_EQ(R06(), QStringList{"CN|09:00:03"});
    EXPECT_EQ(Exportados, QStringList{"Suprimento.txt|3"});

    dialogos.Form(&Cancela, "TFValorReal")
        .Form(exporta, "TFCargaPDV")
        .Form(Digita("1.234,56"), "TFValorReal")
        .Form(exporta, "TFCargaPDV");
    caixa.Sangria();
    caixa.Quita();
    EXPECT_EQ(Valor("select count(*) from ECF_SANGRIA"), "0");
    EXPECT_EQ(Virtual.NaoFiscais.value(1), "SUPRIMENTO|QUITACAO|SUPRIMENTO|DINHEIRO|1234.56");
    EXPECT_EQ(Linhas("select VALOR, coalesce(DESCRICAO, '') from ECF_SUPRIMENTO order by ID"),
              (QStringList{"50|TROCO", "1234.56|"}));
    // Each operation reads the movement afresh (its stored totals) and adds its amount.
    EXPECT_EQ(gMovimento.TotalSuprimento, Currency::FromString("1234.56"));
    EXPECT_EQ(R06().size(), 2);
    EXPECT_EQ(Valor("select HORA_EMISSAO from R06 where ID = (select max(ID) from R06)"), "09:00:05");
    EXPECT_EQ(Exportados, (QStringList{"Suprimento.txt|3", "Sangria.txt|3", "Suprimento.txt|3"}));

    dialogos.Form(Digita("20,00", "COFRE"), "TFValorReal").Form(exporta, "TFCargaPDV");
    caixa.Sangria();
    EXPECT_EQ(Virtual.NaoFiscais.value(2), "SANGRIA|COFRE|SANGRIA|DINHEIRO|20.00");
    EXPECT_EQ(Valor("select VALOR, DESCRICAO from ECF_SANGRIA"), "20|COFRE");
    EXPECT_EQ(gMovimento.TotalSangria, Currency::FromInt(20));
    EXPECT_EQ(Exportados.value(3), "Sangria.txt|3");

    gEstadoTerminal = 3;
    for (void (TFCaixa::*operacao)() : {&TFCaixa::Suprimento, &TFCaixa::Sangria, &TFCaixa::Quita}) {
        dialogos.Mensagem(Dialogs::mrOk, "Terminal em Estado Somente Consulta.");
        (caixa.*operacao)();
    }
    EXPECT_EQ(Virtual.NaoFiscais.size(), 3);
    EXPECT_EQ(Valor("select count(*) from ECF_SUPRIMENTO"), "2");
    EXPECT_EQ(R06().size(), 3);
    // Each row keeps its receipt's COO (that of its R06 record) and the printer's serial,
    // the key of its copy into the back office.
    const QStringList coos = Linhas("select COO from R06 order by ID");
    // (The test printer has no serial: none is stored.)
    const QString serie = FDataModule->ZIVoECF->NumSerie().trimmed();
    const QString guardada = serie.isEmpty() ? QStringLiteral("<null>") : serie;
    ASSERT_EQ(coos.size(), 3);
    EXPECT_EQ(Linhas("select COO, SERIE_ECF from ECF_SUPRIMENTO order by ID"),
              (QStringList{coos[0] + u'|' + guardada, coos[1] + u'|' + guardada}));
    EXPECT_EQ(Valor("select COO, SERIE_ECF from ECF_SANGRIA"), coos[2] + u'|' + guardada);
    EXPECT_NE(coos[0], coos[1]);
}

// A receipt the printer printed and the database refuses (a full disk, a lost
// connection: here a check the row breaks): the refusal is shown and offered again;
// given up, nothing of it is stored, its note stays and the terminal only answers
// queries; the next start stores it once, with its R06 record. The settlement's top-up
// is noted the same way.
TEST_P(CaixaOperacoes, ComprovanteRecusadoPeloBancoGravadoNaPartida)
{
    TFCaixa& caixa = *FCaixa;
    const auto exporta = RegistraExportacao(Exportados);
    for (const bool quitacao : {false, true}) {
        SCOPED_TRACE(quitacao ? "quitação" : "sangria");
        const char* const tabela = quitacao ? "ECF_SUPRIMENTO" : "ECF_SANGRIA";
        Executa(QString("alter table %1 add constraint RECUSA_TESTE check (VALOR <> 30)").arg(tabela));
        {
            TDialogosRoteiro dialogos;
            dialogos.Form(Digita("30,00", "COFRE"), "TFValorReal")
                .Mensagem(Dialogs::mrYes, {})
                .Mensagem(Dialogs::mrNo, {})
                .Mensagem(Dialogs::mrOk, "O comprovante será gravado na próxima abertura do sistema. Aplicação "
                                         "funcionará apenas para consulta.")
                .Form(exporta, "TFCargaPDV");
            if (quitacao)
                caixa.Quita();
            else
                caixa.Sangria();
            ASSERT_EQ(dialogos.Mostrados().size(), 5);
            EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith("O comprovante foi impresso, mas não foi possível gravá-lo"));
        }
        EXPECT_EQ(Virtual.NaoFiscais.size(), quitacao ? 2 : 1);
        EXPECT_EQ(Valor(QString("select count(*) from %1").arg(tabela)), "0");
        EXPECT_EQ(R06().size(), 0);
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_TRUE(QFile::exists(CaminhoLocal("OperacaoPendente.ini")));

        // The next start, the database sound again: stored once, the note gone.
        Executa(QString("alter table %1 drop constraint RECUSA_TESTE").arg(tabela));
        gEstadoTerminal = 0;
        {
            TDialogosRoteiro dialogos;
            dialogos.Form(exporta, "TFCargaPDV");
            caixa.ConcluiLancamentoPendente();
        }
        EXPECT_EQ(Linhas(QString("select VALOR from %1").arg(tabela)), QStringList{"30"});
        EXPECT_EQ(Linhas("select DENOMINACAO from R06"), QStringList{"CN"});
        EXPECT_FALSE(QFile::exists(CaminhoLocal("OperacaoPendente.ini")));
        EXPECT_EQ(Virtual.NaoFiscais.size(), quitacao ? 2 : 1);
        Executa("delete from R06");
    }
}

TEST_P(CaixaOperacoes, ReenviaReducoesDoPeriodo)
{
    for (const QDate& d : {QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(2024, 3, 2)})
        Executa("insert into SINTEGRA_60M (DATA_EMISSAO, INTEGRA) values (?, 1)", {d});
    TDialogosRoteiro dialogos;
    dialogos.Entrada("01/03/2024").Entrada("01/03/2024").Mensagem(Dialogs::mrOk, "Reduções Enviadas novamente com Sucesso");
    FCaixa->ReenviarRedues1Click();
    EXPECT_EQ(Linhas("select INTEGRA from SINTEGRA_60M order by DATA_EMISSAO"), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(dialogos.Mostrados()[0].Valor, "15/03/2024");
    // An empty answer ends it silently.
    dialogos.Entrada("");
    FCaixa->ReenviarRedues1Click();
}

// The conference (entry 6): summary and detailed; the menu stays open.
TEST_P(CaixaOperacoes, ConferenciaDoCaixa)
{
    Produto(1, "7891000100103", "CESTA BASICA", "2.5");
    Executa("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR) values (?, ?, 100)",
            {Movimento, QDate(2024, 3, 15)});
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada("2");
        Entrada(6);
    }
    // Without sales: top-ups minus withdrawals minus change.
    EXPECT_TRUE(Relatorio().contains("\nSALDO EM CAIXA......:100,00\n"));
    Virtual.LinhasRelatorio.clear();
    Venda(1, "10", "20", "10");
    Venda(2, "5", "10", "5", true);
    Executa("insert into ECF_SANGRIA (ID_ECF_MOVIMENTO, DATA_SANGRIA, VALOR) values (?, ?, 20)",
            {Movimento, QDate(2024, 3, 15)});
    Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, GTIN, QUANTIDADE, VALOR_UNITARIO, CANCELADO, "
            "HASH_INCREMENTO) values (1, '7891000100103', 4, 2.5, 'N', -1)");
    TDialogosRoteiro dialogos;
    dialogos.Entrada("2").Entrada("1");
    Entrada(6);
    const QStringList resumida = Relatorio().split('\n');
    Virtual.LinhasRelatorio.clear();
    Entrada(6);
    const QString detalhada = Relatorio();
    // The title is one character wider than the printer's 48 columns.
    EXPECT_EQ(resumida.value(1), "             CONFERENCIA DE CAIXA               ");
    for (const char* linha : {"SUPRIMENTO...:        100,00",
                              "SANGRIA......:         20,00", "TOTAL VENDA..:         10,00",
                              "DINHEIRO                                 10,00", "SALDO EM CAIXA......:90,00"})
        EXPECT_TRUE(resumida.contains(linha)) << linha;
    EXPECT_FALSE(resumida.contains("************** PRODUTOS VENDIDOS **************"));
    EXPECT_TRUE(detalhada.contains("************** PRODUTOS VENDIDOS **************\n"));
    EXPECT_TRUE(detalhada.contains("\n7891000100103 CESTA BASICA                    \n"
                                   "                         4,00     2,50    10,00\n"));
    EXPECT_EQ(gMovimento.TotalSangria, Currency::FromInt(20));
    EXPECT_TRUE(gMenuAberto);
    EXPECT_TRUE(FCaixa->panelMenuOperacoes->isVisibleTo(FCaixa));
}

// Opening the menu: its refusals, the entries that work while loading, the lists.
TEST_P(CaixaOperacoes, MenuOperacoes)
{
    TFCaixa& caixa = *FCaixa;
    TDialogosRoteiro dialogos;
    caixa.Timer3->start();
    for (const auto& [estado, mensagem] : {std::pair{1, "Existe uma venda em andamento."},
                                           std::pair{3, "Terminal em Estado Somente Consulta."}}) {
        gEstadoTerminal = estado;
        dialogos.Mensagem(Dialogs::mrOk, mensagem);
        caixa.AcionaMenuOperacoes();
        EXPECT_FALSE(gMenuAberto);
        EXPECT_TRUE(caixa.Timer3->isActive());
    }
    gEstadoTerminal = 2;
    caixa.AcionaMenuOperacoes();
    ASSERT_TRUE(gMenuAberto);
    EXPECT_FALSE(caixa.Timer3->isActive());
    EXPECT_EQ(caixa.listaMenuOperacoes->count(), 8);
    EXPECT_EQ(caixa.listaMenuOperacoes->item(7)->text(), "Consulta Operações do Caixa");
    caixa.AcionaMenuOperacoes();  // already open: nothing
    // Only entries 0 and 3 test the state; the back office is not configured here.
    dialogos.Mensagem(Dialogs::mrOk, "Já existe uma venda em andamento.")
        .Mensagem(Dialogs::mrOk, "Não foi possível conectar ao Balcão, tente mais tarde!")
        .Mensagem(Dialogs::mrOk, "Já existe uma venda em andamento.")
        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFrmMovimento")
        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFrmMovimento")
        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFrmRetiradas");
    for (int entrada : {0, 1, 3, 5, 5, 7})
        Entrada(entrada);
    EXPECT_EQ(FrmMovimento, nullptr);
    EXPECT_EQ(dialogos.Mostrados()[3].Titulo, "Erro do Sistema");
    EXPECT_TRUE(gMenuAberto);
    caixa.listaMenuOperacoesKeyDown(Qt::Key_Down);
    caixa.listaMenuOperacoesKeyDown(Qt::Key_Escape);
    EXPECT_FALSE(gMenuAberto);
    EXPECT_FALSE(caixa.panelMenuOperacoes->isVisibleTo(&caixa));
}

// A pre-sale of three items, the second cancelled in the back office.
TEST_P(CaixaOperacoes, CarregaPreVenda)
{
    Produto(1, "7891000100103", "CESTA BASICA", "4.5");
    Produto(2, "7891000100202", "ARROZ", "3");
    PreVenda(41);
    ItemPreVenda(41, 1, "7891000100103", "2", "4.5", "9", "N");
    ItemPreVenda(41, 2, "7891000100202", "1", "3", "3", "S");
    ItemPreVenda(41, 3, "7891000100202", "1", "3", "3", "N");
    // Unknown here, copied from the back office without a message.
    ItemPreVenda(41, 4, "78912346200", "1", "2", "2", "N");
    Balcao("INSERT INTO TBPRODUTO (ID, CODIGO, CODLOJA, DESCRICAO, UNIDADE, VENDA, ESTOQUE, MINIMO, MAXIMO, "
           "CLASSIFICACAO, CSTPIS, PIS, COFINS, CST, TECF, CFOPV, ACIMA, PROMOCAO, PROMO, APARTIR, ATE, PRAZO) "
           "VALUES (200, '78912346200', 'INT-200', 'FEIJAO', 'UN', 2, 10, 1, 50, '10063021', '01', 1.65, 7.6, '0102', "
           "'II', '5102', 3, 0, 'N', NULL, NULL, 'N')");
    // A pending pre-sale with no item is refused for that.
    PreVenda(42);
    TFCaixa& caixa = *FCaixa;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Pré-Venda inexistente ou já efetivada/mesclada.")
        .Mensagem(Dialogs::mrOk, "A Pré-Venda 42 não tem itens: não há o que vender.");
    caixa.CarregaPreVenda("99");
    caixa.CarregaPreVenda("42");
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");

    caixa.CarregaPreVenda("41");
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.IdPreVenda, 41);
    ASSERT_EQ(Cupom()->Itens()->Count(), 4);
    EXPECT_EQ(Cupom()->Itens()->Objects(1)->Qtd, 0);
    EXPECT_EQ(Cupom()->Itens()->Objects(2)->Qtd, 1);
    EXPECT_EQ(gValorVenda, Currency::FromInt(14));
    EXPECT_EQ(gTotalItens, Currency::FromInt(14));
    EXPECT_EQ(Linhas("select ITEM, CANCELADO from ECF_VENDA_DETALHE order by ITEM"),
              (QStringList{"1|N", "2|S", "3|N", "4|N"}));
    EXPECT_EQ(Valor("select DESCRICAO from PRODUTO where GTIN = '78912346200'"), "FEIJAO");
    EXPECT_TRUE(Fita(12).contains("ITEM CANCELADO"));
}

// Tables "12" and "13" handed over: the pre-sale of table 12, none for 13 ("0").
TEST_P(CaixaOperacoes, ComandasPeloGatilho)
{
    Produto(1, "7891000100103", "CESTA BASICA", "4.5");
    PreVenda(50, "12");
    ItemPreVenda(50, 1, "7891000100103", "1", "4.5", "4.5", "N");
    EXPECT_EQ(TFCaixa::ObtemNumDAV(12), "50");
    EXPECT_EQ(TFCaixa::ObtemNumDAV(13), "0");
    gListaComandas = QStringList{"12", "13"};
    gUsaDescontoCarregado = 1;
    FCaixa->CheckBox1->setChecked(true);
    EXPECT_FALSE(FCaixa->CheckBox1->isChecked());
    EXPECT_EQ(gVendaDeComandas, 1);
    EXPECT_EQ(gUsaDescontoCarregado, 0);
    EXPECT_EQ(gVendaCabecalho.IdPreVenda, 50);
    EXPECT_EQ(Cupom()->Itens()->Count(), 1);
}

// Tables loaded with Ctrl+M: the sale notes with its load the order lines the tables'
// pre-sales took (the back office wrote the pre-sale and marked its line with it) and,
// paid, closes exactly those with the pre-sale: a line ordered after the pre-sale, one
// moved in from another table after it (its order time is older than the pre-sale's),
// one ordered after the load and another table's stay open for the next party. A back
// office without the column ID_PRE_VENDA cannot tell which lines its pre-sale took:
// there the lines ordered up to the pre-sale are closed, the moved one with them.
TEST_P(CaixaOperacoes, MesasPeloCtrlMFechamSoAsLinhasVendidas)
{
    Produto(1, "7891000100103", "CESTA BASICA", "4.5");
    const QSqlDatabase balcao = QSqlDatabase::database("ConexaoBalcao");
    const auto linha = [&](int Mesa, const char* Hora) {
        Balcao("insert into TBCOMANDA_DETALHE (MESA, DATA, HORA, STATUS) values (?, ?, ?, 'A')",
               {Mesa, QDate(2024, 3, 15), Hora});
        return Linhas("select max(ID) from TBCOMANDA_DETALHE", balcao).value(0).toInt();
    };
    for (const bool guarda : {true, false}) {
        SCOPED_TRACE(guarda ? "linhas tomadas pela pre-venda" : "retaguarda sem a coluna");
        Balcao("delete from TBCOMANDA_DETALHE");
        Balcao("delete from PRE_VENDA_DETALHE");
        Balcao("delete from PRE_VENDA_CABECALHO");
        if (!guarda)
            Balcao("alter table TBCOMANDA_DETALHE drop ID_PRE_VENDA");
        PreVenda(50, "12");
        ItemPreVenda(50, 1, "7891000100103", "2", "4.5", "9", "N");
        const int vendida = linha(12, "08:45:00"), movida = linha(13, "08:00:00");
        if (guarda)
            Balcao("update TBCOMANDA_DETALHE set ID_PRE_VENDA = 50 where ID = ?", {vendida});
        const int depoisDaPreVenda = linha(12, "09:30:00"), outraMesa = linha(13, "08:00:00");
        // Moved from table 13 to table 12 after the bill.
        Balcao("update TBCOMANDA_DETALHE set MESA = 12, COMANDA_ANTERIOR = 13 where ID = ?", {movida});
        const QList<int> cobradas = guarda ? QList<int>{vendida} : QList<int>{vendida, movida};
        gVendaDeComandas = 1;
        gListaComandas = QStringList{"12"};
        FCaixa->CheckBox1->setChecked(true);
        ASSERT_EQ(gVendaCabecalho.IdPreVenda, 50);
        ASSERT_TRUE(FCaixa->FCarga.has_value());
        EXPECT_EQ(FCaixa->FCarga->LinhasMesas, cobradas);
        QStringList nota;
        for (int l : cobradas)
            nota << QString::number(l);
        EXPECT_TRUE(TesteAmbiente::LeArquivo(PastaPrograma() + "CargaDaVenda.ini")
                        .contains("LINHASMESAS=" + nota.join('|').toUtf8()));
        const int depoisDaCarga = linha(12, "10:00:00");

        gConfiguracao.UsaIntegracao = 0;
        PagaEmDinheiro("9,00");
        ASSERT_EQ(gEstadoTerminal, 0);
        const auto situacao = [&](int Linha) {
            return QString("%1|%2").arg(Linha).arg(cobradas.contains(Linha) ? "F" : "A");
        };
        EXPECT_EQ(Linhas("select ID, STATUS from TBCOMANDA_DETALHE order by ID", balcao),
                  (QStringList{situacao(vendida), situacao(movida), situacao(depoisDaPreVenda), situacao(outraMesa),
                               situacao(depoisDaCarga)}));
        EXPECT_EQ(Linhas("select SITUACAO from PRE_VENDA_CABECALHO where ID = 50", balcao), QStringList{"E"});
        EXPECT_TRUE(DocumentosVendidos::Pendentes().isEmpty());
    }
}

// Both lists filled: one sale, of the pre-sales handed over.
TEST_P(CaixaOperacoes, UmaVendaComAsDuasListas)
{
    Produto(1, "7891000100103", "CESTA BASICA", "4.5");
    PreVenda(50, "12");
    PreVenda(51);
    ItemPreVenda(50, 1, "7891000100103", "1", "4.5", "4.5", "N");
    ItemPreVenda(51, 1, "7891000100103", "2", "4.5", "9", "N");
    gListaPreVendas = QStringList{"51"};
    gListaComandas = QStringList{"12"};
    gVendaDeComandas = 0;
    FCaixa->CheckBox1->setChecked(true);
    EXPECT_EQ(gVendaCabecalho.IdPreVenda, 51);
    EXPECT_EQ(gVendaDePreVendas, 1);
    EXPECT_EQ(gVendaDeComandas, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
}

void DAVDeItens(const std::function<void(const QString&, const QVariantList&)>& Balcao, int Id,
                const QList<QVariantList>& Itens, const char* Desconto = "0");

// A DAV of two items, the second cancelled: state 2 while loading, 1 afterwards. The
// back office numbers its DAVs its own way: row 77 is DAV 620, and row 620 is another
// customer's DAV 621; the row handed over is the one loaded, claimed and stored.
TEST_P(CaixaOperacoes, CarregaDAV)
{
    Produto(1, "7891000100103", "CESTA BASICA", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, 620,
               {{2, "7891000100104", 1, 7, 7}});
    Balcao("update DAV_CABECALHO set NUMERO_DAV = '0000000621', NDV = '0000000621' where ID = 620");
    Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) "
           "values (77, '0000000620', ?, '10:00:00', 'P', 13.5, '0000000620')",
           {QDate(2024, 3, 15)});
    for (const auto& [item, cancelado] : {std::pair{1, "N"}, std::pair{2, "S"}})
        Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
               "values (77, '0000000620', ?, 1, ?, 1, 4.5, 4.5, ?, '7891000100103', 'CESTA DO DAV')",
               {QDate(2024, 3, 15), item, cancelado});
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "DAV inexistente ou já efetivado/mesclado.");
    FCaixa->CarregaDAV(78);
    EXPECT_EQ(gEstadoTerminal, 0);
    FCaixa->CarregaDAV(77);
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.IdDAV, 77);
    EXPECT_EQ(Valor("select ID_ECF_DAV from ECF_VENDA_CABECALHO"), "77");
    const QSqlDatabase balcao = QSqlDatabase::database("ConexaoBalcao");
    EXPECT_EQ(Linhas("select ID, coalesce(TERMINAL_RESERVA, '-') from DAV_CABECALHO order by ID", balcao),
              (QStringList{"77|" + ReservaDocumento::Terminal(), "620|-"}));
    ASSERT_EQ(Cupom()->Itens()->Count(), 2);
    EXPECT_EQ(Cupom()->Itens()->Objects(1)->Qtd, 0);
    // Selling composes the item from the product: its own description is printed.
    EXPECT_EQ(gListaVendaDetalhe.value(0).DescricaoPDV, "CESTA BASICA");
    EXPECT_EQ(gValorVenda, Currency::FromString("4.5"));
}

// A DAV (numbered Id) of the given items: product id, GTIN, quantity, unit price, total.
void DAVDeItens(const std::function<void(const QString&, const QVariantList&)>& Balcao, int Id,
                const QList<QVariantList>& Itens, const char* Desconto)
{
    const QString numero = QString("%1").arg(Id, 10, 10, QChar('0'));
    Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV, DESCONTO, "
           "ACRESCIMO) values (?, ?, ?, '10:00:00', 'P', 0, ?, ?, 0)",
           {Id, numero, QDate(2024, 3, 15), numero, Desconto});
    int item = 0;
    for (const QVariantList& i : Itens)
        Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
               "values (?, ?, ?, ?, ?, ?, ?, ?, 'N', ?, 'ITEM DO DAV')",
               {Id, numero, QDate(2024, 3, 15), i[0], ++item, i[2], i[3], i[4], i[1]});
}

// The discount and surcharge a document brings (a table's service rate and cover charges
// are its surcharge) are the sale's however it is loaded: the amount to pay is the
// document's total, to the cent. The coupon cancelled gives every document of the sale
// back to any till.
TEST_P(CaixaOperacoes, DescontoEAcrescimoDoDocumento)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    const auto preVenda = [&](int Id, const QVariant& Mesa, const char* Desconto, const char* Acrescimo,
                              const char* Qtde, const char* Unitario, const char* Total) {
        PreVenda(Id, Mesa);
        Balcao("update PRE_VENDA_CABECALHO set DESCONTO = ?, ACRESCIMO = ? where ID = ?", {Desconto, Acrescimo, Id});
        ItemPreVenda(Id, 1, "7891000100103", Qtde, Unitario, Total, "N");
    };
    preVenda(60, QVariant(), "2", "0", "2", "10", "20");
    preVenda(61, "7", "0", "14.2", "1", "42", "42");   // 42,00 + 10 % + two cover charges of 5,00
    preVenda(62, QVariant(), "1.5", "0", "1", "10", "10");
    preVenda(63, QVariant(), "0", "0.25", "1", "10", "10");
    preVenda(64, "9", "0", "6.55", "1", "65.5", "65.5");  // 65,50 + 10 %
    DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, 80,
               {{1, "7891000100103", 2, 10, 20}}, "2");
    struct Caso {
        const char* Nome;
        std::function<void()> Carrega;
        const char* Total;
        const char* DescontoAcrescimo;  // of the sale's header
    };
    const Caso casos[] = {
        {"pré-venda", [] { FCaixa->CarregaPreVenda("60"); }, "18,00", "2|0"},
        {"mesa fechada no painel",
         [] {
             gListaPreVendas = QStringList{"61"};
             FCaixa->CheckBox1->setChecked(true);
         },
         "56,20", "0|14.2"},
        {"lote de pré-vendas",
         [] {
             gUsaDescontoCarregado = 1;
             gVendaDePreVendas = 1;
             gListaPreVendas = QStringList{"62", "63"};
             FCaixa->CheckBox1->setChecked(true);
         },
         "18,75", "1.25|0"},
        {"mesa pelo Ctrl+M",
         [] {
             gVendaDeComandas = 1;
             gListaComandas = QStringList{"9"};
             FCaixa->CheckBox1->setChecked(true);
         },
         "72,05", "0|6.55"},
        {"DAV", [] { FCaixa->CarregaDAV(80); }, "18,00", "2|0"},
    };
    gDesabilitaLoginGS = "SIM";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        c.Carrega();
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gUsaDescontoCarregado, 0);
        EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), c.Total);
        EXPECT_EQ(FormatCurr("0.00", gVendaCabecalho.ValorFinal), c.Total);
        EXPECT_EQ(Valor(QString("select DESCONTO, ACRESCIMO from ECF_VENDA_CABECALHO where ID = %1").arg(gVendaCabecalho.Id)),
                  c.DescontoAcrescimo);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        FCaixa->CancelaCupom();
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(Linhas("select ID from PRE_VENDA_CABECALHO where TERMINAL_RESERVA is not null union "
                         "select ID from DAV_CABECALHO where TERMINAL_RESERVA is not null",
                         QSqlDatabase::database("ConexaoBalcao")),
                  QStringList());
    }
    gDesabilitaLoginGS.clear();
}

// A pre-sale or DAV with an item the till cannot sell is refused whole before its coupon
// opens: the reason on screen, nothing printed, no sale, the document pending and free for
// any till; the terminal sells the next customer.
TEST_P(CaixaOperacoes, DocumentoComItemRuimRecusadoAntesDaImpressora)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    Produto(2, "7891000100110", "ARROZ", "10", 100, 1);
    Produto(3, "7891000100127", "SEM ALIQUOTA", "10", 100, 2, "99");
    struct Caso {
        const char* Nome;
        int Produto;
        const char* Gtin;
        const char* Qtde;
        const char* Unitario;
        const char* Motivo;
    };
    const Caso casos[] = {
        {"produto que o caixa não tem", 9, "7890000000093", "1", "10", "produto não cadastrado"},
        {"quantidade negativa", 1, "7891000100103", "-1", "10", "quantidade inválida (-1)"},
        {"quantidade enorme", 1, "7891000100103", "999999999999", "0.01", "quantidade inválida (999999999999)"},
        {"acima de 9999", 1, "7891000100103", "20000.5", "10", "quantidade inválida (20000,5)"},
        {"fração de unidade", 1, "7891000100103", "1.5", "10", "quantidade fracionada (1,5) de produto vendido por UN"},
        {"decimais demais", 2, "7891000100110", "1.2345", "10", "quantidade inválida (1,2345)"},
        {"preço zero", 1, "7891000100103", "1", "0", "preço zerado ou negativo (0,00)"},
        {"alíquota fora da impressora", 3, "7891000100127", "1", "10", "alíquota 99 não cadastrada na impressora fiscal"},
    };
    const QString coo = ECF().NumCupom();
    const QSqlDatabase balcao = QSqlDatabase::database("ConexaoBalcao");
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ++n;
        const QString total = QString::number(QString(c.Qtde).toDouble() * QString(c.Unitario).toDouble(), 'f', 2);
        const QString ruim = QString("o item 2 (código %1) não pode ser vendido: %2.\nNada foi impresso; o documento "
                                     "continua pendente na retaguarda.")
                                 .arg(c.Gtin, c.Motivo);
        // A pre-sale: its good item first.
        const int preVenda = 100 + n;
        PreVenda(preVenda);
        Balcao("update PRE_VENDA_CABECALHO set OBS = 'ENTREGAR' where ID = ?", {preVenda});
        ItemPreVenda(preVenda, 1, "7891000100103", "1", "10", "10", "N");
        ItemPreVenda(preVenda, 2, c.Gtin, c.Qtde, c.Unitario, total.toLatin1().constData(), "N");
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString("Pré-Venda %1: ").arg(preVenda) + ruim);
            FCaixa->CarregaPreVenda(QString::number(preVenda));
        }
        // The DAV.
        const int dav = 200 + n;
        DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, dav,
                   {{1, "7891000100103", 1, 10, 10}, {c.Produto, c.Gtin, c.Qtde, c.Unitario, total}});
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString("DAV %1: ").arg(dav, 10, 10, QChar(u'0')) + ruim);
            gEstadoTerminal = 2;  // as the operations menu sets it before the load
            FCaixa->CarregaDAV(dav);
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_TRUE(gObservacaoPreVenda.isEmpty());
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(ECF().NumCupom(), coo);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
        EXPECT_EQ(Linhas(QString("select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = %1").arg(preVenda),
                         balcao),
                  QStringList{"P|<null>"});
        EXPECT_EQ(Linhas(QString("select SITUACAO, TERMINAL_RESERVA from DAV_CABECALHO where ID = %1").arg(dav), balcao),
                  QStringList{"P|<null>"});
    }
    // The next customer.
    TesteCaixa::Digita("7891000100103", true);
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(Cupom()->Itens()->Count(), 1);
}

// A pre-sale or DAV a coupon of this till sold, whose close the back office has not taken
// yet, is never sold again: the load says so, nothing is printed, and its claim stays.
TEST_P(CaixaOperacoes, DocumentoVendidoNaoEhVendidoDeNovo)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    PreVenda(70);
    ItemPreVenda(70, 1, "7891000100103", "1", "10", "10", "N");
    DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, 90,
               {{1, "7891000100103", 1, 10, 10}});
    // The coupon's sale resumed after a stop (still open): its close waits.
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, COO, CCF) values (500, ?, 'A', 1300, 600)",
            {Movimento});
    DocumentosVendidos::TVendidos nota;
    nota.IdVenda = 500;
    nota.COO = 1300;
    nota.CCF = 600;
    nota.PreVendas = {70};
    nota.DAVs = {90};
    DocumentosVendidos::Anota(nota);
    ASSERT_TRUE(TPreVendaController::ReservaPreVenda(70));
    const QString coo = ECF().NumCupom();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "A Pré-Venda 70 já foi vendida no cupom 1300; o seu fechamento na retaguarda "
                                         "será refeito assim que a retaguarda responder.");
        // Named as the back office wrote its number; by the formulas' road as well.
        for (int vez = 0; vez < 2; ++vez)
            dialogos.Mensagem(Dialogs::mrOk, "O DAV 0000000090 já foi vendido no cupom 1300; o seu fechamento na "
                                             "retaguarda será refeito assim que a retaguarda responder.");
        FCaixa->CarregaPreVenda("70");
        FCaixa->CarregaDAV(90);
        FCaixa->CarregaDAVMANI(90);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "1");
    const QStringList preVenda =
        Linhas("select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 70", QSqlDatabase::database("ConexaoBalcao"));
    ASSERT_EQ(preVenda.size(), 1);
    EXPECT_TRUE(preVenda[0].startsWith("P|") && !preVenda[0].endsWith("<null>")) << preVenda[0].toStdString();
}

// A pre-sale or DAV that another till is selling: the load names that till, nothing is
// printed, and the claim stays the other till's; a document nobody holds that does not
// exist keeps the usual message.
TEST_P(CaixaOperacoes, DocumentoEmOutroCaixaNomeiaOCaixa)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    PreVenda(71);
    ItemPreVenda(71, 1, "7891000100103", "1", "10", "10", "N");
    DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, 91,
               {{1, "7891000100103", 1, 10, 10}});
    Balcao("update PRE_VENDA_CABECALHO set TERMINAL_RESERVA = '2/EMULADOR0002' where ID = 71");
    Balcao("update DAV_CABECALHO set TERMINAL_RESERVA = '3/' where ID = 91");
    const QString coo = ECF().NumCupom();
    {
        TDialogosRoteiro dialogos;
        dialogos
            .Mensagem(Dialogs::mrOk, "A Pré-Venda 71 está em venda no caixa 2 (ECF EMULADOR0002): aguarde que aquele "
                                     "caixa encerre ou cancele a venda.")
            .Mensagem(Dialogs::mrOk, "O DAV 0000000091 está em venda no caixa 3: aguarde que aquele caixa encerre ou "
                                     "cancele a venda.")
            .Mensagem(Dialogs::mrOk, "DAV inexistente ou já efetivado/mesclado.");
        FCaixa->CarregaPreVenda("71");
        FCaixa->CarregaDAV(91);
        FCaixa->CarregaDAV(92);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    const QSqlDatabase balcao = QSqlDatabase::database("ConexaoBalcao");
    EXPECT_EQ(Linhas("select TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 71", balcao),
              QStringList("2/EMULADOR0002"));
    EXPECT_EQ(Linhas("select TERMINAL_RESERVA from DAV_CABECALHO where ID = 91", balcao), QStringList("3/"));
}

// A DAV whose load a stop interrupted, the product of its next item gone meanwhile: the
// restart refuses the rest of the DAV (its reason on screen) and leaves the sale open with
// what it holds, never loading: it is cancelled, and the DAV is free again.
TEST_P(CaixaOperacoes, RetomadaNaoRepeteItemRecusado)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    Produto(2, "7891000100104", "FEIJAO", "7");
    DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, 95,
               {{1, "7891000100103", 1, 10, 10}, {2, "7891000100104", 1, 7, 7}});
    FCaixa->CarregaDAV(95);
    ASSERT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "2");
    // The stop: item 2 on the printer only; its product gone since.
    Executa("delete from ECF_VENDA_DETALHE where ITEM > 1");
    Executa("delete from PRODUTO where ID = 2");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "DAV 0000000095: o item 2 (código 7891000100104) não pode ser vendido: produto não "
                                         "cadastrado.\nNada foi impresso; o documento continua pendente na retaguarda.");
        Inicia();
    }
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "10,00");
    gDesabilitaLoginGS = "SIM";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        FCaixa->CancelaCupom();
    }
    gDesabilitaLoginGS.clear();
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Linhas("select SITUACAO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 95",
                     QSqlDatabase::database("ConexaoBalcao")),
              QStringList{"P|<null>"});
}

// A coupon with no item can always be cancelled, in the fuel station too (a fueling the
// printer refused leaves one); one that holds a fueling is not cancelled there.
TEST_P(CaixaOperacoes, CupomSemItemSempreCancelavel)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    gRamoEmpresa = 3;
    gDesabilitaLoginGS = "SIM";
    FCaixa->IniciaVenda();
    ASSERT_EQ(ECF().Estado(), estVenda);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        FCaixa->CancelaCupom();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "C");

    FCaixa->IniciaVenda();
    gProduto = TProdutoController::ConsultaId(1).value_or(TProdutoVO());
    gVendaDetalhe = TVendaDetalheVO();
    FCaixa->editQuantidade->setText("1");
    FCaixa->editUnitario->setText("10");
    FCaixa->editTotalItem->setText("10");
    FCaixa->VendeItem();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Cancelamento Não Permitido.");
        FCaixa->CancelaCupom();
    }
    EXPECT_EQ(gEstadoTerminal, 1);
    gDesabilitaLoginGS.clear();
}

// A sale holding an item without GTIN (sold from a DAV, its code the product's Id) is
// resumed from the product it was sold with: on the coupon still open, and sold again
// on a new coupon when the printer lost it.
TEST_P(CaixaOperacoes, RetomaItemSemGTIN)
{
    Produto(1, "", "PAO DE QUEIJO KG", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) "
           "values (77, '0000000077', ?, '10:00:00', 'P', 9, '0000000077')",
           {QDate(2024, 3, 15)});
    Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
           "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
           "values (77, '0000000077', ?, 1, 1, 2, 4.5, 9, 'N', '', 'PAO DE QUEIJO')",
           {QDate(2024, 3, 15)});
    FCaixa->CarregaDAV(77);
    TesteCaixa::Digita("7891000100104", true);
    ASSERT_EQ(Linhas("select ID_ECF_PRODUTO, GTIN from ECF_VENDA_DETALHE order by ID"),
              QStringList({"1|1", "2|7891000100104"}));

    const auto confere = [&](const char* Quando) {
        SCOPED_TRACE(Quando);
        EXPECT_EQ(gEstadoTerminal, 1);
        ASSERT_EQ(gListaVendaDetalhe.size(), 2);
        const TVendaDetalheVO& i = gListaVendaDetalhe[0];
        EXPECT_EQ(i.IdProduto, 1);
        EXPECT_EQ(i.GTIN, "1");
        EXPECT_EQ(i.DescricaoPDV, "PAO DE QUEIJO KG");
        EXPECT_EQ(i.ECFICMS, "18");
        EXPECT_EQ(i.UnidadeProduto, "UN");
        EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "16,00");
        ASSERT_EQ(Cupom()->Itens()->Count(), 2);
        EXPECT_EQ(Cupom()->Itens()->Objects(0)->Codigo, "1");
        EXPECT_EQ(Cupom()->Itens()->Objects(0)->Qtd, 2);
        EXPECT_EQ(Cupom()->Itens()->Objects(0)->ValorUnit, 4.5);
    };
    Inicia();
    confere("cupom aberto");

    ECF().CancelaCupom();
    {
        TDialogosRoteiro dialogos;  // no refusal, no query-only message
        Inicia();
        EXPECT_EQ(dialogos.Mostrados().size(), 0);
    }
    confere("cupom perdido");
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_DETALHE"), "2");
}

// A DAV load a stop interrupted after its first item was stored (the printer took the
// second, which never reached the database): the resumed sale sells the DAV's items
// still missing, on the coupon still open and on a new one when the printer lost it,
// and keeps its DAV, which closes with the sale.
TEST_P(CaixaOperacoes, RetomaDAVInterrompido)
{
    Produto(1, "", "PAO DE QUEIJO KG", "4.5");
    Produto(2, "7891000100104", "FEIJAO", "7");
    Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) "
           "values (77, '0000000077', ?, '10:00:00', 'P', 20.5, '0000000077')",
           {QDate(2024, 3, 15)});
    const QList<QVariantList> linhas = {{1, 1, 2, 4.5, 9, "", "PAO DE QUEIJO"},
                                        {2, 2, 1, 7, 7, "7891000100104", "FEIJAO"},
                                        {3, 1, 1, 4.5, 4.5, "", "PAO DE QUEIJO"}};
    for (const QVariantList& l : linhas)
        Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
               "values (77, '0000000077', ?, ?, ?, ?, ?, ?, 'N', ?, ?)",
               {QDate(2024, 3, 15), l[1], l[0], l[2], l[3], l[4], l[5], l[6]});
    const QStringList inteiro = {"1|2|4.5|N", "2|1|7|N", "1|1|4.5|N"};
    for (const bool perdido : {false, true}) {
        SCOPED_TRACE(perdido ? "cupom perdido" : "cupom aberto");
        Executa("delete from ECF_VENDA_DETALHE");
        Executa("delete from ECF_VENDA_CABECALHO");
        if (ECF().Estado() == estVenda)
            ECF().CancelaCupom();
        Inicia();
        FCaixa->CarregaDAV(77);
        ASSERT_EQ(Linhas("select ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO, CANCELADO from ECF_VENDA_DETALHE order by ID"),
                  inteiro);
        EXPECT_EQ(Valor("select ID_ECF_DAV from ECF_VENDA_CABECALHO"), "77");
        // The stop: items 2 and 3 on the printer, only item 1 stored.
        Executa("delete from ECF_VENDA_DETALHE where ITEM > 1");
        if (perdido)
            ECF().CancelaCupom();

        Inicia();
        EXPECT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(Linhas("select ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO, CANCELADO from ECF_VENDA_DETALHE order by ID"),
                  inteiro);
        EXPECT_EQ(gVendaCabecalho.IdDAV, 77);
        EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "20,50");
        // The printer's coupon: the unstored items cancelled, the DAV's whole once.
        EXPECT_EQ(ECF().Subtotal(), 20.5);
    }
}

// Compounded-formula DAVs: one item named after the DAV; the same DAV twice is refused.
TEST_P(CaixaOperacoes, FormulaManipulada)
{
    Produto(7, "7891000100707", "FORMULA", "1");
    gRamoEmpresa = 4;
    FDataModule->cdsDAVMANI->removeRows(0, FDataModule->cdsDAVMANI->rowCount());
    Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV, "
           "CODIGO_MANIPULADO) values (123, '0000000123', ?, '10:00:00', 'P', 37.5, '0000000123', '7')",
           {QDate(2024, 3, 15)});
    Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
           "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
           "values (123, '0000000123', ?, 7, 1, 1, 37.5, 37.5, 'N', '7891000100707', 'FORMULA')",
           {QDate(2024, 3, 15)});
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "DAV Formula Manipulada já incluso!");
    FCaixa->CarregaDAVMANI(123);
    FCaixa->CarregaDAVMANI(123);
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.IdDAV, 123);
    EXPECT_TRUE(ECF().DescricaoGrande());
    EXPECT_EQ(gListaVendaDetalhe.size(), 1);
    EXPECT_EQ(gListaVendaDetalhe.value(0).DescricaoPDV, QString::fromUtf8("Fórmula manipulada conf. DAV n° 0000000123"));
    EXPECT_EQ(gValorVenda, Currency::FromString("37.5"));
}

// The settlement screen: the customer from the lookup in mode "QT", its open accounts,
// and the settlement through the sale screen.
TEST_P(CaixaOperacoes, TelaDeQuitacao)
{
    Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ, LOGRADOURO) values (8, 'MARIA', '12345678909', 'RUA DOIS')");
    for (const auto& [cliente, valor, abatido, quitado] :
         {std::tuple{"8", "100", "30", "N"}, std::tuple{"8", "50", "0", "N"}, std::tuple{"8", "70", "0", "S"},
          std::tuple{"9", "10", "0", "N"}})
        Executa("insert into quitacao (codclie, compra, vencimento, valor, quitado, valorQ) values (?, ?, ?, ?, ?, ?)",
                {cliente, QDate(2024, 3, 1), QDate(2024, 4, 1), valor, quitado, abatido});
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog&) { return int(QDialog::Rejected); },
        "TF_Quitacao");
    FCaixa->Quitacao();

    TF_Quitacao tela;
    EXPECT_EQ(F_Quitacao, &tela);
    dialogos.Form(
        [](QDialog& D) {
            auto& localiza = static_cast<TFImportaCliente&>(D);
            localiza.Localiza("MAR");
            localiza.GridPrincipal->setCurrentCell(0, 0);
            localiza.reject();
            return localiza.result();
        },
        "TFImportaCliente");
    tela.LocalizaCliente();
    EXPECT_EQ(tela.editCodigo->text(), "8");
    EXPECT_EQ(tela.lblCliente->text(), "MARIA");
    EXPECT_EQ(tela.lblEndereco->text(), "RUA DOIS");
    tela.btnPesquisa->click();
    QStandardItemModel* m = FDataModule->cdsQuitacao;
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(tela.lblTotal->text(), "150,00");
    const int total = [m] {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "Total a Pagar")
                return c;
        return -1;
    }();
    ASSERT_GE(total, 0);
    EXPECT_EQ(m->index(0, total).data().toString(), "70,00");
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/quitacao.png");
    dialogos.Form(Digita("15,00"), "TFValorReal").Form(RegistraExportacao(Exportados), "TFCargaPDV");
    tela.btnQuita->click();
    EXPECT_EQ(Valor("select VALOR from ECF_SUPRIMENTO"), "15");
    EXPECT_EQ(Exportados, QStringList{"Suprimento.txt|3"});
    EXPECT_EQ(Valor("select count(*) from quitacao where quitado = 'N'"), "3");
}

// ---- What a document's items and coupon are charged, and a coupon paid only once closed.

// The payment screen of F7 (its steps as the screen runs them) paid in cash with Valor.
std::function<int(QDialog&)> TelaPagaEmDinheiro(const QString& Valor)
{
    return [Valor](QDialog& D) {
        auto& p = dynamic_cast<TFEfetuaPagamento&>(D);
        p.FormShow();
        p.FormActivate();
        p.EditValorPago->setText(Valor);
        p.EditValorPagoExit();
        p.botaoSimClick();
        return p.result();
    };
}

// A pre-sale item whose total is below quantity x price is sold with the difference as its
// own discount: the printer prints quantity x price, the discount and the document's total;
// the sale's item, its register (R05), the coupon's total and the back office's copy keep
// the same figures; a total within the cent above quantity x price is what the printer
// makes of it (this one cuts). Paid, the coupon's total is the document's and the pre-sale is closed with it.
TEST_P(CaixaOperacoes, TotalAbaixoDoPrecoEhDescontoDoItem)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    Produto(2, "7891000100110", "ARROZ", "5");
    Produto(3, "7891000100127", "FEIJAO", "3.333");
    PreVenda(700);
    Balcao("update PRE_VENDA_CABECALHO set ACRESCIMO = 2.35 where ID = 700");
    ItemPreVenda(700, 1, "7891000100103", "2", "10", "18", "N");
    ItemPreVenda(700, 2, "7891000100110", "1", "5", "4.99", "N");
    ItemPreVenda(700, 3, "7891000100127", "3", "3.333", "10", "N");  // 9,999: the printer cuts it to 9,99
    gConfiguracao.UsaIntegracao = 0;
    FCaixa->CarregaPreVenda("700");
    ASSERT_EQ(gEstadoTerminal, 1);
    ASSERT_EQ(Cupom()->Itens()->Count(), 3);
    QStringList impressos;
    for (int i = 0; i < 3; ++i) {
        const TZIVoECFVirtualClassItemCupom* item = Cupom()->Itens()->Objects(i);
        impressos << QString("%1|%2|%3").arg(item->TotalBruto()).arg(item->DescAcres).arg(item->TotalLiquido());
    }
    EXPECT_EQ(impressos, (QStringList{"20|-2|18", "5|-0.01|4.99", "9.99|0|9.99"}));
    EXPECT_EQ(FCaixa->labelTotalGeral->text().trimmed(), "35,33");
    EXPECT_EQ(Linhas("select ITEM, VALOR_TOTAL, TOTAL_ITEM, DESCONTO, TAXA_DESCONTO from ECF_VENDA_DETALHE order by ITEM"),
              (QStringList{"1|18|18|2|10", "2|4.99|4.99|0.01|0.2", "3|9.99|9.99|0|0"}));
    // The tape as the printer prints it.
    const QStringList fita = Fita(FCaixa->Bobina->count());
    const qsizetype desconto = fita.indexOf(QRegularExpression("^DESCONTO NO ITEM.*"));
    ASSERT_GT(desconto, 0) << fita.join('\n').toStdString();
    EXPECT_TRUE(fita[desconto - 1].endsWith(" 20,00")) << fita[desconto - 1].toStdString();
    EXPECT_EQ(fita[desconto].simplified(), "DESCONTO NO ITEM -2,00 18,00");
    EXPECT_EQ(fita.filter(QRegularExpression("^DESCONTO NO ITEM")).size(), 2);
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(TelaPagaEmDinheiro("35,33"), "TFEfetuaPagamento");
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        FCaixa->IniciaEncerramentoVenda();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(Valor("select STATUS_VENDA, VALOR_VENDA, ACRESCIMO, VALOR_FINAL, DESCONTO_ITENS from ECF_VENDA_CABECALHO"),
              "F|32.98|2.35|35.33|2.01");
    EXPECT_EQ(Linhas("select ITEM, DESCONTO, TOTAL_ITEM from VIEW_R05_N order by ITEM"),
              (QStringList{"1|2|18", "2|0.01|4.99", "3|0|9.99"}));
    EXPECT_EQ(Valor("select sum(ACRESCIMO_RATEIO) from ECF_VENDA_DETALHE"), "2.35");
    const QString coo = Valor("select COO from ECF_VENDA_CABECALHO");
    EXPECT_EQ(Linhas("select SITUACAO, COO from PRE_VENDA_CABECALHO where ID = 700", QSqlDatabase::database("ConexaoBalcao")),
              QStringList{"E|" + coo});
}

// A document refused whole before its coupon opens for what it charges: an item total
// above quantity x price (a cent is enough), a negative discount or surcharge, a discount
// that would leave an item below a cent. Its reason on screen, nothing printed, no sale.
TEST_P(CaixaOperacoes, DocumentoComTotalOuDescontoRuimRecusado)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    struct Caso {
        const char* Nome;
        const char* Qtde;
        const char* Total;
        const char* Desconto;
        const char* Acrescimo;
        const char* Mensagem;  // after "Pré-Venda N" / "DAV N"
    };
    const Caso casos[] = {
        {"total muito acima", "1", "1000", "0", "0",
         ": o item 1 (código 7891000100103) não pode ser vendido: total 1.000,00 maior que quantidade x preço "
         "(1 x 10,00 = 10,00)."},
        {"um centavo acima", "2", "20.01", "0", "0",
         ": o item 1 (código 7891000100103) não pode ser vendido: total 20,01 maior que quantidade x preço "
         "(2 x 10,00 = 20,00)."},
        {"desconto negativo", "1", "10", "-50", "0", " não pode ser vendido: desconto negativo (-50,00)."},
        {"acréscimo negativo", "1", "10", "0", "-1", " não pode ser vendido: acréscimo negativo (-1,00)."},
        {"desconto de todo o total", "2", "20", "20", "0",
         " não pode ser vendido: desconto de 20,00 sobre itens de 20,00 (no máximo 19,99, um centavo por item)."},
    };
    const QString coo = ECF().NumCupom();
    const QString nadaImpresso = "\nNada foi impresso; o documento continua pendente na retaguarda.";
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ++n;
        const int preVenda = 720 + n;
        PreVenda(preVenda);
        Balcao("update PRE_VENDA_CABECALHO set DESCONTO = ?, ACRESCIMO = ? where ID = ?", {c.Desconto, c.Acrescimo, preVenda});
        ItemPreVenda(preVenda, 1, "7891000100103", c.Qtde, "10", c.Total, "N");
        const int dav = 740 + n;
        DAVDeItens([this](const QString& Sql, const QVariantList& V) { Balcao(Sql, V); }, dav,
                   {{1, "7891000100103", c.Qtde, 10, c.Total}}, c.Desconto);
        Balcao("update DAV_CABECALHO set ACRESCIMO = ? where ID = ?", {c.Acrescimo, dav});
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString("Pré-Venda %1").arg(preVenda) + c.Mensagem + nadaImpresso);
            dialogos.Mensagem(Dialogs::mrOk, QString("DAV %1").arg(dav, 10, 10, QChar(u'0')) + c.Mensagem + nadaImpresso);
            FCaixa->CarregaPreVenda(QString::number(preVenda));
            FCaixa->CarregaDAV(dav);
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(ECF().NumCupom(), coo);
        EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    }
}

// The printer is the truth of what a coupon charges. Its subtotal not the sale's (a
// printer that sold the item without its discount): F7 says so before anything is paid
// and offers to cancel the coupon. A coupon the printer does not close (it charged more
// than it was paid; it refuses the closing) is never stored as paid: the sale stays open
// on the payment screen, no payment, no drawer, the pre-sale not closed in the back
// office; a closing refused once and tried again finishes the sale.
TEST_P(CaixaOperacoes, CupomSoEhPagoFechadoNaImpressora)
{
    Produto(1, "7891000100103", "CESTA BASICA", "10");
    gConfiguracao.UsaIntegracao = 0;
    gConfiguracao.GavetaDinheiro = 1;
    gDesabilitaLoginGS = "SIM";
    const QSqlDatabase balcao = QSqlDatabase::database("ConexaoBalcao");
    int preVenda = 760;
    const auto carrega = [&](const char* Total) {
        ++preVenda;
        PreVenda(preVenda);
        ItemPreVenda(preVenda, 1, "7891000100103", "2", "10", Total, "N");
        FCaixa->CarregaPreVenda(QString::number(preVenda));
        ASSERT_EQ(gEstadoTerminal, 1);
    };
    const auto cancela = [&] {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        FCaixa->CancelaCupom();
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO order by ID desc"), "C");
    };

    // The printer sells 2 x 10,00 as 20,00 where the sale charges 18,00.
    Virtual.SemDescontoNoItem = true;
    carrega("18");
    Virtual.SemDescontoNoItem = false;
    const QString divergente = "O subtotal da impressora fiscal (R$ 20,00) não confere com o da venda (R$ 18,00).\r\r"
                               "A venda não pode ser paga: nada foi registrado como pago.\rDeseja cancelar o cupom?";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, divergente);
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(gEstadoTerminal, 1);
        dialogos.Mensagem(Dialogs::mrYes, divergente).Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom atual?");
        FCaixa->IniciaEncerramentoVenda();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "0");
    EXPECT_EQ(Linhas(QString("select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = %1").arg(preVenda),
                     balcao),
              QStringList{"P|<null>"});

    // The printer adds 2,00 to the subtotal: paid 20,00 of 22,00, the coupon stays open.
    Virtual.Sobretaxa = 2;
    carrega("20");
    {
        const int aberto = gVendaCabecalho.COO;
        TDialogosRoteiro dialogos;
        dialogos.Form(TelaPagaEmDinheiro("20,00"), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrOk,
                          QString("A impressora fiscal não fechou o cupom %1 (impressora em Pagamento, COO %1, subtotal "
                                  "R$ 22,00, pago R$ 20,00).\r\rNada foi gravado como pago: a venda continua em aberto. "
                                  "Confira a impressora; para desistir da venda, saia desta tela (Esc) e cancele o cupom "
                                  "(F9).")
                              .arg(aberto));
        FCaixa->IniciaEncerramentoVenda();
    }
    Virtual.Sobretaxa = 0;
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(ECF().Estado(), estPagamento);
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO order by ID desc"), "A");
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "0");
    EXPECT_EQ(Virtual.GavetasAbertas, 0);
    EXPECT_EQ(Linhas(QString("select SITUACAO from PRE_VENDA_CABECALHO where ID = %1").arg(preVenda), balcao),
              QStringList{"P"});
    cancela();

    // The closing refused: tried again it is refused again, then given up (the coupon
    // cancelled, the payment reversed); refused once, tried again it closes.
    for (const int recusas : {5, 1}) {
        SCOPED_TRACE(recusas);
        Virtual.FechamentosRecusados = recusas;
        carrega("20");
        TDialogosRoteiro dialogos;
        dialogos.Form(TelaPagaEmDinheiro("20,00"), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrOk, "Falha ao Fechar o Cupom!");
        if (recusas > 1) {
            dialogos.Mensagem(Dialogs::mrYes, "Erro na impressão.\r\nDeseja tentar novamente ?");
            dialogos.Mensagem(Dialogs::mrOk, "Falha ao Fechar o Cupom!");
            dialogos.Mensagem(Dialogs::mrNo, "Erro na impressão.\r\nDeseja tentar novamente ?");
            dialogos.Mensagem(Dialogs::mrOk, "Problemas no ECF. Cupom Fiscal Cancelado.");
            dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        } else {
            dialogos.Mensagem(Dialogs::mrYes, "Erro na impressão.\r\nDeseja tentar novamente ?");
            dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
        }
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(ECF().Estado(), estLivre);
        if (recusas > 1) {
            EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO order by ID desc"), "C");
            EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"), "0");
            EXPECT_EQ(Virtual.GavetasAbertas, 0);
            EXPECT_EQ(Linhas(QString("select SITUACAO from PRE_VENDA_CABECALHO where ID = %1").arg(preVenda), balcao),
                      QStringList{"P"});
        } else {
            EXPECT_EQ(Valor("select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO order by ID desc"), "F|20");
            EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"), "1");
            EXPECT_EQ(Virtual.GavetasAbertas, 1);
            EXPECT_EQ(Linhas(QString("select SITUACAO from PRE_VENDA_CABECALHO where ID = %1").arg(preVenda), balcao),
                      QStringList{"E"});
        }
    }
    Virtual.FechamentosRecusados = 0;
    gConfiguracao.GavetaDinheiro = 0;
    gDesabilitaLoginGS.clear();
}

PDV_TESTE_NOS_BANCOS(CaixaOperacoes);

}  // namespace
