#pragma once

// The message of an exception of a given class, for the tests of the printer's memories
// and of the grand-total check.

#include <QString>

#include <functional>

// The message of the exception of class E that Acao raises; "(nada)" when none.
template <class E>
QString Mensagem(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(nada)");
}
