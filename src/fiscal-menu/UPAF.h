#pragma once

#include "RegistroRController.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The PAF-ECF routines of the fiscal menu that other screens call: the back-office
// stock lowering by technical sheet, the restaurant-account register S2 and the small
// helpers of the legal files.
namespace UPAF {

// Runs the back-office procedure ALTERA_QTDE_PRODUTO (ConexaoBalcao) adding Quantidade
// to the stock of IdProduto, dated now; false on any error.
bool ParametrosBaixaInsumo(int IdProduto, double Quantidade);
// For each component of IdProduto's technical sheet (back-office FICHA_TECNICA)
// ParametrosBaixaInsumo of the component with Quantidade x its QUANTIDADE, serving
// the event queue after each. False when the sheet cannot be read or any component
// could not be changed (the others are changed all the same: the caller decides in
// its transaction). A product without a sheet gives true.
bool BaixaFichaTecnica(int IdProduto, double Quantidade);

// Records the restaurant account (COMANDA_CABECALHO of that TIPO_COMANDA, ID_EMPRESA
// and ID) as an S2 row: CNPJ of ECF_EMPRESA, situation "F", the account's opening,
// total, COO (COO_CM, 6 digits) and NUM_FAB_RG (NUM_FAB_CM, NULL when empty); COO and
// NUM_FAB from COO_CUPOM (6 digits) and NUM_FAB_C, or with Situacao "CANCELADO" the
// COO and NumFab given, as given. HASH_INCREMENTO 0, ID from the database. A missing
// account, an id that is no number or a database error raises and stores nothing.
void GravaRegistroS2(const QString& IdEmpresa, const QString& TipoComanda, const QString& IdComanda,
                     const QString& Situacao, const QString& NumFab, const QString& COO);

// The Sintegra day rows (60M and its 60A) of the day the printer is about to close,
// from its live counters (CRZ and COO of the coming Z: the current ones plus 1), the
// document model of ECF_IMPRESSORA IdImpressora and the rates of DadosReducaoZClass
// as the Redução Z bookkeeping read them; one transaction. Printer and database
// errors reach the caller, and nothing is stored.
void GravaSintegraReducaoZ(int IdImpressora);
// Makes sure the printer's last Redução Z has its day rows: nothing when yesterday's
// row exists (no printer command) or the last Z's day has one; otherwise the rows
// from the printer's record of the last Z (model "2D"), in one transaction. Every
// error ends it silently with nothing stored.
void GravaDadosReducaoZSintegra();

// Texto right-aligned in Tamanho characters: filled on the left with Preenchimento
// when shorter, its last Tamanho characters when longer.
QString MontaTexto(const QString& Texto, int Tamanho, QChar Preenchimento);

// Fills a PAF header record (UF, CNPJ, IE, IM, RAZAOSOCIAL) with the software house
// of R01; the record stays as it is when R01 cannot be read.
template <typename TRegistro>
void PegaR01(TRegistro& Registro)
{
    const std::optional<TR01VO> r01 = TRegistroRController::RegistroR01();
    if (!r01)
        return;
    Registro.UF = r01->UfSh;
    Registro.CNPJ = r01->CnpjSh;
    Registro.IE = r01->InscricaoEstadualSh;
    Registro.IM = r01->InscricaoMunicipalSh;
    Registro.RAZAOSOCIAL = r01->RazaoSocialSh;
}

// Warns of the Redução Z files waiting for transmission (for now nothing).
void AvisaReducoesZPendentes();
// Warns that the monthly stock file awaits transmission (for now nothing).
void AvisaEstoquePendente();

// Sets NOTAMANUAL of the configuration row 1 ("S" for "Reducao", "N" otherwise);
// for now it records the call.
void GravaFlagNotaManual(const QString& Texto);
// Records the non-fiscal document (R06) just printed, Denominacao "RG", "CC" or "CN";
// Flag "S": the emission time is gHoraUltimoRelatorio. For now it records the call
// with that time.
void GravaDocumentoR06(const QString& Denominacao, const QString& Flag);

// The calls of the routines above, in order, as "Nome(arguments)".
extern QStringList Chamadas;

}  // namespace UPAF
