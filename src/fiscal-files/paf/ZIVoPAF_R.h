#pragma once

#include "Currency.h"
#include "ZIVoPAFRegistros.h"

#include <QDateTime>
#include <memory>
#include <vector>

// The R records: the fiscal printer's own data. A tree of owning lists: each R01 (one
// fiscal printer) owns its R02 (Reduções Z, each owning its R03 partial totalisers),
// its R04 (fiscal coupons, each owning its R05 items and R07 payments) and its R06
// (other documents, each owning its R07 payments).

// R03: one partial totaliser of a Redução Z.
class TRegistroR03 {
public:
    bool RegistroValido = true;
    QString TOT_PARCIAL;
    Currency VL_ACUM;
};

using TRegistroR03List = TRegistrosPAF<TRegistroR03>;

// R02: one Redução Z.
class TRegistroR02 {
public:
    bool RegistroValido = true;
    int NUM_USU = 0;
    int CRZ = 0;
    int COO = 0;
    int CRO = 0;
    QDateTime DT_MOV;
    QDateTime DT_EMI;
    QDateTime HR_EMI;
    Currency VL_VBD;
    QString PAR_ECF;
    TRegistroR03List RegistroR03;
};

using TRegistroR02List = TRegistrosPAF<TRegistroR02>;

// R05: one item of a fiscal coupon. NUM_CONT -1 stands for the coupon's own NUM_CONT.
// QTDE_DECIMAL and VL_DECIMAL are the decimals of the quantity and of the unit price.
class TRegistroR05 {
public:
    bool RegistroValido = true;
    int NUM_CONT = -1;
    int NUM_ITEM = 0;
    QString COD_ITEM;
    QString DESC_ITEM;
    Currency QTDE_ITEM;
    QString UN_MED;
    Currency VL_UNIT;
    Currency DESCTO_ITEM;
    Currency ACRES_ITEM;
    Currency VL_TOT_ITEM;
    QString COD_TOT_PARC;
    QString IND_CANC;
    Currency QTDE_CANC;
    Currency VL_CANC;
    Currency VL_CANC_ACRES;
    QString IAT;
    QString IPPT;
    int QTDE_DECIMAL = 0;
    int VL_DECIMAL = 0;
};

using TRegistroR05List = TRegistrosPAF<TRegistroR05>;

class TRegistroRDocumento;

// R07: one payment of a coupon (parent type "R04") or of another document ("R06").
// The parent is given at creation and never changes.
class TRegistroR07 {
public:
    TRegistroR07(const QString& cTipoRegistroPai, TRegistroRDocumento* cRegistroPai)
        : TipoRegistroPai(cTipoRegistroPai), RegistroPai(cRegistroPai)
    {
    }

    const QString TipoRegistroPai;
    TRegistroRDocumento* const RegistroPai;

    bool RegistroValido = true;
    int COO = 0;
    int CCF = 0;
    int GNF = 0;
    QString MP;
    Currency VL_PAGTO;
    QString IND_EST;
    Currency VL_EST;
};

// The payments of one document: New creates each R07 with the list's parent.
class TRegistroR07List : public TRegistrosPAF<TRegistroR07> {
public:
    TRegistroR07List() = default;
    TRegistroR07List(const QString& cTipoRegistroPai, TRegistroRDocumento* cRegistroPai)
        : TipoRegistroPai(cTipoRegistroPai), RegistroPai(cRegistroPai)
    {
    }

    QString TipoRegistroPai;
    TRegistroRDocumento* RegistroPai = nullptr;

    TRegistroR07& New()
    {
        FItens.push_back(std::make_unique<TRegistroR07>(TipoRegistroPai, RegistroPai));
        return *FItens.back();
    }
};

// A list of R07 records that does not own them, used to gather the payments of one
// printer. The records its own New creates have the parent type "x" and no parent (they
// are never written); it keeps them until it is destroyed.
class TRegistroR07xList {
public:
    int Count() const { return int(FItens.size()); }
    TRegistroR07& Items(int Index) const { return *FItens.at(size_t(Index)); }
    void Add(TRegistroR07& Registro) { FItens.push_back(&Registro); }
    void Clear() { FItens.clear(); }
    TRegistroR07& New()
    {
        FCriados.push_back(std::make_unique<TRegistroR07>(QStringLiteral("x"), nullptr));
        FItens.push_back(FCriados.back().get());
        return *FItens.back();
    }
    // Sorts the list by the key text Chave(record) gives (see OrdemDasChaves).
    template <class F>
    void Ordena(F&& Chave)
    {
        QStringList chaves;
        chaves.reserve(Count());
        for (const TRegistroR07* r : FItens)
            chaves.append(Chave(*r));
        std::vector<TRegistroR07*> ordenados;
        ordenados.reserve(FItens.size());
        for (int i : OrdemDasChaves(chaves))
            ordenados.push_back(FItens[size_t(i)]);
        FItens.swap(ordenados);
    }

private:
    std::vector<TRegistroR07*> FItens;
    std::vector<std::unique_ptr<TRegistroR07>> FCriados;
};

// A document of the printer that owns payments (R04 or R06): its RegistroR07 list
// creates them with this record as their parent.
class TRegistroRDocumento {
public:
    TRegistroRDocumento(const TRegistroRDocumento&) = delete;
    TRegistroRDocumento& operator=(const TRegistroRDocumento&) = delete;

    bool RegistroValido = true;
    int NUM_USU = 0;
    int COO = 0;
    TRegistroR07List RegistroR07;

protected:
    explicit TRegistroRDocumento(const QString& Tipo) : RegistroR07(Tipo, this) {}
    ~TRegistroRDocumento() = default;
};

// R04: one fiscal coupon.
class TRegistroR04 : public TRegistroRDocumento {
public:
    TRegistroR04() : TRegistroRDocumento(QStringLiteral("R04")) {}

    int NUM_CONT = 0;
    QDateTime DT_INI;
    Currency SUB_DOCTO;
    Currency SUB_DESCTO;
    QString TP_DESCTO;
    Currency SUB_ACRES;
    QString TP_ACRES;
    Currency VL_TOT;
    QString CANC;
    Currency VL_CA;
    QString ORDEM_DA;
    QString NOME_CLI;
    QString CNPJ_CPF;
    TRegistroR05List RegistroR05;
};

using TRegistroR04List = TRegistrosPAF<TRegistroR04>;

// R06: another document of the printer (management report, credit or debit voucher,
// non-fiscal receipt).
class TRegistroR06 : public TRegistroRDocumento {
public:
    TRegistroR06() : TRegistroRDocumento(QStringLiteral("R06")) {}

    int GNF = 0;
    int GRG = 0;
    int CDC = 0;
    QString DENOM;
    QDateTime DT_FIN;
    QDateTime HR_FIN;
};

using TRegistroR06List = TRegistrosPAF<TRegistroR06>;

// R01: the fiscal printer, the establishment and the software house.
// InclusaoExclusao marks NOME_SH with '?'.
class TRegistroR01 {
public:
    bool RegistroValido = true;
    bool InclusaoExclusao = false;
    QString NUM_FAB;
    QString MF_ADICIONAL;
    QString TIPO_ECF;
    QString MARCA_ECF;
    QString MODELO_ECF;
    QString VERSAO_SB;
    QDateTime DT_INST_SB;
    QDateTime HR_INST_SB;
    int NUM_SEQ_ECF = 0;
    QString CNPJ;
    QString IE;
    QString CNPJ_SH;
    QString IE_SH;
    QString IM_SH;
    QString NOME_SH;
    QString NOME_PAF;
    QString VER_PAF;
    QString COD_MD5;
    QDateTime DT_INI;
    QDateTime DT_FIN;
    QString ER_PAF_ECF;
    TRegistroR02List RegistroR02;
    TRegistroR04List RegistroR04;
    TRegistroR06List RegistroR06;
};

using TRegistroR01List = TRegistrosPAF<TRegistroR01>;
