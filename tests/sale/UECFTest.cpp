#include "Ambiente.h"
#include "DialogosTeste.h"
#include "Exception.h"
#include "RelogioTeste.h"
#include "UECF.h"
#include "VendaTeste.h"
#include "VendaVO.h"

#include <functional>

namespace {

using namespace UECF;

class ComandosECF : public TesteVenda {};

TVendaDetalheVO ItemVendido()
{
    TVendaDetalheVO i;
    i.GTIN = "7891000100103";
    i.DescricaoPDV = "ITEM";
    i.ECFICMS = "18";
    i.Quantidade = 2;
    i.ValorUnitario = Currency::FromString("4.5");
    i.UnidadeProduto = "UN";
    return i;
}

// A refused command shows its message and aborts the caller; nothing retries.
TEST_P(ComandosECF, RecusaMostraAMensagemEAborta)
{
    struct Caso {
        const char* Mensagem;
        bool CupomAberto;
        std::function<void()> Comando;
    };
    const Caso casos[] = {
        {"Falha ao Registrar Item!", false, [] { EcfVendeItem(ItemVendido()); }},
        {"Falha no Cancelamento do Ítem!", true, [] { EcfCancelaItem(5); }},
        {"Falha ao Fechar o Cupom!", false, [] { EcfFechaCupom("OBRIGADO"); }},
        {"Falha ao Abrir o Cupom! Verifique a impressora e tente novamente!", true, [] { EcfAbreCupom("", "", ""); }},
        {"Falha ao Registrar o Suprimento de Caixa! Verifique a impressora e tente novamente!", true,
         [] { EcfSuprimento("TROCO", 10); }},
        {"Falha ao Registrar o Suprimento de Caixa! Verifique a impressora e tente novamente!", true,
         [] { EcfQuitacao("QUITACAO", 10); }},
        {"Falha ao Registrar a Sangria de Caixa! Verifique a impressora e tente novamente!", true,
         [] { EcfSangria("RETIRADA", 10); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        if (c.CupomAberto != (ECF().Estado() == estVenda))
            c.CupomAberto ? ECF().AbreCupom() : ECF().CancelaCupom();
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, c.Mensagem);
        EXPECT_THROW(c.Comando(), EAbort);
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icInformacao);
    }
    // Accepted: no message.
    EcfVendeItem(ItemVendido());
    EcfCancelaItem(1);
}

TEST_P(ComandosECF, EstadoValido)
{
    EXPECT_TRUE(EcfEstadoValido(1));
    ECF().ReducaoZ();
    ASSERT_EQ(EstadosECF[ECF().Estado()], "Bloqueada");
    struct Caso {
        int Modo;
        const char* Texto;
    };
    for (const Caso& c : {Caso{1, "Estado da Impressora: Bloqueada."},
                          Caso{2, "Não é possível iniciar o movimento pois o estado da impressora é: Bloqueada."},
                          Caso{3, ""}}) {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_FALSE(EcfEstadoValido(c.Modo));
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Texto, c.Texto);
        EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Erro do Sistema");
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icErro);
    }
}

TEST_P(ComandosECF, SuprimentoESangriaGuardamAHoraDoDocumento)
{
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 5)));
    EcfSuprimento("TROCO", 50);
    EXPECT_EQ(gHoraUltimoRelatorio, "10:00:03");
    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(11, 30, 0)));
    EcfSangria("RETIRADA", 20);
    EXPECT_EQ(gHoraUltimoRelatorio, "11:30:00");
}

TEST_P(ComandosECF, LeituraXRecusadaNaoAborta)
{
    ECF().AbreCupom();
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Falha ao Realizar a Leitura X! Verifique a impressora e tente novamente!")
        .Mensagem(Dialogs::mrOk,
                  "Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\r"
                  "Caso a Impressora esteja ligada, com Papel e Em Linha\r"
                  "Verifique se os cabos  estão  devidamente  conectados.");
    EXPECT_NO_THROW(EcfLeituraX());
}

TEST_P(ComandosECF, LeituraDaMemoriaFiscalSoNoPrimeiroZDoMes)
{
    // The virtual printer has no fiscal-memory reading: asking for it raises. The
    // printer's month is March 2024; a Z of February does not count.
    Executa("insert into R02 (ID, DATA_MOVIMENTO) values (100, ?)", {QDate(2024, 2, 29)});
    for (int reducoes : {0, 2, 1}) {
        SCOPED_TRACE(reducoes);
        Executa("delete from R02 where ID < 100");
        for (int i = 1; i <= reducoes; ++i)
            Executa("insert into R02 (ID, DATA_MOVIMENTO) values (?, ?)", {i, QDate(2024, 3, 29 + i)});
        if (reducoes == 1)
            EXPECT_THROW(EcfLeituraMemoriaFiscalMes(), Exception);
        else
            EXPECT_NO_THROW(EcfLeituraMemoriaFiscalMes());
    }
}

TEST_P(ComandosECF, BaixaEstoqueDasVendasFinalizadas)
{
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (1, 'F')");
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (2, 'A')");
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (3, 'F')");
    // Sale 4 was lowered and marked in the back office, and the till stopped before it
    // marked its item: it is not lowered again.
    Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA, SERIE_ECF, COO) values (4, 'F', 'BE0123', 1240)");
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO) "
            "values (6, 4, 12, 4, 'N')");
    ExecutaBalcao("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO) values "
                  "('1', 'BE0123', 'E', '1240', 1240)");
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO, TRANSFERIDO) "
            "values (1, 1, 10, 2.5, 'N', 'N')");
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO, TRANSFERIDO) "
            "values (2, 1, 11, 1, 'S', 'N')");
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO, TRANSFERIDO) "
            "values (3, 2, 12, 1, 'N', 'N')");
    // Product 13's component 31 has no stock row in the back office: its sale (3) stays
    // untransferred, and its other component (30) and its product keep their stock.
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO, TRANSFERIDO) "
            "values (4, 3, 13, 1, 'N', 'N')");
    // As the sale screen stores an item: no TRANSFERIDO at all.
    Executa("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, QUANTIDADE, CANCELADO) "
            "values (5, 1, 11, 3, 'N')");
    for (int produto : {10, 11, 12, 13, 30})
        ExecutaBalcao("insert into PRODUTO (ID, QTD_ESTOQUE) values (?, 100)", {produto});
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) values (1, 10, 30, 2)");
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) values (2, 13, 30, 1)");
    ExecutaBalcao("insert into FICHA_TECNICA (ID, ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) values (3, 13, 31, 1)");
    const QStringList inicial{"10|100", "11|100", "12|100", "13|100", "30|100"};
    const QString estoque = "select ID, QTD_ESTOQUE from PRODUTO order by ID";
    gConfiguracao.UsaIntegracao = 0;
    BaixaEstoqueVendas();
    EXPECT_EQ(Linhas(estoque, ConexaoBalcao), inicial);
    gConfiguracao.UsaIntegracao = 1;
    // The sale the back office refused is named to the manager, with its product, at
    // every pass until it is lowered.
    const QString naoBaixada = "O estoque destas vendas não foi baixado na retaguarda:\nVenda 3: produto 13\nCada "
                               "produto vendido precisa do seu registro na retaguarda (PRODUTO com o mesmo ID). A baixa "
                               "será tentada outra vez na próxima Redução Z.";
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, naoBaixada).Mensagem(Dialogs::mrOk, naoBaixada);
    BaixaEstoqueVendas();
    EXPECT_EQ(Linhas(estoque, ConexaoBalcao), QStringList({"10|97.5", "11|97", "12|100", "13|100", "30|95"}));
    EXPECT_EQ(Linhas("select ID, TRANSFERIDO from ECF_VENDA_DETALHE order by ID"),
              QStringList({"1|S", "2|N", "3|N", "4|N", "5|S", "6|S"}));
    // Each lowered sale marked once, by the till's number, printer serial and COO (sale 1,
    // without one, by its ID).
    EXPECT_EQ(Linhas("select TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO from INTEGRACAO_DOCUMENTO_PDV order by DOCUMENTO",
                     ConexaoBalcao),
              QStringList({"1|BE0123|E|1240", "1||E|ID 1"}));
    // A second pass finds nothing left: sale 3 is tried again and still refused.
    BaixaEstoqueVendas();
    EXPECT_EQ(Linhas(estoque, ConexaoBalcao), QStringList({"10|97.5", "11|97", "12|100", "13|100", "30|95"}));
    // The items' mark is the program's own write: they stay unaltered for the legal files.
    EXPECT_EQ(Linhas("select count(*) from ECF_VENDA_DETALHE where coalesce(HASH_INCREMENTO, 0) <> 0"), QStringList{"0"});

    // Once the back office has the stock row, the sale is lowered and nothing is said.
    ExecutaBalcao("insert into PRODUTO (ID, QTD_ESTOQUE) values (31, 100)");
    BaixaEstoqueVendas();
    EXPECT_EQ(Linhas(estoque, ConexaoBalcao),
              QStringList({"10|97.5", "11|97", "12|100", "13|99", "30|94", "31|99"}));
    EXPECT_EQ(dialogos.Mostrados().size(), 2);
}

TEST_P(ComandosECF, TabelasDoModoDeTeste)
{
    Executa("insert into ECF_VENDA_CABECALHO (ID, HASH_INCREMENTO) values (1, -1)");
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'X'");  // changed outside the program
    EXPECT_EQ(Valor("select HASH_INCREMENTO from ECF_VENDA_CABECALHO"), "1");
    EXPECT_TRUE(AtualizaHashIncrementoTabela("ECF_VENDA_CABECALHO"));
    EXPECT_EQ(Valor("select HASH_INCREMENTO from ECF_VENDA_CABECALHO"), "0");
    EXPECT_FALSE(AtualizaHashIncrementoTabela("ECF_VENDA_CABECALHO where 1=1; --"));
    EXPECT_FALSE(AtualizaHashIncrementoTabela("NAO_EXISTE"));
    EXPECT_FALSE(AtualizaUsuarioTabela("ECF_VENDA_CABECALHO"));  // no USUARIO column
    EXPECT_FALSE(AtualizaHashIncrementoBalcao("NAO_EXISTE"));
}

TEST_P(ComandosECF, GravaArquivoTextoSubstituiOConteudo)
{
    const QString arquivo = TesteAmbiente::PastaTemporaria() + "/urz.txt";
    GravaArquivoTexto(arquivo, "primeira");
    GravaArquivoTexto(arquivo, "Redução");
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray("Redu\xE7\xE3o\r\n"));
}

PDV_TESTE_NOS_BANCOS(ComandosECF);

// The configuration's model name either names a model the program runs or is refused
// with a message that names it.
TEST(ModeloDaImpressora, RecusaPeloNomeOQueOProgramaNaoRoda)
{
    struct Caso {
        const char* Nome;
        bool ComVirtual;
        const char* NaMensagem;  // null: accepted
    };
    const Caso casos[] = {
        {"ecfNaoFiscal", false, nullptr},
        {" ecfBematech ", false, nullptr},
        {"ecfEscECF", false, nullptr},
        {"ecfECFVirtual", true, nullptr},
        {"ecfECFVirtual", false, "\"ecfECFVirtual\""},
        {"ecfNenhum", false, "(ecfNenhum)"},
        {"", false, nullptr},  // no configuration read: nothing to refuse
        {"ecfBematek", false, "desconhecido: \"ecfBematek\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const QString recusa = ModeloRecusado(c.Nome, c.ComVirtual);
        if (!c.NaMensagem) {
            EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
            continue;
        }
        EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.NaMensagem))) << recusa.toStdString();
        EXPECT_TRUE(recusa.contains("ecfNaoFiscal")) << "the message names the usable emulator";
    }
}

}  // namespace
