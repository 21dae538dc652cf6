// The Bematech driver's printed readings and reports, linked receipts, the cheque printed
// by the fiscal printer, the device switches (drawer, cut, needles, summer time,
// rounding), the PAF identification and the translation of the receipt tags.

#include "ZIVoECFBematech.h"

#include "CamposECF.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFConfigBarras.h"
#include "cheque/ZIVoCHQClass.h"
#include "ProtocoloSerial.h"

#include <algorithm>

namespace {
const int TamanhoBloco = 620;  // characters a thermal printer takes in one command
}  // namespace

// ---- readings and reports

void TZIVoECFBematech::LeituraX()
{
    SetAguardaImpressao(true);
    Comando(QByteArray(1, 0x06), 0, fpMFD ? 20 : 40);
}

void TZIVoECFBematech::ReducaoZ(const QDateTime& DataHora)
{
    QByteArray cmd(1, 0x05);
    // A zero date sends the bare command. Otherwise twelve digits follow, day first: 31 March 2024
    // at 23:59:58 becomes 310324235958.
    if (!EhDataHoraZero(DataHora))
        cmd += FormatDateTime(QStringLiteral("ddmmyyhhnnss"), DataHora).toLatin1();
    SetAguardaImpressao(true);
    Comando(cmd, 0, fpMFD ? 30 : 40);
}

void TZIVoECFBematech::AbreRelatorioGerencial(int Indice)
{
    SetAguardaImpressao(true);
    // Numbered reports exist only with fpMFD, and the index must be registered before any command
    // is sent. Index 0 or below, or a model without fpMFD, opens the plain report.
    if (fpMFD && Indice > 0) {
        const QString indice = ZerosEsquerda(Indice, 2);
        if (!AchaRGIndice(indice))
            throw EZIVoECFErro(QStringLiteral("Relatório Gerencial: %1 não foi cadastrado.").arg(indice));
        Comando("S" + indice.toLatin1(), 0, 10);
    } else
        Comando(QByteArray(1, 0x14), 0, 30);
}

void TZIVoECFBematech::ImprimeEmBlocos(const QByteArray& Texto, const QByteArray& Prefixo, bool PulaLF)
{
    // Going through Latin-1 and back maps each byte to itself, so control codes and text already
    // encoded for the printer survive the wrapping.
    const QByteArray texto = QuebraLinhas(QString::fromLatin1(Texto), Colunas()).toLatin1();
    if (!fpTermica) {
        ImprimirLinhaALinha(texto, Prefixo);
        return;
    }
    QByteArray resto = texto;
    while (!resto.isEmpty()) {
        QByteArray bloco = resto;
        if (resto.size() > TamanhoBloco) {
            // Cuts just after the last line feed within the limit: with feeds at offsets 599 and
            // 640 the first block has 600 characters. With no feed to cut at, one line's width is
            // sent.
            const qsizetype fim = resto.left(TamanhoBloco).lastIndexOf('\n');
            bloco = fim >= 0 ? resto.left(fim + 1) : resto.left(Colunas());
        }
        resto.remove(0, bloco.size());
        // One unit of time per four lines. The wait for printing is switched on from 16 lines up,
        // where 16 / 4 = 4 exceeds 3.
        const int tempo = int(bloco.count('\n')) / 4;
        SetAguardaImpressao(tempo > 3);
        Comando(Prefixo + bloco, 0, tempo);
        // A block exactly one line wide has already filled its line, so a line feed opening the
        // next block would leave a blank one. Reports ask for this with PulaLF; linked receipts do
        // not.
        if (PulaLF && bloco.size() == Colunas() && !bloco.endsWith('\n') && resto.startsWith('\n'))
            resto.remove(0, 1);
    }
}

void TZIVoECFBematech::LinhaRelatorioGerencial(const QByteArray& Linha, int)
{
    // Report lines carry the same 0x14 byte that opens the plain report.
    ImprimeEmBlocos(Linha, QByteArray(1, 0x14), true);
}

void TZIVoECFBematech::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString&,
                                          double Valor)
{
    const TZIVoECFFormaPagamento* fpg = AchaFPGIndice(CodFormaPagto);
    if (!fpg)
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi cadastrada.").arg(CodFormaPagto));
    const QByteArray coo = CampoNumerico(Trim(COO), 6);
    const QByteArray descricao = TextoECF(fpg->Descricao(), 16);
    // The form with value and COO is tried only for a positive value on models that qualify. If it
    // raises an Exception, the short form with just the description is sent instead.
    if (Valor > 0 && (fs25MFD || NumVersao().toInt() > 309)) {
        try {
            SetAguardaImpressao(true);
            Comando("B" + descricao + CampoNumerico(Valor, 2, 14) + coo, 0, 10);
            return;
        } catch (const Exception&) {
        }
    }
    SetAguardaImpressao(true);
    Comando("B" + descricao, 0, 10);
}

void TZIVoECFBematech::LinhaCupomVinculado(const QByteArray& Linha) { ImprimeEmBlocos(Linha, "C", false); }

void TZIVoECFBematech::FechaRelatorio()
{
    SetAguardaImpressao(true);
    Comando(QByteArray(1, 0x15), 0, 10);
}

// ---- device functions

void TZIVoECFBematech::AbreGaveta()
{
    Comando(QByteArray(1, 0x16) + 'd', 0);
    Dorme(100);
}

void TZIVoECFBematech::CortaPapel(bool CorteParcial)
{
    // Without fpMFD the cut is left to the base class, and the request for a partial cut is
    // dropped.
    if (!fpMFD) {
        TZIVoECFClass::CortaPapel(false);
        return;
    }
    // The cut is sent as a report line, so outside an open report the request is ignored.
    if (Estado() != estRelatorio)
        return;
    try {
        LinhaRelatorioGerencial(QByteArray(1, ESC) + (CorteParcial ? 'm' : 'w'), 0);
        Dorme(100);
    } catch (const EZIVoECFErro&) {
        // Only a failure with bit 0x04 set in fsST1 falls back to the base class's cut; other
        // errors go on to the caller.
        if (!(fsST1 & 0x04))
            throw;
        TZIVoECFClass::CortaPapel(false);
    }
}

void TZIVoECFBematech::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido,
                                     const QString& Cidade, const QDateTime& Data, const QString& Observacao)
{
    // Models are looked up by a three-digit code, so bank "1" is searched as 001.
    const QString banco = ZerosEsquerda(StrToInt(Banco), 3);
    const TZIVoCHQFormatoBanco* m = fsModelosCheque->AchaModeloBanco(banco);
    if (!m)
        throw EZIVoECFErro(QStringLiteral("Modelo de cheque do Banco: %1 não encontrado").arg(banco));
    // The order here is the byte order in the command: eight columns, then five lines.
    const int campos[] = {m->ColunaValor,     m->ColunaExtenso1, m->ColunaExtenso2, m->ColunaFavorecido,
                          m->ColunaLocal,     m->ColunaDia,      m->ColunaMes,      m->ColunaAno,
                          m->LinhaValor,      m->LinhaExtenso1,  m->LinhaExtenso2,  m->LinhaFavorecido,
                          m->LinhaLocal};
    QByteArray layout;
    for (int v : campos) {
        // One byte each: a layout value it cannot hold would place the field elsewhere.
        if (v < 0 || v > 255)
            throw EZIVoECFErro(QStringLiteral("Modelo de cheque do Banco: %1 com coordenada inválida").arg(banco));
        layout += char(v);
    }
    // The observation goes last because its length varies, up to 120 characters; the fields before
    // it keep their positions. The date takes eight digits, 5 March 2024 being 05032024.
    Comando("9" + CampoNumerico(Valor, 2, 14) + TextoECF(Favorecido, 45) +
                CodificarPaginaDeCodigoECF(AlinhaDireita(Trim(Cidade), 27)) +
                FormatDateTime(QStringLiteral("ddmmyyyy"), Data).toLatin1() + layout +
                CodificarPaginaDeCodigoECF(Observacao.left(120)),
            0);
}

void TZIVoECFBematech::CancelaImpressaoCheque() { Comando(">1", 0); }

bool TZIVoECFBematech::ChequePronto()
{
    const QByteArray r = Comando(">0", 1);
    // Bit 0x20 set means not ready; an empty reply counts as ready.
    return r.isEmpty() || !(quint8(r.at(0)) & 0x20);
}

void TZIVoECFBematech::ImpactoAgulhas(int NivelForca)
{
    if (fs25MFD || NumVersao().toInt() < 310)
        throw EZIVoECFErro(
            QStringLiteral("Comando para aumentar o impacto das agulhas não disponível neste modelo de ECF."));
    // The level is kept within 1 to 3 and sent as a text digit: 0 goes out as "1" and 9 as "3".
    Comando("|" + QByteArray::number(std::clamp(NivelForca, 1, 3)), 0);
}

void TZIVoECFBematech::MudaHorarioVerao() { Comando(QByteArray(1, 0x12), 0); }

void TZIVoECFBematech::MudaHorarioVerao(bool EHorarioVerao)
{
    // The command carries no target state and merely switches, so it is sent only when the current
    // state differs; otherwise it would undo the setting asked for.
    if (HorarioVerao() != EHorarioVerao)
        MudaHorarioVerao();
}

void TZIVoECFBematech::MudaArredondamento(bool Arredondar)
{
    // The choice travels as a raw byte, 1 or 0, not as a digit character.
    Comando(QByteArray("'") + char(Arredondar ? 1 : 0), 0);
}

void TZIVoECFBematech::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // Each part is aligned in 42 characters, which puts the name and version in the second half.
    // fsPAF keeps the readable text, and encoding happens only for sending.
    fsPAF = AlinhaEsquerda(MD5, 42) + AlinhaEsquerda(NomeVersao, 42);
    Comando(">@" + CodificarPaginaDeCodigoECF(fsPAF), 0);
}

// ---- receipt tags

QByteArray TZIVoECFBematech::TraduzirTagBematech(const QByteArray& ATag)
{
    // The code for </s> ends in a zero byte, so it is appended as a character; in a string literal
    // that byte would be taken as the terminator.
    static const QList<QPair<QByteArray, QByteArray>> tags = {
        {"<e>", QByteArray(1, 0x0E)},     {"</e>", QByteArray(1, 0x14)},
        {"<n>", QByteArray(1, ESC) + 'E'}, {"</n>", QByteArray(1, ESC) + 'F'},
        {"<s>", QByteArray(1, ESC) + "-\x01"}, {"</s>", QByteArray(1, ESC) + '-' + '\0'},
        {"<c>", QByteArray(1, ESC) + '\x0F'},  {"</c>", QByteArray(1, 0x12)},
        {"<i>", QByteArray(1, ESC) + '4'}, {"</i>", QByteArray(1, ESC) + '5'}};
    // The received tag is lowered before comparing, so <N> works like <n>. An unknown tag yields
    // an empty array.
    for (const auto& [tag, bytes] : tags)
        if (tag == ATag.toLower())
            return bytes;
    return QByteArray();
}

QByteArray TZIVoECFBematech::TraduzirTagBlocoBematech(const QByteArray& ATag, const QByteArray& Conteudo,
                                                      const TZIVoECFConfigBarras* Config, TZIVoECFBematech* Bematech)
{
    struct TSimbologia {
        const char* Tag;
        char Letra;
        int Tamanho;  // fixed length of the content; 0: free
        // Whether the content must have an asterisk at both ends; missing ones are added.
        bool Asteriscos;
    };
    static const TSimbologia simbologias[] = {
        {"<ean8>", 'D', 7, false},  {"<ean13>", 'C', 12, false}, {"<inter>", 'F', 0, false},
        {"<code93>", 'H', 0, false}, {"<code128>", 'I', 0, false}, {"<upca>", 'A', 11, false},
        {"<msi>", char(0x82), 0, false}, {"<code39>", 'E', 0, true}, {"<codabar>", 'G', 0, true}};
    const QByteArray tag = ATag.toLower();
    const TSimbologia* s = nullptr;
    for (const TSimbologia& c : simbologias)
        if (tag == c.Tag)
            s = &c;
    // A tag that is no bar code known here gives its content back as plain text.
    if (!s)
        return Conteudo;

    QByteArray c = Conteudo.trimmed();
    // The version test and the asterisks need a driver, so both are skipped when Bematech is null.
    // Below version 10001 these two codes produce nothing at all.
    if (s->Asteriscos && Bematech) {
        if (Bematech->NumVersao().toInt() < 10001)
            return QByteArray();
        const bool inicio = c.startsWith('*'), fim = c.endsWith('*');
        if (!inicio)
            c.prepend('*');
        if (!fim)
            c.append('*');
    }
    // Fixed-length codes are cut on the right or filled with zeros on the left: for <ean8>, 12345
    // becomes 0012345 and 123456789 becomes 1234567. An EAN-13 given with its check digit loses
    // that digit here.
    if (s->Tamanho > 0)
        c = c.size() >= s->Tamanho ? c.left(s->Tamanho) : QByteArray(s->Tamanho - c.size(), '0') + c;

    const TZIVoECFConfigBarras padrao;
    const TZIVoECFConfigBarras& cfg = Config ? *Config : padrao;
    const int w = std::clamp(cfg.LarguraLinha, 2, 4);
    // Height 0 selects the default of 50. Other values are held between 1 and 255 so that they fit
    // the single byte sent below.
    const int h = cfg.Altura == 0 ? 50 : cfg.Altura < 2 ? 1 : cfg.Altura > 254 ? 255 : cfg.Altura;
    const int m = cfg.Margem & 0xFFFF;
    QByteArray r;
    r += GS;
    r += 'w';
    r += char(w);
    r += GS;
    r += 'h';
    r += char(h);
    r += GS;
    r += 'k';
    r += char(0x84);
    // The margin goes as two bytes, low one first: 300 is sent as 44 and 1.
    r += char(m % 256);
    r += char(m / 256);
    if (cfg.MostrarCodigo) {
        r += GS;
        r += 'H';
        r += char(0x02);
    }
    r += GS;
    r += 'k';
    r += s->Letra;
    // Taken after the padding and the asterisks, so the length matches the bytes that follow.
    r += char(c.size());
    r += c;
    return r;
}

QByteArray TZIVoECFBematech::TraduzirTag(const QByteArray& ATag) { return TraduzirTagBematech(ATag); }

QByteArray TZIVoECFBematech::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    // Passing this driver is what turns on the version test and the asterisks for the codes that
    // need them.
    return TraduzirTagBlocoBematech(ATag, Conteudo, ConfigBarras(), this);
}
