#pragma once

#include <QString>

// The login and password with which the movement screens confirm themselves on a
// terminal without operator login (DESABILITA_LOGIN "SIM"): the file
// "ConfirmacaoAutomatica.ini" beside the executable, [CONFIRMACAO] LOGIN and SENHA.
// The file must be readable by its owner only (mode 0600); a file others may read is
// not used. Never logged. Empty: the automatic confirmation is off.
namespace ConfirmacaoAutomatica {

struct TCredenciais {
    QString Login;
    QString Senha;
    bool Vazia() const { return Login.isEmpty() || Senha.isEmpty(); }
};

TCredenciais Le();
// Writes the file with mode 0600 (the settings tool and tests).
void Grava(const TCredenciais& Credenciais);

}  // namespace ConfirmacaoAutomatica
