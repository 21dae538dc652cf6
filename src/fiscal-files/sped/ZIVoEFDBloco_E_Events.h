#pragma once

#include "ZIVoEFDBloco_E_Class.h"
#include "ZIVoEFDBloco_Events.h"

// The events of block E, handed to the block-E writer.
class TEventsBloco_E : public TEventosSPED {
public:
    TEventsBloco_E(QObject* AOwner, TBloco_E& Bloco) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_E")), FBloco(&Bloco) {}

    ZIVO_EVENTO_SPED(OnBeforeWriteRegistroE990)
    ZIVO_EVENTO_SPED(OnWriteRegistroE990)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistroE990)

private:
    TBloco_E* FBloco;
};
