#pragma once

#include "RegistroRVO.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A partial totaliser as the printer's Z (and so R03 and every legal file) names it: the
// till keeps the substitution, exempt and non-taxed ones as FF, II and NN (its tax-rate
// table, its products and the items sold), the printer totals them as F1, I1 and N1;
// any other code as it is.
QString TotalizadorDaReducao(const QString& Codigo);
// The codes the till keeps a Z's totaliser (as R03 names it) under: the code itself
// and, for F1, I1 and N1, FF, II and NN.
QStringList TotalizadoresDoItem(const QString& CodigoDaReducao);

// The PAF-ECF registers R01 to R06 on the local database (FDataModule->Conexao()).
// R02, R03 and R06 are written with their HASH_TRIPA: the MD5 of their values one
// after the other, amounts with gDecimaisValor decimals and a comma, the configured
// printer's serial (whatever the object holds) and a final "0".
//
// Date arguments are short dates ("dd/mm/yyyy"); one that is no valid date raises
// EConvertError before any query. The readers answer nothing when no row matches
// or the database fails.
class TRegistroRController {
public:
    // Stores the Redução Z with the configured printer's serial and MFD (CRZ1 = CRZ,
    // PAR_ECF "S"), then its digest over the ID the insert gave, all in one
    // transaction. Answers the object with Id set; nothing (and no row) on error.
    // IdImpressora names another printer row to store it under (a Z of a printer the
    // till had before, rebuilt from its day's registers file).
    static TR02VO* GravaR02(TR02VO& R02, int IdImpressora = 0);
    // Stores the partial totalisers with the printer's serial, model and MFD, all or
    // none: raises Exception on a database error. IdImpressora: as GravaR02's.
    static void GravaR03(const QList<TR03VO>& ListaR03, int IdImpressora = 0);
    // Stores the document with the printer's serial; raises Exception on a database error.
    static void GravaR06(const TR06VO& R06);

    // The Reduções Z of the printer (0: the connected printer, gIdImpressora) whose
    // movement date lies in the period.
    static std::optional<QList<TR02VO>> TabelaR02(const QString& DataInicio, const QString& DataFim, int IdImpressora);
    // The partial totalisers of the R02 row Id.
    static std::optional<QList<TR03VO>> TabelaR03(int Id);
    // The coupons of the printer in the period. While FDataModule->QUEM is "Sped" only
    // the finished coupons and those cancelled on the printer (STATUS_VENDA "C" with
    // CUPOM_CANCELADO "S").
    static std::optional<QList<TR04VO>> TabelaR04(const QString& DataInicio, const QString& DataFim, int IdImpressora);
    // The items of sale Id: QuemChamou "Sped" leaves out cancelled items, "Paf" keeps
    // them with their cancelled quantity and value; any other answers nothing.
    // Quantities are cut to gDecimaisQuantidade decimals, amounts to gDecimaisValor
    // (the cancelled value excepted).
    static std::optional<QList<TR05VO>> TabelaR05(int Id, const QString& QuemChamou);
    // The items of every coupon TabelaR04 answers for the printer and period, in one
    // select: per coupon Id (the key) its items as TabelaR05(Id, QuemChamou) answers
    // them; a coupon without items has no key. Nothing for another QuemChamou or when
    // the database fails.
    static std::optional<QMap<int, QList<TR05VO>>> TabelaR05(const QString& DataInicio, const QString& DataFim,
                                                            int IdImpressora, const QString& QuemChamou);
    // The R01 row of the configured printer (gConfiguracao.IdImpressora's serial), else
    // the first one (an empty object when there is none).
    static std::optional<TR01VO> RegistroR01();
    // The number of R02 rows of every printer in the period; 0 on error.
    static int TotalR02(const QString& DataInicio, const QString& DataFim);
};
