// The Sweda STX driver's reports and linked coupons with their text chunks and embedded
// bar codes, the X and Z readings, drawer, cut, summer time, state recovery, cheque and
// CMC-7, operator and PAF identification, and the formatting and bar-code tags.

#include "ZIVoECFSwedaSTX.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFConfigBarras.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <algorithm>

namespace {
// Largest piece of plain text, in bytes, that LinhaRelatorioGerencial puts in one command, not
// counting the "25|" in front of it.
const int TamanhoBloco = 1190;

QByteArray Valor(double V) { return FormatFloat(QStringLiteral("#0.00"), V).toLatin1(); }
QByteArray Data(const QDateTime& D) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), D).toLatin1(); }
QByteArray Hora(const QDateTime& D) { return FormatDateTime(QStringLiteral("hh:nn:ss"), D).toLatin1(); }
}  // namespace

// ---- reports and linked coupons

void TZIVoECFSwedaSTX::AbreRelatorioGerencial(int Indice)
{
    // Index 2 is the lowest used for opening, so 0 and 1 also open report "02". The report must be
    // in the loaded table, because the command identifies it by title and not by number.
    const int indice = std::max(Indice, 2);
    const TZIVoECFRelatorioGerencial* rg = AchaRGIndice(ZerosEsquerda(indice, 2));
    if (!rg)
        throw EZIVoECFErro(QStringLiteral("Relatório Gerencial: ") + QString::number(indice) +
                           QStringLiteral(" não foi cadastrado."));
    // The cut to 15 comes after the encoding, so it counts the bytes actually sent.
    const QByteArray titulo = CodificarPaginaDeCodigoECF(rg->Descricao()).left(15);
    SetAguardaImpressao(true);
    EnviaComando("43|" + titulo);
}

// Prints free text that may contain embedded commands between STX and ETX, such as the bar codes
// built by MontaCodBarras. On thermal models the text is split into blocks, each either one
// embedded command or a run of plain text: "abc", a bar code and "def" become three commands in
// that order. Other models print line by line.
void TZIVoECFSwedaSTX::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    // Every line ends with LF and none is longer than the print width; the text's bytes
    // are carried through Latin-1 unchanged.
    QByteArray texto = QuebraLinhas(QString::fromLatin1(Linha), Colunas()).toLatin1();

    if (!Termica()) {
        ImprimirLinhaALinha(texto, "25|");
        return;
    }
    while (!texto.isEmpty()) {
        QByteArray bloco;
        const bool comando = texto.startsWith(STX);
        if (comando) {
            const qsizetype e = texto.indexOf(ETX);
            // Without a closing ETX the whole remainder is taken as the command, so the loop still
            // ends.
            bloco = e < 0 ? texto : texto.left(e + 1);
        } else {
            const qsizetype s = texto.indexOf(STX);
            bloco = s < 0 ? texto : texto.left(s);
            if (bloco.size() > TamanhoBloco) {
                // Cuts after the last LF that fits, so no line is split between commands. With 48
                // columns a full line takes 49 bytes, so 24 lines or 1176 bytes go out at once. If
                // there is no LF in reach, a single print width is sent.
                const qsizetype lf = bloco.left(TamanhoBloco).lastIndexOf(LF);
                bloco = lf >= 0 ? bloco.left(lf + 1) : bloco.left(Colunas());
            }
        }
        const int linhas = int(bloco.count(LF));
        // Integer division puts the limit at 16 lines: 15 / 4 is 3 and does not wait for printing,
        // 16 / 4 is 4 and does. The same quotient serves as the command's minimum timeout.
        if (linhas / 4 > 3)
            SetAguardaImpressao(true);
        // The STX and the ETX, if present, are taken off because EnviaComando is given bare
        // commands, as everywhere else in this class.
        if (comando)
            EnviaComando(bloco.mid(1, bloco.size() - (bloco.endsWith(ETX) ? 2 : 1)), linhas / 4);
        else
            EnviaComando("25|" + bloco, linhas / 4);
        qsizetype consumido = bloco.size();
        // When a block is exactly one print width and the next byte is LF, that LF is dropped with
        // it; otherwise the next block would begin with an empty line.
        if (bloco.size() == Colunas() && !bloco.endsWith(LF) && texto.size() > consumido && texto.at(consumido) == LF)
            ++consumido;
        texto.remove(0, consumido);
    }
}

void TZIVoECFSwedaSTX::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                          const QString& CodComprovanteNaoFiscal, double Valor_)
{
    Q_UNUSED(COO);
    Q_UNUSED(CodComprovanteNaoFiscal);
    EnviaComando("50|" + CodFormaPagto.toLatin1() + '|' + Valor(Valor_));
}

void TZIVoECFSwedaSTX::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFSwedaSTX::FechaRelatorio()
{
    // Nothing is sent unless a report is open, so this can be called in any state.
    if (Estado() == estRelatorio)
        FechaCupom(QByteArray(), 0);
}

// ---- readings

void TZIVoECFSwedaSTX::LeituraX()
{
    SetAguardaImpressao(true);
    EnviaComando("15");
}

void TZIVoECFSwedaSTX::LeituraXSerial(QStringList& Linhas) { LeituraSerial("15|TXT|CPWIN", 0, Linhas); }

void TZIVoECFSwedaSTX::LeituraSerial(const QByteArray& Comando, int TimeOutMinimo, QStringList& Linhas)
{
    // Shared by the readings as text, here and in the memory readings. The reply comes as several
    // framed blocks, so their data is joined before decoding and splitting into lines. Linhas is
    // replaced, not extended.
    const QByteArray r = EnviaComando(Comando, TimeOutMinimo);
    Linhas = SeparaLinhas(DecodificarPaginaDeCodigoECF(ExtraiDadosBlocos(r)));
}

void TZIVoECFSwedaSTX::ReducaoZ(const QDateTime& DataHora_)
{
    QByteArray cmd = "16";
    if (!EhDataHoraZero(DataHora_)) {
        const QDateTime ecf = DataHora();
        // The requested time is kept within 300 seconds of the printer's clock: with the printer
        // at 18:00:00, a request for 18:10:00 is sent as 18:05:00. A zero date skips this and
        // sends the bare command.
        const QDateTime hora = std::clamp(DataHora_, ecf.addSecs(-300), ecf.addSecs(300));
        cmd += '|' + Data(hora) + '|' + Hora(hora);
    }
    // A refusal for an open document cancels it and tries once more.
    for (int tentativa = 0;; ++tentativa) {
        SetAguardaImpressao(true);
        try {
            EnviaComando(cmd, 30);
            return;
        } catch (const Exception& E) {
            // Only the first refusal with "0058" leads to another try. Any other error, or a
            // second refusal, goes to the caller.
            if (tentativa > 0 || !E.Message().contains(QLatin1String("0058")))
                throw;
        }
        // Outside the catch block, so a failure to cancel reaches the caller as its own error
        // instead of being retried.
        CancelaCupom(0);
    }
}

// ---- printer controls

void TZIVoECFSwedaSTX::AbreGaveta()
{
    EnviaComando("11");
    Dorme(200);
}

void TZIVoECFSwedaSTX::CortaPapel(bool CorteParcial)
{
    QByteArray cmd = "62";
    // Versions are compared as text: "D" itself gets the bare command, while anything sorting
    // after it, such as "E", also gets the kind of cut.
    if (fsVerProtocolo > QLatin1String("D"))
        cmd += CorteParcial ? "|1" : "|2";
    EnviaComando(cmd);
}

void TZIVoECFSwedaSTX::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFSwedaSTX::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "35|S" : "35|N"); }

// Lets the base class try first and goes on only if the state is still unknown. An X reading then
// serves as a probe: if it fails with "216", the computer's date and time are sent to the printer
// and the base recovery runs again. Other driver errors from the reading are swallowed, but a
// failure of the clock command is passed on.
void TZIVoECFSwedaSTX::CorrigeEstadoErro(bool Reducao)
{
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    if (Estado() != estDesconhecido)
        return;
    try {
        LeituraX();
    } catch (const EZIVoECFErro& E) {
        if (!E.Message().contains(QLatin1String("216")))
            return;
        const QDateTime agora = Agora();
        EnviaComando("23|" + Data(agora) + '|' + Hora(agora));
        TZIVoECFClass::CorrigeEstadoErro(Reducao);
    }
}

void TZIVoECFSwedaSTX::ImprimeCheque(const QString& Banco, double Valor_, const QString& Favorecido,
                                     const QString& Cidade, const QDateTime& Data_, const QString& Observacao)
{
    // The order is that of the command's fields. Texts are encoded before Ajusta so that widths
    // count printer bytes. A bank that is not a number falls back to "001", and "33" becomes
    // "033".
    const QList<QByteArray> campos = {ZerosEsquerda(StrToIntDef(Trim(Banco), 1), 3).toLatin1(),
                                      Valor(Valor_),
                                      Ajusta("Real", 20),
                                      Ajusta("Reais", 20),
                                      Ajusta(CodificarPaginaDeCodigoECF(Favorecido), 80),
                                      Ajusta(CodificarPaginaDeCodigoECF(Cidade), 30),
                                      Data(Data_),
                                      "N",
                                      "N",
                                      CodificarPaginaDeCodigoECF(Observacao)};
    QByteArray cmd = "14";
    for (const QByteArray& c : campos)
        cmd += '|' + c;
    EnviaComando(cmd);
}

void TZIVoECFSwedaSTX::CancelaImpressaoCheque() { EnviaComando("47"); }

QByteArray TZIVoECFSwedaSTX::LeituraCMC7()
{
    EnviaComando("24|1|0|1000");
    const int anterior = TimeOut();
    SetTimeOut(std::max(anterior, 10));
    // Restores the timeout on every way out, including an exception from LerResposta.
    auto restaura = qScopeGuard([&] { SetTimeOut(anterior); });
    GravaLog("         Aguardando Resposta CMC7");
    LerResposta();
    fpRespostaComando = RemoveBlocosEstado(fsRespostasComando);
    const qsizetype p = fpRespostaComando.indexOf("!0110");
    if (p < 0)
        return QByteArray();
    // The data starts 12 bytes after the start of the marker and leaves out the byte just before
    // ETX: with the marker at 0 and ETX at 50, bytes 12 to 48 are returned.
    const qsizetype inicio = p + 12;
    const qsizetype e = fpRespostaComando.indexOf(ETX, inicio);
    if (e < 0)
        return QByteArray();
    // The floor of zero matters because QByteArray::mid treats a length of -1 as everything up to
    // the end.
    return fpRespostaComando.mid(inicio, std::max<qsizetype>(0, e - 1 - inicio));
}

void TZIVoECFSwedaSTX::IdentificaOperador(const QString& Nome)
{
    EnviaComando("56|" + CodificarPaginaDeCodigoECF(Nome.left(20)));
}

void TZIVoECFSwedaSTX::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    EnviaComando("39|D|" + Ajusta(CodificarPaginaDeCodigoECF(MD5), Colunas()) +
                 Ajusta(CodificarPaginaDeCodigoECF(NomeVersao), Colunas()));
}

// ---- tags

QByteArray TZIVoECFSwedaSTX::TraduzirTag(const QByteArray& ATag)
{
    static const struct {
        const char* Tag;
        char Codigo;
    } tags[] = {{"<e>", char(0xAB)},  {"<n>", char(0xA7)},  {"<s>", char(0xA3)},  {"<c>", char(0x41)},
                {"</e>", char(0xAF)}, {"</n>", char(0xAF)}, {"</s>", char(0xAF)}, {"</c>", char(0xAF)}};
    // Each known tag becomes 0x16 plus its code, and all closing tags share one code. An unknown
    // tag gives an empty result.
    for (const auto& t : tags)
        if (ATag == t.Tag)
            return QByteArray(1, 0x16) + t.Codigo;
    return QByteArray();
}

QByteArray TZIVoECFSwedaSTX::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    static const struct {
        const char* Tag;
        const char* Tipo;
        int Tamanho;
        bool AcimaDeE;  // only on protocol versions above "E"
    } codigos[] = {{"<ean8>", "D", 7, false},   {"<ean13>", "C", 12, false}, {"<upca>", "A", 11, false},
                   {"<inter>", "F", 0, false},  {"<code39>", "E", 0, false}, {"<codabar>", "G", 0, false},
                   {"<code93>", "I", 0, true},  {"<code128>", "J", 0, true}};
    for (const auto& c : codigos)
        if (ATag == c.Tag) {
            // On older protocol versions the bar code is left out altogether, whereas a tag
            // missing from the table returns its content as plain text.
            if (c.AcimaDeE && !(fsVerProtocolo > QLatin1String("E")))
                return QByteArray();
            return MontaCodBarras(c.Tipo, Conteudo, c.Tamanho);
        }
    return Conteudo;
}

// Returns a complete command between STX and ETX, which lets LinhaRelatorioGerencial recognise it
// inside the text and send it separately.
QByteArray TZIVoECFSwedaSTX::MontaCodBarras(const QByteArray& Tipo, const QByteArray& Conteudo, int Tamanho)
{
    QByteArray codigo = Conteudo.trimmed();
    // Fixed-size codes are cut or zero-filled on the left: for EAN-13, size 12, "789" becomes
    // "000000000789" and a 13th digit is dropped. Size 0 leaves the length free.
    if (Tamanho > 0)
        codigo = codigo.size() >= Tamanho ? codigo.left(Tamanho) : codigo.rightJustified(Tamanho, '0');
    const TZIVoECFConfigBarras* cb = ConfigBarras();
    // Zero or no configuration means the default of 16; other heights are forced into 3 to 32, so
    // 40 becomes 32. The line width below follows the same pattern with default 2 and range 1 to
    // 5.
    const int altura = !cb || cb->Altura == 0 ? 16 : std::clamp(cb->Altura, 3, 32);
    const int largura = !cb || cb->LarguraLinha == 0 ? 2 : std::clamp(cb->LarguraLinha, 1, 5);
    const char posicao = !cb || cb->MostrarCodigo ? '2' : '0';
    return QByteArray(1, STX) + "10|" + Tipo + '|' + codigo + "|1|" + QByteArray::number(altura) + '|' + QByteArray::number(largura) +
           '|' + posicao + "|A|0" + ETX;
}
