/*
 * Turns a distribution answer into a list of items, each with its unpacked document and a summary
 * of it. LerXml reads the header fields and walks the docZip groups: the Base64 content is
 * decoded, DescompactarDFe picks the unpacker, and LerDocumento hands the result to the reading
 * method for its root element. A second reader walks the unpacked document, so Leitor keeps its
 * place in the answer. The small helpers read from the group the reader extracted last, so rExtrai
 * has to come before them.
 */
#include "RetDistDFeInt.h"

#include "Exception.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

namespace {
const QByteArray DeclaracaoXML = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// gzip (16 + window bits) or zlib data inflated whole.
QByteArray Inflar(const QByteArray& Dados, int BitsJanela)
{
    // Zeroed, so that zlib uses its own allocator and inflateInit2 sees no input yet.
    z_stream z{};
    if (inflateInit2(&z, BitsJanela) != Z_OK)
        throw Exception(QStringLiteral("Erro ao iniciar a descompactação"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Dados.constData()));
    z.avail_in = uInt(Dados.size());
    QByteArray Saida;
    char Bloco[16384];
    int r = Z_OK;
    // Each turn fills at most one Bloco: 40000 bytes come out as 16384, 16384 and 7232. The last
    // turn carries data too, so the append stands before the test for the end.
    do {
        z.next_out = reinterpret_cast<Bytef*>(Bloco);
        z.avail_out = sizeof(Bloco);
        r = inflate(&z, Z_NO_FLUSH);
        // Input that ends too early gives Z_BUF_ERROR here instead of an endless loop; z.msg is
        // then null and the fixed text is used. The stream is freed before the throw, which skips
        // the inflateEnd below.
        if (r != Z_OK && r != Z_STREAM_END) {
            const QString Msg = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("dados incompletos");
            inflateEnd(&z);
            throw Exception(QStringLiteral("Erro ao descompactar: ") + Msg);
        }
        Saida.append(Bloco, qsizetype(sizeof(Bloco) - z.avail_out));
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return Saida;
}

// The first entry of a zip archive.
QByteArray PrimeiroDoZip(const QByteArray& Dados)
{
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    QByteArray Saida;
    QString Erro;
    archive_entry* Entrada = nullptr;
    if (archive_read_open_memory(a, Dados.constData(), size_t(Dados.size())) != ARCHIVE_OK ||
        archive_read_next_header(a, &Entrada) != ARCHIVE_OK) {
        Erro = QString::fromLocal8Bit(archive_error_string(a));
    } else {
        char Bloco[16384];
        la_ssize_t n;
        while ((n = archive_read_data(a, Bloco, sizeof(Bloco))) > 0)
            Saida.append(Bloco, qsizetype(n));
        if (n < 0)
            Erro = QString::fromLocal8Bit(archive_error_string(a));
    }
    // Erro was copied before this call because the message text belongs to the archive object, and
    // the throw waits until that object is freed.
    archive_read_free(a);
    if (!Erro.isNull())
        throw Exception(QStringLiteral("Erro ao descompactar: ") + Erro);
    return Saida;
}

QString Texto(TLeitor& L, const QString& Tag)
{
    return L.rCampo(tcStr, Tag).AsString();
}

int Inteiro(TLeitor& L, const QString& Tag)
{
    return int(L.rCampo(tcInt, Tag).AsInteger());
}

QDateTime DataHora(TLeitor& L, const QString& Tag)
{
    return L.rCampo(tcDatHor, Tag).AsDateTime();
}

TpcnTpEvento TipoEvento(TLeitor& L)
{
    // ok is needed for the call but not read, so an unknown code is not reported from here.
    // Ambiente and TipoNF work the same way.
    bool ok = false;
    return StrToTpEvento(ok, Texto(L, QStringLiteral("tpEvento")));
}

TpcnTipoAmbiente Ambiente(TLeitor& L)
{
    bool ok = false;
    return StrToTpAmb(ok, Texto(L, QStringLiteral("tpAmb")));
}

TpcnTipoNFe TipoNF(TLeitor& L)
{
    bool ok = false;
    return StrTotpNF(ok, Texto(L, QStringLiteral("tpNF")));
}
}  // namespace

QByteArray DescompactarDFe(const QByteArray& Dados)
{
    if (Dados.startsWith("\x1f\x8b"))
        return Inflar(Dados, 16 + MAX_WBITS);
    // A zlib header is two bytes that, read as one big-endian number, divide by 31. For 78 9C that
    // is 120 * 256 + 156 = 30876 = 31 * 996. The size test comes first because Dados may be
    // shorter than two bytes.
    if (Dados.size() >= 2 && quint8(Dados[0]) == 0x78 && (quint8(Dados[0]) * 256 + quint8(Dados[1])) % 31 == 0)
        return Inflar(Dados, MAX_WBITS);
    if (Dados.startsWith("PK\x03\x04"))
        return PrimeiroDoZip(Dados);
    throw Exception(QStringLiteral("Formato de compactação desconhecido"));
}

TRetDistDFeInt::TRetDistDFeInt(const QString& AtpDFe) : FtpDFe(AtpDFe) {}

bool TRetDistDFeInt::LerXMLFromFile(const QString& CaminhoArquivo)
{
    Leitor.CarregarArquivo(CaminhoArquivo);
    return LerXml();
}

bool TRetDistDFeInt::LerXml()
{
    // Copied before the root is looked for, so XML holds the text even when the answer is false.
    XML = Leitor.Arquivo;
    if (Leitor.rExtrai(1, QStringLiteral("retDistDFeInt")).isEmpty())
        return false;
    versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retDistDFeInt"));
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, QStringLiteral("verAplic"));
    cStat = Inteiro(Leitor, QStringLiteral("cStat"));
    xMotivo = Texto(Leitor, QStringLiteral("xMotivo"));
    dhResp = DataHora(Leitor, QStringLiteral("dhResp"));
    ultNSU = Texto(Leitor, QStringLiteral("ultNSU"));
    maxNSU = Texto(Leitor, QStringLiteral("maxNSU"));

    try {
        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("docZip"), QString(), i).isEmpty(); ++i) {
            TdocZipCollectionItem& Item = docZip.New();
            const QByteArray Grupo = Leitor.Grupo;
            Item.NSU = Leitor.rAtributo(QStringLiteral("NSU"), QStringLiteral("docZip"));
            const QString Schema = Leitor.rAtributo(QStringLiteral("schema"), QStringLiteral("docZip"));
            // The content lies between the opening and the closing tag. With an opening tag of 16
            // characters and the content H4sI, Abre is 15, Fecha is 20 and mid(16, 4) returns the
            // content. Without a closing tag Zip is empty, which decodes to no bytes and is then
            // refused by DescompactarDFe.
            const qsizetype Abre = Grupo.indexOf('>');
            const qsizetype Fecha = Grupo.indexOf("</docZip");
            const QByteArray Zip = Abre >= 0 && Fecha > Abre ? Grupo.mid(Abre + 1, Fecha - Abre - 1) : QByteArray();
            Item.InfZip = QString::fromUtf8(Zip);
            Item.schema = StrToSchemaDFe(Schema);

            // The strict option makes a stray character an error instead of skipping it. Line
            // breaks and blanks count as such, so those around the content are trimmed first.
            const auto Base64 = QByteArray::fromBase64Encoding(Zip.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
            if (!Base64)
                throw Exception(QStringLiteral("Conteúdo Base64 inválido no NSU ") + Item.NSU);
            LerDocumento(Item, DescompactarDFe(*Base64));
        }
    } catch (const std::exception& e) {
        throw Exception(QString::fromUtf8(e.what()));
    }
    return true;
}

void TRetDistDFeInt::LerDocumento(TdocZipCollectionItem& Item, const QByteArray& Documento)
{
    TLeitor L;
    L.Arquivo = Documento;
    const QString t = FtpDFe;

    // The element, with the document's own declaration or the standard one.
    const auto ComDeclaracao = [&](const QByteArray& Elemento) {
        QByteArray Declaracao = DeclaracaoXML;
        const QByteArray Inicio = Documento.trimmed();
        if (Inicio.startsWith("<?xml")) {
            const qsizetype Fim = Inicio.indexOf("?>");
            if (Fim > 0)
                Declaracao = Inicio.left(Fim + 2);
        }
        return QString::fromUtf8(Declaracao + Elemento);
    };

    // Four root elements are tried in turn; for NFe they are resNFe, resEvento, nfeProc and
    // procEventoNFe. A document with none of them leaves Item.XML and the summaries as they were.
    QByteArray Elemento = L.rExtrai(1, QStringLiteral("res") + t);
    if (!Elemento.isEmpty()) {
        Item.XML = ComDeclaracao(Elemento);
        LerResumo(Item, L);
    }
    Elemento = L.rExtrai(1, QStringLiteral("resEvento"));
    if (!Elemento.isEmpty()) {
        Item.XML = ComDeclaracao(Elemento);
        LerResumoEvento(Item, L);
    }
    Elemento = L.rExtrai(1, t.toLower() + QStringLiteral("Proc"));
    if (!Elemento.isEmpty()) {
        Item.XML = ComDeclaracao(Elemento);
        LerProcessado(Item, L);
    }
    Elemento = L.rExtrai(1, QStringLiteral("procEvento") + t);
    if (!Elemento.isEmpty()) {
        Item.XML = ComDeclaracao(Elemento);
        LerProcEvento(Item, L);
    }
}

void TRetDistDFeInt::LerResumo(TdocZipCollectionItem& Item, TLeitor& L)
{
    TresDFe& r = Item.resDFe;
    r.chDFe = Texto(L, QStringLiteral("ch") + FtpDFe);
    r.CNPJCPF = L.rCampoCNPJCPF();
    r.xNome = Texto(L, QStringLiteral("xNome"));
    r.IE = Texto(L, QStringLiteral("IE"));
    r.dhEmi = DataHora(L, QStringLiteral("dhEmi"));
    r.tpNF = TipoNF(L);
    r.vNF = L.rCampo(tcDe2, QStringLiteral("vNF")).AsCurrency();
    r.digVal = Texto(L, QStringLiteral("digVal"));
    r.dhRecbto = DataHora(L, QStringLiteral("dhRecbto"));
    r.nProt = Texto(L, QStringLiteral("nProt"));
    bool ok = false;
    r.cSitDFe = StrToSituacaoDFe(ok, Texto(L, QStringLiteral("cSit") + FtpDFe));
}

void TRetDistDFeInt::LerResumoEvento(TdocZipCollectionItem& Item, TLeitor& L)
{
    TresEvento& r = Item.resEvento;
    r.cOrgao = Inteiro(L, QStringLiteral("cOrgao"));
    r.CNPJCPF = L.rCampoCNPJCPF();
    r.chDFe = Texto(L, QStringLiteral("ch") + FtpDFe);
    r.dhEvento = DataHora(L, QStringLiteral("dhEvento"));
    r.tpEvento = TipoEvento(L);
    r.nSeqEvento = Inteiro(L, QStringLiteral("nSeqEvento"));
    r.xEvento = Texto(L, QStringLiteral("xEvento"));
    r.dhRecbto = DataHora(L, QStringLiteral("dhRecbto"));
    r.nProt = Texto(L, QStringLiteral("nProt"));
}

void TRetDistDFeInt::LerProcessado(TdocZipCollectionItem& Item, TLeitor& L)
{
    TresDFe& r = Item.resDFe;
    // The CT-e layout writes this tag as infCte, while the type name here is CTe.
    const QString Inf = FtpDFe == QLatin1StringView("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + FtpDFe;
    // Id is the type name followed by the 44-digit key, so for NFe the key is taken from position
    // 3 of 47 characters.
    r.chDFe = L.rAtributo(QStringLiteral("Id"), Inf).mid(FtpDFe.size(), 44);
    // Each rExtrai(2) moves the reader to another group, so the fields of one group are read
    // before the next is asked for. A missing group leaves its fields unchanged.
    if (!L.rExtrai(2, QStringLiteral("emit")).isEmpty()) {
        r.CNPJCPF = L.rCampoCNPJCPF();
        r.xNome = Texto(L, QStringLiteral("xNome"));
        r.IE = Texto(L, QStringLiteral("IE"));
    }
    if (!L.rExtrai(2, QStringLiteral("ide")).isEmpty()) {
        r.dhEmi = DataHora(L, QStringLiteral("dhEmi"));
        // Without dhEmi the date alone is taken from dEmi, the form of older layouts.
        if (TValorCampo::DataVazia(r.dhEmi))
            r.dhEmi = L.rCampo(tcDat, QStringLiteral("dEmi")).AsDateTime();
        r.tpNF = TipoNF(L);
    }
    if (!L.rExtrai(2, QStringLiteral("total")).isEmpty())
        r.vNF = L.rCampo(tcDe2, QStringLiteral("vNF")).AsCurrency();
    // A CT-e has its value in vTPrest. The group is looked for only while vNF is zero; an NF-e of
    // value zero has no vPrest and stays at zero.
    if (r.vNF == Currency() && !L.rExtrai(2, QStringLiteral("vPrest")).isEmpty())
        r.vNF = L.rCampo(tcDe2, QStringLiteral("vTPrest")).AsCurrency();
    if (!L.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
        r.digVal = Texto(L, QStringLiteral("digVal"));
        r.dhRecbto = DataHora(L, QStringLiteral("dhRecbto"));
        r.nProt = Texto(L, QStringLiteral("nProt"));
        switch (Inteiro(L, QStringLiteral("cStat"))) {
        case 100:
            r.cSitDFe = snAutorizado;
            break;
        case 101:
            r.cSitDFe = snCancelado;
            break;
        case 110:
            r.cSitDFe = snDenegado;
            break;
        case 132:
            r.cSitDFe = snEncerrado;
            break;
        default:
            // Other codes keep the value already in the item, which for a new one is snAutorizado;
            // so 150 ends the same as 100.
            break;
        }
    }
}

void TRetDistDFeInt::LerProcEvento(TdocZipCollectionItem& Item, TLeitor& L)
{
    TprocEvento& p = Item.procEvento;
    const QString Chave = QStringLiteral("ch") + FtpDFe;
    p.Id = L.rAtributo(QStringLiteral("Id"));
    // The event's own fields come first, because retEvento further down has fields of the same
    // names, such as tpAmb and cOrgao.
    p.cOrgao = Inteiro(L, QStringLiteral("cOrgao"));
    p.tpAmb = Ambiente(L);
    p.CNPJ = Texto(L, QStringLiteral("CNPJ"));
    p.chDFe = Texto(L, Chave);
    p.dhEvento = DataHora(L, QStringLiteral("dhEvento"));
    p.tpEvento = TipoEvento(L);
    p.nSeqEvento = Inteiro(L, QStringLiteral("nSeqEvento"));
    p.verEvento = Texto(L, QStringLiteral("verEvento"));

    if (!L.rExtrai(2, QStringLiteral("detEvento")).isEmpty()) {
        TprocEvento_DetEvento& d = p.detEvento;
        d.versao = L.rAtributo(QStringLiteral("versao"), QStringLiteral("detEvento"));
        d.nProt = Texto(L, QStringLiteral("nProt"));
        d.xJust = Texto(L, QStringLiteral("xJust"));
        d.xCorrecao = Texto(L, QStringLiteral("xCorrecao"));
        d.descEvento = Texto(L, QStringLiteral("descEvento"));
        // CTe and emit lie inside detEvento and are optional. The nProt of detEvento is read
        // above, before the reader moves into CTe, which has an nProt of its own.
        if (!L.rExtrai(3, QStringLiteral("CTe")).isEmpty()) {
            bool ok = false;
            d.CTe.chCTe = Texto(L, QStringLiteral("chCTe"));
            d.CTe.modal = StrToTpModal(ok, Texto(L, QStringLiteral("modal")));
            d.CTe.dhEmi = DataHora(L, QStringLiteral("dhEmi"));
            d.CTe.nProt = Texto(L, QStringLiteral("nProt"));
            d.CTe.dhRecbto = DataHora(L, QStringLiteral("dhRecbto"));
        }
        if (!L.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
            d.Emit.CNPJ = Texto(L, QStringLiteral("CNPJ"));
            d.Emit.IE = Texto(L, QStringLiteral("IE"));
            d.Emit.xNome = Texto(L, QStringLiteral("xNome"));
        }
    }

    // The second name, such as retEventoCTe, is tried only when the first is not found. With
    // neither, the event has no answer and RetinfEvento is left as it was.
    if (L.rExtrai(2, QStringLiteral("retEvento")).isEmpty() &&
        L.rExtrai(2, QStringLiteral("retEvento") + FtpDFe).isEmpty())
        return;
    TprocEvento_RetInfEvento& r = p.RetinfEvento;
    r.Id = L.rAtributo(QStringLiteral("Id"));
    r.tpAmb = Ambiente(L);
    r.verAplic = Texto(L, QStringLiteral("verAplic"));
    r.cOrgao = Inteiro(L, QStringLiteral("cOrgao"));
    r.cStat = Inteiro(L, QStringLiteral("cStat"));
    r.xMotivo = Texto(L, QStringLiteral("xMotivo"));
    r.chDFe = Texto(L, Chave);
    r.tpEvento = TipoEvento(L);
    r.xEvento = Texto(L, QStringLiteral("xEvento"));
    r.nSeqEvento = Inteiro(L, QStringLiteral("nSeqEvento"));
    r.CNPJDest = Texto(L, QStringLiteral("CNPJDest"));
    r.dhRegEvento = DataHora(L, QStringLiteral("dhRegEvento"));
    r.nProt = Texto(L, QStringLiteral("nProt"));
}
