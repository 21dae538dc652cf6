// The ICash driver's exchange (frames, acceptance with silent resends, replies checked
// and acknowledged, status bytes and their texts), activation, state and readers.

#include "ZIVoECFICash.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "SomaQuadro.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

namespace {
// Marks the end of the data in a serial reading; the two status bytes follow it.
const char FF = 0x0C;
// Inside the class's methods the plain name ACK finds the accessor, so the byte needs a name of
// its own.
const int ACK_ = 0x06;

}  // namespace

TZIVoECFICash::TZIVoECFICash(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfICash);
    fpIdentificaConsumidorRodape = true;
}

// Valor is the character code sent by the printer: '0' (48) is a real state, while the number 0,
// which fsST1 holds until a reply sets it, gives an empty text. Codes without a case are shown as
// decimal numbers.
QString TZIVoECFICash::DescricaoST1(int Valor)
{
    switch (Valor) {
    case 0: return QString();
    case '0': return QStringLiteral("Em período de vendas");
    case '1': return QStringLiteral("Cupom Fiscal Aberto (Cabeçalho Impresso)");
    case '2': return QStringLiteral("Cupom Fiscal em Posição de Efetuar Venda");
    case '3': return QStringLiteral("Cupom Fiscal Totalizando Venda");
    case '4': return QStringLiteral("Cupom Fiscal Finalizando a Totalização (Formas de Pagamento)");
    case '5': return QStringLiteral("Cupom Fiscal com Totalização Finalizada");
    case '6': return QStringLiteral("Cupom Não Fiscal Aberto");
    case '7': return QStringLiteral("Cupom Não Fiscal em Posição de Efetuar Venda");
    case '8': return QStringLiteral("Cupom Não Fiscal Totalizando Venda");
    case '9': return QStringLiteral("Cupom Não Fiscal Finalizando a Totalização");
    case 'A': return QStringLiteral("Cupom Não Fiscal com Totalização Finalizada");
    case 'B': return QStringLiteral("Emitindo Relatório Gerencial");
    case 'C': return QStringLiteral("Em Intervenção Técnica");
    case 'D': return QStringLiteral("Dia já Encerrado");
    case 'E': return QStringLiteral("Obrigatório Fechar Dia");
    case 'F': return QStringLiteral("Comprovante de Crédito/Débito Aberto");
    case 'G': return QStringLiteral("Comprovante de Estorno Crédito/Débito Aberto");
    case 'H': return QStringLiteral("Fora de Período de Vendas");
    default: return QStringLiteral("Status retornado pelo ECF ") + ModeloStr() + QStringLiteral(": ") + QString::number(Valor);
    }
}

// EnviaComando_ECF takes an empty text as success, and only a blank (0x20) yields one. The number
// 0 has no case, so a reply too short to hold the status bytes is reported as an error.
QString TZIVoECFICash::DescricaoST2(int Valor)
{
    switch (Valor) {
    case ' ': return QString();
    case '#': return QStringLiteral("Tamanho do Comando Inválido");
    case '$': return QStringLiteral("Comando Inválido");
    case '%': return QStringLiteral("O Comando deve ser executado após zerar toda a memória");
    case '&': return QStringLiteral("Não é após Redução Z");
    case '\'': return QStringLiteral("Erro de Cupom Aberto");
    case '(': return QStringLiteral("Dados Numéricos Inválidos");
    case ')': return QStringLiteral("Data e Hora Inválida");
    case '*': return QStringLiteral("Comando já executado ou proibido");
    case '+': return QStringLiteral("Erro de Texto Inválido");
    case ',': return QStringLiteral("Erro de Sequencia de Operação");
    case '-': return QStringLiteral("Erro de Parametro Inválido");
    case '/': return QStringLiteral("Necessário Programação Prévia");
    case 0x40: return QStringLiteral("Jumper de Intervenção na Posição Errada");
    case 'C': return QStringLiteral("Redução Z do Dia já Realizada");
    case 'D': return QStringLiteral("Efetuar Redução Z");
    case 'O': return QStringLiteral("Erro não Definido!");
    default: return QStringLiteral("Erro retornado pelo ECF ") + ModeloStr() + QStringLiteral(": ") + QString::number(Valor);
    }
}

// ---- the exchange

QByteArray TZIVoECFICash::EnviaComando_ECF(const QByteArray& cmd)
{
    // Cleared first so that a failed exchange can't leave the previous command's status in ACK(),
    // ST1() and ST2().
    fsACK = fsST1 = fsST2 = 0;
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // The sum covers STX, the text and ETX together and is appended after them.
    QByteArray quadro = STX + cmd + ETX;
    quadro += SomaQuadro(quadro);
    TZIVoDevice* dev = Device();
    dev->SetTimeOutEscrita(2000);

    // Turns serial-data mode off on every way out, throws included, so the mode lasts for one
    // command. The code after LerResposta still sees it set, because the destructor runs at the
    // end of the method.
    struct Desliga {
        bool& Modo;
        ~Desliga() { Modo = false; }
    } desliga{fsLeDadosSerial};

    int falhas = 0;
    while (fsACK != ACK_) {
        // Drops bytes left from earlier traffic; otherwise the next byte read could be taken for
        // the answer to this frame.
        dev->Limpar();
        if (!TransmitirComando(quadro))
            continue;
        try {
            fsACK = dev->LeByte(1500);
        } catch (const Exception&) {
            // A failed read counts as ACK = 0 and takes the same retry path as a wrong answer.
            fsACK = 0;
        }
        if (fsACK == ACK_)
            break;
        QString erro;
        if (fsACK == 0)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não responde (ACK = 0)");
        else if (fsACK == NAK)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não reconheceu o Comando\r\n (ACK = 21)");
        else
            erro = QStringLiteral("Erro. Resposta da Impressora ") + ModeloStr() + QStringLiteral(" inválida\r\n (ACK = ") +
                   QString::number(fsACK) + u')';
        dev->Limpar();
        // The first two failures resend silently after a pause. From the third on the operator is
        // asked each time, since falhas is not reset; a refusal throws, with fsACK still holding
        // the last answer.
        if (++falhas <= 2) {
            Dorme(100);
            continue;
        }
        if (!PerguntarRetentar(erro + ConselhoCabos, QStringLiteral("LerACK")))
            throw EZIVoECFSemResposta(erro);
    }
    fpComandoEnviado = quadro;
    LerResposta();

    const QByteArray& r = fpRespostaComando;
    if (r.size() >= 2) {
        // The status bytes lead a framed reply but close a serial one: in a serial reply of 500
        // bytes they sit at offsets 498 and 499.
        const qsizetype i = fsLeDadosSerial ? r.size() - 2 : 0;
        // The cast keeps codes above 127 positive where char is signed: 0x80 becomes 128, not
        // -128.
        fsST1 = quint8(r.at(i));
        fsST2 = quint8(r.at(i + 1));
    }
    // Drops five bytes before the data and three after it; the tail is ETX and the sum in a frame,
    // and FF, ST1 and ST2 in serial mode. A 12-byte reply gives the 4 bytes at offsets 5 to 8, and
    // one of 8 bytes or fewer gives no data.
    const QByteArray dados = r.size() > 8 ? r.mid(5, r.size() - 8) : QByteArray();
    const QString erro = DescricaoST2(fsST2);
    // The status fields keep their values after the throw, so a caller that catches it can still
    // read ST1() and ST2().
    if (!erro.isEmpty())
        throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                                  QStringLiteral("\r\n\r\nErro..: ") + erro + QStringLiteral("\r\nStatus: ") +
                                  DescricaoST1(fsST1));
    Dorme(IntervaloAposComando());
    return dados;
}

// Judges the bytes gathered so far: true ends the reading, false asks for more. It also answers
// the printer, with ACK for a good frame and NAK for a bad one, so it is more than a test.
bool TZIVoECFICash::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    // Two bytes alone are a complete reply: the status without a data frame.
    if (Retorno.size() == 2)
        return true;
    // Serial data carries no sum and gets no acknowledgement; FF in third place from the end
    // closes it.
    if (fsLeDadosSerial)
        return Retorno.size() > 3 && Retorno.at(Retorno.size() - 3) == FF;
    if (Retorno.size() <= 8 || Retorno.at(Retorno.size() - 3) != ETX)
        return false;
    // The sum is checked from STX onwards, as the status bytes before it are not part of it. The
    // last two bytes are cut off, recomputed and compared with what came in.
    const qsizetype inicio = Retorno.indexOf(STX);
    const QByteArray recebido = inicio < 0 ? QByteArray() : Retorno.mid(inicio);
    QByteArray refeito = inicio < 0 ? QByteArray() : recebido.left(recebido.size() - 2);
    refeito += SomaQuadro(refeito);
    if (inicio >= 0 && refeito == recebido) {
        Device()->EnviaString(QByteArray(1, char(ACK_)));
        return true;
    }
    // The buffer must be emptied before NAK goes out, or the repeated reply would be appended to
    // the damaged one and fail again.
    Retorno.clear();
    Device()->Limpar();
    Device()->EnviaString(QByteArray(1, char(NAK)));
    return false;
}

void TZIVoECFICash::Ativar()
{
    // Checked before the base class activates, so a wrong port type leaves nothing to undo.
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: ") + ModeloStr() +
                           QStringLiteral(" requer\nPorta Serial:  (COM1, COM2, COM3, ...)"));
    TZIVoECFClass::Ativar();
    try {
        // An empty version means the printer did not identify itself. That case and an exception
        // from the exchange both deactivate the driver before the error goes on to the caller.
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        Desativar();
        throw;
    }
}

// ---- reply fields

QByteArray TZIVoECFICash::Campo(const QByteArray& Resposta, int Pos, int Tamanho)
{
    // Pos counts from 1. A field beyond the end of the reply comes back short or empty, never as
    // an error, so readers of short replies get blanks or zeros.
    return Pos >= 1 ? Resposta.mid(Pos - 1, Tamanho) : QByteArray();
}

// Reads digits as hundredths: "0000012345" gives 123.45. Blank or non-numeric text gives 0, which
// can't be told from a true zero.
double TZIVoECFICash::Centavos(const QByteArray& Texto)
{
    bool ok = false;
    const qint64 n = Trim(QString::fromLatin1(Texto)).toLongLong(&ok);
    return ok ? ArredondaDecimais(n / 100.0, 2, raMeioAcima) : 0;
}

// The number always takes three digits, so register 2 is asked for as "67002".
QByteArray TZIVoECFICash::Registro(int Numero) { return EnviaComando("67" + ZerosEsquerda(Numero, 3).toLatin1()); }

// ---- state

TZIVoECFEstado TZIVoECFICash::Estado()
{
    // An inactive driver is answered without any exchange. Otherwise command 10 refreshes fsST1,
    // which FechaRelatorio reads again after calling this method.
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    EnviaComando("10");
    switch (fsST1) {
    case '0': case 'H': fpEstado = estLivre; break;
    case '1': case '2': fpEstado = estVenda; break;
    case '3': case '4': case '5': fpEstado = estPagamento; break;
    case '6': case '7': case '8': case '9': case 'A': fpEstado = estNaoFiscal; break;
    case 'B': case 'F': fpEstado = estRelatorio; break;
    case 'D': fpEstado = estBloqueada; break;
    case 'E': fpEstado = estRequerZ; break;
    default: fpEstado = estDesconhecido;
    }
    return fpEstado;
}

bool TZIVoECFICash::GavetaAberta() { return Campo(Registro(82), 1, 1) == "1"; }

// The digit here has the opposite sense to its neighbours in register 82: "0" means low paper. A
// missing digit gives false.
bool TZIVoECFICash::PoucoPapel() { return Campo(Registro(82), 2, 1) == "0"; }

bool TZIVoECFICash::HorarioVerao() { return Campo(Registro(82), 3, 1) == "1"; }

bool TZIVoECFICash::Arredonda() { return true; }

// ---- readers

QDateTime TZIVoECFICash::DataHora()
{
    // The register holds day, month, four-digit year, hour, minute and second without separators.
    // Digits that form no date give an invalid QDateTime, which ReducaoZ tolerates.
    const QByteArray r = Registro(81);
    const QDate d(Campo(r, 5, 4).toInt(), Campo(r, 3, 2).toInt(), Campo(r, 1, 2).toInt());
    return QDateTime(d, QTime(Campo(r, 9, 2).toInt(), Campo(r, 11, 2).toInt(), Campo(r, 13, 2).toInt()));
}

// Register 2 holds two six-digit numbers; this is the second, and NumCOOInicial returns the first.
QString TZIVoECFICash::NumCupom() { return QString::fromLatin1(Campo(Registro(2), 7, 6)); }

QString TZIVoECFICash::NumCOOInicial() { return QString::fromLatin1(Campo(Registro(2), 1, 6)); }

// Read once and kept for the life of the object; a blank answer is not kept as final and is asked
// for again on the next call.
QString TZIVoECFICash::NumECF()
{
    if (Trim(fsNumECF).isEmpty())
        fsNumECF = QString::fromLatin1(Registro(86));
    return fsNumECF;
}

QString TZIVoECFICash::NumLoja()
{
    if (Trim(fsNumLoja).isEmpty())
        fsNumLoja = QString::fromLatin1(Registro(85));
    return fsNumLoja;
}

QString TZIVoECFICash::NumCRO()
{
    if (Trim(fsNumCRO).isEmpty())
        fsNumCRO = QString::fromLatin1(Registro(0));
    return fsNumCRO;
}

QString TZIVoECFICash::NumVersao()
{
    if (fsNumVersao.isEmpty())
        fsNumVersao = QString::fromLatin1(Registro(89));
    return fsNumVersao;
}

QString TZIVoECFICash::NumSerie() { return QString::fromLatin1(Registro(91)); }

double TZIVoECFICash::Subtotal() { return Centavos(Campo(EnviaComando("2E"), 1, 14)); }

double TZIVoECFICash::TotalPago() { return Centavos(Campo(EnviaComando("2E"), 29, 14)); }

QString TZIVoECFICash::CNPJ() { return QString::fromLatin1(Registro(94)); }

QString TZIVoECFICash::IE() { return QString::fromLatin1(Registro(95)); }

// A date that isn't valid, such as one of all zeros, gives a null QDateTime instead of midnight of
// a wrong day.
QDateTime TZIVoECFICash::DataMovimento()
{
    const QByteArray r = Registro(83);
    const QDate d(Campo(r, 5, 4).toInt(), Campo(r, 3, 2).toInt(), Campo(r, 1, 2).toInt());
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

double TZIVoECFICash::GrandeTotal() { return Centavos(Registro(9)); }

QString TZIVoECFICash::NumCCF() { return QString::fromLatin1(Registro(4)); }

QString TZIVoECFICash::NumGNF() { return QString::fromLatin1(Registro(3)); }

QString TZIVoECFICash::NumGRG() { return QString::fromLatin1(Registro(5)); }

QString TZIVoECFICash::NumCDC() { return QString::fromLatin1(Registro(8)); }

QString TZIVoECFICash::NumCRZ() { return QString::fromLatin1(Registro(1)); }

double TZIVoECFICash::VendaBruta() { return Centavos(Registro(10)); }

double TZIVoECFICash::TotalAcrescimos() { return Centavos(Registro(13)); }

double TZIVoECFICash::TotalCancelamentos() { return Centavos(Registro(11)); }

double TZIVoECFICash::TotalDescontos() { return Centavos(Registro(12)); }

// Each of these three totals is the sum of two registers laid out like the rate registers, with
// the amount in 13 digits from position 8.
double TZIVoECFICash::TotalSubstituicaoTributaria()
{
    return Centavos(Campo(Registro(36), 8, 13)) + Centavos(Campo(Registro(37), 8, 13));
}

double TZIVoECFICash::TotalNaoTributado()
{
    return Centavos(Campo(Registro(40), 8, 13)) + Centavos(Campo(Registro(41), 8, 13));
}

double TZIVoECFICash::TotalIsencao()
{
    return Centavos(Campo(Registro(38), 8, 13)) + Centavos(Campo(Registro(39), 8, 13));
}
