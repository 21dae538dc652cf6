#pragma once

// The exchange with the payment managers ("gerenciador padrão"): the numbered-line
// files of requests, status and responses, the request and response objects, the
// list of approved responses still pending, and the clients' base.

#include "Exception.h"
#include "ZIVoTEFDLista.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// ---- exceptions

// Any TEF error without a more precise class.
class EZIVoTEFDErro : public Exception {
public:
    using Exception::Exception;
};
// A file that could not be read, renamed or deleted.
class EZIVoTEFDArquivo : public EZIVoTEFDErro {
public:
    using EZIVoTEFDErro::EZIVoTEFDErro;
};

// The payment managers; a payment type's TEF_TIPO_GP holds the same number.
enum TZIVoTEFDTipo {
    gpNenhum, gpTefDial, gpTefDisc, gpHiperTef, gpCliSiTef, gpTefGpu, gpVeSPague, gpBanese, gpTefAuttar,
    gpGoodCard, gpFoxWin, gpCliDTEF, gpPetrocard, gpCrediShop, gpTicketCar, gpConvCard
};

// ---- the value of one line

// The text of one field with its typed views. Amounts carry 2 decimals, written as
// cents without separator; every view writes 0 as an empty text (which removes the
// line when written into a file). A date-time of 0 is an invalid QDateTime (or the
// zero date at midnight when written).
class TZIVoInformacao {
public:
    int FloatDecimalDigits() const { return 2; }

    QString AsString() const { return fInformacao; }
    void SetAsString(const QString& Valor) { fInformacao = Valor; }
    // The trimmed text as an integer; 0 when it is not one.
    int AsInteger() const;
    void SetAsInteger(int Valor);
    // The trimmed text without ',' and '.', divided by 100.
    double AsFloat() const;
    // The amount in cents, halves away from zero, at least 3 digits (0.05 is "005").
    void SetAsFloat(double Valor);
    // "DDMMYYYY".
    QDateTime AsDate() const;
    void SetAsDate(const QDateTime& Valor);
    // "HHNNSS", on the zero date.
    QDateTime AsTime() const;
    void SetAsTime(const QDateTime& Valor);
    // "DDMMHHNNSS" of the current year.
    QDateTime AsTimeStamp() const;
    void SetAsTimeStamp(const QDateTime& Valor);
    // "YYYYMMDDHHNNSS".
    QDateTime AsTimeStampSQL() const;
    void SetAsTimeStampSQL(const QDateTime& Valor);

private:
    QString fInformacao;
};

// ---- one line "NNN-SSS = value"

class TZIVoTEFDLinha {
public:
    TZIVoTEFDLinha() = default;
    explicit TZIVoTEFDLinha(const QString& ALinha) { SetLinha(ALinha); }
    virtual ~TZIVoTEFDLinha() = default;

    // The stored text; without one, the line built from field, sequence and value.
    virtual QString Linha() const;
    // Stores and parses the text (the same text does nothing).
    virtual void SetLinha(const QString& Valor);
    int Identificacao() const { return fIdentificacao; }
    int Sequencia() const { return fSequencia; }
    TZIVoInformacao& Informacao() { return fInformacao; }
    const TZIVoInformacao& Informacao() const { return fInformacao; }
    // The text before the first " = ", or the key built from field and sequence.
    QString Chave() const;

    // The key of a field: the field with at least 3 digits, "-", the sequence in 3.
    static QString MontaChave(int Identificacao, int Sequencia);

private:
    QString fLinha;
    int fIdentificacao = 0;
    int fSequencia = 0;
    TZIVoInformacao fInformacao;
};

// ---- the lines of one file

// Kept sorted in ascending order of the text compared without case (ordinal
// otherwise, so "100-001" comes before "1000-001"); a text already present is
// not added twice. Files are read and written in Windows-1252 with CR LF.
class TZIVoTEFDArquivo {
public:
    TZIVoTEFDArquivo() = default;
    TZIVoTEFDArquivo(const TZIVoTEFDArquivo&) = delete;
    TZIVoTEFDArquivo& operator=(const TZIVoTEFDArquivo&) = delete;

    const QStringList& Conteudo() const { return fConteudo; }
    // Replaces the lines by Linhas (sorted, without repeats).
    void SetConteudo(const QStringList& Linhas);
    int Count() const { return int(fConteudo.size()); }
    void Clear() { fConteudo.clear(); }
    // Adds one line text at its sorted place (nothing when it is already there).
    void AdicionaLinha(const QString& Texto);
    // The whole text, each line followed by CR LF.
    QString Texto() const;

    // Writes every line with CR LF, creating or replacing the file; an empty list
    // leaves an existing file as it is. DoFlushToDisk flushes the file to the disk;
    // Privado makes it readable and writable by the owner only.
    void GravarArquivo(const QString& NomeArquivo, bool DoFlushToDisk = false, bool Privado = false) const;
    // Loads the file's lines; raises EZIVoTEFDArquivo when it does not exist or is larger
    // than TamanhoMaximo (a file of the manager's folder: its size is not trusted).
    void LeArquivo(const QString& NomeArquivo);
    static constexpr qint64 TamanhoMaximo = 1024 * 1024;

    void GravaInformacao(const QString& Chave, const QString& Informacao);
    void GravaInformacao(const QString& Chave, const TZIVoInformacao& Informacao);
    void GravaInformacao(int Identificacao, int Sequencia, const QString& Informacao);
    void GravaInformacao(int Identificacao, int Sequencia, const TZIVoInformacao& Informacao);

    // The line at Index, in the one line object (valid until the next lookup).
    TZIVoTEFDLinha& GetLinha(int Index);
    // The first line with that key; a missing one reads as the key with the value " ".
    TZIVoTEFDLinha& LeLinha(int Identificacao, int Sequencia);
    TZIVoInformacao& LeInformacao(int Identificacao, int Sequencia) { return LeLinha(Identificacao, Sequencia).Informacao(); }

private:
    int IndiceChave(const QString& Chave) const;

    QStringList fConteudo;
    TZIVoTEFDLinha fLinha;
};

// The local name of a file name as the program writes it ("C:\TEF_DIAL\..." below the drive root).
QString ArquivoTEFLocal(const QString& NomeArquivo);
// Whether that file exists.
bool ArquivoTEFExiste(const QString& NomeArquivo);
// Deletes a file (an empty name: nothing); strictly: raises EZIVoTEFDArquivo
// "Erro ao apagar o arquivo:" when it is still there.
void ApagaArquivoTEF(const QString& NomeArquivo, bool Estrito);

// A field value as the responses built by the clients store it: every byte (in
// Windows-1252) below 32 or above 127 written as "\xHH".
QString EscapaInformacaoTEF(const QString& Texto);
// The text back from such a value.
QString DesescapaInformacaoTEF(const QString& Texto);
// A receipt text cut into its lines (CR LF or a lone LF ends a line).
QStringList LinhasComprovanteTEF(const QString& Texto);

class TBibliotecaDinamica;
// The address of the export Nome of the payment library NomeDLL, loaded from Pasta
// (empty: the loader's search) when it is not yet; raises EZIVoTEFDErro
// "Erro ao carregar a função:" with the export's and the library's names when either is missing.
void* FuncaoBibliotecaTEF(TBibliotecaDinamica& DLL, const QString& Pasta, const QString& NomeDLL, const char* Nome);

// ---- the request

class TZIVoTEFDReq {
public:
    TZIVoTEFDReq() = default;
    TZIVoTEFDReq(const TZIVoTEFDReq&) = delete;
    TZIVoTEFDReq& operator=(const TZIVoTEFDReq&) = delete;

    TZIVoTEFDArquivo& Conteudo() { return fConteudo; }
    const TZIVoTEFDArquivo& Conteudo() const { return fConteudo; }

    // Removes every line; Header empty and ID 0 (the other values stay, without lines).
    void Clear();
    // Writes any field as text.
    void GravaInformacao(int Identificacao, int Sequencia, const QString& Informacao);

    QString Header() const { return fHeader; }
    void SetHeader(const QString& Valor);
    int ID() const { return fID; }
    void SetID(int Valor);
    // Keeps only the digits.
    QString DocumentoVinculado() const { return fDocumentoVinculado; }
    void SetDocumentoVinculado(const QString& Valor);
    double ValorTotal() const { return fValorTotal; }
    void SetValorTotal(double Valor);
    // Written as decimal text, 0 as "0".
    int Moeda() const { return fMoeda; }
    void SetMoeda(int Valor);
    QString CMC7() const { return fCMC7; }
    void SetCMC7(const QString& Valor);
    QChar TipoPessoa() const { return fTipoPessoa; }
    void SetTipoPessoa(QChar Valor);
    QString DocumentoPessoa() const { return fDocumentoPessoa; }
    void SetDocumentoPessoa(const QString& Valor);
    QDateTime DataCheque() const { return fDataCheque; }
    void SetDataCheque(const QDateTime& Valor);
    QString Rede() const { return fRede; }
    void SetRede(const QString& Valor);
    // Trimmed.
    QString NSU() const { return fNSU; }
    void SetNSU(const QString& Valor);
    // The date in 022, the time in 023.
    QDateTime DataHoraTransacaoComprovante() const { return fDataHoraTransacaoComprovante; }
    void SetDataHoraTransacaoComprovante(const QDateTime& Valor);
    QString Finalizacao() const { return fFinalizacao; }
    void SetFinalizacao(const QString& Valor);
    QString Banco() const { return fBanco; }
    void SetBanco(const QString& Valor);
    QString Agencia() const { return fAgencia; }
    void SetAgencia(const QString& Valor);
    QString AgenciaDC() const { return fAgenciaDC; }
    void SetAgenciaDC(const QString& Valor);
    QString Conta() const { return fConta; }
    void SetConta(const QString& Valor);
    QString ContaDC() const { return fContaDC; }
    void SetContaDC(const QString& Valor);
    QString Cheque() const { return fCheque; }
    void SetCheque(const QString& Valor);
    QString ChequeDC() const { return fChequeDC; }
    void SetChequeDC(const QString& Valor);

private:
    void GravaTexto(int Identificacao, const QString& Valor);

    TZIVoTEFDArquivo fConteudo;
    TZIVoInformacao fInformacao;
    QString fHeader;
    int fID = 0;
    QString fDocumentoVinculado;
    double fValorTotal = 0;
    int fMoeda = 0;
    QString fCMC7;
    QChar fTipoPessoa = u' ';
    QString fDocumentoPessoa;
    QDateTime fDataCheque;
    QString fRede, fNSU;
    QDateTime fDataHoraTransacaoComprovante;
    QString fFinalizacao, fBanco, fAgencia, fAgenciaDC, fConta, fContaDC, fCheque, fChequeDC;
};

// ---- the response

enum TZIVoTEFDRespParceladoPor { parcNenhum, parcADM, parcLoja };
enum TZIVoTEFDRespTipoOperacao { opOutras, opAvista, opParcelado, opPreDatado };

struct TZIVoTEFDRespParcela {
    QDateTime Vencimento;
    double Valor = 0;
    QString NSUParcela;
};
using TZIVoTEFDRespParcelas = TZIVoListaDona<TZIVoTEFDRespParcela>;

// One bill of a correspondent-banking transaction.
struct TZIVoTEFDRespCB {
    double Acrescimo = 0, Desconto = 0, ValorOriginal = 0, ValorPago = 0;
    QDateTime DataVencimento, DataPagamento;
    QString Documento, NSUCancelamento, NSUTransacaoCB;
    int TipoDocumento = 0;
};
class TZIVoTEFDRespListaCB : public TZIVoListaDona<TZIVoTEFDRespCB> {
public:
    double TotalTitulos() const;
    double TotalTitulosNaoPago() const;
};

// The card data for the electronic invoice.
struct TZIVoTEFDRespNFCeSAT {
    QString CodCredenciadora, CNPJCredenciadora, Bandeira, Autorizacao, DonoCartao, DataExpiracao,
        UltimosQuatroDigitos;
    void Clear() { *this = TZIVoTEFDRespNFCeSAT(); }
};

// The response base: the lines as received and the properties a parser fills from them.
class TZIVoTEFDResp {
public:
    TZIVoTEFDResp();
    virtual ~TZIVoTEFDResp() = default;
    TZIVoTEFDResp(const TZIVoTEFDResp&) = delete;
    TZIVoTEFDResp& operator=(const TZIVoTEFDResp&) = delete;

    // Approved (the base: always).
    virtual bool TransacaoAprovada() const { return true; }
    // Fills the properties from the lines (the base: nothing).
    virtual void ConteudoToProperty() {}

    // Everything back to empty, except TipoGP, DataVencimento, Instituicao, the three
    // Modalidade... and CodigoRedeAutorizada.
    virtual void Clear();
    // Clear, the file's lines, ConteudoToProperty; a missing file raises EZIVoTEFDArquivo.
    void LeArquivo(const QString& NomeArquivo);
    TZIVoInformacao& LeInformacao(int Identificacao, int Sequencia) { return fConteudo.LeInformacao(Identificacao, Sequencia); }
    // The source's lines, this object's own parser, then ArqBackup, TipoGP and ViaClienteReduzida.
    void Assign(const TZIVoTEFDResp& Source);

    TZIVoTEFDArquivo& Conteudo() { return fConteudo; }
    const TZIVoTEFDArquivo& Conteudo() const { return fConteudo; }
    TZIVoTEFDRespParcelas& Parcelas() { return fParcelas; }
    const TZIVoTEFDRespParcelas& Parcelas() const { return fParcelas; }
    TZIVoTEFDRespListaCB& CorrespBancarios() { return fCorrespBancarios; }
    const QStringList& ImagemComprovante1aVia() const { return fImagemComprovante1aVia; }
    const QStringList& ImagemComprovante2aVia() const { return fImagemComprovante2aVia; }
    const TZIVoTEFDRespNFCeSAT& NFCeSAT() const { return fNFCeSAT; }

    QString Header() const { return fHeader; }
    int ID() const { return fID; }
    QString DocumentoVinculado() const { return fDocumentoVinculado; }
    double ValorTotal() const { return fValorTotal; }
    double ValorOriginal() const { return fValorOriginal; }
    double Saque() const { return fSaque; }
    double Desconto() const { return fDesconto; }
    double TaxaServico() const { return fTaxaServico; }
    int Moeda() const { return fMoeda; }
    QString CMC7() const { return fCMC7; }
    QChar TipoPessoa() const { return fTipoPessoa; }
    QString DocumentoPessoa() const { return fDocumentoPessoa; }
    QDateTime DataCheque() const { return fDataCheque; }
    QString Rede() const { return fRede; }
    QString NSU() const { return fNSU; }
    QString Finalizacao() const { return fFinalizacao; }
    QString StatusTransacao() const { return fStatusTransacao; }
    int TipoTransacao() const { return fTipoTransacao; }
    QString CodigoAutorizacaoTransacao() const { return fCodigoAutorizacaoTransacao; }
    int NumeroLoteTransacao() const { return fNumeroLoteTransacao; }
    QDateTime DataHoraTransacaoHost() const { return fDataHoraTransacaoHost; }
    QDateTime DataHoraTransacaoLocal() const { return fDataHoraTransacaoLocal; }
    int TipoParcelamento() const { return fTipoParcelamento; }
    int QtdParcelas() const { return fQtdParcelas; }
    QDateTime DataPreDatado() const { return fDataPreDatado; }
    QString NSUTransacaoCancelada() const { return fNSUTransacaoCancelada; }
    QDateTime DataHoraTransacaoCancelada() const { return fDataHoraTransacaoCancelada; }
    int QtdLinhasComprovante() const { return fQtdLinhasComprovante; }
    QString TextoEspecialOperador() const { return fTextoEspecialOperador; }
    QString TextoEspecialCliente() const { return fTextoEspecialCliente; }
    QString Autenticacao() const { return fAutenticacao; }
    QString Banco() const { return fBanco; }
    QString Agencia() const { return fAgencia; }
    QString AgenciaDC() const { return fAgenciaDC; }
    QString Conta() const { return fConta; }
    QString ContaDC() const { return fContaDC; }
    QString Cheque() const { return fCheque; }
    QString ChequeDC() const { return fChequeDC; }
    QString NomeAdministradora() const { return fNomeAdministradora; }
    QDateTime DataHoraTransacaoComprovante() const { return fDataHoraTransacaoComprovante; }
    QString Trailer() const { return fTrailer; }
    QString BIN() const { return fBIN; }
    QString CodigoBandeiraPadrao() const { return fCodigoBandeiraPadrao; }
    QString CodigoOperadoraCelular() const { return fCodigoOperadoraCelular; }
    QString NomeOperadoraCelular() const { return fNomeOperadoraCelular; }
    double ValorRecargaCelular() const { return fValorRecargaCelular; }
    QString NumeroRecargaCelular() const { return fNumeroRecargaCelular; }
    QDateTime DataVencimento() const { return fDataVencimento; }
    QString Instituicao() const { return fInstituicao; }
    QString ModalidadePagto() const { return fModalidadePagto; }
    QString ModalidadePagtoDescrita() const { return fModalidadePagtoDescrita; }
    QString ModalidadeExtenso() const { return fModalidadeExtenso; }
    QString CodigoRedeAutorizada() const { return fCodigoRedeAutorizada; }
    bool Debito() const { return fDebito; }
    bool Credito() const { return fCredito; }
    bool Digitado() const { return fDigitado; }
    TZIVoTEFDRespParceladoPor ParceladoPor() const { return fParceladoPor; }
    double ValorEntradaCDC() const { return fValorEntradaCDC; }
    QDateTime DataEntradaCDC() const { return fDataEntradaCDC; }
    TZIVoTEFDRespTipoOperacao TipoOperacao() const { return fTipoOperacao; }

    int IdPagamento() const { return fIdPagamento; }
    void SetIdPagamento(int Valor) { fIdPagamento = Valor; }
    int IdRespostaFiscal() const { return fIdRespostaFiscal; }
    void SetIdRespostaFiscal(int Valor) { fIdRespostaFiscal = Valor; }
    QString SerialPOS() const { return fSerialPOS; }
    void SetSerialPOS(const QString& Valor) { fSerialPOS = Valor; }
    QString Estabelecimento() const { return fEstabelecimento; }
    void SetEstabelecimento(const QString& Valor) { fEstabelecimento = Valor; }
    bool ViaClienteReduzida() const { return fViaClienteReduzida; }
    void SetViaClienteReduzida(bool Valor) { fViaClienteReduzida = Valor; }
    TZIVoTEFDTipo TipoGP() const { return fTipoGP; }
    void SetTipoGP(TZIVoTEFDTipo Valor) { fTipoGP = Valor; }
    QString ArqRespPendente() const { return fArqRespPendente; }
    void SetArqRespPendente(const QString& Valor) { fArqRespPendente = Valor; }
    QString ArqBackup() const { return fArqBackup; }
    void SetArqBackup(const QString& Valor) { fArqBackup = Valor.trimmed(); }
    // Also 899-001 "S" or "N".
    bool CNFEnviado() const { return fCNFEnviado; }
    void SetCNFEnviado(bool Valor);
    // Also 899-002.
    QString IndiceFPG_ECF() const { return fIndiceFPG_ECF; }
    void SetIndiceFPG_ECF(const QString& Valor);
    // Also 899-003, 0 written as "0".
    int OrdemPagamento() const { return fOrdemPagamento; }
    void SetOrdemPagamento(int Valor);

protected:
    // The fields that the responses built by the clients with exchanges of their own
    // (SiTef, Banese, TicketCar, DTEF) read alike, from their escaped values (899: the
    // control fields 1 to 3 and 100 to 103); false for any other field.
    bool LeCampoEscapado(int Identificacao, int Sequencia, const TZIVoInformacao& Info);

    TZIVoTEFDArquivo fConteudo;
    TZIVoTEFDRespParcelas fParcelas;
    TZIVoTEFDRespListaCB fCorrespBancarios;
    QStringList fImagemComprovante1aVia, fImagemComprovante2aVia;
    TZIVoTEFDRespNFCeSAT fNFCeSAT;

    QString fHeader;
    int fID = 0;
    QString fDocumentoVinculado;
    double fValorTotal = 0, fValorOriginal = 0, fSaque = 0, fDesconto = 0, fTaxaServico = 0;
    int fMoeda = 0;
    QString fCMC7;
    QChar fTipoPessoa = u' ';
    QString fDocumentoPessoa;
    QDateTime fDataCheque;
    QString fRede, fNSU, fFinalizacao, fStatusTransacao;
    int fTipoTransacao = 0;
    QString fCodigoAutorizacaoTransacao;
    int fNumeroLoteTransacao = 0;
    QDateTime fDataHoraTransacaoHost, fDataHoraTransacaoLocal;
    int fTipoParcelamento = 0, fQtdParcelas = 0;
    QDateTime fDataPreDatado;
    QString fNSUTransacaoCancelada;
    QDateTime fDataHoraTransacaoCancelada;
    int fQtdLinhasComprovante = 0;
    QString fTextoEspecialOperador, fTextoEspecialCliente, fAutenticacao;
    QString fBanco, fAgencia, fAgenciaDC, fConta, fContaDC, fCheque, fChequeDC, fNomeAdministradora;
    QDateTime fDataHoraTransacaoComprovante;
    QString fTrailer, fBIN, fCodigoBandeiraPadrao, fCodigoOperadoraCelular, fNomeOperadoraCelular;
    double fValorRecargaCelular = 0;
    QString fNumeroRecargaCelular;
    QDateTime fDataVencimento;
    QString fInstituicao, fModalidadePagto, fModalidadePagtoDescrita, fModalidadeExtenso, fCodigoRedeAutorizada;
    bool fDebito = false, fCredito = false, fDigitado = false;
    TZIVoTEFDRespParceladoPor fParceladoPor = parcNenhum;
    double fValorEntradaCDC = 0;
    QDateTime fDataEntradaCDC;
    TZIVoTEFDRespTipoOperacao fTipoOperacao = opOutras;

    int fIdPagamento = 0, fIdRespostaFiscal = 0;
    QString fSerialPOS, fEstabelecimento;
    bool fViaClienteReduzida = false;
    TZIVoTEFDTipo fTipoGP = gpNenhum;
    QString fArqRespPendente, fArqBackup;
    bool fCNFEnviado = false;
    QString fIndiceFPG_ECF;
    int fOrdemPagamento = 0;
};

// The response of the managers that answer with files.
class TZIVoTEFDRespTXT : public TZIVoTEFDResp {
public:
    // A status that reads as the integer 0, or "P1" in any case.
    bool TransacaoAprovada() const override;
    void ConteudoToProperty() override;
    bool TrailerOk() const { return !fTrailer.isEmpty(); }
};

// ---- approved payments waiting to be printed and confirmed

class TZIVoTEFDRespostasPendentes : public TZIVoListaDona<TZIVoTEFDResp> {
public:
    // What the sale still has to cover, set by the payment check.
    double SaldoAPagar() const { return fSaldoAPagar; }
    void SetSaldoAPagar(double Valor) { fSaldoAPagar = Valor; }
    // SaldoAPagar less what the responses not yet on the printer cover.
    double SaldoRestante() const;
    // What every response pays towards the sale (withdrawals left out).
    double TotalPago() const;
    // Minus the discounts granted.
    double TotalDesconto() const;

private:
    double fSaldoAPagar = 0;
};

// ---- the clients of the payment managers

// The manager did not produce the status file in time.
class EZIVoTEFDGPNaoResponde : public EZIVoTEFDErro {
public:
    using EZIVoTEFDErro::EZIVoTEFDErro;
};
// An operation on a client that is not initialised.
class EZIVoTEFDGPNaoInicializado : public EZIVoTEFDErro {
public:
    using EZIVoTEFDErro::EZIVoTEFDErro;
};
// The status file does not answer the request.
class EZIVoTEFDSTSInvalido : public EZIVoTEFDErro {
public:
    using EZIVoTEFDErro::EZIVoTEFDErro;
};
// The fiscal printer, through the component's events, failed.
class EZIVoTEFDECF : public EZIVoTEFDErro {
public:
    using EZIVoTEFDErro::EZIVoTEFDErro;
};

enum TZIVoTEFDReqEstado {
    reqNenhum, reqIniciando, reqCriandoArquivo, reqAguardandoResposta, reqConferindoResposta, reqFinalizada
};
enum TZIVoTEFDRespEstado { respNenhum, respAguardandoResposta, respProcessando, respConcluida };

class QObject;
class TZIVoTEFD;

// The base of every payment-manager client: the request cycle, the backups of
// approved responses, management-report receipts, the payment check and the log.
// A client is owned by the TEF component and reaches the printer, the screen and
// the keyboard only through it.
class TZIVoTEFDClass {
public:
    // Raises EZIVoTEFDErro when AOwner is not a TEF component.
    explicit TZIVoTEFDClass(QObject* AOwner);
    virtual ~TZIVoTEFDClass();
    TZIVoTEFDClass(const TZIVoTEFDClass&) = delete;
    TZIVoTEFDClass& operator=(const TZIVoTEFDClass&) = delete;

    QString Name() const { return fName; }
    TZIVoTEFDTipo Tipo() const { return fTipo; }
    TZIVoTEFD* TEFD() const { return fTEFD; }
    bool Habilitado() const { return fHabilitado; }
    void SetHabilitado(bool Valor) { fHabilitado = Valor; }
    bool Inicializado() const { return fInicializado; }
    // True runs Inicializar, false DesInicializar.
    void SetInicializado(bool Valor);
    bool LogDebug() const { return fLogDebug; }
    void SetLogDebug(bool Valor) { fLogDebug = Valor; }
    QString ArqLOG() const { return fArqLOG; }
    void SetArqLOG(const QString& Valor) { fArqLOG = Valor; }
    int NumVias() const { return fNumVias; }
    virtual void SetNumVias(int Valor) { fNumVias = Valor; }
    TZIVoTEFDReq& Req() { return *fReq; }
    TZIVoTEFDResp& Resp() { return *fResp; }
    bool AguardandoResposta() const { return fAguardandoResposta; }
    bool AutoAtivarGP() const { return fAutoAtivarGP; }
    void SetAutoAtivarGP(bool Valor) { fAutoAtivarGP = Valor; }
    int EsperaSTS() const { return fEsperaSTS; }
    void SetEsperaSTS(int Valor) { fEsperaSTS = Valor; }
    QString ArqTemp() const { return fArqTemp; }
    void SetArqTemp(const QString& Valor) { fArqTemp = Valor.trimmed(); }
    QString ArqReq() const { return fArqReq; }
    void SetArqReq(const QString& Valor) { fArqReq = Valor.trimmed(); }
    QString ArqSTS() const { return fArqSTS; }
    void SetArqSTS(const QString& Valor) { fArqSTS = Valor.trimmed(); }
    QString ArqResp() const { return fArqResp; }
    void SetArqResp(const QString& Valor) { fArqResp = Valor.trimmed(); }
    QString GPExeName() const { return fGPExeName; }
    void SetGPExeName(const QString& Valor) { fGPExeName = Valor.trimmed(); }
    // Whether ImprimirRelatorio keeps a backup copy of what it prints.
    bool SalvarArquivoBackup() const { return fSalvarArquivoBackup; }
    void SetSalvarArquivoBackup(bool Valor) { fSalvarArquivoBackup = Valor; }

    // Appends a line to the log (Traduz: control characters as "[STX]" and the like).
    void GravaLog(const QString& AString, bool Traduz = false);
    // A new empty response of the class that fits the manager.
    static std::unique_ptr<TZIVoTEFDResp> CriarResposta(TZIVoTEFDTipo ATipo);
    void VerificaInicializado();

    // ---- the cycle, in the order of its steps
    virtual void IniciarRequisicao(const QString& AHeader, int AID = 0);
    virtual void IncluirDadosAutomacao();
    virtual void FinalizarRequisicao();
    virtual bool RespostaConfere();
    virtual void LerRespostaRequisicao();
    virtual void FinalizarResposta(bool ApagarArqResp);
    virtual QString CopiarResposta();
    virtual void ProcessarResposta();
    virtual bool ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor);
    virtual void ChecarRequisicaoIniciada();
    virtual void ImprimirRelatorio();
    virtual void ConfirmarEReimprimirTransacoesPendentes();
    virtual void ValidarTransacaoPagamento(double Valor);
    virtual void Inicializar();
    virtual void DesInicializar();
    virtual void AtivarGP();
    virtual void VerificaAtivo();
    virtual void VerificarTransacoesPendentesClass(bool aVerificarCupom);
    virtual void CancelarTransacoesPendentesClass();
    virtual void ConfirmarTransacoesAnteriores();

    // ---- the operations
    virtual void ATV();
    virtual bool ADM();
    virtual bool CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
                     int Moeda = 0);
    virtual bool CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
                     const QString& CMC7 = QString(), QChar TipoPessoa = u' ', const QString& DocumentoPessoa = QString(),
                     const QDateTime& DataCheque = QDateTime(), const QString& Banco = QString(),
                     const QString& Agencia = QString(), const QString& AgenciaDC = QString(),
                     const QString& Conta = QString(), const QString& ContaDC = QString(),
                     const QString& Cheque = QString(), const QString& ChequeDC = QString(),
                     const QString& Compensacao = QString());
    virtual void NCN();
    virtual void NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor = 0,
                     const QString& DocumentoVinculado = QString());
    virtual void CNF();
    virtual void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
                     const QString& DocumentoVinculado = QString());
    virtual bool CNC();
    virtual bool CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor);
    virtual bool PRE(double Valor, const QString& DocumentoVinculado = QString(), int Moeda = 0);

    // The backup files of this client in the backup folder, by name.
    QStringList ArquivosBackup() const;

protected:
    void SetName(const QString& Valor) { fName = Valor; }
    void SetTipo(TZIVoTEFDTipo Valor) { fTipo = Valor; }
    // Advances the request sequence counter for a request started outside the base's cycle.
    int AvancaIDSeq() { return ++fIDSeq; }
    // Deletes a file; strictly: raises EZIVoTEFDArquivo when it is still there.
    void ApagaArquivo(const QString& Arquivo, bool Estrito);
    // The rest of an operation with a response once its fields are set: automation data, hand-over, response, processing.
    bool ConcluiRequisicao();
    // For clients with an exchange of their own: registers the current response as
    // pending in Nova (owned by the component's list from here on), pays it on the printer
    // when the component does so (asking MsgErroECF while the printer fails) and finishes
    // the coupon once nothing is left to pay. False when the payment was undone, also an
    // approval of another amount than Valor (ValorAprovadoConfere), which is undone (NCN)
    // with nothing registered nor kept.
    bool RegistraPagamentoPendente(TZIVoTEFDResp* Nova, const QString& IndiceFPG_ECF, double Valor,
                                   const QString& MsgErroECF);
    // Whether the amount the manager approved covers exactly Valor (to the cent): the
    // response's ValorTotal less the cash withdrawal plus the discount, as the pending
    // list counts it. When it does not, the mismatch is logged and shown to the operator,
    // who then sees the transaction undone: a smaller approval never pays the amount asked.
    bool ValorAprovadoConfere(const TZIVoTEFDResp& Resposta, double Valor);
    // For clients with an exchange of their own: the state the base's cycle keeps.
    void MarcaInicializado(bool Valor) { fInicializado = Valor; }
    void SetAguardandoResposta(bool Valor) { fAguardandoResposta = Valor; }
    // The request sequence counter (seconds of the day at creation, advanced by each request).
    int IDSeq() const { return fIDSeq; }

    std::unique_ptr<TZIVoTEFDReq> fReq;
    std::unique_ptr<TZIVoTEFDResp> fResp;

private:
    TZIVoTEFD* fTEFD = nullptr;
    QString fName;
    TZIVoTEFDTipo fTipo = gpNenhum;
    bool fHabilitado = false;
    bool fInicializado = false;
    bool fLogDebug = false;
    QString fArqLOG;
    int fNumVias = 2;
    bool fAguardandoResposta = false;
    bool fAutoAtivarGP = true;
    int fEsperaSTS = 7;
    QString fArqTemp, fArqReq, fArqSTS, fArqResp, fGPExeName;
    int fIDSeq = 0;
    bool fSalvarArquivoBackup = true;
};

// The base of the managers that exchange request, status and response files.
class TZIVoTEFDClassTXT : public TZIVoTEFDClass {
public:
    explicit TZIVoTEFDClassTXT(QObject* AOwner);
};

using TZIVoTEFDClassList = TZIVoListaDona<TZIVoTEFDClass>;
