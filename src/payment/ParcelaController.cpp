#include "ParcelaController.h"

QStringList TParcelaController::Chamadas;

std::optional<TContasPagarReceberVO> TParcelaController::RetornaCabecalhoDaParcela(int& IdVenda)
{
    IdVenda = 0;
    return std::nullopt;
}

std::optional<QList<TContasParcelasVO>> TParcelaController::RetornaDetalheDaParcela(int IdContas)
{
    Q_UNUSED(IdContas);
    return std::nullopt;
}

void TParcelaController::ImprimeParcelas(const QString& Nome, const QString& CPF, const QString& COO, Currency ValorTotal,
                                         const QList<TContasParcelasVO>& Lista)
{
    Chamadas << QStringLiteral("ImprimeParcelas(%1, %2, %3, %4, %5)")
                    .arg(Nome, CPF, COO, ValorTotal.ToString())
                    .arg(Lista.size());
}
