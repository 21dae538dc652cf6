/*
 * Writes the whole list of sales by buyer in one call, checking each buyer's document number as
 * its line is reached.
 */
#include "ZIVoPAF_Z_Class.h"

#include "Relogio.h"
#include "ZIVoPAFTextos.h"
#include "ZIVoValidador.h"

#include <QVariant>

void TPAF_Z::LimpaRegistros()
{
    RegistroZ1 = TRegistroZ1();
    RegistroZ2 = TRegistroZ2();
    RegistroZ3 = TRegistroZ3();
    RegistroZ4.Clear();
    RegistroZ9 = TRegistroZ9();
}

void TPAF_Z::WriteRegistroZ1()
{
    EscreveUsuario(QStringLiteral("Z1"), RegistroZ1, true);
    EscreveDesenvolvedora(QStringLiteral("Z2"), RegistroZ2, true);
    EscrevePrograma(QStringLiteral("Z3"), RegistroZ3, true);
    // The clock is read once, so all Z4 lines carry the same date and time even when the loop runs
    // past midnight.
    const QDateTime agora = Agora();
    for (int i = 0; i < RegistroZ4.Count(); ++i) {
        const TRegistroZ4& r = RegistroZ4.Items(i);
        // The check sees CPF_CNPJ as it was given; punctuation is removed only for the line.
        Check(ValidarCNPJouCPF(r.CPF_CNPJ).isEmpty(),
              QStringLiteral("(Z4) Totalização de vendas a CPF/CNPJ: O CNPJ \"%s\" digitado é inválido!"), {r.CPF_CNPJ});
        Linha({L(QStringLiteral("Z4")), Z(TiraPontuacao(r.CPF_CNPJ), 14), N(r.VL_TOTAL, 14, 2), D8(r.DATA_INI), D8(r.DATA_FIM),
               D8(agora), T6(agora)});
        ++RegistroZ9.TOT_REG;
    }
    EscreveTotalizacao(QStringLiteral("Z9"), RegistroZ2, RegistroZ9);
}
