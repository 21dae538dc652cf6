#include "Rateio.h"

#include "Decimal.h"
#include "Exception.h"

#include <QMap>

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
        if (g.Primeiro < 0) {
            g.Primeiro = i;
            g.Aliquota = Itens[i].Aliquota;
        }
        g.Total += Itens[i].Base;
    }
    const TGrupo* escolhido = nullptr;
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
        for (int i = 0; i < Itens.size(); ++i) {
            // Ten-thousandths x ten-thousandths / ten-thousandths, exact before the cut.
            const __int128 quociente = static_cast<__int128>(Itens[i].Base.Raw()) * Valor.Raw() / soma.Raw();
            if (quociente > std::numeric_limits<qint64>::max() || quociente < std::numeric_limits<qint64>::min())
                throw Exception(QStringLiteral("Valor fora do intervalo"));
            partes[i] = TruncaDecimais(Currency::FromRaw(static_cast<qint64>(quociente)), qBound(0, Decimais, 4));
            rateado += partes[i];
        }
    }
    partes[resto] += Valor - rateado;
    return partes;
}
