// The command-set base class, the settings objects and the names of the enumerations
// of the receipt printer component.

#include "ZIVoImage.h"
#include "ZIVoPosPrinter.h"

#include "Caminhos.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

// Holds the default behaviour of a printer's command set. Many builders return an empty array or
// hand their data back unchanged, while those for fonts, line spacing, bar codes and images
// assemble bytes from the command table in fpCmd, from the owner printer's settings or from a
// converted picture. Builders only return bytes, and PedeStatus is the one method here that talks
// to the printer, through the owner's TxRx. The text buffer stores lines and reports its changes
// through OnChange. The free functions at the top turn enumeration values into names or page
// numbers.
struct TPaginaNumero {
    TZIVoPosPaginaCodigo Pagina;
    int Numero;
};
const TPaginaNumero kPaginas[] = {{pcNone, 0},   {pc437, 437},    {pc850, 850},  {pc852, 852},
                                  {pc860, 860},  {pcUTF8, 65001}, {pc1252, 1252}};

}  // namespace

// The value indexes the table directly, so the names must keep the order of the enumeration. The
// unsigned cast turns a negative value into a huge one, so a single comparison rejects both ends:
// 7 gives "ppCustomPos", while 8 and -1 come back as the text "8" and "-1".
QString NomeModelo(TZIVoPosPrinterModelo Valor)
{
    static const char* const nomes[] = {"ppTexto",     "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",
                                        "ppEscVox",    "ppEscDiebold",  "ppEscEpsonP2",  "ppCustomPos"};
    return unsigned(Valor) < std::size(nomes) ? QLatin1String(nomes[Valor]) : QString::number(int(Valor));
}

// Depends on the enumeration order in the same way as NomeModelo. LerStatusImpressora uses these
// names when it logs the flags it found.
QString NomeStatus(TZIVoPosTipoStatus Valor)
{
    static const char* const nomes[] = {"stErro",         "stNaoSerial",  "stPoucoPapel", "stSemPapel",   "stGavetaAberta",
                                        "stImprimindo",   "stOffLine",    "stTampaAberta", "stErroLeitura"};
    return unsigned(Valor) < std::size(nomes) ? QLatin1String(nomes[Valor]) : QString::number(int(Valor));
}

int NumeroPaginaCodigo(TZIVoPosPaginaCodigo Pagina)
{
    for (const TPaginaNumero& p : kPaginas)
        if (p.Pagina == Pagina)
            return p.Numero;
    // A page missing from the table gives 0, the same number as pcNone, so the caller cannot tell
    // the two apart.
    return 0;
}

// Pagina is written only on a match; for an unknown number it keeps the caller's value and the
// result is false. The number 0 does match, and gives pcNone with true.
bool PaginaCodigoPorNumero(int Numero, TZIVoPosPaginaCodigo& Pagina)
{
    for (const TPaginaNumero& p : kPaginas)
        if (p.Numero == Numero) {
            Pagina = p.Pagina;
            return true;
        }
    return false;
}

void TZIVoConfigQRCode::SetTipo(int Valor) { fTipo = std::clamp(Valor, 1, 2); }
// Out-of-range settings are pulled to the nearest limit instead of being refused: 0 is stored as 1
// and 20 as 16.
void TZIVoConfigQRCode::SetLarguraModulo(int Valor) { fLarguraModulo = std::clamp(Valor, 1, 16); }
void TZIVoConfigQRCode::SetErrorLevel(int Valor) { fErrorLevel = std::clamp(Valor, 0, 3); }

// ---------------------------------------------------------------- buffer

void TZIVoPosBuffer::Mudou()
{
    // The callback is optional. Callers change fLinhas first, so a listener already sees the new
    // content.
    if (OnChange)
        OnChange();
}

void TZIVoPosBuffer::Add(const QString& Linha)
{
    fLinhas << Linha;
    Mudou();
}

void TZIVoPosBuffer::Insert(int Index, const QString& Linha)
{
    // Index must lie between 0 and the current number of lines, as QStringList requires; the
    // number of lines itself appends.
    fLinhas.insert(Index, Linha);
    Mudou();
}

void TZIVoPosBuffer::SetLinhas(const QStringList& Linhas)
{
    fLinhas = Linhas;
    Mudou();
}

void TZIVoPosBuffer::Clear()
{
    // Clearing an empty buffer raises no notification, so a listener that calls Clear itself does
    // not loop.
    if (fLinhas.isEmpty())
        return;
    fLinhas.clear();
    Mudou();
}

// ---------------------------------------------------------------- command set

TZIVoPosPrinterClass::TZIVoPosPrinterClass(TZIVoPosPrinter* AOwner)
    : fpCmd(std::make_unique<TZIVoPosComandos>()),
      fpRazaoColunaFonte(std::make_unique<TZIVoPosRazaoColunaFonte>()),
      fpModeloStr(QStringLiteral("Texto")),
      fpPosPrinter(AOwner)
{
}

TZIVoPosPrinterClass::~TZIVoPosPrinterClass() = default;

// Turns a failed exchange into the stErroLeitura flag and false instead of an exception;
// LerStatusImpressora looks for that flag to decide whether to try again. On failure Resposta
// keeps what it held before, so use it only after true.
bool TZIVoPosPrinterClass::PedeStatus(const QByteArray& Comando, int Bytes, QByteArray& Resposta,
                                      TZIVoPosPrinterStatus& AStatus)
{
    try {
        Resposta = fpPosPrinter->TxRx(Comando, quint8(Bytes), 500);
        return true;
    } catch (const std::exception&) {
        AStatus.Inclui(stErroLeitura);
        return false;
    }
}

void TZIVoPosPrinterClass::AplicaBits(quint8 Byte, std::initializer_list<TBitStatus> Bits, TZIVoPosPrinterStatus& AStatus)
{
    // Ligado is the bit value that raises the status, which allows for signals that are active at
    // zero. With Byte 0x08, an entry for bit 3 with Ligado true adds its status, and an entry for
    // bit 2 with Ligado false adds its own too. Flags are only added here, never removed.
    for (const TBitStatus& b : Bits)
        if (bool(Byte & (1u << b.Bit)) == b.Ligado)
            AStatus.Inclui(b.Status);
}

QByteArray TZIVoPosPrinterClass::ComandoBarrasGS(int M, const QByteArray& Dados) const
{
    const TZIVoECFConfigBarras& b = *fpPosPrinter->ConfigBarras();
    // Zero means "not configured" and selects the default, so it has to be tested before the
    // clamp, which would turn it into 1. A width of 0 gives 2 and a width of 9 gives 4; a height
    // of 0 gives 50 and a height of 300 gives 255.
    const int largura = b.LarguraLinha == 0 ? 2 : std::clamp(b.LarguraLinha, 1, 4);
    const int altura = b.Altura == 0 ? 50 : std::clamp(b.Altura, 1, 255);
    // Width, height and text position are sent ahead of GS k because the printer applies them to
    // the bar code that follows. GS H takes 2 for text below the bars and 0 for none. This form of
    // GS k carries the symbology in M, then the data length, then the data, with no terminator.
    return Hex("1D 77") + char(largura) + Hex("1D 68") + char(altura) + Hex("1D 48") + char(b.MostrarCodigo ? 2 : 0) +
           Hex("1D 6B") + char(M) + char(Dados.size()) + Dados;
}

// Matches the tag without regard to case. A tag that is not in the table returns the code as plain
// data, with no bar code command around it.
QByteArray TZIVoPosPrinterClass::ComandoCodBarrasSemPrefixo(const QString& ATag, const QByteArray& ACodigo) const
{
    const QString tag = ATag.toLower();
    static const struct {
        const char* Tag;
        int M;
    } sistemas[] = {{"<upca>", 65},    {"<upce>", 66},     {"<ean13>", 67},    {"<ean8>", 68},     {"<code39>", 69},
                    {"<inter>", 70},   {"<codabar>", 71},  {"<code93>", 72},   {"<code128>", 73},  {"<code128a>", 73},
                    {"<code128b>", 73}, {"<code128c>", 73}, {"<msi>", 82}};
    for (const auto& s : sistemas) {
        if (tag != QLatin1String(s.Tag))
            continue;
        // All the Code 128 tags share M 73. A code set prefix, an opening brace and the letter
        // after it, is cut off, so "{B123" is sent as "123" with length 3.
        QByteArray dados = ACodigo;
        if (s.M == 73 && dados.startsWith('{'))
            dados.remove(0, 2);
        return ComandoBarrasGS(s.M, dados);
    }
    return ACodigo;
}

// Emits the lowest byte first and drops whatever does not fit in Bytes: 300 in two bytes becomes
// 2C 01.
QByteArray TZIVoPosPrinterClass::LittleEndian(qint64 Valor, int Bytes)
{
    QByteArray r;
    for (int i = 0; i < Bytes; ++i)
        r += char((Valor >> (8 * i)) & 0xFF);
    return r;
}

QByteArray TZIVoPosPrinterClass::TraduzirTagBloco(const QByteArray&, const QByteArray& ConteudoBloco)
{
    return ConteudoBloco;
}

QByteArray TZIVoPosPrinterClass::ComandoCodBarras(const QString&, const QByteArray& ACodigo) { return ACodigo; }

QByteArray TZIVoPosPrinterClass::ComandoQrCode(const QByteArray&) { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoEspacoEntreLinhas(quint8 Espacos)
{
    if (Espacos == 0)
        return fpCmd->EspacoEntreLinhasPadrao;
    // Without a spacing command the count byte must not go out alone, since the printer would take
    // it as data.
    if (fpCmd->EspacoEntreLinhas.isEmpty())
        return QByteArray();
    return fpCmd->EspacoEntreLinhas + char(Espacos);
}

QByteArray TZIVoPosPrinterClass::ComandoPaginaCodigo(TZIVoPosPaginaCodigo) { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoGaveta(int) { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoInicializa()
{
    return ComandoEspacoEntreLinhas(fpPosPrinter->EspacoEntreLinhas) + ComandoPaginaCodigo(fpPosPrinter->PaginaDeCodigo);
}

QByteArray TZIVoPosPrinterClass::ComandoPuloLinhas(int NLinhas)
{
    QByteArray r;
    // Each skipped line is a space followed by the line break, so no line is sent empty. Zero or a
    // negative count gives an empty array.
    for (int i = 0; i < NLinhas; ++i)
        r += ' ' + fpCmd->PuloDeLinha;
    return r;
}

QByteArray TZIVoPosPrinterClass::ComandoFonte(TZIVoPosTipoFonte TipoFonte, bool Ligar)
{
    const TZIVoPosComandos& c = *fpCmd;
    switch (TipoFonte) {
    case ftCondensado: return Ligar ? c.LigaCondensado : c.DesligaCondensado;
    case ftExpandido: return Ligar ? c.LigaExpandido : c.DesligaExpandido;
    case ftNegrito: return Ligar ? c.LigaNegrito : c.DesligaNegrito;
    case ftSublinhado: return Ligar ? c.LigaSublinhado : c.DesligaSublinhado;
    case ftInvertido: return Ligar ? c.LigaInvertido : c.DesligaInvertido;
    case ftItalico: return Ligar ? c.LigaItalico : c.DesligaItalico;
    // Font B has no "off" command of its own; switching it off selects font A.
    case ftFonteB: return Ligar ? c.FonteB : c.FonteA;
    case ftAlturaDupla: return Ligar ? c.LigaAlturaDupla : c.DesligaAlturaDupla;
    // ftNormal has no single command here, so it falls through to the empty result whether Ligar
    // is true or false.
    case ftNormal: break;
    }
    return QByteArray();
}

QByteArray TZIVoPosPrinterClass::ComandoConfiguraModoPagina() { return QByteArray(); }

void TZIVoPosPrinterClass::Configurar() {}

void TZIVoPosPrinterClass::LerStatus(TZIVoPosPrinterStatus&) {}

QString TZIVoPosPrinterClass::LerInfo() { return QString(); }

QByteArray TZIVoPosPrinterClass::ComandoImprimirImagemRasterStr(const QByteArray&, int, int) { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoLogo() { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoGravarLogoRasterStr(const QByteArray&, int, int) { return QByteArray(); }

QByteArray TZIVoPosPrinterClass::ComandoApagarLogo() { return QByteArray(); }

// The file is checked and converted before the raster builder is called, so a missing or
// unreadable picture throws even where that builder returns an empty array.
QByteArray TZIVoPosPrinterClass::ComandoImprimirImagemArquivo(const QString& ArquivoBMP)
{
    int largura = 0, altura = 0;
    QByteArray raster;
    ArquivoImagemToRasterStr(ArquivoBMP, largura, altura, raster);
    return ComandoImprimirImagemRasterStr(raster, largura, altura);
}

QByteArray TZIVoPosPrinterClass::ComandoGravarLogoArquivo(const QString& ArquivoBMP)
{
    int largura = 0, altura = 0;
    QByteArray raster;
    ArquivoImagemToRasterStr(ArquivoBMP, largura, altura, raster);
    return ComandoGravarLogoRasterStr(raster, largura, altura);
}

QByteArray TZIVoPosPrinterClass::ComandoImprimirImagemStream(QIODevice& ABMPStream)
{
    int largura = 0, altura = 0;
    QByteArray raster;
    BMPMonoParaRasterStr(ABMPStream, true, largura, altura, raster);
    return ComandoImprimirImagemRasterStr(raster, largura, altura);
}

QByteArray TZIVoPosPrinterClass::ComandoGravarLogoStream(QIODevice& ABMPStream)
{
    int largura = 0, altura = 0;
    QByteArray raster;
    BMPMonoParaRasterStr(ABMPStream, true, largura, altura, raster);
    return ComandoGravarLogoRasterStr(raster, largura, altura);
}

void TZIVoPosPrinterClass::ArquivoImagemToRasterStr(const QString& ArquivoImagem, int& AWidth, int& AHeight,
                                                    QByteArray& ARasterStr)
{
    const QString nome = ArquivoImagem.trimmed();
    // The outputs are reset first, so a blank name returns normally with zero sizes and an empty
    // raster, which the callers still pass on to their builder.
    AWidth = 0;
    AHeight = 0;
    ARasterStr.clear();
    if (nome.isEmpty())
        return;
    const QString caminho = CaminhoLocal(nome);
    // isFile also rejects a directory. The message carries the name the caller gave, not the
    // resolved path.
    if (!QFileInfo(caminho).isFile())
        throw EPosPrinterException(QStringLiteral("Arquivo: %1 não encontrado").arg(nome));
    // QImage recognises the format itself, so other formats that Qt can decode work as well as
    // BMP.
    const QImage imagem(caminho);
    if (imagem.isNull())
        throw EPosPrinterException(QStringLiteral("Arquivo: %1 não é uma imagem").arg(nome));
    BitmapParaRasterStr(imagem, true, AWidth, 127, ARasterStr, AHeight);
}
