/*
 * Checks the state registrations (docInscEst) of TZIVoValidador in three ways. A table fixes the
 * exact message, and where given the normalized document, for exemptions, the order of checks,
 * lengths and special digit rules. A second test reuses one validator to see how the calculated
 * digit changes from call to call. The last one takes generated registrations from a node script,
 * expects ValidarIE to accept them, and then expects a refusal for each other value of one check
 * digit. That test needs the npm packages found by Oraculos::PastaNpm.
 */
#include "Oraculos.h"
#include "ZIVoValidador.h"

#include <QMap>
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {

// One validation with its inputs, its two switches and the expected result. UF goes into the
// Complemento property and IE into Documento.
struct CasoIE {
    const char* UF;
    const char* IE;
    // Adds the calculated digit to the message of a wrong check digit. SP 110042490115 ends in a
    // plain "inválido." without it and in "inválido... Calculado: 4" with it.
    bool ExibeDigito;
    // Lets the validator fit the length before checking. MT 1300000195 has 10 characters and is
    // refused without it, but passes with it as 01300000195; SC 2510400380 is cut to 251040038.
    // Some fitting happens without the switch too: BA 61234557 gets its leading zero either way.
    // It does not help where the expected length is 0, as in the AC row.
    bool Ajustar;
    const char* Mensagem;      // empty: valid
    const char* DoctoValidado; // nullptr: not looked at
};

// clang-format off
const CasoIE Casos[] = {
    {"SP", "110042490114", false, false, "", "110042490114"},
    {"SP", "110.042.490.114", false, false, "", "110042490114"},
    {"SP", "P011004243002", false, false, "", nullptr},
    {"SP", "p-01100424.3/002", false, false, "", "P011004243002"},
    {"MG", "0623079040081", false, false, "", nullptr},
    {"BA", "61234557", false, false, "", "061234557"},
    {"BA", "61234557", false, true, "", "061234557"},
    {"RR", "240066281", false, false, "", nullptr},
    {"DF", "0730000100109", false, false, "", nullptr},
    {"SP", "110042490115", false, false, "Insc.Estadual inválida para SP Dígito verificador inválido.", nullptr},
    {"SP", "110042490115", true, false, "Insc.Estadual inválida para SP Dígito verificador inválido... Calculado: 4", nullptr},
    {"RJ", "29999993", false, false, "Insc.Estadual inválida para RJ Dígito 1 deveria ser 1,7,8,9 ", nullptr},
    {"GO", "120000000", false, false, "Insc.Estadual inválida para GO Dígito 2 deveria ser 0,1,5 ", nullptr},
    {"RS", "5123456789", false, false, "Insc.Estadual inválida para RS Dígito 1 deveria ser 0-4 ", nullptr},
    {"PE", "18012345678901", false, false, "Insc.Estadual inválida para PE Dígito 3 deveria ser 1-9 ", nullptr},
    {"SC", "P12345678", false, false, "Insc.Estadual inválida para SC Dígito 1 deveria ser 0-9 ", nullptr},
    // exempt, whatever the state
    {"", "isento", false, false, "", nullptr},
    {"XX", " Isento ", false, false, "", nullptr},
    // in the order of the checks
    {"SP", "", false, false, "Inscrição Estadual não pode ser vazio.", nullptr},
    {"", "110042490114", false, false, "Informe a UF no campo Complemento", nullptr},
    {"sp", "110042490114", false, false, "UF inválido: sp", nullptr},
    {"XX", "110042490114", false, false, "UF inválido: XX", nullptr},
    {"SP", "1", false, false, "Caracteres inválidos na Inscrição Estadual", nullptr},
    {"SP", "P", false, false, "Caracteres inválidos na Inscrição Estadual", nullptr},
    {"SP", "11004249011A", false, false, "Caracteres inválidos na Inscrição Estadual", nullptr},
    {"SP", "P01100424A002", false, false, "Caracteres inválidos na Inscrição Estadual", nullptr},
    {"XX", "1", false, false, "UF inválido: XX", nullptr},
    // lengths
    {"AC", "0100000000", false, false, "Insc.Estadual inválida para AC Tamanho Inválido, esperado 0 caracteres, foram digitados somente 10 caracteres, verifique", nullptr},
    {"AC", "0100000000", false, true, "Insc.Estadual inválida para AC Tamanho Inválido, esperado 0 caracteres, foram digitados somente 10 caracteres, verifique", "0100000000"},
    {"EX", "123456789", false, false, "Insc.Estadual inválida para EX Tamanho Inválido, esperado 0 caracteres, foram digitados somente 9 caracteres, verifique", nullptr},
    {"SP", "10042490114", false, false, "Insc.Estadual inválida para SP Tamanho Inválido, esperado 12 caracteres, foram digitados somente 11 caracteres, verifique", nullptr},
    {"SP", "P01100424300", false, false, "Insc.Estadual inválida para SP Tamanho Inválido, esperado 13 caracteres, foram digitados somente 12 caracteres, verifique", nullptr},
    {"MT", "130000019", false, false, "", "00130000019"},
    {"MT", "1300000195", false, false, "Insc.Estadual inválida para MT Tamanho Inválido, esperado 11 caracteres, foram digitados somente 10 caracteres, verifique", nullptr},
    {"MT", "1300000195", false, true, "", "01300000195"},
    {"SC", "2510400380", false, true, "", "251040038"},
    // two digits: the first mismatch ends the check
    {"MG", "0623079040090", true, false, "Insc.Estadual inválida para MG Dígito verificador inválido... Calculado: 8", nullptr},
    {"MG", "0623079040082", true, false, "Insc.Estadual inválida para MG Dígito verificador inválido... Calculado: 1", nullptr},
    // AP: S + 5 below 030170010, S + 9 up to 030190229, nothing added from 030190230
    {"AP", "030170007", false, false, "", nullptr},
    {"AP", "030170009", true, false, "Insc.Estadual inválida para AP Dígito verificador inválido... Calculado: 7", nullptr},
    {"AP", "030170010", true, false, "Insc.Estadual inválida para AP Dígito verificador inválido... Calculado: 1", nullptr},
    {"AP", "030170011", false, false, "", nullptr},
    {"AP", "030190225", false, false, "", nullptr},
    {"AP", "030190229", true, false, "Insc.Estadual inválida para AP Dígito verificador inválido... Calculado: 5", nullptr},
    {"AP", "030190230", true, false, "Insc.Estadual inválida para AP Dígito verificador inválido... Calculado: 1", nullptr},
    {"AP", "030190231", false, false, "", nullptr},
    {"AP", "030000012", false, false, "", nullptr},
    {"AP", "030000004", false, false, "", nullptr},
    // GO: a computed 10 gives 1 from 101031050 to 101199979, else 0
    {"GO", "101030860", false, false, "", nullptr},
    {"GO", "101031050", true, false, "Insc.Estadual inválida para GO Dígito verificador inválido... Calculado: 1", nullptr},
    {"GO", "101031051", false, false, "", nullptr},
    {"GO", "101199971", false, false, "", nullptr},
    {"GO", "101199979", true, false, "Insc.Estadual inválida para GO Dígito verificador inválido... Calculado: 1", nullptr},
    {"GO", "101200030", false, false, "", nullptr},
    {"GO", "101200031", true, false, "Insc.Estadual inválida para GO Dígito verificador inválido... Calculado: 0", nullptr},
};
// clang-format on

std::string Descreve(const CasoIE& C)
{
    // Identifies the row in a failure, since the rows share the same expectation lines. The
    // switches are included because some registrations appear twice and differ only in them.
    // Starting from std::string makes the additions join text; two plain char pointers could not
    // be added.
    return std::string(C.UF) + " \"" + C.IE + "\"" + (C.ExibeDigito ? " showing digit" : "") +
           (C.Ajustar ? " adjusted" : "");
}

} // namespace

TEST(InscricaoEstadual, Casos)
{
    for (const CasoIE& C : Casos) {
        // Built anew for each row, so that no switch, message or normalized document is left over
        // from the row before.
        TZIVoValidador V;
        V.SetTipoDocto(docInscEst);
        V.SetComplemento(QString::fromUtf8(C.UF));
        V.SetDocumento(QString::fromUtf8(C.IE));
        V.SetExibeDigitoCorreto(C.ExibeDigito);
        V.SetAjustarTamanho(C.Ajustar);
        // The expected message also decides whether Validar must return true, so a row cannot
        // state a result that contradicts its message.
        const QString Esperada = QString::fromUtf8(C.Mensagem);
        EXPECT_EQ(V.Validar(), Esperada.isEmpty()) << Descreve(C);
        // Read after Validar, which produces it. For valid rows this also checks that the message
        // is empty.
        EXPECT_EQ(V.MsgErro(), Esperada) << Descreve(C);
        // A null pointer skips the comparison, whereas an empty text would demand an empty result.
        if (C.DoctoValidado) {
            EXPECT_EQ(V.DoctoValidado(), QString::fromUtf8(C.DoctoValidado)) << Descreve(C);
        }
    }
}

// One validator is reused on purpose: the test is about what a call to Validar leaves behind or
// replaces.
TEST(InscricaoEstadual, DigitoCalculadoEhODoUltimoCalculo)
{
    TZIVoValidador V;
    V.SetTipoDocto(docInscEst);
    V.SetComplemento(QStringLiteral("SP"));
    V.SetDocumento(QStringLiteral("110042490114"));
    EXPECT_TRUE(V.Validar());
    EXPECT_EQ(V.DigitoCalculado(), QStringLiteral("4"));
    // The ninth digit, which is the first check digit for SP, changes from 0 to 1. The calculated
    // value is still 0, and the check stops at this mismatch, so 0 is reported and the second
    // digit is not calculated.
    V.SetDocumento(QStringLiteral("110042491114"));
    EXPECT_FALSE(V.Validar());
    EXPECT_EQ(V.DigitoCalculado(), QStringLiteral("0"));
    // An exemption involves no calculation, so the digit of the previous document must be gone and
    // not reported again.
    V.SetDocumento(QStringLiteral("isento"));
    EXPECT_TRUE(V.Validar());
    EXPECT_EQ(V.DigitoCalculado(), QString());
}

// Registrations of every format with check digits that npm br-validations
// accepts validate; changing their last check digit makes them fail.
TEST(InscricaoEstadual, OraculoBrValidations)
{
    const QString Npm = Oraculos::PastaNpm();
    ASSERT_FALSE(Npm.isEmpty());
    // The script gets the folder of the packages and the number of registrations wanted for each
    // format. That 150 and the one in the size check below must change together.
    const QStringList Linhas = Oraculos::Executa(
        QStringLiteral("node"), {Oraculos::Script(QStringLiteral("ie_oraculo.js")), Npm, QStringLiteral("150"),
                                 QStringLiteral("20240611")});
    // Thirty-five formats with 150 registrations each give 5250 lines. It also ends the test when
    // Executa failed and returned an empty list, which the loop would otherwise pass over without
    // checking anything.
    ASSERT_EQ(Linhas.size(), 35 * 150);

    // Counts by state and length, because a state can have several formats: SP registrations of 12
    // and 13 characters count as SP12 and SP13.
    QMap<QString, int> PorFormato;
    for (const QString& Linha : Linhas) {
        // A line holds the state, the registration and the zero-based position of the digit to
        // change, separated by single spaces.
        const QString UF = Linha.section(QLatin1Char(' '), 0, 0);
        const QString IE = Linha.section(QLatin1Char(' '), 1, 1);
        const int Posicao = Linha.section(QLatin1Char(' '), 2, 2).toInt();
        ++PorFormato[UF + QString::number(IE.size())];
        EXPECT_EQ(ValidarIE(IE, UF), QString()) << Linha.toStdString();

        const int Digito = IE.at(Posicao).digitValue();
        // Adding 1 to 9 modulo 10 reaches the nine other digits and never the original: 4 becomes
        // 5 to 9 and then 0 to 3.
        for (int Outro = 1; Outro <= 9; ++Outro) {
            QString Trocado = IE;
            Trocado[Posicao] = QChar('0' + (Digito + Outro) % 10);
            // Only the end is compared, because the message begins with text that includes the
            // state. It also proves that the refusal comes from the check digit and not from the
            // length or a character.
            EXPECT_TRUE(ValidarIE(Trocado, UF).endsWith(QString::fromUtf8("Dígito verificador inválido.")))
                << UF.toStdString() << " " << Trocado.toStdString();
        }
    }
    // The line total alone would not notice a missing format made up for by extra lines of another
    // one.
    EXPECT_EQ(PorFormato.size(), 35);
}
