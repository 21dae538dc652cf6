/*
 * Sends cheque fields as escape-prefixed texts and the back as indented lines, with ImprimirVerso
 * passing each line through ImprimirLinha.
 */
#include "ZIVoCHQSchalter.h"

#include "ZIVoDevice.h"

TZIVoCHQSchalter::TZIVoCHQSchalter(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpDevice->SetStop(sb2);
    fpModeloStr = QStringLiteral("Schalter");
}

void TZIVoCHQSchalter::Ativar()
{
    ExigePorta(!fpDevice->Porta().isEmpty());
    TZIVoCHQClass::Ativar();
}

void TZIVoCHQSchalter::ImprimirCheque()
{
    EnviarTexto("\x1B" "B" + fpBanco.toLatin1());
    EnviarTexto("\x1B" "F" + fpFavorecido + '$');
    EnviarTexto("\x1B" "C" + fpCidade + '$');
    EnviarTexto("\x1B" "D" + DataSemSeparadores());
    EnviarTexto("\x1B" "V" + ValorCom14());
}

bool TZIVoCHQSchalter::ChequePronto() { return fpDevice->EmLinha(1); }

void TZIVoCHQSchalter::ImprimirLinha(const QString& AString)
{
    // Also true for an empty string, where both counts are 0.
    const bool soBrancos = AString.count(u' ') == AString.size();
    const QString linha = soBrancos ? QString() : QString(10, u' ') + AString;
    EnviarTexto(CodificarPaginaDeCodigo(linha) + '\n');
}

void TZIVoCHQSchalter::ImprimirVerso(const QStringList& AStringList)
{
    // A blank line is still all blanks after this indent, so ImprimirLinha sends it as a bare LF.
    for (const QString& linha : AStringList)
        ImprimirLinha(QString(10, u' ') + linha);
    EnviarTexto(QByteArrayLiteral("\f"));
}
