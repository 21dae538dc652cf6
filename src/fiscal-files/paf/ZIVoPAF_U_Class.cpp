/*
 * Checks the CNPJ of RegistroU1 first, then writes its single line.
 */
#include "ZIVoPAF_U_Class.h"

void TPAF_U::LimpaRegistros() { RegistroU1 = TRegistroU1(); }

void TPAF_U::WriteRegistroU1()
{
    ChecaCNPJ(QStringLiteral("U1"), QStringLiteral("ESTABELECIMENTO"), RegistroU1);
    Linha({CamposCabecalho(QStringLiteral("U1"), RegistroU1)});
}
