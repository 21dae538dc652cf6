/*
 * Spreads an amount over items in proportion to their bases and settles what the cuts leave.
 * RateiaValor first asks ItemDoResto which item takes the remainder, then cuts each share, and
 * last places what is left. A surcharge's remainder goes to that item at once; a discount's may be
 * handed out in small steps. While there are items, the shares plus the remainder still to place
 * add up to Valor.
 */
#include "Rateio.h"

#include "Decimal.h"
#include "Exception.h"

#include <QMap>

#include <algorithm>
#include <limits>

int ItemDoResto(const QList<TItemRateio>& Itens)
{
    struct TGrupo {
        Currency Total;
        double Aliquota = 0;
        int Primeiro = -1;
    };
    QMap<QString, TGrupo> grupos;
    for (int i = 0; i < Itens.size(); ++i) {
        TGrupo& g = grupos[Itens[i].Totalizador];
        // Primeiro is -1 only in a group just created, so a totaliser's first item sets its index
        // and rate.
        if (g.Primeiro < 0) {
            g.Primeiro = i;
            g.Aliquota = Itens[i].Aliquota;
        }
        g.Total += Itens[i].Base;
    }
    const TGrupo* escolhido = nullptr;
    // QMap goes by key, not by item order, so the last tie needs Primeiro to be settled.
    for (const TGrupo& g : grupos) {
        const bool melhor = !escolhido || g.Total > escolhido->Total ||
                            (g.Total == escolhido->Total &&
                             (g.Aliquota > escolhido->Aliquota ||
                              (g.Aliquota == escolhido->Aliquota && g.Primeiro < escolhido->Primeiro)));
        if (melhor)
            escolhido = &g;
    }
    return escolhido ? escolhido->Primeiro : -1;
}

QList<Currency> RateiaValor(const QList<TItemRateio>& Itens, Currency Valor, int Decimais)
{
    QList<Currency> partes(Itens.size());
    const int resto = ItemDoResto(Itens);
    if (resto < 0)
        return partes;
    Currency soma;
    for (const TItemRateio& i : Itens)
        soma += i.Base;
    Currency rateado;
    if (soma != Currency()) {
        // Three bases of 10.00 and a Valor of 1.00 give 0.3333 each, cut to 0.33; the 0.01 left
        // goes to the remainder item.
        for (int i = 0; i < Itens.size(); ++i) {
            // Ten-thousandths x ten-thousandths / ten-thousandths, exact before the cut.
            const __int128 quociente = static_cast<__int128>(Itens[i].Base.Raw()) * Valor.Raw() / soma.Raw();
            // Bases of mixed signs can add up to less than one of them, so a quotient may exceed
            // Valor.
            if (quociente > std::numeric_limits<qint64>::max() || quociente < std::numeric_limits<qint64>::min())
                throw Exception(QStringLiteral("Valor fora do intervalo"));
            partes[i] = TruncaDecimais(Currency::FromRaw(static_cast<qint64>(quociente)), qBound(0, Decimais, 4));
            rateado += partes[i];
        }
    }
    Currency sobra = Valor - rateado;
    if (sobra >= Currency()) {
        partes[resto] += sobra;
        return partes;
    }
    // A discount's cents. What an item can take and keep Piso: its net above the floor,
    // in whole steps of the cut.
    qint64 passo = 1;
    // In ten-thousandths: 2 decimals give a step of 100 (0.01), 4 give 1.
    for (int d = qBound(0, Decimais, 4); d < 4; ++d)
        passo *= 10;
    const auto pode = [&](int i, Currency Piso) {
        // A base of 0.05 with a share of -0.02 and a floor of 0.01 can still give 0.02.
        const qint64 acima = (Itens[i].Base + partes[i] - Piso).Raw();
        return acima > 0 ? Currency::FromRaw(acima / passo * passo) : Currency();
    };
    const Currency centavo = Currency::FromRaw(100);
    if (pode(resto, centavo) >= -sobra) {
        partes[resto] += sobra;
        return partes;
    }
    // The largest first, a step of the cut each, round after round while one can take it.
    QList<int> ordem(Itens.size());
    for (int i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return Itens[a].Base > Itens[b].Base; });
    // The floor drops to zero only when a whole round at one cent took nothing; such a round also
    // ends the loop.
    for (const Currency piso : {centavo, Currency()})
        for (bool tomou = true; tomou && sobra != Currency();) {
            tomou = false;
            for (int i : ordem) {
                const Currency toma = std::min({pode(i, piso), Currency::FromRaw(passo), -sobra});
                if (toma <= Currency())
                    continue;
                partes[i] -= toma;
                sobra += toma;
                tomou = true;
                if (sobra == Currency())
                    return partes;
            }
        }
    partes[resto] += sobra;
    return partes;
}
