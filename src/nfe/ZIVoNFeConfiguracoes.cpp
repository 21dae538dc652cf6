/*
 * Keeps the NF-e settings that the base configuration groups lack: copies them, saves and loads
 * them in one ini section, and builds the folders for documents, voided ranges, events and
 * downloads. The configuration object creates both groups through its factory overrides, and the
 * groups go back to it for the section name, the encryption key and the owning component. Copying,
 * saving and loading run the base class first and then handle the NF-e fields. Loading passes the
 * current value as the default, so a key absent from the ini leaves its setting as it was.
 */
#include "ZIVoNFeConfiguracoes.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "IniFile.h"
#include "Textos.h"
#include "ZIVoDFe.h"

#include <QDir>

namespace {

// The folder without trailing delimiters.
QString SemDelimitador(QString Pasta)
{
    // The size test stops at one character, so a root "/" survives instead of becoming an empty
    // path; "/nfe/Inu//" becomes "/nfe/Inu".
    while (Pasta.size() > 1 && (Pasta.endsWith(u'/') || Pasta.endsWith(u'\\')))
        Pasta.chop(1);
    return Pasta;
}

}  // namespace

// --- General ----------------------------------------------------------------------

void TGeralConfNFe::SetModeloDF(TpcnModeloDF Valor)
{
    // The numeric code is derived from the model here, so both fields change together; assigning
    // FModeloDF directly would leave the code stale.
    FModeloDF = Valor;
    FModeloDFCodigo = ModeloDFToStr(Valor).toInt();
}

void TGeralConfNFe::SetIdCSC(const QString& Valor)
{
    // An id that was never set stays empty when it is given an empty text, as LerIni does when the
    // key is absent; over a stored id, an empty text becomes "000000".
    if (Valor == FIdCSC)
        return;
    bool Ok = false;
    int Numero = Valor.trimmed().toInt(&Ok);
    if (!Ok)
        Numero = 0;
    // " 12 " gives "000012" and "abc" gives "000000"; a longer number such as 1234567 keeps only
    // its first six digits, "123456".
    FIdCSC = QString::number(Numero).rightJustified(6, u'0').left(6);
}

void TGeralConfNFe::SetCSC(const QString& Valor)
{
    if (Valor == FCSC)
        return;
    FCSC = Valor.trimmed();
}

void TGeralConfNFe::Assign(const TGeralConf& De)
{
    TGeralConf::Assign(De);
    // A source that is a plain base group has no NF-e fields, so only the base part is copied and
    // the rest stays unchanged.
    const auto* NFe = dynamic_cast<const TGeralConfNFe*>(&De);
    if (!NFe)
        return;
    SetModeloDF(NFe->FModeloDF);
    SetVersaoDF(NFe->FVersaoDF);
    AtualizarXMLCancelado = NFe->AtualizarXMLCancelado;
    SetIdCSC(NFe->FIdCSC);
    SetCSC(NFe->FCSC);
    VersaoQRCode = NFe->VersaoQRCode;
    CamposFatObrigatorios = NFe->CamposFatObrigatorios;
    ForcarGerarTagRejeicao938 = NFe->ForcarGerarTagRejeicao938;
}

void TGeralConfNFe::GravarIni(TIniFile& AIni) const
{
    TGeralConf::GravarIni(AIni);
    const QString& S = FConfiguracoes->SessaoIni();
    // The CSC passes through code page 1252, StrCrypt and base64 in that order; base64 turns the
    // binary result into plain text that fits an ini value.
    const QByteArray& Chave = FConfiguracoes->ChaveCryptINI;
    AIni.WriteString(S, QStringLiteral("IdCSC"), FIdCSC);
    // The CSC is a secret: only its protected form, and only with the key.
    if (!Chave.isEmpty())
        AIni.WriteString(S, QStringLiteral("CSC"),
                         QString::fromLatin1(StrCrypt(CodificaPagina(FCSC, 1252), Chave).toBase64()));
    // Enumerations are saved as their ordinals, so reordering their members would change the
    // meaning of ini files already saved.
    AIni.WriteInteger(S, QStringLiteral("ModeloDF"), int(FModeloDF));
    AIni.WriteInteger(S, QStringLiteral("VersaoDF"), int(FVersaoDF));
    AIni.WriteBool(S, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    AIni.WriteInteger(S, QStringLiteral("VersaoQRCode"), int(VersaoQRCode));
    AIni.WriteBool(S, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    // This key differs from the field name; LerIni reads the same text, so both must change
    // together.
    AIni.WriteInteger(S, QStringLiteral("TagNT2018005"), int(ForcarGerarTagRejeicao938));
}

void TGeralConfNFe::LerIni(const TIniFile& AIni)
{
    TGeralConf::LerIni(AIni);
    const QString& S = FConfiguracoes->SessaoIni();
    SetIdCSC(AIni.ReadString(S, QStringLiteral("IdCSC"), FIdCSC));
    if (AIni.ValueExists(S, QStringLiteral("CSC"))) {
        // Undoes the steps of GravarIni in reverse order. ChaveCryptINI must already hold the key
        // used for saving, or the text recovered is not the CSC.
        const QByteArray Bytes = QByteArray::fromBase64(AIni.ReadString(S, QStringLiteral("CSC")).toLatin1());
        SetCSC(DecodificaPagina(StrCrypt(Bytes, FConfiguracoes->ChaveCryptINI), 1252));
    }
    SetModeloDF(TpcnModeloDF(AIni.ReadInteger(S, QStringLiteral("ModeloDF"), int(FModeloDF))));
    SetVersaoDF(TpcnVersaoDF(AIni.ReadInteger(S, QStringLiteral("VersaoDF"), int(FVersaoDF))));
    AtualizarXMLCancelado = AIni.ReadBool(S, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    VersaoQRCode = TpcnVersaoQrCode(AIni.ReadInteger(S, QStringLiteral("VersaoQRCode"), int(VersaoQRCode)));
    CamposFatObrigatorios = AIni.ReadBool(S, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 =
        TForcarGeracaoTag(AIni.ReadInteger(S, QStringLiteral("TagNT2018005"), int(ForcarGerarTagRejeicao938)));
}

// --- Files ------------------------------------------------------------------------

void TArquivosConfNFe::Assign(const TArquivosConf& De)
{
    TArquivosConf::Assign(De);
    const auto* NFe = dynamic_cast<const TArquivosConfNFe*>(&De);
    if (!NFe)
        return;
    EmissaoPathNFe = NFe->EmissaoPathNFe;
    SalvarEvento = NFe->SalvarEvento;
    SalvarApenasNFeProcessadas = NFe->SalvarApenasNFeProcessadas;
    NormatizarMunicipios = NFe->NormatizarMunicipios;
    PathNFe = NFe->PathNFe;
    PathInu = NFe->PathInu;
    PathEvento = NFe->PathEvento;
    PathArquivoMunicipios = NFe->PathArquivoMunicipios;
    DownloadNFe.Assign(NFe->DownloadNFe);
}

void TArquivosConfNFe::GravarIni(TIniFile& AIni)
{
    TArquivosConf::GravarIni(AIni);
    const QString& S = FConfiguracoes->SessaoIni();
    AIni.WriteBool(S, QStringLiteral("SalvarEvento"), SalvarEvento);
    AIni.WriteBool(S, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    AIni.WriteBool(S, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    AIni.WriteBool(S, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    AIni.WriteString(S, QStringLiteral("PathNFe"), PathNFe);
    AIni.WriteString(S, QStringLiteral("PathInu"), PathInu);
    AIni.WriteString(S, QStringLiteral("PathEvento"), PathEvento);
    AIni.WriteString(S, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
    // The download group has no section of its own; the "Download." prefix keeps its keys apart
    // within the shared one.
    AIni.WriteString(S, QStringLiteral("Download.PathDownload"), DownloadNFe.PathDownload);
    AIni.WriteBool(S, QStringLiteral("Download.SepararPorNome"), DownloadNFe.SepararPorNome);
}

void TArquivosConfNFe::LerIni(const TIniFile& AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString& S = FConfiguracoes->SessaoIni();
    SalvarEvento = AIni.ReadBool(S, QStringLiteral("SalvarEvento"), SalvarEvento);
    SalvarApenasNFeProcessadas = AIni.ReadBool(S, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    EmissaoPathNFe = AIni.ReadBool(S, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    NormatizarMunicipios = AIni.ReadBool(S, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathNFe = AIni.ReadString(S, QStringLiteral("PathNFe"), PathNFe);
    PathInu = AIni.ReadString(S, QStringLiteral("PathInu"), PathInu);
    PathEvento = AIni.ReadString(S, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios = AIni.ReadString(S, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
    DownloadNFe.PathDownload = AIni.ReadString(S, QStringLiteral("Download.PathDownload"), DownloadNFe.PathDownload);
    DownloadNFe.SepararPorNome = AIni.ReadBool(S, QStringLiteral("Download.SepararPorNome"), DownloadNFe.SepararPorNome);
}

QString TArquivosConfNFe::LiteralDoModelo(int Modelo) const
{
    switch (Modelo) {
    case 0:
        return FConfiguracoes->Owner() ? FConfiguracoes->Owner()->GetNomeModeloDFe() : QStringLiteral("NFe");
    case 55:
        return QStringLiteral("NFe");
    case 65:
        return QStringLiteral("NFCe");
    default:
        return QString();
    }
}

QString TArquivosConfNFe::GetPathNFe(const QDateTime& Data, const QString& CNPJ, int Modelo)
{
    const QString Literal = LiteralDoModelo(Modelo);
    // The model literal is passed twice, as the folder literal and as the last argument, which the
    // other folder methods leave at its default.
    return SemDelimitador(GetPath(PathNFe, Literal, CNPJ, Data, Literal));
}

QString TArquivosConfNFe::GetPathInu(const QString& CNPJ)
{
    return SemDelimitador(GetPath(PathInu, QStringLiteral("Inu"), CNPJ));
}

QString TArquivosConfNFe::GetPathEvento(TpcnTpEvento tipoEvento, const QString& CNPJ, const QDateTime& Data)
{
    QString Pasta = GetPath(PathEvento, QStringLiteral("Evento"), CNPJ, Data);
    if (AdicionarLiteral) {
        // The event level is added after GetPath has returned, so this method has to create that
        // folder itself; mkpath also creates missing parents.
        Pasta = IncluiDelimitador(Pasta) + TpEventoToDescStr(tipoEvento);
        QDir().mkpath(CaminhoLocal(Pasta));
    }
    return SemDelimitador(Pasta);
}

QString TArquivosConfNFe::GetPathDownload(const QString& xNome, const QString& CNPJ, const QDateTime& Data)
{
    // The fallback is stored in the setting itself, so later calls keep this folder even if
    // PathSalvar changes, and a later GravarIni writes it to the ini.
    if (DownloadNFe.PathDownload.isEmpty())
        DownloadNFe.PathDownload = PathSalvar();
    QString Base = DownloadNFe.PathDownload;
    // The name level goes below the download folder before GetPath adds its own levels; an empty
    // name adds none.
    if (DownloadNFe.SepararPorNome && !xNome.isEmpty())
        Base = IncluiDelimitador(Base) + SoLetrasNumeros(xNome);
    return SemDelimitador(GetPath(Base, QStringLiteral("Down"), CNPJ, Data));
}

// --- The configuration ------------------------------------------------------------

TConfiguracoesNFe::TConfiguracoesNFe(TZIVoDFe* AOwner) : TConfiguracoes(AOwner)
{
    // Called here because virtual calls made while the base constructor runs would not reach the
    // factory overrides of this class.
    CriarGrupos();
    FSessaoIni = QStringLiteral("NFe");
    WebServices().ResourceName = QStringLiteral("ZIVoNFeServicos");
}

// Geral() and Arquivos() use an unchecked static_cast to the NF-e types, so both factories must
// return those types or classes derived from them.
std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeralConf() { return std::make_unique<TGeralConfNFe>(this); }

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivosConf()
{
    return std::make_unique<TArquivosConfNFe>(this);
}
