#pragma once

#include <QByteArray>
#include <QString>

// The test run's surroundings, set up once by the shared test main.
namespace TesteAmbiente {
// Why the run cannot have its temporary root: TMPDIR, or the root a test executable
// inherits from the one that started it (PDV_TEST_RAIZ), names no existing folder.
// Empty when the root is there (TMPDIR unset means the system's temporary folder).
// The shared main stops before any test when it is not: the run's folder would
// otherwise be made wherever the missing path leads, with no root to delete below.
QString FaltaRaiz();
void Inicia(const QString& PastaTemporaria);
void Encerra();

// Fresh temporary folder of this run (removed at the end).
QString PastaTemporaria();
// The temporary root of the run: the canonical form of TMPDIR (or the system's
// temporary folder) when the run started; a test executable started by another one
// inherits its root (PDV_TEST_RAIZ). Tests delete only below it.
QString RaizTemporaria();
// Removes the file or folder (with everything below it) at Caminho, which must lie
// below the temporary root (or in the build tree's folders of the tests: the template
// databases' cache, the artefacts, the fake makers' libraries): an empty or relative
// path, the root itself, a path outside them (after "..", links in its folders
// resolved) is refused, fails the running test and
// removes nothing. A link is removed, not what it points to. A path that does not exist
// is left as it is. True when nothing is left at Caminho. Every removal of the tests
// goes through here.
bool Apaga(const QString& Caminho);
// A fresh, empty folder Nome in the temporary folder, ending with '/'.
QString PastaNova(const QString& Nome);
// Folder under the build tree where tests leave pictures and files for a person to look at.
QString PastaArtefatos();
// The bytes of a file; "<ausente>" when it cannot be read.
QByteArray LeArquivo(const QString& Arquivo);
// Writes a file (its folders created), failing the running test when it cannot.
void EscreveArquivo(const QString& Arquivo, const QByteArray& Bytes);
// Runs a shell command in Pasta and answers its standard output; a failure or a
// non-zero exit fails the current test with the command and its error output.
QByteArray Sh(const QString& Pasta, const QString& Comando);
// Registers a routine that Encerra runs (cleanup of servers' schemas and the like).
void AoEncerrar(void (*Rotina)());
}
