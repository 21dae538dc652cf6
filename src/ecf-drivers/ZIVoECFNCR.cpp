// The NCR driver's command packet and reply parser, the exchange (acknowledge and reply
// phases, synchronisation), activation, the printer's state and the readers.

#include "ZIVoECFNCR.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <cmath>

namespace {
const char SOH = 0x01;

// Two-digit years always land in 2000-2099: "310524" becomes 31 May 2024. Text shorter than six
// characters or with a non-numeric part gives a null date, and "000000" gives an invalid one
// because day and month are 0, so callers test isValid() before using the result.
QDate DataDDMMAA(const QString& Texto)
{
    bool okD = false, okM = false, okA = false;
    const int d = Texto.mid(0, 2).toInt(&okD), m = Texto.mid(2, 2).toInt(&okM), a = Texto.mid(4, 2).toInt(&okA);
    return Texto.size() >= 6 && okD && okM && okA ? QDate(2000 + a, m, d) : QDate();
}
}  // namespace

// ---- the command packet

void TZIVoECFNCRComando::SetComando(const QByteArray& Valor)
{
    // The sequence moves on here, not when sending, so a retry inside EnviaComando_ECF repeats the
    // same number. After 255 comes 1, so counting never produces 0.
    fsComando = Valor;
    fsSeq = fsSeq < 255 ? quint8(fsSeq + 1) : quint8(1);
    fsParams.clear();
    fsTimeOut = 0;
}

void TZIVoECFNCRComando::AddParam(const QString& Param) { fsParams.append(Param); }

QByteArray TZIVoECFNCRComando::BlocoParametros() const
{
    QByteArray bloco;
    // The terminator follows every parameter, the last one included: the single parameter "02"
    // becomes the three bytes `02\`.
    for (const QString& p : fsParams)
        bloco += CodificaPagina(p, cpSistema) + '\\';
    return bloco;
}

QByteArray TZIVoECFNCRComando::PacoteEnvio() const
{
    const QByteArray bloco = BlocoParametros();
    // The length travels in one byte, so the limit applies to the encoded block with its
    // terminators, not to the characters of the parameters.
    if (bloco.size() > 255)
        throw EZIVoECFCMDInvalido(
            QStringLiteral("Parâmetros do comando %1 excedem 255 bytes").arg(QString::fromLatin1(fsComando)));
    QByteArray pacote;
    pacote += SOH;
    pacote += char(fsSeq);
    pacote += char(fsComando.toInt() & 0xFF);
    pacote += char(bloco.size());
    pacote += bloco;
    int soma = 0;
    // The sum starts after SOH and covers sequence, command, length and block, modulo 256.
    // Sequence 7, command 220 and parameter "02" give 7 + 220 + 3 + (48 + 50 + 92) = 420, so the
    // last byte is 164.
    for (qsizetype i = 1; i < pacote.size(); ++i)
        soma += quint8(pacote.at(i));
    pacote += char(soma % 256);
    return pacote;
}

// ---- the reply

QList<int> TZIVoECFNCRResposta::Layout(int Comando)
{
    // The position of a width is the field number that Campo(n) uses, so inserting or resizing an
    // entry shifts what the readers of that command get. For 65, {1, 6} cuts "1310524" into field
    // 1 "1" and field 2 "310524".
    switch (Comando) {
    case 1: return {20, 1, 20, 7, 20, 19, 6, 6, 1};
    case 3: return {3, 20, 20, 20, 18, 6, 6, 1};
    case 7: return {3};
    case 12: return {6, 6, 1};
    case 15: return {4};
    case 60: return {1, 6, 6, 6, 1, 4, 6, 3, 18, 6};
    case 63: return {1};
    case 64: return {2, 2, 4, 1, 1};
    case 65: return {1, 6};
    case 66: return {1, 1, 1};
    case 67: return {1};
    case 68: return {1};
    case 69: case 70: case 71: return {18};
    case 72: return {18, 18};
    case 74: return {18, 4, 4, 4, 4};
    case 76: return {6, 18};
    case 160: return {2};
    case 161: return {4, 6, 6, 1};
    case 162: return {15, 6, 6, 1};
    case 163: case 165: case 167: case 169: return {2};
    case 166: return {1, 15, 6, 6, 1};
    case 187: return {3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 2, 4};
    case 189: return {2, 2, 2, 6, 6, 1};
    case 220: case 221: return {6};
    case 224: return {4, 4, 4};
    case 225: return {2, 2, 1, 2, 18};
    case 226: return {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    default: return {};
    }
}

void TZIVoECFNCRResposta::Limpa()
{
    fsResposta.clear();
    fsSeq = fsCmd = fsGrupo = fsNumero = 0;
    fsParams.clear();
    fsChkSum.clear();
}

void TZIVoECFNCRResposta::SetResposta(const QByteArray& Valor)
{
    // Clearing comes before any check, so a rejected reply cannot leave the fields of the previous
    // command readable.
    Limpa();
    if (Valor.isEmpty())
        return;
    if (Valor.at(0) != SOH && Valor.at(0) != CAN)
        throw EZIVoECFErro(QStringLiteral("Resposta inválida. Não inicia com SOH (01) ou CAN (24) "));
    fsResposta = Valor;
    // Positions are 1-based, and one outside the reply reads as 0, so a truncated CAN reply gives
    // group or number 0 instead of an out-of-range access.
    auto byte = [&](int Pos) { return Pos >= 1 && Pos <= Valor.size() ? quint8(Valor.at(Pos - 1)) : quint8(0); };
    // An error reply carries no fields and is not summed here; only its fourth and fifth bytes are
    // used.
    if (Valor.at(0) == CAN) {
        fsGrupo = byte(4);
        fsNumero = byte(5);
        return;
    }
    fsChkSum = Valor.right(1);
    // The body leaves out SOH and the sum byte itself, the same span that PacoteEnvio sums for a
    // command.
    const QByteArray corpo = Valor.mid(1, Valor.size() - 2);
    int soma = 0;
    for (char c : corpo)
        soma += quint8(c);
    // Six bytes is the shortest complete reply: SOH, sequence, command, two length bytes and the
    // sum, with no data.
    if (Valor.size() < 6 || char(soma % 256) != Valor.back()) {
        fsResposta.clear();
        throw EZIVoECFErro(DecodificaPagina(corpo, cpSistema) + QStringLiteral(" | ") +
                           DecodificaPagina(Valor, cpSistema) +
                           QStringLiteral("Resposta inválida. CheckSum da Resposta não está correto."));
    }
    fsSeq = byte(2);
    fsCmd = byte(3);
    // The length is little-endian: bytes 7 and 0 mean 7 data bytes, 2 and 1 mean 258.
    const int tamanho = byte(4) + 256 * byte(5);
    const QByteArray dados = Valor.mid(5, tamanho);
    qsizetype pos = 0;
    // The layout is chosen by the command number in the reply, not by the one sent. When the data
    // is shorter than the layout, the remaining fields are added empty, so field numbers stay
    // stable.
    for (int largura : Layout(fsCmd)) {
        fsParams.append(DecodificaPagina(dados.mid(pos, largura), cpSistema));
        pos += largura;
    }
}

// ---- the driver

TZIVoECFNCR::TZIVoECFNCR(QObject* AOwner)
    : TZIVoECFClass(AOwner),
      fsNCRComando(std::make_unique<TZIVoECFNCRComando>()),
      fsNCRResposta(std::make_unique<TZIVoECFNCRResposta>())
{
    AplicaConfigModelo(ecfNCR);
    // The line settings are 8 data bits, no parity and one stop bit; they are skipped when the
    // object has no device.
    if (Device()) {
        Device()->SetParity(parNenhuma);
        Device()->SetData(8);
        Device()->SetStop(sb1);
    }
    fpTermica = true;
    fpIdentificaConsumidorRodape = true;
}

TZIVoECFNCR::~TZIVoECFNCR() = default;

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written "0,3".
QString TZIVoECFNCR::Numero(double Valor) { return QString::number(Valor, 'g', 15).replace(u'.', u','); }

// Never returns normally: each branch raises EZIVoECFSemResposta, so it may be called only once
// ACK has been ruled out. Zero stands for silence, including a failed read and a printer still
// busy at the time-out.
void TZIVoECFNCR::VerificaACK(int Byte)
{
    if (Byte == 0)
        throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não responde (ACK = 0)").arg(ModeloStr()));
    if (Byte == NAK)
        throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não reconheceu o Comando\r\n (NAK)").arg(ModeloStr()));
    throw EZIVoECFSemResposta(
        QStringLiteral("Erro. Resposta da Impressora %1 inválida\r\n (ACK = %2)").arg(ModeloStr()).arg(Byte));
}

// The argument is ignored; the packet comes from fsNCRComando, which Comando fills beforehand. The
// packet is sent until it is acknowledged, and then the reply is requested with ENQ until it is
// complete or an error ends the wait.
QByteArray TZIVoECFNCR::EnviaComando_ECF(const QByteArray&)
{
    // Built before anything is cleared or sent, so an oversized parameter block raises without
    // touching the port or the last reply.
    const QByteArray pacote = fsNCRComando->PacoteEnvio();
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    fsNCRResposta->SetResposta(QByteArray());
    TZIVoDevice* dev = Device();
    dev->SetDTR(false);
    dev->SetRTS(false);
    dev->SetTimeOutEscrita(2000);

    // Acknowledge phase; a busy printer is waited out until the command's time-out.
    QDateTime limite = Agora().addSecs(TimeOut());
    for (;;) {
        dev->Limpar();
        if (!TransmitirComando(pacote))
            continue;
        int b = 0;
        try {
            b = dev->LeByte(2000);
        } catch (const Exception&) {
            b = 0;
        }
        if (b == ACK)
            break;
        // Busy is not a failure: after a second the whole packet is sent again, with the same
        // sequence number.
        if (b == DC1 && Agora() < limite) {
            Dorme(1000);
            continue;
        }
        // Once the time-out has passed, busy is turned into 0 so that VerificaACK reports a
        // printer that does not respond.
        if (b == DC1)
            b = 0;
        try {
            VerificaACK(b);
        } catch (const EZIVoECFSemResposta& e) {
            dev->Limpar();
            if (!PerguntarRetentar(e.Message() + ConselhoCabos, QStringLiteral("LerACK")))
                throw;
            // Agreeing to retry starts a fresh time-out; otherwise a busy answer after the prompt
            // would fail at once.
            limite = Agora().addSecs(TimeOut());
        }
    }
    // Recorded only after the ACK, so it stays empty when the acknowledge phase fails.
    fpComandoEnviado = pacote;
    Dorme(100);

    // Reply phase.
    QString erro;
    try {
        limite = Agora().addSecs(TimeOut());
        for (;;) {
            fpRespostaComando.clear();
            // From here on only ENQ is repeated, never the packet, because the printer has already
            // accepted the command and sending it again could execute it twice.
            dev->EnviaString(QByteArray(1, ENQ));
            LerResposta();
            const int b = fpRespostaComando.isEmpty() ? 0 : quint8(fpRespostaComando.at(0));
            if (b == SOH) {
                fsNCRResposta->SetResposta(fpRespostaComando);
                // A reply with another sequence number belongs to a different command, and its
                // fields must not be taken as the answer to this one.
                if (fsNCRResposta->Seq() != fsNCRComando->Seq())
                    throw EZIVoECFErro(QStringLiteral("Sequencia de Resposta diferente da enviada"));
                break;
            }
            if (b == DC1 && Agora() < limite) {
                Dorme(1000);
                continue;
            }
            if (b == CAN) {
                fsNCRResposta->SetResposta(fpRespostaComando);
                // Group and number are padded to three digits, giving text such as "012/015".
                // EmRepouso searches the message for exactly that form, so changing this format
                // breaks the idle handling in Subtotal and TotalPago.
                erro = QStringLiteral("Erro: ") + ZerosEsquerda(fsNCRResposta->Grupo(), 3) + u'/' +
                       ZerosEsquerda(fsNCRResposta->Numero(), 3) + QStringLiteral(" - ") +
                       fsNCRResposta->DescRetorno();
                break;
            }
            if (b == 0 || b == DC1)
                throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não responde (SOH = 0)").arg(ModeloStr()));
            if (b == NAK)
                throw EZIVoECFSemResposta(
                    QStringLiteral("Impressora %1 não reconheceu o Comando\r\n (NAK)").arg(ModeloStr()));
            throw EZIVoECFSemResposta(
                QStringLiteral("Erro. Resposta da Impressora %1 inválida\r\n (SOH = %2)").arg(ModeloStr()).arg(b));
        }
    } catch (const Exception& e) {
        // Failures of the reply phase, whatever their type, are gathered as text and raised below
        // as one EZIVoECFSemResposta, which keeps the original message.
        erro = e.Message();
    }
    if (!erro.isEmpty())
        throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                                  QStringLiteral("\n\n") + erro);
    Dorme(IntervaloAposComando());
    return fpRespostaComando;
}

// Tells when the bytes received so far form a whole reply. A busy byte is complete alone; other
// replies need at least five bytes, which for SOH brings in the length and for CAN the error group
// and number.
bool TZIVoECFNCR::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    if (Retorno.isEmpty())
        return false;
    const char b = Retorno.at(0);
    if (b == DC1)
        return true;
    if (Retorno.size() <= 4)
        return false;
    if (b != SOH)
        return true;
    const int tamanho = quint8(Retorno.at(3)) + 256 * quint8(Retorno.at(4));
    // The six extra bytes are the five of the header and the sum byte: with 7 data bytes the reply
    // is complete at 13.
    return Retorno.size() >= tamanho + 6;
}

void TZIVoECFNCR::Comando(const QByteArray& Numero, const QStringList& Params, int TimeOut)
{
    // Must come first, because it empties the parameters and resets the time-out that the
    // following lines set.
    fsNCRComando->SetComando(Numero);
    for (const QString& p : Params)
        fsNCRComando->AddParam(p);
    fsNCRComando->SetTimeOut(TimeOut);
    // The command bytes are passed empty since EnviaComando_ECF reads fsNCRComando. Without a
    // positive time-out the call leaves the waiting time to EnviaComando's default.
    if (TimeOut > 0)
        EnviaComando(QByteArray(), TimeOut);
    else
        EnviaComando(QByteArray());
}

// ---- activation

void TZIVoECFNCR::Sincroniza()
{
    TZIVoDevice* dev = Device();
    dev->SetTimeOutEscrita(2000);
    // A busy printer is waited out until the time-out, then it counts as not answering.
    const QDateTime limite = Agora().addSecs(TimeOut());
    for (;;) {
        dev->Limpar();
        dev->EnviaString(QByteArray(1, SYN));
        const int b = dev->LeByte(200);
        if (b == SYN) {
            try {
                // The byte after SYN becomes the current sequence number, and the next SetComando
                // adds one: after 41 the first command goes out as 42. If it cannot be read, the
                // local count is kept and synchronisation still succeeds.
                fsNCRComando->SetSeq(dev->LeByte(200));
            } catch (const Exception&) {
            }
            return;
        }
        if (b == DC1 && Agora() < limite) {
            Dorme(1000);
            continue;
        }
        const QString mensagem = QStringLiteral("Impressora %1 não responde ").arg(ModeloStr());
        dev->Limpar();
        if (!PerguntarRetentar(mensagem + ConselhoCabos, QStringLiteral("Sincronismo")))
            throw EZIVoECFSemResposta(mensagem);
    }
}

void TZIVoECFNCR::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    TZIVoECFClass::Ativar();
    // These values are cached per activation; clearing them makes NumLoja, CNPJ, IE and
    // HorarioVerao ask the printer again after reconnecting.
    fsNumLoja.clear();
    fsCNPJ.clear();
    fsIE.clear();
    fsHorarioVerao.clear();
    fsImprimeCheque = false;
    fsLeituraCMC7 = false;
    try {
        // Synchronisation has to precede the first command, since EnviaComando_ECF rejects replies
        // whose sequence number differs from its own.
        Sincroniza();
        Comando("63");
        if (Campo(1) != QLatin1String("0"))
            throw EZIVoECFErro(QStringLiteral("Impressora em intervenção técnica"));
        Comando("187");
        bool ok = false;
        const int colunas = Trim(Campo(12)).toInt(&ok);
        // Field 12 holds the column count as text; 48 is used when it is not a number.
        fpColunas = ok ? colunas : 48;
        fsImprimeCheque = Campo(3) == QLatin1String("1");
        fsLeituraCMC7 = Campo(6) == QLatin1String("1");
    } catch (const Exception&) {
        // The port was opened by the base Ativar, so a failure at any later step closes it again
        // before the error is raised.
        Desativar();
        throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    }
}

// ---- state

TZIVoECFEstado TZIVoECFNCR::Estado()
{
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    fpEstado = estDesconhecido;
    Comando("65");
    // Both fields are copied now because the next Comando replaces the reply that Campo reads.
    const QString f1 = Campo(1), f2 = Campo(2);
    if (f1 == QLatin1String("9"))
        fpEstado = estRequerZ;
    if (fpEstado == estDesconhecido && f1 == QLatin1String("1") && f2 == QLatin1String("000000")) {
        Comando("60");
        const QDate fim = DataDDMMAA(Campo(2));
        // The limit is 02:00 on the day after the date in field 2. With "100524", a printer clock
        // at 01:30 on 11 May 2024 gives estBloqueada and at 02:30 gives estRequerX. Without a
        // valid date there is no limit and the result is estRequerX.
        const QDateTime limite = fim.isValid() ? QDateTime(fim.addDays(1), QTime(2, 0)) : QDateTime();
        const QDateTime agora = DataHora();
        fpEstado = !limite.isValid() || agora > limite ? estRequerX : estBloqueada;
    }
    if (fpEstado == estDesconhecido) {
        Comando("64");
        const QString g1 = Campo(1), g2 = Campo(2);
        // The order matters: "15" means free whatever the second field says, and a second field
        // from "04" up means payment even when the first would match a later case. Comparing as
        // text works because both fields are two characters wide.
        if (g1 == QLatin1String("15"))
            fpEstado = estLivre;
        else if (g2 >= QLatin1String("04"))
            fpEstado = estPagamento;
        else if (g1 == QLatin1String("04"))
            fpEstado = estVenda;
        else if (g1 == QLatin1String("14"))
            fpEstado = estRelatorio;
        else if (g1 == QLatin1String("07") || g1 == QLatin1String("09"))
            fpEstado = estNaoFiscal;
    }
    return fpEstado;
}

// ---- readers

double TZIVoECFNCR::Valor100(int n) const
{
    bool ok = false;
    const double v = Trim(Campo(n)).replace(u',', u'.').toDouble(&ok);
    return ok ? ArredondaDecimais(v / 100.0, 2, raMeioAcima) : 0;
}

double TZIVoECFNCR::Totalizador(const QByteArray& Cmd, const QString& Param)
{
    Comando(Cmd, {Param});
    return Valor100(1);
}

// Relies on the error text that EnviaComando_ECF composes, since the exception offers no separate
// code here.
bool TZIVoECFNCR::EmRepouso(const Exception& E) { return E.Message().contains(QLatin1String("012/015")); }

QDateTime TZIVoECFNCR::DataHora()
{
    Comando("12");
    // Every clock reading also refreshes the daylight-saving flag that HorarioVerao returns,
    // including the reading made inside Estado.
    fsHorarioVerao = Campo(3);
    const QDate data = DataDDMMAA(Campo(1));
    const QString h = Campo(2);
    return data.isValid() ? QDateTime(data, QTime(h.mid(0, 2).toInt(), h.mid(2, 2).toInt(), h.mid(4, 2).toInt()))
                          : QDateTime();
}

QString TZIVoECFNCR::NumCupom()
{
    // Command 220 returns one six-character counter chosen by its parameter; NumCRO, NumCRZ and
    // NumCCF differ from this method only in that selector.
    Comando("220", {QStringLiteral("02")});
    return Campo(1);
}

QString TZIVoECFNCR::NumECF()
{
    Comando("7");
    return Campo(1);
}

QString TZIVoECFNCR::NumLoja()
{
    // One reply supplies all three values, and fsNumLoja serves as the marker that they are
    // loaded. CNPJ and IE test it too, so the three must be filled and cleared together.
    if (fsNumLoja.isEmpty()) {
        Comando("3", {QStringLiteral("0")});
        fsNumLoja = Campo(1);
        fsCNPJ = Campo(2);
        fsIE = Campo(3);
    }
    return fsNumLoja;
}

QString TZIVoECFNCR::CNPJ()
{
    if (fsNumLoja.isEmpty())
        NumLoja();
    return fsCNPJ;
}

QString TZIVoECFNCR::IE()
{
    if (fsNumLoja.isEmpty())
        NumLoja();
    return fsIE;
}

QString TZIVoECFNCR::NumSerie()
{
    Comando("1");
    return Campo(1);
}

QString TZIVoECFNCR::NumVersao()
{
    Comando("189", {QStringLiteral("0")});
    return Campo(1) + u'.' + Campo(2) + u'.' + Campo(3);
}

double TZIVoECFNCR::Subtotal()
{
    // With no document open the printer answers with its idle error, which here means a subtotal
    // of zero; other errors go on to the caller.
    try {
        return Totalizador("70", QStringLiteral("95"));
    } catch (const Exception& e) {
        if (EmRepouso(e))
            return 0;
        throw;
    }
}

double TZIVoECFNCR::TotalPago()
{
    try {
        return Totalizador("70", QStringLiteral("98"));
    } catch (const Exception& e) {
        if (EmRepouso(e))
            return 0;
        throw;
    }
}

QDateTime TZIVoECFNCR::DataMovimento()
{
    Comando("65");
    const QDate data = DataDDMMAA(Campo(2));
    // A day without movement is reported as "000000", which is not a valid date and so gives a
    // null QDateTime.
    return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
}

double TZIVoECFNCR::GrandeTotal() { return Totalizador("69", QStringLiteral("10")); }

QString TZIVoECFNCR::NumCRO()
{
    Comando("220", {QStringLiteral("01")});
    return Campo(1);
}

QString TZIVoECFNCR::NumCCF()
{
    Comando("220", {QStringLiteral("05")});
    return Campo(1);
}

QString TZIVoECFNCR::NumCRZ()
{
    Comando("220", {QStringLiteral("03")});
    return Campo(1);
}

double TZIVoECFNCR::VendaBruta()
{
    // Two separate commands are needed, so the first total is kept before the second replaces the
    // reply. Totals of 1500.00 and 1200.00 give 300.00; rounding removes the binary residue of the
    // subtraction.
    const double gt = GrandeTotal();
    return ArredondaDecimais(std::fabs(gt - Totalizador("71", QStringLiteral("10"))), 2, raMeioAcima);
}

// This and the next five readers share command 69, as GrandeTotal does; only the selector decides
// which total comes back.
double TZIVoECFNCR::TotalAcrescimos() { return Totalizador("69", QStringLiteral("08")); }
double TZIVoECFNCR::TotalCancelamentos() { return Totalizador("69", QStringLiteral("09")); }
double TZIVoECFNCR::TotalDescontos() { return Totalizador("69", QStringLiteral("07")); }
double TZIVoECFNCR::TotalSubstituicaoTributaria() { return Totalizador("69", QStringLiteral("02")); }
double TZIVoECFNCR::TotalNaoTributado() { return Totalizador("69", QStringLiteral("03")); }
double TZIVoECFNCR::TotalIsencao() { return Totalizador("69", QStringLiteral("01")); }

QString TZIVoECFNCR::NumCOOInicial()
{
    Comando("221", {QStringLiteral("02")});
    return Campo(1);
}

bool TZIVoECFNCR::GavetaAberta()
{
    Comando("67");
    return Campo(1) == QLatin1String("1");
}

bool TZIVoECFNCR::PoucoPapel()
{
    // ChequePronto sends the same command and reads field 3 of the reply instead of field 1.
    Comando("66");
    return Campo(1) == QLatin1String("1");
}

bool TZIVoECFNCR::HorarioVerao()
{
    // Asks the printer only when no clock reading has filled the flag since activation; otherwise
    // the cached value is returned.
    if (fsHorarioVerao.isEmpty())
        DataHora();
    return fsHorarioVerao == QLatin1String("1");
}

bool TZIVoECFNCR::ChequePronto()
{
    Comando("66");
    return Campo(3) == QLatin1String("1");
}
