/*
 * Writes the product table: establishment, one line per product, then the totals. P2 lines raise
 * the count that P9 prints, so P9 has to follow P2.
 */
#include "ZIVoPAF_P_Class.h"

void TPAF_P::LimpaRegistros()
{
    RegistroP1 = TRegistroP1();
    RegistroP2.Clear();
    RegistroP9 = TRegistroP9();
}

void TPAF_P::WriteRegistroP1() { EscreveCabecalho(QStringLiteral("P1"), RegistroP1); }

void TPAF_P::WriteRegistroP2()
{
    RegistroP2.Ordena([](const TRegistroP2& R) { return R.COD_MERC_SERV; });
    // Runs even when the product list is empty.
    ChecaCNPJ(QStringLiteral("P2"), QStringLiteral("ESTOQUE"), RegistroP1);
    for (int i = 0; i < RegistroP2.Count(); ++i) {
        const TRegistroP2& r = RegistroP2.Items(i);
        // The CNPJ comes from P1, as products hold none. RegistroValido affects only the UN_MED
        // field.
        Linha({L(QStringLiteral("P2")), Z(RegistroP1.CNPJ, 14), A(r.COD_MERC_SERV, 14), A(r.CEST, 7), A(r.NCM, 8),
               A(r.DESC_MERC_SERV, 50), A(r.UN_MED, 6, r.RegistroValido), A(r.IAT, 1), A(r.IPPT, 1), A(r.ST, 1),
               N(r.ALIQ, 4, 2), N(r.VL_UNIT, 12, 2)});
        ++RegistroP9.TOT_REG;
    }
}

void TPAF_P::WriteRegistroP9() { EscreveTotais(QStringLiteral("P9"), RegistroP1, RegistroP9); }
