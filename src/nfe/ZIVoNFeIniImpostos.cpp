// The INI form of an NF-e: the tax sections of an item.
#include "Conversao.h"
#include "NFe.h"
#include "ZIVoNFeIniInterno.h"

namespace NFeIni {

namespace {

using S = QStringList;
// End mark used as the default for the key that shows whether a tax section is there. An absent
// key gives FIM, Encerra answers true and the group is left as it was.
const QString FIM = QStringLiteral("FIM");

// The ICMS rows are spread over three tables because coded fields lie between them: modBC is
// handled before this one, modBCST before the second and motDesICMS before the third. The split
// keeps that sequence when writing, while the plain values still share one description for both
// directions.
const QList<TLinhaIni<TICMS>>& LinhasICMS1()
{
    using T = TICMS;
    static const QList<TLinhaIni<T>> Linhas = {
        {"pRedBC", S{"PercentualReducao", "pRedBC"}, &T::pRedBC, {}},
        {"vBC", S{"ValorBase", "vBC"}, &T::vBC, {}},
        {"pICMS", S{"Aliquota", "pICMS"}, &T::pICMS, {}},
        {"vICMS", S{"Valor", "vICMS"}, &T::vICMS, {}},
        {"vBCFCP", S{"ValorBaseFCP", "vBCFCP"}, &T::vBCFCP, {}},
        {"pFCP", S{"PercentualFCP", "pFCP"}, &T::pFCP, {}},
        {"vFCP", S{"ValorFCP", "vFCP"}, &T::vFCP, {}},
    };
    return Linhas;
}

// Second run of ICMS rows, used after modBCST. The accepted names differ from those of the first
// table by endings such as ST, since all three tables work on the same section: Valor is vICMS,
// ValorST is vICMSST.
const QList<TLinhaIni<TICMS>>& LinhasICMS2()
{
    using T = TICMS;
    static const QList<TLinhaIni<T>> Linhas = {
        {"pMVAST", S{"PercentualMargemST", "pMVAST"}, &T::pMVAST, {}},
        {"pRedBCST", S{"PercentualReducaoST", "pRedBCST"}, &T::pRedBCST, {}},
        {"vBCST", S{"ValorBaseST", "vBCST"}, &T::vBCST, {}},
        {"pICMSST", S{"AliquotaST", "pICMSST"}, &T::pICMSST, {}},
        {"vICMSST", S{"ValorST", "vICMSST"}, &T::vICMSST, {}},
        {"vBCFCPST", S{"ValorBaseFCPST", "vBCFCPST"}, &T::vBCFCPST, {}},
        {"pFCPST", S{"PercentualFCPST", "pFCPST"}, &T::pFCPST, {}},
        {"vFCPST", S{"ValorFCPST", "vFCPST"}, &T::vFCPST, {}},
        {"UFST", S{"UFST"}, &T::UFST, {}},
        {"pBCOp", S{"pBCOp"}, &T::pBCOp, {}},
        {"vBCSTRet", S{"vBCSTRet"}, &T::vBCSTRet, {}},
        {"pST", S{"pST"}, &T::pST, {}},
        {"vICMSSTRet", S{"vICMSSTRet"}, &T::vICMSSTRet, {}},
        {"vBCFCPSTRet", S{"ValorBaseFCPSTRes", "vBCFCPSTRet"}, &T::vBCFCPSTRet, {}},
        {"pFCPSTRet", S{"PercentualFCPSTRet", "pFCPSTRet"}, &T::pFCPSTRet, {}},
        {"vFCPSTRet", S{"ValorFCPSTRet", "vFCPSTRet"}, &T::vFCPSTRet, {}},
    };
    return Linhas;
}

// Last run of ICMS rows, used after motDesICMS. These fields have a single accepted name, equal to
// the key.
const QList<TLinhaIni<TICMS>>& LinhasICMS3()
{
    using T = TICMS;
    static const QList<TLinhaIni<T>> Linhas = {
        {"pCredSN", S{"pCredSN"}, &T::pCredSN, {}},
        {"vCredICMSSN", S{"vCredICMSSN"}, &T::vCredICMSSN, {}},
        {"vBCSTDest", S{"vBCSTDest"}, &T::vBCSTDest, {}},
        {"vICMSSTDest", S{"vICMSSTDest"}, &T::vICMSSTDest, {}},
        {"vICMSDeson", S{"vICMSDeson"}, &T::vICMSDeson, {}},
        {"vICMSOp", S{"vICMSOp"}, &T::vICMSOp, {}},
        {"pDif", S{"pDif"}, &T::pDif, {}},
        {"vICMSDif", S{"vICMSDif"}, &T::vICMSDif, {}},
        {"pRedBCEfet", S{"pRedBCEfet"}, &T::pRedBCEfet, {}},
        {"vBCEfet", S{"vBCEfet"}, &T::vBCEfet, {}},
        {"pICMSEfet", S{"pICMSEfet"}, &T::pICMSEfet, {}},
        {"vICMSEfet", S{"vICMSEfet"}, &T::vICMSEfet, {}},
        {"vICMSSubstituto", S{"vICMSSubstituto"}, &T::vICMSSubstituto, {}},
    };
    return Linhas;
}

// vBCUFDest is a row here and also the key LeImpostos tests before using the table, so renaming it
// means changing both places.
const QList<TLinhaIni<TICMSUFDest>>& LinhasUFDest()
{
    using T = TICMSUFDest;
    static const QList<TLinhaIni<T>> Linhas = {
        {"vBCUFDest", S{"vBCUFDest"}, &T::vBCUFDest, {}},
        {"vBCFCPUFDest", S{"vBCFCPUFDest"}, &T::vBCFCPUFDest, {}},
        {"pICMSUFDest", S{"pICMSUFDest"}, &T::pICMSUFDest, {}},
        {"pICMSInter", S{"pICMSInter"}, &T::pICMSInter, {}},
        {"pICMSInterPart", S{"pICMSInterPart"}, &T::pICMSInterPart, {}},
        {"vICMSUFDest", S{"vICMSUFDest"}, &T::vICMSUFDest, {}},
        {"vICMSUFRemet", S{"vICMSUFRemet"}, &T::vICMSUFRemet, {}},
        {"pFCPUFDest", S{"pFCPUFDest"}, &T::pFCPUFDest, {}},
        {"vFCPUFDest", S{"vFCPUFDest"}, &T::vFCPUFDest, {}},
    };
    return Linhas;
}

// CST is not among the rows because it needs a conversion that can fail, and LeImpostos applies
// the table just when that succeeds. qSelo is the one row with a default of its own, "0".
const QList<TLinhaIni<TIPI>>& LinhasIPI()
{
    using T = TIPI;
    static const QList<TLinhaIni<T>> Linhas = {
        {"cEnq", S{"CodigoEnquadramento", "cEnq"}, &T::cEnq, {}},
        {"clEnq", S{"ClasseEnquadramento", "clEnq"}, &T::clEnq, {}},
        {"CNPJProd", S{"CNPJProdutor", "CNPJProd"}, &T::CNPJProd, {}},
        {"cSelo", S{"CodigoSeloIPI", "cSelo"}, &T::cSelo, {}},
        {"qSelo", S{"QuantidadeSelos", "qSelo"}, &T::qSelo, "0"},
        {"vBC", S{"ValorBase", "vBC"}, &T::vBC, {}},
        {"qUnid", S{"Quantidade", "qUnid"}, &T::qUnid, {}},
        {"vUnid", S{"ValorUnidade", "vUnid"}, &T::vUnid, {}},
        {"pIPI", S{"Aliquota", "pIPI"}, &T::pIPI, {}},
        {"vIPI", S{"Valor", "vIPI"}, &T::vIPI, {}},
    };
    return Linhas;
}

// The ISSQN rows are split in two around cMunFG, cListServ and cSitTrib, which are handled one by
// one between the tables.
const QList<TLinhaIni<TISSQN>>& LinhasISSQN1()
{
    using T = TISSQN;
    static const QList<TLinhaIni<T>> Linhas = {
        {"vBC", S{"ValorBase", "vBC"}, &T::vBC, {}},
        {"vAliq", S{"Aliquota", "vAliq"}, &T::vAliq, {}},
        {"vISSQN", S{"ValorISSQN", "vISSQN"}, &T::vISSQN, {}},
    };
    return Linhas;
}

// Used after cSitTrib in both directions; the remaining ISSQN fields follow it singly.
const QList<TLinhaIni<TISSQN>>& LinhasISSQN2()
{
    using T = TISSQN;
    static const QList<TLinhaIni<T>> Linhas = {
        {"vDeducao", S{"ValorDeducao", "vDeducao"}, &T::vDeducao, {}},
        {"vOutro", S{"ValorOutro", "vOutro"}, &T::vOutro, {}},
        {"vDescIncond", S{"ValorDescontoIncondicional", "vDescIncond"}, &T::vDescIncond, {}},
        {"vDescCond", S{"vDescontoCondicional", "vDescCond"}, &T::vDescCond, {}},
        {"vISSRet", S{"ValorISSRetido", "vISSRet"}, &T::vISSRet, {}},
    };
    return Linhas;
}

// The PIS and COFINS groups share their layout; Nome is "PIS" or "COFINS".
template <class G, class E>
void LePISCOFINS(const TLeitorIni& R, const QString& Sec, const QString& Nome, G& Grupo, E (*Conv)(bool&, const QString&),
                 Currency G::*Aliquota, Currency G::*Valor)
{
    // CST decides whether the group exists. Without it the function returns at once and Grupo
    // keeps its values, even if the section holds amounts.
    const QString Cst = R.Texto(Sec, S{"CST"}, FIM);
    if (Encerra(Cst))
        return;
    bool ok = false;
    // The converted code is stored before ok is checked. With an unknown code, CST holds whatever
    // Conv returned and the amounts stay untouched.
    Grupo.CST = Conv(ok, Cst);
    if (!ok)
        return;
    Grupo.vBC = R.Decimal(Sec, S{"ValorBase", "vBC"});
    // The short key is built from Nome, giving "pPIS" or "pCOFINS". The member comes in as a
    // pointer because the rate and the value have different names in TPIS and TCOFINS, while vBC,
    // qBCProd and vAliqProd are named alike in both.
    Grupo.*Aliquota = R.Decimal(Sec, S{QStringLiteral("Aliquota"), QStringLiteral("p") + Nome});
    Grupo.qBCProd = R.Decimal(Sec, S{"Quantidade", "qBCProd"});
    Grupo.vAliqProd = R.Decimal(Sec, S{"ValorAliquota", "vAliqProd"});
    Grupo.*Valor = R.Decimal(Sec, S{QStringLiteral("Valor"), QStringLiteral("v") + Nome});
}

// Cst arrives already converted to text, and rate and value as plain amounts, since their
// conversion function and member names differ between the two taxes. The rest is taken from Grupo
// under names both types share.
template <class G>
void EscrevePISCOFINS(TEscritorIni& W, const QString& Sec, const QString& Nome, const G& Grupo, const QString& Cst,
                      Currency Aliquota, Currency Valor)
{
    W.Texto(Sec, "CST", Cst);
    const QString P = QStringLiteral("p") + Nome, V = QStringLiteral("v") + Nome;
    // The code selects the way the tax is worked out and so which keys are written: base and
    // percentage for 01 and 02, quantity and amount per unit for 03, and both sets for 99. For
    // other codes the section holds CST alone.
    if (Cst == QLatin1String("01") || Cst == QLatin1String("02")) {
        W.Decimal(Sec, "vBC", Grupo.vBC);
        W.Decimal(Sec, P, Aliquota);
        W.Decimal(Sec, V, Valor);
    } else if (Cst == QLatin1String("03")) {
        W.Decimal(Sec, "qBCProd", Grupo.qBCProd);
        W.Decimal(Sec, "vAliqProd", Grupo.vAliqProd);
        W.Decimal(Sec, V, Valor);
    } else if (Cst == QLatin1String("99")) {
        W.Decimal(Sec, "vBC", Grupo.vBC);
        W.Decimal(Sec, P, Aliquota);
        W.Decimal(Sec, "qBCProd", Grupo.qBCProd);
        W.Decimal(Sec, "vAliqProd", Grupo.vAliqProd);
        W.Decimal(Sec, V, Valor);
    }
}

// The ST groups are read when "ValorBase" + "Quantidade" (absent: "F" and
// "IM"), or else "vBC" + "qBCProd", give something other than "FIM" or empty.
bool LerST(const TLeitorIni& R, const QString& Sec)
{
    // The two defaults join to "FIM" exactly when both keys are absent, so one comparison covers
    // the pair. ValorBase=100 alone gives "100IM" and Quantidade=5 alone gives "F5"; either one
    // means the group is read. If both long names are absent, the short pair gets the same test.
    QString Teste = R.Texto(Sec, S{"ValorBase"}, "F") + R.Texto(Sec, S{"Quantidade"}, "IM");
    if (Teste == FIM)
        Teste = R.Texto(Sec, S{"vBC"}, "F") + R.Texto(Sec, S{"qBCProd"}, "IM");
    return !Encerra(Teste);
}

}  // namespace

// Reads the tax sections of one item, where Num is the suffix of the section names: "001" leads to
// "ICMS001", "IPI001" and so on. Each tax is tested on its own, so a missing section leaves that
// group of Item as it was and the next is still read.
void LeImpostos(const TLeitorIni& R, const QString& Num, TDetCollectionItem& Item)
{
    TImposto& Imp = Item.Imposto;
    const QString SI = QStringLiteral("ICMS") + Num;
    // Either code is enough to open the group, so an item that carries CSOSN and no CST is read as
    // well.
    if (!Encerra(R.Texto(SI, S{"CST"}, FIM)) || !Encerra(R.Texto(SI, S{"CSOSN"}, FIM))) {
        TICMS& I = Imp.ICMS;
        I.orig = R.Codigo(SI, S{"Origem", "orig"}, "0", StrToOrig);
        // Reached without a CST when CSOSN alone opened the group; the default "00" is converted
        // in that case.
        I.CST = R.Codigo(SI, S{"CST"}, "00", StrToCSTICMS);
        I.CSOSN = R.Codigo(SI, S{"CSOSN"}, QString(), StrToCSOSNIcms);
        I.modBC = R.Codigo(SI, S{"Modalidade", "modBC"}, "0", StrTomodBC);
        R.Le(SI, I, LinhasICMS1());
        I.modBCST = R.Codigo(SI, S{"ModalidadeST", "modBCST"}, "0", StrTomodBCST);
        R.Le(SI, I, LinhasICMS2());
        I.motDesICMS = R.Codigo(SI, S{"motDesICMS"}, "0", StrTomotDesICMS);
        R.Le(SI, I, LinhasICMS3());
    }

    // Two spellings of the section name are accepted; EscreveImpostos uses the first. Sec is a
    // working variable reassigned before each of the following groups, so a block moved elsewhere
    // has to take its assignment along.
    QString Sec = R.Nome(QStringLiteral("ICMSUFDEST") + Num, QStringLiteral("ICMSUFDest") + Num);
    if (!Encerra(R.Texto(Sec, S{"vBCUFDest"}, FIM)))
        R.Le(Sec, Imp.ICMSUFDest, LinhasUFDest());

    Sec = QStringLiteral("IPI") + Num;
    const QString CstIpi = R.Texto(Sec, S{"CST"}, FIM);
    if (!Encerra(CstIpi)) {
        // An unrecognised CST keeps the other IPI fields from being read, the same rule
        // LePISCOFINS applies to its two taxes.
        bool ok = false;
        Imp.IPI.CST = StrToCSTIPI(ok, CstIpi);
        if (ok)
            R.Le(Sec, Imp.IPI, LinhasIPI());
    }

    Sec = QStringLiteral("II") + Num;
    // The base is the test for this group. It is compared as text, so a base of 0 still opens it.
    if (!Encerra(R.Texto(Sec, S{"ValorBase", "vBC"}, FIM))) {
        Imp.II.vBc = R.Decimal(Sec, S{"ValorBase", "vBC"});
        Imp.II.vDespAdu = R.Decimal(Sec, S{"ValorDespAduaneiras", "vDespAdu"});
        Imp.II.vII = R.Decimal(Sec, S{"ValorII", "vII"});
        Imp.II.vIOF = R.Decimal(Sec, S{"ValorIOF", "vIOF"});
    }

    // The conversion function and the two member pointers are all that separates this call from
    // the COFINS one below. They must belong to the same tax as the two names before them.
    LePISCOFINS(R, QStringLiteral("PIS") + Num, QStringLiteral("PIS"), Imp.PIS, StrToCSTPIS, &TPIS::pPIS, &TPIS::vPIS);
    Sec = QStringLiteral("PISST") + Num;
    // The ST group is independent of the PIS group above: it has its own section and is read even
    // when CST was absent there. LerST also opens it for a quantity without a base.
    if (LerST(R, Sec)) {
        Imp.PISST.vBc = R.Decimal(Sec, S{"ValorBase", "vBC"});
        Imp.PISST.pPis = R.Decimal(Sec, S{"AliquotaPerc", "pPis"});
        Imp.PISST.qBCProd = R.Decimal(Sec, S{"Quantidade", "qBCProd"});
        Imp.PISST.vAliqProd = R.Decimal(Sec, S{"AliquotaValor", "vAliqProd"});
        Imp.PISST.vPIS = R.Decimal(Sec, S{"ValorPISST", "vPIS"});
    }
    LePISCOFINS(R, QStringLiteral("COFINS") + Num, QStringLiteral("COFINS"), Imp.COFINS, StrToCSTCOFINS,
                &TCOFINS::pCOFINS, &TCOFINS::vCOFINS);
    Sec = QStringLiteral("COFINSST") + Num;
    if (LerST(R, Sec)) {
        Imp.COFINSST.vBC = R.Decimal(Sec, S{"ValorBase", "vBC"});
        Imp.COFINSST.pCOFINS = R.Decimal(Sec, S{"AliquotaPerc", "pCOFINS"});
        Imp.COFINSST.qBCProd = R.Decimal(Sec, S{"Quantidade", "qBCProd"});
        Imp.COFINSST.vAliqProd = R.Decimal(Sec, S{"AliquotaValor", "vAliqProd"});
        Imp.COFINSST.vCOFINS = R.Decimal(Sec, S{"ValorCOFINSST", "vCOFINS"});
    }

    Sec = QStringLiteral("ISSQN") + Num;
    const QString BaseIss = R.Texto(Sec, S{"ValorBase", "vBC"}, FIM);
    // Stricter than the other groups, which accept a base of 0: here it must also be above zero.
    // ValorBase=0 passes the first test and fails the second, so the whole section is ignored.
    // EscreveImpostos applies the same limit.
    if (!Encerra(BaseIss) && IniParaDecimal(BaseIss, 0) > 0) {
        TISSQN& Iss = Imp.ISSQN;
        R.Le(Sec, Iss, LinhasISSQN1());
        Iss.cMunFG = R.InteiroEstrito(Sec, S{"MunicipioFatoGerador", "cMunFG"}, 0);
        Iss.cListServ = R.Texto(Sec, S{"CodigoServico", "cListServ"});
        Iss.cSitTrib = R.Codigo(Sec, S{"cSitTrib"}, QString(), StrToISSQNcSitTrib);
        R.Le(Sec, Iss, LinhasISSQN2());
        Iss.indISS = R.Codigo(Sec, S{"indISS"}, QString(), StrToindISS);
        Iss.cServico = R.Texto(Sec, S{"cServico"});
        Iss.cMun = R.Inteiro(Sec, S{"cMun"}, 0);
        // An absent cPais becomes 1058, while an absent cMun just above becomes 0.
        Iss.cPais = R.Inteiro(Sec, S{"cPais"}, 1058);
        Iss.nProcesso = R.Texto(Sec, S{"nProcesso"});
        Iss.indIncentivo = R.Codigo(Sec, S{"indIncentivo"}, QString(), StrToindIncentivo);
    }
}

// Writes the sections that LeImpostos reads, with the same Num suffix. ICMS, the destination state
// group, and the CST of PIS and COFINS are written without a condition; the other groups depend on
// their amounts, so an item without them does not get those sections.
void EscreveImpostos(TEscritorIni& W, const QString& Num, const TDetCollectionItem& Item)
{
    const TImposto& Imp = Item.Imposto;
    const QString SI = QStringLiteral("ICMS") + Num;
    const TICMS& I = Imp.ICMS;
    W.Texto(SI, "orig", OrigToStr(I.orig));
    W.Texto(SI, "CST", CSTICMSToStr(I.CST));
    // An unset CSOSN is written as "0" instead of through the conversion. The CST key next to it
    // is written in any case, so it can open the group on reading.
    W.Texto(SI, "CSOSN", I.CSOSN == csosnVazio ? QStringLiteral("0") : CSOSNIcmsToStr(I.CSOSN));
    W.Texto(SI, "modBC", modBCToStr(I.modBC));
    W.Escreve(SI, I, LinhasICMS1());
    W.Texto(SI, "modBCST", modBCSTToStr(I.modBCST));
    W.Escreve(SI, I, LinhasICMS2());
    W.Texto(SI, "motDesICMS", motDesICMSToStr(I.motDesICMS));
    W.Escreve(SI, I, LinhasICMS3());

    W.Escreve(QStringLiteral("ICMSUFDEST") + Num, Imp.ICMSUFDest, LinhasUFDest());

    const TIPI& Ipi = Imp.IPI;
    // Currency() is zero, so a positive base, quantity or value is enough. The framing code 999
    // forces the section even with no amounts: zeros with cEnq "999" are written, zeros with
    // another code are not.
    if (Ipi.vBC > Currency() || Ipi.qUnid > Currency() || Ipi.vIPI > Currency() || Ipi.cEnq == QLatin1String("999")) {
        const QString Sec = QStringLiteral("IPI") + Num;
        W.Texto(Sec, "CST", CSTIPIToStr(Ipi.CST));
        W.Escreve(Sec, Ipi, LinhasIPI());
    }
    if (Imp.II.vBc > Currency()) {
        const QString Sec = QStringLiteral("II") + Num;
        W.Decimal(Sec, "vBc", Imp.II.vBc);
        W.Decimal(Sec, "vDespAdu", Imp.II.vDespAdu);
        W.Decimal(Sec, "vII", Imp.II.vII);
        W.Decimal(Sec, "vIOF", Imp.II.vIOF);
    }
    // The PIS section is written for each item, at least with its CST, because the function has no
    // condition before that key.
    EscrevePISCOFINS(W, QStringLiteral("PIS") + Num, QStringLiteral("PIS"), Imp.PIS, CSTPISToStr(Imp.PIS.CST),
                     Imp.PIS.pPIS, Imp.PIS.vPIS);
    if (Imp.PISST.vBc > Currency()) {
        const QString Sec = QStringLiteral("PISST") + Num;
        W.Decimal(Sec, "vBc", Imp.PISST.vBc);
        W.Decimal(Sec, "pPis", Imp.PISST.pPis);
        W.Decimal(Sec, "qBCProd", Imp.PISST.qBCProd);
        W.Decimal(Sec, "vAliqProd", Imp.PISST.vAliqProd);
        W.Decimal(Sec, "vPIS", Imp.PISST.vPIS);
    }
    EscrevePISCOFINS(W, QStringLiteral("COFINS") + Num, QStringLiteral("COFINS"), Imp.COFINS,
                     CSTCOFINSToStr(Imp.COFINS.CST), Imp.COFINS.pCOFINS, Imp.COFINS.vCOFINS);
    if (Imp.COFINSST.vBC > Currency()) {
        const QString Sec = QStringLiteral("COFINSST") + Num;
        W.Decimal(Sec, "vBC", Imp.COFINSST.vBC);
        W.Decimal(Sec, "pCOFINS", Imp.COFINSST.pCOFINS);
        W.Decimal(Sec, "qBCProd", Imp.COFINSST.qBCProd);
        W.Decimal(Sec, "vAliqProd", Imp.COFINSST.vAliqProd);
        W.Decimal(Sec, "vCOFINS", Imp.COFINSST.vCOFINS);
    }
    const TISSQN& Iss = Imp.ISSQN;
    // Matches the reader, which ignores an ISSQN section whose base is not above zero. Relaxing
    // the test on one side alone would write sections that are not read back.
    if (Iss.vBC > Currency()) {
        const QString Sec = QStringLiteral("ISSQN") + Num;
        W.Escreve(Sec, Iss, LinhasISSQN1());
        W.Inteiro(Sec, "cMunFG", Iss.cMunFG);
        W.Texto(Sec, "cListServ", Iss.cListServ);
        W.Texto(Sec, "cSitTrib", ISSQNcSitTribToStr(Iss.cSitTrib));
        W.Escreve(Sec, Iss, LinhasISSQN2());
        W.Texto(Sec, "indISS", indISSToStr(Iss.indISS));
        W.Texto(Sec, "cServico", Iss.cServico);
        W.Inteiro(Sec, "cMun", Iss.cMun);
        W.Inteiro(Sec, "cPais", Iss.cPais);
        W.Texto(Sec, "nProcesso", Iss.nProcesso);
        W.Texto(Sec, "indIncentivo", indIncentivoToStr(Iss.indIncentivo));
    }
}

}  // namespace NFeIni
