#pragma once

// The information printed in the footer of a fiscal coupon.

#include <QString>

#include "ZIVoECFRegistros.h"

// ---------------------------------------------------------------------------
// Footer information of the coupon.

struct TZIVoECFRodapeRestaurante {
    bool Imprimir = false;
    int ECF = 0;  // printer, report counter and document of the table's account check
    int CER = 0;
    int COO = 0;
    QString Mesa;              // the table or account
    bool ContaCliente = false;  // a customer account rather than a table
};

struct TZIVoECFRodapeNotaLegalDF {
    bool Imprimir = false;
    bool ProgramaDeCredito = false;
    double ValorICMS = 0;
    double ValorISS = 0;
};

struct TZIVoECFRodapeImposto {
    double ValorAproximado = 0;  // approximate taxes of the sale
    double ValorAproximadoFederal = 0;
    double ValorAproximadoEstadual = 0;
    double ValorAproximadoMunicipal = 0;
    QString Texto;  // wording, source and key of the tax table
    QString Fonte;
    QString Chave;
    bool ModoCompacto = false;
};

// One fuelling.
struct TZIVORodapeAbastecimento {
    int Bico = 0;       // nozzle
    double EI = 0;      // totaliser reading at the start
    double EF = 0;      // and at the end
    double Volume = 0;
    bool Automatico = false;
    bool Manual = false;
};

class TZIVORodapeAbastecimentos : public TZIVoECFLista<TZIVORodapeAbastecimento> {
public:
    using TZIVoECFLista::TZIVoECFLista;
    TZIVORodapeAbastecimento* New();
    bool Imprimir = false;
};

// MD5 without a leading "MD-5:", "MD5:" or "MD5" (any case).
QString SemPrefixoMD5(const QString& MD5);

class TZIVoECFRodape {
public:
    TZIVoECFRodape() { Clear(); }
    TZIVoECFRodape(const TZIVoECFRodape&) = delete;
    TZIVoECFRodape& operator=(const TZIVoECFRodape&) = delete;

    // MD5 of the software's file list. The writer drops a leading "MD-5:", "MD5:" or "MD5"
    // (any case) and keeps the rest as given.
    QString MD5() const { return fpMD5; }
    void SetMD5(const QString& Valor);

    QString PreVenda;
    QString Dav;
    QString DavFarm;
    QString DavOs;
    QString NF;
    QString Placa;
    QString QtdeKM;
    TZIVoECFRodapeRestaurante Restaurante;
    bool CupomMania = false;
    bool MinasLegal = false;
    bool ParaibaLegal = false;
    TZIVoECFRodapeNotaLegalDF NotaLegalDF;
    TZIVoECFRodapeImposto Imposto;
    TZIVORodapeAbastecimentos PostoCombustivel;

    // Clears the document numbers, the restaurant check, the Nota Legal values and the
    // approximate taxes with their source and key; keeps the rest.
    void Clear();
    // Every field copied from Outro (the fuel list row by row).
    void Assign(const TZIVoECFRodape& Outro);

private:
    QString fpMD5;
};
