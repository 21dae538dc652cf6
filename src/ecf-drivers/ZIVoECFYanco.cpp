// The Yanco driver's exchange (frames, acknowledgement, return codes), activation, state
// and readers.

#include "ZIVoECFYanco.h"

#include "Caminhos.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "SomaQuadro.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {
// Carries each command to the printer as a numbered serial frame and reads the printer's state,
// counters and totals out of the replies. EnviaComando_ECF frames the text, waits for the
// acknowledgement byte, then cuts the reply down to its data or throws when a return code reports
// an error other than paper out. The readers pass a command text and pick their value from the
// answer with Campo, Dinheiro or string operations. Ativar prepares the link by setting the
// handshake, forgetting the once-read values and checking an echo. In Estado, the fsEmPagamento
// flag kept by the coupon methods outranks the status the printer sends.
const int AckYanco = 0x14;
const int NakYanco = 0x15;

// The text the printer must echo at activation.
const QByteArray TextoEco = "ZIVO";

const QString Secao = QStringLiteral("Variaveis");
const QString Chave = QStringLiteral("TotalPago");
}  // namespace

TZIVoECFYanco::TZIVoECFYanco(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfYanco);
    fsEXEName = QCoreApplication::applicationFilePath();
    // The path has to be set before the next line, which reads the amount left by an earlier run;
    // with no stored value the total starts at 0.
    fsININame = PastaPrograma() + QStringLiteral("ZIVoECFYanco.ini");
    fsTotalPago = TIniFile(fsININame).ReadFloat(Secao, Chave, 0);
}

// Changes the amount in memory and in the state file together. Later changes to fsTotalPago have
// to go through here, or a restart would bring back an outdated total.
void TZIVoECFYanco::GravaTotalPago(double Valor)
{
    fsTotalPago = Valor;
    TIniFile(fsININame).WriteFloat(Secao, Chave, Valor);
}

// "EE" in this table is not read from a reply: EnviaComando_ECF assigns it when the reply does not
// belong to the command sent. "00" is absent because it means success and never gets this far.
QString TZIVoECFYanco::MensagemRetorno(const QByteArray& Codigo)
{
    static const QHash<QByteArray, QString> textos = {
        {"10", QStringLiteral("Fim de Papel")},
        {"31", QStringLiteral("Função não permitida após totalização")},
        {"32", QStringLiteral("Função não permitida sem totalização")},
        {"34", QStringLiteral("Situação tributária inválida")},
        {"35", QStringLiteral("Campo numérico inválido")},
        {"36", QStringLiteral("Números não permitidos neste campo")},
        {"37", QStringLiteral("Mensagem inválida")},
        {"38", QStringLiteral("Tamanho Máximo do Valor Inválido")},
        {"39", QStringLiteral("Campo deve conter, no mínimo, um caractere")},
        {"40", QStringLiteral("Função inexistente")},
        {"41", QStringLiteral("Função não permitida sem inicio de operação Fiscal")},
        {"42", QStringLiteral("Função não permitida sem início de operação Não Fiscal")},
        {"43", QStringLiteral("Função não permitida durante operação Fiscal ou Não Fiscal")},
        {"44", QStringLiteral("Função não permitida sem início do Dia")},
        {"45", QStringLiteral("Função não permitida sem status de intervenção ou durante operação Fiscal ou "
                              "Não-Fiscal")},
        {"46", QStringLiteral("Função não permitida com status de intervenção")},
        {"47", QStringLiteral("Função não permitida após o Início do Dia")},
        {"48", QStringLiteral("Não são permitidos mais comentários")},
        {"49", QStringLiteral("Não é permitido o Inicio do Dia após Redução Z")},
        {"50", QStringLiteral("Necessita Redução Z")},
        {"51", QStringLiteral("Hora / Data inválida")},
        {"52", QStringLiteral("Data menor que a da Memória Fiscal")},
        {"53", QStringLiteral("Última função não permite a execução deste comando")},
        {"54", QStringLiteral("Cupom aberto mas não finalizado")},
        {"55", QStringLiteral("Função não permitida sem abertura de Relatório X ou Z")},
        {"56", QStringLiteral("É permitido apenas quatro validações")},
        {"57", QStringLiteral("Tempo esgotado para este comando")},
        {"62", QStringLiteral("Memória Fiscal Esgotada")},
        {"63", QStringLiteral("Memória fiscal não disponível ou erro de leitura/gravação")},
        {"64", QStringLiteral("Equipamento necessita Intervenção Técnica")},
        {"65", QStringLiteral("Palavra de uso exclusivo do firmware fiscal")},
        {"67", QStringLiteral("Leitura da Memória Fiscal chegou ao fim")},
        {"68", QStringLiteral("Memória Fiscal não está esgotada")},
        {"69", QStringLiteral("Impressora de cheque não está pronta")},
        {"70", QStringLiteral("Impossível cancelar item")},
        {"71", QStringLiteral("Excedido limite de cupons não fiscais vinculados")},
        {"EE", QStringLiteral("Retorno da Impressora inválido.")},
    };
    const auto it = textos.constFind(Codigo);
    return it != textos.cend() ? *it : QStringLiteral("Erro Código (") + QString::fromLatin1(Codigo) + u')';
}

// ---- the exchange

QByteArray TZIVoECFYanco::EnviaComando_ECF(const QByteArray& cmd)
{
    // Both buffers are emptied first, so a command that is never acknowledged leaves no text of
    // the previous exchange behind.
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // The sequence runs from 1 to 9999 and then returns to 1, so it always fits the four digits of
    // the frame and 0000 is never sent.
    fsSEQ = fsSEQ >= 9999 ? 1 : fsSEQ + 1;
    QByteArray quadro = STX + ZerosEsquerda(fsSEQ, 4).toLatin1() + cmd + ETX;
    // The sum is taken over everything from STX to ETX, so it must be appended last.
    quadro += SomaQuadro(quadro);

    TZIVoDevice* dev = Device();
    dev->Limpar();
    dev->SetTimeOutEscrita(2000);
    // The loop ends only with an acknowledgement or an exception. Each new attempt sends the same
    // frame with the same sequence number, which the reply check below relies on.
    for (;;) {
        if (!TransmitirComando(quadro))
            continue;
        // The window of min(TimeOut, 5) s, read in waits of up to 1500 ms.
        const int leituras = std::max(1, (std::min(TimeOut(), 5) * 1000 + 1499) / 1500);
        // The division rounds up: a timeout of 5 gives 6499 / 1500 = 4 reads, a timeout of 1 gives
        // one read. The lower bound of 1 guarantees a read even when the timeout is 0.
        int b = 0;
        for (int i = 0; i < leituras && b == 0; ++i) {
            try {
                b = dev->LeByte(1500);
            } catch (const Exception&) {
                // A read that throws counts as silence, so the remaining reads of the window still
                // take place. A received zero byte is treated the same way.
                b = 0;
            }
        }
        if (b == AckYanco)
            break;
        QString erro;
        if (b == 0)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não responde (ACK = 0)");
        else if (b == NakYanco)
            erro = QStringLiteral("Impressora ") + ModeloStr() + QStringLiteral(" não reconheceu o Comando");
        else
            erro = QStringLiteral("Erro. Resposta da Impressora ") + ModeloStr() + QStringLiteral(" inválida");
        // Whatever else arrived is discarded, so that leftovers are not taken for the
        // acknowledgement of the next attempt.
        dev->Limpar();
        if (!PerguntarRetentar(erro + ConselhoCabos, QStringLiteral("LerACK")))
            throw EZIVoECFSemResposta(erro);
    }
    // Recorded only now, once the printer has accepted the frame.
    fpComandoEnviado = quadro;
    LerResposta();

    const QByteArray& r = fpRespostaComando;
    // Seven bytes are dropped in front (STX, the four sequence digits and two more) and three at
    // the end (ETX and the two sum bytes). A 14-byte reply therefore yields 4 data bytes, and one
    // of 10 bytes or fewer yields none.
    QByteArray dados = r.size() > 10 ? r.mid(7, r.size() - 10) : QByteArray();
    QByteArray codigo = "00";
    // The reply must open with the same STX and sequence digits as the frame: after sending 0042,
    // a reply numbered 0041 becomes "EE". Otherwise exactly two data bytes are read as a return
    // code, and any other length is an answer.
    if (r.left(5) != quadro.left(5))
        codigo = "EE";
    else if (dados.size() == 2)
        codigo = dados;
    if (codigo != "00") {
        const QString erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                             QStringLiteral("\n\n") + MensagemRetorno(codigo);
        // Code 10, end of paper, is the one error that does not throw: the user is warned and the
        // caller goes on with "10" as the data. Callers that update their state after the command
        // will do so in this case too.
        if (codigo != "10")
            throw EZIVoECFSemResposta(erro);
        AvisarSemPapel();
        return dados;
    }
    Dorme(IntervaloAposComando());
    return dados;
}

// A reply is complete when ETX stands third from the end, leaving room for the two sum bytes.
// Requiring more than 10 bytes means at least one data byte, which matches the cut made in
// EnviaComando_ECF.
bool TZIVoECFYanco::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    return Retorno.size() > 10 && Retorno.at(Retorno.size() - 3) == ETX;
}

void TZIVoECFYanco::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("Esse modelo de impressora requer\nPorta Serial:  (COM1, COM2, COM3, ...)"));
    // Set before the base activation, so the handshake is already in place when that runs.
    Device()->SetHandShake(hsRTS_CTS);
    TZIVoECFClass::Ativar();
    // NumVersao, NumECF, NumCRO and NumCRZ ask the printer only while these are empty. Clearing
    // them here keeps values of a previously connected printer from being returned.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumCRO.clear();
    fsNumCRZ.clear();
    try {
        // The printer has to send back exactly the text it was given; any other answer counts as a
        // failed start.
        if (EnviaComando("1F" + TextoEco) != TextoEco)
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        // Any failure, including an exception from the exchange itself, undoes the activation
        // before it is passed on, so the driver does not stay active without a working link.
        Desativar();
        throw;
    }
}

// ---- reply fields

QByteArray TZIVoECFYanco::Campo(const QByteArray& Resposta, int Pos, int Tamanho)
{
    return Pos >= 1 ? Resposta.mid(Pos - 1, Tamanho) : QByteArray();
}

// "0000012345" becomes 123.45. Surrounding blanks are accepted, but any other non-digit, such as a
// comma, makes the result 0.
double TZIVoECFYanco::Dinheiro(const QByteArray& Resposta)
{
    bool ok = false;
    const qint64 n = Trim(QString::fromLatin1(Resposta)).toLongLong(&ok);
    return ok ? ArredondaDecimais(n / 100.0, 2, raMeioAcima) : 0;
}

QByteArray TZIVoECFYanco::Status() { return EnviaComando("25"); }

// ---- state

TZIVoECFEstado TZIVoECFYanco::Estado()
{
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    const QByteArray st = Status();
    const QByteArray c3 = Campo(st, 3, 1), c11 = Campo(st, 11, 1);
    if (c3 == "3")
        fpEstado = estRequerX;
    else if (c3 == "4")
        fpEstado = estBloqueada;
    else if (c3 == "2")
        fpEstado = estLivre;
    else
        fpEstado = estDesconhecido;
    if (c11 == "2")
        fpEstado = estVenda;
    else if (c11 == "4")
        fpEstado = estPagamento;
    if (fsEmPagamento)
        fpEstado = estPagamento;
    return fpEstado;
}

bool TZIVoECFYanco::GavetaAberta() { return Campo(Status(), 7, 1) == "0"; }

bool TZIVoECFYanco::PoucoPapel() { return Campo(Status(), 9, 1) == "1"; }

bool TZIVoECFYanco::HorarioVerao() { return EnviaComando("34070").endsWith('V'); }

bool TZIVoECFYanco::ChequePronto() { return false; }

// ---- readers

QDateTime TZIVoECFYanco::DataHora()
{
    const QByteArray d = EnviaComando("34071");
    const qsizetype barra = d.indexOf('/');
    // Takes eight characters starting two before the first slash, so text in front of the date is
    // skipped. With no slash, or one near the start, the cut begins at 0.
    const QByteArray data = d.mid(barra < 3 ? 0 : barra - 2, 8);
    // Qt reads a two-digit year as 19yy, so "05/03/24" parses as 1924 and the added century makes
    // it 2024.
    const QDate dia = QDate::fromString(QString::fromLatin1(data), QStringLiteral("dd/MM/yy")).addYears(100);
    // The same answer carries the summer-time mark tested by HorarioVerao, so only the digits
    // around the colon are used: "14:35V" gives 14 and 35. Without a colon the time is 00:00, and
    // seconds are always 0.
    const QByteArray t = EnviaComando("34070");
    const qsizetype doisPontos = t.indexOf(':');
    const int h = doisPontos < 0 ? 0 : StrToIntDef(QString::fromLatin1(t.left(doisPontos)).trimmed(), 0);
    const int m = doisPontos < 0 ? 0 : StrToIntDef(QString::fromLatin1(t.mid(doisPontos + 1, 2)), 0);
    return QDateTime(dia, QTime(h, m, 0));
}

QString TZIVoECFYanco::NumCupom() { return QString::fromLatin1(EnviaComando("34077")); }

QString TZIVoECFYanco::NumECF()
{
    if (fsNumECF.isEmpty())
        fsNumECF = QString::fromLatin1(EnviaComando("34076"));
    return fsNumECF;
}

// The "2D0" answer is shared with NumVersao: characters 8 to 17 are used here and 18 to 19 there.
QString TZIVoECFYanco::NumSerie() { return QString::fromLatin1(Campo(EnviaComando("2D0"), 8, 10)); }

QString TZIVoECFYanco::NumVersao()
{
    if (fsNumVersao.isEmpty())
        fsNumVersao = QString::fromLatin1(Campo(EnviaComando("2D0"), 18, 2));
    return fsNumVersao;
}

QString TZIVoECFYanco::NumCRO()
{
    // The "2E" answer is one long block that also supplies NumCRZ, the tax rates and the payment
    // forms, each from its own positions.
    if (fsNumCRO.isEmpty())
        fsNumCRO = QString::fromLatin1(Campo(EnviaComando("2E"), 750, 4));
    return fsNumCRO;
}

QString TZIVoECFYanco::NumCRZ()
{
    if (fsNumCRZ.isEmpty())
        fsNumCRZ = QString::fromLatin1(Campo(EnviaComando("2E"), 755, 4));
    return fsNumCRZ;
}

// The first two characters left after trimming are dropped, whatever they are, and the rest is
// trimmed again; IE does the same.
QString TZIVoECFYanco::CNPJ() { return Trim(Trim(QString::fromLatin1(EnviaComando("34073"))).mid(2)); }

QString TZIVoECFYanco::IE() { return Trim(Trim(QString::fromLatin1(EnviaComando("34074"))).mid(2)); }

QDateTime TZIVoECFYanco::DataMovimento()
{
    const QByteArray st = Status();
    // Characters 45 to 50 hold day, month and year: "050324" is 5 March 2024. Missing or
    // non-numeric parts become 0, which makes the date invalid and the result a null QDateTime.
    const int d = Campo(st, 45, 2).toInt(), m = Campo(st, 47, 2).toInt(), a = Campo(st, 49, 2).toInt();
    const QDate data(2000 + a, m, d);
    return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
}

double TZIVoECFYanco::Subtotal() { return Dinheiro(EnviaComando("34072")); }

double TZIVoECFYanco::TotalPago() { return fsTotalPago; }

double TZIVoECFYanco::GrandeTotal() { return Dinheiro(EnviaComando("34001")); }

double TZIVoECFYanco::VendaBruta() { return Dinheiro(EnviaComando("34003")); }

double TZIVoECFYanco::TotalAcrescimos()
{
    return Dinheiro(EnviaComando("34004")) + Dinheiro(EnviaComando("34005"));
}

// The first three characters of this answer are not part of the amount; left in, they would
// distort it or make Dinheiro return 0.
double TZIVoECFYanco::TotalCancelamentos() { return Dinheiro(EnviaComando("34008").mid(3)); }

double TZIVoECFYanco::TotalDescontos() { return Dinheiro(EnviaComando("34006")) + Dinheiro(EnviaComando("34007")); }

double TZIVoECFYanco::TotalSubstituicaoTributaria() { return Dinheiro(EnviaComando("34067")); }

double TZIVoECFYanco::TotalNaoTributado() { return Dinheiro(EnviaComando("34069")); }

double TZIVoECFYanco::TotalIsencao() { return Dinheiro(EnviaComando("34068")); }
