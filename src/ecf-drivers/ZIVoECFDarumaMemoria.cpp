// The Daruma driver's fiscal memory readings (printed or captured), the captured X and
// detail-memory readings, and the files and settings made through DarumaFrameWork.dll.

#include "ZIVoECFDaruma.h"

#include "BibliotecaDinamica.h"
#include "CamposECF.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstdint>

namespace {
const QString NomeDLL = QStringLiteral("DarumaFrameWork.dll");

using C = const char*;
using TFuncao1 = int32_t (*)(C);
using TFuncao2 = int32_t (*)(C, C);
using TFuncao3 = int32_t (*)(C, C, C);
using TFuncao4 = int32_t (*)(C, C, C, C);
using TFuncao7 = int32_t (*)(C, C, C, C, C, C, C);

// The printer's own commands and the mirror and download calls use two-digit years; the legal file
// reports use Data8(), with four. 5 March 2024 is "050324" here and "05032024" there. A null date
// gives an empty text.
QByteArray Data6(const QDateTime& D) { return D.toString(QStringLiteral("ddMMyy")).toLatin1(); }
QByteArray Data8(const QDateTime& D) { return D.toString(QStringLiteral("ddMMyyyy")).toLatin1(); }
// The library takes plain char strings, so keys, values and paths are converted to the system code
// page before they are passed.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
QString ArquivoLocal(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
// The folder is absolute and ends with the separator, so a file name can be appended directly.
QString PastaDe(const QString& Arquivo) { return IncluiDelimitador(QFileInfo(Arquivo).absolutePath()); }

[[noreturn]] void ErroChamada(const QString& Funcao, int Codigo)
{
    throw EZIVoECFErro(QStringLiteral("Erro ao executar %1.\r\nCod.: %2 ").arg(Funcao).arg(Codigo) +
                       TZIVoECFDaruma::DescricaoRetornoDLL(Codigo));
}

// The library's name of a legal file's purpose; empty for one it does not make.
QByteArray FinalidadeDLL(TZIVoECFFinalizaArqMFD Finalidade)
{
    // The empty result is how callers learn that a purpose is unsupported; they test for it and
    // raise their own message.
    switch (Finalidade) {
    case finMF: return "MF";
    case finMFD: return "MFD";
    case finTDM: return "TDM";
    case finNFP: return "NFP";
    case finNFPTDM: return "NFPTDM";
    case finSintegra: return "SINTEGRA";
    case finSPED: return "SPED";
    default: return QByteArray();
    }
}

// 1 is the single result taken as success: zero and the negative codes all end in an exception
// carrying the description of the code.
void VerificaChamada(int Resultado, const QString& Funcao)
{
    if (Resultado != 1)
        ErroChamada(Funcao, Resultado);
}
}  // namespace

// The entry points of the library. A null pointer means not resolved yet: CarregaFuncoesDLL()
// fills the gaps and DescarregaDLL() sets them all back to null. The signatures are not checked
// when a symbol is loaded, so a field's type must match the real function.
struct TZIVoECFDaruma::TFuncoesDaruma {
    TFuncao3 CarregarBitmapPromocional = nullptr;
    TFuncao1 DefinirModoRegistro = nullptr;
    TFuncao1 DefinirProduto = nullptr;  // loaded with the others, never called
    TFuncao2 AlterarValor = nullptr;
    TFuncao3 GerarEspelhoMFD = nullptr;
    TFuncao4 GerarRelatorio = nullptr;
    TFuncao7 GerarRelatorioOffline = nullptr;
    TFuncao1 DownloadMF = nullptr;
    TFuncao4 DownloadMFD = nullptr;
};

// (Here, where the library's types are complete.)
TZIVoECFDaruma::TZIVoECFDaruma(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    // The model's settings are applied first and the two lines below then set this driver's own
    // values; 28591 is ISO 8859-1.
    AplicaConfigModelo(ecfDaruma);
    fpIdentificaConsumidorRodape = true;
    SetPaginaDeCodigo(28591);
}

TZIVoECFDaruma::~TZIVoECFDaruma()
{
    // The library object exists only if some operation needed it, hence the test.
    if (fsBiblioteca)
        fsBiblioteca->Liberar();
}

// ---- readings

void TZIVoECFDaruma::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    // Forgetting the kept number makes NumCupom() ask the printer again after the report.
    fsNumCupom.clear();
    SetAguardaImpressao(true);
    // Both limits have six digits and no separator: reductions 1 to 50 give "000001000050".
    const QByteArray faixa = Inteiro(ReducaoInicial, 6) + Inteiro(ReducaoFinal, 6);
    // The waiting time grows with the range, two for each reduction over a base of 20: 1 to 50
    // gives 2 * 49 + 20 = 118. A fixed limit would cut off long reports.
    const int tempo = 2 * (ReducaoFinal - ReducaoInicial) + 20;
    // For the MFD dialect "2" and "3" ask for the printed report, simplified and full; "0" and "1"
    // in the captured versions ask for the same data over the line. The other dialects tell
    // simplified from full by the case of the letter.
    if (fpMFD)
        Comando(FsF(0xE9) + (Simplificada ? "2" : "3") + faixa, tempo);
    else
        Comando(QByteArray(1, ESC) + char(DialetoFS2000() ? 0xFB : 0xD1) + (Simplificada ? "X" : "x") + faixa, tempo);
}

void TZIVoECFDaruma::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    fsNumCupom.clear();
    SetAguardaImpressao(true);
    const QByteArray faixa = Data6(DataInicial) + Data6(DataFinal);
    // Two for each day over the base of 20, so a range of 30 days waits 80.
    const int tempo = 2 * DiasEntre(DataInicial, DataFinal) + 20;
    if (fpMFD)
        Comando(FsF(0xE9) + (Simplificada ? "2" : "3") + faixa, tempo);
    else
        Comando(QByteArray(1, ESC) + char(DialetoFS2000() ? 0xFB : 0xD1) + (Simplificada ? "X" : "x") + faixa, tempo);
}

// Shared by all the captured readings: it sends the command, strips the frame of the reply,
// removes the printing sequences and splits the rest into lines. Linhas is replaced, not added to.
// An exception from Comando() leaves it untouched.
void TZIVoECFDaruma::Captura(const QByteArray& cmd, int TimeOut, QStringList& Linhas)
{
    fsNumCupom.clear();
    // Set before the command goes out, because a report has no fixed length and its end is known
    // by the FFh CR pair.
    fsEsperaFFCR = true;
    QByteArray r = Comando(cmd, TimeOut);
    // The reply's colon opens it; FFh CR ends it.
    if (r.startsWith(':'))
        r.remove(0, 1);
    // The search runs from the end, so an equal pair inside the report does not cut it short. If
    // the pair is missing, the text is kept whole.
    const qsizetype fim = r.lastIndexOf(QByteArray("\xFF\r"));
    if (fim >= 0)
        r.truncate(fim);
    // The longer sequences go first: removing the lone NUL first would leave the ESC
    // sequences that end in NUL behind.
    QList<QByteArray> sequencias = ComandosImpressao();
    // The sort is stable, so sequences of the same length keep the order of the list and the
    // result does not vary.
    std::stable_sort(sequencias.begin(), sequencias.end(),
                     [](const QByteArray& A, const QByteArray& B) { return A.size() > B.size(); });
    for (const QByteArray& seq : sequencias)
        r.replace(seq, QByteArray());
    // The text is decoded after the sequences are gone, since those are raw bytes and have to be
    // matched before the code page changes them.
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

void TZIVoECFDaruma::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                bool Simplificada)
{
    const QByteArray faixa = Inteiro(ReducaoInicial, 6) + Inteiro(ReducaoFinal, 6);
    // The captured form uses D1h with "S" or "s" for both non-MFD dialects, unlike the printed
    // one, which has a separate code for FS2000.
    const QByteArray cmd = fpMFD ? FsF(0xE9) + (Simplificada ? "0" : "1") + faixa
                                 : QByteArray(1, ESC) + char(0xD1) + (Simplificada ? "S" : "s") + faixa;
    Captura(cmd, 2 * (ReducaoFinal - ReducaoInicial) + 20, Linhas);
}

void TZIVoECFDaruma::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                QStringList& Linhas, bool Simplificada)
{
    const QByteArray faixa = Data6(DataInicial) + Data6(DataFinal);
    const QByteArray cmd = fpMFD ? FsF(0xE9) + (Simplificada ? "0" : "1") + faixa
                                 : QByteArray(1, ESC) + char(0xD1) + (Simplificada ? "S" : "s") + faixa;
    Captura(cmd, 2 * DiasEntre(DataInicial, DataFinal) + 20, Linhas);
}

// Builds the 31 flags that end a detail-memory command, with '1' for each kind of document wanted.
// The length must stay at 31 whatever the selection, because the flags travel without separators.
QByteArray TZIVoECFDaruma::MontaFlagsDocumentos(TZIVoECFTipoDocumentoSet Documentos)
{
    QByteArray flags;
    TZIVoECFTipoDocumentoSet outros = Documentos;
    // docTodos is taken out of a copy to see whether anything specific remains. An empty set and
    // one with docTodos alone both mean all documents; docTodos together with a specific kind is
    // decided by the specific kind.
    outros.Exclui(docTodos);
    if (outros.Vazio())
        flags = QByteArray(18, '1');
    else
        for (int t = docRZ; t <= docLMF; ++t)
            flags += Documentos.Contem(TZIVoECFTipoDocumento(t)) ? '1' : '0';
    // The positions after the known kinds are filled with '1'. With all selected, 18 flags are
    // followed by 13 more.
    return flags + QByteArray(31 - flags.size(), '1');
}

void TZIVoECFDaruma::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                      TZIVoECFTipoDocumentoSet Documentos)
{
    // "12" after the limits says they are coupon numbers; the version by date sends "11" in the
    // same place. The wait is five for each coupon over 20, so 100 to 110 gives 70.
    Captura(QByteArray("\x1CR\xC9") + "024" + Inteiro(COOInicial, 6) + Inteiro(COOFinal, 6) + "12" +
                MontaFlagsDocumentos(Documentos),
            5 * (COOFinal - COOInicial) + 20, Linhas);
}

void TZIVoECFDaruma::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                      TZIVoECFTipoDocumentoSet Documentos)
{
    // A day may hold many documents, so each one adds 30 to the wait: a range of two days gives
    // 80.
    Captura(QByteArray("\x1CR\xC9") + "024" + Data6(DataInicial) + Data6(DataFinal) + "11" +
                MontaFlagsDocumentos(Documentos),
            30 * DiasEntre(DataInicial, DataFinal) + 20, Linhas);
}

void TZIVoECFDaruma::LeituraXSerial(QStringList& Linhas)
{
    fsNumCupom.clear();
    // Emptied before the dialect is tested, so that printers without this reading return no lines
    // and not the caller's old ones.
    Linhas.clear();
    if (!fpMFD)
        return;
    Captura(FsF(0xEB) + '1', 10, Linhas);
    // The kept reply is dropped after the reading, so that old counters are not taken for current
    // ones.
    fsRet244.clear();
}

// ---- the library

QString TZIVoECFDaruma::DescricaoRetornoDLL(int Codigo)
{
    // Built on the first call and shared by all later ones. The numbers are not continuous, which
    // is why this is a table by key and not a list by position.
    static const QHash<int, QString> textos = {
        {1, QStringLiteral("Operação realizada com sucesso.")},
        {0, QStringLiteral("Erro durante a execução.")},
        {-1, QStringLiteral("Erro do Método.")},
        {-2, QStringLiteral("Parâmetro incorreto.")},
        {-3, QStringLiteral("Alíquota (Situação tributária) não programada.")},
        {-4, QStringLiteral("Chave do Registry não encontrada.")},
        {-5, QStringLiteral("Erro ao Abrir a porta de Comunicação.")},
        {-6, QStringLiteral("Impressora Desligada.")},
        {-7, QStringLiteral("Erro no Número do Banco.")},
        {-8, QStringLiteral("Erro ao Gravar as informações no arquivo de Status ou de Retorno de Info.")},
        {-9, QStringLiteral("Erro ao Fechar a porta de Comunicação.")},
        {-10, QStringLiteral("O ECF não tem a forma de pagamento e não permite cadastrar esta forma.")},
        {-12, QStringLiteral("A função executou o comando porém o ECF sinalizou Erro, chame a "
                             "rStatusUltimoCmdInt_ECF_Daruma para identificar o Erro.")},
        {-24, QStringLiteral("Forma de Pagamento não Programada.")},
        {-25, QStringLiteral("Totalizador nao ECF Não Vinculado não Programado.")},
        {-27, QStringLiteral("Foi Detectado Erro ou Warning na Impressora.")},
        {-28, QStringLiteral("Time-Out.")},
        {-40, QStringLiteral("Tag XML Inválida.")},
        {-50, QStringLiteral("Problemas ao Criar Chave no Registry.")},
        {-51, QStringLiteral("Erro ao Gravar LOG.")},
        {-52, QStringLiteral("Erro ao abrir arquivo.")},
        {-53, QStringLiteral("Fim de arquivo.")},
        {-60, QStringLiteral("Erro na tag de formatação DHTML.")},
        {-90, QStringLiteral("Erro Configurar a Porta de Comunicação.")},
        {-99, QStringLiteral("Parâmetro inválido ou ponteiro nulo de parâmetro.")},
        {-101, QStringLiteral("Erro ao LER ou ESCREVER arquivo.")},
        {-102, QStringLiteral("Erro ao LER ou ESCREVER arquivo.")},
        {-103, QStringLiteral("Não foram encontradas as DLLs auxiliares (lebin.dll e LeituraMFDBin.dll)")},
        {-104, QStringLiteral("Data informada é inferior ao primeiro documento emitido")},
        {-105, QStringLiteral("Data informada é maior que a ultima redução Z impressa")},
        {-106, QStringLiteral("Nao possui movimento fiscal")},
        {-107, QStringLiteral("Porta de comunicação ocupada")},
        {-110, QStringLiteral("Indica que o GT foi atualizado no arquivo de registro do PAF")},
        {-112, QStringLiteral("O numero de serie ja existe no arquivo do PAF")},
        {-113, QStringLiteral("ECF conectado nao cadastrado no arquivo do PAF")},
        {-114, QStringLiteral("MFD Danificada")},
        {-115, QStringLiteral("Erro ao abrir arquivos .idx/.dat/.mf")},
        {-116, QStringLiteral("Intervalo solicitado não é válido")},
        {-117, QStringLiteral("Impressora não identificada durante download dos binários")},
        {-118, QStringLiteral("Erro ao abrir porta serial")},
        {-119, QStringLiteral("Leitura dos binários abortada")},
    };
    // A code outside the table still gets a text, so messages built from it are not left blank.
    return textos.value(Codigo, QStringLiteral("Erro desconhecido."));
}

void TZIVoECFDaruma::CarregaFuncoesDLL()
{
    // Both objects are created on first use and kept; later calls reuse them even after
    // DescarregaDLL() has emptied them.
    if (!fsBiblioteca)
        fsBiblioteca = std::make_unique<TBibliotecaDinamica>();
    if (!fsFuncoes)
        fsFuncoes = std::make_unique<TFuncoesDaruma>();
    TFuncoesDaruma& f = *fsFuncoes;
    // Resolves one entry point unless it already is, so repeated calls are cheap. On failure the
    // library's reason goes to the log and the exception names the function. Entries resolved
    // before that remain set until DescarregaDLL() clears them.
    auto carrega = [this](auto& Campo, const char* Nome) {
        if (Campo)
            return;
        void* p = fsBiblioteca->Carregar(PathDLL(), NomeDLL) ? fsBiblioteca->Funcao(Nome) : nullptr;
        if (!p) {
            GravaLog(Local8(QStringLiteral("   ") + fsBiblioteca->Erro()));
            throw EZIVoECFErro(QStringLiteral("Erro ao carregar a função: %1 de: %2").arg(QLatin1String(Nome), NomeDLL));
        }
        Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(p);
    };
    carrega(f.CarregarBitmapPromocional, "eCarregarBitmapPromocional_ECF_Daruma");
    carrega(f.DefinirModoRegistro, "eDefinirModoRegistro_Daruma");
    // Although nothing calls it, a library without this name fails the whole loading, as with the
    // others.
    carrega(f.DefinirProduto, "eDefinirProduto");
    carrega(f.AlterarValor, "regAlterarValor_Daruma");
    carrega(f.GerarEspelhoMFD, "rGerarEspelhoMFD_ECF_Daruma");
    carrega(f.GerarRelatorio, "rGerarRelatorio_ECF_Daruma");
    carrega(f.GerarRelatorioOffline, "rGerarRelatorioOffline_ECF_Daruma");
    carrega(f.DownloadMF, "rEfetuarDownloadMF_ECF_Daruma");
    carrega(f.DownloadMFD, "rEfetuarDownloadMFD_ECF_Daruma");
}

void TZIVoECFDaruma::DescarregaDLL()
{
    if (fsBiblioteca)
        fsBiblioteca->Liberar();
    // The addresses lose their meaning once the library is released. Left in place, they would be
    // skipped by the next loading and called after the code behind them was gone.
    if (fsFuncoes)
        *fsFuncoes = TFuncoesDaruma();
    // The pause falls between releasing the library and the moment ComBibliotecaDaruma() may open
    // the port again.
    Dorme(300);
}

// Writes the settings the library works with: product, port, speed and output folders. It calls
// through fsFuncoes, so CarregaFuncoesDLL() must have succeeded first. The first setting refused
// raises an exception, and those already written are not undone.
void TZIVoECFDaruma::ConfiguraDLL(const QString& Pasta)
{
    const QString pasta = Pasta.isEmpty() ? PastaPrograma() : Pasta;
    // The registry mode is chosen before any value is written through AlterarValor().
    const int modo = fsFuncoes->DefinirModoRegistro("2");
    if (modo != 1)
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ").arg(modo) + DescricaoRetornoDLL(modo) +
                           QStringLiteral("\r\nao chamar: \r\nxeDefinirModoRegistro_Daruma( \"2\" ) "));
    // The Pasta flag changes nothing but the layout of the error message.
    auto valor = [this](const QString& Chave, const QString& Valor, bool Pasta) {
        const int r = fsFuncoes->AlterarValor(Local8(Chave), Local8(Valor));
        if (r == 1)
            return;
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ").arg(r) + DescricaoRetornoDLL(r) +
                           (Pasta ? QStringLiteral("\r\nao chamar:\r\nxregAlterarValor_Daruma( \"%1\",  \"%2\" ) ")
                                  : QStringLiteral("\r\nao chamar: \r\nxregAlterarValor_Daruma( \"%1\", \"%2\" ) "))
                               .arg(Chave, Valor));
    };
    valor(QStringLiteral("START\\Produto"), QStringLiteral("ECF"), false);
    valor(QStringLiteral("ECF\\ControleAutomatico"), QStringLiteral("1"), false);
    // Without a device the port goes as an empty text, and the speed below as 9600.
    valor(QStringLiteral("ECF\\PortaSerial"), Device() ? Device()->Porta() : QString(), false);
    if (fsModoEscECF)
        valor(QStringLiteral("ECF\\SCU\\Habilitar"), QStringLiteral("1"), false);
    valor(QStringLiteral("ECF\\Velocidade"), QString::number(Device() ? Device()->Baud() : 9600), false);
    // Both folders are set to the one the caller asked for, since the callers later look there for
    // files the library names by itself.
    valor(QStringLiteral("START\\LocalArquivos"), pasta, true);
    valor(QStringLiteral("START\\LocalArquivosRelatorios"), pasta, true);
}

// Runs Corpo with the library loaded and configured, and puts things back afterwards whether it
// succeeds or raises. With MantemAtivo false the driver's connection is closed during the call,
// because the library opens the serial port itself. Code in Corpo must therefore not send commands
// to the printer through the driver.
void TZIVoECFDaruma::ComBibliotecaDaruma(const QString& Pasta, bool MantemAtivo, const std::function<void()>& Corpo)
{
    // Taken now because SetAtivo(false) below changes the answer, and the end has to know the
    // state found at the start.
    const bool ativo = Ativo();
    auto termina = [&] {
        DescarregaDLL();
        // Reopens only what this call closed: a driver that was inactive on entry stays so, and
        // one that never got as far as closing is left alone.
        if (!MantemAtivo && ativo && !Ativo())
            SetAtivo(true);
    };
    try {
        CarregaFuncoesDLL();
        ConfiguraDLL(Pasta);
        // Closed after the configuration, so a library that cannot be loaded or set up leaves the
        // connection undisturbed.
        if (!MantemAtivo && ativo)
            SetAtivo(false);
        Corpo();
    } catch (...) {
        // An Exception raised while cleaning up is dropped here, so that the caller receives the
        // first error, the one that explains the failure.
        try {
            termina();
        } catch (const Exception&) {
        }
        throw;
    }
    // On the successful path nothing is swallowed: a failure to reopen the connection reaches the
    // caller.
    termina();
}

namespace {
// The library's file moved to the name asked for: the copy made first, the library's
// file removed only once the copy is there.
void CopiaArquivo(const QString& ArquivoDLL, const QString& Arquivo)
{
    // Names differing only in letter case are different files here.
    if (QFileInfo(ArquivoDLL).absoluteFilePath() == QFileInfo(Arquivo).absoluteFilePath())
        return;
    QFile origem(ArquivoDLL);
    // QFile::copy() does not overwrite, so an older file with the requested name has to go first.
    if (QFile::exists(Arquivo))
        QFile::remove(Arquivo);
    if (!origem.copy(Arquivo))
        throw EZIVoECFErro(QStringLiteral("Erro ao copiar o arquivo \"%1\" para \"%2\": %3")
                               .arg(ArquivoDLL, Arquivo, origem.errorString()));
    QFile::remove(ArquivoDLL);
}
}  // namespace

void TZIVoECFDaruma::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                    TZIVoECFTipoDocumentoSet Documentos)
{
    // The library's call takes just a range, so the selection of documents has no effect here.
    Q_UNUSED(Documentos);
    const QString arquivo = ArquivoLocal(NomeArquivo);
    const QString pasta = PastaDe(arquivo);
    // The library chooses this name itself; the folder is the one handed to ConfiguraDLL().
    const QString espelho = pasta + QStringLiteral("Espelho_MFD.txt");
    ComBibliotecaDaruma(pasta, false, [&] {
        // "2" announces limits that are coupon numbers; the version by date passes "1" with DDMMYY
        // limits.
        VerificaChamada(fsFuncoes->GerarEspelhoMFD("2", Inteiro(COOInicial, 6), Inteiro(COOFinal, 6)),
                        QStringLiteral("rGerarEspelhoMFD_ECF_Daruma"));
    });
    // A success code is not taken as proof that the file exists; without this test the failure
    // would surface later as a copying error.
    if (!QFile::exists(espelho))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de rGerarEspelhoMFD_ECF_Daruma.\r\nArquivo: \"%1\" não gerado")
                               .arg(espelho));
    CopiaArquivo(espelho, arquivo);
}

void TZIVoECFDaruma::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    Q_UNUSED(Documentos);
    const QString arquivo = ArquivoLocal(NomeArquivo);
    const QString pasta = PastaDe(arquivo);
    const QString espelho = pasta + QStringLiteral("Espelho_MFD.txt");
    ComBibliotecaDaruma(pasta, false, [&] {
        VerificaChamada(fsFuncoes->GerarEspelhoMFD("1", Data6(DataInicial), Data6(DataFinal)),
                        QStringLiteral("rGerarEspelhoMFD_ECF_Daruma"));
    });
    if (!QFile::exists(espelho))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de rGerarEspelhoMFD_ECF_Daruma.\r\nArquivo: \"%1\" não gerado")
                               .arg(espelho));
    CopiaArquivo(espelho, arquivo);
}

// Common path of the legal files. It makes the report from the printer or from files already
// downloaded, then, if Verifica is set, checks for the library's file and moves it to the name
// asked for. Arquivo is that final path, while ArquivoDLL is a bare name in the same folder.
void TZIVoECFDaruma::ArquivoDLL(const QByteArray& Finalidade, const QByteArray& Tipo, const QByteArray& Inicio,
                                const QByteArray& Fim, const QString& Arquivo, const QString& ArquivoDLL,
                                bool Verifica)
{
    const QString pasta = PastaDe(Arquivo);
    // Decided before ComBibliotecaDaruma() runs, because by the time the body executes the
    // connection has been closed and Ativo() would no longer tell.
    const bool online = Ativo() || fsModoEscECF;
    int r = 0;
    ComBibliotecaDaruma(pasta, false, [&] {
        if (online) {
            r = fsFuncoes->GerarRelatorio(Finalidade, Tipo, Inicio, Fim);
            VerificaChamada(r, QStringLiteral("xrGerarRelatorio_ECF_Daruma"));
        } else {
            // Without a connection the data come from Daruma.mf, Daruma.mfd and Daruma.inf, which
            // are expected in the destination folder.
            r = fsFuncoes->GerarRelatorioOffline(Finalidade, Tipo, Inicio, Fim, Local8(pasta + "Daruma.mf"),
                                                 Local8(pasta + "Daruma.mfd"), Local8(pasta + "Daruma.inf"));
            VerificaChamada(r, QStringLiteral("rGerarRelatorioOffline_ECF_Daruma"));
        }
    });
    // Used for the purposes whose files keep the library's own names: there is nothing to look for
    // or rename.
    if (!Verifica)
        return;
    const QString arquivoDLL = pasta + ArquivoDLL;
    if (!QFile::exists(arquivoDLL))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de xrGerarRelatorio_ECF_Daruma.\r\nCod: %1 ").arg(r) +
                           DescricaoRetornoDLL(r) + QStringLiteral("\r\nModo: ") +
                           (online ? QStringLiteral("On-Line") : QStringLiteral("Off-Line")) +
                           QStringLiteral("\r\nArquivo: \"%1\" não gerado").arg(ArquivoDLL));
    CopiaArquivo(arquivoDLL, Arquivo);
}

void TZIVoECFDaruma::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                    TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                    TZIVoECFTipoContador TipoContador)
{
    Q_UNUSED(Documentos);
    // Tested before FinalidadeDLL(), which knows both names and would let them through.
    if (Finalidade == finSintegra || Finalidade == finSPED)
        throw EZIVoECFErro(
            QStringLiteral("Finalidades SINTEGRA e SPED somente podem ser utilizadas por DATA DE MOVIMENTO"));
    const QByteArray finalidade = FinalidadeDLL(Finalidade);
    if (finalidade.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Finalidade não reconhecida, finalidades válidas: MF, MFD, TDM, NFP, NFPTDM"));
    // Two counters are accepted, and the text goes both to the library and into the file name: MF
    // by CRZ is expected as "ATO_MF_CRZ.TXT".
    QByteArray tipo;
    if (TipoContador == tpcCOO)
        tipo = "COO";
    else if (TipoContador == tpcCRZ)
        tipo = "CRZ";
    else
        throw EZIVoECFErro(QStringLiteral("Tipo de contador desconhecido, tipos válidos: CRZ, COO"));
    ArquivoDLL(finalidade, tipo, Inteiro(ContInicial, 6), Inteiro(ContFinal, 6), ArquivoLocal(NomeArquivo),
               QString::fromLatin1("ATO_" + finalidade + "_" + tipo + ".TXT"), true);
}

void TZIVoECFDaruma::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                    TZIVoECFFinalizaArqMFD Finalidade)
{
    Q_UNUSED(Documentos);
    const QByteArray finalidade = FinalidadeDLL(Finalidade);
    if (finalidade.isEmpty())
        throw EZIVoECFErro(QStringLiteral(
            "Finalidade não reconhecida, finalidades válidas: MF, MFD, TDM, NFP, NFPTDM, SINTEGRA, SPED"));
    // The name says DATA although the type passed below is "DATAM": MFD gives "ATO_MFD_DATA.TXT".
    // SINTEGRA and SPED do not follow the pattern and are replaced next.
    QString arquivoDLL = QString::fromLatin1("ATO_" + finalidade + "_DATA.TXT");
    if (Finalidade == finSintegra)
        arquivoDLL = QStringLiteral("SINTEGRA.TXT");
    else if (Finalidade == finSPED)
        arquivoDLL = QStringLiteral("SPED_DRM.TXT");
    // The NFP files are made by the library under its own names.
    const bool verifica = Finalidade != finNFP && Finalidade != finNFPTDM;
    ArquivoDLL(finalidade, "DATAM", Data8(DataInicial), Data8(DataFinal), ArquivoLocal(NomeArquivo), arquivoDLL,
               verifica);
}

void TZIVoECFDaruma::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QString& DirArquivos, const QString& NumeroSerie)
{
    Q_UNUSED(NumeroSerie);
    // With finNFPTDM the check and the move are skipped, so the results stay under the names the
    // library gives them.
    ArquivoMFD_DLL(DataInicial, DataFinal, DirArquivos.toLocal8Bit(), {docTodos}, finNFPTDM);
}

void TZIVoECFDaruma::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBibliotecaDaruma(PastaDe(arquivo), false, [&] {
        // An earlier file is removed first, so that what is found afterwards cannot be a leftover.
        // This happens inside the body, hence not when the library fails to load.
        QFile::remove(arquivo);
        GravaLog("   xrEfetuarDownloadMF_ECF_Daruma");
        // Just the name is passed; the folder was given through ConfiguraDLL().
        VerificaChamada(fsFuncoes->DownloadMF(Local8(QFileInfo(arquivo).fileName())),
                        QStringLiteral("rEfetuarDownloadMF_ECF_Daruma"));
    });
}

void TZIVoECFDaruma::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                            const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // Coupon numbers are the default, and the caller's limits go to the library as received, so
    // they must already have the format of the chosen type.
    QByteArray tipo = "COO", inicio = StrInicial, fim = StrFinal;
    if (Tipo == tdmfdData)
        tipo = "DATAM";
    else if (Tipo == tdmfdTotal) {
        // A complete download is asked for as the widest range of six-digit coupon numbers, and
        // the caller's limits are ignored.
        inicio = "000001";
        fim = "999999";
    }
    ComBibliotecaDaruma(PastaDe(arquivo), false, [&] {
        QFile::remove(arquivo);
        GravaLog("   xrEfetuarDownloadMFD_ECF_Daruma");
        VerificaChamada(fsFuncoes->DownloadMFD(tipo, inicio, fim, Local8(QFileInfo(arquivo).fileName())),
                        QStringLiteral("rEfetuarDownloadMFD_ECF_Daruma"));
    });
}

void TZIVoECFDaruma::ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                                TZIVoAlinhamento AAlinhamento)
{
    // Other dialects leave silently, before any argument is checked, so a wrong path raises
    // nothing there.
    if (!fpMFD)
        return;
    const QString caminho = QFile::decodeName(APathArquivo);
    if (AIndice > 5)
        throw EZIVoECFErro(QStringLiteral("Posição do Bitmap dever ser um número entre 1 e 5."));
    if (caminho.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Caminho para o arquivo de imagem não foi informado."));
    // The converted path is used for access, while the messages quote the path as the caller wrote
    // it.
    const QString arquivo = CaminhoLocal(caminho);
    if (!QFile::exists(arquivo))
        throw EZIVoECFErro(QStringLiteral("Arquivo \"%1\", não foi encontrado.").arg(caminho));
    // The extension decides, in any letter case, and the contents are not examined: "logo.bmp" and
    // "LOGO.BMP" both pass.
    if (QFileInfo(arquivo).suffix().toUpper() != QLatin1String("BMP"))
        throw EZIVoECFErro(QStringLiteral("Arquivo \"%1\", deve ser um arquivo do tipo bitmap.").arg(caminho));
    const QByteArray posicao = Inteiro(AIndice, 2);
    // Centred is "000"; each other alignment is sent as "001".
    const QByteArray alinhamento = AAlinhamento == alCentro ? "000" : "001";
    // With an empty folder ConfiguraDLL() falls back to the program's folder; no output file is
    // expected here.
    ComBibliotecaDaruma(QString(), false, [&] {
        VerificaChamada(fsFuncoes->CarregarBitmapPromocional(Local8(arquivo), posicao, alinhamento),
                        QStringLiteral("eCarregarBitmapPromocional_ECF_Daruma"));
    });
}

void TZIVoECFDaruma::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // Each field takes exactly 42 bytes, cut or filled with spaces, because nothing separates the
    // two. The size is measured after encoding, since it is bytes that count: an MD5 of 32
    // characters gets 10 spaces.
    auto ajusta = [this](const QString& T) {
        const QByteArray b = CodificarPaginaDeCodigoECF(T);
        return b.size() >= 42 ? b.left(42) : b + QByteArray(42 - b.size(), ' ');
    };
    // Sent outside the try below, so a failure of the printer reaches the caller. The MD5 goes
    // first and the name and version second, the same order as the two library keys.
    Comando(QByteArray(1, FS) + 'C' + char(0xD6) + ajusta(MD5) + ajusta(NomeVersao));
    // The library keeps the same identification for its own documents; its failure is
    // not the printer's.
    try {
        // MantemAtivo is true because settings are all that is written and the port is not needed,
        // so the driver's connection stays open.
        ComBibliotecaDaruma(QString(), true, [&] {
            auto valor = [this](const QString& Chave, const QString& Valor) {
                const int r = fsFuncoes->AlterarValor(Local8(Chave), Local8(Valor));
                // The exception leaves the body at the first refused key, so the library is still
                // unloaded on the way out, and the catch below then absorbs it.
                if (r != 1)
                    throw EZIVoECFErro(QStringLiteral("Erro: %1 ao chamar: \r\nxregAlterarValor_Daruma( \"%2\", \"%3\" ) ")
                                           .arg(r)
                                           .arg(Chave, Valor));
            };
            valor(QStringLiteral("ECF\\MensagemApl1"), MD5);
            valor(QStringLiteral("ECF\\MensagemApl2"), NomeVersao);
        });
    } catch (const Exception&) {
    }
}
