/*
 * Splits a bill in whole cents by integer division and keeps the remainder as the number of people
 * who pay one cent more.
 */
#include "DivisaoConta.h"

#include "Formatacao.h"

namespace {
constexpr qint64 Centavo = 100;  // in Currency's ten-thousandths
}

Currency TDivisaoConta::ParteMaior() const { return Parte + Currency::FromRaw(Centavo); }

QString TDivisaoConta::Texto(const QString& Formato) const
{
    if (Maiores == 0)
        return FormatCurr(Formato, Parte);
    return QStringLiteral("%1 (%2 X %3)").arg(FormatCurr(Formato, Parte)).arg(Maiores).arg(FormatCurr(Formato, ParteMaior()));
}

TDivisaoConta DivideConta(Currency Total, int Pessoas)
{
    TDivisaoConta d;
    d.Pessoas = Pessoas < 1 ? 1 : Pessoas;
    // Nothing to pay (a bill not above 0) is nothing each.
    const qint64 centavos = Total.Raw() > 0 ? Total.Raw() / Centavo : 0;
    // 50.00 among 3 is 5000 cents: 1666 each (raw 166600) and 2 left over, so two pay 16.67 and
    // one 16.66.
    d.Parte = Currency::FromRaw(centavos / d.Pessoas * Centavo);
    d.Maiores = int(centavos % d.Pessoas);
    return d;
}
