#include "NumeroDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
void Normaliza(TNumeroDecimal& N)
{
    const auto fim = N.Digitos.find_last_not_of('0');
    N.Digitos.resize(fim == std::string::npos ? 0 : fim + 1);
    const auto ini = N.Digitos.find_first_not_of('0');
    if (ini != std::string::npos && ini > 0) {
        N.Digitos.erase(0, ini);
        N.Inteiros -= int(ini);
    }
    if (N.Digitos.empty()) {
        N.Negativo = false;
        N.Inteiros = 0;
    }
}

// Reads the text of std::to_chars in scientific form ("d.ddde+XX").
TNumeroDecimal DeCientifico(double Valor, int Precisao)
{
    TNumeroDecimal n;
    if (Valor == 0 || !std::isfinite(Valor))
        return n;
    n.Negativo = Valor < 0;
    char buf[1024];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Valor), std::chars_format::scientific, Precisao);
    const std::string texto(buf, r.ptr);
    const auto e = texto.find('e');
    for (size_t i = 0; i < e; ++i)
        if (texto[i] != '.')
            n.Digitos += texto[i];
    n.Inteiros = std::atoi(texto.c_str() + e + 1) + 1;
    Normaliza(n);
    return n;
}

// Adds one unit in the last digit.
void Incrementa(TNumeroDecimal& N)
{
    int i = int(N.Digitos.size()) - 1;
    while (i >= 0 && N.Digitos[i] == '9')
        N.Digitos[i--] = '0';
    if (i >= 0) {
        ++N.Digitos[i];
    } else {
        N.Digitos.insert(N.Digitos.begin(), '1');
        ++N.Inteiros;
    }
}

// True when the digits after a dropped 5 amount to at most 0.00001 of the 5's unit.
bool DentroDaTolerancia(const std::string& Resto)
{
    for (size_t i = 0; i < Resto.size() && i < 4; ++i)
        if (Resto[i] != '0')
            return false;
    if (Resto.size() <= 4 || Resto[4] == '0')
        return true;
    return Resto[4] == '1' && Resto.find_first_not_of('0', 5) == std::string::npos;
}
}  // namespace

std::string TNumeroDecimal::ParteInteira() const
{
    if (Inteiros <= 0)
        return {};
    std::string s = Digitos.substr(0, size_t(Inteiros));
    s.append(size_t(Inteiros) - s.size(), '0');
    return s;
}

std::string TNumeroDecimal::ParteDecimal() const
{
    if (int(Digitos.size()) <= Inteiros)
        return {};
    if (Inteiros >= 0)
        return Digitos.substr(size_t(Inteiros));
    return std::string(size_t(-Inteiros), '0') + Digitos;
}

TNumeroDecimal DecimalDe15Digitos(double Valor) { return DeCientifico(Valor, 14); }

// The exact expansion of a double, with as many digits as it has: a double is M x 2^E
// (M odd, below 2^53), so it has -E decimals when E < 0 and none otherwise, and its
// integer part no more digits than its decimal exponent plus one. The digits asked
// beyond those are zeros (dropped); asking 800 for every value (767 cover any double)
// made the text of each number cost tens of times more.
TNumeroDecimal DecimalExato(double Valor)
{
    if (Valor == 0 || !std::isfinite(Valor))
        return {};
    int expoente = 0;
    const double fracao = std::frexp(std::fabs(Valor), &expoente);  // fracao x 2^expoente, fracao in [0.5, 1)
    auto mantissa = static_cast<unsigned long long>(std::ldexp(fracao, 53));
    int e = expoente - 53;
    while (mantissa != 0 && (mantissa & 1) == 0) {
        mantissa >>= 1;
        ++e;
    }
    const int decimais = e < 0 ? -e : 0;
    const int expoente10 = int(std::floor(std::log10(std::fabs(Valor))));
    // Digits after the first significant one: the integer part's beyond its first, and
    // the decimals (fewer when the value is below 1), with one to spare.
    const int precisao = std::max(0, expoente10) + decimais + 1;
    return DeCientifico(Valor, std::min(precisao, 800));
}

bool LeDecimal(const QString& Texto, TNumeroDecimal& N)
{
    const QString t = Texto.trimmed();
    TNumeroDecimal n;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        n.Negativo = t[i++] == '-';
    bool separador = false, algumDigito = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= '0' && c <= '9') {
            n.Digitos += char(c);
            if (!separador)
                ++n.Inteiros;
            algumDigito = true;
        } else if ((c == ',' || c == '.') && !separador) {
            separador = true;
        } else {
            return false;
        }
    }
    if (!algumDigito)
        return false;
    Normaliza(n);
    N = n;
    return true;
}

TNumeroDecimal DecimalDeInteiro(qint64 Valor, int Decimais)
{
    TNumeroDecimal n;
    n.Negativo = Valor < 0;
    quint64 abs = Valor < 0 ? quint64(0) - quint64(Valor) : quint64(Valor);
    n.Digitos = std::to_string(abs);
    n.Inteiros = int(n.Digitos.size()) - Decimais;
    Normaliza(n);
    return n;
}

void TruncaNumero(TNumeroDecimal& N, int Decimais)
{
    const long long manter = (long long)N.Inteiros + Decimais;
    if (manter >= (long long)N.Digitos.size())
        return;
    N.Digitos.resize(manter > 0 ? size_t(manter) : 0);
    Normaliza(N);
}

void ArredondaNumero(TNumeroDecimal& N, int Decimais, TRegraArredondamento Regra)
{
    const long long manter = (long long)N.Inteiros + Decimais;
    if (manter >= (long long)N.Digitos.size())
        return;
    if (manter < 0) {  // the first dropped digit is a leading zero
        N.Digitos.clear();
        Normaliza(N);
        return;
    }
    const char primeiro = N.Digitos[size_t(manter)];
    const std::string resto = N.Digitos.substr(size_t(manter) + 1);
    const bool ultimoImpar = manter > 0 && (N.Digitos[size_t(manter) - 1] - '0') % 2 == 1;
    bool sobe = false;
    if (primeiro != '5') {
        sobe = primeiro > '5';
    } else {
        switch (Regra) {
        case raMeioAcima: sobe = true; break;
        case raMeioPar: sobe = !resto.empty() || ultimoImpar; break;
        case raABNT: sobe = !DentroDaTolerancia(resto) || ultimoImpar; break;
        }
    }
    N.Digitos.resize(size_t(manter));
    if (sobe)
        Incrementa(N);  // with no digit kept, this gives one unit of the last kept decimal
    Normaliza(N);
}

double ParaDouble(const TNumeroDecimal& N)
{
    if (N.Zero())
        return 0.0;
    const std::string texto = "0." + N.Digitos + "e" + std::to_string(N.Inteiros);
    double v = 0;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = N.Inteiros > 0 ? HUGE_VAL : 0.0;
    return N.Negativo ? -v : v;
}

bool ParaInteiro(const TNumeroDecimal& N, int Decimais, qint64& Valor)
{
    if (N.Zero()) {
        Valor = 0;
        return true;
    }
    const long long casas = (long long)N.Inteiros + Decimais;
    if (casas < (long long)N.Digitos.size() || casas > 19)
        return false;
    std::string s = N.Digitos;
    s.append(size_t(casas) - s.size(), '0');
    const unsigned long long abs = std::strtoull(s.c_str(), nullptr, 10);
    const unsigned long long limite = N.Negativo ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (abs > limite)
        return false;
    Valor = N.Negativo ? qint64(0ULL - abs) : qint64(abs);
    return true;
}
