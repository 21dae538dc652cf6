// The disk full (the process may not write past a small size: the database's pages fail)
// while a sale closes: the coupon closes on the printer, the sale cannot be stored. The
// error is shown, nothing is reported as done, and the sale is stored once the space is
// back.
#include "FalhasTeste.h"
#include "GerenciadorTEFFalso.h"
#include "LimiteGravacao.h"
#include "ParcelamentoTeste.h"
#include "UParcelamento.h"

#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QRegularExpression>

namespace {

class DiscoCheio : public TesteFalhas {
protected:
    void CartaoDoCupomQueAImpressoraNaoCancela(bool Vinculado);
};

const QString NaoGravou = QStringLiteral("O cupom foi fechado, mas não foi possível gravar a venda:");

// Small files (the printer's state) still fit; the database's pages do not.
constexpr rlim_t Espaco = 256 * 1024;

// The payment of the whole sale in cash (or Tipo), with the disk full from the moment it
// is typed.
std::function<int(QDialog&)> PagaComDiscoCheio(std::unique_ptr<TLimiteGravacao>& Limite,
                                               const QString& Tipo = QStringLiteral("DINHEIRO"))
{
    return [&Limite, Tipo](QDialog& f) {
        auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
        p.FormShow();
        p.FormActivate();
        Limite = std::make_unique<TLimiteGravacao>(Espaco);
        p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText(Tipo));
        p.EditValorPago->setText("100,00");
        p.EditValorPagoExit();
        p.botaoSimClick();
        return p.result();
    };
}

TEST_P(DiscoCheio, AVendaEsperaOEspacoEEGravadaUmaVez)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    int perguntas = 0;
    {
        TDialogosComAcao dialogos;
        // The first question finds the disk still full; before the second one the space
        // is back.
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto.startsWith(NaoGravou) && ++perguntas == 2)
                limite.reset();
        };
        dialogos.Form(PagaComDiscoCheio(limite), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrYes);
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
        limite.reset();
        EXPECT_EQ(perguntas, 2);
        for (const TDialogoMostrado& d : dialogos.Mostrados())
            if (d.Tipo == TDialogoMostrado::dlMensagem)
                EXPECT_TRUE(d.Texto.startsWith(NaoGravou)) << d.Texto.toStdString();
    }
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|100.00");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
}

TEST_P(DiscoCheio, DesistindoNadaEDadoPorConcluido)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    {
        TDialogosRoteiro dialogos;
        // No drawer banner: the sale is not reported as finished.
        dialogos.Form(PagaComDiscoCheio(limite), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrNo, QString());
        caixa.IniciaEncerramentoVenda();
        limite.reset();
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith(NaoGravou));
    }
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(caixa.labelMensagens->text(), "Terminal em Estado Somente Consulta");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|A|1234"}));
    EXPECT_EQ(Itens(), QStringList({QString::number(venda) + "|1|1|N"}));
    EXPECT_TRUE(Pagamentos().isEmpty());
}

// A card paid the coupon, the full disk kept the sale from being stored, and the till
// was started again with the printer refusing to cancel that coupon (no paper): the card
// is confirmed instead of undone, and the start stores the resumed sale with it, once
// (the cashier told, no drawer banner). With Vinculado the card's linked receipt followed
// the coupon (the printer on the next COO).
void DiscoCheio::CartaoDoCupomQueAImpressoraNaoCancela(bool Vinculado)
{
    DiscoCheio& T = *this;
    QString cartao = "CARTAO";
    T.ECF().ProgramaFormaPagamento(cartao, true);
    const QString indice = T.ECF().AchaFPGDescricao("CARTAO", true, true, true)->Indice();
    T.Executa("update ECF_TIPO_PAGAMENTO set TEF = 'S', TEF_TIPO_GP = '1', CODIGO = ? where ID = 3", {indice});
    TGerenciadorTEFFalso gerenciador("C:\\TEF_DIAL\\req\\intpos.001", "C:\\TEF_DIAL\\resp\\intpos.sts",
                                     "C:\\TEF_DIAL\\resp\\intpos.001");
    gerenciador.Responde("CRT", TGerenciadorTEFFalso::acAprova,
                         {"003-000 = 10000", "010-000 = REDECARD", "011-000 = 10", "012-000 = 111", "027-000 = FIN111",
                          "028-000 = 1", "029-001 = COMPROVANTE 111"});
    const QDir pastaTEF(PastaPrograma() + "TEF");
    TFCaixa& caixa = T.Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(PagaComDiscoCheio(limite, "CARTAO"), "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrNo, QString());
        caixa.IniciaEncerramentoVenda();
        limite.reset();
    }
    ASSERT_EQ(T.Vendas(), QStringList({QString::number(venda) + "|A|1234"}));
    ASSERT_FALSE(pastaTEF.entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());

    T.Impressora.UltimoDocumento = docCF;
    if (Vinculado) {
        T.ECF().AbreCupomVinculado("1234", indice, QString(), 100);
        T.ECF().FechaRelatorio();
        ASSERT_EQ(T.ECF().NumCupom(), "001235");
        T.Impressora.UltimoDocumento = docCCD;
    }
    T.Impressora.RecusaCancelarFechado = true;
    TFCaixa* retomado = nullptr;
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!")
            .Mensagem(Dialogs::mrOk, "Não foi possível cancelar o cupom fiscal: a venda permanece finalizada e o "
                                     "cartão foi confirmado, sem os comprovantes.")
            .Mensagem(Dialogs::mrOk, TFCaixa::MensagemCupomPagoNaRetomada(1234, "CARTAO R$ 100,00"));
        retomado = &T.Reinicia();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(retomado->CupomFechadoNaRetomada, 0);
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(T.Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(T.Linhas("select VALOR, ESTORNO, NSU, REDE, COO from ECF_TOTAL_TIPO_PGTO"),
              QStringList({"100|N|111|REDECARD|1234"}));
    EXPECT_EQ(gerenciador.Cabecalhos().filter(QRegularExpression("^(CRT|CNF|NCN|CNC)$")), QStringList({"CRT", "CNF"}));
    EXPECT_TRUE(pastaTEF.entryList({"ZIVo_*.tef"}, QDir::Files).isEmpty());
    EXPECT_EQ(T.ECF().NumCupom(), Vinculado ? "001235" : "001234");
    EXPECT_EQ(T.ECF().Estado(), estLivre);
}

TEST_P(DiscoCheio, CartaoDoCupomQueAImpressoraNaoCancelaEConfirmado)
{
    CartaoDoCupomQueAImpressoraNaoCancela(false);
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|100.00");
}

// The same with the card's linked receipt printed after the coupon.
TEST_P(DiscoCheio, CartaoComComprovanteAposOCupomEConfirmado) { CartaoDoCupomQueAImpressoraNaoCancela(true); }

// The instalment contract is printed once the payments are stored: the write that the
// full disk refused first, and that was tried again, prints it once.
TEST_P(DiscoCheio, ContratoDoCrediarioImpressoUmaVezAposGravar)
{
    Executa("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, "
            "GERA_PARCELAS) values (4, '01', 'CREDIARIO', 'N', 'N', 'N', '0', 'S')");
    QString relatorio = "DIVERSOS";
    ECF().ProgramaRelatoriosGerenciais(relatorio);
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    std::unique_ptr<TLimiteGravacao> limite;
    int perguntas = 0;
    {
        TDialogosComAcao dialogos;
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto.startsWith(NaoGravou) && ++perguntas == 1)
                limite.reset();
        };
        dialogos.Form(
            [](QDialog& f) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                Ativa(p);
                p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CREDIARIO"));
                p.EditValorPago->setText("100,00");
                p.EditValorPagoExit();
                p.botaoSimClick();
                return p.result();
            },
            "TFEfetuaPagamento");
        // The instalments are stored; the disk is full from then on.
        dialogos.Form(
            [&limite](QDialog& d) {
                const int resultado = ConfirmaParcelamento(d);
                limite = std::make_unique<TLimiteGravacao>(Espaco);
                return resultado;
            },
            "TFParcelamento");
        dialogos.Mensagem(Dialogs::mrYes);
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
        limite.reset();
        EXPECT_EQ(perguntas, 1);
    }
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(Valor("select count(*) from CONTAS_PAGAR_RECEBER"), "1");
    // The coupon, then one management report: the contract.
    EXPECT_EQ(ECF().NumCupom(), "001235");
    EXPECT_EQ(Valor("select count(*) from R06 where DENOMINACAO = 'RG'"), "1");
}

// The payments' note refused by the disk (its file a folder here): no payment goes to
// the printer, the operator is told why and asked to try again; with the note written,
// the printer takes each payment once.
TEST_P(DiscoCheio, AnotacaoDosPagamentosRecusadaNadaVaiAImpressora)
{
    TFCaixa& caixa = Venda();
    const int venda = gVendaCabecalho.Id;
    const QString nota = PastaPrograma() + "PagamentosNaImpressora.txt";
    QDir().mkpath(nota);
    QString pagoAntes;
    {
        TDialogosComAcao dialogos;
        dialogos.Acao = [&](const Dialogs::TMensagem& M) {
            if (M.Texto.startsWith("Erro na impressão")) {
                pagoAntes = NaImpressora();
                TesteAmbiente::Apaga(nota);
            }
        };
        dialogos.Form(
            [](QDialog& f) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(f);
                Ativa(p);
                Paga(p, "DINHEIRO", "100,00");
                return p.result();
            },
            "TFEfetuaPagamento");
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrYes, "Erro na impressão.\r\nDeseja tentar novamente ?");
        Gaveta(dialogos);
        caixa.IniciaEncerramentoVenda();
        QString texto;
        for (const TDialogoMostrado& d : dialogos.Mostrados())
            if (d.Tipo == TDialogoMostrado::dlMensagem && texto.isEmpty())
                texto = d.Texto;
        EXPECT_TRUE(texto.startsWith("Não foi possível gravar a anotação dos pagamentos (") &&
                    texto.endsWith(").\r\nVerifique o espaço em disco: os pagamentos não foram enviados à impressora."))
            << texto.toStdString();
    }
    EXPECT_EQ(pagoAntes, QString::number(estPagamento) + "|001234|7891000100103 x1");
    EXPECT_EQ(Vendas(), QStringList({QString::number(venda) + "|F|1234"}));
    EXPECT_EQ(Pagamentos(), QStringList({QString::number(venda) + "|100|N"}));
    EXPECT_EQ(NaImpressora(), QString::number(estLivre) + "|001234|7891000100103 x1|100.00");
}

INSTANTIATE_TEST_SUITE_P(Firebird, DiscoCheio, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
