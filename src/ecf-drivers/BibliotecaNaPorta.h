#pragma once

// The frame of an operation that a maker's library runs on the printer's own port.

#include <QString>

#include <functional>

class TBibliotecaDinamica;
class TZIVoDevice;
class TZIVoECFClass;

// The export Nome of the library Arquivo in Pasta, loading it when needed; a failure is
// logged with the system's reason and raised as EZIVoECFErro
// "Erro ao carregar a função:<Nome> de: <Arquivo>".
void* FuncaoDaBiblioteca(TZIVoECFClass& Driver, TBibliotecaDinamica& Biblioteca, const QString& Pasta,
                         const QString& Arquivo, const char* Nome);

// Runs Abre and then Corpo with the driver stepped aside (inactive, its port closed),
// then, whatever happened, Fecha and the driver's activity back as it was. A failed
// reactivation is raised unless IgnoraReativacao; after a failure of Abre or Corpo that
// failure is the one raised.
void ComBibliotecaNaPorta(TZIVoECFClass& Driver, const std::function<void()>& Abre,
                          const std::function<void()>& Corpo, const std::function<void()>& Fecha,
                          bool IgnoraReativacao);

// A port held by a library: the device only stands for it, so opening and closing it do
// nothing. Instala gives Dev those hooks when it has none (Proprios becomes true); else
// the hooks given here (Proprios) are taken off again.
void GanchosDaBiblioteca(TZIVoDevice* Dev, bool Instala, bool& Proprios);
