#pragma once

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
};
