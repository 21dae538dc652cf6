#pragma once

class QTableView;

// The look of the query screens' grids: odd records light blue ($FFF3E8), even ones
// white, black text; the selected cell $FFC488 in bold; no horizontal scroll bar.
void AplicaCoresGrade(QTableView& Grade);
