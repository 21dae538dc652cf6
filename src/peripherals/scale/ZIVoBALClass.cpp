/*
 * Carries a reading from request to result: LePeso sends the request and waits, then LeSerial
 * takes one packet, passes it to the virtual InterpretarRepostaPeso and leaves value and raw reply
 * in fpUltimoPesoLido and fpUltimaResposta. Descendants replace single steps, so these two fields
 * and the negative codes are what the steps agree on. Decoding goes in stages: separators are
 * unified first, then the field is tried as a number and last as a status letter. Errors while
 * reading or decoding end in LeResposta as -9.
 */
#include "ZIVoBALClass.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "ZIVoBAL.h"
#include "ZIVoDevice.h"
#include "Textos.h"

#include <QFile>
#include <QList>

namespace {
// Every read of the polling loop waits at least this long.
constexpr int LeituraMinimaMs = 1000;
// Pause between a request and its reading.
constexpr int PausaSolicitacaoMs = 200;

QByteArray Bytes(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

char SeparadorDecimal() { return char(FormatoBrasil().DecimalSeparator.unicode()); }
}  // namespace

TZIVoBALClass::TZIVoBALClass(QObject* AOwner)
{
    auto* dono = qobject_cast<TZIVoBAL*>(AOwner);
    if (!dono)
        throw Exception(QStringLiteral("Essa Classe deve ser instanciada por TZIVoBAL"));
    // The device belongs to the owner, which must have created it before its driver; here it is
    // only borrowed.
    fpDevice = dono->Device();
    fpDevice->SetDefaultValues();
    fpModeloStr = QStringLiteral("Generica");
}

TZIVoBALClass::~TZIVoBALClass() { fpDevice = nullptr; }

// ---------------------------------------------------------------- decoding

QByteArray TZIVoBALClass::TrocaSeparadores(const QByteArray& Campo)
{
    QByteArray r = Campo;
    const char separador = SeparadorDecimal();
    r.replace('.', separador);
    r.replace(',', separador);
    return r;
}

bool TZIVoBALClass::LeNumero(const QByteArray& Campo, double& Valor)
{
    // The other separator is refused before the conversion: where the program's is the comma,
    // "1.250" is no number.
    const char outro = SeparadorDecimal() == ',' ? '.' : ',';
    if (Campo.contains(outro))
        return false;
    return TryStrToFloat(QString::fromLatin1(Campo), Valor);
}

double TZIVoBALClass::StatusDaLetra(const QByteArray& Campo, const char* Letras)
{
    const QByteArray t = Campo.trimmed();
    // An empty Letras turns the status codes off, and a letter missing from it gives 0 even if the
    // switch knows it.
    if (t.isEmpty() || !QByteArray(Letras).contains(t[0]))
        return 0;
    switch (t[0]) {
    case 'I': return -1;
    case 'N': return -2;
    case 'S': return -10;
    default: return 0;
    }
}

bool TZIVoBALClass::LeValor(const QByteArray& Campo, int Divisor, double& Valor)
{
    // A separator means the field is already in its final unit, so Divisor touches whole numbers
    // only: with a comma as separator and 1000, both "1,250" and "01250" give 1.25.
    if (Campo.contains(SeparadorDecimal()))
        return LeNumero(Campo, Valor);
    bool inteiro = false;
    const qint64 valor = QString::fromLatin1(Campo).trimmed().toLongLong(&inteiro, 10);
    if (inteiro)
        Valor = double(valor) / Divisor;
    return inteiro;
}

double TZIVoBALClass::DecodificaPeso(const QByteArray& Campo, int Divisor, const char* Letras)
{
    double valor = 0;
    return LeValor(Campo, Divisor, valor) ? valor : StatusDaLetra(Campo, Letras);
}

QByteArray TZIVoBALClass::Copia(const QByteArray& Texto, int Posicao, int Contagem)
{
    // mid takes a count of -1 as "up to the end", so such counts are caught first.
    if (Contagem <= 0)
        return QByteArray();
    return Texto.mid(Posicao < 1 ? 0 : Posicao - 1, Contagem);
}

char TZIVoBALClass::Caractere(const QByteArray& Texto, int Posicao)
{
    return Posicao >= 1 && Posicao <= Texto.size() ? Texto[Posicao - 1] : '\0';
}

double TZIVoBALClass::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    // Both at 0 means that no field was set. With 2 and 5, STX "01250" ETX yields "01250", hence
    // 1.25.
    if (fpPosIni == 0 && fpPosFim == 0)
        return 0;
    const QByteArray campo = Copia(aResposta, fpPosIni, fpPosFim).trimmed();
    return DecodificaPeso(TrocaSeparadores(campo), 1000);
}

// ---------------------------------------------------------------- the port

void TZIVoBALClass::Ativar()
{
    if (fpAtivo)
        return;
    const QByteArray linha(80, '-');
    GravaLog("\r\n" + linha + "\r\nATIVAR - " + Bytes(FormatDateTime(QStringLiteral("dd/mm/yy hh:nn:ss:zzz"), Agora())) +
             " - Modelo: " + Bytes(fpModeloStr) + " - Porta: " + Bytes(fpDevice->Porta()) +
             "         Device: " + Bytes(fpDevice->DeviceToString()) + "\r\n" + linha + "\r\n");
    // The log entry is written by now, and fpAtivo is set only afterwards: an opening that raises
    // leaves its trace and an inactive driver, so Ativar can be tried again.
    if (!fpDevice->Porta().isEmpty())
        fpDevice->Ativar();
    fpAtivo = true;
    fpUltimaResposta.clear();
    fpUltimoPesoLido = 0;
}

void TZIVoBALClass::Desativar()
{
    if (!fpAtivo)
        return;
    if (!fpDevice->Porta().isEmpty())
        fpDevice->Desativar();
    fpAtivo = false;
}

void TZIVoBALClass::EnviaSolicitacao(const QByteArray& Pedido, bool Limpa)
{
    GravaLog(" - " + Hora() + " TX -> " + Pedido, true);
    // Clearing must come before sending; afterwards it could drop the reply itself.
    if (Limpa)
        fpDevice->Limpar();
    fpDevice->EnviaString(Pedido);
}

void TZIVoBALClass::SolicitarPeso() { EnviaSolicitacao(QByteArray(1, ENQ)); }

QByteArray TZIVoBALClass::LePacote(int MillisecTimeOut, const QByteArray& Inicio)
{
    const QByteArray r = fpDevice->LeString(MillisecTimeOut);
    // Silence becomes an exception so that LeResposta gives -9; decoded, the empty text would give
    // 0, the same as an empty scale.
    if (r.isEmpty())
        throw EZIVoDeviceTimeOut(QStringLiteral("Tempo esgotado (%1 ms) aguardando a resposta da balança na porta %2")
                                     .arg(MillisecTimeOut)
                                     .arg(fpDevice->Porta()));
    GravaLog(Inicio + Hora() + " RX <- " + r, true);
    return r;
}

double TZIVoBALClass::LeLinhasEstaveis(int Quantas, int MillisecTimeOut)
{
    QList<double> valores;
    for (int i = 0; i < Quantas; ++i) {
        const QByteArray linha = fpDevice->LeString(MillisecTimeOut, 0, QByteArray(1, CR));
        GravaLog(" - " + Hora() + " RX <- " + linha, true);
        fpUltimaResposta += linha + CR;
        valores << InterpretarRepostaPeso(linha);
    }
    const double ultimo = valores.back();
    // Needs Quantas of at least 3, or the index falls below the list. With four lines, 1.2 1.25
    // 1.25 1.25 gives 1.25, and 1.25 1.25 1.25 1.3 gives -1. Exact comparison works because equal
    // texts decode to equal doubles.
    return valores[Quantas - 3] == ultimo && valores[Quantas - 2] == ultimo ? ultimo : -1;
}

void TZIVoBALClass::LeResposta(int MillisecTimeOut)
{
    // Cleared first, so that a failure cannot leave the previous reading behind. When only the
    // decoding raises, the received reply stays beside the -9.
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    try {
        fpUltimaResposta = LePacote(MillisecTimeOut);
        fpUltimoPesoLido = InterpretarRepostaPeso(fpUltimaResposta);
    } catch (const std::exception&) {
        fpUltimoPesoLido = -9;
    }
}

void TZIVoBALClass::LeSerial(int MillisecTimeOut)
{
    LeResposta(MillisecTimeOut);
    LogResultado(fpUltimaResposta);
}

double TZIVoBALClass::LePeso(int MillisecTimeOut)
{
    // The choice goes by the name, not the class: a descendant that keeps "Generica" polls too.
    if (fpModeloStr == QLatin1String("Generica"))
        return AguardarRespostaPeso(MillisecTimeOut, true);
    SolicitarPeso();
    Dorme(PausaSolicitacaoMs);
    LeSerial(MillisecTimeOut);
    return fpUltimoPesoLido;
}

double TZIVoBALClass::AguardarRespostaPeso(int MillisecTimeOut, bool ReenviarSolicitacao)
{
    const QDateTime limite = Agora().addMSecs(MillisecTimeOut);
    // -1 is both the start value and the sign to go on, so a weight, a 0 or an error such as -9
    // ends the loop.
    double peso = -1;
    while (peso == -1 && Agora() < limite) {
        if (ReenviarSolicitacao) {
            SolicitarPeso();
            Dorme(PausaSolicitacaoMs);
        }
        // The pause may run past the limit, which makes msecsTo negative. The minimum can stretch
        // the call: with 500 ms, about 300 remain after the pause, yet the read gets 1000.
        const qint64 resto = qAbs(Agora().msecsTo(limite));
        LeSerial(resto > LeituraMinimaMs ? int(resto) : LeituraMinimaMs);
        peso = fpUltimoPesoLido;
    }
    return peso;
}

// ---------------------------------------------------------------- the log

QByteArray TZIVoBALClass::Hora() { return Bytes(FormatDateTime(QStringLiteral("hh:nn:ss:zzz"), Agora())); }

void TZIVoBALClass::LogResultado(const QByteArray& Resposta, const QByteArray& Separador, const QByteArray& Complemento)
{
    GravaLog("              UltimoPesoLido: " + Bytes(FloatToStr(fpUltimoPesoLido)) + Separador + Resposta + Complemento,
             true);
}

void TZIVoBALClass::GravaLog(const QByteArray& AString, bool Traduz)
{
    if (fpArqLOG.isEmpty())
        return;
    QFile arquivo(CaminhoLocal(fpArqLOG));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // The activation banner comes with Traduz off, since its own line breaks must stay as they
    // are.
    arquivo.write((Traduz ? TraduzLog(AString) : AString) + "\r\n");
}
