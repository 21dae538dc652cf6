/*
 * Looks up one seller by ID in the local database, tells whether an ID exists, and stores employee
 * load records by describing their table to GravaRegistroCarga.
 */
#include "VendedorController.h"

#include "ConsultaBanco.h"
#include "RegistroCarga.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcVendedor, "pdv.vendedor")
}

std::optional<TFuncionarioVO> TVendedorController::ConsultaVendedor(int Id)
{
    return ConsultaBanco::NuloEmErro(lcVendedor, "ConsultaVendedor", [&]() -> std::optional<TFuncionarioVO> {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        ConsultaBanco::Executa(q, QStringLiteral("select ID, NOME from ECF_FUNCIONARIO where ID = ?"), {Id});
        // Keeps its default values when no row matches, so an unknown ID still returns a filled
        // optional; the empty one is kept for a failed read.
        TFuncionarioVO f;
        if (q.next()) {
            f.Id = q.value(0).toInt();
            f.Nome = ConsultaBanco::Texto(q.value(1));
        }
        return f;
    });
}

bool TVendedorController::ConsultaIdVendedor(int Id) { return ConsultaIdTabela(QStringLiteral("ECF_FUNCIONARIO"), Id); }

bool TVendedorController::GravaCargaFuncionario(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_FUNCIONARIO");
    registro.Colunas = QStringList{"ID",    "NOME",           "TELEFONE",       "CELULAR",
                                   "EMAIL", "COMISSAO_VISTA", "COMISSAO_PRAZO", "NIVEL_AUTORIZACAO"};
    // The existence check travels as a function pointer, which lets the shared storing code test
    // IDs without knowing this class.
    registro.ConsultaId = &TVendedorController::ConsultaIdVendedor;
    return GravaRegistroCarga(registro, vTupla);
}
