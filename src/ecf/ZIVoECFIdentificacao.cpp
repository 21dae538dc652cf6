// The fiscal printer component: the program's identification on the printer and the
// item total the printer charges.

#include "ZIVoECF.h"

#include "Aplicacao.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Textos.h"

#include <cmath>

// Sends the identification through ExecutaOperacao with the answer check off. The MD5 reaches the
// coupon footer in two cases: the printer refused the command, or the NotaLegalDF footer is on and
// the printer was given empty texts.
void TZIVoECF::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // A blank MD5 yields an empty text instead of a prefix with nothing after it.
    const QString textoMD5 = Trim(MD5).isEmpty() ? QString() : QStringLiteral("MD-5:") + SemPrefixoMD5(MD5);
    const bool notaLegalDF = InfoRodapeCupom()->NotaLegalDF.Imprimir;
    // A refusal is not an error here: the MD5 is printed in the coupon footer instead.
    auto recusado = [&] {
        fsECF->GravaLog(CodificaPagina(QStringLiteral("IdentificaPAF não aceito pela impressora: ") +
                                           TAplicacao::MensagemDe(std::current_exception()) +
                                           QStringLiteral(" - o MD5 vai no rodapé do cupom"),
                                       cpSistema));
    };
    ExecutaOperacao({.Rotulo = CodificaPagina(QStringLiteral("IdentificaPAF(") + NomeVersao + QStringLiteral(" , ") +
                                                  MD5 + u')',
                                              cpSistema),
                     .Verifica = false,
                     .Driver =
                         [&] {
                             // Caught inside the driver step, so ExecutaOperacao sees a normal
                             // end. The lambda recusado reads std::current_exception and may
                             // therefore be called only from within the handler.
                             try {
                                 if (notaLegalDF)
                                     fsECF->IdentificaPAF(QString(), QString());
                                 else
                                     fsECF->IdentificaPAF(NomeVersao, textoMD5);
                             } catch (const Exception&) {
                                 recusado();
                                 InfoRodapeCupom()->SetMD5(MD5);
                                 return;
                             }
                             if (notaLegalDF)
                                 InfoRodapeCupom()->SetMD5(MD5);
                         }});
}

// Raises Qtd by its smallest step until the cut total reaches the rounded one. With 3 quantity
// decimals, price 1.99 and Precisao -2, Qtd 0.335 gives 66.665: target 67, cut 66. 0.336 still
// cuts to 66, and 0.337 gives 67.063, so Qtd ends as 0.337.
void TZIVoECF::ArredondarPorQtd(double& Qtd, double ValorUnitario, int Precisao)
{
    const double fator = std::pow(10.0, -Precisao);
    const int decimais = DecimaisQtd();
    const double passo = 1 / std::pow(10.0, decimais);
    // The total in units of the last decimal, as the printer cuts it.
    auto cortado = [&] { return TruncaDecimais(ArredondaDecimais(Qtd * ValorUnitario * fator, 9, raMeioPar), 0); };
    const double alvo = ArredondaDecimais(Qtd * ValorUnitario * fator, 0, raMeioAcima);
    double atual = cortado();
    while (atual < alvo) {
        const double anterior = Qtd;
        Qtd = ArredondaDecimais(Qtd + passo, decimais, raMeioPar);
        if (Qtd == anterior)  // a quantity too large to take the step
            break;
        atual = cortado();
        // At a high price one step can jump past the target; the step is taken back and the total
        // stays below it.
        if (atual > alvo) {
            Qtd = ArredondaDecimais(Qtd - passo, decimais, raMeioPar);
            break;
        }
    }
}

double TZIVoECF::CalculaTotalItem(double AValorUnitario, double AQtd, int ADecimais, QChar FlagAT)
{
    const QChar flag = FlagAT.toUpper();
    // Flag A forces rounding and T forces cutting, in either case of letter; with another flag the
    // printer's own settings decide.
    const bool arredonda = flag == u'A' || (flag != u'T' && (Arredonda() || ArredondaItemMFD()));
    if (arredonda)
        return ArredondaDecimais(AValorUnitario * AQtd, ADecimais, raABNT);

    double qtd = AQtd;
    if (ArredondaPorQtd())
        ArredondarPorQtd(qtd, AValorUnitario, -ADecimais);
    const double escala = std::pow(10.0, ADecimais);
    // Rounding to 9 decimals first removes binary noise: 0.29 * 1 * 100 is 28.999999999999996 in a
    // double and would otherwise be cut to 28, losing a cent.
    return TruncaDecimais(ArredondaDecimais(AValorUnitario * qtd * escala, 9, raMeioPar), 0) / escala;
}
