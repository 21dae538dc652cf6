// What a till still holds in the back office, checked before it charges a document: one a
// manager freed and another till took, sold, merged or cancelled is no longer its own;
// and what it holds that no sale of it carries is given back, also after a release that
// failed.
#include "BalcaoTeste.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "ConfereReserva.h"
#include "DiarioImpressora.h"
#include "DocumentosVendidos.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class ConfereReservas : public TesteBalcao {
protected:
    void TearDown() override
    {
        TesteAmbiente::Apaga(CaminhoLocal("DocumentosVendidos.ini"));
        DiarioImpressora::Esquece(DiarioImpressora::tnMesaDoMapa);
        ReservaDocumento::LiberacaoFeita();
        TesteBalcao::TearDown();
    }
    void PreVenda(int Id, const char* Situacao, const QVariant& Dono, const QVariant& COO = QVariant(),
                  const QVariant& Mesa = QVariant())
    {
        Insere("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR", "TERMINAL_RESERVA", "COO", "MESA"},
               {Id, QDate(2026, 12, 14), Situacao, "7", Dono, COO, Mesa});
    }
    void DAV(int Id, const char* Situacao, const QVariant& Dono, const QVariant& COO = QVariant())
    {
        const QString numero = QString::number(Id);
        Insere("DAV_CABECALHO",
               {"ID", "NUMERO_DAV", "SITUACAO", "VALOR", "NDV", "HASH_INCREMENTO", "TERMINAL_RESERVA", "COO"},
               {Id, numero, Situacao, "15.5", numero, -1, Dono, COO});
    }
    // The holder of every row of Tabela, "id:holder" by id ("-": none).
    QString Donos(const QString& Tabela)
    {
        QStringList r;
        QSqlQuery q(ConexaoBalcao);
        EXPECT_TRUE(q.exec("SELECT ID, COALESCE(TERMINAL_RESERVA, '-') FROM " + Tabela + " ORDER BY ID"));
        while (q.next())
            r << q.value(0).toString() + ":" + q.value(1).toString().trimmed();
        return r.join(' ');
    }
    void Local(const QString& Sql, const QVariantList& Valores = {})
    {
        QSqlQuery q(Conexao);
        ASSERT_TRUE(q.prepare(Sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : Valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // A sale of the local database in state Situacao carrying the pre-sales and DAVs given
    // (the first DAV also in its header).
    void Venda(int Id, const char* Situacao, const QList<int>& PreVendas, const QList<int>& DAVs)
    {
        Local("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA, COO, CCF, ID_ECF_DAV) values (?, ?, ?, ?, ?)",
              {Id, Situacao, 100 + Id, 50 + Id, DAVs.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : DAVs.first()});
        for (int p : PreVendas)
            Local("insert into ECF_VENDA_DOCUMENTO (ID_ECF_VENDA_CABECALHO, TIPO, ID_DOCUMENTO) values (?, 'PREVENDA', ?)",
                  {Id, p});
    }
    // Releases of the claim column refused by the back office (a lost connection's stand-in).
    void RecusaLiberacao(bool Recusa)
    {
        if (!Recusa) {
            Executa("DROP TRIGGER PRE_VENDA_SEM_LIBERACAO");
            return;
        }
        if (Tipo() == BancoDados::bdFirebird) {
            Executa("CREATE EXCEPTION E_SEM_LIBERACAO 'liberação recusada'");
            Executa("CREATE TRIGGER PRE_VENDA_SEM_LIBERACAO FOR PRE_VENDA_CABECALHO ACTIVE BEFORE UPDATE AS BEGIN "
                    "IF (OLD.TERMINAL_RESERVA IS NOT NULL AND NEW.TERMINAL_RESERVA IS NULL) THEN EXCEPTION "
                    "E_SEM_LIBERACAO; END");
        } else {
            Executa("CREATE TRIGGER PRE_VENDA_SEM_LIBERACAO BEFORE UPDATE ON PRE_VENDA_CABECALHO FOR EACH ROW BEGIN "
                    "IF OLD.TERMINAL_RESERVA IS NOT NULL AND NEW.TERMINAL_RESERVA IS NULL THEN SIGNAL SQLSTATE '45000' "
                    "SET MESSAGE_TEXT = 'liberação recusada'; END IF; END");
        }
    }
};

// Each way a document a sale carries can have left this till, said as the cashier reads
// it: held by another till, sold by another coupon (with or without its till), merged,
// cancelled, gone. One this till holds stays; one held by none is taken again (its tamper
// mark clean) and stays too. The others are left as they are.
TEST_P(ConfereReservas, DocumentosQueOCaixaNaoDetemMais)
{
    const QString aqui = ReservaDocumento::Terminal();
    PreVenda(11, "P", aqui);
    PreVenda(12, "P", QVariant());
    PreVenda(13, "P", "2/OUTRA");
    PreVenda(14, "E", "1/BE0001", 10, "9");
    PreVenda(15, "M", aqui);
    PreVenda(16, "C", QVariant());
    PreVenda(18, "E", QVariant(), 11);
    // Emitted by this till with the sale's own coupon (closed before a stop kept the sale
    // from being stored): the sale's.
    PreVenda(19, "E", aqui, 1234);
    DAV(620, "P", aqui);
    DAV(621, "E", "1/BE0001", 12);
    DAV(622, "P", QVariant());
    DAV(623, "P", "2/OUTRA");
    DAV(624, "M", aqui);

    QStringList ditos;
    for (const ConfereReserva::TPerdido& p :
         ConfereReserva::Confere({11, 12, 13, 14, 15, 16, 17, 18, 19}, {620, 621, 622, 623, 624, 625}, 1234, 567))
        ditos << p.Descricao();
    EXPECT_EQ(ditos, (QStringList{
                         "A Pré-Venda 13 (R$ 7,00) está em venda no caixa 2 (ECF OUTRA).",
                         "A Pré-Venda 14 da mesa 9 (R$ 7,00) foi vendida no caixa 1 (ECF BE0001), cupom nº 10.",
                         "A Pré-Venda 15 (R$ 7,00) foi mesclada em outro documento.",
                         "A Pré-Venda 16 (R$ 7,00) foi cancelada na retaguarda.",
                         "A Pré-Venda 17 não existe mais na retaguarda.",
                         "A Pré-Venda 18 (R$ 7,00) foi vendida em outro caixa, cupom nº 11.",
                         "O DAV 621 (R$ 15,50) foi vendido no caixa 1 (ECF BE0001), cupom nº 12.",
                         "O DAV 623 (R$ 15,50) está em venda no caixa 2 (ECF OUTRA).",
                         "O DAV 624 (R$ 15,50) foi mesclado em outro documento.",
                         "O DAV (registro 625) não existe mais na retaguarda.",
                     }));
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"),
              QString("11:%1 12:%1 13:2/OUTRA 14:1/BE0001 15:%1 16:- 18:- 19:%1").arg(aqui));
    EXPECT_EQ(Donos("DAV_CABECALHO"), QString("620:%1 621:1/BE0001 622:%1 623:2/OUTRA 624:%1").arg(aqui));
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO WHERE HASH_INCREMENTO <> 0"), "0");

    // The cashier's message: each document on a line, then what the till did.
    ConfereReserva::TPerdido vendido;
    vendido.Tipo = ConfereReserva::tpDAV;
    vendido.Nome = "O DAV 621";
    vendido.Valor = Currency::FromString("1234.5");
    vendido.Situacao = "E";
    vendido.Caixa = "caixa 1 (ECF BE0001)";
    vendido.COO = 12;
    EXPECT_EQ(ConfereReserva::Mensagem({vendido, vendido}, "A venda foi cancelada."),
              "O DAV 621 (R$ 1.234,50) foi vendido no caixa 1 (ECF BE0001), cupom nº 12.\r"
              "O DAV 621 (R$ 1.234,50) foi vendido no caixa 1 (ECF BE0001), cupom nº 12.\rA venda foi cancelada.");
}

// What this till holds and no sale of it carries is given back: a pre-sale or DAV whose
// sale was cancelled or never opened. Kept: what an open sale carries, what a sold one
// carries (its close waits), what a note says was sold, and another till's claims. While
// a note of the day end's tables waits, no pre-sale is given back (the DAVs are).
TEST_P(ConfereReservas, DevolveOQueNenhumaVendaCarrega)
{
    const QString aqui = ReservaDocumento::Terminal();
    for (int id : {31, 32, 33, 34, 37})
        PreVenda(id, "P", aqui);
    PreVenda(35, "P", "2/OUTRA");
    PreVenda(36, "E", aqui, 20);
    for (int id : {41, 42, 43})
        DAV(id, "P", aqui);
    Venda(900, "A", {31}, {});
    Venda(901, "F", {}, {41});
    Venda(902, "C", {32}, {42});
    Venda(903, "F", {}, {});
    DocumentosVendidos::TVendidos nota;
    nota.IdVenda = 903;
    nota.COO = 1003;
    nota.PreVendas = {34};
    DocumentosVendidos::Anota(nota);
    DiarioImpressora::Anota(DiarioImpressora::tnMesaDoMapa, DiarioImpressora::TNotaCupom{{"MAPA:0:", "5", "1"}, 1, 1, 0, 0});

    EXPECT_TRUE(ConfereReserva::DevolveSobras());
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"), QString("31:%1 32:%1 33:%1 34:%1 35:2/OUTRA 36:%1 37:%1").arg(aqui));
    EXPECT_EQ(Donos("DAV_CABECALHO"), QString("41:%1 42:- 43:-").arg(aqui));

    DiarioImpressora::Esquece(DiarioImpressora::tnMesaDoMapa);
    EXPECT_TRUE(ConfereReserva::DevolveSobras());
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"), QString("31:%1 32:- 33:- 34:%1 35:2/OUTRA 36:%1 37:-").arg(aqui));
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO WHERE HASH_INCREMENTO <> 0"), "0");
}

// A release the back office refused is owed, not only logged: the next settle of the
// sold documents gives it back once the back office takes it.
TEST_P(ConfereReservas, LiberacaoRecusadaETentadaDeNovo)
{
    const QString aqui = ReservaDocumento::Terminal();
    PreVenda(51, "P", aqui);
    Venda(910, "C", {51}, {});
    RecusaLiberacao(true);
    TPreVendaController::LiberaPreVenda(51);
    EXPECT_TRUE(ReservaDocumento::LiberacaoPendente());
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"), "51:" + aqui);
    // Still refused: still owed.
    DocumentosVendidos::Conclui();
    EXPECT_TRUE(ReservaDocumento::LiberacaoPendente());

    RecusaLiberacao(false);
    DocumentosVendidos::Conclui();
    EXPECT_FALSE(ReservaDocumento::LiberacaoPendente());
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"), "51:-");
}

}  // namespace

PDV_TESTE_NOS_BANCOS(ConfereReservas);
