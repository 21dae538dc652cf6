#pragma once

#include "ListaDona.h"

#include <atomic>
#include <memory>
#include <vector>

// Building blocks of the NF-e document model: the live-object count of each
// model class and the owning list of the model's repeated groups.

// Live objects of all model classes together.
int InstanciasModeloNFe();

namespace ModeloNFeInterno {
void ContaInstancia(int Delta);
}

// Counts the live objects of the class T that derives from it (and adds them
// to InstanciasModeloNFe): a document freed with everything it owns leaves
// every count where it was.
template <class T>
class TInstanciasNFe {
public:
    static int Instancias() { return FInstancias.load(std::memory_order_relaxed); }

protected:
    TInstanciasNFe() { Conta(1); }
    TInstanciasNFe(const TInstanciasNFe&) { Conta(1); }
    TInstanciasNFe& operator=(const TInstanciasNFe&) { return *this; }
    ~TInstanciasNFe() { Conta(-1); }

private:
    static void Conta(int Delta)
    {
        FInstancias.fetch_add(Delta, std::memory_order_relaxed);
        ModeloNFeInterno::ContaInstancia(Delta);
    }
    static inline std::atomic<int> FInstancias{0};
};

// Base of the model's groups: the count of T and Assign, which copies every
// value of another object of the class, sub-groups and lists included (each
// list gets its own copies of the items).
template <class T>
class TGrupoNFe : public TInstanciasNFe<T> {
public:
    void Assign(const T& Origem) { static_cast<T&>(*this) = Origem; }
};

// A list that owns its items. New and Add append a new item, built with all
// its own groups and lists, and return it; deleting, replacing or clearing
// frees the items concerned. Copying a list copies every item, so each list
// owns its own copies. An index outside the list raises Exception.
template <class T>
class TColecao : public TGrupoNFe<TColecao<T>>, public TListaDona<T> {
public:
    TColecao() = default;
    TColecao(const TColecao& Origem) : TGrupoNFe<TColecao<T>>(Origem), TListaDona<T>() { CopiaItens(Origem); }
    TColecao& operator=(const TColecao& Origem)
    {
        if (this != &Origem)
            CopiaItens(Origem);
        return *this;
    }

    T& New()
    {
        this->FItens.push_back(std::make_unique<T>());
        return *this->FItens.back();
    }
    T& Add() { return New(); }
    T& Items(int Indice) const { return this->Item(Indice); }
    T& operator[](int Indice) const { return this->Item(Indice); }
    // Puts Item in place of the item at Indice, which is freed.
    void SetItems(int Indice, std::unique_ptr<T> Item) { this->Substitui(Indice, std::move(Item)); }

private:
    void CopiaItens(const TColecao& Origem)
    {
        std::vector<std::unique_ptr<T>> Copias;
        Copias.reserve(Origem.FItens.size());
        for (const auto& Item : Origem.FItens)
            Copias.push_back(std::make_unique<T>(*Item));
        this->FItens = std::move(Copias);
    }
};
