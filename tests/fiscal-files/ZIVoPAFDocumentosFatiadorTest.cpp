// One line of every record type of the N, V, W and Z files and of the J, F, G, L, M
// and T records, read back field by field by an independent slicer written from the
// published layouts (paf/fatiador_documentos.py).
#include "paf/ZIVoPAF.h"

#include "ImpressaoQt.h"
#include "PastaTeste.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAFDocumentosFatiadorTestCasos {

namespace {
// Decodes the literals as UTF-8, so an accented letter such as the ã of "São" is one character.
// The padding helpers below count characters, and reading the bytes as Latin-1 would shift every
// field holding an accent.
QString T(const char* Texto) { return QString::fromUtf8(Texto); }
// Pads with blanks on the right and never cuts: a text longer than Tamanho comes back whole and
// then fails the comparison with the fixed-width field. An empty text gives a field of blanks
// only.
QString Esq(const char* Texto, int Tamanho) { return T(Texto).leftJustified(Tamanho, u' '); }
// Pads on the left, with zeros unless told otherwise, and does not cut either. Dir("1050", 14) is
// "00000000001050", the amount 10.50 in cents, and Dir("", 13) is the thirteen zeros expected for
// an amount left at zero.
QString Dir(const char* Texto, int Tamanho, char Caracter = '0') { return T(Texto).rightJustified(Tamanho, QChar(Caracter)); }
// Parses the amount from text, so that no binary fraction takes part: "1234.56" must reach the
// file as exactly 123456 cents.
Currency Valor(const char* Texto) { return Currency::FromString(T(Texto)); }

const QDateTime Dia(QDate(2024, 3, 15), QTime(0, 0));
// Serves as both the input and the expected value of CHAVE_NF in J1 and J2. Its 44 digits fill the
// field, so no padding is expected.
const QString Chave = T("35240311222333000181650010000001231000001234");

struct TCampo {
    // Record type as the slicer reports it, such as "N1". Together with Campo it is the lookup
    // key, and the pair has to be unique: the search stops at the first match, so a repeated pair
    // would leave the second row uncompared and break the final count.
    QString Tipo;
    QString Campo;
    // The full width of the field, padding included, because the comparison is exact. "KG" in a
    // three-character field has to be written here as "KG ".
    QString Valor;
};

// What each field of each record type must hold, written from the layouts.
std::vector<TCampo> Esperados()
{
    // The store's digits without punctuation. The V, W and Z users are entered as
    // "11.222.333/0001-81", so these rows also check that the points, slash and hyphen are
    // dropped.
    const QString loja = T("11222333000181");
    const QString ie = Esq("110042490114", 14);
    // The developer's CNPJ. The totals records V9, W9 and Z9 are expected to carry this one, while
    // N9 and T9 repeat the CNPJ of N1 and T1.
    const QString sh = T("98765432000198");
    // Text treatment differs between files, so a row cannot be copied from one to another.
    // "Padaria São João" loses its accents in Z1, V1 and W1 but keeps its lower case only in V1.
    // "Caixa Ação" becomes "CAIXA ACAO" in N2 and "CAIXA AÇÃO" in Z3, and stays as typed in V3 and
    // W3. A '?' stands where a marked field would have held a blank, as in "?2" for J2's TIPO_DOC.
    std::vector<TCampo> e = {
        {T("N1"), T("CNPJ"), loja}, {T("N1"), T("IE"), Esq("ISENTO", 14)}, {T("N1"), T("IM"), Esq("ABC-1", 14)},
        {T("N1"), T("RAZAOSOCIAL"), Esq("PADARIA SAO JOAO LTDA", 50)},
        {T("N2"), T("LAUDO"), T("ABC0012024")}, {T("N2"), T("NOME"), Esq("CAIXA ACAO", 50)}, {T("N2"), T("VERSAO"), Esq("V1.2.3", 10)},
        {T("N3"), T("NOME_ARQUIVO"), Esq("CAIXA.EXE", 50)}, {T("N3"), T("MD5"), T("D41D8CD98F00B204E9800998ECF8427E")},
        {T("N9"), T("CNPJ"), loja}, {T("N9"), T("IE"), Esq("ISENTO", 14)}, {T("N9"), T("TOT_REG"), T("000001")},

        {T("Z1"), T("CNPJ"), loja}, {T("Z1"), T("IE"), ie}, {T("Z1"), T("IM"), Esq("123456", 14)},
        {T("Z1"), T("RAZAOSOCIAL"), Esq("PADARIA SAO JOAO", 50)},
        {T("Z2"), T("CNPJ"), sh}, {T("Z2"), T("IE"), Esq("ISENTO", 14)}, {T("Z2"), T("IM"), Esq("", 14)},
        {T("Z2"), T("RAZAOSOCIAL"), Esq("SOFTWARE & CIA", 50)},
        {T("Z3"), T("LAUDO"), T("LAU0012024")}, {T("Z3"), T("NOME"), Esq("CAIXA AÇÃO", 50)}, {T("Z3"), T("VERSAO"), Esq("V1.2", 10)},
        {T("Z4"), T("CPF_CNPJ"), T("00012345678909")}, {T("Z4"), T("VL_TOTAL"), T("00000000123456")},
        {T("Z4"), T("DATA_INI"), T("20240301")}, {T("Z4"), T("DATA_FIM"), T("20240331")},
        {T("Z4"), T("DATA"), T("20240315")}, {T("Z4"), T("HORA"), T("100000")},
        {T("Z9"), T("CNPJ"), sh}, {T("Z9"), T("IE"), Esq("ISENTO", 14)}, {T("Z9"), T("TOT_REG"), T("000001")},

        {T("V1"), T("CNPJ"), loja}, {T("V1"), T("IE"), ie}, {T("V1"), T("IM"), Esq("123456", 14)},
        {T("V1"), T("RAZAOSOCIAL"), Esq("Padaria Sao Joao", 50)},
        {T("V2"), T("CNPJ"), sh}, {T("V2"), T("IE"), Esq("ISENTO", 14)}, {T("V2"), T("IM"), Esq("", 14)},
        {T("V2"), T("RAZAOSOCIAL"), Esq("Software & Cia", 50)},
        {T("V3"), T("LAUDO"), T("lau0012024")}, {T("V3"), T("NOME"), Esq("Caixa Ação", 50)}, {T("V3"), T("VERSAO"), Esq("v1.2", 10)},
        {T("V4"), T("NUMUMEROFABRICACAO"), Dir("BE091110", 20)}, {T("V4"), T("MFADICIONAL"), T("A")},
        {T("V4"), T("MARCAECF"), T("000000000000000MARCA")}, {T("V4"), T("MODELOECF"), Dir("MP4000TH", 20)},
        {T("V9"), T("CNPJ"), sh}, {T("V9"), T("IE"), Esq("ISENTO", 14)}, {T("V9"), T("TOT_REG"), T("000001")},

        {T("W1"), T("CNPJ"), loja}, {T("W1"), T("IE"), ie}, {T("W1"), T("IM"), Esq("123456", 14)},
        {T("W1"), T("RAZAOSOCIAL"), Esq("PADARIA SAO JOAO", 50)},
        {T("W2"), T("CNPJ"), sh}, {T("W2"), T("IE"), Esq("ISENTO", 14)}, {T("W2"), T("IM"), Esq("", 14)},
        {T("W2"), T("RAZAOSOCIAL"), Esq("SOFTWARE & CIA", 50)},
        {T("W3"), T("LAUDO"), T("lau0012024")}, {T("W3"), T("NOME"), Esq("Caixa Ação", 50)}, {T("W3"), T("VERSAO"), Esq("v1.2", 10)},
        {T("W4"), T("ORIGEMDARE"), Esq("ACAO FISCAL", 20)}, {T("W4"), T("STATUSDARE"), T("P")}, {T("W4"), T("CRE"), T("000000123")},
        {T("W4"), T("DAV"), Dir("45", 13)}, {T("W4"), T("PREVENDA"), Dir("7", 10)}, {T("W4"), T("CCF"), T("000000089")},
        {T("W4"), T("VALORTOTALDARE"), Dir("1050", 14)}, {T("W4"), T("NUMEROFABRICACAO"), Esq("BE0911", 20)},
        {T("W9"), T("CNPJ"), sh}, {T("W9"), T("IE"), Esq("ISENTO", 14)}, {T("W9"), T("TOT_REG"), T("000001")},

        {T("J1"), T("CNPJ"), loja}, {T("J1"), T("DATA_EMISSAO"), T("20240315")}, {T("J1"), T("SUBTOTAL"), Dir("10000", 14)},
        {T("J1"), T("DESC_SUBTOTAL"), Dir("550", 13)}, {T("J1"), T("INDICADOR_DESC"), T("V")},
        {T("J1"), T("ACRES_SUBTOTAL"), Dir("125", 13)}, {T("J1"), T("INDICADOR_ACRES"), T("P")},
        {T("J1"), T("VALOR_LIQUIDO"), Dir("9575", 14)}, {T("J1"), T("INDICADOR_CANC"), T("N")},
        {T("J1"), T("VAL_CANC_ACRES"), Dir("", 13)}, {T("J1"), T("ORDEM_APLIC_DES_ACRES"), T("D")},
        {T("J1"), T("NOME_CLIENTE"), Esq("Fulano de Tal", 40)}, {T("J1"), T("CPFCNPJ_CLIENTE"), T("00012345678909")},
        {T("J1"), T("NUMERO_NOTA"), T("0000000123")}, {T("J1"), T("SERIE_NOTA"), T("1  ")}, {T("J1"), T("CHAVE_NF"), Chave},
        {T("J1"), T("TIPO_DOC"), T("06")},
        {T("J2"), T("CNPJ"), loja}, {T("J2"), T("DATA_EMISSAO"), T("20240315")}, {T("J2"), T("NUMERO_ITEM"), T("007")},
        {T("J2"), T("CODIGO_PRODUTO"), Esq("7891234", 14)}, {T("J2"), T("DESCRICAO"), Esq("ARROZ 5KG", 100)},
        {T("J2"), T("QUANTIDADE"), T("0000250")}, {T("J2"), T("UNIDADE"), T("KG ")}, {T("J2"), T("VALOR_UNITARIO"), T("00001234")},
        {T("J2"), T("DESCONTO_ITEM"), T("00000050")}, {T("J2"), T("ACRESCIMO_ITEM"), T("00000000")},
        {T("J2"), T("VALOR_LIQUIDO"), Dir("3035", 14)}, {T("J2"), T("TOTALIZADOR_PARCIAL"), T("T1800  ")},
        {T("J2"), T("CASAS_DECIMAIS_QTDE"), T("3")}, {T("J2"), T("CASAS_DECIMAIS_VAL_UNIT"), T("3")},
        {T("J2"), T("NUMERO_NOTA"), T("0000000123")}, {T("J2"), T("SERIE_NOTA"), T("1  ")}, {T("J2"), T("CHAVE_NF"), Chave},
        {T("J2"), T("TIPO_DOC"), T("?2")},

        {T("F2"), T("CNPJ_ORG"), loja}, {T("F2"), T("CNPJ_EMP"), sh}, {T("F2"), T("COD_LOCAL"), Dir("55", 20)},
        {T("F2"), T("ID_LINHA"), T("000000L1")}, {T("F2"), T("DESC_LINHA"), T("Linha?Sul") + QString(71, u'?')},
        {T("F2"), T("DT_PART"), T("20240315083000")}, {T("F2"), T("COD_VIAGEM"), T("03")},
        {T("F3"), T("NUM_FAB"), Esq("BE0911", 20)}, {T("F3"), T("MF_ADICIONAL"), T("A")}, {T("F3"), T("MODELO_ECF"), Esq("MP-4000", 20)},
        {T("F3"), T("NUM_USU"), T(" 1")}, {T("F3"), T("CCF"), T("000042")}, {T("F3"), T("COO"), T("000043")},
        {T("F3"), T("COD_ORIG"), Dir("100", 20)}, {T("F3"), T("COD_DEST"), Dir("200", 20)}, {T("F3"), T("VL_DOC"), Dir("5590", 14)},
        {T("F3"), T("ST"), T("T")}, {T("F3"), T("COD_TSER"), T("01")}, {T("F3"), T("POLTRONA"), T("12")},
        {T("F4"), T("COD_TSER"), T("?1")}, {T("F4"), T("QTDE_TOTAL"), T("0015")},

        {T("G2"), T("CNPJ"), loja}, {T("G2"), T("NUM_FAB"), Esq("BE0911", 20)}, {T("G2"), T("MF_ADICIONAL"), T("A")},
        {T("G2"), T("TIPO_ECF"), T("ECF-IF ")}, {T("G2"), T("MARCA_ECF"), Esq("BEMATECH", 20)},
        {T("G2"), T("MODELO_ECF"), Esq("MP-4000", 20)}, {T("G2"), T("NUM_CAB"), T("03")}, {T("G2"), T("DT"), T("20240315")},
        {T("G2"), T("COO_INI"), T("000001")}, {T("G2"), T("COO_FIN"), T("000099")}, {T("G2"), T("CCF_INI"), T("000002")},
        {T("G2"), T("CCF_FIN"), T("000098")}, {T("G2"), T("VL_TOTAL_DIA"), T("0000005555")},
        {T("G2"), T("QTDE_VEIC_ISENTO"), T("000004")}, {T("G2"), T("LOCALIZACAO"), Esq("KM 10", 250)},

        {T("T1"), T("CNPJ"), loja}, {T("T1"), T("IE"), ie}, {T("T1"), T("IM"), Esq("12345", 14)},
        {T("T1"), T("RAZAOSOCIAL"), Esq("VIACAO EXEMPLO LTDA", 50)},
        {T("T2"), T("CNPJ"), loja}, {T("T2"), T("DT_MOV"), T("20240315")}, {T("T2"), T("TP_DOCTO"), T("BP?E??????")},
        {T("T2"), T("SERIE"), T("A ")}, {T("T2"), T("NUM_BILH_I"), T("000001")}, {T("T2"), T("NUM_BILH_F"), T("000050")},
        {T("T2"), T("NUM_ECF"), Esq("BE0911", 20)}, {T("T2"), T("CRZ"), T("000007")}, {T("T2"), T("CFOP"), T("5357")},
        {T("T2"), T("VL_CONT"), Dir("100000", 13)}, {T("T2"), T("VL_BASECALC"), Dir("90000", 13)}, {T("T2"), T("ALIQ"), T("1200")},
        {T("T2"), T("VL_IMPOSTO"), Dir("10800", 13)}, {T("T2"), T("VL_ISENTAS"), Dir("5000", 13)},
        {T("T2"), T("VL_OUTRAS"), Dir("5001", 13)},
        {T("T9"), T("CNPJ"), loja}, {T("T9"), T("IE"), ie}, {T("T9"), T("TOT_REG"), T("000001")},
    };
    // G2's ten amounts by category: 1,01 to 10,10.
    const char* const eixos[] = {"VL_2EIX_SIMPLES", "VL_2EIX_SIMPLES_MOTO", "VL_2EIX_DUPLA", "VL_3EIX_SIMPLES", "VL_3EIX_DUPLA",
                                 "VL_4EIX_SIMPLES", "VL_4EIX_DUPLA",        "VL_5EIX_DUPLA", "VL_6EIX_DUPLA",   "VL_OUTROS"};
    // The cents are (i + 1) * 101, giving "000000101" for the first category and "000001010" for
    // the last. Ten different values make two exchanged columns show up, and they add up to 55.55,
    // the VL_TOTAL_DIA expected above.
    for (int i = 0; i < 10; ++i)
        e.push_back({T("G2"), T(eixos[i]), QString::number((i + 1) * 101).rightJustified(9, u'0')});
    // L2 and M2 share all but their numbering and M2's tax rate.
    const std::vector<std::pair<const char*, QString>> bilhete = {
        {"CNPJ", loja}, {"IE", ie}, {"IM", Esq("12345", 14)}, {"NUM_FAB", Esq("BE0911", 20)}, {"MF_ADICIONAL", T("A")},
        {"TIPO_ECF", T("ECF-IF ")}, {"MARCA_ECF", Esq("BEMATECH", 20)}, {"MODELO_ECF", Esq("MP-4000", 20)}, {"NUM_USU", T("01")},
        {"DT_EMI", T("20240315091011")}, {"COD_MOD", T("02")}, {"COD_CAT", T("03")}, {"ID_LINHA", T("L1      ")},
        {"COD_ORIG", Esq("CURITIBA", 20)}, {"COD_DEST", Esq("LONDRINA", 20)}, {"COD_TSER", T("04")},
        {"DT_VIA", T("20240316070000")}, {"TIP_VIA", T("05")}, {"POLTRONA", T("0000021")}, {"PLATAFORMA", Esq("P3", 15)},
        {"COD_DESC", T("06")}, {"VL_TARIFA", T("00008050")}, {"VL_PEDAGIO", T("00000320")}, {"VL_TAXA", T("00000410")},
        {"VL_TOTAL", T("00008780")}, {"FORM_PAG", T("01")}, {"VL_PAGO", T("00009000")}, {"NOME_PAS", Esq("Maria", 50)},
        {"NDOC_PAS", Esq("RG123", 20)}, {"SAC", Esq("0800", 10)}, {"AGENCIA", Esq("Central", 30)}};
    // Copies the shared fields once per type. The lookup goes by type and name, so the order in
    // which rows are added does not matter here.
    for (const char* tipo : {"L2", "M2"})
        for (const auto& [campo, valor] : bilhete)
            e.push_back({T(tipo), T(campo), valor});
    // The counters have different values within each record, so a swap between COO, GNF and GRG,
    // or between CCF and COO, changes a compared field. ALIQ holds two decimals without a
    // separator: 12 becomes "1200".
    e.insert(e.end(), {{T("L2"), T("COO"), T("000011")}, {T("L2"), T("GNF"), T("000012")}, {T("L2"), T("GRG"), T("000013")},
                       {T("M2"), T("CCF"), T("000014")}, {T("M2"), T("COO"), T("000011")}, {T("M2"), T("ALIQ"), T("1200")}});
    return e;
}

// Fills the identification fields through the common base, which lets N1, T1 and the first two
// records of V, W and Z share it. UF has no row in the expected table; the other four fields are
// each compared.
void Empresa(TRegistroX1& R, const char* CNPJ, const char* IE, const char* IM, const char* Razao)
{
    R.UF = T("SP");
    R.CNPJ = T(CNPJ);
    R.IE = T(IE);
    R.IM = T(IM);
    R.RAZAOSOCIAL = T(Razao);
}

// The lower-case, accented input tells the files' treatments apart: LAUDO comes out as
// "LAU0012024" in Z3 and stays "lau0012024" in V3 and W3.
void Programa(TRegistroX3& R)
{
    R.LAUDO = T("lau0012024");
    R.NOME = T("Caixa Ação");
    R.VERSAO = T("v1.2");
}

// The user and developer of the V, W and Z files.
void Identificacao(TRegistroX1& Usuario, TRegistroX1& Desenvolvedora, TRegistroX3& Programa_)
{
    Empresa(Usuario, "11.222.333/0001-81", "110.042.490.114", "12.345-6", "Padaria São João");
    // "ISENTO" is a word in a field that otherwise holds digits and must survive the removal of
    // punctuation. The empty IM has to give fourteen blanks, not zeros.
    Empresa(Desenvolvedora, "98.765.432/0001-98", "ISENTO", "", "Software & Cia");
    Programa(Programa_);
}

// The fixture splits the work in two steps over one shared PAF object: Preenche puts the records
// in memory and Escreve turns them into lines. Calling Escreve first would write records that have
// not been filled.
class PAFDocumentosFatiador : public PastaTeste {
protected:
    // Both steps reach the writers through this object's accessors and depend on each accessor
    // returning the same writer every time. The records filled in one method are the ones written
    // by the other.
    TZIVoPAF PAF;

    void Preenche();
    // Writes every line of the writers, in file order, into Arquivo.
    void Escreve(const QString& Arquivo);
};

// Every value here has its counterpart in Esperados, so a change to one needs the same change in
// the other. Each list receives a single record, which keeps the expected file at one line per
// type.
void PAFDocumentosFatiador::Preenche()
{
    TPAF_N& n = PAF.PAF_N();
    // Unlike the V, W and Z users, N1 gets its own input: "isento" must be raised to "ISENTO", and
    // "abc-1" becomes "ABC-1" with its hyphen kept.
    Empresa(n.RegistroN1, "11222333000181", "isento", "abc-1", "Padaria São João Ltda");
    n.RegistroN2.LAUDO = T("abc0012024");
    n.RegistroN2.NOME = T("Caixa Ação");
    n.RegistroN2.VERSAO = T("v1.2.3");
    TRegistroN3& n3 = n.RegistroN3.New();
    // Only the name after the last backslash may reach the file, in upper case: "CAIXA.EXE". The
    // MD5 below is raised to upper case as well.
    n3.NOME_ARQUIVO = T("C:\\Prog\\Caixa.exe");
    n3.MD5 = T("d41d8cd98f00b204e9800998ecf8427e");

    TPAF_Z& z = PAF.PAF_Z();
    Identificacao(z.RegistroZ1, z.RegistroZ2, z.RegistroZ3);
    TRegistroZ4& z4 = z.RegistroZ4.New();
    // A CPF has eleven digits and the field fourteen, so after the punctuation is removed three
    // zeros go in front: "00012345678909".
    z4.CPF_CNPJ = T("123.456.789-09");
    z4.VL_TOTAL = Valor("1234.56");
    z4.DATA_INI = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    z4.DATA_FIM = QDateTime(QDate(2024, 3, 31), QTime(0, 0));

    TPAF_V& v = PAF.PAF_V();
    Identificacao(v.RegistroV1, v.RegistroV2, v.RegistroV3);
    TRegistroV4& v4 = v.RegistroV4.New();
    // Points, hyphens and slashes are dropped from the V4 number and model before zeros fill the
    // left, so this one becomes twelve zeros and "BE091110". W4's NUMEROFABRICACAO loses its
    // punctuation too but is padded with blanks on the right.
    v4.NUMUMEROFABRICACAO = T("BE.0911-10");
    v4.MFADICIONAL = T("A");
    v4.MARCAECF = T("MARCA");
    v4.MODELOECF = T("MP-4000/TH");

    TPAF_W& w = PAF.PAF_W();
    Identificacao(w.RegistroW1, w.RegistroW2, w.RegistroW3);
    TRegistroW4& w4 = w.RegistroW4.New();
    // W4's text is stripped of accents and raised to upper case, giving "ACAO FISCAL", and the
    // status "p" becomes "P". W3's NOME in the same file keeps both accents and case.
    w4.ORIGEMDARE = T("Ação fiscal");
    w4.STATUSDARE = T("p");
    w4.CRE = T("123");
    w4.DAV = T("45");
    w4.PREVENDA = T("7");
    w4.CCF = 89;
    w4.VALORTOTALDARE = Valor("10.5");
    w4.NUMEROFABRICACAO = T("BE.09-11");

    TRegistroJ1& j1 = PAF.PAF_J().RegistroJ1.New();
    j1.CNPJ = T("11222333000181");
    j1.DATA_EMISSAO = Dia;
    j1.SUBTOTAL = Valor("100");
    j1.DESC_SUBTOTAL = Valor("5.5");
    j1.INDICADOR_DESC = T("V");
    j1.ACRES_SUBTOTAL = Valor("1.25");
    j1.INDICADOR_ACRES = T("P");
    // Consistent with the amounts above: 100 - 5.50 + 1.25 = 95.75. VAL_CANC_ACRES is left unset
    // and is expected as zeros.
    j1.VALOR_LIQUIDO = Valor("95.75");
    j1.INDICADOR_CANC = T("N");
    j1.ORDEM_APLIC_DES_ACRES = T("D");
    j1.NOME_CLIENTE = T("Fulano de Tal");
    j1.CPFCNPJ_CLIENTE = T("12345678909");
    j1.NUMERO_NOTA = T("123");
    j1.SERIE_NOTA = T("1");
    j1.CHAVE_NF = Chave;
    j1.TIPO_DOC = T("65");
    TRegistroJ2& j2 = j1.RegistroJ2.New();
    // An invalid record shows its state through '?' in place of blanks, but only in certain
    // fields. In J2 that is TIPO_DOC, "?2", while UNIDADE and SERIE_NOTA keep their blanks. J1 is
    // not invalidated, so the parent and its item can differ.
    j2.RegistroValido = false;
    j2.CNPJ = j1.CNPJ;
    j2.DATA_EMISSAO = Dia;
    j2.NUMERO_ITEM = T("7");
    j2.CODIGO_PRODUTO = T("7891234");
    j2.DESCRICAO = T("ARROZ 5KG");
    j2.QUANTIDADE = Valor("2.5");
    j2.UNIDADE = T("KG");
    j2.VALOR_UNITARIO = Valor("12.34");
    j2.DESCONTO_ITEM = Valor("0.5");
    j2.VALOR_LIQUIDO = Valor("30.35");
    j2.TOTALIZADOR_PARCIAL = T("T1800");
    j2.CASAS_DECIMAIS_QTDE = T("3");
    j2.CASAS_DECIMAIS_VAL_UNIT = T("3");
    j2.NUMERO_NOTA = T("123");
    j2.SERIE_NOTA = T("1");
    j2.CHAVE_NF = Chave;
    j2.TIPO_DOC = T("2");

    TPAF_F& f = PAF.PAF_F();
    TRegistroF2& f2 = f.RegistroF2.New();
    // In F2 the mark falls on DESC_LINHA, including the blank between the words: "Linha?Sul"
    // followed by 71 '?' makes the 80 characters. The zero-filled codes have no blanks and come
    // out unchanged.
    f2.RegistroValido = false;
    f2.CNPJ_ORG = T("11222333000181");
    f2.CNPJ_EMP = T("98765432000198");
    f2.COD_LOCAL = T("55");
    f2.ID_LINHA = T("L1");
    f2.DESC_LINHA = T("Linha Sul");
    f2.DT_PART = QDateTime(QDate(2024, 3, 15), QTime(8, 30));
    f2.COD_VIAGEM = T("3");
    TRegistroF3& f3 = f.RegistroF3.New();
    f3.NUM_FAB = T("BE0911");
    f3.MF_ADICIONAL = T("A");
    f3.MODELO_ECF = T("MP-4000");
    f3.NUM_USU = 1;
    f3.CCF = 42;
    f3.COO = 43;
    f3.COD_ORIG = T("100");
    f3.COD_DEST = T("200");
    f3.VL_DOC = Valor("55.9");
    f3.ST = T("T");
    f3.COD_TSER = T("1");
    f3.POLTRONA = 12;
    TRegistroF4& f4 = f.RegistroF4.New();
    // F4 is invalid and F3 is not, so the same service code "1" is expected as "?1" here and as
    // "01" in F3.
    f4.RegistroValido = false;
    f4.COD_TSER = T("1");
    f4.QTDE_TOTAL = 15;

    TRegistroG2& g2 = PAF.PAF_G().RegistroG2.New();
    g2.CNPJ = T("11222333000181");
    g2.NUM_FAB = T("BE0911");
    g2.MF_ADICIONAL = T("A");
    g2.TIPO_ECF = T("ECF-IF");
    g2.MARCA_ECF = T("BEMATECH");
    g2.MODELO_ECF = T("MP-4000");
    g2.NUM_CAB = 3;
    g2.DT = Dia;
    g2.COO_INI = 1;
    g2.COO_FIN = 99;
    g2.CCF_INI = 2;
    g2.CCF_FIN = 98;
    // The order must match the list of names in Esperados, since position alone ties an amount to
    // its category.
    Currency* eixos[] = {&g2.VL_2EIX_SIMPLES, &g2.VL_2EIX_SIMPLES_MOTO, &g2.VL_2EIX_DUPLA, &g2.VL_3EIX_SIMPLES, &g2.VL_3EIX_DUPLA,
                         &g2.VL_4EIX_SIMPLES, &g2.VL_4EIX_DUPLA,        &g2.VL_5EIX_DUPLA, &g2.VL_6EIX_DUPLA,   &g2.VL_OUTROS};
    // The product is formatted to two decimals before it is parsed. In binary, 3 * 1.01 is
    // slightly more than 3.03, and the text form keeps that excess out of the Currency.
    for (int i = 0; i < 10; ++i)
        *eixos[i] = Currency::FromString(QString::number((i + 1) * 1.01, 'f', 2));
    g2.VL_TOTAL_DIA = Valor("55.55");
    g2.QTDE_VEIC_ISENTO = 4;
    g2.LOCALIZACAO = T("KM 10");

    // Takes the base type, so the ticket fields of L2 and M2 come from the same statements and can
    // be compared with one shared table. The numbering and the tax rate stay outside because they
    // belong to the derived records.
    auto bilhete = [](TRegistroBilhete& R) {
        R.CNPJ = T("11222333000181");
        R.IE = T("110042490114");
        R.IM = T("12345");
        R.NUM_FAB = T("BE0911");
        R.MF_ADICIONAL = T("A");
        R.TIPO_ECF = T("ECF-IF");
        R.MARCA_ECF = T("BEMATECH");
        R.MODELO_ECF = T("MP-4000");
        R.NUM_USU = 1;
        R.DT_EMI = QDateTime(QDate(2024, 3, 15), QTime(9, 10, 11));
        R.COD_MOD = T("2");
        R.COD_CAT = T("3");
        R.ID_LINHA = T("L1");
        R.COD_ORIG = T("CURITIBA");
        R.COD_DEST = T("LONDRINA");
        R.COD_TSER = T("4");
        R.DT_VIA = QDateTime(QDate(2024, 3, 16), QTime(7, 0));
        R.TIP_VIA = T("5");
        R.POLTRONA = 21;
        R.PLATAFORMA = T("P3");
        R.COD_DESC = T("6");
        R.VL_TARIFA = Valor("80.5");
        R.VL_PEDAGIO = Valor("3.2");
        R.VL_TAXA = Valor("4.1");
        R.VL_TOTAL = Valor("87.8");
        R.FORM_PAG = T("1");
        R.VL_PAGO = Valor("90");
        R.NOME_PAS = T("Maria");
        R.NDOC_PAS = T("RG123");
        R.SAC = T("0800");
        R.AGENCIA = T("Central");
    };
    TRegistroL2& l2 = PAF.PAF_L().RegistroL2.New();
    bilhete(l2);
    l2.COO = 11;
    l2.GNF = 12;
    l2.GRG = 13;
    TRegistroM2& m2 = PAF.PAF_M().RegistroM2.New();
    bilhete(m2);
    m2.CCF = 14;
    m2.COO = 11;
    m2.ALIQ = Valor("12");

    TPAF_T& t = PAF.PAF_T();
    Empresa(t.RegistroT1, "11222333000181", "110042490114", "12345", "VIACAO EXEMPLO LTDA");
    t.RegistroT1.InclusaoExclusao = true;  // T1 is never marked
    // The CNPJ is not set on T2, although the expected line holds the store's: it has to be taken
    // from T1, which is therefore filled first.
    TRegistroT2& t2 = t.RegistroT2.New();
    t2.RegistroValido = false;
    t2.DT_MOV = Dia;
    t2.TP_DOCTO = T("BP E");
    t2.SERIE = T("A");
    t2.NUM_BILH_I = 1;
    t2.NUM_BILH_F = 50;
    t2.NUM_ECF = T("BE0911");
    t2.CRZ = 7;
    t2.CFOP = T("5357");
    t2.VL_CONT = Valor("1000");
    t2.VL_BASECALC = Valor("900");
    t2.ALIQ = Valor("12");
    t2.VL_IMPOSTO = Valor("108");
    t2.VL_ISENTAS = Valor("50");
    t2.VL_OUTRAS = Valor("50.01");
}

void PAFDocumentosFatiador::Escreve(const QString& Arquivo)
{
    // Runs one writer: it names the file, lets the callback buffer the lines, then flushes them.
    // All the writers name the same file, so each flush has to add to what the earlier ones left;
    // if one replaced the file, the list of types in the test would lose its beginning.
    auto grava = [&](TZIVoTXTClass& W, const std::function<void()>& Linhas) {
        W.SetNomeArquivo(Arquivo);
        Linhas();
        W.WriteBuffer();
    };
    TPAF_N& n = PAF.PAF_N();
    // N needs a call for each record type, and N9 comes last because it carries the total of the
    // N3 lines. In Z, V and W the single call for the first record is expected to produce the
    // whole file down to its totals record.
    grava(n, [&] {
        n.WriteRegistroN1();
        n.WriteRegistroN2();
        n.WriteRegistroN3();
        n.WriteRegistroN9();
    });
    grava(PAF.PAF_Z(), [&] { PAF.PAF_Z().WriteRegistroZ1(); });
    grava(PAF.PAF_V(), [&] { PAF.PAF_V().WriteRegistroV1(); });
    grava(PAF.PAF_W(), [&] { PAF.PAF_W().WriteRegistroW1(); });
    // J2 has no call of its own: the items hang from their J1 and are written by this one.
    grava(PAF.PAF_J(), [&] { PAF.PAF_J().WriteRegistroJ1(); });
    TPAF_F& f = PAF.PAF_F();
    grava(f, [&] {
        f.WriteRegistroF2();
        f.WriteRegistroF3();
        f.WriteRegistroF4();
    });
    grava(PAF.PAF_G(), [&] { PAF.PAF_G().WriteRegistroG2(); });
    grava(PAF.PAF_L(), [&] { PAF.PAF_L().WriteRegistroL2(); });
    grava(PAF.PAF_M(), [&] { PAF.PAF_M().WriteRegistroM2(); });
    TPAF_T& t = PAF.PAF_T();
    // T9 has to follow T2, since its TOT_REG counts the T2 lines already written.
    grava(t, [&] {
        t.WriteRegistroT1();
        t.WriteRegistroT2();
        t.WriteRegistroT9();
    });
}
}  // namespace

TEST_F(PAFDocumentosFatiador, CadaCampoNaSuaPosicao)
{
    Preenche();
    const QString arquivo = Caminho(T("documentos.txt"));
    Escreve(arquivo);

    QProcess p;
    // PDV_DADOS_FISCAIS must expand to a string literal, because it is joined to the path at
    // compile time. The slicer runs as a separate process and gets the file as its only argument.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PDV_DADOS_FISCAIS "/paf/fatiador_documentos.py"), arquivo});
    // This is also false when the interpreter cannot be started, so a machine without Python at
    // that path fails here and not later with an empty result.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty array and no error. The loop would then check
    // nothing, and the comparisons after it are what make the test fail.
    const QJsonArray linhas = QJsonDocument::fromJson(p.readAllStandardOutput()).array();

    QStringList tipos;
    const std::vector<TCampo> esperados = Esperados();
    int conferidos = 0;
    // Each element is one line of the file: "tipo" holds the record type and "campos" a list of
    // pairs, the field name first and the sliced text second.
    for (const QJsonValue& l : linhas) {
        const QString tipo = l[QStringLiteral("tipo")].toString();
        tipos.append(tipo);
        for (const QJsonValue& c : l[QStringLiteral("campos")].toArray()) {
            const QString campo = c[0].toString();
            const auto e = std::find_if(esperados.begin(), esperados.end(),
                                        [&](const TCampo& x) { return x.Tipo == tipo && x.Campo == campo; });
            // A field known to the slicer but absent from the table is a failure, yet the loop
            // goes on so that one run reports every such field. It is not counted in conferidos.
            if (e == esperados.end()) {
                ADD_FAILURE() << "no expectation for " << tipo.toStdString() << " " << campo.toStdString();
                continue;
            }
            EXPECT_EQ(c[1].toString(), e->Valor) << tipo.toStdString() << " " << campo.toStdString();
            ++conferidos;
        }
    }
    // Fixes both the order of the lines and their number: a missing, repeated or misplaced record
    // changes the joined text even when its fields are right.
    EXPECT_EQ(tipos.join(u' '), T("N1 N2 N3 N9 Z1 Z2 Z3 Z4 Z9 V1 V2 V3 V4 V9 W1 W2 W3 W4 W9 J1 J2 F2 F3 F4 G2 L2 M2 T1 T2 T9"));
    // Catches the opposite gap, a row of the table that no sliced field reached. Without it, a
    // field dropped by the slicer would pass unnoticed.
    EXPECT_EQ(conferidos, int(esperados.size()));
}

}  // namespace ZIVoPAFDocumentosFatiadorTestCasos
