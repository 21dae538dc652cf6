/*
 * Replaces the clamp, release and NUL steps of the Chronos driver with direct sends.
 */
#include "ZIVoCHQSotomaq.h"

#include "Relogio.h"

TZIVoCHQSotomaq::TZIVoCHQSotomaq(QObject* AOwner) : TZIVoCHQChronos(AOwner)
{
    fpModeloStr = QStringLiteral("Sotomaq");
}

void TZIVoCHQSotomaq::TravarCheque()
{
    EnviaDireto(QByteArrayLiteral("\x1B\xB2"));
    Dorme(100);
}

void TZIVoCHQSotomaq::DestravarCheque()
{
    EnviaDireto(QByteArrayLiteral("\x1B\xB1"));
    Dorme(100);
}

// Built by count, because a QByteArray made from the literal "\0" would be empty.
void TZIVoCHQSotomaq::EnviaNulo() { EnviaDireto(QByteArray(1, '\0')); }
