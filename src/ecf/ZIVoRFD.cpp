/*
 * Keeps a fiscal printer's events on disk and turns each working day into one daily file. A coupon
 * grows in a journal, cupom.ini, saved at each step; DescarregaCupom then moves it as hashed lines
 * into the work files e14.txt, e15.txt and e21.txt, while other documents go to e16.txt. ReducaoZ,
 * or VerificaDia on a change of day, has GeraArquivoRFD join those lines with the Z data, sign the
 * result and delete the work files. Ativar must come first: it sets the folders and file names the
 * rest relies on, and ZIVoRFD.ini carries the state between runs.
 */
#include "ZIVoRFD.h"

#include "ArquivoSeguro.h"
#include "CRC16.h"
#include "Cotepe1704.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Currency.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QString AtoCotepePadrao = QStringLiteral("PC5207 01.00.00");
const QString MascaraDataHora = QStringLiteral("yyyymmddhhnnss");
// Written for a date that is not known. LeDataHora turns its letters into -1 and answers an
// invalid value, so "not informed" survives a save and a reload.
const QString DataHoraNaoInformada = QStringLiteral("YYYYMMDDhhmmss");
const QString SecaoCupom = QStringLiteral("Cupom");

// The table of "rfdid.ini".
// clang-format off
// Makers: code and name, in file order.
const char* const MarcasRFDID[][2] = {
    {"AO", "AOKI"},
    {"AS", "ASTICK"},
    {"BE", "BEMATECH"},
    {"BT", "BETHA"},
    {"CH", "CHRONOS"},
    {"CO", "CORISCO"},
    {"DR", "DARUMA AUTOMACAO"},
    {"DT", "DATAREGIS"},
    {"DA", "DIGIARTE"},
    {"DS", "DIGISAT"},
    {"DI", "DISMAC"},
    {"EA", "EAGLE"},
    {"EL", "ELGIN"},
    {"EP", "EPSON"},
    {"GE", "GENERAL"},
    {"IB", "IBM"},
    {"IC", "ICASH"},
    {"IO", "IONICS"},
    {"IP", "ITAUTEC"},
    {"ME", "MECAF"},
    {"NC", "NCR"},
    {"PE", "PERTO"},
    {"PR", "PROCOMP"},
    {"QL", "QUALID"},
    {"QT", "QUATRO"},
    {"RB", "ROBOMARKET"},
    {"RR", "ROR"},
    {"SC", "SCHALTER"},
    {"SD", "SID"},
    {"SG", "SIGTRON"},
    {"SI", "SONDA"},
    {"SW", "SWEDA"},
    {"TP", "TERMOPRINTER"},
    {"TR", "TRENDS"},
    {"UG", "UNIGRAPH"},
    {"UN", "UNISYS"},
    {"UR", "URANO"},
    {"YA", "YANCO"},
    {"ZT", "ZANTHUS"},
    {"ZP", "ZPM"},
};

// Models: "code=name", grouped by maker in the makers' order (each maker's on its own lines).
const char* const ModelosRFDID[] = {
    "AO1=AOKI 1E",
    "AS1=ASTICK 100", "AS2=ASTICK L",
    "BE1=ECF-IF MP-20 FI", "BE2=ECF-IF MP-20 FI R", "BE3=ECF-IF MP-40 FI", "BE4=KIT ECF-IF MP-30 FI",
    "BE5=MP-20 FI DUAL ECF-IF", "BE6=MP-20 FI II ECF-IF", "BE7=MP-20 FI II R ECF-IF", "BE8=MP-40 FI II ECF-IF",
    "BE9=MP-40 FI II R ECF-IF", "BEA=MP/20 FI II ECF-IF", "BEB=MP-25 FI", "BEC=MP-50 FI", "BED=MP-2000 TH FI",
    "BEE=MP-2100 TH FI", "BEF=MP-3000 TH FI", "BEG=MP-6000 TH FI", "BEH=MP-6100 TH FI", "BEI=MP-7000 TH FI",
    "BEJ=MP-4000 TH FI",
    "BT1=BETHA 2E",
    "CH1=CHRONOS-250 1E", "CH2=CHRONOS-270 2E", "CH3=MULTI-50110",
    "CO1=ECF-IF CT7000-V1", "CO2=ECF-IF CT7000V3",
    "DR1=ECF-IF FS 500", "DR2=ECF-IF FS2000", "DR3=FS-318", "DR4=FS-345", "DR5=PRINT PLUS FS-335",
    "DT1=1Q", "DT2=300-EP", "DT3=375-EP", "DT4=950-EP", "DT5=DT-4000", "DT6=IF/1", "DT7=IF/1N", "DT8=IF/2",
    "DA1=DIGIARTE 1", "DA2=DIGIARTE 1E",
    "DS1=1E",
    "DI1=2001-II",
    "EA1=PRINTER 2000 ECF-IF", "EA2=PRINTER 2000 II ECF-IF", "EA3=PRINTER 2000 II R ECF-IF",
    "EA4=PRINTER 2001 ECF-IF", "EA5=PRINTER 2002 II", "EA6=PRINTER 2002 II ECF-IF",
    "EL1=ECF IF 400 2E", "EL2=ECF IF 500 1E", "EL3=ECF IF 400 1E-EP", "EL4=ECF-IF 600-2E-OL",
    "EL5=ECF-MR 10000-S", "EL6=ECF-MR 10000-S1", "EL7=ECF-MR 12000-S", "EL8=ECF-MR 800-S", "EL9=ECF-MR 800S2",
    "ELA=ELGIN FIT", "ELB=FX7", "ELC=IF 6000TH", "ELD=X5",
    "EP1=TM-H6000 FB", "EP2=TM-H6000 FBII", "EP3=TM-T81 FBII", "EP4=TM-T88 FB", "EP5=TM-T88 FBII",
    "GE1=ECF-IF GP-2000",
    "IB1=4679 3BM", "IB2=4679 3BS", "IB3=ECF-IF 4679-3FB", "IB4=IB 20 FI II ECF-IF", "IB5=IB 40 FI II ECF-IF",
    "IB6=IB-20 FI II R ECF-IF",
    "IC1=IF - II",
    "IO1=IONICS 1E",
    "IP1=KIT ECF-IF/1E", "IP2=KIT POS 4000 ECF-IF/1E", "IP3=KIT POS 4000 ECF-IF/3E", "IP4=POS 4000 1E",
    "IP5=POS 4000 3E", "IP6=POS 4000 ECF-IF/1E", "IP7=POS 4000 ECF-IF/1E BR", "IP8=POS 4000 ECF-IF/3E",
    "IP9=POS 4000 ECF-IF/3E BR", "IPA=POS ECF IF/2E M", "IPB=POS4000 ECF-IF/1E II", "IPC=POS4000 ECF-IF/3E II",
    "ME1=ECF 1E-3001", "ME2=ECF-4002", "ME3=MECAF COMPACT FCR",
    "NC1=ECF-IF 72EPS-01", "NC2=ECF-IF 72EPS-02", "NC3=ECF-IF-02-01", "NC4=ECF-IF-03-02", "NC5=ECF-IF-7141",
    "NC6=ECF-IF-7424E2i",
    "PR1=ECF 2001", "PR2=ECF 2002", "PR3=ECF 2011", "PR4=ECF 2023",
    "QL1=CASH TOP ECF-IF",
    "QT1=EASY APF", "QT2=EASY IIF", "QT3=ECF-IF EASY APF",
    "RB1=RM 1",
    "RR1=IF ROR 1E",
    "SC1=D PRINT", "SC2=D PRINT ECF", "SC3=ECF IF SCFI 1E", "SC4=S PRINT", "SC5=T PRINT", "SC6=T PRINT-ECF",
    "SD1=6417", "SD2=SID 6459", "SD3=SID 6460",
    "SG1=FS-318", "SG2=FS-345", "SG3=FS367", "SG4=PRINT PLUS- FS 210", "SG5=PRINT PLUS-FS 100",
    "SG6=PRINT PLUS-FS 200", "SG7=PRINT PLUS-FS 200 G", "SG8=PRINT PLUS-FS 215", "SG9=PRINT PLUS-FS 220",
    "SGA=PRINT PLUS-FS 300", "SGB=PRINT PLUS-FS 315", "SGC=PRINT PLUS-FS 320", "SGD=PRINT PLUS-FS 335",
    "SGE=PRINT PLUS-FS 350", "SGF=PRINT PLUS-FS 365", "SGG=PRINT PLUS-FS 370", "SGH=PRINT PLUS-FS 395",
    "SW1=IF S-7000 III", "SW2=IF S-7000I", "SW3=IF S-7000IE", "SW4=IF S-7000II", "SW5=IF S-9000I",
    "SW6=IF S-9000IE", "SW7=IF S-9000II", "SW8=IF S-9000IIE", "SW9=IF S-9000IIIE", "SWA=ST100", "SWB=ST1000",
    "SWC=ST200", "SWD=ST120", "SWE=ST2000", "SWF=ST2500",
    "TR1=TRENDS 1.0 E",
    "UG1=UN-FI", "UG2=UN-FI 2E",
    "UN1=BR 1002-ECF", "UN2=BR-20 IF2 ECF-IF", "UN3=BR-40 IF2 ECF-IF", "UN4=BR400-IF ECF-IF",
    "UN5=BRB 375 ECF-IF", "UN6=ECF-IF BR401-IF",
    "UR1=ECF-IF URANO/1EFREST", "UR2=ECF-IF URANO/2EFCR", "UR3=KIT URANO/2EFC", "UR4=URANO/1EFC",
    "UR5=URANO/2EFC", "UR6=URANO/2EFE", "UR7=ZPM/1EF",
    "YA1=ECF-IF YANCO 8000", "YA2=ECF-IF YANCO8500",
    "ZT1=1e", "ZT2=2E-ECF", "ZT3=ECF-IF QZ1000", "ZT4=IZ 11-ECF", "ZT5=IZ 21-ECF", "ZT6=IZ10-ECF",
    "ZT7=IZ20-ECF", "ZT8=IZ22", "ZT9=IZ41-ECF", "ZTA=IZ51", "ZTB=QZ 1001", "ZTC=QZ1000", "ZTD=QZ2000",
    "ZP1=ZPM/1EF", "ZP2=ZPM/2EFC",
};
// clang-format on

// ---- files: Windows-1252 with CR LF

bool Existe(const QString& Arquivo) { return !Arquivo.isEmpty() && QFileInfo(Arquivo).isFile(); }

QByteArray Bytes(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

QByteArray LeBytes(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Erro ao ler o arquivo: ") + Arquivo);
    return f.readAll();
}

// Replaces the file at once (a new file takes the old one's place).
void GravaBytes(const QString& Arquivo, const QByteArray& Conteudo)
{
    QSaveFile f(Arquivo);
    // An exception here destroys f before the new content has taken over, so the old file stays as
    // it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(Conteudo) != Conteudo.size() || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("Erro ao gravar o arquivo: ") + Arquivo);
}

// Conteudo after what the file holds; the file is written whole through a temporary file
// and one rename (synced), so a crash leaves it without the block or with all of it,
// never with part of a line.
void AnexaBytes(const QString& Arquivo, const QByteArray& Conteudo)
{
    // The file is read and rewritten whole at each append, so the cost grows with the lines
    // already there. An absent file counts as empty.
    QByteArray bytes = QFileInfo::exists(Arquivo) ? LeBytes(Arquivo) : QByteArray();
    bytes += Conteudo;
    GravaBytes(Arquivo, bytes);
    SincronizaPasta(Arquivo);
}

// Every line break as CR LF.
QString ComCRLF(QString Texto)
{
    // CR LF pairs become a single LF first; replacing CR before that would turn each pair into two
    // line breaks. "a", CR LF, "b", CR, "c" ends as three lines.
    Texto.replace(CRLF, QStringLiteral("\n"));
    Texto.replace(u'\r', u'\n');
    Texto.replace(u'\n', CRLF);
    return Texto;
}

// An INI file read whole into memory (an absent file reads as empty); GravaIni writes it back.
TIniFile LeIni(const QString& Arquivo)
{
    // An empty name also reads as an empty INI, which GeraArquivoRFD uses for a day without Z
    // data.
    return TIniFile::DoTexto(Existe(Arquivo) ? ComCRLF(DecodificaPagina(LeBytes(Arquivo), cpSistema)) : QString());
}

void GravaIni(const QString& Arquivo, const TIniFile& Ini) { GravaBytes(Arquivo, Bytes(Ini.Texto())); }

// The lines of a text file, each without its line break.
QList<QByteArray> LinhasDoArquivo(const QString& Arquivo)
{
    QList<QByteArray> linhas = LeBytes(Arquivo).split('\n');
    // The LF that closes the last line leaves one empty piece after it, and just that one is
    // dropped. Empty lines elsewhere stay, so an index in the list is still the line's position in
    // the file.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (QByteArray& l : linhas)
        if (l.endsWith('\r'))
            l.chop(1);
    return linhas;
}

// ---- values

QString DataHoraINI(const QDateTime& Valor)
{
    return Valor.isValid() ? FormatDateTime(MascaraDataHora, Valor) : DataHoraNaoInformada;
}

// The first 14 characters as year (4), month, day, hour, minute and second (2 each);
// missing parts are zero; a text that makes no valid date gives an invalid value.
QDateTime LeDataHora(const QString& Texto)
{
    const QString t = Texto.left(14);
    // An absent part is 0 but a part that is no number is -1, which no date or time accepts.
    // "20240305" therefore gives midnight of that day, and "YYYYMMDDhhmmss" an invalid value.
    auto parte = [&](int Inicio, int Tamanho) {
        const QString p = t.mid(Inicio, Tamanho);
        return p.isEmpty() ? 0 : StrToIntDef(p, -1);
    };
    const QDate data(parte(0, 4), parte(4, 2), parte(6, 2));
    const QTime hora(parte(8, 2), parte(10, 2), parte(12, 2));
    if (data.year() < 1 || !data.isValid() || !hora.isValid())
        return QDateTime();
    return QDateTime(data, hora);
}

// A flag of one letter: a lower-case letter upper-cased, only A or B accepted.
QChar Opcao(QChar Valor, char16_t A, char16_t B, const char* Propriedade)
{
    // The check comes before the value is returned, so a setter that raises here leaves its field
    // unchanged.
    const QChar v = Valor.toUpper();
    if (v != QChar(A) && v != QChar(B))
        throw Exception(QStringLiteral("Valores válidos para %1, \"%2\" ou \"%3\"")
                            .arg(QString::fromLatin1(Propriedade), QString(QChar(A)), QString(QChar(B))));
    return v;
}

QChar PrimeiraLetra(const QString& Texto, QChar Padrao) { return Texto.isEmpty() ? Padrao : Texto[0]; }

// Fields of the fixed-width lines (the layout's own rules).
using Cotepe1704::Dinheiro;
using Cotepe1704::Numero;
using Cotepe1704::Texto;
QString NumeroDe(const QString& Valor, int Largura) { return ZerosEsquerda(StrToInt64Def(Trim(Valor), 0), Largura); }

// The serial folder: the last 11 characters; more than 8 become "12345678.901".
QString PastaSerie(const QString& NumSerie)
{
    // A serial ending in "12345678901" gives the folder "12345678.901", and "123456789" gives
    // "12345678.9"; eight characters or fewer are used as they are.
    const QString s = NumSerie.right(11);
    return s.size() > 8 ? s.left(8) + u'.' + s.mid(8, 3) : s;
}
}  // namespace

// ---------------------------------------------------------------------------
// The journal

void TZIVoRFDItemCupom::SetCancelado(QChar Valor)
{
    fsCancelado = Opcao(Valor, u'S', u'N', "TZIVoRFDItemCupom.Cancelado");
}

void TZIVoRFDCupom::SetTipoDesconto(QChar Valor)
{
    fsTipoDesconto = Opcao(Valor, u'V', u'P', "TZIVoRFDE14.TipoDesconto");
}
void TZIVoRFDCupom::SetTipoAcrescimo(QChar Valor)
{
    fsTipoAcrescimo = Opcao(Valor, u'V', u'P', "TZIVoRFDE14.TipoAcrescimo");
}
void TZIVoRFDCupom::SetCancelado(QChar Valor) { fsCancelado = Opcao(Valor, u'S', u'N', "TZIVoRFDE14.Cancelado"); }
void TZIVoRFDCupom::SetOrdemDA(QChar Valor) { fsOrdemDA = Opcao(Valor, u'D', u'A', "TZIVoRFDE14.OrdemDA"); }
// Keeps the digits alone, so a document reads back from the journal just as it was stored.
void TZIVoRFDCupom::SetDoctoConsumidor(const QString& Valor) { fsDoctoConsumidor = SoNumeros(Valor); }

// Ties the journal to a file and loads the coupon an earlier run left there. Whether that file
// exists is what tells an open coupon from none: DescarregaCupom, EfetuaPagamento and CancelaCupom
// test it, not the fields in memory.
void TZIVoRFDCupom::SetNomeArq(const QString& Valor)
{
    fsNomeArq = Valor;
    Clear();
    if (Existe(fsNomeArq))
        LerArquivo();
}

// Back to an empty coupon. The file name is kept, so the next coupon uses the same file, and the
// four flags take the same defaults that LerArquivo uses for missing keys.
void TZIVoRFDCupom::Clear()
{
    CCF = 0;
    COO = 0;
    DataEmissao = QDateTime();
    SubTotal = 0;
    Desconto = 0;
    Acrescimo = 0;
    TotalLiquido = 0;
    fsTipoDesconto = u'V';
    fsTipoAcrescimo = u'V';
    fsCancelado = u'N';
    fsOrdemDA = u'D';
    NomeConsumidor.clear();
    fsDoctoConsumidor.clear();
    fsItens.Clear();
    fsPagamentos.Clear();
}

namespace {
// Sections are numbered from 0, "Item_Cupom000" and "Pagamento_Cupom00" being the first ones.
// Reading, writing and erasing share these two functions and so cannot disagree on a name.
QString SecaoItem(int Indice) { return QStringLiteral("Item_Cupom") + ZerosEsquerda(Indice, 3); }
QString SecaoPagamento(int Indice) { return QStringLiteral("Pagamento_Cupom") + ZerosEsquerda(Indice, 2); }
// Stands for a missing key, so that an item with an empty description is still read as an item and
// does not end the list.
const QString Fim = QStringLiteral("*FIM*");
}  // namespace

// Rebuilds the coupon from its file. The numbered sections are read until the first one without
// "Descricao", so they must run without gaps; GravarArquivo keeps them that way.
void TZIVoRFDCupom::LerArquivo()
{
    const TIniFile ini = LeIni(fsNomeArq);
    Clear();
    COO = ini.ReadInteger(SecaoCupom, QStringLiteral("COO"), 0);
    CCF = ini.ReadInteger(SecaoCupom, QStringLiteral("CCF"), 0);
    const QDate data = LeDataHora(ini.ReadString(SecaoCupom, QStringLiteral("DataEmissao"))).date();
    // The file holds the date without the time, so a coupon loaded again has midnight as its time
    // of issue. The "e14.txt" line takes the date alone.
    DataEmissao = data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
    Desconto = ini.ReadFloat(SecaoCupom, QStringLiteral("Desconto"), 0);
    Acrescimo = ini.ReadFloat(SecaoCupom, QStringLiteral("Acrescimo"), 0);
    SubTotal = ini.ReadFloat(SecaoCupom, QStringLiteral("SubTotal"), 0);
    TotalLiquido = ini.ReadFloat(SecaoCupom, QStringLiteral("TotalLiquido"), 0);
    // A missing or empty flag takes its default, but a wrong letter raises an exception. When that
    // happens while Ativar loads the journal, the activation is undone.
    SetTipoDesconto(PrimeiraLetra(ini.ReadString(SecaoCupom, QStringLiteral("TipoDesconto")), u'V'));
    SetTipoAcrescimo(PrimeiraLetra(ini.ReadString(SecaoCupom, QStringLiteral("TipoAcrescimo")), u'V'));
    // The key is spelled "OdemDA" here and in GravarArquivo. The two must stay equal, or the flag
    // falls back to 'D' on reading.
    SetOrdemDA(PrimeiraLetra(ini.ReadString(SecaoCupom, QStringLiteral("OdemDA")), u'D'));
    SetCancelado(PrimeiraLetra(ini.ReadString(SecaoCupom, QStringLiteral("Cancelado")), u'N'));
    NomeConsumidor = ini.ReadString(SecaoCupom, QStringLiteral("NomeConsumidor"));
    SetDoctoConsumidor(ini.ReadString(SecaoCupom, QStringLiteral("DoctoConsumidor")));

    for (int i = 0;; ++i) {
        const QString secao = SecaoItem(i);
        const QString descricao = ini.ReadString(secao, QStringLiteral("Descricao"), Fim);
        if (descricao == Fim)
            break;
        TZIVoRFDItemCupom& item = fsItens.New();
        item.Codigo = ini.ReadString(secao, QStringLiteral("Codigo"));
        item.Descricao = descricao;
        item.Qtd = ini.ReadFloat(secao, QStringLiteral("Qtd"), 0);
        item.ValorUnitario = ini.ReadFloat(secao, QStringLiteral("ValorUnit"), 0);
        item.Aliquota = ini.ReadString(secao, QStringLiteral("Aliquota"));
        item.Unidade = ini.ReadString(secao, QStringLiteral("Unidade"));
        item.Desconto = ini.ReadFloat(secao, QStringLiteral("Desconto"), 0);
        item.Acrescimo = ini.ReadFloat(secao, QStringLiteral("Acrescimo"), 0);
        item.SetCancelado(PrimeiraLetra(ini.ReadString(secao, QStringLiteral("Cancelado")), u'N'));
    }
    for (int i = 0;; ++i) {
        const QString secao = SecaoPagamento(i);
        const QString descricao = ini.ReadString(secao, QStringLiteral("Descricao"), Fim);
        if (descricao == Fim)
            break;
        TZIVoRFDPagamentoCupom& pagamento = fsPagamentos.New();
        pagamento.SetDescricao(descricao);
        pagamento.ValorPago = ini.ReadFloat(secao, QStringLiteral("ValorPago"), 0);
    }
}

// Writes one item's section into the INI in memory; the caller saves it. The key names must match
// those LerArquivo reads, as a key it does not find gives an empty text or 0 with no error.
void TZIVoRFDCupom::EscreveItem(TIniFile& Ini, int Indice) const
{
    const TZIVoRFDItemCupom& item = fsItens[Indice];
    const QString secao = SecaoItem(Indice);
    Ini.WriteString(secao, QStringLiteral("Codigo"), item.Codigo);
    Ini.WriteString(secao, QStringLiteral("Descricao"), item.Descricao);
    Ini.WriteFloat(secao, QStringLiteral("Qtd"), item.Qtd);
    Ini.WriteFloat(secao, QStringLiteral("ValorUnit"), item.ValorUnitario);
    Ini.WriteString(secao, QStringLiteral("Aliquota"), item.Aliquota);
    Ini.WriteString(secao, QStringLiteral("Unidade"), item.Unidade);
    Ini.WriteFloat(secao, QStringLiteral("Desconto"), item.Desconto);
    Ini.WriteFloat(secao, QStringLiteral("Acrescimo"), item.Acrescimo);
    Ini.WriteString(secao, QStringLiteral("Cancelado"), item.Cancelado());
}

void TZIVoRFDCupom::EscrevePagamento(TIniFile& Ini, int Indice) const
{
    const TZIVoRFDPagamentoCupom& pagamento = fsPagamentos[Indice];
    const QString secao = SecaoPagamento(Indice);
    Ini.WriteString(secao, QStringLiteral("Descricao"), pagamento.Descricao());
    Ini.WriteFloat(secao, QStringLiteral("ValorPago"), pagamento.ValorPago);
}

// Saves the whole coupon: header, items and payments. All changes are made in memory and reach the
// disk in one replacement of the file, so a reader finds either the old coupon or the new one.
void TZIVoRFDCupom::GravarArquivo()
{
    TIniFile ini = LeIni(fsNomeArq);
    ini.WriteInteger(SecaoCupom, QStringLiteral("COO"), COO);
    ini.WriteInteger(SecaoCupom, QStringLiteral("CCF"), CCF);
    ini.WriteString(SecaoCupom, QStringLiteral("DataEmissao"), FormatDateTime(QStringLiteral("yyyymmdd"), DataEmissao));
    ini.WriteFloat(SecaoCupom, QStringLiteral("Desconto"), Desconto);
    ini.WriteFloat(SecaoCupom, QStringLiteral("Acrescimo"), Acrescimo);
    ini.WriteFloat(SecaoCupom, QStringLiteral("SubTotal"), SubTotal);
    ini.WriteFloat(SecaoCupom, QStringLiteral("TotalLiquido"), TotalLiquido);
    ini.WriteString(SecaoCupom, QStringLiteral("TipoDesconto"), fsTipoDesconto);
    ini.WriteString(SecaoCupom, QStringLiteral("TipoAcrescimo"), fsTipoAcrescimo);
    ini.WriteString(SecaoCupom, QStringLiteral("OdemDA"), fsOrdemDA);
    ini.WriteString(SecaoCupom, QStringLiteral("Cancelado"), fsCancelado);
    ini.WriteString(SecaoCupom, QStringLiteral("NomeConsumidor"), NomeConsumidor);
    ini.WriteString(SecaoCupom, QStringLiteral("DoctoConsumidor"), fsDoctoConsumidor);
    for (int i = 0; i < fsItens.Count(); ++i)
        EscreveItem(ini, i);
    // Erases the sections past the last item. With two items in memory and five in the file,
    // sections 002, 003 and 004 go; LerArquivo would otherwise take them for items of this coupon.
    for (int i = fsItens.Count(); ini.SectionExists(SecaoItem(i)); ++i)
        ini.EraseSection(SecaoItem(i));
    for (int i = 0; i < fsPagamentos.Count(); ++i)
        EscrevePagamento(ini, i);
    // The same for payments left over from a longer list.
    for (int i = fsPagamentos.Count(); ini.SectionExists(SecaoPagamento(i)); ++i)
        ini.EraseSection(SecaoPagamento(i));
    GravaIni(fsNomeArq, ini);
}

// Saves one item without touching the header or the other items. The totals in the file stay as
// last saved until GravarArquivo runs.
void TZIVoRFDCupom::GravarItem(int Indice)
{
    TIniFile ini = LeIni(fsNomeArq);
    EscreveItem(ini, Indice);
    GravaIni(fsNomeArq, ini);
}

void TZIVoRFDCupom::GravarItemCancelado(int Indice)
{
    TIniFile ini = LeIni(fsNomeArq);
    // Just the flag is replaced; the rest of the item's section stays as VendeItem saved it.
    ini.WriteString(SecaoItem(Indice), QStringLiteral("Cancelado"), fsItens[Indice].Cancelado());
    GravaIni(fsNomeArq, ini);
}

void TZIVoRFDCupom::GravarPagamento(int Indice)
{
    TIniFile ini = LeIni(fsNomeArq);
    EscrevePagamento(ini, Indice);
    GravaIni(fsNomeArq, ini);
}

// ---------------------------------------------------------------------------
// The component: creation, settings, the link

TZIVoRFD::TZIVoRFD(QObject* AOwner)
    : QObject(AOwner), fsCupom(std::make_unique<TZIVoRFDCupom>()), fsEAD(std::make_unique<TZIVoEAD>())
{
    // Gives the fields their "not informed" values, such as -1 for the user number, so a new
    // object is in the same state as one that was deactivated.
    Desativar();
}

TZIVoRFD::~TZIVoRFD() = default;

// Links or unlinks the printer. The link has two ends, so the change is asked of the printer
// through SetRFD where possible; on this side DefineECF stores it.
void TZIVoRFD::SetECF(QObject* Valor)
{
    TZIVoECF* ecf = nullptr;
    if (Valor) {
        ecf = qobject_cast<TZIVoECF*>(Valor);
        if (!ecf)
            throw Exception(QStringLiteral("ZIVoRFD.ECF deve ser do tipo TZIVoECF"));
    }
    if (ecf == fsECF)
        return;
    // Past the equality test a null ecf means that fsECF is not null, so the next branch can
    // follow it. When the printer no longer points to this object, only this side is cleared.
    if (ecf)
        ecf->SetRFD(this);
    else if (fsECF->RFD() == this)
        fsECF->SetRFD(nullptr);
    else
        DefineECF(nullptr);
}

void TZIVoRFD::DefineECF(TZIVoECF* Valor)
{
    // The former printer's connection goes first; otherwise its destruction would later clear the
    // link to the new one.
    QObject::disconnect(fsConexaoECF);
    fsECF = Valor;
    // A printer destroyed before this object clears the link, so the tests of fsECF do not meet a
    // dangling pointer.
    if (Valor)
        fsConexaoECF = Liga(Valor, &QObject::destroyed, this, [this] { fsECF = nullptr; });
}

QString TZIVoRFD::DirRFD() const
{
    // The default is stored at the first call, so from then on SetDirRFD compares a new value with
    // the real folder. Setting an empty folder brings the default back at the next call.
    if (fsDirRFD.isEmpty())
        fsDirRFD = PastaPrograma() + QStringLiteral("RFD");
    return fsDirRFD;
}

void TZIVoRFD::SetDirRFD(const QString& Valor)
{
    QString v = Trim(Valor);
    // Closing slashes are dropped so that the paths built with "/" do not double them, and so that
    // the same folder with or without one counts as no change, which is accepted even while
    // active.
    while (v.endsWith(u'\\') || v.endsWith(u'/'))
        v.chop(1);
    if (v == fsDirRFD)
        return;
    if (fsAtivo)
        throw Exception(QStringLiteral("DirRFD não pode ser modificado com o ZIVoRFD Ativo"));
    fsDirRFD = v;
}

void TZIVoRFD::SetSH_CNPJ(const QString& Valor) { fsSH_CNPJ = SoNumeros(Valor); }
void TZIVoRFD::SetSH_IE(const QString& Valor) { fsSH_IE = SoNumeros(Valor); }
void TZIVoRFD::SetSH_IM(const QString& Valor) { fsSH_IM = SoNumeros(Valor); }
void TZIVoRFD::SetSH_COO(const QString& Valor) { fsSH_COO = SoNumeros(Valor); }
void TZIVoRFD::SetCONT_RazaoSocial(const QString& Valor) { fsCONT_RazaoSocial = Trim(Valor.left(40)); }
// Digits are picked out before the cut, so punctuation does not use up any of the 14 places. The
// name and address are cut first and trimmed after.
void TZIVoRFD::SetCONT_CNPJ(const QString& Valor) { fsCONT_CNPJ = SoNumeros(Valor).left(14); }
void TZIVoRFD::SetCONT_IE(const QString& Valor) { fsCONT_IE = SoNumeros(Valor).left(14); }
void TZIVoRFD::SetCONT_Endereco(const QString& Valor) { fsCONT_Endereco = Trim(Valor.left(120)); }

TZIVoEADGetChave TZIVoRFD::OnGetKeyRSA() const { return fsEAD->OnGetChavePrivada; }
// The handler is kept in fsEAD, the object that signs the daily file when OnCalcEAD is not set.
void TZIVoRFD::SetOnGetKeyRSA(TZIVoEADGetChave Valor) { fsEAD->OnGetChavePrivada = std::move(Valor); }

// Empty until Ativar has set the printer's folder. Existe answers false for an empty name, so
// LerINI raises instead of reading some other file.
QString TZIVoRFD::ArqINI() const { return fsDirECF.isEmpty() ? QString() : fsDirECF + QStringLiteral("/ZIVoRFD.ini"); }

QString TZIVoRFD::ArqRFDID() const { return CaminhoLocal(DirRFD()) + QStringLiteral("/rfdid.ini"); }

// Uses the printer's folder, its code and its serial number, all of which must be set before
// MudaDiaMov asks for the name. A day in March 2024 goes to the subfolder "202403".
QString TZIVoRFD::NomeArqRFD(const QDate& DtMov) const
{
    return fsDirECF + u'/' + FormatDateTime(QStringLiteral("yyyymm"), DtMov) + u'/' +
           GerarNomeArquivoECF(fsECF_RFDID, fsNumSerie, DtMov);
}

QString TZIVoRFD::ArquivoTrabalho(const char* Nome) const { return fsDirECFLog + u'/' + QLatin1String(Nome); }

// ---------------------------------------------------------------------------
// Activation and the state file

void TZIVoRFD::SetAtivo(bool Valor)
{
    if (Valor)
        Ativar();
    else
        Desativar();
}

void TZIVoRFD::CriaDiretorio(const QString& Pasta) const
{
    // mkdir makes one level at a time and fails when the parent is missing, so callers create the
    // outer folder before the inner one.
    if (!QFileInfo(Pasta).isDir() && !QDir().mkdir(Pasta))
        throw EZIVoRFDDirInvalido(QStringLiteral("Erro ao criar o diretório: ") + Pasta);
}

// Prepares the folders, loads the state and catches up with the printer's day. The order matters:
// the serial number names the folder, the folder holds the INI file, and the INI file gives the
// day that VerificaDia may have to close. A failure at any step goes back to the inactive state
// and passes the exception on.
void TZIVoRFD::Ativar()
{
    if (fsAtivo)
        return;
    // Clears what an earlier failed or ended activation, or a setter, left in the fields, so that
    // the values below come from the printer or the INI file.
    Desativar();
    try {
        const QString dirRFD = CaminhoLocal(DirRFD());
        CriaDiretorio(dirRFD);
        CriarArqRFDID(ArqRFDID());
        if (!fsECF)
            throw Exception(QStringLiteral("ZIVoRFD não está associado a ZIVoECF"));
        if (!fsECF->Ativo())
            throw Exception(QStringLiteral("ZIVoECF associado a ZIVoRFD não está Ativo"));

        fsNumSerie = Trim(fsECF->NumSerie());
        fsDirECF = dirRFD + u'/' + PastaSerie(fsNumSerie);
        CriaDiretorio(fsDirECF);
        fsDirECFLog = fsDirECF + QStringLiteral("/log");
        CriaDiretorio(fsDirECFLog);
        // Loads a coupon left open when the program last stopped. It stays in the journal until
        // the next DescarregaCupom.
        fsCupom->SetNomeArq(fsDirECFLog + QStringLiteral("/cupom.ini"));

        QString cnpj, ie;
        // An ecfSchalter printer is not asked for these. Both then start empty in a new INI file,
        // and VerificaParametros reports the CNPJ until it is set.
        if (fsECF->Modelo() != ecfSchalter) {
            cnpj = fsECF->CNPJ();
            ie = fsECF->IE();
        }
        const int cro = StrToIntDef(Trim(fsECF->NumCRO()), 0);
        const QString rfdid = fsECF->RFDID();
        // Once the INI file exists, it wins over the printer for the taxpayer's data and the
        // RFDID. The CRO alone is refreshed, and a CRO that cannot be read (0) leaves the kept
        // one.
        if (Existe(ArqINI())) {
            LerINI();
            if (cro != 0)
                fsECF_CROAtual = cro;
        } else {
            SetCONT_CNPJ(cnpj);
            SetCONT_IE(ie);
            fsECF_CROAtual = cro;
            // Before MudaDiaMov, because the name of the daily file includes this code.
            SetECF_RFDID(rfdid);
            fsAtoCotepe = AtoCotepePadrao;
            MudaDiaMov(fsECF->DataMovimento().date());
            GravarINI();
        }
        // A day left open by an earlier run is closed here, with the names LerINI has just
        // restored.
        VerificaDia();
    } catch (...) {
        Desativar();
        throw;
    }
    // Set last, so that the object does not count as active while a step can still fail.
    fsAtivo = true;
}

// Resets the fields to "not informed" without writing anything: settings changed since the last
// GravarINI are lost. The files on disk stay, and the next Ativar reads them again.
void TZIVoRFD::Desativar()
{
    fsAtivo = false;
    fsDirECF.clear();
    fsDirECFLog.clear();
    fsArqRFD.clear();
    fsArqReducaoZ.clear();
    fsDirECFMes.clear();
    fsECF_RFDID.clear();
    fsNumSerie.clear();
    fsDiaMov = QDate();
    fsECF_CROAtual = 0;
    fsECF_DataHoraSwBasico = QDateTime();
    fsAtoCotepe = AtoCotepePadrao;
    fsCONT_RazaoSocial.clear();
    fsCONT_CNPJ.clear();
    fsCONT_IE.clear();
    fsCONT_Endereco.clear();
    fsCONT_NumUsuario = -1;
    fsCONT_DataHoraCadastro = QDateTime();
    fsCONT_CROCadastro = -1;
    fsCONT_GTCadastro = -1;
}

// Restores the state through the setters, so values typed into the file by hand are cut and
// filtered like any others. Missing numbers of the taxpayer's section become -1, which means "not
// informed".
void TZIVoRFD::LerINI()
{
    const QString arquivo = ArqINI();
    if (!Existe(arquivo))
        throw Exception(QStringLiteral("Arquivo: ") + arquivo + QStringLiteral(" não encontrado."));
    const TIniFile ini = LeIni(arquivo);
    const QString ecf = QStringLiteral("ECF");
    const QString cont = QStringLiteral("CONTRIBUINTE");
    SetECF_CROAtual(ini.ReadInteger(ecf, QStringLiteral("CROAtual"), 0));
    SetECF_RFDID(ini.ReadString(ecf, QStringLiteral("RFDID")));
    SetAtoCotepe(ini.ReadString(ecf, QStringLiteral("VersaoAtoCotepe"), AtoCotepePadrao));
    SetECF_DataHoraSwBasico(LeDataHora(ini.ReadString(ecf, QStringLiteral("DataHoraSwBasico"))));
    SetCONT_RazaoSocial(ini.ReadString(cont, QStringLiteral("Nome")));
    SetCONT_CNPJ(ini.ReadString(cont, QStringLiteral("CNPJ")));
    SetCONT_IE(ini.ReadString(cont, QStringLiteral("IE")));
    SetCONT_Endereco(ini.ReadString(cont, QStringLiteral("Endereco")));
    SetCONT_NumUsuario(ini.ReadInteger(cont, QStringLiteral("NumUsuario"), -1));
    SetCONT_DataHoraCadastro(LeDataHora(ini.ReadString(cont, QStringLiteral("DataHoraCadastro"))));
    SetCONT_CROCadastro(ini.ReadInteger(cont, QStringLiteral("CROCadastro"), -1));
    SetCONT_GTCadastro(ini.ReadFloat(cont, QStringLiteral("GTCadastro"), -1));
    // Last: the day's file names take the printer's code.
    MudaDiaMov(LeDataHora(ini.ReadString(ecf, QStringLiteral("DiaMov"))).date());
}

void TZIVoRFD::GravarINI()
{
    const QString arquivo = ArqINI();
    // The present file is read first, so sections and keys not written below are kept.
    TIniFile ini = LeIni(arquivo);
    const QString ecf = QStringLiteral("ECF");
    const QString cont = QStringLiteral("CONTRIBUINTE");
    ini.WriteString(ecf, QStringLiteral("DiaMov"), FormatDateTime(QStringLiteral("yyyymmdd"), fsDiaMov));
    ini.WriteInteger(ecf, QStringLiteral("CROAtual"), fsECF_CROAtual);
    // A blank follows this text and the four taxpayer texts below, so an empty one is not written
    // as nothing after the "=". The taxpayer setters drop it on reading: a 40-character name plus
    // the blank is cut back to 40.
    ini.WriteString(ecf, QStringLiteral("RFDID"), fsECF_RFDID + u' ');
    ini.WriteString(ecf, QStringLiteral("VersaoAtoCotepe"), fsAtoCotepe);
    ini.WriteString(ecf, QStringLiteral("DataHoraSwBasico"), DataHoraINI(fsECF_DataHoraSwBasico));
    ini.WriteString(cont, QStringLiteral("Nome"), fsCONT_RazaoSocial + u' ');
    ini.WriteString(cont, QStringLiteral("CNPJ"), fsCONT_CNPJ + u' ');
    ini.WriteString(cont, QStringLiteral("IE"), fsCONT_IE + u' ');
    ini.WriteString(cont, QStringLiteral("Endereco"), fsCONT_Endereco + u' ');
    ini.WriteInteger(cont, QStringLiteral("NumUsuario"), fsCONT_NumUsuario);
    ini.WriteString(cont, QStringLiteral("DataHoraCadastro"), DataHoraINI(fsCONT_DataHoraCadastro));
    ini.WriteInteger(cont, QStringLiteral("CROCadastro"), fsCONT_CROCadastro);
    ini.WriteFloat(cont, QStringLiteral("GTCadastro"), fsCONT_GTCadastro);
    GravaIni(arquivo, ini);
}

// ---------------------------------------------------------------------------
// Maker and model codes

void TZIVoRFD::CriarArqRFDID(const QString& NomeArq)
{
    // A file that exists is never rewritten. Makers and models added to it by hand survive, and a
    // change to the tables above does not reach it.
    if (NomeArq.isEmpty() || QFileInfo::exists(NomeArq))
        return;
    QStringList linhas{QStringLiteral("[Marcas]")};
    for (const auto& marca : MarcasRFDID)
        linhas << QLatin1String(marca[0]) + u'=' + QLatin1String(marca[1]);
    linhas << QString() << QStringLiteral("[Modelos]");
    for (const char* modelo : ModelosRFDID)
        linhas << QLatin1String(modelo);
    GravaBytes(NomeArq, Bytes(linhas.join(CRLF) + CRLF));
}

// Looks a code up in two steps: for "BE1", "BE" in Marcas and then "BE1" in Modelos; characters
// past the third are ignored. The answer is empty for an unknown maker, the maker alone for an
// unknown model, and both with " | " between them otherwise. VerificaParametros and GeraArquivoRFD
// go by that "|" to tell whether a model was found.
QString TZIVoRFD::AchaRFDID(const QString& RFDID)
{
    const QString codigo = Trim(RFDID);
    const QString arquivo = ArqRFDID();
    if (arquivo.isEmpty() || codigo.size() < 2)
        return QString();
    // Puts the table back if it was deleted after the activation.
    CriarArqRFDID(arquivo);
    const TIniFile ini = LeIni(arquivo);
    const QString marca = ini.ReadString(QStringLiteral("Marcas"), codigo.left(2));
    if (marca.isEmpty())
        return QString();
    if (codigo.size() > 2) {
        const QString modelo = ini.ReadString(QStringLiteral("Modelos"), codigo.left(3));
        if (!modelo.isEmpty())
            return marca + QStringLiteral(" | ") + modelo;
    }
    return marca;
}

// ---------------------------------------------------------------------------
// Work-file lines

QString TZIVoRFD::CalcHashLog(const QString& Linha)
{
    QString hash;
    if (OnCalcHashLog) {
        OnCalcHashLog(Linha, hash);
        return hash;
    }
    QString chave;
    if (OnGetKeyHashLog)
        OnGetKeyHashLog(chave);
    if (chave.isEmpty())
        chave = fsCONT_CNPJ;
    return Numero(CRC16(Bytes(Linha + chave)), 8);
}

QString TZIVoRFD::LinhaComHash(const QString& Corpo)
{
    const QString hash = CalcHashLog(Corpo);
    // An empty hash, which a handler may give, leaves the line without "|$|". GeraArquivoRFD takes
    // such a line as valid.
    return hash.isEmpty() ? Corpo : Corpo + QStringLiteral("|$|") + hash;
}

void TZIVoRFD::AnexaLinhas(const char* Arquivo, const QStringList& Corpos)
{
    if (Corpos.isEmpty())
        return;
    QString texto;
    // The lines are joined before the single append, so a coupon's items enter the file together
    // or not at all.
    for (const QString& corpo : Corpos)
        texto += LinhaComHash(corpo) + CRLF;
    AnexaBytes(ArquivoTrabalho(Arquivo), Bytes(texto));
}

// Tells whether a block has been written before, so that a repeated unload does not double it.
// Bodies are compared without their hash, and one missing body is enough for false. An empty list
// also gives false, which does no harm because AnexaLinhas ignores it.
bool TZIVoRFD::LinhasJaAnexadas(const char* Arquivo, const QStringList& Corpos)
{
    const QString nome = ArquivoTrabalho(Arquivo);
    if (Corpos.isEmpty() || !QFileInfo::exists(nome))
        return false;
    // The bodies of the file's lines (what stands before "|$|").
    QSet<QString> corpos;
    // Latin-1 maps each byte to one character, so this compares bytes. The new bodies go through
    // Bytes first, to be compared in the form in which they would have been written.
    for (const QString& linha : QString::fromLatin1(LeBytes(nome)).split(CRLF)) {
        const qsizetype separador = linha.indexOf(QLatin1String("|$|"));
        corpos.insert(separador < 0 ? linha : linha.left(separador));
    }
    for (const QString& corpo : Corpos)
        if (!corpos.contains(QString::fromLatin1(Bytes(corpo))))
            return false;
    return true;
}

QString TZIVoRFD::LinhaE21(int COO, int CCF, int GNF, const TZIVoRFDPagamentoCupom& Pagamento) const
{
    return Cotepe1704::CorpoE21(COO, CCF, GNF, Pagamento.Descricao(), Pagamento.ValorPago);
}

TZIVoECF& TZIVoRFD::ECFAtivo() const
{
    if (!fsECF)
        throw Exception(QStringLiteral("ZIVoRFD não está associado a ZIVoECF"));
    return *fsECF;
}

// The journal's coupon into the work files: its "e14.txt" line, its items' "e15.txt"
// lines and its payments' "e21.txt" lines; then the journal is emptied and its file goes.
// Everything is read from the printer and every line built before any file changes;
// each file's block is written whole, and a block the file already holds (an unload
// that a failure or a crash stopped before the journal went) is not written again.
void TZIVoRFD::DescarregaCupom()
{
    TZIVoRFDCupom& c = *fsCupom;
    // No file means no open coupon; what may remain in memory is dropped.
    if (!Existe(c.NomeArq())) {
        c.Clear();
        return;
    }
    TZIVoECF& ecf = ECFAtivo();
    const QStringList e14{Cotepe1704::CorpoE14(c.CCF, c.COO, c.DataEmissao.date(), c.SubTotal, c.Desconto,
                                               c.TipoDesconto(), c.Acrescimo, c.TipoAcrescimo(), c.TotalLiquido,
                                               c.Cancelado(), c.OrdemDA(), c.NomeConsumidor, c.DoctoConsumidor())};

    QStringList e15;
    if (c.Itens().Count() > 0) {
        // Asked of the printer once and just for a coupon with items, as one answer serves all of
        // them.
        const bool arredonda = ecf.Arredonda();
        for (int i = 0; i < c.Itens().Count(); ++i) {
            const TZIVoRFDItemCupom& item = c.Itens()[i];
            // The journal counts items from 0 and the work file from 1, hence i + 1.
            e15 << Cotepe1704::CorpoE15(c.COO, c.CCF, i + 1, item.Codigo, item.Descricao, item.Qtd, item.Unidade,
                                        item.ValorUnitario, item.Desconto, item.Acrescimo, item.Aliquota,
                                        item.Cancelado(), arredonda);
        }
    }

    QStringList e21;
    if (c.Pagamentos().Count() > 0) {
        // One reading of the counter serves all the payments, so their lines carry the same
        // number.
        const int gnf = StrToIntDef(Trim(ecf.NumGNF()), 0);
        for (int i = 0; i < c.Pagamentos().Count(); ++i)
            e21 << LinhaE21(c.COO, c.CCF, gnf, c.Pagamentos()[i]);
    }

    // Each file is tested on its own: an unload that stopped after "e14.txt" goes on with
    // "e15.txt" without repeating the first.
    for (const auto& [arquivo, linhas] : {std::pair{"e14.txt", &e14}, {"e15.txt", &e15}, {"e21.txt", &e21}})
        if (!LinhasJaAnexadas(arquivo, *linhas))
            AnexaLinhas(arquivo, *linhas);

    c.Clear();
    if (!QFile::remove(c.NomeArq()))
        throw Exception(QStringLiteral("Erro ao apagar o arquivo: ") + c.NomeArq());
    SincronizaPasta(c.NomeArq());
}

// ---------------------------------------------------------------------------
// The working day

void TZIVoRFD::MudaDiaMov(const QDate& Dia)
{
    fsDiaMov = Dia;
    if (!Dia.isValid()) {
        fsArqRFD.clear();
        fsDirECFMes.clear();
        fsArqReducaoZ.clear();
        return;
    }
    fsArqRFD = NomeArqRFD(Dia);
    fsDirECFMes = fsDirECF + u'/' + FormatDateTime(QStringLiteral("yyyymm"), Dia);
    fsArqReducaoZ =
        fsDirECFMes + QStringLiteral("/rz") + FormatDateTime(QStringLiteral("yymmdd"), Dia) + QStringLiteral(".ini");
}

// A printer whose working day is no longer DiaMov closes DiaMov: its daily file is built
// (once: not when it exists already, with the printer's last Z data kept first when they
// are of that day), then the new day is kept.
void TZIVoRFD::VerificaDia()
{
    TZIVoECF& ecf = ECFAtivo();
    // The kept day stands when the printer fails to answer or gives no valid date, so a passing
    // communication error does not close the day.
    QDate dia = fsDiaMov;
    try {
        const QDateTime movimento = ecf.DataMovimento();
        if (movimento.isValid())
            dia = movimento.date();
    } catch (const Exception&) {
    }
    // Any difference counts, not just a later date: the printer's working day is the one that
    // rules.
    if (dia != fsDiaMov) {
        // A day never known names no file.
        if (fsDiaMov.isValid() && !Existe(fsArqRFD)) {
            if (!Existe(fsArqReducaoZ))
                GravaUltimaReducaoZ();
            // Must run before MudaDiaMov, because it reads the Z data and writes the daily file
            // under the names of the day being closed.
            GeraArquivoRFD();
        }
        MudaDiaMov(dia);
        // Saved at once, so that a restart begins from the new day and does not try to close the
        // old one again.
        GravarINI();
    }
    // Also done when the day has not changed, so the month folder is there after an activation.
    if (!fsDirECFMes.isEmpty())
        CriaDiretorio(fsDirECFMes);
}

// Fetches the printer's last Z data for a day that has none on disk. It is a best effort: when the
// printer raises an error, gives nothing or answers for another day, no file is written and the
// day is closed without Z data.
void TZIVoRFD::GravaUltimaReducaoZ()
{
    QString dados;
    try {
        dados = ECFAtivo().DadosUltimaReducaoZ();
    } catch (const Exception&) {
        return;
    }
    if (Trim(dados).isEmpty())
        return;
    TIniFile ini = TIniFile::DoTexto(ComCRLF(dados));
    // The printer's date is compared as text, such as "05/03/24" for 5 March 2024; a Z of another
    // day must not be stored under this one.
    if (Trim(ini.ReadString(QStringLiteral("ECF"), QStringLiteral("DataMovimento"))) !=
        FormatDateTime(QStringLiteral("dd/mm/yy"), fsDiaMov))
        return;
    // The time of this reading is stored as the time of issue.
    ini.WriteString(QStringLiteral("ECF"), QStringLiteral("DataHoraEmissao"), FormatDateTime(MascaraDataHora, Agora()));
    CriaDiretorio(fsDirECFMes);
    GravaIni(fsArqReducaoZ, ini);
}

// ---------------------------------------------------------------------------
// What the printer component reports

void TZIVoRFD::VerificaParametros()
{
    if (!fsAtivo)
        throw Exception(QStringLiteral("ZIVoRFD não está Ativo"));
    if (!fsECF)
        throw Exception(QStringLiteral("ZIVoRFD não está associado a ZIVoECF"));
    if (!fsECF->Ativo())
        throw Exception(QStringLiteral("ZIVoECF não está Ativo"));
    // With fsIgnoraEcfMfd set, printers that have an MFD are refused.
    if (fsIgnoraEcfMfd && fsECF->MFD())
        throw Exception(QStringLiteral("ECFs com MFD devem gerar arquivo conforme CAT 17/04"));

    if (fsSH_CNPJ.isEmpty() || fsSH_NomeAplicativo.isEmpty() || fsSH_RazaoSocial.isEmpty() ||
        fsSH_VersaoAplicativo.isEmpty())
        throw EZIVoRFDSH_Invalido(QStringLiteral("Dados da Software House incompletos. ") + CRLF + CRLF +
                                  QStringLiteral("Favor informar ao ZIVoRFD os campos: ") + CRLF +
                                  QStringLiteral("SH_RazaoSocial, SH_CNPJ, ") + CRLF +
                                  QStringLiteral("SH_NomeAplicativo, SH_VersaoAplicativo"));

    QString faltas;
    const QString achado = AchaRFDID(fsECF_RFDID);
    // A maker without a model is not enough: AchaRFDID puts a "|" in its answer just when it found
    // both.
    if (achado.isEmpty() || !achado.contains(u'|')) {
        faltas +=
            QStringLiteral("RFDID (") + fsECF_RFDID +
            (achado.isEmpty() ? QStringLiteral(") não encontrado.") : QStringLiteral(") não especifica o modelo.")) +
            CRLF + QStringLiteral("Consulte o arquivo:") + CRLF + ArqRFDID() + CRLF;
    }
    if (fsECF_CROAtual == 0)
        faltas += QStringLiteral("CRO Atual do ECF, não definido ") + CRLF;
    if (!faltas.isEmpty())
        faltas += CRLF;

    QString contribuinte;
    if (fsCONT_RazaoSocial.isEmpty())
        contribuinte += QStringLiteral("Razão Social, ");
    if (fsCONT_CNPJ.isEmpty())
        contribuinte += QStringLiteral("CNPJ, ");
    if (fsCONT_Endereco.isEmpty())
        contribuinte += QStringLiteral("Endereço, ");
    if (!contribuinte.isEmpty())
        faltas += contribuinte + CRLF + QStringLiteral("do Contribuinte, não definido(s).") + CRLF +
                  QStringLiteral("(Obtenha esses dados no Cabeçalho da Leitura X)") + CRLF + CRLF;

    QString usuario;
    if (fsCONT_NumUsuario <= 0)
        usuario += QStringLiteral("Numero de Usuário, ") + CRLF;
    // An invalid date is what LeDataHora gives for the placeholder written when the date was not
    // known.
    if (!fsCONT_DataHoraCadastro.isValid())
        usuario += QStringLiteral("Data/Hora do Cadastro, ") + CRLF;
    // A CRO of 0 is accepted here, as "not informed" is -1; the user number above must be at least
    // 1.
    if (fsCONT_CROCadastro < 0)
        usuario += QStringLiteral("CRO no momento do Cadastro, ") + CRLF;
    if (!usuario.isEmpty())
        faltas += usuario + QStringLiteral("do Usuário atual do ECF, não definido(s).") + CRLF +
                  QStringLiteral("(Obtenha esses dados a partir de uma Leitura da Memória Fiscal)");

    if (!Trim(faltas).isEmpty())
        throw EZIVoRFDINIIncompleto(QStringLiteral("Arquivo \"ZIVoRFD.ini\" não configurado corretamente") + CRLF +
                                    ArqINI() + CRLF + CRLF + faltas);
}

// Starts the journal of a new coupon. The journal of the one before is unloaded first, so that its
// lines belong to the day they were made in and the new coupon starts empty.
void TZIVoRFD::AbreCupom()
{
    DescarregaCupom();
    // The printer is asked for its working day just when the clock has passed the kept one. A
    // printer still on the old day after midnight is asked again at each coupon until it moves on.
    if (Hoje() > fsDiaMov)
        VerificaDia();
    TZIVoECF& ecf = ECFAtivo();
    TZIVoRFDCupom& c = *fsCupom;
    c.CCF = StrToIntDef(Trim(ecf.NumCCF()), 0);
    c.COO = StrToIntDef(Trim(ecf.NumCupom()), 0);
    c.DataEmissao = Agora();
    const TZIVoECFConsumidor& consumidor = *ecf.Consumidor();
    c.NomeConsumidor = ecf.DecodificarPaginaDeCodigoECF(consumidor.Nome().toLatin1());
    c.SetDoctoConsumidor(consumidor.Documento());
    // This creates the file, and with it the coupon counts as open for EfetuaPagamento and
    // CancelaCupom.
    c.GravarArquivo();
}

void TZIVoRFD::VendeItem(const QString& Codigo, const QString& Descricao, double Qtd, double ValorUnitario,
                         const QString& Unidade, double ValorDescAcres, const QString& Aliquota)
{
    TZIVoRFDItemCupom& item = fsCupom->Itens().New();
    item.Codigo = Codigo;
    item.Descricao = Descricao;
    item.Qtd = Qtd;
    item.ValorUnitario = ValorUnitario;
    item.Unidade = Unidade;
    item.Aliquota = Aliquota;
    // The sign chooses the field, and both are stored as positive values: -2.50 becomes a discount
    // of 2.50, and 1.00 a surcharge of 1.00.
    if (ValorDescAcres < 0)
        item.Desconto = -ValorDescAcres;
    else
        item.Acrescimo = ValorDescAcres;
    // New appends, so the item just filled is the last one.
    fsCupom->GravarItem(fsCupom->Itens().Count() - 1);
}

void TZIVoRFD::CancelaItemVendido(int NumItem)
{
    // NumItem counts from 1 as on the receipt, while the list counts from 0. A number outside the
    // coupon is ignored without an error.
    if (NumItem < 1 || NumItem > fsCupom->Itens().Count())
        return;
    fsCupom->Itens()[NumItem - 1].SetCancelado(u'S');
    fsCupom->GravarItemCancelado(NumItem - 1);
}

// Records the totals after a discount (negative) or a surcharge (positive). The printer's subtotal
// is taken as already including it, so the gross value is worked back: with -5.00 and a subtotal
// of 95.00, TotalLiquido is 95.00 and SubTotal 95.00 - (-5.00) = 100.00. The call must therefore
// come after the printer has applied the value.
void TZIVoRFD::SubTotalizaCupom(double DescontoAcrescimo)
{
    TZIVoRFDCupom& c = *fsCupom;
    if (DescontoAcrescimo <= 0)
        c.Desconto = -DescontoAcrescimo;
    else
        c.Acrescimo = DescontoAcrescimo;
    c.TotalLiquido = ECFAtivo().Subtotal();
    // Rounding removes the binary residue that subtracting two doubles can leave.
    c.SubTotal = ArredondaDecimais(c.TotalLiquido - DescontoAcrescimo, 2, raMeioPar);
    c.GravarArquivo();
}

void TZIVoRFD::EfetuaPagamento(const QString& DescricaoFormaPagto, double Valor)
{
    // While a coupon is open its payment waits in the journal and reaches "e21.txt" with the rest.
    // Without one, the payment belongs to another document, and its line is written at once with
    // the printer's present counters.
    if (Existe(fsCupom->NomeArq())) {
        TZIVoRFDPagamentoCupom& pagamento = fsCupom->Pagamentos().New();
        pagamento.SetDescricao(DescricaoFormaPagto);
        pagamento.ValorPago = Valor;
        fsCupom->GravarPagamento(fsCupom->Pagamentos().Count() - 1);
        return;
    }
    TZIVoECF& ecf = ECFAtivo();
    TZIVoRFDPagamentoCupom pagamento;
    pagamento.SetDescricao(DescricaoFormaPagto);
    pagamento.ValorPago = Valor;
    const int coo = StrToIntDef(Trim(ecf.NumCupom()), 0);
    const int ccf = StrToIntDef(Trim(ecf.NumCCF()), 0);
    const int gnf = StrToIntDef(Trim(ecf.NumGNF()), 0);
    AnexaLinhas("e21.txt", {LinhaE21(coo, ccf, gnf, pagamento)});
}

// Saves the final state but does not unload it. The coupon stays in the journal until the next
// coupon, document or daily file, so CancelaCupom can still mark it there.
void TZIVoRFD::FechaCupom()
{
    TZIVoECF& ecf = ECFAtivo();
    const TZIVoECFConsumidor& consumidor = *ecf.Consumidor();
    // Without a consumer assigned to the printer, the one recorded by AbreCupom is kept.
    if (consumidor.Atribuido()) {
        fsCupom->NomeConsumidor = ecf.DecodificarPaginaDeCodigoECF(consumidor.Nome().toLatin1());
        fsCupom->SetDoctoConsumidor(consumidor.Documento());
    }
    fsCupom->GravarArquivo();
}

void TZIVoRFD::CancelaCupom(int COO)
{
    // The coupon is still in the journal: the flag is set there and the unload writes its line
    // already cancelled. The COO must match, as the request may be for an earlier one.
    if (Existe(fsCupom->NomeArq()) && COO == fsCupom->COO) {
        fsCupom->SetCancelado(u'S');
        fsCupom->GravarArquivo();
        DescarregaCupom();
        return;
    }
    // Another coupon of the day: its own line, the last one that holds its COO.
    const QString arquivo = ArquivoTrabalho("e14.txt");
    if (!Existe(arquivo))
        return;
    QList<QByteArray> linhas = LinhasDoArquivo(arquivo);
    // The COO stands in the work file as six digits, so the number is put in that form and
    // compared with the bytes at positions 6 to 11 of each line.
    const QByteArray coo = Bytes(Numero(COO, 6));
    // From the end, so that the newest line wins when a COO appears twice.
    for (qsizetype i = linhas.size() - 1; i >= 0; --i) {
        const QByteArray& linha = linhas[i];
        if (linha.mid(6, 6) != coo)
            continue;
        const qsizetype separador = linha.indexOf("|$|");
        QString corpo = DecodificaPagina(separador < 0 ? linha : linha.left(separador), cpSistema);
        // The cancellation flag is the 77th character of the body; a shorter line has no place for
        // it and is left alone.
        if (corpo.size() < 77)
            return;
        corpo[76] = u'S';
        // The hash is made again for the changed body. With the old one, GeraArquivoRFD would find
        // a mismatch and write the line with the marked prefix.
        linhas[i] = Bytes(LinhaComHash(corpo));
        GravaBytes(arquivo, linhas.join("\r\n") + "\r\n");
        return;
    }
}

// Records a document that is not a sale in "e16.txt". The pending coupon is unloaded first, so its
// lines are on disk if the day has to be closed before this document is added.
void TZIVoRFD::Documento(const QString& Denominacao)
{
    DescarregaCupom();
    if (Hoje() > fsDiaMov)
        VerificaDia();
    TZIVoECF& ecf = ECFAtivo();
    // In upper case, so that "rz" and "RZ" choose the same counter below.
    const QString tipo = Denominacao.toUpper();
    auto contador = [](const QString& Valor) { return StrToInt64Def(Trim(Valor), 0); };
    // The counters NumGRG, NumCDC and NumCRZ belong to one type of document each, "RG", "CC" and
    // "RZ". The one that fits is read from the printer, and the others are 0.
    AnexaLinhas("e16.txt", {Cotepe1704::CorpoE16(contador(ecf.NumCupom()), contador(ecf.NumGNF()),
                                                 tipo == QLatin1String("RG") ? contador(ecf.NumGRG()) : 0,
                                                 tipo == QLatin1String("CC") ? contador(ecf.NumCDC()) : 0,
                                                 tipo == QLatin1String("RZ") ? contador(ecf.NumCRZ()) : 0, tipo, Agora())});
}

void TZIVoRFD::ReducaoZ(const QString& DadosReducaoZ)
{
    DescarregaCupom();
    // The Z's own line must be in "e16.txt" before GeraArquivoRFD gathers the work files and
    // deletes them.
    Documento(QStringLiteral("RZ"));
    TZIVoECF& ecf = ECFAtivo();
    QString texto = ComCRLF(DadosReducaoZ);
    if (!texto.endsWith(CRLF))
        texto += CRLF;
    TIniFile ini = TIniFile::DoTexto(texto);
    const QString secao = QStringLiteral("ECF");
    const int crz = ini.ReadInteger(secao, QStringLiteral("NumCRZ"), 0);
    // A positive number in the data is taken as the count before this Z, so 120 is stored as 121.
    // When it is missing or 0, the printer's present counter is used as it is. NumCOO below
    // follows the same rule.
    ini.WriteInteger(secao, QStringLiteral("NumCRZ"), crz > 0 ? crz + 1 : StrToIntDef(Trim(ecf.NumCRZ()), 0));
    const int coo = ini.ReadInteger(secao, QStringLiteral("NumCOO"), 0);
    ini.WriteInteger(secao, QStringLiteral("NumCOO"), coo > 0 ? coo + 1 : StrToIntDef(Trim(ecf.NumCupom()), 0));
    ini.WriteString(secao, QStringLiteral("DataHoraEmissao"), FormatDateTime(MascaraDataHora, Agora()));
    CriaDiretorio(fsDirECFMes);
    // Must be saved before the call below, which looks for this file to decide whether the day has
    // Z data.
    GravaIni(fsArqReducaoZ, ini);
    GeraArquivoRFD();
}

// ---------------------------------------------------------------------------
// The daily file

void TZIVoRFD::GeraArquivoRFD()
{
    DescarregaCupom();
    static const char* const Trabalho[] = {"e14.txt", "e15.txt", "e16.txt", "e21.txt"};
    const bool temZ = Existe(fsArqReducaoZ);
    bool temEventos = Existe(fsCupom->NomeArq());
    for (const char* nome : Trabalho)
        temEventos = temEventos || Existe(ArquivoTrabalho(nome));
    if (!temEventos && !temZ)
        return;  // a day without events has no file

    TZIVoECF& ecf = ECFAtivo();
    // Without Z data the INI is empty, and the readings below give their defaults: a NumCRZ of "0"
    // and a grand total of 0.
    const TIniFile z = LeIni(temZ ? fsArqReducaoZ : QString());
    const QString totalizadores = QStringLiteral("Totalizadores");

    // The identification pieces.
    QString marca = AchaRFDID(fsECF_RFDID), modelo;
    // Splits AchaRFDID's "maker | model". Without a "|" the whole text is the maker and the model
    // stays empty.
    if (const qsizetype barra = marca.indexOf(u'|'); barra >= 0) {
        modelo = Trim(marca.mid(barra + 1));
        marca = Trim(marca.left(barra));
    }
    Cotepe1704::TIdentificacao id{fsNumSerie, marca, modelo, fsCONT_NumUsuario};
    const QString serie = id.Serie();
    const QChar letra = id.Letra();
    const QString usuario = Numero(fsCONT_NumUsuario, 2);
    const QString campoModelo = id.CampoModelo();
    const QString prefixo = id.Prefixo();
    const QString prefixoMarcado = id.PrefixoMarcado();
    const QString crz =
        ZerosEsquerda(Trim(z.ReadString(QStringLiteral("ECF"), QStringLiteral("NumCRZ"), QStringLiteral("0"))), 6);
    const QString dia = FormatDateTime(QStringLiteral("yyyymmdd"), fsDiaMov);

    QStringList linhas;
    // The fields have fixed widths and no separators, so a change of width or order moves all that
    // follows in the line.
    linhas << QStringLiteral("E00") + serie + letra + usuario + QStringLiteral("ECF-IF ") + Texto(marca, 20) +
                  campoModelo + ZerosEsquerda(fsSH_COO, 6) + ZerosEsquerda(fsSH_NumeroAplicativo, 2) +
                  ZerosEsquerda(fsSH_CNPJ, 14) + ZerosEsquerda(fsSH_IE, 14) + ZerosEsquerda(fsSH_IM, 14) +
                  Texto(fsSH_RazaoSocial, 40) + Texto(fsSH_NomeAplicativo, 40) + Texto(fsSH_VersaoAplicativo, 10) +
                  Texto(fsSH_Linha1, 42) + Texto(fsSH_Linha2, 42);
    // The Z number and the day are each passed twice, as the first and the last of a range: the
    // file covers a single day.
    linhas << Cotepe1704::RegistroE01(id, ecf.NumVersao(), fsECF_DataHoraSwBasico, StrToIntDef(Trim(ecf.NumECF()), 1),
                                      fsCONT_CNPJ, crz, crz, dia, dia, fsAtoCotepe);
    linhas << Cotepe1704::RegistroE02(
        id, {fsCONT_CNPJ, fsCONT_IE, fsCONT_RazaoSocial, fsCONT_Endereco, fsCONT_DataHoraCadastro, fsCONT_CROCadastro},
        z.ReadFloat(totalizadores, QStringLiteral("GrandeTotal"), 0));

    if (temZ) {
        // ReducaoZ and GravaUltimaReducaoZ store this time; the present time stands in when the
        // file does not have it.
        QString emissao = Trim(z.ReadString(QStringLiteral("ECF"), QStringLiteral("DataHoraEmissao")));
        if (emissao.isEmpty())
            emissao = FormatDateTime(MascaraDataHora, Agora());
        linhas << Cotepe1704::RegistrosReducaoZ(prefixo, crz, dia, emissao, z);
    }

    QString conteudo = linhas.join(CRLF) + CRLF;
    static const char* const Registros[] = {"E14", "E15", "E16", "E21"};
    // The same index picks the work file and its record type, so Trabalho and Registros must keep
    // the same order and length.
    for (int r = 0; r < 4; ++r) {
        const QString arquivo = ArquivoTrabalho(Trabalho[r]);
        if (!Existe(arquivo))
            continue;
        for (const QByteArray& bytes : LinhasDoArquivo(arquivo)) {
            if (bytes.isEmpty())
                continue;
            // A line whose hash does not match its body is written with the marked prefix.
            const QString linha = DecodificaPagina(bytes, cpSistema);
            const qsizetype separador = linha.indexOf(QStringLiteral("|$|"));
            const QString corpo = separador < 0 ? linha : linha.left(separador);
            // The three characters of "|$|" are skipped to reach the hash, and both sides are
            // trimmed before the comparison. A line without a separator has no hash to check and
            // passes as valid.
            const bool valida = separador < 0 || Trim(CalcHashLog(corpo)) == Trim(linha.mid(separador + 3));
            conteudo += QLatin1String(Registros[r]) + (valida ? prefixo : prefixoMarcado) + corpo + CRLF;
        }
    }

    const QString temporario = ArquivoTrabalho("rfd.tmp");
    GravaBytes(temporario, Bytes(conteudo));
    // The handler gets the file's name, not its text. It must leave the signature in that file,
    // because the file is read back below.
    if (OnCalcEAD)
        OnCalcEAD(temporario);
    else
        fsEAD->AssinarArquivoComEAD(temporario, false);
    CriaDiretorio(fsDirECFMes);
    // The final name appears with the signed content already complete. VerificaDia relies on this
    // when it takes an existing daily file as proof that the day was closed.
    GravaBytes(fsArqRFD, LeBytes(temporario));
    QFile::remove(temporario);
    // Removed after the daily file is in place, so that the next day starts without the lines of
    // this one.
    for (const char* nome : Trabalho)
        QFile::remove(ArquivoTrabalho(nome));
}
