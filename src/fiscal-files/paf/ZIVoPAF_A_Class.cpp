/*
 * Sorts the daily payment totals and writes them as lines, with no header record and no counter.
 * Year, month, day order in the key makes text order chronological.
 */
#include "ZIVoPAF_A_Class.h"

#include "Formatacao.h"

void TPAF_A::LimpaRegistros() { RegistroA2.Clear(); }

void TPAF_A::WriteRegistroA2()
{
    RegistroA2.Ordena([](const TRegistroA2& R) {
        return FormatDateTime(QStringLiteral("yyyymmdd"), R.DT) + ChaveTexto(R.MEIO_PGTO, 25) + ChaveTexto(R.TIPO_DOC, 1);
    });
    for (int i = 0; i < RegistroA2.Count(); ++i) {
        const TRegistroA2& r = RegistroA2.Items(i);
        Linha({L(QStringLiteral("A2")), D8(r.DT), A(r.MEIO_PGTO, 25, r.RegistroValido), A(r.TIPO_DOC, 1), N(r.VL, 12, 2)});
    }
}
