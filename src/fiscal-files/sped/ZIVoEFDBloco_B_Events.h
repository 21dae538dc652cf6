#pragma once

#include "ZIVoEFDBloco_Events.h"

// The events of block B: none.
class TEventsBloco_B : public TEventosSPED {
public:
    explicit TEventsBloco_B(QObject* AOwner) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_B")) {}
};
