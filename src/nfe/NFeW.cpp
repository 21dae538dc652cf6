/*
 * Builds the XML of one NF-e from the model into Gerador and reports whether it raised alerts.
 * GerarXml drives the run: it derives the access key and writes it back to the model, then emits
 * the groups in document order, leaving out optional ones with no content. The signature and the
 * authority's protocol follow when they apply. LayoutTXT relies on the version text that GerarXml
 * stores, and ObterNomeArquivo on the ID it sets.
 */
#include "NFeW.h"
#include "NFeWInterno.h"

#include "FormatoNFe.h"
#include "LayoutTXT.h"
#include "Textos.h"
#include "UtilDFe.h"

using namespace NFeWInterno;

namespace {
// The three signature values all filled (Todos) or all empty (!Todos).
bool ValoresDaAssinatura(const TSignature& Assinatura, bool Todos)
{
    const bool Digest = !Assinatura.DigestValue.isEmpty();
    const bool Valor = !Assinatura.SignatureValue.isEmpty();
    const bool Certificado = !Assinatura.X509Certificate.isEmpty();
    return Todos ? (Digest && Valor && Certificado) : !(Digest || Valor || Certificado);
}

}  // namespace

TNFeW::TNFeW(TNFe& NFe_) : NFe(NFe_)
{
    // The tag path of the alerts leaves out the declaration, NFe, infNFe and the observations.
    Gerador.FIgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
}

QString TNFeW::DataHoraComOffset(const QDateTime& DataHora) const
{
    return DateTimeTodh(DataHora) + GetUTC(CodigoParaUF(NFe.Ide.cUF), DataHora);
}

bool TNFeW::GerarXml()
{
    // The result is read from this list at the end, so alerts left from an earlier run would make
    // a good document fail.
    Gerador.ListaDeAlertas.clear();

    FUsar_tcDe4 = VersaoMinima(3.10);
    // VersaoStr is the whole attribute, as in versao="4.00". Its first 8 characters run up to the
    // opening quote, so mid(8, 4) yields 4.00. LayoutTXT needs this value further down.
    FVersao = NFe.infNFe.VersaoStr().mid(8, 4);

    // The key first: an invalid numeric code stops here, before anything is written.
    const QString Emitente = NFe.Avulsa.CNPJ.isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    FChaveNFe = GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, Emitente, NFe.Ide.serie, NFe.Ide.nNF,
                                 TpEmisToStr(NFe.Ide.tpEmis).toInt(), NFe.Ide.cNF, NFe.Ide.modelo);
    NFe.infNFe.ID = QStringLiteral("NFe") + FChaveNFe;
    // The digit and the code are taken back from the finished key, so the ide group written later
    // agrees with the Id. The caller's model is changed by this.
    NFe.Ide.cDV = ExtrairDigitoChaveAcesso(NFe.infNFe.ID);
    NFe.Ide.cNF = ExtrairCodigoChaveAcesso(NFe.infNFe.ID);

    Gerador.LayoutArquivoTXT.clear();
    if (Opcoes.GerarTXTSimultaneamente)
        Gerador.LayoutArquivoTXT = LayoutTXT();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    // The same flag opens nfeProc here and closes it at the end, which keeps the two tags paired.
    const bool Processada = !NFe.procNFe.nProt.isEmpty();
    if (Processada)
        Gerador.wGrupo(QStringLiteral("nfeProc ") + NFe.infNFe.VersaoStr() + u' ' + NAME_SPACE_NFE);
    Gerador.wGrupo(QStringLiteral("NFe ") + NAME_SPACE_NFE);
    Gerador.wGrupo(QStringLiteral("infNFe ") + NFe.infNFe.VersaoStr() + QStringLiteral(" Id=\"") + NFe.infNFe.ID +
                   u'"');

    GerarIde();
    GerarEmit();
    if (ComTexto(NFe.Avulsa.CNPJ))
        GerarAvulsa();
    // Only model 65 may go without a recipient: it is skipped there when both identifiers are
    // empty and the state is not EX.
    if (!NFe.Dest.CNPJCPF.isEmpty() || !NFe.Dest.idEstrangeiro.isEmpty() ||
        NFe.Dest.EnderDest.UF == QLatin1StringView("EX") || NFe.Ide.modelo != 65)
        GerarDest();
    if (ComTexto(NFe.Retirada.xLgr))
        GerarRetirada();
    if (ComTexto(NFe.Entrega.xLgr))
        GerarEntrega();
    GerarautXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    const TFat& Fat = NFe.Cobr.Fat;
    // Only amounts above zero count, so a fat with no number, zero amounts and no instalments is
    // left out.
    if (ComTexto(Fat.nFat) || Fat.vOrig > Currency() || Fat.vDesc > Currency() || Fat.vLiq > Currency() ||
        NFe.Cobr.Dup.Count() > 0)
        GerarCobr();
    // At layout 3.10 a model 65 document gets payments and a model 55 does not; from 4.00 both do.
    if (VersaoMinima(4.00) || (VersaoMinima(3.00) && NFe.Ide.modelo != 55))
        GerarPag();
    const TInfAdic& InfAdic = NFe.InfAdic;
    if (ComTexto(InfAdic.infAdFisco) || ComTexto(InfAdic.infCpl) || InfAdic.obsCont.Count() > 0 ||
        InfAdic.obsFisco.Count() > 0 || InfAdic.procRef.Count() > 0)
        GerarInfAdic();
    const TExporta& Exporta = NFe.exporta;
    if (VersaoMinima(3.10) ? ComTexto(Trim(Exporta.UFSaidaPais) + Trim(Exporta.xLocExporta))
                           : ComTexto(Trim(Exporta.UFembarq) + Trim(Exporta.xLocEmbarq)))
        GerarExporta();
    if (ComTexto(Trim(NFe.compra.xNEmp) + Trim(NFe.compra.xPed) + Trim(NFe.compra.xCont)))
        GerarCompra();
    // The totals alone do not bring the group in: a cana with just qTotMes filled is not written.
    if (ComTexto(NFe.cana.safra) || ComTexto(NFe.cana.ref) || NFe.cana.fordia.Count() > 0 ||
        NFe.cana.deduc.Count() > 0)
        GerarCana();
    if (VersaoMinima(4.00) && !NFe.infRespTec.CNPJ.isEmpty())
        GerarinfRespTec();

    Gerador.wGrupo(QStringLiteral("/infNFe"));

    if (!NFe.infNFeSupl.qrCode.isEmpty())
        GerarInfNFeSupl();

    bool Assinar = false;
    switch (Opcoes.GerarTagAssinatura) {
    case taSempre:
        Assinar = true;
        break;
    case taNunca:
        break;
    case taSomenteSeAssinada:
        Assinar = ValoresDaAssinatura(NFe.signature, true);
        break;
    case taSomenteParaNaoAssinada:
        Assinar = ValoresDaAssinatura(NFe.signature, false);
        break;
    }
    if (Assinar) {
        // The reference must match the Id attribute of infNFe. SoNumeros strips the NFe prefix
        // from the ID and the literal puts it back after the #.
        NFe.signature.URI = QStringLiteral("#NFe") + SoNumeros(NFe.infNFe.ID);
        // The signature is built by its own Gerador, so the indentation option is copied to it
        // before its text is inserted.
        NFe.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        NFe.signature.GerarXML();
        Gerador.wTexto(NFe.signature.Gerador.ArquivoFormatoXML);
    }

    Gerador.wGrupo(QStringLiteral("/NFe"));

    if (Processada) {
        const TProcNFe& Proc = NFe.procNFe;
        QString Recebimento = DateTimeTodh(Proc.dhRecbto);
        if (VersaoMinima(3.10))
            Recebimento += GetUTC(CodigoParaUF(NFe.Ide.cUF), Proc.dhRecbto);
        // The authority's texts are escaped: an "&" in xMotivo must not break the document.
        Gerador.wTexto(QStringLiteral("<protNFe ") + NFe.infNFe.VersaoStr() + QStringLiteral("><infProt>") +
                       Proc.ElementosInfProt(Recebimento) + QStringLiteral("</infProt></protNFe>"));
        Gerador.wGrupo(QStringLiteral("/nfeProc"));
    }

    Gerador.gtAjustarRegistros(NFe.infNFe.ID);
    // The document is written through to the end even when this returns false.
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFeW::GerarInfNFeSupl()
{
    Gerador.wGrupo(QStringLiteral("infNFeSupl"));
    // The CDATA section lets characters such as & stand unescaped in the QR code text.
    Gerador.wCampo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1,
                   QStringLiteral("<![CDATA[") + NFe.infNFeSupl.qrCode + QStringLiteral("]]>"),
                   QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
    if (VersaoMinima(4.00))
        Gerador.wCampo(tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1, NFe.infNFeSupl.urlChave,
                       QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
    Gerador.wGrupo(QStringLiteral("/infNFeSupl"));
}

QStringList TNFeW::LayoutTXT() const { return MontarLayoutTXT(FVersao).split(u'\n', Qt::SkipEmptyParts); }

// Keeps the digits of the ID, so the NFe prefix drops out and the name is the key followed by
// -nfe.xml.
QString TNFeW::ObterNomeArquivo() const { return SoNumeros(NFe.infNFe.ID) + QStringLiteral("-nfe.xml"); }
