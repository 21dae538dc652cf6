// The items: det with the product group prod and everything inside it
// (import declarations, exports, batches, vehicle, medicines, weapons, fuel).
#include "NFeW.h"
#include "NFeWInterno.h"

#include "FormatoNFe.h"
#include "Textos.h"
#include "UtilDFe.h"
#include "ZIVoValidador.h"

using namespace NFeWInterno;

namespace {
// Replaces the stored description of one NFC-e item in the homologation environment; see
// GerarDetProd for the conditions.
const QString XPROD_HOMOLOGACAO = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// Compared exactly, with case and blanks, so "sem gtin" is sent to the GTIN validator like an
// ordinary code.
const QString SEM_GTIN = QStringLiteral("SEM GTIN");
// Serves as the description in the count alerts of this source, whichever group is counted; the id
// and tag tell the groups apart.
const QString DSC_NITEM = QStringLiteral("Numero do item");
const QString DSC_DRAWBACK = QStringLiteral("Número do ato concessório de Drawback");
// Only a fuel with this cProdANP gets the GLP percentages and vPart in GerarDetProdcomb.
constexpr int cProdANPGLP = 210203001;


// The alert of a repeated group with more than Maximo items (all are written).
void AlertaOcorrencias(TGerador& G, const QString& ID, const QString& TAG, int Quantidade, int Maximo)
{
    // Reaching the limit is fine: 990 items against a maximum of 990 are silent, and 991 raise the
    // alert. The callers use it after their loops, so the alert follows those of the single
    // entries.
    if (Quantidade > Maximo)
        G.wAlerta(ID, TAG, DSC_NITEM, ERR_MSG_MAXIMO_OCORRENCIAS + QString::number(Maximo));
}

// cEAN or cEANTrib: mandatory, possibly empty; anything but "SEM GTIN" goes
// through the GTIN validator, whose message is the alert.
void CampoGTIN(TGerador& G, const QString& ID, const QString& TAG, const QString& Codigo, const QString& Descricao)
{
    // The minimum of 0 goes with the mandatory flag: a product without a code still gets its tag,
    // only empty.
    G.wCampo(tcStr, ID, TAG, 0, 14, 1, Codigo, Descricao);
    // An empty code and the literal for "no GTIN" are legitimate contents without a check digit,
    // so they must not reach the validator.
    if (!Codigo.isEmpty() && Codigo != SEM_GTIN)
        G.wAlerta(ID, TAG, Descricao, ValidarGTIN(Codigo));
}

// A state abbreviation with the "Conteúdo inválido" alert of ValidarUF.
void AlertaUF(TGerador& G, const QString& ID, const QString& TAG, const QString& UF, const QString& Descricao)
{
    // An empty text is tested like any other, so a caller with an optional state has to skip the
    // call itself, as GerarDetProdDI does for UFTerceiro.
    if (!ValidarUF(UF))
        G.wAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
}

// nDraw of adi and detExport, with the drawback check.
void CampoDrawback(TGerador& G, const QString& ID, const QString& nDraw)
{
    G.wCampo(tcStr, ID, "nDraw", 9, 11, 0, nDraw, DSC_DRAWBACK);
    // The field is optional, so a blank number is no error; only a number that was given is
    // validated.
    if (!Trim(nDraw).isEmpty() && !ValidaDrawback(nDraw))
        G.wAlerta(ID, "nDraw", DSC_DRAWBACK, ERR_MSG_INVALIDO);
}
}  // namespace

// Writes one det per item, in stored order: product, taxes, returned-goods tax and free text, as
// the layout fixes it. The sub-writers receive the index and look the item up again in NFe.Det, so
// the collection must not be reordered or resized while this runs.
void TNFeW::GerarDet()
{
    for (int i = 0; i < NFe.Det.Count(); ++i) {
        // The number written is the stored Prod.nItem, not the loop index, so the items must
        // already be numbered. Index 0 with nItem 1 gives nItem="1".
        const TDetCollectionItem& Det = NFe.Det[i];
        // The attribute also fills nItem of the text form's record.
        Gerador.wGrupo(QStringLiteral("det nItem=\"") + QString::number(Det.Prod.nItem) + u'"', "H01");
        GerarDetProd(i);
        GerarDetImposto(i);
        // The returned percentage decides whether impostoDevol exists; at zero the whole group is
        // left out.
        if (AcimaDeZero(Det.pDevol))
            GerarDetImpostoDevol(i);
        // The writers above opened groups with ids of their own. The level goes back to the det
        // record so that infAdProd is attached to the item and not to its last tax group.
        Gerador.SetIDNivel("H01");
        Gerador.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, Det.infAdProd,
                       "Informações adicionais do produto");
        Gerador.wGrupo("/det");
    }
    AlertaOcorrencias(Gerador, "H02", "nItem", NFe.Det.Count(), 990);
}

// Writes prod in the layout's field sequence, with names, kinds and obligations depending on the
// version. Simple fields are written here and the sub-groups by the GerarDetProd writers, which
// must be called exactly where they stand. Failed checks only add alerts, so the group is
// completed and closed in each case.
void TNFeW::GerarDetProd(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    // A document without a version counts as 2.00, so this is also true for it.
    const bool Desde200 = VersaoMinima(2.00);

    Gerador.wGrupo("prod", "I01");
    Gerador.wCampo(tcStr, "I02", "cProd", 1, 60, 1, Prod.cProd, "Código do produto ou serviço");
    CampoGTIN(Gerador, "I03", "cEAN", Prod.cEAN, "Código de Barra do Item");
    // All three conditions must hold: model 65, homologation, and the item numbered 1. Item 2 of
    // the same document keeps its own description, and so does item 1 of a model 55 document.
    const bool Homologacao = NFe.Ide.modelo == 65 && NFe.Ide.tpAmb == taHomologacao && Prod.nItem == 1;
    Gerador.wCampo(tcStr, "I04", "xProd", 1, 120, 1, Homologacao ? XPROD_HOMOLOGACAO : Prod.xProd,
                   "Descrição do produto ou serviço");
    // The NCM is mandatory from 2.00 and optional before.
    Gerador.wCampo(tcStr, "I05", "NCM", 2, 8, Desde200 ? 1 : 0, Prod.NCM, "Código NCM");
    const QString DSC_NVE = QStringLiteral("Nomenclatura de Valor Aduaneiro e Estatística");
    // Each code gets its own NVE element and its own validity alert, while the limit of 8 is
    // checked once after the loop.
    for (const TNVECollectionItem& Item : Prod.NVE) {
        Gerador.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, Item.NVE, DSC_NVE);
        if (!ValidaNVE(Item.NVE))
            Gerador.wAlerta("I05a", "NVE", DSC_NVE, ERR_MSG_INVALIDO);
    }
    AlertaOcorrencias(Gerador, "I05a", "NVE", Prod.NVE.Count(), 8);
    // Punctuation is dropped before the size check: "28.038.00" becomes "2803800", the seven
    // digits wanted. A text without digits becomes empty and counts as no CEST.
    const QString CEST = SoNumeros(Prod.CEST);
    // From 4.00 the scale indicator and the manufacturer's CNPJ qualify the CEST, so they are
    // written only together with one. cBenef does not depend on it and is written outside that
    // condition.
    if (VersaoMinima(4.00)) {
        if (!CEST.isEmpty()) {
            Gerador.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, CEST, "Código Especificador da Substituição Tributária");
            Gerador.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(Prod.indEscala),
                           "Indicador de Escala Relevante");
            Gerador.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, Prod.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        Gerador.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, Prod.cBenef, "Código de Benefício Fiscal na UF");
    } else {
        // Before 4.00 the CEST stands alone, as an optional field under another id.
        Gerador.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, CEST, "Código Especificador da Substituição Tributária");
    }
    Gerador.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, Prod.EXTIPI, "EX_TIPI");
    // Reduced to digits like the CEST, so "5.102" is written as "5102" and fits the exact size of
    // 4.
    Gerador.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, SoNumeros(Prod.CFOP), "Código Fiscal de Operações e Prestações");
    // Applies to vUnCom and vUnTrib alike: ten decimals from 2.00, four before. Both prices have
    // to use the same kind, as they describe the same goods in two units.
    const TpcnTipoCampo PrecoUnitario = Desde200 ? tcDe10 : tcDe4;
    Gerador.wCampo(tcStr, "I09", "uCom", 1, 6, 1, Prod.uCom, "Unidade Comercial");
    Gerador.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, Prod.qCom, "Quantidade Comercial");
    Gerador.wCampo(PrecoUnitario, "I10a", "vUnCom", 0, 21, 1, Prod.vUnCom, "Valor Unitário de Comercialização");
    Gerador.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, Prod.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    CampoGTIN(Gerador, "I12", "cEANTrib", Prod.cEANTrib, "Código de Barra do Item Tributação");
    Gerador.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, Prod.uTrib, "Unidade Tributável");
    Gerador.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, Prod.qTrib, "Quantidade Tributável");
    Gerador.wCampo(PrecoUnitario, "I14a", "vUnTrib", 0, 21, 1, Prod.vUnTrib, "Valor Unitário de tributação");
    Gerador.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, Prod.vFrete, "Valor Total do Frete");
    Gerador.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, Prod.vSeg, "Valor Total do Seguro");
    Gerador.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, Prod.vDesc, "Valor do Desconto");
    Gerador.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, Prod.vOutro, "Outras despesas acessórias");
    // indTot exists only from 2.00, so older documents must not carry it.
    if (Desde200)
        Gerador.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, indTotToStr(Prod.IndTot),
                       "Indica se valor do Item (vProd) entra no valor total da NF-e");
    // Import declarations and exports stand between indTot and xPed in the layout; moving these
    // calls would break the element order.
    GerarDetProdDI(i);
    GerarDetProddetExport(i);
    // DI and detExport leave the id level at their own groups; the remaining simple fields belong
    // to prod again.
    Gerador.SetIDNivel("I01");
    Gerador.wCampo(tcStr, "I30", "xPed", 1, 15, 0, Prod.xPed, "Número do Pedido de Compra");
    Gerador.wCampo(tcStr, "I31", "nItemPed", 6, 6, 0, SoNumeros(Prod.nItemPed), "Item do Pedido de Compra");
    Gerador.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, Prod.nFCI, "Número de controle da FCI");
    // Batches are a group of prod only from 4.00. Older layouts carry batch data for medicines
    // alone, inside med.
    if (VersaoMinima(4.00))
        GerarDetProdrastro(i);
    // veicProd is a single structure that is present in memory for every item, so the chassis
    // number marks whether the item is a vehicle. Without it the other vehicle data is not
    // written.
    if (!Trim(Prod.veicProd.chassi).isEmpty())
        GerarDetProdVeicProd(i);
    // Medicines and weapons are collections and need no condition: an empty one writes nothing.
    GerarDetProdmed(i);
    GerarDetProdarma(i);
    // comb too is a single structure, and a product code above zero marks the item as fuel.
    if (Prod.comb.cProdANP > 0)
        GerarDetProdcomb(i);
    // Back to the level of prod once more, since nRECOPI is a field of the product and follows the
    // special groups.
    Gerador.SetIDNivel("I01");
    const QString DSC_RECOPI = QStringLiteral("Número do RECOPI");
    Gerador.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, Prod.nRECOPI, DSC_RECOPI);
    // Validated only when given, because the field is optional.
    if (!Trim(Prod.nRECOPI).isEmpty() && !ValidaRECOPI(Prod.nRECOPI))
        Gerador.wAlerta("L109", "nRECOPI", DSC_RECOPI, ERR_MSG_INVALIDO);
    Gerador.wGrupo("/prod");
}

// Writes each import declaration with its additions nested inside, so the adi loop has to finish
// before DI is closed. The limits are counted per owner: additions per declaration, declarations
// per item.
void TNFeW::GerarDetProdDI(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    for (const TDICollectionItem& DI : Prod.DI) {
        Gerador.wGrupo("DI", "I18");
        const QString DSC_NDI = QStringLiteral("Número do Documento de Importação DI/DSI/DA");
        Gerador.wCampo(tcStr, "I19", "nDI", 1, 12, 1, DI.nDi, DSC_NDI);
        // Two number formats are accepted. The alert is raised only when both validators reject
        // the number, so passing one of them is enough.
        if (!ValidaDIRE(DI.nDi) && !ValidaDIDSI(DI.nDi))
            Gerador.wAlerta("I19", "nDI", DSC_NDI, ERR_MSG_INVALIDO);
        Gerador.wCampo(tcDat, "I20", "dDI", 10, 10, 1, DI.dDi, "Data de Registro da DI/DSI/DA");
        Gerador.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, DI.xLocDesemb, "Local de desembaraço");
        const QString DSC_UFDESEMB = QStringLiteral("Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        Gerador.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, DI.UFDesemb, DSC_UFDESEMB);
        AlertaUF(Gerador, "I22", "UFDesemb", DI.UFDesemb, DSC_UFDESEMB);
        Gerador.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, DI.dDesemb, "Data do Desembaraço Aduaneiro");
        // The threshold 3.00 lies between the supported layouts: 2.00 leaves these fields out,
        // 3.10 and 4.00 write them.
        if (VersaoMinima(3.00)) {
            Gerador.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(DI.tpViaTransp),
                           "Via de transporte internacional informada na DI");
            // The freight surcharge is mandatory for sea transport and optional for the other
            // means.
            Gerador.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, DI.tpViaTransp == tvMaritima ? 1 : 0, DI.vAFRMM,
                           "Valor Adicional ao frete para renovação de marinha mercante");
            Gerador.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(DI.tpIntermedio),
                           "Forma de Importação quanto a intermediação");
            Gerador.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, DI.CNPJ, "CNPJ do adquirente ou do encomendante");
            const QString DSC_UFTERCEIRO = QStringLiteral("Sigla da UF do adquirente ou do encomendante");
            Gerador.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, DI.UFTerceiro, DSC_UFTERCEIRO);
            // The third party is optional, and an empty state would otherwise be tested by
            // AlertaUF as if it had been given.
            if (!DI.UFTerceiro.isEmpty())
                AlertaUF(Gerador, "I23e", "UFTerceiro", DI.UFTerceiro, DSC_UFTERCEIRO);
        }
        Gerador.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, DI.cExportador, "Código do exportador");
        for (const TAdiCollectionItem& Adi : DI.adi) {
            Gerador.wGrupo("adi", "I25");
            Gerador.wCampo(tcInt, "I26", "nAdicao", 1, 3, 1, Adi.nAdicao, "Numero da Adição");
            Gerador.wCampo(tcInt, "I27", "nSeqAdic", 1, 3, 1, Adi.nSeqAdi,
                           "Numero sequencial do item dentro da Adição");
            Gerador.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, Adi.cFabricante,
                           "Código do fabricante estrangeiro");
            Gerador.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, Adi.vDescDI, "Valor do desconto do item da DI – Adição");
            CampoDrawback(Gerador, "I29a", Adi.nDraw);
            Gerador.wGrupo("/adi");
        }
        // Sits inside the declaration loop on purpose: two declarations with 60 additions each are
        // silent, a single one with 101 raises the alert.
        AlertaOcorrencias(Gerador, "I25", "adi", DI.adi.Count(), 100);
        Gerador.wGrupo("/DI");
    }
    AlertaOcorrencias(Gerador, "I18", "DI", Prod.DI.Count(), 100);
}

// Writes one detExport per export entry, with the optional drawback number and, for indirect
// exports, the nested exportInd. An entry with neither nRE nor chNFe has no exportInd, and its
// qExport is then not written.
void TNFeW::GerarDetProddetExport(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    for (const TdetExportCollectionItem& Exp : Prod.detExport) {
        Gerador.wGrupo("detExport", "I50");
        CampoDrawback(Gerador, "I51", Exp.nDraw);
        // Either value opens the group, but inside it all three fields are mandatory. An entry
        // with only nRE therefore still asks for chNFe, and the tag writer reports its absence.
        if (!Exp.nRE.isEmpty() || !Exp.chNFe.isEmpty()) {
            Gerador.wGrupo("exportInd", "I52");
            const QString DSC_NRE = QStringLiteral("Registro de Exportação");
            Gerador.wCampo(tcStr, "I53", "nRE", 12, 12, 1, Exp.nRE, DSC_NRE);
            if (!ValidaRE(Exp.nRE))
                Gerador.wAlerta("I53", "nRE", DSC_NRE, ERR_MSG_INVALIDO);
            const QString DSC_CHNFE = QStringLiteral("Chave de Acesso da NF-e recebida para exportação");
            // Written with digits only, so a key stored with blanks between its blocks of digits
            // still yields the 44 characters required.
            Gerador.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, SoNumeros(Exp.chNFe), DSC_CHNFE);
            if (!ValidarChave(Exp.chNFe))
                Gerador.wAlerta("I54", "chNFe", DSC_CHNFE, ERR_MSG_INVALIDO);
            Gerador.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, Exp.qExport, "Quantidade do item realmente exportado");
            Gerador.wGrupo("/exportInd");
        }
        Gerador.wGrupo("/detExport");
    }
    AlertaOcorrencias(Gerador, "I50", "detExport", Prod.detExport.Count(), 500);
}

// Writes the batches of the item, each complete in itself. The quantities are not added up or
// compared with qCom. GerarDetProd calls this only from 4.00, so there is no version test here.
void TNFeW::GerarDetProdrastro(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    for (const TRastroCollectionItem& Lote : Prod.rastro) {
        Gerador.wGrupo("rastro", "I80");
        Gerador.wCampo(tcStr, "I81", "nLote", 1, 20, 1, Lote.nLote, "Número do Lote do produto");
        Gerador.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, Lote.qLote, "Quantidade de produto no Lote");
        Gerador.wCampo(tcDat, "I83", "dFab", 10, 10, 1, Lote.dFab, "Data de fabricação/produção");
        Gerador.wCampo(tcDat, "I84", "dVal", 10, 10, 1, Lote.dVal, "Data de validade");
        Gerador.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, Lote.cAgreg, "Código de Agregação");
        Gerador.wGrupo("/rastro");
    }
    AlertaOcorrencias(Gerador, "I80", "rastro", Prod.rastro.Count(), 500);
}

// Writes the vehicle data of one item. All fields are mandatory, so a vehicle known only by its
// chassis gives a full group along with the presence alerts of the tag writer. The caller has
// already made sure that the chassis is not blank.
void TNFeW::GerarDetProdVeicProd(int i)
{
    const TveicProd& Veic = NFe.Det[i].Prod.veicProd;
    const bool Desde200 = VersaoMinima(2.00);
    Gerador.wGrupo("veicProd", "J01");
    Gerador.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, tpOPToStr(Veic.tpOP), "Tipo da Operação");
    Gerador.wCampo(tcStr, "J03", "chassi", 17, 17, 1, Veic.chassi, "Chassi do veículo");
    Gerador.wCampo(tcStr, "J04", "cCor", 4, 4, 1, Veic.cCor, "Cor");
    Gerador.wCampo(tcStr, "J05", "xCor", 1, 40, 1, Veic.xCor, "Descrição da Cor");
    Gerador.wCampo(tcStr, "J06", "pot", 1, 4, 1, Veic.pot, "Potência Motor");
    // The member is the same in all versions and only the tag changes: cilin from 2.00, CM3
    // before. CMT and CMKG below follow the same pattern.
    Gerador.wCampo(tcStr, "J07", Desde200 ? "cilin" : "CM3", 4, 4, 1, Veic.Cilin, "Cilindradas");
    Gerador.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, Veic.pesoL, "Peso Líquido");
    Gerador.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, Veic.pesoB, "Peso Bruto");
    Gerador.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, Veic.nSerie, "Serial (série)");
    Gerador.wCampo(tcStr, "J11", "tpComb", 2, 2, 1, Veic.tpComb, "Tipo de combustível");
    Gerador.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, Veic.nMotor, "Número de Motor");
    Gerador.wCampo(tcStr, "J13", Desde200 ? "CMT" : "CMKG", 9, 9, 1, Veic.CMT, "Capacidade Máxima de Tração");
    Gerador.wCampo(tcStr, "J14", "dist", 0, 4, 1, Veic.dist, "Distância entre eixos");
    Gerador.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, Veic.anoMod, "Ano Modelo de Fabricação");
    Gerador.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, Veic.anoFab, "Ano de Fabricação");
    Gerador.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, Veic.tpPint, "Tipo de Pintura");
    Gerador.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, Veic.tpVeic, "Tipo de Veículo");
    Gerador.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, Veic.espVeic, "Espécie de Veículo");
    Gerador.wCampo(tcStr, "J21", "VIN", 0, 1, 1, Veic.VIN, "Condição do VIN");
    Gerador.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, condVeicToStr(Veic.condVeic), "Condição do Veículo");
    Gerador.wCampo(tcStr, "J23", "cMod", 0, 6, 1, Veic.cMod, "Código Marca Modelo");
    // These three fields came with 2.00 and close the group, so an older document simply ends
    // after cMod.
    if (Desde200) {
        Gerador.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, Veic.cCorDENATRAN, "Código da Cor");
        Gerador.wCampo(tcInt, "J25", "lota", 1, 3, 1, Veic.lota, "Capacidade máxima de lotação");
        Gerador.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, Veic.tpRest, "Restrição");
    }
    Gerador.wGrupo("/veicProd");
}

// Writes the medicines in one of two forms. From 4.00 med holds the ANVISA code and the reason for
// exemption, and batches go to rastro; before that, med itself holds the batch with its quantity
// and dates. The maximum price closes both forms.
void TNFeW::GerarDetProdmed(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    const bool Desde400 = VersaoMinima(4.00);
    for (const TmedCollectionItem& Med : Prod.med) {
        Gerador.wGrupo("med", "K01");
        if (Desde400) {
            const QString DSC_ANVISA = QStringLiteral("Código de Produto da ANVISA");
            Gerador.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, Med.cProdANVISA, DSC_ANVISA);
            const QString Codigo = Trim(Med.cProdANVISA);
            // The word ISENTO has six letters, which is why the field's minimum size is 6. A
            // six-character text is accepted only if it is exactly that word: "123456" and
            // "isento" both raise the alert. Other lengths are left to the size check above.
            if (Codigo.size() == 6 && Codigo != QLatin1StringView("ISENTO"))
                Gerador.wAlerta("K01a", "cProdANVISA", DSC_ANVISA, QStringLiteral("Valor inválido."));
            Gerador.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, Med.xMotivoIsencao,
                           "Motivo da isenção da ANVISA");
        } else {
            Gerador.wCampo(tcStr, "K02", "nLote", 1, 20, 1, Med.nLote, "Número do lote do medicamento");
            Gerador.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, Med.qLote, "Quantidade de produtos no lote");
            Gerador.wCampo(tcDat, "K04", "dFab", 10, 10, 1, Med.dFab, "Data de fabricação");
            Gerador.wCampo(tcDat, "K05", "dVal", 10, 10, 1, Med.dVal, "Data de validade");
        }
        Gerador.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, Med.vPMC, "Preço máximo consumidor");
        Gerador.wGrupo("/med");
    }
    // In the old form each batch was a med, hence up to 500; from 4.00 the product has a single
    // one. Two entries are silent in 3.10 and raise the alert in 4.00.
    AlertaOcorrencias(Gerador, "K01", "med", Prod.med.Count(), Desde400 ? 1 : 500);
}

// Writes one arma per weapon, since each has serial numbers of its own for the weapon and the
// barrel. An item without weapons writes nothing.
void TNFeW::GerarDetProdarma(int i)
{
    const TProd& Prod = NFe.Det[i].Prod;
    for (const TarmaCollectionItem& Arma : Prod.arma) {
        Gerador.wGrupo("arma", "L01");
        Gerador.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, tpArmaToStr(Arma.tpArma), "Indicador do tipo de arma de fogo");
        Gerador.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, Arma.nSerie, "Número de série da arma");
        Gerador.wCampo(tcStr, "L04", "nCano", 1, 15, 1, Arma.nCano, "Número de série do cano");
        Gerador.wCampo(tcStr, "L05", "descr", 1, 256, 1, Arma.descr, "Descrição completa da arma");
        Gerador.wGrupo("/arma");
    }
    AlertaOcorrencias(Gerador, "L01", "arma", Prod.arma.Count(), 500);
}

namespace {
// Writes the CIDE group when at least one of its three amounts is above zero. Its fields are then
// all mandatory, so with only vCIDE at 10 the base and the rate are written as well, as zeros.
void CIDE(TGerador& G, const TCIDE& c)
{
    if (!(AcimaDeZero(c.qBCProd) || AcimaDeZero(c.vAliqProd) || AcimaDeZero(c.vCIDE)))
        return;
    G.wGrupo("CIDE", "L105");
    G.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    G.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota da CIDE");
    G.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
    G.wGrupo("/CIDE");
}

// Writes the pump meter readings without testing for content; GerarDetProdcomb calls it only when
// nBico is above zero. The pump number is optional, the nozzle and the tank are not.
void Encerrante(TGerador& G, const Tencerrante& e)
{
    G.wGrupo("encerrante", "LA11");
    G.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do Bico");
    G.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
    G.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
    G.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
    G.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
    G.wGrupo("/encerrante");
}

// UFCons of comb or of ICMSCons, with its state check.
void UFCons(TGerador& G, const QString& UF)
{
    const QString DSC = QStringLiteral("Sigla da UF de consumo");
    G.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, UF, DSC);
    AlertaUF(G, "L120", "UFcons", UF, DSC);
}

// The fuel ICMS groups of layouts before 2.00.
void ICMSCombustivel(TGerador& G, const TComb& Comb)
{
    const TICMSComb& c = Comb.ICMS;
    // Once this function is reached, ICMSComb is written even if its four amounts are zero, while
    // the two groups after it depend on their own contents.
    G.wGrupo("ICMSComb", "L109");
    G.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS");
    G.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS");
    G.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido");
    G.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS ST retido");
    G.wGrupo("/ICMSComb");

    const TICMSInter& Inter = Comb.ICMSInter;
    // One amount is enough to open the group, and the other is then written too, even at zero.
    if (AcimaDeZero(Inter.vBCICMSSTDest) || AcimaDeZero(Inter.vICMSSTDest)) {
        G.wGrupo("ICMSInter", "L114");
        G.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, Inter.vBCICMSSTDest, "BC do ICMS ST Destino");
        G.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, Inter.vICMSSTDest, "Valor do ICMS ST Destino");
        G.wGrupo("/ICMSInter");
    }

    const TICMSCons& Cons = Comb.ICMSCons;
    // The state of consumption counts as content here, so a filled UFcons opens the group although
    // both amounts are zero.
    if (AcimaDeZero(Cons.vBCICMSSTCons) || AcimaDeZero(Cons.vICMSSTCons) || !Trim(Cons.UFcons).isEmpty()) {
        G.wGrupo("ICMSCons", "L117");
        G.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, Cons.vBCICMSSTCons, "BC do ICMS ST Consumo");
        G.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, Cons.vICMSSTCons, "Valor do ICMS ST Consumo");
        UFCons(G, Cons.UFcons);
        G.wGrupo("/ICMSCons");
    }
}
}  // namespace

// Writes the fuel group of one item: product identification, then optional registration and
// temperature quantity, then taxes and state of consumption in the form of the version. The caller
// guarantees a cProdANP above zero. The closing part has two shapes, chosen by ICMSAntigo below.
void TNFeW::GerarDetProdcomb(int i)
{
    const TComb& Comb = NFe.Det[i].Prod.comb;
    Gerador.wGrupo("comb", "L01");
    Gerador.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, Comb.cProdANP, "Código de produto da ANP");
    if (VersaoMinima(4.00)) {
        Gerador.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, Comb.descANP, "Descrição do produto conforme ANP");
        // The composition of the gas is asked for this one product code only; other fuels go from
        // descANP straight to CODIF.
        if (Comb.cProdANP == cProdANPGLP) {
            // A percentage of exactly 100 is written with two decimals as an optional field.
            const struct {
                const char* Id;
                const char* Tag;
                Currency Valor;
                const char* Descricao;
            } Percentuais[] = {
                {"LA03a", "pGLP", Comb.pGLP, "Percentual do GLP derivado do petróleo no produto GLP"},
                {"LA03b", "pGNn", Comb.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP"},
                {"LA03c", "pGNi", Comb.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP"},
            };
            // The table keeps the sequence pGLP, pGNn, pGNi of the layout, so the order of its
            // rows is the order of the elements.
            for (const auto& p : Percentuais) {
                // With four decimals 100 would read 100.0000, eight characters against a maximum
                // of 7; with two it reads 100.00 and fits. A value such as 99.5000 takes exactly
                // seven and keeps its four decimals.
                const bool Cem = p.Valor == Currency::FromInt(100);
                Gerador.wCampo(Cem ? tcDe2 : tcDe4, p.Id, p.Tag, 1, 7, Cem ? 0 : 1, p.Valor, p.Descricao);
            }
            Gerador.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 0, Comb.vPart, "Valor de partida");
        }
    } else {
        // Before 4.00 the share of natural gas is a single optional percentage, with no condition
        // on the product code.
        Gerador.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, Comb.pMixGN, "Percentual de Gás Natural para o produto GLP");
    }
    // The registration is optional for the product, but once there is one it is passed as a
    // mandatory field.
    if (!Trim(Comb.CODIF).isEmpty())
        Gerador.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, Comb.CODIF, "Código de autorização / registro do CODIF");
    // Compared with zero and not with AcimaDeZero, so a negative quantity is written too; only an
    // exact zero leaves the field out.
    if (Comb.qTemp != Currency())
        Gerador.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, Comb.qTemp,
                       "Quantidade de combustível faturada à temperatura ambiente");

    // The old shape needs a version below 2.00 and at least one of the eight ICMS amounts above
    // zero. A 1.10 document with vICMS 5 takes it; the same document with all amounts at zero
    // takes the current shape, as does a document without a version, which counts as 2.00.
    const bool ICMSAntigo =
        !VersaoMinima(2.00) &&
        (AcimaDeZero(Comb.ICMS.vBCICMS) || AcimaDeZero(Comb.ICMS.vICMS) || AcimaDeZero(Comb.ICMS.vBCICMSST) ||
         AcimaDeZero(Comb.ICMS.vICMSST) || AcimaDeZero(Comb.ICMSInter.vBCICMSSTDest) ||
         AcimaDeZero(Comb.ICMSInter.vICMSSTDest) || AcimaDeZero(Comb.ICMSCons.vBCICMSSTCons) ||
         AcimaDeZero(Comb.ICMSCons.vICMSSTCons));
    // In the current shape the state of consumption comes before CIDE, and the meter readings
    // close the group.
    if (!ICMSAntigo) {
        UFCons(Gerador, Comb.UFcons);
        CIDE(Gerador, Comb.CIDE);
        if (Comb.encerrante.nBico > 0)
            Encerrante(Gerador, Comb.encerrante);
    } else {
        // In the old shape CIDE comes first and the state of consumption is written within
        // ICMSCons, from that group's own member. Comb.UFcons and the meter readings are not used
        // here.
        CIDE(Gerador, Comb.CIDE);
        ICMSCombustivel(Gerador, Comb);
    }
    Gerador.wGrupo("/comb");
}
