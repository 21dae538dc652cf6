#pragma once

#include <QString>

// The program folder ("beside the executable"): PDV_APP_DIR when set, else the
// folder of the running executable. Always ends with '/'.
QString PastaPrograma();

// Root below which the program's absolute Windows paths ("C:\...") live:
// PDV_DRIVE_C when set, else the folder "C" under the program folder. Ends with '/'.
QString PastaDriveC();
