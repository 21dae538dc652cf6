#pragma once

#include "ZIVoEFDBlocos.h"
#include "ZIVoPAFClass.h"
#include "ZIVoTXTClass.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// What every writer of the SPED Fiscal file (EFD ICMS/IPI) shares: its exceptions, the
// line events, the owning record lists and the base of the block writers.

class EZIVoSPEDException : public Exception {
public:
    using Exception::Exception;
};

class EZIVoSPEDFiscalException : public EZIVoSPEDException {
public:
    using EZIVoSPEDException::EZIVoSPEDException;
};

// Called with a line (empty before and after a list) that the handler may change; an
// empty result adds no line.
using TWriteRegistroEvent = std::function<void(QString& ALinha)>;

class TRegistroC100;
class TBloco_0;
// Called before a record is written; AAbortar true skips it (and the records after it
// while it stays true).
using TCheckRegistroEvent = std::function<void(TRegistroC100& ARegistro, bool& AAbortar)>;

// An owning list of records: New appends an empty record and answers it; an index
// outside the list (Ultimo of an empty list included) raises Exception.
template <class T>
class TRegistrosSPED : public TZIVoListaObjetos<T> {
public:
    T& Items(int Index) const { return this->GetObject(Index); }
    T& GetItem(int Index) const { return this->GetObject(Index); }
    void SetItem(int Index, std::unique_ptr<T> Item) { this->SetObject(Index, std::move(Item)); }
    // The last record.
    T& Ultimo() const { return this->GetObject(this->Count() - 1); }
    // Position of the first record for which Teste answers true; -1 when none does.
    template <class F>
    int Localiza(F&& Teste) const
    {
        for (int i = 0; i < this->Count(); ++i)
            if (Teste(std::as_const(Items(i))))
                return i;
        return -1;
    }
};

// A list whose New takes the parent record, which the new record does not keep.
template <class T, class Pai>
class TRegistrosComPai : public TRegistrosSPED<T> {
public:
    T& New(Pai& /*APai*/) { return TRegistrosSPED<T>::New(); }
};

// One 9900 entry a block contributes: the record code and how many were written;
// Sempre: listed even when none was.
struct TContagemSPED {
    QString REG;
    int Quantidade = 0;
    bool Sempre = false;
};

// Base of the block writers. A record line is the record code and its fields, each led
// by Delimitador, and Add closes it with one more. The field forms:
//   text                 Texto            as held
//   text(N)              TextoN           cut to N or filled with '0' on the left
//   text(N) or empty     TextoNOuVazio    the same, an empty text gives an empty field
//   int, int(N)          Int, IntN        digits, filled with '0' to N
//   int(N) or empty      IntNOuVazio      the same, 0 gives an empty field
//   num(D)               Num              the number fill under CurMascara
//   mask "M"             Mascara          the number fill under its own mask
//   dec(D)               Dec              exactly D decimals with a comma
//   date                 Data             "ddmmyyyy", empty for no date
class TZIVoSPED : public TZIVoTXTClass {
public:
    ~TZIVoSPED() override = default;

    // The period, copied from the component.
    QDateTime DT_INI;
    QDateTime DT_FIN;
    // The block has been written to the file.
    bool Gravado = false;
    // The block-0 writer, set by the component in the writers of the blocks after it.
    TBloco_0* Bloco_0 = nullptr;

    // Frees every record of the block, empties the line buffer and creates them anew
    // with every counter and line count at 0.
    virtual void LimpaRegistros();

    // The block's letter ("0", "B", "C" ...): its records open with x001 and close with x990.
    virtual QString Bloco() const = 0;
    // The opening record x001.
    virtual TOpenBlocos& Abertura() = 0;
    // The line count of the closing record x990.
    virtual int& QtdLinhas() = 0;
    // Writes x001 and, with data, every record below it.
    virtual void EscreveAbertura() = 0;
    // Writes x990.
    virtual void EscreveFechamento() = 0;
    // The 9900 entries of the records below x001, in the layout's order.
    virtual QList<TContagemSPED> Contagens() const = 0;

protected:
    virtual void CriaRegistros() {}
    virtual void LiberaRegistros() {}

    // Whether DT_INI falls on or after the date.
    bool APartirDe(int Ano, int Mes, int Dia) const { return DT_INI.date() >= QDate(Ano, Mes, Dia); }

    // A before or after handler: called with an empty text, a non-empty answer added
    // as a line (not counted).
    void EventoLista(const TWriteRegistroEvent& Evento);
    // Adds a record line after the write handler, when there is one, has seen it.
    void AdicionaLinha(QString Linha, const TWriteRegistroEvent& Evento = {});
    // A record line: added after the write handler, and counted in the block's lines
    // (also when the handler empties it).
    void Linha(const QString& Texto, const TWriteRegistroEvent& Evento = {})
    {
        AdicionaLinha(Texto, Evento);
        ++QtdLinhas();
    }
    // Each record of the list through Escreve, then the list's size added to Contador.
    template <class L, class F>
    void Lista(const L& Registros, int& Contador, F&& Escreve)
    {
        for (int i = 0; i < Registros.Count(); ++i)
            Escreve(Registros.Items(i));
        Contador += Registros.Count();
    }
    // The x001 line with IND_MOV, counted.
    void EscreveLinhaAbertura();
    // The x990 line with the block's line count, this line included, between the events.
    void EscreveLinhaFechamento(const TWriteRegistroEvent& Antes = {}, const TWriteRegistroEvent& Escreve = {},
                                const TWriteRegistroEvent& Depois = {});

    // The last record of a parent list; when there is none raises EZIVoSPEDFiscalException
    // "O registro <Filho> deve ser filho do registro <Pai>, e não existe nenhum <Pai> pai!".
    template <class L>
    static auto& UltimoPai(const L& Lista, const char* Filho, const char* Pai)
    {
        if (Lista.Count() == 0)
            throw EZIVoSPEDFiscalException(MensagemSemPai(Filho, Pai));
        return Lista.Ultimo();
    }
    static QString MensagemSemPai(const char* Filho, const char* Pai);
    // The same check raising the base Exception.
    template <class L>
    static auto& UltimoPaiOuExcecao(const L& Lista, const char* Filho, const char* Pai)
    {
        if (Lista.Count() == 0)
            throw Exception(MensagemSemPai(Filho, Pai));
        return Lista.Ultimo();
    }

    QString Registro(const char* REG) { return LFill(QString::fromLatin1(REG)); }
    QString Texto(const QString& Valor) { return LFill(Valor); }
    QString TextoN(const QString& Valor, int N) { return LFill(Valor, N); }
    QString TextoNOuVazio(const QString& Valor, int N) { return LFill(Valor, N, true); }
    QString Int(qint64 Valor) { return LFill(Valor, 0); }
    QString IntN(qint64 Valor, int N) { return LFill(Valor, N); }
    QString IntNOuVazio(qint64 Valor, int N) { return LFill(Valor, N, true); }
    QString Num(Currency Valor, int D = 2, bool Nulo = false) { return LFill(Valor, 0, D, Nulo); }
    QString Num(double Valor, int D = 2, bool Nulo = false) { return LFill(Valor, 0, D, Nulo); }
    // num(D) with a width, which counts only under the mask "#".
    QString NumN(Currency Valor, int N, int D, bool Nulo = false) { return LFill(Valor, N, D, Nulo); }
    QString NumN(double Valor, int N, int D, bool Nulo = false) { return LFill(Valor, N, D, Nulo); }
    QString Mascara(Currency Valor, const QString& M, bool Nulo = false) { return LFill(Valor, 0, 2, Nulo, u'0', M); }
    QString Mascara(double Valor, const QString& M, bool Nulo = false) { return LFill(Valor, 0, 2, Nulo, u'0', M); }
    QString Dec(Currency Valor, int D, bool Nulo = false) { return DFill(Valor, D, Nulo); }
    QString Dec(double Valor, int D, bool Nulo = false) { return DFill(Valor, D, Nulo); }
    QString Data(const QDateTime& Valor) { return LFill(Valor, QStringLiteral("ddmmyyyy"), true); }
};

// A block writer with its opening record R001 (a TOpenBlocos) and its closing record R990,
// whose line count is the member QTD. Both are created with the writer and again by
// LimpaRegistros.
template <class R001, class R990, int R990::*QTD>
class TZIVoSPEDBloco : public TZIVoSPED {
public:
    TZIVoSPEDBloco() { CriaAberturaFechamento(); }

    TOpenBlocos& Abertura() override { return *FAbertura; }
    int& QtdLinhas() override { return (*FFechamento).*QTD; }

protected:
    void CriaRegistros() override { CriaAberturaFechamento(); }
    void LiberaRegistros() override
    {
        FAbertura.reset();
        FFechamento.reset();
    }

    std::unique_ptr<R001> FAbertura;
    std::unique_ptr<R990> FFechamento;

private:
    void CriaAberturaFechamento()
    {
        FAbertura = std::make_unique<R001>();
        FFechamento = std::make_unique<R990>();
    }
};
