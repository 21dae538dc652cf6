// A document held by a till that stopped, freed by a manager at another till: only that
// till's claim on it, named to the manager before the freeing, the act logged.
#include "BalcaoTeste.h"

#include "DialogosTeste.h"
#include "LiberaDocumento.h"
#include "LogCapturado.h"
#include "ReservaDocumento.h"
#include "ULoginGerenteSupervisor.h"

#include <QComboBox>
#include <QDate>
#include <QSqlQuery>

namespace {

using namespace LiberaDocumento;

class LiberaDocumentos : public TesteBalcao {
protected:
    void PreVenda(int Id, const QString& Dono, const QString& Mesa = QString())
    {
        Insere("PRE_VENDA_CABECALHO", {"ID", "DATA_PV", "SITUACAO", "VALOR", "MESA", "TERMINAL_RESERVA"},
               {Id, QDate(2026, 12, 14), "P", "7", Mesa.isEmpty() ? QVariant() : QVariant(Mesa),
                Dono.isEmpty() ? QVariant() : QVariant(Dono)});
    }
    void DAV(int Id, int Numero, const QString& Dono)
    {
        const QString numero = QString::number(Numero).rightJustified(10, u'0');
        Insere("DAV_CABECALHO", {"ID", "NUMERO_DAV", "SITUACAO", "VALOR", "NDV", "HASH_INCREMENTO", "TERMINAL_RESERVA"},
               {Id, numero, "P", "15", numero, -1, Dono});
    }
    // "id:holder" of every row of Tabela, by id ("-" none).
    QString Donos(const QString& Tabela)
    {
        QStringList r;
        QSqlQuery q(ConexaoBalcao);
        EXPECT_TRUE(q.exec("SELECT ID, COALESCE(TERMINAL_RESERVA, '-') FROM " + Tabela + " ORDER BY ID"));
        while (q.next())
            r << q.value(0).toString() + ":" + q.value(1).toString();
        return r.join(' ');
    }
};

// What each kind of document is freed by, and only from the till the manager was shown:
// a pre-sale by its number; a DAV by the number it prints, not by another DAV's row id;
// a table by its pending pre-sales that till holds (another till's bill of it stays).
// A document this till holds, or none holds, has no other holder to free it from; one
// another till took after the manager saw its holder is not freed.
TEST_P(LiberaDocumentos, SoODonoMostradoLiberaODocumento)
{
    const QString parado = "2/PARADO", outro = "3/OUTRO";
    PreVenda(501, parado);
    PreVenda(502, ReservaDocumento::Terminal());
    PreVenda(503, QString());
    PreVenda(601, parado, "9");
    PreVenda(602, parado, "9");
    PreVenda(603, outro, "9");
    DAV(5, 77, parado);   // DAV number 77, row 5
    DAV(77, 80, outro);   // DAV number 80, row 77

    EXPECT_EQ(Dono(tdPreVenda, 501), parado);
    EXPECT_EQ(Dono(tdPreVenda, 502), "");
    EXPECT_EQ(Dono(tdPreVenda, 503), "");
    EXPECT_EQ(Dono(tdDAV, 77), parado);
    EXPECT_FALSE(Libera(tdPreVenda, 502, ReservaDocumento::Terminal().section('/', 0, 0) + "/X", "ANA"));
    EXPECT_TRUE(Libera(tdPreVenda, 501, parado, "ANA"));
    EXPECT_TRUE(Libera(tdDAV, 77, parado, "ANA"));
    EXPECT_TRUE(Libera(tdMesa, 9, parado, "ANA"));
    EXPECT_EQ(Donos("PRE_VENDA_CABECALHO"),
              "501:- 502:" + ReservaDocumento::Terminal() + " 503:- 601:- 602:- 603:" + outro);
    EXPECT_EQ(Donos("DAV_CABECALHO"), "5:- 77:" + outro);
    // Taken by another till since the manager was told who held it: not freed.
    EXPECT_FALSE(Libera(tdMesa, 9, parado, "ANA"));
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 603"), outro);
    EXPECT_EQ(Linha("SELECT COUNT(*) FROM DAV_CABECALHO WHERE HASH_INCREMENTO <> 0"), "0");
}

// The manager menu's entry: the kind and number asked, the holder named in the question,
// the manager's login, the document freed and said, the act in the log naming the
// document, its holder, this till and the manager. Answered No, or refused at the login,
// nothing is freed.
TEST_P(LiberaDocumentos, GerenteLiberaAPreVendaDeUmCaixaParado)
{
    PreVenda(501, "2/ZIVO02");
    const QString pergunta = "A Pré-Venda 501 está presa pelo caixa 2 (ECF ZIVO02).\nLibere só se aquele caixa está "
                             "desligado ou não vai concluir a venda: a venda dele que a traz será cancelada quando ele "
                             "voltar ou for cobrá-la.\nLiberar agora?";
    const auto login = [](bool Ok) {
        return [Ok](QDialog& D) {
            auto& l = dynamic_cast<TFLoginGerenteSupervisor&>(D);
            l.cbxLogin->addItem("ANA");
            l.cbxLogin->setCurrentIndex(0);
            l.LoginOK = Ok;
            l.GerenteOuSupervisor = "G";
            return int(QDialog::Accepted);
        };
    };
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada("1").Entrada("501").Mensagem(Dialogs::mrNo, pergunta);
        dialogos.Entrada("1").Entrada("501").Mensagem(Dialogs::mrYes, pergunta);
        dialogos.Form(login(false), "TFLoginGerenteSupervisor").Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        LiberaDocumento::Executa();
        LiberaDocumento::Executa();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 501"), "2/ZIVO02");
    TLogCapturado log;
    {
        TDialogosRoteiro dialogos;
        dialogos.Entrada("1").Entrada("501").Mensagem(Dialogs::mrYes, pergunta);
        dialogos.Form(login(true), "TFLoginGerenteSupervisor")
            .Mensagem(Dialogs::mrOk, "A Pré-Venda 501 foi liberada do caixa 2 (ECF ZIVO02): qualquer caixa pode vendê-la "
                                     "agora.");
        // Freed, it is no other till's: nothing more to free.
        dialogos.Entrada("1").Entrada("501").Mensagem(Dialogs::mrOk, "A Pré-Venda 501 não está presa por outro caixa.");
        LiberaDocumento::Executa();
        LiberaDocumento::Executa();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(Linha("SELECT TERMINAL_RESERVA FROM PRE_VENDA_CABECALHO WHERE ID = 501"), "<null>");
    EXPECT_EQ(log.Linhas().filter("A Pré-Venda 501 presa pelo caixa 2 (ECF ZIVO02) liberada no caixa " +
                                  ReservaDocumento::Terminal() + " pelo gerente ANA")
                  .size(),
              1)
        << log.Linhas().join('\n').toStdString();
}

}  // namespace

PDV_TESTE_NOS_BANCOS(LiberaDocumentos);
