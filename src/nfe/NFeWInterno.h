#pragma once

// Small helpers shared by the NF-e writer's files.

#include "Currency.h"
#include "Textos.h"

#include <QString>

namespace NFeWInterno {
// A value the writer emits only when it is above zero.
inline bool AcimaDeZero(Currency Valor) { return Valor > Currency(); }
// A text that is not blank.
inline bool ComTexto(const QString& Texto) { return !Trim(Texto).isEmpty(); }
// The state registration of a party without one.
inline const QString Isento = QStringLiteral("ISENTO");
inline const QString DSC_UF = QStringLiteral("Sigla da UF");
}  // namespace NFeWInterno
