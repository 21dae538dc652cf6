/*
 * Keeps one atomic total of live model objects, adjusted by each class's own counter.
 */
#include "ColecaoNFe.h"

namespace {
std::atomic<int> Total{0};
}

int InstanciasModeloNFe() { return Total.load(std::memory_order_relaxed); }

namespace ModeloNFeInterno {
void ContaInstancia(int Delta) { Total.fetch_add(Delta, std::memory_order_relaxed); }
}  // namespace ModeloNFeInterno
