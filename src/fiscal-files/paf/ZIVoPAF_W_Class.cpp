/*
 * Writes the whole DARE list in one call, from the three header lines through the W4 documents to
 * the total.
 */
#include "ZIVoPAF_W_Class.h"

#include "ZIVoPAFTextos.h"

void TPAF_W::LimpaRegistros()
{
    RegistroW1 = TRegistroW1();
    RegistroW2 = TRegistroW2();
    RegistroW3 = TRegistroW3();
    RegistroW4.Clear();
    RegistroW9 = TRegistroW9();
}

void TPAF_W::WriteRegistroW1()
{
    // The last argument selects upper case: on for W1 and W2, off for W3.
    EscreveUsuario(QStringLiteral("W1"), RegistroW1, true);
    EscreveDesenvolvedora(QStringLiteral("W2"), RegistroW2, true);
    EscrevePrograma(QStringLiteral("W3"), RegistroW3, false);
    for (int i = 0; i < RegistroW4.Count(); ++i) {
        const TRegistroW4& r = RegistroW4.Items(i);
        Linha({L(QStringLiteral("W4")), A(MaiusculasSemAcentos(r.ORIGEMDARE), 20), A(Maiusculas(r.STATUSDARE), 1), Z(r.CRE, 9),
               Z(r.DAV, 13), Z(r.PREVENDA, 10), N(r.CCF, 9), N(r.VALORTOTALDARE, 14, 2),
               A(TiraPontuacao(r.NUMEROFABRICACAO), 20)});
        ++RegistroW9.TOT_REG;
    }
    // Needs the TOT_REG counted in the loop above, so it has to stay last.
    EscreveTotalizacao(QStringLiteral("W9"), RegistroW2, RegistroW9);
}
