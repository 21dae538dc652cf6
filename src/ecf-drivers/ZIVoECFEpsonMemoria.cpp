// The Epson driver's fiscal memory: printed and captured readings, and the mirror,
// legal and binary files InterfaceEpson.dll writes while it holds the port.

#include "ZIVoECFEpson.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Reads the fiscal memory in two ways: by printer commands, printed or captured through
// LeituraEmBlocos, and by functions of the DLL that write files. The public DLL methods only
// translate their range, document set and purpose into numeric arguments; ArquivoTextoDLL and
// ArquivoBinarioDLL do the work. Both remember whether the driver was active, let AbrirPortaDLL
// take over the port, call the function and give the port back through FecharPortaDLL, also on
// failure. The file's existence is then checked, as a zero return code alone is not taken as
// proof.
QByteArray Local8(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }
// 5 March 2024 becomes "05032024".
QByteArray DDMMYYYY(const QDateTime& Data) { return FormatDateTime(QStringLiteral("ddmmyyyy"), Data).toLatin1(); }
// Pads with zeros to the width the range expects: 42 with width 6 becomes "000042".
QByteArray Digitos(int Valor, int Largura) { return ZerosEsquerda(Valor, Largura).toLatin1(); }
}  // namespace

// An empty set, or one holding just docTodos, gives 65535. Otherwise the values of the listed
// types are added: docCF and docLX give 1 + 8 = 9. Types outside the table add nothing.
int TZIVoECFEpson::MascaraDocumentosDLL(TZIVoECFTipoDocumentoSet Documentos)
{
    if (Documentos.Vazio() || Documentos == TZIVoECFTipoDocumentoSet{docTodos})
        return 65535;
    int m = 0;
    const struct {
        TZIVoECFTipoDocumento Tipo;
        int Valor;
    } valores[] = {{docCF, 1}, {docRZ, 2}, {docLMF, 4}, {docLX, 8}, {docRG, 16}, {docCCD, 32}, {docCNF, 64},
                   {docCNFCancelamento, 128}};
    for (const auto& v : valores)
        if (Documentos.Contem(v.Tipo))
            m += v.Valor;
    return m;
}

// finMFD and finNFP share 2, and purposes not listed fall to 3. No result is 0, which matters
// because ArquivoTextoDLL treats 0 as the mirror and picks the output name by it.
int TZIVoECFEpson::TipoArquivoDLL(TZIVoECFFinalizaArqMFD Finalidade)
{
    switch (Finalidade) {
    case finMF: return 1;
    case finMFD:
    case finNFP: return 2;
    case finNFPTDM: return 11;
    default: return 3;
    }
}

int TZIVoECFEpson::CodigoArquivoDLL(TZIVoECFFinalizaArqMFD Finalidade)
{
    return Finalidade == finSintegra ? 127 : Finalidade == finSPED ? 256 : 0;
}

// ---- printed and captured readings

void TZIVoECFEpson::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    // The four parameters are fixed places: the reduction range fills the first two and the dates
    // stay empty. Reductions 10 to 20 go as "10", "20", "", "".
    Envia(QStringLiteral("0910"), Simplificada ? QStringLiteral("0002") : QStringLiteral("0000"),
          {QByteArray::number(ReducaoInicial), QByteArray::number(ReducaoFinal), QByteArray(), QByteArray()});
    LimparCache(true);
}

void TZIVoECFEpson::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    // Here the reduction places stay empty and the dates fill the last two, with extensions of
    // their own.
    Envia(QStringLiteral("0910"), Simplificada ? QStringLiteral("0003") : QStringLiteral("0001"),
          {QByteArray(), QByteArray(), DDMMYYYY(DataInicial), DDMMYYYY(DataFinal)});
    LimparCache(true);
}

void TZIVoECFEpson::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                               bool Simplificada)
{
    // Each variant needs a pair of extensions, one for the first block and one for those that
    // follow: 0008 with 000C, or 000A with 000E when simplified. The true says that the
    // continuation flag is the last parameter.
    LeituraEmBlocos(QStringLiteral("0910"), Simplificada ? QStringLiteral("000A") : QStringLiteral("0008"),
                    Simplificada ? QStringLiteral("000E") : QStringLiteral("000C"),
                    {QByteArray::number(ReducaoInicial), QByteArray::number(ReducaoFinal), QByteArray(), QByteArray()},
                    true, Linhas);
}

void TZIVoECFEpson::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                               QStringList& Linhas, bool Simplificada)
{
    // The date range uses the pairs 0009 with 000D, and 000B with 000F when simplified.
    LeituraEmBlocos(QStringLiteral("0910"), Simplificada ? QStringLiteral("000B") : QStringLiteral("0009"),
                    Simplificada ? QStringLiteral("000F") : QStringLiteral("000D"),
                    {QByteArray(), QByteArray(), DDMMYYYY(DataInicial), DDMMYYYY(DataFinal)}, true, Linhas);
}

// ---- InterfaceEpson.dll files

void TZIVoECFEpson::ArquivoTextoDLL(const QByteArray& Inicio, const QByteArray& Fim, int Faixa, int Mascara,
                                    int TipoArquivo, int Codigo, const QByteArray& NomeArquivo, bool PorData)
{
    // Binding comes first, so a missing DLL or function throws before the driver gives up its
    // port.
    CarregarFuncoesDLL();
    const QString nome = QFile::decodeName(NomeArquivo);
    const QString arquivo = CaminhoLocal(nome);
    const QString pasta = QFileInfo(arquivo).absolutePath() + u'/';
    // The DLL receives a prefix, not a full name, and the result is looked for beside the
    // destination as ZIVo_ESP.txt or ZIVo_CTP.txt.
    const QString prefixo = pasta + QStringLiteral("ZIVo");
    // A file of an earlier run must never pass for this one's.
    for (const QString& velho : QDir(pasta).entryList({QStringLiteral("ZIVo_???.txt")}, QDir::Files))
        if (!QFile::remove(pasta + velho))
            throw Exception(QStringLiteral("Erro ao apagar: %1%2").arg(pasta, velho));

    // Saved now because AbrirPortaDLL may deactivate the driver; FecharPortaDLL uses it to decide
    // whether to reactivate.
    const bool ativo = Ativo();
    try {
        AbrirPortaDLL();
        GravaLog("   xEPSON_Obter_Dados_MF_MFD");
        const int r = Funcoes().Obter_Dados_MF_MFD(Inicio.constData(), Fim.constData(), Faixa, Mascara, TipoArquivo,
                                                   Codigo, Local8(DobrarBarras(prefixo)).constData());
        if (r != 0)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar EPSON_Obter_Dados_MF_MFD.\r\nCod.: %1").arg(r));
    } catch (...) {
        // The port is given back before the error goes on, so a failed call does not leave the
        // driver cut off from the printer.
        FecharPortaDLL(ativo);
        throw;
    }
    FecharPortaDLL(ativo);

    const QString saida = prefixo + (TipoArquivo == 0 ? QStringLiteral("_ESP.txt") : QStringLiteral("_CTP.txt"));
    if (!QFile::exists(saida))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de EPSON_Obter_Dados_MF_MFD.\r\nArquivo: ") +
                           (PorData ? saida + QStringLiteral(" não gerado")
                                    : u'"' + saida + QStringLiteral("\" não gerado")));
    // QFile::copy does not overwrite, so an existing destination has to go first. The ZIVo_ file
    // itself stays in the folder until a later run deletes it.
    QFile::remove(arquivo);
    if (!QFile::copy(saida, arquivo))
        throw EZIVoECFErro(QStringLiteral("Erro ao copiar: \r\n%1\r\npara\r\n%2").arg(saida, nome));
}

void TZIVoECFEpson::EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                   const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos)
{
    // Range kind 0 goes with dates, and file type 0 asks for the mirror.
    ArquivoTextoDLL(DDMMYYYY(DataInicial), DDMMYYYY(DataFinal), 0, MascaraDocumentosDLL(Documentos), 0, 0,
                    NomeArquivo, true);
}

void TZIVoECFEpson::EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                   TZIVoECFTipoDocumentoSet Documentos)
{
    // Range kind 2 goes with COO numbers of six digits.
    ArquivoTextoDLL(Digitos(COOInicial, 6), Digitos(COOFinal, 6), 2, MascaraDocumentosDLL(Documentos), 0, 0,
                    NomeArquivo, false);
}

void TZIVoECFEpson::ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                   const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                   TZIVoECFFinalizaArqMFD Finalidade)
{
    Q_UNUSED(Documentos);
    // The document mask is 0 here, and the purpose decides both the file type and the code.
    ArquivoTextoDLL(DDMMYYYY(DataInicial), DDMMYYYY(DataFinal), 0, 0, TipoArquivoDLL(Finalidade),
                    CodigoArquivoDLL(Finalidade), NomeArquivo, true);
}

void TZIVoECFEpson::ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                   TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                   TZIVoECFTipoContador TipoContador)
{
    Q_UNUSED(Documentos);
    // The COO is refused before the DLL is touched. Other counters go as range kind 1 with four
    // digits, so 35 becomes "0035".
    if (TipoContador == tpcCOO)
        throw EZIVoECFErro(QStringLiteral("Função não suportada pelo modelo de ECF utilizado"));
    ArquivoTextoDLL(Digitos(ContInicial, 4), Digitos(ContFinal, 4), 1, 0, TipoArquivoDLL(Finalidade),
                    CodigoArquivoDLL(Finalidade), NomeArquivo, false);
}

void TZIVoECFEpson::ArquivoBinarioDLL(int Qual, const QByteArray& NomeArquivo, const QByteArray& StrInicial,
                                      const QByteArray& StrFinal, int Faixa)
{
    // Qual selects the function: 0 for the MF file, 1 for the MFD file and other values for both.
    // StrInicial, StrFinal and Faixa are used only in that last case.
    CarregarFuncoesDLL();
    const QString nome = QFile::decodeName(NomeArquivo);
    const QString arquivo = CaminhoLocal(nome);
    // Deleting an earlier file gives the existence test after the call its meaning.
    QFile::remove(arquivo);
    const bool ativo = Ativo();
    try {
        AbrirPortaDLL();
        // Held in a local variable so that the pointer from constData() stays valid during the DLL
        // call.
        const QByteArray alvo = Local8(DobrarBarras(arquivo));
        int r = 0;
        QString funcao;
        if (Qual == 0) {
            funcao = QStringLiteral("EPSON_Obter_Arquivo_Binario_MF");
            GravaLog("   xEPSON_Obter_Arquivo_Binario_MF");
            r = Funcoes().Obter_Arquivo_Binario_MF(alvo.constData());
        } else if (Qual == 1) {
            funcao = QStringLiteral("EPSON_Obter_Arquivo_Binario_MFD");
            GravaLog("   xEPSON_Obter_Arquivo_Binario_MFD");
            r = Funcoes().Obter_Arquivo_Binario_MFD(alvo.constData());
        } else {
            funcao = QStringLiteral("EPSON_Obter_Arquivos_Binarios");
            GravaLog("   xEPSON_Obter_Arquivos_Binarios");
            // This function writes two files, so the MF part goes to MF.bin in the destination's
            // folder and NomeArquivo receives the MFD part.
            const QByteArray mf = Local8(DobrarBarras(QFileInfo(arquivo).absolutePath() + QStringLiteral("/MF.bin")));
            r = Funcoes().Obter_Arquivos_Binarios(StrInicial.constData(), StrFinal.constData(), Faixa, mf.constData(),
                                                  alvo.constData());
        }
        if (r != 0)
            throw EZIVoECFErro(QStringLiteral("Erro ao executar %1.\r\nCod.: %2").arg(funcao).arg(r));
    } catch (...) {
        FecharPortaDLL(ativo);
        throw;
    }
    FecharPortaDLL(ativo);
    if (!QFile::exists(arquivo))
        throw EZIVoECFErro(QStringLiteral("Erro na execução de %1.\r\nArquivo: \"%2\" não gerado")
                               .arg(Qual == 0 ? QStringLiteral("EPSON_Obter_Arquivo_Binario_MF")
                                              : QStringLiteral("EPSON_Obter_Arquivo_Binario_MFD"),
                                    nome));
}

void TZIVoECFEpson::ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo)
{
    ArquivoBinarioDLL(0, NomeArquivo, QByteArray(), QByteArray(), 0);
}

void TZIVoECFEpson::ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                           const QByteArray& StrInicial, const QByteArray& StrFinal)
{
    // A total download takes no range. Otherwise both ends are passed on as received, with range
    // kind 0 for tdmfdData and 2 for the other types.
    if (Tipo == tdmfdTotal)
        ArquivoBinarioDLL(1, NomeArquivo, QByteArray(), QByteArray(), 0);
    else
        ArquivoBinarioDLL(2, NomeArquivo, StrInicial, StrFinal, Tipo == tdmfdData ? 0 : 2);
}
