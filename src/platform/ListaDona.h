#pragma once

#include "Exception.h"

#include <memory>
#include <vector>

// A list that owns its items: adding takes the item over; removing, replacing or
// clearing an item, or destroying the list, frees it. An index outside the list
// raises Exception in every build. The named lists of the components derive from it
// and keep their own method names.
template <class T>
class TListaDona {
public:
    TListaDona() = default;
    TListaDona(const TListaDona&) = delete;
    TListaDona& operator=(const TListaDona&) = delete;
    TListaDona(TListaDona&&) = default;
    TListaDona& operator=(TListaDona&&) = default;
    virtual ~TListaDona() = default;

    int Count() const { return int(FItens.size()); }
    bool isEmpty() const { return FItens.empty(); }
    // The item at Index.
    T& Item(int Index) const { return *FItens[Posicao(Index)]; }
    // Appends Item (taken over); its index.
    int Add(std::unique_ptr<T> Item)
    {
        FItens.push_back(std::move(Item));
        return Count() - 1;
    }
    // Puts Item before the item at Index (Count appends).
    void Insert(int Index, std::unique_ptr<T> Item)
    {
        if (Index < 0 || Index > Count())
            ErroIndice(Index);
        FItens.insert(FItens.begin() + Index, std::move(Item));
    }
    // Puts Item in place of the item at Index, which is freed.
    void Substitui(int Index, std::unique_ptr<T> Item) { FItens[Posicao(Index)] = std::move(Item); }
    // Removes the item at Index and frees it.
    void Delete(int Index) { FItens.erase(FItens.begin() + std::ptrdiff_t(Posicao(Index))); }
    void Clear() { FItens.clear(); }
    // The position of Item; -1 when it is not in the list.
    int IndexOf(const T* Item) const
    {
        for (size_t i = 0; i < FItens.size(); ++i)
            if (FItens[i].get() == Item)
                return int(i);
        return -1;
    }

    // Iteration over the items themselves (Iterador) or over their pointers
    // (IteradorPonteiros, for the lists that hand out pointers).
    template <bool Ponteiros>
    class IteradorDe {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit IteradorDe(Base b) : FBase(b) {}
        decltype(auto) operator*() const
        {
            if constexpr (Ponteiros)
                return FBase->get();
            else
                return **FBase;
        }
        T* operator->() const { return FBase->get(); }
        IteradorDe& operator++()
        {
            ++FBase;
            return *this;
        }
        bool operator==(const IteradorDe& Outro) const { return FBase == Outro.FBase; }

    private:
        Base FBase;
    };
    using Iterador = IteradorDe<false>;
    using IteradorPonteiros = IteradorDe<true>;
    Iterador begin() const { return Iterador(FItens.cbegin()); }
    Iterador end() const { return Iterador(FItens.cend()); }

protected:
    size_t Posicao(int Index) const
    {
        if (Index < 0 || size_t(Index) >= FItens.size())
            ErroIndice(Index);
        return size_t(Index);
    }
    [[noreturn]] void ErroIndice(int Index) const
    {
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
    }

    std::vector<std::unique_ptr<T>> FItens;
};
