/*
 * Turns the G2 records into fixed-width lines. The list is sorted in place first, so the caller's
 * records stay in day order after the write.
 */
#include "ZIVoPAF_G_Class.h"

#include "Formatacao.h"

void TPAF_G::LimpaRegistros() { RegistroG2.Clear(); }

void TPAF_G::WriteRegistroG2()
{
    // With the year first, the text order is the date order: 2 March 2024 gives "20240302", before
    // "20241101". The time of DT plays no part.
    RegistroG2.Ordena([](const TRegistroG2& R) { return FormatDateTime(QStringLiteral("yyyymmdd"), R.DT); });
    for (int i = 0; i < RegistroG2.Count(); ++i) {
        const TRegistroG2& r = RegistroG2.Items(i);
        Linha({L(QStringLiteral("G2")), Z(r.CNPJ, 14), A(r.NUM_FAB, 20), A(r.MF_ADICIONAL, 1), A(r.TIPO_ECF, 7),
               A(r.MARCA_ECF, 20), A(r.MODELO_ECF, 20), N(r.NUM_CAB, 2), D8(r.DT), N(r.COO_INI, 6), N(r.COO_FIN, 6),
               N(r.CCF_INI, 6), N(r.CCF_FIN, 6), N(r.VL_2EIX_SIMPLES, 9, 2), N(r.VL_2EIX_SIMPLES_MOTO, 9, 2),
               N(r.VL_2EIX_DUPLA, 9, 2), N(r.VL_3EIX_SIMPLES, 9, 2), N(r.VL_3EIX_DUPLA, 9, 2), N(r.VL_4EIX_SIMPLES, 9, 2),
               N(r.VL_4EIX_DUPLA, 9, 2), N(r.VL_5EIX_DUPLA, 9, 2), N(r.VL_6EIX_DUPLA, 9, 2), N(r.VL_OUTROS, 9, 2),
               N(r.VL_TOTAL_DIA, 10, 2), N(r.QTDE_VEIC_ISENTO, 6), A(r.LOCALIZACAO, 250)});
    }
}
