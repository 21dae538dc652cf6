/*
 * Talks to a cheque printer through framed commands, each acknowledged and then answered with a
 * status and data. Comando is the path the cheque operations share: EnviaComando frames, sends and
 * collects the reply, and VerificaErro turns a non-zero status into an exception, so a failed step
 * ends the operation before the next command goes out. TravarCheque stores the fields it cuts from
 * the reply, and ImprimirCheque begins with it, so printing also refreshes those fields. Commands
 * that only hand over a text or date wait 2 s, the others TimeOutLongo.
 */
#include "ZIVoCHQPerto.h"

#include "Exception.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <QDeadlineTimer>

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr quint8 ACK = 0x06;
constexpr quint8 NAK = 0x15;
// Transmissions of one command answered by neither ACK nor NAK before giving up.
constexpr int MaxEnvios = 5;

struct TStatusPerto {
    int Codigo;
    const char* Texto;
};

const TStatusPerto StatusPerto[] = {
    {1, "Mensagem com dados inválidos."},
    {2, "Tamanho de mensagem inválido."},
    {5, "Leitura dos caracteres magnéticos inválida."},
    {6, "Problemas no acionamento do motor 1."},
    {8, "Problemas no acionamento do motor 2."},
    {9, "Banco diferente do solicitado."},
    {11, "Sensor 1 obstruído."},
    {12, "Sensor 2 obstruído."},
    {13, "Sensor 4 obstruído."},
    {14, "Erro no posicionamento da cabeça de impressão (relativo a S4)."},
    {16, "Dígito verificador do cheque não confere."},
    {17, "Ausência de caracteres magnéticos ou cheque na posição errada."},
    {18, "Tempo esgotado."},
    {19, "Documento mal inserido."},
    {20, "Cheque preso durante o alinhamento (S1 e S2 desobstruídos)."},
    {21, "Cheque preso durante o alinhamento (S1 obstruído e S2 desobstruído)."},
    {22, "Cheque preso durante o alinhamento (S1 desobstruído e S2 obstruído)."},
    {23, "Cheque preso durante o alinhamento (S1 e S2 obstruídos)."},
    {24, "\tCheque preso durante o preenchimento (S1 e S2 desobstruídos)."},
    {25, "Cheque preso durante o preenchimento (S1 obstruído e S2 desobstruído)."},
    {26, "Cheque preso durante o preenchimento (S1 desobstruído e S2 obstruído)."},
    {27, "heque preso durante o preenchimento (S1 e S2 obstruídos)."},
    {28, "Caractere inexistente."},
    {30, "Não há cheques na memória."},
    {31, "Lista negra interna cheia"},
    {42, "Cheque ausente."},
    {50, "Erro de transmissão."},
    {51, "Erro de transmissão: Impressora offline, desconectada ou ocupada."},
    {60, "Cheque na lista negra."},
    {73, "Cheque não encontrado na lista negra."},
    {74, "Comando cancelado."},
    {84, "Arquivo de layout´s cheio"},
    {85, "Layout inexistente na memória."},
    {91, "Leitura de cartão inválida."},
    {97, "Cheque na posição errada."},
    {255, "Comando inexistente."},
};

// Upper case of the ASCII letters only: the other bytes belong to the printer's code page.
QByteArray MaiusculasAscii(QByteArray Texto)
{
    for (char& c : Texto)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return Texto;
}

}  // namespace

TZIVoCHQPerto::TZIVoCHQPerto(QObject* AOwner) : TZIVoCHQClass(AOwner)
{
    fpModeloStr = QStringLiteral("Perto");
    fpDevice->SetHandShake(hsDTR_DSR);
}

void TZIVoCHQPerto::Ativar()
{
    ExigePorta(fpDevice->IsSerialPort(), QStringLiteral("Porta Serial (COMn)"));
    fsAguardandoResposta = false;
    // Set again in case the handshake was changed between construction and activation.
    fpDevice->SetHandShake(hsDTR_DSR);
    TZIVoCHQClass::Ativar();
}

int TZIVoCHQPerto::TimeOutLongo() const { return std::max(30, fpDevice->TimeOut()); }

QByteArray TZIVoCHQPerto::PreparaCmd(const QByteArray& cmd)
{
    if (cmd.isEmpty())
        return QByteArray();
    // The check byte covers STX and ETX too: for "=" it is 02h xor 3Dh xor 03h = 3Ch, so 02 3D 03
    // 3C is sent.
    QByteArray frame = STX + cmd + ETX;
    char verificador = 0;
    for (char c : frame)
        verificador = char(verificador ^ c);
    return frame + verificador;
}

QByteArray TZIVoCHQPerto::EnviaComando(const QByteArray& cmd, int SecTimeOut)
{
    // Emptied first, so that after a failure RespostaComando does not show the previous command's
    // data.
    fpRespostaComando.clear();
    fpDevice->SetTimeOutEscrita(SecTimeOut * 1000);
    ExigePronta();
    fsAguardandoResposta = true;
    // Lowers the flag on every way out, the exceptions below included.
    struct Aguardando {
        bool& Flag;
        ~Aguardando() { Flag = false; }
    } aguardando{fsAguardandoResposta};

    fpComandoEnviado = PreparaCmd(cmd);
    // Only an unexpected byte leads to another transmission, up to MaxEnvios in all; NAK, a send
    // error or a read time-out ends the command at once.
    for (int envio = 1;; ++envio) {
        fpDevice->Limpar();
        try {
            fpDevice->EnviaString(fpComandoEnviado);
        } catch (const Exception& E) {
            throw Exception(QStringLiteral("Erro ao enviar comandos para a PertoCheck\r\n") + E.Message());
        }
        Dorme(200);
        quint8 byte = 0;
        try {
            byte = fpDevice->LeByte(SecTimeOut * 1000);
        } catch (const Exception& E) {
            throw Exception(QStringLiteral("PertoCheck não responde\r\n") + E.Message());
        }
        if (byte == NAK)
            throw Exception(QStringLiteral("PertoCheck não reconheceu o comando"));
        if (byte == ACK)
            break;
        if (envio >= MaxEnvios)
            throw Exception(QStringLiteral("PertoCheck não responde\r\nACK inválido"));
    }

    // The reply is complete when the character before the last (the check byte) is ETX.
    QDeadlineTimer prazo(qint64(SecTimeOut) * 1000);
    QByteArray resposta;
    for (;;) {
        try {
            resposta += fpDevice->LeString(SecTimeOut * 1000);
        } catch (const Exception&) {
            // Whatever came stays; the deadline decides.
        }
        // The end is recognised by position, because the check byte can take any value, ETX
        // included.
        if (resposta.size() >= 2 && resposta.at(resposta.size() - 2) == ETX)
            break;
        // Tested only between reads, so a read already under way can carry the wait past
        // SecTimeOut.
        if (prazo.hasExpired())
            throw Exception(QStringLiteral("Impressora PertoCheck não está respondendo"));
    }
    // Drops two characters at each end: from STX, one character, "000", ETX and the check byte, 7
    // in all, the 3 of "000" remain.
    fpRespostaComando = resposta.mid(2, resposta.size() - 4);
    return fpRespostaComando;
}

void TZIVoCHQPerto::VerificaErro(const QByteArray& Err)
{
    const int codigo = StrToIntDef(QString::fromLatin1(Err.left(3)), 0);
    if (codigo == 0)
        return;
    QString texto;
    // A code that is not in the table still raises the exception, with its number and no text.
    for (const TStatusPerto& s : StatusPerto)
        if (s.Codigo == codigo)
            texto = QString::fromUtf8(s.Texto);
    throw Exception(QStringLiteral("PertoCheck retorno erro: ") + ZerosEsquerda(codigo, 3) + QStringLiteral("\n ") +
                    texto);
}

QByteArray TZIVoCHQPerto::Comando(const QByteArray& cmd, int SecTimeOut)
{
    const QByteArray resposta = EnviaComando(cmd, SecTimeOut);
    VerificaErro(resposta);
    return resposta;
}

void TZIVoCHQPerto::TravarCheque()
{
    // Cleared before the command, so that a failed reading does not leave the previous cheque's
    // fields behind.
    fsBancoLido.clear();
    fsAgenciaLida.clear();
    fsContaLida.clear();
    fsChequeLido.clear();
    fsCompLida.clear();
    const QString dados = QString::fromLatin1(Comando(QByteArrayLiteral("="), TimeOutLongo()));
    // The status is still in front, so the data starts at 3: bank 3-5, agency 6-9, account 10-19,
    // cheque 20-25, comp 26-28. A field beyond the end of a short reply comes out empty.
    fsBancoLido = dados.mid(3, 3);
    fsAgenciaLida = dados.mid(6, 4);
    fsContaLida = dados.mid(10, 10);
    fsChequeLido = dados.mid(20, 6);
    fsCompLida = dados.mid(26, 3);
    fpCMC7 = dados;
}

void TZIVoCHQPerto::DestravarCheque() { Comando(QByteArrayLiteral(">"), TimeOutLongo()); }

void TZIVoCHQPerto::ImprimirCheque()
{
    TravarCheque();
    if (!fpFavorecido.trimmed().isEmpty())
        Comando('%' + MaiusculasAscii(fpFavorecido), 2);
    if (!fpCidade.trimmed().isEmpty())
        Comando('#' + MaiusculasAscii(fpCidade), 2);
    Comando('!' + DataSemSeparadores(), 2);
    // The enum's value is the index, so tpcPreenchimentoCruzamentoLeituraCMC7 (10) sends "A";
    // reordering the enum would change what is sent.
    const char modo = "0123456789ABCDEF"[fsPreenchimentoCheque & 0x0F];
    // Sent last, since it starts the filling with the texts and date given before; an amount of
    // 1234.56 goes as "000000123456".
    Comando(';' + QByteArray(1, modo) + ZerosEsquerda(Centavos(), 12).toLatin1() + fpBanco.toLatin1(),
            TimeOutLongo());
}

void TZIVoCHQPerto::ImprimirVerso(const QStringList& AStringList)
{
    if (AStringList.isEmpty())
        return;
    QString texto1;
    QString texto2;
    if (AStringList.size() < 3) {
        texto1 = AStringList.value(0);
        // With a single line, value(1) is an empty string and the second field goes out as blanks.
        texto2 = AStringList.value(1);
    } else {
        // The list's text, each line ended by its break, with the breaks as " / ".
        const QString separador = QStringLiteral(" / ");
        const QString texto = AStringList.join(separador) + separador;
        texto1 = texto.mid(0, 60);
        texto2 = texto.mid(60, 60);
    }
    // Encoded before it is filled or cut, so that 60 counts the bytes sent and not the characters
    // of the QString.
    auto campo = [this](const QString& t) {
        return MaiusculasAscii(CodificarPaginaDeCodigo(t)).leftJustified(60, ' ', true);
    };
    // The command has a fixed size of 1 + 60 + 1 + 60 + 1 = 123 bytes before framing.
    Comando('"' + campo(texto1) + '\xFF' + campo(texto2) + '\xFF', TimeOutLongo());
}

void TZIVoCHQPerto::SetBomPara(const QDateTime& Valor)
{
    // Stored before it is sent, so the new date stays even when the command raises. An invalid
    // date sends the label with nothing after it.
    TZIVoCHQClass::SetBomPara(Valor);
    Comando("+BOM PARA: " + Valor.date().toString(QStringLiteral("dd/MM/yy")).toLatin1(), 2);
}
