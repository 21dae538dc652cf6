// The Bematech driver's exchange: framing, acknowledgement, reply and status bytes,
// end of reply and of printing, activation with the protocol probe, the information
// registers and the printer's state.

#include "ZIVoECFBematech.h"

#include "CodePage.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <typeinfo>

namespace {

// The class name of an exception as the code writes it.
QByteArray NomeClasse(const std::exception& E)
{
    // GCC and Clang put the length before a plain class name, as in "12EZIVoECFErro"; the loop
    // strips those digits for the log.
    QByteArray nome(typeid(E).name());
    while (!nome.isEmpty() && nome.at(0) >= '0' && nome.at(0) <= '9')
        nome.remove(0, 1);
    return nome;
}

QByteArray Hora() { return CodificaPagina(FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), Agora()), cpSistema); }

// Data bytes of an information register and whether its value is packed BCD.
struct TFormatoRegistro {
    int Bytes;
    bool BCD;
};

// The sizes must be exact: EnviaComando_ECF looks for the status bytes right after this many data
// bytes, so a wrong size would read data as status. Sizes count bytes before BCD unpacking;
// register 41 has 3 bytes and gives 6 digits.
TFormatoRegistro FormatoRegistro(int N)
{
    switch (N) {
    case 0: return {15, false};
    case 2: return {33, false};
    case 3: case 68: return {9, true};
    case 4: case 5: case 22: case 30: case 66: case 77: case 78: case 79: case 80: case 81: case 82: return {7, true};
    case 6: case 7: case 27: case 31: case 41: case 54: case 55: case 56: case 67: case 253: return {3, true};
    case 13: return {186, false};
    case 16: case 29: case 70: return {2, false};
    case 17: case 20: case 21: case 28: case 65: case 74: case 75: case 76: case 254: return {1, false};
    case 23: case 26: case 64: case 72: return {6, true};
    case 24: case 73: return {18, true};
    case 25: return {171, true};
    case 32: return {1925, false};
    case 33: return {1550, false};
    case 34: return {600, false};
    case 40: case 42: case 43: case 44: case 58: return {20, false};
    case 47: return {60, true};
    case 48: case 51: return {570, false};
    case 49: return {620, false};
    case 50: return {780, false};
    case 60: return {42, false};
    case 61: return {6, false};
    case 62: case 63: return {10, false};
    default: return {2, true};
    }
}
}  // namespace

void TZIVoECFBematech::SemRetentar(const std::function<void()>& Acao)
{
    const bool anterior = Retentar();
    SetRetentar(false);
    // The guard also runs when Acao throws, so a failed probe cannot leave the setting switched
    // off.
    auto restaura = qScopeGuard([&] { SetRetentar(anterior); });
    Acao();
}

// ---- framing and exchange

QByteArray TZIVoECFBematech::MontaComando(const QByteArray& cmd) const
{
    if (cmd.isEmpty())
        return QByteArray();
    QByteArray d = cmd;
    if (d.at(0) != ESC && d.at(0) != FS)
        d.prepend(fs25MFD ? FS : ESC);
    // The length counts the prefixed command plus the two sum bytes, while the sum covers the
    // prefixed command alone. The status command 13h under ESC gives length 4 and sum 1Bh + 13h =
    // 2Eh, so the frame is 02 04 00 1B 13 2E 00.
    const int l = int(d.size()) + 2;
    quint32 s = 0;
    for (char c : d)
        s += quint8(c);
    QByteArray frame;
    frame.reserve(d.size() + 5);
    frame += STX;
    frame += char(l % 256);
    frame += char(l / 256);
    frame += d;
    frame += char(s % 256);
    frame += char((s / 256) % 256);
    return frame;
}

// Turns the acknowledgement byte into an exception unless it is 6 or 255. All three failures use
// the same exception type, the one that the retry loop of EnviaComando_ECF catches; 0 stands there
// for a read that failed.
void TZIVoECFBematech::VerificaACK(int Byte)
{
    if (Byte == 0)
        throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não responde (ACK = 0)").arg(ModeloStr()));
    if (Byte == 21)
        throw EZIVoECFSemResposta(
            QStringLiteral("Impressora %1 não reconheceu o Comando\r\n (ACK = 21)").arg(ModeloStr()));
    if (!ACKValido(Byte))
        throw EZIVoECFSemResposta(
            QStringLiteral("Erro. Resposta da Impressora %1 inválida\r\n (ACK = %2)").arg(ModeloStr()).arg(Byte));
}

// Sends the frame until it is acknowledged, reads the reply through LerResposta, splits it into
// data and status bytes and returns the data alone. The caller gives the reply's shape beforehand
// in fsBytesResp, which Comando sets; without it, no data bytes are expected.
QByteArray TZIVoECFBematech::EnviaComando_ECF(const QByteArray& cmd)
{
    auto zera = qScopeGuard([this] { fsBytesResp = 0; });
    fsACK = fsST1 = fsST2 = fsST3 = 0;
    fsFalhasFimImpressao = 0;
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    fsComandoStatus = cmd == QByteArray(1, 0x13);
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);

    const QByteArray frame = MontaComando(cmd);
    int falhas = 0;
    while (!ACKValido(fsACK)) {
        // Each attempt starts with a zero ACK and a cleared device, so an earlier attempt's answer
        // is not taken for this one's.
        fsACK = 0;
        if (dev)
            dev->Limpar();
        // The ACK is still 0 here, so the loop sends again, without counting a failure.
        if (!TransmitirComando(frame))
            continue;
        if (dev) {
            try {
                fsACK = dev->LeByte(TimeOut() * 1000);
            } catch (const Exception&) {
                fsACK = 0;
            }
        } else
            fsACK = 6;
        GravaLog("   " + Hora() + " RX <- ACK = " + QByteArray::number(fsACK) + " Falha: " +
                 QByteArray::number(falhas));
        try {
            VerificaACK(fsACK);
        } catch (const EZIVoECFSemResposta& e) {
            if (dev)
                dev->Limpar();
            ++falhas;
            // The first two failures are retried after 100 ms without asking. From the third on
            // the question is put each time, because the count is not reset when the user chooses
            // to retry.
            if (falhas < 3) {
                Dorme(100);
                continue;
            }
            if (PerguntarRetentar(e.Message() +
                                      QStringLiteral("\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\n"
                                                     "experimente desligar a impressora durante 5 seg,\r\n"
                                                     "liga-la novamente, e repetir a operação..."),
                                  QStringLiteral("LerACK")))
                continue;
            throw;
        }
    }

    fpComandoEnviado = frame;
    LerResposta();

    // The reply: fixed length = data, ST1, ST2 (, ST3); variable = ST1, ST2 (, ST3), data, ETX.
    const QByteArray& r = fpRespostaComando;
    // Positions start at 1, and one outside the reply gives 0, so a short reply causes no
    // out-of-range read.
    auto byte = [&](int Pos) { return Pos >= 1 && Pos <= r.size() ? int(quint8(r.at(Pos - 1))) : 0; };
    const int b = fsBytesResp;
    QByteArray dados;
    // With 3 data bytes, ST1 is byte 4, ST2 byte 5 and, in the FS protocol, ST3 bytes 6 and 7 with
    // the low one first.
    if (b >= 0) {
        fsST1 = byte(b + 1);
        fsST2 = byte(b + 2);
        if (fs25MFD)
            fsST3 = byte(b + 3) + 256 * byte(b + 4);
        dados = r.left(b);
    } else {
        fsST1 = byte(1);
        fsST2 = byte(2);
        if (fs25MFD) {
            fsST3 = byte(3) + 256 * byte(4);
            dados = r.mid(4);
        } else
            dados = r.mid(2);
        // Drops the closing ETX, which is not part of the data.
        dados.chop(1);
    }

    if (fsST1 & 0x40)
        AvisarPoucoPapel();
    QString erro;
    if (fs25MFD) {
        // In the FS protocol the message comes from ST3 alone, and it counts as an error only when
        // ST1 or ST2 is also non-zero.
        if (fsST3 >= 1 && fsST3 <= 218 && fsST1 + fsST2 != 0)
            erro = MensagemST3(fsST3) + QStringLiteral("\r\n");
    } else {
        for (int n = 0; n <= 7; ++n) {
            // Bit 6 is the low-paper warning already given above. Bit 1 is ignored while the
            // command sent is the status request itself.
            if (n != 6 && (fsST1 & (1 << n)) && !(fsComandoStatus && n == 1))
                erro += MensagemST1(n) + QStringLiteral("\r\n");
            if (fsST2 & (1 << n))
                erro += MensagemST2(n) + QStringLiteral("\r\n");
        }
    }
    if (!erro.isEmpty()) {
        erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() + QStringLiteral("\r\n\r\n") + erro;
        // The end of paper, bit 7 of ST1 or code 11 in ST3, is handed to AvisarSemPapel instead of
        // raising the exception below.
        if ((fsST1 & 0x80) || fsST3 == 11)
            AvisarSemPapel();
        else
            throw EZIVoECFSemResposta(erro);
    } else
        Dorme(IntervaloAposComando());
    return dados;
}

// Tells whether the reply collected so far is complete. A fixed reply ends by count: 3 data bytes
// need 5 bytes in the ESC protocol and 7 in the FS protocol, whose status takes 4.
bool TZIVoECFBematech::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    const int status = fs25MFD ? 4 : 2;
    if (fsBytesResp >= 0)
        return Retorno.size() >= fsBytesResp + status;
    // A variable reply ends early on an error status (the low-paper bit is no error),
    // once every status byte has come.
    if (Retorno.size() >= status && ((quint8(Retorno.at(0)) & ~0x40) != 0 || Retorno.at(1) != 0))
        return true;
    // An ETX near the end may still be a data byte, so it only makes the end possible. The read of
    // up to one second below decides: silence confirms the end, while more bytes are appended and
    // move the deadline on.
    if (!Retorno.right(6).contains(ETX))
        return false;
    QByteArray mais;
    try {
        mais = Device()->LeString(1000);
    } catch (const Exception&) {
    }
    if (mais.isEmpty())
        return true;
    Retorno += mais;
    TempoLimite = Agora().addSecs(TimeOut());
    return false;
}

// Asks the printer for its status and returns true once a valid ACK and both status bytes have
// come; false means not finished yet. The frame goes straight to the device because
// EnviaComando_ECF would clear the reply and the expected length of the command still in progress.
bool TZIVoECFBematech::VerificaFimImpressao(QDateTime& TempoLimite)
{
    if (!EmLinha(1)) {
        Dorme(100);
        GravaLog("   " + Hora() + " VerificaFimImpressao: ECF fora de linha");
        return false;
    }
    int ack = 0;
    bool pronto = false;
    try {
        GravaLog("   " + Hora() + " VerificaFimImpressao: Pedindo o Status (19)");
        Device()->Limpar();
        Device()->EnviaString(MontaComando(QByteArray(1, 0x13)));
        ack = Device()->LeByte(1500);
        if (!ACKValido(ack))
            throw EZIVoECFErro(QStringLiteral("ACK não válido"));
        GravaLog("   " + Hora() + " VerificaFimImpressao: ACK = " + QByteArray::number(ack) +
                 ", OK... Aguardando ST1 e ST2");
        TempoLimite = Agora().addSecs(TimeOut());
        fsFalhasFimImpressao = 0;
        pronto = Device()->LeString(2000, 2).size() == 2;
    } catch (const Exception& e) {
        // Counts a failure only when no valid ACK came and the command has a variable reply. A
        // valid ACK resets the count, so it takes eleven failures without one in between to raise
        // the error below.
        if (!ACKValido(ack) && fsBytesResp < 0)
            ++fsFalhasFimImpressao;
        GravaLog("   " + Hora() + " VerificaFimImpressao: ACK = " + QByteArray::number(ack) +
                     " - Falhas = " + QByteArray::number(fsFalhasFimImpressao) + " - Erro: " +
                     NomeClasse(e) + " " + CodificaPagina(e.Message(), cpSistema),
                 true);
        pronto = false;
    }
    if (fsFalhasFimImpressao > 10)
        throw EZIVoECFSemResposta(
            QStringLiteral("VerificaFimImpressao: Impressora %1 não está em linha").arg(ModeloStr()));
    return pronto;
}

QByteArray TZIVoECFBematech::Comando(const QByteArray& cmd, int BytesResp, int TimeOut)
{
    auto zera = qScopeGuard([this] { fsBytesResp = 0; });
    // Must be set before sending, since VerificaFimLeitura and EnviaComando_ECF both read it. The
    // guard above puts it back to 0 even if the exchange throws, so the length cannot leak into
    // the next command.
    fsBytesResp = BytesResp;
    return TimeOut > 0 ? EnviaComando(cmd, TimeOut) : EnviaComando(cmd);
}

// ---- activation

void TZIVoECFBematech::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    if (Ativo())
        return;
    TZIVoECFClass::Ativar();
    // Values kept from an earlier activation may belong to another printer, so all are dropped
    // before the first exchange.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumLoja.clear();
    fsNumCRO.clear();
    fsSubModeloECF.clear();
    fsTotalizadoresParciais.clear();
    fsNumCOOInicial.clear();
    fsNFCodCNF.clear();
    fsNFCodFPG.clear();
    fsProp.clear();
    fpMFD = false;
    fpTermica = false;
    fsArredonda = u' ';
    fsNFValor = 0;
    try {
        const QByteArray status(1, 0x13);
        // The FS protocol is tried first, with retries off because failure is an expected answer
        // here. The ESC attempt that follows runs with the normal retry setting, and its exception
        // ends the activation.
        fs25MFD = true;
        bool falhou = false;
        SemRetentar([&] {
            try {
                Comando(status, 0);
            } catch (const Exception&) {
                falhou = true;
            }
        });
        if (falhou) {
            fs25MFD = false;
            Comando(status, 0);
        }
        if (!ACKValido(fsACK))
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        // Comes before the other readers because it can still change the protocol, and it sets the
        // thermal and detail-memory flags.
        NumVersao();
        Prop();
        if (NumSerie().startsWith(QLatin1String("5708")))
            fpColunas = 40;
    } catch (...) {
        // A failure in the probe or in the readers closes the base driver again before passing on,
        // so no half-activated driver remains.
        TZIVoECFClass::Desativar();
        throw;
    }
}

QString TZIVoECFBematech::NumVersao()
{
    if (fsNumVersao.isEmpty()) {
        bool temVersao = false;
        SemRetentar([&] {
            try {
                // Register 41 doubles as a test of the printer: if it cannot be read, the lambda
                // returns with the protocol unchanged and the version comes from register 1 below.
                fsNumVersao = Trim(Registro(41));
                temVersao = true;
            } catch (const Exception&) {
                return;
            }
            // A printer that answered register 41 is switched to the FS protocol, even if
            // activation had settled on ESC. A failure of register 60 is then ignored and leaves
            // the sub-model and both flags as they were.
            fs25MFD = true;
            try {
                const QString r60 = Trim(RegistroTexto(60));
                fsSubModeloECF = r60.mid(15, 20);
                fpTermica = r60.contains(QLatin1String("TH ")) || r60.contains(QLatin1String("VIRTUAL "));
                fpMFD = fpTermica;
            } catch (const Exception&) {
            }
        });
        if (!temVersao) {
            fpMFD = false;
            fsNumVersao = Trim(Registro(1));
        }
    }
    return fsNumVersao;
}

QString TZIVoECFBematech::Prop()
{
    if (!Ativo())
        return QStringLiteral("1");
    if (fsProp.isEmpty()) {
        bool ok = false;
        // The conversion drops leading zeros, so "0001" becomes "1"; text that is no number also
        // gives "1".
        const int n = Trim(UsuarioAtual()).toInt(&ok);
        fsProp = ok ? QString::number(n) : QStringLiteral("1");
    }
    return fsProp;
}

// ---- information registers

QString TZIVoECFBematech::BCDParaDigitos(const QByteArray& Bytes)
{
    QString r;
    r.reserve(Bytes.size() * 2);
    // For example, the byte 25h gives "25", and 5Ah gives "5:" because 10 + 48 is the code of the
    // colon.
    for (char c : Bytes) {
        const int alto = quint8(c) >> 4, baixo = quint8(c) & 0x0F;
        r += QChar(alto + 48);
        r += QChar(baixo + 48);
    }
    return r;
}

QByteArray TZIVoECFBematech::RetornaInfoECF(const QString& Registrador)
{
    bool ok = false;
    int n = Trim(Registrador).toInt(&ok);
    if (!ok)
        n = 0;
    // The register number travels as one byte, so it is wrapped into 0 to 255: 300 becomes 44 and
    // -1 becomes 255. Text that is no number asks for register 0.
    n = ((n % 256) + 256) % 256;
    const TFormatoRegistro f = FormatoRegistro(n);
    const QByteArray r = Comando(QByteArray("#") + char(n), f.Bytes);
    if (f.BCD)
        return Trim(BCDParaDigitos(r)).toLatin1();
    return r;
}

// Latin-1 maps each byte to one character, so raw bytes keep their values; RegistroTexto is the
// one for printed text.
QString TZIVoECFBematech::Registro(int Numero) { return QString::fromLatin1(RetornaInfoECF(QString::number(Numero))); }

QString TZIVoECFBematech::RegistroTexto(int Numero)
{
    return DecodificarPaginaDeCodigoECF(RetornaInfoECF(QString::number(Numero)));
}

// ---- state

TZIVoECFEstado TZIVoECFBematech::Estado()
{
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    fpEstado = estDesconhecido;
    const QByteArray r17 = RetornaInfoECF(QStringLiteral("17"));
    const int f = r17.isEmpty() ? 0 : quint8(r17.at(0));
    // The order decides when several bits are set: payment wins over an open sale, and both win
    // over the blocked state.
    if (f & 0x02)
        fpEstado = estPagamento;
    else if (f & 0x01)
        fpEstado = estVenda;
    else if (f & 0x08)
        fpEstado = estBloqueada;
    else if (fpMFD && fpTermica) {
        // A failed read of register 65 is ignored; the state stays unknown and is settled by the
        // dates below.
        try {
            const QByteArray r65 = RetornaInfoECF(QStringLiteral("65"));
            const int g = r65.isEmpty() ? 0 : quint8(r65.at(0));
            if (g & 0x01)
                fpEstado = estNaoFiscal;
            else if (g & 0x06)
                fpEstado = estRelatorio;
        } catch (const Exception&) {
        }
    }
    if (fpEstado == estDesconhecido) {
        fpEstado = estLivre;
        const QDateTime movimento = DataMovimento();
        if (movimento.isValid()) {
            const QDateTime agora = DataHora();
            // The printer's own clock is compared, with a tolerance until 02:59: a movement of the
            // 10th still counts as free at 02:59 on the 11th and requires the Z from 03:00. An
            // invalid date leaves the state free.
            if (agora.isValid() && movimento.date() < agora.date() && agora.time().hour() > 2)
                fpEstado = estRequerZ;
        }
    }
    return fpEstado;
}

// ---- X reading to text

void TZIVoECFBematech::LeituraXSerial(QStringList& Linhas)
{
    Linhas.clear();
    // The text has no known length, hence -1: the reply is read up to its ETX, with a time-out of
    // 10.
    const QString texto = DecodificarPaginaDeCodigoECF(Comando("E", -1, 10));
    Linhas = SeparaLinhas(texto);
}
