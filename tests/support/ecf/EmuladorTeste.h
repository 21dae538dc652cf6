#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The plain-printer emulator's state file as the tests start it: the legal notice
// already accepted, the printer free, the rates FF, NN, II and 18 %, and the payment
// methods Formas with indexes 01, 02, ... in that order, every day total at zero.
// A NumSerie not empty is the serial the emulator reports; empty, it makes its own.
void EscreveEstadoEmulador(const QString& Arquivo, const QStringList& Formas, const QString& NumSerie = QString());

// The files as an earlier version wrote them (or as a hand that strips the chain leaves
// them): the detail memory without the digests that chain its records, the state file
// without its place in the detail memory.
QByteArray FitaSemResumos(const QByteArray& Fita);
QByteArray EstadoSemLugarNaFita(const QByteArray& Estado);
