#pragma once

#include <QStringList>

// The back-office pre-sales (PRE_VENDA_CABECALHO) as the sale sees them. For now it
// only records the closings asked for; the pre-sale records complete it.
class TPreVendaController {
public:
    // Marks the back-office pre-sale Id emitted with the coupon's number. Records
    // "FechaPreVenda(Id, COO)" in Chamadas.
    static void FechaPreVenda(int Id, int COO);

    // The operations asked for, in order, as "Nome(arguments)".
    static QStringList Chamadas;
};
