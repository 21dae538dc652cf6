// The crash harness on the windows beside the sale day: a sale holding items without
// GTIN, and the restaurant's day end closing accounts of several kinds that share a
// number. A child process plays the window on copies of a till whose movement is
// open and is killed (SIGKILL) at a point drawn from a seed: a database commit or a
// printer state write, counted as in the sale day's harness. A second child starts
// the till again on the same files and finishes; the parent then checks what the
// databases and the printer's files hold.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (default 1; three
// cases per window), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr unsigned kSementeContas = 20240316;
constexpr int kCasosContas = 3;
// The points of a whole run of each window, about.
constexpr int kPontosItemSemGtin = 18;
constexpr int kPontosContas = 71;

enum TCenario { cnItemSemGtin, cnContas };

// Money as the checks write it: two decimals.
QString DoisDecimais(const Currency& C) { return QString::number(C.ToDouble(), 'f', 2); }

QString PontosDoFilho(const QString& Pasta) { return Pasta + "/pontos.txt"; }

// The shop's bread, without GTIN (its own code only).
const char* const CodigoPao = "2002";
const int IdPao = 5;

// ---------------------------------------------------------------------------
// The windows: what is prepared on the till before the copies, the steps the child
// plays (each skipped when the restarted till shows it done) and the checks.

int VendasNoEstado(TDia& D, const char* Status)
{
    return D.Inteiro(QStringLiteral("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = '%1'")
                         .arg(QLatin1String(Status)));
}

// The item step K of the one sale: done once the sale is finished or its open coupon
// holds K live items.
std::function<bool(TDia&)> ItemDaVenda(int K)
{
    return [K](TDia& D) {
        return VendasNoEstado(D, "F") > 0 || D.Inteiro("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on "
                                               "c.ID = d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'A' and "
                                               "d.CANCELADO = 'N'") >= K;
    };
}

TPasso VendeNaJanela(const char* Nome, const char* Codigo, int K)
{
    return {Nome, [Codigo](TDia& D) { D.Digita(QString::fromLatin1(Codigo)); }, ItemDaVenda(K)};
}

// The account keys and items of the restaurant's day end: three kinds share number 15,
// all of the day or earlier ones but the card, opened after the day.
struct TContaTeste {
    const char* Tipo;
    int Id;
    const char* Dia;
    QList<std::pair<int, int>> Itens;  // product, quantity
};
const QList<TContaTeste>& ContasDaJanela()
{
    static const QList<TContaTeste> contas = {
        {"MESA", 15, "2024-03-14", {{1, 1}, {4, 2}}},
        {"BALCAO", 15, "2024-03-13", {{2, 3}}},
        {"DELIVERY", 15, "2024-03-14", {{4, 1}, {2, 1}}},
        {"MESA", 16, "2024-03-15", {{1, 2}}},
        {"CARTAO", 15, "2024-03-16", {{2, 2}}},
    };
    return contas;
}
// A table of the map left open on the day: its order lines in the back office (product,
// quantity), which the day end issues as one coupon too.
const int MesaDoMapa = 21;
const QList<std::pair<int, int>>& ItensDaMesaDoMapa()
{
    static const QList<std::pair<int, int>> itens = {{1, 1}, {4, 2}};
    return itens;
}
const char* PrecoNaConta(int Produto) { return Produto == 1 ? "9.90" : Produto == 2 ? "2.35" : "15.00"; }

QList<TPasso> PassosDaJanela(TCenario Cenario)
{
    const QList<TPasso>& dia = Roteiro();
    if (Cenario == cnItemSemGtin)
        return {{"DAV 77: pão sem GTIN, dois e um", [](TDia&) { FCaixa->CarregaDAV(77); }, ItemDaVenda(2)},
                VendeNaJanela("arroz pelo GTIN", "7891000100103", 3),
                // 50,00 in cash with change (the sale day's first payment).
                dia[5]};
    // The restaurant's day end: the Z issues the accounts and the table of the map.
    return {dia.last()};
}

void PreparaJanela(TCenario Cenario, QSqlDatabase Local, QSqlDatabase Balcao)
{
    const auto executa = [&Local](const QString& Sql, const QVariantList& Valores = {}, QSqlDatabase Db = {}) {
        QSqlQuery q(Db.isValid() ? Db : Local);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    if (Cenario == cnItemSemGtin) {
        // A product of unit KG (1) without GTIN, a copy of the rice's row otherwise.
        const QString colunas = QStringLiteral(
            "QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, TIPO_ITEM_SPED, TAXA_IPI, "
            "TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CFOPV, CSOSN, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, "
            "CODIGO_BALANCA, PAF_P_ST, IMPOSTO, IMPOSTO_ESTADUAL, CNPJ, PROMO, PROMOCAO, ACIMA, PRAZO");
        executa("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, "
                "VALOR_VENDA, HASH_INCREMENTO, " + colunas + ") select ?, 1, '', ?, 'PAO FRANCES KG', 'PAO FRANCES KG', "
                "'PAO FRANCES KG', 4.5, 0, " + colunas + " from PRODUTO where ID = 1",
                {IdPao, CodigoPao});
        // A DAV of the back office selling it: the only way into a sale for an item without GTIN.
        executa("insert into DAV_CABECALHO (ID, NUMERO_DAV, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, VALOR, NDV) values "
                "(77, '0000000077', ?, '08:30:00', 'P', 13.5, '0000000077')",
                {QDate(2024, 3, 15)}, Balcao);
        for (int item : {1, 2})
            executa("insert into DAV_DETALHE (ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, "
                    "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO) values (77, '0000000077', ?, ?, "
                    "?, ?, 4.5, ?, 'N', '', 'PAO FRANCES')",
                    {QDate(2024, 3, 15), IdPao, item, 3 - item, 4.5 * (3 - item)}, Balcao);
        return;
    }
    executa("update ECF_CONFIGURACAO set RAMO_EMPRESA = 2");
    int item = 0;
    for (const TContaTeste& c : ContasDaJanela()) {
        Currency total;
        for (const auto& [produto, qtde] : c.Itens) {
            const Currency valor = Currency::FromString(QString::fromLatin1(PrecoNaConta(produto)));
            total += valor * qtde;
            executa("insert into COMANDA_DETALHE (ID, ID_COMANDA, TIPO_COMANDA, ID_EMPRESA, ITEM, ID_PRODUTO, GTIN, "
                    "PRODUTO, QTDE, VALOR, TOTAL, UNIDADE, ECF_ICMS_ST, CANCELADO) select ?, ?, ?, 1, ?, ID, GTIN, "
                    "DESCRICAO_PDV, ?, ?, ?, 'UN', '18', 'N' from PRODUTO where ID = ?",
                    {++item, c.Id, c.Tipo, item, qtde, DoisDecimais(valor), DoisDecimais(valor * qtde), produto});
        }
        const QString dia = QString::fromLatin1(c.Dia);
        executa("insert into COMANDA_CABECALHO (ID, TIPO_COMANDA, ID_EMPRESA, STATUS, DATA_ABERT, ABERTURA, TOTAL, "
                "CONFERIDO, COO, CUPOM) values (?, ?, 1, 'ABERTA', ?, ?, ?, 'N', 0, 'S')",
                {c.Id, c.Tipo, QDate::fromString(dia, Qt::ISODate), QDateTime::fromString(dia + "T20:00:00", Qt::ISODate),
                 DoisDecimais(total)});
        executa("insert into COMANDA_TIPO_PAGAMENTO (ID_COMANDA, ID_EMPRESA, TIPO_COMANDA, TIPO, VALOR) values "
                "(?, 1, ?, 'DINHEIRO', ?)",
                {c.Id, c.Tipo, DoisDecimais(total)});
    }
    for (const auto& [produto, qtde] : ItensDaMesaDoMapa()) {
        const QString valor = QString::fromLatin1(PrecoNaConta(produto));
        QSqlQuery p(Local);
        ASSERT_TRUE(p.exec(QString("select GTIN, DESCRICAO_PDV from PRODUTO where ID = %1").arg(produto)) && p.next());
        executa("insert into TBCOMANDA_DETALHE (MESA, DATA, CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, QTDE, "
                "VALOR, TOTAL, ACRESCIMO, STATUS, SEL, CANCELADO, ID_VENDEDOR, HORA) values (?, ?, ?, ?, ?, 'UN', '03', ?, "
                "?, ?, 0, 'A', 'N', 'N', 1, '19:00:00')",
                {MesaDoMapa, QDate(2024, 3, 15), p.value(0), p.value(0), p.value(1), qtde, valor,
                 DoisDecimais(Currency::FromString(valor) * qtde)},
                Balcao);
    }
}

// The sale holding the bread without GTIN: one sale finished, its live items the
// products as sold (the bread by its Id, its rate and unit), each once; its totals,
// payment and change agree with each other and with what the printer was paid; its
// DAV closed in the back office with its coupon, so it is never sold again.
void ConfereItemSemGtin(const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao)
{
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA not in ('F', 'C')"),
              QStringList{"0"});
    const QStringList vendas = LinhasDaQueda(Db, "select ID, COO, VALOR_VENDA, VALOR_FINAL, VALOR_RECEBIDO, TROCO from "
                                          "ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'");
    ASSERT_EQ(vendas.size(), 1) << LinhasDaQueda(Db, "select ID, STATUS_VENDA, COO from ECF_VENDA_CABECALHO").join(' ').toStdString();
    const QString id = vendas[0].section('|', 0, 0), coo = vendas[0].section('|', 1, 1);
    EXPECT_EQ(vendas[0].section('|', 2), "23.40|23.40|50.00|26.60");
    EXPECT_EQ(LinhasDaQueda(Db,
                     "select d.ID_ECF_PRODUTO, d.GTIN, p.DESCRICAO_PDV, d.QUANTIDADE, d.VALOR_UNITARIO, d.TOTAL_ITEM, "
                     "d.ECF_ICMS_ST, d.TOTALIZADOR_PARCIAL, u.NOME from ECF_VENDA_DETALHE d join PRODUTO p on p.ID = "
                     "d.ID_ECF_PRODUTO join UNIDADE_PRODUTO u on u.ID = p.ID_UNIDADE_PRODUTO where "
                     "d.ID_ECF_VENDA_CABECALHO = ? and d.CANCELADO = 'N' order by d.ITEM",
                     {id}),
              (QStringList{"5|5|PAO FRANCES KG|2.00|4.50|9.00|1800|07T1800|KG",
                           "5|5|PAO FRANCES KG|1.00|4.50|4.50|1800|07T1800|KG",
                           "1|7891000100103|ARROZ TIPO 1 5KG|1.00|9.90|9.90|1800|07T1800|UN"}));
    EXPECT_EQ(LinhasDaQueda(Db, "select ID_ECF_TIPO_PAGAMENTO, VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO where "
                         "ID_ECF_VENDA_CABECALHO = ?",
                     {id}),
              QStringList{"1|50.00|N"});
    const QMap<int, Currency> impressora = PagoNaImpressoraPorCupom(Pasta);
    EXPECT_EQ(DoisDecimais(impressora.value(coo.toInt())), "50.00") << coo.toStdString();
    EXPECT_EQ(LinhasDaQueda(Balcao, "select SITUACAO, COO from DAV_CABECALHO where ID = 77"), QStringList{"E|" + coo});
}

// The sale items of (product, quantity) pairs at their prices, as "product|qtde|price|total";
// Total gets their sum.
QStringList ItensEsperados(const QList<std::pair<int, int>>& Itens, Currency& Total)
{
    QStringList r;
    for (const auto& [produto, qtde] : Itens) {
        const Currency valor = Currency::FromString(QString::fromLatin1(PrecoNaConta(produto)));
        Total += valor * qtde;
        r << QString("%1|%2.00|%3|%4").arg(produto).arg(qtde).arg(DoisDecimais(valor), DoisDecimais(valor * qtde));
    }
    return r;
}

// The finished sale Id of the coupon Coo holds exactly Itens ("product|qtde|price|total")
// and is paid with Total, in the database and on the printer.
void ConfereVendaDaConta(QSqlDatabase Db, const QMap<int, Currency>& Impressora, const QString& Id, int Coo,
                         const QStringList& Itens, const Currency& Total)
{
    EXPECT_EQ(LinhasDaQueda(Db, "select ID_ECF_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM from ECF_VENDA_DETALHE "
                                "where ID_ECF_VENDA_CABECALHO = ? and CANCELADO = 'N' order by ITEM",
                            {Id}),
              Itens);
    EXPECT_EQ(LinhasDaQueda(Db, "select VALOR from ECF_TOTAL_TIPO_PGTO where ID_ECF_VENDA_CABECALHO = ?", {Id}),
              QStringList{DoisDecimais(Total)});
    EXPECT_EQ(DoisDecimais(Impressora.value(Coo)), DoisDecimais(Total));
}

// The restaurant's day end: each account of the day or an earlier one closed once, with
// one coupon of exactly its items paid with its total; the account opened after the day
// keeps its items; the table of the map taken by a pre-sale of the day end and closed in the back
// office with it and its one coupon.
void ConfereContas(const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao)
{
    const QMap<int, Currency> impressora = PagoNaImpressoraPorCupom(Pasta);
    int fechadas = 0;
    Currency vendido;
    QStringList vendasDasContas;
    for (const TContaTeste& c : ContasDaJanela()) {
        SCOPED_TRACE(QString("%1 %2").arg(c.Tipo).arg(c.Id).toStdString());
        Currency total;
        const QStringList itens = ItensEsperados(c.Itens, total);
        const QVariantList chave{c.Tipo, c.Id};
        const QStringList conta = LinhasDaQueda(Db, "select STATUS, coalesce(COO_CUPOM, 0) from COMANDA_CABECALHO where "
                                             "TIPO_COMANDA = ? and ID = ?",
                                         chave);
        ASSERT_EQ(conta.size(), 1);
        if (QString::fromLatin1(c.Dia) > "2024-03-15") {
            EXPECT_EQ(conta[0], "ABERTA|0");
            EXPECT_EQ(LinhasDaQueda(Db, "select ID_PRODUTO, QTDE, VALOR, TOTAL from COMANDA_DETALHE where TIPO_COMANDA = ? "
                                 "and ID_COMANDA = ? order by ITEM",
                             chave),
                      itens);
            EXPECT_EQ(LinhasDaQueda(Db, "select VALOR from COMANDA_TIPO_PAGAMENTO where TIPO_COMANDA = ? and ID_COMANDA = ?",
                             chave),
                      QStringList{DoisDecimais(total)});
            continue;
        }
        ++fechadas;
        vendido += total;
        ASSERT_TRUE(conta[0].startsWith("FECHADA|")) << conta[0].toStdString();
        const int coo = conta[0].section('|', 1).toInt();
        EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from COMANDA_DETALHE where TIPO_COMANDA = ? and ID_COMANDA = ?", chave),
                  QStringList{"0"});
        const QStringList venda = LinhasDaQueda(Db, "select ID, VALOR_VENDA from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' "
                                             "and COO = ?",
                                         {coo});
        ASSERT_EQ(venda.size(), 1) << coo;
        const QString id = venda[0].section('|', 0, 0);
        vendasDasContas << id;
        EXPECT_EQ(venda[0].section('|', 1), DoisDecimais(total));
        ConfereVendaDaConta(Db, impressora, id, coo, itens, total);
    }
    // The table of the map: one more finished sale, of exactly its items, paid with its
    // total on the printer and in the database; its lines closed.
    {
        SCOPED_TRACE("mesa do mapa");
        Currency total;
        const QStringList itens = ItensEsperados(ItensDaMesaDoMapa(), total);
        QStringList outras;
        for (const QString& v : LinhasDaQueda(Db, "select ID, COO, VALOR_VENDA from ECF_VENDA_CABECALHO where "
                                                  "STATUS_VENDA = 'F' order by ID"))
            if (!vendasDasContas.contains(v.section('|', 0, 0)))
                outras << v;
        ASSERT_EQ(outras.size(), 1) << outras.join(' ').toStdString();
        const QString id = outras[0].section('|', 0, 0);
        EXPECT_EQ(outras[0].section('|', 2), DoisDecimais(total));
        const int coo = outras[0].section('|', 1, 1).toInt();
        ConfereVendaDaConta(Db, impressora, id, coo, itens, total);
        EXPECT_EQ(LinhasDaQueda(Balcao, "select STATUS, count(*) from TBCOMANDA_DETALHE group by STATUS"),
                  QStringList{QString("F|%1").arg(ItensDaMesaDoMapa().size())});
        // The day end took the table into a pre-sale of its own before its coupon: that
        // one closed with the coupon, holding every line; one given up by a kill before
        // its coupon printed is cancelled and holds none; none is left pending.
        int vendidas = 0;
        for (const QString& r : LinhasDaQueda(Balcao, "select ID, SITUACAO, coalesce(COO, 0), (select count(*) from "
                                                      "TBCOMANDA_DETALHE L where L.ID_PRE_VENDA = P.ID) from "
                                                      "PRE_VENDA_CABECALHO P where P.MESA = ? order by P.ID",
                                              {QString::number(MesaDoMapa)})) {
            SCOPED_TRACE(r.toStdString());
            const QStringList c = r.split(u'|');
            if (c[1] == "E") {
                ++vendidas;
                EXPECT_EQ(c[2].toInt(), coo);
                EXPECT_EQ(c[3].toInt(), ItensDaMesaDoMapa().size());
            } else {
                EXPECT_EQ(c.mid(1), (QStringList{"C", "0", "0"}));
            }
        }
        EXPECT_EQ(vendidas, 1);
        ++fechadas;
        vendido += total;
    }
    // No other sale finished: each account and table printed and charged once.
    EXPECT_EQ(LinhasDaQueda(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"),
              QStringList{QString::number(fechadas)});
    // What the printer sold net on the day's rate is the accounts' total, once (a
    // coupon cancelled at a restart counts as cancelled).
    EXPECT_EQ(LinhasDaQueda(Db, "select VALOR_ACUMULADO from R03 where TOTALIZADOR_PARCIAL = '07T1800'"),
              QStringList{DoisDecimais(vendido)});
}

// ---------------------------------------------------------------------------
// The child runs: one process playing the window in Pasta, killed at its point.

TRodadaDaQueda RodaJanela(const QString& Pasta, TCenario Cenario, int Alvo, bool Retomada)
{
    return RodaFilhoDaQueda(Pasta, PontosDoFilho(Pasta), "QuedaContasFilho.*",
                            {{"PDV_QUEDA_CONTAS_FILHO", Pasta},
                             {"PDV_QUEDA_CENARIO", QString::number(Cenario)},
                             {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                             {"PDV_QUEDA_RETOMADA", Retomada ? "1" : "0"}});
}

class QuedaContas : public TesteJanelaDaQueda {
protected:
    // The till of the window's start: the shop's day with its movement opened, the
    // window's data, then the databases, the printer's state and the program folder's
    // files copied aside.
    void Guarda(TCenario Cenario)
    {
        GuardaJanela(
            "queda-contas", [&] { PreparaJanela(Cenario, Conexao, ConexaoBalcao); },
            {Estado(), ArquivoPagamentosImpressora(PastaPrograma())});
    }
    // Kills a run at Ponto, starts the till again to finish it, and checks. A point past
    // the end of the run (Total about the window's count) is a whole run.
    void Ponto(TCenario Cenario, int Ponto, unsigned Semente, int Total = 0)
    {
        PontoDaJanela(
            "queda-contas", Ponto, Semente, Total,
            [Cenario](const QString& Pasta, int Alvo, bool Retomada) { return RodaJanela(Pasta, Cenario, Alvo, Retomada); },
            [Cenario](const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao) {
                if (Cenario == cnItemSemGtin)
                    ConfereItemSemGtin(Pasta + "/programa/", Db, Balcao);
                else
                    ConfereContas(Pasta + "/programa/", Db, Balcao);
            });
    }
    // Points drawn from the seed over the points of a whole run of the window; each case
    // of the suite draws its own.
    void Sorteia(TCenario Cenario)
    {
        JogaPontosDaQueda(
            kSementeContas, unsigned(100 * Cenario),
            Cenario == cnItemSemGtin ? kPontosItemSemGtin : kPontosContas, [&] { Guarda(Cenario); },
            [&](int P, unsigned Semente, int Total) { Ponto(Cenario, P, Semente, Total); });
    }
};

TEST_P(QuedaContas, ItemSemGtin) { Sorteia(cnItemSemGtin); }

TEST_P(QuedaContas, FechamentoDasContas) { Sorteia(cnContas); }

// Cases side by side for the long runs (scripts/crash.sh); one point each by default.
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaContas,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosContas, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: plays the window (or starts the till again and finishes it) on the
// parent's folder; skipped outside the harness.
TEST(QuedaContasFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_CONTAS_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda das contas";
    const auto cenario = TCenario(qEnvironmentVariableIntValue("PDV_QUEDA_CENARIO"));
    const bool retomada = qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA") != 0;
    JogaNoFilhoDaQueda(pasta, PontosDoFilho(pasta), QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)), [&](TDia& Dia) {
        Dia.Liga();
        JogaPassosDaQueda(Dia, PassosDaJanela(cenario), retomada);
    });
}

}  // namespace
