/*
 * Checks how sale payments are stored and totalled by TTotalTipoPagamentoController and how
 * payment types are looked up by TTipoPagamentoController. The Pagamento fixture seeds types, a
 * movement and two sales before each test. In the storing tests, lines put in the shared table
 * FDataModule->cdsTotalVEnda are written from its current row on, so the cursor must be placed
 * before the call, and the rows are then read back with SQL. COOTEF and gIdOperador are shared
 * state that also reaches the stored rows. The totals test inserts its rows directly and compares
 * the returned lists as joined text.
 */
#include "Ambiente.h"
#include "TabelaMemoria.h"
#include "TipoPagamentoController.h"
#include "TotalTipoPagamentoController.h"
#include "VendaTeste.h"

namespace {

// Computes the expected hash with openssl, apart from the application's own code; left(32) keeps
// the hex digest and drops the rest of the output. Texto becomes a printf format inside single
// quotes, so it must hold no quote, percent sign or backslash.
QString Md5(const QString& Texto)
{
    return QString::fromLatin1(
        TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), "printf '%s' '" + Texto + "' | openssl md5 -r").left(32));
}

// Payment types 1 DINHEIRO, 3 CARTAO, 4 D'AGUA; sales 42 and 43 of movement 7 of
// printer 1; operator 2.
class Pagamento : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        // The trailing space in '01 ' feeds the trim check in TiposDePagamento, and D''AGUA is the
        // SQL form of a description holding one quote.
        for (const char* tipo : {"(1, '01 ', 'DINHEIRO', 'N')", "(3, '03', 'CARTAO', 'S')", "(4, '04', 'D''AGUA', 'N')"})
            Executa(QString("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF) values %1").arg(tipo));
        Executa("insert into ECF_MOVIMENTO (ID, ID_ECF_IMPRESSORA, STATUS_MOVIMENTO) values (7, 1, 'A')");
        for (int venda : {42, 43})
            Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, DATA_VENDA) values (?, 7, 'F', ?)",
                    {venda, QDate(2024, 3, 15)});
        // Stored as USUARIO, hence the 2 in the rows the first test expects.
        gIdOperador = 2;
    }
    // A payment line of the sale payment table, inserted before the current row.
    void Linha(int Venda, int Tipo, const char* Valor, const char* TemTEF, int COO, int CCF, int GNF,
               const QString& NSU = QString(), const QString& Rede = QString(), const QString& Cartao = QString())
    {
        // NSU, Rede and Cartao default to a null QString, not an empty one, and the first test
        // expects SQL nulls for them in the cash row.
        TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
        t.Insere();
        t.SetValor("ID_ECF_VENDA_CABECALHO", Venda);
        t.SetValor("ID_ECF_TIPO_PAGAMENTO", Tipo);
        t.SetValor("VALOR", Valor);
        t.SetValor("TEMTEF", TemTEF);
        t.SetValor("COO", COO);
        t.SetValor("CCF", CCF);
        t.SetValor("GNF", GNF);
        t.SetValor("NSU", NSU);
        t.SetValor("REDE", Rede);
        t.SetValor("CARTAO_DC", Cartao);
        t.SetValor("ESTORNO", "N");
    }
    QStringList Pagamentos()
    {
        return Linhas("select ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, COO, CCF, GNF, SERIE_ECF, MF_ADICIONAL, "
                      "MODELO_ECF, USUARIO, NSU, REDE, CARTAO_DC, HASH_INCREMENTO, HASH_TRIPA from ECF_TOTAL_TIPO_PGTO "
                      "order by ID");
    }
};

// The payment screen read the coupon's counters (1234, 567, 12) for each line; the
// printer has moved on to 1236 when they are stored.
TEST_P(Pagamento, GravaOsPagamentosComOsContadoresDoCupom)
{
    Contadores(1236, 568, 13);
    Linha(42, 1, "7.5", "N", 1234, 567, 12);
    Linha(42, 3, "12.5", "S", 1234, 567, 12, "000123", "REDECARD", "C");  // the card line comes first
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    t.First();
    TTotalTipoPagamentoController::GravaTotaisVendaTEF();
    EXPECT_TRUE(t.Eof());
    // The TEF call left the cursor at the end, where GravaTotaisVenda would store nothing, so it
    // goes back to the cash line, the second row.
    t.Posiciona(1);
    TTotalTipoPagamentoController::GravaTotaisVenda();

    // Serial BE0123, COO 1234, CCF 567 and GNF 12 run together, then a 0. Type and value are not
    // part of the text, so both rows carry the same hash.
    const QString hash = Md5("BE0123123456712" "0");
    EXPECT_EQ(Pagamentos(), QStringList({"42|3|12.5|1234|567|12|BE0123|S|VIRTUAL|2|000123|REDECARD|C|0|" + hash,
                                         "42|1|7.5|1234|567|12|BE0123|S|VIRTUAL|2|<null>|<null>|<null>|0|" + hash}));
    EXPECT_EQ(FDataModule->COOTEF, 1234);
    // The lowest ID belongs to the card payment, as it is stored first.
    EXPECT_EQ(FDataModule->PIDTEF, Valor("select min(ID) from ECF_TOTAL_TIPO_PGTO").toInt());
    if (Tipo() == BancoDados::bdFirebird) {
        EXPECT_TRUE(BancoTeste::Isql("Conexao", "select HASH_TRIPA from ECF_TOTAL_TIPO_PGTO;").contains(hash));
    }
}

// Lines without counters of their own take the printer's, as each operation says.
TEST_P(Pagamento, ContadoresDaImpressoraQuandoALinhaNaoTem)
{
    // Sale 0 in the line becomes 43, the later of the two seeded sales. A cash line takes the
    // printer's COO, 1236, unless COOTEF is non-zero, in which case it takes that, 1235. A card
    // line takes one less than the printer's COO, 1236 - 1 = 1235. CCF and GNF are the printer's
    // in all three cases.
    struct Caso {
        const char* Nome;
        const char* TemTEF;
        int COOTEF;
        const char* Esperado;  // sale|COO|CCF|GNF
    };
    const Caso casos[] = {
        {"dinheiro sem cartao", "N", 0, "43|1236|568|13"},
        {"dinheiro depois de um cartao", "N", 1235, "43|1235|568|13"},
        {"cartao", "S", 0, "43|1235|568|13"},
    };
    Contadores(1236, 568, 13);
    TTabelaMemoria& t = *FDataModule->cdsTotalVEnda;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Executa("delete from ECF_TOTAL_TIPO_PGTO");
        t.Esvazia();
        Linha(0, 1, "5", c.TemTEF, 0, 0, 0);
        // Set for each case because it persists between calls and decides the COO of a cash line.
        FDataModule->COOTEF = c.COOTEF;
        t.First();
        TTotalTipoPagamentoController::GravaTotaisVenda();
        EXPECT_EQ(Valor("select ID_ECF_VENDA_CABECALHO, COO, CCF, GNF from ECF_TOTAL_TIPO_PGTO"), c.Esperado);
        // Positioned at the end: nothing more.
        TTotalTipoPagamentoController::GravaTotaisVenda();
        EXPECT_EQ(Valor("select count(*) from ECF_TOTAL_TIPO_PGTO"), "1");
    }

    // The counters are left unset, so the printer's current ones are stored and hashed: BE0123,
    // 1236, 568, 13, then 0. The call also fills v.Id, which the query below relies on.
    TTotalTipoPagamentoVO v;
    v.IdVenda = 42;
    v.IdTipoPagamento = 1;
    v.Valor = Currency::FromInt(3);
    v.Estorno = "N";
    TTotalTipoPagamentoController::GravaTotalTipoPagamento(v);
    EXPECT_EQ(Valor(QString("select COO, CCF, GNF, HASH_TRIPA from ECF_TOTAL_TIPO_PGTO where ID = %1").arg(v.Id)),
              "1236|568|13|" + Md5("BE012312365681" "3" "0"));
    // Both copies start with the same Id and must come back with different ones. This operation
    // stores each counter one below the printer's: 1236, 568, 13 give 1235, 567, 12.
    QList<TTotalTipoPagamentoVO> pre{v, v};
    TTotalTipoPagamentoController::GravaTotaisVendaPRE(pre);
    EXPECT_NE(pre[0].Id, pre[1].Id);
    EXPECT_EQ(Valor(QString("select COO, CCF, GNF from ECF_TOTAL_TIPO_PGTO where ID = %1").arg(pre[1].Id)), "1235|567|12");
}

TEST_P(Pagamento, TotaisDoEncerramento)
{
    Executa("insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, STATUS_VENDA, DATA_VENDA) values (44, 7, 'C', ?)",
            {QDate(2024, 3, 15)});
    // Sale 44 has status C, so its 100 must stay out of the totals: DINHEIRO is 10 + 5.5 = 15.5
    // and CARTAO is 20.
    for (const char* pagamento : {"(42, 1, 10)", "(43, 1, 5.5)", "(43, 3, 20)", "(44, 1, 100)"})
        Executa(QString("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) values %1")
                    .arg(pagamento));
    // The closing rows add up to the same amounts, 15 + 0.5 = 15.5 and 20, so the two modes of
    // EncerramentoTotal differ below only in the date column, a real date or the text DATA.
    Executa("insert into ECF_FECHAMENTO (ID_ECF_MOVIMENTO, TIPO_PAGAMENTO, VALOR) values (7, 'DINHEIRO', 15)");
    Executa("insert into ECF_FECHAMENTO (ID_ECF_MOVIMENTO, TIPO_PAGAMENTO, VALOR) values (7, 'DINHEIRO', 0.5)");
    Executa("insert into ECF_FECHAMENTO (ID_ECF_MOVIMENTO, TIPO_PAGAMENTO, VALOR) values (7, 'CARTAO', 20)");
    // An absent list prints like an empty one, so cases where that difference matters are checked
    // with isEmpty or has_value instead.
    auto texto = [](const std::optional<QList<TMeiosPagamentoVO>>& Lista) {
        QStringList l;
        for (const TMeiosPagamentoVO& m : Lista.value_or(QList<TMeiosPagamentoVO>()))
            l << m.DataHora + "|" + m.Descricao + "|" + m.Total.ToString();
        return l;
    };
    EXPECT_EQ(texto(TTotalTipoPagamentoController::EncerramentoTotal(7, 1)),
              QStringList({"15/03/2024|CARTAO|20", "15/03/2024|DINHEIRO|15.5"}));
    EXPECT_EQ(texto(TTotalTipoPagamentoController::EncerramentoTotal(7, 2)),
              QStringList({"DATA|CARTAO|20", "DATA|DINHEIRO|15.5"}));
    EXPECT_TRUE(TTotalTipoPagamentoController::EncerramentoTotal(8, 1)->isEmpty());
    EXPECT_EQ(texto(TTotalTipoPagamentoController::MeiosPagamentoTotal("01/03/2024", "31/03/2024", 1)),
              QStringList({"|CARTAO|20", "|DINHEIRO|15.5"}));

    // A cash supply on the same day must not count as a payment: DINHEIRO stays at 15.5.
    Executa("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR) values (7, '2024-03-15', 50)");
    EXPECT_EQ(texto(TTotalTipoPagamentoController::MeiosPagamento("15/03/2024", "15/03/2024", 1)),
              QStringList({"15/03/2024|CARTAO|20", "15/03/2024|DINHEIRO|15.5"}));
    EXPECT_TRUE(TTotalTipoPagamentoController::MeiosPagamento("16/03/2024", "16/03/2024", 1)->isEmpty());
    // An impossible date gives no list at all, while a valid day without payments gives an empty
    // one.
    EXPECT_FALSE(TTotalTipoPagamentoController::MeiosPagamento("32/03/2024", "16/03/2024", 1).has_value());

    // Only note 1 counts for MeiosPagamentoNF, as note 2 is cancelled and note 3 has type 1, which
    // MeiosPagamentoNFe reads: 9 and 6. The notes carry no payment type and are reported as
    // DINHEIRO.
    Executa("insert into NOTA_FISCAL_CABECALHO (ID, DATA_EMISSAO, TOTAL_NF, TIPO_NOTA, CANCELADA) values (1, ?, 9, '2', 'N')",
            {QDate(2024, 3, 15)});
    Executa("insert into NOTA_FISCAL_CABECALHO (ID, DATA_EMISSAO, TOTAL_NF, TIPO_NOTA, CANCELADA) values (2, ?, 4, '2', 'C')",
            {QDate(2024, 3, 15)});
    Executa("insert into NOTA_FISCAL_CABECALHO (ID, DATA_EMISSAO, TOTAL_NF, TIPO_NOTA, CANCELADA) values (3, ?, 6, '1', 'N')",
            {QDate(2024, 3, 14)});
    EXPECT_EQ(texto(TTotalTipoPagamentoController::MeiosPagamentoNF("01/03/2024", "31/03/2024", 1)),
              QStringList("15/03/2024|DINHEIRO|9"));
    EXPECT_EQ(texto(TTotalTipoPagamentoController::MeiosPagamentoNFe("01/03/2024", "31/03/2024", 1)),
              QStringList("14/03/2024|DINHEIRO|6"));

    const std::optional<QList<TTotalTipoPagamentoVO>> ultima = TTotalTipoPagamentoController::RetornaMeiosPagamentoDaUltimaVenda(43);
    ASSERT_TRUE(ultima.has_value());
    ASSERT_EQ(ultima->size(), 2);
    // Payments of the sale come in the order they were inserted, not by description as in the
    // totals.
    EXPECT_EQ(ultima->at(0).Descricao, "DINHEIRO");
    EXPECT_EQ(ultima->at(1).Valor.ToString(), "20");
}

TEST_P(Pagamento, TiposDePagamento)
{
    const std::optional<TTipoPagamentoVO> agua = TTipoPagamentoController::ConsultaPelaDescricao("D'AGUA");
    ASSERT_TRUE(agua.has_value());
    EXPECT_EQ(agua->Id, 4);
    EXPECT_FALSE(TTipoPagamentoController::ConsultaPelaDescricao("NENHUM").has_value());
    EXPECT_FALSE(TTipoPagamentoController::ConsultaPelaDescricao(QString(300, u'X')).has_value());
    EXPECT_EQ(TTipoPagamentoController::ConsultaPeloID(1)->Codigo, "01");  // trimmed
    // An unknown ID gives an object with Id 0, whereas an unknown description gives no value.
    EXPECT_EQ(TTipoPagamentoController::ConsultaPeloID(99)->Id, 0);
    QStringList descricoes;
    const std::optional<QList<TTipoPagamentoVO>> tipos = TTipoPagamentoController::TabelaTipoPagamento();
    ASSERT_TRUE(tipos.has_value());
    for (const TTipoPagamentoVO& t : *tipos)
        descricoes << t.Descricao;
    // Sorted by description, although the types were inserted as DINHEIRO, CARTAO, D'AGUA.
    EXPECT_EQ(descricoes, QStringList({"CARTAO", "D'AGUA", "DINHEIRO"}));
}

PDV_TESTE_NOS_BANCOS(Pagamento);

}  // namespace
