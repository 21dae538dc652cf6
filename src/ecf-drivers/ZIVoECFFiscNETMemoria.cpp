// The FiscNET driver's memory downloads through the library of the printer's brand:
// DLLG2_Gerador.dll (DataRegis, Termoprinter), Elgin.dll, or Leitura.dll with ATO17.dll.

#include "ZIVoECFFiscNET.h"

#include "BibliotecaDinamica.h"
#include "CamposECF.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "IniFile.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFDocumentoInterno.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdint>

// The name the printer gives its daily file (the component's rule).
QString GerarNomeArquivoECF(const QString& RFDID, const QString& NumeroSerie, const QDate& Data);

namespace {
using C = const char*;
using TGera = int32_t (*)(C, C, C, C, C);
using TLeMemorias = int32_t (*)(C, C, C, char);
using TATO17 = int32_t (*)(C, C, C, C, char, C, C);
using TElginPorta = int32_t (*)();
using TElginDownload = int32_t (*)(C, C, C, C, C);
using TElginFormato = int32_t (*)(C, C, C, C, C, C, C);
using TElginBinario = int32_t (*)(C, C, int32_t);

const QString DLLG2 = QStringLiteral("DLLG2_Gerador.dll");
const QString Elgin = QStringLiteral("Elgin.dll");
const QString Leitura = QStringLiteral("Leitura.dll");
const QString ATO17 = QStringLiteral("ATO17.dll");

// Callers pass the result straight to parameters of type const char*. The temporary lives until
// the end of the call expression, so a library can read the text during the call, but the pointer
// must not be kept afterwards.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
// The folder of the target file, made absolute so that a relative name is resolved against the
// current directory. Intermediate files are placed there by appending their name.
QString Pasta(const QString& Arquivo) { return IncluiDelimitador(QFileInfo(Arquivo).absolutePath()); }
QString ArquivoLocal(const QByteArray& NomeArquivo) { return CaminhoLocal(QFile::decodeName(NomeArquivo)); }
// A counter of 6 digits; a longer one is refused before anything is sent.
QByteArray Seis(int n) { return CampoNumerico(QString::number(n), 6); }

// finNFPTDM depends on how the range is given: by date it yields "TDM", by counter it falls
// through to "MFD". finMF and finTDM give the same answer for both.
QByteArray TipoArquivo(TZIVoECFFinalizaArqMFD Finalidade, bool PorData)
{
    if (Finalidade == finMF)
        return "MF";
    if (Finalidade == finTDM || (PorData && Finalidade == finNFPTDM))
        return "TDM";
    return "MFD";
}

// Does not return: it ends in an exception, so callers use r afterwards without another test. With
// ComMensagem, Falha("Gera_PAF", -6, true) ends in "Cod.: -6 - Erro ao acessar o arquivo."; the
// calls into Elgin.dll pass false and show the bare number.
void Falha(const QString& Funcao, int Codigo, bool ComMensagem)
{
    QString m = QStringLiteral("Erro ao executar %1.\r\nCod.: %2").arg(Funcao).arg(Codigo);
    if (ComMensagem)
        m += QStringLiteral(" - ") + TZIVoECFFiscNET::MensagemBiblioteca(Codigo);
    throw EZIVoECFErro(m);
}

// A success code alone is not taken as proof that the file was written, so this runs after the
// code has been checked. Rotulo is the text between the line break and the quoted file name.
void ExigeArquivo(const QString& Funcao, const QString& Arquivo, const QString& Rotulo = QStringLiteral("Arquivo: "))
{
    if (!QFile::exists(Arquivo))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de %1.\r\n").arg(Funcao) + Rotulo + u'"' + Arquivo +
                           QStringLiteral("\" não gerado"));
}
}  // namespace

// Keeps the loaded libraries next to the addresses taken from them, since an address is usable
// only while its library stays loaded.
struct TZIVoECFFiscNET::TFuncoes {
    QHash<QString, std::shared_ptr<TBibliotecaDinamica>> Bibliotecas;
    // Keyed by the function name alone, without the library. Two libraries exporting the same name
    // would share one entry, so names have to differ across all the libraries used here.
    QHash<QByteArray, void*> Pontos;
};

// (Here, where the library's types are complete.)
TZIVoECFFiscNET::TZIVoECFFiscNET(QObject* AOwner)
    : TZIVoECFClass(AOwner),
      fsFiscNETComando(std::make_unique<TZIVoECFFiscNETComando>()),
      fsFiscNETResposta(std::make_unique<TZIVoECFFiscNETResposta>())
{
    AplicaConfigModelo(ecfFiscNET);
    // Device() can be null, and the other uses in this code test it in the same way.
    if (Device())
        Device()->SetParity(parPar);
    SetPaginaDeCodigo(850);
    fpTermica = true;
    fpMFD = true;
    fpIdentificaConsumidorRodape = true;
}

TZIVoECFFiscNET::~TZIVoECFFiscNET() = default;

// A code outside the table gives an empty text, so Falha then ends its message right after the
// dash.
QString TZIVoECFFiscNET::MensagemBiblioteca(int Codigo)
{
    static const QHash<int, QString> textos = {
        {-1, QStringLiteral("Erro ao executar comando EmiteLeituraX.")},
        {-2, QStringLiteral("Erro ao executar comando EmiteLeituraMF.")},
        {-3, QStringLiteral("Erro ao executar comando EmiteLeituraFitaDetalhe.")},
        {-4, QStringLiteral("Comando Inexistente.")},
        {-5, QStringLiteral("Erro ao obter dados de impressão.")},
        {-6, QStringLiteral("Erro ao acessar o arquivo.")},
        {-7, QStringLiteral("Erro ao executar comando.Data inválida.")},
        {-8, QStringLiteral("Não existe redução executada na data informada.")},
        {-9, QStringLiteral("Modelo não permitido.")},
        {-10, QStringLiteral("Comando inválido.")},
        {-11, QStringLiteral("Biblioteca não foi encontrada.")},
        {-12, QStringLiteral("Sem Sinal de CTS.")},
        {-13, QStringLiteral("Nome do arquivo inválido")},
        {-14, QStringLiteral("Intervalo de data não permitido")},
        {-15, QStringLiteral("Caminho de origem não permitido.")},
        {-16, QStringLiteral("Caminho de destino não permitido.")},
        {-17, QStringLiteral("Erro Desconhecido.")},
    };
    return textos.value(Codigo);
}

// Resolves a function on first use and answers from the cache after that. It never returns null: a
// missing library or function throws. Once an address is cached, a later change of PathDLL() has
// no effect on it.
void* TZIVoECFFiscNET::Funcao(const QString& Arquivo, const char* Nome)
{
    if (!fsFuncoes)
        fsFuncoes = std::make_unique<TFuncoes>();
    if (void* p = fsFuncoes->Pontos.value(Nome))
        return p;
    // The reference points into the hash, so the new object is stored there at once. If loading
    // fails, the entry stays but no address is cached, and the next call tries to load again.
    std::shared_ptr<TBibliotecaDinamica>& b = fsFuncoes->Bibliotecas[Arquivo];
    if (!b)
        b = std::make_shared<TBibliotecaDinamica>();
    void* p = b->Carregar(PathDLL(), Arquivo) ? b->Funcao(Nome) : nullptr;
    if (!p) {
        const QString nome =
            PathDLL().isEmpty() ? Arquivo : TBibliotecaDinamica::ArquivoDaBiblioteca(PathDLL(), Arquivo);
        throw EZIVoECFErro(QStringLiteral("Erro ao carregar a função:%1 de: %2").arg(QLatin1String(Nome), nome));
    }
    fsFuncoes->Pontos.insert(Nome, p);
    return p;
}

// Picks the library family by brand and resolves every function that family needs. Callers run it
// before ComPortaLiberada, so a missing library is reported while the driver still holds the port,
// and later calls to Funcao find their address in the cache.
TZIVoECFFiscNET::TFamiliaBiblioteca TZIVoECFFiscNET::CarregaFuncoes()
{
    // The brand is searched as a piece of the list, and an empty text is contained in any text.
    // Without the first test, a printer with no brand set would be sent to DLLG2 instead of the
    // Leitura pair at the end. The comparison is case-sensitive and expects lower case.
    if (!fsMarcaECF.isEmpty() && QStringLiteral("dataregis|termoprinter").contains(fsMarcaECF)) {
        for (const char* f : {"Gera_AtoCotepe1704_Periodo_MFD", "Gera_AtoCotepe1704_Periodo_MF", "Gera_PAF"})
            Funcao(DLLG2, f);
        return fbDLLG2;
    }
    if (fsMarcaECF == u"elgin") {
        for (const char* f : {"Elgin_AbrePortaSerial", "Elgin_FechaPortaSerial", "Elgin_DownloadMFD",
                              "Elgin_FormatoDadosMFD", "Elgin_LeMemoriasBinario", "Elgin_GeraArquivoATO17Binario"})
            Funcao(Elgin, f);
        return fbElgin;
    }
    Funcao(Leitura, "DLLReadLeMemorias");
    Funcao(ATO17, "DLLATO17GeraArquivo");
    return fbLeitura;
}

// Deactivates the driver while Corpo runs, so that the library can open the serial port itself,
// and activates it again on success and on failure. A driver that was inactive on entry stays as
// it was. Anything to be read through the driver must be fetched before this call.
void TZIVoECFFiscNET::ComPortaLiberada(const std::function<void()>& Corpo)
{
    const bool ativo = Ativo();
    if (ativo)
        SetAtivo(false);
    try {
        Corpo();
    } catch (...) {
        // An Exception raised while reactivating is dropped here, so that the caller sees the
        // original error from Corpo rather than this secondary one.
        try {
            if (ativo && !Ativo())
                SetAtivo(true);
        } catch (const Exception&) {
        }
        throw;
    }
    if (ativo && !Ativo())
        SetAtivo(true);
}

// Tries to open with the settings already in place. On -4 or -5 it writes the port and the folder
// to ELGIN.ini and tries once more; any result other than 1 then throws. PastaArquivo therefore
// matters only when the first attempt gives one of those two codes.
void TZIVoECFFiscNET::AbrePortaElgin(const QString& PastaArquivo)
{
    auto abre = reinterpret_cast<TElginPorta>(Funcao(Elgin, "Elgin_AbrePortaSerial"));
    const QString porta = Device() ? Device()->Porta() : QString();
    int r = abre();
    if (r == -4 || r == -5) {
        TIniFile ini(PastaPrograma() + QStringLiteral("ELGIN.ini"));
        ini.WriteString(QStringLiteral("Sistema"), QStringLiteral("Porta"), porta);
        ini.WriteString(QStringLiteral("Sistema"), QStringLiteral("Path"), PastaArquivo);
        ini.WriteString(QStringLiteral("Sistema"), QStringLiteral("PathRFD"), PastaArquivo);
        ini.WriteString(QStringLiteral("Sistema"), QStringLiteral("Gera_RFD_REDZ"), QStringLiteral("1"));
        r = abre();
    }
    if (r != 1)
        throw EZIVoECFErro(QStringLiteral("Erro: %1 ao abrir a Porta com:\r\nElgin_AbrePortaSerial()").arg(r));
}

namespace {
// The Elgin port closed once it was opened, also when a later step fails.
template <class F>
void ComPortaElgin(void* Fecha, F&& Corpo)
{
    // Expects a port that is already open: callers run AbrePortaElgin first and outside this
    // function, so a failed opening is not followed by a close. The result of closing is ignored,
    // which lets an error from Corpo reach the caller unchanged.
    auto fecha = reinterpret_cast<TElginPorta>(Fecha);
    try {
        Corpo();
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
}
}  // namespace

// ---- mirror

void TZIVoECFFiscNET::EspelhoElgin(const QByteArray& Tipo, const QByteArray& Inicio, const QByteArray& Fim,
                                   const QString& Arquivo, bool ComUsuario)
{
    // An operator that is empty, not a number or zero becomes 1, because toInt() gives 0 for text
    // it cannot convert.
    const QByteArray usuario = ComUsuario ? QByteArray::number(UsuarioAtual().toInt() > 0 ? UsuarioAtual().toInt() : 1)
                                          : QByteArray();
    // Must come before the port is opened: the address of Elgin_FechaPortaSerial is looked up
    // after opening, and a failed lookup at that point would leave the port open.
    CarregaFuncoes();
    // The raw download is named just ".mfd" in the target's folder, so for C:\ecf\espelho.txt it
    // is C:\ecf\.mfd. Two mirrors written to the same folder at once would share it.
    const QString f = Pasta(Arquivo) + QStringLiteral(".mfd");
    ComPortaLiberada([&] {
        AbrePortaElgin(Pasta(Arquivo));
        ComPortaElgin(Funcao(Elgin, "Elgin_FechaPortaSerial"), [&] {
            // Removes what an earlier run left, so that the existence check after the download
            // speaks for this run.
            QFile::remove(f);
            // Null for a range by date. Otherwise it points into usuario, which outlives both
            // library calls because it belongs to the enclosing method.
            C u = ComUsuario ? usuario.constData() : nullptr;
            auto download = reinterpret_cast<TElginDownload>(Funcao(Elgin, "Elgin_DownloadMFD"));
            int r = download(Local8(f), Tipo, Inicio, Fim, u);
            if (r != 1)
                Falha(QStringLiteral("Elgin_DownloadMFD"), r, false);
            ExigeArquivo(QStringLiteral("Elgin_DownloadMFD"), f);
            auto formato = reinterpret_cast<TElginFormato>(Funcao(Elgin, "Elgin_FormatoDadosMFD"));
            r = formato(Local8(f), Local8(Arquivo), "0", Tipo, Inicio, Fim, u);
            if (r != 1)
                Falha(QStringLiteral("Elgin_FormatoDadosMFD"), r, false);
            ExigeArquivo(QStringLiteral("Elgin_FormatoDadosMFD"), Arquivo);
        });
        // Reached on success only; after an error the raw download stays in the folder until the
        // next run removes it.
        QFile::remove(f);
    });
}

// Elgin works through its library with type "1" and dates as ddMMyy, so 5 March 2024 goes as
// "050324"; Documentos is not used there. Other brands read the lines through LeituraMFDSerial,
// which receives Documentos, and save them as text.
void TZIVoECFFiscNET::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                     const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    if (fsMarcaECF == u"elgin")
        return EspelhoElgin("1", DataInicial.toString(QStringLiteral("ddMMyy")).toLatin1(),
                            DataFinal.toString(QStringLiteral("ddMMyy")).toLatin1(), ArquivoLocal(NomeArquivo), false);
    QStringList linhas;
    LeituraMFDSerial(DataInicial, DataFinal, linhas, Documentos);
    ZIVoECFDocumento::SalvaLinhasECF(QFile::decodeName(NomeArquivo), linhas);
}

void TZIVoECFFiscNET::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                     TZIVoECFTipoDocumentoSet Documentos)
{
    // Type "2" marks a range by COO for Elgin, and this is the form that also passes the operator.
    // A COO of 1000000 has seven digits and is refused by Seis before the port is touched.
    if (fsMarcaECF == u"elgin")
        return EspelhoElgin("2", Seis(COOInicial), Seis(COOFinal), ArquivoLocal(NomeArquivo), true);
    QStringList linhas;
    LeituraMFDSerial(COOInicial, COOFinal, linhas, Documentos);
    ZIVoECFDocumento::SalvaLinhasECF(QFile::decodeName(NomeArquivo), linhas);
}

// ---- legal files

void TZIVoECFFiscNET::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                     const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                     TZIVoECFFinalizaArqMFD Finalidade)
{
    Q_UNUSED(Documentos);
    // The serial number, model, port and operator are read now, while the driver still holds the
    // port; inside ComPortaLiberada it is inactive.
    const QString serie = NumSerie();
    const QByteArray modelo = Local8(SubModeloECF());
    const QByteArray porta = Local8(Device() ? Device()->Porta() : QString());
    const int u = UsuarioAtual().toInt();
    const QByteArray usuario = QByteArray::number(u > 0 ? u : 1);
    QString arquivo = ArquivoLocal(NomeArquivo);
    // For finNFPTDM the caller may give just a folder. A name ending in a delimiter has an empty
    // file part, and the name built from the RFD identifier, serial number and first date is then
    // appended.
    if (Finalidade == finNFPTDM && QFileInfo(QFile::decodeName(NomeArquivo)).fileName().isEmpty())
        arquivo += GerarNomeArquivoECF(RFDID(), serie, DataInicial.date());
    const TFamiliaBiblioteca familia = CarregaFuncoes();
    const QByteArray tipo = TipoArquivo(Finalidade, true);
    ComPortaLiberada([&] {
        if (familia == fbDLLG2) {
            auto gera = reinterpret_cast<TGera>(Funcao(DLLG2, Finalidade == finMF ? "Gera_AtoCotepe1704_Periodo_MF"
                                                                                 : "Gera_AtoCotepe1704_Periodo_MFD"));
            // DLLG2 takes dates as dd/MM/yyyy and reports success with 0. For 5 March 2024 it gets
            // "05/03/2024", while the branch below sends "20240305".
            const int r = gera(porta, modelo, Local8(arquivo), DataInicial.toString(QStringLiteral("dd/MM/yyyy")).toLatin1(),
                               DataFinal.toString(QStringLiteral("dd/MM/yyyy")).toLatin1());
            if (r != 0)
                Falha(QStringLiteral("Gera_AtoCotepe1704_Periodo_MFD"), r, true);
            ExigeArquivo(QStringLiteral("Gera_AtoCotepe1704_Periodo_MFD"), arquivo);
            return;
        }
        // Both type letters are passed, and ArquivoPorBinario uses the first for Elgin and the
        // second for ATO17.
        ArquivoPorBinario(familia == fbElgin, DataInicial.toString(QStringLiteral("yyyyMMdd")).toLatin1(),
                          DataFinal.toString(QStringLiteral("yyyyMMdd")).toLatin1(), 'D', 'M', arquivo, serie, porta,
                          usuario, tipo);
    });
}

void TZIVoECFFiscNET::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                     TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                     TZIVoECFTipoContador TipoContador)
{
    Q_UNUSED(Documentos);
    Q_UNUSED(TipoContador);
    const QString serie = NumSerie();
    const QByteArray modelo = Local8(SubModeloECF());
    const QByteArray porta = Local8(Device() ? Device()->Porta() : QString());
    const int u = UsuarioAtual().toInt();
    const QByteArray usuario = QByteArray::number(u > 0 ? u : 1);
    const QString arquivo = ArquivoLocal(NomeArquivo);
    const TFamiliaBiblioteca familia = CarregaFuncoes();
    const QByteArray tipo = TipoArquivo(Finalidade, false);
    // Converted before the port is released, so a counter that does not fit in 6 digits stops the
    // job with the driver still active.
    const QByteArray ini = Seis(ContInicial), fim = Seis(ContFinal);
    ComPortaLiberada([&] {
        if (familia == fbDLLG2) {
            // Gera_PAF shares the signature of the functions by period, with counters in the place
            // of the dates. The file type computed above is not passed to it.
            const int r = reinterpret_cast<TGera>(Funcao(DLLG2, "Gera_PAF"))(porta, modelo, Local8(arquivo), ini, fim);
            if (r != 0)
                Falha(QStringLiteral("Gera_PAF"), r, true);
            ExigeArquivo(QStringLiteral("Gera_PAF"), arquivo, QStringLiteral(": "));
            return;
        }
        ArquivoPorBinario(familia == fbElgin, ini, fim, 'C', 'C', arquivo, serie, porta, usuario, tipo);
    });
}

void TZIVoECFFiscNET::ArquivoPorBinario(bool Elgin_, const QByteArray& Inicio, const QByteArray& Fim, char TipoElgin,
                                        char TipoATO17, const QString& Arquivo, const QString& Serie,
                                        const QByteArray& Porta, const QByteArray& Usuario, const QByteArray& TipoArq)
{
    // Works in two steps: the printer's memory is read into a binary file beside the target, then
    // that file is converted to the requested range and type. It must run inside ComPortaLiberada.
    // The underscore in Elgin_ keeps the parameter from hiding the constant Elgin, which the calls
    // below need as the library name.
    if (Elgin_) {
        const QString b = Pasta(Arquivo) + QStringLiteral("Memoria.tdm");
        AbrePortaElgin(Pasta(Arquivo));
        ComPortaElgin(Funcao(Elgin, "Elgin_FechaPortaSerial"), [&] {
            // The functions of Elgin.dll report success with 1, while those of Leitura.dll and
            // ATO17.dll use 0. The tests in the two branches must not be swapped or merged.
            int r = reinterpret_cast<TElginBinario>(Funcao(Elgin, "Elgin_LeMemoriasBinario"))(Local8(b), Local8(Serie), 1);
            if (r != 1)
                Falha(QStringLiteral("Elgin_LeMemoriasBinario"), r, false);
            if (!QFile::exists(b))
                throw EZIVoECFErro(QStringLiteral("Erro na execução de Elgin_LeMemoriasBinario.\r\nArquivo binário não gerado!"));
            r = reinterpret_cast<TATO17>(Funcao(Elgin, "Elgin_GeraArquivoATO17Binario"))(Local8(b), Local8(Arquivo), Inicio,
                                                                                       Fim, TipoElgin, Usuario, TipoArq);
            if (r != 1)
                Falha(QStringLiteral("Elgin_GeraArquivoATO17Binario"), r, false);
        });
        return;
    }
    const QString b = Pasta(Arquivo) + QStringLiteral("ZIVo.TDM");
    // After a failure in either step below, no output from an earlier run is left to be mistaken
    // for the new one.
    QFile::remove(Arquivo);
    int r = reinterpret_cast<TLeMemorias>(Funcao(Leitura, "DLLReadLeMemorias"))(Porta, Local8(b), Local8(Serie), '1');
    if (r != 0)
        Falha(QStringLiteral("DLLReadLeMemorias"), r, true);
    // This library gets a fixed "1" where Elgin gets the operator number; Usuario is not used in
    // this branch.
    r = reinterpret_cast<TATO17>(Funcao(ATO17, "DLLATO17GeraArquivo"))(Local8(b), Local8(Arquivo), Inicio, Fim, TipoATO17,
                                                                      "1", TipoArq);
    if (r != 0)
        Falha(QStringLiteral("DLLATO17GeraArquivo"), r, true);
}

// ---- binary images

void TZIVoECFFiscNET::Binario(const QString& Arquivo, const QString& NomeBinario, const QByteArray& Inicio,
                              const QByteArray& Fim)
{
    // Writes the image under the library's own name in the target's folder, then copies it to the
    // name asked for. As in the legal files, what comes from the driver is read before the port is
    // released.
    const QString serie = NumSerie();
    const QByteArray modelo = Local8(SubModeloECF());
    const QByteArray porta = Local8(Device() ? Device()->Porta() : QString());
    const TFamiliaBiblioteca familia = CarregaFuncoes();
    QString b = Pasta(Arquivo) + NomeBinario;
    // The name asked for is the library's own (in any letter case): it is written there.
    if (b.toUpper() == Arquivo.toUpper())
        b = Arquivo;
    // Both old files go first. QFile::copy does not overwrite, so a leftover target would make the
    // final copy fail and keep the old content. This comes after CarregaFuncoes, so a missing
    // library leaves the existing files alone.
    QFile::remove(b);
    QFile::remove(Arquivo);
    auto copia = [&] {
        if (b != Arquivo)
            QFile::copy(b, Arquivo);
    };
    try {
        ComPortaLiberada([&] {
            if (familia == fbDLLG2) {
                // Inicio and Fim are used by this family alone; the memory readers of Elgin and
                // Leitura take no range.
                const int r = reinterpret_cast<TGera>(Funcao(DLLG2, "Gera_PAF"))(porta, modelo, Local8(b), Inicio, Fim);
                if (r != 0)
                    Falha(QStringLiteral("Gera_PAF"), r, true);
                ExigeArquivo(QStringLiteral("Gera_PAF"), b, QStringLiteral(": "));
            } else if (familia == fbElgin) {
                AbrePortaElgin(Pasta(Arquivo));
                ComPortaElgin(Funcao(Elgin, "Elgin_FechaPortaSerial"), [&] {
                    const int r =
                        reinterpret_cast<TElginBinario>(Funcao(Elgin, "Elgin_LeMemoriasBinario"))(Local8(b), Local8(serie), 1);
                    if (r != 1)
                        Falha(QStringLiteral("Elgin_LeMemoriasBinario"), r, false);
                    if (!QFile::exists(b))
                        throw EZIVoECFErro(
                            QStringLiteral("Erro na execução de Elgin_LeMemoriasBinario.\r\nArquivo binário não gerado!"));
                });
            } else {
                const int r =
                    reinterpret_cast<TLeMemorias>(Funcao(Leitura, "DLLReadLeMemorias"))(porta, Local8(b), Local8(serie), '1');
                if (r != 0)
                    Falha(QStringLiteral("DLLReadLeMemorias"), r, true);
            }
        });
    } catch (...) {
        // Whatever the library wrote before failing is still copied to the requested name, and
        // then the error goes on. If nothing was written, the copy fails quietly, since its result
        // is not examined.
        copia();
        throw;
    }
    copia();
}

void TZIVoECFFiscNET::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    // The range spans the counters from 1 to the largest that fits in 6 digits, and it takes
    // effect only for the DLLG2 family.
    Binario(ArquivoLocal(NomeArquivo), QStringLiteral("ZIVoMF.MF"), "000001", "999999");
}

void TZIVoECFFiscNET::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                             const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    Q_UNUSED(Tipo);
    // The limits go on exactly as received, without the 6-digit check of Seis, so the caller must
    // already supply them in the form Gera_PAF expects.
    Binario(ArquivoLocal(NomeArquivo), QStringLiteral("ZIVoMFD.MFD"), StrInicial, StrFinal);
}
