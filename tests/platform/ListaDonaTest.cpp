/*
 * Checks that an owning list frees its objects, using a counter that goes up in each Vivo
 * constructor call and down in its destructor. The second test checks that an index outside the
 * list raises and changes nothing.
 */
#include "ListaDona.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Counts the live objects, so the test sees what the list frees.
struct Vivo {
    static inline int Vivos = 0;
    // An implicit copy would skip this increment but still run the destructor, so the tests pass
    // objects by pointer or reference.
    explicit Vivo(int V = 0) : Valor(V) { ++Vivos; }
    ~Vivo() { --Vivos; }
    int Valor;
};
}  // namespace

TEST(ListaDona, FreesWhatItRemovesReplacesOrHolds)
{
    {
        TListaDona<Vivo> lista;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lista.Add(std::make_unique<Vivo>(i)), i);
        lista.Insert(0, std::make_unique<Vivo>(9));
        EXPECT_EQ(Vivo::Vivos, 5);
        lista.Delete(1);  // the 0
        // The values go from 9,0,1,2,3 to 9,1,2,3 and then 8,1,2,3.
        lista.Substitui(0, std::make_unique<Vivo>(8));
        EXPECT_EQ(Vivo::Vivos, 4);
        int soma = 0;
        for (const Vivo& v : lista)
            soma += v.Valor;
        EXPECT_EQ(soma, 8 + 1 + 2 + 3);
        EXPECT_EQ(lista.IndexOf(&lista.Item(2)), 2);
        Vivo fora;
        EXPECT_EQ(lista.IndexOf(&fora), -1);
    }
    EXPECT_EQ(Vivo::Vivos, 0);
}

TEST(ListaDona, IndexOutsideTheListRaises)
{
    TListaDona<Vivo> lista;
    lista.Add(std::make_unique<Vivo>(1));
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"Item(-1)", [&] { lista.Item(-1); }},
        {"Item(Count)", [&] { lista.Item(1); }},
        {"Delete(1)", [&] { lista.Delete(1); }},
        {"Substitui(5)", [&] { lista.Substitui(5, std::make_unique<Vivo>()); }},
        {"Insert(2)", [&] { lista.Insert(2, std::make_unique<Vivo>()); }},
        {"Insert(-1)", [&] { lista.Insert(-1, std::make_unique<Vivo>()); }},
    };
    for (const auto& [nome, chamada] : casos) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(chamada(), Exception);
    }
    EXPECT_EQ(lista.Count(), 1);
    // Also proves that the objects built for the refused calls were freed.
    EXPECT_EQ(Vivo::Vivos, 1);
}
