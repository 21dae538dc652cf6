#pragma once

#include "ZIVoDevice.h"

#include <QString>
#include <QStringList>

// The files and folders the program keeps in its folder, in one list: what no port of a
// printer, scale, reader or ESC/POS printer may write into, however the port came (a load
// record, the settings screen, a value stored before). The device layer judges a port on
// the file it opens; this list is what the program tells it of itself.
namespace ArquivosDoPrograma {

// The folders of the program folder the program keeps files in (relative names; the
// shared back-office folder and the drive root of the Windows names are added where
// they are).
const QStringList& Pastas();
// The names of the files the program (with its printers' drivers, its card-payment
// clients and the programs beside it) reads or writes, as wildcards matched without case:
// its keys and connection files, its legal files and the copies it signs, the notes it
// resumes from after a stop, the files other programs drop for it.
const QStringList& Nomes();

// The whole list as the device layer takes it: Pastas and Nomes, the shared folder of
// Conexao.ini [IMPORTA] REMOTEAPP, the drive root, and the private key [EAD]
// ArquivoChavePrivada names.
TZIVoArquivosProtegidos Protegidos();

// TZIVoDevice::RecusaPortaExterna and RecusaArquivoDePorta with that list: why the port
// is refused, empty when it may be used.
QString RecusaPortaExterna(const QString& Porta);
QString RecusaArquivoDePorta(const QString& Porta);
// A stored port of the till's own settings, judged on what it opens: a serial or
// parallel port as TZIVoDevice::RecusaDispositivo says (a device of any name), a file
// port as RecusaArquivoDePorta says.
QString RecusaPortaGravada(const QString& Porta);

}  // namespace ArquivosDoPrograma
