#pragma once

// The printer families: what each model's driver sets when it is created, the registry
// the component creates its drivers from, and the mask filler of the model drivers.

#include "ZIVoDevice.h"
#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The settings a model's driver makes at creation, on top of the base's (the device
// reset to 9600 baud 8N1 without handshake, 48 columns, 3 and 3 decimals).
struct TZIVoECFConfigModelo {
    TZIVoECFModelo Modelo;
    QString Classe;     // the driver class created for the model
    QString ModeloStr;  // model name
    QString RFDID;      // the model's identifier in file names
    TZIVoHandShake HandShake;
    bool HardFlow;  // hardware flow control besides the handshake
    int Baud;
    int Colunas;
    bool MFD;  // printer with a detail memory
    int DecimaisPreco;
    int DecimaisQtd;
};

// The creation settings of every model from ecfNenhum to ecfEscECF, in the order of the
// enumeration (ecfECFVirtual has none: its driver is the virtual printer's).
const QList<TZIVoECFConfigModelo>& ConfigModelosECF();
// The creation settings of one model; null for ecfECFVirtual and unknown values.
const TZIVoECFConfigModelo* ConfigModeloECF(TZIVoECFModelo Modelo);

// Creates the driver of a model with the component as its owner.
using TZIVoECFFabricaDriver = std::function<TZIVoECFClass*(TZIVoECF* Dono)>;

// Registers the factory of a model's driver (an empty one removes it). The driver
// libraries register theirs at start-up; ecfNenhum comes registered with the base
// driver. Values beyond the enumeration are allowed (tests register their own).
void RegistraDriverECF(TZIVoECFModelo Modelo, TZIVoECFFabricaDriver Fabrica);
// The factory registered for the model; empty when none.
TZIVoECFFabricaDriver FabricaDriverECF(TZIVoECFModelo Modelo);
bool DriverECFRegistrado(TZIVoECFModelo Modelo);
// A new driver of the model owned by Dono; raises EZIVoECFErro naming the model when
// no driver is registered for it.
TZIVoECFClass* CriaDriverECF(TZIVoECFModelo Modelo, TZIVoECF* Dono);

// One layout line filled from a mask: the result has the mask's length; each position
// of the mask holding Letra takes the next character of Valor (from its first character
// onwards, or, when AlinharDireita, from its last backwards, right to left), a blank
// once Valor is used up; every other position keeps Linha's character there, or a
// blank past Linha's end.
QByteArray PreencherMascara(const QByteArray& Linha, const QByteArray& Mascara, char Letra, bool AlinharDireita,
                            const QByteArray& Valor);
