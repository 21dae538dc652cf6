#pragma once

class QObject;
class TZIVoSPEDFiscal;

// The data module's SPED Fiscal writer, a child of Dono: Arquivo "SpedFiscal.txt", the
// program folder as Path, "|" between fields, texts trimmed, numbers "#0.00", no
// OnError of its own.
TZIVoSPEDFiscal* CriaZIVoSPEDFiscal(QObject* Dono);
