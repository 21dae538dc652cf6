/*
 * Turns enumerators into the texts that the file's fields carry. Except for the layout version,
 * which is computed, each text conversion takes the enumerator's value as a position in its own
 * table, so a table must keep the order of its enumeration in the header. An enumerator inserted
 * in the middle shifts the texts of those after it.
 */
#include "ZIVoEFDBlocos.h"


QString TextoDaTabela(int Posicao, std::initializer_list<const char*> Textos)
{
    if (Posicao < 0 || Posicao >= int(Textos.size()))
        return QString();
    return QString::fromLatin1(*(Textos.begin() + Posicao));
}

QString CodVerToStr(TZIVoCodVer Valor)
{
    if (Valor < vlVersao100 || Valor > vlVersao112)
        return QString();
    // The position plus one, padded to three digits: vlVersao112 is 12 and gives "013".
    return QStringLiteral("%1").arg(int(Valor) + 1, 3, 10, QChar(u'0'));
}

QString IndPerfilToStr(TZIVoIndPerfil Valor) { return TextoDaTabela(Valor, {"A", "B", "C", ""}); }

QString TipoItemToStr(TZIVoTipoItem Valor)
{
    // The last text leaves the sequence: tiOutras is position 11 and gives "99".
    return TextoDaTabela(Valor, {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "99"});
}

QString IndOperToStr(TZIVoIndOper Valor) { return TextoDaTabela(Valor, {"0", "1"}); }

QString CodSitToStr(TZIVoCodSit Valor)
{
    return TextoDaTabela(Valor, {"00", "01", "02", "03", "04", "05", "06", "07", "08"});
}

QString MovimentoBensToStr(TZIVoMovimentoBens Valor)
{
    return TextoDaTabela(Valor, {"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"});
}

QString MotivoRessarcimentoToStr(TZIVoMotivoRessarcimento Valor)
{
    // As above, tmrOutros is position 6 but gives "9".
    return TextoDaTabela(Valor, {"1", "2", "3", "4", "5", "6", "9"});
}

QString IndicadorDeducaoToStr(TZIVoIndicadorDeducao Valor) { return TextoDaTabela(Valor, {"0", "1", "2", "9"}); }

QString IndicadorProcessoToStr(TZIVoIndicadorProcesso Valor) { return TextoDaTabela(Valor, {"0", "1", "2", "9"}); }

QString IndicadorObrigacaoToStr(TZIVoIndicadorObrigacao Valor) { return TextoDaTabela(Valor, {"0", "1", "2"}); }

bool DocumentoSemValor(TZIVoCodSit Valor)
{
    return Valor == sdCancelado || Valor == sdCanceladoExtemp || Valor == sdDoctoDenegado ||
           Valor == sdDoctoNumInutilizada;
}

QString GrupoTensaoToStr(TZIVoGrupoTensao Valor)
{
    return TextoDaTabela(Valor, {"", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14"});
}
