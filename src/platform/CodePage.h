#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Texts to and from the bytes of a code page, by its number: 437, 850, 852, 860,
// 1252, 28591 (ISO-8859-1) and 65001 (UTF-8). The one converter for every device,
// file and frame that is not UTF-16.

// The system 8-bit code page: always Windows-1252, never the machine's locale.
constexpr int cpSistema = 1252;

// True for the code pages above.
bool PaginaSuportada(int Pagina);
// Texto in the bytes of Pagina. A character the page lacks becomes its plain letter
// when the page has that ('ã' in 437 is 'a'), else '?'. Raises Exception for an unknown page.
QByteArray CodificaPagina(const QString& Texto, int Pagina);
// Texto as a line of a fixed-width file in the bytes of Pagina (a single-byte page):
// exactly one byte per UTF-16 character, so that widths counted in characters hold in
// bytes. A character the page lacks becomes its plain letter when the page has that
// ('ő' in 1252 is 'o'), else a blank (each half of a surrogate pair too); control
// characters (C0, DEL, C1) become blanks. Raises Exception for an unknown page or UTF-8.
QByteArray CodificaLarguraFixa(const QString& Texto, int Pagina);
// Linhas, each followed by CR LF, in the bytes of Pagina.
QByteArray CodificaLinhas(const QStringList& Linhas, int Pagina);
// The text of Bytes in Pagina (the five bytes Windows-1252 leaves undefined give
// the control characters of the same numbers). Raises Exception for an unknown page.
QString DecodificaPagina(const QByteArray& Bytes, int Pagina);
// True when Pagina has a byte of its own for C (not a stand-in). Raises Exception for
// an unknown page.
bool TemNaPagina(char32_t C, int Pagina);
// Texto with every control character (C0, DEL, C1) and every character Pagina lacks
// written out as "\xNN" (up to 0xFF) or "\u{NNNN}": a text that a column in that page
// holds and that still shows what was there. Raises Exception for an unknown page.
QString TextoGravavel(const QString& Texto, int Pagina);
