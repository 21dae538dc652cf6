/*
 * Ties one TBloco_D to an event object that lists the before, write and after events of D100, D110
 * and D510.
 */
#pragma once

#include "ZIVoEFDBloco_D_Class.h"
#include "ZIVoEFDBloco_Events.h"

// The events of block D, handed to the block-D writer.
class TEventsBloco_D : public TEventosSPED {
public:
    TEventsBloco_D(QObject* AOwner, TBloco_D& Bloco) : TEventosSPED(AOwner, QStringLiteral("EventsBloco_D")), FBloco(&Bloco) {}

    ZIVO_EVENTO_SPED(OnBeforeWriteRegistroD100)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistroD110)
    ZIVO_EVENTO_SPED(OnBeforeWriteRegistroD510)
    ZIVO_EVENTO_SPED(OnWriteRegistroD100)
    ZIVO_EVENTO_SPED(OnWriteRegistroD110)
    ZIVO_EVENTO_SPED(OnWriteRegistroD510)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistroD100)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistroD110)
    ZIVO_EVENTO_SPED(OnAfterWriteRegistroD510)

private:
    // Address of the constructor's reference, so it starts non-null; the block is not owned and
    // has to outlive its use here.
    TBloco_D* FBloco;
};
