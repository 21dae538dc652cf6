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
