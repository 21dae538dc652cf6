// The totals group total with ICMSTot, ISSQNtot and retTrib: the document's
// amounts as they stand, neither summed from the items nor checked with them.
#include "NFeW.h"

namespace {
bool AcimaDeZero(Currency Valor) { return Valor > Currency(); }

// An amount of the totals: tcDe2, 1 to 15.
void Valor(TGerador& G, const char* ID, const char* TAG, Currency Quantia, bool Obrigatorio, const char* Descricao)
{
    G.wCampo(tcDe2, QString::fromLatin1(ID), QString::fromLatin1(TAG), 1, 15, Obrigatorio ? 1 : 0, Quantia,
             QString::fromUtf8(Descricao));
}
}  // namespace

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
    const bool Desde310 = VersaoMinima(3.10);
    const bool Desde400 = VersaoMinima(4.00);

    Gerador.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    Valor(Gerador, "W03", "vBC", t.vBC, true, "Base de Cálculo do ICMS");
    Valor(Gerador, "W04", "vICMS", t.vICMS, true, "Valor Total do ICMS");
    if (Desde310) {
        Valor(Gerador, "W04a", "vICMSDeson", t.vICMSDeson, true, "Valor Total do ICMS desonerado");
        Valor(Gerador, "W04c", "vFCPUFDest", t.vFCPUFDest, false,
                        "Valor total do ICMS relativo ao Fundo de Combate à Pobreza (FCP) da UF de destino");
        Valor(Gerador, "W04e", "vICMSUFDest", t.vICMSUFDest, false,
                        "Valor total do ICMS de partilha para a UF do destinatário");
        Valor(Gerador, "W04g", "vICMSUFRemet", t.vICMSUFRemet, false,
                        "Valor total do ICMS de partilha para a UF do remetente");
    }
    if (Desde400)
        Valor(Gerador, "W04h", "vFCP", t.vFCP, true, "Valor Total do FCP (Fundo de Combate à Pobreza)");
    Valor(Gerador, "W05", "vBCST", t.vBCST, true, "Base de Cálculo do ICMS ST");
    Valor(Gerador, "W06", "vST", t.vST, true, "Valor Total do ICMS ST");
    if (Desde400) {
        Valor(Gerador, "W06a", "vFCPST", t.vFCPST, true,
                        "Valor Total do FCP (Fundo de Combate à Pobreza) retido por substituição tributária");
        Valor(Gerador, "W06b", "vFCPSTRet", t.vFCPSTRet, true,
                        "Valor Total do FCP retido anteriormente por Substituição Tributária");
    }
    Valor(Gerador, "W07", "vProd", t.vProd, true, "Valor Total Bruto dos Produtos ou Serviços");
    Valor(Gerador, "W08", "vFrete", t.vFrete, true, "Valor Total do Frete");
    Valor(Gerador, "W09", "vSeg", t.vSeg, true, "Valor Total do Seguro");
    Valor(Gerador, "W10", "vDesc", t.vDesc, true, "Valor Total do Desconto");
    Valor(Gerador, "W11", "vII", t.vII, true, "Valor Total do II");
    Valor(Gerador, "W12", "vIPI", t.vIPI, true, "Valor Total do IPI");
    if (Desde400)
        Valor(Gerador, "W12a", "vIPIDevol", t.vIPIDevol, true, "Valor Total do IPI devolvido");
    Valor(Gerador, "W13", "vPIS", t.vPIS, true, "Valor do PIS");
    Valor(Gerador, "W14", "vCOFINS", t.vCOFINS, true, "Valor da COFINS");
    Valor(Gerador, "W15", "vOutro", t.vOutro, true, "Outras Despesas acessórias");
    Valor(Gerador, "W16", "vNF", t.vNF, true, "Valor Total do DF-e");
    Valor(Gerador, "W16a", "vTotTrib", t.vTotTrib, false,
                    "Valor aproximado total de tributos federais, estaduais e municipais");
    Gerador.wGrupo(QStringLiteral("/ICMSTot"));
}

void TNFeW::GerarTotalISSQNtot()
{
    const TISSQNtot& t = NFe.Total.ISSQNtot;
    // The fields of layout 3.10 alone do not open the group.
    if (!(AcimaDeZero(t.vServ) || AcimaDeZero(t.vBC) || AcimaDeZero(t.vISS) || AcimaDeZero(t.vPIS) ||
          AcimaDeZero(t.vCOFINS)))
        return;

    Gerador.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W17"));
    Valor(Gerador, "W18", "vServ", t.vServ, false,
                    "Valor Total dos Serviços sob não-incidência ou não tributados pelo ICMS");
    Valor(Gerador, "W19", "vBC", t.vBC, false, "Base de Cálculo do ISS");
    Valor(Gerador, "W20", "vISS", t.vISS, false, "Valor Total do ISS");
    Valor(Gerador, "W21", "vPIS", t.vPIS, false, "Valor do PIS sobre serviços");
    Valor(Gerador, "W22", "vCOFINS", t.vCOFINS, false, "Valor da COFINS sobre serviços");
    if (VersaoMinima(3.10)) {
        Gerador.wCampo(tcDat, QStringLiteral("W22a"), QStringLiteral("dCompet"), 10, 10, 1, t.dCompet,
                       QStringLiteral("Data da Prestação do Serviço"));
        Valor(Gerador, "W22b", "vDeducao", t.vDeducao, false,
                        "Valor total dedução para redução da Base de Cálculo");
        Valor(Gerador, "W22c", "vOutro", t.vOutro, false, "Valor total outras retenções");
        Valor(Gerador, "W22d", "vDescIncond", t.vDescIncond, false, "Valor total desconto incondicionado");
        Valor(Gerador, "W22e", "vDescCond", t.vDescCond, false, "Valor total desconto condicionado");
        Valor(Gerador, "W22f", "vISSRet", t.vISSRet, false, "Valor total retenção ISS");
        if (t.cRegTrib != RTISSNenhum)
            Gerador.wCampo(tcStr, QStringLiteral("W22g"), QStringLiteral("cRegTrib"), 1, 1, 0,
                           RegTribISSQNToStr(t.cRegTrib), QStringLiteral("Código do Regime Especial de Tributação"));
    }
    Gerador.wGrupo(QStringLiteral("/ISSQNtot"));
}

void TNFeW::GerarTotalretTrib()
{
    const TretTrib& t = NFe.Total.retTrib;
    if (!(AcimaDeZero(t.vRetPIS) || AcimaDeZero(t.vRetCOFINS) || AcimaDeZero(t.vRetCSLL) ||
          AcimaDeZero(t.vBCIRRF) || AcimaDeZero(t.vIRRF) || AcimaDeZero(t.vBCRetPrev) || AcimaDeZero(t.vRetPrev)))
        return;

    Gerador.wGrupo(QStringLiteral("retTrib"), QStringLiteral("W23"));
    Valor(Gerador, "W24", "vRetPIS", t.vRetPIS, false, "Valor Retido de PIS");
    Valor(Gerador, "W25", "vRetCOFINS", t.vRetCOFINS, false, "Valor Retido de COFINS");
    Valor(Gerador, "W26", "vRetCSLL", t.vRetCSLL, false, "Valor Retido de CSLL");
    Valor(Gerador, "W27", "vBCIRRF", t.vBCIRRF, false, "Base de Cálculo do IRRF");
    Valor(Gerador, "W28", "vIRRF", t.vIRRF, false, "Valor Retido do IRRF");
    Valor(Gerador, "W29", "vBCRetPrev", t.vBCRetPrev, false, "Base de Cálculo da Retenção da Previdência Social");
    Valor(Gerador, "W30", "vRetPrev", t.vRetPrev, false, "Valor da Retenção da Previdência Social");
    Gerador.wGrupo(QStringLiteral("/retTrib"));
}
