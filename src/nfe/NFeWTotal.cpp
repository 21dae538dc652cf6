// The totals group total with ICMSTot, ISSQNtot and retTrib: the document's
// amounts as they stand, neither summed from the items nor checked with them.
#include "NFeW.h"
#include "NFeWInterno.h"

using namespace NFeWInterno;

// ICMSTot is written in every document, while the other two methods return without output when
// their amounts are not above zero. The calls follow the order of the groups in the layout, W02,
// W17 and W23, and must keep it.
void TNFeW::GerarTotal()
{
    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    GerarTotalICMSTotal();
    GerarTotalISSQNtot();
    GerarTotalretTrib();
    Gerador.wGrupo(QStringLiteral("/total"));
}

void TNFeW::GerarTotalICMSTotal()
{
    const TICMSTot& t = NFe.Total.ICMSTot;
    // The layout decides which fields exist. At 3.10 the first flag alone is set, so vICMSDeson is
    // written and vFCP is not; at 4.00 both are set and both fields appear.
    const bool Desde310 = VersaoMinima(3.10);
    const bool Desde400 = VersaoMinima(4.00);

    Gerador.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    // The number after the tag is 1 for a required field and 0 for an optional one. The main
    // totals are required, so zero amounts belong in the group too.
    wCampoValor("W03", "vBC", 1, t.vBC, "Base de Cálculo do ICMS");
    wCampoValor("W04", "vICMS", 1, t.vICMS, "Valor Total do ICMS");
    if (Desde310) {
        wCampoValor("W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor Total do ICMS desonerado");
        // The three amounts of the split between states are optional, unlike vICMSDeson in the
        // same block.
        wCampoValor("W04c", "vFCPUFDest", 0, t.vFCPUFDest,
                        "Valor total do ICMS relativo ao Fundo de Combate à Pobreza (FCP) da UF de destino");
        wCampoValor("W04e", "vICMSUFDest", 0, t.vICMSUFDest,
                        "Valor total do ICMS de partilha para a UF do destinatário");
        wCampoValor("W04g", "vICMSUFRemet", 0, t.vICMSUFRemet,
                        "Valor total do ICMS de partilha para a UF do remetente");
    }
    // The 4.00 fields are spread over three separate tests because each has its own place in the
    // sequence. Gathering them in one block would move elements out of the order the schema
    // expects.
    if (Desde400)
        wCampoValor("W04h", "vFCP", 1, t.vFCP, "Valor Total do FCP (Fundo de Combate à Pobreza)");
    wCampoValor("W05", "vBCST", 1, t.vBCST, "Base de Cálculo do ICMS ST");
    wCampoValor("W06", "vST", 1, t.vST, "Valor Total do ICMS ST");
    if (Desde400) {
        // Both follow vST directly. At 3.10 the sequence goes from vST straight to vProd.
        wCampoValor("W06a", "vFCPST", 1, t.vFCPST,
                        "Valor Total do FCP (Fundo de Combate à Pobreza) retido por substituição tributária");
        wCampoValor("W06b", "vFCPSTRet", 1, t.vFCPSTRet,
                        "Valor Total do FCP retido anteriormente por Substituição Tributária");
    }
    wCampoValor("W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    wCampoValor("W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
    wCampoValor("W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
    wCampoValor("W10", "vDesc", 1, t.vDesc, "Valor Total do Desconto");
    wCampoValor("W11", "vII", 1, t.vII, "Valor Total do II");
    wCampoValor("W12", "vIPI", 1, t.vIPI, "Valor Total do IPI");
    // Belongs between vIPI and vPIS, hence a test of its own for a single field.
    if (Desde400)
        wCampoValor("W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor Total do IPI devolvido");
    wCampoValor("W13", "vPIS", 1, t.vPIS, "Valor do PIS");
    wCampoValor("W14", "vCOFINS", 1, t.vCOFINS, "Valor da COFINS");
    wCampoValor("W15", "vOutro", 1, t.vOutro, "Outras Despesas acessórias");
    wCampoValor("W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
    // Optional, unlike vNF just before it, so a document without an estimate of the taxes remains
    // complete.
    wCampoValor("W16a", "vTotTrib", 0, t.vTotTrib,
                    "Valor aproximado total de tributos federais, estaduais e municipais");
    Gerador.wGrupo(QStringLiteral("/ICMSTot"));
}

// One of the five tested amounts above zero is enough: a vISS of 12.50 with the other four at zero
// opens the group. Zero and negative amounts don't open it.
void TNFeW::GerarTotalISSQNtot()
{
    const TISSQNtot& t = NFe.Total.ISSQNtot;
    // The fields of layout 3.10 alone do not open the group.
    if (!(AcimaDeZero(t.vServ) || AcimaDeZero(t.vBC) || AcimaDeZero(t.vISS) || AcimaDeZero(t.vPIS) ||
          AcimaDeZero(t.vCOFINS)))
        return;

    // The early return lies before this point, so the opening and closing tags are written
    // together or not at all.
    Gerador.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W17"));
    wCampoValor("W18", "vServ", 0, t.vServ,
                    "Valor Total dos Serviços sob não-incidência ou não tributados pelo ICMS");
    wCampoValor("W19", "vBC", 0, t.vBC, "Base de Cálculo do ISS");
    wCampoValor("W20", "vISS", 0, t.vISS, "Valor Total do ISS");
    wCampoValor("W21", "vPIS", 0, t.vPIS, "Valor do PIS sobre serviços");
    wCampoValor("W22", "vCOFINS", 0, t.vCOFINS, "Valor da COFINS sobre serviços");
    if (VersaoMinima(3.10)) {
        // Required as soon as the group is open from layout 3.10 on, yet not part of the test
        // above. Whoever fills one of the five amounts must also fill this date.
        Gerador.wCampo(tcDat, QStringLiteral("W22a"), QStringLiteral("dCompet"), 10, 10, 1, t.dCompet,
                       QStringLiteral("Data da Prestação do Serviço"));
        wCampoValor("W22b", "vDeducao", 0, t.vDeducao,
                        "Valor total dedução para redução da Base de Cálculo");
        wCampoValor("W22c", "vOutro", 0, t.vOutro, "Valor total outras retenções");
        wCampoValor("W22d", "vDescIncond", 0, t.vDescIncond, "Valor total desconto incondicionado");
        wCampoValor("W22e", "vDescCond", 0, t.vDescCond, "Valor total desconto condicionado");
        wCampoValor("W22f", "vISSRet", 0, t.vISSRet, "Valor total retenção ISS");
        // RTISSNenhum stands for no special regime and has no code to write, so the element is
        // left out.
        if (t.cRegTrib != RTISSNenhum)
            Gerador.wCampo(tcStr, QStringLiteral("W22g"), QStringLiteral("cRegTrib"), 1, 1, 0,
                           RegTribISSQNToStr(t.cRegTrib), QStringLiteral("Código do Regime Especial de Tributação"));
    }
    Gerador.wGrupo(QStringLiteral("/ISSQNtot"));
}

// All seven amounts of the group take part in the test, so unlike in ISSQNtot no positive amount
// is left out of the document. A new field needs to be added to the test as well as to the output.
void TNFeW::GerarTotalretTrib()
{
    const TretTrib& t = NFe.Total.retTrib;
    if (!(AcimaDeZero(t.vRetPIS) || AcimaDeZero(t.vRetCOFINS) || AcimaDeZero(t.vRetCSLL) ||
          AcimaDeZero(t.vBCIRRF) || AcimaDeZero(t.vIRRF) || AcimaDeZero(t.vBCRetPrev) || AcimaDeZero(t.vRetPrev)))
        return;

    Gerador.wGrupo(QStringLiteral("retTrib"), QStringLiteral("W23"));
    // Each field is optional: with only vRetPIS at 10.00, that amount alone opens the group and
    // the other six need not appear.
    wCampoValor("W24", "vRetPIS", 0, t.vRetPIS, "Valor Retido de PIS");
    wCampoValor("W25", "vRetCOFINS", 0, t.vRetCOFINS, "Valor Retido de COFINS");
    wCampoValor("W26", "vRetCSLL", 0, t.vRetCSLL, "Valor Retido de CSLL");
    wCampoValor("W27", "vBCIRRF", 0, t.vBCIRRF, "Base de Cálculo do IRRF");
    wCampoValor("W28", "vIRRF", 0, t.vIRRF, "Valor Retido do IRRF");
    wCampoValor("W29", "vBCRetPrev", 0, t.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    wCampoValor("W30", "vRetPrev", 0, t.vRetPrev, "Valor da Retenção da Previdência Social");
    Gerador.wGrupo(QStringLiteral("/retTrib"));
}
