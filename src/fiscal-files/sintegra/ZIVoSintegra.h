/*
 * Holds the data of a Sintegra file as plain structs, with an owning list type for the repeating
 * registers and one component that keeps the lists and single records. A caller takes a list by
 * reference from TZIVoSintegra and hands over records as unique_ptr, so the list owns them from
 * then on. Related records are tied only by repeated values such as a document number or a product
 * code, never by pointers, and keeping those values equal is the caller's job. Options and file
 * name have to be set before GeraArquivo, and references to list records must not be used after
 * it, because the lists are emptied.
 */
#pragma once

// Writer of the Sintegra file (ICMS Convênio 57/95): fixed-width records, one per
// line, in the order the convênio prescribes, closed by the totals of register 90.
// The caller fills registers 10 and 11 and the record lists, sets FileName and calls
// GeraArquivo; the lists are emptied afterwards, whatever happened.

#include "ListaDona.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

// Version of the state's validator program the file targets; it decides how the
// 60 group is written.
enum TVersaoValidador { vv523, vv524 };
// Barcode kind of register 88EAN; eanIndefinido takes it from the barcode's length.
enum TVersaoEan { eanIndefinido, ean8, ean12, ean13, ean14 };
// Kind of revenue of registers 76 and 77 (written 1, 2, 3).
enum TTipoReceita { trPropria, trTerceiros, trRessarcimento };

// Declared ahead so that the list template can name the component as a friend before the class is
// defined at the end of the header.
class TZIVoSintegra;

// A list that owns its records. Add appends and answers the record's index.
template <class T>
class TListaSintegra : public TListaDona<T> {
public:
    // The record at Index (Exception outside the list).
    T& GetObject(int Index) const { return this->Item(Index); }
    // Replaces the record at Index; the old one is freed.
    void SetObject(int Index, std::unique_ptr<T> Item) { this->Substitui(Index, std::move(Item)); }
    // Same lookup as GetObject, so a bad index raises instead of being undefined as in
    // std::vector. A const list still hands out a record that can be changed.
    T& operator[](int Index) const { return this->Item(Index); }

protected:
    // Opens the protected part of the list to the component. Friendship is not inherited, so
    // protected members added to a class derived from this one stay closed to it.
    friend class TZIVoSintegra;
    // Add of the lists that keep one record per Codigo: a code already present frees
    // the new record and answers the index of the one kept.
    int AddPorCodigo(std::unique_ptr<T> Item)
    {
        // Linear search, so filling a list of n different codes costs about n*n/2 comparisons.
        // With "A" and "B" present, adding "B" answers 1 and the new record dies with the Item
        // parameter, so a raw pointer the caller kept to it is dangling. Item must not be null,
        // because its Codigo is read here.
        for (size_t i = 0; i < this->FItens.size(); ++i)
            if (this->FItens[i]->Codigo == Item->Codigo)
                return int(i);
        // This is the Add inherited from TListaDona, which appends. It must stay non-virtual
        // there: a virtual one would dispatch to the Add of the derived list, which calls this
        // function again without end.
        return this->Add(std::move(Item));
    }
};

// Kept as a single member of the component and not cleared between files, so DataInicial and
// DataFinal still hold the previous period until the caller sets them again. Before the first
// assignment both are null dates.
struct TRegistro10 {
    QString CNPJ;
    QString Inscricao;
    QString RazaoSocial;
    QString Cidade;
    QString Estado;
    QString Telefone;
    QDate DataInicial;
    QDate DataFinal;
    QString CodigoConvenio;
    QString NaturezaInformacoes;
    QString FinalidadeArquivo;
};

// Numero and Cep are text, so a leading zero survives: "01310100" stays eight characters, where an
// int would keep 1310100.
struct TRegistro11 {
    QString Endereco;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cep;
    QString Responsavel;
    QString Telefone;
};

// One item of a note. It repeats the CPFCNPJ, Modelo, Serie and Numero of its TRegistro50, so
// correcting one of them in the note means correcting it in its items too.
struct TRegistro54 {
    QString CPFCNPJ;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString CFOP;
    QString CST;
    // The zero initialisers matter: without them a record created with a plain new would carry
    // indeterminate numbers, while the QString fields start empty by themselves.
    int NumeroItem = 0;
    QString Codigo;
    QString Descricao;  // not written
    double Quantidade = 0;
    double Valor = 0;
    double ValorDescontoDespesa = 0;
    double BasedeCalculo = 0;
    double BaseST = 0;
    double ValorIpi = 0;
    double Aliquota = 0;
};
class TRegistros54 : public TListaSintegra<TRegistro54> {};

// Carries the same note fields and NumeroItem as the TRegistro54 of the item, which is what ties
// the vehicle in Chassi to it.
struct TRegistro56 {
    QString Cnpj;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    QString Cst;
    int NumeroItem = 0;
    QString Codigo;
    QString TipoOperacao;
    QString CnpjConcessionaria;
    double Ipi = 0;
    QString Chassi;
};
class TRegistros56 : public TListaSintegra<TRegistro56> {};

// Defined after registers 54 and 56 because it holds their lists by value, which needs the
// complete types.
struct TRegistro50 {
    QString CPFCNPJ;
    QString Inscricao;
    QDate DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    QString EmissorDocumento;
    double ValorContabil = 0;
    double BasedeCalculo = 0;
    double Icms = 0;
    double Isentas = 0;
    double Outras = 0;
    double Aliquota = 0;
    QString Situacao;
    // The note's items and vehicles, for the caller's own use; the file takes the
    // component's Registros54 and Registros56.
    TRegistros54 Registros54;
    // A record belongs to one list only. One that is wanted both here and in the file needs a
    // second object added to the component's list. Records put here are freed together with the
    // note.
    TRegistros56 Registros56;
};
class TRegistros50 : public TListaSintegra<TRegistro50> {};

// The IPI counterpart of TRegistro50: it has ValorIpi in place of Icms and no model, tax base or
// rate. The state is called Estado here and UF there, so copying between the two goes field by
// field.
struct TRegistro51 {
    QString CPFCNPJ;
    QString Inscricao;
    QDate DataDocumento;
    QString Estado;
    QString Serie;
    QString Numero;
    QString CFOP;
    double ValorContabil = 0;
    double ValorIpi = 0;
    double ValorIsentas = 0;
    double ValorOutras = 0;
    QString Situacao;
};
class TRegistros51 : public TListaSintegra<TRegistro51> {};

// CodigoAntecipacao is text, so "not given" (empty) stays distinct from a zero.
struct TRegistro53 {
    QString CPFCNPJ;
    QString Inscricao;
    QDate DataDocumento;
    QString Estado;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString CFOP;
    QString Emitente;
    double BaseST = 0;
    double IcmsRetido = 0;
    double Despesas = 0;
    QString Situacao;
    QString CodigoAntecipacao;
};
class TRegistros53 : public TListaSintegra<TRegistro53> {};

struct TRegistro55 {
    QString CNPJ;
    QString Inscricao;
    QDate DataPagamento;
    QString UF;
    QString UFFavorecida;
    // Banco and Agencia are numbers and lose their leading zeros: bank 001 is held as 1, and the
    // zeros have to be put back when the fixed-width line is built.
    int Banco = 0;
    int Agencia = 0;
    QString Numero;
    double Valor = 0;
    QDate Vencimento;
    QString MesAno;
    QString NumeroConvenio;
};
class TRegistros55 : public TListaSintegra<TRegistro55> {};

// Emissao and NumSerie are the fields it shares with TRegistro60M. StAliquota is text, unlike the
// double Aliquota of TRegistro61, so it can hold a code that is not a number.
struct TRegistro60A {
    QDate Emissao;
    QString NumSerie;
    QString StAliquota;
    double Valor = 0;
};
class TRegistros60A : public TListaSintegra<TRegistro60A> {};

// Totals one product for a day and machine. It has no Cupom or Item, which is what separates it
// from TRegistro60I, where each record is one line of one coupon.
struct TRegistro60D {
    QDate Emissao;
    QString NumSerie;
    QString Codigo;
    double Quantidade = 0;
    double Valor = 0;
    double BaseDeCalculo = 0;
    QString StAliquota;
    double ValorIcms = 0;
};
class TRegistros60D : public TListaSintegra<TRegistro60D> {};

struct TRegistro60I {
    QDate Emissao;
    QString NumSerie;
    QString ModeloDoc;
    QString Cupom;
    int Item = 0;
    QString Codigo;
    double Quantidade = 0;
    double Valor = 0;
    double BaseDeCalculo = 0;
    QString StAliquota;
    double ValorIcms = 0;
};
class TRegistros60I : public TListaSintegra<TRegistro60I> {};

// Defined after 60A, 60D and 60I because it holds their lists by value. The caller can leave these
// lists empty and fill the component's flat ones.
struct TRegistro60M {
    QDate Emissao;
    QString NumSerie;
    int NumOrdem = 0;
    QString ModeloDoc;
    int CooInicial = 0;
    int CooFinal = 0;
    int CRZ = 0;
    int CRO = 0;
    double VendaBruta = 0;
    double ValorGT = 0;
    // The day's details; under vv524 GeraArquivo moves the component's 60A, 60D
    // and 60I records here.
    TRegistros60A Regs60A;
    // Records arrive here by a change of owner, not by copying, so an index or count taken from
    // the component's 60D list before GeraArquivo says nothing about it afterwards.
    TRegistros60D Regs60D;
    TRegistros60I Regs60I;
};
class TRegistros60M : public TListaSintegra<TRegistro60M> {};

// A monthly figure: it has MesAno but neither a day nor a machine number, so it cannot belong to a
// 60M and is not among the records moved there.
struct TRegistro60R {
    QString MesAno;
    QString Codigo;
    double Qtd = 0;
    double Valor = 0;
    double BaseDeCalculo = 0;
    QString Aliquota;
};
class TRegistros60R : public TListaSintegra<TRegistro60R> {};

// One record can cover a run of documents: NumOrdemInicial 101 with NumOrdemFinal 150 stands for
// 50 of them. A single document has the same number in both.
struct TRegistro61 {
    QDate Emissao;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    int NumOrdemInicial = 0;
    int NumOrdemFinal = 0;
    double Valor = 0;
    double BaseDeCalculo = 0;
    double ValorIcms = 0;
    double Isentas = 0;
    double Outras = 0;
    double Aliquota = 0;
};
class TRegistros61 : public TListaSintegra<TRegistro61> {};

// Monthly like TRegistro60R, but Aliquota is a double here and text there, so moving a value
// between them needs a conversion.
struct TRegistro61R {
    QString MesAno;
    QString Codigo;
    double Qtd = 0;
    double Valor = 0;
    double BaseDeCalculo = 0;
    double Aliquota = 0;
};
class TRegistros61R : public TListaSintegra<TRegistro61R> {};

struct TRegistro70 {
    QString CPFCNPJ;
    QString Inscricao;
    QDate DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    QString Numero;
    QString Cfop;
    double ValorContabil = 0;
    double BasedeCalculo = 0;
    double Icms = 0;
    double Isentas = 0;
    double Outras = 0;
    QString CifFobOutros;
    QString Situacao;
};
class TRegistros70 : public TListaSintegra<TRegistro70> {};

// Joins two documents: the plain fields describe the transport document, those ending in NF the
// note it carries. There is room for one note only, so a transport with three notes takes three
// records that repeat the plain fields.
struct TRegistro71 {
    QString CPFCNPJ;
    QString Inscricao;
    QDate DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString SubSerie;
    QString Numero;
    QString UFNF;
    QString CPFCNPJNF;
    QString InscricaoNF;
    QDate DataNF;
    QString ModeloNF;
    QString SerieNF;
    QString NumeroNF;
    double ValorNF = 0;
};
class TRegistros71 : public TListaSintegra<TRegistro71> {};

struct TRegistro74 {
    QDate Data;
    QString Codigo;
    double Quantidade = 0;
    double ValorProduto = 0;
    QString CodigoPosse;
    QString CNPJPossuidor;
    QString InscricaoPossuidor;
    QString UFPossuidor;
};
// One record per Codigo (exact text): Add of a code already present frees the new
// record and answers the index of the one kept.
class TRegistros74 : public TListaSintegra<TRegistro74> {
public:
    // Only Codigo is compared, so a different Data or CodigoPosse does not make a second record,
    // and quantities are not summed: 10 kept and then 5 for the same code leaves 10. A Codigo
    // changed later through GetObject is not compared again.
    int Add(std::unique_ptr<TRegistro74> Item) { return AddPorCodigo(std::move(Item)); }
};

struct TRegistro75 {
    QDate DataInicial;
    QDate DataFinal;
    QString Codigo;
    QString NCM;
    QString Descricao;
    QString Unidade;
    double AliquotaIpi = 0;
    double AliquotaICMS = 0;
    double Reducao = 0;
    double BaseST = 0;
};
// One record per Codigo (exact text), as TRegistros74.
class TRegistros75 : public TListaSintegra<TRegistro75> {
public:
    // Lets the caller add the product of every item sold without looking it up first. Adding "P1",
    // "P2" and "P1" answers 0, 1 and 0 and leaves two records; the description and rates given
    // first are the ones that stay.
    int Add(std::unique_ptr<TRegistro75> Item) { return AddPorCodigo(std::move(Item)); }
};

struct TRegistro76 {
    QString CPFCNPJ;
    QString Inscricao;
    int Modelo = 0;
    QString Serie;
    QString SubSerie;
    int Numero = 0;
    QString Cfop;
    // trPropria is 0 in the enum but 1 in the file, so the number written is the enum value plus
    // one.
    TTipoReceita TipoReceita = trPropria;
    QDate DataDocumento;
    QString Uf;
    double ValorTotal = 0;
    double BasedeCalculo = 0;
    double Icms = 0;
    double Isentas = 0;
    double Outras = 0;
    // A whole number, unlike the double Aliquota of TRegistro50: assigning 7.5 silently stores 7.
    int Aliquota = 0;
    QString Situacao;
};
class TRegistros76 : public TListaSintegra<TRegistro76> {};

// One item of the document in TRegistro76, tied to it by the repeated CPFCNPJ, Modelo, Serie,
// SubSerie and Numero.
struct TRegistro77 {
    QString CPFCNPJ;
    int Modelo = 0;
    QString Serie;
    QString SubSerie;
    int Numero = 0;
    QString Cfop;
    TTipoReceita TipoReceita = trPropria;
    int NumeroItem = 0;
    QString Codigo;
    double Quantidade = 0;
    double ValorServico = 0;
    double ValorDesconto = 0;
    double BaseDeCalculo = 0;
    int Aliquota = 0;
    QString CNPJMF;
    int NumeroTerminal = 0;
};
class TRegistros77 : public TListaSintegra<TRegistro77> {};

struct TRegistro85 {
    QString Declaracao;
    QDate DataDeclaracao;
    QString NaturezaExportacao;
    QString RegistroExportacao;
    QDate DataRegistro;
    QString Conhecimento;
    QDate DataConhecimento;
    QString TipoConhecimento;
    QString Pais;
    QDate DataAverbacao;
    QString NumeroNotaFiscal;
    QDate DataNotaFiscal;
    QString Modelo;
    QString Serie;
};
class TRegistros85 : public TListaSintegra<TRegistro85> {};

// RegistroExportacao and DataRegistro repeat those of TRegistro85 and tie the note to its export.
struct TRegistro86 {
    QString RegistroExportacao;
    QDate DataRegistro;
    QString CPFCNPJ;
    QString Inscricao;
    QString UF;
    QString NumeroNotaFiscal;
    QDate DataDocumento;
    QString Modelo;
    QString Serie;
    QString Codigo;
    double Quantidade = 0;
    double ValorUnitario = 0;
    // Stored as given, not derived from Quantidade and ValorUnitario, so a caller that changes one
    // of those has to set the total again.
    double ValorTotalProduto = 0;
    QString Relacionamento;
};
class TRegistros86 : public TListaSintegra<TRegistro86> {};

struct TRegistro88Ean {
    // Left at eanIndefinido, a CodigoBarras of 13 characters is taken as ean13; set it when the
    // length should not decide.
    TVersaoEan VersaoEan = eanIndefinido;
    // A number here but text in registers 74 and 75: "007" and "7" are two products there and the
    // same one here. It is also the key of Add, so records left at 0 count as duplicates and only
    // the first is kept.
    qint64 Codigo = 0;
    QString Descricao;
    QString Unidade;
    QString CodigoBarras;
};
// One record per Codigo, as TRegistros74.
class TRegistros88Ean : public TListaSintegra<TRegistro88Ean> {
public:
    int Add(std::unique_ptr<TRegistro88Ean> Item) { return AddPorCodigo(std::move(Item)); }
};

struct TRegistro88EC {
    QString NomeContabilista;
    QString CPFContabilista;
    QString CRCContabilista;
    QString TelefoneContabilista;
    QString EmailContabilista;
    // Survives from one file to the next with the rest of the record, so a value set for one file
    // has to be put back to 0 before the next if it should not be repeated.
    int AlteraContabilista = 0;
};

struct TRegistro88SF {
    QString NomeEmpresa;
    QString CNPJEmpresa;
    QString CPFTecnico;
    QString TelefoneEmpresa;
    QString EmailEmpresa;
    int AlteraEmpresa = 0;
};

struct TRegistro88C {
    QString CPFCNPJ;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString CFOP;
    int NumeroItem = 0;
    QString Codigo;
    double Quantidade = 0;
    double BaseST = 0;
    double ValorIcmsSTRepassar = 0;
    double ValorIcmsSTComplementar = 0;
    double BasedeCalculoRetencao = 0;
    double ValorParcelaImpostoRetido = 0;
};
class TRegistros88C : public TListaSintegra<TRegistro88C> {};

// Besides the note's own party it holds two places, one of departure and one of delivery, each
// with its own CNPJ, state and registration.
struct TRegistro88D {
    QString CPFCNPJ;
    QString Inscricao;
    QString UF;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString EmissorDocumento;
    QDate DataDocumento;
    QDate DataSaidaEntrada;
    QString CNPJLocalSaida;
    QString UFLocalSaida;
    QString IeLocalSaida;
    QString CNPJLocalEntrega;
    QString UFLocalEntrega;
    QString IeLocalEntrega;
};
class TRegistros88D : public TListaSintegra<TRegistro88D> {};

// Pairs two codes, CodigoInformate and CodigoSefaz, for one participant.
struct TRegistro88E {
    QString CPFCNPJ;
    QString Inscricao;
    QString CodigoInformate;
    QString CodigoSefaz;
};
class TRegistros88E : public TListaSintegra<TRegistro88E> {};

struct TRegistro88T {
    QString CPFCNPJ;
    QDate DataDocumento;
    QString UF;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString EmissorDocumento;
    QString CifFob;
    QString CPFCNPJFrete;
    QString UFFrete;
    QString IeFrete;
    int Modal = 0;
    // Up to three vehicles, each a plate with its state; the pairs not used stay empty.
    QString Placa1;
    QString UFPlaca1;
    QString Placa2;
    QString UFPlaca2;
    QString Placa3;
    QString UFPlaca3;
};
class TRegistros88T : public TListaSintegra<TRegistro88T> {};

struct TRegistro88SP02 {
    QDate DataEstoque;
    QString CodProduto;
    QString Descricao;
    QString UnidadeMedida;
    double Quantidade = 0;
    double ValorUnitario = 0;
    // Independent of Quantidade and ValorUnitario, as in TRegistro86: the caller supplies all
    // three.
    double ValorTotal = 0;
    QString CodigoPosse;
    QString Cnpj;
    QString Ie;
    QString Uf;
};
class TRegistros88SP02 : public TListaSintegra<TRegistro88SP02> {};

struct TRegistro88SP03 {
    QString Cnpj;
    QString Ie;
    QDate DataRecebimento;
    QString Uf;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString Cfop;
    QString Emitente;
    double ValorTotal = 0;
    double BaseCalculo = 0;
    double ValorIcms = 0;
    double Isentas = 0;
    double Outras = 0;
    double Aliquota = 0;
    QString Situacao;
    QString BeneficioFiscal;
    double AliquotaInterna = 0;
    // Separate from DataRecebimento above; both start as null dates and neither is filled from the
    // other.
    QDate DataEmissao;
    QString MicroEmpresa;
};
class TRegistros88SP03 : public TListaSintegra<TRegistro88SP03> {};

struct TRegistro88STES {
    QString CNPJ;
    QDate DataInventario;
    QString CodigoProduto;
    double Quantidade = 0;
    double VlrICMSST = 0;
    double VlrICMSOP = 0;
};
class TRegistros88STES : public TListaSintegra<TRegistro88STES> {};

struct TRegistro88STITNF {
    QString CNPJ;
    QString Modelo;
    QString Serie;
    QString Numero;
    QString CFOP;
    QString CST;
    int NumeroItem = 0;
    QDate DataEntrada;
    QString CodigoProduto;
    double Quantidade = 0;
    double VlrProduto = 0;
    double ValorDesconto = 0;
    double BaseICMSOP = 0;
    double BaseICMSST = 0;
    double AliquotaICMSOP = 0;
    double AliquotaICMSST = 0;
    double VlrIPI = 0;
    // Text because an NF-e key has 44 digits, more than any built-in integer type can hold.
    QString ChaveNFE;
};
class TRegistros88STITNF : public TListaSintegra<TRegistro88STITNF> {};

// Collects the records of one file and writes them in one go. Adding to a list writes nothing, so
// registers can be filled in whatever order suits the caller; the order in the file is settled by
// GeraArquivo.
class TZIVoSintegra {
public:
    TZIVoSintegra();
    ~TZIVoSintegra();
    // Copying is ruled out because the lists own their records, and two components must not share
    // them. Pass the component by reference.
    TZIVoSintegra(const TZIVoSintegra&) = delete;
    TZIVoSintegra& operator=(const TZIVoSintegra&) = delete;

    // The output file. Lines are written to a temporary file beside it, which
    // replaces it only when the whole file was written.
    QString FileName() const { return FFileName; }
    // Only stores the name; a blank one is refused later, by GeraArquivo.
    void SetFileName(const QString& Valor) { FFileName = Valor; }
    TVersaoValidador VersaoValidador() const { return FVersaoValidador; }
    void SetVersaoValidador(TVersaoValidador Valor) { FVersaoValidador = Valor; }
    QString Versao() const { return QStringLiteral("0.9.0a"); }

    // Switches of the optional 88 records (all off by default).
    bool Informa88SME() const { return FInforma88SME; }
    // The SME and SMS switches have no list in this class, unlike 88EAN and 88C, so the caller has
    // no records to add for them.
    void SetInforma88SME(bool Valor) { FInforma88SME = Valor; }
    bool Informa88SMS() const { return FInforma88SMS; }
    void SetInforma88SMS(bool Valor) { FInforma88SMS = Valor; }
    bool Informa88EAN() const { return FInforma88EAN; }
    void SetInforma88EAN(bool Valor) { FInforma88EAN = Valor; }
    bool Informa88C() const { return FInforma88C; }
    void SetInforma88C(bool Valor) { FInforma88C = Valor; }
    bool InformaSapiMG() const { return FInformaSapiMG; }
    void SetInformaSapiMG(bool Valor) { FInformaSapiMG = Valor; }

    // Single records; they keep their values from one file to the next.
    TRegistro10& Registro10() { return FRegistro10; }
    // Hands out the member itself: assigning to its fields changes the component directly, with no
    // setter in between.
    TRegistro11& Registro11() { return FRegistro11; }
    TRegistro88EC& Registro88EC() { return FRegistro88EC; }
    TRegistro88SF& Registro88SF() { return FRegistro88SF; }

    // The reference to the list stays good as long as the component lives, but references to its
    // records end when the list is emptied.
    TRegistros50& Registros50() { return FRegistros50; }
    TRegistros51& Registros51() { return FRegistros51; }
    TRegistros53& Registros53() { return FRegistros53; }
    TRegistros54& Registros54() { return FRegistros54; }
    TRegistros55& Registros55() { return FRegistros55; }
    TRegistros56& Registros56() { return FRegistros56; }
    TRegistros60M& Registros60M() { return FRegistros60M; }
    // Filled flat, without choosing a 60M. Under vv524 a 60M record has to exist for these
    // details, or GeraArquivo raises.
    TRegistros60A& Registros60A() { return FRegistros60A; }
    TRegistros60D& Registros60D() { return FRegistros60D; }
    TRegistros60I& Registros60I() { return FRegistros60I; }
    TRegistros60R& Registros60R() { return FRegistros60R; }
    TRegistros61& Registros61() { return FRegistros61; }
    TRegistros61R& Registros61R() { return FRegistros61R; }
    TRegistros70& Registros70() { return FRegistros70; }
    TRegistros71& Registros71() { return FRegistros71; }
    TRegistros74& Registros74() { return FRegistros74; }
    TRegistros75& Registros75() { return FRegistros75; }
    TRegistros76& Registros76() { return FRegistros76; }
    TRegistros77& Registros77() { return FRegistros77; }
    TRegistros85& Registros85() { return FRegistros85; }
    TRegistros86& Registros86() { return FRegistros86; }
    TRegistros88Ean& Registros88Ean() { return FRegistros88Ean; }
    TRegistros88C& Registros88C() { return FRegistros88C; }
    TRegistros88D& Registros88D() { return FRegistros88D; }
    TRegistros88E& Registros88E() { return FRegistros88E; }
    TRegistros88T& Registros88T() { return FRegistros88T; }
    TRegistros88SP02& Registros88SP02() { return FRegistros88SP02; }
    TRegistros88SP03& Registros88SP03() { return FRegistros88SP03; }
    TRegistros88STES& Registros88STES() { return FRegistros88STES; }
    TRegistros88STITNF& Registros88STITNF() { return FRegistros88STITNF; }

    // Writes the file (CP1252 one byte per character as CodificaLarguraFixa gives it, CR
    // LF) and then empties every list, also when it fails.
    // Raises Exception: "Informe um nome de arquivo!" for a blank FileName; the
    // length message for a line of the wrong length; the missing-60M message under
    // vv524; a failure to write the file. A failed generation leaves no new file
    // (an older file of that name stays as it was).
    void GeraArquivo();
    // Empties every list, freeing its records; 10, 11, 88EC and 88SF keep their values.
    void LimparRegistros();

private:
    // Only declared here. The header uses it by reference alone, so its definition can change
    // without touching the users of this class.
    class TEscritor;
    // Every record of a list; Verifica: the line must have 126 characters.
    template <class Lista>
    static void EscreveLista(TEscritor& Saida, const Lista& L, bool Verifica = true);
    void Escreve60(TEscritor& Saida);
    // Has to run after the other writers, since register 90 closes the file with the totals of
    // what came before it.
    void Escreve90(TEscritor& Saida);

    QString FFileName;
    // The default is the stricter choice: a caller with 60A, 60D or 60I records but no 60M has to
    // select vv523 explicitly.
    TVersaoValidador FVersaoValidador = vv524;
    bool FInforma88SME = false;
    bool FInforma88SMS = false;
    bool FInforma88EAN = false;
    bool FInforma88C = false;
    bool FInformaSapiMG = false;

    TRegistro10 FRegistro10;
    TRegistro11 FRegistro11;
    TRegistro88EC FRegistro88EC;
    TRegistro88SF FRegistro88SF;

    TRegistros50 FRegistros50;
    TRegistros51 FRegistros51;
    TRegistros53 FRegistros53;
    TRegistros54 FRegistros54;
    TRegistros55 FRegistros55;
    TRegistros56 FRegistros56;
    TRegistros60M FRegistros60M;
    TRegistros60A FRegistros60A;
    TRegistros60D FRegistros60D;
    TRegistros60I FRegistros60I;
    TRegistros60R FRegistros60R;
    TRegistros61 FRegistros61;
    TRegistros61R FRegistros61R;
    TRegistros70 FRegistros70;
    TRegistros71 FRegistros71;
    TRegistros74 FRegistros74;
    TRegistros75 FRegistros75;
    TRegistros76 FRegistros76;
    TRegistros77 FRegistros77;
    TRegistros85 FRegistros85;
    TRegistros86 FRegistros86;
    TRegistros88Ean FRegistros88Ean;
    TRegistros88C FRegistros88C;
    TRegistros88D FRegistros88D;
    TRegistros88E FRegistros88E;
    TRegistros88T FRegistros88T;
    TRegistros88SP02 FRegistros88SP02;
    TRegistros88SP03 FRegistros88SP03;
    TRegistros88STES FRegistros88STES;
    TRegistros88STITNF FRegistros88STITNF;
};
