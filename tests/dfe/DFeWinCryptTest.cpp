/*
 * Exercises the cryWinCrypt and cryCapicom choices of TDFeSSL against a PKCS#11 test token, with
 * the OpenSSL back-end and the openssl command as independent references. The fixture points
 * CertificadosPKCS11 at the token's module; a test then sets serial number and PIN, and loading
 * the certificate logs the card in. That login is shared by the components of the process and
 * shows in ListaSeriaisPIN until the last user unloads. A wrong PIN is therefore noticed only
 * while no other component keeps the card logged in, which makes the order of loads and unloads
 * part of what is tested.
 */
#include "Ambiente.h"
#include "CertificadosTeste.h"
#include "DFeCapicom.h"
#include "DFeOpenSSL.h"
#include "DFeTeste.h"
#include "DialogosTeste.h"
#include "ServidorHttpTeste.h"
#include "TokenTeste.h"

#include <QDialog>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <openssl/x509.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace DFeWinCryptTestCasos {

using CertificadosTeste::Certificado;
using CertificadosTeste::SenhaTeste;

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString SemErro = QStringLiteral("<sem erro>");

// The serial number of a test certificate as OpenSSL prints it.
QString Serie(TCertificadoTesteTipo Tipo)
{
    // Loads only the public certificate, so neither PIN nor token is involved, and the expected
    // serial does not come from the back-end under test.
    TDFeSSL SSL;
    SSL.SetSSLCryptLib(cryOpenSSL);
    SSL.CarregarCertificadoPublico(QString::fromLatin1(Certificado(Tipo).Der.toBase64()));
    return SSL.DadosCertificado().NumeroSerie;
}

// " ab 12 cd": the serial in lower case with blanks, as a person types it.
QString Digitada(const QString& Serie)
{
    // "AB12CD" becomes " ab 12 cd ", with a blank at the end too. The tests expect the plain
    // serial after loading, so the component has to undo both the blanks and the lower case.
    QString Texto = QStringLiteral(" ");
    for (qsizetype I = 0; I < Serie.size(); I += 2)
        Texto += Serie.mid(I, 2).toLower() + u' ';
    return Texto;
}

// Sets the module before each test and clears it afterwards, so a path changed inside a test does
// not reach the next one. The two aliases below give separate suite names to this one fixture.
struct TTokenTeste : ::testing::Test {
    void SetUp() override { CertificadosPKCS11::DefineModulo(TokenTeste::Modulo()); }
    void TearDown() override { CertificadosPKCS11::DefineModulo(QString()); }

    // Static so that the lambdas of the case tables, which capture nothing, can call it. Senha is
    // the card's PIN here, not a file's password.
    static void Prepara(TDFeSSL& SSL, TSSLCryptLib Lib = cryWinCrypt, const QString& Senha = TokenTeste::PinTeste())
    {
        SSL.SetSSLCryptLib(Lib);
        SSL.SetNumeroSerie(Digitada(Serie(ctEmpresa)));
        SSL.SetSenha(Senha);
    }
};
using TWinCryptTeste = TTokenTeste;
using TCapicomTeste = TTokenTeste;
}  // namespace

TEST_F(TWinCryptTeste, CertificadoDoTokenIgualAoDoPFX)
{
    // The reference: the same certificate read from PFX data by the OpenSSL back-end.
    TDFeSSL OpenSSL;
    OpenSSL.SetSSLCryptLib(cryOpenSSL);
    OpenSSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
    OpenSSL.SetSenha(SenhaTeste());
    OpenSSL.CarregarCertificado();
    const TDadosCertificado& Esperado = OpenSSL.DadosCertificado();

    TDFeSSL SSL;
    Prepara(SSL);
    SSL.CarregarCertificado();
    const TDadosCertificado& D = SSL.DadosCertificado();
    EXPECT_EQ(D.Tipo, tpcA3);
    EXPECT_EQ(D.NumeroSerie, Esperado.NumeroSerie);
    EXPECT_EQ(D.ThumbPrint, Esperado.ThumbPrint);
    EXPECT_EQ(D.SubjectName(), Esperado.SubjectName());
    EXPECT_EQ(D.CNPJ, QStringLiteral("11222333000181"));
    // QDateTime compares instants, so this equality says nothing about the time zone; the next
    // line pins down that the token's date is kept in local time.
    EXPECT_EQ(D.DataVenc.toUTC(), Esperado.DataVenc);
    EXPECT_EQ(D.DataVenc.timeSpec(), Qt::LocalTime);
    // Loading from the token logs in, which puts the serial on the list of cards whose PIN was
    // given.
    EXPECT_TRUE(ListaSeriaisPIN().contains(D.NumeroSerie));

    // The key's provider: the module and the key's URI on its token.
    int Tipo = -1;
    QString Provedor, Container;
    GetProviderInfo(*static_cast<TCertificadoPKCS11*>(SSL.CertContextWinApi()), Tipo, Provedor, Container);
    EXPECT_EQ(Provedor, TokenTeste::Modulo());
    // The URI escapes the blank of the label "TOKEN A" as %20 and writes the one-byte key id 1 as
    // %01.
    EXPECT_EQ(Container, QStringLiteral("pkcs11:token=TOKEN%20A;id=%01;type=private"));

    // Data set after the serial number win: a key in memory.
    SSL.SetDadosPFX(Certificado(ctEmpresa).PfxLegado);
    SSL.SetSenha(SenhaTeste());
    SSL.CarregarCertificado();
    EXPECT_EQ(SSL.DadosCertificado().Tipo, tpcA1);
    EXPECT_EQ(SSL.DadosCertificado().ThumbPrint, Esperado.ThumbPrint);
    // The context is fetched again because the load above replaced the certificate; a key in
    // memory has neither module nor URI.
    GetProviderInfo(*static_cast<TCertificadoPKCS11*>(SSL.CertContextWinApi()), Tipo, Provedor, Container);
    EXPECT_TRUE(Provedor.isEmpty() && Container.isEmpty());
    // This component was the card's only user, so changing to the key in memory logs the card out
    // and takes the serial off the list.
    EXPECT_FALSE(ListaSeriaisPIN().contains(D.NumeroSerie));
}

TEST_F(TWinCryptTeste, Mensagens)
{
    // Prepara sets up a component that already uses cryWinCrypt, and Acao is the call expected to
    // raise Erro. The unknown serial is given as "abcdef" and comes back as "ABCDEF", so the
    // message shows the normalized form.
    struct TCaso {
        const char* Nome;
        std::function<void(TDFeSSL&)> Prepara;
        std::function<void(TDFeSSL&)> Acao;
        QString Erro;
    } Casos[] = {
        {"nada informado", [](TDFeSSL&) {}, [](TDFeSSL& S) { S.CarregarCertificado(); },
         U("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !")},
        {"série desconhecida", [](TDFeSSL& S) { S.SetNumeroSerie(U("abcdef")); },
         [](TDFeSSL& S) { S.CarregarCertificado(); }, U("Certificado \"ABCDEF\" não encontrado!")},
        {"módulo ausente",
         [](TDFeSSL& S) {
             // Prepara still works with this path, as Serie reads the certificate through OpenSSL;
             // the missing module shows only when the certificate is loaded.
             CertificadosPKCS11::DefineModulo(U("/nao/existe/modulo.so"));
             Prepara(S);
         },
         [](TDFeSSL& S) { S.CarregarCertificado(); },
         U("Provedor de Criptografia não encontrado. Verifique a configuração do Certificado")},
        {"PIN errado", [](TDFeSSL& S) { Prepara(S, cryWinCrypt, U("9999")); },
         [](TDFeSSL& S) { S.CarregarCertificado(); },
         U("O cartão não pode ser acessado porque o PIN errado foi apresentado.")},
        {"token desconhecido",
         [](TDFeSSL& S) {
             // StoreName narrows the search to the token of that label; with the default name the
             // same serial is found.
             Prepara(S);
             S.StoreName = U("TOKEN X");
         },
         [](TDFeSSL& S) { S.CarregarCertificado(); }, U("TDFeWinCrypt. Erro ao abrir StoreName: TOKEN X Location: 2")},
        {"dados que não são PKCS#12", [](TDFeSSL& S) { S.SetDadosPFX("isto não é PFX"); },
         [](TDFeSSL& S) { S.CarregarCertificado(); },
         U("PFXDataToCertContextWinApi: DadosPFX informado não são válidos")},
        {"senha do PFX errada",
         [](TDFeSSL& S) {
             // Valid data with a wrong password must give another message than data that is no
             // PKCS#12 at all, as in the case before.
             S.SetDadosPFX(Certificado(ctEmpresa).Pfx);
             S.SetSenha(U("errada"));
         },
         [](TDFeSSL& S) { S.CarregarCertificado(); }, U("PFXDataToCertContextWinApi: Senha informada está errada")},
        {"arquivo ausente", [](TDFeSSL& S) { S.SetArquivoPFX(U("/nao/ha.pfx")); },
         [](TDFeSSL& S) { S.CarregarCertificado(); }, U("Arquivo: /nao/ha.pfx não encontrado")},
        {"RMD160", [](TDFeSSL&) {}, [](TDFeSSL& S) { S.CalcHash(QByteArray("abc"), dgstRMD160); },
         U("Digest dgstRMD160 não suportado em TDFeWinCrypt")},
        {"MD2", [](TDFeSSL&) {}, [](TDFeSSL& S) { S.CalcHash(QByteArray("abc"), dgstMD2); },
         U("O Provedor de Criptografia não suporta o algoritmo: dgstMD2 , erro: $80090008")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // Repeated in each pass because the case of the missing module leaves its path behind.
        CertificadosPKCS11::DefineModulo(TokenTeste::Modulo());
        TDFeSSL SSL;
        SSL.SetSSLCryptLib(cryWinCrypt);
        Caso.Prepara(SSL);
        // Only Acao runs inside ErroDe; an exception from the preparation would escape and fail
        // the test instead of passing for the expected message.
        EXPECT_EQ(ErroDe([&] { Caso.Acao(SSL); }), Caso.Erro);
        EXPECT_FALSE(SSL.CertificadoLido());
    }
    // A wrong PIN also empties the password.
    TDFeSSL SSL;
    Prepara(SSL, cryWinCrypt, U("9999"));
    // The returned message is dropped; ErroDe is here to catch the exception, so that the password
    // can be looked at afterwards.
    ErroDe([&] { SSL.CarregarCertificado(); });
    EXPECT_TRUE(SSL.Senha().isEmpty());
    // The CAPICOM choice names its own class.
    TDFeSSL Capicom;
    Capicom.SetSSLCryptLib(cryCapicom);
    // The same digest gives TDFeWinCrypt in the table above, so the name in the message follows
    // the chosen class.
    EXPECT_EQ(ErroDe([&] { Capicom.CalcHash(QByteArray("abc"), dgstRMD160); }),
              U("Digest dgstRMD160 não suportado em TDFeCapicom"));
}

TEST_F(TWinCryptTeste, PINUmaVezPorCertificadoEProcesso)
{
    const QString SerieEmpresa = Serie(ctEmpresa);
    auto Primeiro = std::make_unique<TDFeSSL>();
    Prepara(*Primeiro);
    Primeiro->CarregarCertificado();
    ASSERT_TRUE(ListaSeriaisPIN().contains(SerieEmpresa));

    // A second user of the same card with a wrong password: the card is logged in already.
    TDFeSSL Segundo;
    Prepara(Segundo, cryWinCrypt, U("errada"));
    Segundo.CarregarCertificado();
    // The last argument asks for a signature: SHA-256 alone would be 32 bytes, while 256 bytes is
    // what an RSA key of 2048 bits yields.
    EXPECT_EQ(Segundo.CalcHash(QByteArray("abc"), dgstSHA256, outBinary, true).size(), 256);
    // Two components use the card, yet its serial is listed once.
    EXPECT_EQ(ListaSeriaisPIN().count(SerieEmpresa), 1);

    // Unloading the first leaves the card logged in for the second.
    Primeiro->DescarregarCertificado();
    EXPECT_TRUE(ListaSeriaisPIN().contains(SerieEmpresa));
    EXPECT_EQ(Segundo.CalcHash(QByteArray("abc"), dgstSHA256, outBinary, true).size(), 256);

    // Unloading the last takes the PIN back: the wrong password now fails.
    Segundo.DescarregarCertificado();
    EXPECT_FALSE(ListaSeriaisPIN().contains(SerieEmpresa));
    // Segundo still holds "errada", which went unnoticed as long as the card was logged in; now it
    // is really presented, refused and cleared.
    EXPECT_EQ(ErroDe([&] { Segundo.CarregarCertificado(); }),
              U("O cartão não pode ser acessado porque o PIN errado foi apresentado."));
    EXPECT_TRUE(Segundo.Senha().isEmpty());
}

// Two components on one card (the NFC-e screen's and the data module's) sign in turns;
// each one's signature check loads the signer's public certificate in place of its own
// card certificate, and one may unload while the other keeps signing.
TEST_F(TWinCryptTeste, DoisComponentesNoMesmoTokenAssinamAlternados)
{
    const QByteArray Documento = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\" "
                                 "versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>";
    TDFeSSL Tela;
    TDFeSSL Modulo;
    // Different back-ends on purpose, with the same serial and PIN, so both share one login.
    Prepara(Tela, cryCapicom);
    Prepara(Modulo, cryWinCrypt);
    for (TDFeSSL* S : {&Tela, &Modulo})
        S->SetSSLXmlSignLib(xsLibXml2);
    // One round is not enough: from the second on, each component signs after its own check has
    // loaded a public certificate. When Tela signs, Modulo checks and is left without the card's
    // key, and its turn to sign comes next.
    for (int Vez = 0; Vez < 3; ++Vez) {
        for (TDFeSSL* Assina : {&Tela, &Modulo}) {
            TDFeSSL* Confere = Assina == &Tela ? &Modulo : &Tela;
            SCOPED_TRACE(std::to_string(Vez) + (Assina == &Tela ? " tela" : " modulo"));
            QByteArray Assinado;
            // Assinar has to go back to the card's certificate by itself, since nothing here
            // reloads it between a check and the next signature.
            ASSERT_EQ(ErroDe([&] { Assinado = Assina->Assinar(Documento, U("NFe"), U("infNFe")); }), SemErro);
            // A second opinion from outside the component; the function returns the reason for a
            // rejection, and no text means the signature was accepted. The second argument names
            // the element that carries the Id.
            EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, U("http://www.portalfiscal.inf.br/nfe:infNFe")),
                      QString());
            QString Msg;
            EXPECT_TRUE(Confere->VerificarAssinatura(Assinado, Msg, U("infNFe"))) << Msg.toStdString();
        }
    }
    // One component gone: the other still signs on the card.
    Tela.DescarregarCertificado();
    Modulo.CarregarCertificado();
    EXPECT_EQ(ErroDe([&] { Modulo.Assinar(Documento, U("NFe"), U("infNFe")); }), SemErro);
    // Modulo still uses the card, so the unload of Tela must not have taken the serial off the
    // list.
    EXPECT_TRUE(ListaSeriaisPIN().contains(Serie(ctEmpresa)));
}

// A card logged out behind the component's back (another program, or taken out and put
// back) gets the PIN again at the next signature.
TEST_F(TWinCryptTeste, CartaoDeslogadoPorForaRecebeOPINDeNovo)
{
    TDFeSSL SSL;
    Prepara(SSL);
    SSL.CarregarCertificado();
    auto* Cert = static_cast<TCertificadoPKCS11*>(SSL.CertContextWinApi());
    ASSERT_NE(Cert, nullptr);
    // Logs out on the certificate object itself, so the component is not told and still takes the
    // card as usable.
    ASSERT_EQ(Cert->Logout(), ckrOK);
    EXPECT_FALSE(Cert->Logado());
    // Signing has to notice the lost login and present the PIN kept from Prepara.
    EXPECT_EQ(SSL.CalcHash(QByteArray("abc"), dgstSHA256, outBinary, true).size(), 256);
    // Reads the same object as before, so this counts on the signature logging in again on the
    // loaded certificate and not on a new one.
    EXPECT_TRUE(Cert->Logado());
}

TEST_F(TWinCryptTeste, AssinaturasNoTokenConferem)
{
    const TCertificadoTeste& C = Certificado(ctEmpresa);
    TDFeSSL SSL;
    // No explicit load follows: the first CalcHash has to load the certificate and log in on its
    // own.
    Prepara(SSL);
    TDFeSSL OpenSSL;
    OpenSSL.SetSSLCryptLib(cryOpenSSL);
    OpenSSL.SetDadosPFX(C.Pfx);
    OpenSSL.SetSenha(SenhaTeste());
    const QString Pasta = TesteAmbiente::PastaTemporaria();
    const QByteArray Texto = "texto assinado no token";
    TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("/token.txt"), Texto);
    // The public key comes from the certificate file, not from the token, so the check below is
    // independent of the module. It needs the openssl command on the machine.
    TesteAmbiente::Sh(Pasta, QStringLiteral("openssl x509 -pubkey -noout -in '%1' > token-pub.pem").arg(C.ArquivoPem));
    for (auto [Digest, Nome] : {std::pair{dgstSHA1, "sha1"}, std::pair{dgstSHA256, "sha256"}}) {
        const QByteArray Assinatura = SSL.CalcHash(Texto, Digest, outBinary, true);
        TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("/token.sig"), Assinatura);
        EXPECT_EQ(TesteAmbiente::Sh(Pasta, QStringLiteral("openssl dgst -%1 -verify token-pub.pem -signature token.sig "
                                                         "token.txt")
                                              .arg(QLatin1String(Nome))),
                  QByteArray("Verified OK\n"));
        // Checked by a component that never touches the token, then by the one that signed; one
        // more byte of text must make the signature fail.
        EXPECT_TRUE(OpenSSL.ValidarHash(Texto, Digest, Assinatura, true));
        EXPECT_TRUE(SSL.ValidarHash(Texto, Digest, Assinatura, true));
        EXPECT_FALSE(SSL.ValidarHash(Texto + "x", Digest, Assinatura, true));
    }
    // Without the last argument the value is the bare digest of 32 bytes and no key takes part; a
    // byte put in front of it must be refused.
    EXPECT_TRUE(SSL.ValidarHash(Texto, dgstSHA256, SSL.CalcHash(Texto, dgstSHA256, outBinary)));
    EXPECT_FALSE(SSL.ValidarHash(Texto, dgstSHA256, "x" + SSL.CalcHash(Texto, dgstSHA256, outBinary)));

    // A key on the token cannot be exported; one in memory can.
    try {
        // Written out instead of using ErroDe, which would give the message but not show that the
        // exception has this type. If nothing is raised, ADD_FAILURE reports it; any other type
        // escapes and fails the test.
        SSL.SSLCryptClass()->GetCertPFXData();
        ADD_FAILURE() << "exportou a chave do token";
    } catch (const EZIVoDFeExceptionNoPrivateKey& E) {
        EXPECT_EQ(E.Message(), U("Certificado não permite Exportar Chave Privada."));
    }
    const TCertificadoPKCS11Ptr Memoria = PFXDataToCertContextWinApi(C.PfxLegado, SenhaTeste());
    TDFeSSL Aberto;
    Aberto.SetSSLCryptLib(cryOpenSSL);
    // A round trip: the key in memory is exported under a new password and opened again by
    // OpenSSL, and the equal thumbprints show that the certificate survived.
    Aberto.SetDadosPFX(ExportCertStoreToPFXData(*Memoria, U("outra senha")));
    Aberto.SetSenha(U("outra senha"));
    Aberto.CarregarCertificado();
    OpenSSL.CarregarCertificado();
    EXPECT_EQ(Aberto.DadosCertificado().ThumbPrint, OpenSSL.DadosCertificado().ThumbPrint);
    // The OpenSSL back-end gives the same object for the platform's context.
    auto* Contexto = static_cast<TCertificadoPKCS11*>(OpenSSL.CertContextWinApi());
    ASSERT_NE(Contexto, nullptr);
    // X509_cmp gives 0 for equal certificates; one side was loaded by the OpenSSL back-end, the
    // other came from the legacy PFX.
    EXPECT_EQ(X509_cmp(Contexto->Cert(), Memoria->Cert()), 0);
}

TEST_F(TWinCryptTeste, StoreEEscolhaDoCertificado)
{
    const QString A = Serie(ctEmpresa), B = Serie(ctOtherNameTexto);
    TDFeSSL SSL;
    SSL.SetSSLCryptLib(cryWinCrypt);
    SSL.SetSenha(TokenTeste::PinTeste());
    // No token is named yet, so the list covers both tokens of the module.
    SSL.LerCertificadosStore();
    QStringList Seriais;
    for (int I = 0; I < SSL.ListaCertificados().Count(); ++I)
        Seriais << SSL.ListaCertificados().GetObject(I)->NumeroSerie;
    // The order in which the tokens are listed does not matter here. The expected list is sorted
    // only because A sorts before B, which new test certificates would have to keep.
    Seriais.sort();
    EXPECT_EQ(Seriais, QStringList({A, B}));
    SSL.StoreName = QStringLiteral("TOKEN B");
    SSL.LerCertificadosStore();
    // Must hold before the first object is read.
    ASSERT_EQ(SSL.ListaCertificados().Count(), 1);
    EXPECT_EQ(SSL.ListaCertificados().GetObject(0)->NumeroSerie, B);
    // Opens the search to both tokens again, as the dialog below expects two entries.
    SSL.StoreName = QStringLiteral("My");

    {
        TDialogosRoteiro Dialogos;
        // Runs in the user's place when the dialog opens; its return value is the dialog's result.
        Dialogos.Form([B](QDialog& Form) {
            EXPECT_EQ(Form.windowTitle(), QStringLiteral("Selecione um Certificado"));
            auto* Lista = Form.findChild<QTreeWidget*>();
            EXPECT_EQ(Lista->topLevelItemCount(), 2);
            // Column 3 holds the serial number. If the row is missing, value(0) gives a null
            // pointer where first() would need a list that is not empty.
            const auto Itens = Lista->findItems(B, Qt::MatchExactly, 3);
            EXPECT_EQ(Itens.size(), 1);
            Lista->setCurrentItem(Itens.value(0));
            Form.resize(900, 240);
            // Only a picture for a person to look at; no check depends on it.
            Form.grab().save(TesteAmbiente::PastaArtefatos() + QStringLiteral("/SelecionaCertificado.png"));
            return int(QDialog::Accepted);
        });
        // Accepting returns the serial and also loads the certificate, with no separate call.
        EXPECT_EQ(SSL.SelecionarCertificado(), B);
        EXPECT_TRUE(SSL.CertificadoLido());
        EXPECT_EQ(SSL.DadosCertificado().NumeroSerie, B);
        EXPECT_EQ(SSL.DadosCertificado().CNPJ, QStringLiteral("11222333000181"));
    }
    {
        TDialogosRoteiro Dialogos;
        Dialogos.Form([](QDialog&) { return int(QDialog::Rejected); });
        // Cancelling does not keep the earlier choice: the certificate loaded by the block above
        // is gone as well.
        EXPECT_EQ(SSL.SelecionarCertificado(), QString());
        EXPECT_FALSE(SSL.CertificadoLido());
    }
}

TEST_F(TCapicomTeste, SegundaCargaComoObjetoDoStore)
{
    const QString Mensagem =
        U("TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\nUtilize \"NumeroSerie\" ou \"ArquivoPFX\"");
    {
        TDFeSSL SSL;
        SSL.SetSSLCryptLib(cryCapicom);
        EXPECT_EQ(ErroDe([&] { SSL.CarregarCertificado(); }), U("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !"));
        SSL.SetDadosPFX(Certificado(ctEmpresa).Pfx);
        SSL.SetSenha(SenhaTeste());
        EXPECT_EQ(ErroDe([&] { SSL.CarregarCertificado(); }), Mensagem);
        // The store load ran, the certificate is not taken as loaded.
        EXPECT_FALSE(SSL.CertificadoLido());
        EXPECT_EQ(SSL.DadosCertificado().NumeroSerie, Serie(ctEmpresa));
    }
    struct TCaso {
        const char* Nome;
        std::function<void(TDFeSSL&)> Prepara;
        TSSLTipoCertificado Tipo;
        QString Serie;
    } Casos[] = {
        {"token", [](TDFeSSL& S) { Prepara(S, cryCapicom); }, tpcA3, Serie(ctEmpresa)},
        {"token sem dois pontos",
         [](TDFeSSL& S) {
             // Prepara would set the serial of ctEmpresa, so this case sets its own, in plain
             // form.
             S.SetSSLCryptLib(cryCapicom);
             S.SetNumeroSerie(Serie(ctOtherNameTexto));
             S.SetSenha(TokenTeste::PinTeste());
         },
         tpcA3, Serie(ctOtherNameTexto)},
        {"arquivo",
         [](TDFeSSL& S) {
             S.SetSSLCryptLib(cryCapicom);
             S.SetArquivoPFX(Certificado(ctOtherNameOctet).ArquivoPfx);
             S.SetSenha(SenhaTeste());
         },
         tpcA1, Serie(ctOtherNameOctet)},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        TDFeSSL SSL;
        Caso.Prepara(SSL);
        SSL.CarregarCertificado();
        EXPECT_TRUE(SSL.CertificadoLido());
        EXPECT_EQ(SSL.DadosCertificado().Tipo, Caso.Tipo);
        EXPECT_EQ(SSL.DadosCertificado().NumeroSerie, Caso.Serie);
        // The three cases share one CNPJ though they use different certificates; the otherName
        // ones also carry it in their extension text, as the end of this test shows.
        EXPECT_EQ(SSL.DadosCertificado().CNPJ, QStringLiteral("11222333000181"));
        // The cast holds because every case chose cryCapicom.
        auto* Capicom = static_cast<TDFeCapicom*>(SSL.SSLCryptClass());
        EXPECT_EQ(Capicom->Store().Nome, QStringLiteral("ZIVoStore"));
        ASSERT_EQ(Capicom->Store().Certificados.size(), 1);
        // The store must hold the very object the component uses, whereas the next line asks only
        // for equal content between that object and the certificate of the first load.
        EXPECT_EQ(Capicom->Store().Certificados.first().get(), Capicom->CertificadoCapicom());
        EXPECT_EQ(X509_cmp(Capicom->CertificadoCapicom()->Cert(), Capicom->Certificado()->Cert()), 0);
    }
    // The CNPJ rule over the extension text of both otherName forms.
    for (TCertificadoTesteTipo Tipo : {ctOtherNameTexto, ctOtherNameOctet}) {
        // Built from the public DER alone, so the rule is tested without token or password.
        const TCertificadoPKCS11Ptr C = CertificadosPKCS11::DoDER(Certificado(Tipo).Der);
        EXPECT_EQ(CNPJDasExtensoes(CertificadosPKCS11::TextoExtensoes(C->Cert())), QStringLiteral("11222333000181"));
    }
}

TEST_F(TWinCryptTeste, PostHttpsComCertificadoDoToken)
{
    // Filled like TlsTeste, except that the demand for a client certificate and the TLS version
    // stay at the defaults of TTls; the proof that one was sent is the subject checked at the end.
    ServidorHttpTeste::TTls Tls;
    Tls.ArquivoCertificado = Certificado(ctServidor).ArquivoPem;
    Tls.ArquivoChave = Certificado(ctServidor).ArquivoChave;
    Tls.ArquivoCA = Certificado(ctAC).ArquivoPem;
    ServidorHttpTeste Servidor(Tls);
    Servidor.Responde(200, "<ret/>");
    TDFeSSL SSL;
    Prepara(SSL);
    // The connection is made by OpenSSL while the key stays on the token and cannot be exported,
    // so the handshake has to be signed by the card.
    SSL.SetSSLHttpLib(httpOpenSSL);
    SSL.ArquivoCA = Certificado(ctAC).ArquivoPem;
    QByteArray Xml = "<env/>";
    EXPECT_EQ(SSL.Enviar(Xml, Servidor.Endereco() + QStringLiteral("/ws"), QString()), QByteArray("<ret/>"));
    ASSERT_EQ(Servidor.RequisicoesCompletas().size(), 1);
    // The server saw the holder's subject, so the client certificate of the token did take part in
    // the handshake.
    EXPECT_TRUE(Servidor.RequisicoesCompletas().first().SujeitoCliente.contains(
        QStringLiteral("EMPRESA TESTE LTDA:11222333000181")));
}

}  // namespace DFeWinCryptTestCasos
