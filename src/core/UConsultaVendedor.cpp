/*
 * Looks one seller up by ID and hands it back as a whole record.
 */
#include "UConsultaVendedor.h"

#include "ConsultaBanco.h"

#include <QSqlQuery>

void ConsultaVendedor(const QString& Id, TConsultaVendedor& Vendedor, QSqlDatabase Conexao)
{
    QSqlQuery q(Conexao.isValid() ? Conexao : ConsultaBanco::Balcao());
    q.setForwardOnly(true);
    ConsultaBanco::Executa(q, QStringLiteral("select ID, NOME from TBVENDEDORES where ID = ?"), {Id});
    TConsultaVendedor v;
    if (q.next()) {
        v.ID = q.value(0).toInt();
        v.CODVENDEDOR = v.ID;
        v.NOME = ConsultaBanco::Texto(q.value(1));
    }
    // Assigned only after the query has run, so an exception leaves the caller's record unchanged.
    Vendedor = v;
}
