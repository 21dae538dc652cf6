/*
 * Writes the request that voids a range of NF-e numbers and reads stored requests and their
 * answers. GerarXML builds the ID from the fields, writes them as XML and adds the signature if
 * there is one. LerXMLFromString fills the request and its signature from a document, then lets a
 * separate TRetInutNFe read the answer from the same text and copies its values to RetInutNFe. The
 * reading depends on the order of calls, as a group is extracted first and its fields are taken
 * afterwards.
 */
#include "InutNFe.h"

#include "FormatoNFe.h"
#include "ProcNFe.h"
#include "Textos.h"

namespace {

// The number left-padded with zeros to Largura; a longer one keeps its leftmost digits.
QString Campo(qint64 Valor, int Largura) { return QString::number(Valor).rightJustified(Largura, u'0', true); }

// The reader delivers a wider integer that is narrowed to int here, so it suits codes, years and
// invoice numbers of up to nine digits.
int Inteiro(TLeitor& L, const char* Tag) { return static_cast<int>(L.rCampo(tcInt, QString::fromLatin1(Tag)).AsInteger()); }
QString Texto(TLeitor& L, const char* Tag) { return L.rCampo(tcStr, QString::fromLatin1(Tag)).AsString(); }

}  // namespace

// Accepts a full answer or a bare infInut group, and gives false when it finds neither.
bool TRetInutNFe::LerXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        // The Id comes from the request, when the document holds one next to the answer. This is
        // tried first and its absence is no error.
        if (!Leitor.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
            Id = Leitor.rAtributo(QStringLiteral("Id"));
        QString Raiz = QStringLiteral("retInutNFe");
        if (Leitor.rExtrai(1, Raiz).isEmpty()) {
            // Raiz keeps the name of the group that was found, because versao is read from that
            // element below.
            Raiz = QStringLiteral("infInut");
            if (Leitor.rExtrai(1, Raiz).isEmpty())
                return false;
        }
        bool Ok = false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), Raiz);
        tpAmb = StrToTpAmb(Ok, Texto(Leitor, "tpAmb"));
        verAplic = Texto(Leitor, "verAplic");
        cStat = Inteiro(Leitor, "cStat");
        xMotivo = Texto(Leitor, "xMotivo");
        cUF = Inteiro(Leitor, "cUF");
        ano = Inteiro(Leitor, "ano");
        CNPJ = Texto(Leitor, "CNPJ");
        Modelo = Inteiro(Leitor, "mod");
        Serie = Inteiro(Leitor, "serie");
        nNFIni = Inteiro(Leitor, "nNFIni");
        nNFFin = Inteiro(Leitor, "nNFFin");
        dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
        nProt = Texto(Leitor, "nProt");
        // The reason is taken last, after infInut has been extracted anew; without that group
        // xJust keeps its value.
        if (!Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty())
            xJust = Texto(Leitor, "xJust");
        return true;
    } catch (const std::exception&) {
        // Fields read before the exception keep their new values, so the object may be partly
        // filled when this gives false.
        return false;
    }
}

bool TinutNFe::GerarXML()
{
    // The year is changed in the object itself: 2024 becomes 24 and stays so after the call. A
    // second call finds 24 and leaves it alone.
    if (ano > 2000)
        ano -= 2000;
    const QString Digitos = SoNumeros(CNPJ);
    // The widths add up to 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43. State 35, year 24, model 55,
    // series 1 and numbers 10 to 20 give ID3524, the CNPJ, 55, 001, 000000010 and 000000020.
    ID = QStringLiteral("ID") + Campo(cUF, 2) + Campo(ano, 4).right(2) + Digitos + Campo(modelo, 2) +
         Campo(serie, 3) + Campo(nNFIni, 9) + Campo(nNFFin, 9);

    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("inutNFe ") + NAME_SPACE_NFE + QStringLiteral(" versao=\"") + Versao + u'"');
    Gerador.wGrupo(QStringLiteral("infInut Id=\"") + ID + u'"');
    // Campo always gives its full width, so only a CNPJ with fewer than 14 digits can make the ID
    // too short.
    if (ID.size() < 43)
        Gerador.wAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                        QStringLiteral("ID de inutilização inválido"));
    Gerador.wCampo(tcStr, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"),
                   QStringLiteral("Serviço Solicitado"));
    Gerador.wCampo(tcInt, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                   QStringLiteral("Código da UF do emitente"));
    // This check and those below only add alerts; the element is already written and the writing
    // goes on.
    if (!ValidarCodigoUF(cUF))
        Gerador.wAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QString(), QStringLiteral("Conteúdo inválido"));
    Gerador.wCampo(tcInt, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano,
                   QStringLiteral("Ano de inutilização da numeração"));
    Gerador.wCampo(tcStr, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, Digitos,
                   QStringLiteral("CNPJ do emitente"));
    if (!CNPJValido(Digitos))
        Gerador.wAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QString(), QStringLiteral("Conteúdo inválido"));
    Gerador.wCampo(tcInt, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo,
                   QStringLiteral("Modelo da NF-e"));
    Gerador.wCampo(tcInt, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie, QStringLiteral("Série da NF-e"));
    Gerador.wCampo(tcInt, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni,
                   QStringLiteral("Número da NF-e inicial"));
    Gerador.wCampo(tcInt, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin,
                   QStringLiteral("Número da NF-e final"));
    // Equal numbers are allowed and void a single one.
    if (nNFFin < nNFIni)
        Gerador.wAlerta(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QString(),
                        QStringLiteral("O numero final não pode ser menor que o inicial"));
    // The text is filtered before it is handed over, so the limits of 15 and 255 apply to the
    // filtered reason.
    Gerador.wCampo(tcStr, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1,
                   FiltrarTextoXML(Gerador.Opcoes.RetirarEspacos, xJust, Gerador.Opcoes.RetirarAcentos, true,
                                   QStringLiteral(";")),
                   QStringLiteral("Justificativa"), false);
    Gerador.wGrupo(QStringLiteral("/infInut"));
    // Written only when the URI is filled, after the end of infInut and inside inutNFe. The
    // signature's own writer takes over the indentation first.
    if (!signature.URI.isEmpty()) {
        signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        signature.GerarXML();
        Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.wGrupo(QStringLiteral("/inutNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Needs an ID, so GerarXML or a reading must come first. The letters "ID" fall away and the 41
// digits of a full one remain.
QString TinutNFe::ObterNomeArquivo() const { return SoNumeros(ID) + QStringLiteral("-ped-inu.xml"); }

bool TinutNFe::LerXML(const QString& CaminhoArquivo)
{
    // A local reader only loads the bytes; the parsing is done by the member Leitor in
    // LerXMLFromString.
    TLeitor Arquivo;
    Arquivo.CarregarArquivo(CaminhoArquivo);
    return LerXMLFromString(QString::fromUtf8(Arquivo.Arquivo));
}

bool TinutNFe::LerXMLFromString(const QString& AXML)
{
    bool Ok = false;
    Leitor.Arquivo = AXML.toUtf8();
    Leitor.Grupo = Leitor.Arquivo;
    // Without an infInut group the request fields keep the values they had before the call.
    if (!Leitor.rExtrai(1, QStringLiteral("infInut")).isEmpty()) {
        ID = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infInut"));
        Versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("infInut"));
        tpAmb = StrToTpAmb(Ok, Texto(Leitor, "tpAmb"));
        cUF = Inteiro(Leitor, "cUF");
        ano = Inteiro(Leitor, "ano");
        CNPJ = Texto(Leitor, "CNPJ");
        modelo = Inteiro(Leitor, "mod");
        serie = Inteiro(Leitor, "serie");
        nNFIni = Inteiro(Leitor, "nNFIni");
        nNFFin = Inteiro(Leitor, "nNFFin");
        xJust = Texto(Leitor, "xJust");
    }
    if (!Leitor.rExtrai(1, QStringLiteral("Signature")).isEmpty()) {
        // A URI read here makes a later GerarXML write the signature block again.
        signature.URI = Leitor.rAtributo(QStringLiteral("URI"), QStringLiteral("Reference"));
        signature.DigestValue = Texto(Leitor, "DigestValue");
        signature.SignatureValue = Texto(Leitor, "SignatureValue");
        signature.X509Certificate = Texto(Leitor, "X509Certificate");
    }

    TRetInutNFe Ret;
    Ret.Leitor.Arquivo = Leitor.Arquivo;
    const bool Resultado = Ret.LerXml();
    // When the request part gave no ID, the Id and the environment are taken from what the
    // answer's reader found.
    if (ID.isEmpty()) {
        ID = Ret.Id;
        tpAmb = Ret.tpAmb;
    }
    TRetInutNFe& R = RetInutNFe;
    // The values are copied even when the reading failed, so an earlier answer in RetInutNFe does
    // not survive the call.
    R.Id = Ret.Id;
    R.tpAmb = Ret.tpAmb;
    R.verAplic = Ret.verAplic;
    R.cStat = Ret.cStat;
    R.xMotivo = Ret.xMotivo;
    R.cUF = Ret.cUF;
    R.xJust = Ret.xJust;
    R.ano = Ret.ano;
    R.CNPJ = Ret.CNPJ;
    R.Modelo = Ret.Modelo;
    R.Serie = Ret.Serie;
    R.nNFIni = Ret.nNFIni;
    R.nNFFin = Ret.nNFFin;
    R.dhRecbto = Ret.dhRecbto;
    R.nProt = Ret.nProt;
    // The result is that of the answer's reader alone. Since that reader also accepts a bare
    // infInut, a stored request without an answer can give true.
    return Resultado;
}
