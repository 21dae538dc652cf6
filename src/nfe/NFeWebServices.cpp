/*
 * Carries the behaviour shared by the NF-e web service calls, the complete status query, and the
 * object that owns one instance of each service. Clear sets a service's layout and status,
 * DefinirURL fills address, namespace, action and version from the URL table, and
 * DefinirServicoEAction and DefinirDadosMsg build on those values. The answer then goes through
 * ExtrairRetorno, which cuts the body out of the SOAP envelope for the service's reader.
 * InicializarServico and FinalizarServico form a pair: the second restores the SSL type and header
 * element that the first stored. The component is shared by all services, so settings changed on
 * it for one call must be put back. TWebServices chains the calls, as in sending a batch and then
 * querying its receipt.
 */
#include "NFeWebServices.h"

#include "CodePage.h"
#include "ConsReciNFe.h"
#include "ConsSitNFe.h"
#include "ConsStatServ.h"
#include "EnvEventoNFe.h"
#include "RetAdmCSCNFCe.h"
#include "ConsCad.h"
#include "RetDistDFeInt.h"
#include "RetEnvEventoNFe.h"
#include "FormatoNFe.h"
#include "Relogio.h"
#include "NFe.h"
#include "ProcNFe.h"
#include "Textos.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// The content of the element Nome (name compared ignoring case, attributes allowed), trimmed.
QString ConteudoDoElemento(const QString& Texto, const QString& Nome)
{
    qsizetype De = 0;
    while (true) {
        // The search also hits longer names that begin alike, so each hit is checked below and the
        // next search starts after it.
        const qsizetype Inicio = Texto.indexOf(u'<' + Nome, De, Qt::CaseInsensitive);
        if (Inicio < 0)
            return QString();
        const qsizetype AposNome = Inicio + 1 + Nome.size();
        De = AposNome;
        if (AposNome >= Texto.size())
            return QString();
        const QChar Seguinte = Texto.at(AposNome);
        // Looking for cStat, a tag cStatus is followed by "u" and is skipped, while a space, a
        // slash or the closing bracket ends the name.
        if (Seguinte != u'>' && Seguinte != u'/' && !Seguinte.isSpace())
            continue;
        const qsizetype FimAbertura = Texto.indexOf(u'>', AposNome);
        // A self-closed element has no content and answers the same null string as a missing one;
        // callers can't tell the two apart.
        if (FimAbertura < 0 || Texto.at(FimAbertura - 1) == u'/')
            return QString();
        const qsizetype Fechamento =
            Texto.indexOf(QStringLiteral("</") + Nome + u'>', FimAbertura, Qt::CaseInsensitive);
        if (Fechamento < 0)
            return QString();
        return Texto.mid(FimAbertura + 1, Fechamento - FimAbertura - 1).trimmed();
    }
}

// The element Nome also when written with a namespace prefix.
QString ConteudoComPrefixo(const QString& Texto, const QString& Nome)
{
    QString Conteudo = ConteudoDoElemento(Texto, Nome);
    if (!Conteudo.isEmpty())
        return Conteudo;
    // Reached also when the unprefixed element exists but is empty. Unlike the search above, this
    // one respects case.
    const qsizetype DoisPontos = Texto.indexOf(u':' + Nome);
    if (DoisPontos < 0)
        return QString();
    const qsizetype Menor = Texto.lastIndexOf(u'<', DoisPontos);
    if (Menor < 0)
        return QString();
    // The cut keeps the colon: with "<" at 0 and ":" at 4 in "<ns2:nfeResultMsg", four characters
    // from position 1 give "ns2:", and the full name is then searched as usual.
    return ConteudoDoElemento(Texto, Texto.mid(Menor + 1, DoisPontos - Menor) + Nome);
}

}  // namespace

// --- TNFeWebService ---------------------------------------------------------------------

TNFeWebService::TNFeWebService(TZIVoNFe* AOwner)
    : TDFeWebService(AOwner), FPConfiguracoesNFe(&AOwner->Configuracoes())
{
    FPLayout = LayNfeStatusServico;
}

// The cast holds because the constructor accepts only a TZIVoNFe as owner.
TZIVoNFe& TNFeWebService::NFeOwner() const { return *static_cast<TZIVoNFe*>(FPDFeOwner); }

void TNFeWebService::Clear()
{
    // Derived classes call this first and then set their own FPStatus, which would otherwise be
    // overwritten with stIdle.
    TDFeWebService::Clear();
    FPStatus = stIdle;
    NFeOwner().SSL().UseCertificateHTTP = true;
}

void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    // Both values are kept for FinalizarServico, since the SSL object belongs to the component and
    // outlives this call.
    FOldSSLType = NFeOwner().SSL().SSLType;
    FOldHeaderElement = FPHeaderElement;
    if (FPConfiguracoesNFe->Geral().VersaoDF() >= ve400)
        FPHeaderElement.clear();
    NFeOwner().SetStatus(FPStatus);
}

void TNFeWebService::DefinirURL()
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    // Versao is filled by the table lookup and then written with two decimals and a point in any
    // locale: 4 becomes "4.00" and 3.1 becomes "3.10".
    double Versao = 0;
    NFeOwner().LerServicoDeParams(FPLayout, Versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = QString::number(Versao, 'f', 2);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // A version already found by DefinirURL wins; the table is asked again only when none is held.
    if (FPVersaoServico.isEmpty())
        FPVersaoServico = NFeOwner().LerVersaoDeParams(FPLayout);
    return QStringLiteral("<versaoDados>") + FPVersaoServico + QStringLiteral("</versaoDados>");
}

void TNFeWebService::DefinirParamsIntegrador()
{
    TDFeWebService::DefinirParamsIntegrador();
    if (TZIVoIntegrador* Integrador = NFeOwner().Integrador())
        Integrador->NomeComponente = ModeloDFToPrefixo(FPConfiguracoesNFe->Geral().ModeloDF()).toUpper();
}

void TNFeWebService::EnviarDados()
{
    TZIVoIntegrador* Integrador = NFeOwner().Integrador();
    // Without an integrator, or for a model other than moNFe, nothing has to be switched and the
    // base sends as it stands.
    if (!Integrador || FPConfiguracoesNFe->Geral().ModeloDF() != moNFe) {
        TDFeWebService::EnviarDados();
        return;
    }
    // Model 55 always goes straight to the web service.
    NFeOwner().SetIntegrador(nullptr);
    // The integrator must return to the component on both ways out, or later NFC-e calls would
    // bypass it. The exception goes on to the caller unchanged.
    try {
        TDFeWebService::EnviarDados();
    } catch (...) {
        NFeOwner().SetIntegrador(Integrador);
        throw;
    }
    NFeOwner().SetIntegrador(Integrador);
}

void TNFeWebService::FinalizarServico()
{
    // Needs a preceding InicializarServico; without one it would put LT_all and an empty header in
    // place.
    NFeOwner().SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
    NFeOwner().SetStatus(stIdle);
}

QString TNFeWebService::ExtrairRetorno(const QStringList& Nomes)
{
    // The names are tried in the given order and the first with content ends the search. If none
    // has any, FPRetWS stays empty, and VerificarRetornoWS runs on that before any decoding.
    FPRetWS.clear();
    for (const QString& Nome : Nomes) {
        FPRetWS = ConteudoComPrefixo(FPRetornoWS, Nome);
        if (!FPRetWS.isEmpty())
            break;
    }
    VerificarRetornoWS();

    // An answer decoded twice over comes back from its 8-bit form; a sound one stays.
    QString Texto = FPRetWS;
    // The text is turned back into 8-bit bytes and read as UTF-8. On a Latin-1 style code page, a
    // "ç" that arrived as "Ã§" gives the bytes C3 A7 and becomes "ç" again. A correct "ç" gives
    // E7, which is invalid before a plain letter, so the error flag keeps the original text.
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Decodificado = Utf8.decode(CodificaPagina(FPRetWS, cpSistema));
    if (!Utf8.hasError() && !Decodificado.isEmpty())
        Texto = Decodificado;
    return DecodificarTextoXML(Texto);
}

NotaFiscal* TNFeWebService::NotaDaChave(const QString& Chave) const
{
    // The key is reduced to its digits before comparing, so separators or a letter prefix don't
    // matter. The pointer refers to the item inside the component's list, which keeps ownership.
    const QString Digitos = SoNumeros(Chave);
    TNotasFiscais& Notas = NFeOwner().NotasFiscais();
    for (int i = 0; i < Notas.Count(); ++i)
        if (Notas[i].NumID() == Digitos)
            return &Notas[i];
    return nullptr;
}

void TNFeWebService::LerURLDoModelo(TpcnModeloDF Modelo, int cUF, double Versao, TpcnTipoAmbiente TpAmb)
{
    LerServico(ModeloDFToPrefixo(Modelo), PalavraUF(cUF), TpAmb, Versao);
}

void TNFeWebService::LerServico(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TpAmb, double Versao)
{
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    // Versao is this method's own copy, so the caller's value stays as it was whatever the lookup
    // writes into it.
    NFeOwner().LerServicoDeParams(ModeloDFe, UF, TpAmb, LayOutToServico(FPLayout), Versao, FPURL, FPServico,
                                  FPSoapAction);
    FPVersaoServico = QString::number(Versao, 'f', 2);
}

QString TNFeWebService::PalavraUF(int cUF) const
{
    // In the two SVC emission forms the contingency authoriser replaces the state, and cUF is
    // ignored.
    switch (FPConfiguracoesNFe->Geral().FormaEmissao()) {
    case teSVCAN:
        return QStringLiteral("SVC-AN");
    case teSVCRS:
        return QStringLiteral("SVC-RS");
    default:
        return CUFtoUF(cUF);
    }
}

QString TNFeWebService::DataLog(const QDateTime& Data)
{
    return !Data.isValid() || TValorCampo::DataVazia(Data) ? QString()
                                                           : Data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString TNFeWebService::ConteudoDoElemento(const QString& Texto, const QString& Nome)
{
    // Within the class this name hides the file-local function of the same name, so the
    // prefix-aware search is called explicitly.
    return ConteudoComPrefixo(Texto, Nome);
}

void TNFeWebService::AplicarProtocolo(NotaFiscal& Nota, const TProcNFe& Prot, const QString& XMLprot, bool ComProc,
                                      const QString& VersaoProc, bool Salvar)
{
    // The values are copied one by one, leaving the other members of the document's procNFe
    // untouched. Without ComProc the work ends after this copy and the document's XML doesn't
    // change.
    TProcNFe& P = Nota.NFe().procNFe;
    P.tpAmb = Prot.tpAmb;
    P.verAplic = Prot.verAplic;
    P.chNFe = Prot.chNFe;
    P.dhRecbto = Prot.dhRecbto;
    P.nProt = Prot.nProt;
    P.digVal = Prot.digVal;
    P.cStat = Prot.cStat;
    P.xMotivo = Prot.xMotivo;
    if (!ComProc)
        return;

    // The signed document is about to be nested in nfeProc, and an XML declaration is allowed only
    // at the very start of a document, so it is cut off together with its closing "?>".
    QString Assinado = Nota.XMLOriginal();
    if (Assinado.startsWith(QStringLiteral("<?")))
        Assinado = Assinado.mid(Assinado.indexOf(QStringLiteral("?>")) + 2);
    TProcNFe Proc;
    Proc.XML_NFe = Assinado;
    Proc.XML_prot = XMLprot;
    Proc.Versao = VersaoProc;
    AjustarOpcoes(Proc.Gerador.Opcoes);
    Proc.GerarXML();
    // This must come before saving, because GravarNFeProc writes whatever XMLOriginal holds.
    Nota.SetXMLOriginal(QString::fromUtf8(Proc.Gerador.ArquivoFormatoXML));

    const TArquivosConfNFe& Arq = FPConfiguracoesNFe->Arquivos();
    // Saving needs both the caller's consent and the configuration's. With
    // SalvarApenasNFeProcessadas it also needs Processada, asked only after the protocol values
    // are in place.
    if (Salvar && Arq.Salvar && (!Arq.SalvarApenasNFeProcessadas || Nota.Processada()))
        GravarNFeProc(Nota);
}

void TNFeWebService::GravarNFeProc(NotaFiscal& Nota)
{
    // Gravado remembers the path already written, so a computed name equal to the document's own
    // file isn't written twice. It stays empty when the document has no existing file, and
    // GravarXML then does the saving.
    QString Gravado;
    if (!Nota.NomeArq.isEmpty() && QFile::exists(Nota.NomeArq)) {
        NFeOwner().Gravar(Nota.NomeArq, Nota.XMLOriginal());
        Gravado = Nota.NomeArq;
    }
    if (Nota.CalcularNomeArquivoCompleto() != Gravado)
        Nota.GravarXML();
}

// --- TNFeStatusServico ------------------------------------------------------------------

TNFeStatusServico::TNFeStatusServico(TZIVoNFe* AOwner) : TNFeWebService(AOwner) { TNFeStatusServico::Clear(); }

void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stNFeStatusServico;
    FPLayout = LayNfeStatusServico;
    FPArqEnv = QStringLiteral("ped-sta");
    FPArqResp = QStringLiteral("sta");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
    // Until an answer arrives, environment and state show the configured values; TratarResposta
    // replaces them with those of the answer.
    if (FPConfiguracoesNFe) {
        tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    }
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    const TpcnVersaoDF Versao = C.Geral().VersaoDF();
    // From 4.00 on, the namespace and action found in the URL table are kept and only the empty
    // ones are built here. Older versions ignore the table's values and always build both.
    if (Versao >= ve400) {
        if (FPServico.isEmpty())
            FPServico = GetUrlWsd() + QStringLiteral("NFeStatusServico4");
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + QStringLiteral("/nfeStatusServicoNF");
        return;
    }
    // All four conditions must hold for the older service name, whose action adds a method. Any
    // other combination uses NfeStatusServico2, where the action is the namespace itself.
    if (C.WebServices().UFCodigo() == 29 && C.Geral().ModeloDF() == moNFe && Versao == ve310 &&
        C.Geral().FormaEmissao() == teNormal) {
        FPServico = GetUrlWsd() + QStringLiteral("NfeStatusServico");
        FPSoapAction = FPServico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        FPServico = GetUrlWsd() + QStringLiteral("NfeStatusServico2");
        FPSoapAction = FPServico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    // FPVersaoServico must already be filled by DefinirURL, as it becomes the version of the
    // request.
    TConsStatServ Cons(FPVersaoServico, QStringLiteral("xmlns=\"") + NFeOwner().GetNameSpaceURI() + u'"', QString(),
                       true);
    Cons.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
    Cons.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // The generator's options have to be set before GerarXML, which produces the bytes read on the
    // next line.
    AjustarOpcoes(Cons.Gerador.Opcoes);
    Cons.GerarXML();
    FPDadosMsg = QString::fromUtf8(Cons.Gerador.ArquivoFormatoXML);
}

void TNFeStatusServico::DefinirParamsIntegrador()
{
    TNFeWebService::DefinirParamsIntegrador();
    TZIVoIntegrador* Integrador = NFeOwner().Integrador();
    if (!Integrador)
        return;
    const bool Homologacao = FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao;
    Integrador->SetNomeMetodo(QStringLiteral("NfeStatusServico2Soap12"), Homologacao);
    const QString Prefixo = QStringLiteral("versaoDados=");
    // An earlier versaoDados entry is removed before the new one is added, so repeated calls don't
    // pile up entries with old versions.
    Integrador->Parametros.removeIf([&](const QString& L) { return L.startsWith(Prefixo); });
    Integrador->Parametros << Prefixo + VersaoDFToStr(FPConfiguracoesNFe->Geral().VersaoDF());
}

bool TNFeStatusServico::TratarResposta()
{
    const QString Corpo = ExtrairRetorno({QStringLiteral("nfeStatusServicoNF2Result"),
                                          QStringLiteral("NfeStatusServicoNFResult"), QStringLiteral("nfeResultMsg")});
    TRetConsStatServ Ret;
    // The reader works on UTF-8 bytes, hence the conversion of the decoded body.
    Ret.Leitor.Arquivo = Corpo.toUtf8();
    Ret.LerXml();
    versao = Ret.versao;
    tpAmb = Ret.tpAmb;
    verAplic = Ret.verAplic;
    cStat = Ret.cStat;
    xMotivo = Ret.xMotivo;
    cUF = Ret.cUF;

    // The SVRS clock has been an hour ahead outside daylight saving.
    dhRecbto = Ret.dhRecbto;
    // The division drops the seconds, so the gap must reach 51 minutes: 3059 seconds give 50 and
    // change nothing, while an answer of 15:00 read at 14:00 gives 60 and is stored as 14:00. The
    // test for an empty HostSVRS matters because an empty fragment would match every address.
    if (!HostSVRS.isEmpty() && FPURL.contains(HostSVRS, Qt::CaseInsensitive) && Ret.dhRecbto.isValid() &&
        qAbs(Ret.dhRecbto.secsTo(Agora())) / 60 > 50 && !IsHorarioDeVerao(CUFtoUF(Ret.cUF), Ret.dhRecbto))
        dhRecbto = Ret.dhRecbto.addSecs(-3600);

    TMed = Ret.TMed;
    dhRetorno = Ret.dhRetorno;
    xObs = Ret.xObs;
    FPMsg = xMotivo + QStringLiteral("\r\n") + xObs;
    TWebServicesConf& W = FPConfiguracoesNFe->WebServices();
    // TMed counts seconds and the wait is in milliseconds, so 2 becomes 2000. The value goes into
    // the component's configuration and therefore outlasts this query.
    if (W.AjustaAguardaConsultaRet)
        W.AguardarConsultaRet = static_cast<unsigned>(TMed * 1000);
    // Only status 107 counts as success. For any other status the fields above are filled all the
    // same and can be read after a failed call.
    return cStat == 107;
}

QString TNFeStatusServico::GerarMsgLog()
{
    const auto Data = [](const QDateTime& D) {
        // The zero date, 30/12/1899, means no value and is logged as empty text, like an invalid
        // date.
        return D.isValid() && D.date() > QDate(1899, 12, 30) ? D.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                                             : QString();
    };
    // The first call replaces markers 1 to 9 in a single pass; marker 10 is then the only one left
    // and takes xObs.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                          "Observação: %10\r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, CodigoParaUF(cUF), Data(dhRecbto),
             QString::number(TMed), Data(dhRetorno))
        .arg(xObs);
}

QString TNFeStatusServico::GerarMensagemErro(const std::exception&)
{
    // The text is fixed, and the exception's own message isn't included.
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}

// --- TWebServices -----------------------------------------------------------------------

TWebServices::TWebServices(TZIVoNFe* AOwner)
    : FOwner(AOwner), FStatusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      FEnviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner->NotasFiscais())),
      FRetorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner->NotasFiscais())),
      FRecibo(std::make_unique<TNFeRecibo>(AOwner, AOwner->NotasFiscais())),
      FConsulta(std::make_unique<TNFeConsulta>(AOwner, AOwner->NotasFiscais())),
      FInutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      FConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      FEnvEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner->EventoNFe())),
      FAdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(AOwner)),
      FDistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      FEnvioWebService(std::make_unique<TNFeEnvioWebService>(AOwner))
{
}

// Freed in the order of creation.
TWebServices::~TWebServices()
{
    // Left to themselves, the members would be destroyed in reverse order of declaration. FOwner
    // is only referenced and is not freed here.
    FStatusServico.reset();
    FEnviar.reset();
    FRetorno.reset();
    FRecibo.reset();
    FConsulta.reset();
    FInutilizacao.reset();
    FConsultaCadastro.reset();
    FEnvEvento.reset();
    FAdministrarCSCNFCe.reset();
    FDistribuicaoDFe.reset();
    FEnvioWebService.reset();
}

void TWebServices::Inutiliza(const QString& ACNPJ, const QString& AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    // Punctuation is stripped before the check, and an invalid number raises before any field of
    // the service is changed.
    const QString Digitos = SoNumeros(ACNPJ);
    if (!CNPJValido(Digitos))
        throw EZIVoNFeException(QStringLiteral("CNPJ: ") + Digitos + QStringLiteral(", inválido."));
    TNFeInutilizacao& I = *FInutilizacao;
    I.CNPJ = Digitos;
    I.Modelo = Modelo;
    I.Serie = Serie;
    I.Ano = Ano;
    I.NumeroInicial = NumeroInicial;
    I.NumeroFinal = NumeroFinal;
    // This setter can fail on a text that is too short; the number range has been stored by then,
    // but nothing has been sent.
    I.SetJustificativa(AJustificativa);
    if (!I.Executar())
        FOwner->GerarException(I.Msg());
}

bool TWebServices::Envia(int ALote, bool ASincrono, bool AZipado)
{
    return Envia(QString::number(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const QString& ALote, bool ASincrono, bool AZipado)
{
    // Both services are emptied before sending. Clearing FRetorno takes the last answer's values
    // out of the documents, so doing it later would let the new batch start with old results.
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->SetLote(ALote);
    FEnviar->Sincrono = ASincrono;
    FEnviar->Zipado = AZipado;
    if (!FEnviar->Executar())
        FOwner->GerarException(FEnviar->Msg());
    // Without a pending receipt a synchronous answer is final. In asynchronous mode this test is
    // skipped and the receipt is queried whatever cStat says.
    if (ASincrono && (FEnviar->Recibo().isEmpty() || FEnviar->cStat != 103))
        return true;
    FRetorno->SetRecibo(FEnviar->Recibo());
    // A failure is reported through GerarException with the message of the failing step, never by
    // a false result, as both returns give true.
    if (!FRetorno->Executar())
        FOwner->GerarException(FRetorno->Msg());
    return true;
}
