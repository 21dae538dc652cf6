#pragma once

#include <QList>
#include <QString>

// The floors of the source folders (src/<folder>) and the check that no include line
// reaches a floor above its own file's. The floors, from the ground:
//   0 components   platform, validators, ecf, ecf-drivers, tef, dfe, nfe, peripherals,
//                  fiscal-files (the order among them is their libraries' links)
//   1 core         the program's ground: globals, data module, controllers, services
//   2 screens      sale, payment, backoffice, restaurant, fuel, fiscal-menu: they may
//                  include each other
//   3 app          the program's start
// A folder under src that is on no floor is reported too, so a new folder is placed
// before its includes go unchecked.
namespace Andares {

enum TAndar { anComponente = 0, anNucleo = 1, anTelas = 2, anInicio = 3, anDesconhecido = -1 };

// The floor of the source folder Pasta (its name below src); anDesconhecido for one
// not in the map.
TAndar AndarDaPasta(const QString& Pasta);

struct TInclusaoProibida {
    QString Arquivo;  // the including file, "src/<folder>/..."; the folder for an unplaced one
    int Linha = 0;    // 1-based line of the include; 0 for an unplaced folder
    QString Texto;    // what the line names, or why the folder is reported
};

// Reads the include lines of every source file below Fontes (the src folder: one
// folder per area) and answers those that name a file of Fontes on a floor above the
// including file's, in file and line order. Each named file is looked for as the
// compiler would find it: beside the including file, then below Fontes, then below
// each area folder (the folders every target puts on its include path), then, for a
// bare name, in any folder of Fontes. Names not in Fontes (Qt, the system) are not
// checked. Lines inside comments do not count.
QList<TInclusaoProibida> Verifica(const QString& Fontes);

// One line per finding: "src/core/X.cpp:8: includes \"UCaixa.h\" (sale, floor screens)
// from floor core".
QString Descreve(const QList<TInclusaoProibida>& Achados);

}  // namespace Andares
