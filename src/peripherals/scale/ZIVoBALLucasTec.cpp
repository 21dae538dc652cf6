/*
 * Takes four lines per reading through LeLinhasEstaveis, which decodes each with
 * InterpretarRepostaPeso and accepts the value only if the last three agree. An error gives -9 and
 * puts its message in the place of the reply, so the log shows the cause.
 */
#include "ZIVoBALLucasTec.h"

#include "CodePage.h"
#include "Exception.h"

namespace {
// The number before Rotulo (found without regard to case): the text before it, trimmed,
// from its last blank on; 0 when something is missing or not a number.
double ValorAntes(const QByteArray& Texto, const QByteArray& Rotulo)
{
    const qsizetype r = Texto.toLower().indexOf(Rotulo.toLower());
    if (r < 0)
        return 0;
    const QByteArray antes = Texto.left(r).trimmed();
    const qsizetype branco = antes.lastIndexOf(' ');
    if (branco < 0)
        return 0;
    // In "A 1250 kg L 0250 kg T", the text before "kg T" ends in " 0250", which gives 0.25. The
    // empty letter list keeps status codes out of the comparisons.
    return TZIVoBALClass::DecodificaPeso(TZIVoBALClass::TrocaSeparadores(antes.mid(branco)), 1000, "");
}
}  // namespace

TZIVoBALLucasTec::TZIVoBALLucasTec(QObject* AOwner) : TZIVoBALClass(AOwner) { fpModeloStr = QStringLiteral("LucasTec"); }

void TZIVoBALLucasTec::LeSerial(int MillisecTimeOut)
{
    fpUltimoPesoLido = 0;
    fpUltimaResposta.clear();
    try {
        fpUltimoPesoLido = LeLinhasEstaveis(4, MillisecTimeOut);
    } catch (const Exception& e) {
        fpUltimoPesoLido = -9;
        fpUltimaResposta = CodificaPagina(e.Message(), cpSistema);
    } catch (const std::exception& e) {
        fpUltimoPesoLido = -9;
        fpUltimaResposta = e.what();
    }
    LogResultado(fpUltimaResposta, " , Resposta: ");
}

double TZIVoBALLucasTec::InterpretarRepostaPeso(const QByteArray& aResposta)
{
    // Without STX, indexOf gives -1 and the whole line is kept.
    const QByteArray texto = aResposta.mid(aResposta.indexOf(STX) + 1);
    if (!texto.contains("kg B "))
        return 0;
    const double l = ValorAntes(texto, "kg L");
    const double t = ValorAntes(texto, "kg T");
    const double b = ValorAntes(texto, "kg B");
    if (t > b)
        return -2;
    // The "kg L" value counts only above 0; otherwise the "kg B" value is the weight.
    return l > 0 ? l : b;
}
