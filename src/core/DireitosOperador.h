#pragma once

#include "Globais.h"

#include <QString>

// Keeps the operator's own rights around an action a manager or supervisor
// authorises: saves the five rights globals (Globais.h) when created and puts
// them back when destroyed, so the authorising login's rights never stay with
// the operator, whatever way the action ends.
//
//     TDireitosOperador direitos;   // the operator's rights
//     TFLoginGerenteSupervisor login;
//     if (Dialogs::Executa(login) == QDialog::Accepted && DireitoF8 == "SIM") { ...cancel the item... }
//     // leaving the scope: the operator's rights again
class TDireitosOperador {
public:
    TDireitosOperador()
        : FF8(DireitoF8), FF9(DireitoF9), FF10(DireitoF10), FMesa(PermiteCancelarMesa), FItemPedido(PermiteCancelarItemPedido)
    {
    }
    ~TDireitosOperador()
    {
        DireitoF8 = FF8;
        DireitoF9 = FF9;
        DireitoF10 = FF10;
        PermiteCancelarMesa = FMesa;
        PermiteCancelarItemPedido = FItemPedido;
    }
    TDireitosOperador(const TDireitosOperador&) = delete;
    TDireitosOperador& operator=(const TDireitosOperador&) = delete;

private:
    QString FF8, FF9, FF10, FMesa, FItemPedido;
};
