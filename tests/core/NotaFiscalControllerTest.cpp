/*
 * Checks how manual invoices are stored, replaced, read back, deleted and listed for a period,
 * against real database rows. Cabecalho and Item build valid records, and each test changes just
 * the fields it is about. Most results are read back with direct queries, so a fault in the
 * controller's own reading cannot hide one in its writing. Lookups that find nothing return an
 * empty optional, while a failed insert throws and must leave the stored invoices as they were.
 */
#include "Exception.h"
#include "NotaFiscalController.h"
#include "TerminalTeste.h"

#include <QDate>

namespace {

// Manual invoices over the starter rows (products 9901 "UN" and 9903 "KG").
class NotaFiscal : public TesteTerminal {
protected:
    // Id and DESC_NF are left unset: the insert fills in the first and stores "NF" for the second.
    // Dates go in as day/month/year text.
    static TNotaFiscalCabecalhoVO Cabecalho(const QString& Numero)
    {
        TNotaFiscalCabecalhoVO c;
        c.Numero = Numero;
        c.IdEcfFuncionario = 1;
        c.IdCliente = 1;
        c.Cfop = 5102;
        c.DataEmissao = "15/03/2024";
        c.HoraEmissao = "10:20:30";
        c.Serie = "D";
        c.Cancelada = "N";
        c.TipoNota = "2";
        c.TotalProdutos = 12.5;
        c.TotalNf = 12.5;
        return c;
    }
    // The total follows from quantity and price, so 2 at 5 gives 10. Cofins and ECFIcmsST stay
    // unset, which the read-back test relies on.
    static TNotaFiscalDetalheVO Item(int Numero, int Produto, double Quantidade, double Unitario,
                                     const QString& Totalizador = "01T1800")
    {
        TNotaFiscalDetalheVO d;
        d.Item = Numero;
        d.IdProduto = Produto;
        d.Cfop = 5102;
        d.Quantidade = Quantidade;
        d.ValorUnitario = Unitario;
        d.ValorTotal = Quantidade * Unitario;
        d.TaxaIcms = 18;
        d.TaxaCofins = 7.6;
        d.Cancelado = "N";
        d.Cst = "000";
        d.MovimentaEstoque = "S";
        d.TotalizadorParcial = Totalizador;
        return d;
    }
};

TEST_P(NotaFiscal, InsereSubstituiANotaDoMesmoNumero)
{
    TNotaFiscalCabecalhoVO c = Cabecalho("123");
    // The items add up to the header's total: 2 x 5 plus 1.25 x 2 is 12.5.
    const int primeiro = TNotaFiscalController::InsereNotaFiscal(c, {Item(1, 9901, 2, 5), Item(2, 9903, 1.25, 2)});
    // The new key is returned and also written into the header passed in.
    EXPECT_EQ(c.Id, primeiro);
    TNotaFiscalCabecalhoVO outra = Cabecalho("123");
    outra.TotalProdutos = 7.5;
    // Item number 7 is not used by the first invoice, so a leftover item would stand out in the
    // query below.
    const int segundo = TNotaFiscalController::InsereNotaFiscal(outra, {Item(7, 9903, 3, 2.5)});
    EXPECT_NE(segundo, primeiro);
    // The query has no filter, so a single row proves that the earlier header is gone, and the
    // next one proves the same of its items.
    EXPECT_EQ(Linhas("select ID, NUMERO, DATA_EMISSAO, HORA_EMISSAO, TOTAL_PRODUTOS, DESC_NF from NOTA_FISCAL_CABECALHO"),
              QStringList(QString::number(segundo) + "|123|2024-03-15|10:20:30|7.5|NF"));
    EXPECT_EQ(Linhas("select ID_NF_CABECALHO, ITEM, ID_PRODUTO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL from "
                     "NOTA_FISCAL_DETALHE"),
              QStringList(QString::number(segundo) + "|7|9903|3|2.5|7.5"));

    // Read back: the date as "YYYY-MM-DD", the amounts as stored.
    const std::optional<TNotaFiscalCabecalhoVO> lida = TNotaFiscalController::TabelaNotaFiscalCabecalho("123");
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->Id, segundo);
    EXPECT_EQ(lida->DataEmissao, "2024-03-15");
    EXPECT_EQ(lida->TotalProdutos, 7.5);
    EXPECT_EQ(lida->Serie, "D");
    const std::optional<QList<TNotaFiscalDetalheVO>> itens = TNotaFiscalController::TabelaNotaFiscalDetalhe(segundo);
    ASSERT_TRUE(itens.has_value());
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ(itens->at(0).TaxaCofins, 7.6);
    EXPECT_EQ(itens->at(0).Cofins, 0);
    EXPECT_TRUE(itens->at(0).ECFIcmsST.isEmpty());
    EXPECT_FALSE(TNotaFiscalController::TabelaNotaFiscalCabecalho("124").has_value());
    // An ID with no items gives no value rather than an empty list.
    EXPECT_FALSE(TNotaFiscalController::TabelaNotaFiscalDetalhe(segundo + 100).has_value());

    // Deletes by invoice number and takes the items along with the header.
    TNotaFiscalController::ExcluiNotaFiscal("123");
    EXPECT_EQ(Valor("select count(*) from NOTA_FISCAL_DETALHE").toInt(), 0);
    EXPECT_EQ(Valor("select count(*) from NOTA_FISCAL_CABECALHO").toInt(), 0);
}

TEST_P(NotaFiscal, DescricaoEIcmsDoTotalizador)
{
    // Only "CPF" is kept as given; an empty or unknown description becomes "NF". The numbers
    // differ because a repeated number would replace the invoice before it.
    const struct {
        const char* Numero;
        const char* Desc;
        const char* Gravado;
    } descricoes[] = {{"1", "CPF", "CPF"}, {"2", "", "NF"}, {"3", "X", "NF"}, {"4", "NF", "NF"}};
    for (const auto& d : descricoes) {
        TNotaFiscalCabecalhoVO c = Cabecalho(d.Numero);
        c.DESC_NF = d.Desc;
        // An invoice without items is accepted.
        TNotaFiscalController::InsereNotaFiscal(c, {});
        EXPECT_EQ(Valor(QString("select DESC_NF from NOTA_FISCAL_CABECALHO where NUMERO = '%1'").arg(d.Numero)).toString(),
                  d.Gravado)
            << d.Desc;
    }

    // An unknown totaliser after a known one stores NULL, not the one before.
    const QStringList totalizadores = {"01T1800", "ZZ", "F1", "I1", "N1", "02S0500", "Can-T", ""};
    QList<TNotaFiscalDetalheVO> itens;
    // Items are numbered 1 to 8 in list order, so sorting by ITEM returns the results in the order
    // of the totalisers.
    for (const QString& t : totalizadores)
        itens << Item(int(itens.size()) + 1, 9901, 1, 1, t);
    TNotaFiscalCabecalhoVO c = Cabecalho("50");
    TNotaFiscalController::InsereNotaFiscal(c, itens);
    // A rate totaliser keeps its last four digits, so 01T1800 gives 1800 and 02S0500 gives 0500.
    // F1, I1 and N1 keep their letter, Can-T becomes CANC, and an unknown or empty one is stored
    // as NULL.
    EXPECT_EQ(Linhas("select ECF_ICMS_ST from NOTA_FISCAL_DETALHE order by ITEM"),
              QStringList({"1800", "<null>", "F", "I", "N", "0500", "CANC", "<null>"}));
}

TEST_P(NotaFiscal, FalhaDeUmItemNaoMudaANotaGravada)
{
    TNotaFiscalCabecalhoVO c = Cabecalho("123");
    TNotaFiscalController::InsereNotaFiscal(c, {Item(1, 9901, 2, 5)});
    // Joins header and item, so a change to either one, or a new header ID, would alter the
    // result.
    const QStringList antes = Linhas("select N.ID, N.TOTAL_PRODUTOS, D.ITEM, D.QUANTIDADE from NOTA_FISCAL_CABECALHO N "
                                     "join NOTA_FISCAL_DETALHE D on D.ID_NF_CABECALHO = N.ID");
    ASSERT_EQ(antes.size(), 1);

    TNotaFiscalCabecalhoVO nova = Cabecalho("123");
    nova.TotalProdutos = 99;
    TNotaFiscalDetalheVO ruim = Item(2, 9901, 1, 1);
    ruim.Cst = "CST LONGO DEMAIS";  // wider than the column: the second insert fails
    // The first item is valid, so the failure comes when part of the replacement is already done.
    // The old invoice survives only if all of that work is undone.
    EXPECT_THROW(TNotaFiscalController::InsereNotaFiscal(nova, {Item(1, 9903, 4, 4), ruim}), Exception);
    // The header gets no ID from an insert that failed.
    EXPECT_EQ(nova.Id, 0);
    EXPECT_EQ(Linhas("select N.ID, N.TOTAL_PRODUTOS, D.ITEM, D.QUANTIDADE from NOTA_FISCAL_CABECALHO N "
                     "join NOTA_FISCAL_DETALHE D on D.ID_NF_CABECALHO = N.ID"),
              antes);

    // A date that is no date stores nothing either.
    TNotaFiscalCabecalhoVO semData = Cabecalho("124");
    // February has no 31st day. The rest of the header is valid, so the date alone causes the
    // failure.
    semData.DataEmissao = "31/02/2024";
    EXPECT_THROW(TNotaFiscalController::InsereNotaFiscal(semData, {}), Exception);
    EXPECT_EQ(Valor("select count(*) from NOTA_FISCAL_CABECALHO").toInt(), 1);
}

TEST_P(NotaFiscal, ConsultasDoPeriodo)
{
    Insere("CLIENTE", {"ID", "NOME", "CPF_CNPJ"}, {3, "MARIA", "12345678909"});
    const QStringList colunas = {"ID", "NUMERO", "DATA_EMISSAO", "ID_CLIENTE", "CANCELADA", "TOTAL_NF"};
    Insere("NOTA_FISCAL_CABECALHO", colunas, {5, "10", QDate(2024, 3, 1), 3, "N", "10.5"});
    Insere("NOTA_FISCAL_CABECALHO", colunas, {7, "12", QDate(2024, 3, 5), 99, "S", "4"});  // no customer row
    // Outside March, so it must neither be listed nor raise the highest number from 12 to 30.
    Insere("NOTA_FISCAL_CABECALHO", colunas, {9, "30", QDate(2024, 4, 1), 3, "N", "1"});
    const QStringList itens = {"ID", "ID_NF_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE"};
    Insere("NOTA_FISCAL_DETALHE", itens, {1, 5, 9901, 1, "2"});
    Insere("NOTA_FISCAL_DETALHE", itens, {2, 7, 9903, 1, "1"});
    // Belongs to invoice 5 although a row of invoice 7 lies between its two items, so the detail
    // query has to select by header.
    Insere("NOTA_FISCAL_DETALHE", itens, {3, 5, 9903, 2, "1.5"});

    // Turns a missing result into an empty list, so the cases that expect no value test the
    // optional directly instead.
    auto resumo = [](const std::optional<QList<TNotaFiscalCabecalhoVO>>& L) {
        QStringList r;
        for (const TNotaFiscalCabecalhoVO& c : L.value_or(QList<TNotaFiscalCabecalhoVO>()))
            r << QStringList{QString::number(c.Id), c.Numero, c.DataEmissao, c.CpfCnpjCliente,
                             QString::number(c.NumOrdemInicial), QString::number(c.NumOrdemFinal), QString::number(c.TotalNf)}
                     .join('|');
        return r;
    };
    // Each row carries the lowest and highest invoice number of the period, here 10 and 12. The
    // cancelled invoice is included, and one without a customer row is still listed, with an empty
    // document number.
    EXPECT_EQ(resumo(TNotaFiscalController::ConsultaNFCabecalhoSPED("01/03/2024", "31/03/2024")),
              QStringList({"5|10|01/03/2024|12345678909|10|12|10.5", "7|12|05/03/2024||10|12|4"}));
    // The list of cancelled invoices leaves both order numbers at 0.
    EXPECT_EQ(resumo(TNotaFiscalController::ConsultaNFCabecalhoCanceladasSPED("01/03/2024", "31/03/2024")),
              QStringList("7|12|05/03/2024||0|0|4"));
    EXPECT_FALSE(TNotaFiscalController::ConsultaNFCabecalhoSPED("01/05/2024", "31/05/2024").has_value());
    // An unreadable date gives no value here, whereas the insert throws.
    EXPECT_FALSE(TNotaFiscalController::ConsultaNFCabecalhoSPED("x", "31/05/2024").has_value());

    const std::optional<QList<TNotaFiscalDetalheVO>> detalhe = TNotaFiscalController::ConsultaNFDetalheSPED(5);
    ASSERT_TRUE(detalhe.has_value());
    ASSERT_EQ(detalhe->size(), 2);
    // The unit is not in the inserted item rows; it comes from the product, UN for 9901 and KG for
    // 9903.
    EXPECT_EQ(detalhe->at(0).DescricaoUnidade, "UN");
    EXPECT_EQ(detalhe->at(1).DescricaoUnidade, "KG");
    EXPECT_EQ(detalhe->at(1).Quantidade, 1.5);
    EXPECT_FALSE(TNotaFiscalController::ConsultaNFDetalheSPED(8).has_value());
}

}  // namespace

PDV_TESTE_NOS_BANCOS(NotaFiscal);
