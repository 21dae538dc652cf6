#pragma once

#include <QString>

// The SPED Fiscal file (EFD ICMS/IPI) of a period from the local and back-office
// databases, through the data module's ZIVoSPEDFiscal. One generation at a time, on
// the GUI thread.
namespace USpedFiscal {

// Clears every record of the writer, fills blocks 0, 1, C, E and H for the period
// DataIni to DataFim ("dd/mm/yyyy") with the positions chosen on the period screen
// (VersaoLeiaute 0 to 9: layouts "001" to "010"; FinalidadeArquivo 0 original, 1
// substitute; PerfilApresentacao 0, 1, 2: profiles A, B, C), writes
// gConfiguracao.Laudo + "DDMMYYYYhhmmss" + ".txt" in the writer's folder, signs it
// (TEAD_Class::SingEAD) and announces "Arquivo armazenado em: " + folder + name. The
// content checks the writer reports go into one message, a line each, after the
// announcement.
// A period without units or products sold shows "Não há venda no período
// selecionado" and "e ou a data informada é inválida" and raises EAbort. Any other
// failure (a bad date, a database or writer error) raises to the caller: no file is
// left or announced, and no record of it stays in the writer; a file that cannot be
// signed stays unsigned and is not announced.
void GerarSpedFiscal(const QString& DataIni, const QString& DataFim, int VersaoLeiaute, int FinalidadeArquivo,
                     int PerfilApresentacao);

// The fillers, in the order GerarSpedFiscal runs them, on the period and choices it
// keeps while it runs. GerarBloco0 makes 0000 to 0150; GerarCadastros, after blocks 1
// and C, the units (0190) and products (0200) those blocks and the period's sales name;
// GerarBlocoE the assessments of the output ICMS (E110) and ICMS-ST (E200, when there is
// any) that block C states. GerarBlocoC hands its records to the writer's file as they
// are complete (a printer's day, a batch of documents), ahead of block 0, so a month of
// any size holds no more than a day of block C.
void GerarBloco0();
void GerarBloco1();
void GerarBlocoC();
void GerarCadastros();
void GerarBlocoE();
void GerarBlocoH();

}  // namespace USpedFiscal
