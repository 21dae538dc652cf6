#pragma once

#include "ZIVoEFDBloco_D_Class.h"
#include "ZIVoEFDBloco_Events.h"

// The events of block D, handed to the block-D writer.
class TEventsBloco_D : public TEventosSPED {
public:
    TEventsBloco_D(QObject* AOwner, TBloco_D& Bloco) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_D")), FBloco(&Bloco) {}

private:
    TBloco_D* FBloco;
};
