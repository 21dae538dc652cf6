// The INI form of an NF-e: the item's details between its product and its taxes.
#include "ConversaoNFe.h"
#include "NFe.h"
#include "ZIVoNFeIniInterno.h"

namespace NFeIni {

namespace {

using S = QStringList;
// Passed as the default when probing a key entry, so that an absent section and an explicit end
// marker look alike to Encerra. Several loops below have no other way to stop.
const QString FIM = QStringLiteral("FIM");

// The number nDi is not in the table because LeDetalhes reads it beforehand to decide whether the
// declaration exists. The transport and intermediary codes are left out too, as they need
// converters and, on writing, conditions.
const QList<TLinhaIni<TDICollectionItem>>& LinhasDI()
{
    using T = TDICollectionItem;
    static const QList<TLinhaIni<T>> Linhas = {
        {"dDi", S{"DataRegistroDI", "dDi"}, &T::dDi, {}, false, true},
        {"xLocDesemb", S{"LocalDesembaraco", "xLocDesemb"}, &T::xLocDesemb, {}},
        {"UFDesemb", S{"UFDesembaraco", "UFDesemb"}, &T::UFDesemb, {}},
        {"dDesemb", S{"DataDesembaraco", "dDesemb"}, &T::dDesemb, {}, false, true},
        {"cExportador", S{"CodigoExportador", "cExportador"}, &T::cExportador, {}},
    };
    return Linhas;
}

// Holds the plain fields of the vehicle. The operation and condition codes and the last four
// entries are handled next to each use of this table, so a change to the group usually means
// looking at LeDetalhes and EscreveDetalhes as well.
const QList<TLinhaIni<TveicProd>>& LinhasVeiculo()
{
    using T = TveicProd;
    static const QList<TLinhaIni<T>> Linhas = {
        {"Chassi", S{"Chassi"}, &T::chassi, {}},     {"cCor", S{"cCor"}, &T::cCor, {}},
        {"xCor", S{"xCor"}, &T::xCor, {}},           {"pot", S{"pot"}, &T::pot, {}},
        {"Cilin", S{"CM3", "Cilin"}, &T::Cilin, {}}, {"pesoL", S{"pesoL"}, &T::pesoL, {}},
        {"pesoB", S{"pesoB"}, &T::pesoB, {}},        {"nSerie", S{"nSerie"}, &T::nSerie, {}},
        {"tpComb", S{"tpComb"}, &T::tpComb, {}},     {"nMotor", S{"nMotor"}, &T::nMotor, {}},
        {"CMT", S{"CMKG", "CMT"}, &T::CMT, {}},      {"dist", S{"dist"}, &T::dist, {}},
        {"anoMod", S{"anoMod"}, &T::anoMod, "0"},    {"anoFab", S{"anoFab"}, &T::anoFab, "0"},
        {"tpPint", S{"tpPint"}, &T::tpPint, {}},     {"tpVeic", S{"tpVeic"}, &T::tpVeic, "0"},
        {"espVeic", S{"espVeic"}, &T::espVeic, "0"}, {"VIN", S{"VIN"}, &T::VIN, {}},
    };
    return Linhas;
}

// The default "0" for cProdANP matters to the writer, which treats a fuel code of zero as no fuel
// group at all.
const QList<TLinhaIni<TComb>>& LinhasComb()
{
    using T = TComb;
    static const QList<TLinhaIni<T>> Linhas = {
        {"cProdANP", S{"cProdANP"}, &T::cProdANP, "0"}, {"pMixGN", S{"pMixGN"}, &T::pMixGN, {}},
        {"descANP", S{"descANP"}, &T::descANP, {}},     {"pGLP", S{"pGLP"}, &T::pGLP, {}},
        {"pGNn", S{"pGNn"}, &T::pGNn, {}},              {"pGNi", S{"pGNi"}, &T::pGNi, {}},
        {"vPart", S{"vPart"}, &T::vPart, {}},           {"CODIF", S{"CODIF"}, &T::CODIF, {}},
        {"qTemp", S{"qTemp"}, &T::qTemp, {}},           {"UFCons", S{"UFCons"}, &T::UFcons, {}},
    };
    return Linhas;
}

// The quoted names are what appears in the INI and may differ from the members in case, as qBCprod
// does from qBCProd. Renaming a member must not change the string.
const QList<TLinhaIni<TCIDE>>& LinhasCIDE()
{
    using T = TCIDE;
    static const QList<TLinhaIni<T>> Linhas = {
        {"qBCprod", S{"qBCprod"}, &T::qBCProd, {}},
        {"vAliqProd", S{"vAliqProd"}, &T::vAliqProd, {}},
        {"vCIDE", S{"vCIDE"}, &T::vCIDE, {}},
    };
    return Linhas;
}

const QList<TLinhaIni<Tencerrante>>& LinhasEncerrante()
{
    using T = Tencerrante;
    static const QList<TLinhaIni<T>> Linhas = {
        {"nBico", S{"nBico"}, &T::nBico, "0"},         {"nBomba", S{"nBomba"}, &T::nBomba, "0"},
        {"nTanque", S{"nTanque"}, &T::nTanque, "0"},   {"vEncIni", S{"vEncIni"}, &T::vEncIni, {}},
        {"vEncFin", S{"vEncFin"}, &T::vEncFin, {}},
    };
    return Linhas;
}

const QList<TLinhaIni<TICMSComb>>& LinhasICMSComb()
{
    using T = TICMSComb;
    static const QList<TLinhaIni<T>> Linhas = {
        {"vBCICMS", S{"vBCICMS"}, &T::vBCICMS, {}},
        {"vICMS", S{"vICMS"}, &T::vICMS, {}},
        {"vBCICMSST", S{"vBCICMSST"}, &T::vBCICMSST, {}},
        {"vICMSST", S{"vICMSST"}, &T::vICMSST, {}},
    };
    return Linhas;
}

}  // namespace

// Reads the optional groups of one item. Num is the item's number text, and each nested level
// appends its own number to it: the first addition of the third declaration of item 2 is found
// under TresDigitos of 2, 3 and 1 joined in that order. Each group has a key entry that is probed
// first; if it is missing, the group's members are not touched.
void LeDetalhes(const TLeitorIni& R, const QString& Num, const TNFe& Nota, TDetCollectionItem& Item)
{
    // The parameter keeps the signature parallel to EscreveDetalhes, which does need the note for
    // its version.
    Q_UNUSED(Nota);
    TProd& Prod = Item.Prod;
    // The probe has no default, so the first section with an empty or absent NVE ends the list. As
    // with the other lists here, a gap in the numbering hides what comes after it.
    for (int m = 1;; ++m) {
        const QString Nve = R.Texto(QStringLiteral("NVE") + Num + TresDigitos(m), S{"NVE"});
        if (Nve.isEmpty())
            break;
        Prod.NVE.New().NVE = Nve;
    }
    // The lot number is the key: a section with quantity and dates but no nLote counts as the end
    // of the list, not as an incomplete lot.
    for (int m = 1;; ++m) {
        const QString Sec = QStringLiteral("Rastro") + Num + TresDigitos(m);
        const QString Lote = R.Texto(Sec, S{"nLote"});
        if (Lote.isEmpty())
            break;
        auto& Rastro = Prod.rastro.New();
        Rastro.nLote = Lote;
        Rastro.qLote = R.Decimal(Sec, S{"qLote"});
        Rastro.dFab = IniParaDataHora(R.Texto(Sec, S{"dFab"}, "0"));
        Rastro.dVal = IniParaDataHora(R.Texto(Sec, S{"dVal"}, "0"));
        Rastro.cAgreg = R.Texto(Sec, S{"cAgreg"});
    }
    // The key is read and tested before DI.New(), so the item gains no empty declaration when the
    // list ends. Additions are read inside the same pass because their section names contain the
    // declaration's number.
    for (int m = 1;; ++m) {
        const QString NumDI = Num + TresDigitos(m);
        const QString Sec = QStringLiteral("DI") + NumDI;
        const QString NDi = R.Texto(Sec, S{"NumeroDI", "nDi"});
        if (NDi.isEmpty())
            break;
        auto& DI = Prod.DI.New();
        DI.nDi = NDi;
        R.Le(Sec, DI, LinhasDI());
        DI.tpViaTransp = R.Codigo(Sec, S{"tpViaTransp"}, QString(), StrToTipoViaTransp);
        DI.vAFRMM = R.Decimal(Sec, S{"vAFRMM"});
        DI.tpIntermedio = R.Codigo(Sec, S{"tpIntermedio"}, QString(), StrToTipoIntermedio);
        DI.CNPJ = R.Texto(Sec, S{"CNPJ"});
        DI.UFTerceiro = R.Texto(Sec, S{"UFTerceiro"});
        for (int k = 1;; ++k) {
            const QString NumAdi = NumDI + TresDigitos(k);
            const QString SecA = R.Nome(QStringLiteral("LADI") + NumAdi, QStringLiteral("adi") + NumAdi);
            const QString NAdicao = R.Texto(SecA, S{"NumeroAdicao", "nAdicao"}, FIM);
            if (Encerra(NAdicao))
                break;
            auto& Adi = DI.adi.New();
            Adi.nAdicao = StrToInt(NAdicao);  // EConvertError when it is no integer
            // Without an entry, the sequence is the addition's position within its declaration:
            // the third one gets 3. The counter k restarts at 1 for each declaration.
            Adi.nSeqAdi = R.Inteiro(SecA, S{"nSeqAdi"}, k);
            Adi.cFabricante = R.Texto(SecA, S{"CodigoFabricante", "cFabricante"});
            Adi.vDescDI = R.Decimal(SecA, S{"DescontoADI", "vDescDI"});
            Adi.nDraw = R.Texto(SecA, S{"nDraw"});
        }
    }
    for (int m = 1;; ++m) {
        const QString Sec = QStringLiteral("detExport") + Num + TresDigitos(m);
        // Either entry is enough to keep the list going, so an export known only by its drawback
        // number or only by its registration number is accepted. The two are then read separately,
        // since the probe does not tell which one it found.
        if (Encerra(R.Texto(Sec, S{"nRE", "nDraw"}, FIM)))
            break;
        auto& Ex = Prod.detExport.New();
        Ex.nDraw = R.Texto(Sec, S{"nDraw"});
        Ex.nRE = R.Texto(Sec, S{"nRE"});
        Ex.chNFe = R.Texto(Sec, S{"chNFe"});
        Ex.qExport = R.Decimal(Sec, S{"qExport"});
    }
    QString Sec = QStringLiteral("impostoDevol") + Num;
    // The product section may already have supplied these two values in LeItens. A pDevol here
    // replaces both; without it the earlier ones stand.
    if (!Encerra(R.Texto(Sec, S{"pDevol"}, FIM))) {
        Item.pDevol = R.Decimal(Sec, S{"pDevol"});
        Item.vIPIDevol = R.Decimal(Sec, S{"vIPIDevol"});
    }
    Sec = R.Nome(QStringLiteral("Veiculo") + Num, QStringLiteral("veicProd") + Num);
    // The chassis marks the presence of a vehicle. Without this test, an item that is no vehicle
    // would have veicProd filled with defaults such as operation code "0" and condition "1".
    if (!Encerra(R.Texto(Sec, S{"Chassi"}, FIM))) {
        TveicProd& V = Prod.veicProd;
        V.tpOP = R.Codigo(Sec, S{"tpOP"}, "0", StrTotpOP);
        R.Le(Sec, V, LinhasVeiculo());
        V.condVeic = R.Codigo(Sec, S{"condVeic"}, "1", StrTocondVeic);
        V.cMod = R.Texto(Sec, S{"cMod"});
        V.cCorDENATRAN = R.Texto(Sec, S{"cCorDENATRAN"});
        V.lota = R.Inteiro(Sec, S{"lota"}, 0);
        V.tpRest = R.Inteiro(Sec, S{"tpRest"}, 0);
    }
    for (int m = 1;; ++m) {
        const QString N2 = Num + TresDigitos(m);
        const QString SecM = R.Nome(QStringLiteral("Medicamento") + N2, QStringLiteral("med") + N2);
        // The ANVISA code is kept from the probe and reused below, so the entry that decides
        // whether the section exists is also the value stored.
        const QString Anvisa = R.Texto(SecM, S{"cProdANVISA"}, FIM);
        if (Encerra(Anvisa))
            break;
        auto& Med = Prod.med.New();
        Med.nLote = R.Texto(SecM, S{"nLote"});
        Med.cProdANVISA = Anvisa;
        Med.xMotivoIsencao = R.Texto(SecM, S{"xMotivoIsencao"});
        Med.qLote = R.Decimal(SecM, S{"qLote"});
        Med.dFab = IniParaDataHora(R.Texto(SecM, S{"dFab"}, "0"));
        Med.dVal = IniParaDataHora(R.Texto(SecM, S{"dVal"}, "0"));
        Med.vPMC = R.Decimal(SecM, S{"vPMC"});
    }
    // The serial number is the key here, so a weapon section without nSerie ends the list.
    for (int m = 1;; ++m) {
        const QString SecA = QStringLiteral("Arma") + Num + TresDigitos(m);
        const QString Serie = R.Texto(SecA, S{"nSerie"}, FIM);
        if (Encerra(Serie))
            break;
        auto& Arma = Prod.arma.New();
        Arma.tpArma = R.Codigo(SecA, S{"tpArma"}, "0", StrTotpArma);
        Arma.nSerie = Serie;
        Arma.nCano = R.Texto(SecA, S{"nCano"});
        Arma.descr = R.Texto(SecA, S{"descr"});
    }
    Sec = R.Nome(QStringLiteral("Combustivel") + Num, QStringLiteral("comb") + Num);
    // The fuel code governs the whole block: without it none of the five related sections below is
    // looked at, even if present.
    if (!Encerra(R.Texto(Sec, S{"cProdANP"}, FIM))) {
        TComb& C = Prod.comb;
        R.Le(Sec, C, LinhasComb());
        // These three sections are read without a probe of their own. Once the item has a fuel
        // code, an absent one simply yields what the table and reader give for missing entries.
        R.Le(QStringLiteral("CIDE") + Num, C.CIDE, LinhasCIDE());
        R.Le(QStringLiteral("encerrante") + Num, C.encerrante, LinhasEncerrante());
        R.Le(QStringLiteral("ICMSComb") + Num, C.ICMS, LinhasICMSComb());
        const QString Inter = QStringLiteral("ICMSInter") + Num;
        // The interstate and consumption groups are probed by their tax base, so their members
        // keep their previous values when the section is absent.
        if (!Encerra(R.Texto(Inter, S{"vBCICMSSTDest"}, FIM))) {
            C.ICMSInter.vBCICMSSTDest = R.Decimal(Inter, S{"vBCICMSSTDest"});
            C.ICMSInter.vICMSSTDest = R.Decimal(Inter, S{"vICMSSTDest"});
        }
        const QString Cons = QStringLiteral("ICMSCons") + Num;
        if (!Encerra(R.Texto(Cons, S{"vBCICMSSTCons"}, FIM))) {
            C.ICMSCons.vBCICMSSTCons = R.Decimal(Cons, S{"vBCICMSSTCons"});
            C.ICMSCons.vICMSSTCons = R.Decimal(Cons, S{"vICMSSTCons"});
            C.ICMSCons.UFcons = R.Texto(Cons, S{"UFCons"});
        }
    }
}

// Writes the groups in the order LeDetalhes reads them, each only if its key field says it is in
// use. Detail numbers start at 1 while the lists are indexed from 0, hence the m + 1 in the
// section names.
void EscreveDetalhes(TEscritorIni& W, const QString& Num, const TNFe& Nota, const TDetCollectionItem& Item)
{
    const TProd& Prod = Item.Prod;
    // Stops at the first empty entry instead of skipping it, matching the reader, which would not
    // get past an empty section either. The loops for lots and import declarations follow the same
    // rule.
    for (int m = 0; m < Prod.NVE.Count() && !Prod.NVE[m].NVE.isEmpty(); ++m)
        W.Texto(QStringLiteral("NVE") + Num + TresDigitos(m + 1), "NVE", Prod.NVE[m].NVE);
    for (int m = 0; m < Prod.rastro.Count() && !Prod.rastro[m].nLote.isEmpty(); ++m) {
        const auto& Rastro = Prod.rastro[m];
        const QString Sec = QStringLiteral("Rastro") + Num + TresDigitos(m + 1);
        W.Texto(Sec, "nLote", Rastro.nLote);
        W.Decimal(Sec, "qLote", Rastro.qLote);
        W.DataHora(Sec, "dFab", Rastro.dFab);
        W.DataHora(Sec, "dVal", Rastro.dVal);
        W.Texto(Sec, "cAgreg", Rastro.cAgreg);
    }
    for (int m = 0; m < Prod.DI.Count() && !Prod.DI[m].nDi.isEmpty(); ++m) {
        const auto& DI = Prod.DI[m];
        const QString NumDI = Num + TresDigitos(m + 1);
        const QString Sec = QStringLiteral("DI") + NumDI;
        W.Texto(Sec, "nDi", DI.nDi);
        W.Escreve(Sec, DI, LinhasDI());
        W.Texto(Sec, "tpViaTransp", TipoViaTranspToStr(DI.tpViaTransp));
        // The freight surcharge is written only for sea transport; with any other route the entry
        // is left out even if vAFRMM holds a value.
        if (DI.tpViaTransp == tvMaritima)
            W.Decimal(Sec, "vAFRMM", DI.vAFRMM);
        W.Texto(Sec, "tpIntermedio", TipoIntermedioToStr(DI.tpIntermedio));
        // An importer acting on its own account has no third party to name, so the CNPJ and state
        // appear only for the other kinds of intermediation.
        if (DI.tpIntermedio != tiContaPropria) {
            W.Texto(Sec, "CNPJ", DI.CNPJ);
            W.Texto(Sec, "UFTerceiro", DI.UFTerceiro);
        }
        // Additions go out without an emptiness test, so each item in the list gets a section.
        // NumDI ties them to their declaration, as on reading.
        for (int k = 0; k < DI.adi.Count(); ++k) {
            const auto& Adi = DI.adi[k];
            const QString SecA = QStringLiteral("LADI") + NumDI + TresDigitos(k + 1);
            W.Inteiro(SecA, "nAdicao", Adi.nAdicao);
            W.Inteiro(SecA, "nSeqAdi", Adi.nSeqAdi);
            W.Texto(SecA, "cFabricante", Adi.cFabricante);
            W.Decimal(SecA, "vDescDI", Adi.vDescDI);
            W.Texto(SecA, "nDraw", Adi.nDraw);
        }
    }
    for (int m = 0; m < Prod.detExport.Count(); ++m) {
        const auto& Ex = Prod.detExport[m];
        if (Ex.nDraw.isEmpty())
            continue;
        const QString Sec = QStringLiteral("detExport") + Num + TresDigitos(m + 1);
        W.Texto(Sec, "nDraw", Ex.nDraw);
        W.Texto(Sec, "nRe", Ex.nRE);
        W.Texto(Sec, "chNFe", Ex.chNFe);
        W.Decimal(Sec, "qExport", Ex.qExport);
    }
    // The comparison is with a default-constructed Currency, so the section appears only for a
    // value above that. EscreveItens has by then written both figures into the product section
    // unconditionally.
    if (Item.pDevol > Currency()) {
        const QString Sec = QStringLiteral("impostoDevol") + Num;
        W.Decimal(Sec, "pDevol", Item.pDevol);
        W.Decimal(Sec, "vIPIDevol", Item.vIPIDevol);
    }
    const TveicProd& V = Prod.veicProd;
    // Same key as on reading. The code tpOP goes before the table and condVeic after it, which
    // keeps the entry order of the group.
    if (!V.chassi.isEmpty()) {
        const QString Sec = QStringLiteral("Veiculo") + Num;
        W.Texto(Sec, "tpOP", tpOPToStr(V.tpOP));
        W.Escreve(Sec, V, LinhasVeiculo());
        W.Texto(Sec, "condVeic", condVeicToStr(V.condVeic));
        W.Texto(Sec, "cMod", V.cMod);
        W.Texto(Sec, "cCorDENATRAN", V.cCorDENATRAN);
        W.Inteiro(Sec, "lota", V.lota);
        W.Inteiro(Sec, "tpRest", V.tpRest);
    }
    for (int m = 0; m < Prod.med.Count(); ++m) {
        const auto& Med = Prod.med[m];
        const QString Sec = QStringLiteral("Medicamento") + Num + TresDigitos(m + 1);
        // The layout version of the note selects the fields: from 4 on, the ANVISA code and the
        // exemption reason; below that, the lot with its quantity and dates. A note of version
        // 3.10 thus takes the second branch. The maximum price is written in both cases.
        if (Nota.infNFe.Versao() >= 4) {
            W.Texto(Sec, "cProdANVISA", Med.cProdANVISA);
            W.Texto(Sec, "xMotivoIsencao", Med.xMotivoIsencao);
        } else {
            W.Texto(Sec, "nLote", Med.nLote);
            W.Decimal(Sec, "qLote", Med.qLote);
            W.DataHora(Sec, "dFab", Med.dFab, true);
            W.DataHora(Sec, "dVal", Med.dVal, true);
        }
        W.Decimal(Sec, "vPMC", Med.vPMC);
    }
    for (int m = 0; m < Prod.arma.Count(); ++m) {
        const auto& Arma = Prod.arma[m];
        const QString Sec = QStringLiteral("Arma") + Num + TresDigitos(m + 1);
        W.Texto(Sec, "tpArma", tpArmaToStr(Arma.tpArma));
        W.Texto(Sec, "nSerie", Arma.nSerie);
        W.Texto(Sec, "nCano", Arma.nCano);
        W.Texto(Sec, "descr", Arma.descr);
    }
    const TComb& C = Prod.comb;
    // A code of zero means the item is not fuel, and then no related section is written. Otherwise
    // the fuel, CIDE, pump and ICMS sections go out together, whatever their values.
    if (C.cProdANP > 0) {
        W.Escreve(QStringLiteral("Combustivel") + Num, C, LinhasComb());
        W.Escreve(QStringLiteral("CIDE") + Num, C.CIDE, LinhasCIDE());
        W.Escreve(QStringLiteral("encerrante") + Num, C.encerrante, LinhasEncerrante());
        W.Escreve(QStringLiteral("ICMSComb") + Num, C.ICMS, LinhasICMSComb());
        // Unlike the sections above, this one and the next need a tax base above the default
        // Currency value. The reader probes the same entries, so omitting the section leaves those
        // members alone when the text is loaded.
        if (C.ICMSInter.vBCICMSSTDest > Currency()) {
            const QString Sec = QStringLiteral("ICMSInter") + Num;
            W.Decimal(Sec, "vBCICMSSTDest", C.ICMSInter.vBCICMSSTDest);
            W.Decimal(Sec, "vICMSSTDest", C.ICMSInter.vICMSSTDest);
        }
        if (C.ICMSCons.vBCICMSSTCons > Currency()) {
            const QString Sec = QStringLiteral("ICMSCons") + Num;
            W.Decimal(Sec, "vBCICMSSTCons", C.ICMSCons.vBCICMSSTCons);
            W.Decimal(Sec, "vICMSSTCons", C.ICMSCons.vICMSSTCons);
            W.Texto(Sec, "UFCons", C.ICMSCons.UFcons);
        }
    }
}

}  // namespace NFeIni
