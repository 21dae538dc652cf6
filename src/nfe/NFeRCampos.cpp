/*
 * Builds the field descriptions with which the reader fills the model: each function pairs a tag
 * with a lambda that reads it and assigns the result, and Le runs a list of them. Nothing is read
 * until Le is called. The lambdas hold references to the properties, so a description must not
 * outlive the object it fills.
 */
#include "NFeRCampos.h"

namespace NFeRCampos {

namespace {
TCampo DeTipo(const char* Tag, QDateTime& Propriedade, TpcnTipoCampo Tipo)
{
    return {Tag, [&Propriedade, Tipo](TLeitor& L, const QString& T) { Propriedade = L.rCampo(Tipo, T).AsDateTime(); }};
}
}  // namespace

TCampo Texto(const char* Tag, QString& Propriedade)
{
    return {Tag, [&Propriedade](TLeitor& L, const QString& T) { Propriedade = L.rCampo(tcStr, T).AsString(); }};
}

TCampo Bruto(const char* Tag, QString& Propriedade)
{
    return {Tag, [&Propriedade](TLeitor& L, const QString& T) { Propriedade = L.rCampo(tcEsp, T).AsString(); }};
}

TCampo Inteiro(const char* Tag, int& Propriedade)
{
    return {Tag, [&Propriedade](TLeitor& L, const QString& T) { Propriedade = int(L.rCampo(tcInt, T).AsInteger()); }};
}

TCampo Data(const char* Tag, QDateTime& Propriedade) { return DeTipo(Tag, Propriedade, tcDat); }
TCampo DataHora(const char* Tag, QDateTime& Propriedade) { return DeTipo(Tag, Propriedade, tcDatHor); }
TCampo Hora(const char* Tag, QDateTime& Propriedade) { return DeTipo(Tag, Propriedade, tcHor); }

TCampo Numero(const char* Tag, Currency& Propriedade)
{
    return {Tag, [&Propriedade](TLeitor& L, const QString& T) { Propriedade = L.rCampo(tcDe4, T).AsCurrency(); }};
}

TCampo Numero(const char* Tag, double& Propriedade)
{
    return {Tag, [&Propriedade](TLeitor& L, const QString& T) { Propriedade = L.rCampo(tcDe4, T).AsFloat(); }};
}

TCampo CNPJCPF(QString& Propriedade)
{
    // The tag given here only completes the structure: the lambda ignores it, because
    // rCampoCNPJCPF looks for its tags itself.
    return {"CNPJ", [&Propriedade](TLeitor& L, const QString&) { Propriedade = L.rCampoCNPJCPF(); }};
}

void Le(TLeitor& Leitor, std::initializer_list<TCampo> Campos)
{
    for (const TCampo& c : Campos)
        c.Ler(Leitor, QString::fromLatin1(c.Tag));
}

}  // namespace NFeRCampos
