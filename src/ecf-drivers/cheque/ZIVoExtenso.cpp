/*
 * Turns an amount into Portuguese words. SetValor rounds it, splits it into whole units and cents,
 * and builds the text from groups of three digits that GrupoPorExtenso spells out. The setters of
 * format and zero handling only mark the state as stale, so Texto keeps the old words until the
 * next SetValor.
 */
#include "ZIVoExtenso.h"

#include "Decimal.h"
#include "Exception.h"

#include <cmath>

namespace {

const char* const Unidades[] = {"", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const DezADezenove[] = {"Dez",      "Onze",      "Doze",      "Treze",   "Quatorze",
                                    "Quinze",   "Dezesseis", "Dezessete", "Dezoito", "Dezenove"};
const char* const Dezenas[] = {"",          "",         "Vinte",   "Trinta",  "Quarenta",
                               "Cinquenta", "Sessenta", "Setenta", "Oitenta", "Noventa"};
const char* const Centenas[] = {"",           "Cento",      "Duzentos",   "Trezentos", "Quatrocentos",
                                "Quinhentos", "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
// Billions, millions and thousands: singular and plural.
const char* const NomesGrupo[3][2] = {{"Bilhão", "Bilhões"}, {"Milhão", "Milhões"}, {"Mil", "Mil"}};

const double ValorMaximo = 999999999999.99;

}  // namespace

TZIVoExtenso::TZIVoExtenso(QObject* Owner) : QObject(Owner) {}

QString TZIVoExtenso::GrupoPorExtenso(const QString& Grupo)
{
    const int c = Grupo.at(0).digitValue();
    const int d = Grupo.at(1).digitValue();
    int u = Grupo.at(2).digitValue();
    QString r;
    // Only an exact 100 is "Cem"; 101 to 199 take "Cento" from the table.
    if (c > 0)
        r = c == 1 && d == 0 && u == 0 ? QStringLiteral("Cem") : QString::fromUtf8(Centenas[c]);
    if (d > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        // Ten to nineteen are single words, so the unit is used up here and cleared to keep it
        // from being added again.
        if (d == 1) {
            r += QString::fromUtf8(DezADezenove[u]);
            u = 0;
        } else {
            r += QString::fromUtf8(Dezenas[d]);
        }
    }
    if (u > 0) {
        if (!r.isEmpty())
            r += QStringLiteral(" e ");
        r += QString::fromUtf8(Unidades[u]);
    }
    return r;
}

void TZIVoExtenso::SetValor(double AValue)
{
    // The flag matters for a first amount of 0, which equals the initial fsValor and would
    // otherwise be skipped.
    if (!fsConverteSempre && AValue == fsValor)
        return;
    if (AValue > ValorMaximo)
        throw Exception(QStringLiteral("Valor acima do permitido"));
    // A negative amount has no words: refused like one above the limit.
    if (AValue < 0)
        throw Exception(QStringLiteral("Valor negativo não permitido"));
    // State changes only after both refusals, so a rejected amount leaves the previous conversion
    // intact.
    fsConverteSempre = false;
    fsValor = ArredondaDecimais(AValue, 2, raMeioAcima);
    fsTexto.clear();

    // The rounded amount is the double nearest to a number of cents below 10^14, so
    // times 100 it rounds to exactly that number.
    const qint64 centavos = std::llround(fsValor * 100);
    const qint64 inteiro = centavos / 100;
    const int k = int(centavos % 100);

    if (inteiro > 0) {
        // Twelve digits make four groups, billions to units: 1200 becomes 000 000 001 200, giving
        // "Um Mil" and "Duzentos".
        const QString digitos = QString::number(inteiro).rightJustified(12, u'0');
        for (int g = 0; g < 4; ++g) {
            const QString grupo = digitos.mid(g * 3, 3);
            const int valor = grupo.toInt();
            if (valor == 0)
                continue;
            // Only the units group is joined with " e ": 1200300 gives "Um Milhão, Duzentos Mil e
            // Trezentos".
            if (!fsTexto.isEmpty())
                fsTexto += g == 3 ? QStringLiteral(" e ") : QStringLiteral(", ");
            fsTexto += GrupoPorExtenso(grupo);
            if (g < 3)
                fsTexto += u' ' + QString::fromUtf8(NomesGrupo[g][valor == 1 ? 0 : 1]);
        }
        // Whole millions or billions, whose last six digits are zero, take "de" before the
        // currency: "Um Milhão de Reais".
        if (digitos.mid(6).toInt() == 0)
            fsTexto += QStringLiteral(" de");
    } else if (fsZeroAEsquerda) {
        fsTexto = QStringLiteral("Zero");
    }

    if (!fsTexto.isEmpty()) {
        const QString moeda = inteiro == 1 ? fsMoeda : fsMoedas;
        fsTexto = fsFormato == extPadrao ? fsTexto + u' ' + moeda : moeda + u' ' + fsTexto;
    }

    if (fsFormato == extDolar) {
        if (!fsTexto.isEmpty())
            fsTexto += QStringLiteral(" com ");
        fsTexto += QString::number(k).rightJustified(2, u'0') + QStringLiteral("/100");
    } else if (k > 0) {
        if (!fsTexto.isEmpty())
            fsTexto += QStringLiteral(" e ");
        // Padding to three digits lets the group routine spell the cents: 5 becomes "005",
        // "Cinco".
        fsTexto += GrupoPorExtenso(QString::number(k).rightJustified(3, u'0')) + u' ' +
                   (k == 1 ? fsCentavo : fsCentavos);
    }

    // The range is needed besides the prefix, because "Um Milhão" also begins with "Um Mil".
    if (fsFormato == extPadrao && fsValor >= 1000 && fsValor < 2000 && fsTexto.startsWith(QStringLiteral("Um Mil")))
        fsTexto.replace(0, 2, QStringLiteral("Hum"));
}

void TZIVoExtenso::SetZeroAEsquerda(bool Valor)
{
    fsZeroAEsquerda = Valor;
    fsValor = 0;
    fsConverteSempre = true;
}

void TZIVoExtenso::SetFormato(TZIVoExtensoFormato Valor)
{
    fsFormato = Valor;
    fsValor = 0;
    fsConverteSempre = true;
}

QString TZIVoExtenso::ValorToTexto(double AValor, TZIVoExtensoFormato AFormato)
{
    // The format goes first: it forces the conversion even when the amount is the same as before.
    SetFormato(AFormato);
    SetValor(AValor);
    return fsTexto;
}
