/*
 * Reads the answer to a batch sent for later processing, writes the query for its receipt and
 * reads the answer to that query. The receipt number links the steps: TretEnvNFe leaves it in
 * infRec.nRec and TConsReciDFe expects it in nRec, but nothing here copies it across. Both readers
 * need the answer's bytes in Leitor.Arquivo before the call and turn exceptions into a false
 * result. The group suffix builds the element names, so the query and the reader of its answer
 * need the same one.
 */
#include "ConsReciNFe.h"

#include "Textos.h"

// Fields are assigned one after another, so when a conversion throws, those read before it already
// hold the new answer and the later ones keep their old values.
bool TretEnvNFe::LerXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("retEnviNFe")).isEmpty())
            return false;
        bool Ok = false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retEnviNFe"));
        tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
        verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
        cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
        xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
        cUF = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cUF")).AsInteger());
        infRec.nRec = Leitor.rCampo(tcStr, QStringLiteral("nRec")).AsString();
        infRec.dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
        infRec.tMed = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("tMed")).AsInteger());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TConsReciDFe::TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg)
{
}

// Clearing the buffer first keeps a repeated call from adding a second request to the earlier one.
// With suffix "NFe" and version "4.00" the root opens as consReciNFe with versao="4.00" and closes
// under the bare name.
bool TConsReciDFe::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    const QString Grupo = QStringLiteral("consReci") + FtagGrupoMsg;
    Gerador.wGrupo(Grupo + u' ' + FNameSpace + QStringLiteral(" versao=\"") + FVersao + u'"');
    Gerador.wCampo(tcStr, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcEsp, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
                   QStringLiteral("Número do Recibo"));
    Gerador.wGrupo(u'/' + Grupo);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsReciDFe::ObterNomeArquivo() const { return SoNumeros(nRec) + QStringLiteral("-ped-rec.xml"); }

bool TRetConsReciDFe::LerXML()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        const QString Raiz = QStringLiteral("retConsReci") + FtagGrupoMsg;
        if (Leitor.rExtrai(1, Raiz).isEmpty())
            return false;
        bool Ok = false;
        // The root's fields must be read before the loop below: tpAmb, verAplic, cStat and xMotivo
        // exist in the protocols too, and the extracted group decides which ones rCampo finds.
        versao = Leitor.rAtributo(QStringLiteral("versao"), Raiz);
        tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
        verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
        nRec = Leitor.rCampo(tcStr, QStringLiteral("nRec")).AsString();
        cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
        xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
        cUF = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cUF")).AsInteger());
        cMsg = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cMsg")).AsInteger());
        xMsg = Leitor.rCampo(tcStr, QStringLiteral("xMsg")).AsString();
        // Other statuses also end with true, so the result alone does not tell whether protocols
        // were read.
        if (cStat != 104)
            return true;
        // The index counts from 1 and the first empty extraction ends the loop: with two
        // protocols, i = 1 and 2 add items and i = 3 stops.
        for (int i = 1;; ++i) {
            const QByteArray Prot = Leitor.rExtrai(1, QStringLiteral("prot") + FtagGrupoMsg, QString(), i);
            if (Prot.isEmpty())
                break;
            TProtDFeCollectionItem& P = ProtDFe.New();
            P.XMLprotDFe = QString::fromUtf8(Prot);
            // A protocol without infProt keeps its place in the list, with XMLprotDFe set and the
            // other fields at their defaults.
            if (Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty())
                continue;
            P.Id = Leitor.rAtributo(QStringLiteral("Id"), QStringLiteral("infProt"));
            P.tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
            P.verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
            // The key's element name follows the suffix: "NFe" gives chNFe.
            P.chDFe = Leitor.rCampo(tcStr, QStringLiteral("ch") + FtagGrupoMsg).AsString();
            P.dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
            P.nProt = Leitor.rCampo(tcStr, QStringLiteral("nProt")).AsString();
            P.digVal = Leitor.rCampo(tcStr, QStringLiteral("digVal")).AsString();
            P.cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
            P.xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
