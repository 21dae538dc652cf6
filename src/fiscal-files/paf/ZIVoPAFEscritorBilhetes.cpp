/*
 * Turns one ticket record into a text line and builds the text keys by which tickets can be
 * sorted. Numeracao and Aliquota arrive already formatted and go into the line as given. The date
 * in the key runs from year down to second, so text order is also time order.
 */
#include "ZIVoPAFEscritorBilhetes.h"

#include "Formatacao.h"
#include "ZIVoTXTUtils.h"

void TZIVoPAFEscritorBilhetes::EscreveBilhete(const QString& Tipo, const TRegistroBilhete& R, const QString& Numeracao,
                                              const QString& Aliquota)
{
    Linha({L(Tipo), Z(R.CNPJ, 14), A(R.IE, 14), A(R.IM, 14), A(R.NUM_FAB, 20), A(R.MF_ADICIONAL, 1), A(R.TIPO_ECF, 7),
           A(R.MARCA_ECF, 20), A(R.MODELO_ECF, 20), N(R.NUM_USU, 2), Numeracao, DT14(R.DT_EMI), Z(R.COD_MOD, 2),
           Z(R.COD_CAT, 2), A(R.ID_LINHA, 8), A(R.COD_ORIG, 20), A(R.COD_DEST, 20), Z(R.COD_TSER, 2), DT14(R.DT_VIA),
           Z(R.TIP_VIA, 2), N(R.POLTRONA, 7), A(R.PLATAFORMA, 15), Z(R.COD_DESC, 2), N(R.VL_TARIFA, 8, 2), Aliquota,
           N(R.VL_PEDAGIO, 8, 2), N(R.VL_TAXA, 8, 2), N(R.VL_TOTAL, 8, 2), Z(R.FORM_PAG, 2), N(R.VL_PAGO, 8, 2),
           A(R.NOME_PAS, 50), A(R.NDOC_PAS, 20), A(R.SAC, 10), A(R.AGENCIA, 30)});
}

QString TZIVoPAFEscritorBilhetes::ChaveBilhete(const TRegistroBilhete& R)
{
    return R.CNPJ + ChaveTexto(R.ID_LINHA, 8) + FormatDateTime(QStringLiteral("yyyymmddhhnnss"), R.DT_VIA) +
           ChaveTexto(R.NUM_FAB, 20);
}

// The zeros make text order follow number order: 000009 sorts before 000010, while a bare 9 would
// sort after 10.
QString TZIVoPAFEscritorBilhetes::ChaveNumero(int Valor) { return LFillZeros(QString::number(Valor), 6); }
