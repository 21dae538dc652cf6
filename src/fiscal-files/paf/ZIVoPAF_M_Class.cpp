/*
 * Works like the L2 writer, but hands EscreveBilhete two counters and also the tax rate, which L2
 * tickets do not have.
 */
#include "ZIVoPAF_M_Class.h"

void TPAF_M::LimpaRegistros() { RegistroM2.Clear(); }

void TPAF_M::WriteRegistroM2()
{
    RegistroM2.Ordena([](const TRegistroM2& R) { return ChaveBilhete(R) + ChaveNumero(R.CCF) + ChaveNumero(R.COO); });
    for (int i = 0; i < RegistroM2.Count(); ++i) {
        const TRegistroM2& r = RegistroM2.Items(i);
        EscreveBilhete(QStringLiteral("M2"), r, N(r.CCF, 6) + N(r.COO, 6), N(r.ALIQ, 4, 2));
    }
}
