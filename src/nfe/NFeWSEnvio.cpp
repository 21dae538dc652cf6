// Batch sending, the receipt query with its retries, and the single receipt query.
#include "NFeWebServices.h"

#include "ConsReciNFe.h"
#include "ConsSitNFe.h"
#include "Formatacao.h"
#include "FormatoNFe.h"
#include "NFe.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"

#include <zlib.h>

namespace {

// A gzip stream of Dados: deflate at the default level, no file name, time 0, system byte 255.
QByteArray Gzip(const QByteArray& Dados)
{
    // In zlib, adding 16 to the window bits of 15 asks for a gzip wrapper instead of a zlib one;
    // without it the header set below could not be used.
    z_stream Z{};
    if (deflateInit2(&Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZIVoNFeException(QStringLiteral("Erro ao compactar os dados"));
    gz_header Cabecalho{};
    // A fixed time and system byte keep the output the same for the same input, whenever and
    // wherever it is produced.
    Cabecalho.time = 0;
    Cabecalho.os = 255;
    deflateSetHeader(&Z, &Cabecalho);
    QByteArray Saida;
    // deflateBound gives the largest size the output can reach, so one deflate call with Z_FINISH
    // can complete the stream. It is asked after the header is set, and 32 more bytes are added.
    Saida.resize(static_cast<qsizetype>(deflateBound(&Z, static_cast<uLong>(Dados.size())) + 32));
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Dados.constData()));
    Z.avail_in = static_cast<uInt>(Dados.size());
    Z.next_out = reinterpret_cast<Bytef*>(Saida.data());
    Z.avail_out = static_cast<uInt>(Saida.size());
    const int R = deflate(&Z, Z_FINISH);
    // The length is what the buffer offered less what zlib left free: 1000 offered and 700 free
    // means 300 bytes used. The buffer is cut to it only after the result has been checked.
    const qsizetype Tamanho = Saida.size() - Z.avail_out;
    deflateEnd(&Z);
    // Only Z_STREAM_END means that the whole input was written with its trailer. The stream is
    // released before the throw, so the failure does not leak zlib's memory.
    if (R != Z_STREAM_END)
        throw EZIVoNFeException(QStringLiteral("Erro ao compactar os dados"));
    Saida.truncate(Tamanho);
    return Saida;
}

// A number with two decimals and a point.
QString ComPonto(double Valor) { return QString::number(Valor, 'f', 2); }


// The layout version of the first document, else the configured one.
TpcnVersaoDF VersaoDoLote(const TNotasFiscais& Notas, const TConfiguracoesNFe& C)
{
    if (Notas.Count() == 0)
        return C.Geral().VersaoDF();
    bool Ok = false;
    // One batch goes out under one layout, so the first document speaks for all of them.
    return DblToVersaoDF(Ok, Notas[0].NFe().infNFe.Versao());
}

}  // namespace

// --- The batch services' common steps -------------------------------------------------

void TNFeWebService::DefinirURLDoLote(TpcnVersaoDF Versao, TLayOut LayoutAutorizacao, TLayOut LayoutAntigo)
{
    // Sending and receipt query share this step and differ only in the two layouts they pass.
    // Model and state come from the first document, and from the configuration when none is
    // loaded.
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    TpcnModeloDF Modelo = C.Geral().ModeloDF();
    int UF = C.WebServices().UFCodigo();
    if (const TNotasFiscais& Notas = NFeOwner().NotasFiscais(); Notas.Count() > 0) {
        const TNFe& N = Notas[0].NFe();
        bool Ok = false;
        Modelo = StrToModeloDF(Ok, QString::number(N.Ide.modelo));
        UF = N.Ide.cUF;
        // The address is looked up with the configured environment. A document made for the other
        // environment is therefore refused here, before it could be sent to the wrong service.
        // Only the first document is compared.
        if (N.Ide.tpAmb != C.WebServices().Ambiente())
            throw EZIVoNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                                   "(Configuracoes.WebServices.Ambiente)"));
    }
    // FPLayout settles more than the address: DefinirServicoEAction reads it to choose between the
    // older reception names and the authorisation ones, so this step has to come first.
    FPLayout = TZIVoNFe::EhAutorizacao(Versao, Modelo, UF) ? LayoutAutorizacao : LayoutAntigo;
    LerURLDoModelo(Modelo, UF, VersaoDFToDbl(Versao), C.WebServices().Ambiente());
}

// Runs the base step by its qualified name, because the services that call this override
// DefinirParamsIntegrador and an unqualified call would come back here. Without an integrator
// nothing more is done.
void TNFeWebService::DefinirMetodoIntegrador(const QString& Metodo)
{
    TNFeWebService::DefinirParamsIntegrador();
    if (TZIVoIntegrador* Integrador = NFeOwner().Integrador()) {
        Integrador->SetNomeMetodo(Metodo, FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
        DefineParametro(Integrador->Parametros, QStringLiteral("versaoDados"),
                        VersaoDFToStr(FPConfiguracoesNFe->Geral().VersaoDF()));
    }
}

// --- TNFeRecepcao -----------------------------------------------------------------------

TNFeRecepcao::TNFeRecepcao(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeRecepcao::Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

// Resets the service for a new batch. The two answer objects are created anew because
// TratarResposta fills one or the other, by mode, and GerarMsgLog reads from the same one.
void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stNFeRecepcao;
    FPLayout = LayNfeRecepcao;
    FPArqEnv = QStringLiteral("env-lot");
    FPArqResp = QStringLiteral("rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    FRecibo.clear();
    if (FPConfiguracoesNFe) {
        TpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    }
    FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
    FNFeRetorno = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::InicializarServico()
{
    // The version is settled before the base's start-up and is the one used afterwards for the
    // address, the service names and the mode of the answer.
    FVersaoDF = VersaoDoLote(FNotasFiscais, *FPConfiguracoesNFe);
    TNFeWebService::InicializarServico();
    // Layout 4.00 sends no header element, so it is emptied there; the older layouts get the saved
    // one back.
    FPHeaderElement = FVersaoDF < ve400 ? FOldHeaderElement : QString();
}

void TNFeRecepcao::DefinirURL() { DefinirURLDoLote(FVersaoDF, LayNfeAutorizacao, LayNfeRecepcao); }

void TNFeRecepcao::DefinirServicoEAction()
{
    const QString Wsdl = GetUrlWsd();
    // Three generations of names: the old reception, the authorisation before 4.00, and 4.00. Only
    // in the last do a service or action already filled in survive; the other two overwrite them.
    if (FPLayout == LayNfeRecepcao) {
        FPServico = Wsdl + QStringLiteral("NfeRecepcao2");
        FPSoapAction = FPServico;
    } else if (FVersaoDF < ve400) {
        FPServico = Wsdl + QStringLiteral("NfeAutorizacao");
        FPSoapAction = FPServico;
    } else {
        if (FPServico.isEmpty())
            FPServico = Wsdl + QStringLiteral("NFeAutorizacao4");
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + QStringLiteral("/nfeAutorizacaoLote");
    }
    // A zipped batch uses another operation and another body element. The suffix is added to the
    // action chosen above, so a 4.00 batch ends in nfeAutorizacaoLoteZIP. DefinirDadosMsg tests
    // the same Zipado to compress the content.
    if (Zipado) {
        FPSoapAction += FVersaoDF < ve400 ? QStringLiteral("LoteZip") : QStringLiteral("ZIP");
        FPBodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        FPBodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString IndSinc;
    // The choice of synchronous answer is written only where the service knows the element: the
    // authorisation layout, model NFC-e, or versions 3.10 and 4.00.
    if (FPLayout == LayNfeAutorizacao || FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe || FVersaoDF == ve310 ||
        FVersaoDF == ve400)
        IndSinc = QStringLiteral("<indSinc>") + (Sincrono ? u'1' : u'0') + QStringLiteral("</indSinc>");

    QString Notas;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        const QString Assinado = FNotasFiscais[i].XMLAssinado();
        // Only the NFe element is taken, which drops an XML declaration or an outer wrapper that
        // could not stand inside the batch. With Inicio 38 and Fim 5038 the 4996 characters after
        // the opening name are copied. A document without both tags is passed over.
        const qsizetype Inicio = Assinado.indexOf(QStringLiteral("<NFe"));
        const qsizetype Fim = Assinado.indexOf(QStringLiteral("</NFe>"), Inicio);
        if (Inicio < 0 || Fim < 0)
            continue;
        Notas += QStringLiteral("<NFe") + Assinado.mid(Inicio + 4, Fim - Inicio - 4) + QStringLiteral("</NFe>");
    }

    FPDadosMsg = QStringLiteral("<enviNFe xmlns=\"") + NFeOwner().GetNameSpaceURI() + QStringLiteral("\" versao=\"") +
                 FPVersaoServico + QStringLiteral("\"><idLote>") + Lote() + QStringLiteral("</idLote>") + IndSinc +
                 Notas + QStringLiteral("</enviNFe>");
    // Compression gives bytes, and the message is text, so they travel as Base64, which fits
    // Latin-1.
    if (Zipado)
        FPDadosMsg = QString::fromLatin1(Gzip(FPDadosMsg.toUtf8()).toBase64());

    // The size is tested after compression, so a batch too large as plain XML may still pass when
    // zipped. The message shows whole kilobytes: 614400 is given as 600.
    if (FPDadosMsg.size() > TamanhoMaximo)
        GerarException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ") +
                       QString::number(FPDadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // The receipt of an earlier batch is dropped, so it cannot be taken for the one this sending
    // will bring.
    FRecibo.clear();
}

void TNFeRecepcao::DefinirParamsIntegrador()
{
    TNFeWebService::DefinirParamsIntegrador();
    TZIVoIntegrador* Integrador = NFeOwner().Integrador();
    if (!Integrador)
        return;
    // The method name is set before the test for documents, so the integrator has it even for an
    // empty batch; the other parameters need a first document.
    Integrador->SetNomeMetodo(QStringLiteral("NfeAutorizacaoLote12"),
                              FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
    if (FNotasFiscais.Count() == 0)
        return;
    DefineParametro(Integrador->Parametros, QStringLiteral("versaoDados"),
                    ComPonto(FNotasFiscais[0].NFe().infNFe.Versao()));
    DefinirParametrosNFCe(*Integrador, FNotasFiscais[0]);
}

void TNFeWebService::DefinirParametrosNFCe(TZIVoIntegrador& Integrador, NotaFiscal& Nota)
{
    const TNFe& N = Nota.NFe();
    DefineParametro(Integrador.Parametros, QStringLiteral("NumeroNFCe"), Nota.NumID());
    DefineParametro(Integrador.Parametros, QStringLiteral("DataHoraNFCeGerado"),
                    N.Ide.dEmi.toString(QStringLiteral("yyyyMMddHHmmss")));
    // The separators are set explicitly so that the value does not depend on the system's locale:
    // 1234.5 becomes 1234.50, without a thousands mark.
    TFormatSettings Ponto;
    Ponto.DecimalSeparator = u'.';
    Ponto.ThousandSeparator = QChar();
    DefineParametro(Integrador.Parametros, QStringLiteral("ValorNFCe"),
                    FormatCurr(QStringLiteral("0.00"), N.Total.ICMSTot.vNF, Ponto));
}

// Tells which kind of answer to expect. Unless the configured model is NFC-e, versions 2.00 and
// 3.00 are asynchronous even with Sincrono set; in the remaining cases Sincrono decides.
// TratarResposta, the log and the file prefix all ask this, so they agree on the mode.
bool TNFeRecepcao::Assincrono() const
{
    return (FPConfiguracoesNFe->Geral().ModeloDF() != moNFCe && (FVersaoDF == ve200 || FVersaoDF == ve300)) ||
           !Sincrono;
}

// An asynchronous answer brings only a receipt, to be queried later. A synchronous one brings the
// protocol itself, which is applied to its document at once.
bool TNFeRecepcao::TratarResposta()
{
    QString Corpo = ExtrairRetorno({QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                                    QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                    QStringLiteral("nfeRecepcaoLote2Result")});
    if (Assincrono()) {
        TretEnvNFe& R = *FNFeRetorno;
        R.Leitor.Arquivo = Corpo.toUtf8();
        R.LerXml();
        versao = R.versao;
        TpAmb = R.tpAmb;
        verAplic = R.verAplic;
        cStat = R.cStat;
        xMotivo = R.xMotivo;
        dhRecbto = R.infRec.dhRecbto;
        TMed = R.infRec.tMed;
        cUF = R.cUF;
        FPMsg = xMotivo;
        FRecibo = R.infRec.nRec;
        // In this mode success means that the batch was received (103), not that its documents
        // were authorised.
        return cStat == 103;
    }

    // The synchronous answer is read as a situation answer.
    if (Corpo.contains(QStringLiteral("retEnviNFe")))
        Corpo.replace(QStringLiteral("retEnviNFe"), QStringLiteral("retConsSitNFe"), Qt::CaseInsensitive);
    else if (Corpo.contains(QStringLiteral("retConsReciNFe")))
        Corpo.replace(QStringLiteral("retConsReciNFe"), QStringLiteral("retConsSitNFe"), Qt::CaseInsensitive);
    TRetConsSitNFe& R = *FNFeRetornoSincrono;
    R.Leitor.Arquivo = Corpo.toUtf8();
    R.LerXml();
    versao = R.versao;
    TpAmb = R.tpAmb;
    verAplic = R.verAplic;
    FRecibo = R.nRec;
    cUF = R.cUF;
    // The protocol's status and reason take the place of the batch's when present: a batch
    // answered 104 with a protocol of 100 leaves cStat at 100.
    cStat = R.protNFe.cStat > 0 ? R.protNFe.cStat : R.cStat;
    xMotivo = R.protNFe.xMotivo.isEmpty() ? R.xMotivo : R.protNFe.xMotivo;
    FPMsg = xMotivo;
    // R.cStat is tested and not the field cStat, which may by now hold the protocol's status. Both
    // the batch and the document must have been processed.
    const bool Resultado = R.cStat == 104 && TZIVoNFe::CstatProcessado(R.protNFe.cStat);
    if (!Resultado)
        return false;

    if (NotaFiscal* Nota = NotaDaChave(R.protNFe.chNFe)) {
        const bool ValidarDigest = FPConfiguracoesNFe->Geral().ValidarDigest;
        // An answer about a different content must not be attached to the document, so a differing
        // digest throws before the protocol is applied. An answer without a digest passes.
        if (ValidarDigest && !R.protNFe.digVal.isEmpty() &&
            R.protNFe.digVal != Nota->NFe().signature.DigestValue)
            throw EZIVoNFeException(QStringLiteral("DigestValue do documento ") + Nota->NumID() +
                                    QStringLiteral(" não confere."));
        // A copy is used so that environment and application version can be taken from the
        // answer's envelope while the answer read stays as it came.
        TProcNFe Prot;
        Prot.Assign(R.protNFe);
        Prot.tpAmb = R.tpAmb;
        Prot.verAplic = R.verAplic;
        AplicarProtocolo(*Nota, Prot, R.XMLprotNFe, true, FPVersaoServico);
    }
    return true;
}

QString TNFeRecepcao::GerarMsgLog()
{
    if (Assincrono())
        return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                              "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\n"
                              "Tempo Médio: %9 \r\n")
            .arg(versao, TpAmbToStr(TpAmb), verAplic, QString::number(cStat), xMotivo, CodigoParaUF(cUF),
                 FNFeRetorno->infRec.nRec, DataLog(dhRecbto), QString::number(TMed));
    const TRetConsSitNFe& R = *FNFeRetornoSincrono;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
        .arg(R.versao, TpAmbToStr(R.tpAmb), R.verAplic, QString::number(R.protNFe.cStat), R.protNFe.xMotivo,
             CodigoParaUF(R.cUF), DataLog(R.dhRecbto), R.chNfe);
}

// Names the files after the batch, or after the receipt if a synchronous answer carried one. It
// also changes FPArqResp in the synchronous mode, since that answer already holds the processing
// result; Clear puts rec back.
QString TNFeRecepcao::GerarPrefixoArquivo()
{
    if (Assincrono())
        return Lote();
    if (!Recibo().isEmpty()) {
        FPArqResp = QStringLiteral("pro-rec");
        return Recibo();
    }
    FPArqResp = QStringLiteral("pro-lot");
    return Lote();
}

// --- TNFeConsultaRecibo -----------------------------------------------------------------

TNFeConsultaRecibo::TNFeConsultaRecibo(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
}

// Destroying a unique_ptr needs its complete type, which the includes of this file supply.
TNFeConsultaRecibo::~TNFeConsultaRecibo() = default;

// The reset common to both receipt services, with the status given by each. FNFeRetorno is left
// alone on purpose of order: TNFeRetRecepcao still reads the old answer afterwards, and each
// service then creates its own new one.
void TNFeConsultaRecibo::LimparRecibo(TStatusZIVoNFe AStatus)
{
    TNFeWebService::Clear();
    FPStatus = AStatus;
    FPLayout = LayNfeRetRecepcao;
    FPArqEnv = QStringLiteral("ped-rec");
    FPArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    if (FPConfiguracoesNFe) {
        TpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    }
}

void TNFeConsultaRecibo::InicializarServico()
{
    FVersaoDF = VersaoDoLote(FNotasFiscais, *FPConfiguracoesNFe);
    TNFeWebService::InicializarServico();
    FPHeaderElement = FVersaoDF < ve400 ? FOldHeaderElement : QString();
}

void TNFeConsultaRecibo::DefinirURL()
{
    DefinirURLDoLote(FVersaoDF, LayNfeRetAutorizacao, LayNfeRetRecepcao);
}

void TNFeConsultaRecibo::DefinirServicoEAction()
{
    const QString Wsdl = GetUrlWsd();
    // Follows the layout that DefinirURL settled, as in the sending: old reception, authorisation
    // before 4.00, and 4.00, where names already filled in are kept.
    if (FPLayout == LayNfeRetRecepcao) {
        FPServico = Wsdl + QStringLiteral("NfeRetRecepcao2");
        FPSoapAction = FPServico;
    } else if (FVersaoDF < ve400) {
        FPServico = Wsdl + QStringLiteral("NfeRetAutorizacao");
        FPSoapAction = FPServico;
    } else {
        if (FPServico.isEmpty())
            FPServico = Wsdl + QStringLiteral("NFeRetAutorizacao4");
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + QStringLiteral("/nfeRetAutorizacaoLote");
    }
}

void TNFeConsultaRecibo::DefinirDadosMsg()
{
    TConsReciDFe Cons(FPVersaoServico, NAME_SPACE_NFE, QStringLiteral("NFe"));
    Cons.tpAmb = TpAmb;
    Cons.nRec = Recibo();
    AjustarOpcoes(Cons.Gerador.Opcoes);
    Cons.GerarXML();
    FPDadosMsg = QString::fromUtf8(Cons.Gerador.ArquivoFormatoXML);
}

void TNFeConsultaRecibo::DefinirParamsIntegrador()
{
    DefinirMetodoIntegrador(QStringLiteral("NfeRetAutorizacaoLote12"));
}

// Reads the answer into a new object and copies its header into the fields. Both receipt services
// call it first in TratarResposta and differ in the status they then look for.
void TNFeConsultaRecibo::LerRetornoRecibo()
{
    const QString Corpo =
        ExtrairRetorno({QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                        QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
    TRetConsReciDFe& R = *FNFeRetorno;
    R.Leitor.Arquivo = Corpo.toUtf8();
    R.LerXML();
    versao = R.versao;
    TpAmb = R.tpAmb;
    verAplic = R.verAplic;
    cStat = R.cStat;
    cUF = R.cUF;
    xMotivo = R.xMotivo;
    cMsg = R.cMsg;
    xMsg = R.xMsg;
    FPMsg = xMotivo;
}

// Reads the receipt number from FNFeRetorno, so that object must exist; the Clear of each derived
// service creates it.
QString TNFeConsultaRecibo::MsgLogRecibo() const
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
        .arg(versao, TpAmbToStr(TpAmb), verAplic, FNFeRetorno->nRec, QString::number(cStat), xMotivo,
             CodigoParaUF(cUF));
}

// --- TNFeRetRecepcao --------------------------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais)
{
    // On this first call FNFeRetorno is still null, so the part of Clear that goes through the
    // last answer is passed over.
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear()
{
    LimparRecibo(stNFeRetRecepcao);
    Protocolo.clear();
    ChaveNFe.clear();
    // What the last answer wrote into the documents is taken back.
    if (FNFeRetorno) {
        for (int p = 0; p < FNFeRetorno->ProtDFe.Count(); ++p) {
            // The key is reduced to digits to match NumID. Every loaded document with that key is
            // reset, as the loop does not stop at the first.
            const QString Chave = SoNumeros(FNFeRetorno->ProtDFe[p].chDFe);
            for (int i = 0; i < FNotasFiscais.Count(); ++i) {
                if (FNotasFiscais[i].NumID() != Chave)
                    continue;
                TProcNFe& P = FNotasFiscais[i].NFe().procNFe;
                P.verAplic.clear();
                P.chNFe.clear();
                P.dhRecbto = TValorCampo::DataHoraZero();
                P.nProt.clear();
                P.digVal.clear();
                P.cStat = 0;
                P.xMotivo.clear();
            }
        }
    }
    // Must come last, because the loop above needs the protocols of the answer this replaces.
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRetRecepcao::TratarResposta()
{
    LerRetornoRecibo();
    // True here means that the batch is still being processed (105), not that it succeeded.
    // Executar takes it as the sign to ask again.
    return cStat == 105;
}

void TNFeRetRecepcao::FinalizarServico()
{
    // The status is left to Executar.
    NFeOwner().SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
}

// Waits, asks, and asks again while the batch is in processing. With Tentativas at 5 there are at
// most 6 queries, the first one not counting as a retry. The documents are updated once, after the
// last query.
bool TNFeRetRecepcao::Executar()
{
    NFeOwner().SetStatus(stNFeRetRecepcao);
    try {
        Dorme(static_cast<int>(FPConfiguracoesNFe->WebServices().AguardarConsultaRet));
        const TWebServicesConf& W = FPConfiguracoesNFe->WebServices();
        int Tentativas = 0;
        bool EmProcessamento = TNFeWebService::Executar();
        while (EmProcessamento && Tentativas < W.Tentativas()) {
            ++Tentativas;
            // The pause between queries is never below 1000, whatever is configured, so a setting
            // of 0 does not flood the service.
            Dorme(static_cast<int>(std::max<unsigned>(W.IntervaloTentativas(), 1000)));
            EmProcessamento = TNFeWebService::Executar();
        }
    } catch (...) {
        // The status is put back on failure as well, since FinalizarServico leaves it alone; the
        // exception then goes on to the caller.
        NFeOwner().SetStatus(stIdle);
        throw;
    }
    NFeOwner().SetStatus(stIdle);
    // Short-circuiting matters: unless the batch is reported as processed (104), no protocol is
    // applied and the result is false.
    return cStat == 104 && TratarRespostaFinal();
}
// Applies each protocol to its document, lists the documents left unconfirmed and reports whether
// any was processed. It replaces the batch's cStat with the first protocol's, so the test for 104
// has to be made before this call.
bool TNFeRetRecepcao::TratarRespostaFinal()
{
    const TProtDFeCollection& Protocolos = FNFeRetorno->ProtDFe;
    if (Protocolos.Count() > 0) {
        FPMsg = Protocolos[0].xMotivo;
        xMotivo = Protocolos[0].xMotivo;
    }

    // A document whose digest differs keeps its protocol unapplied; the others
    // still get theirs before the mismatch is reported.
    QString Divergente;
    const bool ValidarDigest = FPConfiguracoesNFe->Geral().ValidarDigest;
    for (int p = 0; p < Protocolos.Count(); ++p) {
        const TProtDFeCollectionItem& Item = Protocolos[p];
        NotaFiscal* Nota = NotaDaChave(Item.chDFe);
        // The answer may name a document that is not loaded; its protocol is skipped.
        if (!Nota)
            continue;
        if (ValidarDigest && !Item.digVal.isEmpty() && Item.digVal != Nota->NFe().signature.DigestValue) {
            // Only the first differing document is kept for the message of the exception.
            if (Divergente.isEmpty())
                Divergente = Nota->NumID();
            continue;
        }
        TProcNFe Prot;
        Prot.tpAmb = Item.tpAmb;
        Prot.verAplic = Item.verAplic;
        Prot.chNFe = Item.chDFe;
        Prot.dhRecbto = Item.dhRecbto;
        Prot.nProt = Item.nProt;
        Prot.digVal = Item.digVal;
        Prot.cStat = Item.cStat;
        Prot.xMotivo = Item.xMotivo;
        // The flag passed is whether this protocol's status counts as processed, so a rejected
        // document goes through the same call with false.
        AplicarProtocolo(*Nota, Prot, Item.XMLprotDFe, TZIVoNFe::CstatProcessado(Item.cStat), FPVersaoServico);
    }

    bool Alguma = false;
    QString Pendentes;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        const NotaFiscal& N = FNotasFiscais[i];
        // A denied document was processed too (its protocol is in it), but it is listed
        // among those not confirmed.
        Alguma = Alguma || N.Processada();
        if (N.Confirmada())
            continue;
        // One line for each document, such as 15->204-reason, with its number, status and message.
        // If there is one, the list replaces the FPMsg taken from the first protocol.
        Pendentes += QString::number(N.NFe().Ide.nNF) + QStringLiteral("->") + QString::number(N.cStat()) + u'-' +
                     N.Msg() + QStringLiteral("\r\n");
    }
    if (!Pendentes.isEmpty())
        FPMsg = QStringLiteral("Nota(s) não confirmadas:\r\n") + Pendentes;
    if (Protocolos.Count() > 0) {
        ChaveNFe = Protocolos[0].chDFe;
        Protocolo = Protocolos[0].nProt;
        cStat = Protocolos[0].cStat;
    }
    // Thrown only now, so the other protocols, the message and the fields are already in place
    // when the caller catches it.
    if (!Divergente.isEmpty())
        throw EZIVoNFeException(QStringLiteral("DigestValue do documento ") + Divergente +
                                QStringLiteral(" não confere."));
    return Alguma;
}

QString TNFeRetRecepcao::GerarMsgLog()
{
    return MsgLogRecibo() + QStringLiteral("cMsg: %1 \r\nxMsg: %2 \r\n").arg(QString::number(cMsg), xMsg);
}

QString TNFeRetRecepcao::GerarPrefixoArquivo() { return Recibo(); }

// --- TNFeRecibo -------------------------------------------------------------------------

TNFeRecibo::TNFeRecibo(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais) : TNFeConsultaRecibo(AOwner, ANotasFiscais)
{
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear()
{
    LimparRecibo(stNFeRecibo);
    // Unlike TNFeRetRecepcao, this service just drops the old answer and leaves the documents as
    // they are.
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

bool TNFeRecibo::TratarResposta()
{
    LerRetornoRecibo();
    // A single query with no retries: true only when the batch has been processed (104). A batch
    // still in processing gives false, and no protocol is applied to the documents here.
    return cStat == 104;
}

QString TNFeRecibo::GerarMsgLog() { return MsgLogRecibo(); }
