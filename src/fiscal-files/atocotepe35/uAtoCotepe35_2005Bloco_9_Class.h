#pragma once

#include "sped/ZIVoEFDBloco_9_Class.h"
#include "uAtoCotepe35_2005Bloco_9.h"

namespace AtoCotepe35 {

// Writer of block 9: the SPED Fiscal one, which writes the 9001 line, the 9900 entries
// the component adds, and the 9990 and 9999 totals.
using ::TBloco_9;

}  // namespace AtoCotepe35
