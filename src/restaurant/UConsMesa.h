#pragma once

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

// "Consulta de Mesas Ocupadas": every restaurant table with open order lines and the
// sum of their TOTAL, read once at creation. A double click hands the table to the map
// (gMesaConsulta and the map's CheckBox1), which opens its order entry. FrmConsMesa
// (Globais.h) points at it while it exists.
class TFrmConsMesa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConsMesa(QWidget* Parent = nullptr);
    ~TFrmConsMesa() override;

    QLabel* Panel1;
    QTableView* DBGrid1;
    // MESA (shown centred) and VALOR ("#,##0.00"); each cell keeps its value under Qt::UserRole.
    QStandardItemModel* cdsMesa;

    void CarregaMesasOcupadas();
    // The double click on the grid, on the selected row.
    void DBGrid1DblClick();
};
