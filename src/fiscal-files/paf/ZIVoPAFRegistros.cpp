/*
 * Sorts positions rather than the texts, so Ordena can move its records accordingly: keys b, A, a
 * give 1, 2, 0.
 */
#include "ZIVoPAFRegistros.h"

#include <algorithm>
#include <numeric>

std::vector<int> OrdemDasChaves(const QStringList& Chaves)
{
    std::vector<int> ordem(size_t(Chaves.size()));
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&Chaves](int A, int B) {
        return Chaves[A].compare(Chaves[B], Qt::CaseInsensitive) < 0;
    });
    return ordem;
}
