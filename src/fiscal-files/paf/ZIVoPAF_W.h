#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

// W1: the user of the program.
class TRegistroW1 : public TRegistroX1 {};
// W2: the developer of the program.
class TRegistroW2 : public TRegistroX1 {};
// W3: laudo, name and version of the program.
class TRegistroW3 : public TRegistroX3 {};

// W4: one DARE document.
class TRegistroW4 {
public:
    QString ORIGEMDARE;
    QString STATUSDARE;
    QString CRE;
    QString DAV;
    QString PREVENDA;
    int CCF = 0;
    Currency VALORTOTALDARE;
    QString NUMEROFABRICACAO;
};

using TRegistroW4List = TRegistrosPAF<TRegistroW4>;

// W9: totals of the file.
class TRegistroW9 : public TRegistroX9 {};
