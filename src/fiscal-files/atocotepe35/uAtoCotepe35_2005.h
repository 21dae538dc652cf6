#pragma once

#include "ZIVoTXTClass.h"
#include "sped/ZIVoSped.h"
#include "uAtoCotepe35_2005Blocos.h"

#include <QDateTime>
#include <initializer_list>

namespace AtoCotepe35 {

// An owning list of records: New appends an empty record and answers it.
template <class T>
using TRegistros = TRegistrosSPED<T>;

// Field groups that blocks A and C share.
// Collection and delivery of a transport (A045, C255).
class TColetaEntrega {
public:
    TAC3505TipoTransporteCarga IND_CARG = tcRodoviario;
    QString CNPJ_COL, UF_COL, IE_COL, COD_MUN_COL, IM_COL;
    QString CNPJ_ENTG, UF_ENTG, IE_ENTG, COD_MUN_ENTG, IM_ENTG;
};

// Credit title of a document (A050, C030).
class TTituloCredito {
public:
    TAC3505Emitente IND_EMIT = emitEmissaoPropria;
    TAC3505TituloCredito IND_TIT = tcDuplicata;
    QString TIT, NUM_TIT;
    int QTD_PARC = 0;
    Currency VL_TIT;
};

// Instalment of a credit title (A055, C035).
class TParcela {
public:
    int NUM_PARC = 0;
    QDateTime DT_VCTO;
    Currency VL_PARC;
};

// A record code of a block and the block's counter of the records written of it.
template <class B>
struct TContador {
    const char* REG;
    int B::*Contador;
};

// Every counter of the table at 0.
template <class B, size_t N>
void Zera(B& Bloco, const TContador<B> (&Tabela)[N])
{
    for (const TContador<B>& t : Tabela)
        Bloco.*t.Contador = 0;
}

// The 9900 entries of the table's codes, in its order.
template <class B, size_t N>
QList<TContagemSPED> Conta(const B& Bloco, const TContador<B> (&Tabela)[N])
{
    QList<TContagemSPED> r;
    for (const TContador<B>& t : Tabela)
        r.append({QString::fromLatin1(t.REG), Bloco.*t.Contador});
    return r;
}

// Base of the block writers of the Ato COTEPE/ICMS 35/05 file. A line is the record code
// and its fields, each led by Delimitador, and one more Delimitador at its end. The forms
// of the fields:
//   text   Texto   as held (trimmed at its end with TrimString); empty: an empty field
//   int    Int     decimal digits, "0" for zero
//   ord    Ord     an enumeration's position, as int
//   date   Data    "ddmmyyyy", empty for no date
//   num    Num     the number under CurMascara ("#0.00": two decimals and a comma;
//                  "" or "#": two implied decimals)
//   num3   Num3    the same with three implied decimals under "" or "#"
//   num*   Num(v, Cancelado)   as num, empty when zero on a cancelled document
class TAtoCotepe35_2005 : public TZIVoTXTClass {
public:
    // The period, copied from the component; no line carries it.
    QDateTime DT_INI;
    QDateTime DT_FIN;
    // The block has been written to the file.
    bool Gravado = false;

protected:
    QString Registro(const char* REG) { return LFill(QString::fromLatin1(REG)); }
    QString Texto(const QString& Valor) { return LFill(Valor); }
    QString Int(qint64 Valor) { return LFill(Valor, 0); }
    template <class E>
        requires std::is_enum_v<E>
    QString Ord(E Valor)
    {
        return Int(qint64(Valor));
    }
    QString Data(const QDateTime& Valor) { return LFill(Valor, QStringLiteral("ddmmyyyy"), true); }
    QString Num(Currency Valor, bool Cancelado = false) { return LFill(Valor, 0, 2, Cancelado); }
    QString Num(double Valor) { return LFill(Valor, 0, 2); }
    QString Num3(double Valor) { return LFill(Valor, 0, 3); }
    // Several fields of one form in a row.
    QString Textos(std::initializer_list<QString> Valores);
    QString Nums(std::initializer_list<Currency> Valores, bool Cancelado = false);
    // The situation code of a document; when it is cancelled its date (and DT_E_S when
    // given) is set to no date and Cancelado answers true.
    static bool Cancela(TAC3505SituacaoDocto COD_SIT, QDateTime& DT_DOC, QDateTime* DT_E_S = nullptr);

    // Adds a record line and counts it in QtdLinhas.
    void Linha(int& QtdLinhas, const QString& Texto)
    {
        Add(Texto);
        ++QtdLinhas;
    }
    // Each record of the list through Escreve, then the list's size added to Contador.
    template <class L, class F>
    static void Lista(const L& Registros, int& Contador, F&& Escreve)
    {
        for (int i = 0; i < Registros.Count(); ++i)
            Escreve(Registros.Items(i));
        Contador += Registros.Count();
    }

    // The last record of a parent list; when there is none raises Exception "O registro
    // <Filho> deve ser filho do registro <Pai>, e não existe nenhum <Pai> pai!".
    template <class L>
    static auto& UltimoPai(const L& Lista, const char* Filho, const char* Pai)
    {
        if (Lista.Count() == 0)
            SemPai(Filho, Pai);
        return Lista.Ultimo();
    }
    [[noreturn]] static void SemPai(const char* Filho, const char* Pai);
};

// A block writer with its opening record R001 and closing record R990, created with the
// writer and again by LimpaRegistros, which also empties the buffered lines and zeroes
// the counters through ZeraContadores.
template <class R001, class R990>
class TAtoCotepe35Bloco : public TAtoCotepe35_2005 {
public:
    TAtoCotepe35Bloco() : FAbertura(std::make_unique<R001>()), FFechamento(std::make_unique<R990>()) {}

    void LimpaRegistros()
    {
        FAbertura = std::make_unique<R001>();
        FFechamento = std::make_unique<R990>();
        Conteudo().clear();
        ZeraContadores();
    }

protected:
    virtual void ZeraContadores() {}

    std::unique_ptr<R001> FAbertura;
    std::unique_ptr<R990> FFechamento;
};

}  // namespace AtoCotepe35
