// A till stopped dead in the closing of a sale, after the printer took (part of) the
// payment or after it closed the coupon, and started again: the sale comes back, the
// printer is not asked for what it already did, and the sale is stored once.
#include "FalhasTeste.h"
#include "GerenciadorTEFFalso.h"

#include <QDir>

namespace {

using Retomada = TesteFalhas;

// The printer's side of a closing that the till did not live to store: subtotal, the
// payments, and the closing of the coupon when Fecha is set.
void ImpressoraRecebe(TZIVoECF& Ecf, const QList<double>& Pagamentos, bool Fecha)
{
    Ecf.SubtotalizaCupom(0);
    const QString dinheiro = Ecf.AchaFPGDescricao("DINHEIRO", false, true, true)->Indice();
    for (double valor : Pagamentos)
        Ecf.EfetuaPagamento(dinheiro, valor);
    if (Fecha)
        Ecf.FechaCupom();
}

TEST_P(Retomada, PagamentoJaNaImpressoraNaoSeRepete)
{
    // The whole amount, or part of it, paid on the printer before the stop.
    struct TCaso {
        const char* Nome;
        QList<double> NaImpressora;
        QStringList Digitados;  // typed in the payment screen after the restart, in order
        QString Pagos;          // the coupon's payments at the end
        QStringList Gravados;   // the payments stored
    };
    const QList<TCaso> casos = {
        {"tudo pago", {100}, {"100,00"}, "100.00", {"100|N"}},
        {"parte paga", {40}, {"40,00", "60,00"}, "40.00|60.00", {"40|N", "60|N"}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        Venda();
        const int venda = gVendaCabecalho.Id;
        const QString coo = ECF().NumCupom();
        ImpressoraRecebe(ECF(), c.NaImpressora, false);

        TFCaixa* caixa = nullptr;
        {
            TDialogosRoteiro dialogos;  // no message: the coupon is the stored sale's
            caixa = &Reinicia();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gVendaCabecalho.Id, venda);
        Encerra(*caixa, c.Digitados);
        EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|" + c.Pagos);
        EXPECT_EQ(Linhas("select STATUS_VENDA, COO from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList({"F|" + QString::number(coo.toInt())}));
        QStringList gravados;
        for (const QString& g : c.Gravados)
            gravados << QString::number(venda) + "|" + g;
        EXPECT_EQ(Pagamentos(), gravados);
    }
}

// The coupon closed on the printer but the sale not stored, on a printer that does not
// keep the coupon's payments and with none noted: the restart does not print the sale
// again and tells the cashier to enter the printed payments with F7; an item typed
// before that is refused with the same words (nothing reaches the printer); F7 then
// stores the sale under that coupon, the cashier told it was paid and its change given
// (no banner with the change). A coupon the printer did not finish (cancelled) is still
// printed again.
TEST_P(Retomada, CupomJaFechadoNaoEImpressoDeNovo)
{
    Venda();
    const int venda = gVendaCabecalho.Id;
    const QString coo = ECF().NumCupom();
    const QString ccf = ECF().NumCCF();
    ImpressoraRecebe(ECF(), {100}, true);
    Impressora.UltimoDocumento = docCF;

    const QString aviso = TFCaixa::MensagemCupomFechadoSemPagamentos(coo.toInt());
    TFCaixa* caixa = nullptr;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, aviso);
        caixa = &Reinicia();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(gVendaCabecalho.Id, venda);
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(ECF().NumCCF(), ccf);
    EXPECT_EQ(caixa->labelTotalGeral->text().trimmed(), "100,00");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, aviso);
        Digita("7891000100110", true);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|100.00");
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(PagaEmDinheiro({"100,00"}), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrOk, TFCaixa::MensagemCupomPagoNaRetomada(coo.toInt(), "DINHEIRO R$ 100,00"));
        caixa->IniciaEncerramentoVenda();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(ECF().NumCupom(), coo);
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|" + QString::number(coo.toInt())}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
}

// The coupon closed on the printer with its payments (120,00 in cash on a sale of
// 100,00): the restart stores the sale paid from the printer, as it printed it, with
// nothing typed, no payment screen shown, no drawer banner with the change, and tells the
// cashier that it was paid and its change given. The payments come from the printer
// where the model keeps them, else from the rows the till noted before they went out,
// confirmed by the operator on the printed coupon. Not confirmed, the sale waits for F7,
// which takes only those same amounts (another amount is refused) and tells the cashier
// the same. The next item opens a new coupon.
TEST_P(Retomada, CupomJaFechadoEPagoGravadoNaRetomada)
{
    enum TOrigem { oImpressora, oConfirmados, oDigitados };
    for (const TOrigem origem : {oImpressora, oConfirmados, oDigitados}) {
        SCOPED_TRACE(int(origem));
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        Venda();
        const int venda = gVendaCabecalho.Id;
        const QString coo = ECF().NumCupom();
        Impressora.InformaPagamentos = origem == oImpressora;
        if (origem != oImpressora)
            TesteAmbiente::EscreveArquivo(PastaPrograma() + "PagamentosNaImpressora.txt",
                                          QString("%1 %2\n1 120\n").arg(venda).arg(coo.toInt()).toUtf8());
        ImpressoraRecebe(ECF(), {120}, true);
        Impressora.UltimoDocumento = docCF;
        const QString pergunta = "O cupom nº " + QString::number(coo.toInt()) +
                                 " foi fechado pela impressora antes de a venda ser gravada, com os pagamentos:\r\n"
                                 "DINHEIRO 120,00\r\n\r\nSão estes os pagamentos impressos no cupom?";
        TFCaixa* caixa = nullptr;
        {
            TDialogosRoteiro dialogos;
            if (origem != oImpressora)
                dialogos.Mensagem(origem == oConfirmados ? Dialogs::mrYes : Dialogs::mrNo, pergunta);
            dialogos.Mensagem(Dialogs::mrOk,
                              origem == oDigitados
                                  ? TFCaixa::MensagemCupomFechadoSemPagamentos(coo.toInt())
                                  : TFCaixa::MensagemCupomPagoNaRetomada(coo.toInt(), "DINHEIRO R$ 120,00; troco R$ 20,00"));
            caixa = &Reinicia();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        if (origem == oDigitados) {
            ASSERT_EQ(caixa->CupomFechadoNaRetomada, venda);
            TDialogosRoteiro dialogos;
            dialogos.Form(
                [&](QDialog& f) {
                    auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                    Ativa(p);
                    Paga(p, "DINHEIRO", "100,00");
                    EXPECT_FALSE(p.Fechada());
                    Paga(p, "DINHEIRO", "120,00");
                    return p.result();
                },
                "TFEfetuaPagamento")
                .Mensagem(Dialogs::mrNo, pergunta)
                .Mensagem(Dialogs::mrOk, "O cupom já foi fechado pela impressora: informe os pagamentos impressos nele "
                                         "(DINHEIRO 120,00).")
                .Mensagem(Dialogs::mrOk,
                          TFCaixa::MensagemCupomPagoNaRetomada(coo.toInt(), "DINHEIRO R$ 120,00; troco R$ 20,00"));
            caixa->IniciaEncerramentoVenda();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        EXPECT_EQ(caixa->CupomFechadoNaRetomada, 0);
        EXPECT_EQ(ECF().NumCupom(), coo);
        EXPECT_EQ(Linhas("select STATUS_VENDA, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO where ID = " +
                         QString::number(venda)),
                  QStringList({"F|120|20"}));
        EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|120|N"}));
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "PagamentosNaImpressora.txt"));
        // The next customer's item: a coupon of its own.
        Digita("7891000100110", true);
        EXPECT_EQ(ECF().NumCupom().toInt(), coo.toInt() + 1);
        EXPECT_EQ(NaImpressora(), QString::number(estVenda) + "|" + ECF().NumCupom() + "|7891000100110 x1");
        ECF().CancelaCupom();
        Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where STATUS_VENDA = 'A'");
        gEstadoTerminal = 0;
        Impressora.UltimoDocumento = docNenhum;
        Impressora.InformaPagamentos = false;
    }
}

TEST_P(Retomada, CupomCanceladoOuDesconhecidoEImpressoDeNovo)
{
    // The printer reports the cancellation as its last document, or cannot tell.
    for (TZIVoECFTipoDocumento ultimo : {docCFCancelamento, docNenhum}) {
        SCOPED_TRACE(int(ultimo));
        Venda();
        const int venda = gVendaCabecalho.Id;
        const int coo = ECF().NumCupom().toInt();
        ECF().CancelaCupom();
        Impressora.UltimoDocumento = ultimo;
        {
            TDialogosRoteiro dialogos;
            Reinicia();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gVendaCabecalho.Id, venda);
        EXPECT_EQ(ECF().NumCupom().toInt(), coo + 1);
        EXPECT_EQ(NaImpressora().section('|', 0, 0), QString::number(estVenda));
        EXPECT_EQ(Linhas("select COO from ECF_VENDA_CABECALHO where ID = " + QString::number(venda)),
                  QStringList({QString::number(coo + 1)}));
        // The new coupon cancelled and the sale closed, for the next round.
        ECF().CancelaCupom();
        Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C'");
        Impressora.UltimoDocumento = docNenhum;
    }
}

// The printer took an item that the till did not live to store: the restart cancels it on
// the coupon, and the sale is paid at its stored total.
TEST_P(Retomada, ItemSoNaImpressoraECanceladoNaRetomada)
{
    Venda();
    const int venda = gVendaCabecalho.Id;
    const QString coo = ECF().NumCupom();
    ECF().VendeItem("7891000100110", "FEIJAO", "18", 1, 10);
    TFCaixa* caixa = nullptr;
    {
        TDialogosRoteiro dialogos;
        caixa = &Reinicia();
    }
    ASSERT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(NaImpressora(), QString::number(estVenda) + "|" + coo + "|7891000100103 x1|7891000100110 x0");
    EXPECT_EQ(gNumeroItem, 2);
    Encerra(*caixa, {"100,00"});
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|" + coo + "|7891000100103 x1|7891000100110 x0|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|" + QString::number(coo.toInt())}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
}

// Stopped in the middle of a card payment: the manager approved the card (its backup is
// in the program's TEF folder) but the till never confirmed it, while the coupon stood
// subtotalled with the cash, and maybe the card's own payment, on the printer. The
// restart undoes the card with the manager (NCN) and tells the operator, without
// cancelling the coupon; the resumed coupon is paid with the card approved again, and
// no payment reaches the printer or the database twice.
TEST_P(Retomada, CartaoPendenteDesfeitoNaPartidaECupomPagoDeNovo)
{
    QString cartao = "CARTAO";
    ECF().ProgramaFormaPagamento(cartao, true);
    const QString indice = ECF().AchaFPGDescricao("CARTAO", true, true, true)->Indice();
    const QString dinheiro = ECF().AchaFPGDescricao("DINHEIRO", false, true, true)->Indice();
    Executa("update ECF_TIPO_PAGAMENTO set TEF = 'S', TEF_TIPO_GP = '1', CODIGO = ? where ID = 3", {indice});
    Executa("update ECF_CONFIGURACAO set QTDE_MAXIMA_CARTOES = 2");
    QStringList naImpressora;
    ECF().OnDepoisEfetuaPagamento = [&](const QString& Codigo, double Valor, const QByteArray&, bool) {
        naImpressora << (Codigo == indice ? "cartão " : "dinheiro ") + QString::number(Valor, 'f', 2);
    };
    const auto aprova = [](TGerenciadorTEFFalso& G, const QString& NSU) {
        G.Responde("CRT", TGerenciadorTEFFalso::acAprova,
                   {"003-000 = 2000", "010-000 = REDECARD", "011-000 = 10", "012-000 = " + NSU,
                    "027-000 = FIN" + NSU, "028-000 = 1", "029-001 = COMPROVANTE " + NSU});
    };
    const QDir backups(PastaPrograma() + "TEF");
    for (const bool cartaoNaImpressora : {false, true}) {
        SCOPED_TRACE(cartaoNaImpressora ? "o pagamento do cartão no cupom" : "só o dinheiro no cupom");
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        naImpressora.clear();
        TGerenciadorTEFFalso gerenciador("C:\\TEF_DIAL\\req\\intpos.001", "C:\\TEF_DIAL\\resp\\intpos.sts",
                                         "C:\\TEF_DIAL\\resp\\intpos.001");
        Venda();
        const int venda = gVendaCabecalho.Id;
        const QString coo = ECF().NumCupom();
        {
            TFEfetuaPagamento tela(FCaixa);
            tela.ZIVoTEFD->Inicializar(gpTefDial);
            aprova(gerenciador, "777");
            ASSERT_TRUE(tela.ZIVoTEFD->CRT(20, indice, coo, 0));
        }
        ASSERT_EQ(backups.entryList({"ZIVo_*.tef"}, QDir::Files).size(), 1);
        ECF().SubtotalizaCupom(0);
        ECF().EfetuaPagamento(dinheiro, 80);
        if (cartaoNaImpressora)
            ECF().EfetuaPagamento(indice, 20);

        TFCaixa* caixa = nullptr;
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, "Última Transação TEF foi cancelada\r\n\r\nRede: REDECARD\r\nNSU: "
                                             "777\r\nValor: 20,00");
            caixa = &Reinicia();
        }
        ASSERT_EQ(gEstadoTerminal, 1);
        EXPECT_EQ(gVendaCabecalho.Id, venda);
        EXPECT_EQ(ECF().NumCupom(), coo);
        EXPECT_EQ(ECF().Estado(), estPagamento);
        EXPECT_TRUE(backups.entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());

        aprova(gerenciador, "778");
        {
            TDialogosRoteiro dialogos;
            dialogos.Form(
                [&](QDialog& f) {
                    auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                    Ativa(p);
                    Paga(p, "DINHEIRO", "80,00");
                    Paga(p, "CARTAO", "20,00");
                    return p.result();
                },
                "TFEfetuaPagamento");
            Gaveta(dialogos);
            caixa->IniciaEncerramentoVenda();
        }
        EXPECT_EQ(naImpressora, (QStringList{"dinheiro 80.00", "cartão 20.00"}));
        EXPECT_EQ(ECF().Estado(), estLivre);
        EXPECT_EQ(Vendas().last(), QString::number(venda) + "|F|" + QString::number(coo.toInt()));
        QStringList pagos = Linhas("select VALOR, ESTORNO, coalesce(NSU, '') from ECF_TOTAL_TIPO_PGTO order by VALOR");
        EXPECT_EQ(pagos, (QStringList{"20|N|778", "80|N|"}));
        const QStringList pedidos = gerenciador.Cabecalhos();
        EXPECT_EQ(pedidos.count("NCN"), 1) << pedidos.join(' ').toStdString();
        EXPECT_EQ(pedidos.count("CNF"), 1) << pedidos.join(' ').toStdString();
        EXPECT_EQ(pedidos.count("CNC"), 0) << pedidos.join(' ').toStdString();
        EXPECT_TRUE(backups.entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Firebird, Retomada, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
