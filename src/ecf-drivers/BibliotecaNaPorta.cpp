/*
 * Lends the printer's port to a dynamic library for one operation and takes it back afterwards.
 * One function fetches the export to call, another wraps the operation between closing and
 * reactivating the driver, and the third neutralises a device's open and close hooks.
 */
#include "BibliotecaNaPorta.h"

#include "BibliotecaDinamica.h"
#include "CodePage.h"
#include "ZIVoDevice.h"
#include "ZIVoECFClass.h"

void* FuncaoDaBiblioteca(TZIVoECFClass& Driver, TBibliotecaDinamica& Biblioteca, const QString& Pasta,
                         const QString& Arquivo, const char* Nome)
{
    void* f = nullptr;
    if (Biblioteca.Carregar(Pasta, Arquivo))
        f = Biblioteca.Funcao(Nome);
    // Reached both when the library did not load and when it lacks the export.
    if (!f) {
        Driver.GravaLog(CodificaPagina(QStringLiteral("   ") + Biblioteca.Erro(), cpSistema));
        throw EZIVoECFErro(QStringLiteral("Erro ao carregar a função:") + QLatin1String(Nome) + QStringLiteral(" de: ") +
                           Arquivo);
    }
    return f;
}

void ComBibliotecaNaPorta(TZIVoECFClass& Driver, const std::function<void()>& Abre,
                          const std::function<void()>& Corpo, const std::function<void()>& Fecha,
                          bool IgnoraReativacao)
{
    // Read before the driver is switched off, since devolve restores this state.
    const bool ativo = Driver.Ativo();
    Driver.SetAtivo(false);
    auto devolve = [&] {
        // Fecha comes first so the library can release the port before the driver reopens it.
        Fecha();
        if (!ativo || Driver.Ativo())
            return;
        try {
            Driver.SetAtivo(true);
        } catch (const Exception&) {
            if (!IgnoraReativacao)
                throw;
        }
    };
    try {
        Abre();
        Corpo();
    } catch (...) {
        // An Exception raised while restoring is dropped here, or it would replace the original
        // failure.
        try {
            devolve();
        } catch (const Exception&) {
        }
        throw;
    }
    devolve();
}

void GanchosDaBiblioteca(TZIVoDevice* Dev, bool Instala, bool& Proprios)
{
    if (!Dev)
        return;
    if (Instala) {
        // Hooks already present are left alone and Proprios stays unchanged, so removal never
        // takes off somebody else's.
        if (!Dev->HookAtivar) {
            Dev->HookAtivar = [](const QString&) {};
            Dev->HookDesativar = [](const QString&) {};
            Proprios = true;
        }
    } else if (Proprios) {
        Dev->HookAtivar = nullptr;
        Dev->HookDesativar = nullptr;
        Proprios = false;
    }
}
