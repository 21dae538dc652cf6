/*
 * Sends a cheque to the printer as a series of ESC commands over the shared device, each closed by
 * "$". ImprimirCheque passes ExigePronta first, so no field goes out before the printer has been
 * found ready.
 */
#include "ZIVoCHQUrano.h"

#include "ZIVoDevice.h"

TZIVoCHQUrano::TZIVoCHQUrano(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpModeloStr = QStringLiteral("Urano");
}

void TZIVoCHQUrano::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQUrano::ImprimirCheque()
{
    ExigePronta();
    EnviarTexto(QByteArrayLiteral("\x1Bp1$"));
    // The last argument also cuts a longer city, so the field keeps exactly 20 columns.
    EnviarTexto("\x1B" "c" + fpCidade.leftJustified(20, ' ', true) + '$');
    EnviarTexto("\x1B" "f" + fpFavorecido.leftJustified(40, ' ', true) + '$');
    EnviarTexto("\x1B" "d" + DataSemSeparadores() + '$');
    EnviarTexto("\x1B" "b" + fpBanco.toLatin1() + '$');
    EnviarTexto("\x1B" "v" + ValorCom14() + '$');
}

bool TZIVoCHQUrano::ChequePronto()
{
    if (!fpDevice->IsSerialPort())
        return true;
    EnviaDireto(QByteArrayLiteral("\xAA\x06\x80"));
    return fpDevice->LeByte(200) != 0x02;
}

void TZIVoCHQUrano::ImprimirLinha(const QString& AString)
{
    QByteArray linha = CodificarPaginaDeCodigo(AString);
    while (linha.endsWith(' '))
        linha.chop(1);
    EnviarTexto("\x1B" "g" + linha + "\n$");
}
