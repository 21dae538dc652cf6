/*
 * Turns the XML held by Leitor into the fields of TRetEventoNFe. LerXml is the entry point: it
 * looks for a stored evento first and hands it to LerEvento, then looks for an answer group and
 * hands that to LerRespostas. Both work on the one shared Leitor, which rExtrai narrows to a group
 * at a numbered level, so the fields of a group are read right after its extraction and before the
 * next one moves the reader on. The helpers in the unnamed namespace fix the field type and turn
 * codes into enumerations.
 */
#include "RetEnvEventoNFe.h"

namespace {
QString Texto(TLeitor& L, const char* Tag)
{
    return L.rCampo(tcStr, QString::fromLatin1(Tag)).AsString();
}

int Inteiro(TLeitor& L, const char* Tag)
{
    return int(L.rCampo(tcInt, QString::fromLatin1(Tag)).AsInteger());
}

QDateTime DataHora(TLeitor& L, const char* Tag)
{
    return L.rCampo(tcDatHor, QString::fromLatin1(Tag)).AsDateTime();
}

TpcnTipoAmbiente Ambiente(TLeitor& L)
{
    // The ok flag is not passed on: for a text it does not know, the field simply takes whatever
    // StrToTpAmb returns, and reading goes on.
    bool ok = false;
    return StrToTpAmb(ok, Texto(L, "tpAmb"));
}

TpcnTpEvento TipoEvento(TLeitor& L)
{
    bool ok = false;
    return StrToTpEvento(ok, Texto(L, "tpEvento"));
}
}  // namespace

void TRetEventoNFe::LerEvento()
{
    // Level 2 lies inside the evento group that LerXml has just extracted at level 1, so this
    // method has to run before LerXml looks for the answer. Without infEvento nothing is assigned,
    // not even the signature.
    if (Leitor.rExtrai(2, QStringLiteral("infEvento")).isEmpty())
        return;
    InfEvento.id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infEvento"));
    InfEvento.SetcOrgao(Inteiro(Leitor, "cOrgao"));
    InfEvento.tpAmb = Ambiente(Leitor);
    InfEvento.CNPJ = Leitor.rCampoCNPJCPF();
    InfEvento.chNFe = Texto(Leitor, "chNFe");
    InfEvento.dhEvento = DataHora(Leitor, "dhEvento");
    InfEvento.tpEvento = TipoEvento(Leitor);
    InfEvento.nSeqEvento = Inteiro(Leitor, "nSeqEvento");
    InfEvento.versaoEvento = Texto(Leitor, "verEvento");

    TDetEvento& d = InfEvento.detEvento;
    // The infEvento fields are read before this step, because from here on the reader stands on
    // detEvento. Without that group, d keeps the values it had.
    if (!Leitor.rExtrai(3, QStringLiteral("detEvento")).isEmpty()) {
        bool ok = false;
        d.xCorrecao = Texto(Leitor, "xCorrecao");
        d.SetxCondUso(Texto(Leitor, "xCondUso"));
        d.nProt = Texto(Leitor, "nProt");
        d.xJust = Texto(Leitor, "xJust");
        d.cOrgaoAutor = Inteiro(Leitor, "cOrgaoAutor");
        d.tpAutor = StrToTipoAutor(ok, Texto(Leitor, "tpAutor"));
        d.verAplic = Texto(Leitor, "verAplic");
        d.dhEmi = DataHora(Leitor, "dhEmi");
        d.tpNF = StrTotpNF(ok, Texto(Leitor, "tpNF"));
        d.IE = Texto(Leitor, "IE");
        // The amounts lie in dest (NF-e) or right in detEvento (NFC-e).
        d.vNF = Leitor.rCampo(tcDe2, QStringLiteral("vNF")).AsCurrency();
        d.vICMS = Leitor.rCampo(tcDe2, QStringLiteral("vICMS")).AsCurrency();
        d.vST = Leitor.rCampo(tcDe2, QStringLiteral("vST")).AsCurrency();
        // The dest group comes last in detEvento: once the reader is narrowed to it, UF, document
        // and IE are the recipient's, while d.IE was already read one level higher.
        if (!Leitor.rExtrai(4, QStringLiteral("dest")).isEmpty()) {
            d.dest.UF = Texto(Leitor, "UF");
            d.dest.CNPJCPF = Leitor.rCampoCNPJCPF();
            d.dest.idEstrangeiro = Texto(Leitor, "idEstrangeiro");
            d.dest.IE = Texto(Leitor, "IE");
        }
    }

    // Signature stands beside infEvento, not inside it, so the search goes back to level 2.
    if (!Leitor.rExtrai(2, QStringLiteral("Signature")).isEmpty()) {
        signature.URI = Leitor.rAtributo(QStringLiteral("URI"), QStringLiteral("Reference"));
        signature.DigestValue = Texto(Leitor, "DigestValue");
        signature.SignatureValue = Texto(Leitor, "SignatureValue");
        signature.X509Certificate = Texto(Leitor, "X509Certificate");
    }
}

void TRetEventoNFe::LerRespostas()
{
    // Grupo remembers which of the two roots was found, since versao is an attribute of that
    // element. A lone retEvento is tried only when there is no retEnvEvento, which itself wraps
    // retEvento elements.
    QString Grupo = QStringLiteral("retEnvEvento");
    if (Leitor.rExtrai(1, Grupo).isEmpty()) {
        Grupo = QStringLiteral("retEvento");
        if (Leitor.rExtrai(1, Grupo).isEmpty())
            return;
    }
    versao = Leitor.rAtributo(QStringLiteral("versao"), Grupo);
    idLote = Leitor.rCampo(tcInt, QStringLiteral("idLote")).AsInteger();
    tpAmb = Ambiente(Leitor);
    verAplic = Texto(Leitor, "verAplic");
    cOrgao = Inteiro(Leitor, "cOrgao");
    cStat = Inteiro(Leitor, "cStat");
    xMotivo = Texto(Leitor, "xMotivo");

    // Occurrences are counted from 1 and the loop ends at the first one not found: with three
    // infEvento groups, i reaches 4 and three items are added.
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("infEvento"), QString(), i).isEmpty(); ++i) {
        TRetInfEvento& r = retEvento.New().RetInfEvento;
        // Keeps the XML of this answer while the reader still stands on it, before the chNFePend
        // extractions below move it on.
        r.XML = Leitor.Grupo;
        r.Id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infEvento"));
        r.tpAmb = Ambiente(Leitor);
        r.verAplic = Texto(Leitor, "verAplic");
        r.cOrgao = Inteiro(Leitor, "cOrgao");
        r.cStat = Inteiro(Leitor, "cStat");
        r.xMotivo = Texto(Leitor, "xMotivo");
        r.chNFe = Texto(Leitor, "chNFe");
        r.tpEvento = TipoEvento(Leitor);
        r.xEvento = Texto(Leitor, "xEvento");
        r.nSeqEvento = Inteiro(Leitor, "nSeqEvento");
        r.CNPJDest = Texto(Leitor, "CNPJDest");
        // The recipient comes under one of two tags; CPFDest is read only when CNPJDest gave
        // nothing, and both end in the same field.
        if (r.CNPJDest.isEmpty())
            r.CNPJDest = Texto(Leitor, "CPFDest");
        r.emailDest = Texto(Leitor, "emailDest");
        r.cOrgaoAutor = Inteiro(Leitor, "cOrgaoAutor");
        r.dhRegEvento = DataHora(Leitor, "dhRegEvento");
        r.nProt = Texto(Leitor, "nProt");
        for (int j = 1; !Leitor.rExtrai(3, QStringLiteral("chNFePend"), QString(), j).isEmpty(); ++j)
            r.chNFePend.New().ChavePend = Texto(Leitor, "chNFePend");
    }
}

bool TRetEventoNFe::LerXml()
{
    bool Resultado = false;
    try {
        if (!Leitor.rExtrai(1, QStringLiteral("evento")).isEmpty()) {
            LerEvento();
            Resultado = true;
        }
        // The second search runs only if the first finds nothing. A text with evento but no answer
        // leaves here with true, a text with neither with false.
        if (Leitor.rExtrai(1, QStringLiteral("retEnvEvento")).isEmpty() &&
            Leitor.rExtrai(1, QStringLiteral("retEvento")).isEmpty())
            return Resultado;
        LerRespostas();
        Resultado = true;
    } catch (const std::exception&) {
        // A failure in the answer gives false even if evento had already been read; fields
        // assigned before the exception keep their new values.
        Resultado = false;
    }
    return Resultado;
}
