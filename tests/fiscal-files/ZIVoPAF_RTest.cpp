// The R records (R01 to R07): a golden registers file of two fiscal printers read back by
// the independent slicer, and the cases of single fields, marks, sorts and counters.
#include "ImpressaoQt.h"
#include "PAFTeste.h"

#include <QMap>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAF_RTestCasos {

using FatiadorPAF::E;

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
// A date at midnight, for fields of which only the day is written.
QDateTime Dia(int Ano, int Mes, int DiaDoMes) { return QDateTime(QDate(Ano, Mes, DiaDoMes), QTime(0, 0)); }
// The day is fixed and does not reach the file: these values go to HR_ fields, written as HHMMSS,
// so Hora(0, 5, 10) becomes 000510.
QDateTime Hora(int H, int M, int S) { return QDateTime(QDate(2024, 3, 15), QTime(H, M, S)); }
Currency Valor(const char* Texto) { return Currency::FromString(T(Texto)); }

// Sets what both printers of the golden file share, plus the four values that tell them apart.
// Sequence number, software version and the IE_SH and IM_SH fields are left to the callers, since
// the two printers differ in them.
void Impressora(TRegistroR01& R, const char* Fab, const char* MF, const char* Marca, const char* Modelo)
{
    R.NUM_FAB = T(Fab);
    R.MF_ADICIONAL = T(MF);
    R.TIPO_ECF = T("ECF-IF");
    R.MARCA_ECF = T(Marca);
    R.MODELO_ECF = T(Modelo);
    R.CNPJ = T("11222333000181");
    R.IE = T("110042490114");
    R.CNPJ_SH = T("11444777000161");
    R.NOME_SH = T("SOFTHOUSE EXEMPLO LTDA");
    R.NOME_PAF = T("PDV");
    R.VER_PAF = T("1.0.0");
    R.COD_MD5 = T("0123456789ABCDEF0123456789ABCDEF");
    R.DT_INI = Dia(2024, 3, 1);
    R.DT_FIN = Dia(2024, 3, 15);
    R.ER_PAF_ECF = T("0203");
}

// The printer of NUM_SEQ_ECF 2, all its records valid but its R06.
void ImpressoraSequencia2(TRegistroR01& R01)
{
    Impressora(R01, "BE091110100011223344", "A", "BEMATECH", "MP-4000 TH FI");
    R01.VERSAO_SB = T("01.00.01");
    R01.DT_INST_SB = Dia(2023, 1, 10);
    R01.HR_INST_SB = Hora(8, 15, 30);
    // This printer is added to the list first, yet all its lines must follow those of the printer
    // with sequence 1.
    R01.NUM_SEQ_ECF = 2;
    R01.IE_SH = T("ISENTO");
    R01.IM_SH = T("998877");

    TRegistroR02& r02 = R01.RegistroR02.New();
    r02.NUM_USU = 1;
    r02.CRZ = 120;
    r02.COO = 4567;
    r02.CRO = 3;
    r02.DT_MOV = Dia(2024, 3, 14);
    // The report is issued five minutes after midnight on the day after the movement, so DT_MOV
    // and DT_EMI differ and a swap of the two would be seen.
    r02.DT_EMI = Dia(2024, 3, 15);
    r02.HR_EMI = Hora(0, 5, 10);
    // Written in hundredths over 14 digits, 00000000123456, while VL_ACUM of the R03 below has 13
    // digits.
    r02.VL_VBD = Valor("1234.56");
    r02.PAR_ECF = T("S");
    TRegistroR03& r03 = r02.RegistroR03.New();
    // Five characters in a field of seven, expected with two blanks after it.
    r03.TOT_PARCIAL = T("T1800");
    r03.VL_ACUM = Valor("100.5");

    TRegistroR04& r04 = R01.RegistroR04.New();
    r04.NUM_USU = 1;
    r04.NUM_CONT = 77;
    r04.COO = 4560;
    r04.DT_INI = Dia(2024, 3, 14);
    r04.SUB_DOCTO = Valor("10");
    r04.SUB_DESCTO = Valor("1.5");
    r04.TP_DESCTO = T("V");
    r04.SUB_ACRES = Valor("0.25");
    r04.TP_ACRES = T("P");
    // The amounts agree with each other: 10 - 1.5 + 0.25 = 8.75. Discount and surcharge have
    // different types, V and P, so that exchanging the two columns would show.
    r04.VL_TOT = Valor("8.75");
    r04.CANC = T("N");
    r04.ORDEM_DA = T("D");
    r04.NOME_CLI = T("JOSE DA SILVA");
    r04.CNPJ_CPF = T("12345678909");
    TRegistroR05& r05 = r04.RegistroR05.New();  // NUM_CONT left at -1: the coupon's
    r05.NUM_ITEM = 1;
    r05.COD_ITEM = T("7891234567895");
    r05.DESC_ITEM = T("AGUA MINERAL 500ML");
    r05.QTDE_ITEM = Valor("2");
    r05.UN_MED = T("UN");
    r05.VL_UNIT = Valor("5");
    r05.DESCTO_ITEM = Valor("1.5");
    r05.ACRES_ITEM = Valor("0.25");
    r05.VL_TOT_ITEM = Valor("8.75");
    r05.COD_TOT_PARC = T("01T1800");
    r05.IND_CANC = T("N");
    r05.IAT = T("T");
    r05.IPPT = T("T");
    // A quantity of 2 with three decimals is written as 0002000. The R05 of the other printer has
    // the same quantity with no decimals and gives 0000002.
    r05.QTDE_DECIMAL = 3;
    r05.VL_DECIMAL = 2;
    TRegistroR07& pagamentoCupom = r04.RegistroR07.New();
    pagamentoCupom.COO = 4560;
    // A coupon's payment carries CCF and leaves GNF unset, expected as 000000; the payment of the
    // document below does the reverse.
    pagamentoCupom.CCF = 300;
    pagamentoCupom.MP = T("Dinheiro");
    pagamentoCupom.VL_PAGTO = Valor("10");
    pagamentoCupom.IND_EST = T("N");

    TRegistroR06& r06 = R01.RegistroR06.New();
    // Marks the R06 line only. Its payment is a record with a flag of its own and is expected with
    // an unmarked model.
    r06.RegistroValido = false;
    r06.NUM_USU = 1;
    r06.COO = 4561;
    r06.GNF = 12;
    r06.GRG = 5;
    r06.DENOM = T("RG");
    r06.DT_FIN = Dia(2024, 3, 14);
    r06.HR_FIN = Hora(18, 0, 0);
    TRegistroR07& pagamentoDocumento = r06.RegistroR07.New();
    pagamentoDocumento.COO = 4561;
    pagamentoDocumento.GNF = 12;
    pagamentoDocumento.MP = T("Cartao Debito");
    pagamentoDocumento.VL_PAGTO = Valor("20");
    pagamentoDocumento.IND_EST = T("S");
    // The reversed amount is less than the payment, 1.25 of 20, so the two columns cannot be
    // mistaken for each other: 0000000002000 and 0000000000125.
    pagamentoDocumento.VL_EST = Valor("1.25");
}

// The printer of NUM_SEQ_ECF 1: its R01 invalid and with rows included outside the
// program, its other records valid.
void ImpressoraSequencia1(TRegistroR01& R01)
{
    // The serial has 18 characters and is padded to 20, and the empty MF_ADICIONAL still takes one
    // blank, so the fields after it keep their positions.
    Impressora(R01, "DR0212000000123456", "", "DARUMA", "FS700 MACH");
    R01.RegistroValido = false;
    // With both flags set, the R01 line carries two marks: the blanks of the model and those of
    // NOME_SH are expected as '?'. The lines R02 to R07 of this printer depend on their own flags
    // and stay unmarked.
    R01.InclusaoExclusao = true;
    R01.VERSAO_SB = T("02.01");
    R01.DT_INST_SB = Dia(2022, 5, 20);
    R01.HR_INST_SB = Hora(14, 0, 5);
    // Lowest sequence number, so this printer leads every group of lines although it is added
    // second. IE_SH and IM_SH are left unset and expected as 14 blanks each.
    R01.NUM_SEQ_ECF = 1;

    TRegistroR02& r02 = R01.RegistroR02.New();
    r02.NUM_USU = 2;
    r02.CRZ = 45;
    r02.COO = 999;
    r02.CRO = 1;
    r02.DT_MOV = Dia(2024, 3, 13);
    r02.DT_EMI = Dia(2024, 3, 13);
    // The last second of the day, expected as 235959.
    r02.HR_EMI = Hora(23, 59, 59);
    r02.VL_VBD = Valor("0.1");
    r02.PAR_ECF = T("N");
    TRegistroR03& r03 = r02.RegistroR03.New();
    r03.TOT_PARCIAL = T("F1");
    r03.VL_ACUM = Valor("0.1");

    TRegistroR04& r04 = R01.RegistroR04.New();
    r04.NUM_USU = 2;
    r04.NUM_CONT = 5;
    r04.COO = 990;
    r04.DT_INI = Dia(2024, 3, 13);
    r04.SUB_DOCTO = Valor("3.33");
    r04.VL_TOT = Valor("3.33");
    r04.CANC = T("S");
    // A cancelled coupon: the cancelled amount equals the total. In the coupon of the other
    // printer this column is all zeros.
    r04.VL_CA = Valor("3.33");
    TRegistroR05& r05 = r04.RegistroR05.New();
    // Different from the 5 of its coupon, to show that an item's own number is written and not
    // replaced by that of its parent.
    r05.NUM_CONT = 6;
    r05.NUM_ITEM = 2;
    r05.COD_ITEM = T("42");
    r05.DESC_ITEM = T("PAO FRANCES");
    r05.QTDE_ITEM = Valor("2");
    r05.UN_MED = T("KG");
    // Needs its third decimal: with VL_DECIMAL 3 it is written as 00001665, and 2 x 1.665 gives
    // the total of 3.33.
    r05.VL_UNIT = Valor("1.665");
    r05.VL_TOT_ITEM = Valor("3.33");
    r05.COD_TOT_PARC = T("F1");
    r05.IND_CANC = T("S");
    // The cancelled quantity does not follow QTDE_DECIMAL: that is 0 here, yet 2 is expected as
    // 0000200, in hundredths, while QTDE_ITEM is 0000002.
    r05.QTDE_CANC = Valor("2");
    r05.VL_CANC = Valor("3.33");
    r05.IAT = T("A");
    r05.IPPT = T("P");
    r05.QTDE_DECIMAL = 0;
    r05.VL_DECIMAL = 3;
    TRegistroR07& pagamentoCupom = r04.RegistroR07.New();
    pagamentoCupom.COO = 990;
    pagamentoCupom.CCF = 88;
    pagamentoCupom.MP = T("Dinheiro");
    pagamentoCupom.VL_PAGTO = Valor("5");
    pagamentoCupom.IND_EST = T("N");

    // A document before the coupon: its payment comes first.
    TRegistroR06& r06 = R01.RegistroR06.New();
    r06.NUM_USU = 2;
    // Lower than the coupon's COO of 990. Taking the coupons' payments first and the documents'
    // afterwards would give the wrong order.
    r06.COO = 985;
    r06.GNF = 3;
    // The one document with a CDC, written in four digits as 0001; the R06 of the other printer
    // shows 0000.
    r06.CDC = 1;
    r06.DENOM = T("CC");
    r06.DT_FIN = Dia(2024, 3, 13);
    r06.HR_FIN = Hora(9, 0, 0);
    TRegistroR07& pagamentoDocumento = r06.RegistroR07.New();
    pagamentoDocumento.COO = 985;
    pagamentoDocumento.GNF = 3;
    pagamentoDocumento.MP = T("Cartao");
    pagamentoDocumento.VL_PAGTO = Valor("7.5");
    pagamentoDocumento.IND_EST = T("N");
}

// Fields 2 to 4 of R02 to R07.
QStringList Seq1(bool Valido = true)
{
    // Serial, MF_ADICIONAL and model as they open each detail line. Only the model depends on
    // Valido, because that is where an invalid record is marked.
    return {E("DR0212000000123456", 20), T(" "), E("FS700 MACH", 20, Valido ? u' ' : u'?')};
}
QStringList Seq2(bool Valido = true)
{
    return {T("BE091110100011223344"), T("A"), E("MP-4000 TH FI", 20, Valido ? u' ' : u'?')};
}

class ZIVoPAF_RTest : public PAFTeste {};
}  // namespace

// Goes through PAF and SaveToFile_RegistrosPAF, not through a single writer, so it also checks
// that the U1 line opens the file and that the R records follow it.
TEST_F(ZIVoPAF_RTest, ArquivoDeDuasImpressorasLidoPeloFatiador)
{
    TRegistroU1& u1 = PAF.PAF_U().RegistroU1;
    u1.CNPJ = T("11222333000181");
    u1.IE = T("110042490114");
    u1.IM = T("12345");
    u1.RAZAOSOCIAL = T("LOJA EXEMPLO LTDA");
    // Sequence 2 is added before sequence 1, so the expected list below holds only if the writer
    // sorts the printers.
    ImpressoraSequencia2(PAF.PAF_R().RegistroR01.New());
    ImpressoraSequencia1(PAF.PAF_R().RegistroR01.New());
    // ASSERT and not EXPECT: the rest of the test reads this file and would mean nothing if the
    // save had failed.
    ASSERT_TRUE(PAF.SaveToFile_RegistrosPAF(T("registros.txt")));
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();

    // Lines are grouped by record type, not by printer: both R01, then both R02 and so on up to
    // the R07, with printer 1 ahead of printer 2 in each group.
    const QList<FatiadorPAF::TLinha> esperadas = {
        {T("U1"), {T("11222333000181"), E("110042490114", 14), E("12345", 14), E("LOJA EXEMPLO LTDA", 50)}},
        {T("R01"),
         {E("DR0212000000123456", 20), T(" "), T("ECF-IF "), E("DARUMA", 20), E("FS700 MACH", 20, u'?'), E("02.01", 10),
          T("20220520"), T("140005"), T("001"), T("11222333000181"), E("110042490114", 14), T("11444777000161"),
          E("", 14), E("", 14), E("SOFTHOUSE EXEMPLO LTDA", 40, u'?'), E("PDV", 40), E("1.0.0", 10),
          T("0123456789ABCDEF0123456789ABCDEF"), T("20240301"), T("20240315"), T("0203")}},
        {T("R01"),
         {T("BE091110100011223344"), T("A"), T("ECF-IF "), E("BEMATECH", 20), E("MP-4000 TH FI", 20), E("01.00.01", 10),
          T("20230110"), T("081530"), T("002"), T("11222333000181"), E("110042490114", 14), T("11444777000161"),
          E("ISENTO", 14), E("998877", 14), E("SOFTHOUSE EXEMPLO LTDA", 40), E("PDV", 40), E("1.0.0", 10),
          T("0123456789ABCDEF0123456789ABCDEF"), T("20240301"), T("20240315"), T("0203")}},
        {T("R02"), Seq1() + QStringList{T("02"), T("000045"), T("000000999"), T("000001"), T("20240313"), T("20240313"),
                                       T("235959"), T("00000000000010"), T("N")}},
        {T("R02"), Seq2() + QStringList{T("01"), T("000120"), T("000004567"), T("000003"), T("20240314"), T("20240315"),
                                       T("000510"), T("00000000123456"), T("S")}},
        {T("R03"), Seq1() + QStringList{T("02"), T("000045"), E("F1", 7), T("0000000000010")}},
        {T("R03"), Seq2() + QStringList{T("01"), T("000120"), T("T1800  "), T("0000000010050")}},
        {T("R04"), Seq1() + QStringList{T("02"), T("000000005"), T("000000990"), T("20240313"), T("00000000000333"),
                                       T("0000000000000"), T(" "), T("0000000000000"), T(" "), T("00000000000333"),
                                       T("S"), T("0000000000333"), T(" "), E("", 40), T("00000000000000")}},
        {T("R04"), Seq2() + QStringList{T("01"), T("000000077"), T("000004560"), T("20240314"), T("00000000001000"),
                                       T("0000000000150"), T("V"), T("0000000000025"), T("P"), T("00000000000875"),
                                       T("N"), T("0000000000000"), T("D"), E("JOSE DA SILVA", 40), T("00012345678909")}},
        {T("R05"), Seq1() + QStringList{T("02"), T("000000990"), T("000000006"), T("002"), E("42", 14),
                                       E("PAO FRANCES", 100), T("0000002"), T("KG "), T("00001665"), T("00000000"),
                                       T("00000000"), T("00000000000333"), E("F1", 7), T("S"), T("0000200"),
                                       T("0000000000333"), T("0000000000000"), T("A"), T("P"), T("0"), T("3")}},
        {T("R05"), Seq2() + QStringList{T("01"), T("000004560"), T("000000077"), T("001"), E("7891234567895", 14),
                                       E("AGUA MINERAL 500ML", 100), T("0002000"), T("UN "), T("00000500"),
                                       T("00000150"), T("00000025"), T("00000000000875"), T("01T1800"), T("N"),
                                       T("0000000"), T("0000000000000"), T("0000000000000"), T("T"), T("T"), T("3"),
                                       T("2")}},
        {T("R06"), Seq1() + QStringList{T("02"), T("000000985"), T("000003"), T("000000"), T("0001"), T("CC"),
                                       T("20240313"), T("090000")}},
        {T("R06"), Seq2(false) + QStringList{T("01"), T("000004561"), T("000012"), T("000005"), T("0000"), T("RG"),
                                            T("20240314"), T("180000")}},
        {T("R07"), Seq1() + QStringList{T("02"), T("000000985"), T("000000000"), T("000003"), E("Cartao", 15),
                                       T("0000000000750"), T("N"), T("0000000000000")}},
        {T("R07"), Seq1() + QStringList{T("02"), T("000000990"), T("000000088"), T("000000"), E("Dinheiro", 15),
                                       T("0000000000500"), T("N"), T("0000000000000")}},
        {T("R07"), Seq2() + QStringList{T("01"), T("000004560"), T("000000300"), T("000000"), E("Dinheiro", 15),
                                       T("0000000001000"), T("N"), T("0000000000000")}},
        {T("R07"), Seq2() + QStringList{T("01"), T("000004561"), T("000000000"), T("000012"), T("Cartao Debito  "),
                                       T("0000000002000"), T("S"), T("0000000000125")}},
    };
    FatiadorPAF::Confere(Caminho(T("registros.txt")), esperadas);
    EXPECT_EQ(PAF.PAF_R().RegistroR01.Count(), 0);  // cleared after the save
}

// What a field holds reaches the file in Windows-1252, one byte per character, so
// every line keeps its layout's length: accents the page has stay, a letter it lacks is
// its plain letter, anything else (a symbol, each half of an emoji, a control
// character) a blank; never a '?', which marks an altered record. A2 and the R04/R05
// fields, byte for byte.
TEST_F(ZIVoPAF_RTest, TextoDoCampoEmBytesDaPaginaSemInterrogacao)
{
    TRegistroA2& a2 = PAF.PAF_A().RegistroA2.New();
    a2.DT = Dia(2024, 3, 15);
    // Longer than its field of 25. The arrow becomes one blank between the two around it, and the
    // text is cut after the A of the last word.
    a2.MEIO_PGTO = T("CARTÃO CRÉDITO → DÉBITO AUTOMÁTICO");
    a2.TIPO_DOC = T("1");
    a2.VL = Valor("531.64");
    TRegistroR01& r01 = PAF.PAF_R().RegistroR01.New();
    Impressora(r01, "ZIVO01NF000000000001", "", "ZIVO", "NÃO FISCAL");
    TRegistroR04& r04 = r01.RegistroR04.New();
    r04.NUM_CONT = 1;
    r04.COO = 2;
    r04.DT_INI = Dia(2024, 3, 15);
    // The tab becomes a blank, the O with double acute becomes a plain O, and the emoji, two
    // UTF-16 units, becomes two blanks. Between ORS and SILVA that makes six: three spaces of the
    // text, one for the arrow and two for the emoji.
    r04.NOME_CLI = T("JOSÉ\tŐRS → 😀 SILVA");
    TRegistroR05& r05 = r04.RegistroR05.New();
    r05.NUM_ITEM = 1;
    r05.COD_ITEM = T("7890000000017");
    // The curly quotes and the half sign exist in Windows-1252 and stay as the bytes 93, 94 and
    // BD. The line break at the end becomes two blanks; left as it is, it would split the record
    // into two lines.
    r05.DESC_ITEM = T("PÃO “ITALIANO” ½ KG\r\n");
    r05.UN_MED = T("UN");
    ASSERT_TRUE(PAF.SaveToFile_RegistrosPAF(T("registros.txt")));

    // One line per record type, found by its prefix. If the file had two lines of one type the
    // later would replace the earlier, so the data above has a single A2, R04 and R05.
    QMap<QByteArray, QByteArray> linhas;
    // The file is read as bytes because decoding it would hide what this test compares. The split
    // at '\n' leaves the carriage return on each line, which chopped(1) removes, and an empty
    // piece after the last line end, which is skipped.
    for (const QByteArray& l : Le(Caminho(T("registros.txt"))).split('\n'))
        if (!l.isEmpty())
            linhas[l.left(l.startsWith("A2") ? 2 : 3)] = l.chopped(1);
    // (record, field's position and width in bytes, the bytes expected, the line's length)
    const struct {
        const char* Tipo;
        // Counted from 0 with the type included. NOME_CLI at 143 comes after the 44 characters of
        // type and printer and 99 of coupon fields.
        int Inicio;
        int Tamanho;
        // Some literals below are split, as in "CR\xC9" "DITO", because a hex escape takes in
        // every hex digit that follows: written together, the D would become part of the escape.
        QByteArray Bytes;
        // The length in bytes without the line end. A letter written in two bytes, as UTF-8 does,
        // would make the line longer than this.
        int Comprimento;
    } casos[] = {
        {"A2", 10, 25, QByteArray("CART\xC3O CR\xC9" "DITO   D\xC9" "BITO A"), 48},
        {"A2", 36, 12, QByteArray("000000053164"), 48},
        {"R04", 24, 20, QByteArray("N\xC3O FISCAL          "), 197},
        {"R04", 143, 40, QByteArray("JOS\xC9 ORS      SILVA") + QByteArray(21, ' '), 197},
        {"R05", 24, 20, QByteArray("N\xC3O FISCAL          "), 274},
        {"R05", 81, 100, QByteArray("P\xC3O \x93ITALIANO\x94 \xBD KG  ") + QByteArray(79, ' '), 274},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Tipo);
        // A type that is not in the file gives an empty array, so the comparisons below fail with
        // the type shown by SCOPED_TRACE.
        const QByteArray linha = linhas.value(c.Tipo);
        EXPECT_EQ(linha.mid(c.Inicio, c.Tamanho), c.Bytes);
        EXPECT_EQ(linha.size(), c.Comprimento);
        // Looks at the whole line, since every record here is valid and a '?' in any field would
        // read as a mark.
        EXPECT_FALSE(linha.contains('?')) << linha.toStdString();
    }
}

TEST_F(ZIVoPAF_RTest, CamposDeUmRegistro)
{
    // (what, filling of one R01 with one R02 and one R04 with one R05, the record, its
    // field's position and width, the expected text, the line's length)
    struct TCaso {
        const char* Nome;
        // Each case changes only the fields it is about. The three records are passed by reference
        // after they have been linked to their parents, so a case can set a value on the coupon
        // and look for it in the item.
        std::function<void(TRegistroR02&, TRegistroR04&, TRegistroR05&)> Preenche;
        const char* Tipo;
        // In an R05 the coupon number starts at 55, the quantity at 181 and the unit price at 191;
        // in an R02 the dates start at 67.
        int Inicio;
        int Tamanho;
        const char* Esperado;
        // Catches fields that take no room: a full R02 has 104 characters, and one without DT_EMI
        // has 96, since the eight digits of the date are left out and the time moves up next to
        // DT_MOV.
        int Comprimento;
    };
    const TCaso casos[] = {
        {"R05 NUM_CONT -1 takes the coupon's", [](auto&, auto& r04, auto&) { r04.NUM_CONT = 77; }, "R05", 55, 9,
         "000000077", 274},
        {"R05 keeps its own NUM_CONT, 0 too",
         [](auto&, auto& r04, auto& r05) {
             r04.NUM_CONT = 77;
             r05.NUM_CONT = 0;
         },
         "R05", 55, 9, "000000000", 274},
        {"QTDE_DECIMAL 3 and 1.5",
         [](auto&, auto&, auto& r05) {
             r05.QTDE_DECIMAL = 3;
             r05.QTDE_ITEM = Valor("1.5");
         },
         "R05", 181, 7, "0001500", 274},
        {"QTDE_DECIMAL 0 and 2",
         [](auto&, auto&, auto& r05) {
             r05.QTDE_DECIMAL = 0;
             r05.QTDE_ITEM = Valor("2");
         },
         "R05", 181, 7, "0000002", 274},
        {"VL_DECIMAL 2 rounds 1.005", [](auto&, auto&, auto& r05) {
             r05.VL_DECIMAL = 2;
             r05.VL_UNIT = Valor("1.005");
         },
         "R05", 191, 8, "00000101", 274},
        {"R02 without DT_EMI: no date, HR_EMI still written",
         [](auto& r02, auto&, auto&) { r02.DT_MOV = Dia(2024, 3, 14); }, "R02", 67, 14, "20240314000000", 96},
        {"R02 with both dates and HR_EMI unset",
         [](auto& r02, auto&, auto&) {
             r02.DT_MOV = Dia(2024, 3, 14);
             r02.DT_EMI = Dia(2024, 3, 15);
         },
         "R02", 67, 22, "2024031420240315000000", 104},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // A new TPAF_R for each case, so that neither records nor counters pass from one to the
        // next.
        TPAF_R r;
        TRegistroR01& r01 = r.RegistroR01.New();
        TRegistroR02& r02 = r01.RegistroR02.New();
        TRegistroR04& r04 = r01.RegistroR04.New();
        TRegistroR05& r05 = r04.RegistroR05.New();
        c.Preenche(r02, r04, r05);
        r.WriteRegistroR01();
        // Stays empty if no line has the type, which fails both checks. Each case creates a single
        // record of each type, so there is at most one match.
        QString linha;
        for (const QString& l : r.Conteudo())
            if (l.startsWith(T(c.Tipo)))
                linha = l;
        // For example, 1.005 with two decimals is rounded half up to 1.01 and expected as
        // 00000101.
        EXPECT_EQ(linha.mid(c.Inicio, c.Tamanho), T(c.Esperado));
        EXPECT_EQ(linha.size(), c.Comprimento) << linha.toStdString();
    }
}

// The flag of an R03 must not reach its R02, its R01 or the other R03 of the same report.
TEST_F(ZIVoPAF_RTest, R03InvalidoMarcaSoASuaLinha)
{
    TPAF_R r;
    TRegistroR01& r01 = r.RegistroR01.New();
    // Has a blank inside the name, to show that inner blanks are marked as well as the padding:
    // MP?4000 followed by thirteen '?'.
    r01.MODELO_ECF = T("MP 4000");
    TRegistroR02& r02 = r01.RegistroR02.New();
    r02.RegistroR03.New().TOT_PARCIAL = T("T1800");
    TRegistroR03& invalido = r02.RegistroR03.New();
    invalido.TOT_PARCIAL = T("F1");
    // Added second but written first, because F1 sorts before T1800; that is why the marked line
    // is the third of the four.
    invalido.RegistroValido = false;
    r.WriteRegistroR01();

    QStringList modelos;  // field 4 of every line (R01: field 6)
    // The model starts at 24 after type, serial and MF_ADICIONAL. In an R01 the type of printer
    // (7) and the brand (20) come in between, which moves it to 51.
    for (const QString& l : r.Conteudo())
        modelos.append(l.left(3) + u':' + l.mid(l.startsWith(u"R01") ? 51 : 24, 20));
    EXPECT_EQ(modelos, (QStringList{T("R01:MP 4000             "), T("R02:MP 4000             "),
                                    T("R03:MP?4000?????????????"), T("R03:MP 4000             ")}));
}

TEST_F(ZIVoPAF_RTest, PagamentosIntercaladosPeloCOODoPai)
{
    // Coupons 10 and 30 and a document 20 of one printer, each with one payment, and a
    // payment of no known parent type in the first coupon.
    TPAF_R r;
    TRegistroR01& r01 = r.RegistroR01.New();
    // Takes the base type that coupons and documents share, so that one helper serves R04 and R06.
    // Parent and payment get the same COO, and the COO is repeated in MP so that the line can be
    // recognised.
    auto pagamento = [](TRegistroRDocumento& Pai, int COO) {
        Pai.COO = COO;
        TRegistroR07& r07 = Pai.RegistroR07.New();
        r07.COO = COO;
        r07.MP = T("MP%1").arg(COO);
    };
    TRegistroR04& cupom30 = r01.RegistroR04.New();
    cupom30.NUM_CONT = 1;
    pagamento(cupom30, 30);
    TRegistroR04& cupom10 = r01.RegistroR04.New();
    cupom10.NUM_CONT = 2;
    pagamento(cupom10, 10);
    // A document whose COO lies between those of the two coupons: its payment must be written
    // between theirs, not after them.
    pagamento(r01.RegistroR06.New(), 20);
    // Built by hand with parent type R05, since New() would stamp the list's own type. It is moved
    // into the coupon's list, which then owns it.
    auto estranho = std::make_unique<TRegistroR07>(T("R05"), &cupom10);
    estranho->MP = T("ESTRANHO");
    cupom10.RegistroR07.Add(std::move(estranho));
    // New() on a coupon's list records R04 and the coupon itself as parent; on a document's list
    // it records R06. The payments are gathered by these values.
    EXPECT_EQ(cupom10.RegistroR07.Items(0).TipoRegistroPai, T("R04"));
    EXPECT_EQ(cupom10.RegistroR07.Items(0).RegistroPai, &cupom10);
    EXPECT_EQ(r01.RegistroR06.Items(0).RegistroR07.Items(0).TipoRegistroPai, T("R06"));

    r.WriteRegistroR01();
    QStringList pagamentos;
    // MP starts at 70, after 44 characters of type and printer, 2 of NUM_USU, 9 of COO, 9 of CCF
    // and 6 of GNF.
    for (const QString& l : r.Conteudo())
        if (l.startsWith(u"R07"))
            pagamentos.append(l.mid(70, 15).trimmed());
    // ESTRANHO is absent: a payment whose parent type is neither R04 nor R06 is left out of the
    // file without failing the write.
    EXPECT_EQ(pagamentos, (QStringList{T("MP10"), T("MP20"), T("MP30")}));
    // Stays at 0 although three R07 lines were written, so this counter cannot be used to tell how
    // many payments there are.
    EXPECT_EQ(r.RegistroR07Count, 0);

    // The gathering list's own records have the parent type "x" and no parent.
    TRegistroR07xList lista;
    TRegistroR07& x = lista.New();
    EXPECT_EQ(x.TipoRegistroPai, T("x"));
    EXPECT_EQ(x.RegistroPai, nullptr);
    // Add also accepts an existing record by reference, unlike the unique_ptr moved into the
    // coupon's list above. With the one made by New() the list now counts two.
    lista.Add(cupom10.RegistroR07.Items(0));
    EXPECT_EQ(lista.Count(), 2);
}

TEST_F(ZIVoPAF_RTest, OrdemDasListas)
{
    TPAF_R r;
    // NUM_SEQ_ECF as text of at least two digits: 3, 100, 20.
    for (int sequencia : {20, 100, 3}) {
        TRegistroR01& r01 = r.RegistroR01.New();
        // As text the three are "03", "100" and "20", so 100 stands between 3 and 20.
        r01.NUM_SEQ_ECF = sequencia;
        r01.NUM_FAB = T("ECF%1").arg(sequencia);
    }
    // Taken before the write, while the list is still in the order of insertion, so this is the
    // printer with sequence 20. All detail records below hang from it.
    TRegistroR01& r01 = r.RegistroR01.Items(0);
    // R02 by NUM_USU, CRZ, CRO.
    for (auto [usuario, crz, cro] : {std::tuple{2, 1, 1}, {1, 7, 2}, {1, 7, 1}, {1, 10, 0}}) {
        TRegistroR02& r02 = r01.RegistroR02.New();
        r02.NUM_USU = usuario;
        r02.CRZ = crz;
        r02.CRO = cro;
    }
    // R03 by TOT_PARCIAL, blanks after it, ignoring case.
    for (const char* totalizador : {"T1800", "t0700", "F1", "Can-T"})
        r01.RegistroR02.Items(0).RegistroR03.New().TOT_PARCIAL = T(totalizador);
    // R04 by NUM_USU and NUM_CONT; R05 by NUM_ITEM as a number.
    TRegistroR04& r04 = r01.RegistroR04.New();
    // NUM_CONT is left unset and NUM_USU is 2, while the next coupon has number 9 and no user. The
    // expected order, 00000000009 then 02000000000, shows that the user outranks the number.
    r04.NUM_USU = 2;
    r01.RegistroR04.New().NUM_CONT = 9;
    // The reference r04 is used after another coupon has been added, so New() must not move the
    // records already in the list.
    for (int item : {10, 9, 100})
        r04.RegistroR05.New().NUM_ITEM = item;
    // R06 by NUM_USU and COO.
    for (int coo : {300, 40})
        r01.RegistroR06.New().COO = coo;

    r.WriteRegistroR01();
    QStringList linhas;
    // Takes from each line just the fields that decide its order, in the sequence of the file. One
    // list therefore checks both the order within a type and the order of the types.
    for (const QString& l : r.Conteudo()) {
        if (l.startsWith(u"R01"))
            linhas.append(l.mid(3, 6).trimmed());
        else if (l.startsWith(u"R02"))
            linhas.append(l.mid(44, 8) + l.mid(61, 6));  // NUM_USU, CRZ, CRO
        else if (l.startsWith(u"R03"))
            linhas.append(l.mid(52, 7).trimmed());
        else if (l.startsWith(u"R04"))
            linhas.append(l.mid(44, 11));
        else if (l.startsWith(u"R05"))
            linhas.append(l.mid(64, 3));
        else if (l.startsWith(u"R06"))
            linhas.append(l.mid(46, 9));
    }
    // All R01 lines come first, so the two printers without details appear there and nowhere else.
    EXPECT_EQ(linhas, (QStringList{T("ECF3"), T("ECF100"), T("ECF20"),
                                   T("01000007000001"), T("01000007000002"), T("01000010000000"), T("02000001000001"),
                                   T("Can-T"), T("F1"), T("t0700"), T("T1800"),
                                   T("00000000009"), T("02000000000"),
                                   T("009"), T("010"), T("100"),
                                   T("000000040"), T("000000300")}));
}

TEST_F(ZIVoPAF_RTest, ContadoresAteLimpar)
{
    TPAF_R r;
    TRegistroR01& r01 = r.RegistroR01.New();
    TRegistroR02& r02 = r01.RegistroR02.New();
    r02.RegistroR03.New();
    r02.RegistroR03.New();
    TRegistroR04& r04 = r01.RegistroR04.New();
    r04.RegistroR05.New();
    r04.RegistroR07.New();
    r.WriteRegistroR01();
    // Nothing is cleared between the two writes and the records stay in the lists, so each line is
    // written and counted again: two R03 give 4 and one R05 gives 2.
    r.WriteRegistroR01();  // counters add up across calls
    EXPECT_EQ(r.RegistroR03Count, 4);
    EXPECT_EQ(r.RegistroR05Count, 2);
    // The coupon does have a payment, yet this counter is expected at 0 even after two writes.
    EXPECT_EQ(r.RegistroR07Count, 0);

    // Clears the records and the counters together. Without it, a second file written from the
    // same object would start with the totals of the first.
    r.LimpaRegistros();
    EXPECT_EQ(r.RegistroR01.Count(), 0);
    EXPECT_EQ(r.RegistroR03Count, 0);
    EXPECT_EQ(r.RegistroR05Count, 0);
}

}  // namespace ZIVoPAF_RTestCasos
