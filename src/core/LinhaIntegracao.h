#pragma once

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The lines that report the cash movement to the back office and the texts they and
// the movement share.
namespace LinhaIntegracao {

// Appends one line to the file Arquivo of the folder "Script" of the program folder
// (both created when missing): every field followed by "|", then CR LF, in
// Windows-1252, written whole and synced to disk before it returns (AcrescentaArquivo).
// Raises Exception when the file cannot be written.
void Acrescenta(const QString& Arquivo, const QStringList& Campos);
// The general number format: up to 15 significant digits, decimal ',', no thousands
// separator, no trailing zeros (12.5 "12,5", 100 "100", 0 "0").
QString Numero(Currency Valor);
// "E" + the company, "X" + the digits of the desk's name, "S" + Id (the terminal
// configuration's IdEmpresa and NomeCaixa).
QString Chave(int Id);
// The digits of the computer's date and time "ddmmyyyyhhnnss" (the program's clock).
QString DigitosAgora();
// A date of "dd/mm/yyyy" or "yyyy-mm-dd"; raises EConvertError for anything else.
QDate Data(const QString& Texto);
// A date as "dd/mm/yyyy"; empty for a null date.
QString TextoData(const QDate& Data);

}  // namespace LinhaIntegracao
