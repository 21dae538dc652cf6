#pragma once

#include "Currency.h"

#include <QString>

class TZIVoSPEDFiscal;

// What the SPED Fiscal fillers share while a generation runs.
namespace USpedFiscal {

struct TEstadoSped {
    QString DataIni;  // "dd/mm/yyyy"
    QString DataFim;
    int VersaoLeiaute = 0;
    int FinalidadeArquivo = 0;
    int PerfilApresentacao = 0;  // 0 A, 1 B, 2 C
};

// The generation in progress (set by GerarSpedFiscal).
TEstadoSped& Estado();
// The data module's writer.
TZIVoSPEDFiscal& Sped();
// A floating amount as a record's currency value (the nearest ten-thousandth).
inline Currency Moeda(double Valor) { return Currency::FromDouble(Valor); }

}  // namespace USpedFiscal
