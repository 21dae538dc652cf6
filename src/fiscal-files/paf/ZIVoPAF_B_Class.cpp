/*
 * Writes pump board replacements as a header line, detail lines and a totals line. RegistroB1 must
 * be filled before any of them, because its CNPJ is also used in the detail and totals lines.
 * WriteRegistroB9 belongs after WriteRegistroB2, whose loop raises the total it prints.
 */
#include "ZIVoPAF_B_Class.h"

#include "Formatacao.h"

void TPAF_B::LimpaRegistros()
{
    RegistroB1 = TRegistroB1();
    RegistroB2.Clear();
    // Assignment resets the total in place, so the pointer that Contadores gives stays valid.
    RegistroB9 = TRegistroB9();
}

void TPAF_B::WriteRegistroB1() { EscreveCabecalho(QStringLiteral("B1"), RegistroB1); }

void TPAF_B::WriteRegistroB2()
{
    RegistroB2.Ordena([](const TRegistroB2& R) {
        return FormatDateTime(QStringLiteral("yyyymmdd"), R.DATA) + R.BOMBA + R.BICO;
    });
    // Standing outside the loop, this check runs once, even when there are no B2 records.
    ChecaCNPJ(QStringLiteral("B2"),
              QStringLiteral("REGISTRO DE SUBSTITUIÇÃO DA PLACA ELETRÓNICA DE GERENCIAMENTO DE BOMBA DE COMBUSTIVEL"),
              RegistroB1);
    for (int i = 0; i < RegistroB2.Count(); ++i) {
        const TRegistroB2& r = RegistroB2.Items(i);
        Linha({
            L(QStringLiteral("B2")),
            Z(RegistroB1.CNPJ, 14),
            A(r.BOMBA, 3),
            A(r.BICO, 3),
            D8(r.DATA),
            T6(r.HORA),
            A(r.MOTIVO, 50, r.RegistroValido),
            Z(r.CNPJ_EMPRESA, 14),
            Z(r.CPF_TECNICO, 11),
            A(r.NRO_LACRE_ANTES, 15),
            A(r.NRO_LACRE_APOS, 15),
            N(r.ENCERRANTE_ANTES, 15, 2),
            N(r.ENCERRANTE_APOS, 15, 2),
        });
        ++RegistroB9.TOT_REG;
    }
}

void TPAF_B::WriteRegistroB9() { EscreveTotais(QStringLiteral("B9"), RegistroB1, RegistroB9); }
