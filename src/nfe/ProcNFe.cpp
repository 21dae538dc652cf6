/*
 * Joins a signed NF-e and its authorisation protocol into one nfeProc document, handling the XML
 * mostly as plain text. GerarXML drives the run: it loads the NF-e, cuts the key out of it, picks
 * one of three private methods to supply the protocol, and writes both through Gerador. The alert
 * list of Gerador is the shared error state: the steps report there, and nothing is written while
 * it holds an entry. The key must be known before the protocol is sought, because two of the
 * sources depend on it.
 */
#include "ProcNFe.h"

#include "Caminhos.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Leitor.h"
#include "Textos.h"

#include <QFileInfo>

namespace {
const QString ArquivoNaoEncontrado = QStringLiteral("Arquivo não encontrado");

bool ArquivoExiste(const QString& Caminho) { return QFileInfo(CaminhoLocal(Caminho)).isFile(); }

// The text of a file as its lines joined by CR LF (the reader's loading).
QString CarregaTexto(const QString& Caminho)
{
    TLeitor Leitor;
    Leitor.CarregarArquivo(Caminho);
    return QString::fromUtf8(Leitor.Arquivo);
}

// The text after the first Inicio up to the next Fim; empty when either is missing.
QString Entre(const QString& Texto, const QString& Inicio, const QString& Fim)
{
    const qsizetype de = Texto.indexOf(Inicio);
    if (de < 0)
        return QString();
    // The search for Fim starts behind Inicio, because Inicio may contain Fim itself. For the key,
    // Inicio is Id="NFe and Fim is a quote: in the text Id="NFe35" de is 0, the content starts at
    // 7, ate is 9 and the result is 35. Starting at de would stop at the quote inside Inicio.
    const qsizetype inicioConteudo = de + Inicio.size();
    const qsizetype ate = Texto.indexOf(Fim, inicioConteudo);
    return ate < 0 ? QString() : Texto.mid(inicioConteudo, ate - inicioConteudo);
}

// "<Tag>" + Conteudo + "</Tag>".
QString Elemento(const QString& Tag, const QString& Conteudo)
{
    return u'<' + Tag + u'>' + Conteudo + QStringLiteral("</") + Tag + u'>';
}

// The element Tag copied from Fonte, empty when Fonte lacks it.
QString ElementoDe(const QString& Fonte, const QString& Tag)
{
    // The opening is matched without attributes. A missing element is still written, as a pair of
    // tags with nothing between them.
    return Elemento(Tag, Entre(Fonte, u'<' + Tag + u'>', QStringLiteral("</") + Tag + u'>'));
}

// cMsg and xMsg go together and only with a message: layout 3.10 has neither,
// and an empty cMsg is no code in any layout.
bool TemMensagem(int cMsg, const QString& xMsg) { return cMsg > 0 || !xMsg.isEmpty(); }
}  // namespace

bool TProcNFe::GerarXML()
{
    Gerador.ListaDeAlertas.clear();

    // Texts set by the caller win over the files. Built texts stay in the two fields, so a later
    // call joins them again and reads the files only when both are empty.
    if (XML_NFe.isEmpty() && XML_prot.isEmpty()) {
        QString TextoNFe;
        if (ArquivoExiste(PathNFe))
            TextoNFe = CarregaTexto(PathNFe);
        else
            Gerador.wAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), QStringLiteral("NFE"), ArquivoNaoEncontrado);

        chNFe = Entre(TextoNFe, QStringLiteral("Id=\"NFe"), QStringLiteral("\""));
        if (Trim(chNFe).isEmpty())
            Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), QStringLiteral("Numero da chave da NFe"),
                            ERR_MSG_VAZIO);

        const bool ComRecibo = !PathRetConsReciNFe.isEmpty();
        const bool ComSituacao = !PathRetConsSitNFe.isEmpty();
        QString Protocolo;
        if (!ComRecibo && !ComSituacao) {
            if (!Trim(chNFe).isEmpty() || !Trim(nProt).isEmpty())
                Protocolo = ProtocoloDosValores();
            else
                Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                QStringLiteral("RECIBO/SITUAÇÃO"), ArquivoNaoEncontrado);
        } else if (ComRecibo && !ComSituacao) {
            Protocolo = ProtocoloDoRecibo();
        } else if (ComSituacao && !ComRecibo) {
            Protocolo = ProtocoloDaSituacao();
        }
        // Both answers given: which one holds is unknown, nothing is built.

        XML_NFe = TextoNFe;
        XML_prot = Protocolo;
    }

    if (!Gerador.ListaDeAlertas.isEmpty() || XML_NFe.isEmpty() || XML_prot.isEmpty())
        return false;

    // A refused call returns before this line, so the buffer may still hold the document of an
    // earlier call; check the answer before using it.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    Gerador.wGrupo(QStringLiteral("nfeProc versao=\"") + Versao + QStringLiteral("\" ") + NAME_SPACE_NFE);
    // Cutting from the opening NFe tag to its end leaves out an XML declaration in front of the
    // element, which could not stand inside nfeProc.
    Gerador.wTexto(QStringLiteral("<NFe xmlns") + Entre(XML_NFe, QStringLiteral("<NFe xmlns"), QStringLiteral("</NFe>")) +
                   QStringLiteral("</NFe>"));
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo(QStringLiteral("/nfeProc"));
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TProcNFe::ProtocoloDoRecibo()
{
    if (!ArquivoExiste(PathRetConsReciNFe)) {
        Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"),
                        ArquivoNaoEncontrado);
        return QString();
    }
    TLeitor Leitor;
    Leitor.CarregarArquivo(PathRetConsReciNFe);
    // Groups are numbered from 1 and an empty one ends the walk. Each group that does not fit adds
    // an alert: if the key is in the second of three groups, the first leaves an alert, the second
    // clears it and is returned, and the third is not read. With no match the alerts stay and
    // GerarXML writes nothing.
    for (int i = 1;; ++i) {
        const QByteArray Grupo = Leitor.rExtrai(1, QStringLiteral("protNFe"), QString(), i);
        if (Grupo.isEmpty())
            return QString();
        // Only the group of this document's key: a batch answer holds the
        // protocols of other documents too.
        if (!Trim(chNFe).isEmpty() && Leitor.rCampo(tcStr, QStringLiteral("chNFe")).AsString() == chNFe) {
            nProt = Leitor.rCampo(tcStr, QStringLiteral("nProt")).AsString();
            if (!Trim(nProt).isEmpty()) {
                // No other problem is lost here: a chNFe that is not blank means the NF-e was
                // found and its key read, so the list holds only alerts of earlier groups.
                Gerador.ListaDeAlertas.clear();
                return QString::fromUtf8(Grupo);
            }
        }
        Gerador.wAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), QStringLiteral("Numero do protocolo"),
                        ERR_MSG_VAZIO);
    }
}

QString TProcNFe::ProtocoloDaSituacao()
{
    if (!ArquivoExiste(PathRetConsSitNFe)) {
        Gerador.wAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), QStringLiteral("SITUAÇÃO"),
                        ArquivoNaoEncontrado);
        return QString();
    }
    const QString Resposta = CarregaTexto(PathRetConsSitNFe);
    // The first cStat in the text decides, so this relies on the answer's own status standing
    // before that of the protocol.
    const QString Situacao = Trim(Entre(Resposta, QStringLiteral("<cStat>"), QStringLiteral("</cStat>")));
    // A cancelled document's answer carries the cancellation in infCanc.
    const bool Cancelada = Situacao == QLatin1StringView("101") || Situacao == QLatin1StringView("151") ||
                           Situacao == QLatin1StringView("155");
    const QString Info = Cancelada ? Entre(Resposta, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"))
                                   : Entre(Resposta, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));

    // The texts are XML of the answer already and are copied as they stand.
    QString r = QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\">") + QStringLiteral("<infProt Id=\"ID") +
                Entre(Info, QStringLiteral("<nProt>"), QStringLiteral("</nProt>")) + QStringLiteral("\">") +
                ElementoDe(Resposta, QStringLiteral("tpAmb")) + ElementoDe(Resposta, QStringLiteral("verAplic")) +
                ElementoDe(Resposta, QStringLiteral("chNFe")) + ElementoDe(Info, QStringLiteral("dhRecbto")) +
                ElementoDe(Info, QStringLiteral("nProt")) + ElementoDe(Resposta, QStringLiteral("digVal")) +
                ElementoDe(Resposta, QStringLiteral("cStat")) + ElementoDe(Resposta, QStringLiteral("xMotivo"));
    const QString Codigo = Entre(Resposta, QStringLiteral("<cMsg>"), QStringLiteral("</cMsg>"));
    const QString Mensagem = Entre(Resposta, QStringLiteral("<xMsg>"), QStringLiteral("</xMsg>"));
    if (TemMensagem(StrToIntDef(Codigo, 0), Trim(Mensagem)))
        r += Elemento(QStringLiteral("cMsg"), Codigo) + Elemento(QStringLiteral("xMsg"), Mensagem);
    return r + QStringLiteral("</infProt></protNFe>");
}

QString TProcNFe::ProtocoloDosValores() const
{
    // A contingency authoriser ("SV...") is no state: the key names it.
    QString UF = verAplic.left(2);
    if (UF == QLatin1StringView("SV"))
        UF = CodigoParaUF(ExtrairUFChaveAcesso(chNFe));
    QString Recebimento = DateTimeTodh(dhRecbto);
    // Versao is compared as text, which orders versions correctly while one digit stands before
    // the point: 4.00 gets the offset, 2.00 and an empty Versao do not.
    if (Versao >= QLatin1StringView("3.10"))
        Recebimento += GetUTC(UF, dhRecbto);
    const QString Id = nProt.contains(QLatin1StringView("ID")) ? nProt : QStringLiteral("ID") + nProt;
    return QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\">") + QStringLiteral("<infProt Id=\"") +
           EscaparTextoXML(Id) + QStringLiteral("\">") + ElementosInfProt(Recebimento) +
           QStringLiteral("</infProt></protNFe>");
}

QString TProcNFe::ElementosInfProt(const QString& Recebimento) const
{
    // The NF-e layout defines these as a sequence, so their order matters. Empty values are
    // written as empty elements, and Recebimento goes in unescaped because the caller has
    // formatted it.
    QString r = Elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
                Elemento(QStringLiteral("verAplic"), EscaparTextoXML(verAplic)) +
                Elemento(QStringLiteral("chNFe"), EscaparTextoXML(chNFe)) +
                Elemento(QStringLiteral("dhRecbto"), Recebimento) +
                Elemento(QStringLiteral("nProt"), EscaparTextoXML(nProt)) +
                Elemento(QStringLiteral("digVal"), EscaparTextoXML(digVal)) +
                Elemento(QStringLiteral("cStat"), QString::number(cStat)) +
                Elemento(QStringLiteral("xMotivo"), EscaparTextoXML(xMotivo));
    if (TemMensagem(cMsg, xMsg))
        r += Elemento(QStringLiteral("cMsg"), QString::number(cMsg)) +
             Elemento(QStringLiteral("xMsg"), EscaparTextoXML(xMsg));
    return r;
}

void TProcNFe::Assign(const TProcNFe& Origem)
{
    // A field added to the class has to be added here as well. Gerador keeps its own alerts and
    // output, so GerarXML must run on the copy before it has a document.
    PathNFe = Origem.PathNFe;
    PathRetConsReciNFe = Origem.PathRetConsReciNFe;
    PathRetConsSitNFe = Origem.PathRetConsSitNFe;
    tpAmb = Origem.tpAmb;
    verAplic = Origem.verAplic;
    chNFe = Origem.chNFe;
    dhRecbto = Origem.dhRecbto;
    nProt = Origem.nProt;
    digVal = Origem.digVal;
    cStat = Origem.cStat;
    xMotivo = Origem.xMotivo;
    Versao = Origem.Versao;
    cMsg = Origem.cMsg;
    xMsg = Origem.xMsg;
    XML_NFe = Origem.XML_NFe;
    XML_prot = Origem.XML_prot;
}
