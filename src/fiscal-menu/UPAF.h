#pragma once

#include <QStringList>

// The PAF-ECF routines of the fiscal menu that other screens call. For now only the
// back-office stock lowering of a product, which records what it is asked; the
// fiscal menu's routines complete it.
namespace UPAF {

// Takes the product's recipe components out of the back-office stock for Quantidade.
void BaixaFichaTecnica(int IdProduto, double Quantidade);
// Runs the back-office stock procedure for one product and quantity.
void ParametrosBaixaInsumo(int IdProduto, double Quantidade);

// Writes the signed authenticated-file list and answers its MD5; for now empty.
QString GeraArquivoMD5();
// Warns of the Redução Z files waiting for transmission (for now nothing).
void AvisaReducoesZPendentes();
// Warns that the monthly stock file awaits transmission (for now nothing).
void AvisaEstoquePendente();

// Records the Sintegra day rows (60M, 60A) of the last Redução Z of printer
// IdImpressora when they are missing (for now it records the call).
void GravaDadosReducaoZSintegra(int IdImpressora);

// Sets NOTAMANUAL of the configuration row 1 ("S" for "Reducao", "N" otherwise);
// for now it records the call.
void GravaFlagNotaManual(const QString& Texto);
// Records the non-fiscal document (R06) just printed, Denominacao "RG", "CC" or "CN";
// Flag "S": the emission time is gHoraUltimoRelatorio. For now it records the call
// with that time.
void GravaDocumentoR06(const QString& Denominacao, const QString& Flag);

// The calls made, in order, as "Nome(IdProduto, Quantidade)".
extern QStringList Chamadas;

}  // namespace UPAF
