/*
 * Holds the component's settings in five groups (general, web services, certificate, files,
 * technical responsible), copies them between configurations and moves them to and from an INI
 * file. Setters store a value and, when the configuration has an owner, pass it on to the owner's
 * TDFeSSL. Shared entries go to the "DFe" section, the others to the section named by SessaoIni()
 * and only if that is not empty. ChaveCryptINI must be in place before reading or writing, since
 * it encodes the secrets. TArquivosConf also builds and creates the folders in which documents are
 * saved.
 */
#include "DFeConfiguracoes.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDFe.h"

#include <QDir>
#include <QFile>

namespace {

const QString SecaoDFe = QStringLiteral("DFe");
const QString FormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

// Secrets are turned into code page 1252 bytes before they are encoded, so reading must go back
// through DeCp1252 after decoding.
QByteArray Cp1252(const QString& Texto) { return CodificaPagina(Texto, 1252); }
QString DeCp1252(const QByteArray& Bytes) { return DecodificaPagina(Bytes, 1252); }

// Base64 of a secret protected with the key, the INI then kept for its owner alone;
// nothing written without a key.
void GravaSecreto(TIniFile& AIni, const QString& Chave, const QByteArray& Protegido, const QByteArray& ChaveCrypt)
{
    if (!ChaveCrypt.isEmpty())
        AIni.WriteSecreto(SecaoDFe, Chave, QString::fromLatin1(Protegido.toBase64()));
}

// A missing entry yields empty bytes, because the default passed to ReadString is an empty string.
QByteArray LeBase64(const TIniFile& AIni, const QString& Chave)
{
    return QByteArray::fromBase64(AIni.ReadString(SecaoDFe, Chave, QString()).toLatin1());
}

}  // namespace

// Exclusive-or with the repeated key, except that a byte equal to its key byte stays as it is, so
// the operation creates no 0x00. With key "A", "AB" becomes 0x41 0x03, and a second call gives
// "AB" back. A 0x00 in the input does not survive: it becomes the key byte, which the second call
// leaves alone. Binary data therefore go through XorChave. An empty key returns the text
// unchanged.
QByteArray StrCrypt(const QByteArray& Texto, const QByteArray& Chave)
{
    if (Chave.isEmpty())
        return Texto;
    QByteArray Resultado = Texto;
    for (qsizetype I = 0; I < Resultado.size(); ++I) {
        const char K = Chave[I % Chave.size()];
        if (Resultado[I] != K)
            Resultado[I] = char(Resultado[I] ^ K);
    }
    return Resultado;
}

// Applying it twice with the same key restores every byte, 0x00 included. Unlike StrCrypt it may
// itself produce 0x00, so the result must be handled as bytes with a length, not as a C string.
QByteArray XorChave(const QByteArray& Texto, const QByteArray& Chave)
{
    if (Chave.isEmpty())
        return Texto;
    QByteArray Resultado = Texto;
    for (qsizetype I = 0; I < Resultado.size(); ++I)
        Resultado[I] = char(Resultado[I] ^ Chave[I % Chave.size()]);
    return Resultado;
}

// --- General ----------------------------------------------------------------------

TGeralConf::TGeralConf(TConfiguracoes* AConfiguracoes) : FConfiguracoes(AConfiguracoes), FFormatoAlerta(FormatoAlertaPadrao)
{
}

// Expands a preset into its three library choices and applies them through their own setters. When
// SSLLibEscolhas returns false, those choices stay as they are and only FSSLLib changes.
void TGeralConf::SetSSLLib(TSSLLib Valor)
{
    TSSLCryptLib Crypt;
    TSSLHttpLib Http;
    TSSLXmlSignLib XmlSign;
    // Each of the three setters ends in RecalculaSSLLib, which would judge a half-changed
    // combination; the flag holds that back until all are applied.
    FRecalcular = false;
    try {
        if (SSLLibEscolhas(Valor, Crypt, Http, XmlSign)) {
            SetSSLCryptLib(Crypt);
            SetSSLHttpLib(Http);
            SetSSLXmlSignLib(XmlSign);
        }
    } catch (...) {
        // Without this, a setter that throws would leave recalculation switched off for good.
        // FSSLLib keeps its former value in that case.
        FRecalcular = true;
        throw;
    }
    FRecalcular = true;
    FSSLLib = Valor;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib Valor)
{
    // The engine is told first: if it throws, FSSLCryptLib and FSSLLib still describe the previous
    // choice. The HTTP and XML signature setters follow the same order.
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetSSLCryptLib(Valor);
    FSSLCryptLib = Valor;
    RecalculaSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib Valor)
{
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetSSLHttpLib(Valor);
    FSSLHttpLib = Valor;
    RecalculaSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib Valor)
{
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetSSLXmlSignLib(Valor);
    FSSLXmlSignLib = Valor;
    RecalculaSSLLib();
}

// Works backwards from the three choices to the preset: the first one in the list whose expansion
// equals all three wins, and a combination that matches none is libCustom. A new preset has to be
// added to this list to be recognised.
void TGeralConf::RecalculaSSLLib()
{
    if (!FRecalcular)
        return;
    for (TSSLLib Lib : {libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt}) {
        TSSLCryptLib Crypt;
        TSSLHttpLib Http;
        TSSLXmlSignLib XmlSign;
        SSLLibEscolhas(Lib, Crypt, Http, XmlSign);
        if (Crypt == FSSLCryptLib && Http == FSSLHttpLib && XmlSign == FSSLXmlSignLib) {
            FSSLLib = Lib;
            return;
        }
    }
    FSSLLib = libCustom;
}

// Turns the enum into its text code and that into a number, so the result is the code's value and
// not the enum's ordinal.
int TGeralConf::FormaEmissaoCodigo() const { return TpEmisToStr(FFormaEmissao).toInt(); }

// A format needs at least one known field to be used. "Erro: %MSG%" is returned as it is, while
// "Erro" alone gives the default format; the stored text is not changed by that.
QString TGeralConf::FormatoAlerta() const
{
    for (const char* Campo : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (FFormatoAlerta.contains(QLatin1String(Campo)))
            return FFormatoAlerta;
    return FormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& De)
{
    // The preset alone cannot carry a custom combination, so the three choices are applied one by
    // one after it, and the last of them settles FSSLLib again.
    SetSSLLib(De.SSLLib());
    SetSSLCryptLib(De.SSLCryptLib());
    SetSSLHttpLib(De.SSLHttpLib());
    SetSSLXmlSignLib(De.SSLXmlSignLib());
    FFormaEmissao = De.FFormaEmissao;
    Salvar = De.Salvar;
    ExibirErroSchema = De.ExibirErroSchema;
    FFormatoAlerta = De.FormatoAlerta();
    RetirarAcentos = De.RetirarAcentos;
    RetirarEspacos = De.RetirarEspacos;
    ValidarDigest = De.ValidarDigest;
}

// The library choices are written even without a session section. FSSLLib is not written, since
// LerIni gets it back from the three choices.
void TGeralConf::GravarIni(TIniFile& AIni) const
{
    AIni.WriteInteger(SecaoDFe, QStringLiteral("SSLCryptLib"), int(FSSLCryptLib));
    AIni.WriteInteger(SecaoDFe, QStringLiteral("SSLHttpLib"), int(FSSLHttpLib));
    AIni.WriteInteger(SecaoDFe, QStringLiteral("SSLXmlSignLib"), int(FSSLXmlSignLib));
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    AIni.WriteInteger(S, QStringLiteral("FormaEmissao"), int(FFormaEmissao));
    AIni.WriteBool(S, QStringLiteral("SalvarGer"), Salvar);
    AIni.WriteBool(S, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    AIni.WriteString(S, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    AIni.WriteBool(S, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    AIni.WriteBool(S, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    AIni.WriteBool(S, QStringLiteral("IdentarXML"), IdentarXML);
    AIni.WriteBool(S, QStringLiteral("ValidarDigest"), ValidarDigest);
}

void TGeralConf::LerIni(const TIniFile& AIni)
{
    // Reads go through the setters so that the engine follows the file and FSSLLib is
    // recalculated. The current value is passed as the default here and in the reads below, so
    // that an absent entry changes nothing.
    SetSSLCryptLib(TSSLCryptLib(AIni.ReadInteger(SecaoDFe, QStringLiteral("SSLCryptLib"), int(FSSLCryptLib))));
    SetSSLHttpLib(TSSLHttpLib(AIni.ReadInteger(SecaoDFe, QStringLiteral("SSLHttpLib"), int(FSSLHttpLib))));
    SetSSLXmlSignLib(
        TSSLXmlSignLib(AIni.ReadInteger(SecaoDFe, QStringLiteral("SSLXmlSignLib"), int(FSSLXmlSignLib))));
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    FFormaEmissao = TpcnTipoEmissao(AIni.ReadInteger(S, QStringLiteral("FormaEmissao"), int(FFormaEmissao)));
    Salvar = AIni.ReadBool(S, QStringLiteral("SalvarGer"), Salvar);
    ExibirErroSchema = AIni.ReadBool(S, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    FFormatoAlerta = AIni.ReadString(S, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    RetirarAcentos = AIni.ReadBool(S, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    RetirarEspacos = AIni.ReadBool(S, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    IdentarXML = AIni.ReadBool(S, QStringLiteral("IdentarXML"), IdentarXML);
    ValidarDigest = AIni.ReadBool(S, QStringLiteral("ValidarDigest"), ValidarDigest);
}

// --- Web services -------------------------------------------------------------------

TWebServicesConf::TWebServicesConf(TConfiguracoes* AConfiguracoes) : FConfiguracoes(AConfiguracoes) {}

// FUF and FUFCodigo change together. A state for which UFparaCodigo gives 0 is ignored and the
// previous pair stays.
void TWebServicesConf::SetUF(const QString& Valor)
{
    const int Codigo = UFparaCodigo(Valor);
    if (Codigo == 0)
        return;
    FUF = Valor;
    FUFCodigo = Codigo;
}

int TWebServicesConf::AmbienteCodigo() const { return TpAmbToStr(FAmbiente).toInt(); }

// An equal value returns before the engine is touched; the setters below, down to SetSSLType, work
// the same way. A ProxyHost changed directly on the TDFeSSL is therefore not put back by setting
// the same value here again.
void TWebServicesConf::SetProxyHost(const QString& Valor)
{
    if (Valor == FProxyHost)
        return;
    FProxyHost = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->ProxyHost = Valor;
}

void TWebServicesConf::SetProxyPort(const QString& Valor)
{
    if (Valor == FProxyPort)
        return;
    FProxyPort = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->ProxyPort = Valor;
}

void TWebServicesConf::SetProxyUser(const QString& Valor)
{
    if (Valor == FProxyUser)
        return;
    FProxyUser = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->ProxyUser = Valor;
}

void TWebServicesConf::SetProxyPass(const QString& Valor)
{
    if (Valor == FProxyPass)
        return;
    FProxyPass = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->ProxyPass = Valor;
}

void TWebServicesConf::SetTimeOut(int Valor)
{
    if (Valor == FTimeOut)
        return;
    FTimeOut = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->TimeOut = Valor;
}

void TWebServicesConf::SetTimeOutPorThread(bool Valor)
{
    if (Valor == FTimeOutPorThread)
        return;
    FTimeOutPorThread = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->TimeOutPorThread = Valor;
}

void TWebServicesConf::SetSSLType(TSSLType Valor)
{
    if (Valor == FSSLType)
        return;
    FSSLType = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SSLType = Valor;
}

// Values that the engine also holds are copied through the setters, so they reach the TDFeSSL of
// this configuration's owner and not that of the source.
void TWebServicesConf::Assign(const TWebServicesConf& De)
{
    ResourceName = De.ResourceName;
    Visualizar = De.Visualizar;
    SetUF(De.UF());
    FAmbiente = De.FAmbiente;
    SetProxyHost(De.ProxyHost());
    SetProxyPort(De.ProxyPort());
    SetProxyUser(De.ProxyUser());
    SetProxyPass(De.ProxyPass());
    AguardarConsultaRet = De.AguardarConsultaRet;
    SetTentativas(De.Tentativas());
    SetIntervaloTentativas(De.IntervaloTentativas());
    AjustaAguardaConsultaRet = De.AjustaAguardaConsultaRet;
    Salvar = De.Salvar;
    QuebradeLinha = De.QuebradeLinha;
    SetSSLType(De.SSLType());
    SetTimeOut(De.TimeOut());
    SetTimeOutPorThread(De.TimeOutPorThread());
    FParams = De.FParams;
    FTimeZoneConf.Assign(De.FTimeZoneConf);
}

void TWebServicesConf::GravarIni(TIniFile& AIni) const
{
    AIni.WriteString(SecaoDFe, QStringLiteral("UF"), FUF);
    AIni.WriteInteger(SecaoDFe, QStringLiteral("TimeZone.Modo"), int(FTimeZoneConf.ModoDeteccao()));
    AIni.WriteString(SecaoDFe, QStringLiteral("TimeZone.Str"), FTimeZoneConf.TimeZoneStr());
    AIni.WriteString(SecaoDFe, QStringLiteral("Proxy.Host"), FProxyHost);
    AIni.WriteString(SecaoDFe, QStringLiteral("Proxy.Port"), FProxyPort);
    AIni.WriteString(SecaoDFe, QStringLiteral("Proxy.User"), FProxyUser);
    // The password is encoded with the configuration's key in the shared section, ahead of the
    // session check below, so it is written even when SessaoIni() is empty.
    const QByteArray& Chave = FConfiguracoes->ChaveCryptINI;
    GravaSecreto(AIni, QStringLiteral("Proxy.Pass"), StrCrypt(Cp1252(FProxyPass), Chave), Chave);
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    AIni.WriteInteger(S, QStringLiteral("Ambiente"), int(FAmbiente));
    AIni.WriteInteger(S, QStringLiteral("Timeout"), FTimeOut);
    AIni.WriteInteger(S, QStringLiteral("AguardarConsultaRet"), int(AguardarConsultaRet));
    AIni.WriteInteger(S, QStringLiteral("IntervaloTentativas"), int(FIntervaloTentativas));
    AIni.WriteInteger(S, QStringLiteral("Tentativas"), FTentativas);
    AIni.WriteInteger(S, QStringLiteral("SSLType"), int(FSSLType));
    AIni.WriteBool(S, QStringLiteral("SalvarWS"), Salvar);
    AIni.WriteBool(S, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread);
    AIni.WriteBool(S, QStringLiteral("Visualizar"), Visualizar);
    AIni.WriteBool(S, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    AIni.WriteString(S, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

void TWebServicesConf::LerIni(const TIniFile& AIni)
{
    // An unknown state in the file is ignored by SetUF, so the one in place survives.
    SetUF(AIni.ReadString(SecaoDFe, QStringLiteral("UF"), FUF));
    FTimeZoneConf.SetModoDeteccao(TTimeZoneModoDeteccao(
        AIni.ReadInteger(SecaoDFe, QStringLiteral("TimeZone.Modo"), int(FTimeZoneConf.ModoDeteccao()))));
    try {
        FTimeZoneConf.SetTimeZoneStr(AIni.ReadString(SecaoDFe, QStringLiteral("TimeZone.Str"), FTimeZoneConf.TimeZoneStr()));
    } catch (const Exception&) {
        // An offset that is no offset keeps the one in place.
    }
    // Must be read before Proxy.Pass: when the configuration has no key, the host just taken from
    // the file serves to decode the password.
    SetProxyHost(AIni.ReadString(SecaoDFe, QStringLiteral("Proxy.Host"), FProxyHost));
    SetProxyPort(AIni.ReadString(SecaoDFe, QStringLiteral("Proxy.Port"), FProxyPort));
    SetProxyUser(AIni.ReadString(SecaoDFe, QStringLiteral("Proxy.User"), FProxyUser));
    // The check keeps the current password when the entry is absent; without it, the empty bytes
    // from LeBase64 would clear it.
    if (AIni.ValueExists(SecaoDFe, QStringLiteral("Proxy.Pass"))) {
        // Files written without a key used the proxy host as the key.
        QByteArray Chave = FConfiguracoes->ChaveCryptINI;
        if (Chave.trimmed().isEmpty())
            Chave = Cp1252(FProxyHost);
        // Undoes GravarIni in reverse order: Base64, then StrCrypt, then code page 1252.
        SetProxyPass(DeCp1252(StrCrypt(LeBase64(AIni, QStringLiteral("Proxy.Pass")), Chave)));
    }
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    FAmbiente = TpcnTipoAmbiente(AIni.ReadInteger(S, QStringLiteral("Ambiente"), int(FAmbiente)));
    SetTimeOut(AIni.ReadInteger(S, QStringLiteral("Timeout"), FTimeOut));
    // GravarIni stores this unsigned value as an int, so it is cast back here; IntervaloTentativas
    // is handled likewise.
    AguardarConsultaRet = unsigned(AIni.ReadInteger(S, QStringLiteral("AguardarConsultaRet"), int(AguardarConsultaRet)));
    SetIntervaloTentativas(
        unsigned(AIni.ReadInteger(S, QStringLiteral("IntervaloTentativas"), int(FIntervaloTentativas))));
    SetTentativas(AIni.ReadInteger(S, QStringLiteral("Tentativas"), FTentativas));
    SetSSLType(TSSLType(AIni.ReadInteger(S, QStringLiteral("SSLType"), int(FSSLType))));
    Salvar = AIni.ReadBool(S, QStringLiteral("SalvarWS"), Salvar);
    SetTimeOutPorThread(AIni.ReadBool(S, QStringLiteral("TimeoutPorThread"), FTimeOutPorThread));
    Visualizar = AIni.ReadBool(S, QStringLiteral("Visualizar"), Visualizar);
    AjustaAguardaConsultaRet = AIni.ReadBool(S, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    QuebradeLinha = AIni.ReadString(S, QStringLiteral("QuebradeLinha"), QuebradeLinha);
}

// FParams is replaced only once the file is open. An empty name, a missing file or one that cannot
// be opened returns false and leaves the lines already loaded.
bool TWebServicesConf::LerParamsArquivo(const QString& AArquivo)
{
    QFile Arquivo(CaminhoLocal(AArquivo));
    if (AArquivo.isEmpty() || !Arquivo.exists() || !Arquivo.open(QIODevice::ReadOnly))
        return false;
    FParams = SeparaLinhas(DeCp1252(Arquivo.readAll()));
    return true;
}

// Reads the parameters built into the program as a Qt resource. They are decoded as Latin-1,
// whereas the external file is taken as code page 1252. A missing resource throws, as there is
// nothing further to fall back on.
void TWebServicesConf::LerParamsRecurso()
{
    QFile Recurso(QStringLiteral(":/") + ResourceName);
    if (!Recurso.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Recurso não encontrado: ") + ResourceName);
    FParams = SeparaLinhas(QString::fromLatin1(Recurso.readAll()));
}

// An external file takes precedence over the built-in resource. The resource is loaded when no
// file is named, when it cannot be read or when FParams is still empty after reading it.
void TWebServicesConf::LerParams()
{
    const QString Arquivo = FConfiguracoes->Arquivos().IniServicos();
    bool Lido = !Arquivo.isEmpty() && LerParamsArquivo(Arquivo);
    if (!Lido || FParams.isEmpty())
        LerParamsRecurso();
}

// --- Certificate ------------------------------------------------------------------

void TCertificadosConf::SetArquivoPFX(const QString& Valor)
{
    if (Valor == FArquivoPFX)
        return;
    FArquivoPFX = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetArquivoPFX(Valor);
}

void TCertificadosConf::SetDadosPFX(const QByteArray& Valor)
{
    if (Valor == FDadosPFX)
        return;
    FDadosPFX = Valor;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetDadosPFX(Valor);
}

// Serial numbers are compared and stored without spaces and in upper case: "1a 2b" and "1A2B" are
// the same value, so setting one after the other does not reach the engine again.
void TCertificadosConf::SetNumeroSerie(const QString& Valor)
{
    QString Limpo = Valor;
    Limpo.remove(u' ');
    Limpo = Limpo.toUpper().trimmed();
    if (Limpo == FNumeroSerie)
        return;
    FNumeroSerie = Limpo;
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetNumeroSerie(Limpo);
}

// Decodes the password at each call; the member FSenha holds only the XorChave result, which is
// meaningless without FChave.
QString TCertificadosConf::Senha() const { return QString::fromUtf8(XorChave(FSenha, FChave)); }

// Keeps the password combined with a key taken from the clock: 14:05:09.123 gives the key
// "140509123", and an initial "a" (0x61) is stored as 0x61 ^ 0x31 = 0x50. FChave and FSenha must
// always be replaced together.
void TCertificadosConf::SetSenha(const QString& Valor)
{
    const QByteArray Bytes = Valor.toUtf8();
    // The comparison encodes the new value with the current key, so an unchanged password keeps
    // its key and stored bytes. An empty FChave means that none has been set yet.
    if (FChave.isEmpty() || XorChave(Bytes, FChave) != FSenha) {
        FChave = Agora().toString(QStringLiteral("hhmmsszzz")).toLatin1();
        FSenha = XorChave(Bytes, FChave);
    }
    // Not tied to the comparison above: the engine receives the password at every call, even an
    // unchanged one.
    if (TDFeSSL* SSL = FConfiguracoes->SSL())
        SSL->SetSenha(Valor);
}

// The password goes through Senha() and SetSenha, so the copy is encoded under this object's own
// key rather than sharing the source's bytes and key.
void TCertificadosConf::Assign(const TCertificadosConf& De)
{
    SetDadosPFX(De.DadosPFX());
    SetSenha(De.Senha());
    SetNumeroSerie(De.NumeroSerie());
    SetArquivoPFX(De.ArquivoPFX());
}

void TCertificadosConf::GravarIni(TIniFile& AIni) const
{
    const QByteArray& Chave = FConfiguracoes->ChaveCryptINI;
    AIni.WriteString(SecaoDFe, QStringLiteral("ArquivoPFX"), FArquivoPFX);
    // PKCS#12 data hold 0x00 bytes: the plain exclusive-or carries every byte.
    GravaSecreto(AIni, QStringLiteral("DadosPFX"), XorChave(FDadosPFX, Chave), Chave);
    // Senha() first removes the in-memory encoding, because FChave is never written; the file copy
    // depends on ChaveCryptINI alone.
    GravaSecreto(AIni, QStringLiteral("Senha"), StrCrypt(Cp1252(Senha()), Chave), Chave);
    AIni.WriteString(SecaoDFe, QStringLiteral("NumeroSerie"), FNumeroSerie);
    AIni.WriteBool(SecaoDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

void TCertificadosConf::LerIni(const TIniFile& AIni)
{
    const QByteArray& Chave = FConfiguracoes->ChaveCryptINI;
    SetArquivoPFX(AIni.ReadString(SecaoDFe, QStringLiteral("ArquivoPFX"), FArquivoPFX));
    // Each secret must be decoded with the function that GravarIni used for it: XorChave for the
    // PFX data, StrCrypt for the password. Swapping them would damage data wherever a byte is 0x00
    // or equals its key byte.
    SetDadosPFX(XorChave(LeBase64(AIni, QStringLiteral("DadosPFX")), Chave));
    SetSenha(DeCp1252(StrCrypt(LeBase64(AIni, QStringLiteral("Senha")), Chave)));
    SetNumeroSerie(AIni.ReadString(SecaoDFe, QStringLiteral("NumeroSerie"), FNumeroSerie));
    VerificarValidade = AIni.ReadBool(SecaoDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

// --- Files ------------------------------------------------------------------------

QString TagOrdenacaoPathNome(TTagOrdenacaoPath Valor)
{
    // Indexed directly by the enum value, so the order here must match TTagOrdenacaoPath and a new
    // value needs its name in the same position.
    static const char* const Nomes[] = {"(nenhum)", "CNPJ", "Modelo", "Data", "Literal"};
    return QString::fromLatin1(Nomes[Valor]);
}

// Returns the new last item so that the caller can fill it in the same statement.
TOrdenacaoPathItem& TOrdenacaoPath::Add()
{
    FItens.emplace_back();
    return FItens.back();
}

// Settles a folder setting in place: Valor refers to the member itself, so the default and the
// trailing delimiter are stored, not just returned. An empty path becomes the program folder plus
// Nome, but only when there is an owner. This is why the path getters are not const.
QString TArquivosConf::Padrao(QString& Valor, const QString& Nome)
{
    if (Valor.isEmpty() && FConfiguracoes->Owner())
        Valor = PastaPrograma() + Nome;
    Valor = IncluiDelimitador(Valor.trimmed());
    return Valor;
}

QString TArquivosConf::PathSalvar() { return Padrao(FPathSalvar, QStringLiteral("Docs")); }

QString TArquivosConf::PathSchemas() { return Padrao(FPathSchemas, QStringLiteral("Schemas")); }

// The default name is built from ResourceName at the first call that finds it empty, then kept. A
// ResourceName changed afterwards no longer affects it, so it has to be set before this is called.
QString TArquivosConf::IniServicos()
{
    if (FIniServicos.isEmpty() && FConfiguracoes->Owner())
        FIniServicos = PastaPrograma() + FConfiguracoes->WebServices().ResourceName + QStringLiteral(".ini");
    return FIniServicos;
}

// Together with SetSepararPorDia this keeps one rule: a day level exists only inside a month
// level. Switching months off drops the days too, and switching days on brings the months along.
// GetPath relies on it by testing the day only within the month branch.
void TArquivosConf::SetSepararPorMes(bool Valor)
{
    FSepararPorMes = Valor;
    if (!Valor)
        FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool Valor)
{
    FSepararPorDia = Valor;
    if (Valor)
        FSepararPorMes = true;
}

void TArquivosConf::Assign(const TArquivosConf& De)
{
    // The path getters may store defaults in their object, so the const has to be lifted. Copying
    // can thus fill empty paths in the source as well, and the target receives the settled paths.
    auto& Origem = const_cast<TArquivosConf&>(De);
    FPathSalvar = Origem.PathSalvar();
    FPathSchemas = Origem.PathSchemas();
    FIniServicos = Origem.IniServicos();
    Salvar = De.Salvar;
    AdicionarLiteral = De.AdicionarLiteral;
    SepararPorCNPJ = De.SepararPorCNPJ;
    SepararPorModelo = De.SepararPorModelo;
    SetSepararPorMes(De.FSepararPorMes);
    SetSepararPorDia(De.FSepararPorDia);
    // The target's levels are discarded first; otherwise the copied ones would be appended and
    // folders would nest twice.
    FOrdenacaoPath.Clear();
    for (int I = 0; I < De.FOrdenacaoPath.Count(); ++I)
        FOrdenacaoPath.Add().Assign(De.FOrdenacaoPath.GetItem(I));
}

// Not const because the path getters may store their defaults; the file then receives the settled
// paths rather than empty entries.
void TArquivosConf::GravarIni(TIniFile& AIni)
{
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    AIni.WriteString(S, QStringLiteral("PathSalvar"), PathSalvar());
    AIni.WriteString(S, QStringLiteral("PathSchemas"), PathSchemas());
    AIni.WriteString(S, QStringLiteral("IniServicos"), IniServicos());
    AIni.WriteBool(S, QStringLiteral("SalvarArq"), Salvar);
    AIni.WriteBool(S, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    AIni.WriteBool(S, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    AIni.WriteBool(S, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    AIni.WriteBool(S, QStringLiteral("SepararPorAno"), SepararPorAno);
    AIni.WriteBool(S, QStringLiteral("SepararPorMes"), FSepararPorMes);
    AIni.WriteBool(S, QStringLiteral("SepararPorDia"), FSepararPorDia);
}

void TArquivosConf::LerIni(const TIniFile& AIni)
{
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    FPathSalvar = AIni.ReadString(S, QStringLiteral("PathSalvar"), PathSalvar());
    FPathSchemas = AIni.ReadString(S, QStringLiteral("PathSchemas"), PathSchemas());
    FIniServicos = AIni.ReadString(S, QStringLiteral("IniServicos"), IniServicos());
    Salvar = AIni.ReadBool(S, QStringLiteral("SalvarArq"), Salvar);
    AdicionarLiteral = AIni.ReadBool(S, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    SepararPorCNPJ = AIni.ReadBool(S, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    SepararPorModelo = AIni.ReadBool(S, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    SepararPorAno = AIni.ReadBool(S, QStringLiteral("SepararPorAno"), SepararPorAno);
    // Month before day matters when the file contradicts itself: with month 0 and day 1, the day
    // setter runs last and switches both on. In the reverse order, the month setter would switch
    // both off.
    SetSepararPorMes(AIni.ReadBool(S, QStringLiteral("SepararPorMes"), FSepararPorMes));
    SetSepararPorDia(AIni.ReadBool(S, QStringLiteral("SepararPorDia"), FSepararPorDia));
}

// Starts from APath, or PathSalvar() when that is empty, and appends one folder per level in the
// order of FOrdenacaoPath. The resulting folder is created before its path is returned.
QString TArquivosConf::GetPath(const QString& APath, const QString& ALiteral, const QString& CNPJ,
                               const QDateTime& Data, const QString& ModeloDescr)
{
    QString Dir = APath.isEmpty() ? PathSalvar() : APath;

    // An empty list is filled from the flags in the order CNPJ, model, date, literal and is kept
    // for later calls. A list that already has items decides alone which levels exist and in what
    // order.
    if (FOrdenacaoPath.Count() == 0) {
        if (SepararPorCNPJ)
            FOrdenacaoPath.Add().Item = opCNPJ;
        if (SepararPorModelo)
            FOrdenacaoPath.Add().Item = opModelo;
        if (SepararPorAno || FSepararPorMes || FSepararPorDia)
            FOrdenacaoPath.Add().Item = opData;
        if (AdicionarLiteral)
            FOrdenacaoPath.Add().Item = opLiteral;
    }

    TZIVoDFe* Owner = FConfiguracoes->Owner();
    for (int I = 0; I < FOrdenacaoPath.Count(); ++I) {
        switch (FOrdenacaoPath.GetItem(I).Item) {
        case opCNPJ: {
            // Reduced to digits so that the punctuation of a formatted CNPJ, such as its slash,
            // cannot split the folder name. The certificate's CNPJ is asked for only when the
            // argument has no digits.
            QString Doc = SoNumeros(CNPJ);
            if (Doc.isEmpty() && Owner) {
                try {
                    Doc = SoNumeros(Owner->SSL().CertCNPJ());
                } catch (const Exception&) {
                    // No certificate to take it from: no CNPJ level.
                }
            }
            if (!Doc.isEmpty())
                Dir = IncluiDelimitador(Dir) + Doc;
            break;
        }
        case opModelo: {
            // The owner's model name stands in only for an empty description; without an owner the
            // description is used even when empty.
            const QString Modelo = (!ModeloDescr.isEmpty() || !Owner) ? ModeloDescr : Owner->GetNomeModeloDFe();
            Dir = IncluiDelimitador(Dir) + Modelo;
            break;
        }
        case opData: {
            // An invalid date is replaced by the current one. For month 3 of year 2024 and day 7,
            // year, month and day levels give 2024, 03 and 07; without the year level the month
            // folder carries the year, giving 202403 and then 07. The padding makes the names sort
            // in date order.
            const QDate Dia = (Data.isValid() ? Data : Agora()).date();
            const QString Ano = QString::number(Dia.year()).rightJustified(4, u'0');
            const QString Mes = QString::number(Dia.month()).rightJustified(2, u'0');
            if (SepararPorAno)
                Dir = IncluiDelimitador(Dir) + Ano;
            if (FSepararPorMes) {
                Dir = IncluiDelimitador(Dir) + (SepararPorAno ? Mes : Ano + Mes);
                if (FSepararPorDia)
                    Dir = IncluiDelimitador(Dir) + QString::number(Dia.day()).rightJustified(2, u'0');
            }
            break;
        }
        case opLiteral: {
            // Trailing delimiters of both kinds are removed from a copy to see whether the path
            // already ends in the literal. "Docs/Env/" with the literal "Env" therefore stays as
            // it is instead of becoming "Docs/Env/Env".
            QString Sem = Dir;
            while (Sem.endsWith(u'/') || Sem.endsWith(u'\\'))
                Sem.chop(1);
            if (!ALiteral.isEmpty() && !Sem.endsWith(ALiteral))
                Dir = IncluiDelimitador(Dir) + ALiteral;
            break;
        }
        case opNenhum:
            break;
        }
    }
    // CaminhoLocal is applied only for creating the folders; the caller gets the path as it was
    // built. mkpath also creates missing parents and accepts a folder that already exists.
    QDir().mkpath(CaminhoLocal(Dir));
    return Dir;
}

// --- Technical responsible ------------------------------------------------------------

void TRespTecConf::Assign(const TRespTecConf& De)
{
    IdCSRT = De.IdCSRT;
    CSRT = De.CSRT;
}

// Both values of this group belong to the session section, so nothing is written or read without
// one.
void TRespTecConf::GravarIni(TIniFile& AIni) const
{
    const QString& S = FConfiguracoes->SessaoIni();
    if (!S.isEmpty())
        AIni.WriteInteger(S, QStringLiteral("IdCSRT"), IdCSRT);
}

void TRespTecConf::LerIni(const TIniFile& AIni)
{
    const QString& S = FConfiguracoes->SessaoIni();
    if (S.isEmpty())
        return;
    IdCSRT = AIni.ReadInteger(S, QStringLiteral("IdCSRT"), IdCSRT);
    CSRT = AIni.ReadString(S, QStringLiteral("CSRT"), CSRT);
}

// --- The configuration -------------------------------------------------------------

TConfiguracoes::TConfiguracoes(TZIVoDFe* AOwner) : FOwner(AOwner) { CriarGrupos(); }

TConfiguracoes::~TConfiguracoes() = default;

// Runs in the constructor, where C++ calls the creation functions of TConfiguracoes itself even if
// a derived class overrides them. Calling it again replaces all five groups, so pointers or
// references to the old ones must not be kept.
void TConfiguracoes::CriarGrupos()
{
    FGeral = CriarGeralConf();
    FWebServices = CriarWebServicesConf();
    FCertificados = CriarCertificadosConf();
    FArquivos = CriarArquivosConf();
    FRespTec = CriarRespTecConf();
}

// Each group receives a plain pointer back to its configuration for the owner, the key and the
// section name, so it must not outlive it. The other groups may not exist yet while one is being
// constructed.
std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeralConf() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServicesConf()
{
    return std::make_unique<TWebServicesConf>(this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificadosConf()
{
    return std::make_unique<TCertificadosConf>(this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivosConf() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTecConf() { return std::make_unique<TRespTecConf>(this); }

// Null without an owner, which is why each setter tests the result; such a configuration merely
// stores its values.
TDFeSSL* TConfiguracoes::SSL() const { return FOwner ? &FOwner->SSL() : nullptr; }

// FGeral comes first, so the engine has its libraries chosen before the proxy, time-out and
// certificate values reach it. LerIni keeps the same order.
void TConfiguracoes::Assign(const TConfiguracoes& De)
{
    FGeral->Assign(*De.FGeral);
    FWebServices->Assign(*De.FWebServices);
    FCertificados->Assign(*De.FCertificados);
    FArquivos->Assign(*De.FArquivos);
    FRespTec->Assign(*De.FRespTec);
}

void TConfiguracoes::GravarIni(TIniFile& AIni)
{
    FGeral->GravarIni(AIni);
    FWebServices->GravarIni(AIni);
    FCertificados->GravarIni(AIni);
    FArquivos->GravarIni(AIni);
    FRespTec->GravarIni(AIni);
}

// ChaveCryptINI must be the key used when the file was written, and SessaoIni() the same section;
// another key decodes the secrets into wrong text without raising an error here.
void TConfiguracoes::LerIni(const TIniFile& AIni)
{
    FGeral->LerIni(AIni);
    FWebServices->LerIni(AIni);
    FCertificados->LerIni(AIni);
    FArquivos->LerIni(AIni);
    FRespTec->LerIni(AIni);
}

// For a file the caller names explicitly: a missing one throws, instead of falling back on the
// built-in resource as TWebServicesConf::LerParams does.
void TConfiguracoes::LerParams(const QString& NomeArqParams)
{
    if (!QFile::exists(CaminhoLocal(NomeArqParams)))
        throw EZIVoDFeException(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + NomeArqParams);
    FWebServices->LerParamsArquivo(NomeArqParams);
}
