#pragma once

#include "Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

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
    // The account ended by its coupon, in one transaction (the caller's, when one is
    // open): paid, FechaComanda with the coupon's COO of printer NumFab, then its S2
    // row; Cancelado, its S2 row "CANCELADO" with NumFab and COO (the printer's current
    // one), then FechaComanda with its total zeroed; either way its items and payments
    // removed. A failed S2 row of a cancelled coupon is only logged unless ExigeS2: then
    // nothing is written and the answer is false. Other failures raise, nothing written.
    static bool FechaComCupom(const QString& TipoComanda, const QString& IdEmpresa, const QString& IdComanda,
                              bool Cancelado, const QString& COO, const QString& NumFab, bool ExigeS2);

    // The next pre-sale number of a closed restaurant table, from the back-office
    // counter tbNumVenda (Selector "1") or tbNumVenda1 (any other): its one row's NUMERO
    // plus 1 stored and answered, 1 inserted when there is no row. One atomic step
    // against the other tills (a stored 0 gives 1 by an update). 0 when the counter
    // cannot be read or written. On ConexaoBalcao, or on Db.
    static int ProximoNumeroVenda(const QString& Selector);
    static int ProximoNumeroVenda(const QString& Selector, QSqlDatabase Db);

    // One item of a table of the map (back office, TBCOMANDA_DETALHE) as its close sells
    // it: an order line, or one paid extra of a line sold as its own product. Linha is
    // the ID of the order line (the extra's line for an extra); IdProduto the back
    // office's product.
    struct TItemMesa {
        int Linha = 0;
        int IdProduto = 0;
        QVariant Quantidade, Valor;
        Currency Total;
        QString Gtin, Nome, Unidade, Icms;
    };
    // The items of the table's open lines on Db, in order: each line followed by its paid
    // extras (TBADICIONAIS "I" with a value). An extra is sold as its own product, at its
    // own tax rate, so that the coupon's items add up to what the table was charged and
    // each item's rate is its product's. Raises Exception for an extra whose product is
    // unknown.
    static QList<TItemMesa> ItensDaMesa(int Mesa, QSqlDatabase Db);

    // The open order lines (their ids, in order) that the pre-sale PreVenda of table Mesa
    // charges: those its bill took (TBCOMANDA_DETALHE.ID_PRE_VENDA), wherever they are now;
    // a line ordered or moved into the table since is another party's, and a pre-sale
    // that took no line (logged) charges none. A back office without that column: the
    // table's open lines ordered no later than the pre-sale was written (its DATA_PV and
    // HORA_PV against the line's DATA and HORA; where either lacks them, the line
    // counts). On Db; raises on a database failure.
    static QList<int> LinhasDaPreVenda(int Mesa, int PreVenda, QSqlDatabase Db);
};
