/*
 * Sends each cheque field as an ESC command without clamping, and on a serial port asks the
 * printer for its status.
 */
#include "ZIVoCHQChronos.h"

#include "ZIVoDevice.h"

TZIVoCHQChronos::TZIVoCHQChronos(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpModeloStr = QStringLiteral("Chronos");
}

void TZIVoCHQChronos::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQChronos::TravarCheque() { EnviarTexto(QByteArrayLiteral("\x1B\xB1")); }

void TZIVoCHQChronos::DestravarCheque() { EnviarTexto(QByteArrayLiteral("\x1B\xB2")); }

void TZIVoCHQChronos::ImprimirCheque()
{
    EnviaCampoEsc('\xA2', fpBanco.toLatin1());
    EnviaCampoEsc('\xA3', ValorCom12());
    EnviaCampoEsc('\xA0', fpFavorecido);
    EnviaCampoEsc('\xA1', fpCidade);
    EnviaCampoEsc('\xA4', DataComBarras());
    EnviarTexto(QByteArrayLiteral("\x1B\xB0"));
}

bool TZIVoCHQChronos::ChequePronto()
{
    if (!fpDevice->IsSerialPort())
        return true;
    EnviaNulo();
    // A status of 00h or 03h means ready, 04h or 06h not.
    return (fpDevice->LeByte(200) & 0x04) == 0;
}

// Built by count, since a literal "\0" would give an empty array and send nothing.
void TZIVoCHQChronos::EnviaNulo() { EnviarTexto(QByteArray(1, '\0')); }
