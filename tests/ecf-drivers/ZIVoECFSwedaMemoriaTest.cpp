// The Sweda driver's memory readings on the pseudo-terminal and the files it has the fake
// CONVECF.DLL write; the fake library's log is the oracle of calls and arguments.

#include "Ambiente.h"
#include "ErroTeste.h"
#include "RelogioTeste.h"
#include "SwedaTeste.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <chrono>
#include <thread>

namespace {

// Checks what the driver asks of the library and the printer for each kind of memory reading, and
// that the ECF is usable again afterwards. SetUp gives each test its own folder and uses two
// environment variables to tell the fake library where to log its calls and where to find its
// scripted results. A test then activates a model, calls a reading and compares Chamadas() or the
// fake printer's commands with the exact texts expected. The log and the config file outlive a
// single call, so tests delete or rewrite them between steps.
class SwedaMemoria : public ImpressoraSweda {
protected:
    QString Pasta;  // this test's folder of files
    QString LogLib;
    QString ConfigLib;

    void SetUp() override
    {
        ImpressoraSweda::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/sweda-%1/").arg(QLatin1String(info->name()));
        // The folder name depends only on the test's name, so an earlier run may have left files
        // here. An old output file would satisfy the exists() checks, and an old lib.cfg would
        // script failures nobody asked for.
        TesteAmbiente::Apaga(Pasta);
        QDir().mkpath(Pasta);
        LogLib = Pasta + QStringLiteral("lib.log");
        ConfigLib = Pasta + QStringLiteral("lib.cfg");
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(LogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(ConfigLib));
        Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    }
    void TearDown() override
    {
        // The variables belong to the process and would otherwise reach the next test that runs in
        // it.
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
    }

    QStringList Chamadas() const
    {
        // LeArquivo answers "<ausente>" for a missing file. That becomes an empty list, so "the
        // library was not called" can be tested with isEmpty().
        const QByteArray t = TesteAmbiente::LeArquivo(LogLib);
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(SwedaMemoria, EspelhoPorCOOEPorData)
{
    Ativa('H', "1.0");
    const QString arquivo = Pasta + QStringLiteral("espelho.txt");
    // A COO range goes out as type 2 with six-digit numbers: 1 and 250 become 000001 and 000250.
    Driver().EspelhoMFD_DLL(1, 250, QFile::encodeName(arquivo), {});
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(Chamadas(), (QStringList{"ECF_AbrePortaSerial()", "ECF_DownloadMFD(" + arquivo + "|2|000001|000250|0)",
                                       "ECF_FechaPortaSerial()"}));
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().Ativo());

    // Without the old log, the next check sees only the calls of the reading by date. That one is
    // type 1 with two-digit years, so 1 March 2024 is 01/03/24.
    TesteAmbiente::Apaga(LogLib);
    Driver().EspelhoMFD_DLL(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 15), QTime()),
                            QFile::encodeName(arquivo), {});
    EXPECT_TRUE(Chamadas().contains("ECF_DownloadMFD(" + arquivo + "|1|01/03/24|15/03/24|0)")) << Chamadas().join('\n').toStdString();
}

TEST_F(SwedaMemoria, ArquivoLegalPorContadores)
{
    Ativa('H', "1.0");
    const QString arquivo = Pasta + QStringLiteral("cotepe.txt");
    const QString mf = Pasta + QStringLiteral("MF.BIN");
    struct Caso {
        TZIVoECFTipoContador Tipo;
        int Inicio, Fim;
        const char* Textos;
    };
    // The counter type sets the padding: four digits for a CRZ (12 gives 0012), seven for a COO
    // (9000 gives 0009000). In both cases the fiscal memory is first downloaded to MF.BIN beside
    // the output file, and that image is the last argument of the second call.
    for (const Caso& c : {Caso{tpcCRZ, 12, 15, "0012|0015"}, Caso{tpcCOO, 1, 9000, "0000001|0009000"}}) {
        TesteAmbiente::Apaga(LogLib);
        Driver().ArquivoMFD_DLL(c.Inicio, c.Fim, QFile::encodeName(arquivo), {}, finMF, c.Tipo);
        EXPECT_EQ(Chamadas(), (QStringList{"ECF_AbrePortaSerial()", "ECF_DownloadMF(" + mf + ")",
                                           "ECF_ReproduzirMemoriaFiscalMFD(2|" + QLatin1String(c.Textos) + "|" +
                                               arquivo + "|" + mf + ")",
                                           "ECF_FechaPortaSerial()"}));
        EXPECT_TRUE(QFile::exists(mf));
    }
    // The config line makes the function return 0, which must reach the caller as the code in the
    // message and still leave the ECF active.
    TesteAmbiente::EscreveArquivo(ConfigLib, "ECF_DownloadMF=0\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(1, 2, QFile::encodeName(arquivo), {}, finMF, tpcCRZ); }),
              "Erro ao executar xECFDownloadMF\r\nCod.: 0");
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(SwedaMemoria, FalhasDaBiblioteca)
{
    Ativa('H', "1.0");
    const QByteArray arquivo = QFile::encodeName(Pasta + QStringLiteral("espelho.txt"));

    TesteAmbiente::EscreveArquivo(ConfigLib, "ECF_AbrePortaSerial=0\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              "Erro: 0 ao abrir a Porta com:\r\nECF_AbrePortaSerial");
    EXPECT_TRUE(Ecf.Ativo());
    // The log holds only the failed opening so far, so this close proves that the port is closed
    // even when opening it returned 0.
    EXPECT_TRUE(Chamadas().contains("ECF_FechaPortaSerial()"));

    // The new config replaces the port failure. The function now reports success without writing
    // its file, so the error can only come from the driver looking for the file itself.
    TesteAmbiente::EscreveArquivo(ConfigLib, "SemArquivo=ECF_DownloadMFD\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QString::fromUtf8("Erro na execução de ECF_DownloadMFD.\r\nArquivo: \"%1\" não gerado")
                  .arg(QFile::decodeName(arquivo)));

    Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/sem-swmfd/"));
    // The log still has the calls of the two failures above. Once it is gone, an empty list shows
    // that the missing Swmfd.dll is noticed before the port is opened.
    TesteAmbiente::Apaga(LogLib);
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QString::fromUtf8("Não foi encontrada a dll auxiliar Swmfd.dll."));
    EXPECT_TRUE(Chamadas().isEmpty());
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(SwedaMemoria, ImagemDaMemoriaFiscalTrazidaDaPastaDaBiblioteca)
{
    Ativa('H', "1.0");
    const QString arquivo = Pasta + QStringLiteral("memoria.bin");
    // The library gets the bare file name and writes in its own folder. The driver then has to
    // bring the file to the path asked for and leave no copy behind, which the last two checks
    // cover.
    Driver().ArquivoMF_Binario_DLL(QFile::encodeName(arquivo));
    EXPECT_TRUE(Chamadas().contains("ECF_DownloadMF(memoria.bin)"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), "MF");
    EXPECT_FALSE(QFile::exists(QStringLiteral(PDV_VENDORLIBS_DIR "/memoria.bin")));
}

TEST_F(SwedaMemoria, LeiturasSeriais)
{
    Ativa('C', "1.2");
    QStringList linhas;
    // This model refuses the reading with an error that names the method. The command list
    // compared below starts with the 15, so the refusal sent nothing.
    EXPECT_TRUE(MensagemDe([&] { Driver().LeituraMFDSerial(1, 250, linhas, {}); })
                    .contains(QStringLiteral("LeituraMFDSerial")));
    // One reply for each of the two readings that follow, as each sends its command and then a
    // "++" to fetch the text.
    Impressora.Enfileira("++", {".+0002FIM}.]}", ".+0002FIM}.]}"});
    Driver().LeituraMemoriaFiscalSerial(1, 30, linhas, true);
    Driver().LeituraMemoriaFiscalSerial(QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 3, 15), QTime()),
                                        linhas, false);
    // Reductions take four digits each (0001 and 0030) and dates six (010324 and 150324). The
    // closing bar sets these apart from the printed reading, which sends 1500010030 without it.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"1500010030|", "++", "1601032415032" "4|", "++"}));
    Ecf.Desativar();

    Impressora.Responde("27H", TSwedaFalsa::Texto(".+C000H", {{28, "01.00.05"}}));
    Ativa('H', "1.0");
    Impressora.Enfileira("++", {".+0002FIM}.]}"});
    Driver().LeituraMFDSerial(1, 250, linhas, {});
    EXPECT_EQ(Impressora.Comandos().at(0), "55000001000250#");
}

TEST_F(SwedaMemoria, LeituraImpressaEsperaPeloTamanhoDoPedido)
{
    Ativa('C', "1.1");  // swdB: 400 s plus one per reduction
    std::thread atrasada;
    // Declared after the thread, so it runs before the thread is destroyed; destroying a joinable
    // std::thread ends the process. It also puts the usual responder back, because the one
    // installed below refers to locals of this test.
    auto junta = qScopeGuard([&] {
        if (atrasada.joinable())
            atrasada.join();
        Serial.Responde(Impressora.Respondedor());
    });
    // The reading's reply comes 420 virtual seconds later: past the base time-out, within
    // the one of a request of 30 reductions.
    Serial.Responde([&](const QByteArray& Chegou) {
        // The usual responder runs first so that the command is recorded in Comandos(); only its
        // answer is held back.
        QList<TEnvioFalso> envios = Impressora.Respondedor()(Chegou);
        // The joinable() test lets just the first 15 start the thread. Later traffic gets the
        // normal answers.
        if (Impressora.Comandos().last().startsWith("15") && !atrasada.joinable()) {
            atrasada = std::thread([this] {
                // These pauses are real time: the first lets the driver begin waiting before the
                // clock jumps, the second lets it notice the jump before the reply arrives. With
                // 400 + 30 = 430 seconds allowed, 420 must not end the wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                RelogioTeste().Avanca(420000);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                Serial.Envia(".+0001}");
            });
            return QList<TEnvioFalso>();
        }
        return envios;
    });
    EXPECT_EQ(MensagemDe([&] { Driver().LeituraMemoriaFiscal(1, 30, false); }), "<nada>");
    EXPECT_EQ(Impressora.Comandos().first(), "1500010030");
}

}  // namespace
