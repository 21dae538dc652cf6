#pragma once

#include "UtilDFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;
class TDFeSSL;

// The certificate, HTTPS and XML-signature layer of the electronic-document
// components: the facade TDFeSSL, its three exchangeable back-ends and the
// worker thread of a post with a time-out.

// Library sets of the general settings, each standing for three single choices.
enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };
enum TSSLHashOutput { outHexa, outBase64, outBinary };
enum TSSLStoreLocation { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
// TLS version of the socket layer.
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_SSHv2 };

// The names of the values, as written in the code ("cryOpenSSL", "LT_SSLv3").
QString SSLCryptLibNome(TSSLCryptLib Valor);
QString SSLHttpLibNome(TSSLHttpLib Valor);
QString SSLXmlSignLibNome(TSSLXmlSignLib Valor);
QString SSLTypeNome(TSSLType Valor);

// The three single choices of a library set; false for libCustom, which leaves them as they are.
bool SSLLibEscolhas(TSSLLib Lib, TSSLCryptLib& Crypt, TSSLHttpLib& Http, TSSLXmlSignLib& XmlSign);

// The data of one certificate. Setting a different SubjectName also sets
// RazaoSocial and CNPJ from it; a different IssuerName sets Certificadora.
class TDadosCertificado {
public:
    TDadosCertificado() { Clear(); }
    void Clear();

    QString NumeroSerie;
    QString Certificadora;
    // End of validity, carrying its time zone (UTC from the OpenSSL back-end).
    QDateTime DataVenc;
    QString RazaoSocial;
    // Digits of the holder's CNPJ (or CPF).
    QString CNPJ;
    TSSLTipoCertificado Tipo = tpcDesconhecido;
    QString DERBase64;
    QString ThumbPrint;

    const QString& IssuerName() const { return FIssuerName; }
    void SetIssuerName(const QString& Valor);
    const QString& SubjectName() const { return FSubjectName; }
    void SetSubjectName(const QString& Valor);

private:
    QString FIssuerName;
    QString FSubjectName;
};

// Owning list of certificate data.
class TListaCertificados {
public:
    int Count() const { return int(FItens.size()); }
    void Clear() { FItens.clear(); }
    // A new empty item, appended.
    TDadosCertificado* New();
    // Appends Item (taken over); its index.
    int Add(std::unique_ptr<TDadosCertificado> Item);
    TDadosCertificado* GetObject(int Indice) const { return FItens.at(size_t(Indice)).get(); }
    void SetObject(int Indice, std::unique_ptr<TDadosCertificado> Item) { FItens.at(size_t(Indice)) = std::move(Item); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> FItens;
};

// --- Back-end bases --------------------------------------------------------------

// Certificate and hash back-end. The base only reads the facade's PFX data and
// fails with "not supported" for what a concrete back-end provides.
class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL* ADFeSSL);
    virtual ~TDFeSSLCryptClass() = default;
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    // The platform's certificate context of the loaded certificate (none in the base).
    virtual void* GetCertContextWinApi() { return nullptr; }
    // The loaded certificate as PFX bytes (the facade's DadosPFX in the base).
    virtual QByteArray GetCertPFXData();
    virtual void Clear();
    // Raw digest of the whole stream; with Assina the digest signed with the private key.
    virtual QByteArray CalcHash(QIODevice* AStream, TSSLDgst Digest, bool Assina);
    // True when Hash is the stream's digest or, with Assinado, a valid signature of it.
    virtual bool ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado);
    virtual void CarregarCertificado();
    virtual void DescarregarCertificado();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString& DadosX509Base64);
    // Name of the class, for messages.
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLCryptClass"); }

    TDadosCertificado& DadosCertificado() { return FDadosCertificado; }
    TListaCertificados& ListaCertificados() { return FListaCertificados; }
    bool CertificadoLido() const { return FCertificadoLido; }
    TDFeSSL* DFeSSL() const { return FDFeSSL; }

    // The certificate's data, loading it first when nothing is loaded and no serial number is known.
    QString CertNumeroSerie();
    QString CertIssuerName();
    QString CertCertificadora();
    QDateTime CertDataVenc();
    QString CertSubjectName();
    QString CertRazaoSocial();
    QString CertCNPJ();
    TSSLTipoCertificado CertTipo();

protected:
    [[noreturn]] void NaoSuportado(const QString& Metodo) const;
    void CarregaSeNecessario();

    TDFeSSL* FDFeSSL;
    TDadosCertificado FDadosCertificado;
    TListaCertificados FListaCertificados;
    bool FCertificadoLido = false;
};

// HTTPS back-end.
class TDFeSSLHttpClass {
public:
    explicit TDFeSSLHttpClass(TDFeSSL* ADFeSSL) : FDFeSSL(ADFeSSL) {}
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
    TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

    // HTTP status and transport error code of the last post.
    virtual int GetHTTPResultCode() { return 0; }
    virtual int GetInternalErrorCode() { return 0; }
    // Whether the last post's request went out whole: a failure after it (no answer in
    // time) may leave the request taken by the service.
    virtual bool PedidoEnviado() { return false; }
    // Prepares the client for one post from the facade's settings.
    virtual void ConfigurarHTTP(const QString& AURL, const QString& ASoapAction, const QString& AMimeType);
    // Posts and answers the body; raises on a transport failure.
    virtual QByteArray Enviar(const QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                              const QString& AMimeType);
    // Stops a post running on another thread.
    virtual void Abortar() {}
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLHttpClass"); }

    TDFeSSL* DFeSSL() const { return FDFeSSL; }

protected:
    TDFeSSL* FDFeSSL;
};

// Creates an HTTPS back-end for a facade: the class reference of the family.
using TDFeSSLHttpClassOf = std::function<std::unique_ptr<TDFeSSLHttpClass>(TDFeSSL*)>;

// XML-signature and schema back-end.
class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL* ADFeSSL) : FDFeSSL(ADFeSSL) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual QByteArray Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                               const QString& SignatureNode, const QString& SelectionNamespaces,
                               const QString& IdSignature, const QString& IdAttr);
    virtual bool Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    virtual bool VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString& infElement,
                                     const QString& SignatureNode, const QString& SelectionNamespaces,
                                     const QString& IdSignature, const QString& IdAttr);
    virtual QString NomeClasse() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    TDFeSSL* DFeSSL() const { return FDFeSSL; }

    // The text up to the last closing tag of docElement, the signature template
    // (for the Id of IdAttr, the facade's digest) and that closing tag.
    QString IncluirElementoAssinatura(const QString& ConteudoXML, bool ComX509, const QString& docElement,
                                      const QString& IdSignature, const QString& IdAttr) const;
    // The signed text without a non-UTF-8 declaration, line breaks or blanks in the
    // signature value and key, with the certificate element put right.
    static QString NormalizarXmlAssinado(const QString& XmlAssinado, const QString& CertificadoBase64 = QString());
    // The digest of the SignatureMethod of a signed text.
    static TSSLDgst LerAlgoritmoAssinatura(const QString& XmlAssinado);

protected:
    TDFeSSL* FDFeSSL;
};

// --- Back-end choices ------------------------------------------------------------

using TFabricaSSLCrypt = std::function<std::unique_ptr<TDFeSSLCryptClass>(TDFeSSL*)>;
using TFabricaSSLXmlSign = std::function<std::unique_ptr<TDFeSSLXmlSignClass>(TDFeSSL*)>;
// Put Fabrica in place of what a choice creates (an empty one: the choice is
// refused); answers the one it replaces. Tests add scripted back-ends so.
TFabricaSSLCrypt DefineFabricaSSLCrypt(TSSLCryptLib Escolha, TFabricaSSLCrypt Fabrica);
TDFeSSLHttpClassOf DefineFabricaSSLHttp(TSSLHttpLib Escolha, TDFeSSLHttpClassOf Fabrica);
TFabricaSSLXmlSign DefineFabricaSSLXmlSign(TSSLXmlSignLib Escolha, TFabricaSSLXmlSign Fabrica);

// --- The worker of a post with a time-out ------------------------------------------

// One post on a thread of its own with its own HTTPS back-end, holding the facade's
// critical section for the whole post. Its state is shared with the thread, so a
// worker left running never reaches a freed object.
class TDFeSendThread {
public:
    TDFeSendThread(TDFeSSL* ADFeSSL, const TDFeSSLHttpClassOf& AHttpClass, const QByteArray& ConteudoXML,
                   const QString& AURL, const QString& ASoapAction, const QString& AMimeType);
    // Waits for a running post (call Abort first to cut it short).
    ~TDFeSendThread();
    TDFeSendThread(const TDFeSendThread&) = delete;
    TDFeSendThread& operator=(const TDFeSendThread&) = delete;

    bool Done() const;
    QByteArray Response() const;
    QString ExceptMessage() const;
    // Stops waiting for the post: marks it finished and aborts the back-end's transfer.
    void Abort();
    // True once the thread body has returned.
    bool Terminado() const;

    struct TEstado;

private:
    std::shared_ptr<TEstado> FEstado;
};

// --- The facade -----------------------------------------------------------------------

// Called before signing with a copy of the text; a handler that changes it has signed it.
using TDFeSSLAntesDeAssinar =
    std::function<void(QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode, const QString& SelectionNamespaces, const QString& IdSignature)>;

class TDFeSSL {
public:
    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // --- Settings
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib Valor);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib Valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib Valor);

    TSSLType SSLType = LT_all;
    TSSLDgst SSLDgst = dgstSHA1;
    TSSLStoreLocation StoreLocation = slCurrentUser;
    QString StoreName = QStringLiteral("My");

    const QString& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& Valor);
    const QByteArray& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& Valor);
    const QString& NumeroSerie() const { return FNumeroSerie; }
    void SetNumeroSerie(const QString& Valor);
    // The password, unscrambled on reading.
    QString Senha() const;
    void SetSenha(const QString& Valor);

    QString ProxyHost;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;
    // PEM file (bundle) of roots trusted for the servers' certificates besides the system's
    // (the ICP-Brasil chain of a state's host); empty: the system's alone. Starts as the
    // shop's setting (ParametrosDFe).
    QString ArquivoCA;
    // Milliseconds.
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    QString NameSpaceURI;
    bool UseCertificateHTTP = true;
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    // --- From the back-ends
    bool CertificadoLido() const { return FSSLCryptClass->CertificadoLido(); }
    void* CertContextWinApi();
    QString CertNumeroSerie() { return FSSLCryptClass->CertNumeroSerie(); }
    QDateTime CertDataVenc() { return FSSLCryptClass->CertDataVenc(); }
    QString CertCertificadora() { return FSSLCryptClass->CertCertificadora(); }
    QString CertIssuerName() { return FSSLCryptClass->CertIssuerName(); }
    QString CertSubjectName() { return FSSLCryptClass->CertSubjectName(); }
    QString CertRazaoSocial() { return FSSLCryptClass->CertRazaoSocial(); }
    QString CertCNPJ() { return FSSLCryptClass->CertCNPJ(); }
    TSSLTipoCertificado CertTipo() { return FSSLCryptClass->CertTipo(); }
    TDadosCertificado& DadosCertificado() { return FSSLCryptClass->DadosCertificado(); }
    TListaCertificados& ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }
    int HTTPResultCode() { return FSSLHttpClass->GetHTTPResultCode(); }
    int InternalErrorCode() { return FSSLHttpClass->GetInternalErrorCode(); }
    bool PedidoEnviado() { return FSSLHttpClass->PedidoEnviado(); }
    TDFeSSLCryptClass* SSLCryptClass() const { return FSSLCryptClass.get(); }
    TDFeSSLHttpClass* SSLHttpClass() const { return FSSLHttpClass.get(); }
    TDFeSSLXmlSignClass* SSLXmlSignClass() const { return FSSLXmlSignClass.get(); }

    // --- Operations
    QByteArray Assinar(const QByteArray& ConteudoXML, const QString& docElement, const QString& infElement,
                       const QString& SignatureNode = QString(), const QString& SelectionNamespaces = QString(),
                       const QString& IdSignature = QString(), const QString& IdAttr = QString());
    // Posts through the HTTPS back-end; an address other than "https://..." raises
    // "Endereço do serviço recusado: somente https é aceito (<address>)" and nothing is sent.
    QByteArray Enviar(QByteArray& ConteudoXML, const QString& AURL, const QString& ASoapAction,
                      const QString& AMimeType = QString());
    bool Validar(const QByteArray& ConteudoXML, const QString& ArqSchema, QString& MsgErro);
    bool VerificarAssinatura(const QByteArray& ConteudoXML, QString& MsgErro, const QString& infElement = QString(),
                             const QString& SignatureNode = QString(), const QString& SelectionNamespaces = QString(),
                             const QString& IdSignature = QString(), const QString& IdAttr = QString());

    QByteArray CalcHash(QIODevice* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
    QByteArray CalcHash(const QByteArray& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                        bool Assina = false);
    // The lines ended by CR LF, in the system code page.
    QByteArray CalcHash(const QStringList& AStringList, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                        bool Assina = false);
    QByteArray CalcHashArquivo(const QString& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                               bool Assina = false);
    // Hash holds raw bytes.
    bool ValidarHash(QIODevice* AStream, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    bool ValidarHash(const QByteArray& SourceString, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    bool ValidarHash(const QStringList& AStringList, TSSLDgst Digest, const QByteArray& Hash, bool Assinado = false);
    // HMAC (RFC 2104) over the digest, raw bytes.
    QByteArray CalcHMAC(const QByteArray& BinaryString, const QByteArray& AKey, TSSLDgst Digest);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    void LerCertificadosStore();
    // The serial number chosen (then loaded); empty when none.
    QString SelecionarCertificado();
    virtual bool CarregarCertificadoPublico(const QString& DadosX509Base64);
    // Raises when the document's CNPJ belongs to another company than the certificate's.
    void ValidarCNPJCertificado(const QString& CNPJDocumento);

private:
    QByteArray Embaralha(const QByteArray& Texto) const;
    void LiberaAbandonados(bool Esperar);

    TSSLCryptLib FSSLCryptLib = cryNone;
    TSSLHttpLib FSSLHttpLib = httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = xsNone;
    QString FArquivoPFX;
    QByteArray FDadosPFX;
    QString FNumeroSerie;
    QByteArray FSenha;  // scrambled
    QByteArray FChave;  // the scramble key
    std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;
    TDFeSSLHttpClassOf FSSLHttpClassOf;
    // The critical section of every post; a worker holds it too.
    std::shared_ptr<std::mutex> FSecaoCritica;
    // Workers given up on at a time-out, still posting.
    std::vector<std::unique_ptr<TDFeSendThread>> FAbandonados;

    friend class TDFeSendThread;
};
