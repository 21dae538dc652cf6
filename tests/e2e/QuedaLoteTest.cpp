// The crash harness on what the Redução Z issues without an operator: the pending
// fuelings of a fuel station (with the loss the totaliser check finds; also at a station
// of several tills, where the fuelings and the loss are held in the back office before
// their coupons print), the pending
// pre-sales of earlier days issued and cancelled, and a fueling sold from the
// pending-fuelings screen (and that coupon cancelled as the last one, or its item
// cancelled and the fueling sold again on the same coupon). A child process
// plays the window on copies of a till whose movement is open and is killed (SIGKILL) at
// a point drawn from a seed: a database commit (the till's or the back office's) or a
// printer state write. A second child starts the till again on the same files and
// finishes; the parent then checks the databases and the printer's journals: each
// fueling and pre-sale sold once, the printer's paid and cancelled coupons those of the
// database. (The copies into the back office have their own harness,
// QuedaIntegracaoTest.cpp.)
//
// The fuelings come from the pump automation's stand-in (isql-fb, a second process), as
// the automation writes them into the till's database.
//
// PDV_QUEDA_SEMENTE (default below), PDV_QUEDA_PONTOS points per case (default 1; three
// cases per window), PDV_QUEDA_PONTO replays one point.
#include "Ambiente.h"
#include "BancoTeste.h"
#include "DialogosTeste.h"
#include "FilhoDaQueda.h"
#include "TesteDia.h"

#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "IniFile.h"
#include "UAbastecimento.h"
#include "UECF.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {

constexpr unsigned kSementeLote = 20240318;
constexpr int kCasosLote = 3;

enum TCenario {
    cnCombustivel,
    cnPreVendas,
    cnAbastecimentoNaVenda,
    cnAbastecimentoCancelado,
    cnItemDoAbastecimento,
    cnCombustivelNoPosto
};

// The Z's fuel batch with its loss, at a station of one till or of several.
bool LoteDeCombustivel(TCenario Cenario) { return Cenario == cnCombustivel || Cenario == cnCombustivelNoPosto; }

// The points of a whole run of each window, about (virtual printer, emulator).
int PontosDaJanela(TCenario Cenario, bool Emulador)
{
    switch (Cenario) {
    case cnCombustivel: return Emulador ? 194 : 64;
    case cnPreVendas: return Emulador ? 174 : 57;
    case cnAbastecimentoNaVenda: return Emulador ? 157 : 47;
    case cnAbastecimentoCancelado: return Emulador ? 33 : 19;
    case cnItemDoAbastecimento: return Emulador ? 41 : 25;
    case cnCombustivelNoPosto: return Emulador ? 194 : 64;
    }
    return 0;
}

QString DoisDecimais(const Currency& C) { return QString::number(C.ToDouble(), 'f', 2); }

QString PontosDoFilho(const QString& Pasta) { return Pasta + "/pontos.txt"; }

QString UmValor(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {})
{
    return LinhasDaQueda(Db, Sql, Valores).value(0);
}

// ---------------------------------------------------------------------------
// The fuel station: product 50 in tank 1 (10000 litres), nozzle 7 of pump 1 at 5,00;
// the automation's fuelings of 10, 20 and 4 litres, the nozzle's totaliser 2 litres past
// the last one (a loss the day end's check sells).

const int IdCombustivel = 50;
struct TAbastecimentoTeste {
    const char* Volume;
    const char* Inicial;
    const char* Final;
};
const QList<TAbastecimentoTeste>& Abastecimentos(TCenario Cenario)
{
    static const QList<TAbastecimentoTeste> z = {{"10", "100", "110"}, {"20", "110", "130"}, {"4", "130", "134"}};
    static const QList<TAbastecimentoTeste> venda = {{"10", "100", "110"}, {"20", "110", "130"}};
    return LoteDeCombustivel(Cenario) ? z : venda;
}
const char* const EncerranteDoBico(TCenario Cenario) { return LoteDeCombustivel(Cenario) ? "136" : "130"; }
const Currency PrecoCombustivel = Currency::FromString("5");

// The pending pre-sales of yesterday in the back office: number, items (product, quantity).
struct TPreVendaTeste {
    int Id;
    QList<std::pair<int, int>> Itens;
};
const QList<TPreVendaTeste>& PreVendas()
{
    static const QList<TPreVendaTeste> p = {{101, {{1, 1}, {2, 2}}}, {102, {{4, 1}}}, {103, {{2, 3}}}};
    return p;
}
struct TProdutoLoja {
    int Id;
    const char* Gtin;
    const char* Nome;
    const char* Preco;
};
const TProdutoLoja& Produto(int Id)
{
    static const QList<TProdutoLoja> p = {{1, "7891000100103", "ARROZ TIPO 1 5KG", "9.90"},
                                          {2, "1001", "SABONETE 90G", "2.35"},
                                          {3, "123456", "QUEIJO PRATO", "30"},
                                          {4, "7891000100202", "CAFE TORRADO 500G", "15"}};
    return p.at(Id - 1);
}
Currency TotalPreVenda(const TPreVendaTeste& P)
{
    Currency total;
    for (const auto& [produto, qtde] : P.Itens)
        total += Currency::FromString(QString::fromLatin1(Produto(produto).Preco)) * qtde;
    return total;
}

void PreparaJanela(TCenario Cenario, QSqlDatabase Local, QSqlDatabase Balcao)
{
    const auto executa = [](QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {}) {
        QSqlQuery q(Db);
        ASSERT_TRUE(q.prepare(Sql)) << Sql.toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    if (Cenario != cnPreVendas) {
        executa(Local, "update ECF_CONFIGURACAO set RAMO_EMPRESA = 3");
        const QString colunas = QStringLiteral(
            "ID_UNIDADE_PRODUTO, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM, TIPO_ITEM_SPED, "
            "TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CFOPV, CSOSN, TOTALIZADOR_PARCIAL, "
            "ECF_ICMS_ST, CODIGO_BALANCA, PAF_P_ST, IMPOSTO, IMPOSTO_ESTADUAL, CNPJ, PROMO, PROMOCAO, ACIMA, PRAZO");
        executa(Local,
                "insert into PRODUTO (ID, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, "
                "HASH_INCREMENTO, " + colunas + ") select ?, '50', '50', 'GASOLINA COMUM', 'GASOLINA COMUM', "
                "'GASOLINA COMUM', 5, 1000, 0, " + colunas + " from PRODUTO where ID = 1",
                {IdCombustivel});
        executa(Local, "insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', ?, 10000)",
                {IdCombustivel});
        executa(Local, "insert into BOMBA (ID, NUMERO_BOMBA) values (1, 3)");
        executa(Local,
                "insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, NUMERO_LOGICO, PRECO_BICO, ENCERRANTE_INICIAL, "
                "ENCERRANTE_FINAL, VOLUME_VENDAS) values (7, 1, 1, 12, '0A', 5, 100, ?, 0)",
                {QString::fromLatin1(EncerranteDoBico(Cenario))});
        // The automation's fuelings, written by its stand-in in a process of its own.
        QString script;
        int n = 0;
        for (const TAbastecimentoTeste& a : Abastecimentos(Cenario)) {
            ++n;
            const Currency volume = Currency::FromString(QString::fromLatin1(a.Volume));
            script += QStringLiteral("insert into ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, "
                                     "VOLUME, VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, "
                                     "ID_AUTOMACAO, ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, HASH_INCREMENTO, N_BICO, "
                                     "N_TANQUE, N_BOMBA) values (7, '2024-03-15', '07:%1:00', %2, 5, %3, %4, %5, %6, %6, "
                                     "'AUTO%6', 0, 0, 12, 1, 3);\n")
                          .arg(10 + n)
                          .arg(QString::fromLatin1(a.Volume), DoisDecimais(volume * 5), QString::fromLatin1(a.Inicial),
                               QString::fromLatin1(a.Final))
                          .arg(900 + n);
        }
        const QString saida = BancoTeste::Isql(TFDataModule::NomeConexao, (script + "commit;\n").toUtf8());
        EXPECT_FALSE(saida.contains("Statement failed")) << saida.toStdString();
        return;
    }
    if (Cenario == cnPreVendas) {
        for (const TPreVendaTeste& p : PreVendas()) {
            executa(Balcao,
                    "insert into PRE_VENDA_CABECALHO (ID, DATA_PV, HORA_PV, SITUACAO, VALOR, SUBTOTAL) values (?, ?, "
                    "'18:00:00', 'P', ?, ?)",
                    {p.Id, QDate(2024, 3, 14), DoisDecimais(TotalPreVenda(p)), DoisDecimais(TotalPreVenda(p))});
            int item = 0;
            for (const auto& [produto, qtde] : p.Itens) {
                const TProdutoLoja& pr = Produto(produto);
                const Currency preco = Currency::FromString(QString::fromLatin1(pr.Preco));
                executa(Balcao,
                        "insert into PRE_VENDA_DETALHE (ID_PRE_VENDA_CABECALHO, ID_PRODUTO, ITEM, QUANTIDADE, "
                        "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST) "
                        "values (?, ?, ?, ?, ?, ?, 'N', ?, ?, 'UN', '18')",
                        {p.Id, produto, ++item, qtde, DoisDecimais(preco), DoisDecimais(preco * qtde),
                         QString::fromLatin1(pr.Gtin), QString::fromLatin1(pr.Nome)});
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The steps of each window, each skipped when the restarted till shows it done.

bool ZFeita(TDia& D)
{
    return FDataModule->ZIVoECF->Estado() == estBloqueada && D.Inteiro("select count(*) from R02") > 0;
}

// A live item of the fuel in a sale still open or finished.
bool CombustivelNaVenda(TDia& D)
{
    return D.Inteiro(QStringLiteral("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                                    "d.ID_ECF_VENDA_CABECALHO where d.ID_ECF_PRODUTO = %1 and d.CANCELADO = 'N' and "
                                    "c.STATUS_VENDA in ('A', 'F')")
                         .arg(IdCombustivel)) > 0;
}

// The pending-fuelings screen opened from the sale screen: the first pending fueling
// marked (unless it is) and sold on the open coupon (F3).
void VendeAbastecimentoNaTela(TDia&)
{
    TDialogosRoteiro dialogos;
    dialogos.Form(
        [](QDialog& F) {
            auto& tela = static_cast<TAbastecimentos&>(F);
            tela.Reabre();
            const QAbstractItemModel* m = tela.JvDBGrid1->model();
            if (m->rowCount() == 0)
                return int(QDialog::Rejected);
            tela.JvDBGrid1->setCurrentIndex(m->index(0, 0));
            QSqlQuery q(ConsultaBanco::Local());
            q.prepare("select SELECAO_ABASTECIMENTO from ABASTECIMENTO where ID = ?");
            q.addBindValue(tela.AbastecimentoAtual());
            if (q.exec() && q.next() && q.value(0).toString() != QLatin1String("Selecionado"))
                tela.AlternaSelecao();
            tela.EmiteCupomAbastecimento();
            return tela.result();
        },
        "TAbastecimentos");
    FCaixa->FUNCAOESPECIAL();
}

QList<TPasso> PassosDaJanela(TCenario Cenario)
{
    const QList<TPasso>& dia = Roteiro();
    switch (Cenario) {
    case cnCombustivel:
    case cnCombustivelNoPosto:
    case cnPreVendas: return {{"redução Z", dia.last().Acao, ZFeita}};
    case cnAbastecimentoNaVenda:
        return {{"abastecimento vendido pela tela de abastecimentos", VendeAbastecimentoNaTela, CombustivelNaVenda},
                // The day's first payment: 50,00 in cash, the fueling's value.
                {"50,00 em dinheiro", dia[5].Acao,
                 [](TDia& D) { return D.Inteiro("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'") > 0; }},
                {"redução Z", dia.last().Acao, ZFeita}};
    case cnAbastecimentoCancelado: {
        // Paid: the sale finished, or cancelled after it.
        const auto paga = [](TDia& D) { return D.Inteiro("select count(*) from ECF_TOTAL_TIPO_PGTO") > 0; };
        return {{"abastecimento vendido pela tela de abastecimentos", VendeAbastecimentoNaTela,
                 [paga](TDia& D) { return CombustivelNaVenda(D) || paga(D); }},
                {"50,00 em dinheiro", dia[5].Acao, paga},
                // F9 on the finished sale: "cancelar cupom anterior".
                {"cupom do abastecimento cancelado como último cupom", dia[13].Acao,
                 [](TDia& D) {
                     return D.Inteiro("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'C' and "
                                      "CUPOM_CANCELADO = 'S' and exists (select 1 from ECF_TOTAL_TIPO_PGTO p where "
                                      "p.ID_ECF_VENDA_CABECALHO = ECF_VENDA_CABECALHO.ID)") > 0;
                 }}};
    }
    case cnItemDoAbastecimento: {
        // A fuel item in a sale still open or finished: live, or (Cancelado) cancelled.
        const auto item = [](bool Cancelado) {
            return [Cancelado](TDia& D) {
                return D.Inteiro(QStringLiteral("select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on "
                                                "c.ID = d.ID_ECF_VENDA_CABECALHO where d.ID_ECF_PRODUTO = %1 and "
                                                "d.CANCELADO = '%2' and c.STATUS_VENDA in ('A', 'F')")
                                     .arg(IdCombustivel)
                                     .arg(Cancelado ? QStringLiteral("S") : QStringLiteral("N"))) > 0;
            };
        };
        const auto cancelado = item(true);
        return {{"abastecimento vendido pela tela de abastecimentos", VendeAbastecimentoNaTela,
                 [=](TDia& D) { return item(false)(D) || cancelado(D); }},
                // F8 on the fuel's item, by the number the screen shows.
                {"o item do abastecimento cancelado",
                 [](TDia& D) { CancelaItemNaTela(D, QString::number(IdCombustivel)); },
                 cancelado},
                // The fueling pending again: the screen sells it again on the same coupon.
                {"o abastecimento vendido outra vez", VendeAbastecimentoNaTela, item(false)},
                {"50,00 em dinheiro", Roteiro()[5].Acao,
                 [](TDia& D) { return D.Inteiro("select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'") > 0; }}};
    }
    }
    return {};
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The checks, from outside the program.

// What the printer holds against the database: every coupon the printer was paid for is
// a stored sale of that COO, finished or cancelled (a coupon cancelled while it was being
// paid, at a restart, took no payment into the day), and the printer cancelled as many
// coupons as the database holds cancelled.
void ConfereCupons(const QString& Pasta, QSqlDatabase Db)
{
    const QMap<int, Currency> pago = PagoNaImpressoraPorCupom(Pasta);
    for (auto i = pago.cbegin(); i != pago.cend(); ++i) {
        if (i.value() <= Currency())
            continue;
        SCOPED_TRACE(QString("COO %1").arg(i.key()).toStdString());
        EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where COO = ? and (STATUS_VENDA = 'F' or "
                              "CUPOM_CANCELADO = 'S')",
                          {i.key()}),
                  "1")
            << "cupom pago na impressora sem a sua venda";
    }
    // A coupon the printer opened before its sale reached the database is cancelled by
    // the restart ("cupom aberto inconsistente") with nothing sold on it: no sale holds it.
    int cancelados = 0;
    for (const auto& [coo, aberto] : CuponsCanceladosNaImpressoraPorCOO(Pasta))
        if (!aberto || UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where COO = ?", {coo}) != "0")
            ++cancelados;
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where CUPOM_CANCELADO = 'S'"),
              QString::number(cancelados))
        << "cupons cancelados: banco e impressora\n"
        << LinhasDaQueda(Db, "select ID, COO, STATUS_VENDA, CUPOM_CANCELADO from ECF_VENDA_CABECALHO order by ID")
               .join('\n')
               .toStdString();
    // No sale left open, the Z done once.
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA not in ('F', 'C')"), "0");
}

// A sold coupon: one finished sale of that COO holding Produto x Quantidade, paid Valor
// in the database (not reversed) and on the printer.
void ConfereVendido(const QString& Pasta, QSqlDatabase Db, int Coo, int IdProduto, const QString& Quantidade,
                    const Currency& Valor)
{
    SCOPED_TRACE(QString("COO %1").arg(Coo).toStdString());
    const QStringList vendas = LinhasDaQueda(Db, "select ID from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F' and COO = ?", {Coo});
    ASSERT_EQ(vendas.size(), 1);
    EXPECT_EQ(LinhasDaQueda(Db, "select ID_ECF_PRODUTO, QUANTIDADE from ECF_VENDA_DETALHE where ID_ECF_VENDA_CABECALHO = ? "
                           "and CANCELADO = 'N'",
                       {vendas[0]}),
              QStringList{QString::number(IdProduto) + u'|' + Quantidade});
    EXPECT_EQ(UmValor(Db, "select sum(VALOR) from ECF_TOTAL_TIPO_PGTO where ID_ECF_VENDA_CABECALHO = ? and ESTORNO = 'N'",
                      {vendas[0]}),
              DoisDecimais(Valor));
    EXPECT_EQ(DoisDecimais(PagoNaImpressoraPorCupom(Pasta).value(Coo)), DoisDecimais(Valor));
}

// The fuel station's window: each fueling (and the loss) sold once, on a coupon of its
// own (the first one of the screen's sale on the sale paid in cash), the tank's stock and
// its day rows lowered once by each.
void ConfereCombustivel(TCenario Cenario, const QString& Pasta, QSqlDatabase Db)
{
    const QStringList abastecimentos =
        LinhasDaQueda(Db, "select ID, VOLUME, VALOR_TOTAL, STATUS, coalesce(COO, 0), STRING_ABASTECIMENTO from ABASTECIMENTO "
                     "order by ID");
    const bool perda = LoteDeCombustivel(Cenario);
    ASSERT_EQ(abastecimentos.size(), Abastecimentos(Cenario).size() + (perda ? 1 : 0)) << abastecimentos.join('\n').toStdString();
    Currency litros;
    for (int i = 0; i < abastecimentos.size(); ++i) {
        const QStringList a = abastecimentos[i].split(u'|');
        SCOPED_TRACE(abastecimentos[i].toStdString());
        if (i < Abastecimentos(Cenario).size())
            EXPECT_EQ(Currency::FromString(a[1]), Currency::FromString(QString::fromLatin1(Abastecimentos(Cenario)[i].Volume)));
        else
            EXPECT_EQ(a.mid(1, 1) << a[5], (QStringList{"2.00", "Perda"}));
        EXPECT_EQ(a[3], "1") << "abastecimento não vendido";
        litros += Currency::FromString(a[1]);
        ConfereVendido(Pasta, Db, a[4].toInt(), IdCombustivel, a[1], Currency::FromString(a[2]));
    }
    // The loss's row holds the meters it was charged between.
    if (perda)
        EXPECT_EQ(LinhasDaQueda(Db, "select ENCERRANTE_INICIAL, ENCERRANTE_FINAL from ABASTECIMENTO where "
                                    "STRING_ABASTECIMENTO = 'Perda'"),
                  QStringList{"134.00|136.00"});
    // No other coupon sold: one finished sale per fueling.
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"),
              QString::number(abastecimentos.size()));
    EXPECT_EQ(UmValor(Db, "select ESTOQUE from TANQUE where ID = 1"), DoisDecimais(Currency::FromString("10000") - litros));
    EXPECT_EQ(UmValor(Db, "select sum(VOLUME_SAIDA) from MOVIMENTO_TANQUE"), DoisDecimais(litros));
    ConfereCupons(Pasta, Db);
    EXPECT_EQ(UmValor(Db, "select count(*) from R02"), "1");
}

// At a station of several tills the back office holds each fueling by this till (its
// coupon printed) and the loss's stretch of meter past the last fueling (134 to 136)
// once, by this till; no claim of the loss is left noted.
void ConfereCombustivelNoPosto(const QString& Pasta, QSqlDatabase Balcao)
{
    EXPECT_EQ(UmValor(Balcao, "select count(*) from RESERVA_ABASTECIMENTO"),
              QString::number(Abastecimentos(cnCombustivelNoPosto).size()));
    EXPECT_EQ(LinhasDaQueda(Balcao, "select ID_BICO, ENCERRANTE_INICIAL, ENCERRANTE_FINAL from RESERVA_PERDA"),
              QStringList{"7|134.00|136.00"});
    EXPECT_FALSE(QFile::exists(Pasta + "PerdaReservada.txt"));
    // Each claim carries the coupon that sold it, for the other tills' C2 files.
    EXPECT_EQ(UmValor(Balcao, "select count(*) from RESERVA_ABASTECIMENTO where COO is null"), "0");
    EXPECT_EQ(UmValor(Balcao, "select count(*) from RESERVA_PERDA where COO is null"), "0");
}

// The fuel coupon sold from the screen and cancelled as the last coupon: its fueling (and
// the other, never sold) pending again, once; the tank, its day row and the nozzle's
// figures as before the sale; the paid coupon cancelled with its payment reversed.
void ConfereAbastecimentoCancelado(const QString& Pasta, QSqlDatabase Db)
{
    EXPECT_EQ(LinhasDaQueda(Db, "select VOLUME, STATUS, SELECAO_ABASTECIMENTO, coalesce(COO, 0) from ABASTECIMENTO "
                                "order by ID"),
              (QStringList{"10.00|0|Aguardando|0", "20.00|0|Aguardando|0"}));
    EXPECT_EQ(UmValor(Db, "select ESTOQUE from TANQUE where ID = 1"), "10000.00");
    EXPECT_EQ(UmValor(Db, "select count(*) from MOVIMENTO_TANQUE where VOLUME_SAIDA <> 0 or ESTOQUE_FINAL <> 10000"), "0")
        << LinhasDaQueda(Db, "select DATA_MOVIMENTO, ESTOQUE_INICIAL, VOLUME_SAIDA, ESTOQUE_FINAL from MOVIMENTO_TANQUE")
               .join('\n')
               .toStdString();
    EXPECT_EQ(UmValor(Db, "select count(*) from MOVIMENTO_BICO where VOLUME_VENDAS <> 0"), "0");
    EXPECT_EQ(UmValor(Db, "select VOLUME_VENDAS from BICO where ID = 7"), "0.00");
    // One paid coupon of the fuel, cancelled, its payment reversed; nothing else sold.
    const QStringList pagas = LinhasDaQueda(
        Db, "select c.STATUS_VENDA, c.CUPOM_CANCELADO, p.VALOR, p.ESTORNO from ECF_VENDA_CABECALHO c join "
            "ECF_TOTAL_TIPO_PGTO p on p.ID_ECF_VENDA_CABECALHO = c.ID order by c.ID");
    EXPECT_EQ(pagas, QStringList{"C|S|50.00|S"});
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA <> 'C'"), "0")
        << LinhasDaQueda(Db, "select ID, COO, STATUS_VENDA, CUPOM_CANCELADO from ECF_VENDA_CABECALHO order by ID")
               .join('\n')
               .toStdString();
    ConfereCupons(Pasta, Db);
}

// The fuel item cancelled on its coupon and the fueling sold again on it: the fueling
// sold once, on the finished coupon, which holds its live item and the cancelled one and
// was paid its value; the tank and the nozzle lowered by it once; the other pending.
void ConfereItemDoAbastecimento(const QString& Pasta, QSqlDatabase Db)
{
    const QString coo = UmValor(Db, "select COO from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'");
    EXPECT_EQ(LinhasDaQueda(Db, "select VOLUME, STATUS, SELECAO_ABASTECIMENTO, coalesce(COO, 0) from ABASTECIMENTO "
                                "order by ID"),
              (QStringList{"10.00|1|Cupom Emitido|" + coo, "20.00|0|Aguardando|0"}));
    ConfereVendido(Pasta, Db, coo.toInt(), IdCombustivel, "10.00", Currency::FromString("50"));
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_DETALHE d join ECF_VENDA_CABECALHO c on c.ID = "
                          "d.ID_ECF_VENDA_CABECALHO where c.STATUS_VENDA = 'F' and d.CANCELADO = 'S'"),
              "1");
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"), "1");
    EXPECT_EQ(UmValor(Db, "select ESTOQUE from TANQUE where ID = 1"), "9990.00");
    EXPECT_EQ(UmValor(Db, "select sum(VOLUME_SAIDA) from MOVIMENTO_TANQUE"), "10.00");
    EXPECT_EQ(UmValor(Db, "select sum(VOLUME_VENDAS) from MOVIMENTO_BICO"), "10.00");
    EXPECT_EQ(UmValor(Db, "select VOLUME_VENDAS from BICO where ID = 7"), "10.00");
    ConfereCupons(Pasta, Db);
}

// The pre-sales of yesterday: each "C" in the back office, every sale of it cancelled,
// exactly one of them paid (its coupon issued whole) with the pre-sale's value, reversed.
void ConferePreVendas(const QString& Pasta, QSqlDatabase Db, QSqlDatabase Balcao)
{
    for (const TPreVendaTeste& p : PreVendas()) {
        SCOPED_TRACE(QString("pré-venda %1").arg(p.Id).toStdString());
        EXPECT_EQ(UmValor(Balcao, "select SITUACAO from PRE_VENDA_CABECALHO where ID = ?", {p.Id}), "C");
        const QStringList vendas =
            LinhasDaQueda(Db, "select c.ID, c.COO, c.STATUS_VENDA, c.CUPOM_CANCELADO, (select count(*) from ECF_TOTAL_TIPO_PGTO t "
                         "where t.ID_ECF_VENDA_CABECALHO = c.ID) from ECF_VENDA_CABECALHO c where "
                         "c.ID_ECF_PRE_VENDA_CABECALHO = ? order by c.ID",
                     {p.Id});
        int pagas = 0;
        for (const QString& v : vendas) {
            const QStringList c = v.split(u'|');
            EXPECT_EQ(c.mid(2, 2), (QStringList{"C", "S"})) << v.toStdString();
            if (c[4] == "0")
                continue;
            ++pagas;
            EXPECT_EQ(LinhasDaQueda(Db, "select VALOR, ESTORNO from ECF_TOTAL_TIPO_PGTO where ID_ECF_VENDA_CABECALHO = ?", {c[0]}),
                      QStringList{DoisDecimais(TotalPreVenda(p)) + "|S"});
            EXPECT_EQ(DoisDecimais(PagoNaImpressoraPorCupom(Pasta).value(c[1].toInt())), DoisDecimais(TotalPreVenda(p)))
                << v.toStdString() << "\n"
                << TesteAmbiente::LeArquivo(ArquivoPagamentosImpressora(Pasta)).toStdString();
        }
        EXPECT_EQ(pagas, 1) << vendas.join('\n').toStdString();
    }
    EXPECT_EQ(UmValor(Db, "select count(*) from ECF_VENDA_CABECALHO where STATUS_VENDA = 'F'"), "0");
    ConfereCupons(Pasta, Db);
    EXPECT_EQ(UmValor(Db, "select count(*) from R02"), "1");
}

// ---------------------------------------------------------------------------
// The child runs: one process playing the window in Pasta, killed at its point.

TRodadaDaQueda RodaJanela(const QString& Pasta, TCenario Cenario, bool Emulador, int Alvo, bool Retomada)
{
    return RodaFilhoDaQueda(Pasta, PontosDoFilho(Pasta), "QuedaLoteFilho.*",
                            {{"PDV_QUEDA_LOTE_FILHO", Pasta},
                             {"PDV_QUEDA_CENARIO", QString::number(Cenario)},
                             {"PDV_QUEDA_EMULADOR", Emulador ? "1" : "0"},
                             {"PDV_QUEDA_ALVO", QString::number(Alvo)},
                             {"PDV_QUEDA_RETOMADA", Retomada ? "1" : "0"}});
}

class QuedaLote : public TesteJanelaDaQueda {
protected:
    // The till of the window's start: the shop's day with its movement opened, the
    // window's data, then the databases, the printer's state and journals and PARAM.ini
    // copied aside.
    void Guarda(TCenario Cenario, bool Emulador)
    {
        const QString pasta = PastaPrograma();
        GuardaJanela(
            "queda-lote",
            [&] {
                if (Emulador)
                    TDia::PreparaEmulador(Conexao, pasta);
                PreparaJanela(Cenario, Conexao, ConexaoBalcao);
            },
            // The printer's state under either name (the emulator's is made by Prepara, with
            // its detail memory).
            {pasta + "ZIVoECF001.INI", pasta + "ZIVoECF001.MFD", pasta + "zivoecf001.ini", ArquivoPagamentosImpressora(pasta),
             ArquivoPagamentosEmulador(pasta), ArquivoCancelamentosImpressora(pasta), pasta + "cupom.txt"});
        if (HasFatalFailure())
            return;
        TesteAmbiente::EscreveArquivo(Origem + "C/QuellvarPDV/PARAM.ini",
                                      "[DADOS]\r\nNUMEROECF=1\r\n[CONFIGURA]\r\nLANCACAIXA=1\r\n");
    }
    void TearDown() override
    {
        for (const QString& a : {QStringLiteral("ZIVoECF001.INI"), QStringLiteral("ZIVoECF001.MFD"), QStringLiteral("cupom.txt")})
            TesteAmbiente::Apaga(PastaPrograma() + a);
        for (const QString& a : {ArquivoPagamentosEmulador(PastaPrograma()), ArquivoCancelamentosImpressora(PastaPrograma())})
            TesteAmbiente::Apaga(a);
        TesteJanelaDaQueda::TearDown();
    }
    // Kills a run at Ponto, starts the till again to finish it, and checks. A point past
    // the end of the run (Total about the window's count) is a whole run.
    void Ponto(TCenario Cenario, bool Emulador, int Ponto, unsigned Semente, int Total)
    {
        SCOPED_TRACE(RepeticaoDaQueda(Semente, Ponto));
        const QString pasta = TesteAmbiente::PastaNova("queda-lote").chopped(1);
        CopiaPastaDaQueda(Origem, pasta);
        QString morto;
        if (!MataERetomaNaQueda(Ponto, Total, "PontosDaJanela",
                                [&](int Alvo, bool Retomada) { return RodaJanela(pasta, Cenario, Emulador, Alvo, Retomada); },
                                morto))
            return;
        {
            QSqlDatabase db = BancoDados::AbreFirebird("QuedaLote", pasta + "/local.fdb");
            QSqlDatabase balcao = BancoDados::AbreFirebird("QuedaLoteBalcao", pasta + "/balcao.fdb");
            SCOPED_TRACE(morto.toStdString());
            const QString programa = pasta + "/programa/";
            if (Emulador)
                ConferePapelDoEmulador(programa);
            switch (Cenario) {
            case cnCombustivel:
            case cnAbastecimentoNaVenda: ConfereCombustivel(Cenario, programa, db); break;
            case cnCombustivelNoPosto:
                ConfereCombustivel(Cenario, programa, db);
                ConfereCombustivelNoPosto(programa, balcao);
                break;
            case cnPreVendas: ConferePreVendas(programa, db, balcao); break;
            case cnAbastecimentoCancelado: ConfereAbastecimentoCancelado(programa, db); break;
            case cnItemDoAbastecimento: ConfereItemDoAbastecimento(programa, db); break;
            }
        }
        QSqlDatabase::removeDatabase("QuedaLote");
        QSqlDatabase::removeDatabase("QuedaLoteBalcao");
        if (!HasFailure())
            TesteAmbiente::Apaga(pasta);
    }
    // Points drawn from the seed over the points of a whole run of the window; each case
    // of the suite draws its own. In the test command (no PDV_QUEDA_PONTOS) the first
    // case alone plays its point: the others are for scripts/crash.sh.
    void Sorteia(TCenario Cenario, bool Emulador)
    {
        const QString nome = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!qEnvironmentVariableIsSet("PDV_QUEDA_PONTOS") && !qEnvironmentVariableIsSet("PDV_QUEDA_PONTO") &&
            nome.section('/', -1).toInt() != 0)
            return;
        JogaPontosDaQueda(
            kSementeLote, unsigned(100 * Cenario + (Emulador ? 50 : 0)), PontosDaJanela(Cenario, Emulador),
            [&] { Guarda(Cenario, Emulador); },
            [&](int P, unsigned Semente, int Total) { Ponto(Cenario, Emulador, P, Semente, Total); });
    }
};

TEST_P(QuedaLote, CombustivelNaReducaoZ) { Sorteia(cnCombustivel, false); }
TEST_P(QuedaLote, CombustivelNaReducaoZEmulador) { Sorteia(cnCombustivel, true); }
TEST_P(QuedaLote, PreVendasNaReducaoZ) { Sorteia(cnPreVendas, false); }
TEST_P(QuedaLote, PreVendasNaReducaoZEmulador) { Sorteia(cnPreVendas, true); }
TEST_P(QuedaLote, AbastecimentoNaVenda) { Sorteia(cnAbastecimentoNaVenda, false); }
TEST_P(QuedaLote, AbastecimentoNaVendaEmulador) { Sorteia(cnAbastecimentoNaVenda, true); }
TEST_P(QuedaLote, AbastecimentoCancelado) { Sorteia(cnAbastecimentoCancelado, false); }
TEST_P(QuedaLote, AbastecimentoCanceladoEmulador) { Sorteia(cnAbastecimentoCancelado, true); }
TEST_P(QuedaLote, ItemDoAbastecimentoCancelado) { Sorteia(cnItemDoAbastecimento, false); }
TEST_P(QuedaLote, ItemDoAbastecimentoCanceladoEmulador) { Sorteia(cnItemDoAbastecimento, true); }
TEST_P(QuedaLote, CombustivelNoPostoNaReducaoZ) { Sorteia(cnCombustivelNoPosto, false); }
TEST_P(QuedaLote, CombustivelNoPostoNaReducaoZEmulador) { Sorteia(cnCombustivelNoPosto, true); }

// Cases side by side for the long runs (scripts/crash.sh).
INSTANTIATE_TEST_SUITE_P(Firebird, QuedaLote,
                         ::testing::ValuesIn(std::vector<BancoDados::TipoBanco>(kCasosLote, BancoDados::bdFirebird)),
                         [](const auto& Info) { return std::to_string(Info.index); });

// The child: plays the window (or starts the till again and finishes it) on the
// parent's folder; skipped outside the harness.
TEST(QuedaLoteFilho, Joga)
{
    const QString pasta = qEnvironmentVariable("PDV_QUEDA_LOTE_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "só como filho do teste de queda dos lotes";
    const auto cenario = TCenario(qEnvironmentVariableIntValue("PDV_QUEDA_CENARIO"));
    const bool retomada = qEnvironmentVariableIntValue("PDV_QUEDA_RETOMADA") != 0;
    JogaNoFilhoDaQueda(
        pasta, PontosDoFilho(pasta), QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)),
        [&](TDia& Dia) {
            // A station of two tills: fuelings and losses held in the back office.
            if (cenario == cnCombustivelNoPosto)
                TIniFile(PastaPrograma() + "Conexao.ini").WriteString("ECFS", "QUANTIDADE", "2");
            Dia.Liga();
            JogaPassosDaQueda(Dia, PassosDaJanela(cenario), retomada);
        },
        qEnvironmentVariableIntValue("PDV_QUEDA_EMULADOR") != 0);
}

}  // namespace
