#pragma once

#include <QString>
#include <QtGlobal>

// What tells one version of a file on disk from another: its size, device, inode and
// modification time in nanoseconds. A file rewritten in place, replaced by a rename or
// touched has another mark.
struct TMarcaArquivo {
    qint64 Tamanho = -1;  // -1: no file
    quint64 Dispositivo = 0;
    quint64 Inode = 0;
    qint64 ModificadoNs = 0;
    bool operator==(const TMarcaArquivo&) const = default;
};

// The mark of Arquivo; false (and Marca untouched) when it cannot be read.
bool LeMarcaArquivo(const QString& Arquivo, TMarcaArquivo& Marca);
