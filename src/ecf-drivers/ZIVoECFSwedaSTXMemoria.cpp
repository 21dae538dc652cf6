// The Sweda STX driver's fiscal memory and detail memory: printed readings, readings as
// text, and the mirror, legal files, binary images and CAT 52 registers written by
// CONVECF.DLL, which is set up through SWC.INI in the program folder.

#include "ZIVoECFSwedaSTX.h"

#include "BibliotecaDinamica.h"
#include "BibliotecaNaPorta.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace {
const QString NomeConvecf = QStringLiteral("CONVECF.DLL");

// The library takes plain C strings, so paths are converted to the system code page before the
// call.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
QString ArquivoLocal(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
QByteArray Data(const QDateTime& D) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), D).toLatin1(); }
// The library takes dates as "dd/mm/yy", whatever the machine's date format.
QByteArray DataCurta(const QDateTime& D) { return FormatDateTime(QStringLiteral("dd/mm/yy"), D).toLatin1(); }
// Pads with zeros on the left for the library's fixed-width number fields: 42 at width 6 becomes
// "000042".
QByteArray Digitos(int Valor, int Largura) { return ZerosEsquerda(Valor, Largura).toLatin1(); }
QByteArray Numero(int Valor) { return QByteArray::number(Valor); }
QByteArray Tipo(bool Simplificada) { return Simplificada ? "S" : "C"; }
}  // namespace

// Entry points of CONVECF.DLL, filled in by CarregaDLL from addresses cast to these types. Each
// signature therefore has to match the exported function exactly, because the compiler cannot
// check it. The calls made through them in these methods treat 1 as success and any other result
// as an error code.
struct TZIVoECFSwedaSTX::TFuncoesConvecf {
    using AbreConnectC = int32_t (*)(int32_t, const char*);
    using Texto5 = int32_t (*)(const char*, const char*, const char*, const char*, const char*);
    using Texto2 = int32_t (*)(const char*, const char*);
    using Texto1 = int32_t (*)(const char*);
    using Nada = int32_t (*)();
    AbreConnectC ECF_AbreConnectC = nullptr;
    // Arguments in order: output file, kind of range ("1" for dates, "2" for COO, "0" for the
    // remaining case), first value, last value, and a fifth text that is "0" in every call here.
    Texto5 ECF_DownloadMFD = nullptr;
    Texto2 ECF_GeraRegistrosCAT52MFD = nullptr;
    Texto1 ECF_DownloadMF = nullptr;
    // Arguments in order: the "2" or "3" chosen from the purpose, first value, last value, output
    // file, and the name of the fiscal memory image.
    Texto5 ECF_ReproduzirMemoriaFiscalMFD = nullptr;
    Nada ECF_FechaPortaSerial = nullptr;
};

TZIVoECFSwedaSTX::TZIVoECFSwedaSTX(QObject* AOwner)
    : TZIVoECFClass(AOwner), fsCache34(std::make_unique<TZIVoECFSwedaCache>())
{
    AplicaConfigModelo(ecfSwedaSTX);
    SetPaginaDeCodigo(1252);
    fpIdentificaConsumidorRodape = true;
}

// Defined here and not in the header because TFuncoesConvecf is complete only in this file, and
// destroying the object that fsFuncoes owns needs the complete type.
TZIVoECFSwedaSTX::~TZIVoECFSwedaSTX() = default;

// ---- printed readings and readings as text

void TZIVoECFSwedaSTX::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    EnviaComando("17|" + Numero(ReducaoInicial) + '|' + Numero(ReducaoFinal) + '|' + Tipo(Simplificada));
}

void TZIVoECFSwedaSTX::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                            bool Simplificada)
{
    // Set before the command goes out, so that the setting is already in force when EnviaComando
    // handles it.
    SetAguardaImpressao(true);
    EnviaComando("18|" + Data(DataInicial) + '|' + Data(DataFinal) + '|' + Tipo(Simplificada));
}

void TZIVoECFSwedaSTX::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                  bool Simplificada)
{
    // The minimum timeout grows with the range: reductions 100 to 200 give 100 / 2 + 30 = 80. The
    // division is between integers, so a range of one or two reductions stays at 30 or 31.
    LeituraSerial("17|" + Numero(ReducaoInicial) + '|' + Numero(ReducaoFinal) + '|' + Tipo(Simplificada) +
                      "|TXT|CPWIN",
                  (ReducaoFinal - ReducaoInicial) / 2 + 30, Linhas);
}

void TZIVoECFSwedaSTX::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                  QStringList& Linhas, bool Simplificada)
{
    // Half the number of days plus 30: 1 to 31 January is 30 days apart and gives a minimum
    // timeout of 45.
    LeituraSerial("18|" + Data(DataInicial) + '|' + Data(DataFinal) + '|' + Tipo(Simplificada) + "|TXT||CPWIN",
                  int(DataInicial.date().daysTo(DataFinal.date())) / 2 + 30, Linhas);
}

void TZIVoECFSwedaSTX::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                        TZIVoECFTipoDocumentoSet Documentos)
{
    // The command carries only the period, so the choice of document kinds has no effect on what
    // is read.
    Q_UNUSED(Documentos);
    LeituraSerial("45|" + Data(DataInicial) + '|' + Data(DataFinal) + "|TXT|CPWIN",
                  int(DataInicial.date().daysTo(DataFinal.date())) / 2 + 30, Linhas);
}

void TZIVoECFSwedaSTX::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                        TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    LeituraSerial("44|" + Numero(COOInicial) + '|' + Numero(COOFinal) + "||TXT|CPWIN", (COOFinal - COOInicial) / 2 + 30,
                  Linhas);
}

// ---- CONVECF.DLL

QString TZIVoECFSwedaSTX::DescricaoErroDLL(int Codigo)
{
    // Code 0 is an error here, since the library reports success with 1. A code without a text of
    // its own still yields its number: -3 gives "Cod.: -3 - Não existe movimento", while -5 gives
    // just "Cod.: -5".
    QString texto;
    switch (Codigo) {
    case 0: texto = QStringLiteral("Erro de comunicação."); break;
    case -1: texto = QStringLiteral("Falta movimento em um dos arquivos binários."); break;
    case -2: texto = QStringLiteral("Parâmetro inválido na função."); break;
    case -3: texto = QStringLiteral("Não existe movimento"); break;
    case -27: texto = QStringLiteral("Status do ECF diferente de 6,0,0,0 (Ack,St1,St2,St3)."); break;
    case -30: texto = QStringLiteral("Não implementado no modelo conectado."); break;
    default: break;
    }
    return QStringLiteral("Cod.: ") + QString::number(Codigo) + (texto.isEmpty() ? QString() : QStringLiteral(" - ") + texto);
}

// Can be called before every use of the library. The two holders are created once, and a pointer
// that is already set is not looked up again, so a later call only fetches what is still null.
void TZIVoECFSwedaSTX::CarregaDLL()
{
    if (!fsConvecf)
        fsConvecf = std::make_unique<TBibliotecaDinamica>();
    if (!fsFuncoes)
        fsFuncoes = std::make_unique<TFuncoesConvecf>();
    auto carrega = [&](auto& Campo, const char* Nome) {
        // The generic lambda takes each field by reference and casts the address to that field's
        // own pointer type, which is why the reference has to be stripped from decltype first.
        if (!Campo)
            Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(
                FuncaoDaBiblioteca(*this, *fsConvecf, PathDLL(), NomeConvecf, Nome));
    };
    TFuncoesConvecf& x = *fsFuncoes;
    carrega(x.ECF_AbreConnectC, "ECF_AbreConnectC");
    carrega(x.ECF_DownloadMFD, "ECF_DownloadMFD");
    carrega(x.ECF_GeraRegistrosCAT52MFD, "ECF_GeraRegistrosCAT52MFD");
    carrega(x.ECF_DownloadMF, "ECF_DownloadMF");
    carrega(x.ECF_ReproduzirMemoriaFiscalMFD, "ECF_ReproduzirMemoriaFiscalMFD");
    carrega(x.ECF_FechaPortaSerial, "ECF_FechaPortaSerial");
}

// Hands the port over to the library: SWC.INI must hold the port, speed, log file and folder
// before ECF_AbreConnectC is called. It relies on fsFuncoes being filled, so CarregaDLL has to
// come first, as ComBiblioteca arranges.
void TZIVoECFSwedaSTX::AbrePortaDLL()
{
    // Only the digits of the port name are kept, so "COM3" gives 3. A name without digits, or no
    // device at all, gives 0.
    const int porta = Device() ? StrToIntDef(SoNumeros(Device()->Porta()), 0) : 0;
    const int velocidade = Device() ? Device()->Baud() : 0;
    Dorme(500);  // the driver stepped aside: its port is closed
    const QString pasta = fsApplicationPath.isEmpty() ? PastaPrograma() : fsApplicationPath;
    {
        // The inner block ends the life of ini before the library is opened, so this object no
        // longer has the settings file in hand when ECF_AbreConnectC runs.
        TIniFile ini(pasta + QStringLiteral("SWC.INI"));
        ini.WriteInteger(QStringLiteral("COMUNICAÇÃO"), QStringLiteral("PORTA"), porta);
        ini.WriteInteger(QStringLiteral("COMUNICAÇÃO"), QStringLiteral("VELOCIDADE"), velocidade);
        ini.WriteString(QStringLiteral("COMUNICAÇÃO"), QStringLiteral("LOG"), pasta + QStringLiteral("LogDLLSweda.txt"));
        ini.WriteString(QStringLiteral("SWEDA"), QStringLiteral("DIRETORIO"), pasta);
    }
    const int r = fsFuncoes->ECF_AbreConnectC(0, Local8(pasta).constData());
    // Raising here reports the failed opening through the same exception type as the later library
    // errors, with the raw return code in the message.
    if (r != 1)
        throw EZIVoECFErro(QStringLiteral("Erro: ") + QString::number(r) +
                           QStringLiteral(" ao abrir a Porta com:\r\nECF_AbrePortaSerial"));
}

// Common path of every library operation in this class. It supplies the opening step, the caller's
// work and the closing step to ComBibliotecaNaPorta, and passes IgnoraReativacao through. Corpo
// should hold only library calls and their checks; file checks and copies are done by the callers
// after this returns.
void TZIVoECFSwedaSTX::ComBiblioteca(const std::function<void()>& Corpo, bool IgnoraReativacao)
{
    // Loading comes first because both the opening and the closing lambda dereference fsFuncoes,
    // and because a load that raises then does so before the port is handed over.
    CarregaDLL();
    ComBibliotecaNaPorta(
        *this, [this] { AbrePortaDLL(); }, Corpo, [this] { fsFuncoes->ECF_FechaPortaSerial(); }, IgnoraReativacao);
}

// A return code of 1 alone is not taken as proof of a result, so the output is looked for on disk
// as well. Only its presence is tested, not its size or content.
void TZIVoECFSwedaSTX::ConfereArquivo(const QString& Arquivo, const QString& Funcao)
{
    if (!QFile::exists(Arquivo))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de ") + Funcao + QStringLiteral(".\r\nArquivo: \"") + Arquivo +
                           QStringLiteral("\" não gerado"));
}

// Brings the image from the library's own folder to the place the caller asked for. A missing
// source is not reported here; the callers run ConfereArquivo next, which raises if the
// destination does not exist.
void TZIVoECFSwedaSTX::CopiaImagem(const QString& Guardado, const QString& Arquivo)
{
    const QString origem = CaminhoLocal(Guardado);
    // The comparison must come before the removal below: if both names refer to the same file,
    // removing the destination would delete the only image.
    if (!QFile::exists(origem) || QFileInfo(origem) == QFileInfo(Arquivo))
        return;
    // QFile::copy refuses to overwrite, so an existing destination has to go first.
    QFile::remove(Arquivo);
    QFile::copy(origem, Arquivo);
}

void TZIVoECFSwedaSTX::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBiblioteca([&] {
        // "2" selects a range by COO, each number padded to six digits: 42 goes as "000042". The
        // converted strings are temporaries that live until the call expression ends, so their
        // pointers are valid only during the call.
        const int r = fsFuncoes->ECF_DownloadMFD(Local8(arquivo).constData(), "2", Digitos(COOInicial, 6).constData(),
                                                 Digitos(COOFinal, 6).constData(), "0");
        if (r != 1)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMFD.\r\n") + DescricaoErroDLL(r));
    });
    ConfereArquivo(arquivo, QStringLiteral("ECF_DownloadMFD"));
}

void TZIVoECFSwedaSTX::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBiblioteca([&] {
        // "1" selects a range by date, with the year in two digits: 5 March 2024 goes as
        // "05/03/24".
        const int r = fsFuncoes->ECF_DownloadMFD(Local8(arquivo).constData(), "1", DataCurta(DataInicial).constData(),
                                                 DataCurta(DataFinal).constData(), "0");
        if (r != 1)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMFD.\r\n") + DescricaoErroDLL(r));
    });
    ConfereArquivo(arquivo, QStringLiteral("ECF_DownloadMFD"));
}

// Produces the legal file for both ArquivoMFD_DLL overloads. Depending on the purpose it first
// downloads a fiscal memory image, then has the library reproduce the range into NomeArquivo.
// Primeiro and Ultimo arrive already formatted, and PorData must agree with that format, because
// it also decides whether finTDM downloads an image.
void TZIVoECFSwedaSTX::ReproduzMemoria(TZIVoECFFinalizaArqMFD Finalidade, const QByteArray& Primeiro,
                                       const QByteArray& Ultimo, const QByteArray& NomeArquivo, bool PorData)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBiblioteca([&] {
        // Stays empty when neither branch below applies, for instance finTDM by counter.
        // constData() of an empty QByteArray still points to a terminated string, so the library
        // never receives a null pointer.
        QByteArray mf;
        if (PorData && Finalidade == finTDM) {
            // The reproduction reads the image just downloaded.
            mf = "ZIVo.MF";
            const int r = fsFuncoes->ECF_DownloadMF(mf.constData());
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMF.\r\n") + DescricaoErroDLL(r));
        } else if (Finalidade == finMF) {
            // The image is written beside the requested file: an output of C:/saida/x.txt uses
            // C:/saida/MF.BIN. An older copy is removed first so that it cannot be mistaken for
            // the new download.
            const QString binario = QFileInfo(arquivo).absolutePath() + QStringLiteral("/MF.BIN");
            QFile::remove(binario);
            mf = Local8(binario);
            const int r = fsFuncoes->ECF_DownloadMF(mf.constData());
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar xECFDownloadMF\r\nCod.: ") + QString::number(r));
        }
        // finTDM asks for "3" and every other purpose, finMF included, for "2".
        const int r = fsFuncoes->ECF_ReproduzirMemoriaFiscalMFD(Finalidade == finTDM ? "3" : "2", Primeiro.constData(),
                                                                Ultimo.constData(), Local8(arquivo).constData(),
                                                                mf.constData());
        if (r != 1)
            throw EZIVoECFErro((PorData ? QStringLiteral("Erro ao executar ECF_ReproduzirMemoriaFiscalMFD.\r\n")
                                        : QStringLiteral("Erro ao executar xECF_ReproduzirMemoriaFiscalMFD.\r\n")) +
                               DescricaoErroDLL(r));
    });
    ConfereArquivo(arquivo, QStringLiteral("ECF_DownloadMFD"));
}

void TZIVoECFSwedaSTX::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                      TZIVoECFTipoContador TipoContador)
{
    Q_UNUSED(Documentos);
    // The library's counter width depends on the kind of counter: 12 goes as "0012" for a CRZ and
    // as "0000012" for the others.
    const int largura = TipoContador == tpcCRZ ? 4 : 7;
    ReproduzMemoria(Finalidade, Digitos(ContInicial, largura), Digitos(ContFinal, largura), NomeArquivo, false);
}

void TZIVoECFSwedaSTX::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                      TZIVoECFFinalizaArqMFD Finalidade)
{
    Q_UNUSED(Documentos);
    ReproduzMemoria(Finalidade, DataCurta(DataInicial), DataCurta(DataFinal), NomeArquivo, true);
}

void TZIVoECFSwedaSTX::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // Read before ComBiblioteca, while the driver still holds the port, since the library takes
    // the port over inside it.
    const QString serie = NumSerie();
    // The library keeps its images in one folder per printer: serial number ABC is looked for as
    // SWEDA/ABC/ABC.MF under the program folder.
    const QString guardado = fsApplicationPath + QStringLiteral("SWEDA/") + serie + u'/' + serie + QStringLiteral(".MF");
    GravaLog(Local8(QStringLiteral("  Arquivo Binario deve estar em: ") + guardado));
    GravaLog("   xECF_DownloadMF");
    ComBiblioteca(
        [&] {
            // Only the bare file name is given to the library, without the folder. The finished
            // image is then collected from guardado by CopiaImagem.
            const int r = fsFuncoes->ECF_DownloadMF(Local8(QFileInfo(arquivo).fileName()).constData());
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMF.\r\n") + DescricaoErroDLL(r));
        },
        true);
    CopiaImagem(guardado, arquivo);
    ConfereArquivo(arquivo, QStringLiteral("ECF_DownloadMF"));
}

void TZIVoECFSwedaSTX::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                              const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // The folder is named after the printer's serial number, but the file after that of its detail
    // memory.
    const QString guardado = fsApplicationPath + QStringLiteral("SWEDA/") + NumSerie() + u'/' + NumSerieMFD() +
                             QStringLiteral(".MFD");
    GravaLog(Local8(QStringLiteral("  Arquivo Binario deve estar em: ") + guardado));
    GravaLog("   xECF_DownloadMFD");
    // Any type other than date or COO becomes "0". StrInicial and StrFinal are passed on
    // untouched, so the caller must already have them in the format that goes with the type.
    const char* tipo = Tipo == tdmfdData ? "1" : Tipo == tdmfdCOO ? "2" : "0";
    ComBiblioteca(
        [&] {
            const int r = fsFuncoes->ECF_DownloadMFD(Local8(QFileInfo(arquivo).fileName()).constData(), tipo,
                                                     StrInicial.constData(), StrFinal.constData(), "0");
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMFD.\r\n") + DescricaoErroDLL(r));
        },
        true);
    CopiaImagem(guardado, arquivo);
    ConfereArquivo(arquivo, QStringLiteral("ECF_DownloadMFD"));
}

void TZIVoECFSwedaSTX::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                        const QString& DirArquivos, const QString& NumeroSerie)
{
    Q_UNUSED(DirArquivos);
    Q_UNUSED(NumeroSerie);
    ComBiblioteca(
        [&] {
            GravaLog("   xECF_DownloadMF");
            // One download serves the whole period; each daily call below names this same image.
            int r = fsFuncoes->ECF_DownloadMF("ZIVo.MF");
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMF.\r\n") + DescricaoErroDLL(r));
            // Both ends are included: 1 to 3 March at the same time of day makes three calls. A
            // start after the end makes none, though the image has been downloaded by then. The
            // first day that fails stops the loop and is named in the message; files from earlier
            // days are not undone.
            for (QDateTime dia = DataInicial; dia <= DataFinal; dia = dia.addSecs(24 * 3600)) {
                // This call receives the year in four digits, unlike the date ranges of the other
                // library functions.
                r = fsFuncoes->ECF_GeraRegistrosCAT52MFD("ZIVo.MF", Data(dia).constData());
                if (r != 1)
                    throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_GeraRegistrosCAT52MFD.\r\n") +
                                       DescricaoErroDLL(r) + QStringLiteral("\r\nPara a data de: \"") +
                                       QString::fromLatin1(Data(dia)) + u'"');
            }
        },
        true);
}
