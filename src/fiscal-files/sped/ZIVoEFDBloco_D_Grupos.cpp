// The groups of block D: freight documents, passenger tickets, transport documents of
// fiscal printers and communication services.
#include "ZIVoEFDBloco_0_Class.h"
#include "ZIVoEFDBloco_D_Class.h"

namespace {

// Freight: the codes changed in July 2012.
QString IndFrt(TZIVoIndFrt Valor, const QDate& Inicio)
{
    // The comparison is strict, so 1 July 2012 itself takes the new table. Tables are read by the
    // enum's position: the first value gives "1" before that day and "0" from it on, the third "0"
    // and then "2". The sixth value stays "9" and the last stays empty in both, so the two tables
    // must keep the same length and order.
    if (Inicio < QDate(2012, 7, 1))
        return TextoDaTabela(Valor, {"1", "2", "0", "1", "2", "9", ""});
    return TextoDaTabela(Valor, {"0", "1", "2", "0", "1", "9", ""});
}

// Shared by the profile A checks, so their messages differ only in the record code put in place of
// %1.
QString ErroPerfilA(const char* Registro)
{
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no PerfilA")
        .arg(QLatin1String(Registro));
}

}  // namespace

// Writes each D100 followed at once by its own children, so the lines of one document stay
// together. The before and after events are called once around the whole list, and the write event
// is passed along with each D100 line.
void TBloco_D::WriteRegistroD100()
{
    EventoLista(OnBeforeWriteRegistroD100);
    // Worked out once before the loop, so all D100 lines of a run have the same number of fields.
    const bool municipios = APartirDe(2018, 1, 1);
    Lista(RegistroD001().RegistroD100, RegistroD100Count, [&](const TRegistroD100& r) {
        // The document's status decides this flag, and the lambda below hands it to Num for every
        // amount of the D100 line. An amount added to the line should go through valor too, or it
        // will not follow the status. The children's amounts do not use the flag.
        const bool semValor = DocumentoSemValor(r.COD_SIT);
        const auto valor = [&](Currency V) { return Num(V, 2, semValor); };
        // Fields are positional, so their order here is the layout. For sdDoctoNumInutilizada the
        // CHV_CTE field is sent empty even if the record holds a key, but CHV_CTE_REF is still
        // written. The freight code depends on the start of the period, DT_INI, not on the
        // document's date: a document of July 2012 in a period begun in June gets the old code.
        QString linha = Registro("D100") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
                        Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC) +
                        Texto(r.COD_SIT == sdDoctoNumInutilizada ? QString() : r.CHV_CTE) + Data(r.DT_DOC) +
                        Data(r.DT_A_P) + Texto(r.TP_CT_e) + Texto(r.CHV_CTE_REF) + valor(r.VL_DOC) + valor(r.VL_DESC) +
                        Texto(IndFrt(r.IND_FRT, DT_INI.date())) + valor(r.VL_SERV) + valor(r.VL_BC_ICMS) +
                        valor(r.VL_ICMS) + valor(r.VL_NT) + Texto(r.COD_INF) + Texto(r.COD_CTA);
        // The two municipality codes are appended at the end, taking the line from 23 fields, the
        // record code included, to 25. Before 2018 they are left out altogether, not sent empty.
        if (municipios)
            linha += Texto(r.COD_MUN_ORIG) + Texto(r.COD_MUN_DEST);
        Linha(linha, OnWriteRegistroD100);
        // Has to come after the D100 line, since a child belongs to its parent only by following
        // it in the output.
        WriteRegistroD100Filhos(r);
    });
    EventoLista(OnAfterWriteRegistroD100);
}

// Writes the children of one D100, taking the lists from Pai and not from the last D100 of the
// block. The counters are members, so they add up over all documents instead of restarting for
// each one.
void TBloco_D::WriteRegistroD100Filhos(const TRegistroD100& Pai)
{
    // Called once for each D100, whether or not it has D110 records, as the call does not look at
    // the list. The matching after event follows the last D110 and its D120 lines.
    EventoLista(OnBeforeWriteRegistroD110);
    Lista(Pai.RegistroD110, RegistroD110Count, [&](const TRegistroD110& r) {
        Linha(Registro("D110") + IntN(r.NUN_ITEM, 3) + Texto(r.COD_ITEM) + Num(r.VL_SERV) + Num(r.VL_OUT),
              OnWriteRegistroD110);
        // Nested inside the D110 callback so that D120 lines follow the item they belong to; after
        // the outer loop they would all fall under the last D110.
        Lista(r.RegistroD120, RegistroD120Count, [&](const TRegistroD120& m) {
            Linha(Registro("D120") + Texto(m.COD_MUN_ORIG) + Texto(m.COD_MUN_DEST) + Texto(m.VEIC_ID) + Texto(m.UF_ID));
        });
    });
    EventoLista(OnAfterWriteRegistroD110);
    Lista(Pai.RegistroD101, RegistroD101Count, [&](const TRegistroD101& r) {
        Linha(Registro("D101") + Num(r.VL_FCP_UF_DEST) + Num(r.VL_ICMS_UF_DEST) + Num(r.VL_ICMS_UF_REM));
    });
    // IND_FRT_RED has its own five-entry table, whose last entry is empty. It does not depend on
    // the period's start as the freight code of D100 does.
    Lista(Pai.RegistroD130, RegistroD130Count, [&](const TRegistroD130& r) {
        Linha(Registro("D130") + Texto(r.COD_PART_CONSG) + Texto(r.COD_PART_RED) +
              Texto(TextoDaTabela(r.IND_FRT_RED, {"0", "1", "2", "9", ""})) + Texto(r.COD_MUN_ORIG) +
              Texto(r.COD_MUN_DEST) + Texto(r.VEIC_ID) + Num(r.VL_LIQ_FRT) + Num(r.VL_SEC_CAT) + Num(r.VL_DESP) +
              Num(r.VL_PEDG) + Num(r.VL_OUT) + Num(r.VL_FRT) + Texto(r.UF_ID));
    });
    Lista(Pai.RegistroD140, RegistroD140Count, [&](const TRegistroD140& r) {
        Linha(Registro("D140") + Texto(r.COD_PART_CONSG) + Texto(r.COD_MUN_ORIG) + Texto(r.COD_MUN_DEST) +
              Int(r.IND_VEIC) + Texto(r.VEIC_ID) + Int(r.IND_NAV) + Texto(r.VIAGEM) + Num(r.VL_FRT_LIQ) +
              Num(r.VL_DESP_PORT) + Num(r.VL_DESP_CAR_DESC) + Num(r.VL_OUT) + Num(r.VL_FRT_BRT) + Num(r.VL_FRT_MM));
    });
    // The IND_TFA table jumps from "2" to "9", so the code is not the enum's position: the fourth
    // value is written as "9". Writing it with Int would give 3.
    Lista(Pai.RegistroD150, RegistroD150Count, [&](const TRegistroD150& r) {
        Linha(Registro("D150") + Texto(r.COD_MUN_ORIG) + Texto(r.COD_MUN_DEST) + Texto(r.VEIC_ID) + Texto(r.VIAGEM) +
              Texto(TextoDaTabela(r.IND_TFA, {"0", "1", "2", "9"})) + Num(r.VL_PESO_TX) + Num(r.VL_TX_TERR) +
              Num(r.VL_TX_RED) + Num(r.VL_OUT) + Num(r.VL_TX_ADV));
    });
    Lista(Pai.RegistroD160, RegistroD160Count, [&](const TRegistroD160& r) {
        Linha(Registro("D160") + Texto(r.DESPACHO) + Texto(r.CNPJ_CPF_REM) + Texto(r.IE_REM) + Texto(r.COD_MUN_ORI) +
              Texto(r.CNPJ_CPF_DEST) + Texto(r.IE_DEST) + Texto(r.COD_MUN_DEST));
        // All D161 lines of a D160 come before its D162 lines, whatever order the caller added
        // them in.
        Lista(r.RegistroD161, RegistroD161Count, [&](const TRegistroD161& l) {
            Linha(Registro("D161") + Texto(TextoDaTabela(l.IND_CARGA, {"0", "1", "2", "3", "4", "5", "9"})) +
                  Texto(l.CNPJ_COL) + Texto(l.IE_COL) + Texto(l.COD_MUN_COL) + Texto(l.CNPJ_ENTG) + Texto(l.IE_ENTG) +
                  Texto(l.COD_MUN_ENTG));
        });
        Lista(r.RegistroD162, RegistroD162Count, [&](const TRegistroD162& d) {
            Linha(Registro("D162") + Texto(d.COD_MOD) + Texto(d.SER) + Texto(d.NUM_DOC) + Data(d.DT_DOC) +
                  Num(d.VL_DOC) + Num(d.VL_MERC) + Int(d.QTD_VOL) + Num(d.PESO_BRT) + Num(d.PESO_LIQ));
        });
    });
    Lista(Pai.RegistroD170, RegistroD170Count, [&](const TRegistroD170& r) {
        Linha(Registro("D170") + Texto(r.COD_PART_CONSG) + Texto(r.COD_PART_RED) + Texto(r.COD_MUN_ORIG) +
              Texto(r.COD_MUN_DEST) + Texto(r.OTM) + Int(r.IND_NAT_FRT) + Num(r.VL_LIQ_FRT) + Num(r.VL_GRIS) +
              Num(r.VL_PDG) + Num(r.VL_OUT) + Num(r.VL_FRT) + Texto(r.VEIC_ID) + Texto(r.UF_ID));
    });
    Lista(Pai.RegistroD180, RegistroD180Count, [&](const TRegistroD180& r) {
        Linha(Registro("D180") + Texto(r.NUM_SEQ) + Int(r.IND_EMIT) + Texto(r.CNPJ_EMIT) + Texto(r.UF_EMIT) +
              Texto(r.IE_EMIT) + Texto(r.COD_MUN_ORIG) + Texto(r.CNPJ_CPF_TOM) + Texto(r.UF_TOM) + Texto(r.IE_TOM) +
              Texto(r.COD_MUN_DEST) + Texto(r.COD_MOD) + Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC) +
              Data(r.DT_DOC) + Num(r.VL_DOC));
    });
    Lista(Pai.RegistroD190, RegistroD190Count, [&](const TRegistroD190& r) {
        // CFOP is a method call on this record, while D300, D390, D410, D510, D590 and D696 read
        // it as a plain field.
        Linha(Registro("D190") + Texto(r.CST_ICMS) + Texto(r.CFOP()) + Num(r.ALIQ_ICMS) + Num(r.VL_OPR) +
              Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_RED_BC) + Texto(r.COD_OBS));
    });
    Lista(Pai.RegistroD195, RegistroD195Count, [&](const TRegistroD195& r) {
        Linha(Registro("D195") + Texto(r.COD_OBS) + Texto(r.TXT_COMPL));
        // D197 lines stay under the D195 they detail. ALIQ_ICMS goes through NumN with 6 and 2,
        // unlike the amounts beside it, which use Num.
        Lista(r.RegistroD197, RegistroD197Count, [&](const TRegistroD197& a) {
            Linha(Registro("D197") + Texto(a.COD_AJ) + Texto(a.DESCR_COMPL_AJ) + Texto(a.COD_ITEM) +
                  Num(a.VL_BC_ICMS) + NumN(a.ALIQ_ICMS, 6, 2) + Num(a.VL_ICMS) + Num(a.VL_OUTROS));
        });
    });
}

// Per D300, the D301 lines with cancelled document numbers come first and the D310 lines by
// municipality after them. No events are raised for this group.
void TBloco_D::WriteRegistroD300()
{
    Lista(RegistroD001().RegistroD300, RegistroD300Count, [&](const TRegistroD300& r) {
        Linha(Registro("D300") + Texto(r.COD_MOD) + Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC_INI) +
              Texto(r.NUM_DOC_FIN) + Texto(r.CST_ICMS) + Texto(r.CFOP) + Num(r.ALIQ_ICMS) + Data(r.DT_DOC) +
              Num(r.VL_OPR) + Num(r.VL_DESC) + Num(r.VL_SERV) + Num(r.VL_SEG) + Num(r.VL_OUT_DESP) +
              Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_RED_BC) + Texto(r.COD_OBS) + Texto(r.COD_CTA));
        Lista(r.RegistroD301, RegistroD301Count,
              [&](const TRegistroD301& c) { Linha(Registro("D301") + Texto(c.NUM_DOC_CANC)); });
        Lista(r.RegistroD310, RegistroD310Count, [&](const TRegistroD310& m) {
            Linha(Registro("D310") + Texto(m.COD_MUN_ORIG) + Num(m.VL_SERV) + Num(m.VL_BC_ICMS) + Num(m.VL_ICMS));
        });
    });
}

// Writes a tree up to four levels deep, each child loop running inside its parent's callback. One
// D350 with two D355, each holding one D360, one D365 with two D370 and one D390, gives 1 + 2 * 6
// = 13 lines, and the second D355 starts only after the D390 of the first.
void TBloco_D::WriteRegistroD350()
{
    Lista(RegistroD001().RegistroD350, RegistroD350Count, [&](const TRegistroD350& r) {
        Linha(Registro("D350") + Texto(r.COD_MOD) + Texto(r.ECF_MOD) + Texto(r.ECF_FAB) + Texto(r.ECF_CX));
        Lista(r.RegistroD355, RegistroD355Count, [&](const TRegistroD355& z) {
            Linha(Registro("D355") + Data(z.DT_DOC) + IntN(z.CRO, 3) + IntN(z.CRZ, 6) + IntN(z.NUM_COO_FIN, 6) +
                  Num(z.GT_FIN) + Num(z.VL_BRT));
            Lista(z.RegistroD360, RegistroD360Count, [&](const TRegistroD360& p) {
                Linha(Registro("D360") + Num(p.VL_PIS) + Num(p.VL_COFINS));
            });
            Lista(z.RegistroD365, RegistroD365Count, [&](const TRegistroD365& t) {
                Linha(Registro("D365") + Texto(t.COD_TOT_PAR) + Num(t.VLR_ACUM_TOT) + Texto(t.NR_TOT) +
                      Texto(t.DESCR_NR_TOT));
                // Runs before the next D365, so each D370 is read as part of the total written
                // just above it.
                Lista(t.RegistroD370, RegistroD370Count, [&](const TRegistroD370& m) {
                    Linha(Registro("D370") + Texto(m.COD_MUN_ORIG) + Num(m.VL_SERV) + Int(m.QTD_BILH) +
                          Num(m.VL_BC_ICMS) + Num(m.VL_ICMS));
                });
            });
            // Belongs to the D355 and not to the D365, so it waits until all D365 of that D355 and
            // their D370 lines are out.
            Lista(z.RegistroD390, RegistroD390Count, [&](const TRegistroD390& a) {
                Linha(Registro("D390") + Texto(a.CST_ICMS) + Texto(a.CFOP) + Num(a.ALIQ_ICMS) + Num(a.VL_OPR) +
                      Num(a.VL_BC_ISSQN) + Num(a.ALIQ_ISSQN) + Num(a.VL_ISSQN) + Num(a.VL_BC_ICMS) + Num(a.VL_ICMS) +
                      Texto(a.COD_OBS));
            });
        });
    });
}

// Writes each D400 with its D410 ranges and then its D420 municipalities. The status is written as
// a code but, unlike in D100 and D500, does not change how the amounts are formatted.
void TBloco_D::WriteRegistroD400()
{
    Lista(RegistroD001().RegistroD400, RegistroD400Count, [&](const TRegistroD400& r) {
        Linha(Registro("D400") + Texto(r.COD_PART) + Texto(r.COD_MOD) + Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) +
              Texto(r.SUB) + Texto(r.NUM_DOC) + Data(r.DT_DOC) + Num(r.VL_DOC) + Num(r.VL_DESC) + Num(r.VL_SERV) +
              Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_PIS) + Num(r.VL_COFINS) + Texto(r.COD_CTA));
        Lista(r.RegistroD410, RegistroD410Count, [&](const TRegistroD410& l) {
            Linha(Registro("D410") + Texto(l.COD_MOD) + Texto(l.SER) + Texto(l.SUB) + Texto(l.NUM_DOC_INI) +
                  Texto(l.NUM_DOC_FIN) + Data(l.DT_DOC) + Texto(l.CST_ICMS) + Texto(l.CFOP) + Num(l.ALIQ_ICMS) +
                  Num(l.VL_OPR) + Num(l.VL_DESC) + Num(l.VL_SERV) + Num(l.VL_BC_ICMS) + Num(l.VL_ICMS));
            // Cancelled numbers follow the D410 whose range they belong to, ahead of the next
            // D410.
            Lista(l.RegistroD411, RegistroD411Count,
                  [&](const TRegistroD411& c) { Linha(Registro("D411") + Texto(c.NUM_DOC_CANC)); });
        });
        Lista(r.RegistroD420, RegistroD420Count, [&](const TRegistroD420& m) {
            Linha(Registro("D420") + Texto(m.COD_MUN_ORIG) + Num(m.VL_SERV) + Num(m.VL_BC_ICMS) + Num(m.VL_ICMS));
        });
    });
}

// Writes each D500 and then its D510, D530 and D590 children, in that order. The lambdas capture
// the loop's locals by reference, so they must not be kept beyond the call that uses them.
void TBloco_D::WriteRegistroD500()
{
    Lista(RegistroD001().RegistroD500, RegistroD500Count, [&](const TRegistroD500& r) {
        const bool semValor = DocumentoSemValor(r.COD_SIT);
        const auto valor = [&](Currency V) { return Num(V, 2, semValor); };
        // Left empty only when both conditions hold: a status without values and assNenhum. A
        // subscriber type that was filled in is still written for such a document, and assNenhum
        // on a document with values still goes through the table.
        const QString assinante = semValor && r.TP_ASSINANTE == assNenhum
                                      ? QString()
                                      : TextoDaTabela(r.TP_ASSINANTE, {"0", "1", "2", "3", "4", "5", "6"});
        // The amounts from VL_DOC to VL_ICMS follow the document's status through valor. VL_PIS
        // and VL_COFINS pass true to Num whatever the status is.
        Linha(Registro("D500") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + Texto(r.COD_MOD) +
              Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC) + Data(r.DT_DOC) +
              Data(r.DT_A_P) + valor(r.VL_DOC) + valor(r.VL_DESC) + valor(r.VL_SERV) + valor(r.VL_SERV_NT) +
              valor(r.VL_TERC) + valor(r.VL_DA) + valor(r.VL_BC_ICMS) + valor(r.VL_ICMS) + Texto(r.COD_INF) +
              Num(r.VL_PIS, 2, true) + Num(r.VL_COFINS, 2, true) + Texto(r.COD_CTA) + Texto(assinante));
        // Raised once for each D500, even when it has no D510, after the D500 line has been added.
        EventoLista(OnBeforeWriteRegistroD510);
        Lista(r.RegistroD510, RegistroD510Count, [&](const TRegistroD510& i) {
            // QTD passes 3 to Num, while the amounts use its default. In the IND_REC table the
            // seventh value maps to "9", not to its position 6.
            Linha(Registro("D510") + Texto(i.NUM_ITEM) + Texto(i.COD_ITEM) + Texto(i.COD_CLASS) + Num(i.QTD, 3) +
                      Texto(i.UNID) + Num(i.VL_ITEM) + Num(i.VL_DESC) + TextoN(i.CST_ICMS, 3) + TextoN(i.CFOP, 4) +
                      Num(i.VL_BC_ICMS) + Num(i.ALIQ_ICMS) + Num(i.VL_ICMS) + Num(i.VL_BC_ICMS_UF) + Num(i.VL_ICMS_UF) +
                      Texto(TextoDaTabela(i.IND_REC, {"0", "1", "2", "3", "4", "5", "9"})) + Texto(i.COD_PART) +
                      Num(i.VL_PIS) + Num(i.VL_COFINS) + Texto(i.COD_CTA),
                  OnWriteRegistroD510);
        });
        EventoLista(OnAfterWriteRegistroD510);
        Lista(r.RegistroD530, RegistroD530Count, [&](const TRegistroD530& t) {
            Linha(Registro("D530") + Texto(TextoDaTabela(t.IND_SERV, {"0", "1", "2", "3", "4", "9"})) +
                  Data(t.DT_INI_SERV) + Data(t.DT_FIN_SERV) + Texto(t.PER_FISCAL) + Texto(t.COD_AREA) +
                  Texto(t.TERMINAL));
        });
        Lista(r.RegistroD590, RegistroD590Count, [&](const TRegistroD590& a) {
            Linha(Registro("D590") + TextoN(a.CST_ICMS, 3) + TextoN(a.CFOP, 4) + NumN(a.ALIQ_ICMS, 6, 2) +
                  Num(a.VL_OPR) + Num(a.VL_BC_ICMS) + Num(a.VL_ICMS) + Num(a.VL_BC_ICMS_UF) + Num(a.VL_ICMS_UF) +
                  Num(a.VL_RED_BC) + Texto(a.COD_OBS));
        });
    });
}

// Refuses the group under profile A and otherwise writes each D600 with its D610 lines before its
// D690 lines.
void TBloco_D::WriteRegistroD600()
{
    // The profile comes from the 0000 record of block 0. If no block 0 is linked, the test is
    // false and the profile check does not apply.
    const bool perfilA = Bloco_0 && Bloco_0->Registro0000().IND_PERFIL == pfPerfilA;
    const TRegistroD600List& lista = RegistroD001().RegistroD600;
    // Only a filled list raises the exception; under profile A an empty one passes and writes
    // nothing. The check runs before Lista, so no D600 line or count is produced, though D001 and
    // the groups D100 to D500 have been added by then.
    if (perfilA && lista.Count() > 0)
        throw EZIVoSPEDFiscalException(ErroPerfilA("D600"));
    Lista(lista, RegistroD600Count, [&](const TRegistroD600& r) {
        Linha(Registro("D600"));
        if (perfilA && r.RegistroD610.Count() > 0)
            throw EZIVoSPEDFiscalException(ErroPerfilA("D610"));
        Lista(r.RegistroD610, RegistroD610Count, [&](const TRegistroD610&) { Linha(Registro("D610")); });
        if (perfilA && r.RegistroD690.Count() > 0)
            throw EZIVoSPEDFiscalException(ErroPerfilA("D690"));
        Lista(r.RegistroD690, RegistroD690Count, [&](const TRegistroD690&) { Linha(Registro("D690")); });
    });
}

// Writes each D695 with its D696 totals, and under each of these its D697 lines. It is the last
// group WriteRegistroD001 calls.
void TBloco_D::WriteRegistroD695()
{
    Lista(RegistroD001().RegistroD695, RegistroD695Count, [&](const TRegistroD695& r) {
        Linha(Registro("D695") + Texto(r.COD_MOD) + Texto(r.SER) + IntN(r.NRO_ORD_INI, 9) + IntN(r.NRO_ORD_FIN, 9) +
              Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN) + Texto(r.NOM_MEST) + Texto(r.CHV_COD_DIG));
        Lista(r.RegistroD696, RegistroD696Count, [&](const TRegistroD696& a) {
            Linha(Registro("D696") + TextoN(a.CST_ICMS, 3) + TextoN(a.CFOP, 4) + NumN(a.ALIQ_ICMS, 6, 2) +
                  Num(a.VL_OPR) + Num(a.VL_BC_ICMS) + Num(a.VL_ICMS) + Num(a.VL_BC_ICMS_UF) + Num(a.VL_ICMS_UF) +
                  Num(a.VL_RED_BC) + Texto(a.COD_OBS));
            // Kept inside the D696 callback because a D697 names only its UF and amounts: the CST,
            // CFOP and rate it refers to are those of the D696 line above it.
            Lista(a.RegistroD697, RegistroD697Count, [&](const TRegistroD697& u) {
                Linha(Registro("D697") + TextoN(u.UF, 2) + Num(u.VL_BC_ICMS) + Num(u.VL_ICMS));
            });
        });
    });
}
