/*
 * Writes the whole printer list in one call: user, developer and program headers, the V4 lines,
 * then the total.
 */
#include "ZIVoPAF_V_Class.h"

#include "ZIVoPAFTextos.h"

void TPAF_V::LimpaRegistros()
{
    RegistroV1 = TRegistroV1();
    RegistroV2 = TRegistroV2();
    RegistroV3 = TRegistroV3();
    RegistroV4.Clear();
    RegistroV9 = TRegistroV9();
}

void TPAF_V::WriteRegistroV1()
{
    EscreveUsuario(QStringLiteral("V1"), RegistroV1, false);
    EscreveDesenvolvedora(QStringLiteral("V2"), RegistroV2, false);
    EscrevePrograma(QStringLiteral("V3"), RegistroV3, false);
    for (int i = 0; i < RegistroV4.Count(); ++i) {
        const TRegistroV4& r = RegistroV4.Items(i);
        Linha({L(QStringLiteral("V4")), Z(TiraPontuacao(r.NUMUMEROFABRICACAO), 20), Z(r.MFADICIONAL, 1),
               Z(TiraPontuacao(r.MARCAECF), 20), Z(TiraPontuacao(r.MODELOECF), 20)});
        ++RegistroV9.TOT_REG;
    }
    // Comes after the loop because TOT_REG is complete only then. The total line is given the
    // developer's record V2, not V1.
    EscreveTotalizacao(QStringLiteral("V9"), RegistroV2, RegistroV9);
}
