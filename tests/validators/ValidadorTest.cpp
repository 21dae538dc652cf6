/*
 * Runs the document validator and the check digit calculator on fixed inputs and compares
 * verdicts, messages and digits exactly. A table of cases goes row by row through a helper that
 * configures a new validator, calls Validar and then reads MsgErro, an order that matters because
 * the message depends on that call. Further tests cover what the table can't show: how long a
 * result lasts, the error event and exception, the ignored characters and the GTIN prefix ranges.
 * The last tests check the weighted sum behind the digits, both through the configurable
 * calculator and through the Modulo11 function.
 */
#include "Exception.h"
#include "ZIVoValidador.h"

#include <QSet>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {

// One row of the validator table. The three strings must not be null, because Descreve appends two
// of them to a std::string; a field with nothing to say holds "".
struct Caso {
    TZIVoValTipoDocto Tipo;
    const char* Documento;
    // State code for the CEP rows, where it narrows the accepted range: 01310100 passes with "SP"
    // or with none and fails with "RJ". Outer spaces are tolerated, as " SP " shows.
    const char* Complemento;
    // Adds the calculated digits to the message, so 52998224726 gives "CPF inválido... Dígito
    // calculado: 25" instead of "CPF inválido.". It doesn't affect every failure: the repeated CPF
    // 11111111111 keeps its plain message even with this on.
    bool ExibeDigito;
    // Fits the text to the length of its kind before checking. A short number gets zeros on the
    // left (CPF 123456797 is checked as 00123456797) and a long one loses its tail (529982247250
    // is checked as 52998224725). Without it the same inputs fail on length.
    bool Ajustar;
    // Compared in full, so a change of wording, accent or spacing in the validator needs the same
    // change here.
    const char* Mensagem; // empty: valid
};

// Identifies the failing row, since the table runs inside a single test. The kind appears as its
// enumerator's number, and the two flags appear only when set.
std::string Descreve(const Caso& C)
{
    return "kind " + std::to_string(C.Tipo) + " \"" + C.Documento + "\" \"" + C.Complemento + "\"" +
           (C.ExibeDigito ? " showing digit" : "") + (C.Ajustar ? " adjusted" : "");
}

void Confere(const Caso& C)
{
    // A new validator for each row, so no result or setting carries over and rows can be added or
    // reordered freely.
    TZIVoValidador V;
    V.SetTipoDocto(C.Tipo);
    V.SetDocumento(QString::fromUtf8(C.Documento));
    V.SetComplemento(QString::fromUtf8(C.Complemento));
    V.SetExibeDigitoCorreto(C.ExibeDigito);
    V.SetAjustarTamanho(C.Ajustar);
    // The literals hold accented UTF-8 text; decoding them as Latin-1 would make every accented
    // message differ.
    const QString Esperada = QString::fromUtf8(C.Mensagem);
    // Validar has to run before MsgErro is read, otherwise the message would be the one saying
    // that it was not called. EXPECT rather than ASSERT lets the message be compared even when the
    // verdict is wrong.
    EXPECT_EQ(V.Validar(), Esperada.isEmpty()) << Descreve(C);
    EXPECT_EQ(V.MsgErro(), Esperada) << Descreve(C);
}

// clang-format off
const Caso Casos[] = {
    // CPF
    {docCPF, "", "", false, false, "CPF não pode ser vazio."},
    {docCPF, "52998224725", "", false, false, ""},
    {docCPF, "529.982.247-25", "", false, false, ""},
    {docCPF, "52998224726", "", false, false, "CPF inválido."},
    {docCPF, "52998224726", "", true, false, "CPF inválido... Dígito calculado: 25"},
    {docCPF, "11111111111", "", true, false, "CPF inválido !"},
    {docCPF, "00000000000", "", false, false, "CPF inválido !"},
    {docCPF, "123456797", "", false, true, ""},
    {docCPF, "123456797", "", false, false, "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "529982247250", "", false, true, ""},
    {docCPF, "529 982 247 25", "", false, false, "CPF deve ter 11 dígitos. (Apenas números)"},
    {docCPF, "5299822472A", "", false, false, "CPF deve ter 11 dígitos. (Apenas números)"},
    // CNPJ
    {docCNPJ, "11.222.333/0001-81", "", false, false, ""},
    {docCNPJ, "11 222 333 0001 81", "", false, false, "CNPJ deve ter 14 dígitos. (Apenas números)"},
    {docCNPJ, "11222333000182", "", false, false, "CNPJ inválido."},
    {docCNPJ, "11222333000182", "", true, false, "CNPJ inválido... Digito calculado: 81"},
    {docCNPJ, "00000000000000", "", true, false, "CNPJ inválido."},
    {docCNPJ, "11111111111111", "", true, false, "CNPJ inválido... Digito calculado: 80"},
    {docCNPJ, "000000000191", "", false, true, ""},
    {docCNPJ, "000000000191", "", false, false, "CNPJ deve ter 14 dígitos. (Apenas números)"},
    {docCNPJ, "", "", false, false, "CNPJ não pode ser vazio."},
    // UF
    {docUF, "SP", "", false, false, ""},
    {docUF, " sp ", "", false, false, ""},
    {docUF, "EX", "", false, false, ""},
    {docUF, "XX", "", false, false, "UF inválido: XX"},
    {docUF, "S", "", false, false, "UF inválido: S"},
    {docUF, "AC,AL", "", false, false, "UF inválido: AC,AL"},
    // cheque
    {docNumCheque, "1234560", "", false, false, ""},
    {docNumCheque, "1234561", "", true, false, "Número de Cheque inválido... Dígito correto: 0"},
    {docNumCheque, "12345 0", "", false, false, "Digite apenas os números do Cheque"},
    {docNumCheque, "", "", false, false, "Número de Cheque não pode ser vazio."},
    // PIS
    {docPIS, "12056412545", "", false, false, ""},
    {docPIS, "120.56412.54-5", "", false, false, ""},
    {docPIS, "12056412546", "", true, false, "PIS inválido... Dígito calculado: 5"},
    {docPIS, "1205641254", "", false, false, "PIS deve ter 11 dígitos. (Apenas números)"},
    // CEP
    {docCEP, "01310100", "", false, false, ""},
    {docCEP, "01310-100", "SP", false, false, ""},
    {docCEP, "01310100", " SP ", false, false, ""},
    {docCEP, "01310100", "RJ", false, false, "CEP inválido para RJ !"},
    {docCEP, "01310100", "XX", false, false, "UF inválido: XX"},
    {docCEP, "1310100", "", false, false, "CEP deve ter 8 dígitos. (Apenas números)"},
    {docCEP, "1310100", "SP", false, true, ""},
    {docCEP, "00999999", "", false, false, "CEP inválido !"},
    {docCEP, "01000000", "SP", false, false, ""},
    {docCEP, "68899999", "PA", false, false, ""},
    {docCEP, "68900000", "AP", false, false, ""},
    {docCEP, "68900000", "PA", false, false, "CEP inválido para PA !"},
    {docCEP, "72800000", "GO", false, false, ""},
    {docCEP, "73000000", "DF", false, false, ""},
    {docCEP, "78899999", "MT", false, false, ""},
    {docCEP, "78900000", "", false, false, "CEP inválido !"},
    {docCEP, "78999999", "MT", false, false, "CEP inválido para MT !"},
    {docCEP, "99999999", "RS", false, false, ""},
    // card numbers
    {docCartaoCredito, "4111111111111111", "", false, false, ""},
    {docCartaoCredito, "378282246310005", "", false, false, ""},
    {docCartaoCredito, "4222222222222", "", false, false, ""},
    {docCartaoCredito, "4111111111111112", "", true, false, "Numero do Cartão Inválido... Dígito calculado: 1"},
    {docCartaoCredito, "4111 1111", "", false, false, "Cartão deve ter apenas Números"},
    // SUFRAMA
    {docSuframa, "100100201", "", false, false, ""},
    {docSuframa, "1001002019", "", false, false, ""},
    {docSuframa, "10010020", "", false, false, "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
    {docSuframa, "100100202", "", true, false, "Número SUFRAMA inválido. Dígito calculado: 1"},
    // GTIN
    {docGTIN, "96385074", "", false, false, ""},
    {docGTIN, "036000291452", "", false, false, ""},
    {docGTIN, "7891000315507", "", false, false, ""},
    {docGTIN, "17891000315504", "", false, false, ""},
    {docGTIN, "7891000315508", "", true, false, "Código GTIN inválido. Dígito calculado: 7"},
    {docGTIN, "1234567890", "", false, false, "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
    {docGTIN, "789100031550A", "", false, false, "Código GTIN inválido, o código GTIN deve conter somente números."},
    // Renavam
    {docRenavam, "00639888496", "", false, false, ""},
    {docRenavam, "639888496", "", false, true, ""},
    {docRenavam, "639888496", "", false, false, "RENAVAM deve ter 11 dígitos. (Apenas números)"},
    {docRenavam, "00639888497", "", true, false, "RENAVAM inválido... Dígito calculado: 6"},
    // e-mail
    {docEmail, "Fulano@Empresa.com.br", "", false, false, ""},
    {docEmail, "a@b.com", "", false, false, "e-mail não pode conter menos do que 8 caracteres!"},
    {docEmail, "fulano @empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, " fulano@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "joão@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "fulano@a@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "fulano@empresa..com", "", false, false, "e-mail inválido!"},
    {docEmail, "ful.ano@empresacom", "", false, false, "e-mail inválido!"},
    {docEmail, "fulanoempresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, ".fulano@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "fulano@empresa.com.", "", false, false, "e-mail inválido!"},
    {docEmail, "fulano.@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "fulano@.empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "ful|ano@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "ful\\ano@empresa.com", "", false, false, "e-mail inválido!"},
    {docEmail, "   ", "", false, false, "E-Mail não pode ser vazio."},
    // CNH
    {docCNH, "12345678900", "", false, false, ""},
    {docCNH, "10000000108", "", false, false, ""},
    {docCNH, "123.456.789-00", "", false, false, ""},
    {docCNH, "12345678901", "", false, false, "C.N.H. Inválida !!"},
    {docCNH, "11111111111", "", false, false, "C.N.H. não deve conter números repetidos !"},
    {docCNH, "1234567890", "", false, false, "C.N.H. deve ter 11 dígitos. (Apenas números)"},
    // GTIN company prefix
    {docPrefixoGTIN, "7891000315507", "", false, false, ""},
    {docPrefixoGTIN, "789.1000.31550-7", "", false, false, ""},
    {docPrefixoGTIN, "96385074", "", false, false, ""},
    {docPrefixoGTIN, "1500000000004", "", false, false, "Prefixo \"150\" do GTIN \"1500000000004\" informado inválido"},
    {docPrefixoGTIN, "150.0000.00000-4", "", false, false, "Prefixo \"150\" do GTIN \"1500000000004\" informado inválido"},
    {docPrefixoGTIN, "14012341", "", false, false, "Prefixo \"140\" do GTIN \"14012341\" informado inválido"},
    {docPrefixoGTIN, "0001234567895", "", false, false, "Prefixo do código GTIN inválido!"},
    {docPrefixoGTIN, "7891000315508", "", false, false, "Código GTIN inválido."},
    {docPrefixoGTIN, "", "", false, false, "Prefixo do Código GTIN não pode ser vazio."},
};
// clang-format on

} // namespace

TEST(Validador, CasosPorTipo)
{
    // A failing row doesn't stop the loop, so one run reports all the bad rows. Many rows come in
    // pairs around a limit: CEP 68899999 belongs to PA and 68900000 to AP, so moving that border
    // by one breaks a row.
    for (const Caso& C : Casos)
        Confere(C);
}

TEST(Validador, VazioComPermiteVazioEhValido)
{
    // Three ways to end up empty: no text, blanks, and nothing but punctuation ignored by default.
    // Blanks inside a number are different: "529 982 247 25" is refused in the table.
    for (const char* Texto : {"", "   ", "./-"}) {
        TZIVoValidador V;
        // Off by default; an empty CPF then fails with "CPF não pode ser vazio.".
        V.SetPermiteVazio(true);
        V.SetDocumento(QString::fromUtf8(Texto));
        EXPECT_TRUE(V.Validar()) << Texto;
        EXPECT_EQ(V.MsgErro(), QString()) << Texto;
    }
}

// Follows one validator through two documents to show which setters discard a result. No kind is
// set at first, so it starts as CPF.
TEST(Validador, NovoDocumentoPedeValidar)
{
    TZIVoValidador V;
    V.SetExibeDigitoCorreto(true);
    V.SetDocumento(QStringLiteral("529.982.247-26"));
    EXPECT_EQ(V.MsgErro(), QString::fromUtf8("Função Validar não foi chamada"));
    // The stripped text can be read before Validar has run.
    EXPECT_EQ(V.DoctoValidado(), QStringLiteral("52998224726"));

    EXPECT_FALSE(V.Validar());
    EXPECT_EQ(V.DigitoCalculado(), QStringLiteral("25"));
    // Kept to prove below that the result survives setters that don't bring a new text.
    const QString Mensagem = V.MsgErro();

    // The same text, the kind and the complement leave the result alone.
    V.SetDocumento(QStringLiteral("529.982.247-26"));
    // The stored result still describes the CPF check although the kind is now CNPJ. The new kind
    // counts from the next Validar, so a caller who changes it must validate again.
    V.SetTipoDocto(docCNPJ);
    V.SetComplemento(QStringLiteral("SP"));
    EXPECT_EQ(V.MsgErro(), Mensagem);
    EXPECT_EQ(V.DigitoCalculado(), QStringLiteral("25"));

    // A different text drops both the message and the calculated digits, so an old digit can't be
    // taken for one of the new document.
    V.SetDocumento(QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(V.MsgErro(), QString::fromUtf8("Função Validar não foi chamada"));
    EXPECT_EQ(V.DigitoCalculado(), QString());
    EXPECT_EQ(V.DoctoValidado(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(V.Validar());
    EXPECT_EQ(V.MsgErro(), QString());
    // The calculated digits are available after a success too, not just after a mismatch.
    EXPECT_EQ(V.DigitoCalculado(), QStringLiteral("81"));
}

TEST(Validador, EventoEExcecaoLevamAMensagem)
{
    TZIVoValidador V;
    QStringList Recebidas;
    // Captures the list by reference, so the list must be alive whenever Validar runs.
    V.OnMsgErro = [&Recebidas](const QString& Mensagem) { Recebidas << Mensagem; };

    V.SetDocumento(QStringLiteral("52998224725"));
    EXPECT_TRUE(V.Validar());
    EXPECT_TRUE(Recebidas.isEmpty());

    V.SetDocumento(QStringLiteral("52998224726"));
    EXPECT_FALSE(V.Validar());
    EXPECT_EQ(Recebidas, QStringList{QString::fromUtf8("CPF inválido.")});

    // From here a failure leaves Validar as an Exception instead of a false return.
    V.SetRaiseExcept(true);
    V.SetDocumento(QString());
    try {
        V.Validar();
        // Reached only if nothing was thrown; without it the test would pass when the exception is
        // missing.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QString::fromUtf8("CPF não pode ser vazio."));
    }
    // One message from the earlier false return and one from the call that threw: the exception
    // doesn't replace the event, and the event is not repeated.
    EXPECT_EQ(Recebidas.size(), 2);
    EXPECT_EQ(V.MsgErro(), QString::fromUtf8("CPF não pode ser vazio."));
}

TEST(Validador, TipoForaDaEnumeracao)
{
    TZIVoValidador V;
    // 99 stands for a kind with no validation of its own.
    V.SetTipoDocto(static_cast<TZIVoValTipoDocto>(99));
    V.SetDocumento(QStringLiteral("123"));
    try {
        // Throws although SetRaiseExcept was not called, so turning exceptions off doesn't cover
        // an unknown kind.
        V.Validar();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QString::fromUtf8("Tipo de documento informado inválido!"));
    }
    // Emptiness is decided before the kind, so the same unknown kind now gives an ordinary false
    // with the generic word "Documento".
    V.SetDocumento(QString());
    EXPECT_FALSE(V.Validar());
    EXPECT_EQ(V.MsgErro(), QString::fromUtf8("Documento não pode ser vazio."));
}

TEST(Validador, IgnorarCharEMaiusculas)
{
    TZIVoValidador V;
    V.SetTipoDocto(docUF);
    V.SetIgnorarChar(QStringLiteral("#"));
    V.SetDocumento(QStringLiteral(" s#p "));
    EXPECT_TRUE(V.Validar());
    // The '#' is dropped, the outer blanks are trimmed and the letters are raised, so " s#p "
    // becomes "SP".
    EXPECT_EQ(V.DoctoValidado(), QStringLiteral("SP"));

    // With nothing to ignore, the punctuation stays and the CPF is refused.
    V.SetTipoDocto(docCPF);
    V.SetIgnorarChar(QString());
    V.SetDocumento(QStringLiteral("529.982.247-25"));
    EXPECT_FALSE(V.Validar());
    EXPECT_EQ(V.DoctoValidado(), QStringLiteral("529.982.247-25"));
}

// Every three-digit prefix against the accepted GS1 ranges, on GTIN-13 codes
// "P" + nine zeros + check digit.
TEST(Validador, FaixasDePrefixoGTIN)
{
    // Inclusive ranges separated by single spaces; a lone number is a range of one. Keep the
    // spaces between the joined literals, or two neighbouring ranges would merge into one entry.
    const char* Aceitas =
        "000-139 200-380 383 385 387 389 400-440 450-471 474-509 520-521 528-531 535 539-549 560 569-579 "
        "590 594 599-601 603-604 608-609 611 613 615-616 618-629 640-649 690-709 729-746 750 754-755 "
        "759-771 773 775 777-780 784 786 789-790 800-850 858-860 865 867-880 884-885 888 890 893 896 "
        "899-919 930-951 955 958 960-969 977-984 990-999";
    QSet<int> Aceito;
    for (const QString& Faixa : QString::fromLatin1(Aceitas).split(QLatin1Char(' '))) {
        const QStringList Limites = Faixa.split(QLatin1Char('-'));
        // A lone "383" splits into a one-item list, where first and last are the same item, so the
        // loop inserts just 383.
        for (int P = Limites.first().toInt(); P <= Limites.last().toInt(); ++P)
            Aceito.insert(P);
    }

    // Starts at 1 because prefix 000 fails with a different message, "Prefixo do código GTIN
    // inválido!", which the table covers.
    for (int Prefixo = 1; Prefixo <= 999; ++Prefixo) {
        const QString Corpo = QStringLiteral("%1").arg(Prefixo, 3, 10, QLatin1Char('0')) + QStringLiteral("000000000");
        // GTIN-13 weights run 1, 3, 1, 3 from the left. Prefix 150 gives 1 + 15 = 16 and digit 4,
        // hence 1500000000004. The digit must be right, since a wrong one is refused even under an
        // accepted prefix.
        int Soma = 0;
        for (int I = 0; I < 12; ++I)
            Soma += Corpo.at(I).digitValue() * (I % 2 == 0 ? 1 : 3);
        // The outer % 10 turns 10 into 0: prefix 789 sums 7 + 24 + 9 = 40, and 10 - 0 would not be
        // a single digit.
        const QString Codigo = Corpo + QString::number((10 - Soma % 10) % 10);
        // The prefix can be printed without padding because 000-139 is accepted, so a refused one
        // has three digits already.
        const QString Esperada = Aceito.contains(Prefixo)
                                     ? QString()
                                     : QStringLiteral("Prefixo \"%1\" do GTIN \"%2\" informado inválido")
                                           .arg(Prefixo)
                                           .arg(Codigo);
        // The function returns the message itself, and an empty string means accepted.
        EXPECT_EQ(ValidarPrefixoGTIN(Codigo), Esperada) << Codigo.toStdString();
    }
}

// Weights are dealt from the rightmost digit leftwards. In "55" with modulo 10 the last 5 gives
// 10, counted as 1 + 0, and the first gives 15, counted as 1 + 5; the sum 7 leads to digit 3.
// Despite its name, frModulo10PIS works here with 11: sum 10 leaves remainder 10 and digit 11 - 10
// = 1.
TEST(CalcDigito, MultiplicadoresEFormulas)
{
    struct CasoCalc {
        const char* Documento;
        // Atual is the weight of the rightmost digit when it lies within a rising range; 0 lies
        // outside 2..9 and so means starting at Inicial.
        int Inicial, Final, Atual;
        TZIVoCalcDigFormula Formula;
        // Expected sum, remainder and digit, kept apart so that a failure shows which stage went
        // wrong.
        int Soma, Resto, Digito;
    };
    // clang-format off
    const CasoCalc Casos[] = {
        {"11", 2, 9, 5, frModulo11, 5 + 6, 0, 0},       // starts at MultiplicadorAtual
        {"11", 2, 9, 10, frModulo11, 2 + 3, 5, 6},      // outside the range: starts at the first
        {"111111111", 2, 9, 0, frModulo11, 44 + 2, 2, 9}, // back to 2 after 9
        {"111", 9, 2, 0, frModulo11, 9 + 8 + 7, 2, 9},  // final below initial: falling
        {"111111111", 9, 2, 0, frModulo11, 44 + 9, 9, 2}, // back to 9 after falling below 2
        {"111", 9, 2, 5, frModulo11, 9 + 8 + 7, 2, 9},  // MultiplicadorAtual ignored outside [9, 2]
        {"1A1", 2, 9, 0, frModulo11, 2 + 0 + 4, 6, 5},  // a non-digit weighs nothing
        {"9", 2, 9, 0, frModulo10, 9, 9, 1},            // 18 counts as 1 + 8
        {"5", 2, 9, 0, frModulo10, 1, 1, 9},            // 10 counts as 1 + 0
        {"55", 2, 9, 0, frModulo10, 1 + 6, 7, 3},
        {"0", 2, 9, 0, frModulo10, 0, 0, 0},            // 10 - 0 above 9
        {"5", 2, 9, 0, frModulo10PIS, 10, 10, 1},
        {"1", 2, 9, 0, frModulo10PIS, 2, 2, 9},
        {"0", 2, 9, 0, frModulo10PIS, 0, 0, 0},         // 11 above 9
        {"5", 2, 9, 0, frModulo11, 10, 10, 1},
        {"6", 2, 9, 0, frModulo11, 12, 1, 0},           // remainder 1
        {"", 2, 9, 0, frModulo11, 0, 0, 0},
    };
    // clang-format on
    for (const CasoCalc& C : Casos) {
        TZIVoCalcDigito Calc;
        Calc.SetMultiplicadorInicial(C.Inicial);
        Calc.SetMultiplicadorFinal(C.Final);
        Calc.SetMultiplicadorAtual(C.Atual);
        Calc.SetFormulaDigito(C.Formula);
        Calc.SetDocumento(QString::fromLatin1(C.Documento));
        Calc.Calcular();
        const std::string Nome = std::string(C.Documento) + " " + std::to_string(C.Inicial) + ".." +
                                 std::to_string(C.Final) + " from " + std::to_string(C.Atual);
        EXPECT_EQ(Calc.SomaDigitos(), C.Soma) << Nome;
        EXPECT_EQ(Calc.ModuloFinal(), C.Resto) << Nome;
        EXPECT_EQ(Calc.DigitoFinal(), C.Digito) << Nome;
        // Calcular must leave the starting weight as it was set; if it moved, a second calculation
        // would begin at another weight.
        EXPECT_EQ(Calc.MultiplicadorAtual(), C.Atual) << Nome;
    }
}

TEST(CalcDigito, Modulo11IgualAoCalculoPadrao)
{
    TZIVoCalcDigito Calc;
    // These four values all differ from the defaults expected below, so a setting that
    // CalculoPadrao failed to reset would show.
    Calc.SetMultiplicadorInicial(5);
    Calc.SetMultiplicadorFinal(7);
    Calc.SetMultiplicadorAtual(6);
    Calc.SetFormulaDigito(frModulo10);
    Calc.CalculoPadrao();
    EXPECT_EQ(Calc.MultiplicadorInicial(), 2);
    EXPECT_EQ(Calc.MultiplicadorFinal(), 9);
    EXPECT_EQ(Calc.MultiplicadorAtual(), 0);
    EXPECT_EQ(Calc.FormulaDigito(), frModulo11);

    // The short texts hit the special remainders: "0" leaves 0, and "6" gives 12, remainder 1,
    // where 11 - 1 = 10 becomes digit 0. Those longer than eight digits run past weight 9 and
    // start again at 2. The settings stay in force between texts, so CalculoPadrao is called once.
    for (const char* Texto : {"0", "1", "6", "123456789", "112223330001", "987654321987654321"}) {
        Calc.SetDocumento(QString::fromLatin1(Texto));
        Calc.Calcular();
        EXPECT_EQ(Modulo11(QString::fromLatin1(Texto), 2, 9), QString::number(Calc.DigitoFinal())) << Texto;
    }
    // First check digit of CPF 529.982.247-25. Nine digits take weights 2 to 10 and sum 295,
    // remainder 9, digit 2. With a limit of 9 the leading 5 would fall back to weight 2, giving
    // 255 and digit 9.
    EXPECT_EQ(Modulo11(QStringLiteral("529982247"), 2, 11), QStringLiteral("2"));
}
