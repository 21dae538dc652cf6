/*
 * Builds the tree of block E records in memory and later turns it into the lines of the SPED file.
 * The New methods hang a record on the last parent created, so callers must create records top
 * down, finishing one branch before they open the next. The WriteRegistro methods then walk the
 * same lists depth first: a parent's line goes out before its children's, and the counter of each
 * record type goes up on the way. Contagens hands those counters over, so its figures mean
 * something only after writing. The layout version from record 0000, and in places the period's
 * date, decide which groups and fields appear.
 */
#include "ZIVoEFDBloco_E_Class.h"

#include "ZIVoEFDBloco_0_Class.h"

namespace {

// Used for the adjustment processes, while ProcessoB serves the obligations to pay. The two tables
// differ only in the sixth entry. Entries go by position, so a change to the order of
// TZIVoOrigemProcesso must be matched in both tables.
QString ProcessoA(TZIVoOrigemProcesso Valor) { return TextoDaTabela(Valor, {"0", "1", "2", "3", "9", "9"}); }
QString ProcessoB(TZIVoOrigemProcesso Valor) { return TextoDaTabela(Valor, {"0", "1", "2", "3", "9", ""}); }

}  // namespace

TRegistroE100& TBloco_E::RegistroE100New() { return RegistroE001().RegistroE100.New(); }
TRegistroE200& TBloco_E::RegistroE200New() { return RegistroE001().RegistroE200.New(); }
TRegistroE300& TBloco_E::RegistroE300New() { return RegistroE001().RegistroE300.New(); }
TRegistroE500& TBloco_E::RegistroE500New() { return RegistroE001().RegistroE500.New(); }

// Starts the block afresh: the base class renews its part first, then the counters go back to
// zero, so a second file does not add to the figures of the first. The loop runs over the
// addresses of the counters. A new record type needs its counter added here and in Contagens.
void TBloco_E::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    for (int* contador : {&RegistroE100Count, &RegistroE110Count, &RegistroE111Count, &RegistroE112Count,
                          &RegistroE113Count, &RegistroE115Count, &RegistroE116Count, &RegistroE200Count,
                          &RegistroE210Count, &RegistroE220Count, &RegistroE230Count, &RegistroE240Count,
                          &RegistroE250Count, &RegistroE300Count, &RegistroE310Count, &RegistroE311Count,
                          &RegistroE312Count, &RegistroE313Count, &RegistroE316Count, &RegistroE500Count,
                          &RegistroE510Count, &RegistroE520Count, &RegistroE530Count, &RegistroE531Count})
        *contador = 0;
}

// Pairs each record code with its counter, in the order of the codes. The third value is set for
// E100 and E110 alone; the other entries leave it at its default. A group skipped while writing is
// still listed here, with zero.
QList<TContagemSPED> TBloco_E::Contagens() const
{
    return {{QStringLiteral("E100"), RegistroE100Count, true},
            {QStringLiteral("E110"), RegistroE110Count, true},
            {QStringLiteral("E111"), RegistroE111Count},
            {QStringLiteral("E112"), RegistroE112Count},
            {QStringLiteral("E113"), RegistroE113Count},
            {QStringLiteral("E115"), RegistroE115Count},
            {QStringLiteral("E116"), RegistroE116Count},
            {QStringLiteral("E200"), RegistroE200Count},
            {QStringLiteral("E210"), RegistroE210Count},
            {QStringLiteral("E220"), RegistroE220Count},
            {QStringLiteral("E230"), RegistroE230Count},
            {QStringLiteral("E240"), RegistroE240Count},
            {QStringLiteral("E250"), RegistroE250Count},
            {QStringLiteral("E300"), RegistroE300Count},
            {QStringLiteral("E310"), RegistroE310Count},
            {QStringLiteral("E311"), RegistroE311Count},
            {QStringLiteral("E312"), RegistroE312Count},
            {QStringLiteral("E313"), RegistroE313Count},
            {QStringLiteral("E316"), RegistroE316Count},
            {QStringLiteral("E500"), RegistroE500Count},
            {QStringLiteral("E510"), RegistroE510Count},
            {QStringLiteral("E520"), RegistroE520Count},
            {QStringLiteral("E530"), RegistroE530Count},
            {QStringLiteral("E531"), RegistroE531Count}};
}

// Read at writing time, so record 0000 must have its COD_VER before block E is written. Without
// block 0 the fallback is below every version tested here, which leaves out E116, E250 and the
// whole E300 group.
TZIVoCodVer TBloco_E::Versao() const { return Bloco_0 ? Bloco_0->Registro0000().COD_VER : vlVersao100; }

// The own ICMS: the E110 of the last E100 and its children.
TRegistroE111& TBloco_E::RegistroE111New()
{
    // The list checked is that of E100, though the message names E110: the E110 is a plain member
    // of its E100, so it exists exactly when an E100 does.
    return UltimoPaiOuExcecao(RegistroE001().RegistroE100, "E111", "E110").RegistroE110.RegistroE111.New();
}
TRegistroE112& TBloco_E::RegistroE112New()
{
    // RegistroE110New only returns the E110 of the last E100, so this call adds nothing but the
    // E112. The E112 goes to the newest E111; an earlier adjustment can no longer receive children
    // this way.
    return UltimoPaiOuExcecao(RegistroE110New().RegistroE111, "E112", "E111").RegistroE112.New();
}
TRegistroE113& TBloco_E::RegistroE113New()
{
    return UltimoPaiOuExcecao(RegistroE110New().RegistroE111, "E113", "E111").RegistroE113.New();
}
TRegistroE115& TBloco_E::RegistroE115New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE100, "E115", "E110").RegistroE110.RegistroE115.New();
}
TRegistroE116& TBloco_E::RegistroE116New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE100, "E116", "E110").RegistroE110.RegistroE116.New();
}

// The ICMS substitution.
TRegistroE210& TBloco_E::RegistroE210New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE200, "E210", "E200").RegistroE210.New();
}
TRegistroE220& TBloco_E::RegistroE220New()
{
    // Only the last E200 is searched. With an E200 for SP that has an E210, followed by an E200
    // for RJ that has none, this raises the exception for the missing E210 and does not fall back
    // to the one of SP.
    return UltimoPaiOuExcecao(RegistroE001().RegistroE200.Ultimo().RegistroE210, "E220", "E210").RegistroE220.New();
}
TRegistroE230& TBloco_E::RegistroE230New()
{
    // The const reference serves only to reach the list; the E220 found through it can still be
    // changed, and the new E230 is added to it. Each Ultimo needs a list that is not empty.
    const TRegistroE210& e210 = RegistroE001().RegistroE200.Ultimo().RegistroE210.Ultimo();
    return UltimoPaiOuExcecao(e210.RegistroE220, "E230", "E220").RegistroE230.New();
}
TRegistroE240& TBloco_E::RegistroE240New()
{
    const TRegistroE210& e210 = RegistroE001().RegistroE200.Ultimo().RegistroE210.Ultimo();
    return UltimoPaiOuExcecao(e210.RegistroE220, "E240", "E220").RegistroE240.New();
}
TRegistroE250& TBloco_E::RegistroE250New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE200.Ultimo().RegistroE210, "E250", "E210").RegistroE250.New();
}

// DIFAL/FCP.
TRegistroE310& TBloco_E::RegistroE310New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE300, "E310", "E300").RegistroE310.New();
}
TRegistroE311& TBloco_E::RegistroE311New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE300.Ultimo().RegistroE310, "E311", "E310").RegistroE311.New();
}
TRegistroE312& TBloco_E::RegistroE312New()
{
    // Three levels are resolved here: last E300, its last E310, then that one's last E311. Only
    // the last step gives the message that names the missing parent.
    const TRegistroE310& e310 = RegistroE001().RegistroE300.Ultimo().RegistroE310.Ultimo();
    return UltimoPaiOuExcecao(e310.RegistroE311, "E312", "E311").RegistroE312.New();
}
TRegistroE313& TBloco_E::RegistroE313New()
{
    const TRegistroE310& e310 = RegistroE001().RegistroE300.Ultimo().RegistroE310.Ultimo();
    return UltimoPaiOuExcecao(e310.RegistroE311, "E313", "E311").RegistroE313.New();
}
TRegistroE316& TBloco_E::RegistroE316New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE300.Ultimo().RegistroE310, "E316", "E310").RegistroE316.New();
}

// IPI.
TRegistroE510& TBloco_E::RegistroE510New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE500, "E510", "E500").RegistroE510.New();
}
TRegistroE520& TBloco_E::RegistroE520New()
{
    // E520 and E510 are siblings under the E500, so they may be created in any order; writing puts
    // the E510 lines first anyway.
    return UltimoPaiOuExcecao(RegistroE001().RegistroE500, "E520", "E500").RegistroE520.New();
}
TRegistroE530& TBloco_E::RegistroE530New()
{
    return UltimoPaiOuExcecao(RegistroE001().RegistroE500.Ultimo().RegistroE520, "E530", "E520").RegistroE530.New();
}
TRegistroE531& TBloco_E::RegistroE531New()
{
    const TRegistroE520& e520 = RegistroE001().RegistroE500.Ultimo().RegistroE520.Ultimo();
    return UltimoPaiOuExcecao(e520.RegistroE530, "E531", "E530").RegistroE531.New();
}

// Works for any record type with these three member names. The template bodies live in this .cpp,
// so they can be used only from here unless they are instantiated explicitly or moved to the
// header.
template <class R>
QString TBloco_E::Ajuste(const char* REG, const R& T)
{
    return Registro(REG) + Texto(T.COD_AJ_APUR) + Texto(T.DESCR_COMPL_AJ) + Num(T.VL_AJ_APUR);
}

template <class R>
QString TBloco_E::Processo(const char* REG, const R& T)
{
    return Registro(REG) + Texto(T.NUM_DA) + Texto(T.NUM_PROC) + Texto(ProcessoA(T.IND_PROC)) + Texto(T.PROC) +
           Texto(T.TXT_COMPL);
}

template <class R>
QString TBloco_E::Obrigacao(const char* REG, const R& T, bool ComMesRef)
{
    QString linha = Registro(REG) + Texto(T.COD_OR) + Num(T.VL_OR) + Data(T.DT_VCTO) + Texto(T.COD_REC) +
                    Texto(T.NUM_PROC) + Texto(ProcessoB(T.IND_PROC)) + Texto(T.PROC) + Texto(T.TXT_COMPL);
    // Being the last field, MES_REF can be left out for older layouts without moving the fields
    // before it.
    if (ComMesRef)
        linha += Texto(T.MES_REF);
    return linha;
}

void TBloco_E::WriteRegistroE001()
{
    EscreveLinhaAbertura();
    // Records already in the lists stay unwritten, and their counters stay as they are, unless
    // IND_MOV says that the block has data.
    if (RegistroE001().IND_MOV != imComDados)
        return;
    WriteRegistroE100();
    WriteRegistroE200();
    // Below this version the E300 records are passed over silently, even when the caller has
    // filled them.
    if (Versao() >= vlVersao109)
        WriteRegistroE300();
    WriteRegistroE500();
}

void TBloco_E::WriteRegistroE100()
{
    const TZIVoCodVer versao = Versao();
    // Depends on a date and not on the layout version, so the two tests must be kept apart: see
    // the E113 line below.
    const bool comChaveNoFim = APartirDe(2017, 1, 1);
    Lista(RegistroE001().RegistroE100, RegistroE100Count, [&](const TRegistroE100& r) {
        Linha(Registro("E100") + Data(r.DT_INI) + Data(r.DT_FIN));
        const TRegistroE110& a = r.RegistroE110;
        Linha(Registro("E110") + Num(a.VL_TOT_DEBITOS) + Num(a.VL_AJ_DEBITOS) + Num(a.VL_TOT_AJ_DEBITOS) +
              Num(a.VL_ESTORNOS_CRED) + Num(a.VL_TOT_CREDITOS) + Num(a.VL_AJ_CREDITOS) + Num(a.VL_TOT_AJ_CREDITOS) +
              Num(a.VL_ESTORNOS_DEB) + Num(a.VL_SLD_CREDOR_ANT) + Num(a.VL_SLD_APURADO) + Num(a.VL_TOT_DED) +
              Num(a.VL_ICMS_RECOLHER) + Num(a.VL_SLD_CREDOR_TRANSPORTAR) + Num(a.DEB_ESP));
        // E110 is a single member and does not go through Lista, which is given the counters of
        // the other records, so it is counted by hand. Nothing in this method resets the counter;
        // CriaRegistros does.
        ++RegistroE110Count;
        Lista(a.RegistroE111, RegistroE111Count, [&](const TRegistroE111& j) {
            Linha(Ajuste("E111", j));
            Lista(j.RegistroE112, RegistroE112Count, [&](const TRegistroE112& p) { Linha(Processo("E112", p)); });
            Lista(j.RegistroE113, RegistroE113Count, [&](const TRegistroE113& d) {
                QString linha = Registro("E113") + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SER) +
                                Texto(d.SUB) + Texto(d.NUM_DOC) + Data(d.DT_DOC);
                // The E113 line has three shapes. Version 102 puts CHV_NFE before COD_ITEM; the
                // other versions put it at the end from 2017 on and omit it before that. The test
                // is for equality, so a later version does not inherit the order of 102.
                if (versao == vlVersao102)
                    linha += Texto(d.CHV_NFE) + Texto(d.COD_ITEM) + Num(d.VL_AJ_ITEM);
                else {
                    linha += Texto(d.COD_ITEM) + Num(d.VL_AJ_ITEM);
                    if (comChaveNoFim)
                        linha += Texto(d.CHV_NFE);
                }
                Linha(linha);
            });
        });
        Lista(a.RegistroE115, RegistroE115Count, [&](const TRegistroE115& i) {
            Linha(Registro("E115") + Texto(i.COD_INF_ADIC) + Num(i.VL_INF_ADIC) + Texto(i.DESCR_COMPL_AJ));
        });
        // The record itself starts with version 102 and its MES_REF with 103: under 102 the line
        // ends at TXT_COMPL, and under an older version the counter of E116 stays at zero.
        if (versao >= vlVersao102)
            Lista(a.RegistroE116, RegistroE116Count,
                  [&](const TRegistroE116& o) { Linha(Obrigacao("E116", o, versao >= vlVersao103)); });
    });
}

void TBloco_E::WriteRegistroE200()
{
    const TZIVoCodVer versao = Versao();
    Lista(RegistroE001().RegistroE200, RegistroE200Count, [&](const TRegistroE200& r) {
        Linha(Registro("E200") + Texto(r.UF) + Data(r.DT_INI) + Data(r.DT_FIN));
        Lista(r.RegistroE210, RegistroE210Count, [&](const TRegistroE210& a) {
            Linha(Registro("E210") + Int(a.IND_MOV_ST) + Num(a.VL_SLD_CRED_ANT_ST) + Num(a.VL_DEVOL_ST) +
                  Num(a.VL_RESSARC_ST) + Num(a.VL_OUT_CRED_ST) + Num(a.VL_AJ_CREDITOS_ST) + Num(a.VL_RETENCAO_ST) +
                  Num(a.VL_OUT_DEB_ST) + Num(a.VL_AJ_DEBITOS_ST) + Num(a.VL_SLD_DEV_ANT_ST) + Num(a.VL_DEDUCOES_ST) +
                  Num(a.VL_ICMS_RECOL_ST) + Num(a.VL_SLD_CRED_ST_TRANSPORTAR) + Num(a.DEB_ESP_ST));
            Lista(a.RegistroE220, RegistroE220Count, [&](const TRegistroE220& j) {
                Linha(Ajuste("E220", j));
                Lista(j.RegistroE230, RegistroE230Count, [&](const TRegistroE230& p) { Linha(Processo("E230", p)); });
                Lista(j.RegistroE240, RegistroE240Count, [&](const TRegistroE240& d) {
                    QString linha = Registro("E240") + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SER) +
                                    Texto(d.SUB) + Texto(d.NUM_DOC) + Data(d.DT_DOC) + Texto(d.COD_ITEM) +
                                    Num(d.VL_AJ_ITEM);
                    // Here the key depends on the version alone, unlike in E113, and its place is
                    // always the end of the line.
                    if (versao >= vlVersao104)
                        linha += Texto(d.CHV_NFE);
                    Linha(linha);
                });
            });
            // Same two steps as for E116: the record from 102, its MES_REF from 103.
            if (versao >= vlVersao102)
                Lista(a.RegistroE250, RegistroE250Count,
                      [&](const TRegistroE250& o) { Linha(Obrigacao("E250", o, versao >= vlVersao103)); });
        });
    });
}

void TBloco_E::WriteRegistroE300()
{
    // The layout of 2016 has the DIFAL amounts with the FCP totals among them; from 2017
    // the DIFAL and FCP amounts come apart.
    const bool ate2016 = DT_FIN.date() <= QDate(2016, 12, 31);
    // DT_FIN in the test above belongs to the block, not to the E300 being written, so every E300
    // of a file gets the same layout. An end date of 31/12/2016 still gives the old one,
    // 01/01/2017 the new one.
    Lista(RegistroE001().RegistroE300, RegistroE300Count, [&](const TRegistroE300& r) {
        Linha(Registro("E300") + Texto(r.UF) + Data(r.DT_INI) + Data(r.DT_FIN));
        Lista(r.RegistroE310, RegistroE310Count, [&](const TRegistroE310& a) {
            QString linha = Registro("E310") + Int(a.IND_MOV_DIFAL) + Num(a.VL_SLD_CRED_ANT_DIF) +
                            Num(a.VL_TOT_DEBITOS_DIFAL) + Num(a.VL_OUT_DEB_DIFAL);
            // After the four values common to both, the old layout adds 9 and the new one 17. The
            // old one takes VL_RECOL and VL_SLD_CRED_TRANSPORTAR, which the new one ignores in
            // favour of separate DIFAL and FCP members, so the caller must fill the set that
            // matches the period.
            if (ate2016)
                linha += Num(a.VL_TOT_DEB_FCP) + Num(a.VL_TOT_CREDITOS_DIFAL) + Num(a.VL_TOT_CRED_FCP) +
                         Num(a.VL_OUT_CRED_DIFAL) + Num(a.VL_SLD_DEV_ANT_DIFAL) + Num(a.VL_DEDUCOES_DIFAL) +
                         Num(a.VL_RECOL) + Num(a.VL_SLD_CRED_TRANSPORTAR) + Num(a.DEB_ESP_DIFAL);
            else
                linha += Num(a.VL_TOT_CREDITOS_DIFAL) + Num(a.VL_OUT_CRED_DIFAL) + Num(a.VL_SLD_DEV_ANT_DIFAL) +
                         Num(a.VL_DEDUCOES_DIFAL) + Num(a.VL_RECOL_DIFAL) + Num(a.VL_SLD_CRED_TRANSPORTAR_DIFAL) +
                         Num(a.DEB_ESP_DIFAL) + Num(a.VL_SLD_CRED_ANT_FCP) + Num(a.VL_TOT_DEB_FCP) +
                         Num(a.VL_OUT_DEB_FCP) + Num(a.VL_TOT_CRED_FCP) + Num(a.VL_OUT_CRED_FCP) +
                         Num(a.VL_SLD_DEV_ANT_FCP) + Num(a.VL_DEDUCOES_FCP) + Num(a.VL_RECOL_FCP) +
                         Num(a.VL_SLD_CRED_TRANSPORTAR_FCP) + Num(a.DEB_ESP_FCP);
            Linha(linha);
            Lista(a.RegistroE311, RegistroE311Count, [&](const TRegistroE311& j) {
                Linha(Ajuste("E311", j));
                Lista(j.RegistroE312, RegistroE312Count, [&](const TRegistroE312& p) { Linha(Processo("E312", p)); });
                // The document key comes before the date here, while E113, E240 and E531 have it
                // after the date.
                Lista(j.RegistroE313, RegistroE313Count, [&](const TRegistroE313& d) {
                    Linha(Registro("E313") + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SER) + Texto(d.SUB) +
                          Texto(d.NUM_DOC) + Texto(d.CHV_DOCe) + Data(d.DT_DOC) + Texto(d.COD_ITEM) +
                          Num(d.VL_AJ_ITEM));
                });
            });
            // MES_REF needs no version test: the E300 group is written only from a version later
            // than the one that brought in this field.
            Lista(a.RegistroE316, RegistroE316Count,
                  [&](const TRegistroE316& o) { Linha(Obrigacao("E316", o, true)); });
        });
    });
}

void TBloco_E::WriteRegistroE500()
{
    Lista(RegistroE001().RegistroE500, RegistroE500Count, [&](const TRegistroE500& r) {
        Linha(Registro("E500") + Int(r.IND_APUR) + Data(r.DT_INI) + Data(r.DT_FIN));
        // The E510 lines of a period go out together before its first E520, whatever the order in
        // which the two were created.
        Lista(r.RegistroE510, RegistroE510Count, [&](const TRegistroE510& v) {
            Linha(Registro("E510") + TextoN(v.CFOP, 4) + Texto(v.CST_IPI) + Num(v.VL_CONT_IPI) + Num(v.VL_BC_IPI) +
                  Num(v.VL_IPI));
        });
        Lista(r.RegistroE520, RegistroE520Count, [&](const TRegistroE520& s) {
            Linha(Registro("E520") + Num(s.VL_SD_ANT_IPI) + Num(s.VL_DEB_IPI) + Num(s.VL_CRED_IPI) + Num(s.VL_OD_IPI) +
                  Num(s.VL_OC_IPI) + Num(s.VL_SC_IPI) + Num(s.VL_SD_IPI));
            // IND_AJ goes out as the number of its enum value, so renumbering TZIVoTipoAjuste
            // would change the file. IND_DOC needs a table because its codes jump from 3 to 9.
            Lista(s.RegistroE530, RegistroE530Count, [&](const TRegistroE530& j) {
                Linha(Registro("E530") + Int(j.IND_AJ) + Num(j.VL_AJ) + Texto(j.COD_AJ) +
                      Texto(TextoDaTabela(j.IND_DOC, {"0", "1", "2", "3", "9"})) + Texto(j.NUM_DOC) +
                      Texto(j.DESCR_AJ));
                // CHV_NFE is written in every version here, with no test as in E113 and E240.
                Lista(j.RegistroE531, RegistroE531Count, [&](const TRegistroE531& d) {
                    Linha(Registro("E531") + Texto(d.COD_PART) + Texto(d.COD_MOD) + Texto(d.SER) + Texto(d.SUB) +
                          Texto(d.NUM_DOC) + Data(d.DT_DOC) + Texto(d.COD_ITEM) + Num(d.VL_AJ_ITEM) +
                          Texto(d.CHV_NFE));
                });
            });
        });
    });
}
