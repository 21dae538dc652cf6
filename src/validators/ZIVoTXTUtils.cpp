/*
 * Yes/no checks for fields of fiscal text files. The code lists are searched here, while document
 * checks go to the validator, whose empty message means valid. That validator removes punctuation
 * and upper-cases first, so "sp" passes as a state.
 */
#include "ZIVoTXTUtils.h"

#include "Textos.h"
#include "ZIVoValidador.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const CodConsEnergiaGas[] = {"01", "02", "03", "04", "05", "06", "07", "08"};

const char* const CodConsAgua[] = {"00", "01", "02", "03", "04", "05", "06", "07", "20",
                                   "21", "22", "23", "24", "25", "26", "27", "80", "90",
                                   "91", "92", "93", "94", "95", "96", "97", "99"};

// Sorted, so a code is found by binary search.
const int CodigosMunicipios[] = {
#include "ZIVoMunicipiosIBGE.inc"
};

// Taking the array by reference lets the compiler supply its length, so a list can grow without a
// count to maintain.
template <size_t N>
bool NaLista(const char* const (&Lista)[N], const QString& Codigo)
{
    for (const char* Item : Lista)
        if (Codigo == QLatin1String(Item))
            return true;
    return false;
}

} // namespace

bool CheckUF(const QString& UF)
{
    return ValidarDocumento(docUF, UF, QString()).isEmpty();
}

bool CheckCodCons(const QString& CodModelo, const QString& CodCons)
{
    if (CodModelo == QLatin1String("06") || CodModelo == QLatin1String("28"))
        return NaLista(CodConsEnergiaGas, CodCons);
    if (CodModelo == QLatin1String("29"))
        return NaLista(CodConsAgua, CodCons);
    return false;
}

bool CheckCodGen(const QString& CodGen)
{
    // Compared with '0' to '9' directly, so digits of other scripts are refused.
    return CodGen.size() == 2 && CodGen.at(0) >= QLatin1Char('0') && CodGen.at(0) <= QLatin1Char('9') &&
           CodGen.at(1) >= QLatin1Char('0') && CodGen.at(1) <= QLatin1Char('9');
}

// An empty UF accepts the CEP range of whichever state matches.
bool CheckCEP(const QString& CEP, const QString& UF)
{
    return ValidarDocumento(docCEP, CEP, UF).isEmpty();
}

bool CheckCNPJ(const QString& CNPJ)
{
    // Tested first because the validator reports an empty document as an error.
    return CNPJ.isEmpty() || ValidarCNPJ(CNPJ).isEmpty();
}

bool CheckCPF(const QString& CPF)
{
    return CPF.isEmpty() || ValidarCPF(CPF).isEmpty();
}

bool CheckIE(const QString& IE, const QString& UF)
{
    return ValidarIE(IE, UF).isEmpty();
}

bool CheckCodMun(int CodMun)
{
    // The included table must stay in ascending order, or existing codes may not be found.
    return std::binary_search(std::begin(CodigosMunicipios), std::end(CodigosMunicipios), CodMun);
}

QString LFillZeros(const QString& Texto, int Tamanho)
{
    return ZerosEsquerdaMinimo(Texto, Tamanho);
}

QChar IfThenChar(bool Condicao, QChar A, QChar B)
{
    return Condicao ? A : B;
}

Currency IfThenCurrency(bool Condicao, Currency A, Currency B)
{
    return Condicao ? A : B;
}
