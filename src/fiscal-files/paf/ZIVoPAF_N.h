#pragma once

#include "ZIVoPAFRegistros.h"

// N1: the establishment that uses the program.
class TRegistroN1 : public TRegistroX1 {};

// N2: laudo, name and version of the program.
class TRegistroN2 : public TRegistroX3 {};

// N3: one file of the program with its MD5 digest (empty: computed while writing).
class TRegistroN3 {
public:
    QString NOME_ARQUIVO;
    QString MD5;
};

using TRegistroN3List = TRegistrosPAF<TRegistroN3>;

// N9: totals of the program-file list.
class TRegistroN9 : public TRegistroX9 {};
