/*
 * Builds the identification and totals lines that its derived writers share. The user and
 * developer records both pass through EscreveEmpresa and differ in the title under which they are
 * checked. Company and totals lines are written after a check of the record they come from; the
 * program line has no check.
 */
#include "ZIVoPAFEscritorVWZ.h"

#include "Textos.h"
#include "ZIVoPAFTextos.h"

void TZIVoPAFEscritorVWZ::EscreveEmpresa(const QString& Tipo, const QString& Titulo, const TRegistroX1& R, bool EmMaiusculas)
{
    ChecaCabecalho(Tipo, Titulo, R);
    const QString razao = EmMaiusculas ? MaiusculasSemAcentos(R.RAZAOSOCIAL) : TiraAcentos(R.RAZAOSOCIAL);
    Linha({L(Tipo), Z(TiraPontuacao(R.CNPJ), 14), A(TiraPontuacao(R.IE), 14), A(TiraPontuacao(R.IM), 14), A(razao, 50)});
}

void TZIVoPAFEscritorVWZ::EscreveUsuario(const QString& Tipo, const TRegistroX1& R, bool EmMaiusculas)
{
    EscreveEmpresa(Tipo, QStringLiteral("IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF"), R, EmMaiusculas);
}

void TZIVoPAFEscritorVWZ::EscreveDesenvolvedora(const QString& Tipo, const TRegistroX1& R, bool EmMaiusculas)
{
    EscreveEmpresa(Tipo, QStringLiteral("IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF"), R, EmMaiusculas);
}

void TZIVoPAFEscritorVWZ::EscrevePrograma(const QString& Tipo, const TRegistroX3& R, bool EmMaiusculas)
{
    // Accents stay in both cases here, unlike in the company name, which loses them even when its
    // case is left alone.
    auto texto = [EmMaiusculas](const QString& Valor) { return EmMaiusculas ? ::Maiusculas(Valor) : Valor; };
    Linha({L(Tipo), A(texto(R.LAUDO), 10), A(texto(R.NOME), 50), A(texto(R.VERSAO), 10)});
}

void TZIVoPAFEscritorVWZ::EscreveTotalizacao(const QString& Tipo, const TRegistroX1& Desenvolvedora, const TRegistroX9& Totais)
{
    ChecaCabecalho(Tipo, QStringLiteral("TOTALIZAÇÃO"), Desenvolvedora);
    Linha({L(Tipo), Z(TiraPontuacao(Desenvolvedora.CNPJ), 14), A(TiraPontuacao(Desenvolvedora.IE), 14), N(Totais.TOT_REG, 6)});
}
