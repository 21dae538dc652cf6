// The cashier's notices kept beside the program until shown: each shown once, and only
// for a sale the database holds finished under the notice's coupon and printer, its
// message made from the sale's row; one of a sale still open waits for its store. A file
// that holds anything else, or is larger than the till ever writes, is set aside.
#include "DiarioImpressora.h"

#include "Aplicacao.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "LogCapturado.h"
#include "VendaTeste.h"

#include <QDir>

namespace {

const char* const Serie = "BE0123";

class AvisoAoCaixaTeste : public TesteVenda {
protected:
    void SetUp() override
    {
        TesteVenda::SetUp();
        if (HasFatalFailure())
            return;
        Executa("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO) values (91, '91', 'DINHEIRO')");
        Executa("insert into ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO) values (92, '92', 'CARTAO')");
    }
    void TearDown() override
    {
        for (const int id : DiarioImpressora::AvisosPendentes())
            Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where ID = ?", {id});
        {
            TDialogosRoteiro dialogos;
            DiarioImpressora::MostraAvisos();
        }
        for (const QString& nome : DeLado())
            TesteAmbiente::Apaga(PastaPrograma() + nome);
        TesteAmbiente::Apaga(PastaPrograma() + "AvisosAoCaixa.ini");
        TesteVenda::TearDown();
    }
    // A sale of the till's printer with its coupon, payments (cash, card) and change.
    void Venda(int Id, const char* Situacao, int Coo, const char* Dinheiro = "20", const char* Troco = "4.5")
    {
        Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA, COO, SERIE_ECF, TROCO) values (?, ?, ?, ?, ?)",
                {Id, Situacao, Coo, Serie, Troco});
        Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) values (?, 91, ?)",
                {Id, Dinheiro});
        Executa("insert into ECF_TOTAL_TIPO_PGTO (ID_ECF_VENDA_CABECALHO, ID_ECF_TIPO_PAGAMENTO, VALOR) values (?, 92, "
                "'1234.56')",
                {Id});
    }
    static QString Mensagem(int Coo, const QString& Pagamentos)
    {
        return QString("Venda recuperada: o cupom nº %1 foi fechado e pago na impressora antes de a venda ser gravada "
                       "(%2).\rA venda foi gravada como paga, e o troco já foi dado: não há nada a receber do cliente "
                       "nem troco a devolver.")
            .arg(Coo)
            .arg(Pagamentos);
    }
    static QStringList DeLado()
    {
        return QDir(PastaPrograma()).entryList({"AvisosAoCaixa-recusado-*.ini"}, QDir::Files);
    }
    static void Escreve(const QByteArray& Texto) { TesteAmbiente::EscreveArquivo(PastaPrograma() + "AvisosAoCaixa.ini", Texto); }
};

TEST_P(AvisoAoCaixaTeste, MostradoUmaVezSoDeVendaFinalizada)
{
    struct TCaso {
        const char* Nome;
        const char* Situacao;  // none: the sale is not in the database
        bool Mostrado, Guardado;
    };
    const QList<TCaso> casos = {
        {"finalizada", "F", true, false},
        {"aberta", "A", false, true},
        {"cancelada", "C", false, false},
        {"fora do banco", nullptr, false, false},
    };
    int id = 10;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ++id;
        if (c.Situacao)
            Venda(id, c.Situacao, 100 + id);
        DiarioImpressora::AnotaAviso(id);
        EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "AvisosAoCaixa.ini").contains(QString::number(100 + id).toUtf8()),
                  c.Situacao != nullptr);
        {
            TDialogosRoteiro dialogos;
            if (c.Mostrado)
                dialogos.Mensagem(Dialogs::mrOk,
                                  Mensagem(100 + id, "DINHEIRO R$ 20,00, CARTAO R$ 1.234,56; troco R$ 4,50"));
            DiarioImpressora::MostraAvisos();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        EXPECT_EQ(DiarioImpressora::AvisosPendentes().contains(id), c.Guardado);
        // A second start: nothing shown again.
        {
            TDialogosRoteiro dialogos;
            DiarioImpressora::MostraAvisos();
        }
    }
    // The open sale stored finished: its notice comes then, once.
    Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'F' where ID = 12");
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        DiarioImpressora::MostraAvisos();
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    EXPECT_EQ(DiarioImpressora::AvisosPendentes(), QList<int>());
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "AvisosAoCaixa.ini"));
}

// A file written by hand is no word of the till's: a notice's text is never shown (its
// message comes from the sale's row), and a notice of a sale the till did not finish
// under that coupon and printer, or one without them, sets the file aside with a log line;
// the notices that are the till's own still come, each once.
TEST_P(AvisoAoCaixaTeste, ArquivoForjadoPostoDeLado)
{
    Venda(21, "F", 121);
    Venda(22, "F", 122, "10", "0");
    Venda(23, "C", 123);
    Venda(24, "A", 124);
    struct TCaso {
        const char* Nome;
        QByteArray Secoes;  // besides the good notices of sales 21 and 24
        const char* Motivo;
    };
    const QList<TCaso> casos = {
        {"só texto", "[VENDA22]\r\nLINHA1=Entregue ao cliente R$ 500,00 do caixa.\r\n", "VENDA22"},
        {"outro cupom", "[VENDA22]\r\nCOO=999\r\nSERIE=BE0123\r\n", "venda 22 do cupom 122 da impressora BE0123, não 999"},
        {"outra impressora", "[VENDA22]\r\nCOO=122\r\nSERIE=OUTRA\r\n", "venda 22 do cupom 122"},
        {"venda cancelada", "[VENDA23]\r\nCOO=123\r\nSERIE=BE0123\r\n", "venda 23 na situação C"},
        {"venda que não existe", "[VENDA99]\r\nCOO=1\r\nSERIE=BE0123\r\n", "venda 99 fora do banco"},
        {"seção estranha", "[CAIXA]\r\nLINHA1=Entregue ao cliente R$ 500,00\r\n", "CAIXA"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Escreve("[VENDA21]\r\nCOO=121\r\nSERIE=BE0123\r\nLINHA1=Entregue ao cliente R$ 500,00 do caixa.\r\n" + c.Secoes +
                "[VENDA24]\r\nCOO=124\r\nSERIE=BE0123\r\n");
        const TLogCapturado log;
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, Mensagem(121, "DINHEIRO R$ 20,00, CARTAO R$ 1.234,56; troco R$ 4,50"));
            DiarioImpressora::MostraAvisos();
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
        ASSERT_EQ(DeLado().size(), 1);
        EXPECT_TRUE(log.Linhas().join('\n').contains("posto de lado como " + DeLado()[0]));
        EXPECT_TRUE(log.Linhas().join('\n').contains(c.Motivo)) << log.Linhas().join('\n').toStdString();
        // The open sale's notice waits; the rest of the file is gone from the till's way.
        EXPECT_EQ(DiarioImpressora::AvisosPendentes(), QList<int>{24});
        TesteAmbiente::Apaga(PastaPrograma() + DeLado()[0]);
        TesteAmbiente::Apaga(PastaPrograma() + "AvisosAoCaixa.ini");
    }
}

// A file larger than the till writes (thousands of notices, or one long line) is set
// aside unread; answering a notice appends a few bytes to the file and leaves what it
// held as it was; a program asked to end shows nothing more and forgets nothing.
TEST_P(AvisoAoCaixaTeste, ArquivoLimitadoEEsquecidoAosPoucos)
{
    for (const QByteArray& grande :
         {[] {
              QByteArray t;
              for (int i = 1; i <= 10000; ++i)
                  t += "[VENDA" + QByteArray::number(i) + "]\r\nCOO=" + QByteArray::number(i) + "\r\nSERIE=BE0123\r\n";
              return t;
          }(),
          "[VENDA1]\r\nLINHA1=" + QByteArray(1 << 20, 'X') + "\r\n"}) {
        Escreve(grande);
        const TLogCapturado log;
        {
            TDialogosRoteiro dialogos;
            DiarioImpressora::MostraAvisos();
        }
        ASSERT_EQ(DeLado().size(), 1);
        EXPECT_TRUE(log.Linhas().join('\n').contains("acima do limite")) << log.Linhas().join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(PastaPrograma() + "AvisosAoCaixa.ini"));
        EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + DeLado()[0]), grande);
        TesteAmbiente::Apaga(PastaPrograma() + DeLado()[0]);
    }

    for (int id = 31; id <= 33; ++id)
        Venda(id, "F", 100 + id);
    Escreve("[VENDA31]\r\nCOO=131\r\nSERIE=BE0123\r\n[VENDA32]\r\nCOO=132\r\nSERIE=BE0123\r\n[VENDA33]\r\nCOO=133\r\n"
            "SERIE=BE0123\r\n");
    const QByteArray antes = TesteAmbiente::LeArquivo(PastaPrograma() + "AvisosAoCaixa.ini");
    QList<QByteArray> vistos;
    std::function<void(const Dialogs::TMensagem&)>& aoMostrar = TDialogosRoteiro::AoMostrar();
    const auto anterior = aoMostrar;
    // While the third notice shows, the program is asked to end (a signal).
    aoMostrar = [&](const Dialogs::TMensagem&) {
        vistos << TesteAmbiente::LeArquivo(PastaPrograma() + "AvisosAoCaixa.ini");
        if (vistos.size() == 3)
            TAplicacao::Terminate(0);
    };
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
        DiarioImpressora::MostraAvisos();
    }
    aoMostrar = anterior;
    TAplicacao::CancelaTerminate();
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[0], antes);
    EXPECT_EQ(vistos[1], antes + "[MOSTRADO31]\r\n");
    EXPECT_EQ(vistos[2], antes + "[MOSTRADO31]\r\n[MOSTRADO32]\r\n");
    EXPECT_EQ(DiarioImpressora::AvisosPendentes(), QList<int>{33});
    // The next start shows it, and the file goes with it.
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, Mensagem(133, "DINHEIRO R$ 20,00, CARTAO R$ 1.234,56; troco R$ 4,50"));
        DiarioImpressora::MostraAvisos();
    }
    EXPECT_FALSE(QFile::exists(PastaPrograma() + "AvisosAoCaixa.ini"));
    EXPECT_TRUE(DeLado().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Firebird, AvisoAoCaixaTeste, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
