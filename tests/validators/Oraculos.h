#pragma once

#include <QStringList>

// Independent oracles of the validator tests: scripts of oracles/ run with
// Debian's python3 (python3-stdnum) or node (the npm packages that
// oracles/instalar.sh installs into the build folder).
namespace Oraculos {
// Folder of the installed npm packages; fails the test when they are missing.
QString PastaNpm();
// Runs the program with the arguments and gives its non-empty output lines;
// fails the test and gives nothing when it does not end well.
QStringList Executa(const QString& Programa, const QStringList& Argumentos);
QString Script(const QString& Nome);
}
