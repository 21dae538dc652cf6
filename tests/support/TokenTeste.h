#pragma once

#include <QString>

// Two SoftHSM2 tokens made once a run in the temporary folder (their own
// SOFTHSM2_CONF and token folder, so no token of the machine is touched):
// "TOKEN A" holding the key, public key and certificate of the company leaf
// (ctEmpresa) under CKA_ID 01, and "TOKEN B" holding the colon-less leaf
// (ctOtherNameTexto) under CKA_ID 02. The user PIN of both is PinTeste().
namespace TokenTeste {
// Makes the tokens (the first time) and answers the SoftHSM2 module's path.
QString Modulo();
QString PinTeste();
// The serial number of the company leaf on "TOKEN A", as the certificate back-ends write it.
QString SerieEmpresa();
}  // namespace TokenTeste
