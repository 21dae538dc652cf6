#include "EntradaQt.h"

#include "Aplicacao.h"

#include <exception>

void FalhaNaEntrada() noexcept
{
    try {
        TAplicacao::TrataExcecao(std::current_exception());
    } catch (...) {
        // TrataExcecao keeps its handler's exceptions; nothing may leave here.
    }
}

namespace EntradaQt {

void Executa(void (*Chama)(void*), void* Dados) noexcept
{
    try {
        Chama(Dados);
    } catch (...) {
        FalhaNaEntrada();
    }
}

}  // namespace EntradaQt
