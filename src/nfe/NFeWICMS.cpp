// The ICMS group of an item: the variant of the regular regime (by CST) or of
// the Simples Nacional (by CSOSN). The variants are lists of steps over one
// table of fields; the runs they share (own ICMS, ST, FCP, FCP of the ST,
// retained FCP, effective values, relief, partition) are built once.
#include "NFeW.h"
#include "NFeWInterno.h"

#include <array>
#include <vector>

using namespace NFeWInterno;

namespace {
// The fields of the variants after orig and CST/CSOSN.
enum TCampoICMS {
    // Campos() is indexed by these values, so this order and the row order of its table must stay
    // the same. It does not set the order of the output, which comes from the step lists in
    // Variantes(): there pRedBC follows vBC in ICMS90 but precedes it in ICMS20.
    ciModBC,
    ciPRedBC,
    ciVBC,
    ciPICMS,
    ciVICMS,
    ciVICMSOp,
    ciPDif,
    ciVICMSDif,
    ciVBCFCP,
    ciPFCP,
    ciVFCP,
    ciModBCST,
    ciPMVAST,
    ciPRedBCST,
    ciVBCST,
    ciPICMSST,
    ciVICMSST,
    ciVBCFCPST,
    ciPFCPST,
    ciVFCPST,
    ciVBCSTRet,
    ciPST,
    ciVICMSSubstituto,
    ciVICMSSTRet,
    ciVBCFCPSTRet,
    ciPFCPSTRet,
    ciVFCPSTRet,
    ciVBCSTDest,
    ciVICMSSTDest,
    ciPRedBCEfet,
    ciVBCEfet,
    ciPICMSEfet,
    ciVICMSEfet,
    ciVICMSDeson,
    ciMotDesICMS,
    ciPBCOp,
    ciUFST,
    ciPCredSN,
    ciVCredICMSSN,
    // Sizes the table in Campos(). A row too many does not compile, but a missing one does: the
    // last entry would then have a null Tag.
    ciQuantidade
};

// How a field is formatted: an amount (tcDe2, 1 to 15), a rate (four decimals
// from layout 3.10, two before), a rate always with two decimals, a code.
enum TFormatoICMS { fDoCampo, fValor, fAliquota, fAliquota2, fCodigo };

// How often a field occurs: mandatory, optional, by the rejection-938 option,
// or vICMS of ICMS51 (mandatory when pICMS or pDif is not zero).
enum TOcorrenciaICMS { oObrigatoria, oOpcional, oRejeicao938, oVICMS51 };

// Conditions of a step; a step is written when all of its bits hold.
enum TCondicaoICMS : unsigned {
    // Has no bits, so Vale() finds nothing to test and accepts the step. It can also be or-ed into
    // another condition without changing it.
    cSempre = 0,
    // The cAntes and cDesde bits of one layout exclude each other, so two steps can offer
    // alternative forms of a field and at most one of them is written. A step carrying both bits
    // would never be written.
    cAntes200 = 1u << 0,
    cDesde200 = 1u << 1,
    cAntes310 = 1u << 2,
    cDesde310 = 1u << 3,
    cDesde400 = 1u << 4,
    cRetido = 1u << 5,  // an NF-e (model 55) to a buyer that is not a final consumer
    cFCP = 1u << 6,  // vBCFCP, pFCP or vFCP above zero
    cFCP00 = 1u << 7,  // pFCP or vFCP above zero
    cFCPST = 1u << 8,  // vBCFCPST, pFCPST or vFCPST above zero
    cFCPSTRet = 1u << 9,  // vBCFCPSTRet, pFCPSTRet or vFCPSTRet above zero
    cEfetivo = 1u << 10,  // pRedBCEfet, vBCEfet, pICMSEfet or vICMSEfet above zero
    cDeson = 1u << 11,  // vICMSDeson above zero
    cVICMS = 1u << 12,  // vICMS above zero
    cProprio = 1u << 13,  // vBC or vICMS above zero
    cValoresST = 1u << 14,  // vBCST or vICMSST above zero
    cPartilha = 1u << 15,  // the partition form of ICMS10 and ICMS90
    cCST90 = 1u << 16,  // the CST is cst90 itself
    cCredSN = 1u << 17,  // pCredSN above zero
};
// Yields a plain unsigned, the type of TPasso::Condicao, so that a result can be stored there or
// or-ed with further bits.
constexpr unsigned operator|(TCondicaoICMS a, TCondicaoICMS b) { return unsigned(a) | unsigned(b); }

struct TDefCampo {
    const char* Tag;
    const char* Id;
    TFormatoICMS Formato;
    // A pointer to member lets one static table serve every item, since Campo() applies it to the
    // item at hand. It must be set for any field written as an amount or a rate, because those
    // branches dereference it unchecked.
    Currency TICMS::*Valor;  // null for the codes
    const char* Descricao;
    // Size limits of the text, one character unless the row says otherwise: motDesICMS takes 1 to
    // 2 and UFST exactly 2. A step may replace Max but not Min.
    int Min = 1;  // codes only
    int Max = 1;
};

// The fields in the order of TCampoICMS, with their usual ids.
const std::array<TDefCampo, ciQuantidade>& Campos()
{
    // Built on the first call and shared afterwards. Rows are tied to their enumerators by
    // position alone. The ids are no key, as N27a stands both for vBCFCPSTRet and for vICMSDeson.
    static const std::array<TDefCampo, ciQuantidade> Tabela{{
        {"modBC", "N13", fCodigo, nullptr, "Modalidade de determinação da BC do ICMS"},
        {"pRedBC", "N14", fAliquota, &TICMS::pRedBC, "Percentual da Redução de BC"},
        {"vBC", "N15", fValor, &TICMS::vBC, "Valor da BC do ICMS"},
        {"pICMS", "N16", fAliquota, &TICMS::pICMS, "Alíquota do imposto"},
        {"vICMS", "N17", fValor, &TICMS::vICMS, "Valor do ICMS"},
        {"vICMSOp", "N16a", fValor, &TICMS::vICMSOp, "Valor do ICMS da Operação"},
        {"pDif", "N16b", fAliquota, &TICMS::pDif, "Percentual do diferimento"},
        {"vICMSDif", "N16c", fValor, &TICMS::vICMSDif, "Valor do ICMS diferido"},
        {"vBCFCP", "N17a", fValor, &TICMS::vBCFCP, "Valor da Base de Cálculo do FCP"},
        {"pFCP", "N17b", fAliquota, &TICMS::pFCP, "Percentual do Fundo de Combate à Pobreza (FCP)"},
        {"vFCP", "N17c", fValor, &TICMS::vFCP, "Valor do Fundo de Combate à Pobreza (FCP)"},
        {"modBCST", "N18", fCodigo, nullptr, "Modalidade de determinação da BC do ICMS ST"},
        {"pMVAST", "N19", fAliquota, &TICMS::pMVAST, "Percentual da margem de valor Adicionado do ICMS ST"},
        {"pRedBCST", "N20", fAliquota, &TICMS::pRedBCST, "Percentual da Redução de BC do ICMS ST"},
        {"vBCST", "N21", fValor, &TICMS::vBCST, "Valor da BC do ICMS ST"},
        {"pICMSST", "N22", fAliquota, &TICMS::pICMSST, "Alíquota do imposto do ICMS ST"},
        {"vICMSST", "N23", fValor, &TICMS::vICMSST, "Valor do ICMS ST"},
        {"vBCFCPST", "N23a", fValor, &TICMS::vBCFCPST,
         "Valor da Base de Cálculo do FCP retido por Substituição Tributária"},
        {"pFCPST", "N23b", fAliquota, &TICMS::pFCPST, "Percentual do FCP retido por Substituição Tributária"},
        {"vFCPST", "N23d", fValor, &TICMS::vFCPST, "Valor do FCP retido por Substituição Tributária"},
        {"vBCSTRet", "N26", fValor, &TICMS::vBCSTRet, "Valor da BC do ICMS ST retido"},
        {"pST", "N26a", fAliquota, &TICMS::pST, "Alíquota suportada pelo Consumidor Final"},
        {"vICMSSubstituto", "N26b", fValor, &TICMS::vICMSSubstituto, "Valor do ICMS próprio do Substituto"},
        {"vICMSSTRet", "N27", fValor, &TICMS::vICMSSTRet, "Valor do ICMS ST retido"},
        {"vBCFCPSTRet", "N27a", fValor, &TICMS::vBCFCPSTRet,
         "Valor da Base de Cálculo do FCP retido anteriormente por ST"},
        {"pFCPSTRet", "N27b", fAliquota, &TICMS::pFCPSTRet,
         "Percentual do FCP retido anteriormente por Substituição Tributária"},
        {"vFCPSTRet", "N27c", fValor, &TICMS::vFCPSTRet,
         "Valor do FCP retido anteriormente por Substituição Tributária"},
        {"vBCSTDest", "N31", fValor, &TICMS::vBCSTDest, "Valor da BC do ICMS ST da UF destino"},
        {"vICMSSTDest", "N32", fValor, &TICMS::vICMSSTDest, "Valor do ICMS ST da UF destino"},
        {"pRedBCEfet", "N34", fAliquota, &TICMS::pRedBCEfet, "Percentual de redução da base de cálculo efetiva"},
        {"vBCEfet", "N35", fValor, &TICMS::vBCEfet, "Valor da base de cálculo efetiva"},
        {"pICMSEfet", "N36", fAliquota, &TICMS::pICMSEfet, "Alíquota do ICMS efetiva"},
        {"vICMSEfet", "N37", fValor, &TICMS::vICMSEfet, "Valor do ICMS efetivo"},
        {"vICMSDeson", "N27a", fValor, &TICMS::vICMSDeson, "Valor do ICMS desonerado"},
        {"motDesICMS", "N28", fCodigo, nullptr, "Motivo da desoneração do ICMS", 1, 2},
        {"pBCOp", "N25", fAliquota, &TICMS::pBCOp, "Percentual da BC operação própria"},
        {"UFST", "N24", fCodigo, nullptr, "UF para qual é devido o ICMS ST", 2, 2},
        {"pCredSN", "N29", fAliquota, &TICMS::pCredSN,
         "Alíquota aplicável de cálculo do crédito (Simples Nacional)"},
        {"vCredICMSSN", "N30", fValor, &TICMS::vCredICMSSN,
         "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
    }};
    return Tabela;
}

// One field of a variant, with what departs from the field's table row.
struct TPasso {
    // Steps are written as positional braces, so the order of these members is part of every list
    // in Variantes(). The trailing defaults, a null Id, fDoCampo and a Max of 0, mean "take it
    // from the table row".
    TCampoICMS Campo;
    unsigned Condicao = cSempre;
    TOcorrenciaICMS Ocorrencia = oObrigatoria;
    const char* Id = nullptr;
    TFormatoICMS Formato = fDoCampo;
    int Max = 0;
};
using TPassos = std::vector<TPasso>;

// The steps of Campos, all under Condicao and Ocorrencia.
TPassos Bloco(std::initializer_list<TCampoICMS> Lista, unsigned Condicao = cSempre,
              TOcorrenciaICMS Ocorrencia = oObrigatoria)
{
    // The order of Lista becomes the order of output. Id, Formato and Max keep their defaults, so
    // a field that departs from its table row needs a step of its own instead.
    TPassos r;
    for (TCampoICMS c : Lista)
        r.push_back({c, Condicao, Ocorrencia});
    return r;
}

// Joins the runs in argument order, which is the order in which Escreve() later writes the fields.
// A bare braced list of steps can stand between the named runs.
TPassos Junta(std::initializer_list<TPassos> Partes)
{
    TPassos r;
    for (const TPassos& p : Partes)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// The three fields of a retained or poverty-fund run with their own ids.
TPassos Trio(TCampoICMS a, TCampoICMS b, TCampoICMS c, const char* IdA, const char* IdB, const char* IdC,
             unsigned Condicao, TOcorrenciaICMS Ocorrencia)
{
    // Only the ids are replaced. Format and size still come from the table rows.
    return {{a, Condicao, Ocorrencia, IdA}, {b, Condicao, Ocorrencia, IdB}, {c, Condicao, Ocorrencia, IdC}};
}

// The shared runs.
TPassos Proprio(unsigned Condicao = cSempre) { return Bloco({ciModBC, ciVBC, ciPICMS, ciVICMS}, Condicao); }
// The margin and the base reduction are optional inside the run, the other four fields mandatory
// once Condicao holds. FormatoMVA touches pMVAST alone: ICMS90 passes fAliquota2 to get two
// decimals in any layout.
TPassos ST(unsigned Condicao = cSempre, TFormatoICMS FormatoMVA = fDoCampo)
{
    return {{ciModBCST, Condicao},
            {ciPMVAST, Condicao, oOpcional, nullptr, FormatoMVA},
            {ciPRedBCST, Condicao, oOpcional},
            {ciVBCST, Condicao},
            {ciPICMSST, Condicao},
            {ciVICMSST, Condicao}};
}
// The default ids repeat those of the table, and ICMS70 passes others. The condition covers the
// run as a whole: with vBCFCP at 100.00 and the other two at zero, all three steps are still
// taken.
TPassos FCP(TOcorrenciaICMS Ocorrencia = oObrigatoria, const char* IdBC = "N17a", const char* IdP = "N17b",
            const char* IdV = "N17c")
{
    return Trio(ciVBCFCP, ciPFCP, ciVFCP, IdBC, IdP, IdV, cDesde400 | cFCP, Ocorrencia);
}
TPassos FCPST(TOcorrenciaICMS Ocorrencia = oObrigatoria)
{
    return Bloco({ciVBCFCPST, ciPFCPST, ciVFCPST}, cDesde400 | cFCPST, Ocorrencia);
}
// The layout condition is left to the caller, since the transfer variant uses the run without one
// while ICMS60 and ICMSSN500 ask for 4.00. The id of pFCPSTRet is the same in all of them.
TPassos FCPSTRet(unsigned Condicao, TOcorrenciaICMS Ocorrencia, const char* IdBC, const char* IdV)
{
    return Trio(ciVBCFCPSTRet, ciPFCPSTRet, ciVFCPSTRet, IdBC, "N27b", IdV, Condicao | cFCPSTRet, Ocorrencia);
}
// cEfetivo is added to whatever the caller asks, so one value above zero brings in all four fields
// and four zeros leave the run out.
TPassos Efetivo(unsigned Condicao = cSempre)
{
    return Bloco({ciPRedBCEfet, ciVBCEfet, ciPICMSEfet, ciVICMSEfet}, Condicao | cEfetivo);
}
// The reason code depends on the amount: with vICMSDeson at zero neither field is written, even if
// motDesICMS is filled.
TPassos Desoneracao(unsigned Condicao = cSempre)
{
    return Bloco({ciVICMSDeson, ciMotDesICMS}, Condicao | cDesde310 | cDeson);
}
TPassos Partilha() { return Bloco({ciPBCOp, ciUFST}, cPartilha); }
// Without a condition both fields are always steps of the variant. ICMSSN900 passes cCredSN, and
// then vCredICMSSN too depends on pCredSN being above zero.
TPassos CreditoSN(unsigned Condicao = cSempre) { return Bloco({ciPCredSN, ciVCredICMSSN}, Condicao); }

// The variants by their field lists.
enum TVarianteICMS {
    // These values index Variantes(). A variant is a field list and not a group name: v10 and v90
    // also serve the partition group, and v40 serves three CSTs.
    v00,
    v10,
    v20,
    v30,
    v40,
    v51,
    v60,
    v70,
    v90,
    vRepasse,
    vSemCampos,  // ICMS80, ICMS81, the group without suffix, ICMSSN102
    vSN101,
    vSN201,
    vSN202,
    vSN500,
    vSN900,
    vQuantidade
};

const std::array<TPassos, vQuantidade>& Variantes()
{
    // The lambda runs once, on the first call, and the finished lists are then only read. An entry
    // it does not assign stays an empty list, which is what vSemCampos relies on.
    static const std::array<TPassos, vQuantidade> Tabela = [] {
        std::array<TPassos, vQuantidade> t;
        // This group has no vBCFCP, so the test is cFCP00 rather than cFCP: a vBCFCP of 100.00
        // with pFCP and vFCP at zero must not bring in the two fields.
        t[v00] = Junta({Proprio(), Bloco({ciPFCP, ciVFCP}, cDesde400 | cFCP00)});
        // Serves both cst10 and cstPart10. The base reduction belongs to the partition form and
        // has to sit between vBC and pICMS, hence the split of the own-ICMS run.
        t[v10] = Junta({Bloco({ciModBC, ciVBC}),
                        {{ciPRedBC, cPartilha, oOpcional, nullptr, fAliquota2}},
                        Bloco({ciPICMS, ciVICMS}),
                        FCP(),
                        ST(),
                        FCPST(),
                        Partilha()});
        t[v20] = Junta({Bloco({ciModBC, ciPRedBC, ciVBC, ciPICMS, ciVICMS}), FCP(), Desoneracao()});
        t[v30] = Junta({ST(), FCPST(), Desoneracao()});
        // Two forms split at layout 3.10: the first two steps before it, the last two from it on.
        // motDesICMS is listed twice but written at most once, with one character in the old form
        // and up to two in the new.
        t[v40] = {{ciVICMS, cAntes310, oOpcional},
                  {ciMotDesICMS, cAntes310 | cVICMS, oOpcional, nullptr, fDoCampo, 1},
                  {ciVICMSDeson, cDesde310 | cDeson, oObrigatoria, "N13a"},
                  {ciMotDesICMS, cDesde310 | cDeson, oObrigatoria, "N13b"}};
        // Everything up to vICMSDif is optional here. vICMS stands apart because Ocorrencias()
        // decides from pICMS and pDif whether it is mandatory.
        t[v51] = Junta({Bloco({ciModBC, ciPRedBC, ciVBC, ciPICMS, ciVICMSOp, ciPDif, ciVICMSDif}, cSempre, oOpcional),
                        {{ciVICMS, cSempre, oVICMS51}},
                        FCP()});
        // Three stages of the layout in one list: the plain ST pair before 2.00, the retained pair
        // from 2.00, and pST, vICMSSubstituto, the retained FCP and the effective values from
        // 4.00. cRetido guards just the four steps in the middle, so a sale to a final consumer
        // can still carry the last two runs.
        t[v60] = Junta({Bloco({ciVBCST, ciVICMSST}, cAntes200),
                        {{ciVBCSTRet, cDesde200 | cRetido},
                         {ciPST, cDesde400 | cRetido},
                         {ciVICMSSubstituto, cDesde400 | cRetido, oRejeicao938},
                         {ciVICMSSTRet, cDesde200 | cRetido}},
                        FCPSTRet(cDesde400, oObrigatoria, "N23a", "N27d"),
                        Efetivo(cDesde400)});
        // The own FCP takes the N23 ids in this group, the same ones the FCP of the ST has in its
        // table rows.
        t[v70] = Junta({Bloco({ciModBC, ciPRedBC, ciVBC, ciPICMS, ciVICMS}),
                        FCP(oObrigatoria, "N23a", "N23b", "N23d"),
                        ST(),
                        FCPST(),
                        Desoneracao()});
        // Shared by cst90 and cstPart90. Own ICMS and ST appear independently, each when one of
        // its amounts is above zero. cCST90 keeps the relief out of cstPart90.
        t[v90] = Junta({Bloco({ciModBC, ciVBC}, cProprio),
                        {{ciPRedBC, cProprio, oOpcional}},
                        Bloco({ciPICMS, ciVICMS}, cProprio),
                        FCP(oOpcional),
                        ST(cValoresST, fAliquota2),
                        FCPST(oOpcional),
                        Desoneracao(cCST90),
                        Partilha()});
        // Unlike ICMS60, nothing here depends on the buyer or the model, and the retained FCP and
        // effective values have no layout condition. cstRep60 uses this list in every layout, even
        // while its group is still named ICMS60.
        t[vRepasse] = Junta({{{ciVBCSTRet},
                              {ciPST, cDesde400, oRejeicao938},
                              {ciVICMSSubstituto, cDesde400, oRejeicao938},
                              {ciVICMSSTRet}},
                             FCPSTRet(cSempre, oOpcional, "N27a", "N27c"),
                             Bloco({ciVBCSTDest, ciVICMSSTDest}),
                             Efetivo()});
        t[vSN101] = CreditoSN();
        // Differs from vSN202 in the credit fields at the end and in the FCP of the ST being
        // optional rather than mandatory.
        t[vSN201] = Junta({ST(), FCPST(oOpcional), CreditoSN()});
        t[vSN202] = Junta({ST(), FCPST()});
        // Close to ICMS60 without its form from before 2.00, but with other ids for pST and the
        // retained FCP.
        t[vSN500] = Junta({{{ciVBCSTRet, cRetido},
                            {ciPST, cDesde400 | cRetido, oObrigatoria, "N26.1"},
                            {ciVICMSSubstituto, cDesde400 | cRetido, oRejeicao938},
                            {ciVICMSSTRet, cRetido}},
                           FCPSTRet(cDesde400, oObrigatoria, "N27a", "N27d"),
                           Efetivo(cDesde400)});
        // Follows ICMS90 without own FCP, relief and partition. pMVAST keeps its usual rate format
        // here.
        t[vSN900] = Junta({Bloco({ciModBC, ciVBC}, cProprio),
                           {{ciPRedBC, cProprio, oOpcional}},
                           Bloco({ciPICMS, ciVICMS}, cProprio),
                           ST(cValoresST),
                           FCPST(),
                           CreditoSN(cCredSN)});
        return t;
    }();
    return Tabela;
}

// The suffix after "ICMS" of the group of a CST and its variant.
struct TGrupoCST {
    const char* Sufixo;
    TVarianteICMS Variante;
};
// Desde400 matters for cstRep60 alone, whose group is ICMS60 before layout 4.00 and ICMSST from
// then on; its field list stays the same. The switch has no default, so a compiler can warn when a
// new CST is not listed.
TGrupoCST GrupoCST(TpcnCSTIcms CST, bool Desde400)
{
    switch (CST) {
    case cst00:
        return {"00", v00};
    case cst10:
        return {"10", v10};
    case cst20:
        return {"20", v20};
    case cst30:
        return {"30", v30};
    case cst40:
    case cst41:
    case cst50:
        return {"40", v40};
    case cst51:
        return {"51", v51};
    case cst60:
        return {"60", v60};
    case cst70:
        return {"70", v70};
    case cst80:
        return {"80", vSemCampos};
    case cst81:
        return {"81", vSemCampos};
    case cst90:
        return {"90", v90};
    case cstPart10:
        return {"Part", v10};
    case cstPart90:
        return {"Part", v90};
    case cstRep41:
        return {"ST", vRepasse};
    case cstRep60:
        return {Desde400 ? "ST" : "60", vRepasse};
    // These leave the switch for the empty suffix and the empty list: the group is then plain
    // ICMS, holding just orig and CST.
    case cst45:
    case cstVazio:
    case cstICMSOutraUF:
    case cstICMSSN:
        break;
    }
    return {"", vSemCampos};
}

// Codes without a case get the empty list, so their group ends after orig and CSOSN. The group
// name is chosen elsewhere, by CSOSNToStrTagPos, and must agree with the variant returned here.
TVarianteICMS VarianteCSOSN(TpcnCSOSNIcms CSOSN)
{
    switch (CSOSN) {
    case csosn101:
        return vSN101;
    case csosn201:
        return vSN201;
    case csosn202:
    case csosn203:
        return vSN202;
    case csosn500:
        return vSN500;
    case csosn900:
        return vSN900;
    default:
        return vSemCampos;
    }
}

bool AlgumAcimaDeZero(std::initializer_list<Currency> Valores)
{
    for (Currency v : Valores)
        if (AcimaDeZero(v))
            return true;
    return false;
}

// The tables hold plain char literals with accented letters, so they have to reach the compiled
// program as UTF-8 for the descriptions to come out right.
QString Texto(const char* Utf8) { return QString::fromUtf8(Utf8); }

const QString DSC_ORIG = QStringLiteral("Origem da mercadoria");
const QString DSC_CST = QStringLiteral("Tributação do ICMS");
const QString DSC_CSOSN = QStringLiteral("Código de Situação da Operação – Simples Nacional");
}  // namespace

// The writer of one item's variant: its context and the steps.
class TNFeW::TEscritorICMS {
public:
    // Holds references and copies nothing, so the document writer and the item's ICMS data must
    // outlive this object. GerarDetImpostoICMS() keeps it as a local for one item.
    TEscritorICMS(TNFeW& Escritor, const TICMS& ICMS) : W(Escritor), G(Escritor.Gerador), ICMS(ICMS) {}

    // Writes in list order. A step whose condition fails never reaches the field writer, which
    // differs from an optional step: that one is passed on with an occurrence of 0.
    void Escreve(const TPassos& Passos)
    {
        for (const TPasso& p : Passos)
            if (Vale(p.Condicao))
                Campo(p);
    }

private:
    TNFeW& W;
    TGerador& G;
    const TICMS& ICMS;

    // Each requested bit can only reject, and what survives all tests is accepted. For example,
    // cDesde400 | cFCP with vFCP at 5.00 is refused in layout 3.10 and accepted in 4.00. A new bit
    // needs its own test here, or steps that carry it would be written regardless.
    bool Vale(unsigned Condicao) const
    {
        const TNFe& NFe = W.NFe;
        const auto tem = [Condicao](TCondicaoICMS c) { return (Condicao & c) != 0; };
        if (tem(cAntes200) && W.VersaoMinima(2.00))
            return false;
        if (tem(cDesde200) && !W.VersaoMinima(2.00))
            return false;
        if (tem(cAntes310) && W.VersaoMinima(3.10))
            return false;
        if (tem(cDesde310) && !W.VersaoMinima(3.10))
            return false;
        if (tem(cDesde400) && !W.VersaoMinima(4.00))
            return false;
        // Both halves are needed: a final consumer or any model other than 55 is enough to drop
        // the step.
        if (tem(cRetido) && (NFe.Ide.indFinal == cfConsumidorFinal || NFe.Ide.modelo != 55))
            return false;
        if (tem(cFCP) && !AlgumAcimaDeZero({ICMS.vBCFCP, ICMS.pFCP, ICMS.vFCP}))
            return false;
        if (tem(cFCP00) && !AlgumAcimaDeZero({ICMS.pFCP, ICMS.vFCP}))
            return false;
        if (tem(cFCPST) && !AlgumAcimaDeZero({ICMS.vBCFCPST, ICMS.pFCPST, ICMS.vFCPST}))
            return false;
        if (tem(cFCPSTRet) && !AlgumAcimaDeZero({ICMS.vBCFCPSTRet, ICMS.pFCPSTRet, ICMS.vFCPSTRet}))
            return false;
        if (tem(cEfetivo) && !AlgumAcimaDeZero({ICMS.pRedBCEfet, ICMS.vBCEfet, ICMS.pICMSEfet, ICMS.vICMSEfet}))
            return false;
        if (tem(cDeson) && !AcimaDeZero(ICMS.vICMSDeson))
            return false;
        if (tem(cVICMS) && !AcimaDeZero(ICMS.vICMS))
            return false;
        if (tem(cProprio) && !AlgumAcimaDeZero({ICMS.vBC, ICMS.vICMS}))
            return false;
        if (tem(cValoresST) && !AlgumAcimaDeZero({ICMS.vBCST, ICMS.vICMSST}))
            return false;
        // One sign of a partition is enough. A cst10 item with UFST filled and pBCOp at zero
        // passes, and so gets pBCOp and UFST and the pRedBC step of v10. pBCOp is compared with
        // zero, not tested for being above it.
        if (tem(cPartilha) && ICMS.UFST.isEmpty() && ICMS.pBCOp == Currency() && ICMS.CST != cstPart10 &&
            ICMS.CST != cstPart90)
            return false;
        if (tem(cCST90) && ICMS.CST != cst90)
            return false;
        if (tem(cCredSN) && !AcimaDeZero(ICMS.pCredSN))
            return false;
        return true;
    }

    // The result is the minimum number of occurrences handed to the field writers: 1 for
    // mandatory, 0 for optional.
    int Ocorrencias(TOcorrenciaICMS Ocorrencia) const
    {
        switch (Ocorrencia) {
        case oObrigatoria:
            return 1;
        case oOpcional:
            return 0;
        case oRejeicao938:
            return Rejeicao938() ? 1 : 0;
        case oVICMS51:
            // The conditional applies to the whole "or": a pICMS of 18 or a pDif of 100 gives 1,
            // and both at zero give 0.
            return ICMS.pICMS != Currency() || ICMS.pDif != Currency() ? 1 : 0;
        }
        return 1;
    }

    // The retained-ICMS fields forced by ForcarGerarTagRejeicao938 in the document's environment.
    bool Rejeicao938() const
    {
        const TpcnTipoAmbiente Ambiente = W.NFe.Ide.tpAmb;
        // A false result does not remove the field, it leaves it optional. With
        // fgtSomenteProducao, for instance, the fields are mandatory in production and optional in
        // homologation.
        switch (W.Opcoes.ForcarGerarTagRejeicao938) {
        case fgtSempre:
            return true;
        case fgtSomenteProducao:
            return Ambiente == taProducao;
        case fgtSomenteHomologacao:
            return Ambiente == taHomologacao;
        case fgtNunca:
            break;
        }
        return false;
    }

    // Supplies the text of the fields whose table row has a null Valor. A new code field needs a
    // case here, otherwise it is written from an empty text.
    QString Codigo(TCampoICMS Campo) const
    {
        switch (Campo) {
        case ciModBC:
            return modBCToStr(ICMS.modBC);
        case ciModBCST:
            return modBCSTToStr(ICMS.modBCST);
        case ciMotDesICMS:
            return motDesICMSToStr(ICMS.motDesICMS);
        case ciUFST:
            return ICMS.UFST;
        default:
            return QString();
        }
    }

    // Merges the step with its table row: id, format and maximum size come from the step when set
    // there, tag, description and minimum size always from the row.
    void Campo(const TPasso& p)
    {
        const TDefCampo& d = Campos()[p.Campo];
        const QString Id = Texto(p.Id ? p.Id : d.Id);
        const QString Tag = Texto(d.Tag);
        const QString Descricao = Texto(d.Descricao);
        const int Ocorr = Ocorrencias(p.Ocorrencia);
        switch (p.Formato == fDoCampo ? d.Formato : p.Formato) {
        case fCodigo:
            // A Max of 0 in the step means the row's limit. The old form of ICMS40 sets 1 for
            // motDesICMS, where the row allows 2.
            G.wCampo(tcStr, Id, Tag, d.Min, p.Max ? p.Max : d.Max, Ocorr, Codigo(p.Campo), Descricao);
            break;
        case fValor:
            W.wCampoValor(Id, Tag, Ocorr, ICMS.*d.Valor, Descricao);
            break;
        case fAliquota:
            W.wCampoAliquota(Id, Tag, Ocorr, ICMS.*d.Valor, Descricao);
            break;
        case fAliquota2:
        case fDoCampo:  // not left after the table's format is taken
            G.wCampo(tcDe2, Id, Tag, 1, 5, Ocorr, ICMS.*d.Valor, Descricao);
            break;
        }
    }
};

// Opens the outer and inner groups, writes origin and tax code, lets the step list fill in the
// rest and closes both groups. The index is used unchecked, so i must be a valid position in
// NFe.Det.
void TNFeW::GerarDetImpostoICMS(int i)
{
    const TICMS& ICMS = NFe.Det[i].Imposto.ICMS;
    TEscritorICMS Escritor(*this, ICMS);
    const QString Orig = OrigToStr(ICMS.orig);

    Gerador.wGrupo(QStringLiteral("ICMS"), QStringLiteral("N01"));
    // The issuer's regime alone picks the branch. Under the Simples Nacional the item's CST has no
    // effect, as no condition in those variants looks at it; in the other branch the CSOSN is
    // ignored.
    if (NFe.Emit.CRT == crtSimplesNacional) {
        const QString Grupo = QStringLiteral("ICMSSN") + CSOSNToStrTagPos(ICMS.CSOSN);
        const QString CSOSN = CSOSNIcmsToStr(ICMS.CSOSN);
        Gerador.wGrupo(Grupo, u'N' + CSOSNToStrID(ICMS.CSOSN));
        Gerador.wCampo(tcStr, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, Orig, DSC_ORIG);
        Gerador.wCampo(tcStr, QStringLiteral("N12a"), QStringLiteral("CSOSN"), 3, 3, 1, CSOSN, DSC_CSOSN);
        // The tag writer lets a one-character text under its minimum pass: the
        // "0" of csosnVazio is reported here.
        if (CSOSN.size() == 1)
            Gerador.wAlerta(QStringLiteral("N12a"), QStringLiteral("CSOSN"), DSC_CSOSN,
                            ERR_MSG_MENOR + QStringLiteral(" [") + CSOSN + u']');
        Escritor.Escreve(Variantes()[VarianteCSOSN(ICMS.CSOSN)]);
        Gerador.wGrupo(u'/' + Grupo);
    } else {
        // The layout is passed in because the group name of cstRep60 depends on it. Name and field
        // list come from the same call, so they cannot drift apart.
        const TGrupoCST g = GrupoCST(ICMS.CST, VersaoMinima(4.00));
        const QString Grupo = QStringLiteral("ICMS") + QString::fromLatin1(g.Sufixo);
        Gerador.wGrupo(Grupo, u'N' + CSTICMSToStrTagPos(ICMS.CST));
        Gerador.wCampo(tcStr, QStringLiteral("N11"), QStringLiteral("orig"), 1, 1, 1, Orig, DSC_ORIG);
        Gerador.wCampo(tcStr, QStringLiteral("N12"), QStringLiteral("CST"), 2, 2, 1, CSTICMSToStr(ICMS.CST), DSC_CST);
        Escritor.Escreve(Variantes()[g.Variante]);
        // The closing name is built from the same string as the opening one, and the inner group
        // has to be closed before the outer.
        Gerador.wGrupo(u'/' + Grupo);
    }
    Gerador.wGrupo(QStringLiteral("/ICMS"));
}
