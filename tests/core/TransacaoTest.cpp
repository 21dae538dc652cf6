#include "BancoTeste.h"
#include "ConsultaBanco.h"
#include "Exception.h"

#include <QSqlQuery>

namespace {

// Units of work on one connection: an inner unit joins the outer one.
class Transacao : public TesteBanco {
protected:
    void Insere(int Id)
    {
        QSqlQuery q(Conexao);
        ConsultaBanco::Executa(q, "insert into ECF_CAIXA (ID, NOME) values (?, 'T')", {Id});
    }
    QString Caixas()
    {
        QSqlQuery q(Conexao);
        ConsultaBanco::Executa(q, "select ID from ECF_CAIXA where ID >= 900 order by ID");
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        return ids.join(u',');
    }
};

TEST_P(Transacao, UnidadeInternaAcompanhaAExterna)
{
    {  // inner confirmed, outer confirmed: both rows kept
        ConsultaBanco::TTransacao externa(Conexao);
        Insere(900);
        {
            ConsultaBanco::TTransacao interna(Conexao);
            Insere(901);
            interna.Confirma();
        }
        externa.Confirma();
    }
    EXPECT_EQ(Caixas(), "900,901");

    {  // inner confirmed, outer left without Confirma: nothing of the unit stays
        ConsultaBanco::TTransacao externa(Conexao);
        Insere(902);
        ConsultaBanco::TTransacao interna(Conexao);
        Insere(903);
        interna.Confirma();
    }
    EXPECT_EQ(Caixas(), "900,901");

    {  // an inner failure swallowed on the way: the outer Confirma raises, nothing stays
        ConsultaBanco::TTransacao externa(Conexao);
        Insere(904);
        try {
            ConsultaBanco::TTransacao interna(Conexao);
            Insere(905);
            throw Exception("falha");
        } catch (const Exception&) {
        }
        EXPECT_THROW(externa.Confirma(), Exception);
    }
    EXPECT_EQ(Caixas(), "900,901");

    {  // and the next unit starts afresh
        ConsultaBanco::TTransacao unidade(Conexao);
        Insere(906);
        unidade.Confirma();
    }
    EXPECT_EQ(Caixas(), "900,901,906");
}

PDV_TESTE_NOS_BANCOS(Transacao);

}  // namespace
