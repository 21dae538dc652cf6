#include "ZIVoEFDBlocos.h"

#include <initializer_list>

namespace {
// The text at the enumeration's position; "" outside the table.
QString DaTabela(int Posicao, std::initializer_list<const char*> Textos)
{
    if (Posicao < 0 || Posicao >= int(Textos.size()))
        return QString();
    return QString::fromLatin1(*(Textos.begin() + Posicao));
}
}  // namespace

QString CodVerToStr(TZIVoCodVer Valor)
{
    if (Valor < vlVersao100 || Valor > vlVersao112)
        return QString();
    return QStringLiteral("%1").arg(int(Valor) + 1, 3, 10, QChar(u'0'));
}

QString IndPerfilToStr(TZIVoIndPerfil Valor) { return DaTabela(Valor, {"A", "B", "C", ""}); }

QString TipoItemToStr(TZIVoTipoItem Valor)
{
    return DaTabela(Valor, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "99"});
}

QString IndOperToStr(TZIVoIndOper Valor) { return DaTabela(Valor, {"0", "1"}); }

QString CodSitToStr(TZIVoCodSit Valor)
{
    return DaTabela(Valor, {"00", "01", "02", "03", "04", "05", "06", "07", "08"});
}

QString MovimentoBensToStr(TZIVoMovimentoBens Valor)
{
    return DaTabela(Valor, {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"});
}

QString MotivoRessarcimentoToStr(TZIVoMotivoRessarcimento Valor)
{
    return DaTabela(Valor, {"1", "2", "3", "4", "5", "6", "9"});
}

QString IndicadorDeducaoToStr(TZIVoIndicadorDeducao Valor) { return DaTabela(Valor, {"0", "1", "2", "9"}); }

QString IndicadorProcessoToStr(TZIVoIndicadorProcesso Valor) { return DaTabela(Valor, {"0", "1", "2", "9"}); }

QString IndicadorObrigacaoToStr(TZIVoIndicadorObrigacao Valor) { return DaTabela(Valor, {"0", "1", "2"}); }
