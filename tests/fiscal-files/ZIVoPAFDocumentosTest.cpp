// The J, F, G, L, M and T record writers: the marked fields, the content checks, the
// sorts and the totals. Field positions are checked by the slicer test.
#include "paf/ZIVoPAF_F_Class.h"
#include "paf/ZIVoPAF_G_Class.h"
#include "paf/ZIVoPAF_J_Class.h"
#include "paf/ZIVoPAF_L_Class.h"
#include "paf/ZIVoPAF_M_Class.h"
#include "paf/ZIVoPAF_T_Class.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAFDocumentosTestCasos {

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }

// Every date falls in March 2024, so a case needs to give just the day; the hour defaults to
// midnight.
QDateTime Em(int Dia, int Hora = 0) { return QDateTime(QDate(2024, 3, Dia), QTime(Hora, 0)); }

// The messages a writer hands to OnError.
struct Erros {
    QStringList Mensagens;
    explicit Erros(TZIVoTXTClass& W)
    {
        // The handler keeps a pointer to this object, so it must stay in place and alive while the
        // writer can still report. The tests declare it as a local next to the writer and never
        // copy it.
        W.OnError = [this](const QString& M) { Mensagens.append(M); };
    }
};

// Characters Inicio (from 0) and Tamanho of every buffered line.
QStringList Campo(const TZIVoTXTClass& W, int Inicio, int Tamanho)
{
    QStringList r;
    // mid returns less text, or none, when a line is too short, so a truncated line appears as a
    // difference in the comparison and not as a crash.
    for (const QString& linha : W.Conteudo())
        r.append(linha.mid(Inicio, Tamanho));
    return r;
}
}  // namespace

TEST(ZIVoPAFDocumentos, TipoDoDocumentoDeJ1EJ2)
{
    struct TCaso {
        const char* Tipo;
        bool Valido;
        const char* Campo;
    };
    // The mark replaces the leading zero of a short code, "02" against "?2", and fills the whole
    // field when the code is empty. "65" is expected as "06".
    const TCaso casos[] = {{"2", true, "02"}, {"2", false, "?2"}, {"65", true, "06"}, {"", true, "00"}, {"", false, "??"}};
    for (const TCaso& c : casos) {
        // A new writer for each case keeps the buffer at two lines, the J1 and its J2, which the
        // indexes below depend on.
        TPAF_J j;
        TRegistroJ1& j1 = j.RegistroJ1.New();
        j1.DATA_EMISSAO = Em(15);
        j1.TIPO_DOC = T(c.Tipo);
        j1.RegistroValido = c.Valido;
        TRegistroJ2& j2 = j1.RegistroJ2.New();
        j2.DATA_EMISSAO = Em(15);
        j2.TIPO_DOC = T(c.Tipo);
        j2.RegistroValido = c.Valido;
        j.WriteRegistroJ1();
        ASSERT_EQ(j.Conteudo().size(), 2);
        // The J1 widths add up to 208: 2 for the type, 204 for the fields from CNPJ to CHAVE_NF
        // and 2 for TIPO_DOC, which is why right(2) reads the document type.
        EXPECT_EQ(j.Conteudo()[0].size(), 208);
        EXPECT_EQ(j.Conteudo()[0].right(2) + u'|' + j.Conteudo()[1].right(2), T(c.Campo) + u'|' + T(c.Campo))
            << c.Tipo << " " << c.Valido;
    }
}

TEST(ZIVoPAFDocumentos, J2DepoisDeTodosOsJ1EUmaChecagemPorJ1)
{
    TPAF_J j;
    Erros erros(j);
    // One valid CNPJ stands between two invalid ones, so the messages show that each J1 is checked
    // and not just the first. Each J1 gets two items with the same CNPJ, and a check made per item
    // would repeat the messages.
    for (const char* cnpj : {"123", "11222333000181", "456"}) {
        TRegistroJ1& j1 = j.RegistroJ1.New();
        j1.CNPJ = T(cnpj);
        j1.RegistroJ2.New().CNPJ = j1.CNPJ;
        j1.RegistroJ2.New().CNPJ = j1.CNPJ;
    }
    j.WriteRegistroJ1();
    QStringList linhas;
    // The CNPJ takes characters 2 to 15, so 13 to 15 are its last three digits: "123" is written
    // as "00000000000123" and gives "J1123".
    for (const QString& l : j.Conteudo())
        linhas.append(l.left(2) + l.mid(13, 3));  // the end of the CNPJ
    EXPECT_EQ(linhas.join(u' '), T("J1123 J1181 J1456 J2123 J2123 J2181 J2181 J2456 J2456"));
    EXPECT_EQ(erros.Mensagens, (QStringList{T("(J1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"),
                                            T("(J1) ESTABELECIMENTO: O CNPJ \"456\" digitado é inválido!")}));
    j.LimpaRegistros();
    EXPECT_EQ(j.RegistroJ1.Count(), 0);
}

TEST(ZIVoPAFDocumentos, CamposMarcadosDeF3EF4)
{
    struct TCaso {
        int Usuario;
        const char* Servico;
        bool Valido;
        const char* F3;
        const char* F4;
    };
    // The mark can only take the place of padding: 12 fills both characters and stays "12" in an
    // invalid record, and 123 is cut to "12". User 0 still prints its digit, while an empty
    // service code leaves two blanks.
    const TCaso casos[] = {
        {1, "1", true, " 1", " 1"}, {1, "1", false, "?1", "?1"}, {12, "12", false, "12", "12"}, {123, "123", true, "12", "12"},
        {0, "", true, " 0", "  "},
    };
    for (const TCaso& c : casos) {
        TPAF_F f;
        TRegistroF3& f3 = f.RegistroF3.New();
        f3.NUM_USU = c.Usuario;
        f3.COD_TSER = T(c.Servico);
        f3.RegistroValido = c.Valido;
        TRegistroF4& f4 = f.RegistroF4.New();
        f4.COD_TSER = T(c.Servico);
        f4.RegistroValido = c.Valido;
        f.WriteRegistroF3();
        f.WriteRegistroF4();
        // NUM_USU starts at 43 in F3, after the type (2), NUM_FAB (20), MF_ADICIONAL (1) and
        // MODELO_ECF (20). In F4 the service code follows the type directly, at 2.
        EXPECT_EQ(f.Conteudo().value(0).mid(43, 2) + u'|' + f.Conteudo().value(1).mid(2, 2), T(c.F3) + u'|' + T(c.F4))
            << c.Usuario << " " << c.Valido;
    }
}

TEST(ZIVoPAFDocumentos, ManifestoChecaOPrimeiroDepoisDeOrdenar)
{
    TPAF_F f;
    Erros erros(f);
    const struct {
        const char* Empresa;
        const char* Local;
        const char* Linha;
        int Dia;
    } f2s[] = {{"B", "1", "1", 15}, {"A", "2", "1", 15}, {"A", "10", "1", 15}, {"A", "1", "2", 14}, {"A", "1", "2", 13}};
    // The records go in with company "B" first. Since the messages expected below name "A", the
    // check has to look at the first record after the sort, and only at that one.
    for (const auto& r : f2s) {
        TRegistroF2& f2 = f.RegistroF2.New();
        f2.CNPJ_EMP = T(r.Empresa);
        f2.CNPJ_ORG = T("9") + T(r.Empresa);
        f2.COD_LOCAL = T(r.Local);
        f2.ID_LINHA = T(r.Linha);
        f2.DT_PART = Em(r.Dia);
    }
    f.WriteRegistroF2();
    // COD_LOCAL compared as text padded on the right: "1" < "10" < "2".
    QStringList ordem;
    for (int i = 0; i < f.RegistroF2.Count(); ++i) {
        const TRegistroF2& r = f.RegistroF2.Items(i);
        ordem.append(r.CNPJ_EMP + r.COD_LOCAL + u'/' + r.ID_LINHA + u'/' + QString::number(r.DT_PART.date().day()));
    }
    EXPECT_EQ(ordem.join(u' '), T("A1/2/13 A1/2/14 A10/1/15 A2/1/15 B1/1/15"));
    EXPECT_EQ(erros.Mensagens, (QStringList{T("(F2) MANIFESTO VIAGEM (CPNJ Empresa): O CNPJ \"A\" digitado é inválido!"),
                                            T("(F2) MANIFESTO VIAGEM (CPNJ Órgão): O CNPJ \"9A\" digitado é inválido!")}));
    // CNPJ_EMP starts at 16, after the type and the 14 characters of CNPJ_ORG. The invalid "A" is
    // still written, filled with zeros on the left.
    EXPECT_EQ(Campo(f, 16, 14).value(0), T("0000000000000A"));
}

TEST(ZIVoPAFDocumentos, OrdenacoesComChavesDeLarguraMinima)
{
    // F3: NUM_FAB, then CCF and COO as 6 digits (5 before 40).
    TPAF_F f;
    // As plain text "40" would come before "5"; the keys "000040" and "000005" put them in numeric
    // order. COO then decides between the two records with CCF 5.
    for (const auto& [ccf, coo] : {std::pair{40, 1}, std::pair{5, 2}, std::pair{5, 1}}) {
        TRegistroF3& r = f.RegistroF3.New();
        r.NUM_FAB = T("X");
        r.CCF = ccf;
        r.COO = coo;
    }
    f.WriteRegistroF3();
    EXPECT_EQ(Campo(f, 43 + 2, 12), (QStringList{T("000005000001"), T("000005000002"), T("000040000001")}));

    // F4: by COD_TSER.
    TPAF_F f4;
    // Codes are compared as text, which puts "10" between "1" and "2"; a numeric sort would give
    // 1, 2, 10.
    for (const char* s : {"2", "1", "10"})
        f4.RegistroF4.New().COD_TSER = T(s);
    f4.WriteRegistroF4();
    EXPECT_EQ(Campo(f4, 2, 2), (QStringList{T(" 1"), T("10"), T(" 2")}));

    // G2: by day only; the same day keeps the list's order.
    TPAF_G g;
    // The booths of day 15 are entered as 2 and then 1 and must stay that way, which requires a
    // stable sort.
    for (const auto& [dia, cabine] : {std::pair{16, 1}, std::pair{15, 2}, std::pair{15, 1}}) {
        TRegistroG2& r = g.RegistroG2.New();
        r.DT = Em(dia);
        r.NUM_CAB = cabine;
    }
    g.WriteRegistroG2();
    EXPECT_EQ(Campo(g, 84, 10), (QStringList{T("0220240315"), T("0120240315"), T("0120240316")}));

    // L2: CNPJ, ID_LINHA, DT_VIA, NUM_FAB, then GNF, GRG and COO; M2: CCF, then COO.
    TPAF_L l;
    // The line holds COO, GNF and GRG in that order, but the sort uses GNF, then GRG, then COO. So
    // COO 9 and 10 come first, both with GNF 1 and GRG 1, ahead of the two records with COO 1.
    for (const auto& [gnf, grg, coo] : {std::tuple{2, 1, 1}, std::tuple{1, 2, 1}, std::tuple{1, 1, 9}, std::tuple{1, 1, 10}}) {
        TRegistroL2& r = l.RegistroL2.New();
        r.GNF = gnf;
        r.GRG = grg;
        r.COO = coo;
    }
    l.WriteRegistroL2();
    EXPECT_EQ(Campo(l, 114, 18), (QStringList{T("000009000001000001"), T("000010000001000001"), T("000001000001000002"),
                                              T("000001000002000001")}));
    TPAF_M m;
    // The record with CCF 3 has an empty ID_LINHA and comes out first, so the line outranks the
    // numbering. Within line "A", CCF 1 precedes CCF 2 even though its COO is higher.
    for (const auto& [ccf, coo, linha] : {std::tuple{2, 1, "A"}, std::tuple{1, 2, "A"}, std::tuple{3, 3, ""}}) {
        TRegistroM2& r = m.RegistroM2.New();
        r.CCF = ccf;
        r.COO = coo;
        r.ID_LINHA = T(linha);
    }
    m.WriteRegistroM2();
    EXPECT_EQ(Campo(m, 114, 12), (QStringList{T("000003000003"), T("000001000002"), T("000002000001")}));

    // T2: day, TP_DOCTO, SERIE and NUM_ECF as they stand.
    TPAF_T t;
    // The "Z" document is from day 14 and must lead, which shows that the day is compared before
    // the type. The two "BP" records of day 15 are then told apart by SERIE.
    for (const auto& [dia, tipo, serie] : {std::tuple{15, "BP", "B"}, std::tuple{15, "BP", "A"}, std::tuple{14, "Z", "A"}}) {
        TRegistroT2& r = t.RegistroT2.New();
        r.DT_MOV = Em(dia);
        r.TP_DOCTO = T(tipo);
        r.SERIE = T(serie);
    }
    t.WriteRegistroT2();
    EXPECT_EQ(Campo(t, 24, 12), (QStringList{T("Z         A "), T("BP        A "), T("BP        B ")}));
}

TEST(ZIVoPAFDocumentos, PedagioSemLocalizacaoMantemOTamanho)
{
    TPAF_G g;
    g.RegistroG2.New().DT = Em(15);
    g.WriteRegistroG2();
    ASSERT_EQ(g.Conteudo().size(), 1);
    // 224 characters precede LOCALIZACAO and 250 belong to it. An unset location must still fill
    // its field with blanks, or the line would be shorter than the rest.
    EXPECT_EQ(g.Conteudo()[0].size(), 474);
    EXPECT_EQ(g.Conteudo()[0].right(250), QString(250, u' '));
}

TEST(ZIVoPAFDocumentos, MovimentoDeBilhetes)
{
    TPAF_T t;
    Erros erros(t);
    t.RegistroT1.UF = T("SP");
    t.RegistroT1.CNPJ = T("123");
    t.RegistroT1.IE = T("1");
    t.RegistroT1.RAZAOSOCIAL = T("VIACAO SUL");
    // Set so that the first comparison below can show it has no effect on the line: the name is
    // still filled with blanks and not with '?'.
    t.RegistroT1.InclusaoExclusao = true;
    t.RegistroT2.New().DT_MOV = Em(15);
    t.RegistroT2.New().DT_MOV = Em(16);
    t.WriteRegistroT1();
    t.WriteRegistroT2();
    t.WriteRegistroT2();  // totals accumulate until LimpaRegistros
    t.WriteRegistroT9();
    // T1 is never marked; T2 carries T1's CNPJ; only T1 checks.
    EXPECT_EQ(t.Conteudo().value(0).mid(44), T("VIACAO SUL") + QString(40, u' '));
    EXPECT_EQ(t.Conteudo().value(1).mid(2, 14), T("00000000000123"));
    // TOT_REG is 4 because the two T2 records were written twice. The line sits at index 5, after
    // one T1 and four T2, and repeats T1's CNPJ and IE with their padding.
    EXPECT_EQ(t.Conteudo().value(5), T("T9000000000001231             000004"));
    EXPECT_EQ(erros.Mensagens, (QStringList{T("(T1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!"),
                                            T("(T1) ESTABELECIMENTO: A Inscrição Estadual \"1\" digitada é inválida!")}));
    // Clears the list, the accumulated total and T1's flag together, so that the same writer can
    // start another file from zero.
    t.LimpaRegistros();
    EXPECT_EQ(t.RegistroT2.Count(), 0);
    EXPECT_EQ(t.RegistroT9.TOT_REG, 0);
    EXPECT_FALSE(t.RegistroT1.InclusaoExclusao);
}

}  // namespace ZIVoPAFDocumentosTestCasos
