/*
 * Carries a list of electronic invoices through loading, generation, signing, checking, saving,
 * mailing and printing. A NotaFiscal owns one TNFe, which the writer turns into XML and the reader
 * fills from XML; settings, SSL, mail and report come from the component, reached through the
 * list. Generating, loading and signing hand their text to SetXMLOriginal, which keeps the
 * original and the signed text in step. Signing generates the XML afresh, then checks it against
 * the schema and only then saves it. TNotasFiscais cuts loaded text into single documents and
 * repeats the operations over its items.
 */
#include "ZIVoNFeNotasFiscais.h"

#include "CodePage.h"
#include "DFeSSL.h"
#include "FormatoNFe.h"
#include "Leitor.h"
#include "NFe.h"
#include "NFeR.h"
#include "NFeW.h"
#include "Relogio.h"
#include "Textos.h"
#include "UtilDFe.h"
#include "ZIVoDFeDANFeReport.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeRegrasNegocio.h"
#include "ZIVoValidador.h"

#include <QBuffer>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString DeclaracaoUTF8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
const QString CRLF = QStringLiteral("\r\n");

// Looks at the first 50 characters only; the 38 characters of DeclaracaoUTF8 fit, and a mention of
// UTF-8 deeper in the document does not count.
bool DeclaraUTF8(const QString& Texto) { return XmlDeclaraUTF8(Texto.left(50).toUtf8()); }

// The text in UTF-8 form: kept when it declares UTF-8, else the declaration in front.
QString ConverteParaXMLUTF8(const QString& Texto)
{
    return DeclaraUTF8(Texto) ? Texto : DeclaracaoUTF8 + Texto;
}

// The content of the first element Tag (tags excluded); empty when absent.
QString ConteudoDe(const QString& Texto, const QString& Tag)
{
    // The tag is matched with its closing bracket, so an element written with attributes is not
    // found.
    const QString Abre = u'<' + Tag + u'>';
    const qsizetype Inicio = Texto.indexOf(Abre);
    if (Inicio < 0)
        return QString();
    const qsizetype Fim = Texto.indexOf(QStringLiteral("</") + Tag + u'>', Inicio);
    // For "<a>xy</a>" and Tag "a": Inicio is 0, Fim is 5 and Abre has 3 characters, so 2
    // characters are taken from position 3, giving "xy". A missing end tag gives an empty text.
    return Fim < 0 ? QString() : Texto.mid(Inicio + Abre.size(), Fim - Inicio - Abre.size());
}

// The text without its XML declaration.
QString SemDeclaracao(const QString& Texto)
{
    // Leading blanks are ignored for this test only; a text without a declaration comes back
    // unchanged, blanks included.
    if (!Texto.trimmed().startsWith(QStringLiteral("<?")))
        return Texto;
    const qsizetype Fim = Texto.indexOf(QStringLiteral("?>"));
    return Fim < 0 ? Texto : Texto.mid(Fim + 2);
}

// Turns the optional report into a reference, so that the printing methods stop with a clear
// exception instead of using a null pointer.
TZIVoDFeDANFeReport& DANFEDe(const TZIVoNFe& Componente)
{
    if (!Componente.DANFE())
        throw EZIVoNFeException(QStringLiteral("Componente DANFE não associado."));
    return *Componente.DANFE();
}

}  // namespace

// --- NotaFiscal ------------------------------------------------------------------------

NotaFiscal::NotaFiscal(TNotasFiscais& Lista)
    : FLista(Lista), FNFe(std::make_unique<TNFe>()), FNFeW(std::make_unique<TNFeW>(*FNFe)),
      FNFeR(std::make_unique<TNFeR>(*FNFe))
{
    // A new document starts from the component's settings of this moment; later changes to model,
    // version, environment or emission form do not reach a note already created.
    TConfiguracoesNFe& Conf = Configuracoes();
    TNFe& N = *FNFe;
    N.Ide.modelo = Conf.Geral().ModeloDFCodigo();
    N.infNFe.SetVersao(VersaoDFToDbl(Conf.Geral().VersaoDF()));
    N.Ide.tpNF = tnSaida;
    N.Ide.indPag = ipVista;
    N.Ide.verProc = QStringLiteral("ZIVoNFe");
    N.Ide.tpAmb = Conf.WebServices().Ambiente();
    N.Ide.tpEmis = Conf.Geral().FormaEmissao();
    // The report is optional here: without one, tpImp keeps the value TNFe gave it.
    if (TZIVoDFeDANFeReport* DANFE = Componente().DANFE())
        N.Ide.tpImp = DANFE->TipoDANFE();
    N.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    N.Emit.EnderEmit.cPais = 1058;
    N.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    N.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    N.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

TZIVoNFe& NotaFiscal::Componente() const { return FLista.ZIVoNFe(); }

TConfiguracoesNFe& NotaFiscal::Configuracoes() const { return Componente().Configuracoes(); }

void NotaFiscal::SetXMLOriginal(const QString& AValue)
{
    // Replaces both texts together. An unsigned text clears FXMLAssinado, so a signature made for
    // an earlier text cannot outlive it, and XMLAssinado then signs again.
    FXMLOriginal = ConverteParaXMLUTF8(AValue);
    if (XmlEstaAssinado(FXMLOriginal))
        FXMLAssinado = FXMLOriginal;
    else
        FXMLAssinado.clear();
}

// Signs on demand: the first call may generate, validate and save the document, and may throw
// whatever Assinar throws. Later calls return the kept text until SetXMLOriginal clears it.
QString NotaFiscal::XMLAssinado()
{
    if (FXMLAssinado.isEmpty())
        Assinar();
    return FXMLAssinado;
}

// The five status methods hold no state of their own; they classify the cStat found in the
// document's protocol group, so they change as soon as procNFe does.
bool NotaFiscal::Confirmada() const { return TZIVoNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Denegada() const { return TZIVoNFe::CstatDenegada(cStat()); }
bool NotaFiscal::Processada() const { return TZIVoNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TZIVoNFe::CstatCancelada(cStat()); }
int NotaFiscal::cStat() const { return FNFe->procNFe.cStat; }
QString NotaFiscal::Msg() const { return FNFe->procNFe.xMotivo; }

QString NotaFiscal::NumID() const
{
    // Keeps just the digits of the ID, so "NFe3519" gives "3519". An ID without digits gives an
    // empty text, which CalcularNomeArquivoCompleto refuses when it has to build a name.
    QString Digitos;
    for (const QChar C : FNFe->infNFe.ID)
        if (C.isDigit())
            Digitos += C;
    return Digitos;
}

void NotaFiscal::AjustarEscritor()
{
    // Copied again before each generation, so a setting changed since the last one takes effect.
    // GerarXML and GerarTXT both depend on this call.
    TConfiguracoesNFe& Conf = Configuracoes();
    TGeradorOpcoes& O = FNFeW->Gerador.Opcoes;
    O.FormatoAlerta = Conf.Geral().FormatoAlerta();
    O.RetirarAcentos = Conf.Geral().RetirarAcentos;
    O.RetirarEspacos = Conf.Geral().RetirarEspacos;
    O.IdentarXML = Conf.Geral().IdentarXML;
    FNFeW->Opcoes.NormatizarMunicipios = Conf.Arquivos().NormatizarMunicipios;
    FNFeW->Opcoes.PathArquivoMunicipios = Conf.Arquivos().PathArquivoMunicipios;
    FNFeW->Opcoes.CamposFatObrigatorios = Conf.Geral().CamposFatObrigatorios;
    FNFeW->Opcoes.ForcarGerarTagRejeicao938 = Conf.Geral().ForcarGerarTagRejeicao938;
}

QString NotaFiscal::GerarXML()
{
    // Remembered because writing may change the ID; the comparison below then tells whether the
    // stored file name still belongs to this document.
    const QString IdAnterior = FNFe->infNFe.ID;
    AjustarEscritor();
    TConfiguracoesNFe& Conf = Configuracoes();
    TimeZoneConf().Assign(Conf.WebServices().TimeZoneConf());
    FNFeW->IdCSRT = Conf.RespTec().IdCSRT;
    FNFeW->CSRT = Conf.RespTec().CSRT;
    // GerarXML needs no text form; GerarTXT turns this option on just for its own run.
    FNFeW->Opcoes.GerarTXTSimultaneamente = false;

    FNFeW->GerarXml();
    SetXMLOriginal(QString::fromUtf8(FNFeW->Gerador.ArquivoFormatoXML));

    // A saved document that got another key keeps its folder under the new key's name.
    if (!NomeArq.isEmpty() && FNFe->infNFe.ID != IdAnterior)
        NomeArq = CalcularNomeArquivoCompleto(QString(), QFileInfo(NomeArq).path());

    // Validar adds these alerts to its message, so they must come from the same run as the XML.
    FAlertas = FNFeW->Gerador.ListaDeAlertas.join(CRLF);
    return FXMLOriginal;
}

QString NotaFiscal::GerarTXT()
{
    AjustarEscritor();
    // One run of the writer yields both forms. XMLOriginal is therefore replaced here too, and a
    // signed text is dropped if the new XML carries no signature.
    FNFeW->Opcoes.GerarTXTSimultaneamente = true;
    FNFeW->GerarXml();
    FNFeW->Opcoes.GerarTXTSimultaneamente = false;
    SetXMLOriginal(QString::fromUtf8(FNFeW->Gerador.ArquivoFormatoXML));
    FAlertas = FNFeW->Gerador.ListaDeAlertas.join(CRLF);
    return QString::fromUtf8(FNFeW->Gerador.ArquivoFormatoTXT);
}

void NotaFiscal::Assinar()
{
    TZIVoNFe& Comp = Componente();
    TDFeSSL& SSL = Comp.SSL();
    // The issuer's number is checked against the certificate only when no AntesDeAssinar is set.
    // It comes first, so a mismatch stops the work before any text is generated.
    if (!SSL.AntesDeAssinar)
        SSL.ValidarCNPJCertificado(FNFe->Emit.CNPJCPF);

    // This copy of the unsigned text is kept to the end of the method, because a schema refusal
    // restores it.
    const QByteArray Xml = GerarXML().toUtf8();
    // A recipient whose number cannot exist is refused before anything is signed.
    const QString Destinatario = SoNumeros(FNFe->Dest.CNPJCPF);
    // An absent number is accepted here, and a recipient with a foreign identification is not
    // checked as CPF or CNPJ.
    if (!Destinatario.isEmpty() && FNFe->Dest.idEstrangeiro.trimmed().isEmpty()) {
        // The length chooses the check: 11 digits go to ValidarCPF, 14 to ValidarCNPJ. A number of
        // wrong length goes to one of the two as well and is left to it to judge.
        const bool EhCPF = Destinatario.size() <= 11;
        const QString Erro = EhCPF ? ValidarCPF(Destinatario) : ValidarCNPJ(Destinatario);
        if (!Erro.isEmpty())
            throw EZIVoNFeException(QStringLiteral("Documento recusado antes da assinatura, nota %1:%2%3 do "
                                                   "destinatário %4: %5")
                                        .arg(FNFe->Ide.nNF)
                                        .arg(CRLF, EhCPF ? QStringLiteral("E03 CPF") : QStringLiteral("E02 CNPJ"),
                                             FNFe->Dest.CNPJCPF.trimmed(), Erro));
    }
    // A line break the writer left in a text is signed as the character it stands for, so
    // that the document written again below (NFC-e) reads back as the text signed.
    const qsizetype Raiz = std::max<qsizetype>(0, Xml.indexOf("<NFe"));
    // Only the part from the root on is changed, since XML allows no character reference in front
    // of the root element. When "<NFe" is not found, Raiz is 0 and the whole text is taken.
    QByteArray ParaAssinar = Xml.mid(Raiz);
    // The pair must be replaced first: "a\r\nb" becomes "a&#10;b", while replacing the single
    // characters first would give two references for one break.
    ParaAssinar.replace("\r\n", "&#10;").replace('\r', "&#10;").replace('\n', "&#10;");
    ParaAssinar.prepend(Xml.left(Raiz));
    SetXMLOriginal(QString::fromUtf8(SSL.Assinar(ParaAssinar, QStringLiteral("NFe"), QStringLiteral("infNFe"))));
    // Set directly as well, so the signed text does not depend on the signature test inside
    // SetXMLOriginal.
    FXMLAssinado = FXMLOriginal;

    TLeitor Leitor;
    Leitor.Arquivo = FXMLAssinado.toUtf8();
    Leitor.Grupo = Leitor.Arquivo;
    // The signature is copied back into the document's data because model 65 is written again from
    // that data below. The URI is an attribute and needs the reader; the other three are plain
    // element contents.
    FNFe->signature.URI = Leitor.rAtributo(QStringLiteral("URI"), QStringLiteral("Reference"));
    FNFe->signature.DigestValue = ConteudoDe(FXMLAssinado, QStringLiteral("DigestValue"));
    FNFe->signature.SignatureValue = ConteudoDe(FXMLAssinado, QStringLiteral("SignatureValue"));
    FNFe->signature.X509Certificate = ConteudoDe(FXMLAssinado, QStringLiteral("X509Certificate"));

    // The QR code takes the DigestValue, so it cannot exist before signing. The document is then
    // written a second time to take in the supplement, and that text becomes the signed one.
    if (FNFe->Ide.modelo == 65) {
        const TNFe& N = *FNFe;
        // A foreign identification takes precedence over CNPJ or CPF when it is not blank.
        const QString Destinatario =
            N.Dest.idEstrangeiro.trimmed().isEmpty() ? N.Dest.CNPJCPF.trimmed() : N.Dest.idEstrangeiro.trimmed();
        FNFe->infNFeSupl.qrCode =
            Comp.GetURLQRCode(N.Ide.cUF, N.Ide.tpAmb, NumID(), Destinatario, N.Ide.dEmi, N.Total.ICMSTot.vNF,
                              N.Total.ICMSTot.vICMS, N.signature.DigestValue, N.infNFe.Versao());
        // The consultation address is filled from layout version 4 on; for a 3.10 document the
        // field is left as it was.
        if (N.infNFe.Versao() >= 4)
            FNFe->infNFeSupl.urlChave = Comp.GetURLConsultaNFCe(N.Ide.cUF, N.Ide.tpAmb, N.infNFe.Versao());
        GerarXML();
        FXMLAssinado = FXMLOriginal;
    }

    // What the schema of the document's own version refuses is not kept signed: the document
    // goes back to its unsigned text.
    QString Esquema;
    try {
        // If this throws, Esquema stays empty and the condition below skips the check, so the
        // document remains signed.
        Esquema = ArquivoEsquema();
    } catch (const EZIVoDFeException&) {
        // No schema folder at hand: the check before sending reports it.
    }
    const double VersaoEsquema = Comp.VersaoSchemaStrToDouble(Comp.ExtrairVersaoSchema(Esquema));
    QString ErroEsquema;
    // The check runs only if the schema file exists and is of the document's version. The
    // tolerance absorbs rounding of doubles: 4.00 against 3.10 differs by 0.90 and skips the
    // check, while two readings of 4.00 match.
    if (!Esquema.isEmpty() && QFileInfo::exists(Esquema) && std::abs(VersaoEsquema - FNFe->infNFe.Versao()) < 0.001 &&
        !EsquemaAceita(ErroEsquema)) {
        // Text and data must be undone together; signature or QR code fields left in FNFe could be
        // written into the next generated XML.
        FXMLAssinado.clear();
        FNFe->signature.URI.clear();
        FNFe->signature.DigestValue.clear();
        FNFe->signature.SignatureValue.clear();
        FNFe->signature.X509Certificate.clear();
        FNFe->infNFeSupl.qrCode.clear();
        FNFe->infNFeSupl.urlChave.clear();
        // Restores the text generated before the line breaks were replaced, not the variant
        // prepared for signing.
        SetXMLOriginal(QString::fromUtf8(Xml));
        FErroValidacao = QStringLiteral("Documento recusado pelo schema, nota %1:").arg(FNFe->Ide.nNF);
        FErroValidacaoCompleto = FErroValidacao + CRLF + ErroEsquema;
        // The full schema error is thrown here whatever ExibirErroSchema says; Validar is the one
        // that follows that setting.
        throw EZIVoNFeException(FErroValidacaoCompleto);
    }

    const TArquivosConfNFe& Arq = Configuracoes().Arquivos();
    // Reached only when the schema check passed or was skipped. With SalvarApenasNFeProcessadas
    // on, nothing is written at this stage.
    if (Arq.Salvar && !Arq.SalvarApenasNFeProcessadas) {
        // A name known from loading or an earlier save is reused, so the signed text goes over
        // that file; otherwise the name comes from the key and the configured folder.
        const QString Nome = NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq;
        Comp.Gravar(Nome, FXMLAssinado);
    }
}

QString NotaFiscal::XMLDoDocumento()
{
    // Rebuilds declaration plus NFe element and leaves out what surrounds them. For example,
    // "<?xml?><nfeProc><NFe xmlns='u'>A</NFe><protNFe/></nfeProc>" gives "<?xml?><NFe
    // xmlns='u'>A</NFe>". The signed text is preferred when there is one.
    const QString Texto = FXMLAssinado.isEmpty() ? FXMLOriginal : FXMLAssinado;
    QString Declaracao;
    if (const qsizetype Inicio = Texto.indexOf(QStringLiteral("<?")); Inicio >= 0) {
        const qsizetype Fim = Texto.indexOf(QStringLiteral("?>"), Inicio);
        if (Fim >= 0)
            Declaracao = Texto.mid(Inicio, Fim + 2 - Inicio);
    }
    const QString Abre = QStringLiteral("<NFe xmlns");
    const qsizetype Inicio = Texto.indexOf(Abre);
    QString Miolo;
    if (Inicio >= 0) {
        const qsizetype Fim = Texto.indexOf(QStringLiteral("</NFe>"), Inicio);
        // Without an end tag everything up to the end of the text is taken, and the tag is added
        // on return.
        Miolo = Fim < 0 ? Texto.mid(Inicio + Abre.size()) : Texto.mid(Inicio + Abre.size(), Fim - Inicio - Abre.size());
    }
    return Declaracao + Abre + Miolo + QStringLiteral("</NFe>");
}

bool NotaFiscal::ValidarRegrasdeNegocios()
{
    TConfiguracoesNFe& Conf = Configuracoes();
    // An empty result means that every rule passed. The stored message is then cleared, so an
    // earlier failure is not reported again.
    const QString Erros = ErrosRegrasNegocio(*FNFe, Conf.Geral().FormaEmissao(), Conf.WebServices().UFCodigo(),
                                             Conf.WebServices().Ambiente());
    if (Erros.isEmpty()) {
        FErroRegrasdeNegocios.clear();
        return true;
    }
    FErroRegrasdeNegocios = QStringLiteral("Erro(s) nas Regras de negócios da nota: ") + QString::number(FNFe->Ide.nNF)
                            + QStringLiteral("\r\n") + Erros;
    return false;
}

QString NotaFiscal::ArquivoEsquema()
{
    bool Ok = false;
    const TpcnVersaoDF Versao = DblToVersaoDF(Ok, FNFe->infNFe.Versao());
    const TpcnModeloDF Modelo = StrToModeloDF(Ok, QString::number(FNFe->Ide.modelo));
    // Version, model and state together decide between the authorisation and the reception layout,
    // and with it which schema file is used.
    const TLayOut Layout =
        TZIVoNFe::EhAutorizacao(Versao, Modelo, FNFe->Ide.cUF) ? LayNfeAutorizacao : LayNfeRecepcao;
    return Componente().GerarNomeArqSchema(Layout, FNFe->infNFe.Versao());
}

bool NotaFiscal::EsquemaAceita(QString& Erro)
{
    // The NFe element alone is validated, so a loaded document still wrapped with its protocol can
    // be checked against the same schema. Erro receives the reason for a refusal.
    return Componente().SSL().Validar(XMLDoDocumento().toUtf8(), ArquivoEsquema(), Erro);
}

void NotaFiscal::Validar()
{
    QString Erro;
    if (EsquemaAceita(Erro))
        return;
    // The short message holds the generation alerts, the full one adds the schema error. Both are
    // stored before the throw, so a caller can read the full text even when the exception carries
    // the short one.
    FErroValidacao = QStringLiteral("Falha na validação dos dados da nota: ") + QString::number(FNFe->Ide.nNF) + CRLF +
                     FAlertas;
    FErroValidacaoCompleto = FErroValidacao + CRLF + Erro;
    throw EZIVoNFeException(Configuracoes().Geral().ExibirErroSchema ? FErroValidacaoCompleto : FErroValidacao);
}

bool NotaFiscal::VerificarAssinatura()
{
    QString Erro;
    // Unlike Validar, a failure is reported by the return value and ErroValidacao, which lets the
    // list go on and collect the errors of its other notes.
    if (Componente().SSL().VerificarAssinatura(XMLDoDocumento().toUtf8(), Erro, QStringLiteral("infNFe")))
        return true;
    FErroValidacao = QStringLiteral("Falha na validação da assinatura da nota: ") + QString::number(FNFe->Ide.nNF) +
                     CRLF + Erro;
    return false;
}

bool NotaFiscal::LerXML(const QString& AXML)
{
    // The text is stored before the namespace is removed, so XMLOriginal keeps it and only the
    // reader's working copy is without it.
    SetXMLOriginal(AXML);
    QString Texto = DecodificarTextoXML(FXMLOriginal);
    Texto.remove(QStringLiteral(" xmlns=\"") + Componente().GetNameSpaceURI() + u'"');
    FNFeR->Leitor.Arquivo = Texto.toUtf8();
    FNFeR->LerXml();
    return true;
}

QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, const QString& PathArquivo)
{
    // The default name comes from the key: an ID with digits 3519 gives "3519-nfe.xml".
    if (NomeArquivo.isEmpty()) {
        if (NumID().isEmpty())
            throw EZIVoNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
        NomeArquivo = NumID() + QStringLiteral("-nfe.xml");
    }
    // A name that already holds a folder is returned as it is, and PathArquivo is ignored.
    if (NomeArquivo.contains(u'/') || NomeArquivo.contains(u'\\'))
        return NomeArquivo;

    QString Pasta = PathArquivo;
    if (Pasta.isEmpty()) {
        TArquivosConfNFe& Arq = Configuracoes().Arquivos();
        // The configured folder may depend on the date: that of issue when EmissaoPathNFe is on,
        // otherwise the current one.
        const QDateTime Data = Arq.EmissaoPathNFe ? FNFe->Ide.dEmi : Agora();
        Pasta = Arq.GetPathNFe(Data, FNFe->Emit.CNPJCPF, FNFe->Ide.modelo);
    }
    // Either separator counts as present, so "/out" and "/out/" both give "/out/x.xml" for the
    // name "x.xml".
    if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
        Pasta += u'/';
    return Pasta + NomeArquivo;
}

bool NotaFiscal::GravarXML(const QString& NomeArquivo, const QString& PathArquivo)
{
    // An existing text is saved as it stands; changes made to the data since then reach the file
    // only after another GerarXML.
    if (FXMLOriginal.isEmpty())
        GerarXML();
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return Componente().Gravar(NomeArq, FXMLOriginal);
}

bool NotaFiscal::GravarTXT(const QString& NomeArquivo, const QString& PathArquivo)
{
    NomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const QString Txt = GerarTXT();
    const QFileInfo Info(NomeArq);
    // NomeArq keeps the XML name and only the written file gets the other suffix: "3519-nfe.xml"
    // leads to "3519-nfe.txt". Just the last suffix is replaced, so dots inside the name survive.
    const QString Nome = Info.path() + u'/' + Info.completeBaseName() + QStringLiteral(".txt");
    QFile Arquivo(Nome);
    if (!Arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EZIVoNFeException(QStringLiteral("Não foi possível criar o arquivo: ") + Nome);
    Arquivo.write(CodificaPagina(Txt, cpSistema));
    return true;
}

bool NotaFiscal::GravarStream(QIODevice& AStream)
{
    if (FXMLOriginal.isEmpty())
        GerarXML();
    // A buffer is emptied first, otherwise the end of a longer old content would stay behind the
    // new text. It must be closed before, since QBuffer ignores setData while open.
    if (auto* Buffer = qobject_cast<QBuffer*>(&AStream)) {
        Buffer->close();
        Buffer->setData(QByteArray());
    }
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadWrite);
    AStream.seek(0);
    AStream.write(FXMLOriginal.toUtf8());
    return true;
}

void NotaFiscal::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                             bool EnviaPDF, const QStringList& sCC, const QStringList& Anexos,
                             const QStringList& sReplyTo)
{
    TZIVoNFe& Comp = Componente();
    if (!Comp.MAIL())
        throw EZIVoNFeException(QStringLiteral("Componente ZIVoMail não associado"));
    QStringList Anexa = Anexos;
    QBuffer Stream;
    GravarStream(Stream);
    // Without an associated report the PDF is left out and the mail still goes with the XML.
    if (EnviaPDF && Comp.DANFE()) {
        Comp.DANFE()->ImprimirDANFEPDF(FNFe.get());
        QString Pasta = Comp.DANFE()->PathPDF();
        if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
            Pasta += u'/';
        // The name is rebuilt here rather than returned by the report, so it has to agree with the
        // one ImprimirDANFEPDF uses.
        Anexa << Pasta + NumID() + QStringLiteral("-nfe.pdf");
    }
    // GravarStream leaves the position behind the last byte; without going back, reading on would
    // find nothing.
    Stream.seek(0);
    Comp.EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexa, &Stream, NumID() + QStringLiteral("-nfe.xml"), sReplyTo);
}

void NotaFiscal::Imprimir()
{
    // Passes this document explicitly, whereas the list's printing methods call the report without
    // one.
    DANFEDe(Componente()).ImprimirDANFE(FNFe.get());
}

void NotaFiscal::ImprimirPDF()
{
    DANFEDe(Componente()).ImprimirDANFEPDF(FNFe.get());
}

// --- TNotasFiscais ----------------------------------------------------------------------

TNotasFiscais::TNotasFiscais(QObject* AOwner) : FZIVoNFe(qobject_cast<TZIVoNFe*>(AOwner))
{
    // The cast gives null both for a null owner and for an object of another class, so both are
    // refused and FZIVoNFe is valid from here on.
    if (!FZIVoNFe)
        throw EZIVoNFeException(QStringLiteral("AOwner deve ser do tipo TZIVoNFe"));
}

TNotasFiscais::~TNotasFiscais() = default;

std::unique_ptr<NotaFiscal> TNotasFiscais::NovaNota() { return std::make_unique<NotaFiscal>(*this); }

NotaFiscal& TNotasFiscais::Add()
{
    FItens.push_back(NovaNota());
    // The list stores pointers, so a reference returned here stays valid when the list grows, as
    // long as the note itself is not removed.
    return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index)
{
    // An index out of range is brought to the nearest end: with 2 notes, -1 inserts at the front
    // and 9 appends.
    const auto Pos = FItens.begin() + std::clamp<qsizetype>(Index, 0, Count());
    return **FItens.insert(Pos, NovaNota());
}

void TNotasFiscais::GerarNFe()
{
    for (auto& N : FItens)
        N->GerarXML();
}

void TNotasFiscais::Assinar()
{
    // An exception from one note ends the loop: the notes before it stay signed and those after it
    // are not touched. GerarNFe and Validar behave the same way.
    for (auto& N : FItens)
        N->Assinar();
}

void TNotasFiscais::Validar()
{
    for (auto& N : FItens)
        N->Validar();
}

bool TNotasFiscais::ValidarRegrasdeNegocios(QString& Erros)
{
    Erros.clear();
    bool Ok = true;
    // Goes on after a failure, so Erros gathers the messages of all refused notes. An empty list
    // passes.
    for (auto& N : FItens)
        if (!N->ValidarRegrasdeNegocios()) {
            Erros += N->ErroRegrasdeNegocios() + QStringLiteral("\r\n");
            Ok = false;
        }
    return Ok;
}

bool TNotasFiscais::VerificarAssinatura(QString& Erros)
{
    Erros.clear();
    // An empty list counts as a failure here, unlike in ValidarRegrasdeNegocios.
    if (FItens.empty()) {
        Erros = QStringLiteral("Nenhuma NFe carregada");
        return false;
    }
    bool Todas = true;
    for (auto& N : FItens)
        if (!N->VerificarAssinatura()) {
            Erros += N->ErroValidacao() + CRLF;
            Todas = false;
        }
    return Todas;
}

void TNotasFiscais::Imprimir()
{
    DANFEDe(*FZIVoNFe).ImprimirDANFE();
}

void TNotasFiscais::ImprimirCancelado()
{
    DANFEDe(*FZIVoNFe).ImprimirDANFECancelado();
}

void TNotasFiscais::ImprimirResumido()
{
    DANFEDe(*FZIVoNFe).ImprimirDANFEResumido();
}

void TNotasFiscais::ImprimirPDF()
{
    DANFEDe(*FZIVoNFe).ImprimirDANFEPDF();
}

void TNotasFiscais::ImprimirResumidoPDF()
{
    DANFEDe(*FZIVoNFe).ImprimirDANFEResumidoPDF();
}

bool TNotasFiscais::LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe)
{
    QFile Arquivo(CaminhoArquivo);
    if (!Arquivo.open(QIODevice::ReadOnly))
        throw EZIVoNFeException(QStringLiteral("Não foi possível abrir o arquivo: ") + CaminhoArquivo);
    // Notes are appended, so the count before loading marks where the new ones begin; earlier
    // notes keep their file names. Several notes from one file all receive the same name.
    const int Antes = Count();
    const bool Resultado = LoadFromString(Arquivo.readAll(), AGerarNFe);
    if (Resultado)
        for (int i = Antes; i < Count(); ++i)
            Items(i).NomeArq = CaminhoArquivo;
    return Resultado;
}

bool TNotasFiscais::LoadFromStream(QIODevice& AStream, bool AGerarNFe)
{
    // Reads from the start whatever the current position, so the stream must be seekable.
    AStream.seek(0);
    return LoadFromString(AStream.readAll(), AGerarNFe);
}

bool TNotasFiscais::LoadFromString(const QByteArray& AXMLString, bool AGerarNFe)
{
    if (XmlDeclaraUTF8(AXMLString.left(50))) {
        QStringDecoder Decodificador(QStringDecoder::Utf8);
        QString Texto = Decodificador.decode(AXMLString);
        // Bytes that declare UTF-8 but are not valid UTF-8 are decoded again with the system code
        // page, as are texts that do not declare it.
        if (Decodificador.hasError())
            Texto = DecodificaPagina(AXMLString, cpSistema);
        return LoadFromString(Texto, AGerarNFe);
    }
    return LoadFromString(DecodificaPagina(AXMLString, cpSistema), AGerarNFe);
}

bool TNotasFiscais::LoadFromString(const QString& AXMLString, bool AGerarNFe)
{
    // The declaration belongs to the whole text; SetXMLOriginal puts one in front of each piece
    // again.
    QString Resto = DeclaraUTF8(AXMLString) ? SemDeclaracao(AXMLString) : AXMLString;
    const QString FimNFe = QStringLiteral("</NFe>");
    while (Resto.contains(FimNFe)) {
        // The outer end tags are tried first, so the protocol that follows </NFe> stays with its
        // document. Without an envelope the cut is at </NFe>: "<NFe>A</NFe><NFe>B</NFe>" gives two
        // notes in two passes.
        QString Fim = QStringLiteral("</nfeProc>");
        qsizetype Pos = Resto.indexOf(Fim);
        if (Pos < 0) {
            Fim = QStringLiteral("</procNFe>");
            Pos = Resto.indexOf(Fim);
        }
        if (Pos < 0) {
            Fim = FimNFe;
            Pos = Resto.indexOf(Fim);
        }
        const QString Peca = Resto.left(Pos + Fim.size());
        // Each pass removes at least one end tag, which brings the loop to its end. What remains
        // after the last </NFe> is ignored.
        Resto = Resto.mid(Pos + Fim.size()).trimmed();
        NotaFiscal& N = Add();
        N.LerXML(Peca);
        if (AGerarNFe)
            N.GerarXML();
    }
    return Count() > 0;
}

bool TNotasFiscais::GravarXML(const QString& APathNomeArquivo)
{
    QString Nome, Pasta;
    if (!APathNomeArquivo.isEmpty()) {
        const QFileInfo Info(APathNomeArquivo);
        Nome = Info.fileName();
        // "/out/x.xml" gives the name "x.xml" and the folder "/out/". With "/out/" the name is
        // empty, so each note is named after its own key in that folder.
        Pasta = APathNomeArquivo.left(APathNomeArquivo.size() - Nome.size());
    }
    bool Resultado = true;
    for (auto& N : FItens) {
        Resultado = N->GravarXML(Nome, Pasta);
        // Stops at the first note that could not be written; the files before it remain.
        if (!Resultado)
            break;
    }
    return Resultado;
}

bool TNotasFiscais::GravarTXT(const QString& APathNomeArquivo)
{
    QStringList Linhas;
    for (auto& N : FItens)
        Linhas << N->GerarTXT();
    // The texts are generated before the file is opened, so an empty list returns false without
    // creating or truncating anything.
    if (Linhas.isEmpty())
        return false;
    Linhas.removeAll(QString());
    // The header counts the notes in the list, not the lines left after empty texts are removed;
    // two notes give "NOTA FISCAL|2".
    Linhas.prepend(QStringLiteral("NOTA FISCAL|") + QString::number(Count()));
    QString Nome = APathNomeArquivo;
    if (Nome.isEmpty()) {
        QString Pasta = FZIVoNFe->Configuracoes().Arquivos().PathSalvar();
        if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
            Pasta += u'/';
        Nome = Pasta + QStringLiteral("NFe.TXT");
    }
    QFile Arquivo(Nome);
    if (!Arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EZIVoNFeException(QStringLiteral("Não foi possível criar o arquivo: ") + Nome);
    // Records are joined with CR LF, with one more after the last, and encoded in the system code
    // page like the single-note text file.
    Arquivo.write(CodificaPagina(Linhas.join(CRLF) + CRLF, cpSistema));
    return true;
}
