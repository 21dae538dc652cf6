/*
 * Checks a shift's load record and passes it to the shared GravaRegistroCarga, with the columns of
 * ECF_TURNO in record order and ConsultaIdTurno as the lookup for existing IDs.
 */
#include "TurnoController.h"

#include "RegistroCarga.h"

bool TTurnoController::ConsultaIdTurno(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_TURNO"), Id); }

bool TTurnoController::GravaCargaTurno(const QString& vTupla)
{
    const TRegistroCarga registro{QStringLiteral("ECF_TURNO"),
                                  {QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QStringLiteral("HORA_INICIO"),
                                   QStringLiteral("HORA_FIM")},
                                  -1,
                                  &TTurnoController::ConsultaIdTurno,
                                  nullptr};
    // The ID must be a whole number on both engines.
    bool inteiro = false;
    vTupla.section(u'|', 0, 0).trimmed().toInt(&inteiro);
    if (!inteiro)
        return false;
    // A closing separator is added when missing, so the last field always ends in "|".
    return GravaRegistroCarga(registro, vTupla.endsWith(u'|') ? vTupla : vTupla + u'|');
}
