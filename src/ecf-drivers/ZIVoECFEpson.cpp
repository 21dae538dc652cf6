// The Epson driver's protocol: escaping and check digits, the command and reply
// objects, the exchange over the serial port or through InterfaceEpson.dll, and the end
// of a reply with its acknowledgement.

#include "ZIVoECFEpson.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

namespace {
// Bad replies (NAKed, or of another sequence) one command takes before it fails.
constexpr int MaxRespostasInvalidas = 3;

// These are the bytes that would be mistaken for framing inside a field: STX, ETX, FS (1Ch) and
// ESC itself (1Bh) among them. EscaparEpson and RemoverEscapeEpson both use this test, so they
// stay inverse to each other.
bool Escapavel(char c)
{
    const quint8 b = quint8(c);
    return b == 0x02 || b == 0x03 || (b >= 0x1A && b <= 0x1F);
}

// The bytes as one big-endian number in hexadecimal digits; false when there are none.
bool Hexadecimal(const QByteArray& Bytes, QString& Texto)
{
    Texto = QString::fromLatin1(Bytes.toHex().toUpper());
    return !Texto.isEmpty();
}

// Serial reply fields split at every FS that is not escaped.
QList<QByteArray> SeparaCampos(const QByteArray& Dados)
{
    // Empty input gives no fields at all, while a trailing FS gives one more, empty field: 41h 1Ch
    // becomes "A" and "".
    QList<QByteArray> campos;
    if (Dados.isEmpty())
        return campos;
    QByteArray campo;
    for (qsizetype i = 0; i < Dados.size(); ++i) {
        const char c = Dados.at(i);
        // The ESC and its byte are copied as a pair, so the FS in 1Bh 1Ch does not end the field.
        // The escape is removed once the field is whole; removing it earlier would make that FS
        // look like a separator.
        if (c == ESC && i + 1 < Dados.size()) {
            campo += c;
            campo += Dados.at(++i);
        } else if (c == FS) {
            campos.append(RemoverEscapeEpson(campo));
            campo.clear();
        } else
            campo += c;
    }
    campos.append(RemoverEscapeEpson(campo));
    return campos;
}
}  // namespace

// ---- unit routines

QByteArray EscaparEpson(const QByteArray& Bytes)
{
    QByteArray r;
    r.reserve(Bytes.size() * 2);
    for (char c : Bytes) {
        if (Escapavel(c))
            r += ESC;
        r += c;
    }
    return r;
}

QByteArray RemoverEscapeEpson(const QByteArray& Bytes)
{
    QByteArray r;
    r.reserve(Bytes.size());
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        // After the skip the escaped byte is copied and passed over, so 1Bh 1Bh gives a single 1Bh
        // and the second one does not start another escape.
        if (Bytes.at(i) == ESC && i + 1 < Bytes.size() && Escapavel(Bytes.at(i + 1)))
            ++i;
        r += Bytes.at(i);
    }
    return r;
}

QByteArray ChecksumEpson(const QByteArray& Bytes)
{
    // The cast to quint8 keeps bytes from 80h up from being added as negative numbers. For 02h 80h
    // 03h the sum is 2 + 128 + 3 = 133, giving "0085".
    quint32 soma = 0;
    for (char c : Bytes)
        soma += quint8(c);
    return QByteArray::number(soma % 65536, 16).toUpper().rightJustified(4, '0');
}

// ---- the command

QByteArray TZIVoECFEpsonComando::Codigo(const QString& Valor, const QString& Erro)
{
    const QString t = Trim(Valor);
    if (t.size() != 2 && t.size() != 4)
        throw EZIVoECFErro(Erro);
    if (t.size() == 2)
        return Valor.toLatin1();  // the text as it stands: its characters are the bytes
    QByteArray r;
    for (int i = 0; i < 4; i += 2) {
        bool ok = false;
        const int b = t.mid(i, 2).toInt(&ok, 16);
        r += char(ok ? b : 0x20);
    }
    // Code bytes can be framing bytes too: "0A02" becomes 0Ah 02h and is kept as 0Ah 1Bh 02h.
    return EscaparEpson(r);
}

void TZIVoECFEpsonComando::SetComando(const QString& Valor)
{
    // The first command gets 130 and 255 is followed by 129. Staying at 129 or above keeps the
    // number clear of the bytes that need escaping, as FrameEnvio writes it as it is, and clear of
    // the 0 of an empty reply.
    fsSeq = fsSeq < 255 ? quint8(fsSeq + 1) : quint8(129);
    fsComando = Codigo(Valor, QStringLiteral("Comando Epson deve ter 4 Caracteres em Hexadecimal"));
    fsParams.clear();
    // Extension, parameters and time-out belong to one command, so they must be set after
    // SetComando; set before it, they are lost here.
    fsExtensao = QByteArray(2, '\0');
    fsTimeOut = 0;
}

void TZIVoECFEpsonComando::SetExtensao(const QString& Valor)
{
    fsExtensao = Codigo(Valor, QStringLiteral("Extensao de Comando Epson deve ter 4 Caracteres em Hexadecimal"));
}

void TZIVoECFEpsonComando::AddParamString(const QByteArray& AString) { fsParams.append(EscaparEpson(AString)); }

void TZIVoECFEpsonComando::AddParamInteger(qint64 AInteger) { AddParamString(QByteArray::number(AInteger)); }

void TZIVoECFEpsonComando::AddParamDouble(double ADouble, int CasasDecimais)
{
    // With 2 places 12.345 rounds to 12.34, becomes "1234" and is sent as 1234. The trip through
    // an integer also drops leading zeros: 0.05 gives "005", sent as "5".
    const double v = ArredondaDecimais(ADouble, CasasDecimais, raMeioPar);
    QByteArray t = QByteArray::number(v, 'f', CasasDecimais);
    t.replace('.', "");
    AddParamInteger(t.toLongLong());
}

void TZIVoECFEpsonComando::AddParamBool(bool ABool) { AddParamString(ABool ? "S" : "N"); }

void TZIVoECFEpsonComando::AddParamDateTime(const QDateTime& ADateTime, QChar Tipo)
{
    const QChar t = Tipo.toUpper();
    // Minutes are "nn" in these masks, because "mm" is the month.
    const QString mascara = t == u'H' || t == u'T' ? QStringLiteral("hhnnss") : QStringLiteral("ddmmyyyy");
    AddParamString(FormatDateTime(mascara, ADateTime).toLatin1());
}

// Every variable part was escaped when it was stored, so the pieces are joined here without
// further care. A first command "0802" without parameters gives 02h 82h 08h 1Bh 02h 1Ch 00h 00h
// 03h, whose sum is 200, followed by "00C8".
QByteArray TZIVoECFEpsonComando::FrameEnvio() const
{
    QByteArray f;
    f += STX;
    f += char(fsSeq);
    f += fsComando;
    f += FS;
    f += fsExtensao;
    for (const QByteArray& p : fsParams) {
        f += FS;
        f += p;
    }
    f += ETX;
    // The check digits cover everything from STX to ETX, with the inserted ESC bytes counted.
    return f + ChecksumEpson(f);
}

QByteArray TZIVoECFEpsonComando::FrameEnvioDLL() const
{
    // The escapes are taken out before the conversion, or 08h 1Bh 02h would read "081B02" instead
    // of "0802". This form carries neither sequence number nor check digits.
    QByteArray t = RemoverEscapeEpson(fsComando).toHex().toUpper() + '|' + RemoverEscapeEpson(fsExtensao).toHex().toUpper();
    for (const QByteArray& p : fsParams) {
        QByteArray v = RemoverEscapeEpson(p);
        // The text has no escape for its separator, so a "|" left in a value would split it into
        // two parameters.
        v.replace('|', '/');
        t += '|' + v;
    }
    return t;
}

// ---- the reply

void TZIVoECFEpsonResposta::Limpa()
{
    fsParams.clear();
    fsSeq = 0;
    fsStatusPrinter = 0;
    fsStatusFiscal = 0;
    fsRetorno.clear();
    fsChkSum.clear();
    fsResposta.clear();
}

void TZIVoECFEpsonResposta::SetResposta(const QByteArray& Valor)
{
    // Clearing comes first so that a reply refused halfway leaves no status or field of the
    // previous one behind.
    Limpa();
    if (Valor.isEmpty())
        return;
    fsResposta = Valor;

    // The library's form is told by its separator right after a 20-character header, and is tested
    // before STX because it has none. The printer status is at 8, the fiscal status at 12, the
    // return code at 16 and the data from 23. Seq stays 0 here.
    if (Valor.indexOf("|:|") == 20) {
        auto hex = [&](int Inicio) {
            bool ok = false;
            // Unlike in the serial form, an unreadable status counts as 0 and raises nothing.
            const int v = Valor.mid(Inicio, 4).toInt(&ok, 16);
            return ok ? v : 0;
        };
        fsStatusPrinter = hex(8);
        fsStatusFiscal = hex(12);
        fsRetorno = QString::fromLatin1(Valor.mid(16, 4)).toUpper();
        QList<QByteArray> campos = Valor.mid(23).split('|');
        // A closing "|" leaves one empty piece, as does empty data. Just that one is dropped:
        // "A|B|" gives two fields, "A||" keeps its empty second field.
        if (!campos.isEmpty() && campos.last().isEmpty())
            campos.removeLast();
        fsParams = campos;
        return;
    }

    if (Valor.at(0) != STX)
        throw EZIVoECFErro(QStringLiteral("Resposta inválida. Não inicia com STX (02)"));
    // ETX is the fifth byte from the end, before the 4 check digits. The size test must come
    // first, as it keeps the index from going negative.
    if (Valor.size() < 5 || Valor.at(Valor.size() - 5) != ETX)
        throw EZIVoECFErro(QStringLiteral("Resposta inválida. Não finaliza com ETX (03)"));
    // A reply object without a driver checks the digits too.
    if (!fsOwner || fsOwner->VerificaChecksum()) {
        fsChkSum = Valor.right(4);
        if (fsChkSum != ChecksumEpson(Valor.left(Valor.size() - 4)))
            throw EZIVoECFErro(QStringLiteral("Resposta inválida. CheckSum da Resposta não está correto."));
    }
    fsSeq = Valor.size() > 1 ? quint8(Valor.at(1)) : 0;
    // The cut leaves out STX and the sequence number in front, and ETX with the 4 check digits
    // behind: a 20-byte frame gives the 13 bytes from index 2.
    QList<QByteArray> campos = SeparaCampos(Valor.mid(2, Valor.size() - 5 - 2));
    // The order is printer status, fiscal status, a field that is dropped unread, and the return
    // code. Having at least four lets the removals below run without testing for an empty list.
    if (campos.size() < 4)
        throw EZIVoECFErro(QStringLiteral("Resposta Incompleta"));

    QString hex;
    // Reads a raw big-endian field through its hexadecimal text: 00h 80h becomes "0080", then 128.
    // An empty field, or a number too large for an int, raises with the caller's message.
    auto numero = [&](const QByteArray& Campo, const QString& Erro) {
        bool ok = Hexadecimal(Campo, hex);
        int v = 0;
        if (ok)
            v = hex.toInt(&ok, 16);
        if (!ok)
            throw EZIVoECFErro(Erro + QStringLiteral("\r\n'") + hex + QStringLiteral("' não é um valor inteiro válido"));
        return v;
    };
    fsStatusPrinter = numero(campos.takeFirst(), QStringLiteral("Resposta Inválida. Erro ao calcular Status da Impressora"));
    fsStatusFiscal = numero(campos.takeFirst(), QStringLiteral("Resposta Inválida. Erro ao calcular Status Fiscal"));
    campos.removeFirst();
    if (!Hexadecimal(campos.first(), hex))
        throw EZIVoECFErro(QStringLiteral("Resposta Inválida. Erro ao calcular Cod.Retorno\r\n'' não é um valor válido"));
    fsRetorno = hex;
    campos.removeFirst();
    // One empty field after the return code is skipped, so that Campo(0) is the first data field.
    // Further empty fields stay and keep their positions.
    if (!campos.isEmpty() && campos.first().isEmpty())
        campos.removeFirst();
    fsParams = campos;
}

// Splits the return code into group and code, "0304" giving 3 and 4. EnviaComando_ECF takes an
// empty result as success, so a code without an entry in the table is no error.
QString TZIVoECFEpsonResposta::DescRetorno() const
{
    if (fsRetorno.size() != 4)
        return QString();
    bool ok1 = false, ok2 = false;
    const int g = fsRetorno.left(2).toInt(&ok1, 16);
    const int c = fsRetorno.mid(2, 2).toInt(&ok2, 16);
    return ok1 && ok2 ? DescricaoRetornoEpson(quint8(g), quint8(c)) : QString();
}

QByteArray TZIVoECFEpsonResposta::Campo(int Indice) const
{
    if (Indice < 0 || Indice >= fsParams.size())
        throw EZIVoECFErro(QStringLiteral("Índice de lista fora dos limites (%1)").arg(Indice));
    return fsParams.at(Indice);
}

// ---- the exchange

void TZIVoECFEpson::Envia(const QString& Codigo, const QString& Extensao, const QList<QByteArray>& Params)
{
    // SetComando has to be first, since it resets the extension and the parameters that the next
    // calls fill in.
    fsEpsonComando->SetComando(Codigo);
    fsEpsonComando->SetExtensao(Extensao);
    for (const QByteArray& p : Params)
        fsEpsonComando->AddParamString(p);
    EnviaEpson();
}

// The empty argument means that the command already built in EpsonComando goes out as it stands.
void TZIVoECFEpson::EnviaEpson() { EnviaComando(QByteArray()); }

QByteArray TZIVoECFEpson::EnviaComando_ECF(const QByteArray& cmd)
{
    if (!cmd.isEmpty()) {
        // The text is split before anything is escaped, so a parameter given this way cannot
        // contain an FS; one that does has to go through AddParamString.
        const QList<QByteArray> partes = cmd.split(FS);
        if (partes.isEmpty())
            throw EZIVoECFErro(QStringLiteral(
                "Erro ao informar comando.  Use:\r\nComando(4 Hex) #28 Extensao(4 Hex) [ #28 PARAM1 [ #28 PARAM2 ... ]] "
                "\r\n\r\nExemplo, Para emitir Leitura X use: \r\nEnviaComando(\"0802\" + #28 + \"0000\" ) "));
        fsEpsonComando->SetComando(QString::fromLatin1(partes.at(0)));
        fsEpsonComando->SetExtensao(partes.size() > 1 ? QString::fromLatin1(partes.at(1)) : QStringLiteral("0000"));
        for (int i = 2; i < partes.size(); ++i)
            fsEpsonComando->AddParamString(partes.at(i));
    }
    // The previous reply is dropped before sending, so that a failed exchange cannot leave its
    // data to be read as the answer to this command.
    fsEpsonResposta->SetResposta(QByteArray());
    fpComandoEnviado.clear();
    fpRespostaComando.clear();

    if (fsUsarDLL) {
        const QByteArray texto = fsEpsonComando->FrameEnvioDLL();
        GravaLog("   xEPSON_Send_From_FileEXX -> " + texto, true);
        // Room for the 20 header characters and a closing zero. Both buffers start zero-filled,
        // which lets ateZero find where the library's text ends.
        QByteArray cabecalho(21, '\0');
        QByteArray dados(4097, '\0');
        const int ret = fsFuncoes->Send_From_FileEXX(texto.constData(), cabecalho.data(), dados.data());
        GravaLog("      Ret = " + QByteArray::number(ret));
        auto ateZero = [](const QByteArray& B) {
            QByteArray r = B.left(B.indexOf('\0') < 0 ? B.size() : B.indexOf('\0'));
            while (r.endsWith(' '))
                r.chop(1);
            return r;
        };
        fpComandoEnviado = texto;
        cabecalho = ateZero(cabecalho);
        // SetResposta recognises this form by finding the separator at index 20, so the joining
        // text and the header length must agree with it.
        fpRespostaComando = cabecalho + "|:|" + ateZero(dados);
        // A non-zero result alone does not fail the command: header characters 4 to 7 must also
        // hold a non-zero hexadecimal number. Otherwise the reply is parsed and its return code
        // decides.
        if (ret != 0) {
            bool ok = false;
            const int erro = cabecalho.mid(4, 4).toInt(&ok, 16);
            if (ok && erro != 0)
                throw EZIVoECFSemResposta(QStringLiteral("Erro ao enviar comandos para a Impressora %1 ").arg(ModeloStr()));
        }
        fsEpsonResposta->SetResposta(fpRespostaComando);
    } else {
        const QByteArray frame = fsEpsonComando->FrameEnvio();
        // These three members are shared with VerificaFimLeitura and must start afresh for each
        // command.
        fsBytesIn = 0;
        fsByteACK = 0;
        fsRespostasInvalidas = 0;
        const int timeOutAnterior = TimeOut();
        // The command can lengthen the wait but not shorten it: with a driver time-out of 3
        // seconds, 20 gives 20 and 2 leaves 3.
        if (fsEpsonComando->TimeOut() > timeOutAnterior)
            SetTimeOut(fsEpsonComando->TimeOut());
        TZIVoDevice* dev = Device();
        if (dev)
            dev->SetTimeOutEscrita(2000);
        // Runs on every way out, exceptions included, so a long time-out does not stay on for
        // later commands and the pause after a command is kept even when it fails.
        auto restaura = qScopeGuard([&] {
            SetTimeOut(timeOutAnterior);
            Dorme(IntervaloAposComando());
        });
        // Goes round until the printer answers with ACK, or with STX when it starts the reply at
        // once. The frame was built before the loop, so a repeated send keeps the same sequence
        // number.
        while (fsByteACK != STX && fsByteACK != ACK) {
            fsByteACK = 0;
            if (dev)
                dev->Limpar();
            if (!TransmitirComando(frame))
                continue;
            fpComandoEnviado = frame;
            try {
                if (dev) {
                    if (dev->HandShake() == hsDTR_DSR)
                        dev->SetDTR(true);
                    if (!dev->CTS())
                        dev->SetRTS(false);
                    try {
                        // The time-out is held in seconds and the device is given milliseconds.
                        fsByteACK = dev->LeByte(TimeOut() * 1000);
                    } catch (const Exception&) {
                        // A failed read is turned into 0, which takes the "não responde" path
                        // below and so lets the operator retry.
                        fsByteACK = 0;
                    }
                } else
                    fsByteACK = ACK;
                GravaLog("    RX <- ACK = " + QByteArray::number(fsByteACK));
                if (fsByteACK == 0)
                    throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não responde (ACK = 0)").arg(ModeloStr()));
                if (fsByteACK == quint8(NAK))
                    throw EZIVoECFSemResposta(
                        QStringLiteral("Impressora %1 não reconheceu o Comando\r\n (NACK)").arg(ModeloStr()));
                if (fsByteACK != STX && fsByteACK != ACK)
                    throw EZIVoECFSemResposta(QStringLiteral("Erro. Resposta da Impressora %1 inválida\r\n (ACK = %2)")
                                                  .arg(ModeloStr())
                                                  .arg(fsByteACK));
            } catch (const EZIVoECFSemResposta& E) {
                if (dev)
                    dev->Limpar();
                // Agreeing to retry falls through to the loop test, which sends the frame again
                // because fsByteACK holds neither ACK nor STX. Refusing passes the exception on to
                // the caller.
                if (!PerguntarRetentar(E.Message() + QStringLiteral(
                                                         "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\n"
                                                         "experimente desligar a impressora durante 5 seg,\r\n"
                                                         "liga-la novamente, e repetir a operação..."),
                                       QStringLiteral("LerACK")))
                    throw;
            }
        }
        LerResposta();
    }

    const QString descricao = fsEpsonResposta->DescRetorno();
    if (!descricao.isEmpty()) {
        const QString msg = QStringLiteral("Erro retornado pela Impressora: %1\r\n\r\nErro: %2 - %3")
                                .arg(ModeloStr(), fsEpsonResposta->Retorno(), descricao);
        // Return code 0304 goes to AvisarSemPapel instead of being raised here as an error like
        // the other described codes.
        if (fsEpsonResposta->Retorno() == QLatin1String("0304"))
            AvisarSemPapel();
        else
            throw EZIVoECFSemResposta(msg);
    }
    return fpRespostaComando;
}

// Judges the bytes gathered so far and may change them: false asks for more reading, true means
// that the reply is already parsed into EpsonResposta and acknowledged.
bool TZIVoECFEpson::VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite)
{
    if (fsUsarDLL)
        return true;
    // The STX was consumed while waiting for the ACK, so it is put back in front of the reply.
    // Zeroing fsByteACK makes this happen once per command and not at each call.
    if (fsByteACK == quint8(STX)) {
        Retorno.prepend(STX);
        fsByteACK = 0;
    }
    auto completa = [&] {
        // Complete means that exactly 4 bytes follow the last ETX. In 02h 80h 03h "0085" the ETX
        // is at index 2, and 2 + 1 + 4 equals the size of 7.
        return Retorno.startsWith(STX) && Retorno.size() > 6 && Retorno.size() == Retorno.lastIndexOf(ETX) + 1 + 4;
    };
    bool ok = completa();
    // New bytes push the deadline forward, so the time-out measures silence on the line and not
    // the length of the whole reply.
    if (Retorno.size() > fsBytesIn)
        TempoLimite = Agora().addSecs(TimeOut());
    fsBytesIn = Retorno.size();

    // A bare block of sequence 80h with no fields, which is no reply to a command. The literal is
    // split in two because the digits after \x03 would otherwise be read as part of that escape.
    static const QByteArray Vivo = QByteArray("\x02\x80\x03" "0085");
    if (ok && Retorno.startsWith(Vivo)) {
        Retorno.remove(0, Vivo.size());
        // The count must follow the shortened buffer; with the old, larger value the next bytes
        // would not count as growth and would not extend the deadline.
        fsBytesIn = Retorno.size();
        ok = completa();
        GravaLog(QByteArray(16, ' ') + "RI" + (ok ? "+" : "-"), true);
    }
    if (!ok)
        return false;

    TZIVoDevice* dev = Device();
    // A line that keeps bringing bad replies ends the command instead of holding it.
    const auto recusada = [this] {
        // The counter covers the whole command: three bad replies are tolerated and the fourth
        // raises.
        if (++fsRespostasInvalidas > MaxRespostasInvalidas)
            throw EZIVoECFSemResposta(QStringLiteral("Impressora %1: %2 respostas inválidas seguidas")
                                          .arg(ModeloStr())
                                          .arg(fsRespostasInvalidas));
    };
    try {
        fsEpsonResposta->SetResposta(Retorno);
        // A well-formed reply is acknowledged before its sequence is compared, so one that belongs
        // to another command gets its ACK too and is then discarded.
        if (dev)
            dev->EnviaByte(quint8(ACK));
        if (fsEpsonResposta->Seq() != fsEpsonComando->Seq()) {
            GravaLog("   Sequencia de Resposta (" + QByteArray::number(fsEpsonResposta->Seq()) + ")" +
                         "diferente da enviada (" + QByteArray::number(fsEpsonComando->Seq()) +
                         "). Bloco Desprezado: " + Retorno,
                     true);
            // With the buffer emptied, reading goes on for the reply that carries the right
            // sequence number.
            Retorno.clear();
            fsBytesIn = 0;
            recusada();
            return false;
        }
    } catch (const EZIVoECFSemResposta&) {
        // Lets the limit raised by recusada leave the method. In the handler below it would be
        // counted again and answered with a NAK, although the frame had already been acknowledged.
        throw;
    } catch (const Exception& E) {
        GravaLog(CodificaPagina(QStringLiteral("   ") + E.Message(), cpSistema));
        GravaLog(CodificaPagina(QStringLiteral("   Pacote Inválido, NACK enviado: "), cpSistema) + Retorno, true);
        if (dev) {
            // What is left of the bad frame is cleared before the NAK goes out, so that it does
            // not mix with the next reply.
            dev->Limpar();
            dev->EnviaByte(quint8(NAK));
        }
        Retorno.clear();
        fsBytesIn = 0;
        recusada();
        return false;
    }
    return true;
}
