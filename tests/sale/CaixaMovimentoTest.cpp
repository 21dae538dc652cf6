#include "Ambiente.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "ParametrosConexao.h"
#include "ResumoCaixa.h"
#include "ULoginGerenteSupervisor.h"
#include "RelogioTeste.h"
#include "BancoTeste.h"
#include "UEncerraMovimento.h"
#include "UIniciaMovimento.h"
#include "UMovimento.h"
#include "UPAF.h"
#include "UIntegrador.h"
#include "URetiradas.h"
#include "Caminhos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace {

// Opening a cash movement on the virtual printer, the logins of the operator ANA and of
// the manager GIL (and of ZE, an operator of level "O").
class CaixaMovimento : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        int id = 10;
        for (const auto& [login, nivel] : {std::pair{"ANA", "O"}, std::pair{"GIL", "G"}, std::pair{"ZE", "O"}}) {
            ++id;
            Executa("insert into ECF_FUNCIONARIO (ID, NOME, NIVEL_AUTORIZACAO) values (?, ?, ?)", {id, login, nivel});
            Executa("insert into ECF_OPERADOR (ID, ID_ECF_FUNCIONARIO, LOGIN, SENHA, F8, F9, F10) values (?, ?, ?, ?, "
                    "'NAO', 'NAO', 'NAO')",
                    {id, id, login, QString::fromLatin1(BancoTeste::DigestoSenha12)});
        }
        QString relatorio = "DIVERSOS";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        gHoraUltimoRelatorio.clear();
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "Script");
        TAplicacao::CancelaTerminate();
        TesteCaixa::TearDown();
    }
    // Opens the movement of ANA with a fund of 100,00 through the opening screen at
    // 15/03/2024 08:00:00, then one cash sale of 10,00 paid with 20,00, one cancelled
    // sale of 5,00 paid with 10,00 and a withdrawal of 20,00; the report lines forgotten.
    void MovimentoComVendas()
    {
        {
            TFIniciaMovimento tela;
            Logins(tela, "GIL");
            tela.editValorSuprimento->setText("100,00");
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Movimento aberto com sucesso.");
            ASSERT_TRUE(tela.Confirma());
        }
        const int id = gMovimento.Id;
        for (const auto& [venda, status, valor, recebido, troco] :
             {std::tuple{1, "F", "10", "20", "10"}, std::tuple{2, "C", "5", "10", "5"}}) {
            Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, VALOR_VENDA, DESCONTO, "
                    "ACRESCIMO, VALOR_FINAL, VALOR_RECEBIDO, TROCO, VALOR_CANCELADO, DATA_VENDA) "
                    "values (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)",
                    {venda, id, status, valor, valor, recebido, troco, QString(status) == "C" ? valor : "0",
                     QDate(2024, 3, 15)});
            Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, "
                    "HASH_INCREMENTO) values (?, 1, ?, -1)",
                    {venda, recebido});
        }
        TSangriaVO s;
        s.IdMovimento = id;
        s.DataSangria = "2024-03-15";
        s.Valor = Currency::FromInt(20);
        s.Descricao = "COFRE";
        ASSERT_TRUE(TMovimentoController::Sangria(s));
        Virtual.LinhasRelatorio.clear();
        Executa("delete from R06");
        // The opening screen's back-office check closed the back-office connection.
        Balcao();
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(18, 0, 0)));
    }
    // The sale screen started with the operator login on: without a movement its
    // start-up offers the opening screen, cancelled here.
    void IniciaSemMovimento()
    {
        Executa("update ECF_CONFIGURACAO set DESABILITAR_LOGIN = 'NAO'");
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFIniciaMovimento");
        Inicia();
        EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "0");
    }
    // The closing confirmed by ANA and GIL: its message answered, the opening screen it
    // offers left.
    static void ConfirmaEncerramento(TFEncerraMovimento& Tela, TDialogosRoteiro& Dialogos)
    {
        Tela.editSenhaOperador->setText("12");
        Tela.editLoginGerente->setText("GIL");
        Tela.editSenhaGerente->setText("12");
        Dialogos.Mensagem(Dialogs::mrOk, "Movimento encerrado com sucesso.")
            .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFIniciaMovimento");
        Tela.Confirma();
    }
    // The back-office fixture, opened again after the program closed it.
    static QSqlDatabase Balcao() { return QSqlDatabase::database("ConexaoBalcao"); }
    void ExecutaBalcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(Balcao(), Sql, Valores); }
    QString ValorBalcao(const QString& Sql) { return Linhas(Sql, Balcao()).value(0); }
    QStringList LinhasBalcao(const QString& Sql) { return Linhas(Sql, Balcao()); }
    QString Relatorio() const { return Virtual.LinhasRelatorio.join(QString()); }
    static void Logins(TFIniciaMovimento& Tela, const QString& Gerente, const QString& SenhaOperador = "12")
    {
        Tela.editLoginOperador->setText("ANA");
        Tela.editSenhaOperador->setText(SenhaOperador);
        Tela.editLoginGerente->setText(Gerente);
        Tela.editSenhaGerente->setText("12");
    }
};

TEST_P(CaixaMovimento, AbreOMovimentoComFundo)
{
    IniciaSemMovimento();
    TFIniciaMovimento tela;
    Logins(tela, "GIL");
    tela.editValorSuprimento->setText("100,00");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Movimento aberto com sucesso.");
    EXPECT_TRUE(tela.Confirma());
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO, DATA_ABERTURA, HORA_ABERTURA, ID_ECF_OPERADOR from ECF_MOVIMENTO"),
              "A|2024-03-15|08:00:00|11");
    EXPECT_EQ(Valor("select VALOR, DATA_SUPRIMENTO, coalesce(DESCRICAO, '') from ECF_SUPRIMENTO"), "100|2024-03-15|");
    // The printer takes the lines in groups.
    const QStringList linhas = Virtual.LinhasRelatorio.join('\n').split(QRegularExpression("\r?\n"));
    EXPECT_TRUE(linhas.contains(" ABERTURA DE CAIXA ")) << linhas.join('|').toStdString();
    EXPECT_TRUE(linhas.contains("DATA DE ABERTURA  : 15/03/2024"));
    EXPECT_TRUE(linhas.contains("SUPRIMENTO...: 100,00"));
    EXPECT_EQ(Valor("select DENOMINACAO, HORA_EMISSAO from R06"), "RG|08:00:01");
    EXPECT_EQ(gHoraUltimoRelatorio, "08:00:01");
    EXPECT_GT(gMovimento.Id, 0);
    EXPECT_EQ(gIdOperador, 11);
    EXPECT_EQ(DireitoF8, "NAO");  // the operator's own rights
}

TEST_P(CaixaMovimento, RecusasDeLogin)
{
    IniciaSemMovimento();
    struct Caso {
        const char* Gerente;
        const char* Senha;
        const char* Mensagem;
    };
    for (const Caso& c : {Caso{"ZE", "12", "Gerente ou Supervisor: nível de acesso incorreto."},
                          Caso{"GIL", "99", "Operador: dados incorretos."},
                          Caso{"NINGUEM", "12", "Gerente ou Supervisor: dados incorretos."}}) {
        TFIniciaMovimento tela;
        Logins(tela, c.Gerente, c.Senha);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        EXPECT_FALSE(tela.Confirma()) << c.Mensagem;
        EXPECT_EQ(tela.result(), 0);
    }
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "0");
}

TEST_P(CaixaMovimento, ImpressoraBloqueada)
{
    IniciaSemMovimento();
    ECF().ReducaoZ();
    TFIniciaMovimento tela;
    Logins(tela, "GIL");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk, "Não foi possível abrir o movimento!.");
    tela.Confirma();
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "0");
}

// The closing: the movement closed with the printer's clock, its report, the opening
// screen offered afterwards; cancelling it leaves the program running with the till
// closed.
TEST_P(CaixaMovimento, EncerraMovimentoImprimeOFechamento)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    const int id = gMovimento.Id;
    TFEncerraMovimento tela;
    EXPECT_EQ(tela.lblOperador->text(), "ANA");
    EXPECT_EQ(gMovimentoFechamento.Id, id);
    TDialogosRoteiro dialogos;
    ConfirmaEncerramento(tela, dialogos);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_TRUE(gMovimentoEncerrado);
    EXPECT_FALSE(TAplicacao::Terminated());
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO, DATA_FECHAMENTO, HORA_FECHAMENTO, TOTAL_SUPRIMENTO, TOTAL_SANGRIA, "
                    "TOTAL_FINAL, TOTAL_TROCO, TOTAL_CANCELADO from ECF_MOVIMENTO"),
              "F|2024-03-15|18:00:00|100|20|15|15|5");
    EXPECT_EQ(gMovimento.Id, id);
    EXPECT_EQ(gMovimento.Status, "F");
    EXPECT_TRUE(TesteAmbiente::LeArquivo(PastaPrograma() + "Script/Movimento.txt").startsWith("MOVIMENTO|"));
    EXPECT_EQ(Relatorio(), QString::fromLatin1(TesteAmbiente::LeArquivo(PDV_DADOS_SALE "/FechamentoCaixa.txt")));
    EXPECT_EQ(Valor("select DENOMINACAO, HORA_EMISSAO from R06"), "RG|18:00:00");
}

// The movement's totals as the closing report prints them, with a surcharge, a discount,
// a cancelled coupon, change and a withdrawal; the report shows what was counted against
// what was expected, the cash against what the drawer should hold.
TEST_P(CaixaMovimento, FechamentoConfereComOMovimentoEMostraAContagem)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    const int id = gMovimento.Id;
    // Sale 3: 10,00 with a surcharge of 1,50 paid with 20,00 in cash; sale 4: 8,00 with a
    // discount of 0,80 paid by card.
    for (const auto& [venda, valor, desconto, acrescimo, final_, tipo, recebido, troco] :
         {std::tuple{3, "10", "0", "1.5", "11.5", 1, "20", "8.5"}, std::tuple{4, "8", "0.8", "0", "7.2", 3, "7.2", "0"}}) {
        Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, VALOR_VENDA, DESCONTO, ACRESCIMO, "
                "VALOR_FINAL, VALOR_RECEBIDO, TROCO, VALOR_CANCELADO, DATA_VENDA) values (?, ?, 'F', ?, ?, ?, ?, ?, ?, 0, ?)",
                {venda, id, valor, desconto, acrescimo, final_, recebido, troco, QDate(2024, 3, 15)});
        Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, HASH_INCREMENTO) "
                "values (?, ?, ?, -1)",
                {venda, tipo, recebido});
    }
    TFEncerraMovimento tela;
    for (const auto& [tipo, valor] : {std::pair{"DINHEIRO", "100,00"}, std::pair{"CARTAO", "7,20"}}) {
        tela.cmbTipoPagamento->setCurrentText(tipo);
        tela.editValor->setText(valor);
        tela.AdicionaFechamento();
    }
    TDialogosRoteiro dialogos;
    ConfirmaEncerramento(tela, dialogos);
    ASSERT_TRUE(gMovimentoEncerrado);
    // Sold: 10,00 + 11,50 + 7,20 (the cancelled 5,00 not); the final and cancelled totals
    // count every coupon, so that the final less the cancelled is what was sold.
    EXPECT_EQ(Valor("select TOTAL_VENDA, TOTAL_DESCONTO, TOTAL_ACRESCIMO, TOTAL_FINAL, TOTAL_RECEBIDO, TOTAL_TROCO, "
                    "TOTAL_CANCELADO, TOTAL_SUPRIMENTO, TOTAL_SANGRIA from ECF_MOVIMENTO"),
              "28.7|0.8|1.5|33.7|57.2|23.5|5|100|20");
    EXPECT_EQ(Relatorio(), QString::fromLatin1(TesteAmbiente::LeArquivo(PDV_DADOS_SALE "/FechamentoCaixaContagem.txt")));
}

TEST_P(CaixaMovimento, AposOFechamentoUmNovoMovimentoMantemOPrograma)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Movimento encerrado com sucesso.")
        .Form(
            [this](QDialog& D) {
                auto& abertura = static_cast<TFIniciaMovimento&>(D);
                Logins(abertura, "GIL");
                abertura.Confirma();
                return abertura.result();
            },
            "TFIniciaMovimento")
        .Mensagem(Dialogs::mrOk, "Movimento aberto com sucesso.");
    TFEncerraMovimento tela;
    tela.ConfirmaF();
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_FALSE(TAplicacao::Terminated());
    EXPECT_EQ(Linhas("select STATUS_MOVIMENTO from ECF_MOVIMENTO order by ID").join('\n'), "F\nA");
    EXPECT_EQ(gMovimento.Status, "A");
}

// Wrong users keep the screen and the movement open; cancelling offers no opening screen.
TEST_P(CaixaMovimento, EncerramentoRecusadoOuCancelado)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    TFEncerraMovimento tela;
    struct Caso {
        const char* Senha;
        const char* Gerente;
        const char* Mensagem;
    };
    for (const Caso& c : {Caso{"99", "GIL", "Operador: dados incorretos."},
                          Caso{"12", "ZE", "Gerente ou Supervisor: nível de acesso incorreto."},
                          Caso{"12", "NINGUEM", "Gerente ou Supervisor: dados incorretos."}}) {
        tela.editSenhaOperador->setText(c.Senha);
        tela.editLoginGerente->setText(c.Gerente);
        tela.editSenhaGerente->setText("12");
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        tela.Confirma();
        tela.close();
        EXPECT_EQ(tela.result(), 0) << c.Mensagem;
    }
    tela.botaoCancela->click();
    EXPECT_EQ(tela.result(), QDialog::Rejected);
    EXPECT_FALSE(gAbreNovoMovimento);
    EXPECT_EQ(Valor("select STATUS_MOVIMENTO from ECF_MOVIMENTO"), "A");
    EXPECT_TRUE(Relatorio().isEmpty());
}

TEST_P(CaixaMovimento, ValoresDeclarados)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    TFEncerraMovimento tela;
    // The declared amounts are inside the window, below the passwords.
    const QRect valor(tela.editValor->mapTo(&tela, QPoint(0, 0)), tela.editValor->size());
    EXPECT_TRUE(tela.rect().contains(valor));
    EXPECT_GT(valor.top(), tela.editSenhaGerente->geometry().bottom());
    EXPECT_EQ(tela.cmbTipoPagamento->currentText(), "CARTAO");
    EXPECT_EQ(tela.editTotal->text(), "0,00");
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/encerra-movimento.png");
    tela.ImprimeFechamento();
    const QString semDeclarados = Relatorio();
    Virtual.LinhasRelatorio.clear();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Informe um Valor Válido!");
    tela.editValor->setText("0");
    tela.AdicionaFechamento();
    tela.cmbTipoPagamento->setCurrentText("DINHEIRO");
    tela.editValor->setText("50,00");
    tela.AdicionaFechamento();
    EXPECT_EQ(Valor("select TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO"), "DINHEIRO|50");
    EXPECT_EQ(tela.editTotal->text(), "50,00");
    EXPECT_EQ(tela.editValor->text(), "");
    // A declared amount does not enter the closing report's balance: it is shown as
    // counted against what was expected.
    tela.ImprimeFechamento();
    const QString comDeclarados = Relatorio();
    EXPECT_EQ(comDeclarados.section("CONTAGEM", 0, 0), semDeclarados.section("CONTAGEM", 0, 0));
    EXPECT_TRUE(semDeclarados.contains("DINHEIRO            110,00       0,00    -110,00\n")) << semDeclarados.toStdString();
    EXPECT_TRUE(comDeclarados.contains("DINHEIRO            110,00      50,00     -60,00\n")) << comDeclarados.toStdString();
    EXPECT_EQ(tela.CDSResumo->index(0, ResumoCaixa::rsDECLARADO).data().toDouble(), 50);
    tela.RemoveFechamento();
    EXPECT_EQ(tela.editTotal->text(), "0,00");
    EXPECT_EQ(Valor("select count(*) from ECF_FECHAMENTO"), "0");
}

// Amounts declared on a closing screen that did not close the movement (the till
// stopped, or the screen was left) lie out of view on the next closing screen: typed
// again they replace the earlier rows of their type. Within one screen amounts of a
// type add up.
TEST_P(CaixaMovimento, ValoresDeclaradosDeUmEncerramentoInterrompido)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    const auto declara = [](TFEncerraMovimento& Tela, const char* Tipo, const char* Valor) {
        Tela.cmbTipoPagamento->setCurrentText(Tipo);
        Tela.editValor->setText(Valor);
        Tela.AdicionaFechamento();
    };
    {
        TFEncerraMovimento tela;
        declara(tela, "DINHEIRO", "50,00");
        declara(tela, "DINHEIRO", "5,00");
        declara(tela, "CARTAO", "20,00");
    }
    TFEncerraMovimento tela;
    EXPECT_EQ(tela.editTotal->text(), "75,00");
    declara(tela, "DINHEIRO", "55,00");
    declara(tela, "DINHEIRO", "1,00");
    EXPECT_EQ(Linhas("select TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO order by ID"),
              (QStringList{"CARTAO|20", "DINHEIRO|55", "DINHEIRO|1"}));
    // A removed earlier row is not replaced again.
    tela.GridFechamento->setCurrentCell(0, 0);
    tela.RemoveFechamento();
    declara(tela, "CARTAO", "20,00");
    EXPECT_EQ(tela.editTotal->text(), "76,00");
    EXPECT_EQ(Linhas("select TIPO_PAGAMENTO, VALOR from ECF_FECHAMENTO order by ID"),
              (QStringList{"DINHEIRO|55", "DINHEIRO|1", "CARTAO|20"}));
}

// The closed-movement list and the reprint of a closing report, detailed and summary.
TEST_P(CaixaMovimento, ReimpressaoDoFechamento)
{
    IniciaSemMovimento();
    Produto(1, "7891000100103", "CESTA BASICA", "2.5");
    Produto(2, "7891000100202", "ARROZ", "3");
    MovimentoComVendas();
    for (const auto& [gtin, quantidade, unitario, cancelado] :
         {std::tuple{"7891000100103", "2", "2.5", "N"}, std::tuple{"7891000100103", "1", "2.5", "N"},
          std::tuple{"7891000100202", "1", "3", "S"}, std::tuple{"7891000100202", "1", "3", "N"}})
        Executa("insert into ECF_VENDA_DETALHE (ID_ECF_VENDA_CABECALHO, GTIN, QUANTIDADE, VALOR_UNITARIO, CANCELADO, "
                "HASH_INCREMENTO) values (1, ?, ?, ?, ?, -1)",
                {gtin, quantidade, unitario, cancelado});
    {
        TFEncerraMovimento fechamento;
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Movimento encerrado com sucesso.");
        gAbreNovoMovimento = false;
        fechamento.ConfirmaF();
    }
    const QString fechamento = Relatorio();
    Virtual.LinhasRelatorio.clear();
    gMovimento = TMovimentoVO();
    TFrmMovimento lista;
    EXPECT_EQ(FrmMovimento, &lista);
    lista.CarregaMovimentos();
    ASSERT_EQ(lista.cdsMovimento->rowCount(), 1);
    EXPECT_EQ(lista.cdsMovimento->index(0, TFrmMovimento::mvOPERADOR).data().toString(), "ANA");
    EXPECT_EQ(lista.cdsMovimento->index(0, TFrmMovimento::mvSTATUS).data().toString(), "FECHADO");
    lista.grab().save(TesteAmbiente::PastaArtefatos() + "/movimentos-fechados.png");
    TDialogosRoteiro dialogos;
    dialogos.Entrada("1").Entrada("2");
    lista.ReimprimirFechamento1Click();
    const QString detalhada = Relatorio();
    Virtual.LinhasRelatorio.clear();
    lista.ReimprimirFechamento1Click();
    const QString resumida = Relatorio();
    EXPECT_EQ(detalhada, QString::fromLatin1(TesteAmbiente::LeArquivo(PDV_DADOS_SALE "/ReimpressaoDetalhada.txt")));
    EXPECT_TRUE(resumida.startsWith(detalhada.section("------", 0, 0)));
    EXPECT_FALSE(resumida.contains("PRODUTOS VENDIDOS"));
    // The reprint's sales are the closing report's: the cancelled coupon left out.
    EXPECT_TRUE(fechamento.contains("TOTAL VENDA..:         10,00"));
    EXPECT_TRUE(resumida.contains("TOTAL VENDA..:         10,00"));
    // And it shows the count the closing showed.
    const auto contagem = [](const QString& R) { return R.section("CONTAGEM", 1).section(QString(48, '='), 0, 0); };
    EXPECT_TRUE(contagem(fechamento).contains("DINHEIRO")) << fechamento.toStdString();
    EXPECT_EQ(contagem(resumida), contagem(fechamento));
    EXPECT_EQ(gMovimento.Id, 0);
    EXPECT_EQ(Valor("select count(*) from R06"), "1");
}

// The withdrawal and top-up list: the range, the reprint and the back-office deletion.
TEST_P(CaixaMovimento, ListaDeRetiradas)
{
    IniciaSemMovimento();
    MovimentoComVendas();
    TFrmRetiradas lista;
    EXPECT_EQ(lista.dtInicial->date(), QDate(2024, 3, 15));
    EXPECT_EQ(lista.lblRegistros->text(), "1 - Registros Encontrados...");
    lista.dtInicial->setDate(QDate(2024, 3, 16));
    lista.dtFinal->setDate(QDate(2024, 3, 31));
    lista.botaoConsulta->click();
    EXPECT_EQ(lista.lblRegistros->text(), "0 - Registros Encontrados...");
    lista.dtInicial->setDate(QDate(2024, 3, 15));
    lista.botaoConsulta->click();
    EXPECT_EQ(lista.lblRegistros->text(), "1 - Registros Encontrados...");
    EXPECT_EQ(lista.cdsRetiradas->index(0, TFrmRetiradas::rtNOME).data().toString(), "ANA");
    lista.grab().save(TesteAmbiente::PastaArtefatos() + "/retiradas.png");
    lista.rbSuprimento->click();
    EXPECT_EQ(lista.cdsRetiradas->index(0, TFrmRetiradas::rtVALOR).data().toString(), "100,00");
    lista.rbSangria->click();
    lista.ReimprimirLancamento1Click();
    EXPECT_EQ(Relatorio(), QString(47, '-') + "\n               SANGRIA DO CAIXA               \n" + QString(47, '-') +
                               "\nData.: 15/03/2024\nOperador.: ANA\nDescricao.: COFRE\nValor.: 20,00\n" +
                               QString(47, '-') + "\n\n\n\n\n\n");

    const int id = lista.cdsRetiradas->index(0, TFrmRetiradas::rtID).data().toInt();
    // The withdrawal in the back office's cash book (copied by the integration), beside
    // rows of the same number: the opening fund's, a sale's, another till's withdrawal.
    const QString param = CaminhoLocal("C:\\QuellvarPDV\\PARAM.ini");
    TesteAmbiente::EscreveArquivo(param, "[DADOS]\r\nNUMEROECF=1\r\n[CONFIGURA]\r\nLANCACAIXA=1\r\n");
    TPassosIntegrador(Conexao, Balcao(), TParamIntegracao(param), {}).IntegraSangrias();
    ExecutaBalcao("insert into TBCAIXA (TIPO, DESCRICAO, TERMINAL, IDS, VALOR) values ('A', 'SUPRIMENTO', '1', ?, 100)",
                  {id});
    ExecutaBalcao("insert into TBCAIXA (TIPO, DESCRICAO, TERMINAL, IDS, VALOR) values ('V', 'CLIENTE', '1', ?, 10)", {id});
    ExecutaBalcao("insert into TBCAIXA (TIPO, DESCRICAO, TERMINAL, IDS, VALOR) values ('R', 'SANGRIA', '2', ?, 5)", {id});
    ExecutaBalcao("insert into TBSUPRIMENTOPV (ID) values (?)", {id});
    {
        // No back office configured.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja Realmente Excluír este lançamento ?")
            .Form([](QDialog& D) {
                static_cast<TFLoginGerenteSupervisor&>(D).LoginOK = true;
                return int(QDialog::Accepted);
            }, "TFLoginGerenteSupervisor")
            .Mensagem(Dialogs::mrOk, "Não foi possível conectar ao Balcão, tente mais tarde!");
        lista.ExcluiLancamento();
    }
    TesteAmbiente::EscreveArquivo(PastaPrograma() + "Conexao.ini",
                                  "[SGBD]\r\nBDBalcao=" + BancoDados::NomeDoTipo(Tipo()).toLatin1() + "\r\n");
    TesteAmbiente::EscreveArquivo(ParametrosConexao::ArquivoParametros(Tipo(), true),
                                  BancoTeste::Parametros("ConexaoBalcao").join("\r\n").toUtf8() + "\r\n");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "Deseja Realmente Excluír este lançamento ?")
            .Mensagem(Dialogs::mrYes, "Deseja Realmente Excluír este lançamento ?")
            .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor")
            .Mensagem(Dialogs::mrYes, "Deseja Realmente Excluír este lançamento ?")
            .Form([](QDialog& D) {
                static_cast<TFLoginGerenteSupervisor&>(D).LoginOK = true;
                return int(QDialog::Accepted);
            }, "TFLoginGerenteSupervisor");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ValorBalcao("select count(*) from TBCAIXA"), "4");
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(lista.Grade, &del);
        }
    }
    // Only the withdrawal's own row.
    EXPECT_EQ(LinhasBalcao("select TIPO, TERMINAL, VALOR from TBCAIXA order by TIPO, TERMINAL"),
              QStringList({"A|1|100", "R|2|5", "V|1|10"}));
    EXPECT_EQ(ValorBalcao("select count(*) from TBSUPRIMENTOPV"), "1");
    EXPECT_EQ(Valor("select count(*) from ECF_SANGRIA"), "1");
    TesteAmbiente::Apaga(param);
    TesteAmbiente::Apaga(PastaPrograma() + "Conexao.ini");
    TesteAmbiente::Apaga(ParametrosConexao::ArquivoParametros(Tipo(), true));
}

// The sale screen's opening and closing: without a login the movement of operator 3
// opens on the printer's clock; the closing screen only over an open movement.
TEST_P(CaixaMovimento, AberturaSemLoginEFechamentoPelaTelaDeVenda)
{
    IniciaSemMovimento();
    Executa("insert into ECF_FUNCIONARIO (ID, NOME, NIVEL_AUTORIZACAO) values (3, 'CAIXA', 'O')");
    Executa("insert into ECF_OPERADOR (ID, ID_ECF_FUNCIONARIO, LOGIN, SENHA) values (3, 3, 'CAIXA', '')");
    gDesabilitaLogin = "SIM";
    Virtual.DiasAdiante = 1;
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não existe um movimento aberto.");
    FCaixa->EncerraMovimento();
    FCaixa->IniciaMovimento();
    EXPECT_EQ(Valor("select ID_ECF_TURNO, ID_ECF_OPERADOR, ID_GERENTE_SUPERVISOR, DATA_ABERTURA, HORA_ABERTURA, "
                    "STATUS_MOVIMENTO from ECF_MOVIMENTO"),
              "1|3|3|2024-03-16|08:00:00|A");
    EXPECT_EQ(gIdOperador, 3);
    EXPECT_EQ(gIdMovimento, gMovimento.Id);
    EXPECT_TRUE(FCaixa->TimeIntegracao->isActive());
    dialogos.Mensagem(Dialogs::mrOk, "Já existe um movimento aberto.")
        .Form([](QDialog&) { return int(QDialog::Rejected); }, "TFEncerraMovimento");
    FCaixa->IniciaMovimento();
    FCaixa->EncerraMovimento();
    EXPECT_EQ(Valor("select count(*) from ECF_MOVIMENTO"), "1");
}

// A damaged page of the sales table makes the movement unreadable: that is never taken
// for "no movement". The till comes up query-only with the engine's cause (a message,
// the status line, the message line), opens no second movement, and every committed
// row is there once the page is mended.
TEST_P(CaixaMovimento, PaginaDanificadaNaoViraFaltaDeMovimento)
{
    if (Tipo() != BancoDados::bdFirebird)
        GTEST_SKIP() << "the damage is written into a Firebird page";
    const int movimento = AbreMovimento();
    ASSERT_GT(movimento, 0);
    Executa("insert into ECF_VENDA_CABECALHO (ID_ECF_MOVIMENTO, STATUS_VENDA, TROCO) values (?, 'F', 0)", {movimento});
    const int pagina = Valor("select P.RDB$PAGE_NUMBER from RDB$PAGES P join RDB$RELATIONS R on R.RDB$RELATION_ID = "
                             "P.RDB$RELATION_ID where R.RDB$RELATION_NAME = 'ECF_VENDA_CABECALHO' and P.RDB$PAGE_TYPE = 4")
                           .toInt();
    const int tamanho = Valor("select MON$PAGE_SIZE from MON$DATABASE").toInt();
    ASSERT_GT(pagina, 0);
    // A coupon open on the printer: with the sales unreadable it is not taken for an
    // inconsistent one (and cancelled).
    ECF().AbreCupom();
    ASSERT_EQ(ECF().Estado(), estVenda);
    // The table's pointer page zeroed on disk; a new attachment reads it from there.
    const QString arquivo = Conexao.databaseName();
    Conexao.close();
    QFile banco(arquivo);
    ASSERT_TRUE(banco.open(QIODevice::ReadWrite));
    ASSERT_TRUE(banco.seek(qint64(pagina) * tamanho));
    const QByteArray original = banco.read(tamanho);
    ASSERT_TRUE(banco.seek(qint64(pagina) * tamanho));
    ASSERT_EQ(banco.write(QByteArray(tamanho, '\0')), tamanho);
    banco.close();
    ASSERT_TRUE(Conexao.open());

    Executa("update ECF_CONFIGURACAO set DESABILITAR_LOGIN = 'NAO'");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
        Inicia();
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        const QString texto = dialogos.Mostrados()[0].Texto;
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, Dialogs::TituloErro);
        // Nor is the printer taken unchecked: the database it is held against cannot be read.
        const QString conferencia = dialogos.Mostrados()[1].Texto;
        EXPECT_TRUE(conferencia.startsWith("Não foi possível conferir a impressora fiscal com o banco de dados: "))
            << conferencia.toStdString();
        EXPECT_TRUE(conferencia.contains(QString("page %1 is of wrong type").arg(pagina))) << conferencia.toStdString();
        EXPECT_TRUE(texto.startsWith("Não foi possível ler o movimento do caixa: ")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString("page %1 is of wrong type").arg(pagina))) << texto.toStdString();
        // Neither the opening screen nor the open-movement one: query-only.
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_EQ(FCaixa->labelMensagens->text(), "Terminal em Estado Somente Consulta");
        EXPECT_TRUE(FCaixa->lblMsg->text().contains("wrong type")) << FCaixa->lblMsg->text().toStdString();
        EXPECT_EQ(ECF().Estado(), estVenda);
        // Asked from the menu, the opening refuses with the same cause (raised to the
        // menu's entry, which shows it).
        try {
            FCaixa->IniciaMovimento();
            ADD_FAILURE() << "sem exceção";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("Não foi possível ler o movimento do caixa: ")) << e.what();
        }
    }
    delete FCaixa;
    FCaixa = nullptr;

    Conexao.close();
    ASSERT_TRUE(banco.open(QIODevice::ReadWrite));
    ASSERT_TRUE(banco.seek(qint64(pagina) * tamanho));
    ASSERT_EQ(banco.write(original), tamanho);
    banco.close();
    ASSERT_TRUE(Conexao.open());
    EXPECT_EQ(Linhas("select ID, STATUS_MOVIMENTO from ECF_MOVIMENTO"), QStringList{QString("%1|A").arg(movimento)});
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO where ID_ECF_MOVIMENTO = " + QString::number(movimento)), "1");
}

PDV_TESTE_NOS_BANCOS(CaixaMovimento);

}  // namespace
