// The reader's items: each det element cut out of the text narrowed to the
// system code page and read with its product, the product's groups and the
// taxes; afterwards the narrowed text is what the reader reads.
#include "NFeR.h"

#include "CodePage.h"
#include "Formatacao.h"
#include "NFeRCampos.h"

using namespace NFeRCampos;

namespace {
// Stops before the quote, so that it matches items written with either quote character.
const QString InicioItem = QStringLiteral("<det nItem=");
const QString FimItem = QStringLiteral("</det>");

// The first det element of Secao, from its opening to its first end tag
// (to the end of Secao when it has none); empty when there is none.
QString PrimeiroItem(const QString& Secao)
{
    // Working on plain text, it returns the element with both its tags, which lets the caller find
    // and remove exactly that stretch of Secao.
    const qsizetype Inicio = Secao.indexOf(InicioItem);
    if (Inicio < 0)
        return QString();
    const qsizetype Fim = Secao.indexOf(FimItem, Inicio);
    // The end tag's own length is added so that the item includes it; the search for it starts at
    // the opening, so an earlier end tag cannot match.
    return Fim < 0 ? Secao.mid(Inicio) : Secao.mid(Inicio, Fim + FimItem.size() - Inicio);
}
}  // namespace

// Cuts the items out one by one, makes each the reader's whole text in turn and reads it into a
// new entry of NFe.Det. Needs FAspas, the version and Ide.tpNF, which LerXml has set by then.
void TNFeR::LerDet()
{
    // The document as the system code page holds it.
    const QString Estreito = DecodificaPagina(CodificaPagina(QString::fromUtf8(Leitor.Arquivo), cpSistema), cpSistema);

    // The items run from the first det to the first total after it.
    QString Secao;
    const qsizetype Inicio = Estreito.indexOf(InicioItem);
    // The search starts at the first item, so a match before it does not count. Without an item or
    // without a total after it, Secao stays empty and the list ends up empty.
    const qsizetype Total = Inicio < 0 ? -1 : Estreito.indexOf(QLatin1StringView("<total"), Inicio);
    // Line breaks are removed from this copy only; Estreito keeps them for the groups read after
    // the items.
    if (Total >= 0)
        Secao = Estreito.mid(Inicio, Total - Inicio).remove(QStringLiteral("\r\n"));

    NFe.Det.Clear();
    const QString Atributo = QStringLiteral("nItem=") + FAspas;
    // PrimeiroItem returns empty text once Secao holds no further item, which ends the loop. Each
    // pass must therefore remove the item it took, or the same one would come back forever.
    for (QString Item = PrimeiroItem(Secao); Item.contains(InicioItem); Item = PrimeiroItem(Secao)) {
        Leitor.Arquivo = Item.toUtf8();
        // In an item opening with nItem="12", the attribute is found at 5 and is 7 characters
        // long, so De is 12; the closing quote is at 14, and the 2 characters between are "12".
        // Text that is no integer raises EConvertError.
        const qsizetype De = Item.indexOf(Atributo) + Atributo.size();
        const int nItem = StrToInt(Item.mid(De, Item.indexOf(FAspas, De) - De));
        // Item starts at the first opening in Secao, so the first match is the item just taken,
        // and of two identical items only one is removed.
        Secao.remove(Secao.indexOf(Item), Item.size());

        // The opening is searched with its attribute but the closing by the bare name, hence the
        // two different texts. The extracted det is the level 1 group in which the product and the
        // taxes are then searched.
        Leitor.rExtrai(1, QStringLiteral("det nItem=") + FAspas + QString::number(nItem) + FAspas,
                       QStringLiteral("det"));
        TDetCollectionItem& Det = NFe.Det.New();
        // The number stored is the position in the list, not the attribute: items numbered 1 and 3
        // in the text become 1 and 2.
        Det.Prod.nItem = NFe.Det.Count();
        // Read while det itself is still the current group; LerDetProd narrows it to prod.
        Le(Leitor, {Texto("infAdProd", Det.infAdProd)});
        LerDetProd(Det);
        LerDetImposto(Det);
    }

    // The last item is still in Arquivo at this point. The full text has to be put back, or the
    // totals and the later groups would be searched inside that item.
    Leitor.Arquivo = Estreito.toUtf8();
}

// Reads the direct fields of prod first and then its child groups, because every extraction
// replaces the current group. The first argument of rExtrai follows the nesting: 2 for prod, 3 for
// its children, 4 for theirs.
void TNFeR::LerDetProd(TDetCollectionItem& Det)
{
    TProd& p = Det.Prod;
    Leitor.rExtrai(2, QStringLiteral("prod"));
    Le(Leitor, {Texto("cProd", p.cProd), Texto("cEAN", p.cEAN), Texto("xProd", p.xProd), Texto("NCM", p.NCM),
                Texto("CEST", p.CEST)});
    // In older versions these tags are not looked for, so indEscala keeps ieNenhum, its value for
    // no indicator.
    if (VersaoMinima(4))
        Le(Leitor, {Codigo("indEscala", p.indEscala, StrToIndEscala), Texto("CNPJFab", p.CNPJFab),
                    Texto("cBenef", p.cBenef)});
    double IndTot = 0;
    Le(Leitor, {Texto("EXTIPI", p.EXTIPI), Bruto("CFOP", p.CFOP), Texto("uCom", p.uCom), Numero("qCom", p.qCom),
                Numero("vUnCom", p.vUnCom), Numero("vProd", p.vProd), Texto("cEANTrib", p.cEANTrib),
                Texto("uTrib", p.uTrib), Numero("qTrib", p.qTrib), Numero("vUnTrib", p.vUnTrib),
                Numero("vFrete", p.vFrete), Numero("vSeg", p.vSeg), Numero("vDesc", p.vDesc), Numero("vOutro", p.vOutro),
                Numero("indTot", IndTot), Texto("xPed", p.xPed), Texto("nItemPed", p.nItemPed),
                Texto("nRECOPI", p.nRECOPI), Texto("nFCI", p.nFCI)});
    // "1" adds the item to the total; "0" and an absent tag do not.
    bool ok = false;
    // The number is turned back into its shortest text for the conversion: "1" and "1.00" both
    // arrive as "1", an absent tag as "0".
    p.IndTot = StrToindTot(ok, QString::number(IndTot));

    p.NVE.Clear();
    // Occurrences are counted from 1, and the first one not found ends the list. The repeated
    // groups below follow the same pattern.
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("NVE"), QString(), i).isEmpty(); ++i)
        Le(Leitor, {Texto("NVE", p.NVE.New().NVE)});

    p.DI.Clear();
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("DI"), QString(), i).isEmpty(); ++i) {
        TDICollectionItem& DI = p.DI.New();
        // The two codes go through an integer, so "01" reaches the conversion as "1". The fields
        // of the declaration must be read before its adi elements, which become the current group
        // in turn.
        Le(Leitor, {Texto("nDI", DI.nDi), Data("dDI", DI.dDi), Texto("xLocDesemb", DI.xLocDesemb),
                    Texto("UFDesemb", DI.UFDesemb), Data("dDesemb", DI.dDesemb),
                    CodigoInteiro("tpViaTransp", DI.tpViaTransp, StrToTipoViaTransp), Numero("vAFRMM", DI.vAFRMM),
                    CodigoInteiro("tpIntermedio", DI.tpIntermedio, StrToTipoIntermedio), CNPJCPF(DI.CNPJ),
                    Texto("UFTerceiro", DI.UFTerceiro), Texto("cExportador", DI.cExportador)});
        // The additions go into the declaration just created, so their list needs no clearing
        // here.
        for (int j = 1; !Leitor.rExtrai(4, QStringLiteral("adi"), QString(), j).isEmpty(); ++j) {
            TAdiCollectionItem& Adi = DI.adi.New();
            Le(Leitor, {Inteiro("nAdicao", Adi.nAdicao), Inteiro("nSeqAdic", Adi.nSeqAdi),
                        Texto("cFabricante", Adi.cFabricante), Numero("vDescDI", Adi.vDescDI), Texto("nDraw", Adi.nDraw)});
        }
    }

    p.detExport.Clear();
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("detExport"), QString(), i).isEmpty(); ++i) {
        TdetExportCollectionItem& Exp = p.detExport.New();
        // nDraw belongs to detExport itself and is read before the current group narrows to
        // exportInd, which holds the other three fields.
        Le(Leitor, {Texto("nDraw", Exp.nDraw)});
        Leitor.rExtrai(4, QStringLiteral("exportInd"));
        Le(Leitor, {Texto("nRE", Exp.nRE), Texto("chNFe", Exp.chNFe), Numero("qExport", Exp.qExport)});
    }

    p.rastro.Clear();
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("rastro"), QString(), i).isEmpty(); ++i) {
        TRastroCollectionItem& Lote = p.rastro.New();
        // Batch dates carry no time, and an absent one is stored as the zero date.
        Le(Leitor, {Texto("nLote", Lote.nLote), Numero("qLote", Lote.qLote), Data("dFab", Lote.dFab),
                    Data("dVal", Lote.dVal), Texto("cAgreg", Lote.cAgreg)});
    }

    if (!Leitor.rExtrai(3, QStringLiteral("veicProd")).isEmpty()) {
        TveicProd& v = p.veicProd;
        // Tag and property differ in case here: tpOp lands in tpOP and cilin in Cilin. tpComb
        // stays text as written, and CombDescricao interprets it later.
        Le(Leitor, {Codigo("tpOp", v.tpOP, StrTotpOP), Texto("chassi", v.chassi), Texto("cCor", v.cCor),
                    Texto("xCor", v.xCor), Texto("pot", v.pot), Texto("cilin", v.Cilin), Texto("pesoL", v.pesoL),
                    Texto("pesoB", v.pesoB), Texto("nSerie", v.nSerie), Texto("tpComb", v.tpComb),
                    Texto("nMotor", v.nMotor), Texto("CMT", v.CMT), Texto("dist", v.dist), Inteiro("anoMod", v.anoMod),
                    Inteiro("anoFab", v.anoFab), Texto("tpPint", v.tpPint), Inteiro("tpVeic", v.tpVeic),
                    Inteiro("espVeic", v.espVeic), Texto("VIN", v.VIN), Codigo("condVeic", v.condVeic, StrTocondVeic),
                    Texto("cMod", v.cMod), Texto("cCorDENATRAN", v.cCorDENATRAN), Inteiro("lota", v.lota),
                    Inteiro("tpRest", v.tpRest)});
    }

    p.med.Clear();
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("med"), QString(), i).isEmpty(); ++i) {
        TmedCollectionItem& m = p.med.New();
        Le(Leitor, {Texto("cProdANVISA", m.cProdANVISA), Texto("xMotivoIsencao", m.xMotivoIsencao),
                    Texto("nLote", m.nLote), Numero("qLote", m.qLote), Data("dFab", m.dFab), Data("dVal", m.dVal),
                    Numero("vPMC", m.vPMC)});
    }

    p.arma.Clear();
    for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("arma"), QString(), i).isEmpty(); ++i) {
        TarmaCollectionItem& a = p.arma.New();
        Le(Leitor, {Codigo("tpArma", a.tpArma, StrTotpArma), Texto("nSerie", a.nSerie), Texto("nCano", a.nCano),
                    Texto("descr", a.descr)});
    }

    // The extraction in this condition also makes comb the current group, which LerDetProdComb
    // relies on.
    if (!Leitor.rExtrai(3, QStringLiteral("comb")).isEmpty())
        LerDetProdComb(p.comb);
}

void TNFeR::LerDetProdComb(TComb& c)
{
    // These fields have to be read before the first level 4 extraction below, while comb is still
    // the current group.
    Le(Leitor, {Inteiro("cProdANP", c.cProdANP), Numero("pMixGN", c.pMixGN), Texto("descANP", c.descANP),
                Numero("pGLP", c.pGLP), Numero("pGNn", c.pGNn), Numero("pGNi", c.pGNi), Numero("vPart", c.vPart),
                Bruto("CODIF", c.CODIF), Numero("qTemp", c.qTemp), Texto("UFCons", c.UFcons)});
    // The first UFCons of comb also stands for ICMSCons, which sets its own when present.
    c.ICMSCons.UFcons = c.UFcons;
    // Each of the five child groups is optional, and an absent one leaves its object with the
    // values it had.
    if (!Leitor.rExtrai(4, QStringLiteral("CIDE")).isEmpty())
        Le(Leitor, {Numero("qBCProd", c.CIDE.qBCProd), Numero("vAliqProd", c.CIDE.vAliqProd),
                    Numero("vCIDE", c.CIDE.vCIDE)});
    if (!Leitor.rExtrai(4, QStringLiteral("encerrante")).isEmpty()) {
        Tencerrante& e = c.encerrante;
        Le(Leitor, {Inteiro("nBico", e.nBico), Inteiro("nBomba", e.nBomba), Inteiro("nTanque", e.nTanque),
                    Numero("vEncIni", e.vEncIni), Numero("vEncFin", e.vEncFin)});
    }
    if (!Leitor.rExtrai(4, QStringLiteral("ICMSComb")).isEmpty())
        Le(Leitor, {Numero("vBCICMS", c.ICMS.vBCICMS), Numero("vICMS", c.ICMS.vICMS),
                    Numero("vBCICMSST", c.ICMS.vBCICMSST), Numero("vICMSST", c.ICMS.vICMSST)});
    if (!Leitor.rExtrai(4, QStringLiteral("ICMSInter")).isEmpty())
        Le(Leitor, {Numero("vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest),
                    Numero("vICMSSTDest", c.ICMSInter.vICMSSTDest)});
    // When the group is present, its UFCons replaces the state copied above, even if the tag is
    // absent and reads as empty.
    if (!Leitor.rExtrai(4, QStringLiteral("ICMSCons")).isEmpty())
        Le(Leitor, {Numero("vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons), Numero("vICMSSTCons", c.ICMSCons.vICMSSTCons),
                    Texto("UFCons", c.ICMSCons.UFcons)});
}

// Fills the taxes from the det element still held at level 1. Each tax is extracted from imposto
// on its own, so an absent one keeps the initial values of its class, while a present one has its
// absent tags set to zero or to what the conversion gives for empty text.
void TNFeR::LerDetImposto(TDetCollectionItem& Det)
{
    TImposto& Imposto = Det.Imposto;
    Leitor.rExtrai(2, QStringLiteral("imposto"));
    Le(Leitor, {Numero("vTotTrib", Imposto.vTotTrib)});

    // Every ICMS tag from the whole group, whatever its variant.
    if (!Leitor.rExtrai(3, QStringLiteral("ICMS")).isEmpty()) {
        TICMS& i = Imposto.ICMS;
        // CSOSN is read as an integer, so a group that carries CST instead hands the code "0" to
        // the conversion. CST, in the opposite case, is converted from empty text.
        Le(Leitor, {Codigo("orig", i.orig, StrToOrig), Codigo("CST", i.CST, StrToCSTICMS),
                    CodigoInteiro("CSOSN", i.CSOSN, StrToCSOSNIcms), Codigo("modBC", i.modBC, StrTomodBC),
                    Numero("pRedBC", i.pRedBC), Numero("vBC", i.vBC), Numero("pICMS", i.pICMS),
                    Numero("vICMSOp", i.vICMSOp), Numero("pDif", i.pDif), Numero("vICMSDif", i.vICMSDif),
                    Numero("vICMS", i.vICMS), Numero("vBCFCP", i.vBCFCP), Numero("pFCP", i.pFCP), Numero("vFCP", i.vFCP),
                    Codigo("modBCST", i.modBCST, StrTomodBCST), Numero("pMVAST", i.pMVAST),
                    Numero("pRedBCST", i.pRedBCST), Numero("vBCST", i.vBCST), Numero("pICMSST", i.pICMSST),
                    Numero("vICMSST", i.vICMSST), Numero("vBCFCPST", i.vBCFCPST), Numero("pFCPST", i.pFCPST),
                    Numero("vFCPST", i.vFCPST), Texto("UFST", i.UFST), Numero("pBCOp", i.pBCOp),
                    Numero("vBCSTRet", i.vBCSTRet), Numero("vICMSSTRet", i.vICMSSTRet),
                    Numero("vICMSDeson", i.vICMSDeson), Numero("vBCFCPSTRet", i.vBCFCPSTRet),
                    Numero("pFCPSTRet", i.pFCPSTRet), Numero("vFCPSTRet", i.vFCPSTRet), Numero("pST", i.pST),
                    Codigo("motDesICMS", i.motDesICMS, StrTomotDesICMS), Numero("pCredSN", i.pCredSN),
                    Numero("vCredICMSSN", i.vCredICMSSN), Numero("vBCSTDest", i.vBCSTDest),
                    Numero("vICMSSTDest", i.vICMSSTDest), Numero("pRedBCEfet", i.pRedBCEfet),
                    Numero("vBCEfet", i.vBCEfet), Numero("pICMSEfet", i.pICMSEfet), Numero("vICMSEfet", i.vICMSEfet),
                    Numero("vICMSSubstituto", i.vICMSSubstituto)});
        // The shared-operation and repasse groups carry the plain codes.
        if (Leitor.Grupo.contains("<ICMSPart")) {
            if (i.CST == cst10)
                i.CST = cstPart10;
            else if (i.CST == cst90)
                i.CST = cstPart90;
        } else if (Leitor.Grupo.contains("<ICMSST")) {
            if (i.CST == cst41)
                i.CST = cstRep41;
            else if (i.CST == cst60)
                i.CST = cstRep60;
        }
    }

    if (!Leitor.rExtrai(3, QStringLiteral("ICMSUFDest")).isEmpty()) {
        TICMSUFDest& u = Imposto.ICMSUFDest;
        Le(Leitor, {Numero("vBCUFDest", u.vBCUFDest), Numero("vBCFCPUFDest", u.vBCFCPUFDest),
                    Numero("pFCPUFDest", u.pFCPUFDest), Numero("pICMSUFDest", u.pICMSUFDest),
                    Numero("pICMSInter", u.pICMSInter), Numero("pICMSInterPart", u.pICMSInterPart),
                    Numero("vFCPUFDest", u.vFCPUFDest), Numero("vICMSUFDest", u.vICMSUFDest),
                    Numero("vICMSUFRemet", u.vICMSUFRemet)});
    }

    if (!Leitor.rExtrai(3, QStringLiteral("IPI")).isEmpty()) {
        TIPI& IPI = Imposto.IPI;
        Le(Leitor, {Texto("clEnq", IPI.clEnq), Texto("CNPJProd", IPI.CNPJProd), Texto("cSelo", IPI.cSelo),
                    Inteiro("qSelo", IPI.qSelo), Texto("cEnq", IPI.cEnq)});
        // Neither IPITrib nor IPINT: not taxed, on entry or on exit.
        IPI.CST = NFe.Ide.tpNF == tnEntrada ? ipi03 : ipi53;
        if (!Leitor.rExtrai(4, QStringLiteral("IPITrib")).isEmpty())
            Le(Leitor, {Codigo("CST", IPI.CST, StrToCSTIPI), Numero("vBC", IPI.vBC), Numero("qUnid", IPI.qUnid),
                        Numero("vUnid", IPI.vUnid), Numero("pIPI", IPI.pIPI), Numero("vIPI", IPI.vIPI)});
        // This variant carries a code but no amounts. Being read last, it would decide the code if
        // both variants were present.
        if (!Leitor.rExtrai(4, QStringLiteral("IPINT")).isEmpty())
            Le(Leitor, {Codigo("CST", IPI.CST, StrToCSTIPI)});
    }

    if (!Leitor.rExtrai(3, QStringLiteral("II")).isEmpty()) {
        TII& II = Imposto.II;
        Le(Leitor, {Numero("vBC", II.vBc), Numero("vDespAdu", II.vDespAdu), Numero("vII", II.vII),
                    Numero("vIOF", II.vIOF)});
    }

    if (!Leitor.rExtrai(3, QStringLiteral("PIS")).isEmpty()) {
        TPIS& PIS = Imposto.PIS;
        // The rate fields and the quantity fields are both read whatever the variant, so those the
        // variant lacks become zero. COFINS below works the same way.
        Le(Leitor, {Codigo("CST", PIS.CST, StrToCSTPIS), Numero("vBC", PIS.vBC), Numero("pPIS", PIS.pPIS),
                    Numero("vPIS", PIS.vPIS), Numero("qBCProd", PIS.qBCProd), Numero("vAliqProd", PIS.vAliqProd)});
    }
    if (!Leitor.rExtrai(3, QStringLiteral("PISST")).isEmpty()) {
        TPISST& PISST = Imposto.PISST;
        Le(Leitor, {Numero("vBC", PISST.vBc), Numero("pPIS", PISST.pPis), Numero("qBCProd", PISST.qBCProd),
                    Numero("vAliqProd", PISST.vAliqProd), Numero("vPIS", PISST.vPIS)});
    }
    if (!Leitor.rExtrai(3, QStringLiteral("COFINS")).isEmpty()) {
        TCOFINS& COFINS = Imposto.COFINS;
        Le(Leitor, {Codigo("CST", COFINS.CST, StrToCSTCOFINS), Numero("vBC", COFINS.vBC),
                    Numero("pCOFINS", COFINS.pCOFINS), Numero("qBCProd", COFINS.qBCProd),
                    Numero("vAliqProd", COFINS.vAliqProd), Numero("vCOFINS", COFINS.vCOFINS)});
    }
    if (!Leitor.rExtrai(3, QStringLiteral("COFINSST")).isEmpty()) {
        TCOFINSST& ST = Imposto.COFINSST;
        Le(Leitor, {Numero("vBC", ST.vBC), Numero("pCOFINS", ST.pCOFINS), Numero("qBCProd", ST.qBCProd),
                    Numero("vAliqProd", ST.vAliqProd), Numero("vCOFINS", ST.vCOFINS)});
    }

    if (!Leitor.rExtrai(3, QStringLiteral("ISSQN")).isEmpty()) {
        TISSQN& s = Imposto.ISSQN;
        // cListServ is read as text, which keeps the point in a code such as "14.01".
        Le(Leitor, {Numero("vBC", s.vBC), Numero("vAliq", s.vAliq), Numero("vISSQN", s.vISSQN),
                    Inteiro("cMunFG", s.cMunFG), Texto("cListServ", s.cListServ),
                    Codigo("cSitTrib", s.cSitTrib, StrToISSQNcSitTrib), Numero("vDeducao", s.vDeducao),
                    Numero("vOutro", s.vOutro), Numero("vDescIncond", s.vDescIncond), Numero("vDescCond", s.vDescCond),
                    Numero("vISSRet", s.vISSRet), Codigo("indISS", s.indISS, StrToindISS), Texto("cServico", s.cServico),
                    Inteiro("cMun", s.cMun), Inteiro("cPais", s.cPais), Texto("nProcesso", s.nProcesso),
                    Codigo("indIncentivo", s.indIncentivo, StrToindIncentivo)});
    }

    // impostoDevol stands beside imposto, not inside it, so this level 2 extraction ends the
    // reading of the taxes: the IPI searched next is the one of the returned goods. It has to stay
    // after all the level 3 taxes.
    if (!Leitor.rExtrai(2, QStringLiteral("impostoDevol")).isEmpty()) {
        // Read before the inner IPI becomes the current group, since pDevol lies outside it.
        Le(Leitor, {Numero("pDevol", Det.pDevol)});
        if (!Leitor.rExtrai(3, QStringLiteral("IPI")).isEmpty())
            Le(Leitor, {Numero("vIPIDevol", Det.vIPIDevol)});
    }
}
