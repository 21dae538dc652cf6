#pragma once

#include <QString>
#include <QStringList>

// Text routines for printed lines, fixed-width fields and filters.
// Widths count UTF-16 characters; a text longer than a width keeps its first characters.

// Texto filled on the right with Caractere to exactly Largura characters.
QString AlinhaEsquerda(const QString& Texto, int Largura, QChar Caractere = u' ');
// Texto filled on the left with Caractere to exactly Largura characters.
QString AlinhaDireita(const QString& Texto, int Largura, QChar Caractere = u' ');
// Texto centred in exactly Largura characters (half the free width, rounded down, on the left).
QString AlinhaCentro(const QString& Texto, int Largura, QChar Caractere = u' ');
// Texto filled with '0' on the left to exactly Largura characters.
QString ZerosEsquerda(const QString& Texto, int Largura);
// Valor in decimal filled with '0' on the left to Largura characters, a minus sign first.
QString ZerosEsquerda(qint64 Valor, int Largura);
// Valor in decimal filled with '0' on the left to at least Largura characters, a minus
// sign first; a longer number stays whole: (7, 3) "007", (1000, 3) "1000", (-5, 3) "-05".
QString ZerosEsquerdaMinimo(qint64 Valor, int Largura);
// Texto filled with '0' on the left to at least Largura characters; a longer text is kept whole.
QString ZerosEsquerdaMinimo(const QString& Texto, int Largura);

// Texto cut into lines of at most Colunas characters: CR LF becomes LF, a longer
// line is cut after Colunas characters, every line ends with LF. With ProtegeTags
// a cut right after a '<' or right after a "</" moves two characters further, so that
// a tag of one letter ("<n>", "</n>") stays whole.
// Colunas below 1: only the line ends change.
QString QuebraLinhas(const QString& Texto, int Colunas, bool ProtegeTags = false);
// Texto fitted to a printed block: QuebraLinhas at Colunas, then only its first
// NumMaxLinhas lines (each ending with LF). NumMaxLinhas below 1: every line.
QString AjustaLinhas(const QString& Texto, int Colunas, int NumMaxLinhas);
// Texto wrapped at blanks into lines of at most Colunas characters joined by CR LF:
// each break after the last blank that fits, a longer word cut at Colunas, the text's
// own line breaks kept, blanks at the start of a continued line dropped.
// Colunas below 1: Texto unchanged.
QString QuebraPalavras(const QString& Texto, int Colunas);
// A row of Separador-separated columns spread over exactly Largura characters: the
// row cut to Largura and trimmed, each separator replaced by blanks, the free width
// shared evenly and the remainder given one each to the last separators. A row
// without separators is filled on the right.
QString EspalhaColunas(const QString& Texto, int Largura, QChar Separador = u'|');

// Accented Latin letters replaced by their plain letters ("ação" -> "acao"); the rest unchanged.
QString TiraAcentos(const QString& Texto);
// The digits '0' to '9' of Texto, in order.
QString SoNumeros(const QString& Texto);
// The ASCII letters and digits of Texto, in order.
QString SoLetrasNumeros(const QString& Texto);

// Texto without the blanks and control characters (up to ' ') at both ends.
QString Trim(const QString& Texto);
// Texto without the blanks and control characters at its start.
QString TrimLeft(const QString& Texto);
// Texto without the blanks and control characters at its end.
QString TrimRight(const QString& Texto);

// The lines of Texto as a string list takes them: split at CR LF, CR or LF; a
// break after the last line adds no empty line ("a\r\nb\r\n" -> "a", "b").
QStringList SeparaLinhas(const QString& Texto);

// Bytes as the device logs show them: NUL, SOH, STX, ETX, ENQ, ACK, BS, TAB, LF, FF, CR,
// WAK (17), NAK (21), ESC, FS and GS by name in brackets ("[ESC]"), 32 to 126 as they are,
// every other byte as its decimal value in brackets ("[199]").
QByteArray TraduzLog(const QByteArray& Bytes);
