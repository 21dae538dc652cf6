#pragma once

#include "ChequeVO.h"

#include <QList>
#include <QSqlDatabase>

// The customers' cheques of ECF_CHEQUE_CLIENTE on the local connection. Errors are
// logged and answer false.
class TChequeController {
public:
    // Inserts the cheques in list order, all in one transaction: true when every one
    // was stored (their new IDs into Ids when given), false (none stored) on a failure.
    static bool IncluirCheque(const QList<TChequeClienteVO>& pListaCheque, QList<int>* Ids = nullptr);
    // Deletes the cheque with that ID.
    static bool ExcluiCheque(int Id);
    // Deletes the cheques Ids, or those of sale IdVenda, on Db in the caller's unit of
    // work; database errors are raised.
    static void ExcluiCheques(QSqlDatabase Db, const QList<int>& Ids);
    static void ExcluiChequesDaVenda(QSqlDatabase Db, int IdVenda);
};
