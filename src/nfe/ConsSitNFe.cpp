/*
 * Writes the request for one document's situation and reads the answer. The reader takes the root
 * fields first, and the cStat found there decides whether a protocol, a cancellation or both are
 * looked for. Events are collected whatever the status, each one handed to a reader of its own.
 * The answer must be in Leitor.Arquivo before LerXml runs, and an exception on the way gives false
 * with the fields read so far already changed.
 */
#include "ConsSitNFe.h"

#include "FormatoNFe.h"
#include "Textos.h"

// The key is reduced to its digits before writing, so chNFe may be held with separators. The XML
// is completed even when an alert makes the result false.
bool TConsSitNFe::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("consSitNFe ") + NAME_SPACE_NFE + QStringLiteral(" versao=\"") + Versao + u'"');
    Gerador.wCampo(tcStr, QStringLiteral("EP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1, QStringLiteral("CONSULTAR"),
                   QStringLiteral("Serviço Solicitado"));
    Gerador.wCampo(tcEsp, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, SoNumeros(chNFe),
                   QStringLiteral("Chaves de acesso da NF-e"));
    Gerador.wGrupo(QStringLiteral("/consSitNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsSitNFe::ObterNomeArquivo() const { return SoNumeros(chNFe) + QStringLiteral("-ped-sit.xml"); }

// The collection exists from construction on, because procEventoNFe() dereferences the pointer and
// may be called before a reading.
TRetConsSitNFe::TRetConsSitNFe() : FprocEventoNFe(std::make_unique<TRetEventoNFeCollection>()) {}

bool TRetConsSitNFe::LerXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("retConsSitNFe")).isEmpty())
            return false;
        bool Ok = false;
        // These calls come before the extractions below because the protocol and the cancellation
        // reuse names such as cStat and chNFe; once another group is extracted, the same calls
        // read from that group.
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retConsSitNFe"));
        tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
        verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
        nRec = Leitor.rCampo(tcStr, QStringLiteral("nRec")).AsString();
        cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
        xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
        cUF = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cUF")).AsInteger());
        dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
        chNfe = Leitor.rCampo(tcStr, QStringLiteral("chNFe")).AsString();

        switch (cStat) {
        // For a status outside this list protNFe and XMLprotNFe are left as they were. 101, 151
        // and 155 stand here and in the cancellation test below, so such an answer can fill both
        // protNFe and retCancNFe, while 100 fills only the protocol.
        case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
            if (const QByteArray Prot = Leitor.rExtrai(1, QStringLiteral("protNFe")); !Prot.isEmpty()) {
                // The element's text is stored before infProt is looked for, so it is kept even
                // when that inner group is missing.
                XMLprotNFe = QString::fromUtf8(Prot);
                if (!Leitor.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
                    protNFe.tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
                    protNFe.verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
                    protNFe.chNFe = Leitor.rCampo(tcStr, QStringLiteral("chNFe")).AsString();
                    protNFe.dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
                    protNFe.nProt = Leitor.rCampo(tcStr, QStringLiteral("nProt")).AsString();
                    protNFe.digVal = Leitor.rCampo(tcStr, QStringLiteral("digVal")).AsString();
                    protNFe.cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
                    protNFe.xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
                    protNFe.cMsg = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cMsg")).AsInteger());
                    protNFe.xMsg = Leitor.rCampo(tcStr, QStringLiteral("xMsg")).AsString();
                }
            }
            break;
        default:
            break;
        }

        // Zero marks that no cancellation was read; without this reset, the status from an earlier
        // reading would remain when the block below is skipped.
        retCancNFe.cStat = 0;
        // The status is tested first, so infCanc is not even searched for under other statuses.
        if ((cStat == 101 || cStat == 151 || cStat == 155) && !Leitor.rExtrai(1, QStringLiteral("infCanc")).isEmpty()) {
            retCancNFe.tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
            retCancNFe.verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
            retCancNFe.cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
            retCancNFe.xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
            retCancNFe.cUF = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cUF")).AsInteger());
            retCancNFe.chNFE = Leitor.rCampo(tcStr, QStringLiteral("chNFe")).AsString();
            retCancNFe.dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
            retCancNFe.nProt = Leitor.rCampo(tcStr, QStringLiteral("nProt")).AsString();
        }

        // A new collection keeps the events of an earlier reading out. It also destroys the old
        // one, so a reference obtained from procEventoNFe() must not be used after another
        // reading.
        FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
        for (int i = 1;; ++i) {
            const QByteArray Evento = Leitor.rExtrai(1, QStringLiteral("procEventoNFe"), QString(), i);
            if (Evento.isEmpty())
                break;
            // The reference R points into the item just added, so the reader fills it in place.
            // The item and its XML are stored before LerXml runs and stay in the collection
            // whatever it finds.
            TRetEventoNFe& R = FprocEventoNFe->New().RetEventoNFe;
            R.Leitor.Arquivo = Evento;
            R.XML = Evento;
            R.LerXml();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
