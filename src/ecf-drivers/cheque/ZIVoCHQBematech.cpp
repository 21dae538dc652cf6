/*
 * Drives the printer with ESC commands, one per cheque field between a clamp and a release, whose
 * bytes depend on whether front or back is printed.
 */
#include "ZIVoCHQBematech.h"

#include "ZIVoDevice.h"

TZIVoCHQBematech::TZIVoCHQBematech(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpDevice->SetHardFlow(true);
    fpModeloStr = QStringLiteral("Bematech");
}

void TZIVoCHQBematech::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    fpDevice->SetHardFlow(true);
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQBematech::TravarCheque()
{
    EnviarTexto(FImprimeVerso ? QByteArrayLiteral("\x1Bw\x01") : QByteArrayLiteral("\x1B\xB1"));
}

void TZIVoCHQBematech::DestravarCheque()
{
    // The length is given because the command ends in a zero byte, which would otherwise end the
    // string.
    EnviarTexto(FImprimeVerso ? QByteArray("\x1Bw\x00", 3) : QByteArrayLiteral("\x1B\xB0"));
}

void TZIVoCHQBematech::ImprimirCheque()
{
    ExigePronta();
    // Must precede TravarCheque, or a front after a back would get the back's clamp.
    FImprimeVerso = false;
    TravarCheque();
    EnviaCampoEsc('\xA2', fpBanco.toLatin1());
    EnviaCampoEsc('\xA3', ValorCom12());
    EnviaCampoEsc('\xA0', fpFavorecido);
    EnviaCampoEsc('\xA1', fpCidade);
    EnviaCampoEsc('\xA4', DataComBarras());
    DestravarCheque();
}

void TZIVoCHQBematech::ImprimirVerso(const QStringList& AStringList)
{
    FImprimeVerso = true;
    TZIVoCHQClass::ImprimirVerso(AStringList);
}
