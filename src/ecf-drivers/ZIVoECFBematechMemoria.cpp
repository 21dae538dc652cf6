// The Bematech driver's fiscal memory and detail memory readings, printed or as text,
// and the files Bemafi32.dll writes while it holds the port.

#include "ZIVoECFBematech.h"

#include "BibliotecaDinamica.h"
#include "CamposECF.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "cheque/ZIVoCHQClass.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>

namespace {
// Names the library to the loader and also appears in the load and version error messages.
const QString NomeBemafi = QStringLiteral("Bemafi32.dll");
const QString VersaoMinima = QStringLiteral("6.1.1.6");

using TFuncao0 = int32_t (*)();
using TFuncaoTexto = int32_t (*)(char*);
using TFuncao1 = int32_t (*)(const char*);
using TFuncao2 = int32_t (*)(const char*, const char*);
using TFuncao5 = int32_t (*)(const char*, const char*, const char*, const char*, const char*);
using TFuncao7 = int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                             const char*);
using TFuncaoArquivoMFD = int32_t (*)(int32_t, const char*, const char*, const char*, const char*, const char*,
                                      int32_t, const char*, const char*, int32_t);
using U = const char16_t*;
using TFuncaoSintegra = int32_t (*)(int32_t, U, U, U, U, U, U, U, U, U, U, U, U, U);
using TFuncaoSped = int32_t (*)(int32_t, U, U, U, U, U, U, U, U, U, U);

// The DLL takes dates with slashes and a four-digit year, while serial commands take the six
// digits of Data6: 5 March 2024 is 05/03/2024 for one and 050324 for the other.
QString DataBR(const QDateTime& D) { return D.toString(QStringLiteral("dd/MM/yyyy")); }
QByteArray Data6(const QDateTime& D) { return D.toString(QStringLiteral("ddMMyy")).toLatin1(); }

// Whether dotted version A is below B, part by part as numbers.
bool VersaoMenor(const QString& A, const QString& B)
{
    const QStringList a = A.split(u'.'), b = B.split(u'.');
    // The longer list sets the number of parts compared, and a missing part counts as zero, so 6.1
    // equals 6.1.0.0. A part that is not a number also becomes 0, because toInt returns 0 on
    // failure.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a.at(i).trimmed().toInt() : 0;
        const int y = i < b.size() ? b.at(i).trimmed().toInt() : 0;
        if (x != y)
            return x < y;
    }
    // Equal versions are not below each other, so the minimum version itself is accepted.
    return false;
}

// The kind number and name of a legal file.
int TipoArquivoDLL(TZIVoECFFinalizaArqMFD Finalidade)
{
    switch (Finalidade) {
    case finMF: return 0;
    case finMFD: return 1;
    case finRZ: return 3;
    case finRFD: return 4;
    // Purposes without a case of their own share kind 2, so a newly added one is generated as kind
    // 2 until it gets a case here.
    default: return 2;
    }
}

// Encodes text in the system code page for the char* parameters of the DLL. The returned temporary
// lives until the end of the full call expression, which is why the calls below can pass it
// directly.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
}  // namespace

// Entry points resolved from the DLL. Null means not resolved yet, and CarregarFuncoesDLL relies
// on that to know what it still has to look up.
struct TZIVoECFBematech::TFuncoesBemafi {
    TFuncao0 ReloadINIFile = nullptr;
    TFuncao0 AbrePortaSerial = nullptr;
    TFuncaoTexto VersaoDll = nullptr;
    TFuncao0 FechaPortaSerial = nullptr;
    TFuncao7 EspelhoMFD = nullptr;
    TFuncaoArquivoMFD ArquivoMFDPath = nullptr;
    TFuncao2 GeraRegistrosCAT52MFD = nullptr;
    TFuncao5 DownloadMFD = nullptr;
    TFuncao1 DownloadMF = nullptr;
    // This function and the next take UTF-16 text, unlike the char* of the others, so their caller
    // builds u16string copies instead of using Local8.
    TFuncaoSintegra RelatorioSintegraMFD = nullptr;
    TFuncaoSped GeraRegistrosSpedCompleto = nullptr;
};

// (Here, where the library's types are complete.)
TZIVoECFBematech::TZIVoECFBematech(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfBematech);
    SetPaginaDeCodigo(850);
    fpIdentificaConsumidorRodape = true;
    // Cheque layouts by bank, owned by the driver; ImprimeCheque takes its print coordinates from
    // here.
    fsModelosCheque = std::make_unique<TZIVoCHQModelos>();
}

// Releases the library if it is still loaded; LiberarDLL copes with a driver that never loaded it.
TZIVoECFBematech::~TZIVoECFBematech() { LiberarDLL(); }

// ---- readings through the serial line

QByteArray TZIVoECFBematech::LeituraSerial(const QByteArray& Comando, int TimeOut)
{
    // All the serial readings go through here, so they ask Comando for their reply in the same
    // way, with -1 where the printing commands pass 0.
    return this->Comando(Comando, -1, TimeOut);
}

void TZIVoECFBematech::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    SetAguardaImpressao(true);
    Comando(QByteArray(1, 0x08) + CampoNumerico(QString::number(ReducaoInicial), 6) +
                CampoNumerico(QString::number(ReducaoFinal), 6) + (Simplificada ? "i" : "I"),
            0, ReducaoFinal - ReducaoInicial + 80);
}

void TZIVoECFBematech::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                            bool Simplificada)
{
    SetAguardaImpressao(true);
    // Dates fill the same two six-character fields as the reduction numbers, so the command byte
    // and the closing letter stay the same. The time-out is the span in days plus 80.
    Comando(QByteArray(1, 0x08) + Data6(DataInicial) + Data6(DataFinal) + (Simplificada ? "i" : "I"), 0,
            DiasEntre(DataInicial, DataFinal) + 80);
}

void TZIVoECFBematech::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                  bool Simplificada)
{
    // Cleared before the command is sent, so a reading that throws leaves an empty list and not
    // the lines of an earlier one.
    Linhas.clear();
    const QByteArray r = LeituraSerial(QByteArray(1, 0x08) + CampoNumerico(QString::number(ReducaoInicial), 6) +
                                           CampoNumerico(QString::number(ReducaoFinal), 6) + (Simplificada ? "r" : "R"),
                                       (ReducaoFinal - ReducaoInicial) / 2 + 30);
    // The reply is in the printer's code page, so it is decoded first and split into lines
    // afterwards.
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

void TZIVoECFBematech::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                  QStringList& Linhas, bool Simplificada)
{
    Linhas.clear();
    // Same command as the reduction overload with dates in the range fields; the time-out counts
    // days, at half a unit each.
    const QByteArray r =
        LeituraSerial(QByteArray(1, 0x08) + Data6(DataInicial) + Data6(DataFinal) + (Simplificada ? "r" : "R"),
                      DiasEntre(DataInicial, DataFinal) / 2 + 30);
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

void TZIVoECFBematech::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                        TZIVoECFTipoDocumentoSet Documentos)
{
    Linhas.clear();
    // The range is given in COO numbers and the time-out allows two units per document: COO 100 to
    // 150 gets 2 * 50 + 30 = 130.
    const QByteArray r = LeituraSerial(">EC" + CampoNumerico(QString::number(COOInicial), 6) +
                                           CampoNumerico(QString::number(COOFinal), 6) + Prop().toLatin1(),
                                       2 * (COOFinal - COOInicial) + 30);
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

void TZIVoECFBematech::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                        QStringList& Linhas, TZIVoECFTipoDocumentoSet Documentos)
{
    Linhas.clear();
    // With dates the number of documents is not known beforehand, so the time-out is counted in
    // days: a span of 60 days gets 60 / 2 + 30 = 60.
    const QByteArray r =
        LeituraSerial(">ED" + Data6(DataInicial) + Data6(DataFinal), DiasEntre(DataInicial, DataFinal) / 2 + 30);
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(r));
}

// ---- the library

QString TZIVoECFBematech::TraduzirErroDLL(int Codigo)
{
    // Built on the first call and reused. Success, which is 1, has no entry because callers
    // translate a code only after finding that it is not 1.
    static const QHash<int, QString> textos = {
        {0, QStringLiteral("Erro de Comunicação !")},
        {-1, QStringLiteral("Erro de Execução na Função. Verifique!")},
        {-2, QStringLiteral("Parâmetro Inválido !")},
        {-3, QStringLiteral("Alíquota não programada !")},
        {-4, QStringLiteral("Arquivo BemaFI32.INI não encontrado. Verifique!")},
        {-5, QStringLiteral("Erro ao Abrir a Porta de Comunicação")},
        {-6, QStringLiteral("Impressora Desligada ou Desconectada")},
        {-7, QStringLiteral("Banco Não Cadastrado no Arquivo BemaFI32.ini")},
        {-8, QStringLiteral("Erro ao Criar ou Gravar no Arquivo Retorno.txt ou Status.txt")},
        {-18, QStringLiteral("Não foi possível abrir arquivo INTPOS.001 !")},
        {-19, QStringLiteral("Parâmetro diferentes !")},
        {-20, QStringLiteral("Transação cancelada pelo Operador !")},
        {-21, QStringLiteral("A Transação não foi aprovada !")},
        {-22, QStringLiteral("Não foi possível terminal a Impressão !")},
        {-23, QStringLiteral("Não foi possível terminal a Operação !")},
        {-24, QStringLiteral("Forma de pagamento não programada.")},
        {-25, QStringLiteral("Totalizador não fiscal não programado.")},
        {-26, QStringLiteral("Transação já Efetuada !")},
        {-28, QStringLiteral("Não há Informações para serem Impressas !")},
    };
    // The number is always shown, so an unlisted code still says something: -6 gives "Cod.: -6 -
    // Impressora Desligada ou Desconectada", while -27 gives just "Cod.: -27".
    QString r = QStringLiteral("Cod.: ") + QString::number(Codigo);
    if (textos.contains(Codigo))
        r += QStringLiteral(" - ") + textos.value(Codigo);
    return r;
}

// Returns a non-null address or throws, so callers can store the result without testing it.
// Carregar is asked before each lookup, which is what brings the library back after LiberarDLL.
void* TZIVoECFBematech::CarregarFuncaoDLL(const char* Nome)
{
    if (!fsBemafi)
        fsBemafi = std::make_unique<TBibliotecaDinamica>();
    void* f = nullptr;
    if (fsBemafi->Carregar(PathDLL(), NomeBemafi))
        f = fsBemafi->Funcao(Nome);
    if (!f) {
        // The loader's own reason goes to the log; the exception carries just the function and the
        // library name.
        GravaLog(Local8(QStringLiteral("   ") + fsBemafi->Erro()));
        throw EZIVoECFErro(QStringLiteral("Erro ao carregar a função:%1 de: %2").arg(QLatin1String(Nome), NomeBemafi));
    }
    return f;
}

// Resolves the version function alone and checks the version before looking up the rest, so an
// outdated library is reported as outdated and not as lacking some function.
void TZIVoECFBematech::CarregarFuncoesDLL()
{
    if (!fsFuncoes)
        fsFuncoes = std::make_unique<TFuncoesBemafi>();
    TFuncoesBemafi& f = *fsFuncoes;
    // The field's own type drives the cast, so each address gets the signature declared for it in
    // TFuncoesBemafi. Filled fields are skipped, so a call after one that threw halfway resumes
    // with what is left.
    auto carrega = [this](auto& Campo, const char* Nome) {
        if (!Campo)
            Campo = reinterpret_cast<std::remove_reference_t<decltype(Campo)>>(CarregarFuncaoDLL(Nome));
    };
    carrega(f.VersaoDll, "Bematech_FI_VersaoDll");
    // The library writes the version text without being told the room it has: a
    // generous zeroed buffer, read up to its first NUL and never past its end.
    std::array<char, 1024> versao{};
    // The version is judged only when the call reports success with 1; on another result, loading
    // goes on without the check.
    if (f.VersaoDll(versao.data()) == 1) {
        // A version written with commas, such as 6,1,1,6, is turned into dots because VersaoMenor
        // splits on dots alone.
        const QString v = Trim(QString::fromLatin1(versao.data(), int(qstrnlen(versao.data(), versao.size() - 1))))
                              .replace(u',', u'.');
        if (VersaoMenor(v, VersaoMinima))
            throw EZIVoECFErro(QStringLiteral("A versão de %1 é: %2\r\nVocê deve atualizar para no mímimo: %3")
                                   .arg(NomeBemafi, v, VersaoMinima));
    }
    carrega(f.ReloadINIFile, "Bematech_FI_ReloadINIFile");
    carrega(f.AbrePortaSerial, "Bematech_FI_AbrePortaSerial");
    carrega(f.FechaPortaSerial, "Bematech_FI_FechaPortaSerial");
    carrega(f.ArquivoMFDPath, "Bematech_FI_ArquivoMFDPath");
    carrega(f.EspelhoMFD, "Bematech_FI_EspelhoMFD");
    carrega(f.GeraRegistrosCAT52MFD, "Bematech_FI_GeraRegistrosCAT52MFD");
    carrega(f.DownloadMFD, "Bematech_FI_DownloadMFD");
    carrega(f.DownloadMF, "Bematech_FI_DownloadMF");
    carrega(f.RelatorioSintegraMFD, "Bematech_FI_RelatorioSintegraMFD");
    carrega(f.GeraRegistrosSpedCompleto, "Bematech_FI_GeraRegistrosSpedCompleto");
}

void TZIVoECFBematech::LiberarDLL()
{
    if (fsBemafi)
        fsBemafi->Liberar();
    // The addresses must go together with the library: left in place, they would make the next
    // CarregarFuncoesDLL skip the lookup and keep pointers into a library that was released.
    if (fsFuncoes)
        *fsFuncoes = TFuncoesBemafi();
}

QString TZIVoECFBematech::ArquivoBemaFiINI() const
{
    const QString pasta = PathDLL();
    // The settings file sits beside the DLL when a folder is configured, otherwise in the
    // program's folder. No separator is added when joining, so PathDLL() has to end with one.
    return pasta.isEmpty() ? PastaPrograma() + QStringLiteral("BemaFi32.INI")
                           : CaminhoLocal(pasta + QStringLiteral("BemaFi32.INI"));
}

void TZIVoECFBematech::GravarBemaFiINI(const QString& Porta, const QString& Path)
{
    const QString arquivo = ArquivoBemaFiINI();
    GravaLog(Local8(QStringLiteral("   Verificando arquivo: %1, Porta:%2, Path:%3").arg(arquivo, Porta, Path)));
    TIniFile ini(arquivo);
    const QString sec = QStringLiteral("Sistema");
    // The device's own port wins; the parameter counts only when there is no device.
    ini.WriteString(sec, QStringLiteral("Porta"), Device() ? Device()->Porta() : Porta);
    ini.WriteString(sec, QStringLiteral("ControlePorta"), QStringLiteral("1"));
    // An empty path leaves the entry already in the file as it is.
    if (!Path.isEmpty())
        ini.WriteString(sec, QStringLiteral("Path"), Path);
    ini.WriteString(sec, QStringLiteral("ProtocoloUnico"), fsProtocoloUnico ? QStringLiteral("1") : QStringLiteral("0"));
}

// Hands the serial port from the driver to the DLL. The driver is deactivated first because both
// cannot hold the port at once, and the pause gives it time to be released.
void TZIVoECFBematech::AbrirPortaDLL(const QString& Path)
{
    const QString porta = Device() ? Device()->Porta() : QString();
    GravaLog("   Desativando ZIVoECF");
    SetAtivo(false);
    Dorme(300);
    // At this point the settings go only into a file that already exists; a missing one is dealt
    // with after the first attempt to open the port.
    if (QFile::exists(ArquivoBemaFiINI()))
        GravarBemaFiINI(porta, Path);
    CarregarFuncoesDLL();
    // Has to come after the settings are written and before the port is opened, so that the
    // library works with the new values.
    fsFuncoes->ReloadINIFile();
    GravaLog("   xBematech_FI_AbrePortaSerial");
    int r = fsFuncoes->AbrePortaSerial();
    // -4 is the code for a settings file that was not found. The file is written now and the port
    // tried once more; other failures, and a second -4, end in the exception below.
    if (r == -4) {
        GravaLog("      Erro = -4");
        GravarBemaFiINI(porta, Path);
        GravaLog("   xBematech_FI_AbrePortaSerial");
        r = fsFuncoes->AbrePortaSerial();
    }
    if (r != 1)
        throw EZIVoECFErro(QStringLiteral("Erro em Bematech_FI_AbrePortaSerial\r\n") + TraduzirErroDLL(r));
}

void TZIVoECFBematech::FecharPortaDLL(bool Reativar)
{
    GravaLog("   xBematech_FI_FechaPortaSerial");
    // This also runs after AbrirPortaDLL failed partway, when the table may not exist or the close
    // function may still be unresolved.
    if (fsFuncoes && fsFuncoes->FechaPortaSerial)
        fsFuncoes->FechaPortaSerial();
    // The library is let go before the driver is activated, since the driver needs the port back.
    LiberarDLL();
    GravaLog(QByteArray("   Ativar ZIVo: ") + (Reativar ? "SIM" : "NAO"));
    if (Reativar)
        SetAtivo(true);
}

// Runs Corpo while the DLL holds the port and gives the port back whether Corpo succeeds or
// throws. New DLL operations should go through here, so that the driver returns to its earlier
// state.
void TZIVoECFBematech::ComBiblioteca(const QString& Arquivo, bool Apagar, const std::function<void()>& Corpo)
{
    // Read before AbrirPortaDLL, which deactivates the driver; read later it would be false, and
    // the driver would stay off after the operation.
    const bool ativo = Ativo();
    try {
        // With the old file gone, VerificaDLL can take the file's existence as a sign that this
        // run produced it.
        if (Apagar)
            QFile::remove(Arquivo);
        AbrirPortaDLL(QFileInfo(Arquivo).absolutePath());
        Corpo();
    } catch (...) {
        // An Exception raised while closing or reactivating is dropped here, because it would
        // otherwise hide the error that stopped the operation.
        try {
            FecharPortaDLL(ativo);
        } catch (const Exception&) {
        }
        throw;
    }
    // Stands outside the try, so an error while closing reaches the caller without a second
    // attempt to close.
    FecharPortaDLL(ativo);
}

void TZIVoECFBematech::VerificaDLL(int Resultado, const QString& Funcao, const QString& Arquivo)
{
    // The library reports success with 1; the failure codes known to TraduzirErroDLL are zero or
    // negative.
    if (Resultado != 1)
        throw EZIVoECFErro(QStringLiteral("Erro ao executar %1.\r\n").arg(Funcao) + TraduzirErroDLL(Resultado));
    // A success code is not enough when a file name is given: the file must exist as well. An
    // empty name skips this test.
    if (!Arquivo.isEmpty() && !QFile::exists(Arquivo))
        throw EZIVoECFErro(
            QStringLiteral("Erro na execução de %1.\r\nArquivo: \"%2\" não gerado").arg(Funcao, Arquivo));
}

// ---- files

namespace {
// The resulting path is used to delete the old file, to tell the library where to write and to
// look for the result, so the three agree.
QString ArquivoLocal(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
}  // namespace

void TZIVoECFBematech::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // Capturing by reference works because ComBiblioteca runs the lambda before it returns, while
    // these locals still exist.
    ComBiblioteca(arquivo, true, [&] {
        // "D" marks the two range texts as dates.
        const int r = fsFuncoes->EspelhoMFD(Local8(arquivo), Local8(DataBR(DataInicial)), Local8(DataBR(DataFinal)),
                                            "D", Local8(Prop()), Local8(fsChave1), Local8(fsChave2));
        VerificaDLL(r, QStringLiteral("Bematech_FI_EspelhoMFD"), arquivo);
    });
}

void TZIVoECFBematech::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    const QByteArray ini = CampoNumerico(QString::number(COOInicial), 6);
    const QByteArray fim = CampoNumerico(QString::number(COOFinal), 6);
    ComBiblioteca(arquivo, true, [&] {
        // "C" marks the range as COO numbers, sent as the six-character fields prepared above.
        const int r = fsFuncoes->EspelhoMFD(Local8(arquivo), ini, fim, "C", Local8(Prop()), Local8(fsChave1),
                                            Local8(fsChave2));
        VerificaDLL(r, QStringLiteral("Bematech_FI_EspelhoMFD"), arquivo);
    });
}

void TZIVoECFBematech::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                      const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                      TZIVoECFFinalizaArqMFD Finalidade)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // The requests are checked before ComBiblioteca, so a refused one neither deletes an existing
    // file nor takes the port from the driver.
    if (Finalidade == finNFP || Finalidade == finNFPTDM)
        ErroNaoImplementado(QStringLiteral("ArquivoMFD_DLL"));
    // The Sintegra call receives a single month and year, taken from DataInicial, so both dates
    // must share them: 1 to 31 March of one year passes, 28 February to 1 March does not.
    if (Finalidade == finSintegra && DataInicial.toString(QStringLiteral("MMyyyy")) !=
                                         DataFinal.toString(QStringLiteral("MMyyyy")))
        throw EZIVoECFErro(QStringLiteral("Permitido somente o período de um mês."));

    ComBiblioteca(arquivo, true, [&] {
        const TZIVoECFBematechDadosArquivos& d = fsDadosArquivos;
        auto u = [](const QString& T) { return T.toStdU16String(); };
        if (Finalidade == finSintegra) {
            // The array keeps the converted texts alive during the call, since a c_str() pointer
            // dies with its string. The order is that of the parameters: file, month, year, then
            // the company's data.
            const std::u16string a[] = {u(arquivo),       u(DataInicial.toString(QStringLiteral("MM"))),
                                        u(DataInicial.toString(QStringLiteral("yyyy"))),
                                        u(d.RazaoSocial), u(d.Endereco), u(d.Numero), u(d.Complemento),
                                        u(d.Bairro),      u(d.Cidade),   u(d.CEP),    u(d.Telefone),
                                        u(d.Fax),         u(d.Contato)};
            const int r = fsFuncoes->RelatorioSintegraMFD(63, a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(),
                                                          a[4].c_str(), a[5].c_str(), a[6].c_str(), a[7].c_str(),
                                                          a[8].c_str(), a[9].c_str(), a[10].c_str(), a[11].c_str(),
                                                          a[12].c_str());
            VerificaDLL(r, QStringLiteral("xBematech_FI_RelatorioSintegraMFD"), arquivo);
        } else if (Finalidade == finSPED) {
            // File and date range come first, then a fixed "T" and the six Sped settings in
            // parameter order; moving an element here shifts what the library receives.
            const std::u16string a[] = {u(arquivo),        u(DataBR(DataInicial)), u(DataBR(DataFinal)),
                                        u(QStringLiteral("T")), u(d.SpedCFOP),     u(d.SpedCST),
                                        u(d.SpedAliquota1), u(d.SpedAliquota2),    u(d.SpedDescricao),
                                        u(d.SpedCodigo)};
            const int r = fsFuncoes->GeraRegistrosSpedCompleto(0, a[0].c_str(), a[1].c_str(), a[2].c_str(),
                                                               a[3].c_str(), a[4].c_str(), a[5].c_str(), a[6].c_str(),
                                                               a[7].c_str(), a[8].c_str(), a[9].c_str());
            VerificaDLL(r, QStringLiteral("xBematech_FI_GeraRegistrosSpedCompleto"), arquivo);
        } else {
            // The remaining purposes share one function and are told apart by the number from
            // TipoArquivoDLL.
            const int r = fsFuncoes->ArquivoMFDPath(0, Local8(arquivo), Local8(DataBR(DataInicial)),
                                                    Local8(DataBR(DataFinal)), "D", Local8(Prop()),
                                                    TipoArquivoDLL(Finalidade), Local8(fsChave1), Local8(fsChave2), 1);
            VerificaDLL(r, QStringLiteral("xBematech_FI_ArquivoMFDPath"), arquivo);
        }
    });
}

void TZIVoECFBematech::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                      TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                      TZIVoECFTipoContador TipoContador)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // A CRZ range uses four-character fields and the letter Z; other counter types are sent as
    // six-character fields with the letter C.
    const int digitos = TipoContador == tpcCRZ ? 4 : 6;
    const QByteArray letra = TipoContador == tpcCRZ ? "Z" : "C";
    const QByteArray ini = CampoNumerico(QString::number(ContInicial), digitos);
    const QByteArray fim = CampoNumerico(QString::number(ContFinal), digitos);
    ComBiblioteca(arquivo, true, [&] {
        const int r = fsFuncoes->ArquivoMFDPath(0, Local8(arquivo), ini, fim, letra, Local8(Prop()),
                                                TipoArquivoDLL(Finalidade), Local8(fsChave1), Local8(fsChave2), 1);
        VerificaDLL(r, QStringLiteral("xBematech_FI_ArquivoMFDPath"), arquivo);
    });
}

void TZIVoECFBematech::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    ComBiblioteca(arquivo, true, [&] {
        GravaLog("   xBematech_FI_DownloadMF");
        VerificaDLL(fsFuncoes->DownloadMF(Local8(arquivo)), QStringLiteral("xBematech_FI_ArquivoMF"));
    });
}

void TZIVoECFBematech::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                              const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    const QString arquivo = ArquivoLocal(NomeArquivo);
    // Range kind: 1 for dates, 2 for COO, 0 otherwise. StrInicial and StrFinal are passed on
    // untouched, so the caller has to format them to suit the kind.
    const QByteArray tipo = Tipo == tdmfdData ? "1" : Tipo == tdmfdCOO ? "2" : "0";
    ComBiblioteca(arquivo, true, [&] {
        GravaLog("   xBematech_FI_DownloadMFD");
        VerificaDLL(fsFuncoes->DownloadMFD(Local8(arquivo), tipo, StrInicial, StrFinal, Local8(Prop())),
                    QStringLiteral("xBematech_FI_ArquivoMFD"));
    });
}

void TZIVoECFBematech::PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                        const QString& DirArquivos, const QString& NumeroSerie)
{
    const QString arquivo = CaminhoLocal(IncluiDelimitador(DirArquivos) + QStringLiteral("download.mfd"));
    // With false an earlier download.mfd is not removed, so finding the file afterwards would
    // prove nothing; the calls below are judged by their return codes.
    ComBiblioteca(arquivo, false, [&] {
        // The whole period is downloaded once, and the loop then generates each day's records from
        // that same file, so this call must come first.
        VerificaDLL(fsFuncoes->DownloadMFD(Local8(arquivo), "1", Local8(DataBR(DataInicial)),
                                           Local8(DataBR(DataFinal)), Local8(Prop())),
                    QStringLiteral("xBematech_FI_DownloadMFD"));
        QDateTime dia = DataInicial;
        // The body runs at least once, so equal dates give one day. Times of day count in the
        // comparison: 1 March 00:00 to 3 March 00:00 makes three calls.
        do {
            const int r = fsFuncoes->GeraRegistrosCAT52MFD(Local8(arquivo), Local8(DataBR(dia)));
            // Tested here and not through VerificaDLL so that the message can name the day that
            // failed; the days before it have already been processed.
            if (r != 1)
                throw EZIVoECFErro(QStringLiteral("Erro ao executar xBematech_FI_GeraRegistrosCAT52MFD.\r\n") +
                                   TraduzirErroDLL(r) + QStringLiteral("\r\nPara a data de: \"%1\"").arg(DataBR(dia)));
            dia = dia.addSecs(24 * 3600);
        } while (dia <= DataFinal);
    });
}
