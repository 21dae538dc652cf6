#pragma once

#include "ZIVoSped.h"

#include <QObject>

// The event sub-components of the SPED Fiscal component. Each is owned by the
// component; assigning an event stores it and, where the block writer has events of its
// own, hands the same handler to the writer's event of that name.

// Declares the event Nome: reading gives the stored handler, assigning stores it and
// hands it to the writer FBloco.
#define ZIVO_EVENTO_SPED(Nome)                                  \
    const TWriteRegistroEvent& Nome() const { return F##Nome; } \
    void Set##Nome(const TWriteRegistroEvent& Valor)            \
    {                                                           \
        F##Nome = Valor;                                        \
        FBloco->Nome = Valor;                                   \
    }                                                           \
                                                                \
private:                                                        \
    TWriteRegistroEvent F##Nome;                                \
                                                                \
public:

// A sub-component of the SPED Fiscal component with its name.
class TEventosSPED : public QObject {
public:
    TEventosSPED(QObject* AOwner, const QString& Nome) : QObject(AOwner) { setObjectName(Nome); }
};
