#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Files a crash or a power cut must leave whole: the old content or the new one under
// the name, never a part.

// Writes Bytes to a temporary file beside Arquivo, syncs it, renames it over Arquivo and
// syncs the folder so that the rename survives a power cut. An existing file keeps its
// mode. Raises Exception when any step fails; Arquivo is then unchanged.
void GravaArquivoInteiro(const QString& Arquivo, const QByteArray& Bytes);

// Appends Bytes (whole lines) to Arquivo, created when missing, and syncs it to disk, and
// the folder when the file is new. A last line cut off by an earlier stop (the file does
// not end in a line feed) is dropped first, so the reader never joins it to the new line;
// a write that fails half-way is cut off again. Raises Exception on any failure.
void AcrescentaArquivo(const QString& Arquivo, const QByteArray& Bytes);

// Ends the writing of an open QSaveFile: flushes its buffer, checks every write went
// through, syncs the data and renames it in. False (the target unchanged, the temporary
// file removed) on any failure.
bool ConfirmaGravacao(QSaveFile& Arquivo);

// Syncs the folder that holds Arquivo (its entries: a new, renamed or removed name);
// false when it cannot.
bool SincronizaPasta(const QString& Arquivo);

// Syncs the file's data to disk; false when it cannot be opened or synced.
bool SincronizaArquivo(const QString& Arquivo);

// Whether the note Arquivo (a file the program leaves beside itself for a later run to
// act on) is there to be read. False when there is no such name; false too, naming it in
// the log with the reason (once a run for the same thing under the name), when the name is no plain
// file (a folder, a device, a link that leads nowhere) or the program may not read it.
// The name is left as it is: the program never removes what it did not write.
bool ExisteNota(const QString& Arquivo);

// Creates the folder Pasta and every missing folder above it. Raises Exception naming
// the folder that could not be made and the system's reason (a parent that cannot be
// written: "Permission denied"; a file in the way: "Not a directory"), so that no later
// step reports it as a missing file.
void CriaPasta(const QString& Pasta);
