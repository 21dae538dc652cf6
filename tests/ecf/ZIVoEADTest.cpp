// The EAD signer against the openssl, ssh-keygen, md5sum and iconv command-line tools:
// keys are made at test time, every signature and digest is checked by them.
#include "ZIVoEAD.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "LimiteGravacao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QByteArray Le(const QString& Caminho)
{
    QFile f(Caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Grava(const QString& Caminho, const QByteArray& Bytes)
{
    QFile f(Caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Caminho.toStdString();
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}

using TesteAmbiente::Sh;

// The message of the EZIVoEADException that Acao raises; empty when it raises none.
template <class F>
QString Falha(F&& Acao)
{
    try {
        Acao();
    } catch (const EZIVoEADException& e) {
        return e.Message();
    }
    return QString();
}

const QString MensagemInvalida = QStringLiteral(
    "Não foi possível verificar a assinatura do arquivo:\r\n\r\n"
    "Verifique se a chave informada é mesmo a chave correta antes de continuar.\r\n\r\n"
    "Verifique também se o arquivo foi assinado com a DLL de algum fabricante de impressoras fiscais, "
    "os fabricantes de impressoras fiscais criptografam o MD5 do arquivo antes de efetuar a criptografia "
    "para a assinatura EAD o que torna possível a verificação da assinatura somente utilizando o "
    "aplicativo eECFc, somente este aplicativo possui as rotinas de descriptografia para cada fabricante.");

// A read-only stream that counts the reads made on it.
class FluxoContado : public QBuffer {
public:
    explicit FluxoContado(const QByteArray& Dados) { setData(Dados); open(QIODevice::ReadOnly); }
    int Leituras = 0;

protected:
    qint64 readData(char* Dados, qint64 Max) override
    {
        ++Leituras;
        return QBuffer::readData(Dados, Max);
    }
};

class ZIVoEADTest : public ::testing::Test {
protected:
    // Two key pairs: "pkcs1" (traditional PEM) and "pkcs8", each with "<name>.pub".
    static void SetUpTestSuite()
    {
        Chaves = new QTemporaryDir(TesteAmbiente::PastaTemporaria() + QStringLiteral("/chaves-XXXXXX"));
        const QString p = Chaves->path();
        Sh(p, QStringLiteral("openssl genrsa -traditional -out pkcs1 1024 2>/dev/null"));
        Sh(p, QStringLiteral("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out pkcs8"));
        Sh(p, QStringLiteral("openssl rsa -in pkcs1 -pubout -out pkcs1.pub 2>/dev/null"));
        Sh(p, QStringLiteral("openssl rsa -in pkcs8 -pubout -out pkcs8.pub 2>/dev/null"));
    }
    static void TearDownTestSuite()
    {
        delete Chaves;
        Chaves = nullptr;
    }
    static QString Chave(const QString& Nome) { return Chaves->path() + u'/' + Nome; }

    void SetUp() override
    {
        Pasta = std::make_unique<QTemporaryDir>(TesteAmbiente::PastaTemporaria() + QStringLiteral("/ead-XXXXXX"));
        ASSERT_TRUE(Pasta->isValid());
        UsaChaves(QStringLiteral("pkcs1"), QStringLiteral("pkcs1.pub"));
    }

    // Key texts handed in through the two events; an empty name leaves the event unset.
    void UsaChaves(const QString& Privada, const QString& Publica)
    {
        EAD.OnGetChavePrivada = nullptr;
        EAD.OnGetChavePublica = nullptr;
        if (!Privada.isEmpty())
            EAD.OnGetChavePrivada = [t = Le(Chave(Privada))](QByteArray& c) { c = t; };
        if (!Publica.isEmpty())
            EAD.OnGetChavePublica = [t = Le(Chave(Publica))](QByteArray& c) { c = t; };
    }

    QString Arquivo(const QString& Nome) const { return Pasta->path() + u'/' + Nome; }
    QString Dir() const { return Pasta->path(); }

    // The signature openssl makes of Arquivo's bytes with the private key, as the EAD digits.
    QByteArray EADOpenSSL(const QString& ArquivoCorpo, const QString& ChavePrivada)
    {
        return Sh(Dir(), QStringLiteral("openssl dgst -md5 -sign '%1' '%2' | xxd -p -c 256 | tr a-f A-F")
                             .arg(Chave(ChavePrivada), ArquivoCorpo))
            .trimmed();
    }
    // openssl's verdict on Assinatura (hex digits) of Arquivo's bytes with the public key.
    QByteArray VerificaOpenSSL(const QString& ArquivoCorpo, const QByteArray& Assinatura, const QString& ChavePublica)
    {
        Grava(Arquivo(QStringLiteral("sig.bin")), QByteArray::fromHex(Assinatura));
        return Sh(Dir(), QStringLiteral("openssl dgst -md5 -verify '%1' -signature sig.bin '%2'")
                             .arg(Chave(ChavePublica), ArquivoCorpo))
            .trimmed();
    }

    static inline QTemporaryDir* Chaves = nullptr;
    std::unique_ptr<QTemporaryDir> Pasta;
    TZIVoEAD EAD;
};

// ---- Signing

TEST_F(ZIVoEADTest, AssinaturaConfereComOpenSSLNasDuasFormasDeChave)
{
    const QByteArray conteudo = QByteArray("Linha 1\r\nA\xe7\xfa") + "car 1,50\r\n";
    struct Caso {
        QString Privada;
        bool PeloArquivo;  // the key comes from ArquivoChavePrivada, not the event
    };
    for (const Caso& c : {Caso{QStringLiteral("pkcs1"), false}, Caso{QStringLiteral("pkcs8"), true}}) {
        SCOPED_TRACE(c.Privada.toStdString());
        if (c.PeloArquivo) {
            // Relative to the program folder, written as the Windows settings write it.
            QDir().mkpath(PastaPrograma() + QStringLiteral("chaves"));
            TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("chaves/ead.pem"));
            ASSERT_TRUE(QFile::copy(Chave(c.Privada), PastaPrograma() + QStringLiteral("chaves/ead.pem")));
            EAD.OnGetChavePrivada = nullptr;
            EAD.SetArquivoChavePrivada(QStringLiteral("chaves\\ead.pem"));
        } else {
            UsaChaves(c.Privada, QString());
        }
        EAD.OnGetChavePublica = [t = Le(Chave(c.Privada + ".pub"))](QByteArray& k) { k = t; };

        Grava(Arquivo("legal.txt"), conteudo);
        const QByteArray linha = EAD.AssinarArquivoComEAD(Arquivo("legal.txt"), true);

        const QByteArray assinado = Le(Arquivo("legal.txt"));
        // The line is the last 259 bytes; its hex digits may themselves hold "EAD".
        const qsizetype ead = assinado.size() - 259;
        ASSERT_EQ(assinado.mid(ead, 3), "EAD");
        ASSERT_EQ(ead, conteudo.size());
        EXPECT_EQ(assinado.mid(ead), linha);
        Grava(Arquivo("corpo"), assinado.left(ead));
        EXPECT_EQ(linha, "EAD" + EADOpenSSL(Arquivo("corpo"), c.Privada));
        EXPECT_EQ(linha.size(), 259);
        EXPECT_EQ(VerificaOpenSSL(Arquivo("corpo"), linha.mid(3), c.Privada + ".pub"), "Verified OK");
        EXPECT_TRUE(EAD.VerificarEADArquivo(Arquivo("legal.txt")));
    }
}

TEST_F(ZIVoEADTest, LinhaEmBrancoAntesDoEADSoQuandoOUltimoByteNaoELF)
{
    struct Caso {
        QByteArray Conteudo, Corpo;
    };
    const std::vector<Caso> casos = {
        {"abc\n", "abc\n"},
        {"abc\r\n", "abc\r\n"},
        {"abc\r", "abc\r\r\n"},
        {"abc", "abc\r\n"},
        {"", "\r\n"},
    };
    UsaChaves("pkcs1", "pkcs1.pub");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Conteudo.toStdString());
        Grava(Arquivo("a.txt"), c.Conteudo);
        const QByteArray linha = EAD.AssinarArquivoComEAD(Arquivo("a.txt"), false);
        EXPECT_EQ(Le(Arquivo("a.txt")), c.Corpo + linha);
        Grava(Arquivo("corpo"), c.Corpo);
        EXPECT_EQ(linha, "EAD" + EADOpenSSL(Arquivo("corpo"), "pkcs1"));
    }
}

TEST_F(ZIVoEADTest, AssinarDuasVezesTrocaOuAcrescentaALinha)
{
    const QByteArray corpo = "E00|registro\r\nE01|outro\r\n";
    Grava(Arquivo("a.txt"), corpo);
    const QByteArray primeira = EAD.AssinarArquivoComEAD(Arquivo("a.txt"), true);
    // An EAD line followed by line breaks is removed with them.
    Grava(Arquivo("a.txt"), corpo + primeira + "\r\n");
    EXPECT_EQ(EAD.AssinarArquivoComEAD(Arquivo("a.txt"), true), primeira);
    EXPECT_EQ(Le(Arquivo("a.txt")), corpo + primeira);

    // Without removal the second line signs the first.
    const QByteArray segunda = EAD.AssinarArquivoComEAD(Arquivo("a.txt"), false);
    EXPECT_EQ(Le(Arquivo("a.txt")), corpo + primeira + "\r\n" + segunda);
    Grava(Arquivo("corpo"), corpo + primeira + "\r\n");
    EXPECT_EQ(VerificaOpenSSL(Arquivo("corpo"), segunda.mid(3), "pkcs1.pub"), "Verified OK");
    EXPECT_TRUE(EAD.VerificarEADArquivo(Arquivo("a.txt")));
}

// A signing cut off half-way (the file size limit stands in for a crash or a full disk)
// leaves the file as it was, never half signed.
TEST_F(ZIVoEADTest, AssinaturaInterrompidaDeixaOArquivoComoEstava)
{
    const QByteArray corpo = QByteArray("E00|registro\r\n").repeated(20);
    for (const rlim_t limite : {rlim_t(0), rlim_t(corpo.size() / 2), rlim_t(corpo.size() + 20)}) {
        SCOPED_TRACE(limite);
        Grava(Arquivo("corte.txt"), corpo);
        {
            TLimiteGravacao corte(limite);
            EXPECT_THROW(EAD.AssinarArquivoComEAD(Arquivo("corte.txt"), true), EZIVoEADException);
        }
        EXPECT_EQ(Le(Arquivo("corte.txt")), corpo);
    }
    EXPECT_EQ(QDir(Dir()).entryList({QStringLiteral("corte.txt.*")}, QDir::Files | QDir::Hidden), QStringList());
}

// The developer's name becomes a file name in the folder given: a path is refused.
TEST_F(ZIVoEADTest, NomeDoDesenvolvedorSoComoNomeDeArquivo)
{
    UsaChaves(QString(), "pkcs1.pub");
    for (const char* nome : {"../fora", "sub/nome", "a\\b", "C:x", "..", ""}) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(EAD.GerarXMLeECFc(QString::fromLatin1(nome), Dir()), EZIVoEADException);
    }
    EXPECT_FALSE(QFile::exists(Dir() + QStringLiteral("/../fora.xml")));
    EXPECT_TRUE(EAD.GerarXMLeECFc(QStringLiteral("Nome.Com.Pontos"), Dir()));
}

TEST_F(ZIVoEADTest, SemChavePrivadaUtilizavelOArquivoFicaIntacto)
{
    const QByteArray original = QByteArray("abc\r\nEAD") + QByteArray(256, 'a') + "\r\n";
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
        QString Mensagem;
    };
    const std::vector<Caso> casos = {
        {"nenhuma", [&] { UsaChaves(QString(), QString()); },
         QStringLiteral("Chave RSA Privada não especificada no evento: \"OnGetChavePrivada\"")},
        {"evento vazio", [&] { EAD.OnGetChavePrivada = [](QByteArray& c) { c = " \r\n"; }; },
         QStringLiteral("Chave RSA Privada não especificada no evento: \"OnGetChavePrivada\"")},
        {"arquivo ausente",
         [&] {
             UsaChaves(QString(), QString());
             EAD.SetArquivoChavePrivada(QStringLiteral("nao-existe.pem"));
         },
         QStringLiteral("Arquivo: ") + PastaPrograma() + QStringLiteral("nao-existe.pem não encontrado!")},
        {"chave publica", [&] { UsaChaves(QStringLiteral("pkcs1.pub"), QString()); }, QStringLiteral("Erro ao ler a Chave")},
        {"xml", [&] { EAD.OnGetChavePrivada = [](QByteArray& c) { c = "<modulo>C1</modulo><expoente_publico>3</expoente_publico>"; }; },
         QStringLiteral("Erro ao ler a Chave")},
        {"lixo", [&] { EAD.OnGetChavePrivada = [](QByteArray& c) { c = "-----BEGIN nada-----"; }; },
         QStringLiteral("Erro ao ler a Chave")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EAD.SetArquivoChavePrivada(QString());
        c.Prepara();
        Grava(Arquivo("a.txt"), original);
        EXPECT_EQ(Falha([&] { EAD.AssinarArquivoComEAD(Arquivo("a.txt"), true); }), c.Mensagem);
        Sh(Dir(), QStringLiteral("printf 'abc\\r\\nEAD%1\\r\\n' > esperado && cmp esperado a.txt").arg(QString(256, u'a')));
    }
}

// ---- Reading, removing and checking

TEST_F(ZIVoEADTest, LeEADERemoveEAD)
{
    const QByteArray digitos = QByteArray(128, '\xab').toHex();  // lower case
    Grava(Arquivo("a.txt"), "abc\r\nEAD" + digitos + "\r\n\n");
    EXPECT_EQ(EAD.LeEADArquivo(Arquivo("a.txt")), "EAD" + digitos.toUpper() + "\r\n\n");
    EXPECT_EQ(EAD.RemoveEADArquivo(Arquivo("a.txt")), "EAD" + digitos.toUpper() + "\r\n\n");
    EXPECT_EQ(Le(Arquivo("a.txt")), "abc\r\n");

    // The same on a memory buffer.
    QBuffer buffer;
    buffer.setData("x\nead" + digitos);
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(EAD.RemoveEAD(buffer), "EAD" + digitos.toUpper());
    EXPECT_EQ(buffer.data(), "x\n");

    // Fewer than 259 bytes before the trailing line breaks, or no "EAD": nothing.
    for (const QByteArray& curto : {QByteArray(), QByteArray("\r\n\r\n"), "EAD" + digitos.left(255) + "\r\n",
                                    QByteArray(300, 'x'), "EAD" + digitos + "x"}) {
        SCOPED_TRACE(curto.left(20).toStdString());
        Grava(Arquivo("b.txt"), curto);
        EXPECT_EQ(EAD.LeEADArquivo(Arquivo("b.txt")), QByteArray());
        EXPECT_EQ(EAD.RemoveEADArquivo(Arquivo("b.txt")), QByteArray());
        EXPECT_EQ(Le(Arquivo("b.txt")), curto);
    }
}

TEST_F(ZIVoEADTest, VerificacaoDoEAD)
{
    const QByteArray corpo = "E00|PAF\r\nE01|linha\r\n";
    const QByteArray ead = EAD.CalcularEAD(corpo);
    ASSERT_EQ(ead.size(), 256);

    // The block the makers' libraries signed: raw RSA of zeros followed by the bare MD5.
    Grava(Arquivo("corpo"), corpo);
    Sh(Dir(), QStringLiteral("{ head -c 112 /dev/zero; openssl dgst -md5 -binary corpo; } > bloco"));
    const QByteArray bruto = Sh(Dir(), QStringLiteral("openssl rsautl -sign -raw -inkey '%1' -in bloco 2>/dev/null | xxd -p -c 256")
                                           .arg(Chave("pkcs1")))
                                 .trimmed();
    ASSERT_EQ(bruto.size(), 256);

    QByteArray alterado = corpo;
    alterado[5] = 'X';
    struct Caso {
        const char* Nome;
        QByteArray Conteudo;
        QByteArray EADDado;  // empty: read from the content's end
        QString Publica;
        QString Mensagem;    // empty: valid
    };
    const QString tamanho = QStringLiteral("EAD deve conter 256 caracteres");
    const std::vector<Caso> casos = {
        {"assinado", corpo + "EAD" + ead, {}, "pkcs1.pub", {}},
        {"quebras depois", corpo + "EAD" + ead + "\r\n\r\n", {}, "pkcs1.pub", {}},
        {"minusculas", corpo + "ead" + ead.toLower(), {}, "pkcs1.pub", {}},
        {"EAD dado", corpo, "  EAD" + ead.toLower() + "\r\n", "pkcs1.pub", {}},
        {"EAD dado sem letras", corpo, ead, "pkcs1.pub", {}},
        {"255 digitos", corpo + "EAD" + ead.left(255), {}, "pkcs1.pub", tamanho},
        {"257 digitos", corpo, "EAD" + ead + "0", "pkcs1.pub", tamanho},
        {"nao hexadecimal", corpo, "EAD" + ead.left(255) + "G", "pkcs1.pub", tamanho},
        {"sem EAD", corpo, {}, "pkcs1.pub", QStringLiteral("Registro EAD não informado ou não existe no final do Arquivo")},
        {"so as letras", corpo, "EAD", "pkcs1.pub", QStringLiteral("Registro EAD não informado ou não existe no final do Arquivo")},
        {"byte alterado", alterado + "EAD" + ead, {}, "pkcs1.pub", MensagemInvalida},
        {"outra chave", corpo + "EAD" + ead, {}, "pkcs8.pub", MensagemInvalida},
        {"bloco de fabricante", corpo + "EAD" + bruto, {}, "pkcs1.pub", MensagemInvalida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        UsaChaves(QString(), c.Publica);
        QBuffer fluxo;
        fluxo.setData(c.Conteudo);
        fluxo.open(QIODevice::ReadOnly);
        bool valido = false;
        EXPECT_EQ(Falha([&] { valido = EAD.VerificarEAD(fluxo, c.EADDado); }), c.Mensagem);
        EXPECT_EQ(valido, c.Mensagem.isEmpty());
    }

    // A text and a list are checked against their last line.
    UsaChaves(QString(), "pkcs1.pub");
    EXPECT_TRUE(EAD.VerificarEAD(corpo + "EAD" + ead));
    QStringList linhas = {QStringLiteral("E00|PAF"), QStringLiteral("E01|linha"), QStringLiteral("EAD") + QString::fromLatin1(ead)};
    EXPECT_TRUE(EAD.VerificarEAD(linhas));
    EXPECT_EQ(linhas.size(), 2);
    QStringList vazia;
    EXPECT_EQ(Falha([&] { EAD.VerificarEAD(vazia); }), QStringLiteral("Conteudo Informado é vazio"));
}

TEST_F(ZIVoEADTest, SemChavePublicaNadaELido)
{
    UsaChaves(QStringLiteral("pkcs1"), QString());
    FluxoContado fluxo("abc\r\nEAD" + EAD.CalcularEAD(QByteArray("abc\r\n")));
    fluxo.Leituras = 0;
    int progressos = 0;
    EAD.OnProgress = [&](qint64, qint64) { ++progressos; };
    EXPECT_EQ(Falha([&] { EAD.VerificarEAD(fluxo); }),
              QStringLiteral("Chave RSA Publica não especificada no evento: \"OnGetChavePublica\""));
    EXPECT_EQ(fluxo.Leituras, 0);
    EXPECT_EQ(progressos, 0);
}

// ---- Digests, signatures and progress

TEST_F(ZIVoEADTest, DigestsConferemComAsFerramentas)
{
    QByteArray dados;
    for (int i = 0; i < 70000; ++i)
        dados.append(char(i * 7));
    Grava(Arquivo("dados.bin"), dados);
    EXPECT_EQ(EAD.MD5FromFile(Arquivo("dados.bin")),
              QString::fromLatin1(Sh(Dir(), "md5sum dados.bin | cut -c1-32").trimmed().toUpper()));

    Grava(Arquivo("texto.utf8"), QStringLiteral("Açaí 1,50").toUtf8());
    EXPECT_EQ(EAD.MD5FromString(QStringLiteral("Açaí 1,50")),
              QString::fromLatin1(Sh(Dir(), "iconv -f UTF-8 -t CP1252 texto.utf8 | md5sum | cut -c1-32").trimmed().toUpper()));

    EXPECT_EQ(EAD.CalcularHashArquivo(Arquivo("dados.bin"), dgstSHA256, outBase64),
              Sh(Dir(), "openssl dgst -sha256 -binary dados.bin | base64").trimmed());
    EXPECT_EQ(EAD.CalcularHash(dados, dgstSHA1, outBinary), Sh(Dir(), "openssl dgst -sha1 -binary dados.bin"));
    EXPECT_EQ(EAD.CalcularHash(dados, dgstRMD160, outHexa),
              Sh(Dir(), "openssl dgst -rmd160 -binary dados.bin | xxd -p -c 64 | tr a-f A-F").trimmed());

    // A list is its lines, each followed by CR LF, in Windows-1252.
    EXPECT_EQ(EAD.CalcularHash(QStringList{QStringLiteral("Ação"), QStringLiteral("b")}, dgstMD5),
              EAD.CalcularHash(QByteArray("A\xe7\xe3o\r\nb\r\n"), dgstMD5));

    for (auto [digest, nome] : {std::pair{dgstMD2, "md2"}, std::pair{dgstMD4, "md4"}, std::pair{dgstSHA, "sha"}}) {
        EXPECT_EQ(Falha([&] { EAD.CalcularHash(dados, digest); }), QStringLiteral("Erro ao carregar Digest: ") + nome);
        EXPECT_EQ(Falha([&] { EAD.VerificarAssinatura(dados, "x", digest); }), QStringLiteral("Erro ao carregar Digest: ") + nome);
    }
}

TEST_F(ZIVoEADTest, AssinaturaComOutroDigest)
{
    const QByteArray dados = "conteudo assinado\r\n";
    Grava(Arquivo("dados"), dados);
    const QByteArray assinatura = EAD.CalcularAssinaturaArquivo(Arquivo("dados"), dgstSHA256, outBinary);
    Grava(Arquivo("sig"), assinatura);
    EXPECT_EQ(Sh(Dir(), QStringLiteral("openssl dgst -sha256 -verify '%1' -signature sig dados").arg(Chave("pkcs1.pub"))).trimmed(),
              "Verified OK");
    EXPECT_TRUE(EAD.VerificarAssinatura(dados, assinatura, dgstSHA256));
    EXPECT_FALSE(EAD.VerificarAssinatura(dados + "x", assinatura, dgstSHA256));
    EXPECT_FALSE(EAD.VerificarAssinatura(dados, assinatura, dgstSHA512));
    EXPECT_EQ(EAD.CalcularAssinatura(dados, dgstSHA256, outHexa), assinatura.toHex().toUpper());
}

TEST_F(ZIVoEADTest, ProgressoEmBlocosDeBufferSize)
{
    EAD.SetBufferSize(100);
    EXPECT_EQ(EAD.BufferSize(), 1024);
    EAD.SetBufferSize(32768);

    Grava(Arquivo("grande"), QByteArray(102400, 'z'));
    std::vector<std::pair<qint64, qint64>> progresso;
    EAD.OnProgress = [&](qint64 Pos, qint64 Total) { progresso.emplace_back(Pos, Total); };
    EAD.CalcularHashArquivo(Arquivo("grande"), dgstMD5);
    const std::vector<std::pair<qint64, qint64>> esperado = {
        {0, 102400}, {32768, 102400}, {65536, 102400}, {98304, 102400}, {102400, 102400}};
    EXPECT_EQ(progresso, esperado);
}

TEST_F(ZIVoEADTest, NomesDeArquivo)
{
    EXPECT_EQ(Falha([&] { EAD.MD5FromFile(QStringLiteral("  ")); }), QStringLiteral("Nome do arquivo não informado!"));
    EXPECT_EQ(Falha([&] { EAD.VerificarEADArquivo(Arquivo("falta.txt")); }),
              QStringLiteral("Arquivo: ") + Arquivo("falta.txt") + QStringLiteral(" não encontrado!"));
    EXPECT_THROW(EAD.AssinarArquivoComEAD(Arquivo("falta.txt"), true), Exception);
    EXPECT_FALSE(QFile::exists(Arquivo("falta.txt")));
}

TEST_F(ZIVoEADTest, VersaoDoOpenSSL)
{
    EXPECT_EQ(EAD.OpenSSL_Version(), QString::fromLatin1(Sh(Dir(), "openssl version | cut -d' ' -f2").trimmed()));
}

// ---- Keys

TEST_F(ZIVoEADTest, ModuloExpoenteEOpenSSH)
{
    UsaChaves(QString(), "pkcs8.pub");
    QByteArray modulo, expoente;
    EAD.CalcularModuloeExpoente(modulo, expoente);
    EXPECT_EQ("Modulus=" + modulo, Sh(Dir(), QStringLiteral("openssl rsa -pubin -in '%1' -modulus -noout").arg(Chave("pkcs8.pub"))).trimmed());
    EXPECT_EQ(expoente, "10001");

    const QByteArray ssh = EAD.ConverteChavePublicaParaOpenSSH();
    EXPECT_EQ(ssh, Sh(Dir(), QStringLiteral("ssh-keygen -i -m PKCS8 -f '%1' | cut -d' ' -f1,2").arg(Chave("pkcs8.pub"))).trimmed());

    // Back from OpenSSH, a comment behind it.
    const QByteArray pem = EAD.ConverterChavePublicaDeOpenSSH(ssh + " dev@pdv");
    Grava(Arquivo("volta.pem"), pem);
    EXPECT_EQ(Sh(Dir(), "openssl rsa -pubin -in volta.pem -modulus -noout").trimmed(), "Modulus=" + modulo);

    const QString invalido = QStringLiteral("Conteudo de chave Publica de OpenSSH inválido");
    const QByteArray blob = QByteArray::fromBase64(ssh.mid(8));
    for (const QByteArray& texto : {QByteArray(), QByteArray("ssh-rsa"), "ssh-dss " + QByteArray(blob).replace(8, 3, "dss").toBase64(),
                                    "ssh-rsa " + blob.left(blob.size() - 1).toBase64(), QByteArray("ssh-rsa AAAA/////w==")}) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(Falha([&] { EAD.ConverterChavePublicaDeOpenSSH(texto); }), invalido);
    }
}

TEST_F(ZIVoEADTest, ChaveXMLDoDesenvolvedor)
{
    UsaChaves(QString(), "pkcs1.pub");
    QByteArray modulo, expoente;
    EAD.CalcularModuloeExpoente(modulo, expoente);

    ASSERT_TRUE(EAD.GerarXMLeECFc(QStringLiteral("Software Ação"), Dir()));
    const QByteArray esperado = "<?xml version=\"1.0\"?>\r\n\r\n<empresa_desenvolvedora>\r\n  <nome>Software A\xe7\xe3o</nome>\r\n"
                                "  <chave>\r\n    <modulo>" + modulo + "</modulo>\r\n    <expoente_publico>" + expoente
        + "</expoente_publico>\r\n  </chave>\r\n</empresa_desenvolvedora>\r\n\r\n";
    EXPECT_EQ(Le(Arquivo(QStringLiteral("Software Ação.xml"))), esperado);

    const QByteArray pem = EAD.ConverteXMLeECFcParaOpenSSL(Arquivo(QStringLiteral("Software Ação.xml")));
    Grava(Arquivo("xml.pem"), pem);
    EXPECT_EQ(Sh(Dir(), "openssl rsa -pubin -in xml.pem -modulus -noout").trimmed(), "Modulus=" + modulo);

    // The XML form checks an EAD as the PEM key does; element names and digits case-blind.
    UsaChaves("pkcs1", QString());
    const QByteArray ead = EAD.CalcularEAD(QByteArray("abc\r\n"));
    EAD.OnGetChavePublica = [&](QByteArray& c) {
        c = "<Chave>\r\n<MODULO> " + modulo.toLower() + " </MODULO><Expoente_Publico>010001</Expoente_Publico></Chave>";
    };
    EXPECT_TRUE(EAD.VerificarEAD("abc\r\nEAD" + ead));

    struct Caso {
        QByteArray Texto;
        QString Mensagem;
    };
    const std::vector<Caso> casos = {
        {"<modulo></modulo><expoente_publico>3</expoente_publico>", QStringLiteral("Erro: Modulo não informada")},
        {"<modulo>C1</modulo>", QStringLiteral("Erro: Expoente não informado")},
        {"<modulo>ZZ</modulo><expoente_publico>3X</expoente_publico>", QStringLiteral("Erro: Expoente inválido")},
        {"<modulo>C1 C2</modulo><expoente_publico>3</expoente_publico>", QStringLiteral("Erro: Modulo inválido")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Texto.toStdString());
        EAD.OnGetChavePublica = [t = c.Texto](QByteArray& k) { k = t; };
        EXPECT_EQ(Falha([&] { EAD.CalcularModuloeExpoente(modulo, expoente); }), c.Mensagem);
    }
    EXPECT_EQ(Falha([&] { EAD.ConverteXMLeECFcParaOpenSSL(Arquivo("falta.xml")); }),
              QStringLiteral("Arquivo: ") + Arquivo("falta.xml") + QStringLiteral(" não encontrado!"));
}

TEST_F(ZIVoEADTest, ChavesDeArquivoPFX)
{
    Sh(Dir(), QStringLiteral("openssl req -x509 -newkey rsa:1024 -nodes -keyout k.pem -out c.pem -subj /CN=Loja -days 2 2>/dev/null"
                             " && openssl pkcs12 -export -inkey k.pem -in c.pem -out a.pfx -passout pass:segredo"));
    const QByteArray modulo = Sh(Dir(), "openssl rsa -in k.pem -modulus -noout").trimmed();

    QByteArray publica, privada;
    EAD.LerChavesArquivoPFX(Arquivo("a.pfx"), QStringLiteral("segredo"), publica, privada);
    EXPECT_TRUE(privada.startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
    Grava(Arquivo("priv.pem"), privada);
    Grava(Arquivo("pub.pem"), publica);
    EXPECT_EQ(Sh(Dir(), "openssl rsa -in priv.pem -modulus -noout").trimmed(), modulo);
    EXPECT_EQ(Sh(Dir(), "openssl rsa -pubin -in pub.pem -modulus -noout").trimmed(), modulo);

    QByteArray publica2, privada2;
    EAD.LerChavesPFX(Le(Arquivo("a.pfx")), QStringLiteral("segredo"), publica2, privada2);
    EXPECT_EQ(privada2, privada);
    EXPECT_EQ(Falha([&] { EAD.LerChavesArquivoPFX(Arquivo("a.pfx"), QStringLiteral("errada"), publica2, privada2); }),
              QStringLiteral("Erro ao interpretar PFX"));
    EXPECT_EQ(Falha([&] { EAD.LerChavesPFX(QByteArray("nao e pfx"), QStringLiteral("segredo"), publica2, privada2); }),
              QStringLiteral("Erro ao ler PFX"));
}

TEST_F(ZIVoEADTest, GerarChavesDaUmParRSA1024)
{
    QByteArray publica, privada;
    EAD.GerarChaves(publica, privada);
    Grava(Arquivo("priv.pem"), privada);
    Grava(Arquivo("pub.pem"), publica);
    EXPECT_EQ(Sh(Dir(), "openssl rsa -in priv.pem -check -noout").trimmed(), "RSA key ok");
    const QByteArray texto = Sh(Dir(), "openssl rsa -in priv.pem -text -noout");
    EXPECT_TRUE(texto.contains("Private-Key: (1024 bit")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("publicExponent: 65537 (0x10001)")) << texto.toStdString();
    EXPECT_EQ(Sh(Dir(), "openssl rsa -pubin -in pub.pem -modulus -noout"), Sh(Dir(), "openssl rsa -in priv.pem -modulus -noout"));

    // The pair signs and checks; the public key of the private one is the same.
    EAD.OnGetChavePrivada = [&](QByteArray& c) { c = privada; };
    EAD.OnGetChavePublica = [&](QByteArray& c) { c = publica; };
    EXPECT_EQ(EAD.CalcularChavePublica(), publica);
    EXPECT_TRUE(EAD.VerificarEAD("x\r\nEAD" + EAD.CalcularEAD(QByteArray("x\r\n"))));

    QByteArray outra;
    EAD.GerarChaves(outra, privada);
    EXPECT_NE(outra, publica);
}

}  // namespace
