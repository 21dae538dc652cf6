#pragma once

#include <QString>

// The fiscal printer's tax rates with their partial totalisers (ECF_ALIQUOTAS) on
// FDataModule->Conexao(). The sale screen empties the table and writes it anew
// from the printer's rate table (IDs from 1 upward, then "NN", "II" and "FF" with
// the kinds "N", "I", "F" and an empty index); between two rebuilds it is only read.
class TAliquotasController {
public:
    // Deletes every row; true when the statement ran (a failure leaves the old rows).
    static bool DeletaAliquota();
    // Inserts the row ID with ECF_ICMS_ST = icms as passed, PAF_P_ST = situacao and
    // TOTALIZADOR_PARCIAL: icms alone for "NN", "II" and "FF"; otherwise the digits
    // of totalizador, then situacao, then the rate in hundredths as 4 digits filled
    // with zeros on the left (icms "7" or "07" -> "0700", "17" -> "1700", "7,5" ->
    // "0750"): index "01", kind "T", rate "17" give "01T1700". False, with nothing
    // stored, when icms is no such rate (digits with at most two decimals after ','
    // or '.', below 100) or the insert fails.
    static bool GravaAliquota(int ID, const QString& icms, const QString& situacao, const QString& totalizador);
    // True when a row has ECF_ICMS_ST = icms; false when none or on failure.
    static bool LocalizaAliquota(const QString& icms);
    // TOTALIZADOR_PARCIAL of the row with ECF_ICMS_ST = icms and PAF_P_ST = situacao;
    // empty when none or on failure.
    static QString ConsultaAliquota(const QString& icms, const QString& situacao);
};
