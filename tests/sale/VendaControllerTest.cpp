#include "Ambiente.h"
#include "DAVController.h"
#include "DialogosTeste.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "LogCapturado.h"
#include "PreVendaController.h"
#include "VendaController.h"
#include "VendaTeste.h"

#include <QFile>
#include <QStandardItemModel>

namespace {

// MD5 of a text by openssl, the independent check of the integrity columns.
QString Md5(const QString& Texto)
{
    return QString::fromLatin1(
        TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), "printf '%s' '" + Texto + "' | openssl md5 -r").left(32));
}

class Venda : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        if (HasFatalFailure())
            return;
        Executa("insert into PRODUTO (ID, GTIN) values (1, '7891000100103')");
        Executa("insert into PRODUTO (ID, GTIN) values (2, '7891000100110')");
        Executa("insert into PRODUTO (ID, GTIN) values (3, '7891000100127')");
    }

    // Back-office pre-sales, pending.
    void PreVendas(const QList<int>& Ids)
    {
        ExecutaBalcao("delete from PRE_VENDA_CABECALHO");
        for (int id : Ids)
            ExecutaBalcao("insert into PRE_VENDA_CABECALHO (ID, SITUACAO) values (?, 'P')", {id});
    }
    QStringList SituacaoPreVendas()
    {
        return Linhas("select ID, SITUACAO, CCF, COO from PRE_VENDA_CABECALHO order by ID", ConexaoBalcao);
    }
    // A pending back-office DAV numbered Id with one item.
    void DAV(int Id)
    {
        const QString numero = QString("%1").arg(Id, 10, 10, QChar('0'));
        ExecutaBalcao("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) "
                      "values (?, ?, ?, '10:00:00', 'P', 9, ?)",
                      {Id, numero, QDate(2024, 3, 15), numero});
        ExecutaBalcao("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
                      "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) "
                      "values (?, ?, ?, 1, 1, 2, 4.5, 9, 'N', '7891000100103', 'ITEM')",
                      {Id, numero, QDate(2024, 3, 15)});
    }

    // The sale of pre-sale 42 (one item of 9,00) on the coupon COO 1234, CCF 567, paid,
    // as the payment screen hands it to be closed with Status.
    TVendaCabecalhoVO VendaDaPreVenda(const QString& Status)
    {
        TVendaCabecalhoVO v;
        v.Id = AbreVenda();
        Insere(Item(v.Id, 1, "2", "4.5", "9"));
        v.COO = 1234;
        v.CCF = 567;
        v.IdPreVenda = 42;
        v.StatusVenda = Status;
        v.CupomFoiCancelado = "N";
        v.ValorVenda = v.ValorFinal = v.ValorRecebido = Currency::FromInt(9);
        return v;
    }
    // Opens the coupon on the printer (COO 1234, CCF 567) and the sale's header.
    int AbreVenda(const char* Valor = "9")
    {
        if (ECF().Estado() == estLivre)
            ECF().AbreCupom();
        TVendaCabecalhoVO v;
        v.StatusVenda = "A";
        v.COO = 1234;
        v.CCF = 567;
        v.CFOP = 5102;
        v.DataVenda = "2024-03-15";
        v.HoraVenda = "10:00:00";
        v.IdMovimento = 5;
        v.ValorVenda = Currency::FromString(Valor);
        EXPECT_EQ(TVendaController::IniciaVenda(v), &v);
        return v.Id;
    }
    TVendaDetalheVO Item(int IdVenda, int Produto, const char* Quantidade, const char* Unitario, const char* Total,
                         const QString& Totalizador = "01T1800", const QString& EcfIcms = "18", double Taxa = 18)
    {
        TVendaDetalheVO i;
        i.IdVendaCabecalho = IdVenda;
        i.IdProduto = Produto;
        i.GTIN = QString("78910001001%1").arg(Produto == 1 ? "03" : Produto == 2 ? "10" : "27");
        i.CFOP = 5102;
        i.Item = 1;
        i.Quantidade = QString(Quantidade).toDouble();
        i.ValorUnitario = Currency::FromString(Unitario);
        i.ValorTotal = i.TotalItem = Currency::FromString(Total);
        i.TotalizadorParcial = Totalizador;
        i.ECFICMS = EcfIcms;
        i.TaxaICMS = Taxa;
        i.MovimentaEstoque = "S";
        return i;
    }
    int Insere(TVendaDetalheVO i)
    {
        EXPECT_NE(TVendaController::InserirItem(i), nullptr);
        return i.Id;
    }
};

TEST_P(Venda, InserirItemGuardaOItemComSuasMarcas)
{
    const int venda = AbreVenda();
    TVendaDetalheVO item = Item(venda, 1, "2", "4.5", "9");
    ASSERT_EQ(TVendaController::InserirItem(item), &item);
    EXPECT_GT(item.Id, 0);
    EXPECT_EQ(Linhas(QString("select SERIE_ECF, COO, CCF, GTIN, ECF_ICMS_ST, CANCELADO, HASH_TRIPA, HASH_INCREMENTO, "
                             "ID_OPERADOR, MFD, MODELO, VALOR_TOTAL, TOTAL_ITEM from ECF_VENDA_DETALHE where ID = %1")
                         .arg(item.Id)),
              QStringList("BE0123|1234|567|7891000100103|1800|N|bcbc5edcdf9bd19bc0a309d03c6d52aa|0|3|S|VIRTUAL|9|9"));
    EXPECT_EQ(Md5("BE012312345677891000100103" "2,000" "4,50" "9,00" "01T1800" "N" "0"), "bcbc5edcdf9bd19bc0a309d03c6d52aa");
    if (Tipo() == BancoDados::bdFirebird) {
        EXPECT_TRUE(BancoTeste::Isql("Conexao", "select HASH_TRIPA from ECF_VENDA_DETALHE;")
                        .contains("bcbc5edcdf9bd19bc0a309d03c6d52aa"));
    }

    // The operator of the open movement, when there is one.
    gIdOperador = 9;
    EXPECT_EQ(Valor(QString("select ID_OPERADOR from ECF_VENDA_DETALHE where ID = %1").arg(Insere(Item(venda, 2, "1", "1", "1")))),
              "9");
}

TEST_P(Venda, InserirItemEscolheOCodigoDoImposto)
{
    const int venda = AbreVenda();
    struct Caso {
        const char* EcfIcms;
        const char* Totalizador;
        double Taxa;
        const char* Esperado;  // ECF_ICMS_ST|TAXA_ICMS
    };
    for (const Caso& c : {Caso{"NN", "NN", 7, "N|0"}, Caso{"FF", "FF", 7, "F|7"}, Caso{"II", "II", 7, "I|0"},
                          Caso{"18", "01T1800", 18, "1800|18"}, Caso{"05", "02S0500", 5, "0500|5"},
                          Caso{"T7", "Can-T", 7, "CANC|7"}, Caso{"17", "X", 17.5, "17,5|17.5"}}) {
        const int id = Insere(Item(venda, 1, "1", "1", "1", c.Totalizador, c.EcfIcms, c.Taxa));
        EXPECT_EQ(Valor(QString("select ECF_ICMS_ST, TAXA_ICMS from ECF_VENDA_DETALHE where ID = %1").arg(id)), c.Esperado)
            << c.EcfIcms << " " << c.Totalizador;
    }
}

TEST_P(Venda, CalculaImpostosRateiaEArredondaParaBaixo)
{
    struct Caso {
        const char* Nome;
        const char* ValorVenda;
        const char* Desconto;
        const char* Acrescimo;
        // Items: value|totaliser|cancelled[|rate, 18 when absent]
        QStringList Itens;
        // Expected per live item: DESCONTO_RATEIO|ACRESCIMO_RATEIO|BASE_ICMS|ICMS
        QStringList Esperado;
        // Expected header: BaseICMS|ICMSOutras|ICMS|IcmsIsento|IcmsNaoTributado|IcmsSubstituicao
        const char* Cabecalho;
    };
    // Each share is cut to the cent; the cents left go to the first item of the greatest
    // totaliser, and every item's base is its total with its whole share.
    const Caso casos[] = {
        {"desconto",
         "100",
         "10",
         "0",
         {"33.33|01T1800|N", "33.33|01T1800|N", "33.34|01T1800|N"},
         {"3.34|0|29.99|5.39", "3.33|0|30|5.4", "3.33|0|30.01|5.4"},
         "100|0|16.19|0|0|0"},
        {"acrescimo",
         "100",
         "0",
         "10",
         {"33.33|01T1800|N", "33.33|01T1800|N", "33.34|01T1800|N"},
         {"0|3.34|36.67|6.6", "0|3.33|36.66|6.59", "0|3.33|36.67|6.6"},
         "100|0|19.79|0|0|0"},
        {"os dois: so o desconto e rateado, o acrescimo inteiro vai ao maior totalizador",
         "100",
         "10",
         "5",
         {"20|II|N", "80|01T1800|N"},
         {"2|0|18|3.24", "8|5|77|13.86"},
         "100|0|17.1|20|0|0"},
        {"o resto vai ao maior totalizador dos itens vivos",
         "6.67",
         "1",
         "0",
         {"3.33|FF|N", "500|NN|S", "3.34|01T1800|N"},
         {"0.49|0|2.84|0.51", "0.51|0|2.83|0.5"},
         "3.34|3.33|1.01|0|0|3.33"},
        // The shares the printer's totals per rate get: 1,50 over 400,00, 200,00 and 64,71.
        {"acrescimo em tres aliquotas",
         "664.71",
         "0",
         "1.5",
         {"200|02T1200|N|12", "64.71|03T0700|N|7", "400|01T1800|N|18"},
         {"0|0.45|200.45|24.05", "0|0.14|64.85|4.53", "0|0.91|400.91|72.16"},
         "664.71|0|100.74|0|0|0"},
        // Totalisers of equal totals: the higher rate takes the cent.
        {"empate de totalizadores",
         "30",
         "10",
         "0",
         {"10|03T0700|N|7", "10|01T1800|N|18", "10|02T1200|N|12"},
         {"3.33|0|6.67|0.46", "3.34|0|6.66|1.19", "3.33|0|6.67|0.8"},
         "30|0|2.45|0|0|0"},
        {"imposto de 18% sobre 9,99", "9.99", "0", "0", {"9.99|01T1800|N"}, {"0|0|9.99|1.79"}, "9.99|0|1.79|0|0|0"},
        {"todos cancelados", "5", "1", "0", {"5|01T1800|S"}, {}, "0|0|0|0|0|0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const int venda = AbreVenda("100");
        QList<int> vivos;
        for (const QString& linha : c.Itens) {
            const QStringList campos = linha.split(u'|');
            const double taxa = campos.value(3, "18").toDouble();
            const int id = Insere(Item(venda, 1, "1", campos[0].toLatin1(), campos[0].toLatin1(), campos[1],
                                       QString::number(taxa), taxa));
            if (campos[2] == "S")
                Executa(QString("update ECF_VENDA_DETALHE set CANCELADO = 'S' where ID = %1").arg(id));
            else
                vivos << id;
        }
        TVendaCabecalhoVO v;
        v.Id = venda;
        v.ValorVenda = Currency::FromString(c.ValorVenda);
        v.Desconto = Currency::FromString(c.Desconto);
        v.Acrescimo = Currency::FromString(c.Acrescimo);
        ASSERT_EQ(TVendaController::CalculaImpostos(v, true), &v);
        EXPECT_EQ(QStringList({v.BaseICMS.ToString(), v.ICMSOutras.ToString(), v.ICMS.ToString(), v.IcmsIsento.ToString(),
                               v.IcmsNaoTributado.ToString(), v.IcmsSubstituicao.ToString()})
                      .join(u'|'),
                  c.Cabecalho);
        QStringList obtido;
        for (int id : vivos)
            obtido << Valor(QString("select DESCONTO_RATEIO, ACRESCIMO_RATEIO, BASE_ICMS, ICMS from ECF_VENDA_DETALHE "
                                    "where ID = %1")
                                .arg(id));
        EXPECT_EQ(obtido, c.Esperado);
        Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F' where ID = %1").arg(venda));
    }
}


// The hashes of the rows as they stand, recomputed with openssl from their columns.
TEST_P(Venda, CancelaVendaMarcaCabecalhoItensEPagamentos)
{
    const int venda = AbreVenda("13.5");
    QList<TVendaDetalheVO> itens{Item(venda, 1, "2", "4.5", "9"), Item(venda, 2, "1", "4.5", "4.5")};
    for (TVendaDetalheVO& i : itens)
        ASSERT_NE(TVendaController::InserirItem(i), nullptr);
    Executa("insert into ECF_TOTAL_TIPO_PGTO (ID, ID_ECF_VENDA_CABECALHO, ESTORNO) values (1, ?, 'N')", {venda});
    Executa("insert into ECF_TOTAL_TIPO_PGTO (ID, ID_ECF_VENDA_CABECALHO, ESTORNO) values (2, ?, 'N')", {venda + 1});
    TVendaCabecalhoVO v;
    v.Id = venda;
    v.ValorVenda = Currency::FromString("13.5");
    v.ValorFinal = Currency::FromString("99");  // what the object says does not reach the hash
    TVendaController::CancelaVenda(v, itens);

    EXPECT_EQ(itens[0].TotalizadorParcial, "Can-T");
    EXPECT_EQ(itens[1].Cancelado, "S");
    const QString cabecalho = Valor(QString("select STATUS_VENDA, CUPOM_CANCELADO, VALOR_VENDA, VALOR_FINAL, VALOR_CANCELADO, "
                                            "HASH_INCREMENTO, HASH_TRIPA from ECF_VENDA_CABECALHO where ID = %1")
                                        .arg(venda));
    EXPECT_EQ(cabecalho.section(u'|', 0, 5), "C|S|13.5|13.5|13.5|0");
    EXPECT_EQ(cabecalho.section(u'|', 6), Md5(QString::number(venda) + "567" "1234" "13,50" "BE0123" "C" "S" "0"));
    const QStringList linhas = Linhas(QString("select TOTALIZADOR_PARCIAL, CANCELADO, COO, CCF, HASH_INCREMENTO, HASH_TRIPA "
                                              "from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = %1 order by ID")
                                          .arg(venda));
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], "Can-T|N|1234|567|0|" + Md5("BE012312345677891000100103" "2,000" "4,50" "9,00" "Can-T" "N" "0"));
    EXPECT_EQ(linhas[1], "Can-T|N|1234|567|0|" + Md5("BE012312345677891000100110" "1,000" "4,50" "4,50" "Can-T" "N" "0"));
    EXPECT_EQ(Linhas("select ID, ESTORNO, HASH_INCREMENTO from ECF_TOTAL_TIPO_PGTO order by ID"),
              QStringList({"1|S|0", "2|N|<null>"}));
    if (Tipo() == BancoDados::bdFirebird) {
        // What another program reads: the same hash.
        EXPECT_TRUE(BancoTeste::Isql("Conexao", "select HASH_TRIPA from ECF_VENDA_CABECALHO;").contains(cabecalho.section(u'|', 6)));
    }
}

TEST_P(Venda, CancelaItemTomaOsContadoresDaImpressora)
{
    const int venda = AbreVenda();
    TVendaDetalheVO item = Item(venda, 1, "2", "4.5", "9");
    ASSERT_NE(TVendaController::InserirItem(item), nullptr);
    ECF().VendeItem("7891000100103", "ITEM", "18", 2, 4.5);
    ECF().CancelaItemVendido(1);
    TVendaController::CancelaItem(item);
    EXPECT_EQ(item.Cancelado, "S");
    EXPECT_EQ(Valor(QString("select CANCELADO, TOTALIZADOR_PARCIAL, COO, CCF, HASH_TRIPA from ECF_VENDA_DETALHE where ID = %1")
                        .arg(item.Id)),
              "S|Can-T|1234|567|" + Md5("BE012312345677891000100103" "2,000" "4,50" "9,00" "Can-T" "S" "0"));
    // A row that does not exist: the object is still marked.
    TVendaDetalheVO outro;
    outro.Id = 999;
    TVendaController::CancelaItem(outro);
    EXPECT_EQ(outro.TotalizadorParcial, "Can-T");
}

// A closed coupon 1234 followed by a management report: the coupon is cancelled on the
// printer and its COO, not the report's, goes to the back office.
TEST_P(Venda, CancelaVendaAnteriorDepoisDeUmRelatorio)
{
    const int venda = AbreVenda();
    TVendaDetalheVO item = Item(venda, 1, "2", "4.5", "9");
    ASSERT_NE(TVendaController::InserirItem(item), nullptr);
    ECF().VendeItem("7891000100103", "ITEM", "18", 2, 4.5);
    ECF().SubtotalizaCupom();
    ECF().EfetuaPagamento("01", 9);
    ECF().FechaCupom();
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F', VALOR_FINAL = 9 where ID = %1").arg(venda));
    ECF().AbreRelatorioGerencial(1);
    ECF().LinhaRelatorioGerencial("RELATORIO", 0);
    ECF().FechaRelatorio();
    ASSERT_EQ(ECF().NumCupom().toInt(), 1235);
    // A printer that still cancels its last coupon after a report (the virtual one
    // refuses on its own).
    int cooPedido = -1;
    Virtual.SetQuandoCancelarCupom([&](int NumCOOCancelar, TZIVoECFVirtualClassCupom*, bool& Permite) {
        cooPedido = NumCOOCancelar;
        Permite = true;
    });

    EXPECT_FALSE(TVendaController::CupomJaFoiCancelado());
    ASSERT_TRUE(TVendaController::CancelaVendaAnterior());
    EXPECT_TRUE(TVendaController::CupomJaFoiCancelado());
    EXPECT_NE(cooPedido, -1);
    EXPECT_EQ(Linhas("select COO, ENVIADO from CANCELADOS"), QStringList("1234|N"));
    EXPECT_EQ(Linhas("select COO, CCF, TOTALIZADOR_PARCIAL from ECF_VENDA_DETALHE"), QStringList("1234|567|Can-T"));
    EXPECT_EQ(Valor("select STATUS_VENDA, CUPOM_CANCELADO, VALOR_CANCELADO from ECF_VENDA_CABECALHO"), "C|S|9");
    // Nothing left to cancel: false, nothing queued again.
    EXPECT_FALSE(TVendaController::CancelaVendaAnterior());
    EXPECT_EQ(Linhas("select COO from CANCELADOS"), QStringList("1234"));
}

TEST_P(Venda, CancelaVendaAnteriorRecusadaPelaImpressoraNaoMudaNada)
{
    const int venda = AbreVenda();
    ECF().CancelaCupom();  // the printer no longer holds a coupon to cancel
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'P' where ID = %1").arg(venda));
    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Falha ao Cancelar Cupom! Verifique a impressora e tente novamente!");
    EXPECT_FALSE(TVendaController::CancelaVendaAnterior());
    EXPECT_EQ(Valor("select STATUS_VENDA from ECF_VENDA_CABECALHO"), "P");
    EXPECT_EQ(Valor("select count(*) from CANCELADOS"), "0");
}

TEST_P(Venda, EncerraVenda)
{
    struct Caso {
        const char* Nome;
        const char* Status;
        const char* NotaManual;  // too long: the update fails
        const char* Cabecalho;   // STATUS_VENDA|VALOR_FINAL|VALOR_CANCELADO|INTEGRADOR|NOTA_MANUAL|NOME_CLIENTE
        const char* PreVenda;    // ID|SITUACAO|CCF|COO of the back-office pre-sale
        QStringList Integracao;
        bool Erro;
    };
    const Caso casos[] = {
        {"fechada", "F", "77", "F|9|0|N|77|CLIENTE DO CUPOM", "42|E|567|1234", {"1234|7|N"}, false},
        {"fechada como problematica", "C", "", "C|9|9|N||CLIENTE DO CUPOM", "42|P|<null>|<null>", {}, false},
        {"falha ao gravar", "F", "NOTA MANUAL LONGA DEMAIS PARA A COLUNA", "P|9|<null>|C|<null>|", "42|E|567|1234",
         {"1234|7|N"}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from ECF_VENDA_DETALHE");
        Executa("delete from ECF_VENDA_CABECALHO");
        Executa("delete from INTEGRACAO");
        PreVendas({42});
        TVendaCabecalhoVO v = VendaDaPreVenda(c.Status);
        const int venda = v.Id;
        gNotaManual = c.NotaManual;
        gClienteDocumento = "12345678909";
        gClienteNome = "CLIENTE DO CUPOM";
        TDialogosRoteiro dialogos;
        if (c.Erro)
            dialogos.Mensagem(Dialogs::mrOk, "ERRO NO EncerraVenda");
        TVendaController::EncerraVenda(v);
        EXPECT_EQ(Valor(QString("select STATUS_VENDA, VALOR_FINAL, VALOR_CANCELADO, INTEGRADOR, NOTA_MANUAL, NOME_CLIENTE "
                                "from ECF_VENDA_CABECALHO where ID = %1")
                            .arg(venda)),
                  c.Cabecalho);
        EXPECT_EQ(SituacaoPreVendas(), QStringList(c.PreVenda));
        EXPECT_EQ(Linhas("select CUPOM, CAIXA, ENVIADO from INTEGRACAO"), c.Integracao);
        EXPECT_FALSE(TVendaController::VendaAberta(QString()));
        EXPECT_TRUE(gClienteDocumento.isEmpty());
        if (!c.Erro) {
            const QString hash = Valor(QString("select HASH_TRIPA from ECF_VENDA_CABECALHO where ID = %1").arg(venda));
            EXPECT_EQ(hash, Md5(QString::number(venda) + "567" "1234" "9,00" "BE0123" + c.Status + "N" "0"));
        }
    }
}

TEST_P(Venda, VendaAbertaEORetornoDaUltimaVenda)
{
    EXPECT_FALSE(TVendaController::VendaAberta().has_value());
    const std::optional<TVendaCabecalhoVO> vazio = TVendaController::RetornaCabecalhoDaUltimaVenda();
    ASSERT_TRUE(vazio.has_value());
    EXPECT_EQ(vazio->Id, 0);
    EXPECT_EQ(vazio->DataVenda, "0000-00-00");

    const int venda = AbreVenda();
    TVendaDetalheVO vivo = Item(venda, 1, "2", "4.5", "9");
    ASSERT_NE(TVendaController::InserirItem(vivo), nullptr);
    const int cancelado = Insere(Item(venda, 2, "1", "1", "1"));
    Executa(QString("update ECF_VENDA_DETALHE set CANCELADO = 'S' where ID = %1").arg(cancelado));
    const std::optional<QList<TVendaDetalheVO>> itens = TVendaController::VendaAberta();
    ASSERT_TRUE(itens.has_value());
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ(itens->at(0).Id, vivo.Id);
    EXPECT_EQ(itens->at(0).GTIN, "7891000100103");
    EXPECT_EQ(itens->at(0).Quantidade, 2.0);
    EXPECT_EQ(TVendaController::RetornaCabecalhoDaUltimaVenda()->Id, venda);
    EXPECT_EQ(TVendaController::RetornaDetalheDaUltimaVenda(venda)->size(), 2);

    // Closed: the export still reads the sale just closed.
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F' where ID = %1").arg(venda));
    const std::optional<TVendaCabecalhoVO> ultima = TVendaController::RetornaCabecalhoDaUltimaVenda();
    EXPECT_EQ(ultima->Id, venda);
    EXPECT_EQ(ultima->DataVenda, "2024-03-15");
    EXPECT_EQ(ultima->COO, 1234);
    EXPECT_TRUE(TVendaController::RealizouVenda(5));
    EXPECT_FALSE(TVendaController::RealizouVenda(6));

    // An open sale whose items are all cancelled: cancelled with the printer's coupon.
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'A' where ID = %1").arg(venda));
    Executa("update ECF_VENDA_DETALHE set CANCELADO = 'S'");
    ASSERT_EQ(ECF().Estado(), estVenda);
    EXPECT_FALSE(TVendaController::VendaAberta().has_value());
    EXPECT_EQ(Valor("select STATUS_VENDA, HASH_INCREMENTO from ECF_VENDA_CABECALHO"), "C|0");
    EXPECT_EQ(ECF().Estado(), estLivre);
}

TEST_P(Venda, GravaNotaManualCopiaAVenda)
{
    const int venda = AbreVenda();
    Insere(Item(venda, 1, "2", "4.5", "9"));
    const int cancelado = Insere(Item(venda, 2, "1", "1", "1"));
    Executa(QString("update ECF_VENDA_DETALHE set CANCELADO = 'S', CFOP = 5405 where ID = %1").arg(cancelado));
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C', VALOR_FINAL = 9 where ID = %1").arg(venda));
    gIdOperador = 2;
    TVendaController::GRAVANOTAMANUAL(QString::number(venda), "0", "000123", "10:30:00", "15/03/2024");
    EXPECT_EQ(Linhas("select ID, ID_ECF_FUNCIONARIO, ID_CLIENTE, CFOP, NUMERO, DATA_EMISSAO, HORA_EMISSAO, SERIE, "
                     "TOTAL_PRODUTOS, TOTAL_NF, IPI, CANCELADA, TIPO_NOTA, ID_ECF from NOTA_FISCAL_CABECALHO"),
              QStringList("1|2|4|5102|000123|2024-03-15|10:30:00|D|9|9|0|C|2|5"));
    EXPECT_EQ(Linhas("select ID, ID_NF_CABECALHO, CFOP, ID_PRODUTO, QUANTIDADE, CANCELADO, MOVIMENTA_ESTOQUE "
                     "from NOTA_FISCAL_DETALHE order by ID"),
              QStringList({"1|1|5102|1|2|N|N", "2|1|5102|2|1|S|N"}));

    // A second copy gets new ids from the inserts; a sale that does not exist writes nothing.
    TVendaController::GRAVANOTAMANUAL(QString::number(venda), "0", "000124", "10:31:00", "15/03/2024");
    EXPECT_EQ(Linhas("select ID from NOTA_FISCAL_DETALHE where ID_NF_CABECALHO = 2 order by ID"), QStringList({"3", "4"}));
    EXPECT_THROW(TVendaController::GRAVANOTAMANUAL("999", "0", "1", "10:00:00", "15/03/2024"), Exception);
    EXPECT_THROW(TVendaController::GRAVANOTAMANUAL(QString::number(venda), "0", "1", "10:00:00", "31/02/2024"), Exception);
    EXPECT_EQ(Valor("select count(*) from NOTA_FISCAL_CABECALHO"), "2");
}

// The back-office documents that fed the sale are closed with its coupon: its pre-sale
// and DAV (the pharmacy's formula DAVs). Hand-over lists left set by a load that did not
// happen (a table typed after Ctrl+M, pre-sales chosen in a batch) are no sale's: their
// documents and the table's lines stay as they are.
TEST_P(Venda, EncerraVendaFechaOsDocumentosCarregados)
{
    struct Caso {
        const char* Nome;
        int Ramo;
        QList<int> DavsManipulados;
        QStringList Davs;  // ID|SITUACAO|CCF|COO of the back-office DAVs
        const char* IdDav;
    };
    const Caso casos[] = {
        {"DAV", 1, {}, {"8|E|567|1234", "11|P|<null>|<null>", "12|P|<null>|<null>"}, "8"},
        {"formulas manipuladas", 4, {11, 12}, {"8|P|<null>|<null>", "11|E|567|1234", "12|E|567|1234"}, "12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ExecutaBalcao("delete from DAV_DETALHE");
        ExecutaBalcao("delete from DAV_CABECALHO");
        // Loaded on this till: held by it.
        for (int dav : {8, 11, 12}) {
            DAV(dav);
            ASSERT_TRUE(TDAVController::ReservaDAV(dav));
        }
        PreVendas({5, 6});
        gRamoEmpresa = c.Ramo;
        FDataModule->cdsDAVMANI->removeRows(0, FDataModule->cdsDAVMANI->rowCount());
        for (int numero : c.DavsManipulados)
            FDataModule->cdsDAVMANI->appendRow(new QStandardItem(QString::number(numero)));
        gVendaDePreVendas = 1;
        gListaPreVendas = QStringList{"5", "6"};
        gVendaDeComandas = 1;
        gListaComandas = QStringList{"3"};
        QSqlQuery b(ConexaoBalcao);
        ASSERT_TRUE(b.exec("delete from TBCOMANDA_DETALHE"));
        ASSERT_TRUE(b.exec("insert into TBCOMANDA_DETALHE (MESA, STATUS) values (3, 'A')"));
        ASSERT_TRUE(b.exec("insert into TBCOMANDA_DETALHE (MESA, STATUS) values (4, 'A')"));

        const int venda = AbreVenda();
        TVendaCabecalhoVO v;
        v.Id = venda;
        v.COO = 1234;
        v.CCF = 567;
        v.IdDAV = 8;
        v.IdPreVenda = 5;
        v.StatusVenda = "F";
        v.ValorVenda = v.ValorFinal = Currency::FromInt(9);
        TVendaController::EncerraVenda(v);
        EXPECT_EQ(Linhas("select ID, SITUACAO, CCF, COO from DAV_CABECALHO order by ID", ConexaoBalcao), c.Davs);
        EXPECT_EQ(SituacaoPreVendas(), QStringList({"5|E|567|1234", "6|P|<null>|<null>"}));
        EXPECT_EQ(Valor(QString("select ID_ECF_DAV from ECF_VENDA_CABECALHO where ID = %1").arg(venda)), c.IdDav);
        EXPECT_EQ(Linhas("select MESA, STATUS from TBCOMANDA_DETALHE order by MESA", ConexaoBalcao),
                  QStringList({"3|A", "4|A"}));
    }
}

// The coupon paid while the back office is down: its documents are noted with the coupon
// and closed by the next sale once the back office answers, with the coupon's CCF and
// COO. A pre-sale of a note whose sale is still open is not cancelled as pending at the
// day end; a note whose sale ended cancelled gives its documents back to any till.
TEST_P(Venda, FechamentoQueFalhaEAnotadoERefeito)
{
    PreVendas({42, 43});
    ExecutaBalcao("update PRE_VENDA_CABECALHO set DATA_PV = ?", {QDate(2024, 3, 14)});
    DAV(8);
    ASSERT_TRUE(TPreVendaController::ReservaPreVenda(42));
    ASSERT_TRUE(TDAVController::ReservaDAV(8));
    TVendaCabecalhoVO v = VendaDaPreVenda("F");
    v.IdDAV = 8;
    const int venda = v.Id;
    ConexaoBalcao.close();
    TVendaController::EncerraVenda(v);
    ASSERT_TRUE(ConexaoBalcao.open());
    EXPECT_EQ(Valor(QString("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = %1").arg(venda)), "F");
    EXPECT_EQ(SituacaoPreVendas(), QStringList({"42|P|<null>|<null>", "43|P|<null>|<null>"}));
    EXPECT_EQ(DocumentosVendidos::CupomDaPreVenda(42), 1234);
    EXPECT_EQ(DocumentosVendidos::CupomDoDAV(8), 1234);
    EXPECT_EQ(DocumentosVendidos::CupomDaPreVenda(43), 0);

    // The next sale (one of typed items) closes them.
    TVendaCabecalhoVO proxima = VendaDaPreVenda("F");
    proxima.IdPreVenda = 0;
    proxima.COO = 1235;
    proxima.CCF = 568;
    TVendaController::EncerraVenda(proxima);
    EXPECT_EQ(SituacaoPreVendas(), QStringList({"42|E|567|1234", "43|P|<null>|<null>"}));
    EXPECT_EQ(Linhas("select ID, SITUACAO, CCF, COO from DAV_CABECALHO", ConexaoBalcao), QStringList({"8|E|567|1234"}));
    EXPECT_TRUE(DocumentosVendidos::Pendentes().isEmpty());
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "DocumentosVendidos.ini"));

    // A note whose sale is open yet (the coupon's sale resumed after a stop): it waits, and
    // the day end leaves its pre-sale alone.
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'A' where ID = %1").arg(venda));
    TVendaController::TDocumentosCarregados carregada;
    carregada.PreVendas = {43};
    TVendaController::GravaDocumentosCarregados(Conexao, venda, carregada);
    DocumentosVendidos::TVendidos nota;
    nota.IdVenda = venda;
    nota.COO = 1234;
    nota.CCF = 567;
    nota.PreVendas = {43};
    DocumentosVendidos::Anota(nota);
    EXPECT_FALSE(DocumentosVendidos::Conclui());
    EXPECT_EQ(SituacaoPreVendas().value(1), "43|P|<null>|<null>");
    if (ECF().Estado() != estLivre)
        ECF().CancelaCupom();
    TPreVendaController::CancelaPreVendasPendentes(QDate(2024, 3, 15));
    EXPECT_EQ(SituacaoPreVendas().value(1), "43|P|<null>|<null>");

    // The sale cancelled: the pre-sale is free again, the note gone.
    ASSERT_TRUE(TPreVendaController::ReservaPreVenda(43));
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where ID = %1").arg(venda));
    EXPECT_TRUE(DocumentosVendidos::Conclui());
    EXPECT_EQ(Linhas("select SITUACAO, TERMINAL_RESERVA from PRE_VENDA_CABECALHO where ID = 43", ConexaoBalcao),
              QStringList({"P|<null>"}));
    EXPECT_TRUE(DocumentosVendidos::Pendentes().isEmpty());
}

// A close the back office refused, tried again: the order lines its coupon sold (those
// of the note that its table's pre-sale holds) are closed by their ids and no other (a
// line ordered since stays open); a line closed meanwhile or gone is logged, not
// guessed. The note is checked against its sale as stored first: one of another coupon,
// or naming a pre-sale and lines of a sale that carried no pre-sale, is logged and its
// documents left as they are.
TEST_P(Venda, FechamentoRefeitoFechaSoAsLinhasVendidas)
{
    const auto linha = [this](int Mesa, const char* Status) {
        ExecutaBalcao("insert into TBCOMANDA_DETALHE (MESA, STATUS) values (?, ?)", {Mesa, Status});
        return Linhas("select max(ID) from TBCOMANDA_DETALHE", ConexaoBalcao).value(0).toInt();
    };
    struct Caso {
        const char* Nome;
        int COO;         // of the note (the stored sale's is 1234)
        int PreVenda;    // of the stored sale
        bool Fechados;   // the documents closed
        const char* Log;
    };
    const Caso casos[] = {
        {"a nota da venda", 1234, 42, true, "já estava fechada"},
        {"outro cupom", 1300, 42, false, "e não com o cupom anotado 1300"},
        {"venda sem pré-venda", 1234, 0, false, "sem pré-venda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ExecutaBalcao("delete from TBCOMANDA_DETALHE");
        PreVendas({42});
        ExecutaBalcao("update PRE_VENDA_CABECALHO set MESA = '3'");
        const int vendida = linha(3, "A"), fechada = linha(3, "A"), outraMesa = linha(4, "A");
        // The lines the pre-sale's bill took.
        ExecutaBalcao("update TBCOMANDA_DETALHE set ID_PRE_VENDA = 42 where ID in (?, ?)", {vendida, fechada});
        TVendaCabecalhoVO v = VendaDaPreVenda("F");
        v.IdPreVenda = c.PreVenda;
        // Paid while the back office was down.
        ConexaoBalcao.close();
        TVendaController::EncerraVenda(v);
        ASSERT_TRUE(ConexaoBalcao.open());
        DocumentosVendidos::TVendidos nota;
        nota.IdVenda = v.Id;
        nota.COO = c.COO;
        nota.CCF = 567;
        nota.PreVendas = {42};
        nota.Linhas = {vendida, fechada, 99999};
        DocumentosVendidos::Anota(nota);
        // Meanwhile: a line of the sold table closed elsewhere, a new party's line ordered.
        ExecutaBalcao("update TBCOMANDA_DETALHE set STATUS = 'F' where ID = ?", {fechada});
        const int depois = linha(3, "A");

        TLogCapturado log;
        EXPECT_TRUE(DocumentosVendidos::Conclui());
        EXPECT_EQ(Linhas("select ID, STATUS from TBCOMANDA_DETALHE order by ID", ConexaoBalcao),
                  (QStringList{QString("%1|%2").arg(vendida).arg(c.Fechados ? "F" : "A"), QString("%1|F").arg(fechada),
                               QString("%1|A").arg(outraMesa), QString("%1|A").arg(depois)}));
        EXPECT_EQ(SituacaoPreVendas(), QStringList{c.Fechados ? "42|E|567|1234" : "42|P|<null>|<null>"});
        const QString registrado = TLogCapturado::Linhas().join('\n');
        EXPECT_TRUE(registrado.contains(c.Log)) << registrado.toStdString();
        if (c.Fechados)
            EXPECT_TRUE(registrado.contains("linha 99999 do cupom 1234 não existe mais")) << registrado.toStdString();
        EXPECT_TRUE(DocumentosVendidos::Pendentes().isEmpty());
    }
}

// A note is acted on only for what its sale carries (its header's pre-sale and DAV, the
// pre-sales and DAVs loaded into it): a pre-sale, DAV or table line the sale never
// carried stays as it is in the back office, pending and free, and is logged; what the
// sale carries is closed with its coupon.
TEST_P(Venda, NotaSoFechaOQueAVendaCarrega)
{
    const auto linha = [this](int Mesa) {
        ExecutaBalcao("insert into TBCOMANDA_DETALHE (MESA, STATUS) values (?, 'A')", {Mesa});
        return Linhas("select max(ID) from TBCOMANDA_DETALHE", ConexaoBalcao).value(0).toInt();
    };
    struct Caso {
        const char* Nome;
        QList<int> Carregadas;       // pre-sales loaded into the sale besides its header's 500
        QList<int> NotaPreVendas;    // of the note
        QList<int> NotaDAVs;         // of the note (the sale carries DAV 8)
        bool LinhaDaOutraMesa;       // the note also names a line of table 4
        QStringList PreVendas;       // ID|SITUACAO|COO after
        QStringList DAVs;            // ID|SITUACAO after
        QStringList Linhas;          // MESA|STATUS after
        const char* Log;
    };
    const Caso casos[] = {
        {"pré-venda que a venda não levou", {}, {510}, {}, false,
         {"500|P|<null>", "501|P|<null>", "510|P|<null>"}, {"8|P", "9|P"}, {"3|A", "4|A"},
         "não carrega as pré-vendas \"510\""},
        {"a da venda e outra", {}, {500, 510}, {}, false,
         {"500|E|1234", "501|P|<null>", "510|P|<null>"}, {"8|P", "9|P"}, {"3|F", "4|A"},
         "não carrega as pré-vendas \"510\""},
        {"pré-vendas carregadas juntas", {501}, {500, 501}, {}, false,
         {"500|E|1234", "501|E|1234", "510|P|<null>"}, {"8|P", "9|P"}, {"3|F", "4|A"}, ""},
        {"DAV que a venda não levou", {}, {}, {8, 9}, false,
         {"500|P|<null>", "501|P|<null>", "510|P|<null>"}, {"8|E", "9|P"}, {"3|A", "4|A"},
         "não carrega os DAVs \"9\""},
        {"linha de outra mesa", {}, {500}, {}, true,
         {"500|E|1234", "501|P|<null>", "510|P|<null>"}, {"8|P", "9|P"}, {"3|F", "4|A"},
         "não é de uma pré-venda que ele vendeu"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ExecutaBalcao("delete from TBCOMANDA_DETALHE");
        ExecutaBalcao("delete from DAV_DETALHE");
        ExecutaBalcao("delete from DAV_CABECALHO");
        PreVendas({500, 501, 510});
        ExecutaBalcao("update PRE_VENDA_CABECALHO set MESA = '3' where ID = 500");
        DAV(8);
        DAV(9);
        for (int dav : {8, 9})
            ASSERT_TRUE(TDAVController::ReservaDAV(dav));
        const int daMesa = linha(3), outraMesa = linha(4);
        ExecutaBalcao("update TBCOMANDA_DETALHE set ID_PRE_VENDA = 500 where ID = ?", {daMesa});
        // The sale of pre-sale 500 and DAV 8, paid while the back office was down.
        TVendaCabecalhoVO v = VendaDaPreVenda("F");
        v.IdPreVenda = 500;
        v.IdDAV = 8;
        TVendaController::TDocumentosCarregados carregados;
        carregados.PreVendas = c.Carregadas;
        TVendaController::GravaDocumentosCarregados(Conexao, v.Id, carregados);
        ConexaoBalcao.close();
        TVendaController::EncerraVenda(v);
        ASSERT_TRUE(ConexaoBalcao.open());
        // What the sale carries, each once: what it loaded and what it was stored with.
        QStringList guardados;
        for (int id : c.Carregadas)
            guardados << QString("PREVENDA|%1").arg(id);
        guardados << "PREVENDA|500" << "DAV|8";
        EXPECT_EQ(Linhas(QString("select TIPO, ID_DOCUMENTO from ECF_VENDA_DOCUMENTO where ID_ECF_VENDA_CABECALHO = %1 "
                                 "order by ID")
                             .arg(v.Id)),
                  guardados);
        DocumentosVendidos::TVendidos nota;
        nota.IdVenda = v.Id;
        nota.COO = 1234;
        nota.CCF = 567;
        nota.PreVendas = c.NotaPreVendas;
        nota.DAVs = c.NotaDAVs;
        nota.Linhas = {daMesa};
        if (c.LinhaDaOutraMesa)
            nota.Linhas << outraMesa;
        DocumentosVendidos::Anota(nota);

        TLogCapturado log;
        EXPECT_TRUE(DocumentosVendidos::Conclui());
        EXPECT_EQ(Linhas("select ID, SITUACAO, COO from PRE_VENDA_CABECALHO order by ID", ConexaoBalcao), c.PreVendas);
        EXPECT_EQ(Linhas("select ID, SITUACAO from DAV_CABECALHO order by ID", ConexaoBalcao), c.DAVs);
        EXPECT_EQ(Linhas("select MESA, STATUS from TBCOMANDA_DETALHE order by ID", ConexaoBalcao), c.Linhas);
        // What the sale never carried is left free for any till.
        EXPECT_EQ(Linhas("select count(*) from PRE_VENDA_CABECALHO where ID = 510 and TERMINAL_RESERVA is not null",
                         ConexaoBalcao),
                  QStringList{"0"});
        const QString registrado = TLogCapturado::Linhas().join('\n');
        EXPECT_TRUE(registrado.contains(c.Log)) << registrado.toStdString();
        EXPECT_TRUE(DocumentosVendidos::Pendentes().isEmpty());
    }
}

// A table's pre-sale and the order lines it sold are closed together: while the back
// office refuses the lines' close, the pre-sale stays pending too (no other till sees it
// sold with its lines open) and the note stays; once it takes it, both are closed.
TEST_P(Venda, PreVendaESuasLinhasFechamJuntas)
{
    PreVendas({42});
    ExecutaBalcao("update PRE_VENDA_CABECALHO set MESA = '3'");
    ExecutaBalcao("insert into TBCOMANDA_DETALHE (MESA, STATUS, ID_PRE_VENDA) values (3, 'A', 42)");
    const int linha = Linhas("select max(ID) from TBCOMANDA_DETALHE", ConexaoBalcao).value(0).toInt();
    ExecutaBalcao("create table FALHA_LINHA (ID integer)");
    ExecutaBalcao("insert into FALHA_LINHA values (1)");
    if (Tipo() == BancoDados::bdMySQL) {
        ExecutaBalcao("create trigger LINHA_FALHA before update on TBCOMANDA_DETALHE for each row begin "
                      "if exists(select 1 from FALHA_LINHA) then signal sqlstate '45000' set message_text = "
                      "'falha de teste'; end if; end");
    } else {
        ExecutaBalcao("create exception E_LINHA_TESTE 'falha de teste'");
        ExecutaBalcao("create trigger LINHA_FALHA for TBCOMANDA_DETALHE before update as begin "
                      "if (exists(select 1 from FALHA_LINHA)) then exception E_LINHA_TESTE; end");
    }
    TVendaCabecalhoVO v = VendaDaPreVenda("F");
    ConexaoBalcao.close();
    TVendaController::EncerraVenda(v);
    ASSERT_TRUE(ConexaoBalcao.open());
    DocumentosVendidos::TVendidos nota = DocumentosVendidos::Pendentes().value(0);
    nota.Linhas = {linha};
    DocumentosVendidos::Anota(nota);

    EXPECT_FALSE(DocumentosVendidos::Conclui());
    EXPECT_EQ(SituacaoPreVendas(), QStringList{"42|P|<null>|<null>"});
    EXPECT_EQ(Linhas("select STATUS from TBCOMANDA_DETALHE", ConexaoBalcao), QStringList{"A"});
    EXPECT_EQ(DocumentosVendidos::CupomDaPreVenda(42), 1234);
    EXPECT_EQ(DocumentosVendidos::CupomDaLinha(linha), 1234);

    ExecutaBalcao("delete from FALHA_LINHA");
    EXPECT_TRUE(DocumentosVendidos::Conclui());
    EXPECT_EQ(SituacaoPreVendas(), QStringList{"42|E|567|1234"});
    EXPECT_EQ(Linhas("select STATUS from TBCOMANDA_DETALHE", ConexaoBalcao), QStringList{"F"});
}

TEST_P(Venda, VendaComProblemasCancelaAUltimaVenda)
{
    EXPECT_FALSE(TVendaController::VendaComProblemas().has_value());
    const int venda = AbreVenda();
    Insere(Item(venda, 1, "2", "4.5", "9"));
    const int cancelado = Insere(Item(venda, 2, "1", "1", "1"));
    Executa(QString("update ECF_VENDA_DETALHE set CANCELADO = 'S' where ID = %1").arg(cancelado));
    Executa(QString("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'P' where ID = %1").arg(venda));
    // The coupon is still open on the printer: cancelling it is the printer's first step.
    const std::optional<QList<TVendaDetalheVO>> itens = TVendaController::VendaComProblemas();
    ASSERT_TRUE(itens.has_value());
    EXPECT_EQ(itens->size(), 2);
    EXPECT_EQ(Valor("select STATUS_VENDA, CUPOM_CANCELADO from ECF_VENDA_CABECALHO"), "C|S");
    EXPECT_EQ(Linhas("select COO from CANCELADOS"), QStringList("1234"));
    EXPECT_EQ(ECF().Estado(), estLivre);
}

// A sale's receivables (with their instalments) and cheques go with its cancellation, on
// every road: F9 on the coupon in progress, F9 on the previous coupon, the troubled sale
// the restart cancels, the open sale without a live item the restart cancels, the sale
// the payment screen closes as cancelled. Another sale's, and a cheque taken outside a
// payment, stay; the cancelled coupon is queued with its printer's serial.
TEST_P(Venda, CancelamentoLevaAsContasEOsChequesDaVenda)
{
    Virtual.SetNumSerie("SERIE-REAL");
    const auto contas = [this](int IdVenda) {
        Executa("insert into CONTAS_PAGAR_RECEBER (ID_ECF_VENDA_CABECALHO, VALOR) values (?, 9)", {IdVenda});
        for (int parcela : {1, 2})
            Executa("insert into CONTAS_PARCELAS (ID_CONTAS_PAGAR_RECEBER, NUMERO_PARCELA, VALOR) select max(ID), ?, 4.5 "
                    "from CONTAS_PAGAR_RECEBER",
                    {parcela});
        Executa("insert into ECF_CHEQUE_CLIENTE (ID_ECF_VENDA_CABECALHO, NUMERO_CHEQUE, VALOR_CHEQUE) values (?, 7, 9)",
                {IdVenda});
    };
    // The coupon closed on the printer and the sale stored with Status.
    const auto fechada = [this](const char* Status) {
        const int venda = AbreVenda();
        Insere(Item(venda, 1, "2", "4.5", "9"));
        ECF().VendeItem("7891000100103", "ITEM", "18", 2, 4.5);
        ECF().SubtotalizaCupom();
        ECF().EfetuaPagamento("01", 9);
        ECF().FechaCupom();
        Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = ?, VALOR_FINAL = 9 where ID = ?", {Status, venda});
        return venda;
    };
    struct TCaso {
        const char* Nome;
        std::function<int()> Prepara;  // the sale, as the road finds it
        std::function<void(int)> Cancela;
        const char* Cancelados;        // CANCELADOS: COO|SERIE_ECF
    };
    const QList<TCaso> casos = {
        {"F9 no cupom em andamento",
         [&] {
             const int venda = AbreVenda();
             Insere(Item(venda, 1, "2", "4.5", "9"));
             return venda;
         },
         [&](int Venda) {
             TVendaCabecalhoVO v;
             v.Id = Venda;
             v.ValorVenda = Currency::FromInt(9);
             QList<TVendaDetalheVO> itens;
             TVendaController::CancelaVenda(v, itens);
             ECF().CancelaCupom();
         },
         ""},
        {"F9 no cupom anterior", [&] { return fechada("F"); },
         [](int) { ASSERT_TRUE(TVendaController::CancelaVendaAnterior()); }, "1234|SERIE-REAL"},
        {"venda com problemas cancelada na retomada", [&] { return fechada("P"); },
         [](int) { ASSERT_TRUE(TVendaController::VendaComProblemas().has_value()); }, "1234|SERIE-REAL"},
        {"venda aberta sem item vivo cancelada na retomada",
         [&] {
             const int venda = AbreVenda();
             const int item = Insere(Item(venda, 1, "2", "4.5", "9"));
             Executa("update ECF_VENDA_DETALHE set CANCELADO = 'S' where ID = ?", {item});
             return venda;
         },
         [](int) { EXPECT_FALSE(TVendaController::VendaAberta().has_value()); }, ""},
        {"venda fechada como cancelada pela tela de pagamento",
         [&] {
             const int venda = AbreVenda();
             Insere(Item(venda, 1, "2", "4.5", "9"));
             return venda;
         },
         [this](int Venda) {
             TVendaCabecalhoVO v;
             v.Id = Venda;
             v.StatusVenda = "C";
             v.CupomFoiCancelado = "S";
             TVendaController::EncerraVenda(v);
             ECF().CancelaCupom();
         },
         ""},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        for (const char* tabela : {"CONTAS_PARCELAS", "CONTAS_PAGAR_RECEBER", "ECF_CHEQUE_CLIENTE", "CANCELADOS",
                                   "ECF_VENDA_DETALHE", "ECF_VENDA_CABECALHO"})
            Executa(QString("delete from %1").arg(tabela));
        Contadores(1233, 566, 0);
        const int venda = c.Prepara();
        contas(venda);
        contas(venda + 100);
        Executa("insert into ECF_CHEQUE_CLIENTE (NUMERO_CHEQUE, VALOR_CHEQUE) values (8, 5)");
        c.Cancela(venda);
        EXPECT_EQ(Valor(QString("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = %1").arg(venda)), "C");
        EXPECT_EQ(Linhas("select ID_ECF_VENDA_CABECALHO from CONTAS_PAGAR_RECEBER"), QStringList{QString::number(venda + 100)});
        EXPECT_EQ(Valor("select count(*) from CONTAS_PARCELAS"), "2");
        EXPECT_EQ(Linhas("select coalesce(ID_ECF_VENDA_CABECALHO, 0), NUMERO_CHEQUE from ECF_CHEQUE_CLIENTE order by 2"),
                  QStringList({QString::number(venda + 100) + "|7", "0|8"}));
        EXPECT_EQ(Linhas("select COO, SERIE_ECF from CANCELADOS"),
                  QString(c.Cancelados).isEmpty() ? QStringList() : QStringList{c.Cancelados});
    }
}

// A sale's header and items name the serial the printer reports, not the configured
// record's that nothing updates.
TEST_P(Venda, VendaLevaASerieQueAImpressoraInforma)
{
    Virtual.SetNumSerie("SERIE-REAL");
    const int venda = AbreVenda();
    Insere(Item(venda, 1, "2", "4.5", "9"));
    EXPECT_EQ(Valor("select SERIE_ECF from ECF_VENDA_CABECALHO"), "SERIE-REAL");
    EXPECT_EQ(Valor("select SERIE_ECF from ECF_VENDA_DETALHE"), "SERIE-REAL");
}

PDV_TESTE_NOS_BANCOS(Venda);

}  // namespace
