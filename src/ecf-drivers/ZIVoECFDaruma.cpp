// The Daruma driver's exchange: framing, the reply and its error fields, resends, end of
// reply and of printing, activation with the detection of the dialect and the model,
// the registers and the printer's state.

#include "ZIVoECFDaruma.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <exception>

namespace {
// Ativar puts this value in fsTotalAPagar, keeping the starting state distinct from a total of
// zero.
const double SemTotalAPagar = -987654;

// Blank, short or non-numeric fields give 0, which the error decoding treats as "no error"; "07"
// gives 7.
int NumeroOuZero(const QByteArray& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Trimmed of blanks and control characters at both ends.
QByteArray Apara(const QByteArray& Texto)
{
    qsizetype i = 0, f = Texto.size();
    // The unsigned comparison matters: accented bytes above 0x7F would be negative as a signed
    // char and would be trimmed as blanks.
    while (i < f && quint8(Texto.at(i)) <= 0x20)
        ++i;
    while (f > i && quint8(Texto.at(f - 1)) <= 0x20)
        --f;
    return Texto.mid(i, f - i);
}
}  // namespace



// ---- framing and exchange

QByteArray TZIVoECFDaruma::EnquadraComando(const QByteArray& cmd)
{
    // Commands starting with FS or GS 06 end in a checksum; the others simply end in CR. An empty
    // command gives an empty frame.
    if (cmd.isEmpty())
        return QByteArray();
    const bool gs06 = cmd.startsWith(QByteArray("\x1D\x06"));
    if (cmd.at(0) != FS && !gs06)
        return cmd + CR;
    // The checksum is the XOR of all command bytes: 1D 06 gives 1B, so that frame is 1D 06 1B.
    char x = 0;
    for (char c : cmd)
        x ^= c;
    QByteArray frame = cmd + x;
    // An FS frame whose checksum equals one of the command prefix bytes gets a trailing null. GS
    // 06 frames do not, even though their checksum is 1B.
    if (cmd.at(0) == FS && (x == ESC || x == FS || x == GS))
        frame += '\0';
    return frame;
}

// Drops noise before the first colon and collapses a run of colons into its last one. The result
// is empty unless a CR follows, which is how VerificaFimLeitura recognises an unfinished reply:
// "x::E05" gives nothing, and with a CR added it gives ":E05" and the CR.
QByteArray TZIVoECFDaruma::LimpaResposta(const QByteArray& Bytes)
{
    qsizetype i = Bytes.indexOf(':');
    if (i < 0)
        return QByteArray();
    while (i + 1 < Bytes.size() && Bytes.at(i + 1) == ':')
        ++i;
    return i < Bytes.lastIndexOf(CR) ? Bytes.mid(i) : QByteArray();
}

QByteArray TZIVoECFDaruma::TrocaNulosPorBrancos(const QByteArray& Texto)
{
    QByteArray r = Texto;
    r.replace('\0', ' ');
    return r;
}

// Performs one attempt: sends the frame, waits for the reply, and fills fsErro, fsErroSTD and
// fsCodAviso. These fields stay set when it throws, because EnviaComando_ECF reads them to decide
// on a resend.
QByteArray TZIVoECFDaruma::ExecutaComando(const QByteArray& cmd)
{
    // The FF CR ending applies to a single command, so the flag is dropped on every way out,
    // exceptions included.
    auto fim = qScopeGuard([this] { fsEsperaFFCR = false; });
    fsErro = fsErroSTD = fsCodAviso = 0;
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    const QByteArray frame = EnquadraComando(cmd);
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);
    // fpComandoEnviado is filled once TransmitirComando accepts the frame; until then, the device
    // is cleared and the frame is sent again.
    while (fpComandoEnviado.isEmpty()) {
        if (dev)
            dev->Limpar();
        if (TransmitirComando(frame))
            fpComandoEnviado = frame;
    }
    LerResposta();
    if (dev)
        dev->Limpar();
    const QByteArray r = LimpaResposta(fpRespostaComando);
    fpRespostaComando = r;

    // Positions are 1-based as in a protocol table: in ":E05", position 3 with length 2 gives 5.
    auto campo = [&](int Pos, int Tam) { return NumeroOuZero(r.mid(Pos - 1, Tam)); };
    if (r.startsWith(":E"))
        fsErro = campo(3, 2);
    if (DialetoFS2000() && r.mid(2, 2) != "00")
        fsErro = campo(3, 2);
    // Replies to FS commands have fixed fields: ":2107203" means error 21, extended error 72 and
    // warning 3. Register reads (FS R) are left out because their reply carries an echo and data
    // in those places.
    if (frame.size() >= 3 && frame.at(0) == FS && frame.at(1) != 'R') {
        fsErro = campo(2, 2);
        fsErroSTD = campo(4, 3);
        fsCodAviso = campo(7, 2);
    }
    // In this dialect code 8 is not treated as a failure.
    if (DialetoFS2000() && fsErro == 8)
        fsErro = 0;

    QString erro;
    if (fsErro != 0) {
        erro = DescricaoErro(fsErro);
        if (erro.isEmpty())
            erro = QStringLiteral("Erro retornado pelo ECF: ") + ZerosEsquerda(fsErro, 2);
    }
    // Error 21 is only a low-paper notice, so its text is cleared and the command counts as done.
    // Bit 0 of the warning code gives the same notice when there is no error.
    if (fsErro == 21) {
        erro.clear();
        AvisarPoucoPapel();
    } else if (erro.isEmpty() && (fsCodAviso & 0x01))
        AvisarPoucoPapel();

    if (!erro.isEmpty()) {
        erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() + QStringLiteral("\r\n\r\n") + erro;
        if (fsErroSTD != 0)
            erro += QStringLiteral("\r\nErro estendido (") + ZerosEsquerda(fsErroSTD, 3) + QStringLiteral(" -> ") +
                    DescricaoErroEstendido(fsErroSTD) + u')';
        // Out of paper goes to its own handler instead of the exception; if that handler returns,
        // the reply is handed back as usual.
        if (fsErro == 50 || fsErroSTD == 72)
            AvisarSemPapel();
        else
            throw EZIVoECFSemResposta(erro);
    } else
        Dorme(IntervaloAposComando());
    return r;
}

// Sends a command up to ten times. Only the busy codes (warning 40, errors 35 and 99) lead to a
// resend; another failure is rethrown at once, since repeating a command the printer may have
// carried out could duplicate it.
QByteArray TZIVoECFDaruma::EnviaComando_ECF(const QByteArray& cmd)
{
    std::exception_ptr falha;
    QByteArray r;
    for (int n = 1; n <= 10; ++n) {
        // Cleared per attempt, so that a failure from an earlier try is not rethrown after a later
        // one.
        falha = nullptr;
        try {
            r = ExecutaComando(cmd);
        } catch (const Exception&) {
            falha = std::current_exception();
        }
        const bool reenvia = fsCodAviso == 40 || fsErro == 35 || fsErro == 99;
        if (!falha && !reenvia)
            return r;
        GravaLog("Daruma: Falha no Envio do CMD. Tentativa: " + QByteArray::number(n) +
                 " - Erro: " + QByteArray::number(fsErro) + " - Estendido: " + QByteArray::number(fsErroSTD) +
                 " -> " + DescricaoErroEstendido(fsErroSTD).toLatin1() + " Cod.Aviso: " +
                 QByteArray::number(fsCodAviso));
        // falha is set here: an attempt with neither an exception nor a busy code has already
        // returned.
        if (!reenvia)
            std::rethrow_exception(falha);
        GravaLog("        Tentando novamente");
        Dorme(100);
    }
    // Ten busy answers in a row: the command was not carried out.
    if (falha)
        std::rethrow_exception(falha);
    throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                              QStringLiteral("\r\n\r\nComando não executado após 10 tentativas (Aviso: %1)")
                                  .arg(fsCodAviso));
}

// Tells the reading loop whether the reply is complete. Bytes still waiting on the device mean it
// is not.
bool TZIVoECFDaruma::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    if (Retorno.isEmpty() || (Device() && Device()->BytesParaLer() > 0))
        return false;
    // Replies of this kind may hold a CR among their data, so the end is FF CR within the last
    // five bytes instead of a colon followed by CR.
    if (fsEsperaFFCR)
        return Retorno.right(5).contains(QByteArray("\xFF\r"));
    return !LimpaResposta(Retorno).isEmpty();
}

// Posicao is 1-based and the result is 0 to 15, to be tested bit by bit: "C" is 12, bits 0x08 and
// 0x04. A missing or non-hexadecimal character throws, so a short status is not taken for zero.
int TZIVoECFDaruma::DigitoHexa(const QByteArray& Resposta, int Posicao)
{
    bool ok = false;
    const int v = Resposta.mid(Posicao - 1, 1).toInt(&ok, 16);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                .arg(QString::fromLatin1(Resposta.mid(Posicao - 1, 1))));
    return v;
}

// Makes one poll of the printer; false means that printing is not known to have ended. It talks to
// the device directly, so the error decoding and resends of EnviaComando_ECF do not come into
// play.
bool TZIVoECFDaruma::VerificaFimImpressao(QDateTime& TempoLimite)
{
    if (!EmLinha(1)) {
        Dorme(100);
        return false;
    }
    const QByteArray status = fpMFD ? QByteArray("\x1D\x06") : DialetoFS2000() ? QByteArray("\x1D\x05")
                                                                                 : QByteArray("\x1D\xFF");
    TZIVoDevice* dev = Device();
    QByteArray lido;
    try {
        Dorme(100);
        dev->Limpar();
        // A failed send is ignored: the loop below then finds no status, and the method returns
        // false.
        dev->EnviaString(EnquadraComando(status));
    } catch (const Exception&) {
    }
    int vazias = 0;
    QDateTime limite = TempoLimite;
    // A line that keeps sending what is not a status ends the reading at the time-out.
    const QDateTime fimStatus = Agora().addSecs(TimeOut());
    // Stops after six empty reads in total, not in a row, or at the time-out.
    while (vazias <= 5 && Agora() <= fimStatus) {
        QByteArray parte;
        try {
            parte = dev->LeString(200);
        } catch (const Exception&) {
        }
        if (parte.isEmpty()) {
            ++vazias;
            Dorme(50);
        } else
            lido += parte;
        if (VerificaFimLeitura(lido, limite))
            break;
    }
    const QByteArray r = LimpaResposta(lido);
    dev->Limpar();
    if (r.isEmpty())
        return false;
    // A complete status proves that the printer is answering, so the caller's deadline moves
    // forward and a long print does not time out.
    TempoLimite = Agora().addSecs(TimeOut());
    const int pos = fpMFD ? 7 : DialetoFS2000() ? 6 : 9;
    bool ok = false;
    const int d = r.mid(pos - 1, 1).toInt(&ok, 16);
    if (!ok)
        return false;
    // Bit 0 has opposite meanings: set means finished in the FS2000 dialect, clear means finished
    // in the others.
    return DialetoFS2000() ? (d & 1) : !(d & 1);
}

QByteArray TZIVoECFDaruma::Comando(const QByteArray& cmd, int TimeOut)
{
    return TimeOut > 0 ? EnviaComando(cmd, TimeOut) : EnviaComando(cmd);
}

// ---- activation and detection

void TZIVoECFDaruma::Ativar()
{
    // The port is checked even before the test for an already active driver. State from an earlier
    // activation is then reset, since the printer connected now may be another model.
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    if (Ativo())
        return;
    TZIVoECFClass::Ativar();
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumLoja.clear();
    fsUsuarioAtual.clear();
    fsRet244.clear();
    fsNumCRO.clear();
    fsNumCupom.clear();
    fsNumCCF.clear();
    fsArredonda = u' ';
    fsSubTotal = 0;
    fsNumUltimoItem = 0;
    fsTotalAPagar = SemTotalAPagar;
    fsEmPagamento = false;
    fpMFD = false;
    fpTermica = false;
    fsTipoRel = u' ';
    fsEsperaFFCR = false;
    fsModeloDaruma = fsIndefinido;
    fsSubModeloECF.clear();
    try {
        Estado();
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        // Must come after NumVersao, which sets fpMFD; without that flag ComutaOnLine sends
        // nothing.
        ComutaOnLine();
    } catch (...) {
        // A failed start closes what the base activation opened before passing the error on.
        Desativar();
        throw;
    }
}

// Detects the model along with the version and caches the result. It first tries a register read
// that MFD models answer; if that throws, it falls back to the older identification command.
QString TZIVoECFDaruma::NumVersao()
{
    if (!fsNumVersao.isEmpty())
        return fsNumVersao;
    const bool retentar = Retentar();
    const int tempo = TimeOut();
    auto restaura = qScopeGuard([&] {
        SetRetentar(retentar);
        SetTimeOut(tempo);
    });
    // A short time-out without retries keeps the probe quick on printers that do not answer it.
    // The guard restores both settings if the fallback throws too.
    SetTimeOut(1);
    SetRetentar(false);
    try {
        const QByteArray r = Comando(QByteArray("\x1CR\xC8") + "082");
        struct TModelo {
            const char* Codigo;
            TZIVoModelosDaruma Modelo;
            const char* Nome;
        };
        static const TModelo modelos[] = {
            {"010053", fs600, "FS-600"},   {"010054", fs2100T, "FS-2100T"}, {"010058", fs600USB, "FS-600 USB"},
            {"010059", fs700L, "FS-700L"}, {"010060", fs700H, "FS-700H"},   {"010061", fs700M, "FS-700M"},
            {"010063", fsMACH1, "MACH1"},  {"010064", fsMACH2, "MACH2"},    {"010062", fsMACH3, "MACH3"}};
        // The code follows the five-byte echo (colon, C8, "082"), so "010060" there selects
        // FS-700H. An unlisted code still counts as MFD but leaves the model undefined.
        const QByteArray codigo = r.mid(5, 6);
        for (const TModelo& m : modelos)
            if (codigo == m.Codigo) {
                fsModeloDaruma = m.Modelo;
                fsSubModeloECF = QString::fromLatin1(m.Nome);
            }
        fpMFD = true;
        fpTermica = true;
    } catch (const Exception&) {
        fpMFD = false;
        fpTermica = false;
        const QByteArray r = Comando(QByteArray(1, ESC) + char(0xC3));
        const QByteArray id = r.left(6);
        if (id == ":10043") {
            fsNumVersao = QStringLiteral("345");
            fsModeloDaruma = fs345;
            fsSubModeloECF = QStringLiteral("FS-345");
        } else if (id == ":10033") {
            fsNumVersao = QStringLiteral("315");
            fsModeloDaruma = fs315;
            fsSubModeloECF = QStringLiteral("FS-315");
        } else if (id == ":10004") {
            fsNumVersao = QStringLiteral("2000");
            fsModeloDaruma = fs2000;
            fsSubModeloECF = QStringLiteral("FS-2000");
        } else
            fsNumVersao = QString::fromLatin1(r.mid(1, r.size() - 2));
    }
    // The normal settings return before the register reads below, which need the usual time-out
    // and retries.
    restaura.dismiss();
    SetRetentar(retentar);
    SetTimeOut(tempo);
    if (fpMFD) {
        // Works only once fpMFD is true, because RetornaInfoECF returns nothing otherwise.
        fsNumVersao = QString::fromLatin1(RetornaInfoECF(QStringLiteral("83")));
        fpDecimaisQtd = 3;
        fpDecimaisPreco = 2;
        const QByteArray d = RetornaInfoECF(QStringLiteral("139"));
        // Each digit replaces its default only when valid: "23" gives 2 decimals for quantity and
        // 3 for price, while an empty reply keeps 3 and 2.
        if (d.size() > 0 && d.at(0) >= '0' && d.at(0) <= '9')
            fpDecimaisQtd = d.at(0) - '0';
        if (d.size() > 1 && d.at(1) >= '0' && d.at(1) <= '9')
            fpDecimaisPreco = d.at(1) - '0';
    }
    return fsNumVersao;
}

void TZIVoECFDaruma::ComutaOnLine()
{
    if (fpMFD)
        Comando(QByteArray("\x1D\x08"));
}

// ---- registers

QByteArray TZIVoECFDaruma::RetornaInfoECF(const QString& Registrador)
{
    if (!fpMFD)
        return QByteArray();
    // Text that is not a number becomes 0 and is rejected by the range test.
    const int n = StrToIntDef(Trim(Registrador), 0);
    if (n < 1 || n > 578)
        throw EZIVoECFErro(QStringLiteral("Não existe nenhum Informação com o Registrador: %1(%2)")
                               .arg(Registrador)
                               .arg(n));
    const QByteArray numero = ZerosEsquerda(n, 3).toLatin1();
    const QByteArray eco = QByteArray(":\xC8") + numero;
    QByteArray r;
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        r = Comando(QByteArray("\x1CR\xC8") + numero);
        // The echo proves that the reply belongs to this register and not to an earlier one. For
        // register 56, the echo is five bytes, then comes the value, and the final byte is cut;
        // nulls become blanks so that trimming removes them.
        if (r.startsWith(eco))
            return Apara(TrocaNulosPorBrancos(r.mid(5).chopped(r.size() > 5 ? 1 : 0)));
        Dorme(200);
    }
    // A printer that never echoes the register gives no value.
    throw EZIVoECFSemResposta(QStringLiteral("Resposta do ECF inválida para o Registrador: ") +
                              QString::fromLatin1(numero));
}

QByteArray TZIVoECFDaruma::LeRetorno244()
{
    if (fsRet244.isEmpty()) {
        fsRet244 = Comando(QByteArray(1, ESC) + char(0xF4));
        // Only a reply with the right echo is cached. Otherwise the result is empty and the next
        // call asks again.
        if (!fsRet244.startsWith(QByteArray(":\x1B\xF4")))
            fsRet244.clear();
    }
    return fsRet244;
}

// ---- state and status

QByteArray TZIVoECFDaruma::Status()
{
    return Comando(DialetoFS2000() ? QByteArray("\x1D\x05") : QByteArray("\x1D\xFF"));
}

// Works out the state by dialect and stores it in fpEstado. Codes that match no case leave it
// unknown.
TZIVoECFEstado TZIVoECFDaruma::Estado()
{
    fpEstado = estNaoInicializada;
    if (!Ativo())
        return fpEstado;
    fpEstado = estDesconhecido;
    if (DialetoFS2000()) {
        // While the driver itself is taking payments, its own flag decides and the printer is not
        // asked.
        if (fsEmPagamento)
            return fpEstado = estPagamento;
        const QByteArray r = Comando(QByteArray(1, ESC) + char(0xEB));
        const char c = r.size() >= 7 ? r.at(6) : '\0';
        if (c == '0')
            fpEstado = estLivre;
        else if (c == '1')
            fpEstado = estVenda;
        else if (c >= '2' && c <= '5')
            fpEstado = estRelatorio;
        else if (c >= '7' && c <= '9')
            fpEstado = estPagamento;
        if (fpEstado == estLivre) {
            // Being free is refined by the status: digit 6 means blocked, 0 means an X reading is
            // required and 2 means free.
            const int d = DigitoHexa(Status(), 5);
            if (d & 0x04)
                fpEstado = estBloqueada;
            else if (!(d & 0x02))
                fpEstado = estRequerX;
        }
    } else if (fpMFD) {
        const int doc = NumeroOuZero(RetornaInfoECF(QStringLiteral("56")));
        if (doc == 1) {
            // Document type 1 is a receipt, whose phase separates selling from paying.
            const int fase = NumeroOuZero(RetornaInfoECF(QStringLiteral("57")));
            if (fase == 1)
                fpEstado = estVenda;
            else if (fase >= 2 && fase <= 4)
                fpEstado = estPagamento;
        } else if (doc == 2)
            fpEstado = estNaoFiscal;
        else if (doc == 3 || doc == 4)
            fpEstado = estRelatorio;
        else {
            fpEstado = estLivre;
            int d = 255;
            for (int i = 0; i < 3; ++i) {
                const QByteArray r = Comando(QByteArray("\x1D\x06"), 1);
                bool ok = false;
                d = r.mid(4, 1).toInt(&ok, 16);
                if (ok)
                    break;
                // A failed conversion leaves 0 in d, which would read as "free"; 255 lies outside
                // the range of a hexadecimal digit and marks the failure.
                d = 255;
                Dorme(200);
            }
            // A printer whose status cannot be read is in an unknown state, not blocked.
            if (d == 255)
                fpEstado = estDesconhecido;
            else if (d & 0x08)
                fpEstado = estBloqueada;
            else if (d & 0x04)
                fpEstado = estRequerZ;
        }
    } else {
        if (fsEmPagamento)
            return fpEstado = estPagamento;
        const QByteArray r = Comando(QByteArray(1, ESC) + char(0xEF));
        // A short reply gives a null character, which falls through to the status bits.
        const char c = r.size() >= 8 ? r.at(7) : '\0';
        if (c == '1')
            fpEstado = estVenda;
        else if (c == '0' || c == '3')
            fpEstado = estRelatorio;
        else {
            fpEstado = estLivre;
            const QByteArray s = Status();
            // The order sets the priority: an open sale, then blocked, then Z required, then X
            // required. The last test is for a clear bit, unlike the others.
            if (DigitoHexa(s, 5) & 0x04)
                fpEstado = estVenda;
            else if (DigitoHexa(s, 7) & 0x02)
                fpEstado = estBloqueada;
            else if (DigitoHexa(s, 3) & 0x02)
                fpEstado = estRequerZ;
            else if (!(DigitoHexa(s, 7) & 0x04))
                fpEstado = estRequerX;
        }
    }
    return fpEstado;
}

// The drawer is bit 0x08 of the second status character, so "8" means open and "7" does not.
bool TZIVoECFDaruma::GavetaAberta() { return DigitoHexa(Status(), 2) & 0x08; }

bool TZIVoECFDaruma::PoucoPapel()
{
    const QByteArray s = Status();
    // The FS2000 dialect keeps both paper bits in the third character, while the others spread
    // them over the third and second; either bit is enough.
    if (DialetoFS2000()) {
        const int d = DigitoHexa(s, 3);
        return (d & 0x01) || (d & 0x02);
    }
    return (DigitoHexa(s, 3) & 0x01) || (DigitoHexa(s, 2) & 0x01);
}
