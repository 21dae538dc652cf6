// The groups whose writers are still to come: until each one has its own
// source, GerarXml calls these and they write nothing. The frame already
// decides when each is called.
#include "NFeW.h"

void TNFeW::GerarTransp() {}
void TNFeW::GerarCobr() {}
void TNFeW::GerarPag() {}
void TNFeW::GerarInfAdic() {}
void TNFeW::GerarExporta() {}
void TNFeW::GerarCompra() {}
void TNFeW::GerarCana() {}
void TNFeW::GerarinfRespTec() {}
QStringList TNFeW::LayoutTXT() const { return {}; }
