/*
 * Builds the tree of block G in memory and turns it into lines of the fiscal file. The creating
 * methods hang each new record on the last one of the level above, so parents come before children
 * and one branch is finished before the next. Writing walks the same tree top down, the version in
 * block 0 choosing the fields and records, and fills the counters that Contagens reports.
 */
#include "ZIVoEFDBloco_G_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

TRegistroG110& TBloco_G::RegistroG110New() { return RegistroG001().RegistroG110.New(); }

void TBloco_G::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    for (int* contador :
         {&RegistroG110Count, &RegistroG125Count, &RegistroG126Count, &RegistroG130Count, &RegistroG140Count})
        *contador = 0;
}

// These are counts of written records, not list sizes: in layout 102 a tree holding three G126
// still reports 0 for G126.
QList<TContagemSPED> TBloco_G::Contagens() const
{
    return {{QStringLiteral("G110"), RegistroG110Count},
            {QStringLiteral("G125"), RegistroG125Count},
            {QStringLiteral("G126"), RegistroG126Count},
            {QStringLiteral("G130"), RegistroG130Count},
            {QStringLiteral("G140"), RegistroG140Count}};
}

TRegistroG125& TBloco_G::RegistroG125New()
{
    return UltimoPaiOuExcecao(RegistroG001().RegistroG110, "G125", "G110").RegistroG125.New();
}

TRegistroG126& TBloco_G::RegistroG126New()
{
    // Only the last G125 of the last G110 can receive the record; once another G110 is started,
    // the earlier assets are out of reach here.
    TRegistroG125& pai = UltimoPaiOuExcecao(RegistroG001().RegistroG110.Ultimo().RegistroG125, "G126", "G125");
    return pai.RegistroG126.New(pai);
}

TRegistroG130& TBloco_G::RegistroG130New()
{
    return UltimoPaiOuExcecao(RegistroG001().RegistroG110.Ultimo().RegistroG125, "G130", "G125").RegistroG130.New();
}

TRegistroG140& TBloco_G::RegistroG140New()
{
    const TRegistroG125& g125 = RegistroG001().RegistroG110.Ultimo().RegistroG125.Ultimo();
    TRegistroG130& pai = UltimoPaiOuExcecao(g125.RegistroG130, "G140", "G130");
    return pai.RegistroG140.New(pai);
}

void TBloco_G::WriteRegistroG001()
{
    EscreveLinhaAbertura();
    // Block 0 supplies both the version and the item table, so without it only the opening line is
    // written.
    if (RegistroG001().IND_MOV != imComDados || !Bloco_0)
        return;
    const TZIVoCodVer versao = Bloco_0->Registro0000().COD_VER;
    // The first two layouts have no CIAP records: nothing of the tree is written or counted.
    if (versao < vlVersao102)
        return;
    const bool layout102 = versao == vlVersao102;
    const TRegistro0200List& itens = Bloco_0->Registro0001().Registro0200;
    Lista(RegistroG001().RegistroG110, RegistroG110Count, [&](const TRegistroG110& r) {
        QString linha = Registro("G110") + Data(DT_INI) + Data(DT_FIN);
        // Fields count by position: layout 102 has MODO_CIAP before the opening balance and
        // SALDO_FN_ICMS after it, and later layouts omit both instead of leaving them blank.
        if (layout102)
            linha += Texto(r.MODO_CIAP);
        linha += Num(r.SALDO_IN_ICMS);
        if (layout102)
            linha += Num(r.SALDO_FN_ICMS);
        Linha(linha + Num(r.SOM_PARC) + Num(r.VL_TRIB_EXP) + Num(r.VL_TOTAL) + Dec(r.IND_PER_SAI, 8) +
              Num(r.ICMS_APROP) + Num(r.SOM_ICMS_OC));
        Lista(r.RegistroG125, RegistroG125Count, [&](const TRegistroG125& b) {
            QString bem = Registro("G125") + Texto(b.COD_IND_BEM) + Data(b.DT_MOV) +
                          Texto(MovimentoBensToStr(b.TIPO_MOV)) + Num(b.VL_IMOB_ICMS_OP) + Num(b.VL_IMOB_ICMS_ST) +
                          Num(b.VL_IMOB_ICMS_FRT) + Num(b.VL_IMOB_ICMS_DIF) + IntN(b.NUM_PARC, 3) +
                          Num(b.VL_PARC_PASS);
            if (layout102)
                bem += Num(b.VL_PARC_APROP);
            Linha(bem);
            // Layout 102 carries VL_PARC_APROP on G125 itself; later ones have it on the G126
            // children, so the two forms are not mixed.
            if (!layout102)
                Lista(b.RegistroG126, RegistroG126Count, [&](const TRegistroG126& p) {
                    Linha(Registro("G126") + Data(p.DT_INI) + Data(p.DT_FIN) + IntN(p.NUM_PARC, 3) +
                          Num(p.VL_PARC_PASS) + Num(p.VL_TRIB_OC) + Num(p.VL_TOTAL) + Dec(p.IND_PER_SAI, 8) +
                          Num(p.VL_PARC_APROP));
                });
            Lista(b.RegistroG130, RegistroG130Count, [&](const TRegistroG130& d) {
                Linha(Registro("G130") + Int(d.IND_EMIT) + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SERIE) +
                      Texto(d.NUM_DOC) + Texto(d.CHV_NFE_CTE) + Data(d.DT_DOC));
                Lista(d.RegistroG140, RegistroG140Count, [&](const TRegistroG140& i) {
                    // The 0200 records of block 0 must be filled before this block is written, as
                    // each item code is looked up there first.
                    Check(itens.LocalizaRegistro(i.COD_ITEM),
                          QStringLiteral("(G-G140) ITENS: O código do item \"%s\" não existe no registro 0200!"),
                          {i.COD_ITEM});
                    Linha(Registro("G140") + TextoN(i.NUM_ITEM, 3) + Texto(i.COD_ITEM));
                });
            });
        });
    });
}
