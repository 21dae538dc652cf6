// A coupon recorded by the program's own sale and payment routines shows in the PAF-ECF
// registers file as valid; the same rows changed outside the program are marked.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ChaveEADTeste.h"
#include "DialogosTeste.h"
#include "TotalTipoPagamentoController.h"
#include "UPAFArquivos.h"
#include "VendaController.h"
#include "VendaTeste.h"

#include <QDir>
#include <QFile>

namespace {

class RegistrosPAFDaVenda : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        if (HasFatalFailure())
            return;
        FDataModule->ECFNumSerie = [] { return QStringLiteral("BE0123"); };
        Executa("insert into R01 (ID, SERIE_ECF, HASH_INCREMENTO) values (1, 'BE0123', 0)");
        Executa("insert into PRODUTO (ID, GTIN, DESCRICAO_PDV) values (1, '7891000100103', 'ITEM')");
        Executa("insert into ECF_TIPO_PAGAMENTO (ID, DESCRICAO) values (1, 'DINHEIRO')");
    }
    void TearDown() override
    {
        TesteAmbiente::Apaga(PastaPrograma() + "RegistrosPAF.txt");
        for (const QString& Nome : QDir(PastaPrograma()).entryList({"*.txt"}, QDir::Files))
            if (Nome.front().isDigit())
                TesteAmbiente::Apaga(PastaPrograma() + Nome);
        TesteAmbiente::Apaga(PastaPrograma() + "REDUCAOZ");
        TesteVenda::TearDown();
    }

    // A coupon of one item of 9,00 paid in cash, as the sale screen records it; or paid
    // with Pagamentos (payment type, amount) giving Troco back.
    void Vende(const QList<std::pair<int, const char*>>& Pagamentos = {{1, "9"}}, const char* Troco = "0")
    {
        if (ECF().Estado() != estVenda)
            ECF().AbreCupom();
        TVendaCabecalhoVO v;
        v.StatusVenda = "A";
        v.COO = 1234;
        v.CCF = 567;
        v.CFOP = 5102;
        v.DataVenda = "2024-03-15";
        v.HoraVenda = "10:00:00";
        v.IdMovimento = 5;
        v.ValorVenda = Currency::FromInt(9);
        ASSERT_EQ(TVendaController::IniciaVenda(v), &v);
        TVendaDetalheVO i;
        i.IdVendaCabecalho = v.Id;
        i.IdProduto = 1;
        i.GTIN = "7891000100103";
        i.CFOP = 5102;
        i.Item = 1;
        i.Quantidade = 2;
        i.ValorUnitario = Currency::FromString("4.5");
        i.ValorTotal = i.TotalItem = Currency::FromInt(9);
        i.TotalizadorParcial = "01T1800";
        i.ECFICMS = "18";
        i.TaxaICMS = 18;
        i.MovimentaEstoque = "S";
        ASSERT_NE(TVendaController::InserirItem(i), nullptr);
        Currency recebido;
        for (const auto& [tipo, valor] : Pagamentos) {
            TTotalTipoPagamentoVO p;
            p.IdVenda = v.Id;
            p.IdTipoPagamento = tipo;
            p.Coo = 1234;
            p.Ccf = 567;
            p.Valor = Currency::FromString(valor);
            p.Estorno = "N";
            TTotalTipoPagamentoController::GravaTotalTipoPagamento(p);
            recebido += p.Valor;
        }
        v.StatusVenda = "F";
        v.CupomFoiCancelado = "N";
        v.ValorFinal = Currency::FromInt(9);
        v.ValorRecebido = recebido;
        v.Troco = Currency::FromString(Troco);
        TVendaController::EncerraVenda(v);
    }
    // The coupon's lines (R04, R05, R07) of the registers file of March 2024.
    QStringList LinhasDoCupom()
    {
        {
            TDialogosRoteiro Dialogos;
            Dialogos.Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "RegistrosPAF.txt");
            UPAF::GeraRegistrosPAF("01/03/2024", "31/03/2024", "NAO", "NAO", "PF");
        }
        QStringList r;
        for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(PastaPrograma() + "RegistrosPAF.txt")).split("\r\n"))
            if (l.startsWith("R04") || l.startsWith("R05") || l.startsWith("R07"))
                r << l;
        return r;
    }

    TChaveEADTeste ChaveEAD;
};

TEST_P(RegistrosPAFDaVenda, CupomDoProgramaValidoEAlteradoMarcado)
{
    Vende();
    if (HasFatalFailure())
        return;
    QStringList Linhas = LinhasDoCupom();
    ASSERT_EQ(Linhas.size(), 3);
    for (const QString& l : Linhas)
        EXPECT_FALSE(l.contains('?')) << l.toStdString();

    Executa("update ECF_VENDA_DETALHE set QUANTIDADE = 3");
    Executa("update ECF_TOTAL_TIPO_PGTO set VALOR = 10");
    Linhas = LinhasDoCupom();
    ASSERT_EQ(Linhas.size(), 3);
    EXPECT_FALSE(Linhas[0].contains('?')) << Linhas[0].toStdString();
    EXPECT_TRUE(Linhas[1].contains('?')) << Linhas[1].toStdString();
    EXPECT_TRUE(Linhas[2].contains('?')) << Linhas[2].toStdString();
}

// A2 of the Z's copy holds each payment means' sales of the day: the change comes off the
// payment that went past the amount due; a cancelled coupon counts nothing.
TEST_P(RegistrosPAFDaVenda, A2DaReducaoZLiquidoDoTroco)
{
    Executa("insert into ECF_TIPO_PAGAMENTO (ID, DESCRICAO) values (3, 'CARTAO')");
    Executa("insert into VERIFICACAO (TIPO, QTDE) values ('A2', 0)");  // as a first run counts it
    Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, DATA_ABERTURA, STATUS_MOVIMENTO) values "
            "(5, 1, '2024-03-15', 'A')");
    Vende({{3, "4"}, {1, "10"}}, "5");
    Vende({{1, "20"}}, "11");
    Vende({{1, "9"}});
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', CUPOM_CANCELADO = 'S', HASH_INCREMENTO = -1 "
            "where ID = (select max(ID) from ECF_VENDA_CABECALHO)");
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Mensagem(Dialogs::mrOk);
        UPAF::GeraRegistrosPAF("15/03/2024", "15/03/2024", "NAO", "NAO", "RZ");
    }
    QStringList A2;
    for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(PastaPrograma() + "RegistrosPAF.txt")).split("\r\n"))
        if (l.startsWith("A2"))
            A2 << l;
    EXPECT_EQ(A2, (QStringList{"A220240315" + QString("CARTAO").leftJustified(25) + "1000000000400",
                               "A220240315" + QString("DINHEIRO").leftJustified(25) + "1000000001400"}));
    // The rebuilt table keeps its row count: the next ordinary file is not marked.
    EXPECT_TRUE(FDataModule->ExisteVerificao("A2", "M_PAGAMENTOS", Conexao));
}

PDV_TESTE_NOS_BANCOS(RegistrosPAFDaVenda);

}  // namespace
