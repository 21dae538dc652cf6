/*
 * Turns the tree of open accounts and their items into two blocks of text lines, after sorting the
 * accounts in place.
 */
#include "ZIVoPAF_S_Class.h"

#include "Formatacao.h"

void TPAF_S::LimpaRegistros() { RegistroS2.Clear(); }

void TPAF_S::WriteRegistroS2()
{
    // The key runs from year down to second, so comparing it as text gives chronological order;
    // the list stays reordered after the write.
    RegistroS2.Ordena([](const TRegistroS2& R) { return FormatDateTime(QStringLiteral("yyyymmddhhmmss"), R.DT_ABER); });
    for (int i = 0; i < RegistroS2.Count(); ++i) {
        const TRegistroS2& r = RegistroS2.Items(i);
        Linha({
            L(QStringLiteral("S2")),
            Z(r.CNPJ, 14),
            DT14(r.DT_ABER),
            A(r.NUM_MESA, 13, r.RegistroValido),
            N(r.VL_TOT, 13, 2),
            A(r.COO_CM, 9),
            A(r.NUM_FAB_CM, 20),
        });
    }
    // A second pass keeps the S3 lines behind the last S2 line. Each repeats its account's CNPJ
    // and DT_ABER, but NUM_MESA and RegistroValido come from the item.
    for (int i = 0; i < RegistroS2.Count(); ++i) {
        const TRegistroS2& s2 = RegistroS2.Items(i);
        for (int j = 0; j < s2.RegistroS3.Count(); ++j) {
            const TRegistroS3& r = s2.RegistroS3.Items(j);
            Linha({
                L(QStringLiteral("S3")),
                Z(s2.CNPJ, 14),
                DT14(s2.DT_ABER),
                A(r.NUM_MESA, 13, r.RegistroValido),
                A(r.COD_ITEM, 14),
                A(r.DESC_ITEM, 100),
                N(r.QTDE_ITEM, 7, r.QTDE_DECIMAL),
                A(r.UNI_ITEM, 3),
                N(r.VL_UNIT, 8, r.VL_DECIMAL),
                N(r.QTDE_DECIMAL, 1),
                N(r.VL_DECIMAL, 1),
            });
        }
    }
}
