#pragma once

#include "Conversao.h"
#include "DFeSSL.h"
#include "FormatoNFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIniFile;
class TZIVoDFe;
class TConfiguracoes;

// The settings of an electronic-document component in five groups. Every value
// the certificate and transport facade needs goes into the owner's TDFeSSL as
// soon as it is set, so the two never disagree. Each group copies itself from
// another one and reads and writes an INI file.

// The symmetric scramble of the INI secrets: byte i exclusive-or key byte (i mod
// key length), a byte equal to its key byte left as it is. An empty key changes nothing.
QByteArray StrCrypt(const QByteArray& Texto, const QByteArray& Chave);
// Plain exclusive-or with the repeated key: every byte reads back, 0x00 included.
QByteArray XorChave(const QByteArray& Texto, const QByteArray& Chave);

class TGeralConf {
public:
    explicit TGeralConf(TConfiguracoes* AConfiguracoes);
    virtual ~TGeralConf() = default;
    TGeralConf(const TGeralConf&) = delete;
    TGeralConf& operator=(const TGeralConf&) = delete;

    virtual void Assign(const TGeralConf& DeGeralConf);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    TSSLLib SSLLib() const { return FSSLLib; }
    // Sets the three single choices of the set (libCustom leaves them).
    void SetSSLLib(TSSLLib Valor);
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib Valor);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib Valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib Valor);

    TpcnTipoEmissao FormaEmissao() const { return FFormaEmissao; }
    void SetFormaEmissao(TpcnTipoEmissao Valor) { FFormaEmissao = Valor; }
    // The code of the emission type as a number.
    int FormaEmissaoCodigo() const;
    // The default pattern when the stored one names no field of an alert.
    QString FormatoAlerta() const;
    void SetFormatoAlerta(const QString& Valor) { FFormatoAlerta = Valor; }

    bool Salvar = true;
    bool ExibirErroSchema = true;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

protected:
    TConfiguracoes* FConfiguracoes;

private:
    void RecalculaSSLLib();

    TSSLLib FSSLLib = libNone;
    TSSLCryptLib FSSLCryptLib = cryNone;
    TSSLHttpLib FSSLHttpLib = httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = xsNone;
    bool FRecalcular = true;
    TpcnTipoEmissao FFormaEmissao = teNormal;
    QString FFormatoAlerta;
};

class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes* AConfiguracoes);
    virtual ~TWebServicesConf() = default;
    TWebServicesConf(const TWebServicesConf&) = delete;
    TWebServicesConf& operator=(const TWebServicesConf&) = delete;

    // The lines of a table file; false (nothing read) when there is no such file.
    virtual bool LerParamsArquivo(const QString& AArquivo);
    // The lines of the table built into the program under ResourceName.
    virtual void LerParamsRecurso();
    virtual void Assign(const TWebServicesConf& DeWebServicesConf);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);
    // Params from the replacement file (Arquivos.IniServicos) or the built-in table.
    virtual void LerParams();

    bool Visualizar = false;
    const QString& UF() const { return FUF; }
    // Only one of the 27 abbreviations (exact upper case) is taken; any other is ignored.
    void SetUF(const QString& Valor);
    int UFCodigo() const { return FUFCodigo; }
    TpcnTipoAmbiente Ambiente() const { return FAmbiente; }
    void SetAmbiente(TpcnTipoAmbiente Valor) { FAmbiente = Valor; }
    int AmbienteCodigo() const;

    const QString& ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const QString& Valor);
    const QString& ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const QString& Valor);
    const QString& ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const QString& Valor);
    const QString& ProxyPass() const { return FProxyPass; }
    void SetProxyPass(const QString& Valor);

    // Milliseconds before a receipt query.
    unsigned AguardarConsultaRet = 0;
    int Tentativas() const { return FTentativas; }
    // 0 or less becomes 5.
    void SetTentativas(int Valor) { FTentativas = Valor <= 0 ? 5 : Valor; }
    unsigned IntervaloTentativas() const { return FIntervaloTentativas; }
    // Up to 1000 becomes 1000.
    void SetIntervaloTentativas(unsigned Valor) { FIntervaloTentativas = Valor <= 1000 ? 1000 : Valor; }
    bool AjustaAguardaConsultaRet = false;
    // Also save the SOAP envelopes.
    bool Salvar = false;
    const QStringList& Params() const { return FParams; }
    void SetParams(const QStringList& Valor) { FParams = Valor; }

    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int Valor);
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool Valor);
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType Valor);

    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf& TimeZoneConf() { return FTimeZoneConf; }
    const TTimeZoneConf& TimeZoneConf() const { return FTimeZoneConf; }
    // Name of the table built into the program.
    QString ResourceName = QStringLiteral("ZIVoServicos");

protected:
    TConfiguracoes* FConfiguracoes;

private:
    QString FUF = QStringLiteral("SP");
    int FUFCodigo = 35;
    TpcnTipoAmbiente FAmbiente = taHomologacao;
    QString FProxyHost, FProxyPort, FProxyUser, FProxyPass;
    int FTentativas = 5;
    unsigned FIntervaloTentativas = 1000;
    QStringList FParams;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    TSSLType FSSLType = LT_all;
    TTimeZoneConf FTimeZoneConf;
};

class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes* AConfiguracoes) : FConfiguracoes(AConfiguracoes) {}
    virtual ~TCertificadosConf() = default;
    TCertificadosConf(const TCertificadosConf&) = delete;
    TCertificadosConf& operator=(const TCertificadosConf&) = delete;

    virtual void Assign(const TCertificadosConf& DeCertificadosConf);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    const QString& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const QString& Valor);
    const QByteArray& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const QByteArray& Valor);
    const QString& NumeroSerie() const { return FNumeroSerie; }
    // Stored without blanks, in upper case.
    void SetNumeroSerie(const QString& Valor);
    // Held scrambled with a key made when it was set.
    QString Senha() const;
    void SetSenha(const QString& Valor);
    // Refuse to send with an expired certificate.
    bool VerificarValidade = true;

protected:
    TConfiguracoes* FConfiguracoes;

private:
    QString FArquivoPFX;
    QByteArray FDadosPFX;
    QString FNumeroSerie;
    QByteArray FSenha;
    QByteArray FChave;
};

enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral };
// "(nenhum)", "CNPJ", "Modelo", "Data", "Literal".
QString TagOrdenacaoPathNome(TTagOrdenacaoPath Valor);

class TOrdenacaoPathItem {
public:
    TTagOrdenacaoPath Item = opNenhum;
    void Assign(const TOrdenacaoPathItem& Origem) { Item = Origem.Item; }
};

// The explicit order of the folder levels.
class TOrdenacaoPath {
public:
    int Count() const { return int(FItens.size()); }
    void Clear() { FItens.clear(); }
    TOrdenacaoPathItem& Add();
    TOrdenacaoPathItem& GetItem(int Indice) { return FItens.at(size_t(Indice)); }
    const TOrdenacaoPathItem& GetItem(int Indice) const { return FItens.at(size_t(Indice)); }
    void SetItem(int Indice, const TOrdenacaoPathItem& Valor) { FItens.at(size_t(Indice)).Assign(Valor); }

private:
    std::vector<TOrdenacaoPathItem> FItens;
};

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes* AConfiguracoes) : FConfiguracoes(AConfiguracoes) {}
    virtual ~TArquivosConf() = default;
    TArquivosConf(const TArquivosConf&) = delete;
    TArquivosConf& operator=(const TArquivosConf&) = delete;

    virtual void Assign(const TArquivosConf& DeArquivosConf);
    virtual void GravarIni(TIniFile& AIni);
    virtual void LerIni(const TIniFile& AIni);
    // The folder of a document's files (created): APath or PathSalvar, then the
    // levels of OrdenacaoPath (filled from the switches on first use).
    virtual QString GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ = QString(),
                            const QDateTime& Data = QDateTime(), const QString& ModeloDescr = QString());

    // With an owner, an empty value first becomes the program folder + "Docs";
    // always answered trimmed with a trailing delimiter.
    QString PathSalvar();
    void SetPathSalvar(const QString& Valor) { FPathSalvar = Valor; }
    // As PathSalvar, with "Schemas".
    QString PathSchemas();
    void SetPathSchemas(const QString& Valor) { FPathSchemas = Valor; }
    // With an owner, an empty value first becomes the program folder + WebServices.ResourceName + ".ini".
    QString IniServicos();
    void SetIniServicos(const QString& Valor) { FIniServicos = Valor; }

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    TOrdenacaoPath& OrdenacaoPath() { return FOrdenacaoPath; }
    const TOrdenacaoPath& OrdenacaoPath() const { return FOrdenacaoPath; }
    bool SepararPorMes() const { return FSepararPorMes; }
    // False also clears SepararPorDia.
    void SetSepararPorMes(bool Valor);
    bool SepararPorDia() const { return FSepararPorDia; }
    // True also sets SepararPorMes.
    void SetSepararPorDia(bool Valor);

protected:
    TConfiguracoes* FConfiguracoes;

private:
    QString Padrao(QString& Valor, const QString& Nome);

    QString FPathSalvar;
    QString FPathSchemas;
    QString FIniServicos;
    bool FSepararPorMes = false;
    bool FSepararPorDia = false;
    TOrdenacaoPath FOrdenacaoPath;
};

// The software's technical responsible: the identifier and code the tax authority gave.
class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes* AConfiguracoes) : FConfiguracoes(AConfiguracoes) {}
    virtual ~TRespTecConf() = default;
    TRespTecConf(const TRespTecConf&) = delete;
    TRespTecConf& operator=(const TRespTecConf&) = delete;

    virtual void Assign(const TRespTecConf& DeRespTecConf);
    virtual void GravarIni(TIniFile& AIni) const;
    virtual void LerIni(const TIniFile& AIni);

    int IdCSRT = 0;
    QString CSRT;

protected:
    TConfiguracoes* FConfiguracoes;
};

class TConfiguracoes {
public:
    // AOwner may be null: then nothing is passed to a facade.
    explicit TConfiguracoes(TZIVoDFe* AOwner = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    virtual void Assign(const TConfiguracoes& DeConfiguracoes);
    virtual void GravarIni(TIniFile& AIni);
    virtual void LerIni(const TIniFile& AIni);
    // The URL-table lines from a file; raises EZIVoDFeException when it is missing.
    void LerParams(const QString& NomeArqParams);

    TZIVoDFe* Owner() const { return FOwner; }
    TGeralConf& Geral() const { return *FGeral; }
    TWebServicesConf& WebServices() const { return *FWebServices; }
    TCertificadosConf& Certificados() const { return *FCertificados; }
    TArquivosConf& Arquivos() const { return *FArquivos; }
    TRespTecConf& RespTec() const { return *FRespTec; }
    // Section of the model's own keys; empty in the base.
    const QString& SessaoIni() const { return FSessaoIni; }
    // Key of the secrets written to the INI (none written without it).
    QByteArray ChaveCryptINI;

    // The owner's facade, or null.
    TDFeSSL* SSL() const;

protected:
    virtual std::unique_ptr<TGeralConf> CriarGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CriarArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CriarRespTecConf();
    // Creates the five groups through the factories, in order (a descendant's
    // constructor calls it again to put its own groups in place).
    void CriarGrupos();

    QString FSessaoIni;

private:
    TZIVoDFe* FOwner;
    std::unique_ptr<TGeralConf> FGeral;
    std::unique_ptr<TWebServicesConf> FWebServices;
    std::unique_ptr<TCertificadosConf> FCertificados;
    std::unique_ptr<TArquivosConf> FArquivos;
    std::unique_ptr<TRespTecConf> FRespTec;
};
