#pragma once

#include "sped/ZIVoEFDBloco_9.h"
#include "uAtoCotepe35_2005.h"

// Records of block 9 of the Ato COTEPE/ICMS 35/05 file: the count of every record code
// and the line totals. Block 9 has the same records, lines and counts as in the SPED
// Fiscal file, so those records serve here: 9001 (always "0"), 9900 (REG_BLC,
// QTD_REG_BLC), 9990 (QTD_LIN_9) and 9999 (QTD_LIN).
namespace AtoCotepe35 {

using ::TRegistro9001;
using ::TRegistro9900;
using ::TRegistro9900List;
using ::TRegistro9990;
using ::TRegistro9999;

}  // namespace AtoCotepe35
