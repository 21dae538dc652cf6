#pragma once

#include <QString>

class QFile;

// Files of a folder that other programs write too (the back office's shared folder):
// a name there is never followed as a link, and a link in its place is refused, so
// that no file outside the folder is created, emptied or read through it.
namespace ArquivoCompartilhado {

// True when Caminho is a symbolic link (also one whose target does not exist).
bool EhLink(const QString& Caminho);

// Creates Caminho (mode 0644), or empties it when it is a regular file, without
// following a link; with Exclusivo a name that exists already fails. Raises
// EFOpenError naming the file and the reason (a link, a folder, the system's text).
void Cria(const QString& Caminho, bool Exclusivo = false);

// Opens Caminho for reading into Arquivo (which must be closed) without following a
// link; only a regular file opens. Raises EFOpenError as Cria does.
void AbreLeitura(QFile& Arquivo, const QString& Caminho);

}  // namespace ArquivoCompartilhado
