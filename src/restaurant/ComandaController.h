#pragma once

#include <QSqlDatabase>
#include <QString>

// The accounts of the outside ordering program in the local database
// (COMANDA_CABECALHO, their items COMANDA_DETALHE and payments COMANDA_TIPO_PAGAMENTO),
// named as the sale screen holds them: kind ("MESA", "BALCAO" ...), company and
// number as texts. A company or number that is no integer raises EConvertError; a
// database failure raises Exception.
class TComandaController {
public:
    // The account paid or cancelled by the coupon COO of the printer NumFab:
    // VL_ACRESCIMO, VL_DESCONTO, COUVERT, SERVICO, ENTREGA, CONSUMACAO and DESCONTO
    // (and TOTAL when ZeraTotal) 0, COO_CUPOM and NUM_FAB_C, CUPOM "N", STATUS
    // "FECHADA", CR and NECF 0, CONFERIDO "N", HASH_INCREMENTO -1.
    static void FechaComanda(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda,
                             const QString& COO, const QString& NumFab, bool ZeraTotal);
    // Deletes the account's items and payments, in one transaction.
    static void ApagaItensComanda(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda);

    // The next pre-sale number of a closed restaurant table, from the back-office
    // counter tbNumVenda (Selector "1") or tbNumVenda1 (any other): its one row's NUMERO
    // plus 1 stored and answered, 1 inserted when there is no row. One atomic step
    // against the other tills (a stored 0 gives 1 by an update). 0 when the counter
    // cannot be read or written. On ConexaoBalcao, or on Db.
    static int ProximoNumeroVenda(const QString& Selector);
    static int ProximoNumeroVenda(const QString& Selector, QSqlDatabase Db);
};
