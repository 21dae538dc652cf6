#pragma once

#include <exception>

// The global through which the program reaches a screen while it exists (FrmMesas,
// FEfetuaPagamento ...), set by the screen's constructor: declared there in place of the
// plain assignment, it points Global at Tela and, should the constructor fail after it
// (a back office out of reach, a failed query), clears it again while the exception
// leaves the constructor. A screen whose constructor fails is freed without its
// destructor, which is where the screen clears the global otherwise: without this the
// global would be left pointing at the freed window, and the next use of it (the next
// F11 on the table map) would act on freed memory.
template <typename T>
class TGlobalDaTela {
public:
    TGlobalDaTela(T*& Global, T* Tela) : FGlobal(Global), FTela(Tela), FExcecoes(std::uncaught_exceptions())
    {
        FGlobal = FTela;
    }
    ~TGlobalDaTela()
    {
        if (std::uncaught_exceptions() > FExcecoes && FGlobal == FTela)
            FGlobal = nullptr;
    }
    TGlobalDaTela(const TGlobalDaTela&) = delete;
    TGlobalDaTela& operator=(const TGlobalDaTela&) = delete;

private:
    T*& FGlobal;
    T* FTela;
    int FExcecoes;
};
