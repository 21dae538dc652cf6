/*
 * Sends a cheque as one escape-prefixed text per field, once the readiness check has passed.
 */
#include "ZIVoCHQElgin.h"

#include "ZIVoDevice.h"

TZIVoCHQElgin::TZIVoCHQElgin(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpDevice->SetBaud(9600);
    fpDevice->SetParity(parNenhuma);
    fpDevice->SetData(8);
    fpDevice->SetStop(sb2);
    fpModeloStr = QStringLiteral("Elgin");
}

void TZIVoCHQElgin::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    fpDevice->SetHardFlow(true);
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQElgin::ImprimirCheque()
{
    ExigePronta();
    FImprimeVerso = false;
    // The literal is split because B is a hex digit and would otherwise run into the \x1B escape;
    // likewise C, D and F below.
    EnviarTexto("\x1B" "B" + fpBanco.toLatin1());
    EnviarTexto("\x1B" "C" + fpCidade.left(20) + '$');
    EnviarTexto("\x1B" "D" + DataSemSeparadores());
    EnviarTexto("\x1B" "F" + fpFavorecido + '$');
    EnviarTexto("\x1B" "V" + ValorCom14());
}
