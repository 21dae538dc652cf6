/*
 * Builds the record tree of block D and writes its opening and closing lines. Callers fill the
 * tree through the New methods: a top-level one appends to a list held by the D001 record, a child
 * one to a list inside the last record of each level above, so a parent has to be added before its
 * children. WriteRegistroD001 then walks the groups in ascending code order, and WriteRegistroD990
 * has to follow it so that the closing count covers their lines. CriaRegistros resets the counters
 * that Contagens reports.
 */
#include "ZIVoEFDBloco_D_Class.h"

// RegistroD001 dereferences FAbertura without a test, so the opening record must exist before any
// New method is called. The record added here becomes the parent that later D1xx child calls
// attach to, until the next D100 takes its place.
TRegistroD100& TBloco_D::RegistroD100New() { return RegistroD001().RegistroD100.New(); }
TRegistroD300& TBloco_D::RegistroD300New() { return RegistroD001().RegistroD300.New(); }
TRegistroD350& TBloco_D::RegistroD350New() { return RegistroD001().RegistroD350.New(); }
TRegistroD400& TBloco_D::RegistroD400New() { return RegistroD001().RegistroD400.New(); }
TRegistroD500& TBloco_D::RegistroD500New() { return RegistroD001().RegistroD500.New(); }
TRegistroD600& TBloco_D::RegistroD600New() { return RegistroD001().RegistroD600.New(); }
TRegistroD695& TBloco_D::RegistroD695New() { return RegistroD001().RegistroD695.New(); }

// The base class runs first, then the counters go back to zero. The header's initialisers only
// cover a new object; a counter missing from this list would carry its total into the next run.
// The same 38 counters appear in Contagens, so a new record kind needs an entry in both.
void TBloco_D::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    for (int* contador : {&RegistroD100Count, &RegistroD101Count, &RegistroD110Count, &RegistroD120Count,
                          &RegistroD130Count, &RegistroD140Count, &RegistroD150Count, &RegistroD160Count,
                          &RegistroD161Count, &RegistroD162Count, &RegistroD170Count, &RegistroD180Count,
                          &RegistroD190Count, &RegistroD195Count, &RegistroD197Count, &RegistroD300Count,
                          &RegistroD301Count, &RegistroD310Count, &RegistroD350Count, &RegistroD355Count,
                          &RegistroD360Count, &RegistroD365Count, &RegistroD370Count, &RegistroD390Count,
                          &RegistroD400Count, &RegistroD410Count, &RegistroD411Count, &RegistroD420Count,
                          &RegistroD500Count, &RegistroD510Count, &RegistroD530Count, &RegistroD590Count,
                          &RegistroD600Count, &RegistroD610Count, &RegistroD690Count, &RegistroD695Count,
                          &RegistroD696Count, &RegistroD697Count})
        *contador = 0;
}

// Pairs each record code with its counter, in ascending code order. Kinds with a count of zero are
// listed too; D001 and D990 have no counter and so no entry.
QList<TContagemSPED> TBloco_D::Contagens() const
{
    return {{QStringLiteral("D100"), RegistroD100Count},
            {QStringLiteral("D101"), RegistroD101Count},
            {QStringLiteral("D110"), RegistroD110Count},
            {QStringLiteral("D120"), RegistroD120Count},
            {QStringLiteral("D130"), RegistroD130Count},
            {QStringLiteral("D140"), RegistroD140Count},
            {QStringLiteral("D150"), RegistroD150Count},
            {QStringLiteral("D160"), RegistroD160Count},
            {QStringLiteral("D161"), RegistroD161Count},
            {QStringLiteral("D162"), RegistroD162Count},
            {QStringLiteral("D170"), RegistroD170Count},
            {QStringLiteral("D180"), RegistroD180Count},
            {QStringLiteral("D190"), RegistroD190Count},
            {QStringLiteral("D195"), RegistroD195Count},
            {QStringLiteral("D197"), RegistroD197Count},
            {QStringLiteral("D300"), RegistroD300Count},
            {QStringLiteral("D301"), RegistroD301Count},
            {QStringLiteral("D310"), RegistroD310Count},
            {QStringLiteral("D350"), RegistroD350Count},
            {QStringLiteral("D355"), RegistroD355Count},
            {QStringLiteral("D360"), RegistroD360Count},
            {QStringLiteral("D365"), RegistroD365Count},
            {QStringLiteral("D370"), RegistroD370Count},
            {QStringLiteral("D390"), RegistroD390Count},
            {QStringLiteral("D400"), RegistroD400Count},
            {QStringLiteral("D410"), RegistroD410Count},
            {QStringLiteral("D411"), RegistroD411Count},
            {QStringLiteral("D420"), RegistroD420Count},
            {QStringLiteral("D500"), RegistroD500Count},
            {QStringLiteral("D510"), RegistroD510Count},
            {QStringLiteral("D530"), RegistroD530Count},
            {QStringLiteral("D590"), RegistroD590Count},
            {QStringLiteral("D600"), RegistroD600Count},
            {QStringLiteral("D610"), RegistroD610Count},
            {QStringLiteral("D690"), RegistroD690Count},
            {QStringLiteral("D695"), RegistroD695Count},
            {QStringLiteral("D696"), RegistroD696Count},
            {QStringLiteral("D697"), RegistroD697Count}};
}

// Finds its parent through UltimoPai, which receives the codes of child and parent, where the
// other child methods call Ultimo directly.
TRegistroD110& TBloco_D::RegistroD110New()
{
    return UltimoPai(RegistroD001().RegistroD100, "D110", "D100").RegistroD110.New();
}

TRegistroD101& TBloco_D::RegistroD101New() { return RegistroD001().RegistroD100.Ultimo().RegistroD101.New(); }
TRegistroD130& TBloco_D::RegistroD130New() { return RegistroD001().RegistroD100.Ultimo().RegistroD130.New(); }
TRegistroD140& TBloco_D::RegistroD140New() { return RegistroD001().RegistroD100.Ultimo().RegistroD140.New(); }
TRegistroD150& TBloco_D::RegistroD150New() { return RegistroD001().RegistroD100.Ultimo().RegistroD150.New(); }
TRegistroD160& TBloco_D::RegistroD160New() { return RegistroD001().RegistroD100.Ultimo().RegistroD160.New(); }
TRegistroD170& TBloco_D::RegistroD170New() { return RegistroD001().RegistroD100.Ultimo().RegistroD170.New(); }
TRegistroD180& TBloco_D::RegistroD180New() { return RegistroD001().RegistroD100.Ultimo().RegistroD180.New(); }
TRegistroD190& TBloco_D::RegistroD190New() { return RegistroD001().RegistroD100.Ultimo().RegistroD190.New(); }
TRegistroD195& TBloco_D::RegistroD195New() { return RegistroD001().RegistroD100.Ultimo().RegistroD195.New(); }
// Only the last D100 is searched. If a first D100 has a D110 and a second D100 is then added
// without one, this call fails instead of attaching the D120 to the first document.
TRegistroD120& TBloco_D::RegistroD120New()
{
    return RegistroD001().RegistroD100.Ultimo().RegistroD110.Ultimo().RegistroD120.New();
}
// D161 and D162 both hang from the last D160, so all of one D160's children have to be added
// before the next D160.
TRegistroD161& TBloco_D::RegistroD161New()
{
    return RegistroD001().RegistroD100.Ultimo().RegistroD160.Ultimo().RegistroD161.New();
}
TRegistroD162& TBloco_D::RegistroD162New()
{
    return RegistroD001().RegistroD100.Ultimo().RegistroD160.Ultimo().RegistroD162.New();
}
TRegistroD197& TBloco_D::RegistroD197New()
{
    return RegistroD001().RegistroD100.Ultimo().RegistroD195.Ultimo().RegistroD197.New();
}
TRegistroD301& TBloco_D::RegistroD301New() { return RegistroD001().RegistroD300.Ultimo().RegistroD301.New(); }
TRegistroD310& TBloco_D::RegistroD310New() { return RegistroD001().RegistroD300.Ultimo().RegistroD310.New(); }
TRegistroD355& TBloco_D::RegistroD355New() { return RegistroD001().RegistroD350.Ultimo().RegistroD355.New(); }
TRegistroD360& TBloco_D::RegistroD360New()
{
    return RegistroD001().RegistroD350.Ultimo().RegistroD355.Ultimo().RegistroD360.New();
}
TRegistroD365& TBloco_D::RegistroD365New()
{
    return RegistroD001().RegistroD350.Ultimo().RegistroD355.Ultimo().RegistroD365.New();
}
TRegistroD390& TBloco_D::RegistroD390New()
{
    return RegistroD001().RegistroD350.Ultimo().RegistroD355.Ultimo().RegistroD390.New();
}
// The deepest chain of the block: D350, D355, D365, D370. After a second D355 is added, it needs
// its own D365 before this call works, even if the first D355 already has one.
TRegistroD370& TBloco_D::RegistroD370New()
{
    return RegistroD001().RegistroD350.Ultimo().RegistroD355.Ultimo().RegistroD365.Ultimo().RegistroD370.New();
}
TRegistroD410& TBloco_D::RegistroD410New() { return RegistroD001().RegistroD400.Ultimo().RegistroD410.New(); }
TRegistroD420& TBloco_D::RegistroD420New() { return RegistroD001().RegistroD400.Ultimo().RegistroD420.New(); }
TRegistroD411& TBloco_D::RegistroD411New()
{
    return RegistroD001().RegistroD400.Ultimo().RegistroD410.Ultimo().RegistroD411.New();
}
TRegistroD510& TBloco_D::RegistroD510New() { return RegistroD001().RegistroD500.Ultimo().RegistroD510.New(); }
TRegistroD530& TBloco_D::RegistroD530New() { return RegistroD001().RegistroD500.Ultimo().RegistroD530.New(); }
TRegistroD590& TBloco_D::RegistroD590New() { return RegistroD001().RegistroD500.Ultimo().RegistroD590.New(); }
TRegistroD610& TBloco_D::RegistroD610New() { return RegistroD001().RegistroD600.Ultimo().RegistroD610.New(); }
TRegistroD690& TBloco_D::RegistroD690New() { return RegistroD001().RegistroD600.Ultimo().RegistroD690.New(); }
TRegistroD696& TBloco_D::RegistroD696New() { return RegistroD001().RegistroD695.Ultimo().RegistroD696.New(); }
TRegistroD697& TBloco_D::RegistroD697New()
{
    return RegistroD001().RegistroD695.Ultimo().RegistroD696.Ultimo().RegistroD697.New();
}

void TBloco_D::WriteRegistroD001()
{
    // Without an opening record nothing is written or counted, not even the D001 line.
    if (!FAbertura)
        return;
    Add(Registro("D001") + Int(RegistroD001().IND_MOV));
    // With any other IND_MOV the block is just its D001 line here: records already in the lists
    // stay unwritten and their counters unchanged.
    if (RegistroD001().IND_MOV == imComDados) {
        WriteRegistroD100();
        WriteRegistroD300();
        WriteRegistroD350();
        WriteRegistroD400();
        WriteRegistroD500();
        WriteRegistroD600();
        WriteRegistroD695();
    }
    // Accounts for the D001 line itself, which goes out through Add. A block without data thus
    // ends with a D990 count of 2: D001 and D990.
    ++QtdLinhas();
}

void TBloco_D::WriteRegistroD990()
{
    // The closing record is tested on its own, apart from FAbertura, and the line is skipped when
    // there is none.
    if (FFechamento)
        EscreveLinhaFechamento();
}
