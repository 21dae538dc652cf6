// The invoice entry screen's side of what core asks of it (Telas.h).
#include "Telas.h"

#include "Globais.h"
#include "UNotaFiscal.h"

namespace TelaNotaFiscal {

void ColunaQuantidadeSomenteLeitura(bool SomenteLeitura) { FNotaFiscal->ColunaQuantidadeSomenteLeitura(SomenteLeitura); }

void Soma(int Linha) { FNotaFiscal->Soma(Linha); }

}  // namespace TelaNotaFiscal
