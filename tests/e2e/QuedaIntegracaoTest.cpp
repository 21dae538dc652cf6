// The crash harness on the till's copies into the back office: a run of the integration
// (the finished sales with their cash book, payments, items and stock, a sale's two
// instalments, a withdrawal, the opening fund and a top-up, a coupon cancelled after it
// was copied, a Redução Z summary) and the Z's stock lowering. A child process runs them
// on copies of a till and its back office and is killed (SIGKILL) at a point drawn from a
// seed: a commit of either database. A second child runs them again to the end; the
// parent then checks that the back office counts each document once, marked once, and
// that the till shows each one copied.
//
// A second window puts a credit sale and its cancellation between the two halves of a
// run (its receivables step and its cancelled-coupons step), then the next run: the back
// office must end with no receivable, nor item, of the cancelled coupon.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (default 1; three
// cases), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "DialogosTeste.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include "ConsultaBanco.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UIntegrador.h"
#include "ParcelamentoTeste.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr unsigned kSementeIntegracao = 20240319;
constexpr int kCasosIntegracao = 3;
// The points of a whole run, about.
constexpr int kPontosIntegracao = 22;

QString DoisDecimais(const Currency& C) { return QString::number(C.ToDouble(), 'f', 2); }
Currency Reais(const char* Texto) { return Currency::FromString(QString::fromLatin1(Texto)); }

QString PontosDoFilho(const QString& Pasta) { return Pasta + "/pontos.txt"; }

const char* const Serie = "BE0123";

// The shop's products: the till's ID, GTIN and price.
struct TProdutoTeste {
    int Id;
    const char* Gtin;
    const char* Preco;
};
const QList<TProdutoTeste>& Produtos()
{
    static const QList<TProdutoTeste> p = {
        {1, "7891000100103", "9.90"}, {2, "1001", "2.35"}, {3, "123456", "30"}, {4, "7891000100202", "15"}};
    return p;
}

// The till's sales: ID, COO, items (item ID, product, quantity), payments (type, amount),
// the change. Sale 3 was copied by an earlier run and cancelled since.
struct TVendaTeste {
    int Id;
    int Coo;
    QList<std::tuple<int, int, const char*>> Itens;
    QList<std::pair<int, const char*>> Pagamentos;
    const char* Troco;
};
const QList<TVendaTeste>& Vendas()
{
    static const QList<TVendaTeste> v = {{1, 1301, {{11, 1, "1"}, {12, 2, "2"}}, {{1, "20"}}, "5.40"},
                                         {2, 1302, {{21, 4, "2"}}, {{3, "20"}, {1, "10"}}, "0"},
                                         {3, 1303, {{31, 3, "0.75"}}, {{1, "22.50"}}, "0"}};
    return v;
}
const int CooCancelado = 1303;

// What each payment of a sale leaves in the back office: "COO|type|amount" (cash net of
// the change).
QStringList PagamentosCopiados()
{
    QStringList linhas;
    for (const TVendaTeste& v : Vendas())
        for (const auto& [tipo, valor] : v.Pagamentos)
            linhas << QString("%1|%2|%3").arg(v.Coo).arg(tipo).arg(
                DoisDecimais(Reais(valor) - (tipo == 1 ? Reais(v.Troco) : Currency())));
    linhas.sort();
    return linhas;
}

Currency Preco(int Produto) { return Reais(Produtos().at(Produto - 1).Preco); }

// The instalments of sale 2 and the cash receipts: ID, COO (0: the opening fund, stored
// without it), amount.
const QList<std::pair<int, const char*>> Parcelas = {{1, "12.50"}, {2, "17.50"}};
struct TLancamentoTeste {
    const char* Tabela;
    int Id;
    int Coo;
    const char* Valor;
};
const QList<TLancamentoTeste> Lancamentos = {
    {"ECF_SUPRIMENTO", 1, 0, "100"}, {"ECF_SUPRIMENTO", 2, 1304, "50"}, {"ECF_SANGRIA", 1, 1305, "30"}};

void PreparaIntegracao(QSqlDatabase Local, QSqlDatabase Balcao)
{
    const auto executa = [](QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {}) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    const QString serie = QString::fromLatin1(Serie);
    executa(Local, "update ECF_CONFIGURACAO set PARAMETROS_DIVERSOS = '0|1|'");
    executa(Local, "insert into ECF_MOVIMENTO (ID, ID_ECF_OPERADOR, DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) "
                   "values (1, 1, ?, '08:00:00', 'A')",
            {QDate(2024, 3, 15)});
    for (const TProdutoTeste& p : Produtos()) {
        executa(Balcao, "insert into TBPRODUTO (ID, CODIGO, ESTOQUE, MEDIO) values (?, ?, 100, 0)",
                {p.Id, QString::fromLatin1(p.Gtin)});
        executa(Balcao, "insert into PRODUTO (ID, QTD_ESTOQUE) values (?, 100)", {p.Id});
    }
    // A till of the same number with another printer copied a coupon of the same COO as
    // sale 1, with an item of the same ID.
    executa(Balcao, "insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO) values "
                    "('1', 'OUTRO01', 'V', '1301', 1301)");
    executa(Balcao, "insert into TBITENSVENDA (NUMEROCUPOM, NUMEROECF, NSERIE, CODIGO, QUANTIDADE, IDPDV) values "
                    "(1301, '1', 'OUTRO01', '9999', 1, 11)");
    for (const TVendaTeste& v : Vendas()) {
        const bool cancelada = v.Coo == CooCancelado;
        Currency total;
        for (const auto& [id, produto, qtde] : v.Itens)
            total += Preco(produto) * Reais(qtde).ToDouble();
        executa(Local,
                "insert into ECF_VENDA_CABECALHO (ID, ID_ECF_MOVIMENTO, SERIE_ECF, COO, CCF, DATA_VENDA, HORA_VENDA, "
                "VALOR_VENDA, VALOR_FINAL, TROCO, STATUS_VENDA, CUPOM_CANCELADO, INTEGRADOR, HASH_INCREMENTO) values "
                "(?, 1, ?, ?, ?, ?, '09:30:00', ?, ?, ?, ?, ?, ?, -1)",
                {v.Id, serie, v.Coo, v.Coo - 700, QDate(2024, 3, 15), DoisDecimais(total), DoisDecimais(total),
                 QString::fromLatin1(v.Troco), cancelada ? "C" : "F", cancelada ? "S" : "N", cancelada ? "S" : "N"});
        for (const auto& [id, produto, qtde] : v.Itens) {
            const Currency quantidade = Reais(qtde);
            const QString valor = DoisDecimais(Preco(produto) * quantidade.ToDouble());
            executa(Local,
                    "insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, GTIN, COO, SERIE_ECF, "
                    "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TOTAL_ITEM, DESCONTO_RATEIO, ACRESCIMO_RATEIO, "
                    "ECF_ICMS_ST, TOTALIZADOR_PARCIAL, CANCELADO, HASH_INCREMENTO) values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, "
                    "?, 0, 0, '18', ?, ?, -1)",
                    {id, v.Id, produto, QString::fromLatin1(Produtos().at(produto - 1).Gtin), v.Coo, serie,
                     quantidade.ToString(), Preco(produto).ToString(), valor, valor,
                     cancelada ? "Can-T" : "07T1800", cancelada ? "S" : "N"});
            // The cancelled coupon's items as its copy left them.
            if (cancelada) {
                executa(Balcao,
                        "insert into TBITENSVENDA (NUMEROCUPOM, NUMEROECF, NSERIE, CODIGO, QUANTIDADE, IDPDV) values "
                        "(?, '1', ?, ?, ?, ?)",
                        {v.Coo, serie, QString::fromLatin1(Produtos().at(produto - 1).Gtin), quantidade.ToString(), id});
                executa(Balcao, "update TBPRODUTO set ESTOQUE = ESTOQUE - ? where ID = ?", {quantidade.ToString(), produto});
            }
        }
        for (const auto& [tipo, valor] : v.Pagamentos)
            executa(Local,
                    "insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO, "
                    "HASH_INCREMENTO) values (?, ?, ?, 'N', -1)",
                    {v.Id, tipo, QString::fromLatin1(valor)});
        if (cancelada) {
            for (const auto& [tipo, valor] : v.Pagamentos) {
                executa(Balcao, "insert into TBTIPOPAGTOCP (IDFORMA, VALOR, COO, DATA, NUMEROECF) values (?, ?, ?, ?, '1')",
                        {tipo, QString::fromLatin1(valor), v.Coo, QDate(2024, 3, 15)});
                executa(Balcao, "insert into TBCAIXA (TIPO, FPGTO, VALOR, NPV, IDS, TERMINAL) values ('V', ?, ?, ?, ?, '1')",
                        {tipo, QString::fromLatin1(valor), v.Coo, v.Id});
            }
            executa(Balcao, "insert into TBCONTASRECEBER (COO, NECF, VALOR) values (?, '1', 22.5)", {v.Coo});
            executa(Balcao, "insert into INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO) values "
                            "('1', ?, 'V', ?, ?)",
                    {serie, QString::number(v.Coo), v.Coo});
            executa(Local, "insert into CANCELADOS (COO, ENVIADO) values (?, 'N')", {v.Coo});
        }
    }
    for (const auto& [id, valor] : Parcelas)
        executa(Local,
                "insert into CONTAS_PAGAR_RECEBER (ID, ID_ECF_VENDA_CABECALHO, VALOR, DATA_LANCAMENTO, "
                "PRIMEIRO_VENCIMENTO, INTEGRA) values (?, 2, ?, ?, ?, 0)",
                {id, QString::fromLatin1(valor), QDate(2024, 3, 15), QDate(2024, 4, 15 * id)});
    for (const TLancamentoTeste& l : Lancamentos) {
        const QString tabela = QString::fromLatin1(l.Tabela);
        executa(Local,
                QString("insert into %1 (ID, ID_ECF_MOVIMENTO, %2, VALOR, COO, SERIE_ECF, INTEGRA) "
                        "values (?, 1, ?, ?, ?, ?, 0)")
                    .arg(tabela, tabela == "ECF_SANGRIA" ? "DATA_SANGRIA" : "DATA_SUPRIMENTO"),
                {l.Id, QDate(2024, 3, 15), QString::fromLatin1(l.Valor),
                 l.Coo ? QVariant(l.Coo) : QVariant(QMetaType(QMetaType::Int)),
                 l.Coo ? QVariant(serie) : QVariant(QMetaType(QMetaType::QString))});
    }
    // Yesterday's Redução Z.
    executa(Local, "insert into SINTEGRA_60M (ID, DATA_EMISSAO, NUMERO_SERIE_ECF, COO_INICIAL, COO_FINAL, CRZ, CRO, "
                   "VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL, INTEGRA) values (1, ?, ?, 1200, 1299, 7, 1, 300, 9000, 0)",
            {QDate(2024, 3, 14), serie});
    executa(Local, "insert into SINTEGRA_60A (ID, ID_SINTEGRA_60M, SITUACAO_TRIBUTARIA, VALOR) values (1, 1, '18', 250)");
    executa(Local, "insert into SINTEGRA_60A (ID, ID_SINTEGRA_60M, SITUACAO_TRIBUTARIA, VALOR) values (2, 1, 'F', 50)");
}

int Inteiro(TDia& D, const char* Sql) { return D.Inteiro(QString::fromLatin1(Sql)); }

// The run of the integration thread's copies, in the thread's order, then the Z's stock
// lowering; each done once the till shows nothing left to copy.
QList<TPasso> PassosDaIntegracao()
{
    return {{"integração",
             [](TDia&) {
                 TPassosIntegrador passos(ConsultaBanco::Local(), ConsultaBanco::Balcao(), TParamIntegracao(), {});
                 passos.IntegraVendas();
                 passos.IntegraReducoesZ();
                 passos.IntegraSangrias();
                 passos.IntegraSuprimentos();
                 passos.IntegraContasReceber();
                 passos.IntegraVendasCanceladas();
             },
             [](TDia& D) {
                 return Inteiro(D, "select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'N'") +
                            Inteiro(D, "select count(*) from SINTEGRA_60M where INTEGRA = 0") +
                            Inteiro(D, "select count(*) from ECF_SANGRIA where INTEGRA = 0") +
                            Inteiro(D, "select count(*) from ECF_SUPRIMENTO where INTEGRA = 0") +
                            Inteiro(D, "select count(*) from CONTAS_PAGAR_RECEBER where INTEGRA = 0") +
                            Inteiro(D, "select count(*) from CANCELADOS where ENVIADO = 'N'") ==
                        0;
             }},
            {"baixa de estoque da redução Z", [](TDia&) { UECF::BaixaEstoqueVendas(); },
             [](TDia& D) {
                 return Inteiro(D, "select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                                   "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' and d.CANCELADO = 'N' and "
                                   "coalesce(d.TRANSFERIDO, 'N') = 'N'") == 0;
             }}};
}

QStringList Ordenadas(QSqlDatabase Db, const QString& Sql)
{
    QStringList linhas = LinhasDaQueda(Db, Sql);
    linhas.sort();
    return linhas;
}

// Each document in the back office once: the sales' payments, cash book, items and
// stock (the cancelled coupon's items taken out and their stock back), the instalments,
// the cash receipts, the summary; each copy marked once; the other till's copy untouched;
// the till showing everything copied and the finished sales' items lowered.
void ConfereIntegracao(QSqlDatabase Db, QSqlDatabase Balcao)
{
    EXPECT_EQ(Ordenadas(Balcao, "select COO, IDFORMA, VALOR from TBTIPOPAGTOCP"), PagamentosCopiados())
        << "pagamentos na retaguarda";
    EXPECT_EQ(Ordenadas(Balcao, "select NPV, FPGTO, VALOR from TBCAIXA where TIPO = 'V'"), PagamentosCopiados())
        << "livro caixa da retaguarda";
    QStringList itens;
    QMap<int, Currency> vendido;
    for (const TVendaTeste& v : Vendas())
        for (const auto& [id, produto, qtde] : v.Itens)
            if (v.Coo != CooCancelado) {
                itens << QString("%1|%2|%3").arg(v.Coo).arg(id).arg(DoisDecimais(Reais(qtde)));
                vendido[produto] += Reais(qtde);
            }
    itens.sort();
    EXPECT_EQ(Ordenadas(Balcao, "select NUMEROCUPOM, IDPDV, QUANTIDADE from TBITENSVENDA where NSERIE = 'BE0123'"), itens)
        << "itens na retaguarda";
    EXPECT_EQ(LinhasDaQueda(Balcao, "select NUMEROCUPOM, IDPDV, CODIGO from TBITENSVENDA where NSERIE = 'OUTRO01'"),
              QStringList{"1301|11|9999"});
    for (const TProdutoTeste& p : Produtos()) {
        SCOPED_TRACE(QString("produto %1").arg(p.Id).toStdString());
        const QString estoque = DoisDecimais(Reais("100") - vendido.value(p.Id));
        EXPECT_EQ(LinhasDaQueda(Balcao, "select ESTOQUE from TBPRODUTO where ID = ?", {p.Id}), QStringList{estoque});
        EXPECT_EQ(LinhasDaQueda(Balcao, "select QTD_ESTOQUE from PRODUTO where ID = ?", {p.Id}), QStringList{estoque});
    }
    QStringList parcelas;
    for (const auto& [id, valor] : Parcelas)
        parcelas << "1302|CP1302|" + DoisDecimais(Reais(valor)) + "|2024-04-" + QString::number(15 * id);
    EXPECT_EQ(Ordenadas(Balcao, "select COO, DOCUMENTO, VALOR, VENCIMENTO from TBCONTASRECEBER"), parcelas)
        << "contas a receber";
    QStringList lancamentos;
    for (const TLancamentoTeste& l : Lancamentos)
        lancamentos << QString("%1|%2|%3")
                           .arg(QLatin1String(l.Tabela) == "ECF_SANGRIA" ? "R" : "A")
                           .arg(l.Id)
                           .arg(DoisDecimais(Reais(l.Valor)));
    lancamentos.sort();
    EXPECT_EQ(Ordenadas(Balcao, "select TIPO, IDS, VALOR from TBCAIXA where TIPO <> 'V'"), lancamentos)
        << "sangrias e suprimentos";
    EXPECT_EQ(LinhasDaQueda(Balcao, "select CONTROLE, MES_CRZ from MESTRE"), QStringList{"1|7"});
    EXPECT_EQ(Ordenadas(Balcao, "select CONTROLE, ANA_ST from ANALITICO"), QStringList({"1|1800", "2|F"}));
    EXPECT_EQ(Ordenadas(Balcao, "select SERIE_ECF, ETAPA, DOCUMENTO from INTEGRACAO_DOCUMENTO_PDV"),
              QStringList({"BE0123|C|1303", "BE0123|E|1301", "BE0123|E|1302", "BE0123|R|1302/1", "BE0123|R|1302/2",
                           "BE0123|S|1305", "BE0123|U|1304", "BE0123|V|1301", "BE0123|V|1302", "BE0123|V|1303",
                           "BE0123|Z|7", "OUTRO01|V|1301", "|U|ID 1 2024-03-15 08:00:00"}))
        << "marcas das cópias";
    EXPECT_EQ(LinhasDaQueda(Db, "select distinct INTEGRADOR from ECF_VENDA_CABECALHO"), QStringList{"S"});
    EXPECT_EQ(LinhasDaQueda(Db, "select distinct coalesce(d.TRANSFERIDO, 'N') from ECF_VENDA_DETALHE d join "
                                "ECF_VENDA_CABECALHO c on c.ID = d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F'"),
              QStringList{"S"});
}

// ---------------------------------------------------------------------------
// The credit sale cancelled between the halves of a run.

// The points of the window, about.
constexpr int kPontosContaCancelada = 28;

// The till of the window's start: the instalment payment type, and a withdrawal of the
// day before waiting for its copy (what the run's first half copies).
void PreparaContaCancelada(QSqlDatabase Local)
{
    const auto executa = [&Local](const QString& Sql, const QVariantList& Valores = {}) {
        QSqlQuery q(Local);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    executa("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, "
            "GERA_PARCELAS) values (9, '01', 'CREDIARIO', 'N', 'N', 'N', '0', 'S')");
    executa("insert into ECF_SANGRIA (ID, DATA_SANGRIA, VALOR, COO, SERIE_ECF, INTEGRA) values (900, ?, 5, 1200, ?, 0)",
            {QDate(2024, 3, 14), QString::fromLatin1(Serie)});
}

// The first half of a run of the copies (up to the receivables) and the second (the
// cancelled coupons).
void PrimeiraMetade()
{
    TPassosIntegrador passos(ConsultaBanco::Local(), ConsultaBanco::Balcao(), TParamIntegracao(), {});
    passos.IntegraVendas();
    passos.IntegraReducoesZ();
    passos.IntegraSangrias();
    passos.IntegraSuprimentos();
    passos.IntegraContasReceber();
}
void SegundaMetade()
{
    TPassosIntegrador(ConsultaBanco::Local(), ConsultaBanco::Balcao(), TParamIntegracao(), {}).IntegraVendasCanceladas();
}

// The open sale's coupon paid whole on the printer, its rows noted by the payment screen.
bool CupomPagoNaImpressora()
{
    try {
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        return gEstadoTerminal == 1 && ecf.Estado() == estPagamento && ecf.TotalPago() > 0 &&
               ecf.TotalPago() + 0.005 >= ecf.Subtotal() && QFile::exists(PastaPrograma() + "PagamentosNaImpressora.txt");
    } catch (const std::exception&) {
        return false;
    }
}

QList<TPasso> PassosDaContaCancelada()
{
    const QList<TPasso>& dia = Roteiro();
    return {dia[2],
            {"venda 1: crediário em duas parcelas",
             [](TDia& D) {
                 TDialogosRoteiro dialogos;
                 const bool pergunta = PerguntaDoCupomFechado();
                 // A stop after the printer took the payment: the screen gives the noted
                 // line back and finishes, with the instalments stored before.
                 const bool pagoAntes = CupomPagoNaImpressora();
                 dialogos.Form(
                     [](QDialog& F) {
                         if (TFEfetuaPagamento* p = PagamentoAberto(F, "CREDIARIO"))
                             p->ComboTipoPagamentoExit();
                         return F.result();
                     },
                     "TFEfetuaPagamento");
                 if (pergunta) {
                     dialogos.Mensagem(Dialogs::mrYes);
                 } else if (!pagoAntes) {
                     dialogos.Form([](QDialog& d) { return ConfirmaParcelamento(d); }, "TFParcelamento");
                 }
                 FimDoPagamento(dialogos);
                 D.Tecla(Qt::Key_F7);
             },
             // Paid: finished, or cancelled after it (a sale a restart cancelled took no payment).
             [](TDia& D) {
                 return Inteiro(D, "select count(*) from ECF_VENDA_CABECALHO c where c.STATUS_VENDA = 'F' or "
                                   "(c.STATUS_VENDA = 'C' and exists (select 1 from ECF_TOTAL_TIPO_PGTO p where "
                                   "p.ID_ECF_VENDA_CABECALHO = c.ID))") > 0;
             }},
            // The run's first half copies the finished sale and its receivable.
            {"integração até as contas a receber", [](TDia&) { PrimeiraMetade(); },
             [](TDia& D) {
                 return Inteiro(D, "select count(*) from ECF_SANGRIA where INTEGRA = 0") == 0 &&
                        Inteiro(D, "select count(*) from CONTAS_PAGAR_RECEBER r join ECF_VENDA_CABECALHO c on c.ID = "
                                   "r.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' and (r.INTEGRA = 0 or "
                                   "r.INTEGRA is null)") == 0;
             }},
            // F9: "cancelar cupom anterior", before the run's second half.
            dia[13],
            {"integração: cupons cancelados", [](TDia&) { SegundaMetade(); },
             [](TDia& D) { return Inteiro(D, "select count(*) from CANCELADOS where ENVIADO = 'N'") == 0; }},
            {"a rodada seguinte da integração",
             [](TDia&) {
                 PrimeiraMetade();
                 SegundaMetade();
             },
             [](TDia& D) {
                 return Inteiro(D, "select count(*) from ECF_VENDA_CABECALHO where INTEGRADOR = 'N'") == 0;
             }}};
}

// The cancelled coupons owe nothing in the back office: no receivable, no item of theirs;
// the till holds no receivable or instalment of them, and everything else was copied.
void ConfereContaCancelada(QSqlDatabase Db, QSqlDatabase Balcao)
{
    const QStringList cancelados = LinhasDaQueda(Db, "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'C'");
    EXPECT_FALSE(cancelados.isEmpty());
    for (const QString& coo : cancelados) {
        SCOPED_TRACE(("COO " + coo).toStdString());
        EXPECT_EQ(LinhasDaQueda(Balcao, "select COO, STATUS, VALOR from TBCONTASRECEBER where COO = ?", {coo}),
                  QStringList());
        EXPECT_EQ(LinhasDaQueda(Balcao, "select count(*) from TBITENSVENDA where NUMEROCUPOM = ?", {coo}),
                  QStringList{"0"});
    }
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA not in ('F', 'C')"),
              QStringList{"0"});
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from CONTAS_PAGAR_RECEBER r join ECF_VENDA_CABECALHO c on c.ID = "
                                "r.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'C'"),
              QStringList{"0"});
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from CONTAS_PARCELAS where ID_CONTAS_PAGAR_RECEBER not in "
                                "(select ID from CONTAS_PAGAR_RECEBER)"),
              QStringList{"0"});
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from CANCELADOS where ENVIADO = 'N'"), QStringList{"0"});
    EXPECT_EQ(LinhasDaQueda(Balcao, "select count(*) from TBCAIXA where TIPO = 'R' and IDS = 900"), QStringList{"1"});
}

TRodadaDaQueda RodaIntegracao(const QString& Pasta, int Alvo, bool Retomada, bool ContaCancelada = false)
{
    return RodaFilhoDaQueda(Pasta, PontosDoFilho(Pasta), "QuedaIntegracaoFilho.*",
                            {{"PDV_QUEDA_INTEGRACAO_FILHO", Pasta},
                             {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                             {"PDV_QUEDA_RETOMADA", Retomada ? "1" : "0"},
                             {"PDV_QUEDA_CONTA_CANCELADA", ContaCancelada ? "1" : "0"}});
}

class QuedaIntegracao : public TesteJanelaDaQueda {
protected:
    // The points of window Nome: its till prepared by Prepara (with the sale screen's
    // movement and the files Arquivos when ContaCancelada), the copies' PARAM.ini written,
    // each point killed and finished by the child and checked by Confere. In the test
    // command (no PDV_QUEDA_PONTOS) the first case alone plays its point: the others are
    // for scripts/crash.sh.
    void Sorteia(const QString& Nome, unsigned Desvio, int Total, const std::function<void()>& Prepara,
                 const QStringList& Arquivos, bool ContaCancelada,
                 const std::function<void(QSqlDatabase, QSqlDatabase)>& Confere)
    {
        const QString caso = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") && !qEnvironmentVariableIsSet("PDV_QUEDA_PONTO") &&
            caso.section('/', -1).toInt() != 0)
            return;
        JogaPontosDaQueda(
            kSementeIntegracao, Desvio, Total,
            [&] {
                GuardaJanela(Nome, Prepara, Arquivos, ContaCancelada);
                if (!HasFatalFailure())
                    TesteAmbiente::EscreveArquivo(Origem + "C/QuellvarPDV/PARAM.ini",
                                                  "[DADOS]\r\nNUMEROECF=1\r\n[CONFIGURA]\r\nLANCACAIXA=1\r\n"
                                                  "CRECEBER=1\r\n");
            },
            [&](int Ponto, unsigned Semente, int Pontos) {
                PontoDaJanela(
                    Nome, Ponto, Semente, Pontos,
                    [ContaCancelada](const QString& Pasta, int Alvo, bool Retomada) {
                        return RodaIntegracao(Pasta, Alvo, Retomada, ContaCancelada);
                    },
                    [&Confere](const QString&, QSqlDatabase Db, QSqlDatabase Balcao) { Confere(Db, Balcao); });
            });
    }
};

TEST_P(QuedaIntegracao, CopiasParaARetaguarda)
{
    Sorteia("queda-integracao", 0, kPontosIntegracao, [&] { PreparaIntegracao(Conexao, ConexaoBalcao); }, {}, false,
            ConfereIntegracao);
}

TEST_P(QuedaIntegracao, ContaDaVendaCanceladaEntreOsPassos)
{
    Sorteia("queda-conta-cancelada", 1000, kPontosContaCancelada, [&] { PreparaContaCancelada(Conexao); },
            {Estado(), ArquivoPagamentosImpressora(PastaPrograma())}, true, ConfereContaCancelada);
}

// Cases side by side for the long runs (scripts/crash.sh).
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaIntegracao,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosIntegracao, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: runs the copies (or runs them again to the end) on the parent's folder;
// skipped outside the harness.
TEST(QuedaIntegracaoFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_INTEGRACAO_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda da integração";
    const bool retomada = qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA") != 0;
    if (qEnvironmentVariableIntValue("PDV_QUEDA_CONTA_CANCELADA") != 0) {
        JogaNoFilhoDaQueda(pasta, PontosDoFilho(pasta), QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)), [&](TDia& Dia) {
            Dia.Liga();
            // The instalments' contract is a report printed after the coupon: a printer that
            // still cancels its last coupon then (the virtual one refuses on its own).
            Dia.Virtual().SetQuandoCancelarCupom([](int, TZIVoECFVirtualClassCupom*, bool& Permite) { Permite = true; });
            JogaPassosDaQueda(Dia, PassosDaContaCancelada(), retomada);
        });
        return;
    }
    JogaNoFilhoDaQueda(pasta, PontosDoFilho(pasta), QDateTime(QDate(2024, 3, 15), QTime(18, 0, 0)), [&](TDia& Dia) {
        gConfiguracao.UsaIntegracao = 1;
        JogaPassosDaQueda(Dia, PassosDaIntegracao(), retomada);
    });
}

}  // namespace
