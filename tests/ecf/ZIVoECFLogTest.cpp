// The command log of the driver base: translation of bytes, OnGravarLog, the file and
// its line form, the activation banner.
#include "Caminhos.h"
#include "ComandoTeste.h"
#include "RelogioTeste.h"

#include <QDir>

namespace {

// Passes every byte value through the translation in one entry, then reads the file back; the
// wanted text is built by hand, so the test shares no table with the driver.
TEST(ComandoLog, BytesDe0A255)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos += char(b);
    // Control bytes with a mnemonic show it and the others show their decimal value, so byte 2
    // gives [STX] and byte 4 gives [4]; 32 to 126 stay as they are, a literal bracket included.
    QString esperado = QStringLiteral("[NUL][SOH][STX][ETX][4][ENQ][ACK][7][BS][TAB][LF][11][FF][CR][14][15][16][WAK]"
                                      "[18][19][20][NAK][22][23][24][25][26][ESC][FS][GS][30][31]"
                                      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
                                      "`abcdefghijklmnopqrstuvwxyz{|}~");
    for (int b = 127; b < 256; ++b)
        esperado += QStringLiteral("[%1]").arg(b);

    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    const QString log = ArquivoLogDoTeste();
    d.SetArqLOG(log);
    // Set before the entry is written, since the stamp carries this time; the 6 milliseconds come
    // out padded as 006.
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(9, 8, 7, 6)));
    d.GravaLog(todos, true);
    EXPECT_EQ(TextoDoArquivo(log), QStringLiteral("-- 13/12 09:08:07:006 ") + esperado + QStringLiteral("\r\n"));

    // Untranslated entries go to the file as they are.
    d.GravaLog(CodificaPagina(QStringLiteral("não\r\n"), cpSistema));
    // Two line ends: the entry's own, left untranslated, and the one the log adds to each entry.
    EXPECT_TRUE(TextoDoArquivo(log).endsWith(QStringLiteral("-- 13/12 09:08:07:006 não\r\n\r\n")));
}

TEST(ComandoLog, OnGravarLogEArquivo)
{
    TZIVoECF ecf;
    TZIVoECFClass& d = *ecf.ECF();
    const QString log = ArquivoLogDoTeste();
    d.SetArqLOG(log);
    QStringList recebidas;
    // Tratado arrives false for each entry; setting it to true keeps that line out of the file.
    d.OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        EXPECT_FALSE(Tratado);
        recebidas << Linha;
        Tratado = Linha.startsWith(u'#');
    };
    d.GravaLog("#fica fora");
    d.GravaLog(CodificaPagina(QStringLiteral("Lançamento é"), cpSistema), true);
    d.GravaLog(CodificaPagina(QStringLiteral("Lançamento é"), cpSistema), false);
    // The event gets the line without its stamp and already translated. Translation works on
    // code-page bytes, so ç (0xE7) gives [231] and é (0xE9) gives [233].
    EXPECT_EQ(recebidas, (QStringList{"#fica fora", "Lan[231]amento [233]", "Lançamento é"}));
    EXPECT_EQ(TextoDoArquivo(log), QStringLiteral("-- 15/03 10:00:00:000 Lan[231]amento [233]\r\n"
                                                  "-- 15/03 10:00:00:000 Lançamento é\r\n"));

    // A folder that does not exist, or no file at all: nothing written, nothing raised.
    d.OnGravarLog = nullptr;
    d.SetArqLOG(TesteAmbiente::PastaTemporaria() + QStringLiteral("/nao-existe/ecf.log"));
    d.GravaLog("x");
    // The missing folder is not created either, which is why the next case makes its own first.
    EXPECT_FALSE(QFile::exists(d.ArqLOG()));
    d.SetArqLOG(QString());
    d.GravaLog("x");

    // A Windows path of the configuration lands below the drive root.
    QDir().mkpath(PastaDriveC() + QStringLiteral("ECFLog"));
    d.SetArqLOG(QStringLiteral("C:\\ECFLog\\ecf.log"));
    d.GravaLog("y");
    EXPECT_EQ(TextoDoArquivo(PastaDriveC() + QStringLiteral("ECFLog/ecf.log")),
              QStringLiteral("-- 15/03 10:00:00:000 y\r\n"));
}

TEST(ComandoLog, RotuloDoComandoEmBytes)
{
    TRegistroGravador registro;
    TPortaInternaTeste porta;
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    ecf.Device()->SetPorta(porta.Nome());
    TECFGravador& g = Gravador(ecf);
    QStringList linhas;
    g.OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        linhas << Linha;
        Tratado = true;
    };
    // The port expects the command framed by STX and ETX, which EnviaComando adds around the bare
    // X.
    porta.Quando("\x02X\x03", "\x02OK\x03");
    // The label has to be in place before the command is sent, because sending is what logs it.
    g.SetComandoLOG(CodificaPagina(QStringLiteral("Item é"), cpSistema));
    g.EnviaComando("X");
    // value() yields an empty string if fewer than two lines arrived, so the test fails here
    // without an out-of-range access.
    EXPECT_EQ(linhas.value(1), QStringLiteral("Item [233]"));
}

TEST(ComandoLog, FaixaDeAtivacaoSemTraducao)
{
    // The base driver, whose model name has an accent: the banner goes untranslated.
    TPortaInternaTeste porta;
    TZIVoECF ecf;
    ecf.Device()->SetPorta(porta.Nome());
    ecf.Device()->SetTimeOut(7);
    TZIVoECFClass& d = *ecf.ECF();
    const QString log = ArquivoLogDoTeste();
    d.SetArqLOG(log);
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    d.Ativar();
    const QString regua(80, u'-');
    // The banner is a single entry that opens with a line break, leaving the stamp alone on the
    // first line. Translated, its breaks would read [CR][LF] and the ã of the model name [227].
    EXPECT_EQ(TextoDoArquivo(log), QStringLiteral("-- 13/12 10:00:00:000 \r\n") + regua +
                                       QStringLiteral("\r\nATIVAR - 13/12/26 10:00:00:000 - Modelo: Não Definido - "
                                                      "Porta: TESTE:ECF - TimeOut: 7\r\n"
                                                      "         Device: Porta=TESTE:ECF TimeOut=7\r\n") +
                                       regua + QStringLiteral("\r\n\r\n"));
}

}  // namespace
