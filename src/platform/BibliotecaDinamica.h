#pragma once

// The one loader of the makers' libraries (printer makers, card-payment clients).
//
// A library is asked for by the file name the maker gives it ("Bemafi32.dll"). A site
// points that name at its Linux library in the file "Bibliotecas.ini" of the program
// folder:
//     [Bibliotecas]
//     Bemafi32.dll=/opt/bematech/libbemafi32.so
// A name without a key is loaded as written. The file is looked for in the library
// folder given (a Windows-style folder such as "C:\PDV\DLL\", mapped like every path
// of the program), or, with no folder, through the system's loader search. A mapped
// absolute path is used as it stands. Exports are looked up by their exact name.

#include <QString>

class TBibliotecaDinamica {
public:
    TBibliotecaDinamica() = default;
    ~TBibliotecaDinamica() { Liberar(); }
    TBibliotecaDinamica(const TBibliotecaDinamica&) = delete;
    TBibliotecaDinamica& operator=(const TBibliotecaDinamica&) = delete;

    // Loads Nome from Pasta (empty: the system's search); true when loaded (already
    // loaded: true at once). On failure Erro() holds the system's reason.
    bool Carregar(const QString& Pasta, const QString& Nome);
    bool Carregada() const { return fsModulo != nullptr; }
    // The export's address, or null (Erro() then says why).
    void* Funcao(const char* Nome);
    // Unloads the library (nothing when not loaded).
    void Liberar();
    // The system's reason for the last failure.
    QString Erro() const { return fsErro; }

    // The file the loader opens for Nome in Pasta, after the name map.
    static QString ArquivoDaBiblioteca(const QString& Pasta, const QString& Nome);

private:
    void* fsModulo = nullptr;
    QString fsErro;
};
