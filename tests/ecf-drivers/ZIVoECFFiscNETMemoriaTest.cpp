// The FiscNET driver's downloads through the fake makers' libraries; their call log is
// the oracle, the driver is active again after every call.

#include "Ambiente.h"
#include "BibliotecaDinamica.h"
#include "Caminhos.h"
#include "ErroTeste.h"
#include "FiscNETTeste.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>

namespace {

// Fixture that gives a test its own folder with a call log and a config file. SetUp passes both
// paths to the fake libraries through environment variables. A test then picks a brand with
// AtivaMarca, scripts results with ConfiguraLib if it needs them, runs a download and compares
// Chamadas with the calls it expects.
class DownloadFiscNET : public ImpressoraFiscNET {
protected:
    QString Pasta;
    QString LogLib;
    QString ConfigLib;
    const QDateTime D1{QDate(2026, 12, 1), QTime(0, 0)};
    const QDateTime D2{QDate(2026, 12, 3), QTime(0, 0)};

    void SetUp() override
    {
        ImpressoraFiscNET::SetUp();
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("fiscnet-lib"));
        LogLib = Pasta + QStringLiteral("lib.log");
        ConfigLib = Pasta + QStringLiteral("lib.cfg");
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(LogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(ConfigLib));
        Texto("NumeroSerieECF", "SERIE01");
        Inteiro("ContadorProprietarios", 2);
        // ELGIN.ini lies in the program folder, outside Pasta, so it is removed before and after a
        // test. Otherwise an old copy could satisfy the ini checks of the Elgin test.
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("ELGIN.ini"));
    }
    void TearDown() override
    {
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        TesteAmbiente::Apaga(Pasta);
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("ELGIN.ini"));
    }

    // The brand goes into the printer before activation; the library folder is set on the driver
    // afterwards. Subpasta selects another set of libraries, such as "sem-paf".
    void AtivaMarca(const QByteArray& Marca, const char* Subpasta = "")
    {
        Texto("Marca", Marca);
        Ativa();
        Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/") + Subpasta);
    }
    void ConfiguraLib(const QByteArray& Texto) { TesteAmbiente::EscreveArquivo(ConfigLib, Texto); }
    QStringList Chamadas() const
    {
        const QByteArray t = TesteAmbiente::LeArquivo(LogLib);
        // A log that does not exist reads as "<ausente>" and becomes an empty list, so a test can
        // assert that no library function ran.
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
    // No separator is put between Pasta and the name, so Pasta has to end in one.
    QByteArray Nome(const char* Arquivo) const { return QFile::encodeName(Pasta + Arquivo); }
};

TEST_F(DownloadFiscNET, DataRegisETermoprinterPorDatas)
{
    AtivaMarca("Termoprinter");
    Driver().ArquivoMFD_DLL(D1, D2, Nome("ato.txt"), {docTodos}, finMFD);
    EXPECT_EQ(Chamadas(), QStringList{QStringLiteral("Gera_AtoCotepe1704_Periodo_MFD(COM1|TP1|%1ato.txt|01/12/2026|03/12/2026)")
                                          .arg(Pasta)});
    EXPECT_TRUE(QFile::exists(Pasta + "ato.txt"));
    EXPECT_TRUE(Ecf.Ativo());

    // The config line makes the library function return -8. The driver has to raise an error
    // carrying both the code and its meaning, and must be active again despite the failure.
    ConfiguraLib("Gera_AtoCotepe1704_Periodo_MF=-8\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(D1, D2, Nome("mf.txt"), {docTodos}, finMF); }),
              QString::fromUtf8("Erro ao executar Gera_AtoCotepe1704_Periodo_MFD.\r\nCod.: -8 - Não existe redução "
                                "executada na data informada."));
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(DownloadFiscNET, MarcaContidaEmDataRegisPorContadores)
{
    // "regis" is just a piece of "dataregis", yet it selects that brand's function, Gera_PAF.
    // Counters are padded to six digits: 5 becomes 000005.
    AtivaMarca("regis");
    Driver().ArquivoMFD_DLL(5, 9, Nome("paf.txt"), {docTodos}, finMFD, tpcCOO);
    EXPECT_EQ(Chamadas().last(), QStringLiteral("Gera_PAF(COM1|TP1|%1paf.txt|000005|000009)").arg(Pasta));
    EXPECT_TRUE(QFile::exists(Pasta + "paf.txt"));
}

TEST_F(DownloadFiscNET, FuncaoAusenteFalhaAntesDeChamar)
{
    AtivaMarca("dataregis", "sem-paf");
    // The expected path comes from the same lookup the driver's loader offers, so the test does
    // not fix the library's file name on disk.
    const QString arquivo = TBibliotecaDinamica::ArquivoDaBiblioteca(Driver().PathDLL(), "DLLG2_Gerador.dll");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(D1, D2, Nome("a.txt"), {docTodos}, finMFD); }),
              QStringLiteral("Erro ao carregar a função:Gera_PAF de: ") + arquivo);
    // The function is looked up before anything runs, so the failure leaves no call in the log.
    EXPECT_TRUE(Chamadas().isEmpty());
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(DownloadFiscNET, ElginAbrePortaDepoisDoIni)
{
    AtivaMarca("elgin");
    // The results are used up in order: the first open returns -4 and the second 1, which is why
    // the log shows two opens before the memory is read.
    ConfiguraLib("Elgin_AbrePortaSerial=-4,1\n");
    Driver().ArquivoMFD_DLL(D1, D2, Nome("ato.txt"), {docTodos}, finTDM);
    // The memory is first read into Memoria.tdm beside the target, and ato.txt is generated from
    // that file. The dates travel as yyyymmdd, unlike the dd/mm/yyyy of the Termoprinter call.
    EXPECT_EQ(Chamadas(), (QStringList{
                              "Elgin_AbrePortaSerial()",
                              "Elgin_AbrePortaSerial()",
                              QStringLiteral("Elgin_LeMemoriasBinario(%1Memoria.tdm|SERIE01|1)").arg(Pasta),
                              QStringLiteral("Elgin_GeraArquivoATO17Binario(%1Memoria.tdm|%1ato.txt|20261201|20261203|D|2|TDM)")
                                  .arg(Pasta),
                              "Elgin_FechaPortaSerial()"}));
    TIniFile ini(PastaPrograma() + QStringLiteral("ELGIN.ini"));
    EXPECT_EQ(ini.ReadString("Sistema", "Porta"), "COM1");
    EXPECT_EQ(ini.ReadString("Sistema", "Path"), Pasta);
    EXPECT_EQ(ini.ReadString("Sistema", "Gera_RFD_REDZ"), "1");

    // A failing step still closes the port.
    ConfiguraLib("Elgin_LeMemoriasBinario=0\n");
    // The log is dropped so that last() below can only come from the failing download, not from
    // the close of the first one.
    TesteAmbiente::Apaga(LogLib);
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMF_Binario_DLL(Nome("mf.bin")); }),
              QStringLiteral("Erro ao executar Elgin_LeMemoriasBinario.\r\nCod.: 0"));
    EXPECT_EQ(Chamadas().last(), "Elgin_FechaPortaSerial()");
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(DownloadFiscNET, OutrasMarcasEBinarios)
{
    AtivaMarca("");
    // Also two steps, here with ZIVo.TDM as the intermediate file. A counter range sends C and
    // six-digit numbers where the Elgin date range sent D and dates.
    Driver().ArquivoMFD_DLL(1, 2, Nome("ato.txt"), {docTodos}, finMF, tpcCRZ);
    EXPECT_EQ(Chamadas(), (QStringList{QStringLiteral("DLLReadLeMemorias(COM1|%1ZIVo.TDM|SERIE01|1)").arg(Pasta),
                                       QStringLiteral("DLLATO17GeraArquivo(%1ZIVo.TDM|%1ato.txt|000001|000002|C|1|MF)")
                                           .arg(Pasta)}));
    // The library's own binary name in another letter case is written where asked.
    TesteAmbiente::Apaga(LogLib);
    Driver().ArquivoMF_Binario_DLL(Nome("zivomf.mf"));
    EXPECT_EQ(Chamadas(), QStringList{QStringLiteral("DLLReadLeMemorias(COM1|%1zivomf.mf|SERIE01|1)").arg(Pasta)});
    EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "zivomf.mf"), "BIN");
    // Another name gets a copy of the library's file.
    Driver().ArquivoMFD_Binario_DLL(tdmfdCOO, Nome("mfd.bin"), "000001", "000009");
    EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "mfd.bin"), "BIN");
    EXPECT_TRUE(Ecf.Ativo());
}
}  // namespace
