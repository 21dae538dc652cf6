/*
 * Ties together the work on NF-e documents: it owns the loaded notes, the web service objects and
 * the settings, and drives them. Enviar clears old results, checks the count, signs, validates,
 * transmits and then prints; Consultar asks about one key or about each loaded note. The remaining
 * methods answer what such work needs to know: the class of a status code, the schema and service
 * that apply, the QR-code address of an NFC-e and the contingency key. The link to the DANFE
 * report mirrors the one kept in TZIVoDFeDANFeReport.
 */
#include "ZIVoNFe.h"

#include "CodePage.h"
#include "DFeOpenSSL.h"
#include "EnvEventoNFe.h"
#include "Decimal.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "Textos.h"
#include "ZIVoDFeDANFeReport.h"
#include "ZIVoNFeNotasFiscais.h"

#include <openssl/evp.h>

namespace {

// Two upper-case hexadecimal digits per byte of the text in the system code page.
QString HexaTexto(const QString& Texto)
{
    // The text "A1" becomes "4131". Callers that need lower case convert the result themselves.
    return QString::fromLatin1(CodificaPagina(Texto, 1252).toHex().toUpper());
}

// An amount with two decimals and a point.
QString ValorComPonto(Currency Valor)
{
    // Both separators are set here so that the result does not depend on regional settings: 1234.5
    // gives "1234.50". The value goes into an address and into its hash, where a comma would
    // change both.
    TFormatSettings Formato;
    Formato.DecimalSeparator = u'.';
    Formato.ThousandSeparator = QChar();
    return FormatCurr(QStringLiteral("0.00"), Valor, Formato);
}

// SHA-1 of the bytes, upper-case hexadecimal.
QString Sha1Hexa(const QByteArray& Bytes)
{
    unsigned char Digest[EVP_MAX_MD_SIZE];
    unsigned int Tamanho = 0;
    if (EVP_Digest(Bytes.constData(), size_t(Bytes.size()), Digest, &Tamanho, DigestOpenSSL(dgstSHA1), nullptr) != 1)
        throw EZIVoDFeException(QStringLiteral("Erro ao calcular o hash SHA-1"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Digest), int(Tamanho)).toHex().toUpper());
}

}  // namespace

TZIVoNFe::TZIVoNFe(QObject* AOwner)
    : TZIVoDFe(AOwner), FCartaCorrecao(std::make_unique<TCartaCorrecao>()), FEventoNFe(std::make_unique<TEventoNFe>())
{
    // The settings are created first, before the notes and the services are handed a pointer to
    // this component. A virtual call made from the base constructor would not reach the
    // CreateConfiguracoes of this class.
    RecriarConfiguracoes();
    FNotasFiscais = std::make_unique<TNotasFiscais>(this);
    FWebServices = std::make_unique<TWebServices>(this);
}

TZIVoNFe::~TZIVoNFe()
{
    // The field of the report is written directly, so that no setter calls back into this
    // component while it is being destroyed. The link is left alone if the report already belongs
    // to another component.
    if (TZIVoDFeDANFeReport* Report = DANFE(); Report && Report->FZIVoNFe == this)
        Report->FZIVoNFe = nullptr;
}

std::unique_ptr<TConfiguracoes> TZIVoNFe::CreateConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

TZIVoDFeDANFeReport* TZIVoNFe::DANFE() const { return static_cast<TZIVoDFeDANFeReport*>(FDANFE.data()); }

void TZIVoNFe::SetDANFE(TZIVoDFeDANFeReport* Valor)
{
    if (Valor == DANFE())
        return;
    TZIVoDFeDANFeReport* Antigo = DANFE();
    // Stored before the calls below, for the same reason as in SetZIVoNFe: the report checks
    // DANFE() and stops the mutual calls once it finds the new value. The old report is unlinked
    // only if it still points here.
    FDANFE = Valor;
    if (Antigo && Antigo->ZIVoNFe() == this)
        Antigo->SetZIVoNFe(nullptr);
    if (Valor && Valor->ZIVoNFe() != this)
        Valor->SetZIVoNFe(this);
}

void TZIVoNFe::SetStatus(TStatusZIVoNFe Valor)
{
    if (Valor == FStatus)
        return;
    // The field changes before the handler runs, so OnStatusChange already sees the new status.
    // Setting the same status again does not call it.
    FStatus = Valor;
    if (OnStatusChange)
        OnStatusChange();
}

QString TZIVoNFe::GetNomeModeloDFe() const { return ModeloDFToPrefixo(Configuracoes().Geral().ModeloDF()); }

QString TZIVoNFe::GetNameSpaceURI() const { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }

QString TZIVoNFe::GetSchemaName(const QString& NomeServico) const
{
    bool Ok = false;
    const TLayOut Layout = ServicoToLayOut(Ok, NomeServico);
    // A service name without a layout gives an empty name, which GerarNomeArqSchema takes as
    // having no schema file.
    return Ok ? SchemaNFeToStr(LayOutToSchema(Layout)) : QString();
}

void TZIVoNFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                           const QStringList& sCC, const QStringList& Anexos, QIODevice* StreamNFe,
                           const QString& NomeArq, const QStringList& sReplyTo)
{
    SetStatus(stNFeEmail);
    try {
        TZIVoDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo);
    } catch (...) {
        // The status returns to idle on failure as well, and the exception is then passed on
        // unchanged to the caller.
        SetStatus(stIdle);
        throw;
    }
    SetStatus(stIdle);
}

bool TZIVoNFe::Enviar(int ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
}

bool TZIVoNFe::Enviar(const QString& ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    TWebServices& WS = WebServices();
    // Cleared before the checks, so that a refused batch does not leave the results of an earlier
    // transmission behind.
    WS.Enviar().Clear();
    WS.Retorno().Clear();
    TNotasFiscais& Notas = NotasFiscais();
    // A batch holds from 1 to 50 notes; both limits are tested before anything is signed or sent.
    if (Notas.Count() <= 0)
        GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    if (Notas.Count() > 50)
        GerarException(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade "
                                      "atual: ") +
                       QString::number(Notas.Count()));
    // Signing comes before validation, so that the schema check sees the documents with their
    // signatures, as they will be sent.
    Notas.Assinar();
    Notas.Validar();
    const bool Resultado = WS.Envia(ALote, Sincrono, Zipado);
    // Printing needs a linked report and is decided note by note: a confirmed note is printed even
    // if Resultado is false for the batch.
    if (DANFE())
        for (int i = 0; i < Notas.Count(); ++i)
            if (Imprimir && Notas[i].Confirmada())
                Notas[i].Imprimir();
    return Resultado;
}

bool TZIVoNFe::Consultar(const QString& AChave)
{
    TNotasFiscais& Notas = NotasFiscais();
    if (Notas.Count() <= 0 && AChave.isEmpty())
        GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta& Consulta = WebServices().Consulta();
    // A given key takes precedence over the loaded notes and removes them from the list; callers
    // that still need them must use the variant without a key.
    if (!AChave.isEmpty()) {
        Notas.Clear();
        Consulta.SetNFeChave(AChave);
        if (!Consulta.Executar())
            GerarException(Consulta.Msg());
        return true;
    }
    // Each note is queried in turn through the same Consulta object. The first query that fails
    // raises its message, so the notes after it are not queried.
    for (int i = 0; i < Notas.Count(); ++i) {
        Consulta.SetNFeChave(Notas[i].NumID());
        if (!Consulta.Executar())
            GerarException(Consulta.Msg());
    }
    return true;
}

bool TZIVoNFe::CstatConfirmada(int AValue) { return AValue == 100 || AValue == 150; }

bool TZIVoNFe::CstatDenegada(int AValue)
{
    switch (AValue) {
    case 110: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

// Processed means confirmed or denied. The cancellation codes are not part of it: 101 gives false
// here and true in CstatCancelada.
bool TZIVoNFe::CstatProcessado(int AValue) { return CstatConfirmada(AValue) || CstatDenegada(AValue); }

bool TZIVoNFe::CstatCancelada(int AValue) { return AValue == 101 || AValue == 151 || AValue == 155; }

bool TZIVoNFe::EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo)
{
    // Only an NFC-e in version 3.10 depends on the state: code 13 gives false and other codes
    // true. In version 4.00 code 13 gives true as well, through the line below.
    if (AModelo == moNFCe && AVersao == ve310)
        return AUFCodigo != 13;
    return AVersao == ve310 || AVersao == ve400;
}

TSchemaNFe TZIVoNFe::IdentificaSchema(const QString& AXML)
{
    // The tests look for the start of a tag without its closing bracket, so that attributes may
    // follow. The first match wins, and a text with none of these tags counts as schNfe.
    if (AXML.contains(QStringLiteral("<infNFe")))
        return schNfe;
    if (AXML.contains(QStringLiteral("<infCanc")))
        return schcancNFe;
    if (AXML.contains(QStringLiteral("<infInut")))
        return schInutNFe;
    if (AXML.contains(QStringLiteral("<infEvento"))) {
        const qsizetype Inicio = AXML.indexOf(QStringLiteral("<tpEvento>"));
        const qsizetype Fim = AXML.indexOf(QStringLiteral("</tpEvento>"), Inicio);
        // The 10 is the length of the opening tag "<tpEvento>", so the slice holds just the code
        // between the tags. If either tag is not found, Tipo stays empty and the result is
        // schEnvCCe.
        const QString Tipo = (Inicio >= 0 && Fim > Inicio) ? AXML.mid(Inicio + 10, Fim - Inicio - 10).trimmed() : QString();
        if (Tipo == u"110111")
            return schEnvEventoCancNFe;
        if (Tipo == u"210200" || Tipo == u"210210" || Tipo == u"210220" || Tipo == u"210240")
            return schEnvConfRecebto;
        if (Tipo == u"110140")
            return schEnvEPEC;
        return schEnvCCe;
    }
    return schNfe;
}

QString TZIVoNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    const QString Nome = GetSchemaName(LayOutToServico(ALayOut));
    if (Nome.isEmpty())
        return QString();
    double Versao = VersaoServico;
    return AchaArquivoSchema(Nome, Versao);
}

void TZIVoNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, QString& URL, QString& Servico,
                                  QString& SoapAction)
{
    const TConfiguracoesNFe& Conf = Configuracoes();
    QString UF = Conf.WebServices().UF();
    // In SVC contingency the services are looked up under the name of the virtual authority
    // instead of the state.
    if (Conf.Geral().FormaEmissao() == teSVCAN)
        UF = QStringLiteral("SVC-AN");
    else if (Conf.Geral().FormaEmissao() == teSVCRS)
        UF = QStringLiteral("SVC-RS");
    Versao = VersaoDFToDbl(Conf.Geral().VersaoDF());
    // The three texts are emptied first, so that a lookup without a result cannot hand back the
    // values of an earlier call.
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TZIVoDFe::LerServicoDeParams(GetNomeModeloDFe(), UF, Conf.WebServices().Ambiente(), LayOutToServico(LayOutServico),
                                 Versao, URL, Servico, SoapAction);
}

QString TZIVoNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    const TConfiguracoesNFe& Conf = Configuracoes();
    const double Versao = TZIVoDFe::LerVersaoDeParams(GetNomeModeloDFe(), Conf.WebServices().UF(),
                                                      Conf.WebServices().Ambiente(), LayOutToServico(LayOutServico),
                                                      VersaoDFToDbl(Conf.Geral().VersaoDF()));
    // Two decimals and a point, whatever the regional settings: 4 becomes "4.00".
    return QString::number(Versao, 'f', 2);
}

TpcnVersaoQrCode TZIVoNFe::AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML)
{
    // The comparison relies on the order of TpcnVersaoDF. Up to ve310 the configured QR-code
    // version is ignored; above it veqr100 is the lowest result, so veqr000 is raised to veqr100
    // and veqr200 stays.
    if (AVersaoXML <= ve310)
        return veqr000;
    if (AVersaoQRCode == veqr000 || AVersaoQRCode == veqr100)
        return veqr100;
    return AVersaoQRCode;
}

QString TZIVoNFe::GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao)
{
    bool Ok = false;
    const TpcnVersaoQrCode VersaoQR = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, DblToVersaoDF(Ok, Versao));
    return LerURLDeParams(QStringLiteral("NFCe"), CUFtoUF(CUF), TipoAmbiente, QStringLiteral("URL-ConsultaNFCe"),
                          VersaoQrCodeToDbl(VersaoQR));
}

QString TZIVoNFe::GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                               const QString& Destinatario, const QDateTime& DataHoraEmissao, Currency ValorTotalNF,
                               Currency ValorTotalICMS, const QString& DigestValue, double Versao)
{
    const TGeralConfNFe& Geral = Configuracoes().Geral();
    // Without the code registered at the state the hash can never validate.
    if (Geral.CSC().isEmpty())
        throw EZIVoNFeException(QStringLiteral("CSC não informado para gerar o QR-Code da NFC-e"));

    bool Ok = false;
    const TpcnVersaoQrCode VersaoQR = AjustarVersaoQRCode(Geral.VersaoQRCode, DblToVersaoDF(Ok, Versao));
    const QString URLBase = LerURLDeParams(QStringLiteral("NFCe"), CUFtoUF(CUF), TipoAmbiente,
                                           QStringLiteral("URL-QRCode"), VersaoQrCodeToDbl(VersaoQR));
    const QString Chave = SoNumeros(AChaveNFe);
    const QString Dest = Destinatario.trimmed();
    // The date is written with the UTC offset of the state at that moment, then turned into
    // hexadecimal. It is used only in the layout before veqr200.
    QString DataHex = HexaTexto(DateTimeTodh(DataHoraEmissao) + GetUTC(CodigoParaUF(CUF), DataHoraEmissao));
    QString DigestHex = HexaTexto(DigestValue);
    // These three state codes get the hexadecimal parts in lower case. This must happen before P
    // is built, because the hash is taken over P and changes with the case of its letters.
    if (CUF == 35 || CUF == 41 || CUF == 50) {
        DataHex = DataHex.toLower();
        DigestHex = DigestHex.toLower();
    }

    bool NumeroOk = false;
    // An identifier that is not a number counts as 0 and raises nothing.
    int IdToken = Geral.IdCSC().trimmed().toInt(&NumeroOk);
    if (!NumeroOk)
        IdToken = 0;
    // The older layout wants six digits, the newer one no leading zeros: 1 gives "000001" or "1".
    // The same Token goes into the hashed text and into the address, so the two always agree.
    const QString Token = VersaoQR < veqr200 ? IntToStrZero(IdToken, 6) : QString::number(IdToken);
    const QString Ambiente = TpAmbToStr(TipoAmbiente);

    QString P;
    if (VersaoQR < veqr200) {
        // P ends with "&cIdToken=" in this layout, so that appending Token completes the last
        // parameter both for the hash and for the address. The recipient is left out entirely when
        // blank.
        P = QStringLiteral("chNFe=") + Chave + QStringLiteral("&nVersao=100&tpAmb=") + Ambiente;
        if (!Dest.isEmpty())
            P += QStringLiteral("&cDest=") + Dest;
        P += QStringLiteral("&dhEmi=") + DataHex + QStringLiteral("&vNF=") + ValorComPonto(ValorTotalNF) +
             QStringLiteral("&vICMS=") + ValorComPonto(ValorTotalICMS) + QStringLiteral("&digVal=") + DigestHex +
             QStringLiteral("&cIdToken=");
    } else {
        // The newer layout separates its values with bars and holds only key, version and
        // environment, unless the key shows emission type 9. Then day, total and digest follow:
        // day 5 and a total of 10 add "05|10.00|" and the digest.
        P = Chave + QStringLiteral("|2|") + Ambiente + u'|';
        if (ExtrairTipoEmissaoChaveAcesso(Chave) == 9)
            P += QString::number(DataHoraEmissao.date().day()).rightJustified(2, u'0') + u'|' +
                 ValorComPonto(ValorTotalNF) + u'|' + DigestHex + u'|';
    }
    // The CSC enters only the hashed text and never the returned address. P and Token must
    // therefore appear in the address exactly as hashed here.
    const QString Hash = Sha1Hexa(CodificaPagina(P + Token + Geral.CSC(), 1252));

    // The configured base address may already hold a query, in which case the parameters are
    // joined to it with "&".
    if (VersaoQR < veqr200)
        return URLBase + (URLBase.contains(u'?') ? u'&' : u'?') + P + Token + QStringLiteral("&cHashQRCode=") + Hash;
    // "?p=" is added only if the base address does not bring it along, so both forms of
    // configuration give the same result.
    return URLBase + (URLBase.contains(QStringLiteral("?p=")) ? QString() : QStringLiteral("?p=")) + P + Token + u'|' +
           Hash;
}

QString TZIVoNFe::GerarChaveContingencia(const TNFe& FNFe)
{
    // The key is put together from fixed-width parts: state 2, emission type 1, document 14, total
    // 14, ICMS flag 1, ST flag 1 and day 2, which makes 35 digits, plus a check digit. A part of
    // another width would shift the weights used below.
    const bool Exterior = FNFe.Dest.EnderDest.UF == u"EX";
    QString Chave;
    if (Exterior)
        Chave = QStringLiteral("99");
    else if (FNFe.Ide.tpNF == tnSaida)
        Chave = QString::number(FNFe.Dest.EnderDest.cMun).left(2);
    else
        Chave = QString::number(FNFe.Emit.EnderEmit.cMun).left(2);

    switch (FNFe.Ide.tpEmis) {
    case teContingencia: case teFSDA: case teSVCAN: case teSVCRS:
        Chave += TpEmisToStr(FNFe.Ide.tpEmis);
        break;
    default:
        Chave += u'0';
    }

    // An 11-digit CPF is filled with zeros on the left to 14 places, and a recipient abroad gets
    // 14 zeros.
    Chave += Exterior ? QString(14, u'0') : FNFe.Dest.CNPJCPF.trimmed().rightJustified(14, u'0').left(14);
    // Raw counts ten-thousandths, so dividing by 100 gives cents: 1234.56 is 12345600 raw, then
    // 123456, written as "00000000123456". Rounding comes first because the integer division would
    // cut off the rest.
    const qint64 Centavos = ArredondaDecimais(FNFe.Total.ICMSTot.vNF, 2, raMeioPar).Raw() / 100;
    Chave += IntToStrZero(Centavos, 14);
    // The flag is 1 for an amount other than zero and 2 for zero; the ST flag works the same way.
    Chave += FNFe.Total.ICMSTot.vICMS != Currency() ? u'1' : u'2';
    Chave += FNFe.Total.ICMSTot.vST != Currency() ? u'1' : u'2';
    Chave += QString::number(FNFe.Ide.dEmi.date().day()).rightJustified(2, u'0');

    // One weight per digit, running 2 to 9 from the right and starting over. The string must keep
    // 35 characters, as the loop indexes it alongside the digits.
    static const char Pesos[] = "43298765432987654329876543298765432";
    const QString Digitos = SoNumeros(Chave);
    int Digito = 0;
    // With fewer than 35 digits no sum is made and the check digit stays 0.
    if (Digitos.size() >= 35) {
        int Soma = 0;
        for (int I = 0; I < 35; ++I)
            Soma += Digitos[I].digitValue() * (Pesos[I] - '0');
        const int Resto = Soma % 11;
        // Modulo 11: remainders 0 and 1 would give 11 and 10, which do not fit one digit, so they
        // become 0. A sum of 150 leaves 7 and gives 4.
        Digito = (Resto == 0 || Resto == 1) ? 0 : 11 - Resto;
    }
    return Chave + QString::number(Digito);
}
