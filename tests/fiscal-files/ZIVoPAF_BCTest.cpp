// The fuel-station records B (pump board replacements) and C (fuelings): golden files
// written by each writer and read back by the independent slicer.
#include "paf/ZIVoPAF_B_Class.h"
#include "paf/ZIVoPAF_C_Class.h"

#include "ImpressaoQt.h"
#include "PAFTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAF_BCTestCasos {

using FatiadorPAF::E;

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
// Dates are fixed to March 2024, so a test names only the day; Quando(15, 10, 5) is expected in
// the file as 20240315 and 100500.
QDateTime Quando(int Dia, int H = 0, int M = 0) { return QDateTime(QDate(2024, 3, Dia), QTime(H, M, 0)); }
// The amount is parsed from text because a double cannot hold a value such as 98765.435 exactly,
// and the rounding cases below depend on that third decimal.
Currency Valor(const char* Texto) { return Currency::FromString(T(Texto)); }

// Takes the record by its TRegistroX1 type, so one helper fills both RegistroB1 and RegistroC1. UF
// is filled too but has no column in Cabecalho.
void Estabelecimento(TRegistroX1& R)
{
    R.UF = T("SP");
    R.CNPJ = T("11222333000181");
    R.IE = T("110042490114");
    R.IM = T("12345");
    R.RAZAOSOCIAL = T("POSTO EXEMPLO LTDA");
}

// Must stay above Cabecalho: objects at namespace scope are initialised in the order they are
// defined in the file, and Cabecalho copies this one.
const QString CNPJ = QStringLiteral("11222333000181");
// The fields expected after the type in B1 and C1: the CNPJ at its full 14 characters, then IE and
// IM filled out to 14 and the name to 50.
const QStringList Cabecalho = {CNPJ, E("110042490114", 14), E("12345", 14), E("POSTO EXEMPLO LTDA", 50)};

class ZIVoPAF_BCTest : public PAFTeste {};
}  // namespace

// The rows are added for days 15, 10, 15 and 15 and must come out as day 10 first, then pump and
// nozzle 01/01, 01/02 and 02/01.
TEST_F(ZIVoPAF_BCTest, SubstituicoesDePlacaLidasPeloFatiador)
{
    TPAF_B b;
    Estabelecimento(b.RegistroB1);
    // Returns a reference to the record held by the list, so a caller can go on to fill or
    // invalidate the same row that will be written.
    auto troca = [&b](const char* Bomba, const char* Bico, int Dia, const char* Motivo) -> TRegistroB2& {
        TRegistroB2& r = b.RegistroB2.New();
        r.BOMBA = T(Bomba);
        r.BICO = T(Bico);
        r.DATA = Quando(Dia);
        // DATA and HORA are both full date-times; DATA gives 20240315 and HORA gives 102000 from
        // its time part.
        r.HORA = Quando(Dia, 10, 20);
        r.MOTIVO = T(Motivo);
        return r;
    };
    TRegistroB2& queimada = troca("01", "02", 15, "PLACA QUEIMADA");
    // This is the one row with technician, seals and counters filled in. The other three leave
    // them unset and show the fill: zeros for numbers, blanks for seals.
    queimada.CNPJ_EMPRESA = T("33000167000101");
    queimada.CPF_TECNICO = T("98765432100");
    queimada.NRO_LACRE_ANTES = T("L-0001");
    queimada.NRO_LACRE_APOS = T("L-0002");
    queimada.ENCERRANTE_ANTES = Valor("98765.432");
    queimada.ENCERRANTE_APOS = Valor("98765.435");
    // An invalid row is marked by turning the blanks of MOTIVO into '?'; its other fields are
    // expected unchanged.
    troca("01", "02", 10, "TROCA PREVENTIVA").RegistroValido = false;
    troca("02", "01", 15, "RAIO");
    troca("01", "01", 15, "ATUALIZACAO");

    // The lambda sets the order of the lines in the file: heading, rows, then the B9 total,
    // expected as 000004 for the four replacements.
    const QString arquivo = Salva(b, "placas.txt", [&] {
        b.WriteRegistroB1();
        b.WriteRegistroB2();
        b.WriteRegistroB9();
    });
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    // Builds the expected row of a replacement that sets nothing beyond pump, nozzle, date and
    // reason. Motivo comes in already padded, so that the caller chooses between blanks and '?'.
    auto linha = [](const char* Bomba, const char* Bico, const char* Data, const QString& Motivo) {
        return QStringList{CNPJ, E(Bomba, 3), E(Bico, 3), T(Data), T("102000"), Motivo, T("00000000000000"),
                           T("00000000000"), E("", 15), E("", 15), T("000000000000000"), T("000000000000000")};
    };
    // By day, then pump and nozzle; 98765.432 rounded to two decimals, .435 half up.
    FatiadorPAF::Confere(arquivo, {
                                      {T("B1"), Cabecalho},
                                      {T("B2"), linha("01", "02", "20240310", E("TROCA PREVENTIVA", 50, u'?'))},
                                      {T("B2"), linha("01", "01", "20240315", E("ATUALIZACAO", 50))},
                                      {T("B2"), QStringList{CNPJ, T("01 "), T("02 "), T("20240315"), T("102000"),
                                                            E("PLACA QUEIMADA", 50), T("33000167000101"),
                                                            T("98765432100"), E("L-0001", 15), E("L-0002", 15),
                                                            T("000000009876543"), T("000000009876544")}},
                                      {T("B2"), linha("02", "01", "20240315", E("RAIO", 50))},
                                      {T("B9"), {CNPJ, E("110042490114", 14), T("000004")}},
                                  });
}

// The rows must come out as 3, 2, 1, 4, which differs from the order in which they are added, so
// writing them unsorted would fail.
TEST_F(ZIVoPAF_BCTest, AbastecimentosLidosPeloFatiador)
{
    TPAF_C c;
    Estabelecimento(c.RegistroC1);
    auto abastecimento = [&c](const char* Id, const char* Bomba, const char* Bico, const char* Combustivel, int Hora,
                              const char* Inicial, const char* Volume, const char* Status) -> TRegistroC2& {
        TRegistroC2& r = c.RegistroC2.New();
        r.ID_ABASTECIMENTO = T(Id);
        // The tank is the last digit of the pump, "01" giving "1", and is expected left-aligned as
        // "1  ".
        r.TANQUE = T(Bomba).right(1);
        r.BOMBA = T(Bomba);
        r.BICO = T(Bico);
        r.COMBUSTIVEL = T(Combustivel);
        r.DATA_ABASTECIMENTO = Quando(15);
        r.HORA_ABASTECIMENTO = Quando(15, Hora);
        r.ENCERRANTE_INICIAL = Valor(Inicial);
        // The volume is written in thousandths while the two counters are in hundredths: 40.5
        // becomes 0000040500, but a counter of 1000.5 becomes 000000000100050.
        r.VOLUME = Valor(Volume);
        // Added before any rounding: 1000.499 + 10 gives 1010.499, expected as 101050 hundredths.
        r.ENCERRANTE_FINAL = r.ENCERRANTE_INICIAL + r.VOLUME;
        r.STATUS_ABASTECIMENTO = T(Status);
        // The fiscal document, written only when the status says there is one.
        r.NRO_SERIE_ECF = T("BE091110100011223344");
        // Date and time of the fiscal document, set five minutes after the fueling so that a swap
        // of the two times would show: 080000 against 080500.
        r.DATA = Quando(15);
        r.HORA = Quando(15, Hora, 5);
        return r;
    };
    abastecimento("1", "01", "02", "GASOLINA COMUM", 10, "1000.5", "40.5", "EMITIDOCFN").COO = 4560;
    // 1000.499 sorts as 100049 hundredths (cut, not rounded), before the one above.
    abastecimento("2", "01", "02", "GASOLINA COMUM", 9, "1000.499", "10", "ABERTO").RegistroValido = false;
    // EMITIDO brings out the document fields just as EMITIDOCFN does above, although it fills only
    // 7 of the 10 characters of the status.
    abastecimento("3", "01", "01", "DIESEL S10", 8, "5000", "50", "EMITIDO").COO = 4570;
    // With an empty status the serial, date and time are left out, yet the invoice number is still
    // expected, as 000123.
    abastecimento("4", "02", "01", "ETANOL", 11, "0", "20", "").NRO_NOTA_FISCAL = 123;

    const QString arquivo = Salva(c, "abastecimentos.txt", [&] {
        c.WriteRegistroC1();
        c.WriteRegistroC2();
        c.WriteRegistroC9();
    });
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    // What serial, date and time become for the ABERTO row and the row without status: 20 blanks,
    // 8 zeros and 6 zeros, although the helper filled them in.
    const QString semDocumento[] = {E("", 20), T("00000000"), T("000000")};
    // In the row of 1000.499 the sort key and the printed field differ: the key is cut to 100049,
    // while the field is rounded to 100050, the same text as the row of 1000.5.
    FatiadorPAF::Confere(
        arquivo,
        {
            {T("C1"), Cabecalho},
            {T("C2"), {CNPJ, T("000000000000003"), T("1  "), T("01 "), T("01 "), E("DIESEL S10", 20), T("20240315"),
                       T("080000"), T("000000000500000"), T("000000000505000"), E("EMITIDO", 10),
                       T("BE091110100011223344"), T("20240315"), T("080500"), T("000004570"), T("000000"),
                       T("0000050000")}},
            {T("C2"), {CNPJ, T("000000000000002"), T("1  "), T("01 "), T("02 "), E("GASOLINA COMUM", 20, u'?'),
                       T("20240315"), T("090000"), T("000000000100050"), T("000000000101050"), E("ABERTO", 10),
                       semDocumento[0], semDocumento[1], semDocumento[2], T("000000000"), T("000000"),
                       T("0000010000")}},
            {T("C2"), {CNPJ, T("000000000000001"), T("1  "), T("01 "), T("02 "), E("GASOLINA COMUM", 20), T("20240315"),
                       T("100000"), T("000000000100050"), T("000000000104100"), T("EMITIDOCFN"),
                       T("BE091110100011223344"), T("20240315"), T("100500"), T("000004560"), T("000000"),
                       T("0000040500")}},
            {T("C2"), {CNPJ, T("000000000000004"), T("2  "), T("02 "), T("01 "), E("ETANOL", 20), T("20240315"),
                       T("110000"), T("000000000000000"), T("000000000002000"), E("", 10), semDocumento[0],
                       semDocumento[1], semDocumento[2], T("000000000"), T("000123"), T("0000020000")}},
            {T("C9"), {CNPJ, E("110042490114", 14), T("000004")}},
        });
}

}  // namespace ZIVoPAF_BCTestCasos
