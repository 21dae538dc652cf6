// The Sweda STX driver's memory readings on the pseudo-terminal and the files it has the
// fake CONVECF.DLL write; the fake library's log is the oracle of calls and arguments.

#include "Ambiente.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ErroTeste.h"
#include "SwedaSTXTeste.h"

#include <QDir>
#include <QFile>

namespace {

// Covers the readings that the printer returns as text and the files produced through the library,
// down to the connection settings the driver writes to SWC.INI. SetUp prepares a folder, the
// library's log and its scripted results. A test activates the printer, calls a reading and
// compares either the printer's commands or the library calls, often through Miolo(), which leaves
// out the opening and the closing. The driver and the library also write outside the test's
// folder, so TearDown has to clean those places too.
class SwedaSTXMemoria : public ImpressoraSwedaSTX {
protected:
    // Maps COM12 to the pseudo-terminal for the life of the test. The base class is constructed
    // before this member, so Serial already exists when its path is taken.
    PortaMapeada Com12{QStringLiteral("COM12"), Serial.Caminho()};
    QString Pasta;  // this test's folder of files
    QString LogLib;
    QString ConfigLib;

    void SetUp() override
    {
        ImpressoraSwedaSTX::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("swedastx-%1").arg(QLatin1String(info->name())));
        LogLib = Pasta + QStringLiteral("lib.log");
        ConfigLib = Pasta + QStringLiteral("lib.cfg");
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(LogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(ConfigLib));
        Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    }
    void TearDown() override
    {
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        TesteAmbiente::Apaga(Pasta);
        // SWC.INI and the SWEDA folder are written beside the program, where the tests share them.
        // A leftover SWC.INI would break the test that expects it not to have been created.
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("SWC.INI"));
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("SWEDA"));
        // The library writes images given by bare name into its own folder, which also outlives
        // the test.
        for (const char* nome : {"ZIVo.MF", "imagem.mf"})
            TesteAmbiente::Apaga(QStringLiteral(PDV_VENDORLIBS_DIR "/") + QLatin1String(nome));
    }

    QStringList Chamadas() const
    {
        const QByteArray t = TesteAmbiente::LeArquivo(LogLib);
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
    // The calls between the connection and its closing.
    QStringList Miolo() const
    {
        // The opening and the closing are removed only where they belong, at the two ends. One in
        // any other place stays in the list and fails the comparison.
        QStringList c = Chamadas();
        if (!c.isEmpty() && c.first().startsWith(QLatin1String("ECF_AbreConnectC(")))
            c.removeFirst();
        if (!c.isEmpty() && c.last() == QLatin1String("ECF_FechaPortaSerial()"))
            c.removeLast();
        return c;
    }
    // The driver takes file names as encoded bytes, whereas the log is compared as QString; tests
    // decode the name again for that.
    QByteArray Arquivo(const char* Nome) const { return QFile::encodeName(Pasta + QLatin1String(Nome)); }
};

// Both days are at midnight, which matters where the time of day takes part in the reading. The
// printer gets them as 05/03/2014, the library mostly as 05/03/14.
const QDateTime Dia5(QDate(2014, 3, 5), QTime(0, 0));
const QDateTime Dia9(QDate(2014, 3, 9), QTime(0, 0));

TEST_F(SwedaSTXMemoria, LeiturasImpressasEComoTexto)
{
    Ativa();
    auto comandos = [&](const std::function<void()>& Acao) {
        QList<QByteArray> r = Enviados(Acao);
        // Drops the status polls of the printing wait, as they are not what is compared here.
        r.removeAll(QByteArray("34"));
        return r;
    };
    // The last argument picks the closing letter: false gives C, true gives S.
    EXPECT_EQ(comandos([&] { Driver().LeituraMemoriaFiscal(1, 5, false); }), QList<QByteArray>{"17|1|5|C"});
    EXPECT_EQ(comandos([&] { Driver().LeituraMemoriaFiscal(Dia5, Dia9, true); }),
              QList<QByteArray>{"18|05/03/2014|09/03/2014|S"});

    struct Caso {
        std::function<void(QStringList&)> Acao;
        QByteArray Comando;
    };
    // The number and place of the fields differ by command: 18 has an empty field between TXT and
    // CPWIN, and 44 has one before TXT.
    const Caso casos[] = {
        {[&](QStringList& L) { Driver().LeituraMemoriaFiscalSerial(1, 12, L, false); }, "17|1|12|C|TXT|CPWIN"},
        {[&](QStringList& L) { Driver().LeituraMemoriaFiscalSerial(Dia5, Dia9, L, true); },
         "18|05/03/2014|09/03/2014|S|TXT||CPWIN"},
        {[&](QStringList& L) { Driver().LeituraMFDSerial(Dia5, Dia9, L, {}); }, "45|05/03/2014|09/03/2014|TXT|CPWIN"},
        {[&](QStringList& L) { Driver().LeituraMFDSerial(1, 12, L, {}); }, "44|1|12||TXT|CPWIN"},
    };
    for (const Caso& c : casos) {
        // Replies are queued by command number, here the first two characters of the expected
        // command, so "17|1|12|C|TXT|CPWIN" queues them for 17.
        Impressora.Blocos(c.Comando.left(2), {TBlocoSTX::DadosBloco("MEMORIA\r\n"), TBlocoSTX::DadosBloco("FIM\r\n"),
                                              TBlocoSTX::Final(0)});
        QStringList linhas;
        EXPECT_EQ(comandos([&] { c.Acao(linhas); }), QList<QByteArray>{c.Comando});
        EXPECT_EQ(linhas, (QStringList{"MEMORIA", "FIM"})) << c.Comando.constData();
    }
}

TEST_F(SwedaSTXMemoria, ConfiguracaoEConexaoDaBiblioteca)
{
    // The number in the port's name ends up as PORTA=12 in SWC.INI, so the port has to be set
    // before the printer is activated.
    Ecf.SetPorta(QStringLiteral("COM12"));
    Ativa();
    const QByteArray arquivo = Arquivo("espelho.txt");
    Driver().EspelhoMFD_DLL(1, 250, arquivo, {});
    const QString programa = PastaPrograma();
    EXPECT_EQ(Chamadas(), (QStringList{"ECF_AbreConnectC(0|" + programa + u')',
                                       "ECF_DownloadMFD(" + QFile::decodeName(arquivo) + "|2|000001|000250|0)",
                                       "ECF_FechaPortaSerial()"}));
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().Ativo());

    const QByteArray ini = TesteAmbiente::LeArquivo(programa + QStringLiteral("SWC.INI"));
    // The folder is written to the file in the system code page, so it is encoded the same way
    // before the byte comparison. The section title is likewise checked with one byte per accented
    // letter.
    const QByteArray pasta = CodificaPagina(programa, cpSistema);
    EXPECT_TRUE(ini.contains("[COMUNICA\xC7\xC3O]")) << ini.constData();
    for (const QByteArray& linha : {QByteArray("PORTA=12"), QByteArray("VELOCIDADE=9600"),
                                    "LOG=" + pasta + "LogDLLSweda.txt", QByteArray("[SWEDA]"), "DIRETORIO=" + pasta})
        EXPECT_TRUE(ini.contains(linha)) << linha.constData();

    TesteAmbiente::Apaga(LogLib);
    Driver().EspelhoMFD_DLL(Dia5, Dia9, arquivo, {});
    EXPECT_EQ(Miolo(), QStringList{"ECF_DownloadMFD(" + QFile::decodeName(arquivo) + "|1|05/03/14|09/03/14|0)"});
}

TEST_F(SwedaSTXMemoria, ArquivosDoAtoCotepe)
{
    Ativa();
    const QByteArray arquivo = Arquivo("cotepe.txt");
    const QString nome = QFile::decodeName(arquivo);
    const QString mf = Pasta + QStringLiteral("MF.BIN");
    struct Caso {
        std::function<void()> Acao;
        QStringList Miolo;
    };
    // The first argument is 3 for finTDM and 2 for the others. By counters only finMF downloads an
    // image, MF.BIN beside the output file. By dates finTDM does, under the bare name ZIVo.MF.
    // Without an image the last argument stays empty. Counters are padded as elsewhere, four
    // digits for a CRZ and seven for a COO.
    const Caso casos[] = {
        {[&] { Driver().ArquivoMFD_DLL(1, 12, arquivo, {}, finMFD, tpcCRZ); },
         {"ECF_ReproduzirMemoriaFiscalMFD(2|0001|0012|" + nome + "|)"}},
        {[&] { Driver().ArquivoMFD_DLL(1, 12, arquivo, {}, finTDM, tpcCOO); },
         {"ECF_ReproduzirMemoriaFiscalMFD(3|0000001|0000012|" + nome + "|)"}},
        {[&] { Driver().ArquivoMFD_DLL(1, 12, arquivo, {}, finMF, tpcCOO); },
         {"ECF_DownloadMF(" + mf + u')', "ECF_ReproduzirMemoriaFiscalMFD(2|0000001|0000012|" + nome + u'|' + mf + u')'}},
        {[&] { Driver().ArquivoMFD_DLL(Dia5, Dia9, arquivo, {}, finTDM); },
         {"ECF_DownloadMF(ZIVo.MF)", "ECF_ReproduzirMemoriaFiscalMFD(3|05/03/14|09/03/14|" + nome + "|ZIVo.MF)"}},
        {[&] { Driver().ArquivoMFD_DLL(Dia5, Dia9, arquivo, {}, finMFD); },
         {"ECF_ReproduzirMemoriaFiscalMFD(2|05/03/14|09/03/14|" + nome + "|)"}},
    };
    for (const Caso& c : casos) {
        // The log is cleared for each case, since Miolo() reads it whole.
        TesteAmbiente::Apaga(LogLib);
        c.Acao();
        EXPECT_EQ(Miolo(), c.Miolo);
        EXPECT_TRUE(QFile::exists(nome));
    }

    // A file the library reports as done but did not write.
    TesteAmbiente::Apaga(nome);
    TesteAmbiente::EscreveArquivo(ConfigLib, "SemArquivo=ECF_ReproduzirMemoriaFiscalMFD\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(1, 2, arquivo, {}, finMFD, tpcCRZ); }),
              QStringLiteral("Erro na execução de ECF_DownloadMFD.\r\nArquivo: \"") + nome + QStringLiteral("\" não gerado"));
}

TEST_F(SwedaSTXMemoria, RegistrosCAT52DiaADia)
{
    Ativa();
    // Returns only the calls of this one run, so that the days can be counted.
    auto dias = [&](const QDateTime& De, const QDateTime& Ate) {
        TesteAmbiente::Apaga(LogLib);
        Driver().PafMF_GerarCAT52(De, Ate, QString(), QString());
        return Miolo();
    };
    const QDateTime d(QDate(2014, 3, 5), QTime(0, 0));
    // Both ends of the range count: the 5th to the 7th gives three calls, one per day, after a
    // single download of the image.
    EXPECT_EQ(dias(d, d.addDays(2)), (QStringList{"ECF_DownloadMF(ZIVo.MF)", "ECF_GeraRegistrosCAT52MFD(ZIVo.MF|05/03/2014)",
                                                  "ECF_GeraRegistrosCAT52MFD(ZIVo.MF|06/03/2014)",
                                                  "ECF_GeraRegistrosCAT52MFD(ZIVo.MF|07/03/2014)"}));
    // The time of day counts as well. Starting on the 5th at noon, the third step falls on the 7th
    // at noon, past the end at midnight, so only two days are generated.
    EXPECT_EQ(dias(d.addSecs(12 * 3600), d.addDays(2)).size(), 3);  // the image and two days

    // The results are used one per call: the first day returns 1, the second -3. The message must
    // therefore name the 6th, and the port must still be closed as the last call.
    TesteAmbiente::EscreveArquivo(ConfigLib, "ECF_GeraRegistrosCAT52MFD=1,-3\n");
    TesteAmbiente::Apaga(LogLib);
    EXPECT_EQ(MensagemDe([&] { Driver().PafMF_GerarCAT52(d, d.addDays(2), QString(), QString()); }),
              QStringLiteral("Erro ao executar ECF_GeraRegistrosCAT52MFD.\r\nCod.: -3 - Não existe movimento\r\n"
                             "Para a data de: \"06/03/2014\""));
    EXPECT_EQ(Chamadas().last(), "ECF_FechaPortaSerial()");
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(SwedaSTXMemoria, FalhasDaBiblioteca)
{
    Ativa();
    const QByteArray arquivo = Arquivo("espelho.txt");
    // A connection that returns 0 ends the reading with an error, after which the ECF has to be
    // active again.
    TesteAmbiente::EscreveArquivo(ConfigLib, "ECF_AbreConnectC=0\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QStringLiteral("Erro: 0 ao abrir a Porta com:\r\nECF_AbrePortaSerial"));
    EXPECT_TRUE(Ecf.Ativo());

    // This code has a text of its own, which the driver adds to the number. For one without a
    // text, such as 7, only the number is given.
    TesteAmbiente::EscreveArquivo(ConfigLib, "ECF_DownloadMFD=-27\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, arquivo, {}); }),
              QStringLiteral("Erro ao executar ECF_DownloadMFD.\r\nCod.: -27 - Status do ECF diferente de 6,0,0,0 "
                             "(Ack,St1,St2,St3)."));
    EXPECT_EQ(Chamadas().last(), "ECF_FechaPortaSerial()");
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(TZIVoECFSwedaSTX::DescricaoErroDLL(7), QStringLiteral("Cod.: 7"));

}

TEST_F(SwedaSTXMemoria, FuncaoAusenteParaAntesDaPorta)
{
    Ativa();
    // This library lacks just the CAT52 function, which EspelhoMFD_DLL does not call. The error
    // shows that the functions are loaded together before any is used, and the checks below that
    // neither the library nor SWC.INI was touched.
    Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/sem-cat52/"));
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 2, Arquivo("espelho.txt"), {}); }),
              QStringLiteral("Erro ao carregar a função:ECF_GeraRegistrosCAT52MFD de: CONVECF.DLL"));
    EXPECT_TRUE(Chamadas().isEmpty());
    EXPECT_FALSE(QFile::exists(PastaPrograma() + QStringLiteral("SWC.INI")));
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().Ativo());
}

TEST_F(SwedaSTXMemoria, ImagensBinariasDaPastaSweda)
{
    Ativa();
    const QString serie = QStringLiteral("SW031300000000000123");
    // The register holds the memory's number after two other characters. The driver needs it to
    // find the MFD image, while the MF image is found by the printer's serial number.
    Impressora.Registro("I32", "OP" "MFD012345678901234567");
    const QString pasta = PastaPrograma() + QStringLiteral("SWEDA/") + serie + u'/';
    QDir().mkpath(pasta);
    // The two images are put where the driver will look for them, each with its own content, so
    // the checks tell which file was copied to the destination.
    TesteAmbiente::EscreveArquivo(pasta + serie + QStringLiteral(".MF"), "IMAGEM MF");
    TesteAmbiente::EscreveArquivo(pasta + QStringLiteral("MFD012345678901234567.MFD"), "IMAGEM MFD");

    const QByteArray mf = Arquivo("imagem.mf");
    Driver().ArquivoMF_Binario_DLL(mf);
    EXPECT_EQ(Miolo(), QStringList{"ECF_DownloadMF(imagem.mf)"});
    EXPECT_EQ(TesteAmbiente::LeArquivo(QFile::decodeName(mf)), "IMAGEM MF");

    TesteAmbiente::Apaga(LogLib);
    const QByteArray mfd = Arquivo("imagem.mfd");
    // Here the limits are passed on as given, 1 and 9, without the zeros that EspelhoMFD_DLL adds.
    Driver().ArquivoMFD_Binario_DLL(tdmfdCOO, mfd, "1", "9");
    EXPECT_EQ(Miolo(), QStringList{"ECF_DownloadMFD(imagem.mfd|2|1|9|0)"});
    EXPECT_EQ(TesteAmbiente::LeArquivo(QFile::decodeName(mfd)), "IMAGEM MFD");
    // The library also left a file in its own folder, and TearDown does not remove this name.
    TesteAmbiente::Apaga(QStringLiteral(PDV_VENDORLIBS_DIR "/imagem.mfd"));
}

}  // namespace
