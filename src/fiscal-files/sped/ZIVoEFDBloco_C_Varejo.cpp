// The retail groups of block C: manual consumer notes (C300, C350), the fiscal printers'
// days (C400) and the period summary of their items (C495).
#include "ZIVoEFDBloco_0_Class.h"
#include "ZIVoEFDBloco_C_Class.h"
#include "ZIVoSpedFiscal.h"

namespace {

// Only %1 is filled here. The %s stays in the text for the profile name that the caller gives to
// Check.
QString MensagemSaida(const char* Registro)
{
    return QStringLiteral("O Registro%1, não deve ser gerado em movimentações de saída, no %s, conforme ATO COTEPE 09/08")
        .arg(QLatin1String(Registro));
}

// The unnamed namespace keeps these constants local, so the same names in another source file of
// the block do not clash.
const QString PerfilA = QStringLiteral("PerfilA");
const QString PerfilB = QStringLiteral("PerfilB");

}  // namespace

// Writes each C300 summary, then its cancelled numbers (C310), then its totals (C320) with their
// items (C321). The profile A test is repeated at each level, so each kind of record present is
// reported by its own name.
void TBloco_C::WriteRegistroC300()
{
    TRegistroC300List& lista = RegistroC001().RegistroC300;
    const bool perfilA = Perfil() == pfPerfilA;
    Check(!(lista.Count() > 0 && perfilA), MensagemSaida("C300"), {PerfilA});
    Lista(lista, RegistroC300Count, [&](const TRegistroC300& r) {
        Linha(Registro("C300") + TextoN(r.COD_MOD, 2) + Texto(r.SER) + Texto(r.SUB) + Texto(r.NUM_DOC_INI) +
              Texto(r.NUM_DOC_FIN) + Data(r.DT_DOC) + Num(r.VL_DOC) + Num(r.VL_PIS) + Num(r.VL_COFINS) +
              Texto(r.COD_CTA));
        Check(!(r.RegistroC310.Count() > 0 && perfilA), MensagemSaida("C310"), {PerfilA});
        Lista(r.RegistroC310, RegistroC310Count,
              [&](const TRegistroC310& c) { Linha(Registro("C310") + Texto(c.NUM_DOC_CANC)); });
        Check(!(r.RegistroC320.Count() > 0 && perfilA), MensagemSaida("C320"), {PerfilA});
        Lista(r.RegistroC320, RegistroC320Count, [&](const TRegistroC320& t) {
            Linha(Registro("C320") + TextoN(t.CST_ICMS, 3) + TextoN(t.CFOP, 4) + NumN(t.ALIQ_ICMS, 6, 2) +
                  Num(t.VL_OPR) + Num(t.VL_BC_ICMS) + Num(t.VL_ICMS) + Num(t.VL_RED_BC) + Texto(t.COD_OBS));
            Check(!(t.RegistroC321.Count() > 0 && perfilA), MensagemSaida("C321"), {PerfilA});
            // Runs inside the C320 loop, as the items belong to the total just written and not to
            // the C300 summary.
            Lista(t.RegistroC321, RegistroC321Count, [&](const TRegistroC321& i) {
                Linha(Registro("C321") + Texto(i.COD_ITEM) + Dec(i.QTD, 3) + Texto(i.UNID) + Num(i.VL_ITEM) +
                      Num(i.VL_DESC) + Num(i.VL_BC_ICMS) + Num(i.VL_ICMS) + Num(i.VL_PIS) + Num(i.VL_COFINS));
            });
        });
    });
    lista.Clear();
}

// The counterpart of C300 for single notes: here profile B is the one that fails the tests, while
// profile A passes.
void TBloco_C::WriteRegistroC350()
{
    TRegistroC350List& lista = RegistroC001().RegistroC350;
    const bool perfilB = Perfil() == pfPerfilB;
    Check(!(lista.Count() > 0 && perfilB), MensagemSaida("C350"), {PerfilB});
    Lista(lista, RegistroC350Count, [&](const TRegistroC350& r) {
        Linha(Registro("C350") + Texto(r.SER) + Texto(r.SUB_SER) + Texto(r.NUM_DOC) + Data(r.DT_DOC) +
              Texto(r.CNPJ_CPF) + Num(r.VL_MERC) + Num(r.VL_DOC) + Num(r.VL_DESC) + Num(r.VL_PIS) +
              Num(r.VL_COFINS) + Texto(r.COD_CTA));
        Check(!(r.RegistroC370.Count() > 0 && perfilB), MensagemSaida("C370"), {PerfilB});
        Lista(r.RegistroC370, RegistroC370Count, [&](const TRegistroC370& i) {
            // Item amounts pass 3 decimals here, while the note's own amounts and the C390 totals
            // use the default of Num.
            Linha(Registro("C370") + TextoN(i.NUM_ITEM, 3) + Texto(i.COD_ITEM) + Dec(i.QTD, 3) + Texto(i.UNID) +
                  Num(i.VL_ITEM, 3) + Num(i.VL_DESC, 3));
        });
        Check(!(r.RegistroC390.Count() > 0 && perfilB), MensagemSaida("C390"), {PerfilB});
        Lista(r.RegistroC390, RegistroC390Count, [&](const TRegistroC390& t) {
            Linha(Registro("C390") + TextoN(t.CST_ICMS, 3) + TextoN(t.CFOP, 4) + Num(t.ALIQ_ICMS) + Num(t.VL_OPR) +
                  Num(t.VL_BC_ICMS) + Num(t.VL_ICMS) + Num(t.VL_RED_BC) + Texto(t.COD_OBS));
        });
    });
    lista.Clear();
}

// Writes the printers in parts. If one call gets printers P and Q, Q stays open in FC400Aberto.
// Days added to it later are written first by the next call, without a second C400 line, and only
// then come the new printers.
void TBloco_C::WriteRegistroC400()
{
    const auto escreveDias = [&](const TRegistroC400& r) {
        Lista(r.RegistroC405, RegistroC405Count, [&](const TRegistroC405& z) { WriteRegistroC405(z); });
    };
    // The days of the printer whose line an earlier part wrote.
    if (FC400Aberto) {
        // Must run before the new printers are written: a C405 line belongs to the last C400 above
        // it, so these days would otherwise fall under the wrong printer.
        escreveDias(*FC400Aberto);
        // Only the days are dropped. The printer itself stays open, so further parts can add days
        // to it.
        FC400Aberto->RegistroC405.Clear();
    }
    TRegistroC400List& lista = RegistroC001().RegistroC400;
    Lista(lista, RegistroC400Count, [&](const TRegistroC400& r) {
        Linha(Registro("C400") + Texto(r.COD_MOD) + Texto(r.ECF_MOD) + Texto(r.ECF_FAB) + Texto(r.ECF_CX));
        escreveDias(r);
    });
    // With no new printer the open one, if there is one, is kept as it is. This also keeps Ultimo
    // from being called on an empty list.
    if (lista.Count() == 0)
        return;
    // The last printer stays open for the days of a later part.
    const TRegistroC400& ultimo = lista.Ultimo();
    // Takes just the four header fields, since the days of this printer are already written and
    // would come out twice. The previous open printer is destroyed here, so a pointer or reference
    // to it must not be kept across calls.
    FC400Aberto = std::make_unique<TRegistroC400>();
    FC400Aberto->COD_MOD = ultimo.COD_MOD;
    FC400Aberto->ECF_MOD = ultimo.ECF_MOD;
    FC400Aberto->ECF_FAB = ultimo.ECF_FAB;
    FC400Aberto->ECF_CX = ultimo.ECF_CX;
    // Has to come after the copy above, because ultimo refers to a record inside this list.
    lista.Clear();
}

void TBloco_C::WriteRegistroC405(const TRegistroC405& R)
{
    // The final counter takes 9 digits from the cut-off date on and 6 before it. WriteRegistroC460
    // makes the same choice for NUM_DOC, so both must change together.
    const int digitos = APartirDe(2013, 10, 1) ? 9 : 6;
    Linha(Registro("C405") + Data(R.DT_DOC) + IntN(R.CRO, 3) + IntN(R.CRZ, 6) + IntN(R.NUM_COO_FIN, digitos) +
          Num(R.GT_FIN) + Num(R.VL_BRT));
    Lista(R.RegistroC410, RegistroC410Count,
          [&](const TRegistroC410& r) { Linha(Registro("C410") + Num(r.VL_PIS) + Num(r.VL_COFINS)); });

    const TZIVoIndPerfil perfil = Perfil();
    Lista(R.RegistroC420, RegistroC420Count, [&](const TRegistroC420& r) {
        Linha(Registro("C420") + Texto(r.COD_TOT_PAR) + Num(r.VLR_ACUM_TOT) + IntNOuVazio(r.NR_TOT, 2) +
              Texto(r.DESCR_NR_TOT));
        Check(!(r.RegistroC425.Count() > 0 && perfil == pfPerfilA), MensagemSaida("C425"), {PerfilA});
        Lista(r.RegistroC425, RegistroC425Count, [&](const TRegistroC425& i) {
            // With Bloco_0 present, the item code is checked at once if Gravado is set, and
            // otherwise put in FItensC425Pendentes to wait. Without Bloco_0 neither happens. The
            // C425 line is written in all three cases.
            if (Bloco_0 && Bloco_0->Gravado)
                ChecaItemC425(i.COD_ITEM);
            else if (Bloco_0)
                FItensC425Pendentes << i.COD_ITEM;
            Linha(Registro("C425") + Texto(i.COD_ITEM) + Dec(i.QTD, 3) + Texto(i.UNID) + Num(i.VL_ITEM) +
                  Num(i.VL_PIS) + Num(i.VL_COFINS));
        });
    });

    // Profile B is the failing one here, while C425 above fails under profile A, so a day holding
    // both kinds of record fails one test in either profile.
    Check(!(R.RegistroC460.Count() > 0 && perfil == pfPerfilB), MensagemSaida("C460"), {PerfilB});
    Lista(R.RegistroC460, RegistroC460Count, [&](const TRegistroC460& r) { WriteRegistroC460(r); });
    Lista(R.RegistroC490, RegistroC490Count, [&](const TRegistroC490& r) { Linha(Analitico("C490", r)); });
}

void TBloco_C::WriteRegistroC460(const TRegistroC460& R)
{
    const int digitos = APartirDe(2013, 10, 1) ? 9 : 6;
    // Zero amounts are left empty whatever COD_SIT says, unlike C800, where that depends on the
    // situation.
    Linha(Registro("C460") + Texto(R.COD_MOD) + Texto(CodSitToStr(R.COD_SIT)) + TextoN(R.NUM_DOC, digitos) +
              Data(R.DT_DOC) + Num(R.VL_DOC, 2, true) + Num(R.VL_PIS, 2, true) + Num(R.VL_COFINS, 2, true) +
              Texto(R.CPF_CNPJ) + Texto(R.NOM_ADQ),
          Evento(&TEventsBloco_C::OnWriteRegistroC460));

    const bool perfilB = Perfil() == pfPerfilB;
    // The items come before the electronic coupons.
    Check(!(R.RegistroC470.Count() > 0 && perfilB), MensagemSaida("C470"), {PerfilB});
    // Called for each coupon, with or without items, and before the C470 handler is read on the
    // next line.
    EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC470));
    const TWriteRegistroEvent escreveC470 = Evento(&TEventsBloco_C::OnWriteRegistroC470);
    Lista(R.RegistroC470, RegistroC470Count, [&](const TRegistroC470& i) {
        Linha(Registro("C470") + Texto(i.COD_ITEM) + Dec(i.QTD, 3) + Dec(i.QTD_CANC, 3) + Texto(i.UNID) +
                  Num(i.VL_ITEM) + TextoN(i.CST_ICMS, 3) + TextoN(i.CFOP, 4) + NumN(i.ALIQ_ICMS, 6, 2) +
                  Num(i.VL_PIS) + Num(i.VL_COFINS),
              escreveC470);
    });
    EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC470));

    Check(!(R.RegistroC465.Count() > 0 && perfilB), MensagemSaida("C465"), {PerfilB});
    EventoLista(Evento(&TEventsBloco_C::OnBeforeWriteRegistroC465));
    const TWriteRegistroEvent escreveC465 = Evento(&TEventsBloco_C::OnWriteRegistroC465);
    Lista(R.RegistroC465, RegistroC465Count, [&](const TRegistroC465& c) {
        Linha(Registro("C465") + Texto(c.CHV_CFE) + Texto(c.NUM_CCF), escreveC465);
    });
    // The last step of a coupon: by now its C460, C470 and C465 lines have all been handed to
    // Linha.
    EventoLista(Evento(&TEventsBloco_C::OnAfterWriteRegistroC465));
}

void TBloco_C::WriteRegistroC495()
{
    TRegistroC495List& lista = RegistroC001().RegistroC495;
    // Fails only when three things hold together: there are records, the cut-off date is reached
    // and the state is BA. The message has no %s, so no values are passed. The lines below are
    // written without looking at the result.
    Check(!(lista.Count() > 0 && APartirDe(2014, 1, 1) && UF() == u"BA"),
          QStringLiteral("A partir de 01/01/2014, os contribuintes situados na Bahia obrigados a este registro devem "
                         "apresentar o registro C425."));
    Lista(lista, RegistroC495Count, [&](const TRegistroC495& r) {
        Linha(Registro("C495") + NumN(r.ALIQ_ICMS, 6, 2) + Texto(r.COD_ITEM) + Dec(r.QTD, 3) + Dec(r.QTD_CANC, 3) +
              Texto(r.UNID) + Num(r.VL_ITEM) + Num(r.VL_DESC) + Num(r.VL_CANC) + Num(r.VL_ACMO) + Num(r.VL_BC_ICMS) +
              Num(r.VL_ICMS) + Num(r.VL_ISEN) + Num(r.VL_NT) + Num(r.VL_ICMS_ST));
    });
    lista.Clear();
}
