// The Urano driver's exchange: framing, status bytes and their messages, activation, the
// printer's state from the raw status reply and the readers of the registers.

#include "ZIVoECFUrano.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

namespace {

// Commands whose reply is the printer's raw answer, without a status byte.
bool RespostaCrua(const QByteArray& Cmd) { return Cmd == "23XXXXX" || Cmd.startsWith("27"); }
}  // namespace

TZIVoECFUrano::TZIVoECFUrano(QObject* AOwner) : TZIVoECFClass(AOwner) { AplicaConfigModelo(ecfUrano); }

// Static and free of side effects, so a status can be turned into text without a printer.
// EnviaComando_ECF builds its exception text from it, which means callers see these strings and
// may test them.
QString TZIVoECFUrano::MensagemStatus(int Status)
{
    switch (Status) {
    // Besides a zero byte, this is what EnviaComando_ECF passes when the reply came back empty.
    case 0: return QStringLiteral("Nenhuma resposta do ECF");
    case '"': return QStringLiteral("Cancelamento inválido");
    case '#': return QStringLiteral("Abertura do Dia inválida");
    case '$': return QStringLiteral("Aliquota inexistente");
    case '%':
    case '\'':
    case ')': return QStringLiteral("Erro na gravação da Memoria Fiscal");
    case '(': return QStringLiteral("Impressora em intervenção técnica");
    case '*': return QStringLiteral("Indice de Aliquota inválido");
    case ',':
    case '=': return QStringLiteral("Desconto Inválido");
    case '/': return QStringLiteral("Violaçao da memoria RAM");
    case '0': return QStringLiteral("Comando aceito apenas durante Interveção Técnica");
    case '2': return QStringLiteral("Fechamendo do dia (Redução Z) não realizada");
    case '3': return QStringLiteral("Fechamendo do dia (Redução Z) já realizada");
    case '4': return QStringLiteral("Comando fora da sequência");
    case '5': return QStringLiteral("Venda não iniciada (Abra o Cupom)");
    case '6': return QStringLiteral("Não houve pagamento");
    case '7': return QStringLiteral("Cupom já totalizado");
    case '8': return QStringLiteral("Comando inexistente");
    case '9': return QStringLiteral("TimeOut de transmissão de Comando");
    case '?': return QStringLiteral("Cancelamento de Cupom Inválido");
    case 'A': return QStringLiteral("Alteração do Horário de Verão não permitida nesse momento");
    case 'B': return QStringLiteral("Aliquota já programada");
    case 'E': return QStringLiteral("Memória fiscal cheia");
    case 'G': return QStringLiteral("Código de Produto inválido");
    case 'H': return QStringLiteral("Limite do Valor Total por Item ultrapassado");
    // AbreCupom looks for "já impresso" in the exception text to let the coupon go on, so
    // rewording this message would make that case fail there.
    case 'I': return QStringLiteral("Cabeçalho já impresso");
    case 'J': return QStringLiteral("Alteração do Horário de Verão, somente após Redução Z");
    case 'K': return QStringLiteral("Alteração do Horário de Verão, permitida apenas 1 vez ao dia");
    case 'L': return QStringLiteral("Relógio Inconsistente");
    case 'R': return QStringLiteral("Falta Papel para autenticar documento");
    case 'S': return QStringLiteral("Não há item a descontar");
    case 'T': return QStringLiteral("Item a cancelar inexistente");
    case 'U': return QStringLiteral("Item já cancelado");
    case 'W': return QStringLiteral("Falta de Papel");
    case 'X': return QStringLiteral("Acrescimo no SubTotal inválido");
    case 'Y': return QStringLiteral("Desconto no SubTotal inválido");
    case '[': return QStringLiteral("Total do Item Vendido resulta em Zero");
    case ']': return QStringLiteral("Indice de Forma de Pagamento inválido");
    case '^': return QStringLiteral("Indice de Forma de Pagamento já programado");
    case '`': return QStringLiteral("Limite de autenticação alcançado");
    case 'a': return QStringLiteral("Indice de Forma de Pagamento não programado");
    case 'b': return QStringLiteral("Valor Unitário inválido");
    case 'c': return QStringLiteral("Quantidade inválida");
    case 'd': return QStringLiteral("Aliquota inválida");
    case 'i': return QStringLiteral("Vinculado não encontrado");
    case 'j': return QStringLiteral("Valor da Aliquota inválido");
    case 'm': return QStringLiteral("Número de Vinculados por cupom, excedido");
    case 'n': return QStringLiteral("Vinculado cheio");
    case 'o': return QStringLiteral("Acrescimo financeiro não habilitado");
    // A byte without a case of its own is shown as its decimal code: 'Z' ends the message with 90.
    default: return QStringLiteral("Erro retornado pelo ECF: ") + ZerosEsquerdaMinimo(Status, 2);
    }
}

// ---- the exchange

QByteArray TZIVoECFUrano::EnviaComando_ECF(const QByteArray& cmd)
{
    // The send loop below runs while this is empty, so a frame left from the previous command
    // would keep the new one from being sent.
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // Whatever happens, the next command announces its own reply length.
    struct Zera {
        // A reference to the member, so the destructor resets it on a normal return and on a throw
        // alike. Until then the announced length stands, because VerificaFimLeitura reads it while
        // LerResposta collects the bytes.
        int& Bytes;
        ~Zera() { Bytes = 0; }
    } zera{fsBytesResp};

    const bool crua = RespostaCrua(cmd);
    // The command text goes out as it is after the two prefix bytes: "23XXXXX" becomes a frame of
    // 9 bytes.
    const QByteArray frame = QByteArray(1, ESC) + 'f' + cmd;
    TZIVoDevice* dev = Device();
    if (dev) {
        dev->SetTimeOutEscrita(2000);
        dev->Limpar();
    }
    while (fpComandoEnviado.isEmpty()) {
        if (dev)
            dev->Limpar();
        if (TransmitirComando(frame))
            fpComandoEnviado = frame;
    }
    Dorme(300);
    LerResposta();

    // A raw reply must leave before the status test: the 'v' that Estado reads as a free printer
    // would otherwise be taken for an error status and throw.
    if (crua)
        return fpRespostaComando;

    // Data without the status byte; a reply of one byte, or none, gives an empty result.
    const QByteArray resultado = fpRespostaComando.mid(1);
    // The cast to quint8 keeps bytes from 0x80 up positive, so they reach the default message as
    // 128 to 255.
    const int status = fpRespostaComando.isEmpty() ? 0 : quint8(fpRespostaComando.at(0));
    if (status != '!') {
        const QString erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() + QStringLiteral("\n\n") +
                             MensagemStatus(status);
        // Paper out is the one error status that does not throw. It is announced through
        // AvisarSemPapel and the data is returned as after a success, so callers go on as if the
        // command had been accepted.
        if (status != 'W')
            throw EZIVoECFSemResposta(erro);
        AvisarSemPapel();
        return resultado;
    }
    // Reached only after a '!' status; raw replies and the paper-out case return without this
    // wait.
    Dorme(IntervaloAposComando());
    return resultado;
}

bool TZIVoECFUrano::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    // The extra 1 is the status byte. With the default 0 a single byte ends the reply, which also
    // suits the one-character raw answers; a register read announces 21 and waits for 22 bytes; -1
    // gives 0, so whatever has arrived is enough.
    return Retorno.size() >= fsBytesResp + 1;
}

// ---- activation

void TZIVoECFUrano::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    // Set before the base activation runs, so that the handshake is already in place when it does.
    Device()->SetHandShake(hsRTS_CTS);
    TZIVoECFClass::Ativar();
    // The cached texts must go before the probe below: an old version number would let NumVersao
    // answer without asking the printer, and another printer could now be on the port.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumCRO.clear();
    fpIdentificaConsumidorRodape = true;
    try {
        // Reading the version is the test that a printer answers. An empty text and an exception
        // from the exchange end the same way: the driver is deactivated again and the error goes
        // on to the caller.
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        Desativar();
        throw;
    }
}

// ---- registers

QByteArray TZIVoECFUrano::RetornaInfoECF(const QString& Registrador)
{
    // Has to be set before every register read, since EnviaComando_ECF puts it back to 0. Register
    // 26 is asked for as "2426XXXXX".
    fsBytesResp = 21;
    return EnviaComando("24" + Registrador.toLatin1() + "XXXXX").trimmed();
}

QString TZIVoECFUrano::Registro(int Numero)
{
    return QString::fromLatin1(RetornaInfoECF(ZerosEsquerda(Numero, 2)));
}

double TZIVoECFUrano::ValorRegistro(int Numero)
{
    QString texto = Registro(Numero);
    const qsizetype ponto = texto.indexOf(u'.');
    // StrToFloatDef gets the text with the separator of FormatoBrasil: where that is a comma,
    // "1234.56" is converted as "1234,56".
    if (ponto >= 0)
        texto[ponto] = FormatoBrasil().DecimalSeparator;
    return ArredondaDecimais(StrToFloatDef(texto, 0), 2, raMeioAcima);
}

// ---- state

TZIVoECFEstado TZIVoECFUrano::Estado()
{
    // An inactive driver answers without sending anything.
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    const QByteArray r = EnviaComando("23XXXXX");
    // The reply is raw, so an error status cannot throw here; an empty reply becomes 0 and ends as
    // estDesconhecido.
    switch (r.isEmpty() ? 0 : quint8(r.at(0))) {
    case 'v': fpEstado = estLivre; break;
    case 'w': fpEstado = estVenda; break;
    case 'x':
    case 'y': fpEstado = estPagamento; break;
    case '2': fpEstado = estRequerZ; break;
    case '|': fpEstado = estBloqueada; break;
    case '}':
    case '~':
    case 0x7F: fpEstado = estRelatorio; break;
    default: fpEstado = estDesconhecido;
    }
    return fpEstado;
}

bool TZIVoECFUrano::GavetaAberta() { return false; }

// The "27" prefix makes this a raw reply, compared whole: an empty or different answer counts as
// enough paper.
bool TZIVoECFUrano::PoucoPapel() { return EnviaComando("271XXXXX") == "1"; }

bool TZIVoECFUrano::HorarioVerao() { return false; }

bool TZIVoECFUrano::Arredonda() { return false; }

// ---- information

QDateTime TZIVoECFUrano::DataHora()
{
    QString data = Registro(27);
    data.replace(u'/', FormatoBrasil().DateSeparator);
    const QString hora = Registro(28);
    bool okD = false, okM = false, okA = false;
    // The fields are cut by position, so the separators do not matter: "05/03/24" gives day 5,
    // month 3 and year 2000 + 24.
    const int d = data.mid(0, 2).toInt(&okD), m = data.mid(3, 2).toInt(&okM), a = data.mid(6, 2).toInt(&okA);
    const QDate dia = okD && okM && okA ? QDate(2000 + a, m, d) : QDate();
    // An unreadable or impossible date returns a null QDateTime, which callers can test with
    // isValid.
    if (!dia.isValid())
        return QDateTime();
    // The time is not checked as the date is: a part that is not a number counts as 0, so an empty
    // register 28 gives midnight.
    return QDateTime(dia, QTime(hora.mid(0, 2).toInt(), hora.mid(3, 2).toInt(), hora.mid(6, 2).toInt()));
}

QString TZIVoECFUrano::NumCupom() { return Registro(18); }

QString TZIVoECFUrano::NumECF()
{
    // Asked once per activation, as Ativar clears it. An empty answer is not kept, so the next
    // call asks again.
    if (fsNumECF.isEmpty())
        fsNumECF = Registro(26);
    return fsNumECF;
}

QString TZIVoECFUrano::NumSerie() { return Registro(25); }

QString TZIVoECFUrano::NumVersao()
{
    // Normally filled by the probe in Ativar, after which no further command is sent for it.
    if (fsNumVersao.isEmpty())
        fsNumVersao = Registro(97);
    return fsNumVersao;
}

QString TZIVoECFUrano::NumCRO()
{
    if (fsNumCRO.isEmpty())
        fsNumCRO = Registro(23);
    return fsNumCRO;
}

QString TZIVoECFUrano::CNPJ() { return Registro(30); }
QString TZIVoECFUrano::IE() { return Registro(31); }
QString TZIVoECFUrano::NumGNF() { return Registro(20); }
QString TZIVoECFUrano::NumCRZ() { return Registro(24); }
QString TZIVoECFUrano::NumCOOInicial() { return Registro(17); }

double TZIVoECFUrano::Subtotal() { return ValorRegistro(0); }
// The driver's own sum of the payments accepted by EfetuaPagamento; no register is read.
double TZIVoECFUrano::TotalPago() { return fsTotalPago; }
double TZIVoECFUrano::GrandeTotal() { return ValorRegistro(1); }
// Costs two register reads. The difference is rounded again because subtracting two rounded
// doubles can leave a tiny binary remainder.
double TZIVoECFUrano::VendaBruta() { return ArredondaDecimais(GrandeTotal() - ValorRegistro(32), 2, raMeioAcima); }
double TZIVoECFUrano::TotalAcrescimos() { return ValorRegistro(5); }
double TZIVoECFUrano::TotalCancelamentos() { return ValorRegistro(2); }
double TZIVoECFUrano::TotalDescontos() { return ValorRegistro(4); }
double TZIVoECFUrano::TotalSubstituicaoTributaria() { return ValorRegistro(15); }
double TZIVoECFUrano::TotalNaoTributado() { return ValorRegistro(14); }
double TZIVoECFUrano::TotalIsencao() { return ValorRegistro(13); }
