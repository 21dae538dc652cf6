// The Quattro driver's exchange: framing, the judging of replies and their messages,
// activation, the end of printing, the status reply and the readers.

#include "ZIVoECFQuattro.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

#include <cmath>

namespace {
// Exchanges commands with the printer and turns its replies into values, messages and a state.
// EnviaComando_ECF frames a command, reads the reply and judges it by its first characters, either
// returning it, raising a paper notice or throwing. The readers then check the prefix they expect,
// cut fixed positions out with Campo and convert them with NumeroDe or Centavos; most give an
// empty value or zero when the prefix is missing. The sequence of the last accepted reply is kept
// between commands, because a later paper report is judged against it. Ativar clears the version,
// ECF number and CRO kept in memory, then proves the link by reading the version.
const QByteArray RespostaVazia = ".-0001ERRO:         98}";

// Starts with a line break so that it can follow an error text directly. For a line-status digit
// without its own text it is the whole message, which keeps the error from being empty and so from
// passing as success.
QString Aviso()
{
    return QStringLiteral("\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n"
                          "- Os cabos estão conectados ?");
}

// Characters 3-6 read as a number written back with Digitos digits; empty when they are none.
QString NumeroDe(const QByteArray& Campo, int Digitos)
{
    // Works on whatever field the caller cut out. Going through a number drops blanks and old
    // zeros, so the width can change: "0123" with Digitos 6 becomes "000123". An empty field fails
    // the conversion and gives an empty string.
    bool ok = false;
    const qint64 n = Campo.trimmed().toLongLong(&ok);
    return ok ? ZerosEsquerda(n, Digitos) : QString();
}
}  // namespace

TZIVoECFQuattro::TZIVoECFQuattro(QObject* AOwner) : TZIVoECFClass(AOwner) { AplicaConfigModelo(ecfQuattro); }

// A code without an entry, such as 21, must give an empty string: EnviaComando_ECF takes that as
// the sign to show the printer's own text instead. Code 98 is also the one carried by the reply
// made up when nothing arrives, and code 68 is treated apart there as paper out.
QString TZIVoECFQuattro::MensagemErro(int Codigo)
{
    switch (Codigo) {
    case 2: return QStringLiteral("O parâmetro de código enviado no comando não pode ser zero.");
    case 3: return QStringLiteral("O parâmetro de valor enviado no comando possui caracteres não numéricos.");
    case 4: return QStringLiteral("O parâmetro de quantidade enviado no comando não pode ser zero.");
    case 5: return QStringLiteral("O primeiro dígito do parâmetro deve ser obrigatoriamente zero.");
    case 6: return QStringLiteral("O valor informado no comando não pode ser zero.");
    case 7: return QStringLiteral("Foi detectado um byte não alfanumérico.");
    case 8: return QStringLiteral("O parâmetro informado só possui espaços ou zeros");
    case 9: return QStringLiteral("O código de tributação não é válido.");
    case 10: return QStringLiteral("O código de tributação não foi programado.");
    case 11: return QStringLiteral("No há documento para autenticar.");
    case 12: return QStringLiteral("O comando não foi terminado corretamente");
    case 13: return QStringLiteral("O preço total do item não pode ser zero.");
    case 14: return QStringLiteral("O cabeçalho não foi programado");
    case 15: return QStringLiteral("O relógio não foi programado.");
    case 16: return QStringLiteral("O número do caixa não foi programado.");
    case 17: return QStringLiteral("O cupom está aberto.");
    case 18: return QStringLiteral("O desconto não pode ser maior ou igual ao total.");
    case 19: return QStringLiteral("A operação comandada não é permitida.");
    case 20: return QStringLiteral("Código do par Contador/Totalizador é inválido.");
    case 23: return QStringLiteral("Código de indicador inválido");
    case 25: return QStringLiteral("Número de linhas maior que 10.");
    case 26: return QStringLiteral("Parâmetro diferente de “S”ou “N”.");
    case 27: return QStringLiteral("A porcentagem não confere.");
    case 28: return QStringLiteral("O cupom não está aberto.");
    case 29: return QStringLiteral("Não está em intervenção técnica.");
    case 31: return QStringLiteral("Taxa não pode ser zero ou espaços.");
    case 32: return QStringLiteral("O comando deve ser terminado com 4 zeros.");
    case 33: return QStringLiteral("A Tabela está completa.");
    case 34: return QStringLiteral("Primeiro caracter diferente de “T” ou “S”");
    case 35: return QStringLiteral("Código de tributação inválido.");
    case 36: return QStringLiteral("O valor não é válido.");
    case 37: return QStringLiteral("A legenda não é válida.");
    case 38: return QStringLiteral("O número da redução não é válido.");
    case 39: return QStringLiteral("Registro não encontrado.");
    case 40: return QStringLiteral("Não pode autenticar.");
    case 42: return QStringLiteral("Comando não pode ser realizado neste modo de operação.");
    case 43: return QStringLiteral("É preciso tirar leitura X.");
    case 44: return QStringLiteral("É preciso executar redução Z.");
    case 45: return QStringLiteral("Não é possível executar duas reduções no mesmo dia.");
    case 49: return QStringLiteral("Comando permitido somente antes da primeira venda.");
    case 50: return QStringLiteral("Não é permitido entrar no horário de verão das 23 às 24h.");
    case 51: return QStringLiteral("Não é permitido sair do horário de verão das 24h à 1h.");
    case 52: return QStringLiteral("Venda Bruta diária excederia 12 dígitos após o comando ou o valor total do item tem mais de 11 dígitos.");
    case 53: return QStringLiteral("Número de caracteres ímpar.");
    case 54: return QStringLiteral("Caracteres inválidos.");
    case 55: return QStringLiteral("Modalidade de pagamento não ativa.");
    case 56: return QStringLiteral("Acréscimo maior que o total.");
    case 57: return QStringLiteral("Contador/Totalizador não fiscal desativado ou Tentativa de acumular em totalizadores não fiscais positivos e negativos no mesmo comprovante não fiscal.");
    case 58: return QStringLiteral("Número de modalidades de pagamento maior que 10.");
    case 59: return QStringLiteral("Cupom já foi totalizado. Falta fechar.");
    case 60: return QStringLiteral("Não pode executar cancelamento.");
    case 61: return QStringLiteral("O dia já foi encerrado.");
    case 62: return QStringLiteral("O cupom está sendo totalizado.");
    case 63: return QStringLiteral("A data é inválida.");
    case 64: return QStringLiteral("Cupom com acumulador negativo não pode ser totalizado.");
    case 65: return QStringLiteral("Comando válido apenas em cupom não fiscal.");
    case 66: return QStringLiteral("Comando válido apenas em cupom fiscal.");
    case 67: return QStringLiteral("Só é permitido um lançamento (ESC.07) em um comprovante não-fiscal");
    case 68: return QStringLiteral("Impressora sem papel.");
    case 69: return QStringLiteral("Ocorreu falta de energia durante execução de comando.");
    case 70: return QStringLiteral("A palavra TOTAL não é permitida.");
    case 71: return QStringLiteral("Acerto de relógio no modo venda só pode ser feita com data igual.");
    case 72: return QStringLiteral("Acerto de relógio em venda só até 5 minutos.");
    case 73: return QStringLiteral("Acerto de relógio em venda só uma vez após a redução.");
    case 75: return QStringLiteral("Já se encontra no horário de verão");
    case 76: return QStringLiteral("Já saiu do horário de verão");
    case 77: return QStringLiteral("Comando não-definido");
    case 78: return QStringLiteral("COO informado não consta na tabela");
    case 79: return QStringLiteral("Mais de 2 minutos dentro do Comprovante Vinculado");
    case 80: return QStringLiteral("<esc>.08 não é aceito neste modo");
    case 81: return QStringLiteral("Mais de 10 minutos dentro do relatório gerencial");
    case 83: return QStringLiteral("Item a cancelar não existe");
    case 84: return QStringLiteral("Item já foi cancelado");
    case 85: return QStringLiteral("Comando com tamanho errado");
    case 86: return QStringLiteral("Tabela de Vinculados vazia");
    case 87: return QStringLiteral("Cancelamento de item em cupom com acréscimo / Apenas um acréscimo por cupom / Apenas um desconto no subtotal por cupom / Nenhum item após acréscimo ou desconto no subtotal.");
    case 88: return QStringLiteral("Comando não aceito em cupom vinculado");
    case 89: return QStringLiteral("Comando não aceito em relatório gerencial");
    case 90: return QStringLiteral("Não há Segunda via para imprimir");
    case 91: return QStringLiteral("Tipo de modalidade de pagamento não existe/ Tipo de parâmetro do comando não existe.");
    case 92: return QStringLiteral("Valor do cheque não pode ser nulo ou valor não cabe no extenso.");
    case 93: return QStringLiteral("Layout do cheque é inválido ou mecanismo de impressão do cheque não está disponível.");
    case 94: return QStringLiteral("Não pode sair do horário de verão : existe uma redução com menos de uma hora de diferença.");
    case 95: return QStringLiteral("Segunda via do comprovante não fiscal vinculado já foi impressa.");
    case 96: return QStringLiteral("Erro na gravação de modelo com cheque");
    case 97: return QStringLiteral("Desconto em ISS desabilitado / Desconto maior que o valor tributado.");
    case 98: return QStringLiteral("Impressora não está respondendo.");
    default: return QString();
    }
}

// ---- the exchange

QByteArray TZIVoECFQuattro::EnviaComando_ECF(const QByteArray& cmd)
{
    // Both fields are emptied first, since an empty fpComandoEnviado keeps the send loop running
    // and an empty fpRespostaComando afterwards means that no reply came. The reply is judged in a
    // fixed order, from the longest prefix to the shortest, because ".-P00" also starts with ".-P"
    // and ".-".
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // For "++" the device is not cleared before sending, so data still waiting there is kept for
    // the reading that follows.
    const bool continuacao = cmd == "++";
    const QByteArray pacote = QByteArray(1, ESC) + '.' + cmd + '}';
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);
    // Repeats until TransmitirComando reports success; a false result sends the same packet again,
    // so the loop ends only by success or by an exception.
    while (fpComandoEnviado.isEmpty()) {
        if (dev && !continuacao)
            dev->Limpar();
        if (TransmitirComando(pacote))
            fpComandoEnviado = pacote;
    }
    // With DTR/DSR handshake DTR is raised before the reply is read, and RTS is lowered when CTS
    // is not on.
    if (dev && dev->HandShake() == hsDTR_DSR) {
        dev->SetDTR(true);
        if (!dev->CTS())
            dev->SetRTS(false);
    }
    LerResposta();
    // Silence is turned into an ordinary refusal so that one path handles both: the three
    // characters before the closing brace are " 98", which MensagemErro turns into the text for a
    // printer that does not respond.
    if (fpRespostaComando.isEmpty())
        fpRespostaComando = RespostaVazia;
    const QByteArray r = fpRespostaComando;

    QString erro;
    bool semPapel = false;
    // The short form has exactly seven characters, as in ".-P002}", where the sixth is the digit
    // examined. A digit outside the cases still fails the command, with the checklist alone as its
    // text.
    if (r.startsWith(".-P00") && r.size() == 7) {
        switch (r.at(5)) {
        case '2': erro = QStringLiteral("Comando não foi enviado a Impressora."); break;
        case '3': erro = QStringLiteral("Impressora fora de linha ou sem papel."); break;
        case '4':
        case '6': erro = QStringLiteral("Não foi recebida a resposta da Impressora."); break;
        default: break;
        }
        erro += Aviso();
    } else if (r.startsWith(".-P")) {
        // Longer line-status replies are tested for size before the sixth character is read. A
        // character other than '1' or '5' leaves erro empty, so the reply is returned as a normal
        // one.
        const char c = r.size() > 5 ? r.at(5) : ' ';
        if (c == '1')
            erro = QStringLiteral("Impressora fora de linha\r\n") + Aviso();
        else if (c == '5') {
            // Characters 9-12 are compared with the sequence kept from the last accepted reply. A
            // different value only warns that paper is running low and the command counts as done;
            // the same value is treated as the end of paper.
            if (r.mid(8, 4) != fsOldSeq)
                AvisarPoucoPapel(QStringLiteral("Papel acabando"));
            else {
                erro = QStringLiteral("FIM DE PAPEL");
                semPapel = true;
            }
        }
    } else if (r.startsWith(".-")) {
        bool ok = false;
        // The code stands in the three characters before the closing brace: a reply ending in "
        // 17}" gives 17. Replies under four characters leave ok false and get no code.
        const int codigo = r.size() >= 4 ? r.mid(r.size() - 4, 3).trimmed().toInt(&ok) : 0;
        if (ok)
            erro = MensagemErro(codigo);
        // Without a known code the printer's text is used, dropping the six leading characters and
        // the final brace.
        if (erro.isEmpty())
            erro = QString::fromLatin1(r.mid(6, r.size() - 7));
        semPapel = ok && codigo == 68;
    } else if (r.startsWith(".+"))
        fsOldSeq = r.mid(2, 4);

    // From here an empty erro means success, including the low-paper case; the pause comes before
    // the return so that the next command does not follow at once.
    if (erro.isEmpty()) {
        Dorme(IntervaloAposComando());
        return r;
    }
    // Paper out goes through AvisarSemPapel instead of the general exception; if that call
    // returns, the caller receives the refusal itself and has to check its prefix.
    if (semPapel) {
        AvisarSemPapel();
        return r;
    }
    throw EZIVoECFSemResposta(QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                              QStringLiteral("\r\n\r\n") + erro);
}

// The size test keeps a lone brace or a two-character fragment from passing as a complete reply.
// The time limit plays no part in the decision.
bool TZIVoECFQuattro::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    return Retorno.size() > 2 && Retorno.endsWith('}');
}

bool TZIVoECFQuattro::VerificaFimImpressao(QDateTime&)
{
    // An offline printer counts as still printing; the pause keeps the polling from spinning.
    if (!EmLinha(1)) {
        Dorme(100);
        return false;
    }
    // The query goes straight to the device, not through EnviaComando_ECF, so the command and
    // reply fields of the exchange in progress stay untouched and a refusal raises no exception.
    TZIVoDevice* dev = Device();
    dev->Limpar();
    try {
        dev->EnviaString(QByteArray(1, ESC) + ".23}");
    } catch (const std::exception&) {
        // the next poll asks again
    }
    Dorme(20);
    QByteArray lido;
    QDateTime semPrazo;
    // Reads in pieces until the closing brace, giving up after ten tries. A read that throws uses
    // up one try, and the pieces already joined are kept.
    for (int i = 0; i < 10 && !VerificaFimLeitura(lido, semPrazo); ++i) {
        try {
            lido += dev->LeString(100);
        } catch (const std::exception&) {
        }
    }
    // Only a complete reply with '0' as its sixth character ends the wait; an incomplete one just
    // leads to another poll.
    return VerificaFimLeitura(lido, semPrazo) && lido.size() >= 6 && lido.at(5) == '0';
}

void TZIVoECFQuattro::Ativar()
{
    // Checked before the base activation, so a port of another kind is refused before anything is
    // opened.
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    TZIVoECFClass::Ativar();
    // These values must be emptied before the test below: NumVersao returns a stored version
    // without sending anything, so an old one would make a silent printer look ready.
    fsNumVersao.clear();
    fsNumECF.clear();
    fsNumCRO.clear();
    fpModeloStr = QStringLiteral("Quattro");
    try {
        Device()->Limpar();
        Dorme(100);
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
    } catch (...) {
        // Undoes the activation for a failure of any kind, then passes the same exception on, so
        // the driver is not left active after a failed start.
        Desativar();
        throw;
    }
}

// ---- reply fields

QByteArray TZIVoECFQuattro::Campo(const QByteArray& Resposta, int Pos, int Tamanho)
{
    // Positions count from 1. A field that runs past the end comes back shorter or empty, so
    // callers need no length check of their own.
    return Pos >= 1 ? Resposta.mid(Pos - 1, Tamanho) : QByteArray();
}

// The field holds an amount in cents: "000000012345" gives 123.45. An empty or non-numeric field
// gives 0, so a refused reply and a true zero look the same to the caller.
double TZIVoECFQuattro::Centavos(const QByteArray& Resposta, int Pos, int Tamanho)
{
    bool ok = false;
    const qint64 n = Campo(Resposta, Pos, Tamanho).trimmed().toLongLong(&ok);
    return ok ? ArredondaDecimais(n / 100.0, 2, raMeioPar) : 0.0;
}

QByteArray TZIVoECFQuattro::Status()
{
    const QByteArray r = EnviaComando("28");
    return r.contains('!') ? r : QByteArray();
}

// Lets the totals readers cut fields without testing the reply, since Campo and Centavos turn an
// empty one into an empty field or zero.
QByteArray TZIVoECFQuattro::Contadores(const QByteArray& Cmd)
{
    const QByteArray r = EnviaComando(Cmd);
    return r.startsWith(".+C") ? r : QByteArray();
}

// ---- readers

QDateTime TZIVoECFQuattro::DataHora()
{
    const QByteArray r = Status();
    if (r.isEmpty())
        return QDateTime();
    // The ten digits after the "!" are day, month, two-digit year, hour and minute: "2506241430"
    // is 25/06/2024 14:30. Seconds are set to zero and the century is fixed at 2000.
    const QByteArray d = r.mid(r.indexOf('!') + 1, 10);
    const QDate data(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.mid(0, 2).toInt());
    const QTime hora(d.mid(6, 2).toInt(), d.mid(8, 2).toInt(), 0);
    // Missing or non-numeric parts convert to 0; a short field or an impossible date then gives a
    // null QDateTime.
    if (d.size() < 10 || !data.isValid() || !hora.isValid())
        return QDateTime();
    return QDateTime(data, hora);
}

QString TZIVoECFQuattro::NumCupom()
{
    const QByteArray r = EnviaComando("5609");
    // A reply without the prefix gives six blanks, while an accepted one with a non-numeric field
    // gives an empty string.
    if (!r.startsWith(".+09"))
        return QStringLiteral("      ");
    return NumeroDe(Campo(r, 5, 4), 6);
}

QString TZIVoECFQuattro::NumECF()
{
    // Asked once and then kept; a failed reading leaves the field empty, so the next call asks
    // again.
    if (fsNumECF.isEmpty()) {
        const QByteArray r = EnviaComando("27");
        if (r.startsWith(".+C"))
            fsNumECF = NumeroDe(Campo(r, 4, 3), 4);
    }
    return fsNumECF;
}

QString TZIVoECFQuattro::NumSerie()
{
    const QByteArray r = EnviaComando("5603");
    return r.startsWith(".+03") ? Trim(QString::fromLatin1(Campo(r, 5, 6))) : QString();
}

QString TZIVoECFQuattro::NumVersao()
{
    if (fsNumVersao.isEmpty()) {
        const QByteArray r = EnviaComando("5604");
        if (r.startsWith(".+04"))
            fsNumVersao = Trim(QString::fromLatin1(Campo(r, 5, 5)));
    }
    return fsNumVersao;
}

QString TZIVoECFQuattro::NumCRO()
{
    // Kept like the version, and Ativar must empty it for a new value to be read. The counter
    // changed by each reading of "5601" below is not kept.
    if (Trim(fsNumCRO).isEmpty()) {
        const QByteArray r = EnviaComando("5602");
        if (r.startsWith(".+02"))
            fsNumCRO = NumeroDe(Campo(r, 5, 4), 4);
    }
    return fsNumCRO;
}

QString TZIVoECFQuattro::NumCRZ()
{
    const QByteArray r = EnviaComando("5601");
    return r.startsWith(".+01") ? NumeroDe(Campo(r, 5, 4), 4) : QString();
}

QString TZIVoECFQuattro::NumCCF()
{
    const QByteArray r = Contadores("271");
    return r.isEmpty() ? QString() : NumeroDe(Campo(r, 121, 4), 6);
}

QString TZIVoECFQuattro::NumCOOInicial()
{
    // The four characters are returned as received, with no numeric check or padding; a refused
    // reply gives an empty string.
    return QString::fromLatin1(Campo(Contadores("271"), 14, 4));
}

QDateTime TZIVoECFQuattro::DataMovimento()
{
    const QByteArray d = Campo(Contadores("271"), 8, 6);
    const QDate data(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.mid(0, 2).toInt());
    // When the date cannot be read, today at midnight stands in, so the result is a valid date
    // even after a refused reply.
    if (d.size() < 6 || !data.isValid())
        return QDateTime(Agora().date(), QTime(0, 0));
    return QDateTime(data, QTime(0, 0));
}

double TZIVoECFQuattro::Subtotal() { return Centavos(Status(), 19, 12); }

double TZIVoECFQuattro::TotalPago()
{
    // Without an 'S' in characters 5-6 there is no payment phase to measure, so zero is returned
    // before the status is asked for.
    if (!Campo(EnviaComando("5608"), 5, 2).contains('S'))
        return 0;
    const QByteArray r = Status();
    if (r.isEmpty())
        return 0;
    // Subtracts the second amount from the first: 50.00 less 20.00 gives 30.00 paid. Rounding
    // removes binary residue, and a negative difference becomes 0.
    const double pago = ArredondaDecimais(Centavos(r, 19, 12) - Centavos(r, 100, 12), 2, raMeioPar);
    return pago < 0 ? 0 : pago;
}

double TZIVoECFQuattro::GrandeTotal() { return Centavos(Contadores("271"), 20, 17); }
double TZIVoECFQuattro::VendaBruta() { return Centavos(Contadores("271"), 45, 12); }
double TZIVoECFQuattro::TotalAcrescimos() { return Centavos(Contadores("279"), 76, 12); }

double TZIVoECFQuattro::TotalCancelamentos()
{
    // Both amounts come from a single reply, so they belong to the same moment and cost one
    // command.
    const QByteArray r = Contadores("271");
    return ArredondaDecimais(Centavos(r, 61, 12) + Centavos(r, 77, 12), 2, raMeioPar);
}

double TZIVoECFQuattro::TotalDescontos() { return Centavos(Contadores("271"), 93, 12); }
double TZIVoECFQuattro::TotalSubstituicaoTributaria() { return Centavos(Contadores("272"), 43, 12); }
double TZIVoECFQuattro::TotalNaoTributado() { return Centavos(Contadores("272"), 31, 12); }
double TZIVoECFQuattro::TotalIsencao() { return Centavos(Contadores("272"), 19, 12); }

int TZIVoECFQuattro::NumUltItem()
{
    // Uses the reply's sequence, characters 3-6, as the item number: ".+0012" gives 12. Status is
    // not used because it tests for "!" and not for this prefix, and a sequence that does not
    // start with 0 gives 0.
    const QByteArray r = EnviaComando("28");
    if (!r.startsWith(".+0"))
        return 0;
    bool ok = false;
    const int n = Campo(r, 3, 4).trimmed().toInt(&ok);
    if (!ok)
        throw EZIVoECFErro(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(Campo(r, 3, 4))));
    return n;
}

TZIVoECFEstado TZIVoECFQuattro::Estado()
{
    // An inactive driver is answered without sending anything.
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    const QByteArray r = Status();
    // An unusable status reply keeps the last known state instead of inventing one.
    if (r.isEmpty())
        return fpEstado;
    // The order of the tests sets the priority: a pending Z comes before a pending X, and both
    // before blocked. Later tests send more commands, so the ones answered by this single reply
    // come first, and fsFechando reports payment without asking.
    const QByteArray c18 = Campo(r, 18, 1);
    if (c18 == "F")
        fpEstado = estRequerZ;
    else if (Campo(r, 124, 1) == "N")
        fpEstado = estRequerX;
    else if (c18 == "S")
        fpEstado = estBloqueada;
    else if (fsFechando)
        fpEstado = estPagamento;
    else if (Campo(EnviaComando("5608"), 5, 2).contains('S'))
        fpEstado = estPagamento;
    else {
        // After the ".+06S" prefix, the sixth character marks an open sale and the seventh a
        // report. If neither is "S", "5605" is asked as a last check before the printer is taken
        // as free.
        const QByteArray r06 = EnviaComando("5606");
        if (r06.startsWith(".+06S") && Campo(r06, 6, 1) == "S")
            fpEstado = estVenda;
        else if (r06.startsWith(".+06S") && Campo(r06, 7, 1) == "S")
            fpEstado = estRelatorio;
        else if (EnviaComando("5605").startsWith(".+05S"))
            fpEstado = estRelatorio;
        else
            fpEstado = estLivre;
    }
    return fpEstado;
}

// Only the exact start ".+G000" means closed; a reply with any other start counts as open.
bool TZIVoECFQuattro::GavetaAberta() { return !EnviaComando("22").startsWith(".+G000"); }

// Looks at the same character of the same query that VerificaFimImpressao uses: '5' there means
// low paper, '0' the end of printing.
bool TZIVoECFQuattro::PoucoPapel() { return Campo(EnviaComando("23"), 6, 1) == "5"; }

bool TZIVoECFQuattro::HorarioVerao() { return Campo(Status(), 54, 1) == "S"; }

bool TZIVoECFQuattro::Arredonda()
{
    // A blank means not read yet. Once a character is stored it is reused, so a change made on the
    // printer itself is not noticed by this reader.
    if (fsArredonda == u' ') {
        const QByteArray r = EnviaComando("5610", 6);
        if (r.startsWith(".+10") && r.size() >= 5)
            fsArredonda = QChar::fromLatin1(r.at(4));
    }
    return fsArredonda == u'S';
}

// Answers without asking the printer, so a caller that waits for the cheque goes on at once.
bool TZIVoECFQuattro::ChequePronto() { return true; }
