// The speed of the sale screen per sold item, run by scripts/bench.sh (disabled in the
// test command).
#include "CaixaTeste.h"

#include "AliquotasController.h"
#include "ProdutoController.h"
#include "VendaController.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

class CaixaBancada : public TesteCaixa {};

// Bytes of one item command on a serial fiscal printer (STX, size, ESC, command, code
// 13, description 29, rate 2, quantity 7, unit price 8, discount 8, CRC 2), and their
// time at 9,600 baud with 10 bits a byte.
constexpr int BytesQuadroItem = 1 + 2 + 1 + 1 + 13 + 29 + 2 + 7 + 8 + 8 + 2;
constexpr double MsQuadroItem = BytesQuadroItem * 10 * 1000.0 / 9600;

TEST_P(CaixaBancada, DISABLED_TempoPorItem)
{
    constexpr int Produtos = 100000;
    constexpr int Itens = 1000;
    constexpr int ItensPorCupom = 250;
    {
        ASSERT_TRUE(Conexao.transaction());
        QSqlQuery q(Conexao);
        ASSERT_TRUE(q.prepare(
            "INSERT INTO PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, "
            "VALOR_VENDA, QTD_ESTOQUE, IAT, IPPT, TAXA_ICMS, CST, CFOPV, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, PAF_P_ST, "
            "IMPOSTO, IMPOSTO_ESTADUAL, HASH_INCREMENTO, PROMO, PRAZO) VALUES (?, 2, ?, ?, ?, ?, ?, 3.5, 1000, 'A', 'T', "
            "18, '000', '5102', '07T1800', '18', 'T', 0, 0, 0, 'N', 'N')"));
        for (int i = 1; i <= Produtos; ++i) {
            const QString nome = QStringLiteral("PRODUTO %1").arg(i);
            q.addBindValue(100000 + i);
            q.addBindValue(QString::number(7890000000000LL + i));
            q.addBindValue(QString::number(i));
            q.addBindValue(nome);
            q.addBindValue(nome);
            q.addBindValue(nome);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(Conexao.commit());
    }
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    // The page writes of the program's connection so far (each a synced write under
    // forced writes), read in a transaction of the reading's own.
    const auto escritas = [this] {
        return Valor("select i.MON$PAGE_WRITES from MON$ATTACHMENTS a join MON$IO_STATS i on i.MON$STAT_ID = "
                     "a.MON$STAT_ID where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION")
            .toLongLong();
    };
    // The floor of a durable item: one bare one-row insert and its commit through the
    // same driver, on the same database with the same forced writes. One is timed after
    // each item, so that both series meet the same state of the disk.
    Executa("create table BANCADA_PISO (ID integer not null primary key, TEXTO varchar(20))");
    QSqlQuery insertPiso(Conexao);
    QList<double> piso;
    qint64 escritasPiso = 0;
    qint64 escritasItens = 0;
    QList<double> tempos;
    QRandomGenerator gerador(42);
    for (int n = 0; n < Itens; ++n) {
        if (n > 0 && n % ItensPorCupom == 0) {
            ECF().CancelaCupom();
            Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where STATUS_VENDA = 'A'");
            gEstadoTerminal = 0;
            caixa.TelaPadrao(2);
        }
        const QString codigo = QString::number(7890000000000LL + 1 + gerador.bounded(Produtos));
        caixa.editCodigo->setText(codigo);
        QElapsedTimer relogio;
        Virtual.NsNaImpressora = 0;
        const qint64 antes = escritas();
        relogio.start();
        Digita(QString(), true);
        // The program's own time: what the printer does once it has the command is not counted.
        tempos << (relogio.nsecsElapsed() - Virtual.NsNaImpressora) / 1e6;
        escritasItens += escritas() - antes;
        ASSERT_EQ(gListaVendaDetalhe.last().GTIN, codigo);

        const qint64 antesPiso = escritas();
        relogio.start();
        ASSERT_TRUE(Conexao.transaction());
        ASSERT_TRUE(insertPiso.prepare("insert into BANCADA_PISO (ID, TEXTO) values (?, ?)"));
        insertPiso.addBindValue(n + 1);
        insertPiso.addBindValue(QStringLiteral("PISO"));
        ASSERT_TRUE(insertPiso.exec());
        ASSERT_TRUE(Conexao.commit());
        piso << relogio.nsecsElapsed() / 1e6;
        escritasPiso += escritas() - antesPiso;
    }

    // The item's own statements alone, with no program around them: its product read by
    // code (every column, with its unit) and its row of the sale's columns inserted and
    // committed through the same driver, each followed by a floor of its own. What the
    // database asks of an item: the part of the figure no change of the program's own
    // work can take away. After the sale (their rows among the program's would move
    // where the program's rows start new pages), on a cancelled coupon of their own,
    // with the first sold item's values.
    const QString colunasItem = QStringLiteral(
        "CFOP, SERIE_ECF, MFD, MODELO, GTIN, CCF, COO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TOTAL_ITEM, "
        "TOTALIZADOR_PARCIAL, ECF_ICMS_ST, CST, HASH_TRIPA, CANCELADO, TAXA_ICMS, TAXA_ISSQN, CANCELAITEM, IMPOSTO, "
        "IMPOSTO_ESTADUAL, ID_OPERADOR, MOVIMENTA_ESTOQUE, TAXA_DESCONTO, DESCONTO, TAXA_ACRESCIMO, ACRESCIMO");
    constexpr int CupomDasInstrucoes = 9999999;
    Executa(QStringLiteral("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA) values (%1, 'C')").arg(CupomDasInstrucoes));
    QVariantList valoresItem;
    {
        QSqlQuery q(Conexao);
        ASSERT_TRUE(q.prepare("select " + colunasItem + " from ECF_VENDA_DETALHE where ID = ?"));
        q.addBindValue(gListaVendaDetalhe.first().Id);
        ASSERT_TRUE(q.exec() && q.next());
        for (int c = 0; c < q.record().count(); ++c)
            valoresItem << q.value(c);
    }
    QSqlQuery leProduto(Conexao);
    QSqlQuery insertItem(Conexao);
    QList<double> instrucoes;
    QList<double> pisoInstrucoes;
    qint64 escritasInstrucoes = 0;
    for (int n = 0; n < Itens; ++n) {
        const QString codigo = QString::number(7890000000000LL + 1 + gerador.bounded(Produtos));
        QElapsedTimer relogio;
        const qint64 antes = escritas();
        relogio.start();
        ASSERT_TRUE(leProduto.prepare("select P.*, U.NOME as NOME_UNIDADE, U.PODE_FRACIONAR from PRODUTO P join "
                                      "UNIDADE_PRODUTO U on P.ID_UNIDADE_PRODUTO = U.ID where P.GTIN = ?"));
        leProduto.addBindValue(codigo);
        ASSERT_TRUE(leProduto.exec() && leProduto.next());
        const QVariant idProduto = leProduto.value(0);
        ASSERT_TRUE(Conexao.transaction());
        ASSERT_TRUE(insertItem.prepare("insert into ECF_VENDA_DETALHE (ID, ID_ECF_VENDA_CABECALHO, ID_ECF_PRODUTO, "
                                       "HASH_INCREMENTO, " +
                                       colunasItem + ") values (?, ?, ?, -1" + QString(", ?").repeated(valoresItem.size()) +
                                       ")"));
        insertItem.addBindValue(10000000 + n);
        insertItem.addBindValue(CupomDasInstrucoes);
        insertItem.addBindValue(idProduto);
        for (const QVariant& v : std::as_const(valoresItem))
            insertItem.addBindValue(v);
        ASSERT_TRUE(insertItem.exec());
        ASSERT_TRUE(Conexao.commit());
        instrucoes << relogio.nsecsElapsed() / 1e6;
        escritasInstrucoes += escritas() - antes;

        relogio.start();
        ASSERT_TRUE(Conexao.transaction());
        ASSERT_TRUE(insertPiso.prepare("insert into BANCADA_PISO (ID, TEXTO) values (?, ?)"));
        insertPiso.addBindValue(Itens + n + 1);
        insertPiso.addBindValue(QStringLiteral("PISO"));
        ASSERT_TRUE(insertPiso.exec());
        ASSERT_TRUE(Conexao.commit());
        pisoInstrucoes << relogio.nsecsElapsed() / 1e6;
    }
    if (qEnvironmentVariableIsSet("PDV_BANCADA_PARTES")) {
        const auto mede = [](const char* Nome, const std::function<void()>& F) {
            QElapsedTimer r;
            r.start();
            for (int i = 0; i < 100; ++i)
                F();
            std::printf("%s: %.3f ms\n", Nome, r.nsecsElapsed() / 1e8);
        };
        mede("Consulta", [] { TProdutoController::Consulta("7890000000077", 2); });
        mede("Estado", [this] { ECF().Estado(); });
        mede("VendeItem", [this] { ECF().VendeItem("7890000000077", "X", "18", 1, 3.5); });
        mede("InserirItem", [] { TVendaDetalheVO d = gVendaDetalhe; TVendaController::InserirItem(d); });
        mede("LocalizaAliquota", [] { TAliquotasController::LocalizaAliquota("18"); });
    }
    // A series' median and 99th percentile.
    const auto mediaEP99 = [](QList<double> Serie) {
        std::sort(Serie.begin(), Serie.end());
        return std::pair{Serie[Serie.size() / 2], Serie[int(Serie.size() * 0.99)]};
    };
    const auto [mediana, p99] = mediaEP99(tempos);
    const auto [pisoMediana, pisoP99] = mediaEP99(piso);
    const auto [instrucoesMediana, instrucoesP99] = mediaEP99(instrucoes);
    const auto [piso2Mediana, piso2P99] = mediaEP99(pisoInstrucoes);
    std::printf("itens vendidos: %d sobre %d produtos\n", Itens, Produtos);
    std::printf("tempo do programa por item: mediana %.3f ms, p99 %.3f ms\n", mediana, p99);
    std::printf("quadro do item a 9600 baud: %d bytes, %.1f ms\n", BytesQuadroItem, MsQuadroItem);
    std::printf("piso (insert de uma linha e commit): mediana %.3f ms, p99 %.3f ms\n", pisoMediana, pisoP99);
    // Less the reading of the count itself (measured with nothing between two readings).
    const qint64 a = escritas();
    const qint64 leitura = escritas() - a;
    std::printf("escritas de pagina por item: %.2f; piso: %.2f; instrucoes do item sozinhas: %.2f (a leitura da "
                "contagem descontada: %lld)\n",
                double(escritasItens) / Itens - leitura, double(escritasPiso) / Itens - leitura,
                double(escritasInstrucoes) / Itens - leitura, leitura);
    std::printf("so as instrucoes do item (leitura do produto, insert e commit): mediana %.3f ms, p99 %.3f ms; seu piso: "
                "mediana %.3f ms, p99 %.3f ms\n",
                instrucoesMediana, instrucoesP99, piso2Mediana, piso2P99);
    std::printf("razao p99 instrucoes do item / p99 do seu piso: %.2fx (informativo: a parte do banco); medianas: "
                "%.2fx\nFIGURA item_banco_p99 %.2f\n",
                instrucoesP99 / piso2P99, instrucoesMediana / piso2Mediana, instrucoesP99 / piso2P99);
    std::printf("razao p99 item / p99 piso: %.2fx (meta: 1,5x ou menos); medianas: %.2fx\nFIGURA item_p99 %.2f\n",
                p99 / pisoP99, mediana / pisoMediana, p99 / pisoP99);
    std::printf("razao p99 / quadro: %.2f %% (informativo)\n", p99 / MsQuadroItem * 100);
    std::printf("razao mediana / quadro: %.2f %%\n", mediana / MsQuadroItem * 100);
}

INSTANTIATE_TEST_SUITE_P(Firebird, CaixaBancada, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
