#pragma once

// The field table of the NF-e reader, for its sources only: a group is read
// as a list of fields, each a tag, the way it is read and the model property
// it lands in. Every field is taken from the tag reader's current group
// (TLeitor::Grupo); an absent tag reads as the empty text, 0 or the zero date.

#include "Currency.h"
#include "Leitor.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <initializer_list>

namespace NFeRCampos {

// One field: its tag and the reading that puts it into its property.
struct TCampo {
    const char* Tag;
    std::function<void(TLeitor&, const QString&)> Ler;
};

// Text with its XML entities decoded (tcStr).
TCampo Texto(const char* Tag, QString& Propriedade);
// Text as written, entities kept (tcEsp).
TCampo Bruto(const char* Tag, QString& Propriedade);
// The digits of the text as an integer (tcInt).
TCampo Inteiro(const char* Tag, int& Propriedade);
// A date, a date with its time (an offset after it ignored), a time.
TCampo Data(const char* Tag, QDateTime& Propriedade);
TCampo DataHora(const char* Tag, QDateTime& Propriedade);
TCampo Hora(const char* Tag, QDateTime& Propriedade);
// A decimal number into a fixed-point property (rounded to its four
// decimals) or into a floating one.
TCampo Numero(const char* Tag, Currency& Propriedade);
TCampo Numero(const char* Tag, double& Propriedade);
// The CNPJ of the group, or its CPF when the CNPJ is blank.
TCampo CNPJCPF(QString& Propriedade);

// A code read as text and turned into its value by Conversao, whose ok flag
// is not consulted: an unlisted code gives the conversion's value for it.
template <class E>
TCampo Codigo(const char* Tag, E& Propriedade, E (*Conversao)(bool&, const QString&))
{
    return {Tag, [&Propriedade, Conversao](TLeitor& Leitor, const QString& T) {
                bool ok = false;
                Propriedade = Conversao(ok, Leitor.rCampo(tcStr, T).AsString());
            }};
}

// A code read as an integer and converted from its decimal text, so that an
// absent tag arrives as the code "0".
template <class E>
TCampo CodigoInteiro(const char* Tag, E& Propriedade, E (*Conversao)(bool&, const QString&))
{
    return {Tag, [&Propriedade, Conversao](TLeitor& Leitor, const QString& T) {
                bool ok = false;
                Propriedade = Conversao(ok, QString::number(Leitor.rCampo(tcInt, T).AsInteger()));
            }};
}

// Reads the fields in their order.
void Le(TLeitor& Leitor, std::initializer_list<TCampo> Campos);

}  // namespace NFeRCampos
