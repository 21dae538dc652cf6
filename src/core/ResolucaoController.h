#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The screen-resolution rows (ECF_RESOLUCAO) that the back office sends.
class TResolucaoController {
public:
    // True when ECF_RESOLUCAO has a row with that ID; false when not or on error.
    static bool ConsultaIdResolucao(int Id);
    // Stores a "RESOLUCAO" load record of 19 fields (GravaRegistroCarga).
    static bool GravaCargaResolucao(const QString& vTupla);
    // The size of the monitor Janela is on (the primary one before it shows).
    static QSize Monitor(const QWidget& Janela);
    // A window of Largura x Altura fits that monitor whole; a resolution with no size
    // (0) keeps the form's and fits.
    static bool CabeNoMonitor(int Largura, int Altura, const QWidget& Janela);
};
