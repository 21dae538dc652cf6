/*
 * Writes the H file's lines from one establishment record, a list of change records and a count.
 * H2 lines raise the count that the H9 line prints, so the H9 call has to come after the H2 call.
 * H1's data also feeds the check before the H2 lines and the identity fields of H9.
 */
#include "ZIVoPAF_H_Class.h"

#include "Textos.h"
#include "ZIVoTXTUtils.h"

#include <QVariant>

void TPAF_H::LimpaRegistros()
{
    RegistroH1 = TRegistroH1();
    RegistroH2.Clear();
    RegistroH9 = TRegistroH9();
}

void TPAF_H::WriteRegistroH1()
{
    ChecaCabecalho(QStringLiteral("H1"), QStringLiteral("ESTABELECIMENTO"), RegistroH1);
    // The digits-only CNPJ goes into a copy, so RegistroH1 keeps its punctuation and the later H2
    // and H9 checks see it as it was entered.
    TRegistroX1 cabecalho = RegistroH1;
    cabecalho.CNPJ = SoNumeros(cabecalho.CNPJ);
    const TRegistroH1& r = RegistroH1;
    Linha({
        CamposCabecalho(QStringLiteral("H1"), cabecalho),
        CamposImpressora(r.NUM_FAB, r.MF_ADICIONAL, r.TIPO_ECF, r.MARCA_ECF, r.MODELO_ECF, r.RegistroValido),
    });
}

void TPAF_H::WriteRegistroH2()
{
    RegistroH2.Ordena([](const TRegistroH2& R) { return ChaveNumero(R.COO); });
    // An empty list skips both checks. The sort has already run, so the receiver checked is that
    // of the lowest COO, not of the first record added.
    if (RegistroH2.Count() > 0) {
        ChecaCNPJ(QStringLiteral("H2"), QStringLiteral("ESTOQUE"), RegistroH1);
        const QString recebedora = RegistroH2.Items(0).CNPJ;
        Check(CheckCNPJ(recebedora), QStringLiteral("(H2) RECEBEDORA DA DOAÇÃO: O CNPJ \"%s\" digitado é inválido!"),
              {recebedora});
    }
    for (int i = 0; i < RegistroH2.Count(); ++i) {
        const TRegistroH2& r = RegistroH2.Items(i);
        Linha({
            L(QStringLiteral("H2")),
            Z(SoNumeros(r.CNPJ_CRED_CARTAO), 14),
            CamposImpressora(r.NUM_FAB, r.MF_ADICIONAL, r.TIPO_ECF, r.MARCA_ECF, r.MODELO_ECF, r.RegistroValido),
            N(r.COO, 9),
            N(r.CCF, 9),
            N(r.VLR_TROCO, 13, 2),
            D8(r.DT_TROCO),
            Z(SoNumeros(r.CPF), 14),
            N(r.Titulo, 7),
            Z(SoNumeros(r.CNPJ), 14),
        });
        ++RegistroH9.TOT_REG;
    }
}

void TPAF_H::WriteRegistroH9()
{
    ChecaCabecalho(QStringLiteral("H9"), QStringLiteral("TOTALIZAÇÃO"), RegistroH1);
    Linha({
        L(QStringLiteral("H9")),
        Z(SoNumeros(RegistroH1.CNPJ), 14),
        A(RegistroH1.IE, 14),
        A(RegistroH1.IM, 14),
        N(RegistroH9.TOT_REG, 6),
    });
}
