/*
 * Reads a scale without sending it a request. LePeso repeats LeSerial while there is no weight
 * above 0; LeSerial sorts the replies by their first two letters and sets the result itself,
 * without InterpretarRepostaPeso.
 */
#include "ZIVoBALLibratek.h"

#include "Exception.h"
#include "Relogio.h"

TZIVoBALLibratek::TZIVoBALLibratek(QObject* AOwner) : TZIVoBALClass(AOwner)
{
    fpModeloStr = QStringLiteral("Libratek");
    fpPosIni = 7;
    fpPosFim = 9;
}

double TZIVoBALLibratek::LePeso(int MillisecTimeOut)
{
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    const QDateTime limite = Agora().addMSecs(MillisecTimeOut);
    // Unlike the base polling, this goes on after 0 and after errors too; when the time is up, the
    // last code is returned.
    while (fpUltimoPesoLido <= 0 && Agora() < limite)
        LeSerial(int(Agora().msecsTo(limite)));
    return fpUltimoPesoLido;
}

void TZIVoBALLibratek::LeSerial(int MillisecTimeOut)
{
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    QByteArray campo;
    try {
        fpUltimaResposta = LePacote(MillisecTimeOut, "- ");
        campo = TrocaSeparadores(Copia(fpUltimaResposta, fpPosIni, fpPosFim).trimmed());
        const QByteArray tipo = fpUltimaResposta.left(2);
        if (tipo == "ST") {
            // Raises to reach the handler below, which turns it into -9.
            if (!LeNumero(campo, fpUltimoPesoLido))
                throw EConvertError(QStringLiteral("Peso inválido: ") + QString::fromLatin1(campo));
        } else if (tipo == "OL") {
            // The sign is looked for at position 7 whatever PosIni holds.
            fpUltimoPesoLido = Caractere(fpUltimaResposta, 7) == '-' ? -2 : -10;
        } else if (tipo == "US") {
            fpUltimoPesoLido = -1;
        }
    } catch (const std::exception&) {
        fpUltimoPesoLido = -9;
    }
    LogResultado(campo, " , Resposta: ");
}
