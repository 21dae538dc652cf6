// The D (DAV), H (change) and S (open tables) records: golden files written by each
// writer's own SaveToFile and read back by the independent slicer, and field cases.
#include "paf/ZIVoPAF_D_Class.h"
#include "paf/ZIVoPAF_H_Class.h"
#include "paf/ZIVoPAF_S_Class.h"

#include "ImpressaoQt.h"
#include "PAFTeste.h"

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAF_DHSTestCasos {

using FatiadorPAF::E;

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
// Takes seconds as well because DT_ALT of a D4 is written down to the second, for example
// 20240314093015.
QDateTime Quando(int Dia, int H = 0, int M = 0, int S = 0) { return QDateTime(QDate(2024, 3, Dia), QTime(H, M, S)); }
Currency Valor(const char* Texto) { return Currency::FromString(T(Texto)); }

// The CNPJ can be replaced so that the H test can pass one with punctuation and still expect the
// same digits in Cabecalho.
void Estabelecimento(TRegistroX1& R, const char* CNPJ = "11222333000181")
{
    R.UF = T("SP");
    R.CNPJ = T(CNPJ);
    R.IE = T("110042490114");
    R.IM = T("12345");
    R.RAZAOSOCIAL = T("LOJA EXEMPLO LTDA");
}

// A template, since it fills D2, H1 and H2 records alike: it accepts a record type that has these
// five fields.
void Impressora(auto& R)
{
    R.NUM_FAB = T("BE091110100011223344");
    R.MF_ADICIONAL = T("A");
    R.TIPO_ECF = T("ECF-IF");
    R.MARCA_ECF = T("BEMATECH");
    R.MODELO_ECF = T("MP-4000 TH FI");
}

// Fills the part that D3 and D4 share through TRegistroD_Base. Quantity and unit price are written
// as whole numbers scaled by their decimals: 1.5 with 3 gives 0001500 and 12.9 with 2 gives
// 00001290. Totals are not set here, and callers override the unit, rate or cancel mark afterwards
// where a case needs it.
void Item(TRegistroD_Base& R, const char* Codigo, const char* Descricao, const char* Quantidade, int DecQtde,
          const char* Unitario, int DecUnit)
{
    R.COD_ITEM = T(Codigo);
    R.DESC_ITEM = T(Descricao);
    R.QTDE_ITEM = Valor(Quantidade);
    R.DEC_QTDE_ITEM = DecQtde;
    R.UNI_ITEM = T("UN");
    R.VL_UNIT = Valor(Unitario);
    R.DEC_VL_UNIT = DecUnit;
    R.SIT_TRIB = T("T");
    // The rate is written in hundredths, so 18 is expected as 1800.
    R.ALIQ = Valor("18");
    R.IND_CANC = T("N");
}

const QStringList ImpressoraValida = {T("BE091110100011223344"), T("A"), T("ECF-IF "), E("BEMATECH", 20),
                                      E("MP-4000 TH FI", 20)};
// The same printer on an invalid record: only the model carries the '?', while the padding of the
// brand and the type stays blank.
const QStringList ImpressoraMarcada = {T("BE091110100011223344"), T("A"), T("ECF-IF "), E("BEMATECH", 20),
                                       E("MP-4000 TH FI", 20, u'?')};
const QStringList Cabecalho = {T("11222333000181"), E("110042490114", 14), E("12345", 14), E("LOJA EXEMPLO LTDA", 50)};

class ZIVoPAF_DHSTest : public PAFTeste {};
}  // namespace

// DAV 10 is added before DAV 9, and both the D2 and the D3 lines must come out with 9 first;
// compared as text, "10" would come before "9". The lines are grouped by type, every D2 before the
// first D3 and the D4 last.
TEST_F(ZIVoPAF_DHSTest, RelatorioDeDAVLidoPeloFatiador)
{
    TPAF_D d;
    Estabelecimento(d.RegistroD1);

    TRegistroD2& dav10 = d.RegistroD2.New();
    // The flag marks the D2 line alone. Items and changes have flags of their own, so the bread
    // item below is expected unmarked although its DAV is invalid.
    dav10.RegistroValido = false;
    Impressora(dav10);
    // The numbers held as text are padded with zeros on the left, "4560" to 000004560 and
    // NUMERO_ECF "1" to 001, whereas NUM_DAV is padded with blanks on the right.
    dav10.COO = T("4560");
    dav10.NUM_DAV = T("10");
    dav10.DT_DAV = Quando(14);
    dav10.TIT_DAV = T("ORCAMENTO");
    dav10.VLT_DAV = Valor("150.75");
    dav10.COO_DFV = T("4561");
    dav10.NUMERO_ECF = T("1");
    dav10.NOME_CLIENTE = T("MARIA SOUZA");
    // Eleven digits in a field of fourteen: three zeros are put in front, giving 00012345678909.
    dav10.CPF_CNPJ = T("12345678909");
    TRegistroD3& pao = dav10.RegistroD3.New();
    // Item 2 is added before item 1, so the file shows the right order only if the items are
    // sorted by number.
    pao.NUM_ITEM = 2;
    pao.DT_INCLUSAO = Quando(14);
    Item(pao, "42", "PAO FRANCES", "1.5", 3, "12.9", 2);
    // Must follow the call to Item, which sets the unit to UN.
    pao.UNI_ITEM = T("KG");
    pao.VL_TOTAL = Valor("19.35");
    TRegistroD3& agua = dav10.RegistroD3.New();
    agua.RegistroValido = false;
    agua.NUM_ITEM = 1;
    agua.DT_INCLUSAO = Quando(14);
    Item(agua, "7891234567895", "AGUA MINERAL 500ML", "2", 0, "5", 2);
    agua.VL_DESCTO = Valor("0.5");
    agua.VL_ACRES = Valor("0.25");
    // The total agrees with the parts: 2 x 5 - 0.5 + 0.25 = 9.75, expected as 00000000000975.
    agua.VL_TOTAL = Valor("9.75");
    agua.SIT_TRIB = T("F");
    // Clears the 18 set by Item, so that the rate is expected as 0000 next to SIT_TRIB F.
    agua.ALIQ = Currency();
    agua.IND_CANC = T("S");
    for (int hora : {10, 9}) {
        TRegistroD4& alteracao = dav10.RegistroD4.New();
        alteracao.NUM_DAV = T("10");
        alteracao.DT_ALT = Quando(14, hora, 30, 15);
        // The total is left unset and the unit stays UN, which is why paoCampos expects fourteen
        // zeros and "UN " while the D3 of the same product has 1935 and "KG ".
        Item(alteracao, "42", "PAO FRANCES", "1.5", 3, "12.9", 2);
        alteracao.TIP_ALT = hora == 9 ? T("I") : T("A");
        alteracao.RegistroValido = hora == 9;
    }

    // Leaves COO, COO_DFV, NUMERO_ECF and the customer's name unset, to show the numbers as zeros
    // and the name as 40 blanks.
    TRegistroD2& dav9 = d.RegistroD2.New();
    Impressora(dav9);
    dav9.NUM_DAV = T("9");
    dav9.DT_DAV = Quando(13);
    dav9.TIT_DAV = T("PEDIDO");
    dav9.VLT_DAV = Valor("9.99");
    dav9.CPF_CNPJ = T("11222333000181");
    TRegistroD3& cafe = dav9.RegistroD3.New();
    cafe.NUM_ITEM = 1;
    cafe.DT_INCLUSAO = Quando(13);
    Item(cafe, "1", "CAFE 500G", "1", 0, "9.99", 2);
    cafe.VL_TOTAL = Valor("9.99");

    // WriteRegistroD2 brings out the D3 and D4 lines as well; no separate call is made for them.
    // The last total in D9, 000003, matches the three items of both DAVs.
    const QString arquivo = Salva(d, "dav.txt", [&] {
        d.WriteRegistroD1();
        d.WriteRegistroD2();
        d.WriteRegistroD9();
    });
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    // The fields of the cancelled item from its code onward. Its flag is false, so the blanks of
    // the description, both inner and trailing, are '?'.
    const QStringList aguaCampos = {E("7891234567895", 14), E("AGUA MINERAL 500ML", 100, u'?'), T("0000002"), T("UN "),
                                    T("00000500"), T("00000050"), T("00000025"), T("00000000000975"), T("F"),
                                    T("0000"), T("S"), T("0"), T("2")};
    // The D4 fields from the code onward. An invalid change is marked in the description only; the
    // blanks after "42" and "UN" stay blank.
    const auto paoCampos = [](bool Valido) {
        return QStringList{E("42", 14), E("PAO FRANCES", 100, Valido ? u' ' : u'?'), T("0001500"), T("UN "),
                           T("00001290"), T("00000000"), T("00000000"), T("00000000000000"), T("T"), T("1800"),
                           T("N"), T("3"), T("2")};
    };
    FatiadorPAF::Confere(
        arquivo,
        {
            {T("D1"), Cabecalho},
            {T("D2"), QStringList{T("11222333000181")} + ImpressoraValida +
                          QStringList{T("000000000"), E("9", 13), T("20240313"), E("PEDIDO", 30), T("00000999"),
                                      T("000000000"), T("000"), E("", 40), T("11222333000181")}},
            {T("D2"), QStringList{T("11222333000181")} + ImpressoraMarcada +
                          QStringList{T("000004560"), E("10", 13), T("20240314"), E("ORCAMENTO", 30), T("00015075"),
                                      T("000004561"), T("001"), E("MARIA SOUZA", 40), T("00012345678909")}},
            {T("D3"), QStringList{E("9", 13), T("20240313"), T("001"), E("1", 14), E("CAFE 500G", 100), T("0000001"),
                                  T("UN "), T("00000999"), T("00000000"), T("00000000"), T("00000000000999"), T("T"),
                                  T("1800"), T("N"), T("0"), T("2")}},
            {T("D3"), QStringList{E("10", 13), T("20240314"), T("001")} + aguaCampos},
            {T("D3"), QStringList{E("10", 13), T("20240314"), T("002"), E("42", 14), E("PAO FRANCES", 100), T("0001500"),
                                  T("KG "), T("00001290"), T("00000000"), T("00000000"), T("00000000001935"),
                                  T("T"), T("1800"), T("N"), T("3"), T("2")}},
            {T("D4"), QStringList{E("10", 13), T("20240314093015")} + paoCampos(true) + QStringList{T("I")}},
            {T("D4"), QStringList{E("10", 13), T("20240314103015")} + paoCampos(false) + QStringList{T("A")}},
            {T("D9"), {T("11222333000181"), E("110042490114", 14), T("000002"), T("000003")}},
        });
}

TEST_F(ZIVoPAF_DHSTest, TrocoLidoPeloFatiador)
{
    TPAF_H h;
    // Given with punctuation, while Cabecalho holds the bare digits, so the writer has to strip
    // dots, slash and dash.
    Estabelecimento(h.RegistroH1, "11.222.333/0001-81");
    Impressora(h.RegistroH1);
    h.RegistroH1.DT_EST = Quando(15);  // not written

    // The two rows fill opposite halves of H2: this one card company and CPF, the other title and
    // CNPJ. Each shows how the fields it leaves unset are zero-filled.
    TRegistroH2& cartao = h.RegistroH2.New();
    cartao.CNPJ_CRED_CARTAO = T("01.027.058/0001-91");
    Impressora(cartao);
    cartao.COO = 20;
    cartao.CCF = 15;
    cartao.VLR_TROCO = Valor("2.5");
    cartao.DT_TROCO = Quando(14);
    // Reduced to 98765432100 and then padded to fourteen, giving 00098765432100.
    cartao.CPF = T("987.654.321-00");
    TRegistroH2& doacao = h.RegistroH2.New();
    doacao.RegistroValido = false;
    Impressora(doacao);
    // Lower than the COO of 20 added before it, so this row has to be written first.
    doacao.COO = 10;
    doacao.CCF = 9;
    // The change is written in hundredths over 13 digits: 0.35 gives 0000000000035.
    doacao.VLR_TROCO = Valor("0.35");
    doacao.DT_TROCO = Quando(14);
    doacao.Titulo = 12;
    doacao.CNPJ = T("33000167000101");

    // The H9 total line repeats IM besides CNPJ and IE, unlike D9, and ends with the count of H2
    // rows, 000002.
    const QString arquivo = Salva(h, "troco.txt", [&] {
        h.WriteRegistroH1();
        h.WriteRegistroH2();
        h.WriteRegistroH9();
    });
    FatiadorPAF::Confere(
        arquivo, {
                     {T("H1"), Cabecalho + ImpressoraValida},
                     {T("H2"), QStringList{T("00000000000000")} + ImpressoraMarcada +
                                   QStringList{T("000000010"), T("000000009"), T("0000000000035"), T("20240314"),
                                               T("00000000000000"), T("0000012"), T("33000167000101")}},
                     {T("H2"), QStringList{T("01027058000191")} + ImpressoraValida +
                                   QStringList{T("000000020"), T("000000015"), T("0000000000250"), T("20240314"),
                                               T("00098765432100"), T("0000000"), T("00000000000000")}},
                     {T("H9"), {T("11222333000181"), E("110042490114", 14), E("12345", 14), T("000002")}},
                 });
    // The list must be empty too, so punctuation in a CNPJ or CPF must not be reported as an
    // error.
    EXPECT_EQ(Erros, QStringList()) << Erros.join(u'\n').toStdString();
}

// The tables are opened at 12, 11 and 13 hours in the order added and must be listed by opening
// time. By name, BALCAO would come first, but it is expected last.
TEST_F(ZIVoPAF_DHSTest, MesasAbertasLidasPeloFatiador)
{
    TPAF_S s;
    auto mesa = [&s](int Hora, const char* Numero, const char* Total) -> TRegistroS2& {
        TRegistroS2& r = s.RegistroS2.New();
        r.CNPJ = T("11222333000181");
        r.DT_ABER = Quando(15, Hora);
        r.SITU = T("A");
        r.NUM_MESA = T(Numero);
        r.VL_TOT = Valor(Total);
        r.COO = T("99");      // not written
        r.NUM_FAB = T("XX");  // not written
        return r;
    };
    // Sets the table name on the item but neither CNPJ nor opening time; the S3 lines are expected
    // to carry both, so the writer must take them from the S2 that owns the item.
    auto item = [](TRegistroS2& Mesa, const char* Codigo, const char* Descricao, const char* Quantidade, int DecQtde,
                   const char* Unitario, int DecUnit) -> TRegistroS3& {
        TRegistroS3& r = Mesa.RegistroS3.New();
        r.NUM_MESA = Mesa.NUM_MESA;
        r.COD_ITEM = T(Codigo);
        r.DESC_ITEM = T(Descricao);
        r.QTDE_ITEM = Valor(Quantidade);
        r.QTDE_DECIMAL = DecQtde;
        r.UNI_ITEM = T("UN");
        r.VL_UNIT = Valor(Unitario);
        r.VL_DECIMAL = DecUnit;
        return r;
    };
    TRegistroS2& mesa5 = mesa(12, "MESA 5", "45.9");
    mesa5.COO_CM = T("123");
    mesa5.NUM_FAB_CM = T("BE091110100011223344");
    item(mesa5, "42", "REFRIGERANTE LATA", "3", 0, "5.3", 2);
    TRegistroS2& mesa2 = mesa(11, "MESA 2", "12");
    // Marks the S2 line only. Of the two items of this table, the second is expected with "MESA 2"
    // unmarked.
    mesa2.RegistroValido = false;
    // An invalid S3 is marked in the table name, not in the description. Both values use three
    // decimals here: 1.25 gives 0001250 and 8 gives 00008000.
    item(mesa2, "1", "CAFE", "1.25", 3, "8", 3).RegistroValido = false;
    item(mesa2, "2", "PAO", "2", 0, "2", 2);
    // A table without items, so it has an S2 line and no S3.
    mesa(13, "BALCAO", "0");

    // This one call writes every S2 and then the S3 lines; the file has no heading and no total
    // line.
    const QString arquivo = Salva(s, "mesas.txt", [&] { s.WriteRegistroS2(); });
    const QString cnpj = T("11222333000181");
    FatiadorPAF::Confere(
        arquivo,
        {
            {T("S2"), {cnpj, T("20240315110000"), E("MESA 2", 13, u'?'), T("0000000001200"), E("", 9), E("", 20)}},
            {T("S2"), {cnpj, T("20240315120000"), E("MESA 5", 13), T("0000000004590"), E("123", 9),
                       T("BE091110100011223344")}},
            {T("S2"), {cnpj, T("20240315130000"), E("BALCAO", 13), T("0000000000000"), E("", 9), E("", 20)}},
            {T("S3"), {cnpj, T("20240315110000"), E("MESA 2", 13, u'?'), E("1", 14), E("CAFE", 100), T("0001250"),
                       T("UN "), T("00008000"), T("3"), T("3")}},
            {T("S3"), {cnpj, T("20240315110000"), E("MESA 2", 13), E("2", 14), E("PAO", 100), T("0000002"), T("UN "),
                       T("00000200"), T("0"), T("2")}},
            {T("S3"), {cnpj, T("20240315120000"), E("MESA 5", 13), E("42", 14), E("REFRIGERANTE LATA", 100),
                       T("0000003"), T("UN "), T("00000530"), T("0"), T("2")}},
        });
}

TEST_F(ZIVoPAF_DHSTest, CasosDeCampo)
{
    // D2 by NUM_DAV as an integer, a text that is none counting as 0.
    TPAF_D d;
    for (const char* numero : {"10", "9", "A1"})
        d.RegistroD2.New().NUM_DAV = T(numero);
    d.WriteRegistroD2();
    QStringList ordem;
    // NUM_DAV starts at 93: 2 for the type, 14 CNPJ, 20 serial, 1, 7 for the type of printer, 20
    // brand, 20 model and 9 COO.
    for (const QString& linha : d.Conteudo())
        ordem.append(linha.mid(93, 13).trimmed());
    EXPECT_EQ(ordem, (QStringList{T("A1"), T("9"), T("10")}));

    // D3 IND_CANC as it stands: an empty one takes no room, a longer one is not cut.
    struct TCaso {
        const char* IndCanc;
        // With an indicator of one character a D3 has 196 characters; the empty one gives 195 and
        // "NS" gives 197.
        int Comprimento;
        // The end of the line shows that nothing fills the gap: the indicator is followed by the
        // decimals 3 and 2, so without it the rate 1800 runs straight into them as 180032.
        const char* Fim;
    } casos[] = {{"N", 196, "N32"}, {"", 195, "180032"}, {"NS", 197, "NS32"}};
    for (const TCaso& c : casos) {
        TPAF_D um;
        TRegistroD3& r = um.RegistroD2.New().RegistroD3.New();
        // Set so that the eight digits of the date are part of the lengths compared below.
        r.DT_INCLUSAO = Quando(14);
        r.ALIQ = Valor("18");
        r.IND_CANC = T(c.IndCanc);
        r.DEC_QTDE_ITEM = 3;
        r.DEC_VL_UNIT = 2;
        um.WriteRegistroD2();
        const QString linha = um.Conteudo().value(1);
        EXPECT_EQ(linha.size(), c.Comprimento) << c.IndCanc;
        EXPECT_TRUE(linha.endsWith(T(c.Fim))) << linha.toStdString();
    }

    // H2 by COO as a number; CPF and CNPJ reduced to their digits.
    TPAF_H h;
    for (int coo : {100, 9, 20}) {
        TRegistroH2& r = h.RegistroH2.New();
        r.COO = coo;
        // The date stands before the CPF in the line, so its eight digits are needed for the CPF
        // to start at 123.
        r.DT_TROCO = Quando(14);
    }
    h.RegistroH2.Items(0).CPF = T("987.654.321-00");
    h.WriteRegistroH2();
    QStringList coos;
    for (const QString& linha : h.Conteudo())
        coos.append(linha.mid(84, 9));
    EXPECT_EQ(coos, (QStringList{T("000000009"), T("000000020"), T("000000100")}));
    EXPECT_EQ(h.Conteudo().value(2).mid(123, 14), T("00098765432100"));
    // The total is already counted by WriteRegistroH2; WriteRegistroH9 is never called in this
    // test.
    EXPECT_EQ(h.RegistroH9.TOT_REG, 3);

    // An S2 without S3 writes its line only; no checks.
    TPAF_S s;
    s.RegistroS2.New().CNPJ = T("123");
    // Set before the write, so that a message about the three-digit CNPJ, or about anything else,
    // fails the test.
    s.OnError = [](const QString& M) { ADD_FAILURE() << M.toStdString(); };
    s.WriteRegistroS2();
    EXPECT_EQ(s.Conteudo().size(), 1);
    EXPECT_EQ(s.Conteudo().value(0).size(), 71);  // 85 less the unset DT_ABER
}

}  // namespace ZIVoPAF_DHSTestCasos
