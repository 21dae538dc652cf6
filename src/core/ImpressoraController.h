#pragma once

#include "ImpressoraVO.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The fiscal printers known to the shop (ECF_IMPRESSORA) on FDataModule->Conexao().
class TImpressoraController {
public:
    // The printer of ECF_IMPRESSORA.ID = Id with every property filled but Id, which
    // stays 0; no such row: an object with empty texts. Nothing when the read fails.
    static std::optional<TImpressoraVO> PegaImpressora(int Id);
    // Every printer ordered by ID with every property (an empty list for an empty
    // table); nothing when the read fails.
    static std::optional<QList<TImpressoraVO>> TabelaImpressora();
    // True when ECF_IMPRESSORA has a row with that ID; false when not or on error.
    static bool ConsultaIdImpressora(int Id);
    // The serial a coupon of the connected printer is stored under: the one the printer
    // reports (FDataModule->ECFNumSerie, as wide as the sales' SERIE_ECF), Configurada (the
    // configured record's, which nothing updates) only when it reports none or does not
    // answer (logged).
    static QString SerieDoCupom(const QString& Configurada);
    // Stores an "IMPRESSORA" load record of the 22 ECF_IMPRESSORA columns
    // (GravaRegistroCarga); under MySQL the first 21 only, so an existing row keeps
    // its ECF_IMPRESSORA.
    static bool GravaCargaImpressora(const QString& vTupla);
    // The printers whose detail memory is known to be chained (ECF_MFD_ENCADEADA): the
    // serial (trimmed, upper case) and the moment a start first found it so. Nothing when
    // the read fails (logged).
    static std::optional<QMap<QString, QDateTime>> FitasEncadeadas();
    // Notes once that the printer of that serial has its detail memory chained from now
    // on (at Quando, its COO then): a printer noted before keeps its first note. False
    // when the serial is empty or the write fails (logged).
    static bool RegistraFitaEncadeada(const QString& Serie, const QDateTime& Quando, int COO);
};
