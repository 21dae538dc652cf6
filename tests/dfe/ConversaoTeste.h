#pragma once

// Checks of code conversions by tables of rows, shared by the dfe and nfe tests.

#include "ImpressaoQt.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

template <typename E>
using TParaTexto = QString (*)(E);
template <typename E>
using TDoTexto = E (*)(bool&, const QString&);

template <typename E>
struct TLinha {
    E Valor;
    const char* Codigo;
};

template <typename E>
struct TLeitura {
    const char* Texto;
    E Valor;
    bool Ok;
};

// Each value writes its code.
template <typename E>
void ConfereEscritas(TParaTexto<E> ParaTexto, std::initializer_list<TLinha<E>> Linhas)
{
    for (const TLinha<E>& l : Linhas)
        EXPECT_EQ(ParaTexto(l.Valor), QString::fromUtf8(l.Codigo)) << "value " << int(l.Valor);
}

// Each text reads as the value with the ok flag given.
template <typename E>
void ConfereLeituras(TDoTexto<E> DoTexto, std::initializer_list<TLeitura<E>> Casos)
{
    for (const TLeitura<E>& c : Casos) {
        bool ok = !c.Ok;
        EXPECT_EQ(DoTexto(ok, QString::fromUtf8(c.Texto)), c.Valor) << "text \"" << c.Texto << '"';
        EXPECT_EQ(ok, c.Ok) << "text \"" << c.Texto << '"';
    }
}

// Rows that hold both ways: the value writes the code, the code reads back as the
// value with ok, in lower case too, while the code with a blank after it is
// unlisted (nothing is trimmed) and reads as Primeiro with ok false.
template <typename E>
void ConfereLinhas(TParaTexto<E> ParaTexto, TDoTexto<E> DoTexto, E Primeiro, std::initializer_list<TLinha<E>> Linhas)
{
    ConfereEscritas(ParaTexto, Linhas);
    for (const TLinha<E>& l : Linhas) {
        const QString Codigo = QString::fromUtf8(l.Codigo);
        for (const QString& Texto : {Codigo, Codigo.toLower()}) {
            bool ok = false;
            EXPECT_EQ(DoTexto(ok, Texto), l.Valor) << "code \"" << Texto.toStdString() << '"';
            EXPECT_TRUE(ok) << "code \"" << Texto.toStdString() << '"';
        }
        bool ok = true;
        EXPECT_EQ(DoTexto(ok, Codigo + u' '), Primeiro) << "code \"" << l.Codigo << " \"";
        EXPECT_FALSE(ok) << "code \"" << l.Codigo << " \"";
    }
}

// One enumeration swept value by value: value -> code -> value.
struct TVarredura {
    std::string Nome;
    int Quantidade;
    std::function<QString(int)> ParaTexto;
    std::function<int(bool&, const QString&)> DoTexto;
};

template <typename E>
TVarredura Varredura(const char* Nome, E Ultimo, TParaTexto<E> ParaTexto, TDoTexto<E> DoTexto)
{
    return {Nome, int(Ultimo) + 1, [ParaTexto](int v) { return ParaTexto(E(v)); },
            [DoTexto](bool& ok, const QString& s) { return int(DoTexto(ok, s)); }};
}

// The values (enumeration name, ordinal) whose code does not read back as
// themselves with ok true.
inline std::set<std::pair<std::string, int>> Assimetricos(std::initializer_list<TVarredura> Enumeracoes)
{
    std::set<std::pair<std::string, int>> r;
    for (const TVarredura& e : Enumeracoes)
        for (int v = 0; v < e.Quantidade; ++v) {
            bool ok = false;
            if (e.DoTexto(ok, e.ParaTexto(v)) != v || !ok)
                r.insert({e.Nome, v});
        }
    return r;
}
