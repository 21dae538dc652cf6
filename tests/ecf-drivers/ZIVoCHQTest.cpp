// The cheque printer component: the cheque fields, the model switch, the fiscal
// printer link, the code pages and the port held open for each operation.
#include "Ambiente.h"
#include "CHQGravador.h"
#include "ErroTeste.h"
#include "Exception.h"
#include "PortaInternaTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "cheque/ZIVoCHQ.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ComponenteCheque, Banco)
{
    // The bank is kept as three digits, "1" becoming "001". Zero, a fourth digit and text are
    // refused with one message and leave the earlier value in place.
    TZIVoCHQ chq;
    chq.SetBanco("1");
    EXPECT_EQ(chq.Banco(), "001");
    for (const char* ruim : {"0", "1000", "abc"}) {
        EXPECT_EQ(MensagemDe([&] { chq.SetBanco(ruim); }), "Valor do Banco deve ser de 001 a 999") << ruim;
        EXPECT_EQ(chq.Banco(), "001");
    }
    chq.SetBanco("237");
    EXPECT_EQ(chq.Banco(), "237");
    // Empty is accepted and clears the bank, unlike the refused values above.
    chq.SetBanco("");
    EXPECT_EQ(chq.Banco(), "");
}

TEST(ComponenteCheque, ModeloEAtivacao)
{
    // Registers the recording driver for this model; it is declared before the component so that
    // it is in place when SetModelo looks for a driver and outlives the component.
    TRegistroCHQGravador gravador(chqImpressoraComum);
    TZIVoCHQ chq;
    EXPECT_EQ(chq.Porta(), "COM1");
    EXPECT_EQ(chq.Device()->TimeOut(), 1);
    EXPECT_EQ(chq.ModeloStr(), QString::fromUtf8("Não Definida"));
    EXPECT_EQ(MensagemDe([&] { chq.Ativar(); }), QString::fromUtf8("Modelo não definido"));
    // A value outside the models has no driver: refused, and nothing changes.
    EXPECT_EQ(MensagemDe([&] { chq.SetModelo(TZIVoCHQModelo(chqElgin + 1)); }),
              "Impressora de cheques sem driver: 10");
    // The refusal must come before the old model is given up, so the component stays usable.
    EXPECT_EQ(chq.Modelo(), chqNenhuma);

    chq.SetModelo(chqImpressoraComum);
    EXPECT_EQ(chq.ModeloStr(), "Gravador");
    chq.SetPorta("");  // no port: the driver opens nothing
    chq.Ativar();
    EXPECT_TRUE(chq.Ativo());
    chq.SetModelo(chqImpressoraComum);  // the same model: nothing, also while active
    // Only a real change is refused while active; the assignment of the same model above passes.
    EXPECT_EQ(MensagemDe([&] { chq.SetModelo(chqNenhuma); }),
              QString::fromUtf8("Não é possível mudar o Modelo com ZIVoCHQ Ativo"));
    chq.Desativar();
    // The log shows one activation and one deactivation: neither the repeated model nor the
    // refused one touched the driver. The bracket tells the state of the port at the moment of the
    // call.
    EXPECT_EQ(GravadorCHQ(chq).Chamadas(), (QStringList{"Ativar [fechada]", "Desativar [fechada]"}));

    // The driver belongs to a cheque printer component only.
    QObject outro;
    EXPECT_EQ(MensagemDe([&] { TZIVoCHQClass d(&outro); }), "Essa Classe deve ser instanciada por TZIVoCHQ");
}

TEST(ComponenteCheque, LigacaoComAImpressoraFiscal)
{
    TRegistroCHQGravador ecf(chqImpressoraECF);
    TRegistroCHQGravador comum(chqImpressoraComum);
    TZIVoCHQ chq;
    // Held by pointer so that the test can destroy the fiscal printer while the component still
    // refers to it.
    auto impressora = std::make_unique<TZIVoECF>();
    // Linking alone selects the fiscal model and empties the port; a port set afterwards is
    // ignored.
    chq.SetECF(impressora.get());
    EXPECT_EQ(chq.Modelo(), chqImpressoraECF);
    EXPECT_EQ(chq.Porta(), "");
    chq.SetPorta("COM2");
    EXPECT_EQ(chq.Porta(), "");
    EXPECT_EQ(chq.CHQ()->ECF(), impressora.get());

    // Choosing another model undoes the link in the component and in the new driver, so neither
    // keeps a pointer to the fiscal printer.
    chq.SetModelo(chqImpressoraComum);
    EXPECT_EQ(chq.ECF(), nullptr);
    EXPECT_EQ(chq.CHQ()->ECF(), nullptr);

    chq.SetECF(impressora.get());
    // Destroying the linked printer must clear both pointers; a stale one would be used after the
    // object is gone.
    impressora.reset();
    EXPECT_EQ(chq.ECF(), nullptr);
    EXPECT_EQ(chq.CHQ()->ECF(), nullptr);
}

// The bytes of a text in a code page, by iconv.
QByteArray Iconv(const QString& Texto, const char* Pagina)
{
    // The text stands inside single quotes in the shell command, so it must not contain one. od
    // prints the bytes in hex, tr joins them and fromHex turns them back.
    return QByteArray::fromHex(TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(),
                                                 QStringLiteral("printf '%s' '") + Texto + "' | iconv -f UTF-8 -t " +
                                                     Pagina + " | od -An -tx1 | tr -d ' \\n'"));
}

TEST(ComponenteCheque, PaginaDeCodigo)
{
    TRegistroCHQGravador comum(chqImpressoraComum);
    TZIVoCHQ chq;
    // Code page 0: trimmed, plain ASCII; the letters the accent table maps and blanks
    // for the rest.
    chq.SetCidade(QString::fromUtf8(" São Paulo "));
    EXPECT_EQ(chq.Cidade(), "Sao Paulo");
    chq.SetFavorecido(QString::fromUtf8("Æsir\tØl ×÷ ßð Þ ÿ €"));
    // Ø becomes the digit 0, × and ÷ become x and /, and the tab a blank. The euro sign has no
    // mapping, and the blank it leaves stays at the end, so trimming cannot come after the
    // mapping.
    EXPECT_EQ(chq.Favorecido(), "Asir 0l x/ Bo b y  ");
    chq.SetObservacao(QString::fromUtf8(" Ação "));
    // The remark keeps its outer blanks, unlike the city.
    EXPECT_EQ(chq.Observacao(), " Acao ");

    // Affects the texts set from here on; the remark stored above keeps its bytes.
    chq.SetPaginaDeCodigo(850);
    chq.SetCidade(QString::fromUtf8(" São Paulo "));
    const QByteArray cp850 = Iconv(QString::fromUtf8("São Paulo"), "CP850");
    // Fixed bytes check the iconv helper itself before its result serves as the expected value: ã
    // is C6 in page 850.
    EXPECT_EQ(cp850.toHex(' '), "53 c6 6f 20 50 61 75 6c 6f");
    EXPECT_EQ(chq.Cidade(), cp850);
    chq.SetFavorecido(QString::fromUtf8("José Ção"));
    chq.SetBanco("341");
    chq.SetValor(12.34);

    // The new driver takes the bytes as they are, and the code page.
    chq.SetModelo(chqImpressoraComum);
    EXPECT_EQ(chq.PaginaDeCodigo(), 850);
    EXPECT_EQ(chq.Cidade(), cp850);
    EXPECT_EQ(chq.Favorecido(), Iconv(QString::fromUtf8("José Ção"), "CP850"));
    EXPECT_EQ(chq.Observacao(), " Acao ");
    EXPECT_EQ(chq.Banco(), "341");
    EXPECT_EQ(chq.Valor(), 12.34);
}

// The port is a file, so what the driver printed can be compared as text next to the recorder's
// list of calls.
class PortaDoCheque : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests share one file name, so text left by an earlier test is removed before the
        // port can write.
        TesteAmbiente::Apaga(fsArquivo);
        fsCHQ.SetModelo(chqImpressoraComum);
        fsCHQ.SetPorta("FILE:" + fsArquivo);
    }
    QByteArray Impresso() const { return TesteAmbiente::LeArquivo(fsArquivo); }
    TCHQGravador& Driver() { return GravadorCHQ(fsCHQ); }

    // The registration must come before fsCHQ, whose model is looked up in SetUp, and end after
    // it.
    TRegistroCHQGravador fsRegistro{chqImpressoraComum};
    QString fsArquivo = TesteAmbiente::PastaTemporaria() + "/cheque.txt";
    TZIVoCHQ fsCHQ;
};

TEST_F(PortaDoCheque, OperacaoAbreEFechaAPorta)
{
    // Nobody activated the component, so each operation opens and closes the port by itself.
    fsCHQ.ImprimirCheque();
    fsCHQ.ImprimirVerso({"linha 1", QString::fromUtf8("Observação")});
    // The port opens before the driver's Ativar and closes only after its Desativar, so the driver
    // can still send in both. The back of the cheque runs as lock, lines, unlock in one
    // activation.
    EXPECT_EQ(Driver().Chamadas(),
              (QStringList{"Ativar [aberta]", "ImprimirCheque [aberta]", "Desativar [aberta]", "Ativar [aberta]",
                           "TravarCheque [aberta]", "DestravarCheque [aberta]", "Desativar [aberta]"}));
    EXPECT_FALSE(fsCHQ.Device()->Ativo());
    EXPECT_FALSE(fsCHQ.Ativo());
    // Lines on the back are indented by ten blanks, and with code page 0 the accents are gone.
    EXPECT_EQ(Impresso(), "ImprimirCheque\r\nTravarCheque\r\n          linha 1\r\n          Observacao\r\n"
                          "DestravarCheque\r\n");

    // Activated before: stays active.
    fsCHQ.Ativar();
    fsCHQ.TravarCheque();
    // An operation closes only what it opened itself; after an explicit Ativar the port stays
    // open.
    EXPECT_TRUE(fsCHQ.Ativo());
    EXPECT_TRUE(fsCHQ.Device()->Ativo());
}

TEST_F(PortaDoCheque, FalhaDoDriverFechaAPorta)
{
    // Both failures are armed at once; the second operation also shows that the component can open
    // again after the first one failed.
    Driver().Falha("ImprimirCheque", "sem cheque");
    Driver().Falha("ChequePronto", "sem papel");
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirCheque(); }), "sem cheque");
    EXPECT_FALSE(fsCHQ.Ativo());
    EXPECT_FALSE(fsCHQ.Device()->Ativo());
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ChequePronto(); }), "sem papel");
    EXPECT_FALSE(fsCHQ.Ativo());
    EXPECT_FALSE(fsCHQ.Device()->Ativo());
}

TEST_F(PortaDoCheque, ChequePronto)
{
    EXPECT_TRUE(fsCHQ.ChequePronto());
    Driver().Responde(false);
    EXPECT_FALSE(fsCHQ.ChequePronto());
    // A negative answer is a normal result, and the port closes as it does after a positive one.
    EXPECT_FALSE(fsCHQ.Device()->Ativo());
}

TEST_F(PortaDoCheque, FalhaAoEnviar)
{
    TPortaInternaTeste porta(QStringLiteral("TESTE:CHQ"));
    fsCHQ.SetPorta(porta.Nome());
    // Only one sending fails, so the second line can go through.
    porta.FalhaEnvio(1);
    // The message names the driver first and then adds the port's own text on a second line.
    EXPECT_EQ(MensagemDe([&] { fsCHQ.ImprimirLinha("x"); }),
              "Erro ao enviar comandos para a Impressora de Cheques Gravador\r\nErro ao enviar para a porta TESTE:CHQ");
    fsCHQ.ImprimirLinha("y");
    // The failed "x" is neither kept nor sent again with the next line.
    EXPECT_EQ(porta.Recebido(), "y\r\n");
}

}  // namespace
