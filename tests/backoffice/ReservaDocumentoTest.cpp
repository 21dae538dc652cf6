// Two tills on one back office: a pre-sale or DAV is held by the till that loads it, by
// one conditional update, so that only one of two tills claiming it at the same moment
// sells it; the holder loads it again (a sale resumed), closes it, and gives it back when
// its sale is cancelled.
#include "BalcaoTeste.h"

#include "ConsultaBanco.h"
#include "DAVController.h"
#include "Exception.h"
#include "ParametrosConexao.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"

#include <QDate>
#include <QThread>

#include <atomic>
#include <functional>
#include <latch>

namespace {

class ReservaDocumentos : public TesteBalcao {
protected:
    void PreVenda(int Id)
    {
        Insere("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR"}, {Id, QDate(2026, 12, 14), "P", "7"});
        Insere("PRE_VENDA_DETALHE",
               {"ID_PRE_VENDA_CABECALHO", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                "CANCELADO", "GTIN_PRODUTO", "NOME_PRODUTO", "UNIDADE_PRODUTO", "ECF_ICMS_ST"},
               {Id, 20, 1, "2", "3.5", "7", "N", "789", "Arroz", "UN", "18"});
    }
    void DAV(int Id)
    {
        const QString numero = QString::number(Id).rightJustified(10, u'0');
        Insere("DAV_CABECALHO", {"ID", "NUMERO_DAV", "SITUACAO", "VALOR", "NDV", "HASH_INCREMENTO"},
               {Id, numero, "P", "15", numero, -1});
        Insere("DAV_DETALHE",
               {"ID_DAV_CABECALHO", "NUMERO_DAV", "ID_PRODUTO", "ITEM", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                "CANCELADO", "MESCLA_PRODUTO", "GTIN_PRODUTO", "NOME_PRODUTO", "HASH_INCREMENTO"},
               {Id, numero, 20, 1, "1", "15", "15", "N", "N", "789", "Café", -1});
    }
    // Two tills, each on a connection of its own to the back office, claim the same
    // document with Reserva at the same moment (a latch lets them go together), once per
    // document of Ids: answers, per document, how many of them got it.
    QList<int> Disputa(const QList<int>& Ids, const std::function<bool(QSqlDatabase, int, const QString&)>& Reserva)
    {
        const QStringList parametros = BancoTeste::Parametros(QStringLiteral("ConexaoBalcao"));
        QList<std::atomic<int>*> ganhos;
        for (int i = 0; i < Ids.size(); ++i)
            ganhos << new std::atomic<int>(0);
        std::atomic<int> falhas{0};
        std::latch prontos(2);
        std::vector<std::unique_ptr<std::latch>> largadas;
        for (int i = 0; i < Ids.size(); ++i)
            largadas.push_back(std::make_unique<std::latch>(2));
        const auto caixa = [&](const QString& Terminal) {
            const QString nome = QStringLiteral("Reserva") + Terminal.left(1);
            {
                QSqlDatabase db = ParametrosConexao::ConfiguraConexao(nome, Tipo(), parametros);
                if (!db.open())
                    ++falhas;
                prontos.arrive_and_wait();
                for (int i = 0; i < Ids.size(); ++i) {
                    largadas[i]->arrive_and_wait();
                    if (db.isOpen() && Reserva(db, Ids[i], Terminal))
                        ++*ganhos[i];
                }
            }
            ParametrosConexao::RemoveConexao(nome);
        };
        QThread* a = QThread::create(caixa, QStringLiteral("1/BE0001"));
        QThread* b = QThread::create(caixa, QStringLiteral("2/BE0002"));
        a->start();
        b->start();
        a->wait();
        b->wait();
        delete a;
        delete b;
        EXPECT_EQ(falhas.load(), 0);
        QList<int> r;
        for (std::atomic<int>* g : ganhos) {
            r << g->load();
            delete g;
        }
        return r;
    }
};

// The pre-sales claimed by two tills at once: each by exactly one of them, whose name it
// then holds.
TEST_P(ReservaDocumentos, DoisCaixasDisputamAMesmaPreVenda)
{
    QList<int> ids;
    for (int id = 301; id <= 306; ++id) {
        PreVenda(id);
        ids << id;
    }
    const QList<int> ganhos = Disputa(ids, [](QSqlDatabase Db, int Id, const QString& Terminal) {
        return TPreVendaController::ReservaPreVenda(Db, Id, Terminal);
    });
    EXPECT_EQ(ganhos, QList<int>(ids.size(), 1));
    for (int id : ids) {
        const QString dono = Linha(QStringLiteral("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = %1").arg(id));
        EXPECT_TRUE(dono == "1/BE0001" || dono == "2/BE0002") << dono.toStdString();
    }
}

TEST_P(ReservaDocumentos, DoisCaixasDisputamOMesmoDAV)
{
    QList<int> ids;
    for (int id = 401; id <= 406; ++id) {
        DAV(id);
        ids << id;
    }
    const QList<int> ganhos = Disputa(ids, [](QSqlDatabase Db, int Id, const QString& Terminal) {
        return TDAVController::ReservaDAV(Db, Id, Terminal);
    });
    EXPECT_EQ(ganhos, QList<int>(ids.size(), 1));
    // The claim is the program's own write: the row keeps its tamper mark clean.
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO WHERE HASH_INCREMENTO <> 0"), "0");
}

// This till (its terminal number and printer serial) against another: the document the
// other holds is not loaded nor closed here; the one this till holds loads again, and
// once its sale is cancelled any till may take it.
TEST_P(ReservaDocumentos, OQueOutroCaixaVendeNaoCarregaAqui)
{
    const QString aqui = ReservaDocumento::Terminal();
    const QString outro = QStringLiteral("2/OUTRA");
    ASSERT_NE(aqui, outro);
    PreVenda(311);
    PreVenda(312);
    DAV(411);
    DAV(412);
    QSqlDatabase balcao = ConsultaBanco::Balcao();
    ASSERT_TRUE(TPreVendaController::ReservaPreVenda(balcao, 312, outro));
    ASSERT_TRUE(TDAVController::ReservaDAV(balcao, 412, outro));

    EXPECT_FALSE(TPreVendaController::CarregaPreVenda("312"));
    EXPECT_FALSE(TDAVController::CarregaDAV(412));
    EXPECT_EQ(TDAVController::FechaDAV(412, 20, 120), TDAVController::fdDeOutroCaixa);
    EXPECT_FALSE(TPreVendaController::FechaPreVenda(312, 20, 120));
    EXPECT_EQ(Linha("SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID = 312"), "P");
    // A list loads only what this till can hold.
    const auto itens = TPreVendaController::CarregaPreVenda("311|312");
    ASSERT_TRUE(itens);
    ASSERT_EQ(itens->size(), 1);
    EXPECT_EQ((*itens)[0].IdPreVenda, 311);
    EXPECT_TRUE(TPreVendaController::CarregaPreVenda("311"));
    EXPECT_TRUE(TDAVController::CarregaDAV(411));
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 311"), aqui);
    EXPECT_FALSE(TPreVendaController::ReservaPreVenda(balcao, 311, outro));
    EXPECT_FALSE(TDAVController::ReservaDAV(balcao, 411, outro));

    // The sale cancelled: the documents are free again.
    TPreVendaController::LiberaPreVenda(311);
    TDAVController::LiberaDAV(411);
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 311"), "<null>");
    EXPECT_TRUE(TPreVendaController::ReservaPreVenda(balcao, 311, outro));
    EXPECT_TRUE(TDAVController::ReservaDAV(balcao, 411, outro));
    // Another till's claim is not this till's to give back.
    TPreVendaController::LiberaPreVenda(312);
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 312"), outro);

    // Closed by the till that holds it; a closed document is no one's to claim.
    PreVenda(313);
    EXPECT_TRUE(TPreVendaController::CarregaPreVenda("313"));
    EXPECT_TRUE(TPreVendaController::FechaPreVenda(313, 21, 121));
    EXPECT_EQ(Linha("SELECT SITUACAO, CCF, COO FROM PRE_VENDA_CABECALHO WHERE ID = 313"), "E|21|121");
    EXPECT_FALSE(TPreVendaController::ReservaPreVenda(balcao, 313, outro));
}

}  // namespace

PDV_TESTE_NOS_BANCOS(ReservaDocumentos);
