// A till charges only the documents it still holds: a DAV a manager freed while its sale
// was open here, and another till then took or sold, is not charged by this till, at its
// restart nor while it runs (F7, or the coupon's close on the payment screen); the sale is
// cancelled and the cashier told which DAV, by whom and for how much.
#include "CaixaTeste.h"

#include "ConsultaBanco.h"
#include "DialogosTeste.h"
#include "ReservaDocumento.h"
#include "RelogioTeste.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class DocumentoLiberado : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(8, 0, 0)));
        Produto(1, "7891000100103", "CAFE", "25.5");
        AbreMovimento();
        Inicia();
    }
    void Balcao(const QString& Sql, const QVariantList& Valores = {}) { ExecutaEm(ConexaoBalcao, Sql, Valores); }
    QString ValorBalcao(const QString& Sql) { return Linhas(Sql, ConexaoBalcao).value(0); }
    // A pending DAV of one item of product 1 (25,50).
    void DAV(int Id)
    {
        const QString numero = QString::number(Id);
        Balcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, NOME_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, "
               "VALOR, NDV) values (?, ?, 'CLIENTE', ?, '09:30:00', 'P', 25.5, ?)",
               {Id, numero, QDate(2024, 3, 14), numero});
        Balcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
               "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO) values (?, ?, ?, 1, "
               "1, 1, 25.5, 25.5, 'N', '7891000100103', 'CAFE', 'UN')",
               {Id, numero, QDate(2024, 3, 14)});
    }
    // The DAV loaded into a new sale: its coupon open on the printer.
    void Carrega(int Id)
    {
        FCaixa->CarregaDAV(Id);
        ASSERT_EQ(gEstadoTerminal, 1);
        ASSERT_EQ(ECF().Estado(), estVenda);
    }
    // A column of the last sale.
    QString UltimaVenda(const QString& Coluna)
    {
        return Valor(QStringLiteral("select %1 from ECF_VENDA_CABECALHO where ID = (select max(ID) from "
                                    "ECF_VENDA_CABECALHO)")
                         .arg(Coluna));
    }
};

// The till stopped with a DAV on its open coupon; meanwhile a manager freed it at
// another till. At the restart: one no till took since is this till's again and its sale
// resumes, to be paid and the DAV closed with it; one another till holds or sold is not
// charged: the coupon is cancelled with its sale, and the cashier told.
TEST_P(DocumentoLiberado, RetomadaSoCobraODAVQueOCaixaDetem)
{
    const QString aqui = ReservaDocumento::Terminal();
    struct Caso {
        const char* Nome;
        const char* Liberacao;  // what the back office holds after the freeing
        const char* Mensagem;   // empty: resumed
        const char* Depois;     // SITUACAO|COO|TERMINAL_RESERVA of the DAV after the restart
    };
    const Caso casos[] = {
        {"liberado e tomado por ninguém", "TERMINAL_RESERVA = null", "", "P|<null>|@"},
        {"em venda em outro caixa", "TERMINAL_RESERVA = '2/OUTRA'",
         "O DAV 621 (R$ 25,50) está em venda no caixa 2 (ECF OUTRA).\rA venda deste caixa (cupom nº %1) será "
         "cancelada: nada dela é cobrado aqui.",
         "P|<null>|2/OUTRA"},
        {"vendido em outro caixa", "TERMINAL_RESERVA = '1/BE0001', SITUACAO = 'E', COO = 10, CCF = 5",
         "O DAV 622 (R$ 25,50) foi vendido no caixa 1 (ECF BE0001), cupom nº 10.\rA venda deste caixa (cupom nº "
         "%1) será cancelada: nada dela é cobrado aqui.",
         "E|10|1/BE0001"},
    };
    int id = 620;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        DAV(id);
        Carrega(id);
        Balcao(QStringLiteral("update DAV_CABECALHO set %1 where ID = ?").arg(QLatin1String(c.Liberacao)), {id});
        const QString mensagem = QString::fromUtf8(c.Mensagem).replace("%1", QString::number(gVendaCabecalho.COO));
        {
            TDialogosRoteiro dialogos;
            if (!mensagem.isEmpty())
                dialogos.Mensagem(Dialogs::mrOk, mensagem);
            Inicia();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(ValorBalcao(QStringLiteral("select SITUACAO, COO, TERMINAL_RESERVA from DAV_CABECALHO where ID = %1")
                                  .arg(id)),
                  QString::fromUtf8(c.Depois).replace("@", aqui));
        if (mensagem.isEmpty()) {
            EXPECT_EQ(gEstadoTerminal, 1);
            PagaEmDinheiro("25,50");
            EXPECT_EQ(UltimaVenda("STATUS_VENDA"), "F");
            EXPECT_EQ(ValorBalcao(QStringLiteral("select SITUACAO, COO from DAV_CABECALHO where ID = %1").arg(id)),
                      "E|" + UltimaVenda("COO"));
        } else {
            EXPECT_EQ(gEstadoTerminal, 0);
            EXPECT_EQ(ECF().Estado(), estLivre);
            EXPECT_EQ(UltimaVenda("STATUS_VENDA"), "C");
            EXPECT_EQ(UltimaVenda("CUPOM_CANCELADO"), "S");
        }
        ++id;
    }
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"), "1");
}

// The till still running when a manager frees its DAV at another till, which sells it:
// F7 does not hand the sale to the payment screen; and a DAV taken by another till while
// the payment screen was open is not charged when the payment is confirmed: the screen
// leaves without closing the coupon, and the sale is cancelled, nothing stored as paid.
TEST_P(DocumentoLiberado, CaixaEmVendaNaoCobraODAVLiberado)
{
    DAV(630);
    Carrega(630);
    Balcao("update DAV_CABECALHO set TERMINAL_RESERVA = '1/BE0001', SITUACAO = 'E', COO = 10 where ID = 630");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, QString("O DAV 630 (R$ 25,50) foi vendido no caixa 1 (ECF BE0001), cupom nº "
                                                 "10.\rA venda deste caixa (cupom nº %1) será cancelada: nada dela é "
                                                 "cobrado aqui.")
                                             .arg(gVendaCabecalho.COO));
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(UltimaVenda("STATUS_VENDA"), "C");

    DAV(631);
    Carrega(631);
    const int coo = gVendaCabecalho.COO;
    {
        TDialogosRoteiro dialogos;
        dialogos
            .Form(
                [this](QDialog& D) {
                    auto& p = dynamic_cast<TFEfetuaPagamento&>(D);
                    p.FormShow();
                    p.FormActivate();
                    // Taken by another till while the cashier types the payment.
                    Balcao("update DAV_CABECALHO set TERMINAL_RESERVA = '2/OUTRA' where ID = 631");
                    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("DINHEIRO"));
                    p.EditValorPago->setText("30,00");
                    p.EditValorPagoExit();
                    p.botaoSimClick();
                    return p.result();
                },
                "TFEfetuaPagamento")
            .Mensagem(Dialogs::mrOk, QString("O DAV 631 (R$ 25,50) está em venda no caixa 2 (ECF OUTRA).\rA venda deste "
                                             "caixa (cupom nº %1) será cancelada: nada dela é cobrado aqui.")
                                         .arg(coo));
        FCaixa->IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(ECF().Estado(), estLivre);
    EXPECT_EQ(UltimaVenda("STATUS_VENDA"), "C");
    EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO where ESTORNO = 'N'"), "0");
    EXPECT_EQ(ValorBalcao("select SITUACAO, TERMINAL_RESERVA from DAV_CABECALHO where ID = 631"), "P|2/OUTRA");
}

}  // namespace

PDV_TESTE_NOS_BANCOS(DocumentoLiberado);
