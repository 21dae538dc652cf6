#pragma once

#include <QString>

// The Sintegra file (Convênio 57/95) of a period from the local and back-office
// databases, through the data module's ZIVoSintegra.
namespace USintegra {

// Fills the writer's registers (cleared first) for the period DataIni to DataFim
// ("dd/mm/yyyy": register 10 widened to whole months, every query on the exact
// dates), writes gConfiguracao.Laudo + "DDMMYYYYhhmmss" + ".txt" in the program
// folder, signs it (TEAD_Class::SingEAD) and then announces it. Any failure (a bad
// date, a database or writer error, the signature) raises to the caller: no file is
// announced, and a file not fully written is not left behind. The back-office
// connection must be open.
void GerarSintegra(const QString& DataIni, const QString& DataFim, int CodigoConvenio, int NaturezaInformacoes,
                   int FinalidadeArquivo);

// The rate code of a situation text: with digits, the number as "00.00" without
// separators, four characters ("18" -> "1800", "4,5" -> "0450"); without, unchanged.
QString CodigoAliquota(const QString& Situacao);

}  // namespace USintegra
