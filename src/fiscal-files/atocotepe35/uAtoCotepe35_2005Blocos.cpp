/*
 * Turns enumeration values into the codes written in the file, mostly by position in a table, so
 * enumerators and texts must keep the same order.
 */
#include "uAtoCotepe35_2005Blocos.h"

#include "sped/ZIVoEFDBlocos.h"

namespace AtoCotepe35 {

QString SituacaoDoctoToStr(TAC3505SituacaoDocto Valor)
{
    return TextoDaTabela(Valor, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "50", "51", "52", "53",
                                 "54", "55", "56", "58", "59"});
}

// The range check keeps the index within Centenas. For cfps9003, value 9, 9 / 7 picks 90 and 9 % 7
// + 1 gives 3, hence 9003.
QString CodFiscalPrestServicoToStr(TAC3505CodFiscalPrestServico Valor)
{
    // Seven codes a hundred for 80, 90 and 91, four for 92.
    if (Valor < cfps8001 || Valor > cfps9204)
        return QString();
    static const int Centenas[] = {80, 90, 91, 92};
    return QString::number(Centenas[Valor / 7] * 100 + Valor % 7 + 1);
}

QString TituloCreditoToStr(TAC3505TituloCredito Valor) { return TextoDaTabela(Valor, {"00", "01", "02", "03", "99"}); }

QString TipoTransporteCargaToStr(TAC3505TipoTransporteCarga Valor)
{
    return TextoDaTabela(Valor, {"0", "1", "2", "3", "4", "5", "9"});
}

bool DocumentoCancelado(TAC3505SituacaoDocto Valor)
{
    const QString codigo = SituacaoDoctoToStr(Valor);
    // The empty test matters because contains is true for an empty string.
    return !codigo.isEmpty() && QStringLiteral("02, 03, 04, 05, 52, 53, 54, 55").contains(codigo);
}

}  // namespace AtoCotepe35
