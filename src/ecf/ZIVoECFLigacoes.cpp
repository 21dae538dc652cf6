// The fiscal printer component: the points where the document operations reach the linked
// auxiliary file and RFD. Nothing is linked to them yet, so they do nothing; the callers
// run the RFD ones only while RFDLigado.

#include "ZIVoECF.h"

void TZIVoECF::AACVerificaReCarregarArquivo() {}
void TZIVoECF::RFDVerificaParametros() {}
void TZIVoECF::RFDAbreCupom() {}
void TZIVoECF::RFDVendeItem(const QString&, const QString&, double, double, const QString&, double, const QString&) {}
void TZIVoECF::RFDCancelaItemVendido(int) {}
void TZIVoECF::RFDSubTotalizaCupom(double) {}
void TZIVoECF::RFDEfetuaPagamento(const QString&, double) {}
void TZIVoECF::RFDFechaCupom() {}
void TZIVoECF::RFDCancelaCupom(int) {}
void TZIVoECF::RFDDocumento(const QString&) {}
void TZIVoECF::RFDReducaoZ(const QString&) {}
