#pragma once

#include <QString>

// An operator: a login of ECF_OPERADOR with its employee's authorisation level.
// Id 0: no such login (or a wrong password).
struct TOperadorVO {
    int Id = 0;
    int IdFuncionario = 0;
    QString Login;
    // The stored digest of the password (SenhaOperador.h), never the password.
    QString Senha;
    // The employee's NIVEL_AUTORIZACAO: "G" manager, "S" supervisor.
    QString Nivel;
};

// An employee of ECF_FUNCIONARIO.
struct TFuncionarioVO {
    int Id = 0;
    QString Nome;
    QString Telefone;
    QString Celular;
    QString Email;
    // Commission on cash and on credit sales.
    double ComissaoVista = 0;
    double ComissaoPrazo = 0;
    // "G" manager, "S" supervisor, anything else an ordinary employee.
    QString NivelAutorizacao;
};
