#pragma once

#include "Exception.h"

#include <QString>
#include <functional>

// The message of the Exception the action raises; "<nada>" when it raises none.
inline QString MensagemDe(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const Exception& E) {
        return E.Message();
    }
    return QStringLiteral("<nada>");
}
