// The fiscal printer's cable pulled in the middle of a sale: while an item is sold and
// while the payments are registered, the command either never reaching the printer or
// carried out with its reply lost. The sale must stay resumable and, with the cable
// back, end with printer and database in agreement and nothing stored twice.
#include "FalhasTeste.h"

#include "Caminhos.h"
#include "Exception.h"
#include "OperacaoPendente.h"
#include "UECF.h"
#include "UExcluiProdutoVenda.h"

#include <QFile>
#include <QTableWidget>

namespace {

class Dispositivo : public TesteFalhas {
protected:
    // The sale's cash lines typed in this order, the cable cut once the printer took the
    // first payment, no retry: the till goes query-only with the sale open.
    void PagamentoCortado(TFCaixa& Caixa, const QStringList& Valores);
};

const QString Retentar = QStringLiteral("Erro na impressão.\r\nDeseja tentar novamente ?");

void Dispositivo::PagamentoCortado(TFCaixa& Caixa, const QStringList& Valores)
{
    Impressora.CortaApos = "EfetuaPagamento";
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [&](QDialog& f) {
            auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
            Ativa(p);
            for (const QString& v : Valores)
                Paga(p, "DINHEIRO", v);
            return p.result();
        },
        "TFEfetuaPagamento");
    dialogos.Mensagem(Dialogs::mrNo, Retentar);
    dialogos.Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!");
    dialogos.Mensagem(Dialogs::mrOk, "Problemas no ECF. Aplicação funcionará apenas para consulta.");
    Caixa.IniciaEncerramentoVenda();
}

TEST_P(Dispositivo, ItemSemRespostaNaoFicaNaImpressoraSemFicarNaVenda)
{
    for (const char* corte : {"antes", "apos"}) {
        SCOPED_TRACE(corte);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        TFCaixa& caixa = Venda();
        const int venda = gVendaCabecalho.Id;
        (QLatin1String(corte) == QLatin1String("antes") ? Impressora.CortaAntes : Impressora.CortaApos) = "VendeItem";
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Falha ao Registrar Item!");
            Digita("7891000100110", true);
        }
        EXPECT_EQ(gListaVendaDetalhe.size(), 1);
        // The cable back: the operator types the item again and pays.
        Impressora.Desligada = false;
        caixa.editCodigo->clear();
        Digita("7891000100110", true);
        Encerra(caixa, {"110,00"});
        // The printer holds the item once, or twice with the first one cancelled, as the
        // sale does; the coupon is paid and closed.
        const QString itens = QLatin1String(corte) == QLatin1String("antes")
                                  ? "7891000100103 x1|7891000100110 x1"
                                  : "7891000100103 x1|7891000100110 x0|7891000100110 x1";
        EXPECT_EQ(NaImpressora().section('|', 0, 0), QString::number(estLivre));
        EXPECT_EQ(NaImpressora().section('|', 2, -2), itens);
        EXPECT_EQ(NaImpressora().section('|', -1), "110.00");
        const QString v = QString::number(venda);
        EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_FINAL from ECF_VENDA_CABECALHO where ID = " + v),
                  QStringList({"F|110"}));
        EXPECT_EQ(Linhas("select ID_ECF_PRODUTO from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = " + v +
                         " and CANCELADO <> 'S' order by ID"),
                  QStringList({"1", "2"}));
        EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|110|N"}));
    }
}

TEST_P(Dispositivo, PagamentoInterrompidoTerminaComOCaboDeVolta)
{
    for (const char* corte : {"antes", "apos"}) {
        SCOPED_TRACE(corte);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        TFCaixa& caixa = Venda();
        const int venda = gVendaCabecalho.Id;
        // The second payment on the printer (in the order typed: 60, then 40).
        (QLatin1String(corte) == QLatin1String("antes") ? Impressora.CortaAntes : Impressora.CortaApos) =
            "EfetuaPagamento";
        Impressora.Vez = 2;
        TDialogosComAcao dialogos;
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto == Retentar)
                Impressora.Desligada = false;
        };
        dialogos.Form(
            [&](QDialog& f) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                Ativa(p);
                Paga(p, "DINHEIRO", "60,00");
                Paga(p, "DINHEIRO", "40,00");
                return p.result();
            },
            "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrYes, Retentar);
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();

        // Each payment once on the printer and in the database.
        EXPECT_EQ(NaImpressora().section('|', 0, 0), QString::number(estLivre));
        EXPECT_EQ(NaImpressora().section('|', 3), "60.00|40.00");
        EXPECT_EQ(Linhas("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList({"F"}));
        EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|60|N", QString::number(venda) + "|40|N"}));
    }
}

TEST_P(Dispositivo, PagamentoInterrompidoSemRetentarDeixaAVendaParaRetomar)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    PagamentoCortado(caixa, {"100,00"});
    // Nothing done: the sale open, no payment stored, the coupon open on the printer.
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|A|1234"}));
    EXPECT_TRUE(Pagamentos().isEmpty());

    // The cable back and the program started again: the sale comes back; its payment
    // screen finds the line the printer took and finishes the sale without a new one.
    Impressora.Desligada = false;
    TFCaixa& outro = Reinicia();
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.Id, venda);
    Encerra(outro, {});
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
}

// Stopped between two payments of the coupon: the printer took the first line (the
// lines go out in the order typed) and lost the cable. After the restart the payment screen
// gives that line back as paid, shows what remains, the operator pays only that (with
// change), the printer takes only the new line and the sale stores each line once.
TEST_P(Dispositivo, PagamentoEmParteNaImpressoraVoltaNaTela)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    PagamentoCortado(caixa, {"40,00", "60,00"});
    ASSERT_EQ(NaImpressora(), QString::number(estPagamento) + "|001234|7891000100103 x1|40.00");
    EXPECT_TRUE(Pagamentos().isEmpty());

    Impressora.Desligada = false;
    TFCaixa& outro = Reinicia();
    ASSERT_EQ(gEstadoTerminal, 1);
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [&](QDialog& f) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                Ativa(p);
                EXPECT_EQ(p.CDSValores->rowCount(), 1);
                EXPECT_EQ(p.TotalRecebido, Currency::FromInt(40));
                EXPECT_EQ(p.SaldoRestante, Currency::FromInt(60));
                Paga(p, "DINHEIRO", "70,00");
                EXPECT_EQ(p.TotalTroco, Currency::FromInt(10));
                return p.result();
            },
            "TFEfetuaPagamento");
        Gaveta(dialogos);
        outro.IniciaEncerramentoVenda();
    }
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|40.00|70.00|10.00TROCO");
    EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where ID = " +
                     QString::number(venda)),
              QStringList({"F|110|10"}));
    QStringList pagos = Pagamentos();
    pagos.sort();
    EXPECT_EQ(pagos, QStringList({QString::number(venda) + "|40|N", QString::number(venda) + "|70|N"}));
}

// An item or the last coupon cancelled by the printer whose reply is lost: the database
// follows the printer when it answers again (at once, at the operator's retry or at the
// next start) and the command is never sent twice.
TEST_P(Dispositivo, CancelamentoSemRespostaNaoSeRepete)
{
    const QString feijao = QStringLiteral("7891000100110");
    const QString nota = CaminhoLocal(QStringLiteral("OperacaoPendente.ini"));
    Venda();
    gDesabilitaLoginGS = "SIM";
    const QString v = QString::number(gVendaCabecalho.Id);
    const auto escolhe = [](const QString& Numero) {
        return [Numero](QDialog& d) {
            auto& e = dynamic_cast<TFExcluiProdutoVenda&>(d);
            e.EditLocaliza->setText(Numero);
            e.Localiza();
            return e.GridPrincipal->rowCount() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    };
    // Another item sold, then cancelled with the reply lost and the cable left off.
    const auto vendeECancelaSemResposta = [&](const QString& Numero) {
        FCaixa->editCodigo->clear();
        Digita(feijao, true);
        Impressora.CortaApos = "CancelaItemVendido";
        TDialogosRoteiro dialogos;
        dialogos.Form(escolhe(Numero), "TFExcluiProdutoVenda").Mensagem(Dialogs::mrOk, "Falha no Cancelamento do Ítem!");
        EXPECT_THROW(FCaixa->CancelaItem(), EAbort);
    };
    // Item 2: the cable back while the failure is shown.
    Digita(feijao, true);
    Impressora.CortaApos = "CancelaItemVendido";
    {
        TDialogosComAcao dialogos;
        dialogos.Acao = [&](const Dialogs::TMensagem&) { Impressora.Desligada = false; };
        dialogos.Form(escolhe("2"), "TFExcluiProdutoVenda").Mensagem(Dialogs::mrOk, "Falha no Cancelamento do Ítem!");
        FCaixa->CancelaItem();
    }
    EXPECT_FALSE(QFile::exists(nota));
    // Item 3: the cable back only after the failure; the operator asks again.
    vendeECancelaSemResposta("3");
    EXPECT_EQ(Valor("select CANCELADO from ECF_VENDA_DETALHE where ITEM = 3"), "N");
    Impressora.Desligada = false;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(escolhe("3"), "TFExcluiProdutoVenda");
        FCaixa->CancelaItem();
    }
    // Item 4: the program stopped with the reply lost and started again.
    vendeECancelaSemResposta("4");
    Impressora.Desligada = false;
    TFCaixa& outro = Reinicia();
    ASSERT_EQ(gEstadoTerminal, 1);
    gDesabilitaLoginGS = "SIM";
    // The resumed screen numbers the items as the printer does: the next one is 5.
    outro.editCodigo->clear();
    Digita(feijao, true);
    EXPECT_EQ(gListaVendaDetalhe.size(), 5);
    EXPECT_EQ(gListaVendaDetalhe.last().Item, 5);
    Encerra(outro, {"110,00"});
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|" + feijao + " x0|" + feijao +
                                  " x0|" + feijao + " x0|" + feijao + " x1|110.00");
    EXPECT_EQ(Itens(), QStringList({v + "|1|1|N", v + "|2|2|S", v + "|3|2|S", v + "|4|2|S", v + "|5|2|N"}));
    EXPECT_FALSE(QFile::exists(nota));

    // The finished coupon cancelled as the previous one, its reply lost.
    Impressora.CortaApos = "CancelaCupom";
    {
        TDialogosComAcao dialogos;
        dialogos.Acao = [&](const Dialogs::TMensagem&) { Impressora.Desligada = false; };
        dialogos.Mensagem(Dialogs::mrYes, "Deseja cancelar o cupom anterior?")
            .Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!")
            .Mensagem(Dialogs::mrOk, "Cupom cancelado com sucesso.");
        outro.CancelaCupom();
    }
    EXPECT_EQ(Vendas(), QStringList({v + "|C|1234"}));
    EXPECT_EQ(ECF().NumCFC().toInt(), 1);
    EXPECT_FALSE(QFile::exists(nota));
}

// The finish of a sale raising (here the card component, at its first step) with the
// coupon closed and paid on the printer, which does not answer the first read of the
// finish's own check and is free at the second. Nothing is taken as cancelled: the close
// noted before the command tells the coupon closed, and the sale is stored paid; a
// printer that cannot tell (no note, no last document) has the operator asked, whose
// word stores it paid or cancels it.
TEST_P(Dispositivo, CupomLivreAposEstadoSemRespostaNaoETidoPorCancelado)
{
    struct {
        const char* Caso;
        bool Anotado;
        Dialogs::TResposta Resposta;  // mrNone: not asked
        const char* Situacao;
    } casos[] = {
        {"a impressora diz", true, Dialogs::mrNone, "F"},
        {"o operador diz fechado", false, Dialogs::mrYes, "F"},
        {"o operador diz cancelado", false, Dialogs::mrNo, "C"},
    };
    const QString falha = QStringLiteral("teclado travado");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        TFCaixa& caixa = Venda();
        const int venda = gVendaCabecalho.Id;
        const QString coo = ECF().NumCupom();
        ECF().SubtotalizaCupom(0);
        ECF().EfetuaPagamento(ECF().AchaFPGDescricao("DINHEIRO", false, true, true)->Indice(), 100);
        UECF::EcfFechaCupom(QString());
        if (!c.Anotado)
            OperacaoPendente::Esquece();
        TDialogosComAcao dialogos;
        // The failure shown: the printer then misses one read.
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto == falha)
                Impressora.EstadosSemResposta = 1;
        };
        dialogos.Form(
            [&](QDialog& f) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                Ativa(p);
                p.ZIVoTEFD->OnBloqueiaMouseTeclado = [&](bool, bool&) { throw Exception(falha); };
                Paga(p, "DINHEIRO", "100,00");
                return p.result();
            },
            "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrOk, falha);
        if (c.Resposta != Dialogs::mrNone)
            dialogos.Mensagem(c.Resposta, "A impressora fiscal não informou se o cupom nº " + QString::number(coo.toInt()) +
                                              " foi fechado ou cancelado.\r\rConfira o cupom impresso: ele foi fechado "
                                              "com os pagamentos (e não cancelado)?");
        if (c.Resposta == Dialogs::mrNo)
            dialogos.Mensagem(Dialogs::mrOk, "Problemas no ECF. Cupom Fiscal Cancelado.");
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
        EXPECT_EQ(Impressora.EstadosSemResposta, 0);
        EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|100.00");
        EXPECT_EQ(Linhas("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList{QString::fromLatin1(c.Situacao)});
        EXPECT_EQ(Pagamentos(), QStringList{QString::number(venda) + (*c.Situacao == 'F' ? "|100|N" : "|100|S")});
    }
}

INSTANTIATE_TEST_SUITE_P(Firebird, Dispositivo, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
