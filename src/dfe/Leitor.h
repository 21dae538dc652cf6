#pragma once

#include "Conversao.h"
#include "ValorCampo.h"

#include <QByteArray>
#include <QString>
#include <array>

class QIODevice;

// The XML tag reader of the electronic documents: values taken out of an XML
// text by plain text search, without a document tree. rExtrai cuts out one
// group and makes it the current group (Grupo) at a nesting level; rCampo reads
// one field of the current group and converts it by the writer's field kinds;
// rAtributo reads an attribute value. Absent groups, fields and attributes are
// no errors: they read as an empty text, 0 or the zero date.
//
// Arquivo and Grupo hold UTF-8 bytes. A reader belongs to one reading task on
// one thread.
class TLeitor {
public:
    TLeitor() = default;

    // The whole XML text being read (UTF-8); it may be replaced between calls.
    QByteArray Arquivo;
    // The group found by the last rExtrai, where rCampo, rCampoCNPJCPF and
    // rAtributo search. Callers may also set it.
    QByteArray Grupo;

    // Loads a file: its byte-order mark decides the encoding (UTF-8, UTF-16),
    // else it is taken in the system code page (Windows-1252); Arquivo becomes
    // its lines joined by CR LF, with CR LF after the last one. The path goes
    // through CaminhoLocal. True; raises EFOpenError when the file cannot be read.
    bool CarregarArquivo(const QString& CaminhoArquivo);
    // Arquivo becomes the whole content of the stream (UTF-8) as it stands. True.
    bool CarregarArquivo(QIODevice& Stream);

    // Cuts out the item-th group (from 1) that begins with TagInicio and ends
    // with TagFim (TagInicio when empty), searching the group of level nivel - 1
    // (level 0 is Arquivo); the group becomes level nivel and Grupo. An absent
    // group gives the empty text and leaves Grupo empty. Searches are exact
    // (case matters); the opening tag may be "<T>", "<T " or "<T:". Raises
    // Exception for a level outside 1 to 10.
    QByteArray rExtrai(int nivel, const QString& TagInicio, const QString& TagFim = QString(), int item = 1);
    // The first field TAG of Grupo (the tag compared ignoring case; an element
    // with attributes or self-closed is not found) converted by Tipo. With
    // TAGparada, a field that lies after "<TAGparada>" counts as absent.
    // tcStr decodes the XML entities, tcEsp keeps them; tcInt takes the digits
    // alone; decimal kinds read ',' or '.' as separator (0 when the text is no
    // number); dates and times read their fixed positions, an offset after the
    // time is ignored. Raises EConvertError for a date or time that is not one,
    // and for tcBoolStr, tcStrOrig and tcNumStr, which are not readable
    // ("Tag <TAG> com conteúdo inválido. " and the content).
    TValorCampo rCampo(TpcnTipoCampo Tipo, const QString& TAG, const QString& TAGparada = QString());
    // The tcStr field "CNPJ", or "CPF" when that is empty, with the stop tag.
    QString rCampoCNPJCPF(const QString& TAGparada = QString());
    // The value of the attribute Atributo in Grupo (case matters), looked for
    // from the first occurrence of Tag on when Tag is in Grupo; the text between
    // its quotes (double or single), entities decoded. Empty when absent.
    QString rAtributo(const QString& Atributo, const QString& Tag = QString());
    // The position (from 1) of the last occurrence of SubStr in S, 0 when there
    // is none; overlapping occurrences count.
    static int PosLast(const QString& SubStr, const QString& S);

private:
    // Entry 0 is Arquivo, entry n the group last extracted at level n.
    std::array<QByteArray, 11> FNivel;
};
