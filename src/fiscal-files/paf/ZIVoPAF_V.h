#pragma once

#include "ZIVoPAFRegistros.h"

// V1: the user of the program.
class TRegistroV1 : public TRegistroX1 {};
// V2: the developer of the program.
class TRegistroV2 : public TRegistroX1 {};
// V3: laudo, name and version of the program.
class TRegistroV3 : public TRegistroX3 {};

// V4: one fiscal printer.
class TRegistroV4 {
public:
    QString NUMUMEROFABRICACAO;
    QString MFADICIONAL;
    QString MARCAECF;
    QString MODELOECF;
};

using TRegistroV4List = TRegistrosPAF<TRegistroV4>;

// V9: totals of the file.
class TRegistroV9 : public TRegistroX9 {};
