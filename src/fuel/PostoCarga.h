#pragma once

#include <QString>

// The fuel station's installation as the back office sends it in the load file, one
// record kind per table, stored as the other master data are (GravaRegistroCarga):
//   "BOMBA"  ID, NUMERO_BOMBA
//   "TANQUE" ID, NUMERO_TANQUE, ID_PRODUTO (the fuel's PRODUTO.ID)
//   "BICO"   ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, ID_TANQUE_CONJUGADO1,
//            ID_TANQUE_CONJUGADO2, NUMERO_LOGICO (the automation's channel), PRECO_BICO
//   "LACRE"  ID, NUMERO_LACRE (a seal the station holds for its pumps, named when a pump
//            intervention is recorded)
// The running figures (totalisers, stock, volumes) are the till's own: a record never
// carries them, so a record sent again leaves them as they are.
class TPostoCargaController {
public:
    static bool GravaCargaBomba(const QString& vTupla);
    static bool GravaCargaTanque(const QString& vTupla);
    static bool GravaCargaBico(const QString& vTupla);
    static bool GravaCargaLacre(const QString& vTupla);
};
