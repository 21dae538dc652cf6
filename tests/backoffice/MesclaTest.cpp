// Merging pending pre-sales and DAVs on their screens.
#include "LoteTeste.h"

#include "MesclaEmCurso.h"

#include "Ambiente.h"
#include "ComandaController.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "DialogosTeste.h"
#include "DiarioImpressora.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"
#include "UMesclaDAV.h"
#include "UMesclaPreVenda.h"
#include "ZIVoECFTipos.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

namespace {

class Mescla : public TesteLote {
protected:
    void SetUp() override
    {
        TesteLote::SetUp();
        if (HasFatalFailure())
            return;
        // The till's printer is the one connected: the start holds it against its row.
        Executa("update ECF_IMPRESSORA set SERIE = 'ZV0000000000001'");
        Inicia();
        ASSERT_EQ(gMovimento.Id, Movimento);
    }
    void TearDown() override
    {
        gVendaCabecalho = TVendaCabecalhoVO();
        TesteLote::TearDown();
    }
    void DAV(int Id, const QString& Nome, const QString& Valor)
    {
        InsereBalcao("DAV_CABECALHO",
                     {"ID", "ID_PESSOA", "NUMERO_DAV", "NDV", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO",
                      "HORA_EMISSAO", "SITUACAO", "SUBTOTAL", "VALOR"},
                     {Id, 5, QString::number(Id).rightJustified(10, '0'), QString::number(Id).rightJustified(10, '0'),
                      Nome, "12345678909", QDate(2024, 3, 14), "09:00:00", "P", Valor, Valor});
    }
    void ItemDAV(int Id, int Dav, int Produto, const QString& Qtde, const QString& Unitario, const QString& Total,
                 const char* Cancelado)
    {
        InsereBalcao("DAV_DETALHE",
                     {"ID_DAV_CABECALHO", "NUMERO_DAV", "DATA_EMISSAO", "ID_PRODUTO", "ITEM", "QUANTIDADE",
                      "VALOR_UNITARIO", "VALOR_TOTAL", "CANCELADO", "MESCLA_PRODUTO", "GTIN_PRODUTO", "NOME_PRODUTO",
                      "UNIDADE_PRODUTO", "TOTALIZADOR_PARCIAL"},
                     {Dav, QString::number(Dav).rightJustified(10, '0'), QDate(2024, 3, 14), Produto, Id, Qtde,
                      Unitario, Total, Cancelado, "N", Produto == 10 ? "789100" : "789111", "ITEM", "UN", "T1800"});
    }
    void PreVenda(int Id, const QString& SubTotal, const QString& Desconto, const QString& Acrescimo)
    {
        InsereBalcao("PRE_VENDA_CABECALHO",
                     {"ID", "DATA_PV", "HORA_PV", "SITUACAO", "VALOR", "SUBTOTAL", "DESCONTO", "ACRESCIMO"},
                     {Id, QDate(2024, 3, 15), "09:00:00", "P", SubTotal, SubTotal, Desconto, Acrescimo});
        InsereBalcao("PRE_VENDA_DETALHE",
                     {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                      "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                     {Id, 10, 7, "2", "5", "10", "N", "789100", "REFRIGERANTE", "UN", "18"});
    }
    static void Linha(TMesclaTela& Tela, int Linha) { Tela.GradeMestre->setCurrentIndex(Tela.CDSMestre->index(Linha, 0)); }
    // A merged pre-sale's item as its merge notes it: two of Produto at 5,00.
    static TPreVendaDetalheVO ItemNotado(int PreVenda, int Produto)
    {
        TPreVendaDetalheVO d;
        d.IdPreVenda = PreVenda;
        d.IdProduto = Produto;
        d.Quantidade = 2;
        d.ValorUnitario = 5;
        d.ValorTotal = 10;
        d.Cancelado = "N";
        d.GtinProduto = "789100";
        d.NomeProduto = "REFRIGERANTE";
        d.ECFICMS = "18";
        return d;
    }
};

// Marking a DAV marks its items on the screen (the back office's rows stay as they
// are: another till's screen never sees this one's marks), unmarking clears them; the
// recipient is checked; the merged DAV takes the next number, the items renumbered, the
// truncated value of the live items, and the sale screen loads it by its row; the old
// DAVs are "M" with digests over their rows, their items MESCLA_PRODUTO "S".
TEST_P(Mescla, DAVsMescladosNumNovo)
{
    DAV(98, "ANA", "12.5");
    DAV(99, "BIA", "10.009");
    ItemDAV(1, 98, 10, "1", "5.005", "5.005", "N");
    ItemDAV(2, 98, 11, "1", "7.5", "7.5", "S");
    ItemDAV(3, 99, 10, "2", "5.0045", "10.009", "N");
    TFMesclaDAV tela;
    ASSERT_EQ(tela.CDSMestre->rowCount(), 2);
    EXPECT_EQ(tela.editNome->text(), "ANA");
    const QStringList intactos{"N|<null>", "N|<null>", "N|<null>"};
    const QString marcas = "SELECT MESCLA_PRODUTO, HASH_INCREMENTO FROM DAV_DETALHE ORDER BY ID";
    tela.Marca();
    EXPECT_EQ(tela.CDSDetalhe->item(1, 0)->text(), "X");
    EXPECT_EQ(tela.CDSDetalhe->item(1, 5)->text(), "S");
    EXPECT_EQ(LinhasBalcao(marcas), intactos);
    tela.Marca();
    EXPECT_EQ(tela.CDSDetalhe->item(1, 5)->text(), "N");
    EXPECT_EQ(LinhasBalcao(marcas), intactos);
    tela.Marca();
    Linha(tela, 1);
    EXPECT_EQ(tela.editNome->text(), "BIA");
    tela.Marca();
    EXPECT_EQ(tela.CDSDetalhe->item(0, 0)->text(), "X");
    tela.grab().save(TesteAmbiente::PastaArtefatos() + "/mescladav.png");

    {
        TDialogosRoteiro dialogos;
        tela.editNome->setText("   ");
        dialogos.Mensagem(Dialogs::mrYes, "Tem certeza que deseja mesclar os DAV selecionados?")
            .Mensagem(Dialogs::mrOk, "Preencha o Nome do Destinatário!");
        tela.Confirma();
        tela.editNome->setText("MARIA");
        tela.editCpfCnpj->setText("12345678900");
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, "Documento Inválido! Favor Corrigir");
        tela.Confirma();
        EXPECT_EQ(dialogos.Mostrados()[1].Titulo, "Informação do Sistema");
        EXPECT_EQ(LinhasBalcao("SELECT SITUACAO FROM DAV_CABECALHO ORDER BY ID"), (QStringList{"P", "P"}));
        EXPECT_EQ(LinhasBalcao(marcas), intactos);
        tela.editCpfCnpj->setText("12345678909");
        dialogos.Mensagem(Dialogs::mrYes);
        tela.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT MESCLA_PRODUTO FROM DAV_DETALHE WHERE ID <= 3 ORDER BY ID"),
              (QStringList{"S", "S", "S"}));

    const QString numEcf = ECF().NumECF();
    EXPECT_EQ(LinhasBalcao("SELECT NUMERO_DAV, NDV, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, VALOR, SUBTOTAL, SITUACAO, "
                           "ID_PESSOA, TIT_DAV, NUM_ECF FROM DAV_CABECALHO WHERE SITUACAO = 'P'"),
              QStringList{"0000000100|0000000100|MARIA|12345678909|15|15|P|4|Orcamento|" + numEcf});
    EXPECT_EQ(LinhasBalcao("SELECT D.ITEM, D.ID_PRODUTO, D.CANCELADO, D.NUMERO_DAV, D.HASH_INCREMENTO FROM DAV_DETALHE D "
                           "JOIN DAV_CABECALHO C ON C.ID = D.ID_DAV_CABECALHO WHERE C.NUMERO_DAV = '0000000100' "
                           "ORDER BY D.ITEM"),
              (QStringList{"1|10|N|0000000100|0", "2|11|S|0000000100|0", "3|10|N|0000000100|0"}));
    // The old headers: "M", with their digests over the rows as stored.
    EXPECT_EQ(LinhasBalcao("SELECT SITUACAO, HASH_TRIPA, HASH FROM DAV_CABECALHO WHERE ID = 98"),
              QStringList{"M|" +
                          Md5Externo("98" "5" "0" "0" "ANA" "12345678909" "14/03/2024" "09:00:00" "M" "0,00" "0,00" "0,00"
                                     "0,00" "12,50" "12,50" "0000000098" + numEcf + "0") +
                          "|" + Md5Externo("0" "0000000098" + numEcf + "ANA" "12345678909" "14/03/2024" "12,50")});
    // A new item's digest over the values written: number, today, ITEM.
    const QString id = LinhasBalcao("SELECT ID FROM DAV_DETALHE WHERE NUMERO_DAV = '0000000100' AND ITEM = 1").value(0);
    const QString idCab = LinhasBalcao("SELECT ID FROM DAV_CABECALHO WHERE NUMERO_DAV = '0000000100'").value(0);
    EXPECT_EQ(LinhasBalcao("SELECT HASH_TRIPA FROM DAV_DETALHE WHERE ID = " + id).value(0),
              Md5Externo(id + idCab + "10" "0000000100" "15/03/2024" "1" "1,00" "5,00" "5,00" "N" "789100" "ITEM"
                         "T1800" "UN" "0"));
    // The sale carries the new DAV's row (the number is the back office's 100, the row
    // whatever the database gave it).
    EXPECT_EQ(gVendaCabecalho.IdDAV, idCab.toInt());
    EXPECT_EQ(LinhasBalcao("SELECT TERMINAL_RESERVA FROM DAV_CABECALHO WHERE ID = " + idCab),
              QStringList{ReservaDocumento::Terminal()});
    EXPECT_EQ(gEstadoTerminal, 1);
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Venda em andamento.");
}

// Two tills' screens at once: what one marks and unmarks is its own, and the other's
// merge takes exactly what it marked. A DAV whose items changed after it was marked (an
// item added by the back office) is not merged: nothing is, and the screen says why.
TEST_P(Mescla, MarcasFicamNaTelaDoCaixa)
{
    DAV(650, "ANA", "5");
    DAV(660, "BIA", "7.5");
    ItemDAV(1, 650, 10, "1", "5", "5", "N");
    ItemDAV(2, 660, 11, "1", "7.5", "7.5", "N");
    TFMesclaDAV a, b;
    a.editCpfCnpj->setText("12345678909");
    a.Marca();
    Linha(a, 1);
    a.Marca();
    // The other till marks and unmarks 650.
    b.Marca();
    b.Marca();
    EXPECT_EQ(LinhasBalcao("SELECT MESCLA_PRODUTO FROM DAV_DETALHE ORDER BY ID"), (QStringList{"N", "N"}));
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes);
        a.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM DAV_CABECALHO WHERE ID IN (650, 660) ORDER BY ID"),
              (QStringList{"650|M", "660|M"}));
    EXPECT_EQ(LinhasBalcao("SELECT D.ID_PRODUTO, D.VALOR_TOTAL FROM DAV_DETALHE D JOIN DAV_CABECALHO C ON C.ID = "
                           "D.ID_DAV_CABECALHO WHERE C.SITUACAO = 'P' ORDER BY D.ITEM"),
              (QStringList{"10|5", "11|7.5"}));
    EXPECT_EQ(LinhasBalcao("SELECT VALOR FROM DAV_CABECALHO WHERE SITUACAO = 'P'"), QStringList{"12.5"});

    // 670 marked, then the back office adds an item to it: refused, nothing merged.
    gVendaCabecalho = TVendaCabecalhoVO();
    gEstadoTerminal = 0;
    DAV(670, "CAIO", "5");
    ItemDAV(3, 670, 10, "1", "5", "5", "N");
    TFMesclaDAV c;
    const int linha = c.CDSMestre->findItems("0000000670", Qt::MatchExactly, 1).value(0)->row();
    Linha(c, linha);
    c.Marca();
    ItemDAV(4, 670, 11, "1", "7.5", "7.5", "N");
    c.editCpfCnpj->setText("12345678909");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(
            Dialogs::mrOk, "Não foi possível mesclar os DAVs: Os itens do DAV 0000000670 mudaram na retaguarda depois de "
                           "marcados: marque-o de novo.");
        c.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO WHERE ID = 670"),
              QStringList{"P|-"});
    EXPECT_EQ(LinhasBalcao("SELECT MESCLA_PRODUTO FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = 670"),
              (QStringList{"N", "N"}));
    EXPECT_EQ(LinhasBalcao("SELECT COUNT(*) FROM DAV_CABECALHO"), QStringList{"4"});
    EXPECT_EQ(gEstadoTerminal, 0);
}

// The back office numbers its DAVs its own way (rows 31 and 32 are DAVs 650 and 660): a
// merged DAV takes a number no DAV has, nor one a till gave before (the back office deleted
// the DAV numbered 700 a till had made), and is loaded by its own row.
TEST_P(Mescla, DAVMescladoNaoRepeteNumero)
{
    for (const auto& [id, numero] : {std::pair{31, "0000000650"}, std::pair{32, "0000000660"}}) {
        InsereBalcao("DAV_CABECALHO",
                     {"ID", "ID_PESSOA", "NUMERO_DAV", "NDV", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO",
                      "DATA_EMISSAO", "HORA_EMISSAO", "SITUACAO", "SUBTOTAL", "VALOR"},
                     {id, 5, numero, numero, "ANA", "12345678909", QDate(2024, 3, 14), "09:00:00", "P", "5", "5"});
        ItemDAV(id, id, 10, "1", "5", "5", "N");
    }
    ExecutaEm(ConexaoBalcao, "UPDATE NUMERACAO_DOCUMENTO SET ULTIMO = 700 WHERE TIPO = 'DAV'", {});
    TDavCabecalhoVO c;
    c.Id = 31;
    c.NomeDestinatario = "ANA";
    c.CpfCnpjDestinatario = "12345678909";
    TDialogosRoteiro dialogos;
    ASSERT_TRUE(TDAVController::MesclaDAV({c}, TDAVController::ItensParaMescla(ConexaoBalcao, 31), 5));
    const QStringList novo =
        LinhasBalcao("SELECT ID, NUMERO_DAV, NDV FROM DAV_CABECALHO WHERE SITUACAO = 'P' AND ID NOT IN (31, 32)");
    ASSERT_EQ(novo.size(), 1);
    EXPECT_EQ(novo[0].section('|', 1), "0000000701|0000000701");
    EXPECT_EQ(gVendaCabecalho.IdDAV, novo[0].section('|', 0, 0).toInt());
    EXPECT_EQ(LinhasBalcao("SELECT ULTIMO FROM NUMERACAO_DOCUMENTO WHERE TIPO = 'DAV'"), QStringList{"701"});
    EXPECT_TRUE(dialogos.Mostrados().isEmpty());
}

// A merged DAV charges what its DAVs charged: their items (an empty cancel flag is an
// item sold, as the sale sells it), less the sum of their discounts, plus the sum of
// their surcharges; the sale takes them as it loads it. A discount the sale could not
// give on the merged items stops the merge, nothing written.
TEST_P(Mescla, DAVMescladoCobraOQueOsDAVsCobravam)
{
    DAV(670, "ANA", "18");
    ExecutaEm(ConexaoBalcao, "UPDATE DAV_CABECALHO SET SUBTOTAL = 20, DESCONTO = 2 WHERE ID = 670", {});
    ItemDAV(1, 670, 10, "1", "12", "12", "N");
    ItemDAV(2, 670, 11, "1", "8", "8", "");
    DAV(42, "BIA", "6");
    ExecutaEm(ConexaoBalcao, "UPDATE DAV_CABECALHO SET SUBTOTAL = 5.5, ACRESCIMO = 0.5 WHERE ID = 42", {});
    ItemDAV(3, 42, 10, "1", "5.5", "5.5", "N");
    ItemDAV(4, 42, 11, "1", "3", "3", "S");
    TFMesclaDAV tela;
    for (int l = 0; l < tela.CDSMestre->rowCount(); ++l) {
        Linha(tela, l);
        tela.Marca();
    }
    tela.editCpfCnpj->setText("12345678909");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes);
        tela.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT SUBTOTAL, DESCONTO, ACRESCIMO, VALOR FROM DAV_CABECALHO WHERE SITUACAO = 'P'"),
              QStringList{"25.5|2|0.5|24"});
    EXPECT_EQ(gDesconto, Currency::FromInt(2));
    EXPECT_EQ(gAcrescimo, Currency::FromDouble(0.5));
    EXPECT_EQ(gVendaCabecalho.IdDAV, LinhasBalcao("SELECT ID FROM DAV_CABECALHO WHERE SITUACAO = 'P'").value(0).toInt());

    // 30,00 off items of 12,00: refused, the DAVs left as they were.
    gVendaCabecalho = TVendaCabecalhoVO();
    gEstadoTerminal = 0;
    DAV(680, "CAIO", "0");
    ExecutaEm(ConexaoBalcao, "UPDATE DAV_CABECALHO SET SUBTOTAL = 12, DESCONTO = 30 WHERE ID = 680", {});
    ItemDAV(5, 680, 10, "1", "12", "12", "N");
    TDavCabecalhoVO c;
    c.Id = 680;
    c.NomeDestinatario = "CAIO";
    const QList<TDavDetalheVO> itens = TDAVController::ItensParaMescla(ConexaoBalcao, 680);
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    EXPECT_FALSE(TDAVController::MesclaDAV({c}, itens, TDAVController::ValorDosItens(itens)));
    EXPECT_TRUE(dialogos.Mostrados().value(0).Texto.startsWith(
        "Não foi possível mesclar os DAVs: o DAV mesclado não poderia ser vendido: desconto de 30,00"))
        << dialogos.Mostrados().value(0).Texto.toStdString();
    EXPECT_EQ(LinhasBalcao("SELECT SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO WHERE ID = 680"),
              QStringList{"P|-"});
    EXPECT_EQ(LinhasBalcao("SELECT COUNT(*) FROM DAV_CABECALHO"), QStringList{"4"});
    EXPECT_EQ(gEstadoTerminal, 0);
}

// A back office busy with a DAV (another transaction holds its row, uncommitted) is waited
// on a few seconds, then the merge says what to do rather than the engine's text, nothing
// written; once the row is free the same merge goes through.
TEST_P(Mescla, RetaguardaOcupadaNaoPrendeAMescla)
{
    DAV(98, "ANA", "5");
    ItemDAV(1, 98, 10, "1", "5", "5", "N");
    DAV(99, "BIA", "5");
    ItemDAV(2, 99, 10, "1", "5", "5", "N");
    TDavCabecalhoVO a, b;
    a.Id = 98;
    a.NomeDestinatario = "ANA";
    b.Id = 99;
    const QList<TDavDetalheVO> itens =
        TDAVController::ItensParaMescla(ConexaoBalcao, 98) + TDAVController::ItensParaMescla(ConexaoBalcao, 99);
    const QString nome = QStringLiteral("retaguarda_ocupada");
    {
        QSqlDatabase outra = QSqlDatabase::cloneDatabase(ConexaoBalcao.connectionName(), nome);
        ASSERT_TRUE(outra.open()) << outra.lastError().text().toStdString();
        ASSERT_TRUE(outra.transaction());
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("UPDATE DAV_CABECALHO SET NOME_DESTINATARIO = 'BEATRIZ' WHERE ID = 99"))
            << q.lastError().text().toStdString();
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk,
                              "Não foi possível mesclar os DAVs: " + ConsultaBanco::MensagemBalcaoOcupado());
            EXPECT_FALSE(TDAVController::MesclaDAV({a, b}, itens, 10));
        }
        EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO ORDER BY ID"),
                  (QStringList{"98|P|-", "99|P|-"}));
        q.finish();
        outra.rollback();
        outra.close();
    }
    QSqlDatabase::removeDatabase(nome);
    TDialogosRoteiro dialogos;
    EXPECT_TRUE(TDAVController::MesclaDAV({a, b}, itens, 10));
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM DAV_CABECALHO WHERE ID IN (98, 99) ORDER BY ID"),
              (QStringList{"98|M", "99|M"}));
    EXPECT_TRUE(dialogos.Mostrados().isEmpty());
}

// A new header that cannot be written: nothing is kept, the old DAVs stay pending.
TEST_P(Mescla, FalhaNoNovoDAVNaoDeixaNadaMesclado)
{
    DAV(98, "ANA", "5");
    ItemDAV(1, 98, 10, "1", "5", "5", "N");
    if (Tipo() == BancoDados::bdFirebird) {
        ExecutaEm(ConexaoBalcao, "CREATE EXCEPTION E_FALHA_DAV 'falha de teste'", {});
        ExecutaEm(ConexaoBalcao,
                  "CREATE TRIGGER DAV_FALHA FOR DAV_CABECALHO ACTIVE BEFORE INSERT POSITION 5 AS "
                  "BEGIN EXCEPTION E_FALHA_DAV; END",
                  {});
    } else {
        ExecutaEm(ConexaoBalcao,
                  "CREATE TRIGGER DAV_FALHA BEFORE INSERT ON DAV_CABECALHO FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'",
                  {});
    }
    TDavCabecalhoVO c;
    c.Id = 98;
    c.NomeDestinatario = "ANA";
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk);
    EXPECT_FALSE(TDAVController::MesclaDAV({c}, TDAVController::ItensParaMescla(ConexaoBalcao, 98), 5));
    EXPECT_TRUE(dialogos.Mostrados().value(0).Texto.contains("falha de teste"));
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM DAV_CABECALHO"), QStringList{"98|P"});
    EXPECT_EQ(LinhasBalcao("SELECT COUNT(*) FROM DAV_DETALHE"), QStringList{"1"});
    EXPECT_EQ(gEstadoTerminal, 0);
}

// Two pre-sales merged: the truncated sums, the items renumbered, each old one issued
// and cancelled on the printer, the new one loaded; nothing marked is refused.
TEST_P(Mescla, PreVendasMescladasNumaNova)
{
    PreVenda(5, "10.005", "1", "0.5");
    PreVenda(6, "20.009", "2", "0.25");
    TFMesclaPreVenda tela;
    ASSERT_EQ(tela.CDSMestre->rowCount(), 2);
    EXPECT_EQ(tela.CDSMestre->item(0, 1)->text(), "0000000005");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Tem certeza que deseja mesclar as Pré-Vendas selecionadas?")
            .Mensagem(Dialogs::mrOk, "Nenhum ítem selecionado!");
        tela.Confirma();
        tela.Marca();
        Linha(tela, 1);
        tela.Marca();
        tela.grab().save(TesteAmbiente::PastaArtefatos() + "/mesclaprevenda.png");
        dialogos.Mensagem(Dialogs::mrYes);
        tela.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|M", "6|M", "7|P"}));
    EXPECT_EQ(LinhasBalcao("SELECT SUBTOTAL, VALOR, DESCONTO, ACRESCIMO FROM PRE_VENDA_CABECALHO WHERE ID = 7"),
              QStringList{"30|30|3|0.75"});
    EXPECT_EQ(LinhasBalcao("SELECT ITEM, ID_PRODUTO FROM PRE_VENDA_DETALHE WHERE ID_PRE_VENDA_CABECALHO = 7 ORDER BY ITEM"),
              (QStringList{"1|10", "2|10"}));
    EXPECT_EQ(Cancelamentos, 2);
    EXPECT_EQ(Linhas("select STATUS_VENDA, ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'C' "
                     "order by ID"),
              (QStringList{"C|5", "C|6"}));
    EXPECT_EQ(gVendaCabecalho.IdPreVenda, 7);
    EXPECT_EQ(gEstadoTerminal, 1);
}

// A merged pre-sale's number is never one given before: after the sold ones were
// purged (their rows gone), the next merge does not give 7 again; nor does it give one
// the back office holds.
TEST_P(Mescla, PreVendaMescladaNaoRepeteNumero)
{
    // Merged on the screen, all listed (pending) marked; the new one's sale cancelled.
    const auto mescla = [&] {
        TFMesclaPreVenda tela;
        for (int l = 0; l < tela.CDSMestre->rowCount(); ++l) {
            Linha(tela, l);
            tela.Marca();
        }
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes);
        tela.Confirma();
        ECF().CancelaCupom();
        gVendaCabecalho = TVendaCabecalhoVO();
        gEstadoTerminal = 0;
        ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'E' WHERE SITUACAO = 'P'", {});
    };
    PreVenda(5, "10", "0", "0");
    PreVenda(6, "20", "0", "0");
    mescla();
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|M", "6|M", "7|E"}));
    // Sold and purged; the back office's next ones are 5 and 6 again.
    ExecutaEm(ConexaoBalcao, "DELETE FROM PRE_VENDA_DETALHE", {});
    ExecutaEm(ConexaoBalcao, "DELETE FROM PRE_VENDA_CABECALHO", {});
    PreVenda(5, "10", "0", "0");
    PreVenda(6, "20", "0", "0");
    mescla();
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|M", "6|M", "8|E"}));
    // The back office's own 40 and 41: the next is above them.
    ExecutaEm(ConexaoBalcao, "DELETE FROM PRE_VENDA_DETALHE", {});
    ExecutaEm(ConexaoBalcao, "DELETE FROM PRE_VENDA_CABECALHO", {});
    PreVenda(40, "10", "0", "0");
    PreVenda(41, "20", "0", "0");
    mescla();
    EXPECT_EQ(LinhasBalcao("SELECT MAX(ID) FROM PRE_VENDA_CABECALHO"), QStringList{"42"});
    EXPECT_EQ(LinhasBalcao("SELECT ULTIMO FROM NUMERACAO_DOCUMENTO WHERE TIPO = 'PRE_VENDA'"), QStringList{"42"});
    // The tables' pre-sales are numbered from TBNUMVENDA, kept in step: the next one is 43.
    EXPECT_EQ(TComandaController::ProximoNumeroVenda("1"), 43);
}

// A pre-sale whose items changed after they were read (the back office added one) is not
// merged: nothing is, nothing issued.
TEST_P(Mescla, PreVendaAlteradaDepoisDeLidaNaoEMesclada)
{
    PreVenda(5, "10", "0", "0");
    PreVenda(6, "20", "0", "0");
    TPreVendaCabecalhoVO a, b;
    a.Id = 5;
    b.Id = 6;
    QList<TPreVendaDetalheVO> itens;
    for (const QString& l : LinhasBalcao("SELECT ID, ID_PRE_VENDA_CABECALHO FROM PRE_VENDA_DETALHE ORDER BY ID")) {
        TPreVendaDetalheVO d;
        d.Id = l.section('|', 0, 0).toInt();
        d.IdPreVenda = l.section('|', 1, 1).toInt();
        d.IdProduto = 10;
        d.Quantidade = 2;
        d.ValorUnitario = 5;
        d.ValorTotal = 10;
        d.Cancelado = "N";
        itens << d;
    }
    InsereBalcao("PRE_VENDA_DETALHE",
                 {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                  "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
                 {6, 11, 8, "1", "7.5", "7.5", "N", "789111", "PASTEL", "UN", "18"});
    try {
        TPreVendaController::MesclaPreVenda({a, b}, itens);
        ADD_FAILURE() << "merged a pre-sale whose items changed";
    } catch (const Exception& E) {
        EXPECT_EQ(QString::fromUtf8(E.what()),
                  "Os itens da Pré-Venda 6 mudaram na retaguarda depois de lidos: nada foi mesclado.");
    }
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|P|-", "6|P|-"}));
    EXPECT_EQ(Cancelamentos, 0);
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesclaEmCurso.ini"));
}

// A stop in a merge's trace: the pre-sales still to be issued and cancelled stay noted,
// and the start issues and cancels each of them once (here the printer refused the second
// coupon's opening, as a till killed there leaves it). A pre-sale noted for a merge the
// back office never took (still pending) is not issued.
TEST_P(Mescla, RastroDaMesclaTerminaNaPartida)
{
    for (int id : {5, 6, 7})
        PreVenda(id, "10", "0", "0");
    FalhaNaAbertura = 2;
    TFMesclaPreVenda tela;
    for (int l = 0; l < 3; ++l) {
        Linha(tela, l);
        tela.Marca();
    }
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk);
        tela.Confirma();
        EXPECT_TRUE(dialogos.Mostrados().value(1).Texto.contains("falha de teste"));
    }
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|M", "6|M", "7|M", "8|P"}));
    const QString nota = PastaPrograma() + "MesclaEmCurso.ini";
    ASSERT_TRUE(QFile::exists(nota));
    EXPECT_EQ(Cancelamentos, 1);
    // A merge of another run noted before its commit, never committed: 9 still pending.
    PreVenda(9, "10", "0", "0");
    TPreVendaCabecalhoVO nove;
    nove.Id = 9;
    nove.Valor = 10;
    TPreVendaDetalheVO item;
    item.IdPreVenda = 9;
    item.IdProduto = 10;
    MesclaEmCurso::Anota({nove}, {item});

    // The start.
    FalhaNaAbertura = 0;
    DiarioImpressora::AcertaCupons();
    EXPECT_FALSE(QFile::exists(nota));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PreVendaEmCurso.txt"));
    EXPECT_EQ(Cancelamentos, 3);
    // Each merged pre-sale issued whole and cancelled once, paid and reversed; 9 never.
    EXPECT_EQ(Linhas("select c.ID_ECF_PRE_VENDA_CABECALHO, c.STATUS_VENDA, c.CUPOM_CANCELADO, p.VALOR, p.ESTORNO from "
                     "ECF_VENDA_CABECALHO c join ECF_TOTAL_TIPO_PGTO p on p.ID_ECF_VENDA_CABECALHO = c.ID order by c.ID"),
              (QStringList{"5|C|S|10|S", "6|C|S|10|S", "7|C|S|10|S"}));
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "3");
    EXPECT_EQ(LinhasBalcao("SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID = 9"), QStringList{"P"});
    // Nothing left for the next start.
    DiarioImpressora::AcertaCupons();
    EXPECT_EQ(Cancelamentos, 3);
}

// A merged pre-sale the till cannot issue (its product is not the till's) does not stop the
// rest of the trace, nor the day end's pre-sales; this being its second try (the merge's
// was the first), it leaves the note, told to the manager, and is not tried at every
// start. The traced ones give their claim back.
TEST_P(Mescla, MescladaQueNaoSeEmiteNaoParaAsOutras)
{
    PreVenda(5, "10", "0", "0");
    PreVenda(6, "10", "0", "0");
    PreVenda(9, "10", "0", "0");
    ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'M', TERMINAL_RESERVA = ? WHERE ID IN (5, 6)",
              {ReservaDocumento::Terminal()});
    ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET DATA_PV = ? WHERE ID = 9", {QDate(2024, 3, 14)});
    QList<TPreVendaCabecalhoVO> cabecalhos;
    QList<TPreVendaDetalheVO> itens;
    for (const auto& [id, produto] : {std::pair{5, 99}, std::pair{6, 10}}) {
        TPreVendaCabecalhoVO c;
        c.Id = id;
        c.Valor = 10;
        cabecalhos << c;
        itens << ItemNotado(id, produto);
    }
    MesclaEmCurso::Anota(cabecalhos, itens);
    MesclaEmCurso::Confirma({5, 6});

    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "A Pré-Venda 5, mesclada, não pôde ser emitida e cancelada na impressora fiscal "
                                         "(Produto 99 não encontrado) e não será tentada de novo: avise o gerente.");
        TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    }
    EXPECT_EQ(Cancelamentos, 2);
    EXPECT_EQ(Linhas("select c.ID_ECF_PRE_VENDA_CABECALHO from ECF_VENDA_CABECALHO c order by c.ID"),
              (QStringList{"6", "9"}));
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM PRE_VENDA_CABECALHO ORDER BY ID"),
              (QStringList{"5|M|-", "6|M|-", "9|C|" + ReservaDocumento::Terminal()}));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesclaEmCurso.ini"));
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "PreVendaEmCurso.txt"));
    // The next start: nothing left to try.
    DiarioImpressora::AcertaCupons();
    EXPECT_EQ(Cancelamentos, 2);

    // One the printer does not answer for waits for the next start, said to nobody.
    PreVenda(7, "10", "0", "0");
    ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'M', TERMINAL_RESERVA = ? WHERE ID = 7",
              {ReservaDocumento::Terminal()});
    TPreVendaCabecalhoVO sete;
    sete.Id = 7;
    sete.Valor = 10;
    MesclaEmCurso::Anota({sete}, {ItemNotado(7, 10)});
    const auto abre = ECF().OnAntesAbreCupom;
    ECF().OnAntesAbreCupom = [](const QString&, const QString&, const QString&) {
        throw EZIVoECFSemResposta(QStringLiteral("impressora sem resposta"));
    };
    {
        TDialogosRoteiro dialogos;
        DiarioImpressora::AcertaCupons();
        EXPECT_TRUE(dialogos.Mostrados().isEmpty());
    }
    ECF().OnAntesAbreCupom = abre;
    EXPECT_TRUE(QFile::exists(PastaPrograma() + "MesclaEmCurso.ini"));
    DiarioImpressora::AcertaCupons();
    EXPECT_EQ(Cancelamentos, 3);
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "MesclaEmCurso.ini"));
}

// A merge note is a claim the back office confirms, whatever it says of itself
// (CONFIRMADA=1 written by hand): only a pre-sale the back office holds merged with this
// till's claim is issued and cancelled, once (its claim then given back, so the same note
// written again traces nothing); one pending, merged by another till or gone leaves the
// note untouched in the back office.
TEST_P(Mescla, AnotacaoDeMesclaSoValeComARetaguarda)
{
    const QString outro = "2/ZV0000000000002";
    struct Caso {
        int Id;
        const char* Situacao;
        QString Reserva;
        QString Depois;
    } casos[] = {
        {20, "P", QString(), "20|P|-"},
        {21, "M", outro, "21|M|" + outro},
        {22, "M", ReservaDocumento::Terminal(), "22|M|-"},
    };
    QList<TPreVendaCabecalhoVO> cabecalhos;
    QList<TPreVendaDetalheVO> itens;
    QStringList depois;
    for (const Caso& c : casos) {
        PreVenda(c.Id, "10", "0", "0");
        ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET SITUACAO = ?, TERMINAL_RESERVA = ? WHERE ID = ?",
                  {c.Situacao, c.Reserva.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.Reserva), c.Id});
        TPreVendaCabecalhoVO h;
        h.Id = c.Id;
        h.Valor = 10;
        cabecalhos << h;
        itens << ItemNotado(c.Id, 10);
        depois << c.Depois;
    }
    // Pre-sale 23: noted, never in the back office.
    TPreVendaCabecalhoVO perdida;
    perdida.Id = 23;
    cabecalhos << perdida;
    const QString nota = PastaPrograma() + "MesclaEmCurso.ini";
    const auto anota = [&] {
        MesclaEmCurso::Anota(cabecalhos, itens);
        MesclaEmCurso::Confirma({20, 21, 22, 23});
    };
    anota();
    DiarioImpressora::AcertaCupons();
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(Linhas("select ID_ECF_PRE_VENDA_CABECALHO, STATUS_VENDA from ECF_VENDA_CABECALHO order by ID"),
              QStringList{"22|C"});
    const QString situacao = "SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM PRE_VENDA_CABECALHO ORDER BY ID";
    EXPECT_EQ(LinhasBalcao(situacao), depois);
    EXPECT_FALSE(QFile::exists(nota));
    // The same note again: 22's trace is done.
    anota();
    DiarioImpressora::AcertaCupons();
    EXPECT_EQ(Cancelamentos, 1);
    EXPECT_EQ(LinhasBalcao(situacao), depois);
    EXPECT_FALSE(QFile::exists(nota));
}

// A merge takes each pre-sale as a load does: one another till holds (it is being sold
// there) or one a coupon of this till sold (its close still noted) is not listed; one
// another till took after the list was read stops the merge naming that till, with
// nothing merged, issued or loaded, and the list is read again; the noted one is refused
// by the merge too.
TEST_P(Mescla, PreVendaDeOutroCaixaNaoEMesclada)
{
    for (int id : {5, 6, 7, 8})
        PreVenda(id, QString::number(id), "0", "0");
    const QString outro = "2/ZV0000000000002";
    ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET TERMINAL_RESERVA = ? WHERE ID = 6", {outro});
    DocumentosVendidos::TVendidos nota;
    nota.IdVenda = 900;
    nota.COO = 1200;
    nota.CCF = 500;
    nota.PreVendas = {7};
    DocumentosVendidos::Anota(nota);

    FCaixa->labelMensagens->setText("Caixa Livre");
    TFMesclaPreVenda tela;
    ASSERT_EQ(tela.CDSMestre->rowCount(), 2);
    EXPECT_EQ(tela.CDSMestre->item(0, 1)->text(), "0000000005");
    EXPECT_EQ(tela.CDSMestre->item(1, 1)->text(), "0000000008");
    // The other till loads pre-sale 8 while the screen is open.
    ExecutaEm(ConexaoBalcao, "UPDATE PRE_VENDA_CABECALHO SET TERMINAL_RESERVA = ? WHERE ID = 8", {outro});
    FCaixa->labelMensagens->setText("Caixa Livre");
    {
        TDialogosRoteiro dialogos;
        tela.Marca();
        Linha(tela, 1);
        tela.Marca();
        dialogos.Mensagem(Dialogs::mrYes)
            .Mensagem(Dialogs::mrOk, "A Pré-Venda 8 está em venda no caixa 2 (ECF ZV0000000000002): aguarde que aquele "
                                     "caixa encerre ou cancele a venda.");
        tela.Confirma();
    }
    const QStringList antes{"5|P|-", "6|P|" + outro, "7|P|-", "8|P|" + outro};
    const QString situacao = "SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM PRE_VENDA_CABECALHO ORDER BY ID";
    EXPECT_EQ(LinhasBalcao(situacao), antes);
    // The refused merge leaves no "wait" on the sale screen.
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Caixa Livre");
    EXPECT_EQ(tela.CDSMestre->rowCount(), 1);
    EXPECT_EQ(Cancelamentos, 0);
    EXPECT_EQ(Valor("select count(*) from ECF_VENDA_CABECALHO"), "0");
    // Nothing merged: the sale screen says what it said before.
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Caixa Livre");
    EXPECT_EQ(gEstadoTerminal, 0);

    // The noted one, handed to the merge all the same.
    TPreVendaCabecalhoVO c5, c7;
    c5.Id = 5;
    c7.Id = 7;
    try {
        TPreVendaController::MesclaPreVenda({c5, c7}, {});
        ADD_FAILURE() << "merged a pre-sale a coupon of this till sold";
    } catch (const Exception& E) {
        EXPECT_EQ(QString::fromUtf8(E.what()), DocumentosVendidos::PreVendaJaVendida(7, 1200));
    }
    EXPECT_EQ(LinhasBalcao(situacao), antes);
}

// A DAV merge takes each DAV as a load does: one another till holds is not listed, and
// one it took after the list was read stops the merge naming that till, nothing written.
TEST_P(Mescla, DAVDeOutroCaixaNaoEMesclado)
{
    const QString outro = "2/ZV0000000000002";
    for (int id : {97, 98, 99}) {
        DAV(id, "ANA", "5");
        ItemDAV(id - 96, id, 10, "1", "5", "5", "N");
    }
    ExecutaEm(ConexaoBalcao, "UPDATE DAV_CABECALHO SET TERMINAL_RESERVA = ? WHERE ID = 97", {outro});
    TFMesclaDAV tela;
    ASSERT_EQ(tela.CDSMestre->rowCount(), 2);
    EXPECT_EQ(tela.CDSMestre->item(0, 1)->text(), "0000000098");
    ExecutaEm(ConexaoBalcao, "UPDATE DAV_CABECALHO SET TERMINAL_RESERVA = ? WHERE ID = 99", {outro});
    FCaixa->labelMensagens->setText("Caixa Livre");
    {
        TDialogosRoteiro dialogos;
        tela.Marca();
        Linha(tela, 1);
        tela.Marca();
        tela.editCpfCnpj->setText("12345678909");
        dialogos.Mensagem(Dialogs::mrYes)
            .Mensagem(Dialogs::mrOk, "Não foi possível mesclar os DAVs: O DAV 0000000099 está em venda no caixa 2 (ECF "
                                     "ZV0000000000002): aguarde que aquele caixa encerre ou cancele a venda.");
        tela.Confirma();
    }
    EXPECT_EQ(LinhasBalcao("SELECT ID, SITUACAO, COALESCE(TERMINAL_RESERVA, '-') FROM DAV_CABECALHO ORDER BY ID"),
              (QStringList{"97|P|" + outro, "98|P|-", "99|P|" + outro}));
    EXPECT_EQ(LinhasBalcao("SELECT COUNT(*) FROM DAV_DETALHE"), QStringList{"3"});
    EXPECT_EQ(FCaixa->labelMensagens->text(), "Caixa Livre");
    EXPECT_EQ(tela.CDSMestre->rowCount(), 1);
    EXPECT_EQ(gEstadoTerminal, 0);
}

PDV_TESTE_NOS_BANCOS(Mescla);

}  // namespace
