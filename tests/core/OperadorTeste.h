#pragma once

#include "TerminalTeste.h"

// Operators over the starter rows (login GERENTE, ID 1, password 1234), plus:
//   employees 10 ANA (ordinary), 11 GIL (manager 'G'), 12 SUE (supervisor 'S');
//   operators 7 ana/1234 (F8 NAO, F9 SIM, F10 empty), 8 gil/g1l (SIM, SIM, SIM),
//   9 sue/sup (NAO, NAO, SIM);
//   back-office permissions: 7 CK173 'S', CK176 's'; 8 CK173 'N', CK176 'S'; none for 9.
// The five rights globals are "X" at the start and "NAO" after each test.
class TesteOperador : public TesteTerminal {
protected:
    void SetUp() override;
    void TearDown() override;
    void InsereOperador(int Id, int IdFuncionario, const QString& Login, const QString& Senha, const QVariant& F8,
                        const QVariant& F9, const QVariant& F10);
    // The five rights globals joined by "|": F8|F9|F10|mesa|item do pedido.
    static QString Direitos();
    static void AjustaDireitos(const QString& Valor);
};
