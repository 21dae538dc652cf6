#pragma once

#include <memory>
#include <vector>

// An owning list of objects: Add and Insert take ownership, Delete frees,
// Extrai hands an object back to the caller.
template <class T>
class TZIVoListaDona {
public:
    virtual ~TZIVoListaDona() = default;

    int Count() const { return int(fItens.size()); }
    bool Vazia() const { return fItens.empty(); }
    T* Items(int Index) const { return fItens.at(size_t(Index)).get(); }
    T* operator[](int Index) const { return Items(Index); }
    // Appends and answers the position.
    int Add(T* Item)
    {
        fItens.emplace_back(Item);
        return Count() - 1;
    }
    void Insert(int Index, T* Item) { fItens.emplace(fItens.begin() + Index, Item); }
    void Delete(int Index) { fItens.erase(fItens.begin() + Index); }
    // Takes the object at Index out of the list without freeing it.
    std::unique_ptr<T> Extrai(int Index)
    {
        std::unique_ptr<T> r = std::move(fItens.at(size_t(Index)));
        fItens.erase(fItens.begin() + Index);
        return r;
    }
    int IndexOf(const T* Item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (fItens[size_t(i)].get() == Item)
                return i;
        return -1;
    }
    void Clear() { fItens.clear(); }

    auto begin() const { return fItens.begin(); }
    auto end() const { return fItens.end(); }

private:
    std::vector<std::unique_ptr<T>> fItens;
};
