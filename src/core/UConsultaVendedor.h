#pragma once

#include <QSqlDatabase>
#include <QString>

// One seller of the back-office table TBVENDEDORES.
struct TConsultaVendedor {
    int ID = 0;
    int CODVENDEDOR = 0;  // the same as ID
    QString NOME;
    QString TIPO;  // always empty
};

// Reads into Vendedor the TBVENDEDORES row whose ID is Id (bound as text), on
// Conexao (invalid: FDataModule->ConexaoBalcao()). No row: zero ids and empty
// texts. A failure of the query raises Exception.
void ConsultaVendedor(const QString& Id, TConsultaVendedor& Vendedor, QSqlDatabase Conexao = QSqlDatabase());
