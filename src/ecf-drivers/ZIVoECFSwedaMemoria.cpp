// The Sweda driver's fiscal memory and detail memory: printed readings, readings as
// block reports, and the mirror and legal files written by CONVECF.DLL.

#include "ZIVoECFSweda.h"

#include "BibliotecaDinamica.h"
#include "BibliotecaNaPorta.h"
#include "CamposECF.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace {
const QString NomeConvecf = QStringLiteral("CONVECF.DLL");

// The library takes plain char paths, so names are encoded in the system's code page.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
QString ArquivoLocal(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
QByteArray DDMMYY(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyy"), Data).toLatin1(); }
// The library takes dates as "DD/MM/YY", whatever the machine's date format.
QByteArray DataBarras(const QDateTime& Data) { return FormatDateTime(QStringLiteral("dd/mm/yy"), Data).toLatin1(); }
// The width matters because the numbers are joined in the commands without a separator.
QByteArray Digitos(int Valor, int Largura) { return CampoNumerico(QString::number(Valor), Largura); }
}  // namespace

// Entry points of CONVECF.DLL, null until CarregarFuncoesDLL resolves them. The signatures must
// match the library exactly, since the casts hide any difference from the compiler. The callers
// take a result of 1 as success.
struct TZIVoECFSweda::TFuncoesConvecf {
    using Porta = int32_t (*)();
    using DownloadMFD = int32_t (*)(const char*, const char*, const char*, const char*, const char*);
    using DownloadMF = int32_t (*)(const char*);
    using Reproduzir = int32_t (*)(const char*, const char*, const char*, const char*, const char*);
    Porta AbrePortaSerial = nullptr;
    DownloadMFD DownloadMFD_ = nullptr;
    Reproduzir ReproduzirMemoriaFiscalMFD = nullptr;
    Porta FechaPortaSerial = nullptr;
    DownloadMF DownloadMF_ = nullptr;
};

TZIVoECFSweda::TZIVoECFSweda(QObject* AOwner) : TZIVoECFClass(AOwner) { AplicaConfigModelo(ecfSweda); }

// Defined here rather than in the header because destroying fsFuncoes needs the complete
// TFuncoesConvecf, which exists just in this unit.
TZIVoECFSweda::~TZIVoECFSweda() = default;

// ---- printed readings and block reports

void TZIVoECFSweda::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    // The wait grows with the range: on swdB, reductions 1 to 50 give 400 + 49 = 449.
    const int base = v == swdB ? 400 : v == swdST ? 40 : 180;
    SetAguardaImpressao(true);
    // The simplified form is requested on swdST alone; other versions silently get the full
    // reading.
    EnviaComando("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) +
                     (Simplificada && v == swdST ? "NS" : ""),
                 base + (ReducaoFinal - ReducaoInicial));
}

void TZIVoECFSweda::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    const int base = v == swdB ? 400 : v == swdST ? 40 : 180;
    SetAguardaImpressao(true);
    // Same scheme by date, with one more unit of wait for each day: on swdST, 1 to 31 January
    // gives 40 + 30 = 70.
    EnviaComando("16" + DDMMYY(DataInicial) + DDMMYY(DataFinal) + (Simplificada && v == swdST ? "NS" : ""),
                 base + int(DataInicial.date().daysTo(DataFinal.date())));
}

void TZIVoECFSweda::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                               bool Simplificada)
{
    // A '|' after the range distinguishes this from the printed reading, as in "1500010050|", and
    // the simplified suffix is "S" instead of "NS".
    LerRelatorioSerial("15" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + "|" +
                           (Simplificada && VersaoSweda() == swdST ? "S" : ""),
                       Linhas);
}

void TZIVoECFSweda::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                               QStringList& Linhas, bool Simplificada)
{
    LerRelatorioSerial("16" + DDMMYY(DataInicial) + DDMMYY(DataFinal) + "|" +
                           (Simplificada && VersaoSweda() == swdST ? "S" : ""),
                       Linhas);
}

void TZIVoECFSweda::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                     TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    // Reading the detail memory as a block report exists for swdST alone. Documentos has no
    // effect: the command carries nothing but the range.
    if (VersaoSweda() != swdST)
        ErroNaoImplementado(QStringLiteral("LeituraMFDSerial"));
    // This range ends in '#', not in the '|' of the fiscal memory readings, and its numbers are
    // six wide rather than four.
    LerRelatorioSerial("55" + Digitos(COOInicial, 6) + Digitos(COOFinal, 6) + "#", Linhas);
    Dorme(300);
}

void TZIVoECFSweda::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                     TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    if (VersaoSweda() != swdST)
        ErroNaoImplementado(QStringLiteral("LeituraMFDSerial"));
    LerRelatorioSerial("56" + DDMMYY(DataInicial) + DDMMYY(DataFinal) + "#", Linhas);
    Dorme(300);
}

// ---- CONVECF.DLL

QString TZIVoECFSweda::PastaDLL() const
{
    // Without a library folder the companion files are looked for in the program folder,
    // never in whatever folder the process happens to run in.
    return PathDLL().isEmpty() ? PastaPrograma() : PathDLL();
}

void TZIVoECFSweda::CarregarFuncoesDLL()
{
    const QString pasta = PastaDLL();
    // Checked before CONVECF.DLL is loaded, so that a missing companion is reported by its own
    // name.
    if (!QFile::exists(TBibliotecaDinamica::ArquivoDaBiblioteca(pasta, QStringLiteral("Swmfd.dll"))))
        throw EZIVoECFErro(QStringLiteral("Não foi encontrada a dll auxiliar Swmfd.dll."));
    // Runs before each use of the library, not just the first. A file that does not exist is no
    // error, as the result is ignored.
    QFile::remove(CaminhoLocal(pasta + QStringLiteral("SWC.INI")));
    if (!fsConvecf)
        fsConvecf = std::make_unique<TBibliotecaDinamica>();
    if (!fsFuncoes)
        fsFuncoes = std::make_unique<TFuncoesConvecf>();
    // Resolves a function only while its pointer is null, so later calls cost nothing and a load
    // that stopped halfway resumes with the missing ones. The pointers are valid only as long as
    // fsConvecf keeps the library loaded.
    auto carrega = [&](auto& Campo, const char* Nome) {
        if (!Campo)
            Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(
                FuncaoDaBiblioteca(*this, *fsConvecf, pasta, NomeConvecf, Nome));
    };
    TFuncoesConvecf& x = *fsFuncoes;
    carrega(x.AbrePortaSerial, "ECF_AbrePortaSerial");
    carrega(x.DownloadMFD_, "ECF_DownloadMFD");
    carrega(x.ReproduzirMemoriaFiscalMFD, "ECF_ReproduzirMemoriaFiscalMFD");
    carrega(x.FechaPortaSerial, "ECF_FechaPortaSerial");
    carrega(x.DownloadMF_, "ECF_DownloadMF");
}

void TZIVoECFSweda::AbrirPortaDLL()
{
    // The pointer is not tested here: CarregarFuncoesDLL must have run before, as ComBiblioteca
    // ensures.
    const int r = fsFuncoes->AbrePortaSerial();
    if (r != 1)
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ao abrir a Porta com:\r\nECF_AbrePortaSerial").arg(r));
}

void TZIVoECFSweda::ComBiblioteca(const std::function<void()>& Corpo, bool IgnoraReativacao)
{
    // Loading comes before the port is handed over, so a missing library or function is reported
    // with the driver's own connection still untouched. Corpo can then count on the functions
    // being resolved and the port opened by the library.
    CarregarFuncoesDLL();
    ComBibliotecaNaPorta(
        *this, [this] { AbrirPortaDLL(); }, Corpo,
        [this] {
            // The result of closing is ignored, unlike that of opening.
            if (fsFuncoes->FechaPortaSerial)
                fsFuncoes->FechaPortaSerial();
        },
        IgnoraReativacao);
}

// Tipo tells the library how to read the two limits: "1" for dates and "2" for COO numbers. Both
// EspelhoMFD_DLL overloads end here.
void TZIVoECFSweda::EspelhoDLL(const QByteArray& Tipo, const QByteArray& Primeiro, const QByteArray& Ultimo,
                               const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBiblioteca([&] {
        // The temporary arrays behind constData() live until the call returns; keeping one of
        // these pointers for later use would leave it dangling.
        const int r = fsFuncoes->DownloadMFD_(Local8(arquivo).constData(), Tipo.constData(), Primeiro.constData(),
                                              Ultimo.constData(), "0");
        if (r != 1)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMFD.\r\nCod.: %1").arg(r));
    });
    // A return of 1 is not taken as proof: the file must exist as well. The test waits until
    // ComBiblioteca has finished with the port.
    if (!QFile::exists(arquivo))
        throw EZIVoECFErro(
            QStringLiteral("Erro na execução de ECF_DownloadMFD.\r\nArquivo: \"%1\" não gerado").arg(arquivo));
}

void TZIVoECFSweda::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                   const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    EspelhoDLL("1", DataBarras(DataInicial), DataBarras(DataFinal), NomeArquivo);
}

void TZIVoECFSweda::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                   TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    // COO limits are sent six wide, as in LeituraMFDSerial.
    EspelhoDLL("2", Digitos(COOInicial, 6), Digitos(COOFinal, 6), NomeArquivo);
}

// Works in two steps within one session of the library: the fiscal memory is downloaded to a
// binary file, and the requested file is then produced from it.
void TZIVoECFSweda::MemoriaFiscalDLL(const QByteArray& Primeiro, const QByteArray& Ultimo,
                                     const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // The intermediate file goes beside the requested one: for /dados/saida.txt it is
    // /dados/MF.BIN. It stays there afterwards.
    const QString mf = QFileInfo(arquivo).absolutePath() + QStringLiteral("/MF.BIN");
    ComBiblioteca([&] {
        // An MF.BIN left by an earlier run must go, or the second step could work on old data.
        QFile::remove(mf);
        int r = fsFuncoes->DownloadMF_(Local8(mf).constData());
        if (r != 1)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar xECFDownloadMF\r\nCod.: %1").arg(r));
        // The first argument is the same for dates and counters; the kind of range shows only in
        // the form of Primeiro and Ultimo.
        r = fsFuncoes->ReproduzirMemoriaFiscalMFD("2", Primeiro.constData(), Ultimo.constData(),
                                                  Local8(arquivo).constData(), Local8(mf).constData());
        if (r != 1)
            throw EZIVoECFErro(
                QStringLiteral("Erro ao executar xECF_ReproduzirMemoriaFiscalMFD.\r\nCod.: %1").arg(r));
    });
    if (!QFile::exists(arquivo))
        throw EZIVoECFErro(
            QStringLiteral("Erro na execução de ECF_DownloadMFD.\r\nArquivo: \"%1\" não gerado").arg(arquivo));
}

void TZIVoECFSweda::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                   const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                   TZIVoECFFinalizaArqMFD Finalidade)
{
    // Neither the document types nor the purpose reach the library: the result depends on the
    // period alone.
    Q_UNUSED(Documentos);
    Q_UNUSED(Finalidade);
    MemoriaFiscalDLL(DataBarras(DataInicial), DataBarras(DataFinal), NomeArquivo);
}

void TZIVoECFSweda::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                   TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                   TZIVoECFTipoContador TipoContador)
{
    Q_UNUSED(Documentos);
    Q_UNUSED(Finalidade);
    // CRZ limits are sent four wide, those of the other counter types seven wide.
    const int largura = TipoContador == tpcCRZ ? 4 : 7;
    MemoriaFiscalDLL(Digitos(ContInicial, largura), Digitos(ContFinal, largura), NomeArquivo);
}

void TZIVoECFSweda::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    const QString nome = QFileInfo(arquivo).fileName();
    GravaLog("   xECF_DownloadMF");
    // The final true is IgnoraReativacao, which the other users of ComBiblioteca leave at its
    // default.
    ComBiblioteca(
        [&] {
            // Just the bare name is passed, not the path, which is why the result has to be looked
            // for in the library's folder below.
            const int r = fsFuncoes->DownloadMF_(Local8(nome).constData());
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar ECF_DownloadMF.\r\nCod.: %1").arg(r));
        },
        true);
    // The library writes into its own folder: the file is brought to where it was asked for.
    const QString daBiblioteca = CaminhoLocal(PastaDLL() + nome);
    // A file already at the destination is left alone. The result of the rename needs no test,
    // since the existence check that follows also catches a failed move.
    if (!QFile::exists(arquivo) && QFile::exists(daBiblioteca))
        QFile::rename(daBiblioteca, arquivo);
    if (!QFile::exists(arquivo))
        throw EZIVoECFErro(
            QStringLiteral("Erro na execução de ECF_DownloadMF.\r\nArquivo: \"%1\" não gerado").arg(arquivo));
}
