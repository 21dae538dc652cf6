/*
 * Writes the ticket movement as one header, sorted detail lines and a total counted while the
 * details are written.
 */
#include "ZIVoPAF_T_Class.h"

#include "Formatacao.h"

void TPAF_T::LimpaRegistros()
{
    RegistroT1 = TRegistroT1();
    RegistroT2.Clear();
    RegistroT9 = TRegistroT9();
}

void TPAF_T::WriteRegistroT1()
{
    // Works on a copy, so clearing the flag leaves RegistroT1 as the caller filled it.
    TRegistroT1 cabecalho = RegistroT1;
    cabecalho.InclusaoExclusao = false;
    EscreveCabecalho(QStringLiteral("T1"), cabecalho);
}

void TPAF_T::WriteRegistroT2()
{
    RegistroT2.Ordena([](const TRegistroT2& R) {
        return FormatDateTime(QStringLiteral("yyyymmdd"), R.DT_MOV) + R.TP_DOCTO + R.SERIE + R.NUM_ECF;
    });
    for (int i = 0; i < RegistroT2.Count(); ++i) {
        const TRegistroT2& r = RegistroT2.Items(i);
        Linha({L(QStringLiteral("T2")), Z(RegistroT1.CNPJ, 14), D8(r.DT_MOV), A(r.TP_DOCTO, 10, r.RegistroValido), A(r.SERIE, 2),
               N(r.NUM_BILH_I, 6), N(r.NUM_BILH_F, 6), A(r.NUM_ECF, 20), N(r.CRZ, 6), A(r.CFOP, 4), N(r.VL_CONT, 13, 2),
               N(r.VL_BASECALC, 13, 2), N(r.ALIQ, 4, 2), N(r.VL_IMPOSTO, 13, 2), N(r.VL_ISENTAS, 13, 2), N(r.VL_OUTRAS, 13, 2)});
        // T9 prints this count, so WriteRegistroT2 has to run before WriteRegistroT9. Both also
        // take the CNPJ from RegistroT1, which must be filled by then.
        ++RegistroT9.TOT_REG;
    }
}

void TPAF_T::WriteRegistroT9()
{
    Linha({L(QStringLiteral("T9")), Z(RegistroT1.CNPJ, 14), A(RegistroT1.IE, 14), N(RegistroT9.TOT_REG, 6)});
}
