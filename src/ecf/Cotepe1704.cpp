/*
 * Builds the fixed-width lines of the fiscal records. Small helpers turn texts, numbers, money and
 * dates into fields of a given width, and the record functions join those fields in layout order.
 * The E01, E02, E12 and E13 functions return whole lines, while the Corpo functions return only
 * the part after record name and prefix. Position is the only thing that tells fields apart, so a
 * changed width or order shifts everything behind it.
 */
#include "Cotepe1704.h"

#include "Currency.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Textos.h"

#include <algorithm>

namespace Cotepe1704 {

namespace {
// Minutes are "nn" because "mm" already stands for the month.
const QString MascaraDataHora = QStringLiteral("yyyymmddhhnnss");
// Plain ASCII letters only; an accented letter does not count.
bool EhLetra(QChar C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }
}  // namespace

QString Texto(const QString& Valor, int Largura) { return AlinhaEsquerda(Valor, Largura); }
QString Numero(qint64 Valor, int Largura) { return ZerosEsquerda(Valor, Largura); }

qint64 Escalado(double Valor, int Decimais)
{
    static const qint64 Divisor[] = {10000, 1000, 100, 10, 1};
    // Raw counts ten-thousandths. Rounding comes first, so the division drops only zeros: 0.125 at
    // 2 decimals becomes 0.12, raw 1200, divided by 100 gives 12. Decimais indexes the table and
    // must lie between 0 and 4.
    return Currency::FromDouble(ArredondaDecimais(Valor, Decimais, raMeioPar)).Raw() / Divisor[Decimais];
}

QString Dinheiro(double Valor, int Largura) { return Numero(Escalado(Valor, 2), Largura); }

int CasasDecimais(double Valor)
{
    const QString t = FloatToStr(Valor);
    const qsizetype virgula = t.indexOf(u',');
    // "1,5" gives 2 and "1,255" gives 3. A text without a comma gives 2, and more than three
    // decimals still give 3, so the caller's scaling rounds the rest away.
    return virgula >= 0 && t.size() - virgula - 1 > 2 ? 3 : 2;
}

QString DataHora(const QDateTime& Valor) { return FormatDateTime(MascaraDataHora, Valor); }

// ---- the printer

QString TIdentificacao::Serie() const { return Texto(NumSerie, 20); }

QChar TIdentificacao::Letra() const
{
    return !NumSerie.isEmpty() && EhLetra(NumSerie.back()) ? NumSerie.back() : QChar(u' ');
}

QString TIdentificacao::CampoModelo() const { return Texto(Modelo, 20); }

QString TIdentificacao::Prefixo() const { return Serie() + Letra() + CampoModelo() + Numero(Usuario, 2); }

QString TIdentificacao::PrefixoMarcado() const
{
    // The replacement runs on the padded field, so the filling blanks become "?" as well, while
    // the prefix keeps its width. Blanks in the serial number stay as they are.
    return Serie() + Letra() + CampoModelo().replace(u' ', u'?') + Numero(Usuario, 2);
}

// ---- records

QString RegistroE01(const TIdentificacao& Id, const QString& Versao, const QDateTime& DataHoraSB, int NumECF,
                    const QString& CNPJ, const QString& CRZInicial, const QString& CRZFinal, const QString& DiaInicial,
                    const QString& DiaFinal, const QString& AtoCotepe)
{
    // The CRZ and day arguments are joined as they come, so the caller must pass them at full
    // width. An unknown software date still takes its 14 columns, as blanks.
    return QStringLiteral("E01") + Id.Serie() + Id.Letra() + QStringLiteral("ECF-IF ") + Texto(Id.Marca, 20) +
           Id.CampoModelo() + Texto(Versao, 10) + (DataHoraSB.isValid() ? DataHora(DataHoraSB) : QString(14, u' ')) +
           Numero(NumECF, 3) + ZerosEsquerda(CNPJ, 14) + QStringLiteral("ALT") + CRZInicial + CRZFinal + DiaInicial +
           DiaFinal + QStringLiteral("01.00.00") + Texto(AtoCotepe, 15);
}

QString RegistroE02(const TIdentificacao& Id, const TContribuinte& Contribuinte, double GrandeTotal)
{
    return QStringLiteral("E02") + Id.Serie() + Id.Letra() + Id.CampoModelo() + ZerosEsquerda(Contribuinte.CNPJ, 14) +
           Texto(Contribuinte.IE, 14) + Texto(Contribuinte.RazaoSocial, 40) + Texto(Contribuinte.Endereco, 120) +
           DataHora(Contribuinte.DataHoraCadastro) + Numero(Contribuinte.CROCadastro, 6) + Dinheiro(GrandeTotal, 18) +
           Numero(Id.Usuario, 2);
}

QStringList RegistrosReducaoZ(const QString& Prefixo, const QString& CRZ, const QString& Dia, const QString& Emissao,
                              const TIniFile& Z)
{
    const QString ecf = QStringLiteral("ECF");
    const QString totalizadores = QStringLiteral("Totalizadores");
    const QString outras = QStringLiteral("OutrasICMS");
    QStringList linhas;
    // CRZ and Dia are not padded here either. A total missing from the INI reads as 0 and prints
    // as zeros.
    linhas << QStringLiteral("E12") + Prefixo + CRZ + ZerosEsquerda(Trim(Z.ReadString(ecf, QStringLiteral("NumCOO"))), 6) +
                  ZerosEsquerda(Trim(Z.ReadString(ecf, QStringLiteral("NumCRO"))), 6) + Dia + Texto(Emissao, 14) +
                  Dinheiro(Z.ReadFloat(totalizadores, QStringLiteral("VendaBruta"), 0), 14) + u'N';

    QStringList totais;
    // Each totaliser is a 7-column code and 13 digits of cents. It is added even when its value is
    // zero.
    auto total = [&](const char* Codigo, const QString& Secao, const char* Chave) {
        totais << Texto(QLatin1String(Codigo), 7) + Dinheiro(Z.ReadFloat(Secao, QLatin1String(Chave), 0), 13);
    };
    total("F1", outras, "TotalSubstituicaoTributaria");
    total("I1", outras, "TotalIsencao");
    total("N1", outras, "TotalNaoTributado");
    total("AT", totalizadores, "TotalAcrescimos");
    total("DT", totalizadores, "TotalDescontos");
    total("Can-T", totalizadores, "TotalCancelamentos");
    const QString aliquotas = QStringLiteral("Aliquotas");
    const QStringList chaves = Z.ReadSection(aliquotas);
    // Each rate's totaliser under the index its key gives (the printer's), else its place.
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        bool numero = false;
        const int indice = chaves[i].left(2).toInt(&numero);
        // Two digits of index and five of rate fill the same 7 columns as the codes above. A first
        // key "03T1800" keeps index 03; were its first two characters not a positive number, it
        // would get 01 from its place.
        totais << Numero(numero && indice > 0 ? indice : int(i + 1), 2) + Texto(chaves[i].mid(2, 5), 5) +
                      Dinheiro(StrToFloatDef(Trim(Z.ReadString(aliquotas, chaves[i])), 0), 13);
    }
    total("OPNF", totalizadores, "TotalNaoFiscal");
    std::stable_sort(totais.begin(), totais.end(),
                     [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    for (const QString& t : std::as_const(totais))
        if (!t.isEmpty())
            linhas << QStringLiteral("E13") + Prefixo + CRZ + t;
    return linhas;
}

QString CorpoE14(int CCF, int COO, const QDate& Emissao, double SubTotal, double Desconto, QChar TipoDesconto,
                 double Acrescimo, QChar TipoAcrescimo, double TotalLiquido, QChar Cancelado, QChar OrdemDA,
                 const QString& NomeConsumidor, const QString& DoctoConsumidor)
{
    // The thirteen zeros are a constant field that keeps the later columns in place; the widths
    // add up to the 145 of the header.
    return Numero(CCF, 6) + Numero(COO, 6) + FormatDateTime(QStringLiteral("yyyymmdd"), Emissao) +
           Dinheiro(SubTotal, 14) + Dinheiro(Desconto, 13) + TipoDesconto + Dinheiro(Acrescimo, 13) + TipoAcrescimo +
           Dinheiro(TotalLiquido, 14) + Cancelado + QString(13, u'0') + OrdemDA + Texto(NomeConsumidor, 40) +
           ZerosEsquerda(DoctoConsumidor, 14);
}

QString CorpoE15(int COO, int CCF, int Item, const QString& Codigo, const QString& Descricao, double Qtd,
                 const QString& Unidade, double ValorUnitario, double Desconto, double Acrescimo,
                 const QString& Totalizador, QChar Cancelado, bool Arredonda)
{
    const int casasQtd = CasasDecimais(Qtd);
    const int casasPreco = CasasDecimais(ValorUnitario);
    const double bruto = Qtd * ValorUnitario - Desconto + Acrescimo;
    // Rounding to 9 decimals before the cut removes binary noise: 100 × 0.57 comes out as
    // 56.99999999999999, which a direct cut would turn into 56.99 instead of 57.00.
    const double total =
        Arredonda ? ArredondaDecimais(bruto, 2, raMeioPar) : TruncaDecimais(ArredondaDecimais(bruto, 9, raMeioPar), 2);
    const QString unidade = Trim(Unidade).isEmpty() ? QStringLiteral("UN") : Unidade;
    // Quantity and price are written as integers, and the last two digits of the record give their
    // decimals: 1.5 is "0000150" with 2, 1.255 is "0001255" with 3.
    return Numero(COO, 6) + Numero(CCF, 6) + Numero(Item, 3) + Texto(Codigo, 14) + Texto(Descricao, 100) +
           Numero(Escalado(Qtd, casasQtd), 7) + Texto(unidade, 3) + Numero(Escalado(ValorUnitario, casasPreco), 8) +
           Dinheiro(Desconto, 8) + Dinheiro(Acrescimo, 8) + Dinheiro(total, 14) + Texto(Totalizador, 7) + Cancelado +
           QString(33, u'0') + (Arredonda ? u'A' : u'T') + QString::number(casasQtd) + QString::number(casasPreco);
}

QString CorpoE16(qint64 COO, qint64 GNF, qint64 GRG, qint64 CDC, qint64 CRZ, const QString& Denominacao,
                 const QDateTime& DataHora)
{
    // The parameter DataHora hides the function of that name, hence the namespace in the call.
    return Numero(COO, 6) + Numero(GNF, 6) + Numero(GRG, 6) + Numero(CDC, 4) + Numero(CRZ, 6) + Texto(Denominacao, 2) +
           Cotepe1704::DataHora(DataHora);
}

QString CorpoE21(int COO, int CCF, int GNF, const QString& Descricao, double Valor)
{
    return Numero(COO, 6) + Numero(CCF, 6) + Numero(GNF, 6) + Texto(Descricao, 15) + Dinheiro(Valor, 13) + u'N' +
           QString(13, u'0');
}

}  // namespace Cotepe1704
