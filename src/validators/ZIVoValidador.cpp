/*
 * Validates Brazilian documents and codes by length, characters, ranges and check digits, and
 * formats them through masks. Validar cleans the text, calls the check for the chosen type and
 * reads the outcome from FMsgErro, where empty means accepted. Several checks share the calculator
 * FModulo and must reset it with CalculoPadrao first, while others add up their own weights. State
 * registrations follow a table of rules chosen by state, length and first character. The free
 * functions wrap a fresh validator and return its message, or an empty text when valid; formatting
 * does not validate.
 */
#include "ZIVoValidador.h"

#include "Exception.h"
#include "Textos.h"

#include <QStringList>

namespace {

// Limited to ASCII digits, because ValorDigito subtracts the code of '0' and would give nonsense
// for digits of other scripts.
bool EhDigito(QChar C)
{
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

// A character that is not a digit counts as 0, so the weighted sums can run over mixed text
// without a special case.
int ValorDigito(QChar C)
{
    return EhDigito(C) ? C.unicode() - '0' : 0;
}

// Non-empty and made only of '0' to '9'.
bool ApenasDigitos(const QString& Texto)
{
    if (Texto.isEmpty())
        return false;
    for (QChar C : Texto)
        if (!EhDigito(C))
            return false;
    return true;
}

// True for an empty text too, without reading place 0; the callers have already checked the
// length.
bool DigitosIguais(const QString& Texto)
{
    for (QChar C : Texto)
        if (C != Texto.at(0))
            return false;
    return true;
}

// The commas at both ends let a state be looked up as ",XX,", so a single letter or an empty text
// does not match part of the list.
const QString ListaUF = QStringLiteral(
    ",AC,AL,AP,AM,BA,CE,DF,ES,GO,MA,MT,MS,MG,PA,PB,PR,PE,PI,RJ,RN,RS,RO,RR,SC,SP,SE,TO,EX,");

// One of the states (or "EX", abroad). A text holding a comma is never a state.
bool UFValida(const QString& UF)
{
    // Without this test "AC,AL" would be found in the list as one state.
    if (UF.contains(QLatin1Char(',')))
        return false;
    return ListaUF.contains(QLatin1Char(',') + UF + QLatin1Char(','));
}

// Supplies the subject of the "não pode ser vazio" message; the final return covers a value
// outside the listed types.
QString NomeTipo(TZIVoValTipoDocto Tipo)
{
    switch (Tipo) {
    case docCPF: return QStringLiteral("CPF");
    case docCNPJ: return QStringLiteral("CNPJ");
    case docUF: return QStringLiteral("UF");
    case docInscEst: return QStringLiteral("Inscrição Estadual");
    case docNumCheque: return QStringLiteral("Número de Cheque");
    case docPIS: return QStringLiteral("PIS");
    case docCEP: return QStringLiteral("CEP");
    case docCartaoCredito: return QStringLiteral("Número de Cartão");
    case docSuframa: return QStringLiteral("SUFRAMA");
    case docGTIN: return QStringLiteral("GTIN");
    case docRenavam: return QStringLiteral("Renavam");
    case docEmail: return QStringLiteral("E-Mail");
    case docCNH: return QStringLiteral("Carteira Nacional de Habilitação");
    case docPrefixoGTIN: return QStringLiteral("Prefixo do Código GTIN");
    }
    return QStringLiteral("Documento");
}

// CEP ranges of the states, as eight-digit numbers.
struct TFaixaCEP {
    // Both ends belong to the range. Leading zeros are lost in the number, so CEP 01000-000 is
    // stored as 1000000.
    int De;
    int Ate;
    const char* UF;
};

// A state may have more than one row, as AM, DF and GO do. Numbers between rows, such as 78950000,
// belong to no state and are refused.
const TFaixaCEP FaixasCEP[] = {
    {1000000, 19999999, "SP"},  {20000000, 28999999, "RJ"}, {29000000, 29999999, "ES"},
    {30000000, 39999999, "MG"}, {40000000, 48999999, "BA"}, {49000000, 49999999, "SE"},
    {50000000, 56999999, "PE"}, {57000000, 57999999, "AL"}, {58000000, 58999999, "PB"},
    {59000000, 59999999, "RN"}, {60000000, 63999999, "CE"}, {64000000, 64999999, "PI"},
    {65000000, 65999999, "MA"}, {66000000, 68899999, "PA"}, {68900000, 68999999, "AP"},
    {69000000, 69299999, "AM"}, {69300000, 69399999, "RR"}, {69400000, 69899999, "AM"},
    {69900000, 69999999, "AC"}, {70000000, 72799999, "DF"}, {72800000, 72999999, "GO"},
    {73000000, 73699999, "DF"}, {73700000, 76799999, "GO"}, {76800000, 76999999, "RO"},
    {77000000, 77999999, "TO"}, {78000000, 78899999, "MT"}, {79000000, 79999999, "MS"},
    {80000000, 87999999, "PR"}, {88000000, 89999999, "SC"}, {90000000, 99999999, "RS"},
};

// GS1 company prefixes that are accepted, as first and last three-digit prefix.
const int FaixasPrefixoGTIN[][2] = {
    {0, 139},   {200, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 389}, {400, 440},
    {450, 471}, {474, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 549}, {560, 560},
    {569, 579}, {590, 590}, {594, 594}, {599, 601}, {603, 604}, {608, 609}, {611, 611},
    {613, 613}, {615, 616}, {618, 629}, {640, 649}, {690, 709}, {729, 746}, {750, 750},
    {754, 755}, {759, 771}, {773, 773}, {775, 775}, {777, 780}, {784, 784}, {786, 786},
    {789, 790}, {800, 850}, {858, 860}, {865, 865}, {867, 880}, {884, 885}, {888, 888},
    {890, 890}, {893, 893}, {896, 896}, {899, 919}, {930, 951}, {955, 955}, {958, 958},
    {960, 969}, {977, 984}, {990, 999},
};

// Both ends of a range are accepted, so a single prefix is written twice, as in {383, 383}.
bool PrefixoGTINAceito(int Prefixo)
{
    for (const auto& Faixa : FaixasPrefixoGTIN)
        if (Prefixo >= Faixa[0] && Prefixo <= Faixa[1])
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// State registrations. Each rule row drives the one routine VerificaRegraIE;
// the special choices of BA, MT, AP and GO are in VerificaInscEst.

// Weights per place of a registration right-aligned in fourteen places.
const int PesosIE[14][14] = {
    {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0},
    {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0, 0},
    {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 0, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 6, 5, 4, 3, 2, 0},
    {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0},
    {0, 0, 0, 9, 8, 0, 0, 7, 6, 5, 4, 3, 2, 0},
    {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 0},
    {8, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 0},
    {7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 0, 0},
    {0, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 0, 0},
    {0, 3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0},
    {0, 0, 1, 3, 4, 5, 6, 7, 8, 10, 0, 0, 0, 0},
    {0, 0, 3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0},
    {7, 6, 5, 4, 3, 8, 7, 6, 5, 4, 3, 2, 0, 0},
};

// Describes how one check digit is computed by CalculaDigitoIE. Without the letter E the digit is
// the rest itself; the letter D marks that in the table but is not tested.
struct TDigitoIE {
    int Linha;          // row of PesosIE, from 1; 0 when there is no such digit
    int Modulo;
    const char* Letras; // A: add tens of products; B: S x 10; C: S + 5 + 4F; E: modulus - rest
};

struct TRegraIE {
    const char* UF;
    int SeTamanho;      // the row applies to this length only; 0: any length
    char SeInicio;      // the row applies to this first character only; 0: any
    // Exact length the registration must have, and the width it is filled to when AjustarTamanho
    // is on. Padrao must hold the same number of entries, because the text is indexed by pattern
    // position.
    int Tamanho;
    // Per position from the left, separated by blanks: a fixed character, a
    // list "1,7,8,9", a range "0-9", or the check digits "DVX" and "DVY".
    const char* Padrao;
    TDigitoIE DigitoX;
    TDigitoIE DigitoY;
    // Also enters the sum of rows with the letter C: F = 0 adds 5 and F = 1 adds 9.
    int F;              // digit for a computed 11
    int G;              // digit for a computed 10
};

// clang-format off
const TRegraIE RegrasIE[] = {
    {"AC",  9, 0,  9, "0 1 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"AC", 13, 0, 13, "0 1 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX DVY", {2, 11, "E"},  {1, 11, "E"},  0, 0},
    {"AL",  0, 0,  9, "2 4 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "BD"}, {0, 0, ""},    0, 0},
    {"AP",  9, 0,  9, "0 3 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "CE"}, {0, 0, ""},    0, 0},
    {"AM",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"BA",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVY DVX",             {2, 11, "E"},  {3, 11, "E"},  0, 0},
    {"CE",  0, 0,  9, "0 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",               {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"DF",  0, 0, 13, "0 7 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX DVY", {2, 11, "E"},  {1, 11, "E"},  0, 0},
    {"ES",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"GO",  9, 0,  9, "1 0,1,5 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"MA",  0, 0,  9, "1 2 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"MT",  0, 0, 11, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",     {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"MS",  0, 0,  9, "2 8 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"MG",  0, 0, 13, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX DVY", {10, 10, "AE"}, {11, 11, "E"}, 0, 0},
    {"PA",  0, 0,  9, "1 5 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"PB",  0, 0,  9, "1 6 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"PR",  0, 0, 10, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX DVY",         {9, 11, "E"},  {8, 11, "E"},  0, 0},
    {"PE", 14, 0, 14, "1 8 1-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX", {7, 11, "E"}, {0, 0, ""},  1, 0},
    {"PE",  9, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX DVY",             {14, 11, "E"}, {7, 11, "E"},  0, 0},
    {"PI",  0, 0,  9, "1 9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"RJ",  0, 0,  8, "1,7,8,9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {8, 11, "E"},  {0, 0, ""},    0, 0},
    {"RN",  9, 0,  9, "2 0 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {1, 11, "BD"}, {0, 0, ""},    0, 0},
    {"RN", 10, 0, 10, "2 0 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {11, 11, "BD"}, {0, 0, ""},   0, 0},
    {"RS",  0, 0, 10, "0-4 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",         {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"RO",  9, 0,  9, "1-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {4, 11, "E"},  {0, 0, ""},    1, 0},
    {"RO", 14, 0, 14, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX", {1, 11, "E"}, {0, 0, ""}, 1, 0},
    {"RR",  0, 0,  9, "2 4 0-9 0-9 0-9 0-9 0-9 0-9 DVX",                 {5, 9, "D"},   {0, 0, ""},    0, 0},
    {"SC",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"SE",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
    {"SP",  0, 'P', 13, "P 0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX 0-9 0-9 0-9", {12, 11, "D"}, {0, 0, ""}, 0, 0},
    {"SP",  0, 0, 12, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX 0-9 0-9 DVY", {12, 11, "D"}, {13, 11, "D"}, 0, 0},
    {"TO", 11, 0, 11, "2 9 0,9 1,2,3,9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",     {6, 11, "E"},  {0, 0, ""},    0, 0},
    {"TO",  0, 0,  9, "0-9 0-9 0-9 0-9 0-9 0-9 0-9 0-9 DVX",             {1, 11, "E"},  {0, 0, ""},    0, 0},
};
// clang-format on

// The rule row of the state for this registration; nullptr when none applies.
const TRegraIE* EscolheRegraIE(const QString& UF, const QString& IE)
{
    // The first row that fits wins, so a conditional row must come before the general one of its
    // state: the SP row for 'P' precedes the plain SP row, and TO with 11 places precedes the
    // other TO row.
    for (const TRegraIE& Regra : RegrasIE) {
        if (UF != QLatin1String(Regra.UF))
            continue;
        if (Regra.SeTamanho != 0 && IE.size() != Regra.SeTamanho)
            continue;
        if (Regra.SeInicio != 0 && (IE.isEmpty() || IE.at(0) != QLatin1Char(Regra.SeInicio)))
            continue;
        return &Regra;
    }
    return nullptr;
}

// Whether the character fits the pattern text of its position.
bool ConfereComPadrao(QChar C, const QString& Padrao)
{
    // Check-digit places accept any digit here, since their value is compared later in
    // VerificaInscEst.
    if (Padrao.startsWith(QLatin1String("DV")))
        return EhDigito(C);
    // The hyphen test separates the range "0-9" from the equally long list "0,9", which is handled
    // next.
    if (Padrao.size() == 3 && Padrao.at(1) == QLatin1Char('-'))
        return C >= Padrao.at(0) && C <= Padrao.at(2);
    if (Padrao.contains(QLatin1Char(',')))
        return Padrao.split(QLatin1Char(',')).contains(QString(C));
    return Padrao == QString(C);
}

// Computes one check digit from the full registration. The weight rows hold 0 at places that must
// not count, so the digit itself need not be cut out. For 123456789 under {1, 11, "E"} the weights
// 9 down to 2 give 156, the rest by 11 is 2, and 11 - 2 = 9 matches the last place.
int CalculaDigitoIE(const QString& IE, const TDigitoIE& Digito, int F, int G)
{
    const int* Pesos = PesosIE[Digito.Linha - 1];
    // Aligns the text with the right end of the fourteen weights: nine characters start at weight
    // index 5. The caller has checked the length against the rule, so the index stays in range.
    const int Deslocamento = 14 - IE.size();
    const QByteArray Letras(Digito.Letras);
    const bool SomaDezenas = Letras.contains('A');
    int Soma = 0;
    for (int I = 0; I < IE.size(); ++I) {
        // Skips the leading 'P' of an SP registration, which still occupies its place in the
        // alignment.
        if (!EhDigito(IE.at(I)))
            continue;
        const int Produto = Pesos[Deslocamento + I] * ValorDigito(IE.at(I));
        // With the letter A the tens are added as well: a product of 18 adds 18 + 1 = 19, which
        // leaves the same rest by 10 as its digit sum, 9.
        Soma += Produto;
        if (SomaDezenas)
            Soma += (Produto / 10) % 10;
    }
    if (!SomaDezenas) {
        // Multiplying by 10 turns the plain rest by 11 into the complement: a sum of 156 gives
        // 1560, whose rest is 9, the same as 11 - 2.
        if (Letras.contains('B'))
            Soma *= 10;
        else if (Letras.contains('C'))
            Soma += 5 + 4 * F;
    }
    // With E the result runs from 1 to the modulus, so a rest of 0 gives 11 under modulus 11 and a
    // rest of 1 gives 10. Neither fits in one digit, hence the replacements F and G below.
    int Result = Letras.contains('E') ? Digito.Modulo - Soma % Digito.Modulo : Soma % Digito.Modulo;
    if (Result == 10)
        Result = G;
    else if (Result == 11)
        Result = F;
    return Result;
}

} // namespace

// ---------------------------------------------------------------------------
// TZIVoCalcDigito

TZIVoCalcDigito::TZIVoCalcDigito()
{
    CalculoPadrao();
}

// Sets weights 2 to 9 and modulus 11, and leaves the document alone. The checks call it first
// because FModulo keeps its settings between uses, such as the last weight 11 of the CPF or the
// PIS formula.
void TZIVoCalcDigito::CalculoPadrao()
{
    FMultiplicadorInicial = 2;
    FMultiplicadorFinal = 9;
    // Zero lies outside the default weights, which makes Calcular begin with the initial one.
    FMultiplicadorAtual = 0;
    FFormulaDigito = frModulo11;
}

// Adds digit times weight from right to left and turns the rest into a check digit. Sum, rest and
// digit are cleared first, so calling it again with the same settings gives the same result.
void TZIVoCalcDigito::Calcular()
{
    FSomaDigitos = 0;
    FModuloFinal = 0;
    FDigitoFinal = 0;

    // A current multiplier inside the range is used as the first weight; otherwise the initial one
    // is. For a descending range the test cannot hold, so that case starts from the initial
    // weight.
    int M = (FMultiplicadorAtual >= FMultiplicadorInicial && FMultiplicadorAtual <= FMultiplicadorFinal)
                ? FMultiplicadorAtual
                : FMultiplicadorInicial;
    for (qsizetype I = FDocumento.size() - 1; I >= 0; --I) {
        int Produto = ValorDigito(FDocumento.at(I)) * M;
        // Modulus 10 adds the digits of a product instead of the product: 9 x 2 = 18 counts as 9.
        if (FFormulaDigito == frModulo10) {
            int SomaAlgarismos = 0;
            for (; Produto > 0; Produto /= 10)
                SomaAlgarismos += Produto % 10;
            Produto = SomaAlgarismos;
        }
        FSomaDigitos += Produto;

        // Weights cycle in either direction: 2 to 9 is followed by 2 again, and an initial value
        // above the final one counts down before restarting.
        if (FMultiplicadorFinal >= FMultiplicadorInicial) {
            if (++M > FMultiplicadorFinal)
                M = FMultiplicadorInicial;
        } else {
            if (--M < FMultiplicadorFinal)
                M = FMultiplicadorInicial;
        }
    }

    switch (FFormulaDigito) {
    case frModulo11:
        FModuloFinal = FSomaDigitos % 11;
        // A rest of 0 or 1 would give 11 or 10, which do not fit in one place, so both become 0.
        FDigitoFinal = FModuloFinal <= 1 ? 0 : 11 - FModuloFinal;
        break;
    // Despite its name this formula divides by 11. It ends with the same digits as frModulo11,
    // reached by replacing results above 9 with 0.
    case frModulo10PIS:
        FModuloFinal = FSomaDigitos % 11;
        FDigitoFinal = 11 - FModuloFinal;
        if (FDigitoFinal > 9)
            FDigitoFinal = 0;
        break;
    case frModulo10:
        FModuloFinal = FSomaDigitos % 10;
        // A rest of 0 gives 10, which the next test turns into 0.
        FDigitoFinal = 10 - FModuloFinal;
        if (FDigitoFinal > 9)
            FDigitoFinal = 0;
        break;
    }
}

// Uses its own calculator, so it neither reads nor disturbs the settings of a validator.
QString Modulo11(const QString& Digitos, int MultiplicadorInicial, int MultiplicadorFinal)
{
    TZIVoCalcDigito Calc;
    Calc.SetMultiplicadorInicial(MultiplicadorInicial);
    Calc.SetMultiplicadorFinal(MultiplicadorFinal);
    Calc.SetMultiplicadorAtual(0);
    Calc.SetFormulaDigito(frModulo11);
    Calc.SetDocumento(Digitos);
    Calc.Calcular();
    return QString::number(Calc.DigitoFinal());
}

// ---------------------------------------------------------------------------
// TZIVoValidador

TZIVoValidador::TZIVoValidador()
    : FIgnorarChar(QStringLiteral("./-"))
{
}

// Setting a new text discards the previous outcome, and MsgErro says so until Validar runs.
// Setting the same text again returns early and keeps the earlier result.
void TZIVoValidador::SetDocumento(const QString& Valor)
{
    if (Valor == FDocumento)
        return;
    FDocumento = Valor;
    FMsgErro = QStringLiteral("Função Validar não foi chamada");
    FDigitoCalculado.clear();
    // Cleaned according to the type set at this moment. Validar cleans again, so setting the type
    // after the document still gives the right check.
    FDoctoValidado = Limpar(FDocumento);
}

// Removes the ignored characters, upper-cases and trims: "111.444.777-35" becomes "11144477735".
// An e-mail is only trimmed, because '.' and '-' belong to it.
QString TZIVoValidador::Limpar(const QString& Texto) const
{
    if (FTipoDocto == docEmail)
        return Trim(Texto);
    QString Result;
    Result.reserve(Texto.size());
    for (QChar C : Texto)
        if (!FIgnorarChar.contains(C))
            Result += C;
    return Trim(Result.toUpper());
}

// When the setting is off, a short number fails the length check of its type. The callers other
// than the registration check keep the filled text in a local, so FDoctoValidado still holds the
// number as cleaned.
QString TZIVoValidador::AjustaSeConfigurado(const QString& Texto, int Tamanho) const
{
    return FAjustarTamanho ? ZerosEsquerda(Texto, Tamanho) : Texto;
}

// Reveals the expected digit in an error message only when ExibeDigitoCorreto is on.
QString TZIVoValidador::Sufixo(const QString& Rotulo, const QString& Digito) const
{
    return FExibeDigitoCorreto ? Rotulo + Digito : QString();
}

// Uses whatever weights and formula FModulo holds, so the caller must prepare it first.
QString TZIVoValidador::Digito(const QString& Corpo)
{
    FModulo.SetDocumento(Corpo);
    FModulo.Calcular();
    return QString::number(FModulo.DigitoFinal());
}

// The second digit covers the first one as well. With the CPF weights, body 111444777 sums to 162,
// rest 8, digit 3; then 1114447773 sums to 204, rest 6, digit 5, giving "35".
QString TZIVoValidador::DoisDigitos(const QString& Corpo)
{
    const QString D1 = Digito(Corpo);
    return D1 + Digito(Corpo + D1);
}

// The checks report only through FMsgErro, so it is cleared here and tested after the switch. An
// accepted empty document returns before any check runs.
bool TZIVoValidador::Validar()
{
    FMsgErro.clear();
    FDigitoCalculado.clear();
    FDoctoValidado = Limpar(FDocumento);

    if (FDoctoValidado.isEmpty()) {
        if (FPermiteVazio)
            return true;
        FMsgErro = NomeTipo(FTipoDocto) + QStringLiteral(" não pode ser vazio.");
    } else {
        switch (FTipoDocto) {
        case docCPF: VerificaCPF(); break;
        case docCNPJ: VerificaCNPJ(); break;
        case docUF: VerificaUF(); break;
        case docInscEst: VerificaInscEst(); break;
        case docNumCheque: VerificaNumCheque(); break;
        case docPIS: VerificaPIS(); break;
        case docCEP: VerificaCEP(); break;
        case docCartaoCredito: VerificaCartaoCredito(); break;
        case docSuframa: VerificaSuframa(); break;
        case docGTIN: VerificaGTIN(); break;
        case docRenavam: VerificaRenavam(); break;
        case docEmail: VerificaEmail(); break;
        case docCNH: VerificaCNH(); break;
        case docPrefixoGTIN: VerificaPrefixoGTIN(); break;
        // Thrown whatever RaiseExcept says, because an unknown type is a mistake of the caller and
        // not an invalid document.
        default: throw Exception(QStringLiteral("Tipo de documento informado inválido!"));
        }
    }

    if (FMsgErro.isEmpty())
        return true;
    // The handler runs before the exception, so it is told of the error even when RaiseExcept is
    // on.
    if (OnMsgErro)
        OnMsgErro(FMsgErro);
    if (FRaiseExcept)
        throw Exception(FMsgErro);
    return false;
}

void TZIVoValidador::VerificaCPF()
{
    const QString CPF = AjustaSeConfigurado(FDoctoValidado, 11);
    if (CPF.size() != 11 || !ApenasDigitos(CPF)) {
        FMsgErro = QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
        return;
    }
    // Repeated digits must be refused separately because they satisfy the arithmetic: nine ones
    // sum to 54, rest 10, digit 1, and the second digit is 1 again.
    if (DigitosIguais(CPF)) {
        FMsgErro = QStringLiteral("CPF inválido !");
        return;
    }

    // The second digit covers ten places and needs the weights 2 to 11. With the default end of 9
    // they would start over at 2 and give other digits.
    FModulo.CalculoPadrao();
    FModulo.SetMultiplicadorFinal(11);
    FDigitoCalculado = DoisDigitos(CPF.left(9));

    if (CPF.mid(9, 2) != FDigitoCalculado)
        FMsgErro = QStringLiteral("CPF inválido.") + Sufixo(QStringLiteral(".. Dígito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaCNPJ()
{
    const QString CNPJ = AjustaSeConfigurado(FDoctoValidado, 14);
    if (CNPJ.size() != 14 || !ApenasDigitos(CNPJ)) {
        FMsgErro = QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)");
        return;
    }
    // Twelve zeros produce the check digits 00, so this number would otherwise pass.
    if (CNPJ == QLatin1String("00000000000000")) {
        FMsgErro = QStringLiteral("CNPJ inválido.");
        return;
    }

    // The default weights 2 to 9 start over within the twelve places, as the CNPJ requires, so
    // unlike the CPF no setting is changed.
    FModulo.CalculoPadrao();
    FDigitoCalculado = DoisDigitos(CNPJ.left(12));

    if (CNPJ.mid(12, 2) != FDigitoCalculado)
        FMsgErro = QStringLiteral("CNPJ inválido.") + Sufixo(QStringLiteral(".. Digito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaUF()
{
    if (!UFValida(FDoctoValidado))
        FMsgErro = QStringLiteral("UF inválido: ") + FDoctoValidado;
}

// Fills the registration where needed, picks the rule row of the state, adjusts it for the special
// cases, then checks length, pattern and digits in that order. Each stage relies on the one before
// it: pattern and weights index the text by position.
void TZIVoValidador::VerificaInscEst()
{
    // An exempt taxpayer is accepted before the state is looked at, so no Complemento is needed.
    if (FDoctoValidado == QLatin1String("ISENTO"))
        return;
    if (FComplemento.isEmpty()) {
        FMsgErro = QStringLiteral("Informe a UF no campo Complemento");
        return;
    }
    if (!UFValida(FComplemento)) {
        FMsgErro = QStringLiteral("UF inválido: ") + FComplemento;
        return;
    }

    QString IE = FDoctoValidado;
    // At least two characters, digits throughout, except that the first may be the 'P' used by SP.
    // That the letter suits the state is settled later by the pattern.
    bool CaracteresValidos = IE.size() >= 2 && (EhDigito(IE.at(0)) || IE.at(0) == QLatin1Char('P'));
    for (qsizetype I = 1; CaracteresValidos && I < IE.size(); ++I)
        CaracteresValidos = EhDigito(IE.at(I));
    if (!CaracteresValidos) {
        FMsgErro = QStringLiteral("Caracteres inválidos na Inscrição Estadual");
        return;
    }

    // Filled whatever AjustarTamanho says.
    if (FComplemento == QLatin1String("BA") && IE.size() < 9)
        IE = ZerosEsquerda(IE, 9);
    if (FComplemento == QLatin1String("MT") && IE.size() == 9)
        IE = ZerosEsquerda(IE, 11);

    // Chosen before AjustarTamanho fills the text, so rows tied to a length compare the length as
    // given. An AC number of eight digits finds no row and is refused, not filled to nine.
    const TRegraIE* Encontrada = EscolheRegraIE(FComplemento, IE);
    const int Tamanho = Encontrada ? Encontrada->Tamanho : 0;
    if (FAjustarTamanho && Tamanho > 0)
        IE = ZerosEsquerda(IE, Tamanho);
    // The filled text becomes the validated document, even if a later step refuses it.
    FDoctoValidado = IE;

    QString Msg;
    if (Tamanho == 0 || IE.size() != Tamanho) {
        Msg = QStringLiteral("Tamanho Inválido, esperado %1 caracteres, foram digitados somente %2 caracteres, verifique")
                  .arg(Tamanho)
                  .arg(IE.size());
    } else {
        // Worked on as a copy, since the shared table must not change from one validation to the
        // next.
        TRegraIE Regra = *Encontrada;
        if (FComplemento == QLatin1String("BA")) {
            // The second digit selects the modulus of both check digits in BA: 0 to 5 and 8 use
            // 10, while 6, 7 and 9 use 11.
            const int Mod = QStringLiteral("0123458").contains(IE.at(1)) ? 10 : 11;
            Regra.DigitoX.Modulo = Mod;
            Regra.DigitoY.Modulo = Mod;
        } else if (FComplemento == QLatin1String("AP")) {
            // Comparing as text is the same as comparing numbers here, because both sides have
            // nine places. Below 030170010 the sum gets 5 added, from there to 030190229 it gets
            // 9, and from 030190230 on nothing is added.
            if (IE >= QLatin1String("030170010") && IE <= QLatin1String("030190229")) {
                Regra.DigitoX.Letras = "CE";
                Regra.F = 1;
            } else if (IE >= QLatin1String("030190230")) {
                Regra.DigitoX.Letras = "E";
                Regra.F = 0;
            } else {
                Regra.DigitoX.Letras = "CE";
                Regra.F = 0;
            }
        } else if (FComplemento == QLatin1String("GO")) {
            // In this range a computed 10 becomes the digit 1 instead of 0.
            if (IE >= QLatin1String("101031050") && IE <= QLatin1String("101199979"))
                Regra.G = 1;
        }

        const QStringList Padrao = QString::fromLatin1(Regra.Padrao).split(QLatin1Char(' '));
        int PosX = -1;
        int PosY = -1;
        // Stops at the first character that does not fit and notes where the check digits stand,
        // since their order varies: BA has DVY before DVX.
        for (int I = 0; I < Padrao.size() && Msg.isEmpty(); ++I) {
            if (Padrao.at(I) == QLatin1String("DVX"))
                PosX = I;
            else if (Padrao.at(I) == QLatin1String("DVY"))
                PosY = I;
            if (!ConfereComPadrao(IE.at(I), Padrao.at(I)))
                Msg = QStringLiteral("Dígito %1 deveria ser %2 ").arg(I + 1).arg(Padrao.at(I));
        }

        if (Msg.isEmpty()) {
            int Digito = CalculaDigitoIE(IE, Regra.DigitoX, Regra.F, Regra.G);
            FDigitoCalculado = QString::number(Digito);
            bool Confere = ValorDigito(IE.at(PosX)) == Digito;
            // The second digit is computed only when the first is right, as its weights may
            // include the first. FDigitoCalculado therefore holds just the last digit computed.
            if (Confere && Regra.DigitoY.Linha != 0) {
                Digito = CalculaDigitoIE(IE, Regra.DigitoY, Regra.F, Regra.G);
                FDigitoCalculado = QString::number(Digito);
                Confere = ValorDigito(IE.at(PosY)) == Digito;
            }
            if (!Confere)
                Msg = QStringLiteral("Dígito verificador inválido.") +
                      Sufixo(QStringLiteral(".. Calculado: "), FDigitoCalculado);
        }
    }

    if (!Msg.isEmpty())
        FMsgErro = QStringLiteral("Insc.Estadual inválida para ") + FComplemento + QLatin1Char(' ') + Msg;
}

void TZIVoValidador::VerificaNumCheque()
{
    if (!ApenasDigitos(FDoctoValidado)) {
        FMsgErro = QStringLiteral("Digite apenas os números do Cheque");
        return;
    }
    FModulo.CalculoPadrao();
    // The last digit is the check digit of those before it. A single digit leaves an empty body,
    // whose sum of 0 gives 0, so only "0" passes at that length.
    FDigitoCalculado = Digito(FDoctoValidado.chopped(1));
    if (FDoctoValidado.right(1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("Número de Cheque inválido.") + Sufixo(QStringLiteral(".. Dígito correto: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaPIS()
{
    const QString PIS = AjustaSeConfigurado(FDoctoValidado, 11);
    if (PIS.size() != 11 || !ApenasDigitos(PIS)) {
        FMsgErro = QStringLiteral("PIS deve ter 11 dígitos. (Apenas números)");
        return;
    }
    // Weights 2 to 9 start over for the two leftmost of the ten places. Body 1234567890 sums to
    // 231, rest 0, and the resulting 11 becomes the digit 0.
    FModulo.CalculoPadrao();
    FModulo.SetFormulaDigito(frModulo10PIS);
    FDigitoCalculado = Digito(PIS.left(10));
    if (PIS.mid(10, 1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("PIS inválido.") + Sufixo(QStringLiteral(".. Dígito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaCEP()
{
    const QString CEP = AjustaSeConfigurado(FDoctoValidado, 8);
    if (CEP.size() != 8 || !ApenasDigitos(CEP)) {
        FMsgErro = QStringLiteral("CEP deve ter 8 dígitos. (Apenas números)");
        return;
    }

    // The trimmed state is stored back, so Complemento stays trimmed after the check.
    FComplemento = Trim(FComplemento);
    if (!FComplemento.isEmpty() && !UFValida(FComplemento)) {
        FMsgErro = QStringLiteral("UF inválido: ") + FComplemento;
        return;
    }

    // Eight digits fit in an int, and losing the leading zero agrees with how the table is
    // written.
    const int Numero = CEP.toInt();
    // Without a state a match in one range is enough; with one, the range must also belong to it.
    // "EX" passes the state test but has no range, so a CEP for it is refused.
    for (const TFaixaCEP& Faixa : FaixasCEP)
        if (Numero >= Faixa.De && Numero <= Faixa.Ate &&
            (FComplemento.isEmpty() || FComplemento == QLatin1String(Faixa.UF)))
            return;

    if (FComplemento.isEmpty())
        FMsgErro = QStringLiteral("CEP inválido !");
    else
        FMsgErro = QStringLiteral("CEP inválido para ") + FComplemento + QStringLiteral(" !");
}

void TZIVoValidador::VerificaCartaoCredito()
{
    if (!ApenasDigitos(FDoctoValidado)) {
        FMsgErro = QStringLiteral("Cartão deve ter apenas Números");
        return;
    }
    // Luhn: weights 2, 1, 2 ... from the digit left of the check digit leftwards.
    const QString Corpo = FDoctoValidado.chopped(1);
    // Body 59 shows the sum: 9 x 2 = 18 adds 9 and 5 x 1 adds 5, total 14, so the check digit is
    // 6.
    int Soma = 0;
    int Peso = 2;
    for (qsizetype I = Corpo.size() - 1; I >= 0; --I) {
        const int Produto = ValorDigito(Corpo.at(I)) * Peso;
        // A product is at most 18, so tens plus units is its complete digit sum.
        Soma += Produto / 10 + Produto % 10;
        Peso = Peso == 2 ? 1 : 2;
    }
    // The outer rest turns 10 into 0 when the sum is a multiple of 10.
    FDigitoCalculado = QString::number((10 - Soma % 10) % 10);
    if (FDoctoValidado.right(1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("Numero do Cartão Inválido.") + Sufixo(QStringLiteral(".. Dígito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaSuframa()
{
    if (FDoctoValidado.size() <= 8 || !ApenasDigitos(FDoctoValidado)) {
        FMsgErro = QStringLiteral("Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)");
        return;
    }
    // The ninth digit checks the first eight; digits after it take no part in the sum.
    FModulo.CalculoPadrao();
    FDigitoCalculado = Digito(FDoctoValidado.left(8));
    if (FDoctoValidado.mid(8, 1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("Número SUFRAMA inválido.") + Sufixo(QStringLiteral(" Dígito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaGTIN()
{
    if (!ApenasDigitos(FDoctoValidado)) {
        FMsgErro = QStringLiteral("Código GTIN inválido, o código GTIN deve conter somente números.");
        return;
    }
    const qsizetype Tamanho = FDoctoValidado.size();
    if (Tamanho != 8 && Tamanho != 12 && Tamanho != 13 && Tamanho != 14) {
        FMsgErro = QStringLiteral("Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.");
        return;
    }
    // Filling the body to 13 places lets one loop serve the four lengths: weight 3 falls next to
    // the check digit, and the zeros added on the left change nothing. For 12345670 the body sums
    // to 60, which gives digit 0.
    const QString Corpo = ZerosEsquerda(FDoctoValidado.chopped(1), 13);
    int Soma = 0;
    for (int I = 0; I < 13; ++I)
        Soma += ValorDigito(Corpo.at(12 - I)) * (I % 2 == 0 ? 3 : 1);
    FDigitoCalculado = QString::number((10 - Soma % 10) % 10);
    if (FDoctoValidado.right(1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("Código GTIN inválido.") + Sufixo(QStringLiteral(" Dígito calculado: "), FDigitoCalculado);
}

void TZIVoValidador::VerificaRenavam()
{
    const QString Renavam = AjustaSeConfigurado(FDoctoValidado, 11);
    if (Renavam.size() != 11 || !ApenasDigitos(Renavam)) {
        FMsgErro = QStringLiteral("RENAVAM deve ter 11 dígitos. (Apenas números)");
        return;
    }
    // The same as weights 2 to 9 from the right, starting over at 2 and 3 for the first two
    // places.
    static const int Pesos[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int Soma = 0;
    for (int I = 0; I < 10; ++I)
        Soma += ValorDigito(Renavam.at(I)) * Pesos[I];
    // Ten times the sum gives the complement by 11 directly, so only a 10 has to be replaced. Body
    // 0000000001 sums to 2, and 20 leaves 9.
    int Digito = (Soma * 10) % 11;
    if (Digito == 10)
        Digito = 0;
    FDigitoCalculado = QString::number(Digito);
    if (Renavam.mid(10, 1) != FDigitoCalculado)
        FMsgErro = QStringLiteral("RENAVAM inválido.") + Sufixo(QStringLiteral(".. Dígito calculado: "), FDigitoCalculado);
}

// Checks the shape of the address only; nothing is looked up.
void TZIVoValidador::VerificaEmail()
{
    // The text as typed is checked, not the trimmed one, so a blank at either end is refused by
    // the forbidden characters.
    const QString& Email = FDocumento;
    // Tested first, which also guarantees that front() and back() have something to read.
    if (Email.size() <= 7) {
        FMsgErro = QStringLiteral("e-mail não pode conter menos do que 8 caracteres!");
        return;
    }

    static const QString Proibidos = QStringLiteral(
        " àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    const qsizetype Arroba = Email.indexOf(QLatin1Char('@'));
    const QChar Primeiro = Email.front();
    const QChar Ultimo = Email.back();
    bool Valido = Arroba >= 0 && Email.indexOf(QLatin1Char('@'), Arroba + 1) < 0 &&
                  Email.contains(QLatin1Char('.')) && !Email.contains(QLatin1String("..")) &&
                  Primeiro != QLatin1Char('.') && Primeiro != QLatin1Char('@') &&
                  Ultimo != QLatin1Char('.') && Ultimo != QLatin1Char('@');
    // Runs only after '@' is known to be neither first nor last, so the places on both sides of it
    // exist. A dot must also follow it somewhere, though not directly.
    if (Valido)
        Valido = Email.at(Arroba - 1) != QLatin1Char('.') && Email.at(Arroba + 1) != QLatin1Char('.') &&
                 Email.indexOf(QLatin1Char('.'), Arroba + 1) >= 0;
    for (qsizetype I = 0; Valido && I < Email.size(); ++I)
        Valido = !Proibidos.contains(Email.at(I));

    if (!Valido)
        FMsgErro = QStringLiteral("e-mail inválido!");
}

// Unlike the CPF, the number is not filled with zeros, so all eleven digits must be given.
// FDigitoCalculado stays empty and the message does not show the right digits.
void TZIVoValidador::VerificaCNH()
{
    const QString& CNH = FDoctoValidado;
    if (CNH.size() != 11 || !ApenasDigitos(CNH)) {
        FMsgErro = QStringLiteral("C.N.H. deve ter 11 dígitos. (Apenas números)");
        return;
    }
    if (DigitosIguais(CNH)) {
        FMsgErro = QStringLiteral("C.N.H. não deve conter números repetidos !");
        return;
    }

    int Soma1 = 0;
    int Soma2 = 0;
    // One pass builds both sums over the same nine digits: weights 9 down to 1 for the first
    // digit, 1 up to 9 for the second.
    for (int I = 1; I <= 9; ++I) {
        Soma1 += ValorDigito(CNH.at(I - 1)) * (10 - I);
        Soma2 += ValorDigito(CNH.at(I - 1)) * I;
    }
    const int R1 = Soma1 % 11;
    // When the first rest is 10 its digit becomes 0 and the second loses 2. Body 000000018 has
    // first sum 10, so digit 0; its second sum 80 leaves 3, and 3 - 2 = 1, giving 00000001801.
    const int Correcao = R1 == 10 ? 2 : 0;
    const int D1 = R1 > 9 ? 0 : R1;
    int D2 = Soma2 % 11 - Correcao;
    // The correction can bring the rest down to -2, so it is moved back into range by adding 11.
    if (D2 < 0)
        D2 += 11;
    if (D2 > 9)
        D2 = 0;

    if (ValorDigito(CNH.at(9)) != D1 || ValorDigito(CNH.at(10)) != D2)
        FMsgErro = QStringLiteral("C.N.H. Inválida !!");
}

void TZIVoValidador::VerificaPrefixoGTIN()
{
    // Length and check digit are settled first, so the prefix is read only from a well-formed
    // code.
    VerificaGTIN();
    if (!FMsgErro.isEmpty())
        return;

    // Read from the cleaned digits: the text as typed may still hold punctuation.
    const QString Codigo = ZerosEsquerda(FDoctoValidado, 14);
    // In fourteen places the prefix follows the first digit: 07891234567895 gives 789. Six leading
    // zeros mean an eight-digit code, whose prefix is its own first three digits: 00000012345670
    // gives 123.
    const QString Texto = Codigo.left(6).toInt() != 0 ? Codigo.mid(1, 3) : Codigo.mid(6, 3);
    const int Prefixo = Texto.toInt();
    // Prefix 000 is refused here, although the first range of the table starts at 0.
    if (Prefixo == 0) {
        FMsgErro = QStringLiteral("Prefixo do código GTIN inválido!");
        return;
    }
    if (!PrefixoGTINAceito(Prefixo))
        FMsgErro = QStringLiteral("Prefixo \"%1\" do GTIN \"%2\" informado inválido").arg(Prefixo).arg(FDoctoValidado);
}

// Formats the cleaned document without validating it; types that have no mask return the cleaned
// text.
QString TZIVoValidador::Formatar() const
{
    const QString Docto = Limpar(FDocumento);
    switch (FTipoDocto) {
    case docCPF: return FormatarCPF(Docto);
    case docCNPJ: return FormatarCNPJ(Docto);
    case docInscEst: return FormatarIE(Docto, FComplemento);
    case docNumCheque: return FormatarCheque(Docto);
    case docPIS: return FormatarPIS(Docto);
    case docCEP: return FormatarCEP(Docto);
    case docSuframa: return FormatarSUFRAMA(Docto);
    default: return Docto;
    }
}

// ---------------------------------------------------------------------------
// Shortcuts

QString ValidarDocumento(TZIVoValTipoDocto TipoDocto, const QString& Documento, const QString& Complemento)
{
    // A new validator per call keeps settings from leaking between checks. With RaiseExcept off,
    // an invalid document comes back as a message, but an unknown type still throws.
    TZIVoValidador Validador;
    Validador.SetRaiseExcept(false);
    Validador.SetPermiteVazio(false);
    Validador.SetTipoDocto(TipoDocto);
    Validador.SetDocumento(Documento);
    Validador.SetComplemento(Complemento);
    return Validador.Validar() ? QString() : Validador.MsgErro();
}

QString ValidarCPF(const QString& Documento)
{
    return ValidarDocumento(docCPF, Documento, QString());
}

QString ValidarCNPJ(const QString& Documento)
{
    return ValidarDocumento(docCNPJ, Documento, QString());
}

QString ValidarIE(const QString& InscricaoEstadual, const QString& UF)
{
    return ValidarDocumento(docInscEst, InscricaoEstadual, UF);
}

QString ValidarGTIN(const QString& Codigo)
{
    return ValidarDocumento(docGTIN, Codigo, QString());
}

QString ValidarPrefixoGTIN(const QString& Codigo)
{
    return ValidarDocumento(docPrefixoGTIN, Codigo, QString());
}

QString ValidarCNPJouCPF(const QString& Documento)
{
    // The digit count only picks the type: more than 11 means CNPJ. The text itself is passed on,
    // so stray letters are still refused.
    return ValidarDocumento(SoNumeros(Documento).size() > 11 ? docCNPJ : docCPF, Documento, QString());
}

// ---------------------------------------------------------------------------
// Formatting

QString FormatarMascaraNumerica(const QString& Texto, const QString& Mascara)
{
    const QString Valor = Trim(Texto);
    QString Result = Mascara;
    // Filled from the right: missing places become '0' and surplus characters on the left are
    // dropped. In the mask "**-**", "123" gives "01-23" and "12345" gives "23-45".
    qsizetype Proximo = Valor.size() - 1;
    for (qsizetype I = Mascara.size() - 1; I >= 0; --I) {
        if (Mascara.at(I) != QLatin1Char('*'))
            continue;
        Result[I] = Proximo >= 0 ? Valor.at(Proximo) : QLatin1Char('0');
        --Proximo;
    }
    return Result;
}

QString FormatarCPF(const QString& CPF)
{
    return FormatarMascaraNumerica(ZerosEsquerda(SoNumeros(CPF), 11), QStringLiteral("***.***.***-**"));
}

QString FormatarCNPJ(const QString& CNPJ)
{
    return FormatarMascaraNumerica(ZerosEsquerda(SoNumeros(CNPJ), 14), QStringLiteral("**.***.***/****-**"));
}

QString FormatarCNPJouCPF(const QString& Documento)
{
    const QString Digitos = SoNumeros(Documento);
    // Nothing in gives nothing out; otherwise the zeros filled in by FormatarCPF would show a
    // number made up of zeros.
    if (Digitos.isEmpty())
        return QString();
    return Digitos.size() == 14 ? FormatarCNPJ(Digitos) : FormatarCPF(Digitos);
}

// Picks the mask by state. PE, RN, RO and TO also look at the length, because they have two forms,
// and SP at a leading 'P'.
QString MascaraIE(const QString& InscricaoEstadual, const QString& UF)
{
    const QString Estado = UF.toUpper();
    const qsizetype Tamanho = InscricaoEstadual.size();
    auto Eh = [&Estado](std::initializer_list<const char*> Lista) {
        for (const char* Sigla : Lista)
            if (Estado == QLatin1String(Sigla))
                return true;
        return false;
    };

    if (Eh({"AC"}))
        return QStringLiteral("**.***.***/***-**");
    if (Eh({"AL", "AP", "ES", "MA", "PI"}))
        return QStringLiteral("*********");
    if (Eh({"AM", "GO", "MS", "SE"}))
        return QStringLiteral("**.***.***-*");
    if (Eh({"BA"}))
        return QStringLiteral("*******-**");
    if (Eh({"CE", "PB", "RR"}))
        return QStringLiteral("********-*");
    if (Eh({"DF"}))
        return QStringLiteral("***********-**");
    if (Eh({"MT"}))
        return QStringLiteral("**********-*");
    if (Eh({"MG"}))
        return QStringLiteral("***.***.***/****");
    if (Eh({"PA"}))
        return QStringLiteral("**-******-*");
    if (Eh({"PR"}))
        return QStringLiteral("***.*****-**");
    if (Eh({"PE"}))
        return Tamanho < 10 ? QStringLiteral("*******-**") : QStringLiteral("**.*.***.*******-*");
    if (Eh({"RJ"}))
        return QStringLiteral("**.***.**-*");
    if (Eh({"RN"}))
        return Tamanho < 10 ? QStringLiteral("**.***.***-*") : QStringLiteral("**.*.***.***-*");
    if (Eh({"RS"}))
        return QStringLiteral("***/*******");
    if (Eh({"RO"}))
        return Tamanho < 14 ? QStringLiteral("***.*****-*") : QStringLiteral("*************-*");
    if (Eh({"SC"}))
        return QStringLiteral("***.***.***");
    if (Eh({"SP"}))
        return Tamanho > 1 && InscricaoEstadual.startsWith(QLatin1Char('P')) ? QStringLiteral("*-********.*/***")
                                                                            : QStringLiteral("***.***.***.***");
    if (Eh({"TO"}))
        return Tamanho == 11 ? QStringLiteral("**.**.******-*") : QStringLiteral("**.***.***-*");
    // An unknown state gets a mask with no separators, as long as the text itself.
    return QString(Tamanho, QLatin1Char('*'));
}

QString FormatarIE(const QString& InscricaoEstadual, const QString& UF)
{
    if (Trim(InscricaoEstadual).toUpper() == QLatin1String("ISENTO"))
        return InscricaoEstadual;
    QString Texto;
    // Drops separators but keeps letters, since the 'P' of an SP registration has its own place in
    // the mask.
    for (QChar C : InscricaoEstadual)
        if (EhDigito(C) || (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) ||
            (C >= QLatin1Char('a') && C <= QLatin1Char('z')))
            Texto += C;
    return FormatarMascaraNumerica(Texto, MascaraIE(InscricaoEstadual, UF));
}

QString FormatarCheque(const QString& NumCheque)
{
    return FormatarMascaraNumerica(ZerosEsquerda(Trim(NumCheque), 7), QStringLiteral("******-*"));
}

QString FormatarPIS(const QString& PIS)
{
    return FormatarMascaraNumerica(ZerosEsquerda(Trim(PIS), 11), QStringLiteral("**.*****.***.*"));
}

QString FormatarCEP(const QString& CEP)
{
    // Up to five digits are taken as the first part of the CEP and completed with "000": "1234"
    // becomes "01234-000". Six or seven are taken as a full CEP that lost its leading zeros:
    // "1234567" becomes "01234-567".
    QString Digitos = SoNumeros(CEP);
    if (Digitos.size() < 5)
        Digitos = ZerosEsquerda(Digitos, 5);
    if (Digitos.size() == 5)
        Digitos += QStringLiteral("000");
    else
        Digitos = ZerosEsquerda(Digitos, 8);
    return FormatarMascaraNumerica(Digitos, QStringLiteral("*****-***"));
}

QString FormatarCEPNumerico(int CEP)
{
    return FormatarCEP(QString::number(CEP));
}

QString FormatarSUFRAMA(const QString& SUFRAMA)
{
    return SUFRAMA;
}

QString FormatarFone(const QString& Fone, const QString& DDD)
{
    QString Digitos = SoNumeros(Fone);
    // Noted before the zeros are removed, because a leading zero is what tells a 0800 number from
    // an ordinary one further down.
    const bool ComecaSemZero = !Digitos.isEmpty() && Digitos.at(0) != QLatin1Char('0');
    // Leaves at least one digit, so a number made only of zeros ends as "0" and is returned as an
    // empty text.
    qsizetype Zeros = 0;
    while (Zeros < Digitos.size() - 1 && Digitos.at(Zeros) == QLatin1Char('0'))
        ++Zeros;
    Digitos.remove(0, Zeros);
    if (Digitos.isEmpty() || Digitos == QLatin1String("0"))
        return QString();

    // Up to nine digits means the number has no area code, so the first two characters of DDD go
    // in front.
    if (Digitos.size() <= 9 && !DDD.isEmpty())
        Digitos = DDD.left(2) + Digitos;

    // Beyond twelve digits the first two are taken as the country code and zeros right after them
    // are removed: 55011987654321 becomes 5511987654321, shown as +55(11)98765-4321.
    if (Digitos.size() > 12) {
        QString Resto = Digitos.mid(2);
        qsizetype ZerosResto = 0;
        while (ZerosResto < Resto.size() && Resto.at(ZerosResto) == QLatin1Char('0'))
            ++ZerosResto;
        Digitos = Digitos.left(2) + Resto.mid(ZerosResto);
    }

    QString Mascara;
    // The mask follows the number of digits left. 08001234567 arrives here as 8001234567; having
    // lost a zero and having "00" after its first digit, it takes the mask of eleven places, whose
    // filling restores the zero: 0800-123-4567.
    const qsizetype Tamanho = Digitos.size();
    if (Tamanho <= 8)
        Mascara = QStringLiteral("****-****");
    else if (Tamanho == 9)
        Mascara = QStringLiteral("*****-****");
    else if (Tamanho == 10)
        Mascara = !ComecaSemZero && Digitos.mid(1, 2) == QLatin1String("00") ? QStringLiteral("****-***-****")
                                                                             : QStringLiteral("(**)****-****");
    else if (Tamanho == 11)
        Mascara = QStringLiteral("(**)*****-****");
    else if (Tamanho == 12)
        Mascara = QStringLiteral("+**(**)****-****");
    else
        Mascara = QStringLiteral("+**(**)*****-****");
    return FormatarMascaraNumerica(Digitos, Mascara);
}
