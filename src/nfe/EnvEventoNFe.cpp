/*
 * Builds the XML of event requests and fills the same event list back from stored XML or from INI
 * text. GerarXML opens the envelope and hands each item to GerarEvento, which writes the common
 * fields and leaves the part that depends on the kind to GerarDetalhe and, for an EPEC,
 * GerarDestEPEC. They all write to the one Gerador, whose text and alert list are the shared
 * state, so the order of calls is the order of the elements. On the way back, LerXML and
 * LerXMLFromString append one event, while LerFromIni replaces the whole list.
 */
#include "EnvEventoNFe.h"

#include "Caminhos.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "ProcNFe.h"
#include "RetEnvEventoNFe.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>

// The signature starts out default-built and is then filled by Assign; the other members are
// copied in the initializer list.
TInfEventoCollectionItem::TInfEventoCollectionItem(const TInfEventoCollectionItem& Origem)
    : TInstanciasNFe<TInfEventoCollectionItem>(Origem), InfEvento(Origem.InfEvento), RetInfEvento(Origem.RetInfEvento)
{
    signature.Assign(Origem.signature);
}

// Copies the event, the signature and the answer, with Assign for the signature as in the copy
// constructor. The base part of the target stays as it was.
TInfEventoCollectionItem& TInfEventoCollectionItem::operator=(const TInfEventoCollectionItem& Origem)
{
    InfEvento = Origem.InfEvento;
    signature.Assign(Origem.signature);
    RetInfEvento = Origem.RetInfEvento;
    return *this;
}

namespace {
// Gives the attribute with its quotes, so a Versao of 1.00 becomes versao="1.00". The envelope,
// evento and detEvento all take it from here and so carry the same version.
QString AtributoVersao(const QString& Versao)
{
    return QStringLiteral("versao=\"") + Versao + u'"';
}
}  // namespace

// The callers choose the state: dhEvento takes the offset of the event's cOrgao, the dhEmi of an
// EPEC that of cOrgaoAutor, so the two offsets in one event may differ.
QString TEventoNFe::DataHoraComOffset(const QDateTime& DataHora, int Orgao)
{
    return DateTimeTodh(DataHora) + GetUTC(CodigoParaUF(Orgao), DataHora);
}

bool TEventoNFe::GerarXML()
{
    // Text and alerts of an earlier run are dropped first, so the method can be called again, for
    // instance once the signatures are filled, and its result speaks of this run alone.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();

    Gerador.wGrupo(QStringLiteral("envEvento ") + NAME_SPACE_NFE + u' ' + AtributoVersao(Versao));
    Gerador.wCampo(tcInt, QStringLiteral("HP03"), QStringLiteral("idLote"), 1, 15, 1, idLote,
                   QStringLiteral("Identificação do Lote"));
    for (int i = 0; i < Evento.Count(); ++i)
        GerarEvento(Evento[i]);
    Gerador.wGrupo(QStringLiteral("/envEvento"));

    // Alerts do not stop the writing: the XML is complete in Gerador even when this gives false,
    // and the caller decides whether to send it.
    return Gerador.ListaDeAlertas.isEmpty();
}

// The number of digits chooses the tag: 11 write CPF under ID2, 14 write CNPJ under ID1, and any
// other length, empty included, writes neither. Punctuation is removed first, so 000.000.000-00
// counts as 11 digits.
void TEventoNFe::GerarDocumento(const QString& ID1, const QString& ID2, const QString& Documento, bool ComAlerta)
{
    const QString Digitos = SoNumeros(Documento);
    if (Digitos.size() == 11) {
        Gerador.wCampo(tcStr, ID2, QStringLiteral("CPF"), 11, 11, 1, Digitos, QStringLiteral("CPF"));
        // The check digits are tested after the element is written, so a wrong number stays in the
        // XML and adds an alert.
        if (ComAlerta && !CPFValido(Digitos))
            Gerador.wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), ERR_MSG_INVALIDO);
    } else if (Digitos.size() == 14) {
        Gerador.wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 14, 14, 1, Digitos, QStringLiteral("CNPJ"));
        if (ComAlerta && !CNPJValido(Digitos))
            Gerador.wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), ERR_MSG_INVALIDO);
    }
}

// Writes one evento element. The item is not const because its Id is stored here and its
// signature's own writer is run.
void TEventoNFe::GerarEvento(TInfEventoCollectionItem& Item)
{
    TInfEvento& Ev = Item.InfEvento;
    // The Id is "ID", the six-digit kind code, the 44 digits of the key and the sequence padded to
    // two digits: 2 + 6 + 44 + 2 = 54 characters. For kind 110111 and sequence 1 it reads
    // ID110111, then the key, then 01.
    const QString Id = QStringLiteral("ID") + Ev.TipoEvento() + SoNumeros(Ev.chNFe) +
                       ZerosEsquerdaMinimo(Ev.nSeqEvento, 2);
    // Kept in the event so that the caller can refer to it when signing; an id loaded earlier from
    // a document is overwritten.
    Ev.id = Id;

    Gerador.wGrupo(QStringLiteral("evento ") + NAME_SPACE_NFE + u' ' + AtributoVersao(Versao));
    Gerador.wGrupo(QStringLiteral("infEvento Id=\"") + Id + u'"');
    // A kind without a code or a key with missing digits makes the Id shorter than the 54
    // characters of a full one.
    if (Id.size() < 54)
        Gerador.wAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), QStringLiteral("ID do Evento"),
                        QStringLiteral("ID de Evento inválido"));

    // When no cOrgao was set, the getter takes the state code from the first two digits of the
    // key.
    Gerador.wCampo(tcInt, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, Ev.cOrgao(),
                   QStringLiteral("Código do Órgão"));
    Gerador.wCampo(tcStr, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(Ev.tpAmb),
                   QStringLiteral("Tipo de Ambiente"));
    GerarDocumento(QStringLiteral("HP10"), QStringLiteral("HP11"), Ev.CNPJ, true);
    Gerador.wCampo(tcStr, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, Ev.chNFe,
                   QStringLiteral("Chave da NFe"));
    // Checked apart from the length limits given to wCampo, since a text of 44 characters can
    // still be no valid key.
    if (!ValidarChave(Ev.chNFe))
        Gerador.wAlerta(QStringLiteral("HP12"), QStringLiteral("chNFe"), QStringLiteral("Chave da NFe"),
                        QStringLiteral("Chave de NFe inválida"));
    Gerador.wCampo(tcStr, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                   DataHoraComOffset(Ev.dhEvento, Ev.cOrgao()), QStringLiteral("Data e Hora do Evento"));
    Gerador.wCampo(tcStr, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, Ev.TipoEvento(),
                   QStringLiteral("Tipo do Evento"));
    Gerador.wCampo(tcInt, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, Ev.nSeqEvento,
                   QStringLiteral("Sequencial do Evento"));
    // The version of the request is written here; the versaoEvento that the readers store in each
    // event is not used.
    Gerador.wCampo(tcStr, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao,
                   QStringLiteral("Versão do Evento"));

    Gerador.wGrupo(QStringLiteral("detEvento ") + AtributoVersao(Versao));
    Gerador.wCampo(tcStr, QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, Ev.DescEvento(),
                   QStringLiteral("Descrição do Evento"));
    GerarDetalhe(Ev);
    Gerador.wGrupo(QStringLiteral("/detEvento"));
    Gerador.wGrupo(QStringLiteral("/infEvento"));

    // The signature is written only once its URI is filled, so an unsigned request simply lacks
    // the block. It goes after the end of infEvento and inside evento, because it refers to
    // infEvento from outside. It has a writer of its own, which must take over the indentation
    // setting before its text is pasted in.
    if (!Item.signature.URI.isEmpty()) {
        Item.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        Item.signature.GerarXML();
        Gerador.wTexto(Item.signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.wGrupo(QStringLiteral("/evento"));
}

// Adds the fields that belong to the kind, after descEvento and inside detEvento. The order of the
// calls in each case is the order of the elements in the XML.
void TEventoNFe::GerarDetalhe(const TInfEvento& Ev)
{
    const TDetEvento& d = Ev.detEvento;
    const auto Texto = [this](const QString& ID, const QString& TAG, int min, int max, const QString& Valor,
                              const QString& Descricao) {
        Gerador.wCampo(tcStr, ID, TAG, min, max, 1, Valor, Descricao);
    };
    // Shared by the cancellation and the operation not performed; the cancellation by substitution
    // writes its own xJust because its field ID is HP30.
    const auto Justificativa = [&] {
        Texto(QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, d.xJust, QStringLiteral("Justificativa"));
    };

    switch (Ev.tpEvento) {
    case teCCe:
        Texto(QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, d.xCorrecao,
              QStringLiteral("Correção a ser considerada"));
        // This text is empty until SetxCondUso has been called. A letter filled in by hand must
        // call it, even with an empty text, to carry the standard conditions.
        Texto(QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, d.xCondUso(),
              QStringLiteral("Condição de Uso"));
        break;
    case teCancelamento:
        Texto(QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, d.nProt, QStringLiteral("Protocolo"));
        Justificativa();
        break;
    case teManifDestOperNaoRealizada:
        Justificativa();
        break;
    case teEPECNFe:
        Gerador.wCampo(tcInt, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor,
                       QStringLiteral("Código do Órgão do Autor"));
        Texto(QStringLiteral("P21"), QStringLiteral("tpAutor"), 1, 1, TipoAutorToStr(d.tpAutor),
              QStringLiteral("Tipo do Autor"));
        Texto(QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, d.verAplic,
              QStringLiteral("Versão do Aplicativo"));
        Texto(QStringLiteral("P23"), QStringLiteral("dhEmi"), 1, 50, DataHoraComOffset(d.dhEmi, d.cOrgaoAutor),
              QStringLiteral("Data e Hora de Emissão"));
        Texto(QStringLiteral("P24"), QStringLiteral("tpNF"), 1, 1, tpNFToStr(d.tpNF), QStringLiteral("Tipo da NF"));
        Texto(QStringLiteral("P25"), QStringLiteral("IE"), 2, 14, d.IE, QStringLiteral("Inscrição Estadual"));
        // The model sits after the state (2), the year and month (4) and the CNPJ (14) in the key,
        // so index 20 holds its two digits. 55 selects the NF-e layout and anything else, such as
        // 65, the other one.
        GerarDestEPEC(Ev, SoNumeros(Ev.chNFe).mid(20, 2) == QLatin1StringView("55"));
        break;
    case tePedProrrog1:
    case tePedProrrog2:
        Texto(QStringLiteral("P19"), QStringLiteral("nProt"), 15, 15, d.nProt, QStringLiteral("Protocolo"));
        // One element per item, with the quantity as content and numItem as an attribute, so the
        // item number does not depend on the place in the list. An empty list writes none.
        for (int i = 0; i < d.itemPedido.Count(); ++i) {
            const TitemPedidoCollectionItem& Item = d.itemPedido[i];
            Gerador.wCampo(tcDe2, QStringLiteral("P22"), QStringLiteral("itemPedido"), 1, 15, 1, Item.qtdeItem,
                           QStringLiteral("Quantidade do Item"), true,
                           QStringLiteral("numItem=\"") + QString::number(Item.numItem) + u'"');
        }
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        // The length of 54 is that of the Ids built in GerarEvento: this names the event of the
        // request being cancelled.
        Texto(QStringLiteral("P19"), QStringLiteral("idPedidoCancelado"), 54, 54, d.idPedidoCancelado,
              QStringLiteral("Id do Pedido Cancelado"));
        Texto(QStringLiteral("P20"), QStringLiteral("nProt"), 15, 15, d.nProt, QStringLiteral("Protocolo"));
        break;
    case teCancSubst:
        Gerador.wCampo(tcInt, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor,
                       QStringLiteral("Código do Órgão do Autor"));
        // The author kind is fixed for this event; the tpAutor of the detail is not read here.
        Texto(QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, QStringLiteral("1"),
              QStringLiteral("Tipo do Autor"));
        Texto(QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, d.verAplic,
              QStringLiteral("Versão do Aplicativo"));
        Texto(QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, d.nProt, QStringLiteral("Protocolo"));
        Texto(QStringLiteral("HP30"), QStringLiteral("xJust"), 15, 255, d.xJust, QStringLiteral("Justificativa"));
        Texto(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), 44, 44, d.chNFeRef,
              QStringLiteral("Chave da NFe Referenciada"));
        if (!ValidarChave(d.chNFeRef))
            Gerador.wAlerta(QStringLiteral("HP31"), QStringLiteral("chNFeRef"),
                            QStringLiteral("Chave da NFe Referenciada"),
                            QStringLiteral("Chave de NFe Refenciada inválida"));
        break;
    // Kinds without fields of their own, such as teManifDestConfirmacao and teManifDestCiencia,
    // end up with descEvento alone in detEvento.
    default:
        break;
    }
}

// The two layouts differ in where the totals go. Model 55 always writes dest and puts vNF, vICMS
// and vST inside it; the other writes dest only for an identified recipient and puts vNF and vICMS
// after it, without vST.
void TEventoNFe::GerarDestEPEC(const TInfEvento& Ev, bool Modelo55)
{
    const TDestinatario& Dest = Ev.detEvento.dest;
    const auto Identificacao = [&] {
        Gerador.wCampo(tcStr, QStringLiteral("P27"), QStringLiteral("UF"), 2, 2, 1, Dest.UF, QStringLiteral("UF"));
        // The UF "EX" or a filled idEstrangeiro makes the recipient a foreigner, even if CNPJCPF
        // is filled as well. With "EX" the element is written although its value may be empty.
        if (!Dest.idEstrangeiro.isEmpty() || Dest.UF == QLatin1StringView("EX"))
            Gerador.wCampo(tcStr, QStringLiteral("P30"), QStringLiteral("idEstrangeiro"), 5, 20, 1,
                           Dest.idEstrangeiro, QStringLiteral("Identificação do Estrangeiro"));
        else
            GerarDocumento(QStringLiteral("P28"), QStringLiteral("P29"), Dest.CNPJCPF, true);
    };
    const auto Valor = [this](const QString& ID, const QString& TAG, Currency v, const QString& Descricao) {
        Gerador.wCampo(tcDe2, ID, TAG, 1, 15, 1, v, Descricao);
    };
    const TDetEvento& d = Ev.detEvento;

    if (Modelo55) {
        Gerador.wGrupo(QStringLiteral("dest"));
        Identificacao();
        if (!Dest.IE.isEmpty())
            Gerador.wCampo(tcStr, QStringLiteral("P31"), QStringLiteral("IE"), 2, 14, 1, Dest.IE,
                           QStringLiteral("Inscrição Estadual do Destinatário"));
        Valor(QStringLiteral("P32"), QStringLiteral("vNF"), d.vNF, QStringLiteral("Valor Total da NF"));
        Valor(QStringLiteral("P33"), QStringLiteral("vICMS"), d.vICMS, QStringLiteral("Valor do ICMS"));
        Valor(QStringLiteral("P34"), QStringLiteral("vST"), d.vST, QStringLiteral("Valor do ICMS ST"));
        Gerador.wGrupo(QStringLiteral("/dest"));
        return;
    }
    // An identified recipient needs the UF together with a document, Brazilian or foreign. A UF
    // alone leaves the whole group out.
    if (!Dest.UF.isEmpty() && (!Dest.CNPJCPF.isEmpty() || !Dest.idEstrangeiro.isEmpty())) {
        Gerador.wGrupo(QStringLiteral("dest"));
        Identificacao();
        Gerador.wGrupo(QStringLiteral("/dest"));
    }
    Valor(QStringLiteral("P32"), QStringLiteral("vNF"), d.vNF, QStringLiteral("Valor Total da NF"));
    Valor(QStringLiteral("P33"), QStringLiteral("vICMS"), d.vICMS, QStringLiteral("Valor do ICMS"));
}

// The name starts with the lot number for letters, cancellations and manifestations, and with the
// key of the first event for EPEC and extension requests. Lot 7 with a correction letter gives
// 7-cce.xml; an empty list leaves the key part empty.
QString TEventoNFe::ObterNomeArquivo(TpcnTpEvento tpEvento) const
{
    const QString Chave = Evento.Count() > 0 ? Evento[0].InfEvento.chNFe : QString();
    const QString Lote = QString::number(idLote);
    switch (tpEvento) {
    case teCCe:
        return Lote + QStringLiteral("-cce.xml");
    case teCancelamento:
    case teCancSubst:
        return Lote + QStringLiteral("-can-eve.xml");
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
        return Lote + QStringLiteral("-man-des.xml");
    case teEPECNFe:
        return Chave + QStringLiteral("-ped-epec.xml");
    case tePedProrrog1:
    case tePedProrrog2:
        return Chave + QStringLiteral("-ped-prorr.xml");
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        return Chave + QStringLiteral("-can-prorr.xml");
    default:
        throw EventoException(QStringLiteral("Obter nome do arquivo de Evento não Implementado!"));
    }
}

// A file that cannot be opened raises EFOpenError, whereas a document that cannot be read gives
// false. The message shows the path as the caller gave it.
bool TEventoNFe::LerXML(const QString& CaminhoArquivo)
{
    QFile Arquivo(CaminhoLocal(CaminhoArquivo));
    if (!Arquivo.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Não foi possível abrir o arquivo \"") + CaminhoArquivo + u'"');
    return LerXMLFromString(QString::fromUtf8(Arquivo.readAll()));
}

// Events of earlier calls are kept, so several documents can be gathered into one request. An item
// is appended even when the result is false.
bool TEventoNFe::LerXMLFromString(const QString& AXML)
{
    TRetEventoNFe Ret;
    Ret.Leitor.Arquivo = AXML.toUtf8();
    const bool Resultado = Ret.LerXml();

    TInfEventoCollectionItem& Item = Evento.New();
    const TInfEvento& Lido = Ret.InfEvento;
    TInfEvento& Ev = Item.InfEvento;
    Ev.id = Lido.id;
    // The getter may have derived this from the key; from here on it is a set value and no longer
    // follows chNFe.
    Ev.SetcOrgao(Lido.cOrgao());
    Ev.tpAmb = Lido.tpAmb;
    Ev.CNPJ = Lido.CNPJ;
    Ev.chNFe = Lido.chNFe;
    Ev.dhEvento = Lido.dhEvento;
    Ev.tpEvento = Lido.tpEvento;
    Ev.nSeqEvento = Lido.nSeqEvento;
    Ev.versaoEvento = Lido.versaoEvento;
    Ev.detEvento = Lido.detEvento;
    Item.signature.Assign(Ret.signature);

    if (Ret.retEvento.Count() > 0) {
        const TRetInfEvento& r = Ret.retEvento[0].RetInfEvento;
        TRetInfEvento& Destino = Item.RetInfEvento;
        // The assignment below copies the whole answer, so NomeArquivo, which belongs to the
        // caller, is saved and put back. Only the first answer is taken, and its pending keys are
        // dropped.
        const QString Nome = Destino.NomeArquivo;
        Destino = r;
        Destino.NomeArquivo = Nome;
        Destino.chNFePend.Clear();
    }
    return Resultado;
}

namespace {
// A date-time of the INI form: "-" or "/" between the date's parts, ":" in the time.
QDateTime DataHoraIni(const QString& Texto)
{
    // Blank or unreadable text ends as DataHoraZero, the same value an untouched date field holds.
    QString s = Texto.trimmed();
    if (s.isEmpty())
        return TValorCampo::DataHoraZero();
    QDateTime dh;
    QString Barras = s;
    Barras.replace(u'-', u'/');
    if (TryStrToDateTime(Barras, dh))
        return dh;
    // Tried on s and not on Barras, because the ISO form, such as 2024-02-01T10:00:00, needs its
    // dashes.
    dh = QDateTime::fromString(s, Qt::ISODate);
    if (dh.isValid())
        return dh;
    return TValorCampo::DataHoraZero();
}

// An absent or malformed amount becomes the default Currency instead of raising.
Currency MoedaIni(const QString& Texto)
{
    return StrToCurrDef(Texto.trimmed(), Currency());
}
}  // namespace

bool TEventoNFe::LerFromIni(const QString& AIniString, bool CCe)
{
    // The argument is a file name only if it is a single line that is not blank and names an
    // existing file. The line breaks are tested first, so ordinary INI text is never looked up on
    // disk. A path that does not exist is parsed as INI text.
    const bool NomeDeArquivo = !AIniString.contains(u'\n') && !AIniString.contains(u'\r') &&
                               !AIniString.trimmed().isEmpty() && QFileInfo::exists(CaminhoLocal(AIniString.trimmed()));
    const TIniFile Ini = NomeDeArquivo ? TIniFile(AIniString.trimmed()) : TIniFile::DoTexto(AIniString);

    Evento.Clear();
    // The lot number comes from the EVENTO section, else from CCE, else it is 0.
    idLote = StrToInt64Def(Ini.ReadString(QStringLiteral("EVENTO"), QStringLiteral("idLote"),
                                          Ini.ReadString(QStringLiteral("CCE"), QStringLiteral("idLote"),
                                                         QStringLiteral("0"))),
                           0);

    // Sections are numbered EVENTO001, EVENTO002 and so on, and the first one without chNFe ends
    // the loop. With 001 and 003 present but no 002, only the first is read.
    for (int n = 1;; ++n) {
        const QString Secao = QStringLiteral("EVENTO") + ZerosEsquerda(n, 3);
        const QString Chave = Ini.ReadString(Secao, QStringLiteral("chNFe"), QStringLiteral("FIM"));
        if (Chave == QLatin1StringView("FIM") || Chave.isEmpty())
            break;

        TInfEvento& Ev = Evento.New().InfEvento;
        const auto Le = [&](const char* Ident, const QString& Padrao = QString()) {
            return Ini.ReadString(Secao, QString::fromLatin1(Ident), Padrao);
        };
        // An absent cOrgao is stored as 0, which makes the getter fall back on the key. tpAmb is
        // not read from the INI, so it keeps its default of taProducao until the caller sets it.
        Ev.SetcOrgao(Ini.ReadInteger(Secao, QStringLiteral("cOrgao"), 0));
        Ev.CNPJ = Le("CNPJ");
        Ev.chNFe = Chave;
        Ev.dhEvento = DataHoraIni(Le("dhEvento"));
        bool ok = false;
        // With CCe set, the tpEvento of the section is not even read.
        Ev.tpEvento = CCe ? teCCe : StrToTpEvento(ok, Le("tpEvento"));
        Ev.nSeqEvento = Ini.ReadInteger(Secao, QStringLiteral("nSeqEvento"), 1);
        Ev.versaoEvento = Le("versaoEvento", QStringLiteral("1.00"));

        TDetEvento& d = Ev.detEvento;
        if (Ev.tpEvento == teEPECNFe) {
            d.cOrgaoAutor = Ini.ReadInteger(Secao, QStringLiteral("cOrgaoAutor"), 0);
            d.tpAutor = StrToTipoAutor(ok, Le("tpAutor", QStringLiteral("1")));
            d.verAplic = Le("verAplic", QStringLiteral("1.0"));
            d.dhEmi = DataHoraIni(Le("dhEmi"));
            d.tpNF = StrTotpNF(ok, Le("tpNF", QStringLiteral("1")));
            d.IE = Le("IE");
            d.vNF = MoedaIni(Le("vNF"));
            d.vICMS = MoedaIni(Le("vICMS"));
            d.vST = MoedaIni(Le("vST"));
            // The DEST section has no number, so all EPEC events of one INI text get the same
            // recipient.
            d.dest.UF = Ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestUF"));
            d.dest.CNPJCPF = Ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestCNPJCPF"));
            d.dest.IE = Ini.ReadString(QStringLiteral("DEST"), QStringLiteral("DestIE"));
        } else {
            d.xCorrecao = Le("xCorrecao");
            // Goes through the setter so that an absent text becomes the standard conditions of
            // use.
            d.SetxCondUso(Le("xCondUso"));
            d.nProt = Le("nProt");
            d.xJust = Le("xJust");
            d.cOrgaoAutor = Ini.ReadInteger(Secao, QStringLiteral("cOrgaoAutor"), 0);
            d.verAplic = Le("verAplic", QStringLiteral("1.0"));
            d.chNFeRef = Le("chNFeRef");
        }
    }
    return true;
}
