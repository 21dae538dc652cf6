// Program entry.
#include "Aplicacao.h"
#include "Principal.h"

int main(int argc, char** argv)
{
    // Built first, so it outlives RotinaPrincipal, whose result is the exit code.
    TAplicacao app(argc, argv);
    return RotinaPrincipal();
}
