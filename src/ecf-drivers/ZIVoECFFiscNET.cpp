// The FiscNET driver's command builder and reply parser, the exchange, activation, the
// readers, the state and the printer's tables.

#include "ZIVoECFFiscNET.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <QScopeGuard>

namespace {
// Talks to the printer in text frames of named parameters and turns the replies into values,
// states and tables. A method starts a command with Cmd, adds parameters, calls Envia and reads
// the answer with Valor. There is one command object and one reply object, so values must be taken
// before the next exchange replaces them. EnviaComando_ECF turns printer error codes into
// exceptions whose message holds the code and the error name, and several readers search that text
// to tell an undefined register or table entry from other failures. Ativar resets the values
// cached between calls.
const char ASPAS = '"';

// The number a reply value holds; Ok false when it is none.
qint64 Numero(const QByteArray& Texto, bool* Ok = nullptr)
{
    // Text that is no number gives 0, so a caller that must tell a real zero from a bad field has
    // to pass Ok, as SetResposta does for the counter and the return code.
    bool ok = false;
    const qint64 n = Texto.trimmed().toLongLong(&ok);
    if (Ok)
        *Ok = ok;
    return ok ? n : 0;
}

// Works on the message text that EnviaComando_ECF builds, which carries both the numeric code and
// NomeErro. Changing that text would break the callers that look for "11017" or
// "ErroCMDNaoFiscalIndefinido". The comparison is case-sensitive.
bool Contem(const Exception& E, const char* Texto) { return E.Message().contains(QLatin1String(Texto)); }
}  // namespace

// ---- the command builder

void TZIVoECFFiscNETComando::SetNomeComando(const QString& Valor)
{
    fsNomeComando = Valor.trimmed();
    // The frame counter runs from 1 to 250 and then starts at 1 again; 0 is not sent once a
    // command has been named.
    fsContador = fsContador < 250 ? fsContador + 1 : 1;
    fsTimeOut = 0;
    fsParams.clear();
}

QByteArray TZIVoECFFiscNETComando::Comando() const
{
    // Builds {counter;name;parameters;size}. The size counts everything from the opening brace to
    // the last parameter, but not the semicolon after it: {1;LeInteiro;NomeInteiro="COO";30}.
    // Without parameters the semicolon after the name is still counted.
    QByteArray t = "{" + QByteArray::number(fsContador) + ";" + fsNomeComando.toLatin1() + ";";
    for (const QByteArray& p : fsParams)
        t += p.trimmed() + " ";
    t = t.trimmed();
    return t + ";" + QByteArray::number(t.size()) + "}";
}

void TZIVoECFFiscNETComando::AddParamString(const QString& Nome, const QByteArray& Valor)
{
    // An empty value leaves the parameter out of the command altogether, rather than sending empty
    // quotes.
    if (Valor.isEmpty())
        return;
    QByteArray v = Valor;
    // The order matters. Backslashes are doubled first, so that the ones added for quotes are not
    // doubled too. The last replacement then undoes the doubling in front of an x, so a \x41
    // already written by the caller reaches the printer as the same escape.
    v.replace("\\", "\\\\");
    v.replace("\"", "\\\"");
    v.replace("\\\\x", "\\x");
    QByteArray r;
    for (char c : v) {
        const quint8 b = quint8(c);
        // Control bytes and bytes above 0x7F travel as hexadecimal escapes: a line feed becomes
        // \x0A and the byte 0xE9 becomes \xE9. The cast to unsigned is needed because a plain char
        // may be negative.
        if (b < 0x20 || b > 0x7F)
            r += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            r += c;
    }
    // Trailing spaces are cut after the empty test above, so a value of blanks alone is still
    // sent, as an empty pair of quotes.
    while (r.endsWith(' '))
        r.chop(1);
    fsParams.append(Nome.toLatin1() + "=" + ASPAS + r + ASPAS);
}

void TZIVoECFFiscNETComando::AddParamDouble(const QString& Nome, double Valor)
{
    // At most four decimals are kept, so 1.23456 is rounded to 1.2346.
    fsParams.append(Nome.toLatin1() + "=" + FloatToStr(ArredondaDecimais(Valor, 4, raMeioAcima)).toLatin1());
}

void TZIVoECFFiscNETComando::AddParamInteger(const QString& Nome, qint64 Valor)
{
    fsParams.append(Nome.toLatin1() + "=" + QByteArray::number(Valor));
}

void TZIVoECFFiscNETComando::AddParamBool(const QString& Nome, bool Valor)
{
    fsParams.append(Nome.toLatin1() + (Valor ? "=t" : "=f"));
}

void TZIVoECFFiscNETComando::AddParamDateTime(const QString& Nome, const QDateTime& Valor, QChar Tipo)
{
    // Tipo H or T, in either case, selects the time; every other letter selects the date. The
    // result is enclosed in # marks, as in #08:05:00#, the same marks the reply parser accepts.
    const QString t = Tipo.toUpper() == u'H' || Tipo.toUpper() == u'T' ? Valor.toString(QStringLiteral("HH:mm:ss"))
                                                                      : Valor.toString(QStringLiteral("dd/MM/yyyy"));
    fsParams.append(Nome.toLatin1() + "=#" + t.toLatin1() + "#");
}

// ---- the reply parser

void TZIVoECFFiscNETResposta::SetResposta(const QByteArray& Valor)
{
    fsResposta = Valor;
    // Everything is cleared before parsing, so a reply that throws below leaves no parameters of
    // the previous one. An empty text just clears the object, which EnviaComando_ECF uses before
    // it sends.
    fsCont = fsCodRetorno = fsTamanho = 0;
    fsParams.clear();
    if (Valor.isEmpty())
        return;
    // The braces are cut off, then the size is taken from the last semicolon, since the values in
    // the middle may hold semicolons themselves. In {12;0;ValorInteiro=345;22} the counter is 12,
    // the return code 0 and the size 22. The size is stored, not compared with the text.
    QByteArray t = Valor.mid(1, Valor.size() - 2);
    const qsizetype ultimo = t.lastIndexOf(';');
    fsTamanho = int(Numero(ultimo >= 0 ? t.mid(ultimo + 1) : t));
    t = ultimo >= 0 ? t.left(ultimo) : QByteArray();

    qsizetype p = t.indexOf(';');
    bool ok = false;
    fsCont = int(Numero(p >= 0 ? t.left(p) : t, &ok));
    // The counter and the return code must be numbers; the exception raised here becomes the
    // "Resposta do ECF inválida" message in EnviaComando_ECF.
    if (!ok)
        throw EZIVoECFErro(QStringLiteral("Num.Identificação inválido"));
    t = p >= 0 ? t.mid(p + 1) : QByteArray();
    p = t.indexOf(';');
    fsCodRetorno = int(Numero(p >= 0 ? t.left(p) : t, &ok));
    if (!ok)
        throw EZIVoECFErro(QStringLiteral("Cod.Retorno inválido"));
    QByteArray valores = p >= 0 ? t.mid(p + 1).trimmed() : QByteArray();
    // Escaped quotes become \x22 so that the search for the closing quote stops only at the real
    // one. The decoding below turns them back into quotes.
    valores.replace("\\\"", "\\x22");

    // Each turn cuts one name=value item off the front, always at least up to its equals sign, so
    // the loop ends. A value in quotes or # marks runs to its second mark and may hold spaces and
    // equals signs; a bare value ends at the next space. Without a closing mark the value takes
    // the rest of the text.
    while (valores.contains('=')) {
        const qsizetype igual = valores.indexOf('=');
        const char marca = igual + 1 < valores.size() ? valores.at(igual + 1) : ' ';
        qsizetype fim;
        const bool marcado = marca == ASPAS || marca == '#';
        if (marcado) {
            const qsizetype segunda = valores.indexOf(marca, igual + 2);
            fim = segunda >= 0 ? segunda + 1 : valores.size();
        } else {
            const qsizetype branco = valores.indexOf(' ', igual);
            fim = branco >= 0 ? branco : valores.size();
        }
        const QByteArray item = valores.left(fim).trimmed();
        valores = valores.mid(fim).trimmed();
        const qsizetype i = item.indexOf('=');
        const QByteArray nome = item.left(i);
        QByteArray v = item.mid(i + 1);
        if (marcado) {
            v = v.mid(1);
            if (v.endsWith(marca))
                v.chop(1);
            QByteArray d;
            for (qsizetype k = 0; k < v.size(); ++k) {
                // An escape needs four characters, so one cut short at the end stays as plain
                // text. "\x41" becomes "A", and digits that are not hexadecimal give a space.
                // Adding 3 to k, with the loop's own step, passes over the whole escape.
                if (v.at(k) == '\\' && k + 3 < v.size() + 0 && v.at(k + 1) == 'x') {
                    bool hex = false;
                    const int b = v.mid(k + 2, 2).toInt(&hex, 16);
                    d += hex ? char(b) : ' ';
                    k += 3;
                } else
                    d += v.at(k);
            }
            v = d;
        }
        // Latin-1 maps each byte to one character, so Valor can turn the text back into the
        // printer's own bytes for the code page decoding.
        fsParams.append(QString::fromLatin1(nome) + u'=' + QString::fromLatin1(v));
    }
}

QByteArray TZIVoECFFiscNETResposta::Valor(const QString& Nome) const
{
    // The equals sign belongs to the prefix, so asking for "Nome" does not find "NomeErro". The
    // first match wins, and an unknown name gives an empty value, just like an empty answer.
    const QString prefixo = Nome + u'=';
    for (const QString& p : fsParams)
        if (p.startsWith(prefixo))
            return p.mid(prefixo.size()).toLatin1();
    return QByteArray();
}

// ---- the driver

QByteArray TZIVoECFFiscNET::EnviaComando_ECF(const QByteArray& cmd)
{
    TZIVoECFFiscNETComando& c = *fsFiscNETComando;
    // A non-empty cmd has the form name;parameters, with one parameter per line, and these are
    // added as they stand, without escaping. An empty cmd means the command was already built
    // through Cmd, which is how Envia calls this.
    if (!cmd.isEmpty()) {
        const qsizetype p = cmd.indexOf(';');
        c.SetNomeComando(QString::fromLatin1(p >= 0 ? cmd.left(p) : cmd));
        if (p >= 0)
            for (const QByteArray& l : cmd.mid(p + 1).split('\n'))
                if (!l.trimmed().isEmpty())
                    c.Params().append(l);
    }
    // Built once, before the transmission loop, so a repeated transmission carries the same
    // counter and size.
    const QByteArray quadro = c.Comando();
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    fsFiscNETResposta->SetResposta(QByteArray());

    const int tempo = TimeOut();
    // The command's time-out can only lengthen the configured one. The guard puts the old value
    // back on every way out, exceptions included.
    if (c.TimeOut() > tempo)
        SetTimeOut(c.TimeOut());
    auto restaura = qScopeGuard([&] { SetTimeOut(tempo); });
    TZIVoDevice* dev = Device();
    dev->SetTimeOutEscrita(2000);
    dev->Limpar();
    // Repeats until TransmitirComando reports success; the only other way out is an exception from
    // one of the calls inside. The device is cleared again before each attempt.
    while (fpComandoEnviado.isEmpty()) {
        dev->Limpar();
        if (TransmitirComando(quadro))
            fpComandoEnviado = quadro;
    }
    LerResposta();

    QString erro;
    int codigo = 0;
    try {
        fsFiscNETResposta->SetResposta(fpRespostaComando);
        codigo = fsFiscNETResposta->CodRetorno();
        // Only codes above zero count as errors. Both texts are decoded from the printer's code
        // page and joined to the code, and this is the text that Contem searches later.
        if (codigo > 0)
            erro = QStringLiteral("Erro: %1 - ").arg(codigo) +
                   DecodificarPaginaDeCodigoECF(fsFiscNETResposta->Valor(QStringLiteral("NomeErro"))) + u'\n' +
                   DecodificarPaginaDeCodigoECF(fsFiscNETResposta->Valor(QStringLiteral("Circunstancia")));
    } catch (const EZIVoECFErro& e) {
        // A reply that cannot be parsed leaves codigo at 0, so it goes on to the exception below
        // and not to the paper warning.
        erro = QStringLiteral("Resposta do ECF inválida\r\n") + e.Message();
    }
    if (!erro.isEmpty()) {
        const QString mensagem = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                                 QStringLiteral("\r\n\r\n") + erro;
        // These three codes lead to AvisarSemPapel instead of the exception. If that returns, the
        // caller goes on with this reply, in which the value it looks for may be missing.
        if (codigo == 7003 || codigo == 7004 || codigo == 15011)
            AvisarSemPapel();
        else
            throw EZIVoECFSemResposta(mensagem);
    } else
        Dorme(IntervaloAposComando());
    return fpRespostaComando;
}

bool TZIVoECFFiscNET::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    // A closing brace alone does not end the reading: a full reply has at least three semicolons,
    // after the counter, the return code and the values.
    return Retorno.endsWith('}') && Retorno.count(';') > 2;
}

TZIVoECFFiscNETComando& TZIVoECFFiscNET::Cmd(const QString& Nome, int TimeOut)
{
    fsFiscNETComando->SetNomeComando(Nome);
    // Has to follow SetNomeComando, which sets the time-out to zero.
    fsFiscNETComando->SetTimeOut(TimeOut);
    return *fsFiscNETComando;
}

void TZIVoECFFiscNET::Envia() { EnviaComando(QByteArray()); }

QByteArray TZIVoECFFiscNET::Valor(const QString& Nome) const { return fsFiscNETResposta->Valor(Nome); }

qint64 TZIVoECFFiscNET::LeInteiro(const QString& Registrador)
{
    Cmd(QStringLiteral("LeInteiro")).AddParamString(QStringLiteral("NomeInteiro"), Registrador.toLatin1());
    Envia();
    return Numero(Valor(QStringLiteral("ValorInteiro")));
}

double TZIVoECFFiscNET::LeMoeda(const QString& Registrador)
{
    Cmd(QStringLiteral("LeMoeda")).AddParamString(QStringLiteral("NomeDadoMonetario"), Registrador.toLatin1());
    Envia();
    QString v = QString::fromLatin1(Valor(QStringLiteral("ValorMoeda")));
    // The points that group thousands are removed first: "1.234,56" goes to StrToFloatDef as
    // "1234,56". Text that is no number gives 0.
    v.remove(u'.');
    return StrToFloatDef(v, 0);
}

QByteArray TZIVoECFFiscNET::LeTexto(const QString& Registrador)
{
    Cmd(QStringLiteral("LeTexto")).AddParamString(QStringLiteral("NomeTexto"), Registrador.toLatin1());
    Envia();
    return Valor(QStringLiteral("ValorTexto"));
}

bool TZIVoECFFiscNET::LeIndicador(const QString& Indicador)
{
    Cmd(QStringLiteral("LeIndicador")).AddParamString(QStringLiteral("NomeIndicador"), Indicador.toLatin1());
    Envia();
    return Valor(QStringLiteral("ValorNumericoIndicador")) == "1";
}

QString TZIVoECFFiscNET::Contador(const QString& Registrador, int Largura)
{
    // Fills the number with zeros on the left up to Largura: 123 with width 6 gives "000123". An
    // answer that is no number has already become 0 in LeInteiro.
    const QString n = QString::number(LeInteiro(Registrador));
    return n.size() > Largura ? n.left(Largura) : ZerosEsquerda(n, Largura);
}

// ---- activation

void TZIVoECFFiscNET::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: ") + ModeloStr() +
                           QStringLiteral(" requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)"));
    TZIVoECFClass::Ativar();
    // The caches are emptied so that values read from a printer used earlier are not returned for
    // this one. Here -1 means that the rounding mode was not read yet, and 99 that BaseTotalDia
    // has not searched yet.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumLoja.clear();
    fsArredonda = -1;
    fsComandoVendeItem.clear();
    fsMarcaECF.clear();
    fsModeloECF.clear();
    fsBaseTotalDiaMeioPagamento = 99;
    fsBaseTotalDiaNaoFiscal = 99;
    fpDecimaisQtd = 3;
    fpDecimaisPreco = 3;
    try {
        // The first exchange with the printer, which proves that it answers. It also fills
        // fsNumVersao, which DataHora, PoucoPapel and HorarioVerao compare when a command fails.
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        PAF();
        const QString marca = DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("Marca")));
        fpModeloStr = QStringLiteral("FiscNET: ") + marca;
        fsMarcaECF = Trim(marca).toLower();
        fsModeloECF = DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("Modelo")));
        fpModeloStr += QStringLiteral(" - ") + fsModeloECF;
        if (fsModeloECF == u"TPF2001")
            fpColunas = 40;
        else if ((!fsModeloECF.isEmpty() &&
                  QStringLiteral("X5|3202DT|ELGIN FIT|ELGIN K|URANO/1FIT LOGGER|ZPM/1FIT LOGGER").contains(fsModeloECF)) ||
                 fsModeloECF.toLower().contains(QLatin1String("simulador")))
            fpColunas = 48;
    } catch (...) {
        // The base class activation has already run, so a failure after it must deactivate again
        // before the error goes on.
        Desativar();
        throw;
    }
}

// ---- readers

QDateTime TZIVoECFFiscNET::LeDataHora(const QString& Data, const QString& Hora)
{
    Cmd(QStringLiteral("LeData")).AddParamString(QStringLiteral("NomeData"), Data.toLatin1());
    Envia();
    // The date is taken out before the second command, because its reply replaces the first one.
    const QDate data = QDate::fromString(QString::fromLatin1(Valor(QStringLiteral("ValorData"))), QStringLiteral("dd/MM/yyyy"));
    Cmd(QStringLiteral("LeHora")).AddParamString(QStringLiteral("NomeHora"), Hora.toLatin1());
    Envia();
    const QByteArray h = Valor(QStringLiteral("ValorHora"));
    // The parts are cut at fixed places of HH:mm:ss, so "08:05:30" gives 8, 5 and 30. An empty
    // answer gives midnight.
    return QDateTime(data, QTime(h.mid(0, 2).toInt(), h.mid(3, 2).toInt(), h.mid(6, 2).toInt()));
}

QDateTime TZIVoECFFiscNET::DataHora()
{
    Cmd(QStringLiteral("LeData")).AddParamString(QStringLiteral("NomeData"), "Data");
    Envia();
    const QDate data = QDate::fromString(QString::fromLatin1(Valor(QStringLiteral("ValorData"))), QStringLiteral("dd/MM/yyyy"));
    try {
        Cmd(QStringLiteral("LeHora")).AddParamString(QStringLiteral("NomeHora"), "Hora");
        Envia();
    } catch (const Exception&) {
        // With this version a failed time request is tolerated, and the time comes from Agora()
        // while the date stays the printer's. With others the error goes on to the caller.
        if (fsNumVersao != u"01.00.01")
            throw;
        return QDateTime(data, Agora().time());
    }
    const QByteArray h = Valor(QStringLiteral("ValorHora"));
    return QDateTime(data, QTime(h.mid(0, 2).toInt(), h.mid(3, 2).toInt(), h.mid(6, 2).toInt()));
}

QString TZIVoECFFiscNET::NumCupom() { return Contador(QStringLiteral("COO"), 6); }

QString TZIVoECFFiscNET::NumECF()
{
    // Asked from the printer once and kept until the next Ativar, unlike NumCupom, which reads its
    // register at each call.
    if (fsNumECF.isEmpty())
        fsNumECF = Contador(QStringLiteral("ECF"), 5);
    return fsNumECF;
}

QString TZIVoECFFiscNET::NumLoja()
{
    if (fsNumLoja.isEmpty())
        fsNumLoja = Contador(QStringLiteral("Loja"), 3);
    return fsNumLoja;
}

QString TZIVoECFFiscNET::NumSerie() { return Trim(DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("NumeroSerieECF")))); }
QString TZIVoECFFiscNET::NumSerieMFD() { return DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("NumeroSerieMFD"))); }

QString TZIVoECFFiscNET::NumVersao()
{
    // Empty also marks "not read yet", so an empty answer is not remembered and the next call asks
    // again.
    if (fsNumVersao.isEmpty())
        fsNumVersao = DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("VersaoSW")));
    return fsNumVersao;
}

double TZIVoECFFiscNET::Subtotal() { return LeMoeda(QStringLiteral("TotalDocLiquido")); }
double TZIVoECFFiscNET::TotalPago() { return LeMoeda(QStringLiteral("TotalDocValorPago")); }
QString TZIVoECFFiscNET::NumReducoesZRestantes() { return Contador(QStringLiteral("CRZRestantes"), 6); }
QString TZIVoECFFiscNET::CNPJ() { return DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("CNPJ"))); }
QString TZIVoECFFiscNET::IE() { return DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("IE"))); }
QString TZIVoECFFiscNET::IM() { return DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("IM"))); }
QByteArray TZIVoECFFiscNET::Cliche() { return LeTexto(QStringLiteral("Cliche")); }
QString TZIVoECFFiscNET::UsuarioAtual() { return Contador(QStringLiteral("ContadorProprietarios"), 3); }

QString TZIVoECFFiscNET::PAF()
{
    fsPAF = DecodificarPaginaDeCodigoECF(LeTexto(QStringLiteral("TextoLivre")));
    return fsPAF;
}

QDateTime TZIVoECFFiscNET::DataMovimento()
{
    // Either indicator, DiaAberto or DiaFechado, makes the opening date the answer; when both are
    // off the printer's current date is used. These read ValorTextoIndicador, not the numeric
    // field that LeIndicador checks, so that helper cannot replace them. The time is set to
    // midnight.
    Cmd(QStringLiteral("LeIndicador"), 15).AddParamString(QStringLiteral("NomeIndicador"), "DiaAberto");
    Envia();
    bool aberto = Valor(QStringLiteral("ValorTextoIndicador")) == "1";
    Cmd(QStringLiteral("LeIndicador")).AddParamString(QStringLiteral("NomeIndicador"), "DiaFechado");
    Envia();
    aberto = aberto || Valor(QStringLiteral("ValorTextoIndicador")) == "1";
    Cmd(QStringLiteral("LeData")).AddParamString(QStringLiteral("NomeData"), aberto ? "DataAbertura" : "Data");
    Envia();
    const QDate d = QDate::fromString(QString::fromLatin1(Valor(QStringLiteral("ValorData"))), QStringLiteral("dd/MM/yyyy"));
    return QDateTime(d, QTime(0, 0));
}

QDateTime TZIVoECFFiscNET::DataHoraUltimaReducaoZ()
{
    // NumCRZ gives six digits with leading zeros; passing through a number turns "000123" into
    // "123", the form used between the brackets of both register names.
    const QString n = QString::number(NumCRZ().toInt());
    Cmd(QStringLiteral("LeData")).AddParamString(QStringLiteral("NomeData"), ("DataReducao[" + n + "]").toLatin1());
    Envia();
    const QDate d = QDate::fromString(QString::fromLatin1(Valor(QStringLiteral("ValorData"))), QStringLiteral("dd/MM/yyyy"));
    try {
        Cmd(QStringLiteral("LeHora")).AddParamString(QStringLiteral("NomeHora"), ("HoraReducao[" + n + "]").toLatin1());
        Envia();
    } catch (const Exception& e) {
        // Code 11000 on the time request is accepted, and the date is then returned with midnight.
        // Other failures go on to the caller.
        if (!Contem(e, "11000"))
            throw;
        return QDateTime(d, QTime(0, 0));
    }
    const QByteArray h = Valor(QStringLiteral("ValorHora"));
    return QDateTime(d, QTime(h.mid(0, 2).toInt(), h.mid(3, 2).toInt(), h.mid(6, 2).toInt()));
}

double TZIVoECFFiscNET::GrandeTotal() { return LeMoeda(QStringLiteral("GT")); }
QString TZIVoECFFiscNET::NumCRO() { return Contador(QStringLiteral("CRO"), 6); }
QString TZIVoECFFiscNET::NumCCF() { return Contador(QStringLiteral("CCF"), 6); }
QString TZIVoECFFiscNET::NumCRZ() { return Contador(QStringLiteral("CRZ"), 6); }
QString TZIVoECFFiscNET::NumGNF() { return Contador(QStringLiteral("GNF"), 6); }
QString TZIVoECFFiscNET::NumGRG() { return Contador(QStringLiteral("GRG"), 6); }
QString TZIVoECFFiscNET::NumCDC() { return Contador(QStringLiteral("CDC"), 6); }
QString TZIVoECFFiscNET::NumCFC() { return Contador(QStringLiteral("CFC"), 6); }
QString TZIVoECFFiscNET::NumCOOInicial() { return Contador(QStringLiteral("COOInicioDia"), 6); }
int TZIVoECFFiscNET::NumUltItem() { return int(LeInteiro(QStringLiteral("ContadorDocUltimoItemVendido"))); }
double TZIVoECFFiscNET::VendaBruta() { return LeMoeda(QStringLiteral("TotalDiaVendaBruta")); }
double TZIVoECFFiscNET::TotalTroco() { return LeMoeda(QStringLiteral("TotalDiaTroco")); }
double TZIVoECFFiscNET::TotalAcrescimos() { return LeMoeda(QStringLiteral("TotalDiaAcrescimos")); }
double TZIVoECFFiscNET::TotalAcrescimosISSQN() { return LeMoeda(QStringLiteral("TotalDiaAcrescimosISSQN")); }
double TZIVoECFFiscNET::TotalAcrescimosOPNF() { return LeMoeda(QStringLiteral("TotalDiaAcrescimosNaoFiscais")); }
double TZIVoECFFiscNET::TotalCancelamentos() { return LeMoeda(QStringLiteral("TotalDiaCancelamentosIcms")); }
double TZIVoECFFiscNET::TotalCancelamentosISSQN() { return LeMoeda(QStringLiteral("TotalDiaCancelamentosISSQN")); }
double TZIVoECFFiscNET::TotalCancelamentosOPNF() { return LeMoeda(QStringLiteral("TotalDiaCancelamentosNaoFiscais")); }
double TZIVoECFFiscNET::TotalDescontos() { return LeMoeda(QStringLiteral("TotalDiaDescontos")); }
double TZIVoECFFiscNET::TotalDescontosISSQN() { return LeMoeda(QStringLiteral("TotalDiaDescontosISSQN")); }
double TZIVoECFFiscNET::TotalDescontosOPNF() { return LeMoeda(QStringLiteral("TotalDiaDescontosNaoFiscais")); }
double TZIVoECFFiscNET::TotalSubstituicaoTributaria() { return LeMoeda(QStringLiteral("TotalDiaSubstituicaoTributariaICMS")); }
double TZIVoECFFiscNET::TotalSubstituicaoTributariaISSQN()
{
    return LeMoeda(QStringLiteral("TotalDiaSubstituicaoTributariaISSQN"));
}
double TZIVoECFFiscNET::TotalIsencao() { return LeMoeda(QStringLiteral("TotalDiaIsencaoICMS")); }
double TZIVoECFFiscNET::TotalIsencaoISSQN() { return LeMoeda(QStringLiteral("TotalDiaIsencaoISSQN")); }
double TZIVoECFFiscNET::TotalNaoTributado() { return LeMoeda(QStringLiteral("TotalDiaNaoTributadoICMS")); }
double TZIVoECFFiscNET::TotalNaoTributadoISSQN() { return LeMoeda(QStringLiteral("TotalDiaNaoTributadoISSQN")); }

TZIVoECFEstado TZIVoECFFiscNET::Estado()
{
    if (!Ativo())
        return fpEstado = estNaoInicializada;
    switch (LeInteiro(QStringLiteral("EstadoFiscal"))) {
    case 1: fpEstado = estLivre; break;
    // Answer 2 stands for both selling and paying, so the driver's own fsEmPagamento decides
    // between them.
    case 2: fpEstado = fsEmPagamento ? estPagamento : estVenda; break;
    case 4:
    case 8:
    case 16: fpEstado = estPagamento; break;
    case 32:
    case 64: fpEstado = estRelatorio; break;
    case 128: fpEstado = estNaoFiscal; break;
    default: fpEstado = estDesconhecido;
    }
    // The indicators cost a second exchange and can only change a free or unknown state, so a
    // document in progress keeps its state. Bit 5 is tested first: a value of 160, with bits 5 and
    // 7 both set, gives estBloqueada, while 128 gives estRequerZ.
    if (fpEstado == estDesconhecido || fpEstado == estLivre) {
        const qint64 ind = LeInteiro(QStringLiteral("Indicadores"));
        if (ind & (1 << 5))
            fpEstado = estBloqueada;
        else if (ind & (1 << 7))
            fpEstado = estRequerZ;
    }
    return fpEstado;
}

bool TZIVoECFFiscNET::GavetaAberta() { return LeIndicador(QStringLiteral("SensorGaveta")); }

bool TZIVoECFFiscNET::PoucoPapel()
{
    try {
        return LeIndicador(QStringLiteral("SensorPoucoPapel"));
    } catch (const Exception&) {
        // For this version a failed query counts as "no", so the caller gets an answer; the same
        // rule is used in HorarioVerao.
        if (fsNumVersao == u"01.00.01")
            return false;
        throw;
    }
}

bool TZIVoECFFiscNET::HorarioVerao()
{
    try {
        return LeIndicador(QStringLiteral("HorarioVerao"));
    } catch (const Exception&) {
        if (fsNumVersao == u"01.00.01")
            return false;
        throw;
    }
}

bool TZIVoECFFiscNET::Arredonda()
{
    if (fsArredonda < 0) {
        try {
            fsArredonda = int(LeInteiro(QStringLiteral("Arredondamento")));
        } catch (const Exception& e) {
            // A printer that does not know the register name gets the value 1, which makes the
            // result false. The value is kept, so the failing request is not repeated until the
            // next Ativar. Other errors leave -1 in place and are thrown.
            if (!Contem(e, "ErroProtNomeRegistrador"))
                throw;
            fsArredonda = 1;
        }
    }
    return fsArredonda == 0 || fsArredonda == 2;
}

bool TZIVoECFFiscNET::ChequePronto() { return LeIndicador(QStringLiteral("SensorCheque")); }

bool TZIVoECFFiscNET::ParamDescontoISSQN()
{
    try {
        return LeInteiro(QStringLiteral("PermiteISS")) == 15;
    } catch (const Exception& e) {
        // A printer without this register counts as not having the setting; other errors are
        // passed on.
        if (!Contem(e, "ErroProtNomeRegistrador"))
            throw;
        return false;
    }
}

TZIVoECFTipoDocumento TZIVoECFFiscNET::TipoUltimoDocumento()
{
    // Several printer codes share one document type, such as 4 to 6 for docCNF and 12 to 14 for
    // docCCD. Zero and unlisted codes give docNenhum.
    switch (LeInteiro(QStringLiteral("TipoUltimoDocEmitido"))) {
    case 1: return docLX;
    case 2: return docRZ;
    case 3: return docCF;
    case 4:
    case 5:
    case 6: return docCNF;
    case 7:
    case 8: return docCFCancelamento;
    case 9: return docCNFCancelamento;
    case 10: return docCupomAdicional;
    case 11: return docLMF;
    case 12:
    case 13:
    case 14: return docCCD;
    case 15: return docRG;
    case 16: return docEstornoPagto;
    case 17: return docEstornoCCD;
    default: return docNenhum;
    }
}

// ---- tables

namespace {
// Reads the codes of a table one by one: a code the printer does not define is skipped;
// any other failure drops the table (the next use loads it again).
template <class TLista>
void CarregaTabela(std::unique_ptr<TLista>& Tabela, int De, int Ate, const char* NaoDefinido,
                   const std::function<void(int)>& Le)
{
    for (int n = De; n <= Ate; ++n) {
        try {
            Le(n);
        } catch (const Exception& e) {
            // NaoDefinido is the error name that marks a gap in the codes, so a gap does not end
            // the search and later codes are still read.
            if (Contem(e, NaoDefinido))
                continue;
            // The error is not rethrown; callers learn of it from the null table. The loop must
            // stop here because Le adds its entries through that pointer.
            Tabela.reset();
            return;
        }
    }
}

QString Dois(int n) { return ZerosEsquerda(n, 2); }
}  // namespace

void TZIVoECFFiscNET::CarregaAliquotas()
{
    TZIVoECFClass::CarregaAliquotas();
    CarregaTabela(fpAliquotas, 0, 15, "ErroCMDAliquotaNaoCarregada", [this](int n) {
        Cmd(QStringLiteral("LeAliquota")).AddParamInteger(QStringLiteral("CodAliquotaProgramavel"), n);
        Envia();
        // Created only after Envia succeeded, so an undefined code leaves neither a blank entry
        // nor a loose object.
        auto* a = new TZIVoECFAliquota;
        a->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodAliquotaProgramavel"))));
        a->SetAliquota(StrToFloatDef(QString::fromLatin1(Valor(QStringLiteral("PercentualAliquota"))), 0));
        const QByteArray icms = Valor(QStringLiteral("AliquotaICMS")).left(1).toUpper();
        // Only the first letter counts, in either case: F or N gives type S, and anything else, a
        // missing value included, gives T.
        a->SetTipo(icms == "F" || icms == "N" ? u'S' : u'T');
        fpAliquotas->Add(a);
    });
}

void TZIVoECFFiscNET::LerTotaisAliquota()
{
    // Aliquotas() can leave no table when loading failed, and then there is nothing to fill.
    // Otherwise each rate costs one exchange.
    if (!Aliquotas())
        return;
    for (TZIVoECFAliquota* a : *fpAliquotas)
        a->SetTotal(LeMoeda(QStringLiteral("TotalDiaValorAliquota[") + Trim(a->Indice()) + u']'));
}

TZIVoECFAliquota* TZIVoECFFiscNET::AchaICMSAliquota(QString& AliquotaICMS)
{
    QString texto = AliquotaICMS;
    // Leading zeros go away before the lookup: "T03" and "t3" both become "T3". A T without a
    // number behind it is refused with an exception.
    if (texto.startsWith(u'T', Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = texto.mid(1, 2).toInt(&ok);
        if (!ok)
            throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota inválida: ") + AliquotaICMS);
        texto = QStringLiteral("T") + QString::number(n);
    }
    TZIVoECFAliquota* r = TZIVoECFClass::AchaICMSAliquota(texto);
    const QString u = texto.toUpper();
    // The two-letter prefixes are tested first, since "FS1" also starts with F: it must give
    // "-11", while "F1" gives "-2".
    if (u.startsWith(u"FS"))
        texto = QStringLiteral("-11");
    else if (u.startsWith(u"NS"))
        texto = QStringLiteral("-13");
    else if (u.startsWith(u"IS"))
        texto = QStringLiteral("-12");
    else if (u.startsWith(u'F'))
        texto = QStringLiteral("-2");
    else if (u.startsWith(u'I'))
        texto = QStringLiteral("-3");
    else if (u.startsWith(u'N'))
        texto = QStringLiteral("-4");
    // The caller's string receives the code to send, even when the lookup found no entry and the
    // returned pointer is null.
    AliquotaICMS = texto;
    return r;
}

void TZIVoECFFiscNET::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    const QChar tipo = Tipo.toUpper() == u'S' ? u'S' : u'T';
    bool ok = false;
    int pos = Posicao.trimmed().toInt(&ok);
    // Without a usable position -1 is sent, and the index that counts is the one the printer
    // returns in its reply.
    if (!ok)
        pos = -1;
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("DefineAliquota"));
    c.AddParamBool(QStringLiteral("AliquotaICMS"), tipo == u'T');
    c.AddParamInteger(QStringLiteral("CodAliquotaProgramavel"), pos);
    c.AddParamString(QStringLiteral("DescricaoAliquota"),
                     ((tipo == u'T' ? QStringLiteral("ICMS: ") : QStringLiteral("ISS: ")) + FloatToStr(Aliquota) + u'%')
                         .toLatin1());
    c.AddParamDouble(QStringLiteral("PercentualAliquota"), Aliquota);
    Envia();
    // The new rate is added only to a table already loaded. Without one, the next load reads it
    // from the printer with the others.
    if (fpAliquotas) {
        auto* a = new TZIVoECFAliquota;
        a->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodAliquotaProgramavel"))));
        a->SetAliquota(Aliquota);
        a->SetTipo(tipo);
        fpAliquotas->Add(a);
    }
}

void TZIVoECFFiscNET::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    auto le = [this](int n) {
        Cmd(QStringLiteral("LeMeioPagamento")).AddParamInteger(QStringLiteral("CodMeioPagamentoProgram"), n);
        Envia();
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodMeioPagamentoProgram"))));
        f->SetDescricao(DecodificarPaginaDeCodigoECF(Valor(QStringLiteral("NomeMeioPagamento"))));
        const QByteArray v = Valor(QStringLiteral("PermiteVinculado")).left(1).toUpper();
        f->SetPermiteVinculado(v == "T" || v == "Y");
    };
    // Code -2 is read on its own first, so that it heads the list; LerTotaisFormaPagamento treats
    // the first entry separately. The test after it is needed because a failure here drops the
    // list that the second run would fill.
    CarregaTabela(fpFormasPagamento, -2, -2, "ErroCMDFormaPagamentoIndefinida", le);
    if (fpFormasPagamento)
        CarregaTabela(fpFormasPagamento, 0, 14, "ErroCMDFormaPagamentoIndefinida", le);
}

int TZIVoECFFiscNET::BaseTotalDia(const QString& Prefixo, int& Base)
{
    // Base belongs to the caller and keeps the index found, so the search, up to 100 exchanges, is
    // not repeated for later totals.
    if (Base != 99)
        return Base;
    // The first index the printer answers; undefined ones answer "11017". Two digits make
    // the range; a printer that answers none of them has no such registers.
    QString ultimo;
    for (int i = 0; i <= 99; ++i) {
        try {
            LeMoeda(Prefixo + u'[' + Dois(i) + u']');
            Base = i;
            return Base;
        } catch (const Exception& e) {
            // Only "11017" moves on to the next index. Any other failure is thrown at once, with
            // Base still unset.
            if (!Contem(e, "11017"))
                throw;
            ultimo = e.Message();
        }
    }
    throw EZIVoECFErro(ultimo);
}

void TZIVoECFFiscNET::LerTotaisFormaPagamento()
{
    TZIVoECFFormasPagamento* lista = FormasPagamento();
    if (!lista)
        return;
    for (int p = 0; p < lista->Count(); ++p) {
        if (p == 0)
            lista->Objects(p)->SetTotal(LeMoeda(QStringLiteral("TotalDiaDinheiro")));
        else {
            // The first entry has its own register, so the second one (p = 1) uses the base
            // itself: with base 1, p = 3 reads TotalDiaMeioPagamento[03]; with base 0 it reads
            // [02].
            const int base = BaseTotalDia(QStringLiteral("TotalDiaMeioPagamento"), fsBaseTotalDiaMeioPagamento);
            lista->Objects(p)->SetTotal(LeMoeda(QStringLiteral("TotalDiaMeioPagamento[") + Dois(base + p - 1) + u']'));
        }
    }
}

void TZIVoECFFiscNET::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    bool ok = false;
    const int pos = Posicao.trimmed().toInt(&ok);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("DefineMeioPagamento"));
    // Without a valid position the code is left out of the command, where the rates send -1
    // instead. The list entry below takes its index from the reply in both cases.
    if (ok && pos >= 0)
        c.AddParamInteger(QStringLiteral("CodMeioPagamentoProgram"), pos);
    // The same text fills both fields, cut to 80 bytes for the description and 16 for the name.
    c.AddParamString(QStringLiteral("DescricaoMeioPagamento"), Descricao.left(80));
    c.AddParamString(QStringLiteral("NomeMeioPagamento"), Descricao.left(16));
    c.AddParamBool(QStringLiteral("PermiteVinculado"), PermiteVinculado);
    Envia();
    if (fpFormasPagamento) {
        TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
        f->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodMeioPagamentoProgram"))));
        f->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
        f->SetPermiteVinculado(PermiteVinculado);
    }
}

void TZIVoECFFiscNET::CarregaRelatoriosGerenciais()
{
    TZIVoECFClass::CarregaRelatoriosGerenciais();
    CarregaTabela(fpRelatoriosGerenciais, 0, 19, "ErroCMDGerencialNaoDefinido", [this](int n) {
        Cmd(QStringLiteral("LeGerencial")).AddParamInteger(QStringLiteral("CodGerencial"), n);
        Envia();
        auto* r = new TZIVoECFRelatorioGerencial;
        r->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodGerencial"))));
        r->SetDescricao(DecodificarPaginaDeCodigoECF(Valor(QStringLiteral("NomeGerencial"))));
        fpRelatoriosGerenciais->Add(r);
    });
}

void TZIVoECFFiscNET::LerTotaisRelatoriosGerenciais()
{
    // RelatoriosGerenciais() may return null, which skips the loop. The stored index goes into
    // CER[...] just as the printer gave it, at one exchange per report.
    if (TZIVoECFRelatoriosGerenciais* lista = RelatoriosGerenciais())
        for (TZIVoECFRelatorioGerencial* r : *lista)
            r->SetContador(int(LeInteiro(QStringLiteral("CER[") + r->Indice() + u']')));
}

void TZIVoECFFiscNET::ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao)
{
    bool ok = false;
    const int pos = Posicao.trimmed().toInt(&ok);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("DefineGerencial"));
    if (ok && pos >= 0)
        c.AddParamInteger(QStringLiteral("CodGerencial"), pos);
    c.AddParamString(QStringLiteral("DescricaoGerencial"), Descricao);
    c.AddParamString(QStringLiteral("NomeGerencial"), Descricao);
    Envia();
    // The index must be read from the reply here, before another command replaces it.
    if (fpRelatoriosGerenciais) {
        auto* r = new TZIVoECFRelatorioGerencial;
        r->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodGerencial"))));
        r->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
        fpRelatoriosGerenciais->Add(r);
    }
}

void TZIVoECFFiscNET::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    CarregaTabela(fpComprovantesNaoFiscais, 0, 14, "ErroCMDNaoFiscalIndefinido", [this](int n) {
        Cmd(QStringLiteral("LeNaoFiscal")).AddParamInteger(QStringLiteral("CodNaoFiscal"), n);
        Envia();
        auto* c = new TZIVoECFComprovanteNaoFiscal;
        c->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodNaoFiscal"))));
        c->SetDescricao(DecodificarPaginaDeCodigoECF(Valor(QStringLiteral("NomeNaoFiscal"))));
        fpComprovantesNaoFiscais->Add(c);
    });
}

void TZIVoECFFiscNET::LerTotaisComprovanteNaoFiscal()
{
    TZIVoECFComprovantesNaoFiscais* lista = ComprovantesNaoFiscais();
    if (!lista)
        return;
    for (int p = 0; p < lista->Count(); ++p) {
        // Registers follow the place in the list, not Indice: with base 1, the third kind (p = 2)
        // reads TotalDiaNaoFiscal[03] and CON[03]. The base is found with the totals and used for
        // the counters too, so the order of the list must not change.
        const int base = BaseTotalDia(QStringLiteral("TotalDiaNaoFiscal"), fsBaseTotalDiaNaoFiscal);
        lista->Objects(p)->SetTotal(LeMoeda(QStringLiteral("TotalDiaNaoFiscal[") + Dois(base + p) + u']'));
        lista->Objects(p)->SetContador(int(LeInteiro(QStringLiteral("CON[") + Dois(base + p) + u']')));
    }
}

void TZIVoECFFiscNET::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    bool ok = false;
    int pos = Posicao.trimmed().toInt(&ok);
    if (!ok)
        pos = -1;
    const QChar t = Tipo.isEmpty() ? u' ' : Tipo.at(0).toUpper();
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("DefineNaoFiscal"));
    c.AddParamInteger(QStringLiteral("CodNaoFiscal"), pos);
    c.AddParamString(QStringLiteral("DescricaoNaoFiscal"), Descricao);
    c.AddParamString(QStringLiteral("NomeNaoFiscal"), Descricao);
    // The flag is false when Tipo starts with "-", "0" or F in either case. Anything else gives
    // true, an empty Tipo included, which was turned into a space above.
    c.AddParamBool(QStringLiteral("TipoNaoFiscal"), !(t == u'-' || t == u'0' || t == u'F'));
    Envia();
    if (fpComprovantesNaoFiscais) {
        auto* n = new TZIVoECFComprovanteNaoFiscal;
        n->SetIndice(QString::fromLatin1(Valor(QStringLiteral("CodNaoFiscal"))));
        n->SetDescricao(DecodificarPaginaDeCodigoECF(Descricao));
        fpComprovantesNaoFiscais->Add(n);
    }
}
