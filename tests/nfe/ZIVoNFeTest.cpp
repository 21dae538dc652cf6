/*
 * Tests the component's settings, folder building, lookup tables, QR code and contingency key
 * without a server. The URL table is a real file beside the program and the time-zone mode is
 * shared state, so two small guard classes set them up and undo them around a test. The QR code
 * and the contingency key are worked out a second time by a Python script run through the shell,
 * and the two results are compared; those tests therefore need /usr/bin/python3.
 */
#include "Ambiente.h"
#include "../dfe/DFeTeste.h"
#include "Caminhos.h"
#include "FormatoNFe.h"
#include "IniFile.h"
#include "NFe.h"
#include "ZIVoNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using TesteAmbiente::PastaNova;

namespace {

// The URL table beside the program for the time of a test.
class TTabelaAoLado {
public:
    // The file name is fixed, so two of these objects alive at once would overwrite and delete
    // each other's table.
    explicit TTabelaAoLado(const QByteArray& Texto) : FArquivo(PastaPrograma() + QStringLiteral("ZIVoNFeServicos.ini"))
    {
        TesteAmbiente::EscreveArquivo(FArquivo, Texto);
    }
    // Runs even when an ASSERT leaves the test early, so no table remains for the next test.
    ~TTabelaAoLado() { TesteAmbiente::Apaga(FArquivo); }

private:
    QString FArquivo;
};

// The time-zone rule of the states for the time of a test.
class TFusoDosEstados {
public:
    // The mode belongs to the global TimeZoneConf(), not to a component, so it reaches every user
    // of it while this object lives.
    TFusoDosEstados() { TimeZoneConf().SetModoDeteccao(tzPCN); }
    // Sets tzSistema outright instead of the mode found on entry, so guards of this kind cannot be
    // nested.
    ~TFusoDosEstados() { TimeZoneConf().SetModoDeteccao(tzSistema); }
};

}  // namespace

TEST(ZIVoNFeConfiguracoes, EscritoresDoCSCEDoModelo)
{
    TConfiguracoesNFe Conf;
    TGeralConfNFe& G = Conf.Geral();
    // These are the defaults of a new configuration: model 55 at layout 4.00. The numeric code
    // follows SetModeloDF, as the 65 below shows.
    EXPECT_EQ(G.ModeloDFCodigo(), 55);
    EXPECT_EQ(G.VersaoDF(), ve400);
    EXPECT_EQ(Conf.SessaoIni(), QStringLiteral("NFe"));
    EXPECT_EQ(Conf.WebServices().ResourceName, QStringLiteral("ZIVoNFeServicos"));
    G.SetModeloDF(moNFCe);
    EXPECT_EQ(G.ModeloDFCodigo(), 65);
    // The identifier is kept as six digits. Short numbers get zeros in front, longer ones keep
    // their first six digits, surrounding blanks go, and text that is no number becomes 000000.
    for (const auto& [Escrito, Guardado] : {std::pair<QString, QString>{"12", "000012"},
                                            {"abc", "000000"},
                                            {"1234567", "123456"},
                                            {" 7 ", "000007"}}) {
        G.SetIdCSC(Escrito);
        EXPECT_EQ(G.IdCSC(), Guardado) << Escrito.toStdString();
    }
    G.SetCSC(QStringLiteral(" ABC "));
    EXPECT_EQ(G.CSC(), QStringLiteral("ABC"));
}

TEST(ZIVoNFeConfiguracoes, IniDeIdaEVoltaDaSecaoNFeSemOCSCClaro)
{
    TConfiguracoesNFe Origem;
    // The key that encrypts the CSC in the file; the reading side must set the same one before
    // LerIni.
    Origem.ChaveCryptINI = "k";
    TGeralConfNFe& G = Origem.Geral();
    G.SetIdCSC(QStringLiteral("2"));
    G.SetCSC(QStringLiteral("SEGREDO-CSC-0001"));
    G.SetModeloDF(moNFCe);
    G.SetVersaoDF(ve310);
    G.AtualizarXMLCancelado = true;
    G.VersaoQRCode = veqr200;
    G.CamposFatObrigatorios = false;
    G.ForcarGerarTagRejeicao938 = fgtSempre;
    TArquivosConfNFe& A = Origem.Arquivos();
    // The chain turns on four settings together, so each one has to survive the round trip as
    // true.
    A.SalvarEvento = A.SalvarApenasNFeProcessadas = A.EmissaoPathNFe = A.NormatizarMunicipios = true;
    A.PathNFe = QStringLiteral("/n");
    A.PathInu = QStringLiteral("/i");
    A.PathEvento = QStringLiteral("/e");
    A.PathArquivoMunicipios = QStringLiteral("/m.txt");
    A.DownloadNFe.PathDownload = QStringLiteral("/d");
    A.DownloadNFe.SepararPorNome = true;

    const QString Arquivo = PastaNova(QStringLiteral("ininfe")) + QStringLiteral("nfe.ini");
    {
        // The inner scope ends before the file is read, so the writing object is already gone by
        // then.
        TIniFile Ini(Arquivo);
        Origem.GravarIni(Ini);
    }
    const QByteArray Texto = TesteAmbiente::LeArquivo(Arquivo);
    EXPECT_FALSE(Texto.contains("SEGREDO-CSC-0001"));
    TIniFile Ini(Arquivo);
    // fgtSempre is stored as the number 3, under a key whose name differs from that of the field.
    EXPECT_EQ(Ini.ReadString("NFe", "TagNT2018005"), QStringLiteral("3"));
    EXPECT_EQ(Ini.ReadString("NFe", "Download.PathDownload"), QStringLiteral("/d"));

    TConfiguracoesNFe Lida;
    Lida.ChaveCryptINI = "k";
    Lida.LerIni(Ini);
    const TGeralConfNFe& LG = Lida.Geral();
    // The "2" given at the start was padded by SetIdCSC, so the padded form is what comes back.
    EXPECT_EQ(LG.IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(LG.CSC(), QStringLiteral("SEGREDO-CSC-0001"));
    EXPECT_EQ(LG.ModeloDF(), moNFCe);
    // Reading the model has to bring the numeric code along, since the two are read separately.
    EXPECT_EQ(LG.ModeloDFCodigo(), 65);
    EXPECT_EQ(LG.VersaoDF(), ve310);
    EXPECT_TRUE(LG.AtualizarXMLCancelado);
    EXPECT_EQ(LG.VersaoQRCode, veqr200);
    EXPECT_FALSE(LG.CamposFatObrigatorios);
    EXPECT_EQ(LG.ForcarGerarTagRejeicao938, fgtSempre);
    const TArquivosConfNFe& LA = Lida.Arquivos();
    EXPECT_TRUE(LA.SalvarEvento && LA.SalvarApenasNFeProcessadas && LA.EmissaoPathNFe && LA.NormatizarMunicipios);
    // Joining the four paths checks them in one comparison; a lost or swapped one changes the
    // text.
    EXPECT_EQ(LA.PathNFe + LA.PathInu + LA.PathEvento + LA.PathArquivoMunicipios, QStringLiteral("/n/i/e/m.txt"));
    EXPECT_EQ(LA.DownloadNFe.PathDownload, QStringLiteral("/d"));
    EXPECT_TRUE(LA.DownloadNFe.SepararPorNome);

    // A file without these keys leaves every setting as it is.
    TConfiguracoesNFe Copia;
    // The copy starts with values that differ from the defaults, so a LerIni that fell back to
    // defaults for absent keys would show up below.
    Copia.Assign(Lida);
    Copia.LerIni(TIniFile::DoTexto(QStringLiteral("[NFe]\r\nOutra=1\r\n")));
    EXPECT_EQ(Copia.Geral().CSC(), QStringLiteral("SEGREDO-CSC-0001"));
    EXPECT_EQ(Copia.Geral().IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(Copia.Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(Copia.Geral().ForcarGerarTagRejeicao938, fgtSempre);
    EXPECT_EQ(Copia.Arquivos().DownloadNFe.PathDownload, QStringLiteral("/d"));
    EXPECT_EQ(Copia.Arquivos().PathNFe, QStringLiteral("/n"));
}

TEST(ZIVoNFeConfiguracoes, PastasDosArquivosDoNFe)
{
    const QString Base = PastaNova(QStringLiteral("pastasnfe"));
    const QDateTime Data(QDate(2019, 3, 15), QTime(9, 0));
    TZIVoNFe NFe;
    TArquivosConfNFe& A = NFe.Configuracoes().Arquivos();
    A.SetPathSalvar(Base + QStringLiteral("salvar"));
    A.PathNFe = Base + QStringLiteral("nfe");
    // With no separation switched on, the folder is PathNFe itself.
    EXPECT_EQ(A.GetPathNFe(Data, QString(), 57), Base + QStringLiteral("nfe"));

    A.SetSepararPorMes(true);
    // The ordering list is emptied so that only the date parts are added to the path.
    A.OrdenacaoPath().Clear();
    // The month folder is year and month together, 201903 for 15 March 2019; the day goes one
    // level below it.
    EXPECT_EQ(A.GetPathNFe(Data, QString(), 65), Base + QStringLiteral("nfe/201903"));
    A.SetSepararPorDia(true);
    EXPECT_EQ(A.GetPathNFe(Data, QString(), 65), Base + QStringLiteral("nfe/201903/15"));
    // Asking for the path also creates the folder.
    EXPECT_TRUE(QFileInfo(Base + QStringLiteral("nfe/201903/15")).isDir());

    TZIVoNFe Outro;
    TArquivosConfNFe& B = Outro.Configuracoes().Arquivos();
    B.SetPathSalvar(Base + QStringLiteral("s2"));
    // Without a download folder of its own, the component falls back to PathSalvar. The call also
    // stores that choice in PathDownload, there with a trailing slash, while the returned path has
    // none.
    EXPECT_EQ(B.GetPathDownload(), Base + QStringLiteral("s2"));
    EXPECT_EQ(B.DownloadNFe.PathDownload, Base + QStringLiteral("s2/"));
    B.DownloadNFe.SepararPorNome = true;
    // Blanks, the "&" and the accented letters are dropped, not turned into plain ones: of "Ção"
    // only the "o" remains.
    EXPECT_EQ(B.GetPathDownload(QStringLiteral("Loja Ção & Cia")).toStdString(), (Base + QStringLiteral("s2/LojaoCia")).toStdString());
    // The literal adds a folder named after the kind of file: Evento, followed by the event type,
    // or Inu.
    B.AdicionarLiteral = true;
    B.PathEvento = Base + QStringLiteral("ev");
    const QString Evento = B.GetPathEvento(teCancelamento);
    EXPECT_TRUE(Evento.endsWith(QStringLiteral("ev/Evento/Cancelamento"))) << Evento.toStdString();
    EXPECT_TRUE(QFileInfo(Evento).isDir());
    B.PathInu = Base + QStringLiteral("inu");
    EXPECT_EQ(B.GetPathInu().toStdString(), (Base + QStringLiteral("inu/Inu")).toStdString());
}

TEST(ZIVoNFe, TabelasDeStatusAutorizacaoESchema)
{
    // Among these cases UF 13 differs from 35 only for the NFC-e at 3.10; at 4.00, or with the
    // NF-e at 3.10, the same state answers true. The layouts before 3.10 answer false.
    struct {
        TpcnVersaoDF Versao;
        TpcnModeloDF Modelo;
        int UF;
        bool Autorizacao;
    } const Casos[] = {{ve310, moNFCe, 13, false}, {ve310, moNFCe, 35, true}, {ve300, moNFe, 35, false},
                       {ve400, moNFCe, 13, true},  {ve200, moNFe, 13, false},  {ve310, moNFe, 13, true}};
    for (const auto& C : Casos)
        EXPECT_EQ(TZIVoNFe::EhAutorizacao(C.Versao, C.Modelo, C.UF), C.Autorizacao) << C.Versao << C.Modelo << C.UF;

    // The layout limits the QR code version: 3.10 brings veqr200 down to veqr000, while 4.00
    // raises veqr000 to veqr100 and leaves veqr200 alone.
    EXPECT_EQ(TZIVoNFe::AjustarVersaoQRCode(veqr200, ve310), veqr000);
    EXPECT_EQ(TZIVoNFe::AjustarVersaoQRCode(veqr000, ve400), veqr100);
    EXPECT_EQ(TZIVoNFe::AjustarVersaoQRCode(veqr200, ve400), veqr200);

    // The event code has blanks around it and the tags are never closed, so the schema must be
    // found by searching the text, without a well-formed document.
    const QString Evento = QStringLiteral("<envEvento><evento><infEvento Id=\"x\"><tpEvento> %1 </tpEvento>");
    // Text that matches nothing counts as a note. The last case holds an infEvento inside an NFe
    // and still has to be taken as a note, not as an event.
    struct {
        QString XML;
        TSchemaNFe Schema;
    } const Schemas[] = {{Evento.arg("210210"), schEnvConfRecebto}, {Evento.arg("110110"), schEnvCCe},
                         {Evento.arg("110111"), schEnvEventoCancNFe}, {Evento.arg("110140"), schEnvEPEC},
                         {"<inutNFe><infInut>", schInutNFe},       {"<x/>", schNfe},
                         {"<NFe><infNFe Id=\"1\"><infEvento>", schNfe}};
    for (const auto& S : Schemas)
        EXPECT_EQ(TZIVoNFe::IdentificaSchema(S.XML), S.Schema) << S.XML.toStdString();

    // Authorised, denied: both processed; only the authorised circulate.
    for (int C : {100, 150})
        EXPECT_TRUE(TZIVoNFe::CstatConfirmada(C) && !TZIVoNFe::CstatDenegada(C) && TZIVoNFe::CstatProcessado(C)) << C;
    for (int C : {110, 301, 302, 303})
        EXPECT_TRUE(!TZIVoNFe::CstatConfirmada(C) && TZIVoNFe::CstatDenegada(C) && TZIVoNFe::CstatProcessado(C)) << C;
    // The cancelled codes form a group apart from the confirmed ones.
    for (int C : {101, 151, 155})
        EXPECT_TRUE(TZIVoNFe::CstatCancelada(C) && !TZIVoNFe::CstatConfirmada(C)) << C;
    EXPECT_FALSE(TZIVoNFe::CstatConfirmada(204) || TZIVoNFe::CstatCancelada(100));

    TZIVoNFe NFe;
    EXPECT_EQ(NFe.GetSchemaName(QStringLiteral("NfeStatusServico")), QStringLiteral("consStatServ"));
    // Table entries that are plain addresses have no schema, which shows as an empty name.
    EXPECT_EQ(NFe.GetSchemaName(QStringLiteral("URL-QRCode")), QString());
    EXPECT_EQ(NFe.GetNomeModeloDFe(), QStringLiteral("NFe"));
    EXPECT_EQ(NFe.SSL().NameSpaceURI, QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    NFe.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
    // The file name is the schema's name, "_v" and the version with two decimals, so 3.10 keeps
    // its final zero.
    EXPECT_EQ(NFe.GerarNomeArqSchema(LayNfeStatusServico, 3.10),
              QStringLiteral(PDV_ESQUEMAS_NFE "/consStatServ_v3.10.xsd"));
}

TEST(ZIVoNFe, StatusAvisaSoNaMudancaEOEmailVoltaAoOcioso)
{
    TZIVoNFe NFe;
    QList<TStatusZIVoNFe> Vistos;
    // The handler reads Status() itself, so the new value must be in place before the notice goes
    // out.
    NFe.OnStatusChange = [&] { Vistos << NFe.Status(); };
    // A new component is already idle, so this call gives no notice, and neither does the repeated
    // stNFeRecepcao. Four calls leave two entries.
    NFe.SetStatus(stIdle);
    NFe.SetStatus(stNFeRecepcao);
    NFe.SetStatus(stNFeRecepcao);
    NFe.SetStatus(stIdle);
    EXPECT_EQ(Vistos, (QList<TStatusZIVoNFe>{stNFeRecepcao, stIdle}));
    Vistos.clear();
    EXPECT_EQ(ErroDe([&] { NFe.EnviarEmail("a@b", "x"); }), QStringLiteral("Componente ZIVoMail não associado"));
    // The sending fails for lack of a mail component, yet the status still passes through
    // stNFeEmail and returns to idle, so a failure does not leave it stuck.
    EXPECT_EQ(Vistos, (QList<TStatusZIVoNFe>{stNFeEmail, stIdle}));
}

TEST(ZIVoNFe, LeituraDaTabelaPorLayoutComContingenciaEVersao)
{
    // Section names join model, state and environment, while keys join service and version. The
    // contingency service has a section of its own in place of the state's.
    TTabelaAoLado Tabela("[NFe_PR_H]\r\nNfeStatusServico_4.00=https://pr/status4\r\nNfeStatusServico_3.10=https://pr/"
                         "status3\r\n[NFe_SVC-RS_H]\r\nNfeStatusServico_4.00=https://svcrs/status4\r\n"
                         "[NFCe_PR_H]\r\nURL-ConsultaNFCe=https://pr/consulta\r\n"
                         "URL-ConsultaNFCe_2.00=https://pr/consulta2\r\n");
    TZIVoNFe NFe;
    auto& Conf = NFe.Configuracoes();
    Conf.WebServices().SetUF(QStringLiteral("PR"));
    Conf.Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
    double Versao = 0;
    QString URL, Servico, Acao;
    Conf.Geral().SetVersaoDF(ve310);
    // Versao, URL, Servico and Acao are filled by the call. The layout set just above picks the
    // key that ends in _3.10.
    NFe.LerServicoDeParams(LayNfeStatusServico, Versao, URL, Servico, Acao);
    EXPECT_EQ(URL, QStringLiteral("https://pr/status3"));
    EXPECT_DOUBLE_EQ(Versao, 3.10);
    EXPECT_EQ(NFe.LerVersaoDeParams(LayNfeStatusServico), QStringLiteral("3.10"));
    // The contingency form moves the lookup from the PR section to the SVC-RS one, although the
    // state remains PR.
    Conf.Geral().SetFormaEmissao(teSVCRS);
    Conf.Geral().SetVersaoDF(ve400);
    // The repository's schemas are those of 3.10: the schema version found sets the version.
    NFe.LerServicoDeParams(LayNfeStatusServico, Versao, URL, Servico, Acao);
    // The address comes from the _4.00 key, so the layout asked for picks the URL even though the
    // version handed back is 3.10.
    EXPECT_EQ(URL, QStringLiteral("https://svcrs/status4"));
    EXPECT_DOUBLE_EQ(Versao, 3.10);

    Conf.Geral().VersaoQRCode = veqr200;
    // At layout 4.00 the QR version 2.00 stands and selects the key with that suffix. At 3.10 it
    // is brought down, as AjustarVersaoQRCode does, and the key without a version is used.
    EXPECT_EQ(NFe.GetURLConsultaNFCe(41, taHomologacao, 4.00), QStringLiteral("https://pr/consulta2"));
    EXPECT_EQ(NFe.GetURLConsultaNFCe(41, taHomologacao, 3.10), QStringLiteral("https://pr/consulta"));
}

TEST(ZIVoNFe, QRCodeConfereComORecalculoIndependente)
{
    // Each section exercises one choice: SP has both a plain and a _1.00 key, the RJ address
    // already has a query, and the MG address already ends in "?p=".
    TTabelaAoLado Tabela("[NFCe_SP_H]\r\nURL-QRCode=https://sp/qr\r\nURL-QRCode_1.00=https://sp/qr1\r\n"
                         "[NFCe_RJ_P]\r\nURL-QRCode=https://rj/qr?x=1\r\n"
                         "[NFCe_RS_P]\r\nURL-QRCode_2.00=https://rs/qr\r\n"
                         "[NFCe_MG_P]\r\nURL-QRCode_2.00=https://mg/qr?p=\r\n");
    // Emissao carries no offset, so the state rule has to supply the -03:00 that the script
    // expects.
    TFusoDosEstados Fuso;
    // The two keys differ in the emission digit, the 35th: 1 here and 9 in Offline. That 9 is what
    // adds day, value and digest to the 2.00 code.
    const QString Online = QStringLiteral("35200511222333000181650010000001231000000019");
    const QString Offline = QStringLiteral("43200511222333000181650010000001239000000019");
    const QDateTime Emissao(QDate(2020, 5, 10), QTime(14, 30, 5));
    struct TCaso {
        TpcnVersaoDF Layout;
        TpcnVersaoQrCode Qr;
        int CUF;
        TpcnTipoAmbiente Ambiente;
        QString Chave, Dest;
    } const Casos[] = {
        {ve310, veqr200, 35, taHomologacao, Online, "12345678909"},
        {ve310, veqr000, 33, taProducao, Online, ""},
        {ve400, veqr000, 35, taHomologacao, Online, ""},
        {ve400, veqr200, 43, taProducao, Online, ""},
        {ve400, veqr200, 43, taProducao, Offline, ""},
        {ve400, veqr200, 31, taProducao, Offline, ""},
    };
    TZIVoNFe NFe;
    TGeralConfNFe& G = NFe.Configuracoes().Geral();
    // Stored as 000001. The older QR form sends it with its zeros, the 2.00 form without them, as
    // "1".
    G.SetIdCSC(QStringLiteral("1"));
    G.SetCSC(QStringLiteral("CSC-DA-LOJA-123"));
    QStringList Obtidos;
    for (const TCaso& C : Casos) {
        G.VersaoQRCode = C.Qr;
        // The amounts have to come out with two decimals: 25.5 appears as 25.50 in the code.
        Obtidos << NFe.GetURLQRCode(C.CUF, C.Ambiente, C.Chave, C.Dest, Emissao, Currency::FromString("25.5"),
                                    Currency::FromString("3.06"), QStringLiteral("ab+/Dg=="),
                                    VersaoDFToDbl(C.Layout));
    }

    // The script builds the six addresses in the order of Casos. The hash is SHA-1 in upper-case
    // hex over the parameters, the identifier and the CSC; the CSC enters only there and does not
    // appear in the address. Date and digest go as hex, in lower case for state 35 and upper case
    // for 33. A second query is joined with "&", and "?p=" is added only where the address lacks
    // it.
    const QByteArray Oraculo = TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), QStringLiteral(R"PY(/usr/bin/python3 - <<'FIM'
import hashlib
on = "35200511222333000181650010000001231000000019"
off = "43200511222333000181650010000001239000000019"
dh = "2020-05-10T14:30:05-03:00"
dig = "ab+/Dg=="
tok, csc = "1", "CSC-DA-LOJA-123"
hx = lambda t, low: (t.encode("cp1252").hex().upper().lower() if low else t.encode("cp1252").hex().upper())
sha = lambda t: hashlib.sha1(t.encode("cp1252")).hexdigest().upper()
def v0(url, chave, amb, dest, low):
    p = "chNFe=%s&nVersao=100&tpAmb=%s" % (chave, amb)
    if dest:
        p += "&cDest=" + dest
    p += "&dhEmi=%s&vNF=25.50&vICMS=3.06&digVal=%s&cIdToken=" % (hx(dh, low), hx(dig, low))
    t = tok.zfill(6)
    return url + ("&" if "?" in url else "?") + p + t + "&cHashQRCode=" + sha(p + t + csc)
def v2(url, chave, amb):
    p = "%s|2|%s|" % (chave, amb)
    if chave[34] == "9":
        p += "10|25.50|%s|" % hx(dig, False)
    return url + ("" if "?p=" in url else "?p=") + p + tok + "|" + sha(p + tok + csc)
print(v0("https://sp/qr", on, "2", "12345678909", True))
print(v0("https://rj/qr?x=1", on, "1", "", False))
print(v0("https://sp/qr1", on, "2", "", True))
print(v2("https://rs/qr", on, "1"))
print(v2("https://rs/qr", off, "1"))
print(v2("https://mg/qr?p=", off, "1"))
FIM
)PY"));
    // Without the trim, the newline after the last print would give a seventh, empty entry.
    const QStringList Esperados = QString::fromUtf8(Oraculo).trimmed().split(u'\n');
    // Stops here if the script failed or printed too little, since the loop below indexes both
    // lists by the same number.
    ASSERT_EQ(Esperados.size(), Obtidos.size());
    for (int I = 0; I < Obtidos.size(); ++I)
        EXPECT_EQ(Obtidos[I], Esperados[I]) << I;
    // The hex spells the script's date character by character: 32 30 32 30 is "2020", and the
    // closing 2d 30 33 3a 30 30 is "-03:00".
    EXPECT_TRUE(Obtidos[0].contains(QStringLiteral("&dhEmi=323032302d30352d31305431343a33303a30352d30333a3030")));
    // An empty recipient leaves the parameter out instead of sending it without a value.
    EXPECT_FALSE(Obtidos[1].contains(QStringLiteral("cDest")));
    // The offset is the state's at the emission date, summer time included ("-02:00").
    G.VersaoQRCode = veqr000;
    const QString Verao = NFe.GetURLQRCode(35, taHomologacao, Online, QString(), QDateTime(QDate(2017, 12, 10), QTime(12, 0)),
                                           Currency(), Currency(), QStringLiteral("d"), 3.10);
    EXPECT_TRUE(Verao.contains(QStringLiteral("&dhEmi=323031372d31322d31305431323a30303a30302d30323a3030&")))
        << Verao.toStdString();

    // Without a CSC the hash could not be computed, so the call must raise an error instead of
    // returning an address.
    G.SetCSC(QString());
    EXPECT_EQ(ErroDe([&] {
                  NFe.GetURLQRCode(35, taHomologacao, Online, QString(), Emissao, Currency(), Currency(), "d", 4.00);
              }),
              QStringLiteral("CSC não informado para gerar o QR-Code da NFC-e"));
}

TEST(ZIVoNFe, ChaveDeContingenciaConfereComOCalculoIndependente)
{
    // The cases vary what feeds the key: a foreign recipient, an outgoing note that takes the
    // state from the recipient's municipality, and an incoming one that takes it from the
    // issuer's. The last document has 18 digits and is cut to its first 14.
    struct TCaso {
        QString UFDest;
        int cMunDest, cMunEmit;
        TpcnTipoNFe tpNF;
        TpcnTipoEmissao tpEmis;
        QString CNPJCPF, vNF, vICMS, vST;
        int Dia;
    } const Casos[] = {
        {"EX", 9999999, 3550308, tnSaida, teFSDA, "123", "10.005", "1", "0", 7},
        {"PR", 4106902, 3550308, tnSaida, teContingencia, "12345678909", "10.015", "0", "2.5", 15},
        {"SP", 3550308, 4106902, tnEntrada, teOffLine, "112223330001811234", "123456.785", "0", "0", 31},
    };
    QStringList Obtidas;
    for (const TCaso& C : Casos) {
        TNFe Nota;
        Nota.Dest.EnderDest.UF = C.UFDest;
        Nota.Dest.EnderDest.cMun = C.cMunDest;
        Nota.Emit.EnderEmit.cMun = C.cMunEmit;
        Nota.Ide.tpNF = C.tpNF;
        Nota.Ide.tpEmis = C.tpEmis;
        Nota.Dest.CNPJCPF = C.CNPJCPF;
        Nota.Total.ICMSTot.vNF = Currency::FromString(C.vNF);
        Nota.Total.ICMSTot.vICMS = Currency::FromString(C.vICMS);
        Nota.Total.ICMSTot.vST = Currency::FromString(C.vST);
        Nota.Ide.dEmi = QDateTime(QDate(2019, 3, C.Dia), QTime(10, 0));
        Obtidas << TZIVoNFe::GerarChaveContingencia(Nota);
    }
    // For "EX" the state becomes 99 and the document 14 zeros, whatever was filled in. 10.005 is
    // 1000.5 cents and rounds to the even 1000.
    EXPECT_TRUE(Obtidas[0].startsWith(QStringLiteral("995") + QString(14, u'0') + QStringLiteral("00000000001000")));
    // The value starts after 2 + 1 + 14 digits. Here 1001.5 cents go up to the even 1002; the two
    // cases together tell this rounding from one that always goes up or down.
    EXPECT_EQ(Obtidas[1].mid(17, 14), QStringLiteral("00000000001002"));

    // The script joins 35 digits and appends a modulo 11 check digit. The two flags are 1 for a
    // nonzero ICMS or ST amount and 2 for zero. In the first case the weighted sum is 109, the
    // remainder 10 and the digit 11 - 10 = 1; a remainder below 2 gives 0.
    const QByteArray Oraculo = TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), QStringLiteral(R"PY(/usr/bin/python3 - <<'FIM'
from decimal import Decimal, ROUND_HALF_EVEN
def chave(uf, cdest, cemit, saida, tpemis, doc, vnf, vicms, vst, dia):
    c = "99" if uf == "EX" else str(cdest if saida else cemit)[:2]
    c += tpemis
    c += "0" * 14 if uf == "EX" else doc.strip().rjust(14, "0")[:14]
    c += str(int((Decimal(vnf) * 100).quantize(Decimal(1), ROUND_HALF_EVEN))).zfill(14)[-14:]
    c += ("1" if Decimal(vicms) else "2") + ("1" if Decimal(vst) else "2") + "%02d" % dia
    s = sum(int(d) * int(p) for d, p in zip(c, "43298765432987654329876543298765432"))
    r = s % 11
    return c + ("0" if r < 2 else str(11 - r))
print(chave("EX", 9999999, 3550308, True, "5", "123", "10.005", "1", "0", 7))
print(chave("PR", 4106902, 3550308, True, "2", "12345678909", "10.015", "0", "2.5", 15))
print(chave("SP", 3550308, 4106902, False, "0", "112223330001811234", "123456.785", "0", "0", 31))
FIM
)PY"));
    // Comparing whole lists also fails when the script printed fewer lines, so no separate size
    // check is needed.
    EXPECT_EQ(Obtidas, QString::fromUtf8(Oraculo).trimmed().split(u'\n'));
}
