/*
 * Tests the table map, the occupied-tables list and the sale-number counter against a back-office
 * database. The map tests seed order rows, build a TFrmMesas that reads them, and drive it through
 * handler calls, key events or timer ticks, comparing its widgets with the stored rows. Dialogs
 * are answered from a TDialogosRoteiro script, queued before the action that opens them. The
 * screens share FDataModule and globals such as gMesaAtual, so the fixture prepares these before a
 * test builds a screen.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "ComandaController.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "Globais.h"
#include "Relogio.h"
#include "UAdicionaItem.h"
#include "UAdiantamento.h"
#include "UConsMesa.h"
#include "UGarcon.h"
#include "UOperador.h"
#include "UDataModule.h"
#include "UMesas.h"
#include "VendaTeste.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTableView>
#include <latch>
#include <thread>

namespace {

// The table map and the occupied-tables list over a back-office database.
class Mesas : public TesteConsultas {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the data module would be built on a database that may not be there.
        if (HasFatalFailure())
            return;
        FDataModule = new TFDataModule;
        gMesaAtual = 0;
        gMesaConsulta.clear();
        gOrigemChamada.clear();
    }
    void TearDown() override
    {
        // googletest runs TearDown even when SetUp stopped early. Deleting a null pointer does
        // nothing, and setting null here keeps that true for the next test.
        delete FDataModule;
        FDataModule = nullptr;
        // ConfiguracaoEContadoresDeId writes this file; left behind, its QTDE and COUVER would
        // reach the maps of later tests.
        TesteAmbiente::Apaga(Ini());
        TesteBanco::TearDown();
    }
    static QString Ini() { return PastaPrograma() + "Configuracao.ini"; }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    // An open order line of table Mesa.
    void Linha(int Mesa, const QString& Total, const QString& Acrescimo, const QString& Hora = "19:30:00")
    {
        // The line is open ('A'), selected and not cancelled. The map adds the two amounts: 10 and
        // 2 show as 12,00.
        Balcao("insert into TBCOMANDA_DETALHE (MESA, STATUS, TOTAL, ACRESCIMO, HORA_ABERT, SEL, CANCELADO) "
               "values (?, 'A', ?, ?, ?, 'S', 'N')",
               {Mesa, Total, Acrescimo, Hora});
    }
    // The same statement through a connection of its own, as another till would run it.
    void OutraCaixa(const QString& Sql)
    {
        {
            // A clone copies the settings, not the open session, hence the open() below. The inner
            // block destroys the query and the handle before removeDatabase, which Qt wants called
            // with no copies in use.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(ConexaoBalcao, "outra-caixa");
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(Sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase("outra-caixa");
    }
    static bool Figura(const TFrmMesas& M, int N, const QPixmap& P)
    {
        // Copies of a QPixmap share their cache key, so this tells which of the map's pictures is
        // set without comparing pixels. An equal-looking picture loaded separately would not
        // match.
        return M.Image[N]->pixmap().cacheKey() == P.cacheKey();
    }
    static void Tecla(QWidget& W, int Tecla)
    {
        QKeyEvent k(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(&W, &k);
    }
    // The order entry is expected for table Mesa.
    static std::function<int(QDialog&)> Entrada(const QString& Mesa)
    {
        // The table is captured by value because the script runs this later. The reference cast
        // throws if another kind of dialog opens.
        return [Mesa](QDialog& D) {
            EXPECT_EQ(dynamic_cast<TFrmAdicionaItem&>(D).IDMesa->text(), Mesa);
            EXPECT_EQ(gMesaAtual, Mesa.toInt());
            return int(QDialog::Rejected);
        };
    }
};

TEST_P(Mesas, ProximoNumeroVenda)
{
    QSqlDatabase db = ConexaoBalcao;
    EXPECT_EQ(TComandaController::ProximoNumeroVenda("1", db), 1);
    EXPECT_EQ(TComandaController::ProximoNumeroVenda("1", db), 2);
    EXPECT_EQ(Linhas("select NUMERO from TBNUMVENDA", db), QStringList({"2"}));
    // The second counter; a stored 0 becomes 1 in its one row.
    Balcao("insert into TBNUMVENDA1 (NUMERO) values (0)");
    EXPECT_EQ(TComandaController::ProximoNumeroVenda("2", db), 1);
    EXPECT_EQ(Linhas("select NUMERO from TBNUMVENDA1", db), QStringList({"1"}));
    EXPECT_EQ(TComandaController::ProximoNumeroVenda("1"), 3);

    // Two tills, each on its own connection, drawing 50 numbers at once from an empty counter.
    Balcao("delete from TBNUMVENDA");
    // Threads get the name, not the handle: a Qt connection may be used only by the thread that
    // created it, so each clones its own.
    const QString base = ConexaoBalcao.connectionName();
    // Both threads wait on this until the other has connected, so that their draws overlap instead
    // of running one after the other.
    std::latch largada(2);
    QList<int> numeros[2];
    auto tira = [&](int i) {
        const QString nome = QStringLiteral("caixa%1").arg(i);
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nome);
            c.open();
            largada.arrive_and_wait();
            for (int n = 0; n < 50; ++n)
                numeros[i] << TComandaController::ProximoNumeroVenda("1", c);
            c.close();
        }
        QSqlDatabase::removeDatabase(nome);
    };
    std::thread a(tira, 0), b(tira, 1);
    a.join();
    b.join();
    QList<int> todos = numeros[0] + numeros[1];
    // Sorted, the numbers must be exactly 1 to 100. Two tills reading the same value before either
    // writes would give a duplicate and a final counter below 100.
    std::sort(todos.begin(), todos.end());
    QList<int> esperado;
    for (int n = 1; n <= 100; ++n)
        esperado << n;
    EXPECT_EQ(todos, esperado);
    EXPECT_EQ(Linhas("select NUMERO from TBNUMVENDA", db), QStringList({"100"}));
}

TEST_P(Mesas, MapaMostraAsMesasAbertasEBloqueadas)
{
    Linha(5, "10", "2", "19:30:15");
    Linha(6, "0", "0");
    Linha(100, "50", "0");
    TFrmMesas mapa;
    EXPECT_EQ(FrmMesas, &mapa);
    EXPECT_EQ(mapa.JvCalcEdit[5]->text(), "12,00");
    EXPECT_EQ(mapa.RetornaValorMesa(5), Currency::FromInt(12));
    // First seen at this refresh: the total, and the open picture at the next one.
    EXPECT_TRUE(Figura(mapa, 5, mapa.ImageP100));
    mapa.AtualizaMapaMesas();
    EXPECT_TRUE(Figura(mapa, 5, mapa.ImageP101));
    EXPECT_TRUE(Figura(mapa, 6, mapa.ImageP100));
    EXPECT_EQ(mapa.JvCalcEdit[6]->text(), "0,00");
    // Table 100 has no place on the map, so its value reads as zero, yet RetornaControle finds its
    // movement of 50. Table 6 is the reverse: a place, but no movement.
    EXPECT_EQ(mapa.RetornaValorMesa(100), Currency());
    EXPECT_TRUE(mapa.RetornaControle(5));
    EXPECT_FALSE(mapa.RetornaControle(6));
    EXPECT_TRUE(mapa.RetornaControle(100));
    EXPECT_EQ(mapa.Label[80]->text(), "80");
    mapa.grab().save(TesteAmbiente::PastaArtefatos() + "/mesas.png");

    // Another till blocks table 5, then closes it: seen on the third tick each time.
    OutraCaixa("update TBCOMANDA_DETALHE set BLOQUEADO = 'SIM' where MESA = 5");
    mapa.Timer1Timer();
    mapa.Timer1Timer();
    EXPECT_TRUE(Figura(mapa, 5, mapa.ImageP101));
    mapa.Timer1Timer();
    EXPECT_TRUE(Figura(mapa, 5, mapa.ImageP102));
    OutraCaixa("update TBCOMANDA_DETALHE set STATUS = 'F' where MESA = 5");
    // The map shows what it last read: the close is in the database, but 12,00 stays until the
    // refresh on the next line.
    EXPECT_EQ(mapa.JvCalcEdit[5]->text(), "12,00");
    mapa.AtualizaMapaMesas();
    EXPECT_EQ(mapa.JvCalcEdit[5]->text(), "0,00");
    EXPECT_TRUE(Figura(mapa, 5, mapa.ImageP100));
    EXPECT_TRUE(mapa.Image[5]->isEnabled());

    // The other screens' methods.
    mapa.Preenc(80, "20:15:00", Currency::FromInt(7));
    // Place 80 is the last: Preenc fills it and the seconds are cut from the time, while 81 is
    // ignored and gives an empty time.
    EXPECT_TRUE(Figura(mapa, 80, mapa.ImageP101));
    EXPECT_EQ(mapa.RetornaHora(80), "20:15");
    EXPECT_EQ(mapa.JvCalcEdit[80]->text(), "7,00");
    mapa.Preenc(81, "20:15:00", Currency::FromInt(7));
    EXPECT_EQ(mapa.RetornaHora(81), "");
    mapa.ZeraMesa(80);
    EXPECT_TRUE(Figura(mapa, 80, mapa.ImageP100));
    EXPECT_EQ(mapa.RetornaHora(80), "");
}

TEST_P(Mesas, BloqueioPeloMenuDaMesa)
{
    Linha(7, "20", "0");
    TFrmMesas mapa;
    // The right click stores the table in gMesaAtual, which the menu handlers then act on, so it
    // must come first.
    mapa.ImagemMouseDown(7, Qt::RightButton);
    EXPECT_EQ(gMesaAtual, 7);
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja Bloquear a Mesa: 7 ?");
        mapa.BloquearMesa1Click();
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Avido do Sistema...");
    }
    EXPECT_EQ(Linhas("select BLOQUEADO from TBCOMANDA_DETALHE where MESA = 7", ConexaoBalcao), QStringList({"SIM"}));
    EXPECT_TRUE(Figura(mapa, 7, mapa.ImageP102));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "Deseja Desbloquear a Mesa: 7 ?");
        mapa.DesbloquearMesa1Click();
    }
    EXPECT_EQ(Linhas("select BLOQUEADO from TBCOMANDA_DETALHE where MESA = 7", ConexaoBalcao), QStringList({"SIM"}));
}

TEST_P(Mesas, MesasDoDiaAnteriorDesabilitamOMapa)
{
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT, STATUS) values (3, ?, 'A')", {Hoje().addDays(-1)});
    TFrmMesas mapa;
    mapa.FormActivate();
    EXPECT_TRUE(mapa.Timer1->isActive());
    EXPECT_FALSE(mapa.Panel1->isHidden());
    EXPECT_EQ(mapa.Panel1->text(), "Existe(m) Mesa(s) aberta(s) do dia anterior\r\n\r\nAbra o sistema Frente de caixa e "
                                   "emita o cupom para poder liberar as mesas");
    for (int n : {1, 40, 80})
        EXPECT_FALSE(mapa.Image[n]->isEnabled()) << n;
}

TEST_P(Mesas, F11AbreQualquerMesaEF8ListaAsOcupadas)
{
    // Inserted out of table order, so the sorted list below cannot come from the insertion order.
    Linha(12, "10", "2");
    Linha(3, "4", "0");
    Linha(105, "0", "0");
    TFrmMesas mapa;
    {
        TDialogosRoteiro dialogos;
        // Four presses, four prompts: 100 opens the table, a cancelled prompt opens 100 again, and
        // empty or non-numeric text opens nothing.
        dialogos.Entrada("100").Form(Entrada("100"), "TFrmAdicionaItem");
        dialogos.EntradaCancelada().Form(Entrada("100"), "TFrmAdicionaItem");
        dialogos.Entrada("").Entrada("abc");
        for (int i = 0; i < 4; ++i)
            Tecla(mapa, Qt::Key_F11);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Constrole de Mesas");
    }
    TDialogosRoteiro dialogos;
    dialogos
        .Form(
            [](QDialog& D) {
                auto& lista = dynamic_cast<TFrmConsMesa&>(D);
                QStringList linhas;
                for (int r = 0; r < lista.cdsMesa->rowCount(); ++r)
                    linhas << lista.cdsMesa->item(r, 0)->text() + "|" + lista.cdsMesa->item(r, 1)->text();
                // The list is sorted by table and shows TOTAL without the addition: table 12 reads
                // 10,00, where the map would add 2. A table above 80 and without value is listed
                // too.
                EXPECT_EQ(linhas, QStringList({"3|4,00", "12|10,00", "105|0,00"}));
                EXPECT_EQ(lista.Panel1->text(), "3 - Registros Encontrados...");
                // Row 2 is table 105; the double click must carry it through gMesaConsulta to the
                // order entry scripted next.
                lista.DBGrid1->setCurrentIndex(lista.cdsMesa->index(2, 0));
                lista.DBGrid1DblClick();
                return lista.result();
            },
            "TFrmConsMesa")
        .Form(Entrada("105"), "TFrmAdicionaItem");
    Tecla(mapa, Qt::Key_F8);
    EXPECT_EQ(gMesaConsulta, "105");
    EXPECT_FALSE(mapa.CheckBox1->isChecked());
}

TEST_P(Mesas, ConfiguracaoEContadoresDeId)
{
    {
        TFrmMesas semArquivo;
        EXPECT_EQ(semArquivo.QtdeMesas, 80);
        EXPECT_EQ(semArquivo.Couver, Currency());
    }
    for (const auto& [qtde, esperado] : {std::pair{"12", 12}, {"abc", 80}, {"", 80}}) {
        TesteAmbiente::EscreveArquivo(Ini(), QByteArray("[MESAS]\r\nQTDE=") + qtde + "\r\nCOUVER=2,50\r\n");
        TFrmMesas mapa;
        EXPECT_EQ(mapa.QtdeMesas, esperado) << qtde;
        EXPECT_EQ(mapa.Couver, Currency::FromString("2.5"));
        // Place 80 is created even with QTDE=12, so the setting does not shrink the array of
        // places.
        EXPECT_NE(mapa.Image[80], nullptr);
    }
    // Deleting the rows leaves the ids counting on.
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT, STATUS) values (4, ?, 'A')", {Hoje()});
    Balcao("insert into TBLPEDIDO (DATA) values (?)", {Hoje().addDays(-2)});
    {
        TFrmMesas mapa;
        mapa.FechaMesaSM(4);
    }
    EXPECT_EQ(Linhas("select count(*) from TBCOMANDA_CABECALHO", ConexaoBalcao), QStringList({"0"}));
    EXPECT_EQ(Linhas("select count(*) from TBLPEDIDO", ConexaoBalcao), QStringList({"0"}));
    {
        // A map built over the empty tables must not restart the ids: the next rows get 2, not 1.
        TFrmMesas mapa;
    }
    Balcao("insert into TBCOMANDA_CABECALHO (MESA, DATA_ABERT, STATUS) values (4, ?, 'A')", {Hoje()});
    Balcao("insert into TBLPEDIDO (DATA) values (?)", {Hoje()});
    EXPECT_EQ(Linhas("select ID from TBCOMANDA_CABECALHO", ConexaoBalcao), QStringList({"2"}));
    EXPECT_EQ(Linhas("select ID from TBLPEDIDO", ConexaoBalcao), QStringList({"2"}));
}

// A screen the program reaches through a global (the map through FrmMesas, the F11 of
// the sale screen) that fails while it is built, its back office out of reach, leaves
// nothing pointing at it: built again (the second F11), it fails the same way, and no
// freed window is used.
TEST_P(Mesas, TelaQueFalhaAoSerCriadaNaoFicaNaGlobal)
{
    FDataModule->ConexaoBalcao().close();
    const struct {
        const char* Nome;
        std::function<void()> Cria;
        // A function, not a stored pointer, because the global must be read after the failed
        // construction.
        std::function<const void*()> Global;
    } telas[] = {
        {"mapa", [] { TFrmMesas t; }, [] { return static_cast<const void*>(FrmMesas); }},
        {"mesas ocupadas", [] { TFrmConsMesa t; }, [] { return static_cast<const void*>(FrmConsMesa); }},
        {"garçom", [] { TFrmGarcon t; }, [] { return static_cast<const void*>(FrmGarcon); }},
        {"autorização", [] { TFrmOperador t; }, [] { return static_cast<const void*>(FrmOperador); }},
        {"antecipação", [] { TFrmAdiantamento t; }, [] { return static_cast<const void*>(FrmAdiantamento); }},
    };
    for (const auto& t : telas) {
        SCOPED_TRACE(t.Nome);
        for (int vez = 0; vez < 2; ++vez) {
            try {
                t.Cria();
                ADD_FAILURE() << "criada sem a retaguarda";
            } catch (const Exception& E) {
                EXPECT_EQ(E.Message(), "Não foi possível conectar ao Balcão, tente mais tarde!");
            }
            // When a constructor throws, its own class's destructor does not run as a rule, so a
            // global cleared there alone would still point at the freed object.
            EXPECT_EQ(t.Global(), nullptr);
        }
    }
}

PDV_TESTE_NOS_BANCOS(Mesas);

}  // namespace
