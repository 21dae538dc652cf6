/*
 * Fills, writes and counts the records of block C. The New operations append to the lists under
 * FAbertura, so a child lands below the parent created last and parents have to come first.
 * WriteRegistroC001 then turns four of those lists into lines and empties them, and
 * WriteRegistroC990 closes the block with the line total kept in FFechamento. The table of
 * counters ties each record code to its member and serves both the reset and the entries for block
 * 9.
 */
#include "uAtoCotepe35_2005Bloco_C_Class.h"

namespace AtoCotepe35 {

namespace {
// The counters in the block's code order, which is the order of its 9900 entries.
const TContador<TBloco_C> Contadores[] = {
    {"C005", &TBloco_C::RegistroC005Count},
    {"C020", &TBloco_C::RegistroC020Count},
    {"C030", &TBloco_C::RegistroC030Count},
    {"C035", &TBloco_C::RegistroC035Count},
    {"C040", &TBloco_C::RegistroC040Count},
    {"C050", &TBloco_C::RegistroC050Count},
    {"C060", &TBloco_C::RegistroC060Count},
    {"C200", &TBloco_C::RegistroC200Count},
    {"C250", &TBloco_C::RegistroC250Count},
    {"C255", &TBloco_C::RegistroC255Count},
    {"C260", &TBloco_C::RegistroC260Count},
    {"C300", &TBloco_C::RegistroC300Count},
    {"C305", &TBloco_C::RegistroC305Count},
    {"C310", &TBloco_C::RegistroC310Count},
    {"C315", &TBloco_C::RegistroC315Count},
    {"C320", &TBloco_C::RegistroC320Count},
    {"C325", &TBloco_C::RegistroC325Count},
    {"C550", &TBloco_C::RegistroC550Count},
    {"C555", &TBloco_C::RegistroC555Count},
    {"C570", &TBloco_C::RegistroC570Count},
    {"C575", &TBloco_C::RegistroC575Count},
    {"C580", &TBloco_C::RegistroC580Count},
    {"C600", &TBloco_C::RegistroC600Count},
    {"C605", &TBloco_C::RegistroC605Count},
    {"C620", &TBloco_C::RegistroC620Count},
    {"C625", &TBloco_C::RegistroC625Count},
    {"C640", &TBloco_C::RegistroC640Count},
    {"C700", &TBloco_C::RegistroC700Count},
    {"C705", &TBloco_C::RegistroC705Count},
    {"C750", &TBloco_C::RegistroC750Count},
    {"C770", &TBloco_C::RegistroC770Count},
    {"C775", &TBloco_C::RegistroC775Count},
};
}  // namespace

TRegistroC005& TBloco_C::RegistroC005New() { return FAbertura->RegistroC005.New(); }
TRegistroC020& TBloco_C::RegistroC020New() { return FAbertura->RegistroC020.New(); }
TRegistroC550& TBloco_C::RegistroC550New() { return FAbertura->RegistroC550.New(); }
TRegistroC570& TBloco_C::RegistroC570New() { return FAbertura->RegistroC570.New(); }
TRegistroC580& TBloco_C::RegistroC580New() { return FAbertura->RegistroC580.New(); }
TRegistroC600& TBloco_C::RegistroC600New() { return FAbertura->RegistroC600.New(); }
TRegistroC620& TBloco_C::RegistroC620New() { return FAbertura->RegistroC620.New(); }
TRegistroC640& TBloco_C::RegistroC640New() { return FAbertura->RegistroC640.New(); }
TRegistroC700& TBloco_C::RegistroC700New() { return FAbertura->RegistroC700.New(); }
TRegistroC770& TBloco_C::RegistroC770New() { return FAbertura->RegistroC770.New(); }

// Works from the same table as Contagens: a counter added to the class but not to the table would
// be neither reset nor reported.
void TBloco_C::ZeraContadores() { Zera(*this, Contadores); }

// C001 and C990 have no row in the table, so they are not among these entries.
QList<TContagemSPED> TBloco_C::Contagens() const { return Conta(*this, Contadores); }

// The last C020 is looked up at each call: after two C020New calls, a C030 goes to the second
// invoice and the first can no longer receive one. UltimoPai takes the child and parent codes
// along with the list. Since writing empties the C020 list, a new C020 is needed before further
// children.
TRegistroC030& TBloco_C::RegistroC030New()
{
    return UltimoPai(FAbertura->RegistroC020, "C030", "C020").RegistroC030.New();
}
TRegistroC040& TBloco_C::RegistroC040New()
{
    return UltimoPai(FAbertura->RegistroC020, "C040", "C020").RegistroC040.New();
}
TRegistroC050& TBloco_C::RegistroC050New()
{
    return UltimoPai(FAbertura->RegistroC020, "C050", "C020").RegistroC050.New();
}
TRegistroC060& TBloco_C::RegistroC060New()
{
    return UltimoPai(FAbertura->RegistroC020, "C060", "C020").RegistroC060.New();
}
TRegistroC200& TBloco_C::RegistroC200New()
{
    return UltimoPai(FAbertura->RegistroC020, "C200", "C020").RegistroC200.New();
}
TRegistroC250& TBloco_C::RegistroC250New()
{
    return UltimoPai(FAbertura->RegistroC020, "C250", "C020").RegistroC250.New();
}
TRegistroC300& TBloco_C::RegistroC300New()
{
    return UltimoPai(FAbertura->RegistroC020, "C300", "C020").RegistroC300.New();
}
// Unlike the children of C020, this item reaches the file, written right after its C550.
TRegistroC555& TBloco_C::RegistroC555New()
{
    return UltimoPai(FAbertura->RegistroC550, "C555", "C550").RegistroC555.New();
}
// Writing does not empty the C570 list, so an item can still be added to the last summary
// afterwards.
TRegistroC575& TBloco_C::RegistroC575New()
{
    return UltimoPai(FAbertura->RegistroC570, "C575", "C570").RegistroC575.New();
}
TRegistroC605& TBloco_C::RegistroC605New()
{
    return UltimoPai(FAbertura->RegistroC600, "C605", "C600").RegistroC605.New();
}
TRegistroC625& TBloco_C::RegistroC625New()
{
    return UltimoPai(FAbertura->RegistroC620, "C625", "C620").RegistroC625.New();
}
TRegistroC705& TBloco_C::RegistroC705New()
{
    return UltimoPai(FAbertura->RegistroC700, "C705", "C700").RegistroC705.New();
}
TRegistroC750& TBloco_C::RegistroC750New()
{
    return UltimoPai(FAbertura->RegistroC700, "C750", "C700").RegistroC750.New();
}
TRegistroC775& TBloco_C::RegistroC775New()
{
    return UltimoPai(FAbertura->RegistroC770, "C775", "C770").RegistroC775.New();
}

// Walks two levels, the last C020 and then its last C030, without UltimoPai. A C030 below an
// earlier invoice does not help: after C020, C030, C020, the last invoice has no C030 yet and one
// must be created first.
TRegistroC035& TBloco_C::RegistroC035New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC030.Ultimo().RegistroC035.New();
}

TRegistroC255& TBloco_C::RegistroC255New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC250.Ultimo().RegistroC255.New();
}

TRegistroC260& TBloco_C::RegistroC260New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC250.Ultimo().RegistroC260.New();
}

// The item must belong to the last C020; starting another invoice means creating its own C300
// before any detail record from C305 to C325.
TRegistroC305& TBloco_C::RegistroC305New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC300.Ultimo().RegistroC305.New();
}

TRegistroC310& TBloco_C::RegistroC310New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC300.Ultimo().RegistroC310.New();
}

TRegistroC315& TBloco_C::RegistroC315New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC300.Ultimo().RegistroC315.New();
}

TRegistroC320& TBloco_C::RegistroC320New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC300.Ultimo().RegistroC320.New();
}

TRegistroC325& TBloco_C::RegistroC325New()
{
    return FAbertura->RegistroC020.Ultimo().RegistroC300.Ultimo().RegistroC325.New();
}

// Can be called more than once before C990: each call writes the records added since the previous
// one, because the written lists are emptied at the end.
void TBloco_C::WriteRegistroC001()
{
    TRegistroC001& c001 = *FAbertura;
    // The indicator is fixed by the first call. If that call ran without data, setting
    // imovComDados later adds groups but leaves the C001 line as it was.
    if (FFechamento->QTD_LIN_C == 0)
        Linha(Registro("C001") + Ord(c001.IND_MOV));
    // The New operations do not touch IND_MOV, so the caller has to set it. Records already filled
    // are neither written nor discarded here.
    if (c001.IND_MOV != imovComDados)
        return;
    Lista(c001.RegistroC005, RegistroC005Count, [this](const TRegistroC005& r) {
        Linha(Registro("C005") + Textos({r.UF, r.REG_NOM}) + Int(r.CAMPO_INI) + Int(r.QTD_CAMPO));
    });
    // The calls run in ascending code order, which sets the order of the groups in the file.
    Lista(c001.RegistroC020, RegistroC020Count, [this](TRegistroC020& r) { WriteRegistroC020(r); });
    Lista(c001.RegistroC550, RegistroC550Count, [this](TRegistroC550& r) { WriteRegistroC550(r); });
    Lista(c001.RegistroC600, RegistroC600Count, [this](TRegistroC600& r) { WriteRegistroC600(r); });
    // C570, C580, C620, C640, C700 and C770 have no line: they stay for LimpaRegistros.
    c001.RegistroC005.Clear();
    // Without these calls a second WriteRegistroC001 would write the same documents again. The
    // C555 and C605 items go with their parents.
    c001.RegistroC020.Clear();
    c001.RegistroC550.Clear();
    c001.RegistroC600.Clear();
}

// R is not const because Cancela is given its dates, the entry date by pointer as an extra.
void TBloco_C::WriteRegistroC020(TRegistroC020& R)
{
    // Only the document's line: its children have none.
    const bool c = Cancela(R.COD_SIT, R.DT_DOC, &R.DT_E_S);
    // The concatenation order is the field order of the line, so inserting or moving a term shifts
    // the fields after it. The cancellation flag reaches VL_DOC only.
    Linha(Registro("C020") + Ord(R.IND_OPER) + Ord(R.IND_EMIT) +
          Textos({R.COD_PART, R.COD_MOD, SituacaoDoctoToStr(R.COD_SIT), R.SER, R.NUM_DOC}) + Data(R.DT_DOC) +
          Data(R.DT_E_S) + Texto(R.COD_NAT) + Num(R.VL_DOC, c) + Ord(R.IND_PGTO) +
          Nums({R.VL_FRT, R.VL_SEG, R.VL_OUT_DA, R.VL_BC_ICMS, R.VL_ICMS, R.VL_BC_ST, R.VL_ST, R.VL_IPI}) +
          Texto(R.COD_INF_OBS));
}

void TBloco_C::WriteRegistroC550(TRegistroC550& R)
{
    const bool c = Cancela(R.COD_SIT, R.DT_DOC);
    Linha(Registro("C550") +
          Textos({R.CPF, R.CNPJ, R.COD_MOD, SituacaoDoctoToStr(R.COD_SIT), R.SER, R.SUB, R.NUM_DOC}) + Data(R.DT_DOC) +
          Num(R.VL_DOC, c) + Nums({R.VL_DESC, R.VL_MERC, R.VL_BC_ICMS, R.VL_ICMS}) + Texto(R.COD_INF_OBS));
    // Runs inside the handling of one invoice, so its items follow it before the next C550 line.
    // Num3 formats the double fields, Nums the Currency ones.
    Lista(R.RegistroC555, RegistroC555Count, [this](const TRegistroC555& r) {
        Linha(Registro("C555") + Int(r.NUM_ITEM) + Texto(r.COD_ITEM) + Num3(r.VL_UNIT) + Num3(r.QTD) + Texto(r.UNID) +
              Nums({r.VL_ITEM, r.VL_DESC_I}) + Textos({r.CST, r.CFOP}) +
              Nums({r.VL_BC_ICMS_I, r.ALIQ_ICMS, r.VL_ICMS_I}));
    });
}

void TBloco_C::WriteRegistroC600(TRegistroC600& R)
{
    const bool c = Cancela(R.COD_SIT, R.DT_DOC);
    // Here all sixteen amounts receive the flag, not just VL_DOC as in C020 and C550.
    Linha(Registro("C600") + Textos({R.CPF, R.CNPJ, R.COD_MOD, SituacaoDoctoToStr(R.COD_SIT), R.ECF_CX, R.ECF_FAB,
                                     R.CRO, R.CRZ, R.NUM_DOC}) +
          Data(R.DT_DOC) +
          Nums({R.VL_DOC, R.VL_CANC_ISS, R.VL_CANC_ICMS, R.VL_CANC, R.VL_DESC_ISS, R.VL_DESC_ICMS, R.VL_DESC,
                R.VL_ACMO_ISS, R.VL_ACMO_ICMS, R.VL_ACMO, R.VL_ISS, R.VL_BC_ICMS, R.VL_ICMS, R.VL_ISEN, R.VL_NT,
                R.VL_ST},
               c));
    // The items are written whatever the coupon's situation; the flag is not applied to their
    // values.
    Lista(R.RegistroC605, RegistroC605Count, [this](const TRegistroC605& r) {
        Linha(Registro("C605") + Int(r.NUM_ITEM) + Texto(r.COD_ITEM) + Num3(r.VL_UNIT) + Num3(r.QTD) +
              Num3(r.QTD_CANC_I) + Texto(r.UNID) +
              Nums({r.VL_ITEM, r.VL_DESC_I, r.VL_CANC_I, r.VL_ACMO_I, r.VL_ISS_I}) + Textos({r.CST, r.CFOP}) +
              Nums({r.VL_BC_ICMS_I, r.ALIQ_ICMS, r.VL_ICMS_I, r.VL_ISEN_I, r.VL_NT_I, r.VL_ST_I}));
    });
}

// Call it once, after the last WriteRegistroC001, as each call raises the total.
void TBloco_C::WriteRegistroC990()
{
    // Raised before the text is built so that the line counts itself: C001 and two C020 lines give
    // 3, and C990 carries 4. Add is used because Linha would count the line again.
    ++FFechamento->QTD_LIN_C;
    Add(Registro("C990") + Int(FFechamento->QTD_LIN_C));
}

}  // namespace AtoCotepe35
