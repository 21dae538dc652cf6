/*
 * Tests the touch order screen, table transfers and merges, and the closing of a table, comparing
 * widgets with the rows written to the back office. Toque seeds a small menu and opens the table
 * map; Transfere adds order lines and map values on top, while FechaToque puts the same menu under
 * the sale screen's fixture. A touch screen takes its table number before FormShow and
 * FormActivate are called, and is then driven by taps, clicks and key events. Dialog answers are
 * queued before the action that asks for them, and the clock is fixed so that stored times can be
 * compared.
 */
#include "Ambiente.h"
#include "BibliotecaBanco.h"
#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "GradePaineis.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "RelogioTeste.h"
#include "UAdicionaItem.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "UJuntaMesa.h"
#include "UMesas.h"
#include "UTouch.h"
#include "UTransfere.h"
#include "VendaTeste.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Back-office rows shared by the touch screen's fixtures: groups BEBIDAS (2) and
// LANCHES (3), products of LANCHES (a X-TUDO of 3.50 with recipe 7 and additions,
// its ingredients) and one product without description.
struct TCardapio {
    // Takes the statement runner as a parameter, so that Toque and FechaToque, built on different
    // bases, can both use it.
    static void Monta(const std::function<void(const QString&, const QVariantList&)>& Balcao)
    {
        // LANCHES goes in before BEBIDAS, so a list left in insertion order would fail the check
        // on the order of the groups.
        Balcao("insert into TBGRUPOS (ID, DESCRICAO) values (3, 'LANCHES')", {});
        Balcao("insert into TBGRUPOS (ID, DESCRICAO) values (2, 'BEBIDAS')", {});
        // Grupo and Receita are variants so that they can be null: the three ingredients have no
        // group and do not count among the two products of LANCHES.
        const auto produto = [&](int Id, const QString& Codigo, const QString& Descricao, const QString& Venda,
                                 const QVariant& Grupo, const QVariant& Receita) {
            Balcao("insert into TBPRODUTO (ID, CODIGO, DESCRICAO, VENDA, GRUPO, UNIDADE, TECF, IDRECEITA, EXCLU) "
                   "values (?, ?, ?, ?, ?, 'UN', 'F1', ?, 0)",
                   {Id, Codigo, Descricao, Venda, Grupo, Receita});
        };
        produto(1, "500", "X-TUDO", "3.5", "3", "7");
        produto(2, "501", "", "1", "3", QVariant());
        produto(3, "600", "SUCO", "4", "2", QVariant());
        produto(4, "301", "QUEIJO", "0", QVariant(), QVariant());
        produto(5, "302", "CEBOLA", "0", QVariant(), QVariant());
        produto(6, "303", "BACON", "0", QVariant(), QVariant());
        // Recipe 7 holds CEBOLA, which can be taken out of the X-TUDO; the two rows below price
        // what can be added, BACON at 3.00 and QUEIJO at 2.00.
        Balcao("insert into TBITENRECEITA (IDRECEITA, CODIGO) values (7, '302')", {});
        Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('303', '500', 1, 3)", {});
        Balcao("insert into TBITENSACRESCIMO (CODIGO, CODPRODUTO, IDCATEGORIA, ACRESCIMO) values ('301', '500', 1, 2)", {});
        Balcao("insert into TBVENDEDORES (ID, NOME, APELIDO) values (1, 'JOSE DA SILVA', 'ZE')", {});
    }
};

// The touch screen over a back-office database, with the table map open.
class Toque : public TesteConsultas {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        gMesaAtual = 0;
        gOrigemChamada.clear();
        gNomeComputador = "CAIXA01";
        gRetTOUCH = "SIM";
        PermiteCancelarItemPedido = "SIM";
        PermiteCancelarMesa = "SIM";
        // Set before the screens are built; the tests expect 19:45:10 and 2024-03-15 in the rows
        // and 19:45 on the map.
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(19, 45, 10)));
        TCardapio::Monta([this](const QString& S, const QVariantList& V) { Balcao(S, V); });
        mapa = new TFrmMesas;
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the map goes before the data module it was built over. The
        // globals are cleared because gRetTOUCH decides which order screen the map opens.
        delete mapa;
        delete FDataModule;
        FDataModule = nullptr;
        gRetTOUCH.clear();
        gOrigemChamada.clear();
        TesteBanco::TearDown();
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    QStringList DoBalcao(const QString& Sql) { return Linhas(Sql, ConexaoBalcao); }
    // An open line of the table; its ID.
    int Linha(int Mesa, const QString& Total, const QString& Sel = "S")
    {
        Balcao("insert into TBCOMANDA_DETALHE (MESA, CODIGO_INTERNO, PRODUTO, QTDE, VALOR, TOTAL, ACRESCIMO, STATUS, "
               "SEL, CANCELADO, ID_VENDEDOR) values (?, '500', 'X-TUDO', 1, ?, ?, 0, 'A', ?, 'N', 1)",
               {Mesa, Total, Total, Sel});
        // Ids grow and nothing else inserts meanwhile, so the highest one is the new row's.
        return DoBalcao("select max(ID) from TBCOMANDA_DETALHE").value(0).toInt();
    }
    // The touch screen of the table, shown and activated as the map opens it.
    std::unique_ptr<TFrmTouch> Tela(int Mesa)
    {
        // The table number is put in place before FormShow. The unique_ptr destroys the screen at
        // the end of the test body, before TearDown deletes the map it was given.
        auto t = std::make_unique<TFrmTouch>(mapa);
        t->IDMesa->setText(QString::number(Mesa));
        t->FormShow();
        t->FormActivate();
        return t;
    }
    // The panel of a grid showing the row Linha.
    static int PainelDaLinha(TGradePaineis* G, int Linha)
    {
        // Panels are tapped by panel index but data is read by row, so tests convert between them;
        // -1 means that no panel shows the row.
        for (int i = 0; i < G->Paineis(); ++i)
            if (G->Painel(i).Linha == Linha)
                return i;
        return -1;
    }
    static int PainelDoTexto(TGradePaineis* G, const QString& Texto)
    {
        for (int i = 0; i < G->Paineis(); ++i)
            if (G->Painel(i).Linha >= 0 && G->Painel(i).Texto->text() == Texto)
                return i;
        return -1;
    }
    // Null until SetUp gets that far, so TearDown can delete it even after an early stop.
    TFrmMesas* mapa = nullptr;
};

TEST_P(Toque, ProdutoTocadoComQuantidade)
{
    Linha(5, "2");
    Balcao("update TBCOMANDA_DETALHE set CANCELADO = 'S'");
    auto t = Tela(5);
    EXPECT_EQ(t->windowTitle(), "Adiciona Itens");
    EXPECT_EQ(t->lblMesa->text(), "Mesa 05");
    // Groups by description; the first group's products shown.
    ASSERT_EQ(t->cdsGrupo->rowCount(), 2);
    EXPECT_EQ(t->DBCtrlGrid1->Painel(0).Texto->text(), "BEBIDAS");
    EXPECT_EQ(t->DBCtrlGrid2->Painel(0).Texto->text(), "SUCO");
    t->DBCtrlGrid1->Clica(1);
    EXPECT_EQ(t->cdsProduto->rowCount(), 2);
    const int xtudo = PainelDoTexto(t->DBCtrlGrid2, "X-TUDO");
    ASSERT_GE(xtudo, 0);

    t->btMais->click();
    t->btMenos->click();
    t->edtQtde->setText("2,500");
    t->DBCtrlGrid2->Clica(xtudo);
    // 2.5 × 3.5 = 8.75. The filter leaves out the cancelled line, and the last two columns come
    // from the fixed clock.
    EXPECT_EQ(DoBalcao("select QTDE, VALOR, TOTAL, ID_VENDEDOR, MEIAPIZZA, IDPIZZA, SEL, CANCELADO, STATUS, ITEM, "
                       "ID_COMANDA, TIPO_COMANDA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, CODGRUPO, HORA, "
                       "DATA from TBCOMANDA_DETALHE where CANCELADO = 'N'"),
              QStringList{"2.5|3.5|8.75|1|NAO|0|S|N|A|0|0|MESA|500|500|X-TUDO|UN|F1|3|19:45:10|2024-03-15"});
    EXPECT_EQ(t->edtQtde->text(), "1,000");
    EXPECT_EQ(mapa->JvCalcEdit[5]->text(), "8,75");
    EXPECT_EQ(t->LinhaAtual(), 1);
    // 2.00 + 8.75: the screen's consumption includes the cancelled line, whereas the map's 8,75
    // above does not.
    EXPECT_EQ(t->DBText1->text(), "Consumo R$  10,75");
    EXPECT_EQ(t->Label8->text(), "Antecipado 0,00");
    // The last line's additions are offered, by the ingredient's description.
    ASSERT_EQ(t->cdsAdic->rowCount(), 2);
    EXPECT_EQ(t->DBCtrlGrid3->Painel(0).Texto->text(), "BACON");

    // The quantity never goes below 0, and 0 inserts nothing.
    t->edtQtde->setText("0,500");
    // 0.5 - 1 would be negative, so it stops at 0, and a further tap stays there.
    t->btMenos->click();
    EXPECT_EQ(t->edtQtde->text(), "0,000");
    t->btMenos->click();
    EXPECT_EQ(t->edtQtde->text(), "0,000");
    t->DBCtrlGrid2->Clica(xtudo);
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList{"2"});
    t->btMais->click();
    EXPECT_EQ(t->edtQtde->text(), "1,000");
    // A product without code inserts nothing either.
    t->cdsProduto->item(0, 2)->setText("");
    t->DBCtrlGrid2->Clica(PainelDaLinha(t->DBCtrlGrid2, 0));
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList{"2"});
}

TEST_P(Toque, TituloEMesaBloqueada)
{
    // Numbers below 10 are padded to two digits, and longer ones are shown whole.
    for (const auto& [mesa, titulo] : {std::pair{7, "Mesa 07"}, {112, "Mesa 112"}}) {
        auto t = Tela(mesa);
        EXPECT_EQ(t->lblMesa->text(), titulo);
        EXPECT_TRUE(t->DBCtrlGrid2->isEnabled());
    }
    Linha(7, "10");
    Balcao("update TBCOMANDA_DETALHE set BLOQUEADO = 'SIM'");
    auto t = Tela(7);
    EXPECT_EQ(t->lblMesa->text(), "Mesa 07 *** M E S A       B L O Q U E A D A  ***");
    for (QWidget* w : std::initializer_list<QWidget*>{t->DBCtrlGrid1, t->DBCtrlGrid2, t->DBCtrlGrid3, t->DBCtrlGrid4,
                                                      t->DBGrid5, t->JvDBGrid1})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(t->Button9->isEnabled());
    // Taps on the blocked screen change nothing: the products stay those of BEBIDAS, and no line
    // or addition is written.
    t->DBCtrlGrid1->Clica(1);
    EXPECT_EQ(t->cdsProduto->item(0, 1)->text(), "SUCO");
    t->DBCtrlGrid2->Clica(0);
    t->DBCtrlGrid3->Clica(0);
    // A direct call is not stopped by Qt's disabled state, so the handler itself has to refuse;
    // SEL stays 'S'.
    t->JvDBGrid1DblClick();
    EXPECT_EQ(DoBalcao("select count(*), min(SEL) from TBCOMANDA_DETALHE"), QStringList{"1|S"});
    EXPECT_EQ(DoBalcao("select count(*) from TBADICIONAIS"), QStringList{"0"});
}

TEST_P(Toque, AdicionaisComponentesESelecao)
{
    const int id = Linha(4, "3.5");
    Linha(4, "6.5");
    // Written straight to the tables, so the addition and the line's ACRESCIMO have to be set
    // separately; on the screen one tap does both.
    Balcao("insert into TBADICIONAIS (IDITEM, CODIGO, TIPO, VALOR) values (?, '301', 'I', 2)", {id});
    Balcao("update TBCOMANDA_DETALHE set ACRESCIMO = 2 where ID = ?", {id});
    auto t = Tela(4);
    // The last line is current on opening. Row 0 is then chosen by hand, and after the cell
    // handler runs its one addition is listed.
    EXPECT_EQ(t->LinhaAtual(), 1);
    t->JvDBGrid1->setCurrentIndex(t->cdsItens->index(0, 0));
    t->JvDBGrid1CellClick();
    ASSERT_EQ(t->cdsAltera->rowCount(), 1);
    EXPECT_EQ(t->DBText1->text(), "Consumo R$  12,00");
    // BACON, 3.00, on the line that has QUEIJO for 2.00.
    t->DBCtrlGrid3->Clica(PainelDoTexto(t->DBCtrlGrid3, "BACON"));
    // 2.00 + 3.00 = 5.00 on the line, so the consumption goes from 12,00 to 15,00.
    EXPECT_EQ(DoBalcao("select ACRESCIMO from TBCOMANDA_DETALHE where ID = " + QString::number(id)), QStringList{"5"});
    EXPECT_EQ(t->cdsItens->item(0, TFrmTouch::ctAcrescimo)->text(), "5,00");
    EXPECT_EQ(t->DBText1->text(), "Consumo R$  15,00");
    EXPECT_EQ(t->cdsAltera->rowCount(), 2);

    // The recipe's components; a removal changes neither the line nor the consumption.
    t->Button11->click();
    // The caption names the mode the button goes to next, while Label9 names the current one.
    EXPECT_EQ(t->Button11->text(), "Adicionar");
    EXPECT_EQ(t->Label9->text(), "Retirar");
    EXPECT_TRUE(t->DBCtrlGrid3->isHidden());
    EXPECT_FALSE(t->DBCtrlGrid4->isHidden());
    ASSERT_EQ(t->cdsReceita->rowCount(), 1);
    EXPECT_EQ(t->DBCtrlGrid4->Painel(0).Texto->text(), "CEBOLA");
    t->DBCtrlGrid4->Clica(0);
    // Additions are stored as 'I' with their price and removals as 'E' with 0, which is why the
    // line's 5.00 stays.
    EXPECT_EQ(DoBalcao("select TIPO, CODIGO, VALOR from TBADICIONAIS where IDITEM = " + QString::number(id) +
                       " order by ID"),
              (QStringList{"I|301|2", "I|303|3", "E|302|0"}));
    EXPECT_EQ(DoBalcao("select ACRESCIMO from TBCOMANDA_DETALHE where ID = " + QString::number(id)), QStringList{"5"});
    EXPECT_EQ(t->DBText1->text(), "Consumo R$  15,00");
    EXPECT_EQ(t->cdsAltera->item(2, 0)->text(), "-");
    t->Button11->click();
    EXPECT_EQ(t->Button11->text(), "Retirar");
    EXPECT_FALSE(t->DBCtrlGrid3->isHidden());

    // Delete on the composition undoes the change; the line's additions follow.
    t->DBGrid5->setCurrentIndex(t->cdsAltera->index(1, 0));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(t->DBGrid5, &del);
    EXPECT_EQ(DoBalcao("select ACRESCIMO from TBCOMANDA_DETALHE where ID = " + QString::number(id)), QStringList{"2"});

    // Double tap toggles one line; the check box sets every line.
    t->JvDBGrid1DblClick();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), (QStringList{"N", "S"}));
    t->CheckBox3->click();
    // The check box overwrites mixed states: N and S both become S, and the second click makes
    // both N. The current row stays at 0 throughout.
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), (QStringList{"S", "S"}));
    t->CheckBox3->click();
    EXPECT_EQ(DoBalcao("select SEL from TBCOMANDA_DETALHE order by ID"), (QStringList{"N", "N"}));
    EXPECT_EQ(t->LinhaAtual(), 0);

    // F5 does nothing; Delete cancels the line after the question.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(t->JvDBGrid1, &f5);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrYes, "Confirma cancelamento do Item selecionado ?");
    // The same event object is sent again, which works because sendEvent does not take ownership.
    // The answer is queued first, and the row is deleted, not flagged CANCELADO.
    QCoreApplication::sendEvent(t->JvDBGrid1, &del);
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE"), QStringList{"1"});
    EXPECT_EQ(t->cdsItens->rowCount(), 1);
}

TEST_P(Toque, FotoDoProdutoEPainelVazio)
{
    // The sides differ, so a swapped or scaled size would show in the check below.
    QImage foto(16, 12, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(foto.save(&b, "JPEG"));
    Balcao("update TBPRODUTO set IMAGEM = ? where CODIGO = '500'", {jpeg});
    Linha(9, "3.5");
    auto t = Tela(9);
    t->DBCtrlGrid1->Clica(1);
    const int xtudo = PainelDoTexto(t->DBCtrlGrid2, "X-TUDO");
    ASSERT_GE(xtudo, 0);
    const QPixmap p = t->DBCtrlGrid2->Painel(xtudo).Imagem->pixmap();
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.size(), QSize(16, 12));
    // JPEG is lossy, so the red in the middle is compared with a threshold and not with 255.
    EXPECT_GT(qRed(p.toImage().pixel(8, 6)), 200);
    // The product without description: an empty panel.
    const int vazio = PainelDaLinha(t->DBCtrlGrid2, 0);
    EXPECT_EQ(t->cdsProduto->item(0, 1)->text(), "");
    EXPECT_TRUE(t->DBCtrlGrid2->Painel(vazio).Texto->isHidden());
    EXPECT_TRUE(t->DBCtrlGrid2->Painel(vazio).Imagem->isHidden());
    t->resize(965, 692);
    t->grab().save(TesteAmbiente::PastaArtefatos() + "/touch.png");
    // A cleared picture leaves the panel without one.
    Balcao("update TBPRODUTO set IMAGEM = NULL where CODIGO = '500'");
    // Refreshing the panels is enough to lose the picture: it is read from the database again, not
    // kept from when the products were loaded.
    t->DBCtrlGrid2->Atualiza();
    EXPECT_TRUE(t->DBCtrlGrid2->Painel(xtudo).Imagem->pixmap().isNull());
}

TEST_P(Toque, MapaAbreATelaDeToque)
{
    TDialogosRoteiro dialogos;
    QString mesa;
    dialogos.Form(
        [&mesa](QDialog& D) {
            // Copied out while the screen is open, because FrmTouch is null again once MostraMesa
            // returns.
            mesa = dynamic_cast<TFrmTouch&>(D).IDMesa->text();
            EXPECT_EQ(FrmTouch, &D);
            return int(QDialog::Rejected);
        },
        "TFrmTouch");
    mapa->MostraMesa(12);
    EXPECT_EQ(mesa, "12");
    EXPECT_EQ(FrmTouch, nullptr);
}

PDV_TESTE_NOS_BANCOS(Toque);

// Transfers and merges from the order screens, with the map showing totals.
class Transfere : public Toque {
protected:
    void SetUp() override
    {
        Toque::SetUp();
        if (HasFatalFailure())
            return;
        // Lines a and b are selected and c is not, so a transfer from table 5 takes 25.00 of its
        // 30.00.
        a = Linha(5, "10");
        b = Linha(5, "15");
        c = Linha(5, "5", "N");
        // GravaValor sets the map directly. Table 9 gets 12 without having a line, to tell a value
        // added to it from one that replaces it.
        mapa->GravaValor(5, Currency::FromInt(30));
        mapa->GravaValor(9, Currency::FromInt(12));
    }
    // The transfer form, answered with the destination.
    static std::function<int(QDialog&)> Para(int Destino, int* Origem = nullptr)
    {
        // Everything is captured by value, the pointer too, so the variable behind Origem must
        // outlive the dialog.
        return [=](QDialog& D) {
            auto& f = dynamic_cast<TFrmTransfere&>(D);
            if (Origem)
                *Origem = f.edtMesa1->value();
            f.edtMesa2->setValue(Destino);
            f.BitBtn1->click();
            return f.result();
        };
    }
    // A trigger that fails the update moving the line Id.
    void FalhaAoMover(int Id)
    {
        // Not prepared: MySQL takes no trigger through a prepared statement.
        QSqlQuery q(ConexaoBalcao);
        // Firebird raises a named exception, which has to exist before the trigger; MySQL signals
        // SQLSTATE 45000, the state for user-defined errors. Both fail only when the given line
        // changes table, so the other lines can still move.
        if (Tipo() == BancoDados::bdFirebird) {
            ASSERT_TRUE(q.exec("create exception EX_TESTE_MOVE 'falha'"));
            ASSERT_TRUE(q.exec(QString("create trigger TR_TESTE_MOVE for TBCOMANDA_DETALHE before update as begin "
                           "if (new.ID = %1 and new.MESA <> old.MESA) then exception EX_TESTE_MOVE; end").arg(Id)));
        } else {
            ASSERT_TRUE(q.exec(QString("create trigger TR_TESTE_MOVE before update on TBCOMANDA_DETALHE for each row begin "
                           "if NEW.ID = %1 and NEW.MESA <> OLD.MESA then signal sqlstate '45000' set "
                           "message_text = 'falha'; end if; end").arg(Id)))
                << q.lastError().text().toStdString();
        }
    }
    int a = 0, b = 0, c = 0;
};

TEST_P(Transfere, LinhasSelecionadasVaoParaODestino)
{
    auto t = Tela(5);
    int origem = 0;
    TDialogosRoteiro dialogos;
    dialogos.Form(Para(9, &origem), "TFrmTransfere");
    t->Button5->click();
    EXPECT_EQ(origem, 5);
    // COMANDA_ANTERIOR keeps the table that a line came from; the unselected c is untouched.
    EXPECT_EQ(DoBalcao("select ID, MESA, COMANDA_ANTERIOR, ORIGEM_LANCAMENTO, SEL, TOTAL from TBCOMANDA_DETALHE "
                       "order by ID"),
              (QStringList{QString::number(a) + "|9|5|TRANSFERENCIA|S|10", QString::number(b) + "|9|5|TRANSFERENCIA|S|15",
                           QString::number(c) + "|5|<null>|<null>|N|5"}));
    EXPECT_EQ(mapa->JvCalcEdit[5]->text(), "0,00");
    // 12 + 30 = 42: the place's whole value moves on the map, c's 5.00 included, and table 5 shows
    // zero.
    EXPECT_EQ(mapa->JvCalcEdit[9]->text(), "42,00");
    EXPECT_EQ(mapa->RetornaHora(9), "19:45");
    EXPECT_EQ(t->result(), int(QDialog::Accepted));
    EXPECT_FALSE(t->CheckBox1->isChecked());
}

TEST_P(Transfere, DaTelaDeTecladoERecusas)
{
    // The keyboard screen offers the same transfer form; 120 lies above the map's places, and the
    // two selected lines still move.
    gRetTOUCH = "NAO";
    {
        // From the keyboard screen, which closes too.
        TFrmAdicionaItem e(mapa);
        e.IDMesa->setText("5");
        e.FormActivate();
        TDialogosRoteiro dialogos;
        dialogos.Form(Para(120), "TFrmTransfere");
        e.Button5->click();
        EXPECT_EQ(e.result(), int(QDialog::Accepted));
        EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE where MESA = 120 and COMANDA_ANTERIOR = 5"),
                  QStringList{"2"});
    }
    gRetTOUCH = "SIM";
    Balcao("update TBCOMANDA_DETALHE set MESA = 5, SEL = 'S'");
    auto t = Tela(5);
    TDialogosRoteiro dialogos;
    // Same table, then a line that cannot move: nothing moves.
    dialogos.Form(Para(5), "TFrmTransfere").Mensagem(Dialogs::mrOk, "Informe a Mesa de destino.");
    t->Button5->click();
    // With b failing, another line may already have been moved; finding table 5 alone shows that
    // the whole transfer was undone.
    FalhaAoMover(b);
    dialogos.Form(Para(9), "TFrmTransfere")
        .Mensagem(Dialogs::mrOk, "Os dados não puderam ser gravados\nse o erro persistir entre em contato com o "
                                 "desenvolvedor");
    t->Button5->click();
    EXPECT_EQ(DoBalcao("select distinct MESA from TBCOMANDA_DETALHE"), QStringList{"5"});
    EXPECT_EQ(t->result(), 0);
    EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Aviso do Sistema...");
    // A table without movement; no line selected.
    Balcao("update TBCOMANDA_DETALHE set TOTAL = 0");
    dialogos.Form(Para(9), "TFrmTransfere").Mensagem(Dialogs::mrOk, "Mesa 5 não existe movimento");
    t->Button5->click();
    EXPECT_EQ(dialogos.Mostrados().last().Titulo, "Informação do Sistema");
    // The first click selects every line and the second clears them; with none selected, the
    // message comes without the transfer form.
    t->CheckBox3->click();
    t->CheckBox3->click();
    dialogos.Mensagem(Dialogs::mrOk, "Selecione Pelo Menos um Item Para Ser Transferido...");
    t->Button5->click();
    EXPECT_EQ(DoBalcao("select distinct MESA from TBCOMANDA_DETALHE"), QStringList{"5"});
}

TEST_P(Transfere, JuntaMesas)
{
    const int d = Linha(3, "4");
    const int e = Linha(4, "6");
    Balcao("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ?", {c});
    mapa->GravaValor(3, Currency::FromInt(4));
    mapa->GravaValor(4, Currency::FromInt(6));
    // Table 10 starts at 50 on the map so that the merge shows whether it adds to the value or
    // replaces it.
    mapa->GravaValor(10, Currency::FromInt(50));
    auto t = Tela(3);
    const auto juntar = [](const QString& Mesas, const QString& Para) {
        return [=](QDialog& D) {
            auto& f = dynamic_cast<TFrmJuntarMesas&>(D);
            f.edtMesas->setText(Mesas);
            f.edtPara->setText(Para);
            f.Button1->click();
            return f.result();
        };
    };
    TDialogosRoteiro dialogos;
    // Refused lists and destinations move nothing.
    dialogos.Form(juntar("", "10"), "TFrmJuntarMesas")
        .Mensagem(Dialogs::mrOk, "Favor Informar mais que 1 (Uma) Mesa separado por \"/\" para efetuar a Junção");
    t->Button7->click();
    // Empty, not a number, one of the merged tables, zero and too high: each is refused with the
    // same message.
    for (const QString& para : {"", "abc", "3", "0", "1001"}) {
        dialogos.Form(juntar("3/4", para), "TFrmJuntarMesas").Mensagem(Dialogs::mrOk, "Informe a Mesa de destino.");
        t->Button7->click();
    }
    EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Aviso do Sistema...");
    EXPECT_EQ(DoBalcao("select count(*) from TBCOMANDA_DETALHE where MESA = 10"), QStringList{"0"});
    EXPECT_EQ(t->result(), 0);

    dialogos.Form(juntar("3/4", "10"), "TFrmJuntarMesas");
    t->Button7->click();
    EXPECT_EQ(DoBalcao("select ID, COMANDA_ANTERIOR, ORIGEM_LANCAMENTO from TBCOMANDA_DETALHE where MESA = 10 order by ID"),
              (QStringList{QString::number(d) + "|3|TRANSFERENCIA", QString::number(e) + "|4|TRANSFERENCIA"}));
    EXPECT_EQ(mapa->JvCalcEdit[3]->text(), "0,00");
    EXPECT_EQ(mapa->JvCalcEdit[4]->text(), "0,00");
    // 4 + 6 = 10: a merge replaces the destination's 50, where a transfer adds to it.
    EXPECT_EQ(mapa->JvCalcEdit[10]->text(), "10,00");
    EXPECT_EQ(t->result(), int(QDialog::Accepted));

    // One table alone; a table above the map's places clears no place; a closed line stays.
    Balcao("update TBCOMANDA_DETALHE set MESA = 120 where ID = ?", {a});
    auto t7 = Tela(5);
    dialogos.Form(juntar("5/120", "7"), "TFrmJuntarMesas");
    t7->Button7->click();
    EXPECT_EQ(DoBalcao("select ID, COMANDA_ANTERIOR from TBCOMANDA_DETALHE where MESA = 7 order by ID"),
              (QStringList{QString::number(a) + "|120", QString::number(b) + "|5"}));
    EXPECT_EQ(DoBalcao("select MESA, STATUS from TBCOMANDA_DETALHE where ID = " + QString::number(c)), QStringList{"5|F"});
    // The 30,00 is table 5's value on the map, not the 25.00 of the two moved lines; table 120 has
    // no place and adds nothing.
    EXPECT_EQ(mapa->JvCalcEdit[7]->text(), "30,00");
    EXPECT_EQ(t7->result(), int(QDialog::Accepted));
}

PDV_TESTE_NOS_BANCOS(Transfere);

// Summary and close on the touch screen, over the sale screen's fixture: products
// 100.00, and the summary's answers: 2 people, discount 10.00, 10 % service, couvert 2 × 5.00.
class FechaToque : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        TCardapio::Monta([this](const QString& S, const QVariantList& V) { ExecutaEm(ConexaoBalcao, S, V); });
        // 35 + 65 = 100. The 65 is not 1 × 3.5, so the sum rests on the stored TOTAL and not on
        // quantity times price.
        for (const auto& [qtde, total] : {std::pair{"10", "35"}, {"1", "65"}})
            ExecutaEm(ConexaoBalcao,
                      "insert into TBCOMANDA_DETALHE (MESA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, QTDE, VALOR, TOTAL, "
                      "ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR) values (12, '500', '500', 'X-TUDO', 'UN', ?, 3.5, "
                      "?, 0, 'A', 'S', 'N', 1)",
                      {qtde, total});
        gRetCONSUMACAO = Currency::FromInt(10);
        gRetCOUVERART = 5;
        gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = "SIM";
        gListaPreVendas.clear();
        gOrigemChamada.clear();
        gRetTOUCH = "SIM";
        QString relatorio = "CONTA";
        ECF().ProgramaRelatoriosGerenciais(relatorio);
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(20, 30)));
        mapa = new TFrmMesas;
        FCaixa = new TFCaixa;
        // With their signals blocked, the check boxes only record their state, so the test can
        // read it without the sale screen acting on a change.
        FCaixa->CheckBox1->blockSignals(true);
        FCaixa->CheckBox2->blockSignals(true);
    }
    void TearDown() override
    {
        delete mapa;
        gRetCONSUMACAO = Currency();
        gRetCOUVERART = 0;
        gRetPERGDIVIDE = gRetPERGDESCONTO = gRetPERGTAXA = gRetPERGCOUVER = gRetTOUCH = "";
        gListaPreVendas.clear();
        gOrigemChamada.clear();
        TesteCaixa::TearDown();
    }
    QStringList ConsultaDoBalcao(const QString& Sql) { return Linhas(Sql, ConexaoBalcao); }
    TFrmMesas* mapa = nullptr;
};

TEST_P(FechaToque, ResumoEFechamentoSemPagamento)
{
    TFrmTouch t(mapa);
    t.IDMesa->setText("12");
    t.FormShow();
    t.FormActivate();
    {
        TDialogosRoteiro dialogos;
        // In order: two people, a discount of 10.00, yes to the service, yes to the couvert, two
        // couverts.
        dialogos.Entrada("2").Entrada("10").Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrYes).Entrada("2");
        t.Button3->click();
    }
    QStringList l;
    for (const QString& linha : Virtual.LinhasRelatorio)
        l << QString(linha).remove(u'\n');
    const qsizetype desconto = l.indexOf("Total do Desconto....................10,00");
    ASSERT_GE(desconto, 0);
    // 100 - 10 = 90; 10 % service adds 9 and the couvert 2 × 5 = 10, which gives 109, or 54.50 for
    // each of two people.
    EXPECT_EQ(l.mid(desconto + 1, 3), (QStringList{"Total da Mesa........................109,00",
                                                   "Numero de Pessoas para Dividir.......2",
                                                   "Total por Pessoa.....................54,50"}));

    t.Button9->click();
    // The amounts of the summary are carried over to the close: discount 10 and ACRESCIMO 9 + 10 =
    // 19. The summary therefore has to run before Button9 in this test.
    EXPECT_EQ(ConsultaDoBalcao("select ID, VALOR, DESCONTO, ACRESCIMO, SUBTOTAL, MESA from PRE_VENDA_CABECALHO"),
              QStringList{"1|100|10|19|109|12"});
    EXPECT_EQ(ConsultaDoBalcao("select distinct STATUS from TBCOMANDA_DETALHE"), QStringList{"F"});
    EXPECT_EQ(gListaPreVendas, QStringList{"1"});
    EXPECT_EQ(t.result(), int(QDialog::Accepted));
    // The close reaches the sale screen through CheckBox1, with the id of the pre-sale waiting in
    // gListaPreVendas.
    EXPECT_TRUE(FCaixa->CheckBox1->isChecked());
    EXPECT_FALSE(FCaixa->CheckBox2->isChecked());
}

PDV_TESTE_NOS_BANCOS(FechaToque);

}  // namespace
