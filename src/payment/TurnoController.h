#pragma once

#include <QString>

// The shifts (ECF_TURNO on FDataModule->Conexao()), loaded from the back office.
class TTurnoController {
public:
    // True when ECF_TURNO has a row with that ID; false when not or on failure.
    static bool ConsultaIdTurno(int Id);
    // Stores one "TURNO" load record "ID|'DESCRICAO'|'HORA_INICIO'|'HORA_FIM'|" (the
    // last "|" may be missing; "[#]" stands for "|", a doubled quote for one). Firebird:
    // UPDATE OR INSERT matching ID; MySQL: an update when the ID exists, else an insert.
    // False when the record is malformed (an ID that is not a whole number) or the
    // statement fails.
    static bool GravaCargaTurno(const QString& vTupla);
};
