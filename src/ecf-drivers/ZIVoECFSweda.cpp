// The Sweda driver's exchange: framing, reply classification, end of reply and of
// printing, activation with the detection of model and generation, the status reply
// and the printer's state, and the block reports.

#include "ZIVoECFSweda.h"

#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Appended after an error text, hence the leading line break. EnviaComando_ECF adds it for faults
// of the link or of the printer's readiness, not for refusals that carry their own text.
const QString Verifique = QStringLiteral(
    "\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n- Os cabos estão conectados ?");

// The reply without the blanks and control bytes that may come before it.
QByteArray SemInicio(const QByteArray& Resposta)
{
    // The cast to quint8 matters where char is signed: accented bytes above 127 would compare as
    // negative and be dropped as control bytes. A reply made only of blanks gives an empty array.
    qsizetype i = 0;
    while (i < Resposta.size() && quint8(Resposta.at(i)) <= 32)
        ++i;
    return Resposta.mid(i);
}

// Tells whether the closing brace has arrived. The brace may be the last byte, be followed by one
// more byte, or be followed by CR LF, so ".+C}" and ".+C}\r\n" both count while ".+C" does not.
bool Completa(const QByteArray& R)
{
    return R.size() >= 3 && (R.endsWith("}\r\n") || R.right(2).contains('}'));
}

// The character at a 1-based position; a blank beyond the text.
char Em(const QByteArray& R, int Pos) { return Pos >= 1 && Pos <= R.size() ? R.at(Pos - 1) : ' '; }

struct TSubModelo {
    char Letra;
    const char* Nome;
};
const TSubModelo SubModelos[] = {
    {'A', "7000-III"},        {'B', "7000-I / 9000-I"},     {'C', "7000-II / 9000-IIE"},
    {'D', "7000-IE / 9000-IE"}, {'E', "7000-IEE / 9000-II"}, {'F', "9000-IIIE"},
    {'G', "ST1000"},          {'H', "ST100"},               {'I', "ST200"},
    {'J', "ST120"}};
}  // namespace

// Starting from a one-byte array makes every + append; adding two characters would sum their codes
// instead.
QByteArray TZIVoECFSweda::MontaComando(const QByteArray& cmd) { return QByteArray(1, ESC) + '.' + cmd + '}'; }

// Lowered before a frame is written and raised before the reply is read, both in EnviaComando_ECF
// and in the poll of VerificaFimImpressao. With any other handshake, or without a device, it does
// nothing.
void TZIVoECFSweda::LinhaControle(bool Valor)
{
    TZIVoDevice* dev = Device();
    if (!dev)
        return;
    if (dev->HandShake() == hsDTR_DSR)
        dev->SetDTR(Valor);
    else if (dev->HandShake() == hsRTS_CTS)
        dev->SetRTS(Valor);
}

QByteArray TZIVoECFSweda::Envia(const QByteArray& cmd) { return EnviaComando(cmd); }

// Runs one whole exchange: frames and sends the command, lets LerResposta collect the answer, then
// sorts it by its first characters. It returns the reply without its leading blanks, or raises
// EZIVoECFSemResposta with the text for the operator.
QByteArray TZIVoECFSweda::EnviaComando_ECF(const QByteArray& cmd)
{
    // The minimum wait belongs to a single command, so it is cleared on every way out, exceptions
    // included. Otherwise the next command would inherit an old deadline.
    auto fim = qScopeGuard([this] { fsEsperaMinima = QDateTime(); });
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // Printers without MFD get a minimum wait before VerificaFimImpressao starts polling: a fifth
    // of the time-out, held between 1 and 10 seconds. A time-out of 20 gives 4 seconds, one of 100
    // gives 10.
    if (AguardaImpressao() && !fpMFD && !fsEsperaMinima.isValid() && TimeOut() > 5)
        fsEsperaMinima = Agora().addSecs(std::clamp(TimeOut() / 5, 1, 10));

    const QByteArray frame = MontaComando(cmd);
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);
    LinhaControle(false);
    // Repeats until TransmitirComando accepts the frame; the only other way out is an exception.
    // The purge is skipped for "++", which continues a report, so that bytes of the report already
    // on the line are not thrown away.
    while (fpComandoEnviado.isEmpty()) {
        if (dev && cmd != "++")
            dev->Limpar();
        if (TransmitirComando(frame))
            fpComandoEnviado = frame;
    }
    LinhaControle(true);
    LerResposta();

    // Silence is turned into a made-up refusal, so that it passes through the ".-" branch below
    // and ends in the exception like any other refusal.
    QByteArray r = SemInicio(fpRespostaComando);
    if (r.isEmpty())
        r = ".-0001^TIMEOUT";

    QString erro;
    bool verifique = false;
    // In a seven-byte reply such as ".-P002}" the sixth character holds the cause. The checklist
    // is requested whatever that digit is, so an unlisted digit still raises an error.
    if (r.startsWith(".-P00") && r.size() == 7) {
        if (r.at(5) == '2')
            erro = QStringLiteral("Comando não foi enviado a Impressora.");
        else if (r.at(5) == '6')
            erro = QStringLiteral("Não foi recebida a resposta da Impressora.");
        verifique = true;
    } else if (r.startsWith(".-P")) {
        // The status characters stand at positions 4, 5 and 6; on model B position 5 is ignored.
        // The causes are tried in the order 1, 2, 6, and the first one found gives the message.
        const char s4 = Em(r, 4), s5 = fsModeloSweda == u'B' ? ' ' : Em(r, 5), s6 = Em(r, 6);
        auto algum = [&](char c) { return s4 == c || s5 == c || s6 == c; };
        if (algum('1'))
            erro = QStringLiteral("Impressora fora de linha\r\n");
        else if (algum('2'))
            erro = QStringLiteral("Time-out de Transmissao\r\n");
        else if (algum('6'))
            erro = QStringLiteral("Impressora não está pronta para aceitar novo comando\r\n");
        // Decided before the paper test, so that end of paper alone does not bring the checklist
        // and keeps the exact text compared further down.
        verifique = !erro.isEmpty();
        if (s6 == '5') {
            // Bytes 9 to 12 are compared with the sequence kept from the last ".+" reply. A
            // different sequence only warns that paper is running low; the same one is treated as
            // paper out.
            if (r.mid(8, 4) != fsOldSeq)
                AvisarPoucoPapel(QStringLiteral("Papel acabando"));
            else
                erro = QStringLiteral("FIM DE PAPEL");
        }
    } else if (r.startsWith(".-"))
        erro = DecodificarPaginaDeCodigoECF(r.mid(6, r.size() - 7));
    else if (r.startsWith(".+"))
        fsOldSeq = r.mid(2, 4);

    if (verifique)
        erro += Verifique;
    // Paper out is recognised by its literal text and handed to AvisarSemPapel instead of the
    // exception, so both literals must stay identical. The pause after a command applies only to
    // replies without error.
    if (erro.isEmpty())
        Dorme(IntervaloAposComando());
    else if (erro == QLatin1String("FIM DE PAPEL"))
        AvisarSemPapel();
    else
        throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                                  QStringLiteral("\r\n\r\n") + erro);
    return r;
}

// Called while a reply is being gathered. A refused command prints nothing, so the wait for
// printing is switched off as soon as the reply shows ".-".
bool TZIVoECFSweda::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    Q_UNUSED(TempoLimite);
    if (AguardaImpressao() && SemInicio(Retorno).startsWith(".-"))
        SetAguardaImpressao(false);
    return Completa(Retorno);
}

// One step of the wait for the end of printing. It returns true when the printer reports itself
// ready, and false, mostly after a short pause, when it has to be asked again.
bool TZIVoECFSweda::VerificaFimImpressao(QDateTime& TempoLimite)
{
    if (fsEsperaMinima.isValid() && Agora() < fsEsperaMinima && !fpMFD) {
        Dorme(100);
        return false;
    }
    if (!EmLinha(1)) {
        Dorme(100);
        return false;
    }
    TZIVoDevice* dev = Device();
    if (!dev)
        return true;
    QByteArray texto;
    try {
        dev->Limpar();
        LinhaControle(false);
        // Generation A is asked for its register "271", the others for the status "23"; the two
        // replies are judged differently below.
        dev->EnviaString(MontaComando(fsVersaoSweda == swdA ? "271" : "23"));
        LinhaControle(true);
        int falhas = 0;
        // A line that keeps sending what never makes a reply ends the reading at the time-out.
        const QDateTime fimStatus = Agora().addSecs(TimeOut());
        // Six empty reads in a row end the reading. Each packet that arrives resets the count and
        // moves TempoLimite forward, so a printer that is still talking is not taken for a dead
        // one.
        while (falhas < 6 && !Completa(texto) && Agora() <= fimStatus) {
            QByteArray pacote;
            try {
                pacote = dev->LeString(200);
            } catch (const Exception&) {
            }
            if (pacote.isEmpty())
                ++falhas;  // "Sem resposta"
            else {
                texto += pacote;
                TempoLimite = Agora().addSecs(TimeOut());
                falhas = 0;
            }
        }
    } catch (const Exception&) {
    }
    // The poll's reply only tells whether printing ended; a refusal here does not end the
    // wait the way a refused command does.
    texto = SemInicio(texto);
    // An incomplete reply counts as not ready. Generation A needs a number above zero in
    // characters 14 to 17; the others must show no '6', the code for not accepting a new command,
    // at positions 4 to 6.
    bool pronto = false;
    if (Completa(texto)) {
        if (fsVersaoSweda == swdA)
            pronto = texto.startsWith(".+C") && texto.mid(13, 4).toInt() > 0;
        else
            pronto = Em(texto, 4) != '6' && Em(texto, 5) != '6' && Em(texto, 6) != '6';
    }
    // Late bytes of the poll would otherwise be read as the beginning of the next command's reply.
    if (pronto)
        LimparBufferSerial(QStringLiteral("VerificaFimImpressao"));
    return pronto;
}

// Reads until the line is quiet. An empty read adds one to the count and a packet takes one away,
// so empty, empty, packet, empty, empty gives 1, 2, 1, 2, 3 and stops there.
void TZIVoECFSweda::LimparBufferSerial(const QString& Origem)
{
    TZIVoDevice* dev = Device();
    if (!dev)
        return;
    QByteArray lido;
    int k = 0;
    // A line that never falls silent is purged until the time-out, not for ever.
    const QDateTime fim = Agora().addSecs(TimeOut());
    while (k <= 2 && Agora() <= fim) {
        LinhaControle(true);
        Dorme(10);
        QByteArray pacote;
        try {
            pacote = dev->LeString(200);
        } catch (const Exception&) {
        }
        if (pacote.isEmpty())
            ++k;
        else {
            lido += pacote;
            k = std::max(0, k - 1);
        }
    }
    if (!lido.isEmpty())
        GravaLog("  Purge " + Origem.toUtf8() + ": " + lido, true);
    dev->Limpar();
}

// ---- activation and detection

void TZIVoECFSweda::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    // What was learned from the previous printer is cleared before detection, because NumVersao
    // and VersaoSweda return a stored value without asking again. A leftover letter or generation
    // would be applied to the new printer.
    TZIVoECFClass::Ativar();
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumCRO.clear();
    fsSubModeloECF.clear();
    fsModeloSweda = u' ';
    fpModeloStr = QStringLiteral("Sweda");
    fsVersaoSweda = swdNenhum;
    fsArredonda = false;
    fsEsperaMinima = QDateTime();
    try {
        Device()->Limpar();
        // This call does the detection, so a printer that does not answer as expected is found
        // here and not at the first sale.
        if (VersaoSweda() == swdNenhum)
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        // Detection failed with the driver already active: it is deactivated before the exception
        // goes on, so the caller is not left with a half-initialised driver.
        Desativar();
        throw;
    }
}

QString TZIVoECFSweda::NumVersao()
{
    // The model letter is character 125 of the "271" reply. It stays blank when the reply has
    // another form, and VersaoSweda then gives up.
    if (fsModeloSweda == u' ') {
        const QByteArray r = Envia("271");
        if (r.startsWith(".+C") && Em(r, 7) == '1')
            fsModeloSweda = QChar::fromLatin1(Em(r, 125));
    }
    if (fsNumVersao.isEmpty()) {
        // A printer that does not answer "27G" as expected is taken as firmware "0.3", which puts
        // letters A to E in generation A.
        const QByteArray r = Envia("27G");
        fsNumVersao = r.startsWith(".+C") && Em(r, 7) == 'G' ? QString::fromLatin1(r.mid(27, 3))
                                                              : QStringLiteral("0.3");
    }
    return fsNumVersao;
}

// Detection works from two facts, the model letter and the firmware number, both fetched by
// NumVersao. An unsuccessful result is not stored, so the next call tries again.
TZIVoECFSwedaVersao TZIVoECFSweda::VersaoSweda()
{
    if (fsVersaoSweda != swdNenhum)
        return fsVersaoSweda;
    fpModeloStr = QStringLiteral("Sweda");
    fsArredonda = false;
    fpMFD = false;
    fpTermica = false;
    const QString versao = NumVersao();
    if (versao.isEmpty() || fsModeloSweda == u' ')
        return swdNenhum;

    QString sub = QStringLiteral("???");
    for (const TSubModelo& s : SubModelos)
        if (fsModeloSweda == QLatin1Char(s.Letra))
            sub = QString::fromLatin1(s.Nome);
    fpModeloStr = Trim(QStringLiteral("Sweda ") + sub);
    fsSubModeloECF = sub;

    // "1.A" is read as 1.0; the number times ten, truncated.
    QString texto = versao == QLatin1String("1.A") ? QStringLiteral("1.0") : versao;
    bool ok = false;
    const double numero = Trim(texto).toDouble(&ok);
    // The tiny addend keeps a product that falls just short of a whole number from being truncated
    // one step too low. "1.1" gives 11; text that is not a number gives 0, which means no
    // generation.
    const int v = ok ? int(numero * 10 + 1e-9) : 0;
    if (v == 0)
        return swdNenhum;

    TZIVoECFSwedaVersao g;
    // Letters before F are split by firmware: 0.3 gives A, 1.0 and 1.1 give B, 1.2 and later give
    // C. Generation A and firmware 1.0 also set fsArredonda, which makes VendeItem round the item
    // total instead of truncating it.
    if (fsModeloSweda < u'F') {
        if (v < 10) {
            g = swdA;
            fsArredonda = true;
            fpModeloStr += QStringLiteral(" (A)");
        } else if (v <= 11) {
            g = swdB;
            fsArredonda = v == 10;
            fpModeloStr += QStringLiteral(" (B)");
        } else {
            g = swdC;
            fpModeloStr += QStringLiteral(" (C)");
        }
    } else if (fsModeloSweda == u'F') {
        g = swdD;
        fpModeloStr += QStringLiteral(" (D)");
    } else {
        g = swdST;
        fpModeloStr += QStringLiteral(" (ST)");
        fpMFD = true;
        fpTermica = true;
        // The ST models give a longer version text here. It replaces the "27G" one, so NumVersao
        // returns these twelve characters from now on.
        const QByteArray r = Envia("27H");
        fsNumVersao = r.startsWith(".+C") && Em(r, 7) == 'H' ? QString::fromLatin1(r.mid(27, 12))
                                                              : QStringLiteral("0.3");
    }
    // Stored last: if a query above raises, the generation remains unknown and the next call
    // detects from the start.
    fsVersaoSweda = g;
    return g;
}

// ---- the status reply and the state

int TZIVoECFSweda::PosicaoLetra() { return fsVersaoSweda <= swdA ? 7 : 10; }

// Derives the state from the "28" reply together with fsTotalPago. It remains estDesconhecido when
// the reply lacks its '!' mark or matches none of the cases.
TZIVoECFEstado TZIVoECFSweda::Estado()
{
    fpEstado = estNaoInicializada;
    if (!Ativo())
        return fpEstado;
    fpEstado = estDesconhecido;
    const QByteArray r = Envia("28");
    // The 1-based position of '!', or 0 when it is missing. Amounts and flags are located from
    // this mark, while the document letter and name have fixed positions.
    const int m = int(r.indexOf('!')) + 1;
    if (m == 0)
        return fpEstado;
    const int p = PosicaoLetra();
    const char letra = QChar::fromLatin1(Em(r, p)).toUpper().toLatin1();
    const QString nome = Trim(QString::fromLatin1(r.mid(p, 8))).toUpper();
    // A subtotal of 10.00 with 4.00 remaining means payment has begun, even if fsTotalPago is
    // still -1. That test precedes the one for "VENDAS", so a coupon being paid is not reported as
    // a sale.
    const double subtotal = Centavos(r.mid(m - 25, 12));
    const double restante = Centavos(r.mid(m + 51, 12));
    const double naoFiscal = Centavos(r.mid(m + 63, 12));
    const char flagX = Em(r, m + 76), flagDia = Em(r, m + 77);
    // For these letters only the flags decide. The day flag comes first, so an 'F' in both reports
    // a pending Z rather than a pending X.
    if (letra == 'C' || letra == 'E') {
        if (flagDia == 'S')
            fpEstado = estBloqueada;
        else if (flagDia == 'F')
            fpEstado = estRequerZ;
        else if (flagX == 'F')
            fpEstado = estRequerX;
        else
            fpEstado = estLivre;
    } else if (nome == QLatin1String("N.FISCAL"))
        fpEstado = naoFiscal > 0 ? estNaoFiscal : estRelatorio;
    else if (nome == QLatin1String("LEIT. X"))
        fpEstado = estRelatorio;
    else if (fsTotalPago >= 0 || (subtotal != 0 && subtotal != restante))
        fpEstado = estPagamento;
    else if (nome == QLatin1String("VENDAS"))
        fpEstado = estVenda;
    return fpEstado;
}

// Failed queries are swallowed and the time limit passes silently, so a caller cannot take the
// return as proof of the state. The limit is tested between queries; one already begun runs to its
// end.
void TZIVoECFSweda::AguardarEstado(const QSet<TZIVoECFEstado>& Estados, int TempoMs)
{
    const QDateTime limite = Agora().addMSecs(TempoMs);
    while (Agora() < limite) {
        try {
            if (Estados.contains(Estado()))
                return;
        } catch (const Exception&) {
        }
        GravaLog("   Esperando Estado");
        Dorme(100);
    }
}

void TZIVoECFSweda::LerRelatorioSerial(const QByteArray& Comando, QStringList& Linhas)
{
    Linhas.clear();
    const bool retentar = Retentar();
    const int inicioMsg = TempoInicioMsg();
    auto restaura = qScopeGuard([&] {
        SetRetentar(retentar);
        SetTempoInicioMsg(inicioMsg);
    });
    // A repeated "++" could ask for the following block and lose one, so retries are off during
    // the report. The guard above restores both settings on every exit.
    SetRetentar(false);
    SetTempoInicioMsg(10);
    QByteArray buffer;
    try {
        buffer = EnviaComando(Comando, std::max(TimeOut(), 10));
        for (;;) {
            QByteArray bloco;
            try {
                // A failure between blocks ends the report: "41" is sent and the text received so
                // far is kept. A failure of the first command also sends "41" but is passed on to
                // the caller.
                bloco = EnviaComando("++", std::max(TimeOut(), 10));
            } catch (const Exception&) {
                try {
                    EnviaComando("41");
                } catch (const Exception&) {
                }
                break;
            }
            buffer += bloco;
            if (bloco.contains(".]}"))
                break;
        }
    } catch (const Exception&) {
        try {
            EnviaComando("41");
        } catch (const Exception&) {
        }
        throw;
    }
    buffer.replace(".]}", "");
    while (!buffer.isEmpty()) {
        // One past the closing brace, or the whole rest when there is no brace.
        qsizetype e = buffer.indexOf('}') + 1;
        if (e == 0)
            e = buffer.size();
        // Skips ".+" and the four characters after it: in ".+0012ABC}" s is 1, e is 10, and the
        // line is "ABC". When the next ".+" belongs to a later frame, s becomes -5 so that the
        // text starts at 0.
        qsizetype s = buffer.indexOf(".+") + 1;
        if (s == 0 || s > e)
            s = -5;
        Linhas.append(DecodificarPaginaDeCodigoECF(buffer.mid(s + 5, e - 1 - (s + 5))));
        // At least one byte goes on each pass, so the loop comes to an end.
        buffer.remove(0, e);
    }
}
