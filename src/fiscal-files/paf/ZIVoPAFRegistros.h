#pragma once

#include "ZIVoPAFClass.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Records shared by the PAF-ECF record writers, and their owning lists.

// The establishment header that every header record (U1, P1, E1 and their like)
// extends. UF serves only to check IE. InclusaoExclusao: rows of the source tables
// were inserted or deleted outside the program (the header is then marked with '?').
class TRegistroX1 {
public:
    QString UF;
    QString CNPJ;
    QString IE;
    QString IM;
    QString RAZAOSOCIAL;
    bool InclusaoExclusao = false;
};

// The program's identification.
class TRegistroX3 {
public:
    QString LAUDO;
    QString NOME;
    QString VERSAO;
};

// The totals record: the detail lines written since the records were created or cleared.
class TRegistroX9 {
public:
    int TOT_REG = 0;
};

// The positions of Chaves in ascending order, compared ignoring case; equal keys
// keep their order.
std::vector<int> OrdemDasChaves(const QStringList& Chaves);

// A list of records that owns them: New appends an empty record and answers it,
// Items(i) is the i-th record.
template <class T>
class TRegistrosPAF : public TZIVoListaObjetos<T> {
public:
    T& Items(int Index) const { return this->GetObject(Index); }

    // Sorts the records in place by the key text Chave(record) gives (see OrdemDasChaves).
    template <class F>
    void Ordena(F&& Chave)
    {
        QStringList chaves;
        chaves.reserve(this->Count());
        for (const auto& item : this->FItens)
            chaves.append(Chave(std::as_const(*item)));
        std::vector<std::unique_ptr<T>> ordenados;
        ordenados.reserve(this->FItens.size());
        for (int i : OrdemDasChaves(chaves))
            ordenados.push_back(std::move(this->FItens[size_t(i)]));
        this->FItens.swap(ordenados);
    }
};
