/*
 * Offers the events of block 0 on an object with an owner, one macro line for each handler that
 * TBloco_0 declares. A handler added to the writer needs its own line here too.
 */
#pragma once

#include "ZIVoEFDBloco_0_Class.h"
#include "ZIVoEFDBloco_Events.h"

// The events of block 0, handed to the block-0 writer.
class TEventsBloco_0 : public TEventosSPED {
public:
    TEventsBloco_0(QObject* AOwner, TBloco_0& Bloco) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_0")), FBloco(&Bloco) {}

    ZIVO_EVENTO_SPED(OnBeforeWriteRegistro0200)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistro0206)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistro0500)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistro0600)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistro0990)
    ZIVO_EVENTO_SPED(OnWriteRegistro0200)
    ZIVO_EVENTO_SPED(OnWriteRegistro0206)
    ZIVO_EVENTO_SPED(OnWriteRegistro0500)
    ZIVO_EVENTO_SPED(OnWriteRegistro0600)
    ZIVO_EVENTO_SPED(OnWriteRegistro0990)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistro0200)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistro0206)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistro0500)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistro0600)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistro0990)

private:
    // Points to the block given to the constructor without owning it, so the block must outlive
    // this object.
    TBloco_0* FBloco;
};
