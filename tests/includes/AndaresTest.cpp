#include "Andares.h"
#include "Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Grava(const QString& Arquivo, const QByteArray& Conteudo)
{
    QDir().mkpath(QFileInfo(Arquivo).path());
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Conteudo);
}

// A small source tree with one header on each floor, and one more file whose includes
// are under test.
class ArvoreFontes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Pasta.isValid());
        for (const char* h : {"platform/Base.h", "fiscal-files/sped/Sped.h", "core/Globais.h", "core/Telas.h",
                              "sale/UCaixa.h", "payment/UEfetuaPagamento.h", "restaurant/UAdicionaItem.h"})
            Grava(Fontes() + '/' + h, "#pragma once\n");
        Grava(Fontes() + "/app/main.cpp", "#include \"UCaixa.h\"\n#include \"Globais.h\"\n");
    }
    QString Fontes() const { return Pasta.path() + "/src"; }
    // "file:line" of each finding.
    QStringList Locais()
    {
        QStringList locais;
        for (const Andares::TInclusaoProibida& a : Andares::Verifica(Fontes()))
            locais << a.Arquivo + ':' + QString::number(a.Linha);
        return locais;
    }
    QTemporaryDir Pasta;
};

}  // namespace

// The program's own sources keep their floors.
TEST(Andares, FontesDoProgramaRespeitamOsAndares)
{
    ASSERT_TRUE(QFileInfo(PDV_FONTES "/core/Globais.h").isFile());
    const QList<Andares::TInclusaoProibida> achados = Andares::Verifica(PDV_FONTES);
    EXPECT_TRUE(achados.isEmpty()) << Andares::Descreve(achados).toStdString();
}

TEST_F(ArvoreFontes, AcusaArquivoELinhaDaInclusaoQueSobe)
{
    struct Caso {
        const char* Arquivo;
        const char* Conteudo;
        QStringList Esperado;
    } casos[] = {
        // Core reaching a screen, by its bare name, with the folder, or in angle brackets.
        {"core/Principal.cpp", "#include \"Globais.h\"\n\n#include \"UCaixa.h\"\n", {"src/core/Principal.cpp:3"}},
        {"core/UPesq.cpp", "#include \"restaurant/UAdicionaItem.h\"\n", {"src/core/UPesq.cpp:1"}},
        {"core/UConf.h", "#pragma once\n  #  include <UEfetuaPagamento.h>\n", {"src/core/UConf.h:2"}},
        // A component reaching the program: core, a screen, the start.
        {"platform/Dispositivo.cpp", "#include \"Base.h\"\n#include \"Globais.h\"\n", {"src/platform/Dispositivo.cpp:2"}},
        {"fiscal-files/sped/Bloco.cpp", "#include \"Sped.h\"\n#include \"../../core/Telas.h\"\n#include \"UCaixa.h\"\n",
         {"src/fiscal-files/sped/Bloco.cpp:2", "src/fiscal-files/sped/Bloco.cpp:3"}},
        {"tef/Tef.cpp", "#include \"app/main.cpp\"\n", {"src/tef/Tef.cpp:1"}},
        // Commented-out includes do not count; a block comment closes on a later line, and
        // a directive may follow a closed comment.
        {"core/Comentado.cpp",
         "// #include \"UCaixa.h\"\n/* #include \"UCaixa.h\"\n#include \"UCaixa.h\" */ #include \"Globais.h\"\n"
         "/* x */ #include \"UCaixa.h\"\n",
         {"src/core/Comentado.cpp:4"}},
        // Downward and sideways includes are allowed, and names outside the sources are not checked.
        {"core/Servico.cpp", "#include \"Telas.h\"\n#include \"Base.h\"\n#include \"sped/Sped.h\"\n#include <QString>\n", {}},
        {"sale/UCaixa.cpp", "#include \"UCaixa.h\"\n#include \"UEfetuaPagamento.h\"\n#include \"Globais.h\"\n", {}},
        {"payment/UEfetuaPagamento.cpp", "#include \"UCaixa.h\"\n#include \"platform/Base.h\"\n", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Arquivo);
        const QString arquivo = Fontes() + '/' + c.Arquivo;
        Grava(arquivo, c.Conteudo);
        EXPECT_EQ(Locais(), c.Esperado);
        TesteAmbiente::Apaga(arquivo);
    }
}

// The test's own text names the file, the line, what it includes and the floors.
TEST_F(ArvoreFontes, DescreveOAchado)
{
    Grava(Fontes() + "/core/UDataModule.cpp", "#include \"Globais.h\"\n#include \"UCaixa.h\"\n");
    EXPECT_EQ(Andares::Descreve(Andares::Verifica(Fontes())),
              "src/core/UDataModule.cpp:2: includes \"UCaixa.h\" (sale, floor screens) from floor core\n");
}

// A folder on no floor is reported, so its includes cannot go unchecked.
TEST_F(ArvoreFontes, PastaForaDoMapaEhAcusada)
{
    Grava(Fontes() + "/novo/Novo.cpp", "#include \"UCaixa.h\"\n");
    EXPECT_EQ(Locais(), QStringList{"src/novo:0"});
}
