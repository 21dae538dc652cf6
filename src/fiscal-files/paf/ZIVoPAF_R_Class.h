#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_R.h"

// Writer of the R records (R01 to R07).
class TPAF_R : public TZIVoPAFEscritor {
public:
    TRegistroR01List RegistroR01;
    // R03 and R05 lines written since creation or LimpaRegistros; RegistroR07Count is
    // kept at 0.
    int RegistroR03Count = 0;
    int RegistroR05Count = 0;
    int RegistroR07Count = 0;

    // Frees the whole tree and zeroes the counters.
    void LimpaRegistros() override;
    std::vector<int*> Contadores() override { return {&RegistroR03Count, &RegistroR05Count}; }
    // The whole R group: the R01 lines (sorted by NUM_SEQ_ECF), then the R02 lines of
    // every R01 in that order, then the R03 lines of every R01, and so on up to R07, each
    // list sorted by its key. Fields 2 to 4 of R02 to R07 repeat the R01's NUM_FAB, MF_ADICIONAL and
    // MODELO_ECF, the last marked by the written record's RegistroValido. The first R01's
    // CNPJ and CNPJ_SH are checked.
    void WriteRegistroR01();

private:
    void WriteRegistroR02(TRegistroR01& R01);
    void WriteRegistroR03(TRegistroR01& R01);
    void WriteRegistroR04(TRegistroR01& R01);
    void WriteRegistroR05(TRegistroR01& R01);
    void WriteRegistroR06(TRegistroR01& R01);
    void WriteRegistroR07(TRegistroR01& R01);
    // "Rnn" and the R01's fields 2 to 4 for a record whose RegistroValido is Valido.
    QString Inicio(const QString& Tipo, const TRegistroR01& R01, bool Valido);
};
