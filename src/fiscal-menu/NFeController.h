#pragma once

#include "NfeVO.h"

#include <QList>
#include <QString>
#include <optional>

// The back office's NF-e documents for the SPED Fiscal generation, read on
// FDataModule->ConexaoBalcao() (the caller opens it). Nothing when no row matches; a
// database error raises Exception; a date that is not a short date or an id text that
// is not an integer raises EConvertError before any query.
class TNFeController {
public:
    // Every NF-e issued in the period (all models and situations).
    static std::optional<QList<TNfeCabecalhoVO>> NfeSPED(const QString& pDataInicial, const QString& pDataFinal);
    // The items of NF-e pId, OrigemMercadoria "0" and GtinUnidadeTributavel the GTIN.
    static std::optional<QList<TNfeDetalheVO>> NfeDetalheSPED(int pId);
    // The items of NF-e id summed per CST_A, CFOP, ICMS rate and ICMS-ST rate.
    static std::optional<QList<TNfeDetalheVO>> NfeAnaliticoSPED(const QString& id);
    // The fiscal coupons NF-e id refers to.
    static std::optional<QList<TNfeCupomFiscalVO>> CupomNfeSPED(const QString& id);
};
