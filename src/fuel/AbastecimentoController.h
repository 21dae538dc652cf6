#pragma once

#include <QString>

// The fuelings of the fuel station. For now its least form: the fuel station's own
// work completes it.
class TAbastecimentoController {
public:
    // Stores on fueling Id the coupon's date, printer serial, COO and time.
    static void AtualizaAbastecimento(int Id, const QString& DataECF, const QString& SerieECF, int COO,
                                      const QString& HoraECF);
};
