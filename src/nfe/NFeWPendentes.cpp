// The text form's table is still to come: until it has its own source the
// writer loads none and the text form stays empty.
#include "NFeW.h"

QStringList TNFeW::LayoutTXT() const { return {}; }
