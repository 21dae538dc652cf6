// Number voiding and the registry query.
#include "NFeWebServices.h"

#include "ConsCad.h"
#include "FormatoNFe.h"
#include "InutNFe.h"
#include "ProcNFe.h"
#include "Textos.h"
#include "ZIVoNFe.h"

namespace {


// The text without a leading XML declaration.
QString SemDeclaracao(const QString& Texto)
{
    // Only the test runs on the trimmed copy, so blanks or a line break before the declaration
    // don't hide it. A text with no declaration comes back as it was passed, outer blanks
    // included, while <?xml version="1.0"?><a/> comes back as <a/>.
    const QString T = Texto.trimmed();
    if (!T.startsWith(QStringLiteral("<?")))
        return Texto;
    return T.mid(T.indexOf(QStringLiteral("?>")) + 2);
}

}  // namespace

// --- TNFeInutilizacao -------------------------------------------------------------------

TNFeInutilizacao::TNFeInutilizacao(TZIVoNFe* AOwner) : TNFeWebService(AOwner) { TNFeInutilizacao::Clear(); }

// Resets what a reply fills in and reloads environment and state from the configuration. The
// inputs of the request, such as Ano, Serie, the number range and the justification, are not
// touched here.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    // Set after the base Clear so that this service's own values are the ones that remain.
    // FPArqEnv and FPArqResp later become the suffixes of the saved files, as in 123-ped-inu.xml
    // and 123-inu.xml.
    FPStatus = stNFeInutilizacao;
    FPLayout = LayNfeInutilizacao;
    FPArqEnv = QStringLiteral("ped-inu");
    FPArqResp = QStringLiteral("inu");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    dhRecbto = QDateTime();
    XML_ProcInutNFe.clear();
    // This is the one place in the class that tests the configuration pointer. The methods that
    // build, send and save dereference it directly, so it must be set before they run.
    if (FPConfiguracoesNFe) {
        TpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    }
}

// The length is measured after trimming, so 14 characters padded with blanks still count as too
// short, and exactly 15 pass. The trimmed text is what gets stored and sent.
void TNFeInutilizacao::SetJustificativa(const QString& Valor)
{
    const QString Texto = Valor.trimmed();
    if (Texto.isEmpty())
        GerarException(QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal "
                                      "Eletronica"));
    else if (Texto.size() < 15)
        GerarException(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve "
                                      "ter no minimo 15 caracteres"));
    FJustificativa = Texto;
}

// The CNPJ is handed over only when files are separated by CNPJ; otherwise GetPathInu gets an
// empty string. The request, the reply and the joined document all use this folder.
QString TNFeInutilizacao::PastaInutilizacao() const
{
    TArquivosConfNFe& Arq = FPConfiguracoesNFe->Arquivos();
    return Arq.GetPathInu(Arq.SepararPorCNPJ ? CNPJ : QString());
}

void TNFeInutilizacao::DefinirURL()
{
    bool Ok = false;
    // The model arrives as a number and is converted through its text form. An unknown model
    // throws before any address is looked up, because the prefix for LerServico depends on it.
    const TpcnModeloDF Model = StrToModeloDF(Ok, QString::number(Modelo));
    if (!Ok)
        throw EZIVoNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    LerServico(ModeloDFToPrefixo(Model), C.WebServices().UF(), C.WebServices().Ambiente(),
               VersaoDFToDbl(C.Geral().VersaoDF()));
}

// Chooses service and SOAP action by layout version. From ve400 on and in the ve310 special case,
// an FPServico that is already filled is kept; the last branch overwrites both values. The service
// must be settled first, since the action is derived from it.
void TNFeInutilizacao::DefinirServicoEAction()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    const TpcnVersaoDF Versao = C.Geral().VersaoDF();
    if (Versao >= ve400) {
        if (FPServico.isEmpty())
            FPServico = GetUrlWsd() + QStringLiteral("NFeInutilizacao4");
        // With both values empty, the action becomes the base address followed by
        // NFeInutilizacao4/nfeInutilizacaoNF.
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + QStringLiteral("/nfeInutilizacaoNF");
    } else if (C.WebServices().UFCodigo() == 29 && C.Geral().ModeloDF() == moNFe && Versao == ve310 &&
               C.Geral().FormaEmissao() == teNormal) {
        if (FPServico.isEmpty())
            FPServico = GetUrlWsd() + QStringLiteral("NfeInutilizacao");
        // Here the service may come in preset, but the action is rebuilt from it each time.
        FPSoapAction = FPServico + QStringLiteral("/NfeInutilizacao");
    } else {
        FPServico = GetUrlWsd() + QStringLiteral("NfeInutilizacao2");
        FPSoapAction = FPServico;
    }
}

// Copies the request into a TinutNFe, generates its XML and has it signed. The options and every
// field must be in place before GerarXML, which works from them.
void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe Inut;
    AjustarOpcoes(Inut.Gerador.Opcoes);
    Inut.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
    Inut.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    Inut.ano = Ano;
    Inut.CNPJ = CNPJ;
    Inut.modelo = Modelo;
    Inut.serie = Serie;
    Inut.nNFIni = NumeroInicial;
    Inut.nNFFin = NumeroFinal;
    Inut.xJust = FJustificativa;
    Inut.Versao = FPVersaoServico;
    Inut.GerarXML();
    // The two names tell the signer the root element and the element inside it that the signature
    // covers. Changes to the request have to be made before this point, or the signature would no
    // longer match the content.
    AssinarXML(QString::fromUtf8(Inut.Gerador.ArquivoFormatoXML), QStringLiteral("inutNFe"), QStringLiteral("infInut"),
               QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // GerarPrefixoArquivo builds the file names from this ID, so the save methods depend on this
    // method having run first.
    ID = Inut.ID;
}

void TNFeInutilizacao::DefinirParamsIntegrador() { DefinirMetodoIntegrador(QStringLiteral("NfeInutilizacao2Soap12")); }

void TNFeInutilizacao::SalvarEnvio()
{
    // The base method does its own saving first. The copy in the voiding folder comes on top of
    // that and depends on Geral().Salvar.
    TNFeWebService::SalvarEnvio();
    if (FPConfiguracoesNFe->Geral().Salvar)
        NFeOwner().Gravar(GerarPrefixoArquivo() + u'-' + FPArqEnv + QStringLiteral(".xml"), FPDadosMsg,
                          PastaInutilizacao());
}

void TNFeInutilizacao::SalvarResposta()
{
    TNFeWebService::SalvarResposta();
    if (FPConfiguracoesNFe->Geral().Salvar)
        NFeOwner().Gravar(GerarPrefixoArquivo() + u'-' + FPArqResp + QStringLiteral(".xml"), FPRetWS,
                          PastaInutilizacao());
}

bool TNFeInutilizacao::TratarResposta()
{
    // The name of the result element differs between versions of the service, so the candidates
    // are passed together.
    const QString Corpo = ExtrairRetorno({QStringLiteral("nfeInutilizacaoNF2Result"),
                                          QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")});
    TRetInutNFe Ret;
    Ret.Leitor.Arquivo = Corpo.toUtf8();
    Ret.LerXml();
    versao = Ret.versao;
    TpAmb = Ret.tpAmb;
    verAplic = Ret.verAplic;
    cStat = Ret.cStat;
    xMotivo = Ret.xMotivo;
    cUF = Ret.cUF;
    dhRecbto = Ret.dhRecbto;
    Protocolo = Ret.nProt;
    FPMsg = xMotivo;

    // Both codes produce the joined document, but only 102 makes the method return true. With 563
    // the caller gets false and still finds XML_ProcInutNFe and NomeArquivo filled.
    if (cStat == 102 || cStat == 563) {
        // One declaration in front of the joined documents.
        XML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"") +
                          FPVersaoServico + QStringLiteral("\" ") + NAME_SPACE_NFE + u'>' + SemDeclaracao(FPDadosMsg) +
                          SemDeclaracao(FPRetWS) + QStringLiteral("</ProcInutNFe>");
        // The separator is added only if the folder ends in neither kind of slash. Folder /inu and
        // prefix 123 give /inu/123-procInutNFe.xml.
        QString Pasta = PastaInutilizacao();
        if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
            Pasta += u'/';
        const QString Nome = GerarPrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
        NomeArquivo = Pasta + Nome;
        // This file follows Arquivos().Salvar, while the request and the reply follow
        // Geral().Salvar. NomeArquivo is set even when nothing is written.
        if (FPConfiguracoesNFe->Arquivos().Salvar)
            NFeOwner().Gravar(Nome, XML_ProcInutNFe, Pasta);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::GerarMsgLog()
{
    // The values go into a single arg call, which replaces all markers in one pass. A percent sign
    // followed by a digit inside xMotivo is therefore not taken for a marker, as it could be with
    // chained calls.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao, TpAmbToStr(TpAmb), verAplic, QString::number(cStat), xMotivo, CodigoParaUF(cUF),
             DataLog(dhRecbto));
}

// Reduces the ID to its digits, which drops any letters in front of the number.
QString TNFeInutilizacao::GerarPrefixoArquivo() { return SoNumeros(ID).trimmed(); }

// --- TNFeConsultaCadastro ---------------------------------------------------------------

TNFeConsultaCadastro::TNFeConsultaCadastro(TZIVoNFe* AOwner) : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

// Destroying FRetConsCad needs the complete TRetConsCad type, so the destructor is defined in this
// source and not inline.
TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    FPStatus = stNFeCadastro;
    FPLayout = LayNfeCadastro;
    FPArqEnv = QStringLiteral("ped-cad");
    FPArqResp = QStringLiteral("cad");
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    DhCons = QDateTime();
    if (FPConfiguracoesNFe)
        cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // A fresh, empty result means GerarMsgLog can dereference FRetConsCad before any reply has
    // arrived. References to the former result become invalid here.
    FRetConsCad = std::make_unique<TRetConsCad>();
}

// IE, CNPJ and CPF exclude each other: setting one to a non-empty value clears the other two, so
// the last one set is the search key. Setting an empty value clears that one alone. SetIE("123")
// followed by SetCNPJ("") keeps the IE.
void TNFeConsultaCadastro::SetIE(const QString& Valor)
{
    FIE = Valor;
    if (!Valor.isEmpty()) {
        FCNPJ.clear();
        FCPF.clear();
    }
}

void TNFeConsultaCadastro::SetCNPJ(const QString& Valor)
{
    FCNPJ = Valor;
    if (!Valor.isEmpty()) {
        FIE.clear();
        FCPF.clear();
    }
}

void TNFeConsultaCadastro::SetCPF(const QString& Valor)
{
    FCPF = Valor;
    if (!Valor.isEmpty()) {
        FIE.clear();
        FCNPJ.clear();
    }
}

// InicializarServico and DefinirDadosMsg both ask this, and the body element and the message
// wrapper only fit together if both get the same answer. UF is the state being queried, which may
// differ from the configured one.
bool TNFeConsultaCadastro::CorpoMT() const
{
    return FPConfiguracoesNFe->Geral().VersaoDF() >= ve400 && UF.toUpper() == u"MT";
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // Saved before the MT name replaces it, so that FinalizarServico can put it back. The two
    // methods have to run as a pair.
    FOldBodyElement = FPBodyElement;
    if (CorpoMT())
        FPBodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    FPBodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL()
{
    const TConfiguracoesNFe& C = *FPConfiguracoesNFe;
    // The configured state is stored in the member, not just used for the lookup. GerarUFSoap and
    // DefinirDadosMsg read UF as well, so this default has to be in place before them.
    if (UF.isEmpty())
        UF = C.WebServices().UF();
    LerServico(NFeOwner().GetNomeModeloDFe(), UF, C.WebServices().Ambiente(), VersaoDFToDbl(C.Geral().VersaoDF()));
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    // Below ve400 both values are overwritten. From ve400 on, only empty ones are filled.
    if (FPConfiguracoesNFe->Geral().VersaoDF() < ve400) {
        FPServico = GetUrlWsd() + QStringLiteral("CadConsultaCadastro2");
        FPSoapAction = FPServico;
        return;
    }
    if (FPServico.isEmpty())
        FPServico = GetUrlWsd() + QStringLiteral("CadConsultaCadastro4");
    if (FPSoapAction.isEmpty())
        FPSoapAction = FPServico + QStringLiteral("/consultaCadastro");
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    // The code comes from the state being queried, not from the cUF member, which holds the
    // configured state or the one in the last reply.
    return QStringLiteral("<cUF>") + QString::number(UFparaCodigo(UF)) + QStringLiteral("</cUF>");
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad Cons;
    Cons.UF = UF;
    Cons.IE = FIE;
    Cons.CNPJ = FCNPJ;
    Cons.CPF = FCPF;
    Cons.Versao = FPVersaoServico;
    AjustarOpcoes(Cons.Gerador.Opcoes);
    Cons.GerarXML();
    FPDadosMsg = QString::fromUtf8(Cons.Gerador.ArquivoFormatoXML);
    // The wrapper goes around the finished XML, and only in the MT case, matching the body element
    // chosen in InicializarServico.
    if (CorpoMT())
        FPDadosMsg = QStringLiteral("<nfeDadosMsg>") + FPDadosMsg + QStringLiteral("</nfeDadosMsg>");
}

void TNFeConsultaCadastro::DefinirParamsIntegrador()
{
    DefinirMetodoIntegrador(QStringLiteral("CadConsultaCadastro2Soap12"));
}

bool TNFeConsultaCadastro::TratarResposta()
{
    const QString Corpo = ExtrairRetorno({QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                                          QStringLiteral("consultaCadastro4Result")});
    // A new object for each reply keeps data of an earlier query from showing through.
    FRetConsCad = std::make_unique<TRetConsCad>();
    TRetConsCad& R = *FRetConsCad;
    R.Leitor.Arquivo = Corpo.toUtf8();
    R.LerXML();
    versao = R.versao;
    verAplic = R.verAplic;
    cStat = R.cStat;
    xMotivo = R.xMotivo;
    DhCons = R.dhCons;
    cUF = R.cUF;
    FPMsg = xMotivo;
    // Either code counts as success; any other makes the query fail, with the reason in FPMsg.
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog()
{
    // Reads the parsed reply and not the copied members. The constructor and TratarResposta both
    // create the object, so it exists by now.
    const TRetConsCad& R = *FRetConsCad;
    return QStringLiteral("Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\nStatus Descrição: "
                          "%4 \r\nUF: %5 \r\nConsulta: %6 \r\n")
        .arg(R.versao, R.verAplic, QString::number(R.cStat), R.xMotivo, CodigoParaUF(R.cUF), DataLog(R.dhCons));
}
