/*
 * Ties certificate, HTTPS and XML signature back-ends together behind one facade, TDFeSSL. Its
 * setters pick a factory from three tables indexed by the library enums, and its methods check
 * their arguments before passing the work to the chosen back-end. Changing the PKCS#12 source,
 * serial number or password unloads the certificate, which is loaded again on demand. Enviar posts
 * directly or in a TDFeSendThread with a back-end of its own, and both ways share one mutex, so a
 * facade runs one post at a time. Workers that outlast their time limit are parked and joined
 * later.
 */
#include "DFeSSL.h"

#include "ParametrosDFe.h"

#include "CodePage.h"
#include "DFeCapicom.h"
#include "DFeHttpOpenSSL.h"
#include "DFeHttpWinHttp.h"
#include "DFeOpenSSL.h"
#include "DFeXmlSignLibXml2.h"
#include "DFeXmlSignMsXml.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoValidador.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <thread>

namespace {

// A value outside the table comes back as its number: 9 in a table of four names gives "9".
template <size_t N>
QString NomeEm(const std::array<const char*, N>& Nomes, int Valor)
{
    return Valor >= 0 && size_t(Valor) < N ? QString::fromLatin1(Nomes[size_t(Valor)]) : QString::number(Valor);
}

// --- Back-end tables ---------------------------------------------------------------

template <typename T, typename Base = T>
std::unique_ptr<Base> CriaBase(TDFeSSL* DFeSSL)
{
    return std::make_unique<T>(DFeSSL);
}

// Guards the three tables below. They are local statics, built on first use, so factories can be
// replaced during static initialisation of other code.
std::mutex TravaFabricas;

std::array<TFabricaSSLCrypt, 4>& FabricasCrypt()
{
    // The index is the enum's value, in the order of the names in SSLCryptLibNome: the two lists
    // have to change together.
    static std::array<TFabricaSSLCrypt, 4> Tabela = {
        TFabricaSSLCrypt(CriaBase<TDFeSSLCryptClass>),
        TFabricaSSLCrypt([](TDFeSSL* S) -> std::unique_ptr<TDFeSSLCryptClass> {
            return std::make_unique<TDFeOpenSSL>(S);
        }),
        TFabricaSSLCrypt([](TDFeSSL* S) -> std::unique_ptr<TDFeSSLCryptClass> {
            return std::make_unique<TDFeCapicom>(S);
        }),
        TFabricaSSLCrypt([](TDFeSSL* S) -> std::unique_ptr<TDFeSSLCryptClass> {
            return std::make_unique<TDFeWinCrypt>(S);
        })};
    return Tabela;
}

std::array<TDFeSSLHttpClassOf, 5>& FabricasHttp()
{
    // Positions 1 and 2 (WinINet and WinHTTP) create the same class, which asks the facade for
    // SSLHttpLib to tell them apart.
    static std::array<TDFeSSLHttpClassOf, 5> Tabela = {
        TDFeSSLHttpClassOf(CriaBase<TDFeSSLHttpClass>), TDFeSSLHttpClassOf(CriaBase<TDFeHttpWinHttp, TDFeSSLHttpClass>),
        TDFeSSLHttpClassOf(CriaBase<TDFeHttpWinHttp, TDFeSSLHttpClass>),
        TDFeSSLHttpClassOf(CriaBase<TDFeHttpOpenSSL, TDFeSSLHttpClass>),
        TDFeSSLHttpClassOf(CriaBase<TDFeHttpIndy, TDFeSSLHttpClass>)};
    return Tabela;
}

std::array<TFabricaSSLXmlSign, 5>& FabricasXmlSign()
{
    // Position 1, xsXmlSec, holds an empty factory, which Fabrica reports as unsupported;
    // SetSSLXmlSignLib refuses that choice before getting here.
    static std::array<TFabricaSSLXmlSign, 5> Tabela = {
        TFabricaSSLXmlSign(CriaBase<TDFeSSLXmlSignClass>), TFabricaSSLXmlSign(),
        TFabricaSSLXmlSign(CriaBase<TDFeSSLXmlSignMsXml, TDFeSSLXmlSignClass>),
        TFabricaSSLXmlSign(CriaBase<TDFeSSLXmlSignMsXmlCapicom, TDFeSSLXmlSignClass>),
        TFabricaSSLXmlSign(CriaBase<TDFeSSLXmlSignLibXml2, TDFeSSLXmlSignClass>)};
    return Tabela;
}

template <typename F, size_t N>
F Troca(std::array<F, N>& Tabela, int Escolha, F Fabrica)
{
    // The previous factory is returned so that the caller can put it back. A choice outside the
    // table, negative ones included, makes at() raise std::out_of_range.
    std::lock_guard Trava(TravaFabricas);
    F Anterior = std::move(Tabela.at(size_t(Escolha)));
    Tabela.at(size_t(Escolha)) = std::move(Fabrica);
    return Anterior;
}

template <typename F, size_t N>
F Fabrica(std::array<F, N>& Tabela, int Escolha, const QString& Nome)
{
    // The factory is copied under the lock and called by the caller after its release, so creating
    // a back-end does not hold up the tables and may itself use them.
    F Achada;
    {
        std::lock_guard Trava(TravaFabricas);
        if (Escolha >= 0 && size_t(Escolha) < N)
            Achada = Tabela[size_t(Escolha)];
    }
    if (!Achada)
        throw EZIVoDFeException(Nome + QStringLiteral(" não suportado nesta plataforma"));
    return Achada;
}

// Block size of each digest, for HMAC.
int TamanhoBloco(TSSLDgst Digest)
{
    // CalcHMAC pads its key to this size: 16 bytes for MD2, 128 for SHA-512 and 64 for the others.
    switch (Digest) {
    case dgstMD2:
        return 16;
    case dgstSHA512:
        return 128;
    default:
        return 64;
    }
}

QByteArray Saida(const QByteArray& Bruto, TSSLHashOutput ModoSaida)
{
    switch (ModoSaida) {
    case outHexa:
        return Bruto.toHex().toUpper();
    case outBase64:
        return Bruto.toBase64().trimmed();
    default:
        return Bruto;
    }
}

QByteArray TextoDaLista(const QStringList& Lista)
{
    return CodificaLinhas(Lista, cpSistema);
}

// The declaration "<?...?>" at the start of a text; empty when it has none.
QByteArray Declaracao(const QByteArray& XML)
{
    // A declaration that is opened but not closed counts as none; otherwise the result includes
    // the closing "?>".
    if (!XML.startsWith("<?xml"))
        return {};
    const qsizetype Fim = XML.indexOf("?>");
    return Fim < 0 ? QByteArray() : XML.left(Fim + 2);
}

}  // namespace

QString SSLCryptLibNome(TSSLCryptLib Valor)
{
    static const std::array<const char*, 4> Nomes = {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"};
    return NomeEm(Nomes, Valor);
}

QString SSLHttpLibNome(TSSLHttpLib Valor)
{
    static const std::array<const char*, 5> Nomes = {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL",
                                                     "httpIndy"};
    return NomeEm(Nomes, Valor);
}

QString SSLXmlSignLibNome(TSSLXmlSignLib Valor)
{
    static const std::array<const char*, 5> Nomes = {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom",
                                                     "xsLibXml2"};
    return NomeEm(Nomes, Valor);
}

QString SSLTypeNome(TSSLType Valor)
{
    static const std::array<const char*, 7> Nomes = {"LT_all",     "LT_SSLv2",   "LT_SSLv3", "LT_TLSv1",
                                                     "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"};
    return NomeEm(Nomes, Valor);
}

bool SSLLibEscolhas(TSSLLib Lib, TSSLCryptLib& Crypt, TSSLHttpLib& Http, TSSLXmlSignLib& XmlSign)
{
    struct TLinha {
        TSSLCryptLib Crypt;
        TSSLHttpLib Http;
        TSSLXmlSignLib XmlSign;
    };
    static const TLinha Tabela[] = {
        {cryNone, httpNone, xsNone},                   // libNone
        {cryOpenSSL, httpOpenSSL, xsLibXml2},          // libOpenSSL
        {cryCapicom, httpWinINet, xsMsXmlCapicom},     // libCapicom
        {cryCapicom, httpIndy, xsMsXmlCapicom},        // libCapicomSoap
        {cryWinCrypt, httpWinHttp, xsLibXml2},         // libWinCrypt
    };
    // libCustom and values outside the table leave the three outputs untouched. Lib is the row
    // index, so the rows must stay in enum order.
    if (Lib < libNone || Lib >= libCustom)
        return false;
    Crypt = Tabela[Lib].Crypt;
    Http = Tabela[Lib].Http;
    XmlSign = Tabela[Lib].XmlSign;
    return true;
}

TFabricaSSLCrypt DefineFabricaSSLCrypt(TSSLCryptLib Escolha, TFabricaSSLCrypt F)
{
    return Troca(FabricasCrypt(), Escolha, std::move(F));
}

// The change reaches back-ends created from now on. A facade keeps its own copy of the HTTP
// factory, so its send threads go on using the earlier one until its SSLHttpLib changes.
TDFeSSLHttpClassOf DefineFabricaSSLHttp(TSSLHttpLib Escolha, TDFeSSLHttpClassOf F)
{
    return Troca(FabricasHttp(), Escolha, std::move(F));
}

TFabricaSSLXmlSign DefineFabricaSSLXmlSign(TSSLXmlSignLib Escolha, TFabricaSSLXmlSign F)
{
    return Troca(FabricasXmlSign(), Escolha, std::move(F));
}

// --- TDadosCertificado ------------------------------------------------------------------

void TDadosCertificado::Clear()
{
    // The two names must be emptied as well: SetSubjectName and SetIssuerName return early on an
    // equal value, so reloading the same certificate would otherwise leave RazaoSocial, CNPJ and
    // Certificadora empty.
    Certificadora.clear();
    CNPJ.clear();
    FIssuerName.clear();
    NumeroSerie.clear();
    RazaoSocial.clear();
    FSubjectName.clear();
    DERBase64.clear();
    ThumbPrint.clear();
    DataVenc = QDateTime();
    Tipo = tpcDesconhecido;
}

void TDadosCertificado::SetIssuerName(const QString& Valor)
{
    if (Valor == FIssuerName)
        return;
    FIssuerName = Valor;
    // The authority: the common name up to "RFB", else up to the next part.
    Certificadora.clear();
    // "CN=AC EXEMPLO RFB v5, O=ICP-Brasil" gives "AC EXEMPLO"; without "RFB" the text up to the
    // comma is taken, and without a comma the rest of the name.
    qsizetype Inicio = Valor.indexOf(QStringLiteral("CN="));
    if (Inicio < 0)
        return;
    Inicio += 3;
    qsizetype Fim = Valor.indexOf(QStringLiteral("RFB"), Inicio);
    if (Fim < 0)
        Fim = Valor.indexOf(u',', Inicio);
    Certificadora = Valor.mid(Inicio, Fim < 0 ? -1 : Fim - Inicio).trimmed();
}

void TDadosCertificado::SetSubjectName(const QString& Valor)
{
    if (Valor == FSubjectName)
        return;
    FSubjectName = Valor;
    RazaoSocial.clear();
    CNPJ.clear();
    qsizetype Inicio = Valor.indexOf(QStringLiteral("CN="));
    if (Inicio < 0)
        return;
    Inicio += 3;
    // "CN=LOJA EXEMPLO LTDA:11222333000181, O=..." gives the company name before the colon and the
    // number after it. With no colon, the name ends at the comma and CNPJ stays empty.
    const qsizetype DoisPontos = Valor.indexOf(u':', Inicio);
    qsizetype Fim = DoisPontos >= 0 ? DoisPontos : Valor.indexOf(u',', Inicio);
    RazaoSocial = Valor.mid(Inicio, Fim < 0 ? -1 : Fim - Inicio);
    if (DoisPontos < 0)
        return;
    // "RAZAO SOCIAL:CNPJ" (or ":CPF" for a person) in the common name.
    const QString Numero = SoNumeros(Valor.mid(DoisPontos + 1, 14));
    // An empty answer from the validators means a valid number. The 14 characters taken above also
    // suit a CPF: in "12345678909, O=" they are the 11 digits and ", O", and SoNumeros drops the
    // latter.
    if (ValidarCNPJ(Numero).isEmpty() || ValidarCPF(Numero).isEmpty())
        CNPJ = Numero;
}

// --- TListaCertificados -----------------------------------------------------------------

TDadosCertificado* TListaCertificados::New()
{
    // The list owns the item. Items are held by pointer, so the address returned stays good when
    // the list grows.
    FItens.push_back(std::make_unique<TDadosCertificado>());
    return FItens.back().get();
}

int TListaCertificados::Add(std::unique_ptr<TDadosCertificado> Item)
{
    FItens.push_back(std::move(Item));
    return int(FItens.size()) - 1;
}

// --- TDFeSSLCryptClass --------------------------------------------------------------------

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL* ADFeSSL) : FDFeSSL(ADFeSSL) {}

// Does not return, which is why the methods below that call it end without a return statement.
void TDFeSSLCryptClass::NaoSuportado(const QString& Metodo) const
{
    throw EZIVoDFeException(QStringLiteral("\"%1\" não suportado em: %2").arg(Metodo, NomeClasse()));
}

QByteArray TDFeSSLCryptClass::GetCertPFXData()
{
    return FDFeSSL->DadosPFX();
}

void TDFeSSLCryptClass::Clear()
{
    FDadosCertificado.Clear();
    FListaCertificados.Clear();
}

QByteArray TDFeSSLCryptClass::CalcHash(QIODevice*, TSSLDgst, bool)
{
    NaoSuportado(QStringLiteral("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice*, TSSLDgst, const QByteArray&, bool)
{
    NaoSuportado(QStringLiteral("ValidarHash"));
}

// With no certificate source behind it, this base version just marks the load as done, so the
// Cert... getters return empty values instead of trying again at each call.
void TDFeSSLCryptClass::CarregarCertificado()
{
    FCertificadoLido = true;
}

void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    FCertificadoLido = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    NaoSuportado(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    NaoSuportado(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString&)
{
    NaoSuportado(QStringLiteral("CarregarCertificadoPublico"));
}

void TDFeSSLCryptClass::CarregaSeNecessario()
{
    // Both conditions count. A public certificate fills the serial number without setting
    // FCertificadoLido, and loading here would replace it with the shop's own; the flag prevents
    // repeated loads when the serial number is empty.
    if (FDadosCertificado.NumeroSerie.isEmpty() && !FCertificadoLido)
        CarregarCertificado();
}

QString TDFeSSLCryptClass::CertNumeroSerie()
{
    CarregaSeNecessario();
    return FDadosCertificado.NumeroSerie;
}

QString TDFeSSLCryptClass::CertIssuerName()
{
    CarregaSeNecessario();
    return FDadosCertificado.IssuerName();
}

QString TDFeSSLCryptClass::CertCertificadora()
{
    CarregaSeNecessario();
    return FDadosCertificado.Certificadora;
}

QDateTime TDFeSSLCryptClass::CertDataVenc()
{
    CarregaSeNecessario();
    return FDadosCertificado.DataVenc;
}

QString TDFeSSLCryptClass::CertSubjectName()
{
    CarregaSeNecessario();
    return FDadosCertificado.SubjectName();
}

QString TDFeSSLCryptClass::CertRazaoSocial()
{
    CarregaSeNecessario();
    return FDadosCertificado.RazaoSocial;
}

QString TDFeSSLCryptClass::CertCNPJ()
{
    CarregaSeNecessario();
    return FDadosCertificado.CNPJ;
}

TSSLTipoCertificado TDFeSSLCryptClass::CertTipo()
{
    CarregaSeNecessario();
    return FDadosCertificado.Tipo;
}

// --- TDFeSSLHttpClass -------------------------------------------------------------------------

void TDFeSSLHttpClass::ConfigurarHTTP(const QString&, const QString&, const QString&)
{
    throw EZIVoDFeException(QStringLiteral("Método \"ConfigurarHTTP\" não implementado em: ") + NomeClasse());
}

// A facade still on httpNone ends here on sending; inside a send thread the message returns with
// that thread's prefix.
QByteArray TDFeSSLHttpClass::Enviar(const QByteArray&, const QString&, const QString&, const QString&)
{
    throw EZIVoDFeException(QStringLiteral("Método \"Enviar\" não implementado em: ") + NomeClasse());
}

// --- TDFeSSLXmlSignClass ----------------------------------------------------------------------

QByteArray TDFeSSLXmlSignClass::Assinar(const QByteArray&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&, const QString&)
{
    throw EZIVoDFeException(NomeClasse() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QByteArray&, const QString&, QString& MsgErro)
{
    MsgErro.clear();
    throw EZIVoDFeException(QStringLiteral("\"Validar\" não suportado em: ") + NomeClasse());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QByteArray&, QString& MsgErro, const QString&, const QString&,
                                              const QString&, const QString&, const QString&)
{
    MsgErro.clear();
    throw EZIVoDFeException(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + NomeClasse());
}

QString TDFeSSLXmlSignClass::IncluirElementoAssinatura(const QString& ConteudoXML, bool ComX509,
                                                       const QString& docElement, const QString& IdSignature,
                                                       const QString& IdAttr) const
{
    const QString URI = ExtraiURI(ConteudoXML, IdAttr);
    const QString Fechamento = QStringLiteral("</") + docElement + u'>';
    // The last closing tag is used, so an inner element of the same name does not attract the
    // signature. The result ends with that tag: text after it is dropped.
    const qsizetype Posicao = ConteudoXML.lastIndexOf(Fechamento);
    if (Posicao < 0)
        throw EZIVoDFeException(QStringLiteral("Não encontrei final do elemento: ") + Fechamento);
    return ConteudoXML.left(Posicao) + SignatureElement(URI, ComX509, IdSignature, FDFeSSL->SSLDgst) + Fechamento;
}

QString TDFeSSLXmlSignClass::NormalizarXmlAssinado(const QString& XmlAssinado, const QString& CertificadoBase64)
{
    QString Xml = XmlAssinado;
    // A declaration of another encoding goes: the text is UTF-8 now.
    if (Xml.startsWith(QStringLiteral("<?xml"))) {
        const qsizetype Fim = Xml.indexOf(QStringLiteral("?>"));
        if (Fim >= 0 && !Xml.left(Fim).contains(QStringLiteral("utf-8"), Qt::CaseInsensitive))
            Xml.remove(0, Fim + 2);
    }
    Xml.remove(u'\n');
    Xml.remove(u'\r');

    // The last signature value is the anchor, and the replacements below start their search from
    // it, so an earlier signature in the document keeps its contents. Text without a signature
    // returns with just its declaration and line breaks treated.
    const qsizetype Valor = Xml.lastIndexOf(QStringLiteral("<SignatureValue>"));
    if (Valor < 0)
        return Xml;
    // Replaces what lies between the two tags and returns false when they are missing or out of
    // order, which lets the caller below fall back from X509Data to the whole content of KeyInfo.
    auto TrocaConteudo = [&Xml, Valor](const QString& Abre, const QString& Fecha, const QString& Novo) {
        const qsizetype Inicio = Xml.indexOf(Abre, Valor);
        const qsizetype Fim = Xml.lastIndexOf(Fecha);
        if (Inicio < 0 || Fim < Inicio)
            return false;
        Xml.replace(Inicio + Abre.size(), Fim - Inicio - Abre.size(), Novo);
        return true;
    };
    if (!CertificadoBase64.isEmpty()) {
        const QString Certificado =
            QStringLiteral("<X509Certificate>") + CertificadoBase64 + QStringLiteral("</X509Certificate>");
        if (!TrocaConteudo(QStringLiteral("<X509Data>"), QStringLiteral("</X509Data>"), Certificado))
            TrocaConteudo(QStringLiteral("<KeyInfo>"), QStringLiteral("</KeyInfo>"),
                          QStringLiteral("<X509Data>") + Certificado + QStringLiteral("</X509Data>"));
    } else {
        // Only the last certificate element stays.
        const QString Tag = QStringLiteral("<X509Certificate>");
        // Cuts from the first opening tag up to the last one: with tags at 100, 900 and 1700,
        // positions 100 to 1699 go and the third certificate remains.
        const qsizetype Primeiro = Xml.indexOf(Tag, Valor);
        const qsizetype Ultimo = Xml.lastIndexOf(Tag);
        if (Primeiro >= 0 && Ultimo > Primeiro)
            Xml.remove(Primeiro, Ultimo - Primeiro);
    }
    // No blanks in the signature value and the key.
    const qsizetype Inicio = Xml.lastIndexOf(QStringLiteral("<SignatureValue>"));
    // Without a closing KeyInfo the cleaning runs to the end of the text.
    qsizetype Fim = Xml.indexOf(QStringLiteral("</KeyInfo>"), Inicio);
    if (Fim < 0)
        Fim = Xml.size();
    QString Trecho = Xml.mid(Inicio, Fim - Inicio);
    Trecho.remove(u' ');
    Trecho.remove(u'\t');
    Xml.replace(Inicio, Fim - Inicio, Trecho);
    return Xml;
}

TSSLDgst TDFeSSLXmlSignClass::LerAlgoritmoAssinatura(const QString& XmlAssinado)
{
    QString Nome;
    // Takes the Algorithm attribute that follows the first SignatureMethod and keeps what comes
    // after a known namespace, so a value ending in "#rsa-sha1" gives dgstSHA1. A missing
    // attribute or another namespace leaves Nome empty and raises the first error; a known
    // namespace with another algorithm raises the second.
    const qsizetype Metodo = XmlAssinado.indexOf(QStringLiteral("SignatureMethod"));
    if (Metodo >= 0) {
        const QString Atributo = QStringLiteral("Algorithm=\"");
        const qsizetype Inicio = XmlAssinado.indexOf(Atributo, Metodo);
        const qsizetype Fim = Inicio < 0 ? -1 : XmlAssinado.indexOf(u'"', Inicio + Atributo.size());
        if (Fim >= 0) {
            const QString Algoritmo = XmlAssinado.mid(Inicio + Atributo.size(), Fim - Inicio - Atributo.size());
            for (const QString& Espaco : {QStringLiteral("http://www.w3.org/2000/09/xmldsig#"),
                                         QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#")}) {
                if (Algoritmo.startsWith(Espaco)) {
                    Nome = Algoritmo.mid(Espaco.size()).toLower();
                    break;
                }
            }
        }
    }
    if (Nome.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Não foi possivel recuperar o \"Digest Algorithm\" do XML"));
    if (Nome == QStringLiteral("rsa-sha1"))
        return dgstSHA1;
    if (Nome == QStringLiteral("rsa-sha256"))
        return dgstSHA256;
    if (Nome == QStringLiteral("rsa-sha512"))
        return dgstSHA512;
    throw EZIVoDFeException(QStringLiteral("Digest Algorithm, \"%1\" não suportado").arg(Nome));
}

// --- TDFeSSL ---------------------------------------------------------------------------------

TDFeSSL::TDFeSSL()
    : FSSLCryptClass(std::make_unique<TDFeSSLCryptClass>(this)),
      FSSLHttpClass(std::make_unique<TDFeSSLHttpClass>(this)),
      FSSLXmlSignClass(std::make_unique<TDFeSSLXmlSignClass>(this)),
      FSSLHttpClassOf(CriaBase<TDFeSSLHttpClass>),
      FSecaoCritica(std::make_shared<std::mutex>())
{
    // A starting value which the caller may change; the HTTP back-ends read the facade's field at
    // each post. The base back-ends created above mean the three pointers are set before a library
    // is chosen.
    ArquivoCA = ParametrosDFe::Atuais().ArquivoCA;
}

TDFeSSL::~TDFeSSL()
{
    // Workers still posting are cut short and awaited: their back-ends read this facade.
    LiberaAbandonados(true);
    FSSLCryptClass->DescarregarCertificado();
}

// Erasing an entry joins its thread. With Esperar false just the finished ones are erased, so the
// call does not block; with true it waits until the remaining posts return.
void TDFeSSL::LiberaAbandonados(bool Esperar)
{
    for (auto It = FAbandonados.begin(); It != FAbandonados.end();) {
        if (Esperar || (*It)->Terminado())
            It = FAbandonados.erase(It);
        else
            ++It;
    }
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib Valor)
{
    if (Valor == FSSLCryptLib)
        return;
    // The new back-end is created before the old one is dropped, so an unsupported choice raises
    // and leaves the facade as it was. The new one starts without a loaded certificate and reads
    // it on demand.
    auto Novo = Fabrica(FabricasCrypt(), Valor, SSLCryptLibNome(Valor))(this);
    FSSLCryptClass = std::move(Novo);
    FSSLCryptLib = Valor;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib Valor)
{
    if (Valor == FSSLHttpLib)
        return;
    const TSSLHttpLib Anterior = FSSLHttpLib;
    // Stored first: a back-end may read the choice while it is created.
    FSSLHttpLib = Valor;
    try {
        TDFeSSLHttpClassOf Classe = Fabrica(FabricasHttp(), Valor, SSLHttpLibNome(Valor));
        FSSLHttpClass = Classe(this);
        // Kept for TDFeSendThread, which creates a separate back-end for each post. It is assigned
        // after the creation succeeded, so a failing factory does not replace the working one.
        FSSLHttpClassOf = std::move(Classe);
    } catch (...) {
        FSSLHttpLib = Anterior;
        throw;
    }
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib Valor)
{
    if (Valor == FSSLXmlSignLib)
        return;
    if (Valor == xsXmlSec)
        throw EZIVoDFeException(QStringLiteral("Suporte a xsXmlSec desativado nesta compilação"));
    auto Novo = Fabrica(FabricasXmlSign(), Valor, SSLXmlSignLibNome(Valor))(this);
    FSSLXmlSignClass = std::move(Novo);
    FSSLXmlSignLib = Valor;
}

void TDFeSSL::SetArquivoPFX(const QString& Valor)
{
    if (Valor == FArquivoPFX)
        return;
    // The data may have come from the previous file, so they are dropped together with the
    // certificate; the next load reads the new path.
    FArquivoPFX = Valor;
    FDadosPFX.clear();
    DescarregarCertificado();
}

void TDFeSSL::SetDadosPFX(const QByteArray& Valor)
{
    // A reload stores the file's bytes here again. Equal bytes return at once, which spares an
    // unload in the middle of that load.
    if (Valor == FDadosPFX)
        return;
    FDadosPFX = Valor;
    DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const QString& Valor)
{
    // Blanks and letter case do not matter: "0a 1b" becomes "0A1B", the form
    // LerDadosCertificadoX509 produces. A new serial number also discards the PKCS#12 data, since
    // it points to another certificate.
    QString Serie = Valor;
    Serie.remove(u' ');
    Serie = Serie.toUpper().trimmed();
    if (Serie == FNumeroSerie)
        return;
    FNumeroSerie = Serie;
    FDadosPFX.clear();
    DescarregarCertificado();
}

// XOR with the key repeated along the text, so the same call converts both ways: 65 with key byte
// 49 gives 112, and 112 with 49 gives 65 again. An empty key leaves the text as it is.
QByteArray TDFeSSL::Embaralha(const QByteArray& Texto) const
{
    if (FChave.isEmpty())
        return Texto;
    QByteArray Resultado = Texto;
    for (qsizetype I = 0; I < Resultado.size(); ++I)
        Resultado[I] = char(Resultado[I] ^ FChave[I % FChave.size()]);
    return Resultado;
}

QString TDFeSSL::Senha() const
{
    return QString::fromUtf8(Embaralha(FSenha));
}

void TDFeSSL::SetSenha(const QString& Valor)
{
    const QByteArray Bytes = Valor.toUtf8();
    // Compared under the key in use, so setting the same password again keeps the certificate
    // loaded.
    if (!FChave.isEmpty() && Embaralha(Bytes) == FSenha)
        return;
    // The key changes before the password is converted, because Senha() reverses it with whatever
    // FChave holds; the other order would make it unreadable.
    FChave = Agora().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    FSenha = Embaralha(Bytes);
    DescarregarCertificado();
}

void* TDFeSSL::CertContextWinApi()
{
    CarregarCertificadoSeNecessario();
    return FSSLCryptClass->GetCertContextWinApi();
}

QByteArray TDFeSSL::Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                            const QString& SignatureNode, const QString& SelectionNamespaces,
                            const QString& IdSignature, const QString& IdAttr)
{
    QByteArray DeclaracaoUTF8;
    // The declaration is looked for in the first 50 bytes, in lower case, and kept exactly as
    // written, since the signing back-end may return the document with another one or with none.
    const QByteArray Inicio = ConteudoXML.left(50).toLower();
    const qsizetype Encoding = Inicio.indexOf("encoding");
    if (Encoding >= 0 && Inicio.indexOf("utf-8", Encoding) >= 0) {
        const qsizetype Abre = ConteudoXML.indexOf("<?");
        const qsizetype Fecha = Abre < 0 ? -1 : ConteudoXML.indexOf("?>", Abre);
        if (Fecha >= 0)
            DeclaracaoUTF8 = ConteudoXML.mid(Abre, Fecha + 2 - Abre);
    }

    // The hook may do the signing itself: if it changed the copy, that copy is the result and the
    // back-end is not called. An unchanged copy means normal signing.
    if (AntesDeAssinar) {
        QByteArray Copia = ConteudoXML;
        AntesDeAssinar(Copia, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
        if (Copia != ConteudoXML)
            return Copia;
    }

    QByteArray Assinado = FSSLXmlSignClass->Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                                    SelectionNamespaces, IdSignature, IdAttr);
    // Puts the caller's own declaration back, in front when the signed text has none and in place
    // of a different one.
    if (!DeclaracaoUTF8.isEmpty()) {
        const QByteArray Atual = Declaracao(Assinado);
        if (Atual.isEmpty())
            Assinado.prepend(DeclaracaoUTF8);
        else if (Atual != DeclaracaoUTF8)
            Assinado.replace(0, Atual.size(), DeclaracaoUTF8);
    }
    return Assinado;
}

QByteArray TDFeSSL::Enviar(QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                           const QString& AMimeType)
{
    // Documents and their answers travel only over TLS with a verified server.
    if (!AURL.trimmed().startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        throw EZIVoDFeException(QStringLiteral("Endereço do serviço recusado: somente https é aceito (%1)").arg(AURL));
    // Loaded in the calling thread, before the time limit starts, so a certificate error is raised
    // directly instead of as an error of the send thread.
    if (UseCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString MimeType = AMimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : AMimeType;
    // Clears away workers from earlier timeouts that have ended since, without waiting for those
    // still running.
    LiberaAbandonados(false);

    if (!TimeOutPorThread) {
        // Without a worker there is one shared HTTP back-end, and the lock keeps two threads from
        // configuring and using it at once.
        std::lock_guard Secao(*FSecaoCritica);
        return FSSLHttpClass->Enviar(ConteudoXML, AURL, ASoapAction, MimeType);
    }

    // The limit includes the wait for the facade's mutex. If an abandoned post still holds it,
    // this worker has to wait its turn and may time out too.
    const QDateTime Prazo = Agora().addMSecs(TimeOut);
    auto Envio = std::make_unique<TDFeSendThread>(this, FSSLHttpClassOf, ConteudoXML, AURL, ASoapAction, MimeType);
    while (!Envio->Done()) {
        if (Agora() > Prazo)
            break;
        Dorme(50);
    }
    // Read before the answer and the error: once Done() is true through the worker's end, both are
    // complete. A worker that ends just after this line is still treated as unfinished.
    const bool Feito = Envio->Done();
    const QByteArray Resposta = Envio->Response();
    const QString Erro = Envio->ExceptMessage();
    if (Feito) {
        Envio.reset();
    } else {
        // Destroying the object now would wait for its thread and defeat the time limit, so the
        // worker is told to stop and is parked for LiberaAbandonados.
        Envio->Abort();
        FAbandonados.push_back(std::move(Envio));
    }
    // Tested before the timeout, so the worker's own message wins when there is one.
    if (!Erro.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Erro na thread de envio: ") + Erro);
    if (!Feito)
        throw EZIVoDFeException(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return Resposta;
}

bool TDFeSSL::Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro)
{
    MsgErro.clear();
    if (ArqSchema.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Arquivo de Schema não especificado"));
    if (!QFileInfo::exists(ArqSchema))
        throw EZIVoDFeException(QStringLiteral("Arquivo \r\n") + ArqSchema + QStringLiteral("\r\nNão encontrado"));
    return FSSLXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString& infElement,
                                  const QString& SignatureNode, const QString& SelectionNamespaces,
                                  const QString& IdSignature, const QString& IdAttr)
{
    MsgErro.clear();
    return FSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode,
                                                 SelectionNamespaces, IdSignature, IdAttr);
}

QByteArray TDFeSSL::CalcHash(QIODevice* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    if (!AStream)
        throw EZIVoDFeException(QStringLiteral("Stream inválido"));
    // Nothing to hash is an error for the string, list and file versions as well, because they all
    // end up in this one.
    if (AStream->size() == 0)
        throw EZIVoDFeException(QStringLiteral("Stream vazio"));
    return Saida(FSSLCryptClass->CalcHash(AStream, Digest, Assina), ModoSaida);
}

QByteArray TDFeSSL::CalcHash(const QByteArray& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    // QBuffer needs a pointer to a modifiable array, hence the local copy, which must outlive the
    // stream.
    QByteArray Dados = BinaryString;
    QBuffer Stream(&Dados);
    Stream.open(QIODevice::ReadOnly);
    return CalcHash(&Stream, Digest, ModoSaida, Assina);
}

QByteArray TDFeSSL::CalcHash(const QStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina)
{
    return CalcHash(TextoDaLista(AStringList), Digest, ModoSaida, Assina);
}

QByteArray TDFeSSL::CalcHashArquivo(const QString& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                                    bool Assina)
{
    QFile Arquivo(NomeArquivo);
    // A file that cannot be opened raises EFOpenError, unlike the EZIVoDFeException of the stream
    // checks; callers catching just one type should know this.
    if (!Arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(NomeArquivo));
    return CalcHash(&Arquivo, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    if (!AStream)
        throw EZIVoDFeException(QStringLiteral("Stream inválido"));
    if (AStream->size() == 0)
        throw EZIVoDFeException(QStringLiteral("Stream vazio"));
    // TDFeOpenSSL compares raw bytes, so a hash kept as hexadecimal or Base64 must be decoded by
    // the caller before it comes here.
    if (Hash.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Hash vazio"));
    return FSSLCryptClass->ValidarHash(AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QByteArray& SourceString, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    QByteArray Dados = SourceString;
    QBuffer Stream(&Dados);
    Stream.open(QIODevice::ReadOnly);
    return ValidarHash(&Stream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QStringList& AStringList, TSSLDgst Digest, const QByteArray& Hash, bool Assinado)
{
    return ValidarHash(TextoDaLista(AStringList), Digest, Hash, Assinado);
}

QByteArray TDFeSSL::CalcHMAC(const QByteArray& BinaryString, const QByteArray& AKey, TSSLDgst Digest)
{
    // HMAC: a key longer than the block is hashed first, then zeros fill it up to the block. With
    // SHA-256 a 100-byte key becomes 32 bytes plus 32 zeros, and a 20-byte key gets 44 zeros.
    const int Bloco = TamanhoBloco(Digest);
    QByteArray Chave = AKey.size() > Bloco ? CalcHash(AKey, Digest, outBinary) : AKey;
    Chave.append(QByteArray(Bloco - Chave.size(), '\0'));
    QByteArray Interna(Bloco, '\0');
    QByteArray Externa(Bloco, '\0');
    for (int I = 0; I < Bloco; ++I) {
        Interna[I] = char(Chave[I] ^ 0x36);
        Externa[I] = char(Chave[I] ^ 0x5C);
    }
    // The inner pad comes before the message, so even an empty message passes CalcHash's check for
    // empty input. The raw inner digest, not its hexadecimal text, goes into the outer one.
    const QByteArray Parcial = CalcHash(Interna + BinaryString, Digest, outBinary);
    return CalcHash(Externa + Parcial, Digest, outBinary);
}

void TDFeSSL::CarregarCertificado()
{
    FSSLCryptClass->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    if (!CertificadoLido())
        CarregarCertificado();
}

void TDFeSSL::DescarregarCertificado()
{
    FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore()
{
    FSSLCryptClass->LerCertificadosStore();
}

QString TDFeSSL::SelecionarCertificado()
{
    const QString Serie = FSSLCryptClass->SelecionarCertificado();
    // An empty serial number means no selection was made, so nothing is loaded.
    if (!Serie.isEmpty())
        CarregarCertificado();
    return Serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const QString& DadosX509Base64)
{
    // Unloading precedes the empty test: after an empty argument returns false, no earlier
    // certificate remains for signature checks.
    DescarregarCertificado();
    if (DadosX509Base64.isEmpty())
        return false;
    return FSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

// Compares when both numbers have 14 digits; a CPF on either side ends the check without an error.
void TDFeSSL::ValidarCNPJCertificado(const QString& CNPJDocumento)
{
    const QString Documento = SoNumeros(CNPJDocumento);
    if (Documento.size() != 14)
        return;
    const QString Certificado = SoNumeros(CertCNPJ());
    if (Certificado.size() != 14)
        return;
    const QString Erro = ValidarCNPJ(Documento);
    if (!Erro.isEmpty())
        throw EZIVoDFeException(QStringLiteral("Erro CNPJ Documento: ") + Erro);
    // The first 8 digits identify the company and the next 4 the branch, so a certificate of
    // 11222333/0001 serves documents of 11222333/0002.
    if (Documento.left(8) != Certificado.left(8))
        throw EZIVoDFeException(QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

// --- TDFeSendThread ------------------------------------------------------------------------------

struct TDFeSendThread::TEstado {
    // Trava guards the two flags, the answer and the error text. The remaining fields are filled
    // before the thread starts and are then read without it.
    mutable std::mutex Trava;
    bool Finalizado = false;  // the post returned (or was given up)
    bool Terminado = false;   // the thread body returned
    QByteArray Response;
    QString ExceptMessage;
    // A back-end for this post alone, so aborting it leaves the facade's own back-end untouched.
    std::unique_ptr<TDFeSSLHttpClass> Http;
    std::shared_ptr<std::mutex> Secao;
    QByteArray ConteudoXML;
    QString URL, SoapAction, MimeType;
    std::thread Thread;

    void Executa()
    {
        QByteArray Resposta;
        QString Erro;
        try {
            // Waits here while another post of the same facade runs. The section is released
            // before Trava is taken below, so this thread does not hold both at once.
            std::lock_guard SecaoCritica(*Secao);
            Resposta = Http->Enviar(ConteudoXML, URL, SoapAction, MimeType);
        } catch (const Exception& E) {
            Erro = E.Message();
        } catch (const std::exception& E) {
            Erro = QString::fromUtf8(E.what());
        }
        // Answer, error and flags are published under one lock, so a thread that polls sees them
        // together. Errors travel as text because an exception that leaves a thread function
        // terminates the process.
        std::lock_guard Guarda(Trava);
        Response = Resposta;
        ExceptMessage = Erro;
        Finalizado = true;
        Terminado = true;
    }
};

TDFeSendThread::TDFeSendThread(TDFeSSL* ADFeSSL, const TDFeSSLHttpClassOf& AHttpClass, const QByteArray& ConteudoXML,
                               const QString& AURL, const QString& ASoapAction, const QString& AMimeType)
{
    if (!ADFeSSL || !AHttpClass || ConteudoXML.isEmpty() || AURL.isEmpty())
        throw EZIVoDFeException(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    FEstado = std::make_shared<TEstado>();
    FEstado->Http = AHttpClass(ADFeSSL);
    FEstado->Secao = ADFeSSL->FSecaoCritica;
    FEstado->ConteudoXML = ConteudoXML;
    FEstado->URL = AURL;
    FEstado->SoapAction = ASoapAction;
    FEstado->MimeType = AMimeType;
    // Started last, because Executa reads the fields set above. The lambda holds its own reference
    // to the state, keeping it alive for as long as the thread runs.
    FEstado->Thread = std::thread([Estado = FEstado] { Estado->Executa(); });
}

TDFeSendThread::~TDFeSendThread()
{
    // A std::thread destroyed while joinable terminates the process. The join makes this
    // destructor wait for the post to return, even after Abort.
    if (FEstado->Thread.joinable())
        FEstado->Thread.join();
}

bool TDFeSendThread::Done() const
{
    std::lock_guard Guarda(FEstado->Trava);
    // Also true after Abort, when the thread may still be running; LiberaAbandonados therefore
    // asks Terminado instead.
    return FEstado->Terminado || FEstado->Finalizado || !FEstado->Response.isEmpty() ||
           !FEstado->ExceptMessage.isEmpty();
}

bool TDFeSendThread::Terminado() const
{
    std::lock_guard Guarda(FEstado->Trava);
    // Set by the thread as its last step, so a join after this has next to nothing to wait for.
    return FEstado->Terminado;
}

QByteArray TDFeSendThread::Response() const
{
    std::lock_guard Guarda(FEstado->Trava);
    return FEstado->Response;
}

QString TDFeSendThread::ExceptMessage() const
{
    std::lock_guard Guarda(FEstado->Trava);
    return FEstado->ExceptMessage;
}

void TDFeSendThread::Abort()
{
    {
        std::lock_guard Guarda(FEstado->Trava);
        // A post that already finished is left alone, and a second Abort does nothing.
        if (FEstado->Finalizado)
            return;
        FEstado->Finalizado = true;
    }
    // Called outside the lock, so the worker can publish its result meanwhile. Terminado becomes
    // true later, when the back-end has given up and Executa ends.
    FEstado->Http->Abortar();
}
