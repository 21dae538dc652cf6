#pragma once

#include "ChequeVO.h"

#include <QList>

// The customers' cheques of ECF_CHEQUE_CLIENTE on the local connection. Errors are
// logged and answer false.
class TChequeController {
public:
    // Inserts the cheques in list order, all in one transaction: true when every one
    // was stored, false (none stored) on a failure.
    static bool IncluirCheque(const QList<TChequeClienteVO>& pListaCheque);
    // Deletes the cheque with that ID.
    static bool ExcluiCheque(int Id);
};
