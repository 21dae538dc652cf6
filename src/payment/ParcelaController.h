#pragma once

#include "ParcelaVO.h"

#include <QList>
#include <QStringList>
#include <optional>

// The receivables of the sales and their instalments. For now: no sale has a
// receivable, and a contract asked for is recorded instead of printed; the
// instalments complete it.
class TParcelaController {
public:
    // The receivable of sale IdVenda; none (IdVenda set to 0) when the sale has none.
    static std::optional<TContasPagarReceberVO> RetornaCabecalhoDaParcela(int& IdVenda);
    // The instalments of receivable IdContas; none when it has none.
    static std::optional<QList<TContasParcelasVO>> RetornaDetalheDaParcela(int IdContas);
    // Prints the instalment contract of a sale. Records "ImprimeParcelas(Nome, CPF,
    // COO, ValorTotal, number of instalments)" in Chamadas.
    static void ImprimeParcelas(const QString& Nome, const QString& CPF, const QString& COO, Currency ValorTotal,
                                const QList<TContasParcelasVO>& Lista);

    // The contracts asked for, in order.
    static QStringList Chamadas;
};
