#pragma once

#include <QString>

class TNFe;
class TConfiguracoesNFe;

// The INI form of one NF-e or NFC-e: each group a section, each field an entry
// named after its tag (the reader also takes the older long names).

// Fills Nota from Texto (an existing file's name on one line, or the INI text,
// where "\x" + two hex digits stands for that character). Nothing is cleared
// first: read fields are overwritten, lists appended to. A date that is no date
// raises EConvertError. Conf gives the version, emission form and environment.
void LerNFeIni(TNFe& Nota, const QString& Texto, const TConfiguracoesNFe& Conf);

// The INI text of Nota: lines ended by CR LF, no blank line. Raises
// EZIVoNFeException when its key is invalid.
QString GerarNFeIniTexto(const TNFe& Nota);
