#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_L.h"

// Base of the L and M writers, whose ticket lines differ only in their numbering
// fields (10 to 13 of L2) and in the tax rate that M2 writes after VL_TARIFA.
class TZIVoPAFEscritorBilhetes : public TZIVoPAFEscritor {
protected:
    // Tipo (L), CNPJ (Z 14), IE, IM (A 14), NUM_FAB (A 20), MF_ADICIONAL (A 1), TIPO_ECF
    // (A 7), MARCA_ECF, MODELO_ECF (A 20), NUM_USU (N 2), Numeracao, DT_EMI (DT14), COD_MOD,
    // COD_CAT (Z 2), ID_LINHA (A 8), COD_ORIG, COD_DEST (A 20), COD_TSER (Z 2), DT_VIA
    // (DT14), TIP_VIA (Z 2), POLTRONA (N 7), PLATAFORMA (A 15), COD_DESC (Z 2), VL_TARIFA
    // (N 8,2), Aliquota, VL_PEDAGIO, VL_TAXA, VL_TOTAL (N 8,2), FORM_PAG (Z 2), VL_PAGO
    // (N 8,2), NOME_PAS (A 50), NDOC_PAS (A 20), SAC (A 10), AGENCIA (A 30).
    void EscreveBilhete(const QString& Tipo, const TRegistroBilhete& R, const QString& Numeracao, const QString& Aliquota);
    // The start of the sort key: CNPJ, ID_LINHA (8), DT_VIA, NUM_FAB (20).
    static QString ChaveBilhete(const TRegistroBilhete& R);
    // An integer of a sort key: at least 6 digits.
    static QString ChaveNumero(int Valor);
};
