// The INI form of an NF-e: the groups after the items.
#include "Conversao.h"
#include "ConversaoNFe.h"
#include "NFe.h"
#include "ZIVoNFeIniInterno.h"

namespace NFeIni {

namespace {

using S = QStringList;
// End mark passed to R.Texto as the default for the key that opens a numbered section. When that
// key is absent the text comes back as FIM, Encerra answers true and the loop stops, so the INI
// needs no stored count. A key whose real value is FIM ends a list in the same way.
const QString FIM = QStringLiteral("FIM");

// LeFinais and EscreveFinais both go through this table, so a row added or renamed here changes
// reading and writing together. The local static is built on the first call and lives until the
// program ends, which keeps the returned reference valid for its callers.
const QList<TLinhaIni<TICMSTot>>& LinhasICMSTot()
{
    using T = TICMSTot;
    // A row holds the short key, the names accepted when reading, the member that receives the
    // value and the default text. With BaseICMS=100 or vBC=100 in the section, T::vBC receives
    // 100. Members of one type are interchangeable to the compiler, so a row pointing at the wrong
    // one still builds and puts the total in another field.
    static const QList<TLinhaIni<T>> Linhas = {
        {"vBC", S{"BaseICMS", "vBC"}, &T::vBC, {}},
        {"vICMS", S{"ValorICMS", "vICMS"}, &T::vICMS, {}},
        {"vICMSDeson", S{"vICMSDeson"}, &T::vICMSDeson, {}},
        {"vFCP", S{"ValorFCP", "vFCP"}, &T::vFCP, {}},
        {"vICMSUFDest", S{"vICMSUFDest"}, &T::vICMSUFDest, {}},
        {"vICMSUFRemet", S{"vICMSUFRemet"}, &T::vICMSUFRemet, {}},
        {"vFCPUFDest", S{"vFCPUFDest"}, &T::vFCPUFDest, {}},
        {"vBCST", S{"BaseICMSSubstituicao", "vBCST"}, &T::vBCST, {}},
        {"vST", S{"ValorICMSSubstituicao", "vST"}, &T::vST, {}},
        {"vFCPST", S{"ValorFCPST", "vFCPST"}, &T::vFCPST, {}},
        {"vFCPSTRet", S{"ValorFCPSTRet", "vFCPSTRet"}, &T::vFCPSTRet, {}},
        {"vProd", S{"ValorProduto", "vProd"}, &T::vProd, {}},
        {"vFrete", S{"ValorFrete", "vFrete"}, &T::vFrete, {}},
        {"vSeg", S{"ValorSeguro", "vSeg"}, &T::vSeg, {}},
        {"vDesc", S{"ValorDesconto", "vDesc"}, &T::vDesc, {}},
        {"vII", S{"ValorII", "vII"}, &T::vII, {}},
        {"vIPI", S{"ValorIPI", "vIPI"}, &T::vIPI, {}},
        {"vIPIDevol", S{"ValorIPIDevol", "vIPIDevol"}, &T::vIPIDevol, {}},
        {"vPIS", S{"ValorPIS", "vPIS"}, &T::vPIS, {}},
        {"vCOFINS", S{"ValorCOFINS", "vCOFINS"}, &T::vCOFINS, {}},
        {"vOutro", S{"ValorOutrasDespesas", "vOutro"}, &T::vOutro, {}},
        {"vNF", S{"ValorNota", "vNF"}, &T::vNF, {}},
        {"vTotTrib", S{"vTotTrib"}, &T::vTotTrib, {}},
    };
    return Linhas;
}

// The key and the accepted name are the same text throughout this group, so each list of names has
// a single entry.
const QList<TLinhaIni<TretTrib>>& LinhasRetTrib()
{
    using T = TretTrib;
    static const QList<TLinhaIni<T>> Linhas = {
        {"vRetPIS", S{"vRetPIS"}, &T::vRetPIS, {}},       {"vRetCOFINS", S{"vRetCOFINS"}, &T::vRetCOFINS, {}},
        {"vRetCSLL", S{"vRetCSLL"}, &T::vRetCSLL, {}},    {"vBCIRRF", S{"vBCIRRF"}, &T::vBCIRRF, {}},
        {"vIRRF", S{"vIRRF"}, &T::vIRRF, {}},             {"vBCRetPrev", S{"vBCRetPrev"}, &T::vBCRetPrev, {}},
        {"vRetPrev", S{"vRetPrev"}, &T::vRetPrev, {}},
    };
    return Linhas;
}

// These rows share one section with LinhasRetTransp and the vehicle keys, so a name used here must
// not clash with theirs. UF belongs to the carrier, while the state of the vehicle has the key
// UFPlaca.
const QList<TLinhaIni<TTransporta>>& LinhasTransporta()
{
    using T = TTransporta;
    static const QList<TLinhaIni<T>> Linhas = {
        {"CNPJCPF", S{"CNPJCPF"}, &T::CNPJCPF, {}},  {"xNome", S{"NomeRazao", "xNome"}, &T::xNome, {}},
        {"IE", S{"IE"}, &T::IE, {}},                 {"xEnder", S{"Endereco", "xEnder"}, &T::xEnder, {}},
        {"xMun", S{"Cidade", "xMun"}, &T::xMun, {}}, {"UF", S{"UF"}, &T::UF, {}},
    };
    return Linhas;
}

// The accepted names include words as general as Valor and Aliquota, although the section also
// holds carrier and vehicle data. Within it they belong to these members, so another amount stored
// there needs a more specific key.
const QList<TLinhaIni<TretTransp>>& LinhasRetTransp()
{
    using T = TretTransp;
    // cMunFG is the one row here with a default of its own: when neither CidadeCod nor cMunFG is
    // given, the text "0" is used in place of an empty one.
    static const QList<TLinhaIni<T>> Linhas = {
        {"vServ", S{"ValorServico", "vServ"}, &T::vServ, {}},
        {"vBCRet", S{"ValorBase", "vBCRet"}, &T::vBCRet, {}},
        {"pICMSRet", S{"Aliquota", "pICMSRet"}, &T::pICMSRet, {}},
        {"vICMSRet", S{"Valor", "vICMSRet"}, &T::vICMSRet, {}},
        {"CFOP", S{"CFOP"}, &T::CFOP, {}},
        {"cMunFG", S{"CidadeCod", "cMunFG"}, &T::cMunFG, "0"},
    };
    return Linhas;
}

// qVol is left out of these rows because LeFinais needs its raw text to detect the end of the
// volume list. Both directions therefore handle it beside the table.
const QList<TLinhaIni<TVolCollectionItem>>& LinhasVol()
{
    using T = TVolCollectionItem;
    static const QList<TLinhaIni<T>> Linhas = {
        {"esp", S{"Especie", "esp"}, &T::esp, {}},
        {"marca", S{"Marca"}, &T::marca, {}},
        {"nVol", S{"Numeracao", "nVol"}, &T::nVol, {}},
        {"pesoL", S{"PesoLiquido", "pesoL"}, &T::pesoL, {}},
        {"pesoB", S{"PesoBruto", "pesoB"}, &T::pesoB, {}},
    };
    return Linhas;
}

// Holds the single-valued fields of the group. The fordia and deduc lists have numbered sections
// of their own and are handled by loops after this table has been applied.
const QList<TLinhaIni<TCana>>& LinhasCana()
{
    using T = TCana;
    static const QList<TLinhaIni<T>> Linhas = {
        {"safra", S{"safra"}, &T::safra, {}},       {"ref", S{"ref"}, &T::ref, {}},
        {"qTotMes", S{"qTotMes"}, &T::qTotMes, {}}, {"qTotAnt", S{"qTotAnt"}, &T::qTotAnt, {}},
        {"qTotGer", S{"qTotGer"}, &T::qTotGer, {}}, {"vFor", S{"vFor"}, &T::vFor, {}},
        {"vTotDed", S{"vTotDed"}, &T::vTotDed, {}}, {"vLiqFor", S{"vLiqFor"}, &T::vLiqFor, {}},
    };
    return Linhas;
}

// The template asks of C just a New() that yields an entry with xCampo and xTexto, so both
// observation lists can use it. Lista is not cleared first, so entries already in it remain.
template <class C>
void LeObservacoes(const TLeitorIni& R, const QString& Primeiro, const QString& Outro, C& Lista)
{
    // Counting starts at 1 and stops at the first number without a Campo: with sections 001, 002
    // and 004 in the file, two entries are read and 004 is not reached. The section name is
    // settled again for each n, so one file may mix both spellings.
    for (int n = 1;; ++n) {
        const QString Num = TresDigitos(n);
        const QString Sec = R.Nome(Primeiro + Num, Outro + Num);
        const QString Campo = R.Texto(Sec, S{"Campo", "xCampo"}, FIM);
        if (Encerra(Campo))
            return;
        // New() comes after the end test; placed before it, the closing section would leave an
        // empty entry in the list.
        auto& Obs = Lista.New();
        Obs.xCampo = Campo;
        Obs.xTexto = R.Texto(Sec, S{"Texto", "xTexto"});
    }
}

// Index 0 goes to section 001, the number at which LeObservacoes starts. An entry with an empty
// xCampo ends that reading loop, so the field must be filled for the entries after it to be read
// back.
template <class C>
void EscreveObservacoes(TEscritorIni& W, const QString& Prefixo, const C& Lista)
{
    for (int i = 0; i < Lista.Count(); ++i) {
        const QString Sec = Prefixo + TresDigitos(i + 1);
        W.Texto(Sec, "xCampo", Lista[i].xCampo);
        W.Texto(Sec, "xTexto", Lista[i].xTexto);
    }
}

}  // namespace

// Fills Nota group by group from the open INI. The lists grow through New() and are not emptied
// here, so Nota should arrive without entries from an earlier read. The EConvertError that
// StrToInt can raise is not caught, so a caller that handles it holds a note filled up to that
// point.
void LeFinais(const TLeitorIni& R, TNFe& Nota)
{
    const QString Total = QStringLiteral("Total");
    const QString ISS = QStringLiteral("ISSQNtot");
    R.Le(Total, Nota.Total.ICMSTot, LinhasICMSTot());
    TISSQNtot& Iss = Nota.Total.ISSQNtot;
    // The long names stand in "Total" and beat the short ones of "ISSQNtot".
    auto LongoOuCurto = [&](const char* Longo, const char* Curto) {
        // Existe decides which name wins, not the size of the value. With ValorServicos=0 in
        // "Total" and vServ=50 in "ISSQNtot", the result is 0, because the long name was found and
        // the short one is not consulted.
        bool Existe = false;
        const QString V = R.Valor(Total, S{Longo}, QString(), &Existe);
        return Currency::FromDouble(IniParaDecimal(Existe ? V : R.Texto(ISS, S{Curto}), 0));
    };
    // EscreveFinais writes these five amounts under the short names in "ISSQNtot", so a file it
    // produced is read through the fallback branch.
    Iss.vServ = LongoOuCurto("ValorServicos", "vServ");
    Iss.vBC = LongoOuCurto("ValorBaseISS", "vBC");
    Iss.vISS = LongoOuCurto("ValorISSQN", "vISS");
    Iss.vPIS = LongoOuCurto("ValorPISISS", "vPIS");
    Iss.vCOFINS = LongoOuCurto("ValorCONFINSISS", "vCOFINS");
    // An absent date reaches IniParaDataHora as the text "0", not as an empty string.
    Iss.dCompet = IniParaDataHora(R.Texto(ISS, S{"dCompet"}, "0"));
    Iss.vDeducao = R.Decimal(ISS, S{"vDeducao"});
    Iss.vOutro = R.Decimal(ISS, S{"vOutro"});
    Iss.vDescIncond = R.Decimal(ISS, S{"vDescIncond"});
    Iss.vDescCond = R.Decimal(ISS, S{"vDescCond"});
    Iss.vISSRet = R.Decimal(ISS, S{"vISSRet"});
    Iss.cRegTrib = R.Codigo(ISS, S{"cRegTrib"}, "1", StrToRegTribISSQN);
    R.Le(QStringLiteral("retTrib"), Nota.Total.retTrib, LinhasRetTrib());

    TTransp& Transp = Nota.Transp;
    // The section name is settled once, and freight mode, carrier, withholding and vehicle are all
    // read from that one section. Data split between "Transportador" and "transp" is therefore not
    // merged.
    const QString T = R.Nome(QStringLiteral("Transportador"), QStringLiteral("transp"));
    Transp.modFrete = R.Codigo(T, S{"FretePorConta", "modFrete"}, "0", StrTomodFrete);
    R.Le(T, Transp.Transporta, LinhasTransporta());
    R.Le(T, Transp.retTransp, LinhasRetTransp());
    Transp.veicTransp.placa = R.Texto(T, S{"Placa"});
    Transp.veicTransp.UF = R.Texto(T, S{"UFPlaca"});
    Transp.veicTransp.RNTC = R.Texto(T, S{"RNTC"});
    Transp.vagao = R.Texto(T, S{"vagao"});
    Transp.balsa = R.Texto(T, S{"balsa"});
    // The plate doubles as the end mark: a Reboque section without placa closes the list even if
    // its UF or RNTC is filled.
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("Reboque") + TresDigitos(n);
        const QString Placa = R.Texto(Sec, S{"placa"}, FIM);
        if (Encerra(Placa))
            break;
        auto& Reb = Transp.Reboque.New();
        Reb.placa = Placa;
        Reb.UF = R.Texto(Sec, S{"UF"});
        Reb.RNTC = R.Texto(Sec, S{"RNTC"});
    }
    for (int n = 1;; ++n) {
        const QString Num = TresDigitos(n);
        const QString Sec = R.Nome(QStringLiteral("Volume") + Num, QStringLiteral("vol") + Num);
        // The quantity is fetched as text so that it can be tested for the end before it is
        // converted. A value of 0 is neither FIM nor empty, so it still counts as a volume.
        const QString Qtd = R.Texto(Sec, S{"Quantidade", "qVol"}, FIM);
        if (Encerra(Qtd))
            break;
        auto& Vol = Transp.Vol.New();
        Vol.qVol = StrToInt(Qtd);  // EConvertError when it is no integer
        R.Le(Sec, Vol, LinhasVol());
        // Seals belong to the volume being read, so their section name carries both numbers: the
        // third seal of volume 2 is in "Lacre002003" or "lacres002003". The inner count restarts
        // at 1 for each volume, and its break leaves the seal loop while the volume loop goes on.
        for (int m = 1;; ++m) {
            const QString Num2 = Num + TresDigitos(m);
            const QString SecL = R.Nome(QStringLiteral("lacres") + Num2, QStringLiteral("Lacre") + Num2);
            const QString Lacre = R.Texto(SecL, S{"nLacre"}, FIM);
            if (Encerra(Lacre))
                break;
            Vol.Lacres.New().nLacre = Lacre;
        }
    }

    // The invoice is a single group, so it is read without an end test, unlike the numbered
    // duplicatas below.
    const QString F = R.Nome(QStringLiteral("Fatura"), QStringLiteral("fat"));
    Nota.Cobr.Fat.nFat = R.Texto(F, S{"Numero", "nFat"});
    Nota.Cobr.Fat.vOrig = R.Decimal(F, S{"ValorOriginal", "vOrig"});
    Nota.Cobr.Fat.vDesc = R.Decimal(F, S{"ValorDesconto", "vDesc"});
    Nota.Cobr.Fat.vLiq = R.Decimal(F, S{"ValorLiquido", "vLiq"});
    for (int n = 1;; ++n) {
        const QString Num = TresDigitos(n);
        const QString Sec = R.Nome(QStringLiteral("Duplicata") + Num, QStringLiteral("dup") + Num);
        // The number of the duplicata is the end mark, so a section with a due date and a value
        // but no number closes the list.
        const QString NDup = R.Texto(Sec, S{"Numero", "nDup"}, FIM);
        if (Encerra(NDup))
            break;
        auto& Dup = Nota.Cobr.Dup.New();
        Dup.nDup = NDup;
        Dup.dVenc = IniParaDataHora(R.Texto(Sec, S{"DataVencimento", "dVenc"}, "0"));
        Dup.vDup = R.Decimal(Sec, S{"Valor", "vDup"});
    }
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("pag") + TresDigitos(n);
        // The payment code is read as text first, since the end test needs FIM or an empty string
        // and not a converted enumeration value.
        const QString TPag = R.Texto(Sec, S{"tPag"}, FIM);
        if (Encerra(TPag))
            break;
        auto& Pag = Nota.pag.New();
        bool ok = false;
        Pag.tPag = StrToFormaPagamento(ok, TPag);
        Pag.vPag = R.Decimal(Sec, S{"vPag"});
        Pag.indPag = R.Codigo(Sec, S{"indPag"}, "0", StrToIndpag);
        Pag.tpIntegra = R.Codigo(Sec, S{"tpIntegra"}, QString(), StrTotpIntegra);
        Pag.CNPJ = R.Texto(Sec, S{"CNPJ"});
        Pag.tBand = R.Codigo(Sec, S{"tBand"}, "99", StrToBandeiraCartao);
        Pag.cAut = R.Texto(Sec, S{"cAut"});
        // vTroco belongs to the whole payment group, not to one entry, and is assigned again on
        // each pass, so the last section read decides it. EscreveFinais relies on this and puts
        // the key in the last section.
        Nota.pag.vTroco = R.Decimal(Sec, S{"vTroco"});
    }

    const QString D = R.Nome(QStringLiteral("DadosAdicionais"), QStringLiteral("infAdic"));
    Nota.InfAdic.infAdFisco = R.Texto(D, S{"Fisco", "infAdFisco"});
    Nota.InfAdic.infCpl = R.Texto(D, S{"Complemento", "infCpl"});
    // "InfAdic001" and so on is the form EscreveFinais writes for obsCont. The three digits keep
    // it apart from the unnumbered "infAdic" section settled above. The fisco list has one
    // spelling, hence the same name twice in the next call.
    LeObservacoes(R, QStringLiteral("obsCont"), QStringLiteral("InfAdic"), Nota.InfAdic.obsCont);
    LeObservacoes(R, QStringLiteral("ObsFisco"), QStringLiteral("ObsFisco"), Nota.InfAdic.obsFisco);
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("procRef") + TresDigitos(n);
        const QString NProc = R.Texto(Sec, S{"nProc"}, FIM);
        if (Encerra(NProc))
            break;
        auto& Proc = Nota.InfAdic.procRef.New();
        Proc.nProc = NProc;
        Proc.indProc = R.Codigo(Sec, S{"indProc"}, "0", StrToindProc);
    }

    const QString E = QStringLiteral("Exporta");
    // Either state counts: the layouts fill one or the other, and the writer writes both.
    if (!Encerra(R.Texto(E, S{"UFembarq"}, FIM)) || !Encerra(R.Texto(E, S{"UFSaidaPais"}, FIM))) {
        // The states are read again without the FIM default. Reusing the tested texts would store
        // FIM as a state whenever just one of the two is given.
        Nota.exporta.UFembarq = R.Texto(E, S{"UFembarq"});
        Nota.exporta.xLocEmbarq = R.Texto(E, S{"xLocEmbarq"});
        Nota.exporta.UFSaidaPais = R.Texto(E, S{"UFSaidaPais"});
        Nota.exporta.xLocExporta = R.Texto(E, S{"xLocExporta"});
        Nota.exporta.xLocDespacho = R.Texto(E, S{"xLocDespacho"});
    }
    const QString C = QStringLiteral("Compra");
    if (R.Dado(C, S{"xNEmp", "xPed", "xCont"})) {
        Nota.compra.xNEmp = R.Texto(C, S{"xNEmp"});
        Nota.compra.xPed = R.Texto(C, S{"xPed"});
        Nota.compra.xCont = R.Texto(C, S{"xCont"});
    }

    R.Le(QStringLiteral("cana"), Nota.cana, LinhasCana());
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("forDia") + TresDigitos(n);
        // The end test has to come before StrToInt: the section after the last day yields FIM,
        // which is no integer and would raise at the end of the list.
        const QString Dia = R.Texto(Sec, S{"dia"}, FIM);
        if (Encerra(Dia))
            break;
        auto& ForDia = Nota.cana.fordia.New();
        ForDia.dia = StrToInt(Dia);  // EConvertError when it is no integer
        ForDia.qtde = R.Decimal(Sec, S{"qtde"});
    }
    for (int n = 1;; ++n) {
        const QString Sec = QStringLiteral("deduc") + TresDigitos(n);
        const QString XDed = R.Texto(Sec, S{"xDed"}, FIM);
        if (Encerra(XDed))
            break;
        auto& Ded = Nota.cana.deduc.New();
        Ded.xDed = XDed;
        Ded.vDed = R.Decimal(Sec, S{"vDed"});
    }

    const QString RT = QStringLiteral("infRespTec");
    // Here the section itself is tested, not a key. An existing but incomplete section still
    // causes all four fields to be assigned.
    if (R.Ini.SectionExists(RT)) {
        Nota.infRespTec.CNPJ = R.Texto(RT, S{"CNPJ"});
        Nota.infRespTec.xContato = R.Texto(RT, S{"xContato"});
        Nota.infRespTec.email = R.Texto(RT, S{"email"});
        Nota.infRespTec.fone = R.Texto(RT, S{"fone"});
    }
}

// Counterpart of LeFinais. Where the reader accepts two section names, one of them is written. A
// section name or opening key changed here must stay among those LeFinais looks for, or the group
// or list is not found when the file is read back.
void EscreveFinais(TEscritorIni& W, const TNFe& Nota)
{
    W.Escreve(QStringLiteral("Total"), Nota.Total.ICMSTot, LinhasICMSTot());
    const QString ISS = QStringLiteral("ISSQNtot");
    const TISSQNtot& Iss = Nota.Total.ISSQNtot;
    W.Decimal(ISS, "vServ", Iss.vServ);
    W.Decimal(ISS, "vBC", Iss.vBC);
    W.Decimal(ISS, "vISS", Iss.vISS);
    W.Decimal(ISS, "vPIS", Iss.vPIS);
    W.Decimal(ISS, "vCOFINS", Iss.vCOFINS);
    W.DataHora(ISS, "dCompet", Iss.dCompet);
    W.Decimal(ISS, "vDeducao", Iss.vDeducao);
    W.Decimal(ISS, "vOutro", Iss.vOutro);
    W.Decimal(ISS, "vDescIncond", Iss.vDescIncond);
    W.Decimal(ISS, "vDescCond", Iss.vDescCond);
    W.Decimal(ISS, "vISSRet", Iss.vISSRet);
    // Enumerations go out as their code text; the reader turns it back with the matching StrTo
    // function, so the two conversions have to agree.
    W.Texto(ISS, "cRegTrib", RegTribISSQNToStr(Iss.cRegTrib));
    W.Escreve(QStringLiteral("retTrib"), Nota.Total.retTrib, LinhasRetTrib());

    const TTransp& Transp = Nota.Transp;
    const QString T = QStringLiteral("Transportador");
    W.Texto(T, "modFrete", modFreteToStr(Transp.modFrete));
    W.Escreve(T, Transp.Transporta, LinhasTransporta());
    W.Escreve(T, Transp.retTransp, LinhasRetTransp());
    W.Texto(T, "Placa", Transp.veicTransp.placa);
    W.Texto(T, "UFPlaca", Transp.veicTransp.UF);
    W.Texto(T, "RNTC", Transp.veicTransp.RNTC);
    W.Texto(T, "vagao", Transp.vagao);
    W.Texto(T, "balsa", Transp.balsa);
    for (int i = 0; i < Transp.Reboque.Count(); ++i) {
        const QString Sec = QStringLiteral("Reboque") + TresDigitos(i + 1);
        W.Texto(Sec, "placa", Transp.Reboque[i].placa);
        W.Texto(Sec, "UF", Transp.Reboque[i].UF);
        W.Texto(Sec, "RNTC", Transp.Reboque[i].RNTC);
    }
    // The nesting of seals within volumes is flattened into section names. Vol[1] goes to
    // "Volume002", and its first seal, Lacres[0], goes to "Lacre002001".
    for (int i = 0; i < Transp.Vol.Count(); ++i) {
        const auto& Vol = Transp.Vol[i];
        const QString Num = TresDigitos(i + 1);
        const QString Sec = QStringLiteral("Volume") + Num;
        // This key is what LeFinais tests for the end of the volumes, so it has to be written even
        // though LinhasVol does not contain it.
        W.Inteiro(Sec, "qVol", Vol.qVol);
        W.Escreve(Sec, Vol, LinhasVol());
        for (int j = 0; j < Vol.Lacres.Count(); ++j)
            W.Texto(QStringLiteral("Lacre") + Num + TresDigitos(j + 1), "nLacre", Vol.Lacres[j].nLacre);
    }

    const QString F = QStringLiteral("Fatura");
    W.Texto(F, "nFat", Nota.Cobr.Fat.nFat);
    W.Decimal(F, "vOrig", Nota.Cobr.Fat.vOrig);
    W.Decimal(F, "vDesc", Nota.Cobr.Fat.vDesc);
    W.Decimal(F, "vLiq", Nota.Cobr.Fat.vLiq);
    for (int i = 0; i < Nota.Cobr.Dup.Count(); ++i) {
        const auto& Dup = Nota.Cobr.Dup[i];
        const QString Sec = QStringLiteral("Duplicata") + TresDigitos(i + 1);
        // LeFinais stops at the first section whose number is empty, so a duplicata needs nDup for
        // itself and those after it to be read back.
        W.Texto(Sec, "nDup", Dup.nDup);
        W.DataHora(Sec, "dVenc", Dup.dVenc, true);
        W.Decimal(Sec, "vDup", Dup.vDup);
    }
    for (int i = 0; i < Nota.pag.Count(); ++i) {
        const auto& Pag = Nota.pag[i];
        const QString Sec = QStringLiteral("pag") + TresDigitos(i + 1);
        W.Texto(Sec, "tPag", FormaPagamentoToStr(Pag.tPag));
        W.Decimal(Sec, "vPag", Pag.vPag);
        W.Texto(Sec, "indPag", IndpagToStr(Pag.indPag));
        W.Texto(Sec, "tpIntegra", tpIntegraToStr(Pag.tpIntegra));
        W.Texto(Sec, "CNPJ", Pag.CNPJ);
        W.Texto(Sec, "tBand", BandeiraCartaoToStr(Pag.tBand));
        W.Texto(Sec, "cAut", Pag.cAut);
        // One value for the whole group, written in the last section because the reader keeps what
        // the last section gives. Written in the first of three, it would be replaced when
        // sections 002 and 003 are read.
        if (i == Nota.pag.Count() - 1)
            W.Decimal(Sec, "vTroco", Nota.pag.vTroco);
    }

    const QString D = QStringLiteral("DadosAdicionais");
    W.Texto(D, "infAdFisco", Nota.InfAdic.infAdFisco);
    W.Texto(D, "infCpl", Nota.InfAdic.infCpl);
    EscreveObservacoes(W, QStringLiteral("InfAdic"), Nota.InfAdic.obsCont);
    EscreveObservacoes(W, QStringLiteral("ObsFisco"), Nota.InfAdic.obsFisco);
    for (int i = 0; i < Nota.InfAdic.procRef.Count(); ++i) {
        const QString Sec = QStringLiteral("procRef") + TresDigitos(i + 1);
        W.Texto(Sec, "nProc", Nota.InfAdic.procRef[i].nProc);
        W.Texto(Sec, "indProc", indProcToStr(Nota.InfAdic.procRef[i].indProc));
    }

    const TExporta& Ex = Nota.exporta;
    // Same rule as in LeFinais: one filled state is enough. With both empty, no part of the group
    // is written, the place names included.
    if (!Ex.UFembarq.isEmpty() || !Ex.UFSaidaPais.isEmpty()) {
        const QString E = QStringLiteral("Exporta");
        W.Texto(E, "UFembarq", Ex.UFembarq);
        W.Texto(E, "xLocEmbarq", Ex.xLocEmbarq);
        W.Texto(E, "UFSaidaPais", Ex.UFSaidaPais);
        W.Texto(E, "xLocExporta", Ex.xLocExporta);
        W.Texto(E, "xLocDespacho", Ex.xLocDespacho);
    }
    if (!Nota.compra.xNEmp.isEmpty()) {
        const QString C = QStringLiteral("Compra");
        W.Texto(C, "xNEmp", Nota.compra.xNEmp);
        W.Texto(C, "xPed", Nota.compra.xPed);
        W.Texto(C, "xCont", Nota.compra.xCont);
    }

    // The single fields go out through the table, then the two lists under their own numbered
    // sections. Days and deductions are counted separately, so "forDia002" and "deduc002" are not
    // related.
    W.Escreve(QStringLiteral("cana"), Nota.cana, LinhasCana());
    for (int i = 0; i < Nota.cana.fordia.Count(); ++i) {
        const QString Sec = QStringLiteral("forDia") + TresDigitos(i + 1);
        W.Inteiro(Sec, "dia", Nota.cana.fordia[i].dia);
        W.Decimal(Sec, "qtde", Nota.cana.fordia[i].qtde);
    }
    for (int i = 0; i < Nota.cana.deduc.Count(); ++i) {
        const QString Sec = QStringLiteral("deduc") + TresDigitos(i + 1);
        W.Texto(Sec, "xDed", Nota.cana.deduc[i].xDed);
        W.Decimal(Sec, "vDed", Nota.cana.deduc[i].vDed);
    }

    // Receipt data of the note. LeFinais has no counterpart for this section, so changing these
    // keys does not affect what it reads.
    const QString P = QStringLiteral("procNFe");
    const TProcNFe& Proc = Nota.procNFe;
    W.Texto(P, "tpAmb", TpAmbToStr(Proc.tpAmb));
    W.Texto(P, "verAplic", Proc.verAplic);
    W.Texto(P, "chNFe", Proc.chNFe);
    W.DataHora(P, "dhRecbto", Proc.dhRecbto);
    W.Texto(P, "nProt", Proc.nProt);
    W.Texto(P, "digVal", Proc.digVal);
    W.Inteiro(P, "cStat", Proc.cStat);
    W.Texto(P, "xMotivo", Proc.xMotivo);
}

}  // namespace NFeIni
