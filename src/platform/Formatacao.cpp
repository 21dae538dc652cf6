/*
 * Turns numbers, currency and dates into text and reads them back, with separators and date
 * formats coming from a TFormatSettings. Numeric masks are parsed once per thread into sections,
 * then written either by a short integer-only path or by a general engine working on a
 * TNumeroDecimal. The two directive formatters build such masks and hand them to FormatFloat, so
 * their fixed-point fields round the same way. The text readers come as Try variants returning
 * false, throwing variants raising EConvertError, and Def variants returning a fallback. Date
 * output walks its mask recursively, while date input follows the field order of the short date
 * format.
 */
#include "Formatacao.h"

#include "Exception.h"
#include "NumeroDecimal.h"
#include "Relogio.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// The settings are built once, on the first call, and the reference stays valid for the rest of
// the program. The values are those of a default-constructed TFormatSettings.
const TFormatSettings& FormatoBrasil()
{
    static const TFormatSettings f;
    return f;
}

// ---------------------------------------------------------------- numbers

namespace {
// One section of a number mask, taken apart.
struct TSecao {
    struct TItem {
        bool Digito;    // a placeholder ('0' or '#')
        bool Zero;      // '0'
        QString Texto;  // the literal text when not a placeholder
    };
    // Placeholders and literals in mask order, split at the first unquoted point. Adjacent
    // literals are merged into one item.
    QList<TItem> Inteira, Decimal;
    bool TemPonto = false, Milhar = false;
    // MinInteiros and MinDecimais are the digits written even when they are zero; MaxDecimais is
    // the number of decimals the value is rounded to.
    int MinInteiros = 0, MaxDecimais = 0, MinDecimais = 0;
};

// Splits a mask at the semicolons outside quotes. The quotes stay in the text because LeSecao
// still needs them to tell literals from placeholders: 0.00;"a;b" gives two sections, the second
// still quoted. The result has at least one section, even for an empty mask.
QStringList SeparaSecoes(const QString& Mascara)
{
    QStringList secoes{QString()};
    QChar aspa;
    for (QChar c : Mascara) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == '\'' || c == '"') {
            aspa = c;
        } else if (c == ';') {
            secoes.append(QString());
            continue;
        }
        secoes.last() += c;
    }
    return secoes;
}

// Reads one section left to right. TemPonto decides which list receives each item, so it must be
// set before the decimal placeholders are reached.
TSecao LeSecao(const QString& Texto)
{
    TSecao s;
    auto literal = [&s](const QString& t) {
        QList<TSecao::TItem>& lista = s.TemPonto ? s.Decimal : s.Inteira;
        if (!lista.isEmpty() && !lista.last().Digito)
            lista.last().Texto += t;
        else
            lista.append({false, false, t});
    };
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto[i];
        if (c == '\'' || c == '"') {
            const qsizetype fim = Texto.indexOf(c, i + 1);
            // A quote that is not closed takes the rest of the section as literal text.
            const qsizetype ate = fim < 0 ? Texto.size() : fim;
            literal(Texto.mid(i + 1, ate - i - 1));
            i = ate;
        } else if (c == '0' || c == '#') {
            (s.TemPonto ? s.Decimal : s.Inteira).append({true, c == '0', QString()});
        } else if (c == '.' && !s.TemPonto) {
            s.TemPonto = true;
        } else if (c == ',') {
            // A comma is never written as text. Before the point it turns thousands on for the
            // whole integer part, wherever it stands; after the point it has no effect.
            if (!s.TemPonto)
                s.Milhar = true;
        } else {
            // A second point also ends here, as literal text.
            literal(QString(c));
        }
    }
    bool achouZero = false;
    // Counts placeholders from the first '0' onwards, because the flag stays true once set:
    // "#,##0" gives 1, and "0##" gives 3 although two of them are '#'.
    for (const auto& it : s.Inteira)
        if (it.Digito && (achouZero = achouZero || it.Zero))
            ++s.MinInteiros;
    int n = 0;
    for (const auto& it : s.Decimal)
        if (it.Digito) {
            ++n;
            // The position of the last '0' is the minimum, so "0.0#" gives a minimum of 1 and a
            // maximum of 2.
            if (it.Zero)
                s.MinDecimais = n;
        }
    s.MaxDecimais = n;
    return s;
}

// Writes N under one section. N must already be rounded to S.MaxDecimais, since further decimals
// are not written and not rounded here. The sign comes from ComSinal alone and goes before any
// leading literal.
QString Aplica(const TSecao& S, const TNumeroDecimal& N, bool ComSinal, const TFormatSettings& F)
{
    QString inteira = QString::fromLatin1(N.ParteInteira());
    // Zero padding comes before the digits are shared out, so padded zeros get thousands
    // separators too: 5 under "0,000" becomes 0005, then 0, the separator and 005.
    if (inteira.size() < S.MinInteiros)
        inteira = QString(S.MinInteiros - inteira.size(), u'0') + inteira;
    QString decimal = QString::fromLatin1(N.ParteDecimal());
    if (decimal.size() < S.MinDecimais)
        decimal += QString(S.MinDecimais - decimal.size(), u'0');

    QString r = ComSinal ? QStringLiteral("-") : QString();
    int lugares = 0;
    for (const auto& it : S.Inteira)
        lugares += it.Digito ? 1 : 0;
    // Digits go to the placeholders from the right; extra digits join the first one.
    qsizetype proximo = 0;  // next digit of 'inteira' to write
    auto escreveAte = [&](qsizetype ate) {
        for (; proximo < ate; ++proximo) {
            r += inteira[proximo];
            // Separators depend on the digits still to come, not on the mask, so the position of
            // the comma in the mask does not matter.
            const qsizetype restantes = inteira.size() - proximo - 1;
            if (S.Milhar && restantes > 0 && restantes % 3 == 0)
                r += F.ThousandSeparator;
        }
    };
    int lugar = 0;
    for (const auto& it : S.Inteira) {
        if (!it.Digito) {
            r += it.Texto;
            continue;
        }
        // This placeholder is number 'lugar' of 'lugares'; it takes the digit that many places from the right.
        escreveAte(inteira.size() - (lugares - 1 - lugar));
        ++lugar;
    }
    escreveAte(inteira.size());  // a mask without integer placeholders still shows the integer part

    int casa = 0;
    bool ponto = false;
    for (const auto& it : S.Decimal) {
        if (!it.Digito) {
            r += it.Texto;
            continue;
        }
        // The separator waits for the first decimal digit, so 5 under "0.##" shows no dangling
        // separator. Literals of the decimal part are written even when the digits have run out.
        if (casa < decimal.size()) {
            if (!ponto) {
                r += F.DecimalSeparator;
                ponto = true;
            }
            r += decimal[casa];
        }
        ++casa;
    }
    return r;
}

// A mask taken apart: its sections' texts and each section read. A program uses a few
// masks for all its numbers (a legal file writes one per field of every line): each
// thread keeps those it used, so a mask is read once, not once per number.
struct TMascara {
    QStringList Secoes;
    // Same order and size as Secoes, so one index serves both lists.
    QList<TSecao> Lidas;
    // One section of placeholders only, no thousands, every decimal one a '0' ("0.00",
    // "#0.00", "0"): the text is the sign, the integer digits (at least MinInteiros) and
    // exactly MaxDecimais decimals, written without the general engine.
    bool Simples = false;
};

bool MascaraSimples(const TMascara& M)
{
    // Several sections would need the choice by sign and by zero, which the short path does not
    // make.
    if (M.Lidas.size() != 1)
        return false;
    const TSecao& s = M.Lidas[0];
    const auto digitos = [](const QList<TSecao::TItem>& Itens) {
        return std::all_of(Itens.begin(), Itens.end(), [](const TSecao::TItem& i) { return i.Digito; });
    };
    // Comparing the two counts also admits "0.#0": its last '0' forces both decimals out, so the
    // '#' changes nothing.
    return !s.Milhar && digitos(s.Inteira) && digitos(s.Decimal) && s.MinDecimais == s.MaxDecimais;
}

// The text of a simple mask (TMascara::Simples) for Valor x 10^-Decimais, a magnitude and
// its sign, rounded half away from zero to the mask's decimals as the general engine
// rounds them; false when the magnitude does not fit the arithmetic (the general engine
// writes it then).
bool FormataSimples(const TSecao& S, quint64 Magnitude, int Decimais, bool Negativo, const TFormatSettings& F,
                    QString& Texto)
{
    static constexpr quint64 Potencias[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                            10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL};
    const int casas = S.MaxDecimais;
    // The power table ends at 10^10, and both values index it directly or through their
    // difference.
    if (casas > 10 || Decimais > 10)
        return false;
    quint64 q = Magnitude;
    if (casas < Decimais) {
        // A raw 12350 with 4 decimals under "0.00" has unidade 100: q becomes 123 and resto 50, so
        // it rounds up to 124, that is 1.24. With 12349 resto is 49 and the result stays 1.23. The
        // unit is at least 10 and a power of ten, so its half is exact.
        const quint64 unidade = Potencias[Decimais - casas];
        const quint64 resto = q % unidade;
        q /= unidade;
        if (resto >= unidade / 2)
            ++q;  // the first digit dropped is 5 or more
    } else if (casas > Decimais) {
        const quint64 fator = Potencias[casas - Decimais];
        // Tested before the multiplication, because unsigned overflow would wrap silently. Texto
        // is still untouched at this point, so the caller can fall back to the general engine.
        if (q > std::numeric_limits<quint64>::max() / fator)
            return false;
        q *= fator;
    }
    const quint64 escala = Potencias[casas];
    char inteira[24];
    const auto fim = std::to_chars(inteira, inteira + sizeof inteira, q / escala).ptr;
    // A zero integer part has no digits of its own: only the mask's zeros.
    const int digitos = q / escala == 0 ? 0 : int(fim - inteira);
    Texto.clear();
    Texto.reserve(1 + std::max(digitos, S.MinInteiros) + 1 + casas);
    // Tested after rounding, so -0.001 under "0.00" loses its minus.
    if (Negativo && q != 0)
        Texto += u'-';
    for (int i = digitos; i < S.MinInteiros; ++i)
        Texto += u'0';
    for (int i = 0; i < digitos; ++i)
        Texto += QLatin1Char(inteira[i]);
    if (casas > 0) {
        Texto += F.DecimalSeparator;
        // Each decimal is taken by its own power, which keeps inner zeros: q = 105 with 2 decimals
        // leaves 5, and 5 / 10 % 10 gives the '0' before the '5'.
        const quint64 decimal = q % escala;
        for (int i = casas - 1; i >= 0; --i)
            Texto += QLatin1Char(char('0' + decimal / Potencias[i] % 10));
    }
    return true;
}

// The reference points into the thread's cache and holds only until a later call on the same
// thread adds a mask, since inserting or clearing can move or destroy the entries. Use it before
// formatting with a different mask.
const TMascara& MascaraLida(const QString& Mascara)
{
    thread_local QHash<QString, TMascara> lidas;
    auto it = lidas.constFind(Mascara);
    if (it != lidas.constEnd())
        return *it;
    // At 256 masks the whole cache is dropped and refilled on demand; nothing tracks which entries
    // are used most.
    if (lidas.size() >= 256)
        lidas.clear();  // masks built from data: bounded
    TMascara m;
    m.Secoes = SeparaSecoes(Mascara);
    for (const QString& secao : m.Secoes)
        m.Lidas.append(LeSecao(secao));
    m.Simples = MascaraSimples(m);
    return *lidas.insert(Mascara, std::move(m));
}

// The mask engine of FormatFloat and FormatCurr over an exact decimal value.
QString FormataMascara(const QString& Mascara, const TNumeroDecimal& Valor, const TFormatSettings& F)
{
    const TMascara& mascara = MascaraLida(Mascara);
    const QStringList& secoes = mascara.Secoes;
    // A section that is absent or empty falls back to the first one. The order is positive,
    // negative, zero.
    auto secao = [&secoes](int i) { return i < secoes.size() && !secoes[i].isEmpty() ? i : 0; };
    int escolhida = Valor.Zero() ? secao(2) : Valor.Negativo ? secao(1) : 0;
    const TSecao* s = &mascara.Lidas[escolhida];
    TNumeroDecimal n = Valor;
    // Rounding works on a copy because Valor may be needed again below, under a section with
    // another number of decimals.
    ArredondaNumero(n, s->MaxDecimais, raMeioAcima);
    // A value that rounds to zero is written by the zero section: -0.004 under "0.00;(0.00);none"
    // starts in section 1, rounds to zero and moves to section 2. The second rounding restarts
    // from Valor, since the zero section may keep more decimals and show digits the first one
    // dropped.
    if (n.Zero() && !Valor.Zero() && escolhida != secao(2)) {
        escolhida = secao(2);
        s = &mascara.Lidas[escolhida];
        n = Valor;
        ArredondaNumero(n, s->MaxDecimais, raMeioAcima);
    }
    // Only the first section gets an automatic minus; a negative section has to carry its own
    // mark, such as parentheses.
    const bool sinal = n.Negativo && escolhida == 0;
    n.Negativo = false;
    return Aplica(*s, n, sinal, F);
}

// The general text of a decimal value: positional, or with an exponent when
// Cientifico says so.
QString TextoGeral(const TNumeroDecimal& N, bool Cientifico, const TFormatSettings& F)
{
    if (N.Zero())
        return QStringLiteral("0");
    QString r = N.Negativo ? QStringLiteral("-") : QString();
    if (Cientifico) {
        r += QChar(N.Digitos[0]);
        if (N.Digitos.size() > 1)
            r += F.DecimalSeparator + QString::fromLatin1(N.Digitos.substr(1));
        // Inteiros counts the digits before the point, so the exponent is one less: 123 has 3 and
        // gives E2. Unlike TextoCientifico, a positive exponent gets no plus and no padding.
        return r + u'E' + QString::number(N.Inteiros - 1);
    }
    const std::string inteira = N.ParteInteira(), decimal = N.ParteDecimal();
    r += inteira.empty() ? QStringLiteral("0") : QString::fromLatin1(inteira);
    if (!decimal.empty())
        r += F.DecimalSeparator + QString::fromLatin1(decimal);
    return r;
}

QString NaoFinito(double Valor)
{
    // NaN is tested first because its comparison with zero is false and it would come out as INF.
    return std::isnan(Valor) ? QStringLiteral("NAN") : Valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}
}  // namespace

QString FormatFloat(const QString& Mascara, double Valor, const TFormatSettings& Formato)
{
    if (!std::isfinite(Valor))
        return NaoFinito(Valor);
    if (Mascara.isEmpty())
        return FloatToStr(Valor, Formato);
    // A whole number (a quantity, mostly) under a simple mask is its digits as they are.
    if (const TMascara& m = MascaraLida(Mascara); m.Simples && std::fabs(Valor) < 9007199254740992.0 &&
                                                   Valor == std::trunc(Valor)) {
        QString texto;
        if (FormataSimples(m.Lidas[0], quint64(std::fabs(Valor)), 0, Valor < 0, Formato, texto))
            return texto;
    }
    // The exact binary value is what gets rounded, not the short decimal it is usually written as:
    // 1.005 is stored slightly below that, so "0.00" gives 1.00 and not 1.01.
    return FormataMascara(Mascara, DecimalExato(Valor), Formato);
}

QString FormatCurr(const QString& Mascara, Currency Valor, const TFormatSettings& Formato)
{
    if (Mascara.isEmpty())
        return CurrToStr(Valor, Formato);
    if (const TMascara& m = MascaraLida(Mascara); m.Simples) {
        // The raw integer holds the amount with 4 implied decimals, so no floating point is
        // involved. The magnitude is negated as unsigned because the lowest qint64 has no positive
        // counterpart.
        const qint64 bruto = Valor.Raw();
        QString texto;
        if (FormataSimples(m.Lidas[0], bruto < 0 ? quint64(0) - quint64(bruto) : quint64(bruto), 4, bruto < 0, Formato,
                           texto))
            return texto;
    }
    return FormataMascara(Mascara, DecimalDeInteiro(Valor.Raw(), 4), Formato);
}

QString FloatToStr(double Valor, const TFormatSettings& Formato)
{
    if (!std::isfinite(Valor))
        return NaoFinito(Valor);
    const TNumeroDecimal n = DecimalDe15Digitos(Valor);
    // The exponent form starts above 15 integer digits or below 0.00001: that value has Inteiros
    // -4 and stays positional, while 0.000001 has -5 and is written as 1E-6.
    return TextoGeral(n, !n.Zero() && (n.Inteiros > 15 || n.Inteiros < -4), Formato);
}

QString CurrToStr(Currency Valor, const TFormatSettings& Formato)
{
    // Currency text never takes the exponent form, whatever its size.
    return TextoGeral(DecimalDeInteiro(Valor.Raw(), 4), false, Formato);
}

// Accepts either a comma or a point as the decimal mark, whatever the format settings say, and no
// thousands separators: "1.234" is read as a little over one, and "1.234,56" is refused for having
// two marks. Valor keeps its old content on failure.
bool TryStrToFloat(const QString& Texto, double& Valor)
{
    QString t = Texto.trimmed();
    // std::from_chars does not accept a leading plus.
    if (t.startsWith('+'))
        t.remove(0, 1);
    if (t.count(',') + t.count('.') > 1)
        return false;
    t.replace(',', '.');
    const QByteArray b = t.toLatin1();
    if (b.isEmpty() || t.size() != b.size())
        return false;
    // No "inf", "nan" nor hexadecimal: the text must start as a decimal number.
    const char p = b[b[0] == '-' ? 1 : 0];
    if (!((p >= '0' && p <= '9') || p == '.'))
        return false;
    double v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v, std::chars_format::general);
    // The end pointer must reach the end of the text, otherwise "12abc" would pass as 12. Results
    // out of the range of a double are refused too.
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size())
        return false;
    Valor = v;
    return true;
}

double StrToFloat(const QString& Texto)
{
    double v = 0;
    if (!TryStrToFloat(Texto, v))
        throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(Texto));
    return v;
}

double StrToFloatDef(const QString& Texto, double Padrao)
{
    double v = 0;
    return TryStrToFloat(Texto, v) ? v : Padrao;
}

// Normalizes typed text to an optional minus, digits and at most one point, and returns an empty
// string when it is invalid. A valid result is never empty, so the callers use emptiness as the
// error test. "1.234,56" gives 1234.56, ",5" gives 0.5 and "5," gives 5.
QString DecimalDigitado(const QString& Texto)
{
    QString t = Texto.trimmed();
    QString sinal;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        if (t.at(0) == u'-')
            sinal = QStringLiteral("-");
        t.remove(0, 1);
    }
    const qsizetype virgula = t.indexOf(u',');
    if (virgula != t.lastIndexOf(u','))
        return QString();
    QString inteira = virgula < 0 ? t : t.left(virgula);
    QString decimais = virgula < 0 ? QString() : t.mid(virgula + 1);
    const qsizetype pontos = inteira.count(u'.');
    // This makes the reading of a point depend on its company: "1.234" is 1.234, but "1.234,0" and
    // "1.234.567" treat points as thousands.
    if (virgula < 0 && pontos == 1) {
        // A lone point: the decimal point of a numeric keypad.
        decimais = inteira.mid(inteira.indexOf(u'.') + 1);
        inteira = inteira.left(inteira.indexOf(u'.'));
    } else if (pontos > 0) {
        // Thousands in threes after the first group.
        const QStringList grupos = inteira.split(u'.');
        // Group lengths are checked before the join, since afterwards "12.34,5" could not be told
        // from a correctly grouped number.
        if (grupos.first().isEmpty() || grupos.first().size() > 3)
            return QString();
        for (qsizetype i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3)
                return QString();
        inteira = grupos.join(QString());
    }
    const auto digitos = [](const QString& D) {
        for (QChar c : D)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    // A lone sign or separator leaves both parts empty and is refused. The digit test also catches
    // inner spaces, a second sign and points after the comma.
    if ((inteira.isEmpty() && decimais.isEmpty()) || !digitos(inteira) || !digitos(decimais))
        return QString();
    return sinal + (inteira.isEmpty() ? QStringLiteral("0") : inteira) +
           (decimais.isEmpty() ? QString() : u'.' + decimais);
}

bool TryNumeroDigitado(const QString& Texto, double& Valor)
{
    const QString d = DecimalDigitado(Texto);
    return !d.isEmpty() && TryStrToFloat(d, Valor);
}

bool TryMoedaDigitada(const QString& Texto, Currency& Valor)
{
    const QString d = DecimalDigitado(Texto);
    return !d.isEmpty() && Currency::TryFromString(d, Valor);
}

Currency MoedaDigitada(const QString& Texto)
{
    Currency v;
    if (!TryMoedaDigitada(Texto, v))
        throw EConvertError(QStringLiteral("'%1' não é um valor monetário válido").arg(Texto));
    return v;
}

Currency MoedaDigitadaDef(const QString& Texto, Currency Padrao)
{
    Currency v;
    return TryMoedaDigitada(Texto, v) ? v : Padrao;
}

// Trailing zeros count, so "1,50" gives 2. Invalid text gives 0 as well, the same as a whole
// number.
int DecimaisDigitados(const QString& Texto)
{
    const QString d = DecimalDigitado(Texto);
    const qsizetype ponto = d.indexOf(u'.');
    return ponto < 0 ? 0 : int(d.size() - ponto - 1);
}

Currency StrToCurr(const QString& Texto) { return Currency::FromString(Texto); }

Currency StrToCurrDef(const QString& Texto, Currency Padrao)
{
    Currency v;
    return Currency::TryFromString(Texto, v) ? v : Padrao;
}

namespace {
// Takes surrounding spaces, one optional sign and then ASCII digits only, so a separator such as
// the one in "1.000" makes the text invalid.
bool LeInteiro(const QString& Texto, qint64 Minimo, qint64 Maximo, qint64& Valor)
{
    const QString t = Texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negativo = t[i++] == '-';
    if (i == t.size())
        return false;
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > quint64(Maximo) + 1)
            return false;
    }
    // The negative side reaches one further: with the 32-bit limits -2147483648 passes and
    // 2147483648 does not.
    if (negativo ? v > quint64(Maximo) + 1 : v > quint64(Maximo))
        return false;
    // Negating while still unsigned lets the lowest 64-bit value be formed without signed
    // overflow.
    Valor = negativo ? qint64(0 - v) : qint64(v);
    return Valor >= Minimo;
}
}  // namespace

int StrToInt(const QString& Texto)
{
    qint64 v = 0;
    if (!LeInteiro(Texto, INT32_MIN, INT32_MAX, v))
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(Texto));
    return int(v);
}

int StrToIntDef(const QString& Texto, int Padrao)
{
    qint64 v = 0;
    return LeInteiro(Texto, INT32_MIN, INT32_MAX, v) ? int(v) : Padrao;
}

qint64 StrToInt64(const QString& Texto)
{
    qint64 v = 0;
    if (!LeInteiro(Texto, INT64_MIN, INT64_MAX, v))
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(Texto));
    return v;
}

qint64 StrToInt64Def(const QString& Texto, qint64 Padrao)
{
    qint64 v = 0;
    return LeInteiro(Texto, INT64_MIN, INT64_MAX, v) ? v : Padrao;
}

QString BoolToStr(bool Valor) { return Valor ? QStringLiteral("-1") : QStringLiteral("0"); }

// Numbers are tried before words, and any nonzero one is true, so the "-1" written by BoolToStr
// reads back as true.
bool StrToBool(const QString& Texto)
{
    double v = 0;
    if (TryStrToFloat(Texto, v))
        return v != 0;
    const QString t = Texto.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' não é um valor booleano válido").arg(Texto));
}

// ---------------------------------------------------------------- Format

namespace {
[[noreturn]] void FormatoInvalido(const QString& Mascara)
{
    throw EConvertError(QStringLiteral("Formato '%1' inválido ou incompatível com o argumento").arg(Mascara));
}

// Booleans and floating types are not in the list, so passing a double to a %d directive throws
// instead of truncating.
bool EhInteiro(const QVariant& V)
{
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
}  // namespace

// Handles directives of the form %[index:][-][width][.precision]type. Text that does not fit, a
// missing argument or an argument of the wrong type throws EConvertError, unlike FormatNumeros,
// which copies what it can't use.
QString Format(const QString& Mascara, const QList<QVariant>& Args, const TFormatSettings& Formato)
{
    QString r;
    qsizetype proximo = 0;  // the next argument
    auto argumento = [&]() -> const QVariant& {
        if (proximo >= Args.size())
            FormatoInvalido(Mascara);
        return Args[proximo++];
    };
    // A number of the directive, or '*' taken from the arguments; -1 when absent.
    auto numero = [&](qsizetype& i) -> int {
        if (i < Mascara.size() && Mascara[i] == u'*') {
            ++i;
            const QVariant& a = argumento();
            if (!EhInteiro(a))
                FormatoInvalido(Mascara);
            return a.toInt();
        }
        int n = -1;
        // isDigit also accepts digits of other scripts, whose codes would break the subtraction of
        // '0'; the limit of 128 keeps it to ASCII.
        while (i < Mascara.size() && Mascara[i].isDigit() && Mascara[i].unicode() < 128)
            n = (n < 0 ? 0 : n * 10) + (Mascara[i++].unicode() - '0');
        return n;
    };
    for (qsizetype i = 0; i < Mascara.size(); ++i) {
        if (Mascara[i] != u'%') {
            r += Mascara[i];
            continue;
        }
        ++i;
        if (i < Mascara.size() && Mascara[i] == u'%') {
            r += u'%';
            continue;
        }
        // The first number may be an index or a width, and only the character after it tells: in
        // "%1:5d" the 1 is followed by a colon and 5 is the width, while in "%5d" the 5 stays as
        // the width.
        int largura = numero(i);
        if (i < Mascara.size() && Mascara[i] == u':') {  // the number was the argument's index
            if (largura < 0)
                FormatoInvalido(Mascara);
            // The index moves the running position for good: after "%1:s" a plain "%s" takes
            // argument 2. Indices start at zero, and argumento checks the upper limit.
            proximo = largura;
            ++i;
            largura = -1;
        }
        bool esquerda = false;
        if (i < Mascara.size() && Mascara[i] == u'-') {
            esquerda = true;
            ++i;
        }
        // Reads the width only if the first number was absent or turned out to be an index, as in
        // "%-5d" or "%1:-5d".
        if (largura < 0)
            largura = numero(i);
        int precisao = -1;
        if (i < Mascara.size() && Mascara[i] == u'.') {
            ++i;
            // A point without a number means precision 0, which differs from no point at all, kept
            // as -1.
            precisao = qMax(numero(i), 0);
        }
        if (i >= Mascara.size())
            FormatoInvalido(Mascara);
        const QChar tipo = Mascara[i].toLower();
        const QVariant& a = argumento();
        QString campo;
        if (tipo == u'd' || tipo == u'u' || tipo == u'x') {
            if (!EhInteiro(a))
                FormatoInvalido(Mascara);
            // 32-bit unsigned values fit a qint64, so only the types that can be 64 bits wide need
            // the unsigned route.
            const bool semSinal = a.typeId() == QMetaType::ULongLong || a.typeId() == QMetaType::ULong;
            const qint64 v = semSinal ? qint64(a.toULongLong()) : a.toLongLong();
            QString digitos;
            // Negative values are shown as 64 bits whatever their original type: an int of -1
            // gives sixteen F's here, and 18446744073709551615 under %u.
            if (tipo == u'x')
                digitos = QString::number(quint64(v), 16).toUpper();
            else if (tipo == u'u')
                digitos = QString::number(quint64(v));
            else
                digitos = semSinal ? QString::number(a.toULongLong()) : QString::number(v < 0 ? 0 - quint64(v) : quint64(v));
            // For integers the precision is a minimum number of digits. Padding comes before the
            // sign, so "%.5d" with -42 gives -00042.
            if (precisao > digitos.size())
                digitos = QString(precisao - digitos.size(), u'0') + digitos;
            campo = (tipo == u'd' && !semSinal && v < 0 ? QStringLiteral("-") : QString()) + digitos;
        } else if (tipo == u's') {
            if (a.typeId() == QMetaType::QString)
                campo = a.toString();
            else if (a.typeId() == QMetaType::QChar)
                campo = QString(a.toChar());
            else
                FormatoInvalido(Mascara);
            // For text the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
            if (precisao >= 0 && campo.size() > precisao)
                campo.truncate(precisao);
        } else if (tipo == u'f' || tipo == u'n') {
            // Integers are refused here; the caller has to pass a double or a float.
            if (a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float)
                FormatoInvalido(Mascara);
            const int casas = precisao < 0 ? 2 : precisao;
            QString mascara = tipo == u'n' ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (casas > 0)
                mascara += u'.' + QString(casas, u'0');
            campo = FormatFloat(mascara, a.toDouble(), Formato);
        } else {
            FormatoInvalido(Mascara);
        }
        // The width only pads. A longer field is kept whole, so columns can shift but no digits
        // are lost.
        if (largura > campo.size())
            campo = esquerda ? campo + QString(largura - campo.size(), u' ') : QString(largura - campo.size(), u' ') + campo;
        r += campo;
    }
    return r;
}

namespace {
// Valor rounded to Precisao significant digits (at least 1), an exact half of the
// exact binary value away from zero.
TNumeroDecimal Significativos(double Valor, int Precisao)
{
    TNumeroDecimal n = DecimalExato(Valor);
    // Significant digits become a number of decimals, which may be negative: 12345 with precision
    // 3 has Inteiros 5, so 3 - 5 = -2 rounds at the hundreds.
    if (!n.Zero())
        ArredondaNumero(n, Precisao - n.Inteiros, raMeioAcima);
    return n;
}

// "%e": one digit, Precisao - 1 decimals, "E", the exponent's sign and at least three digits.
QString TextoCientifico(double Valor, int Precisao, const TFormatSettings& F)
{
    const TNumeroDecimal n = Significativos(Valor, Precisao);
    std::string digitos = n.Zero() ? std::string("0") : n.Digitos;
    // Fixes the length at Precisao, filling with zeros, so zero at precision 3 shows as 0, the
    // separator and 00.
    digitos.resize(size_t(Precisao), '0');
    QString r = n.Negativo ? QStringLiteral("-") : QString();
    r += QChar(digitos[0]);
    if (Precisao > 1)
        r += F.DecimalSeparator + QString::fromLatin1(digitos.substr(1));
    // Inteiros is read after rounding, so a carry into a new digit is already counted. 0.00123 at
    // precision 3 has Inteiros -2, hence exponent -3, written as E-003.
    const int expoente = n.Zero() ? 0 : n.Inteiros - 1;
    return r + u'E' + (expoente < 0 ? u'-' : u'+') + QStringLiteral("%1").arg(std::abs(expoente), 3, 10, QChar(u'0'));
}
}  // namespace

// A tolerant formatter over doubles that raises no error for a bad mask: an unknown directive, or
// one with no value left, is copied as written. It knows neither argument indices nor '*'.
QString FormatNumeros(const QString& Mascara, const QList<double>& Valores, const TFormatSettings& Formato)
{
    constexpr int Maximo = 255;  // widths and precisions beyond it count as it
    QString r;
    qsizetype proximo = 0;  // the next value
    qsizetype i = 0;
    auto numero = [&]() -> int {
        int n = -1;
        // Capping at each digit, and not after the loop, keeps n * 10 small however long the digit
        // run is.
        while (i < Mascara.size() && Mascara[i].unicode() >= '0' && Mascara[i].unicode() <= '9')
            n = qMin((n < 0 ? 0 : n * 10) + (Mascara[i++].unicode() - '0'), Maximo);
        return n;
    };
    while (i < Mascara.size()) {
        if (Mascara[i] != u'%') {
            r += Mascara[i++];
            continue;
        }
        const qsizetype inicio = i++;
        if (i < Mascara.size() && Mascara[i] == u'%') {
            r += u'%';
            ++i;
            continue;
        }
        const bool esquerda = i < Mascara.size() && Mascara[i] == u'-';
        if (esquerda)
            ++i;
        const int largura = numero();
        int precisao = -1;
        if (i < Mascara.size() && Mascara[i] == u'.') {
            ++i;
            precisao = qMax(numero(), 0);
        }
        // A mask that ends inside a directive leaves a null type, which counts as unknown, so the
        // unfinished text is copied.
        const QChar tipo = i < Mascara.size() ? Mascara[i].toLower() : QChar();
        if (i < Mascara.size())
            ++i;
        const bool conhecido = tipo == u'f' || tipo == u'n' || tipo == u'g' || tipo == u'e' || tipo == u'm';
        if (!conhecido || proximo >= Valores.size()) {
            r += Mascara.mid(inicio, i - inicio);
            continue;
        }
        // The value is consumed only after the directive is known to be usable, so copied
        // directives do not shift the values of the later ones.
        const double v = Valores[proximo++];
        QString campo;
        if (!std::isfinite(v)) {
            campo = NaoFinito(v);
        } else if (tipo == u'g' || tipo == u'e') {
            // Here the precision counts significant digits: 15 when absent, and an explicit 0 is
            // raised to 1 because Significativos needs at least one.
            const int digitos = precisao < 1 ? (precisao == 0 ? 1 : 15) : precisao;
            if (tipo == u'e') {
                campo = TextoCientifico(v, digitos, Formato);
            } else {
                const TNumeroDecimal n = Significativos(v, digitos);
                // The limit follows the precision: 12345 under "%.3g" has Inteiros 5 > 3 and takes
                // the exponent form, since a positional text would show digits that were rounded
                // away.
                campo = TextoGeral(n, !n.Zero() && (n.Inteiros > digitos || n.Inteiros < -4), Formato);
            }
        } else {
            const int casas = precisao < 0 ? 2 : precisao;
            QString mascara = tipo == u'f' ? QStringLiteral("0") : QStringLiteral("#,##0");
            if (casas > 0)
                mascara += u'.' + QString(casas, u'0');
            campo = FormatFloat(mascara, v, Formato);
            // The minus moves ahead of the currency symbol, giving "-R$ 5,00" rather than "R$
            // -5,00" where the separator is a comma. The symbol is fixed here and not taken from
            // Formato.
            if (tipo == u'm')
                campo = campo.startsWith(u'-') ? QStringLiteral("-R$ ") + campo.mid(1) : QStringLiteral("R$ ") + campo;
        }
        if (largura > campo.size())
            campo = esquerda ? campo + QString(largura - campo.size(), u' ') : QString(largura - campo.size(), u' ') + campo;
        r += campo;
    }
    return r;
}

// ---------------------------------------------------------------- dates

namespace {
// Starts on Sunday. QDate::dayOfWeek gives 1 for Monday to 7 for Sunday, so the remainder by 7
// brings Sunday to index 0.
const char16_t* const DiasCurtos[] = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
const char16_t* const DiasLongos[] = {u"domingo", u"segunda-feira", u"terça-feira", u"quarta-feira",
                                      u"quinta-feira", u"sexta-feira", u"sábado"};
const char16_t* const MesesCurtos[] = {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                       u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const char16_t* const MesesLongos[] = {u"janeiro", u"fevereiro", u"março", u"abril", u"maio", u"junho",
                                       u"julho", u"agosto", u"setembro", u"outubro", u"novembro", u"dezembro"};

QString Dois(int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); }

// Appends to R the date and time under mask M, one run of equal letters at a time, ignoring case.
// D must be valid, because an invalid date has month 0 and would index the month names at -1.
// Profundidade is 0 for the caller's mask and 1 for formats taken from the settings; at depth 1
// the letters that expand to those formats no longer do, so a format that contains them can't
// recurse without end.
void Formata(const QString& M, const QDate& D, const QTime& T, const TFormatSettings& F, QString& R, int Profundidade)
{
    // Makes 'm' mean minutes after an hour. Separators and quoted text leave it set, so "hh:mm"
    // works; the other date and time fields clear it, so the "mm" in "dd/mm" is the month.
    bool aposHora = false;
    for (qsizetype i = 0; i < M.size();) {
        const QChar c = M[i];
        const QChar l = c.toLower();
        qsizetype n = 1;
        while (i + n < M.size() && M[i + n].toLower() == l)
            ++n;
        // Limits how much of the run this field consumes. The rest is read as a new field on the
        // next turn: "ddddddd" is the short date followed by a two-digit day.
        auto repete = [&](qsizetype k) { n = k; };
        if (c == '\'' || c == '"') {
            const qsizetype fim = M.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? M.size() : fim;
            R += M.mid(i + 1, ate - i - 1);
            i = ate + 1;
            continue;
        }
        if (l == 'd') {
            if (n >= 5 && Profundidade == 0) {
                repete(5);
                Formata(F.ShortDateFormat, D, T, F, R, 1);
            } else if (n >= 4) {
                repete(4);
                R += QString::fromUtf16(DiasLongos[D.dayOfWeek() % 7]);
            } else if (n == 3) {
                R += QString::fromUtf16(DiasCurtos[D.dayOfWeek() % 7]);
            } else {
                R += n == 2 ? Dois(D.day()) : QString::number(D.day());
            }
            aposHora = false;
        } else if (l == 'm') {
            // Three or more letters name a month even after an hour, as minutes have no such form.
            if (aposHora && n <= 2) {
                R += n == 2 ? Dois(T.minute()) : QString::number(T.minute());
            } else if (n >= 4) {
                repete(4);
                R += QString::fromUtf16(MesesLongos[D.month() - 1]);
            } else if (n == 3) {
                R += QString::fromUtf16(MesesCurtos[D.month() - 1]);
            } else {
                R += n == 2 ? Dois(D.month()) : QString::number(D.month());
            }
            aposHora = false;
        } else if (l == 'y') {
            // Takes the whole run: one or two letters give two digits, three or more give at least
            // four.
            R += n <= 2 ? Dois(D.year() % 100) : QStringLiteral("%1").arg(D.year(), 4, 10, QChar(u'0'));
            aposHora = false;
        } else if (l == 'h') {
            repete(qMin<qsizetype>(n, 2));
            R += n == 2 ? Dois(T.hour()) : QString::number(T.hour());
            aposHora = true;
        } else if (l == 'n') {
            repete(qMin<qsizetype>(n, 2));
            R += n == 2 ? Dois(T.minute()) : QString::number(T.minute());
            aposHora = false;
        } else if (l == 's') {
            repete(qMin<qsizetype>(n, 2));
            R += n == 2 ? Dois(T.second()) : QString::number(T.second());
            aposHora = false;
        } else if (l == 'z') {
            repete(n >= 3 ? 3 : 1);
            R += n == 3 ? QStringLiteral("%1").arg(T.msec(), 3, 10, QChar(u'0')) : QString::number(T.msec());
            aposHora = false;
        } else if (l == 'c' && Profundidade == 0) {
            repete(1);
            Formata(F.ShortDateFormat, D, T, F, R, 1);
            // At exact midnight the general form shows the date alone.
            if (T != QTime(0, 0)) {
                R += u' ';
                Formata(F.LongTimeFormat, D, T, F, R, 1);
            }
        } else if (l == 't' && Profundidade == 0) {
            repete(qMin<qsizetype>(n, 2));
            Formata(n == 2 ? F.LongTimeFormat : QStringLiteral("hh:nn"), D, T, F, R, 1);
        } else if (c == '/') {
            repete(1);
            // Slashes and colons stand for the configured separators; a mask that needs the
            // literal character has to quote it.
            R += F.DateSeparator;
        } else if (c == ':') {
            repete(1);
            R += F.TimeSeparator;
        } else {
            repete(1);
            R += c;
        }
        i += n;
    }
}

// Date fields in the order of the short date format: 'd', 'm' and 'y'.
QString OrdemData(const TFormatSettings& F)
{
    // Each letter counts at its first appearance, so "dd/mm/yyyy" gives "dmy". A format lacking
    // one of the three falls back to "dmy", which lets LeData rely on exactly three fields.
    QString ordem;
    for (QChar c : F.ShortDateFormat.toLower())
        if ((c == 'd' || c == 'm' || c == 'y') && !ordem.contains(c))
            ordem += c;
    return ordem.size() == 3 ? ordem : QStringLiteral("dmy");
}

bool SoDigitos(const QString& T)
{
    // The limit of four digits also keeps the toInt calls that follow within range.
    if (T.isEmpty() || T.size() > 4)
        return false;
    for (QChar c : T)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads the parts in the order given by OrdemData. Valor changes only on success, and
// TryStrToDateTime relies on that.
bool LeData(const QString& Texto, QDate& Valor, const TFormatSettings& F)
{
    const QStringList partes = Texto.trimmed().split(F.DateSeparator);
    if (partes.size() < 2 || partes.size() > 3)
        return false;
    const QString ordem = OrdemData(F);
    int d = 0, m = 0, y = Hoje().year();
    int campo = 0;
    for (QChar c : ordem) {
        // With two parts the year field is skipped and y keeps the current year. The part index
        // does not advance, so day and month still match their parts.
        if (c == 'y' && partes.size() == 2)
            continue;
        const QString p = partes[campo++].trimmed();
        if (!SoDigitos(p))
            return false;
        const int v = p.toInt();
        if (c == 'd')
            d = v;
        else if (c == 'm')
            m = v;
        else if (p.size() <= 2) {
            // Within 50 years of this year.
            const int atual = Hoje().year();
            // In 2024, "80" becomes 2080, which is not below 2074, and so 1980, while "30" stays
            // 2030. The length of the text decides, so "0024" is the year 24.
            y = atual - atual % 100 + v;
            if (y < atual - 50)
                y += 100;
            else if (y >= atual + 50)
                y -= 100;
        } else {
            y = v;
        }
    }
    // The calendar check is left to QDate, which refuses days such as 31/02 or a month 13.
    const QDate data(y, m, d);
    if (!data.isValid())
        return false;
    Valor = data;
    return true;
}

bool LeHora(const QString& Texto, QTime& Valor, const TFormatSettings& F)
{
    QString t = Texto.trimmed();
    int ms = 0;
    const qsizetype ponto = t.indexOf(u'.');
    if (ponto >= 0) {
        const QString z = t.mid(ponto + 1);
        if (!SoDigitos(z) || z.size() > 3)
            return false;
        // The fraction is padded on the right before the cut: "5" becomes 500 ms and "05" becomes
        // 50 ms.
        ms = QString(z + QStringLiteral("00")).left(3).toInt();
        t.truncate(ponto);
    }
    const QStringList partes = t.split(F.TimeSeparator);
    // A fraction is accepted only when seconds are present; without one, missing seconds count as
    // zero.
    if (partes.size() < 2 || partes.size() > 3 || (ponto >= 0 && partes.size() != 3))
        return false;
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (!SoDigitos(partes[i]) || partes[i].size() > 2)
            return false;
        v[i] = partes[i].toInt();
    }
    const QTime hora(v[0], v[1], v[2], ms);
    if (!hora.isValid())
        return false;
    Valor = hora;
    return true;
}
}  // namespace

QString FormatDateTime(const QString& Mascara, const QDateTime& Valor, const TFormatSettings& Formato)
{
    // An invalid value is written as midnight of DataZero instead of failing, which also gives
    // Formata the valid date it needs.
    const QDateTime v = Valor.isValid() ? Valor : QDateTime(DataZero, QTime(0, 0));
    QString r;
    Formata(Mascara, v.date(), v.time(), Formato, r, 0);
    return r;
}

QString FormatDateTime(const QString& Mascara, const QDate& Valor, const TFormatSettings& Formato)
{
    return FormatDateTime(Mascara, QDateTime(Valor.isValid() ? Valor : DataZero, QTime(0, 0)), Formato);
}

bool TryStrToDate(const QString& Texto, QDate& Valor, const TFormatSettings& Formato)
{
    return LeData(Texto, Valor, Formato);
}

QDate StrToDate(const QString& Texto, const TFormatSettings& Formato)
{
    QDate d;
    if (!LeData(Texto, d, Formato))
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(Texto));
    return d;
}

bool TryStrToDateTime(const QString& Texto, QDateTime& Valor, const TFormatSettings& Formato)
{
    // Runs of spaces between date and time count as one, but spaces inside either of them produce
    // extra parts and are refused.
    const QStringList partes = Texto.trimmed().split(u' ', Qt::SkipEmptyParts);
    QDate data = DataZero;
    QTime hora(0, 0);
    if (partes.size() == 1) {
        // A single part is tried as a date first, giving midnight, and then as a time, which lands
        // on DataZero. The failed LeData leaves data unchanged, so that default survives the
        // second attempt.
        if (!LeData(partes[0], data, Formato) && !LeHora(partes[0], hora, Formato))
            return false;
    } else if (partes.size() == 2) {
        if (!LeData(partes[0], data, Formato) || !LeHora(partes[1], hora, Formato))
            return false;
    } else {
        return false;
    }
    Valor = QDateTime(data, hora);
    return true;
}

QDateTime StrToDateTime(const QString& Texto, const TFormatSettings& Formato)
{
    QDateTime v;
    if (!TryStrToDateTime(Texto, v, Formato))
        throw EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(Texto));
    return v;
}
