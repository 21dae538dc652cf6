// The cashier's notices kept beside the program until shown: each shown once, and only
// for a sale the database holds finished; one of a sale still open waits for its store,
// one of a sale cancelled or gone is dropped unseen.
#include "DiarioImpressora.h"

#include "Caminhos.h"
#include "DialogosTeste.h"
#include "VendaTeste.h"

namespace {

class AvisoAoCaixaTeste : public TesteVenda {
protected:
    void TearDown() override
    {
        for (const int id : DiarioImpressora::AvisosPendentes())
            Executa("update ECF_VENDA_CABECALHO set STATUS_VENDA = 'C' where ID = ?", {id});
        TDialogosRoteiro dialogos;
        DiarioImpressora::MostraAvisos();
        TesteAmbiente::Apaga(PastaPrograma() + "AvisosAoCaixa.ini");
        TesteVenda::TearDown();
    }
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
            Executa("insert into ECF_VENDA_CABECALHO (ID, STATUS_VENDA, COO) values (?, ?, ?)", {id, c.Situacao, 100 + id});
        // Its lines kept as they are, the last one empty.
        const QString texto = QString("Venda recuperada: o cupom nº %1 foi fechado.\rSegunda linha; troco R$ 1,00\r").arg(100 + id);
        DiarioImpressora::AnotaAviso(id, texto);
        EXPECT_TRUE(TesteAmbiente::LeArquivo(PastaPrograma() + "AvisosAoCaixa.ini").contains(QString::number(100 + id).toUtf8()));
        {
            TDialogosRoteiro dialogos;
            if (c.Mostrado)
                dialogos.Mensagem(Dialogs::mrOk, texto);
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

INSTANTIATE_TEST_SUITE_P(Firebird, AvisoAoCaixaTeste, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
