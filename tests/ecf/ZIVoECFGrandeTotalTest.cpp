// The grand-total check and update through a linked auxiliary file: a file written by the
// auxiliary-file component (same key) with the printer's serial number and GT, the
// component on the recording driver opening and selling; the AAC link.
#include "CupomTeste.h"
#include "MensagemTeste.h"

#include "ZIVoAAC.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const QByteArray ChaveAAC = "chave-do-teste";
const QString Serie = QStringLiteral("BE0512345");

class GrandeTotal : public CupomFixture {
protected:
    void SetUp() override
    {
        CupomFixture::SetUp();
        ASSERT_TRUE(Pasta.isValid());
        G->Responde(QStringLiteral("NumSerie"), Serie).Responde(QStringLiteral("GrandeTotal"), 100.004);
        Grava(Serie, 100.001);
        Abre(Lido);
    }

    QString Arquivo() const { return Pasta.path() + QStringLiteral("/aac.dat"); }

    // The auxiliary-file component on the test's file with the test's key.
    void Abre(TZIVoAAC& AAC) const
    {
        AAC.SetNomeArquivoAux(Arquivo());
        AAC.OnGetChave = [](QByteArray& Chave) { Chave = ChaveAAC; };
    }

    // The file with one printer, written by another component.
    void Grava(const QString& NumeroSerie, double ValorGT) const
    {
        TZIVoAAC aac;
        Abre(aac);
        TZIVoECFIdentificacaoPAF& id = aac.IdentPAF();
        id.Empresa.RazaoSocial = QStringLiteral("Software Ltda");
        id.Empresa.SetCNPJ(QStringLiteral("98765432000110"));
        id.Paf.Nome = QStringLiteral("PDV");
        id.Paf.SetVersao(QStringLiteral("1.0"));
        TZIVoAACECF& ecf = id.ECFsAutorizados.New();
        ecf.NumeroSerie = NumeroSerie;
        ecf.CRO = 1;
        ecf.SetValorGT(ValorGT);
        aac.SalvarArquivo();
    }

    // The GT the file holds for Serie, read by a fresh component.
    double GTNoArquivo() const
    {
        TZIVoAAC aac;
        Abre(aac);
        aac.AbrirArquivo();
        const TZIVoAACECF* ecf = aac.AchaECF(Serie);
        return ecf ? ecf->ValorGT() : -1;
    }

    void VendeItem() { Ecf.VendeItem(QStringLiteral("1"), QStringLiteral("Arroz"), QStringLiteral("18"), 1, 10); }

    QTemporaryDir Pasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/aac-XXXXXX")};
    TZIVoAAC Lido;  // the one linked to the component
};

// Before the coupon opens: the printer's GT against the file's at two decimals, and the
// serial number looked for; a refusal comes before the before event and the driver.
TEST_F(GrandeTotal, VerificaAntesDeAbrir)
{
    Ecf.SetAAC(&Lido);
    bool antes = false;
    Ecf.OnAntesAbreCupom = [&](const QString&, const QString&, const QString&) { antes = true; };
    struct Caso {
        const char* Nome;
        QString Serie;
        double GT;
        QString Erro;  // empty: the coupon opens
    };
    const std::vector<Caso> casos = {
        {"iguais a duas casas", Serie, 100.004, QString()},
        {"GT divergente", Serie, 150.00, QStringLiteral("EZIVoAAC_ValorGTInvalido: Divergência no Valor do Grande Total.")},
        {"serie fora do arquivo", QStringLiteral("XX999"), 100.00,
         QStringLiteral("EZIVoAAC_NumSerieNaoEncontrado: ECF de Número de série XX999 não encontrado no Arquivo "
                        "Auxiliar Criptografado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        antes = false;
        G->Responde(QStringLiteral("NumSerie"), c.Serie).Responde(QStringLiteral("GrandeTotal"), c.GT);
        QString erro;
        try {
            Ecf.AbreCupom();
        } catch (const EZIVoAAC_ValorGTInvalido& e) {
            erro = QStringLiteral("EZIVoAAC_ValorGTInvalido: ") + e.Message();
        } catch (const EZIVoAAC_NumSerieNaoEncontrado& e) {
            erro = QStringLiteral("EZIVoAAC_NumSerieNaoEncontrado: ") + e.Message();
        }
        EXPECT_EQ(erro, c.Erro);
        EXPECT_EQ(antes, c.Erro.isEmpty());
        EXPECT_EQ(G->Chamadas().contains(QStringLiteral("AbreCupom")), c.Erro.isEmpty());
        EXPECT_EQ(G->Contagem(QStringLiteral("NumSerie")), 1);  // read afresh for each opening
    }
}

// After an item the printer's new GT is in the file, also when the printer refused the
// item and the error event took the refusal; the serial number read at the opening serves.
TEST_F(GrandeTotal, AtualizaDepoisDoItem)
{
    Ecf.SetAAC(&Lido);
    Ecf.AbreCupom();
    G->Ao(QStringLiteral("VendeItem"), [this] { G->Responde(QStringLiteral("GrandeTotal"), 110.0); });
    VendeItem();
    EXPECT_DOUBLE_EQ(GTNoArquivo(), 110.0);

    G->Ao(QStringLiteral("VendeItem"), [this] { G->Responde(QStringLiteral("GrandeTotal"), 120.5); });
    G->Falha(QStringLiteral("VendeItem"), 2, QStringLiteral("recusado"));
    Ecf.OnErrorVendeItem = [](bool& Tratado) { Tratado = true; };
    VendeItem();
    EXPECT_DOUBLE_EQ(GTNoArquivo(), 120.5);
    EXPECT_EQ(G->Contagem(QStringLiteral("NumSerie")), 1);
}

// Reading the GT for the update: an out-of-paper error is swallowed, any other is not.
TEST_F(GrandeTotal, SemPapelNaAtualizacaoIgnorado)
{
    Ecf.SetAAC(&Lido);
    Ecf.AbreCupom();
    G->Falha<EZIVoECFSemPapel>(QStringLiteral("GrandeTotal"), 2, QStringLiteral("sem papel"));
    G->Falha(QStringLiteral("GrandeTotal"), 3, QStringLiteral("sem resposta"));
    VendeItem();
    EXPECT_EQ(MensagemErro([this] { VendeItem(); }), QStringLiteral("sem resposta"));
    EXPECT_EQ(G->Contagem(QStringLiteral("VendeItem")), 2);
}

// Only the serial number: any GT passes and nothing is written; without an auxiliary file
// neither the serial number nor the GT is read.
TEST_F(GrandeTotal, ApenasNumeroSerieESemArquivo)
{
    Ecf.SetAAC(&Lido);
    Ecf.SetVerificarApenasNumeroSerieNoAAC(true);
    G->Responde(QStringLiteral("GrandeTotal"), 999.0);
    const QByteArray antes = TesteAmbiente::LeArquivo(Arquivo());
    Ecf.AbreCupom();
    VendeItem();
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo()), antes);
    EXPECT_EQ(G->Contagem(QStringLiteral("GrandeTotal")), 0);
    G->Responde(QStringLiteral("NumSerie"), QStringLiteral("XX999"));
    EXPECT_EQ(Mensagem<EZIVoAAC_NumSerieNaoEncontrado>([this] { Ecf.AbreNaoFiscal(); }),
              QStringLiteral("ECF de Número de série XX999 não encontrado no Arquivo Auxiliar Criptografado."));

    Ecf.SetVerificarApenasNumeroSerieNoAAC(false);
    Ecf.SetAAC(nullptr);
    G->LimpaChamadas();
    Ecf.AbreCupom();
    VendeItem();
    Ecf.AbreRelatorioGerencial(1);
    EXPECT_EQ(G->Contagem(QStringLiteral("NumSerie")), 0);
    EXPECT_EQ(G->Contagem(QStringLiteral("GrandeTotal")), 0);
}

// The operations run the reload check: a file replaced on disk is read again.
TEST_F(GrandeTotal, ArquivoTrocadoEmDiscoLidoDeNovo)
{
    Ecf.SetAAC(&Lido);
    int leituras = 0;
    Lido.OnDepoisAbrirArquivo = [&](TZIVoAAC*) { ++leituras; };
    Ecf.CancelaItemVendido(1);
    EXPECT_EQ(leituras, 1);
    Ecf.CancelaItemVendido(1);
    EXPECT_EQ(leituras, 1);
    Grava(Serie, 100.0);
    Ecf.Sangria(5);
    EXPECT_EQ(leituras, 2);
}

// The link: refused while active (the old one stays), gone with the auxiliary file.
TEST_F(GrandeTotal, LigacaoDoAAC)
{
    Ecf.SetAAC(&Lido);
    Ecf.Ativar();
    auto outro = std::make_unique<TZIVoAAC>();
    EXPECT_EQ(MensagemErro([&] { Ecf.SetAAC(outro.get()); }),
              QStringLiteral("Não é possível mudar ZIVoECF.AAC com o componente ativo"));
    EXPECT_EQ(MensagemErro([&] { Ecf.SetAAC(nullptr); }),
              QStringLiteral("Não é possível mudar ZIVoECF.AAC com o componente ativo"));
    EXPECT_EQ(Ecf.AAC(), &Lido);
    Ecf.SetAAC(&Lido);  // the same one: nothing
    Ecf.Desativar();
    Ecf.SetAAC(outro.get());
    outro.reset();
    EXPECT_EQ(Ecf.AAC(), nullptr);
    Ecf.AbreCupom();
    EXPECT_TRUE(G->Chamadas().contains(QStringLiteral("AbreCupom")));
}

}  // namespace
