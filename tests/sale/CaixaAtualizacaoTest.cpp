// Installing a downloaded update from the sale screen's activation: the files of
// Relacao.txt in place (old ones kept in "Anteriores"), the executable as
// QuellvarPDV_New.exe, destinations outside the product folder refused, the restart
// script, the program's end and its new shortcut.
#include "Ambiente.h"
#include "CaixaTeste.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "IniFile.h"
#include "Processos.h"

#include <QDir>
#include <QLabel>

namespace {

// Runs the update installation against a product folder built under the test's own drive folder
// and checks what it leaves there. Each test writes the installed date, the package and its list,
// then calls Instala, which activates the sale screen and answers its question. The fixture points
// HOME into the test's folders and swaps the program launcher for one that only records names, so
// no restart script really runs. HOME, the launcher and the program's end request are
// process-wide, so TearDown puts them back for the tests that follow.
class CaixaAtualizacao : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the screen is started.
        if (HasFatalFailure())
            return;
        Inicia();
        FCasaAnterior = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(PastaDriveC() + "casa"));
        FExecutorAnterior = InstalaExecutorProgramas([this](const QString& Programa, const QString&, bool) {
            Iniciados << Programa;
            return true;
        });
        // The space and the apostrophe make the script's quoting matter: inside single quotes the
        // name has to come out as 'Integra O'\''Brien.exe'.
        TIniFile(PastaPrograma() + "Conexao.ini").WriteString("CAIXA", "PROGRAMAINTEGRACAO", "Integra O'Brien.exe");
    }
    void TearDown() override
    {
        qputenv("HOME", FCasaAnterior);
        // The recording launcher captures this fixture, so it must not stay installed once the
        // fixture is gone.
        InstalaExecutorProgramas(FExecutorAnterior);
        TAplicacao::CancelaTerminate();
        for (const char* pasta : {"QuellvarPDV", "Windows", "casa"})
            TesteAmbiente::Apaga(PastaDriveC() + pasta);
        TesteCaixa::TearDown();
    }
    static QString Produto(const QString& Nome) { return PastaDriveC() + "QuellvarPDV/" + Nome; }
    static void Escreve(const QString& Arquivo, const QByteArray& Bytes) { TesteAmbiente::EscreveArquivo(Arquivo, Bytes); }
    static QByteArray Le(const QString& Arquivo) { return TesteAmbiente::LeArquivo(Arquivo); }
    // Answers Yes to the installation question on the screen's activation.
    void Instala()
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Existe uma atualização do Sistema, Deseja Efetuá-la Agora ?");
        FCaixa->FormActivate();
        // Zero pending answers proves that the question was really asked.
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
    // The restart script; with the move of the new executable when Novo.
    static QByteArray Script(bool Novo)
    {
        // Compared byte for byte. The function para takes the last path part of each process's
        // executable link, so /x/QuellvarPDV.exe matches 'QuellvarPDV.exe' but a longer name does
        // not. The three seconds after the kills come before the move, giving the old program time
        // to end before its file is replaced.
        return "#!/bin/sh\n"
               "# Written by the program when it installs an update: restarts it on its new version.\n"
               "cd '" + QFile::encodeName(QDir::cleanPath(Produto(""))) + "' || exit 1\n"
               "# Stops every process whose executable has exactly this name.\n"
               "para() {\n"
               "  for p in /proc/[0-9]*; do\n"
               "    e=$(readlink \"$p/exe\" 2>/dev/null) || continue\n"
               "    [ \"${e##*/}\" = \"$1\" ] && kill \"${p#/proc/}\" 2>/dev/null\n"
               "  done\n"
               "}\n"
               "para 'Integra O'\\''Brien.exe'\n"
               "para 'QuellvarPDV.exe'\n"
               "sleep 3\n" +
               QByteArray(Novo ? "mv -f 'QuellvarPDV_New.exe' 'QuellvarPDV.exe'\n" : "") + "exec ./QuellvarPDV.exe\n";
    }
    QByteArray FCasaAnterior;
    TExecutorProgramas FExecutorAnterior;
    QStringList Iniciados;
};

TEST_P(CaixaAtualizacao, InstalaReiniciaECriaOAtalho)
{
    Escreve(Produto("Atualiza.dll"), "01/03/2024\r\n");
    Escreve(Produto("Dados/dados.ini"), "velho");
    // A file from an earlier installation; it must be gone afterwards, as the listing of the
    // folder shows.
    Escreve(Produto("Anteriores/de antes.txt"), "antes");
    Escreve(Produto("QuellvarPDV_New.exe"), "sobra de outra instalação");
    Escreve(Produto("Atualizacao/dados.ini"), "novo");
    Escreve(Produto("Atualizacao/novo.txt"), "novo arquivo");
    Escreve(Produto("Atualizacao/QuellvarPDV.exe"), "programa novo");
    Escreve(Produto("Atualizacao/fora.txt"), "fora");
    // The first line carries the package's date, later than the installed 01/03/2024; the others
    // pair a source with a destination. The last one begins with the product folder but climbs out
    // through "..", so comparing prefixes alone would let it pass.
    Escreve(Produto("Atualizacao/Relacao.txt"), "x|20/03/2024\r\n"
                                                "dados.ini|C:\\QuellvarPDV\\Dados\\dados.ini\r\n"
                                                "novo.txt|C:\\QuellvarPDV\\Dados\\novo.txt\r\n"
                                                "QuellvarPDV.exe|C:\\QuellvarPDV\\QuellvarPDV.exe\r\n"
                                                "fora.txt|C:\\Windows\\fora.txt\r\n"
                                                "fora.txt|C:\\QuellvarPDV\\..\\Windows\\fora.txt\r\n");
    Instala();
    EXPECT_EQ(Le(Produto("Dados/dados.ini")), "novo");
    EXPECT_EQ(Le(Produto("Dados/novo.txt")), "novo arquivo");
    // Only dados.ini replaced an existing file; novo.txt had no old copy to keep.
    EXPECT_EQ(QDir(Produto("Anteriores")).entryList(QDir::Files), QStringList({"dados.ini"}));
    EXPECT_EQ(Le(Produto("Anteriores/dados.ini")), "velho");
    EXPECT_EQ(Le(Produto("QuellvarPDV_New.exe")), "programa novo");
    EXPECT_TRUE(QFileInfo(Produto("QuellvarPDV_New.exe")).isExecutable());
    // Both fora.txt lines lead to this same path, so one check covers them.
    EXPECT_FALSE(QFileInfo::exists(PastaDriveC() + "Windows/fora.txt"));
    EXPECT_TRUE(Le(Produto("Atualiza.dll")).startsWith("20/03/2024"));
    EXPECT_EQ(Le(Produto("Execute.sh")), Script(true));
    EXPECT_TRUE(QFileInfo(Produto("Execute.sh")).isExecutable());
    EXPECT_EQ(Iniciados, QStringList({QDir::cleanPath(Produto("Execute.sh"))}));
    EXPECT_TRUE(TAplicacao::Terminated());
    EXPECT_TRUE(Le(PastaDriveC() + "casa/Desktop/Cupom Fiscal.desktop").contains("\nName=Cupom Fiscal\n"));
}

// A package without the executable: the script leaves the executable alone.
TEST_P(CaixaAtualizacao, PacoteSemExecutavel)
{
    Escreve(Produto("Atualiza.dll"), "01/03/2024\r\n");
    Escreve(Produto("Atualizacao/dados.ini"), "novo");
    Escreve(Produto("Atualizacao/Relacao.txt"), "x|20/03/2024\r\ndados.ini|C:\\QuellvarPDV\\dados.ini\r\n");
    Instala();
    EXPECT_EQ(Le(Produto("dados.ini")), "novo");
    // With no new executable, the expected script has no mv line and goes from the pause straight
    // to exec.
    EXPECT_EQ(Le(Produto("Execute.sh")), Script(false));
    EXPECT_EQ(Iniciados.size(), 1);
}

// A refused installation restarts nothing and the database is there again.
TEST_P(CaixaAtualizacao, RecusadaNaoReinicia)
{
    Escreve(Produto("Atualiza.dll"), "01/03/2024\r\n");
    // Here the source climbs out of the package folder while the destination is a valid one. This
    // refuses the whole installation, whereas a destination outside the product folder only loses
    // its own file.
    Escreve(Produto("Atualizacao/Relacao.txt"), "x|20/03/2024\r\n..\\fora.txt|C:\\QuellvarPDV\\fora.txt\r\n");
    Instala();
    EXPECT_TRUE(FCaixa->Label6->text().startsWith("Falha na Atualização: "));
    EXPECT_FALSE(QFileInfo::exists(Produto("Execute.sh")));
    EXPECT_TRUE(Iniciados.isEmpty());
    EXPECT_FALSE(TAplicacao::Terminated());
    // A query that answers shows the connection is usable again after the failure.
    EXPECT_EQ(Valor("select count(*) from ECF_CONFIGURACAO"), "1");
}

PDV_TESTE_NOS_BANCOS(CaixaAtualizacao);

}  // namespace
