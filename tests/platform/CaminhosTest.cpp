#include "Ambiente.h"
#include "Caminhos.h"

#include <QDir>
#include <QFile>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <ctime>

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

// A folder's names are looked up as the folder is at each lookup: an entry added,
// removed or renamed in between is seen at once, whether the folder had been unchanged
// for long before (its reading kept) or had just changed, and a folder put in the
// place of another with the same modification time is read anew.
TEST(Caminhos, NomeIgnorandoCaixaSegueAPastaComoEstaAgora)
{
    const QString pasta = PastaPrograma() + "Fotos/";
    const QString antiga = PastaPrograma() + "FotosAntigas";
    Cria(pasta + "Foto.JPG");
    Cria(pasta + "b.txt");
    // The folder's modification time set an hour back, Segundos after a fixed instant.
    const time_t horaAtras = ::time(nullptr) - 3600;
    const auto envelhece = [&](int Segundos) {
        const timespec tempos[2] = {{horaAtras + Segundos, 0}, {horaAtras + Segundos, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pasta).constData(), tempos, 0), 0);
    };
    struct TPasso {
        const char* Mudanca;
        std::function<void()> Faz;
        int Idade;  // the folder aged to this instant before the lookup; -1: as the change left it
        const char* Pedido;
        const char* Achado;
    };
    const TPasso passos[] = {
        {"none, the folder old", [] {}, 0, "foto.jpg", "Foto.JPG"},
        {"none, read again", [] {}, 0, "FOTO.JPG", "Foto.JPG"},
        {"an entry added", [&] { Cria(pasta + "NOVA.jpg"); }, -1, "nova.JPG", "NOVA.jpg"},
        {"an entry added to the old folder", [&] { envelhece(1); Cria(pasta + "Outra.png"); }, -1, "OUTRA.PNG",
         "Outra.png"},
        {"an entry removed from the old folder", [&] { envelhece(2); TesteAmbiente::Apaga(pasta + "Foto.JPG"); }, 3,
         "foto.jpg", "foto.jpg"},
        {"two entries of the name, the first in name order",
         [&] { Cria(pasta + "Foto.jpg"); Cria(pasta + "FOTO.jpg"); }, 4, "foto.JPG", "FOTO.jpg"},
        {"an entry renamed", [&] { QFile::rename(pasta + "b.txt", pasta + "B2.TXT"); }, 5, "b2.txt", "B2.TXT"},
        {"another folder in its place, of the same time",
         [&] {
             ASSERT_TRUE(QDir().rename(pasta, antiga));
             Cria(pasta + "Unica.txt");
         },
         5, "UNICA.TXT", "Unica.txt"},
        {"the other's names gone", [] {}, 5, "b2.txt", "b2.txt"},
    };
    for (const TPasso& p : passos) {
        SCOPED_TRACE(p.Mudanca);
        p.Faz();
        if (p.Idade >= 0)
            envelhece(p.Idade);
        EXPECT_EQ(CaminhoLocal(QStringLiteral("fotos\\") + p.Pedido), pasta + p.Achado);
    }
    EXPECT_TRUE(TesteAmbiente::Apaga(pasta));
    EXPECT_TRUE(TesteAmbiente::Apaga(antiga));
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
