// The reader's groups after the items, from the narrowed text: total,
// transp, cobr, pag, infAdic, exporta, compra, cana and infRespTec.
#include "NFeR.h"

#include "Formatacao.h"
#include "NFeRCampos.h"

using namespace NFeRCampos;

// Fills NFe.Total from up to three independent level 2 groups. Names such as vBC, vPIS and vCOFINS
// occur in both ICMSTot and ISSQNtot, so each list may be read only after rExtrai has narrowed the
// text to its own group. The amounts are taken as written, with no check against the items.
void TNFeR::LerTotal()
{
    // rExtrai doubles as the presence test: an empty result means the group is absent, and the
    // return leaves the model's values as they were.
    if (Leitor.rExtrai(1, QStringLiteral("total")).isEmpty())
        return;
    TTotal& Total = NFe.Total;
    if (!Leitor.rExtrai(2, QStringLiteral("ICMSTot")).isEmpty()) {
        TICMSTot& t = Total.ICMSTot;
        Le(Leitor, {Numero("vBC", t.vBC), Numero("vICMS", t.vICMS), Numero("vICMSDeson", t.vICMSDeson),
                    Numero("vFCPUFDest", t.vFCPUFDest), Numero("vICMSUFDest", t.vICMSUFDest),
                    Numero("vICMSUFRemet", t.vICMSUFRemet), Numero("vFCP", t.vFCP), Numero("vBCST", t.vBCST),
                    Numero("vST", t.vST), Numero("vFCPST", t.vFCPST), Numero("vFCPSTRet", t.vFCPSTRet),
                    Numero("vProd", t.vProd), Numero("vFrete", t.vFrete), Numero("vSeg", t.vSeg),
                    Numero("vDesc", t.vDesc), Numero("vII", t.vII), Numero("vIPI", t.vIPI),
                    Numero("vIPIDevol", t.vIPIDevol), Numero("vPIS", t.vPIS), Numero("vCOFINS", t.vCOFINS),
                    Numero("vOutro", t.vOutro), Numero("vNF", t.vNF), Numero("vTotTrib", t.vTotTrib)});
    }
    if (!Leitor.rExtrai(2, QStringLiteral("ISSQNtot")).isEmpty()) {
        TISSQNtot& t = Total.ISSQNtot;
        Le(Leitor, {Numero("vServ", t.vServ), Numero("vBC", t.vBC), Numero("vISS", t.vISS), Numero("vPIS", t.vPIS),
                    Numero("vCOFINS", t.vCOFINS)});
        // Below layout 3 only the five amounts above are read; dCompet, cRegTrib and the others
        // keep the values they had.
        if (VersaoMinima(3))
            Le(Leitor, {Data("dCompet", t.dCompet), Numero("vDeducao", t.vDeducao), Numero("vOutro", t.vOutro),
                        Numero("vDescIncond", t.vDescIncond), Numero("vDescCond", t.vDescCond),
                        Numero("vISSRet", t.vISSRet), Codigo("cRegTrib", t.cRegTrib, StrToRegTribISSQN)});
    }
    if (!Leitor.rExtrai(2, QStringLiteral("retTrib")).isEmpty()) {
        TretTrib& t = Total.retTrib;
        Le(Leitor, {Numero("vRetPIS", t.vRetPIS), Numero("vRetCOFINS", t.vRetCOFINS), Numero("vRetCSLL", t.vRetCSLL),
                    Numero("vBCIRRF", t.vBCIRRF), Numero("vIRRF", t.vIRRF), Numero("vBCRetPrev", t.vBCRetPrev),
                    Numero("vRetPrev", t.vRetPrev)});
    }
}

void TNFeR::LerTransp()
{
    if (Leitor.rExtrai(1, QStringLiteral("transp")).isEmpty())
        return;
    TTransp& Transp = NFe.Transp;
    // These three belong to transp itself, so they are read while the text is still narrowed to
    // it. The rExtrai calls below move the reader to an inner group.
    Le(Leitor, {Codigo("modFrete", Transp.modFrete, StrTomodFrete), Texto("vagao", Transp.vagao),
                Texto("balsa", Transp.balsa)});

    if (!Leitor.rExtrai(2, QStringLiteral("transporta")).isEmpty()) {
        TTransporta& t = Transp.Transporta;
        Le(Leitor, {CNPJCPF(t.CNPJCPF), Texto("xNome", t.xNome), Texto("IE", t.IE), Texto("xEnder", t.xEnder),
                    Texto("xMun", t.xMun), Texto("UF", t.UF)});
    }
    if (!Leitor.rExtrai(2, QStringLiteral("retTransp")).isEmpty()) {
        TretTransp& r = Transp.retTransp;
        // Texto fills a QString while cMunFG is an int, so the code passes through this local and
        // is converted once Le has run.
        QString Municipio;
        Le(Leitor, {Numero("vServ", r.vServ), Numero("vBCRet", r.vBCRet), Numero("pICMSRet", r.pICMSRet),
                    Numero("vICMSRet", r.vICMSRet), Bruto("CFOP", r.CFOP), Texto("cMunFG", Municipio)});
        // An empty or non-numeric code is an error here, not a 0.
        r.cMunFG = StrToInt(Municipio);
    }
    if (!Leitor.rExtrai(2, QStringLiteral("veicTransp")).isEmpty()) {
        TveicTransp& v = Transp.veicTransp;
        Le(Leitor, {Texto("placa", v.placa), Texto("UF", v.UF), Texto("RNTC", v.RNTC)});
    }
    // Cleared first so that reading into a model already filled replaces the trailers instead of
    // adding to them.
    Transp.Reboque.Clear();
    // Items count from 1 and the first empty result ends the loop: with two reboque elements, i =
    // 1 and 2 each add an item and i = 3 stops.
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("reboque"), QString(), i).isEmpty(); ++i) {
        TreboqueCollectionItem& r = Transp.Reboque.New();
        Le(Leitor, {Texto("placa", r.placa), Texto("UF", r.UF), Texto("RNTC", r.RNTC)});
    }
    Transp.Vol.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("vol"), QString(), i).isEmpty(); ++i) {
        TVolCollectionItem& v = Transp.Vol.New();
        Le(Leitor, {Inteiro("qVol", v.qVol), Texto("esp", v.esp), Texto("marca", v.marca), Texto("nVol", v.nVol),
                    Numero("pesoL", v.pesoL), Numero("pesoB", v.pesoB)});
        // The seals are searched at level 3, inside the vol found at level 2, and j restarts at 1
        // for each volume. Lacres needs no Clear because v has just been created.
        for (int j = 1; !Leitor.rExtrai(3, QStringLiteral("lacres"), QString(), j).isEmpty(); ++j)
            Le(Leitor, {Texto("nLacre", v.Lacres.New().nLacre)});
    }
}

void TNFeR::LerCobr()
{
    if (Leitor.rExtrai(1, QStringLiteral("cobr")).isEmpty())
        return;
    TCobr& Cobr = NFe.Cobr;
    // fat and dup are searched at level 1, like cobr itself, so each search replaces the narrowing
    // to cobr instead of nesting in it. Moving only dup to level 2 would make it search inside fat
    // whenever fat exists.
    if (!Leitor.rExtrai(1, QStringLiteral("fat")).isEmpty())
        Le(Leitor, {Texto("nFat", Cobr.Fat.nFat), Numero("vOrig", Cobr.Fat.vOrig), Numero("vDesc", Cobr.Fat.vDesc),
                    Numero("vLiq", Cobr.Fat.vLiq)});
    Cobr.Dup.Clear();
    for (int i = 1; !Leitor.rExtrai(1, QStringLiteral("dup"), QString(), i).isEmpty(); ++i) {
        TDupCollectionItem& d = Cobr.Dup.New();
        Le(Leitor, {Texto("nDup", d.nDup), Data("dVenc", d.dVenc), Numero("vDup", d.vDup)});
    }
}

// Reads two shapes of the payment data into one list: under layout 3 each pag is a payment line,
// while from layout 4 the lines are detPag and pag also carries vTroco. The list is cleared before
// any presence test, so a layout 3 or later document without payments ends with no lines.
void TNFeR::LerPag()
{
    if (!VersaoMinima(3))
        return;
    TpagCollection& Pagamentos = NFe.pag;
    Pagamentos.Clear();
    QString Linha = QStringLiteral("pag");
    if (VersaoMinima(4)) {
        // vTroco has to be read here, because the loop's level 1 search for detPag replaces the
        // narrowing to pag.
        if (!Leitor.rExtrai(1, QStringLiteral("pag")).isEmpty())
            Le(Leitor, {Numero("vTroco", Pagamentos.vTroco)});
        Linha = QStringLiteral("detPag");
    }
    for (int i = 1; !Leitor.rExtrai(1, Linha, QString(), i).isEmpty(); ++i) {
        TpagCollectionItem& p = Pagamentos.New();
        Le(Leitor, {Codigo("indPag", p.indPag, StrToIndpag), Codigo("tPag", p.tPag, StrToFormaPagamento),
                    Numero("vPag", p.vPag)});
        // The line's own fields are read above because this call narrows the text to card. Without
        // a card the new item keeps its defaults, tiNaoInformado and bcVisa, so tBand alone does
        // not show that a card was used.
        if (!Leitor.rExtrai(2, QStringLiteral("card")).isEmpty())
            Le(Leitor, {Codigo("tpIntegra", p.tpIntegra, StrTotpIntegra), Texto("CNPJ", p.CNPJ),
                        Codigo("tBand", p.tBand, StrToBandeiraCartao), Texto("cAut", p.cAut)});
    }
}

void TNFeR::LerInfAdic()
{
    if (Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty())
        return;
    TInfAdic& Adic = NFe.InfAdic;
    Le(Leitor, {Texto("infAdFisco", Adic.infAdFisco), Texto("infCpl", Adic.infCpl)});

    // The observations' xCampo is their own element's attribute.
    Adic.obsCont.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("obsCont"), QString(), i).isEmpty(); ++i) {
        TobsContCollectionItem& o = Adic.obsCont.New();
        // rAtributo is given no element name and works on the element just extracted, so it must
        // follow this iteration's rExtrai.
        o.xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
        Le(Leitor, {Texto("xTexto", o.xTexto)});
    }
    Adic.obsFisco.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), i).isEmpty(); ++i) {
        TobsFiscoCollectionItem& o = Adic.obsFisco.New();
        o.xCampo = Leitor.rAtributo(QStringLiteral("xCampo"));
        Le(Leitor, {Texto("xTexto", o.xTexto)});
    }
    Adic.procRef.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("procRef"), QString(), i).isEmpty(); ++i) {
        TprocRefCollectionItem& p = Adic.procRef.New();
        Le(Leitor, {Texto("nProc", p.nProc), Codigo("indProc", p.indProc, StrToindProc)});
    }
}

void TNFeR::LerExporta()
{
    if (Leitor.rExtrai(1, QStringLiteral("exporta")).isEmpty())
        return;
    TExporta& e = NFe.exporta;
    // Both pairs of fields are asked for with no layout test. The writer's GerarXml decides on
    // UFSaidaPais and xLocExporta from layout 3.10, and on UFembarq and xLocEmbarq before it.
    Le(Leitor, {Texto("UFEmbarq", e.UFembarq), Texto("xLocEmbarq", e.xLocEmbarq), Texto("UFSaidaPais", e.UFSaidaPais),
                Texto("xLocExporta", e.xLocExporta), Texto("xLocDespacho", e.xLocDespacho)});
}

void TNFeR::LerCompra()
{
    if (Leitor.rExtrai(1, QStringLiteral("compra")).isEmpty())
        return;
    TCompra& c = NFe.compra;
    Le(Leitor, {Texto("xNEmp", c.xNEmp), Texto("xPed", c.xPed), Texto("xCont", c.xCont)});
}

void TNFeR::LerCana()
{
    if (Leitor.rExtrai(1, QStringLiteral("cana")).isEmpty())
        return;
    TCana& c = NFe.cana;
    // Read before the loops narrow the text to a day or a deduction. vTotDed and vLiqFor are
    // stored as written, not worked out from the deduc items.
    Le(Leitor, {Texto("safra", c.safra), Texto("ref", c.ref), Numero("qTotMes", c.qTotMes),
                Numero("qTotAnt", c.qTotAnt), Numero("qTotGer", c.qTotGer), Numero("vFor", c.vFor),
                Numero("vTotDed", c.vTotDed), Numero("vLiqFor", c.vLiqFor)});
    c.fordia.Clear();
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("forDia"), QString(), i).isEmpty(); ++i) {
        TForDiaCollectionItem& d = c.fordia.New();
        // An absent or non-numeric day is an error.
        d.dia = StrToInt(Leitor.rAtributo(QStringLiteral("dia")));
        Le(Leitor, {Numero("qtde", d.qtde)});
    }
    c.deduc.Clear();
    // A level 2 search starts again from cana, not from the last forDia, so the deductions are
    // still found after the day loop.
    for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("deduc"), QString(), i).isEmpty(); ++i) {
        TDeducCollectionItem& d = c.deduc.New();
        Le(Leitor, {Texto("xDed", d.xDed), Numero("vDed", d.vDed)});
    }
}

void TNFeR::LerinfRespTec()
{
    // Presence alone decides here, whatever the layout, whereas the writer emits this group only
    // from 4.00 and with a CNPJ.
    if (Leitor.rExtrai(1, QStringLiteral("infRespTec")).isEmpty())
        return;
    TinfRespTec& r = NFe.infRespTec;
    Le(Leitor, {Texto("CNPJ", r.CNPJ), Texto("xContato", r.xContato), Texto("email", r.email), Texto("fone", r.fone),
                Inteiro("idCSRT", r.idCSRT), Texto("hashCSRT", r.hashCSRT)});
}
