// The last groups of block C: bills of electricity, water and gas (C500, C600, C700) and
// the electronic coupons of SAT equipment (C800, C860).
#include "ZIVoEFDBloco_C_Class.h"
#include "ZIVoSpedFiscal.h"
#include "ZIVoTXTUtils.h"

namespace {

// Builds the message in two steps: arg() fills %1 with the record name and leaves %s alone, since
// that is not a numbered marker. The profile name for %s comes from the values handed to Check, so
// a caller has to pass it there, as in {PerfilB}.
QString MensagemPerfil(const char* Registro)
{
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de entrada nem saída, no %s , conforme "
                          "ATO COTEPE 09/08")
        .arg(QLatin1String(Registro));
}

const QString PerfilA = QStringLiteral("PerfilA");
const QString PerfilB = QStringLiteral("PerfilB");

}  // namespace

// Writes the bills with their C510 items and C590 totals. Children go right below their own parent
// line, because a child line carries no key of its parent and belongs to the last parent above it.
void TBloco_C::WriteRegistroC500()
{
    // Has to be a reference: the Clear at the end must empty the block's own list, not a copy.
    TRegistroC500List& lista = RegistroC001().RegistroC500;
    const bool perfilB = Perfil() == pfPerfilB;
    Lista(lista, RegistroC500Count, [&](const TRegistroC500& r) {
        // The result of Check is not used, so no branch here drops a bill: unless Check itself
        // stops the run, the line is still written.
        Check(r.COD_MOD == u"06" || r.COD_MOD == u"28" || r.COD_MOD == u"29",
              QStringLiteral("Registro C500 : O código do modelo \"%s\" não está na lista de valores válidos \"%s\" !"),
              {r.COD_MOD, QStringLiteral("[06, 28, 29]")});
        // Takes the model along with the code because the valid codes depend on it: 06 and 28
        // share the list 01 to 08, while 29 has a table of its own.
        Check(CheckCodCons(r.COD_MOD, r.COD_CONS),
              QStringLiteral("Registro C500 : Se o modelo for 06 (energia elétrica) ou 28 (gás canalizado), os valores "
                             "válidos são \"%s\". Se o modelo for 29 (água canalizada), o valor deve constar da "
                             "Tabela 4.4.2 do Ato COTEPE/ICMS nº 09, de 18 de abril de 2008. !"),
              {QStringLiteral("[01, 02, 03, 04, 05, 06, 07, 08]")});
        // The true passed for VL_PIS and VL_COFINS leaves a zero as an empty field. The other
        // amounts do not ask for that.
        Linha(Registro("C500") + Int(r.IND_OPER) + Int(r.IND_EMIT) + Texto(r.COD_PART) + TextoN(r.COD_MOD, 2) +
              Texto(CodSitToStr(r.COD_SIT)) + Texto(r.SER) + Texto(r.SUB) + Texto(r.COD_CONS) + TextoN(r.NUM_DOC, 9) +
              Data(r.DT_DOC) + Data(r.DT_E_S) + Num(r.VL_DOC) + Num(r.VL_DESC) + Num(r.VL_FORN) + Num(r.VL_SERV_NT) +
              Num(r.VL_TERC) + Num(r.VL_DA) + Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_BC_ICMS_ST) +
              Num(r.VL_ICMS_ST) + Texto(r.COD_INF) + Num(r.VL_PIS, 2, true) + Num(r.VL_COFINS, 2, true) +
              IntNOuVazio(r.TP_LIGACAO, 0) + Texto(GrupoTensaoToStr(r.COD_GRUPO_TENSAO)));

        // Only the pair of profile B and at least one item fails, so a bill without items passes
        // in both profiles.
        Check(!(r.RegistroC510.Count() > 0 && perfilB), MensagemPerfil("C510"), {PerfilB});
        // Stands outside the item loop, so it runs once per bill, even for a bill without items. A
        // handler must not take it as a sign that C510 lines follow.
        EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC510));
        // Read once per bill, after the call above. A handler replaced while the items are being
        // written takes effect from the next bill.
        const TWriteRegistroEvent escreveC510 = Evento(&TEventsBloco_C::OnWriteRegistroC510);
        Lista(r.RegistroC510, RegistroC510Count, [&](const TRegistroC510& i) {
            Linha(Registro("C510") + TextoN(i.NUM_ITEM, 3) + Texto(i.COD_ITEM) + TextoN(i.COD_CLASS, 4) +
                      Dec(i.QTD, 3) + Texto(i.UNID) + Num(i.VL_ITEM) + Num(i.VL_DESC) + TextoN(i.CST_ICMS, 3) +
                      TextoN(i.CFOP, 4) + Num(i.VL_BC_ICMS) + Num(i.ALIQ_ICMS) + Num(i.VL_ICMS) +
                      Num(i.VL_BC_ICMS_ST) + Num(i.ALIQ_ST) + Num(i.VL_ICMS_ST) + Int(i.IND_REC) +
                      Texto(i.COD_PART) + Num(i.VL_PIS) + Num(i.VL_COFINS) + Texto(i.COD_CTA),
                  escreveC510);
        });
        EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC510));
        Lista(r.RegistroC590, RegistroC590Count, [&](const TRegistroC590& t) { Linha(AnaliticoST("C590", t)); });
    });
    // Emptied once written, so that a later call writes just the bills added since.
    lista.Clear();
}

void TBloco_C::WriteRegistroC600()
{
    TRegistroC600List& lista = RegistroC001().RegistroC600;
    const bool perfilA = Perfil() == pfPerfilA;
    // Tested on the whole list before the loop, so this condition is checked once per call. The
    // tests for C601, C610 and C690 are made again for each C600 record.
    Check(!(lista.Count() > 0 && perfilA), MensagemPerfil("C600"), {PerfilA});
    Lista(lista, RegistroC600Count, [&](const TRegistroC600& r) {
        Linha(Registro("C600") + TextoN(r.COD_MOD, 2) + TextoN(r.COD_MUN, 7) + TextoN(r.SER, 4) + TextoN(r.SUB, 3) +
              TextoN(r.COD_CONS, 2) + Num(r.QTD_CONS) + Num(r.QTD_CANC) + Data(r.DT_DOC) + Num(r.VL_DOC) +
              Num(r.VL_DESC) + Num(r.CONS) + Num(r.VL_FORN) + Num(r.VL_SERV_NT) + Num(r.VL_TERC) + Num(r.VL_DA) +
              Num(r.VL_BC_ICMS) + Num(r.VL_ICMS) + Num(r.VL_BC_ICMS_ST) + Num(r.VL_ICMS_ST) + Num(r.VL_PIS) +
              Num(r.VL_COFINS));
        Check(!(r.RegistroC601.Count() > 0 && perfilA), MensagemPerfil("C601"), {PerfilA});
        Lista(r.RegistroC601, RegistroC601Count,
              [&](const TRegistroC601& c) { Linha(Registro("C601") + Texto(c.NUM_DOC_CANC)); });
        Check(!(r.RegistroC610.Count() > 0 && perfilA), MensagemPerfil("C610"), {PerfilA});
        Lista(r.RegistroC610, RegistroC610Count, [&](const TRegistroC610& i) {
            Linha(Registro("C610") + TextoN(i.COD_CLASS, 4) + Texto(i.COD_ITEM) + NumN(i.QTD, 3, 2) + Texto(i.UNID) +
                  Num(i.VL_ITEM) + Num(i.VL_DESC) + TextoN(i.CST_ICMS, 3) + TextoN(i.CFOP, 4) + Num(i.ALIQ_ICMS, 3) +
                  Num(i.VL_BC_ICMS) + Num(i.VL_ICMS) + Num(i.VL_BC_ICMS_ST) + Num(i.VL_ICMS_ST) + Num(i.VL_PIS) +
                  Num(i.VL_COFINS) + Texto(i.COD_CTA));
        });
        Check(!(r.RegistroC690.Count() > 0 && perfilA), MensagemPerfil("C690"), {PerfilA});
        Lista(r.RegistroC690, RegistroC690Count, [&](const TRegistroC690& t) {
            Linha(Registro("C690") + TextoN(t.CST_ICMS, 3) + TextoN(t.CFOP, 4) + NumN(t.ALIQ_ICMS, 6, 2) +
                  Num(t.VL_OPR) + Num(t.VL_BC_ICMS) + Num(t.VL_ICMS) + Num(t.VL_RED_BC) + Num(t.VL_BC_ICMS_ST) +
                  Num(t.VL_ICMS_ST) + Texto(t.COD_OBS));
        });
    });
    lista.Clear();
}

// Writes three levels, C700, C790 and C791, and has no profile test, unlike C500 and C600.
void TBloco_C::WriteRegistroC700()
{
    TRegistroC700List& lista = RegistroC001().RegistroC700;
    Lista(lista, RegistroC700Count, [&](const TRegistroC700& r) {
        Linha(Registro("C700") + TextoN(r.COD_MOD, 2) + TextoN(r.SER, 4) + IntN(r.NRO_ORD_INI, 9) +
              IntN(r.NRO_ORD_FIN, 9) + Data(r.DT_DOC_INI) + Data(r.DT_DOC_FIN) + Texto(r.NOM_MEST) +
              Texto(r.CHV_COD_DIG));
        Lista(r.RegistroC790, RegistroC790Count, [&](const TRegistroC790& t) {
            // AnaliticoST also builds the C590 line, so a change to its fields alters both
            // records.
            Linha(AnaliticoST("C790", t));
            // C791 belongs to C790 and not to C700, so it is written inside this loop. Two totals
            // with one state each give C790, C791, C790, C791.
            Lista(t.RegistroC791, RegistroC791Count, [&](const TRegistroC791& u) {
                Linha(Registro("C791") + Texto(u.UF) + Num(u.VL_BC_ICMS_ST) + Num(u.VL_ICMS_ST));
            });
        });
    });
    lista.Clear();
}

void TBloco_C::WriteRegistroC800()
{
    TRegistroC800List& lista = RegistroC001().RegistroC800;
    Lista(lista, RegistroC800Count, [&](const TRegistroC800& r) {
        // A void coupon leaves its zero amounts empty; the record is not changed. A
        // coupon without a date writes an empty date whatever its situation.
        const bool semValor = DocumentoSemValor(r.COD_SIT);
        // Binds the situation of this coupon to the zero handling. With VL_CFE at 0, a void coupon
        // writes an empty field, while a regular one passes false and does not ask for it.
        const auto valor = [&](Currency V) { return Num(V, 2, semValor); };
        Linha(Registro("C800") + TextoN(r.COD_MOD, 2) + Texto(CodSitToStr(r.COD_SIT)) + TextoN(r.NUM_CFE, 6) +
              Data(r.DT_DOC) + valor(r.VL_CFE) + valor(r.VL_PIS) + valor(r.VL_COFINS) + Texto(r.CNPJ_CPF) +
              TextoN(r.NR_SAT, 9) + Texto(r.CHV_CFE) + valor(r.VL_DESC) + valor(r.VL_MERC) + valor(r.VL_OUT_DA) +
              valor(r.VL_ICMS) + valor(r.VL_PIS_ST) + valor(r.VL_COFINS_ST));
        // Written for void coupons too: the situation changes the amounts of the C800 line but
        // does not skip the totals.
        Lista(r.RegistroC850, RegistroC850Count, [&](const TRegistroC850& t) { Linha(Analitico("C850", t)); });
    });
    lista.Clear();
}

void TBloco_C::WriteRegistroC860()
{
    TRegistroC860List& lista = RegistroC001().RegistroC860;
    Lista(lista, RegistroC860Count, [&](const TRegistroC860& r) {
        Linha(Registro("C860") + TextoN(r.COD_MOD, 2) + Texto(r.NR_SAT) + Data(r.DT_DOC) + Texto(r.DOC_INI) +
              Texto(r.DOC_FIN));
        // Analitico is shared with C850 and C490, so its field order has to suit all three
        // records.
        Lista(r.RegistroC890, RegistroC890Count, [&](const TRegistroC890& t) { Linha(Analitico("C890", t)); });
    });
    lista.Clear();
}
