#pragma once

#include "ZIVoTEFD.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The application's side of the TEF component for tests: binds every event, records
// what the component asked in order, and answers as scripted. The printer state
// follows the printer operations (a linked coupon opened is "C", a report "G", a
// closed coupon "L", a subtotal "P") unless Estados scripts the next answers.
//
// Records: "Msg <operation>: <text>", "ECF <operation>", "Subtotaliza <amount>",
// "Pagamento <index> <amount>", "AbreVinculado <COO> <index> <amount>",
// "ImprimeVia <kind> <copy>: <lines joined by |>", "Bloqueia SIM"/"Bloqueia NAO".
class TEventosTEF {
public:
    explicit TEventosTEF(TZIVoTEFD& TEFD);

    QStringList Registro;
    // Only the entries that begin with Prefixo.
    QStringList Registros(const QString& Prefixo) const;

    // The printer state now, and scripted answers that go before it (one per question).
    QString Estado = QStringLiteral("V");
    QStringList Estados;
    // Answers to ineSubTotal and ineTotalAPagar: the scripted ones first, then the defaults.
    QStringList SubTotais;
    QString SubTotal = QStringLiteral("0");
    QString TotalAPagar = QStringLiteral("0");
    // Answers to opmYesNo (6 yes, 7 no); without one the answer is no.
    QList<int> SimNao;
    // Results of the printer events; 1 unless set here (for ECF operations by operation).
    QMap<TZIVoTEFDOperacaoECF, QList<int>> RetornosECF;
    QList<int> RetornosPagamento, RetornosAbreVinculado, RetornosImprimeVia, RetornosSubtotaliza;

    // Blocks minus releases of keyboard and mouse (0 when they balance).
    int Bloqueios = 0;
    // The most blocks outstanding at once.
    int MaximoBloqueios = 0;

private:
    static int Proximo(QList<int>& Lista) { return Lista.isEmpty() ? 1 : Lista.takeFirst(); }
    void Comanda(TZIVoTEFDOperacaoECF Operacao, int& Retorno);
};
