// Event batches, CSC administration, distribution of documents and the generic sender.
#include "NFeWebServices.h"

#include "AdmCSCNFCe.h"
#include "DFeSSL.h"
#include "DistDFeInt.h"
#include "EnvEventoNFe.h"
#include "FormatoNFe.h"
#include "ProcNFe.h"
#include "RetAdmCSCNFCe.h"
#include "RetDistDFeInt.h"
#include "RetEnvEventoNFe.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"

#include <QRegularExpression>

namespace {


// The Ordem-th element Tag (from 1, with its tags) of Texto; empty when absent.
QString ElementoN(const QString& Texto, const QString& Tag, int Ordem)
{
    // De marks where the next search starts. It moves past the closing tag of each complete
    // element, so elements are counted in document order and whatever lies inside one already
    // counted is passed over.
    qsizetype De = 0;
    for (int n = 1;; ++n) {
        qsizetype Inicio = -1;
        // A hit on the opening text is not enough: the character after the name must be '>' or a
        // space. Looking for "evento" therefore skips "<eventoX>" and goes on from the next
        // position. At the very end of the text Seguinte is a null character, which matches
        // neither.
        for (qsizetype p = Texto.indexOf(u'<' + Tag, De); p >= 0; p = Texto.indexOf(u'<' + Tag, p + 1)) {
            const QChar Seguinte = p + 1 + Tag.size() < Texto.size() ? Texto.at(p + 1 + Tag.size()) : QChar();
            if (Seguinte == u'>' || Seguinte == u' ') {
                Inicio = p;
                break;
            }
        }
        if (Inicio < 0)
            return QString();
        const QString Fecha = QStringLiteral("</") + Tag + u'>';
        // An element left without its closing tag ends the search with an empty result, even when
        // it comes before the one asked for.
        const qsizetype Fim = Texto.indexOf(Fecha, Inicio);
        if (Fim < 0)
            return QString();
        // With Ordem 2, the first element found only moves De forward, and the second is returned
        // from its '<' to the end of its closing tag.
        if (n == Ordem)
            return Texto.mid(Inicio, Fim + Fecha.size() - Inicio);
        De = Fim + Fecha.size();
    }
}

// Texto without its XML declarations; Declaracao gets the first one.
QString SemDeclaracoes(QString Texto, QString& Declaracao)
{
    static const QRegularExpression Re(QStringLiteral("<\\?xml[^>]*\\?>"));
    const QRegularExpressionMatch M = Re.match(Texto);
    // Declaracao is filled only while it is still empty. A caller can pass the same variable for
    // several pieces of text and end up with the first declaration found in any of them.
    if (M.hasMatch() && Declaracao.isEmpty())
        Declaracao = M.captured(0);
    return Texto.remove(Re);
}

// The CSC codes of a request or answer masked before it goes to disk.
QString SemCodigosCSC(QString Texto)
{
    // The pattern also matches an empty element, and the mask has a fixed width, so the saved text
    // does not show how long the code was.
    static const QRegularExpression Re(QStringLiteral("<codigoCsc>[^<]*</codigoCsc>"));
    return Texto.replace(Re, QStringLiteral("<codigoCsc>******</codigoCsc>"));
}

// Kinds sent to the state itself; the others go to the national environment.
bool EventoDaUF(TpcnTpEvento Tipo)
{
    // A kind not listed here counts as national, because DefinirURL switches to "AN" whenever this
    // returns false. A new kind handled by the states has to be added to the list.
    switch (Tipo) {
    case teCCe: case teCancelamento: case tePedProrrog1: case tePedProrrog2: case teCanPedProrrog1:
    case teCanPedProrrog2: case teCancSubst:
        return true;
    default:
        return false;
    }
}

// The event fields of the request from the component's event.
void CopiaEvento(const TInfEvento& De, TInfEvento& Para, TpcnTipoAmbiente TpAmb)
{
    // The environment comes from the parameter and not from De, so all events copied with the same
    // TpAmb agree on it, whatever each one holds.
    Para.tpAmb = TpAmb;
    Para.CNPJ = De.CNPJ;
    Para.SetcOrgao(De.cOrgao());
    Para.chNFe = De.chNFe;
    Para.dhEvento = De.dhEvento;
    Para.tpEvento = De.tpEvento;
    Para.nSeqEvento = De.nSeqEvento;
    Para.versaoEvento = De.versaoEvento;
    const TDetEvento& D = De.detEvento;
    TDetEvento& P = Para.detEvento;
    // Only the detail fields that belong to the kind are copied. Values left over in other fields
    // of the component's event do not reach the request.
    switch (De.tpEvento) {
    case teCCe:
        P.xCorrecao = D.xCorrecao;
        P.SetxCondUso(D.xCondUso());
        break;
    case teCancelamento:
        P.nProt = D.nProt;
        P.xJust = D.xJust;
        break;
    case teManifDestOperNaoRealizada:
        P.xJust = D.xJust;
        break;
    case teEPECNFe:
        P.cOrgaoAutor = D.cOrgaoAutor;
        P.tpAutor = D.tpAutor;
        P.verAplic = D.verAplic;
        P.dhEmi = D.dhEmi;
        P.tpNF = D.tpNF;
        P.IE = D.IE;
        P.dest.Assign(D.dest);
        P.vNF = D.vNF;
        P.vICMS = D.vICMS;
        P.vST = D.vST;
        break;
    case tePedProrrog1: case tePedProrrog2:
        P.nProt = D.nProt;
        P.itemPedido = D.itemPedido;
        break;
    case teCanPedProrrog1: case teCanPedProrrog2:
        P.idPedidoCancelado = D.idPedidoCancelado;
        P.nProt = D.nProt;
        break;
    case teCancSubst:
        P.cOrgaoAutor = D.cOrgaoAutor;
        P.tpAutor = D.tpAutor;
        P.verAplic = D.verAplic;
        P.nProt = D.nProt;
        P.xJust = D.xJust;
        P.chNFeRef = D.chNFeRef;
        break;
    // Other kinds travel with the common fields alone. A kind that needs detail fields must get
    // its own case, or they stay unset in the request.
    default:
        break;
    }
}

}  // namespace

// --- TNFeEnvEvento ----------------------------------------------------------------------

TNFeEnvEvento::TNFeEnvEvento(TZIVoNFe* AOwner, TEventoNFe& AEvento) : TNFeWebService(AOwner), FEvento(AEvento)
{
    TNFeEnvEvento::Clear();
}

// The unique_ptr deletes its TRetEventoNFe here, where the included header supplies the complete
// type that deletion needs.
TNFeEnvEvento::~TNFeEnvEvento() = default;

void TNFeEnvEvento::Clear()
{
    // The base class is reset first, so that the layout, status and file names set below are the
    // ones that remain.
    TNFeWebService::Clear();
    FPStatus = stNFeEvento;
    FPLayout = LayNFeEvento;
    FPArqEnv = QStringLiteral("ped-eve");
    FPArqResp = QStringLiteral("eve");
    cStat = 0;
    xMotivo.clear();
    FCNPJ.clear();
    // Without a configuration TpAmb keeps its present value; DefinirURL later takes it from the
    // first event.
    if (FPConfiguracoesNFe)
        TpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
    // An empty answer is put in place at once, because GerarMsgLog dereferences this pointer
    // without a check and may be asked before any response was handled.
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

QString TNFeEnvEvento::PastaEvento() const
{
    // The folder for the sent and received files follows the first event of the batch and the
    // FCNPJ that DefinirURL stored. An empty batch falls back to teNaoMapeado instead of reading
    // item 0.
    const TpcnTpEvento Tipo = FEvento.Evento.Count() > 0 ? FEvento.Evento[0].InfEvento.tpEvento : teNaoMapeado;
    return FPConfiguracoesNFe->Arquivos().GetPathEvento(Tipo, FCNPJ, QDateTime());
}

void TNFeEnvEvento::DefinirURL()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    FPLayout = LayNFeEvento;
    const double Versao = VersaoDFToDbl(C.Geral().VersaoDF());
    // This check has to come before Evento[0] is read below.
    if (FEvento.Evento.Count() == 0)
        throw EZIVoNFeException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // One address serves the whole batch and is chosen from the first event alone: its CNPJ, its
    // environment, and the model and state held in its access key. Events that need different
    // destinations belong in different batches.
    const TInfEvento& E = FEvento.Evento[0].InfEvento;
    FCNPJ = E.CNPJ;
    TpAmb = E.tpAmb;
    bool Ok = false;
    const TpcnModeloDF Modelo = StrToModeloDF(Ok, ExtrairModeloChaveAcesso(E.chNFe));
    QString UF = PalavraUF(ExtrairUFChaveAcesso(E.chNFe));
    // This case must be tested before the national one. EventoDaUF returns false for teEPECNFe, so
    // without it an NFC-e EPEC under state code 35 would be sent to "AN". Here the state from the
    // key is kept and only the layout changes.
    if (E.tpEvento == teEPECNFe && C.WebServices().UFCodigo() == 35 && C.Geral().ModeloDF() == moNFCe) {
        FPLayout = LayNFCeEPEC;
    } else if (!EventoDaUF(E.tpEvento)) {
        FPLayout = LayNFeEventoAN;
        UF = QStringLiteral("AN");
    }
    LerServico(ModeloDFToPrefixo(Modelo), UF, TpAmb, Versao);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    // Below ve400 the service is rebuilt on each call and the action is the same text. From ve400
    // on, values already present are kept.
    if (FPConfiguracoesNFe->Geral().VersaoDF() < ve400) {
        FPServico = GetUrlWsd() + QStringLiteral("RecepcaoEvento");
        FPSoapAction = FPServico;
        return;
    }
    if (FPServico.isEmpty())
        FPServico = GetUrlWsd() + QStringLiteral("NFeRecepcaoEvento4");
    // The default action is built from FPServico, so the service must be settled first.
    if (FPSoapAction.isEmpty())
        FPSoapAction = FPServico + QStringLiteral("/nfeRecepcaoEvento");
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    // The request is built in a separate object from copies of the events. The component's own
    // events are touched only at the end, when they receive their ids.
    TEventoNFe Pedido;
    Pedido.idLote = idLote;
    for (int i = 0; i < FEvento.Evento.Count(); ++i)
        CopiaEvento(FEvento.Evento[i].InfEvento, Pedido.Evento.New().InfEvento, TpAmb);
    Pedido.Versao = FPVersaoServico;
    AjustarOpcoes(Pedido.Gerador.Opcoes);
    Pedido.GerarXML();

    const QString Texto = QString::fromUtf8(Pedido.Gerador.ArquivoFormatoXML);
    // The generated text is split into the batch header and the run of events, so that each event
    // can be signed alone. The closing envEvento tag is left out of Eventos because it is added
    // again after the signed pieces.
    const qsizetype InicioEventos = Texto.indexOf(QStringLiteral("<evento "));
    const qsizetype FimEventos = Texto.lastIndexOf(QStringLiteral("</envEvento>"));
    QString Cabeca = InicioEventos < 0 ? Texto : Texto.left(InicioEventos);
    QString Eventos = InicioEventos < 0 ? QString() : Texto.mid(InicioEventos, FimEventos - InicioEventos);

    // Each evento signed on its own; the one declaration goes in front.
    QString Declaracao;
    // The header is cleaned first, so its declaration, if it has one, wins over any found in the
    // signed pieces.
    Cabeca = SemDeclaracoes(Cabeca, Declaracao);
    QString Assinados;
    const QString Fim = QStringLiteral("</evento>");
    // Each turn cuts off the text up to and including the next closing tag: two events take two
    // turns. A remainder without that tag is taken whole, which also ends the loop.
    while (!Eventos.isEmpty()) {
        const qsizetype Corte = Eventos.indexOf(Fim);
        const QString Peca = Corte < 0 ? Eventos : Eventos.left(Corte + Fim.size());
        Eventos = Corte < 0 ? QString() : Eventos.mid(Corte + Fim.size());
        // The signed piece is read back from FPDadosMsg, which serves as working space here. It
        // has to be added to Assinados before the next turn signs another piece.
        AssinarXML(Peca, QStringLiteral("evento"), QStringLiteral("infEvento"),
                   QStringLiteral("Falha ao assinar o Envio de Evento "));
        Assinados += SemDeclaracoes(FPDadosMsg, Declaracao);
    }
    // XML allows a declaration only at the very start of a document, so those of the pieces were
    // removed and a single one is written before the header.
    FPDadosMsg = Declaracao + Cabeca + Assinados + QStringLiteral("</envEvento>");

    // The schema's verdict stays in Msg; only a missing schema file stops the call.
    FPMsg.clear();
    // The schema follows FPLayout, which DefinirURL may have changed to LayNFeEventoAN or
    // LayNFCeEPEC. The address must therefore be resolved before the message is built.
    const QString Esquema = NFeOwner().GerarNomeArqSchema(FPLayout, FPVersaoServico.toDouble());
    QString Erro;
    if (!NFeOwner().SSL().Validar(FPDadosMsg.toUtf8(), Esquema, Erro))
        FPMsg = Erro;

    // The ids of the request go back to the component's events by position, which works because
    // the copies were added in the same order. TratarResposta needs them to name the saved files.
    for (int i = 0; i < FEvento.Evento.Count() && i < Pedido.Evento.Count(); ++i)
        FEvento.Evento[i].InfEvento.id = Pedido.Evento[i].InfEvento.id;
}

void TNFeEnvEvento::DefinirParamsIntegrador()
{
    TNFeWebService::DefinirParamsIntegrador();
    TZIVoIntegrador* Integrador = NFeOwner().Integrador();
    // Without an integrator there is nothing to set up.
    if (!Integrador)
        return;
    Integrador->SetNomeMetodo(QStringLiteral("RecepcaoEvento"),
                              FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
    TNotasFiscais& Notas = NFeOwner().NotasFiscais();
    // The extra parameters are set when the first event is a cancellation and an invoice is
    // loaded, and they describe the first invoice only.
    if (FEvento.Evento.Count() > 0 && FEvento.Evento[0].InfEvento.tpEvento == teCancelamento && Notas.Count() > 0) {
        DefineParametro(Integrador->Parametros, QStringLiteral("versaoDados"), QStringLiteral("1.00"));
        DefinirParametrosNFCe(*Integrador, Notas[0]);
    }
}

bool TNFeEnvEvento::TratarResposta()
{
    FEvento.idLote = idLote;
    const QString Corpo = ExtrairRetorno({QStringLiteral("nfeRecepcaoEventoResult"),
                                          QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")});
    // A new object is used for each response, so entries of an earlier batch cannot mix with the
    // new ones.
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
    TRetEventoNFe& R = *FEventoRetorno;
    R.Leitor.Arquivo = Corpo.toUtf8();
    R.LerXml();
    cStat = R.cStat;
    xMotivo = R.xMotivo;
    TpAmb = R.tpAmb;
    FPMsg = xMotivo;
    // A true result speaks for the batch, not for its events. Each event may still have been
    // refused, so callers must look at the cStat in its own RetInfEvento.
    if (cStat != 128)
        return false;

    // Each answer entry serves one event: event i takes the first entry of
    // its key that no earlier event took.
    QList<bool> Usada(R.retEvento.Count(), false);
    const QString Versao = NFeOwner().LerVersaoDeParams(LayNFeEvento);
    for (int i = 0; i < FEvento.Evento.Count(); ++i) {
        TInfEventoCollectionItem& Item = FEvento.Evento[i];
        int j = 0;
        // Two events for the same key in one batch show why Usada is needed: event 0 takes entry 0
        // and event 1 passes over it to take entry 1. Without the flags both would get the first
        // answer.
        while (j < R.retEvento.Count() &&
               (Usada[j] || R.retEvento[j].RetInfEvento.chNFe != Item.InfEvento.chNFe))
            ++j;
        // An event without an answer entry is skipped, and its RetInfEvento keeps what it held
        // before.
        if (j >= R.retEvento.Count())
            continue;
        Usada[j] = true;
        // Both are references: the result is written to the component's event, and the document's
        // text and file name are also stored in the parsed answer.
        TRetInfEvento& Entrada = R.retEvento[j].RetInfEvento;
        TRetInfEvento& Ret = Item.RetInfEvento;
        Ret.tpAmb = Entrada.tpAmb;
        Ret.nProt = Entrada.nProt;
        Ret.dhRegEvento = Entrada.dhRegEvento;
        Ret.cStat = Entrada.cStat;
        Ret.xMotivo = Entrada.xMotivo;
        // Only these three codes lead to a combined document. For any other the XML is cleared on
        // both sides, so a document from an earlier send is not mistaken for this one.
        if (Entrada.cStat != 135 && Entrada.cStat != 136 && Entrada.cStat != 155) {
            Entrada.XML.clear();
            Ret.XML.clear();
            continue;
        }

        // The document is joined from pieces of text as sent and received, since rewriting the
        // signed part could invalidate its signature. The request is read at i + 1 and the answer
        // at j + 1, as ElementoN counts from 1: event 0 matched to entry 2 takes the first sent
        // infEvento and the third received one.
        const QString Documento =
            QStringLiteral("<procEventoNFe versao=\"") + Versao + QStringLiteral("\" ") + NAME_SPACE_NFE +
            QStringLiteral("><evento versao=\"") + Versao + QStringLiteral("\">") +
            ElementoN(FPDadosMsg, QStringLiteral("infEvento"), i + 1) +
            QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") +
            ElementoN(FPDadosMsg, QStringLiteral("SignedInfo"), i + 1) +
            ElementoN(FPDadosMsg, QStringLiteral("SignatureValue"), i + 1) +
            ElementoN(FPDadosMsg, QStringLiteral("KeyInfo"), i + 1) +
            QStringLiteral("</Signature></evento><retEvento versao=\"") + Versao + QStringLiteral("\">") +
            ElementoN(FPRetWS, QStringLiteral("infEvento"), j + 1) + QStringLiteral("</retEvento></procEventoNFe>");

        if (FPConfiguracoesNFe->Arquivos().Salvar) {
            // The folder is worked out for each event from its own kind and CNPJ, unlike
            // PastaEvento, which goes by the first event.
            QString Pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(Item.InfEvento.tpEvento, Item.InfEvento.CNPJ,
                                                                         QDateTime());
            // The folder and name are joined here to fill NomeArquivo, so a separator is added
            // unless the path already ends in either kind of slash.
            if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
                Pasta += u'/';
            const QString Nome = SoNumeros(Item.InfEvento.id) + QStringLiteral("-procEventoNFe.xml");
            NFeOwner().Gravar(Nome, Documento, Pasta);
            Entrada.NomeArquivo = Pasta + Nome;
            Ret.NomeArquivo = Pasta + Nome;
        }
        // The file receives Documento as built, while the copies kept in memory hold the text
        // after DecodificarTextoXML. The two may differ.
        const QByteArray Texto = DecodificarTextoXML(Documento).toUtf8();
        Entrada.XML = Texto;
        Ret.XML = Texto;
    }
    return true;
}

void TNFeEnvEvento::SalvarEnvio()
{
    if (FPArqEnv.isEmpty())
        return;
    // The two settings work separately: Geral().Salvar writes the plain message and
    // WebServices().Salvar the SOAP envelope. For batch 7 the names are 7-ped-eve.xml and
    // 7-ped-eve-soap.xml.
    const QString Prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoesNFe->Geral().Salvar)
        NFeOwner().Gravar(Prefixo + u'-' + FPArqEnv + QStringLiteral(".xml"), FPDadosMsg, PastaEvento());
    if (FPConfiguracoesNFe->WebServices().Salvar)
        NFeOwner().Gravar(Prefixo + u'-' + FPArqEnv + QStringLiteral("-soap.xml"), FPEnvelopeSoap, PastaEvento());
}

void TNFeEnvEvento::SalvarResposta()
{
    if (FPArqResp.isEmpty())
        return;
    // The answer shares the prefix and folder of the request, so batch 7 gives 7-eve.xml next to
    // 7-ped-eve.xml.
    const QString Prefixo = GerarPrefixoArquivo();
    if (FPConfiguracoesNFe->Geral().Salvar)
        NFeOwner().Gravar(Prefixo + u'-' + FPArqResp + QStringLiteral(".xml"), FPRetWS, PastaEvento());
    if (FPConfiguracoesNFe->WebServices().Salvar)
        NFeOwner().Gravar(Prefixo + u'-' + FPArqResp + QStringLiteral("-soap.xml"), FPRetornoWS, PastaEvento());
}

// The names depend on idLote alone, so two batches with the same number and folder get the same
// file names.
QString TNFeEnvEvento::GerarPrefixoArquivo() { return QString::number(idLote); }

QString TNFeEnvEvento::GerarMsgLog()
{
    const TRetEventoNFe& R = *FEventoRetorno;
    QString Texto = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 "
                                   "\r\nStatus Descrição: %5 \r\n")
                        .arg(R.versao, TpAmbToStr(R.tpAmb), R.verAplic, QString::number(R.cStat), R.xMotivo);
    // The date shown is that of the first answer entry, even when the batch had several.
    if (R.retEvento.Count() > 0)
        Texto += QStringLiteral("Recebimento: %1 \r\n").arg(DataLog(R.retEvento[0].RetInfEvento.dhRegEvento));
    return Texto;
}

// --- TAdministrarCSCNFCe ----------------------------------------------------------------

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TZIVoNFe* AOwner) : TNFeWebService(AOwner)
{
    TAdministrarCSCNFCe::Clear();
}

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stAdmCSCNFCe;
    FPLayout = LayAdministrarCSCNFCe;
    FPArqEnv = QStringLiteral("ped-csc");
    FPArqResp = QStringLiteral("csc");
    // As with the event batch, an empty answer stands ready for GerarMsgLog before any response
    // arrives.
    FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    // Service and action are rebuilt from the base address on each call, replacing any earlier
    // value.
    FPServico = GetUrlWsd() + QStringLiteral("CscNFCe");
    FPSoapAction = FPServico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe Adm;
    Adm.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
    Adm.raizCNPJ = RaizCNPJ;
    Adm.indOP = indOP;
    Adm.idCsc = idCsc;
    Adm.codigoCsc = codigoCsc;
    Adm.Versao = FPVersaoServico;
    AjustarOpcoes(Adm.Gerador.Opcoes);
    Adm.GerarXML();
    FPDadosMsg = QString::fromUtf8(Adm.Gerador.ArquivoFormatoXML);
}

void TAdministrarCSCNFCe::SalvarEnvio()
{
    // The saved copies never hold a code.
    const QString Dados = FPDadosMsg;
    const QString Envelope = FPEnvelopeSoap;
    // The masked text takes the place of the real fields only while the base class writes the
    // files. The originals must be put back afterwards, or the code in the message would be lost
    // to later steps.
    FPDadosMsg = SemCodigosCSC(Dados);
    FPEnvelopeSoap = SemCodigosCSC(Envelope);
    TNFeWebService::SalvarEnvio();
    FPDadosMsg = Dados;
    FPEnvelopeSoap = Envelope;
}

void TAdministrarCSCNFCe::SalvarResposta()
{
    const QString Corpo = FPRetWS;
    const QString Bruto = FPRetornoWS;
    // The answer gets the same exchange, because it can carry codes too. Both the extracted body
    // and the raw response are masked.
    FPRetWS = SemCodigosCSC(Corpo);
    FPRetornoWS = SemCodigosCSC(Bruto);
    TNFeWebService::SalvarResposta();
    FPRetWS = Corpo;
    FPRetornoWS = Bruto;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    const QString Corpo = ExtrairRetorno({QStringLiteral("cscNFCeResult"), QStringLiteral("nfeResultMsg")});
    FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
    TRetAdmCSCNFCe& R = *FretAdmCSCNFCe;
    R.Leitor.Arquivo = Corpo.toUtf8();
    R.LerXml();
    FPMsg = R.xMotivo;
    // Both ends count as success: 150 and 153 return true, 149 and 154 return false.
    return R.cStat >= 150 && R.cStat <= 153;
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    const TRetAdmCSCNFCe& R = *FretAdmCSCNFCe;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(R.versao, TpAmbToStr(R.tpAmb), QString::number(R.cStat), R.xMotivo);
}

QString TAdministrarCSCNFCe::GerarMensagemErro(const std::exception&)
{
    // The exception is not used, so its cause does not appear in this message.
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}

// --- TDistribuicaoDFe -------------------------------------------------------------------

TDistribuicaoDFe::TDistribuicaoDFe(TZIVoNFe* AOwner) : TNFeWebService(AOwner) { TDistribuicaoDFe::Clear(); }

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stDistDFeInt;
    FPLayout = LayDistDFeInt;
    FPArqEnv = QStringLiteral("con-dist-dfe");
    FPArqResp = QStringLiteral("dist-dfe");
    FPBodyElement = QStringLiteral("nfeDistDFeInteresse");
    // The header element name is emptied after the base reset, which might otherwise leave one
    // set.
    FPHeaderElement.clear();
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    // The list of file names is emptied here and not in TratarResposta, so names from several
    // responses add up until the next Clear.
    ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    // The address is looked up under "AN" whatever state is configured; the state goes into the
    // message as cUFAutor.
    LerServico(NFeOwner().GetNomeModeloDFe(), QStringLiteral("AN"), C.WebServices().Ambiente(),
               VersaoDFToDbl(C.Geral().VersaoDF()));
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    FPServico = GetUrlWsd() + QStringLiteral("NFeDistribuicaoDFe");
    FPSoapAction = FPServico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt Dist(FPVersaoServico, NAME_SPACE_NFE, QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"),
                     QStringLiteral("chNFe"), true);
    Dist.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
    Dist.cUFAutor = cUFAutor;
    Dist.CNPJCPF = CNPJCPF;
    // The two NSU values and the key are trimmed, so a field holding nothing but spaces counts as
    // empty.
    Dist.ultNSU = ultNSU.trimmed();
    Dist.NSU = NSU.trimmed();
    Dist.Chave = chNFe.trimmed();
    AjustarOpcoes(Dist.Gerador.Opcoes);
    Dist.GerarXML();
    FPDadosMsg = QString::fromUtf8(Dist.Gerador.ArquivoFormatoXML);
}

bool TDistribuicaoDFe::TratarResposta()
{
    // The response is parsed twice. The first pass reads FPRetWS to name and save the documents;
    // the text kept here feeds the second pass, whose result stays for the caller.
    const QString Decodificado =
        ExtrairRetorno({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    // The documents are read from the body as it came, before any entity is decoded.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    FretDistDFeInt->Leitor.Arquivo = FPRetWS.toUtf8();
    FretDistDFeInt->LerXml();

    TArquivosConfNFe& Arq = FPConfiguracoesNFe->Arquivos();
    for (int i = 0; i < FretDistDFeInt->docZip.Count(); ++i) {
        const TdocZipCollectionItem& Doc = FretDistDFeInt->docZip[i];
        // NomeArq is a member, so it is emptied for each document to keep the previous name from
        // being reused. After the loop it holds the name for the last document handled, or nothing
        // if that one was skipped.
        NomeArq.clear();
        if (Doc.XML.isEmpty())
            continue;
        bool Evento = false;
        switch (Doc.schema) {
        case schresNFe:
            NomeArq = Doc.resDFe.chDFe + QStringLiteral("-resNFe.xml");
            break;
        case schresEvento:
            // The name joins the event kind, the key and the sequence padded to two digits: 3
            // becomes "03" and 12 stays "12".
            NomeArq = SoNumeros(TpEventoToStr(Doc.resEvento.tpEvento) + Doc.resEvento.chDFe +
                                QString::number(Doc.resEvento.nSeqEvento).rightJustified(2, u'0')) +
                      QStringLiteral("-resEventoNFe.xml");
            Evento = true;
            break;
        case schprocNFe:
            NomeArq = Doc.resDFe.chDFe + QStringLiteral("-nfe.xml");
            break;
        case schprocEventoNFe:
            NomeArq = SoNumeros(Doc.procEvento.Id) + QStringLiteral("-procEventoNFe.xml");
            Evento = true;
            break;
        default:
            break;
        }
        // A schema not handled above leaves the name empty, and the document is neither listed nor
        // saved.
        if (NomeArq.isEmpty())
            continue;
        // The name is listed before the settings are checked, so ListaArqs can contain documents
        // that were not written to disk.
        ListaArqs << NomeArq;
        // Events need both settings, Salvar and SalvarEvento; the other documents need only
        // Salvar.
        if (!Arq.Salvar || (Evento && !Arq.SalvarEvento))
            continue;

        QDateTime Data = Agora();
        // The folder date is the current time unless EmissaoPathNFe is set. Then the first filled
        // date is used, in the order resDFe, resEvento, procEvento, since a document may leave
        // some of them empty.
        if (Arq.EmissaoPathNFe) {
            Data = Doc.resDFe.dhEmi;
            if (TValorCampo::DataVazia(Data))
                Data = Doc.resEvento.dhEvento;
            if (TValorCampo::DataVazia(Data))
                Data = Doc.procEvento.dhEvento;
        }
        QString Pasta;
        // Events go to the event folder by kind and owner. The other documents go to the download
        // folder by the name and number in resDFe.
        if (Doc.schema == schresEvento)
            Pasta = Arq.GetPathEvento(Doc.resEvento.tpEvento, Doc.resEvento.CNPJCPF, Data);
        else if (Doc.schema == schprocEventoNFe)
            Pasta = Arq.GetPathEvento(Doc.procEvento.tpEvento, Doc.procEvento.CNPJ, Data);
        else
            Pasta = Arq.GetPathDownload(Doc.resDFe.xNome, Doc.resDFe.CNPJCPF, Data);
        NFeOwner().Gravar(NomeArq, Doc.XML, Pasta);
    }

    // The object from the first pass is destroyed here, so no reference into its docZip may be
    // kept beyond the loop.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    FretDistDFeInt->Leitor.Arquivo = Decodificado.toUtf8();
    FretDistDFeInt->LerXml();
    FPMsg = FretDistDFeInt->xMotivo;
    // Either of these two codes counts as success; the caller has to read cStat to tell them
    // apart.
    return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::GerarMsgLog()
{
    const TRetDistDFeInt& R = *FretDistDFeInt;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(R.versao, TpAmbToStr(R.tpAmb), R.verAplic, QString::number(R.cStat), R.xMotivo, DataLog(R.dhResp),
             R.ultNSU, R.maxNSU);
}

QString TDistribuicaoDFe::GerarMensagemErro(const std::exception&)
{
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}

// --- TNFeEnvioWebService ----------------------------------------------------------------

TNFeEnvioWebService::TNFeEnvioWebService(TZIVoNFe* AOwner) : TNFeWebService(AOwner)
{
    TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stEnvioWebService;
    // XMLEnvio, URLEnvio and SoapActionEnvio are not reset in this method; only the version taken
    // from the message is.
    FVersao.clear();
}

// The address is used exactly as the caller gave it, without the service lookup the other classes
// make.
void TNFeEnvioWebService::DefinirURL() { FPURL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction()
{
    // Service and action are the same text here, and GerarMensagemErro shows it as the service
    // name.
    FPServico = SoapActionEnvio;
    FPSoapAction = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    static const QRegularExpression Re(QStringLiteral("versao\\s*=\\s*[\"']([^\"']*)[\"']"));
    // The first versao attribute in the text is taken, in double or single quotes: versao="4.00"
    // gives 4.00. When there is none the capture is empty, and so is FVersao.
    FVersao = Re.match(XMLEnvio).captured(1);
    // The message goes out as the caller wrote it; signing and schema validation are not done
    // here.
    FPDadosMsg = XMLEnvio;
}

QString TNFeEnvioWebService::GerarVersaoDadosSoap()
{
    // FVersao is set in DefinirDadosMsg, which therefore has to run before this for the element to
    // carry the version of the current message.
    return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>");
}

bool TNFeEnvioWebService::TratarResposta()
{
    // No particular service is known here, so the whole content of the SOAP body is kept as the
    // answer, without looking for a result element.
    FPRetWS = ConteudoDoElemento(FPRetornoWS, QStringLiteral("soap:Body"));
    VerificarRetornoWS();
    // The result does not depend on any status code in the answer. The caller has to read the
    // returned text to learn whether the service accepted the request.
    return true;
}

QString TNFeEnvioWebService::GerarMensagemErro(const std::exception&)
{
    return QStringLiteral("WebService: ") + FPServico + QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
}
