// A second process for the single-instance tests: takes the lock "InstanciaIniciada"
// of its program folder (PDV_APP_DIR), says "adquirida" and holds it until its input
// ends, or says "ocupada" and ends at once with code 1.
#include "InstanciaUnica.h"

#include <cstdio>

int main()
{
    TInstanciaUnica instancia(QStringLiteral("InstanciaIniciada"));
    if (!instancia.Adquire()) {
        std::puts("ocupada");
        return 1;
    }
    std::puts("adquirida");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
