/*
 * Checks free functions used for fiscal documents: access keys, declaration numbers, signature
 * templates, municipality lookups and the CSRT hash. Some results depend on state shared with the
 * program, so the tests pin it first: TSorteioRoteiro replaces the random draw while it lives, the
 * test clock fixes the year, and the municipality tests rely on which files their folders hold.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "Exception.h"
#include "FormatoNFe.h"
#include "RelogioTeste.h"
#include "UtilDFe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <deque>

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace UtilDFeTestCasos {

namespace {
QString U(const char* Texto) { return QString::fromUtf8(Texto); }
const QString Municipios = QStringLiteral(PDV_MUNICIPIOS_DFE);

// Draws the numbers given, in order, while it lives.
struct TSorteioRoteiro {
    // One number per expected draw, retries included: front() on an empty deque is undefined.
    std::deque<int> Numeros;
    QList<int> Limites;
    explicit TSorteioRoteiro(std::initializer_list<int> n) : Numeros(n)
    {
        // The lambda holds this, so the object must stay where it was built and outlive the calls
        // that draw. The destructor's nullptr hands drawing back to the program's own generator.
        DefineSorteioCodigo([this](int Limite) {
            Limites.append(Limite);
            const int r = Numeros.front();
            Numeros.pop_front();
            return r;
        });
    }
    ~TSorteioRoteiro() { DefineSorteioCodigo(nullptr); }
};

const QDateTime Marco2019(QDate(2019, 3, 12), QTime(10, 0));
}  // namespace

TEST(UtilDFeChave, CamposNaOrdemComDigito)
{
    const QString Chave = GerarChaveAcesso(35, Marco2019, QStringLiteral("11.222.333/0001-81"), 1, 123, 1, 12345678, 65);
    // The last digit is a modulo 11 check: weights 2 to 9, repeated from the right over the first
    // 43 digits, sum to 527; the remainder is 10, and 11 - 10 gives 1. The date contributes only
    // its year and month, 1903.
    EXPECT_EQ(Chave, QStringLiteral("35") + "1903" + "11222333000181" + "65" + "001" + "000000123" + "1" + "12345678" +
                         "1");
    EXPECT_TRUE(ValidarChave(Chave));
    // Code -2 asks for eight zeros, while 0 and -1 ask for a draw and -3 is refused. The code
    // starts at index 35, after 2 + 4 + 14 + 2 + 3 + 9 + 1 digits.
    EXPECT_EQ(GerarChaveAcesso(35, Marco2019, QStringLiteral("11222333000181"), 1, 123, 1, -2, 65).mid(35, 8),
              QStringLiteral("00000000"));
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, because EXPECT_THROW must
                // itself see the exception to check its type.
                GerarChaveAcesso(35, Marco2019, QStringLiteral("11222333000181"), 1, 123, 1, -3, 65);
            } catch (const EZIVoDFeException& e) {
                EXPECT_EQ(e.Message(), U("Código Numérico inválido, Chave não Gerada"));
                throw;
            }
        },
        EZIVoDFeException);

    // A CPF is filled to 14; an over-long number keeps its leftmost digits.
    const QString ComCPF = GerarChaveAcesso(35, Marco2019, QStringLiteral("123.456.789-09"), 920, 1234567891, 1, 1);
    // Only the first 43 digits are compared, not the check digit. The omitted last argument gives
    // 55, and 1234567891 loses its final 1 to fit nine digits.
    EXPECT_EQ(ComCPF.left(43), QStringLiteral("35") + "1903" + "00012345678909" + "55" + "920" + "123456789" + "1" +
                                   "00000001");
    EXPECT_EQ(ComCPF.size(), 44);
}

TEST(UtilDFeChave, CodigoSorteadoNuncaZero)
{
    for (int Codigo : {0, -1}) {
        // Two zeros are drawn and rejected before 4711 is kept and filled to 00004711, which makes
        // three draws in Limites. The object dies at the end of each pass, so the key made after
        // the loop no longer uses the script.
        TSorteioRoteiro Sorteio{0, 0, 4711};
        const QString Chave = GerarChaveAcesso(35, Marco2019, QStringLiteral("11222333000181"), 1, 1, 1, Codigo, 65);
        EXPECT_EQ(Chave.mid(35, 8), QStringLiteral("00004711"));
        EXPECT_EQ(Sorteio.Limites, QList<int>({99999999, 99999999, 99999999}));
        EXPECT_TRUE(ValidarChave(Chave));
    }
    // The program's own generator.
    const QString Chave = GerarChaveAcesso(35, Marco2019, QStringLiteral("11222333000181"), 1, 1, 1, 0, 65);
    EXPECT_NE(Chave.mid(35, 8), QStringLiteral("00000000"));
    EXPECT_TRUE(ValidarChave(Chave));
}

TEST(UtilDFeChave, FormatarChaveAcesso)
{
    const QString Digitos = QStringLiteral("35190311222333000181650010000001231123456781");
    // The NFe prefix is dropped before grouping by four; a shorter text keeps an incomplete last
    // group.
    EXPECT_EQ(FormatarChaveAcesso(QStringLiteral("NFe") + Digitos),
              QStringLiteral("3519 0311 2223 3300 0181 6500 1000 0001 2311 2345 6781"));
    EXPECT_EQ(FormatarChaveAcesso(QStringLiteral("123456")), QStringLiteral("1234 56"));
    EXPECT_EQ(FormatarChaveAcesso(QString()), QString());
}

TEST(UtilDFeDeclaracoes, ConferenciasComOAnoDoRelogio)
{
    // The year windows are measured from the program's clock, so it is set before the rows run.
    // With 2019, ValidaDIDSI takes years 18 to 20 and refuses 17, while ValidaDrawback still takes
    // 17 and 21 but refuses 16.
    RelogioTeste().Ajusta(QDateTime(QDate(2019, 6, 1), QTime(10, 0)));
    using TConferencia = bool (*)(const QString&);
    // The DI and drawback rows refused for their year carry a correct check digit, so the year
    // alone decides. For 21700000006 the weighted sum is 71, the remainder 5 and the digit 11 - 5
    // = 6; for 22012345670 the sum is 122, the remainder 1, and the resulting 10 is written as 0.
    const struct {
        const char* Nome;
        TConferencia Confere;
        const char* Valor;
        bool Aceito;
    } Casos[] = {
        {"DI 11", ValidaDIDSI, "21900000018", true},
        {"DI 12", ValidaDIDSI, "418000000017", true},
        {"DI pontuada", ValidaDIDSI, "21/900.000-018", true},
        {"DI ano+1", ValidaDIDSI, "22012345670", true},
        {"DI ano-2", ValidaDIDSI, "21700000006", false},
        {"DI digito", ValidaDIDSI, "21900000019", false},
        {"DI primeiro", ValidaDIDSI, "31900000018", false},
        {"DI 10", ValidaDIDSI, "2190000001", false},
        {"DIRE", ValidaDIRE, "190000000001", true},
        {"DIRE ano-1", ValidaDIRE, "180000000001", true},
        {"DIRE ano+2", ValidaDIRE, "210000000001", false},
        {"DIRE letra", ValidaDIRE, "19000000000A", false},
        {"DIRE 11", ValidaDIRE, "19000000001", false},
        {"RE", ValidaRE, "190000000001", true},
        {"RE 999", ValidaRE, "200000000999", true},
        {"RE 000", ValidaRE, "190000000000", false},
        {"RE pontuado", ValidaRE, "19/0000000-01", false},
        {"drawback 9", ValidaDrawback, "171234561", true},
        {"drawback 9 ano+2", ValidaDrawback, "210000015", true},
        {"drawback 11", ValidaDrawback, "99171234561", true},
        {"drawback ano-3", ValidaDrawback, "160000009", false},
        {"drawback digito", ValidaDrawback, "171234562", false},
        {"drawback 10", ValidaDrawback, "9171234561", false},
        {"RECOPI", ValidaRECOPI, "12345678901234567837", true},
        {"RECOPI 19", ValidaRECOPI, "12345678901234567838", false},
        {"RECOPI 20", ValidaRECOPI, "12345678901234567836", false},
        {"RECOPI curto", ValidaRECOPI, "1234567890123456783", false},
        {"NVE", ValidaNVE, "AB1234", true},
        {"NVE minusculas", ValidaNVE, "ab1234", true},
        {"NVE digito", ValidaNVE, "A11234", false},
        {"NVE 5", ValidaNVE, "AB123", false},
        {"NVE 7", ValidaNVE, "AB12345", false},
        {"NVE letra", ValidaNVE, "ABC234", false},
    };
    for (const auto& c : Casos)
        EXPECT_EQ(c.Confere(QString::fromUtf8(c.Valor)), c.Aceito) << c.Nome;
}

TEST(UtilDFeAssinatura, SignatureElement)
{
    const QString Id = QStringLiteral("NFe35190311222333000181650010000001231123456781");
    const auto Modelo = [](const char* Referencia, const char* Assinatura, const char* Digest, const char* Chave) {
        // The four texts go into arg in one call, so a percent sign in one is not taken as a
        // placeholder for the next. They follow the placeholder numbers, signature algorithm
        // first, which is not the order of Modelo's parameters.
        return QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
                              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                              "<SignatureMethod Algorithm=\"%1\" />"
                              "<Reference URI=\"%2\"><Transforms>"
                              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
                              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
                              "</Transforms><DigestMethod Algorithm=\"%3\" />"
                              "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
                              "<KeyInfo>%4</KeyInfo></Signature>")
            .arg(QString::fromLatin1(Assinatura), QString::fromLatin1(Referencia), QString::fromLatin1(Digest),
                 QString::fromLatin1(Chave));
    };
    const char* Sha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
    const char* Digest1 = "http://www.w3.org/2000/09/xmldsig#sha1";
    const char* Certificado = "<X509Data><X509Certificate></X509Certificate></X509Data>";
    const QString Referencia = u'#' + Id;
    const QByteArray r = Referencia.toLatin1();

    EXPECT_EQ(SignatureElement(Id, true), Modelo(r.constData(), Sha1, Digest1, Certificado));
    EXPECT_EQ(SignatureElement(Id, false), Modelo(r.constData(), Sha1, Digest1, ""));
    // Without an Id the URI is empty, with no # in front.
    EXPECT_EQ(SignatureElement(QString(), true), Modelo("", Sha1, Digest1, Certificado));
    EXPECT_EQ(SignatureElement(Id, true, QString(), dgstSHA256),
              Modelo(r.constData(), "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
                     "http://www.w3.org/2001/04/xmlenc#sha256", Certificado));
    EXPECT_EQ(SignatureElement(Id, false, QString(), dgstSHA512),
              Modelo(r.constData(), "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
                     "http://www.w3.org/2001/04/xmlenc#sha512", ""));
    EXPECT_EQ(SignatureElement(Id, false, QString(), dgstMD5), Modelo(r.constData(), Sha1, Digest1, ""));
    // The extra attributes are pasted right after the xmlns value, so the caller supplies the
    // leading space.
    EXPECT_TRUE(SignatureElement(Id, false, QStringLiteral(" Id=\"Ass\"")).startsWith(
        QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Ass\"><SignedInfo>")));
}

TEST(UtilDFeAssinatura, ExtraiURIEXmlEstaAssinado)
{
    EXPECT_EQ(ExtraiURI(QStringLiteral("<infNFe versao=\"4.00\" Id=\"NFe3519\">")), QStringLiteral("NFe3519"));
    EXPECT_EQ(ExtraiURI(QStringLiteral("<infEvento Id=\"ID110111\" Ref=\"x\">"), QStringLiteral("Ref")),
              QStringLiteral("x"));
    // An attribute that is not found gives an empty string, but one found without its double
    // quotes throws: single quotes fail at the opening quote, an unterminated value at the closing
    // one.
    EXPECT_EQ(ExtraiURI(QStringLiteral("<infNFe versao=\"4.00\">")), QString());
    EXPECT_EQ(ExtraiURI(QStringLiteral("<infNFe id=\"NFe1\">")), QString()) << "case counts";
    const struct {
        const char* Xml;
        const char* Erro;
    } Erros[] = {{"<infNFe Id='NFe3519'>", "Não encontrei inicio do URI: aspas inicial"},
                 {"<infNFe Id=\"NFe3519", "Não encontrei inicio do URI: aspas final"}};
    for (const auto& e : Erros) {
        try {
            ExtraiURI(QString::fromLatin1(e.Xml));
            ADD_FAILURE() << e.Xml;
        } catch (const EZIVoDFeException& x) {
            EXPECT_EQ(x.Message(), U(e.Erro)) << e.Xml;
        }
    }

    // The match ignores case and needs only the start of the tag name, so SignatureValue alone
    // counts as signed.
    EXPECT_TRUE(XmlEstaAssinado(QStringLiteral("<NFe><SIGNATURE xmlns=\"\"/></NFe>")));
    EXPECT_TRUE(XmlEstaAssinado(QStringLiteral("<SignatureValue>")));
    EXPECT_FALSE(XmlEstaAssinado(QStringLiteral("<NFe><infNFe/></NFe>")));
}

TEST(UtilDFeMunicipios, NomeECodigoPeloArquivoDoEstado)
{
    // Names match from their start, without regard to case or accents: SAO PAUL finds 3550308,
    // while PAULO, which stands only inside the name, gives 0. The prefix sao fits several names
    // and yields one code, 3548708. An empty name gives 0 although it would fit as a prefix of
    // them all.
    const struct {
        const char* Nome;
        int Codigo;
    } Codigos[] = {{"são PAULO", 3550308},
                   {"Sao Pedro", 3550407},
                   {"SAO PAUL", 3550308},
                   {"sao", 3548708},
                   {"São José dos", 3549904},
                   {"PAULO", 0},
                   {"", 0},
                   {"RIBEIRAO PRETO", 0}};
    for (const auto& c : Codigos)
        EXPECT_EQ(ObterCodigoMunicipio(U(c.Nome), QStringLiteral("SP"), Municipios), c.Codigo) << c.Nome;

    EXPECT_EQ(ObterNomeMunicipio(QStringLiteral("SP"), 3550308, Municipios), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(ObterNomeMunicipio(QStringLiteral("SP"), 3549904, Municipios), U("SÃO JOSÉ DOS CAMPOS"));
    EXPECT_EQ(ObterNomeMunicipio(QStringLiteral("SP"), 1234567, Municipios), QString());

    // Another state has no file here; nor has the default folder.
    EXPECT_EQ(ObterCodigoMunicipio(QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), Municipios), 0);
    EXPECT_EQ(ObterNomeMunicipio(QStringLiteral("RJ"), 3304557, Municipios), QString());
    EXPECT_EQ(ObterCodigoMunicipio(QStringLiteral("SAO PAULO"), QStringLiteral("SP")), 0);
}

TEST(UtilDFeMunicipios, PastaPadraoELinhaSemCodigo)
{
    // Without a folder argument the lookup reads MunIBGE under PastaPrograma, and the state picks
    // the file, PR being 41.
    const QString Pasta = PastaPrograma() + QStringLiteral("MunIBGE");
    TesteAmbiente::EscreveArquivo(Pasta + QStringLiteral("/MunIBGE-UF41.txt"),
                                  "4106902 CURITIBA\r\nABCDEFG LONDRINA\r\n");
    EXPECT_EQ(ObterCodigoMunicipio(QStringLiteral("Curitiba"), QStringLiteral("PR")), 4106902);
    EXPECT_EQ(ObterNomeMunicipio(QStringLiteral("PR"), 4106902), QStringLiteral("CURITIBA"));
    // LONDRINA is matched by name, then its code ABCDEFG fails to convert, which throws instead of
    // returning the 0 of an unknown name.
    EXPECT_THROW(ObterCodigoMunicipio(QStringLiteral("LONDRINA"), QStringLiteral("PR")), EConvertError);
    // Taken away again because the other municipality test expects no file in the default folder.
    TesteAmbiente::Apaga(Pasta);
}

TEST(UtilDFeCSRT, HashSHA1EmBase64)
{
    // The hash is SHA-1 over the first text followed by the key; its 20 bytes make 28 Base64
    // characters.
    EXPECT_EQ(CalcularHashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                               QStringLiteral("41180678393592000146558900000006041028190697")),
              QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));

    // Single-byte text: "Ç" and "Ã" are one Windows-1252 byte each.
    QProcess openssl;
    // The openssl program gives an independent reference value; ASSERT ends the test at once if it
    // cannot be started.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-binary")});
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write("A\xC7\xC3O41180678393592000146558900000006041028190697");
    // openssl reads standard input until its end, so without this close waitForFinished would run
    // into its timeout.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    EXPECT_EQ(CalcularHashCSRT(U("AÇÃO"), QStringLiteral("41180678393592000146558900000006041028190697")),
              QString::fromLatin1(openssl.readAllStandardOutput().toBase64()));
}

}  // namespace UtilDFeTestCasos
