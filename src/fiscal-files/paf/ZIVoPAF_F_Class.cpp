/*
 * Writes trip manifests as three independent kinds of line: trips, tickets and tickets per service
 * type. Each method sorts its own list in place before writing, so the order in which records were
 * added matters only between equal keys. The methods share no counter or header, and an empty list
 * gives no lines. The caller decides the order of the three kinds by the order of its calls.
 */
#include "ZIVoPAF_F_Class.h"

#include "Formatacao.h"
#include "ZIVoTXTUtils.h"

#include <QVariant>

void TPAF_F::LimpaRegistros()
{
    RegistroF2.Clear();
    RegistroF3.Clear();
    RegistroF4.Clear();
}

// The mark takes the place of the fill character: 5 becomes ?5 when not valid, and a blank
// followed by 5 otherwise.
QString TPAF_F::Marcado(const QString& Valor, bool Valido) { return LFill(Valor, 2, false, IfThenChar(Valido, u' ', u'?')); }

void TPAF_F::WriteRegistroF2()
{
    RegistroF2.Ordena([](const TRegistroF2& R) {
        return R.CNPJ_EMP + ChaveTexto(R.COD_LOCAL, 20) + ChaveTexto(R.ID_LINHA, 8) +
               FormatDateTime(QStringLiteral("yyyymmddhhnnss"), R.DT_PART);
    });
    // The guard keeps Items(0) from being asked of an empty list. Since sorting came first, the
    // record checked is the one with the lowest key, not the first one added.
    if (RegistroF2.Count() > 0) {
        const TRegistroF2& primeiro = RegistroF2.Items(0);
        Check(CheckCNPJ(primeiro.CNPJ_EMP), QStringLiteral("(F2) MANIFESTO VIAGEM (CPNJ Empresa): O CNPJ \"%s\" digitado é inválido!"),
              {primeiro.CNPJ_EMP});
        Check(CheckCNPJ(primeiro.CNPJ_ORG), QStringLiteral("(F2) MANIFESTO VIAGEM (CPNJ Órgão): O CNPJ \"%s\" digitado é inválido!"),
              {primeiro.CNPJ_ORG});
    }
    for (int i = 0; i < RegistroF2.Count(); ++i) {
        const TRegistroF2& r = RegistroF2.Items(i);
        Linha({L(QStringLiteral("F2")), Z(r.CNPJ_ORG, 14), Z(r.CNPJ_EMP, 14), Z(r.COD_LOCAL, 20), Z(r.ID_LINHA, 8),
               A(r.DESC_LINHA, 80, r.RegistroValido), DT14(r.DT_PART), Z(r.COD_VIAGEM, 2)});
    }
}

void TPAF_F::WriteRegistroF3()
{
    // CCF and COO are padded because the keys are compared as text: 000009 comes before 000010.
    RegistroF3.Ordena([](const TRegistroF3& R) {
        return R.NUM_FAB + LFillZeros(QString::number(R.CCF), 6) + LFillZeros(QString::number(R.COO), 6);
    });
    for (int i = 0; i < RegistroF3.Count(); ++i) {
        const TRegistroF3& r = RegistroF3.Items(i);
        Linha({L(QStringLiteral("F3")), A(r.NUM_FAB, 20), A(r.MF_ADICIONAL, 1), A(r.MODELO_ECF, 20),
               Marcado(QString::number(r.NUM_USU), r.RegistroValido), N(r.CCF, 6), N(r.COO, 6), Z(r.COD_ORIG, 20),
               Z(r.COD_DEST, 20), N(r.VL_DOC, 14, 2), A(r.ST, 1), Z(r.COD_TSER, 2), N(r.POLTRONA, 2)});
    }
}

void TPAF_F::WriteRegistroF4()
{
    // Codes are compared as text, not as numbers.
    RegistroF4.Ordena([](const TRegistroF4& R) { return R.COD_TSER; });
    for (int i = 0; i < RegistroF4.Count(); ++i) {
        const TRegistroF4& r = RegistroF4.Items(i);
        Linha({L(QStringLiteral("F4")), Marcado(r.COD_TSER, r.RegistroValido), N(r.QTDE_TOTAL, 4)});
    }
}
