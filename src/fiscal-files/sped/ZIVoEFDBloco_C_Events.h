#pragma once

#include "ZIVoEFDBloco_Events.h"

// The events of block C. They are only stored: the block-C writer reads them here at
// every use.
class TEventsBloco_C : public TEventosSPED {
public:
    explicit TEventsBloco_C(QObject* AOwner) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_C")) {}

    TWriteRegistroEvent OnBeforeWriteRegistroC111;
    TWriteRegistroEvent OnBeforeWriteRegistroC120;
    TWriteRegistroEvent OnBeforeWriteRegistroC170;
    TWriteRegistroEvent OnBeforeWriteRegistroC470;
    TWriteRegistroEvent OnBeforeWriteRegistroC465;
    TWriteRegistroEvent OnBeforeWriteRegistroC510;
    TWriteRegistroEvent OnWriteRegistroC111;
    TWriteRegistroEvent OnWriteRegistroC120;
    TWriteRegistroEvent OnWriteRegistroC170;
    TWriteRegistroEvent OnWriteRegistroC460;
    TWriteRegistroEvent OnWriteRegistroC465;
    TWriteRegistroEvent OnWriteRegistroC470;
    TWriteRegistroEvent OnWriteRegistroC510;
    TWriteRegistroEvent OnAfterWriteRegistroC111;
    TWriteRegistroEvent OnAfterWriteRegistroC120;
    TWriteRegistroEvent OnAfterWriteRegistroC170;
    TWriteRegistroEvent OnAfterWriteRegistroC465;
    TWriteRegistroEvent OnAfterWriteRegistroC470;
    TWriteRegistroEvent OnAfterWriteRegistroC510;
};

// The record check of block C, stored like the events.
class TChecksBloco_C : public TEventosSPED {
public:
    explicit TChecksBloco_C(QObject* AOwner) : TEventosSPED(AOwner, QStringLiteral("ChecksBloco_C")) {}

    TCheckRegistroEvent OnCheckRegistroC100;
};
