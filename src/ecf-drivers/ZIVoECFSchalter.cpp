// The Schalter driver's exchange (frames, status bytes, data blocks and their check, end
// of reply and of printing), activation, the printer's state and the readers of the
// register, identification, status, user-data and X-reading blocks.

#include "ZIVoECFSchalter.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

#include <QScopeGuard>

#include <algorithm>

namespace {
// The callers pair these requests with fixed reply sizes: 8 bytes for status, 73 for registers and
// 53 for identification. Field positions used below count from 1 within those blocks, header
// included.
const QByteArray CmdStatus("\xDF\x20\x20");
const QByteArray CmdRegistros("\xE0\x20\x20");
const QByteArray CmdIdentificacao("\xE4\x20\x20");
}  // namespace

TZIVoECFSchalter::TZIVoECFSchalter(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfSchalter);
    // The constructor allows for a missing device, so parity is set just when there is one.
    if (Device())
        Device()->SetParity(parPar);
}

QByteArray TZIVoECFSchalter::PreparaComando(const QByteArray& cmd)
{
    if (cmd.isEmpty())
        return QByteArray();
    // Commands starting with n end in a carriage return and carry no check byte.
    if (cmd.at(0) == 'n')
        return ESC + cmd + '\r';
    QByteArray frame = QByteArray(1, ESC) + 'f' + cmd;
    int soma = 0;
    for (char c : frame)
        soma += quint8(c);
    // The check byte makes the whole frame add up to a multiple of 256. For the status request the
    // sum is 27 + 102 + 223 + 32 + 32 = 416, so the byte is 256 - 160 = 96. The outer remainder
    // turns 256 into 0.
    frame += char((256 - soma % 256) % 256);
    return frame;
}

// Where several codes share a text, the number is appended so they can still be told apart.
// EnviaComando_ECF handles 0 and 27 itself and does not ask for their text.
QString TZIVoECFSchalter::MensagemStatus(int Status)
{
    const QString c = QString::number(Status);
    switch (Status) {
    case 2: return QStringLiteral("Impressora não responde.");
    case 65: return QStringLiteral("Comando não permitido com a Impressora EM VENDA.");
    case 68: return QStringLiteral("Cabeçalho de Venda já impresso");
    case 69: return QStringLiteral("Cabeçalho de Venda ainda não foi impresso");
    case 70: return QStringLiteral("Valor da venda do Item é inválido");
    case 73:
    case 118: return QStringLiteral("Valor Total de Pagamentosé inferior ao Total da Venda  Erro:(") + c + u')';
    case 79: return QStringLiteral("Checksum errado. Comando inválido");
    case 80: return QStringLiteral("A palavra \"TOTAL\" não pode ser enviada para a Impressora");
    case 81: return QStringLiteral("Papel próximo do fim.");
    case 86: return QStringLiteral("Nao houve nenhum pagamento. Impossível fechar o cupom.");
    case 87: return QStringLiteral("Cupom já totalizado");
    case 88: return QStringLiteral("Não é possível cancelar VENDA, pois ainda não foi iniciada.");
    case 89: return QStringLiteral("Comando incompleto");
    case 90: return QStringLiteral("Cupom ainda está aberto. Termine a venda primeiro, ou cancele-a.");
    case 91: return QStringLiteral("Impossivel cancelar. Ultimo documento não é um Cupom Fiscal.");
    case 92:
    case 94:
    case 112: return QStringLiteral("Aliquota nao programada  Erro:(") + c + u')';
    case 99: return QStringLiteral("Impressora em Intervenção Técnica");
    case 100: return QStringLiteral("Impressora em periodo de Venda. É necessário a impressão de uma REDUÇAO Z");
    case 101: return QStringLiteral("Comando permitido somente sob Intervenção Técnica");
    case 102: return QStringLiteral("Desconto Inválido, Item já possui desconto");
    case 103: return QStringLiteral("Número de linhas comerciais excedido (8)");
    case 107: return QStringLiteral("Comando inexistente");
    case 108: return QStringLiteral("Não houve fechamento do dia Efetue uma Redução Z");
    case 110:
    case 133: return QStringLiteral("Data/Hora Inválida (") + c + u')';
    case 111:
    case 116:
    case 147:
        return QStringLiteral("Somente é permitida a alteração da hora para mais ou menos uma hora, uma vez por dia e "
                              "após a Redução Z. (Horario de verão) Erro: (") +
               c + u')';
    case 113:
        return QStringLiteral("Fechamento do dia anterior não foi realizado. Efetue uma REDUÇÃO Z para imprimir as "
                              "Vendas de HOJE.");
    case 114:
        return QStringLiteral("Dia já foi fechado (REDUÇÃO Z). Impossível vender hoje Impressora bloqueada até amanha");
    case 115: return QStringLiteral("Dia já foi fechado REDUÇÃO Z já foi efetuada");
    case 126: return QStringLiteral("Comando fora da sequencia");
    case 132: return QStringLiteral("Houve uma queda de energia");
    case 136:
    case 141: return QStringLiteral("Parâmetros de Venda de Produtos errados (") + c + u')';
    case 137: return QStringLiteral("Valor da Venda muito alto");
    case 138:
    case 148:
        return QStringLiteral("Relógio fora de operação (") + c +
               QStringLiteral("). Será necessária uma Intervenção Técnica.");
    case 144: return QStringLiteral("Cupom Vinculado Pendente. Utilize a rotina CorrigeEstadoErro");
    case 146: return QStringLiteral("Não há Cupom Vinculado pendente");
    case 149: return QStringLiteral("Nenhuma forma de pagamento foi programada");
    default: return QStringLiteral("Erro na impressora ") + ModeloStr() + QStringLiteral(" (") + c + u')';
    }
}

// ---- the exchange

QByteArray TZIVoECFSchalter::EnviaComando_ECF(const QByteArray& cmd)
{
    // The expected size goes back to 1, a lone status byte, on every exit, so one command's block
    // size cannot leak into the next.
    auto zera = qScopeGuard([this] { fsBytesResp = 1; });
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    const QByteArray frame = PreparaComando(cmd);
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);
    // Repeats until a transmission succeeds, clearing the device before each attempt. The command
    // must not be empty, because an empty frame would never satisfy the loop condition.
    while (fpComandoEnviado.isEmpty()) {
        if (dev)
            dev->Limpar();
        if (TransmitirComando(frame))
            fpComandoEnviado = frame;
    }
    Dorme(20);
    LerResposta();

    QByteArray r = fpRespostaComando;
    // An empty reply is replaced by one zero byte, which keeps the access below valid and reads as
    // status 0.
    if (r.isEmpty())
        r = QByteArray(1, '\0');
    int status = quint8(r.at(0));
    // With a negative size the reply is text ended by EOT, so the first of several bytes is data
    // and not an error code.
    if (fsBytesResp < 0 && r.size() > 1)
        status = 0;
    QString erro;
    if (status == 27) {
        // 27 is ESC, the start of a data block. The check strips the two header bytes and the
        // check byte, builds the frame again and compares: an 8-byte reply has 5 bytes of content.
        if (r.size() < 3 || PreparaComando(r.mid(2, r.size() - 3)) != r)
            erro = QStringLiteral("CheckSum do Retorno não é válido.");
    } else if (status != 0)
        erro = MensagemStatus(status);
    if (erro.isEmpty()) {
        Dorme(IntervaloAposComando());
        return r;
    }
    // Code 81 is a low-paper warning: the command was carried out, so it is reported and the reply
    // returned. Other errors are thrown.
    if (status == 81)
        AvisarSemPapel();
    else
        throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                                  QStringLiteral("\n\n") + erro);
    return r;
}

bool TZIVoECFSchalter::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    if (fsBytesResp < 0) {
        // EOT is accepted anywhere in the last three bytes, but only once nothing more is waiting
        // to be read.
        if (Retorno.right(3).contains(EOT) && (!Device() || Device()->BytesParaLer() <= 0))
            return true;
        Dorme(100);
        return false;
    }
    if (Retorno.size() >= fsBytesResp)
        return true;
    // A block was expected, but a single byte other than ESC is an error status, and no more will
    // follow. Waiting for the full size would run into the timeout.
    if (fsBytesResp > 1 && Retorno.size() == 1 && Retorno.at(0) != ESC) {
        SetAguardaImpressao(false);
        return true;
    }
    return false;
}

bool TZIVoECFSchalter::VerificaFimImpressao(QDateTime& TempoLimite)
{
    if (!EmLinha(1)) {
        Dorme(100);
        return false;
    }
    // The 8 bytes must be set before reading, because VerificaFimLeitura judges the reply by this
    // field.
    fsBytesResp = 8;
    auto zera = qScopeGuard([this] { fsBytesResp = 1; });
    try {
        Device()->Limpar();
        // The request goes straight to the device. EnviaComando_ECF would clear the sent command
        // and the reply of the exchange still in progress.
        Device()->EnviaString(PreparaComando(CmdStatus));
    } catch (const Exception&) {
    }
    Dorme(100);
    QByteArray r;
    // Up to ten reads are joined, since the block may arrive in pieces. Read errors count as no
    // data, and a false result means printing is not yet known to be finished.
    for (int i = 0; i < 10; ++i) {
        try {
            r += Device()->LeString(100);
        } catch (const Exception&) {
        }
        if (VerificaFimLeitura(r, TempoLimite))
            return true;
    }
    return false;
}

QByteArray TZIVoECFSchalter::Comando(const QByteArray& cmd, int Bytes, int TimeOut)
{
    fsBytesResp = Bytes;
    // EnviaComando_ECF resets the size as well, but this guard also covers an exception raised
    // before that point.
    auto zera = qScopeGuard([this] { fsBytesResp = 1; });
    return TimeOut > 0 ? EnviaComando(cmd, TimeOut) : EnviaComando(cmd);
}

QByteArray TZIVoECFSchalter::ComandoImpressao(const QByteArray& cmd, int TimeOut)
{
    SetAguardaImpressao(true);
    return Comando(cmd, 1, TimeOut);
}

QByteArray TZIVoECFSchalter::Operador8() { return AlinhaEsquerda(Operador(), 8).left(8).toLatin1(); }

QByteArray TZIVoECFSchalter::Bytes(const QByteArray& Bloco, int Pos, int Tamanho)
{
    // Positions start at 1. A range past the end gives a short or empty result, which callers
    // converting with toInt see as 0.
    return Pos >= 1 ? Bloco.mid(Pos - 1, Tamanho) : QByteArray();
}

double TZIVoECFSchalter::Valor(const QByteArray& Campo)
{
    QString t = Trim(QString::fromLatin1(Campo));
    // Thousands points go first, then the comma becomes the decimal point: "1.234,56" gives
    // 1234.56. Doing it the other way round would lose the decimals. Unreadable text gives 0.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? ArredondaDecimais(v, 2, raMeioAcima) : 0;
}

// ---- activation and state

void TZIVoECFSchalter::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    Device()->SetHandShake(hsRTS_CTS);
    TZIVoECFClass::Ativar();
    // Values remembered from an earlier activation may belong to another printer, so they are
    // dropped before anything is read.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsDadosUsuario.clear();
    fsDadosLeituraX.clear();
    fsBytesResp = 1;
    try {
        // Reading the serial number doubles as proof that the printer answers. On a blank number
        // or any exception the driver is deactivated again before the error goes up.
        if (Trim(NumSerie()).isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        Desativar();
        throw;
    }
}

TZIVoECFEstado TZIVoECFSchalter::Estado()
{
    if (!Ativo())
        fpEstado = estNaoInicializada;
    else if (fsEmPagamento)
        fpEstado = estPagamento;
    else {
        const QByteArray st = Comando(CmdStatus, 8);
        // The state letter is the sixth byte of the status block. A shorter reply becomes a space,
        // which falls to the default, estLivre.
        const char letra = st.size() >= 6 ? st.at(5) : ' ';
        switch (letra) {
        case 'A':
        case 'Z': fpEstado = estVenda; break;
        case 'c': fpEstado = estDesconhecido; break;
        case 'q': fpEstado = estRequerZ; break;
        case 's': fpEstado = estBloqueada; break;
        case 'z': fpEstado = estRelatorio; break;
        case '{':
        case '|': fpEstado = estPagamento; break;
        default: fpEstado = estLivre;
        }
        // The status letter does not separate fiscal from non-fiscal documents, so a second query
        // reads position 8 of the registers, where "0" means non-fiscal.
        if (fpEstado == estVenda && Bytes(Comando(CmdRegistros, 73), 8, 1) == "0")
            fpEstado = estNaoFiscal;
    }
    return fpEstado;
}

// ---- the register, identification and status blocks

QDateTime TZIVoECFSchalter::DataHora()
{
    const QByteArray b = Comando(CmdRegistros, 73);
    // The date occupies positions 23 to 30 with a separator between its parts, and the two-digit
    // year is taken as 20yy. The time sits just before it, as six digits without separators.
    const QDate data(2000 + Bytes(b, 29, 2).toInt(), Bytes(b, 26, 2).toInt(), Bytes(b, 23, 2).toInt());
    if (!data.isValid())
        return QDateTime();
    return QDateTime(data, QTime(Bytes(b, 17, 2).toInt(), Bytes(b, 19, 2).toInt(), Bytes(b, 21, 2).toInt()));
}

QString TZIVoECFSchalter::NumCupom()
{
    QByteArray b;
    // Two failed reads are tolerated; the third failure is passed to the caller.
    for (int tentativa = 1;; ++tentativa) {
        try {
            b = Comando(CmdRegistros, 73);
            break;
        } catch (const Exception&) {
            if (tentativa >= 3)
                throw;
        }
    }
    int n = Bytes(b, 9, 6).toInt();
    // With "2" in position 8 and no sale open, the number is lowered by one: 000124 is reported as
    // 000123. The floor of zero below keeps a counter of 0 from turning negative.
    if (Bytes(b, 8, 1) == "2" && Estado() != estVenda)
        --n;
    return ZerosEsquerda(std::max(n, 0), 6);
}

QString TZIVoECFSchalter::NumECF()
{
    if (fsNumECF.isEmpty())
        fsNumECF = QString::fromLatin1(Bytes(Comando(CmdRegistros, 73), 4, 4));
    return fsNumECF;
}

// Read from the printer on every call, which is what lets Ativar use it as a test of the
// connection.
QString TZIVoECFSchalter::NumSerie() { return Trim(QString::fromLatin1(Bytes(Comando(CmdIdentificacao, 53), 36, 10))); }

QString TZIVoECFSchalter::NumVersao()
{
    if (fsNumVersao.isEmpty()) {
        try {
            const QByteArray b = Comando(CmdIdentificacao, 53);
            // A reply without this header leaves the version empty, so the next call asks again.
            // An exception instead stores 2.04, which then stays until the next activation.
            if (b.startsWith(QByteArray(1, ESC) + 'f' + '\xE4'))
                fsNumVersao = Trim(QString::fromLatin1(Bytes(b, 31, 4)));
        } catch (const Exception&) {
            fsNumVersao = QStringLiteral("2.04");
        }
    }
    return fsNumVersao;
}

double TZIVoECFSchalter::Versao()
{
    QString v = NumVersao();
    v.replace(u',', u'.');
    bool ok = false;
    const double n = v.toDouble(&ok);
    // Zero stands for an unknown version, so comparisons against a minimum version treat it as the
    // oldest.
    return ok ? n : 0;
}

double TZIVoECFSchalter::Subtotal() { return Valor(Bytes(Comando(CmdRegistros, 73), 31, 21)); }

double TZIVoECFSchalter::GrandeTotal() { return Valor(Bytes(Comando(CmdRegistros, 73), 55, 18)); }

bool TZIVoECFSchalter::GavetaAberta()
{
    const QByteArray st = Comando(CmdStatus, 8);
    // The drawer is bit 0x08 of the seventh status byte, and PoucoPapel reads bit 0x02 of the same
    // byte. A short reply yields false in both.
    return st.size() >= 7 && (quint8(st.at(6)) & 0x08);
}

bool TZIVoECFSchalter::PoucoPapel()
{
    const QByteArray st = Comando(CmdStatus, 8);
    return st.size() >= 7 && (quint8(st.at(6)) & 0x02);
}

int TZIVoECFSchalter::NumUltItem()
{
    // Any state other than estVenda gives 0, and that includes an open non-fiscal document.
    if (Estado() != estVenda)
        return 0;
    return Bytes(EnviaComando("\xE8\x20\x20"), 6, 3).toInt();
}

// ---- user data and X-reading data

QByteArray TZIVoECFSchalter::LerDadosUsuario()
{
    if (fsDadosUsuario.isEmpty()) {
        const QByteArray st = Comando(CmdStatus, 8);
        const int usuario = st.size() >= 4 ? quint8(st.at(3)) : 0;
        // The fourth status byte supplies the user number, sent as two digits, so user 3 is asked
        // for as "03". The block is kept because store number, CNPJ and IE all come from it.
        fsDadosUsuario = Comando("\xE5" + ZerosEsquerda(usuario, 2).toLatin1(), 268, 60);
    }
    return fsDadosUsuario;
}

QByteArray TZIVoECFSchalter::LerDadosLeituraX()
{
    // One 748-byte read serves all the getters below. Their totals therefore stay at the moment of
    // that read until the field is emptied, as Ativar does.
    if (fsDadosLeituraX.isEmpty())
        fsDadosLeituraX = Comando("\x12\x20", 748, 5);
    return fsDadosLeituraX;
}

QString TZIVoECFSchalter::NumLoja() { return QString::fromLatin1(Bytes(LerDadosUsuario(), 151, 4)); }
QString TZIVoECFSchalter::CNPJ() { return QString::fromLatin1(Bytes(LerDadosUsuario(), 161, 18)); }
QString TZIVoECFSchalter::IE() { return QString::fromLatin1(Bytes(LerDadosUsuario(), 180, 15)); }

QString TZIVoECFSchalter::NumCRZ()
{
    try {
        bool ok = false;
        const int n = Bytes(LerDadosLeituraX(), 4, 4).toInt(&ok);
        if (ok && n >= 1)
            return ZerosEsquerda(n - 1, 4);
    } catch (const Exception&) {
    }
    return QStringLiteral("0000");
}

QDateTime TZIVoECFSchalter::DataMovimento()
{
    try {
        const QByteArray t = Bytes(LerDadosLeituraX(), 8, 8);
        bool okD = false, okM = false, okA = false;
        // The text is day, month and year with separators, such as 15/03/24, and the year is taken
        // as 20yy.
        const QDate data(2000 + t.mid(6, 2).toInt(&okA), t.mid(3, 2).toInt(&okM), t.mid(0, 2).toInt(&okD));
        if (okD && okM && okA && data.isValid())
            return QDateTime(data, QTime(0, 0));
    } catch (const Exception&) {
    }
    // Without a usable movement date, the printer's clock supplies the day, cut to midnight like
    // the normal result. An error from this read is not caught.
    const QDateTime agora = DataHora();
    return agora.isValid() ? QDateTime(agora.date(), QTime(0, 0)) : QDateTime();
}

QString TZIVoECFSchalter::NumCRO() { return QString::fromLatin1(Bytes(LerDadosLeituraX(), 16, 4)); }
QString TZIVoECFSchalter::NumCOOInicial() { return QString::fromLatin1(Bytes(LerDadosLeituraX(), 20, 6)); }
// The amounts lie end to end: 21 characters each from position 38, except that from 122 on they
// are 18 wide. Changing one width would shift the start of those after it.
double TZIVoECFSchalter::TotalCancelamentos() { return Valor(Bytes(LerDadosLeituraX(), 38, 21)); }
double TZIVoECFSchalter::TotalDescontos() { return Valor(Bytes(LerDadosLeituraX(), 59, 21)); }
double TZIVoECFSchalter::TotalAcrescimos() { return Valor(Bytes(LerDadosLeituraX(), 80, 21)); }
double TZIVoECFSchalter::VendaBruta() { return Valor(Bytes(LerDadosLeituraX(), 101, 21)); }
double TZIVoECFSchalter::TotalSubstituicaoTributaria() { return Valor(Bytes(LerDadosLeituraX(), 122, 18)); }
double TZIVoECFSchalter::TotalIsencao() { return Valor(Bytes(LerDadosLeituraX(), 140, 18)); }
double TZIVoECFSchalter::TotalNaoTributado() { return Valor(Bytes(LerDadosLeituraX(), 158, 18)); }
