#pragma once

#include <QString>

// The Ato COTEPE/ICMS 35/05 file (Nota Legal of the Federal District) of a period from
// the local and back-office databases. One generation at a time, on the GUI thread.
namespace UAtoCotep35_05 {

// Fills blocks A and C of a new writer for the period DataInicial to DataFinal
// ("dd/mm/yyyy"), writes gConfiguracao.Laudo + "DDMMYYYYhhmmss" + ".txt" in the program
// folder, signs it (TEAD_Class::SingEAD) and announces "Arquivo armazenado em: " +
// folder + name; the content checks the writer reports follow in one message, a line
// each. A bad date, a database, writer or signing error raises to the caller: no
// announcement then, and no file is left when the writing itself failed.
void GerarAtoCotepe3505(const QString& DataInicial, const QString& DataFinal);

// The fillers, in the order GerarAtoCotepe3505 runs them, on the writer and period of
// the generation in progress.
void GerarBlocoA3505();
void GerarBlocoC3505();

}  // namespace UAtoCotep35_05
