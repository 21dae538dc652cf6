#pragma once

#include "Currency.h"

#include <QChar>
#include <QString>

// Field checks of the fiscal text files (PAF-ECF registers, SPED Fiscal).

bool CheckUF(const QString& UF);
// COD_CONS of the utility-bill records: the list of document model "06"/"28"
// (electricity, piped gas) or "29" (piped water); no for any other model.
bool CheckCodCons(const QString& CodModelo, const QString& CodCons);
// COD_GEN: "00" to "99".
bool CheckCodGen(const QString& CodGen);
bool CheckCEP(const QString& CEP, const QString& UF);
// Yes for an empty text.
bool CheckCNPJ(const QString& CNPJ);
// Yes for an empty text.
bool CheckCPF(const QString& CPF);
// No for an empty registration.
bool CheckIE(const QString& IE, const QString& UF);
// One of the IBGE municipality codes, or 9999999 (abroad).
bool CheckCodMun(int CodMun);

// The text filled with '0' on the left up to Tamanho; a longer text unchanged.
QString LFillZeros(const QString& Texto, int Tamanho);
QChar IfThenChar(bool Condicao, QChar A, QChar B);
Currency IfThenCurrency(bool Condicao, Currency A, Currency B);
