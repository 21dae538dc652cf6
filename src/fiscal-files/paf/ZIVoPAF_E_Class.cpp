/*
 * Writes a stock position: establishment and printer, one line per good, the printer again, and
 * totals. RegistroE1 supplies the CNPJ for the E2 and E9 lines. RegistroE3 holds its own copy of
 * the printer fields and date, so it must be filled separately from RegistroE1. WriteRegistroE9
 * belongs after WriteRegistroE2, which counts the lines.
 */
#include "ZIVoPAF_E_Class.h"

#include "ZIVoTXTUtils.h"

void TPAF_E::LimpaRegistros()
{
    RegistroE1 = TRegistroE1();
    RegistroE2.Clear();
    RegistroE3 = TRegistroE3();
    RegistroE9 = TRegistroE9();
}

QString TPAF_E::CamposECF(const TECFEstoque& R)
{
    return A(R.NUM_FAB, 20) + A(R.MF_ADICIONAL, 1) + A(R.TIPO_ECF, 7) + A(R.MARCA_ECF, 20) +
           A(R.MODELO_ECF, 20, R.RegistroValido) + DT14(R.DT_EST);
}

void TPAF_E::WriteRegistroE1()
{
    ChecaCabecalho(QStringLiteral("E1"), QStringLiteral("ESTABELECIMENTO"), RegistroE1);
    Linha({CamposCabecalho(QStringLiteral("E1"), RegistroE1), CamposECF(RegistroE1)});
}

void TPAF_E::WriteRegistroE2()
{
    RegistroE2.Ordena([](const TRegistroE2& R) { return R.COD_MERC; });
    ChecaCNPJ(QStringLiteral("E2"), QStringLiteral("ESTOQUE"), RegistroE1);
    for (int i = 0; i < RegistroE2.Count(); ++i) {
        const TRegistroE2& r = RegistroE2.Items(i);
        // Sign and amount are separate fields: -2.5 gives a minus sign followed by 2.5 with three
        // decimals, and zero counts as positive.
        const bool negativo = r.QTDE_EST < Currency();
        Linha({L(QStringLiteral("E2")), Z(RegistroE1.CNPJ, 14), A(r.COD_MERC, 14), A(r.CEST, 7), A(r.NCM, 8),
               A(r.DESC_MERC, 50), A(r.UN_MED, 6, r.RegistroValido), L(negativo ? QStringLiteral("-") : QStringLiteral("+")),
               N(IfThenCurrency(negativo, -r.QTDE_EST, r.QTDE_EST), 9, 3)});
        ++RegistroE9.TOT_REG;
    }
}

void TPAF_E::WriteRegistroE3() { Linha({L(QStringLiteral("E3")), CamposECF(RegistroE3)}); }

void TPAF_E::WriteRegistroE9() { EscreveTotais(QStringLiteral("E9"), RegistroE1, RegistroE9); }
