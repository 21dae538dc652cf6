/*
 * Builds Sintegra text lines from record objects by walking tables. Each table is a constant array
 * of TCampo rows giving position, width, source and rule; the public functions pass a record and
 * its table to MontaLinha, which calls Formata for every row in order and joins the results.
 * Formata fetches the value through Texto, Numero, Inteiro or Data, as the rule requires, and
 * applies the matching SintegraCampos routine. Nothing is kept between calls. Changing a layout
 * means changing rows, and a row's width must agree with the position of the next.
 */
#include "SintegraLayout.h"

#include "Exception.h"
#include "Formatacao.h"
#include "SintegraCampos.h"

#include <cassert>
#include <variant>

namespace SintegraLayout {

namespace {

using namespace SintegraCampos;

// The rule letters of the layouts, plus the literal texts of a line and the values
// written as they stand.
enum TRegra {
    rgLiteral,  // a fixed text, as X
    rgN,
    rgN0,
    rgX,
    rgXC,
    rgXCApara,  // XC, trimmed after cleaning
    rgXT,
    rgV2,
    rgV3,
    // Ignores Largura, as does rgR6: the results have eight and six characters, so the rows must
    // state those widths.
    rgD,
    rgI,
    rgIC,
    rgR6,
    rgB,
    rgComoEsta  // the text (or the integer's digits) unchanged, no filling
};

// What happens to the formatted field afterwards.
enum TCorte {
    ctNenhum,
    ctPrimeiros,  // cut to its first Largura characters
    ctUltimos     // cut to its last Largura characters
};

// One field of a layout: where it stands, what feeds it and by which rule.
template <class R>
struct TCampo {
    using TFonte = std::variant<std::monostate, const char*, QString R::*, double R::*, QDate R::*, int R::*,
                                qint64 R::*, QString (*)(const R&)>;
    int Posicao;  // 1-based
    int Largura;
    // A literal, a member pointer, a function of the record, or nothing. Whether it suits the rule
    // shows only when the line is built, through an exception.
    TFonte Fonte;
    TRegra Regra;
    TCorte Corte = ctNenhum;
};

// Stops the line when a row pairs a rule with a source it cannot read, for instance rgV2 with an
// int member. [[noreturn]] lets the getters end here without a return value.
[[noreturn]] void FonteErrada(int Posicao)
{
    throw Exception(QStringLiteral("Sintegra layout: field at position %1 has the wrong source").arg(Posicao));
}

// Value for the text rules. It accepts literals, QString and int members and functions; a double,
// QDate or qint64 member ends in the exception.
template <class R>
QString Texto(const R& Registro, const TCampo<R>& Campo)
{
    if (auto p = std::get_if<const char*>(&Campo.Fonte))
        return QString::fromUtf8(*p);
    // p points to a member pointer: *p is the member pointer itself, and ".*" then applies it to
    // Registro.
    if (auto p = std::get_if<QString R::*>(&Campo.Fonte))
        return Registro.**p;
    if (auto p = std::get_if<QString (*)(const R&)>(&Campo.Fonte))
        return (*p)(Registro);
    if (auto p = std::get_if<int R::*>(&Campo.Fonte))
        return QString::number(Registro.**p);
    FonteErrada(Campo.Posicao);
}

// Source for V2 and V3, from double members only; an integer member is refused, not converted.
template <class R>
double Numero(const R& Registro, const TCampo<R>& Campo)
{
    if (auto p = std::get_if<double R::*>(&Campo.Fonte))
        return Registro.**p;
    FonteErrada(Campo.Posicao);
}

template <class R>
qint64 Inteiro(const R& Registro, const TCampo<R>& Campo)
{
    if (auto p = std::get_if<int R::*>(&Campo.Fonte))
        return Registro.**p;
    if (auto p = std::get_if<qint64 R::*>(&Campo.Fonte))
        return Registro.**p;
    FonteErrada(Campo.Posicao);
}

template <class R>
QDate Data(const R& Registro, const TCampo<R>& Campo)
{
    if (auto p = std::get_if<QDate R::*>(&Campo.Fonte))
        return Registro.**p;
    FonteErrada(Campo.Posicao);
}

// Works in two steps: the rule turns the value into text, then Corte may shorten that text. With
// rgI, ctUltimos and width 6, 1234567 stays whole at first and ends as "234567".
template <class R>
QString Formata(const R& Registro, const TCampo<R>& Campo)
{
    const int L = Campo.Largura;
    QString r;
    switch (Campo.Regra) {
    // Literals go through X, so a fixed text shorter than its field is filled with blanks: "Sem
    // Movimento de Entradas" has 25 characters in a field of 34.
    case rgLiteral:
    case rgX: r = X(Texto(Registro, Campo), L); break;
    case rgN: r = N(Texto(Registro, Campo), L); break;
    case rgN0: r = N0(Texto(Registro, Campo), L); break;
    case rgXC: r = XC(Texto(Registro, Campo), L); break;
    case rgXCApara: r = XC(Texto(Registro, Campo), L, true); break;
    case rgXT: r = XT(Texto(Registro, Campo), L); break;
    case rgV2: r = V2(Numero(Registro, Campo), L); break;
    case rgV3: r = V3(Numero(Registro, Campo), L); break;
    case rgD: r = D(Data(Registro, Campo)); break;
    case rgI: r = I(Inteiro(Registro, Campo), L); break;
    case rgIC: r = IC(Inteiro(Registro, Campo), L); break;
    case rgR6: r = R6(Texto(Registro, Campo)); break;
    // The source is not read, which is why these rows can leave it as {}.
    case rgB: r = B(L); break;
    // No width is applied: the value must already have exactly Largura characters, or the line
    // comes out longer or shorter.
    case rgComoEsta: r = Texto(Registro, Campo); break;
    }
    switch (Campo.Corte) {
    case ctNenhum: break;
    case ctPrimeiros: r = r.left(L); break;
    case ctUltimos: r = r.right(L); break;
    }
    return r;
}

template <class R, size_t Total>
QString MontaLinha(const R& Registro, const TCampo<R> (&Campos)[Total])
{
    QString linha;
    int posicao = 1;
    for (const TCampo<R>& campo : Campos) {
        // The table itself must be contiguous; the values may still make the line longer.
        assert(campo.Posicao == posicao);
        // Advances by the declared width, not by the text length, so a long value does not trip
        // the assertion but a gap or overlap in the table does. In Layout10: 1 + 2 = 3, 3 + 14 =
        // 17, 17 + 14 = 31. With NDEBUG defined a wrong Posicao passes unnoticed.
        posicao += campo.Largura;
        linha += Formata(Registro, campo);
    }
    return linha;
}

QString TipoReceita(TTipoReceita Tipo)
{
    switch (Tipo) {
    case trPropria: return QStringLiteral("1");
    case trTerceiros: return QStringLiteral("2");
    case trRessarcimento: return QStringLiteral("3");
    }
    // Reached only for a value outside the three constants. rgComoEsta does not fill the empty
    // text, so the line would be one character short.
    return QString();
}

// clang-format off

using C10 = TCampo<TRegistro10>;
// Makes 126 characters. Telefone is cut after cleaning because N alone would let an eleven-digit
// number push both dates one place to the right.
const C10 Layout10[] = {
    {1, 2, "10", rgLiteral},
    {3, 14, &TRegistro10::CNPJ, rgN},
    {17, 14, &TRegistro10::Inscricao, rgXCApara},
    {31, 35, &TRegistro10::RazaoSocial, rgX},
    {66, 30, &TRegistro10::Cidade, rgX},
    {96, 2, &TRegistro10::Estado, rgX},
    {98, 10, &TRegistro10::Telefone, rgN, ctPrimeiros},
    {108, 8, &TRegistro10::DataInicial, rgD},
    {116, 8, &TRegistro10::DataFinal, rgD},
    {124, 1, &TRegistro10::CodigoConvenio, rgX},
    {125, 1, &TRegistro10::NaturezaInformacoes, rgX},
    {126, 1, &TRegistro10::FinalidadeArquivo, rgX},
};

// Only the CNPJ comes from the record; the rest is fixed and brings the line to 5 + 14 + 34 + 73 =
// 126.
const C10 Layout88SME[] = {
    {1, 5, "88SME", rgLiteral},
    {6, 14, &TRegistro10::CNPJ, rgN},
    {20, 34, "Sem Movimento de Entradas", rgLiteral},
    {54, 73, {}, rgB},
};

// Same shape as Layout88SME. The accented letter takes two bytes in UTF-8 but counts once after
// fromUtf8, so the filling to 34 stays right.
const C10 Layout88SMS[] = {
    {1, 5, "88SMS", rgLiteral},
    {6, 14, &TRegistro10::CNPJ, rgN},
    {20, 34, "Sem Movimento de Saídas", rgLiteral},
    {54, 73, {}, rgB},
};

// Covers just the first 30 characters, 2 + 14 + 14. Inscricao uses XC without the trim of
// Layout10, which matters only for control characters at its ends.
const C10 LayoutInicio90[] = {
    {1, 2, "90", rgLiteral},
    {3, 14, &TRegistro10::CNPJ, rgN},
    {17, 14, &TRegistro10::Inscricao, rgXC},
};

using C11 = TCampo<TRegistro11>;
// Numero and Cep are zero-filled and not cut: a Numero of six digits would lengthen the line to
// 127. Telefone has twelve places, against ten in Layout10.
const C11 Layout11[] = {
    {1, 2, "11", rgLiteral},
    {3, 34, &TRegistro11::Endereco, rgX},
    {37, 5, &TRegistro11::Numero, rgN},
    {42, 22, &TRegistro11::Complemento, rgX},
    {64, 15, &TRegistro11::Bairro, rgX},
    {79, 8, &TRegistro11::Cep, rgN},
    {87, 28, &TRegistro11::Responsavel, rgX},
    {115, 12, &TRegistro11::Telefone, rgN},
};

using C50 = TCampo<TRegistro50>;
// Numero keeps its last six characters. Aliquota is in hundredths like the amounts, so 18 becomes
// "1800", while 100 would need five places and lengthen the line. Modelo uses N0, which removes no
// punctuation, so it must be given as plain digits.
const C50 Layout50[] = {
    {1, 2, "50", rgLiteral},
    {3, 14, &TRegistro50::CPFCNPJ, rgN},
    {17, 14, &TRegistro50::Inscricao, rgXC},
    {31, 8, &TRegistro50::DataDocumento, rgD},
    {39, 2, &TRegistro50::UF, rgX},
    {41, 2, &TRegistro50::Modelo, rgN0},
    {43, 3, &TRegistro50::Serie, rgX},
    {46, 6, &TRegistro50::Numero, rgR6},
    {52, 4, &TRegistro50::Cfop, rgXC},
    {56, 1, &TRegistro50::EmissorDocumento, rgX},
    {57, 13, &TRegistro50::ValorContabil, rgV2},
    {70, 13, &TRegistro50::BasedeCalculo, rgV2},
    {83, 13, &TRegistro50::Icms, rgV2},
    {96, 13, &TRegistro50::Isentas, rgV2},
    {109, 13, &TRegistro50::Outras, rgV2},
    {122, 4, &TRegistro50::Aliquota, rgV2},
    {126, 1, &TRegistro50::Situacao, rgX},
};

using C51 = TCampo<TRegistro51>;
// There is no Modelo, so Serie, Numero and CFOP lie two places further left than in Layout50; the
// 20 blanks at 106 bring Situacao back to place 126.
const C51 Layout51[] = {
    {1, 2, "51", rgLiteral},
    {3, 14, &TRegistro51::CPFCNPJ, rgN},
    {17, 14, &TRegistro51::Inscricao, rgXC},
    {31, 8, &TRegistro51::DataDocumento, rgD},
    {39, 2, &TRegistro51::Estado, rgX},
    {41, 3, &TRegistro51::Serie, rgX},
    {44, 6, &TRegistro51::Numero, rgR6},
    {50, 4, &TRegistro51::CFOP, rgXC},
    {54, 13, &TRegistro51::ValorContabil, rgV2},
    {67, 13, &TRegistro51::ValorIpi, rgV2},
    {80, 13, &TRegistro51::ValorIsentas, rgV2},
    {93, 13, &TRegistro51::ValorOutras, rgV2},
    {106, 20, {}, rgB},
    {126, 1, &TRegistro51::Situacao, rgX},
};

using C53 = TCampo<TRegistro53>;
// Serie is trimmed before filling, unlike in Layout50, so " 1" is written from the first place of
// the field. Situacao stands at 96, not at the end.
const C53 Layout53[] = {
    {1, 2, "53", rgLiteral},
    {3, 14, &TRegistro53::CPFCNPJ, rgN},
    {17, 14, &TRegistro53::Inscricao, rgXC},
    {31, 8, &TRegistro53::DataDocumento, rgD},
    {39, 2, &TRegistro53::Estado, rgX},
    {41, 2, &TRegistro53::Modelo, rgN0},
    {43, 3, &TRegistro53::Serie, rgXT},
    {46, 6, &TRegistro53::Numero, rgR6},
    {52, 4, &TRegistro53::CFOP, rgXC},
    {56, 1, &TRegistro53::Emitente, rgX},
    {57, 13, &TRegistro53::BaseST, rgV2},
    {70, 13, &TRegistro53::IcmsRetido, rgV2},
    {83, 13, &TRegistro53::Despesas, rgV2},
    {96, 1, &TRegistro53::Situacao, rgX},
    {97, 1, &TRegistro53::CodigoAntecipacao, rgX},
    {98, 29, {}, rgB},
};

// The product code stays blank for item numbers above 990.
QString Codigo54(const TRegistro54& R) { return R.NumeroItem > 990 ? QString() : R.Codigo; }

using C54 = TCampo<TRegistro54>;
// NumeroItem uses IC, which keeps the first digits: 7 gives "007" and 1234 would give "123". X
// turns the empty result of Codigo54 into 14 blanks, so the fields behind it stay in place.
// Quantidade is in thousandths: 1.5 is written "00000001500".
const C54 Layout54[] = {
    {1, 2, "54", rgLiteral},
    {3, 14, &TRegistro54::CPFCNPJ, rgN},
    {17, 2, &TRegistro54::Modelo, rgN0},
    {19, 3, &TRegistro54::Serie, rgX},
    {22, 6, &TRegistro54::Numero, rgR6},
    {28, 4, &TRegistro54::CFOP, rgXC},
    {32, 3, &TRegistro54::CST, rgX},
    {35, 3, &TRegistro54::NumeroItem, rgIC},
    {38, 14, &Codigo54, rgX},
    {52, 11, &TRegistro54::Quantidade, rgV3},
    {63, 12, &TRegistro54::Valor, rgV2},
    {75, 12, &TRegistro54::ValorDescontoDespesa, rgV2},
    {87, 12, &TRegistro54::BasedeCalculo, rgV2},
    {99, 12, &TRegistro54::BaseST, rgV2},
    {111, 12, &TRegistro54::ValorIpi, rgV2},
    {123, 4, &TRegistro54::Aliquota, rgV2},
};

using C55 = TCampo<TRegistro55>;
const C55 Layout55[] = {
    {1, 2, "55", rgLiteral},
    {3, 14, &TRegistro55::CNPJ, rgN},
    {17, 14, &TRegistro55::Inscricao, rgXC},
    {31, 8, &TRegistro55::DataPagamento, rgD},
    {39, 2, &TRegistro55::UF, rgX},
    {41, 2, &TRegistro55::UFFavorecida, rgX},
    {43, 3, &TRegistro55::Banco, rgI},
    {46, 4, &TRegistro55::Agencia, rgI},
    {50, 20, &TRegistro55::Numero, rgX},
    {70, 13, &TRegistro55::Valor, rgV2},
    {83, 8, &TRegistro55::Vencimento, rgD},
    {91, 6, &TRegistro55::MesAno, rgN0, ctPrimeiros},
    {97, 30, &TRegistro55::NumeroConvenio, rgX},
};

using C56 = TCampo<TRegistro56>;
// Numero uses N0 instead of R6, so more than six characters lengthen the line. Chassi goes through
// N: punctuation and blanks vanish and a short value gets zeros in front, while letters stay.
const C56 Layout56[] = {
    {1, 2, "56", rgLiteral},
    {3, 14, &TRegistro56::Cnpj, rgN},
    {17, 2, &TRegistro56::Modelo, rgN0},
    {19, 3, &TRegistro56::Serie, rgX},
    {22, 6, &TRegistro56::Numero, rgN0},
    {28, 4, &TRegistro56::Cfop, rgXC},
    {32, 3, &TRegistro56::Cst, rgX},
    {35, 3, &TRegistro56::NumeroItem, rgIC},
    {38, 14, &TRegistro56::Codigo, rgX},
    {52, 1, &TRegistro56::TipoOperacao, rgX},
    {53, 14, &TRegistro56::CnpjConcessionaria, rgN},
    {67, 4, &TRegistro56::Ipi, rgV2},
    {71, 17, &TRegistro56::Chassi, rgN},
    {88, 39, {}, rgB},
};

using C60M = TCampo<TRegistro60M>;
// ModeloDoc is copied unchanged and must hold exactly two characters, otherwise the counters and
// totals behind it shift. NumOrdem and CRO have three places without a cut, so 1000 in either
// makes the line one character longer.
const C60M Layout60M[] = {
    {1, 3, "60M", rgLiteral},
    {4, 8, &TRegistro60M::Emissao, rgD},
    {12, 20, &TRegistro60M::NumSerie, rgXT},
    {32, 3, &TRegistro60M::NumOrdem, rgI},
    {35, 2, &TRegistro60M::ModeloDoc, rgComoEsta},
    {37, 6, &TRegistro60M::CooInicial, rgI},
    {43, 6, &TRegistro60M::CooFinal, rgI},
    {49, 6, &TRegistro60M::CRZ, rgI},
    {55, 3, &TRegistro60M::CRO, rgI},
    {58, 16, &TRegistro60M::VendaBruta, rgV2},
    {74, 16, &TRegistro60M::ValorGT, rgV2},
    {90, 37, {}, rgB},
};

using C60A = TCampo<TRegistro60A>;
// StAliquota is text, not a number: cleaning turns "18,00" into "1800", and a one-letter code is
// filled with blanks on the right.
const C60A Layout60A[] = {
    {1, 3, "60A", rgLiteral},
    {4, 8, &TRegistro60A::Emissao, rgD},
    {12, 20, &TRegistro60A::NumSerie, rgXT},
    {32, 4, &TRegistro60A::StAliquota, rgXC},
    {36, 12, &TRegistro60A::Valor, rgV2},
    {48, 79, {}, rgB},
};

using C60D = TCampo<TRegistro60D>;
const C60D Layout60D[] = {
    {1, 3, "60D", rgLiteral},
    {4, 8, &TRegistro60D::Emissao, rgD},
    {12, 20, &TRegistro60D::NumSerie, rgXT},
    {32, 14, &TRegistro60D::Codigo, rgX},
    {46, 13, &TRegistro60D::Quantidade, rgV3},
    {59, 16, &TRegistro60D::Valor, rgV2},
    {75, 16, &TRegistro60D::BaseDeCalculo, rgV2},
    {91, 4, &TRegistro60D::StAliquota, rgXC},
    {95, 13, &TRegistro60D::ValorIcms, rgV2},
    {108, 19, {}, rgB},
};

using C60I = TCampo<TRegistro60I>;
// ModeloDoc is trimmed and filled to two characters here, whereas Layout60M copies it as it
// stands. Cupom is under N0, so a punctuated or longer value is passed on whole.
const C60I Layout60I[] = {
    {1, 3, "60I", rgLiteral},
    {4, 8, &TRegistro60I::Emissao, rgD},
    {12, 20, &TRegistro60I::NumSerie, rgXT},
    {32, 2, &TRegistro60I::ModeloDoc, rgXT},
    {34, 6, &TRegistro60I::Cupom, rgN0},
    {40, 3, &TRegistro60I::Item, rgI},
    {43, 14, &TRegistro60I::Codigo, rgX},
    {57, 13, &TRegistro60I::Quantidade, rgV3},
    {70, 13, &TRegistro60I::Valor, rgV2},
    {83, 12, &TRegistro60I::BaseDeCalculo, rgV2},
    {95, 4, &TRegistro60I::StAliquota, rgXC},
    {99, 12, &TRegistro60I::ValorIcms, rgV2},
    {111, 16, {}, rgB},
};

using C60R = TCampo<TRegistro60R>;
// Aliquota is text cleaned by XC, while the field at the same place in Layout61R is a double under
// V2; the two rows cannot be exchanged without changing the record types.
const C60R Layout60R[] = {
    {1, 3, "60R", rgLiteral},
    {4, 6, &TRegistro60R::MesAno, rgN0, ctPrimeiros},
    {10, 14, &TRegistro60R::Codigo, rgX},
    {24, 13, &TRegistro60R::Qtd, rgV3},
    {37, 16, &TRegistro60R::Valor, rgV2},
    {53, 16, &TRegistro60R::BaseDeCalculo, rgV2},
    {69, 4, &TRegistro60R::Aliquota, rgXC},
    {73, 54, {}, rgB},
};

using C61 = TCampo<TRegistro61>;
// Places 3 to 30 stay blank, where Layout50 has CPFCNPJ and Inscricao, so the date still starts at
// 31. The order numbers are zero-filled and keep their last six digits: 42 gives "000042".
const C61 Layout61[] = {
    {1, 2, "61", rgLiteral},
    {3, 28, {}, rgB},
    {31, 8, &TRegistro61::Emissao, rgD},
    {39, 2, &TRegistro61::Modelo, rgN0},
    {41, 3, &TRegistro61::Serie, rgX},
    {44, 2, &TRegistro61::SubSerie, rgX},
    {46, 6, &TRegistro61::NumOrdemInicial, rgI, ctUltimos},
    {52, 6, &TRegistro61::NumOrdemFinal, rgI, ctUltimos},
    {58, 13, &TRegistro61::Valor, rgV2},
    {71, 13, &TRegistro61::BaseDeCalculo, rgV2},
    {84, 12, &TRegistro61::ValorIcms, rgV2},
    {96, 13, &TRegistro61::Isentas, rgV2},
    {109, 13, &TRegistro61::Outras, rgV2},
    {122, 4, &TRegistro61::Aliquota, rgV2},
    {126, 1, {}, rgB},
};

using C61R = TCampo<TRegistro61R>;
// Same positions and widths as Layout60R, but Aliquota is a number written in hundredths: 7 gives
// "0700".
const C61R Layout61R[] = {
    {1, 3, "61R", rgLiteral},
    {4, 6, &TRegistro61R::MesAno, rgN0, ctPrimeiros},
    {10, 14, &TRegistro61R::Codigo, rgX},
    {24, 13, &TRegistro61R::Qtd, rgV3},
    {37, 16, &TRegistro61R::Valor, rgV2},
    {53, 16, &TRegistro61R::BaseDeCalculo, rgV2},
    {69, 4, &TRegistro61R::Aliquota, rgV2},
    {73, 54, {}, rgB},
};

using C70 = TCampo<TRegistro70>;
// Mind the uneven widths: ValorContabil has 13 places, the four amounts after it 14. Serie is one
// character wide, so X drops the rest of a longer one.
const C70 Layout70[] = {
    {1, 2, "70", rgLiteral},
    {3, 14, &TRegistro70::CPFCNPJ, rgN},
    {17, 14, &TRegistro70::Inscricao, rgXC},
    {31, 8, &TRegistro70::DataDocumento, rgD},
    {39, 2, &TRegistro70::UF, rgX},
    {41, 2, &TRegistro70::Modelo, rgN0},
    {43, 1, &TRegistro70::Serie, rgX},
    {44, 2, &TRegistro70::SubSerie, rgX},
    {46, 6, &TRegistro70::Numero, rgR6},
    {52, 4, &TRegistro70::Cfop, rgXC},
    {56, 13, &TRegistro70::ValorContabil, rgV2},
    {69, 14, &TRegistro70::BasedeCalculo, rgV2},
    {83, 14, &TRegistro70::Icms, rgV2},
    {97, 14, &TRegistro70::Isentas, rgV2},
    {111, 14, &TRegistro70::Outras, rgV2},
    {125, 1, &TRegistro70::CifFobOutros, rgN0},
    {126, 1, &TRegistro70::Situacao, rgX},
};

using C71 = TCampo<TRegistro71>;
// Two documents share the line: places 3 to 51 belong to the first, 52 to 114 to the one in the NF
// members. Numero keeps its last six characters, but NumeroNF is not cut and must not exceed six.
const C71 Layout71[] = {
    {1, 2, "71", rgLiteral},
    {3, 14, &TRegistro71::CPFCNPJ, rgN},
    {17, 14, &TRegistro71::Inscricao, rgXC},
    {31, 8, &TRegistro71::DataDocumento, rgD},
    {39, 2, &TRegistro71::UF, rgX},
    {41, 2, &TRegistro71::Modelo, rgN0},
    {43, 1, &TRegistro71::Serie, rgX},
    {44, 2, &TRegistro71::SubSerie, rgX},
    {46, 6, &TRegistro71::Numero, rgR6},
    {52, 2, &TRegistro71::UFNF, rgX},
    {54, 14, &TRegistro71::CPFCNPJNF, rgN},
    {68, 14, &TRegistro71::InscricaoNF, rgXC},
    {82, 8, &TRegistro71::DataNF, rgD},
    {90, 2, &TRegistro71::ModeloNF, rgN0},
    {92, 3, &TRegistro71::SerieNF, rgX},
    {95, 6, &TRegistro71::NumeroNF, rgN0},
    {101, 14, &TRegistro71::ValorNF, rgV2},
    {115, 12, {}, rgB},
};

using C74 = TCampo<TRegistro74>;
// CodigoPosse is copied unchanged; an empty one would pull the rest of the line one place to the
// left. CNPJPossuidor uses N0, which keeps punctuation, so the 18 characters of a punctuated CNPJ
// would lengthen the line by four.
const C74 Layout74[] = {
    {1, 2, "74", rgLiteral},
    {3, 8, &TRegistro74::Data, rgD},
    {11, 14, &TRegistro74::Codigo, rgX},
    {25, 13, &TRegistro74::Quantidade, rgV3},
    {38, 13, &TRegistro74::ValorProduto, rgV2},
    {51, 1, &TRegistro74::CodigoPosse, rgComoEsta},
    {52, 14, &TRegistro74::CNPJPossuidor, rgN0},
    {66, 14, &TRegistro74::InscricaoPossuidor, rgX},
    {80, 2, &TRegistro74::UFPossuidor, rgX},
    {82, 45, {}, rgB},
};

using C75 = TCampo<TRegistro75>;
// AliquotaIpi and Reducao have five places, enough for 100 as "10000"; AliquotaICMS has four and
// ends at 99.99. Descricao is trimmed before it is cut, so leading blanks do not use up its 53
// places.
const C75 Layout75[] = {
    {1, 2, "75", rgLiteral},
    {3, 8, &TRegistro75::DataInicial, rgD},
    {11, 8, &TRegistro75::DataFinal, rgD},
    {19, 14, &TRegistro75::Codigo, rgX},
    {33, 8, &TRegistro75::NCM, rgX},
    {41, 53, &TRegistro75::Descricao, rgXT},
    {94, 6, &TRegistro75::Unidade, rgX},
    {100, 5, &TRegistro75::AliquotaIpi, rgV2},
    {105, 4, &TRegistro75::AliquotaICMS, rgV2},
    {109, 5, &TRegistro75::Reducao, rgV2},
    {114, 13, &TRegistro75::BaseST, rgV2},
};

// A row's function receives the whole record, whereas TipoReceita takes the enumeration value;
// this adapter joins the two.
QString TipoReceita76(const TRegistro76& R) { return TipoReceita(R.TipoReceita); }

using C76 = TCampo<TRegistro76>;
// Modelo, Numero and Aliquota are integers under IC. The rate therefore has no decimals: 18 is
// written "18", not "1800" as under V2.
const C76 Layout76[] = {
    {1, 2, "76", rgLiteral},
    {3, 14, &TRegistro76::CPFCNPJ, rgN},
    {17, 14, &TRegistro76::Inscricao, rgXC},
    {31, 2, &TRegistro76::Modelo, rgIC},
    {33, 2, &TRegistro76::Serie, rgX},
    {35, 2, &TRegistro76::SubSerie, rgX},
    {37, 10, &TRegistro76::Numero, rgIC},
    {47, 4, &TRegistro76::Cfop, rgXC},
    {51, 1, &TipoReceita76, rgComoEsta},
    {52, 8, &TRegistro76::DataDocumento, rgD},
    {60, 2, &TRegistro76::Uf, rgX},
    {62, 13, &TRegistro76::ValorTotal, rgV2},
    {75, 13, &TRegistro76::BasedeCalculo, rgV2},
    {88, 12, &TRegistro76::Icms, rgV2},
    {100, 12, &TRegistro76::Isentas, rgV2},
    {112, 12, &TRegistro76::Outras, rgV2},
    {124, 2, &TRegistro76::Aliquota, rgIC},
    {126, 1, &TRegistro76::Situacao, rgX},
};

QString TipoReceita77(const TRegistro77& R) { return TipoReceita(R.TipoReceita); }

using C77 = TCampo<TRegistro77>;
// Codigo has 11 places here, against 14 in Layout54, and a longer one loses its end.
const C77 Layout77[] = {
    {1, 2, "77", rgLiteral},
    {3, 14, &TRegistro77::CPFCNPJ, rgN},
    {17, 2, &TRegistro77::Modelo, rgIC},
    {19, 2, &TRegistro77::Serie, rgX},
    {21, 2, &TRegistro77::SubSerie, rgX},
    {23, 10, &TRegistro77::Numero, rgIC},
    {33, 4, &TRegistro77::Cfop, rgXC},
    {37, 1, &TipoReceita77, rgComoEsta},
    {38, 3, &TRegistro77::NumeroItem, rgIC},
    {41, 11, &TRegistro77::Codigo, rgX},
    {52, 13, &TRegistro77::Quantidade, rgV3},
    {65, 12, &TRegistro77::ValorServico, rgV2},
    {77, 12, &TRegistro77::ValorDesconto, rgV2},
    {89, 12, &TRegistro77::BaseDeCalculo, rgV2},
    {101, 2, &TRegistro77::Aliquota, rgIC},
    {103, 14, &TRegistro77::CNPJMF, rgN},
    {117, 10, &TRegistro77::NumeroTerminal, rgIC},
};

using C85 = TCampo<TRegistro85>;
// Places 73 to 80 are eight zeros whatever the record holds. An empty date appears as "18991230"
// rather than as blanks, so the line keeps its length.
const C85 Layout85[] = {
    {1, 2, "85", rgLiteral},
    {3, 11, &TRegistro85::Declaracao, rgN},
    {14, 8, &TRegistro85::DataDeclaracao, rgD},
    {22, 1, &TRegistro85::NaturezaExportacao, rgX},
    {23, 12, &TRegistro85::RegistroExportacao, rgX},
    {35, 8, &TRegistro85::DataRegistro, rgD},
    {43, 16, &TRegistro85::Conhecimento, rgX},
    {59, 8, &TRegistro85::DataConhecimento, rgD},
    {67, 2, &TRegistro85::TipoConhecimento, rgN},
    {69, 4, &TRegistro85::Pais, rgN},
    {73, 8, "00000000", rgLiteral},
    {81, 8, &TRegistro85::DataAverbacao, rgD},
    {89, 6, &TRegistro85::NumeroNotaFiscal, rgN0},
    {95, 8, &TRegistro85::DataNotaFiscal, rgD},
    {103, 2, &TRegistro85::Modelo, rgN0},
    {105, 3, &TRegistro85::Serie, rgX},
    {108, 19, {}, rgB},
};

using C86 = TCampo<TRegistro86>;
const C86 Layout86[] = {
    {1, 2, "86", rgLiteral},
    {3, 12, &TRegistro86::RegistroExportacao, rgX},
    {15, 8, &TRegistro86::DataRegistro, rgD},
    {23, 14, &TRegistro86::CPFCNPJ, rgN},
    {37, 14, &TRegistro86::Inscricao, rgXC},
    {51, 2, &TRegistro86::UF, rgX},
    {53, 6, &TRegistro86::NumeroNotaFiscal, rgN0},
    {59, 8, &TRegistro86::DataDocumento, rgD},
    {67, 2, &TRegistro86::Modelo, rgN0},
    {69, 3, &TRegistro86::Serie, rgX},
    {72, 14, &TRegistro86::Codigo, rgX},
    {86, 11, &TRegistro86::Quantidade, rgV3},
    {97, 12, &TRegistro86::ValorUnitario, rgV2},
    {109, 12, &TRegistro86::ValorTotalProduto, rgV2},
    {121, 1, &TRegistro86::Relacionamento, rgX},
    {122, 5, {}, rgB},
};

// The barcode kind; an undefined one follows the barcode's length.
QString VersaoEan(const TRegistro88Ean& R)
{
    // A declared kind wins even if the barcode has another length.
    switch (R.VersaoEan) {
    case ean8: return QStringLiteral("08");
    case ean12: return QStringLiteral("12");
    case ean13: return QStringLiteral("13");
    case ean14: return QStringLiteral("14");
    case eanIndefinido: break;
    }
    // Only 8, 12 and 14 are told apart; any other length, an empty barcode included, is written as
    // "13".
    switch (R.CodigoBarras.size()) {
    case 8: return QStringLiteral("08");
    case 12: return QStringLiteral("12");
    case 14: return QStringLiteral("14");
    default: return QStringLiteral("13");
    }
}

using C88Ean = TCampo<TRegistro88Ean>;
// Codigo is an integer member zero-filled to 14 places, unlike the blank-filled text codes of
// Layout54 and Layout75: 123 gives "00000000000123".
const C88Ean Layout88Ean[] = {
    {1, 5, "88EAN", rgLiteral},
    {6, 2, &VersaoEan, rgComoEsta},
    {8, 14, &TRegistro88Ean::Codigo, rgI},
    {22, 53, &TRegistro88Ean::Descricao, rgX},
    {75, 6, &TRegistro88Ean::Unidade, rgX},
    {81, 14, &TRegistro88Ean::CodigoBarras, rgX},
    {95, 32, {}, rgB},
};

using C88EC = TCampo<TRegistro88EC>;
// Cleaning shrinks the 14 characters of a punctuated CPF to the 11 places of the field; the
// telephone is cut but not cleaned. AlteraContabilista is not filled, so an empty text would leave
// 125 characters.
const C88EC Layout88EC[] = {
    {1, 4, "88EC", rgLiteral},
    {5, 39, &TRegistro88EC::NomeContabilista, rgX},
    {44, 11, &TRegistro88EC::CPFContabilista, rgXCApara},
    {55, 10, &TRegistro88EC::CRCContabilista, rgX},
    {65, 11, &TRegistro88EC::TelefoneContabilista, rgX},
    {76, 50, &TRegistro88EC::EmailContabilista, rgX},
    {126, 1, &TRegistro88EC::AlteraContabilista, rgComoEsta},
};

using C88SF = TCampo<TRegistro88SF>;
const C88SF Layout88SF[] = {
    {1, 4, "88SF", rgLiteral},
    {5, 35, &TRegistro88SF::NomeEmpresa, rgX},
    {40, 14, &TRegistro88SF::CNPJEmpresa, rgXCApara},
    {54, 11, &TRegistro88SF::CPFTecnico, rgXCApara},
    {65, 11, &TRegistro88SF::TelefoneEmpresa, rgX},
    {76, 50, &TRegistro88SF::EmailEmpresa, rgX},
    {126, 1, &TRegistro88SF::AlteraEmpresa, rgComoEsta},
};

using C88C = TCampo<TRegistro88C>;
// Up to CFOP the fields follow Layout54 one place further right, because the type has three
// characters. Codigo is read directly, so high item numbers do not blank it here.
const C88C Layout88C[] = {
    {1, 3, "88C", rgLiteral},
    {4, 14, &TRegistro88C::CPFCNPJ, rgN},
    {18, 2, &TRegistro88C::Modelo, rgN0},
    {20, 3, &TRegistro88C::Serie, rgX},
    {23, 6, &TRegistro88C::Numero, rgR6},
    {29, 4, &TRegistro88C::CFOP, rgXC},
    {33, 3, &TRegistro88C::NumeroItem, rgIC},
    {36, 14, &TRegistro88C::Codigo, rgX},
    {50, 11, &TRegistro88C::Quantidade, rgV3},
    {61, 12, &TRegistro88C::BaseST, rgV2},
    {73, 12, &TRegistro88C::ValorIcmsSTRepassar, rgV2},
    {85, 12, &TRegistro88C::ValorIcmsSTComplementar, rgV2},
    {97, 12, &TRegistro88C::BasedeCalculoRetencao, rgV2},
    {109, 12, &TRegistro88C::ValorParcelaImpostoRetido, rgV2},
    {121, 6, {}, rgB},
};

using C88D = TCampo<TRegistro88D>;
// An empty CNPJ becomes 14 zeros under N, while an empty registration number becomes 14 blanks
// under XC.
const C88D Layout88D[] = {
    {1, 3, "88D", rgLiteral},
    {4, 14, &TRegistro88D::CPFCNPJ, rgN},
    {18, 14, &TRegistro88D::Inscricao, rgXC},
    {32, 2, &TRegistro88D::UF, rgX},
    {34, 2, &TRegistro88D::Modelo, rgN0},
    {36, 3, &TRegistro88D::Serie, rgX},
    {39, 6, &TRegistro88D::Numero, rgR6},
    {45, 1, &TRegistro88D::EmissorDocumento, rgX},
    {46, 8, &TRegistro88D::DataDocumento, rgD},
    {54, 8, &TRegistro88D::DataSaidaEntrada, rgD},
    {62, 14, &TRegistro88D::CNPJLocalSaida, rgN},
    {76, 2, &TRegistro88D::UFLocalSaida, rgX},
    {78, 14, &TRegistro88D::IeLocalSaida, rgXC},
    {92, 14, &TRegistro88D::CNPJLocalEntrega, rgN},
    {106, 2, &TRegistro88D::UFLocalEntrega, rgX},
    {108, 14, &TRegistro88D::IeLocalEntrega, rgXC},
    {122, 5, {}, rgB},
};

using C88E = TCampo<TRegistro88E>;
const C88E Layout88E[] = {
    {1, 3, "88E", rgLiteral},
    {4, 14, &TRegistro88E::CPFCNPJ, rgN},
    {18, 14, &TRegistro88E::Inscricao, rgXC},
    {32, 14, &TRegistro88E::CodigoInformate, rgX},
    {46, 14, &TRegistro88E::CodigoSefaz, rgX},
    {60, 67, {}, rgB},
};

using C88T = TCampo<TRegistro88T>;
// Three pairs of plate and UF follow one another at 72, 81 and 90, nine places each; empty ones
// become blanks. Plates are not cleaned, so the eight characters of "AAA-0000" would lose the last
// digit.
const C88T Layout88T[] = {
    {1, 3, "88T", rgLiteral},
    {4, 14, &TRegistro88T::CPFCNPJ, rgN},
    {18, 8, &TRegistro88T::DataDocumento, rgD},
    {26, 2, &TRegistro88T::UF, rgX},
    {28, 2, &TRegistro88T::Modelo, rgN0},
    {30, 3, &TRegistro88T::Serie, rgX},
    {33, 6, &TRegistro88T::Numero, rgR6},
    {39, 1, &TRegistro88T::EmissorDocumento, rgX},
    {40, 1, &TRegistro88T::CifFob, rgX},
    {41, 14, &TRegistro88T::CPFCNPJFrete, rgN},
    {55, 2, &TRegistro88T::UFFrete, rgX},
    {57, 14, &TRegistro88T::IeFrete, rgXC},
    {71, 1, &TRegistro88T::Modal, rgIC},
    {72, 7, &TRegistro88T::Placa1, rgX},
    {79, 2, &TRegistro88T::UFPlaca1, rgX},
    {81, 7, &TRegistro88T::Placa2, rgX},
    {88, 2, &TRegistro88T::UFPlaca2, rgX},
    {90, 7, &TRegistro88T::Placa3, rgX},
    {97, 2, &TRegistro88T::UFPlaca3, rgX},
    {99, 28, {}, rgB},
};

using C88SP02 = TCampo<TRegistro88SP02>;
// Ends at place 156 + 2 - 1 = 157, so a length check against 126 does not fit this line.
const C88SP02 Layout88SP02[] = {
    {1, 6, "88SP02", rgLiteral},
    {7, 8, &TRegistro88SP02::DataEstoque, rgD},
    {15, 14, &TRegistro88SP02::CodProduto, rgX},
    {29, 53, &TRegistro88SP02::Descricao, rgX},
    {82, 6, &TRegistro88SP02::UnidadeMedida, rgX},
    {88, 13, &TRegistro88SP02::Quantidade, rgV3},
    {101, 13, &TRegistro88SP02::ValorUnitario, rgV2},
    {114, 13, &TRegistro88SP02::ValorTotal, rgV2},
    {127, 1, &TRegistro88SP02::CodigoPosse, rgX},
    {128, 14, &TRegistro88SP02::Cnpj, rgN},
    {142, 14, &TRegistro88SP02::Ie, rgXC},
    {156, 2, &TRegistro88SP02::Uf, rgX},
};

using C88SP03 = TCampo<TRegistro88SP03>;
// Ends at place 144. Modelo and Cfop use X, where Layout50 fills Modelo with zeros and cleans
// Cfop, so both must arrive in final form.
const C88SP03 Layout88SP03[] = {
    {1, 6, "88SP03", rgLiteral},
    {7, 14, &TRegistro88SP03::Cnpj, rgN},
    {21, 14, &TRegistro88SP03::Ie, rgXC},
    {35, 8, &TRegistro88SP03::DataRecebimento, rgD},
    {43, 2, &TRegistro88SP03::Uf, rgX},
    {45, 2, &TRegistro88SP03::Modelo, rgX},
    {47, 3, &TRegistro88SP03::Serie, rgX},
    {50, 6, &TRegistro88SP03::Numero, rgN0},
    {56, 4, &TRegistro88SP03::Cfop, rgX},
    {60, 1, &TRegistro88SP03::Emitente, rgX},
    {61, 13, &TRegistro88SP03::ValorTotal, rgV2},
    {74, 13, &TRegistro88SP03::BaseCalculo, rgV2},
    {87, 13, &TRegistro88SP03::ValorIcms, rgV2},
    {100, 13, &TRegistro88SP03::Isentas, rgV2},
    {113, 13, &TRegistro88SP03::Outras, rgV2},
    {126, 4, &TRegistro88SP03::Aliquota, rgV2},
    {130, 1, &TRegistro88SP03::Situacao, rgX},
    {131, 1, &TRegistro88SP03::BeneficioFiscal, rgX},
    {132, 4, &TRegistro88SP03::AliquotaInterna, rgV2},
    {136, 8, &TRegistro88SP03::DataEmissao, rgD},
    {144, 1, &TRegistro88SP03::MicroEmpresa, rgX},
};

using C88STES = TCampo<TRegistro88STES>;
// Ends at place 79. Quantidade goes through V2 and carries two decimals, not three as in Layout54:
// 1.5 gives "0000000000150".
const C88STES Layout88STES[] = {
    {1, 6, "88STES", rgLiteral},
    {7, 14, &TRegistro88STES::CNPJ, rgN},
    {21, 8, &TRegistro88STES::DataInventario, rgD},
    {29, 14, &TRegistro88STES::CodigoProduto, rgN0},
    {43, 13, &TRegistro88STES::Quantidade, rgV2},
    {56, 12, &TRegistro88STES::VlrICMSST, rgV2},
    {68, 12, &TRegistro88STES::VlrICMSOP, rgV2},
};

// The item number formatted "000", then treated as N.
QString NumeroItem88STITNF(const TRegistro88STITNF& R) { return FormatFloat(QStringLiteral("000"), R.NumeroItem); }

using C88STITNF = TCampo<TRegistro88STITNF>;
// Ends at place 194 + 44 - 1 = 237. CodigoProduto gets zeros on the left up to 60 places. ChaveNFE
// is cleaned, so a key of 44 digits written in groups with blanks still fits.
const C88STITNF Layout88STITNF[] = {
    {1, 8, "88STITNF", rgLiteral},
    {9, 14, &TRegistro88STITNF::CNPJ, rgN},
    {23, 2, &TRegistro88STITNF::Modelo, rgX},
    {25, 3, &TRegistro88STITNF::Serie, rgX},
    {28, 9, &TRegistro88STITNF::Numero, rgN0},
    {37, 4, &TRegistro88STITNF::CFOP, rgX},
    {41, 3, &TRegistro88STITNF::CST, rgX},
    {44, 3, &NumeroItem88STITNF, rgN},
    {47, 8, &TRegistro88STITNF::DataEntrada, rgD},
    {55, 60, &TRegistro88STITNF::CodigoProduto, rgN0},
    {115, 11, &TRegistro88STITNF::Quantidade, rgV2},
    {126, 12, &TRegistro88STITNF::VlrProduto, rgV2},
    {138, 12, &TRegistro88STITNF::ValorDesconto, rgV2},
    {150, 12, &TRegistro88STITNF::BaseICMSOP, rgV2},
    {162, 12, &TRegistro88STITNF::BaseICMSST, rgV2},
    {174, 4, &TRegistro88STITNF::AliquotaICMSOP, rgV2},
    {178, 4, &TRegistro88STITNF::AliquotaICMSST, rgV2},
    {182, 12, &TRegistro88STITNF::VlrIPI, rgV2},
    {194, 44, &TRegistro88STITNF::ChaveNFE, rgN},
};

// clang-format on

}  // namespace

// The record type alone selects the overload, and with it the table; a further register needs a
// record type, a table and a function like these.
QString Linha(const TRegistro10& R) { return MontaLinha(R, Layout10); }
QString Linha(const TRegistro11& R) { return MontaLinha(R, Layout11); }
QString Linha(const TRegistro50& R) { return MontaLinha(R, Layout50); }
QString Linha(const TRegistro51& R) { return MontaLinha(R, Layout51); }
QString Linha(const TRegistro53& R) { return MontaLinha(R, Layout53); }
QString Linha(const TRegistro54& R) { return MontaLinha(R, Layout54); }
QString Linha(const TRegistro55& R) { return MontaLinha(R, Layout55); }
QString Linha(const TRegistro56& R) { return MontaLinha(R, Layout56); }
QString Linha(const TRegistro60M& R) { return MontaLinha(R, Layout60M); }
QString Linha(const TRegistro60A& R) { return MontaLinha(R, Layout60A); }
QString Linha(const TRegistro60D& R) { return MontaLinha(R, Layout60D); }
QString Linha(const TRegistro60I& R) { return MontaLinha(R, Layout60I); }
QString Linha(const TRegistro60R& R) { return MontaLinha(R, Layout60R); }
QString Linha(const TRegistro61& R) { return MontaLinha(R, Layout61); }
QString Linha(const TRegistro61R& R) { return MontaLinha(R, Layout61R); }
QString Linha(const TRegistro70& R) { return MontaLinha(R, Layout70); }
QString Linha(const TRegistro71& R) { return MontaLinha(R, Layout71); }
QString Linha(const TRegistro74& R) { return MontaLinha(R, Layout74); }
QString Linha(const TRegistro75& R) { return MontaLinha(R, Layout75); }
QString Linha(const TRegistro76& R) { return MontaLinha(R, Layout76); }
QString Linha(const TRegistro77& R) { return MontaLinha(R, Layout77); }
QString Linha(const TRegistro85& R) { return MontaLinha(R, Layout85); }
QString Linha(const TRegistro86& R) { return MontaLinha(R, Layout86); }
QString Linha(const TRegistro88Ean& R) { return MontaLinha(R, Layout88Ean); }
QString Linha(const TRegistro88EC& R) { return MontaLinha(R, Layout88EC); }
QString Linha(const TRegistro88SF& R) { return MontaLinha(R, Layout88SF); }
QString Linha(const TRegistro88C& R) { return MontaLinha(R, Layout88C); }
QString Linha(const TRegistro88D& R) { return MontaLinha(R, Layout88D); }
QString Linha(const TRegistro88E& R) { return MontaLinha(R, Layout88E); }
QString Linha(const TRegistro88T& R) { return MontaLinha(R, Layout88T); }
QString Linha(const TRegistro88SP02& R) { return MontaLinha(R, Layout88SP02); }
QString Linha(const TRegistro88SP03& R) { return MontaLinha(R, Layout88SP03); }
QString Linha(const TRegistro88STES& R) { return MontaLinha(R, Layout88STES); }
QString Linha(const TRegistro88STITNF& R) { return MontaLinha(R, Layout88STITNF); }
// The three functions from here on read the same TRegistro10 as the first Linha, so their names
// have to select the table.
QString Linha88SME(const TRegistro10& R) { return MontaLinha(R, Layout88SME); }
QString Linha88SMS(const TRegistro10& R) { return MontaLinha(R, Layout88SMS); }
// Returns 30 characters, not a finished line; what follows them has to be appended by the caller.
QString Inicio90(const TRegistro10& R) { return MontaLinha(R, LayoutInicio90); }

}  // namespace SintegraLayout
