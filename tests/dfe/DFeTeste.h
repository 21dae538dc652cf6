#pragma once

#include "Exception.h"

#include <QString>

// The message of the exception Acao raises; "<sem erro>" when it raises none.
template <typename F>
QString ErroDe(F&& Acao)
{
    try {
        Acao();
    } catch (const Exception& E) {
        return E.Message();
    }
    return QStringLiteral("<sem erro>");
}
