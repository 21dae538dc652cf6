#include "Caminhos.h"

#include <QDir>
#include <QFile>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
void Cria(const QString& Arquivo)
{
    QDir().mkpath(QFileInfo(Arquivo).path());
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
}  // namespace

TEST(Caminhos, PastasTerminamComBarra)
{
    // The shared test main points both at a fresh temporary folder.
    EXPECT_EQ(PastaPrograma(), QDir(qEnvironmentVariable("PDV_APP_DIR")).absolutePath() + '/');
    EXPECT_EQ(PastaDriveC(), QDir(qEnvironmentVariable("PDV_DRIVE_C")).absolutePath() + '/');
    EXPECT_TRUE(PastaTemporaria().endsWith('/'));
    EXPECT_TRUE(QDir(PastaTemporaria()).exists());
}

TEST(Caminhos, CaminhoWindowsAchaONomeExistenteIgnorandoCaixa)
{
    Cria(PastaDriveC() + "QuellvarPDV/atualizacao/X.TXT");
    Cria(PastaDriveC() + "QuellvarPDV/Param.INI");
    EXPECT_EQ(CaminhoLocal("C:\\QuellvarPDV\\Atualizacao\\x.txt"), PastaDriveC() + "QuellvarPDV/atualizacao/X.TXT");
    EXPECT_TRUE(QFile::exists(CaminhoLocal("c:\\QUELLVARPDV\\ATUALIZACAO\\X.txt")));
    EXPECT_EQ(CaminhoLocal("c:\\quellvarpdv\\PARAM.ini"), PastaDriveC() + "QuellvarPDV/Param.INI");
    // Names that do not exist stay as given, below the part that exists.
    EXPECT_EQ(CaminhoLocal("C:\\QUELLVARPDV\\Novo\\Arq.txt"), PastaDriveC() + "QuellvarPDV/Novo/Arq.txt");
    EXPECT_EQ(CaminhoLocal("C:\\QuellvarPDV\\"), PastaDriveC() + "QuellvarPDV/");
    EXPECT_EQ(CaminhoLocal("C:\\yelvorn\\x.txt"), PastaDriveC() + "yelvorn/x.txt");
    EXPECT_EQ(CaminhoLocal("C:"), PastaDriveC());
}

TEST(Caminhos, OutrasFormas)
{
    Cria(PastaPrograma() + "Script/Config.txt");
    // Relative paths lie below the program folder; Linux paths are matched the same way.
    EXPECT_EQ(CaminhoLocal("script\\config.TXT"), PastaPrograma() + "Script/Config.txt");
    EXPECT_EQ(CaminhoLocal(PastaPrograma() + "SCRIPT\\CONFIG.TXT"), PastaPrograma() + "Script/Config.txt");
    // ".." stops at the drive root.
    EXPECT_EQ(CaminhoLocal("C:\\..\\..\\etc\\passwd"), PastaDriveC() + "etc/passwd");
    EXPECT_EQ(CaminhoLocal("C:\\a\\..\\b.txt"), PastaDriveC() + "b.txt");
    // Another drive letter: the folder of that letter beside the C root.
    QDir acima(PastaDriveC());
    acima.cdUp();
    EXPECT_EQ(CaminhoLocal("e:\\carga.txt"), acima.absolutePath() + "/E/carga.txt");
}

TEST(Caminhos, ExtensaoEDelimitador)
{
    struct Caso {
        const char* Arquivo;
        const char* Esperado;
    };
    for (const Caso& c : {Caso{"C:\\a.b\\mfd.bin", "C:\\a.b\\mfd.TXT"}, Caso{"/x.y/MFD", "/x.y/MFD.TXT"},
                          Caso{"a.b.c", "a.b.TXT"}, Caso{"pasta.d/", "pasta.d/.TXT"}, Caso{"", ".TXT"}}) {
        EXPECT_EQ(TrocaExtensao(QString::fromUtf8(c.Arquivo), QStringLiteral(".TXT")), QString::fromUtf8(c.Esperado))
            << c.Arquivo;
    }
    EXPECT_EQ(IncluiDelimitador(QStringLiteral("/tmp/cat52")), QStringLiteral("/tmp/cat52/"));
    EXPECT_EQ(IncluiDelimitador(QStringLiteral("/tmp/cat52/")), QStringLiteral("/tmp/cat52/"));
    EXPECT_EQ(IncluiDelimitador(QStringLiteral("C:\\CAT52\\")), QStringLiteral("C:\\CAT52\\"));
    EXPECT_EQ(IncluiDelimitador(QString()), QString());
    for (const Caso& c : {Caso{"C:\\QuellvarPDV\\lib\\ZIVoNFe.dll", "ZIVoNFe.dll"}, Caso{"/opt/pdv/Lista.txt", "Lista.txt"},
                          Caso{"C:Lista.txt", "Lista.txt"}, Caso{"a/b\\c.d", "c.d"}, Caso{"PDV.exe", "PDV.exe"},
                          Caso{"pasta\\", ""}}) {
        EXPECT_EQ(ExtraiNomeArquivo(QString::fromUtf8(c.Arquivo)), QString::fromUtf8(c.Esperado)) << c.Arquivo;
    }
}
