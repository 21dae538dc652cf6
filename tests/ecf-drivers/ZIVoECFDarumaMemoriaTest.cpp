// The Daruma driver's captured readings on a pseudo-terminal and the files it has the
// fake DarumaFrameWork.dll make; the fake library's log is the oracle of the calls.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DarumaDocumentosTeste.h"

#include <QDir>
#include <QFile>

namespace {
// Marks the end of a captured reading in the fake printer's replies.
const QByteArray FF(1, char(0xFF));

// The flags are 31 digits, and the last 13 stay at 1 whatever is chosen. An empty set means all
// documents, while docTodos beside specific kinds is ignored: with docRZ and docLMF just two of
// the first 18 are set.
TEST(DarumaFlags, DocumentosDaLeituraDaMFD)
{
    const std::pair<TZIVoECFTipoDocumentoSet, QByteArray> casos[] = {
        {{docCF}, "001" + QByteArray(15, '0') + QByteArray(13, '1')},
        {{}, QByteArray(31, '1')},
        {{docTodos}, QByteArray(31, '1')},
        {{docRZ, docLMF, docTodos}, "1" + QByteArray(16, '0') + "1" + QByteArray(13, '1')},
    };
    for (const auto& [docs, flags] : casos)
        EXPECT_EQ(TZIVoECFDaruma::MontaFlagsDocumentos(docs), flags);
}

TEST_F(DarumaDocumentos, LeiturasCapturadas)
{
    Ativa(ddMFD);
    // The fields are a fixed "024", the range in six digits per end, "12" for a range of COOs and
    // the 31 flags. A range of dates takes "11" instead.
    const QByteArray cmd = QByteArray("\x1CR\xC9") + "024" + "000100" + "000110" + "12" + "001" +
                           QByteArray(15, '0') + QByteArray(13, '1');
    // The reply carries ESC E sequences around a character and a closing FFh. Neither may show up
    // in the lines, so "LINHA " and "1" join as "LINHA 1".
    Impressora.Resposta(cmd, ":LINHA " + Bytes({0x1B, 0x45, 0x01}) + "1" + Bytes({0x1B, 0x45, 0x00}) + "\r\nLINHA 2\r\n" + FF);
    QStringList linhas;
    // Clears what came before, so that Comandos().first() is the reading itself.
    Limpa();
    Driver().LeituraMFDSerial(100, 110, linhas, {docCF});
    EXPECT_EQ(Impressora.Comandos().first(), cmd);
    EXPECT_EQ(TempoDe(cmd), 70);
    EXPECT_EQ(linhas, (QStringList{"LINHA 1", "LINHA 2"}));

    const QDateTime d1(QDate(2026, 12, 1), QTime(0, 0)), d2(QDate(2026, 12, 3), QTime(0, 0));
    Impressora.Resposta(QByteArray("\x1CR\xC9"), ":X\r\n" + FF);
    Limpa();
    Driver().LeituraMFDSerial(d1, d2, linhas, {});
    EXPECT_EQ(Impressora.Comandos().first(),
              QByteArray("\x1CR\xC9") + "024" + "011226" + "031226" + "11" + QByteArray(31, '1'));
    // The time allowed differs between the two kinds of range: 80 for these dates, 70 for the COOs
    // above.
    EXPECT_EQ(TempoDe(QByteArray("\x1CR\xC9")), 80);

    Impressora.Resposta(FsF(0xE9), ":MF\r\n" + FF);
    Limpa();
    Driver().LeituraMemoriaFiscalSerial(3, 8, linhas, true);
    // The digit after the command carries both choices: 0 is a numeric range with true as the last
    // argument, and 3 a range of dates with false, as in the printed reading below.
    EXPECT_EQ(Impressora.Comandos().first(), FsF(0xE9) + "0" + "000003" + "000008");
    EXPECT_EQ(TempoDe(FsF(0xE9)), 30);
    EXPECT_EQ(Impressos([&] { Driver().LeituraMemoriaFiscal(d1, d2, false); }),
              QList<QByteArray>{FsF(0xE9) + "3" + "011226" + "031226"});
}

// Gives each test a folder of its own, where the fake library finds its settings and writes its
// log, and points the driver at that library. A test sets the library's behaviour with
// ConfiguraLib, calls the driver and then compares Chamadas with the expected calls in order.
class DarumaBiblioteca : public DarumaDocumentos {
protected:
    QString Pasta;
    QString LogLib;
    QString ConfigLib;

    void SetUp() override
    {
        DarumaDocumentos::SetUp();
        // File names are joined to Pasta with no separator, here and in the expected calls, so it
        // must end with one.
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("daruma-lib"));
        LogLib = Pasta + QStringLiteral("lib.log");
        ConfigLib = Pasta + QStringLiteral("lib.cfg");
        // The environment is the channel to the fake library, so both variables must be set before
        // a test makes the driver call it.
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(LogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(ConfigLib));
        Driver().SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    }
    void TearDown() override
    {
        // The variables belong to the whole process. Left set, they would point later tests at a
        // deleted folder.
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        TesteAmbiente::Apaga(Pasta);
    }

    // Lines have the form function=code, to make a call return that code, or SemArquivo=function,
    // to have it succeed without making its file. An empty text goes back to the normal behaviour.
    void ConfiguraLib(const QByteArray& Texto) { TesteAmbiente::EscreveArquivo(ConfigLib, Texto); }
    // One entry per call, written as name(arguments) with '|' between the arguments. A log that
    // does not exist yet means no calls and not an error.
    QStringList Chamadas() const
    {
        const QByteArray t = TesteAmbiente::LeArquivo(LogLib);
        return t == "<ausente>" ? QStringList() : QString::fromUtf8(t).split(u'\n', Qt::SkipEmptyParts);
    }
    // The seven settings the driver makes before an off-line report, in order. Both file folders
    // must be the target's own, since the library's output is looked for there.
    QStringList Configuracao() const
    {
        return {QStringLiteral("eDefinirModoRegistro_Daruma(2)"),
                QStringLiteral("regAlterarValor_Daruma(START\\Produto|ECF)"),
                QStringLiteral("regAlterarValor_Daruma(ECF\\ControleAutomatico|1)"),
                QStringLiteral("regAlterarValor_Daruma(ECF\\PortaSerial|COM1)"),
                QStringLiteral("regAlterarValor_Daruma(ECF\\Velocidade|9600)"),
                QStringLiteral("regAlterarValor_Daruma(START\\LocalArquivos|%1)").arg(Pasta),
                QStringLiteral("regAlterarValor_Daruma(START\\LocalArquivosRelatorios|%1)").arg(Pasta)};
    }
};

TEST_F(DarumaBiblioteca, ArquivoLegalForaDeLinha)
{
    // SPED by a COO range is refused up front, so the log must stay empty: not even the
    // configuration is made.
    EXPECT_EQ(MensagemDe([&] {
                  Driver().ArquivoMFD_DLL(1, 2, QFile::encodeName(Pasta + "ato.txt"), {docTodos}, finSPED, tpcCOO);
              }),
              QStringLiteral("Finalidades SINTEGRA e SPED somente podem ser utilizadas por DATA DE MOVIMENTO"));
    EXPECT_TRUE(Chamadas().isEmpty());

    // The driver inactive: the off-line call with the memory files of the target folder.
    const QString alvo = Pasta + "ato.txt";
    // Only the target's folder matters to the library, which receives the range as six digits and
    // writes under a name of its own, ATO_MF_COO.TXT. The driver then moves the result to the path
    // asked for.
    Driver().ArquivoMFD_DLL(1, 10, QFile::encodeName(alvo), {docTodos}, finMF, tpcCOO);
    QStringList esperado = Configuracao();
    esperado << QStringLiteral("rGerarRelatorioOffline_ECF_Daruma(MF|COO|000001|000010|%1Daruma.mf|%1Daruma.mfd|"
                               "%1Daruma.inf)")
                    .arg(Pasta);
    EXPECT_EQ(Chamadas(), esperado);
    EXPECT_EQ(TesteAmbiente::LeArquivo(alvo), "ATO COTEPE\r\n");
    EXPECT_FALSE(QFile::exists(Pasta + "ATO_MF_COO.TXT"));
    EXPECT_FALSE(Ecf.Ativo());
}

TEST_F(DarumaBiblioteca, ArquivoLegalEmLinhaReativaODriver)
{
    Ativa(ddMFD);
    const QDateTime d1(QDate(2026, 12, 1), QTime(0, 0)), d2(QDate(2026, 12, 3), QTime(0, 0));
    // With the driver active the on-line call is used, without the memory files, and the dates go
    // with four digits of year.
    Driver().ArquivoMFD_DLL(d1, d2, QFile::encodeName(Pasta + "sintegra.txt"), {docTodos}, finSintegra);
    EXPECT_EQ(Chamadas().last(), QStringLiteral("rGerarRelatorio_ECF_Daruma(SINTEGRA|DATAM|01122026|03122026)"));
    EXPECT_TRUE(QFile::exists(Pasta + "sintegra.txt"));
    // The driver must be active again after the library has worked, and also after a failure, as
    // checked at the end.
    EXPECT_TRUE(Ecf.Ativo());

    // NFP files skip the existence test and the copy (CAT 52 passes the folder).
    ConfiguraLib("SemArquivo=rGerarRelatorio_ECF_Daruma\n");
    Driver().PafMF_GerarCAT52(d1, d2, Pasta, "SERIE");
    EXPECT_EQ(Chamadas().last(), QStringLiteral("rGerarRelatorio_ECF_Daruma(NFPTDM|DATAM|01122026|03122026)"));

    const QString erro = MensagemDe(
        [&] { Driver().ArquivoMFD_DLL(d1, d2, QFile::encodeName(Pasta + "x.txt"), {docTodos}, finMFD); });
    // The code in the message is 1, success: the error comes from the missing file and not from
    // the call.
    EXPECT_EQ(erro, QString::fromUtf8("Erro na execução de xrGerarRelatorio_ECF_Daruma.\r\nCod: 1 Operação realizada "
                                      "com sucesso.\r\nModo: On-Line\r\nArquivo: \"ATO_MFD_DATA.TXT\" não gerado"));
    EXPECT_TRUE(Ecf.Ativo());
}

TEST_F(DarumaBiblioteca, EspelhoFalhasECopia)
{
    ConfiguraLib("rGerarEspelhoMFD_ECF_Daruma=-6\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 5, QFile::encodeName(Pasta + "e.txt"), {docTodos}); }),
              QStringLiteral("Erro ao executar rGerarEspelhoMFD_ECF_Daruma.\r\nCod.: -6 Impressora Desligada."));
    // The mirror takes 2 for a range of COOs, and the call is logged even though it fails.
    EXPECT_EQ(Chamadas().last(), QStringLiteral("rGerarEspelhoMFD_ECF_Daruma(2|000001|000005)"));

    // A copy that fails keeps the library's file.
    ConfiguraLib("");
    // A folder with the target's name makes the copy fail. The library's file is then the one good
    // result and must stay.
    QDir().mkpath(Pasta + "saida");
    const QString erro =
        MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 5, QFile::encodeName(Pasta + "saida"), {docTodos}); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao copiar o arquivo"))) << erro.toStdString();
    EXPECT_TRUE(QFile::exists(Pasta + "Espelho_MFD.txt"));

    Driver().EspelhoMFD_DLL(1, 5, QFile::encodeName(Pasta + "espelho.txt"), {docTodos});
    EXPECT_TRUE(QFile::exists(Pasta + "espelho.txt"));
    // After a good copy the library's file is removed, so the result exists once.
    EXPECT_FALSE(QFile::exists(Pasta + "Espelho_MFD.txt"));

    // A failing configuration call names the call.
    ConfiguraLib("eDefinirModoRegistro_Daruma=-4\n");
    EXPECT_EQ(MensagemDe([&] { Driver().EspelhoMFD_DLL(1, 5, QFile::encodeName(Pasta + "e.txt"), {docTodos}); }),
              QStringLiteral("Erro: -4 Chave do Registry não encontrada.\r\nao chamar: \r\n"
                             "xeDefinirModoRegistro_Daruma( \"2\" ) "));
}

TEST_F(DarumaBiblioteca, BinariosBitmapEPAF)
{
    // A total download ignores the limits 000010 and 000020 and asks for 000001 to 999999. The
    // library gets the bare file name, and the file appears in the target's folder.
    Driver().ArquivoMFD_Binario_DLL(tdmfdTotal, QFile::encodeName(Pasta + "mfd.bin"), "000010", "000020");
    EXPECT_EQ(Chamadas().last(), QStringLiteral("rEfetuarDownloadMFD_ECF_Daruma(COO|000001|999999|mfd.bin)"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Pasta + "mfd.bin"), "MFD");
    Driver().ArquivoMF_Binario_DLL(QFile::encodeName(Pasta + "mf.bin"));
    EXPECT_EQ(Chamadas().last(), QStringLiteral("rEfetuarDownloadMF_ECF_Daruma(mf.bin)"));

    Ativa(ddMFD);
    const QString bmp = Pasta + "logo.bmp";
    TesteAmbiente::EscreveArquivo(bmp, "BM");
    TesteAmbiente::EscreveArquivo(Pasta + "logo.png", "PNG");
    Driver().ProgramarBitmapPromocional(2, QFile::encodeName(bmp), alCentro);
    // The position goes as two digits and centring as "000".
    EXPECT_EQ(Chamadas().last(), QStringLiteral("eCarregarBitmapPromocional_ECF_Daruma(%1|02|000)").arg(bmp));
    // One refusal per check. Position 6 goes with a valid bitmap and the PNG with a valid
    // position, so each message can have a single cause.
    const std::pair<int, QString> recusas[] = {
        {6, QStringLiteral("Posição do Bitmap dever ser um número entre 1 e 5.")},
        {1, QStringLiteral("Arquivo \"%1logo.png\", deve ser um arquivo do tipo bitmap.").arg(Pasta)}};
    for (const auto& [posicao, texto] : recusas)
        EXPECT_EQ(MensagemDe([&] {
                      Driver().ProgramarBitmapPromocional(posicao, QFile::encodeName(posicao == 6 ? bmp : Pasta + "logo.png"),
                                                          alEsquerda);
                  }),
                  texto);

    // The printer's refusal is raised; the library's is not.
    EXPECT_EQ(Impressos([&] { Driver().IdentificaPAF("PDV 1.0", "ABC"); }).first(),
              QByteArray("\x1C" "C\xD6") + "ABC" + QByteArray(39, ' ') + "PDV 1.0" + QByteArray(35, ' '));
    // The same two texts also go to the library, in the same order, as its last two calls.
    EXPECT_EQ(Chamadas().mid(Chamadas().size() - 2),
              (QStringList{"regAlterarValor_Daruma(ECF\\MensagemApl1|ABC)",
                           "regAlterarValor_Daruma(ECF\\MensagemApl2|PDV 1.0)"}));
    ConfiguraLib("regAlterarValor_Daruma=0\n");
    EXPECT_EQ(MensagemDe([&] { Driver().IdentificaPAF("PDV 1.0", "ABC"); }), "<nada>");
    // The refusal now comes from the printer, so an error is expected, and the driver stays active
    // after it.
    Impressora.Resposta(QByteArray("\x1C" "C\xD6"), ":0100000");
    EXPECT_NE(MensagemDe([&] { Driver().IdentificaPAF("PDV 1.0", "ABC"); }), "<nada>");
    EXPECT_TRUE(Ecf.Ativo());
}
}  // namespace
