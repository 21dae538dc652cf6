/*
 * Sorts the tickets in place and leaves the shared line layout to EscreveBilhete, passing in only
 * the three counters particular to L2.
 */
#include "ZIVoPAF_L_Class.h"

void TPAF_L::LimpaRegistros() { RegistroL2.Clear(); }

void TPAF_L::WriteRegistroL2()
{
    RegistroL2.Ordena([](const TRegistroL2& R) {
        return ChaveBilhete(R) + ChaveNumero(R.GNF) + ChaveNumero(R.GRG) + ChaveNumero(R.COO);
    });
    for (int i = 0; i < RegistroL2.Count(); ++i) {
        const TRegistroL2& r = RegistroL2.Items(i);
        EscreveBilhete(QStringLiteral("L2"), r, N(r.COO, 6) + N(r.GNF, 6) + N(r.GRG, 6), QString());
    }
}
