#pragma once

// The fiscal printer's driver base TZIVoECFClass, with what every driver and the
// component share: the enumerations of the printer interface, the exceptions of the
// driver layer, the rows and lists of the printer's tables, the consumer of the
// coupon, the Redução Z data and the footer information of the coupon.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "Exception.h"

class QObject;
class QWidget;
class TZIVoAAC;
class TZIVoDevice;
class TZIVoEAD;
class TZIVoECF;
class TZIVoECFClass;
class TZIVoECFConfigBarras;
class TZIVoECFFormMsg;

// ---------------------------------------------------------------------------
// Enumerations (the order of the values is part of the interface)

// The printer families; the component creates the driver of the chosen one.
enum TZIVoECFModelo : int {
    ecfNenhum,
    ecfNaoFiscal,
    ecfBematech,
    ecfSweda,
    ecfDaruma,
    ecfSchalter,
    ecfMecaf,
    ecfYanco,
    ecfDataRegis,
    ecfUrano,
    ecfICash,
    ecfQuattro,
    ecfFiscNET,
    ecfEpson,
    ecfNCR,
    ecfSwedaSTX,
    ecfEscECF,
    ecfECFVirtual
};

enum TZIVoECFEstado {
    estNaoInicializada,  // driver not active
    estDesconhecido,     // active, state not read yet
    estLivre,            // free
    estVenda,            // coupon open, selling
    estPagamento,        // coupon in payment
    estRelatorio,        // management report or linked receipt open
    estBloqueada,        // today's Redução Z done, blocked until 00:00
    estRequerZ,          // a previous day's Redução Z is pending
    estRequerX,          // an X reading is required at the start of the day
    estNaoFiscal         // non-fiscal receipt open
};

// Document kinds of the detail memory.
enum TZIVoECFTipoDocumento {
    docRZ,
    docLX,
    docCF,
    docCFBP,
    docCupomAdicional,
    docCFCancelamento,
    docCCD,
    docAdicionalCCD,
    docSegViaCCD,
    docReimpressaoCCD,
    docEstornoCCD,
    docCNF,
    docCNFCancelamento,
    docSangria,
    docSuprimento,
    docEstornoPagto,
    docRG,
    docLMF,
    docTodos,
    docNenhum
};

// A set of document kinds.
class TZIVoECFTipoDocumentoSet {
public:
    TZIVoECFTipoDocumentoSet() = default;
    TZIVoECFTipoDocumentoSet(std::initializer_list<TZIVoECFTipoDocumento> Tipos)
    {
        for (TZIVoECFTipoDocumento t : Tipos)
            Inclui(t);
    }
    bool Contem(TZIVoECFTipoDocumento Tipo) const { return fpBits & (1u << Tipo); }
    void Inclui(TZIVoECFTipoDocumento Tipo) { fpBits |= 1u << Tipo; }
    void Exclui(TZIVoECFTipoDocumento Tipo) { fpBits &= ~(1u << Tipo); }
    bool Vazio() const { return fpBits == 0; }
    bool operator==(const TZIVoECFTipoDocumentoSet&) const = default;

private:
    quint32 fpBits = 0;
};

// Purpose of a memory file.
enum TZIVoECFFinalizaArqMFD { finMF, finMFD, finTDM, finRZ, finRFD, finNFP, finNFPTDM, finSintegra, finSPED };
// Counter of a range.
enum TZIVoECFTipoContador { tpcCOO, tpcCRZ };
// Range of a binary download.
enum TZIVoECFTipoDownloadMFD { tdmfdTotal, tdmfdData, tdmfdCOO };
// Kind of passenger ticket.
enum TZIVoECFTipoBilhete {
    tbRodIntermun,
    tbFerIntermun,
    tbAquIntermun,
    tbRodInterest,
    tbFerInterest,
    tbAquInterest,
    tbRodInternac,
    tbFerInternac,
    tbAquInternac
};
// Alignment of a promotional picture.
enum TZIVoAlinhamento { alDireita, alEsquerda, alCentro };
// Cheque printing progress.
enum TZIVoECFCHQEstado { chqIdle, chqPosicione, chqImprimindo, chqFimImpressao, chqRetire, chqAutenticacao };

// State of the wait window (see TZIVoECFClass::FormMsgDoProcedure).
enum TZIVoFormMsgEstado { fmsNenhum, fmsProcessando, fmsConcluido, fmsAbortado };

// The value's name as written in the code ("estPagamento"), for messages and logs;
// the number for a value outside the enumeration.
QString NomeEnum(TZIVoECFModelo Valor);
QString NomeEnum(TZIVoECFEstado Valor);
QString NomeEnum(TZIVoECFTipoDocumento Valor);
QString NomeEnum(TZIVoECFFinalizaArqMFD Valor);
QString NomeEnum(TZIVoECFTipoContador Valor);
QString NomeEnum(TZIVoECFTipoDownloadMFD Valor);
QString NomeEnum(TZIVoECFTipoBilhete Valor);
QString NomeEnum(TZIVoAlinhamento Valor);
QString NomeEnum(TZIVoECFCHQEstado Valor);

// ---------------------------------------------------------------------------
// Exceptions of the driver layer; each carries only its message.

class EZIVoECFErro : public Exception {
public:
    using Exception::Exception;
};
// An operation the model or the current state does not allow.
class EZIVoECFCMDInvalido : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// The printer cannot be written to or is not on line.
class EZIVoECFSemResposta : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// Paper end.
class EZIVoECFSemPapel : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// No complete reply within the time-out.
class EZIVoECFTimeOut : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// A command while the port is not open.
class EZIVoECFNaoInicializado : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};
// A command while another one still waits for its reply.
class EZIVoECFOcupado : public EZIVoECFErro {
public:
    using EZIVoECFErro::EZIVoECFErro;
};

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
class TZIVoECFLista {
public:
    explicit TZIVoECFLista(bool DonaDosObjetos = true) : fpDona(DonaDosObjetos) {}
    virtual ~TZIVoECFLista() { Clear(); }
    TZIVoECFLista(const TZIVoECFLista&) = delete;
    TZIVoECFLista& operator=(const TZIVoECFLista&) = delete;

    int Count() const { return int(fpItens.size()); }
    bool isEmpty() const { return fpItens.isEmpty(); }
    T* Objects(int Index) const { return fpItens.at(Index); }
    T* operator[](int Index) const { return fpItens.at(Index); }
    // Appends Item (taken over by an owning list); its index.
    int Add(T* Item)
    {
        fpItens.append(Item);
        Adicionado(Item);
        return Count() - 1;
    }
    void Insert(int Index, T* Item) { fpItens.insert(Index, Item); }
    // Removes every row (freeing them when owned).
    void Clear()
    {
        if (fpDona)
            qDeleteAll(fpItens);
        fpItens.clear();
    }
    bool OwnsObjects() const { return fpDona; }
    typename QList<T*>::const_iterator begin() const { return fpItens.cbegin(); }
    typename QList<T*>::const_iterator end() const { return fpItens.cend(); }

protected:
    virtual void Adicionado(T* Item) {}
    QList<T*> fpItens;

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

// ---------------------------------------------------------------------------

// The consumer identified on the current coupon.
class TZIVoECFConsumidor {
public:
    QString Documento() const { return fpDocumento; }  // CPF or CNPJ
    QString Nome() const { return fpNome; }
    QString Endereco() const { return fpEndereco; }
    // Whether the identification was already sent to the printer; true also when
    // nothing is assigned.
    bool Enviado() const { return fpEnviado || !Atribuido(); }
    void SetEnviado(bool Valor) { fpEnviado = Valor; }
    bool Atribuido() const { return !fpDocumento.isEmpty() || !fpNome.isEmpty() || !fpEndereco.isEmpty(); }

    // Stores the three texts trimmed and marks them not sent. An empty document, or an
    // address without a name, raises EZIVoECFErro and keeps the previous identification.
    void AtribuiConsumidor(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco);
    // Clears the texts and the sent flag.
    void Zera();

private:
    QString fpDocumento;
    QString fpNome;
    QString fpEndereco;
    bool fpEnviado = false;
};

// ---------------------------------------------------------------------------

// Everything a Redução Z reports. A number at -1 and an invalid date mean "not
// informed"; Clear sets them so.
class TZIVoECFDadosRZ {
public:
    TZIVoECFDadosRZ();
    ~TZIVoECFDadosRZ();
    TZIVoECFDadosRZ(const TZIVoECFDadosRZ&) = delete;
    TZIVoECFDadosRZ& operator=(const TZIVoECFDadosRZ&) = delete;

    QDateTime DataDaImpressora;  // the printer's clock
    // The fiscal day the reduction closes (a date; a write of the held value changes nothing).
    QDate DataDoMovimento() const { return fpDataDoMovimento; }
    void SetDataDoMovimento(const QDate& Valor);
    void SetDataDoMovimento(const QDateTime& Valor) { SetDataDoMovimento(Valor.isValid() ? Valor.date() : QDate()); }
    QDateTime DataHoraEmissao;

    QString NumeroDeSerie;
    QString NumeroDeSerieMFD;
    QString NumeroDoECF;
    QString NumeroDaLoja;
    QString NumeroCOOInicial;

    int COO = -1;
    int GNF = -1;
    int CRO = -1;
    int CRZ = -1;
    int CCF = -1;
    int CFD = -1;
    int CDC = -1;
    int NCN = -1;
    int GRG = -1;
    int GNFC = -1;
    int CCDC = -1;
    int CFC = -1;

    double ValorGrandeTotal = -1;
    double ValorVendaBruta = -1;
    double VendaLiquida = -1;
    double CancelamentoICMS = -1;
    double DescontoICMS = -1;
    double AcrescimoICMS = -1;
    double SubstituicaoTributariaICMS = -1;
    double IsentoICMS = -1;
    double NaoTributadoICMS = -1;
    double TotalICMS = -1;

    double CancelamentoISSQN = -1;
    double DescontoISSQN = -1;
    double AcrescimoISSQN = -1;
    double SubstituicaoTributariaISSQN = -1;
    double IsentoISSQN = -1;
    double NaoTributadoISSQN = -1;
    double TotalISSQN = -1;

    double CancelamentoOPNF = -1;
    double DescontoOPNF = -1;
    double AcrescimoOPNF = -1;
    double TotalOperacaoNaoFiscal = -1;
    double TotalTroco = -1;

    // Every rate (owns its rows); ICMS and ISSQN show the same rows by type.
    TZIVoECFAliquotas* TodasAliquotas() const { return fpTodasAliquotas.get(); }
    TZIVoECFAliquotas* ICMS() const { return fpICMS.get(); }
    TZIVoECFAliquotas* ISSQN() const { return fpISSQN.get(); }
    TZIVoECFComprovantesNaoFiscais* TotalizadoresNaoFiscais() const { return fpTotalizadoresNaoFiscais.get(); }
    TZIVoECFRelatoriosGerenciais* RelatorioGerencial() const { return fpRelatorioGerencial.get(); }
    TZIVoECFFormasPagamento* MeiosDePagamento() const { return fpMeiosDePagamento.get(); }

    // Everything back to "not informed", the lists emptied.
    void Clear();
    // Appends the rate (taken over) to TodasAliquotas and, by its type, to ISSQN or ICMS.
    void AdicionaAliquota(TZIVoECFAliquota* AliqZ);
    // Fills the totals a printer does not give from the others.
    void CalculaValoresVirtuais();
    // The INI-like text of the informed values, lines ending in CR LF.
    QString MontaDadosReducaoZ() const;

private:
    QDate fpDataDoMovimento;
    std::unique_ptr<TZIVoECFAliquotas> fpTodasAliquotas;
    std::unique_ptr<TZIVoECFAliquotas> fpICMS;
    std::unique_ptr<TZIVoECFAliquotas> fpISSQN;
    std::unique_ptr<TZIVoECFComprovantesNaoFiscais> fpTotalizadoresNaoFiscais;
    std::unique_ptr<TZIVoECFRelatoriosGerenciais> fpRelatorioGerencial;
    std::unique_ptr<TZIVoECFFormasPagamento> fpMeiosDePagamento;
};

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

// ---------------------------------------------------------------------------

// What a driver needs of a component other than TZIVoECF that owns it (the virtual
// printer): such a driver has no device, and reaches the fiscal printer component
// through the owner. The owner is a QObject that also derives from this.
class IZIVoECFVirtual {
public:
    virtual ~IZIVoECFVirtual() = default;
    // The fiscal printer component linked to the owner; null when none.
    virtual TZIVoECF* ECF() const = 0;
    // The driver the owner keeps, which a component linked to it takes under the model
    // ecfECFVirtual (the component never frees it); null when none.
    virtual TZIVoECFClass* ECFVirtualClass() const { return nullptr; }
    // The component that takes that driver hands it its device.
    virtual void AtribuiDevice(TZIVoDevice* Device) { (void)Device; }
    // A fiscal printer component that links this owner (its ECFVirtual) tells it to point
    // to that component, and to none when the link is undone.
    virtual void AtribuiECF(TZIVoECF* ECF) { (void)ECF; }
};

// The fiscal printer's formatting tags (see TZIVoTagProcessor), in four groups, each in
// the order the component registers them, with their help texts of the same positions.
enum TZIVoECFGrupoTags {
    gtCaracter,     // 13 plain tags of character format, "<e>" to "</fn>"
    gtLinha,        // 3 plain line tags: "</linha_simples>", "</linha_dupla>", "</pular_linhas>"
    gtAlinhamento,  // 3 block tags: "<ad>", "<ae>", "<ce>"
    gtCodBarras     // 16 block tags of bar codes, "<ean8>" to "<qrcode>"
};
const QStringList& TagsECF(TZIVoECFGrupoTags Grupo);
const QStringList& AjudaTagsECF(TZIVoECFGrupoTags Grupo);

using TZIVoNotifyEvent = std::function<void(QObject* Sender)>;

// The base of every fiscal printer driver: settings and state shared by all
// models, the printer's tables, the Redução Z data and the coupon's footer
// information, and every operation of the printer as a virtual method whose base
// gives a harmless value, composes other operations, or raises the "not
// implemented" error (EZIVoECFCMDInvalido). Model drivers override what their
// printer does, and apply their creation settings with AplicaConfigModelo.
//
// The owner is the TZIVoECF that creates the driver (whose device it shares) or the
// virtual printer component (no device). The steps the base runs "through the
// component" (table loads, the steps of a non-fiscal receipt, readings of the Z data)
// go through the owning component, so that its checks and events apply; a driver that
// is not its component's current one runs them itself.
class TZIVoECFClass {
public:
    // Raises EZIVoECFErro "Essa Classe deve ser instanciada por TZIVoECF" for any other owner.
    // With a TZIVoECF the device is reset to 9600 baud, 8N1, no handshake.
    explicit TZIVoECFClass(QObject* AOwner);
    virtual ~TZIVoECFClass();
    TZIVoECFClass(const TZIVoECFClass&) = delete;
    TZIVoECFClass& operator=(const TZIVoECFClass&) = delete;

    // The closing lines of the "not implemented" message (after its first two lines),
    // for every driver; empty by default.
    static QString RodapeErroNaoImplementado();
    static void SetRodapeErroNaoImplementado(const QString& Texto);

    // ---- settings
    bool Retentar() const { return fpRetentar; }
    void SetRetentar(bool Valor) { fpRetentar = Valor; }
    bool ControlePorta() const { return fpControlePorta; }
    void SetControlePorta(bool Valor) { fpControlePorta = Valor; }
    bool BloqueiaMouseTeclado() const { return fpBloqueiaMouseTeclado; }
    void SetBloqueiaMouseTeclado(bool Valor) { fpBloqueiaMouseTeclado = Valor; }
    bool ExibeMensagem() const { return fpExibeMensagem; }
    void SetExibeMensagem(bool Valor) { fpExibeMensagem = Valor; }
    int TempoInicioMsg() const { return fpTempoInicioMsg; }  // seconds
    void SetTempoInicioMsg(int Valor) { fpTempoInicioMsg = Valor; }
    int IntervaloAposComando() const { return fpIntervaloAposComando; }  // milliseconds
    void SetIntervaloAposComando(int Valor) { fpIntervaloAposComando = Valor; }
    QString MsgAguarde() const { return fpMsgAguarde; }
    void SetMsgAguarde(const QString& Valor) { fpMsgAguarde = Valor; }
    QString MsgTrabalhando() const { return fpMsgTrabalhando; }
    void SetMsgTrabalhando(const QString& Valor) { fpMsgTrabalhando = Valor; }
    QString MsgRelatorio() const { return fpMsgRelatorio; }
    void SetMsgRelatorio(const QString& Valor) { fpMsgRelatorio = Valor; }
    int PausaRelatorio() const { return fpPausaRelatorio; }  // seconds
    void SetPausaRelatorio(int Valor) { fpPausaRelatorio = Valor; }
    QString MsgPausaRelatorio() const { return fpMsgPausaRelatorio; }
    void SetMsgPausaRelatorio(const QString& Valor) { fpMsgPausaRelatorio = Valor; }
    int LinhasEntreCupons() const { return fpLinhasEntreCupons; }
    void SetLinhasEntreCupons(int Valor) { fpLinhasEntreCupons = Valor; }
    int MaxLinhasBuffer() const { return fpMaxLinhasBuffer; }
    void SetMaxLinhasBuffer(int Valor) { fpMaxLinhasBuffer = Valor; }
    int MsgPoucoPapel() const { return fpMsgPoucoPapel; }  // seconds between notices; negative: never
    void SetMsgPoucoPapel(int Valor) { fpMsgPoucoPapel = Valor; }
    bool DescricaoGrande() const { return fpDescricaoGrande; }
    void SetDescricaoGrande(bool Valor) { fpDescricaoGrande = Valor; }
    QString Operador() const { return fpOperador; }
    void SetOperador(const QString& Valor) { fpOperador = Valor; }
    quint16 PaginaDeCodigo() const { return fpPaginaDeCodigo; }  // 0: none (accents removed)
    void SetPaginaDeCodigo(quint16 Valor) { fpPaginaDeCodigo = Valor; }
    bool ArredondaPorQtd() const { return fpArredondaPorQtd; }
    void SetArredondaPorQtd(bool Valor) { fpArredondaPorQtd = Valor; }
    bool ArredondaItemMFD() const { return fpArredondaItemMFD; }
    void SetArredondaItemMFD(bool Valor) { fpArredondaItemMFD = Valor; }
    bool IgnorarErroSemPapel() const { return fpIgnorarErroSemPapel; }
    void SetIgnorarErroSemPapel(bool Valor) { fpIgnorarErroSemPapel = Valor; }
    bool IgnorarTagsFormatacao() const { return fpIgnorarTagsFormatacao; }
    void SetIgnorarTagsFormatacao(bool Valor) { fpIgnorarTagsFormatacao = Valor; }
    int DecimaisPreco() const { return fpDecimaisPreco; }
    int DecimaisQtd() const { return fpDecimaisQtd; }
    QString ArqLOG() const { return fpArqLOG; }  // empty: no file log
    void SetArqLOG(const QString& Valor) { fpArqLOG = Valor; }
    QByteArray ComandoLOG() const { return fpComandoLOG; }
    // The operation label the next command writes to the log; writing it also empties
    // ComandoEnviado and RespostaComando.
    void SetComandoLOG(const QByteArray& Valor);
    bool AguardaImpressao() const { return fpAguardaImpressao; }
    void SetAguardaImpressao(bool Valor) { fpAguardaImpressao = Valor; }
    bool FormMsgControla() const { return fpFormMsgControla; }
    void SetFormMsgControla(bool Valor) { fpFormMsgControla = Valor; }
    bool ModoPreVenda() const { return fpModoPreVenda; }
    void SetModoPreVenda(bool Valor) { fpModoPreVenda = Valor; }
    // Folder of the vendor libraries, trimmed, with a "\" added when not empty and
    // not ending in one.
    QString PathDLL() const;
    void SetPathDLL(const QString& Valor) { fpPathDLL = Valor; }
    // The device's time-out in seconds; 0 without a device.
    int TimeOut() const;
    void SetTimeOut(int Segundos);
    // Most retry questions one command asks (the on-line test, the reply wait and the
    // model's re-writing of a frame share them); past it the question answers no.
    int MaxRetentativas() const { return fpMaxRetentativas; }
    void SetMaxRetentativas(int Valor) { fpMaxRetentativas = Valor; }
    // Seconds after which a command's reply wait ends as a time-out, however often the
    // reply or the model moved its deadline (a driver's own longer time-out still applies).
    int TempoMaximoComando() const { return fpTempoMaximoComando; }
    void SetTempoMaximoComando(int Segundos) { fpTempoMaximoComando = Segundos; }

    // ---- events
    std::function<void(const QString& Mensagem)> OnMsgAguarde;
    TZIVoNotifyEvent OnAguardandoRespostaChange;
    TZIVoNotifyEvent OnMsgPoucoPapel;
    TZIVoNotifyEvent OnErrorSemPapel;
    std::function<void(TZIVoECFCHQEstado EstadoAtual, bool& Continuar)> OnChequeEstado;
    std::function<void(const QString& Mensagem, const QString& Situacao, bool& Result)> OnMsgRetentar;
    std::function<void(const QString& Linha, bool& Tratado)> OnGravarLog;

    // ---- state
    QObject* Owner() const { return fpOwner; }
    TZIVoDevice* Device() const { return fpDevice; }
    bool Ativo() const { return fpAtivo; }
    void SetAtivo(bool Valor);
    int Colunas() const { return fpColunas; }
    int NumMaxLinhasRodape() const { return fpNumMaxLinhasRodape; }
    QString RFDID() const { return fpRFDID; }
    bool AguardandoResposta() const { return fpAguardandoResposta; }
    QByteArray ComandoEnviado() const { return fpComandoEnviado; }
    QByteArray RespostaComando() const { return fpRespostaComando; }
    // Puts a reply back after other commands (the component keeps the X reading's reply for its caller).
    void SetRespostaComando(const QByteArray& Valor) { fpRespostaComando = Valor; }
    // Parsed reply fields a model may keep, as "name=value" lines.
    QStringList& RespostasComando() { return fpRespostasComando; }
    bool Termica() const { return fpTermica; }
    bool MFD() const { return fpMFD; }
    bool IdentificaConsumidorRodape() const { return fpIdentificaConsumidorRodape; }
    TZIVoECFDadosRZ* DadosReducaoZClass() const { return fpDadosReducaoZClass.get(); }
    TZIVoECFConsumidor* Consumidor() const { return fpConsumidor.get(); }
    TZIVoECFRodape* InfoRodapeCupom() const { return fpInfoRodapeCupom.get(); }

    // ---- read accessors of the printer (counters are texts as the printer answers them)
    virtual QString ModeloStr();
    virtual QDateTime DataHora();
    virtual QString NumCupom();
    virtual QString NumECF();
    virtual QString NumLoja();
    virtual QString NumSerie();
    virtual QString NumSerieMFD();
    virtual QString NumVersao();
    virtual double Subtotal();
    virtual double TotalPago();
    virtual QString NumReducoesZRestantes();
    virtual QString CNPJ();
    virtual QString IE();
    virtual QString IM();
    virtual QByteArray Cliche();
    virtual QString UsuarioAtual();
    virtual QDateTime DataHoraSB();
    virtual QString SubModeloECF();
    virtual QString PAF();
    virtual QDateTime DataMovimento();
    virtual QDateTime DataHoraUltimaReducaoZ();
    virtual double GrandeTotal();
    virtual QString NumCRO();
    virtual QString NumCCF();
    virtual QString NumGNF();
    virtual QString NumGRG();
    virtual QString NumCDC();
    virtual QString NumCFC();
    virtual QString NumGNFC();
    virtual QString NumCRZ();
    virtual QString NumCFD();
    virtual QString NumNCN();
    virtual QString NumCCDC();
    virtual double VendaBruta();
    virtual double TotalTroco();
    virtual double TotalAcrescimos();
    virtual double TotalCancelamentos();
    virtual double TotalCancelamentosEmAberto();
    virtual double TotalDescontos();
    virtual double TotalSubstituicaoTributaria();
    virtual double TotalNaoTributado();
    virtual double TotalIsencao();
    virtual double TotalNaoFiscal();
    virtual double TotalAcrescimosISSQN();
    virtual double TotalCancelamentosISSQN();
    virtual double TotalCancelamentosEmAbertoISSQN();
    virtual double TotalDescontosISSQN();
    virtual double TotalIsencaoISSQN();
    virtual double TotalNaoTributadoISSQN();
    virtual double TotalSubstituicaoTributariaISSQN();
    virtual double TotalAcrescimosOPNF();
    virtual double TotalCancelamentosOPNF();
    virtual double TotalDescontosOPNF();
    virtual QString NumCOOInicial();
    virtual int NumUltItem();
    virtual QString DadosUltimaReducaoZ();
    // Fills DadosReducaoZClass from the component's readings and returns its text.
    virtual QString DadosReducaoZ();
    virtual TZIVoECFEstado Estado();
    virtual bool GavetaAberta();
    virtual bool PoucoPapel();
    virtual bool HorarioVerao();
    virtual bool Arredonda();
    virtual bool ChequePronto();
    virtual bool ParamDescontoISSQN();
    virtual TZIVoECFTipoDocumento TipoUltimoDocumento();
    virtual void SetDecimaisPreco(int Valor);
    virtual void SetDecimaisQtd(int Valor);

    // ---- operations
    // One command framed in the model's protocol, written and its reply read.
    virtual QByteArray EnviaComando_ECF(const QByteArray& cmd);
    // Waits for a complete reply into RespostaComando (inside the wait window when the user
    // sees the wait); a reply that did not come in time raises EZIVoECFTimeOut.
    virtual void LerResposta();
    // Writes a frame (the port opened first when closed); true without a device. A failing
    // write asks whether to retry: yes answers false (the model writes again), no raises
    // EZIVoECFSemResposta.
    virtual bool TransmitirComando(const QByteArray& cmd);
    // Whether Retorno holds a complete reply; may trim it or move the deadline.
    virtual bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite);
    // Whether the printer has finished printing; base: EmLinha(1).
    virtual bool VerificaFimImpressao(QDateTime& TempoLimite);
    // Waits until the printer is on line, asking whether to retry while it is not;
    // raises EZIVoECFSemResposta when it stays off line.
    virtual void VerificarEmLinha(int TimeOut);
    // Opens the port (the activation banner to the log first): Estado estDesconhecido, Ativo.
    virtual void Ativar();
    // Not waiting any more, Estado estNaoInicializada, the port closed, not Ativo.
    virtual void Desativar();

    // Tables. Carrega... replace the list by a new empty one (a model then adds the rows it
    // reads); the properties below load a table through the component when its list does
    // not exist yet. Searches return null when nothing matches, the first match otherwise.
    virtual void CarregaAliquotas();
    virtual void LerTotaisAliquota();
    virtual TZIVoECFAliquota* AchaICMSAliquota(double Aliquota, QChar Tipo);
    // Rate given as the program's text ("18", "18,5S", "T01", "F1", "SN2" ...): rewritten to the
    // printer's code; the rate row, or null for non-taxed totalisers. Raises
    // EZIVoECFCMDInvalido "Aliquota inválida: ..." or "Aliquota não encontrada: ...".
    virtual TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS);
    virtual TZIVoECFAliquota* AchaICMSIndice(const QString& Indice);  // ignoring case
    virtual void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao);
    // F1, I1, N1 ('T'), and FS1, IS1, NS1 ('S') on a printer with detail memory.
    virtual void CarregaTotalizadoresNaoTributados();
    // Totals of F1, I1, N1, FS1, IS1, NS1 from the totals readers.
    virtual void LerTotaisTotalizadoresNaoTributados();
    virtual TZIVoECFTotalizadorNaoTributado* AchaTotalizadorNaoTributadoIndice(const QString& Indice);  // ignoring case
    virtual void CarregaFormasPagamento();
    virtual void LerTotaisFormaPagamento();
    virtual TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                     bool IgnorarAcentos);
    virtual TZIVoECFFormaPagamento* AchaFPGIndice(const QString& Indice);  // exact
    virtual void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao);
    virtual void CarregaRelatoriosGerenciais();
    virtual void LerTotaisRelatoriosGerenciais();
    virtual TZIVoECFRelatorioGerencial* AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    virtual TZIVoECFRelatorioGerencial* AchaRGIndice(const QString& Indice);  // exact
    virtual void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao);
    virtual void CarregaComprovantesNaoFiscais();
    virtual void LerTotaisComprovanteNaoFiscal();
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFIndice(const QString& Indice);  // exact
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFFormaPagamento(const QString& CodFPG);  // exact
    virtual void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao);
    virtual void CarregaUnidadesMedida();
    virtual TZIVoECFUnidadeMedida* AchaUMDDescricao(const QString& Descricao);  // trimmed, upper case
    virtual TZIVoECFUnidadeMedida* AchaUMDIndice(const QString& Indice);      // exact
    virtual void ProgramaUnidadeMedida(QByteArray& Descricao);

    // The device's on-line test; true without a device.
    virtual bool EmLinha(int lTimeOut);
    virtual void AbreCupom();
    virtual void AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                                     const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                                     const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                                     const QString& PassageiroRG, const QString& PassageiroNome,
                                     const QString& PassageiroEnd);
    virtual void LegendaInmetroProximoItem();
    virtual void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                           double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                           const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento);
    virtual void VendeItemEx(
        const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd, double ValorUnitario,
        double ValorDescontoAcrescimo, const QString& Unidade, const QString& TipoDescontoAcrescimo,
        const QString& DescontoAcrescimo, int CodDepartamento, const QString& EAN13, int CasasDecimaisQtde,
        int CasasDecimaisValor, QChar ArredondaTrunca, const QString& NCM, const QString& CFOP,
        const QString& InformacaoAdicional, double TotalDosTributos, int OrigemProduto, const QString& CST_ICMS,
        int ModalidadeBCICMS, double PercentualReducaoBCICMS, const QString& CSOSN, double ValorBaseCalculoSN,
        double ValorICMSRetidoSN, double AliquotaCalculoCreditoSN, double ValorCreditoICMSSN,
        const QString& ItemListaServico, const QString& CodigoISS, const QString& NaturezaOperacaoISS,
        int IndicadorIncentivoFiscalISS, const QString& CodigoIBGE, int ModalidadeBCICMSST,
        double PercentualMargemICMSST, double PercentualReducaoBCICMSST, double ValorReducaoBCICMSST,
        double AliquotaICMSST, double ValorICMSST, double ValorICMSDesonerado, int MotivoDesoneracaoICMS,
        const QString& CST_PIS, double BaseCalculoPIS, double AliquotaPIS, double ValorPIS, double QuantidadeVendidaPIS,
        double ValorAliquotaPIS, const QString& CST_COFINS, double BaseCalculoCOFINS, double AliquotaCOFINS,
        double ValorCOFINS, double QuantidadeVendidaCOFINS, double ValorAliquotaCOFINS, const QString& CEST);
    virtual void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                               const QString& TipoDescontoAcrescimo, int NumItem);
    virtual void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape);
    virtual void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto);
    virtual void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                 bool ImprimeVinculado, int CodMeioPagamento);
    virtual void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                  double Valor, const QByteArray& Observacao);
    virtual void FechaCupom(const QByteArray& Observacao, int IndiceBMP);
    virtual void CancelaCupom(int NumCOOCancelar);  // 0: the last coupon
    virtual void CancelaItemVendido(int NumItem);
    virtual void CancelaItemVendidoParcial(int NumItem, double Quantidade);
    virtual void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto);
    // One whole non-fiscal receipt through the component; a failing step after the opening
    // cancels the receipt (ignoring that failure) and raises its error again.
    virtual void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                   const QByteArray& Obs, int IndiceBMP);
    virtual void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco);
    virtual void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs);
    virtual void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape);
    virtual void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                          bool ImprimeVinculado);
    virtual void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP);
    virtual void CancelaNaoFiscal();
    virtual void CancelaItemNaoFiscal(int AItem);
    // A withdrawal as a complete non-fiscal receipt of the kind and payment method named.
    virtual void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                         int IndiceBMP);
    virtual void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                            const QString& DescricaoFPG, int IndiceBMP);
    virtual int EstornaCCD(bool Todos);
    virtual void AbreGaveta();
    virtual void LeituraX();
    virtual void LeituraXSerial(QStringList& Linhas);
    virtual void ReducaoZ(const QDateTime& DataHora);
    virtual void AbreRelatorioGerencial(int Indice);
    virtual void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP);
    virtual void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                    const QString& CodComprovanteNaoFiscal, double Valor);
    virtual void LinhaCupomVinculado(const QByteArray& Linha);
    virtual void SegundaViaVinculado();
    virtual void ReimpressaoVinculado();
    virtual void FechaRelatorio();
    // NumLinhas line feeds (0: LinhasEntreCupons) as one report line.
    virtual void PulaLinhas(int NumLinhas);
    // Three line feeds as one report line.
    virtual void CortaPapel(bool CorteParcial);
    // The copies loops of a management report and of a linked receipt: for each copy the
    // text shown (MsgRelatorio), the whole report through the component, and between two
    // copies a feed, a cut and PausarEntreVias; at the end the document closed through the
    // component. With Vias 0 nothing is printed and the document is still closed.
    virtual void ImprimirViasRelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice);
    virtual void ImprimirViasCupomVinculado(const QStringList& Relatorio, int Vias);
    virtual void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                               const QDateTime& Data, const QString& Observacao);
    virtual void CancelaImpressaoCheque();
    virtual QByteArray LeituraCMC7();
    virtual void MudaHorarioVerao();
    virtual void MudaHorarioVerao(bool EHorarioVerao);
    virtual void MudaArredondamento(bool Arredondar);
    // Through the component: closes an open report (failure ignored), reloads rates,
    // payment methods and non-fiscal receipt kinds.
    virtual void PreparaTEF();
    // Brings the printer back to estLivre (see the .cpp).
    virtual void CorrigeEstadoErro(bool Reducao);
    virtual void ImpactoAgulhas(int NivelForca);
    virtual void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada);
    virtual void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada);
    virtual void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                            QStringList& Linhas, bool Simplificada);
    virtual void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                            bool Simplificada);
    virtual void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                  TZIVoECFTipoDocumentoSet Documentos);
    virtual void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                  TZIVoECFTipoDocumentoSet Documentos);
    virtual void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos);
    virtual void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos);
    virtual void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                TZIVoECFFinalizaArqMFD Finalidade);
    virtual void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                TZIVoECFTipoContador TipoContador);
    virtual void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo);
    virtual void ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                        const QByteArray& StrInicial, const QByteArray& StrFinal);
    // One CAT 52 file per day from DataInicial (at least one) while the day is not after DataFinal.
    virtual void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                  const QString& DirArquivos, const QString& NumeroSerie);
    virtual void IdentificaOperador(const QString& Nome);
    virtual void IdentificaPAF(const QString& NomeVersao, const QString& MD5);
    virtual QByteArray RetornaInfoECF(const QString& Registrador);
    // True in estLivre; raises EZIVoECFCMDInvalido with the message of any other state.
    virtual bool TestaPodeAbrirCupom();
    virtual bool DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta);
    virtual void ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                            TZIVoAlinhamento AAlinhamento);
    // Text to the printer's bytes: with a PaginaDeCodigo, reduced to Windows-1252 and then
    // converted to that page; without, accents removed and taken in Windows-1252.
    virtual QByteArray CodificarPaginaDeCodigoECF(const QString& ATexto);
    // The printer's bytes to text, through Windows-1252.
    virtual QString DecodificarPaginaDeCodigoECF(const QByteArray& ATexto);
    // The printer's control bytes of a plain formatting tag; empty in the base (every known
    // plain tag then vanishes from the text).
    virtual QByteArray TraduzirTag(const QByteArray& ATag);
    // A block: TraduzirTag of the tag lower-cased, the content, TraduzirTag of its closing
    // tag ("</" and the tag without its "<").
    virtual QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo);
    // Whether ATexto holds one of the bar-code tags as written (letter case significant).
    virtual bool PossuiTagCodBarra(const QString& ATexto);

    // ---- printing in copies
    // A management report of kind Indice in Vias copies: any open report closed through the
    // component (failure ignored), the report opened through the component (the wait text
    // meanwhile "Abrindo Relatório Gerencial, aguarde %d seg"), then the copies loop with
    // Retentar off, inside the wait window when ExibeMensagem (an error there arrives as
    // EZIVoECFErro with its message). Retentar and FormMsgControla are restored in every
    // case; a failure inside the loop leaves the document open.
    void RelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice);
    // A linked receipt of a payment in Vias copies: opened through the component, then as
    // RelatorioGerencial.
    void CupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                        double Valor, const QStringList& Relatorio, int Vias);
    // The bar-code settings of the component this driver works for; null without one.
    TZIVoECFConfigBarras* ConfigBarras() const;

    // ---- tables, loaded through the component on first use (null only when a load made no list)
    TZIVoECFAliquotas* Aliquotas();
    TZIVoECFTotalizadoresNaoTributados* TotalizadoresNaoTributados();
    TZIVoECFFormasPagamento* FormasPagamento();
    TZIVoECFRelatoriosGerenciais* RelatoriosGerenciais();
    TZIVoECFComprovantesNaoFiscais* ComprovantesNaoFiscais();
    TZIVoECFUnidadesMedida* UnidadesMedida();

    // Sum of the totals of the totaliser family Indice ("F" sums F1, F2 ..., not FS1),
    // rounded to 2 decimals half to even.
    double SomaTotalizadorNaoTributadoIndice(const QString& Indice);

    // ---- the command loop
    // One command's round trip: the port opened when closed, ComandoLOG logged, the
    // printer checked on line, the model's EnviaComando_ECF run with AguardandoResposta
    // set, the reply logged, the port closed with ControlePorta. A failure is logged in
    // an error block and raised again unchanged; ComandoLOG is cleared in every case.
    // Raises EZIVoECFNaoInicializado on a closed port and EZIVoECFOcupado while another
    // command waits for its reply.
    QByteArray EnviaComando(const QByteArray& cmd);
    // The same with TimeOut raised to at least lTimeOut for this command.
    QByteArray EnviaComando(const QByteArray& cmd, int lTimeOut);
    // The same with TimeOut and TempoInicioMsg raised to at least the arguments.
    QByteArray EnviaComando(const QByteArray& cmd, int lTimeOut, int lTempoInicioMsg);

    // Writes one entry of the command log: with Traduz the bytes made readable ("[STX]",
    // "[233]"); then OnGravarLog, which may take it, else the line "-- dd/mm hh:nn:ss:zzz "
    // + entry + CR LF appended to ArqLOG (a failure to write is ignored).
    void GravaLog(const QByteArray& AString, bool Traduz = false);
    // The bytes as the log shows them: control bytes by name, 32 to 126 as they are, every
    // other byte as its decimal value in brackets.
    static QByteArray TraduzLog(const QByteArray& Bytes);

    // Runs AProcedure inside the wait window: frameless, on top, shown modally when
    // BloqueiaMouseTeclado (the procedure then starts from a 3 ms timer), swallowing
    // every key but TeclaParaFechar (a key code as Windows numbers them: 13 Enter,
    // 'A' for a and A; 0: none), which makes the state fmsAbortado. An error inside comes
    // back as EZIVoECFErro with its message once the window has closed. A call while a
    // window exists raises EZIVoECFErro "Erro. Chamada recurssiva de FormMsgDoProcedure".
    bool FormMsgDoProcedure(const std::function<void()>& AProcedure, quint16 TeclaParaFechar);
    // Reports Texto by OnMsgAguarde and shows it in the wait window when there is one.
    void FormMsgPinta(const QString& Texto);
    TZIVoFormMsgEstado FormMsgEstado() const { return fpFormMsgEstado; }
    // The wait window while FormMsgDoProcedure runs; else null.
    QWidget* FormMsg() const;
    // There is no system-wide input blocking here: the state is remembered and, with
    // LimparTeclado, the key events queued in the application are dropped.
    void BloquearMouseTeclado(bool Bloqueia, bool LimparTeclado);
    bool MouseTecladoBloqueado() const { return fpMouseTecladoBloqueado; }

    // ---- support the model drivers call
    // Low-paper notice at most once every MsgPoucoPapel seconds: OnMsgPoucoPapel, else an
    // error box with Mensagem ("Detectado pouco papel" when empty).
    void AvisarPoucoPapel(const QString& Mensagem = QString());
    // Paper end: nothing with IgnorarErroSemPapel, else OnErrorSemPapel, else EZIVoECFSemPapel.
    void AvisarSemPapel();
    void AvisarEstadoCheque(TZIVoECFCHQEstado EstadoAtual, bool& Continuar);
    // The retry question: OnMsgRetentar when assigned, else with Retentar a Yes/No box of
    // Mensagem and "Deseja tentar novamente ?", else no. Input is unblocked meanwhile.
    // Within a command, past MaxRetentativas questions it answers no without asking.
    bool PerguntarRetentar(const QString& Mensagem, const QString& Situacao);
    // First step of every Z-data reader: the Z data cleared, the printer's clock and
    // identification copied in from the component.
    void PrepararDadosReducaoZ();
    // The pause between two copies (Via: the copy just printed): up to PausaRelatorio
    // seconds, showing MsgPausaRelatorio with Via and the seconds left (whole seconds,
    // rounded up: 5 down to 1) whenever they change, sleeping about 50 ms a turn; Enter in the wait window ends it early. Every
    // pause starts in fmsProcessando, with or without a wait window; afterwards the
    // window's closing key is cleared and its state is fmsProcessando again.
    void PausarEntreVias(int Via);
    // Text one line per command: empty Linhas are one line of Colunas blanks; the text's
    // lines, longer ones cut at Colunas, each sent as Comando and the line filled with
    // blanks to Colunas, with a time-out of at least 6 s; 100 ms pause after each on a
    // printer that is not thermal, then EmLinha(1), its failure ignored.
    void ImprimirLinhaALinha(const QByteArray& Linhas, const QByteArray& Comando);

protected:
    // Raises EZIVoECFCMDInvalido "Procedure: <Operacao> \r\n não implementada para a Impressora: <ModeloStr>".
    [[noreturn]] void ErroNaoImplementado(const QString& Operacao);
    // Applies the creation settings of a model (model name, RFD identifier, handshake,
    // speed, columns, detail memory, decimals); model drivers call it in their constructor.
    void AplicaConfigModelo(TZIVoECFModelo Modelo);
    // The component this driver works for when it is that component's current driver; else null.
    TZIVoECF* ComponenteAtual() const;
    // The port of a driver its component does not own (the virtual printer's takes the
    // device of the fiscal printer component it is linked to; none when unlinked).
    void SetDevice(TZIVoDevice* Valor) { fpDevice = Valor; }
    void SetAguardandoResposta(bool Valor);
    // When the last low-paper notice was given (invalid: never).
    QDateTime UltimoAvisoPoucoPapel() const { return fpUltimoAvisoPoucoPapel; }

    // State the model drivers keep.
    TZIVoECFEstado fpEstado = estNaoInicializada;
    bool fpAtivo = false;
    QString fpModeloStr;
    QString fpRFDID;
    int fpColunas = 48;
    int fpNumMaxLinhasRodape = 8;
    bool fpTermica = false;
    bool fpMFD = false;
    bool fpIdentificaConsumidorRodape = false;
    QByteArray fpComandoEnviado;
    QByteArray fpRespostaComando;
    QStringList fpRespostasComando;
    int fpDecimaisPreco = 3;
    int fpDecimaisQtd = 3;

    std::unique_ptr<TZIVoECFAliquotas> fpAliquotas;
    std::unique_ptr<TZIVoECFTotalizadoresNaoTributados> fpTotalizadoresNaoTributados;
    std::unique_ptr<TZIVoECFFormasPagamento> fpFormasPagamento;
    std::unique_ptr<TZIVoECFRelatoriosGerenciais> fpRelatoriosGerenciais;
    std::unique_ptr<TZIVoECFComprovantesNaoFiscais> fpComprovantesNaoFiscais;
    std::unique_ptr<TZIVoECFUnidadesMedida> fpUnidadesMedida;

private:
    QObject* fpOwner = nullptr;
    TZIVoDevice* fpDevice = nullptr;

    bool fpRetentar = true;
    bool fpControlePorta = false;
    bool fpBloqueiaMouseTeclado = true;
    bool fpExibeMensagem = true;
    int fpTempoInicioMsg = 3;
    int fpIntervaloAposComando = 100;
    QString fpMsgAguarde;
    QString fpMsgTrabalhando;
    QString fpMsgRelatorio;
    int fpPausaRelatorio = 5;
    QString fpMsgPausaRelatorio;
    int fpLinhasEntreCupons = 7;
    int fpMaxLinhasBuffer = 0;
    int fpMsgPoucoPapel = 30;
    bool fpDescricaoGrande = false;
    QString fpOperador;
    quint16 fpPaginaDeCodigo = 0;
    bool fpArredondaPorQtd = false;
    bool fpArredondaItemMFD = false;
    bool fpIgnorarErroSemPapel = false;
    bool fpIgnorarTagsFormatacao = false;
    QString fpArqLOG;
    QByteArray fpComandoLOG;
    bool fpAguardaImpressao = false;
    bool fpFormMsgControla = true;
    bool fpModoPreVenda = false;
    QString fpPathDLL;
    bool fpAguardandoResposta = false;
    QDateTime fpUltimoAvisoPoucoPapel;

    // printing in copies
    void ImprimirViasComoComponente(const std::function<void()>& Loop);
    void ImprimirViasDocumento(const QString& Documento, const QStringList& Relatorio, int Vias,
                               const std::function<void(const QByteArray& Texto)>& Imprime);

    // the command loop
    void AguardarResposta();
    void EsperaResposta();
    void FormMsgExecutaProcedure();
    void AtivaPortaDoComando();
    bool ProcessaMensagens() const;
    int fpMaxRetentativas = 20;
    int fpTempoMaximoComando = 10800;
    qsizetype fpBytesLidos = 0;      // reply length when the deadline was last moved
    bool fpEmComando = false;        // between the busy check and the end of a command
    int fpPerguntasRetentar = 0;     // retry questions of the current command
    QDateTime fpInicioComando;       // when the current command passed its checks
    bool fpMouseTecladoBloqueado = false;
    TZIVoECFFormMsg* fpFormMsg = nullptr;
    TZIVoFormMsgEstado fpFormMsgEstado = fmsNenhum;
    std::function<void()> fpFormMsgProcedure;
    quint16 fpFormMsgTeclaParaFechar = 0;
    bool fpFormMsgTemErro = false;
    QString fpFormMsgErro;

    std::unique_ptr<TZIVoECFDadosRZ> fpDadosReducaoZClass;
    std::unique_ptr<TZIVoECFConsumidor> fpConsumidor;
    std::unique_ptr<TZIVoECFRodape> fpInfoRodapeCupom;
};
