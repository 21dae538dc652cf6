/*
 * Sends Bloco X files to the state's service, queries a send by its receipt and asks for a
 * validation, each as one SOAP call. Each call class fills in the steps of TDFeWebService
 * (address, action, body, reading of the answer), which hand their results on through the shared
 * FP fields. LerRetWS cuts the response element out of FPRetornoWS into FPRetWS, and the send and
 * query calls then have TRetEnvBlocoX parse that text. A send travels as a Base64 ZIP made by
 * ZipUmArquivo, while a validation carries the XML itself, escaped.
 */
#include "BlocoXWebServices.h"

#include "FormatoNFe.h"
#include "Relogio.h"
#include "ZIVoBlocoX.h"

#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>

// libarchive hands its output to a callback that appends to Zip, so no temporary file is needed.
// Failures are gathered in Ok and raised only at the end, after the entry and the writer have been
// freed.
QByteArray ZipUmArquivo(const QString& NomeEntrada, const QByteArray& Conteudo)
{
    QByteArray Zip;
    archive* A = archive_write_new();
    archive_write_set_format_zip(A);
    archive_write_zip_set_compression_deflate(A);
    // Zero turns blocking off; otherwise libarchive would pad the end of the archive up to a whole
    // block.
    archive_write_set_bytes_per_block(A, 0);
    auto Escreve = [](archive*, void* Destino, const void* Dados, size_t Tamanho) -> la_ssize_t {
        static_cast<QByteArray*>(Destino)->append(static_cast<const char*>(Dados), qsizetype(Tamanho));
        return la_ssize_t(Tamanho);
    };
    bool Ok = archive_write_open(A, &Zip, nullptr, Escreve, nullptr) == ARCHIVE_OK;
    archive_entry* Entrada = archive_entry_new();
    archive_entry_set_pathname_utf8(Entrada, NomeEntrada.toUtf8().constData());
    archive_entry_set_size(Entrada, Conteudo.size());
    archive_entry_set_filetype(Entrada, AE_IFREG);
    archive_entry_set_perm(Entrada, 0644);
    archive_entry_set_mtime(Entrada, Agora().toSecsSinceEpoch(), 0);
    // The header goes first and the data must then fill exactly the size set on the entry, so a
    // short write counts as a failure.
    Ok = Ok && archive_write_header(A, Entrada) == ARCHIVE_OK &&
         archive_write_data(A, Conteudo.constData(), size_t(Conteudo.size())) == la_ssize_t(Conteudo.size());
    archive_entry_free(Entrada);
    // Close stands before the && so that it runs even after an error. It still writes the ZIP's
    // central directory through Escreve, so its own result counts too.
    Ok = archive_write_close(A) == ARCHIVE_OK && Ok;
    archive_write_free(A);
    if (!Ok)
        throw EZIVoDFeException(QStringLiteral("Erro ao compactar o arquivo ") + NomeEntrada);
    return Zip;
}

// --- TRetEnvBlocoX ------------------------------------------------------------------------------

bool TRetEnvBlocoX::LerXml()
{
    // The fields are assigned one by one: an exception part way gives false but leaves those
    // already read filled in. Without a Resposta group none of them is touched.
    try {
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("Resposta")).isEmpty())
            return false;
        Versao = Leitor.rAtributo(QStringLiteral("Versao"), QStringLiteral("Resposta"));
        SituacaoProcCod = int(Leitor.rCampo(tcInt, QStringLiteral("SituacaoProcessamentoCodigo")).AsInteger());
        SituacaoProcStr = Leitor.rCampo(tcStr, QStringLiteral("SituacaoProcessamentoDescricao")).AsString();
        Recibo = Leitor.rCampo(tcStr, QStringLiteral("Recibo")).AsString();
        Tipo = Leitor.rCampo(tcStr, QStringLiteral("Tipo")).AsString();
        Mensagem = Leitor.rCampo(tcStr, QStringLiteral("Mensagem")).AsString();
        DataRef = Leitor.rCampo(tcStr, QStringLiteral("DataReferencia")).AsString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// --- TWebServiceBlocoX ------------------------------------------------------------------------

TWebServiceBlocoX::TWebServiceBlocoX(TZIVoBlocoX* AOwner) : TDFeWebService(AOwner), FBlocoX(AOwner)
{
    FPHeaderElement.clear();
    FPBodyElement.clear();
}

void TWebServiceBlocoX::DefinirURL()
{
    const TConfiguracoesBlocoX& C = FBlocoX->Configuracoes();
    const bool Producao = C.WebServices().Ambiente() == taProducao;
    FPURL = Producao ? C.URLProducao : C.URLHomologacao;
    // The state's values are settings of the shop: without them there is nothing to call.
    if (FPURL.trimmed().isEmpty())
        GerarException(QStringLiteral("Bloco X não configurado: endereço do serviço de %1 vazio")
                           .arg(Producao ? QStringLiteral("produção") : QStringLiteral("homologação")));
    if (C.NameSpaceServico.trimmed().isEmpty())
        GerarException(QStringLiteral("Bloco X não configurado: namespace do serviço vazio"));
}

void TWebServiceBlocoX::DefineServicoEAction(const QString& Acao)
{
    FPServico = FBlocoX->Configuracoes().NameSpaceServico;
    // The two are joined without a separator, so a slash between namespace and action has to come
    // from the setting itself.
    FPSoapAction = FPServico.isEmpty() ? QString() : FPServico + Acao;
}

void TWebServiceBlocoX::LerRetWS(const QString& ElementoResposta)
{
    // The element with or without a namespace prefix, any letter case.
    const QString Nome = QRegularExpression::escape(ElementoResposta);
    // After the name only white space or the closing bracket may follow, so a longer name that
    // merely begins with ElementoResposta does not match.
    const QRegularExpression Abre(QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>").arg(Nome),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression Fecha(QStringLiteral("</(?:[\\w.-]+:)?%1\\s*>").arg(Nome),
                                   QRegularExpression::CaseInsensitiveOption);
    QString Conteudo;
    const auto Inicio = Abre.match(FPRetornoWS);
    if (Inicio.hasMatch()) {
        // The search starts after the opening tag and takes the first closing one. If either is
        // missing, Conteudo stays empty, which TratarResposta reports as false.
        const auto Fim = Fecha.match(FPRetornoWS, Inicio.capturedEnd());
        if (Fim.hasMatch())
            Conteudo = FPRetornoWS.mid(Inicio.capturedEnd(), Fim.capturedStart() - Inicio.capturedEnd());
    }
    FPRetWS = DecodificarTextoXML(Conteudo);
}

// --- TEnviarBlocoX ---------------------------------------------------------------------------------

TEnviarBlocoX::TEnviarBlocoX(TZIVoBlocoX* AOwner) : TWebServiceBlocoX(AOwner)
{
    // Needed at construction because Clear also creates the object that BlocoXRetorno()
    // dereferences.
    TEnviarBlocoX::Clear();
}

void TEnviarBlocoX::Clear()
{
    // Only the answer is reset: the XML and its archive stay for the send. The answer object is
    // replaced, so a reference taken earlier from BlocoXRetorno() must not be kept.
    TWebServiceBlocoX::Clear();
    SituacaoProcCod = 0;
    SituacaoProcStr.clear();
    Recibo.clear();
    Tipo.clear();
    Versao.clear();
    Mensagem.clear();
    FBlocoXRetorno = std::make_unique<TRetEnvBlocoX>();
}

void TEnviarBlocoX::SetXML(const QByteArray& Valor)
{
    // Setting the same text again keeps the archive, including one given through SetXMLZipado.
    if (Valor == FXML)
        return;
    FXML = Valor;
    FXMLZipado.clear();
}

QByteArray TEnviarBlocoX::XMLZipado()
{
    // The entry is always the send's, whenever the archive is first asked for.
    if (FXMLZipado.isEmpty() && !FXML.isEmpty())
        FXMLZipado = ZipUmArquivo(QStringLiteral("Enviar.xml"), FXML).toBase64();
    return FXMLZipado;
}

void TEnviarBlocoX::DefinirURL()
{
    TWebServiceBlocoX::DefinirURL();
    FPBodyElement = QStringLiteral("Enviar");
}

void TEnviarBlocoX::DefinirDadosMsg()
{
    // Base64 holds no character that XML would need escaped, so the text goes in as it is.
    FPDadosMsg = QStringLiteral("<pXmlZipado>") + QString::fromLatin1(XMLZipado()) + QStringLiteral("</pXmlZipado>");
}

// The result only tells that the response element had content. How the service judged the file is
// in SituacaoProcCod and the texts copied here from the parsed answer.
bool TEnviarBlocoX::TratarResposta()
{
    LerRetWS(QStringLiteral("EnviarResponse"));
    FBlocoXRetorno->Leitor.Arquivo = FPRetWS.toUtf8();
    FBlocoXRetorno->LerXml();
    SituacaoProcCod = FBlocoXRetorno->SituacaoProcCod;
    SituacaoProcStr = FBlocoXRetorno->SituacaoProcStr;
    Recibo = FBlocoXRetorno->Recibo;
    Tipo = FBlocoXRetorno->Tipo;
    Versao = FBlocoXRetorno->Versao;
    Mensagem = FBlocoXRetorno->Mensagem;
    return !FPRetWS.isEmpty();
}

// --- TConsultarBlocoX -----------------------------------------------------------------------------

TConsultarBlocoX::TConsultarBlocoX(TZIVoBlocoX* AOwner) : TWebServiceBlocoX(AOwner)
{
    TConsultarBlocoX::Clear();
}

void TConsultarBlocoX::Clear()
{
    // Recibo is left alone on purpose of use: it is the input from which DefinirDadosMsg builds
    // the query.
    TWebServiceBlocoX::Clear();
    SituacaoProcCod = 0;
    FBlocoXRetorno = std::make_unique<TRetEnvBlocoX>();
}

void TConsultarBlocoX::DefinirURL()
{
    // The base sets FPURL afresh on each call, so the operation is appended once and does not pile
    // up over repeated calls.
    TWebServiceBlocoX::DefinirURL();
    // No address: no operation either, so that the call stops for the missing address.
    if (!FPURL.isEmpty())
        FPURL += QStringLiteral("?op=Consultar");
    FPBodyElement = QStringLiteral("Consultar");
}

void TConsultarBlocoX::DefinirDadosMsg()
{
    FPDadosMsg = QStringLiteral("<pRecibo>") + Recibo + QStringLiteral("</pRecibo>");
}

bool TConsultarBlocoX::TratarResposta()
{
    LerRetWS(QStringLiteral("ConsultarResponse"));
    FBlocoXRetorno->Leitor.Arquivo = FPRetWS.toUtf8();
    FBlocoXRetorno->LerXml();
    // The receipt asked for is overwritten, so it must be set again before another query if the
    // answer carried none.
    Recibo = FBlocoXRetorno->Recibo;
    SituacaoProcCod = FBlocoXRetorno->SituacaoProcCod;
    return !FPRetWS.isEmpty();
}

// --- TValidarBlocoX ----------------------------------------------------------------------------------

void TValidarBlocoX::DefinirURL()
{
    TWebServiceBlocoX::DefinirURL();
    // No address: no operation either, so that the call stops for the missing address.
    if (!FPURL.isEmpty())
        FPURL += QStringLiteral("?op=Validar");
    FPBodyElement = QStringLiteral("Validar");
}

void TValidarBlocoX::DefinirDadosMsg()
{
    auto Logico = [](bool Valor) { return Valor ? QStringLiteral("true") : QStringLiteral("false"); };
    // The file travels as text inside pXml, hence the escaping; left raw, its tags would become
    // part of the SOAP message.
    FPDadosMsg = QStringLiteral("<pXml>") + EscaparTextoXML(QString::fromUtf8(XML)) + QStringLiteral("</pXml>") +
                 QStringLiteral("<pValidarPafEcfEEcf>") + Logico(ValidarPafEcfEEcf) +
                 QStringLiteral("</pValidarPafEcfEEcf>") + QStringLiteral("<pValidarAssinaturaDigital>") +
                 Logico(ValidarAssinaturaDigital) + QStringLiteral("</pValidarAssinaturaDigital>");
}

bool TValidarBlocoX::TratarResposta()
{
    // The answer is not parsed into fields here; its decoded text stays in FPRetWS.
    LerRetWS(QStringLiteral("ValidarResponse"));
    return !FPRetWS.isEmpty();
}

// --- TZIVoBlocoX_WebServices ---------------------------------------------------------------------

TZIVoBlocoX_WebServices::TZIVoBlocoX_WebServices(TZIVoBlocoX* AOwner)
    : FEnviarBlocoX(std::make_unique<TEnviarBlocoX>(AOwner)),
      FConsultarBlocoX(std::make_unique<TConsultarBlocoX>(AOwner)),
      FValidarBlocoX(std::make_unique<TValidarBlocoX>(AOwner))
{
}

TZIVoBlocoX_WebServices::~TZIVoBlocoX_WebServices() = default;
