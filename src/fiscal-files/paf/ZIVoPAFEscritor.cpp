/*
 * Turns record fields into fixed-width lines and sort keys for the writers derived from it. Fields
 * are formatted one by one, joined by Linha and handed to Add. The header and totals methods first
 * report doubtful content through Check, then add their line.
 */
#include "ZIVoPAFEscritor.h"

#include "Formatacao.h"
#include "Textos.h"
#include "ZIVoTXTUtils.h"

#include <QVariant>

QString TZIVoPAFEscritor::A(const QString& Valor, int Tamanho, bool Valido)
{
    return RFill(Valor, Tamanho, IfThenChar(Valido, u' ', u'?'));
}

QString TZIVoPAFEscritor::ChaveTexto(const QString& Texto, int Tamanho)
{
    return Texto.size() >= Tamanho ? Texto : AlinhaEsquerda(Texto, Tamanho);
}

QString TZIVoPAFEscritor::ChaveDigitos(qint64 Valor, int Digitos)
{
    // The '*' takes its precision from Digitos: with 6 digits, 42 gives "000042" and -42 gives
    // "-000042".
    return Format(QStringLiteral("%.*d"), {Digitos, Valor});
}

// As text, -1 becomes "09223372036854775807" and 0 becomes "09223372036854775808", so a plain
// string comparison puts -1 first.
QString TZIVoPAFEscritor::ChaveNumero(qint64 Valor)
{
    // The sign bit flipped turns the order of signed values into that of unsigned ones,
    // written with the 20 digits of the largest.
    return QString::number(quint64(Valor) ^ (quint64(1) << 63)).rightJustified(20, u'0');
}

QString TZIVoPAFEscritor::CamposImpressora(const QString& NUM_FAB, const QString& MF_ADICIONAL, const QString& TIPO_ECF,
                                           const QString& MARCA_ECF, const QString& MODELO_ECF, bool Valido)
{
    // Always 68 characters (20 + 1 + 7 + 20 + 20); the '?' mark can appear only in the model.
    return A(NUM_FAB, 20) + A(MF_ADICIONAL, 1) + A(TIPO_ECF, 7) + A(MARCA_ECF, 20) + A(MODELO_ECF, 20, Valido);
}

int TZIVoPAFEscritor::Linha(std::initializer_list<QString> Campos)
{
    QString linha;
    for (const QString& campo : Campos)
        linha += campo;
    return Add(linha, true);
}

QString TZIVoPAFEscritor::CamposCabecalho(const QString& Tipo, const TRegistroX1& Cabecalho)
{
    // The flag is negated because A marks a field when Valido is false. After Tipo come 92
    // characters: 14 + 14 + 14 + 50.
    return L(Tipo) + Z(Cabecalho.CNPJ, 14) + A(Cabecalho.IE, 14) + A(Cabecalho.IM, 14) +
           A(Cabecalho.RAZAOSOCIAL, 50, !Cabecalho.InclusaoExclusao);
}

void TZIVoPAFEscritor::ChecaCNPJ(const QString& Registro, const QString& Titulo, const TRegistroX1& Cabecalho)
{
    // arg fills only %1 and %2; the %s stays in the text for Check, which receives the CNPJ
    // separately.
    Check(CheckCNPJ(Cabecalho.CNPJ), QStringLiteral("(%1) %2: O CNPJ \"%s\" digitado é inválido!").arg(Registro, Titulo),
          {Cabecalho.CNPJ});
}

void TZIVoPAFEscritor::ChecaCabecalho(const QString& Registro, const QString& Titulo, const TRegistroX1& Cabecalho)
{
    ChecaCNPJ(Registro, Titulo, Cabecalho);
    Check(CheckIE(Cabecalho.IE, Cabecalho.UF),
          QStringLiteral("(%1) %2: A Inscrição Estadual \"%s\" digitada é inválida!").arg(Registro, Titulo), {Cabecalho.IE});
}

void TZIVoPAFEscritor::EscreveCabecalho(const QString& Tipo, const TRegistroX1& Cabecalho)
{
    ChecaCabecalho(Tipo, QStringLiteral("ESTABELECIMENTO"), Cabecalho);
    Linha({CamposCabecalho(Tipo, Cabecalho)});
}

void TZIVoPAFEscritor::EscreveTotais(const QString& Tipo, const TRegistroX1& Cabecalho, const TRegistroX9& Totais)
{
    ChecaCabecalho(Tipo, QStringLiteral("TOTALIZAÇÃO"), Cabecalho);
    // TOT_REG must be final by now, so the detail records have to be written first. A total of 3
    // is written as "000003".
    Linha({L(Tipo), Z(Cabecalho.CNPJ, 14), A(Cabecalho.IE, 14), N(Totais.TOT_REG, 6)});
}
