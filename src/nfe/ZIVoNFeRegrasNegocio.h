#pragma once

#include "Conversao.h"

#include <QString>

class TNFe;

// The local check of an NF-e or NFC-e against the state service's rejection
// rules, so that a document the service would refuse can be corrected before
// it is signed and sent. Every rule that applies runs, in a fixed order
// (document, NFC-e or NF-e and billing, authorised downloaders, items and their
// sums, totals, payments); each failure gives one message beginning with the
// rejection code, followed by CR LF. Nothing is raised and the document is not
// changed. The receipt instant is the clock's now plus 300 seconds, taken once.
// Answers the messages, empty when every rule passed.
QString ErrosRegrasNegocio(const TNFe& NFe, TpcnTipoEmissao FormaEmissao, int UFCodigo, TpcnTipoAmbiente Ambiente);
