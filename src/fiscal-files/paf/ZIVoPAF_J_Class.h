#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_J.h"

// Writer of the J records (invoices issued instead of coupons, and their items).
class TPAF_J : public TZIVoPAFEscritor {
public:
    TRegistroJ1List RegistroJ1;

    void LimpaRegistros() override;
    // One J1 line per record in list order (208 characters), each CNPJ checked; then the
    // J2 lines of every J1 in list order (257 characters), unchecked. Both end with the
    // first character of TIPO_DOC right-aligned in 2 with '0' ('?' when the record is not
    // valid): "65" gives "06". J2's QUANTIDADE and VALOR_UNITARIO always take two
    // implied decimals.
    void WriteRegistroJ1();

private:
    QString TipoDocumento(const QString& TIPO_DOC, bool Valido);
};
