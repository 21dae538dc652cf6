#include "Ambiente.h"
#include "Caminhos.h"
#include "EAD.h"
#include "Exception.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A key made by openssl at test time, its parts as the key files hold them, and a
// CP1252 file to sign. The signature is checked by openssl with the public key.
class AssinaturaEAD : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pasta = TesteAmbiente::PastaTemporaria() + "/ead";
        QDir().mkpath(Pasta);
        Sh("openssl genrsa -out chave.pem 1024 2>/dev/null && openssl rsa -in chave.pem -pubout -out pub.pem 2>/dev/null");
        Modulo = Sh("openssl rsa -in chave.pem -noout -modulus | cut -d= -f2").trimmed();
        // privateExponent as "00:87:09:..." lines; its leading zero bytes make it shorter than 256 digits.
        Expoente = Sh("openssl rsa -in chave.pem -text -noout | awk '/privateExponent/{f=1;next}/prime1/{f=0}f' | tr -d ' :\\n' | sed 's/^0*//'")
                       .trimmed();
        Arquivo = Pasta + "/Laudo.txt";
        Corpo = "Relat\xF3rio de a\xE7\xF5" "es\r\nLinha 2\r\n";
        TesteAmbiente::EscreveArquivo(Arquivo, Corpo);
        TEAD_Class::ChaveParte1.clear();
        TEAD_Class::ChaveParte2.clear();
    }
    void TearDown() override
    {
        TIniFile ini(PastaPrograma() + "Conexao.ini");
        ini.EraseSection("EAD");
        TEAD_Class::ChaveParte1.clear();
        TEAD_Class::ChaveParte2.clear();
    }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(Pasta, Comando); }

    // The signed file is the body, unchanged, and one EAD line openssl accepts.
    void ConfereAssinado()
    {
        const QByteArray assinado = TesteAmbiente::LeArquivo(Arquivo);
        ASSERT_TRUE(assinado.startsWith(Corpo));
        const QByteArray linha = assinado.mid(Corpo.size());
        ASSERT_TRUE(linha.startsWith("EAD"));
        EXPECT_EQ(linha.size(), 3 + 256);
        EXPECT_FALSE(linha.contains('\n'));
        TesteAmbiente::EscreveArquivo(Pasta + "/corpo", Corpo);
        TesteAmbiente::EscreveArquivo(Pasta + "/sig.bin", QByteArray::fromHex(linha.mid(3)));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub.pem -signature sig.bin corpo"), "Verified OK\n");
    }

    QString Pasta;
    QString Arquivo;
    QByteArray Corpo;
    QByteArray Modulo;
    QByteArray Expoente;
};

TEST_F(AssinaturaEAD, PartesDaChaveDosArquivos)
{
    ASSERT_LT(Expoente.size(), 260);
    TesteAmbiente::EscreveArquivo(Pasta + "/Apublica.txt", "linha antiga\r\n  " + Modulo + "  \r\n");
    TesteAmbiente::EscreveArquivo(Pasta + "/Bprivada.txt", Expoente);
    TEAD_Class::CarregaPartesChave(Pasta);
    EXPECT_EQ(TEAD_Class::ChaveParte1, QString::fromLatin1(Modulo));
    EXPECT_EQ(TEAD_Class::ChaveParte2, QString::fromLatin1(Expoente));
    EXPECT_TRUE(TEAD_Class::SingEAD(Arquivo));
    ConfereAssinado();

    // Missing files leave the parts empty.
    TEAD_Class::CarregaPartesChave(Pasta + "/nada");
    EXPECT_TRUE(TEAD_Class::ChaveParte1.isEmpty());
    EXPECT_TRUE(TEAD_Class::ChaveParte2.isEmpty());
}

TEST_F(AssinaturaEAD, ChavePemDaConfiguracao)
{
    {
        TIniFile ini(PastaPrograma() + "Conexao.ini");
        ini.WriteString("EAD", "ArquivoChavePrivada", Pasta + "/chave.pem");
    }
    EXPECT_TRUE(TEAD_Class::SingEAD(Arquivo));
    ConfereAssinado();
}

TEST_F(AssinaturaEAD, SemChaveOuComChaveErradaNadaMuda)
{
    const QString mensagem = "Houve um erro ao tentar gerar a assinatura digital no arquivo.\nArquivo : " + Arquivo;
    struct {
        const char* Caso;
        QString Parte1;
        QString Parte2;
    } casos[] = {
        {"sem chave", "", ""},
        {"so uma parte", QString::fromLatin1(Modulo), ""},
        {"expoente que nao e o da chave", QString::fromLatin1(Modulo), "0123456789ABCDEF"},
        {"nao hexadecimal", "XYZ", "123"},
    };
    TesteAmbiente::EscreveArquivo(Pasta + "/corpo_original", Corpo);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TEAD_Class::ChaveParte1 = c.Parte1;
        TEAD_Class::ChaveParte2 = c.Parte2;
        try {
            TEAD_Class::SingEAD(Arquivo);
            ADD_FAILURE() << "assinou";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), mensagem);
        }
        EXPECT_EQ(Sh("cmp Laudo.txt corpo_original"), "");
    }
}

// A file still being made is signed in place with the same bytes as a finished file
// signed by copy (ending in CR LF, in LF alone, or in no line break); a key that fails
// leaves it as it was.
TEST_F(AssinaturaEAD, EmFormacaoComoPorCopia)
{
    TEAD_Class::ChaveParte1 = QString::fromLatin1(Modulo);
    TEAD_Class::ChaveParte2 = QString::fromLatin1(Expoente);
    for (const QByteArray& corpo : {Corpo, QByteArray("linha\nfim\n"), QByteArray("sem quebra no fim"), QByteArray()}) {
        SCOPED_TRACE(corpo.toStdString());
        const QString parcial = Pasta + "/parcial.txt";
        TesteAmbiente::EscreveArquivo(Arquivo, corpo);
        TesteAmbiente::EscreveArquivo(parcial, corpo);
        EXPECT_TRUE(TEAD_Class::SingEAD(Arquivo));
        TEAD_Class::AssinaEmFormacao(parcial, Arquivo);
        EXPECT_EQ(TesteAmbiente::LeArquivo(parcial), TesteAmbiente::LeArquivo(Arquivo));
    }
    TesteAmbiente::EscreveArquivo(Arquivo, Corpo);
    TEAD_Class::ChaveParte2 = QStringLiteral("0123456789ABCDEF");
    try {
        TEAD_Class::AssinaEmFormacao(Arquivo, Pasta + "/Final.txt");
        ADD_FAILURE() << "assinou";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Houve um erro ao tentar gerar a assinatura digital no arquivo.\nArquivo : " + Pasta +
                                   "/Final.txt");
    }
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo), Corpo);
}

}  // namespace
