#pragma once

#include "OperadorVO.h"

#include <QList>
#include <QString>
#include <optional>

// Operators and employees (ECF_OPERADOR, ECF_FUNCIONARIO) on FDataModule->Conexao(),
// the login check with the rights it sets, and the back-office permissions
// (TBPERMISSOES on FDataModule->ConexaoBalcao()).
class TOperadorController {
public:
    // The login check. Reads the ECF_OPERADOR rows of that LOGIN (joined with their
    // ECF_FUNCIONARIO row) and takes the first whose stored digest is that of Senha
    // (SenhaOperador::Confere): Id, IdFuncionario, Login, Senha (the digest) and
    // Nivel; none: Id 0 and empty texts. Then sets the five rights globals
    // (Globais.h): DireitoF8, DireitoF9 and DireitoF10 from the row's F8, F9 and F10
    // (empty, or no row: "NAO"), and, from the TBPERMISSOES row of IDUSUARIO = Id on
    // the back-office connection, PermiteCancelarMesa (CK176) and
    // PermiteCancelarItemPedido (CK173): "SIM" only for exactly "S". Raises
    // Exception when a query fails (the back office down, for one), with all five
    // rights "NAO" by then.
    static TOperadorVO ConsultaUsuario(const QString& Login, const QString& Senha);
    // NOME of employee Id; empty when none or on failure.
    static QString ConsultaFuncionario(int Id);
    // Id and Nome of every employee ordered by NOME; nothing when there is none or
    // on failure.
    static std::optional<QList<TFuncionarioVO>> RetornaFuncionario();
    // True when ECF_OPERADOR has a row with that ID; false when not or on error.
    static bool ConsultaIdOperador(int Id);
    // Stores an "OPERADOR" load record: ID, ID_ECF_FUNCIONARIO, LOGIN, SENHA
    // (GravaRegistroCarga); the delivered password is stored as its digest
    // (SenhaOperador::GeraHash), a NULL one as NULL. A LOGIN holding a quote (two
    // fields run together) refuses the record.
    static bool GravaCargaOperador(const QString& vTupla);
    // The logins of ECF_OPERADOR ordered by LOGIN. Raises Exception when the read fails.
    static QStringList Logins();
};
