#pragma once

// The RFD component TZIVoRFD: the daily detail record of a fiscal printer without a
// detail memory. Linked to one TZIVoECF, it is told of every coupon, item, payment,
// non-fiscal document and Redução Z right after the printer has done it, writes each
// as a line of a work file, keeps the open coupon in a journal file so that a restart
// loses nothing, keeps its state per printer in "ZIVoRFD.ini", and at each day change or
// Redução Z builds the day's RFD file (records E00 ... E21 closed by an EAD line).
//
// Folders and files of one printer:
//   DirRFD                       "rfdid.ini", the table of maker and model codes
//   DirECF = DirRFD/<serial>     "ZIVoRFD.ini"; the serial folder is the serial number's
//                                last 11 characters, "12345678.901" when more than 8
//   DirECFLog = DirECF/log       "cupom.ini" (the journal), "e14.txt", "e15.txt",
//                                "e16.txt", "e21.txt" (the work files), "rfd.tmp"
//   DirECFMes = DirECF/yyyymm    the daily files and "rzyymmdd.ini", the Z data of a day
// Every file is Windows-1252 with CR LF line ends. Numbers in the INI files are written
// with ',' as decimal separator and read with ',' or '.'.

#include "Exception.h"
#include "ZIVoEAD.h"
#include "ZIVoPAFClass.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TZIVoECF;
class TIniFile;

// A folder cannot be created.
class EZIVoRFDDirInvalido : public Exception {
public:
    using Exception::Exception;
};
// The software house's data are incomplete.
class EZIVoRFDSH_Invalido : public Exception {
public:
    using Exception::Exception;
};
// "ZIVoRFD.ini" lacks data.
class EZIVoRFDINIIncompleto : public Exception {
public:
    using Exception::Exception;
};

// One item of the journal.
class TZIVoRFDItemCupom {
public:
    QString Codigo;
    QString Descricao;
    QString Unidade;
    QString Aliquota;  // the totaliser code ("01T1700", "F1", ...)
    double Qtd = 0;
    double ValorUnitario = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    // "S" or "N" ("N" when created); a lower-case letter is upper-cased, anything else
    // raises "Valores válidos para TZIVoRFDItemCupom.Cancelado, "S" ou "N"".
    QChar Cancelado() const { return fsCancelado; }
    void SetCancelado(QChar Valor);

private:
    QChar fsCancelado = u'N';
};

// One payment of the journal.
class TZIVoRFDPagamentoCupom {
public:
    // At most 15 characters: a longer description is cut.
    QString Descricao() const { return fsDescricao; }
    void SetDescricao(const QString& Valor) { fsDescricao = Valor.left(15); }
    double ValorPago = 0;

private:
    QString fsDescricao;
};

// The journal of the open coupon, kept in "cupom.ini":
//   [Cupom] COO, CCF, DataEmissao ("yyyymmdd"), Desconto, Acrescimo, SubTotal,
//     TotalLiquido, TipoDesconto, TipoAcrescimo, OdemDA, Cancelado, NomeConsumidor,
//     DoctoConsumidor
//   [Item_Cupom000] ... Codigo, Descricao, Qtd, ValorUnit, Aliquota, Unidade, Desconto,
//     Acrescimo, Cancelado
//   [Pagamento_Cupom00] ... Descricao, ValorPago
class TZIVoRFDCupom {
public:
    TZIVoRFDCupom() = default;
    TZIVoRFDCupom(const TZIVoRFDCupom&) = delete;
    TZIVoRFDCupom& operator=(const TZIVoRFDCupom&) = delete;

    // The journal file (a local path). Writing it clears the journal and loads the file
    // when it exists.
    QString NomeArq() const { return fsNomeArq; }
    void SetNomeArq(const QString& Valor);

    int CCF = 0;
    int COO = 0;
    QDateTime DataEmissao;
    double SubTotal = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    double TotalLiquido = 0;
    QString NomeConsumidor;
    // The four flags upper-case a lower-case letter and refuse any other value with
    // "Valores válidos para TZIVoRFDE14.<name>, "V" ou "P"" ("S" ou "N", "D" ou "A").
    QChar TipoDesconto() const { return fsTipoDesconto; }  // "V" value, "P" percentage
    void SetTipoDesconto(QChar Valor);
    QChar TipoAcrescimo() const { return fsTipoAcrescimo; }
    void SetTipoAcrescimo(QChar Valor);
    QChar Cancelado() const { return fsCancelado; }  // "S" or "N"
    void SetCancelado(QChar Valor);
    QChar OrdemDA() const { return fsOrdemDA; }  // "D" discount first, "A" surcharge first
    void SetOrdemDA(QChar Valor);
    // Only the digits of the value.
    QString DoctoConsumidor() const { return fsDoctoConsumidor; }
    void SetDoctoConsumidor(const QString& Valor);

    TZIVoListaObjetos<TZIVoRFDItemCupom>& Itens() { return fsItens; }
    const TZIVoListaObjetos<TZIVoRFDItemCupom>& Itens() const { return fsItens; }
    TZIVoListaObjetos<TZIVoRFDPagamentoCupom>& Pagamentos() { return fsPagamentos; }
    const TZIVoListaObjetos<TZIVoRFDPagamentoCupom>& Pagamentos() const { return fsPagamentos; }

    // Numbers 0, flags "V", "V", "N", "D", consumer empty, no items or payments.
    void Clear();
    // Reads the whole journal from NomeArq: the item sections from 0 until one without
    // Descricao, then the payment sections likewise; a missing item Cancelado is "N".
    void LerArquivo();
    // Writes every key, erases the item and payment sections beyond the counts.
    void GravarArquivo();
    // Writes the section of one item (all nine keys) or only its Cancelado.
    void GravarItem(int Indice);
    void GravarItemCancelado(int Indice);
    // Writes the section of one payment.
    void GravarPagamento(int Indice);

private:
    void EscreveItem(TIniFile& Ini, int Indice) const;
    void EscrevePagamento(TIniFile& Ini, int Indice) const;

    QString fsNomeArq;
    QChar fsTipoDesconto = u'V';
    QChar fsTipoAcrescimo = u'V';
    QChar fsCancelado = u'N';
    QChar fsOrdemDA = u'D';
    QString fsDoctoConsumidor;
    TZIVoListaObjetos<TZIVoRFDItemCupom> fsItens;
    TZIVoListaObjetos<TZIVoRFDPagamentoCupom> fsPagamentos;
};

// Gives the key of the line hash.
using TZIVoRFDGetKeyHashLog = std::function<void(QString& Chave)>;
// Computes the hash of a work-file line body itself.
using TZIVoRFDCalcHashLog = std::function<void(const QString& Linha, QString& Hash)>;
// Signs a finished file itself.
using TZIVoEADCalc = std::function<void(const QString& Arquivo)>;

class TZIVoRFD : public QObject {
public:
    // No printer linked, IgnoraEcfMfd true, the journal and the EAD signer created, inactive.
    explicit TZIVoRFD(QObject* AOwner = nullptr);
    ~TZIVoRFD() override;

    // ---- settings
    // The linked printer component. Anything but a TZIVoECF raises "ZIVoRFD.ECF deve ser
    // do tipo TZIVoECF". Linking sets the printer component's RFD to this component (and
    // so raises while that one is active), unlinking clears it; the link goes when the
    // printer component is destroyed.
    TZIVoECF* ECF() const { return fsECF; }
    void SetECF(QObject* Valor);
    // The top folder, trimmed and without a trailing "\" or "/"; empty becomes the program
    // folder's "RFD" when read. A "C:\..." path is mapped as every program path. Cannot
    // change while active: "DirRFD não pode ser modificado com o ZIVoRFD Ativo".
    QString DirRFD() const;
    void SetDirRFD(const QString& Valor);
    // With a printer that has a detail memory (MFD) the RFD is not kept (default true).
    bool IgnoraEcfMfd() const { return fsIgnoraEcfMfd; }
    void SetIgnoraEcfMfd(bool Valor) { fsIgnoraEcfMfd = Valor; }
    // The software house and its program (record E00): first 40, 40, 10, 2, 42 and 42
    // characters; CNPJ, IE, IM and COO digits only.
    QString SH_RazaoSocial() const { return fsSH_RazaoSocial; }
    void SetSH_RazaoSocial(const QString& Valor) { fsSH_RazaoSocial = Valor.left(40); }
    QString SH_NomeAplicativo() const { return fsSH_NomeAplicativo; }
    void SetSH_NomeAplicativo(const QString& Valor) { fsSH_NomeAplicativo = Valor.left(40); }
    QString SH_VersaoAplicativo() const { return fsSH_VersaoAplicativo; }
    void SetSH_VersaoAplicativo(const QString& Valor) { fsSH_VersaoAplicativo = Valor.left(10); }
    QString SH_NumeroAplicativo() const { return fsSH_NumeroAplicativo; }
    void SetSH_NumeroAplicativo(const QString& Valor) { fsSH_NumeroAplicativo = Valor.left(2); }
    QString SH_Linha1() const { return fsSH_Linha1; }
    void SetSH_Linha1(const QString& Valor) { fsSH_Linha1 = Valor.left(42); }
    QString SH_Linha2() const { return fsSH_Linha2; }
    void SetSH_Linha2(const QString& Valor) { fsSH_Linha2 = Valor.left(42); }
    QString SH_CNPJ() const { return fsSH_CNPJ; }
    void SetSH_CNPJ(const QString& Valor);
    QString SH_IE() const { return fsSH_IE; }
    void SetSH_IE(const QString& Valor);
    QString SH_IM() const { return fsSH_IM; }
    void SetSH_IM(const QString& Valor);
    QString SH_COO() const { return fsSH_COO; }
    void SetSH_COO(const QString& Valor);

    // Gives the key of the line hash (else CONT_CNPJ is the key).
    TZIVoRFDGetKeyHashLog OnGetKeyHashLog;
    // Computes the line hash instead of the CRC-16.
    TZIVoRFDCalcHashLog OnCalcHashLog;
    // Signs the daily file instead of the component's EAD signer.
    TZIVoEADCalc OnCalcEAD;
    // The private key of the component's EAD signer (its OnGetChavePrivada).
    TZIVoEADGetChave OnGetKeyRSA() const;
    void SetOnGetKeyRSA(TZIVoEADGetChave Valor);

    // ---- state
    bool Ativo() const { return fsAtivo; }
    // true: Ativar; false: Desativar.
    void SetAtivo(bool Valor);
    // The working day whose file is being kept; null when none.
    QDate DiaMov() const { return fsDiaMov; }
    // The printer's folder, its work folder and the month folder of DiaMov (local paths;
    // empty while inactive).
    QString DirECF() const { return fsDirECF; }
    QString DirECFLog() const { return fsDirECFLog; }
    QString DirECFMes() const { return fsDirECFMes; }
    // The daily file of DiaMov and its Redução Z data file.
    QString ArqRFD() const { return fsArqRFD; }
    QString ArqReducaoZ() const { return fsArqReducaoZ; }
    // DirECF's "ZIVoRFD.ini"; empty while DirECF is empty.
    QString ArqINI() const;
    // DirRFD's "rfdid.ini".
    QString ArqRFDID() const;

    // ---- the printer and the taxpayer (kept in "ZIVoRFD.ini")
    int ECF_CROAtual() const { return fsECF_CROAtual; }
    void SetECF_CROAtual(int Valor) { fsECF_CROAtual = Valor; }
    // The maker and model code: upper case, first 3 characters.
    QString ECF_RFDID() const { return fsECF_RFDID; }
    void SetECF_RFDID(const QString& Valor) { fsECF_RFDID = Valor.toUpper().left(3); }
    // Installation of the printer's basic software; invalid: not known.
    QDateTime ECF_DataHoraSwBasico() const { return fsECF_DataHoraSwBasico; }
    void SetECF_DataHoraSwBasico(const QDateTime& Valor) { fsECF_DataHoraSwBasico = Valor; }
    // Version of the layout, first 15 characters ("PC5207 01.00.00" while inactive).
    QString AtoCotepe() const { return fsAtoCotepe; }
    void SetAtoCotepe(const QString& Valor) { fsAtoCotepe = Valor.left(15); }
    // First 40 characters, trimmed.
    QString CONT_RazaoSocial() const { return fsCONT_RazaoSocial; }
    void SetCONT_RazaoSocial(const QString& Valor);
    // Digits only, first 14.
    QString CONT_CNPJ() const { return fsCONT_CNPJ; }
    void SetCONT_CNPJ(const QString& Valor);
    QString CONT_IE() const { return fsCONT_IE; }
    void SetCONT_IE(const QString& Valor);
    // First 120 characters, trimmed.
    QString CONT_Endereco() const { return fsCONT_Endereco; }
    void SetCONT_Endereco(const QString& Valor);
    // The shop's user number on the printer, when it was registered (invalid: not
    // known), the CRO and the grand total then; -1 when not known.
    int CONT_NumUsuario() const { return fsCONT_NumUsuario; }
    void SetCONT_NumUsuario(int Valor) { fsCONT_NumUsuario = Valor; }
    QDateTime CONT_DataHoraCadastro() const { return fsCONT_DataHoraCadastro; }
    void SetCONT_DataHoraCadastro(const QDateTime& Valor) { fsCONT_DataHoraCadastro = Valor; }
    int CONT_CROCadastro() const { return fsCONT_CROCadastro; }
    void SetCONT_CROCadastro(int Valor) { fsCONT_CROCadastro = Valor; }
    double CONT_GTCadastro() const { return fsCONT_GTCadastro; }
    void SetCONT_GTCadastro(double Valor) { fsCONT_GTCadastro = Valor; }

    // The journal of the open coupon.
    TZIVoRFDCupom* Cupom() const { return fsCupom.get(); }

    // ---- operations
    // Nothing when active. Otherwise: DirRFD made (only its last level; a failure raises
    // EZIVoRFDDirInvalido "Erro ao criar o diretório: <folder>") with its "rfdid.ini"; the
    // printer component linked ("ZIVoRFD não está associado a ZIVoECF") and active
    // ("ZIVoECF associado a ZIVoRFD não está Ativo"); the serial folder and its "log"
    // made; the journal loaded; the printer's CNPJ and IE (not for ecfSchalter), CRO and
    // RFDID read. An existing "ZIVoRFD.ini" is read (a CRO read other than 0 replaces
    // ECF_CROAtual); without one, CONT_CNPJ, CONT_IE, ECF_CROAtual, ECF_RFDID come from
    // the printer, AtoCotepe is "PC5207 01.00.00", the working day is the printer's
    // DataMovimento, and the file is written. Then the day check, and active.
    void Ativar();
    // Inactive, with every printer and taxpayer field back to "not known".
    void Desativar();
    // Reads "ZIVoRFD.ini" through the writers (DiaMov switches the working day); a missing
    // file raises "Arquivo: <file> não encontrado.".
    void LerINI();
    // Writes "ZIVoRFD.ini": [ECF] DiaMov, CROAtual, RFDID, VersaoAtoCotepe,
    // DataHoraSwBasico; [CONTRIBUINTE] Nome, CNPJ, IE, Endereco, NumUsuario,
    // DataHoraCadastro, CROCadastro, GTCadastro. Texts with one blank behind, date-times
    // "yyyymmddhhnnss" or the placeholder "YYYYMMDDhhmmss".
    void GravarINI();
    // The maker's name for a code, followed by " | " and the model's name when the code
    // names one; empty when the maker is unknown (or the code shorter than 2).
    QString AchaRFDID(const QString& RFDID);
    // Writes the table of maker and model codes to NomeArq, unless the name is empty or
    // the file exists.
    void CriarArqRFDID(const QString& NomeArq);
    // The daily file of a day: DirECF/yyyymm/<GerarNomeArquivoECF(ECF_RFDID, serial, DtMov)>.
    QString NomeArqRFD(const QDate& DtMov) const;
    // The hash behind "|$|" of a work-file line body: OnCalcHashLog's, else the
    // CRC-16/ARC of the body followed by the key (OnGetKeyHashLog's, else CONT_CNPJ) in
    // Windows-1252, as 8 decimal digits.
    QString CalcHashLog(const QString& Linha);

    // ---- what the printer component reports
    // Before a coupon, a cancellation, a non-fiscal document, a reading, a management
    // report or a Redução Z: active, linked, the printer active and (with IgnoraEcfMfd)
    // not MFD; the software house's data; then every gap of the state file in one
    // EZIVoRFDINIIncompleto.
    void VerificaParametros();
    // A coupon was opened: the journal unloaded, the day checked when today is past
    // DiaMov, the new coupon's CCF, COO, time and consumer written to the journal.
    void AbreCupom();
    // An item was sold; ValorDescAcres negative is a discount.
    void VendeItem(const QString& Codigo, const QString& Descricao, double Qtd, double ValorUnitario,
                   const QString& Unidade, double ValorDescAcres, const QString& Aliquota);
    // Item NumItem (from 1) was cancelled; other numbers are ignored.
    void CancelaItemVendido(int NumItem);
    // The coupon was subtotalled with a discount (zero or negative) or surcharge.
    void SubTotalizaCupom(double DescontoAcrescimo);
    // A payment: in the journal while a coupon is kept there, else an "e21.txt" line at once.
    void EfetuaPagamento(const QString& DescricaoFormaPagto, double Valor);
    // The coupon was closed; it stays in the journal until the next unloading.
    void FechaCupom();
    // A coupon was cancelled: the journal's coupon is marked and unloaded; another
    // COO marks the "e14.txt" line of that COO (the last one holding it) and its hash
    // anew; when no line holds it nothing changes.
    void CancelaCupom(int COO);
    // A non-fiscal document, reading or report ("RG", "CC", "CN", "RZ", ...) was opened.
    void Documento(const QString& Denominacao);
    // A Redução Z was taken; DadosReducaoZ is the printer's Z data read before it. The
    // data are kept as the day's Z data file and the daily file is built.
    void ReducaoZ(const QString& DadosReducaoZ);

private:
    friend class TZIVoECF;
    // The printer component's side of the link: stores it and watches its destruction.
    void DefineECF(TZIVoECF* Valor);

    TZIVoECF& ECFAtivo() const;
    void CriaDiretorio(const QString& Pasta) const;
    void MudaDiaMov(const QDate& Dia);
    void VerificaDia();
    void GravaUltimaReducaoZ();
    void DescarregaCupom();
    void GeraArquivoRFD();
    QString ArquivoTrabalho(const char* Nome) const;
    // A work-file line: the body, "|$|" and its hash when the hash is not empty.
    QString LinhaComHash(const QString& Corpo);
    void AnexaLinhas(const char* Arquivo, const QStringList& Corpos);
    // Whether the work file already holds a line for every one of the bodies (none: false).
    bool LinhasJaAnexadas(const char* Arquivo, const QStringList& Corpos);
    QString LinhaE21(int COO, int CCF, int GNF, const TZIVoRFDPagamentoCupom& Pagamento) const;

    TZIVoECF* fsECF = nullptr;
    QMetaObject::Connection fsConexaoECF;
    std::unique_ptr<TZIVoRFDCupom> fsCupom;
    std::unique_ptr<TZIVoEAD> fsEAD;
    bool fsAtivo = false;
    mutable QString fsDirRFD;
    bool fsIgnoraEcfMfd = true;
    QString fsSH_RazaoSocial, fsSH_NomeAplicativo, fsSH_VersaoAplicativo, fsSH_NumeroAplicativo;
    QString fsSH_Linha1, fsSH_Linha2, fsSH_CNPJ, fsSH_IE, fsSH_IM, fsSH_COO;

    QString fsNumSerie;
    QDate fsDiaMov;
    QString fsDirECF, fsDirECFLog, fsDirECFMes, fsArqRFD, fsArqReducaoZ;
    int fsECF_CROAtual = 0;
    QString fsECF_RFDID;
    QDateTime fsECF_DataHoraSwBasico;
    QString fsAtoCotepe;
    QString fsCONT_RazaoSocial, fsCONT_CNPJ, fsCONT_IE, fsCONT_Endereco;
    int fsCONT_NumUsuario = -1;
    QDateTime fsCONT_DataHoraCadastro;
    int fsCONT_CROCadastro = -1;
    double fsCONT_GTCadastro = -1;
};
