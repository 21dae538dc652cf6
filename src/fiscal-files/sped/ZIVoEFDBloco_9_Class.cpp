/*
 * Writes the record counts and line totals that end the file, in the order 9001, 9900, 9990, 9999;
 * the 9990 line needs the total that WriteRegistro9900 completes.
 */
#include "ZIVoEFDBloco_9_Class.h"

// Builds its own records here because a virtual call made during base construction would not reach
// this class's CriaRegistros.
TBloco_9::TBloco_9()
    : FRegistro9900(std::make_unique<TRegistro9900List>()), FRegistro9999(std::make_unique<TRegistro9999>())
{
}

void TBloco_9::CriaRegistros()
{
    TZIVoSPEDBloco::CriaRegistros();
    FRegistro9900 = std::make_unique<TRegistro9900List>();
    FRegistro9999 = std::make_unique<TRegistro9999>();
}

void TBloco_9::LiberaRegistros()
{
    TZIVoSPEDBloco::LiberaRegistros();
    FRegistro9900.reset();
    FRegistro9999.reset();
}

void TBloco_9::WriteRegistro9001()
{
    if (!FAbertura)
        return;
    EscreveLinhaAbertura();
}

void TBloco_9::WriteRegistro9900()
{
    if (!FRegistro9900)
        return;
    const TRegistro9900List& lista = *FRegistro9900;
    for (int i = 0; i < lista.Count(); ++i)
        Add(Registro("9900") + Texto(lista.Items(i).REG_BLC) + Int(lista.Items(i).QTD_REG_BLC));
    // With 30 entries after the 9001 line the total becomes 1 + 30 + 2 = 33.
    QtdLinhas() += lista.Count() + 2;
}

void TBloco_9::WriteRegistro9990()
{
    if (FFechamento)
        Add(Registro("9990") + Int(FFechamento->QTD_LIN_9));
}

void TBloco_9::WriteRegistro9999()
{
    if (FRegistro9999)
        Add(Registro("9999") + Int(FRegistro9999->QTD_LIN));
}
