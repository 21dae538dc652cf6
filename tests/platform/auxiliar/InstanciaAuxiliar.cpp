// A second process for the platform tests.
// Without arguments, for the single-instance tests: takes the lock "InstanciaIniciada"
// of its program folder (PDV_APP_DIR), says "adquirida" and holds it until its input
// ends, or says "ocupada" and ends at once with code 1.
// "firebird PASTA": says "espera", and once a line comes in prepares the embedded
// engine's settings in PASTA (several helpers released together), says "pronto", or the
// error and ends with code 2.
#include "BancoDados.h"
#include "InstanciaUnica.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "firebird") == 0) {
        // The application object frees at its end what the engine's preparation registers.
        QCoreApplication app(argc, argv);
        std::puts("espera");
        std::fflush(stdout);
        while (std::getchar() != '\n') {
        }
        try {
            BancoDados::PreparaFirebirdEmbarcado(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& e) {
            std::puts(e.what());
            return 2;
        }
        std::puts("pronto");
        return 0;
    }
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
