#include "Ambiente.h"
#include "CertificadosTeste.h"
#include "DFeOpenSSL.h"
#include "DFeTeste.h"

#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeOpenSSLTestCasos {

using CertificadosTeste::Certificado;
using CertificadosTeste::SenhaTeste;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }

QString Pasta() { return TesteAmbiente::PastaTemporaria(); }

// openssl x509's answer for a certificate file, after "<campo>=".
QString OpenSSLX509(const QString& Arquivo, const QString& Opcao)
{
    const QString Saida = QString::fromLatin1(
        TesteAmbiente::Sh(Pasta(), QStringLiteral("openssl x509 -noout %1 -in '%2'").arg(Opcao, Arquivo)).trimmed());
    return Saida.mid(Saida.indexOf(u'=') + 1);
}

// A facade on the OpenSSL back-end with a certificate's PFX.
struct TFacade {
    TDFeSSL SSL;
    explicit TFacade(const QByteArray& Pfx = {}, const QString& Senha = SenhaTeste())
    {
        SSL.SetSSLCryptLib(cryOpenSSL);
        SSL.SetDadosPFX(Pfx);
        SSL.SetSenha(Senha);
    }
};
}  // namespace

TEST(DFeOpenSSLCertificado, DadosIguaisAosDoOpenSSL)
{
    struct TCaso {
        TCertificadoTesteTipo Tipo;
        const char* CNPJ;
        const char* RazaoSocial;
    } Casos[] = {
        {ctEmpresa, "11222333000181", "EMPRESA TESTE LTDA"},
        {ctOtherNameTexto, "11222333000181", "EMPRESA TESTE LTDA"},
        {ctOtherNameOctet, "11222333000181", "EMPRESA TESTE LTDA"},
        {ctECPF, "12345678909", "FULANO DA SILVA"},
    };
    for (const TCaso& Caso : Casos) {
        const TCertificadoTeste& C = Certificado(Caso.Tipo);
        for (const QString& Arquivo : {C.ArquivoPfx, C.ArquivoPfxLegado}) {
            SCOPED_TRACE(Arquivo.toStdString());
            TDFeSSL SSL;
            SSL.SetSSLCryptLib(cryOpenSSL);
            SSL.SetArquivoPFX(Arquivo);
            SSL.SetSenha(SenhaTeste());
            SSL.CarregarCertificado();
            ASSERT_TRUE(SSL.CertificadoLido());
            const TDadosCertificado& D = SSL.DadosCertificado();
            EXPECT_EQ(D.NumeroSerie, OpenSSLX509(C.ArquivoPem, QStringLiteral("-serial")));
            EXPECT_EQ(D.ThumbPrint, OpenSSLX509(C.ArquivoPem, QStringLiteral("-fingerprint -sha1")).remove(u':'));
            EXPECT_EQ(D.SubjectName(), QStringLiteral("CN=%1, O=ICP-Brasil, C=BR")
                                           .arg(Caso.Tipo == ctEmpresa ? U("EMPRESA TESTE LTDA:11222333000181")
                                                                       : U(Caso.RazaoSocial)));
            EXPECT_EQ(D.IssuerName(), QStringLiteral("CN=AC TESTE PDV, O=ICP-Brasil, C=BR"));
            EXPECT_EQ(D.Certificadora, QStringLiteral("AC TESTE PDV"));
            EXPECT_EQ(D.CNPJ, U(Caso.CNPJ));
            EXPECT_EQ(D.RazaoSocial, U(Caso.RazaoSocial));
            EXPECT_EQ(D.Tipo, tpcDesconhecido);
            EXPECT_EQ(QByteArray::fromBase64(D.DERBase64.toLatin1()),
                      TesteAmbiente::Sh(Pasta(), QStringLiteral("openssl x509 -outform DER -in '%1'").arg(C.ArquivoPem)));
            // The file's bytes now serve later loads.
            EXPECT_EQ(SSL.DadosPFX(), TesteAmbiente::LeArquivo(Arquivo));
        }
    }
}

TEST(DFeOpenSSLCertificado, FimDaValidadeEmUTC)
{
    struct TCaso {
        TCertificadoTesteTipo Tipo;
        QDateTime Esperado;
    } Casos[] = {
        {ctEmpresa, QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {ctVencido, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {ctAte2051, QDateTime(QDate(2051, 12, 31), QTime(23, 59, 59), Qt::UTC)},
    };
    for (const TCaso& Caso : Casos) {
        TFacade F(Certificado(Caso.Tipo).Pfx);
        const QDateTime Venc = F.SSL.CertDataVenc();
        EXPECT_EQ(Venc, Caso.Esperado);
        EXPECT_EQ(Venc.timeSpec(), Qt::UTC);
        EXPECT_EQ(Venc.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                  Caso.Esperado.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
}

TEST(DFeOpenSSLCertificado, ErrosDeCarga)
{
    const TCertificadoTeste& C = Certificado(ctEmpresa);
    const QString Vazio = Pasta() + QStringLiteral("/vazio.pfx");
    TesteAmbiente::EscreveArquivo(Vazio, QByteArray());
    const QString Ausente = Pasta() + QStringLiteral("/ausente.pfx");
    const QByteArray Outro = Certificado(ctOtherNameTexto).Pfx;

    struct TCaso {
        const char* Nome;
        QString Arquivo;
        QByteArray Dados;
        QString Serie;
        QString Senha;
        QString Erro;        // empty: loads
        QString Thumbprint;  // of the certificate loaded
    } Casos[] = {
        {"senha errada", {}, C.Pfx, {}, U("errada"),
         U("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"), {}},
        {"senha errada legado", {}, C.PfxLegado, {}, U("errada"),
         U("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"), {}},
        {"dados que não são PFX", {}, "nada disso", {}, SenhaTeste(),
         U("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"), {}},
        {"arquivo vazio", Vazio, {}, {}, SenhaTeste(), U("Erro ao Carregar Certificado"), {}},
        {"só número de série", {}, {}, U("AB12"), SenhaTeste(),
         U("TDFeOpenSSL não suporta carga de Certificado pelo número de série.\r\nUtilize \"ArquivoPFX\" ou "
           "\"DadosPFX\""),
         {}},
        {"nada", {}, {}, {}, SenhaTeste(), U("Certificado não informado.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""),
         {}},
        {"arquivo ausente sem dados", Ausente, {}, {}, SenhaTeste(),
         U("Arquivo: ") + Ausente + U(" não encontrado, e DadosPFX não informado"), {}},
        {"arquivo ausente com dados", Ausente, C.Pfx, {}, SenhaTeste(), {}, U("C")},
        {"arquivo existente vence dados", C.ArquivoPfxLegado, Outro, {}, SenhaTeste(), {}, U("C")},
    };
    const QString ImpressaoC = [&] {
        TFacade F(C.Pfx);
        F.SSL.CarregarCertificado();
        return F.SSL.DadosCertificado().ThumbPrint;
    }();
    ASSERT_FALSE(ImpressaoC.isEmpty());
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        TDFeSSL SSL;
        SSL.SetSSLCryptLib(cryOpenSSL);
        SSL.SetNumeroSerie(Caso.Serie);
        SSL.SetArquivoPFX(Caso.Arquivo);
        SSL.SetDadosPFX(Caso.Dados);
        SSL.SetSenha(Caso.Senha);
        const QString Erro = ErroDe([&] { SSL.CarregarCertificado(); });
        if (Caso.Erro.isEmpty()) {
            EXPECT_EQ(Erro, U("<sem erro>"));
            EXPECT_TRUE(SSL.CertificadoLido());
            EXPECT_EQ(SSL.DadosCertificado().ThumbPrint, ImpressaoC);
        } else {
            EXPECT_EQ(Erro, Caso.Erro);
            EXPECT_FALSE(SSL.CertificadoLido());
            EXPECT_TRUE(SSL.DadosCertificado().NumeroSerie.isEmpty());
            EXPECT_TRUE(SSL.DadosCertificado().ThumbPrint.isEmpty());
        }
    }
}

TEST(DFeOpenSSLCertificado, SenhaErradaDepoisDeCarregadoNadaFica)
{
    TFacade F(Certificado(ctEmpresa).Pfx);
    F.SSL.CarregarCertificado();
    ASSERT_TRUE(F.SSL.CertificadoLido());
    F.SSL.SetSenha(QStringLiteral("errada"));
    EXPECT_NE(ErroDe([&] { F.SSL.CarregarCertificado(); }), U("<sem erro>"));
    EXPECT_FALSE(F.SSL.CertificadoLido());
    EXPECT_TRUE(F.SSL.DadosCertificado().SubjectName().isEmpty());
    // Without a key nothing can be signed.
    EXPECT_NE(ErroDe([&] { F.SSL.CalcHash(QByteArray("abc"), dgstSHA1, outBinary, true); }), U("<sem erro>"));
}

TEST(DFeOpenSSLCertificado, CertificadoPublicoEmBase64)
{
    const TCertificadoTeste& C = Certificado(ctOtherNameOctet);
    TFacade F(Certificado(ctEmpresa).Pfx);
    F.SSL.CarregarCertificado();
    EXPECT_TRUE(F.SSL.CarregarCertificadoPublico(QString::fromLatin1(C.Der.toBase64())));
    EXPECT_FALSE(F.SSL.CertificadoLido());
    EXPECT_EQ(F.SSL.DadosCertificado().CNPJ, QStringLiteral("11222333000181"));
    EXPECT_EQ(F.SSL.DadosCertificado().NumeroSerie, OpenSSLX509(C.ArquivoPem, QStringLiteral("-serial")));
    EXPECT_FALSE(F.SSL.CarregarCertificadoPublico(QStringLiteral("AAAA")));
    EXPECT_FALSE(F.SSL.CarregarCertificadoPublico(QString()));
    EXPECT_TRUE(F.SSL.DadosCertificado().NumeroSerie.isEmpty());
}

TEST(DFeOpenSSLHash, DigestosDoOpenSSL)
{
    TFacade F(Certificado(ctEmpresa).Pfx);
    EXPECT_EQ(F.SSL.CalcHash(QByteArray("abc"), dgstSHA256, outHexa),
              QByteArray("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    EXPECT_EQ(F.SSL.CalcHash(QByteArray("abc"), dgstMD5, outBase64), QByteArray("kAFQmDzST7DWlj99KOF/cg=="));
    // The string-list form: lines ended by CR LF in Windows-1252.
    EXPECT_EQ(F.SSL.CalcHash(QStringList{U("ação"), U("b")}, dgstSHA1, outBinary),
              F.SSL.CalcHash(QByteArray("a\xE7\xE3o\r\nb\r\n"), dgstSHA1, outBinary));
    // A stream longer than one block of 32768 bytes, from a file.
    const QByteArray Grande(100000, 'x');
    const QString Arquivo = Pasta() + QStringLiteral("/grande.bin");
    TesteAmbiente::EscreveArquivo(Arquivo, Grande);
    const QByteArray Esperado = TesteAmbiente::Sh(Pasta(), QStringLiteral("openssl dgst -sha512 -r grande.bin"))
                                    .left(128)
                                    .toUpper();
    EXPECT_EQ(F.SSL.CalcHashArquivo(Arquivo, dgstSHA512, outHexa), Esperado);

    for (auto [Digest, Nome] : {std::pair{dgstMD2, "md2"}, std::pair{dgstSHA, "sha"}})
        EXPECT_EQ(ErroDe([&] { F.SSL.CalcHash(QByteArray("abc"), Digest); }),
                  U("Erro ao carregar Digest: ") + U(Nome));
}

TEST(DFeOpenSSLHash, AssinaturaConfereComOpenSSL)
{
    const TCertificadoTeste& C = Certificado(ctEmpresa);
    TFacade F(C.Pfx);
    const QByteArray Texto = "conteúdo a assinar";
    const QByteArray Assinatura = F.SSL.CalcHash(Texto, dgstSHA1, outBinary, true);
    EXPECT_EQ(Assinatura.size(), 256);
    TesteAmbiente::EscreveArquivo(Pasta() + QStringLiteral("/texto.txt"), Texto);
    TesteAmbiente::EscreveArquivo(Pasta() + QStringLiteral("/sig.bin"), Assinatura);
    TesteAmbiente::Sh(Pasta(), QStringLiteral("openssl x509 -pubkey -noout -in '%1' > pub.pem").arg(C.ArquivoPem));
    EXPECT_EQ(TesteAmbiente::Sh(Pasta(), QStringLiteral("openssl dgst -sha1 -verify pub.pem -signature sig.bin "
                                                       "texto.txt")),
              QByteArray("Verified OK\n"));
    EXPECT_TRUE(F.SSL.ValidarHash(Texto, dgstSHA1, Assinatura, true));

    QByteArray Alterado = Texto;
    Alterado[0] = 'C';
    EXPECT_FALSE(F.SSL.ValidarHash(Alterado, dgstSHA1, Assinatura, true));
    QByteArray AssinaturaAlterada = Assinatura;
    AssinaturaAlterada[10] = char(AssinaturaAlterada[10] ^ 1);
    EXPECT_FALSE(F.SSL.ValidarHash(Texto, dgstSHA1, AssinaturaAlterada, true));
    // The Base64 form is the same signature.
    EXPECT_EQ(F.SSL.CalcHash(Texto, dgstSHA1, outBase64, true), Assinatura.toBase64());
}

TEST(DFeOpenSSLHash, ValidarHashSemAssinaturaExigeODigestoInteiro)
{
    TFacade F;
    const QByteArray Digesto = F.SSL.CalcHash(QByteArray("abc"), dgstSHA256, outBinary);
    struct TCaso {
        QByteArray Hash;
        bool Valido;
    } Casos[] = {
        {Digesto, true},
        {Digesto.left(31), false},
        {"x" + Digesto, false},
        {Digesto + "x", false},
        {QByteArray(32, '\0'), false},
    };
    for (const TCaso& Caso : Casos)
        EXPECT_EQ(F.SSL.ValidarHash(QByteArray("abc"), dgstSHA256, Caso.Hash), Caso.Valido) << Caso.Hash.toHex().data();
}

TEST(DFeOpenSSLHash, HMACIgualAoOpenSSL)
{
    TFacade F;
    const QByteArray Mensagem = "mensagem do HMAC";
    TesteAmbiente::EscreveArquivo(Pasta() + QStringLiteral("/hmac.txt"), Mensagem);
    for (const QByteArray& Chave : {QByteArray("chave"), QByteArray(100, 'k')}) {
        const QByteArray Saida = TesteAmbiente::Sh(
            Pasta(), QStringLiteral("openssl dgst -sha256 -hmac '%1' -r hmac.txt").arg(QString::fromLatin1(Chave)));
        EXPECT_EQ(F.SSL.CalcHMAC(Mensagem, Chave, dgstSHA256).toHex(), Saida.left(64)) << Chave.size();
    }
}

}  // namespace DFeOpenSSLTestCasos
