/*
 * Tells whether a record of block 0 is already in its list, so that a caller can avoid adding it
 * twice. Each lookup passes a predicate to Localiza, whose result is an index, negative when
 * nothing matches. Texts must be equal exactly, including case and spaces.
 */
#include "ZIVoEFDBloco_0.h"

bool TRegistro0150List::LocalizaRegistro(const QString& Value) const
{
    return Localiza([&](const TRegistro0150& R) {
               if (Value.size() == 14)
                   return R.CNPJ == Value;
               // Length alone picks the field: a CNPJ with punctuation has 18 characters and is
               // compared with COD_PART below.
               if (Value.size() == 11)
                   return R.CPF == Value;
               return R.COD_PART == Value;
           }) >= 0;
}

bool TRegistro0190List::LocalizaRegistro(const QString& UNID) const
{
    return Localiza([&](const TRegistro0190& R) { return R.UNID == UNID; }) >= 0;
}

bool TRegistro0200List::LocalizaRegistro(const QString& COD_ITEM) const
{
    return Localiza([&](const TRegistro0200& R) { return R.COD_ITEM == COD_ITEM; }) >= 0;
}

bool TRegistro0206List::LocalizaRegistro(const QString& COD_COMB) const
{
    return Localiza([&](const TRegistro0206& R) { return R.COD_COMB == COD_COMB; }) >= 0;
}

bool TRegistro0300List::LocalizaRegistro(const QString& COD_IND_BEM) const
{
    return Localiza([&](const TRegistro0300& R) { return R.COD_IND_BEM == COD_IND_BEM; }) >= 0;
}

bool TRegistro0400List::LocalizaRegistro(const QString& COD_NAT) const
{
    return Localiza([&](const TRegistro0400& R) { return R.COD_NAT == COD_NAT; }) >= 0;
}

namespace {
// Index 0 becomes "1", so an empty text can only mean not found.
QString PosicaoTexto(int Indice) { return Indice < 0 ? QString() : QString::number(Indice + 1); }
}  // namespace

bool TRegistro0450List::LocalizaRegistro(const QString& COD_INF) const
{
    // The second argument selects the other overload, and false makes it compare COD_INF.
    return !LocalizaRegistro(COD_INF, false).isEmpty();
}

QString TRegistro0450List::LocalizaRegistro(const QString& AValue, bool ABuscaTxt) const
{
    return PosicaoTexto(Localiza([&](const TRegistro0450& R) { return (ABuscaTxt ? R.TXT : R.COD_INF) == AValue; }));
}

bool TRegistro0460List::LocalizaRegistro(const QString& COD_OBS) const
{
    return !LocalizaRegistro(COD_OBS, false).isEmpty();
}

QString TRegistro0460List::LocalizaRegistro(const QString& AValue, bool ABuscaTxt) const
{
    // An empty AValue matches a record whose chosen field is empty.
    return PosicaoTexto(Localiza([&](const TRegistro0460& R) { return (ABuscaTxt ? R.TXT : R.COD_OBS) == AValue; }));
}
