// The drawer banner after a finished sale (closing a restaurant account, the SC change
// register, the blink and its ways of closing, the stock-lowering trigger) and the
// seller lookup of the payment screen.
#include "Ambiente.h"
#include "../sale/CaixaTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "IniFile.h"
#include "Relogio.h"
#include "UConsVendedor.h"
#include "UFechaEfetuaPagamento.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

class FechaPagamento : public TesteCaixa {
protected:
    void TearDown() override
    {
        gUFEmpresa.clear();
        gCPFTroco.clear();
        gValorTroco.clear();
        gEntidadeDoacaoCNPJ.clear();
        gTouch.clear();
        TesteAmbiente::Apaga(PastaPrograma() + "baixar.txt");
        TesteCaixa::TearDown();
    }
    static void Tecla(QWidget* W, int Tecla)
    {
        QKeyEvent e(QEvent::KeyPress, Tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(W, &e);
    }
};

TEST_P(FechaPagamento, TextoEFechamentoPorGaveta)
{
    Inicia();
    const struct {
        int Gaveta;
        const char* Texto;
        bool FechaNoEnter;
    } casos[] = {{0, "Enter ou ESC para continuar", true},
                 {1, "Fechar gaveta, Enter ou ESC", true},
                 {2, "Fechar a gaveta para continuar", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Gaveta);
        gConfiguracao.GavetaDinheiro = c.Gaveta;
        Virtual.GavetaAberta = true;
        TFFechaEfetuaPagamento b(FCaixa);
        b.FormShow();
        EXPECT_EQ(b.JvPanel1->text(), c.Texto);
        EXPECT_EQ(b.CorFundo(), QColor(Qt::yellow));
        EXPECT_TRUE(b.Timer1->isActive());
        if (c.Gaveta == 2)
            b.grab().save(TesteAmbiente::PastaArtefatos() + "/FechaEfetuaPagamento.png");
        // The blink: white on red, then black on yellow again; an open drawer keeps it.
        b.Timer1Timer();
        EXPECT_EQ(b.CorTexto(), QColor(Qt::white));
        EXPECT_EQ(b.CorFundo(), QColor(Qt::red));
        b.Timer1Timer();
        EXPECT_EQ(b.CorTexto(), QColor(Qt::black));
        EXPECT_EQ(b.CorFundo(), QColor(Qt::yellow));
        EXPECT_EQ(b.result(), 0);
        FCaixa->Timer3->stop();
        Tecla(&b, Qt::Key_Return);
        EXPECT_EQ(b.Timer1->isActive(), !c.FechaNoEnter);
        if (!c.FechaNoEnter) {
            Tecla(&b, Qt::Key_Escape);
            EXPECT_TRUE(b.Timer1->isActive());
            // Shut: the next tick closes the banner.
            Virtual.GavetaAberta = false;
            b.Timer1Timer();
            EXPECT_FALSE(b.Timer1->isActive());
        }
        // Closing re-arms the sale screen's account timer.
        EXPECT_TRUE(FCaixa->Timer3->isActive());
    }
    // Without a drawer the printer's answer does not matter; touch mode and an
    // automatic coupon close at the first tick.
    gConfiguracao.GavetaDinheiro = 0;
    {
        TFFechaEfetuaPagamento b(FCaixa);
        b.FormShow();
        b.Timer1Timer();
        EXPECT_TRUE(b.Timer1->isActive());
        FCaixa->FECHAAUTO = "SIM";
        b.Timer1Timer();
        EXPECT_FALSE(b.Timer1->isActive());
        EXPECT_EQ(FCaixa->FECHAAUTO, "NAO");
    }
    {
        gTouch = "S";
        TFFechaEfetuaPagamento b(FCaixa);
        b.FormShow();
        b.Timer1Timer();
        EXPECT_FALSE(b.Timer1->isActive());
    }
}

// The account a sale was loaded from closes with the sale, in the transaction that
// stores it; the banner only clears the sale screen's account fields.
TEST_P(FechaPagamento, ContaDoRestauranteFechadaComAVendaNaoPeloBanner)
{
    TFCaixa& caixa = Inicia();
    Executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, TOTAL, CUPOM, HASH_INCREMENTO) "
            "values (15, 'MESA', 1, 'ABERTA', 30, 'S', -1)");
    caixa.BARREST = "SIM";
    caixa.TIPOCOMANDA = "MESA";
    caixa.IDEMPRESACOM = "1";
    caixa.ID_COMANDA = "15";
    {
        TFFechaEfetuaPagamento b(FCaixa);
    }
    EXPECT_EQ(Valor("select STATUS, CUPOM from COMANDA_CABECALHO where ID = 15"), "ABERTA|S");
    EXPECT_EQ(Valor("select count(*) from S2"), "0");
    EXPECT_EQ(caixa.BARREST + caixa.TIPOCOMANDA + caixa.IDEMPRESACOM + caixa.ID_COMANDA, "");
    // Nothing of it in SC without change.
    EXPECT_EQ(Valor("select count(*) from REGISTROH2"), "0");
}

TEST_P(FechaPagamento, TrocoDeCartaoEmSCNoRegistroH2)
{
    Inicia();
    Virtual.SetNumSerie("BE0123");
    Executa("insert into REGISTROH1 (ID, CNPJ_CRED_CARTAO) values (1, '01425787000104')");
    Executa("update ECF_IMPRESSORA set TIPO = 'ECF-IF', MARCA = 'VIRTUAL', MODELO = 'V1' where ID = 1");
    gUFEmpresa = "SC";
    gCPFTroco = "11144477735";
    gValorTroco = "7,50";
    {
        TFFechaEfetuaPagamento b(FCaixa, 1234, 567);
    }
    EXPECT_TRUE(gCPFTroco.isEmpty());
    EXPECT_EQ(Linhas("select CNPJ_CRED_CARTAO, NUM_FAB, TIPO_ECF, MARCA_ECF, MODELO_ECF, COO, CCF, VALOR_TROCO, CPF, "
                     "TITULO, CNPJ_DOACAO, HASH_INCREMENTO from REGISTROH2"),
              QStringList({"01425787000104|BE0123|ECF-IF|VIRTUAL|V1|1234|567|7.5|11144477735|0000000|<null>|0"}));
    EXPECT_EQ(Valor("select DATA_TROCO from REGISTROH2"), Hoje().toString("yyyy-MM-dd"));
    // The next sale records none.
    {
        TFFechaEfetuaPagamento b(FCaixa, 1235, 568);
    }
    EXPECT_EQ(Valor("select count(*) from REGISTROH2"), "1");
    // A second change gets a new id from the insert.
    gCPFTroco = "52998224725";
    gEntidadeDoacaoCNPJ = "11222333000181";
    {
        TFFechaEfetuaPagamento b(FCaixa, 1236, 569);
    }
    EXPECT_EQ(Linhas("select COO, CNPJ_DOACAO from REGISTROH2 order by ID"),
              QStringList({"1234|<null>", "1236|11222333000181"}));
}

TEST_P(FechaPagamento, BaixaDeEstoqueGravaOGatilho)
{
    Inicia();
    const QString gatilho = PastaPrograma() + "baixar.txt";
    {
        TFFechaEfetuaPagamento b(FCaixa);
        b.FormClick();
    }
    EXPECT_FALSE(QFile::exists(gatilho));
    Executa("update ECF_CONFIGURACAO set BAIXAR_ESTOQUE_RETAGUARDA = 'S'");
    {
        // No program configured: only the trigger file.
        TFFechaEfetuaPagamento b(FCaixa);
        b.FormClick();
    }
    QFile f(gatilho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Agora().toString("dd/MM/yyyy hh:mm:ss").toLatin1() + "\r\n");
    f.close();
    TesteAmbiente::Apaga(gatilho);
    // A program that cannot be started is ignored; the trigger is written all the same.
    {
        TIniFile ini(CaminhoLocal("Conexao.ini"));
        const QString anterior = ini.ReadString("Retaguarda", "ProgramaBaixaEstoque", "");
        ini.WriteString("Retaguarda", "ProgramaBaixaEstoque", "BaixaEstoqueInexistente.exe");
        EXPECT_EQ(TFFechaEfetuaPagamento::ProgramaBaixaEstoque(), "BaixaEstoqueInexistente.exe");
        {
            TFFechaEfetuaPagamento b(FCaixa);
            b.FormClick();
        }
        ini.WriteString("Retaguarda", "ProgramaBaixaEstoque", anterior);
    }
    EXPECT_TRUE(QFile::exists(gatilho));
}

TEST_P(FechaPagamento, ConsultaDeVendedores)
{
    Inicia();
    Executa("delete from ECF_FUNCIONARIO");
    {
        TFrmConsVendedor c;
        EXPECT_EQ(c.windowTitle(), "Consuta de Operadores / Vendedores");
        EXPECT_EQ(c.Panel1->text(), "0 - Registros Encontrados...");
        Tecla(c.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(c.result(), 0);
        EXPECT_TRUE(c.DBGrid1KeyDown(Qt::Key_Enter));
        EXPECT_EQ(c.result(), 0);
        Tecla(c.DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(c.result(), int(QDialog::Rejected));
    }
    for (const auto& [id, nome] : {std::pair{1, "MARIA"}, {2, "ANA"}, {3, "JOSE"}})
        Executa("insert into ECF_FUNCIONARIO (ID, NOME) values (?, ?)", {id, QString(nome)});
    TFrmConsVendedor c;
    FrmConsVendedor = &c;
    EXPECT_EQ(c.Panel1->text(), "3 - Registros Encontrados...");
    QStringList nomes;
    for (int i = 0; i < c.cdsVendedor->rowCount(); ++i)
        nomes << c.cdsVendedor->item(i, 0)->text() + " " + c.cdsVendedor->item(i, 1)->text();
    EXPECT_EQ(nomes, QStringList({"2 ANA", "3 JOSE", "1 MARIA"}));
    EXPECT_TRUE(c.DBGrid1->isColumnHidden(0));
    EXPECT_EQ(TFrmConsVendedor::CorLinha(0), QColor(232, 243, 255));
    EXPECT_EQ(TFrmConsVendedor::CorLinha(1), QColor(Qt::white));
    c.grab().save(TesteAmbiente::PastaArtefatos() + "/ConsVendedor.png");
    Tecla(c.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(c.result(), int(QDialog::Accepted));
}

}  // namespace

PDV_TESTE_NOS_BANCOS(FechaPagamento);
