/*
 * Turns a raw load-file tuple into a stored row of one of the station's tables. The public methods
 * differ only in the table name and column list they pass; GravaPosto packs these into a
 * TRegistroCarga and returns the result of GravaRegistroCarga, so the caller gets that function's
 * bool unchanged.
 */
#include "PostoCarga.h"

#include "RegistroCarga.h"

#include <QStringList>

namespace {

bool GravaPosto(const QString& Tabela, const QStringList& Colunas, const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = Tabela;
    registro.Colunas = Colunas;
    // Tabela is captured by value, so the lookup does not depend on the caller's string staying
    // alive.
    registro.ConsultaId = [Tabela](int Id) { return ConsultaIdTabela(Tabela, Id); };
    return GravaRegistroCarga(registro, vTupla);
}

}  // namespace

bool TPostoCargaController::GravaCargaBomba(const QString& vTupla)
{
    return GravaPosto(QStringLiteral("BOMBA"), {QStringLiteral("ID"), QStringLiteral("NUMERO_BOMBA")}, vTupla);
}

bool TPostoCargaController::GravaCargaTanque(const QString& vTupla)
{
    return GravaPosto(QStringLiteral("TANQUE"),
                      {QStringLiteral("ID"), QStringLiteral("NUMERO_TANQUE"), QStringLiteral("ID_PRODUTO")}, vTupla);
}

bool TPostoCargaController::GravaCargaBico(const QString& vTupla)
{
    // The stock and register queries reach a nozzle's tank and pump through this row's ID_TANQUE
    // and ID_BOMBA.
    return GravaPosto(QStringLiteral("BICO"),
                      {QStringLiteral("ID"), QStringLiteral("ID_TANQUE"), QStringLiteral("ID_BOMBA"),
                       QStringLiteral("NUMERO_BICO"), QStringLiteral("ID_TANQUE_CONJUGADO1"),
                       QStringLiteral("ID_TANQUE_CONJUGADO2"), QStringLiteral("NUMERO_LOGICO"),
                       QStringLiteral("PRECO_BICO")},
                      vTupla);
}

bool TPostoCargaController::GravaCargaLacre(const QString& vTupla)
{
    return GravaPosto(QStringLiteral("LACRE"), {QStringLiteral("ID"), QStringLiteral("NUMERO_LACRE")}, vTupla);
}
