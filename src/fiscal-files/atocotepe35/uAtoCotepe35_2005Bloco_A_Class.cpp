/*
 * Builds the lines of block A from a tree of records rooted in the opening record. The New methods
 * hang each child on the last parent added, so callers fill the tree in document order, parent
 * first. WriteRegistroA001 then walks it depth first, each line followed by those of its children,
 * and raises one counter per record code. Those counters feed the block 9 entries through
 * Contagens, and WriteRegistroA990 closes the block with its line count.
 */
#include "uAtoCotepe35_2005Bloco_A_Class.h"

namespace AtoCotepe35 {

namespace {
// The counters in the block's code order, which is the order of its 9900 entries.
const TContador<TBloco_A> Contadores[] = {
    {"A020", &TBloco_A::RegistroA020Count},
    {"A025", &TBloco_A::RegistroA025Count},
    {"A030", &TBloco_A::RegistroA030Count},
    {"A035", &TBloco_A::RegistroA035Count},
    {"A040", &TBloco_A::RegistroA040Count},
    {"A045", &TBloco_A::RegistroA045Count},
    {"A050", &TBloco_A::RegistroA050Count},
    {"A055", &TBloco_A::RegistroA055Count},
    {"A200", &TBloco_A::RegistroA200Count},
    {"A300", &TBloco_A::RegistroA300Count},
    {"A310", &TBloco_A::RegistroA310Count},
    {"A320", &TBloco_A::RegistroA320Count},
    {"A330", &TBloco_A::RegistroA330Count},
    {"A350", &TBloco_A::RegistroA350Count},
    {"A360", &TBloco_A::RegistroA360Count},
    {"A370", &TBloco_A::RegistroA370Count},
    {"A380", &TBloco_A::RegistroA380Count},
};
}  // namespace

// The record belongs to the list in FAbertura; the reference must not be used after the block is
// written or cleared, since both free the records.
TRegistroA020& TBloco_A::RegistroA020New() { return FAbertura->RegistroA020.New(); }
TRegistroA300& TBloco_A::RegistroA300New() { return FAbertura->RegistroA300.New(); }
TRegistroA320& TBloco_A::RegistroA320New() { return FAbertura->RegistroA320.New(); }
TRegistroA350& TBloco_A::RegistroA350New() { return FAbertura->RegistroA350.New(); }
TRegistroA370& TBloco_A::RegistroA370New() { return FAbertura->RegistroA370.New(); }

// A new record code needs a row in Contadores, which serves both this reset and Contagens; without
// it the count would carry over into the next file and be absent from the 9900 entries.
void TBloco_A::ZeraContadores() { Zera(*this, Contadores); }

QList<TContagemSPED> TBloco_A::Contagens() const { return Conta(*this, Contadores); }

TRegistroA025& TBloco_A::RegistroA025New()
{
    // Only the newest A020 can receive children. Once a second invoice is added, nothing more can
    // be attached to the first through these methods.
    return UltimoPai(FAbertura->RegistroA020, "A025", "A020").RegistroA025.New();
}
TRegistroA030& TBloco_A::RegistroA030New()
{
    return UltimoPai(FAbertura->RegistroA020, "A030", "A020").RegistroA030.New();
}
TRegistroA035& TBloco_A::RegistroA035New()
{
    return UltimoPai(FAbertura->RegistroA020, "A035", "A020").RegistroA035.New();
}
TRegistroA050& TBloco_A::RegistroA050New()
{
    return UltimoPai(FAbertura->RegistroA020, "A050", "A020").RegistroA050.New();
}
TRegistroA200& TBloco_A::RegistroA200New()
{
    return UltimoPai(FAbertura->RegistroA020, "A200", "A020").RegistroA200.New();
}
TRegistroA310& TBloco_A::RegistroA310New()
{
    // A310 hangs on A300, not on A020, although its fields are those of A200.
    return UltimoPai(FAbertura->RegistroA300, "A310", "A300").RegistroA310.New();
}
TRegistroA330& TBloco_A::RegistroA330New()
{
    return UltimoPai(FAbertura->RegistroA320, "A330", "A320").RegistroA330.New();
}
TRegistroA360& TBloco_A::RegistroA360New()
{
    return UltimoPai(FAbertura->RegistroA350, "A360", "A350").RegistroA360.New();
}
TRegistroA380& TBloco_A::RegistroA380New()
{
    return UltimoPai(FAbertura->RegistroA370, "A380", "A370").RegistroA380.New();
}

TRegistroA040& TBloco_A::RegistroA040New()
{
    // Goes down to the last A035 of the last A020, so both must have been added before. An A035
    // under an earlier invoice is not considered.
    return FAbertura->RegistroA020.Ultimo().RegistroA035.Ultimo().RegistroA040.New();
}

TRegistroA045& TBloco_A::RegistroA045New()
{
    // Three levels of parents are needed here: A020, A035 and A040, the newest of each.
    return FAbertura->RegistroA020.Ultimo().RegistroA035.Ultimo().RegistroA040.Ultimo().RegistroA045.New();
}

TRegistroA055& TBloco_A::RegistroA055New()
{
    // Instalments join the newest credit title of the newest invoice.
    return FAbertura->RegistroA020.Ultimo().RegistroA050.Ultimo().RegistroA055.New();
}

void TBloco_A::WriteRegistroA001()
{
    TRegistroA001& a001 = *FAbertura;
    // The line count doubles as the mark that the opening line is out: a further call before A990
    // adds records without repeating A001.
    if (FFechamento->QTD_LIN_A == 0)
        Linha(Registro("A001") + Ord(a001.IND_MOV) + Texto(a001.COD_MUN));
    // Without data the records are not written even if the caller added some; IND_MOV must be set
    // to imovComDados for them to appear.
    if (a001.IND_MOV != imovComDados)
        return;
    // The lists go out one after another, so all invoices with their children come before the
    // first A300, whatever order the caller added them in.
    Lista(a001.RegistroA020, RegistroA020Count, [this](TRegistroA020& r) { WriteRegistroA020(r); });
    Lista(a001.RegistroA300, RegistroA300Count, [this](TRegistroA300& r) { WriteRegistroA300(r); });
    Lista(a001.RegistroA320, RegistroA320Count, [this](TRegistroA320& r) { WriteRegistroA320(r); });
    Lista(a001.RegistroA350, RegistroA350Count, [this](TRegistroA350& r) { WriteRegistroA350(r); });
    Lista(a001.RegistroA370, RegistroA370Count, [this](TRegistroA370& r) { WriteRegistroA370(r); });
    // Written records are freed so that another call cannot write them again; the counters keep
    // their values, which Contagens still needs.
    a001.RegistroA020.Clear();
    a001.RegistroA300.Clear();
    a001.RegistroA320.Clear();
    a001.RegistroA350.Clear();
    a001.RegistroA370.Clear();
}

void TBloco_A::WriteRegistroA020(TRegistroA020& R)
{
    // Must precede the line, as it clears DT_DOC in the record itself.
    const bool c = Cancela(R.COD_SIT, R.DT_DOC);
    // The order of the fields is the layout of the line. Under "#0.00" a zero VL_DOC is written
    // "0,00" on a regular invoice and left empty on a cancelled one, while an amount other than
    // zero is written in both cases.
    Linha(Registro("A020") + Ord(R.IND_OPER) + Ord(R.IND_EMIT) + Textos({R.COD_PART, R.COD_MOD}) +
          Texto(SituacaoDoctoToStr(R.COD_SIT)) + Textos({R.SER, R.SUB, R.NUM_DOC}) + Data(R.DT_DOC) +
          Textos({CodFiscalPrestServicoToStr(R.CFPS), R.COD_MUN_SERV, R.COD_NAT}) + Num(R.VL_DOC, c) +
          Ord(R.IND_PGTO) +
          Nums({R.VL_SUB_TOT, R.VL_DESC, R.VL_SERV, R.VL_MAT_PROP, R.VL_MAT_TERC, R.VL_DA, R.VL_BC_ISS, R.VL_ISS,
                R.VL_BC_ISS_RT, R.VL_ISS_RT},
               c) +
          Texto(R.COD_INF_OBS));
    // Children follow their invoice at once, since no field in their lines names the parent. Their
    // amounts do not take the cancelled flag, so zeros here are written as numbers.
    Lista(R.RegistroA025, RegistroA025Count, [this](const TRegistroA025& r) {
        Linha(Registro("A025") + Nums({r.VL_BC_IRRF, r.ALIQ_IRRF, r.VL_IRRF, r.ALIQ_PIS, r.VL_PIS, r.ALIQ_COFINS,
                                       r.VL_COFINS, r.VL_BC_PREV, r.VL_PREV}));
    });
    Lista(R.RegistroA030, RegistroA030Count, [this](const TRegistroA030& r) {
        Linha(Registro("A030") + Textos({r.CNPJ, r.CPF, r.COD_MUN, r.IM}) +
              Nums({r.VL_SUB, r.VL_BC_ISS_SUB, r.VL_ISS_SUB}));
    });
    Lista(R.RegistroA035, RegistroA035Count, [this](TRegistroA035& r) { WriteRegistroA035(r); });
    Lista(R.RegistroA050, RegistroA050Count, [this](const TRegistroA050& r) {
        Linha(Registro("A050") + Ord(r.IND_EMIT) + Textos({TituloCreditoToStr(r.IND_TIT), r.TIT, r.NUM_TIT}) +
              Int(r.QTD_PARC) + Num(r.VL_TIT));
        // The nested list adds its size once per title: titles with 3 and 2 instalments leave
        // RegistroA055Count at 5.
        Lista(r.RegistroA055, RegistroA055Count, [this](const TRegistroA055& p) {
            Linha(Registro("A055") + Int(p.NUM_PARC) + Data(p.DT_VCTO) + Num(p.VL_PARC));
        });
    });
    Lista(R.RegistroA200, RegistroA200Count, [this](const TRegistroA200& r) { WriteRegistroA200(r, "A200"); });
}

void TBloco_A::WriteRegistroA035(TRegistroA035& R)
{
    Linha(Registro("A035") +
          Nums({R.VL_MERC, R.VL_FRT, R.VL_SEG, R.VL_OUT_DA, R.VL_BC_ICMS, R.VL_ICMS, R.VL_BC_ST, R.VL_ST, R.VL_IPI}));
    // The A040 lines, and the A045 lines within each, must stay directly below their A035.
    Lista(R.RegistroA040, RegistroA040Count, [this](const TRegistroA040& r) {
        // Weights use the three-decimal form: 12.5 gives "12,50" under "#0.00", but "12500" under
        // an empty mask.
        Linha(Registro("A040") + Textos({r.COD_PART, r.VEIC_ID, r.UF_VEIC}) + Int(r.QTD_VOL) +
              Textos({r.ESPECIE, r.MARCA}) + Int(r.NUM) + Num3(r.PESO_BRT) + Num3(r.PESO_LIQ));
        Lista(r.RegistroA045, RegistroA045Count, [this](const TRegistroA045& t) {
            Linha(Registro("A045") + Texto(TipoTransporteCargaToStr(t.IND_CARG)) +
                  Textos({t.CNPJ_COL, t.UF_COL, t.IE_COL, t.COD_MUN_COL, t.IM_COL, t.CNPJ_ENTG, t.UF_ENTG, t.IE_ENTG,
                          t.COD_MUN_ENTG, t.IM_ENTG}));
        });
    });
}

// Writes both A200 and A310, which share one layout; REG sets the code in the line, and the
// caller's Lista picks the counter. A change of fields here affects both records.
void TBloco_A::WriteRegistroA200(const TRegistroA200& R, const char* REG)
{
    Linha(Registro(REG) + Textos({R.NUM_ITEM, R.COD_ITEM}) + Num3(R.VL_UNIT) + Num3(R.QTD) + Texto(R.UNID) +
          Nums({R.VL_ITEM, R.VL_DESC_I}) + Texto(R.CTISS) + Nums({R.VL_BC_ISS_I, R.ALIQ_ISS, R.VL_ISS_I}));
}

void TBloco_A::WriteRegistroA300(TRegistroA300& R)
{
    // Same rule as for A020: the date is dropped before the line is built, and zero amounts become
    // empty fields.
    const bool c = Cancela(R.COD_SIT, R.DT_DOC);
    Linha(Registro("A300") +
          Textos({R.CPF, R.CNPJ, R.COD_MOD, SituacaoDoctoToStr(R.COD_SIT), R.SER, R.SUB, R.NUM_DOC}) + Data(R.DT_DOC) +
          Texto(CodFiscalPrestServicoToStr(R.CFPS)) +
          Nums({R.VL_DOC, R.VL_DESC, R.VL_SERV, R.VL_MAT_PROP, R.VL_DA, R.VL_BC_ISS, R.VL_ISS}, c) +
          Texto(R.COD_INF_OBS));
    Lista(R.RegistroA310, RegistroA310Count, [this](const TRegistroA310& r) { WriteRegistroA200(r, "A310"); });
}

void TBloco_A::WriteRegistroA320(TRegistroA320& R)
{
    // A summary has no situation code, so Cancela plays no part: the date stays as given and zero
    // amounts are written. Cancelled documents show only as the number in QTD_CANC, "0" when there
    // are none.
    Linha(Registro("A320") + Textos({R.COD_MOD, R.SER, R.SUB, R.NUM_DOC_INI, R.NUM_DOC_FIN}) + Data(R.DT_DOC) +
          Texto(CodFiscalPrestServicoToStr(R.CFPS)) + Int(R.QTD_CANC) +
          Nums({R.VL_DOC, R.VL_DESC, R.VL_SERV, R.VL_MAT_PROP, R.VL_DA, R.VL_BC_ISS, R.VL_ISS}));
    Lista(R.RegistroA330, RegistroA330Count, [this](const TRegistroA330& r) {
        Linha(Registro("A330") + Texto(r.COD_ITEM) + Num3(r.QTD) + Texto(r.UNID) +
              Nums({r.VL_ITEM, r.VL_BC_ISS_I, r.ALIQ_ISS, r.VL_ISS_I}));
    });
}

void TBloco_A::WriteRegistroA350(TRegistroA350& R)
{
    // A cancelled coupon loses its date and its zero amounts, but its A360 items are still written
    // and counted.
    const bool c = Cancela(R.COD_SIT, R.DT_DOC);
    Linha(Registro("A350") + Textos({R.CPF, R.CNPJ, R.COD_MOD, SituacaoDoctoToStr(R.COD_SIT), R.ECF_CX, R.ECF_FAB,
                                     R.CRO, R.CRZ, R.NUM_DOC}) +
          Data(R.DT_DOC) + Texto(CodFiscalPrestServicoToStr(R.CFPS)) +
          Nums({R.VL_DOC, R.VL_CANC_ISS, R.VL_CANC_ICMS, R.VL_CANC, R.VL_DESC_ISS, R.VL_DESC_ICMS, R.VL_DESC,
                R.VL_ACMO_ISS, R.VL_ACMO_ICMS, R.VL_ACMO, R.VL_BC_ISS, R.VL_ISS, R.VL_ISEN_ISS, R.VL_NT_ISS,
                R.VL_RT_ISS},
               c));
    Lista(R.RegistroA360, RegistroA360Count, [this](const TRegistroA360& r) {
        Linha(Registro("A360") + Textos({r.NUM_ITEM, r.COD_ITEM}) + Num3(r.VL_UNIT) + Num3(r.QTD) + Num(r.QTD_CANC) +
              Texto(r.UNID) + Nums({r.VL_ITEM, r.VL_DESC_I, r.VL_CANC_I, r.VL_ACMO_I}) + Texto(r.CTISS) +
              Nums({r.VL_BC_ISS_I, r.ALIQ_ISS, r.VL_ISS_I, r.VL_ISEN_ISS_I, r.VL_NT_ISS_I, r.VL_RT_ISS_I}));
    });
}

void TBloco_A::WriteRegistroA370(TRegistroA370& R)
{
    // Like A320, a summary over a range of documents, with no cancelled form of its amounts.
    Linha(Registro("A370") + Textos({R.COD_MOD, R.ECF_CX, R.ECF_FAB, R.CRO, R.CRZ, R.NUM_DOC_INI, R.NUM_DOC_FIN}) +
          Data(R.DT_DOC) + Int(R.QTD_CANC) +
          Nums({R.VL_DOC, R.VL_CANC_ISS, R.VL_CANC, R.VL_DESC_ISS, R.VL_DESC, R.VL_ACMO_ISS, R.VL_ACMO, R.VL_BC_ISS,
                R.VL_ISS, R.VL_ISEN_ISS, R.VL_NT_ISS, R.VL_RT_ISS}));
    // One A380 line per item, right after its summary; the counter runs over all summaries of the
    // block.
    Lista(R.RegistroA380, RegistroA380Count, [this](const TRegistroA380& r) {
        Linha(Registro("A380") + Texto(r.COD_ITEM) + Num3(r.QTD) + Num3(r.QTD_CANC_IT) + Texto(r.UNID) +
              Nums({r.VL_ITEM, r.VL_DESC_I, r.VL_CANC_I, r.VL_ACMO_I, r.VL_BC_ISS_I, r.ALIQ_ISS, r.VL_ISS_I,
                    r.VL_ISEN_ISS_I, r.VL_NT_ISS_I, r.VL_RT_ISS_I}));
    });
}

void TBloco_A::WriteRegistroA990()
{
    // The closing line counts itself, so it is added before the number is written: after 11 lines
    // the block ends with "|A990|12|". Add is used instead of Linha, which would count the line a
    // second time.
    ++FFechamento->QTD_LIN_A;
    Add(Registro("A990") + Int(FFechamento->QTD_LIN_A));
}

}  // namespace AtoCotepe35
