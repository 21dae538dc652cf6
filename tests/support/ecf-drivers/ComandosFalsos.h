#pragma once

// Small helpers of the fake fiscal printers and their tests.

#include <QByteArray>
#include <QHash>

#include <initializer_list>

// The value whose key is the longest prefix of Comando (its key in Chave); null when none.
template <class T>
const T* ProcuraPrefixo(const QHash<QByteArray, T>& Mapa, const QByteArray& Comando, QByteArray* Chave = nullptr)
{
    const T* achado = nullptr;
    qsizetype maior = -1;
    for (auto it = Mapa.cbegin(); it != Mapa.cend(); ++it)
        if (Comando.startsWith(it.key()) && it.key().size() > maior) {
            maior = it.key().size();
            achado = &it.value();
            if (Chave)
                *Chave = it.key();
        }
    return achado;
}

// The key of Mapa that is the longest prefix of Comando; empty when none (keys are never
// empty).
template <class T>
QByteArray MaiorPrefixo(const QHash<QByteArray, T>& Mapa, const QByteArray& Comando)
{
    QByteArray chave;
    ProcuraPrefixo(Mapa, Comando, &chave);
    return chave;
}

// Bytes given by their values.
inline QByteArray Bytes(std::initializer_list<int> Lista)
{
    QByteArray r;
    for (int b : Lista)
        r += char(b);
    return r;
}
