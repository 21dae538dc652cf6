/*
 * Checks text formatting from three sides: the free formatting functions, the Formatar method of
 * TZIVoValidador and the one-call validation shortcuts. Two constant tables pair a function
 * pointer with its inputs and expected text, and Confere runs one row of either table. The
 * validator's own cases use a local table, because there a document type picks the format in place
 * of a function. The shortcut tests compare the returned message, where an empty text means the
 * document was accepted. The tests share only constant tables and build validators locally, so
 * they can run in any order.
 */
#include "ZIVoValidador.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {

// One call and the text it must give. Rows for different functions can share a table because each
// one goes through the same two-argument pointer. The texts are plain UTF-8 literals that Confere
// turns into QString only when the row runs.
struct CasoTexto {
    // FormatarMascaraNumerica, FormatarIE, FormatarFone and MascaraIE have this signature already
    // and go into the tables directly; a formatter with a single argument needs one of the
    // adapters below.
    QString (*Funcao)(const QString&, const QString&);
    // Used only in the failure message. It does not choose the function, so a new row must set
    // both Funcao and Nome correctly.
    const char* Nome;
    const char* Texto;
    // The meaning depends on Funcao: the mask for FormatarMascaraNumerica, the state for
    // FormatarIE and MascaraIE, the area code for FormatarFone. The adapters ignore it, and their
    // rows leave it empty.
    const char* Argumento;
    const char* Esperado;
};

// These adapters drop the second argument so that formatters taking one text fit the pointer type
// of CasoTexto.
QString CPF(const QString& T, const QString&) { return FormatarCPF(T); }
QString CNPJ(const QString& T, const QString&) { return FormatarCNPJ(T); }
QString CNPJouCPF(const QString& T, const QString&) { return FormatarCNPJouCPF(T); }
QString Cheque(const QString& T, const QString&) { return FormatarCheque(T); }
QString PIS(const QString& T, const QString&) { return FormatarPIS(T); }
QString CEP(const QString& T, const QString&) { return FormatarCEP(T); }
QString SUFRAMA(const QString& T, const QString&) { return FormatarSUFRAMA(T); }

// clang-format off
const CasoTexto Formatos[] = {
    {FormatarMascaraNumerica, "mask", "98765", "***.***", "098.765"},
    {FormatarMascaraNumerica, "mask", "9876543", "***-*", "654-3"},
    {FormatarMascaraNumerica, "mask", " 12 ", "(**)", "(12)"},
    {FormatarMascaraNumerica, "mask", "", "*-*", "0-0"},
    {CPF, "CPF", "52998224725", "", "529.982.247-25"},
    {CPF, "CPF", "529.982.247-25", "", "529.982.247-25"},
    {CPF, "CPF", "123456797", "", "001.234.567-97"},
    {CPF, "CPF", "5299822472599", "", "529.982.247-25"},
    {CNPJ, "CNPJ", "11222333000181", "", "11.222.333/0001-81"},
    {CNPJ, "CNPJ", "191", "", "00.000.000/0001-91"},
    {CNPJouCPF, "CNPJouCPF", "", "", ""},
    {CNPJouCPF, "CNPJouCPF", "abc", "", ""},
    {CNPJouCPF, "CNPJouCPF", "11222333000181", "", "11.222.333/0001-81"},
    {CNPJouCPF, "CNPJouCPF", "1234567890", "", "012.345.678-90"},
    {CNPJouCPF, "CNPJouCPF", "529.982.247-25", "", "529.982.247-25"},
    {FormatarIE, "IE", "isento", "SP", "isento"},
    {FormatarIE, "IE", " Isento ", "", " Isento "},
    {FormatarIE, "IE", "123456789", "BA", "1234567-89"},
    {FormatarIE, "IE", "110042490114", "SP", "110.042.490.114"},
    {FormatarIE, "IE", "P011004243002", "sp", "P-01100424.3/002"},
    {FormatarIE, "IE", "0623079040081", "MG", "062.307.904/0081"},
    {FormatarIE, "IE", "29.999.99-3", "RJ", "29.999.99-3"},
    {FormatarIE, "IE", "12-345", "EX", "012345"},
    {Cheque, "cheque", "1234560", "", "123456-0"},
    {Cheque, "cheque", "12", "", "000001-2"},
    {Cheque, "cheque", "123456789", "", "123456-7"},
    {PIS, "PIS", "12056412545", "", "12.05641.254.5"},
    {PIS, "PIS", "1205641254", "", "01.20564.125.4"},
    {CEP, "CEP", "01310100", "", "01310-100"},
    {CEP, "CEP", "01310-100", "", "01310-100"},
    {CEP, "CEP", "13101", "", "13101-000"},
    {CEP, "CEP", "1310100", "", "01310-100"},
    {CEP, "CEP", "131", "", "00131-000"},
    {CEP, "CEP", "013101009", "", "01310-100"},
    {CEP, "CEP", "", "", "00000-000"},
    {SUFRAMA, "SUFRAMA", " 10.01 ", "", " 10.01 "},
    {FormatarFone, "phone", "08001234567", "", "0800-123-4567"},
    {FormatarFone, "phone", "08001234567", "11", "0800-123-4567"},
    {FormatarFone, "phone", "8001234567", "", "(80)0123-4567"},
    {FormatarFone, "phone", "12345678", "", "1234-5678"},
    {FormatarFone, "phone", "12345678", "11", "(11)1234-5678"},
    {FormatarFone, "phone", "1234567", "", "0123-4567"},
    {FormatarFone, "phone", "987654321", "", "98765-4321"},
    {FormatarFone, "phone", "987654321", "11", "(11)98765-4321"},
    {FormatarFone, "phone", "(011) 1234-5678", "", "(11)1234-5678"},
    {FormatarFone, "phone", "(11) 98765-4321", "", "(11)98765-4321"},
    {FormatarFone, "phone", "551112345678", "", "+55(11)1234-5678"},
    {FormatarFone, "phone", "5511987654321", "", "+55(11)98765-4321"},
    {FormatarFone, "phone", "550011987654321", "", "+55(11)98765-4321"},
    {FormatarFone, "phone", "", "11", ""},
    {FormatarFone, "phone", "0000", "11", ""},
};

// Here the expected text is the mask itself, with one asterisk for each character of the
// registration. States with several rows have masks chosen by the content: PE changes between 9
// and 14 digits, RN between 9 and 10, RO between 9 and 14, TO between 9 and 11. For SP a
// 13-character text starting with P gets the mask with the separate first place, while a lone P
// falls back to the 12-digit one. EX gets as many asterisks as there are characters, so 12345
// gives five.
const CasoTexto Mascaras[] = {
    {MascaraIE, "AC", "0100000000000", "AC", "**.***.***/***-**"},
    {MascaraIE, "AL", "240000000", "AL", "*********"},
    {MascaraIE, "AP", "030000000", "AP", "*********"},
    {MascaraIE, "ES", "000000000", "ES", "*********"},
    {MascaraIE, "MA", "120000000", "MA", "*********"},
    {MascaraIE, "PI", "190000000", "PI", "*********"},
    {MascaraIE, "AM", "000000000", "AM", "**.***.***-*"},
    {MascaraIE, "GO", "100000000", "GO", "**.***.***-*"},
    {MascaraIE, "MS", "280000000", "MS", "**.***.***-*"},
    {MascaraIE, "SE", "000000000", "SE", "**.***.***-*"},
    {MascaraIE, "BA", "00000000", "BA", "*******-**"},
    {MascaraIE, "CE", "000000000", "CE", "********-*"},
    {MascaraIE, "PB", "160000000", "PB", "********-*"},
    {MascaraIE, "RR", "240000000", "RR", "********-*"},
    {MascaraIE, "DF", "0700000000000", "DF", "***********-**"},
    {MascaraIE, "MT", "00000000000", "MT", "**********-*"},
    {MascaraIE, "MG", "0000000000000", "MG", "***.***.***/****"},
    {MascaraIE, "PA", "150000000", "PA", "**-******-*"},
    {MascaraIE, "PR", "0000000000", "PR", "***.*****-**"},
    {MascaraIE, "PE", "000000000", "PE", "*******-**"},
    {MascaraIE, "PE", "18100000000000", "PE", "**.*.***.*******-*"},
    {MascaraIE, "RJ", "10000000", "RJ", "**.***.**-*"},
    {MascaraIE, "RN", "200000000", "RN", "**.***.***-*"},
    {MascaraIE, "RN", "2000000000", "RN", "**.*.***.***-*"},
    {MascaraIE, "RS", "0000000000", "RS", "***/*******"},
    {MascaraIE, "RO", "100000000", "RO", "***.*****-*"},
    {MascaraIE, "RO", "00000000000000", "RO", "*************-*"},
    {MascaraIE, "SC", "000000000", "SC", "***.***.***"},
    {MascaraIE, "SP", "000000000000", "SP", "***.***.***.***"},
    {MascaraIE, "SP", "P000000000000", "SP", "*-********.*/***"},
    {MascaraIE, "SP", "P", "SP", "***.***.***.***"},
    {MascaraIE, "TO", "29010000000", "TO", "**.**.******-*"},
    {MascaraIE, "TO", "000000000", "TO", "**.***.***-*"},
    {MascaraIE, "to", "000000000", "to", "**.***.***-*"},
    {MascaraIE, "EX", "12345", "EX", "*****"},
};
// clang-format on

void Confere(const CasoTexto& C)
{
    // The expectation sits on one line shared by both tables, so the reported line cannot tell
    // which row failed; the name and both inputs are added for that. EXPECT rather than ASSERT
    // lets the remaining rows run after a mismatch.
    EXPECT_EQ(C.Funcao(QString::fromUtf8(C.Texto), QString::fromUtf8(C.Argumento)), QString::fromUtf8(C.Esperado))
        << C.Nome << " \"" << C.Texto << "\" \"" << C.Argumento << "\"";
}

} // namespace

TEST(Formatacao, Funcoes)
{
    // Surplus digits are dropped at different ends. The numeric mask fills from the right, so
    // 9876543 in ***-* keeps 6543 and gives 654-3, while CPF, cheque and CEP keep the first
    // digits: cheque 123456789 gives 123456-7. Missing digits become zeros on the left, as in CPF
    // 123456797, which gives 001.234.567-97. Phone numbers instead lose leading zeros, except that
    // 0800 numbers keep theirs.
    for (const CasoTexto& C : Formatos)
        Confere(C);
}

TEST(Formatacao, MascaraIEDeCadaEstado)
{
    // The state is passed as the argument and repeated as the name, so a failure shows it. The
    // lower-case row for TO expects the same mask as the upper-case one.
    for (const CasoTexto& C : Mascaras)
        Confere(C);
}

TEST(Formatacao, CEPNumerico)
{
    // A number cannot carry the leading zero of a CEP, so seven digits are filled on the left:
    // 1310100 becomes 01310100 and then 01310-100.
    EXPECT_EQ(FormatarCEPNumerico(1310100), QStringLiteral("01310-100"));
    // Five digits count as the part before the hyphen and are completed on the right. Filling on
    // the left as above would give 00013-101 instead.
    EXPECT_EQ(FormatarCEPNumerico(13101), QStringLiteral("13101-000"));
    EXPECT_EQ(FormatarCEPNumerico(90000000), QStringLiteral("90000-000"));
}

TEST(Formatacao, FormatarDoValidador)
{
    // A separate row type, since these cases are chosen by document type and go through the
    // validator's setters instead of a function pointer.
    struct Caso {
        TZIVoValTipoDocto Tipo;
        const char* Documento;
        const char* Complemento;
        const char* Esperado;
    };
    // The last rows cover types that get no punctuation: SUFRAMA and GTIN come out as bare digits,
    // and the e-mail only loses its outer spaces and keeps its capitals. FormatarSUFRAMA differs
    // from the validator here, as its row in Formatos expects the text back untouched.
    const Caso Casos[] = {
        {docCPF, "529.982.247-25", "", "529.982.247-25"},
        {docCNPJ, "11222333000181", "", "11.222.333/0001-81"},
        {docInscEst, "0623079040081", "MG", "062.307.904/0081"},
        {docInscEst, "p011004243002", "SP", "P-01100424.3/002"},
        {docNumCheque, "1234560", "", "123456-0"},
        {docPIS, "12056412545", "", "12.05641.254.5"},
        {docCEP, "01310.100", "", "01310-100"},
        {docSuframa, "10.010.020-1", "", "100100201"},
        {docGTIN, " 789.1000.31550-7 ", "", "7891000315507"},
        {docEmail, " Fulano@Empresa.com ", "", "Fulano@Empresa.com"},
    };
    for (const Caso& C : Casos) {
        // A new validator for each row keeps the type, document and complement of one case from
        // reaching the next.
        TZIVoValidador V;
        V.SetTipoDocto(C.Tipo);
        V.SetDocumento(QString::fromUtf8(C.Documento));
        V.SetComplemento(QString::fromUtf8(C.Complemento));
        // Formatar is called right after the setters, with no Validar before it, so formatting
        // must work on a document that has not been checked.
        EXPECT_EQ(V.Formatar(), QString::fromUtf8(C.Esperado)) << C.Documento;
    }
}

TEST(Atalhos, ValidacoesDeUmaChamada)
{
    // The shortcuts return the error message, so comparing with an empty QString means the
    // document is valid.
    EXPECT_EQ(ValidarCPF(QString()), QString::fromUtf8("CPF não pode ser vazio."));
    EXPECT_EQ(ValidarCPF(QStringLiteral("529.982.247-25")), QString());
    EXPECT_EQ(ValidarCPF(QStringLiteral("529.982.247-26")), QString::fromUtf8("CPF inválido."));
    EXPECT_EQ(ValidarCNPJ(QStringLiteral("11.222.333/0001-81")), QString());
    EXPECT_EQ(ValidarIE(QStringLiteral("110042490114"), QStringLiteral("SP")), QString());
    // The state is required for this numeric registration. The message names Complemento, the
    // validator property that holds the state.
    EXPECT_EQ(ValidarIE(QStringLiteral("110042490114"), QString()),
              QString::fromUtf8("Informe a UF no campo Complemento"));
    EXPECT_EQ(ValidarGTIN(QStringLiteral("7891000315508")), QString::fromUtf8("Código GTIN inválido."));
    EXPECT_EQ(ValidarPrefixoGTIN(QStringLiteral("789.1000.31550-7")), QString());
    // The complement of a CEP is its state. The same CEP passes for SP in the CheckCEP tests, so
    // this refusal comes from the state and not from the number.
    EXPECT_EQ(ValidarDocumento(docCEP, QStringLiteral("01310100"), QStringLiteral("RJ")),
              QString::fromUtf8("CEP inválido para RJ !"));
    EXPECT_EQ(ValidarDocumento(docPIS, QString(), QString()), QString::fromUtf8("PIS não pode ser vazio."));
}

// The number of digits decides which check runs, and the message shows which one it was. Thirteen
// digits already go to the CNPJ check, which then complains about the length, while an empty text
// goes to the CPF check.
TEST(Atalhos, CNPJouCPFContaOsDigitos)
{
    struct Caso {
        const char* Documento;
        const char* Esperado;
    };
    const Caso Casos[] = {
        {"52998224725", ""},
        {"529.982.247-26", "CPF inválido."},
        {"11.222.333/0001-81", ""},
        {"11.222.333/0001-82", "CNPJ inválido."},
        {"11.222.333/0001-8", "CNPJ deve ter 14 dígitos. (Apenas números)"},
        // The whole text goes on, not only its digits.
        {"CPF 529.982.247-25", "CPF deve ter 11 dígitos. (Apenas números)"},
        {"", "CPF não pode ser vazio."},
    };
    for (const Caso& C : Casos)
        EXPECT_EQ(ValidarCNPJouCPF(QString::fromUtf8(C.Documento)), QString::fromUtf8(C.Esperado)) << C.Documento;
}
