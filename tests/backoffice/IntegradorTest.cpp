/*
 * Runs the steps that carry data between a till's database and the back office's, against real
 * databases, and checks the rows left on both sides. The fixture seeds both ends through direct
 * SQL, writes the settings file the steps read, calls a step of TPassosIntegrador and compares a
 * row read back as one text. Sales, receivables, withdrawals, top-ups, cancellations and Z
 * reductions go up to the back office, while sellers, company, customers and products come down.
 * Several tests make a write fail half way, or run a step again, to show that a document is copied
 * whole and once. The last group starts the Integrador thread itself and keeps the event loop
 * turning until it has re-armed and gone.
 */
#include "Ambiente.h"
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Currency.h"
#include "Exception.h"
#include "Globais.h"
#include "SenhaOperador.h"
#include "ParametrosConexao.h"
#include "Relogio.h"
#include "RelogioTeste.h"
#include "Textos.h"
#include "NumeracaoDocumento.h"
#include "UIntegrador.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {

// The file is truncated, so a second write replaces the whole earlier text and keeps none of its
// keys. An empty Conteudo still creates the file, which is how a test plants the marker. A failed
// open is a fatal failure, but it only leaves this function; the caller goes on.
void Grava(const QString& Arquivo, const QByteArray& Conteudo)
{
    QDir().mkpath(QFileInfo(Arquivo).absolutePath());
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Conteudo);
}

// The seeded state is terminal 1 with the cash book on, two terminals' flag columns on the
// products and two payment types. The helpers write straight to Conexao (the till) or
// ConexaoBalcao (the back office) without passing through the steps, so what a test reads
// afterwards and did not seed was written by the step under test.
class IntegradorTeste : public TesteBanco {
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the statements below would run on connections that may not have been opened, and bury
        // the first failure under others.
        if (HasFatalFailure())
            return;
        // This flag is global to the process: once IntegraEmpresa has set it, the step does
        // nothing more. It is cleared before and after the test so that the outcome does not
        // depend on which test ran earlier.
        gEmpresaAtualizada = false;
        // The same path is handed to TParamIntegracao by Passos(), so whatever Param() writes here
        // is what the steps see.
        FParam = CaminhoLocal(QStringLiteral("C:\\QuellvarPDV\\PARAM.ini"));
        Param("[DADOS]\nNUMEROECF=1\n[CONFIGURA]\nLANCACAIXA=1\n");
        // Two terminals with their flag columns.
        Executa(ConexaoBalcao, QStringLiteral("alter table TBPRODUTO add CX1 varchar(1)"));
        Executa(ConexaoBalcao, QStringLiteral("alter table TBPRODUTO add CX2 varchar(1)"));
        Executa(ConexaoBalcao, QStringLiteral("insert into TBPDV (NOME) values ('CX2')"));
        Executa(ConexaoBalcao, QStringLiteral("insert into TBPDV (NOME) values ('CX1')"));
        // The tests need one type that is cash and one that is not, because the change is taken
        // off the cash payment. Type 3 is left out on purpose: the sale test uses it as a payment
        // whose type cannot be found.
        Executa(Conexao, QStringLiteral("insert into ECF_TIPO_PAGAMENTO (ID, DESCRICAO) values (1, 'Dinheiro')"));
        Executa(Conexao, QStringLiteral("insert into ECF_TIPO_PAGAMENTO (ID, DESCRICAO) values (2, 'CARTAO')"));
    }
    void TearDown() override
    {
        // These files outlive the test's databases, so they have to go by hand. A marker left
        // behind would turn the trigger migration into a no-op in the next test, and a left
        // Conexao.ini would change the customers' default town, state and RG issuer.
        for (const QString& f : {FParam, TPassosIntegrador::ArquivoMarcador(), ParametrosConexao::ArquivoIni(),
                                 ParametrosConexao::ArquivoParametros(Tipo(), false),
                                 ParametrosConexao::ArquivoParametros(Tipo(), true)})
            TesteAmbiente::Apaga(f);
        gEmpresaAtualizada = false;
        TesteBanco::TearDown();
    }

    // The settings are replaced whole: a key missing from Texto is absent afterwards, even if
    // SetUp had written it. A step object built earlier sees the new text too, as the sale test
    // shows by changing the settings between two runs of one object.
    void Param(const QByteArray& Texto) { Grava(FParam, Texto); }

    // Builds a new object at each call, with no progress callback. Two calls in a row therefore
    // share nothing but the databases, the files and the globals, which is what makes "run it
    // again" a fair picture of a later run.
    TPassosIntegrador Passos() { return TPassosIntegrador(Conexao, ConexaoBalcao, TParamIntegracao(FParam), {}); }

    // A refused statement is recorded with its SQL text as a fatal failure, but the fatal return
    // only leaves this helper. The test body carries on, so a broken seed shows up first here and
    // then as mismatches further down; look at the first failure.
    static void Executa(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {})
    {
        QSqlQuery q(Db);
        ASSERT_NO_THROW(ConsultaBanco::Executa(q, Sql, Valores)) << Sql.toStdString();
    }

    // The first row, its columns joined by "|": decimals as Currency texts, others trimmed.
    static QString Linha(QSqlDatabase Db, const QString& Sql)
    {
        QSqlQuery q(Db);
        // Asks the driver for decimals as text instead of floating point, so that Currency gets
        // the exact digits. It has to be set before the query is executed.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A function that returns a value cannot use the fatal assertions, so the error is
        // recorded and an empty text returned. A query that finds no row gives the same empty text
        // without any failure; where that difference matters, tests ask for a count(*) instead.
        if (!q.exec(Sql)) {
            ADD_FAILURE() << Sql.toStdString() << ": " << q.lastError().text().toStdString();
            return QString();
        }
        if (!q.next())
            return QString();
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            Currency c;
            campos << (v.isNull()                                 ? QStringLiteral("<null>")
                       : v.typeId() == QMetaType::QDate           ? v.toDate().toString(Qt::ISODate)
                       : v.toString().contains(u'.') && Currency::TryFromString(v.toString(), c) ? c.ToString()
                                                                  : TrimRight(v.toString()));
        }
        return campos.join(u'|');
    }
    QString Balcao(const QString& Sql) { return Linha(ConexaoBalcao, Sql); }
    QString Local(const QString& Sql) { return Linha(Conexao, Sql); }

    // A product starts with both terminals' flags at 'N', so an 'S' seen later was set by a step.
    // Receita left null means no recipe, and Tecf is what a copied sale item shows as its
    // ALIQUOTA.
    void Produto(const QString& Codigo, const QString& Estoque, const QVariant& Receita = QVariant(),
                 const QString& Tecf = QString())
    {
        // The counter lives as long as the process and keeps rising from test to test. The IDs are
        // unique but not predictable, so tests look products up by CODIGO.
        static int id = 0;
        Executa(ConexaoBalcao,
                QStringLiteral("insert into TBPRODUTO (ID, CODIGO, ESTOQUE, MEDIO, IDRECEITA, TECF, CFOPV, CST, CSTPIS, "
                               "CX1, CX2) values (?, ?, ?, 0, ?, ?, '5102', '000', '01', 'N', 'N')"),
                {++id, Codigo, Estoque, Receita, Tecf});
    }

    // A closed sale (finished, COO 1233 + Id unless given, printer SERIE1 unless given,
    // seller 7, pre-sale 55) with its payments and items (IDs Id * 10 + 1 ...).
    struct TItemTeste {
        // Quantities and amounts are texts, so they reach the decimal columns without passing
        // through a double. Icms is the rate as the till stores it ("18", "07", or "N" for none),
        // and a Totalizador of "Can-T" marks a cancelled item, which is not copied.
        QString Gtin, Quantidade, Total, Desconto, Icms, Totalizador;
    };
    void Venda(int Id, const QList<QPair<int, QString>>& Pagamentos, const QList<TItemTeste>& Itens,
               const QString& Troco = QStringLiteral("5"), int Coo = 0, const QString& Serie = QStringLiteral("SERIE1"))
    {
        // Zero asks for the default number: sale 1 gets COO 1234 and sale 2 gets 1235. Tests about
        // a second printer or a restored till pass their own COO to break this link between ID and
        // coupon.
        Coo = Coo ? Coo : 1233 + Id;
        // INTEGRADOR 'N' with STATUS_VENDA 'F' is what makes the sale one to copy. Without a
        // customer it is booked as CONSUMIDOR FINAL with customer 1. VALOR_FINAL is a fixed 100
        // whatever the payments add up to, so no test may reason from it. The default change of 5
        // is taken off a cash payment.
        Executa(Conexao,
                QStringLiteral("insert into ECF_VENDA_CABECALHO (ID, COO, SERIE_ECF, DATA_VENDA, HORA_VENDA, ID_CLIENTE, "
                               "ID_ECF_FUNCIONARIO, ID_ECF_PRE_VENDA_CABECALHO, TROCO, VALOR_FINAL, INTEGRADOR, "
                               "STATUS_VENDA) values (?, ?, ?, ?, '10:20:30', NULL, 7, 55, ?, 100, 'N', 'F')"),
                {Id, Coo, Serie, QDate(2026, 12, 10), Troco});
        for (const auto& [tipo, valor] : Pagamentos)
            Executa(Conexao,
                    QStringLiteral("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) "
                                   "values (?, ?, ?)"),
                    {Id, tipo, valor});
        // Sale 1 gets items 11, 12 and so on, sale 2 gets 21 and up. The ranges meet at the
        // eleventh item, so a test sale must stay within ten. The ID matters because it reaches
        // the back office as IDPDV.
        int item = Id * 10;
        for (const TItemTeste& i : Itens)
            Executa(Conexao,
                    QStringLiteral("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, GTIN, COO, SERIE_ECF, "
                                   "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, DESCONTO_RATEIO, ACRESCIMO_RATEIO, "
                                   "ECF_ICMS_ST, TOTALIZADOR_PARCIAL) values (?, ?, ?, ?, ?, ?, 10, ?, ?, 0, ?, ?)"),
                    {++item, Id, i.Gtin, Coo, Serie, i.Quantidade, i.Total, i.Desconto, i.Icms, i.Totalizador});
    }
    // A sale of one item of product P1 paid 10 in cash.
    void VendaSimples(int Id, int Coo = 0, const QString& Serie = QStringLiteral("SERIE1"))
    {
        // The change is given as zero here, so the payment arrives in the back office as the full
        // 10 and sums over several such sales are plain multiples of it: three sales give 30, five
        // give 50.
        Venda(Id, {{1, QStringLiteral("10")}},
              {{QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("18"),
                QStringLiteral("T18,00")}},
              QStringLiteral("0"), Coo, Serie);
    }
    // A receivable of sale IdVenda (ID Id).
    void Conta(int Id, int IdVenda, const QString& Valor)
    {
        // INTEGRA is left to the column's default, which the tests read back as 0, that is, still
        // to be copied. The sale must be inserted too, since its status decides whether the
        // receivable may go.
        Executa(Conexao,
                QStringLiteral("insert into CONTAS_PAGAR_RECEBER (ID, ID_ECF_VENDA_CABECALHO, VALOR, DATA_LANCAMENTO, "
                               "PRIMEIRO_VENCIMENTO) values (?, ?, ?, ?, ?)"),
                {Id, IdVenda, Valor, QDate(2026, 12, 10), QDate(2027, 1, 10)});
    }
    // A withdrawal or top-up (Tabela ECF_SANGRIA or ECF_SUPRIMENTO) of movement 3, with
    // the COO of its receipt (0: none).
    void Lancamento(const QString& Tabela, int Id, int Coo, const QString& Valor)
    {
        // The two tables differ in the name of their date column, so it is chosen from the table's
        // name. Any other Tabela would be taken for a top-up.
        const QString data = Tabela == QLatin1String("ECF_SANGRIA") ? QStringLiteral("DATA_SANGRIA")
                                                                    : QStringLiteral("DATA_SUPRIMENTO");
        // The nulls for COO and serial carry their column's type, so that they are bound as a
        // typed NULL. A zero Coo clears both at once, giving an entry with no receipt. INTEGRA 0
        // leaves the entry waiting for the next run.
        Executa(Conexao,
                QStringLiteral("insert into %1 (ID, ID_ECF_MOVIMENTO, %2, VALOR, COO, SERIE_ECF, INTEGRA) "
                               "values (?, 3, ?, ?, ?, ?, 0)")
                    .arg(Tabela, data),
                {Id, QDate(2026, 12, 10), Valor, Coo ? QVariant(Coo) : QVariant(QMetaType(QMetaType::Int)),
                 Coo ? QVariant(QStringLiteral("SERIE1")) : QVariant(QMetaType(QMetaType::QString))});
    }

    // The till's database kept in the file Arquivo (Firebird: the database file, copied
    // while closed; MySQL: a dump), and put back from it, as a backup is restored.
    void GuardaCopiaDoCaixa(const QString& Arquivo) { CopiaDoCaixa(Arquivo, false); }
    void RestauraCopiaDoCaixa(const QString& Arquivo) { CopiaDoCaixa(Arquivo, true); }

    QString FParam;

private:
    // Saving and restoring share this body, with Restaura turning the direction round. Its
    // assertions are fatal but return only from here, so a caller has to test HasFatalFailure()
    // before going on with a database that may be half restored or closed.
    void CopiaDoCaixa(const QString& Arquivo, bool Restaura)
    {
        QMap<QString, QString> parametros;
        // Each line is "name=value". The value is taken from the first "=" to the end, so a value
        // that contains "=" itself is kept whole.
        for (const QString& linha : BancoTeste::Parametros(QStringLiteral("Conexao")))
            parametros[linha.section(u'=', 0, 0)] = linha.section(u'=', 1);
        if (Tipo() == BancoDados::bdFirebird) {
            const QString banco = parametros.value(QStringLiteral("Database"));
            // The file is copied with the connection closed, so that its contents are complete on
            // disk. QFile::copy refuses to overwrite, which is why a restore first removes the
            // live database, and why Arquivo must not exist yet when a copy is saved. The
            // connection is opened again at the end, as the test goes on using it.
            Conexao.close();
            if (Restaura)
                ASSERT_TRUE(QFile::remove(banco));
            ASSERT_TRUE(Restaura ? QFile::copy(Arquivo, banco) : QFile::copy(banco, Arquivo));
            ASSERT_TRUE(Conexao.open()) << Conexao.lastError().text().toStdString();
            return;
        }
        // The dump goes out through the client's standard output and comes back through its
        // standard input, so no shell is needed for the redirection. By default the dump drops and
        // recreates each table, so rows added after it was taken vanish on restore.
        QProcess cliente;
        if (Restaura)
            cliente.setStandardInputFile(Arquivo);
        else
            cliente.setStandardOutputFile(Arquivo);
        cliente.start(Restaura ? QStringLiteral("mariadb") : QStringLiteral("mariadb-dump"),
                      {QStringLiteral("--socket=") + parametros.value(QStringLiteral("Socket")),
                       QStringLiteral("--user=") + parametros.value(QStringLiteral("User_Name")),
                       parametros.value(QStringLiteral("Database"))});
        // Waits up to two minutes. This also fails when the program could not be started at all;
        // the exit code below then covers a client that ran but was refused, and its error output
        // is added to the failure.
        ASSERT_TRUE(cliente.waitForFinished(120000));
        ASSERT_EQ(cliente.exitCode(), 0) << cliente.readAllStandardError().toStdString();
    }
};

// Follows one sale through the tables it touches: pre-sale, payments, cash book, items and stock.
// The 5 of change comes off the cash payment (60 - 5 = 55) and leaves the card's 40 alone. Three
// items are sold but two arrive, since the third is cancelled on the coupon.
TEST_P(IntegradorTeste, VendaComTrocoItensEImpostos)
{
    // The pre-sale has the number that Venda() writes in its sales, and COO 0 means no coupon yet.
    // The copy has to fill in 1234.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPREVENDA (NPREVENDA, COO) values (55, 0)"));
    Produto(QStringLiteral("789"), QStringLiteral("10"), QVariant(), QStringLiteral("18"));
    Venda(1, {{1, QStringLiteral("60")}, {2, QStringLiteral("40")}},
          {{QStringLiteral("789"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("18"),
            QStringLiteral("T18,00")},
           {QStringLiteral("456"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("07"),
            QStringLiteral("T07,00")},
           {QStringLiteral("789"), QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("18"),
            QStringLiteral("Can-T")}});
    QStringList progresso;
    // Built by hand instead of with Passos() because the progress texts are wanted, and because
    // this one object is used for two runs with the settings changed in between.
    TPassosIntegrador passos(Conexao, ConexaoBalcao, TParamIntegracao(FParam),
                             [&](const QString& T) { progresso << T; });
    passos.IntegraVendas();

    EXPECT_EQ(Balcao("select COO from TBPREVENDA where NPREVENDA = 55"), "1234");
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "2");
    EXPECT_EQ(Balcao("select IDFORMA, VALOR, COO, DATA, NUMEROECF from TBTIPOPAGTOCP where IDFORMA = 1"),
              "1|55|1234|2026-12-10|1");
    EXPECT_EQ(Balcao("select VALOR from TBTIPOPAGTOCP where IDFORMA = 2"), "40");
    // NPV holds the coupon's COO and IDS the sale's ID at the till. There is one cash-book row per
    // payment, so two here.
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA where TIPO = 'V' and NPV = 1234 and IDS = 1"), "2");
    EXPECT_EQ(Balcao("select DATA, HORA, DESCRICAO, FPGTO, DESCFORMA, TERMINAL, COMPUTADOR, FECHADO, VALOR, CODVENDEDOR, "
                     "VENDEDOR, CANCELADO from TBCAIXA where FPGTO = 1"),
              "2026-12-10|10:20:30|CONSUMIDOR FINAL|1|Dinheiro|1|CAIXA|N|55|7|CAIXA|0");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "2");
    // The discount leaves the unit price alone and lowers the total: 100 - 10 = 90. That is also
    // the tax base, and 18 % of it is 16.2. The sold item was the first of sale 1, hence IDPDV 11.
    // PEDIDO and HORAVENDA are written as empty texts, not as NULL, which would read "<null>".
    EXPECT_EQ(Balcao("select PEDIDO, NUMEROCUPOM, ALIQUOTA, NUMEROECF, DATAREG, CODCLI, QUANTIDADE, DESCONTO, VENDEDOR, "
                     "HORAVENDA, VALOR, VALORTOTAL, CFOP, CST, NSERIE, MODELO, TIPOPAG, BICMS, VICMS, IDPDV, CSTPIS, "
                     "ACRESCIMO, IDVENDEDOR from TBITENSVENDA where CODIGO = '789'"),
              "|1234|18|1|2026-12-10|1|1|10|7||10|90|5102|000|SERIE1|2D|2|90|16.2|11|01|0|7");
    // A product missing in the back office: empty tax columns; "07" is 7 %.
    EXPECT_EQ(Balcao("select ALIQUOTA, CFOP, CST, CSTPIS, BICMS, VICMS from TBITENSVENDA where CODIGO = '456'"),
              "||||50|3.5");
    // One unit sold takes the stock from 10 to 9. The cancelled line of the same product, also one
    // unit, does not count; if it did the result would be 8. Both terminals' flags turn to 'S', so
    // that each till will pull the product again.
    EXPECT_EQ(Balcao("select ESTOQUE, CX1, CX2 from TBPRODUTO where CODIGO = '789'"), "9|S|S");
    // Marked as the program's own write: the coupon stays unaltered for the legal files.
    EXPECT_EQ(Local("select INTEGRADOR, coalesce(HASH_INCREMENTO, 0) from ECF_VENDA_CABECALHO where ID = 1"), "S|0");
    EXPECT_EQ(progresso.last(), "Integrando Registros / Vendas...- 5");

    // Without LANCACAIXA no cash-book row; a second run finds nothing to send.
    Param("[DADOS]\nNUMEROECF=\n");
    Venda(2, {{3, QStringLiteral("20")}}, {});
    // The same object as before, now with settings that lack LANCACAIXA and give an empty
    // NUMEROECF. Sale 1 is already marked, so only sale 2 may add rows.
    passos.IntegraVendas();
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "2");
    // A missing payment type counts as cash.
    EXPECT_EQ(Balcao("select VALOR, NUMEROECF from TBTIPOPAGTOCP where IDFORMA = 3"), "15|1");
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "3");
}

// Shows which stock a sale moves. A product with a recipe takes its ingredients down with it, and
// MOVESTCP in TBPARAMETROS switches the whole movement off without stopping the copy of the items.
TEST_P(IntegradorTeste, ReceitaEMovimentoDeEstoqueDesligado)
{
    Produto(QStringLiteral("P1"), QStringLiteral("10"), QStringLiteral("5"));
    Produto(QStringLiteral("C1"), QStringLiteral("10"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBITENRECEITA (IDRECEITA, CODIGO, QTDE) values (5, 'C1', 0.5)"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPARAMETROS (ID, MOVESTCP) values (1, 'SIM')"));
    // Two units of P1 are sold. P1 goes from 10 to 8, and its ingredient C1 loses 2 x 0.5 = 1,
    // going from 10 to 9.
    Venda(1, {{1, QStringLiteral("10")}},
          {{QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("N"),
            QStringLiteral("N1")}});
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "8");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'C1'"), "9");
    // The item's rate is "N", which is no number, so base and tax are both zero instead of being
    // worked out on the total of 20.
    EXPECT_EQ(Balcao("select BICMS, VICMS from TBITENSVENDA"), "0|0");

    Executa(ConexaoBalcao, QStringLiteral("update TBPARAMETROS set MOVESTCP = 'NAO'"));
    // The first run had already raised the flags. They are lowered here so that the 'S' checked
    // below can only come from the second run: the product is flagged even when its stock is left
    // alone.
    Executa(ConexaoBalcao, QStringLiteral("update TBPRODUTO set CX1 = 'N', CX2 = 'N'"));
    Venda(2, {{1, QStringLiteral("10")}},
          {{QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("N"),
            QStringLiteral("N1")}});
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select ESTOQUE, CX1, CX2 from TBPRODUTO where CODIGO = 'P1'"), "8|S|S");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'C1'"), "9");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "2");

    // A grade row moves with the product; MEDIO and ESTOQUE both with Campo "3".
    Executa(ConexaoBalcao, QStringLiteral("update TBPARAMETROS set MOVESTCP = 'SIM'"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBGRADE (ID, CODIGO, QTDE) values (3, 'C1', 4)"));
    QString r;
    // The call returns stock: the quantity 1.5, written with a decimal comma, is added. C1 had 9
    // left, so ESTOQUE becomes 10.5, MEDIO goes from 0 to 1.5 and the grade row from 4 to 5.5. One
    // of the two "3" arguments is the Campo, the other the ID of the grade row. The outcome comes
    // back in the last argument.
    Passos().AtualizaEstoqueRetaguarda(QStringLiteral("0"), QStringLiteral("C1"), QStringLiteral("1,5"),
                                       QStringLiteral("3"), QStringLiteral("3"), r);
    EXPECT_EQ(r, "OK");
    EXPECT_EQ(Balcao("select ESTOQUE, MEDIO from TBPRODUTO where CODIGO = 'C1'"), "10.5|1.5");
    EXPECT_EQ(Balcao("select QTDE from TBGRADE where ID = 3"), "5.5");
}

// A sale is written to the back office in one transaction. A trigger refuses its second item, and
// everything written before that, in whichever table, must be gone again, with the sale still
// waiting at the till. Once the trigger is dropped the same sale goes through as if nothing had
// happened.
TEST_P(IntegradorTeste, FalhaNoMeioDaVendaNaoDeixaCopiaParcial)
{
    // The two engines need different ways to refuse a row: Firebird raises an exception declared
    // beforehand, MySQL signals the SQL state reserved for user errors. Both act only on the item
    // with code 'FALHA', so the other writes of the sale succeed first.
    if (Tipo() == BancoDados::bdFirebird) {
        Executa(ConexaoBalcao, QStringLiteral("create exception E_FALHA_ITEM 'falha de teste'"));
        Executa(ConexaoBalcao, QStringLiteral("create trigger TBITENSVENDA_FALHA for TBITENSVENDA active before insert "
                                              "position 5 as begin if (NEW.CODIGO = 'FALHA') then exception E_FALHA_ITEM; end"));
    } else {
        Executa(ConexaoBalcao, QStringLiteral("create trigger TBITENSVENDA_FALHA before insert on TBITENSVENDA for each row "
                                              "begin if NEW.CODIGO = 'FALHA' then signal sqlstate '45000' "
                                              "set message_text = 'falha de teste'; end if; end"));
    }
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPREVENDA (NPREVENDA, COO) values (55, 0)"));
    Produto(QStringLiteral("FALHA"), QStringLiteral("10"));
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    // The good item comes first and the refused one second, so that by the time of the failure an
    // item has already been written and its stock lowered. With the order reversed the test would
    // prove much less.
    Venda(1, {{1, QStringLiteral("60")}},
          {{QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("18"),
            QStringLiteral("T18,00")},
           {QStringLiteral("FALHA"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("18"),
            QStringLiteral("T18,00")}});
    EXPECT_THROW(Passos().IntegraVendas(), Exception);
    EXPECT_EQ(Balcao("select COO from TBPREVENDA"), "0");
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "0");
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "0");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "0");
    // Still 10: the stock movement belongs to the same transaction as the rows and goes back with
    // them.
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "10");
    EXPECT_EQ(Local("select INTEGRADOR from ECF_VENDA_CABECALHO"), "N");

    Executa(ConexaoBalcao, QStringLiteral("drop trigger TBITENSVENDA_FALHA"));
    // Two runs after the repair. The first makes the copy, the second must find nothing to do. The
    // stock ends at 9, so neither the failed attempt nor the extra run took a unit more.
    Passos().IntegraVendas();
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select COO from TBPREVENDA"), "1234");
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "1");
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "1");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "2");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "9");
    EXPECT_EQ(Local("select INTEGRADOR from ECF_VENDA_CABECALHO"), "S");
}

// Each sale copied once, by its mark (the till's number, its printer's serial and the
// coupon's COO): a copy the back office committed before the till stopped (marked there,
// the sale still 'N' here) is only marked here; a till of the same number with another
// printer keeps its own mark and items apart. Without the marks' table (an older back
// office) the sale is copied as before.
TEST_P(IntegradorTeste, CadaVendaCopiadaUmaVezPorCaixa)
{
    // Sale 1 has COO 1234 and sale 2 has COO 1235. The back office already holds a mark for 1234
    // under this till's printer, and one for 1235 under another printer. Only the first may stop a
    // copy, so one sale is copied here and the other merely marked.
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    VendaSimples(1);
    Venda(2, {{1, QStringLiteral("10")}},
          {{QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("18"),
            QStringLiteral("T18,00")}});
    // ETAPA tells the kind of document a mark belongs to: 'V' for a sale, as here, 'R' for a
    // receivable and 'S' for a withdrawal in the tests further down. DOCUMENTO is a text, for a
    // sale the COO in digits.
    Executa(ConexaoBalcao, QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO) "
                                          "values ('1', 'SERIE1', 'V', '1234')"));
    Executa(ConexaoBalcao, QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO) "
                                          "values ('1', 'OUTRA', 'V', '1235')"));
    // This row belongs to the other printer but shares the coupon number, the terminal and even
    // the IDPDV 21 with the item sale 2 is about to copy. A lookup that left out the serial would
    // mix the two.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBITENSVENDA (NUMEROCUPOM, NUMEROECF, NSERIE, CODIGO, QUANTIDADE, "
                                          "IDPDV) values (1235, '1', 'OUTRA', 'P9', 1, 21)"));
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "1");
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "1");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA where NSERIE = 'SERIE1'"), "1");
    EXPECT_EQ(Balcao("select IDPDV, QUANTIDADE from TBITENSVENDA where NSERIE = 'SERIE1'"), "21|2");
    // Only sale 2's two units leave the stock. Sale 1's unit is taken as already moved when its
    // mark was made.
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "8");
    EXPECT_EQ(Balcao("select count(*) from INTEGRACAO_DOCUMENTO_PDV where SERIE_ECF = 'SERIE1' and ETAPA = 'V'"), "2");
    // Besides the key, the mark keeps the coupon's COO and the sale's ID at the till, here 2.
    EXPECT_EQ(Balcao("select COO, ID_LOCAL from INTEGRACAO_DOCUMENTO_PDV where SERIE_ECF = 'SERIE1' and "
                     "DOCUMENTO = '1235'"),
              "1235|2");
    EXPECT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'S'"), "2");

    Executa(ConexaoBalcao, QStringLiteral("drop table INTEGRACAO_DOCUMENTO_PDV"));
    // A sale without items still has its payment, so the count of payment rows goes from 1 to 2
    // and shows that the copy works with the marks' table gone.
    Venda(3, {{1, QStringLiteral("5")}}, {});
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "2");
    EXPECT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'S'"), "3");
}

// A copy the back office committed while the till could not mark it copied in its own
// database (it stopped there; here its update is refused) is not made again by the next
// run: one case per kind of copy.
TEST_P(IntegradorTeste, CopiaDeUmaParadaAntesDaMarcaDoCaixaNaoSeRepete)
{
    // CRECEBER=1 is needed for the receivables' case; without it that step copies nothing.
    Param("[DADOS]\nNUMEROECF=1\n[CONFIGURA]\nLANCACAIXA=1\nCRECEBER=1\n");
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    Produto(QStringLiteral("P2"), QStringLiteral("10"));
    Executa(Conexao, QStringLiteral("insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR, DATA_ABERTURA, HORA_ABERTURA) "
                                    "values (3, 7, ?, '08:00:00')"),
            {QDate(2026, 12, 10)});
    // Firebird triggers can only raise an exception that exists in the database, so one is
    // declared for the triggers of all the cases. The MySQL triggers need no such object.
    if (Tipo() == BancoDados::bdFirebird)
        Executa(Conexao, QStringLiteral("create exception E_PARADA 'parada do caixa'"));
    // One kind of document: Prepara seeds it, Passo is the step that copies it, Tabela is where
    // the till's own mark is refused, and Retaguarda holds the queries that must show a single
    // copy. The step is a member pointer so that the failing call and the repeats can use the same
    // object.
    struct TCaso {
        const char* Nome;
        const char* Tabela;  // the till's table whose mark fails
        std::function<void()> Prepara;
        void (TPassosIntegrador::*Passo)();
        QList<QPair<const char*, const char*>> Retaguarda;  // the back office's rows: query, result
    };
    // The cases share one pair of databases and run in this order, with rows of earlier ones still
    // there. A query must therefore filter out what came before, as those on TBCAIXA do by TIPO,
    // or run before later rows exist, as the receivables' does.
    const QList<TCaso> casos = {
        {"venda", "ECF_VENDA_CABECALHO", [&] { VendaSimples(1); }, &TPassosIntegrador::IntegraVendas,
         {{"select count(*) from TBTIPOPAGTOCP", "1"},
          {"select count(*) from TBCAIXA where TIPO = 'V'", "1"},
          {"select count(*) from TBITENSVENDA", "1"},
          {"select ESTOQUE from TBPRODUTO where CODIGO = 'P1'", "9"}}},
        // Two instalments of one coupon: each its own copy.
        {"contas a receber", "CONTAS_PAGAR_RECEBER",
         [&] {
             Venda(2, {}, {});
             Conta(1, 2, QStringLiteral("30.5"));
             Conta(2, 2, QStringLiteral("20"));
         },
         &TPassosIntegrador::IntegraContasReceber,
         {{"select count(*), sum(VALOR) from TBCONTASRECEBER", "2|50.5"}}},
        {"sangria", "ECF_SANGRIA", [&] { Lancamento(QStringLiteral("ECF_SANGRIA"), 11, 501, QStringLiteral("50")); },
         &TPassosIntegrador::IntegraSangrias, {{"select count(*), sum(VALOR) from TBCAIXA where TIPO = 'R'", "1|50"}}},
        // The opening fund, stored without its receipt's COO, and a top-up with it.
        {"suprimento", "ECF_SUPRIMENTO",
         [&] {
             Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 21, 0, QStringLiteral("100"));
             Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 22, 502, QStringLiteral("20"));
         },
         &TPassosIntegrador::IntegraSuprimentos, {{"select count(*), sum(VALOR) from TBCAIXA where TIPO = 'A'", "2|120"}}},
        {"cupom cancelado", "CANCELADOS",
         [&] {
             // The coupon to cancel is seeded straight into the back office, as if copied long
             // ago. Taking it out returns its 3 units, so P2 goes from 10 to 13. The back office's
             // part is committed in the first attempt; the repeats must not return them again.
             Executa(ConexaoBalcao, QStringLiteral("insert into TBITENSVENDA (NUMEROCUPOM, NUMEROECF, CODIGO, QUANTIDADE, "
                                                   "IDPDV) values (1300, '1', 'P2', 3, 1)"));
             Executa(ConexaoBalcao, QStringLiteral("insert into TBCONTASRECEBER (COO, NECF) values (1300, '1')"));
             Executa(Conexao, QStringLiteral("insert into CANCELADOS (COO, ENVIADO) values (1300, 'N')"));
         },
         &TPassosIntegrador::IntegraVendasCanceladas,
         {{"select count(*) from TBITENSVENDA where NUMEROCUPOM = 1300", "0"},
          {"select count(*) from TBCONTASRECEBER where COO = 1300", "0"},
          {"select ESTOQUE from TBPRODUTO where CODIGO = 'P2'", "13"}}},
        {"redução Z", "SINTEGRA_60M",
         [&] {
             Executa(Conexao, QStringLiteral("insert into SINTEGRA_60M (ID, DATA_EMISSAO, NUMERO_SERIE_ECF, COO_INICIAL, "
                                             "COO_FINAL, CRZ, CRO, VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL, INTEGRA) "
                                             "values (1, ?, 'SERIE1', 10, 20, 5, 1, 100, 1000, 0)"),
                     {QDate(2026, 12, 10)});
             Executa(Conexao, QStringLiteral("insert into SINTEGRA_60A (ID, ID_SINTEGRA_60M, SITUACAO_TRIBUTARIA, VALOR) "
                                             "values (1, 1, '18', 100)"));
         },
         &TPassosIntegrador::IntegraReducoesZ,
         {{"select count(*) from MESTRE", "1"}, {"select count(*) from ANALITICO", "1"}}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        caso.Prepara();
        const QString tabela = QString::fromLatin1(caso.Tabela);
        // The trigger refuses any update of the till's table, which stands for a till that stops
        // right after the back office has committed. The copy exists there but the document still
        // counts as pending here, the one state in which a second copy could be made.
        if (Tipo() == BancoDados::bdFirebird)
            Executa(Conexao, QStringLiteral("create trigger %1_PARADA for %1 active before update position 9 as "
                                            "begin exception E_PARADA; end")
                                 .arg(tabela));
        else
            Executa(Conexao, QStringLiteral("create trigger %1_PARADA before update on %1 for each row "
                                            "signal sqlstate '45000' set message_text = 'parada do caixa'")
                                 .arg(tabela));
        // The same object makes the failing run and both repeats. The first repeat finds the mark
        // in the back office and only marks the document at the till; the second finds nothing
        // pending.
        TPassosIntegrador passos = Passos();
        EXPECT_THROW((passos.*caso.Passo)(), Exception);
        Executa(Conexao, QStringLiteral("drop trigger %1_PARADA").arg(tabela));
        (passos.*caso.Passo)();
        (passos.*caso.Passo)();
        for (const auto& [sql, esperado] : caso.Retaguarda)
            EXPECT_EQ(Balcao(QString::fromLatin1(sql)), QString::fromLatin1(esperado)) << sql;
    }
    // Each copy made, and marked, once.
    EXPECT_EQ(Balcao("select count(*) from INTEGRACAO_DOCUMENTO_PDV"), "8");
    EXPECT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where ID = 1 and INTEGRADOR = 'S'"), "1");
    EXPECT_EQ(Local("select count(*) from CONTAS_PAGAR_RECEBER where INTEGRA = 1"), "2");
    EXPECT_EQ(Local("select count(*) from ECF_SUPRIMENTO where INTEGRA = 1"), "2");
    EXPECT_EQ(Local("select ENVIADO from CANCELADOS"), "S");
    EXPECT_EQ(Local("select INTEGRA from SINTEGRA_60M"), "1");
}

// The till's database replaced by an older copy (a backup restored): its documents the
// back office got after that copy are not copied again, and the documents made after the
// restore, which take again the IDs of those the copy lacks, still reach the back office.
TEST_P(IntegradorTeste, BancoDoCaixaRestauradoDeUmaCopiaAntiga)
{
    Param("[DADOS]\nNUMEROECF=1\n[CONFIGURA]\nLANCACAIXA=1\nCRECEBER=1\n");
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    Executa(Conexao, QStringLiteral("insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR, DATA_ABERTURA, HORA_ABERTURA) "
                                    "values (3, 7, ?, '08:00:00')"),
            {QDate(2026, 12, 10)});
    // One full round of the steps this test is about, with a new object each time, as separate
    // runs of the program would have.
    const auto integra = [&] {
        TPassosIntegrador passos = Passos();
        passos.IntegraVendas();
        passos.IntegraSangrias();
        passos.IntegraSuprimentos();
        passos.IntegraContasReceber();
    };
    // The copy: sale 1 (COO 1234) with its receivable, a withdrawal, the opening fund.
    VendaSimples(1);
    Conta(1, 1, QStringLiteral("30"));
    Lancamento(QStringLiteral("ECF_SANGRIA"), 11, 501, QStringLiteral("50"));
    Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 21, 0, QStringLiteral("100"));
    const QString copia = TesteAmbiente::PastaTemporaria() + QStringLiteral("/copia-do-caixa");
    // The copy is taken before anything is sent, so in it sale 1 and its companions still count as
    // pending. After the restore the till will offer them again, and the back office's marks have
    // to stop them.
    GuardaCopiaDoCaixa(copia);
    if (HasFatalFailure())
        return;
    // After the copy: sale 2 (COO 1235) with its receivable and a withdrawal, copied.
    VendaSimples(2);
    Conta(2, 2, QStringLiteral("20"));
    Lancamento(QStringLiteral("ECF_SANGRIA"), 12, 502, QStringLiteral("5"));
    integra();
    ASSERT_EQ(Balcao("select count(*) from TBTIPOPAGTOCP"), "2");

    RestauraCopiaDoCaixa(copia);
    if (HasFatalFailure())
        return;
    // Confirms the restore worked: only sale 1 is there, and it is pending again although the back
    // office has had it since the first round.
    ASSERT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'N'"), "1");
    // After the restore the till sells again with the IDs the copy gives: sale 2 (COO 1236,
    // item 21), its receivable 2 and withdrawal 12 (COO 503).
    VendaSimples(2, 1236);
    Conta(2, 2, QStringLiteral("7"));
    Lancamento(QStringLiteral("ECF_SANGRIA"), 12, 503, QStringLiteral("8"));
    // The first round has to tell old from new: sale 1 comes again and must be skipped, while the
    // new sale 2 has an ID the back office has seen but a COO it has not. The second round must
    // add nothing.
    integra();
    integra();

    // Coupons 1234, 1235 and 1236, each once, at 10 each.
    EXPECT_EQ(Balcao("select count(*), count(distinct COO), sum(VALOR) from TBTIPOPAGTOCP"), "3|3|30");
    EXPECT_EQ(Balcao("select count(*), count(distinct NPV) from TBCAIXA where TIPO = 'V'"), "3|3");
    EXPECT_EQ(Balcao("select count(*), count(distinct NUMEROCUPOM) from TBITENSVENDA"), "3|3");
    // Two different items carry the same IDPDV, one from the lost sale 2 and one from the new.
    // This is why the till's IDs cannot serve as the key of a copy.
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA where IDPDV = 21"), "2");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "7");
    // 30 from the copy, 20 from the lost sale and 7 from the new one make 57. For the withdrawals
    // below it is 50 + 5 + 8 = 63.
    EXPECT_EQ(Balcao("select count(*), sum(VALOR) from TBCONTASRECEBER"), "3|57");
    EXPECT_EQ(Balcao("select count(*), sum(VALOR) from TBCAIXA where TIPO = 'R'"), "3|63");
    // The opening fund has no COO to be known by, yet it too is booked only once over three
    // rounds.
    EXPECT_EQ(Balcao("select count(*), sum(VALOR) from TBCAIXA where TIPO = 'A'"), "1|100");
    EXPECT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'S'"), "2");
}

// A back office whose marks were kept by sale ID (INTEGRACAO_VENDA_PDV), brought up by its
// script: the marks are carried over to the sales' COOs and the table goes; a sale it
// shows copied is not copied again.
TEST_P(IntegradorTeste, MarcasAntigasPassamAoCupom)
{
    // The databases are taken back to the older layout by hand: the present table is dropped and
    // the former one created, keyed by the sale's ID. The script then has to build the new table
    // itself.
    Executa(ConexaoBalcao, QStringLiteral("drop table INTEGRACAO_DOCUMENTO_PDV"));
    Executa(ConexaoBalcao, QStringLiteral("create table INTEGRACAO_VENDA_PDV (TERMINAL varchar(10) not null, "
                                          "SERIE_ECF varchar(20) not null, ID_VENDA integer not null, ETAPA varchar(1) "
                                          "not null, COO integer, DATA_INTEGRACAO timestamp, primary key (TERMINAL, "
                                          "SERIE_ECF, ID_VENDA, ETAPA))"));
    // Sale 9 is sale 1 again under another ID (a restored till); sale 7 has no COO.
    const QList<std::tuple<int, const char*, QVariant>> marcas = {
        {1, "V", 1234}, {1, "E", 1234}, {9, "V", 1234}, {2, "E", 1235}, {7, "V", QVariant(QMetaType(QMetaType::Int))}};
    // Five old marks become four. Sales 1 and 9 share stage 'V' and COO 1234, which is one key in
    // the new table, so the script has to fold them together. Sale 7 has no COO, so its document
    // becomes the text "ID 7" and its COO stays NULL.
    for (const auto& [venda, etapa, coo] : marcas)
        Executa(ConexaoBalcao, QStringLiteral("insert into INTEGRACAO_VENDA_PDV (TERMINAL, SERIE_ECF, ID_VENDA, ETAPA, COO) "
                                              "values ('1', 'SERIE1', ?, ?, ?)"),
                {venda, QString::fromLatin1(etapa), coo});
    // The script is found by its number, since the list may hold others around it. If it were
    // renumbered the text would stay empty and the assertion below would stop the test, instead of
    // letting it pass without having run anything.
    QString script;
    for (const QString& s : BancoDados::ScriptsDoBanco(Tipo(), QStringLiteral("backoffice"), false))
        if (QFileInfo(s).fileName().startsWith(QLatin1String("470_")))
            script = s;
    ASSERT_FALSE(script.isEmpty());
    ASSERT_NO_THROW(BancoDados::ExecutaScript(ConexaoBalcao, script));

    QSqlQuery q(ConexaoBalcao);
    // Read row by row, as Linha() gives only the first row of a result. The order is fixed in the
    // query so that the whole list can be compared at once.
    ASSERT_TRUE(q.exec("select TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO from INTEGRACAO_DOCUMENTO_PDV "
                       "order by ETAPA, DOCUMENTO"));
    QStringList linhas;
    while (q.next())
        linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).isNull() ? "<null>" : q.value(4).toString()}
                      .join(u'|');
    EXPECT_EQ(linhas, QStringList({"1|SERIE1|E|1234|1234", "1|SERIE1|E|1235|1235", "1|SERIE1|V|1234|1234",
                                   "1|SERIE1|V|ID 7|<null>"}));
    // The query has to fail: the script drops the old table after carrying its marks over.
    EXPECT_FALSE(q.exec("select COO from INTEGRACAO_VENDA_PDV"));

    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    // This sale has COO 1234 and printer SERIE1, the pair carried over from the old mark. No item
    // reaches the back office, yet the till marks the sale as sent.
    VendaSimples(1);
    Passos().IntegraVendas();
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "0");
    EXPECT_EQ(Local("select INTEGRADOR from ECF_VENDA_CABECALHO"), "S");
}

// Two threads each take one unit out of the same product fifty times: 1000 - 2 x 50 = 900. A step
// that read the stock, subtracted and wrote it back would lose movements whenever the two
// overlapped, and end above 900.
TEST_P(IntegradorTeste, DuasConexoesBaixamOEstoqueSemPerderMovimentos)
{
    Produto(QStringLiteral("P1"), QStringLiteral("1000"));
    // Read before the threads start and only shared for reading; each thread builds its own
    // connection from it.
    const QStringList parametros = BancoTeste::Parametros(QStringLiteral("ConexaoBalcao"));
    // Two meanings share one counter. A refused statement adds 1, while a connection that does not
    // open or a thread that misses its fifty adds 1000, so anything from 1000 up fails the test.
    // It is atomic because both threads write to it.
    std::atomic<int> falhas{0};
    const auto baixa = [&](const QString& Nome) {
        {
            // A Qt database connection may only be used in the thread that made it, so each thread
            // opens one under a name of its own. The inner block ends before RemoveConexao: the
            // handle and the step object holding it must be gone by then, as Qt does not want a
            // connection removed while still in use.
            QSqlDatabase db = ParametrosConexao::ConfiguraConexao(Nome, Tipo(), parametros);
            if (!db.open()) {
                falhas += 1000;
                return;
            }
            // The one connection is passed for both sides, since the method called here works on
            // the back office's stock only.
            TPassosIntegrador passos(db, db, TParamIntegracao(FParam), {});
            int feitas = 0;
            // A statement refused by a concurrent update changes nothing and is tried again.
            for (int tentativa = 0; feitas < 50 && tentativa < 2000; ++tentativa) {
                try {
                    QString r;
                    passos.AtualizaEstoqueRetaguarda(QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("1"),
                                                     QStringLiteral("2"), QString(), r);
                    ++feitas;
                } catch (const Exception&) {
                    ++falhas;
                }
            }
            if (feitas < 50)
                falhas += 1000;
        }
        ParametrosConexao::RemoveConexao(Nome);
    };
    QThread* a = QThread::create(baixa, QStringLiteral("BaixaA"));
    QThread* b = QThread::create(baixa, QStringLiteral("BaixaB"));
    a->start();
    b->start();
    // Both threads are waited for before they are deleted and before the stock is read: destroying
    // a running QThread aborts the program, and the total is only final once both are done.
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_LT(falhas.load(), 1000);
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "900");
}

// Two tills hold the same COO 1234 in the back office, each with an item of 3 units and a
// receivable. The cancellation comes from till 1, by the settings of SetUp, and may touch only
// that till's rows.
TEST_P(IntegradorTeste, CupomCanceladoEContasAReceber)
{
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    for (const char* ecf : {"1", "2"}) {
        Executa(ConexaoBalcao,
                QStringLiteral("insert into TBITENSVENDA (NUMEROCUPOM, NUMEROECF, CODIGO, QUANTIDADE, IDPDV) "
                               "values (1234, ?, 'P1', 3, 1)"),
                {QString::fromLatin1(ecf)});
        Executa(ConexaoBalcao, QStringLiteral("insert into TBCONTASRECEBER (COO, NECF) values (1234, ?)"),
                {QString::fromLatin1(ecf)});
    }
    Executa(ConexaoBalcao, QStringLiteral("insert into TBCAIXA (NPV, TERMINAL) values (1234, '1')"));
    Executa(Conexao, QStringLiteral("insert into CANCELADOS (COO, ENVIADO) values (1234, 'N')"));
    // Till 1's item and receivable go and its 3 units return, so the stock rises from 10 to 13;
    // had till 2's item been taken as well it would be 16. The cash-book row stays, and the
    // product is flagged for both terminals.
    Passos().IntegraVendasCanceladas();
    EXPECT_EQ(Balcao("select NUMEROECF from TBITENSVENDA"), "2");
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA"), "1");
    EXPECT_EQ(Balcao("select NECF from TBCONTASRECEBER"), "2");
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER"), "1");
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "1");
    EXPECT_EQ(Balcao("select ESTOQUE, CX1, CX2 from TBPRODUTO"), "13|S|S");
    EXPECT_EQ(Local("select ENVIADO from CANCELADOS"), "S");

    // Receivables: only with CRECEBER "1".
    Venda(1, {}, {});
    Executa(Conexao,
            QStringLiteral("insert into CONTAS_PAGAR_RECEBER (ID, ID_ECF_VENDA_CABECALHO, VALOR, DATA_LANCAMENTO, "
                           "PRIMEIRO_VENCIMENTO) values (1, 1, 30.5, ?, ?)"),
            {QDate(2026, 12, 10), QDate(2027, 1, 10)});
    // The settings from SetUp have no CRECEBER, so nothing is copied. INTEGRA also stays 0, which
    // keeps the receivable waiting until the option is switched on.
    Passos().IntegraContasReceber();
    EXPECT_EQ(Local("select INTEGRA from CONTAS_PAGAR_RECEBER"), "0");
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER"), "1");
    Param("[DADOS]\nNUMEROECF=3\n[CONFIGURA]\nCRECEBER=1\n");
    // Now the same receivable goes, under the terminal number just set, which is why the row is
    // looked up by NECF 3. Its document text is "CP" followed by the coupon's COO.
    Passos().IntegraContasReceber();
    EXPECT_EQ(Balcao("select PEDIDO, DOCUMENTO, CODCLIENTE, VALOR, DATAMOVIMENTO, STATUS, VENCIMENTO, EMPRESA, "
                     "OBSERVACOES, TIPO, NOTA, FILIAL, COO, NECF from TBCONTASRECEBER where NECF = '3'"),
              "1234|CP1234|1|30.5|2026-12-10|EM ABERTO|2027-01-10|1||2|1234|1|1234|3");
    EXPECT_EQ(Local("select INTEGRA from CONTAS_PAGAR_RECEBER"), "1");
    Passos().IntegraContasReceber();
    // Till 2's receivable, left over from the cancellation, and the one just copied. The repeated
    // run added none.
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER"), "2");
}

// Receivables reach the back office only for finished sales (an open sale's may still go
// with its payment line, a cancelled one owes nothing), and a coupon's cancellation takes
// its receivable out whatever the order the steps meet them: copied first, exactly the
// row its mark holds goes (another printer's receivable of the same COO and till stays);
// cancelled first, the receivable the till still holds is never copied.
TEST_P(IntegradorTeste, ContasAReceberSoDeVendaFinalizadaETiradasComOCancelamento)
{
    Param("[DADOS]\nNUMEROECF=1\n[CONFIGURA]\nCRECEBER=1\n");
    // Another printer of this till, whose COO 1234 was copied with its receivable.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBCONTASRECEBER (COO, NECF, VALOR) values (1234, '1', 77)"));
    // The mark is tied to the receivable just inserted, the one with the highest ID, through
    // ID_RETAGUARDA. That link is what lets a cancellation remove one exact row where COO and till
    // number would match two.
    Executa(ConexaoBalcao,
            QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO, "
                           "ID_RETAGUARDA) select '1', 'OUTRA', 'R', '1234/1', 1234, max(ID) from TBCONTASRECEBER"));
    // Sales 1 to 4 have COOs 1234 to 1237. 1 and 4 are finished, 2 is open and 3 is cancelled.
    // Venda() always writes 'F', so the status is changed afterwards.
    for (const auto& [venda, status] : {std::pair{1, "F"}, std::pair{2, "A"}, std::pair{3, "C"}, std::pair{4, "F"}}) {
        Venda(venda, {}, {});
        Executa(Conexao, QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = ? where ID = ?"),
                {QString::fromLatin1(status), venda});
        Conta(venda, venda, QStringLiteral("30"));
    }
    // Sale 4's cancellation (COO 1237) met first: taken out while its receivable waited.
    Executa(Conexao, QStringLiteral("insert into CANCELADOS (COO, ENVIADO, SERIE_ECF) values (1237, 'N', 'SERIE1')"));
    Passos().IntegraVendasCanceladas();

    // Only sale 1's 30 is added to the other printer's 77, which gives 107. Sales 2 and 3 are
    // passed over by their status. Sale 4 is finished but its cancellation has already been
    // through the back office, so its receivable is not copied either.
    Passos().IntegraContasReceber();
    EXPECT_EQ(Balcao("select count(*), sum(VALOR) from TBCONTASRECEBER"), "2|107");
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER where COO = 1234"), "2");
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER r join INTEGRACAO_DOCUMENTO_PDV m on m.ID_RETAGUARDA = r.ID "
                     "where m.SERIE_ECF = 'SERIE1' and m.DOCUMENTO = '1234/1'"),
              "1");
    // Receivables 1 and 4. The fourth was never copied, but it is marked as dealt with so that
    // later runs do not come back to it. Those of sales 2 and 3 stay at 0.
    EXPECT_EQ(Local("select count(*) from CONTAS_PAGAR_RECEBER where INTEGRA = 1"), "2");
    EXPECT_EQ(Local("select INTEGRA from CONTAS_PAGAR_RECEBER where ID = 2"), "0");
    EXPECT_EQ(Local("select INTEGRA from CONTAS_PAGAR_RECEBER where ID = 3"), "0");

    // Sale 1 cancelled after its receivable was copied (the till takes it out of its own
    // database with the cancellation).
    Executa(Conexao, QStringLiteral("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where ID = 1"));
    Executa(Conexao, QStringLiteral("delete from CONTAS_PAGAR_RECEBER where ID = 1"));
    Executa(Conexao, QStringLiteral("insert into CANCELADOS (COO, ENVIADO, SERIE_ECF) values (1234, 'N', 'SERIE1')"));
    // Two receivables now have COO 1234 and till 1. The cancellation names SERIE1, whose mark
    // points to the row of 30, so the other printer's 77 is the one left.
    Passos().IntegraVendasCanceladas();
    Passos().IntegraContasReceber();
    EXPECT_EQ(Balcao("select COO, VALOR from TBCONTASRECEBER"), "1234|77");
    EXPECT_EQ(Balcao("select count(*) from TBCONTASRECEBER"), "1");
}

// A printer that starts its COO again under another serial (its memory replaced): the
// sales it numbers as the old printer did are its own documents, copied with their items,
// payments and cash book, none skipped as already copied; the cancellation of one of them
// takes out only its own items.
TEST_P(IntegradorTeste, OutraImpressoraComOsMesmosCOOsNaoPulaVendas)
{
    Param("[DADOS]\nNUMEROECF=1\n[CONFIGURA]\nLANCACAIXA=1\n");
    Produto(QStringLiteral("P1"), QStringLiteral("100"));
    VendaSimples(1, 1234, QStringLiteral("SERIE1"));
    VendaSimples(2, 1235, QStringLiteral("SERIE1"));
    // The first printer's sales are sent and marked before the second printer's exist, so that
    // coupons 1234 and 1235 of SERIE2 meet marks with the same numbers.
    Passos().IntegraVendas();
    VendaSimples(3, 1234, QStringLiteral("SERIE2"));
    VendaSimples(4, 1235, QStringLiteral("SERIE2"));
    VendaSimples(5, 1236, QStringLiteral("SERIE2"));
    Passos().IntegraVendas();
    // Each of the till's sales in the back office, once, by its printer and COO.
    QStringList doCaixa;
    {
        // The expected list is read from the till itself, in the same order and form as the back
        // office's below. A sale that was skipped or copied twice shows as a difference between
        // the two lists. The trim removes padding from the serial.
        QSqlQuery q(Conexao);
        ASSERT_TRUE(q.exec("select SERIE_ECF, COO from ECF_VENDA_CABECALHO order by SERIE_ECF, COO"));
        while (q.next())
            doCaixa << q.value(0).toString().trimmed() + u'|' + q.value(1).toString();
    }
    QStringList naRetaguarda;
    {
        QSqlQuery q(ConexaoBalcao);
        ASSERT_TRUE(q.exec("select NSERIE, NUMEROCUPOM from TBITENSVENDA order by NSERIE, NUMEROCUPOM"));
        while (q.next())
            naRetaguarda << q.value(0).toString().trimmed() + u'|' + q.value(1).toString();
    }
    EXPECT_EQ(naRetaguarda, doCaixa);
    // Five sales of 10 each, and below, five units out of 100.
    EXPECT_EQ(Balcao("select count(*), sum(VALOR) from TBTIPOPAGTOCP"), "5|50");
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA where TIPO = 'V'"), "5");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "95");
    EXPECT_EQ(Local("select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'S'"), "5");

    // The new printer's coupon 1234 cancelled: the old printer's stays.
    Executa(Conexao, QStringLiteral("insert into CANCELADOS (COO, ENVIADO, SERIE_ECF) values (1234, 'N', 'SERIE2')"));
    // One unit returns, 95 + 1 = 96, and it is the SERIE2 item that goes. A cancellation that
    // looked only at COO and terminal would have taken both.
    Passos().IntegraVendasCanceladas();
    EXPECT_EQ(Balcao("select count(*) from TBITENSVENDA where NUMEROCUPOM = 1234"), "1");
    EXPECT_EQ(Balcao("select NSERIE from TBITENSVENDA where NUMEROCUPOM = 1234"), "SERIE1");
    EXPECT_EQ(Balcao("select ESTOQUE from TBPRODUTO where CODIGO = 'P1'"), "96");
}

// The withdrawal and top-up list's delete takes out of the cash book only the entry's own
// row: not the opening fund, a sale or another till's rows numbered as it is, nor the row
// of another printer's receipt that a restored till numbered the same. One not copied yet
// is never copied afterwards.
TEST_P(IntegradorTeste, ExclusaoDeLancamentoSoLevaASuaLinha)
{
    // Gives the withdrawal and the opening fund a movement to belong to, the number 3 that
    // Lancamento() writes.
    Executa(Conexao, QStringLiteral("insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR, DATA_ABERTURA, HORA_ABERTURA) "
                                    "values (3, 7, ?, '08:00:00')"),
            {QDate(2026, 12, 10)});
    Produto(QStringLiteral("P1"), QStringLiteral("10"));
    // A new till: the opening fund, sale 1 and withdrawal 1 all numbered 1.
    Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 1, 0, QStringLiteral("100"));
    VendaSimples(1);
    Lancamento(QStringLiteral("ECF_SANGRIA"), 1, 501, QStringLiteral("30"));
    // Till 2's withdrawal 1, and this till's withdrawal 1 of another printer (a restored
    // database numbered it again), both copied.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBCAIXA (TIPO, DESCRICAO, TERMINAL, IDS, VALOR) "
                                          "values ('R', 'SANGRIA', '2', 1, 11)"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBCAIXA (TIPO, DESCRICAO, TERMINAL, IDS, VALOR) "
                                          "values ('R', 'SANGRIA', '1', 1, 12)"));
    // The mark is tied to the row of 12 just inserted, the highest ID, and says it came from
    // another printer. Its ID_LOCAL is 1, the same as the withdrawal the test is going to delete.
    Executa(ConexaoBalcao,
            QStringLiteral("insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO, ID_LOCAL, "
                           "ID_RETAGUARDA) select '1', 'OUTRA', 'S', '9', 9, 1, max(ID) from TBCAIXA"));
    TPassosIntegrador passos = Passos();
    passos.IntegraVendas();
    passos.IntegraSangrias();
    passos.IntegraSuprimentos();
    // The two seeded withdrawals plus this till's sale, withdrawal and opening fund: five rows
    // with IDS 1, so that number alone cannot tell which one to delete.
    ASSERT_EQ(Balcao("select count(*) from TBCAIXA where IDS = 1"), "5");

    // True stands for a withdrawal and false, further down, for a top-up; then come the entry's ID
    // and the terminal. The result is the number of cash-book rows removed, one here, the row of
    // 30.
    EXPECT_EQ(CopiaParaRetaguarda::ExcluiLancamento(Conexao, ConexaoBalcao, true, 1, QStringLiteral("1")), 1);
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA where TIPO = 'R' and VALOR = 30"), "0");
    QSqlQuery q(ConexaoBalcao);
    ASSERT_TRUE(q.exec("select TIPO, TERMINAL, VALOR from TBCAIXA order by TIPO, TERMINAL, VALOR"));
    QStringList ficam;
    while (q.next())
        ficam << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + QString::number(q.value(2).toDouble());
    EXPECT_EQ(ficam, QStringList({"A|1|100", "R|1|12", "R|2|11", "V|1|10"}));
    // Deleted again: nothing more goes.
    EXPECT_EQ(CopiaParaRetaguarda::ExcluiLancamento(Conexao, ConexaoBalcao, true, 1, QStringLiteral("1")), 0);

    // A top-up deleted before it was copied: it never reaches the cash book.
    Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 2, 502, QStringLiteral("40"));
    // Nothing is in the cash book yet, so no row is removed, but the entry must not be booked
    // later. The step that runs next leaves the opening fund as the only top-up and finds the
    // entry marked with INTEGRA 1.
    EXPECT_EQ(CopiaParaRetaguarda::ExcluiLancamento(Conexao, ConexaoBalcao, false, 2, QStringLiteral("1")), 0);
    passos.IntegraSuprimentos();
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA where TIPO = 'A'"), "1");
    EXPECT_EQ(Local("select INTEGRA from ECF_SUPRIMENTO where ID = 2"), "1");
}

// The purge of old pre-sales first raises the mark of the numbers given past the ones it
// deletes: a merge after it never gives 708 again, though no row holds it any more.
TEST_P(IntegradorTeste, PreVendasApagadasNaoTemONumeroDadoDeNovo)
{
    // Both numbers belong to yesterday's pre-sales in situation 'E', which the purge deletes. The
    // one of today has number 5, so after the purge the highest number left in the table is far
    // below the ones already given.
    for (int id : {707, 708})
        Executa(ConexaoBalcao, QStringLiteral("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO) values (?, ?, 'E')"),
                {id, Hoje().addDays(-1)});
    Executa(ConexaoBalcao, QStringLiteral("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO) values (5, ?, 'P')"),
            {Hoje()});
    Passos().ExcluiPreVendasAntigas();
    EXPECT_EQ(Balcao("select count(*) from PRE_VENDA_CABECALHO"), "1");
    EXPECT_EQ(Balcao("select ULTIMO from NUMERACAO_DOCUMENTO where TIPO = 'PRE_VENDA'"), "708");
    qint64 novo = 0;
    // The next number is taken inside a transaction. The callback supplies the highest number
    // found in the tables, but the mark of 708 is higher than the 5 left there, so the result is
    // 709 and not 6.
    NumeracaoDocumento::EmTransacao(ConexaoBalcao, [&] {
        novo = NumeracaoDocumento::Proximo(ConexaoBalcao, NumeracaoDocumento::PreVenda,
                                           [&] { return NumeracaoDocumento::MaiorPreVenda(ConexaoBalcao); });
    });
    EXPECT_EQ(novo, 709);
    EXPECT_EQ(Balcao("select NUMERO from TBNUMVENDA"), "709");
}

TEST_P(IntegradorTeste, PreVendasAntigasTriggersEColunasDeTerminal)
{
    const QDate hoje = Hoje();
    // Only the first is purged, as it is both from before today and in situation 'E'. The second
    // is as old but in 'P', the third has the situation but is of today, and the fourth is dated
    // tomorrow. Each has a detail row, which must go or stay with it.
    const QList<std::tuple<int, QDate, const char*>> preVendas = {
        {1, hoje.addDays(-1), "E"}, {2, hoje.addDays(-1), "P"}, {3, hoje, "E"}, {4, hoje.addDays(1), "C"}};
    for (const auto& [id, data, situacao] : preVendas) {
        Executa(ConexaoBalcao, QStringLiteral("insert into PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO) values (?, ?, ?)"),
                {id, data, QString::fromLatin1(situacao)});
        Executa(ConexaoBalcao, QStringLiteral("insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO) values (?)"), {id});
    }
    Passos().ExcluiPreVendasAntigas();
    EXPECT_EQ(Balcao("select count(*) from PRE_VENDA_CABECALHO where ID = 1"), "0");
    EXPECT_EQ(Balcao("select count(*) from PRE_VENDA_DETALHE where ID_PRE_VENDA_CABECALHO = 1"), "0");
    EXPECT_EQ(Balcao("select count(*) from PRE_VENDA_CABECALHO"), "3");
    EXPECT_EQ(Balcao("select count(*) from PRE_VENDA_DETALHE"), "3");

    // The trigger migration: nothing while the marker exists.
    for (const char* nome : {"TBITENSVENDA_BI", "TBITENSVENDA_ID"}) {
        if (Tipo() == BancoDados::bdFirebird)
            Executa(ConexaoBalcao, QStringLiteral("create trigger %1 for TBITENSVENDA active before insert position 1 "
                                                  "as begin NEW.PEDIDO = NEW.PEDIDO; end")
                                       .arg(QString::fromLatin1(nome)));
        else
            Executa(ConexaoBalcao, QStringLiteral("create trigger %1 before insert on TBITENSVENDA for each row "
                                                  "set NEW.PEDIDO = NEW.PEDIDO")
                                       .arg(QString::fromLatin1(nome)));
    }
    // Each engine lists its triggers in its own catalogue. Firebird's system flag may be NULL for
    // a user's trigger, so it is read as 0 before the comparison.
    const QString contaTriggers =
        Tipo() == BancoDados::bdFirebird
            ? QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$RELATION_NAME = 'TBITENSVENDA' "
                             "and coalesce(RDB$SYSTEM_FLAG, 0) = 0")
            : QStringLiteral("select count(*) from information_schema.TRIGGERS where TRIGGER_SCHEMA = DATABASE() "
                             "and EVENT_OBJECT_TABLE = 'TBITENSVENDA'");
    // A sale is left pending so that the test can see the migration does not mark it as sent.
    Venda(1, {}, {});
    // The marker is an empty file; its presence is what counts. With it in place both triggers
    // stay. Once it is deleted the migration does its work and writes the marker again.
    Grava(TPassosIntegrador::ArquivoMarcador(), QByteArray());
    Passos().MigraTriggersItensVenda();
    EXPECT_EQ(Balcao(contaTriggers), "2");
    TesteAmbiente::Apaga(TPassosIntegrador::ArquivoMarcador());
    Passos().MigraTriggersItensVenda();
    EXPECT_EQ(Balcao(contaTriggers), "1");
    EXPECT_TRUE(QFile::exists(TPassosIntegrador::ArquivoMarcador()));
    EXPECT_EQ(Local("select INTEGRADOR from ECF_VENDA_CABECALHO"), "N");

    // Flag-column names: only plain names of existing columns, quoted.
    TPassosIntegrador passos = Passos();
    // A column name cannot be bound as a parameter and has to be written into the SQL text. A name
    // that is not plain, or that no column has, gives an empty text. "cx1" comes back in capitals
    // because a quoted name is case sensitive in Firebird.
    EXPECT_EQ(passos.ColunaSinalizadora(QStringLiteral("TBPRODUTO"), QStringLiteral("CX1;DROP")), "");
    EXPECT_EQ(passos.ColunaSinalizadora(QStringLiteral("TBPRODUTO"), QStringLiteral("NAOEXISTE")), "");
    EXPECT_EQ(passos.ColunaSinalizadora(QStringLiteral("TBPRODUTO"), QStringLiteral("cx1")),
              Tipo() == BancoDados::bdFirebird ? "\"CX1\"" : "`CX1`");
    Produto(QStringLiteral("P1"), QStringLiteral("1"));
    // Now the terminals' names give no usable column. MarcaProdutoAlterado must pass over them
    // without an error, and both flags stay at 'N'.
    Executa(ConexaoBalcao, QStringLiteral("delete from TBPDV"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPDV (NOME) values ('CX1;DROP')"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPDV (NOME) values ('NAOEXISTE')"));
    passos.MarcaProdutoAlterado(QStringLiteral("P1"));
    EXPECT_EQ(Balcao("select CX1, CX2 from TBPRODUTO"), "N|N");
}

// ---- the thread

class ExecucaoIntegrador : public IntegradorTeste {
protected:
    // Conexao.ini and the parameter files of the two test databases; Balcao replaces
    // the back office's lines.
    void Configura(const QStringList& Balcao = {})
    {
        // The thread does not get the fixture's connections: it finds its databases through these
        // files. Both sides use the engine under test. In ArquivoParametros false is the till's
        // file and true the back office's.
        const QByteArray tipo = BancoDados::NomeDoTipo(Tipo()).toLatin1();
        Grava(ParametrosConexao::ArquivoIni(), "[SGBD]\nBD=" + tipo + "\nBDBalcao=" + tipo + "\n");
        Grava(ParametrosConexao::ArquivoParametros(Tipo(), false),
              BancoTeste::Parametros(QStringLiteral("Conexao")).join(u'\n').toUtf8());
        Grava(ParametrosConexao::ArquivoParametros(Tipo(), true),
              (Balcao.isEmpty() ? BancoTeste::Parametros(QStringLiteral("ConexaoBalcao")) : Balcao).join(u'\n').toUtf8());
    }

    // One run through the start routine; the GUI thread keeps its events going.
    void Roda()
    {
        // The callbacks below hold references to these locals, so this function may not return
        // while the run can still call them. Espera() sees to that by waiting for both the
        // re-arming and the end of the thread.
        QObject contexto;
        QTimer relogio;
        bool rearmado = false;
        // Counts callbacks that arrive outside the GUI thread. They touch what would be widgets,
        // which Qt allows only there, so the count must stay at zero.
        int fora = 0;
        TSaidaIntegrador saida;
        saida.Contexto = &contexto;
        saida.Mensagem = [&](const QString& Texto) {
            fora += QThread::currentThread() != qApp->thread();
            Mensagens << Texto;
        };
        saida.Desliga = [&] { fora += QThread::currentThread() != qApp->thread(); };
        // Plays the part of the screen after a run: sets the countdown back to 15 seconds and
        // starts the timer, which the tests then check.
        saida.Rearma = [&] {
            fora += QThread::currentThread() != qApp->thread();
            gTempoIntegracao = QTime(0, 0, 15);
            Timer.start();
            rearmado = true;
        };
        Tiques = 0;
        // A timer of zero interval fires whenever the event loop is free, so ticks show that the
        // loop was being served while the run was under way.
        QObject::connect(&relogio, &QTimer::timeout, [&] { ++Tiques; });
        relogio.start(0);
        Timer.setInterval(1000);
        Espera(Integrador::Inicia(saida), rearmado);
        relogio.stop();
        EXPECT_TRUE(rearmado);
        EXPECT_EQ(fora, 0);
    }

    // Until the run re-armed and the finished thread freed itself.
    static void Espera(QPointer<Integrador> Thread, const bool& Rearmado)
    {
        QElapsedTimer espera;
        espera.start();
        // The flag is taken by reference so that the loop sees the callback change it, and the
        // pointer turns null by itself when the thread object is deleted. Both are needed: the
        // re-arming may come before the thread has ended. After two minutes the loop gives up and
        // leaves the checks to fail.
        while ((!Rearmado || Thread) && espera.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents() does not carry out deleteLater() requests by itself here, as there
            // is no running event loop to return to. Without this line the thread object would
            // never be freed and the wait would last the full two minutes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QStringList Mensagens;
    QTimer Timer;
    int Tiques = 0;
};

TEST_P(ExecucaoIntegrador, FontesVaziasTerminamOnline)
{
    Configura();
    // A value other than the 15 seconds that Roda() sets, so the check below proves that the
    // re-arming took place.
    gTempoIntegracao = QTime(0, 0, 3);
    Roda();
    ASSERT_FALSE(Mensagens.isEmpty());
    EXPECT_EQ(Mensagens.last(), "Online com Servidor...");
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 15));
    EXPECT_TRUE(Timer.isActive());
    EXPECT_GT(Tiques, 0);
    // The trigger migration is part of a run that reaches the back office, so its marker is there
    // afterwards. The next test checks the opposite.
    EXPECT_TRUE(QFile::exists(TPassosIntegrador::ArquivoMarcador()));
}

TEST_P(ExecucaoIntegrador, BancoDaRetaguardaAusenteMostraOErroERearma)
{
    QStringList balcao = BancoTeste::Parametros(QStringLiteral("ConexaoBalcao"));
    // The right database line is taken out and one naming a missing database put in, leaving the
    // other settings valid. The connection then fails for that reason alone.
    balcao.removeIf([](const QString& L) { return L.startsWith(QLatin1String("Database=")); });
    balcao << (Tipo() == BancoDados::bdFirebird
                   ? QStringLiteral("Database=") + TesteAmbiente::PastaTemporaria() + QStringLiteral("/naoexiste.fdb")
                   : QStringLiteral("Database=pdv_naoexiste_integrador"));
    Configura(balcao);
    // A sale waiting to be sent. The run cannot reach the back office, so it must still be 'N' at
    // the end, and the run must have re-armed for another try.
    Venda(1, {{1, QStringLiteral("10")}}, {});
    Roda();
    ASSERT_EQ(Mensagens.size(), 1);
    // In words on the status line, not in the engine's (its path, its I/O error).
    EXPECT_EQ(Mensagens.last(), " - sem conexão com a retaguarda");
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 15));
    EXPECT_TRUE(Timer.isActive());
    EXPECT_GT(Tiques, 0);
    EXPECT_EQ(Local("select INTEGRADOR from ECF_VENDA_CABECALHO"), "N");
    EXPECT_FALSE(QFile::exists(TPassosIntegrador::ArquivoMarcador()));
}

// The program's end waits for the run under way: after Aguarda the thread has ended (a
// run left going used the connections' registry while the program's statics were
// destroyed, a crash at exit); its queued output then reaches the screen as ever.
TEST_P(ExecucaoIntegrador, FimDoProgramaAguardaAExecucao)
{
    Configura();
    Integrador::Aguarda();  // none under way: returns at once
    QObject contexto;
    bool rearmado = false;
    TSaidaIntegrador saida;
    saida.Contexto = &contexto;
    saida.Rearma = [&] { rearmado = true; };
    // No callback for messages or for switching off is given; a run has to manage without them.
    // The guarded pointer shows when the thread object is deleted.
    const QPointer<Integrador> execucao = Integrador::Inicia(saida);
    Integrador::Aguarda();
    // The thread has ended but its object is still there, since its deletion waits for the event
    // loop, which has not turned since. Espera() then turns it, and both the queued re-arming and
    // the deletion come through.
    ASSERT_FALSE(execucao.isNull());
    EXPECT_TRUE(execucao->isFinished());
    Espera(execucao, rearmado);
    EXPECT_TRUE(rearmado);
    EXPECT_TRUE(execucao.isNull());
}

TEST_P(ExecucaoIntegrador, ContagemParteAZero)
{
    // The countdown's tick: the run starts only at 00:00:00, and the timer goes off.
    Configura();
    QTimer timer;
    timer.start(1000);
    // Two seconds left: the first tick only counts down to one and leaves the timer running. The
    // second part starts from one, reaches zero, stops the timer and starts a run.
    gTempoIntegracao = QTime(0, 0, 2);
    TSaidaIntegrador nada;
    Integrador::ContaSegundo(&timer, nada);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(gTempoIntegracao, QTime(0, 0, 1));
    {
        gTempoIntegracao = QTime(0, 0, 1);
        QObject contexto;
        bool rearmado = false;
        // The context is set only now, as the first tick starts no run. It lives in this inner
        // block, so the queued output has to be delivered before the block ends.
        nada.Contexto = &contexto;
        nada.Rearma = [&] { rearmado = true; };
        Integrador::ContaSegundo(&timer, nada);
        EXPECT_FALSE(timer.isActive());
        QElapsedTimer espera;
        espera.start();
        while (!rearmado && espera.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(rearmado);
        // ContaSegundo() hands back no thread to wait for. The re-arming may arrive shortly before
        // the thread has finished, so it gets a moment to end and its object is then freed by
        // hand.
        QThread::msleep(200);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(IntegradorTeste, SangriasESuprimentosNoLivroCaixa)
{
    // The operator's name is reached from the entry through its movement: entry 11, movement 3,
    // operator 7, MARIA. Neither the movement nor the entries carry a time or a receipt, so the
    // rows get the time of the copy.
    Executa(Conexao, QStringLiteral("insert into ECF_OPERADOR (ID, LOGIN) values (7, 'MARIA')"));
    Executa(Conexao, QStringLiteral("insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR) values (3, 7)"));
    Executa(Conexao, QStringLiteral("insert into ECF_SANGRIA (ID, ID_ECF_MOVIMENTO, DATA_SANGRIA, VALOR, INTEGRA) "
                                    "values (11, 3, ?, 50, 0)"),
            {QDate(2026, 12, 10)});
    // A movement that cannot be found books the till itself.
    Executa(Conexao, QStringLiteral("insert into ECF_SANGRIA (ID, ID_ECF_MOVIMENTO, DATA_SANGRIA, VALOR, INTEGRA) "
                                    "values (12, 99, ?, 1.25, 0)"),
            {QDate(2026, 12, 10)});
    Executa(Conexao, QStringLiteral("insert into ECF_SUPRIMENTO (ID, ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR, INTEGRA) "
                                    "values (21, 3, ?, 80, 0)"),
            {QDate(2026, 12, 11)});

    // LANCACAIXA "0" (and absent): nothing copied, run after run.
    for (const QByteArray& param : {QByteArray("[DADOS]\nNUMEROECF=4\n[CONFIGURA]\nLANCACAIXA=0\n"),
                                    QByteArray("[DADOS]\nNUMEROECF=4\n")}) {
        Param(param);
        // Runs twice per setting to show that nothing is booked and nothing marked. The entries
        // stay pending, so switching the cash book on later still sends them, as the second half
        // of the test does.
        for (int i = 0; i < 2; ++i) {
            Passos().IntegraSangrias();
            Passos().IntegraSuprimentos();
        }
        EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "0");
        EXPECT_EQ(Local("select count(*) from ECF_SANGRIA where INTEGRA = 0"), "2");
        EXPECT_EQ(Local("select count(*) from ECF_SUPRIMENTO where INTEGRA = 0"), "1");
    }

    Param("[DADOS]\nNUMEROECF=4\n[CONFIGURA]\nLANCACAIXA=1\n");
    QStringList progresso;
    TPassosIntegrador passos(Conexao, ConexaoBalcao, TParamIntegracao(FParam),
                             [&progresso](const QString& T) { progresso << T; });
    passos.IntegraSangrias();
    passos.IntegraSuprimentos();
    QString nome;
    TPassosIntegrador::PegaNomeComputador(nome);
    EXPECT_FALSE(nome.isEmpty());
    // The expected time comes from the test clock, in the form the cash book stores.
    const QString hora = RelogioTeste().Agora().toString(QStringLiteral("hh:mm:ss"));
    const QString colunas = QStringLiteral("select DATA, HORA, TIPO, DESCRICAO, FPGTO, DESCFORMA, TERMINAL, COMPUTADOR, "
                                           "FECHADO, VALOR, CODVENDEDOR, VENDEDOR, NPV, CANCELADO from TBCAIXA where IDS = ");
    // Type 'R' is a withdrawal and 'A' a top-up, both booked as cash with no coupon number. Entry
    // 12 names movement 99, which does not exist, so it goes in as seller 0, CAIXA, instead of
    // being held back.
    EXPECT_EQ(Balcao(colunas + "11"), "2026-12-10|" + hora + "|R|SANGRIA|1|DINHEIRO|4|" + nome.toUpper() +
                                          "|N|50|7|MARIA|0|0");
    EXPECT_EQ(Balcao(colunas + "12"), "2026-12-10|" + hora + "|R|SANGRIA|1|DINHEIRO|4|" + nome.toUpper() +
                                          "|N|1.25|0|CAIXA|0|0");
    EXPECT_EQ(Balcao(colunas + "21"), "2026-12-11|" + hora + "|A|SUPRIMENTO|1|DINHEIRO|4|" + nome.toUpper() +
                                          "|N|80|7|MARIA|0|0");
    EXPECT_EQ(Local("select count(*) from ECF_SANGRIA where INTEGRA = 1"), "2");
    EXPECT_EQ(Local("select count(*) from ECF_SUPRIMENTO where INTEGRA = 1"), "1");
    // The counter in the text starts again with each step, so the top-up reads 1 after two
    // withdrawals.
    EXPECT_EQ(progresso, QStringList({"Integrando Registros / Sangrias...- 1", "Integrando Registros / Sangrias...- 2",
                                      "Integrando Registros / Suprimentos...- 1"}));
    // Copied once only.
    Passos().IntegraSangrias();
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "3");
}

// Entries copied late (the back office out of reach when they were made) keep the time
// they were made: a withdrawal's and a top-up's is their receipt's (its R06 record), the
// opening fund's its movement's opening; an entry the till cannot time (no receipt of its
// COO that day) takes the copy's.
TEST_P(IntegradorTeste, CopiaAtrasadaGuardaAHoraDoLancamento)
{
    Executa(Conexao, QStringLiteral("insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR, DATA_ABERTURA, HORA_ABERTURA) "
                                    "values (3, 1, ?, '04:30:12')"),
            {QDate(2026, 12, 10)});
    // Writes the record a printed receipt leaves at the till. Tests vary the day and the
    // DENOMINACAO, the two things besides COO and serial that decide whether it may give an entry
    // its time.
    const auto recibo = [&](int Coo, const QDate& Dia, const char* Denominacao, const char* Hora) {
        Executa(Conexao,
                QStringLiteral("insert into R06 (COO, SERIE_ECF, DENOMINACAO, DATA_EMISSAO, HORA_EMISSAO) "
                               "values (?, 'SERIE1', ?, ?, ?)"),
                {Coo, QString::fromLatin1(Denominacao), Dia, QString::fromLatin1(Hora)});
    };
    Lancamento(QStringLiteral("ECF_SANGRIA"), 11, 501, QStringLiteral("30"));
    recibo(501, QDate(2026, 12, 10), "CN", "04:51:35");
    Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 21, 502, QStringLiteral("20"));
    recibo(502, QDate(2026, 12, 10), "CN", "04:51:50");
    Lancamento(QStringLiteral("ECF_SUPRIMENTO"), 22, 0, QStringLiteral("100"));  // the opening fund
    // The receipt of COO 503 is of another day; COO 504 is a report's, no receipt's.
    Lancamento(QStringLiteral("ECF_SANGRIA"), 12, 503, QStringLiteral("5"));
    recibo(503, QDate(2026, 12, 9), "CN", "23:10:00");
    Lancamento(QStringLiteral("ECF_SANGRIA"), 13, 504, QStringLiteral("6"));
    recibo(504, QDate(2026, 12, 10), "RG", "04:40:00");

    Param("[DADOS]\nNUMEROECF=4\n[CONFIGURA]\nLANCACAIXA=1\n");
    Passos().IntegraSangrias();
    Passos().IntegraSuprimentos();
    const QString copia = RelogioTeste().Agora().toString(QStringLiteral("hh:mm:ss"));
    // Entries 11 and 21 take their receipts' times. Entry 22 has no COO and takes the movement's
    // opening, 04:30:12. Entry 12's receipt is of the day before and entry 13's record is an "RG"
    // and not a "CN", so both get the time of the copy.
    const struct {
        const char* Tipo;
        int Ids;
        QString Hora;
    } esperados[] = {{"R", 11, "04:51:35"}, {"A", 21, "04:51:50"}, {"A", 22, "04:30:12"}, {"R", 12, copia},
                     {"R", 13, copia}};
    EXPECT_EQ(Balcao("select count(*) from TBCAIXA"), "5");
    for (const auto& e : esperados)
        EXPECT_EQ(Balcao(QStringLiteral("select HORA from TBCAIXA where TIPO = '%1' and IDS = %2").arg(e.Tipo).arg(e.Ids)),
                  e.Hora)
            << e.Tipo << e.Ids;
}

TEST_P(IntegradorTeste, VendedoresViramOperadores)
{
    // The terminal's flag column is named by CAIXA in the settings. A row whose column holds 'S'
    // is one this till has still to pull.
    Param("[DADOS]\nNUMEROECF=1\n[CAIXA]\nCAIXA=CX1\n");
    Executa(ConexaoBalcao, QStringLiteral("alter table TBVENDEDORES add CX1 varchar(1)"));
    // 5 and 6 are flagged. 8 is not, and 9 has NULL, which does not count as flagged either.
    const QList<std::tuple<int, const char*, const char*>> vendedores = {
        {5, "ANA", "S"}, {6, "BETO", "S"}, {8, "CARLA", "N"}, {9, "DIEGO", nullptr}};
    for (const auto& [id, nome, flag] : vendedores)
        Executa(ConexaoBalcao, QStringLiteral("insert into TBVENDEDORES (ID, NOME, SENHA, CX1) values (?, ?, 'segredo', ?)"),
                {id, QString::fromLatin1(nome), flag ? QVariant(QString::fromLatin1(flag)) : QVariant()});
    // Only seller 5 has a permissions row. Its CK189 'S' becomes F8 SIM and the two 'N' become
    // NAO. Seller 6 has no row at all and gets NAO for all three.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPERMISSOES (IDUSUARIO, CK189, CK190, CK191) values (5, 'S', 'N', 'N')"));
    // The old operator 5 is replaced.
    Executa(Conexao, QStringLiteral("insert into ECF_OPERADOR (ID, LOGIN, F8) values (5, 'VELHO', 'SIM')"));

    Passos().IntegraVendedores();
    EXPECT_EQ(Local("select ID, ID_ECF_FUNCIONARIO, LOGIN, F8, F9, F10 from ECF_OPERADOR where ID = 5"),
              "5|5|ANA|SIM|NAO|NAO");
    EXPECT_EQ(Local("select ID, LOGIN, F8, F9, F10 from ECF_OPERADOR where ID = 6"), "6|BETO|NAO|NAO|NAO");
    EXPECT_EQ(Local("select NOME, COMISSAO_VISTA, COMISSAO_PRAZO, NIVEL_AUTORIZACAO from ECF_FUNCIONARIO where ID = 5"),
              "ANA|0|0|G");
    EXPECT_EQ(Local("select count(*) from ECF_OPERADOR where ID in (8, 9)"), "0");
    // 5 and 6, lowered once they were pulled, and 8, which was 'N' from the start. The NULL of 9
    // is left as it was.
    EXPECT_EQ(Balcao("select count(*) from TBVENDEDORES where CX1 = 'N'"), "3");
    // The password is kept as every operator's password, and logs in.
    EXPECT_NE(Local("select SENHA from ECF_OPERADOR where ID = 5"), "segredo");
    // What is stored is not the text typed in the back office, so it is checked through Confere,
    // once with the right password and once with a wrong one.
    const QString senha = Local("select SENHA from ECF_OPERADOR where ID = 5");
    EXPECT_TRUE(SenhaOperador::Confere(QStringLiteral("segredo"), senha));
    EXPECT_FALSE(SenhaOperador::Confere(QStringLiteral("errada"), senha));

    // No flag column configured: nothing pulled.
    Executa(ConexaoBalcao, QStringLiteral("update TBVENDEDORES set CX1 = 'S' where ID = 8"));
    // The setting is not a plain column name, so it counts as no column. Seller 8 is flagged by
    // now and would be pulled if the text were put into the query.
    Param("[CAIXA]\nCAIXA=CX1 or 1=1\n");
    Passos().IntegraVendedores();
    EXPECT_EQ(Local("select count(*) from ECF_OPERADOR where ID = 8"), "0");
}

TEST_P(IntegradorTeste, EmpresaUmaVezPorExibicaoDaTelaDeVenda)
{
    Executa(Conexao, QStringLiteral("insert into ECF_EMPRESA (ID, RAZAO_SOCIAL) values (1, 'ANTIGA')"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBEMPRESA (ID, RAZAO, FANTASIA, CNPJ, IE, EMAIL, CODMUN) "
                                          "values (1, 'PRIMEIRA', 'P', '1', '2', 'a@b', '1111111')"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBEMPRESA (ID, RAZAO, FANTASIA, CNPJ, IE, EMAIL, CODMUN) "
                                          "values (2, 'LOJA SA', 'LOJA', '11222333000181', '0620', 'x@y.com', '3106200')"));
    // The back office has two companies and the second, the one with the higher ID, is taken. It
    // replaces the till's row 1. The state code 31 is the first two digits of the town's code
    // 3106200.
    Passos().IntegraEmpresa();
    EXPECT_TRUE(gEmpresaAtualizada);
    EXPECT_EQ(Local("select RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, INSCRICAO_ESTADUAL, EMAIL, CODIGO_IBGE_CIDADE, "
                    "CODIGO_IBGE_UF from ECF_EMPRESA"),
              "LOJA SA|LOJA|11222333000181|0620|x@y.com|3106200|31");
    // Later changes wait for the next showing of the sale screen.
    Executa(ConexaoBalcao, QStringLiteral("update TBEMPRESA set RAZAO = 'NOVA'"));
    // The flag was set by the first call, so this one does nothing and the old name stays.
    // Clearing the flag, as done next, is what lets the change through.
    Passos().IntegraEmpresa();
    EXPECT_EQ(Local("select RAZAO_SOCIAL from ECF_EMPRESA"), "LOJA SA");
    gEmpresaAtualizada = false;
    Passos().IntegraEmpresa();
    EXPECT_EQ(Local("select RAZAO_SOCIAL from ECF_EMPRESA"), "NOVA");
}

TEST_P(IntegradorTeste, ClientesDaRetaguarda)
{
    Param("[DADOS]\nNUMEROECF=1\n[CAIXA]\nCAIXA=CX1\n");
    Executa(ConexaoBalcao, QStringLiteral("alter table TBCLIENTES add CX1 varchar(1)"));
    struct {
        int Id;
        // Two customers to pull and two to leave. The flags 'S' and 'X' both count as set, 'N' and
        // NULL do not. The state registration and postal code are given with and without
        // punctuation to show what is stripped.
        const char *Tipo, *Documento, *Ie, *Cep, *Flag;
    } const clientes[] = {{1, "JURIDICA", "11222333000181", "062.307-904/0081", "30.140-071", "S"},
                          {2, "FISICA", "", "12.345-6/7", "30140071", "X"},
                          {3, "FISICA", "1", "1", "1", "N"},
                          {4, "FISICA", "1", "1", "1", nullptr}};
    for (const auto& c : clientes)
        Executa(ConexaoBalcao,
                QStringLiteral("insert into TBCLIENTES (ID, CNPJCPF, TIPOPESSOA, RAZAOSOCIAL, EMAIL, INSCRICAOESTADUAL, "
                               "DATACADASTRO, ENDERECO, NUMERO, CEP, BAIRRO, CIDADE, ESTADO, CX1) "
                               "values (?, ?, ?, 'CLIENTE', 'c@d', ?, ?, 'RUA A', '1234567', ?, 'CENTRO', 'BH', 'MG', ?)"),
                {c.Id, QString::fromLatin1(c.Documento), QString::fromLatin1(c.Tipo), QString::fromLatin1(c.Ie),
                 QDate(2026, 1, 2), QString::fromLatin1(c.Cep), c.Flag ? QVariant(QString::fromLatin1(c.Flag)) : QVariant()});
    Executa(Conexao, QStringLiteral("insert into CLIENTE (ID, NOME) values (1, 'VELHO')"));

    Passos().IntegraClientes();
    const QString colunas = QStringLiteral(
        "select ID_SITUACAO_CLIENTE, NOME, FANTASIA, EMAIL, CPF_CNPJ, RG, ORGAO_RG, DATA_EMISSAO_RG, SEXO, "
        "INSCRICAO_ESTADUAL, TIPO_PESSOA, DATA_CADASTRO, LOGRADOURO, NUMERO, CEP, BAIRRO, CIDADE, UF, FONE1, FONE2, "
        "CELULAR, CODIGO_IBGE_CIDADE, CODIGO_IBGE_UF from CLIENTE where ID = ");
    // The postal code keeps its digits only and the seven-character house number is cut to six.
    // The registration goes as written into RG, while INSCRICAO_ESTADUAL ends blank for this
    // customer and as the digits 1234567 for the next. Customer 2's empty document becomes "0".
    EXPECT_EQ(Local(colunas + "1"), "1|CLIENTE|CLIENTE|c@d|11222333000181|062.307-904/0081|MG|2026-01-02|M||J|"
                                    "2026-01-02|RUA A|123456|30140071|CENTRO|BH|MG|0000000000|0000000000|0000000000|"
                                    "3119104|31");
    EXPECT_EQ(Local(colunas + "2"), "1|CLIENTE|CLIENTE|c@d|0|12.345-6/7|MG|2026-01-02|M|1234567|F|"
                                    "2026-01-02|RUA A|123456|30140071|CENTRO|BH|MG|0000000000|0000000000|0000000000|"
                                    "3119104|31");
    EXPECT_EQ(Local("select count(*) from CLIENTE where ID in (3, 4)"), "0");
    // Customers 1 and 2, pulled and lowered, and 3, which was 'N' already.
    EXPECT_EQ(Balcao("select count(*) from TBCLIENTES where CX1 = 'N'"), "3");

    // The town, state and RG issuer come from the settings.
    Grava(ParametrosConexao::ArquivoIni(),
          "[INTEGRADOR]\nCLIENTE_IBGE_CIDADE=3205309\nCLIENTE_IBGE_UF=32\nCLIENTE_ORGAO_RG=ES\n");
    // The flag was lowered by the first run, so it is raised again or the customer would not be
    // pulled with the new settings.
    Executa(ConexaoBalcao, QStringLiteral("update TBCLIENTES set CX1 = 'S' where ID = 2"));
    Passos().IntegraClientes();
    EXPECT_EQ(Local("select ORGAO_RG, CODIGO_IBGE_CIDADE, CODIGO_IBGE_UF from CLIENTE where ID = 2"), "ES|3205309|32");
}

TEST_P(IntegradorTeste, ProdutosDaRetaguarda)
{
    Param("[DADOS]\nNUMEROECF=1\n[CAIXA]\nCAIXA=CX1\n");
    // The tax table's entry for the products' classification: 10 % national and 5 % state. On a
    // price of 10 that makes 15 % or 1.5, the IMPOSTO expected below.
    Executa(ConexaoBalcao, QStringLiteral("insert into TBIBPTAX (CODIGO, ALIQNAC, ESTADUAL) values ('22021000', 10, 5)"));
    struct {
        int Id;
        const char *Codigo, *Unidade, *Tecf, *Cfopv, *Flag;
        // Products 1, 2 and 6 should arrive. 3 has a CFOP that is no number, 4 has REVENDA 2 and 5
        // has no flag. Units, tax codes and barcodes vary among the three to reach different
        // conversions.
        int Revenda;
    } const produtos[] = {{1, "78912345678", "KG", "03", "102", "S", 1},  {2, "7891000100103", "UN", "99", "5102", "X", 1},
                          {3, "111", "LT", "01", "ABC", "S", 1},          {4, "222", "UN", "01", "5102", "S", 2},
                          {5, "333", "UN", "01", "5102", nullptr, 1},      {6, "444", "CX", "FF", "5405", "S", 1}};
    for (const auto& p : produtos)
        Executa(ConexaoBalcao,
                QStringLiteral("insert into TBPRODUTO (ID, CODIGO, CODLOJA, DESCRICAO, UNIDADE, VENDA, ESTOQUE, MINIMO, "
                               "MAXIMO, CLASSIFICACAO, CSTPIS, PIS, COFINS, CST, TECF, CFOPV, ACIMA, PROMOCAO, PROMO, "
                               "APARTIR, ATE, PRAZO, REVENDA, CX1, CX2) values (?, ?, 'LOJA123456', ?, ?, 10, 7, 1, 9, "
                               "'22021000', '049', 1.65, 7.6, '0600', ?, ?, 3, 9.5, 'S', ?, ?, 'N', ?, ?, 'S')"),
                {p.Id, QString::fromLatin1(p.Codigo), QString(40, u'D'), QString::fromLatin1(p.Unidade),
                 QString::fromLatin1(p.Tecf), QString::fromLatin1(p.Cfopv), QDate(2026, 1, 1), QDate(2026, 1, 31),
                 p.Revenda, p.Flag ? QVariant(QString::fromLatin1(p.Flag)) : QVariant()});
    Executa(Conexao, QStringLiteral("insert into PRODUTO (ID, NOME, HASH_INCREMENTO) values (2, 'VELHO', -1)"));

    for (const char* uf : {"MG", "ES"}) {
        gUFEmpresa = QString::fromLatin1(uf);
        // The first round lowered product 1's flag, so it is raised again for the second state.
        // The same tax code gives 18 % in MG and 17 % in ES.
        Executa(ConexaoBalcao, QStringLiteral("update TBPRODUTO set CX1 = 'S' where ID = 1"));
        Passos().IntegraProdutos();
        EXPECT_EQ(Local("select TAXA_ICMS, ECF_ICMS_ST from PRODUTO where ID = 1"),
                  QString::fromLatin1(gUFEmpresa == "ES" ? "17|17" : "18|18")) << uf;
    }
    // The company's state is a global; it is cleared so that no later test works out its rates
    // from it.
    gUFEmpresa.clear();
    // Texts are cut to the till's widths: the description from 40 to 30 characters, LOJA123456 to
    // LOJA1234 and the CST 0600 to 060. The scale code 78912345 is the first eight digits of the
    // barcode of a product sold by KG; the next product, sold by UN, has 0.
    EXPECT_EQ(Local("select ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, "
                    "QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, TIPO_ITEM_SPED, TAXA_PIS, "
                    "TAXA_COFINS, CST, CSOSN, TOTALIZADOR_PARCIAL, CODIGO_BALANCA, PAF_P_ST, HASH_INCREMENTO, CFOPV, "
                    "IMPOSTO, ACIMA, PROMOCAO, PROMO, APARTIR, ATE, PRAZO from PRODUTO where ID = 1"),
              "1|78912345678|LOJA1234|" + QString(30, u'D') + "|" + QString(30, u'D') +
                  "|10|7|0|1|9|A|T|22021000|04|1.65|7.6|060||0|78912345|T|0|102|1.5|3|9.5|S|2026-01-01|2026-01-31|N");
    EXPECT_EQ(Local("select ID_UNIDADE_PRODUTO, CODIGO_BALANCA, TAXA_ICMS, ECF_ICMS_ST, CFOPV, NOME from PRODUTO where ID = 2"),
              "2|0|0|FF|5102|" + QString(30, u'D'));
    EXPECT_EQ(Local("select ID_UNIDADE_PRODUTO, ECF_ICMS_ST from PRODUTO where ID = 6"), "7|FF");
    // A CFOP that is no number, a product not for resale and a NULL flag: not pulled.
    EXPECT_EQ(Local("select count(*) from PRODUTO where ID in (3, 4, 5)"), "0");
    EXPECT_EQ(Balcao("select CX1 from TBPRODUTO where ID = 3"), "S");
    // Products 1, 2 and 6 were pulled and lowered. Below, the six flags of the other terminal are
    // all still 'S': a till lowers only its own.
    EXPECT_EQ(Balcao("select count(*) from TBPRODUTO where CX1 = 'N'"), "3");
    EXPECT_EQ(Balcao("select count(*) from TBPRODUTO where CX2 = 'S'"), "6");
}

TEST_P(IntegradorTeste, ProdutoQueNaoConverteNaoParaAExecucao)
{
    Param("[DADOS]\nNUMEROECF=1\n[CAIXA]\nCAIXA=CX1\n");
    Executa(ConexaoBalcao, QStringLiteral("alter table TBCLIENTES add CX1 varchar(1)"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBCLIENTES (ID, RAZAOSOCIAL, TIPOPESSOA, CX1) values (1, 'C', 'FISICA', 'S')"));
    for (const auto& [id, cfop] : QList<QPair<int, QString>>{{1, "ABC"}, {2, "5102"}})
        Executa(ConexaoBalcao, QStringLiteral("insert into TBPRODUTO (ID, CODIGO, DESCRICAO, UNIDADE, VENDA, CFOPV, "
                                              "REVENDA, CX1) values (?, ?, 'P', 'UN', 1, ?, 1, 'S')"),
                {id, QString::number(id), cfop});
    // Caught by hand because the message itself is checked: it has to name the value that would
    // not convert. Product 1 fails, yet product 2 and the customers of a later step still arrive,
    // so the error is kept and raised only once the work is done.
    try {
        Passos().ExecutaTodos();
        ADD_FAILURE() << "no message";
    } catch (const Exception& E) {
        EXPECT_TRUE(E.Message().contains("ABC")) << E.Message().toStdString();
    }
    EXPECT_EQ(Local("select count(*) from PRODUTO where ID = 2"), "1");
    EXPECT_EQ(Local("select count(*) from CLIENTE where ID = 1"), "1");
    // The failed product keeps its flag, so the next run tries it again.
    EXPECT_EQ(Balcao("select CX1 from TBPRODUTO where ID = 1"), "S");
}

TEST_P(IntegradorTeste, ProdutoQueFalhaNoBancoLocalMantemOAntigo)
{
    Param("[DADOS]\nNUMEROECF=1\n[CAIXA]\nCAIXA=CX1\n");
    // The till's table refuses the new product by its name, while the old one, seeded below, goes
    // in. Pulling a product replaces the old row, so a failure after the old row is gone must
    // bring it back.
    if (Tipo() == BancoDados::bdFirebird) {
        Executa(Conexao, QStringLiteral("create exception E_FALHA_PRODUTO 'falha de teste'"));
        Executa(Conexao, QStringLiteral("create trigger PRODUTO_FALHA for PRODUTO active before insert position 5 "
                                        "as begin if (NEW.NOME = 'NOVO') then exception E_FALHA_PRODUTO; end"));
    } else {
        Executa(Conexao, QStringLiteral("create trigger PRODUTO_FALHA before insert on PRODUTO for each row "
                                        "begin if NEW.NOME = 'NOVO' then signal sqlstate '45000' "
                                        "set message_text = 'falha de teste'; end if; end"));
    }
    Executa(Conexao, QStringLiteral("insert into PRODUTO (ID, NOME, HASH_INCREMENTO) values (1, 'VELHO', -1)"));
    Executa(ConexaoBalcao, QStringLiteral("insert into TBPRODUTO (ID, CODIGO, DESCRICAO, UNIDADE, VENDA, CFOPV, "
                                          "REVENDA, CX1) values (1, '1', 'NOVO', 'UN', 1, '5102', 1, 'S')"));
    // The old product is there and the flag in the back office still 'S': the flag may only be
    // lowered once the till has the product, or the change would be lost.
    EXPECT_THROW(Passos().IntegraProdutos(), Exception);
    EXPECT_EQ(Local("select NOME from PRODUTO where ID = 1"), "VELHO");
    EXPECT_EQ(Balcao("select CX1 from TBPRODUTO where ID = 1"), "S");
    Executa(Conexao, QStringLiteral("drop trigger PRODUTO_FALHA"));
}

class ReducoesZTeste : public IntegradorTeste {
protected:
    void Resumo(int Id, const QDate& Data, const QString& Bruta, const QList<QPair<QString, QString>>& Totais)
    {
        Executa(Conexao,
                QStringLiteral("insert into SINTEGRA_60M (ID, DATA_EMISSAO, NUMERO_SERIE_ECF, COO_INICIAL, COO_FINAL, "
                               "CRZ, CRO, VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL, INTEGRA) "
                               "values (?, ?, 'SERIE9', 10, 20, 5, 1, ?, 98765.43, 0)"),
                {Id, Data, Bruta});
        // Summary 1's totals get IDs 11, 12 and so on in the order given. They show up as CONTROLE
        // in ANALITICO, which lets a test see which totals were left out.
        int id = Id * 10;
        for (const auto& [situacao, valor] : Totais)
            Executa(Conexao,
                    QStringLiteral("insert into SINTEGRA_60A (ID, ID_SINTEGRA_60M, SITUACAO_TRIBUTARIA, VALOR) "
                                   "values (?, ?, ?, ?)"),
                    {++id, Id, situacao, valor});
    }
};

TEST_P(ReducoesZTeste, ResumoEmMestreEAnalitico)
{
    Param("[DADOS]\nNUMEROECF=3\n");
    // Six totals of which four are expected. A zero and a negative one are there to be dropped:
    // the fourth and the sixth.
    Resumo(1, QDate(2026, 12, 10), QStringLiteral("1234.5"),
           {{"7", "10.5"}, {"18", "1000"}, {"DESC", "2.25"}, {"12", "0"}, {"5", "3"}, {"F", "-1"}});
    // Has the serial, day and CRZ of the first summary. It gives no second MESTRE row, yet both
    // summaries end marked as sent.
    Resumo(2, QDate(2026, 12, 10), QStringLiteral("99"), {{"18", "5"}});
    // The decimal comma does not depend on the process's locale.
    for (const char* localidade : {"C", "pt_BR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localidade)));
        // Puts both sides back before each locale. The marks have to go as well as the rows, or
        // the second round would take the reduction for one already copied and leave MESTRE empty.
        Executa(Conexao, QStringLiteral("update SINTEGRA_60M set INTEGRA = 0"));
        Executa(ConexaoBalcao, QStringLiteral("delete from INTEGRACAO_DOCUMENTO_PDV"));
        Executa(ConexaoBalcao, QStringLiteral("delete from ANALITICO"));
        Executa(ConexaoBalcao, QStringLiteral("delete from MESTRE"));
        Passos().IntegraReducoesZ();
        EXPECT_EQ(Balcao("select count(*) from MESTRE"), "1");
        // Amounts go into text columns with a decimal comma, 1234,5 for 1234.5. MES_COO repeats
        // the last coupon, 20.
        EXPECT_EQ(Balcao("select CONTROLE, MES_DATA, MES_NUMEROECF, MES_NUMEROSERIE, MES_MODELODOC, MES_COOINICIAL, "
                         "MES_COOFINAL, MES_CRZ, MES_COO, MES_CRO, MES_VENDABRUTA, MES_TOTALIZADORGERAL, "
                         "MES_DATAEMISSAO, MES_HORAEMISSAO, INTEGRA from MESTRE"),
                  "1|2026-12-10|3|SERIE9|2D|10|20|5|20|1|1234,5|98765,43|2026-12-10|120000|0");
        QSqlQuery q(ConexaoBalcao);
        ASSERT_TRUE(q.exec("select CONTROLE, CONTROLELIGACAO, ANA_DATA, ANA_NUMEROECF, ANA_TOTALST, ANA_ST, INTEGRA "
                           "from ANALITICO order by CONTROLE"));
        QStringList linhas;
        while (q.next())
            linhas << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toDate().toString(Qt::ISODate),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
        // A numeric rate is padded to two digits and followed by "00": 7 gives 0700, 18 gives 1800
        // and 5 gives 0500, while DESC stays as it is. CONTROLE jumps from 13 to 15 because total
        // 14 was zero, and 16, being negative, is missing at the end.
        EXPECT_EQ(linhas, QStringList({"11|1|2026-12-10|3|10,5|0700|0", "12|1|2026-12-10|3|1000|1800|0",
                                       "13|1|2026-12-10|3|2,25|DESC|0", "15|1|2026-12-10|3|3|0500|0"}))
            << localidade;
        EXPECT_EQ(Local("select count(*) from SINTEGRA_60M where INTEGRA = 1"), "2");
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

// The trigger refuses the second total, the 18 that becomes 1800, after the MESTRE row and the
// first total were written. Header and lines share one transaction, so none may remain and the
// summary stays pending. With the trigger gone, the same step writes one header and two lines.
TEST_P(ReducoesZTeste, FalhaNoAnaliticoNaoDeixaMestre)
{
    if (Tipo() == BancoDados::bdFirebird) {
        Executa(ConexaoBalcao, QStringLiteral("create exception E_FALHA_ANALITICO 'falha de teste'"));
        Executa(ConexaoBalcao, QStringLiteral("create trigger ANALITICO_FALHA for ANALITICO active before insert "
                                              "position 5 as begin if (NEW.ANA_ST = '1800') then exception "
                                              "E_FALHA_ANALITICO; end"));
    } else {
        Executa(ConexaoBalcao, QStringLiteral("create trigger ANALITICO_FALHA before insert on ANALITICO for each row "
                                              "begin if NEW.ANA_ST = '1800' then signal sqlstate '45000' "
                                              "set message_text = 'falha de teste'; end if; end"));
    }
    Resumo(1, QDate(2026, 12, 10), QStringLiteral("100"), {{"7", "10"}, {"18", "90"}});
    EXPECT_THROW(Passos().IntegraReducoesZ(), Exception);
    EXPECT_EQ(Balcao("select count(*) from MESTRE"), "0");
    EXPECT_EQ(Balcao("select count(*) from ANALITICO"), "0");
    EXPECT_EQ(Local("select INTEGRA from SINTEGRA_60M"), "0");

    Executa(ConexaoBalcao, QStringLiteral("drop trigger ANALITICO_FALHA"));
    Passos().IntegraReducoesZ();
    EXPECT_EQ(Balcao("select count(*) from MESTRE"), "1");
    EXPECT_EQ(Balcao("select count(*) from ANALITICO"), "2");
    EXPECT_EQ(Local("select INTEGRA from SINTEGRA_60M"), "1");
}

// A parameterised test runs only if its own fixture is instantiated. The two derived fixtures need
// their own lines: this one covers the tests declared on IntegradorTeste and not theirs.
PDV_TESTE_NOS_BANCOS(IntegradorTeste);
PDV_TESTE_NOS_BANCOS(ReducoesZTeste);
PDV_TESTE_NOS_BANCOS(ExecucaoIntegrador);

}  // namespace
