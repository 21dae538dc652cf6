// The PAF-ECF record writers U, A, P and E: golden lines, the '?' marks, the content
// checks, the sorts and the totals.
#include "paf/ZIVoPAF_A_Class.h"
#include "paf/ZIVoPAF_E_Class.h"
#include "paf/ZIVoPAF_P_Class.h"
#include "paf/ZIVoPAF_U_Class.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAFRegistrosTestCasos {

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }

const QDateTime Quando(QDate(2024, 3, 15), QTime(9, 30, 0));

// A valid establishment: CNPJ and São Paulo registration with correct check digits.
void Estabelecimento(TRegistroX1& R)
{
    R.UF = T("SP");
    R.CNPJ = T("11222333000181");
    R.IE = T("110042490114");
    R.IM = T("12345");
    R.RAZAOSOCIAL = T("LOJA EXEMPLO LTDA");
}

// Being a template, it serves both E1 and E3, which need only have these five fields and not a
// common base.
void Impressora(auto& R)
{
    R.NUM_FAB = T("BE091110100011223344");
    R.MF_ADICIONAL = T("A");
    R.TIPO_ECF = T("ECF-IF");
    R.MARCA_ECF = T("BEMATECH");
    R.MODELO_ECF = T("MP-4000 TH FI");
}

// The messages a writer hands to OnError.
struct Erros {
    QStringList Mensagens;
    explicit Erros(TZIVoTXTClass& W)
    {
        W.OnError = [this](const QString& M) { Mensagens.append(M); };
    }
};
}  // namespace

TEST(ZIVoPAFRegistros, LinhasDeReferencia)
{
    TPAF_U u;
    Estabelecimento(u.RegistroU1);
    u.WriteRegistroU1();

    TPAF_A a;
    TRegistroA2& a2 = a.RegistroA2.New();
    // This flag puts '?' in place of the spaces of MEIO_PGTO, both those between words and those
    // that pad it to 25.
    a2.RegistroValido = false;
    a2.DT = Quando;
    a2.MEIO_PGTO = T("Cartao Credito");
    a2.TIPO_DOC = T("1");
    // Amounts are written without a decimal point: 123.45 becomes 000000012345, twelve digits of
    // which the last two are cents.
    a2.VL = Currency::FromString(T("123.45"));
    a.WriteRegistroA2();

    TPAF_P p;
    Estabelecimento(p.RegistroP1);
    TRegistroP2& p2 = p.RegistroP2.New();
    p2.COD_MERC_SERV = T("7891234567895");
    p2.CEST = T("0100100");
    p2.NCM = T("22021000");
    p2.DESC_MERC_SERV = T("AGUA MINERAL 500ML");
    p2.UN_MED = T("UN");
    p2.IAT = T("T");
    p2.IPPT = T("P");
    p2.ST = T("T");
    p2.ALIQ = Currency::FromInt(18);
    // The unit price 1.5 is written as 000000000150 and the rate of 18 just before it as 1800,
    // both with two implied decimals.
    p2.VL_UNIT = Currency::FromString(T("1.5"));
    p.WriteRegistroP1();
    p.WriteRegistroP2();
    // The total has to be written after the P2 lines, because it reports how many of them were
    // written before it. The header does not count, so the result is 000001.
    p.WriteRegistroP9();

    TPAF_E e;
    Estabelecimento(e.RegistroE1);
    e.RegistroE1.InclusaoExclusao = true;
    // With both flags set, two fields of the E1 line carry '?': RAZAOSOCIAL and MODELO_ECF. The
    // brand between them keeps its spaces.
    e.RegistroE1.RegistroValido = false;
    Impressora(e.RegistroE1);
    e.RegistroE1.DT_EST = Quando;
    TRegistroE2& e2 = e.RegistroE2.New();
    e2.RegistroValido = false;
    e2.COD_MERC = T("42");
    e2.DESC_MERC = T("ARROZ 5KG");
    e2.UN_MED = T("KG");
    // A negative quantity keeps its sign in front of nine digits, three of them decimals: -2.5
    // becomes -000002500.
    e2.QTDE_EST = Currency::FromString(T("-2.5"));
    Impressora(e.RegistroE3);
    e.WriteRegistroE1();
    e.WriteRegistroE2();
    e.WriteRegistroE3();
    e.RegistroE3.DT_EST = Quando;
    e.WriteRegistroE3();
    e.WriteRegistroE9();

    EXPECT_EQ(u.Conteudo(), QStringList{T("U111222333000181110042490114  12345         LOJA EXEMPLO LTDA                                 ")});
    EXPECT_EQ(a.Conteudo(), QStringList{T("A220240315Cartao?Credito???????????1000000012345")});
    EXPECT_EQ(p.Conteudo(), (QStringList{
                                T("P111222333000181110042490114  12345         LOJA EXEMPLO LTDA                                 "),
                                T("P2112223330001817891234567895 010010022021000AGUA MINERAL 500ML                                UN    TPT1800000000000150"),
                                T("P911222333000181110042490114  000001"),
                            }));
    EXPECT_EQ(e.Conteudo(), (QStringList{
                                T("E111222333000181110042490114  12345         LOJA?EXEMPLO?LTDA?????????????????????????????????"
                                  "BE091110100011223344AECF-IF BEMATECH            MP-4000?TH?FI???????20240315093000"),
                                T("E21122233300018142                           ARROZ 5KG                                         KG????" "-000002500"),
                                T("E3BE091110100011223344AECF-IF BEMATECH            MP-4000 TH FI       "),
                                T("E3BE091110100011223344AECF-IF BEMATECH            MP-4000 TH FI       20240315093000"),
                                T("E911222333000181110042490114  000001"),
                            }));
    // The widths are stated apart from the golden text, so a space lost or added in a long literal
    // shows up as a wrong number.
    const QList<std::pair<const TZIVoTXTClass*, QList<int>>> tamanhos = {
        {&u, {94}}, {&a, {48}}, {&p, {94, 120, 36}}, {&e, {176, 111, 70, 84, 36}}};
    for (const auto& [escritor, esperados] : tamanhos)
        for (int i = 0; i < esperados.size(); ++i)
            EXPECT_EQ(escritor->Conteudo().value(i).size(), esperados[i]) << escritor->Conteudo().value(i).toStdString();
}

TEST(ZIVoPAFRegistros, MarcaDeRegistroInvalido)
{
    struct TCaso {
        const char* Meio;
        bool Valido;
        const char* Campo;
    };
    // The field is 25 wide and the last text has 34 characters, so it is cut after the "n" of
    // "nome"; its inner spaces are still marked though no padding is left.
    const TCaso casos[] = {
        {"Dinheiro", false, "Dinheiro?????????????????"},
        {"Cartao Credito", false, "Cartao?Credito???????????"},
        {"Cartao Credito", true, "Cartao Credito           "},
        {"Um meio de pagamento de nome longo", false, "Um?meio?de?pagamento?de?n"},
    };
    for (const TCaso& c : casos) {
        TPAF_A a;
        TRegistroA2& r = a.RegistroA2.New();
        r.DT = Quando;
        r.MEIO_PGTO = T(c.Meio);
        r.RegistroValido = c.Valido;
        a.WriteRegistroA2();
        EXPECT_EQ(a.Conteudo().value(0).mid(10, 25), T(c.Campo)) << c.Meio;
    }

    // The header's RAZAOSOCIAL is marked when rows were included or excluded outside the program.
    TPAF_P p;
    p.RegistroP1.RAZAOSOCIAL = T("LOJA");
    p.RegistroP1.InclusaoExclusao = true;
    p.WriteRegistroP1();
    // The name starts at 44, after the type (2) and three fields of 14, and is 50 wide: "LOJA"
    // leaves 46 places to mark.
    EXPECT_EQ(p.Conteudo().value(0).mid(44), T("LOJA") + QString(46, u'?'));
}

TEST(ZIVoPAFRegistros, ChecagensDeConteudo)
{
    // The CNPJ "123" is reported by every method that checks it and still written.
    TPAF_U u;
    u.RegistroU1.CNPJ = T("123");
    u.RegistroU1.IE = T("1");  // U1 does not check the IE
    Erros eu(u);
    u.WriteRegistroU1();
    EXPECT_EQ(eu.Mensagens, QStringList{T("(U1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!")});
    EXPECT_EQ(u.Conteudo().value(0).mid(2, 14), T("00000000000123"));

    TPAF_P p;
    Estabelecimento(p.RegistroP1);
    p.RegistroP1.CNPJ = T("123");
    p.RegistroP1.IE = T("999");
    p.RegistroP2.New();
    Erros ep(p);
    p.WriteRegistroP1();
    p.WriteRegistroP2();
    p.WriteRegistroP9();
    // Three calls give five messages. P2 repeats the check of the header's CNPJ under its own
    // title but leaves the IE alone, while P1 and P9 check both.
    EXPECT_EQ(ep.Mensagens, (QStringList{
                                T("(P1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"),
                                T("(P1) ESTABELECIMENTO: A Inscrição Estadual \"999\" digitada é inválida!"),
                                T("(P2) ESTOQUE: O CNPJ \"123\" digitado é inválido!"),
                                T("(P9) TOTALIZAÇÃO: O CNPJ \"123\" digitado é inválido!"),
                                T("(P9) TOTALIZAÇÃO: A Inscrição Estadual \"999\" digitada é inválida!"),
                            }));
    EXPECT_EQ(p.Conteudo().size(), 3);

    // An empty CNPJ passes; an empty IE does not; E3 checks nothing.
    TPAF_E e;
    // CNPJ and IE both stay empty here, so E1 and E9 report one message each and E2, which checks
    // only the CNPJ, none.
    e.RegistroE1.UF = T("SP");
    e.RegistroE2.New();
    Erros ee(e);
    e.WriteRegistroE1();
    e.WriteRegistroE2();
    e.WriteRegistroE3();
    e.WriteRegistroE9();
    EXPECT_EQ(ee.Mensagens, (QStringList{
                                T("(E1) ESTABELECIMENTO: A Inscrição Estadual \"\" digitada é inválida!"),
                                T("(E9) TOTALIZAÇÃO: A Inscrição Estadual \"\" digitada é inválida!"),
                            }));

    // A valid header reports nothing.
    TPAF_P valido;
    Estabelecimento(valido.RegistroP1);
    Erros ev(valido);
    valido.WriteRegistroP1();
    valido.WriteRegistroP9();
    EXPECT_TRUE(ev.Mensagens.isEmpty()) << ev.Mensagens.join(u'\n').toStdString();
}

TEST(ZIVoPAFRegistros, OrdenacaoPorChaveSemCaixa)
{
    // Codes compared ignoring case; equal keys keep their order.
    TPAF_P p;
    // "AB" and "ab" are equal once case is ignored and come out in the order they were added, so
    // an unstable sort could fail here. "a3" precedes them because '3' sorts before 'b'.
    for (const char* codigo : {"b2", "AB", "B1", "a3", "ab"})
        p.RegistroP2.New().COD_MERC_SERV = T(codigo);
    p.WriteRegistroP2();
    QStringList codigos;
    // The code follows the type (2) and the CNPJ (14), hence position 16.
    for (const QString& linha : p.Conteudo())
        codigos.append(linha.mid(16, 14).trimmed());
    EXPECT_EQ(codigos, (QStringList{T("a3"), T("AB"), T("ab"), T("B1"), T("b2")}));
    EXPECT_EQ(p.RegistroP2.Items(0).COD_MERC_SERV, T("a3"));  // the list itself is sorted

    TPAF_E e;
    // Codes are compared as text and not as numbers: the order is 100, 20, 3, which joined make
    // "100203". A numeric sort would give "320100".
    for (const char* codigo : {"20", "100", "3"})
        e.RegistroE2.New().COD_MERC = T(codigo);
    e.WriteRegistroE2();
    EXPECT_EQ(e.RegistroE2.Items(0).COD_MERC + e.RegistroE2.Items(1).COD_MERC + e.RegistroE2.Items(2).COD_MERC, T("100203"));

    // A2: day, then the means padded to 25 (so "A" + "Z" comes before "A!" + "A"), then the type.
    TPAF_A a;
    // On the 15th, "a" and "A" tie on the means, so type "1" goes before "Z". Padding makes "A"
    // continue with a space, which sorts below '!'; joined without it, "AZ" would be compared with
    // "A!A" and come last.
    const struct {
        QDate Dia;
        const char* Meio;
        const char* Tipo;
    } a2s[] = {{{2024, 3, 16}, "A", "1"}, {{2024, 3, 15}, "A!", "A"}, {{2024, 3, 15}, "A", "Z"}, {{2024, 3, 15}, "a", "1"}};
    for (const auto& r : a2s) {
        TRegistroA2& novo = a.RegistroA2.New();
        novo.DT = QDateTime(r.Dia, QTime(0, 0));
        novo.MEIO_PGTO = T(r.Meio);
        novo.TIPO_DOC = T(r.Tipo);
    }
    a.WriteRegistroA2();
    QStringList ordem;
    // Rebuilds a short key from the line: the day at 8, the means at 10 and the type at 35, right
    // after the 25 places of the means.
    for (const QString& linha : a.Conteudo())
        ordem.append(linha.mid(8, 2) + linha.mid(10, 25).trimmed() + linha.mid(35, 1));
    EXPECT_EQ(ordem, (QStringList{T("15a1"), T("15AZ"), T("15A!A"), T("16A1")}));
}

TEST(ZIVoPAFRegistros, TotaisContamAsLinhasAteLimpar)
{
    TPAF_P p;
    p.RegistroP2.New();
    p.RegistroP2.New();
    p.WriteRegistroP2();
    // The list keeps its two rows after being written, so the second call writes them again and
    // the total reaches four.
    p.WriteRegistroP2();  // totals accumulate across calls
    p.WriteRegistroP9();
    EXPECT_EQ(p.Conteudo().last().right(6), T("000004"));

    TPAF_E e;
    e.RegistroE2.New();
    e.WriteRegistroE2();
    e.WriteRegistroE9();
    EXPECT_EQ(e.Conteudo().last().right(6), T("000001"));

    // Gives the header and E3 something to lose, since fields that were blank from the start would
    // prove nothing about the clearing.
    e.RegistroE1.CNPJ = T("1");
    e.RegistroE3.DT_EST = Quando;
    e.LimpaRegistros();
    EXPECT_EQ(e.RegistroE2.Count(), 0);
    EXPECT_EQ(e.RegistroE9.TOT_REG, 0);
    EXPECT_TRUE(e.RegistroE1.CNPJ.isEmpty());
    EXPECT_FALSE(e.RegistroE3.DT_EST.isValid());
    // The E2 and E9 lines written earlier are still there: clearing the records leaves the text
    // already produced in place.
    EXPECT_EQ(e.Conteudo().size(), 2);  // the buffer is not the records
}

}  // namespace ZIVoPAFRegistrosTestCasos
