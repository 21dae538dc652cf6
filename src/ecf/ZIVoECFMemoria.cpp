// The fiscal printer component: readings of the fiscal memory and of the detail memory,
// the files of the legal menu, the binary downloads with their separate EAD file and the
// signing of text files.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ZIVoEAD.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace ZIVoECFDocumento;

namespace {
const QString Separador = QStringLiteral(" , ");

QString Numero(int Valor) { return QString::number(Valor); }
QString Data(const QDateTime& Valor) { return FormatDateTime(QStringLiteral("ddddd"), Valor); }
QString NomeDoArquivo(const QByteArray& NomeArquivo) { return QFile::decodeName(NomeArquivo); }

// "Operacao( Inicio , Fim": the opening of the range labels.
QString Faixa(const char* Operacao, const QString& Inicio, const QString& Fim)
{
    return QLatin1String(Operacao) + QStringLiteral("( ") + Inicio + Separador + Fim;
}

// The tail of the fiscal-memory labels: " ,-1 )" or " ,0 )".
QString FimSimplificada(bool Simplificada) { return QStringLiteral(" ,") + BoolToStr(Simplificada) + QStringLiteral(" )"); }

// A COO as a bound of a binary download.
QByteArray LimiteCOO(int COO) { return ZerosEsquerdaMinimo(COO, 6).toLatin1(); }
// A date as a bound of a binary download.
QByteArray LimiteData(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyyyy"), Data).toLatin1(); }

// The document selection that the legal menu's mirror and ArquivoMFD_DLL downloads pass, as the
// menu methods take no filter of their own.
const TZIVoECFTipoDocumentoSet TodosDocumentos{docTodos};
}  // namespace

// ---------------------------------------------------------------------------
// Shared by the component's readings

QStringList ZIVoECFDocumento::LinhasDoECF(TZIVoECF& Ecf, const QStringList& Linhas)
{
    // The lines are turned back into bytes because the decoding works on the printer's code page.
    // Linhas must therefore still hold the undecoded text of the driver, one Latin-1 character for
    // each byte; lines already decoded must not pass here again.
    QByteArray texto;
    for (const QString& linha : Linhas)
        texto += linha.toLatin1() + "\r\n";
    return SeparaLinhas(Ecf.DecodificarPaginaDeCodigoECF(texto));
}

// Arquivo must already be a local path, since no CaminhoLocal is applied here. QSaveFile writes to
// a temporary file and replaces the destination only on commit, so a failed write leaves an
// earlier file as it was.
void ZIVoECFDocumento::GravaArquivoECF(const QString& Arquivo, const QByteArray& Bytes)
{
    QSaveFile f(Arquivo);
    // The tests run in this order and stop at the first failure, so a short write never gets as
    // far as the confirmation.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !ConfirmaGravacao(f))
        throw EZIVoECFErro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(Arquivo));
}

// Ends each line in CR LF, the last one too; an empty list produces an empty file, not an error.
void ZIVoECFDocumento::SalvaLinhasECF(const QString& NomeArquivo, const QStringList& Linhas)
{
    QByteArray bytes;
    for (const QString& linha : Linhas)
        bytes += TextoSistema(linha) + "\r\n";
    GravaArquivoECF(CaminhoLocal(NomeArquivo), bytes);
}

// ---------------------------------------------------------------------------
// Labels and the MFD requirement

void TZIVoECF::TestaSeE_MFD()
{
    // Throws before anything is sent, so callers can rely on a detail memory being there once this
    // returns.
    if (!MFD())
        throw EZIVoECFErro(QStringLiteral("ECF ") + ModeloStr() + QStringLiteral(" não é MFD"));
}

// Sets the log label that the coming driver command runs under, after the optional MFD test. With
// SoSeLivre a label already set stays, which lets an outer method keep its fuller text when it
// calls an inner one.
void TZIVoECF::RotuloMemoria(bool MFD, const QString& Rotulo, bool SoSeLivre)
{
    // Tested before the label is touched, so a refused call leaves the earlier label in place.
    if (MFD)
        TestaSeE_MFD();
    if (!SoSeLivre || ComandoLOG().isEmpty())
        SetComandoLOG(TextoSistema(Rotulo));
}

// The common path of the readings into a file: label, reading into a fresh list, saving. Leitura
// is expected to deliver decoded lines. If it throws, nothing is written and an existing file
// keeps its contents.
void TZIVoECF::LinhasParaArquivo(bool MFD, const QString& Rotulo, const QString& NomeArquivo,
                                 const std::function<void(QStringList&)>& Leitura)
{
    RotuloMemoria(MFD, Rotulo);
    QStringList linhas;
    Leitura(linhas);
    SalvaLinhasECF(NomeArquivo, linhas);
}

// ---------------------------------------------------------------------------
// Fiscal memory

void TZIVoECF::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    // Reductions 1 to 5 in simplified form give the label "LeituraMemoriaFiscal( 1 , 5 ,-1 )".
    RotuloMemoria(false, Faixa("LeituraMemoriaFiscal", Numero(ReducaoInicial), Numero(ReducaoFinal)) +
                             FimSimplificada(Simplificada));
    // The RFD's parameters are verified before the printer starts, so an exception there stops the
    // reading with nothing printed.
    if (RFDLigado())
        RFDVerificaParametros();
    fsECF->LeituraMemoriaFiscal(ReducaoInicial, ReducaoFinal, Simplificada);
    // Recorded only after the driver has returned; a reading that throws leaves no document in the
    // RFD. The guard is needed because RFDDocumento uses fsRFD without testing it.
    if (RFDLigado())
        RFDDocumento(QStringLiteral("MF"));
}

// The period version keeps the same order as the one by reductions: label, RFD check, printer, RFD
// record.
void TZIVoECF::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    RotuloMemoria(false, Faixa("LeituraMemoriaFiscal", Data(DataInicial), Data(DataFinal)) +
                             FimSimplificada(Simplificada));
    if (RFDLigado())
        RFDVerificaParametros();
    fsECF->LeituraMemoriaFiscal(DataInicial, DataFinal, Simplificada);
    if (RFDLigado())
        RFDDocumento(QStringLiteral("MF"));
}

// Reads into Linhas, which the driver fills with raw text and the last step replaces by its
// decoded form. The RFD is not told of this reading, unlike the printed one.
void TZIVoECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                          bool Simplificada)
{
    // The final true keeps a label already set: when the file version calls this method, the log
    // goes on showing the file name instead of the word Linhas.
    RotuloMemoria(false,
                  Faixa("LeituraMemoriaFiscalSerial", Numero(ReducaoInicial), Numero(ReducaoFinal)) +
                      QStringLiteral(" , Linhas") + FimSimplificada(Simplificada),
                  true);
    fsECF->LeituraMemoriaFiscalSerial(ReducaoInicial, ReducaoFinal, Linhas, Simplificada);
    Linhas = LinhasDoECF(*this, Linhas);
}

void TZIVoECF::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                          QStringList& Linhas, bool Simplificada)
{
    RotuloMemoria(false,
                  Faixa("LeituraMemoriaFiscalSerial", Data(DataInicial), Data(DataFinal)) +
                      QStringLiteral(" , Linhas") + FimSimplificada(Simplificada),
                  true);
    fsECF->LeituraMemoriaFiscalSerial(DataInicial, DataFinal, Linhas, Simplificada);
    // Reached only if the driver succeeds; after an exception Linhas may hold undecoded text or
    // whatever the caller had in it.
    Linhas = LinhasDoECF(*this, Linhas);
}

void TZIVoECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, const QString& NomeArquivo,
                                          bool Simplificada)
{
    // The label is set here first, so the list version called below finds it taken and leaves it
    // alone.
    LinhasParaArquivo(false,
                      Faixa("LeituraMemoriaFiscalSerial", Numero(ReducaoInicial), Numero(ReducaoFinal)) + Separador +
                          NomeArquivo + FimSimplificada(Simplificada),
                      NomeArquivo, [&](QStringList& Linhas) {
                          // Linhas is a QStringList, so this picks the list overload and does not
                          // call itself again. That overload also does the decoding, which is why
                          // LinhasParaArquivo saves the lines as they come.
                          LeituraMemoriaFiscalSerial(ReducaoInicial, ReducaoFinal, Linhas, Simplificada);
                      });
}

void TZIVoECF::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                          const QString& NomeArquivo, bool Simplificada)
{
    LinhasParaArquivo(false,
                      Faixa("LeituraMemoriaFiscalSerial", Data(DataInicial), Data(DataFinal)) + Separador +
                          NomeArquivo + FimSimplificada(Simplificada),
                      NomeArquivo, [&](QStringList& Linhas) {
                          // The same overload choice as in the version by reductions: the list
                          // parameter selects the reading that decodes.
                          LeituraMemoriaFiscalSerial(DataInicial, DataFinal, Linhas, Simplificada);
                      });
}

// ---------------------------------------------------------------------------
// Detail memory

void TZIVoECF::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                TZIVoECFTipoDocumentoSet Documentos)
{
    // The first true demands an MFD printer, so on another model the call throws before the driver
    // is reached; the last one keeps an outer label.
    RotuloMemoria(true, Faixa("LeituraMFDSerial", Data(DataInicial), Data(DataFinal)) + QStringLiteral(" , Linhas) "),
                  true);
    fsECF->LeituraMFDSerial(DataInicial, DataFinal, Linhas, Documentos);
    Linhas = LinhasDoECF(*this, Linhas);
}

// The integers are COO bounds here, while in the fiscal-memory readings they are reduction
// numbers.
void TZIVoECF::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas, TZIVoECFTipoDocumentoSet Documentos)
{
    RotuloMemoria(true, Faixa("LeituraMFDSerial", Numero(COOInicial), Numero(COOFinal)) + QStringLiteral(" , Linhas) "),
                  true);
    fsECF->LeituraMFDSerial(COOInicial, COOFinal, Linhas, Documentos);
    Linhas = LinhasDoECF(*this, Linhas);
}

void TZIVoECF::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos)
{
    // The MFD test runs twice on this path, here and in the list version, because that one can
    // also be called directly.
    LinhasParaArquivo(true,
                      Faixa("LeituraMFDSerial", Data(DataInicial), Data(DataFinal)) + Separador + NomeArquivo +
                          QStringLiteral(" ) "),
                      NomeArquivo,
                      [&](QStringList& Linhas) { LeituraMFDSerial(DataInicial, DataFinal, Linhas, Documentos); });
}

void TZIVoECF::LeituraMFDSerial(int COOInicial, int COOFinal, const QString& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos)
{
    LinhasParaArquivo(true,
                      Faixa("LeituraMFDSerial", Numero(COOInicial), Numero(COOFinal)) + Separador + NomeArquivo +
                          QStringLiteral(" ) "),
                      NomeArquivo, [&](QStringList& Linhas) { LeituraMFDSerial(COOInicial, COOFinal, Linhas, Documentos); });
}

// The driver writes this file itself, so there are no lines to decode or save. The name travels as
// bytes in the file system's encoding and is decoded only for the label.
void TZIVoECF::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                              TZIVoECFTipoDocumentoSet Documentos)
{
    RotuloMemoria(true, Faixa("EspelhoMFD_DLL", Data(DataInicial), Data(DataFinal)) + Separador +
                            NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    fsECF->EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos);
}

void TZIVoECF::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                              TZIVoECFTipoDocumentoSet Documentos)
{
    RotuloMemoria(true, Faixa("EspelhoMFD_DLL", Numero(COOInicial), Numero(COOFinal)) + Separador +
                            NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    fsECF->EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos);
}

// Finalidade tells the driver which kind of file to make; the label does not show it, nor the
// document filter.
void TZIVoECF::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                              TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade)
{
    RotuloMemoria(true, Faixa("ArquivoMFD_DLL", Data(DataInicial), Data(DataFinal)) + Separador +
                            NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    fsECF->ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade);
}

// The bounds have no meaning without TipoContador: the legal menu passes tpcCRZ with reduction
// numbers for the fiscal memory and tpcCOO with document numbers for the detail memory.
void TZIVoECF::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                              TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                              TZIVoECFTipoContador TipoContador)
{
    RotuloMemoria(true, Faixa("ArquivoMFD_DLL", Numero(ContInicial), Numero(ContFinal)) + Separador +
                            NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    fsECF->ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
}

void TZIVoECF::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    // The MFD requirement holds here too, although the download is of the fiscal memory.
    RotuloMemoria(true, QStringLiteral("ArquivoMF_Binario_DLL( ") + NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    fsECF->ArquivoMF_Binario_DLL(NomeArquivo);
}

void TZIVoECF::ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo)
{
    RotuloMemoria(true, QStringLiteral("ArquivoMFD_Binario_DLL( ") + NomeDoArquivo(NomeArquivo) + QStringLiteral(" ) "));
    // The whole memory is requested with tdmfdTotal, so both bounds stay empty.
    fsECF->ArquivoMFD_Binario_DLL(tdmfdTotal, NomeArquivo, QByteArray(), QByteArray());
}

void TZIVoECF::ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo, const QDateTime& DataInicial,
                                      const QDateTime& DataFinal)
{
    RotuloMemoria(true, QStringLiteral("ArquivoMFD_Binario_DLL( ") + NomeDoArquivo(NomeArquivo) +
                            QStringLiteral(", ") + Data(DataInicial) + QStringLiteral(", ") + Data(DataFinal) +
                            QStringLiteral(" ) "));
    // The driver takes the bounds as text whose meaning depends on the type: tdmfdData goes with
    // day, month and year digits, tdmfdCOO with padded numbers. Type and bounds must be changed
    // together.
    fsECF->ArquivoMFD_Binario_DLL(tdmfdData, NomeArquivo, LimiteData(DataInicial), LimiteData(DataFinal));
}

void TZIVoECF::ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo, int COOInicial, int COOFinal)
{
    // The bounds are padded once and used for both label and command, so the log shows exactly
    // what the driver receives: COO 123 appears as 000123.
    const QByteArray inicial = LimiteCOO(COOInicial);
    const QByteArray final_ = LimiteCOO(COOFinal);
    RotuloMemoria(true, QStringLiteral("ArquivoMFD_Binario_DLL( ") + NomeDoArquivo(NomeArquivo) +
                            QStringLiteral(", ") + QLatin1String(inicial) + QStringLiteral(", ") +
                            QLatin1String(final_) + QStringLiteral(" ) "));
    fsECF->ArquivoMFD_Binario_DLL(tdmfdCOO, NomeArquivo, inicial, final_);
}

// ---------------------------------------------------------------------------
// The legal menu

void TZIVoECF::PafMF_LX_Impressao() { LeituraX(); }

// The LMFC methods pass false for Simplificada and the LMFS ones true; apart from that flag both
// families take the same path.
void TZIVoECF::PafMF_LMFC_Impressao(int CRZInicial, int CRZFinal) { LeituraMemoriaFiscal(CRZInicial, CRZFinal, false); }

void TZIVoECF::PafMF_LMFC_Impressao(const QDateTime& DataInicial, const QDateTime& DataFinal)
{
    LeituraMemoriaFiscal(DataInicial, DataFinal, false);
}

// Signing comes second because the signature is calculated over the finished file. If the reading
// throws, AssinaArquivoComEAD is not reached.
void TZIVoECF::PafMF_LMFC_Espelho(int CRZInicial, int CRZFinal, const QString& PathArquivo)
{
    LeituraMemoriaFiscalSerial(CRZInicial, CRZFinal, PathArquivo, false);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_LMFC_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo)
{
    LeituraMemoriaFiscalSerial(DataInicial, DataFinal, PathArquivo, false);
    AssinaArquivoComEAD(PathArquivo);
}

// Here the driver creates the file, unlike in the Espelho version, where the component saves
// decoded lines. The path is encoded for the driver, while the signing takes it as a QString.
void TZIVoECF::PafMF_LMFC_Cotepe1704(int CRZInicial, int CRZFinal, const QString& PathArquivo)
{
    ArquivoMFD_DLL(CRZInicial, CRZFinal, QFile::encodeName(PathArquivo), TodosDocumentos, finMF, tpcCRZ);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_LMFC_Cotepe1704(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                     const QString& PathArquivo)
{
    // Dates need no counter type, so this overload has none; finMF is what marks the fiscal
    // memory.
    ArquivoMFD_DLL(DataInicial, DataFinal, QFile::encodeName(PathArquivo), TodosDocumentos, finMF);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_LMFS_Impressao(int CRZInicial, int CRZFinal) { LeituraMemoriaFiscal(CRZInicial, CRZFinal, true); }

void TZIVoECF::PafMF_LMFS_Impressao(const QDateTime& DataInicial, const QDateTime& DataFinal)
{
    LeituraMemoriaFiscal(DataInicial, DataFinal, true);
}

// The true reaches both the driver and the label through LeituraMemoriaFiscalSerial, so the log
// tells the simplified reading from the full one.
void TZIVoECF::PafMF_LMFS_Espelho(int CRZInicial, int CRZFinal, const QString& PathArquivo)
{
    LeituraMemoriaFiscalSerial(CRZInicial, CRZFinal, PathArquivo, true);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_LMFS_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo)
{
    LeituraMemoriaFiscalSerial(DataInicial, DataFinal, PathArquivo, true);
    AssinaArquivoComEAD(PathArquivo);
}

// The range is in COO and not in CRZ, as this mirror comes from the detail memory.
void TZIVoECF::PafMF_MFD_Espelho(int COOInicial, int COOFinal, const QString& PathArquivo)
{
    EspelhoMFD_DLL(COOInicial, COOFinal, QFile::encodeName(PathArquivo), TodosDocumentos);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_MFD_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo)
{
    EspelhoMFD_DLL(DataInicial, DataFinal, QFile::encodeName(PathArquivo), TodosDocumentos);
    AssinaArquivoComEAD(PathArquivo);
}

// Differs from the LMFC version in two arguments that belong together: finMFD for the detail
// memory and tpcCOO for bounds that are document numbers.
void TZIVoECF::PafMF_MFD_Cotepe1704(int COOInicial, int COOFinal, const QString& PathArquivo)
{
    ArquivoMFD_DLL(COOInicial, COOFinal, QFile::encodeName(PathArquivo), TodosDocumentos, finMFD, tpcCOO);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_MFD_Cotepe1704(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QString& PathArquivo)
{
    ArquivoMFD_DLL(DataInicial, DataFinal, QFile::encodeName(PathArquivo), TodosDocumentos, finMFD);
    AssinaArquivoComEAD(PathArquivo);
}

// Takes the same path as the Cotepe1704 download by dates; finTDM alone selects the other file.
void TZIVoECF::GerarNotaGaucha(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo)
{
    ArquivoMFD_DLL(DataInicial, DataFinal, QFile::encodeName(PathArquivo), TodosDocumentos, finTDM);
    AssinaArquivoComEAD(PathArquivo);
}

void TZIVoECF::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& DirArquivos)
{
    // Handed straight to the driver: this method sets no label, makes no MFD test and signs
    // nothing itself.
    fsECF->PafMF_GerarCAT52(DataInicial, DataFinal, IncluiDelimitador(DirArquivos), QString());
}

// ---------------------------------------------------------------------------
// Binary downloads and signing

void TZIVoECF::PafMF_ArqMF_Binario(const QString& APathArquivo, bool Assinar)
{
    // Checked first, so that an inactive component is reported as such before the MFD test or the
    // driver is reached.
    if (!fsAtivo)
        throw EZIVoECFNaoInicializado(QStringLiteral("Componente ZIVoECF não está Ativo"));
    ArquivoMF_Binario_DLL(QFile::encodeName(APathArquivo));
    ConcluiArquivoBinario(APathArquivo, QStringLiteral("MF"), Assinar);
}

void TZIVoECF::PafMF_ArqMFD_Binario(const QString& APathArquivo, const QDateTime& DataInicial,
                                    const QDateTime& DataFinal, bool Assinar)
{
    if (!fsAtivo)
        throw EZIVoECFNaoInicializado(QStringLiteral("Componente ZIVoECF não está Ativo"));
    const QByteArray nome = QFile::encodeName(APathArquivo);
    // The period is used only when both dates are given; a zero date on either side requests the
    // whole memory.
    if (!EhDataHoraZero(DataInicial) && !EhDataHoraZero(DataFinal))
        ArquivoMFD_Binario_DLL(nome, DataInicial, DataFinal);
    else
        ArquivoMFD_Binario_DLL(nome);
    ConcluiArquivoBinario(APathArquivo, QStringLiteral("MFD"), Assinar);
}

// Finishes a binary download: makes sure that the file exists and, when asked, writes its
// signature to a separate file. Memoria serves only the error text.
void TZIVoECF::ConcluiArquivoBinario(const QString& APathArquivo, const QString& Memoria, bool Assinar)
{
    const QString arquivo = CaminhoLocal(APathArquivo);
    // A driver call that returns is not taken as proof of a file. The message quotes the path as
    // the caller gave it, not the resolved one.
    if (!QFileInfo(arquivo).isFile())
        throw EZIVoEADException(QStringLiteral("Arquivo %1: \"%2\" não foi gerado").arg(Memoria, APathArquivo));
    if (!Assinar)
        return;
    // The signature goes into a text file beside the download, so the binary content is not
    // altered: dados.bin gets dados.TXT, holding one line that starts with EAD.
    const QByteArray ead = EADEmUso()->CalcularEADArquivo(arquivo);
    // Named from the local file, so that the name-matching of CaminhoLocal cannot turn it
    // back into the binary file.
    GravaArquivoECF(TrocaExtensao(arquivo, QStringLiteral(".TXT")), "EAD" + ead + "\r\n");
}

// Signs a text file through the application's handler or, without one, through the signer in use.
// Both ways return true, so a failure shows only as an exception.
bool TZIVoECF::AssinaArquivoComEAD(const QString& Arquivo)
{
    // The handler replaces the built-in signing completely and receives the path unresolved,
    // without CaminhoLocal.
    if (OnPAFCalcEAD) {
        OnPAFCalcEAD(Arquivo);
        return true;
    }
    // EADEmUso gives the linked signer or creates the internal one on first use, so signing works
    // without a call to SetEAD.
    EADEmUso()->AssinarArquivoComEAD(CaminhoLocal(Arquivo), true);
    return true;
}
