#pragma once

#include <QByteArray>
#include <QHash>

// The key of Mapa that is the longest prefix of Comando; empty when none (keys are never
// empty). The fake printers look up their replies by it.
template <class T>
QByteArray MaiorPrefixo(const QHash<QByteArray, T>& Mapa, const QByteArray& Comando)
{
    QByteArray achado;
    for (auto it = Mapa.cbegin(); it != Mapa.cend(); ++it)
        if (Comando.startsWith(it.key()) && it.key().size() > achado.size())
            achado = it.key();
    return achado;
}
