#pragma once

#include "TelaPeriodo.h"

#include <QStringList>

class TRadioGroup;

// "DAV Emitidos": the DAVs issued in a period, as a management report on the fiscal
// printer (RadioGroup1 "Relatório Gerencial", the default) or as the file PAF_D.txt
// ("Geração de Arquivo").
class TFDavEmitidos : public TFTelaPeriodo {
public:
    explicit TFDavEmitidos(QWidget* Parent = nullptr);
    TRadioGroup* RadioGroup1;

    void Confirma() override;
    // The report: refused in the query-only state; asks "Deseja imprimir o relatório DAV
    // EMITIDOS?"; without DAVs in the period says so and prints nothing. Printer and
    // database errors reach the caller.
    void ImprimeRelatorio();
    // PAF_D.txt of the period: asks "Deseja gerar o arquivo de DAV EMITIDOS?", fills the
    // D block (the company; altered rows marked with "?"), writes, signs and announces
    // it. Errors reach the caller.
    void GeraArquivo();
    // The report's lines (without the management-report commands).
    static QStringList LinhasRelatorio(const QString& DataInicial, const QString& DataFinal);
};
