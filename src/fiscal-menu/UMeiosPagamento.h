#pragma once

#include "TelaPeriodo.h"

// "Meios de Pagamento": rebuilds M_PAGAMENTOS when created and prints the
// payment-means report of the period on confirmation.
class TFMeiosPagamento : public TFTelaPeriodo {
public:
    explicit TFMeiosPagamento(QWidget* Parent = nullptr);
    // Empties M_PAGAMENTOS (DELETE) and refills it in the same transaction: the coupon
    // totals per day and payment of VIEW_MEIOS_PAGAMENTO but "SUPRIMENTO" and
    // "SANGRIA" (TIPODOC "CF"), and the invoices of VIEW_MEIOS_PAGAMENTO_NFE per day as
    // "DINHEIRO" (TIPODOC "NF"), each row with HASH_INCREMENTO 0. Errors raise and
    // leave the table as it was.
    static void RecriaMeiosPagamento();
    // The report of the two dates (ImprimeMeiosPagamento asks its own question), then
    // the open-movement screen's loading timer.
    void Confirma() override;
};
