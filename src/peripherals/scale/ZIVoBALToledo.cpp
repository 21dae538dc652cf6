/*
 * Tells a reply's protocol by where its marks stand and takes the weight from the matching place,
 * counted from the last STX. InterpretarRepostaPeso also changes state: the protocol name, which
 * LeSerial logs and so must read after decoding, and the divisor.
 */
#include "ZIVoBALToledo.h"

#include "CodePage.h"

TZIVoBALToledo::TZIVoBALToledo(QObject* AOwner) : TZIVoBALClass(AOwner), fpProtocolo(QStringLiteral("Não Definido"))
{
    fpModeloStr = QStringLiteral("Toledo");
}

void TZIVoBALToledo::LeSerial(int MillisecTimeOut)
{
    LeResposta(MillisecTimeOut);
    LogResultado(fpUltimaResposta, " - Resposta: ", " - Protocolo: " + CodificaPagina(fpProtocolo, cpSistema));
}

double TZIVoBALToledo::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    if (aResposta.isEmpty())
        return 0;
    const qsizetype stx = aResposta.lastIndexOf(STX);  // -1: none
    const int a = int(stx) + 1;                          // 1-based; 0: none
    QByteArray campo;
    // Tested first, because the ETX of such a reply would otherwise pass for protocol B. With STX
    // in front, "02" stands at positions 2 and 3 and ETX at 61.
    if (Copia(aResposta, a + 1, 2) == "02" && Caractere(aResposta, a + 60) == ETX) {
        fpProtocolo = QStringLiteral("Protocolo Eth");
        const qsizetype inicio = stx < 0 ? 0 : stx;
        // Replaces the raw reply by this one packet, without its ETX.
        fpUltimaResposta = aResposta.mid(inicio, aResposta.indexOf(ETX, inicio + 1) - inicio);
        campo = Copia(aResposta, a + 6, 6);
    } else if (Caractere(aResposta, a + 21) == CR) {
        fpProtocolo = QStringLiteral("Protocolo A");
        // The flag is the reply's ninth byte wherever STX stands; the divisor of 100 then holds
        // for later replies too.
        if (aResposta.size() >= 9 && (uchar(aResposta[8]) & 0x08))
            fpDecimais = 100;
        campo = Copia(aResposta, a + 2, 6);
    } else {
        qsizetype fim = aResposta.indexOf(ETX, stx + 1);
        if (fim >= 0) {
            fpProtocolo = QStringLiteral("Protocolo B");
        } else {
            fpProtocolo = QStringLiteral("Protocolo C");
            fim = aResposta.indexOf(CR, stx + 1);
        }
        campo = aResposta.mid(stx + 1, fim < 0 ? -1 : fim - stx - 1);
    }
    return DecodificaPeso(TrocaSeparadores(campo.trimmed()), fpDecimais);
}
