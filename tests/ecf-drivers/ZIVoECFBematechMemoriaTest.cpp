// The Bematech driver's memory readings on the pseudo-terminal and the files it has the
// fake Bemafi32.dll write; the fake library's log is the oracle of calls and arguments.

#include "Ambiente.h"
#include "BematechTeste.h"
#include "BibliotecaDinamica.h"
#include "Caminhos.h"
#include "ErroTeste.h"
#include "IniFile.h"
#include "RelogioTeste.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Every test drives the driver against a fake printer on the serial line and a fake library that
// learns its log and settings paths from the environment. A test writes the library's behaviour
// with ConfiguraLib, runs an operation and then compares the lines of Chamadas with the expected
// calls and arguments.
class BematechMemoria : public ImpressoraBematech {
protected:
    // Ends with a slash, so file names are appended to it directly; the library's settings hold it
    // without the slash.
    QString Pasta;  // this test's folder of files
    QString LogLib;
    QString ConfigLib;

    // The folder bears the running test's name and is cleared before it is made again, so a log or
    // output file left by an earlier run cannot satisfy an expectation.
    void SetUp() override
    {
        ImpressoraBematech::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Pasta = TesteAmbiente::PastaTemporaria() + QStringLiteral("/bema-%1/").arg(QLatin1String(info->name()));
        TesteAmbiente::Apaga(Pasta);
        QDir().mkpath(Pasta);
        LogLib = Pasta + QStringLiteral("lib.log");
        ConfigLib = Pasta + QStringLiteral("lib.cfg");
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(LogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(ConfigLib));
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("BemaFi32.INI"));
        Impressora.RegistroBCD(11, "0001");  // user number 1
    }
    // Environment variables belong to the whole process, so they are unset here lest tests of
    // other fixtures inherit this test's paths.
    void TearDown() override
    {
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        // The library's settings file in the program folder would be read by the next
        // test as the cheque layouts' file.
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("BemaFi32.INI"));
        ImpressoraBematech::TearDown();
    }

    // Lines are key=value, read by the fake. A function's name as key sets its return codes, for
    // example AbrePortaSerial=-4,1 fails the first call and accepts the second.
    void ConfiguraLib(const QByteArray& Texto) { TesteAmbiente::EscreveArquivo(ConfigLib, Texto); }
    // One entry for each logged call, in order. LeArquivo reports a missing file as "<ausente>",
    // which here means that the library was not called, so the list is empty.
    QStringList Chamadas() const
    {
        const QByteArray t = TesteAmbiente::LeArquivo(LogLib);
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
    // The subfolder selects a variant of the fake library; "sem-espelho" is one whose mirror
    // function cannot be loaded.
    void UsaLib(const char* Subpasta = "") { Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/") + Subpasta); }
};

TEST_F(BematechMemoria, LeituraMFImpressaTemTempoPeloIntervalo)
{
    // The time-out is set to 3 seconds and the reply comes 100 virtual seconds later, so the
    // reading succeeds only if its own wait is longer than the configured one.
    AtivaFS(false);
    Ecf.SetTimeOut(3);
    std::thread atrasada;
    // Declared after the thread, so it runs before the thread's destructor, which would end the
    // program if the thread were still joinable. It also puts back the ordinary responder, because
    // the one below refers to locals of this test.
    auto junta = qScopeGuard([&] {
        if (atrasada.joinable())
            atrasada.join();
        Serial.Responde(Impressora.Respondedor());
    });
    // The printer acknowledges at once and answers 100 virtual seconds later.
    Serial.Responde([&](const QByteArray& Chegou) {
        // The ordinary responder builds the full answer first; the code below then only splits it
        // in time.
        QList<TEnvioFalso> envios = Impressora.Respondedor()(Chegou);
        // Holds back just the memory reading's reply. The thread stays joinable until the guard
        // joins it, so a second delay cannot start over the first.
        if (!Impressora.Comandos().isEmpty() && Impressora.Comandos().last().startsWith("\x1C\x08") &&
            envios.size() > 1 && !atrasada.joinable()) {
            // The pieces after the acknowledgement are joined into a separate buffer, which the
            // thread captures by value: the list is overwritten next and is gone by the time the
            // thread sends.
            QByteArray resto;
            for (qsizetype i = 1; i < envios.size(); ++i)
                resto += envios.at(i).Bytes;
            envios = {envios.first()};
            atrasada = std::thread([this, resto] {
                // These sleeps are real time while the clock's advance is virtual: 100000 ms pass
                // at once after the driver has had 300 ms to start waiting.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                RelogioTeste().Avanca(100000);
                // The driver sees the clock past a short time-out before the reply comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                Serial.Envia(resto);
            });
        }
        return envios;
    });
    // MensagemDe gives "<nada>" when the action raises no error. The numbers go out as six digits
    // each, 10 as 000010 and 40 as 000040.
    EXPECT_EQ(MensagemDe([&] { Ecf.LeituraMemoriaFiscal(10, 40, false); }), "<nada>");
    EXPECT_EQ(Impressora.Comandos().first(), QByteArray("\x1C\x08" "000010000040I"));
}

// The same kind of reading is asked for as text over the serial line, then printed. With the last
// argument true the closing letter is lower case, "r" for text and "i" for print, where the test
// above sends "I" for false.
TEST_F(BematechMemoria, LeiturasComoTexto)
{
    AtivaFS(true);
    Impressora.Resposta(QByteArray(1, 0x08), "LINHA 1\r\nLINHA 2\r\n", true);
    Impressora.Resposta(">E", "MFD 1\r\n", true);
    QStringList linhas;
    Driver().LeituraMemoriaFiscalSerial(10, 40, linhas, true);
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2"}));
    Driver().LeituraMFDSerial(15, 120, linhas, {docTodos});
    // The list is reused from the reading above, so this also proves that the old lines are
    // replaced and not added to.
    EXPECT_EQ(linhas, QStringList{"MFD 1"});
    Driver().LeituraMemoriaFiscal(QDateTime(QDate(2026, 1, 5), QTime()), QDateTime(QDate(2026, 1, 9), QTime()), true);
    // The printed reading then polls the end of printing with the status command.
    EXPECT_EQ(Impressora.Comandos(), (QList<QByteArray>{"\x1C\x08" "000010000040r", "\x1C>EC0000150001201",
                                                        "\x1C\x08" "050126090126i", "\x1C\x13"}));
}

TEST_F(BematechMemoria, VersaoDaBiblioteca)
{
    AtivaFS(true);
    UsaLib();
    struct Caso {
        const char* Versao;
        const char* Erro;
    };
    const Caso casos[] = {
        {"6,1,1,5", "A versão de Bemafi32.dll é: 6.1.1.5\r\nVocê deve atualizar para no mímimo: 6.1.1.6"},
        {"6.1.1.6", "<nada>"},
        {"6.2", "<nada>"},
        // Longer than the library's documented field: read whole, nothing overrun.
        {"6.1.1.5 compilacao 2019-05-01 build 1234567890", "A versão de Bemafi32.dll é: 6.1.1.5 compilacao 2019-05-01 "
                                                           "build 1234567890\r\nVocê deve atualizar para no mímimo: 6.1.1.6"},
    };
    for (const Caso& c : casos) {
        // The version changes between calls on the same active driver, and the last case is
        // refused after two accepted ones, so an earlier approval must not be remembered.
        ConfiguraLib(QByteArray("Versao=") + c.Versao + "\n");
        EXPECT_EQ(MensagemDe([&] { Ecf.EspelhoMFD_DLL(15, 120, QFile::encodeName(Pasta + "espelho.txt"), {docTodos}); }),
                  QString::fromUtf8(c.Erro))
            << c.Versao;
        // Refusing the library must not deactivate the printer.
        EXPECT_TRUE(Ecf.Ativo());
    }
}

// The error names the first function that could not be loaded. In the variant without the mirror
// the version function is still found, so the mirror is named; in a folder without the library the
// version function, wanted first, is named.
TEST_F(BematechMemoria, BibliotecaOuFuncaoAusente)
{
    AtivaFS(true);
    UsaLib("sem-espelho");
    EXPECT_EQ(MensagemDe([&] { Ecf.EspelhoMFD_DLL(15, 120, QFile::encodeName(Pasta + "e.txt"), {docTodos}); }),
              QString::fromUtf8("Erro ao carregar a função:Bematech_FI_EspelhoMFD de: Bemafi32.dll"));
    // The path is changed with the driver active, and the next call must load from the new folder
    // instead of keeping the earlier library.
    Driver().SetPathDLL(Pasta + "nada");
    EXPECT_EQ(MensagemDe([&] { Ecf.EspelhoMFD_DLL(15, 120, QFile::encodeName(Pasta + "e.txt"), {docTodos}); }),
              QString::fromUtf8("Erro ao carregar a função:Bematech_FI_VersaoDll de: Bemafi32.dll"));
    // The serial operations still work.
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_EQ(Ecf.Estado(), estLivre);
}

TEST_F(BematechMemoria, EspelhoPorCOOComPortaRetentada)
{
    AtivaFS(true);
    Driver().SetPathDLL(QString());  // the system's search, through the name map
    // With an empty path the library is found by this entry alone, which maps its name to the full
    // path of the fake.
    TIniFile(PastaPrograma() + "Bibliotecas.ini")
        .WriteString("Bibliotecas", "Bemafi32.dll", QStringLiteral(PDV_VENDORLIBS_DIR "/Bemafi32.dll"));
    const QString log = Pasta + "ecf.log";
    Ecf.SetArqLOG(log);
    // Different letters make a swap of the two keys visible in the logged arguments.
    const QString chave1(256, u'A'), chave2(256, u'B');
    Driver().SetPrimeiraChaveMFD(chave1);
    Driver().SetSegundaChaveMFD(chave2);
    // The first attempt to open the port returns -4 and the second 1, which is why the expected
    // log holds AbrePortaSerial twice.
    ConfiguraLib("AbrePortaSerial=-4,1\n");
    const QString arquivo = Pasta + "espelho.txt";
    // Old content is put there so that the later comparison proves the file was written anew.
    TesteAmbiente::EscreveArquivo(arquivo, "ANTIGO");
    Ecf.EspelhoMFD_DLL(15, 120, QFile::encodeName(arquivo), {docTodos});
    // Removed before the expectations, since the program folder is shared and other tests would
    // find this mapping.
    TesteAmbiente::Apaga(PastaPrograma() + "Bibliotecas.ini");

    // The whole list is compared, so an extra call or another order fails. The version is checked
    // and the settings reloaded before the port is opened, and the port is closed last. The COO
    // range 15 to 120 is passed as six digits.
    EXPECT_EQ(Chamadas(), (QStringList{"VersaoDll()", "ReloadINIFile()", "AbrePortaSerial()", "AbrePortaSerial()",
                                       "EspelhoMFD(" + arquivo + "|000015|000120|C|1|" + chave1 + "|" + chave2 + ")",
                                       "FechaPortaSerial()"}));
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), "ESPELHO MFD\r\n");
    TIniFile ini(PastaPrograma() + "BemaFi32.INI");
    // The driver writes these settings for the library: Path is the output file's folder without
    // its closing slash.
    EXPECT_EQ(ini.ReadSectionValues("Sistema"),
              (QStringList{"Porta=COM1", "ControlePorta=1", "Path=" + Pasta.chopped(1), "ProtocoloUnico=0"}));
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_TRUE(Driver().Ativo());
    // The key is passed to the library but must not reach the driver's own log.
    EXPECT_FALSE(TesteAmbiente::LeArquivo(log).contains(chave1.toLatin1()));

    // A failing mirror still gives the port back.
    ConfiguraLib("EspelhoMFD=-5\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(15, 120, QFile::encodeName(arquivo), {docTodos}); }),
              QString::fromUtf8("Erro ao executar Bematech_FI_EspelhoMFD.\r\nCod.: -5 - Erro ao Abrir a Porta de "
                                "Comunicação"));
    EXPECT_TRUE(Driver().Ativo());
}

// A library function can return without an error code and still write nothing. The driver then
// reports the missing file with its path, a different message from the one that carries a return
// code.
TEST_F(BematechMemoria, EspelhoSemArquivo)
{
    AtivaFS(true);
    UsaLib();
    ConfiguraLib("SemArquivo=EspelhoMFD\n");
    const QString arquivo = Pasta + "espelho.txt";
    TesteAmbiente::EscreveArquivo(arquivo, "ANTIGO");  // a stale file is never taken as new output
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(15, 120, QFile::encodeName(arquivo), {docTodos}); }),
              QString::fromUtf8("Erro na execução de Bematech_FI_EspelhoMFD.\r\nArquivo: \"%1\" não gerado").arg(arquivo));
}

// The report takes a month and a year, so the period must stay inside one calendar month: 25
// January to 3 February is just ten days and is still refused.
TEST_F(BematechMemoria, SintegraDeUmMes)
{
    AtivaFS(true);
    UsaLib();
    const QString arquivo = Pasta + "sintegra.txt";
    auto data = [](int m, int d) { return QDateTime(QDate(2026, m, d), QTime()); };
    EXPECT_EQ(MensagemDe([&] {
                  Driver().ArquivoMFD_DLL(data(1, 25), data(2, 3), QFile::encodeName(arquivo), {docTodos}, finSintegra);
              }),
              QString::fromUtf8("Permitido somente o período de um mês."));
    // The period is refused before the library is touched, even for its version.
    EXPECT_TRUE(Chamadas().isEmpty());

    // The accented name checks that the text reaches the library in an encoding the log can be
    // read back from.
    Driver().DadosArquivos().RazaoSocial = QString::fromUtf8("PADARIA SÃO JOÃO");
    Driver().ArquivoMFD_DLL(data(1, 1), data(1, 31), QFile::encodeName(arquivo), {docTodos}, finSintegra);
    // January comes out as the separate arguments 01 and 2026 instead of two dates.
    EXPECT_TRUE(Chamadas().contains(QString::fromUtf8("RelatorioSintegraMFD(63|%1|01|2026|PADARIA SÃO JOÃO|ENDERECO|"
                                                      "12345|COMP|BAIRRO|CIDADE|12345678|12345678|12345678|CONTATO)")
                                        .arg(arquivo)))
        << Chamadas().join("\n").toStdString();

    // This purpose is refused for the function; the expectation covers just the start of the
    // message.
    EXPECT_TRUE(MensagemDe([&] {
                    Driver().ArquivoMFD_DLL(data(1, 1), data(1, 31), QFile::encodeName(arquivo), {docTodos}, finNFP);
                }).startsWith("Procedure: ArquivoMFD_DLL"));
}

// The memory is downloaded once for the whole period and the register file is then generated day
// by day from that download. For three days from 10 January the download spans 10/01 to 12/01 and
// three generating calls follow, the last for 12/01.
TEST_F(BematechMemoria, CAT52UmaChamadaPorDia)
{
    AtivaFS(true);
    UsaLib();
    struct Caso {
        int Dias;
    };
    for (const Caso& c : {Caso{1}, Caso{3}}) {
        // The counts below are for one case, so the log of the previous one must go first.
        TesteAmbiente::Apaga(LogLib);
        const QDateTime inicio(QDate(2026, 1, 10), QTime());
        Driver().PafMF_GerarCAT52(inicio, inicio.addDays(c.Dias - 1), Pasta, QString());
        const QStringList chamadas = Chamadas();
        const QString download = Pasta + "download.mfd";
        // An assertion that stops the test, as the list is indexed below. Position 3 is the first
        // call after the version check, the settings reload and the opening of the port.
        ASSERT_GE(chamadas.size(), 4);
        EXPECT_EQ(chamadas.at(3), QStringLiteral("DownloadMFD(%1|1|10/01/2026|%2|1)")
                                      .arg(download, inicio.addDays(c.Dias - 1).toString("dd/MM/yyyy")));
        EXPECT_EQ(chamadas.filter("GeraRegistrosCAT52MFD(").size(), c.Dias);
        EXPECT_EQ(chamadas.filter("GeraRegistrosCAT52MFD(").last(),
                  QStringLiteral("GeraRegistrosCAT52MFD(%1|%2)")
                      .arg(download, inicio.addDays(c.Dias - 1).toString("dd/MM/yyyy")));
    }
}

TEST_F(BematechMemoria, ArquivosLegaisEDownloads)
{
    AtivaFS(true);
    UsaLib();
    const QString arquivo = Pasta + "arq.txt";
    const QByteArray nome = QFile::encodeName(arquivo);
    const QDateTime d1(QDate(2026, 1, 5), QTime()), d2(QDate(2026, 1, 9), QTime());
    struct Caso {
        // The actions capture the dates and the file name by reference, so those locals must
        // outlive the table.
        std::function<void()> Acao;
        QString Chamada;  // the library call it makes, arguments after the file
    };
    // The letter tells how the range is given: D for dates, Z for CRZ with four digits (3 as
    // 0003), C for COO with six (15 as 000015). The number two places later follows the purpose: 0
    // for finMF, 1 for finMFD, 2 for finTDM, 3 for finRZ. The binary download takes its range as
    // text and passes it unpadded.
    const Caso casos[] = {
        {[&] { Driver().ArquivoMFD_DLL(d1, d2, nome, {docTodos}, finMFD); },
         "ArquivoMFDPath(0|%1|05/01/2026|09/01/2026|D|1|1|||1)"},
        {[&] { Driver().ArquivoMFD_DLL(d1, d2, nome, {docTodos}, finTDM); },
         "ArquivoMFDPath(0|%1|05/01/2026|09/01/2026|D|1|2|||1)"},
        {[&] { Driver().ArquivoMFD_DLL(3, 7, nome, {docTodos}, finRZ, tpcCRZ); },
         "ArquivoMFDPath(0|%1|0003|0007|Z|1|3|||1)"},
        {[&] { Driver().ArquivoMFD_DLL(15, 120, nome, {docTodos}, finMF, tpcCOO); },
         "ArquivoMFDPath(0|%1|000015|000120|C|1|0|||1)"},
        {[&] { Driver().ArquivoMFD_DLL(d1, d2, nome, {docTodos}, finSPED); },
         "GeraRegistrosSpedCompleto(0|%1|05/01/2026|09/01/2026|T|5102| |00,00|00,00|TESTE|1234567)"},
        {[&] { Driver().ArquivoMFD_Binario_DLL(tdmfdCOO, nome, "15", "120"); }, "DownloadMFD(%1|2|15|120|1)"},
        {[&] { Driver().ArquivoMFD_Binario_DLL(tdmfdTotal, nome, "", ""); }, "DownloadMFD(%1|0|||1)"},
        {[&] { Driver().ArquivoMF_Binario_DLL(nome); }, "DownloadMF(%1)"},
    };
    for (const Caso& c : casos) {
        // Without this a call logged by an earlier case could satisfy the present one.
        TesteAmbiente::Apaga(LogLib);
        c.Acao();
        const QString esperada = c.Chamada.arg(arquivo);
        EXPECT_TRUE(Chamadas().contains(esperada)) << esperada.toStdString() << "\n"
                                                   << Chamadas().join("\n").toStdString();
    }
    // A legal file the library does not write is an error; a binary download is not checked.
    ConfiguraLib("SemArquivo=ArquivoMFDPath\nDownloadMF=1\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMFD_DLL(d1, d2, nome, {docTodos}, finMFD); }),
              QString::fromUtf8("Erro na execução de xBematech_FI_ArquivoMFDPath.\r\nArquivo: \"%1\" não gerado")
                  .arg(arquivo));
    // The return code of a binary download is still checked, although its file is not.
    ConfiguraLib("DownloadMF=-2\n");
    EXPECT_EQ(MensagemDe([&] { Driver().ArquivoMF_Binario_DLL(nome); }),
              QString::fromUtf8("Erro ao executar xBematech_FI_ArquivoMF.\r\nCod.: -2 - Parâmetro Inválido !"));
    // After the failed calls the driver must still hold its connection to the printer.
    EXPECT_TRUE(Driver().Ativo());
}

// Resolves a library name to a file, first without the map, then with it. The entry's name is
// matched without regard to case, a mapped plain name is joined to the given folder, and a mapped
// full path wins over that folder.
TEST(BibliotecaDinamica, MapaDeNomes)
{
    const QString ini = PastaPrograma() + "Bibliotecas.ini";
    TesteAmbiente::Apaga(ini);
    EXPECT_EQ(TBibliotecaDinamica::ArquivoDaBiblioteca(QString(), "Bemafi32.dll"), "Bemafi32.dll");
    EXPECT_EQ(TBibliotecaDinamica::ArquivoDaBiblioteca("/opt/pdv", "Bemafi32.dll"), "/opt/pdv/Bemafi32.dll");
    TIniFile(ini).WriteString("Bibliotecas", "bemafi32.DLL", "libbemafi.so");
    EXPECT_EQ(TBibliotecaDinamica::ArquivoDaBiblioteca(QString(), "Bemafi32.dll"), "libbemafi.so");
    // A closing backslash on the folder is taken as its separator, so the result has a single
    // slash.
    EXPECT_EQ(TBibliotecaDinamica::ArquivoDaBiblioteca("/opt/pdv\\", "Bemafi32.dll"), "/opt/pdv/libbemafi.so");
    TIniFile(ini).WriteString("Bibliotecas", "Bemafi32.dll", "/usr/lib/x/libbemafi.so");
    EXPECT_EQ(TBibliotecaDinamica::ArquivoDaBiblioteca("/opt/pdv", "Bemafi32.dll"), "/usr/lib/x/libbemafi.so");
    TesteAmbiente::Apaga(ini);

    TBibliotecaDinamica b;
    // A failed load leaves an error text, and the same object can then load from another folder.
    EXPECT_FALSE(b.Carregar("/nao/existe", "Bemafi32.dll"));
    EXPECT_FALSE(b.Erro().isEmpty());
    ASSERT_TRUE(b.Carregar(PDV_VENDORLIBS_DIR, "Bemafi32.dll"));
    EXPECT_NE(b.Funcao("Bematech_FI_DownloadMF"), nullptr);
    // An unknown function gives a null pointer here and not an error, so a caller has to test it.
    EXPECT_EQ(b.Funcao("Bematech_FI_NaoExiste"), nullptr);
    b.Liberar();
    EXPECT_FALSE(b.Carregada());
}

}  // namespace
