/*
 * Exercises the configuration groups of TConfiguracoes: what their setters correct or derive, how
 * they travel through an INI file, and how they reach the facade TZIVoDFe. An object built without
 * an owner keeps its values to itself, while the last two tests take the configuration from a
 * TZIVoDFe and look at its SSL object to see the values arrive. The INI tests write with GravarIni
 * and load a second object with LerIni, so ChaveCryptINI has to be set, and be the same, on both
 * sides before secrets can make the trip.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "CertificadosTeste.h"
#include "DFeConfiguracoes.h"
#include "DFeTeste.h"
#include "IniFile.h"
#include "ZIVoDFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using TesteAmbiente::PastaNova;

namespace {

// A model's configuration: its own keys go to section "NFe".
class TConfiguracoesModelo : public TConfiguracoes {
public:
    explicit TConfiguracoesModelo(TZIVoDFe* AOwner = nullptr) : TConfiguracoes(AOwner)
    {
        // Assigned in the constructor body because a derived class cannot initialise a member of
        // its base in its own initializer list. The INI tests look for the model's keys under this
        // name.
        FSessaoIni = QStringLiteral("NFe");
    }
};

}  // namespace

// The set and the three single choices are two views of the same settings. WinCrypt fills all
// three; changing only the HTTP choice leaves a mix, which reads as libCustom; changing the crypt
// choice too completes the OpenSSL trio, and the set reads as libOpenSSL without being asked for.
TEST(DFeConfiguracoes, ConjuntoDeBibliotecasDefineAsTresEscolhasEVoltaACustomAoMudarUma)
{
    TConfiguracoes Conf;
    TGeralConf& G = Conf.Geral();
    G.SetSSLLib(libWinCrypt);
    EXPECT_EQ(G.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(G.SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(G.SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(G.SSLLib(), libWinCrypt);
    G.SetSSLHttpLib(httpOpenSSL);
    EXPECT_EQ(G.SSLLib(), libCustom);
    G.SetSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(G.SSLLib(), libOpenSSL);
    // Asking for libCustom changes none of the three choices, yet the set then reads as libCustom
    // although they still match the OpenSSL trio. So the set cannot be worked out from the three
    // choices alone.
    G.SetSSLLib(libCustom);
    EXPECT_EQ(G.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(G.SSLLib(), libCustom);
}

TEST(DFeConfiguracoes, ValoresForaDaRegraSaoCorrigidosOuIgnorados)
{
    TConfiguracoes Conf;
    TWebServicesConf& W = Conf.WebServices();
    struct {
        QString UF;
        QString Esperada;
        int Codigo;
    } const CasosUF[] = {{"sp", "SP", 35}, {"XX", "SP", 35}, {"RJ", "RJ", 33}, {"EX", "RJ", 33}, {"", "RJ", 33}};
    // One object goes through all the rows, so their order matters: a refused text leaves the
    // state of the last accepted row. XX still shows SP and 35 from the first row, while EX and
    // the empty text show RJ and 33.
    for (const auto& C : CasosUF) {
        W.SetUF(C.UF);
        EXPECT_EQ(W.UF(), C.Esperada) << C.UF.toStdString();
        EXPECT_EQ(W.UFCodigo(), C.Codigo) << C.UF.toStdString();
    }

    struct {
        int Tentativas;
        int Esperadas;
        unsigned Intervalo;
        unsigned IntervaloEsperado;
    } const Casos[] = {{0, 5, 500, 1000}, {-3, 5, 1000, 1000}, {2, 2, 1001, 1001}};
    // A count of 0 or below ends as 5, and an interval under 1000 is raised to 1000: 500 becomes
    // 1000, while 1000 itself and 1001 stay as given.
    for (const auto& C : Casos) {
        W.SetTentativas(C.Tentativas);
        W.SetIntervaloTentativas(C.Intervalo);
        EXPECT_EQ(W.Tentativas(), C.Esperadas);
        EXPECT_EQ(W.IntervaloTentativas(), C.IntervaloEsperado);
    }

    const QString Padrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    TGeralConf& G = Conf.Geral();
    // A format is kept when it holds a field between percent signs, and one is enough, as %ID% in
    // the last row shows. A text without fields, or an empty one, gives the default format.
    for (const auto& [Formato, Lido] : {std::pair<QString, QString>{"erro", Padrao},
                                        {"", Padrao},
                                        {"%MSG%", "%MSG%"},
                                        {"Campo %ID% inválido", "Campo %ID% inválido"}}) {
        G.SetFormatoAlerta(Formato);
        EXPECT_EQ(G.FormatoAlerta(), Lido) << Formato.toStdString();
    }
    // Offline emission has code 9. The environment was not set on this object, so the 2 expected
    // below is the code of the default one.
    G.SetFormaEmissao(teOffLine);
    EXPECT_EQ(G.FormaEmissaoCodigo(), 9);
    EXPECT_EQ(W.AmbienteCodigo(), 2);

    TArquivosConf& A = Conf.Arquivos();
    // A day folder lives inside a month folder, so the two switches move together: turning the day
    // on turns the month on, and turning the month off takes the day with it. That is why both go
    // through setters rather than plain fields.
    A.SetSepararPorDia(true);
    EXPECT_TRUE(A.SepararPorMes());
    A.SetSepararPorMes(false);
    EXPECT_FALSE(A.SepararPorDia());
    // Without an owner no default folder is made up.
    EXPECT_EQ(A.PathSalvar(), QString());
}

TEST(DFeConfiguracoes, GetPathMontaOsNiveisDaPastaNaOrdemDasChaves)
{
    const QString Base = PastaNova(QStringLiteral("getpath"));
    const QDateTime Data(QDate(2019, 3, 7), QTime(10, 0));
    // The flags stand in the order in which the loop applies them, and Esperado is relative to
    // Base. The year changes how the month is written: alone, March 2019 is 201903; with the year
    // switch it is split into 2019/03, and the day adds 07.
    struct TCaso {
        const char* Nome;
        bool Ano, Mes, Dia, CNPJ, Modelo, Literal;
        QString Documento, Esperado;
    } const Casos[] = {
        {"mes", false, true, false, false, false, false, "", "201903"},
        {"ano e mes", true, true, false, false, false, false, "", "2019/03"},
        {"ano, mes e dia", true, true, true, false, false, false, "", "2019/03/07"},
        {"so ano", true, false, false, false, false, false, "", "2019"},
        {"cnpj", false, false, false, true, false, false, "11.222.333/0001-81", "11222333000181"},
        {"cnpj vazio", false, false, false, true, false, false, "", ""},
        {"tudo", false, true, false, true, true, true, "11222333000181", "11222333000181/NFCe/201903/Lit"},
    };
    // Each row needs its own configuration: the order of the levels is fixed by the first GetPath
    // call, so a shared object would keep the levels of the first row.
    for (const TCaso& C : Casos) {
        TConfiguracoes Conf;
        TArquivosConf& A = Conf.Arquivos();
        A.SetPathSalvar(Base);
        A.SepararPorAno = C.Ano;
        // The month goes before the day. A row with the day on and the month off would still end
        // with both on, because the day setter turns the month on.
        A.SetSepararPorMes(C.Mes);
        A.SetSepararPorDia(C.Dia);
        A.SepararPorCNPJ = C.CNPJ;
        A.SepararPorModelo = C.Modelo;
        A.AdicionarLiteral = C.Literal;
        // The empty first argument makes the path start at PathSalvar. The literal and the model
        // are passed for every row but show up only when their switches are on. The document is
        // cut to its digits, so 11.222.333/0001-81 gives 11222333000181, and an empty one adds no
        // level at all.
        const QString Pasta = A.GetPath(QString(), QStringLiteral("Lit"), C.Documento, Data, QStringLiteral("NFCe"));
        // Both sides are cleaned so that a separator at the end does not count as a difference.
        EXPECT_EQ(QDir::cleanPath(Pasta), QDir::cleanPath(Base + C.Esperado)) << C.Nome;
        // GetPath is expected to leave the folder in place on disk, not only to compose its name.
        EXPECT_TRUE(QFileInfo(Pasta).isDir()) << C.Nome;
    }

    // The order is taken from the switches once and kept; the literal is not repeated.
    TConfiguracoes Conf;
    TArquivosConf& A = Conf.Arquivos();
    A.SetSepararPorMes(true);
    A.AdicionarLiteral = true;
    EXPECT_EQ(A.GetPath(Base + QStringLiteral("Lit"), QStringLiteral("Lit"), QString(), Data), Base + "Lit/201903/Lit");
    // Turned on after the first call has already fixed the order, so the count stays at 2, month
    // and literal, and the document 1 passed next adds no folder.
    A.SepararPorCNPJ = true;
    EXPECT_EQ(A.OrdenacaoPath().Count(), 2);
    EXPECT_EQ(A.GetPath(Base + QStringLiteral("x/Lit"), QStringLiteral("Lit"), QStringLiteral("1"), Data),
              Base + "x/Lit/201903/Lit");
    // Items count from 0: the month is item 0 and the literal item 1, which is why Lit closes the
    // path.
    EXPECT_EQ(TagOrdenacaoPathNome(A.OrdenacaoPath().GetItem(1).Item), QStringLiteral("Literal"));
}

// The round trip has three parts: fill Origem and write it, check the sections and the raw bytes
// of the file, then load Lida and compare. A setting added here needs a value different from that
// of a new object; otherwise it would compare equal even if its key were never written or read.
TEST(DFeConfiguracoes, IniDeIdaEVoltaGuardaCadaChaveNaSuaSecaoEOsSegredosComAChave)
{
    const QByteArray Pfx = CertificadosTeste::Certificado(ctEmpresa).Pfx;
    // Zero bytes are what a text-like scramble loses, so the comparison of DadosPFX at the end
    // proves little unless the certificate holds at least one. The assertion stops the test if it
    // does not.
    ASSERT_TRUE(Pfx.contains('\0'));

    TConfiguracoesModelo Origem;
    // Needed before GravarIni: with no key the passwords and the PFX are left out of the file, as
    // the next test shows.
    Origem.ChaveCryptINI = "chave-do-teste";
    TGeralConf& G = Origem.Geral();
    G.SetSSLLib(libOpenSSL);
    G.SetFormaEmissao(teOffLine);
    G.Salvar = false;
    G.ExibirErroSchema = false;
    G.SetFormatoAlerta(QStringLiteral("%TAG% - %MSG%"));
    G.RetirarAcentos = false;
    G.RetirarEspacos = false;
    G.IdentarXML = true;
    G.ValidarDigest = false;
    TWebServicesConf& W = Origem.WebServices();
    W.SetUF(QStringLiteral("PR"));
    W.TimeZoneConf().SetModoDeteccao(tzManual);
    W.TimeZoneConf().SetTimeZoneStr(QStringLiteral("-04:00"));
    W.SetProxyHost(QStringLiteral("proxy.local"));
    W.SetProxyPort(QStringLiteral("3128"));
    W.SetProxyUser(QStringLiteral("usuario"));
    W.SetProxyPass(QStringLiteral("senha do proxy"));
    W.SetAmbiente(taProducao);
    W.SetTimeOut(9000);
    W.AguardarConsultaRet = 3000;
    W.SetIntervaloTentativas(2500);
    W.SetTentativas(7);
    W.SetSSLType(LT_TLSv1_2);
    W.Salvar = true;
    W.SetTimeOutPorThread(true);
    W.Visualizar = true;
    W.AjustaAguardaConsultaRet = true;
    W.QuebradeLinha = QStringLiteral(";");
    TCertificadosConf& C = Origem.Certificados();
    C.SetArquivoPFX(QStringLiteral("C:\\cert\\loja.pfx"));
    C.SetDadosPFX(Pfx);
    // Given with blanks and in lower case on purpose: it comes back as AB12CD.
    C.SetNumeroSerie(QStringLiteral("ab 12 cd"));
    C.SetSenha(QStringLiteral("segredo ção"));
    C.VerificarValidade = false;
    TArquivosConf& A = Origem.Arquivos();
    A.SetPathSalvar(QStringLiteral("/tmp/salvar"));
    A.SetPathSchemas(QStringLiteral("/tmp/schemas"));
    A.SetIniServicos(QStringLiteral("/tmp/servicos.ini"));
    A.Salvar = false;
    A.AdicionarLiteral = true;
    A.SepararPorCNPJ = true;
    A.SepararPorModelo = true;
    A.SepararPorAno = true;
    // Only the day is set, but it brings the month along, so SepararPorMes is expected both as a
    // key in the file and as true after reading.
    A.SetSepararPorDia(true);
    Origem.RespTec().IdCSRT = 4;
    // Unlike IdCSRT, this value must not reach the file. It is checked twice: the key is absent,
    // and the object read back has it empty.
    Origem.RespTec().CSRT = QStringLiteral("nao-vai");

    const QString Arquivo = PastaNova(QStringLiteral("ini")) + QStringLiteral("dfe.ini");
    {
        // The writer is destroyed at the end of this block, before the file is opened again, so
        // the checks below see what is on disk and not the state of an object still in use.
        TIniFile Ini(Arquivo);
        Origem.GravarIni(Ini);
    }
    TIniFile Ini(Arquivo);
    // Keys of the section common to all models: libraries, state, time zone, proxy and
    // certificate.
    const char* const DFe[] = {"SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "UF", "TimeZone.Modo", "TimeZone.Str",
                               "Proxy.Host", "Proxy.Port", "Proxy.User", "Proxy.Pass", "ArquivoPFX", "NumeroSerie",
                               "DadosPFX", "Senha", "VerificarValidade"};
    // Keys of the model's own section. Three groups have a field called Salvar and share this
    // section, so each writes under a different key: SalvarGer, SalvarWS and SalvarArq. One common
    // key would make the last group written overwrite the others.
    const char* const Modelo[] = {"FormaEmissao", "SalvarGer", "ExibirErroSchema", "FormatoAlerta", "RetirarAcentos",
                                  "RetirarEspacos", "IdentarXML", "ValidarDigest", "Ambiente", "Timeout",
                                  "AguardarConsultaRet", "IntervaloTentativas", "Tentativas", "SSLType", "SalvarWS",
                                  "TimeoutPorThread", "Visualizar", "AjustaAguardaConsultaRet", "QuebradeLinha",
                                  "PathSalvar", "PathSchemas", "IniServicos", "SalvarArq", "AdicionarLiteral",
                                  "SepararPorCNPJ", "SepararPorModelo", "SepararPorAno", "SepararPorMes",
                                  "SepararPorDia", "IdCSRT"};
    for (const char* K : DFe)
        EXPECT_TRUE(Ini.ValueExists(QStringLiteral("DFe"), QLatin1String(K))) << K;
    for (const char* K : Modelo)
        EXPECT_TRUE(Ini.ValueExists(QStringLiteral("NFe"), QLatin1String(K))) << K;
    EXPECT_FALSE(Ini.ValueExists(QStringLiteral("NFe"), QStringLiteral("CSRT")));
    // Booleans are stored as digits, so the Salvar set to false above is the text 0.
    EXPECT_EQ(Ini.ReadString(QStringLiteral("NFe"), QStringLiteral("SalvarGer")), QStringLiteral("0"));
    // The raw bytes are read because the INI reader could hide how a value is stored. The proxy
    // password must not appear as typed, nor the PFX as plain Base64, which anyone could decode
    // without the key.
    const QByteArray Texto = TesteAmbiente::LeArquivo(Arquivo);
    EXPECT_FALSE(Texto.contains("senha do proxy"));
    EXPECT_FALSE(Texto.contains(Pfx.toBase64()));

    TConfiguracoesModelo Lida;
    // Must equal the key used for writing, or the secrets would not come back as they were.
    Lida.ChaveCryptINI = "chave-do-teste";
    Lida.LerIni(Ini);
    // The key lists above hold the three single choices and no key for the set. Once the three are
    // loaded, the set reads as libOpenSSL again and not as libCustom.
    EXPECT_EQ(Lida.Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(Lida.Geral().FormaEmissao(), teOffLine);
    EXPECT_FALSE(Lida.Geral().Salvar);
    EXPECT_FALSE(Lida.Geral().ExibirErroSchema);
    EXPECT_EQ(Lida.Geral().FormatoAlerta(), QStringLiteral("%TAG% - %MSG%"));
    EXPECT_FALSE(Lida.Geral().RetirarAcentos);
    EXPECT_FALSE(Lida.Geral().RetirarEspacos);
    EXPECT_TRUE(Lida.Geral().IdentarXML);
    EXPECT_FALSE(Lida.Geral().ValidarDigest);
    const TWebServicesConf& LW = Lida.WebServices();
    EXPECT_EQ(LW.UF(), QStringLiteral("PR"));
    EXPECT_EQ(LW.TimeZoneConf().ModoDeteccao(), tzManual);
    EXPECT_EQ(LW.TimeZoneConf().TimeZoneStr(), QStringLiteral("-04:00"));
    EXPECT_EQ(LW.ProxyHost(), QStringLiteral("proxy.local"));
    EXPECT_EQ(LW.ProxyPort(), QStringLiteral("3128"));
    EXPECT_EQ(LW.ProxyUser(), QStringLiteral("usuario"));
    EXPECT_EQ(LW.ProxyPass(), QStringLiteral("senha do proxy"));
    EXPECT_EQ(LW.Ambiente(), taProducao);
    EXPECT_EQ(LW.TimeOut(), 9000);
    EXPECT_EQ(LW.AguardarConsultaRet, 3000u);
    EXPECT_EQ(LW.IntervaloTentativas(), 2500u);
    EXPECT_EQ(LW.Tentativas(), 7);
    EXPECT_EQ(LW.SSLType(), LT_TLSv1_2);
    EXPECT_TRUE(LW.Salvar);
    EXPECT_TRUE(LW.TimeOutPorThread());
    EXPECT_TRUE(LW.Visualizar);
    EXPECT_TRUE(LW.AjustaAguardaConsultaRet);
    EXPECT_EQ(LW.QuebradeLinha, QStringLiteral(";"));
    const TCertificadosConf& LC = Lida.Certificados();
    EXPECT_EQ(LC.ArquivoPFX(), QStringLiteral("C:\\cert\\loja.pfx"));
    // Compared byte for byte, zeros included.
    EXPECT_EQ(LC.DadosPFX(), Pfx);
    EXPECT_EQ(LC.NumeroSerie(), QStringLiteral("AB12CD"));
    EXPECT_EQ(LC.Senha(), QStringLiteral("segredo ção"));
    EXPECT_FALSE(LC.VerificarValidade);
    TArquivosConf& LA = Lida.Arquivos();
    // Folders were given without a final slash and come back with one; the services path names a
    // file and stays as it was.
    EXPECT_EQ(LA.PathSalvar(), QStringLiteral("/tmp/salvar/"));
    EXPECT_EQ(LA.PathSchemas(), QStringLiteral("/tmp/schemas/"));
    EXPECT_EQ(LA.IniServicos(), QStringLiteral("/tmp/servicos.ini"));
    EXPECT_FALSE(LA.Salvar);
    EXPECT_TRUE(LA.AdicionarLiteral && LA.SepararPorCNPJ && LA.SepararPorModelo && LA.SepararPorAno);
    EXPECT_TRUE(LA.SepararPorMes() && LA.SepararPorDia());
    EXPECT_EQ(Lida.RespTec().IdCSRT, 4);
    EXPECT_EQ(Lida.RespTec().CSRT, QString());
}

// Writing and reading are not symmetric here. Without a key nothing secret is written, not even in
// plain form, yet files that already hold such values must go on loading.
TEST(DFeConfiguracoes, SemChaveOsSegredosNaoSaemEOsGravadosEmBase64PuroAindaCarregam)
{
    const QByteArray Pfx = CertificadosTeste::Certificado(ctEmpresa).Pfx;
    TConfiguracoesModelo Origem;
    Origem.Certificados().SetSenha(QStringLiteral("abc"));
    Origem.Certificados().SetDadosPFX(Pfx);
    Origem.WebServices().SetProxyPass(QStringLiteral("px"));
    // An INI held in memory, started from empty text, so no folder or file is needed.
    TIniFile Ini = TIniFile::DoTexto(QString());
    Origem.GravarIni(Ini);
    for (const char* K : {"Senha", "DadosPFX", "Proxy.Pass"})
        EXPECT_FALSE(Ini.ValueExists(QStringLiteral("DFe"), QLatin1String(K))) << K;

    // Plain Base64 without a key; the proxy password of a file written with a blank
    // key was scrambled with the proxy host; CSRT is read as plain text.
    const QByteArray Proxy = StrCrypt("px-antigo", "proxy.local").toBase64();
    const TIniFile Antigo = TIniFile::DoTexto(
        QStringLiteral("[DFe]\r\nSenha=%1\r\nDadosPFX=%2\r\nProxy.Host=proxy.local\r\nProxy.Pass=%3\r\n"
                       "[NFe]\r\nCSRT=G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO\r\n")
            .arg(QString::fromLatin1(QByteArray("abc").toBase64()), QString::fromLatin1(Pfx.toBase64()),
                 QString::fromLatin1(Proxy)));
    TConfiguracoesModelo Lida;
    // The proxy password can be recovered only together with the host, its key here, so both have
    // to be present in the text.
    Lida.LerIni(Antigo);
    EXPECT_EQ(Lida.Certificados().Senha(), QStringLiteral("abc"));
    EXPECT_EQ(Lida.Certificados().DadosPFX(), Pfx);
    EXPECT_EQ(Lida.WebServices().ProxyPass(), QStringLiteral("px-antigo"));
    // CSRT is still read from the model's section although GravarIni does not write it.
    EXPECT_EQ(Lida.RespTec().CSRT, QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
}

// An INI readable by all (0644) that gains the proxy password (the only secret written
// here) is made for its owner alone.
TEST(DFeConfiguracoes, SenhaDoProxyDeixaOArquivoSoParaODono)
{
    const QString Arquivo = PastaNova(QStringLiteral("ini-proxy")) + QStringLiteral("dfe.ini");
    // The file has to exist beforehand, so that its open permissions are there to be narrowed by
    // the write.
    TesteAmbiente::EscreveArquivo(Arquivo, "[DFe]\r\nUF=SP\r\n");
    const auto Dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile::setPermissions(Arquivo, Dono | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TConfiguracoes Conf;
    Conf.ChaveCryptINI = "chave-do-teste";
    Conf.WebServices().SetProxyHost(QStringLiteral("proxy.local"));
    Conf.WebServices().SetProxyPass(QStringLiteral("senha do proxy"));
    {
        // Only the web services group is written. The permissions are looked at after the block,
        // when the INI object no longer exists.
        TIniFile Ini(Arquivo);
        Conf.WebServices().GravarIni(Ini);
        EXPECT_TRUE(Ini.ValueExists(QStringLiteral("DFe"), QStringLiteral("Proxy.Pass")));
    }
    // Qt can also report flags for the current user, which would break an exact comparison. The
    // mask keeps the nine owner, group and other bits, so the check means read and write for the
    // owner and nothing for anyone else.
    const auto Todos = Dono | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                       QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(Arquivo) & Todos, Dono);
}

// Both functions xor each byte with the key, which is repeated when shorter than the data. In the
// first check b (0x62) with B (0x42) gives 0x20, and the third letter meets the A of the key
// again. Both A would give zero, and StrCrypt keeps them as A.
TEST(DFeConfiguracoes, EmbaralhamentosDosSegredos)
{
    // The INI scramble leaves a byte equal to its key byte; the PFX one carries every byte.
    EXPECT_EQ(StrCrypt("AbA", "AB"), QByteArray("A\x20" "A"));
    // Scrambling twice restores this text because none of its letters equals the key byte it
    // meets.
    EXPECT_EQ(StrCrypt(StrCrypt("senha", "k3y"), "k3y"), QByteArray("senha"));
    // The length is given because the bytes start with a zero, where a plain C string would end.
    const QByteArray ComZero("\x00\x01k\x00", 4);
    EXPECT_EQ(XorChave(XorChave(ComZero, "k"), "k"), ComZero);
    // With key k, the first zero becomes k on the first pass. On the second pass that k equals its
    // key byte and is left alone, so the zero is lost. XorChave has no such exception and restores
    // it.
    EXPECT_NE(StrCrypt(StrCrypt(ComZero, "k"), "k"), ComZero);
    // A PFX written the old way reads its 0x00 bytes back right.
    EXPECT_EQ(XorChave(StrCrypt(QByteArray("\x00\x00", 2), "ab"), "ab"), QByteArray("\x00\x00", 2));
}

// With an owner, each setter also hands its value to the facade's SSL object, so no separate step
// is needed before a call. The values arrive already corrected: the serial number 0a 1b is seen
// there as 0A1B.
TEST(DFeConfiguracoes, ComDonoOsValoresChegamAFachadaEParametrosAusentesFalham)
{
    TZIVoDFe DFe;
    TConfiguracoes& Conf = DFe.Configuracoes();
    TDFeSSL& SSL = DFe.SSL();
    Conf.Certificados().SetNumeroSerie(QStringLiteral("0a 1b"));
    Conf.Certificados().SetSenha(QStringLiteral("1234"));
    Conf.WebServices().SetProxyHost(QStringLiteral("h"));
    Conf.WebServices().SetProxyPort(QStringLiteral("8080"));
    Conf.WebServices().SetProxyUser(QStringLiteral("u"));
    Conf.WebServices().SetProxyPass(QStringLiteral("p"));
    Conf.WebServices().SetTimeOut(1234);
    Conf.WebServices().SetTimeOutPorThread(true);
    Conf.WebServices().SetSSLType(LT_TLSv1_1);
    // One call on the set reaches the SSL object as three separate choices, checked below one by
    // one.
    Conf.Geral().SetSSLLib(libOpenSSL);
    EXPECT_EQ(SSL.NumeroSerie(), QStringLiteral("0A1B"));
    EXPECT_EQ(SSL.Senha(), QStringLiteral("1234"));
    // The four proxy fields are joined into one text; swapping or missing any of them would change
    // it.
    EXPECT_EQ(SSL.ProxyHost + SSL.ProxyPort + SSL.ProxyUser + SSL.ProxyPass, QStringLiteral("h8080up"));
    EXPECT_EQ(SSL.TimeOut, 1234);
    EXPECT_TRUE(SSL.TimeOutPorThread);
    EXPECT_EQ(SSL.SSLType, LT_TLSv1_1);
    EXPECT_EQ(SSL.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(SSL.SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(SSL.SSLXmlSignLib(), xsLibXml2);
    Conf.Certificados().SetArquivoPFX(QStringLiteral("a.pfx"));
    EXPECT_EQ(SSL.ArquivoPFX(), QStringLiteral("a.pfx"));

    // Defaults computed once, from the program folder.
    EXPECT_EQ(Conf.Arquivos().PathSalvar(), PastaPrograma() + QStringLiteral("Docs/"));
    EXPECT_EQ(Conf.Arquivos().PathSchemas(), PastaPrograma() + QStringLiteral("Schemas/"));
    EXPECT_EQ(Conf.Arquivos().IniServicos(), PastaPrograma() + QStringLiteral("ZIVoServicos.ini"));
    // The services path was settled by the read just above, so a resource name changed afterwards
    // leaves it alone.
    Conf.WebServices().ResourceName = QStringLiteral("Outro");
    EXPECT_EQ(Conf.Arquivos().IniServicos(), PastaPrograma() + QStringLiteral("ZIVoServicos.ini"));

    // ErroDe runs the call and returns the message of the error it raises, which here must include
    // the path asked for.
    EXPECT_EQ(ErroDe([&] { Conf.LerParams(QStringLiteral("/nao/existe.ini")); }),
              QStringLiteral("Arquivo de Parâmetro não encontrado: /nao/existe.ini"));
}

// Origem has no owner and Destino belongs to a facade, so Assign has to do more than copy fields:
// the SSL object of the destination must receive the library choices, proxy, time limit and
// certificate data as if each had been set there.
TEST(DFeConfiguracoes, AssignCopiaOsGruposEPassaOsValoresAFachadaDoDestino)
{
    TConfiguracoes Origem;
    Origem.Geral().SetSSLLib(libOpenSSL);
    // This text has no field, so Origem itself already falls back to the default format, and that
    // default is what the destination shows.
    Origem.Geral().SetFormatoAlerta(QStringLiteral("sem campos"));
    Origem.WebServices().SetUF(QStringLiteral("BA"));
    Origem.WebServices().SetProxyHost(QStringLiteral("px"));
    Origem.WebServices().SetTimeOut(777);
    Origem.WebServices().SetParams({QStringLiteral("[NFe_BA_P]"), QStringLiteral("X=1")});
    Origem.WebServices().ResourceName = QStringLiteral("Tabela");
    Origem.Certificados().SetNumeroSerie(QStringLiteral("ff 01"));
    Origem.Certificados().SetSenha(QStringLiteral("s3nha"));
    Origem.Arquivos().SetPathSalvar(QStringLiteral("/x"));
    Origem.Arquivos().SetSepararPorDia(true);
    // Added by hand, with no GetPath call, to show that the list of levels is copied too. The
    // destination must end with exactly this one item.
    Origem.Arquivos().OrdenacaoPath().Add().Item = opData;
    Origem.RespTec().IdCSRT = 9;

    TZIVoDFe DFe;
    TConfiguracoes& Destino = DFe.Configuracoes();
    Destino.Assign(Origem);
    EXPECT_EQ(Destino.Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(DFe.SSL().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(Destino.Geral().FormatoAlerta(), QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."));
    // The state travels with its code: BA is 29.
    EXPECT_EQ(Destino.WebServices().UFCodigo(), 29);
    EXPECT_EQ(DFe.SSL().ProxyHost, QStringLiteral("px"));
    EXPECT_EQ(DFe.SSL().TimeOut, 777);
    EXPECT_EQ(Destino.WebServices().Params().size(), 2);
    EXPECT_EQ(Destino.WebServices().ResourceName, QStringLiteral("Tabela"));
    EXPECT_EQ(DFe.SSL().NumeroSerie(), QStringLiteral("FF01"));
    EXPECT_EQ(DFe.SSL().Senha(), QStringLiteral("s3nha"));
    EXPECT_EQ(Destino.Arquivos().PathSalvar(), QStringLiteral("/x/"));
    EXPECT_TRUE(Destino.Arquivos().SepararPorMes() && Destino.Arquivos().SepararPorDia());
    // Stops the test on a wrong count, since the next line reads item 0.
    ASSERT_EQ(Destino.Arquivos().OrdenacaoPath().Count(), 1);
    EXPECT_EQ(Destino.Arquivos().OrdenacaoPath().GetItem(0).Item, opData);
    EXPECT_EQ(Destino.RespTec().IdCSRT, 9);
}
