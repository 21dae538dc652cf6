#pragma once

#include "Exception.h"
#include "RegistroRController.h"
#include "SintegraVO.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

class TZIVoBlocoX;
class TZIVoECFIdentificacaoPAF;
struct TImpressoraVO;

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

// The Redução Z's own copy, written before the printer is told to emit it: the R02
// row (CRZ and COO of the coming Z: the current ones plus 1; a pending Z, see
// gReducaoZPendente, takes gDataMovimentoZPendente and the last Z's time), its R03
// rows (rates with a total, then the thirteen fixed totalisers) and the Sintegra day
// rows, all in one transaction that first drops the rows of an earlier attempt of the
// same Z: same serial, CRZ and movement day. Any error raises and leaves nothing stored.
void GravaR02R03();

// The Z counter of the coming Z cannot number its records: the printer gave none, or
// its records would fall on another Z's (the same printer's Z of that number, or a
// later one, of another day). Raised before anything is deleted or stored.
class EContadorReducaoZ : public Exception {
public:
    using Exception::Exception;
};
// The movement day the coming Z closes (the pending one's, or the printer's).
QDate DiaDaReducaoZ();
// The checks of the coming Z's counter: the printer's current Z counter as it reads
// it (raises EContadorReducaoZ when it is no number), then against R02 of the
// terminal's printer for the day Dia. Nothing is changed.
void ConfereContadorReducaoZ(const QString& NumCRZ, const QDate& Dia);

// GravaR02R03 in its two halves, so that what was read from the printer can be kept
// and stored later when the database refuses it: LeRegistrosZ reads the printer and
// the configuration (the ids of the rows not set yet), GravaRegistrosZ stores them as
// GravaR02R03 does (setting the ids). TextoRegistrosZ and RegistrosZDoTexto turn them
// into a text and back (RegistrosZDoTexto raises Exception on a text that is not one).
struct TRegistrosZ {
    QString SerieConfigurada;  // of the terminal's ECF_IMPRESSORA row
    QString SerieImpressora;   // the printer's own
    TR02VO R02;
    QList<TR03VO> R03;
    TSintegra60MVO Dia;
    QList<TSintegra60AVO> Totais;
    // A Z rebuilt from the printer's fiscal memory (the database lost it): its R02 and
    // day are marked RECONSTRUIDA and its payment means (descriptions and totals net of
    // change, as the printer keeps them) stored in R02_MEIO_PAGAMENTO.
    bool Reconstruida = false;
    QList<std::pair<QString, Currency>> MeiosPagamento;
    // A Z of a printer the till had before (not the configured one), rebuilt from its
    // day's registers file ArquivoDoDia: stored under that printer's row (SerieConfigurada
    // its serial). 0 and empty: the configured printer's.
    int IdImpressoraRegistro = 0;
    QString ArquivoDoDia;
};
TRegistrosZ LeRegistrosZ();
void GravaRegistrosZ(TRegistrosZ& Registros);
QByteArray TextoRegistrosZ(const TRegistrosZ& Registros);
TRegistrosZ RegistrosZDoTexto(const QByteArray& Texto);
// NOTAMANUAL of the terminal configuration: "S" for Momento "Reducao" exactly, "N"
// otherwise (INCREMENT -1). Database errors are ignored.
void GravaFlagNotaManual(const QString& Momento);
// Whether manual invoices may be typed in today: a Z of today's movement is recorded,
// or no sale was made today.
bool ExisteMovimentoData();
// The R06 row of the document the printer has just closed (Denominacao "RG", "CC",
// "CN" ...); UsaHoraAbertura "S" stores gHoraUltimoRelatorio as its time. Printer
// and database errors raise.
void GravaDocumentoR06(const QString& Denominacao, const QString& UsaHoraAbertura);

// Fills the establishment (ECF_EMPRESA 1), the program (R01 1; an empty accreditation
// number from Conexao.ini [BlocoX] NumeroCredenciamento) and the certificate (R01's,
// else [BlocoX] SerieCertificado and SenhaCertificado) of the Bloco X component.
void ConfiguraBlocoX(TZIVoBlocoX& BlocoX);
// The signed monthly stock file of every product, in the program folder, with a copy in
// "C:\YELVORN\ESTOQUE_NAO_ENVIADOS" when that folder exists. Errors raise.
void GeraXmlEstoque();
// The signed file of the Redução Z of DataMovimento ("dd/mm/yyyy") of the connected
// printer (its R02 and R03 rows, the day's items under their totaliser), in the program
// folder, with a numbered copy in "C:\QuellvarPDV\RZ_XML_NAO_ENVIADOS" when that folder
// exists. Errors (no Z of that day, signing) raise and leave no copy.
void GeraXmlReducaoZ(const QString& DataMovimento);
// Whether the Bloco X files can be signed: ConfiguraBlocoX names a certificate (its
// serial number, a PFX file or its data). Database errors raise.
bool CertificadoBlocoX();
// The warnings of files not yet sent to the tax authority, in a plain message box;
// nothing when the folder is missing, empty or the file's date cannot be read.
void AvisaEstoquePendente();
void AvisaReducoesZPendentes();
// The number of files (not folders) in Pasta (a program path ending in "\").
int ContaArquivosPasta(const QString& Pasta);
// The file's last-modified date as "dd/mm/yyyy"; empty when it cannot be read.
void DataModificacaoArquivo(const QString& Arquivo, QString& Data);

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


// ---- the fiscal menu's reports on the printer (UPAFRelatorios.cpp)
// Each composed report opens the management report of its configured index, sends
// its lines (48 wide, in the system's 8-bit code page, bitmap index 0), closes it
// and records it as R06 "RG".

// Asks "Deseja imprimir o relatório MEIOS DE PAGAMENTOS?" and on Yes prints the
// payment means of M_PAGAMENTOS from DataInicial to DataFinal ("dd/mm/yyyy"): a block
// per day and the totals per description of the period. Catches nothing.
void ImprimeMeiosPagamento(const QString& DataInicial, const QString& DataFinal);
// The configuration-parameters report ("Perfil de Requesito: " + gPerfilPAF); shows
// its own messages for any error.
void ImprimeParametrosConfiguracao();
// The identification of the PAF-ECF, composed by the printer component from
// MontaIdentificacaoPAF. Catches nothing.
void ImprimeIdentificacaoPAF();
// The identification object: VersaoER "3.1", the list "ArquivoMD5.txt" with
// gMD5Programa, the other authenticated files in their fixed order and the configured
// printer; the certification report, the software house and the program (name,
// version, main executable and its digest) from the registration row R01; the digests
// of the other files are settings of Conexao.ini ([IdentificacaoPAFMD5], per file name;
// the main executable's falls back to R01's).
void MontaIdentificacaoPAF(TZIVoECFIdentificacaoPAF& Identificacao);
// Rebuilds M_PAGAMENTOS (ReconstroiMeiosPagamento), then the row counts of
// VERIFICACAO. With "S" it first refreshes the PAF registers screen's product grid.
// Catches nothing.
void AtualizaMeiosPagamento(const QString& AtualizaTela);
// Rebuilds M_PAGAMENTOS (one transaction): the coupon totals per day and payment
// ("CF", net of the change given), and one "NF" row "DINHEIRO" per day of the invoices
// (NF-e other than CFOP 5929, manual invoices, NFC-e). Catches nothing.
void ReconstroiMeiosPagamento();
// The days of Z's rebuilt from the printer's memory (R02_MEIO_PAGAMENTO): their coupon
// rows of M_PAGAMENTOS ("CF") become the printer's payment means of the day, the day's
// sales being lost from the database. Runs inside the caller's rebuild.
void MeiosPagamentoReconstruidos();
// The movement-by-printer file is not produced by this version: says so.
void GeraMovimentoECF(const QString& DataInicial, const QString& DataFinal, const QString& DataGeracao,
                      const TImpressoraVO& Impressora);

// ---- the printer against the database (UPAFConferencia.cpp)

// What the fiscal printer reports of itself.
struct TLeituraImpressora {
    QString Serie;
    int CRZ = -1;  // its Z counter; -1: not told
    int COO = -1;  // its document counter; -1: not told
    Currency GrandeTotal;
    QDate DiaMovimento;  // the fiscal day it has open (or is about to close)
    QDate DiaUltimaZ;    // the movement day of its last Z; invalid when not told
};
// What the database holds of the configured printer (ECF_IMPRESSORA of the terminal).
struct TLeituraBanco {
    QString Serie;           // the configured serial; empty: no printer row
    int UltimaCRZ = 0;       // the highest CRZ of its R02 rows (0: none)
    QDate DiaUltimaCRZ;      // and its movement day
    int COOUltimaCRZ = 0;    // and its COO
    int CRZConferida = 0;    // the highest CRZ of its R02 at or below the printer's
    Currency GrandeTotal;    // that R02's grand total
    QDate DiaCRZImpressora;  // R02's day of the printer's last Z; invalid: none
    int COO = 0;             // the highest COO of its issued sales (UltimoCOOEmitido), R06 and those Z's
    QString OrigemCOO;       // what holds that COO
    // Its Z's (CRZ: day) that its registers files of the days hold and R02 lacks
    // (ReducoesDosArquivos), with the file of each.
    QMap<int, std::pair<QDate, QString>> ReducoesNosArquivos;
};
enum TSituacaoImpressora { siConfere, siSerieDiferente, siCRZVoltou, siOutraMemoria, siCOOVoltou, siGTVoltou, siBancoAtrasado, siSemSerie };
struct TConferenciaImpressora {
    TSituacaoImpressora Situacao = siConfere;
    QString Mensagem;            // a refusal's (every situation but siConfere and siBancoAtrasado)
    QString Motivo;              // the refusal's reason alone (without what the till does then)
    QList<int> ReducoesFaltando;  // siBancoAtrasado: the Z counters R02 lacks, in order
};
// The printer against the database, in this order: no serial configured for the till's
// printer (siSemSerie: nothing to hold the printer against); another serial; a Z counter below
// R02's (the records a Z writes before the printer makes it count as that Z: the next
// counter, on the day the printer has open, with the printer's next COO) or below a Z
// its registers files of the days hold; the printer's last Z of another day than R02's
// of that counter; a document counter below the highest the database holds; a grand
// total below R02's; then the Z's the printer made and R02 lacks: those after the last
// one R02 holds, or, when R02 holds none of the printer's (a database put back from a
// copy of before the printer came), from the first one its day files hold on, and any
// other its day files hold. A printer neither R02 nor a day file knows (a till put on
// a printer already in use) is asked for no Z.
TConferenciaImpressora ComparaImpressora(const TLeituraImpressora& Impressora, const TLeituraBanco& Banco);
// The readings of the comparison; printer and database errors raise. A reading the
// printer's driver does not have (EZIVoECFCMDInvalido) is not told.
TLeituraImpressora LeImpressora();
TLeituraBanco LeBanco(const TLeituraImpressora& Impressora);
// The highest COO of the sales of printer Serie that the printer issued, as far as the
// database tells: past the printer's counter COOImpressora a sale counts only when its
// coupon was opened (the sale open, cancelled, or with an item or a payment stored), never
// a sale stored with the next COO for a coupon a stop kept from opening. 0 without any;
// database errors raise.
int UltimoCOOEmitido(const QString& Serie, int COOImpressora);
// The registers of the Z's of those counters from the printer's fiscal memory (the ids
// of the terminal's last movement), marked rebuilt; raises when the printer cannot
// tell one.
QList<TRegistrosZ> LeReducoesFaltando(const QList<int>& CRZs);
// The same of the Z's the printer tells: by their counter, or the last one as the
// printer's last Z; those it tells neither way go to NaoInformadas. Errors of a printer
// that does not answer raise.
QList<TRegistrosZ> LeReducoesInformadas(const QList<int>& CRZs, QList<int>& NaoInformadas);
// The message naming each missing Z ("Redução Z 5 de 25/12/2025 não está no banco."; one
// of a printer the till had before with its serial, "Redução Z 8 de 27/03/2025 da
// impressora de série ... não está no banco.") and what rebuilds it (the printer's
// fiscal memory, or its day's registers file) and, per day and printer, the sales the
// database lacks (the printer's gross sale against the coupons in the database): they
// cannot be rebuilt.
QString MensagemReducoesFaltando(const QList<TRegistrosZ>& Reducoes);
// Stores them all in one transaction.
void ReconstroiReducoesZ(QList<TRegistrosZ>& Reducoes);
// A Redução Z as the registers file of its day keeps it (the signed file each Z writes:
// UPAFArquivos.h, NomeArquivoReducaoZ).
struct TReducaoDoArquivo {
    QString Arquivo;         // the file's path
    QString Serie;           // its printer's serial (R02)
    int NumeroEcf = 0;       // the printer's number (R01); 0: not told
    int IdOperador = 0;      // R02
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    QDate DiaMovimento;
    QDate DiaEmissao;
    QString HoraEmissao;     // "HH:mm:ss"
    Currency VendaBruta;
    QList<std::pair<QString, Currency>> Totais;          // R03: totaliser, amount
    int PrimeiroCOO = 0;     // the lowest COO of the day's coupons and other documents (R04, R06); 0: none
    QList<std::pair<QString, Currency>> MeiosPagamento;  // A2 of the day's coupons: means, amount
};
// The Z's the registers files of the days (in the program folder and its REDUCAOZ copy,
// named as NomeArquivoReducaoZ names them) hold and R02 lacks, each serial and CRZ once,
// in order of serial and CRZ. Only a file whose name names a printer and day R02 has no
// Z of is read. A file that cannot be read, or one of whose records is not as the
// layout writes it, is left out and named (with the reason) in Ilegiveis. Database
// errors raise.
QList<TReducaoDoArquivo> ReducoesDosArquivos(QStringList& Ilegiveis);
// The registers of the Z's of ReducoesDosArquivos of every printer but those of the
// serials SeriesEmUso (the printer connected and the configured one: the others are
// printers the till had before), rebuilt from their day files, marked
// rebuilt, each under its printer's row (IdImpressoraRegistro): R02 (the operator and
// counters of the file, the grand total the printer's Z before it gives with this one's
// gross sale, or the Z after it without this one's), R03, the Sintegra day (its first COO
// the one after the Z before it, else the file's first document; its number the
// printer row's, else the file's R01) with its 60A of the rates, F, I, N, DESC and CANC,
// and the day's payment means of coupons (A2). A Z of a serial that has no printer row
// is left out and named in Ilegiveis.
QList<TRegistrosZ> LeReducoesDosArquivos(const QStringList& SeriesEmUso, QStringList& Ilegiveis);
// The printer of serial Serie becomes the terminal's (a new ECF_IMPRESSORA row copied
// from the configured one, numbered NumeroEcf as the printer reports it, in NUMERO and
// ECF_IMPRESSORA ("002"; empty or no number: the configured one's), unless that serial
// has one; the configuration and gConfiguracao/gIdImpressora point at it). Errors
// raise and change nothing.
void RegistraNovaImpressora(const QString& Serie, const QString& NumeroEcf = QString());

}  // namespace UPAF
