#pragma once

#include "SintegraVO.h"

#include <QList>
#include <QString>
#include <optional>

// The Sintegra day records (SINTEGRA_60M, SINTEGRA_60A) on the local database and the
// readers of the Sintegra file's other registers: the back office's NF-e (50, 54, 75)
// and the local views of the coupon and NFC-e items (60D, 60R, 61R).
//
// Dates are short dates ("dd/mm/yyyy"), bound as dates; one that is no valid date
// raises EConvertError before any query. A database error raises Exception. The
// counting readers answer nothing when no row matches; the view readers an empty list.
// Sums of the views are cut to gDecimaisQuantidade / gDecimaisValor decimals.
class TSintegraController {
public:
    // Inserts the day row and answers it with Id from the insert. Runs in the
    // caller's transaction when there is one.
    static TSintegra60MVO& Grava60M(TSintegra60MVO& Sintegra60M);
    // Inserts the rows in order; the first failure raises (the caller's transaction
    // then keeps none of them).
    static void Grava60A(const QList<TSintegra60AVO>& Lista60A);

    static std::optional<QList<TSintegra60MVO>> Tabela60M(const QString& DataInicio, const QString& DataFim);
    static std::optional<QList<TSintegra60AVO>> Tabela60A(int Id);
    // The NF-e issued in the period, one per note with its customer's first address
    // (none: empty UF). Serie is the note's SERIE filled with "0" to 3 ("001" when
    // empty), Numero its last six characters, Inscricao "ISENTO" unless the customer is
    // of TIPO "J" with a state registration, AliquotaICMS the effective ICMS rate (0
    // for a note of total 0); Modelo "55", EmissorDocumento "P", Situacao "N".
    static std::optional<QList<TSintegraVO>> Tabela50(const QString& DataInicio, const QString& DataFim);
    // The items of NF-e Id (a decimal text).
    static std::optional<QList<TSintegraVO>> Registro54e75(const QString& Id);

    static QList<TSintegra60DVO> Tabela60D(const QString& DataInicio, const QString& DataFim);
    // The rows of the period summed per product, month and rate.
    static QList<TSintegra60RVO> Tabela60R(const QString& DataInicio, const QString& DataFim);
    static QList<TSintegra61RVO> Tabela61R(const QString& DataInicio, const QString& DataFim);
};
