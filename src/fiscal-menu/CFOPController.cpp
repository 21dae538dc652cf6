/*
 * Looks up rows of the local CFOP table and passes load records to the shared GravaRegistroCarga,
 * together with the table, its columns and ConsultaIdCFOP.
 */
#include "CFOPController.h"

#include "ConsultaBanco.h"
#include "RegistroCarga.h"

#include <QSqlQuery>

bool TCFOPController::ConsultaIdCFOP(int Id) { return ConsultaIdTabela(QStringLiteral("CFOP"), Id); }

int TCFOPController::BuscaCFOPID(int Id)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, QStringLiteral("select CFOP from CFOP where ID = ?"), {Id});
    // A missing row and a NULL code both give back the ID, so the result alone does not show
    // whether a code was found.
    if (!q.next() || q.value(0).isNull())
        return Id;
    return q.value(0).toInt();
}

bool TCFOPController::GravaCargaCFOP(const QString& vTupla)
{
    static const TRegistroCarga registro{
        QStringLiteral("CFOP"),
        {QStringLiteral("ID"), QStringLiteral("CFOP"), QStringLiteral("DESCRICAO"), QStringLiteral("APLICACAO")},
        -1,
        &TCFOPController::ConsultaIdCFOP,
        {}};
    return GravaRegistroCarga(registro, vTupla);
}
