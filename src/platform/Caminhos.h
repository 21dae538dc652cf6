#pragma once

#include <QString>

// The program folder ("beside the executable"): PDV_APP_DIR when set, else the
// folder of the running executable. Always ends with '/'.
QString PastaPrograma();

// Root below which the program's absolute Windows paths ("C:\...") live:
// PDV_DRIVE_C when set, else the folder "C" under the program folder. Ends with '/'.
QString PastaDriveC();

// The local file of a path as the program writes it: '\' becomes '/'; "C:\..." lies
// below PastaDriveC() (another drive letter below the folder of that letter beside
// it); a relative path lies below the program folder; ".." never climbs above the
// root. Each existing name is matched ignoring case ("C:\QuellvarPDV\PARAM.ini"
// finds "quellvarpdv/Param.INI"); names that do not exist are kept as given.
// A trailing separator is kept.
QString CaminhoLocal(const QString& Caminho);

// The temporary folder, ending with '/'.
QString PastaTemporaria();

// The file name with its extension (from the last '.' of its last name) replaced by
// Extensao, or Extensao appended when it has none; '/' and '\' separate names.
// ("C:\a.b\mfd.bin", ".TXT") gives "C:\a.b\mfd.TXT".
QString TrocaExtensao(const QString& Arquivo, const QString& Extensao);

// The last name of a path, without its folders: what follows the last '\', '/' or a
// drive's ':' ("C:\PDV\lib.dll" and "C:lib.dll" give "lib.dll").
QString ExtraiNomeArquivo(const QString& Caminho);

// A folder name ending in a path delimiter: '/' added unless it ends in '/' or '\'.
// An empty name stays empty.
QString IncluiDelimitador(const QString& Pasta);
