// The situation query of one document by its access key.
#include "NFeWebServices.h"

#include "ConsSitNFe.h"
#include "FormatoNFe.h"
#include "NFe.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"

// Prepares the query of one key. SetNFeChave stores the key, from which the address, the SOAP
// header and the message are built; TratarResposta then reads the answer and, if a loaded document
// has that key, AtualizarNota brings it up to date. The documents are held by reference, so they
// must outlive this object.
TNFeConsulta::TNFeConsulta(TZIVoNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeConsulta::Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

// Returns the service to its state before a call. The base is cleared first so that the values set
// here are the ones that stay. The key in FNFeChave is not touched, so the same document can be
// queried again.
void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stNFeConsulta;
    FPLayout = LayNfeConsulta;
    FPArqEnv = QStringLiteral("ped-sit");
    FPArqResp = QStringLiteral("sit");
    verAplic.clear();
    cStat = 0;
    XMotivo.clear();
    Protocolo.clear();
    DhRecbto = QDateTime();
    versao.clear();
    RetNFeDFe.clear();
    // Without a configuration the environment and the state keep their earlier values.
    if (FPConfiguracoesNFe) {
        TpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    }
    // New objects replace those of the last answer, so none of its data remains. They must exist
    // from here on, because TratarResposta and GerarMsgLog dereference them without a test.
    FprotNFe = std::make_unique<TProcNFe>();
    FretCancNFe = std::make_unique<TRetCancNFe>();
    FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
}

// Accepts a key with separators and stores only its digits. The exception comes before the
// assignment, so an invalid value leaves the earlier key in place.
void TNFeConsulta::SetNFeChave(const QString& Valor)
{
    if (Valor == FNFeChave)
        return;
    const QString Digitos = SoNumeros(Valor);
    if (!ValidarChave(Digitos))
        throw EZIVoNFeException(QStringLiteral("Chave \"") + Valor + QStringLiteral("\" inválida."));
    FNFeChave = Digitos;
}

void TNFeConsulta::DefinirURL()
{
    bool Ok = false;
    // Model and state come from the key and not from the configuration, so a document of another
    // state is queried at that state's service.
    const TpcnModeloDF Modelo = StrToModeloDF(Ok, ExtrairModeloChaveAcesso(FNFeChave));
    cUF = ExtrairUFChaveAcesso(FNFeChave);
    // The first loaded document decides the environment; the configured one counts only when none
    // is loaded. DefinirDadosMsg sends this same TpAmb.
    TpAmb = FNotasFiscais.Count() > 0 ? FNotasFiscais[0].NFe().Ide.tpAmb : FPConfiguracoesNFe->WebServices().Ambiente();
    LerURLDoModelo(Modelo, cUF, VersaoDFToDbl(FPConfiguracoesNFe->Geral().VersaoDF()), TpAmb);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    const TpcnVersaoDF Versao = C.Geral().VersaoDF();
    // From 4.00 on a service or action already filled in is kept and only an empty one gets the
    // default. The older layouts below overwrite both each time.
    if (Versao >= ve400) {
        if (FPServico.isEmpty())
            FPServico = GetUrlWsd() + QStringLiteral("NFeConsultaProtocolo4");
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + QStringLiteral("/nfeConsultaNF");
        return;
    }
    // All four conditions are needed for the name without the 2: state 29, model NF-e, layout 3.10
    // and normal emission. A contingency emission in the same state uses NfeConsulta2.
    const bool Bahia = C.WebServices().UFCodigo() == 29 && C.Geral().ModeloDF() == moNFe && Versao == ve310 &&
                       C.Geral().FormaEmissao() == teNormal;
    FPServico = GetUrlWsd() + (Bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
    FPSoapAction = FPServico;
}

QString TNFeConsulta::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(ExtrairUFChaveAcesso(FNFeChave)) + QStringLiteral("</cUF>");
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe Cons;
    Cons.tpAmb = TpAmb;
    Cons.chNFe = FNFeChave;
    Cons.Versao = FPVersaoServico;
    AjustarOpcoes(Cons.Gerador.Opcoes);
    Cons.GerarXML();
    FPDadosMsg = QString::fromUtf8(Cons.Gerador.ArquivoFormatoXML);
}

void TNFeConsulta::DefinirParamsIntegrador() { DefinirMetodoIntegrador(QStringLiteral("NfeConsulta2Soap12")); }

// Reads the answer, chooses which protocol stands for the document and passes the answer on to the
// loaded document. A cancellation takes precedence over the authorisation, which is used only when
// no cancellation was found.
bool TNFeConsulta::TratarResposta()
{
    const QString Corpo = ExtrairRetorno(
        {QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")});
    TRetConsSitNFe Ret;
    Ret.Leitor.Arquivo = Corpo.toUtf8();
    Ret.LerXml();

    versao = Ret.versao;
    TpAmb = Ret.tpAmb;
    verAplic = Ret.verAplic;
    cStat = Ret.cStat;
    XMotivo = Ret.xMotivo;
    cUF = Ret.cUF;
    FPMsg = XMotivo;

    bool Achou = false;
    // A status of 1 or more shows that the answer carried a cancellation group; an absent one is
    // taken to have 0.
    if (Ret.retCancNFe.cStat >= 1) {
        FretCancNFe->Assign(Ret.retCancNFe);
        Protocolo = Ret.retCancNFe.nProt;
        DhRecbto = Ret.retCancNFe.dhRecbto;
        FPMsg = Ret.xMotivo;
        Achou = true;
    }
    FprotNFe->Assign(Ret.protNFe);

    if (Ret.procEventoNFe().Count() > 0) {
        // The collection is made anew so that events from an earlier answer are not mixed with
        // these.
        FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        for (int i = 0; i < Ret.procEventoNFe().Count(); ++i) {
            const TRetEventoNFe& De = Ret.procEventoNFe()[i].RetEventoNFe;
            TRetEventoNFe& Para = FprocEventoNFe->New().RetEventoNFe;
            Para.idLote = De.idLote;
            Para.versao = De.versao;
            Para.tpAmb = De.tpAmb;
            Para.verAplic = De.verAplic;
            Para.cOrgao = De.cOrgao;
            Para.cStat = De.cStat;
            Para.xMotivo = De.xMotivo;
            Para.XML = De.XML;
            Para.InfEvento.Assign(De.InfEvento);
            Para.retEvento = De.retEvento;
            for (int j = 0; j < De.retEvento.Count(); ++j) {
                const TRetInfEvento& R = De.retEvento[j].RetInfEvento;
                // A cancellation event overrides the protocol taken from retCancNFe above, and
                // with several such events the last one read wins. Other events are copied but
                // leave the protocol alone.
                if (R.tpEvento == teCancelamento || R.tpEvento == teCancSubst) {
                    Protocolo = R.nProt;
                    DhRecbto = R.dhRegEvento;
                    FPMsg = R.xMotivo;
                    Achou = true;
                }
            }
        }
    }

    if (!Achou && !Ret.protNFe.nProt.isEmpty()) {
        Protocolo = Ret.protNFe.nProt;
        DhRecbto = Ret.protNFe.dhRecbto;
        FPMsg = Ret.protNFe.xMotivo;
    }

    const bool Resultado = TZIVoNFe::CstatProcessado(Ret.cStat) || TZIVoNFe::CstatCancelada(Ret.cStat);

    for (int i = 0; i < FNotasFiscais.Count(); ++i)
        if (FNotasFiscais[i].NumID() == FNFeChave) {
            // Only the first document with the key is updated. The result is already fixed, so a
            // query with no matching document loaded still reports the status of the answer.
            AtualizarNota(FNotasFiscais[i], Ret, Resultado);
            break;
        }
    return Resultado;
}

void TNFeConsulta::AtualizarNota(NotaFiscal& Nota, const TRetConsSitNFe& Ret, bool Resultado)
{
    const bool AtualizarCancelado = FPConfiguracoesNFe->Geral().AtualizarXMLCancelado;
    const bool Cancelada = TZIVoNFe::CstatCancelada(Ret.cStat);
    bool Atualiza = !Ret.XMLprotNFe.isEmpty();
    if (Cancelada && !AtualizarCancelado)
        Atualiza = false;
    // A cancelled document whose XML is not to change keeps its authorisation.
    if (!Atualiza && TZIVoNFe::CstatProcessado(Ret.protNFe.cStat))
        Atualiza = true;

    const QString& Digest = Nota.NFe().signature.DigestValue;
    // Both digests must be present to be compared, and case is ignored. The exception comes before
    // anything is written to procNFe, so a differing document keeps its old protocol data.
    if (FPConfiguracoesNFe->Geral().ValidarDigest && !Ret.protNFe.digVal.isEmpty() && !Digest.isEmpty() &&
        Ret.protNFe.digVal.compare(Digest, Qt::CaseInsensitive) != 0)
        throw EZIVoNFeException(QStringLiteral("DigestValue do documento ") + Nota.NumID() +
                                QStringLiteral(" não confere."));

    TProcNFe& P = Nota.NFe().procNFe;
    P.cStat = Ret.cStat;
    // Here the document takes the status of the whole answer, with the cancellation's Protocolo
    // and DhRecbto chosen in TratarResposta, and its XML is generated again. Otherwise the
    // authorisation protocol is applied as it came.
    if (Atualiza && Cancelada && AtualizarCancelado) {
        P.tpAmb = Ret.tpAmb;
        P.verAplic = Ret.verAplic;
        P.chNFe = Ret.chNfe;
        P.dhRecbto = DhRecbto;
        P.nProt = Protocolo;
        P.digVal = Ret.protNFe.digVal;
        P.cStat = Ret.cStat;
        P.xMotivo = Ret.xMotivo;
        P.Versao = Ret.protNFe.Versao;
        Nota.GerarXML();
    } else if (Atualiza) {
        // If the protocol has no version of its own, the service's version is used when it is
        // applied.
        const QString Versao = Ret.protNFe.Versao.isEmpty() ? FPVersaoServico : Ret.protNFe.Versao;
        AplicarProtocolo(Nota, Ret.protNFe, Ret.XMLprotNFe, true, Versao, false);
        P.Versao = Ret.protNFe.Versao;
    }

    RetNFeDFe.clear();
    const QString Corpo = QString::fromUtf8(Ret.Leitor.Arquivo);
    // Cuts out the events from the first opening tag up to the end of the answer element. With
    // Inicio 900 and Fim 2400 that is 1500 characters; without the closing tag the rest of the
    // text is taken.
    if (const qsizetype Inicio = Corpo.indexOf(QStringLiteral("<procEventoNFe")); Inicio >= 0) {
        const qsizetype Fim = Corpo.indexOf(QStringLiteral("</retConsSitNFe"), Inicio);
        const QString Eventos = Fim < 0 ? Corpo.mid(Inicio) : Corpo.mid(Inicio, Fim - Inicio);
        const QString Documento = ConteudoDoElemento(Nota.XMLOriginal(), QStringLiteral("nfeProc"));
        const QString Versao = QStringLiteral(" versao=\"") + Ret.versao + QStringLiteral("\">");
        RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe") + Versao + Documento +
                    QStringLiteral("</procNFe><procEventoNFe") + Versao + Eventos +
                    QStringLiteral("</procEventoNFe></NFeDFe>");
    }

    TArquivosConfNFe& Arq = FPConfiguracoesNFe->Arquivos();
    // Files are written only for a processed or cancelled status, when the document was updated
    // and saving is switched on. RetNFeDFe has been filled by now in any case.
    if (!Resultado || !Atualiza || !Arq.Salvar)
        return;
    if (!RetNFeDFe.isEmpty()) {
        const TNFe& N = Nota.NFe();
        // The folder follows the emission date or today's, as configured.
        QString Pasta = Arq.GetPathNFe(Arq.EmissaoPathNFe ? N.Ide.dEmi : Agora(), N.Emit.CNPJCPF, N.Ide.modelo);
        if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
            Pasta += u'/';
        NFeOwner().Gravar(FNFeChave + QStringLiteral("-NFeDFe.xml"), RetNFeDFe, Pasta);
    }
    GravarNFeProc(Nota);
}

QString TNFeConsulta::GerarMsgLog()
{
    // The first arg call fills %1 to %9 and the second %10 and %11. The key is passed twice
    // because it appears under two labels.
    return QStringLiteral("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
                          "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, FNFeChave, TpAmbToStr(TpAmb), verAplic, QString::number(cStat), XMotivo, CodigoParaUF(cUF),
             FNFeChave, DataLog(DhRecbto))
        .arg(Protocolo, FprotNFe->digVal);
}

QString TNFeConsulta::GerarPrefixoArquivo() { return FNFeChave.trimmed(); }
