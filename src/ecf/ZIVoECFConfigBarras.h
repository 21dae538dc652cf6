#pragma once

// Bar-code settings that the fiscal printer's drivers read (through
// ObterComponenteECF) when they translate bar-code tags; the receipt printer
// component keeps the same settings. 0 means the printer's default.
class TZIVoECFConfigBarras {
public:
    int LarguraLinha = 0;
    int Altura = 0;
    bool MostrarCodigo = true;
    int Margem = 0;
};
