#pragma once

// The rows of the fiscal printer's tables (tax rates, non-taxed totalisers, payment
// methods, management reports, non-fiscal receipts, units of measure) and their lists.

#include <QChar>
#include <QDateTime>
#include <QString>

#include "ListaDona.h"

// ---------------------------------------------------------------------------
// Rows of the printer's tables. Decimal texts of AsString are Brazilian ("1234,5")
// whatever the machine's locale; booleans are "-1" and "0".

// A tax rate.
class TZIVoECFAliquota {
public:
    quint8 Sequencia() const { return fpSequencia; }  // position in its list, from 1
    void SetSequencia(quint8 Valor) { fpSequencia = Valor; }
    QString Indice() const { return fpIndice; }  // the printer's code of the rate
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    double Aliquota() const { return fpAliquota; }  // percent: 18.0 for 18 %
    void SetAliquota(double Valor) { fpAliquota = Valor; }
    QChar Tipo() const { return fpTipo; }  // 'T' ICMS, 'S' ISS
    // Lower case is upper-cased and a blank becomes 'T'; anything but 'T' or 'S' raises
    // EZIVoECFErro and leaves the row unchanged.
    void SetTipo(QChar Valor);
    double Total() const { return fpTotal; }  // accumulated since the last Redução Z
    void SetTotal(double Valor) { fpTotal = Valor; }

    // "Sequencia|Indice|Aliquota|Tipo|Total|", the total rounded to 2 decimals, half to even.
    QString AsString() const;
    // Stores the fields of such a text in order; with fewer than 5 fields nothing
    // changes. A field that does not convert raises (the fields before it are stored).
    void SetAsString(const QString& Valor);
    void Assign(const TZIVoECFAliquota& Outra);

private:
    quint8 fpSequencia = 0;
    QString fpIndice;
    double fpAliquota = 0;
    QChar fpTipo = u'T';
    double fpTotal = 0;
};

// A non-taxed totaliser ("F1", "I1", "N1", "FS1", "IS1", "NS1").
class TZIVoECFTotalizadorNaoTributado {
public:
    QString Indice() const { return fpIndice; }
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    QChar Tipo() const { return fpTipo; }  // 'T' ICMS, 'S' ISS
    // Only 'T' and 'S' (no case folding); anything else raises EZIVoECFErro.
    void SetTipo(QChar Valor);
    double Total() const { return fpTotal; }
    void SetTotal(double Valor) { fpTotal = Valor; }

    // "Indice|Tipo|Total|"
    QString AsString() const;
    void SetAsString(const QString& Valor);  // at least 3 fields
    void Assign(const TZIVoECFTotalizadorNaoTributado& Outro);

private:
    QString fpIndice;
    QChar fpTipo = u'T';
    double fpTotal = 0;
};

// A payment method.
class TZIVoECFFormaPagamento {
public:
    QString Indice() const { return fpIndice; }
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    QString Descricao() const { return fpDescricao; }
    void SetDescricao(const QString& Valor) { fpDescricao = Valor; }
    bool PermiteVinculado() const { return fpPermiteVinculado; }  // a linked receipt may follow
    void SetPermiteVinculado(bool Valor) { fpPermiteVinculado = Valor; }
    double Total() const { return fpTotal; }
    void SetTotal(double Valor) { fpTotal = Valor; }
    QDateTime Data() const { return fpData; }  // accumulation date; invalid: none (zero date)
    void SetData(const QDateTime& Valor) { fpData = Valor; }
    QString TipoDoc() const { return fpTipoDoc; }
    void SetTipoDoc(const QString& Valor) { fpTipoDoc = Valor; }

    // "Indice|Descricao|PermiteVinculado|Total|dd/mm/yyyy hh:nn:ss|TipoDoc|"
    QString AsString() const;
    void SetAsString(const QString& Valor);  // at least 6 fields
    void Assign(const TZIVoECFFormaPagamento& Outra);

private:
    QString fpIndice;
    QString fpDescricao;
    bool fpPermiteVinculado = true;
    double fpTotal = 0;
    QDateTime fpData;
    QString fpTipoDoc;
};

// A management report kind.
class TZIVoECFRelatorioGerencial {
public:
    QString Indice() const { return fpIndice; }
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    QString Descricao() const { return fpDescricao; }
    void SetDescricao(const QString& Valor) { fpDescricao = Valor; }
    int Contador() const { return fpContador; }  // reports of this kind printed
    void SetContador(int Valor) { fpContador = Valor; }

    // "Indice|Descricao|Contador" (no closing "|")
    QString AsString() const;
    void SetAsString(const QString& Valor);  // at least 3 fields
    void Assign(const TZIVoECFRelatorioGerencial& Outro);

private:
    QString fpIndice;
    QString fpDescricao;
    int fpContador = 0;
};

// A non-fiscal receipt kind (withdrawal, top-up ...).
class TZIVoECFComprovanteNaoFiscal {
public:
    QString Indice() const { return fpIndice; }
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    QString Descricao() const { return fpDescricao; }
    void SetDescricao(const QString& Valor) { fpDescricao = Valor; }
    bool PermiteVinculado() const { return fpPermiteVinculado; }
    void SetPermiteVinculado(bool Valor) { fpPermiteVinculado = Valor; }
    QString FormaPagamento() const { return fpFormaPagamento; }  // index of the bound payment method
    void SetFormaPagamento(const QString& Valor) { fpFormaPagamento = Valor; }
    double Total() const { return fpTotal; }
    void SetTotal(double Valor) { fpTotal = Valor; }
    int Contador() const { return fpContador; }
    void SetContador(int Valor) { fpContador = Valor; }

    // "Indice|Descricao|PermiteVinculado|FormaPagamento|Total|Contador|"
    QString AsString() const;
    void SetAsString(const QString& Valor);  // at least 6 fields
    void Assign(const TZIVoECFComprovanteNaoFiscal& Outro);

private:
    QString fpIndice;
    QString fpDescricao;
    bool fpPermiteVinculado = true;
    QString fpFormaPagamento;
    double fpTotal = 0;
    int fpContador = 0;
};

// A unit of measure.
class TZIVoECFUnidadeMedida {
public:
    QString Indice() const { return fpIndice; }
    void SetIndice(const QString& Valor) { fpIndice = Valor; }
    QString Descricao() const { return fpDescricao; }
    void SetDescricao(const QString& Valor) { fpDescricao = Valor; }

private:
    QString fpIndice;
    QString fpDescricao;
};

// ---------------------------------------------------------------------------
// Lists of rows. A list owns its rows (freeing the list frees them) unless it is
// made as a view of rows another list owns.

template <class T>
class TZIVoECFLista : public TListaDona<T> {
public:
    explicit TZIVoECFLista(bool DonaDosObjetos = true) : fpDona(DonaDosObjetos) {}
    ~TZIVoECFLista() override { Clear(); }

    T* Objects(int Index) const { return &this->Item(Index); }
    T* operator[](int Index) const { return &this->Item(Index); }
    // Appends Item (taken over by an owning list); its index.
    int Add(T* Item)
    {
        TListaDona<T>::Add(std::unique_ptr<T>(Item));
        Adicionado(Item);
        return this->Count() - 1;
    }
    void Insert(int Index, T* Item) { TListaDona<T>::Insert(Index, std::unique_ptr<T>(Item)); }
    // Removes every row (freeing them when owned).
    void Clear()
    {
        if (!fpDona)
            for (auto& item : this->FItens)
                (void)item.release();
        TListaDona<T>::Clear();
    }
    bool OwnsObjects() const { return fpDona; }

    // Iteration over the rows' pointers.
    using Iterador = typename TListaDona<T>::IteradorPonteiros;
    Iterador begin() const { return Iterador(this->FItens.cbegin()); }
    Iterador end() const { return Iterador(this->FItens.cend()); }

protected:
    virtual void Adicionado(T* Item) {}

private:
    bool fpDona;
};

class TZIVoECFAliquotas : public TZIVoECFLista<TZIVoECFAliquota> {
public:
    using TZIVoECFLista::TZIVoECFLista;
    // A default row, appended.
    TZIVoECFAliquota* New();

protected:
    // Add numbers the row with the new count.
    void Adicionado(TZIVoECFAliquota* Item) override;
};

class TZIVoECFTotalizadoresNaoTributados : public TZIVoECFLista<TZIVoECFTotalizadorNaoTributado> {
public:
    using TZIVoECFLista::TZIVoECFLista;
    TZIVoECFTotalizadorNaoTributado* New();
};

class TZIVoECFFormasPagamento : public TZIVoECFLista<TZIVoECFFormaPagamento> {
public:
    using TZIVoECFLista::TZIVoECFLista;
    TZIVoECFFormaPagamento* New();
    // Ascending by Data ("yyyymmdd") followed by the trimmed description, ignoring case.
    void Ordenar();
};

class TZIVoECFRelatoriosGerenciais : public TZIVoECFLista<TZIVoECFRelatorioGerencial> {
public:
    using TZIVoECFLista::TZIVoECFLista;
};

class TZIVoECFComprovantesNaoFiscais : public TZIVoECFLista<TZIVoECFComprovanteNaoFiscal> {
public:
    using TZIVoECFLista::TZIVoECFLista;
};

class TZIVoECFUnidadesMedida : public TZIVoECFLista<TZIVoECFUnidadeMedida> {
public:
    using TZIVoECFLista::TZIVoECFLista;
};
