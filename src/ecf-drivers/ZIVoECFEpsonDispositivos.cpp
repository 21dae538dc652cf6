// The Epson driver's device operations: cheque printing from the bank layouts of
// poscheque.dat, CMC-7, drawer, cutter, line feed, operator, PAF lines, daylight saving,
// and the text attributes and bar codes of the formatting tags.

#include "ZIVoECFEpson.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFConfigBarras.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {
// One fixed-width field of the layout text. No offset is stored: Campo finds it by adding up the
// widths of the fields before it.
struct TCampoCheque {
    const char* Nome;
    int Largura;
};
// The order of the entries is the order of the digits in the layout text, so moving or resizing
// one shifts the fields after it. The widths add up to 42.
const TCampoCheque CamposCheque[] = {{"tox", 3},  {"toy", 3},  {"citx", 3}, {"city", 3}, {"daof", 2},
                                     {"moof", 2}, {"yoff", 2}, {"addx", 3}, {"addy", 3}, {"valx", 3},
                                     {"valy", 3}, {"fexx", 3}, {"fexy", 3}, {"sex", 3},  {"sey", 3}};

const QString PosicaoPadrao = QStringLiteral("840,290,500,330,14,19,37,840,476,240,150,840,205,840,247");

// Bits 4, 9 and 10 are tested in the printer status, bits 5 and 6 in the fiscal status.
const int Bit4 = 1 << 4, Bit5 = 1 << 5, Bit6 = 1 << 6, Bit9 = 1 << 9, Bit10 = 1 << 10;
}  // namespace

// ---- cheque layout

void TPosicaoCheque::Carrega(const QString& Valor)
{
    // Commas only help the reader of the layout and are dropped, as fields are found by width.
    // Each number must therefore keep its leading zeros: "90" in place of "090" would shift the
    // rest by one digit.
    QString t = Valor;
    t.remove(u',');
    // The text is kept at exactly 45 characters, longer input being cut and shorter padded with
    // blanks, so Campo can cut a field at its full width. The default layout has 42 digits and
    // leaves three blanks at the end.
    fsTexto = QString(45, u' ');
    fsTexto.replace(0, std::min<qsizetype>(45, t.size()), t.left(45));
}

// For "citx" the widths before it are 3 + 3, so the field starts at 6 and the default layout gives
// "500". A name outside the table gives a null text.
QString TPosicaoCheque::Campo(const char* Nome) const
{
    int inicio = 0;
    for (const TCampoCheque& c : CamposCheque) {
        if (qstrcmp(c.Nome, Nome) == 0)
            return fsTexto.mid(inicio, c.Largura);
        inicio += c.Largura;
    }
    return QString();
}

// With the default layout the parameters are 01, 240, 150, 840, 205, 840, 247. The order of the
// names is the order in the command, not the one in the table.
QList<QByteArray> TPosicaoCheque::ParametrosEE18() const
{
    QList<QByteArray> r{"01"};
    for (const char* n : {"valx", "valy", "fexx", "fexy", "sex", "sey"})
        r << Campo(n).toLatin1();
    return r;
}

// The nine fields that EE18 does not carry: 01, 840, 290, 500, 330, 14, 19, 37, 840, 476 with the
// default layout.
QList<QByteArray> TPosicaoCheque::ParametrosEE1A() const
{
    QList<QByteArray> r{"01"};
    for (const char* n : {"tox", "toy", "citx", "city", "daof", "moof", "yoff", "addx", "addy"})
        r << Campo(n).toLatin1();
    return r;
}

// ---- cheque and CMC-7

void TZIVoECFEpson::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                                  const QDateTime& Data, const QString& Observacao)
{
    // A model without its own cheque printing leaves the request to the base class.
    if (!fsImprimeCheque) {
        TZIVoECFClass::ImprimeCheque(Banco, Valor, Favorecido, Cidade, Data, Observacao);
        return;
    }
    QHash<QString, QString> layouts;
    QFile arquivo(CaminhoLocal(fsArquivoPosCheque));
    // A file that cannot be opened is no error: the table stays empty and the default layout below
    // is used.
    if (arquivo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : arquivo.readAll().split('\n')) {
            const QString l = QString::fromLatin1(linha).trimmed();
            const qsizetype igual = l.indexOf(u'=');
            // The first line of a bank wins over later ones, and lines without "=" or with nothing
            // before it are skipped.
            if (igual > 0 && !layouts.contains(l.left(igual)))
                layouts.insert(l.left(igual), l.mid(igual + 1));
        }
    }
    // Makes sure that entry 000 has a layout, since it is the fallback for banks absent from the
    // file.
    if (layouts.value(QStringLiteral("000")).isEmpty())
        layouts.insert(QStringLiteral("000"), PosicaoPadrao);
    // Keys in the file have three digits, so bank "1" is looked up as "001".
    const QString banco = ZerosEsquerda(Trim(Banco), 3).left(3);
    QString valor = layouts.value(banco);
    if (valor.isEmpty())
        valor = layouts.value(QStringLiteral("000"));
    TPosicaoCheque posicao;
    posicao.Carrega(valor);

    // The positions from EE18 and EE1A go to the printer before EE10 brings the cheque's data. An
    // error in one of these steps stops the printing.
    Envia(QStringLiteral("0502"));
    Envia(QStringLiteral("EE18"), QStringLiteral("0000"), posicao.ParametrosEE18());
    Envia(QStringLiteral("EE1A"), QStringLiteral("0001"), posicao.ParametrosEE1A());
    TZIVoECFEpsonComando& c = EpsonComando();
    c.SetComando(QStringLiteral("EE10"));
    c.AddParamString("01");
    c.AddParamDouble(Valor, DecimaisPreco());
    // The texts are cut by characters before they are converted to the printer's code page.
    c.AddParamString(CodificarPaginaDeCodigoECF(Favorecido.left(40)));
    c.AddParamString(CodificarPaginaDeCodigoECF(Cidade.left(30)));
    c.AddParamString(CodificarPaginaDeCodigoECF(Observacao));
    c.AddParamString(QByteArray());
    c.AddParamDateTime(Data, u'D');
    EnviaEpson();

    // Waits for the cheque to be taken out, at most TimeOut seconds.
    Dorme(300);
    Envia(QStringLiteral("0001"));
    const QDateTime limite = Agora().addSecs(TimeOut());
    // Both status words come from the last reply, so each turn has to send 0001 again to see a
    // change. The wait lasts while bit 9 is set and bit 10 clear, and ends early once fiscal bits
    // 5 and 6 are both clear. Passing the limit raises a timeout, although the print command has
    // already been accepted.
    while ((EpsonResposta().StatusPrinter() & Bit9) && !(EpsonResposta().StatusPrinter() & Bit10)) {
        if (Agora() > limite)
            throw EZIVoECFTimeOut(QStringLiteral("Impressora %1 não está respondendo").arg(ModeloStr()));
        Dorme(300);
        Envia(QStringLiteral("0001"));
        if (!(EpsonResposta().StatusFiscal() & (Bit5 | Bit6)))
            break;
    }
}

void TZIVoECFEpson::CancelaImpressaoCheque()
{
    if (!fsImprimeCheque)
        return;
    Envia(QStringLiteral("EE12"));
    LimparCache(true);
}

// Starts the reading with 0721, waits, fetches the result with 0724 and finishes with 0722. A
// model without the reader gives an empty result and sends nothing.
QByteArray TZIVoECFEpson::LeituraCMC7()
{
    if (!fsLeituraCMC7)
        return QByteArray();
    Envia(QStringLiteral("0721"), QStringLiteral("0000"), {"1", "N", "N"});
    Envia(QStringLiteral("0001"));
    const QDateTime limite = Agora().addSecs(TimeOut());
    // Waits while bits 9 and 10 are both set, until bit 4 appears or the time runs out. Unlike the
    // cheque's wait, running out of time raises nothing here: 0724 is still sent.
    while ((EpsonResposta().StatusPrinter() & (Bit9 | Bit10)) == (Bit9 | Bit10) && Agora() <= limite) {
        Dorme(100);
        Envia(QStringLiteral("0001"));
        if (EpsonResposta().StatusPrinter() & Bit4)
            break;
    }
    Envia(QStringLiteral("0724"));
    // Copied before 0722 goes out, because the next command replaces the reply.
    const QByteArray cmc7 = EpsonResposta().Params().value(0);
    Envia(QStringLiteral("0722"));
    return cmc7;
}

// ---- drawer, paper and operator

void TZIVoECFEpson::AbreGaveta()
{
    // Both extensions are sent in turn; if the first is refused, the exception keeps the second
    // from going out.
    Envia(QStringLiteral("0707"), QStringLiteral("0000"));
    Envia(QStringLiteral("0707"), QStringLiteral("0001"));
}

bool TZIVoECFEpson::GavetaAberta()
{
    Envia(QStringLiteral("0708"));
    return EpsonResposta().Params().value(0) == "S";
}

void TZIVoECFEpson::CortaPapel(bool CorteParcial)
{
    // The command sent is the same for a partial and a full cut.
    Q_UNUSED(CorteParcial);
    Envia(QStringLiteral("0702"));
    Dorme(100);
}

void TZIVoECFEpson::PulaLinhas(int NumLinhas)
{
    // Zero stands for the configured distance between coupons, not for no feed at all.
    Envia(QStringLiteral("0701"), QStringLiteral("0000"),
          {QByteArray::number(NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas)});
}

// Changes the operator only if the printer reports another name, ignoring case and outer blanks.
// Errors are swallowed at every step, so the caller cannot tell from the return that the change
// took place.
void TZIVoECFEpson::IdentificaOperador(const QString& Nome)
{
    try {
        QString atual;
        try {
            Envia(QStringLiteral("0551"));
            atual = Trim(DecodificarPaginaDeCodigoECF(EpsonResposta().Params().value(0))).toUpper();
        } catch (const Exception&) {
        }
        // If the current name could not be read it is empty here: a blank Nome then ends the call,
        // and any other name is sent.
        if (Trim(Nome).toUpper() == atual)
            return;
        Envia(QStringLiteral("0550"), QStringLiteral("0001"), {CodificarPaginaDeCodigoECF(Nome.left(20))});
        // The printer is busy while it changes the operator: at most TimeOut seconds.
        LimparCache(false);
        const QDateTime limite = Agora().addSecs(TimeOut());
        for (;;) {
            QString coo;
            try {
                // A coupon number that can be read shows the printer is answering again; a failed
                // reading counts as still busy. Reaching the limit ends the wait without an error.
                coo = NumCupom();
            } catch (const Exception&) {
            }
            if (!coo.isEmpty() || Agora() > limite)
                break;
            Dorme(100);
        }
    } catch (const Exception&) {
    }
}

// Only keeps the texts, each cut to 42 characters; EnviaPAF sends them at the next closing. The
// MD5 takes the first line although it is the second argument.
void TZIVoECFEpson::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    fsPAF1 = MD5.left(42);
    fsPAF2 = NomeVersao.left(42);
}

// Fixed width: 42 characters, the bar and 42 more, 85 in all, even when both texts are empty.
QString TZIVoECFEpson::PAF() { return fsPAF1.leftJustified(42, u' ') + u'|' + fsPAF2.leftJustified(42, u' '); }

// ---- daylight saving and flags

bool TZIVoECFEpson::HorarioVerao()
{
    Envia(QStringLiteral("0511"));
    return EpsonResposta().Params().value(0) == "S";
}

// Reads the mode to ask for its opposite; the overload then reads it once more before sending the
// switch.
void TZIVoECFEpson::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFEpson::MudaHorarioVerao(bool EHorarioVerao)
{
    // 0510 switches the mode over: sent only when the printer is not in the mode asked.
    if (HorarioVerao() != EHorarioVerao)
        Envia(QStringLiteral("0510"));
}

bool TZIVoECFEpson::ParamDescontoISSQN()
{
    Envia(QStringLiteral("0513"));
    return EpsonResposta().Params().value(0) == "S";
}

// ---- formatting tags

QByteArray TraduzirTagEpson(const QByteArray& ATag, TAtributosEpson& Atributos, bool PortaDLL)
{
    // Opening and closing tags update one attribute and leave the others as they were. Any other
    // tag returns empty without touching Atributos.
    if (ATag == "<e>" || ATag == "</e>")
        Atributos.Expandido = ATag == "<e>";
    else if (ATag == "<n>" || ATag == "</n>")
        Atributos.Negrito = ATag == "<n>";
    else if (ATag == "<s>" || ATag == "</s>")
        Atributos.Sublinhado = ATag == "<s>";
    else
        return QByteArray();
    // The whole set goes out each time, not just the change: <n> gives 1, a following <e> gives 5,
    // and </n> then leaves 4.
    int valor = (Atributos.Negrito ? 1 : 0) + (Atributos.Expandido ? 4 : 0) + (Atributos.Sublinhado ? 2 : 0);
    // On a DLL port the byte is never zero: 0x20, which none of the three attributes uses, goes
    // out when all are off.
    if (PortaDLL && valor == 0)
        valor = 0x20;
    QByteArray r(1, 0x1B);
    r += char(valor);
    return r;
}

// Builds the printer sequence for a bar code or QR block; the contents of any other tag come back
// unchanged. A null Barras means the default settings. EscECF adds the "{B" prefix for code128 and
// a zero byte at the end of every bar code.
QByteArray TraduzirTagBlocoEpson(const QByteArray& ATag, const QByteArray& Conteudo, const TZIVoECFConfigBarras* Barras,
                                 bool EscECF)
{
    static const QHash<QByteArray, char> Tipos = {{"<ean8>", 'D'},    {"<ean13>", 'C'},   {"<inter>", 'F'},
                                                 {"<code39>", 'E'},  {"<code93>", 'H'},  {"<code128>", 'I'},
                                                 {"<upca>", 'A'},    {"<codabar>", 'G'}};
    const TZIVoECFConfigBarras padrao;
    const TZIVoECFConfigBarras& b = Barras ? *Barras : padrao;
    if (Tipos.contains(ATag)) {
        QByteArray r("\x1B\x80", 2);
        r += Tipos.value(ATag);
        // Height 0 means 32 dots; other values are held to 1 to 255 so that they fit one byte, 300
        // becoming 255. The line width is held to 2 to 6 in the same way.
        r += char(b.Altura == 0 ? 0x20 : std::clamp(b.Altura, 1, 255));
        r += char(std::clamp(b.LarguraLinha, 2, 6));
        r += b.MostrarCodigo ? '2' : '0';
        r += '0';
        if (EscECF && ATag == "<code128>")
            r += "{B";
        r += Conteudo;
        if (EscECF)
            r += '\0';
        return r;
    }
    if (ATag == "<qrcode>") {
        QByteArray r("\x1B\x40\xB1", 3);
        // The length goes low byte first: 300 bytes give 0x2C and 0x01. Two bytes hold at most
        // 65535, so the contents must not be longer.
        r += char(Conteudo.size() & 0xFF);
        r += char((Conteudo.size() >> 8) & 0xFF);
        r += '2';
        r += '\x03';
        r += '0';
        return r + Conteudo;
    }
    return Conteudo;
}

QByteArray TZIVoECFEpson::TraduzirTag(const QByteArray& ATag)
{
    // fsAtributos carries the attributes from one tag to the next. Without a device the port
    // counts as not being a DLL.
    return TraduzirTagEpson(ATag, fsAtributos, Device() && Device()->IsDLLPort());
}

QByteArray TZIVoECFEpson::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    return TraduzirTagBlocoEpson(ATag, Conteudo, ConfigBarras(), false);
}
