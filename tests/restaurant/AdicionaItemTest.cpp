#include "Ambiente.h"
#include "Caminhos.h"
#include "CozinhaTicket.h"
#include "DispositivoFalso.h"
#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "PortasDoPrograma.h"
#include "RelogioTeste.h"
#include "Som.h"
#include "UAdiantamento.h"
#include "UAdicionaItem.h"
#include "UDataModule.h"
#include "UGarcon.h"
#include "UJuntaMesa.h"
#include "UMesas.h"
#include "UOperador.h"
#include "UPesqProduto.h"
#include "UTouch.h"
#include "UTransfere.h"
#include "VendaTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoPosPrinter.h"

#include <QLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

#include <functional>

namespace {

// Records the sounds asked for instead of playing them.
class TSomGravado : public TTocadorSom {
public:
    TSomGravado() : FAnterior(InstalaTocadorSom(this)) {}
    ~TSomGravado() override { InstalaTocadorSom(FAnterior); }
    void Toca(const QString& Arquivo) override { Tocados << Arquivo; }
    QStringList Tocados;

private:
    TTocadorSom* FAnterior;
};

// The keyboard order entry of a table over a back-office database, opened from the map.
class AdicionaItem : public TesteConsultas {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        gMesaAtual = 0;
        gOrigemChamada.clear();
        gTelaOrigem.clear();
        gNomeComputador = "CAIXA01";
        gRetVendedorCodigo = "9";
        gRetVendedorNome = "PADRAO";
        gMovimento.LoginOperador = "caixa1";
        PermiteCancelarMesa = "SIM";
        PermiteCancelarItemPedido = "SIM";
        PermissaoConcedida = false;
        gUsuarioAutorizado = false;
        Balcao("insert into TBGRUPOS (ID, DESCRICAO) values (3, 'COZINHA')");
        Produto(1, "100", "PIZZA", "10", "3", "");
        Produto(2, "200", "LANCHE", "20", "3", "7");
        Produto(3, "301", "QUEIJO", "0", "", "");
        Produto(4, "302", "CEBOLA", "0", "", "");
        Produto(5, "303", "BACON", "3", "", "");
        Produto(6, "304", "OVO", "2", "", "");
        Balcao("insert into TBVENDEDORES (ID, NOME, APELIDO) values (1, 'JOSE DA SILVA', 'ZE')");
        Balcao("insert into TBVENDEDORES (ID, NOME, APELIDO) values (2, 'ANTONIO SOUZA', 'TONHO')");
        mapa = new TFrmMesas;
    }
    void TearDown() override
    {
        delete mapa;
        delete FDataModule;
        FDataModule = nullptr;
        gMovimento = TMovimentoVO();
        TesteBanco::TearDown();
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    QStringList DoBalcao(const QString& Sql) { return Linhas(Sql, ConexaoBalcao); }
    void Produto(int Id, const QString& Codigo, const QString& Descricao, const QString& Venda, const QString& Grupo,
                 const QString& Receita)
    {
        Balcao("insert into TBPRODUTO (ID, CODIGO, DESCRICAO, VENDA, GRUPO, UNIDADE, TECF, IDRECEITA, EXCLU) "
               "values (?, ?, ?, ?, ?, 'UN', 'F1', ?, 0)",
               {Id, Codigo, Descricao, Venda, Grupo, Receita.isEmpty() ? QVariant() : QVariant(Receita)});
    }
    // An open order line of the table; its ID.
    int Linha(int Mesa, const QString& Codigo, const QString& Qtde, const QString& Valor, const QString& Total)
    {
        Balcao("insert into TBCOMANDA_DETALHE (MESA, CODIGO_INTERNO, PRODUTO, QTDE, VALOR, TOTAL, ACRESCIMO, STATUS, "
               "SEL, CANCELADO, ID_VENDEDOR) values (?, ?, 'ITEM', ?, ?, ?, 0, 'A', 'S', 'N', 1)",
               {Mesa, Codigo, Qtde, Valor, Total});
        return DoBalcao("select max(ID) from TBCOMANDA_DETALHE").value(0).toInt();
    }
    // The order entry of the table, activated.
    std::unique_ptr<TFrmAdicionaItem> Entrada(int Mesa)
    {
        auto e = std::make_unique<TFrmAdicionaItem>(mapa);
        e->IDMesa->setText(QString::number(Mesa));
        e->FormActivate();
        return e;
    }
    // "Transfere Mesa" of the lines Itens from Origem to Destino, concluded.
    static void Transfere(int Origem, int Destino, const QList<int>& Itens)
    {
        TFrmTransfere t;
        t.edtMesa1->setValue(Origem);
        t.edtMesa2->setValue(Destino);
        t.Itens = Itens;
        t.BitBtn1Click();
    }
    // "Juntar Mesas" of the tables Mesas onto Para.
    static void Junta(const QString& Mesas, const QString& Para)
    {
        TFrmJuntarMesas j;
        j.edtMesas->setText(Mesas);
        j.edtPara->setText(Para);
        j.Button1Click();
    }
    static void Tecla(QWidget* W, int Tecla)
    {
        QKeyEvent k(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(W, &k);
    }
    // Users of the back office: ANA may not cancel items, BETO may cancel both, CARLOS
    // has no permissions row, DANI is inactive. Every password is "123".
    void Usuarios()
    {
        const QString senha = Biblioteca::CodificaSenha("123");
        for (const auto& [id, nome, ativo] : {std::tuple{11, "ANA", "S"}, {12, "BETO", "S"}, {13, "CARLOS", "S"},
                                              {14, "DANI", "N"}})
            Balcao("insert into TBUSUARIOS (ID, USUARIO, SENHA, ATIVO) values (?, ?, ?, ?)", {id, nome, senha, ativo});
        Balcao("insert into TBPERMISSOES (IDUSUARIO, CK173, CK176) values (11, 'N', 'S')");
        Balcao("insert into TBPERMISSOES (IDUSUARIO, CK173, CK176) values (12, 'S', 'S')");
        Balcao("insert into TBPERMISSOES (IDUSUARIO, CK173, CK176) values (14, 'S', 'S')");
    }
    // The authorisation dialog answered by Usuario with Senha.
    static std::function<int(QDialog&)> Autoriza(const QString& Usuario, const QString& Senha,
                                                 QStringList* Lista = nullptr)
    {
        return [=](QDialog& D) {
            auto& o = dynamic_cast<TFrmOperador&>(D);
            if (Lista)
                for (int i = 0; i < o.CboOperador->count(); ++i)
                    *Lista << o.CboOperador->itemText(i);
            EXPECT_EQ(o.CboOperador->currentIndex(), -1);
            o.CboOperador->setCurrentIndex(o.CboOperador->findText(Usuario));
            o.edtSenha->setText(Senha);
            o.Button1Click();
            return o.result();
        };
    }
    TFrmMesas* mapa = nullptr;
};

TEST_P(AdicionaItem, AdicionaItemSemGarcomEAtualizaOMapa)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(19, 45, 10)));
    Linha(5, "100", "1", "10", "10");
    Balcao("update TBCOMANDA_DETALHE set CANCELADO = 'S'");
    auto e = Entrada(5);
    EXPECT_EQ(e->windowTitle(), "Adiciona Item");
    EXPECT_EQ(e->lblMesa->text(), "Mesa 05");
    EXPECT_EQ(e->edtGarcom->count(), 2);
    EXPECT_EQ(e->edtGarcom->itemText(0), "TONHO");
    EXPECT_EQ(e->edtGarcom->currentIndex(), -1);
    e->edtCodigo->setText("100");
    Tecla(e->edtCodigo, Qt::Key_Return);
    EXPECT_EQ(e->edtProduto->text(), "PIZZA");
    EXPECT_EQ(e->edtValor->text(), "10,00");
    EXPECT_EQ(e->EdtQtde->text(), "1,000");
    e->EdtQtdeExit();
    EXPECT_EQ(e->edtTotalItem->text(), "10,00");
    e->BitBtn1Click();
    EXPECT_EQ(DoBalcao("select ID_VENDEDOR, ITEM, ID_COMANDA, TIPO_COMANDA, STATUS, SEL, CANCELADO, CODGRUPO, "
                       "CODIGO_INTERNO, PRODUTO, QTDE, VALOR, TOTAL, UNIDADE, GTIN, ECF_ICMS_ST, HORA, DATA "
                       "from TBCOMANDA_DETALHE where CANCELADO = 'N'"),
              QStringList({"-1|0|0|MESA|A|S|N|3|100|PIZZA|1|10|10|UN|100|F1|19:45:10|2024-03-15"}));
    // The map's box holds the lines not cancelled; the entry is ready for the next item.
    EXPECT_EQ(mapa->JvCalcEdit[5]->text(), "10,00");
    EXPECT_EQ(e->edtCodigo->text(), "");
    EXPECT_EQ(e->edtProduto->text(), "");
    EXPECT_EQ(e->EdtQtde->text(), "1,000");
    EXPECT_EQ(e->edtValor->text(), "0,00");
    EXPECT_EQ(e->cdsItens->rowCount(), 2);
    EXPECT_EQ(e->DBText1->text(), "Consumo R$  20,00");
    EXPECT_EQ(e->cdsItens->item(0, TFrmAdicionaItem::ciProduto)->foreground().color(), QColor(Qt::red));

    // With a waiter; an item without description, quantity or price is not added.
    e->edtGarcom->setCurrentIndex(1);
    e->edtCodigo->setText("100");
    e->edtCodigoKeyDown();
    e->EdtQtde->setText("0,000");
    e->BitBtn1Click();
    e->EdtQtde->setText("2,000");
    e->BitBtn1Click();
    EXPECT_EQ(DoBalcao("select ID_VENDEDOR, QTDE, TOTAL from TBCOMANDA_DETALHE where CANCELADO = 'N' order by ID"),
              QStringList({"-1|1|10", "1|2|20"}));
    EXPECT_EQ(mapa->JvCalcEdit[5]->text(), "30,00");
    EXPECT_EQ(e->cdsItens->item(2, TFrmAdicionaItem::ciGarcon)->text(), "JOSE DA SILVA");
    e->BitBtn1Click();
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList({"3"}));

    e->resize(1000, 660);
    e->grab().save(TesteAmbiente::PastaArtefatos() + "/adiciona-item.png");
}

TEST_P(AdicionaItem, TotalSegueQuantidadeEPreco)
{
    auto e = Entrada(8);
    e->edtCodigo->setText("100");
    e->edtCodigoKeyDown();
    e->EdtQtde->setText("0,5");
    e->edtValor->setText("10,00");
    e->EdtQtdeExit();
    EXPECT_EQ(e->edtTotalItem->text(), "5,00");
    e->edtValor->setText("12,00");
    e->edtValorExit();
    EXPECT_EQ(e->edtTotalItem->text(), "6,00");
    Tecla(e->BitBtn1, Qt::Key_Return);
    EXPECT_EQ(DoBalcao("select QTDE, VALOR, TOTAL from TBCOMANDA_DETALHE"), QStringList({"0.5|12|6"}));
}

TEST_P(AdicionaItem, CodigoDesconhecidoEPesquisaDeProdutos)
{
    TSomGravado som;
    auto e = Entrada(3);
    e->edtCodigo->setText("999");
    TDialogosRoteiro dialogos;
    // The sound, and a message: a till may have no speaker.
    dialogos.Mensagem(Dialogs::mrOk, "Código não encontrado: 999");
    Tecla(e->edtCodigo, Qt::Key_Return);
    EXPECT_EQ(som.Tocados, QStringList({PastaPrograma() + "hoho.WAV"}));
    EXPECT_EQ(e->edtProduto->text(), "");
    EXPECT_EQ(e->edtValor->text(), "0,00");
    EXPECT_EQ(e->focusWidget(), e->edtCodigo);

    // An empty code opens the product search, which hands the chosen code back.
    e->edtCodigo->clear();
    dialogos.Form(
        [](QDialog& D) {
            auto& p = dynamic_cast<TFrmPesqProduto&>(D);
            EXPECT_EQ(gTelaOrigem, "MESA");
            EXPECT_EQ(gOrigemChamada, "MESA");
            EXPECT_EQ(gPesqTabelaPreco, "1");
            p.edtPesquisa->setText("PIZZA");
            p.Pesquisa();
            EXPECT_EQ(p.Linhas(), 1);
            p.grdProdutos->setCurrentIndex(p.grdProdutos->model()->index(0, 0));
            p.Escolhe();
            return p.result();
        },
        "TFrmPesqProduto");
    Tecla(e->edtCodigo, Qt::Key_Return);
    EXPECT_EQ(e->edtCodigo->text(), "100");
    EXPECT_EQ(som.Tocados.size(), 1);
}

TEST_P(AdicionaItem, CancelaItemComAutorizacaoDoBalcao)
{
    Usuarios();
    PermiteCancelarItemPedido = "NAO";
    const int primeira = Linha(6, "100", "1", "10", "10");
    Linha(6, "200", "1", "20", "20");
    Balcao("insert into TBCOMANDA (NPREVENDA) values (6)");
    auto e = Entrada(6);
    const QString pergunta = "Confirma cancelamento do Item selecionado ?";
    const QString semPermissao = "Você Não tem Permissão para efetuar o Cancelamento do ítem deste Pedido";
    const QString semPrivilegio = "Você não tem os privilégios necessários para executar esta operação";
    QStringList lista;
    {
        // ANA lacks CK173; a wrong password; CARLOS has no permissions row (after a grant).
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPermissao)
            .Form(Autoriza("ANA", "123", &lista), "TFrmOperador")
            .Mensagem(Dialogs::mrOk, semPrivilegio);
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPermissao)
            .Form(Autoriza("BETO", "124"), "TFrmOperador")
            .Mensagem(Dialogs::mrOk, "Operador / Senha Inválidos");
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPermissao)
            .Form(Autoriza("CARLOS", "123"), "TFrmOperador")
            .Mensagem(Dialogs::mrOk, semPrivilegio);
        dialogos.Mensagem(Dialogs::mrNo, pergunta);
        for (int i = 0; i < 3; ++i) {
            PermissaoConcedida = true;
            Tecla(e->JvDBGrid1, Qt::Key_Delete);
        }
        Tecla(e->JvDBGrid1, Qt::Key_Delete);
        EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Aviso do Sistema...");
        EXPECT_EQ(dialogos.Mostrados().value(1).Icone, Dialogs::icAviso);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Pergunta do sistema");
    }
    EXPECT_EQ(lista, QStringList({"ANA", "BETO", "CARLOS"}));
    EXPECT_EQ(gPermissaoPedida, "CK173");
    EXPECT_EQ(gOrigemChamada, "USU");
    EXPECT_EQ(gRetVendedorNome, "PADRAO");
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList({"2"}));

    // BETO may: the line goes, the map shows the rest, the grant is used up.
    mapa->GravaValor(6, Currency::FromInt(30));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPermissao)
            .Form(Autoriza("BETO", "123"), "TFrmOperador");
        e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(0, 0));
        e->CancelaItem();
    }
    EXPECT_FALSE(PermissaoConcedida);
    EXPECT_TRUE(gUsuarioAutorizado);
    EXPECT_EQ(gRetVendedorNome, "BETO");
    EXPECT_EQ(gRetVendedorCodigo, "12");
    EXPECT_EQ(DoBalcao(QString("select count(*) from TBCOMANDA_DETALHE where ID = %1").arg(primeira)), QStringList({"0"}));
    EXPECT_EQ(mapa->JvCalcEdit[6]->text(), "20,00");
    EXPECT_EQ(e->cdsItens->rowCount(), 1);

    // The last line closes instead of going, the table's TBCOMANDA rows go, the place is cleared.
    PermiteCancelarItemPedido = "SIM";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, pergunta);
        e->CancelaItem();
    }
    EXPECT_EQ(DoBalcao("select STATUS, CANCELADO from TBCOMANDA_DETALHE"), QStringList({"F|N"}));
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA"), QStringList({"0"}));
    EXPECT_EQ(mapa->JvCalcEdit[6]->text(), "0,00");
    EXPECT_EQ(e->cdsItens->rowCount(), 0);
}

TEST_P(AdicionaItem, CancelaMesa)
{
    Usuarios();
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30, 0)));
    PermiteCancelarMesa = "NAO";
    Linha(9, "100", "1", "10", "10");
    Linha(9, "200", "2", "20", "40");
    Linha(10, "100", "1", "10", "10");
    Balcao("insert into TBCOMANDA (NPREVENDA) values (9)");
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT, STATUS) values (9, ?, 'A')", {Hoje()});
    mapa->AtualizaMapaMesas();
    auto e = Entrada(9);
    const QString pergunta = "Deseja Realmente Cancelar esta Mesa ?";
    const QString semPrivilegio = "Você Não Tem Privilégios Para Efetuar o Cancelamento De Mesas...";
    {
        // ANA holds CK176 but not the right password.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPrivilegio)
            .Form(Autoriza("ANA", "999"), "TFrmOperador")
            .Mensagem(Dialogs::mrOk, "Operador / Senha Inválidos");
        dialogos.Mensagem(Dialogs::mrNo, pergunta);
        e->Button6Click();
        e->Button6Click();
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Aviso do sistema...");
    }
    EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList({"A"}));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, pergunta)
            .Mensagem(Dialogs::mrOk, semPrivilegio)
            .Form(Autoriza("ANA", "123"), "TFrmOperador")
            .Mensagem(Dialogs::mrOk, "Mesa Cancelada com Sucesso...");
        e->Button6Click();
        EXPECT_EQ(gPermissaoPedida, "CK176");
        EXPECT_EQ(gOrigemChamada, "MOV");
        EXPECT_EQ(dialogos.Mostrados().value(3).Titulo, "Aviso do sistema...");
        EXPECT_EQ(dialogos.Mostrados().value(3).Icone, Dialogs::icAviso);
    }
    EXPECT_EQ(DoBalcao("select MESA, STATUS, CANCELADO, CANCUSUARIO, CANCHORARIO from TBCOMANDA_DETALHE order by ID"),
              QStringList({"9|F|S|caixa1|20:30:00", "9|F|S|caixa1|20:30:00", "10|A|N|<null>|<null>"}));
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA"), QStringList({"0"}));
    EXPECT_EQ(DoBalcao("select STATUS from TBCOMANDA_CABECALHO"), QStringList({"F"}));
    EXPECT_EQ(mapa->JvCalcEdit[9]->text(), "0,00");
    EXPECT_EQ(mapa->JvCalcEdit[10]->text(), "10,00");
    EXPECT_EQ(e->result(), QDialog::Accepted);
}

TEST_P(AdicionaItem, ComposicaoDoItem)
{
    Balcao("insert into TBITENRECEITA (IDRECEITA, CODIGO) values (7, '301')");
    Balcao("insert into TBITENRECEITA (IDRECEITA, CODIGO) values (7, '302')");
    Balcao("insert into TBCATEGORIA (ID, DESCRICAO) values (2, 'MOLHOS')");
    Balcao("insert into TBCATEGORIA (ID, DESCRICAO) values (1, 'EXTRAS')");
    Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('303', '200', 1, 3)");
    Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('304', '200', 1, 2)");
    Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('304', '100', 1, 2)");
    Linha(2, "100", "1", "10", "10");
    const int lanche = Linha(2, "200", "2", "20", "40");
    auto e = Entrada(2);
    // A product without a recipe keeps the panel closed.
    e->JvDBGrid1MouseUp(TFrmAdicionaItem::ComposicaoX1);
    EXPECT_TRUE(e->Panel4->isHidden());

    e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
    e->JvDBGrid1MouseUp(TFrmAdicionaItem::ComposicaoX2);
    ASSERT_FALSE(e->Panel4->isHidden());
    ASSERT_EQ(e->cdsReceita->rowCount(), 2);
    EXPECT_EQ(e->cdsReceita->item(1, 0)->text(), "CEBOLA");
    ASSERT_EQ(e->cdsCategoria->rowCount(), 2);
    EXPECT_EQ(e->cdsCategoria->item(0, 1)->text(), "EXTRAS");
    e->DBGrid1->setCurrentIndex(e->cdsCategoria->index(0, 1));
    e->DBGrid1CellClick();
    ASSERT_EQ(e->cdsAdic->rowCount(), 2);
    EXPECT_EQ(e->cdsAdic->item(0, 1)->text() + "|" + e->cdsAdic->item(0, 2)->text(), "BACON|3,00");

    // OVO (2,00), then BACON (3,00): ACRESCIMO 5; the list shows quantity times price.
    e->DBGrid2->setCurrentIndex(e->cdsAdic->index(1, 0));
    e->DBGrid2DblClick();
    e->DBGrid2->setCurrentIndex(e->cdsAdic->index(0, 0));
    e->DBGrid2DblClick();
    const QString acrescimo = QString("select ACRESCIMO from TBCOMANDA_DETALHE where ID = %1").arg(lanche);
    EXPECT_EQ(DoBalcao(acrescimo), QStringList({"5"}));
    EXPECT_EQ(e->cdsItens->item(1, TFrmAdicionaItem::ciTotal)->text(), "40,00");
    EXPECT_EQ(e->DBText1->text(), "Consumo R$  55,00");
    // Removing the onion leaves ACRESCIMO; undoing the bacon gives 2.
    e->DBGrid3->setCurrentIndex(e->cdsReceita->index(1, 0));
    Tecla(e->DBGrid3, Qt::Key_Delete);
    EXPECT_EQ(DoBalcao(QString("select TIPO, CODIGO, VALOR from TBADICIONAIS where IDITEM = %1 order by ID").arg(lanche)),
              QStringList({"I|304|2", "I|303|3", "E|302|0"}));
    EXPECT_EQ(DoBalcao(acrescimo), QStringList({"5"}));
    ASSERT_EQ(e->cdsAltera->rowCount(), 3);
    EXPECT_EQ(e->cdsAltera->item(2, 0)->text() + e->cdsAltera->item(2, 1)->text(), "-CEBOLA");
    EXPECT_EQ(e->lblTotAcre->text(), "Total de Acréscimos: 5,00");
    e->DBGrid4->setCurrentIndex(e->cdsAltera->index(1, 0));
    Tecla(e->DBGrid4, Qt::Key_Delete);
    EXPECT_EQ(DoBalcao(acrescimo), QStringList({"2"}));
    EXPECT_EQ(e->cdsItens->item(1, TFrmAdicionaItem::ciAcrescimo)->text(), "2,00");
    EXPECT_EQ(e->cdsAltera->rowCount(), 2);
    // Esc closes the panel first, the screen after.
    Tecla(e.get(), Qt::Key_Escape);
    EXPECT_TRUE(e->Panel4->isHidden());
    EXPECT_EQ(e->result(), 0);
}

TEST_P(AdicionaItem, MesaBloqueadaNaoRecebeItens)
{
    Linha(11, "200", "1", "20", "20");
    Balcao("update TBCOMANDA_DETALHE set BLOQUEADO = 'SIM'");
    auto e = Entrada(11);
    EXPECT_EQ(e->windowTitle(), QString("Adiciona Item") + QString(60, ' ') + "*** M E S A       B L O Q U E A D A  ***");
    EXPECT_FALSE(e->edtCodigo->isEnabled());
    EXPECT_FALSE(e->BitBtn1->isEnabled());
    e->edtCodigo->setText("100");
    e->edtCodigoKeyDown();
    e->BitBtn1Click();
    e->JvDBGrid1MouseUp(900);
    EXPECT_TRUE(e->Panel4->isHidden());
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList({"1"}));
    // Unblocked, the next activation takes items again.
    Balcao("update TBCOMANDA_DETALHE set BLOQUEADO = 'NAO'");
    e->FormActivate();
    EXPECT_EQ(e->windowTitle(), "Adiciona Item");
    EXPECT_TRUE(e->BitBtn1->isEnabled());
}

// The table shown here closed, or its lines moved to another table, at another till:
// the item typed is not added to it (it would start another account unseen), the
// operator is told and the screen shows the table as it is now.
TEST_P(AdicionaItem, MesaFechadaEmOutroTerminalNaoRecebeItem)
{
    const struct {
        const char* Nome;
        const char* Outro;  // what the other till did to the table's lines
    } casos[] = {{"fechada", "update TBCOMANDA_DETALHE set STATUS = 'F' where MESA = 7"},
                 {"transferida", "update TBCOMANDA_DETALHE set MESA = 8 where MESA = 7"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        Balcao("delete from TBCOMANDA_DETALHE");
        Linha(7, "200", "1", "20", "20");
        auto e = Entrada(7);
        ASSERT_EQ(e->cdsItens->rowCount(), 1);
        Balcao(QString::fromLatin1(c.Outro));
        e->edtCodigo->setText("100");
        e->edtCodigoKeyDown();
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "A mesa 7 foi fechada em outro terminal.");
            e->BitBtn1Click();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE where MESA = 7 and STATUS = 'A'"),
                  QStringList({"0"}));
        EXPECT_EQ(e->cdsItens->rowCount(), 0);
        EXPECT_EQ(e->edtCodigo->text(), "");
        // What is typed next starts the table's new account.
        e->edtCodigo->setText("100");
        e->edtCodigoKeyDown();
        e->BitBtn1Click();
        EXPECT_EQ(DoBalcao("select CODIGO_INTERNO from TBCOMANDA_DETALHE where MESA = 7 and STATUS = 'A'"),
                  QStringList({"100"}));
    }
}

// Another till is charging table 7 (it holds the table's pending pre-sale, its payment
// screen open): no screen of this till changes the table's lines, whatever it asks (a
// line deleted, an item added, lines moved out or in, tables merged either way, the
// table cancelled), each refusal naming that till; the map does not open the table. Once
// that till gives the pre-sale back, the same changes are made.
TEST_P(AdicionaItem, MesaEmCobrancaNoutroCaixaNaoMuda)
{
    const int a = Linha(7, "100", "1", "10", "10");
    const int b = Linha(7, "200", "1", "20", "20");
    const int c = Linha(8, "100", "1", "10", "10");
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA, TERMINAL_RESERVA) values (60, 'P', 30, '7', "
           "'2/ZIVO02')");
    const QString cobrada = "A mesa 7 está sendo cobrada no caixa 2 (ECF ZIVO02)";
    const QString recusa = cobrada + ": nada foi alterado.";
    struct Caso {
        const char* Nome;
        QStringList Mensagens;  // after the question answered Yes, when it asks one
        std::function<void()> Faz;
    };
    const Caso casos[] = {
        {"apaga", {"Confirma cancelamento do Item selecionado ?", recusa},
         [&] {
             auto e = Entrada(7);
             e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
             e->CancelaItem();
             EXPECT_EQ(e->cdsItens->rowCount(), 2);
         }},
        {"adiciona", {cobrada + "."},
         [&] {
             auto e = Entrada(7);
             e->edtCodigo->setText("100");
             e->edtCodigoKeyDown();
             e->BitBtn1Click();
         }},
        {"transfere da mesa", {recusa}, [&] { Transfere(7, 9, {a}); }},
        {"transfere para a mesa", {recusa}, [&] { Transfere(8, 7, {c}); }},
        {"junta a mesa", {recusa}, [&] { Junta("7", "9"); }},
        {"junta na mesa", {recusa}, [&] { Junta("8", "7"); }},
        {"cancela a mesa", {"Deseja Realmente Cancelar esta Mesa ?", recusa},
         [&] { EXPECT_FALSE(TFrmAdicionaItem::CancelaMesa(mapa, 7)); }},
        {"abre no mapa", {cobrada + "."}, [&] { mapa->MostraMesa(7); }},
    };
    const QStringList antes = DoBalcao("select ID, MESA, STATUS from TBCOMANDA_DETALHE order by ID");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Nome);
        TDialogosRoteiro dialogos;
        for (const QString& m : k.Mensagens)
            dialogos.Mensagem(m.endsWith('?') ? Dialogs::mrYes : Dialogs::mrOk, m);
        k.Faz();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(DoBalcao("select ID, MESA, STATUS from TBCOMANDA_DETALHE order by ID"), antes);
    }

    // Given back, the table is this till's to change again.
    Balcao("update PRE_VENDA_CABECALHO set TERMINAL_RESERVA = null");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Confirma cancelamento do Item selecionado ?");
        EXPECT_TRUE(TFrmAdicionaItem::CancelaItemMesa(mapa, 7, b));
    }
    Transfere(8, 7, {c});
    EXPECT_EQ(DoBalcao("select ID, MESA, COMANDA_ANTERIOR from TBCOMANDA_DETALHE order by ID"),
              (QStringList{QString("%1|7|<null>").arg(a), QString("%1|7|8").arg(c)}));
}

// A move out of a table whose lines left it at another till is refused naming that till:
// the table's bill held there (being paid), or the coupon that sold it (a bill paid there,
// the day end's own); a table that had nothing is still one without movement.
TEST_P(AdicionaItem, TransferenciaDeMesaCobradaOuVendidaNomeiaOCaixa)
{
    const int a = Linha(5, "100", "1", "10", "10");
    const int b = Linha(6, "100", "1", "10", "10");
    // Table 5 billed at till 2 (its line closed into pre-sale 60, which that till holds).
    Balcao("update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 60 where ID = ?", {a});
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA, TERMINAL_RESERVA) values (60, 'P', 10, '5', "
           "'2/ZIVO02')");
    // Table 6 sold by till 1's day end, coupon 12.
    Balcao("update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 61 where ID = ?", {b});
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA, TERMINAL_RESERVA, CCF, COO) values (61, 'E', 10, "
           "'6', '1/ZIVO01', 7, 12)");
    const struct {
        int Mesa;
        QList<int> Linhas;
        const char* Mensagem;
    } casos[] = {
        {5, {a}, "A mesa 5 está sendo cobrada no caixa 2 (ECF ZIVO02)."},
        {6, {b}, "A mesa 6 foi vendida no caixa 1 (ECF ZIVO01), cupom nº 12."},
        {4, {}, "Mesa 4 não existe movimento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mesa);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem));
        Transfere(c.Mesa, 9, c.Linhas);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(DoBalcao("select MESA, STATUS from TBCOMANDA_DETALHE order by ID"), (QStringList{"5|F", "6|F"}));
}

// An order screen left open while the table changed at another till: a line that is no
// longer open on the table (its bill closed it, it was moved away) and a line a pending
// pre-sale of the back office took (open, its ID_PRE_VENDA set) are neither deleted nor
// moved, nor is a table with such a line cancelled, merged or billed; the operator is
// told why and the screen shows the table as it is now. A line added or moved in after
// the pre-sale is free, and a cancelled pre-sale frees its lines.
TEST_P(AdicionaItem, TelaAntigaSoMudaLinhasAbertasESoltas)
{
    const int a = Linha(7, "100", "1", "10", "10");
    const int b = Linha(7, "200", "1", "20", "20");
    auto antiga = Entrada(7);
    ASSERT_EQ(antiga->cdsItens->rowCount(), 2);
    // The other till's bill: pre-sale 61 took both lines and closed them.
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA) values (61, 'P', 30, '7')");
    Balcao("update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 61 where MESA = 7");
    const QString fechada = "O item já não está aberto na mesa 7 (foi fechado, cobrado ou transferido em outro "
                            "terminal): nada foi alterado.";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, fechada).Mensagem(Dialogs::mrOk, fechada);
        antiga->JvDBGrid1->setCurrentIndex(antiga->cdsItens->index(1, 0));
        antiga->CancelaItem();
        EXPECT_EQ(antiga->cdsItens->rowCount(), 0);
        // The map's check of the source (an open line on it) passes with a new party's line.
        Linha(7, "100", "1", "10", "10");
        Transfere(7, 9, {a, b});
    }
    EXPECT_EQ(DoBalcao(QString("select ID, MESA, STATUS from TBCOMANDA_DETALHE where ID in (%1, %2) order by ID").arg(a).arg(b)),
              (QStringList{QString("%1|7|F").arg(a), QString("%1|7|F").arg(b)}));

    // Table 5: line c taken, open, by the back office's pending pre-sale 62; line d ordered since.
    const int c = Linha(5, "100", "1", "10", "10");
    const int d = Linha(5, "200", "1", "20", "20");
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA) values (62, 'P', 10, '5')");
    Balcao("update TBCOMANDA_DETALHE set ID_PRE_VENDA = 62 where ID = ?", {c});
    const QString tomada = "O item está na pré-venda 62 da mesa 5: nada foi alterado.";
    const QString daMesa = "A mesa 5 tem itens na pré-venda 62: nada foi alterado.";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, tomada);
        EXPECT_FALSE(TFrmAdicionaItem::CancelaItemMesa(mapa, 5, c));
        dialogos.Mensagem(Dialogs::mrOk, tomada);
        Transfere(5, 6, {d, c});
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, daMesa);
        EXPECT_FALSE(TFrmAdicionaItem::CancelaMesa(mapa, 5));
        dialogos.Mensagem(Dialogs::mrOk, daMesa);
        Junta("5", "6");
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(DoBalcao("select ID, MESA, STATUS from TBCOMANDA_DETALHE where MESA in (5, 6) order by ID"),
              (QStringList{QString("%1|5|A").arg(c), QString("%1|5|A").arg(d)}));
    // The line ordered since moves alone; an item added joins the table.
    {
        Transfere(5, 6, {d});
        auto e = Entrada(5);
        e->edtCodigo->setText("200");
        e->edtCodigoKeyDown();
        e->BitBtn1Click();
    }
    EXPECT_EQ(DoBalcao("select MESA, CODIGO_INTERNO, STATUS, coalesce(ID_PRE_VENDA, 0) from TBCOMANDA_DETALHE where "
                       "MESA in (5, 6) order by ID"),
              (QStringList{"5|100|A|62", "6|200|A|0", "5|200|A|0"}));
    // Cancelled, the pre-sale no longer holds its line.
    Balcao("update PRE_VENDA_CABECALHO set SITUACAO = 'C' where ID = 62");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes);
    EXPECT_TRUE(TFrmAdicionaItem::CancelaItemMesa(mapa, 5, c));
    EXPECT_EQ(DoBalcao(QString("select count(*) from TBCOMANDA_DETALHE where ID = %1").arg(c)), QStringList{"0"});
}

// A billed line keeps what its bill charged. An order screen opened before the line was
// billed at another till (F7 there took it into a pre-sale, that till charging it now or
// not; or a pending pre-sale of the back office took it, open) writes neither its notes,
// nor its waiter, nor an addition, a removal or an undone change of its composition: each
// is refused, saying why, nothing of it written, and the screen shows the table as it is.
TEST_P(AdicionaItem, LinhaCobradaNaoMudaNaTelaAntiga)
{
    Balcao("insert into TBITENRECEITA (IDRECEITA, CODIGO) values (7, '301')");
    Balcao("insert into TBITENRECEITA (IDRECEITA, CODIGO) values (7, '302')");
    Balcao("insert into TBCATEGORIA (ID, DESCRICAO) values (1, 'EXTRAS')");
    Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('303', '200', 1, 3)");
    Linha(7, "100", "1", "10", "10");
    const int lanche = Linha(7, "200", "1", "20", "20");
    Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) values (?, '304', 'I', 2)", {lanche});
    Balcao("update TBCOMANDA_DETALHE set ACRESCIMO = 2 where ID = ?", {lanche});
    const struct {
        const char* Nome;
        const char* Outro;  // what another till did to the table meanwhile
        const char* Recusa;
    } estados[] = {
        {"em cobrança noutro caixa",
         "update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 61; update PRE_VENDA_CABECALHO set TERMINAL_RESERVA "
         "= '2/ZIVO02' where ID = 61",
         "A mesa 7 está sendo cobrada no caixa 2 (ECF ZIVO02): nada foi alterado."},
        {"fechada na pré-venda", "update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 61",
         "O item já não está aberto na mesa 7 (foi fechado, cobrado ou transferido em outro terminal): nada foi "
         "alterado."},
        {"aberta na pré-venda da retaguarda", "update TBCOMANDA_DETALHE set ID_PRE_VENDA = 61",
         "O item está na pré-venda 61 da mesa 7: nada foi alterado."},
    };
    const struct {
        const char* Nome;
        std::function<void(TFrmAdicionaItem&)> Faz;
    } mudancas[] = {
        {"observação",
         [](TFrmAdicionaItem& E) {
             E.edtDetalhesItem->setText("SEM SAL");
             E.Button1Click();
         }},
        {"garçom",
         [](TFrmAdicionaItem& E) {
             gGarcomEscolhido = 2;
             E.CheckBox2->setChecked(true);
         }},
        {"adicional",
         [](TFrmAdicionaItem& E) {
             E.DBGrid2->setCurrentIndex(E.cdsAdic->index(0, 0));
             E.DBGrid2DblClick();
         }},
        {"retirada",
         [](TFrmAdicionaItem& E) {
             E.DBGrid3->setCurrentIndex(E.cdsReceita->index(1, 0));
             E.DBGrid3Delete();
         }},
        {"adicional desfeito",
         [](TFrmAdicionaItem& E) {
             E.DBGrid4->setCurrentIndex(E.cdsAltera->index(0, 0));
             E.DBGrid4Delete();
         }},
    };
    const auto retrato = [this] {
        return DoBalcao("select ID, STATUS, coalesce(DETALHEITEM, '-'), ID_VENDEDOR, ACRESCIMO from TBCOMANDA_DETALHE "
                        "order by ID") +
               DoBalcao("select ID, IDITEM, TIPO, CODIGO, VALOR from TBADICIONAIS order by ID");
    };
    for (const auto& estado : estados) {
        for (const auto& mudanca : mudancas) {
            SCOPED_TRACE(std::string(estado.Nome) + ": " + mudanca.Nome);
            Balcao("delete from PRE_VENDA_CABECALHO");
            Balcao("update TBCOMANDA_DETALHE set STATUS = 'A', ID_PRE_VENDA = null");
            Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA) values (61, 'P', 32, '7')");
            // The screen as it was before the bill: the sandwich's composition open, its
            // extras of the category listed.
            auto e = Entrada(7);
            e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
            e->AbreComposicao();
            ASSERT_FALSE(e->Panel4->isHidden());
            e->DBGrid1->setCurrentIndex(e->cdsCategoria->index(0, 1));
            e->DBGrid1CellClick();
            ASSERT_EQ(e->cdsAdic->rowCount(), 1);
            ASSERT_EQ(e->cdsAltera->rowCount(), 1);
            for (const QString& sql : QString::fromUtf8(estado.Outro).split("; "))
                Balcao(sql);
            const QStringList antes = retrato();
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(estado.Recusa));
            mudanca.Faz(*e);
            EXPECT_EQ(dialogos.Pendentes(), 0);
            EXPECT_EQ(retrato(), antes);
            EXPECT_TRUE(e->Panel4->isHidden());
            EXPECT_EQ(e->cdsItens->rowCount(), DoBalcao("select count(*) from TBCOMANDA_DETALHE where STATUS = 'A'")
                                                   .value(0)
                                                   .toInt());
        }
    }
}

TEST_P(AdicionaItem, GarcomObservacoesESelecao)
{
    const int primeira = Linha(7, "100", "1", "10", "10");
    const int segunda = Linha(7, "200", "1", "20", "20");
    auto e = Entrada(7);
    EXPECT_EQ(e->lblMesa->text(), "Mesa 07");
    e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
    {
        // Confirmed without moving: waiter 0; then TONHO (2) on the first line.
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& D) {
                auto& g = dynamic_cast<TFrmGarcon&>(D);
                EXPECT_EQ(FrmGarcon, &g);
                EXPECT_EQ(g.windowTitle(), "Selecione um Garçon");
                EXPECT_EQ(g.edtGarcom->count(), 2);
                Tecla(g.edtGarcom, Qt::Key_Return);
                return g.result();
            },
            "TFrmGarcon");
        // A release of the mouse over the waiter column of the list.
        QWidget* area = e->JvDBGrid1->viewport();
        const QPointF ponto(TFrmAdicionaItem::GarcomX1 - area->x(), 5);
        QMouseEvent solta(QEvent::MouseButtonRelease, ponto, area->mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &solta);
    }
    EXPECT_EQ(FrmGarcon, nullptr);
    EXPECT_EQ(e->JvDBGrid1->currentIndex().row(), 1);
    e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(0, 0));
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& D) {
                auto& g = dynamic_cast<TFrmGarcon&>(D);
                emit g.edtGarcom->activated(g.edtGarcom->findText("TONHO"));
                g.edtGarcomEnter();
                return g.result();
            },
            "TFrmGarcon");
        e->JvDBGrid1MouseUp(TFrmAdicionaItem::GarcomX2);
        // Outside both icon columns nothing opens.
        e->JvDBGrid1MouseUp(TFrmAdicionaItem::GarcomX2 + 1);
        e->JvDBGrid1MouseUp(TFrmAdicionaItem::GarcomX1 - 1);
    }
    EXPECT_EQ(DoBalcao("select ID_VENDEDOR from TBCOMANDA_DETALHE order by ID"), QStringList({"2", "0"}));
    EXPECT_EQ(e->cdsItens->item(0, TFrmAdicionaItem::ciGarcon)->text(), "ANTONIO SOUZA");

    // F5 on the list: the notes of the current line.
    e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
    Tecla(e->JvDBGrid1, Qt::Key_F5);
    ASSERT_FALSE(e->Panel2->isHidden());
    e->edtDetalhesItem->setText("SEM CEBOLA, BEM PASSADO");
    e->Button1Click();
    EXPECT_TRUE(e->Panel2->isHidden());
    EXPECT_EQ(DoBalcao(QString("select DETALHEITEM from TBCOMANDA_DETALHE where ID = %1").arg(segunda)),
              QStringList({"SEM CEBOLA, BEM PASSADO"}));
    EXPECT_EQ(e->JvDBGrid1->currentIndex().row(), 1);

    // SEL: "S" and anything else become "N", "N" becomes "S"; the box marks every line.
    Balcao(QString("update TBCOMANDA_DETALHE set SEL = 'X' where ID = %1").arg(primeira));
    e->CarregaItensMesa();
    e->JvDBGrid1DblClick();
    EXPECT_EQ(e->cdsItens->item(0, TFrmAdicionaItem::ciSel)->data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    e->JvDBGrid1->setCurrentIndex(e->cdsItens->index(1, 0));
    e->JvDBGrid1DblClick();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), QStringList({"N", "N"}));
    e->JvDBGrid1DblClick();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), QStringList({"N", "S"}));
    e->CheckBox3->click();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), QStringList({"S", "S"}));
    e->CheckBox3->click();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), QStringList({"N", "N"}));
}

TEST_P(AdicionaItem, PagamentosAntecipados)
{
    Balcao("insert into TBFORMAPGTO (ID, DESCRICAO) values (1, 'DINHEIRO')");
    Balcao("insert into TBFORMAPGTO (ID, DESCRICAO) values (2, 'CARTAO')");
    Balcao("insert into TBANTECIPADO (MESA, NOME, VALOR, IDFORMA, STATUS) values (4, 'USADO', 99, 1, 'U')");
    Linha(4, "100", "1", "10", "10");
    auto e = Entrada(4);
    EXPECT_EQ(e->Label8->text(), "Antecipado 0,00");
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [&e](QDialog& D) {
            auto& a = dynamic_cast<TFrmAdiantamento&>(D);
            EXPECT_EQ(a.windowTitle(), "Lançar Antecipação de Pagamento");
            EXPECT_EQ(a.cboTipoPagamento->currentText(), "CARTAO");
            EXPECT_EQ(a.Label4->text(), "Adiantamento R$ 0,00");
            EXPECT_EQ(a.Panel1->text(), "0 - Registros Encontrados...");
            a.edtNome->setText("MARIA");
            a.edtValor->setText("20,00");
            a.BitBtn1Click();
            a.edtNome->setText("JOAO");
            a.cboTipoPagamento->setCurrentIndex(1);
            a.edtValor->setText("15,50");
            a.BitBtn1Click();
            EXPECT_EQ(a.cdsAd->rowCount(), 2);
            EXPECT_EQ(a.Panel1->text(), "2 - Registros Encontrados...");
            EXPECT_EQ(a.Label4->text(), "Adiantamento R$ 35,50");
            EXPECT_EQ(e->Label8->text(), "Antecipado 35,50");
            EXPECT_EQ(a.cdsAd->item(0, 1)->text() + "|" + a.cdsAd->item(0, 4)->text(), "JOAO|DINHEIRO");
            // Not a payment: an amount of 0 or below, an empty name.
            for (const char* valor : {"-5,00", "0,00", "abc"}) {
                a.edtValor->setText(valor);
                a.BitBtn1Click();
            }
            a.edtNome->clear();
            a.edtValor->setText("1,00");
            a.BitBtn1Click();
            EXPECT_EQ(a.cdsAd->rowCount(), 2);
            return int(QDialog::Rejected);
        },
        "TFrmAdiantamento");
    e->Button8Click();
    EXPECT_EQ(DoBalcao("select MESA, NOME, VALOR, IDFORMA, STATUS from TBANTECIPADO where STATUS = 'A' order by ID"),
              QStringList({"4|MARIA|20|2|A", "4|JOAO|15.5|1|A"}));
    EXPECT_EQ(FrmAdiantamento, nullptr);

    // Deleting asks first; no authorisation needed.
    TFrmAdiantamento a(e.get());
    a.DBGrid1->setCurrentIndex(a.cdsAd->index(1, 1));
    dialogos.Mensagem(Dialogs::mrNo, "Deseja Realmente Excluir este Lançamento ?")
        .Mensagem(Dialogs::mrYes, "Deseja Realmente Excluir este Lançamento ?")
        .Mensagem(Dialogs::mrYes, "Deseja Realmente Excluir este Lançamento ?");
    Tecla(a.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(a.cdsAd->rowCount(), 2);
    Tecla(a.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(a.Panel1->text(), "1 - Registros Encontrados...");
    EXPECT_EQ(a.cdsAd->item(0, 1)->text(), "JOAO");
    Tecla(a.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(a.Panel1->text(), "0 - Registros Encontrados...");
    EXPECT_EQ(a.Label4->text(), "Adiantamento R$ 0,00");
    EXPECT_EQ(e->Label8->text(), "Antecipado 0,00");
    EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Aviso do Sistema...");
    Tecla(a.DBGrid1, Qt::Key_Delete);

    // With no payment form in the back office the screen says so.
    Balcao("delete from TBFORMAPGTO");
    TFrmAdiantamento semFormas(e.get());
    EXPECT_EQ(semFormas.cboTipoPagamento->count(), 0);
    semFormas.edtNome->setText("ANA");
    semFormas.edtValor->setText("5,00");
    dialogos.Mensagem(Dialogs::mrOk, "Nenhuma forma de pagamento cadastrada na retaguarda (TBFORMAPGTO).");
    semFormas.BitBtn1Click();
    EXPECT_EQ(semFormas.cdsAd->rowCount(), 0);
}

TEST_P(AdicionaItem, AntecipacaoDaTelaDeToque)
{
    Balcao("insert into TBFORMAPGTO (ID, DESCRICAO) values (1, 'DINHEIRO')");
    auto e = Entrada(4);
    TFrmTouch toque;
    toque.IDMesa->setText("12");
    gOrigemChamada = "TOUCH";
    {
        TFrmAdiantamento a(&toque);
        a.edtNome->setText("ANA");
        a.edtValor->setText("7,25");
        a.BitBtn1Click();
    }
    gOrigemChamada.clear();
    EXPECT_EQ(DoBalcao("select MESA, VALOR from TBANTECIPADO"), QStringList({"12|7.25"}));
    EXPECT_EQ(toque.Label8->text(), "Antecipado 7,25");
    EXPECT_EQ(e->Label8->text(), "Antecipado 0,00");
}

PDV_TESTE_NOS_BANCOS(AdicionaItem);

}  // namespace

namespace {

// Kitchen orders of table 12: two lines (a PIZZA of the group PIZZAS with notes, an
// addition and a removal, and a SUCO of the group BEBIDAS) printed on loopback printers.
class Cozinha : public AdicionaItem {
protected:
    void SetUp() override
    {
        AdicionaItem::SetUp();
        if (HasFatalFailure())
            return;
        Balcao("insert into TBEMPRESA (ID, RAZAO) values (1, 'CANTINA')");
        Balcao("insert into TBGRUPOS (ID, DESCRICAO) values (10, 'PIZZAS')");
        Balcao("insert into TBGRUPOS (ID, DESCRICAO) values (11, 'BEBIDAS')");
        pizza = Linha(12, "100", "2", "10", "20");
        suco = Linha(12, "200", "1", "5", "5");
        Balcao("update TBCOMANDA_DETALHE set PRODUTO='PIZZA', CODGRUPO=10, DETALHEITEM=? where ID=?", {notas, pizza});
        Balcao("update TBCOMANDA_DETALHE set PRODUTO='SUCO', CODGRUPO=11 where ID=?", {suco});
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO) values (?, '303', 'I')", {pizza});
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO) values (?, '302', 'E')", {pizza});
        gRetDIVGRUPO = "NAO";
        gRetIMPD = "0";
        gRetSALTO1 = "3";
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30)));
    }
    void TearDown() override
    {
        gRetDIVGRUPO.clear();
        gRetIMPD.clear();
        gRetSALTO1.clear();
        AdicionaItem::TearDown();
    }
    void Impressora(int Id, const QString& Caminho, const QString& Gaveta, const QString& PcCaixa,
                    const QString& Grupo = QString(), const QString& Reduzido = "SIM")
    {
        Balcao("insert into TBTODOCAIXA (ID, COMPUTADOR, IMPRIME, CAMINHO, GAVETA, VELOCIDADE, PCCAIXA, GRUPO, REDUZIDO, "
               "SOMENTETEXTO) values (?, 'CAIXA01', '1', ?, ?, '9600', ?, ?, ?, 'NAO')",
               {Id, Caminho, Gaveta, PcCaixa, Grupo, Reduzido});
    }
    QStringList Sel() { return DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"); }
    static QByteArray Texto(const QStringList& Linhas) { return (Linhas.join("\r\n") + "\r\n").toLatin1(); }
    CozinhaTicket::TDados Ticket(CozinhaTicket::TTipo Tipo, const QString& Grupo = QString())
    {
        CozinhaTicket::TDados d;
        d.Tipo = Tipo;
        d.Empresa = "CANTINA";
        d.Mesa = "12";
        d.Momento = QDateTime(QDate(2024, 3, 15), QTime(20, 30));
        d.Garcom = "JOSE DA SILVA";
        d.Grupo = Grupo;
        d.Salto = 3;
        const CozinhaTicket::TItem p{"2", "PIZZA", notas, {"BACON"}, {"CEBOLA"}}, s{"1", "SUCO", {}, {}, {}};
        if (Grupo != "BEBIDAS")
            d.Itens << p;
        if (Grupo != "PIZZAS")
            d.Itens << s;
        return d;
    }
    const QString notas = "SEM AZEITONA, MASSA FINA E BEM ASSADA.";
    int pizza = 0, suco = 0;
};

TEST_P(Cozinha, MesaEmTextoPuroSemMarcasEEnviada)
{
    TcpFalso impressora;
    Impressora(1, impressora.NomePorta(), "ppTexto", "SIM");
    auto e = Entrada(12);
    e->Button2->click();
    const QByteArray esperado = Texto(CozinhaTicket::RemoveTags(CozinhaTicket::Linhas(Ticket(CozinhaTicket::ttMesa))));
    ASSERT_TRUE(impressora.EsperaRecebido(esperado));
    EXPECT_TRUE(impressora.Recebido().startsWith(esperado)) << impressora.Recebido().toStdString();
    EXPECT_FALSE(impressora.Recebido().contains("<n>"));
    EXPECT_EQ(Sel(), (QStringList{"N", "N"}));
}

TEST_P(Cozinha, PorGrupoCadaTicketNaSuaImpressora)
{
    gRetDIVGRUPO = "SIM";
    TcpFalso pizzas, bebidas;
    Impressora(1, "COM9", "ppEscPosEpson", "SIM");
    Impressora(2, pizzas.NomePorta(), "ppEscPosEpson", "NAO", "PIZZAS");
    Impressora(3, bebidas.NomePorta(), "ppEscPosEpson", "NAO", "BEBIDAS");
    auto e = Entrada(12);
    e->ImprimeCozinha();
    ASSERT_TRUE(pizzas.EsperaRecebido("GRUPO: PIZZAS"));
    ASSERT_TRUE(bebidas.EsperaRecebido("GRUPO: BEBIDAS"));
    EXPECT_FALSE(pizzas.Recebido().contains("SUCO"));
    EXPECT_FALSE(bebidas.Recebido().contains("PIZZA "));
    EXPECT_EQ(Sel(), (QStringList{"N", "N"}));
}

TEST_P(Cozinha, FalhaOuCaminhoRecusadoDeixaMarcado)
{
    gRetDIVGRUPO = "SIM";
    TcpFalso pizzas;
    Impressora(2, pizzas.NomePorta(), "ppEscPosEpson", "NAO", "PIZZAS");
    {
        // Nothing listens on the printer of the drinks.
        Impressora(3, "TCP:127.0.0.1:1", "ppEscPosEpson", "NAO", "BEBIDAS");
        auto e = Entrada(12);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        e->ImprimeCozinha();
        ASSERT_TRUE(pizzas.EsperaRecebido("GRUPO: PIZZAS"));
        EXPECT_EQ(Sel(), (QStringList{"N", "S"}));
    }
    // A file outside the program folder, a descriptor of the program, or any form of a
    // name of the program's own files or of a file taken for a device: refused, nothing
    // written, the lines still marked.
    const QMap<QString, QByteArray> arquivos = CriaArquivosDasPortas();
    QStringList caminhos = {"FILE:../cozinha.txt", "FILE:/tmp/cozinha.txt", "FILE:C:\\cozinha.txt", "/dev/fd/3",
                            "/dev/stdout"};
    for (const TPortaDoPrograma& p : PortasDoPrograma())
        caminhos << p.Porta;
    for (const QString& fora : std::as_const(caminhos)) {
        SCOPED_TRACE(fora.toStdString());
        Balcao("update TBCOMANDA_DETALHE set SEL='S'");
        Balcao("update TBTODOCAIXA set CAMINHO=?", {fora});
        pizzas.LimpaRecebido();
        auto e = Entrada(12);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Caminho de impressora inválido: " + fora);
        e->ImprimeCozinha();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(Sel(), (QStringList{"S", "S"}));
        EXPECT_TRUE(pizzas.Recebido().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "../cozinha.txt"));
    EXPECT_FALSE(QFile::exists(CaminhoLocal("C:\\cozinha.txt")));
    EXPECT_EQ(ArquivosDasPortasAgora(arquivos), arquivos);
    ApagaArquivosDasPortas(arquivos);
}

// The port forms of the devices for the kitchen printer too: a file of the program
// folder ("FILE:path" or a plain file name), the ticket appended to it; no speed set is
// the default one, not a refusal.
TEST_P(Cozinha, ArquivoDaPastaESemVelocidade)
{
    gRetDIVGRUPO = "SIM";
    Impressora(2, "FILE:cozinha.txt", "ppEscPosEpson", "NAO", "PIZZAS");
    Impressora(3, "bebidas.txt", "ppEscPosEpson", "NAO", "BEBIDAS");
    Balcao("update TBTODOCAIXA set VELOCIDADE = ''");
    // The last printer's speed is not kept for a printer set without one.
    FDataModule->ZIVoPosPrinter1->Device()->SetBaud(19200);
    {
        auto e = Entrada(12);
        e->ImprimeCozinha();
    }
    EXPECT_EQ(Sel(), (QStringList{"N", "N"}));
    const QByteArray pizzas = TesteAmbiente::LeArquivo(PastaPrograma() + "cozinha.txt");
    const QByteArray bebidas = TesteAmbiente::LeArquivo(PastaPrograma() + "bebidas.txt");
    TesteAmbiente::Apaga(PastaPrograma() + "cozinha.txt");
    TesteAmbiente::Apaga(PastaPrograma() + "bebidas.txt");
    EXPECT_TRUE(pizzas.contains("GRUPO: PIZZAS")) << pizzas.toStdString();
    EXPECT_FALSE(pizzas.contains("SUCO"));
    EXPECT_TRUE(bebidas.contains("GRUPO: BEBIDAS")) << bebidas.toStdString();
    EXPECT_EQ(FDataModule->ZIVoPosPrinter1->Device()->Baud(), 9600);
}

TEST_P(Cozinha, ModeloNaFilaDeImpressao)
{
    gRetIMPD = "1";
    Impressora(1, "RAW:cozinha", "ppEscPosEpson", "SIM");
    FilaImpressaoFalsa fila;
    {
        // The template is missing: nothing printed.
        auto e = Entrada(12);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        e->ImprimeCozinha();
        EXPECT_EQ(fila.Trabalhos(), 0);
        EXPECT_EQ(Sel(), (QStringList{"S", "S"}));
    }
    const QString modelo = CaminhoLocal("C:\\Corvessa\\Relatorios\\FrOrdemCozinhaS.fr3");
    QDir().mkpath(QFileInfo(modelo).absolutePath());
    QFile f(modelo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto e = Entrada(12);
    e->ImprimeCozinha();
    TesteAmbiente::Apaga(modelo);
    ASSERT_EQ(fila.Trabalhos(), 1);
    EXPECT_TRUE(fila.Argumentos(0).contains("cozinha"));
    EXPECT_TRUE(fila.Bytes(0).contains(("PIZZA - (" + notas + ")").toUtf8()));
    EXPECT_TRUE(fila.Bytes(0).contains("SUCO"));
    EXPECT_EQ(Sel(), (QStringList{"N", "N"}));
}

// Per group with templates: one job per group on the queue of its own printer, the
// group in each row, and a pause of 5 seconds after each ticket.
TEST_P(Cozinha, ModeloPorGrupoComPausa)
{
    gRetIMPD = "1";
    gRetDIVGRUPO = "SIM";
    Impressora(2, "RAW:pizzas", "ppEscPosEpson", "NAO", "PIZZAS");
    Impressora(3, "RAW:bebidas", "ppEscPosEpson", "NAO", "BEBIDAS");
    const QString modelo = CaminhoLocal("C:\\Corvessa\\Relatorios\\FrOrdemCozinha.fr3");
    QDir().mkpath(QFileInfo(modelo).absolutePath());
    TesteAmbiente::EscreveArquivo(modelo, QByteArray());
    FilaImpressaoFalsa fila;
    auto e = Entrada(12);
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30)));
    e->ImprimeCozinha();
    TesteAmbiente::Apaga(modelo);
    ASSERT_EQ(fila.Trabalhos(), 2);
    EXPECT_TRUE(fila.Argumentos(0).contains("pizzas")) << fila.Argumentos(0).join(' ').toStdString();
    EXPECT_TRUE(fila.Bytes(0).contains("PIZZAS"));
    EXPECT_FALSE(fila.Bytes(0).contains("SUCO"));
    EXPECT_TRUE(fila.Argumentos(1).contains("bebidas")) << fila.Argumentos(1).join(' ').toStdString();
    EXPECT_TRUE(fila.Bytes(1).contains("SUCO"));
    EXPECT_EQ(RelogioTeste().Sonos(), (QList<int>{5000, 5000}));
    EXPECT_EQ(Sel(), (QStringList{"N", "N"}));
    // A printer row read first whose group does not exist stops the whole order.
    Impressora(1, "RAW:sobremesas", "ppEscPosEpson", "NAO", "SOBREMESAS");
    Balcao("update TBCOMANDA_DETALHE set SEL='S'");
    TesteAmbiente::EscreveArquivo(modelo, QByteArray());
    e->ImprimeCozinha();
    TesteAmbiente::Apaga(modelo);
    EXPECT_EQ(fila.Trabalhos(), 2);
    EXPECT_EQ(Sel(), (QStringList{"S", "S"}));
}

PDV_TESTE_NOS_BANCOS(Cozinha);

}  // namespace

namespace {

// Closing table 12 into a pre-sale: products 100.00 (a PIZZA of 10.00 with a paid extra
// OVO of 2.00, a free BACON and no CEBOLA, and a LANCHE of 88.00), discount 10.00, 10 %
// service, couvert 2 × 5.00.
class FechaMesa : public AdicionaItem {
protected:
    void SetUp() override
    {
        AdicionaItem::SetUp();
        if (HasFatalFailure())
            return;
        const int a = Linha(12, "100", "1", "10", "10");
        const int b = Linha(12, "200", "4.4", "20", "88");
        Balcao("update TBCOMANDA_DETALHE set GTIN='100', PRODUTO='PIZZA GRANDE DE CALABRESA COM BORDA RECHEADA', "
               "UNIDADE='LT', ECF_ICMS_ST='03', ACRESCIMO=2 where ID=?", {a});
        Balcao("update TBCOMANDA_DETALHE set GTIN='200', PRODUTO='LANCHE', UNIDADE='un', ECF_ICMS_ST='II' "
               "where ID=?", {b});
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) values (?, '304', 'I', 2)", {a});
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) values (?, '303', 'I', 0)", {a});
        Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO) values (?, '302', 'E')", {a});
        pizza = a;
        Biblioteca::AtualizaComandaMesa(12, "SIM", "SIM", 2, Currency::FromInt(10), 2);
        gRetCONSUMACAO = Currency::FromInt(10);
        gRetCOUVERART = 5;
        gListaPreVendas.clear();
        gEstadoTerminal = 0;
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30)));
    }
    void TearDown() override
    {
        gRetCONSUMACAO = Currency();
        gRetCOUVERART = 0;
        gListaPreVendas.clear();
        gEstadoTerminal = 0;
        AdicionaItem::TearDown();
    }
    int pizza = 0;
};

// The paid extra is its own item (its product, rate and unit): the items add up to the
// pre-sale's VALOR, which the coupon charges.
TEST_P(FechaMesa, PreVendaIgualAConta)
{
    auto e = Entrada(12);
    ASSERT_TRUE(e->GravaPreVendaMesa(1, "12345678000199"));
    EXPECT_EQ(DoBalcao("select ID, ID_PESSOA, ID_EMPRESA, DATA_PV, HORA_PV, SITUACAO, VALOR, NOME_DESTINATARIO, "
                       "CPF_CNPJ_DESTINATARIO, SUBTOTAL, DESCONTO, ACRESCIMO, TAXA_ACRESCIMO, TAXA_DESCONTO, FPGTO, MESA "
                       "from PRE_VENDA_CABECALHO"),
              QStringList{"1|1|1|2024-03-15|20:30:00|P|100|CONSUMIDOR FINAL|12345678000199|109|10|19|0|0|1|12"});
    EXPECT_EQ(DoBalcao("select ITEM, ID_PRODUTO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, "
                       "NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST from PRE_VENDA_DETALHE order by ITEM"),
              (QStringList{"1|1|1|10|10|N|100|PIZZA GRANDE DE CALABRESA COM BORD|8|18", "2|6|1|2|2|N|304|OVO|2|F1",
                           "3|2|4.4|20|88|N|200|LANCHE|1|I"}));
    EXPECT_EQ(DoBalcao("select sum(VALOR_TOTAL) from PRE_VENDA_DETALHE"), QStringList{"100"});
    // The lines it charges, closed as the pre-sale's own.
    EXPECT_EQ(DoBalcao("select distinct STATUS, ID_PRE_VENDA from TBCOMANDA_DETALHE"), QStringList{"F|1"});
    EXPECT_EQ(gListaPreVendas, QStringList{"1"});
    EXPECT_EQ(mapa->Panel2->text(), "Pedido N° 0000000001 Salvo com Sucesso... Valor R$ 109,00");
}

// A close that cannot be whole writes nothing: the table stays open, no pre-sale.
TEST_P(FechaMesa, FechamentoIncompletoNaoGravaNada)
{
    struct Caso {
        const char* Nome;
        int Numero;
        std::function<void()> Prepara;
    };
    const Caso casos[] = {
        {"numero ja usado", 1, [this] { Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO) values (1, 'P')"); }},
        {"sem numero", 0, [] {}},
        {"adicional sem produto", 1,
         [this] { Balcao("update TBADICIONAIS set CODIGO = '999' where VALOR = 2"); }},
        {"acrescimo sem adicional", 1,
         [this] { Balcao("update TBCOMANDA_DETALHE set ACRESCIMO = 3 where ID = ?", {pizza}); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        c.Prepara();
        auto e = Entrada(12);
        EXPECT_FALSE(e->GravaPreVendaMesa(c.Numero, ""));
        EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_DETALHE"), QStringList{"0"});
        EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"A"});
        EXPECT_TRUE(gListaPreVendas.isEmpty());
        // Undo the case's change for the next one.
        Balcao("delete from PRE_VENDA_CABECALHO");
        Balcao("update TBADICIONAIS set CODIGO = '304' where VALOR = 2");
        Balcao("update TBCOMANDA_DETALHE set ACRESCIMO = 2 where ID = ?", {pizza});
    }
}

TEST_P(FechaMesa, PainelEImpressoraNaoInicializada)
{
    auto e = Entrada(12);
    e->show();
    e->Button9->click();
    EXPECT_FALSE(e->Panel8->isHidden());
    // Laid out in the screen, its boxes seen, filled from the keyboard: Enter goes from
    // "Pessoas Dividir" past the read-only totals to "F7 - Fecha Mesa".
    EXPECT_GE(e->layout()->indexOf(e->Panel8), 0);
    EXPECT_GT(e->Panel8->sizeHint().height(), 60);
    EXPECT_EQ(e->focusWidget(), e->edtPessoas);
    Tecla(e->edtPessoas, Qt::Key_Return);
    EXPECT_EQ(e->focusWidget(), e->Button4);
    EXPECT_EQ(e->edtTotalMesa->text(), "100,00");
    EXPECT_EQ(e->edtDividir->text(), "2");
    EXPECT_EQ(e->edtDesconto->text(), "10,00");
    EXPECT_EQ(e->edtTotalCouver->text(), "10,00");
    // 100 + 10 % of (100 - 10) - 10 + 10, as the printed bill and the pre-sale make it
    EXPECT_EQ(e->edtTotalComanda->text(), "109,00");
    e->edtGorjeta->setText("20,00");
    e->edtPessoas->setText("4");
    e->CalculaTotalComanda();
    EXPECT_EQ(e->edtTotalComanda->text(), "131,00");
    EXPECT_EQ(e->edtPessoa->text(), "32,75");
    // Shares that do not divide to the cent: who pays the odd cents.
    e->edtPessoas->setText("3");
    e->CalculaTotalComanda();
    EXPECT_EQ(e->edtPessoa->text(), "43,66 (2 X 43,67)");
    e->edtPessoas->setText("4");
    e->CalculaTotalComanda();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Estado da impressora fiscal: Não Inicializada. Aplicação será aberta para somente "
                                     "consulta.");
    Tecla(e.get(), Qt::Key_F7);
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_CABECALHO"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select count(*) from TBNUMVENDA"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select distinct DIVIDIR from TBCOMANDA_DETALHE"), QStringList{"4"});
}

// The bill summary of the same table on the virtual fiscal printer.
class ResumoMesa : public FechaMesa {
protected:
    void SetUp() override
    {
        FechaMesa::SetUp();
        if (HasFatalFailure())
            return;
        {
            TIniFile ini(Estado());
            ini.WriteInteger("Variaveis", "Estado", estLivre);
        }
        Virtual.SetECF(FDataModule->ZIVoECF.get());
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        ecf.SetModelo(ecfECFVirtual);
        ecf.SetPorta("VIRTUAL");
        ecf.Ativar();
        QString relatorio = "CONTA";
        ecf.ProgramaRelatoriosGerenciais(relatorio);
        gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "SIM";
    }
    void TearDown() override
    {
        if (FDataModule)
            FDataModule->ZIVoECF->Desativar();
        TesteAmbiente::Apaga(Estado());
        gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = gRetBLOQMESA = gRetPERGPDV = "";
        FechaMesa::TearDown();
    }
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }
    // The summary of table 12's entry E printed with Button3, the bill split among Pessoas,
    // 10 % service and two couverts: the report's lines.
    template <typename TEntrada>
    QStringList ImprimeResumo(TEntrada& E, const QString& Pessoas)
    {
        {
            TDialogosRoteiro dialogos;
            dialogos.Entrada(Pessoas).Entrada("10").Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrYes).Entrada("2");
            E->Button3->click();
        }
        QStringList l;
        for (const QString& linha : Virtual.LinhasRelatorio)
            l << QString(linha).remove(u'\n');
        return l;
    }
    TVirtualAdiantado Virtual;
};

TEST_P(ResumoMesa, ContaComServicoSobreProdutosMenosDesconto)
{
    gRetBLOQMESA = "SIM";
    auto e = Entrada(12);
    const QStringList l = ImprimeResumo(e, "2");
    ASSERT_GE(l.size(), 17);
    EXPECT_EQ(l[0], "MESA: 12");
    EXPECT_EQ(l[7], "100          PIZZA GRANDE DE CALABRESA COM BORD");
    EXPECT_EQ(l[8], "     1,000     LT       10,000       10,000");
    EXPECT_TRUE(l.contains("Total do Acrescimo...................9,00"));
    EXPECT_TRUE(l.contains("Total do Couvert Artistico...........10,00"));
    EXPECT_TRUE(l.contains("Total da Mesa........................109,00"));
    EXPECT_TRUE(l.contains("Total por Pessoa.....................54,50"));
    EXPECT_EQ(DoBalcao("select distinct BLOQUEADO, TAXA, TAXACOUVERT, NUMCOUVERT, DIVIDIR from TBCOMANDA_DETALHE"),
              QStringList{"SIM|SIM|SIM|2|2"});
    // An emptied answer prints nothing.
    Virtual.LinhasRelatorio.clear();
    TDialogosRoteiro dialogos;
    dialogos.Entrada("");
    e->Button3->click();
    EXPECT_TRUE(Virtual.LinhasRelatorio.isEmpty());
}

// A bill that does not split to the cent: the share, and on a line of its own who pays
// the odd cent, so that the shares add up to the bill.
TEST_P(ResumoMesa, DivisaoComCentavoQueSobra)
{
    auto e = Entrada(12);
    const QStringList l = ImprimeResumo(e, "3");
    EXPECT_TRUE(l.contains("Total da Mesa........................109,00")) << l.join('|').toStdString();
    EXPECT_TRUE(l.contains("Numero de Pessoas para Dividir.......3"));
    const int parte = l.indexOf("Total por Pessoa.....................36,33");
    ASSERT_GE(parte, 0) << l.join('|').toStdString();
    EXPECT_EQ(l.value(parte + 1), "  (1 X 36,34)");
}

TEST_P(ResumoMesa, FechaComF7EMesaSemConsumo)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    auto e = Entrada(12);
    e->Button9->click();
    Tecla(e.get(), Qt::Key_F7);
    EXPECT_EQ(DoBalcao("select ID, VALOR, ACRESCIMO, DESCONTO, SUBTOTAL from PRE_VENDA_CABECALHO"),
              QStringList{"1|100|19|10|109"});
    EXPECT_EQ(gListaPreVendas, QStringList{"1"});
    EXPECT_EQ(gOrigemChamada, "MESA");
    EXPECT_FALSE(e->CheckBox1->isChecked());
    // Table 13 has nothing: asked, cleared, no number taken.
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT) values (13, ?)", {QDate(2024, 3, 15)});
    auto vazia = Entrada(13);
    vazia->Button9->click();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "Não existe(m) lançamentos nesta mesa\nDeseja Fechar a Mesa ?");
    Tecla(vazia.get(), Qt::Key_F7);
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_CABECALHO where MESA = 13"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select NUMERO from TBNUMVENDA"), QStringList{"1"});
}

// F7 on a closing panel left open while another till's day end sold the table: said with
// that till and coupon, not offered as a table without consumption to clear; nothing is
// written and no number taken.
TEST_P(ResumoMesa, PainelAntigoDeMesaVendidaEmOutroCaixa)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    auto e = Entrada(12);
    e->Button9->click();
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT, STATUS) values (12, ?, 'A')", {QDate(2024, 3, 15)});
    Balcao("update TBCOMANDA_DETALHE set STATUS = 'F', ID_PRE_VENDA = 61");
    Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA, TERMINAL_RESERVA, CCF, COO) values (61, 'E', 100, "
           "'12', '1/ZIVO01', 7, 12)");
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "A mesa 12 foi vendida no caixa 1 (ECF ZIVO01), cupom nº 12.");
    Tecla(e.get(), Qt::Key_F7);
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_CABECALHO where MESA = 12"), QStringList{"1"});
    EXPECT_EQ(DoBalcao("select count(*) from TBNUMVENDA"), QStringList{"0"});
    EXPECT_TRUE(gListaPreVendas.isEmpty());
}

// F7 on a table another till is charging, or whose lines a pending pre-sale of the back
// office took: refused with the reason before a pre-sale number is taken; nothing written.
TEST_P(ResumoMesa, FechamentoRecusadoSemTomarNumero)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    const struct {
        const char* Nome;
        const char* Prepara;
        const char* Mensagem;
    } casos[] = {
        {"em cobranca", "update PRE_VENDA_CABECALHO set TERMINAL_RESERVA = '3/' where ID = 70",
         "A mesa 12 está sendo cobrada no caixa 3: nada foi alterado."},
        {"linha tomada", "update TBCOMANDA_DETALHE set ID_PRE_VENDA = 70 where ID = (select min(ID) from TBCOMANDA_DETALHE)",
         "A mesa 12 tem itens na pré-venda 70: nada foi alterado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        Balcao("delete from PRE_VENDA_CABECALHO");
        Balcao("update TBCOMANDA_DETALHE set ID_PRE_VENDA = null");
        Balcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO, VALOR, MESA) values (70, 'P', 10, '12')");
        Balcao(QString::fromLatin1(c.Prepara));
        auto e = Entrada(12);
        e->Button9->click();
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8(c.Mensagem));
        Tecla(e.get(), Qt::Key_F7);
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(DoBalcao("select count(*) from TBNUMVENDA"), QStringList{"0"});
        EXPECT_EQ(DoBalcao("select ID from PRE_VENDA_CABECALHO"), QStringList{"70"});
        EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"A"});
        EXPECT_TRUE(gListaPreVendas.isEmpty());
    }
}

// The back office's pre-sale counter failing: the close is refused with a message and
// nothing is written; the table stays open.
TEST_P(ResumoMesa, SemNumeroDePreVendaMesaContinuaAberta)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    Balcao("drop table TBNUMVENDA");
    auto e = Entrada(12);
    e->Button9->click();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Não foi possível obter o número da pré-venda no banco de dados da "
                                     "retaguarda.\nA mesa continua aberta.");
    Tecla(e.get(), Qt::Key_F7);
    EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_CABECALHO"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"A"});
    EXPECT_TRUE(gListaPreVendas.isEmpty());
    EXPECT_NE(gOrigemChamada, "MESA");
}

TEST_P(ResumoMesa, ReducaoZRecusadaNaoTomaNumero)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.Desativar();
    {
        TIniFile ini(Estado());
        ini.WriteInteger("Variaveis", "Estado", estRequerZ);
    }
    ecf.Ativar();
    ASSERT_EQ(ecf.Estado(), estRequerZ);
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    auto e = Entrada(12);
    e->Button9->click();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrNo, "É necessário emitir uma Redução Z. Deseja fazer isso agora?");
    Tecla(e.get(), Qt::Key_F7);
    EXPECT_EQ(gFlagReducaoZ, "S");
    EXPECT_EQ(DoBalcao("select count(*) from TBNUMVENDA"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_CABECALHO"), QStringList{"0"});
    gFlagReducaoZ.clear();
    gReducaoZPendente.clear();
}

// PERGPDV "SIM": the close asks again. An emptied answer ends it silently after the
// number was taken (not given back); the answers are what the pre-sale charges.
TEST_P(ResumoMesa, PerguntasDoPDVNoFechamento)
{
    gRetPERGPDV = "SIM";
    auto e = Entrada(12);
    e->Button9->click();
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada("3").Entrada("");
        Tecla(e.get(), Qt::Key_F7);
    }
    EXPECT_EQ(DoBalcao("select NUMERO from TBNUMVENDA"), QStringList{"1"});
    EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_CABECALHO"), QStringList{"0"});
    EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"A"});
    EXPECT_TRUE(gListaPreVendas.isEmpty());
    EXPECT_TRUE(gOrigemChamada.isEmpty());
    {
        // 3 people, discount 5, service charged on 95, couvert for 3 people at 5.00.
        TDialogosRoteiro dialogos;
        dialogos.Entrada("3").Entrada("5").Mensagem(Dialogs::mrYes, "Efetuar a Cobrança da Taxa de Mesa ?");
        dialogos.Mensagem(Dialogs::mrYes, "Efetuar a Cobrança do Couvert Artístico ?").Entrada("3");
        Tecla(e.get(), Qt::Key_F7);
    }
    EXPECT_EQ(DoBalcao("select ID, VALOR, ACRESCIMO, DESCONTO, SUBTOTAL from PRE_VENDA_CABECALHO"),
              QStringList{"2|100|24.5|5|119.5"});
    EXPECT_EQ(gListaPreVendas, QStringList{"2"});
    EXPECT_EQ(mapa->Panel2->text(), "Pedido N° 0000000002 Salvo com Sucesso... Valor R$ 119,50");
}

// Without PERGPDV the close asks nothing and charges what the panel shows, to the cent:
// its rate and couvert price as edited, its tip and delivery fee in the surcharge; rate
// and price 0 charge neither service nor couvert.
TEST_P(ResumoMesa, PainelEhOQueSeCobra)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    // 100 of products and 10 of discount (the stored choices), 2 couvert people; 20 of tip
    // and 5 of delivery: service on 115.
    for (const auto& [consumo, couvert, esperado, painel] :
         {std::tuple{"12,00", "7,00", "1|100|52.8|10|142.8", "142,80"}, {"0,00", "0,00", "2|100|25|10|115", "115,00"},
          {"10,50", "0,00", "3|100|37.08|10|127.08", "127,08"}}) {
        SCOPED_TRACE(consumo);
        Balcao("delete from PRE_VENDA_DETALHE");
        Balcao("delete from PRE_VENDA_CABECALHO");
        Balcao("update TBCOMANDA_DETALHE set STATUS = 'A'");
        auto e = Entrada(12);
        e->Button9->click();
        e->edtGorjeta->setText("20,00");
        e->edtEntrega->setText("5,00");
        e->edtConsumo->setText(consumo);
        e->edtCouver->setText(couvert);
        e->CalculaTotalComanda();
        EXPECT_EQ(e->edtTotalComanda->text(), painel);
        Tecla(e.get(), Qt::Key_F7);
        EXPECT_EQ(DoBalcao("select ID, VALOR, ACRESCIMO, DESCONTO, SUBTOTAL from PRE_VENDA_CABECALHO"),
                  QStringList{esperado});
    }
}

// F7 charges what the closing panel shows: a line added to the table, or an addition
// written on one of its lines, at another till after the panel opened is not charged
// unseen. Nothing is written, the operator is told the new amount and the panel shows it;
// F7 again charges it.
TEST_P(ResumoMesa, F7CobraOQueOPainelMostra)
{
    gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "";
    const struct {
        const char* Nome;
        std::function<void()> Outro;
        const char* Produtos;  // what the table then holds
        const char* Cobrado;   // the pre-sale: VALOR, SUBTOTAL
    } casos[] = {
        {"linha nova", [this] { Linha(12, "100", "1", "10", "10"); }, "110,00", "110|120"},
        {"adicional", [this] { Balcao("update TBCOMANDA_DETALHE set ACRESCIMO = 5 where ID = ?", {pizza}); },
         "103,00", "103|112.3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        auto e = Entrada(12);
        e->Button9->click();
        ASSERT_EQ(e->edtTotalMesa->text(), "100,00");
        c.Outro();
        // An addition written without its extra's row would not add up: the other till wrote both.
        if (QString::fromLatin1(c.Nome) == "adicional")
            Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) values (?, '303', 'I', 3)", {pizza});
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk,
                              QString("O consumo da mesa 12 passou a R$ %1 (itens lançados, alterados ou transferidos em "
                                      "outro terminal): confira o novo total e feche a mesa de novo.")
                                  .arg(QString::fromLatin1(c.Produtos)));
            Tecla(e.get(), Qt::Key_F7);
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(DoBalcao("select count(*) from PRE_VENDA_CABECALHO"), QStringList{"0"});
        EXPECT_EQ(DoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"A"});
        EXPECT_TRUE(gListaPreVendas.isEmpty());
        EXPECT_EQ(e->edtTotalMesa->text(), QString::fromLatin1(c.Produtos));
        Tecla(e.get(), Qt::Key_F7);
        EXPECT_EQ(DoBalcao("select VALOR, SUBTOTAL from PRE_VENDA_CABECALHO"), QStringList{QString::fromLatin1(c.Cobrado)});
        // Back to the table as it was for the next case.
        Balcao("delete from PRE_VENDA_DETALHE");
        Balcao("delete from PRE_VENDA_CABECALHO");
        Balcao("delete from TBCOMANDA_DETALHE where MESA = 12 and ID <> ? and CODIGO_INTERNO = '100' and GTIN is null",
               {pizza});
        Balcao("delete from TBADICIONAIS where CODIGO = '303' and VALOR = 3");
        Balcao("update TBCOMANDA_DETALHE set STATUS = 'A', ID_PRE_VENDA = null, ACRESCIMO = case when ID = ? then 2 "
               "else 0 end",
               {pizza});
        gListaPreVendas.clear();
    }
}

PDV_TESTE_NOS_BANCOS(FechaMesa);
PDV_TESTE_NOS_BANCOS(ResumoMesa);

}  // namespace
