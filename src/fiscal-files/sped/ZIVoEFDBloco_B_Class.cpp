/*
 * Builds and writes block B of the SPED Fiscal file. Callers fill a tree rooted in the B001 record
 * through the New methods; WriteRegistroB001 then walks it, writing each parent ahead of its own
 * children. The per-record counters are shared state: the writer hands them to Lista,
 * CriaRegistros zeroes them and Contagens reports them. Record 0000 of Bloco_0 must have its UF
 * before writing starts, because that decides whether the records go out.
 */
#include "ZIVoEFDBloco_B_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

TRegistroB020& TBloco_B::RegistroB020New() { return RegistroB001().RegistroB020.New(); }
TRegistroB030& TBloco_B::RegistroB030New() { return RegistroB001().RegistroB030.New(); }
TRegistroB350& TBloco_B::RegistroB350New() { return RegistroB001().RegistroB350.New(); }
TRegistroB420& TBloco_B::RegistroB420New() { return RegistroB001().RegistroB420.New(); }
TRegistroB440& TBloco_B::RegistroB440New() { return RegistroB001().RegistroB440.New(); }
TRegistroB460& TBloco_B::RegistroB460New() { return RegistroB001().RegistroB460.New(); }
TRegistroB470& TBloco_B::RegistroB470New() { return RegistroB001().RegistroB470.New(); }
TRegistroB500& TBloco_B::RegistroB500New() { return RegistroB001().RegistroB500.New(); }
// The parent is whichever B020 was added last, so call order sets the tree: B020New, B025New,
// B025New, B020New, B025New gives the first document two services and the second one.
TRegistroB025& TBloco_B::RegistroB025New() { return RegistroB001().RegistroB020.Ultimo().RegistroB025.New(); }
TRegistroB035& TBloco_B::RegistroB035New() { return RegistroB001().RegistroB030.Ultimo().RegistroB035.New(); }
TRegistroB510& TBloco_B::RegistroB510New() { return RegistroB001().RegistroB500.Ultimo().RegistroB510.New(); }

void TBloco_B::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    // Iterates over addresses because a list of the ints themselves would hold copies, leaving the
    // members unchanged. A new record type needs its counter here and in Contagens, or its total
    // would survive into the next set of records.
    for (int* contador : {&RegistroB020Count, &RegistroB025Count, &RegistroB030Count, &RegistroB035Count,
                          &RegistroB350Count, &RegistroB420Count, &RegistroB440Count, &RegistroB460Count,
                          &RegistroB470Count, &RegistroB500Count, &RegistroB510Count})
        *contador = 0;
}

// Returns a snapshot in record order; a type whose counter is 0 still has its entry.
QList<TContagemSPED> TBloco_B::Contagens() const
{
    return {{QStringLiteral("B020"), RegistroB020Count}, {QStringLiteral("B025"), RegistroB025Count},
            {QStringLiteral("B030"), RegistroB030Count}, {QStringLiteral("B035"), RegistroB035Count},
            {QStringLiteral("B350"), RegistroB350Count}, {QStringLiteral("B420"), RegistroB420Count},
            {QStringLiteral("B440"), RegistroB440Count}, {QStringLiteral("B460"), RegistroB460Count},
            {QStringLiteral("B470"), RegistroB470Count}, {QStringLiteral("B500"), RegistroB500Count},
            {QStringLiteral("B510"), RegistroB510Count}};
}

void TBloco_B::WriteRegistroB001()
{
    // Taken by reference, so the IND_MOV change below stays in the block's own record after the
    // call.
    TRegistroB001& b001 = RegistroB001();
    // Outside the Federal District the block has no records: B001 says so.
    const bool distritoFederal = Bloco_0 && Bloco_0->Registro0000().UF == u"DF";
    // Must come before the opening line and the IND_MOV test below. A null Bloco_0 counts as
    // outside the district, so the block then closes without data too.
    if (!distritoFederal)
        b001.IND_MOV = imSemDados;
    // Keeps a repeated call from adding a second B001 once the block has lines.
    if (QtdLinhas() == 0)
        EscreveLinhaAbertura();
    if (b001.IND_MOV != imComDados)
        return;

    // B025 and B035: one service of a document or of a daily summary.
    const auto servico = [&](const char* REG, const auto& s) {
        // The generic parameter lets both record types share this line, since they have the same
        // member names; only REG differs.
        Linha(Registro(REG) + Num(s.VL_CONT_P) + Num(s.VL_BC_ISS_P) + Num(s.ALIQ_ISS) + Num(s.VL_ISS_P) +
              Num(s.VL_ISNT_ISS_P) + Texto(s.COD_SERV));
    };
    Lista(b001.RegistroB020, RegistroB020Count, [&](const TRegistroB020& r) {
        Linha(Registro("B020") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
              Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.NUM_DOC) + Texto(r.CHV_NFE) + Data(r.DT_DOC) +
              Texto(r.COD_MUN_SERV) + Num(r.VL_CONT) + Num(r.VL_MAT_TERC) + Num(r.VL_SUB) + Num(r.VL_ISNT_ISS) +
              Num(r.VL_DED_BC) + Num(r.VL_BC_ISS) + Num(r.VL_BC_ISS_RT) + Num(r.VL_ISS_RT) + Num(r.VL_ISS) +
              Texto(r.COD_INF_OBS));
        // Nested in the parent's callback so that services directly follow their document: B020,
        // B025, B025, B020, B025. A separate pass afterwards would lose that link, as the B025
        // line carries no document key.
        Lista(r.RegistroB025, RegistroB025Count, [&](const TRegistroB025& s) { servico("B025", s); });
    });
    Lista(b001.RegistroB030, RegistroB030Count, [&](const TRegistroB030& r) {
        Linha(Registro("B030") + Texto(r.COD_MOD) + Texto(r.SER) + Texto(r.NUM_DOC_INI) + Texto(r.NUM_DOC_FIN) +
              Data(r.DT_DOC) + Num(r.QTD_CANC) + Num(r.VL_CONT, 2, true) + Num(r.VL_ISNT_ISS, 2, true) +
              Num(r.VL_BC_ISS, 2, true) + Num(r.VL_ISS, 2, true) + Texto(r.COD_INF_OBS));
        Lista(r.RegistroB035, RegistroB035Count, [&](const TRegistroB035& s) { servico("B035", s); });
    });
    Lista(b001.RegistroB350, RegistroB350Count, [&](const TRegistroB350& r) {
        Linha(Registro("B350") + Texto(r.COD_CTD) + Texto(r.CTA_ISS) + TextoN(r.CTA_COSIF, 8) + Num(r.QTD_OCOR) +
              TextoN(r.COD_SERV, 4) + Num(r.VL_CONT) + Num(r.VL_BC_ISS) + Num(r.ALIQ_ISS) + Num(r.VL_ISS) +
              Texto(r.COD_INF_OBS));
    });
    Lista(b001.RegistroB420, RegistroB420Count, [&](const TRegistroB420& r) {
        // VL_ISNT_ISS precedes VL_ISS here, the reverse of the B025 and B035 order, so the shared
        // helper does not fit.
        Linha(Registro("B420") + Num(r.VL_CONT) + Num(r.VL_BC_ISS) + Num(r.ALIQ_ISS) + Num(r.VL_ISNT_ISS) +
              Num(r.VL_ISS) + Texto(r.COD_SERV));
    });
    Lista(b001.RegistroB440, RegistroB440Count, [&](const TRegistroB440& r) {
        Linha(Registro("B440") + Int(r.IND_OPER) + Texto(r.COD_PART) + Num(r.VL_CONT_RT) + Num(r.VL_BC_ISS_RT) +
              Num(r.VL_ISS_RT));
    });
    Lista(b001.RegistroB460, RegistroB460Count, [&](const TRegistroB460& r) {
        Linha(Registro("B460") + Texto(IndicadorDeducaoToStr(r.IND_DED)) + Num(r.VL_DED) + Texto(r.NUM_PROC) +
              Texto(IndicadorProcessoToStr(r.IND_PROC)) + Texto(r.PROC) + Texto(r.COD_INF_OBS) +
              Texto(IndicadorObrigacaoToStr(r.IND_OBR)));
    });
    Lista(b001.RegistroB470, RegistroB470Count, [&](const TRegistroB470& r) {
        // Fields are positional. Unlike B020, VL_ISS comes before VL_ISS_RT.
        Linha(Registro("B470") + Num(r.VL_CONT) + Num(r.VL_MAT_TERC) + Num(r.VL_MAT_PROP) + Num(r.VL_SUB) +
              Num(r.VL_ISNT) + Num(r.VL_DED_BC) + Num(r.VL_BC_ISS) + Num(r.VL_BC_ISS_RT) + Num(r.VL_ISS) +
              Num(r.VL_ISS_RT) + Num(r.VL_DED) + Num(r.VL_ISS_REC) + Num(r.VL_ISS_ST) + Num(r.VL_ISS_REC_UNI));
    });
    Lista(b001.RegistroB500, RegistroB500Count, [&](const TRegistroB500& r) {
        Linha(Registro("B500") + Num(r.VL_REC) + Num(r.QTD_PROF) + Num(r.VL_OR));
        Lista(r.RegistroB510, RegistroB510Count, [&](const TRegistroB510& p) {
            Linha(Registro("B510") + Texto(p.IND_PROF) + Texto(p.IND_ESC) + Texto(p.IND_SOC) + Texto(p.CPF) +
                  Texto(p.NOME));
        });
    });
}
